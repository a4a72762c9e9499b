#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/messagedriver.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/slotpool.h"
#include "rules/scenes/minigame/keibagamebody.h"
#include "rules/scenes/minigame/keibamedal.h"
#include "rules/scenes/minigame/minigamecommon.h"

// The body of the medal exchange. Its members are public for the scene's own
// parts and for tests.
struct KeibaMedal::Implement : GeneralEnvironment {
    using GlyphEntry = KeibaGame::Implement::GlyphEntry;
    using MessageStep = KeibaGame::Implement::MessageStep;

    enum TileSlot : int { kTileArrows, kTileCursor, kTileGlyphs, kTileCount };
    enum Palette : int { kPaletteGlyphs, kPaletteArrows, kPaletteCursor, kPaletteCount };

    static constexpr int16_t kRowCount = 10;
    static constexpr int16_t kVisibleRows = 8;
    static constexpr uint16_t kRowHeight = 16;
    static constexpr uint16_t kScrollStep = 4;
    static constexpr uint16_t kMaxScroll = 32;
    static constexpr int32_t kMaxMedals = 99999;
    static constexpr std::size_t kGlyphCapacity = 48;
    static constexpr std::size_t kMapBytes = 2048;
    static constexpr uint32_t kFace = 117;
    static constexpr int16_t kPhaseEnd = 12;

    // Code 255: the name of `prize`.
    class Replacer_t : public MessageDriver::Replacer {
    public:
        ReplaceResult Replace(int32_t code) override;

        int32_t prize = 0;
    };

    explicit Implement(FARMMAIN::FarmMainData& farm);
    ~Implement() override;

    std::unique_ptr<SceneGenerator> Main();
    void RunPhase();
    void Input();
    // False, and nothing changed, when the prize has no place: the hands
    // hold something and the rucksack has no room (prize 1 goes only into
    // the hands).
    bool Grant(int32_t prize);
    bool Done() const { return done; }

    void UpdateMessage();
    void PrintPhase();
    void ChoosePhase(int32_t choice);

    // The screen.
    void SetUpScreen();
    void WritePrizeNames();
    void BuildGlyphs();
    void AddGlyph(int32_t x, int32_t y, int32_t glyph, int32_t palette);
    void AddNumber(int32_t x, int32_t y, int32_t palette, int32_t value, int32_t digits, int32_t sign);
    void Draw();

    void BeginTurn();
    void PlaySound(int id);
    static std::string MessageBytes(uint32_t id);
    // The price of what row `row` offers.
    int32_t PriceOfRow(int32_t row) const;

    FARMMAIN::FarmMainData& farm;
    MessageWindow window;
    SoundPlayerHandle windowSound = nullptr;
    SoundPlayerHandle songSound = nullptr;
    SoundPlayerHandle effectSound = nullptr;
    std::unique_ptr<AOBCONV::cObjFile> arrowFile;
    std::unique_ptr<AOBCONV::cObjFile> cursorFile;
    Minigame::SceneFade fade;
    Minigame::SpriteSlot upArrow;
    Minigame::SpriteSlot downArrow;
    Minigame::SpriteSlot cursorSprite;
    Minigame::SceneTileSlots<kTileCount> tileSlots;
    std::array<OwnedPaletteSlot, kPaletteCount> palettes;

    uint16_t listScroll = 0;
    std::array<GlyphEntry, kGlyphCapacity> glyphs{};
    int16_t glyphCount = 0;
    alignas(4) std::array<uint8_t, kMapBytes> tileMap{};
    int32_t medals = 0;
    int16_t cursor = 0;
    int16_t top = 0;
    int16_t chosen = 0;
    int16_t phase = 0;
    int16_t messageStep = KeibaGame::Implement::kStepFinished;
    int16_t answer = 0;
    std::array<uint8_t, kRowCount> rowPrize{};
    Replacer_t replacer;
    bool done = false;
    // The text the window printed last, kept while it shows.
    std::string printedText;
};
