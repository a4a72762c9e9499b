/*
 * Covers the life of a villager object: it is built from a saved record, follows its schedule,
 * steers a display and a twin, and writes itself back when destroyed. The tests prepare a record,
 * the clock and the shown map, then let ChooseSchedule(), RefreshDisplay() and Steps() act on
 * them. Journalling twins note what they are told, so the tests can tell a steered twin from one
 * left alone. The last tests check which animation bases a role takes by map, position, partner
 * stage and event variables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "rules/map/humanobjects.h"
#include "rules/map/stagemap.h"
#include "rules/map/villagers/villagerobjectfixture.h"
#include "rules/state/villagerschedule.h"

namespace {

using FARMMAIN::MapLocation;
using FARMMAIN::ScheduleEntry;
using FARMMAIN::ScheduleStop;
using FARMMAIN::ScheduleVariant;
using FARMMAIN::TimedAxisPoint;
using FARMMAIN::VillagerSchedule;
using FARMMAIN::MAP::CreateVillagerObject;
using FARMMAIN::MAP::HumanBaseObject;
using villagertest::Figure;
using villagertest::JournalChara;
using villagertest::kPixel;
using villagertest::TestVillager;
using villagertest::VillagerObjects;

// Picks slot 1 in each of the variant tables below, whose slot 0 is null.
uint32_t TheVariant(const FARMMAIN::FarmMainData&) { return 1; }

// Off the maps until 07:00, then standing on map 12.
constexpr ScheduleStop kNowhere(573, 0, 0, 0);
constexpr ScheduleStop kSquare(12, 60, 60, 0);
// Entry times are minutes since six, so 60 is 07:00.
constexpr ScheduleEntry kLateDay[] = {{0, &kNowhere}, {60, &kSquare}};
constexpr ScheduleVariant kLateVariant(kLateDay);
constexpr const ScheduleVariant* kLateVariants[] = {nullptr, &kLateVariant};
constexpr VillagerSchedule kLatePlan{TheVariant, 2, kLateVariants};

// Along y 50 from x 0 to 100 in four minutes.
constexpr TimedAxisPoint kWalk[] = {{4, 100, 0}};
// Four minutes are 100 frames, so this walk moves one pixel a frame and x equals the number of
// steps taken.
constexpr ScheduleStop kWalkRoute(12, 0, 50, 0, kWalk);
constexpr ScheduleEntry kWalkDay[] = {{0, &kWalkRoute}};
constexpr ScheduleVariant kWalkVariant(kWalkDay);
constexpr const ScheduleVariant* kWalkVariants[] = {nullptr, &kWalkVariant};
constexpr VillagerSchedule kWalkPlan{TheVariant, 2, kWalkVariants};

// The delivery man's round: onto the pickup point, off it and back.
constexpr TimedAxisPoint kRound[] = {{1, 244, 0}, {2, 243, 0}, {3, 244, 0}};
// Starts at x 243 and reaches 244, 243 and 244 again at minutes 1, 2 and 3. Each leg is a single
// pixel over 25 frames, so the pickup point is entered twice within one round.
constexpr ScheduleStop kRoundRoute(2, 243, 171, 0, kRound);
constexpr ScheduleEntry kRoundDay[] = {{0, &kRoundRoute}};
constexpr ScheduleVariant kRoundVariant(kRoundDay);
constexpr const ScheduleVariant* kRoundVariants[] = {nullptr, &kRoundVariant};
constexpr VillagerSchedule kRoundPlan{TheVariant, 2, kRoundVariants};

using VillagerObject = VillagerObjects;

TEST_F(VillagerObject, OffTheMapsOnlyTheScheduleRuns)
{
    // The shown map is set to the villager's own 573, so a display does get made. That no frame
    // reaches it is then due to the map being off the maps and not to a missing display.
    manager.shownMap = 573;
    Record().scheduleVariant = 1;
    TestVillager villager(&manager, &Record(), data.get(), &kLatePlan);
    villager.counting = true;
    villager.ChooseSchedule(2);
    ASSERT_EQ(villager.GetMapId(), 573);
    villager.RefreshDisplay();
    ASSERT_NE(villager.GetDisplay(), nullptr);
    auto* twin = static_cast<JournalChara*>(registry->SpawnChara(9, 0, 2, {}, 0.0f));
    made.push_back(twin);
    // The twin is bound by hand so that its empty journal can prove it was not steered.
    villager.BindTwin(twin);
    Steps(villager, 3);
    EXPECT_EQ(villager.displayFrames, 0);
    EXPECT_TRUE(twin->journal.empty());
    // Moves the clock to the start of entry 1. The villager leaves map 573 in the next step, so
    // the schedule must run even while display and twin rest.
    SetClock(7, 0);
    Steps(villager, 1);
    EXPECT_EQ(villager.GetSegment(), 1) << "the schedule step ran";
    EXPECT_EQ(villager.GetMapId(), 12);
}

TEST_F(VillagerObject, SavedAnimationResumesUnderEventControl)
{
    // A held animation in the record means that an event had hold of the villager when it was
    // saved. The constructor then takes up that animation and the saved direction and leaves the
    // schedule alone.
    Record().heldAnimation = 0x0200;
    Record().scheduleVariant = 1;
    Place(Record(), 12, 40.0f, 50.0f, 1);
    TestVillager villager(&manager, &Record(), data.get(), &kWalkPlan);
    EXPECT_TRUE(villager.IsEventControlled());
    EXPECT_EQ(villager.GetAnimationBase(), 0x0200);
    EXPECT_EQ(villager.GetVelocityX(), 0) << "no schedule chosen";
    EXPECT_EQ(villager.GetDirection(), 1);

    // Ending the control takes up the schedule from where the villager stands: x stays 40, the
    // walk velocity returns and the next step leads to 41.
    villager.EndEventControl();
    EXPECT_FALSE(villager.IsEventControlled());
    EXPECT_EQ(villager.GetPixelX(), 40) << "no jump";
    EXPECT_EQ(villager.GetVelocityX(), kPixel);
    EXPECT_EQ(villager.GetAnimationBase(), villagertest::kRole.walkBase);
    Steps(villager, 1);
    EXPECT_EQ(villager.GetX(), 41 * kPixel);
}

// The inner blocks are there for their closing braces: the record is written when the villager is
// destroyed, so it is checked after each block.
TEST_F(VillagerObject, DestructionWritesTheRecordBack)
{
    Record().scheduleVariant = 1;
    {
        TestVillager villager(&manager, &Record(), data.get(), &kWalkPlan);
        villager.ChooseSchedule(3);
        Steps(villager, 3);
        // The record keeps whole frames, so 12.75 is saved as 12 and the next object starts with a
        // lag of 12.0.
        villager.SetLagTimer(12.75f);
    }
    EXPECT_EQ(Record().location.x, 3.0f);
    EXPECT_EQ(Record().pathProgress, 12);
    EXPECT_EQ(Record().heldAnimation, FARMMAIN::kNoHeldAnimation);
    {
        TestVillager villager(&manager, &Record(), data.get(), &kWalkPlan);
        EXPECT_EQ(villager.GetLagTimer(), 12.0f);
        // An animation is saved as held just when an event has control. The first block had none
        // and left kNoHeldAnimation; this one leaves 77.
        villager.BeginEventControl();
        villager.SetAnimationBase(77);
    }
    EXPECT_EQ(Record().heldAnimation, 77);
}

TEST_F(VillagerObject, ReleasingTheDisplayClearsTheVisitFlag)
{
    TestVillager villager(&manager, &Record(), data.get(), nullptr);
    // Set after construction, so that clearing it can be laid to ReleaseDisplay.
    Record().talkMark = 1;
    villager.ReleaseDisplay();
    EXPECT_EQ(Record().talkMark, 0);
}

TEST_F(VillagerObject, SpiritsHaveNoSchedule)
{
    // The record's direction 2 is not taken over: spirits start with direction 0. Steps leave a
    // changed direction alone, reason 1 turns it back to 0 without moving the spirit, and reason 2
    // sends it off to map 573.
    for (int32_t index : {31, 32}) {
        Place(Record(index), 20, 30.0f, 40.0f, 2);
        auto object = CreateVillagerObject(index, &manager, data.get());
        auto& spirit = dynamic_cast<HumanBaseObject&>(*object);
        EXPECT_EQ(spirit.GetSchedule(), nullptr);
        EXPECT_EQ(spirit.GetDirection(), 0) << index;
        EXPECT_EQ(spirit.GetMapId(), 20);
        spirit.SetDirection(3);
        Steps(spirit, 2);
        EXPECT_EQ(spirit.GetDirection(), 3) << "no step turns it";
        spirit.ChooseSchedule(1);
        EXPECT_EQ(spirit.GetDirection(), 0);
        EXPECT_EQ(spirit.GetMapId(), 20);
        spirit.ChooseSchedule(2);
        EXPECT_EQ(spirit.GetMapId(), 573);
        EXPECT_EQ(spirit.GetTalkId(), 0);
        spirit.SetTalkId(55);
        EXPECT_EQ(spirit.GetTalkId(), 55);
    }
}

TEST_F(VillagerObject, TalkIdOverrideOrTheRolesDefault)
{
    const struct {
        int32_t index;
        int32_t talk;
    } rows[] = {{1, 1463}, {13, 1487}, {28, 1466}, {37, 1488}, {38, 1489}};
    for (const auto& row : rows) {
        auto object = CreateVillagerObject(row.index, &manager, data.get());
        auto& villager = dynamic_cast<HumanBaseObject&>(*object);
        EXPECT_EQ(villager.GetTalkId(), row.talk) << row.index;
        villager.SetTalkId(9);
        EXPECT_EQ(villager.GetTalkId(), 9);
        // 0 stands for no override, so setting it brings the role's own id back.
        villager.SetTalkId(0);
        EXPECT_EQ(villager.GetTalkId(), row.talk);
    }
}

TEST_F(VillagerObject, TwinByCodeShownOnlyOnTheLoadedStage)
{
    Record().scheduleVariant = 1;
    TestVillager villager(&manager, &Record(), data.get(), &kWalkPlan);
    villager.SetAlternatePose(true);
    villager.ChooseSchedule(3);
    ASSERT_NE(villager.GetDisplay(), nullptr);
    // Choosing the schedule has already spawned the twin, by its character code 5 and not by the
    // villager's slot number 1.
    ASSERT_EQ(spawnedCodes, (std::vector<int32_t>{5}));
    auto* twin = static_cast<JournalChara*>(villager.GetTwin());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetMapObjectIndex(), 1);
    EXPECT_EQ(twin->journal, (std::vector<std::string>{"request 51"})) << "the alternate pose";
    // Emptied so that the checks below see just what the steps add.
    twin->journal.clear();

    const int32_t stage = FARMMAIN::MAP::GetStageMapId(12, 0, 0, 0, 0);
    // Any stage but the villager's own will do. The twin is hidden and gets no target, though the
    // villager itself goes on stepping.
    SetCurrentStage(stage + 1, stage + 1);
    Steps(villager, 1);
    EXPECT_FALSE(twin->IsShown());
    EXPECT_TRUE(twin->journal.empty()) << "not moved";

    SetCurrentStage(stage, stage);
    Steps(villager, 1);
    EXPECT_TRUE(twin->IsShown());
    ASSERT_FALSE(twin->journal.empty());
    // rfind with position 0 is a test for the beginning of the string. The target has to come
    // before the update, which closes the step.
    EXPECT_EQ(twin->journal.front().rfind("target ", 0), 0u);
    EXPECT_EQ(twin->journal.back(), "update");

    // A later display finds the registered twin again.
    villager.RefreshDisplay();
    EXPECT_EQ(villager.GetTwin(), twin);
    EXPECT_EQ(spawnedCodes.size(), 1u);
}

TEST_F(VillagerObject, DeliveryPicksUpTheShipmentOncePerDay)
{
    for (const bool playerOnFarm : {false, true}) {
        // Each pass has its own playdata, as the pickup leaves a flag in it and the clock goes
        // back to the same morning. The second pass can so expect a pickup of its own.
        auto playdata = std::make_unique<CPlaydata>();
        // Map 2 is where the round takes place. The boy stands at (900, 900), far from the path,
        // so his presence there is what counts and he does not block the way.
        Figure boy(&manager, {playerOnFarm ? 2 : 5, 900.0f, 900.0f, 0});
        manager.Put(0, &boy);
        manager.endDays = 0;
        manager.reports = 0;
        SetClock(6, 0);
        Record(28).scheduleVariant = 1;
        auto object = CreateVillagerObject(28, &manager, data.get());
        auto& delivery = dynamic_cast<HumanBaseObject&>(*object);
        // Replaces the role's own schedule with the short round. The position is set to variant 1,
        // segment 0, step 0 before reason 2 begins it.
        delivery.SetSchedule(&kRoundPlan);
        delivery.SetSchedulePosition(1, 0, 0);
        delivery.ChooseSchedule(2);
        ASSERT_EQ(delivery.GetPixelX(), 243);
        // One pixel takes about 25 frames, so 40 is room enough; the limit ends the loop if the
        // delivery man never arrives, and the ASSERT after it reports that.
        for (int i = 0; i < 40 && delivery.GetPixelX() != 244; ++i) {
            Steps(delivery, 1);
        }
        ASSERT_EQ(delivery.GetPixelX(), 244);
        EXPECT_EQ(manager.endDays, playerOnFarm ? 0 : 1);
        EXPECT_EQ(manager.reports, playerOnFarm ? 1 : 0) << "the message only with the player on the farm";
        EXPECT_TRUE(playdata->TestFlag(12, 0));
        // 50 frames are two legs: off the point to 243 and back onto 244. The pickup point is thus
        // entered anew, and the sum of both counters shows that nothing was triggered again.
        Steps(delivery, 50);
        ASSERT_EQ(delivery.GetPixelX(), 244);
        EXPECT_EQ(manager.endDays + manager.reports, 1) << "the same day again does nothing";
        manager.Put(0, nullptr);
    }
}

// The villager stands at (100, 50). Sideways 151 pixels are within reach and 152 are not, on the
// left as on the right; downwards the last distance is 111. A call from another map fails even
// from the very same spot.
TEST_F(VillagerObject, ReactsToACallWithinReach)
{
    Record().scheduleVariant = 1;
    TestVillager villager(&manager, &Record(), data.get(), &kWalkPlan);
    villager.ChooseSchedule(3);
    villager.SetPosition(12, 100, 50);
    const struct {
        MapLocation at;
        bool reacts;
    } calls[] = {{{12, 251.0f, 50.0f, 0}, true},  {{12, 252.0f, 50.0f, 0}, false}, {{12, -51.0f, 50.0f, 0}, true},
                 {{12, 100.0f, 161.0f, 0}, true}, {{12, 100.0f, 162.0f, 0}, false}, {{11, 100.0f, 50.0f, 0}, false}};
    for (const auto& call : calls) {
        // Clears what the previous call did: the pause goes to 0 and reason 1 gives back the walk
        // velocity, without which the next check of the velocity would prove nothing.
        villager.SetPause(0);
        villager.ChooseSchedule(1);
        villager.ReactToPlayer(call.at);
        EXPECT_EQ(villager.GetPause(), call.reacts ? 120 : 0) << call.at.x << "," << call.at.y;
        EXPECT_EQ(villager.GetVelocityX(), call.reacts ? 0 : kPixel);
    }
    villager.SetPause(0);
    // 750 is the lag from which a villager counts as late. The call comes from right beside him,
    // so distance cannot be the reason that he ignores it.
    villager.SetLagTimer(750.0f);
    villager.ChooseSchedule(1);
    villager.ReactToPlayer({12, 100.0f, 50.0f, 0});
    EXPECT_EQ(villager.GetPause(), 0) << "a late villager walks on";
}

TEST_F(VillagerObject, SpawnerBuildsEveryRole)
{
    for (int32_t index = 0; index <= 40; ++index) {
        auto object = CreateVillagerObject(index, &manager, data.get());
        // Slot 0, 35, 36, 39 and 40 give null here. 35 is the child's and stays null until a child
        // has been created, as the checks below show.
        const bool villager = (index >= 1 && index <= 34) || index == 37 || index == 38;
        EXPECT_EQ(object != nullptr, villager) << index;
        if (object != nullptr) {
            EXPECT_NE(dynamic_cast<FARMMAIN::MAP::HumanObject::RoleObject*>(object.get()), nullptr);
        }
    }
    EXPECT_NE(dynamic_cast<FARMMAIN::MAP::HumanObject::DELIVERY*>(CreateVillagerObject(28, &manager, data.get()).get()),
              nullptr);
    data->villagers.CreateChild({0, 3});
    auto child = CreateVillagerObject(35, &manager, data.get());
    ASSERT_NE(dynamic_cast<FARMMAIN::MAP::HumanObject::CHILD*>(child.get()), nullptr);
    // The child's object works on the child record kept apart by the villagers data, so the
    // pointers themselves are compared.
    EXPECT_EQ(dynamic_cast<HumanBaseObject&>(*child).GetRecord(), data->villagers.GetChildRecord());
}

TEST_F(VillagerObject, PartnerRulePosesInTheHouseCorner)
{
    // Stage 9 makes her count as a partner, which the rule needs besides the map and the corner.
    data->villagers.GetRelationRecord(2)->stage = 9;
    Place(Record(2), 30, 390.0f, 70.0f);
    manager.shownMap = 30;
    auto object = CreateVillagerObject(2, &manager, data.get());
    auto& boy = dynamic_cast<HumanBaseObject&>(*object);
    object->RefreshDisplay();
    EXPECT_TRUE(boy.IsAlternatePose());
    EXPECT_EQ(boy.GetIdleBase(), 559);
    // Still on map 30 but out of the corner: x 300 instead of 390 is enough to bring back the
    // usual idle base 531.
    boy.SetPosition(30, 300, 70);
    object->RefreshDisplay();
    EXPECT_FALSE(boy.IsAlternatePose());
    EXPECT_EQ(boy.GetIdleBase(), 531);
    // The position stays at x 300, so the variable gives the pose without the corner.
    vars.values[396] = 1;
    object->RefreshDisplay();
    EXPECT_TRUE(boy.IsAlternatePose()) << "or with its event variable";
}

TEST_F(VillagerObject, ChildIdlesByDrawInTheCorner)
{
    data->villagers.CreateChild({0, 3});
    Place(*data->villagers.GetChildRecord(), 30, 400.0f, 60.0f);
    manager.shownMap = 30;
    auto object = CreateVillagerObject(35, &manager, data.get());
    auto& child = dynamic_cast<FARMMAIN::MAP::HumanObject::CHILD&>(*object);
    object->RefreshDisplay();
    ASSERT_NE(child.GetDisplay(), nullptr);
    EXPECT_EQ(child.GetIdleBase(), 12) << "young, in the corner";
    auto* display = static_cast<HumanBaseObject::DisplayObject*>(child.GetDisplay());
    EXPECT_EQ(display->GetKeptA(), 1);
    // The first step draws a new idle and a countdown of 120 to 239 frames. The draw is random, so
    // the checks name a range and a set of values instead of one result.
    Steps(child, 1);
    EXPECT_GE(child.GetIdleCountdown(), 120);
    EXPECT_LT(child.GetIdleCountdown(), 240);
    const uint16_t idle = child.GetIdleBase();
    EXPECT_TRUE(idle == 12 || idle == 8 || idle == 4 || idle == 0);
}

} // namespace

namespace {

using villagertest::VillagerObjects;

using AppearanceRules = VillagerObjects;

TEST_F(AppearanceRules, ChurchBoyPrays)
{
    // Map 20 is the church in this test and map 30 the house. The rule looks at the map first and
    // then at the variables that belong to it.
    Place(Record(23), 20, 50.0f, 50.0f);
    manager.shownMap = 20;
    auto object = FARMMAIN::MAP::CreateVillagerObject(23, &manager, data.get());
    auto& boy = dynamic_cast<FARMMAIN::MAP::HumanBaseObject&>(*object);
    object->RefreshDisplay();
    EXPECT_EQ(boy.GetKind(), 2);
    EXPECT_EQ(boy.GetIdleBase(), 647);
    vars.values[498] = 1;
    object->RefreshDisplay();
    EXPECT_EQ(boy.GetKind(), 1);
    EXPECT_EQ(boy.GetIdleBase(), 671);
    EXPECT_TRUE(boy.IsAlternatePose());
    // Partner stage and variable 394 are both in place now, yet nothing changes until the boy is
    // moved to map 30. Variable 498 stays at 1 and has no say there: the kind goes back to 2.
    data->villagers.GetRelationRecord(23)->stage = 9;
    vars.values[394] = 1;
    object->RefreshDisplay();
    EXPECT_EQ(boy.GetIdleBase(), 671) << "the partner pose is the house's only";
    boy.SetPosition(30, 50, 50);
    manager.shownMap = 30;
    object->RefreshDisplay();
    EXPECT_EQ(boy.GetIdleBase(), 687);
    EXPECT_EQ(boy.GetKind(), 2);
}

TEST_F(AppearanceRules, WoodcutterWorksOnTheBuildingSites)
{
    const struct {
        int32_t map;
        // The four building sites share one pair of bases; map 12 is the counterexample with the
        // usual pair.
        uint16_t idle, walk;
    } cases[] = {{7, 2612, 2616}, {18, 2612, 2616}, {30, 2612, 2616}, {38, 2612, 2616}, {12, 2600, 2604}};
    for (const auto& c : cases) {
        Place(Record(27), c.map, 50.0f, 50.0f);
        auto object = FARMMAIN::MAP::CreateVillagerObject(27, &manager, data.get());
        auto& man = dynamic_cast<FARMMAIN::MAP::HumanBaseObject&>(*object);
        object->RefreshDisplay();
        man.ChooseSchedule(1);
        EXPECT_EQ(man.GetWalkBase(), 2604) << "reason 1 runs no rule";
        // The first refresh ran with another map shown and left the usual bases. The rule takes
        // hold on the refresh made once the villager's map is the shown one.
        manager.shownMap = c.map;
        object->RefreshDisplay();
        EXPECT_EQ(man.GetIdleBase(), c.idle) << c.map;
        EXPECT_EQ(man.GetWalkBase(), c.walk) << c.map;
        EXPECT_EQ(man.GetAnimationBase(), c.idle) << "the standing villager shows its new idle";
    }
}

TEST_F(AppearanceRules, GrownChildDressesByVariant)
{
    data->villagers.CreateChild({0, 3});
    FARMMAIN::ChildRecord& record = *data->villagers.GetChildRecord();
    // At 60 days the child gets the bases of a grown one; the newly created child in the corner
    // had 12.
    record.ageDays = 60;
    Place(record, 30, 100.0f, 100.0f);
    manager.shownMap = 30;
    auto object = FARMMAIN::MAP::CreateVillagerObject(35, &manager, data.get());
    auto& child = dynamic_cast<FARMMAIN::MAP::HumanBaseObject&>(*object);
    object->RefreshDisplay();
    EXPECT_EQ(child.GetIdleBase(), 631);
    EXPECT_EQ(child.GetWalkBase(), 639);
    // Changes the record alone, so the object takes it up at the next refresh: the idle base goes
    // from 631 to 627.
    record.SetVariant();
    object->RefreshDisplay();
    EXPECT_EQ(child.GetIdleBase(), 627);
    EXPECT_EQ(static_cast<FARMMAIN::MAP::CharacterObject::DisplayObject*>(child.GetDisplay())->GetKeptA(), 4);
    // In the corner the alternate pose wins over the variant's idle base, and 643 replaces 627.
    child.SetPosition(30, 390, 70);
    object->RefreshDisplay();
    EXPECT_EQ(child.GetIdleBase(), 643);
    EXPECT_TRUE(child.IsAlternatePose());
}

} // namespace
