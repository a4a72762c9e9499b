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
#include "rules/scenes/minigame/domesticanimal.h"
#include "rules/scenes/minigame/minigamecommon.h"

// The body of the animal care scene. Its members are public for the scene's
// own parts and for tests that watch the play.
struct DomesticAnimal::Implement : GeneralEnvironment {
    enum File : int {
        kFileStartSign,
        kFilePauseSign,
        kFileClockFrame,
        kFileCharacters,
        kFileNeedBalloons,
        kFileReactions,
        kFileGoalReached,
        kFileGoalMissed,
        kFileCount,
    };
    // Resource entries of the sprite files, by File.
    static constexpr std::array<uint32_t, kFileCount> kFileEntries = {16, 17, 18, 22, 21, 23, 19, 20};

    enum TileSlot : int {
        kSlotClock,
        kSlotSign,
        kSlotClockFrame,
        kSlotShadow,
        kSlotKeeper,
        kSlotNeedBalloons,
        kSlotAnimals,
        kSlotReactions,
        kSlotTally,
        kSlotVerdict,
        kSlotCount,
    };
    static constexpr std::array<int, kSlotCount> kSlotSizeClasses = {3, 6, 5, 2, 4, 5, 5, 5, 6, 6};

    enum Phase : int32_t {
        kPhaseExplanation,
        kPhaseRulesMessage,
        kPhaseReadyCount,
        kPhasePlay,
        kPhaseResults,
        kPhaseEnd,
    };
    enum Keeper : int32_t { kStanding, kWalkingLeft, kWalkingRight, kActing };
    enum Stall : int32_t { kIdle, kContent, kWanting, kComingBack, kWalkingAway, kGone, kCalledBack };
    enum Need : int32_t { kNoNeed, kNeedsCare, kNeedsRecall };
    enum Reaction : int32_t { kNoReaction, kMiss, kHappy };
    enum Player : int { kActionPlayer = 2, kPausePlayer = 3, kCheerPlayer = 4 };

    static constexpr int kStallCount = 5;
    static constexpr std::array<uint8_t, kStallCount> kStallX = {72, 96, 120, 144, 168};
    static constexpr uint8_t kBetweenStalls = 5;
    static constexpr uint8_t kHomeY = 112;
    static constexpr uint8_t kGoneY = 168;
    static constexpr int16_t kRunning = 256;
    // Background layers 0 to 2 and sprites; without layer 0, the window's.
    static constexpr uint16_t kDisplayWithWindow = 0x1740;
    static constexpr uint16_t kDisplayWithoutWindow = 0x1640;

    static constexpr int kSong = 36;

    static constexpr uint32_t kGoalTextMessage = 31000007;
    static constexpr uint32_t kGoalTextEndMessage = 31000008;
    static constexpr uint32_t kResultsMessage = 31000035;
    static constexpr uint32_t kDigitZeroMessage = 36001579;
    // The composed goal text: two messages and the number, cut to fit.
    static constexpr std::size_t kGoalTextBytes = 256;

    explicit Implement(const HandheldMinigameArgs& args);
    ~Implement() override;

    std::unique_ptr<SceneGenerator> Run();
    void ApplyArguments();
    void ResetRound();
    bool IsGoalReached() const { return goalFlag != 0; }

    // Phases.
    void RunExplanation();
    void RunRulesMessage();
    void RunReadyCount();
    void RunPlay();
    void RunResults();

    // The timed play.
    void UpdateControls();
    void SnapToStall();
    void ActAtCursor();
    void UpdateAnimals();
    void ExpireReactions();
    void TickClock(int32_t frameCount);
    void TogglePause();
    void FreezeCharacters();
    void ResumeCharacters();

    // The display.
    void SetUpBackground();
    void SetUpSprites();
    void AllocateTileSlots();
    void UpdateDisplay();
    uint32_t GetKeeperAnimation() const;
    uint32_t GetAnimalAnimation(int stall) const;
    uint32_t GetNeedBalloonAnimation(int stall) const;
    uint32_t GetReactionAnimation(int stall) const;
    uint32_t GetFaceId() const { return Minigame::FaceOf(faceIndex); }

    // Ends the frame and begins the next: a fresh sprite list and transfer
    // queue, then the frame's keys.
    void NextFrame();
    int32_t UpdateWindow();
    void CreateWindow();
    void SetDisplayControl(uint16_t value);
    void PlaySound(int player, int id);
    // A message as the window's byte text.
    static std::string MessageBytes(uint32_t id);
    // Builds a sprite of a file the way the set-up does.
    void BuildSprite(Minigame::SpriteSlot& sprite, File file, uint32_t animation, const Minigame::SpritePlacement& at,
                     bool lookUp, uint32_t tileSlot, uint32_t tileOffset);
    void SetAllStalls(int32_t state);
    void WriteClock();
    void WriteTallyRow(int row, int32_t value);
    void BuildResultSprites();
    void ComposeGoalText(char* out, std::size_t capacity) const;

    // Explanation demonstrations.
    struct Explanation;
    void RunDemonstration1(Explanation& e);
    void RunDemonstration2(Explanation& e);
    void RunDemonstration3(Explanation& e);

    // 1. Tile-text pages: 0 the clock, 1-3 the tally rows.
    alignas(4) std::array<std::array<uint8_t, MessageWindow::kPageBytes>, 4> pages{};
    // 2.
    MessageWindow window;
    // 3.
    std::array<std::unique_ptr<AOBCONV::cObjFile>, kFileCount> files;
    // 4.
    Minigame::SceneFade fade;
    // 5.
    SpriteEntry clockEntry;
    std::array<SpriteEntry, 3> tallyEntries;
    Minigame::SpriteSlot tallyIcon1;
    Minigame::SpriteSlot tallyIcon2;
    Minigame::SpriteSlot sign;
    Minigame::SpriteSlot clockFrame;
    Minigame::SpriteSlot keeper;
    Minigame::SpriteSlot keeperShadow;
    std::array<Minigame::SpriteSlot, kStallCount> needBalloons;
    std::array<Minigame::SpriteSlot, kStallCount> animals;
    std::array<Minigame::SpriteSlot, kStallCount> stallShadows;
    std::array<Minigame::SpriteSlot, kStallCount> reactions;
    Minigame::SpriteSlot verdict;
    // 6.
    Minigame::ScenePlayers players;
    // 7. Never scheduled. The environment's own V-blank task stands for the
    // driver's V-blank task: a second one would take the V-blank over.
    HandheldSound::MainTask soundMainTask;
    // 8.
    int32_t phase = kPhaseExplanation;
    int32_t paused = 0;
    int32_t resultsStage = 0;
    // 9.
    int32_t keeperState = kStanding;
    std::array<int32_t, kStallCount> stallState{};
    std::array<int32_t, kStallCount> reaction{};
    std::array<int32_t, kStallCount> need{};
    int32_t selectedStall = 2;
    // 10.
    Minigame::SceneTileSlots<kSlotCount> tileSlots;
    // 11.
    uint8_t keeperX = 120;
    std::array<uint8_t, kStallCount> stallY{};
    std::array<uint16_t, kStallCount> period{};
    std::array<uint16_t, kStallCount> waitTimer{};
    uint8_t actCounter = 0;
    std::array<uint16_t, kStallCount> recallTimer{};
    std::array<uint8_t, kStallCount> reactionTimer{};
    uint8_t remainingSeconds = 60;
    uint8_t servedCount = 0;
    uint8_t missedCount = 0;
    uint8_t goal = 0;
    int32_t score = 0;
    uint8_t aArmed = 1;
    std::array<uint8_t, kStallCount> reroll{};
    std::array<uint8_t, kStallCount> animalRedraw{};
    std::array<uint8_t, kStallCount> reactionRedraw{};
    std::array<uint8_t, kStallCount> served{};
    uint8_t keeperRedraw = 0;
    uint8_t tallyShown = 0;
    uint8_t verdictShown = 0;
    uint8_t goalFlag = 0;
    // 12.
    int32_t kind = 0;
    int32_t faceIndex = 0;
    uint8_t level = 0;

    // What the clock page last showed: its text and colour.
    std::string clockText;
    uint8_t clockColour = 0;
    // What the goal message printed.
    std::array<char, kGoalTextBytes> goalText{};
    // The tally rows' displayed values as last written.
    std::array<int32_t, 3> tallyShownValues{};
};
