/*
 * Checks the holders of wild animals at table indexes 98 and 99: which spawn slots they turn into
 * entries, how the entries move, what is saved back, and which creature they keep in the character
 * registry. A typical test fills slots and sets the clock and shown map, then builds a holder,
 * because building it already reads the slots and makes the creature. Update then advances the
 * entries one frame, and Look or Entry takes a snapshot. Destroying the holder writes its entries
 * back to the slots, so tests of saving end its life before they look.
 */
#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "wildfixture.h"

namespace wildtest {
namespace {

namespace Wild = FARMMAIN::MAP::WildAnimals;
constexpr int32_t kForest = FARMMAIN::MAP::ObjectIndex::kFirstWild + 1;

TEST_F(WildTest, EmptySlotsGiveAnEmptyListAndTheCreatureStillFollowsTheTable)
{
    // The fixture's own hour of 9 gives this holder no creature, so tests that need one move the
    // clock to noon.
    data.calendar.hour = 12;
    auto holder = Holder();
    const WildAnimalsState s = Look(*holder);
    EXPECT_TRUE(s.hasDisplay);
    EXPECT_TRUE(s.entries.empty());
    // This stops the test if nothing was made, since the next line indexes the list.
    ASSERT_EQ(registry.made.size(), 1u);
    EXPECT_EQ(registry.made[0], std::make_pair(83, 7));
    ASSERT_NE(s.creature, nullptr);
    EXPECT_EQ(s.creature->GetCharaCode(), 83);
}

// One moment and the creature expected then; an empty code means that none is made.
struct CreatureRow {
    int32_t index;
    int32_t season;
    int hour;
    int minute;
    std::optional<int32_t> code;
};

class CreatureTableTest : public WildTest, public ::testing::WithParamInterface<CreatureRow> {};

TEST_P(CreatureTableTest, TheHolderOnItsShownMapMakesTheCreatureOfTheSeasonAndHour)
{
    const CreatureRow& row = GetParam();
    // The map and clock must be set before Holder, which makes the creature while it refreshes the
    // display.
    field.shownMap = row.index == kForest ? Wild::kForestMap : Wild::kMap;
    data.calendar.season = row.season;
    data.calendar.hour = static_cast<uint8_t>(row.hour);
    data.calendar.minute = static_cast<uint8_t>(row.minute);
    auto holder = Holder(row.index);
    if (row.code) {
        ASSERT_EQ(registry.made.size(), 1u);
        EXPECT_EQ(registry.made[0], std::make_pair(*row.code, 7));
    } else {
        EXPECT_TRUE(registry.made.empty());
    }
}

// The rows pin the edges of the time windows. For index 98 in season 0, 15:59 still gives 83 and
// 16:00 gives nothing, so the end is exclusive; 9:59 is too early, and 20:00 brings another
// creature, 85. For index 99 in season 3, 84 is there at 19:00 and gone at 20:00.
INSTANTIATE_TEST_SUITE_P(Table, CreatureTableTest,
                         ::testing::Values(CreatureRow{98, 0, 15, 59, 83}, CreatureRow{98, 0, 16, 0, std::nullopt},
                                           CreatureRow{98, 0, 20, 0, 85}, CreatureRow{98, 0, 9, 59, std::nullopt},
                                           CreatureRow{98, 1, 12, 0, 87}, CreatureRow{98, 3, 12, 0, std::nullopt},
                                           CreatureRow{99, 1, 15, 0, 86}, CreatureRow{99, 3, 19, 0, 84},
                                           CreatureRow{99, 3, 20, 0, std::nullopt},
                                           CreatureRow{99, 0, 12, 0, std::nullopt}));

TEST_F(WildTest, AHolderOffTheShownMapHasNoDisplayAndMakesNoCreature)
{
    // At noon a creature would be due, so the map alone is what holds it back.
    data.calendar.hour = 12;
    field.shownMap = 5;
    Slot(0, 1);
    auto holder = Holder();
    EXPECT_FALSE(Look(*holder).hasDisplay);
    EXPECT_TRUE(registry.made.empty());
    EXPECT_EQ(data.wildSpawns[0].kind, 1) << "the slot waits for the map to be shown";
}

TEST_F(WildTest, EachHolderBuildsOnlyItsKindsAndClearsEverySlot)
{
    Slot(0, 8);
    Slot(1, 1);
    Slot(2, 14);
    auto holder = Holder();
    const WildAnimalsState s = Look(*holder);
    ASSERT_EQ(s.entries.size(), 1u) << "the fox and the forest bee are the forest's";
    EXPECT_EQ(s.entries[0].kind, 1);
    // Slots are cleared even when their kind was not built, so kinds 8 and 14 are gone along with
    // the squirrel that was taken.
    for (const WildSpawnSlot& slot : data.wildSpawns) {
        EXPECT_EQ(slot.kind, 0);
    }

    // The first holder emptied the slots, so they are filled again for the forest.
    Slot(0, 8);
    Slot(1, 1);
    Slot(2, 14);
    field.shownMap = Wild::kForestMap;
    auto forest = Holder(kForest);
    const WildAnimalsState f = Look(*forest);
    ASSERT_EQ(f.entries.size(), 2u);
    EXPECT_EQ(f.entries[0].kind, 8);
    // Slot kind 14 becomes entry kind 2 as it is read.
    EXPECT_EQ(f.entries[1].kind, 2);
    EXPECT_EQ(data.wildSpawns[1].kind, 0) << "the squirrel is lost to the forest holder";
}

// A slot's kind and direction with the animation and shadow expected before any update.
struct StartRow {
    int32_t kind;
    int32_t direction;
    uint16_t animation;
    bool shadow;
};

class EntryStartTest : public WildTest, public ::testing::WithParamInterface<StartRow> {};

TEST_P(EntryStartTest, ANewEntryStartsOnItsAnimationPlusTheSlotsDirection)
{
    const StartRow& row = GetParam();
    Slot(0, row.kind, row.direction);
    auto holder = Holder();
    const WildEntryState e = Entry(*holder);
    EXPECT_EQ(e.animation, row.animation);
    EXPECT_EQ(e.shadow, row.shadow);
    EXPECT_EQ(e.direction, row.direction);
}

// For kind 1 the base is 2571, so direction 2 gives 2573. Kinds 13 and 15 share the bases of kinds
// 1 and 3: 2571 + 1 = 2572 and 1023 + 0 = 1023. Kind 12 shows 21 here with direction 2 and also in
// the beetle test with direction 1, so its direction is not added.
INSTANTIATE_TEST_SUITE_P(Kinds, EntryStartTest,
                         ::testing::Values(StartRow{1, 2, 2573, true}, StartRow{2, 3, 19, true},
                                           StartRow{3, 1, 1024, true}, StartRow{4, 0, 2103, true},
                                           StartRow{5, 3, 514, true}, StartRow{7, 1, 2233, true},
                                           StartRow{9, 2, 2360, true}, StartRow{10, 3, 2561, true},
                                           StartRow{11, 3, 2362, true}, StartRow{12, 2, 21, false},
                                           StartRow{13, 1, 2572, true}, StartRow{15, 0, 1023, true}));

// Direction 9 falls back to 0, and the animation follows the corrected value: 2571 + 0.
TEST_F(WildTest, ASavedDirectionOutsideTheFourWaysIsTakenAsDown)
{
    Slot(0, 1, 9);
    auto holder = Holder();
    EXPECT_EQ(Entry(*holder).direction, 0);
    EXPECT_EQ(Entry(*holder).animation, 2571);
}

TEST_F(WildTest, AWalkerHeadingRightStopsAt580AndEndsItsWalk)
{
    // First turn: straight on (right) for 46 frames; the turn at the edge:
    // a quarter turn and 16 frames.
    ScriptedDraws draws({ScriptedDraws::For(0, 3), ScriptedDraws::For(30, 31), ScriptedDraws::For(1, 3),
                         ScriptedDraws::For(0, 31)});
    // The walk starts one pixel short of the edge, so the 46 frames cannot run out before the edge
    // is met.
    Slot(0, 1, 3, 579, 200);
    auto holder = Holder();
    // The first update only takes the turn: the walker is set moving with animation 2575 + 3 =
    // 2578, and the half-pixel steps begin with the next update.
    holder->Update(nullptr);
    WildEntryState e = Entry(*holder);
    ASSERT_TRUE(e.moving);
    ASSERT_EQ(e.direction, 3);
    EXPECT_EQ(e.animation, 2578);
    int frames = 0;
    // The limit of 20 frames ends the loop if the walker never turns.
    while (Entry(*holder).direction == 3 && frames < 20) {
        holder->Update(nullptr);
        EXPECT_LE(Entry(*holder).x, Wild::kRightEdge);
        ++frames;
    }
    e = Entry(*holder);
    EXPECT_EQ(frames, 4) << "579.5, 580, 580.5, then 581 is cut back";
    EXPECT_EQ(e.x, 580);
    EXPECT_EQ(e.direction, FARMMAIN::MAP::RotateDirection(3, 1));
    // The scripted draw of 0 is added to the shortest walk of 16 frames, just as 30 gave 46 above.
    EXPECT_EQ(e.countdown, 16);
    EXPECT_EQ(e.animation, 2575 + e.direction);
}

TEST_F(WildTest, AWalkerMeetingAWallTurns)
{
    // The script covers going straight on for 46 frames and the quarter turn at the wall; the
    // length of the new walk falls past its end and draws 0.
    ScriptedDraws draws({ScriptedDraws::For(0, 3), ScriptedDraws::For(30, 31), ScriptedDraws::For(1, 3)});
    // Cells right of the walker's box: x 208..215.
    for (int y = 0; y < 128; ++y) {
        // Cells are 8 pixels wide, so column 26 starts at 26 * 8 = 208. The whole column is filled
        // so that the wall is met whichever rows the walker's box covers.
        field.Solid(26, y);
    }
    Slot(0, 10, 3, 199, 200);
    auto holder = Holder();
    holder->Update(nullptr);
    int frames = 0;
    while (Entry(*holder).direction == 3 && frames < 20) {
        holder->Update(nullptr);
        ++frames;
    }
    EXPECT_EQ(Entry(*holder).x, 199) << "one pixel free is not enough to go on";
    // The update before the loop started the walk, and the first step attempted after it is
    // refused.
    EXPECT_EQ(frames, 1);
}

// The forest holder sits on map 3, yet collisions are looked up on map 0. No draws are scripted,
// so the test checks which map is asked for and not where the walker goes.
TEST_F(WildTest, ForestWalkersProbeMapZerosGrid)
{
    field.shownMap = Wild::kForestMap;
    Slot(0, 8, 0, 100, 100);
    auto forest = Holder(kForest);
    for (int i = 0; i < 5; ++i) {
        forest->Update(nullptr);
    }
    // Without this the loop below would pass even if no grid had been asked for.
    ASSERT_FALSE(field.asked.empty());
    for (int32_t map : field.asked) {
        EXPECT_EQ(map, 0);
    }
}

// The player's offset from the rabbit, in pixels, and whether that makes it run.
struct FleeRow {
    int dx;
    int dy;
    bool flees;
};

class RabbitTest : public WildTest, public ::testing::WithParamInterface<FleeRow> {};

TEST_P(RabbitTest, ARabbitFleesAPlayerNearerThan16PixelsOnBothAxes)
{
    const FleeRow& row = GetParam();
    ScriptedDraws draws;
    // The field borrows this marker, so it is declared before the holder and outlives it.
    Marker player(&field, 200 + row.dx, 200 + row.dy);
    field.player = &player;
    Slot(0, 9, 0, 200, 200);
    auto holder = Holder();
    holder->Update(nullptr);
    const WildEntryState e = Entry(*holder);
    EXPECT_TRUE(e.moving);
    if (row.flees) {
        EXPECT_EQ(e.countdown, 59);
        // The way it flees is not fixed by the row, so the animation is checked against the
        // direction the entry reports.
        EXPECT_EQ(e.animation, 2358 + e.direction);
    } else {
        EXPECT_EQ(e.countdown, 16) << "an ordinary first turn";
    }
}

// The limit is exclusive: 15 is near and 16 is not. The row 15, 16 shows that one near axis is not
// enough, and the negative offsets show that the distance counts without its sign.
INSTANTIATE_TEST_SUITE_P(Distances, RabbitTest,
                         ::testing::Values(FleeRow{15, 15, true}, FleeRow{16, 16, false}, FleeRow{-15, -15, true},
                                           FleeRow{15, 16, false}, FleeRow{0, -16, false}));

TEST_F(WildTest, TheSquirrelDoesNotFleeEvenBesideThePlayer)
{
    ScriptedDraws draws;
    Marker player(&field, 200, 200);
    field.player = &player;
    Slot(0, 1, 0, 200, 200);
    auto holder = Holder();
    holder->Update(nullptr);
    // With all draws 0 an ordinary turn lasts 16 frames, the same value as for a rabbit that does
    // not flee.
    EXPECT_EQ(Entry(*holder).countdown, 16);
}

TEST_F(WildTest, KindsThirteenToFifteenAreSavedBackAsOneToThree)
{
    Slot(0, 13, 1, 40, 50);
    Slot(1, 15, 2, 60, 70);
    Slot(2, 14);
    {
        // The inner block ends the holder's life, which is what writes the entries back.
        auto holder = Holder();
        ASSERT_EQ(Look(*holder).entries.size(), 2u);
    }
    EXPECT_EQ(data.wildSpawns[0].kind, 1);
    EXPECT_EQ(data.wildSpawns[0].direction, 1);
    EXPECT_EQ(data.wildSpawns[0].x, 40);
    EXPECT_EQ(data.wildSpawns[0].y, 50);
    EXPECT_EQ(data.wildSpawns[1].kind, 3);
    // Kind 14 is not built by this holder, so it was cleared on reading and there is no entry to
    // save in its place.
    EXPECT_EQ(data.wildSpawns[2].kind, 0);

    Slot(0, 14);
    field.shownMap = Wild::kForestMap;
    { auto forest = Holder(kForest); }
    EXPECT_EQ(data.wildSpawns[0].kind, 2);
}

// A holder reads the slots for its fresh display alone. Releasing that display spends the
// freshness and drops the entries, and since the slots were emptied on reading, nothing of them is
// left.
TEST_F(WildTest, AReleasedDisplayLosesItsEntriesAndLaterDisplaysAreEmpty)
{
    Slot(0, 4);
    auto holder = Holder();
    ASSERT_TRUE(Look(*holder).fresh);
    holder->ReleaseDisplay();
    EXPECT_FALSE(Look(*holder).fresh);
    EXPECT_EQ(data.wildSpawns[0].kind, 0) << "released entries are not saved";

    Slot(1, 4);
    holder->RefreshDisplay();
    const WildAnimalsState s = Look(*holder);
    EXPECT_TRUE(s.hasDisplay);
    EXPECT_TRUE(s.entries.empty());
    EXPECT_EQ(data.wildSpawns[1].kind, 4) << "a display that is not fresh reads no slot";
}

// Here ReleaseDisplay finds no display, because map 5 is shown, so the freshness is not spent and
// the slot is read once the holder's map appears.
TEST_F(WildTest, TheFirstDisplayAfterAMapChangeIsStillFresh)
{
    field.shownMap = 5;
    Slot(0, 4);
    auto holder = Holder();
    holder->ReleaseDisplay();
    field.shownMap = 0;
    holder->RefreshDisplay();
    EXPECT_EQ(Look(*holder).entries.size(), 1u);
}

TEST_F(WildTest, RemoveHidesTheCreatureUnlessTheRegistryDroppedIt)
{
    data.calendar.hour = 12;
    auto holder = Holder();
    auto* creature = dynamic_cast<CountingCreature*>(Look(*holder).creature);
    ASSERT_NE(creature, nullptr);
    // ExecState reaches IdleState, which the counting creature overrides, so steps tells whether
    // the state ran.
    creature->ExecState();
    EXPECT_EQ(creature->steps, 1);
    creature->SetRemoved(true);
    creature->ExecState();
    EXPECT_EQ(creature->steps, 1) << "a removed creature runs no state";
    EXPECT_TRUE(creature->IsRemoved());
    creature->SetRemoved(false);
    // After this call creature is used just as an address to look up; the object it pointed to is
    // gone.
    holder->Remove();
    EXPECT_EQ(holder->GetMapId(), MapObject::kNoMap);
    // Off the shown map the display goes, and the creature with it: it
    // neither runs nor draws any more.
    EXPECT_FALSE(registry.mng->Contains(creature));
    EXPECT_EQ(Look(*holder).creature, nullptr);

    field.shownMap = 0;
    // Going back to the shown map makes a display and a creature again without a call to
    // RefreshDisplay.
    holder->SetMap(0);
    auto* second = Look(*holder).creature;
    ASSERT_NE(second, nullptr);
    // The creature is deleted behind the holder's back, so Remove has to cope with a pointer the
    // registry no longer knows.
    registry.mng->DeleteChara(second);
    holder->Remove();
    EXPECT_EQ(holder->GetMapId(), MapObject::kNoMap);
}

TEST_F(WildTest, EachDisplayTakesItsCreatureAlong)
{
    data.calendar.hour = 12;
    auto holder = Holder();
    for (int i = 0; i < 6; ++i) {
        holder->RefreshDisplay();
    }
    // Holder refreshes once and the loop six times, which makes seven creatures. The 7 in the next
    // line is the kind passed to the factory and not this count.
    EXPECT_EQ(registry.made.size(), 7u);
    EXPECT_EQ(registry.mng->CountByKind(7), 1) << "one creature at a time";
    CCharaBase* shown = Look(*holder).creature;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(registry.mng->Contains(shown));
    holder.reset();
    EXPECT_EQ(registry.mng->CountByKind(7), 0) << "nor outlives its holder";
}

TEST_F(WildTest, ACicadaSitsOnItsSpotAndFliesToTheNext)
{
    ScriptedDraws draws;
    Slot(0, 6, 0, 10, 10);
    // Slot does not touch the cicada fields, so the spot is set by hand. A valid spot overrides
    // the slot's position: 10, 10 becomes 180, 428.
    data.wildSpawns[0].cicadaSpot = 0;
    auto holder = Holder();
    WildEntryState e = Entry(*holder);
    EXPECT_EQ(e.x, 180);
    EXPECT_EQ(e.y, 428);
    EXPECT_EQ(e.animation, 699);
    EXPECT_EQ(e.verticalOffset, 248);

    holder->Update(nullptr);
    EXPECT_EQ(Entry(*holder).state, 1);
    EXPECT_EQ(Entry(*holder).countdown, 1800);
    // This is one update more than the countdown of 1800, and it ends exactly in state 2; the next
    // update already takes off.
    for (int i = 0; i < 1801; ++i) {
        holder->Update(nullptr);
    }
    EXPECT_EQ(Entry(*holder).state, 2);
    holder->Update(nullptr);
    e = Entry(*holder);
    EXPECT_EQ(e.state, 3);
    EXPECT_EQ(e.animation, 705);
    EXPECT_EQ(e.verticalOffset, 8);
    // From 180, 428 to 164, 652 the way is -16 across and 224 down. The longer axis gives the
    // direction and, at two pixels a step, the 224 / 2 = 112 steps.
    EXPECT_EQ(e.direction, 0) << "224 pixels down outweigh 16 left";
    EXPECT_EQ(e.nextSpot, 1);
    EXPECT_EQ(e.countdown, 111) << "112 two-pixel steps, one taken";

    for (int i = 0; i < 111; ++i) {
        holder->Update(nullptr);
    }
    e = Entry(*holder);
    EXPECT_EQ(e.state, 0);
    EXPECT_EQ(e.spot, 1);
    // On landing the target becomes the current spot and the next spot goes back to 255.
    EXPECT_EQ(e.nextSpot, 255);
    EXPECT_EQ(e.x, 164);
    EXPECT_EQ(e.y, 652);
    EXPECT_EQ(e.animation, 700);
    EXPECT_EQ(e.verticalOffset, 248);

    holder.reset();
    EXPECT_EQ(data.wildSpawns[0].kind, 6);
    EXPECT_EQ(data.wildSpawns[0].cicadaSpot, 1);
    EXPECT_EQ(data.wildSpawns[0].cicadaNextSpot, 255);
    EXPECT_EQ(data.wildSpawns[0].x, 164);
}

// The spot is drawn while the holder is being built, so the script must be in place before Holder
// is called. A draw of 2 out of 3 gives spot 2, at x 420.
TEST_F(WildTest, ACicadaWithoutAValidSpotDrawsOneOfTheFirstThree)
{
    for (int8_t spot : {int8_t{-1}, int8_t{4}, int8_t{100}}) {
        ScriptedDraws draws({ScriptedDraws::For(2, 3)});
        Slot(0, 6);
        data.wildSpawns[0].cicadaSpot = spot;
        auto holder = Holder();
        EXPECT_EQ(Entry(*holder).spot, 2) << int{spot};
        EXPECT_EQ(Entry(*holder).x, 420);
    }
}

TEST_F(WildTest, AButterflySettlesOrFlutters)
{
    {
        // The block matters: both scripts install themselves as the global sources, and the first
        // one's destructor would clear the second if it ran later.
        ScriptedDraws draws({ScriptedDraws::For(1, 2), ScriptedDraws::For(0, 2)}, {0x100});
        Slot(0, 5);
        auto holder = Holder();
        holder->Update(nullptr);
        EXPECT_EQ(Entry(*holder).state, 2);
        EXPECT_EQ(Entry(*holder).countdown, 239);
    }
    ScriptedDraws draws({ScriptedDraws::For(0, 4), ScriptedDraws::For(1, 2)}, {0, 0});
    Slot(0, 5, 0, 300, 300);
    auto holder = Holder();
    holder->Update(nullptr);
    WildEntryState e = Entry(*holder);
    EXPECT_EQ(e.state, 1);
    EXPECT_EQ(e.countdown, 255);
    holder->Update(nullptr);
    e = Entry(*holder);
    EXPECT_EQ(e.animation, 517) << "phase 0";
    EXPECT_EQ(e.height, 8192);
    // At 8192 an update, 8 * 65536 is reached after 64 updates, so 100 more go well past it and
    // show that the height is held there. The countdown of 255 keeps the butterfly fluttering
    // throughout.
    for (int i = 0; i < 100; ++i) {
        holder->Update(nullptr);
    }
    EXPECT_EQ(Entry(*holder).height, 8 * 65536);
}

TEST_F(WildTest, TheRingbugChirpsThenWaitsAndTheBeetleStays)
{
    ScriptedDraws draws({ScriptedDraws::For(1, 2)});
    Slot(0, 11);
    Slot(1, 12, 1, 30, 40);
    auto holder = Holder();
    holder->Update(nullptr);
    EXPECT_EQ(Entry(*holder, 0).state, 1);
    EXPECT_EQ(Entry(*holder, 0).countdown, 420);
    // One update more than the countdown of 420 brings the ringbug back to state 0.
    for (int i = 0; i < 421; ++i) {
        holder->Update(nullptr);
    }
    EXPECT_EQ(Entry(*holder, 0).state, 0);
    const WildEntryState beetle = Entry(*holder, 1);
    EXPECT_EQ(beetle.x, 30);
    EXPECT_EQ(beetle.y, 40);
    EXPECT_EQ(beetle.animation, 21);
}

// A full circle is 256 steps, so 32 is 45 degrees: 256 * 0.7071 = 181.02, cut to 181. The negative
// half tells cutting from rounding down: step 160 gives -181 and not -182, and step 255 gives -6
// from -6.28.
TEST(WildSine, TheTableIs256TimesTheSineTowardZero)
{
    EXPECT_EQ(Wild::Sine(0), 0);
    EXPECT_EQ(Wild::Sine(32), 181);
    EXPECT_EQ(Wild::Sine(64), 256);
    EXPECT_EQ(Wild::Sine(96), 181);
    EXPECT_EQ(Wild::Sine(128), 0);
    EXPECT_EQ(Wild::Sine(160), -181);
    EXPECT_EQ(Wild::Sine(192), -256);
    EXPECT_EQ(Wild::Sine(1), 6);
    EXPECT_EQ(Wild::Sine(255), -6);
}

TEST(WildHolderFactory, OnlyTheTwoIndexesWithARecordMakeHolders)
{
    WildField field;
    FarmMainData data;
    EXPECT_EQ(FARMMAIN::MAP::CreateWildAnimalsObject(&field, &data, 97), nullptr);
    EXPECT_EQ(FARMMAIN::MAP::CreateWildAnimalsObject(&field, &data, 100), nullptr);
    // Index 98 is valid, so the null here comes from the missing game data.
    EXPECT_EQ(FARMMAIN::MAP::CreateWildAnimalsObject(&field, nullptr, 98), nullptr);
    auto forest = FARMMAIN::MAP::CreateWildAnimalsObject(&field, &data, 99);
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(forest->GetMapId(), 3);
    EXPECT_EQ(forest->GetPixelX(), 0);
    Marker other(&field, 1, 1);
    // Inspecting an object that is not a holder gives an empty result, which is how Look notices a
    // wrong object.
    EXPECT_FALSE(FARMMAIN::MAP::InspectWildAnimals(other).has_value());
}

} // namespace
} // namespace wildtest
