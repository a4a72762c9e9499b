#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/spritelist.h"
#include "rules/scenes/minigame/minigamecommon.h"
#include "rules/scenes/minigame/sprinkle.h"

// The body of the watering scene. Its members are public for the scene's own
// parts and for tests that watch the play.
struct Sprinkle::Implement : GeneralEnvironment {
    enum File : int {
        kSignFile,
        kPauseSignFile,
        kTimerFrameFile,
        kDwarfFile,
        kMarkFile,
        kBonusFile,
        kMissFile,
        kClearedBannerFile,
        kFailedBannerFile,
        kFileCount,
    };
    // Resource entries of the sprite files, by File.
    static constexpr std::array<uint32_t, kFileCount> kFileEntries = {107, 108, 109, 114, 110, 111, 115, 112, 113};
    static constexpr uint32_t kBackgroundTilesEntry = 103;
    static constexpr uint32_t kBackgroundPaletteEntry = 104;
    static constexpr uint32_t kLayer2MapEntry = 105;
    static constexpr uint32_t kLayer1MapEntry = 106;

    enum TileSlot : int {
        kSlotSeconds,
        kSlotSign,
        kSlotEffect,
        kSlotBonus,
        kSlotMark,
        kSlotTimerFrame,
        kSlotMiss,
        kSlotBanner,
        kSlotDwarf,
        kSlotShadow,
        kSlotResultNumbers,
        kSlotResultEffect,
        kSlotCount,
    };
    static constexpr std::array<int, kSlotCount> kSlotSizeClasses = {3, 6, 3, 2, 2, 5, 2, 6, 3, 2, 5, 3};

    enum SprinklePhase : int32_t {
        kPhaseExplanation,
        kPhaseRulesMessage,
        kPhaseShowPlots,
        kPhaseReadyCount,
        kPhasePlay,
        kPhaseRoundEnd,
        kPhaseResults,
        kPhaseDone,
    };
    enum DwarfState : int32_t {
        kFaceLeft,
        kFaceRight,
        kFaceUp,
        kFaceDown,
        kWalkLeft,
        kWalkRight,
        kWalkUp,
        kWalkDown,
        kWater,
        kMiss,
        kDwarfStateCount,
    };
    enum Player : int { kShowPlayer = 2, kPausePlayer = 3, kActPlayer = 4 };

    struct WateringTarget {
        uint8_t end = 0;
        uint8_t watered = 0;
        uint8_t plot = 0;
    };
    struct PlotMarks {
        uint8_t marked = 0;
        uint8_t bonus = 0;
    };
    struct DifficultyRow {
        uint8_t showFrames;
        uint8_t plotsPerRound;
        uint8_t tailFrames;
    };
    static constexpr int kDifficultyCount = 8;
    static constexpr std::array<DifficultyRow, kDifficultyCount> kDifficultyRows = {{
        {60, 3, 120},
        {60, 4, 120},
        {50, 5, 90},
        {50, 6, 90},
        {40, 7, 60},
        {40, 8, 60},
        {30, 9, 30},
        {30, 10, 30},
    }};
    // The first level of difficulties 1 to 7.
    static constexpr std::array<uint8_t, kDifficultyCount - 1> kDifficultyOfLevel = {3, 6, 9, 11, 14, 17, 20};

    static constexpr int kColumns = 5;
    static constexpr int kPlotCount = 25;
    static constexpr int kTargetCount = 15;
    static constexpr int kResultRows = 4;
    // Where the dwarf stands on plot (0, 0), and a plot's size.
    static constexpr uint8_t kFieldLeft = 88;
    static constexpr uint8_t kFieldTop = 49;
    static constexpr uint8_t kFieldRight = 152;
    static constexpr uint8_t kFieldBottom = 113;
    static constexpr uint8_t kPlotSize = 16;
    static constexpr uint8_t kStepPixels = 2;
    static constexpr uint8_t kBelowFieldX = 120;
    static constexpr uint8_t kBelowFieldY = 152;
    static constexpr uint8_t kMiddleY = 81;
    // The dwarf is drawn this much higher while it waters.
    static constexpr uint8_t kWaterLift = 10;
    static constexpr uint8_t kActFrames = 60;
    static constexpr uint8_t kMarkFrame = 20;
    static constexpr uint8_t kBonusFrame = 50;
    static constexpr uint8_t kRoundSeconds = 25;
    static constexpr int16_t kRunning = 256;
    static constexpr uint16_t kFastTempo = 0x180;
    static constexpr uint16_t kNormalTempo = 0x100;
    // Background layers 0 to 2 and sprites; without layer 0, the window's.
    static constexpr uint16_t kDisplayWithWindow = 0x1740;
    static constexpr uint16_t kDisplayWithoutWindow = 0x1640;

    static constexpr int kSong = 36;

    static constexpr uint32_t kRulesTextMessage = 31000007;
    static constexpr uint32_t kRulesTextEndMessage = 31000008;
    static constexpr uint32_t kResultsMessage = 31000045;
    static constexpr uint32_t kDigitZeroMessage = 36001579;
    // The rules line, its terminator included.
    static constexpr std::size_t kRulesLineBytes = 40;

    static constexpr uint32_t kShadowAnimation = 2403;
    static constexpr uint32_t kEffectAnimation = 1104;
    static constexpr uint32_t kMissAnimation = 6;
    static constexpr uint32_t kAnimationsPerKind = 84;

    explicit Implement(const HandheldMinigameArgs& args);
    ~Implement() override;

    std::unique_ptr<SceneGenerator> Run();
    void ApplyArguments();
    void ResetPlay();
    uint8_t IsGoalReached() const { return goalReached; }
    const DifficultyRow& Row() const;

    // Phases.
    void RunExplanation();
    void RunRulesMessage();
    void RunShowPlots();
    void RunReadyCount();
    void RunPlay();
    void RunRoundEnd();
    void RunResults();

    // The play.
    void TryWater();
    void ChooseWalk();
    void StepDwarf();
    void TogglePause();
    void TickClock(int32_t frameCount);
    void EndRound();

    // The display.
    void SetUpBackground();
    void AllocateTileSlots();
    void SetUpSprites();
    void UpdateDisplay();
    uint32_t GetDwarfAnimation() const;
    uint32_t GetEffectAnimation() const { return kEffectAnimation + kAnimationsPerKind * static_cast<uint32_t>(kind); }
    uint32_t GetFaceId() const { return Minigame::FaceOf(faceIndex); }
    static Minigame::SpritePlacement PlotToScreen(int plot, uint8_t palette);

    // Ends the frame and begins the next: a fresh sprite list and transfer
    // queue, then the frame's keys.
    void NextFrame();
    int32_t UpdateWindow();
    void CreateWindow();
    void SetDisplayControl(uint16_t value);
    void PlaySound(int player, int id);
    void SetActorRates(int16_t rate);
    // The miss icon from its first frame, playing.
    void RestartMissIcon();
    // Fades out, waiting (and drawing when asked) until the fade ends, then
    // starts fading in.
    void FadeOutAndIn(bool drawWhileWaiting);
    void WaitForFade(bool drawWhileWaiting);
    void ClearMarks();
    // A message as the window's byte text.
    static std::string MessageBytes(uint32_t id);
    void BuildSprite(Minigame::SpriteSlot& sprite, File file, uint32_t animation, const Minigame::SpritePlacement& at,
                     bool transfer, TileSlot tileSlot);
    void BuildSign(File file);
    void WriteClock();
    void WriteResultRow(int row, int32_t value);
    void BuildBanner();
    void BuildResultIcons();
    void ComposeRulesLine(char* out, std::size_t capacity) const;

    // The explanation.
    struct Explanation;
    void RunDemonstration(Explanation& e);
    void DemonstrationA(Explanation& e);
    void DemonstrationB(Explanation& e);
    void DemonstrationC(Explanation& e);
    void ScriptedAct(Explanation& e, int32_t act, int32_t after);
    void EndScriptedAct(Explanation& e);
    void EndDemonstration(Explanation& e, std::initializer_list<int> plots);
    void SetDwarfState(int32_t state);
    void EffectOver(int plot);

    // 1. Tile-text pages of 4 by 2 tiles.
    alignas(4) std::array<uint8_t, MessageWindow::kPageBytes> clockPage{};
    alignas(4) std::array<std::array<uint8_t, MessageWindow::kPageBytes>, kResultRows> resultPages{};
    // 2.
    MessageWindow window;
    // 3.
    std::array<std::unique_ptr<AOBCONV::cObjFile>, kFileCount> files;
    // 4.
    Minigame::SceneFade fade;
    // 5.
    SpriteEntry clockSprite;
    Minigame::SpriteSlot signSlot;
    Minigame::SpriteSlot timerFrameSlot;
    Minigame::SpriteSlot dwarfSlot;
    Minigame::SpriteSlot shadowSlot;
    Minigame::SpriteSlot effectSlot;
    // One cursor each, with a placement per plot.
    Minigame::SpriteSlot markSlot;
    std::array<Minigame::SpritePlacement, kPlotCount> markPlacements{};
    Minigame::SpriteSlot bonusSlot;
    std::array<Minigame::SpritePlacement, kPlotCount> bonusPlacements{};
    Minigame::SpriteSlot missSlot;
    Minigame::SpriteSlot bannerSlot;
    std::array<SpriteEntry, kResultRows> resultNumbers;
    Minigame::SpriteSlot resultEffectSlot;
    Minigame::SpriteSlot resultBonusSlot;
    Minigame::SpriteSlot resultMissSlot;
    // 6.
    Minigame::ScenePlayers players;
    // 7. Never scheduled. The environment's own V-blank task stands for the
    // driver's V-blank task: a second one would take the V-blank over.
    HandheldSound::MainTask soundMainTask;
    // 8.
    Minigame::SceneTileSlots<kSlotCount> tileSlots;
    // 9. The play state.
    int32_t phase = kPhaseExplanation;
    int32_t showStage = 0;
    int32_t paused = 0;
    int32_t resultStage = 0;
    int32_t round = 0;
    int32_t difficulty = 0;
    uint8_t dwarfX = kBelowFieldX;
    uint8_t dwarfY = kBelowFieldY;
    uint8_t dwarfCol = 0;
    uint8_t dwarfRow = 0;
    uint8_t stepX = 0;
    uint8_t stepY = 0;
    int32_t dwarfState = kFaceUp;
    int32_t stateAfterAct = kFaceUp;
    uint8_t animationDirty = 1;
    uint8_t effectShown = 0;
    std::array<WateringTarget, kTargetCount> targets{};
    std::array<PlotMarks, kPlotCount> plots{};
    uint8_t aReleased = 1;
    uint8_t orderBroken = 0;
    uint8_t goalReached = 0;
    uint8_t resultsShown = 0;
    uint8_t shadowShown = 1;
    uint8_t bannerShown = 0;
    uint8_t pressesTotal = 0;
    uint8_t pressesThisRound = 0;
    uint8_t inOrder = 0;
    int32_t score = 0;
    uint8_t misses = 0;
    uint8_t waterFrame = 0;
    uint8_t missFrame = 0;
    uint8_t secondsLeft = kRoundSeconds;
    uint8_t goal = 9;
    uint8_t effectX = 0;
    uint8_t effectY = 0;
    uint8_t wateredThisRound = 0;
    int32_t kind = 0;
    int32_t faceIndex = 0;
    uint8_t level = 0;

    // What the clock page last showed: its text and pen (the handheld font
    // has no digit glyphs, so the page alone cannot tell).
    std::string clockText;
    uint8_t clockPen = 0;
    // What the rules message printed.
    std::array<char, kRulesLineBytes> rulesLine{};
    // The results rows' values as last written.
    std::array<int32_t, kResultRows> resultShownValues{};
};
