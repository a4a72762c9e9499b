/*
 * Checks the rules of a two-fighter ring fight, first by calling single rules on hand-made
 * fighters, then by running whole frames through a scene driver. Fighter 0 is the player's and
 * fighter 1 the rival. The direct tests write fighter state into the scene's body, call one rule
 * such as ResolveJump or ApplyResult, and read the fields back. The frame tests enter through
 * Fight and change state from the driver's frame callback. Random draws are fixed by a
 * RandSourceScope wherever an outcome could hang on them.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "rules/runtime/handheld.h"
#include "rules/scenes/minigame/fightcokefixture.h"

using fightcoketest::FcBody;
using fightcoketest::FcDrawFor;
using minigametest::RandSourceScope;
using scenetest::SceneDriver;

namespace {

// Positions are 8.8 fixed point in 16 bits: pixel 120 becomes 0x7800, with the pixel in the high
// byte and the fraction in the low one. Pixels from 0 to 255 fit.
constexpr uint16_t FcPx(int pixels) { return static_cast<uint16_t>(pixels << 8); }

class FightCokeRulesTest : public fightcoketest::FcFixtureTest {
protected:
    // The order of these three members matters: the scene is built from the entrant's address and
    // b refers into the scene, so each must exist before the next is initialised.
    FightCokeEntrant entrant = Entrant(u"Hen");
    FightCoke scene{&entrant};
    FcBody& b = scene.GetBody();

    // Sets only position and facing. Where a test also resets the fighter with CokeFighter{},
    // Place has to come after the reset, or the position is lost.
    void Place(int i, int x, int y, int32_t dir)
    {
        CokeFighter& f = b.fighters[static_cast<std::size_t>(i)];
        f.x = FcPx(x);
        f.y = FcPx(y);
        f.dir = dir;
    }
    // Runs the fight from its start for `frames` frames.
    void Fight(SceneDriver& driver)
    {
        // The state is forced to kFight so that a test starts directly in the fight. Sprites that
        // a test wants to inspect have to be created before this call, as the pause test does.
        b.state = FcBody::kFight;
        driver.Run([this] {
            b.RunFight();
            return nullptr;
        });
    }
};

} // namespace

// A full turn is 65536, so 0x4000 is a quarter turn and 0x2000 an eighth. The second argument
// counts upwards, while screen y grows downwards. The last check keeps the other routine apart:
// the arc tangent of (1, 1) is about 0.785 radians, which cuts to 0.
TEST(FightCokeAngle, SixteenBitAnglesTurnFromPlusXTowardsUp)
{
    EXPECT_EQ(ArcTan2(1, 0), 0);
    EXPECT_EQ(ArcTan2(0, 1), 0x4000);
    EXPECT_EQ(ArcTan2(-1, 0), 0x8000);
    EXPECT_EQ(ArcTan2(0, -1), 0xC000);
    EXPECT_EQ(ArcTan2(1, 1), 0x2000);
    EXPECT_EQ(ArcTan2(0, 0), 0);
    EXPECT_EQ(HandheldArcTangent2(1, 1), 0) << "the landed routine stays radians cut to an integer";
}

// The value's sign is the rule: positive inside, 0 on a band along the rim, negative outside.
// Along y 76 the pixels 167 and 168 both give 0, and 169 is the first one out.
TEST_F(FightCokeRulesTest, TheRingIsPositiveInsideZeroOnItsRimAndNegativeOutside)
{
    EXPECT_GT(FcBody::RingValue(FcPx(120), FcPx(76)), 0);
    EXPECT_EQ(FcBody::RingValue(FcPx(167), FcPx(76)), 0) << "inside the band";
    EXPECT_EQ(FcBody::RingValue(FcPx(168), FcPx(76)), 0) << "the edge itself";
    EXPECT_LT(FcBody::RingValue(FcPx(169), FcPx(76)), 0);
    EXPECT_LT(FcBody::RingValue(FcPx(120), FcPx(117)), 0);
    // 0x7800 and 0x78FF are the same pixel, so a fighter's fraction of a pixel cannot change the
    // ring's verdict.
    EXPECT_EQ(FcBody::RingValue(FcPx(120) | 0xFF, FcPx(76)), FcBody::RingValue(FcPx(120), FcPx(76)))
        << "only the pixel byte counts";
}

// The result is relative to the first fighter's facing: 0 ahead, 1 right, 2 behind, 3 left, then
// the diagonals 4 ahead right, 5 behind right, 6 behind left and 7 ahead left. Facing down, a
// rival up and to the right on the screen is behind and to the left, so 6.
TEST_F(FightCokeRulesTest, WhereTheOtherStandsSeenFromTheFacing)
{
    struct Case {
        int32_t facing;
        int dx;
        int dy; // pixels, y down
        uint8_t expected;
    };
    // Two cases guard edges. An offset of (3, -10) is about 17 degrees off straight up and still
    // counts as ahead. Two fighters on the same spot give 0 even when facing down, where taking
    // ArcTan2(0, 0) as an angle would point to the left-hand side.
    const Case cases[] = {
        {CokeFighter::kUp, 0, -10, 0},    {CokeFighter::kUp, 10, -10, 4},   {CokeFighter::kRight, 10, -10, 7},
        {CokeFighter::kUp, 10, 0, 1},     {CokeFighter::kUp, 0, 10, 2},     {CokeFighter::kUp, -10, 0, 3},
        {CokeFighter::kRight, 0, -10, 3}, {CokeFighter::kDown, 10, -10, 6}, {CokeFighter::kLeft, 10, -10, 5},
        {CokeFighter::kUp, 10, 10, 5},    {CokeFighter::kUp, -10, 10, 6},   {CokeFighter::kUp, -10, -10, 7},
        {CokeFighter::kLeft, -10, -10, 4}, {CokeFighter::kDown, 0, 0, 0},   {CokeFighter::kUp, 3, -10, 0},
    };
    for (const Case& c : cases) {
        Place(0, 100, 80, c.facing);
        Place(1, 100 + c.dx, 80 + c.dy, CokeFighter::kUp);
        EXPECT_EQ(b.RelativeDirection(0, 1), c.expected) << c.facing << " " << c.dx << "," << c.dy;
    }
}

TEST_F(FightCokeRulesTest, TheConeReachesSixteenPixelsAndFortyFiveDegrees)
{
    // 8192 of 65536 is 45 degrees to either side of the facing, so the whole cone is 90 degrees
    // wide.
    EXPECT_EQ(b.tuning.attackHalfAngle, 8192);
    EXPECT_EQ(b.tuning.attackReach, 16);
    const int32_t half = b.tuning.attackHalfAngle;
    const auto cone = [half](int32_t facing, int dx, int dy) {
        return FcBody::InAttackCone(facing, FcPx(100), FcPx(80), FcPx(100 + dx), FcPx(80 + dy), 16, half);
    };
    // The reach is inclusive: 16 pixels straight ahead hits and 17 does not.
    EXPECT_TRUE(cone(CokeFighter::kUp, 0, -16));
    EXPECT_FALSE(cone(CokeFighter::kUp, 0, -17));
    EXPECT_FALSE(cone(CokeFighter::kRight, 9, -10)) << "48 degrees off the facing";
    EXPECT_TRUE(cone(CokeFighter::kRight, 10, -9));
    // This offset lies at about 57,900 as a 16-bit angle, while facing right is 0. The difference
    // has to be taken around the circle, giving about 7,600, which is under 8192; a plain
    // subtraction would miss everything just below the facing.
    EXPECT_TRUE(cone(CokeFighter::kRight, 10, 9)) << "below the facing, inside the wrap";
    EXPECT_TRUE(cone(CokeFighter::kLeft, -12, 0));
    EXPECT_TRUE(cone(CokeFighter::kDown, 0, 12));
    EXPECT_FALSE(cone(CokeFighter::kDown, 0, -12));
}

// A draw below 90 of 100 favours the stronger fighter, and one from 90 up favours the weaker.
// Equal strengths count against the player: at 50 against 50 a draw of 89 loses and 90 wins. One
// call settles both fighters, so their results have to be opposite.
TEST_F(FightCokeRulesTest, AClashIsDecidedByStrengthAndOneDraw)
{
    struct Case {
        uint8_t playerStrength;
        uint8_t rivalStrength;
        uint32_t p;
        bool playerLoses;
    };
    const Case cases[] = {
        {50, 50, 89, true}, {50, 50, 90, false}, {50, 200, 0, true}, {200, 50, 89, false}, {200, 50, 90, true},
    };
    for (const Case& c : cases) {
        RandSourceScope rand([p = c.p] { return FcDrawFor(p); });
        for (int i = 0; i < 2; ++i) {
            CokeFighter& f = b.fighters[static_cast<std::size_t>(i)];
            // The reset clears the result, flags and timers left by the case before, so it must
            // precede the strengths and places set below.
            f = CokeFighter{};
            f.action = CokeFighter::kJump;
            f.jumping = 1;
            f.jumpTimer = 5;
        }
        b.fighters[0].strength = c.playerStrength;
        b.fighters[1].strength = c.rivalStrength;
        Place(0, 120, 70, CokeFighter::kDown);
        Place(1, 120, 80, CokeFighter::kUp);
        b.ResolveJump(0, 1);
        const CokeFighter& player = b.fighters[0];
        const CokeFighter& rival = b.fighters[1];
        EXPECT_EQ(player.result, c.playerLoses ? CokeFighter::kLostClash : CokeFighter::kWonClash) << c.p;
        EXPECT_EQ(rival.result, c.playerLoses ? CokeFighter::kWonClash : CokeFighter::kLostClash) << c.p;
        EXPECT_EQ(player.unbeaten, c.playerLoses ? 0 : 1);
        EXPECT_EQ(b.fighters[c.playerLoses ? 0 : 1].hurtShown, 1);
        // Both jumps end in the same call, and both fighters are left with a result for
        // ApplyResult to play out.
        EXPECT_EQ(player.jumping + rival.jumping, 0);
        EXPECT_EQ(player.resultPending + rival.resultPending, 2);
    }
}

TEST_F(FightCokeRulesTest, AJumpThatFindsTheOtherOnACheckFrameHitsIt)
{
    for (int i = 0; i < 2; ++i) {
        b.fighters[static_cast<std::size_t>(i)] = CokeFighter{};
    }
    CokeFighter& a = b.fighters[0];
    CokeFighter& o = b.fighters[1];
    a.action = CokeFighter::kJump;
    a.jumping = 1;
    o.action = CokeFighter::kJump;
    o.jumping = 1;
    o.ready = 0;
    Place(0, 120, 70, CokeFighter::kDown);
    Place(1, 120, 80, CokeFighter::kUp);
    // This puts the call on a check frame. The places and facings are those of the clash test,
    // which leaves hitTick alone and gets a clash instead of a hit.
    a.hitTick = 1;
    b.ResolveJump(0, 1);
    EXPECT_EQ(a.result, CokeFighter::kLanded);
    EXPECT_EQ(o.result, CokeFighter::kWasHit);
    EXPECT_EQ(o.jumping, 0) << "the victim's jump ends: at most one lands";
    EXPECT_EQ(a.unbeaten, 1);
    EXPECT_EQ(o.hurtShown, 1);

    // Nobody in reach: the jump misses when its 60 frames are up.
    CokeFighter& m = b.fighters[0];
    // m is the same fighter as a, so the reset also wipes the landing checked above.
    m = CokeFighter{};
    m.action = CokeFighter::kJump;
    m.jumping = 1;
    // The other fighter, still at x 120, is 60 pixels away and behind this one's back, so neither
    // reach nor angle can give a hit.
    Place(0, 60, 70, CokeFighter::kLeft);
    for (int f = 0; f < 59; ++f) {
        b.ResolveJump(0, 1);
    }
    EXPECT_EQ(m.result, CokeFighter::kNoResult);
    b.ResolveJump(0, 1);
    EXPECT_EQ(m.result, CokeFighter::kMissed);
    EXPECT_EQ(m.jumpTimer, 0);
    EXPECT_EQ(m.resultPending, 1);
}

// ApplyResult is called once per frame until it sets ready. A miss, a landing and a lost clash
// take 121 calls, and being hit takes 181.
TEST_F(FightCokeRulesTest, ResultsRunTheirFramesAndThenTheFighterThinksAtOnce)
{
    CokeFighter& f = b.fighters[0];
    b.fighters[1].dir = CokeFighter::kLeft;
    struct Case {
        int32_t result;
        int32_t before;
        int frames; // frames until ready again
        int32_t lastAction;
    };
    const Case cases[] = {
        {CokeFighter::kMissed, CokeFighter::kJump, 121, CokeFighter::kWalk},
        {CokeFighter::kLanded, CokeFighter::kJump, 121, CokeFighter::kWalk},
        {CokeFighter::kWasHit, CokeFighter::kStand, 181, CokeFighter::kWalk},
        {CokeFighter::kLostClash, CokeFighter::kJump, 121, CokeFighter::kWalk},
    };
    for (const Case& c : cases) {
        f = CokeFighter{};
        f.action = c.before;
        f.result = c.result;
        f.resultPending = 1;
        f.hurtShown = 1;
        int frames = 0;
        int32_t action = f.action;
        // The bound of 400 makes a result that never finishes fail the frame count instead of
        // hanging the test.
        while (f.ready == 0 && frames < 400) {
            // Taken before the call, because the call that makes the fighter ready may change the
            // action too. What remains is the action shown on the last frame of the result.
            action = f.action;
            b.ApplyResult(0);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.result;
        EXPECT_EQ(action, c.lastAction) << c.result;
        // The timer is left already past the think interval, so the fighter decides on its next
        // move without waiting a full interval first.
        EXPECT_EQ(f.thinkTimer, b.tuning.thinkInterval + 1);
        EXPECT_EQ(f.resultTimer, 1);
        EXPECT_EQ(f.speed, b.tuning.normalSpeed);
        if (c.result == CokeFighter::kWasHit || c.result == CokeFighter::kLostClash) {
            EXPECT_EQ(f.dir, CokeFighter::kLeft) << "pushed the way the other faces";
            EXPECT_EQ(f.hurtShown, 0);
        }
    }
}

// jumpTimer is set by hand, so StepMotion is tested without ResolveJump counting the jump. The
// height is y minus displayY, because a raised sprite has a smaller screen y. It climbs to 8
// pixels at tick 29 and comes down through the same heights.
TEST_F(FightCokeRulesTest, TheJumpRisesInStepsAndHoldsBetweenThem)
{
    CokeFighter& f = b.fighters[0];
    b.fighters[1].action = CokeFighter::kStand;
    f.action = CokeFighter::kJump;
    f.y = FcPx(80);
    f.displayY = 0;
    std::vector<uint16_t> heights;
    for (uint8_t t = 0; t < 60; ++t) {
        f.jumpTimer = t;
        b.StepMotion();
        heights.push_back(static_cast<uint16_t>(f.y - f.displayY));
    }
    EXPECT_EQ(heights[0], 0);
    EXPECT_EQ(heights[9], 0x350) << "3.3125 pixels";
    for (int t = 10; t <= 18; ++t) {
        EXPECT_EQ(heights[t], 0x350) << t;
    }
    EXPECT_EQ(heights[19], 0x600);
    EXPECT_EQ(heights[29], 0x800);
    EXPECT_EQ(heights[39], 0x600);
    EXPECT_EQ(heights[49], 0x350);
    EXPECT_EQ(heights[57], 0);
    EXPECT_EQ(f.y, FcPx(80)) << "the ground stays";
}

// With the highest draw the rival's strength is 85, 170 and 255 over the three bouts, thirds of
// 255. With strong opponents it is 127, then 255, and the third bout's lowest draw still gives
// 171.
TEST_F(FightCokeRulesTest, ABoutStartsOnTheMarksWithTheRivalsStrengthOfItsBout)
{
    struct Case {
        int32_t bout;
        uint8_t strong;
        uint16_t r;
        uint8_t strength;
    };
    const Case cases[] = {
        {0, 0, 0xFFFF, 85}, {0, 1, 0xFFFF, 127}, {1, 0, 0xFFFF, 170}, {1, 1, 0xFFFF, 255},
        {2, 0, 0xFFFF, 255}, {2, 1, 0, 171},     {2, 1, 0xFFFF, 255}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RandSourceScope rand([r = c.r] { return r; });
        b.bout = c.bout;
        b.strongOpponents = c.strong;
        b.StartBout();
        EXPECT_EQ(b.fighters[1].strength, c.strength) << c.bout << " " << int{c.strong};
    }
    EXPECT_EQ(b.fighters[0].strength, 100);
    // The marks are 24 pixels apart and the fighters face each other, so both start outside the
    // attack reach of 16.
    EXPECT_EQ(b.fighters[0].y, FcPx(58));
    EXPECT_EQ(b.fighters[1].y, FcPx(82));
    EXPECT_EQ(b.fighters[0].dir, CokeFighter::kDown);
    EXPECT_EQ(b.fighters[1].dir, CokeFighter::kUp);
    EXPECT_EQ(b.fighters[0].action, CokeFighter::kPoseA);
    EXPECT_EQ(b.fighters[0].moveTimer, 25);
}

// Through the fight's frames.

TEST_F(FightCokeRulesTest, ABeforeTheFighterIsReadyDoesNothingAndInAPoseItOnlyShouts)
{
    RandSourceScope rand([] { return uint16_t{0}; });
    struct Case {
        bool inAir;
        bool carrying;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
        SceneDriver driver(3);
        driver.Keys(2, kKeyA);
        // Neither -1 nor 9 is an expected value, so the checks fail if the callback for frame 2
        // never runs.
        int32_t actionAfterFrame2 = -1;
        uint8_t shoutAfterFrame2 = 9;
        driver.OnFrame([&](int frame) {
            CokeFighter& f = b.fighters[0];
            // The fighter is changed only once the fight is under way, since its start puts the
            // fighters back: the last case finds PoseA again although the case before left a
            // walking fighter.
            if (frame == 1) {
                if (c.inAir) {
                    f.ready = 0;
                    f.jumping = 1;
                    f.action = CokeFighter::kJump;
                    f.jumpTimer = 10;
                } else if (c.carrying) {
                    f.ready = 0;
                    f.resultPending = 1;
                    f.result = CokeFighter::kMissed;
                    f.resultTimer = 5;
                    f.action = CokeFighter::kWalk;
                }
            } else if (frame == 2) {
                actionAfterFrame2 = f.action;
                shoutAfterFrame2 = f.shouting;
            }
        });
        Fight(driver);
        if (c.inAir) {
            EXPECT_EQ(shoutAfterFrame2, 0);
            EXPECT_EQ(actionAfterFrame2, CokeFighter::kJump);
            // Set to 10 on frame 1 and advanced once on each of frames 2 and 3. The key press
            // neither restarts nor stops the count, and the same goes for resultTimer from 5 to 7.
            EXPECT_EQ(b.fighters[0].jumpTimer, 12) << "the jump ran on";
        } else if (c.carrying) {
            EXPECT_EQ(shoutAfterFrame2, 0);
            EXPECT_EQ(b.fighters[0].result, CokeFighter::kMissed);
            EXPECT_EQ(b.fighters[0].resultTimer, 7);
        } else {
            EXPECT_EQ(shoutAfterFrame2, 1) << "A in PoseA shouts";
            EXPECT_EQ(actionAfterFrame2, CokeFighter::kPoseA) << "without jumping";
            EXPECT_EQ(b.fighters[0].jumping, 0);
        }
    }
}

// At x 200 both fighters are well past the rim at 168. The tie goes against the player, and only
// the loser is moved: from its mark at 58 down to 61, while the rival stays at 82.
TEST_F(FightCokeRulesTest, BothOutInOneFrameTheFighterOfThePlayerLoses)
{
    RandSourceScope rand([] { return uint16_t{0}; });
    SceneDriver driver(5);
    driver.OnFrame([&](int frame) {
        if (frame == 1) {
            b.fighters[0].x = FcPx(200);
            b.fighters[1].x = FcPx(200);
        }
    });
    Fight(driver);
    EXPECT_EQ(b.state, FcBody::kResult);
    EXPECT_EQ(driver.Frames(), 1) << "the fight ended on its first frame";
    EXPECT_EQ(b.fighters[0].y, FcPx(61)) << "the loser falls out";
    EXPECT_EQ(b.fighters[1].y, FcPx(82));
    EXPECT_EQ(b.fighters[0].priority, 2) << "over the ring's upper half";
    EXPECT_EQ(b.face[0], 0);
    EXPECT_EQ(b.face[1], 3);
    EXPECT_EQ(b.banner, 1);
    EXPECT_FALSE(b.PlayerWon());
}

TEST_F(FightCokeRulesTest, PausingFreezesTheRulesAndTheSixSpritesAndResumingGoesOn)
{
    uint32_t seed = 7;
    // A seeded generator gives varied draws that are the same on each run, so timers or rolls that
    // kept going during the pause would be likely to show.
    RandSourceScope rand([&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint16_t>(seed >> 16);
    });
    // Holds copies, not pointers, because the sprites' cursors go on changing after the frame on
    // which they are taken.
    struct Snapshot {
        std::array<CokeFighter, 2> fighters;
        uint8_t roll;
        std::array<uint16_t, 6> steps;
        std::array<uint16_t, 6> timeLeft;
        std::array<int16_t, 6> rates;
    };
    const auto take = [this] {
        Snapshot s{b.fighters, b.rivalRollCounter, {}, {}, {}};
        const Minigame::SpriteSlot* six[6] = {&b.fighterSprites[0], &b.fighterSprites[1], &b.hitEffects[0],
                                              &b.hitEffects[1],     &b.hud[5],            &b.hud[6]};
        for (int i = 0; i < 6; ++i) {
            const SpriteAnim* cursor = six[i]->GetCursor();
            s.steps[i] = cursor != nullptr ? cursor->step : 0;
            s.timeLeft[i] = cursor != nullptr ? cursor->timeLeft : 0;
            // A sprite without a cursor records -1, which fails the later check for rate 0, so a
            // missing sprite cannot pass as a frozen one.
            s.rates[i] = cursor != nullptr ? cursor->rate : -1;
        }
        return s;
    };
    SceneDriver driver(80);
    driver.Keys(20, kKeyStart);
    driver.Keys(60, kKeyStart);
    std::vector<Snapshot> shots;
    driver.OnFrame([&](int frame) {
        // All three frames lie within the pause: the frame of the first Start press, one in the
        // middle and the last before the second press. The first one is the reference for the
        // others.
        if (frame == 20 || frame == 40 || frame == 59) {
            shots.push_back(take());
        }
    });
    b.CreateHitEffects();
    b.CreateShadows();
    Fight(driver);
    ASSERT_EQ(shots.size(), 3u);
    for (int k = 1; k < 3; ++k) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(shots[k].fighters[i].thinkTimer, shots[0].fighters[i].thinkTimer);
            EXPECT_EQ(shots[k].fighters[i].x, shots[0].fighters[i].x);
            EXPECT_EQ(shots[k].fighters[i].y, shots[0].fighters[i].y);
            EXPECT_EQ(shots[k].fighters[i].moveTimer, shots[0].fighters[i].moveTimer);
        }
        EXPECT_EQ(shots[k].roll, shots[0].roll);
        EXPECT_EQ(shots[k].steps, shots[0].steps);
        EXPECT_EQ(shots[k].timeLeft, shots[0].timeLeft);
        for (int16_t rate : shots[k].rates) {
            EXPECT_EQ(rate, 0);
        }
    }
    EXPECT_EQ(b.paused, 0);
    // A paused sprite has rate 0 and a running one 256, so resuming has to restore the rate as
    // well as clear the flag.
    EXPECT_EQ(b.fighterSprites[0].GetCursor()->rate, 256);
    EXPECT_EQ(b.hud[6].GetCursor()->rate, 256);
    // Resumed on frame 60, the timers count on from where they stood.
    const uint8_t t = shots[0].fighters[0].thinkTimer;
    const uint8_t now = b.fighters[0].thinkTimer;
    // Only a difference is asked for, not a larger value, because a think timer may start over
    // within the frames after the pause.
    EXPECT_TRUE(now != t) << "the timers run again";
    ASSERT_NE(driver.SoundIds(HandheldSoundRequest::kSong).size(), 0u);
}

// At equal priority the earlier sprite entry is shown in front, so entering the lower fighter
// first lets it cover the one standing further up the screen.
TEST_F(FightCokeRulesTest, InTheFightTheLowerFighterIsEnteredFirst)
{
    RandSourceScope rand([] { return uint16_t{0}; });
    SceneDriver driver(3);
    // The fighters' entries follow the eight HUD elements; each lies at its
    // fighter's y plus the frame.
    std::vector<int> firstFighterLine;
    driver.OnFrame([&](int frame) {
        const SpriteList& list = b.GetSpriteList();
        // The entry is read only if the list goes beyond the HUD; otherwise the slot would hold no
        // fighter. Frames 2 and 3 each add one line.
        if (frame >= 2 && list.nextSprite > FcBody::kHudCount) {
            firstFighterLine.push_back(list.entries[FcBody::kHudCount].attr0);
        }
        // The swap comes after this frame's line is read, so the first line shows the starting
        // marks, with the rival lower at 82, and the second shows the new order, with the player
        // lower at 100.
        if (frame == 2) {
            b.fighters[0].y = FcPx(100);
            b.fighters[1].y = FcPx(60);
        }
    });
    Fight(driver);
    ASSERT_EQ(firstFighterLine.size(), 2u);
    EXPECT_GE(firstFighterLine[0], 82) << "fighter 1 below fighter 0";
    // The eight-line range leaves room for the animation's frame, which is added to the fighter's
    // y in the entry.
    EXPECT_LT(firstFighterLine[0], 90);
    EXPECT_GE(firstFighterLine[1], 100) << "fighter 0 below fighter 1";
    EXPECT_LT(firstFighterLine[1], 108);
}
