/*
 * Drives a map scene's script-facing calls on default farm data: marker tints, index bounds, clock
 * skips, mine floors, map changes and the message window. The scene holds a pointer to the data
 * that main owns, so tests set records through Data(), call the scene and read the records back.
 * The mine tests replay the random state to build the expected floor on a copy first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "game/talk/cadvscene.h"
#include "rules/map/mapscene.h"
#include "geom/mathkit.h"
#include "rules/runtime/messagewindow.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/farmmaindata.h"

using FARMMAIN::FarmMain;
using FARMMAIN::FarmMainData;
namespace MAP = FARMMAIN::MAP;

namespace {

class MapSceneConvTest : public ::testing::Test {
protected:
    FarmMainData& Data() { return *main->GetFarmMainData(); }

    // Declared before scene, which is built from this object's data; members die in reverse order,
    // so the data outlives the scene.
    std::unique_ptr<FarmMain> main = std::make_unique<FarmMain>(std::make_unique<FarmMainData>());
    MAP::MapScene scene{main->GetFarmMainData()};
};

TEST_F(MapSceneConvTest, MarkerTints)
{
    struct Case {
        int32_t type;
        MAP::MapScene::Tint tint;
    };
    // Types 1 to 6 each have a tint of their own; 0, 7 and -1 lie outside that range and share one
    // fallback.
    const Case cases[] = {
        {1, {1.0f, 0.49804f, 0.0f, 1.0f}},     {2, {0.52941f, 0.12157f, 0.47059f, 1.0f}},
        {3, {1.0f, 0.0f, 0.0f, 1.0f}},         {4, {0.19608f, 0.6f, 0.8f, 1.0f}},
        {5, {1.0f, 1.0f, 0.0f, 1.0f}},         {6, {0.0f, 1.0f, 0.0f, 1.0f}},
        {0, {0.0f, 0.0f, 1.0f, 1.0f}},         {7, {0.0f, 0.0f, 1.0f, 1.0f}},
        {-1, {0.0f, 0.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MAP::MapScene::GetMarkerTint(c.type), c.tint) << c.type;
    }
}

TEST_F(MapSceneConvTest, ObjectTableHolds116Entries)
{
    EXPECT_TRUE(MAP::MapScene::IsObjectIndex(0));
    EXPECT_TRUE(MAP::MapScene::IsObjectIndex(115));
    EXPECT_FALSE(MAP::MapScene::IsObjectIndex(116));
    EXPECT_FALSE(MAP::MapScene::IsObjectIndex(-1));
}

TEST_F(MapSceneConvTest, SkipClockCarriesIntoTheNextDay)
{
    FARMMAIN::CalendarRecord& clock = Data().calendar;
    // Going from 20:10 to 6:05 has to pass midnight, so the day goes up by exactly one.
    clock.hour = 20;
    clock.minute = 10;
    const int32_t day = clock.day;
    scene.SkipTime(6, 5);
    EXPECT_EQ(clock.hour, 6);
    EXPECT_EQ(clock.minute, 5);
    EXPECT_EQ(clock.day, day + 1);
    // The time it shows already: no minute passes.
    scene.SkipTime(6, 5);
    EXPECT_EQ(clock.day, day + 1);
    // Times the clock never shows are refused rather than run for ever.
    for (const auto& [h, m] : {std::pair{24, 0}, {-1, 0}, {0, 60}, {0, -5}}) {
        // Each pair breaks one bound while its other value is valid, so hour and minute are tested
        // separately, too high and too low.
        scene.SkipTime(h, m);
        EXPECT_EQ(clock.hour, 6);
        EXPECT_EQ(clock.minute, 5);
    }
}

TEST_F(MapSceneConvTest, FindMineEntryBuildsTheFloorIntoTheRecord)
{
    Data().mine.layout = FARMMAIN::MineFloor::kSmall;
    Data().mine.At(2, 3).ground = FARMMAIN::MineFloor::kRock;
    // Building a floor draws random numbers. Without restoring this state before the scene's call,
    // the two builds would draw different ones and the floors would not match.
    RandomState state;
    GetRandomState(state);
    FARMMAIN::MineFloor expected = Data().mine;
    const FARMMAIN::MineCellPos cell = expected.GenerateFloor(0, 40, nullptr, 0);
    SetRandomState(state);
    const FARMMAIN::MineCellPos got = scene.FindMineEntry(0, 40);
    EXPECT_EQ(got.column, cell.column);
    EXPECT_EQ(got.row, cell.row);
    // Compares the whole record, so a wrong cell anywhere on the floor fails, not just a wrong
    // entry position.
    EXPECT_EQ(std::memcmp(&expected, &Data().mine, sizeof expected), 0);
}

TEST_F(MapSceneConvTest, FindMineEntryBoundsAScriptFloor)
{
    // The asked floor is clamped to 0..255: 300 becomes 255 and the smallest int becomes 0. That
    // int is written as a subtraction because 2147483648 does not fit an int.
    for (const auto& [asked, floor] : {std::pair{2147483647, 255}, {-2147483647 - 1, 0}, {300, 255}}) {
        SCOPED_TRACE(asked);
        RandomState state;
        GetRandomState(state);
        // Copied anew in each round, since the record already holds the floor built in the round
        // before.
        FARMMAIN::MineFloor expected = Data().mine;
        const FARMMAIN::MineCellPos cell = expected.GenerateFloor(1, floor, nullptr, 0);
        SetRandomState(state);
        const FARMMAIN::MineCellPos got = scene.FindMineEntry(1, asked);
        EXPECT_EQ(got.column, cell.column);
        EXPECT_EQ(got.row, cell.row);
        EXPECT_EQ(std::memcmp(&expected, &Data().mine, sizeof expected), 0);
    }
}

TEST_F(MapSceneConvTest, PlacingThePlayerOnAMineFloorRecordsIt)
{
    const auto deepest = Data().player.GetCounterA();
    // Mine maps count up from 61, so this is floor 20, and object 0 is the player.
    scene.PlaceObject(0, 61 + 20, 16, 16, 0);
    EXPECT_GT(Data().player.GetCounterA(), deepest);
    const auto now = Data().player.GetCounterA();
    // Object 5 is not the player, so even the deeper floor 40 leaves the counter alone.
    scene.PlaceObject(5, 61 + 40, 16, 16, 0);
    EXPECT_EQ(Data().player.GetCounterA(), now);
}

TEST_F(MapSceneConvTest, CurrentMapFollowsChangesAndTheNewDay)
{
    EXPECT_EQ(scene.GetCurrentMapId(), Data().player.GetLocation().mapId);
    scene.ChangeMap(13, 0, 0, 1);
    EXPECT_EQ(scene.GetCurrentMapId(), 13);
    scene.AdvanceDay();
    EXPECT_EQ(scene.GetCurrentMapId(), Data().player.GetLocation().mapId);
}

// The conversation scene, caught up with the field only when told.
class SlowAdvScene : public CAdvScene {
public:
    bool IsReady() const override { return ready; }
    bool ready = false;
};

TEST_F(MapSceneConvTest, MessageWindowLife)
{
    // Never passed to the scene, yet its ready flag decides below when the window goes, so it has
    // to live through the whole test.
    SlowAdvScene adv;
    // Without a window the window operations do nothing.
    scene.PrintMessage(u"x", 256);
    scene.PrintPrompt(u"x");
    scene.AskChoices({u"a", u"b"});
    scene.CloseMessage();
    EXPECT_FALSE(scene.SetFace(3));
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestIdle);
    EXPECT_EQ(scene.GetMessageWindowState(), MessageWindow::kClosed);

    scene.OpenMessageWindow();
    ASSERT_TRUE(scene.HasMessageWindow());
    EXPECT_EQ(scene.GetMessageWindowState(), MessageWindow::kOpening);
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestOpenMessage);
    for (int i = 0; i < 12; ++i) {
        scene.Step();
    }
    EXPECT_EQ(scene.GetMessageWindowState(), MessageWindow::kOpen);
    // Already open: no second wait.
    scene.SetRequestCode(MAP::kRequestIdle);
    scene.OpenMessageWindow();
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestIdle);

    EXPECT_TRUE(scene.SetFace(3));
    // The same face was accepted a moment ago with the same window, so the refusal comes from this
    // switch alone.
    Data().faceSwitch = 0;
    EXPECT_FALSE(scene.SetFace(3));

    scene.PrintMessage(u"text", 64);
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestPrintMessage);
    scene.AskChoices({u"a", u"b"});
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestChoice);
    EXPECT_EQ(scene.GetMessageWindowState(), MessageWindow::kWaitingChoice);

    // Replacing leaves a window in place, but a closed one; CloseWindows below removes it
    // altogether.
    scene.ReplaceMessageWindow();
    EXPECT_EQ(scene.GetMessageWindowState(), MessageWindow::kClosed);
    EXPECT_TRUE(scene.HasMessageWindow());

    scene.CloseWindows();
    EXPECT_FALSE(scene.HasMessageWindow());
    scene.OpenMessageWindow();
    // Closing is a wait: the window survives a step while the conversation scene is not ready and
    // goes in the step after it is.
    scene.CloseMessage();
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestCloseMessage);
    scene.Step();
    EXPECT_TRUE(scene.HasMessageWindow());
    adv.ready = true;
    scene.Step();
    EXPECT_FALSE(scene.HasMessageWindow());
}

} // namespace
