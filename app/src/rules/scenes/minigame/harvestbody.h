#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/spritelist.h"
#include "rules/scenes/minigame/harvest.h"
#include "rules/scenes/minigame/minigamecommon.h"

// The body of the harvest scene. Its members are public for the scene's own
// parts and for tests that watch the play.
struct Harvest::Implement : GeneralEnvironment {
    enum File : int {
        kBannerFile,
        kPauseFile,
        kDecorFile,
        kCornerFile,
        kFigureFile,
        kMarkFile,
        kClearedFile,
        kFailedFile,
        kFileCount,
    };
    // Resource entries of the sprite files, by File.
    static constexpr std::array<uint32_t, kFileCount> kFileEntries = {55, 56, 60, 57, 61, 62, 58, 59};

    enum TileSlot : int {
        kSlotTime,
        kSlotBanner,
        kSlotDecor,
        kSlotResults,
        kSlotCorner,
        kSlotMark,
        kSlotOutcome,
        kSlotFigure,
        kSlotCharacter,
        kSlotCount,
    };
    static constexpr std::array<int, kSlotCount> kSlotSizeClasses = {3, 6, 2, 5, 5, 2, 6, 2, 4};

    enum MainState : int32_t {
        kStateExplanation,
        kStateTarget,
        kStateBanner,
        kStatePlay,
        kStateResults,
        kStateEnd,
    };
    enum PlayState : int32_t { kPulling, kShowingPull, kPausedPulling, kPausedShowingPull };
    enum Player : int { kMusicPlayer = 0, kWindowPlayer = 1, kEffectPlayer = 2, kPausePlayer = 3, kPlayerCount = 4 };

    // Offsets of the character's animations; each character has 84.
    enum Animation : uint32_t {
        kAnimIdle = 1050,
        kAnimPulling = 1054,
        kAnimGoodPull = 1058,
        kAnimBadPull1 = 1062,
        kAnimBadPull2 = 1066,
        kAnimStrength1 = 1070,
        kAnimStrength2 = 1074,
        kAnimStrength3 = 1078,
        kAnimPulling1 = 1082,
        kAnimPulling2 = 1086,
        kAnimPulling3 = 1090,
    };
    static constexpr uint32_t kAnimationsPerCharacter = 84;
    static constexpr uint32_t kFigureAnimation = 2403;
    static constexpr uint32_t kDecorAnimation = 468;

    // Sprite palettes.
    enum Palette : uint8_t {
        kTextPalette = 2,
        kBannerPalette = 3,
        kDecorPalette = 4,
        kCornerPalette = 5,
        kMarkPalette = 6,
        kOutcomePalette = 7,
        kFigurePalette = 8,
        kWindowColourPalette = 9,
        kCharacterPalette = 10,
    };

    static constexpr int16_t kRunning = 256;
    static constexpr uint8_t kFigureHome = 133;
    static constexpr uint8_t kCharacterX = 133;
    static constexpr uint8_t kActorY = 80;
    static constexpr uint8_t kMaxStrength = 3;
    static constexpr uint8_t kPressesPerPull = 20;
    static constexpr uint8_t kDecisionPress = 19;
    static constexpr uint8_t kQuickBelow = 13;
    static constexpr uint8_t kQuickPerLevel = 5;
    static constexpr uint8_t kSlowPerLevel = 3;
    static constexpr uint8_t kIdleRelease = 30;
    static constexpr int32_t kPullResultFrames = 60;
    static constexpr int32_t kBadPullSlideFrames = 33;
    // How far the second figure slides a frame: 0.125 pixel in 8.8.
    static constexpr int32_t kSlideStep = 0x20;
    static constexpr uint8_t kSeconds = 60;
    // Layers 0 to 2 and sprites, one-dimensional sprite tiles; without
    // layer 0, the window's.
    static constexpr uint16_t kDisplayWithWindow = 0x1740;
    static constexpr uint16_t kDisplayWithoutWindow = 0x1640;

    static constexpr int kSong = 36;
    static constexpr uint16_t kFastTempo = 384;
    static constexpr uint16_t kNormalTempo = 256;
    static constexpr uint16_t kResultsVolume = 205;

    static constexpr uint32_t kFirstQuestion = 31000000;
    static constexpr uint32_t kSecondQuestion = 31000003;
    static constexpr uint32_t kStartMessage = 31000006;
    static constexpr uint32_t kTargetMessage = 31000007;
    static constexpr uint32_t kTargetEndMessage = 31000008;
    static constexpr uint32_t kFirstPage = 31000036;
    static constexpr uint32_t kResultMessage = 31000040;
    static constexpr uint32_t kDigitZeroMessage = 36001579;
    // The target text: at most 39 bytes and its terminator.
    static constexpr std::size_t kTargetTextBytes = 40;

    // The explanation's working values.
    struct Explanation {
        int32_t step = 0;
        int32_t demoCounter = 0;
        // Once set, keys are no longer stopped at the bad-pull page's waits.
        bool advanceReDisabled = false;
        // The second figure's position, 8.8 fixed point.
        int32_t slide = kFigureHome << 8;
    };

    explicit Implement(const HandheldMinigameArgs& args);
    ~Implement() override;

    std::unique_ptr<SceneGenerator> RunGame();
    // The fade-out after the results, step 9 of the run.
    void RunEnding();
    void ApplyLevel();
    void ResetPlay();
    void SetForcedBlankBit();
    bool IsTargetReached() const { return targetReached != 0; }
    uint32_t GetFaceId() const { return Minigame::FaceOf(faceSlot); }

    // The display.
    void SetUpBackground();
    void ReallocTileSlots();
    void SetUpSprites();
    void DrawSprites();
    uint32_t SelectCharacterAnimation();
    void RefreshTime(int32_t value);
    void ShowResultNumber(int k, int32_t value);
    // Where a result number's text starts in its page.
    static int32_t ResultTextX(const char* text);

    // Explanation, target and start banner.
    void RunExplanation();
    void ActOnStep(Explanation& e);
    void RunDemonstration(Explanation& e);
    void ShowTarget();
    void ComposeTargetText(char* out, std::size_t capacity) const;
    void ShowStartBanner();

    // Play and results.
    void RunPlay();
    void HandlePullKeys();
    // The pull keys without the pause: a frame with Start counts nothing.
    void CountPress();
    void CompletePull();
    void TogglePause();
    void TickTime(int32_t frame);
    void RunResults();

    // Ends the frame and begins the next with a fresh sprite list and
    // transfer queue.
    void NextFrame();
    int32_t UpdateWindow();
    void CreateWindow();
    void SetDisplayControl(uint16_t value);
    void PlaySound(int player, int id);
    void PlayPullingSound();
    // A message as the window's byte text.
    static std::string MessageBytes(uint32_t id);
    // Binds a sprite to a file and places it in its tile slot; when
    // `lookUp`, takes its first frame and queues the frame's copies.
    void BuildSprite(Minigame::SpriteSlot& sprite, File file, uint32_t animation, int x, int y, uint8_t palette,
                     TileSlot slot, bool lookUp);

    // Fields, in their order.
    alignas(4) std::array<uint8_t, MessageWindow::kPageBytes> timePage{};
    alignas(4) std::array<std::array<uint8_t, MessageWindow::kPageBytes>, 3> resultPages{};
    MessageWindow window;
    std::array<std::unique_ptr<AOBCONV::cObjFile>, kFileCount> files;
    Minigame::SceneFade fadeTask;
    SpriteEntry timeCell;
    std::array<SpriteEntry, 3> resultCells;
    Minigame::SpriteSlot banner;
    Minigame::SpriteSlot decor;
    Minigame::SpriteSlot corner;
    Minigame::SpriteSlot character;
    Minigame::SpriteSlot figure;
    Minigame::SpriteSlot mark;
    Minigame::SpriteSlot outcome;
    std::array<SoundPlayerHandle, kPlayerCount> players{};
    // Never scheduled. The environment's own V-blank task stands for the
    // driver's V-blank task: a second one would take the V-blank over.
    HandheldSound::MainTask soundMain;
    int32_t mainState = kStateExplanation;
    int32_t playState = kPulling;
    int32_t resultState = 0;
    int32_t strength = 0;
    Minigame::SceneTileSlots<kSlotCount> tileSlots;
    uint8_t fastRun = 0;
    uint8_t slowRun = 0;
    uint8_t pressCount = 0;
    uint8_t sincePress = 0;
    uint8_t idleFrames = 0;
    uint8_t timeLeft = kSeconds;
    uint8_t goodPulls = 0;
    uint8_t badPulls = 0;
    uint8_t target = 0;
    int32_t score = 0;
    uint8_t figureX = kFigureHome;
    uint8_t pulling = 0;
    uint8_t goodPull = 0;
    uint8_t numbersShown = 0;
    uint8_t outcomeShown = 0;
    uint8_t figureShown = 0;
    uint8_t refreshAnimation = 0;
    uint8_t idleOnce = 0;
    uint8_t targetReached = 0;
    uint8_t demoBadPull = 0;
    uint8_t demoGoodPull = 0;
    int32_t characterIndex = 0;
    int32_t faceSlot = 0;
    uint8_t level = 0;

    // What the time page last showed: its text and colour.
    std::string timeText;
    uint8_t timeColour = 0;
    // What the target announcement printed.
    std::array<char, kTargetTextBytes> targetText{};
    // The result numbers as last shown, and where each text started.
    std::array<int32_t, 3> resultShown{};
    std::array<int32_t, 3> resultTextX{};
};
