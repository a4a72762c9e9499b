// The field's clock window: season, day, weekday, time and weather glyph sprites.
#include "rules/runtime/watchwindow.h"

#include <cstring>
#include <initializer_list>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"

namespace FARMMAIN::MAP {

namespace {

// Shows the clock as one sprite entry per visible part, backed by tile and palette copies. The
// setters change only memory held here and raise a flag; `Draw` turns raised flags into copy tasks
// on the caller's list, so several setters between two draws cost one copy per strip. The two
// strips are copied from their own `tiles` buffers, the icons and palettes straight from the
// sprite files. `WatchWindow` owns one set of sprites and draws it only while the window is open.
constexpr uint32_t kIconBytes = 128; // 2 x 2 tiles
constexpr uint32_t kPaletteBytes = 32;
constexpr uint32_t kFixedIconAnimation = 5;
constexpr int32_t kSpriteYOffset = 4;

// The frame on the first step of an animation; none when it has no steps.
ObjClasses::FrameRef FirstFrame(const AOBCONV::cObjFile& file, uint32_t animation)
{
    const ObjClasses::AnimationRef a = file.GetAnimation(animation);
    if (a.steps == nullptr || a.stepCount == 0) {
        return {};
    }
    // A step starts with its 16-bit frame number, so the first two bytes of the steps name the
    // frame.
    return file.GetFrame(ReadObjU16(a.steps));
}

// The first bytes of a frame's data, or null when it holds fewer.
const uint8_t* Leading(const uint8_t* data, uint32_t size, uint32_t bytes)
{
    // The copies have a fixed length, so a shorter frame must not pass as a source: the copy would
    // read beyond its data.
    return data != nullptr && size >= bytes ? data : nullptr;
}

// The task belongs to its owner and goes into the list by address. Callers test `IsLinked` first,
// because refilling a waiting task would redirect the copy it already stands for.
void Queue(DmaCopyTask& copy, cTaskList& tasks, const uint8_t* source, uint32_t destination, uint32_t bytes)
{
    copy.sourceData = source;
    copy.destination = destination;
    copy.count = static_cast<int32_t>(bytes);
    tasks.Add(&copy);
}

uint32_t TileAddress(const TileSlotHandle& slot)
{
    // The pool index counts 32-byte tiles: index 10 lies 320 bytes above the base.
    return kHandheldSpriteTileBase + static_cast<uint32_t>(slot.pool->GetIndex(slot)) * WatchWindow::kTileBytes;
}

uint32_t PaletteAddress(const PaletteSlotHandle& slot)
{
    return kHandheldSpritePaletteBase + static_cast<uint32_t>(slot.pool->GetIndex(slot)) * kPaletteBytes;
}

} // namespace

// Edits the strip's buffer without raising `changed`; the setters raise it themselves after their
// last tile.
void WatchWindow::TileGroup::SetGlyph(uint32_t index, int32_t glyph)
{
    if (index >= kGroupTiles) {
        return;
    }
    uint8_t* tile = tiles + index * kTileBytes;
    const HandheldAssetBlock block = GetHandheldAsset(kAssetClockGlyphs);
    const uint8_t* source = nullptr;
    // The range is tested before the cast, since -1 as an unsigned value would become a huge
    // offset.
    if (glyph >= 0 && glyph < kGlyphCount) {
        source = HandheldAssetBytes(block, static_cast<uint32_t>(glyph) * kTileBytes, kTileBytes);
    }
    if (source != nullptr) {
        std::memcpy(tile, source, kTileBytes);
    } else {
        // A blank must overwrite the tile, or the previous glyph would stay visible, such as the 1
        // of day 19 on day 1.
        std::memset(tile, 0, kTileBytes);
    }
    glyphs[index] = glyph >= 0 && glyph < kGlyphCount ? static_cast<int16_t>(glyph) : int16_t{kGlyphBlank};
}

WatchWindow::ClockSprites::ClockSprites()
    : m_palettePool(PaletteSlotPool::AddRef()), m_tilePool(TileSlotPool::AddRef())
{
    const HandheldAssetBlock clock = GetHandheldAsset(kAssetClockSprites);
    const HandheldAssetBlock indicators = GetHandheldAsset(kAssetClockIndicators);
    clockFile = AOBCONV::cObjFile(clock.data, clock.size);
    indicatorFile = AOBCONV::cObjFile(indicators.data, indicators.size);
    palette = m_palettePool->Alloc();
    groupA.slot = m_tilePool->Alloc(3);
    groupB.slot = m_tilePool->Alloc(3);
    weather.slot = m_tilePool->Alloc(2);
    indicator.palette = m_palettePool->Alloc();
    indicator.slot = m_tilePool->Alloc(2);
    fixedIcon.slot = m_tilePool->Alloc(2);

    // Tiles that no setter below writes, filled once here. `changed` starts at 1, so the first
    // `Draw` with a task list copies them.
    groupA.SetGlyph(5, kGlyphMarkC);
    groupB.SetGlyph(0, kGlyphSunday);
    groupB.SetGlyph(1, kGlyphMarkA);
    groupB.SetGlyph(3, kGlyphMarkB);
    groupB.SetGlyph(7, kGlyphBlank);
}

WatchWindow::ClockSprites::~ClockSprites()
{
    // Each handle points to its pool, so the handles are cleared before the pool references are
    // dropped.
    ClearTileSlotHandle(fixedIcon.slot);
    ClearTileSlotHandle(indicator.slot);
    ClearPaletteSlotHandle(indicator.palette);
    ClearTileSlotHandle(weather.slot);
    ClearTileSlotHandle(groupB.slot);
    ClearTileSlotHandle(groupA.slot);
    ClearPaletteSlotHandle(palette);
    TileSlotPool::Release(m_tilePool);
    PaletteSlotPool::Release(m_palettePool);
}

void WatchWindow::ClockSprites::SetSeason(int32_t season)
{
    // Each season takes two glyphs: season 2 gives 11 + 4 = 15, so tiles 15 and 16. Values outside
    // 1 to 3 show season 0.
    int32_t first = kGlyphSeason0;
    if (season >= 1 && season <= 3) {
        first = kGlyphSeason0 + 2 * season;
    }
    groupA.SetGlyph(0, first);
    groupA.SetGlyph(1, first + 1);
    groupA.changed = 1;
}

void WatchWindow::ClockSprites::SetDay(int32_t day, int32_t weekday)
{
    const int32_t tens = day / 10;
    // -1 blanks a leading zero: day 7 shows a blank and 7, day 24 shows 2 and 4.
    groupA.SetDigit(2, tens == 0 ? -1 : tens);
    groupA.SetDigit(3, day % 10);
    // The weekday counts from 0 for Sunday to 6 for Saturday; 7 would already reach glyph 28, the
    // morning mark.
    groupB.SetGlyph(2, kGlyphSunday + weekday);
    groupA.changed = 1;
    groupB.changed = 1;
}

void WatchWindow::ClockSprites::SetHour(int32_t hour)
{
    groupA.SetGlyph(4, hour < 12 ? kGlyphMorning : kGlyphAfternoon);
    // Midnight and noon both become 0, told apart only by the morning or afternoon glyph; 23
    // becomes 11.
    const int32_t h12 = hour > 11 ? hour - 12 : hour;
    const int32_t tens = h12 / 10;
    groupA.SetDigit(6, tens == 0 ? -1 : tens);
    groupA.SetDigit(7, h12 % 10);
    groupA.changed = 1;
}

void WatchWindow::ClockSprites::SetMinute(int32_t minute)
{
    // Unlike the hour, the minutes keep their leading zero: 5 shows as 0 and 5.
    groupB.SetDigit(5, minute / 10);
    groupB.SetDigit(6, minute % 10);
    groupB.changed = 1;
}

void WatchWindow::ClockSprites::SetSeparator(uint32_t flag)
{
    // Only the low byte counts, so 0x100 shows a blank.
    groupB.SetGlyph(4, (flag & 0xFF) != 0 ? kGlyphSeparator : kGlyphBlank);
    groupB.changed = 1;
}

void WatchWindow::ClockSprites::SetDateTime(int32_t season, int32_t day, int32_t weekday, int32_t hour,
                                            int32_t minute, uint32_t flag)
{
    SetSeason(season);
    SetDay(day, weekday);
    SetHour(hour);
    // Rounds down to tens, 47 to 40; `SetMinute` called directly shows the exact minute.
    SetMinute(minute / 10 * 10);
    SetSeparator(flag);
}

void WatchWindow::ClockSprites::SetWeather(int32_t kind)
{
    // An unchanged kind costs no copy. Kinds 0 to 4 serve directly as animation numbers in the
    // clock file, where 5 is the fixed icon.
    if (kind >= 0 && kind <= 4 && kind != weather.kind) {
        weather.kind = static_cast<uint8_t>(kind);
        weather.changed = 1;
    }
}

void WatchWindow::ClockSprites::ShowIndicator(uint16_t kind)
{
    if (indicator.shown != 0 && indicator.kind == kind) {
        return;
    }
    indicator.shown = 1;
    indicator.kind = kind;
    indicator.changed = 1;
}

void WatchWindow::ClockSprites::HideIndicator()
{
    if (indicator.shown != 0) {
        indicator.shown = 0;
        // `Draw` skips a hidden indicator, so this flag waits until it is shown again and its
        // tiles and palette are then queued anew.
        indicator.changed = 1;
    }
}

void WatchWindow::ClockSprites::Draw(int32_t /*x*/, int32_t y, SpriteList& sprites, cTaskList* tasks)
{
    if (palette.slot == nullptr) {
        return;
    }
    // Without a task list nothing is queued and every change stays pending.
    const bool queuing = tasks != nullptr;
    const int32_t spriteY = y + kSpriteYOffset;
    // The flag falls only once the copy is queued; while the task is still linked, the request
    // waits for a later call. The strips, weather and fixed icon follow the same rule.
    if (queuing && palettePending != 0 && !paletteCopy.IsLinked()) {
        const ObjClasses::FrameRef frame = clockFile.GetFrame(0);
        Queue(paletteCopy, *tasks, Leading(frame.palettes, frame.paletteBytes, kPaletteBytes), PaletteAddress(palette),
              kPaletteBytes);
        palettePending = 0;
    }
    for (TileGroup* group : {&groupA, &groupB}) {
        if (group->slot.slot == nullptr) {
            continue;
        }
        if (queuing && group->changed != 0 && !group->copy.IsLinked()) {
            // The task reads `tiles` when it runs, not when it is queued, so the group must
            // outlive the queued copy.
            Queue(group->copy, *tasks, group->tiles, TileAddress(group->slot), sizeof(group->tiles));
            group->changed = 0;
        }
        // Entries are appended on every call, whether or not anything changed or a task list was
        // given.
        AppendSpriteEntry(sprites, spriteY);
    }
    if (weather.slot.slot != nullptr) {
        if (queuing && weather.changed != 0 && !weather.copy.IsLinked()) {
            const ObjClasses::FrameRef frame = FirstFrame(clockFile, weather.kind);
            Queue(weather.copy, *tasks, Leading(frame.tiles, frame.tileBytes, kIconBytes), TileAddress(weather.slot),
                  kIconBytes);
            weather.changed = 0;
        }
        AppendSpriteEntry(sprites, spriteY);
    }
    // The indicator has a palette of its own, so it needs both slots before it can appear.
    if (indicator.slot.slot != nullptr && indicator.palette.slot != nullptr && indicator.shown != 0) {
        if (queuing && indicator.changed != 0) {
            const ObjClasses::FrameRef frame = FirstFrame(indicatorFile, indicator.kind);
            if (!indicator.tileCopy.IsLinked()) {
                Queue(indicator.tileCopy, *tasks, Leading(frame.tiles, frame.tileBytes, kIconBytes),
                      TileAddress(indicator.slot), kIconBytes);
            }
            if (!indicator.paletteCopy.IsLinked()) {
                Queue(indicator.paletteCopy, *tasks, Leading(frame.palettes, frame.paletteBytes, kPaletteBytes),
                      PaletteAddress(indicator.palette), kPaletteBytes);
            }
            indicator.changed = 0;
        }
        AppendSpriteEntry(sprites, spriteY);
    }
    if (fixedIcon.slot.slot != nullptr) {
        if (queuing && fixedIcon.pending != 0 && !fixedIcon.copy.IsLinked()) {
            const ObjClasses::FrameRef frame = FirstFrame(clockFile, kFixedIconAnimation);
            Queue(fixedIcon.copy, *tasks, Leading(frame.tiles, frame.tileBytes, kIconBytes),
                  TileAddress(fixedIcon.slot), kIconBytes);
            fixedIcon.pending = 0;
        }
        AppendSpriteEntry(sprites, spriteY);
    }
}

WatchWindow::WatchWindow(int32_t backgroundLayer, int32_t screenBlock, int32_t paletteBank, int32_t mode)
    : CommonWindow(128, 136, 112, 24, backgroundLayer, screenBlock, paletteBank, mode),
      m_clock(std::make_unique<ClockSprites>())
{
}

WatchWindow::~WatchWindow() = default;

int32_t WatchWindow::Update(SpriteList& sprites, RegisterBlock* registers, cTaskList* tasks, cTaskList* vsync)
{
    // The base class steps first, so the state tested here is this frame's, not the last one's.
    const int32_t state = CommonWindow::Update(registers, tasks, vsync);
    if (state == kOpen) {
        Draw(GetX(), GetY(), sprites, tasks);
    }
    return state;
}

} // namespace FARMMAIN::MAP
