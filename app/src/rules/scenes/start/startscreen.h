#pragma once

#include <cstdint>
#include <string>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/transferqueue.h"

// Screen pieces the start flow's entry scenes share: addresses of their
// layers' tiles and maps, the window frame's graphics and the end of a frame.
namespace StartScreen {

constexpr uint32_t kTileBytes = 32;
constexpr uint32_t kMapBytes = 0x800; // one 32 x 32 screen block
constexpr int32_t kMapWidth = 32;
constexpr uint32_t kFrameTileCount = 9;
constexpr uint32_t kPaletteBytes = 32;

// Background tile `tile` of character block 0.
constexpr uint32_t BgTileAddress(uint32_t tile) { return kHandheldVideoBase + tile * kTileBytes; }
constexpr uint32_t MapAddress(uint32_t screenBlock) { return kHandheldVideoBase + screenBlock * kMapBytes; }
constexpr uint32_t SpriteTileAddress(uint32_t tile) { return kHandheldSpriteTileBase + tile * kTileBytes; }
constexpr uint32_t BgColourAddress(uint32_t palette, uint32_t colour)
{
    return kHandheldPaletteBase + palette * kPaletteBytes + 2 * colour;
}
constexpr uint32_t SpriteColourAddress(uint32_t palette, uint32_t colour)
{
    return kHandheldSpritePaletteBase + (palette & 15) * kPaletteBytes + 2 * colour;
}

// The screen block's 32 x 32 entries in the emulated space.
uint16_t* Map(uint32_t screenBlock);

// Requests the nine window-frame tiles into tiles [firstTile, firstTile + 9)
// and the window palette into background palette 0; each copy takes no more
// than its asset holds.
void QueueWindowFrameGraphics(TransferQueue& queue, uint32_t firstTile);

uint16_t TileOf(const OwnedTileSlot& slot);
uint16_t PaletteOf(const OwnedPaletteSlot& slot);

// Appends one sprite unless the list already holds 128.
void AppendSprite(SpriteList& list, const SpriteEntry& sprite);

// Ends the scene's frame; the frame's copies went through the empty copy
// routine, so the queue starts the next frame empty.
void EndFrame(GeneralEnvironment& env);
// Clears forced blank; its wait for the V-blank ends a frame as well.
void EndForcedBlank(GeneralEnvironment& env);

// Asks `question` with its two answers on the window.
void AskTwoAnswers(MessageWindow& window, const std::u16string& question, const std::u16string& first,
                   const std::u16string& second);

// Moves on a window asking one two-answer question, in a frame that leaves
// it open: from opening it asks (`ask` calls AskTwoAnswers, so its texts are
// read only then), from another state it closes. Returns the choice of a
// window that was waiting for one, else -1.
template <class Ask>
int32_t StepOpenQuestion(MessageWindow& window, int32_t before, Ask ask)
{
    switch (before) {
    case MessageWindow::kOpening:
        ask();
        return -1;
    case MessageWindow::kClosed:
    case MessageWindow::kClosing:
    case MessageWindow::kOpen:
        MessageWindow::Close(window);
        return -1;
    case MessageWindow::kWaitingChoice:
        return MessageWindow::GetChoice(window);
    default:
        return -1;
    }
}

} // namespace StartScreen
