// The harvest minigame's screen: background, tile slots, sprites, time and result text.
#include <algorithm>
#include <cstring>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/tiletext.h"
#include "rules/scenes/minigame/harvestbody.h"
#include "sys/string/numbertext.h"

using HvBody = Harvest::Implement;

namespace {

// Four tiles by two, so a page fills eight tiles; ShowResultNumber spaces its pages by that
// number.
constexpr TilePage kHvTextPage{4, 2};
constexpr uint32_t kHvFrontMap = 0xF000; // map block 30
constexpr uint32_t kHvBackMap = 0xF800;  // map block 31
constexpr uint32_t kHvMapBytes = 2048;
constexpr uint16_t kHvFrontControl = 0x1E41; // priority 1, map block 30, mosaic
constexpr uint16_t kHvBackControl = 0x1F42;  // priority 2, map block 31, mosaic
constexpr uint32_t kHvBackgroundPaletteBytes = 512;
constexpr uint32_t kHvSpritePaletteBytes = 32;
constexpr uint32_t kHvDigitBytes = 32;
constexpr uint32_t kHvTilesEntry = 51;
constexpr uint32_t kHvPaletteEntry = 52;
constexpr uint32_t kHvBackMapEntry = 53;
constexpr uint32_t kHvFrontMapEntry = 54;

// Copies nothing when the block is empty or its bytes cannot be had. A block of 20 bytes asked for
// 32 copies 20 and leaves the last 12 at the destination as they were.
void HvCopyBlock(const HandheldAssetBlock& block, uint32_t destination, uint32_t bytes)
{
    // As much as the block holds.
    const uint32_t n = std::min(bytes, block.size);
    const uint8_t* data = n != 0 ? HandheldAssetBytes(block, 0, n) : nullptr;
    if (data != nullptr) {
        DmaCopyFrom(data, destination, n);
    }
}

// Once the list is full, further entries are dropped rather than written past its end.
void HvAppendEntry(SpriteList& list, const SpriteEntry& entry)
{
    if (list.nextSprite < SpriteList::kEntryCount) {
        list.entries[list.nextSprite++] = entry;
    }
}

} // namespace

void HvBody::SetUpBackground()
{
    // A map is 32 by 32 entries of two bytes, hence 2048 bytes. The fill leaves every entry at
    // tile 1023 until something else is written there.
    DmaFill(0xFFFF, kHandheldVideoBase + kHvFrontMap, kHvMapBytes);
    DmaFill(0xFFFF, kHandheldVideoBase + kHvBackMap, kHvMapBytes);
    HandheldNullProc(HandheldResourceTable(kHvBackMapEntry).data, nullptr);
    HandheldNullProc(HandheldResourceTable(kHvFrontMapEntry).data, nullptr);
    HandheldNullProc(HandheldResourceTable(kHvTilesEntry).data, nullptr);
    HvCopyBlock(HandheldResourceTable(kHvPaletteEntry), kHandheldPaletteBase, kHvBackgroundPaletteBytes);
    RegisterBlock& r = GetIoRegisters();
    // Layer 0 stays off here, since it belongs to the message window. The value also has the
    // forced blank bit clear.
    r.Set16(kRegDisplayControl, kDisplayWithoutWindow);
    // The layer control registers lie two bytes apart, so + 2 is layer 1 and + 4 is layer 2.
    r.Set16(kRegBg0Control + 2, kHvFrontControl);
    r.Set16(kRegBg0Control + 4, kHvBackControl);
}

void HvBody::ReallocTileSlots()
{
    for (int i = 0; i < kSlotCount; ++i) {
        tileSlots.Allocate(static_cast<std::size_t>(i), kSlotSizeClasses[static_cast<std::size_t>(i)]);
    }
}

void HvBody::BuildSprite(Minigame::SpriteSlot& sprite, File file, uint32_t animation, int x, int y, uint8_t palette,
                         TileSlot slot, bool lookUp)
{
    sprite.Init(files[static_cast<std::size_t>(file)].get(), animation, kRunning);
    Minigame::SpritePlacement at;
    at.x = static_cast<int16_t>(x);
    at.y = static_cast<int16_t>(y);
    at.palette = palette;
    // The cells must point at the same tiles that QueueFrameCopies fills, so both take their index
    // from the one slot. The slots therefore have to be allocated before any sprite is built.
    at.firstTile = static_cast<uint16_t>(tileSlots.TileIndex(slot));
    at.option1 = 1;
    at.option2 = 1;
    sprite.Place(at);
    if (lookUp) {
        sprite.LookUpFrame();
        sprite.QueueFrameCopies(GetTransferQueue(), tileSlots.TileIndex(slot), 0);
    }
}

// The order matters: tile slots come first because the time text and each sprite ask for their
// tile index, and the window palette is loaded before two of its colours are read back for the
// text palette. The decor, the outcome and the result cells are not built here; DrawSprites skips
// them while numbersShown and outcomeShown are 0, as ResetPlay leaves them.
void HvBody::SetUpSprites()
{
    ReallocTileSlots();
    const uint32_t window = Minigame::SpritePaletteAddress(kWindowColourPalette);
    HvCopyBlock(GetHandheldAsset(kAssetWindowPalette), window, kHvSpritePaletteBytes);
    static constexpr uint16_t kHvTextColours[5] = {0x03E0, 0x0303, 0x4F15, 0x7FFF, 0x52F8};
    const uint32_t text = Minigame::SpritePaletteAddress(kTextPalette);
    for (uint32_t c = 0; c < 5; ++c) {
        HandheldWrite16(text + c * 2, kHvTextColours[c]);
    }
    // Text colours 5 and 6 are the window palette's colours 1 and 2, taken from palette memory
    // after the copy above.
    HandheldWrite16(text + 5 * 2, HandheldRead16(window + 1 * 2));
    HandheldWrite16(text + 6 * 2, HandheldRead16(window + 2 * 2));
    HandheldWrite16(text + 7 * 2, 0x001F);
    HandheldWrite16(text + 8 * 2, 0x675E);

    timeCell = SpriteEntry{};
    RefreshTime(timeLeft);
    SpriteEntry::Init(timeCell, 200, 8, static_cast<uint16_t>(tileSlots.TileIndex(kSlotTime)), kTextPalette, 0, 2, 1);

    const auto bind = [this](Minigame::SpriteSlot& sprite, File file, uint32_t animation, int x, int y,
                             uint8_t palette, TileSlot slot) {
        BuildSprite(sprite, file, animation, x, y, palette, slot, false);
        sprite.SetAnimation(animation);
        sprite.LookUpFrame();
        sprite.QueueFrameCopies(GetTransferQueue(), tileSlots.TileIndex(slot), 0);
    };
    bind(banner, kBannerFile, 0, 64, 64, kBannerPalette, kSlotBanner);
    bind(corner, kCornerFile, 0, 192, 0, kCornerPalette, kSlotCorner);
    bind(mark, kMarkFile, 0, 128, 48, kMarkPalette, kSlotMark);
    bind(figure, kFigureFile, kFigureAnimation, figureX, kActorY, kFigurePalette, kSlotFigure);
    // Its animation and tiles come with the first drawing.
    BuildSprite(character, kFigureFile, 0, kCharacterX, kActorY, kCharacterPalette, kSlotCharacter, false);
    DrawSprites();
}

// Writes the time as two full-width digits. For 7 the number text is one character of two bytes,
// and the first two bytes of the digit-zero message go in front of it; 10 and above are used as
// they come. Values below 10 also change colour.
void HvBody::RefreshTime(int32_t value)
{
    char digits[kHvDigitBytes] = {};
    NumberToFullWidthDigits(value, digits, sizeof digits, 0);
    timeText = digits;
    if (value < 10) {
        // Two digits always: the digit-zero text in front.
        timeText = MessageBytes(kDigitZeroMessage).substr(0, 2) + timeText;
    }
    timeColour = value < 10 ? 3 : 1;
    TileText::FillColour(kHvTextPage, timePage.data(), 0);
    TileText::WriteString(kHvTextPage, timePage.data(), 0, 0, timeText.c_str(), 0, timeColour);
    Minigame::QueueCopy(GetTransferQueue(), Minigame::SpriteTileAddress(tileSlots.TileIndex(kSlotTime), 0),
                        MessageWindow::kPageBytes);
}

// Counts bytes, not characters: a full-width digit is two bytes and 16 pixels wide, so each byte
// stands for 8 pixels. One digit starts at (4 - 2) * 8 = 16, two digits at 0, and three would give
// -16, which is raised to 0.
int32_t HvBody::ResultTextX(const char* text)
{
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    // Right-aligned in the four-tile page; a longer text starts at its edge.
    return std::max(0, (4 - length) * 8);
}

void HvBody::ShowResultNumber(int k, int32_t value)
{
    // k indexes three arrays and picks the tiles, so anything but 0 to 2 is ignored.
    if (k < 0 || k >= 3) {
        return;
    }
    const std::size_t i = static_cast<std::size_t>(k);
    char digits[kHvDigitBytes] = {};
    NumberToFullWidthDigits(value, digits, sizeof digits, 0);
    resultTextX[i] = ResultTextX(digits);
    resultShown[i] = value;
    TileText::FillColour(kHvTextPage, resultPages[i].data(), 0);
    TileText::WriteString(kHvTextPage, resultPages[i].data(), resultTextX[i], 0, digits, 0, k == 1 ? 7 : 5);
    // The three pages share one tile slot, eight tiles apart: number 2 starts 16 tiles into it.
    const uint32_t tile = tileSlots.TileIndex(kSlotResults) + static_cast<uint32_t>(8 * k);
    Minigame::QueueCopy(GetTransferQueue(), Minigame::SpriteTileAddress(tile, 0), MessageWindow::kPageBytes);
}

// Not a plain query: it uses up idleOnce and may draw a random number, so a second call in the
// same frame can give a different answer. Call it only when the result is going to be set. States
// not handled below, the paused ones included, get the idle animation.
uint32_t HvBody::SelectCharacterAnimation()
{
    static constexpr uint32_t kHvStanding[4] = {kAnimIdle, kAnimStrength1, kAnimStrength2, kAnimStrength3};
    static constexpr uint32_t kHvPulling[4] = {kAnimPulling, kAnimPulling1, kAnimPulling2, kAnimPulling3};
    // Clamped to 0 to 3 because it indexes the two tables of four poses.
    const std::size_t pose = static_cast<std::size_t>(std::clamp<int32_t>(strength, 0, kMaxStrength));
    const uint32_t poseOffset = pulling != 0 ? kHvPulling[pose] : kHvStanding[pose];
    uint32_t offset = kAnimIdle;
    if (mainState == kStateExplanation) {
        // A good pull goes before a bad one, and both go before the strength pose.
        offset = demoGoodPull != 0 ? kAnimGoodPull : demoBadPull != 0 ? kAnimBadPull2 : poseOffset;
    } else if (mainState == kStatePlay) {
        if (playState == kPulling) {
            offset = poseOffset;
        } else if (playState == kShowingPull) {
            if (idleOnce != 0) {
                // Cleared on use, so the next selection shows the pull's outcome again.
                idleOnce = 0;
                offset = kAnimIdle;
            } else if (goodPull != 0) {
                offset = kAnimGoodPull;
            } else {
                offset = Minigame::RandBelow(2) == 0 ? kAnimBadPull1 : kAnimBadPull2;
            }
        }
    }
    // Each character's animations follow the previous one's: character 2 while pulling at strength
    // 0 gets 84 * 2 + 1054 = 1222.
    return kAnimationsPerCharacter * static_cast<uint32_t>(characterIndex) + offset;
}

// The order of the appends decides what overlaps: at equal priority the hardware shows an earlier
// sprite in front of a later one. The result numbers therefore come before the decor, and the
// character before the figure.
void HvBody::DrawSprites()
{
    SpriteList& list = GetSpriteList();
    TransferQueue& queue = GetTransferQueue();
    if (numbersShown != 0) {
        for (const SpriteEntry& entry : resultCells) {
            HvAppendEntry(list, entry);
        }
    }
    HvAppendEntry(list, timeCell);
    // One sprite slot serves both the pause and the start banner.
    if (playState == kPausedPulling || playState == kPausedShowingPull || mainState == kStateBanner) {
        banner.AppendCells(list);
    }
    if (numbersShown != 0) {
        decor.AppendCells(list);
    }
    corner.AppendCells(list);

    if (mainState == kStateResults || mainState == kStateEnd) {
        if (numbersShown != 0) {
            mark.AppendCells(list);
        }
    } else {
        // Stepped even while hidden, so the mark's animation keeps running and its tiles are
        // current when strength reaches 3.
        if (mark.Step().frameChanged) {
            mark.LookUpFrame();
            mark.QueueFrameCopies(queue, tileSlots.TileIndex(kSlotMark), 0);
        }
        if (strength == kMaxStrength) {
            mark.AppendCells(list);
        }
    }

    bool set = false;
    if (mainState == kStateExplanation || mainState == kStatePlay) {
        // The flag is used once. Setting the animation in every frame would hold it at its first
        // frame, and during a bad pull would pick at random again each time.
        if (refreshAnimation != 0) {
            character.SetAnimation(SelectCharacterAnimation());
            refreshAnimation = 0;
            set = true;
        }
    } else {
        // Set every frame, so it holds its first frame.
        character.SetAnimation(SelectCharacterAnimation());
        set = true;
    }
    // Step stands first so that it runs in every frame; with the operands swapped, a freshly set
    // animation would skip it. The set flag forces the copy of a new animation's tiles even when
    // Step reports no change.
    if (character.Step().frameChanged || set) {
        character.LookUpFrame();
        character.QueueFrameCopies(queue, tileSlots.TileIndex(kSlotCharacter), 0);
    }
    character.AppendCells(list);

    if (figureShown != 0) {
        // The position is copied from figureX at each draw, so code that moves the figure needs to
        // change only that field.
        if (Minigame::SpritePlacement* at = figure.GetPlacement()) {
            at->x = figureX;
            at->y = kActorY;
        }
        figure.AppendCells(list);
    }
    if (outcomeShown != 0) {
        outcome.AppendCells(list);
    }
}
