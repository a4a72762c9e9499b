// One bout of the chicken battle: the fighters' steering, jumps, reach and the ring's edge.
#include "game/minigame/sumobout.h"

#include <cmath>
#include <cstdlib>

#include "geom/mathkit.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Runs the bout as a small state machine per hen. Step turns the button and the rival's draws into
// jumps, steps both hens, tests the ring's edge and moves the hens last. A steering hen follows a
// decision that is redrawn from time to time; a jump takes steering away, and the reaction after
// it gives steering back. The hens write into each other's records, so their order matters. Reset
// needs the tuning already set and must come before the first Step.
constexpr int32_t kBoutMinGap = 4 << 16;
constexpr int32_t kBoutJumpTop = 8;
constexpr int64_t kBoutArcSpan = 841;
constexpr uint32_t kBoutJumpFrames = 60;
constexpr uint32_t kBoutCheerFrames = 60;
constexpr int32_t kBoutOutShift = 5;
constexpr int32_t kBoutOutHeight = -4;
constexpr double kBoutPi = 3.14159265358979323846;

// Scales a 32-bit draw to 0..n-1 by keeping the high half of the product: a draw of 0x80000000
// with `n` 100 gives 50.
uint32_t BoutDrawBelow(uint32_t n) { return uint32_t((uint64_t(Random()) * n) >> 32); }

// Headings' directions as angles of the reach test.
constexpr uint32_t kBoutHeadingAngle[4] = {16384, 0, 49152, 32768};

uint32_t BoutTurned(uint32_t heading, uint32_t by) { return (heading + by) & 3u; }

bool BoutStandsOrWalks(const SumoFighter& hen)
{
    return hen.action == SumoFighter::kStand || hen.action == SumoFighter::kWalk;
}

} // namespace

// ---- rules ----

int32_t SumoBout::EdgeValue(int32_t x, int32_t y)
{
    // Whole ring units from the centre. The margin r2 - d2 is scaled by r2, which is 2304: at
    // distance 47 the value is 95 * 2304 = 218880, inside; margins of 1 to 78 give at most 179712
    // and read as 0, the edge; at distance 49 it is -223488, out.
    const int64_t dx = (x >> 16) - kCentreX;
    const int64_t dy = (y >> 16) - kCentreY;
    const int64_t d2 = dx * dx + dy * dy;
    const int64_t r2 = int64_t(kRadius) * kRadius;
    // Positions stay near the ring; a far one only needs to read as out.
    const int64_t wide = (r2 - d2) * r2;
    const int32_t value = wide < INT32_MIN ? INT32_MIN : int32_t(wide);
    // A small positive margin counts as on the edge.
    if (uint32_t(value) - 1u <= 182014u) return 0;
    return value;
}

uint32_t SumoBout::Angle(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0) return 0;
    const double turns = std::atan2(double(dy), double(dx)) / (2.0 * kBoutPi);
    // The mask wraps negative turns into the circle: (0, -1) is -0.25 turns, or -16384, and comes
    // out as 49152.
    return uint32_t(int64_t(std::llround(turns * 65536.0))) & 0xFFFFu;
}

bool SumoBout::InReach(const SumoFighter& a, const SumoFighter& b) const
{
    const int64_t dx = int64_t(b.x >> 8) - (a.x >> 8);
    // Taken the other way round than dx, because angles turn towards -y. Both differences are in
    // 1/256 units, as is the range.
    const int64_t dy = int64_t(a.y >> 8) - (b.y >> 8);
    const int64_t range = int64_t(tuning.reach) * 256;
    if (dx * dx + dy * dy > range * range) return false;
    const uint32_t angle = Angle(int32_t(dx), int32_t(dy));
    const uint32_t off = (angle - kBoutHeadingAngle[a.heading & 3u]) & 0xFFFFu;
    // Folds the difference to the shorter way round, so 60000 counts as 5536. With the default
    // half angle a hen exactly 45 degrees off the heading is still in reach.
    const uint32_t apart = off > 32768u ? 65536u - off : off;
    return apart <= uint32_t(tuning.reachHalfAngle);
}

// Gives the quarter turns that would make `a` face `b`, 0 to 3, or 4 + k when `b` lies exactly
// between turns k and k + 1. With heading 1 and `b` towards -y the result is (0 - 1 + 4) & 3 = 3.
// Hens on the same spot give 0, as if `b` were straight ahead.
int32_t SumoBout::Bearing(const SumoFighter& a, const SumoFighter& b)
{
    const int32_t dx = (b.x >> 8) - (a.x >> 8);
    const int32_t dy = (a.y >> 8) - (b.y >> 8);
    if (dx == 0 && dy == 0) return 0;
    const int32_t h = int32_t(a.heading & 3u);
    auto sector = [h](int32_t heading) { return (heading - h + 4) & 3; };
    auto diagonal = [h](int32_t first) { return 4 + ((first - h + 4) & 3); };
    if (dx == dy) return diagonal(dx > 0 ? 0 : 2);
    if (dx == -dy) return diagonal(dx > 0 ? 1 : 3);
    const int32_t ax = std::abs(dx);
    const int32_t ay = std::abs(dy);
    if (ay > ax) return sector(dy > 0 ? 0 : 2);
    return sector(dx > 0 ? 1 : 3);
}

uint32_t SumoBout::Decide(uint32_t strength, bool wonLast, uint32_t p)
{
    // Upper ends of decisions 0, 1 and 2 by strength band and last win.
    static constexpr uint32_t kBoutDecisionEnds[3][2][3] = {
        {{35, 55, 75}, {30, 45, 60}},
        {{40, 55, 70}, {35, 45, 55}},
        {{45, 55, 65}, {40, 45, 50}},
    };
    // `p` runs from 0 to 99. At strength 100 a `p` of 60 gives decision 2 without a last win (60 <
    // 70), but 3 with one, as the last end is then 55.
    const int band = strength <= 80 ? 0 : strength <= 240 ? 1 : 2;
    const uint32_t* ends = kBoutDecisionEnds[band][wonLast ? 1 : 0];
    for (uint32_t d = 0; d < 3; ++d) {
        if (p < ends[d]) return d;
    }
    return 3;
}

int32_t SumoBout::JumpHeight(uint32_t frame)
{
    // A parabola around frame 29, whose square is kBoutArcSpan: frames 0 and 58 give 0, frame 29
    // the top of 8 units, and later frames would go below the ground and are held at 0.
    const int64_t t = int64_t(frame) - 29;
    const int64_t h = int64_t(kBoutJumpTop) * kOne * (kBoutArcSpan - t * t) / kBoutArcSpan;
    return h > 0 ? int32_t(h) : 0;
}

uint32_t SumoBout::DrawRivalStrength(int32_t boutLevel, int32_t year)
{
    const bool first = year == 0;
    switch (boutLevel) {
    case 0:
        return first ? BoutDrawBelow(86) : Random() >> 25;
    case 1:
        return first ? BoutDrawBelow(171) : Random() >> 24;
    default:
        return first ? Random() >> 24 : 171 + BoutDrawBelow(85);
    }
}

// ---- reset ----

void SumoBout::Reset(uint32_t playerStrength, int32_t boutLevel, int32_t year)
{
    for (SumoFighter& hen : hens) {
        hen.speed = tuning.baseSpeed;
        hen.action = SumoFighter::kIdleA;
        hen.steering = true;
        hen.decision = 3;
        hen.reaction = SumoFighter::kNone;
        hen.jumpFrame = 0;
        hen.hitCheck = 0;
        hen.reactionCounter = 0;
        hen.decisionTimer = 0;
        hen.excitementCounter = 0;
        hen.height = 0;
        // Both counters start full, so with the default tuning the first pursuit turns and tests
        // the reach at once.
        hen.pursuitCounter = 25;
        hen.reachCounter = 2;
        hen.excited = hen.airborne = hen.landed = hen.wonLast = hen.hit = false;
    }
    hens[0].x = 120 * kOne;
    hens[0].y = 58 * kOne;
    hens[0].heading = 2;
    hens[0].headingShown = 3;
    hens[1].x = 120 * kOne;
    hens[1].y = 82 * kOne;
    hens[1].heading = 0;
    hens[1].headingShown = 1;
    for (SumoFighter& hen : hens) hen.edge = EdgeValue(hen.x, hen.y);
    ownerPose = {1, 1};
    crowd = 0;
    rivalJumpCounter = 0;
    hens[0].strength = playerStrength;
    hens[1].strength = DrawRivalStrength(boutLevel, year);
}

// ---- the frame ----

SumoBout::Outcome SumoBout::Step(bool jumpPressed)
{
    // 1.
    SumoFighter& player = hens[0];
    if (player.steering && jumpPressed) {
        // Set even while the hen idles and cannot jump; the press then only changes the owner's
        // pose.
        player.excited = true;
        if (BoutStandsOrWalks(player)) StartJump(player);
    }
    // 2.
    if (hens[1].steering) {
        if (++rivalJumpCounter >= tuning.rivalJumpPeriod) {
            rivalJumpCounter = 0;
            RivalJumpDecision();
        }
    }
    // 3.
    for (int i = 0; i < 2; ++i) {
        SumoFighter& hen = hens[size_t(i)];
        if (!hen.excited) continue;
        if (hen.excitementCounter >= kBoutCheerFrames) {
            ownerPose[size_t(i)] = 1;
            hen.excited = false;
            hen.excitementCounter = 0;
        } else {
            ownerPose[size_t(i)] = 2;
            ++hen.excitementCounter;
        }
    }
    // 4.
    StepHen(0);
    StepHen(1);
    // 5.
    if (hens[0].edge < 0) {
        RingOut(0);
        return Outcome::kPlayerOut;
    }
    // Reached only while the player's hen is in, so the player loses when both are out. The edge
    // values date from StepHen, before this frame's moves, so a step over the edge counts on the
    // next frame.
    if (hens[1].edge < 0) {
        RingOut(1);
        return Outcome::kRivalOut;
    }
    // 6.
    Move(0);
    Move(1);
    return Outcome::kNone;
}

void SumoBout::StepHen(int index)
{
    SumoFighter& hen = hens[size_t(index)];
    hen.edge = EdgeValue(hen.x, hen.y);
    if (!hen.steering) {
        if (hen.airborne && !hen.landed) {
            Jump(index);
        } else if (hen.landed) {
            LandingReaction(index);
        }
        // A reaction that has just ended gives steering back, and the hen goes on to a new
        // decision in this same call.
        if (!hen.steering) return;
    }
    bool decided = false;
    if (hen.decisionTimer > tuning.decisionLimit) {
        hen.decision = Decide(hen.strength, hen.wonLast, BoutDrawBelow(100));
        hen.decisionTimer = 0;
        decided = true;
    }
    Steer(index, decided);
    // Each steering hen advances both timers, so they gain 2 a frame while both steer and 1 while
    // the other jumps or reacts. The default limit of 90 is thus passed after about 45 frames of
    // both steering.
    ++hens[0].decisionTimer;
    ++hens[1].decisionTimer;
}

void SumoBout::Steer(int index, bool decided)
{
    SumoFighter& hen = hens[size_t(index)];
    switch (hen.decision) {
    case 0: {
        pel::CCrossSound* sound = pel::GetSoundSystem();
        if (sound == nullptr || !sound->IsPlayingId(SE_SUMO_STEP)) PlaySe(SE_SUMO_STEP, 0, 0);
        Pursue(index);
        break;
    }
    case 1:
    case 2:
        if (decided) {
            hen.action = hen.decision == 1 ? SumoFighter::kIdleA : SumoFighter::kIdleB;
            hen.heading = BoutDrawBelow(4);
        }
        break;
    default:
        if (decided) Turn(index);
        break;
    }
}

void SumoBout::Turn(int index)
{
    SumoFighter& hen = hens[size_t(index)];
    const SumoFighter& other = hens[size_t(1 - index)];
    // The hen faces its opponent with a chance of strength / 256. For bearings 0 to 3 both tables
    // hold the exact turn; on a diagonal the coin picks one of the two neighbours, so bearing 5
    // turns by 1 or 2.
    if ((Random() >> 24) < hen.strength) {
        const bool coin = BoutDrawBelow(2) != 0;
        static constexpr uint32_t kBoutTurnHeads[8] = {0, 1, 2, 3, 1, 1, 3, 3};
        static constexpr uint32_t kBoutTurnTails[8] = {0, 1, 2, 3, 0, 2, 2, 0};
        const int32_t b = Bearing(hen, other);
        hen.heading = BoutTurned(hen.heading, coin ? kBoutTurnHeads[b] : kBoutTurnTails[b]);
    }
    hen.action = SumoFighter::kStand;
}

void SumoBout::Pursue(int index)
{
    SumoFighter& hen = hens[size_t(index)];
    const SumoFighter& other = hens[size_t(1 - index)];
    const uint32_t r0 = Random();
    if (hen.pursuitCounter >= tuning.pursuitPeriod) {
        hen.pursuitCounter = 0;
        const uint32_t p = BoutDrawBelow(100);
        const int32_t b = Bearing(hen, other);
        // Strength 64 is weak for draws of 65 to 255, 191 in 256. A weak hen takes the turn
        // towards its opponent in 75 of 100 draws, another in 90. A diagonal bearing leaves the
        // heading alone.
        const bool weak = hen.strength < (r0 >> 24);
        uint32_t turn = 0;
        if (weak) {
            switch (b) {
            case 0: turn = p >= 90 ? 1 : p >= 80 ? 3 : p >= 75 ? 2 : 0; break;
            case 1: turn = p >= 25 ? 1 : p >= 20 ? 3 : p >= 10 ? 2 : 0; break;
            case 2: turn = p >= 90 ? 1 : p >= 80 ? 3 : p >= 5 ? 2 : 0; break;
            case 3: turn = p >= 95 ? 1 : p >= 20 ? 3 : p >= 10 ? 2 : 0; break;
            default: break;
            }
        } else {
            switch (b) {
            case 0: turn = p >= 95 ? 1 : p >= 90 ? 3 : 0; break;
            case 1: turn = p >= 95 ? 2 : p >= 90 ? 0 : 1; break;
            case 2: turn = p >= 95 ? 1 : p >= 90 ? 3 : 2; break;
            case 3: turn = p >= 95 ? 2 : p >= 90 ? 0 : 3; break;
            default: break;
            }
        }
        hen.heading = BoutTurned(hen.heading, turn);
    }
    if (hen.reachCounter > 1) {
        hen.reachCounter = 0;
        if (!InReach(hen, other)) {
            // On the edge, value 0, the hen mostly stops: its strength must not exceed a draw of 0
            // to 127, and a second draw must be over 110. A strength of 128 or more never passes
            // the first test.
            const bool walks = hen.edge != 0 || (hen.strength <= BoutDrawBelow(128) && BoutDrawBelow(128) > 110);
            hen.action = walks ? SumoFighter::kWalk : SumoFighter::kStand;
        } else if (hen.strength > 239 && BoutDrawBelow(128) > 120) {
            if (BoutStandsOrWalks(hen)) StartJump(hen);
        } else {
            hen.action = SumoFighter::kStand;
        }
    }
    ++hen.reachCounter;
    ++hen.pursuitCounter;
}

void SumoBout::RivalJumpDecision()
{
    SumoFighter& rival = hens[1];
    const SumoFighter& player = hens[0];
    const bool strong = rival.strength > 80;
    const std::array<uint32_t, 8>& t = tuning.rivalJump;
    bool jumps = false;
    if (BoutStandsOrWalks(rival)) {
        if (InReach(rival, player)) {
            const uint32_t q = BoutDrawBelow(128);
            // A strong rival jumps on low draws and a weak one on high draws, by default 70 and
            // 107 in 128. For an opponent out of reach and not straight ahead the comparisons are
            // turned round, so raising those two entries has the opposite effect.
            jumps = strong ? q < t[0] : q > t[1];
        } else if (Bearing(rival, player) == 0) {
            const uint32_t q = Random() >> 25;
            jumps = strong ? q < t[2] : q > t[3];
        } else {
            const uint32_t q = Random() >> 25;
            jumps = strong ? q > t[4] : q < t[5];
        }
    } else {
        const uint32_t q = BoutDrawBelow(128);
        jumps = strong ? q < t[6] : q > t[7];
    }
    if (!jumps) return;
    // Set even when the rival's action rules out a jump; then only its owner's pose changes.
    rival.excited = true;
    if (BoutStandsOrWalks(rival)) StartJump(rival);
}

void SumoBout::StartJump(SumoFighter& hen)
{
    hen.steering = false;
    hen.jumpFrame = 0;
    hen.airborne = true;
    hen.action = SumoFighter::kJump;
    PlaySe(SE_SUMO_STEP, 0, 0);
}

void SumoBout::MoodIcon(int index)
{
    if (onMoodIcon) onMoodIcon(index);
}

void SumoBout::Jump(int index)
{
    SumoFighter& j = hens[size_t(index)];
    SumoFighter& o = hens[size_t(1 - index)];
    // With the default period of 2 the calls alternate: a count of 1 tests for a clash, a count of
    // 2 for a plain hit, and the count is then cleared. A longer period would mostly be cleared
    // before it is reached, so plain hits would all but stop.
    ++j.hitCheck;
    ++j.jumpFrame;
    if (j.hitCheck >= tuning.hitCheckPeriod && InReach(j, o)) {
        j.reaction = SumoFighter::kHitter;
        o.reaction = SumoFighter::kHit;
        MoodIcon(1 - index);
        o.hit = true;
        j.airborne = false;
        j.landed = true;
        j.wonLast = true;
        // The hit hen is marked as landed wherever it was, so StepHen sends it to LandingReaction.
        // Its action and jump frame stay, because a hen hit in mid-jump finishes its arc first.
        o.airborne = false;
        o.landed = true;
        o.steering = false;
        o.reactionCounter = 0;
        return;
    }
    if (j.hitCheck < tuning.hitCheckPeriod && o.action == SumoFighter::kJump && InReach(j, o) && InReach(o, j)) {
        j.airborne = o.airborne = false;
        j.landed = o.landed = true;
        o.steering = false;
        j.reactionCounter = o.reactionCounter = 0;
        const uint32_t p = BoutDrawBelow(100);
        // The stronger hen wins 90 draws in 100. At equal strength the rival counts as the
        // stronger one.
        const bool playerLoses = hens[1].strength < hens[0].strength ? p >= 90 : p < 90;
        const int loser = playerLoses ? 0 : 1;
        hens[size_t(loser)].reaction = SumoFighter::kClashLoser;
        MoodIcon(loser);
        hens[size_t(loser)].hit = true;
        hens[size_t(1 - loser)].reaction = SumoFighter::kClashWinner;
        for (SumoFighter& hen : hens) hen.wonLast = hen.reaction != SumoFighter::kClashLoser;
        return;
    }
    if (j.hitCheck > 1) j.hitCheck = 0;
    if (j.jumpFrame > kBoutJumpFrames - 1) {
        j.jumpFrame = 0;
        j.reaction = SumoFighter::kLanding;
        j.landed = true;
        j.airborne = false;
        j.wonLast = false;
        PlaySe(SE_CHEER, 0, 0);
    }
}

void SumoBout::EndReaction(SumoFighter& hen)
{
    hen.reactionCounter = 0;
    hen.reaction = SumoFighter::kNone;
    hen.steering = true;
    hen.landed = false;
    hen.speed = tuning.baseSpeed;
    // One past the limit, so StepHen draws a new decision at once instead of resuming the one from
    // before the jump.
    hen.decisionTimer = tuning.decisionLimit + 1;
}

void SumoBout::LandingReaction(int index)
{
    SumoFighter& hen = hens[size_t(index)];
    const SumoFighter& other = hens[size_t(1 - index)];
    // Lets a jump cut short by a hit or a clash play to its end. At frame 60 the count returns to
    // 0, which fails this test, so the reaction itself starts on the next frame.
    if (hen.action == SumoFighter::kJump && hen.jumpFrame >= 1 && hen.jumpFrame < kBoutJumpFrames) {
        if (++hen.jumpFrame >= kBoutJumpFrames) {
            hen.jumpFrame = 0;
            PlaySe(SE_CHEER, 0, 0);
        }
        return;
    }
    uint32_t& n = hen.reactionCounter;
    const std::array<uint32_t, 4>& limit = tuning.reactionLimit;
    auto walk = [&hen](int32_t speed) {
        hen.speed = speed;
        hen.action = SumoFighter::kWalk;
    };
    switch (hen.reaction) {
    case SumoFighter::kNone:
        ++n;
        hen.steering = true;
        hen.landed = false;
        return;
    case SumoFighter::kLanding:
        if (n < limit[1]) {
            walk(tuning.landingSpeed);
            ++n;
            return;
        }
        break;
    case SumoFighter::kHitter:
        // The limit is unsigned: below 60 the subtraction would wrap to a huge number and the walk
        // would hardly ever end. The clash loser's limit has the same floor.
        if (n < limit[0] - 60) {
            walk(tuning.hitterSpeed);
            ++n;
            return;
        }
        break;
    case SumoFighter::kClashWinner:
        if (n < 60) {
            // Puts the count past the test above, so the extra hop starts just once. The block at
            // the top plays it from frame 1, and the hen then walks for counts 61 to 179 by
            // default.
            n = 61;
            hen.action = SumoFighter::kJump;
            hen.jumpFrame = 1;
            return;
        }
        if (n < limit[2]) {
            walk(tuning.clashWinnerSpeed);
            ++n;
            return;
        }
        break;
    case SumoFighter::kHit:
        if (n < 60) {
            // The speed of the push is chosen once, from the action the hen still has before
            // kKnocked replaces it. A hen that was jumping keeps its speed.
            if (n == 0) {
                if (BoutStandsOrWalks(hen)) {
                    hen.speed = tuning.hitFromStandSpeed;
                } else if (hen.action == SumoFighter::kIdleA || hen.action == SumoFighter::kIdleB) {
                    hen.speed = tuning.hitFromIdleSpeed;
                }
            }
            hen.action = SumoFighter::kKnocked;
            ++n;
            return;
        }
        if (n < limit[0]) {
            // After 60 frames on the spot the hen is driven along the hitter's heading for 120
            // frames by default: at speed 6400 that is 120 * 6400 / 65536, up to about 11.7 units.
            if (n == 60) hen.heading = other.heading;
            hen.action = SumoFighter::kWalk;
            ++n;
            return;
        }
        hen.hit = false;
        break;
    case SumoFighter::kClashLoser:
        if (n < 30) {
            hen.action = SumoFighter::kKnocked;
            ++n;
            return;
        }
        if (n < limit[3] - 60) {
            if (n == 30) hen.heading = other.heading;
            walk(tuning.clashLoserSpeed);
            ++n;
            return;
        }
        hen.hit = false;
        break;
    default:
        break;
    }
    EndReaction(hen);
}

void SumoBout::RingOut(int index)
{
    SumoFighter& hen = hens[size_t(index)];
    const double dx = double(hen.x) / kOne - kCentreX;
    const double dy = double(hen.y) / kOne - kCentreY;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Pushes the hen 5 units straight outwards, say from 49 units off the centre to 54. The test
    // keeps a length of 0 out of the division.
    if (length > 0.0) {
        hen.x += int32_t(std::lround(dx / length * kBoutOutShift * kOne));
        hen.y += int32_t(std::lround(dy / length * kBoutOutShift * kOne));
    }
    hen.height = kBoutOutHeight * kOne;
    PlaySe(SE_STEP_GROUND, 0, 0);
    if (index == 0) {
        ownerPose = {0, 3};
    } else {
        ownerPose = {3, 1};
    }
    crowd = 1;
}

void SumoBout::Move(int index)
{
    SumoFighter& hen = hens[size_t(index)];
    const SumoFighter& other = hens[size_t(1 - index)];
    if (hen.action == SumoFighter::kWalk) {
        static constexpr int32_t kBoutStepX[4] = {0, 1, 0, -1};
        static constexpr int32_t kBoutStepY[4] = {-1, 0, 1, 0};
        const int64_t nx = int64_t(hen.x) + int64_t(kBoutStepX[hen.heading & 3u]) * hen.speed;
        const int64_t ny = int64_t(hen.y) + int64_t(kBoutStepY[hen.heading & 3u]) * hen.speed;
        // A step is made whole or not at all: a target 4 units or less from the other hen is
        // dropped. The squared gap of 2 to the 36th needs 64 bits.
        const int64_t gx = nx - other.x;
        const int64_t gy = ny - other.y;
        if (gx * gx + gy * gy > int64_t(kBoutMinGap) * kBoutMinGap) {
            hen.x = int32_t(nx);
            hen.y = int32_t(ny);
        }
    } else if (hen.action == SumoFighter::kJump) {
        // A jumping hen rises in place, with x and y unchanged. When a jump ends, its frame is 0
        // while the action is still kJump, so this also sets the hen back on the ground.
        hen.height = JumpHeight(hen.jumpFrame);
    }
}

void SumoBout::StepLandingArcs()
{
    for (SumoFighter& hen : hens) {
        // Landed hens are passed over, so the call can be repeated after both are down. From frame
        // 0 a hop takes 58 calls, where the height is 0 again.
        if (hen.landed || hen.jumpFrame >= kBoutJumpFrames) continue;
        ++hen.jumpFrame;
        hen.height = JumpHeight(hen.jumpFrame);
        if (hen.height <= 0) {
            hen.action = SumoFighter::kStand;
            hen.landed = true;
        }
    }
}
