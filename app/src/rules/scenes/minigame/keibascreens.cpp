/*
 * Puts the race board, the rules page and the track into the handheld's video memory and draws
 * their sprites each turn. For the board, SetUpBoard prepares tiles, maps and colours,
 * WriteBoardTexts adds the texts, and then BuildBoardGlyphs collects number glyphs that DrawBoard
 * turns into sprites. For the race, SetUpTrack loads map patterns into scratch, ScrollTrack
 * streams them into the maps as the offsets fall, and DrawRace draws on the tiles that
 * LoadRaceSprites copied. Board texts and track patterns share scratch, so the track must be set
 * up again after a board has been written.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/tiletext.h"
#include "rules/runtime/windowframe.h"
#include "rules/scenes/minigame/keibagamebody.h"
#include "rules/scenes/minigame/keibanumber.h"
#include "rules/state/farmmaindata.h"
#include "sys/string/strconv.h"

namespace {

using KeibaScreenBody = KeibaGame::Implement;

constexpr uint32_t kKeibaMapBlockBytes = 2048;
// One block is a map of 32 x 32 entries of two bytes each.
constexpr uint32_t kKeibaMapEntries = kKeibaMapBlockBytes / 2;
constexpr uint32_t kKeibaCharBlockBytes = 0x4000;
constexpr uint32_t kKeibaTileBytes = 32;
constexpr uint32_t kKeibaPaletteBytes = 32;
constexpr uint16_t kKeibaEmptyEntry = 0xFFFF;
constexpr uint16_t kKeibaDisplay = 0x1E40;
constexpr uint32_t kKeibaWindowFrameBytes = 288;
// A map entry carries its palette in the top four bits, hence the shifts by 12 where maps are
// built.
constexpr uint16_t kKeibaBoardPalette = 2;
constexpr int kKeibaBoardGlyphs = 20;
// The glyph codes the board's glyphs are rendered from: none is set.
constexpr std::array<int32_t, kKeibaBoardGlyphs> kKeibaGlyphCodes{};
// The marker follows the 20 rendered glyphs. At four tiles per glyph it starts at tile 80 of the
// glyph slot.
constexpr int16_t kKeibaMarkerGlyph = 20;
constexpr int16_t kKeibaMedalSign = 10;
constexpr int16_t kKeibaOddsSign = 11;
constexpr int16_t kKeibaMoneySign = 12;
// Seven heading glyphs, 13 to 19, fill the rest of the rendered set.
constexpr int16_t kKeibaHeadingFirst = 13;
constexpr int kKeibaRulesLines = 10;
// Each name takes 24 tiles, so the four lanes use 320 to 415. The heading and the footer take 64
// tiles each, from 512 and from 576, and no range overlaps another.
constexpr uint32_t kKeibaNameTiles = 320;
constexpr uint32_t kKeibaHeadingTiles = 512;
constexpr uint32_t kKeibaFooterTiles = 576;
// Track patterns in the scratch area, by resource block 65..68.
enum KeibaPattern : int { kKeibaFarPattern, kKeibaTrackPattern, kKeibaNearPattern, kKeibaFinishPattern };
// Six columns are three strips of two, the unit in which ScrollTrack adds columns.
constexpr int kKeibaPatternWidth = 6;
constexpr uint32_t kKeibaFarMap = 25;
constexpr uint32_t kKeibaTrackMap = 27;
constexpr uint32_t kKeibaNearMap = 29;
// Between these offsets the track layer streams the finish pattern. The three steps 176, 160 and
// 144 bring in its three strips.
constexpr uint16_t kKeibaFinishFrom = 144;
constexpr uint16_t kKeibaFinishTo = 176;
// The resources from 82 on are indexed by costume, up to 87 for costume 5.
constexpr uint32_t kKeibaRiderPalettes = 82;
constexpr uint16_t kKeibaLastCostume = 5;
// The gates stand 32 pixels behind the start.
constexpr int32_t kKeibaGatesX = 1752;

// Block 28, for example, lies 28 * 2048 = 57344 bytes into video memory.
uint32_t KeibaMapAddress(uint32_t block) { return kHandheldVideoBase + block * kKeibaMapBlockBytes; }

uint32_t KeibaTileAddress(uint32_t charBlock, uint32_t tile)
{
    return kHandheldVideoBase + charBlock * kKeibaCharBlockBytes + tile * kKeibaTileBytes;
}

// Writes one value to each entry of the block; without a pointer for that range nothing happens.
void KeibaFillMap(uint32_t block, uint16_t value)
{
    uint8_t* map = HandheldPointer(KeibaMapAddress(block), kKeibaMapBlockBytes);
    if (map != nullptr) {
        for (uint32_t i = 0; i < kKeibaMapEntries; ++i) {
            std::memcpy(map + 2 * i, &value, 2);
        }
    }
}

// Entry (column, row) of a 64 x 32 map over two blocks from `block`.
uint32_t KeibaWideEntry(uint32_t block, int column, int row)
{
    // The column wraps at 64, and columns 32 to 63 lie in the following block. Column 37 of row 2
    // from block 25 is entry 2 * 32 + 5 = 69 of block 26.
    const uint32_t c = static_cast<uint32_t>(column) & 63;
    return KeibaMapAddress(block + c / 32) + (static_cast<uint32_t>(row) * 32 + c % 32) * 2;
}

uint16_t KeibaPatternEntry(const std::array<uint8_t, KeibaScreenBody::kScratchBytes>& scratch, int pattern, int row,
                           int column)
{
    // Patterns lie one after another, each stored by rows of six entries. Pattern 1, row 3, column
    // 4 is at byte 256 + (18 + 4) * 2 = 300.
    const std::size_t at = static_cast<std::size_t>(pattern) * KeibaScreenBody::kPatternBytes +
                           static_cast<std::size_t>(row * kKeibaPatternWidth + column) * 2;
    // A position past the scratch area yields the empty entry instead of a read outside the array.
    if (at + 2 > scratch.size()) {
        return kKeibaEmptyEntry;
    }
    uint16_t entry = 0;
    std::memcpy(&entry, scratch.data() + at, 2);
    return entry;
}

// A frame without tiles is skipped, so a missing picture leaves the tiles at the target address as
// they were.
void KeibaCopyFrame(const ObjClasses::FrameRef& frame, uint32_t tileAddress)
{
    if (frame.tiles != nullptr && frame.tileBytes != 0) {
        DmaCopyFrom(frame.tiles, tileAddress, frame.tileBytes);
    }
}

// The palette's bytes from `offset`, at most one palette.
void KeibaCopyPalette(const ObjClasses::FrameRef& frame, uint32_t offset, uint32_t paletteAddress)
{
    // The offset must lie below the size, or the unsigned subtraction would wrap. With 64 bytes
    // and offset 32, the second palette's 32 bytes are copied.
    if (frame.palettes != nullptr && frame.paletteBytes > offset) {
        DmaCopyFrom(frame.palettes + offset, paletteAddress, std::min(frame.paletteBytes - offset, kKeibaPaletteBytes));
    }
}

uint32_t KeibaPaletteAddress(const OwnedPaletteSlot& slot)
{
    // A slot that holds nothing falls back to palette 0.
    const int index = slot.GetPool() != nullptr ? slot.GetPool()->GetIndex(slot.GetHandle()) : 0;
    return Minigame::SpritePaletteAddress(static_cast<uint32_t>(index));
}

uint32_t KeibaSlotTile(const OwnedTileSlot& slot)
{
    // The same fallback as for palettes: without a pool the tile index is 0.
    return slot.GetPool() != nullptr ? static_cast<uint32_t>(slot.GetPool()->GetIndex(slot.GetHandle())) : 0;
}

// The rules page's lines, made once for the program's life.
const std::array<std::string, kKeibaRulesLines>& KeibaRulesLines()
{
    // The lambda runs on the first call only, so the texts are read from the message store once
    // and later calls return the same strings.
    static const std::array<std::string, kKeibaRulesLines> lines = [] {
        static constexpr uint32_t kIds[kKeibaRulesLines] = {31000198, 31000199, 31000200, 31000201, 31000202,
                                                            31000203, 0,        31000204, 31000205, 31000206};
        std::array<std::string, kKeibaRulesLines> made;
        for (int j = 0; j < kKeibaRulesLines; ++j) {
            // Id 0 stands for an empty line, kept as a single space.
            made[static_cast<std::size_t>(j)] = kIds[j] != 0 ? KeibaScreenBody::MessageBytes(kIds[j]) : " ";
        }
        return made;
    }();
    return lines;
}

} // namespace

// Builds everything on the board that does not depend on the race: icons, window frame, colours
// and glyph tiles. The tile and palette slots must already be held, because their indexes give the
// target addresses.
void KeibaScreenBody::SetUpBoard()
{
    const AOBCONV::cObjFile* icons = files[kFileLaneIcons].get();
    const ObjClasses::FrameRef first = Minigame::FirstFrameOf(icons, 0);
    // The four icons share one palette, taken from the first of them.
    KeibaCopyPalette(first, 0, KeibaPaletteAddress(boardPalettes[kPaletteLaneIcons]));
    uint32_t offset = 0;
    for (uint32_t a = 0; a < kLaneCount; ++a) {
        const ObjClasses::FrameRef frame = Minigame::FirstFrameOf(icons, a);
        KeibaCopyFrame(frame, Minigame::SpriteTileAddress(tileSlots.TileIndex(kTileLaneIcons), offset));
        // The icons are packed one after another; the offset counts tiles, so the byte size is
        // divided by 32.
        offset += frame.tileBytes / kKeibaTileBytes;
    }

    DmaFill(0, KeibaTileAddress(0, 511), kKeibaTileBytes);
    for (uint32_t block : {28u, 29u, 30u}) {
        KeibaFillMap(block, kKeibaEmptyEntry);
    }
    RegisterBlock& r = GetIoRegisters();
    r.Set16(kRegDisplayControl, kKeibaDisplay);
    // Bits 8 to 12 of a control value select the map block: 28 for layer 3, 29 for layer 2 and 30
    // for layer 1, the blocks cleared above. The lowest two bits order the layers, with layer 3 at
    // the back.
    r.Set16(kRegBg0Control + 6, 0x5C43);
    r.Set16(kRegBg0Control + 4, 0x1D41);
    r.Set16(kRegBg0Control + 2, 0x5E42);

    const uint8_t* frameTiles = HandheldAssetBytes(GetHandheldAsset(kAssetWindowFrameTiles), 0, kKeibaWindowFrameBytes);
    if (frameTiles != nullptr) {
        DmaCopyFrom(frameTiles, KeibaTileAddress(0, 0), kKeibaWindowFrameBytes);
    }
    // The frame's 288 bytes fill tiles 0 to 8, and this covers the back layer with tile 3 in
    // palette 0.
    KeibaFillMap(28, 0x0003);
    // The race leaves its scroll offsets in these registers, and the board would appear shifted
    // without the reset.
    for (uint32_t layer = 1; layer <= 3; ++layer) {
        r.Set16(kRegBg0HorizontalOffset + 4 * layer, 0);
        r.Set16(kRegBg0VerticalOffset + 4 * layer, 0);
    }
    if (uint8_t* map = HandheldPointer(KeibaMapAddress(29), kKeibaMapBlockBytes)) {
        // The frame spans the full 32 columns and the top three rows, behind the row of large
        // glyphs.
        DrawWindowFrame(reinterpret_cast<uint16_t*>(map), 0, 0, 32, 3, 0, 0);
    }

    const uint8_t* windowPalette = HandheldAssetBytes(GetHandheldAsset(kAssetWindowPalette), 0, kKeibaPaletteBytes);
    if (windowPalette != nullptr) {
        DmaCopyFrom(windowPalette, kHandheldPaletteBase, kKeibaPaletteBytes);
    }
    static constexpr uint16_t kColours[3] = {0x03E0, 0x0000, 0x4218};
    const uint32_t glyphPalette = KeibaPaletteAddress(boardPalettes[kPaletteGlyphs]);
    // The same three colours go to background palette 2 and to the glyphs' sprite palette, so
    // texts and numbers match.
    for (uint32_t c = 0; c < 3; ++c) {
        HandheldWrite16(kHandheldPaletteBase + kKeibaBoardPalette * kKeibaPaletteBytes + c * 2, kColours[c]);
        HandheldWrite16(glyphPalette + c * 2, kColours[c]);
    }

    alignas(4) uint8_t cell[TileText::kCellBytes];
    // Glyph i occupies the four tiles from 4 * i, the layout by which DrawBoard finds it.
    for (int i = 0; i < kKeibaBoardGlyphs; ++i) {
        std::memset(cell, 0, sizeof cell);
        TileText::WriteGlyph(TilePage{2, 2}, cell, 0, 0, kKeibaGlyphCodes[static_cast<std::size_t>(i)], 0, 1);
        DmaCopyFrom(cell, Minigame::SpriteTileAddress(tileSlots.TileIndex(kTileGlyphs), static_cast<uint32_t>(4 * i)),
                    sizeof cell);
    }
}

// Writes the texts that change per race: horse names, heading and footer. With result set, the
// marker and the footer are the payout's; the cursor is loaded only without it, since the payout
// shows none.
void KeibaScreenBody::WriteBoardTexts(bool result)
{
    const uint32_t markerTiles = Minigame::SpriteTileAddress(tileSlots.TileIndex(kTileGlyphs), 4u * kKeibaMarkerGlyph);
    const uint32_t markerPalette = KeibaPaletteAddress(boardPalettes[kPaletteMarker]);
    if (!result) {
        const ObjClasses::FrameRef frame = Minigame::FirstFrameOf(files[kFileBoardCursor].get(), 0);
        KeibaCopyFrame(frame, Minigame::SpriteTileAddress(tileSlots.TileIndex(kTileBoardCursor), 0));
        KeibaCopyPalette(frame, 0, KeibaPaletteAddress(boardPalettes[kPaletteCursor]));
    }
    // The marker's tiles go right behind the rendered glyphs in the same slot, but its colours go
    // to a palette of its own.
    Minigame::CopyResource(result ? 78 : 76, markerTiles, TileText::kCellBytes);
    Minigame::CopyResource(result ? 79 : 77, markerPalette, kKeibaPaletteBytes);

    alignas(4) std::array<uint8_t, 12 * 2 * kKeibaTileBytes> name{};
    const TilePage namePage{12, 2};
    for (int lane = 0; lane < kLaneCount; ++lane) {
        // The buffer serves all lanes in turn and is cleared first, or a short name would keep the
        // end of a longer one.
        TileText::FillColour(namePage, name.data(), 0);
        const std::string text = pel::WideToCp932(HorseName(runners[lane].horse));
        TileText::WriteString(namePage, name.data(), 0, 0, text.c_str(), 0, 1);
        // Lanes 0 to 3 start at tiles 320, 344, 368 and 392.
        DmaCopyFrom(name.data(), KeibaTileAddress(0, kKeibaNameTiles + 24u * static_cast<uint32_t>(lane)),
                    static_cast<uint32_t>(name.size()));
    }
    alignas(4) std::array<uint8_t, 32 * 2 * kKeibaTileBytes> line{};
    const TilePage linePage{32, 2};
    // Each row pairs a message with its first tile, so the loop below treats heading and footer
    // alike.
    const uint32_t lineIds[2][2] = {{31000195, kKeibaHeadingTiles}, {result ? 31000197u : 31000196u, kKeibaFooterTiles}};
    for (const auto& [id, tile] : lineIds) {
        TileText::FillColour(linePage, line.data(), 0);
        TileText::WriteString(linePage, line.data(), 0, 0, MessageBytes(id).c_str(), 0, 1);
        DmaCopyFrom(line.data(), KeibaTileAddress(0, tile), static_cast<uint32_t>(line.size()));
    }

    // The map is built in full and then copied in one piece; cells that no text covers keep the
    // empty entry.
    std::array<uint16_t, kKeibaMapEntries> map;
    map.fill(kKeibaEmptyEntry);
    const auto put = [&map](int row, int column, uint32_t tile) {
        // Tile 320 with palette 2 becomes 0x2140.
        map[static_cast<std::size_t>(row * 32 + column)] = static_cast<uint16_t>(tile | kKeibaBoardPalette << 12);
    };
    for (int lane = 0; lane < kLaneCount; ++lane) {
        for (int c = 0; c < 12; ++c) {
            const uint32_t tile = kKeibaNameTiles + 24u * static_cast<uint32_t>(lane) + static_cast<uint32_t>(c);
            // A name covers two map rows from column 4; lane 1 uses rows 8 and 9. The page is
            // stored row by row, so the lower half begins 12 tiles later.
            put(6 + 2 * lane, 4 + c, tile);
            put(7 + 2 * lane, 4 + c, tile + 12);
        }
    }
    for (int c = 0; c < 32; ++c) {
        put(4, c, kKeibaHeadingTiles + static_cast<uint32_t>(c));
        // These pages are 32 tiles wide, so their lower half starts 32 tiles on.
        put(5, c, kKeibaHeadingTiles + 32 + static_cast<uint32_t>(c));
        put(15, c, kKeibaFooterTiles + static_cast<uint32_t>(c));
        put(16, c, kKeibaFooterTiles + 32 + static_cast<uint32_t>(c));
    }
    // This overwrites the track patterns that ScrollTrack reads from scratch; SetUpTrack loads
    // them again before a race.
    std::memcpy(scratch.data(), map.data(), kKeibaMapBlockBytes);
    if (uint8_t* layer1 = HandheldPointer(KeibaMapAddress(30), kKeibaMapBlockBytes)) {
        std::memcpy(layer1, scratch.data(), kKeibaMapBlockBytes);
    }
}

// Lays the rules out as a page of their own, with tiles from character block 2 and the map in
// block 31, apart from the board's texts.
void KeibaScreenBody::WriteRulesPage()
{
    DmaFill(0, KeibaTileAddress(2, 0), 352 * kKeibaTileBytes);
    KeibaFillMap(31, 0);
    for (int row = 0; row < 22; ++row) {
        for (int column = 0; column < 32; ++column) {
            // Each cell shows the tile with its own number, so writing tiles in order is enough to
            // place text. The highest, 21 * 32 + 31 = 703, stays clear of the palette bits.
            HandheldWrite16(KeibaMapAddress(31) + static_cast<uint32_t>(row * 32 + column) * 2,
                            static_cast<uint16_t>((row * 32 + column) | kKeibaBoardPalette << 12));
        }
    }
    alignas(4) std::array<uint8_t, 32 * 2 * kKeibaTileBytes> line{};
    const TilePage page{32, 2};
    const std::array<std::string, kKeibaRulesLines>& lines = KeibaRulesLines();
    for (int j = 0; j < kKeibaRulesLines; ++j) {
        TileText::FillColour(page, line.data(), 0);
        TileText::WriteString(page, line.data(), 0, 0, lines[static_cast<std::size_t>(j)].c_str(), 0, 1);
        DmaCopyFrom(line.data(), KeibaTileAddress(2, 64u * static_cast<uint32_t>(j)), static_cast<uint32_t>(line.size()));
    }
}

// Appends to the list that DrawBoard empties; a glyph that finds the list full is dropped.
void KeibaScreenBody::AddGlyph(int32_t x, int32_t y, int32_t glyph, int32_t palette)
{
    Minigame::AddBoardGlyph(glyphs, glyphCount, x, y, glyph, palette);
}

// The layout helper supplies the x positions and glyphs, the lambda adds the fixed row and
// palette. Value 45 in four places from x 160 puts its digits at 192 and 208 and the sign at 224.
void KeibaScreenBody::AddNumber(int32_t x, int32_t y, int32_t palette, int32_t value, int32_t digits, int32_t sign)
{
    Minigame::LayOutBoardNumber(x, value, digits, sign,
                                [&](int32_t at, int32_t glyph) { AddGlyph(at, y, glyph, palette); });
}

// Collects the numbers anew for each drawing, so changes to money, medals or payout show at once.
// It must be followed by DrawBoard, which clears the list again.
void KeibaScreenBody::BuildBoardGlyphs(bool result)
{
    if (!result) {
        AddGlyph(16, 4, kKeibaMarkerGlyph, 1);
        AddNumber(40, 4, 1, moneyLeft, 10, kKeibaMoneySign);
    } else {
        for (int i = 0; i < 7; ++i) {
            AddGlyph(8 + 16 * i, 4, kKeibaHeadingFirst + i, 1);
        }
        AddNumber(136, 4, 1, medals, 5, kKeibaMedalSign);
        // The payout shown here shrinks while CountUp moves it over to the medals above.
        AddNumber(160, 120, 2, payout, 4, kKeibaMedalSign);
        // Puts the marker in the winner's row: lane 2 gives 16 * 5 = 80, the same height as 48 +
        // 16 * 2 below.
        AddGlyph(0, 16 * (Winner() + 3), kKeibaMarkerGlyph, 2);
    }
    // The index counts from 0, the display from 1. With a single place the number cannot show more
    // than 9.
    AddNumber(16, 32, 2, raceIndex + 1, 1, 0);
    for (int lane = 0; lane < kLaneCount; ++lane) {
        // Line heights follow the name rows in the map: map row 6 + 2 * lane is pixel 48 + 16 *
        // lane.
        const int32_t y = 48 + 16 * lane;
        AddNumber(136, y, 2, runners[lane].odds, 2, kKeibaOddsSign);
        AddNumber(192, y, 2, runners[lane].tickets, 2, kKeibaMedalSign);
    }
}

// Turns the board's state into sprites for this turn and then empties the glyph list.
void KeibaScreenBody::DrawBoard()
{
    if (cursor >= 0) {
        boardCursor.Step();
        boardCursor.LookUpFrame();
        // Values 0 to 3 point at a lane; any higher value puts the cursor at the bottom of the
        // board.
        if (cursor < kLaneCount) {
            AddCells(boardCursor.GetFrame(), 12, 56 + 16 * cursor);
        } else {
            AddCells(boardCursor.GetFrame(), 28, 128);
        }
    }
    for (int lane = 0; lane < kLaneCount; ++lane) {
        // One slot serves all four icons, so each lane's cells must be added before the next
        // animation is set.
        laneIcons.SetAnimation(static_cast<uint32_t>(lane));
        laneIcons.LookUpFrame();
        AddCells(laneIcons.GetFrame(), 16, 48 + 16 * lane);
    }
    SpriteList& list = GetSpriteList();
    const uint32_t firstTile = tileSlots.TileIndex(kTileGlyphs);
    const uint16_t glyphPalette = static_cast<uint16_t>(
        boardPalettes[kPaletteGlyphs].GetPool() != nullptr
            ? boardPalettes[kPaletteGlyphs].GetPool()->GetIndex(boardPalettes[kPaletteGlyphs].GetHandle())
            : 0);
    const uint16_t markerPalette = static_cast<uint16_t>(
        boardPalettes[kPaletteMarker].GetPool() != nullptr
            ? boardPalettes[kPaletteMarker].GetPool()->GetIndex(boardPalettes[kPaletteMarker].GetHandle())
            : 0);
    // Goes from the last glyph to the first, so if the sprite list fills up, the glyphs added
    // first are the ones left out.
    for (int i = glyphCount - 1; i >= 0; --i) {
        const GlyphEntry& g = glyphs[static_cast<std::size_t>(i)];
        if (list.nextSprite >= SpriteList::kEntryCount) {
            break;
        }
        SpriteEntry::Init(list.entries[list.nextSprite++], g.x, g.y,
                          static_cast<uint16_t>(firstTile + 4u * static_cast<uint32_t>(g.glyph)),
                          g.glyph == kKeibaMarkerGlyph ? markerPalette : glyphPalette, 0, 1, 0);
    }
    // Without this the next turn's glyphs would pile up behind these until the list refused more.
    glyphCount = 0;
}

// Sets the race's maps, colours and scroll state to the start position. It has to run before
// ScrollTrack, which depends on the patterns, offsets and strip phases prepared here.
void KeibaScreenBody::SetUpTrack()
{
    DmaFill(0, KeibaTileAddress(0, 511), kKeibaTileBytes);
    for (uint32_t block = 25; block <= 30; ++block) {
        KeibaFillMap(block, kKeibaEmptyEntry);
    }
    // The patterns ship unpacked: each is taken as it stands, the rest of
    // its 256 bytes blank.
    scratch.fill(0);
    for (uint32_t p = 0; p < 4; ++p) {
        const HandheldAssetBlock block = HandheldResourceTable(65 + p);
        if (block.data != nullptr) {
            // A resource longer than its share is cut, so it cannot spill into the next pattern.
            std::memcpy(scratch.data() + p * kPatternBytes, block.data, std::min(block.size, kPatternBytes));
        }
    }
    HandheldNullProc(HandheldResourceTable(63).data, HandheldPointer(KeibaTileAddress(0, 0), kKeibaTileBytes));
    Minigame::CopyResource(64, kHandheldPaletteBase, 512);
    RegisterBlock& r = GetIoRegisters();
    r.Set16(kRegDisplayControl, kKeibaDisplay);
    // The control values select map blocks 25, 27 and 29 for the far, track and near layers. Each
    // map is 64 columns wide and so takes two blocks.
    r.Set16(kRegBg0Control + 6, 0x5943);
    r.Set16(kRegBg0Control + 4, 0x5B42);
    r.Set16(kRegBg0Control + 2, 0x5D41);
    for (int row = 0; row < 32; ++row) {
        // Thirty columns hold the six-column pattern five times; the columns beyond stay empty
        // until ScrollTrack fills them.
        for (int column = 0; column < 30; ++column) {
            const int c = column % kKeibaPatternWidth;
            // Columns 18 to 23 of the track start out with the finish pattern.
            const int track = column / kKeibaPatternWidth == 3 ? kKeibaFinishPattern : kKeibaTrackPattern;
            HandheldWrite16(KeibaWideEntry(kKeibaFarMap, column, row), KeibaPatternEntry(scratch, kKeibaFarPattern, row, c));
            HandheldWrite16(KeibaWideEntry(kKeibaTrackMap, column, row), KeibaPatternEntry(scratch, track, row, c));
            HandheldWrite16(KeibaWideEntry(kKeibaNearMap, column, row), KeibaPatternEntry(scratch, kKeibaNearPattern, row, c));
        }
    }
    scroll.fill(kTrackStart);
    // With 0 as the last streamed offset, the first ScrollTrack call adds a strip to each layer
    // whose aligned offset is not 0.
    streamed.fill(0);
    streamPhase.fill(0);
    for (uint32_t layer = 1; layer <= 3; ++layer) {
        r.Set16(kRegBg0VerticalOffset + 4 * layer, 0);
    }
}

// Writes the offsets to the registers and, when a layer has reached another 16-pixel step, adds
// the two columns that come into view at the left. One call adds one strip per layer, so a layer
// must not cross two steps between calls, or a strip is skipped.
void KeibaScreenBody::ScrollTrack()
{
    RegisterBlock& r = GetIoRegisters();
    r.Set16(kRegBg0HorizontalOffset + 4 * 1, scroll[kNear]);
    r.Set16(kRegBg0HorizontalOffset + 4 * 2, scroll[kTrack]);
    r.Set16(kRegBg0HorizontalOffset + 4 * 3, scroll[kFar]);
    for (int layer : {kFar, kTrack, kNear}) {
        const uint16_t aligned = static_cast<uint16_t>(scroll[layer] & 0xFFF0);
        if (aligned == streamed[layer]) {
            continue;
        }
        // The phase runs 2, 1, 0 and round again, because the offsets fall and the pattern is laid
        // down from right to left.
        streamPhase[layer] = streamPhase[layer] == 0 ? 2 : static_cast<uint8_t>(streamPhase[layer] - 1);
        streamed[layer] = aligned;
        // The strip lies just left of the aligned offset: 160 gives 144 / 8 = column 18. The mask
        // wraps within 64 columns and keeps the column even; offset 0 wraps to column 62.
        const int column = (static_cast<uint16_t>(aligned - 16) / 8) & 62;
        int pattern = kKeibaFarPattern;
        uint32_t map = kKeibaFarMap;
        int firstRow = 0;
        int lastRow = 19;
        if (layer == kTrack) {
            pattern = aligned >= kKeibaFinishFrom && aligned <= kKeibaFinishTo ? kKeibaFinishPattern : kKeibaTrackPattern;
            map = kKeibaTrackMap;
            // Only the rows that each layer covers are rewritten: 3 to 17 for the track, 17 to 19
            // for the near layer and 0 to 19 for the far one.
            firstRow = 3;
            lastRow = 17;
        } else if (layer == kNear) {
            pattern = kKeibaNearPattern;
            map = kKeibaNearMap;
            firstRow = 17;
            lastRow = 19;
        }
        // Phase 2 takes pattern columns 4 and 5, phase 0 takes columns 0 and 1.
        const int from = 2 * streamPhase[layer];
        for (int row = firstRow; row <= lastRow; ++row) {
            HandheldWrite16(KeibaWideEntry(map, column, row), KeibaPatternEntry(scratch, pattern, row, from));
            HandheldWrite16(KeibaWideEntry(map, column + 1, row), KeibaPatternEntry(scratch, pattern, row, from + 1));
        }
    }
}

// Copies the first frames and palettes of the race's sprites into the slots held for them. Later
// frames of the horses follow through the transfer queue in DrawRace.
void KeibaScreenBody::LoadRaceSprites()
{
    const auto load = [this](File file, uint32_t animation, TileSlot tiles, uint32_t tileOffset,
                             const OwnedPaletteSlot& palette) {
        const ObjClasses::FrameRef frame = Minigame::FirstFrameOf(files[file].get(), animation);
        KeibaCopyFrame(frame, Minigame::SpriteTileAddress(tileSlots.TileIndex(tiles), tileOffset));
        KeibaCopyPalette(frame, 0, KeibaPaletteAddress(palette));
        // The tile count is returned so that a caller can place the next picture directly behind
        // this one.
        return frame.tileBytes / kKeibaTileBytes;
    };
    uint32_t offset = 0;
    for (uint32_t a = 0; a < kLaneCount; ++a) {
        offset += load(kFileGates, a, kTileGates, offset, racePalettes[kPaletteGates]);
    }
    // Stays at -1 unless the player's horse runs with a costume that has a palette.
    riderPaletteEntry = -1;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        const bool own = lane == 2 && playerHorseRuns != 0;
        RunnerSlots& slots = runnerSlots[static_cast<std::size_t>(lane)];
        const ObjClasses::FrameRef frame =
            Minigame::FirstFrameOf(files[kFileHorses].get(), own ? kPlayerAnimation : kLaneAnimations[lane]);
        KeibaCopyFrame(frame, Minigame::SpriteTileAddress(KeibaSlotTile(slots.tiles), 0));
        KeibaCopyPalette(frame, 0, KeibaPaletteAddress(slots.palette1));
        if (!own) {
            // Lane horses bring both palettes in their frame, 32 bytes each; the player's horse
            // takes only the first from there.
            KeibaCopyPalette(frame, kKeibaPaletteBytes, KeibaPaletteAddress(slots.palette2));
            continue;
        }
        // The rider wears the player's costume; a costume past the last has
        // no palette.
        const uint16_t costume = farm.player.GetCostume();
        if (costume <= kKeibaLastCostume) {
            // Costume 3, for example, uses resource 85.
            riderPaletteEntry = static_cast<int32_t>(kKeibaRiderPalettes + costume);
            Minigame::CopyResource(kKeibaRiderPalettes + costume, KeibaPaletteAddress(slots.palette2), kKeibaPaletteBytes);
        }
    }
    load(kFileHorses, kMarkerAnimation, kTileLaneMarker, 0, racePalettes[kPaletteLaneMarker]);
    load(kFileGauge, 0, kTileGauge, 0, racePalettes[kPaletteGauge]);
    load(kFilePauseSign, 0, kTilePauseSign, 0, racePalettes[kPalettePauseSign]);
    // The second hoof mark is stored behind the first in the same slot, hence the offset of the
    // first one's tile count.
    const uint32_t hoofTiles = load(kFileHoofMarks, 0, kTileHoofMarks, 0, racePalettes[kPaletteHoofMarks]);
    load(kFileHoofMarks, 1, kTileHoofMarks, hoofTiles, racePalettes[kPaletteHoofMarks]);
    load(kFileDust, 0, kTileDust, 0, racePalettes[kPaletteDust]);
    load(kFileSpurt, 0, kTileSpurt, 0, racePalettes[kPaletteSpurt]);
    for (std::size_t i = 0; i < hoofMarks.size(); ++i) {
        // An x of -1 marks an unused hoof mark, which DrawRace skips. It also differs from any
        // real position, so StepRace replaces it on the first pass.
        hoofMarks[i].x = -1;
        // The index divided by 8 is the lane, as in StepRace: mark 17 belongs to lane 2 and lies
        // at 64 + 48 = 112.
        hoofMarks[i].y = static_cast<int16_t>(64 + 24 * static_cast<int>(i / 8));
    }
}

void KeibaScreenBody::AddCells(const ObjClasses::FrameRef& frame, int32_t x, int32_t y)
{
    SpriteList::Placement at;
    at.x = static_cast<int16_t>(x);
    at.y = static_cast<int16_t>(y);
    SpriteList::AddCells(GetSpriteList(), frame.cells, frame.cellCount, at);
}

// Draws the whole race for one turn. Animations advance only while the game is not paused, but
// frames are looked up and added either way, so a paused scene stays visible and still.
void KeibaScreenBody::DrawRace()
{
    const bool paused = (flags & kFlagPaused) != 0;
    if (paused) {
        AddCells(Minigame::FirstFrameOf(files[kFilePauseSign].get(), 0), 64, 64);
    }
    const uint16_t track = scroll[kTrack];
    // The gates are fixed to the track and are left out once the camera has moved far enough past
    // them.
    if (track > kGatesUntil) {
        for (int lane = 0; lane < kLaneCount; ++lane) {
            gates.SetAnimation(static_cast<uint32_t>(lane));
            gates.LookUpFrame();
            AddCells(gates.GetFrame(), kKeibaGatesX - track, 48 + 24 * lane);
        }
    }
    const bool running = phase == 24;
    if (!paused) {
        for (int lane = 0; lane < kLaneCount; ++lane) {
            horseFrameChanged[static_cast<std::size_t>(lane)] = laneHorses[lane].Step().frameChanged ? 1 : 0;
        }
        // The player's horse has the extra entry behind the four lanes, since lane 2's own horse
        // is stepped as well.
        horseFrameChanged[kLaneCount] = playerHorse.Step().frameChanged ? 1 : 0;
        if (playerHorseRuns != 0) {
            const int16_t stamina = runners[2].stamina;
            // Stamina up to 85 gives level 2, 86 to 171 level 1, and 172 or more level 0.
            const int16_t level = stamina < 86 ? 2 : stamina < 172 ? 1 : 0;
            if (level == gaugeAnimation) {
                // The animation is set only when the level changes; setting it on each turn would
                // keep it from running on.
                gauge.Step();
            } else {
                gaugeAnimation = level;
                gauge.SetAnimation(static_cast<uint32_t>(level));
            }
        }
        if (running) {
            for (Minigame::SpriteSlot& d : dust) {
                d.Step();
            }
        }
        for (int lane = 0; lane < kLaneCount; ++lane) {
            // The spurt effect runs in states 2 to 4, the same range in which it is drawn below.
            if (runners[lane].spurtState >= 2 && runners[lane].spurtState <= 4) {
                spurts[lane].Step();
            }
        }
    }
    TransferQueue& queue = GetTransferQueue();
    for (int lane = kLaneCount - 1; lane >= 0; --lane) {
        const RaceRunner& r = runners[lane];
        // Distances become screen positions by subtracting the camera's offset; horses, gates and
        // hoof marks all use the track layer's.
        const int32_t x = WholePixels(r.remaining) - track;
        const int32_t y = 60 + 24 * lane;
        if (running) {
            dust[lane].LookUpFrame();
            AddCells(dust[lane].GetFrame(), x, y);
            if (r.spurtState >= 2 && r.spurtState <= 4) {
                spurts[lane].LookUpFrame();
                AddCells(spurts[lane].GetFrame(), x + 16, y);
            }
        }
        const bool own = lane == 2 && playerHorseRuns != 0;
        Minigame::SpriteSlot& horseCursor = HorseCursor(lane);
        horseCursor.LookUpFrame();
        // Tiles are copied only after a change of frame, which saves transfers for horses whose
        // picture is the same.
        if (horseFrameChanged[static_cast<std::size_t>(own ? kLaneCount : lane)] != 0) {
            Minigame::QueueCopy(queue,
                                Minigame::SpriteTileAddress(KeibaSlotTile(runnerSlots[static_cast<std::size_t>(lane)].tiles), 0),
                                horseCursor.GetFrame().tileBytes);
        }
        AddCells(horseCursor.GetFrame(), x, y);
        if (own) {
            gauge.LookUpFrame();
            // The height is fixed because the gauge belongs to lane 2 alone; it trails the horse
            // by 39 pixels.
            AddCells(gauge.GetFrame(), x - 39, 76);
        }
        laneMarker.LookUpFrame();
        AddCells(laneMarker.GetFrame(), x, y);
    }
    for (std::size_t i = 0; i < hoofMarks.size(); ++i) {
        const HoofMark& mark = hoofMarks[i];
        if (mark.x != -1) {
            // Even and odd marks alternate between the two pictures loaded for them.
            AddCells(Minigame::FirstFrameOf(files[kFileHoofMarks].get(), static_cast<uint32_t>(i & 1)), mark.x - track, mark.y);
        }
    }
}
