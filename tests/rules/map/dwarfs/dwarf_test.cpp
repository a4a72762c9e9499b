/*
 * Drives single farm dwarfs through their decisions and checks what they leave behind. A test sets
 * the clock, crops, animals or eggs, places a dwarf with MakeAt, fixes the random draws, then
 * calls one method or one Step. Results are read from the dwarf's record, from the table of
 * claimed jobs and from what the fake manager wrote down. A job key is a kind with two numbers:
 * column and row for watering, a slot for eggs. Dwarfs and tests work on the same game data, so
 * records and keys must be set before the step that reads them.
 */
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "effect/ceffectmng.h"
#include "peb/pebwriter.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cnpcdwarf.h"
#include "game/field/ctaskmaingame.h"
#include "mapfakes/quietfarmmapmanager.h"
#include "rules/map/animals/animalsfixture.h"
#include "rules/map/dwarfobject.h"
#include "rules/state/farmmaindata.h"

namespace {

using animalstest::Draws;
using FARMMAIN::AnimalRecord;
using FARMMAIN::DwarfRecord;
using FARMMAIN::DwarfTaskKey;
using FARMMAIN::FieldTile;
using FARMMAIN::MapLocation;
using FARMMAIN::MAP::DwarfObject;
using FARMMAIN::MAP::MapObject;
using FARMMAIN::MAP::MapObjectContext;

constexpr int32_t kFarm = 2;
constexpr int32_t kCoop = 18;
constexpr int32_t kBarn = 38;

// The farm's manager: it shows the farm, answers its own table and writes
// down the tile actions, items and props it is asked for.
class DwarfManager : public mapfakes::QuietFarmMapManager {
public:
    DwarfManager() { shownMap = kFarm; }
    MapObject* GetObject(int index) override
    {
        // Uses find because operator[] would add a null entry for each index asked about.
        const auto it = objects.find(index);
        return it != objects.end() ? it->second : nullptr;
    }
    // The farm and both buildings share one grid, so walking is tested without real walls.
    FARMMAIN::MAP::CollisionMapView GetMapData(int32_t) override { return grid.View(); }
    void DeleteObject(int32_t index) override
    {
        // The index is written down even if nothing stands there. Erasing drops the pointer only;
        // the test still owns the object.
        deleted.push_back(index);
        objects.erase(index);
    }
    bool WaterAt(const WorldLocation& at) override
    {
        // Counted before the answer is given, so a refused watering still shows up as asked for.
        ++watered;
        wateredAt.push_back(at);
        return waterTaken;
    }
    FARMMAIN::RucksackSlot PickUpAt(const WorldLocation& at) override
    {
        pickedAt.push_back(at);
        return {};
    }
    void RecordItem(const FARMMAIN::ItemRecord& item) override { recorded.push_back(item.itemId); }
    void ShowCoopFeed(int32_t slot) override { coopFeeds.push_back(slot); }

    // Holds plain pointers to objects on the test's stack, which must be removed or left unused
    // once those go out of scope.
    std::map<int, MapObject*> objects;
    animalstest::Grid grid{128, 88};
    std::vector<int32_t> deleted;
    std::vector<int32_t> recorded;
    std::vector<int32_t> coopFeeds;
    int watered = 0;
    bool waterTaken = true;
    std::vector<WorldLocation> wateredAt;
    std::vector<WorldLocation> pickedAt;
};

// The farm field tile under a world point, by the field's 10-unit tiles
// from world (-150, -110).
std::pair<int, int> FieldCellOf(const FARMMAIN::MAP::WorldLocation& at)
{
    // World x 270 to 280 is column 42, since (270 + 150) / 10 = 42. The floor matters for points
    // just outside the field: -0.5 would be cast to 0, but floors to -1.
    return {static_cast<int>(std::floor((at.x + 150.0f) / 10.0f)), static_cast<int>(std::floor((at.z + 110.0f) / 10.0f))};
}

// The registry makes dwarf twins.
class DwarfTwins {
public:
    DwarfTwins()
    {
        CCharaMng::Create();
        mng = CCharaMng::GetInstance();
        // The factory notes each code and type it is asked for and keeps a pointer to this object.
        mng->SetFactory([this](int32_t code, int32_t type) -> std::unique_ptr<CCharaBase> {
            spawned.push_back({code, type});
            return std::make_unique<CNpcDwarf>();
        });
    }
    // The registry is reached through a shared instance, so the factory must be removed before the
    // object it points to is gone.
    ~DwarfTwins() { mng->SetFactory({}); }
    CCharaMng* mng;
    std::vector<std::pair<int32_t, int32_t>> spawned;
};

// The main game as the dwarfs reach it: only its effect manager.
class EffectTask : public CTaskMainGame {
public:
    // Makes itself the running main game for as long as it lives, and the destructor withdraws it
    // again.
    EffectTask() { CTaskMainGame::SetInstance(this); }
    ~EffectTask() override { CTaskMainGame::SetInstance(nullptr); }
    CEffectMng* GetCommonEffectMng() const override { return effects; }
    // Belongs to the test, which has to keep it alive longer than this task.
    CEffectMng* effects = nullptr;
};

class DwarfTest : public ::testing::Test {
protected:
    // A reference into the game data the dwarf objects also work on, so a change made here is seen
    // by a dwarf already built.
    DwarfRecord& Record(int dwarf) { return game.data.villagers.dwarfs[static_cast<std::size_t>(dwarf)]; }

    // Dwarf `index` standing at (x, y) of `map` in daily state 2 with
    // nothing left to wait for.
    std::unique_ptr<DwarfObject> MakeAt(int index, int32_t map, float x, float y, int32_t workKind = 1)
    {
        // The record is filled in before the object is built on it. Friendship and claimed jobs
        // are left as they were, so a test looping over cases has to reset those itself.
        DwarfRecord& r = Record(index);
        r.location = {map, x, y, 0};
        r.job = workKind;
        r.jobDays = 5;
        r.SetState2(0);
        return std::make_unique<DwarfObject>(&manager, index, &game.data.villagers, &game.data.farm);
    }
    void Step(DwarfObject& dwarf, bool minute = false)
    {
        // One step is one Update. Minute-based work, such as setting out in the morning, waits for
        // a step with the flag set.
        MapObjectContext context;
        context.minutePassed = minute;
        dwarf.Update(&context);
    }
    void DryCrop(int column, int row) { game.data.farm.TileAt(column, row) = FieldTile::Make(1, 1, 2); }

    animalstest::Game game;
    DwarfManager manager;
    animalstest::Sounds sounds;
};

TEST_F(DwarfTest, EachDwarfQuitsAMinuteLaterThanTheOneBefore)
{
    struct Case {
        int dwarf;
        int hour;
        int minute;
        bool quits;
    };
    // Dwarf n quits from n + 1 minutes past 18:00: dwarf 0 at 18:01, dwarf 3 at 18:04, dwarf 6 at
    // 18:07. The hours before 6:00 count as quitting time too.
    const Case cases[] = {
        {3, 18, 3, false}, {3, 18, 4, true}, {0, 18, 0, false}, {0, 18, 1, true}, {6, 18, 6, false},
        {6, 18, 7, true},  {0, 6, 0, false}, {0, 5, 59, true},  {6, 5, 59, true}, {3, 0, 0, true},
    };
    for (const Case& c : cases) {
        game.SetTime(c.hour, c.minute);
        auto dwarf = MakeAt(c.dwarf, kFarm, 200, 300);
        game.data.villagers.dwarfKeys.Set(c.dwarf, {1, 3, 4});
        // The call does more than answer: when it is time, it also sets the leaving state and
        // gives up the claimed job, checked below.
        EXPECT_EQ(dwarf->QuittingTime(), c.quits) << c.dwarf << " " << c.hour << ":" << c.minute;
        EXPECT_EQ(Record(c.dwarf).GetState(), c.quits ? DwarfObject::kLeaving : DwarfObject::kResting);
        EXPECT_EQ(game.data.villagers.dwarfKeys.keys[static_cast<std::size_t>(c.dwarf)].kind,
                  c.quits ? DwarfTaskKey::kNone : 1);
    }
}

TEST_F(DwarfTest, QuittingInsideABuildingLeavesByItsDoorTowardTheEntrance)
{
    game.SetTime(18, 30);
    auto dwarf = MakeAt(0, kCoop, 60, 60);
    // Quitting moves the dwarf at once from the coop to the spot outside its door on the farm,
    // already walking.
    EXPECT_TRUE(dwarf->QuittingTime());
    EXPECT_EQ(dwarf->GetMapId(), kFarm);
    EXPECT_EQ(dwarf->GetPixelX(), 132);
    EXPECT_EQ(dwarf->GetPixelY(), 515);
    EXPECT_EQ(dwarf->GetDirection(), 3); // right, toward x 360
    EXPECT_EQ(dwarf->GetVelocityX(), 0x8000);
}

TEST_F(DwarfTest, FriendshipSetsTheChanceOfTryingAJob)
{
    struct Case {
        uint32_t friendship;
        int32_t draw;
        bool tries;
    };
    // A job is tried when the draw out of 512 is at most friendship + 255. Friendship 0 thus gives
    // 256 chances in 512, and 255 gives 511, so even the best friend may rest.
    const Case cases[] = {{255, 510, true}, {255, 511, false}, {0, 255, true}, {0, 256, false}};
    for (const Case& c : cases) {
        DryCrop(4, 5);
        auto dwarf = MakeAt(1, kFarm, 300, 300);
        Record(1).friendship = c.friendship;
        Draws draws({Draws::For(c.draw, 512)});
        dwarf->Decide();
        EXPECT_EQ(Record(1).GetState(), c.tries ? DwarfObject::kOnJob : DwarfObject::kResting) << c.draw;
        if (c.tries) {
            EXPECT_TRUE(game.data.villagers.dwarfKeys.keys[1].Matches({1, 4, 5}));
        } else {
            EXPECT_EQ(dwarf->GetRestCount(), 2); // (0 >> 6) + 2
        }
        // Gives the crop up again, so the next case starts without a claim.
        game.data.villagers.dwarfKeys.Clear(1);
    }
}

TEST_F(DwarfTest, WateringWithNoDryCellSetsTheNoJobMarkAndWanders)
{
    auto dwarf = MakeAt(2, kFarm, 300, 300, 1);
    EXPECT_TRUE(dwarf->IsIdleWithoutWork());
    // Row 1 of the activities: one second plus up to one more.
    Draws draws({Draws::For(30, 100), Draws::For(17, 60)});
    Step(*dwarf);
    // A search that finds nothing sets the mark, and the dwarf falls back to an ordinary resting
    // activity.
    EXPECT_TRUE(dwarf->HasNoJobMark());
    EXPECT_EQ(Record(2).GetState(), DwarfObject::kResting);
    EXPECT_EQ(dwarf->GetDisplayState(), DwarfObject::kWalk);
    EXPECT_EQ(dwarf->GetTimer(), 60 + 17);
    // The mark holds: the next try fails without a search.
    DryCrop(0, 0);
    EXPECT_FALSE(dwarf->TryStartJob());
    dwarf->EndEventControl();
    EXPECT_FALSE(dwarf->HasNoJobMark());
    EXPECT_TRUE(dwarf->TryStartJob());
}

TEST_F(DwarfTest, TheNearestJobWinsAndOtherDwarfsJobsAreSkipped)
{
    DryCrop(0, 0);  // (280, 184)
    DryCrop(10, 0); // (440, 184)
    DryCrop(20, 0); // (600, 184)
    // The crops lie 10, 150 and 170 pixels away along x, so the middle one is the nearest.
    auto dwarf = MakeAt(0, kFarm, 430, 190);
    EXPECT_TRUE(dwarf->FindJob(430, 190, 1)->Matches({1, 10, 0}));
    // Dwarf 4 now claims the middle crop, which takes it out of dwarf 0's search although it is
    // still the closest.
    game.data.villagers.dwarfKeys.Set(4, {1, 10, 0});
    EXPECT_TRUE(dwarf->FindJob(430, 190, 1)->Matches({1, 0, 0}) ||
                dwarf->FindJob(430, 190, 1)->Matches({1, 20, 0}));
    // A tie goes to the first found.
    EXPECT_TRUE(dwarf->FindJob(440, 184, 1)->Matches({1, 0, 0}));
    // Grass is never watered.
    game.data.farm.TileAt(0, 0) = FieldTile::Make(1, 23, 2);
    // The dwarf stands right on tile (0, 0), but that is grass now and the middle crop is still
    // claimed, which leaves the farthest one.
    EXPECT_TRUE(dwarf->FindJob(280, 184, 1)->Matches({1, 20, 0}));
}

TEST_F(DwarfTest, OnTheFarmTheNearerBuildingDoorIsTakenFirst)
{
    animalstest::StandIn coopEgg(&manager, MapLocation{kCoop, 100, 100, 0});
    animalstest::StandIn barnEgg(&manager, MapLocation{kBarn, 100, 100, 0});
    // Egg slot n stands at object index 90 + n, so these two are slots 0 and 1, the numbers in the
    // keys below.
    manager.objects[90] = &coopEgg;
    manager.objects[91] = &barnEgg;
    auto dwarf = MakeAt(5, kFarm, 140, 500, 2);
    ASSERT_TRUE(dwarf->TryStartJob());
    EXPECT_TRUE(game.data.villagers.dwarfKeys.keys[5].Matches({9, 0, 0}));
    // Farther off it walks toward the door; within 8 pixels of it it goes
    // through into the coop.
    Step(*dwarf);
    EXPECT_EQ(dwarf->GetMapId(), kFarm);
    EXPECT_EQ(dwarf->GetDisplayState(), DwarfObject::kWalk);
    // Puts the dwarf by the door directly instead of stepping the whole walk.
    dwarf->SetPosition(kFarm, 136, 510);
    Step(*dwarf);
    EXPECT_EQ(dwarf->GetMapId(), kCoop);
    EXPECT_EQ(Record(5).GetState(), DwarfObject::kOnJob);
    // Still on the job after the door: the egg remains to be reached inside.
    EXPECT_EQ(dwarf->GetDisplayState(), DwarfObject::kIdle);

    // Near the barn door the barn's egg comes first.
    game.data.villagers.dwarfKeys.Clear(5);
    // Dwarf 5's claim was dropped first, so both eggs are free and the nearer door alone decides
    // for the barn.
    auto other = MakeAt(6, kFarm, 700, 200, 2);
    ASSERT_TRUE(other->TryStartJob());
    EXPECT_TRUE(game.data.villagers.dwarfKeys.keys[6].Matches({9, 1, 0}));
}

TEST_F(DwarfTest, FeedBoxesCountTheAnimalsStandingInTheBuilding)
{
    struct Case {
        int32_t building;
        int32_t firstObject;
        int32_t feedJob;
        bool secondInside;
    };
    // Cows stand from object index 68 and hens from 60. Filling feed slots is job kind 4 in the
    // barn and 3 in the coop.
    const Case cases[] = {{kBarn, 68, 4, false}, {kBarn, 68, 4, true}, {kCoop, 60, 3, false}, {kCoop, 60, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.building * 10 + (c.secondInside ? 1 : 0));
        // Starts each case from an empty farm, since animals and feed stock would otherwise add up
        // over the cases.
        game.data.farm = {};
        FARMMAIN::BarnState& barn = game.data.farm.barn;
        FARMMAIN::CoopState& coop = game.data.farm.coop;
        barn.AddFeedStock(5);
        barn.FillBoxFeed(0);
        coop.AddFeedStock(5);
        // Two animals of the building in the record, one box filled.
        if (c.building == kBarn) {
            barn.AddCow(AnimalRecord::MakeCow({kBarn, 40.0f, 40.0f, 0}, 40, 0, 0));
            // The record places the second animal on the farm in each case. Only its map object
            // changes place below, so the count has to come from the objects, not from the record.
            barn.AddCow(AnimalRecord::MakeCow({kFarm, 40.0f, 40.0f, 0}, 40, 0, 0));
            barn.FillFeedSlot(0);
        } else {
            coop.AddHen(AnimalRecord::MakeHen({kCoop, 40.0f, 40.0f, 0}, 10, 0, 0));
            coop.AddHen(AnimalRecord::MakeHen({kFarm, 40.0f, 40.0f, 0}, 10, 0, 0));
            coop.FillFeedSlot(0);
        }
        animalstest::StandIn inside(&manager, MapLocation{c.building, 40, 40, 0});
        animalstest::StandIn second(&manager, MapLocation{c.secondInside ? c.building : kFarm, 40, 40, 0});
        manager.objects.clear();
        manager.objects[c.firstObject] = &inside;
        manager.objects[c.firstObject + 1] = &second;
        auto dwarf = MakeAt(2, c.building, 60, 60, 2);
        const std::optional<DwarfTaskKey> job = dwarf->FindJob(60, 60, 2);
        const bool feeds = job && job->kind == c.feedJob;
        // One slot is filled. With one animal inside that is enough and there is no feeding job;
        // with two inside, a second slot is needed.
        EXPECT_EQ(feeds, c.secondInside) << "one box for the one animal inside";
        // The two objects end with this pass of the loop, so their pointers must not stay in the
        // manager.
        manager.objects.clear();
    }
}

TEST_F(DwarfTest, AStormMorningKeepsTheDwarfHomeAndUsesAWorkDay)
{
    struct Case {
        int32_t weather;
        bool home;
    };
    // Weather 3 and 4 keep the dwarf at home; 0 and 1 let it go to work.
    for (const Case c : {Case{3, true}, Case{4, true}, Case{0, false}, Case{1, false}}) {
        game.data.weatherToday = c.weather;
        game.SetTime(6, 4); // dwarf 3's minute
        DwarfRecord& r = Record(3);
        // The record starts on map 573, yet the built dwarf answers 29: in state 0 the constructor
        // moves it there.
        r.location = {573, 0, 0, 0};
        r.SetState0();
        r.job = 1;
        r.jobDays = 3;
        r.friendship = 100;
        DwarfObject dwarf(&manager, 3, &game.data.villagers, &game.data.farm);
        EXPECT_EQ(dwarf.GetMapId(), 29);
        // The time is right, but without a passed minute nothing may be decided.
        Step(dwarf, false);
        EXPECT_EQ(r.GetState(), DwarfObject::kAtHome); // no minute passed
        Step(dwarf, true);
        // A day at home still counts as one of the hired days, 3 down to 2, and costs 2 points of
        // friendship, 100 down to 98.
        EXPECT_EQ(r.jobDays, c.home ? 2 : 3) << c.weather;
        EXPECT_EQ(r.friendship, c.home ? 98u : 100u);
        EXPECT_EQ(r.GetState(), c.home ? DwarfObject::kAtHome : DwarfObject::kArriving);
        EXPECT_EQ(dwarf.GetMapId(), c.home ? 29 : kFarm);
    }
}

TEST_F(DwarfTest, TheRemainingFourPercentPickActivityRowZero)
{
    // The activity weights cover draws 0 to 95 of 100. Draws 96 to 99 match no row and fall back
    // to row 0; both ends of that range are tried.
    for (int32_t draw : {96, 99}) {
        auto dwarf = MakeAt(4, kFarm, 300, 300);
        // The number of rests left sits in the top byte of the state value.
        Record(4).SetState2(2 << 24); // two rests left: no job is tried
        Draws draws({Draws::For(draw, 100), Draws::For(100, 180)});
        Step(*dwarf);
        EXPECT_EQ(dwarf->GetDisplayState(), DwarfObject::kIdle) << draw;
        // Row 0 lasts 25 seconds of 60 ticks plus a draw out of 180: 1500 + 100 = 1600.
        EXPECT_EQ(dwarf->GetTimer(), 25 * 60 + 100);
        EXPECT_EQ(dwarf->GetRestCount(), 1);
    }
}

TEST_F(DwarfTest, CollectingAnEggShipsItsItemAndClearsItsPlace)
{
    struct Case {
        int32_t kind;
        int32_t item;
    };
    // Egg kinds 1 to 5 give item 23 + kind; a kind outside that range, below or above, gives 23.
    const Case cases[] = {{1, 24}, {2, 25}, {3, 26}, {4, 27}, {5, 28}, {0, 23}, {6, 23}, {-1, 23}};
    for (const Case& c : cases) {
        FARMMAIN::CoopState& coop = game.data.farm.coop;
        // The egg exists twice, as slot 2 of the coop's record and as map object 92. Collecting
        // has to remove both, so both are set up anew for each case.
        coop.eggs[2] = {kCoop, 100.0f, 80.0f, c.kind};
        animalstest::StandIn egg(&manager, MapLocation{kCoop, 100, 80, 0});
        manager.objects[92] = &egg;
        manager.deleted.clear();
        manager.recorded.clear();
        auto dwarf = MakeAt(0, kCoop, 100, 80, 2);
        game.data.villagers.dwarfKeys.Set(0, {9, 2, 0});
        Draws draws({Draws::For(199, 200)});
        EXPECT_TRUE(dwarf->DoJob());
        // Object 92 follows from the key's slot: 90 + 2.
        EXPECT_EQ(manager.deleted, std::vector<int32_t>{92});
        EXPECT_EQ(coop.GetLaidEgg(2), nullptr);
        EXPECT_EQ(manager.recorded, std::vector<int32_t>{c.item}) << c.kind;
        // A finished job frees its key, so other dwarfs no longer skip the place.
        EXPECT_EQ(game.data.villagers.dwarfKeys.keys[0].kind, DwarfTaskKey::kNone);
    }
}

TEST_F(DwarfTest, FeedingTheIncubatorFillsTheCoopsBoxFeedZero)
{
    FARMMAIN::CoopState& coop = game.data.farm.coop;
    coop.AddFeedStock(5);
    auto dwarf = MakeAt(0, kCoop, 40, 60, 2);
    // A coop without its box has no such job.
    game.data.villagers.dwarfKeys.Set(0, {DwarfObject::kIncubator, 0, 0});
    EXPECT_FALSE(dwarf->DoJob());
    // A failed attempt must not use up any feed.
    EXPECT_EQ(coop.GetFeedStock(), 5u);
    // From level 1 the coop has its box, and the same job can now be done.
    coop.level = 1;
    game.data.villagers.dwarfKeys.Set(0, {DwarfObject::kIncubator, 0, 0});
    EXPECT_TRUE(dwarf->DoJob());
    EXPECT_TRUE(coop.IsBoxFeedFilled(0));
    EXPECT_FALSE(coop.GetNestFlag(0)) << "the nest is the eggs' place, not the feed's";
    // One unit of the five went into the box.
    EXPECT_EQ(coop.GetFeedStock(), 4u);
    // A filled box is no job any more.
    game.data.villagers.dwarfKeys.Set(0, {DwarfObject::kIncubator, 0, 0});
    EXPECT_FALSE(dwarf->DoJob());
}

TEST_F(DwarfTest, AJobDoneOnTheSpotStartsWorkAndMayRaiseTheSkill)
{
    DryCrop(2, 3);
    // Field tiles are 16 pixels wide and tile (0, 0) has its middle at (280, 184), so this is the
    // middle of tile (2, 3). The dwarf is already there and needs no walking step.
    auto dwarf = MakeAt(1, kFarm, 280 + 32, 184 + 48, 1);
    game.data.villagers.dwarfKeys.Set(1, {1, 2, 3});
    // State 3 is being on a job. MakeAt leaves the dwarf resting, so it has to be set after that
    // call.
    Record(1).SetState3(0);
    Draws draws({Draws::For(4, 200)}); // below 5: watering skill + 1
    Step(*dwarf);
    EXPECT_EQ(manager.watered, 1);
    EXPECT_EQ(Record(1).GetState(), DwarfObject::kWorking);
    EXPECT_EQ(dwarf->GetTimer(), 150);
    EXPECT_EQ(dwarf->GetDisplayState(), DwarfObject::kWork);
    // Byte 1 of the record's flags holds the watering skill, here raised from 0 to 1.
    EXPECT_EQ(Record(1).GetFlagByte(1), 1);
}

TEST_F(DwarfTest, WateringActsOnTheJobsOwnCell)
{
    struct Case {
        int column;
        int row;
    };
    // The first tile, a far one at (42, 24) and one between, so that an offset or a swapped column
    // and row would show.
    for (const Case& c : {Case{3, 4}, Case{42, 24}, Case{0, 0}}) {
        SCOPED_TRACE(c.column * 100 + c.row);
        manager.wateredAt.clear();
        DryCrop(c.column, c.row);
        auto dwarf = MakeAt(1, kFarm, 280 + 16 * c.column, 184 + 16 * c.row, 1);
        game.data.villagers.dwarfKeys.Set(1, {1, static_cast<uint8_t>(c.column), static_cast<uint8_t>(c.row)});
        Record(1).SetState3(0);
        Step(*dwarf);
        ASSERT_EQ(manager.wateredAt.size(), 1u);
        // The dwarf works in pixels but the manager is asked in world units, so the point is
        // turned back into a tile and compared with the key.
        EXPECT_EQ(FieldCellOf(manager.wateredAt[0]), std::make_pair(c.column, c.row));
        EXPECT_EQ(manager.wateredAt[0].mapId, kFarm);
        EXPECT_EQ(Record(1).GetState(), DwarfObject::kWorking);
    }

}

TEST_F(DwarfTest, ARefusedWaterIsAJobNotDone)
{
    // The manager will turn the watering down although the crop is dry and the dwarf stands on it.
    manager.waterTaken = false;
    DryCrop(42, 24);
    auto dwarf = MakeAt(1, kFarm, 280 + 16 * 42, 184 + 16 * 24, 1);
    game.data.villagers.dwarfKeys.Set(1, {1, 42, 24});
    Record(1).SetState3(0);
    Step(*dwarf);
    // The dwarf did ask, so the refusal itself and not a skipped attempt keeps it from the working
    // state.
    EXPECT_EQ(manager.watered, 1);
    EXPECT_NE(Record(1).GetState(), DwarfObject::kWorking);
    EXPECT_NE(dwarf->GetDisplayState(), DwarfObject::kWork);
}

TEST_F(DwarfTest, TheWorkEffectStartsTintedUnlessCatchingUp)
{
    DwarfTwins twins;
    // The effect file, the manager and the task are made in this order, so that each is destroyed
    // before what it was built on.
    const auto effectFile = pel::pebw::NamedEffects({DwarfObject::kWorkEffect});
    CEffectMng effects(effectFile);
    EffectTask task;
    task.effects = &effects;
    auto dwarf = MakeAt(3, kFarm, 300, 300);
    // Building the dwarf does not yet give it a figure; this call makes the display object, and
    // with it the twin.
    dwarf->RefreshDisplay();
    ASSERT_NE(dwarf->GetDisplay(), nullptr);
    ASSERT_EQ(twins.spawned.size(), 1u);
    // The pair is the character code and the kind; the same kind 3 is counted at the end.
    EXPECT_EQ(twins.spawned[0], std::make_pair(53, 3));
    auto* twin = dynamic_cast<CNpcDwarf*>(dwarf->GetTwin());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetMapObjectIndex(), 49);
    ASSERT_NE(CCharaMng::GetInstance(), nullptr);
    // The twin is found in the registry under its own key, the number the dwarf keeps as its twin
    // id.
    EXPECT_EQ(CCharaMng::GetInstance()->FindByCharaId(twin->GetCharaKey()), twin);
    EXPECT_EQ(dwarf->GetTwinId(), twin->GetCharaKey());
    // The id is the manager's own: the next spawn gets the next one.
    CCharaBase* probe = CCharaMng::GetInstance()->SpawnChara(1, 0, 9, {}, 0.0f);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->GetCharaKey(), twin->GetCharaKey() + 1);
    // Taken away again, along with its entry in the spawn list, so that only the dwarf's own twin
    // is left.
    CCharaMng::GetInstance()->DeleteChara(probe);
    twins.spawned.pop_back();
    EXPECT_TRUE(twin->IsShown());

    dwarf->ShowWorkEffect(kFarm, 310, 290);
    ASSERT_EQ(effects.GetLiveEffects().size(), 1u);
    const pel::CTPeater& spark = *effects.GetLiveEffects()[0];
    // The spark is tinted pure red from its start.
    EXPECT_EQ(spark.colour.r, 1.0f);
    EXPECT_EQ(spark.colour.g, 0.0f);
    EXPECT_EQ(spark.colour.b, 0.0f);
    EXPECT_EQ(sounds.played, std::vector<uint32_t>{0x40059u});
    EXPECT_EQ(static_cast<DwarfObject::DisplayObject*>(dwarf->GetDisplay())->GetEffectCountdown(), 60);

    // While catching up on skipped time, the same call adds neither a spark nor a sound, so both
    // counts stay at 1.
    dwarf->SetFastForward(true);
    dwarf->ShowWorkEffect(kFarm, 310, 290);
    EXPECT_EQ(effects.GetLiveEffects().size(), 1u);
    EXPECT_EQ(sounds.played.size(), 1u);

    // Destroying the dwarf also removes its twin from the registry; the twin pointer must not be
    // used after this.
    dwarf.reset();
    EXPECT_EQ(twins.mng->CountByKind(3), 0);
}

TEST_F(DwarfTest, AfterALoadTheJobTableIsEmptyAndEachDwarfDecidesAgain)
{
    game.data.villagers.dwarfKeys.Set(0, {9, 2, 0});
    game.data.villagers.dwarfKeys.Set(3, {1, 4, 5});
    // Saved in the middle of a job, with its key set above, so the load leaves the dwarf on a job
    // whose key is gone.
    Record(3).SetState3(0);
    Record(3).location = {kFarm, 300, 300, 0};
    const FARMMAIN::FarmMainData loaded = FARMMAIN::FarmMainData::FromSaveCopy(game.data);
    for (const DwarfTaskKey& key : loaded.villagers.dwarfKeys.keys) {
        EXPECT_EQ(key.kind, DwarfTaskKey::kNone);
    }
    // Copied back into the game's own data, because the dwarf is built on pointers to that and not
    // to the loaded copy.
    game.data.villagers = loaded.villagers;
    DwarfObject dwarf(&manager, 3, &game.data.villagers, &game.data.farm);
    // 511 is above 255 + friendship even at friendship 255, so no job is tried and the dwarf
    // rests. The second draw sets how long: 7 ticks.
    Draws draws({Draws::For(511, 512), Draws::For(7, 180)});
    Step(dwarf);
    EXPECT_EQ(Record(3).GetState(), DwarfObject::kResting);
    EXPECT_EQ(dwarf.GetTimer(), 7);
}

} // namespace
