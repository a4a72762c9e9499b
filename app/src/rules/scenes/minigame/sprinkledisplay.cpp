// The watering minigame's screen: background, tile slots, sprites and the sign.
#include <cstring>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/tiletext.h"
#include "rules/scenes/minigame/sprinklebody.h"
#include "sys/string/numbertext.h"

// Everything the watering scene draws.

namespace {

using Minigame::SpritePlacement;

// Eight tiles, or 32 by 16 pixels: room for two full-width characters side by side. WriteResultRow
// relies on the eight when it spaces its rows.
constexpr TilePage kSprinklePage{4, 2};
constexpr uint32_t kSprinkleMapLow = 0xF000;
constexpr uint32_t kSprinkleMapHigh = 0xF800;
constexpr uint32_t kSprinkleMapBytes = 2048;
// The high byte of each control word selects the map in steps of 2048 bytes: 0x1E * 2048 = 0xF000
// and 0x1F * 2048 = 0xF800. Change these together with the two map addresses above.
constexpr uint16_t kSprinkleLayer1Control = 0x1E41;
constexpr uint16_t kSprinkleLayer2Control = 0x1F42;
constexpr uint32_t kSprinklePaletteBytes = 0x200;
constexpr uint32_t kSprinkleSpritePaletteBytes = 32;
constexpr uint32_t kSprinkleDigitBytes = 32;

// Sprite palette banks of 16 colours. Each kind of sprite has its own bank, so loading or changing
// one leaves the others' colours as they are.
enum SprinklePalette : uint8_t {
    kSprinkleTextPalette = 2,
    kSprinkleSignPalette = 3,
    kSprinkleEffectPalette = 4,
    kSprinkleBonusPalette = 5,
    kSprinkleMarkPalette = 6,
    kSprinkleTimerFramePalette = 7,
    kSprinkleMissPalette = 8,
    kSprinkleBannerPalette = 9,
    kSprinkleShadowPalette = 10,
    kSprinkleSharedTextPalette = 11,
    kSprinkleDwarfPalette = 12,
};

void SprinkleAppendEntry(SpriteList& list, const SpriteEntry& entry)
{
    // When the list is full the entry is dropped, so the sprites appended last are the first to go
    // missing.
    if (list.nextSprite < SpriteList::kEntryCount) {
        list.entries[list.nextSprite++] = entry;
    }
}

// firstTile keeps its default here; the code that binds the sprite fills it in from the tile slot.
SpritePlacement SprinkleAt(int x, int y, uint8_t palette)
{
    SpritePlacement p;
    p.x = static_cast<int16_t>(x);
    p.y = static_cast<int16_t>(y);
    p.palette = palette;
    p.option1 = 1;
    p.option2 = 1;
    return p;
}

void SprinkleMove(Minigame::SpriteSlot& sprite, int x, int y)
{
    // Changes the position only, so palette and first tile survive. A sprite that has no placement
    // yet is left alone.
    if (SpritePlacement* at = sprite.GetPlacement()) {
        at->x = static_cast<int16_t>(x);
        at->y = static_cast<int16_t>(y);
    }
}

// Appends a sprite's kept frame at another placement.
void SprinkleAppendAt(const Minigame::SpriteSlot& sprite, const SpritePlacement& at, SpriteList& list)
{
    // Takes x and y alone from the placement and does not step the animation, which lets one
    // cursor be drawn over many plots in the same frame.
    SpriteList::Placement where;
    where.x = at.x;
    where.y = at.y;
    SpriteList::AddCells(list, sprite.GetFrame().cells, sprite.GetFrame().cellCount, where);
}

} // namespace

void Sprinkle::Implement::SetUpBackground()
{
    // Blanks one 32-byte tile, number 0x7FE0 / 32 = 1023. The two map fills below write 0xFFFF,
    // whose low ten bits are also 1023, so every map cell starts out pointing at this empty tile.
    DmaFill(0, kHandheldVideoBase + 0x7FE0, 32);
    DmaFill(0xFFFF, kHandheldVideoBase + kSprinkleMapLow, kSprinkleMapBytes);
    DmaFill(0xFFFF, kHandheldVideoBase + kSprinkleMapHigh, kSprinkleMapBytes);
    HandheldNullProc(HandheldResourceTable(kLayer2MapEntry).data, nullptr);
    HandheldNullProc(HandheldResourceTable(kLayer1MapEntry).data, nullptr);
    HandheldNullProc(HandheldResourceTable(kBackgroundTilesEntry).data, nullptr);
    // From colour 16, as far as the background palette goes.
    Minigame::CopyResource(kBackgroundPaletteEntry, kHandheldPaletteBase + 16 * 2, kSprinklePaletteBytes - 16 * 2);
    RegisterBlock& r = GetIoRegisters();
    // The window's layer stays off until RunExplanation switches to kDisplayWithWindow.
    r.Set16(kRegDisplayControl, kDisplayWithoutWindow);
    // The layer control registers lie two bytes apart, so + 2 is layer 1 and + 4 is layer 2.
    r.Set16(kRegBg0Control + 2, kSprinkleLayer1Control);
    r.Set16(kRegBg0Control + 4, kSprinkleLayer2Control);
}

void Sprinkle::Implement::AllocateTileSlots()
{
    static constexpr std::array<TileSlot, kSlotCount> kOrder = {
        kSlotSeconds,    kSlotSign,  kSlotEffect, kSlotBonus,  kSlotMark,          kSlotTimerFrame,
        kSlotMiss,       kSlotDwarf, kSlotShadow, kSlotBanner, kSlotResultNumbers, kSlotResultEffect};
    // The size class is looked up by slot, not by position in kOrder, which differs from the enum:
    // the banner comes after the dwarf and its shadow. A new slot needs an entry in both arrays,
    // since TileIndex is asked for slots by their enum value.
    for (TileSlot slot : kOrder) {
        tileSlots.Allocate(static_cast<std::size_t>(slot), kSlotSizeClasses[static_cast<std::size_t>(slot)]);
    }
}

// Binds a sprite to its file, animation and tile slot. The same tile index goes into the placement
// and into the frame copy; if the two differed, the sprite would show another slot's tiles.
void Sprinkle::Implement::BuildSprite(Minigame::SpriteSlot& sprite, File file, uint32_t animation,
                                      const SpritePlacement& at, bool transfer, TileSlot tileSlot)
{
    sprite.Init(files[static_cast<std::size_t>(file)].get(), 0, kRunning);
    sprite.SetAnimation(animation);
    SpritePlacement placement = at;
    placement.firstTile = static_cast<uint16_t>(tileSlots.TileIndex(tileSlot));
    sprite.Place(placement);
    if (transfer) {
        // The frame must be looked up before its copies can be queued. Sprites that are later
        // drawn with AppendCells alone go on showing this kept frame.
        sprite.LookUpFrame();
        sprite.QueueFrameCopies(GetTransferQueue(), tileSlots.TileIndex(tileSlot), 0);
    }
}

// There is one sign sprite and one tile slot for it, so building a sign replaces the one before.
void Sprinkle::Implement::BuildSign(File file)
{
    BuildSprite(signSlot, file, 0, SprinkleAt(64, 64, kSprinkleSignPalette), true, kSlotSign);
}

Minigame::SpritePlacement Sprinkle::Implement::PlotToScreen(int plot, uint8_t palette)
{
    // Plots are numbered row by row. Plot 13 is column 3, row 2, which gives x = 80 + 48 = 128 and
    // y = 40 + 32 = 72. The dwarf stands on that plot at (136, 81), 8 pixels further right and 9
    // further down.
    return SprinkleAt(80 + kPlotSize * (plot % kColumns), 40 + kPlotSize * (plot / kColumns), palette);
}

void Sprinkle::Implement::SetUpSprites()
{
    // Must come before the text palette is filled, because two of its colours are read back from
    // this bank.
    Minigame::CopyResource(kBackgroundPaletteEntry, Minigame::SpritePaletteAddress(kSprinkleSharedTextPalette),
                         kSprinkleSpritePaletteBytes);
    // Has to precede WriteClock and the sprite building below, which all ask for tile indices.
    AllocateTileSlots();
    static constexpr uint16_t kTextColours[5] = {0x03E0, 0x0303, 0x4F15, 0x7FFF, 0x52F8};
    const uint32_t text = Minigame::SpritePaletteAddress(kSprinkleTextPalette);
    const uint32_t shared = Minigame::SpritePaletteAddress(kSprinkleSharedTextPalette);
    // Colours 0 to 4 are fixed, 5 and 6 come from the shared bank, and 7 and 8 are fixed again.
    // The clock writes with pens 1 and 3, the result rows with 5 and 7.
    for (uint32_t c = 0; c < 5; ++c) {
        HandheldWrite16(text + c * 2, kTextColours[c]);
    }
    HandheldWrite16(text + 5 * 2, HandheldRead16(shared + 1 * 2));
    HandheldWrite16(text + 6 * 2, HandheldRead16(shared + 2 * 2));
    HandheldWrite16(text + 7 * 2, 0x001F);
    HandheldWrite16(text + 8 * 2, 0x675E);

    clockSprite = SpriteEntry{};
    WriteClock();
    SpriteEntry::Init(clockSprite, 200, 8, static_cast<uint16_t>(tileSlots.TileIndex(kSlotSeconds)),
                      kSprinkleTextPalette, 0, 2, 1);

    BuildSign(kSignFile);
    BuildSprite(timerFrameSlot, kTimerFrameFile, 0, SprinkleAt(192, 0, kSprinkleTimerFramePalette), true,
                kSlotTimerFrame);
    BuildSprite(missSlot, kMissFile, kMissAnimation, SprinkleAt(dwarfX - 8, dwarfY - 32, kSprinkleMissPalette), true,
                kSlotMiss);
    // Bound with time: the first miss plays it.
    RestartMissIcon();
    // The dwarf, and the effect further down, are only bound and placed here. UpdateDisplay passes
    // the transfer queue and tile index to Draw for them, as their frames change during play.
    dwarfSlot.Init(files[kDwarfFile].get(), 0, kRunning);
    SpritePlacement dwarfAt = SprinkleAt(dwarfX, dwarfY, kSprinkleDwarfPalette);
    dwarfAt.firstTile = static_cast<uint16_t>(tileSlots.TileIndex(kSlotDwarf));
    dwarfSlot.Place(dwarfAt);
    // The shadow comes from the dwarf's file but uses one animation for all kinds, without the
    // kAnimationsPerKind offset.
    BuildSprite(shadowSlot, kDwarfFile, kShadowAnimation, SprinkleAt(dwarfX, dwarfY, kSprinkleShadowPalette), true,
                kSlotShadow);
    effectSlot.Init(files[kDwarfFile].get(), GetEffectAnimation(), kRunning);
    SpritePlacement effectAt = SprinkleAt(dwarfX, dwarfY, kSprinkleEffectPalette);
    effectAt.firstTile = static_cast<uint16_t>(tileSlots.TileIndex(kSlotEffect));
    effectSlot.Place(effectAt);
    // Plots never move, so their placements are worked out once. The two BuildSprite calls below
    // use plot 0 just to load the frame; UpdateDisplay then draws it at whichever plots are
    // marked.
    for (int p = 0; p < kPlotCount; ++p) {
        bonusPlacements[static_cast<std::size_t>(p)] = PlotToScreen(p, kSprinkleBonusPalette);
        markPlacements[static_cast<std::size_t>(p)] = PlotToScreen(p, kSprinkleMarkPalette);
    }
    BuildSprite(bonusSlot, kBonusFile, 0, bonusPlacements[0], true, kSlotBonus);
    BuildSprite(markSlot, kMarkFile, 0, markPlacements[0], true, kSlotMark);
}

void Sprinkle::Implement::WriteClock()
{
    char digits[kSprinkleDigitBytes] = {};
    // Full-width digits take two bytes each in this text, so 25 becomes four bytes.
    NumberToFullWidthDigits(secondsLeft, digits, sizeof digits, 0);
    std::string line = digits;
    // Below ten, one character is put in front to keep the line two characters wide: at 9 seconds,
    // two bytes of the message and two of the digit. If the message is empty, the single digit
    // stands alone.
    if (secondsLeft < 10) {
        // A text shorter than one character pads with what it has.
        line = MessageBytes(kDigitZeroMessage).substr(0, 2) + line;
    }
    // The last nine seconds and zero are written with a different pen.
    clockPen = secondsLeft < 10 ? 3 : 1;
    clockText = line;
    // The page is cleared first because the new text need not cover all the pixels of the old one.
    TileText::FillColour(kSprinklePage, clockPage.data(), 0);
    TileText::WriteString(kSprinklePage, clockPage.data(), 0, 0, clockText.c_str(), 0, clockPen);
    Minigame::QueueCopy(GetTransferQueue(), Minigame::SpriteTileAddress(tileSlots.TileIndex(kSlotSeconds), 0),
                        MessageWindow::kPageBytes);
}

void Sprinkle::Implement::WriteResultRow(int row, int32_t value)
{
    char digits[kSprinkleDigitBytes] = {};
    NumberToFullWidthDigits(value, digits, sizeof digits, 0);
    const int32_t length = static_cast<int32_t>(std::strlen(digits));
    std::array<uint8_t, MessageWindow::kPageBytes>& page = resultPages[static_cast<std::size_t>(row)];
    TileText::FillColour(kSprinklePage, page.data(), 0);
    // Aligns the number to the right. The length is in bytes, 8 pixels each: "7" has 2 bytes and
    // starts at x = 16, "12" has 4 and starts at 0. Three digits would give a negative x, so the
    // page suits values from 0 to 99. Row 2 has its own pen.
    TileText::WriteString(kSprinklePage, page.data(), (4 - length) * 8, 0, digits, 0, row == 2 ? 7 : 5);
    // Each row owns eight tiles of the slot, so row 3 starts 24 tiles in.
    const uint32_t tile = tileSlots.TileIndex(kSlotResultNumbers) + 8 * static_cast<uint32_t>(row);
    Minigame::QueueCopy(GetTransferQueue(), Minigame::SpriteTileAddress(tile, 0), MessageWindow::kPageBytes);
    // Rows 1 and 2 share their y with the bonus and miss icons of BuildResultIcons; move them
    // together.
    static constexpr int kX[kResultRows] = {120, 120, 120, 200};
    static constexpr int kY[kResultRows] = {109, 125, 141, 141};
    SpriteEntry::Init(resultNumbers[static_cast<std::size_t>(row)], kX[row], kY[row], static_cast<uint16_t>(tile),
                      kSprinkleTextPalette, 0, 2, 1);
    resultShownValues[static_cast<std::size_t>(row)] = value;
}

void Sprinkle::Implement::BuildBanner()
{
    // goalReached has to be settled before the banner is built, as the file is chosen just once,
    // here.
    const File banner = goalReached != 0 ? kClearedBannerFile : kFailedBannerFile;
    BuildSprite(bannerSlot, banner, 0, SprinkleAt(64, 64, kSprinkleBannerPalette), true, kSlotBanner);
}

void Sprinkle::Implement::BuildResultIcons()
{
    // The effect icon has a tile slot of its own, apart from the one the effect animates in during
    // play. The bonus and miss icons reuse the slots of their play sprites.
    BuildSprite(resultEffectSlot, kDwarfFile, GetEffectAnimation(), SprinkleAt(112, 133, kSprinkleEffectPalette), true,
                kSlotResultEffect);
    BuildSprite(resultBonusSlot, kBonusFile, 0, SprinkleAt(104, 125, kSprinkleBonusPalette), true, kSlotBonus);
    BuildSprite(resultMissSlot, kMissFile, kMissAnimation, SprinkleAt(104, 141, kSprinkleMissPalette), true,
                kSlotMiss);
}

uint32_t Sprinkle::Implement::GetDwarfAnimation() const
{
    static constexpr uint32_t kDwarf[kDwarfStateCount] = {1030, 1031, 1029, 1028, 1034,
                                                          1035, 1033, 1032, 1044, 1029};
    // A state outside the table falls back to the kFaceLeft animation. kMiss shares 1029 with
    // kFaceUp. For kind 2 while watering, the result is 1044 + 84 * 2 = 1212.
    const uint32_t base = dwarfState >= 0 && dwarfState < kDwarfStateCount ? kDwarf[dwarfState] : kDwarf[0];
    return static_cast<uint16_t>(base + kAnimationsPerKind * static_cast<uint32_t>(kind));
}

// Expects a fresh sprite list from NextFrame. At equal priority the handheld puts earlier sprites
// in front, so the order of the appends is the stacking order: results, clock and signs over the
// dwarf, plot marks and shadow behind him. It also steps animations, so a second call in one frame
// would speed them up.
void Sprinkle::Implement::UpdateDisplay()
{
    SpriteList& list = GetSpriteList();
    TransferQueue& queue = GetTransferQueue();
    if (resultsShown != 0) {
        resultEffectSlot.AppendCells(list);
        resultBonusSlot.AppendCells(list);
        resultMissSlot.AppendCells(list);
        for (const SpriteEntry& entry : resultNumbers) {
            SprinkleAppendEntry(list, entry);
        }
    }
    SprinkleAppendEntry(list, clockSprite);
    // The sign shows while play is paused and during the ready count, except in its stage 2.
    if ((phase == kPhasePlay && paused == 1) || (phase == kPhaseReadyCount && showStage != 2)) {
        signSlot.AppendCells(list);
    }
    timerFrameSlot.AppendCells(list);
    if (bannerShown != 0) {
        bannerSlot.AppendCells(list);
    }
    if (dwarfState == kMiss) {
        SprinkleMove(missSlot, dwarfX - 8, dwarfY - 32);
        const SpriteAnim::StepReport report = missSlot.Step();
        // Tiles are copied again only when the frame changes; in between, the slot still holds the
        // current picture.
        if (report.frameChanged) {
            // It plays once: stopped where it wraps round.
            if (report.wrapped) {
                missSlot.SetRate(0);
            }
            missSlot.LookUpFrame();
            missSlot.QueueFrameCopies(queue, tileSlots.TileIndex(kSlotMiss), 0);
        }
        missSlot.AppendCells(list);
    }
    uint8_t noRedraw = 0;
    if (effectShown != 0) {
        // In these two phases the effect marks plots away from the dwarf, so it uses its own
        // effectX and effectY. Otherwise it follows the dwarf, 15 pixels below his position.
        if (phase == kPhaseExplanation || phase == kPhaseShowPlots) {
            SprinkleMove(effectSlot, effectX, effectY);
        } else {
            SprinkleMove(effectSlot, dwarfX, dwarfY + 15);
        }
        effectSlot.Draw(noRedraw, 0, queue, tileSlots.TileIndex(kSlotEffect), 0, list);
    }
    SprinkleMove(dwarfSlot, dwarfX, dwarfY);
    dwarfSlot.Draw(animationDirty, GetDwarfAnimation(), queue, tileSlots.TileIndex(kSlotDwarf), 0, list);
    for (int p = 0; p < kPlotCount; ++p) {
        if (plots[static_cast<std::size_t>(p)].bonus != 0) {
            SprinkleAppendAt(bonusSlot, bonusPlacements[static_cast<std::size_t>(p)], list);
        }
    }
    if (shadowShown != 0) {
        SprinkleMove(shadowSlot, dwarfX, dwarfY);
        shadowSlot.AppendCells(list);
    }
    for (int p = 0; p < kPlotCount; ++p) {
        if (plots[static_cast<std::size_t>(p)].marked != 0) {
            SprinkleAppendAt(markSlot, markPlacements[static_cast<std::size_t>(p)], list);
        }
    }
}
