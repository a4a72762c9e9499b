// The horse race as a model: runner set-up in raw 16.16 units, the spurt
// rules under scripted rolls, the finishing order, the camera, the payout,
// the finish marks and the ticket money rule.
#include <gtest/gtest.h>

#include <deque>

#include "game/minigame/horseracesim.h"

namespace horseracesimtest {

// One unit in the race's 16.16 fixed point; distances below are written as multiples of it.
constexpr int32_t kOne = HorseRaceSim::kOne;

// Four runners with equal abilities, so that only what a test changes afterwards can separate
// them. Without an argument all spurt chances are 0 and the lanes keep their base speed.
std::array<HorseRaceSimRunner, 4> Field(std::array<uint8_t, 4> chance = {})
{
    std::array<HorseRaceSimRunner, 4> r;
    for (int i = 0; i < 4; ++i) r[size_t(i)] = HorseRaceSim::MakeRunner(int16_t(i), 100, 100, int16_t(i + 2), chance);
    return r;
}

// Rolls from a list, then 0.
struct Rolls {
    std::deque<int32_t> values;
    int calls = 0;
    HorseRaceSim::Rand Fn()
    {
        // The returned function refers to this object, which therefore has to outlive each Step
        // that uses it. Calls are counted even after the list has run out.
        return [this] {
            ++calls;
            if (values.empty()) return 0;
            const int32_t v = values.front();
            values.pop_front();
            return v;
        };
    }
};

TEST(HorseRaceSim, RunnerSetUpInRawUnits)
{
    const HorseRaceSimRunner r = HorseRaceSim::MakeRunner(7, 100, 100, 5, {10, 20, 30, 40});
    // The base speed is (speed * 3145 + 5767168) / 60, cut to a whole number: for 100 that is
    // 6081668 / 60 = 101361, about 1.55 units per step.
    EXPECT_EQ(r.baseSpeed, 101361);
    EXPECT_EQ(r.topSpeed, 101361 + 18348);
    EXPECT_EQ(r.acceleration, 305);
    EXPECT_EQ(r.speed, r.baseSpeed);
    EXPECT_EQ(r.remaining, 1720 * kOne);
    EXPECT_EQ(r.timer, 12);
    EXPECT_EQ(r.stamina, 255);
    EXPECT_EQ(r.place, 255);
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ(r.spurtChance, (std::array<uint8_t, 4>{10, 20, 30, 40}));
    // The extremes stay positive and in range.
    const HorseRaceSimRunner fast = HorseRaceSim::MakeRunner(0, 255, 255, 1, {});
    // The same formula at the highest byte value, worked out in unsigned arithmetic: 6569143 / 60
    // = 109485.
    EXPECT_EQ(fast.baseSpeed, int32_t((255u * 3145u + 5767168u) / 60u));
    // The player's horse never rolls a spurt.
    EXPECT_EQ(HorseRaceSim::MakeRunner(128, 10, 10, 1, {90, 90, 90, 90}).spurtChance, (std::array<uint8_t, 4>{}));
    // Odds: (roll & 3) + (250 - speed)^2 / 1000 + 1.
    EXPECT_EQ(HorseRaceSim::PlayerOdds(250, 7), 4);
    // The division cuts off: 250 squared is 62500, giving 62 and, with the 1, odds of 63. At speed
    // 100 the square is 22500 and gives 22.
    EXPECT_EQ(HorseRaceSim::PlayerOdds(0, 0), 63);
    EXPECT_EQ(HorseRaceSim::PlayerOdds(100, 1), 1 + 22 + 1);
}

TEST(HorseRaceSim, TwoLanesCrossingTogetherFinishByDistanceThenLane)
{
    struct Case {
        int32_t remaining[4];
        // Lane numbers in the order of finishing; -1 fills the places not yet taken.
        std::array<int16_t, 4> order;
    };
    // Lanes 1 and 3 cross in one frame; lane 3 nearer, then equal.
    const Case cases[] = {
        {{900 * kOne, 185 * kOne, 900 * kOne, 184 * kOne + 60000}, {3, 1, -1, -1}},
        {{900 * kOne, 185 * kOne, 900 * kOne, 185 * kOne}, {1, 3, -1, -1}},
    };
    // A step takes about 1.55 off each distance, so 185 falls to about 183.45 and crosses at once,
    // while the lanes at 900 stay far out. 184 plus 60000 raw units is about 184.92, just nearer
    // than 185, so lane 3 wins the first case. At equal distance the lower lane goes first.
    for (const Case& c : cases) {
        HorseRaceSim sim;
        std::array<HorseRaceSimRunner, 4> f = Field();
        for (int i = 0; i < 4; ++i) f[size_t(i)].remaining = c.remaining[i];
        sim.Start(f, false);
        Rolls rolls;
        const HorseRaceFrame frame = sim.Step(false, rolls.Fn());
        EXPECT_EQ(sim.GetFinishedCount(), 2);
        EXPECT_EQ(sim.GetFinishOrder(), c.order);
        EXPECT_TRUE(frame.winnerFinished);
        // Places count from 0, and a runner still on its way keeps the 255 it was made with.
        EXPECT_EQ(sim.Runners()[size_t(c.order[0])].place, 0);
        EXPECT_EQ(sim.Runners()[size_t(c.order[1])].place, 1);
        EXPECT_FLOAT_EQ(sim.Runners()[size_t(c.order[0])].motionSpeed, 1.0f);
        EXPECT_EQ(sim.GetWinner(), c.order[0]);
    }
}

TEST(HorseRaceSim, SpurtsNeedStaminaAndTheirRoll)
{
    struct Case {
        bool special;
        int lane;
        int16_t stamina;
        std::array<uint8_t, 4> chance;
        bool pressed;
        bool spurts;
    };
    // In the normal race 40 stamina is enough, together with a roll below the chance. In the
    // special race lane 2 needs more than 40 and the button, and its chances of 0 do not matter.
    // Full stamina without a press does nothing.
    const Case cases[] = {
        {false, 0, 40, {100, 100, 100, 100}, false, true},
        {false, 0, 39, {100, 100, 100, 100}, false, false},
        {false, 0, 255, {0, 0, 0, 0}, false, false},
        {true, 2, 41, {}, true, true},
        {true, 2, 40, {}, true, false},
        {true, 2, 255, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamina);
        HorseRaceSim sim;
        std::array<HorseRaceSimRunner, 4> f = Field(c.chance);
        HorseRaceSimRunner& r = f[size_t(c.lane)];
        r.stamina = c.stamina;
        // The timer runs out in this very step, so the decision on a spurt falls due at once.
        r.timer = 1;
        r.frameCounter = 0;
        sim.Start(f, c.special);
        Rolls rolls;
        // A roll of 0 passes any chance above 0 and fails a chance of 0, so the table alone
        // decides the result.
        rolls.values = {0, 0, 0, 0};
        sim.Step(c.pressed, rolls.Fn());
        const HorseRaceSimRunner& after = sim.Runners()[size_t(c.lane)];
        EXPECT_EQ(after.state == 1, c.spurts);
        // A spurt costs 40 in either race, taking 40 to 0 and 41 to 1; a refused one costs
        // nothing.
        EXPECT_EQ(after.stamina, c.spurts ? c.stamina - 40 : c.stamina);
        if (!c.spurts && !c.special) {
            // After a failed attempt the timer starts again at 12, so the lane does not roll on
            // each step.
            EXPECT_EQ(after.timer, 12);
        }
    }
}

TEST(HorseRaceSim, ZeroChancesNeverSpurtAndSpurtsRunTheirStates)
{
    HorseRaceSim sim;
    sim.Start(Field(), false);
    Rolls rolls;
    for (int i = 0; i < 3000; ++i) {
        const HorseRaceFrame frame = sim.Step(false, rolls.Fn());
        for (bool s : frame.spurted) EXPECT_FALSE(s);
        for (const HorseRaceSimRunner& r : sim.Runners()) EXPECT_GE(r.speed, 0);
        // Leaving the loop early is the normal way out; 3000 steps are only a limit.
        if (frame.allStopped) break;
    }
    EXPECT_EQ(sim.GetFinishedCount(), 4);
    // The rolls are still made with a chance of 0; they just never succeed.
    EXPECT_GT(rolls.calls, 0);
    EXPECT_GE(sim.GetCamera(), 48 * kOne);
    EXPECT_EQ(sim.GetCamera(), 48 * kOne);

    // A sure spurt: accelerate to the top, hold, slow back to the base.
    HorseRaceSim spurt;
    std::array<HorseRaceSimRunner, 4> f = Field({100, 100, 100, 100});
    spurt.Start(f, false);
    Rolls zero;
    int states = 0;
    bool sawTop = false;
    // At most about 1.83 units a step, 400 steps cover some 731 of the 1720, so the runner is
    // still far from the finish. Only there may the speed drop below the base, which the lower
    // bound in the loop relies on.
    for (int i = 0; i < 400; ++i) {
        const HorseRaceFrame frame = spurt.Step(false, zero.Fn());
        const HorseRaceSimRunner& r = spurt.Runners()[0];
        if (frame.spurted[0]) ++states;
        // Set anew on each frame in state 3, so the last such frame must still be at top speed.
        if (r.state == 3) sawTop = r.speed == r.topSpeed;
        EXPECT_LE(r.speed, r.topSpeed);
        EXPECT_GE(r.speed, r.baseSpeed);
    }
    EXPECT_GT(states, 1);
    EXPECT_TRUE(sawTop);
}

TEST(HorseRaceSim, TheCameraFollowsTheLeaderAndStopsAt48)
{
    HorseRaceSim sim;
    std::array<HorseRaceSimRunner, 4> f = Field();
    f[1].remaining = 1600 * kOne;
    sim.Start(f, false);
    Rolls rolls;
    sim.Step(false, rolls.Fn());
    // The camera stands 120 behind the nearest runner's distance after the step: 1600 - 1.55 -
    // 120, about 1478.45. With no spurts the speed in f is still the one used.
    EXPECT_EQ(sim.GetCamera(), 1600 * kOne - f[1].speed - 120 * kOne);
    // Near the end the leader passes below 168: the camera stays at 48.
    std::array<HorseRaceSimRunner, 4> g = Field();
    for (HorseRaceSimRunner& r : g) r.remaining = 100 * kOne;
    sim.Start(g, false);
    // Placed away from 48 so that the step has to move it there; 100 - 120 would otherwise lead
    // below 0.
    sim.SetCamera(60 * kOne);
    sim.Step(false, rolls.Fn());
    EXPECT_EQ(sim.GetCamera(), 48 * kOne);
    // The special race follows lane 2.
    std::array<HorseRaceSimRunner, 4> h = Field();
    h[2].remaining = 1500 * kOne;
    // Lane 0 is ahead of lane 2 here, so following the leader would give a camera about 100 units
    // lower.
    h[0].remaining = 1400 * kOne;
    sim.Start(h, true);
    sim.Step(false, rolls.Fn());
    EXPECT_EQ(sim.GetCamera(), 1500 * kOne - h[2].speed - 120 * kOne);
}

TEST(HorseRaceSim, FinishedLanesStopBelowMinusTwenty)
{
    HorseRaceSim sim;
    std::array<HorseRaceSimRunner, 4> f = Field();
    // Just short of the finish, so that all four cross and run out within the 600 steps allowed.
    for (HorseRaceSimRunner& r : f) r.remaining = 190 * kOne;
    sim.Start(f, false);
    Rolls rolls;
    bool stopped = false;
    for (int i = 0; i < 600 && !stopped; ++i) stopped = sim.Step(false, rolls.Fn()).allStopped;
    ASSERT_TRUE(stopped);
    for (const HorseRaceSimRunner& r : sim.Runners()) {
        EXPECT_EQ(r.speed, 0);
        // The runners go on past zero and halt only once they are beyond -20, not at the line.
        EXPECT_LT(r.remaining, -20 * kOne);
    }
    // Stopped lanes stay where they are.
    const int32_t at = sim.Runners()[0].remaining;
    // Stepping a finished race must be harmless, since the caller may keep calling it.
    sim.Step(false, rolls.Fn());
    EXPECT_EQ(sim.Runners()[0].remaining, at);
}

TEST(HorseRaceSim, StaminaLevelsOfThePlayersHorse)
{
    // Level 0 reaches down to 172, level 1 covers 86 to 171, level 2 is anything below. Both edges
    // are checked from each side.
    EXPECT_EQ(HorseRaceSim::StaminaLevel(255), 0);
    EXPECT_EQ(HorseRaceSim::StaminaLevel(172), 0);
    EXPECT_EQ(HorseRaceSim::StaminaLevel(171), 1);
    EXPECT_EQ(HorseRaceSim::StaminaLevel(86), 1);
    EXPECT_EQ(HorseRaceSim::StaminaLevel(85), 2);
    HorseRaceSim sim;
    sim.Start(Field(), true);
    Rolls rolls;
    HorseRaceFrame first = sim.Step(false, rolls.Fn());
    // The first step reports a change although the level is 0, so whoever shows it gets an initial
    // value. After that the flag is set only when the level differs from the last one.
    EXPECT_TRUE(first.staminaLevelChanged);
    EXPECT_EQ(first.staminaLevel, 0);
    EXPECT_FALSE(sim.Step(false, rolls.Fn()).staminaLevelChanged);
    // Spent down to 130: level 1.
    sim.Runners()[2].stamina = 130;
    // 130 lies between 86 and 171. Runners gives access to the live state, so the change made here
    // is seen by the next step.
    HorseRaceFrame later = sim.Step(false, rolls.Fn());
    EXPECT_TRUE(later.staminaLevelChanged);
    EXPECT_EQ(later.staminaLevel, 1);
}

TEST(HorseRaceSim, PayoutAndMedals)
{
    std::array<HorseRaceSimRunner, 4> f = Field();
    f[1].tickets = 0;
    f[2].tickets = 5;
    EXPECT_EQ(HorseRacePayout(f, 1), 0);
    // The winner's tickets times its odds; a winner nobody bet on pays 0, and so does -1, the
    // value for no winner.
    EXPECT_EQ(HorseRacePayout(f, 2), 5 * f[2].odds);
    EXPECT_EQ(HorseRacePayout(f, 0), 0);
    EXPECT_EQ(HorseRacePayout(f, -1), 0);
    // 99990 + 20 would be 100010 and is held at 99999. In the last case the sum of 4000000000 does
    // not fit an int32_t, and the result must still be the cap and not a negative number.
    EXPECT_EQ(HorseRaceAddMedals(99990, 20), 99999);
    EXPECT_EQ(HorseRaceAddMedals(10, 20), 30);
    EXPECT_EQ(HorseRaceAddMedals(2000000000, 2000000000), 99999);
}

TEST(HorseRaceSim, FinishMarksByWorldScroll)
{
    struct Case {
        float scroll;
        HorseRaceFinishMarks marks;
    };
    const Case cases[] = {
        {-1000.0f, {true, 1637.5f, true, 1550.0f}},
        {-500.0f, {false, 0.0f, false, 0.0f}},
        {-100.0f, {true, -1950.0f, false, 0.0f}},
        {10.0f, {true, 0.0f, true, 0.0f}},
        {0.0f, {true, 0.0f, true, 0.0f}},
        {-900.0f, {false, 0.0f, false, 0.0f}},
        {-250.0f, {true, -1950.0f, false, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        const HorseRaceFinishMarks m = HorseRaceFinishPlacement(c.scroll);
        EXPECT_EQ(m.lineShown, c.marks.lineShown);
        EXPECT_EQ(m.flagShown, c.marks.flagShown);
        // Positions are compared only for marks that are shown; the zeros in the hidden rows are
        // just fillers.
        if (m.lineShown) {
            EXPECT_FLOAT_EQ(m.lineX, c.marks.lineX);
        }
        if (m.flagShown) {
            EXPECT_FLOAT_EQ(m.flagX, c.marks.flagX);
        }
    }
    // Both values fit -75 - 0.625 * camera: 1536 gives -75 - 960 = -1035, and the camera's stop at
    // 48 gives -75 - 30 = -105.
    EXPECT_FLOAT_EQ(HorseRaceWorldScroll(1536 * kOne), -1035.0f);
    EXPECT_FLOAT_EQ(HorseRaceWorldScroll(48 * kOne), -105.0f);
}

TEST(HorseRaceSim, TicketsAreBoughtOnlyWithTheMoneyThere)
{
    HorseRaceBoard board;
    // A ticket costs 50, so 120 pays for two and leaves 20.
    board.moneyBefore = board.moneyNow = 120;
    EXPECT_TRUE(HorseRaceChangeTickets(board, 0, 1));
    EXPECT_TRUE(HorseRaceChangeTickets(board, 0, 1));
    EXPECT_EQ(board.rows[0].tickets, 2);
    EXPECT_EQ(board.moneyNow, 20);
    for (int32_t step : {1, 10, 100}) {
        // A refused purchase is refused whole: neither the tickets nor the money may change,
        // whatever the step.
        EXPECT_FALSE(HorseRaceChangeTickets(board, 0, step));
        EXPECT_EQ(board.rows[0].tickets, 2);
        EXPECT_EQ(board.moneyNow, 20);
    }
    // Below 0 stops at 0 and gives everything back.
    EXPECT_TRUE(HorseRaceChangeTickets(board, 0, -100));
    // Only the two tickets held are paid back, 20 + 2 * 50 = 120, not the hundred asked for. At 0
    // a further return changes nothing and answers false.
    EXPECT_EQ(board.rows[0].tickets, 0);
    EXPECT_EQ(board.moneyNow, 120);
    EXPECT_FALSE(HorseRaceChangeTickets(board, 0, -1));
    // A row keeps to 9999.
    board.moneyNow = 1000000;
    HorseRaceChangeTickets(board, 1, 20000);
    // The count is cut to 9999 before the money is taken, so 499950 is paid and not the price of
    // 20000 tickets.
    EXPECT_EQ(board.rows[1].tickets, 9999);
    EXPECT_EQ(board.moneyNow, 1000000 - 9999 * 50);
    // Rows are counted from 0 for the four lanes, so index 4 is out of range and must be turned
    // down without touching the board's memory.
    EXPECT_FALSE(HorseRaceChangeTickets(board, 4, 1));
}

} // namespace horseracesimtest
