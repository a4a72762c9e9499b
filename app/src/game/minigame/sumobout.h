#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// One bout of the chicken battle: two hens on a round ring, steered by
// one rule set driven by their strength and random draws. Positions and
// heights are 16.16 fixed point in ring units; one step per frame. The
// game turns the record into models; this class knows none.

// Headings: 0 towards -y, 1 towards +x, 2 towards +y, 3 towards -x.
struct SumoFighter {
    enum Action : uint32_t { kStand = 0, kWalk = 1, kIdleA = 2, kKnocked = 3, kIdleB = 4, kJump = 5 };
    enum Reaction : int32_t { kNone = 0, kLanding = 1, kHitter = 2, kClashWinner = 3, kHit = 4, kClashLoser = 5 };

    uint32_t action = kIdleA;
    uint32_t actionShown = kIdleA;
    uint32_t heading = 0;
    uint32_t headingShown = 0;
    uint32_t decision = 3;
    int32_t reaction = kNone;
    int32_t edge = 0;
    uint32_t jumpFrame = 0;
    uint32_t hitCheck = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t strength = 0;
    int32_t speed = 0;
    uint32_t reactionCounter = 0;
    uint32_t decisionTimer = 0;
    uint32_t excitementCounter = 0;
    uint32_t pursuitCounter = 0;
    uint32_t reachCounter = 0;
    int32_t height = 0;
    bool excited = false;
    bool airborne = false;
    bool landed = false;
    bool wonLast = false;
    bool steering = false;
    bool hit = false;
    std::u16string name;
};

// What the game sets before a bout; the defaults are the battle's own.
struct SumoTuning {
    uint32_t decisionLimit = 90;
    uint32_t rivalJumpPeriod = 25;
    uint32_t pursuitPeriod = 25;
    uint32_t hitCheckPeriod = 2;
    int32_t reach = 16;
    int32_t baseSpeed = 6400;
    int32_t landingSpeed = 6400;
    int32_t hitterSpeed = 6400;
    int32_t clashWinnerSpeed = 8704;
    int32_t hitFromIdleSpeed = 8704;
    int32_t hitFromStandSpeed = 6400;
    int32_t clashLoserSpeed = 9216;
    // In reach (strong, weak), then bearing 0, other bearing, other action.
    std::array<uint32_t, 8> rivalJump = {70, 20, 60, 115, 60, 115, 60, 115};
    int32_t reachHalfAngle = 8192;
    // Hit hen (the hitter walks 60 frames less), plain landing, clash
    // winner, clash loser (walks 60 frames less).
    std::array<uint32_t, 4> reactionLimit = {180, 120, 180, 180};
};

class SumoBout {
public:
    static constexpr int32_t kCentreX = 120;
    static constexpr int32_t kCentreY = 70;
    static constexpr int32_t kRadius = 48;
    static constexpr int32_t kOne = 1 << 16;
    static constexpr int32_t kMoodIconHit = 2;

    enum class Outcome { kNone, kPlayerOut, kRivalOut };

    // Player's hen 0, rival 1.
    std::array<SumoFighter, 2> hens;
    // Owner poses 0..3 (the player character's, the rival owner's) and
    // the crowd's cheering.
    std::array<int32_t, 2> ownerPose = {1, 1};
    int32_t crowd = 0;
    uint32_t rivalJumpCounter = 0;
    SumoTuning tuning;
    // Called with the hen that is hit or loses a clash.
    std::function<void(int hen)> onMoodIcon;

    // Start positions, counters and poses; the player's hen gets
    // `playerStrength`, the rival a strength drawn by bout level and
    // whether the year is the first (0).
    void Reset(uint32_t playerStrength, int32_t boutLevel, int32_t year);
    static uint32_t DrawRivalStrength(int32_t boutLevel, int32_t year);

    // One frame of the bout; `jumpPressed` is game button 7.
    Outcome Step(bool jumpPressed);
    // The hops of steps 13 and 14, for hens whose landed flag is clear.
    void StepLandingArcs();

    // Pure rules, open for tests.
    static int32_t EdgeValue(int32_t x, int32_t y);
    // Angle of (dx, dy) on a 65536-step circle from +x towards -y.
    static uint32_t Angle(int32_t dx, int32_t dy);
    bool InReach(const SumoFighter& a, const SumoFighter& b) const;
    static int32_t Bearing(const SumoFighter& a, const SumoFighter& b);
    static uint32_t Decide(uint32_t strength, bool wonLast, uint32_t p);
    // Height of a jump at `frame`, 16.16, at least 0.
    static int32_t JumpHeight(uint32_t frame);

private:
    void StepHen(int index);
    void Steer(int index, bool decided);
    void Turn(int index);
    void Pursue(int index);
    void RivalJumpDecision();
    void StartJump(SumoFighter& hen);
    void Jump(int index);
    void LandingReaction(int index);
    void EndReaction(SumoFighter& hen);
    void RingOut(int index);
    void Move(int index);
    void MoodIcon(int index);
};
