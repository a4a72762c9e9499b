/*
 * Checks the calls that act on map objects by index, then player arrivals, waits, mine descent,
 * sub-scene hand-out and the animal report. The fixture installs its own object builders and a
 * fixed random source before it builds and runs the scene, so known objects stand at known
 * entries. Both settings are global, so the destructor puts them back after the scene is gone.
 * Results are read through the scene, the test objects or the farm data.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "game/scenes/hud/cactionguidescene.h"
#include "geom/mathkit.h"
#include "rules/map/characterobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/runtime/crand.h"
#include "rules/scenes/farmmain.h"
#include "rules/scenes/wrappingselect.h"
#include "rules/state/farmmaindata.h"
#include "support/shadersweep.h"

using FARMMAIN::FarmMain;
using FARMMAIN::FarmMainData;
using FARMMAIN::MAP::FarmMainMapManager_Implement;
using FARMMAIN::MAP::MapObject;
namespace MAP = FARMMAIN::MAP;

namespace {

// A character without a display that keeps the talk id and counts event resets, so a test can see
// what the scene forwarded to it.
class EntryCharacter : public MAP::CharacterObject {
public:
    EntryCharacter(MAP::MapManager* manager, const FARMMAIN::MapLocation& at) : CharacterObject(manager, at, 2, 0) {}
    DisplayObject* CreateDisplayObject() override { return nullptr; }
    void SetTalkId(int32_t value) override { talkId = value; }
    void ResetForEvent() override { ++resets; }
    int32_t talkId = 0;
    int resets = 0;
};

// A map object that is not a CharacterObject, for checking that placing works on plain objects
// too. It starts at 10, 12, away from the place the test moves it to.
class EntryProp : public MapObject {
public:
    EntryProp(MAP::MapManager* manager, int32_t map) : MapObject(manager, MapPosition{map, 10, 12}) {}
    DisplayObject* CreateDisplayObject() override { return nullptr; }
};

class EntryPointTest : public ::testing::Test {
protected:
    EntryPointTest()
    {
        SetRuntimeRandSource([] { return 3; });
        // Entries 5 and 6 get characters on map 30 at pixel 40, 48. The builders have to be set
        // before the scene runs, or the tests would not find these objects.
        for (int index : {5, 6}) {
            FarmMainMapManager_Implement::SetObjectBuilder(index, [](FarmMainMapManager_Implement& m, FarmMainData&) {
                return std::unique_ptr<MapObject>(std::make_unique<EntryCharacter>(
                    &m, FARMMAIN::MapLocation{30, 40.0f, 48.0f, 1}));
            });
        }
        // 98 and 99 are the pair that is removed together; 100 is the prop that gets placed.
        for (int index : {98, 99, 100}) {
            FarmMainMapManager_Implement::SetObjectBuilder(index, [](FarmMainMapManager_Implement& m, FarmMainData&) {
                return std::unique_ptr<MapObject>(std::make_unique<EntryProp>(&m, 30));
            });
        }
        scene = std::make_unique<MAP::MapScene>(&Data());
        scene->Run();
    }
    ~EntryPointTest() override
    {
        // The scene goes first, while the builders and random source it ran with are still set.
        scene.reset();
        FarmMainMapManager_Implement::ResetObjectBuilders();
        SetRuntimeRandSource({});
    }
    FarmMainData& Data() { return *main->GetFarmMainData(); }
    // The cast is not checked, so this is valid only for entries 5 and 6 and only until they are
    // removed.
    EntryCharacter& Character(int index) { return *dynamic_cast<EntryCharacter*>(scene->FindObject(index)); }

    std::unique_ptr<FarmMain> main = std::make_unique<FarmMain>(std::make_unique<FarmMainData>());
    std::unique_ptr<MAP::MapScene> scene;
};

TEST_F(EntryPointTest, EmptyEntriesAnswerNoMapAndZero)
{
    // Shows that the scene does hold objects, so the answers below come from the empty entries
    // themselves.
    ASSERT_NE(scene->FindObject(5), nullptr);
    // 39 is a valid index with no object; the other three lie outside 0..115. All are answered
    // alike.
    for (int32_t index : {39, -1, 116, 1000}) {
        SCOPED_TRACE(index);
        // 573 is the answer for no map. X and facing fall back to 0, which is also a possible real
        // value, so only the map tells an empty entry apart.
        EXPECT_EQ(scene->GetObjectMap(index), 573);
        EXPECT_EQ(scene->GetObjectX(index), 0);
        EXPECT_EQ(scene->GetObjectFacing(index), 0);
        // Forwards to an empty entry do nothing.
        scene->SetObjectDirection(index, 2);
        scene->WalkObjectX(index, 90, 0x10000);
        scene->RemoveObject(index);
        // Counting an empty entry as done keeps a script from waiting for a walk that cannot end.
        EXPECT_TRUE(scene->IsObjectWalkDone(index));
    }
}

TEST_F(EntryPointTest, WaitOnAnEmptyEntryLeavesTheCode)
{
    // A known code is set first, so that an untouched code can be told from one the wait has
    // written.
    scene->SetRequestCode(MAP::kRequestScript);
    scene->WaitObject(39, MAP::kRequestObjectWalk);
    EXPECT_EQ(scene->GetRequestCode(), MAP::kRequestScript);
    EXPECT_EQ(scene->GetWaitObject(), MapObject::kNoIndex);
    scene->WaitObject(200, MAP::kRequestActionMotion);
    EXPECT_EQ(scene->GetRequestCode(), MAP::kRequestScript);
    // Only a filled entry stores both the code and the index to wait for.
    scene->WaitObject(5, MAP::kRequestObjectWalk);
    EXPECT_EQ(scene->GetRequestCode(), MAP::kRequestObjectWalk);
    EXPECT_EQ(scene->GetWaitObject(), 5);
}

TEST_F(EntryPointTest, CharacterForwards)
{
    EXPECT_EQ(scene->GetObjectX(5), 40);
    EXPECT_EQ(scene->GetObjectY(5), 48);
    EXPECT_EQ(scene->GetObjectMap(5), 30);
    scene->SetObjectDirection(5, 3);
    EXPECT_EQ(scene->GetObjectFacing(5), 3);
    // The 0x100 bit is dropped, so 0x107 reads back as 7.
    scene->SetObjectKind(5, 0x107);
    EXPECT_EQ(Character(5).GetKind(), 7);
    scene->SetTalkId(5, 44);
    EXPECT_EQ(Character(5).talkId, 44);
    // Positions are fixed point with 16 fraction bits, so this is pixel 40.5; starting a walk cuts
    // it back to 40 * 65536.
    Character(5).SetX(40 * 65536 + 0x8000);
    scene->WalkObjectX(5, 60, 0x10000);
    EXPECT_EQ(Character(5).GetX(), 40 * 65536) << "the walk starts from the whole pixel";
    EXPECT_FALSE(scene->IsObjectWalkDone(5));
    // Object 6 was given no walk, so a pending walk belongs to one object and not to the scene.
    EXPECT_TRUE(scene->IsObjectWalkDone(6));
    // With a step of 0 the target 60 could not be reached from 40, so the walk counts as done at
    // once.
    scene->WalkObjectX(5, 60, 0);
    EXPECT_TRUE(scene->IsObjectWalkDone(5));
    scene->WalkObjectY(5, 48, 0x10000);
    EXPECT_TRUE(scene->IsObjectWalkDone(5)) << "already there";
    scene->WalkObjectY(5, 50, 0x10000);
    EXPECT_FALSE(scene->IsObjectWalkDone(5));
}

TEST_F(EntryPointTest, RemovingObject98TakesObject99Along)
{
    // Only 98 is named, yet 99 answers 573 as well. Objects 5 and 6 below show that other
    // neighbours are not tied together.
    scene->RemoveObject(98);
    EXPECT_EQ(scene->GetObjectMap(98), 573);
    EXPECT_EQ(scene->GetObjectMap(99), 573);
    scene->RemoveObject(5);
    EXPECT_EQ(scene->GetObjectMap(5), 573);
    EXPECT_EQ(scene->GetObjectMap(6), 30);
}

TEST_F(EntryPointTest, PlacingCharactersAndProps)
{
    // Set beforehand so that the check below can see placing clear it.
    Character(5).SetHoldFlag(true);
    scene->PlaceObject(5, 12, 64, 80, 2);
    EXPECT_EQ(Character(5).resets, 1);
    EXPECT_EQ(scene->GetObjectMap(5), 12);
    EXPECT_EQ(scene->GetObjectX(5), 64);
    EXPECT_EQ(scene->GetObjectFacing(5), 2);
    EXPECT_TRUE(Character(5).IsEventControlled());
    EXPECT_FALSE(Character(5).GetHoldFlag());
    // The prop moves from map 30 to map 14 and comes under event control just as the character
    // does.
    scene->PlaceObject(100, 14, 20, 24, 0);
    const MapObject* prop = scene->FindObject(100);
    EXPECT_EQ(prop->GetMapId(), 14);
    EXPECT_EQ(prop->GetPixelY(), 24);
    EXPECT_TRUE(prop->IsEventControlled());
}

TEST_F(EntryPointTest, PlacingThePlayerCountsItsArrivals)
{
    // The counter follows the map number minus 61: map 61 gives 0 and map 62 gives 1.
    scene->PlaceObject(0, 61, 16, 16, 0);
    EXPECT_EQ(Data().player.GetCounterA(), 0);
    scene->PlaceObject(0, 62, 16, 16, 0);
    EXPECT_EQ(Data().player.GetCounterA(), 1);

    const uint32_t c = Data().villagers.GetStatC();
    // Two placements in a row on map 26 raise the count by 1, not 2.
    scene->PlaceObject(0, 26, 16, 16, 0);
    scene->PlaceObject(0, 26, 16, 16, 0);
    EXPECT_EQ(Data().villagers.GetStatC(), c + 1);

    const uint32_t d = Data().villagers.GetStatD();
    // While variable 108 is 1, a placement on map 13 is not counted. Once it is 0 the same call
    // counts, even though the player was put on that map just before.
    main->GetPlayer().SetVar(108, 1);
    scene->PlaceObject(0, 13, 16, 16, 0);
    EXPECT_EQ(Data().villagers.GetStatD(), d);
    main->GetPlayer().SetVar(108, 0);
    scene->PlaceObject(0, 13, 16, 16, 0);
    EXPECT_EQ(Data().villagers.GetStatD(), d + 1);
}

TEST_F(EntryPointTest, FinishedScrollDoesNotWait)
{
    // No scroll is running, so the wait must leave the code alone; otherwise the script would wait
    // for an end already past.
    scene->SetRequestCode(MAP::kRequestScript);
    ASSERT_TRUE(scene->IsScrollDone());
    scene->WaitScroll();
    EXPECT_EQ(scene->GetRequestCode(), MAP::kRequestScript);
}

TEST_F(EntryPointTest, QueueThreeIsIgnored)
{
    // Number 3 leaves nothing to take. The same script under number 2 comes through, so the number
    // is what gets it dropped.
    scene->QueueScript({4, 5}, 3);
    FARMMAIN::ScriptQueueEntry taken;
    EXPECT_FALSE(main->TakeQueuedScript(taken));
    scene->QueueScript({4, 5}, 2);
    EXPECT_TRUE(main->TakeQueuedScript(taken));
}

TEST_F(EntryPointTest, SkipTimeRunsTheFieldClock)
{
    FARMMAIN::CalendarRecord& clock = Data().calendar;
    clock.hour = 9;
    clock.minute = 0;
    scene->SkipTime(11, 30);
    EXPECT_EQ(clock.hour, 11);
    EXPECT_EQ(clock.minute, 30);
    // The clock has no hour 24, so the call is refused and the hour reached before stays.
    scene->SkipTime(24, 0);
    EXPECT_EQ(clock.hour, 11);
}

TEST_F(EntryPointTest, DescendingFromFloorFourGoesToMap66)
{
    // Map 65 is 61 + 4, so one floor down is floor 5 on map 66, and 5 is the number given to
    // GenerateFloor below.
    scene->ChangeMap(65, 0, 0, 1);
    // Saved after ChangeMap, so the copy and the random state start from whatever that call left
    // behind. The state is put back before the descent so that both builds draw the same numbers.
    RandomState state;
    GetRandomState(state);
    FARMMAIN::MineFloor expected = Data().mine;
    const FARMMAIN::MineCellPos cell = expected.GenerateFloor(0, 5, nullptr, 0);
    SetRandomState(state);
    scene->GoToMineFloor(1);
    EXPECT_EQ(scene->GetCurrentMapId(), 66);
    EXPECT_EQ(Data().mine.GetLayoutKind(), expected.GetLayoutKind());
    ASSERT_NE(scene->FindObject(0), nullptr);
    EXPECT_EQ(scene->GetObjectMap(0), 66);
    // Cells are 16 pixels wide. A cell at column 10, row 10 would put the player at X 10 * 16 + 24
    // = 184 and Y 14 * 16 = 224.
    EXPECT_EQ(scene->GetObjectX(0), cell.column * 16 + 24);
    EXPECT_EQ(scene->GetObjectY(0), (cell.row + 4) * 16);
}

TEST_F(EntryPointTest, FireplaceGoesThroughTheRunningManager)
{
    ASSERT_NE(scene->GetMapManager(), nullptr);
    scene->SetMapSwitch(19);
    scene->SetMapSwitch(40);
    scene->SetMapSwitch(41);
    EXPECT_EQ(Data().dailyMapMarks[0], 1);
    EXPECT_EQ(Data().dailyMapMarks[1], 1);
}

TEST_F(EntryPointTest, MapChangeHidesTheActionGuide)
{
    // The guide is not handed to the scene; constructing it is enough for ChangeMap to reach it.
    struct Guide : CActionGuideScene {
        void HideNow() override { ++hides; }
        int hides = 0;
    } guide;
    scene->ChangeMap(12, 16, 16, 1);
    EXPECT_EQ(guide.hides, 1);
    EXPECT_EQ(scene->GetCurrentMapId(), 12);
}

TEST_F(EntryPointTest, WrappingSelectHandsOutItsGeneratorOnce)
{
    scene->OpenWrappingSelect();
    // A second request before any step adds nothing: the first Step returns one generator and the
    // next returns null.
    scene->OpenWrappingSelect();
    EXPECT_EQ(scene->GetRequestCode(), MAP::kRequestSubScene);
    std::unique_ptr<SceneGenerator> handed = scene->Step();
    const auto* select = dynamic_cast<const FARMMAIN::WrappingSelect::CustomGenerator*>(handed.get());
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->GetFarmMainData(), &Data());
    // The selection carries its own way back: a map scene generator whose start kind is 22.
    const auto* back = dynamic_cast<const MAP::MapScene::CustomGenerator*>(select->GetReturnGenerator());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetStart().kind, 22);
    EXPECT_EQ(scene->Step(), nullptr);
}

class AnimalReportTest : public EntryPointTest {
protected:
    // `hens` sent-out hens, then `cows` sent-out cows, named 1, 2, ...
    std::u16string Report(int hens, int cows)
    {
        // One name runs on through both loops, so four hens and three cows are named 1 to 4 and 5
        // to 7. Names stay digits up to nine animals.
        char16_t name = u'1';
        for (int i = 0; i < hens; ++i, ++name) {
            const int slot = Data().farm.coop.AddHen(FARMMAIN::AnimalRecord::MakeHen(
                std::u16string(1, name), FARMMAIN::MapLocation{18, 0, 0, 0}, 10, 0, 0));
            // The mark is set on the record kept in the coop, reached by the slot AddHen returned,
            // since the one passed in was a temporary.
            Data().farm.coop.GetHen(slot)->SetFarmOutingOut();
        }
        for (int i = 0; i < cows; ++i, ++name) {
            const int slot = Data().farm.barn.AddCow(FARMMAIN::AnimalRecord::MakeCow(
                std::u16string(1, name), FARMMAIN::MapLocation{38, 0, 0, 0}, 30, 0, 0));
            Data().farm.barn.GetAnimal(slot)->SetFarmOutingOut();
        }
        scene->ReportAnimalsMarked2();
        return scene->GetReportText()->Get();
    }
    // Without message texts the head and the close are their codes alone.
    static constexpr std::u16string_view kHead = u"\r\n\r\n\5\r\n\f";
    static constexpr std::u16string_view kClose = u"\f\r\n\5";
    static std::u16string Framed(std::u16string_view names)
    {
        std::u16string text(kHead);
        text.append(names).append(kClose);
        return text;
    }
};

TEST_F(AnimalReportTest, SevenNamesWaitAfterThreeSixAndSeven)
{
    // Names are parted by line breaks, and code 5 makes the text wait after every third name and
    // after the last. Seven names therefore wait after 3, 6 and 7.
    EXPECT_EQ(Report(4, 3), Framed(u"1\r\n2\r\n3\5\r\n4\r\n5\r\n6\5\r\n7\5"));
}

TEST_F(AnimalReportTest, SixNamesWaitAfterThreeAndSix)
{
    // The sixth name ends a group and is also the last, and it still gets one wait, not two.
    EXPECT_EQ(Report(3, 3), Framed(u"1\r\n2\r\n3\5\r\n4\r\n5\r\n6\5"));
}

TEST_F(AnimalReportTest, NoNamesJoinsHeadAndClose)
{
    scene->SetRequestCode(MAP::kRequestScript);
    EXPECT_EQ(Report(0, 0), Framed(u""));
    // Without a window nothing is printed and the code stays.
    EXPECT_EQ(scene->GetRequestCode(), MAP::kRequestScript);
}

TEST(MapSceneSound, EffectIdsOnThe3DSide)
{
    struct Case {
        int32_t id;
        int32_t sound;
    };
    // Ids 0 and 100 have no sound. From 101 the sound is 262144 plus the id less 101, so 196 gives
    // 262144 + 95 = 262239. By that rule 197 would give 262240, but it has its own value, 262237.
    // 0x40005 is already a sound number and passes through unchanged.
    const Case cases[] = {{100, MAP::MapScene::kNoSeSound}, {0, MAP::MapScene::kNoSeSound}, {101, 262144},
                          {196, 262239}, {197, 262237}, {0x40005, 0x40005}};
    for (const Case& c : cases) {
        EXPECT_EQ(MAP::MapScene::GetSeSoundId(c.id), c.sound) << c.id;
    }
}

} // namespace
