/*
 * Runs small assembled scripts through the farm player and checks what the control commands do to
 * the stack, to the result of Run and to the field scene. A test loads its sources into the shared
 * script table with ScopedScripts, starts one by its number and calls Run, or lets a
 * RecordingMapScene drive the player through Step. Run answers 1 when a script waits at a command
 * and 0 when it has come to its end. Scripts have to be in the table before StartScript asks for
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/map/recordingmapscene.h"
#include "rules/script/commandtable.h"
#include "rules/script/farm/farmfixture.h"

using farmtest::FarmGame;
using farmtest::Pushes;
using farmtest::ScopedScripts;
using farmtest::Stack;
using maptest::RecordingMapScene;
namespace Commands = FARMMAIN::Commands;
namespace MAP = FARMMAIN::MAP;

namespace {

TEST(CommandTableTest, ControlCommandsAreFiledOnce)
{
    EXPECT_TRUE(Commands::TableIsSound());
    // The size check notices a command added to or dropped from the control list, and the lookups
    // below notice a listed number that the table cannot find. Neither check alone would show
    // both.
    const uint32_t control[] = {0,   1,   73,  74,  169, 170, 171, 172, 173, 174, 175, 176, 177,
                                178, 179, 180, 190, 191, 192, 195, 196, 198, 199, 200, 337, 361,
                                362, 368, 369, 370, 371, 373, 375, 376, 386, 442, 478, 479};
    EXPECT_EQ(Commands::ControlCommands().size(), std::size(control));
    for (uint32_t n : control) {
        EXPECT_NE(Commands::Find(n), nullptr) << n;
    }
    // Numbers without an entry give null. 0xFFFFFFFF is what a script's "call -1" becomes as an
    // unsigned number, and CommandsThatGoOn below runs both cases from a script.
    EXPECT_EQ(Commands::Find(517), nullptr);
    EXPECT_EQ(Commands::Find(0xFFFFFFFFu), nullptr);
}

// One script and the stack it must leave, listed from the bottom up: "push 4, push 9" reads as {4,
// 9}.
struct RunCase {
    const char* name;
    std::string source;
    std::vector<int32_t> stack;
};

// Scripts that never wait, run once on a player without a field scene.
TEST(ControlCommandTest, CommandsThatGoOn)
{
    // In the slot 0 case, drop takes the 8 off the stack but does not wipe it. Command 361 then
    // pops from the empty stack, reads the 8 still lying in slot 0 and pushes it back, hence {8}.
    const RunCase cases[] = {
        {"375 pushes the start parameter", "call 375\nend", {77}},
        {"361 pushes its argument back", "push 7\ncall 361\nend", {7}},
        {"362 pushes its argument back", "push 4\npush 9\ncall 362\nend", {4, 9}},
        {"0 and 1 discard one value each", "push 1\npush 2\npush 3\ncall 0\ncall 1\nend", {1}},
        {"442 discards four values", Pushes(5) + "call 442\nend", {1}},
        {"a command short of arguments leaves the stack empty", "push 9\ncall 442\nend", {}},
        {"a pop from an empty stack reads slot 0", "push 8\ndrop\ncall 361\nend", {8}},
        {"517 and -1 leave the stack", "push 3\ncall 517\ncall -1\ncall 0x80000000\nend", {3}},
        {"the empty commands that go on",
         "push 4\ncall 368\ncall 369\ncall 370\ncall 371\ncall 373\ncall 376\ncall 478\ncall 479\nend",
         {4}},
        {"74 without a field scene only pops", "push 5\npush 1\ncall 74\npush 6\nend", {5, 6}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        FarmGame game;
        // Script 1 exists so that command 74 with argument 1 names a real script. Had the chain
        // been followed, 1000 would be on the stack instead of 5 and 6.
        ScopedScripts scripts({c.source, "push 1000\nend"});
        ASSERT_TRUE(game.Player().StartScript(0, 77));
        EXPECT_EQ(game.Player().Run(), 0);
        EXPECT_EQ(Stack(game.Player()), c.stack);
    }
}

TEST(ControlCommandTest, AResultOnAFullStackIsDropped)
{
    FarmGame game;
    // The hundred pushes fill the stack. Command 375 would add the start parameter -5, so an
    // unchanged count and a top slot that still holds 100 show that the value was neither stored
    // nor written over the top.
    ScopedScripts scripts({Pushes(100) + "call 375\nend"});
    ASSERT_TRUE(game.Player().StartScript(0, -5));
    EXPECT_EQ(game.Player().Run(), 0);
    EXPECT_EQ(game.Player().StackCount(), 100u);
    EXPECT_EQ(game.Player().StackSlot(99), 100);
}

struct WaitCase {
    uint32_t command;
    int args;
};

// Without a field scene every waiting command pops its arguments and
// returns 1: the script resumes with the next instruction on the next run.
TEST(ControlCommandTest, CommandsThatWait)
{
    std::vector<WaitCase> cases = {{73, 1}, {170, 1}, {200, 1}, {337, 3}};
    // The rest of the waiting commands take no argument, so the 50 beneath must be the only value
    // before and after the call.
    for (uint32_t n : {169u, 171u, 172u, 173u, 174u, 175u, 176u, 177u, 178u, 179u, 180u, 190u, 191u, 192u, 195u,
                       196u, 198u, 199u, 386u}) {
        cases.push_back({n, 0});
    }
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.command);
        FarmGame game;
        // The 50 lies under the arguments as a marker. For command 337 the stack holds four values
        // before the call and must hold just {50} after it: a pop too many would take the marker,
        // a pop too few would leave an argument. The 60 appears only once the second run resumes
        // behind the call.
        ScopedScripts scripts({"push 50\n" + Pushes(c.args) + "call " + std::to_string(c.command) + "\npush 60\nend"});
        ASSERT_TRUE(game.Player().StartScript(0, 0));
        EXPECT_EQ(game.Player().Run(), 1);
        EXPECT_EQ(Stack(game.Player()), std::vector<int32_t>{50});
        EXPECT_EQ(game.Player().Run(), 0);
        EXPECT_EQ(Stack(game.Player()), (std::vector<int32_t>{50, 60}));
    }
}

// Runs frames of the field scene until its request code leaves the wait,
// at most `limit` frames; returns the frames run.
int FramesUntilResumed(MAP::MapScene& scene, int limit)
{
    for (int frame = 1; frame <= limit; ++frame) {
        scene.Step();
        if (scene.GetRequestCode() != MAP::kRequestWaitFrames) {
            return frame;
        }
    }
    return -1;
}

TEST(ControlCommandTest, WaitFramesThroughTheFieldScene)
{
    struct FrameCase {
        int32_t frames;
        int waited;
    };
    // Only the low 16 bits of the argument count: 0x10002 waits 2 frames. Zero does not mean no
    // wait but a full turn of a 16-bit counter, 65536 frames, which is why the limit of 70000
    // below is so high.
    const FrameCase cases[] = {{1, 1}, {3, 3}, {0x10002, 2}, {0, 65536}};
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.frames);
        FarmGame game;
        RecordingMapScene scene(&game.Data());
        ScopedScripts scripts({"push " + std::to_string(c.frames) + "\ncall 73\npush 42\nend"});
        scene.StartScript(0, 0);
        // The first step runs the script up to command 73. The scene is handed the whole 32-bit
        // argument, so for 0x10002 the record shows 0x10002 although the wait lasts 2 frames.
        scene.Step();
        EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestWaitFrames);
        EXPECT_EQ(scene.waits, std::vector<int32_t>{c.frames});
        EXPECT_TRUE(Stack(game.Player()).empty());
        EXPECT_EQ(FramesUntilResumed(scene, 70000), c.waited);
        // The script goes on from the frame after the wait ended, and the
        // event is over.
        EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestScript);
        EXPECT_TRUE(Stack(game.Player()).empty());
        scene.Step();
        EXPECT_EQ(Stack(game.Player()), std::vector<int32_t>{42});
        EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestIdle);
        EXPECT_FALSE(scene.IsMapFrozen());
    }
}

TEST(ControlCommandTest, ChainedScriptRunsInTheSameRun)
{
    FarmGame game;
    RecordingMapScene scene(&game.Data(), {MAP::MapSceneStart::kNormal});
    scene.Run();
    // Script 0 leaves traces that must not reach script 1: 5 in local 3, 9 on the stack and the
    // start parameter 31. Script 1 puts local 3 and its parameter on the stack, so {0, 0} proves
    // that all were cleared.
    ScopedScripts scripts({"push 5\nstore 3\npush 9\npush 1\ncall 74\npush 100\nend",
                           "load 3\ncall 375\ncall 169\npush 7\nend"});
    ASSERT_TRUE(game.Player().StartScript(0, 31));
    EXPECT_EQ(game.Player().Run(), 1);
    // Script 1 started with a clear stack and locals and parameter 0, and
    // waits at its own command 169.
    EXPECT_EQ(scene.starts, (std::vector<RecordingMapScene::Start>{{1, 0}}));
    EXPECT_EQ(Stack(game.Player()), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(game.Player().Local(3), 0);
    EXPECT_EQ(game.Player().GetStartParam(), 0);
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestScript);
    EXPECT_TRUE(scene.IsMapFrozen());
    // The second run resumes script 1 behind its command 169. The 100 of script 0 is never pushed,
    // since a chain does not return to the script that made it.
    EXPECT_EQ(game.Player().Run(), 0);
    EXPECT_EQ(Stack(game.Player()), (std::vector<int32_t>{0, 0, 7}));
}

TEST(ControlCommandTest, ChainToAScriptOutsideTheTableGoesOn)
{
    FarmGame game;
    RecordingMapScene scene(&game.Data());
    // The table holds script 0 alone, so the start of 99 fails. The request still reaches the
    // scene, and script 0 runs on with its locals intact: load 2 gives the 4 stored before the
    // call.
    ScopedScripts scripts({"push 4\nstore 2\npush 99\ncall 74\nload 2\nend"});
    ASSERT_TRUE(game.Player().StartScript(0, 8));
    EXPECT_EQ(game.Player().Run(), 0);
    EXPECT_EQ(scene.starts, (std::vector<RecordingMapScene::Start>{{99, 0}}));
    EXPECT_EQ(Stack(game.Player()), std::vector<int32_t>{4});
    // Stored as for any refused image.
    EXPECT_EQ(game.Player().GetStartParam(), 0);
}

} // namespace

namespace {

// Script 0 chains to itself without end, and chained scripts run inside the same Run. The call
// returns only because restarts draw on one budget instead of getting a new one each time.
TEST(ControlCommandTest, AScriptThatRestartsItselfSpendsTheSameBudget)
{
    FarmGame game;
    RecordingMapScene scene(&game.Data());
    ScopedScripts scripts({"push 0\ncall 74\nend"});
    scripttest::LogCounter log;
    ASSERT_TRUE(game.Player().StartScript(0, 0));
    EXPECT_EQ(game.Player().Run(), 0);
    // This is the number of starts the budget could pay for if nothing else drew on it. The lower
    // bound of half rules out a chain that breaks off early, and the single log line shows that
    // the restarts are not reported one by one.
    const std::size_t most = Script::cPlayer::kRunBudget / Script::cPlayer::kStartCost;
    EXPECT_GE(scene.starts.size(), most / 2);
    EXPECT_LE(scene.starts.size(), most);
    EXPECT_EQ(log.Lines(), 1u);
}

} // namespace
