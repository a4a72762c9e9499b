// The dog frisbee game's throw and dog: targets, thresholds, outcomes and
// the dog's runs under scripted runtime draws, through the rules' services.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "game/chara/charaservices.h"
#include "game/minigame/frisbeesim.h"
#include "rules/map/livecharaservices.h"
#include "rules/runtime/crand.h"

namespace frisbeesimtest {

// The runtime's draws answer the script, then `rest`; counts what was drawn.
class Draws {
public:
    // While a Draws lives it is the runtime's source of random numbers. Only one can be in force:
    // a second replaces the first, and whichever is destroyed clears the source for both, so their
    // lifetimes must not overlap.
    explicit Draws(std::vector<int> values, int rest = 0) : m_values(values.begin(), values.end()), m_rest(rest)
    {
        SetCharaServices(&m_services);
        SetRuntimeRandSource([this] {
            // Counted before the script is looked at, so draws answered by m_rest count too.
            ++m_drawn;
            if (m_values.empty()) return m_rest;
            const int v = m_values.front();
            m_values.pop_front();
            return v;
        });
    }
    ~Draws()
    {
        // The source holds a pointer to this object and must be gone before the members are.
        SetRuntimeRandSource({});
        SetCharaServices(nullptr);
    }
    // A copy would leave the installed source pointing at the first object, and two destructors
    // would clear the shared hooks.
    Draws(const Draws&) = delete;
    Draws& operator=(const Draws&) = delete;
    int Drawn() const { return m_drawn; }

private:
    FARMMAIN::MAP::LiveCharaServices m_services;
    std::deque<int> m_values;
    int m_rest = 0;
    int m_drawn = 0;
};

// Notes what the simulation asks of the game.
class Stage : public CFrisbeeStage {
public:
    void PlayFrisbeeSe(uint32_t id) override { sounds.push_back(id); }
    void SpawnFrisbeeEffect(const char* name, int32_t, int32_t, float) override { effects.push_back(name); }
    // Only the code is kept; motion, speed and facing are checked through FrisbeeDogActionFor
    // instead.
    void PlayDogAction(const FrisbeeDogAction& a) override { actions.push_back(a.code); }
    float GetDogYaw() const override { return yaw; }
    void SetDogYaw(float y) override { yaw = y; }
    void HoldFrisbee(bool h) override { held = h; }
    void ShowDogMoodIcon() override { ++moods; }
    void GiveFoundItem(int32_t item) override { items.push_back(item); }
    void SetFoundItemHeight(float y) override { itemHeight = y; }

    std::vector<uint32_t> sounds;
    std::vector<std::string> effects;
    std::vector<int32_t> actions;
    // A quarter turn, so that a turn to facing 0 is visible in the yaw.
    float yaw = 1.5707964f;
    bool held = false;
    int moods = 0;
    std::vector<int32_t> items;
    float itemHeight = 0.0f;
};

bool Has(const std::vector<int32_t>& v, int32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

TEST(FrisbeeThrow, TargetsByGauge)
{
    struct Case {
        int32_t gauge;
        int draw;
        int32_t target;
        int drawn;
    };
    // Up to gauge 48 the throw is the longest and needs no draw. From 49 on the cases fit 10 *
    // (143 - gauge) + draw % 10: gauge 49 with draw 32767 gives 940 + 7 = 947, and gauge 142 with
    // draw 19 gives 10 + 9 = 19.
    for (const Case c : {Case{48, 5, 999, 0}, {49, 0, 940, 1}, {49, 32767, 947, 1}, {49, 9, 949, 1},
                         {142, 0, 10, 1}, {142, 19, 19, 1}, {143, 3, 3, 1}}) {
        Draws d({c.draw});
        EXPECT_EQ(FrisbeeThrowTarget(c.gauge), c.target) << c.gauge << " " << c.draw;
        EXPECT_EQ(d.Drawn(), c.drawn) << c.gauge;
    }
}

TEST(FrisbeeThrow, ThresholdsAndGaugeTextures)
{
    struct Case {
        int32_t level;
        int32_t threshold;
        int32_t texture;
    };
    // Level 0 stands alone, then each 25 levels make a step that lowers the threshold by 8 and
    // raises the texture by 1. Level 26 is step 2: 144 - 16 = 128 and 2 + 2 = 4. Levels outside 0
    // to 250 act as the nearer end, so -7 equals 0 and 4000 equals 250.
    for (const Case c : {Case{0, 144, 2}, {1, 136, 3}, {25, 136, 3}, {26, 128, 4}, {226, 64, 12}, {250, 64, 12},
                         {-7, 144, 2}, {4000, 64, 12}}) {
        EXPECT_EQ(FrisbeeCatchThreshold(c.level), c.threshold) << c.level;
        EXPECT_EQ(FrisbeeGaugeTexture(c.level), c.texture) << c.level;
    }
}

// Level 0 (threshold 144): 70 % for 137..142, 30 % for 129..136, none
// below; the tables there give a run catch (1) or a stop short (3).
TEST(FrisbeeThrow, LevelZeroCatchChances)
{
    struct Case {
        int32_t gauge;
        int draw;
        int32_t outcome;
    };
    // A draw below the chance catches: 69 is under 70 and succeeds, 70 misses. The gauges sit on
    // both edges of each band. Gauge 100 is far enough below the threshold for the miss table to
    // give a run past (5).
    for (const Case c : {Case{142, 69, 1}, {137, 69, 1}, {137, 70, 3}, {136, 29, 1}, {129, 29, 1}, {129, 30, 3},
                         {128, 0, 3}, {100, 0, 5}}) {
        Draws d({c.draw});
        FrisbeeThrowInput in;
        in.gauge = c.gauge;
        in.threshold = FrisbeeCatchThreshold(0);
        // Mode 1 is the contest, which draws nothing for a refusal, so the single scripted number
        // is the catch roll.
        in.mode = 1;
        EXPECT_EQ(ChooseFrisbeeOutcome(in), c.outcome) << c.gauge << " " << c.draw;
        // One draw even where the chance is zero: the roll is made before its result can matter.
        EXPECT_EQ(d.Drawn(), 1) << c.gauge;
    }
}

// Gauge 80 at level 176 (threshold 80, row 4, column 8): 70 % chance; the
// catch table's entry and the miss table's entry both split 70/30 with a
// second draw.
TEST(FrisbeeThrow, SplitEntriesDrawASecondNumber)
{
    struct Case {
        int first;
        int second;
        int32_t outcome;
    };
    // The first draw picks the table, 0 for a catch and 99 for a miss; the second picks within the
    // entry, where 69 is still in the 70 % part and 70 is not.
    for (const Case c : {Case{0, 69, 1}, {0, 70, 2}, {99, 69, 3}, {99, 70, 4}}) {
        // The 7 is a spare that must stay unread, as the count of 2 below confirms.
        Draws d({c.first, c.second, 7});
        FrisbeeThrowInput in;
        in.gauge = 80;
        in.level = 176;
        in.threshold = FrisbeeCatchThreshold(176);
        in.mode = 1;
        // The cases only mean something at this threshold, so the test stops here if the level
        // table changes.
        ASSERT_EQ(in.threshold, 80);
        EXPECT_EQ(ChooseFrisbeeOutcome(in), c.outcome) << c.first << " " << c.second;
        EXPECT_EQ(d.Drawn(), 2);
    }
}

TEST(FrisbeeThrow, AtRestTheOutcomeIsNoThrow)
{
    for (const int32_t mode : {0, 1}) {
        for (const int32_t level : {0, 130, 250}) {
            Draws d({99}, 0);
            FrisbeeThrowInput in;
            // Gauge 143 is the bar at rest. Level, threshold and mode vary to show that none of
            // them turns it into a throw. The draw of 99 keeps the dog from refusing in practice.
            in.gauge = 143;
            in.level = level;
            in.threshold = FrisbeeCatchThreshold(level);
            in.mode = mode;
            in.affection = 250;
            EXPECT_EQ(ChooseFrisbeeOutcome(in), kFrisbeeNoThrow) << mode << " " << level;
            // Only the practice's refusal roll.
            EXPECT_EQ(d.Drawn(), mode == 0 ? 1 : 0);
        }
    }
}

TEST(FrisbeeThrow, PracticeRefusal)
{
    struct Case {
        int32_t affection;
        int32_t throws;
        int draw;
        bool refuses;
    };
    // The neighbouring cases bracket the limits. With affection 0 a first throw is refused on
    // draws below 50, with 51 below 10. At 151 the third throw can still be refused, at 900 it
    // cannot. From the fourth throw even a fond dog refuses about half the time, and at nine
    // throws a draw of 99 refuses too. With no throws yet, not even a 0 refuses.
    for (const Case c : {Case{0, 1, 49, true}, {0, 1, 50, false}, {0, 0, 0, false}, {51, 1, 9, true},
                         {51, 1, 10, false}, {151, 3, 0, true}, {900, 3, 0, false}, {900, 4, 49, true},
                         {900, 9, 99, true}, {250, 4, 50, false}}) {
        // The second number feeds the catch roll when the dog does not refuse.
        Draws d({c.draw, 0});
        FrisbeeThrowInput in;
        in.gauge = 100;
        in.affection = c.affection;
        in.throwsToday = c.throws;
        in.threshold = FrisbeeCatchThreshold(0);
        const int32_t outcome = ChooseFrisbeeOutcome(in);
        EXPECT_EQ(outcome == kFrisbeeRefuse, c.refuses) << c.affection << " " << c.throws << " " << c.draw;
        // The call writes to its input: a refusal sets throwsToday to 5, even from 9, while any
        // other outcome leaves it alone.
        EXPECT_EQ(in.throwsToday, c.refuses ? 5 : c.throws);
    }
    // The contest never refuses and draws no refusal.
    Draws d({0, 99});
    // The 0 would be the draw likeliest to refuse, but here it goes to the catch roll. The count
    // of 5 also stays as it was, since the contest does not touch it.
    FrisbeeThrowInput in;
    in.gauge = 100;
    in.throwsToday = 5;
    in.mode = 1;
    EXPECT_EQ(ChooseFrisbeeOutcome(in), kFrisbeeRunPast);
    EXPECT_EQ(in.throwsToday, 5);
}

TEST(FrisbeeThrow, FoundItemOnlyInPracticeWithRoomFarEnoughAndLevelled)
{
    struct Case {
        int32_t mode;
        bool room;
        int32_t target;
        int32_t level;
        int draw;
        bool digs;
    };
    // The first case meets each condition at its limit: practice, room in the rucksack, target
    // 300, level 101 and a draw below 5. Each of the next five breaks exactly one of them, and the
    // last takes the upper ends of target and level.
    for (const Case c : {Case{0, true, 300, 101, 4, true}, {0, true, 300, 101, 5, false},
                         {1, true, 300, 101, 0, false}, {0, false, 300, 101, 0, false},
                         {0, true, 299, 101, 0, false}, {0, true, 300, 100, 0, false},
                         {0, true, 999, 250, 0, true}}) {
        // Refusal 99 (none), catch roll 0, then the dig draw.
        Draws d({99, 0, c.draw});
        // The contest case skips the refusal draw, so its script shifts by one and 99 becomes the
        // catch roll.
        FrisbeeThrowInput in;
        in.gauge = 100;
        in.level = c.level;
        in.threshold = FrisbeeCatchThreshold(c.level);
        in.mode = c.mode;
        in.affection = 250;
        in.rucksackRoom = c.room;
        in.target = c.target;
        // A false case only says that the dog does not dig; which other outcome it gets is left
        // open.
        EXPECT_EQ(ChooseFrisbeeOutcome(in) == kFrisbeeDig, c.digs)
            << c.mode << c.room << " " << c.target << " " << c.level << " " << c.draw;
    }
}

TEST(FrisbeeThrow, FoundItemPicks)
{
    struct Case {
        int32_t pick;
        int32_t item;
    };
    // A pick from 0 to 99 falls into bands of unequal width. The edges 2/3 and 12/13 are checked
    // from both sides, the later bands by single picks, and 99 closes the range.
    for (const Case c : {Case{0, 324}, {2, 324}, {3, 304}, {12, 304}, {13, 289}, {23, 288}, {38, 287}, {58, 319},
                         {78, 327}, {90, 325}, {99, 325}}) {
        EXPECT_EQ(FrisbeeFoundItem(c.pick), c.item) << c.pick;
    }
}

TEST(FrisbeeThrow, TablesByKind)
{
    EXPECT_EQ(FrisbeeBarkSe(58), 0x40071u);
    EXPECT_EQ(FrisbeeBarkSe(61), 0x40073u);
    EXPECT_EQ(FrisbeeBarkSe(64), 0x4006fu);
    EXPECT_EQ(FrisbeeBarkSe(65), 0x40044u);
    EXPECT_FLOAT_EQ(FrisbeeDogWorldOffset(59), 0.3f);
    // The same -3.0 returns in the Positions test as the term added for kind 60.
    EXPECT_FLOAT_EQ(FrisbeeDogWorldOffset(60), -3.0f);
    EXPECT_FLOAT_EQ(FrisbeeDogWorldOffset(67), -0.3f);
    EXPECT_FLOAT_EQ(FrisbeeHeldOffset(58), 27.5f);
    EXPECT_FLOAT_EQ(FrisbeeHeldOffset(64), 25.0f);
    EXPECT_FLOAT_EQ(FrisbeeHeldOffset(66), 12.5f);
    const FrisbeeDogAction jump = FrisbeeDogActionFor(907);
    EXPECT_EQ(jump.motion, 5);
    EXPECT_FALSE(jump.loop);
    EXPECT_FLOAT_EQ(jump.speed, 4.0f);
    EXPECT_FLOAT_EQ(FrisbeeDogActionFor(860).facing, 0.0f);
    EXPECT_FLOAT_EQ(FrisbeeDogActionFor(871).speed, 2.0f);
}

TEST(FrisbeeFlight, ProfileOfTheLongestThrow)
{
    Stage stage;
    CFrisbeeDisc disc;
    disc.Launch(999, kFrisbeeCatchRun, stage);
    // Positions are 16.16 fixed point: the flight ends at 1063, which is 64 past the target of
    // 999.
    EXPECT_EQ(disc.flightEnd, 1063 * 65536);
    EXPECT_EQ(disc.speed, 1043 << 8);
    // The path splits into quarters: rising in the first, level in the middle two, falling in the
    // last. The frisbee starts at height 12, gains 16 and loses the whole 28 again, which is where
    // the divisors 16 and 28 come from.
    EXPECT_EQ(disc.riseEnd, disc.flightEnd >> 2);
    EXPECT_EQ(disc.riseStep, disc.riseEnd / 16);
    EXPECT_EQ(disc.descentStart, 3 * disc.riseEnd);
    EXPECT_EQ(disc.descentDivisor, disc.riseEnd / 28);
    EXPECT_EQ(disc.height, 12 * 65536);
    EXPECT_EQ(stage.sounds, std::vector<uint32_t>{0x4008B});
    CFrisbeeDisc jump;
    jump.Launch(150, kFrisbeeCatchJump, stage);
    const int32_t h = jump.flightEnd >> 2;
    // For a jumping catch the fall starts half a quarter later and drops 20 over the remaining
    // half, so it is steeper than the fall of a running catch.
    EXPECT_EQ(jump.descentStart, 3 * h + (h >> 1));
    EXPECT_EQ(jump.descentDivisor, (h - (h >> 1)) / 20);
    CFrisbeeDog dog;
    dog.Start(999, kFrisbeeCatchRun, disc);
    // The dog runs at five eighths of the frisbee's speed: 1043 << 8 is about 4.07 per frame,
    // giving about 2.55. The division comes first, so a speed not divisible by 8 would lose its
    // low bits.
    EXPECT_EQ(dog.runSpeed, ((1043 << 8) >> 3) * 5);
    EXPECT_EQ(dog.target, 999 * 65536);
    // A slow throw's dog still runs at 1.0.
    CFrisbeeDisc slow;
    slow.Launch(0, kFrisbeeNoThrow, stage);
    CFrisbeeDog still;
    still.Start(0, kFrisbeeNoThrow, slow);
    EXPECT_EQ(still.runSpeed, 65536);
}

TEST(FrisbeeFlight, TheFrisbeeRisesFallsAndComesToRest)
{
    Stage stage;
    CFrisbeeDisc disc;
    disc.Launch(400, kFrisbeeCatchRun, stage);
    int32_t top = 0;
    int frames = 0;
    while (disc.state == CFrisbeeDisc::kFlying && frames < 10000) {
        // The first two arguments are the dog's position and height. They matter once the frisbee
        // is held, so zeros do for the flight.
        disc.Step(0, 0, stage);
        top = std::max(top, disc.height);
        ++frames;
        EXPECT_GE(disc.height, 0);
    }
    EXPECT_EQ(disc.state, CFrisbeeDisc::kLying);
    // Above the launch height of 12, so the rise really took place.
    EXPECT_GT(top, 12 * 65536);
    EXPECT_EQ(disc.landed, 1);
    EXPECT_EQ(disc.height, 0);
    // It comes down about where the profile ends.
    EXPECT_NEAR((disc.x >> 16) - 80, 400 + 48, 20);
    // The whole list is compared, so the landing effect must come exactly once.
    EXPECT_EQ(stage.effects, std::vector<std::string>{"cha_002_jump"});
    // A held frisbee rides with the dog.
    disc.state = CFrisbeeDisc::kHeld;
    // Height and position are taken over from the arguments as they are, in 16.16 units.
    disc.Step(123 << 16, 4 << 16, stage);
    EXPECT_EQ(disc.x, 123 << 16);
    EXPECT_EQ(disc.height, 4 << 16);
}

// One throw from the launch until the dog is done: frames and what the
// dog did.
struct FlightRun {
    bool done = false;
    int frames = 0;
    CFrisbeeDisc disc;
    CFrisbeeDog dog;
};

// Launch must come before Start, which derives the dog's speed from the frisbee's. In each frame
// the frisbee moves first, with the dog's place from the frame before, which is why a held one
// trails by a frame. If the dog never finishes, the frame limit ends the loop with done still
// false.
FlightRun Throw(Stage& stage, int32_t target, int32_t outcome)
{
    FlightRun r;
    r.disc.Launch(target, outcome, stage);
    r.dog.Start(target, outcome, r.disc);
    while (!r.done && r.frames < 5000) {
        r.disc.Step(r.dog.x, r.dog.height, stage);
        r.done = r.dog.Step(r.disc, stage, 1.0f / 60.0f);
        ++r.frames;
    }
    return r;
}

TEST(FrisbeeDog, ARunningCatchEndsAtTheTarget)
{
    // An empty script answers every draw with 0, which makes the dog's rolls repeatable.
    Draws d({}, 0);
    Stage stage;
    FlightRun r = Throw(stage, 500, kFrisbeeCatchRun);
    ASSERT_TRUE(r.done);
    // shown counts from the dog's start, so it equals the throw's target on a catch.
    EXPECT_EQ(r.dog.shown, 500);
    EXPECT_EQ(r.disc.state, CFrisbeeDisc::kHeld);
    EXPECT_TRUE(stage.held);
    EXPECT_TRUE(Has(stage.actions, 871));
    EXPECT_TRUE(Has(stage.actions, 867));
    // Set on the last frame, played on the next.
    EXPECT_EQ(stage.actions.back(), 867);
    EXPECT_EQ(r.dog.action, 883);
    // Exactly one, as in the jumping catch: the moment of catching must not be handled again on
    // the frames that follow.
    EXPECT_EQ(std::count(stage.sounds.begin(), stage.sounds.end(), 0x4008Cu), 1);
    EXPECT_EQ(std::count(stage.sounds.begin(), stage.sounds.end(), 0x40050u), 1);
    EXPECT_FALSE(stage.effects.empty());
    EXPECT_EQ(stage.effects.front(), "cha_001_run");
    // The frisbee rides in the mouth past the catch, a frame behind.
    EXPECT_GT(r.disc.x, (96 + 500) << 16);
}

TEST(FrisbeeDog, AJumpingCatchLandsHolding)
{
    Draws d({}, 0);
    Stage stage;
    FlightRun r = Throw(stage, 300, kFrisbeeCatchJump);
    ASSERT_TRUE(r.done);
    EXPECT_TRUE(Has(stage.actions, 911));
    EXPECT_TRUE(Has(stage.actions, 915));
    EXPECT_EQ(r.disc.state, CFrisbeeDisc::kHeld);
    // The dog must be back on the ground when the throw counts as done, not still in its jump.
    EXPECT_EQ(r.dog.height, 0);
    EXPECT_EQ(std::count(stage.sounds.begin(), stage.sounds.end(), 0x4008Cu), 1);
}

TEST(FrisbeeDog, MissesStopShortJumpShortOrRunPast)
{
    struct Case {
        int32_t outcome;
        int32_t target;
        int32_t shownAtMost;
        int32_t lastAction;
    };
    // The third number is an upper bound for the distance shown. With target 50 a short jump
    // leaves nothing to count, so it must be 0 and not negative. A dog running past still shows no
    // more than the target.
    for (const Case c : {Case{kFrisbeeStopShort, 150, 130, 860}, {kFrisbeeJumpShort, 150, 120, 860},
                         {kFrisbeeJumpShort, 50, 0, 860}, {kFrisbeeRunPast, 150, 150, 860}}) {
        Draws d({}, 0);
        Stage stage;
        FlightRun r = Throw(stage, c.target, c.outcome);
        ASSERT_TRUE(r.done) << c.outcome;
        EXPECT_LE(r.dog.shown, c.shownAtMost) << c.outcome;
        EXPECT_NE(r.disc.state, CFrisbeeDisc::kHeld) << c.outcome;
        EXPECT_FALSE(stage.held) << c.outcome;
        EXPECT_EQ(stage.actions.back(), c.lastAction) << c.outcome;
    }
}

TEST(FrisbeeDog, RefusalAndNoThrowWaitWithoutRunning)
{
    for (const int32_t outcome : {kFrisbeeRefuse, kFrisbeeNoThrow}) {
        Draws d({}, 0);
        Stage stage;
        FlightRun r = Throw(stage, outcome == kFrisbeeNoThrow ? 5 : 400, outcome);
        ASSERT_TRUE(r.done);
        EXPECT_EQ(r.dog.x, kFrisbeeDogStart) << outcome;
        EXPECT_EQ(r.dog.shown, 0);
        EXPECT_FALSE(Has(stage.actions, 871));
        // The dog stays put, yet the throw may not end at once: at least 60 frames pass, one
        // second at the step used in Throw.
        EXPECT_GE(r.frames, 60);
    }
}

// Outcome 8: the dog runs past, digs, and finds item 324 on a pick of 2,
// or nothing when the find draw lacks bit 0x10.
TEST(FrisbeeDog, DiggingFindsAnItemOrNothing)
{
    struct Case {
        int find;
        int pick;
        int32_t item;
    };
    // A pick is scripted shifted left by 4: 2 << 4 is 32 and gives pick 2, item 324, while 3 << 4
    // gives pick 3, item 304, as in the pick table. 0x0F has only the bits below 0x10, so nothing
    // is found and no pick matters.
    for (const Case c : {Case{0x10, 2 << 4, 324}, {0x10, 3 << 4, 304}, {0x0F, 0, 0}}) {
        Stage stage;
        FlightRun r;
        {
            // The bark rolls answer 0; the find draws come last.
            Draws d({}, 0);
            // The steps of Throw are written out here because the loop has to stop at state 16,
            // between the run and the find. The first Draws ends with this block, so the unknown
            // number of bark rolls cannot use up the scripted find draws, and its destructor
            // cannot clear the source of the second one.
            r.disc.Launch(400, kFrisbeeDig, stage);
            r.dog.Start(400, kFrisbeeDig, r.disc);
            while (r.dog.state != 16 && r.frames < 5000) {
                r.disc.Step(r.dog.x, r.dog.height, stage);
                r.dog.Step(r.disc, stage, 1.0f / 60.0f);
                ++r.frames;
            }
        }
        ASSERT_EQ(r.dog.state, 16);
        // The mood icon comes once, before it is decided whether anything is found.
        EXPECT_EQ(stage.moods, 1);
        EXPECT_EQ(r.dog.action, 872);
        Draws d({c.find, c.pick}, 0);
        while (!r.done && r.frames < 10000) {
            r.disc.Step(r.dog.x, r.dog.height, stage);
            r.done = r.dog.Step(r.disc, stage, 1.0f / 60.0f);
            ++r.frames;
        }
        ASSERT_TRUE(r.done);
        if (c.item != 0) {
            EXPECT_EQ(stage.items, std::vector<int32_t>{c.item});
            EXPECT_EQ(r.dog.outcome, kFrisbeeDig);
            EXPECT_NEAR(stage.itemHeight, 1.0f, 1e-4f);
        } else {
            EXPECT_TRUE(stage.items.empty());
            // The outcome is rewritten at the end of the dig, so callers must read it from the dog
            // after the throw and not rely on the value passed to Start.
            EXPECT_EQ(r.dog.outcome, kFrisbeeDugNothing);
        }
    }
}

TEST(FrisbeeDog, ANewActionTurnsTheDogOverTenFrames)
{
    Draws d({}, 0);
    Stage stage;
    CFrisbeeDisc disc;
    CFrisbeeDog dog;
    // A dog that is done no longer runs, so only the turn can change the yaw. Differing previous
    // and current actions are what sets it off.
    dog.state = CFrisbeeDog::kDone;
    dog.previousAction = 863;
    dog.action = 860;
    for (int i = 0; i < 9; ++i) dog.Step(disc, stage, 1.0f / 60.0f);
    // Action 860 faces 0, so the yaw goes from a quarter turn down to 0. After nine steps some of
    // it must be left, and the tenth lands exactly on the target and clears turning.
    EXPECT_GT(stage.yaw, 0.0f);
    dog.Step(disc, stage, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(stage.yaw, 0.0f);
    EXPECT_EQ(dog.turning, 0);
}

TEST(FrisbeeWorld, Positions)
{
    // World x is (position - 120) * 0.625 plus an offset: the frisbee at 80 gives -25 + 0.2 =
    // -24.8, the dog at 96 with kind 60 gives -15 - 3 = -18. Heights scale by 0.75, so 12 becomes
    // 9.1.
    EXPECT_FLOAT_EQ(FrisbeeDiscWorldX(kFrisbeeDiscStart), (80.0f - 120.0f) * 0.625f + 0.2f);
    EXPECT_FLOAT_EQ(FrisbeeDiscWorldY(12 << 16), 12.0f * 0.75f + 0.1f);
    EXPECT_FLOAT_EQ(FrisbeeDogWorldX(kFrisbeeDogStart, 60), (96.0f - 120.0f) * 0.625f - 3.0f);
    EXPECT_FLOAT_EQ(FrisbeeDogWorldY(0), -0.2f);
}

} // namespace frisbeesimtest
