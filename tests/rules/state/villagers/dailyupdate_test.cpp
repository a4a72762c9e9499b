/*
 * Runs the villager table's daily update on hand-set records and checks what a rollover does to
 * points, friendship, milestones, jobs and homes. The villagers take their random draws from one
 * stream in a fixed order, so a rule that draws once more or once less shifts the values of those
 * after it; several tests count the draws for this reason. Event progress is set through the
 * fixture's variables. Unless a test changes them, the season and year are those of a fresh
 * calendar.
 */
#include <gtest/gtest.h>

#include "rules/state/farmmaindata.h"
#include "villagerfixture.h"

using namespace FARMMAIN;

namespace {

// One draw per rule call on a spring day with no partner and no event
// variables: 40 calls.
constexpr int kBaselineDraws = 40;

} // namespace

// Holds one farm record and gives all rules of a rollover the same draw. In these tests 99 and 50
// cause no loss from neglect, while 5 does.
class VillagerDailyUpdate : public VillagerFixture {
protected:
    void Rollover(int drawValue)
    {
        SetRuntimeRandSource([this, drawValue] {
            ++draws;
            return drawValue;
        });
        // Cleared after the source is installed, so the count covers this rollover alone even when
        // a test runs several.
        draws = 0;
        data.villagers.DailyUpdate(data.calendar, data.player, data.farm);
    }

    FarmMainData data;
    // A reference into data, not a copy, and declared after it so that it binds to a constructed
    // record.
    VillagerTable& t = data.villagers;
};

TEST_F(VillagerDailyUpdate, TalkAndNeglectMoveCandidatePoints)
{
    t.rec12.points = 1000;
    // Without this the talk would only mark the first meeting and would not count for the day.
    t.rec12.met = 1;
    t.rec12.Talk(0);
    Rollover(99);
    EXPECT_EQ(t.rec12.points, 1200u);
    EXPECT_EQ(t.rec12.friendship, 51u);
    EXPECT_EQ(draws, kBaselineDraws);
    // Nobody talked this time, so the low draw takes back what the talk gave: 200 points and 1
    // friendship.
    Rollover(5);
    EXPECT_EQ(t.rec12.points, 1000u);
    EXPECT_EQ(t.rec12.friendship, 50u);
}

TEST_F(VillagerDailyUpdate, PartnerCostsTheOthersDailyAndItselfOnlyWhenNeglected)
{
    t.rec07.stage = 9;
    t.rec07.points = 5000;
    t.rec12.points = 1000;
    t.rec07.noContactDays = 4; // 5 after the rule: the extra draw is taken
    // A draw of 50 is too high for either loss of the partner, so 7 keeps its 5000, while 12 pays
    // the daily 100 for there being a partner.
    Rollover(50);
    EXPECT_EQ(t.rec12.points, 900u);
    EXPECT_EQ(t.rec07.points, 5000u);
    EXPECT_EQ(draws, kBaselineDraws + 1);

    t.rec07.noContactDays = 3;
    Rollover(5);
    EXPECT_EQ(t.rec07.points, 4800u); // neglect only; no extra draw
    EXPECT_EQ(draws, kBaselineDraws);

    // Now both losses apply: 200 for neglect and 1000 from the extra draw, so 4800 becomes 3600.
    t.rec07.noContactDays = 4;
    Rollover(5);
    EXPECT_EQ(t.rec07.points, 3600u);
    EXPECT_EQ(draws, kBaselineDraws + 1);
}

TEST_F(VillagerDailyUpdate, ExtraDrawShiftsTheLaterVillagers)
{
    // The partner's extra draw comes right after its own, so candidate 20
    // (after 7 in the update order) receives the value meant for the next.
    t.rec07.stage = 9;
    t.rec07.noContactDays = 9;
    t.rec20.points = 1000;
    t.rec07.points = 5000;
    int n = 0;
    SetRuntimeRandSource([&n] {
        ++n;
        // Draw 7 is 7's own, 8 its extra; 20 is the 20th rule call.
        return n == 8 ? 3 : (n == 21 ? 4 : 99);
    });
    t.DailyUpdate(data.calendar, data.player, data.farm);
    EXPECT_EQ(t.rec07.points, 4000u);
    // The extra draw pushes 20 from draw 20 to draw 21, whose value 4 costs it 200 for neglect.
    // The other 100 is the daily cost of a partner. Without the shift it would have drawn 99 and
    // ended at 900.
    EXPECT_EQ(t.rec20.points, 1000u - 200u - 100u);
}

TEST_F(VillagerDailyUpdate, StatisticMilestonesRewardOncePerThreshold)
{
    t.statC = 95;
    Rollover(99);
    EXPECT_EQ(t.rec12.points, 7500u);
    EXPECT_EQ(t.rec12.milestones, 3u);
    // The milestone count remembers what has been paid, so the same statistic earns nothing on the
    // next day.
    Rollover(99);
    EXPECT_EQ(t.rec12.points, 7500u);

    FarmMainData other;
    other.villagers.statC = 95;
    other.villagers.rec02.stage = 9; // a partner other than 12 blocks it
    // Called directly, this update still draws 99 from the source that the last Rollover
    // installed.
    other.villagers.DailyUpdate(other.calendar, other.player, other.farm);
    EXPECT_EQ(other.villagers.rec12.milestones, 0u);
}

TEST_F(VillagerDailyUpdate, FullCoopRewardsTheChickenFarmChildren)
{
    data.farm.coop.level = 1;
    for (auto& slot : data.farm.coop.slots) {
        slot.present = 1;
        slot.kindFlag = 1;
        slot.record.head.affection = 185;
    }
    Rollover(99);
    EXPECT_EQ(t.rec03.milestones, 2u);
    EXPECT_EQ(t.rec02.points, 5000u);
    // One empty place is enough to stop the reward. The loop below raises slot 0's affection as
    // well, so its cleared present flag is the only thing that can hold the milestones at 2.
    data.farm.coop.slots[0].present = 0;
    for (auto& slot : data.farm.coop.slots) {
        slot.record.head.affection = 255;
    }
    Rollover(99);
    EXPECT_EQ(t.rec03.milestones, 2u);
}

TEST_F(VillagerDailyUpdate, CommonAverageRewardsOnlyThePartnerWhenThereIsOne)
{
    for (int32_t id = 0; id <= 52; ++id) {
        // Some ids in this range have no record, so the lookup may give null.
        if (VillagerRecord* r = t.GetVillager(id)) {
            r->friendship = 130;
        }
    }
    t.rec07.stage = 9;
    Rollover(99);
    EXPECT_EQ(t.commonMilestones, 2u);
    EXPECT_EQ(t.rec07.points, 5000u);
    EXPECT_EQ(t.rec12.points, 0u);

    FarmMainData single;
    for (int32_t id = 0; id <= 52; ++id) {
        if (VillagerRecord* r = single.villagers.GetVillager(id)) {
            r->friendship = 130;
        }
    }
    // With no partner the reward goes to the candidates, 38 and 31 among them, instead of to one
    // record.
    single.villagers.DailyUpdate(single.calendar, single.player, single.farm);
    EXPECT_EQ(single.villagers.rec38.points, 5000u);
    EXPECT_EQ(single.villagers.rec31.points, 5000u);
}

TEST_F(VillagerDailyUpdate, SpecialVillagersFollowTheirConditions)
{
    // 3 is left alone while 26 is past its second stage outside summer.
    t.rec26.stageB = 5;
    t.rec03.talkedToday = 1;
    t.rec26.talkedToday = 1;
    Rollover(99);
    EXPECT_EQ(t.rec03.talkedToday, 1);
    EXPECT_EQ(t.rec26.talkedToday, 0);
    EXPECT_EQ(t.rec26.friendship, 50u);
    // Skipping 3 also skips its draw, so the whole update makes 39 draws instead of 40.
    EXPECT_EQ(draws, kBaselineDraws - 1);

    // In summer 26's rise counts twice.
    data.calendar.season = kSummer;
    t.rec26.talkedToday = 1;
    Rollover(99);
    EXPECT_EQ(t.rec26.friendship, 52u);

    // 23 past the first year with its event done only loses its flags.
    data.calendar.yearLow = 2;
    vars.values[500] = 2;
    t.rec23.talkedToday = 1;
    Rollover(99);
    EXPECT_EQ(t.rec23.friendship, 50u);
    EXPECT_EQ(t.rec23.talkedToday, 0);
}

TEST_F(VillagerDailyUpdate, JobsChildDwarfsHomesAndEventDays)
{
    t.GetSmithOrder().Place(4, 2);
    t.GetBuildingJob().Order(3, 2);
    t.CreateChild({0, 0});
    t.dwarfs[2].location.mapId = 5;
    t.dwarfs[2].workedToday = 1;
    t.dwarfs[2].SetState2(7);
    t.dwarfKeys.Set(2, {3, 1, 1});
    t.animalHomes[6].mapId = 99;
    t.statCDone = 1;
    vars.values[617] = 2;
    Rollover(99);
    EXPECT_EQ(t.GetSmithOrder().daysLeft, 1);
    // The first rollover after an order only clears the mark of the day and leaves the two days
    // alone. The second one, with the builder at work, takes the first day off.
    EXPECT_EQ(t.GetBuildingJob().orderedToday, 0);
    EXPECT_EQ(t.GetBuildingJob().daysLeft, 2);
    t.GetBuildingJob().atWork = 1;
    Rollover(99);
    EXPECT_EQ(t.GetBuildingJob().daysLeft, 1);
    EXPECT_EQ(t.child.ageDays, 2u);
    // The dwarf was left on map 5; the rollover sends it home and clears its work mark, state and
    // task key.
    EXPECT_EQ(t.dwarfs[2].location.mapId, 29);
    EXPECT_EQ(t.dwarfs[2].location.x, 160.0f);
    EXPECT_EQ(t.dwarfs[2].workedToday, 0);
    EXPECT_EQ(t.dwarfs[2].state, 0);
    EXPECT_FALSE(t.dwarfKeys.Contains({3, 1, 1}));
    EXPECT_EQ(t.animalHomes[6].mapId, 42);
    // Clearing this mark lets the statistic be counted again on the new day.
    EXPECT_EQ(t.statCDone, 0);
    EXPECT_EQ(t.eventDays, 2u);
}

TEST_F(VillagerDailyUpdate, DiscardPenaltyByMap)
{
    t.CreateChild({0, 0});
    t.rec02.points = 1000;
    t.rec37.points = 1000;
    t.DiscardPenalty({0, 0, 0, 0});
    EXPECT_EQ(t.child.friendship, 48u);
    EXPECT_EQ(t.rec01.friendship, 49u);
    EXPECT_EQ(t.rec32.friendship, 50u);
    EXPECT_EQ(t.rec33.friendship, 50u);
    EXPECT_EQ(t.rec02.points, 800u);
    EXPECT_EQ(t.rec37.points, 1000u);
    vars.values[521] = 2;
    t.DiscardPenalty({5, 0, 0, 0});
    EXPECT_EQ(t.rec33.friendship, 49u);

    // A copy by value, so the maps that should cost nothing can be compared with the state before
    // them.
    const VillagerTable before = t;
    t.DiscardPenalty({2, 0, 0, 0});
    t.DiscardPenalty({44, 0, 0, 0});
    t.DiscardPenalty({-1, 0, 0, 0});
    EXPECT_EQ(t.rec01.friendship, before.rec01.friendship);
    EXPECT_EQ(t.rec02.points, before.rec02.points);

    t.DiscardPenalty({29, 0, 0, 0});
    for (const DwarfRecord& d : t.dwarfs) {
        // The first dwarf's old value serves for all of them, since they started equal and nothing
        // has set them apart.
        EXPECT_EQ(d.friendship, before.dwarfs[0].friendship - 5);
    }
    t.DiscardPenalty({39, 0, 0, 0});
    // 7 had no points to lose, and the loss stops at 0 instead of wrapping.
    EXPECT_EQ(t.rec07.points, 0u);
    EXPECT_EQ(t.rec06.friendship, before.rec06.friendship - 5);
}
