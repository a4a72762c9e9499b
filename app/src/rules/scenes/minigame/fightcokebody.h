#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spritelist.h"
#include "rules/scenes/minigame/fightcoke.h"
#include "rules/scenes/minigame/minigamecommon.h"
#include "rules/scenes/viewer/textlines.h"

// One chicken of the fight; fighter 0 is the player's, fighter 1 the rival
// of the bout. Positions are 8.8 pixels, y growing downwards.
struct CokeFighter {
    enum Action : int32_t { kStand, kWalk, kPoseA, kStagger, kPoseB, kJump };
    enum Facing : int32_t { kUp, kRight, kDown, kLeft };
    enum Result : int32_t { kNoResult, kMissed, kLanded, kWonClash, kWasHit, kLostClash };
    static constexpr std::size_t kDisplayNameBytes = 13;

    int32_t action = kStand;
    int32_t shownAction = kStand;
    int32_t dir = kUp;
    int32_t shownDir = kUp;
    int32_t plan = 0;
    int32_t result = kNoResult;
    int32_t ringValue = 0;
    uint8_t jumpTimer = 0;
    uint8_t hitTick = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t strength = 0;
    uint8_t speed = 0;
    uint8_t resultTimer = 0;
    uint8_t thinkTimer = 0;
    uint8_t shoutTimer = 0;
    uint8_t moveTimer = 0;
    uint8_t stepCount = 0;
    uint8_t priority = 1;
    uint16_t displayY = 0;
    uint8_t shouting = 0;
    uint8_t jumping = 0;
    uint8_t resultPending = 0;
    uint8_t unbeaten = 0;
    uint8_t ready = 0;
    uint8_t framesDirty = 0;
    // At most 12 bytes of multibyte text and a terminator.
    std::array<char, kDisplayNameBytes> displayName{};
    uint8_t hurtShown = 0;
};

// The fight's fixed numbers, written by the constructor.
struct FightCokeTuning {
    // A threshold pair of the rival's jump roll.
    struct Odds {
        uint8_t strong = 0;
        uint8_t weak = 0;
    };

    int32_t firstBout = 0;
    uint8_t thinkInterval = 0;
    uint8_t rivalJumpInterval = 0;
    uint8_t moveInterval = 0;
    uint8_t hitCheckTick = 0;
    int32_t attackReach = 0;
    uint8_t normalSpeed = 0;
    uint8_t speedAfterMiss = 0;
    uint8_t speedAfterHit = 0;
    uint8_t clashWinnerSpeed = 0;
    uint8_t hitVictimSpeed = 0;
    uint8_t clashLoserSpeed = 0;
    Odds jumpOddsInCone;
    Odds jumpOddsAhead;
    Odds jumpOddsElsewhere;
    Odds jumpOddsBusy;
    // In 16-bit angle units (a full turn 0x10000).
    int32_t attackHalfAngle = 0;
    uint8_t hitDuration = 0;
    uint8_t missDuration = 0;
    uint8_t clashWinDuration = 0;
    uint8_t clashLossDuration = 0;
};

// The body of the chicken fight. Its members are public for the scene's own
// parts and for tests that watch the bouts.
struct FightCoke::Implement : GeneralEnvironment {
    enum State : int32_t { kIntro, kBriefing, kFight, kResult };
    enum File : int {
        kFileArena,
        kFilePauseSign,
        kFileHitEffects,
        kFileEmblem,
        kFileLeftPicture,
        kFileRivalPortraits,
        kFileCorners,
        kFileTwinkles,
        kFileCentreMark,
        kFileCount,
    };
    static constexpr std::array<uint32_t, kFileCount> kFileEntries = {35, 37, 36, 38, 39, 40, 41, 42, 43};
    enum Palette : int {
        kPaletteHitEffects,
        kPalettePauseSign,
        kPaletteFighter0,
        kPaletteFighter1,
        kPaletteHud0,
        kPalettePlayerPortrait = kPaletteHud0 + 5,
        kPaletteRivalPortrait,
        kPaletteBanner,
        kPaletteCount,
    };
    static constexpr int kOrnamentCount = 5;
    static constexpr int kHudCount = 8;
    static constexpr int kShadowCount = kHudCount + 2;
    static constexpr int kBoutCount = 3;
    static constexpr int kRivalCount = 20;
    static constexpr uint8_t kNoRival = 22;
    enum Player : int { kActionPlayer = 2, kResultPlayer = 3, kPausePlayer = 4 };
    static constexpr int16_t kRunning = 256;

    static constexpr int kSong = 35;

    static constexpr uint32_t kBoutOpening = 31000046;
    static constexpr uint32_t kBeforeFight = 31000048;
    static constexpr uint32_t kCallToStart = 31000051;
    static constexpr uint32_t kResultFirst = 31000052;
    static constexpr uint32_t kExplanationBase = 31000052;
    static constexpr uint32_t kRivalNameBase = 31000057;
    static constexpr uint32_t kBoutQuestion = 31000078;
    static constexpr uint32_t kBoutFirstAnswer = 31000079;
    static constexpr uint32_t kSecondAnswer = 31000080;
    static constexpr uint32_t kResultSecond = 31000081;
    static constexpr uint32_t kExplanationQuestion = 31000082;
    static constexpr uint32_t kExplanationFirstAnswer = 31000083;

    // The countdown of the briefing: at rest, the call to start, the go.
    static constexpr int32_t kCountdownRest = 121;
    static constexpr int32_t kCountdownCall = 120;
    static constexpr int32_t kCountdownGo = 212;

    explicit Implement(const FightCokeEntrant& entrant);
    ~Implement() override;

    std::unique_ptr<SceneGenerator> Run();
    uint8_t IsChampion() const { return champion; }

    // The states.
    void RunIntro();
    void RunBriefing();
    void RunFight();
    void RunResult();

    // The fight's rules.
    static int32_t RingValue(uint16_t x, uint16_t y);
    uint8_t RelativeDirection(int self, int other) const;
    static bool InAttackCone(int32_t facing, uint16_t selfX, uint16_t selfY, uint16_t otherX, uint16_t otherY,
                             int32_t reach, int32_t halfAngle);
    // The scene's cone: reach and half angle from the tuning.
    bool HasInCone(int self, int other) const;
    void StartBout();
    void StartJump(int i, bool withSound);
    void ResolveJump(int attacker, int other);
    void ApplyResult(int i);
    void RollRivalJump();
    void MoveStep(int i);
    void FaceOther(int i);
    void StepMotion();
    void ChoosePlan(int i);
    void SetSixRates(int16_t rate);
    // Whether the player's chicken won the bout just fought: the rival out
    // and the player's chicken not.
    bool PlayerWon() const;

    // Bouts and messages.
    void PickOpponent();
    int32_t RunExplanation(int32_t countdown);
    // The answer asked for before a bout: yes prints the bout's opening and
    // counts down from 0, no goes to the explanation. The choice made.
    int32_t TakeFightAnswer(int32_t& countdown);
    void PrintExplanationPage(int32_t page);
    void StepDemonstration();
    // One frame of the countdown; `explanation` keeps it at the go.
    int32_t StepCountdown(int32_t countdown, bool explanation);
    static void AppendToTextBuffer(TextBuffer100& buffer, const std::u16string& text);

    // The display.
    void CreateFighterSprite(int i);
    void DrawFighter(int i, uint32_t tileBase);
    uint32_t AnimationFor(int32_t kind, int32_t action, int32_t facing) const;
    uint32_t HudAnimation(int32_t kind, int32_t index, int32_t face) const;
    void CreateHud(uint32_t tileBase);
    void DrawHud(uint32_t tileBase);
    void CreateShadows();
    void DrawShadows();
    void CreateHitEffects();
    void DrawHitEffects();
    void DrawFighters(bool fighter0First);
    void DrawFightersByDepth();
    void CreatePauseSign();
    void DrawIntroNames(uint32_t tileBase);
    void SetUpIntro();
    void DrawIntro();
    void SetUpArena();
    void PlaceFightersForBriefing();
    uint8_t PaletteIndex(int slot) const;

    // The message window, with the wait point each printed page ends at: the
    // window holds the page until key advance is on and a key is newly
    // pressed.
    void CreateWindow();
    int32_t WindowState() const;
    int32_t UpdateWindow();
    void Print(uint32_t id);
    void Ask(uint32_t question, uint32_t answer1, uint32_t answer2);
    void DisableKeyAdvance();
    void EnableKeyAdvance();
    bool KeyAdvanceOn() const;

    // Ends the frame and begins the next: a fresh sprite list and transfer
    // queue, then the frame's keys.
    void NextFrame();
    void PlaySound(int player, int id);
    void PlaySoundMode1(int player, int id);
    static std::string MessageBytes(uint32_t id);
    // At most 12 bytes of `text`, whole characters only.
    static void SetDisplayName(CokeFighter& fighter, const std::string& text);

    // 1.
    TextBuffer100 argumentText;
    // 2.
    Minigame::ScenePlayers players;
    // 3.
    MessageWindow window;
    bool pageHeld = false;
    // 4.
    std::array<OwnedPaletteSlot, kPaletteCount> palettes;
    std::array<std::unique_ptr<AOBCONV::cObjFile>, kFileCount> files;
    Minigame::SceneFade fade;
    // 5. The sprites, each rebuilt by the state that uses it.
    std::array<Minigame::SpriteSlot, 2> fighterSprites;
    std::array<Minigame::SpriteSlot, 2> hitEffects;
    std::array<Minigame::SpriteSlot, kHudCount> hud;
    std::array<Minigame::SpriteSlot, kShadowCount> shadows;
    Minigame::SpriteSlot pauseSign;
    Minigame::SpriteSlot emblem;
    Minigame::SpriteSlot leftPicture;
    Minigame::SpriteSlot rivalFrame;
    Minigame::SpriteSlot rivalPortrait;
    std::array<Minigame::SpriteSlot, 2> corners;
    std::array<Minigame::SpriteSlot, 2> twinkles;
    Minigame::SpriteSlot centreMark;
    // The intro's name pages: three per name, 4 x 2 tiles each.
    alignas(4) std::array<std::array<uint8_t, MessageWindow::kPageBytes>, 6> namePages{};
    std::array<SpriteEntry, 6> nameEntries{};
    // 6.
    std::array<CokeFighter, 2> fighters{};
    FightCokeTuning tuning;
    NameRow playerName;
    uint8_t strongOpponents = 0;
    uint8_t playerStrength = 0;
    uint8_t playerColour = 0;
    // 7.
    int32_t state = kIntro;
    int32_t bout = 0;
    std::array<uint8_t, kBoutCount> rivalOfBout = {kNoRival, kNoRival, kNoRival};
    uint8_t champion = 0;
    uint8_t done = 0;
    uint8_t paused = 0;
    uint8_t skipToExplanation = 0;
    uint8_t go = 0;
    std::array<char, 4> nameChunk{};
    uint8_t rivalRollCounter = 0;
    uint8_t demoCounter = 0;
    uint8_t demoStep = 0;
    std::array<int32_t, 2> face{};
    std::array<int32_t, 2> shownFace{};
    int32_t banner = 0;
    int32_t shownBanner = 0;
    // Where the HUD's tiles begin this state.
    uint32_t hudTileBase = 16;
};
