// The medal exchange's screen: map, tiles, frames, cells and the prize names.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/tiletext.h"
#include "rules/runtime/windowframe.h"
#include "rules/scenes/minigame/keibamedalbody.h"
#include "rules/scenes/minigame/keibanumber.h"

namespace {

using MedalScreenBody = KeibaMedal::Implement;

constexpr uint32_t kMedalMapBlockBytes = 2048;
// A map entry takes two bytes, so a block holds 1024 of them, 32 by 32.
constexpr uint32_t kMedalMapEntries = kMedalMapBlockBytes / 2;
constexpr uint32_t kMedalCharBlockBytes = 0x4000;
constexpr uint32_t kMedalTileBytes = 32;
constexpr uint32_t kMedalPaletteBytes = 32;
constexpr uint16_t kMedalEmptyEntry = 0xFFFF;
constexpr uint16_t kMedalDisplay = 0x1E40;
// Nine tiles of 32 bytes.
constexpr uint32_t kMedalWindowFrameBytes = 288;
constexpr uint16_t kMedalListPalette = 2;
constexpr int kMedalGlyphCount = 20;
// The glyph codes the glyphs are rendered from: none is set, as on the race
// board.
constexpr std::array<int32_t, kMedalGlyphCount> kMedalGlyphCodes{};
constexpr int16_t kMedalSign = 10;
constexpr int16_t kMedalHeadingFirst = 13;
// The heading takes glyphs 13 to 19, the last of the 20 rendered; a longer heading needs a larger
// kMedalGlyphCount.
constexpr int kMedalHeadingGlyphs = 7;
// Ten rows of 28 tiles fill tiles 320 to 599. That runs on into the next character block, which a
// map entry's ten-bit tile number still reaches from block 0.
constexpr uint32_t kMedalNameTiles = 320;
constexpr uint32_t kMedalNameColumns = 14;
constexpr uint32_t kMedalNameTilesPerRow = 2 * kMedalNameColumns;
// Map row 4 lies at pixel 32, the same height BuildGlyphs gives the first price. Change both
// together.
constexpr int kMedalFirstMapRow = 4;
constexpr int kMedalFirstMapColumn = 2;

uint32_t MedalMapAddress(uint32_t block) { return kHandheldVideoBase + block * kMedalMapBlockBytes; }

// Tile numbers above 511 simply continue into the following character block.
uint32_t MedalTileAddress(uint32_t charBlock, uint32_t tile)
{
    return kHandheldVideoBase + charBlock * kMedalCharBlockBytes + tile * kMedalTileBytes;
}

void MedalFillMap(uint32_t block, uint16_t value)
{
    uint8_t* map = HandheldPointer(MedalMapAddress(block), kMedalMapBlockBytes);
    if (map != nullptr) {
        for (uint32_t i = 0; i < kMedalMapEntries; ++i) {
            std::memcpy(map + 2 * i, &value, 2);
        }
    }
}

// A slot without a pool counts as palette 0.
uint32_t MedalPaletteAddress(const OwnedPaletteSlot& slot)
{
    const int index = slot.GetPool() != nullptr ? slot.GetPool()->GetIndex(slot.GetHandle()) : 0;
    return Minigame::SpritePaletteAddress(static_cast<uint32_t>(index));
}

// Copies whichever parts the frame has. The colours are cut to one palette of 32 bytes, so a frame
// with more cannot spill into the neighbouring palette slot.
void MedalCopyFrame(const ObjClasses::FrameRef& frame, uint32_t tileAddress, uint32_t paletteAddress)
{
    if (frame.tiles != nullptr && frame.tileBytes != 0) {
        DmaCopyFrom(frame.tiles, tileAddress, frame.tileBytes);
    }
    if (frame.palettes != nullptr && frame.paletteBytes != 0) {
        DmaCopyFrom(frame.palettes, paletteAddress, std::min(frame.paletteBytes, kMedalPaletteBytes));
    }
}

void MedalAddCells(SpriteList& list, const ObjClasses::FrameRef& frame, int32_t x, int32_t y)
{
    SpriteList::Placement at;
    at.x = static_cast<int16_t>(x);
    at.y = static_cast<int16_t>(y);
    SpriteList::AddCells(list, frame.cells, frame.cellCount, at);
}

} // namespace

// Prepares registers, maps, frame, colours and number glyphs. It runs before WritePrizeNames,
// because it blanks block 30, where that method then puts the list.
void MedalScreenBody::SetUpScreen()
{
    RegisterBlock& r = GetIoRegisters();
    // The scroll registers of one layer lie 4 bytes after those of the layer before, so this is
    // layer 1.
    r.Set16(kRegBg0HorizontalOffset + 4, 0);
    r.Set16(kRegBg1VerticalOffset, listScroll);
    for (uint32_t layer = 2; layer <= 3; ++layer) {
        r.Set16(kRegBg0HorizontalOffset + 4 * layer, 0);
        r.Set16(kRegBg0VerticalOffset + 4 * layer, 0);
    }
    DmaFill(0, MedalTileAddress(0, 511), kMedalTileBytes);
    // The maps are emptied before the display control below turns their layers on.
    for (uint32_t block : {28u, 29u, 30u}) {
        MedalFillMap(block, kMedalEmptyEntry);
    }
    // Mode 0 with layers 1 to 3 and the sprites on, and sprite tiles mapped in one dimension. The
    // forced blank bit is clear in this value.
    r.Set16(kRegDisplayControl, kMedalDisplay);
    // Layer 3 reads map block 28 at priority 3, layer 2 block 29 at priority 1 and layer 1 block
    // 30 at priority 2. The frame on layer 2 therefore lies over the prize names, which pass
    // behind it as they scroll up.
    r.Set16(kRegBg0Control + 6, 0x5C43);
    r.Set16(kRegBg0Control + 4, 0x1D41);
    r.Set16(kRegBg0Control + 2, 0x5E42);

    const uint8_t* frameTiles = HandheldAssetBytes(GetHandheldAsset(kAssetWindowFrameTiles), 0, kMedalWindowFrameBytes);
    if (frameTiles != nullptr) {
        DmaCopyFrom(frameTiles, MedalTileAddress(0, 0), kMedalWindowFrameBytes);
    }
    // Replaces the empty entries of block 28 with tile 3 of the window frame tiles just loaded, in
    // palette 0.
    MedalFillMap(28, 0x0003);
    if (uint8_t* map = HandheldPointer(MedalMapAddress(29), kMedalMapBlockBytes)) {
        DrawWindowFrame(reinterpret_cast<uint16_t*>(map), 0, 0, 32, 3, 0, 0);
    }

    const uint8_t* windowPalette = HandheldAssetBytes(GetHandheldAsset(kAssetWindowPalette), 0, kMedalPaletteBytes);
    if (windowPalette != nullptr) {
        DmaCopyFrom(windowPalette, kHandheldPaletteBase, kMedalPaletteBytes);
    }
    // Entry 0 of a palette is transparent, so text shows only the second and third colours. They
    // go into background palette 2 for the names and into the sprite palette for the numbers,
    // which keeps both alike.
    static constexpr uint16_t kColours[3] = {0x03E0, 0x0000, 0x4218};
    const uint32_t glyphPalette = MedalPaletteAddress(palettes[kPaletteGlyphs]);
    for (uint32_t c = 0; c < 3; ++c) {
        HandheldWrite16(kHandheldPaletteBase + kMedalListPalette * kMedalPaletteBytes + c * 2, kColours[c]);
        HandheldWrite16(glyphPalette + c * 2, kColours[c]);
    }

    alignas(4) uint8_t cell[TileText::kCellBytes];
    for (int i = 0; i < kMedalGlyphCount; ++i) {
        // The one cell buffer serves all glyphs, so the glyph before must be wiped first.
        std::memset(cell, 0, sizeof cell);
        TileText::WriteGlyph(TilePage{2, 2}, cell, 0, 0, kMedalGlyphCodes[static_cast<std::size_t>(i)], 0, 1);
        // Glyph i lands at tile 4 * i of the slot, glyph 19 at tiles 76 to 79. Draw finds it by
        // the same rule.
        DmaCopyFrom(cell, Minigame::SpriteTileAddress(tileSlots.TileIndex(kTileGlyphs), static_cast<uint32_t>(4 * i)),
                    sizeof cell);
    }
}

// Loads the first frames of the cursor and arrows, renders each row's name into its own tiles and
// builds the map that shows them. Needs `rowPrize` filled; the names are not rendered again while
// the list scrolls.
void MedalScreenBody::WritePrizeNames()
{
    MedalCopyFrame(Minigame::FirstFrameOf(cursorFile.get(), 0),
                   Minigame::SpriteTileAddress(tileSlots.TileIndex(kTileCursor), 0),
                   MedalPaletteAddress(palettes[kPaletteCursor]));
    MedalCopyFrame(Minigame::FirstFrameOf(arrowFile.get(), 0),
                   Minigame::SpriteTileAddress(tileSlots.TileIndex(kTileArrows), 0),
                   MedalPaletteAddress(palettes[kPaletteArrows]));
    // Four tiles on, clear of the up arrow; Draw uses the same offsets. Both arrows share one
    // palette slot.
    MedalCopyFrame(Minigame::FirstFrameOf(arrowFile.get(), 1),
                   Minigame::SpriteTileAddress(tileSlots.TileIndex(kTileArrows), 4),
                   MedalPaletteAddress(palettes[kPaletteArrows]));

    alignas(4) std::array<uint8_t, kMedalNameTilesPerRow * kMedalTileBytes> name{};
    const TilePage page{kMedalNameColumns, 2};
    for (int row = 0; row < kRowCount; ++row) {
        const std::size_t prize = std::min<std::size_t>(rowPrize[static_cast<std::size_t>(row)], MedalPrizeTable.size() - 1);
        // Clears the shared buffer, or a short name would keep the end of the longer one before
        // it.
        TileText::FillColour(page, name.data(), 0);
        const std::string text = MessageBytes(MedalPrizeTable[prize].name);
        TileText::WriteString(page, name.data(), 0, 0, text.c_str(), 0, 1);
        DmaCopyFrom(name.data(),
                    MedalTileAddress(0, kMedalNameTiles + kMedalNameTilesPerRow * static_cast<uint32_t>(row)),
                    static_cast<uint32_t>(name.size()));
    }

    std::array<uint16_t, kMedalMapEntries> map;
    map.fill(kMedalEmptyEntry);
    for (int row = 0; row < kRowCount; ++row) {
        const uint32_t first = kMedalNameTiles + kMedalNameTilesPerRow * static_cast<uint32_t>(row);
        // A name is 14 tiles wide and two high, stored upper line first. Row 1 starts at tile 348,
        // so its first column gets entry 0x215C on map row 6 and, 14 tiles later, 0x216A on map
        // row 7; the leading 2 is the palette.
        for (uint32_t c = 0; c < kMedalNameColumns; ++c) {
            const int column = kMedalFirstMapColumn + static_cast<int>(c);
            const int upper = kMedalFirstMapRow + 2 * row;
            map[static_cast<std::size_t>(upper * 32 + column)] =
                static_cast<uint16_t>((first + c) | kMedalListPalette << 12);
            map[static_cast<std::size_t>((upper + 1) * 32 + column)] =
                static_cast<uint16_t>((first + kMedalNameColumns + c) | kMedalListPalette << 12);
        }
    }
    std::memcpy(tileMap.data(), map.data(), kMedalMapBlockBytes);
    if (uint8_t* layer1 = HandheldPointer(MedalMapAddress(30), kMedalMapBlockBytes)) {
        std::memcpy(layer1, tileMap.data(), kMedalMapBlockBytes);
    }
}

void MedalScreenBody::AddGlyph(int32_t x, int32_t y, int32_t glyph, int32_t palette)
{
    Minigame::AddBoardGlyph(glyphs, glyphCount, x, y, glyph, palette);
}

void MedalScreenBody::AddNumber(int32_t x, int32_t y, int32_t palette, int32_t value, int32_t digits, int32_t sign)
{
    // The layout picks each character's position and glyph, while the callback adds the height and
    // palette that the whole number shares.
    Minigame::LayOutBoardNumber(x, value, digits, sign,
                                [&](int32_t at, int32_t glyph) { AddGlyph(at, y, glyph, palette); });
}

// Rebuilds the whole glyph list each turn, so a changed medal count or scroll shows at once.
void MedalScreenBody::BuildGlyphs()
{
    glyphCount = 0;
    for (int row = 0; row < kRowCount; ++row) {
        // Subtracting the scroll keeps a price beside its name: row 9 stands at 176 unscrolled and
        // at 144 with the full scroll of 32.
        AddNumber(144, 32 + kRowHeight * row - listScroll, 3, PriceOfRow(row), 4, kMedalSign);
    }
    for (int i = 0; i < kMedalHeadingGlyphs; ++i) {
        // Heading and medal count ignore the scroll and stay at height 4.
        AddGlyph(8 + 16 * i, 4, kMedalHeadingFirst + i, 1);
    }
    AddNumber(136, 4, 1, medals, 5, kMedalSign);
}

void MedalScreenBody::Draw()
{
    SpriteList& list = GetSpriteList();
    TransferQueue& queue = GetTransferQueue();
    // The cursor stays hidden during the fade-in of phase 0.
    if (phase >= 1) {
        cursorSprite.Step();
        cursorSprite.LookUpFrame();
        // Placed by `top`, not by `listScroll`: while the list slides to a new row the cursor
        // already stands at its final place. Cursor 8 with `top` 1 gives 152, the lowest visible
        // row.
        MedalAddCells(list, cursorSprite.GetFrame(), 12, 40 + kRowHeight * (cursor - top));
    }
    const uint32_t arrowTiles = tileSlots.TileIndex(kTileArrows);
    if (listScroll != 0) {
        upArrow.Step();
        upArrow.LookUpFrame();
        Minigame::QueueCopy(queue, Minigame::SpriteTileAddress(arrowTiles, 0), upArrow.GetFrame().tileBytes);
        MedalAddCells(list, upArrow.GetFrame(), 232, 26);
    }
    // The full scroll of 32 is the two rows that do not fit, 16 pixels each. Between the ends both
    // arrows show.
    if (listScroll < kMaxScroll) {
        downArrow.Step();
        downArrow.LookUpFrame();
        Minigame::QueueCopy(queue, Minigame::SpriteTileAddress(arrowTiles, 4), downArrow.GetFrame().tileBytes);
        MedalAddCells(list, downArrow.GetFrame(), 232, 152);
    }
    const uint32_t firstTile = tileSlots.TileIndex(kTileGlyphs);
    const OwnedPaletteSlot& slot = palettes[kPaletteGlyphs];
    const uint16_t glyphPalette =
        static_cast<uint16_t>(slot.GetPool() != nullptr ? slot.GetPool()->GetIndex(slot.GetHandle()) : 0);
    // Runs backwards, so the glyphs added last take the earlier entries. If the sprite list fills
    // up, the medal count and heading are kept and the prices of the top rows drop out first.
    for (int i = glyphCount - 1; i >= 0; --i) {
        if (list.nextSprite >= SpriteList::kEntryCount) {
            break;
        }
        const GlyphEntry& g = glyphs[static_cast<std::size_t>(i)];
        // Four tiles a glyph, so the sign, glyph 10, starts 40 tiles into the slot.
        SpriteEntry::Init(list.entries[list.nextSprite++], g.x, g.y,
                          static_cast<uint16_t>(firstTile + 4u * static_cast<uint32_t>(g.glyph)), glyphPalette, 0, 1,
                          0);
    }
    // Empties the list once drawn; another Draw without BuildGlyphs would add no glyphs.
    glyphCount = 0;
}
