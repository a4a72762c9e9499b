/*
 * Tests the villager table and its record types piece by piece: lookups by id, friendship and
 * point limits, talks, courting, birthdays, profile rows, dwarfs, the child, jobs and statistics.
 * Dwarfs, candidates and the created child are all reached through the same lookup as plain
 * villagers, and ids without a record give null. Names come from a message source, so tests that
 * read them install a fake one and remove it at the end. The rules mode and the event variables
 * also lie outside the table and steer its results.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "rules/state/livegame.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/villagertable.h"
#include "villagerfixture.h"
#include "sys/string/messagetext.h"

using namespace FARMMAIN;

namespace {

// Answers with the id it was asked for, so a test can see which message was looked up: 30000013
// gives T30000013. The text is plain ASCII, so copying it char by char into UTF-16 is correct.
std::u16string FakeText(uint32_t id, void*)
{
    const std::string s = "T" + std::to_string(id);
    return std::u16string(s.begin(), s.end());
}

} // namespace

using VillagerRecords = VillagerFixture;

TEST_F(VillagerRecords, ConstructionPlacesEveryRecordOffTheMapsUnderItsId)
{
    VillagerTable table;
    // The range runs past both ends so that negative and too large ids are tried too. Ids 35, 36
    // and 39 to 45 lie inside it but have no record in a fresh table.
    for (int32_t id = -3; id <= 60; ++id) {
        const VillagerRecord* r = table.GetVillager(id);
        const bool expected = (id >= 1 && id <= 34) || id == 37 || id == 38 || (id >= 46 && id <= 52);
        ASSERT_EQ(r != nullptr, expected) << id;
        if (r) {
            EXPECT_EQ(r->villagerId, id);
            EXPECT_EQ(r->location.mapId, kMapNone);
            EXPECT_EQ(r->friendship, 50u);
            EXPECT_EQ(r->heldAnimation, 0xFFFF);
        }
        EXPECT_EQ(table.GetRelationRecord(id) != nullptr, IsCandidateId(id)) << id;
    }
    EXPECT_EQ(table.GetDwarfByIndex(0)->job, 3);
    // The character '4' has the code 52, which is the last dwarf's villager id. Dwarf ids start at
    // 46, so it is index 52 - 46 = 6.
    EXPECT_EQ(table.GetGroupRecord('4'), table.GetDwarfByIndex(6));
    EXPECT_EQ(table.GetDwarfByIndex(7), nullptr);
    EXPECT_EQ(table.GetLocationOf(40).mapId, 2);
    EXPECT_EQ(table.householdSwitch, 1);
    EXPECT_EQ(table.GetHenHome(5).x, 392.0f);
    EXPECT_EQ(table.GetCowHome(2).x, 1176.0f);
    EXPECT_EQ(table.GetDogHome().mapId, 42);
}

TEST_F(VillagerRecords, FriendshipGainsAreEasedAndClamped)
{
    struct Case {
        int32_t mode;
        uint32_t start;
        int32_t add;
        uint32_t expected;
    };
    // In mode 0 a gain of 10 becomes 12, while a loss of 10 stays 10; mode 1 takes both as given.
    // The result is held between 0 and 255, so 250 + 12 gives 255 and 5 - 10 gives 0.
    const Case cases[] = {
        {0, 50, 10, 62}, {1, 50, 10, 60}, {0, 50, -10, 40}, {0, 5, -10, 0}, {0, 250, 10, 255}, {1, 100, 0, 100},
    };
    for (const Case& c : cases) {
        SetRulesModeOption(c.mode);
        VillagerRecord r(1);
        r.friendship = c.start;
        r.AddFriendship(c.add);
        EXPECT_EQ(r.friendship, c.expected) << c.mode << " " << c.add;
    }
    // The mode is shared, not part of a record, and the loop leaves it at 1. The eased gain
    // checked below needs mode 0.
    SetRulesModeOption(0);
    VillagerRecord r(1);
    r.SubtractFriendship(10);
    EXPECT_EQ(r.friendship, 40u);
    r.SubtractFriendship(-10); // a negative loss is an eased gain
    EXPECT_EQ(r.friendship, 52u);
    r.SetFriendship(999);
    EXPECT_EQ(r.friendship, 255u);
    EXPECT_EQ(r.GetHearts(), 10u);
}

TEST_F(VillagerRecords, TalksMarkTheMeetingThenTheDay)
{
    VillagerRecord r(4);
    r.noContactDays = 3;
    // The first talk with someone not yet met only sets met and ends the days without contact. It
    // takes a second one to count as the day's talk.
    r.Talk(0);
    EXPECT_EQ(r.met, 1);
    EXPECT_FALSE(r.IsTalkedToday());
    EXPECT_EQ(r.noContactDays, 0u);
    r.Talk(0);
    EXPECT_TRUE(r.IsTalkedToday());
    EXPECT_EQ(r.GetTalkMark(), 1);
    // A draw of 0 would be low enough for a neglect loss, but the talk decides: friendship rises,
    // and the marks are cleared for the next day.
    r.DailyUpdate(0);
    EXPECT_EQ(r.friendship, 51u);
    EXPECT_EQ(r.noContactDays, 0u);
    EXPECT_FALSE(r.IsTalkedToday());
    EXPECT_EQ(r.GetTalkMark(), 0);

    VillagerRecord lonely(5);
    for (int day = 0; day < 40; ++day) {
        // Only days 0 and 20 get the low draw, so over 40 days friendship falls twice, from 50 to
        // 48. The day counter stops at 31 instead of reaching 40.
        lonely.DailyUpdate(day % 20 == 0 ? 5 : 50);
    }
    EXPECT_EQ(lonely.noContactDays, 31u);
    EXPECT_EQ(lonely.friendship, 48u);
}

TEST_F(VillagerRecords, PartnerCountsItsFirstTalkAndGiftOfTheDay)
{
    FarmMainData data;
    data.villagers.rec12.stage = 9;
    // Registered so that rules which ask for the live game find this record, in which 12 is the
    // partner.
    ScopedLiveGame live(&data);
    RelationRecord& partner = data.villagers.rec12;
    // Already met, or the first talk would be spent on the meeting.
    partner.met = 1;
    partner.Talk();
    partner.Talk();
    partner.Gift();
    partner.Gift();
    data.villagers.rec02.met = 1;
    data.villagers.rec02.Talk();
    // Both counters stand at 1: the second talk, the second gift and the talk with 2, who is not
    // the partner, add nothing.
    EXPECT_EQ(vars.values[956], 1);
    EXPECT_EQ(vars.values[957], 1);
}

TEST_F(VillagerRecords, PointsHeartsStagesAndPartner)
{
    RelationRecord r(7);
    // A level is 10000 points, rounded down: 59999 is still 5. Points stop at 65535, so 6 is the
    // highest level that can be reached.
    const std::pair<uint32_t, uint32_t> hearts[] = {{9999, 0}, {10000, 1}, {59999, 5}, {65535, 6}};
    for (auto [points, level] : hearts) {
        r.SetPoints(points);
        EXPECT_EQ(r.GetHeartLevel(), level) << points;
    }
    r.AddPoints(100);
    EXPECT_EQ(r.points, 65535u);
    r.SetPoints(50);
    r.SubtractPoints(100);
    EXPECT_EQ(r.points, 0u);
    // Twelve raises go past each limit, which shows that the counters stop at 9, 5 and 5 and do
    // not wrap.
    for (int i = 0; i < 12; ++i) {
        r.RaiseStage();
        r.RaiseStageB();
        r.CountMilestone();
    }
    EXPECT_EQ(r.stage, 9u);
    EXPECT_EQ(r.stageB, 5u);
    EXPECT_EQ(r.milestones, 5u);

    VillagerTable t;
    t.rec07.stage = 9;
    t.rec02.stage = 8;
    // The limits are strict: stage 8 is not over 8 but is over 7. That is why the second search
    // gives 2, which is looked at before 7, even though 7 has the higher stage. Once both are at
    // 9, the first search gives 2 as well.
    EXPECT_EQ(t.FindPartnerOverStage8(), 7);
    EXPECT_EQ(t.FindPartnerOverStage7(), 2);
    t.rec02.stage = 9;
    EXPECT_EQ(t.FindPartnerOverStage8(), 2);
    EXPECT_TRUE(t.HasPartner());
}

TEST_F(VillagerRecords, FreeToCourtLooksAtTheOtherCandidatesOnly)
{
    VillagerTable t;
    EXPECT_TRUE(t.rec02.IsFreeToCourt());
    EXPECT_FALSE(t.rec29.IsFreeToCourt());
    vars.values[108] = 2; // candidate 2's own event
    EXPECT_TRUE(t.rec02.IsFreeToCourt());
    // An event that belongs to one candidate closes courting for the others but not for its owner.
    EXPECT_FALSE(t.rec03.IsFreeToCourt());
    // Put back to 0 so that variable 600 alone can be what stops 38.
    vars.values[108] = 0;
    vars.values[600] = 2;
    EXPECT_FALSE(t.rec38.IsFreeToCourt());
}

TEST_F(VillagerRecords, BirthdaysWrapUnsignedAndDodgeThePlayers)
{
    VillagerTable t;
    // The second argument is the player's birthday. Days count from 0 here but from 1 in the
    // profile rows, so row 2's day 27 reads as 26. When the player has that same season and day,
    // the row's alternate, day 23, is used and reads as 22.
    EXPECT_EQ(t.GetBirthday(2, {2, 26}).day, 22);
    EXPECT_EQ(t.GetBirthday(2, {2, 26}).season, 2);
    EXPECT_EQ(t.GetBirthday(2, {0, 0}).day, 26);
    EXPECT_EQ(t.GetBirthday(21, {0, 15}).day, 19);
    EXPECT_EQ(t.GetBirthday(46, {0, 14}).day, 14); // not a candidate: no second birthday
    EXPECT_EQ(t.GetBirthday(0, {0, 0}).day, 15);   // a row day of 0 wraps to 15
    EXPECT_EQ(t.GetBirthday(40, {0, 0}).day, 15);
    EXPECT_EQ(t.GetBirthday(53, {}).day, 15);
    EXPECT_EQ(t.GetBirthday(-1, {}).day, 15);
    t.CreateChild({3, 4});
    // Once the child exists, 36 takes its birthday from the child and not from its empty profile
    // row.
    EXPECT_EQ(t.GetBirthday(36, {}).season, 3);
}

TEST_F(VillagerRecords, ProfileRows)
{
    SetMessageTextSource(FakeText, nullptr);
    VillagerTable t;
    EXPECT_EQ(t.GetBirthday(21, {1, 1}).season, 0);
    EXPECT_EQ(t.GetBirthday(21, {1, 1}).day, 15);
    EXPECT_EQ(t.GetBirthday(21, {0, 15}).season, 0);
    EXPECT_EQ(t.GetBirthday(21, {0, 15}).day, 19);
    const int32_t alternates[] = {2, 3, 7, 12, 19, 20, 21, 23, 25, 26, 29, 30, 31, 32, 37, 38};
    for (int32_t id = 0; id <= kVillagerIdMax; ++id) {
        const VillagerProfileRow* row = VillagerProfileTable::Find(id);
        ASSERT_NE(row, nullptr) << id;
        const bool alternate = std::find(std::begin(alternates), std::end(alternates), id) != std::end(alternates);
        // Days in the rows start at 1, so an alternate day of 0 can mean that there is none. The
        // rows that have one are exactly the candidates.
        EXPECT_EQ(row->secondDay != 0, alternate) << id;
        EXPECT_EQ(IsCandidateId(id), alternate) << id;
        if (id >= 39 && id <= 45) {
            EXPECT_EQ(row->nameId, 0u) << id;
            EXPECT_EQ(t.GetName(id), u"T0") << id;
            EXPECT_EQ(t.GetProfileValue(id), 0) << id;
        }
        if (id >= kFirstDwarfId) {
            EXPECT_EQ(t.GetProfileValue(id), 2) << id;
        }
    }
    // Profile text ids do not run with the villager ids: 21's text sits between those of 15 and
    // 16. They have to be read from the row and cannot be worked out from the id.
    EXPECT_EQ(t.GetProfileTextId(16), 24000051u);
    EXPECT_EQ(t.GetProfileTextId(21), 24000050u);
    EXPECT_EQ(t.GetProfileTextId(38), 24000063u);
    EXPECT_EQ(t.GetProfileValue(32), 1);
    SetMessageTextSource(nullptr, nullptr);
}

// Compares the whole table with a written-out copy, so a change to any cell must be made in both
// places. The days are the rows' own, counted from 1.
TEST_F(VillagerRecords, ProfileTableHoldsEveryGivenRow)
{
    // {name text, second text, profile value, season, day, alternate season, alternate day}
    const std::array<std::array<int64_t, 7>, kVillagerIdMax + 1> given{{
        {0, 0, 0, 0, 0, 0, 0}, // 0
        {30000013, 24000035, 0, 0, 19, 0, 0}, // 1
        {30000014, 24000036, 1, 2, 27, 2, 23}, // 2
        {30000015, 24000037, 0, 1, 3, 1, 10}, // 3
        {30000016, 24000038, 1, 0, 17, 0, 0}, // 4
        {30000017, 24000039, 0, 3, 26, 0, 0}, // 5
        {30000018, 24000040, 1, 0, 11, 0, 0}, // 6
        {30000019, 24000041, 1, 3, 6, 3, 23}, // 7
        {30000020, 24000042, 1, 3, 15, 0, 0}, // 8
        {30000021, 24000043, 0, 2, 11, 0, 0}, // 9
        {30000022, 24000044, 1, 1, 11, 0, 0}, // 10
        {30000023, 24000045, 0, 2, 23, 0, 0}, // 11
        {30000024, 24000046, 0, 3, 20, 3, 23}, // 12
        {30000025, 24000047, 1, 1, 25, 0, 0}, // 13
        {30000026, 24000048, 1, 1, 4, 0, 0}, // 14
        {30000027, 24000049, 0, 3, 13, 0, 0}, // 15
        {30000028, 24000051, 1, 2, 5, 0, 0}, // 16
        {30000029, 24000052, 1, 3, 29, 0, 0}, // 17
        {30000030, 24000053, 0, 0, 30, 0, 0}, // 18
        {30000031, 24000054, 0, 2, 15, 2, 23}, // 19
        {30000032, 24000055, 1, 2, 19, 2, 25}, // 20
        {30000033, 24000050, 0, 0, 16, 0, 20}, // 21
        {30000034, 24000056, 1, 2, 20, 0, 0}, // 22
        {30000035, 24000057, 1, 1, 6, 1, 10}, // 23
        {30000036, 24000058, 1, 3, 11, 0, 0}, // 24
        {30000037, 24000059, 0, 1, 17, 1, 22}, // 25
        {30000038, 24000060, 1, 1, 22, 1, 17}, // 26
        {30000039, 24000061, 1, 2, 2, 0, 0}, // 27
        {30000040, 24000064, 1, 1, 29, 0, 0}, // 28
        {30000041, 24000065, 1, 3, 19, 3, 21}, // 29
        {30000042, 24000066, 1, 0, 21, 0, 20}, // 30
        {30000043, 24000067, 0, 0, 8, 0, 9}, // 31
        {30000044, 24000068, 1, 0, 8, 0, 9}, // 32
        {30000045, 24000069, 1, 0, 19, 0, 0}, // 33
        {30000046, 24000070, 0, 0, 19, 0, 0}, // 34
        {28000000, 24000033, 0, 0, 0, 0, 0}, // 35
        {28000000, 24000034, 0, 0, 0, 0, 0}, // 36
        {30000047, 24000062, 1, 2, 7, 2, 29}, // 37
        {30000048, 24000063, 0, 3, 2, 3, 18}, // 38
        {0, 0, 0, 0, 0, 0, 0}, // 39
        {0, 0, 0, 0, 0, 0, 0}, // 40
        {0, 0, 0, 0, 0, 0, 0}, // 41
        {0, 0, 0, 0, 0, 0, 0}, // 42
        {0, 0, 0, 0, 0, 0, 0}, // 43
        {0, 0, 0, 0, 0, 0, 0}, // 44
        {0, 0, 0, 0, 0, 0, 0}, // 45
        {30000049, 24000071, 2, 0, 15, 0, 0}, // 46
        {30000050, 24000072, 2, 3, 22, 0, 0}, // 47
        {30000051, 24000073, 2, 0, 4, 0, 0}, // 48
        {30000052, 24000074, 2, 2, 14, 0, 0}, // 49
        {30000053, 24000075, 2, 0, 26, 0, 0}, // 50
        {30000054, 24000076, 2, 2, 10, 0, 0}, // 51
        {30000055, 24000077, 2, 1, 16, 0, 0}, // 52
    }};
    const auto& rows = VillagerProfileTable::Rows();
    // An ASSERT, because the loop indexes rows by the size of given and must not run past a
    // shorter table.
    ASSERT_EQ(rows.size(), given.size());
    for (std::size_t id = 0; id < given.size(); ++id) {
        const VillagerProfileRow& r = rows[id];
        // The fields are widened to one 64-bit type so that a row can be compared as a single
        // array, without narrowing in the braces.
        const std::array<int64_t, 7> held{r.nameId, r.profileId, r.kind, r.birthSeason, r.birthDay, r.secondSeason,
                                          r.secondDay};
        EXPECT_EQ(held, given[id]) << "villager " << id;
        // Compares addresses: the lookup must return the table's own row and not an equal copy.
        EXPECT_EQ(VillagerProfileTable::Find(static_cast<int32_t>(id)), &r) << id;
    }
    EXPECT_EQ(VillagerProfileTable::Find(-1), nullptr);
    EXPECT_EQ(VillagerProfileTable::Find(kVillagerIdMax + 1), nullptr);
}

TEST_F(VillagerRecords, DwarfsWorkStepAndCountDown)
{
    DwarfRecord d(46);
    d.counters[1] = 10;
    d.skills[1] = 100;
    // A successful work adds 1 to the counter and 3 to the skill; the failed one further down
    // takes the 3 away again.
    d.Work(1, true);
    EXPECT_EQ(d.counters[1], 11);
    EXPECT_EQ(d.skills[1], 103);
    EXPECT_EQ(d.friendship, 51u);
    d.Work(1, false);
    EXPECT_EQ(d.skills[1], 100);
    // 31 is the counter's ceiling, so the next work leaves it there.
    d.counters[0] = 31;
    d.Work(0, true);
    EXPECT_EQ(d.counters[0], 31);
    d.SetSkill(3, 9); // ignored, like AddSkill
    d.AddSkill(3, 9);
    EXPECT_EQ(d.GetFlagByte(3), 0);
    d.AddSkill(0, 500);
    EXPECT_EQ(d.GetFlagByte(0), 255);
    // Job 1 for two days. The first countdown leaves the job in place, and the second returns the
    // dwarf to 3, the job a fresh dwarf has.
    d.Assign(1, 2);
    d.DailyCountdown();
    EXPECT_EQ(d.job, 1);
    d.DailyCountdown();
    EXPECT_EQ(d.job, 3);
    EXPECT_EQ(d.friendship, 49u); // three works, two countdowns
    EXPECT_EQ(DwarfRecord::GetHomeLocation(3).direction, 3);
    // An index beyond the dwarfs gives an empty location and does not read past the homes.
    EXPECT_EQ(DwarfRecord::GetHomeLocation(9).x, 0.0f);
}

TEST_F(VillagerRecords, DwarfTaskKeysMatchByKind)
{
    struct Case {
        DwarfTaskKey a, b;
        bool match;
    };
    // The kind decides how much of a key counts. Kind 0 needs nothing more, kind 3 ignores the
    // last number, and kinds 1 and 2 match here with equal numbers. Kinds 5 and 10 do not match
    // even an identical key.
    const Case cases[] = {
        {{0, 1, 2}, {0, 3, 4}, true},  {{1, 1, 2}, {1, 1, 2}, true},  {{2, 1, 2}, {2, 1, 3}, false},
        {{5, 1, 2}, {5, 1, 2}, false}, {{3, 1, 2}, {3, 1, 9}, true},  {{3, 1, 2}, {4, 1, 2}, false},
        {{10, 0, 0}, {10, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Matches(c.b), c.match) << c.a.kind;
    }
    DwarfTaskKeys keys;
    // Kind 0 keys match whatever their numbers are, so unused places must not look like kind 0, or
    // an empty set would seem to hold this task.
    EXPECT_FALSE(keys.Contains({0, 0, 0}));
    keys.Set(4, {6, 7, 0});
    EXPECT_TRUE(keys.Contains({6, 7, 1}));
    keys.Clear(4);
    EXPECT_FALSE(keys.Contains({6, 7, 1}));
}

TEST_F(VillagerRecords, ChildAndStaticRows)
{
    SetMessageTextSource(FakeText, nullptr);
    VillagerTable t;
    EXPECT_EQ(t.GetVillager(35), nullptr);
    EXPECT_EQ(t.GetProfileValue(35), 1);
    t.CreateChild({1, 2});
    t.child.SetName(u"Mia");
    t.childKindDefault = 0;
    // A second creation leaves the existing child alone: season 1, the name and the profile value
    // of 1 all stay, although the default was changed just before.
    t.CreateChild({2, 3});
    EXPECT_EQ(t.child.birthday.season, 1);
    EXPECT_EQ(t.child.GetName(), u"Mia");
    EXPECT_EQ(t.child.met, 1);
    EXPECT_EQ(t.child.location.mapId, 30);
    EXPECT_EQ(t.GetVillager(36), &t.child);
    EXPECT_EQ(t.GetProfileValue(36), 1);
    EXPECT_EQ(t.GetName(35), u"Mia");
    EXPECT_EQ(t.GetName(1), u"T30000013");
    EXPECT_EQ(t.GetName(38), u"T30000048");
    // An id outside the table falls back to message 28000000, while the display name of 53 is
    // empty.
    EXPECT_EQ(t.GetName(99), u"T28000000");
    EXPECT_EQ(t.GetNameForDisplay(52), "T30000055");
    EXPECT_EQ(t.GetNameForDisplay(53), "");
    EXPECT_EQ(t.GetProfileTextId(36), 24000034u);
    EXPECT_EQ(t.GetProfileTextId(0), 28000000u);
    EXPECT_EQ(t.GetProfileValue(46), 2);
    EXPECT_EQ(t.GetProfileValue(53), -1);
    // The picture number is not the villager id: 46 uses picture 40, because the blank ids before
    // the dwarfs have no pictures.
    EXPECT_EQ(VillagerTable::GetIconIndex(46), "face_040_00");
    EXPECT_EQ(VillagerTable::GetIconIndex(1), "face_001_00");
    EXPECT_EQ(VillagerTable::GetIconIndex(40), "");
    SetMessageTextSource(nullptr, nullptr);
}

TEST_F(VillagerRecords, JobsSlotsAndStatistics)
{
    VillagerTable t;
    SmithOrder& smith = t.GetSmithOrder();
    // An order of zero days is done as soon as it is placed.
    smith.Place(9, 0);
    EXPECT_TRUE(smith.IsDone());
    smith.Finish();
    EXPECT_EQ(smith.finished[1], 1);
    EXPECT_FALSE(smith.AllTopDone());
    BuildingJob& job = t.GetBuildingJob();
    job.Order(3, 2);
    EXPECT_TRUE(job.IsOrderedToday());
    job.location.mapId = 18;
    job.CheckAtWork();
    EXPECT_EQ(job.atWork, 1);
    TenSlots& slots = t.GetTenSlots();
    // No slot has been added yet, so slot 0 is closed. Later it is closed again because it was
    // marked.
    EXPECT_FALSE(slots.IsOpen(0));
    EXPECT_TRUE(slots.Add());
    slots.Mark(0);
    EXPECT_FALSE(slots.IsOpen(0));
    // With the one added above this makes 13 tries, but the count stops at 10 and Add answers
    // false from then on.
    for (int i = 0; i < 12; ++i) {
        slots.Add();
    }
    EXPECT_FALSE(slots.Add());
    EXPECT_EQ(slots.slotCount, 10);
    t.AddStatA(100);
    t.AddStatB(200);
    t.AddStatE(30);
    t.AddStatF(60);
    t.CountStatC();
    // The second count on the same day is ignored, so the statistic is 1 below.
    t.CountStatC();
    EXPECT_EQ(t.GetStatA(), 63u);
    EXPECT_EQ(t.GetStatB(), 127u);
    EXPECT_EQ(t.GetStatE(), 25u);
    EXPECT_EQ(t.GetStatF(), 55u);
    EXPECT_EQ(t.GetStatC(), 1u);
    EXPECT_FALSE(t.AllFriendshipAtLeast250());
    for (int32_t id = 1; id <= 52; ++id) {
        // 23 keeps its starting 50 and the answer is still true, so the check leaves it out.
        if (VillagerRecord* r = t.GetVillager(id); r && id != 23) {
            r->friendship = 250;
        }
    }
    EXPECT_TRUE(t.AllFriendshipAtLeast250());
}
