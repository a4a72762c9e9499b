/*
 * Checks how script variables with event numbers are stored and what reading or writing them sets
 * off. Some ids map to a slot in one of two blocks, while relation events are worked out from a
 * villager's stage and the event currently on offer. Writing 1 offers an event, 2 completes it and
 * 0 withdraws it, and ids with an event step also keep the pending list up to date. Completing a
 * relation event can raise a stage and fix a date, and certain animal variables act on the map
 * scene if there is one.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "rules/script/eventvars.h"
#include "rules/script/vars/varsfixture.h"
#include "rules/state/villagerschedule.h"

using namespace FARMMAIN;
using varstest::VarsGame;
using varstest::WatchingMapScene;

namespace {

using EventVars::Block;

// Returns a copy, so a comparison holds the list as it was at the call.
std::vector<uint16_t> Pending(VarsGame& g) { return g.D().events.pending; }

// Slots are compared as pairs of block and index, so the same index may occur once in each block.
// Two ids on one pair would overwrite each other's values.
TEST(EventSlotMap, EveryStoredIdHasItsOwnSlotInsideItsBlock)
{
    std::set<std::pair<Block, uint32_t>> used;
    int stored = 0;
    for (uint32_t id = 0; id <= EventVars::kLastId; ++id) {
        const auto slot = EventVars::SlotOf(id);
        if (!slot) {
            continue;
        }
        ++stored;
        const std::size_t size = slot->block == Block::A ? EventRecord::kSlotsA : EventRecord::kSlotsB;
        EXPECT_LT(slot->index, size) << id;
        EXPECT_TRUE(used.insert({slot->block, slot->index}).second) << "slot shared by " << id;
        // An id is either stored or worked out from a stage; one that was both would have two
        // sources for its value.
        EXPECT_FALSE(EventVars::RelationEventOf(id)) << id;
    }
    // Every id from 86 up is stored unless it is worked out from a stage
    // (147 ids) or is one of the six system variables among them; and 17.
    EXPECT_EQ(stored, (1026 - 86 + 1) - 147 - 6 + 1);
    EXPECT_FALSE(EventVars::SlotOf(1027));
    EXPECT_FALSE(EventVars::SlotOf(658));
    EXPECT_FALSE(EventVars::SlotOf(902));
}

TEST(EventSlotMap, NamedIdsLandOnTheirSlots)
{
    struct Case {
        uint32_t id;
        Block block;
        uint32_t index;
    };
    // The index is not the id minus a constant: from 1006 to 1026 the id grows by 20 but the slot
    // by 18.
    const Case cases[] = {{17, Block::B, 23},  {226, Block::B, 24},  {900, Block::A, 305},
                          {1006, Block::B, 25}, {1026, Block::B, 43}, {88, Block::A, 2}};
    for (const Case& c : cases) {
        const auto slot = EventVars::SlotOf(c.id);
        ASSERT_TRUE(slot) << c.id;
        EXPECT_EQ(slot->block, c.block) << c.id;
        EXPECT_EQ(slot->index, c.index) << c.id;
    }
}

// Goes through the variable and the slot in both directions, so an error in the mapping cannot
// cancel itself out. The -9 shows that the sign survives.
TEST(EventSlotMap, StoredVariablesReadTheirSlots)
{
    VarsGame g;
    g.P().SetVar(1026, -9);
    g.P().SetVar(17, 44);
    EXPECT_EQ(g.D().events.slotsB[43], -9);
    EXPECT_EQ(g.D().events.slotsB[23], 44);
    g.D().events.slotsA[305] = 6;
    EXPECT_EQ(g.P().GetVar(900), 6);
}

// Having a slot and having a step are separate matters: 88 is stored in block A but has no step.
TEST(EventStep, CoversItsIds)
{
    int n = 0;
    for (uint32_t id = 0; id <= EventVars::kLastId; ++id) {
        n += EventVars::HasEventStep(id) ? 1 : 0;
    }
    EXPECT_EQ(n, 511);
    EXPECT_FALSE(EventVars::HasEventStep(208));
    EXPECT_FALSE(EventVars::HasEventStep(88));
    EXPECT_TRUE(EventVars::HasEventStep(752));
}

// Event 90 belongs to stage 4 of villager 19, so at stage 2 it can still be offered. Offering it
// twice must not list it twice.
TEST(RelationEvents, OfferingAnEventPutsItOnTheList)
{
    VarsGame g;
    g.SetStage(19, 2);
    g.P().SetVar(90, 1);
    EXPECT_EQ(g.P().GetVar(90), 1);
    EXPECT_EQ(Pending(g), std::vector<uint16_t>{90});
    g.P().SetVar(90, 1);
    EXPECT_EQ(Pending(g), std::vector<uint16_t>{90});
}

// Stage 5 is past the 4 that event 90 leads to, so the offer is ignored and the variable reads 2,
// meaning done.
TEST(RelationEvents, AStageAlreadyReachedReadsDone)
{
    VarsGame g;
    g.SetStage(19, 5);
    g.P().SetVar(90, 1);
    EXPECT_EQ(g.P().GetVar(90), 2);
    EXPECT_TRUE(Pending(g).empty());
    EXPECT_FALSE(g.D().events.IsCurrentEvent(90));
}

TEST(RelationEvents, WritingTwoRaisesTheStage)
{
    VarsGame g;
    g.SetStage(19, 2);
    g.P().SetVar(90, 1);
    g.P().SetVar(90, 2);
    EXPECT_EQ(g.Relation(19).GetStage(), 4u);
    // The value 0xFFFF stands for no current event.
    EXPECT_EQ(g.D().events.currentEvent, 0xFFFF);
    EXPECT_TRUE(Pending(g).empty());
    EXPECT_EQ(g.P().GetVar(90), 2);
}

TEST(RelationEvents, ZeroWithdrawsTheOffer)
{
    VarsGame g;
    g.SetStage(19, 0);
    g.P().SetVar(86, 1);
    g.P().SetVar(86, 0);
    EXPECT_EQ(g.P().GetVar(86), 0);
    EXPECT_TRUE(Pending(g).empty());
}

// Event 208 becomes the current event and reads 1 like the others, but it never enters the pending
// list.
TEST(RelationEvents, IdsWithoutStepNeverTouchTheList)
{
    VarsGame g;
    g.P().SetVar(208, 1);
    EXPECT_TRUE(g.D().events.IsCurrentEvent(208));
    EXPECT_EQ(g.P().GetVar(208), 1);
    EXPECT_TRUE(Pending(g).empty());
}

// The second stage is kept apart from the first, which stays 0. Variable 233 reads done as well,
// though it was never written, because the stage now covers it.
TEST(RelationEvents, SecondStageVariables)
{
    VarsGame g;
    g.P().SetVar(239, 2); // villager 2, second stage 5
    EXPECT_EQ(g.Relation(2).GetStageB(), 5u);
    EXPECT_EQ(g.P().GetVar(233), 2);
    EXPECT_EQ(g.Relation(2).GetStage(), 0u);
}

// While 86 is the current event it reads 1, whatever the stage says. The pending mark outlives
// both the new stage and the cleared event, because neither goes through a write to the variable.
TEST(RelationEvents, RaisingTheStageElsewhereRunsNoStep)
{
    VarsGame g;
    g.P().SetVar(86, 1);
    g.SetStage(19, 1);
    EXPECT_EQ(g.P().GetVar(86), 1); // still on offer
    g.D().events.ClearCurrentEvent();
    EXPECT_EQ(g.P().GetVar(86), 2);
    EXPECT_EQ(Pending(g), std::vector<uint16_t>{86});
}

struct DateCase {
    // Today's date. Days count from 0, and the script variable 60 shows them one higher.
    int32_t season, day, yearLow, yearHigh;
    // The date that must be stored for that day.
    int32_t wantSeason, wantDay, wantLow, wantHigh;
};

TEST(RelationEvents, StageEightFixesTheStoredDate)
{
    // The date is seven days ahead, in seasons of 30 days. Summer 25 + 7 gives autumn 2, which
    // moves on to 3. From winter the result is spring 2 of the next year: year 6 goes back to 0
    // and the high part rises by one, but not beyond 29.
    const DateCase cases[] = {
        {kSummer, 25, 2, 1, kAutumn, 3, 2, 1}, // autumn day 2 is an event day
        {kWinter, 25, 6, 1, kSpring, 2, 0, 2}, // into the next year
        {kWinter, 25, 6, 29, kSpring, 2, 0, 29},
    };
    for (const DateCase& c : cases) {
        VarsGame g;
        // Keeps the player's birthday off the expected dates, since a birthday would push them
        // further.
        g.D().player.birthday = {kSpring, 20};
        ASSERT_TRUE(Calendar::IsEventDay({kAutumn, 2}));
        CalendarRecord& cal = g.D().calendar;
        cal.season = c.season;
        cal.day = c.day;
        cal.yearLow = c.yearLow;
        cal.yearHigh = c.yearHigh;
        g.SetStage(19, 0);
        g.P().SetVar(94, 2);
        EXPECT_EQ(g.Relation(19).GetStage(), 8u);
        const StoredDate d = g.D().villagers.GetDate();
        EXPECT_EQ(d.season, c.wantSeason) << c.season << "/" << c.day;
        EXPECT_EQ(d.day, c.wantDay) << c.season << "/" << c.day;
        EXPECT_EQ(d.yearLow, c.wantLow);
        EXPECT_EQ(d.yearHigh, c.wantHigh);
        EXPECT_EQ(g.P().GetVar(59), c.wantSeason);
        EXPECT_EQ(g.P().GetVar(60), c.wantDay + 1);
    }
}

TEST(RelationEvents, BirthdaysAreSkipped)
{
    VarsGame g;
    // The search starts at autumn 2, an event day, and 3 is now the birthday, so the date cannot
    // be earlier than 4. Later days may be skipped too, which is why this is a lower bound.
    g.D().player.birthday = {kAutumn, 3};
    g.D().calendar.season = kSummer;
    g.D().calendar.day = 25;
    g.P().SetVar(94, 2);
    const StoredDate d = g.D().villagers.GetDate();
    EXPECT_EQ(d.season, kAutumn);
    EXPECT_GE(d.day, 4);
    EXPECT_FALSE(Calendar::IsEventDay({d.season, d.day}));
}

// Event 86 belongs to stage 1, so completing it does not lower stage 8. It still sets the date
// anew, seven days from summer 1.
TEST(RelationEvents, AtStageEightTheDateIsFixedAgainFromToday)
{
    VarsGame g;
    g.D().player.birthday = {kSpring, 20};
    g.SetStage(19, 8);
    g.D().calendar.season = kSummer;
    g.D().calendar.day = 1;
    g.P().SetVar(86, 2);
    EXPECT_EQ(g.Relation(19).GetStage(), 8u);
    EXPECT_EQ(g.D().villagers.GetDate().season, kSummer);
    EXPECT_EQ(g.D().villagers.GetDate().day, 8);
}

TEST(RelationEvents, VillagerWithoutRelationRecordChangesNothing)
{
    VarsGame g;
    // Read as 0 unless offered; a write does nothing at all.
    EXPECT_EQ(g.P().GetRelationEventState(500, 1, 1, EventVars::StageKind::Stage), 0);
    g.P().SetRelationEventState(500, 1, 1, 1, EventVars::StageKind::Stage);
    EXPECT_EQ(g.D().events.currentEvent, 0xFFFF);
}

// The value 3 is neither an offer nor an end, so the mark stays until 2 is written.
TEST(EventStep, OtherValuesKeepThePendingMark)
{
    VarsGame g;
    g.P().SetVar(300, 1);
    EXPECT_EQ(Pending(g), std::vector<uint16_t>{300});
    g.P().SetVar(300, 3);
    EXPECT_EQ(Pending(g), std::vector<uint16_t>{300});
    g.P().SetVar(300, 2);
    EXPECT_TRUE(Pending(g).empty());
}

// Event 300 has a step but no relation, so offering and withdrawing it changes the list and leaves
// 86 as the current event.
TEST(EventStep, PlainVariablesLeaveTheCurrentEvent)
{
    VarsGame g;
    g.P().SetVar(86, 1);
    g.P().SetVar(300, 1);
    g.P().SetVar(300, 0);
    g.P().SetVar(88, 1);
    EXPECT_TRUE(g.D().events.IsCurrentEvent(86));
    EXPECT_EQ(Pending(g), (std::vector<uint16_t>{86}));
}

TEST(EventStep, ReadyEventsCloseTheFieldWindows)
{
    VarsGame g;
    WatchingMapScene scene(&g.D());
    g.P().SetVar(300, 1);
    g.P().SetVar(300, 1);
    g.P().SetVar(88, 1); // no step
    // The first write closes the windows; repeating it while the event is already pending does
    // not, and 88 has no step to do so.
    EXPECT_EQ(scene.closes, 1);
}

TEST(SpecialWrites, TheHorseLeavesAndComesBack)
{
    VarsGame g;
    WatchingMapScene scene(&g.D());
    g.P().SetVar(649, 3);
    g.P().SetVar(684, 0);
    // The value is stored as usual, on top of what the writes do to the scene.
    EXPECT_EQ(g.P().GetVar(649), 3);
    ASSERT_EQ(scene.sent.size(), 1u);
    EXPECT_EQ(scene.sent[0], std::make_pair(0, 0));
    EXPECT_EQ(scene.brought, std::vector<int32_t>{0});
    EXPECT_EQ(scene.GetNewAnimalIndex(0), 0);
    g.P().SetVar(649, 0);
    // Here -1 means that no such animal is new.
    EXPECT_EQ(scene.GetNewAnimalIndex(0), -1);
}

// Without a scene the value is kept, but no prize is given, even though a horse is present.
TEST(SpecialWrites, OnlyTheStoreWithoutFieldScene)
{
    VarsGame g;
    g.D().farm.StoreHorse(AnimalRecord::MakeHorse({2, 0.0f, 0.0f, 0}, 10, 0));
    g.P().SetVar(649, 1);
    g.P().SetVar(651, 1);
    EXPECT_EQ(g.P().GetVar(651), 1);
    EXPECT_FALSE(g.D().farm.GetHorse()->HasPrize());
}

TEST(SpecialWrites, TheAwayAnimalGetsItsPrize)
{
    VarsGame g;
    WatchingMapScene scene(&g.D());
    g.D().farm.StoreHorse(AnimalRecord::MakeHorse({2, 0.0f, 0.0f, 0}, 10, 0));
    g.P().SetVar(651, 1);
    EXPECT_FALSE(g.D().farm.GetHorse()->HasPrize()); // the horse is not away
    g.P().SetVar(684, 1);
    g.P().SetVar(686, 1);
    EXPECT_TRUE(g.D().farm.GetHorse()->HasPrize());

    CoopState& coop = g.D().farm.coop;
    ASSERT_EQ(coop.AddHen(AnimalRecord::MakeHen({18, 0.0f, 0.0f, 0}, 10, 0, 0)), 0);
    // Hens and rabbits share one numbering, so the rabbit gets 1. The prize must therefore go by
    // index and leave hen 0 without one.
    ASSERT_EQ(coop.AddRabbit(AnimalRecord::MakeRabbit({18, 0.0f, 0.0f, 0}, 10, 0, 0)), 1);
    scene.RemoveAnimal(5, 1);
    g.P().SetVar(690, 1); // no barn animal away: the rabbit
    EXPECT_TRUE(coop.GetRabbit(1)->HasPrize());
    EXPECT_FALSE(coop.GetHen(0)->HasPrize());
    scene.PlaceNewAnimal(5);
    EXPECT_EQ(scene.GetNewAnimalIndex(3), -1);
    // Nothing is marked as new for 3 at this point, so the write finds no animal to reward.
    g.P().SetVar(666, 1);
    EXPECT_FALSE(coop.GetHen(0)->HasPrize());
}

} // namespace
