/*
 * Checks how the field scene and the script player work together frame by frame. Starting a script
 * through the scene loads it, freezes the map and sets the script request code; each Step then
 * runs the script up to its next wait or its end. When one ends, the next queued script is
 * started, and only with empty queues does the scene go idle and unfreeze the map. The scripts are
 * assembled on the spot and leave values on the player's stack, which shows what ran and with
 * which parameter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "escript/escript.h"
#include "rules/map/mapscene.h"
#include "rules/map/recordingmapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/scripttable.h"

using FARMMAIN::FarmMain;
using FARMMAIN::FarmMainData;
using FARMMAIN::ScriptQueueEntry;
using maptest::RecordingMapScene;
namespace MAP = FARMMAIN::MAP;

namespace {

class MapSceneTest : public ::testing::Test {
protected:
    // Script n pushes n x 10 and its start parameter, then waits `waits`
    // frames through command 169 before it ends.
    void LoadScripts(int count, int waits)
    {
        std::vector<std::vector<uint8_t>> images;
        for (int n = 0; n < count; ++n) {
            std::string s = "push " + std::to_string(n * 10) + "\ncall 375\n";
            for (int i = 0; i < waits; ++i) {
                s += "call 169\n";
            }
            images.push_back(escript::AssembleImage(s + "end"));
        }
        const std::vector<uint8_t> file = escript::BuildDataFile(images);
        ScriptTable::Load(file.data(), file.size());
    }
    // The script table is static, so an empty data file is loaded to keep these scripts out of
    // later tests.
    void TearDown() override
    {
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
    }

    // Lists the slots from the bottom up, so the value pushed first comes first.
    std::vector<int32_t> Stack()
    {
        std::vector<int32_t> out;
        for (uint32_t i = 0; i < Player().StackCount(); ++i) {
            out.push_back(Player().StackSlot(i));
        }
        return out;
    }
    FARMMAIN::cPlayerFarm& Player() { return main->GetPlayer(); }

    std::unique_ptr<FarmMain> main = std::make_unique<FarmMain>(std::make_unique<FarmMainData>());
};

TEST_F(MapSceneTest, AttachesToTheMainScenesPlayer)
{
    // Building a scene attaches it to the player, and the newest one wins. A scene that goes away
    // may detach only itself, or the player would lose the newer one.
    auto first = std::make_unique<MAP::MapScene>(main->GetFarmMainData());
    EXPECT_EQ(Player().GetMapScene(), first.get());
    EXPECT_EQ(first->GetFarmMainData(), main->GetFarmMainData());
    EXPECT_EQ(first->GetRequestCode(), MAP::kRequestIdle);
    auto second = std::make_unique<MAP::MapScene>(main->GetFarmMainData());
    EXPECT_EQ(Player().GetMapScene(), second.get());
    // The older scene going leaves the newer one attached.
    first.reset();
    EXPECT_EQ(Player().GetMapScene(), second.get());
    second.reset();
    EXPECT_EQ(Player().GetMapScene(), nullptr);
}

TEST_F(MapSceneTest, StartScriptLoadsFreezesAndRuns)
{
    LoadScripts(2, 1);
    RecordingMapScene scene(main->GetFarmMainData());
    // Run comes before StartScript because it brings the map that the script is to freeze.
    EXPECT_EQ(scene.Run(), nullptr);
    scene.StartScript(1, 44);
    EXPECT_EQ(Player().GetState(), 1);
    EXPECT_EQ(Player().GetStartParam(), 44);
    EXPECT_TRUE(scene.IsMapFrozen());
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestScript);
    // Starting only prepares the script; its first command runs in the next Step.
    EXPECT_TRUE(Stack().empty());

    // Frame 1 runs to the wait, frame 2 to the end: the event ends.
    EXPECT_EQ(scene.Step(), nullptr);
    EXPECT_EQ(Stack(), (std::vector<int32_t>{10, 44}));
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestScript);
    scene.Step();
    EXPECT_EQ(Player().GetState(), 0);
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestIdle);
    EXPECT_FALSE(scene.IsMapFrozen());
}

TEST_F(MapSceneTest, IdleSceneDoesNotRunThePlayer)
{
    LoadScripts(1, 0);
    MAP::MapScene scene(main->GetFarmMainData());
    // The script is started on the player directly, past the scene. The scene's request code stays
    // idle, so Step must not advance it.
    ASSERT_TRUE(Player().StartScript(0, 5));
    scene.Step();
    EXPECT_EQ(Player().GetState(), 1);
    EXPECT_TRUE(Stack().empty());
}

TEST_F(MapSceneTest, QueuedScriptsRunInQueueOrderBeforeTheEventEnds)
{
    LoadScripts(4, 0);
    MAP::MapScene scene(main->GetFarmMainData(), {MAP::MapSceneStart::kNormal});
    scene.Run();
    // The second argument is the queue, and lower queues go first. Entries of one queue keep their
    // order: 20 from queue 0, then 10 and 11 from queue 1, then 30 from queue 2.
    main->QueueScript({3, 30}, 2);
    main->QueueScript({1, 10}, 1);
    main->QueueScript({2, 20}, 0);
    main->QueueScript({1, 11}, 1);
    scene.StartScript(0, 1);

    // Each frame one script runs to its end and the next is started, with
    // its own parameter.
    const int32_t params[] = {20, 10, 11, 30};
    for (int32_t param : params) {
        SCOPED_TRACE(param);
        scene.Step();
        EXPECT_EQ(Player().GetState(), 1);
        EXPECT_EQ(Player().GetStartParam(), param);
        EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestScript);
        EXPECT_TRUE(scene.IsMapFrozen());
    }
    scene.Step();
    // Only the values of the last script remain, 3 x 10 and its parameter 30, so each start begins
    // with an empty stack.
    EXPECT_EQ(Stack(), (std::vector<int32_t>{30, 30}));
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestIdle);
    EXPECT_FALSE(scene.IsMapFrozen());
    for (int q = 0; q < FarmMain::kScriptQueueCount; ++q) {
        EXPECT_TRUE(main->GetScriptQueue(q).empty());
    }
}

TEST_F(MapSceneTest, WithoutARecordTheEventEndsOnItsFirstFrame)
{
    // The main scene goes too, so there is neither a record nor a script player behind this scene.
    main.reset();
    MAP::MapScene scene(nullptr);
    scene.Run();
    // No record, no map to freeze.
    EXPECT_EQ(scene.GetMapManager(), nullptr);
    scene.StartScript(0, 0);
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestScript);
    EXPECT_FALSE(scene.IsMapFrozen());
    scene.Step();
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestIdle);
}

TEST_F(MapSceneTest, WaitFramesKeepsTheLow16Bits)
{
    MAP::MapScene scene(main->GetFarmMainData());
    // The counter has 16 bits: 0x10002 keeps its low half, 2, and -1 becomes 0xFFFF, a long wait
    // and not an error.
    const std::pair<int32_t, uint16_t> cases[] = {{1, 1}, {0, 0}, {0x10002, 2}, {-1, 0xFFFF}};
    for (const auto& [frames, counter] : cases) {
        scene.WaitFrames(frames);
        EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestWaitFrames);
        EXPECT_EQ(scene.GetWaitCounter(), counter) << frames;
    }
    // Counting down does not run a script while the wait lasts.
    LoadScripts(1, 0);
    ASSERT_TRUE(Player().StartScript(0, 0));
    // The counter goes 3, 2, 1 over the two steps below. The third step ends the wait without
    // running the script, and the fourth runs it.
    scene.WaitFrames(3);
    scene.Step();
    scene.Step();
    EXPECT_EQ(scene.GetWaitCounter(), 1);
    EXPECT_EQ(Player().GetState(), 1);
    // The wait ends; the script goes on from the next frame.
    scene.Step();
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestScript);
    EXPECT_EQ(Player().GetState(), 1);
    scene.Step();
    EXPECT_EQ(Player().GetState(), 0);
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestIdle);
}

} // namespace
