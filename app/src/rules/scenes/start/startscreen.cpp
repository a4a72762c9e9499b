// Screen pieces the start flow's scenes share: maps, the window frame, sprites, frame ends.
#include "rules/scenes/start/startscreen.h"

#include <algorithm>

#include "rules/runtime/handheldassets.h"
#include "sys/string/strconv.h"

namespace StartScreen {

uint16_t* Map(uint32_t screenBlock)
{
    // The pointer covers one block of 0x800 bytes, which is 32 x 32 entries of two bytes, so valid
    // indices run from 0 to 1023.
    return reinterpret_cast<uint16_t*>(HandheldPointer(MapAddress(screenBlock), kMapBytes));
}

void QueueWindowFrameGraphics(TransferQueue& queue, uint32_t firstTile)
{
    const HandheldAssetBlock tiles = GetHandheldAsset(kAssetWindowFrameTiles);
    // Nine tiles of 32 bytes cap this request at 288 bytes.
    queue.PushHostCopy(tiles.data, BgTileAddress(firstTile), std::min(tiles.size, kFrameTileCount * kTileBytes));
    const HandheldAssetBlock palette = GetHandheldAsset(kAssetWindowPalette);
    queue.PushHostCopy(palette.data, BgColourAddress(0, 0), std::min(palette.size, kPaletteBytes));
}

uint16_t TileOf(const OwnedTileSlot& slot)
{
    // A slot without a pool gives 0, which a caller can't tell apart from a real index 0.
    return static_cast<uint16_t>(slot.GetPool() != nullptr ? slot.GetPool()->GetIndex(slot.GetHandle()) : 0);
}

uint16_t PaletteOf(const OwnedPaletteSlot& slot)
{
    return static_cast<uint16_t>(slot.GetPool() != nullptr ? slot.GetPool()->GetIndex(slot.GetHandle()) : 0);
}

void AppendSprite(SpriteList& list, const SpriteEntry& sprite)
{
    // A full list drops the sprite without telling the caller, and nextSprite stays at the limit.
    if (list.nextSprite < SpriteList::kEntryCount) {
        list.entries[list.nextSprite++] = sprite;
    }
}

void EndFrame(GeneralEnvironment& env)
{
    // The wait comes first, so this frame's requests stay queued until the frame is over.
    env.WaitFrame();
    env.GetTransferQueue().Clear();
}

void EndForcedBlank(GeneralEnvironment& env)
{
    env.EndForcedBlank();
    env.GetTransferQueue().Clear();
}

void AskTwoAnswers(MessageWindow& window, const std::u16string& question, const std::u16string& first,
                   const std::u16string& second)
{
    // The converted strings are locals, so the pointers handed to the window below are valid only
    // until this function returns.
    const std::string caption = pel::WideToCp932(question);
    const std::string answer1 = pel::WideToCp932(first);
    const std::string answer2 = pel::WideToCp932(second);
    MessageWindow::AskChoicesWithCaption(window, caption.c_str(), answer1.c_str(), answer2.c_str(), nullptr, nullptr,
                                         nullptr);
}

} // namespace StartScreen
