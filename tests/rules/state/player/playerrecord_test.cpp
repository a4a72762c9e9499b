/*
 * Checks the player record and its tool skills, mostly through tables whose rows set a state, make
 * one call and compare the result. The fixture supplies a fresh record for each test, while the
 * running field stays null until a step test builds it. Behaviour that depends on the in-field
 * game is switched on by a ScopedLiveGame over a FarmMainData, so several tests make the same call
 * with and without one. Step messages are then read back from the script queues of the field's
 * main scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/playerrecord.h"
#include "rules/scenes/farmmain.h"
#include "storage/playdata/cplaydata.h"
#include "sys/string/messagetext.h"

using namespace FARMMAIN;

namespace {

// A running field: its map manager queues what it shows on the main scene.
struct RunningField {
    // Member order matters: the scene takes data from main, and the manager takes both that data
    // and the scene. Destruction runs in reverse, so the manager goes before what it was given.
    FarmMain main{nullptr};
    MAP::MapScene scene{main.GetFarmMainData()};
    std::unique_ptr<MAP::FarmMainMapManager_Implement> manager =
        MAP::FarmMainMapManager_Implement::Create(main.GetFarmMainData(), &scene, false);
};

class PlayerRecordTest : public ::testing::Test {
protected:
    // The messages shown on the running field, by number; all on queue 1.
    std::vector<int32_t> Shown() const
    {
        std::vector<int32_t> numbers;
        for (int queue = 0; queue < FarmMain::kScriptQueueCount; ++queue) {
            for (const ScriptQueueEntry& entry : field->main.GetScriptQueue(queue)) {
                EXPECT_EQ(queue, 1);
                numbers.push_back(entry.script);
            }
        }
        return numbers;
    }
    void ClearShown() const
    {
        ScriptQueueEntry entry;
        // The call itself removes an entry and returns false once nothing is left, so the loop
        // needs no body.
        while (field->main.TakeQueuedScript(entry)) {
        }
    }

    std::unique_ptr<RunningField> field;
    PlayerRecord player{u"Pat", SeasonDay{2, 14}};
};

} // namespace

TEST_F(PlayerRecordTest, NewRecord)
{
    EXPECT_EQ(player.GetStamina(), 150);
    EXPECT_EQ(player.GetMaxStamina(), 150);
    EXPECT_EQ(player.GetFatiguePercent(), 0);
    EXPECT_EQ(player.GetLocation().mapId, 30);
    EXPECT_EQ(player.GetLocation().x, 0.0f);
    EXPECT_EQ(player.GetLocation().direction, 0);
    EXPECT_EQ(player.GetSelectedToolKind(), 0);
    // Mark 0 is the equipped mark, so a new record starts with its first tool slot equipped and
    // the remaining slots at mark 1.
    EXPECT_EQ(player.rucksack.GetToolSlot(0).GetMark(), 0);
    for (int i = 1; i < player.rucksack.GetToolSlotCount(); ++i) {
        EXPECT_EQ(player.rucksack.GetToolSlot(i).GetMark(), 1);
    }
    EXPECT_EQ(player.GetName(), u"Pat");
    EXPECT_EQ(player.GetCallName(), u"");
    EXPECT_EQ(player.GetBirthday().season, 2);
    EXPECT_EQ(player.GetBirthday().day, 14);
    EXPECT_TRUE(player.held.IsEmpty());
    EXPECT_TRUE(player.heldTool.IsEmpty());
    EXPECT_EQ(player.GetSelectedToolId(), kToolNone);
    EXPECT_EQ(player.GetFirstField(), 0) << "no play data: gender 0";
    EXPECT_EQ(player.GetFaceKey(), "face_000_01_A");
}

TEST(PlayerRecordLooks, FromTheCharacterMakingProfile)
{
    struct Case {
        int32_t appearance;
        int32_t body;
        int32_t gender;
        int32_t face;
        const char* key;
    };
    // The character index packs two choices: gender is index / 2 and face is index % 2. The number
    // in the key is 1 + gender + 2 * face, and the letter follows the body, 0 to 2 giving A to C.
    // Index 3 with body 0 is gender 1, face 1, hence 04_A.
    const Case cases[] = {
        {0, 0, 0, 0, "face_000_01_A"},
        {1, 1, 0, 1, "face_000_03_B"},
        {2, 2, 1, 0, "face_000_02_C"},
        {3, 0, 1, 1, "face_000_04_A"},
    };
    auto playdata = std::make_unique<CPlaydata>();
    for (const Case& c : cases) {
        // The profile has to be filled before the record is constructed, because the looks are
        // taken from it at that point. The record receives no pointer to the play data, so the
        // object must also still exist then.
        playdata->Profile().making.characterIndex = c.appearance;
        playdata->Profile().making.skinVariant = c.body;
        const PlayerRecord p(u"Pat", {});
        EXPECT_EQ(p.gender, c.gender) << c.appearance;
        EXPECT_EQ(p.faceType, c.face) << c.appearance;
        EXPECT_EQ(p.bodyType, c.body) << c.appearance;
        EXPECT_EQ(p.GetFaceKey(), c.key) << c.appearance;
    }
}

TEST(PlayerRecordLooks, PortraitKeyClampsItsValues)
{
    EXPECT_EQ(PlayerRecord::FaceKeyOf(1, 0, 2), "face_000_02_C");
    // Arguments are gender, face and body, clamped to 0..1, 0..1 and 0..2. Here -3, 9, 200 becomes
    // 0, 1, 2, which gives number 1 + 0 + 2 = 3 and letter C.
    EXPECT_EQ(PlayerRecord::FaceKeyOf(-3, 9, 200), "face_000_03_C");
    EXPECT_EQ(PlayerRecord::FaceKeyOf(7, -1, -1), "face_000_02_A");
}

TEST_F(PlayerRecordTest, Stamina)
{
    struct Case {
        uint16_t steps;
        int16_t start;
        int16_t delta;
        uint16_t expected;
    };
    // Results are held between 0 and the maximum, which is 150 at 0 steps and 300 at 10 steps.
    // Starting from 10 with 10 steps, adding 1000 therefore ends at 300. In the wide rows, 300 +
    // 32600 = 32900 would not fit in 16 signed bits, so the sum has to be clamped before it is
    // narrowed.
    const Case cases[] = {
        {0, 150, -1000, 0},   {0, 100, 1000, 150}, {10, 10, 1000, 300}, {0, 100, 20, 120},
        {0, 100, -100, 0},    {0, 100, -99, 1},
        // Summed wide: a script's large delta no longer wraps.
        {10, 300, 32600, 300}, {10, 300, -32600, 0},
    };
    for (const Case& c : cases) {
        player.staminaSteps = c.steps;
        player.stamina = c.start;
        player.AddStamina(c.delta);
        EXPECT_EQ(player.GetStamina(), c.expected) << c.start << " + " << c.delta;
    }
    player.staminaSteps = 10;
    EXPECT_EQ(player.GetMaxStamina(), 300);
    player.stamina = 300;
    // Subtracting a negative amount adds, and the upper limit still applies.
    player.SubtractStamina(-32600);
    EXPECT_EQ(player.GetStamina(), 300);
    player.SubtractStamina(100);
    EXPECT_EQ(player.GetStamina(), 200);
    player.SetStamina(1000);
    EXPECT_EQ(player.GetStamina(), 300);
    player.SetStamina(20);
    player.RefillStamina();
    EXPECT_EQ(player.GetStamina(), 300);

    player.staminaSteps = 9;
    // The first call reaches the cap of 10 steps and the second must leave it there.
    player.AddStaminaStep();
    player.AddStaminaStep();
    EXPECT_EQ(player.GetStaminaSteps(), 10);
}

TEST_F(PlayerRecordTest, Fatigue)
{
    struct Case {
        bool halving;
        int16_t start;
        int16_t percent;
        int16_t expected;
    };
    // Fatigue is stored in half percents, so 200 means full and a change of 10 percent moves the
    // value by 20. Halving applies to increases but not to recovery: with it set, 0 + 10 percent
    // gives 10, while 50 - 10 percent still gives 30. Results stay within 0..200.
    const Case cases[] = {
        {false, 0, 10, 20},     {true, 0, 10, 10},     {false, 50, -10, 30},  {true, 50, -10, 30},
        {false, 15, -10, 0},    {false, 20, -10, 0},   {false, 190, 10, 200}, {true, 195, 10, 200},
        {false, 40, 0, 40},
        // Summed wide: no wrap on large values.
        {false, 100, 32000, 200}, {false, 100, -32000, 0},
    };
    for (const Case& c : cases) {
        player.fatigueHalving = c.halving ? 1 : 0;
        player.fatigue = c.start;
        player.AddFatigue(c.percent);
        EXPECT_EQ(player.fatigue, c.expected) << c.start << " + " << c.percent << " halving " << c.halving;
    }
    player.fatigueHalving = 0;
    player.fatigue = 60;
    player.ReduceFatigue(10);
    EXPECT_EQ(player.fatigue, 40);
    // SetFatigue also takes percent, so 30 is stored as 60 and reads back as 30. Direct writes to
    // the field, as above, use the stored unit.
    player.SetFatigue(30);
    EXPECT_EQ(player.fatigue, 60);
    EXPECT_EQ(player.GetFatiguePercent(), 30);
    player.SetFatigue(20000);
    EXPECT_EQ(player.fatigue, 200);
    EXPECT_TRUE(player.IsFatigueFull());
    player.ClearFatigue();
    EXPECT_FALSE(player.IsFatigueFull());
}

TEST(ToolSkillTest, DueLevel)
{
    struct Case {
        int32_t experience;
        int32_t level;
        int32_t due;
    };
    // The result is the highest level the experience has reached if that is above the current
    // level, otherwise 0. Several levels can be due at once: 40000 at level 1 gives 3, not 2. The
    // rows place level 1 at exactly 6000, since 5999 gives 0. 36000 at level 3 gives 0 because
    // level 4 is not reached yet.
    const Case cases[] = {
        {6000, 0, 1}, {65535, 4, 0}, {40000, 1, 3}, {5999, 0, 0}, {18000, 0, 2},
        {18000, 2, 0}, {65535, 0, 4}, {65535, 3, 4}, {36000, 3, 0},
    };
    for (const Case& c : cases) {
        ToolSkill s;
        s.experience = c.experience;
        s.level = c.level;
        EXPECT_EQ(s.GetDueLevel(), c.due) << c.experience << "/" << c.level;
    }
}

TEST(ToolSkillTest, ExperienceSaturatesAndHoldsUnderTheEventLock)
{
    ToolSkill s;
    s.AddExperience(50);
    EXPECT_EQ(s.GetExperience(), 50);
    // Experience is kept within 0..65535: 50 - 100 stops at 0, and 65500 + 100 stops at 65535.
    s.AddExperience(-100);
    EXPECT_EQ(s.GetExperience(), 0);
    s.SetExperience(65500);
    s.AddExperience(100);
    EXPECT_EQ(s.GetExperience(), 65535);
    s.SetExperience(-5);
    EXPECT_EQ(s.GetExperience(), 0);

    auto data = std::make_unique<FarmMainData>();
    // Experience was added above without a live game, so the lock matters once one is present. The
    // data is declared first so that it outlives the scope object pointing at it.
    ScopedLiveGame live(data.get());
    data->eventLock = 1;
    s.AddExperience(100);
    EXPECT_EQ(s.GetExperience(), 0);
    data->eventLock = 0;
    s.AddExperience(100);
    EXPECT_EQ(s.GetExperience(), 100);
}

TEST(ToolSkillTest, PendingLevel)
{
    ToolSkill s;
    // Zero stands for no pending level, so it cannot be used to schedule a drop to level 0.
    // Applying a pending level moves it into the current level and clears it.
    s.SetPendingLevel(0);
    EXPECT_FALSE(s.HasPendingLevel());
    s.SetPendingLevel(3);
    EXPECT_TRUE(s.HasPendingLevel());
    s.ApplyPendingLevel();
    EXPECT_EQ(s.GetLevel(), 3);
    EXPECT_FALSE(s.HasPendingLevel());
    s.CountNotice();
    EXPECT_EQ(s.GetNoticeCount(), 1);
    s.Init();
    EXPECT_EQ(s.GetLevel(), 0);
    EXPECT_EQ(s.GetNoticeCount(), 0);
}

TEST_F(PlayerRecordTest, ToolFamilies)
{
    struct Case {
        int32_t tool;
        int32_t index;
        int32_t base;
    };
    // Ids 0 to 47 form families of eight, and the base is the first id of the family: 29 belongs
    // to 24..31, so its base is 24. The skill index does not follow id order at the start, as ids
    // 0..7 use index 1 and 8..15 use index 0. Ids outside the range, including -1, get index 6 and
    // are their own base.
    const Case cases[] = {
        {0, 1, 0},   {7, 1, 0},   {8, 0, 8},   {15, 0, 8},   {16, 2, 16}, {23, 2, 16}, {29, 3, 24},
        {32, 4, 32}, {37, 4, 32}, {40, 5, 40}, {47, 5, 40},  {48, 6, 48}, {103, 6, 103}, {-1, 6, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerRecord::GetToolSkillIndex(c.tool), c.index) << c.tool;
        EXPECT_EQ(PlayerRecord::GetToolFamilyBase(c.tool), c.base) << c.tool;
    }
}

TEST_F(PlayerRecordTest, LevelledToolId)
{
    struct Case {
        int32_t base;
        int32_t entry;
        int32_t level;
        int32_t expected;
    };
    // Levels up to 4 are added to the base, so 16 at level 4 gives 20, but level 5 adds 7: 8
    // becomes 15 and 32 becomes 39. A level outside the range leaves the base unchanged, as with
    // 9. An id that is not a family base, such as 9, or that lies outside the families, such as
    // 48, also comes back unchanged.
    const Case cases[] = {
        {8, kFamilyHoe, 5, 15},     {8, kFamilyHoe, 0, 8},     {0, kFamilySickle, 3, 3},
        {16, kFamilyAxe, 4, 20},    {24, kFamilyHammer, 1, 25}, {32, kFamilyCan, 5, 39},
        {40, kFamilyRod, 2, 42},    {40, kFamilyRod, 9, 40},   {9, kFamilyHoe, 3, 9},
        {48, kFamilyHoe, 3, 48},
    };
    for (const Case& c : cases) {
        // Skills are cleared for each row so that a level set by an earlier row cannot affect this
        // one.
        for (ToolSkill& s : player.toolSkills) {
            s.Init();
        }
        player.GetToolSkill(c.entry).SetLevel(c.level);
        EXPECT_EQ(player.GetLevelledToolId(c.base), c.expected) << c.base << " at level " << c.level;
    }
}

TEST_F(PlayerRecordTest, SelectedTool)
{
    // The tool lands in slot 0, which carries mark 0, and a new record's equipMark is also 0, so
    // it becomes the selected tool. Selection goes by matching marks rather than by slot number.
    player.rucksack.AddTool(13, 1);
    EXPECT_EQ(player.GetSelectedToolId(), 13);
    EXPECT_TRUE(player.IsHoldingFixedTool());
    player.equipMark = 1;
    // Slots with mark 1 exist here but hold no tool, so the result is the same as when no slot
    // matches.
    EXPECT_EQ(player.GetSelectedToolId(), kToolNone);
    player.equipMark = 7; // from a save: no slot carries it
    EXPECT_EQ(player.GetSelectedToolId(), kToolNone);
}

TEST_F(PlayerRecordTest, CycleEquippedToolWrapsAndRefusesFixedTools)
{
    ASSERT_EQ(player.rucksack.GetToolSlotCount(), 4);
    ASSERT_EQ(player.rucksack.FindToolSlotByMark(0), 0);
    // Argument 2 moves the equipped mark back one slot and 3 moves it forward, wrapping at both
    // ends of the four slots: 0 goes back to 3, then forward to 0 and 1. A return of 0 means the
    // mark moved.
    EXPECT_EQ(player.CycleEquippedTool(2), 0);
    EXPECT_EQ(player.rucksack.FindToolSlotByMark(0), 3);
    EXPECT_EQ(player.CycleEquippedTool(3), 0);
    EXPECT_EQ(player.rucksack.FindToolSlotByMark(0), 0);
    EXPECT_EQ(player.CycleEquippedTool(3), 0);
    EXPECT_EQ(player.rucksack.FindToolSlotByMark(0), 1);

    // Slot 1 held the equipped mark, so changing it to 1 leaves no slot to move from.
    player.rucksack.SetToolMark(1, 1);
    EXPECT_EQ(player.CycleEquippedTool(3), 1) << "no slot equipped";

    player.rucksack.SetToolMark(0, 0);
    player.rucksack.AddTool(13, 1);
    ASSERT_EQ(player.GetSelectedToolId(), 13);
    // A fixed tool in the equipped slot refuses the move with 2, which keeps this case distinct
    // from the 1 for no equipped slot.
    EXPECT_EQ(player.CycleEquippedTool(2), 2);
    EXPECT_EQ(player.rucksack.FindToolSlotByMark(0), 0) << "nothing moved";
}

TEST_F(PlayerRecordTest, StepsCountOnlyWithTheStepCounter)
{
    auto data = std::make_unique<FarmMainData>();
    ScopedLiveGame live(data.get());

    player.SetStepCount(9998);
    player.AddStep();
    EXPECT_EQ(player.GetStepCount(), 9998u) << "no step counter in the rucksack";

    field = std::make_unique<RunningField>();
    player.rucksack.AddTool(PlayerRecord::kStepCounterTool, 1);
    player.AddStep();
    // This step brings the count to 9999, one short of the first milestone, so nothing may be
    // queued yet.
    EXPECT_TRUE(Shown().empty());
    player.AddStep();
    EXPECT_EQ(player.GetStepCount(), 10000u);
    EXPECT_EQ(Shown(), std::vector<int32_t>{1140});
    player.AddStep();
    EXPECT_EQ(Shown().size(), 1u) << "shown once";

    const struct {
        uint32_t before;
        // Milestones are the powers of ten from 10000 to 1000000000, so starting one below makes
        // the next step land exactly on one.
        int32_t message;
    } milestones[] = {{99999u, 1141}, {999999u, 1142}, {9999999u, 1143}, {99999999u, 1144}, {999999999u, 1145}};
    for (const auto& m : milestones) {
        ClearShown();
        player.SetStepCount(m.before);
        player.AddStep();
        EXPECT_EQ(Shown(), std::vector<int32_t>{m.message}) << m.before;
    }
    ClearShown();
    // The count already stands at the limit. Since it does not move, the message for that
    // milestone must not be queued a second time.
    player.AddStep();
    EXPECT_EQ(player.GetStepCount(), 1000000000u) << "the count stops at its limit";
    EXPECT_TRUE(Shown().empty());
}

TEST_F(PlayerRecordTest, MilestonesNeedTheInFieldGame)
{
    player.rucksack.AddTool(PlayerRecord::kStepCounterTool, 1);
    // A field is running here but no ScopedLiveGame is set, so the step is counted while its
    // message is not queued.
    field = std::make_unique<RunningField>();
    player.SetStepCount(9999);
    player.AddStep();
    EXPECT_EQ(player.GetStepCount(), 10000u);
    EXPECT_TRUE(Shown().empty());
    player.SetStepCount(2000000000u);
    EXPECT_EQ(player.GetStepCount(), 1000000000u);
}

TEST_F(PlayerRecordTest, WateringCans)
{
    struct Case {
        int32_t tool;
        uint16_t can;
        uint16_t special;
    };
    // Filling depends on the tool: 32 to 36 have their own capacities, 37 and 38 fill the special
    // store to 255, and 39 or a tool outside the can family fills the ordinary store to 255. One
    // store is zero in each row, so the sum is the amount that GetCanWaterFor should pick.
    const Case cases[] = {{32, 30, 0}, {33, 45, 0}, {34, 60, 0}, {35, 90, 0}, {36, 150, 0},
                          {37, 0, 255}, {38, 0, 255}, {39, 255, 0}, {12, 255, 0}};
    for (const Case& c : cases) {
        player.SetCanWater(0);
        player.SetSpecialCanWater(0);
        player.FillCan(c.tool);
        EXPECT_EQ(player.GetCanWater(), c.can) << c.tool;
        EXPECT_EQ(player.GetSpecialCanWater(), c.special) << c.tool;
        EXPECT_EQ(player.GetCanWaterFor(c.tool), c.can + c.special) << c.tool;
    }
    player.SetCanWater(10);
    player.UseCanWater(4, 36);
    EXPECT_EQ(player.GetCanWater(), 6);
    player.UseCanWater(40, 36);
    EXPECT_EQ(player.GetCanWater(), 0);
    // A negative use adds water, and 0 + 400 is held at 255. Using 40 with 6 left stops at 0
    // instead of wrapping.
    player.UseCanWater(-400, 36);
    EXPECT_EQ(player.GetCanWater(), 255);
    player.SetSpecialCanWater(3);
    EXPECT_EQ(player.UseSpecialCanWater(5), 0);
    // The tool id selects the store: 38 draws on the special one, so -2 raises it from 0 to 2.
    player.UseCanWater(-2, 38);
    EXPECT_EQ(player.GetSpecialCanWater(), 2);
}

TEST_F(PlayerRecordTest, MineFloors)
{
    struct Case {
        int32_t map;
        bool recorded;
        uint16_t first;
        uint16_t second;
    };
    // Rows build on each other because the record is kept between them. Maps 61 to 316 count as
    // floor map - 61 in the first counter, and 317 to 572 as map - 317 in the second, so 70 gives
    // 9 and 318 gives 1. A floor is recorded when it exceeds the stored one: 65 gives 4, which
    // does not beat 9. Maps outside both ranges change nothing.
    const Case cases[] = {
        {70, true, 9, 0},   {61, false, 9, 0},  {317, false, 9, 0}, {318, true, 9, 1},
        {65, false, 9, 1},  {316, true, 255, 1}, {572, true, 255, 255}, {573, false, 255, 255},
        {30, false, 255, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(player.RecordMineFloorOfMap(c.map), c.recorded) << c.map;
        EXPECT_EQ(player.GetCounterA(), c.first) << c.map;
        EXPECT_EQ(player.GetCounterB(), c.second) << c.map;
    }
    // Both counters stand at 255 by now, so floor 200 is no new record for either.
    EXPECT_FALSE(player.RecordMineFloor(200, true));
}

TEST_F(PlayerRecordTest, RestedDaysStopAt127)
{
    // With fatigue at 0, each update adds a rested day; running 130 shows that the count stops at
    // 127 instead of wrapping. Any fatigue left at the update, as with 2 below, starts the count
    // again from 0.
    for (int day = 0; day < 130; ++day) {
        player.DailyUpdate();
    }
    EXPECT_EQ(player.GetRestedDays(), 127);
    player.fatigue = 2;
    player.DailyUpdate();
    EXPECT_EQ(player.GetRestedDays(), 0);
}

TEST_F(PlayerRecordTest, CountersAndFlags)
{
    int trues = 0;
    for (int i = 0; i < 10; ++i) {
        trues += player.TickFiveCycle() ? 1 : 0;
    }
    // One call in five returns true, so ten calls give two. An out-of-range tick from a save must
    // count as finished at once instead of running on.
    EXPECT_EQ(trues, 2);
    player.fiveTick = 40; // from a save
    EXPECT_TRUE(player.TickFiveCycle());

    player.SetCostume(3);
    EXPECT_TRUE(player.IsCostumeChanged());
    player.ClearCostumeChanged();
    // Setting the costume already worn does not raise the changed flag, and 6 is refused, leaving
    // 3 in place.
    player.SetCostume(3);
    EXPECT_FALSE(player.IsCostumeChanged());
    player.SetCostume(6);
    EXPECT_EQ(player.GetCostume(), 3);

    player.ballMissing = 1;
    // This also starts tracking the ball and clears an earlier missing mark, which the daily
    // update relies on.
    player.SetFlagB();
    EXPECT_EQ(player.GetFlagB(), 1);
    EXPECT_FALSE(player.IsBallMissing());
    EXPECT_EQ(player.ballTracked, 1);
    player.ClearFlagB();
    EXPECT_EQ(player.GetFlagB(), 0);
    player.SetFlagA();
    EXPECT_EQ(player.GetFlagA(), 1);

    player.spotsOpened = PlayerRecord::kCounterLimit;
    player.AddSpotCount();
    EXPECT_EQ(player.GetSpotCount(), PlayerRecord::kCounterLimit);
    for (int gate = 0; gate < 4; ++gate) {
        EXPECT_FALSE(PlayerRecord::ActionGate(gate));
    }

    player.SetStoredName(u"Sunny");
    EXPECT_EQ(player.GetCallName(), u"Sunny");
    player.SetName(player.GetCallName());
    EXPECT_EQ(player.GetCallNameString(), u"Sunny");
}

TEST_F(PlayerRecordTest, DailyUpdateInTheFieldGame)
{
    auto data = std::make_unique<FarmMainData>();
    PlayerRecord& p = data->player;

    // Without the in-field game only the rested days move.
    p.rucksack.Enlarge();
    p.SetFlagB();
    p.DailyUpdate();
    EXPECT_EQ(p.GetRucksackDays(), 0);
    EXPECT_FALSE(p.IsBallMissing());

    ScopedLiveGame live(data.get());
    // Letters without a text are never delivered.
    SetMessageTextSource([](uint32_t, void*) { return std::u16string(u"text"); }, nullptr);
    MailFlags& mail = data->farm.house.GetMailFlags();
    for (int day = 1; day <= 6; ++day) {
        p.DailyUpdate();
        // The count starts once the live game is present, so the update made before it does not
        // shift the letter, which becomes known on the seventh day. After that the count stays at
        // 7.
        EXPECT_EQ(p.GetRucksackDays(), day);
        EXPECT_FALSE(mail.IsKnown(PlayerRecord::kMailEnlargedRucksack));
    }
    p.DailyUpdate();
    EXPECT_EQ(p.GetRucksackDays(), 7);
    EXPECT_TRUE(mail.IsKnown(PlayerRecord::kMailEnlargedRucksack));
    p.DailyUpdate();
    EXPECT_EQ(p.GetRucksackDays(), 7);

    // The owned ball is nowhere: neither in the rucksack nor on a shelf.
    EXPECT_TRUE(p.IsBallMissing());
    // Clears the missing mark before the ball is put in the rucksack, so the next check shows that
    // the update finds the ball and does not mark it missing again.
    p.SetFlagB();
    p.rucksack.AddItem(PlayerRecord::kBallItem, 1, false);
    p.DailyUpdate();
    EXPECT_FALSE(p.IsBallMissing());

    // SetFlagB was not called on this record, so its ball is not tracked and its absence is not
    // reported.
    PlayerRecord untracked;
    untracked.DailyUpdate();
    EXPECT_FALSE(untracked.IsBallMissing());
    // The text source is shared beyond this test, so it is reset here; otherwise later tests would
    // still get the stub text.
    SetMessageTextSource(nullptr, nullptr);
}

namespace {

// Everything a copy must carry: both names with their widened copies, the
// name text, and every item and tool slot with the selection.
void ExpectSameRecord(PlayerRecord& a, PlayerRecord& b)
{
    EXPECT_EQ(a.name.text, b.name.text);
    EXPECT_EQ(a.name.wide, b.name.wide);
    EXPECT_EQ(a.callName.text, b.callName.text);
    EXPECT_EQ(a.callName.wide, b.callName.wide);
    EXPECT_EQ(a.callNameString, b.callNameString);
    EXPECT_EQ(a.GetStaminaSteps(), b.GetStaminaSteps());
    EXPECT_EQ(a.GetFatigueHalving(), b.GetFatigueHalving());
    // The sizes are asserted before the loops because the indexes are used on both records. A
    // failed ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ(a.rucksack.GetSlotCount(), b.rucksack.GetSlotCount());
    for (int32_t i = 0; i < a.rucksack.GetSlotCount(); ++i) {
        EXPECT_EQ(a.rucksack.GetItemSlot(i).itemId, b.rucksack.GetItemSlot(i).itemId) << i;
        EXPECT_EQ(a.rucksack.GetItemSlot(i).count, b.rucksack.GetItemSlot(i).count) << i;
    }
    ASSERT_EQ(a.rucksack.GetToolSlotCount(), b.rucksack.GetToolSlotCount());
    for (int32_t i = 0; i < a.rucksack.GetToolSlotCount(); ++i) {
        EXPECT_EQ(a.rucksack.GetToolSlot(i).toolId, b.rucksack.GetToolSlot(i).toolId) << i;
        EXPECT_EQ(a.rucksack.GetToolSlot(i).count, b.rucksack.GetToolSlot(i).count) << i;
    }
    EXPECT_EQ(a.rucksack.GetSelectedIndex(), b.rucksack.GetSelectedIndex());
}

} // namespace

TEST(PlayerRecordCopy, OwnsEveryPartOfItsOwn)
{
    auto original = std::make_unique<PlayerRecord>();
    original->name.Set(u"Farmer");
    original->callName.Set(u"Boss");
    original->callNameString = u"the boss";
    original->staminaSteps = 4;
    original->SetFatigueHalving();
    original->rucksack.Enlarge();
    original->rucksack.Enlarge();
    for (int32_t i = 0; i < original->rucksack.GetSlotCount(); ++i) {
        // Ids differ per slot and counts run from 1 to 9, so a swapped or dropped slot shows up:
        // slot 8 holds id 108 nine times, slot 9 holds id 109 once.
        ASSERT_TRUE(original->rucksack.PutInEmptySlot(i, ItemRecord::FromItemId(100 + i), 1 + i % 9));
    }
    ASSERT_EQ(original->rucksack.CountEmptySlots(), 0) << "a full rucksack";
    original->rucksack.AddTool(5, 1);
    original->rucksack.SetCursor(3);

    PlayerRecord copy = *original;
    ExpectSameRecord(*original, copy);

    // Emptying and renaming the copy would show through in the original if the two shared storage.
    for (int32_t i = 0; i < copy.rucksack.GetSlotCount(); ++i) copy.rucksack.TakeSlot(i);
    copy.name.Set(u"Other");
    copy.callName.Set(u"X");
    copy.callNameString.clear();
    EXPECT_EQ(original->rucksack.CountEmptySlots(), 0);
    EXPECT_EQ(original->name.Get(), u"Farmer");
    EXPECT_EQ(original->callName.Get(), u"Boss");
    EXPECT_EQ(original->callNameString, u"the boss");

    PlayerRecord second = *original;
    // Destroying the source tests the other direction: the second copy must still read its names
    // and slots, up to the last one, from its own storage.
    original.reset();
    EXPECT_EQ(second.name.Get(), u"Farmer");
    EXPECT_EQ(second.rucksack.CountEmptySlots(), 0);
    EXPECT_EQ(second.rucksack.GetItemSlot(second.rucksack.GetSlotCount() - 1).itemId,
              100 + second.rucksack.GetSlotCount() - 1);
    EXPECT_EQ(copy.rucksack.CountEmptySlots(), copy.rucksack.GetSlotCount());
    EXPECT_EQ(copy.name.Get(), u"Other");
}
