// The villager objects steering the real townspeople twins the factory
// builds.
#include <gtest/gtest.h>

#include "game/chara/cnpcbase.h"
#include "game/chara/cnpcholvik.h"
#include "rules/map/stagemap.h"
#include "rules/map/villagers/villagerobjectfixture.h"
#include "rules/state/villagerschedule.h"

namespace {

using FARMMAIN::ScheduleEntry;
using FARMMAIN::ScheduleStop;
using FARMMAIN::ScheduleVariant;
using FARMMAIN::VillagerSchedule;
using villagertest::TestVillager;

// Picks slot 1 of kWorkVariants, the one standing stop.
uint32_t StandingVariant(const FARMMAIN::FarmMainData&) { return 1; }

// Standing on map 12 at the end of a walk (direction 5).
constexpr ScheduleStop kWorkSpot(12, 60, 60, 5);
constexpr ScheduleEntry kWorkDay[] = {{0, &kWorkSpot}};
constexpr ScheduleVariant kWorkVariant(kWorkDay);
constexpr const ScheduleVariant* kWorkVariants[] = {nullptr, &kWorkVariant};
constexpr VillagerSchedule kWorkPlan{StandingVariant, 2, kWorkVariants};

class TownspeopleTwins : public villagertest::VillagerObjects {
protected:
    // An empty factory replaces the one set up by the base fixture, so the registry builds its own
    // twin classes and the casts in the tests can succeed.
    TownspeopleTwins() { registry->SetFactory({}); }
    ~TownspeopleTwins() override
    {
        // Runs before the base fixture is torn down, while the registry can still delete the
        // twins. Each test has to enter its twin in realTwins for this.
        for (CCharaBase* twin : realTwins) registry->DeleteChara(twin);
    }
    std::vector<CCharaBase*> realTwins;
};

TEST_F(TownspeopleTwins, TheAlternatePoseLaysTheTwinInBed)
{
    Record().scheduleVariant = 1;
    TestVillager villager(&manager, &Record(), data.get(), &kWorkPlan);
    // The pose is set before the schedule brings up the twin, so the twin is laid down from the
    // start.
    villager.SetAlternatePose(true);
    villager.ChooseSchedule(3);
    auto* twin = dynamic_cast<CNpcBase*>(villager.GetTwin());
    ASSERT_NE(twin, nullptr);
    // Entered right after the null check, so a later failed check cannot keep the twin from being
    // deleted.
    realTwins.push_back(twin);
    EXPECT_EQ(twin->GetMotion(), 6);
    EXPECT_EQ(twin->GetBaseIdleMotion(), 6);
    EXPECT_FLOAT_EQ(twin->GetHeightOffset(), 5.5f);
}

TEST_F(TownspeopleTwins, TheCarpentersStopAtTheEndOfAWalkStartsHisWork)
{
    Record(27).scheduleVariant = 1;
    TestVillager carpenter(&manager, &Record(27), data.get(), &kWorkPlan);
    carpenter.ChooseSchedule(3);
    auto* twin = dynamic_cast<CNpcHolvik*>(carpenter.GetTwin());
    ASSERT_NE(twin, nullptr);
    realTwins.push_back(twin);
    const int32_t stage = FARMMAIN::MAP::GetStageMapId(12, 0, 0, 0, 0);
    // The stage has to match the villager's map, as a twin on another stage is not steered.
    SetCurrentStage(stage, stage);
    Steps(carpenter, 1);
    EXPECT_TRUE(twin->IsTurnStopped());
    // The step only marks the stop on the twin. The twin's own state run then uses the mark up: it
    // starts the work and clears it.
    twin->ExecState();
    EXPECT_TRUE(twin->IsWorking());
    EXPECT_FALSE(twin->IsTurnStopped());
}

} // namespace
