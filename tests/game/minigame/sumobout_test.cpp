// The chicken battle's bout on its own: scripted draws of the math kit's
// random source and a recorded sound service; no models.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "game/minigame/sumobout.h"
#include "geom/mathkit.h"
#include "minigamefixture.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace sumobouttest {

// Positions, heights and speeds are integers scaled by kOne; the tests place hens in whole units
// and multiply.
constexpr int32_t kOne = SumoBout::kOne;

// The random source answers the queued values, then `rest`.
class Draws {
public:
    // The source captures `this`, so a Draws must stay where it was built. Its destructor clears
    // the source instead of restoring an earlier one, so two must not overlap: Place and Frames
    // end theirs before a test creates its own.
    Draws() { SetRandomSource([this] { return Next(); }); }
    ~Draws() { SetRandomSource({}); }
    Draws& Raw(uint32_t r)
    {
        queue.push_back(r);
        return *this;
    }
    // A value whose draw below n is k.
    Draws& Below(uint32_t n, uint32_t k) { return Raw(uint32_t(((uint64_t(k) << 32) + n - 1) / n)); }
    uint32_t Next()
    {
        // Counts fallback answers as well as queued ones, so `used` is the full number of draws
        // the bout made.
        ++used;
        if (queue.empty()) return rest;
        const uint32_t r = queue.front();
        queue.pop_front();
        return r;
    }
    // Raw 32-bit words. Below(100, 89) queues 89 * 2^32 / 100 = 3822520893.44 rounded up to
    // 3822520894; multiplied by 100, its high word is 89 again. Rounding down would give 88.
    std::deque<uint32_t> queue;
    // 0 makes each unqueued draw the lowest possible; tests set all ones to get the highest.
    uint32_t rest = 0;
    int used = 0;
};

// The step sound plays while `playing`.
class SoundLog : public minigametest::SoundLog {
public:
    bool IsPlayingId(uint32_t soundId) override { return playing && soundId == SE_SUMO_STEP; }
    bool playing = false;
};

class SumoBoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameSoundState();
        pel::SetSoundSystem(&sound);
        bout.onMoodIcon = [this](int hen) { icons.push_back(hen); };
    }
    void TearDown() override
    {
        // Detached before the fixture's `sound` member is destroyed, so the global pointer does
        // not dangle.
        pel::SetSoundSystem(nullptr);
        ResetGameSoundState();
    }
    // Both hens as the reset leaves them, then placed; nobody decides.
    void Place(int32_t x0, int32_t y0, uint32_t h0, int32_t x1, int32_t y1, uint32_t h1)
    {
        {
            Draws d;
            bout.Reset(100, 0, 1);
        }
        // Set so high that no hen reaches a fresh decision by itself. Tests that want one lower
        // the limit to 90.
        bout.tuning.decisionLimit = 1u << 30;
        SetHen(0, x0, y0, h0);
        SetHen(1, x1, y1, h1);
    }
    // Takes whole units and leaves the other fields as the reset set them. Headings are quarter
    // turns: 0 faces -y, 1 faces +x, 2 faces +y.
    void SetHen(int i, int32_t x, int32_t y, uint32_t heading)
    {
        SumoFighter& h = bout.hens[size_t(i)];
        h.x = x * kOne;
        h.y = y * kOne;
        h.heading = heading;
    }
    // A hen the rules leave alone: not steered, not jumping, not landed.
    void Hold(int i) { bout.hens[size_t(i)].steering = false; }
    // Puts the hen in mid-jump, far from the landing. hitCheck keeps the reset's value, which
    // decides whether the hit or the clash is tested first.
    void Airborne(int i)
    {
        SumoFighter& h = bout.hens[size_t(i)];
        h.steering = false;
        h.airborne = true;
        h.action = SumoFighter::kJump;
        h.jumpFrame = 10;
    }
    // Frames with the random source answering 0.
    void Frames(int n, bool jump = false)
    {
        Draws d;
        // The button counts for the first frame alone; the rest run without it.
        for (int i = 0; i < n; ++i) bout.Step(jump && i == 0);
    }

    SoundLog sound;
    SumoBout bout;
    std::vector<int> icons;
};

TEST_F(SumoBoutTest, TheEdgeValueIsZeroFromTheMarginToTheRimAndNegativeOutside)
{
    struct Case {
        int32_t dx, dy;
        int32_t expected; // sign: 1 positive, 0 zero, -1 negative
    };
    // The ring has its centre at (120, 70) and a radius of 48, so the rim lies at a squared
    // distance of 48 * 48 = 2304. The cases take points just either side of both ends of the zero
    // band.
    const Case cases[] = {
        {4, 47, 1},   // 2225
        {28, 38, 0},  // 2228
        {44, 19, 0},  // 2297
        {48, 0, 0},   // 2304
        {0, -48, 0},  // 2304
        {1, 48, -1},  // 2305
        {-39, 28, -1} // 2305
    };
    for (const Case& c : cases) {
        const int32_t v = SumoBout::EdgeValue((120 + c.dx) * kOne, (70 + c.dy) * kOne);
        const int32_t sign = v > 0 ? 1 : v < 0 ? -1 : 0;
        EXPECT_EQ(sign, c.expected) << c.dx << "," << c.dy << " gives " << v;
    }
    // Inside the margin and outside the rim the value is (2304 - d^2) * 2304. Here d^2 = 16 + 2209
    // = 2225, which leaves 79; the next point has d^2 = 2305, which leaves -1.
    EXPECT_EQ(SumoBout::EdgeValue((120 + 4) * kOne, (70 + 47) * kOne), 79 * 2304);
    EXPECT_EQ(SumoBout::EdgeValue((120 + 1) * kOne, (70 + 48) * kOne), -2304);
    // Only the integer parts count.
    EXPECT_EQ(SumoBout::EdgeValue((120 + 48) * kOne + 0xFFFF, 70 * kOne + 0xFFFF), 0);
    // The centre gives the largest value, 2304 * 2304 = 5308416, which still fits in 32 bits.
    EXPECT_EQ(SumoBout::EdgeValue(120 * kOne, 70 * kOne), 2304 * 2304);
}

TEST_F(SumoBoutTest, OnTheEdgeAPursuingHenWalksOnlyOnTheRandomChance)
{
    // Pursuing at d^2 = 2304 with the rival far behind it.
    struct Case {
        uint32_t strength;
        uint32_t first;  // draw below 128
        uint32_t second; // draw below 128
        uint32_t action;
    };
    // To walk, the first draw must reach the strength and the second must be above 110. At
    // strength 50 that is 78 of 128 values and then 17 of 128, or about 8 times in 100.
    const Case cases[] = {
        {50, 50, 111, SumoFighter::kWalk},
        {50, 50, 110, SumoFighter::kStand},
        {50, 49, 127, SumoFighter::kStand},
        {0, 0, 111, SumoFighter::kWalk},
    };
    for (const Case& c : cases) {
        // The hen stands 48 units from the centre, facing outwards, with the rival 88 units behind
        // it.
        Place(168, 70, 1, 80, 70, 0);
        Hold(1);
        SumoFighter& hen = bout.hens[0];
        hen.strength = c.strength;
        hen.decision = 0;
        hen.action = SumoFighter::kStand;
        hen.pursuitCounter = 0;
        {
            Draws d;
            // The pursuit takes the first draw for itself, so the two values for the edge have to
            // be queued after it.
            d.Raw(0).Below(128, c.first).Below(128, c.second);
            bout.Step(false);
        }
        EXPECT_EQ(hen.edge, 0);
        EXPECT_EQ(hen.action, c.action) << c.strength << " " << c.first << " " << c.second;
    }
    // Inside the ring it walks without a draw.
    Place(130, 70, 1, 80, 70, 0);
    Hold(1);
    bout.hens[0].decision = 0;
    bout.hens[0].pursuitCounter = 0;
    bout.hens[0].action = SumoFighter::kStand;
    Draws d;
    // Should the walk draw for the edge after all, it would get the highest values; the count of
    // one below is what shows that it does not.
    d.rest = 0xFFFFFFFFu;
    bout.Step(false);
    EXPECT_EQ(bout.hens[0].action, SumoFighter::kWalk);
    EXPECT_EQ(d.used, 1); // the pursuit's first draw only
}

TEST_F(SumoBoutTest, DuringAJumpTheHitAndTheClashTestsTakeTurns)
{
    // Hen 0 at 12 units facing hen 1; hen 1 facing it (or away).
    struct Case {
        uint32_t hitCheckBefore;
        bool otherJumps;
        uint32_t otherHeading;
        int32_t reaction0, reaction1;
    };
    // hitCheck 0 runs the clash test and 1 the hit test. A clash needs both hens in the air and
    // facing each other, so the last two rows give nothing. A hit lands even on a hen that faces
    // away, as in the third row.
    const Case cases[] = {
        {0, true, 0, SumoFighter::kClashWinner, SumoFighter::kClashLoser},
        {1, true, 0, SumoFighter::kHitter, SumoFighter::kHit},
        {1, true, 2, SumoFighter::kHitter, SumoFighter::kHit},
        {0, false, 0, SumoFighter::kNone, SumoFighter::kNone},
        {0, true, 2, SumoFighter::kNone, SumoFighter::kNone},
    };
    for (const Case& c : cases) {
        // The hens are 12 units apart, within the reach of 16, so the outcome depends on the
        // check, the jump and the headings.
        Place(120, 58, 2, 120, 70, c.otherHeading);
        icons.clear();
        Airborne(0);
        bout.hens[0].hitCheck = c.hitCheckBefore;
        bout.hens[0].strength = 200;
        bout.hens[1].strength = 100;
        if (c.otherJumps) {
            Airborne(1);
            bout.hens[1].hitCheck = 5; // its own test runs on a later frame
        } else {
            Hold(1);
            bout.hens[1].action = SumoFighter::kStand;
        }
        {
            Draws d;
            // 50 is below 90, so the stronger hen 0 wins the clash. The hit rows end with the same
            // winner.
            d.Below(100, 50); // the clash: the weaker rival loses below 90
            bout.Step(false);
        }
        SCOPED_TRACE(::testing::Message() << c.hitCheckBefore << " " << c.otherJumps << " " << c.otherHeading);
        EXPECT_EQ(bout.hens[0].reaction, c.reaction0);
        EXPECT_EQ(bout.hens[1].reaction, c.reaction1);
        // With no reaction the jump simply goes on and no mood icon is raised.
        if (c.reaction0 == SumoFighter::kNone) {
            EXPECT_TRUE(bout.hens[0].airborne);
            EXPECT_TRUE(icons.empty());
        } else {
            // Hit and clash end alike: both hens are grounded, the loser is marked hit even after
            // a clash, and the one icon belongs to the loser.
            EXPECT_FALSE(bout.hens[0].airborne);
            EXPECT_TRUE(bout.hens[0].landed && bout.hens[1].landed);
            EXPECT_FALSE(bout.hens[1].steering);
            EXPECT_TRUE(bout.hens[0].wonLast);
            EXPECT_TRUE(bout.hens[1].hit);
            EXPECT_EQ(icons, std::vector<int>{1});
        }
    }
}

TEST_F(SumoBoutTest, ADrawnClashGoesToTheStrongerHenNineTimesInTen)
{
    struct Case {
        uint32_t player, rival, p;
        int loser;
    };
    // Draws 0 to 89 make the weaker hen lose and 90 to 99 the stronger, whichever side it is on.
    // At equal strength, a draw of 10 goes against the player's hen.
    const Case cases[] = {{200, 100, 89, 1}, {200, 100, 90, 0}, {100, 200, 89, 0}, {100, 200, 90, 1}, {100, 100, 10, 0}};
    for (const Case& c : cases) {
        Place(120, 58, 2, 120, 70, 0);
        icons.clear();
        Airborne(0);
        Airborne(1);
        bout.hens[0].strength = c.player;
        bout.hens[1].strength = c.rival;
        Draws d;
        // The only queued draw; both hens hold the reset's hitCheck, so the clash is tested in
        // this very frame.
        d.Below(100, c.p);
        bout.Step(false);
        EXPECT_EQ(bout.hens[size_t(c.loser)].reaction, SumoFighter::kClashLoser);
        EXPECT_EQ(bout.hens[size_t(1 - c.loser)].reaction, SumoFighter::kClashWinner);
        EXPECT_FALSE(bout.hens[size_t(c.loser)].wonLast);
        EXPECT_TRUE(bout.hens[size_t(1 - c.loser)].wonLast);
        EXPECT_EQ(icons, std::vector<int>{c.loser});
    }
}

TEST_F(SumoBoutTest, ButtonSevenJumpsFromStandOrWalkAndOtherwiseOnlyCheers)
{
    struct Case {
        uint32_t action;
        bool steered;
        bool jumps;
        bool cheers;
    };
    // Standing and walking hens jump and cheer, idling ones only cheer, and a hen that is not
    // steered ignores the button altogether.
    const Case cases[] = {
        {SumoFighter::kStand, true, true, true},  {SumoFighter::kWalk, true, true, true},
        {SumoFighter::kIdleA, true, false, true}, {SumoFighter::kIdleB, true, false, true},
        {SumoFighter::kJump, false, false, false}, {SumoFighter::kKnocked, false, false, false},
    };
    for (const Case& c : cases) {
        // 24 units apart, beyond reach, so a jump here cannot turn into a hit.
        Place(120, 58, 2, 120, 82, 0);
        Hold(1);
        sound.ids.clear();
        ResetGameSoundState();
        SumoFighter& hen = bout.hens[0];
        hen.action = c.action;
        hen.decision = 1;
        hen.steering = c.steered;
        // Puts the unsteered hen in the middle of a reaction, so that the step does not hand the
        // steering back to it.
        if (!c.steered) {
            hen.landed = true;
            hen.reaction = SumoFighter::kHit;
            hen.reactionCounter = 1;
            if (c.action == SumoFighter::kJump) hen.jumpFrame = 10;
        }
        SCOPED_TRACE(c.action);
        Frames(1, true);
        // Both conditions are needed: the kJump row begins with that action but is not airborne,
        // and must not count as a new jump.
        EXPECT_EQ(hen.action == SumoFighter::kJump && hen.airborne, c.jumps);
        EXPECT_EQ(sound.Count(SE_SUMO_STEP), c.jumps ? 1u : 0u);
        EXPECT_EQ(bout.ownerPose[0], c.cheers ? 2 : 1);
        if (!c.jumps && c.steered) {
            EXPECT_EQ(hen.action, c.action);
            EXPECT_TRUE(hen.steering);
            // The pose lasts 60 frames: the press frame and these 59. The next frame puts pose 1
            // back and ends the excitement, while the action stays as it was.
            Frames(59);
            EXPECT_EQ(bout.ownerPose[0], 2);
            Frames(1);
            EXPECT_EQ(bout.ownerPose[0], 1);
            EXPECT_FALSE(hen.excited);
            EXPECT_EQ(hen.action, c.action);
        }
    }
}

TEST_F(SumoBoutTest, AWalkingHenStopsFourUnitsShortOfTheOther)
{
    Place(120, 58, 2, 120, 66, 0);
    Hold(1);
    SumoFighter& hen = bout.hens[0];
    hen.decision = 1;
    hen.action = SumoFighter::kWalk;
    int32_t closest = INT32_MAX;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        // Hen 0 walks towards +y, so the gap is the held hen's y minus its own. The minimum over
        // all frames is kept, since the hen could come closer and back off again.
        closest = std::min(closest, bout.hens[1].y - hen.y);
    }
    EXPECT_GT(closest, 4 * kOne);
    // A step is 6400 and is not taken if it would bring the gap to 4 units or less, so the
    // smallest gap is more than 4 units and at most one step above that.
    EXPECT_LE(closest, 4 * kOne + 6400);
    EXPECT_EQ(hen.x, 120 * kOne);
}

TEST_F(SumoBoutTest, AHitHenIsKnockedForSixtyFramesThenWalksAlongTheHittersHeading)
{
    // Hen 0, the hitter, faces 2 and the hit hen faces 1, so taking over the hitter's heading
    // shows as a change.
    Place(120, 58, 2, 120, 70, 1);
    Hold(0);
    SumoFighter& hen = bout.hens[1];
    hen.steering = false;
    hen.landed = true;
    hen.hit = true;
    hen.reaction = SumoFighter::kHit;
    // The action at the moment of the hit sets the speed of the walk: from kIdleB it is 8704, from
    // kStand 6400, as the end of this test shows.
    hen.action = SumoFighter::kIdleB;
    // During these 60 frames the speed is already set, but the hen neither moves nor turns.
    Frames(60);
    EXPECT_EQ(hen.action, SumoFighter::kKnocked);
    EXPECT_EQ(hen.heading, 1u);
    EXPECT_EQ(hen.speed, 8704);
    EXPECT_EQ(hen.y, 70 * kOne);
    // Frame 61 does three things at once: it turns the hen, starts the walk and takes the first
    // step of 8704.
    Frames(1);
    EXPECT_EQ(hen.heading, 2u);
    EXPECT_EQ(hen.action, SumoFighter::kWalk);
    EXPECT_EQ(hen.y, 70 * kOne + 8704);
    EXPECT_EQ(hen.x, 120 * kOne);
    // With the step above that makes 120 steps, and 60 + 120 = 180 frames of reaction.
    Frames(119);
    EXPECT_EQ(hen.y, 70 * kOne + 120 * 8704);
    EXPECT_TRUE(hen.hit);
    EXPECT_FALSE(hen.steering);
    // At 180 the reaction ends and the hen decides at once.
    bout.tuning.decisionLimit = 90;
    Frames(1);
    EXPECT_FALSE(hen.hit);
    EXPECT_TRUE(hen.steering);
    EXPECT_FALSE(hen.landed);
    EXPECT_EQ(hen.reaction, SumoFighter::kNone);
    // Back to the ordinary walking speed once the reaction is over.
    EXPECT_EQ(hen.speed, 6400);
    EXPECT_EQ(hen.decision, 0u); // p 0
    EXPECT_EQ(hen.decisionTimer, 1u);

    // From standing the hit hen is slower.
    Place(120, 58, 2, 120, 70, 1);
    Hold(0);
    hen.steering = false;
    hen.landed = true;
    hen.reaction = SumoFighter::kHit;
    hen.action = SumoFighter::kStand;
    Frames(1);
    EXPECT_EQ(hen.speed, 6400);
}

TEST_F(SumoBoutTest, AHenOfStrengthZeroNeverTurnsToTheOtherAndPursuesAsAWeakHen)
{
    // The middle two values lie either side of 2^24, where the top byte of the draw goes from 0 to
    // 1. With strength 0 that is the closest case.
    for (uint32_t r : {0u, 0x00FFFFFFu, 0x01000000u, 0xFFFFFFFFu}) {
        Place(120, 58, 2, 150, 58, 0); // the other to its left
        Hold(1);
        SumoFighter& hen = bout.hens[0];
        hen.strength = 0;
        // One past the limit set below, so the hen decides in this step. The queued 80 gives
        // decision 3, and both later draws get the same r, so their order does not matter.
        hen.decisionTimer = 91;
        bout.tuning.decisionLimit = 90;
        Draws d;
        d.Below(100, 80).Raw(r).Raw(r);
        bout.Step(false);
        EXPECT_EQ(hen.decision, 3u);
        EXPECT_EQ(hen.heading, 2u) << r;
        EXPECT_EQ(hen.action, SumoFighter::kStand);
    }
    // The other straight ahead, p 75: a weak hen turns about, a strong one
    // keeps its heading.
    struct Case {
        uint32_t r0;
        uint32_t heading;
    };
    // With strength 0 a draw whose top byte is 1 or more makes a weak hen, which turns from 2 to
    // 0. A top byte of 0 still counts as strong and keeps the heading.
    const Case cases[] = {{0x01000000u, 0}, {0xFF000000u, 0}, {0x00FFFFFFu, 2}, {0u, 2}};
    for (const Case& c : cases) {
        Place(120, 58, 2, 120, 70, 0);
        Hold(1);
        SumoFighter& hen = bout.hens[0];
        hen.strength = 0;
        hen.decision = 0;
        hen.pursuitCounter = 25;
        Draws d;
        d.Raw(c.r0).Below(100, 75);
        bout.Step(false);
        EXPECT_EQ(hen.heading, c.heading) << c.r0;
    }
}

TEST_F(SumoBoutTest, TheDecisionFollowsStrengthAndTheLastWin)
{
    struct Case {
        uint32_t strength;
        bool won;
        uint32_t p;
        uint32_t decision;
    };
    // Neighbouring draws such as 34 and 35 pin the cuts. Strength 50 without a win splits at 35,
    // 55 and 75. Strength 250 after a win splits first at 40, and decision 3 begins at 50 already.
    const Case cases[] = {
        {50, false, 34, 0},  {50, false, 35, 1},  {50, false, 54, 1},  {50, false, 55, 2},
        {50, false, 74, 2},  {50, false, 75, 3},  {250, true, 39, 0},  {250, true, 40, 1},
        {250, true, 49, 2},  {250, true, 50, 3},  {80, true, 29, 0},   {80, true, 60, 3},
        {81, false, 39, 0},  {81, false, 70, 3},  {240, true, 54, 2},  {240, true, 55, 3},
        {241, false, 64, 2}, {241, false, 65, 3}, {0, false, 99, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SumoBout::Decide(c.strength, c.won, c.p), c.decision) << c.strength << " " << c.won << " " << c.p;
    }
}

TEST_F(SumoBoutTest, ReachIsSixteenUnitsInAQuarterTurnAndTheBearingNamesTheDiagonals)
{
    // A full turn is 65536 steps, so a quarter is 16384. Angle takes y upwards, while the bout's y
    // grows downwards; callers have to flip the sign.
    EXPECT_EQ(SumoBout::Angle(1, 0), 0u);
    EXPECT_EQ(SumoBout::Angle(0, 1), 16384u);
    EXPECT_EQ(SumoBout::Angle(-1, 0), 32768u);
    EXPECT_EQ(SumoBout::Angle(0, -1), 49152u);
    EXPECT_EQ(SumoBout::Angle(5, 5), 8192u);

    SumoFighter a, b;
    a.x = 120 * kOne;
    a.y = 58 * kOne;
    a.heading = 2;
    b.x = 120 * kOne;
    b.y = 74 * kOne;
    EXPECT_TRUE(bout.InReach(a, b));
    // The distance limit includes 16 units exactly; the smallest step used here, 256, is already
    // too far.
    b.y = 74 * kOne + 256;
    EXPECT_FALSE(bout.InReach(a, b));
    // On the cone's edge (the diagonal, 8192 steps off) and the nearest
    // point past it; within range no point lies between the two.
    b.x = a.x + 2000 * 256;
    b.y = a.y + 2000 * 256;
    // b lies right of and below a, hence the negated y. Heading 2 points at 49152, and the cone
    // takes in 8192 steps, an eighth of a turn, to that side, its edge included.
    EXPECT_EQ(SumoBout::Angle(2000, -2000), 49152u + 8192u);
    EXPECT_TRUE(bout.InReach(a, b));
    b.x = a.x + 2001 * 256;
    const uint32_t past = SumoBout::Angle(2001, -2000);
    EXPECT_GT(past, 49152u + 8192u);
    // Moving b by 1 in 2000 turns the angle by about 1/4000 radian, or 2.6 of the 65536 steps, so
    // the new angle is at most 3 steps past the edge.
    EXPECT_LE(past, 49152u + 8195u);
    EXPECT_FALSE(bout.InReach(a, b));

    // Bearings seen with heading 0 (towards -y) for B at (dx, dy), dy up.
    struct Case {
        int32_t dx, dy;
        uint32_t heading;
        int32_t bearing;
    };
    // 0 to 3 mean ahead, right, behind and left; 4 to 7 are the exact diagonals, clockwise from
    // ahead right. Other directions go to the nearer side, so (3, 9) is ahead. Two hens on the
    // same spot give 0.
    const Case cases[] = {
        {5, 5, 0, 4},  {5, -5, 0, 5}, {-5, -5, 0, 6}, {-5, 5, 0, 7}, {0, 9, 0, 0}, {9, 0, 0, 1},
        {0, -9, 0, 2}, {-9, 0, 0, 3}, {3, 9, 0, 0},   {9, 3, 2, 3},  {5, 5, 1, 7}, {0, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SumoFighter from, to;
        from.x = 120 * kOne;
        from.y = 70 * kOne;
        from.heading = c.heading;
        to.x = from.x + c.dx * 256;
        // dy is written upwards in the table, so it is subtracted from the bout's downward y.
        to.y = from.y - c.dy * 256;
        EXPECT_EQ(SumoBout::Bearing(from, to), c.bearing) << c.dx << "," << c.dy << " h" << c.heading;
    }
}

TEST_F(SumoBoutTest, TheRivalsStrengthRisesWithTheBoutLevelAndAfterTheFirstYear)
{
    struct Case {
        int32_t level, year;
        uint32_t low, high;
    };
    const Case cases[] = {{0, 0, 0, 85}, {0, 1, 0, 127}, {1, 0, 0, 170}, {1, 3, 0, 255}, {2, 0, 0, 255}, {2, 1, 171, 255}};
    for (const Case& c : cases) {
        // The lowest and highest draws must hit both ends of the range exactly; the middle one
        // only has to lie between them.
        for (uint32_t r : {0u, 0x80000000u, 0xFFFFFFFFu}) {
            Draws d;
            d.rest = r;
            bout.Reset(7, c.level, c.year);
            EXPECT_GE(bout.hens[1].strength, c.low);
            EXPECT_LE(bout.hens[1].strength, c.high);
            if (r == 0) {
                EXPECT_EQ(bout.hens[1].strength, c.low);
            }
            if (r == 0xFFFFFFFFu) {
                EXPECT_EQ(bout.hens[1].strength, c.high) << c.level << " " << c.year;
            }
        }
        // The player's hen gets the strength passed in, untouched by level, year or draw.
        EXPECT_EQ(bout.hens[0].strength, 7u);
    }
    // The reset's start.
    EXPECT_EQ(bout.hens[0].x, 120 * kOne);
    EXPECT_EQ(bout.hens[0].y, 58 * kOne);
    EXPECT_EQ(bout.hens[1].y, 82 * kOne);
    EXPECT_EQ(bout.hens[0].heading, 2u);
    // For both hens the shown heading starts one quarter turn on from the real one: 3 for 2, and 1
    // for 0.
    EXPECT_EQ(bout.hens[0].headingShown, 3u);
    EXPECT_EQ(bout.hens[1].heading, 0u);
    EXPECT_EQ(bout.hens[1].headingShown, 1u);
    EXPECT_EQ(bout.hens[0].pursuitCounter, 25u);
    EXPECT_EQ(bout.hens[0].reachCounter, 2u);
    EXPECT_EQ(bout.hens[1].action, SumoFighter::kIdleA);
    EXPECT_EQ(bout.ownerPose[0], 1);
    EXPECT_EQ(bout.crowd, 0);
}

TEST_F(SumoBoutTest, ARingOutPushesTheHenOutFiveUnitsAndSetsThePoses)
{
    struct Case {
        int out;
        SumoBout::Outcome outcome;
        std::array<int32_t, 2> poses;
    };
    const Case cases[] = {{1, SumoBout::Outcome::kRivalOut, {3, 1}}, {0, SumoBout::Outcome::kPlayerOut, {0, 3}}};
    for (const Case& c : cases) {
        Place(120, 70, 0, 120, 70, 0);
        // 28 * 28 + 39 * 39 = 784 + 1521 = 2305, one more than the rim's 2304, which makes it the
        // narrowest ring-out.
        SetHen(c.out, 120 + 28, 70 + 39, 0); // d^2 2305
        SetHen(1 - c.out, 120, 60, 0);
        // Neither hen is steered, so the position after the step comes from the ring-out alone.
        Hold(0);
        Hold(1);
        sound.ids.clear();
        ResetGameSoundState();
        SumoBout::Outcome o;
        {
            Draws d;
            o = bout.Step(false);
        }
        EXPECT_EQ(o, c.outcome);
        const SumoFighter& hen = bout.hens[size_t(c.out)];
        const double dx = double(hen.x) / kOne - 120.0;
        const double dy = double(hen.y) / kOne - 70.0;
        // The push runs along the line from the centre: the distance grows from about 48.01 to
        // 53.01 while the slope stays 39 / 28.
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), std::sqrt(2305.0) + 5.0, 1e-4);
        EXPECT_NEAR(dy / dx, 39.0 / 28.0, 1e-4);
        EXPECT_EQ(hen.height, -4 * kOne);
        EXPECT_EQ(sound.Count(SE_STEP_GROUND), 1u);
        // The winner's owner takes pose 3. The loser's owner takes pose 1 on the rival's side but
        // 0 on the player's.
        EXPECT_EQ(bout.ownerPose, c.poses);
        EXPECT_EQ(bout.crowd, 1);
    }
}

TEST_F(SumoBoutTest, AJumpArcsEightUnitsHighAndLandsAfterSixtyFrames)
{
    EXPECT_EQ(SumoBout::JumpHeight(0), 0);
    // The arc peaks halfway, at frame 29, and is back at 0 by frame 58. Later frames stay at 0
    // instead of going below the ground.
    EXPECT_EQ(SumoBout::JumpHeight(29), 8 * kOne);
    EXPECT_EQ(SumoBout::JumpHeight(58), 0);
    EXPECT_EQ(SumoBout::JumpHeight(59), 0);
    Place(120, 58, 2, 120, 90, 0);
    Hold(1);
    bout.hens[0].action = SumoFighter::kStand;
    Frames(1, true);
    ASSERT_TRUE(bout.hens[0].airborne);
    // The press frame and these 28 make 29, the peak of the arc.
    Frames(28);
    EXPECT_EQ(bout.hens[0].height, 8 * kOne);
    // Brings the count to 59: the height is back at 0, but the landing itself comes one frame
    // later, on the sixtieth.
    Frames(30);
    EXPECT_FALSE(bout.hens[0].landed);
    Frames(1);
    EXPECT_EQ(bout.hens[0].reaction, SumoFighter::kLanding);
    EXPECT_TRUE(bout.hens[0].landed);
    EXPECT_EQ(sound.Count(SE_CHEER), 1u);
    // The plain landing walks 120 frames, then the hen steers again.
    Frames(120);
    EXPECT_EQ(bout.hens[0].action, SumoFighter::kWalk);
    EXPECT_FALSE(bout.hens[0].steering);
    Frames(1);
    EXPECT_TRUE(bout.hens[0].steering);

    // The arcs after a ring-out: a hen not landed hops and lands standing.
    bout.hens[1].landed = false;
    bout.hens[1].jumpFrame = 0;
    bout.hens[1].action = SumoFighter::kIdleA;
    // A hen that has already landed must be left alone; its odd height of 5 has to survive all the
    // calls.
    bout.hens[0].landed = true;
    bout.hens[0].height = 5;
    // After 57 calls the hen is still just above the ground; call 58 brings the height to 0 and
    // lands it.
    for (int i = 0; i < 57; ++i) bout.StepLandingArcs();
    EXPECT_GT(bout.hens[1].height, 0);
    EXPECT_FALSE(bout.hens[1].landed);
    bout.StepLandingArcs();
    EXPECT_EQ(bout.hens[1].height, 0);
    EXPECT_TRUE(bout.hens[1].landed);
    EXPECT_EQ(bout.hens[1].action, SumoFighter::kStand);
    EXPECT_EQ(bout.hens[0].height, 5);
}

TEST_F(SumoBoutTest, TheRivalWeighsAJumpEveryTwentyFiveFrames)
{
    struct Case {
        uint32_t strength;
        int32_t otherY; // the player's hen: 12 ahead (in reach) or far ahead
        uint32_t action;
        bool useShift;
        uint32_t q;
        bool jumps;
    };
    // Strengths 50 and 90 lie either side of 80 and read the draw in opposite ways. In reach, the
    // weak rival jumps above 20 and the strong one below 70. Out of reach, or beside the hen, it
    // is above 115 and below 60. An idling rival does not jump.
    const Case cases[] = {
        {50, 70, SumoFighter::kStand, false, 21, true},  {50, 70, SumoFighter::kStand, false, 20, false},
        {90, 70, SumoFighter::kWalk, false, 69, true},   {90, 70, SumoFighter::kWalk, false, 70, false},
        {50, 30, SumoFighter::kStand, true, 116, true},  {50, 30, SumoFighter::kStand, true, 115, false},
        {90, 30, SumoFighter::kStand, true, 59, true},   {90, 30, SumoFighter::kStand, true, 60, false},
        {90, 82, SumoFighter::kStand, true, 61, true},   {50, 82, SumoFighter::kStand, true, 114, true},
        {50, 70, SumoFighter::kIdleA, false, 116, false}, {90, 70, SumoFighter::kIdleA, false, 59, false},
    };
    for (const Case& c : cases) {
        // The rival at (120, 82) facing -y; the player's hen ahead or beside.
        Place(c.otherY == 82 ? 100 : 120, c.otherY, 2, 120, 82, 0);
        Hold(0);
        SumoFighter& rival = bout.hens[1];
        rival.strength = c.strength;
        rival.action = c.action;
        rival.decision = 1;
        sound.ids.clear();
        ResetGameSoundState();
        // Each draw in these frames is 0, which would make a strong rival jump, so its still being
        // steered afterwards shows that nothing was weighed before frame 25.
        Frames(24);
        EXPECT_TRUE(rival.steering);
        Draws d;
        if (c.useShift) {
            // Puts q in the top seven bits. As 128 is a power of two, Below(128, q) queues the
            // same word; the two forms just mirror the two ways the draw is taken.
            d.Raw(c.q << 25);
        } else {
            d.Below(128, c.q);
        }
        bout.Step(false);
        SCOPED_TRACE(::testing::Message() << c.strength << " y" << c.otherY << " a" << c.action << " q" << c.q);
        const bool idle = c.action == SumoFighter::kIdleA;
        EXPECT_EQ(rival.airborne, c.jumps && !idle);
        // An idling rival still gets excited by the draw that would have made it jump, using the
        // out-of-reach limits: 116 for strength 50, 59 for strength 90.
        EXPECT_EQ(rival.excited, c.jumps || (idle && (c.strength > 80 ? c.q < 60 : c.q > 115)));
        // The counter starts over whether or not the rival jumped.
        EXPECT_EQ(bout.rivalJumpCounter, 0u);
    }
}

} // namespace sumobouttest
