#pragma once

#include <cstdint>
#include <memory>

#include "rules/runtime/commonwindow.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/windowframe.h"

namespace FARMMAIN::MAP {

// The field's clock window: season, day, weekday, time and weather, drawn
// as sprites from the clock glyph tiles.
class WatchWindow : public CommonWindow {
public:
    // Glyphs of the clock glyph tiles.
    enum Glyph : int16_t {
        kGlyphBlank = -1,
        kGlyphSeparator = 10,
        kGlyphSeason0 = 11, // two tiles per season
        kGlyphMarkA = 19,
        kGlyphMarkB = 20,
        kGlyphSunday = 21, // to 27, Saturday
        kGlyphMorning = 28,
        kGlyphMarkC = 29,
        kGlyphAfternoon = 30,
        kGlyphCount = 31,
    };
    static constexpr uint32_t kGroupTiles = 8;
    static constexpr uint32_t kTileBytes = 32;

    // Eight tiles shown side by side (one 64 x 8 strip).
    struct TileGroup {
        uint8_t tiles[kGroupTiles * kTileBytes] = {};
        int16_t glyphs[kGroupTiles] = {kGlyphBlank, kGlyphBlank, kGlyphBlank, kGlyphBlank,
                                       kGlyphBlank, kGlyphBlank, kGlyphBlank, kGlyphBlank};
        TileSlotHandle slot;
        uint8_t changed = 1;
        DmaCopyTask copy;

        // Copies the glyph's tiles into tile `index`; a glyph outside the
        // table, or past the end of the glyph data, is blank.
        void SetGlyph(uint32_t index, int32_t glyph);
        void SetDigit(uint32_t index, int32_t digit) { SetGlyph(index, digit >= 0 && digit <= 9 ? digit : -1); }
    };

    // The clock's sprites; the world map draws one on its own.
    class ClockSprites {
    public:
        AOBCONV::cObjFile clockFile;
        AOBCONV::cObjFile indicatorFile;
        PaletteSlotHandle palette;
        DmaCopyTask paletteCopy;
        uint8_t palettePending = 1;
        TileGroup groupA; // season, day, morning or afternoon, hour
        TileGroup groupB; // weekday, separator, minutes
        struct {
            uint8_t kind = 0;
            TileSlotHandle slot;
            DmaCopyTask copy;
            uint8_t changed = 1;
        } weather;
        struct {
            uint8_t shown = 0;
            uint16_t kind = 0;
            uint8_t changed = 1;
            PaletteSlotHandle palette;
            TileSlotHandle slot;
            DmaCopyTask tileCopy;
            DmaCopyTask paletteCopy;
        } indicator;
        struct {
            TileSlotHandle slot;
            DmaCopyTask copy;
            uint8_t pending = 1;
        } fixedIcon;

        ClockSprites();
        ~ClockSprites();
        ClockSprites(const ClockSprites&) = delete;
        ClockSprites& operator=(const ClockSprites&) = delete;

        void SetSeason(int32_t season);
        void SetDay(int32_t day, int32_t weekday);
        void SetHour(int32_t hour);
        void SetMinute(int32_t minute);
        void SetSeparator(uint32_t flag);
        // The date from its parts; the day is 1-based, the minutes show in
        // tens.
        void SetDateTime(int32_t season, int32_t day, int32_t weekday, int32_t hour, int32_t minute, uint32_t flag);
        void SetWeather(int32_t kind);
        void ShowIndicator(uint16_t kind);
        void HideIndicator();
        // Queues what changed and appends the sprites; nothing without a
        // palette slot. The list keeps no x.
        void Draw(int32_t x, int32_t y, SpriteList& sprites, cTaskList* tasks);

    private:
        PaletteSlotPool* m_palettePool;
        TileSlotPool* m_tilePool;
    };

    WatchWindow(int32_t backgroundLayer, int32_t screenBlock, int32_t paletteBank, int32_t mode);
    ~WatchWindow() override;

    // One frame: draws the clock while open. Returns the state.
    virtual int32_t Update(SpriteList& sprites, RegisterBlock* registers, cTaskList* tasks, cTaskList* vsync);

    // `day` as shown, from 1.
    void SetDateTime(int32_t season, int32_t day, int32_t weekday, int32_t hour, int32_t minute, uint32_t separator)
    {
        m_clock->SetDateTime(season, day, weekday, hour, minute, separator);
    }
    void SetSeason(int32_t season) { m_clock->SetSeason(season); }
    void SetDay(int32_t day, int32_t weekday) { m_clock->SetDay(day, weekday); }
    void SetHour(int32_t hour) { m_clock->SetHour(hour); }
    void SetMinute(int32_t minute) { m_clock->SetMinute(minute); }
    void SetSeparator(uint32_t flag) { m_clock->SetSeparator(flag); }
    void SetWeather(int32_t kind) { m_clock->SetWeather(kind); }
    void ShowIndicator(uint16_t kind) { m_clock->ShowIndicator(kind); }
    void HideIndicator() { m_clock->HideIndicator(); }
    void Draw(int32_t x, int32_t y, SpriteList& sprites, cTaskList* tasks) { m_clock->Draw(x, y, sprites, tasks); }

    const ClockSprites& GetClock() const { return *m_clock; }

private:
    std::unique_ptr<ClockSprites> m_clock;
};

} // namespace FARMMAIN::MAP
