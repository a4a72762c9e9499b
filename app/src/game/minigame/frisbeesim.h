#pragma once

#include <array>
#include <cstdint>

#include "sys/tween/ctween.h"

// The dog frisbee game's throw and dog: what a release of the gauge is
// worth, the frisbee's flight and the dog's behaviour, in 16.16 fixed-point
// tenths of a metre along the course. The game (cminigamefrisbee.*) owns
// them and answers their effects through `CFrisbeeStage`.

constexpr int32_t kFrisbeeOne = 0x10000;
constexpr int32_t kFrisbeeDiscStart = 80 * kFrisbeeOne;
constexpr int32_t kFrisbeeDogStart = 96 * kFrisbeeOne;
constexpr int32_t kFrisbeeGaugeStrongest = 48;
constexpr int32_t kFrisbeeGaugeRest = 143;
constexpr int32_t kFrisbeeMaxLevel = 250;

// What the dog does with a throw.
enum FrisbeeOutcome : int32_t {
    kFrisbeeNone = 0,
    kFrisbeeCatchRun = 1,
    kFrisbeeCatchJump = 2,
    kFrisbeeStopShort = 3,
    kFrisbeeJumpShort = 4,
    kFrisbeeRunPast = 5,
    kFrisbeeRefuse = 6,
    kFrisbeeNoThrow = 7,
    kFrisbeeDig = 8,
    kFrisbeeDugNothing = 9,
};

struct FrisbeeDogAction {
    int32_t code = 0;
    int32_t motion = 0;
    float facing = 0.0f;
    float speed = 1.0f;
    bool loop = true;
};

// Tables by dog kind (58..67).
uint32_t FrisbeeBarkSe(int32_t kind);
float FrisbeeDogWorldOffset(int32_t kind);
float FrisbeeHeldOffset(int32_t kind);
// The action of a code; code 860's for an unknown one.
FrisbeeDogAction FrisbeeDogActionFor(int32_t code);
// The found item of a pick draw 0..99.
int32_t FrisbeeFoundItem(int32_t pick);

// A saved level outside 0..250 is read at the nearer end.
int32_t ClampFrisbeeLevel(int32_t level);
// Gauge positions above it are always catchable: 8 x b + 8.
int32_t FrisbeeCatchThreshold(int32_t level);
// The number of "frisbee_gage_%02d" the gauge shows: 19 - b.
int32_t FrisbeeGaugeTexture(int32_t level);
// The refusal chance in percent (practice).
int32_t FrisbeeRefusalChance(int32_t affection, int32_t throwsToday);

// The runtime's draw, 0..32767 (0 without the rules).
int32_t FrisbeeRand();

// The distance a release is worth, in tenths: 999 at the strongest, else
// (143 - gauge) x 10 and a draw of 0..9.
int32_t FrisbeeThrowTarget(int32_t gauge);

struct FrisbeeThrowInput {
    int32_t gauge = kFrisbeeGaugeRest;
    int32_t threshold = 144;
    int32_t level = 0;
    int32_t affection = 0;
    int32_t throwsToday = 0;
    // 0 practice, 1 contest.
    int32_t mode = 0;
    // The rucksack has an empty slot.
    bool rucksackRoom = false;
    // In tenths.
    int32_t target = 0;
};

// The outcome of a throw; a refusal sets `throwsToday` to 5.
int32_t ChooseFrisbeeOutcome(FrisbeeThrowInput& in);

// The game's side of the simulation: sounds, effects, the dog's motions
// and turn, the frisbee in the dog's mouth, the found item.
class CFrisbeeStage {
public:
    virtual ~CFrisbeeStage() = default;
    virtual void PlayFrisbeeSe(uint32_t /*id*/) {}
    virtual void StopFrisbeeSe(uint32_t /*id*/) {}
    // At course position x, height (16.16); `behind` world units back.
    virtual void SpawnFrisbeeEffect(const char* /*name*/, int32_t /*x*/, int32_t /*height*/, float /*behind*/) {}
    virtual void PlayDogAction(const FrisbeeDogAction& /*action*/) {}
    virtual float GetDogYaw() const { return 0.0f; }
    virtual void SetDogYaw(float /*yaw*/) {}
    virtual void HoldFrisbee(bool /*held*/) {}
    virtual void ShowDogMoodIcon() {}
    // Puts the item in the rucksack and shows it; the rise follows.
    virtual void GiveFoundItem(int32_t /*item*/) {}
    virtual void SetFoundItemHeight(float /*y*/) {}
};

// The frisbee in flight.
class CFrisbeeDisc {
public:
    enum State : int32_t { kLying = 0, kFlying = 1, kHeld = 2 };

    // The flight profile of a throw worth `target` tenths; the disc leaves
    // the line at height 12.0 with sound 0x4008B.
    void Launch(int32_t target, int32_t outcome, CFrisbeeStage& stage);
    // One frame of flight while flying (64-bit steps); a held disc follows
    // the dog.
    void Step(int32_t dogX, int32_t dogHeight, CFrisbeeStage& stage);
    // Back on the line, in the hand.
    void Reset();

    int32_t x = kFrisbeeDiscStart;
    int32_t height = 0;
    int32_t flown = 0;
    int32_t flightEnd = 0;
    int32_t speed = 0;
    int32_t deceleration = 0;
    int32_t riseStep = 0;
    int32_t riseEnd = 0;
    int32_t descentStart = 0;
    int32_t descentDivisor = 0;
    uint8_t landed = 0;
    int32_t state = kLying;
};

// The dog's run after the frisbee and its behaviour machine, states 0..17.
class CFrisbeeDog {
public:
    static constexpr int32_t kDone = 4;

    // For the throw just launched: top speed from the disc's.
    void Start(int32_t targetTenths, int32_t outcome, const CFrisbeeDisc& disc);
    // One frame; true once the dog is done.
    bool Step(CFrisbeeDisc& disc, CFrisbeeStage& stage, float dt);
    // Back on the line.
    void Reset();

    int32_t TargetTenths() const { return target >> 16; }

    int32_t x = kFrisbeeDogStart;
    int32_t height = 0;
    // 16.16 once thrown.
    int32_t target = 0;
    int32_t runSpeed = 0;
    int32_t initialRunSpeed = 0;
    int32_t speed = 0;
    int32_t verticalSpeed = 0;
    int32_t timer = 0;
    int32_t action = 863;
    int32_t previousAction = 0;
    int32_t chasing = 0;
    int32_t outcome = 0;
    int32_t state = 0;
    int32_t shown = 0;
    float dustTimer = 0.0f;
    uint32_t bark = 0x40044;
    pel::CTween<float> turnTween;
    pel::CTween<float> itemTween;
    uint8_t turning = 0;
    float tweened = 0.0f;

private:
    void Act(int32_t code) { action = code; }
    void RunOn(CFrisbeeStage& stage);
    void Catch(CFrisbeeDisc& disc, CFrisbeeStage& stage);
    bool TimerOut() { return --timer < 0; }
};

// World positions of the course.
float FrisbeeDiscWorldX(int32_t x);
float FrisbeeDiscWorldY(int32_t height);
float FrisbeeDogWorldX(int32_t x, int32_t kind);
float FrisbeeDogWorldY(int32_t height);
