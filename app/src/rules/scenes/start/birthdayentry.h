#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/scene/scene.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/tiletext.h"
#include "rules/state/calendar.h"

using FARMMAIN::SeasonDay;

// Picks a birthday: a season from a row of four, then a day from a grid of
// 30 days in weeks of seven, then a yes-or-no question. Everything runs
// inside Run; GetBirthday gives the result.
class BirthdayEntry : public Scene {
public:
    static constexpr uint32_t kQuestionMessage = 33000085;
    static constexpr uint32_t kFirstAnswerMessage = 31000001;
    static constexpr uint32_t kSecondAnswerMessage = 31000002;
    static constexpr int kMaxGlyphs = 70;
    // Glyph roles: 0 to 9 the digits, 10 to 13 the seasons, 14 to 18 the
    // header's words, then the unchosen-day placeholder and the blank tens.
    static constexpr uint16_t kFirstSeasonGlyph = 10;
    static constexpr uint16_t kUnchosenGlyph = 19;
    static constexpr uint16_t kBlankTensGlyph = 20;
    static constexpr int kGlyphCount = 21;
    // The glyphs' character codes; none are given, so they draw nothing.
    static const std::array<uint16_t, kGlyphCount> kGlyphCodes;

    // One background layer (layer 3, map at 0xE000) with the window frame
    // from tile 0, and the sprites.
    static constexpr uint16_t kDisplayControl = 0x1840;
    static constexpr uint16_t kFrameLayerControl = 0x1C03;
    static constexpr uint32_t kFrameMapBlock = 28;
    static constexpr uint16_t kCursorColour = 0x027F;
    // Colours 0 to 2 of background palette 2 and of the glyphs' palette.
    static constexpr std::array<uint16_t, 3> kGlyphColours{0x03E0, 0x0000, 0x4218};

    struct Glyph {
        uint16_t x = 0;
        uint16_t y = 0;
        uint16_t glyph = 0;
        uint16_t kind = 0;
    };

    struct Implement : GeneralEnvironment {
        explicit Implement(SeasonDay birthday);
        ~Implement() override;
        Implement(const Implement&) = delete;
        Implement& operator=(const Implement&) = delete;

        void Run();
        void SetUpScreen();
        void BuildGlyphList();
        void MoveCursor(const KeySet& keys);
        void StepQuestion();
        void ShowSelection();
        void AppendSprites();
        void Sound(int id) { SoundStartSong(soundPlayer, id); }

        MessageWindow window;
        SoundPlayerHandle windowSound = nullptr;
        SoundPlayerHandle soundPlayer = nullptr;
        HardwareFade::Task fade;
        int8_t column = 0;
        int8_t row = 0;
        int8_t savedColumn = 0;
        bool cursorVisible = false;
        std::array<Glyph, kMaxGlyphs> glyphs{};
        int glyphCount = 0;
        int8_t season = 0;
        int8_t day = 1;
        SeasonDay result;
        int16_t phase = 0;
        int16_t question = 2;
        int16_t answer = 0;
        // Where the header's season and day glyphs sit in the list.
        int headerSeason = 0;
        int headerTens = 0;
        int headerUnits = 0;
        // The 21 glyphs as 16 x 16 characters, four tiles each.
        alignas(4) std::array<uint8_t, kGlyphCount * TileText::kCellBytes> glyphTiles{};
        OwnedTileSlot glyphSlot;
        OwnedTileSlot cursorSlot;
        OwnedPaletteSlot glyphPalette;
        OwnedPaletteSlot cursorPalette;
        SpriteEntry cursorSprite;
    };

    explicit BirthdayEntry(SeasonDay birthday);
    ~BirthdayEntry() override;

    // Returns once a birthday was confirmed; never a generator.
    std::unique_ptr<SceneGenerator> Run() override;
    // The confirmed birthday after Run, the given one before; day 0 to 29.
    SeasonDay GetBirthday() const { return m_body->result; }

    Implement& Body() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
};
