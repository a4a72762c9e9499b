// The frisbee game's simulation: the throw, the disc in flight, the dog's actions and the outcome.
#include "game/minigame/frisbeesim.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/chara/services/records.h"
#include "sys/sound/soundids.h"

namespace {

// Turns a gauge release into a distance and an outcome, then acts that outcome out frame by frame
// with a disc and a dog in 16.16 fixed point. Tables and percent draws settle the outcome first,
// so the flight and the run only play it and never decide a catch themselves. The disc has to be
// launched before the dog is started, because the dog's top speed comes from the disc's launch
// speed. The dog then paces itself by the disc's position and marks it held on a catch, after
// which the disc copies the position it is given. Sounds, motions and effects go out through
// CFrisbeeStage.
constexpr float kFrisbeeHalfPi = std::numbers::pi_v<float> / 2.0f;
// One gap with three uses: the chase starts once the disc is more than 16.0 ahead, the dog eases
// off when closer than that, and a jump begins 16.0 before the target.
constexpr int32_t kFrisbeeNear = 16 * kFrisbeeOne;
constexpr int kFrisbeeTurnEase = 5;
constexpr float kFrisbeeTurnFrames = 10.0f;

// Row = affection band, column = throws today (at most 5).
constexpr int32_t kFrisbeeRefusal[5][6] = {
    {0, 50, 100, 100, 100, 100}, {0, 10, 100, 100, 100, 100}, {0, 0, 50, 100, 100, 100},
    {0, 0, 0, 50, 100, 100},     {0, 0, 0, 0, 50, 100},
};

// Row = (gauge - 48) / 8, column = level band.
constexpr uint8_t kFrisbeeMiss[12][11] = {
    {2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3}, {2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3}, {2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3},
    {2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3}, {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3}, {2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3},
    {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
};
// Zeros sit where the catch chance is 0 for the column's own threshold. Column 0 has threshold
// 144, so a catch needs a gauge above 128, which is row 10 and up. Change this table together with
// FrisbeeCatchThreshold, or a successful draw can land on a zero and give kFrisbeeNone.
constexpr uint8_t kFrisbeeCatch[12][11] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2},
    {0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3}, {0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3}, {0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
};

struct FrisbeeFind {
    int32_t item;
    int32_t weight;
};
constexpr FrisbeeFind kFrisbeeFinds[] = {{324, 3},  {304, 10}, {289, 10}, {288, 15},
                                         {287, 20}, {319, 20}, {327, 12}, {325, 10}};

// Row 0 doubles as the answer for an unknown code, so it has to stay first.
constexpr FrisbeeDogAction kFrisbeeActions[] = {
    {860, 0, 0.0f, 1.0f, true},           {863, 0, kFrisbeeHalfPi, 1.0f, true},
    {867, 1, kFrisbeeHalfPi, 1.0f, true}, {871, 2, kFrisbeeHalfPi, 2.0f, true},
    {872, 3, 0.0f, 1.0f, true},           {875, 3, kFrisbeeHalfPi, 1.0f, true},
    {880, 9, 0.0f, 1.0f, true},           {883, 9, kFrisbeeHalfPi, 1.0f, true},
    {907, 5, kFrisbeeHalfPi, 4.0f, false}, {911, 6, kFrisbeeHalfPi, 1.0f, true},
    {915, 7, kFrisbeeHalfPi, 1.0f, true},
};

int32_t FrisbeeLevelColumn(int32_t level)
{
    const int32_t l = ClampFrisbeeLevel(level);
    // Level 0 has a column to itself; 1..25 give 1 and 226..250 give 10, the last column of the
    // tables.
    return l == 0 ? 0 : (l - 1) / 25 + 1;
}

// b of the threshold: 17 at level 0, then 16 down to 7.
int32_t FrisbeeBand(int32_t level)
{
    const int32_t l = ClampFrisbeeLevel(level);
    return l == 0 ? 17 : 16 - (l - 1) / 25;
}

// Entry 3 draws 70 to 30 between `first` and `second`; the other entries use up no draw.
int32_t FrisbeeSplit(uint8_t entry, int32_t one, int32_t two, int32_t first, int32_t second)
{
    if (entry == 1) return one;
    if (entry == 2) return two;
    if (entry == 3) return FrisbeeRand() % 100 < 70 ? first : second;
    return kFrisbeeNone;
}

} // namespace

uint32_t FrisbeeBarkSe(int32_t kind)
{
    if (kind == 58 || kind == 59) return 0x40071;
    if (kind == 60 || kind == 61) return 0x40073;
    if (kind >= 62 && kind <= 64) return 0x4006f;
    return 0x40044;
}

float FrisbeeDogWorldOffset(int32_t kind)
{
    if (kind == 58 || kind == 59) return 0.3f;
    if (kind == 60 || kind == 61) return -3.0f;
    return -0.3f;
}

float FrisbeeHeldOffset(int32_t kind)
{
    if (kind == 58 || kind == 59) return 27.5f;
    if (kind >= 60 && kind <= 64) return 25.0f;
    return 12.5f;
}

FrisbeeDogAction FrisbeeDogActionFor(int32_t code)
{
    for (const FrisbeeDogAction& a : kFrisbeeActions) {
        if (a.code == code) return a;
    }
    return kFrisbeeActions[0];
}

int32_t FrisbeeFoundItem(int32_t pick)
{
    int32_t sum = 0;
    // The weights add up to 100, so a pick of 0..99 always stops inside the loop. Pick 25 passes
    // the sums 3, 13 and 23 and stops at 38, item 288.
    for (const FrisbeeFind& f : kFrisbeeFinds) {
        sum += f.weight;
        if (pick < sum) return f.item;
    }
    return kFrisbeeFinds[std::size(kFrisbeeFinds) - 1].item;
}

int32_t ClampFrisbeeLevel(int32_t level) { return std::clamp(level, 0, kFrisbeeMaxLevel); }

// Level 0 gives 144, above the highest gauge of 143, so no release is a certain catch there; level
// 250 gives 64.
int32_t FrisbeeCatchThreshold(int32_t level) { return 8 * FrisbeeBand(level) + 8; }

int32_t FrisbeeGaugeTexture(int32_t level) { return 19 - FrisbeeBand(level); }

int32_t FrisbeeRefusalChance(int32_t affection, int32_t throwsToday)
{
    // Affection can pass 250: the last row holds for all above.
    const int32_t row = affection <= 0 ? 0 : std::min((affection - 1) / 50, 4);
    // Affection 120 with two throws today reads row 2, column 2: 50 percent. Column 0 is zero in
    // each row, so a day's first throw is not refused.
    const int32_t column = std::clamp(throwsToday, 0, 5);
    return kFrisbeeRefusal[row][column];
}

int32_t FrisbeeRand()
{
    CharaRecords* services = GetCharaRecords();
    // With no services the draw is 0, which passes any percent test whose chance is above 0.
    return services != nullptr ? services->RuntimeRand() : 0;
}

int32_t FrisbeeThrowTarget(int32_t gauge)
{
    if (gauge == kFrisbeeGaugeStrongest) return 999;
    // A lower gauge is a longer throw: 49 gives 940..949, while 48 is fixed at 999 and takes no
    // draw.
    return (kFrisbeeGaugeRest - gauge) * 10 + FrisbeeRand() % 10;
}

int32_t ChooseFrisbeeOutcome(FrisbeeThrowInput& in)
{
    if (in.mode == 0 && FrisbeeRand() % 100 < FrisbeeRefusalChance(in.affection, in.throwsToday)) {
        // Column 5 of the refusal table is 100 throughout, so while the caller keeps this count
        // the dog refuses each further practice throw.
        in.throwsToday = 5;
        return kFrisbeeRefuse;
    }
    // The clamp also keeps the table row within 0..11.
    const int32_t gauge = std::clamp(in.gauge, kFrisbeeGaugeStrongest, kFrisbeeGaugeRest);
    if (gauge == kFrisbeeGaugeRest) return kFrisbeeNoThrow;
    int32_t chance = 0;
    // With a threshold of 104, gauges from 105 always catch, 97..104 catch at 70 percent, 89..96
    // at 30, and lower ones not at all.
    if (gauge > in.threshold) {
        chance = 100;
    } else if (gauge > in.threshold - 8) {
        chance = 70;
    } else if (gauge > in.threshold - 16) {
        chance = 30;
    }
    const size_t row = static_cast<size_t>((gauge - kFrisbeeGaugeStrongest) / 8);
    const size_t column = static_cast<size_t>(FrisbeeLevelColumn(in.level));
    int32_t outcome = 0;
    if (chance > FrisbeeRand() % 100) {
        outcome = FrisbeeSplit(kFrisbeeCatch[row][column], kFrisbeeCatchRun, kFrisbeeCatchJump, kFrisbeeCatchRun,
                               kFrisbeeCatchJump);
    } else {
        outcome = FrisbeeSplit(kFrisbeeMiss[row][column], kFrisbeeStopShort, kFrisbeeRunPast, kFrisbeeStopShort,
                               kFrisbeeJumpShort);
    }
    // Digging replaces whatever was chosen above, a catch included. The draw stands last, so it is
    // taken only when the other conditions hold.
    if (in.mode == 0 && in.rucksackRoom && in.target >= 300 && ClampFrisbeeLevel(in.level) >= 101 &&
        FrisbeeRand() % 100 < 5) {
        outcome = kFrisbeeDig;
    }
    return outcome;
}

// ---- the frisbee ----

void CFrisbeeDisc::Reset()
{
    *this = CFrisbeeDisc{};
}

void CFrisbeeDisc::Launch(int32_t target, int32_t outcome, CFrisbeeStage& stage)
{
    x = kFrisbeeDiscStart;
    height = 12 * kFrisbeeOne;
    landed = 0;
    // The disc flies further than the dog's target. A target of 10 flies 42.0 and rests near
    // course 122, past the 112 that the dog's state 1 waits for; without the extra the dog would
    // never set off.
    const int32_t extra = target == 0 ? 6 : target < 220 ? 32 : target < 700 ? 48 : 64;
    flightEnd = (target + extra) * kFrisbeeOne;
    deceleration = 512;
    // Losing 512 a frame, a start speed v covers about v * v / 1024, and this root makes that
    // equal flightEnd. A target of 300 flies 348.0, starts at 152576 (about 2.3 a frame) and takes
    // some 298 frames.
    speed = static_cast<int32_t>(std::sqrt(static_cast<float>(flightEnd >> 8) * 4.0f)) << 8;
    int32_t h = flightEnd >> 2;
    const int32_t l = flightEnd > 300 * kFrisbeeOne ? 16 : flightEnd > 200 * kFrisbeeOne ? 12 : 8;
    riseEnd = h;
    riseStep = h / l;
    descentStart = 3 * h;
    // For a jump catch the descent begins at seven eighths of the flight instead of three
    // quarters, so the disc stays high longer. Halving h as well makes it lose the same height
    // over the shorter stretch.
    if (outcome == kFrisbeeCatchJump) {
        descentStart = 3 * h + (h >> 1);
        h -= h >> 1;
    }
    // The disc climbs about l over the first quarter and drops about l + 12 at the end, which
    // takes it from 12.0 back to the ground.
    descentDivisor = h / (l + 12);
    stage.PlayFrisbeeSe(SE_FRISBEE_THROW);
    flown = 0;
    state = kFlying;
}

void CFrisbeeDisc::Step(int32_t dogX, int32_t dogHeight, CFrisbeeStage& stage)
{
    if (state == kHeld) {
        x = dogX;
        height = dogHeight;
        return;
    }
    if (state != kFlying) return;
    flown += speed;
    x = flown + kFrisbeeDiscStart;
    if (flown < riseEnd && riseStep > 0 && riseEnd > 0) {
        // Adds this frame's share of the climb, in proportion to the distance flown. The product
        // passes 32 bits, so it is formed in 64.
        height += static_cast<int32_t>(int64_t{riseEnd / riseStep} * 65536 * speed / riseEnd);
    }
    const int64_t fall = int64_t{flightEnd} - descentStart;
    if (flown >= descentStart && fall > 0 && descentDivisor > 0) {
        height -= static_cast<int32_t>(fall / descentDivisor * 65536 * speed / fall);
        if (height < 0) {
            height = 0;
            landed = 1;
        }
    }
    speed -= deceleration;
    // The flight ends when the speed drops below zero, not when the disc touches the ground;
    // `landed` can be set earlier.
    if (speed < 0) {
        speed = 0;
        state = kLying;
        stage.SpawnFrisbeeEffect("cha_002_jump", x, height, 0.0f);
    }
}

// ---- the dog ----

void CFrisbeeDog::Reset()
{
    // The bark belongs to the dog rather than the throw, so it outlives a reset. previousAction is
    // left alone too, so the next Step plays 863 if another action was last shown.
    const uint32_t keptBark = bark;
    x = kFrisbeeDogStart;
    height = 0;
    target = 0;
    runSpeed = initialRunSpeed = speed = verticalSpeed = 0;
    timer = 0;
    action = 863;
    chasing = 0;
    outcome = 0;
    state = 0;
    shown = 0;
    dustTimer = 0.0f;
    bark = keptBark;
}

void CFrisbeeDog::Start(int32_t targetTenths, int32_t outcome_, const CFrisbeeDisc& disc)
{
    target = targetTenths * kFrisbeeOne;
    outcome = outcome_;
    // Five eighths of the disc's launch speed, but at least 1.0 a frame so that a weak throw still
    // gets a moving dog.
    runSpeed = std::max((disc.speed >> 3) * 5, kFrisbeeOne);
    initialRunSpeed = runSpeed;
    state = 0;
}

void CFrisbeeDog::RunOn(CFrisbeeStage& stage)
{
    // While running, `timer` counts up and allows a bark at even odds on each multiple of 64.
    // Elsewhere it counts down, so a state sets it before relying on TimerOut; a value of 60 runs
    // out on the 61st call.
    ++timer;
    if ((timer & 63) == 0 && (FrisbeeRand() & 1) != 0) {
        stage.StopFrisbeeSe(bark);
        stage.PlayFrisbeeSe(bark);
    }
}

void CFrisbeeDog::Catch(CFrisbeeDisc& disc, CFrisbeeStage& stage)
{
    disc.state = CFrisbeeDisc::kHeld;
    stage.HoldFrisbee(true);
    stage.PlayFrisbeeSe(SE_FRISBEE_CATCH);
    stage.PlayFrisbeeSe(SE_CHEER);
}

bool CFrisbeeDog::Step(CFrisbeeDisc& disc, CFrisbeeStage& stage, float dt)
{
    // 1. The action's motion and the turn to its facing.
    if (action != previousAction) {
        // Act only stores a code, and the behaviour runs after this block, so a new action starts
        // on the following frame. Of several codes set in one frame only the last is played.
        const FrisbeeDogAction a = FrisbeeDogActionFor(action);
        stage.PlayDogAction(a);
        const float yaw = stage.GetDogYaw();
        if (std::fabs(yaw - a.facing) >= 0.001f) {
            turnTween.Start(&tweened, yaw, a.facing - yaw, kFrisbeeTurnFrames, kFrisbeeTurnEase);
            turning = 1;
        }
        previousAction = action;
    }
    if (turning != 0) {
        turnTween.Step();
        stage.SetDogYaw(tweened);
        if (turnTween.IsFinished()) turning = 0;
    }
    // 2. The chase.
    if ((chasing & 1) != 0) {
        // The dog gains a sixteenth of its top speed each frame while the disc is well ahead, then
        // falls back towards half speed.
        if (disc.x - x >= kFrisbeeNear) {
            speed = std::min(speed + runSpeed / 16, runSpeed);
        } else {
            speed = std::max(speed - runSpeed / 16, runSpeed / 2);
        }
        x += speed;
        // Distance run from the line, held at the target so that running past or overshooting does
        // not show more than the throw was worth.
        shown = std::min(target >> 16, (x >> 16) - 96);
        dustTimer -= dt;
        if (dustTimer < 0.0f) {
            // Dust comes faster with speed: at 1.5 a frame the wait is 0.125 seconds.
            dustTimer = 0.2f - static_cast<float>(speed) / kFrisbeeOne * 0.05f;
            stage.SpawnFrisbeeEffect("cha_001_run", x, height, 0.15f);
        }
    }
    // 3. The behaviour.
    const int32_t along = x - kFrisbeeDogStart;
    // Catches go through 2, 3 or 5, 6, 3. Stopping short takes 10 to 13, a short jump 5, 6, 12,
    // 13. Running past takes 7, 8, 9, and digging leaves that path at 8 for 14 to 17.
    switch (state) {
    case 0:
        if (outcome == kFrisbeeRefuse) {
            Act(863);
            chasing = 0;
            timer = 60;
            state = 8;
        } else if (outcome == kFrisbeeNoThrow) {
            timer = 60;
            state = 13;
        } else {
            state = 1;
        }
        break;
    case 1:
        if (disc.x - x <= kFrisbeeNear) break;
        Act(871);
        speed = 0;
        chasing = 1;
        switch (outcome) {
        case kFrisbeeCatchRun:
            timer = 0;
            state = 2;
            break;
        case kFrisbeeCatchJump:
            timer = 0;
            state = 5;
            break;
        case kFrisbeeStopShort:
            // The dog pulls up before the throw's worth: a target of 150 becomes 130. Its top
            // speed is cut as well, twice as hard when the remaining target is under 20.
            if (target < 220 * kFrisbeeOne) target = std::max(target - 20 * kFrisbeeOne, 0);
            runSpeed = std::max(runSpeed - disc.speed / (target < 20 * kFrisbeeOne ? 8 : 16), 0);
            state = 10;
            break;
        case kFrisbeeJumpShort:
            target = target >= 60 * kFrisbeeOne ? target - 30 * kFrisbeeOne : 0;
            state = 5;
            break;
        default:
            state = 7;
            break;
        }
        break;
    case 2:
        if (along < target) {
            RunOn(stage);
            break;
        }
        // Snaps to the exact target, since the last stride may have passed it. The chase is
        // switched off here because state 3 moves x itself.
        x = target + kFrisbeeDogStart;
        timer = 60;
        speed = runSpeed / 2;
        chasing = 0;
        Act(867);
        Catch(disc, stage);
        state = 3;
        break;
    case 3:
        x += speed;
        if (TimerOut()) {
            Act(883);
            state = kDone;
        }
        break;
    case kDone:
        return true;
    case 5:
        if (along < target - kFrisbeeNear) {
            RunOn(stage);
            break;
        }
        stage.StopFrisbeeSe(bark);
        stage.PlayFrisbeeSe(bark);
        // Losing a sixteenth each frame, the jump peaks at 8.5 and is back at 0 on its 33rd frame.
        // The chase stays on, so the dog keeps moving forward in the air.
        verticalSpeed = kFrisbeeOne;
        Act(911);
        state = 6;
        break;
    case 6:
        height += verticalSpeed;
        verticalSpeed -= kFrisbeeOne / 16;
        if (height <= 0) {
            chasing = 0;
            timer = 60;
            if (outcome == kFrisbeeCatchJump) {
                speed = runSpeed / 2;
                height = 0;
                verticalSpeed = 0;
                Act(867);
                // Makes sure the disc is held before state 3, which ends the throw as a catch.
                if (disc.state != CFrisbeeDisc::kHeld) {
                    disc.state = CFrisbeeDisc::kHeld;
                    stage.HoldFrisbee(true);
                }
                state = 3;
            } else {
                Act(863);
                state = 12;
            }
        } else if (verticalSpeed < -kFrisbeeOne / 2) {
            Act(915);
        } else if (verticalSpeed <= kFrisbeeOne / 2) {
            Act(911);
            // Vertical speed is at most half from the eighth frame on, at height 6.25, so the
            // catch comes near the top. The held check keeps its sounds to once.
            if (outcome == kFrisbeeCatchJump && disc.state != CFrisbeeDisc::kHeld) Catch(disc, stage);
        }
        break;
    case 7:
        // Running past ignores the target: the dog goes on to 200.0, then loses its top speed over
        // about 64 frames.
        if (along < 200 * kFrisbeeOne) {
            RunOn(stage);
            break;
        }
        if (speed > 0) {
            runSpeed = std::max(runSpeed - initialRunSpeed / 64, 0);
            // Without a top speed the chase cannot slow the dog further.
            if (runSpeed == 0) speed = 0;
            Act(867);
        }
        if (speed <= 0) {
            Act(863);
            chasing = 0;
            timer = 60;
            state = 8;
        }
        break;
    case 8:
        if (!TimerOut()) break;
        Act(860);
        if (outcome == kFrisbeeDig) {
            timer = 30;
            stage.ShowDogMoodIcon();
            state = 14;
        } else {
            timer = 60;
            state = 9;
        }
        break;
    case 9:
        if (TimerOut()) {
            timer = 0;
            state = kDone;
        }
        break;
    case 10:
        if (along < target) {
            RunOn(stage);
            break;
        }
        timer = target < 20 * kFrisbeeOne ? 15 : 30;
        // The slide covers 8.0 for a very short target and 15.5 otherwise, at half a unit a frame.
        speed = kFrisbeeOne / 2;
        chasing = 0;
        Act(867);
        state = 11;
        break;
    case 11:
        x += speed;
        if (TimerOut()) {
            timer = 60;
            Act(875);
            state = 12;
        }
        break;
    case 12:
        if (TimerOut()) {
            timer = 60;
            Act(860);
            state = 13;
        }
        break;
    case 13:
        if (TimerOut()) {
            // A timer put back to 0 runs out again on the next call, so from here the state checks
            // each frame until the disc lies still.
            timer = 0;
            if (disc.state == CFrisbeeDisc::kLying) state = kDone;
        }
        break;
    case 14:
        if (TimerOut()) {
            timer = 30;
            Act(860);
            state = 15;
        }
        break;
    case 15:
        if (TimerOut()) {
            timer = 60;
            Act(872);
            state = 16;
        }
        break;
    case 16:
        if (!TimerOut()) break;
        // Half the digs find something. The second draw drops its low four bits before it becomes
        // a pick of 0..99.
        if ((FrisbeeRand() & 0x10) != 0) {
            const int32_t item = FrisbeeFoundItem((FrisbeeRand() >> 4) % 100);
            stage.GiveFoundItem(item);
            // The item rises from -10.0 by 11.0 to 1.0. This tween shares `tweened` with the turn,
            // and actions 872 and 860 both face 0.0, so the rise needs no turn beside it.
            itemTween.Start(&tweened, -10.0f, 11.0f, 12.5f, kFrisbeeTurnEase);
        } else {
            outcome = kFrisbeeDugNothing;
        }
        timer = 30;
        Act(860);
        state = 17;
        break;
    case 17:
        if (!itemTween.IsFinished()) {
            itemTween.Step();
            stage.SetFoundItemHeight(tweened);
        }
        if (TimerOut()) state = kDone;
        break;
    default:
        state = kDone;
        break;
    }
    return state == kDone;
}

// ---- world positions ----

float FrisbeeDiscWorldX(int32_t x) { return (static_cast<float>(x) / kFrisbeeOne - 120.0f) * 0.625f + 0.2f; }
// The launch height of 12.0 becomes 9.1. Disc heights scale by 0.75 and dog heights by 0.625, so
// equal course heights differ in the world.
float FrisbeeDiscWorldY(int32_t height) { return static_cast<float>(height) / kFrisbeeOne * 0.75f + 0.1f; }
float FrisbeeDogWorldX(int32_t x, int32_t kind)
{
    // The dog's line at 96.0 lands on -15.0 before the offset for its kind is added.
    return (static_cast<float>(x) / kFrisbeeOne - 120.0f) * 0.625f + FrisbeeDogWorldOffset(kind);
}
float FrisbeeDogWorldY(int32_t height) { return static_cast<float>(height) / kFrisbeeOne * 0.625f - 0.2f; }
