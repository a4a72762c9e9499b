/*
 * Holds what the ranking board keeps between frames: text ids, glyph tile numbers, two arrow
 * sprites and a 32 by 32 map in memory. The state starts at fading in with the board unscrolled,
 * and digits go into the map as cells two columns wide and two rows high. The sprite file, slots
 * and fade are members, so they end with the body.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/slotpool.h"
#include "rules/scenes/minigame/frisbeeboard.h"
#include "rules/scenes/minigame/minigamecommon.h"

// The board's body; public for its own parts and for tests.
struct FrisbeeBoard::Implement : GeneralEnvironment {
    enum State : int32_t { kFadingIn = 0, kBrowsing = 1, kLeaving = 2, kFadingOut = 3 };

    static constexpr uint32_t kSpriteEntry = 50;
    static constexpr int16_t kMaxScroll = 32;
    // Divides kMaxScroll evenly, 32 / 4 = 8 steps, so stepping from 0 can land exactly on the
    // limit.
    static constexpr int16_t kScrollStep = 4;
    static constexpr uint32_t kRivalNameBase = 31000086;
    static constexpr uint32_t kHeading = 31000117;
    static constexpr int kNamedRivals = 30;
    static constexpr int16_t kShownMaxScore = 999;
    static constexpr uint16_t kEmptyEntry = 0x03FF;
    static constexpr uint16_t kGlyphFirstTile = 192;
    static constexpr uint16_t kPalette = 2;
    static constexpr int kGlyphSeparator = 10;
    static constexpr int kGlyphScoreSign = 11;
    static constexpr int kGlyphRankSign = 12;
    static constexpr int kGlyphCount = 13;

    explicit Implement(FARMMAIN::FarmMainData* farm);
    ~Implement() override;

    void RunBoard();
    void BuildBoard();
    void DrawArrows();
    // Glyph g as a two-column cell at column x of map rows y and y + 1.
    void PutDigit(int g, int x, int y);

    FARMMAIN::FarmMainData* farm = nullptr;
    SoundPlayerHandle sound = nullptr;
    // Declared before the arrows, so it is destroyed after them.
    std::unique_ptr<AOBCONV::cObjFile> spriteFile;
    Minigame::SpriteSlot upArrow;
    Minigame::SpriteSlot downArrow;
    OwnedTileSlot tileSlot;
    OwnedPaletteSlot paletteSlot;
    Minigame::SceneFade fade;
    std::array<uint16_t, 32 * 32> map{};
    int16_t boardScroll = 0;
    int32_t boardState = kFadingIn;
};
