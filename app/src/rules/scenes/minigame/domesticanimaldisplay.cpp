// The animal care minigame's screen: background, tile slots, sprites, results and the clock.
#include <algorithm>
#include <cstring>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/tiletext.h"
#include "rules/scenes/minigame/domesticanimalbody.h"
#include "sys/string/numbertext.h"

namespace {

using Body = DomesticAnimal::Implement;
using Minigame::SpritePlacement;

constexpr TilePage kTextPage{4, 2};
constexpr uint32_t kBgMapLow = 0xF000;
constexpr uint32_t kBgMapHigh = 0xF800;
constexpr uint32_t kBgMapBytes = 2048;
constexpr uint16_t kBg1Control = 0x1E41;
constexpr uint16_t kBg2Control = 0x1F42;
constexpr uint32_t kBgPaletteBytes = 512;
constexpr uint32_t kSpritePaletteBytes = 32;
constexpr uint32_t kShadowAnimation = 2403;
constexpr uint32_t kKeeperAnimationsPerKind = 84;
constexpr uint32_t kDigitBytes = 32;

enum SpritePalette : uint8_t {
    kTextPalette = 2,
    kSignPalette = 3,
    kClockFramePalette = 4,
    kKeeperPalette = 5,
    kNeedPalette = 9,
    kAnimalPalette = 10,
    kReactionPalette = 11,
    kVerdictPalette = 12,
    kShadowPalette = 13,
    kSourcePalette = 14,
};

void AppendEntry(SpriteList& list, const SpriteEntry& entry)
{
    // A full list drops the entry instead of writing past its end.
    if (list.nextSprite < SpriteList::kEntryCount) {
        list.entries[list.nextSprite++] = entry;
    }
}

// Leaves firstTile unset, because it depends on the tile slot: BuildSprite fills it in, and the
// stall shadows set it by hand.
SpritePlacement At(int x, int y, uint8_t palette, bool options = true)
{
    SpritePlacement p;
    p.x = static_cast<int16_t>(x);
    p.y = static_cast<int16_t>(y);
    p.palette = palette;
    p.option1 = options ? 1 : 0;
    p.option2 = options ? 1 : 0;
    return p;
}

} // namespace

void Body::SetUpBackground()
{
    DmaFill(0, kHandheldVideoBase + 0x7FE0, 32);
    DmaFill(0xFFFF, kHandheldVideoBase + kBgMapLow, kBgMapBytes);
    DmaFill(0xFFFF, kHandheldVideoBase + kBgMapHigh, kBgMapBytes);
    HandheldNullProc(HandheldResourceTable(14).data, nullptr);
    HandheldNullProc(HandheldResourceTable(15).data, nullptr);
    HandheldNullProc(HandheldResourceTable(12).data, nullptr);
    Minigame::CopyResource(13, kHandheldPaletteBase, kBgPaletteBytes);
    RegisterBlock& r = GetIoRegisters();
    // The window's layer stays off during set-up; RunExplanation turns it on with
    // kDisplayWithWindow.
    r.Set16(kRegDisplayControl, kDisplayWithoutWindow);
    r.Set16(kRegBg0Control + 2, kBg1Control);
    r.Set16(kRegBg0Control + 4, kBg2Control);
}

void Body::AllocateTileSlots()
{
    // The slot number picks the size class, so kSlotSizeClasses must follow the order of TileSlot.
    // This has to run before the first TileIndex call, as every sprite takes its first tile from
    // its slot.
    for (int i = 0; i < kSlotCount; ++i) {
        tileSlots.Allocate(static_cast<std::size_t>(i), kSlotSizeClasses[static_cast<std::size_t>(i)]);
    }
}

// With lookUp the frame is found and its tiles are queued at once, which suits sprites that
// UpdateDisplay merely appends: the signs, the clock frame, the keeper's shadow, the tally icons
// and the verdict. Without it that work is left to Draw, which is given the current animation and
// a redraw flag each time: the keeper, animals, balloons and reactions. The tileOffset lets
// several sprites share one slot.
void Body::BuildSprite(Minigame::SpriteSlot& sprite, File file, uint32_t animation, const SpritePlacement& at,
                       bool lookUp, uint32_t tileSlot, uint32_t tileOffset)
{
    sprite.Init(files[static_cast<std::size_t>(file)].get(), animation, kRunning);
    SpritePlacement placement = at;
    placement.firstTile = static_cast<uint16_t>(tileSlots.TileIndex(tileSlot) + tileOffset);
    sprite.Place(placement);
    if (lookUp) {
        sprite.LookUpFrame();
        sprite.QueueFrameCopies(GetTransferQueue(), tileSlots.TileIndex(tileSlot), tileOffset);
    }
}

void Body::SetUpSprites()
{
    // The text palette below takes two of its colours from this copy, so it must be in place
    // before they are read.
    Minigame::CopyResource(13, Minigame::SpritePaletteAddress(kSourcePalette), kSpritePaletteBytes);
    AllocateTileSlots();
    static constexpr uint16_t kTextColours[5] = {0x03E0, 0x0303, 0x4F15, 0x7FFF, 0x52F8};
    const uint32_t text = Minigame::SpritePaletteAddress(kTextPalette);
    const uint32_t source = Minigame::SpritePaletteAddress(kSourcePalette);
    // Colours are two bytes each, hence c * 2. The clock passes 1 and 3 as its text colour and the
    // tally rows pass 5 and 7, so those entries must keep their places.
    for (uint32_t c = 0; c < 5; ++c) {
        HandheldWrite16(text + c * 2, kTextColours[c]);
    }
    HandheldWrite16(text + 5 * 2, HandheldRead16(source + 1 * 2));
    HandheldWrite16(text + 6 * 2, HandheldRead16(source + 2 * 2));
    HandheldWrite16(text + 7 * 2, 0x001F);
    HandheldWrite16(text + 8 * 2, 0x675E);

    // ResetRound has just set 60 seconds, so this first clock needs neither the leading zero nor
    // the low-time colour that WriteClock handles.
    char digits[kDigitBytes] = {};
    NumberToFullWidthDigits(remainingSeconds, digits, sizeof digits, 0);
    TileText::FillColour(kTextPage, pages[0].data(), 0);
    TileText::WriteString(kTextPage, pages[0].data(), 0, 0, digits, 0, 1);
    clockText = digits;
    clockColour = 1;
    Minigame::QueueCopy(GetTransferQueue(), Minigame::SpriteTileAddress(tileSlots.TileIndex(kSlotClock), 0),
                        MessageWindow::kPageBytes);
    SpriteEntry::Init(clockEntry, 200, 8, static_cast<uint16_t>(tileSlots.TileIndex(kSlotClock)), kTextPalette, 0, 2,
                      1);

    BuildSprite(sign, kFileStartSign, 0, At(64, 64, kSignPalette, false), true, kSlotSign, 0);
    BuildSprite(clockFrame, kFileClockFrame, 0, At(192, 0, kClockFramePalette), true, kSlotClockFrame, 0);
    BuildSprite(keeper, kFileCharacters, GetKeeperAnimation(), At(keeperX, 64, kKeeperPalette), false, kSlotKeeper,
                0);
    BuildSprite(keeperShadow, kFileCharacters, kShadowAnimation, At(keeperX, 64, kShadowPalette), true, kSlotShadow,
                0);
    for (int i = 0; i < kStallCount; ++i) {
        // The five stalls share one slot per kind of sprite, four tiles apart: stall 3 starts at
        // offset 12. UpdateDisplay passes the same 4 * i to Draw and the two must stay equal.
        const uint32_t offset = static_cast<uint32_t>(4 * i);
        SpritePlacement shadow = At(kStallX[i], stallY[i], kShadowPalette);
        shadow.firstTile = static_cast<uint16_t>(tileSlots.TileIndex(kSlotShadow));
        // A stall shadow is only placed, never built from a file: UpdateDisplay draws it with the
        // cells of keeperShadow, so it uses that sprite's tiles too.
        stallShadows[i].Place(shadow);
        BuildSprite(needBalloons[i], kFileNeedBalloons, GetNeedBalloonAnimation(i), At(kStallX[i], 94, kNeedPalette),
                    false, kSlotNeedBalloons, offset);
        BuildSprite(animals[i], kFileCharacters, GetAnimalAnimation(i), At(kStallX[i], stallY[i], kAnimalPalette),
                    false, kSlotAnimals, offset);
        // The reaction sits 24 above its animal; UpdateDisplay repeats this distance when the
        // animal moves.
        BuildSprite(reactions[i], kFileReactions, GetReactionAnimation(i),
                    At(kStallX[i] - 17, stallY[i] - 24, kReactionPalette), false, kSlotReactions, offset);
    }
}

// The score must be final before this call, since the verdict is chosen here and not looked at
// again when it is drawn.
void Body::BuildResultSprites()
{
    // The tally rows use offsets 0, 8 and 16 of this same slot, so the two icons start beyond
    // them, at 36 and 40.
    BuildSprite(tallyIcon1, kFileNeedBalloons, 1, At(112, 117, kNeedPalette), true, kSlotTally, 36);
    BuildSprite(tallyIcon2, kFileReactions, 0, At(104, 125, kReactionPalette), true, kSlotTally, 40);
    // Reaching the goal exactly counts: with a goal of 15, a score of 15 succeeds and 14 misses.
    // The picture and goalFlag come from this one comparison, so the screen and IsGoalReached
    // agree.
    const File file = score < goal ? kFileGoalMissed : kFileGoalReached;
    if (file == kFileGoalReached) {
        goalFlag = 1;
    }
    BuildSprite(verdict, file, 0, At(64, 64, kVerdictPalette), true, kSlotVerdict, 0);
}

void Body::WriteClock()
{
    char digits[kDigitBytes] = {};
    NumberToFullWidthDigits(remainingSeconds, digits, sizeof digits, 0);
    std::string text = digits;
    if (remainingSeconds < 10) {
        // Keeps the clock two digits wide below ten. Full-width characters take two bytes, so
        // substr(0, 2) is one whole character, and 7 seconds becomes that character followed by
        // the digit 7. If the message text is empty, substr gives an empty string and the digit
        // stands alone.
        text = MessageBytes(kDigitZeroMessage).substr(0, 2) + text;
    }
    clockColour = remainingSeconds < 10 ? 3 : 1;
    clockText = text;
    TileText::FillColour(kTextPage, pages[0].data(), 0);
    TileText::WriteString(kTextPage, pages[0].data(), 0, 0, clockText.c_str(), 0, clockColour);
    Minigame::QueueCopy(GetTransferQueue(), Minigame::SpriteTileAddress(tileSlots.TileIndex(kSlotClock), 0),
                        MessageWindow::kPageBytes);
}

// Row must be 0 to 2. It selects the page, the tiles, the screen position, the sprite entry and
// the remembered value together.
void Body::WriteTallyRow(int row, int32_t value)
{
    char digits[kDigitBytes] = {};
    NumberToFullWidthDigits(value, digits, sizeof digits, 0);
    const int32_t length = static_cast<int32_t>(std::strlen(digits));
    // Page 0 belongs to the clock, so row 0 writes to page 1.
    std::array<uint8_t, MessageWindow::kPageBytes>& page = pages[static_cast<std::size_t>(row + 1)];
    TileText::FillColour(kTextPage, page.data(), 0);
    // Aligns the number to the right. Each full-width digit is two bytes and 16 pixels wide, so a
    // byte counts as 8 pixels: 7 has length 2 and starts at 16, while 12 has length 4 and starts
    // at 0. Three digits would start at -16, so the value must stay below 100.
    TileText::WriteString(kTextPage, page.data(), (4 - length) * 8, 0, digits, 0, row == 1 ? 7 : 5);
    const uint32_t offset = static_cast<uint32_t>(8 * row);
    const uint32_t tile = tileSlots.TileIndex(kSlotTally) + offset;
    Minigame::QueueCopy(GetTransferQueue(), Minigame::SpriteTileAddress(tile, 0), MessageWindow::kPageBytes);
    // Rows 0 and 1 stand one above the other at y 109 and 125; row 2 has its own place to the
    // right, at 184, 141.
    const int x = row < 2 ? 120 : 184;
    const int y = row < 2 ? 109 + 16 * row : 141;
    SpriteEntry::Init(tallyEntries[static_cast<std::size_t>(row)], x, y, static_cast<uint16_t>(tile), kTextPalette, 0,
                      2, 1);
    tallyShownValues[static_cast<std::size_t>(row)] = value;
}

uint32_t Body::GetKeeperAnimation() const
{
    // Indexed by the Keeper enum, so both must keep the same order. Each kind has its own block of
    // 84 animations: walking left with kind 2 gives 1094 + 168 = 1262. A state outside the table
    // is shown as standing.
    static constexpr uint32_t kKeeper[4] = {1096, 1094, 1095, 1100};
    const uint32_t base = keeperState >= 0 && keeperState < 4 ? kKeeper[keeperState] : kKeeper[0];
    return base + kKeeperAnimationsPerKind * static_cast<uint32_t>(kind);
}

uint32_t Body::GetAnimalAnimation(int stall) const
{
    // Covers kIdle to kWalkingAway in enum order. The later states, kGone and kCalledBack, fall
    // back to the idle animation, but UpdateDisplay skips the animal in both.
    static constexpr uint32_t kAnimal[5] = {1870, 1878, 1890, 1874, 1873};
    const int32_t state = stallState[static_cast<std::size_t>(stall)];
    return state >= 0 && state < 5 ? kAnimal[state] : kAnimal[0];
}

uint32_t Body::GetNeedBalloonAnimation(int stall) const
{
    return need[static_cast<std::size_t>(stall)] == kNeedsCare ? 0 : 1;
}

uint32_t Body::GetReactionAnimation(int stall) const
{
    return reaction[static_cast<std::size_t>(stall)] == kHappy ? 5 : 0;
}

// Adds this frame's sprites to the list that NextFrame has just emptied, so it belongs once in
// each frame, after the states have been updated. The order of the blocks is the order of the
// entries in the list.
void Body::UpdateDisplay()
{
    SpriteList& list = GetSpriteList();
    TransferQueue& queue = GetTransferQueue();
    if (tallyShown != 0) {
        for (const SpriteEntry& entry : tallyEntries) {
            AppendEntry(list, entry);
        }
        tallyIcon1.AppendCells(list);
        tallyIcon2.AppendCells(list);
    }
    AppendEntry(list, clockEntry);
    if (paused != 0 || phase == kPhaseReadyCount) {
        sign.AppendCells(list);
    }
    clockFrame.AppendCells(list);

    if (SpritePlacement* at = keeper.GetPlacement()) {
        at->x = keeperX;
    }
    // While the play is paused the keeper gets this zero flag in place of keeperRedraw. A redraw
    // requested before or during the pause therefore stays pending until the play goes on.
    uint8_t noRedraw = 0;
    const bool holdRedraw = phase == kPhasePlay && paused != 0;
    keeper.Draw(holdRedraw ? noRedraw : keeperRedraw, GetKeeperAnimation(), queue, tileSlots.TileIndex(kSlotKeeper),
                0, list);

    for (int i = 0; i < kStallCount; ++i) {
        // The position follows the animal even while no reaction shows, so a new one appears at
        // the right height at once.
        if (SpritePlacement* at = reactions[i].GetPlacement()) {
            at->y = static_cast<int16_t>(stallY[i] - 24);
        }
        if (reaction[i] != kNoReaction) {
            reactions[i].Draw(reactionRedraw[i], GetReactionAnimation(i), queue, tileSlots.TileIndex(kSlotReactions),
                              static_cast<uint32_t>(4 * i), list);
        }
    }
    for (int i = 0; i < kStallCount; ++i) {
        if (SpritePlacement* at = animals[i].GetPlacement()) {
            at->y = stallY[i];
        }
        // An animal that has left keeps its stallY but is not drawn. Its shadow further down has
        // no such test and follows stallY in every state.
        if (stallState[i] != kGone && stallState[i] != kCalledBack) {
            animals[i].Draw(animalRedraw[i], GetAnimalAnimation(i), queue, tileSlots.TileIndex(kSlotAnimals),
                            static_cast<uint32_t>(4 * i), list);
        }
    }
    if (SpritePlacement* at = keeperShadow.GetPlacement()) {
        at->x = keeperX;
    }
    keeperShadow.AppendCells(list);
    for (int i = 0; i < kStallCount; ++i) {
        if (SpritePlacement* at = stallShadows[i].GetPlacement()) {
            at->y = stallY[i];
        }
        // Borrows the keeper shadow's cells and draws them at the stall's own placement, so
        // keeperShadow must have been built with its frame looked up.
        stallShadows[i].AppendCellsOf(keeperShadow, list);
    }
    for (int i = 0; i < kStallCount; ++i) {
        if (need[i] != kNeedsRecall) {
            // Set every frame: the balloon restarts and shows its first frame.
            uint8_t restart = 1;
            needBalloons[i].Draw(restart, GetNeedBalloonAnimation(i), queue, tileSlots.TileIndex(kSlotNeedBalloons),
                                 static_cast<uint32_t>(4 * i), list);
        }
    }
    if (verdictShown != 0) {
        verdict.AppendCells(list);
    }
}
