// The frisbee ranking board: its map, tiles, texts and scrolling through the ten places.
#include "rules/scenes/minigame/frisbeeboard.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "game/talk/cmessage.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/tiletext.h"
#include "rules/runtime/windowframe.h"
#include "rules/scenes/minigame/frisbeeboardbody.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/frisbeerivals.h"
#include "sys/sound/soundids.h"
#include "sys/string/strconv.h"

namespace {

using BoardBody = FrisbeeBoard::Implement;

constexpr int16_t kBoardRate = 256;
constexpr int kBoardArrowTiles = 4;
// A map block is 32 by 32 entries of two bytes. Block 28 starts 57344 bytes in, well beyond tile
// 1023, whose data ends at 32768.
constexpr uint32_t kBoardMapBlockBytes = 2048;
constexpr uint32_t kBoardTileBytes = 32;
constexpr uint32_t kBoardPaletteBytes = 32;
constexpr uint32_t kBoardWindowFrameBytes = 288;
constexpr uint32_t kBoardHeadingMap = 31;
constexpr uint32_t kBoardFrameMap = 29;
constexpr uint32_t kBoardListMap = 30;
constexpr uint32_t kBoardBackMap = 28;
// Mode 0, one-dimensional sprite tiles, the four layers and sprites on.
constexpr uint16_t kBoardDisplay = 0x1F40;
// The low ten bits of the entry 0xFFFF select this tile, so it must be blank for maps filled with
// that value to show nothing.
constexpr uint16_t kBoardEmptyTile = 1023;
constexpr uint16_t kBoardHeadingScroll = 4;
// Heading, frame, list and back layer: priority and map block.
constexpr uint16_t kBoardLayerControls[4] = {0 | kBoardHeadingMap << 8, 1 | kBoardFrameMap << 8,
                                             2 | kBoardListMap << 8, 3 | kBoardBackMap << 8};
constexpr int kBoardListLayer = 2;
// Ten names of 24 tiles take 320 to 559. The heading's 44 tiles take 256 to 299, so the two ranges
// stay apart.
constexpr uint32_t kBoardNameTiles = 320;
constexpr uint32_t kBoardNameColumns = 12;
constexpr uint32_t kBoardHeadingTiles = 256;
constexpr uint32_t kBoardHeadingColumns = 22;
// Character codes of the glyph cells (digits, separator, score and rank
// signs): the data sets none, so every cell stays blank.
constexpr std::array<int32_t, BoardBody::kGlyphCount> kBoardGlyphCodes{};

uint32_t BoardMapAddress(uint32_t block) { return kHandheldVideoBase + block * kBoardMapBlockBytes; }
uint32_t BoardTileAddress(uint32_t tile) { return kHandheldVideoBase + tile * kBoardTileBytes; }

// Writes nothing when the block cannot be reached. Entries are copied as bytes, so the byte
// pointer needs no particular alignment.
void BoardFillMap(uint32_t block, uint16_t value)
{
    if (uint8_t* map = HandheldPointer(BoardMapAddress(block), kBoardMapBlockBytes)) {
        for (uint32_t i = 0; i < kBoardMapBlockBytes / 2; ++i) {
            std::memcpy(map + 2 * i, &value, 2);
        }
    }
}

// The maps are written into display memory itself, so the layout can be read
// back there (the copy routine does nothing).
void BoardCopyMap(const std::array<uint16_t, 32 * 32>& map, uint32_t block)
{
    if (uint8_t* destination = HandheldPointer(BoardMapAddress(block), kBoardMapBlockBytes)) {
        std::memcpy(destination, map.data(), kBoardMapBlockBytes);
    }
}

// Returns an empty string when there is no message store, so callers can draw the result without a
// check.
std::string BoardMessage(uint32_t id)
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr ? pel::WideToCp932(store->GetText(id)) : std::string();
}

void BoardAddCells(SpriteList& list, const ObjClasses::FrameRef& frame, int32_t x, int32_t y)
{
    SpriteList::Placement at;
    at.x = static_cast<int16_t>(x);
    at.y = static_cast<int16_t>(y);
    SpriteList::AddCells(list, frame.cells, frame.cellCount, at);
}

} // namespace

// The generator

FrisbeeBoard::CustomGenerator::CustomGenerator(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData* farm)
    : m_next(std::move(next)), m_farm(farm)
{
}

// Hands its successor over to the new scene, so a generator can be used for one scene; a second
// call would pass on null.
std::unique_ptr<Scene> FrisbeeBoard::CustomGenerator::Generate()
{
    return std::make_unique<FrisbeeBoard>(std::move(m_next), m_farm);
}

// The scene

FrisbeeBoard::FrisbeeBoard(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData* farm)
    : m_body(std::make_unique<Implement>(farm)), m_next(std::move(next))
{
}

// A generator still held goes first, then the body.
FrisbeeBoard::~FrisbeeBoard() { m_next.reset(); }

// Blocks until the player leaves the board, then gives up ownership of the next generator. A
// second call would return null.
std::unique_ptr<SceneGenerator> FrisbeeBoard::Run()
{
    m_body->RunBoard();
    return std::move(m_next);
}

// The body

BoardBody::Implement(FARMMAIN::FarmMainData* data) : GeneralEnvironment(KeyRepeat{30, 1}), farm(data), fade(*this)
{
    SoundGetPlayer(&sound, 2);
    const HandheldAssetBlock block = HandheldResourceTable(kSpriteEntry);
    spriteFile = std::make_unique<AOBCONV::cObjFile>(block.data, block.size);
    // Both arrows get a plain pointer to the file held by spriteFile, so the file must outlive
    // them.
    upArrow.Init(spriteFile.get(), 0, kBoardRate);
    downArrow.Init(spriteFile.get(), 1, kBoardRate);
    tileSlot = OwnedTileSlot::Take(kBoardArrowTiles);
    paletteSlot = OwnedPaletteSlot::Take();
    boardScroll = 0;
}

BoardBody::~Implement() = default;

// Builds the board with the display blanked, then steps through fading in, browsing, leaving and
// fading out, one pass per frame. Keys count only while browsing, so a press during a fade does
// nothing.
void BoardBody::RunBoard()
{
    BeginForcedBlank();
    GetIoRegisters().Set16(kRegBlendControl, 63);
    BuildBoard();
    fade.StartIn();
    boardState = kFadingIn;
    bool ending = false;
    while (!ending) {
        WaitFrame();
        Hardware& h = GetHardware();
        // The sprite list starts empty each frame, so the arrows have to be added again by
        // DrawArrows below.
        InitSpriteList(h.sprites, 0, 0);
        // The frame's copies went through the empty copy routine.
        h.transfers.Clear();
        UpdateRepeatKeys();
        switch (boardState) {
        case kFadingIn:
            if (!fade.IsRunning()) {
                boardState = kBrowsing;
            }
            break;
        case kBrowsing: {
            const KeySet held = GetHeldKeys();
            const KeySet triggered = GetTriggeredKeys();
            // Down wins when both keys are held. The sum is worked out as int and limited before
            // it is narrowed, so the scroll stays between 0 and kMaxScroll.
            if (held.down != 0) {
                boardScroll = static_cast<int16_t>(std::min<int>(boardScroll + kScrollStep, kMaxScroll));
            } else if (held.up != 0) {
                boardScroll = static_cast<int16_t>(std::max<int>(boardScroll - kScrollStep, 0));
            }
            if (triggered.b != 0 || triggered.start != 0) {
                SoundStartSong(sound, SE_CANCEL);
                boardState = kLeaving;
            }
            // Offset registers come in pairs of two bytes per layer, so the list layer's vertical
            // one lies 8 bytes after layer 0's. The other layers stay still while the list
            // scrolls.
            GetIoRegisters().Set16(kRegBg0VerticalOffset + 4 * kBoardListLayer, static_cast<uint16_t>(boardScroll));
            break;
        }
        case kLeaving:
            // This state lasts one frame, so the fade out is started once and the default branch
            // then waits for it to end.
            fade.StartOut();
            boardState = kFadingOut;
            break;
        default:
            if (!fade.IsRunning()) {
                ending = true;
            }
            break;
        }
        // Runs after the scroll has changed, so the arrows match the position set this frame.
        DrawArrows();
    }
}

// Places a glyph of two by two cells in the map buffer, using four tiles in a row: two for the top
// and two for the bottom. Glyph 3 uses kGlyphFirstTile + 12 to + 15. A glyph that would cross the
// map's edge is dropped whole.
void BoardBody::PutDigit(int g, int x, int y)
{
    if (x < 0 || x + 1 >= 32 || y < 0 || y + 1 >= 32) {
        return;
    }
    const uint16_t first = static_cast<uint16_t>(kGlyphFirstTile + 4 * g);
    for (int c = 0; c < 2; ++c) {
        map[static_cast<std::size_t>(y * 32 + x + c)] = static_cast<uint16_t>((first + c) | kPalette << 12);
        map[static_cast<std::size_t>((y + 1) * 32 + x + c)] = static_cast<uint16_t>((first + 2 + c) | kPalette << 12);
    }
}

// Lays out the four layers, then loads tiles, colours and texts. The one map buffer serves first
// the list and then the heading, so the list must be copied out before the buffer is refilled.
void BoardBody::BuildBoard()
{
    RegisterBlock& r = GetIoRegisters();
    for (uint32_t layer = 0; layer < 4; ++layer) {
        r.Set16(kRegBg0HorizontalOffset + 4 * layer, 0);
        r.Set16(kRegBg0VerticalOffset + 4 * layer, layer == 0 ? kBoardHeadingScroll : 0);
    }
    // Cleared before the maps are filled with 0xFFFF, which points at this tile.
    DmaFill(0, BoardTileAddress(kBoardEmptyTile), kBoardTileBytes);
    for (uint32_t block = 28; block <= 31; ++block) {
        BoardFillMap(block, 0xFFFF);
    }
    r.Set16(kRegDisplayControl, kBoardDisplay);
    for (uint32_t layer = 0; layer < 4; ++layer) {
        r.Set16(kRegBg0Control + 2 * layer, kBoardLayerControls[layer]);
    }
    if (uint8_t* frame = HandheldPointer(BoardMapAddress(kBoardFrameMap), kBoardMapBlockBytes)) {
        DrawWindowFrame(reinterpret_cast<uint16_t*>(frame), 0, 0, 32, 3, 0, 0);
    }
    // Covers the back layer with tile 3, one of the nine window frame tiles loaded below at tiles
    // 0 to 8.
    BoardFillMap(kBoardBackMap, 3);

    if (const uint8_t* tiles = HandheldAssetBytes(GetHandheldAsset(kAssetWindowFrameTiles), 0, kBoardWindowFrameBytes)) {
        DmaCopyFrom(tiles, BoardTileAddress(0), kBoardWindowFrameBytes);
    }
    if (const uint8_t* palette = HandheldAssetBytes(GetHandheldAsset(kAssetWindowPalette), 0, kBoardPaletteBytes)) {
        DmaCopyFrom(palette, kHandheldPaletteBase, kBoardPaletteBytes);
    }
    static constexpr uint16_t kColours[3] = {0x03E0, 0x0000, 0x4218};
    for (uint32_t c = 0; c < 3; ++c) {
        HandheldWrite16(kHandheldPaletteBase + kPalette * kBoardPaletteBytes + c * 2, kColours[c]);
    }

    alignas(4) uint8_t cell[TileText::kCellBytes];
    for (int g = 0; g < kGlyphCount; ++g) {
        // The cell is shared by all glyphs, so it is wiped to keep the previous one from showing
        // through.
        std::memset(cell, 0, sizeof cell);
        TileText::WriteGlyph(TilePage{2, 2}, cell, 0, 0, kBoardGlyphCodes[static_cast<std::size_t>(g)], 0, 1);
        DmaCopyFrom(cell, BoardTileAddress(kGlyphFirstTile + 4u * static_cast<uint32_t>(g)), sizeof cell);
    }

    map.fill(kEmptyEntry);
    FARMMAIN::FrisbeeRivalTable table{};
    // Without farm data the table stays value-initialised and the rows are still laid out from it.
    if (farm != nullptr) {
        table = farm->frisbeeRivals;
    }
    alignas(4) std::array<uint8_t, kBoardNameColumns * 2 * kBoardTileBytes> name{};
    const TilePage namePage{kBoardNameColumns, 2};
    int32_t previousScore = 1000;
    int shownRank = 0;
    for (int i = 0; i < FARMMAIN::kFrisbeeRivalCount; ++i) {
        FARMMAIN::FrisbeeRival entry;
        FARMMAIN::GetFrisbeeRival(table, entry, i);
        const int row = 4 + 2 * i;
        const uint32_t t = kBoardNameTiles + 24u * static_cast<uint32_t>(i);
        // The name buffer is reused too. Clearing it removes the end of a longer name before a
        // shorter one is written.
        TileText::FillColour(namePage, name.data(), 0);
        // Only rivals 1..30 have a name; a save could hold any other id.
        if (entry.id >= 1 && entry.id <= kNamedRivals) {
            const std::string text = BoardMessage(kRivalNameBase + entry.id);
            TileText::WriteString(namePage, name.data(), 0, 0, text.c_str(), 0, 1);
        }
        DmaCopyFrom(name.data(), BoardTileAddress(t), static_cast<uint32_t>(name.size()));
        for (uint32_t c = 0; c < kBoardNameColumns; ++c) {
            const std::size_t column = 7 + c;
            // A name's 24 tiles are its top twelve followed by its bottom twelve, hence the added
            // kBoardNameColumns in the next row.
            map[static_cast<std::size_t>(row) * 32 + column] = static_cast<uint16_t>((t + c) | kPalette << 12);
            map[static_cast<std::size_t>(row + 1) * 32 + column] =
                static_cast<uint16_t>((t + kBoardNameColumns + c) | kPalette << 12);
        }

        // Equal scores share a place and the next one skips ahead: 250, 240, 240, 230 show as 1,
        // 2, 2, 4. Each score is compared just with the one before, so this relies on the table
        // being sorted.
        if (i == 0 || entry.score != previousScore) {
            previousScore = entry.score;
            shownRank = i;
        }
        const int rankNumber = shownRank + 1;
        // Place ten needs a second digit: the 1 goes here and 10 % 10 gives the 0 beside it.
        if (shownRank == 9) {
            PutDigit(1, 0, row);
        }
        PutDigit(rankNumber % 10, 2, row);
        PutDigit(kGlyphRankSign, 4, row);

        // The layout has three places: a saved score beyond them shows at
        // the nearer end.
        const int s = std::clamp<int>(entry.score, 0, kShownMaxScore);
        // The last digit stands after the separator, so 257 shows 2, 5, separator, 7. The leading
        // digit is left out when zero, but the next is not: 7 shows as 0, separator, 7.
        if (s / 100 != 0) {
            PutDigit(s / 100, 20, row);
        }
        PutDigit(s % 100 / 10, 22, row);
        // The separator is two cells wide and covers columns 24 and 25. The last digit is drawn
        // after it and takes column 25 back; in the other order its left half would be lost.
        PutDigit(kGlyphSeparator, 24, row);
        PutDigit(s % 10, 25, row);
        PutDigit(kGlyphScoreSign, 27, row);
    }
    BoardCopyMap(map, kBoardListMap);

    map.fill(kEmptyEntry);
    alignas(4) std::array<uint8_t, kBoardHeadingColumns * 2 * kBoardTileBytes> heading{};
    const TilePage headingPage{kBoardHeadingColumns, 2};
    TileText::FillColour(headingPage, heading.data(), 0);
    // The temporary string lives until the call ends, so its pointer may be used here but not
    // kept.
    TileText::WriteString(headingPage, heading.data(), 0, 0, BoardMessage(kHeading).c_str(), 0, 1);
    DmaCopyFrom(heading.data(), BoardTileAddress(kBoardHeadingTiles), static_cast<uint32_t>(heading.size()));
    for (uint32_t c = 0; c < kBoardHeadingColumns; ++c) {
        // The text sits in map rows 1 and 2. The layer's scroll of 4 lifts it to pixel rows 4 to
        // 19.
        map[32 + 4 + c] = static_cast<uint16_t>((kBoardHeadingTiles + c) | kPalette << 12);
        map[64 + 4 + c] = static_cast<uint16_t>((kBoardHeadingTiles + kBoardHeadingColumns + c) | kPalette << 12);
    }
    BoardCopyMap(map, kBoardHeadingMap);

    upArrow.LookUpFrame();
    const ObjClasses::FrameRef& frame = upArrow.GetFrame();
    if (frame.palettes != nullptr && frame.paletteBytes != 0) {
        // One palette slot serves both arrows, loaded from the up arrow's frame. The copy is
        // capped at 32 bytes, one palette of sixteen colours, so it cannot run into the next slot.
        const int index = paletteSlot.GetPool() != nullptr ? paletteSlot.GetPool()->GetIndex(paletteSlot.GetHandle()) : 0;
        DmaCopyFrom(frame.palettes, Minigame::SpritePaletteAddress(static_cast<uint32_t>(index)),
                    std::min(frame.paletteBytes, kBoardPaletteBytes));
    }
}

// Shows an arrow for each way the list can still move: just the lower one at the top, just the
// upper one at the end, both in between. An arrow's animation advances only while it is shown.
void BoardBody::DrawArrows()
{
    SpriteList& list = GetSpriteList();
    TransferQueue& queue = GetTransferQueue();
    const uint32_t tiles =
        tileSlot.GetPool() != nullptr ? static_cast<uint32_t>(tileSlot.GetPool()->GetIndex(tileSlot.GetHandle())) : 0;
    if (boardScroll > 0) {
        upArrow.Step();
        upArrow.LookUpFrame();
        Minigame::QueueCopy(queue, Minigame::SpriteTileAddress(tiles, 0), upArrow.GetFrame().tileBytes);
        BoardAddCells(list, upArrow.GetFrame(), 232, 26);
    }
    if (boardScroll < kMaxScroll) {
        downArrow.Step();
        downArrow.LookUpFrame();
        Minigame::QueueCopy(queue, Minigame::SpriteTileAddress(tiles, 4), downArrow.GetFrame().tileBytes);
        BoardAddCells(list, downArrow.GetFrame(), 232, 152);
    }
}
