/*
 * Steps villagers along a short timed walk with figures placed in their way, and checks how far
 * they get and how many frames they fall behind. Walker() and Player() fill the manager's numbered
 * slots, the player in slot 0, and a step looks at the objects in those slots before it moves.
 * Some tests check the outcome of whole steps, others put the question straight to IsStepClear.
 * The manager is handed raw pointers, so the figures stay owned by the test or the fixture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rules/map/boyobject.h"
#include "rules/map/villagers/villagerobjectfixture.h"
#include "rules/state/villagerschedule.h"

namespace {

using FARMMAIN::ScheduleEntry;
using FARMMAIN::ScheduleStop;
using FARMMAIN::ScheduleVariant;
using FARMMAIN::TimedAxisPoint;
using FARMMAIN::TimedPoint;
using FARMMAIN::VillagerSchedule;
using FARMMAIN::MAP::IsStepClear;
using villagertest::Figure;
using villagertest::kPixel;
using villagertest::TestVillager;
using villagertest::VillagerObjects;

// The returned 1 picks slot 1 of the variant tables below, whose slot 0 is null.
uint32_t FirstVariant(const FARMMAIN::FarmMainData&) { return 1; }

// 100 pixels to the right along y 50 in 4 minutes: one pixel a frame.
constexpr TimedAxisPoint kRightLeg[] = {{4, 100, 0}};
// Starts at (0, 50) on map 12. At one pixel a frame the 100 pixels take 100 frames, so one minute
// of the schedule is 25 frames.
constexpr ScheduleStop kRightRoute(12, 0, 50, 0, kRightLeg);
constexpr ScheduleEntry kRightDay[] = {{0, &kRightRoute}};
constexpr ScheduleVariant kRightVariant(kRightDay);
constexpr const ScheduleVariant* kRightVariants[] = {nullptr, &kRightVariant};
constexpr VillagerSchedule kRightPlan{FirstVariant, 2, kRightVariants};

// The same walk as a straight line.
constexpr TimedPoint kLine[] = {{4, 100, 50, 3}};
constexpr ScheduleStop kLineRoute(12, 0, 50, 0, kLine);
constexpr ScheduleEntry kLineDay[] = {{0, &kLineRoute}};
constexpr ScheduleVariant kLineVariant(kLineDay);
constexpr const ScheduleVariant* kLineVariants[] = {nullptr, &kLineVariant};
constexpr VillagerSchedule kLinePlan{FirstVariant, 2, kLineVariants};

class Movement : public VillagerObjects {
protected:
    // A villager on its way right from (0, 50) of map 12.
    std::unique_ptr<TestVillager> Walker(const VillagerSchedule* plan = &kRightPlan, int32_t index = 1)
    {
        auto villager = std::make_unique<TestVillager>(&manager, &Record(index), data.get(), plan);
        // Reason 3 places the villager by the clock and sets its velocity; the tests rely on it
        // standing at x 0, ready to walk.
        villager->ChooseSchedule(3);
        manager.Put(index, villager.get());
        return villager;
    }
    Figure& Player(int32_t x, int32_t y = 50)
    {
        // A second call destroys the earlier Figure, so a reference returned before it must not be
        // used again.
        player = std::make_unique<Figure>(&manager, FARMMAIN::MapLocation{12, float(x), float(y), 0});
        manager.Put(0, player.get());
        return *player;
    }
    std::unique_ptr<Figure> player;
};

// A blocked frame leaves x at 0 and adds 1 to the lag. With a lag of 750 the villager counts as
// late and moves a full pixel through player and passer; a step begun at 749 clears the late mark.
TEST_F(Movement, LateWalkerGoesThroughEveryoneAtFullSpeed)
{
    auto walker = Walker();
    Player(14); // its medium rectangle touches the walker's next column
    Figure passer(&manager, {12, 13.0f, 50.0f, 3});
    manager.Put(2, &passer);

    Steps(*walker, 1);
    EXPECT_EQ(walker->GetX(), 0) << "blocked";
    EXPECT_EQ(walker->GetLagTimer(), 1.0f);

    walker->SetLagTimer(750.0f);
    Steps(*walker, 1);
    EXPECT_TRUE(walker->IsLate());
    EXPECT_EQ(walker->GetX(), kPixel) << "through, and not slowed by the near player";
    walker->SetLagTimer(749.0f);
    Steps(*walker, 1);
    EXPECT_FALSE(walker->IsLate());
}

TEST_F(Movement, NearPlayerSlowsTimedWalkers)
{
    auto axis = Walker(&kRightPlan, 1);
    auto line = Walker(&kLinePlan, 2);
    Player(120, 60); // within the margin, out of the way
    Steps(*axis, 1);
    Steps(*line, 1);
    // 49152 is three quarters of 65536, so the near player costs each walker a quarter of a pixel
    // in this frame. The axis walker books that quarter as lag.
    EXPECT_EQ(axis->GetX(), 49152);
    EXPECT_EQ(axis->GetLagTimer(), 0.25f) << "the axis walker falls behind";
    EXPECT_EQ(line->GetX(), 49152);
    EXPECT_EQ(line->GetLagTimer(), 0.0f) << "the line walker does not";

    player->SetPosition(12, 400, 50);
    Steps(*axis, 1);
    EXPECT_EQ(axis->GetX(), 49152 + kPixel) << "full speed once the player is away";
}

TEST_F(Movement, PassersMeetingHeadOnGoThroughOneBehindWaits)
{
    auto walker = Walker();
    Player(200); // on the map, so the townspeople test each other
    Figure other(&manager, {12, 13.0f, 50.0f, 2});
    manager.Put(2, &other);
    // The last argument of IsStepClear gives the way along x: 1 looks right, where the figure at x
    // 13 stands, and -1 looks left.
    const FARMMAIN::MAP::MapRect r = walker->GetRectSmall();
    EXPECT_TRUE(IsStepClear(&manager, 1, r, true, 1)) << "facing each other";
    other.SetDirection(3);
    EXPECT_FALSE(IsStepClear(&manager, 1, r, true, 1)) << "walking the same way";
    EXPECT_TRUE(IsStepClear(&manager, 1, r, true, -1)) << "nothing behind";

    Steps(*walker, 1);
    EXPECT_EQ(walker->GetX(), 0) << "it waits behind";
    // An empty slot 0 switches the test between townspeople off, so the figure that blocked a
    // moment ago is walked through.
    manager.Put(0, nullptr);
    Steps(*walker, 1);
    EXPECT_EQ(walker->GetX(), kPixel) << "without the player on the map nobody is tested";
}

TEST_F(Movement, LaterObjectOverturnsTheVerdict)
{
    auto walker = Walker();
    Player(14);
    const FARMMAIN::MAP::MapRect r = walker->GetRectSmall();
    EXPECT_FALSE(IsStepClear(&manager, 1, r, true, 1));
    Figure oncoming(&manager, {12, 13.0f, 50.0f, 2});
    // Slot 5 is looked at after the player's slot 0, and its answer replaces the earlier one. A
    // blocked verdict is therefore not final, and the order of the slots matters to the result.
    manager.Put(5, &oncoming);
    EXPECT_TRUE(IsStepClear(&manager, 1, r, true, 1)) << "the oncoming passer's verdict comes last";
}

TEST_F(Movement, RidingPlayerNeverBlocks)
{
    auto walker = Walker();
    auto boy = FARMMAIN::MAP::CreatePlayerObject(&manager, data.get());
    boy->SetPosition(12, 14, 50);
    manager.Put(0, boy.get());
    auto& rider = dynamic_cast<FARMMAIN::MAP::BoyObject&>(*boy);
    const FARMMAIN::MAP::MapRect r = walker->GetRectSmall();
    EXPECT_FALSE(IsStepClear(&manager, 1, r, true, 1));
    // The player stands on the same spot before and after, so mounting alone turns the blocked
    // answer into a clear one.
    rider.Mount();
    EXPECT_TRUE(IsStepClear(&manager, 1, r, true, 1));
    rider.Unmount();
    manager.Put(0, nullptr);
}

} // namespace
