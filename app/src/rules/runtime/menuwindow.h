#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rules/runtime/commonwindow.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/keyrecord.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/windowframe.h"

namespace FARMMAIN::MAP {

// The rule layer's field menu: a strip of seven icons with a cursor and the
// chosen entry's caption along the bottom of the screen.
class MenuWindow : public CommonWindow {
public:
    static constexpr uint8_t kChoiceCount = 7;
    static constexpr uint32_t kCaptionColumns = 12;
    static constexpr uint32_t kCaptionRows = 2;
    static constexpr uint32_t kCaptionPieces = 3; // 4 x 2 tiles each

    // The cursor and each icon: a sprite animated from the menu sprite file.
    struct SpriteObject {
        TileSlotHandle tiles;
        DmaCopyTask copy;
        SpriteAnim animation;
    };

    struct SpriteRecord {
        AOBCONV::cObjFile file;
        PaletteSlotHandle palette;
        DmaCopyTask paletteCopy;
        SpriteObject cursor;
        SpriteObject icons[kChoiceCount];
        uint8_t captionPage[kCaptionColumns * kCaptionRows * 32] = {};
        TileSlotHandle captionTiles[kCaptionPieces];
        DmaCopyTask captionCopies[2 * kCaptionPieces];

        SpriteRecord();
        ~SpriteRecord();
        SpriteRecord(const SpriteRecord&) = delete;
        SpriteRecord& operator=(const SpriteRecord&) = delete;

    private:
        PaletteSlotPool* m_palettePool;
        TileSlotPool* m_tilePool;
    };

    MenuWindow(int32_t backgroundLayer, int32_t screenBlock, int32_t paletteBank, int32_t mode, uint8_t choice);
    ~MenuWindow() override;

    void Open() override;
    void OpenNow() override;

    // One frame; keys and sprites only while open. Returns the state.
    int32_t Update(const KeyRecord& keys, SpriteList& sprites, RegisterBlock* registers, cTaskList* tasks,
                   cTaskList* vsync, SoundPlayerHandle player);
    int32_t Update(const KeyRecord& keys, SpriteList& sprites, RegisterBlock* registers, cTaskList* tasks,
                   cTaskList* vsync);

    uint8_t GetChoice() const { return m_choice; }
    void DisableInput() { m_input = 0; }

    uint8_t GetBlinkCounter() const { return m_blink; }
    bool IsInputEnabled() const { return m_input != 0; }
    bool IsRefreshPending() const { return m_refresh != 0; }
    const SpriteRecord& GetSprites() const { return *m_sprites; }

    // The caption of a choice as a Shift-JIS byte text; empty outside 0..6.
    static const std::string& GetCaption(uint32_t choice);

private:
    void DrawCaption(SpriteList& sprites, cTaskList* tasks, bool redraw);

    std::unique_ptr<SpriteRecord> m_sprites;
    uint8_t m_choice;
    uint8_t m_refresh = 0;
    uint8_t m_blink = 1;
    uint8_t m_input = 1;
};

} // namespace FARMMAIN::MAP
