#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "script_test_util.h"
#include "render/fade/ctaskfade.h"
#include "storage/scene/capptask.h"
#include "storage/script/cscripthelpertask.h"
#include "storage/script/scriptformat.h"
#include "storage/script/scriptglobals.h"

using pel::CScriptMng;
using pel::ScriptGlobalVars;

namespace {

const char* kHeader = ".threads @main\n.locals 8\n.flags 8\n@main:\n";

// Runs `body` (ending the script itself) for one frame and returns G0..G3.
class OpcodeTest : public ScriptFixture {
protected:
    void RunOnce(const std::string& body)
    {
        Start(std::string(kHeader) + body + "    end\n");
        Frame();
        EXPECT_EQ(CScriptMng::GetScriptCount(), 0u) << "the script should have ended";
    }
};

TEST_F(OpcodeTest, ArithmeticWrapsAndNeverTraps)
{
    struct Case {
        const char* body;
        int32_t expect;
    } cases[] = {
        {"set G0, 2147483647\n add G0, 1\n", INT_MIN},
        {"set G0, -2147483648\n sub G0, 1\n", INT_MAX},
        {"set G0, 65536\n mul G0, 65536\n", 0},
        {"set G0, -7\n div G0, 2\n", -3},
        {"set G0, 7\n div G0, 0\n", 0},
        {"set G0, -2147483648\n div G0, -1\n", INT_MIN},
        {"set G0, -7\n mod G0, 3\n", -1},
        {"set G0, -2147483648\n mod G0, -1\n", 0},
        {"set G0, 5\n mod G0, 0\n", 0},
        {"set G0, 12\n and G0, 10\n", 8},
        {"set G0, 12\n or G0, 3\n", 15},
        {"set G0, 12\n xor G0, 10\n", 6},
        {"mov G0, 44\n", 44},
        {"set L3, 9\n set G0, $L3\n", 9},
    };
    for (const auto& c : cases) {
        ScriptGlobalVars[0] = 12345;
        RunOnce(c.body);
        EXPECT_EQ(ScriptGlobalVars[0], c.expect) << c.body;
    }
}

TEST_F(OpcodeTest, ComparesAreSigned)
{
    RunOnce("set G0, 0\n set L1, -1\n"
            "jlt L1, 0, @lt\n set G0, 99\n end\n"
            "@lt: jgt L1, -2, @gt\n set G0, 98\n end\n"
            "@gt: jge L1, -1, @ge\n set G0, 97\n end\n"
            "@ge: jle L1, -1, @le\n set G0, 96\n end\n"
            "@le: jne L1, 0, @ne\n set G0, 95\n end\n"
            "@ne: jeq L1, -1, @eq\n set G0, 94\n end\n"
            "@eq: jmaskz L1, 0, @z\n set G0, 93\n end\n"
            "@z: jmasknz L1, 1, @nz\n set G0, 92\n end\n"
            "@nz: set G0, 1\n");
    EXPECT_EQ(ScriptGlobalVars[0], 1);
}

TEST_F(OpcodeTest, WaitYieldsTheGivenFrames)
{
    // wait 0 resumes next frame; wait 1 the second frame after.
    Start(std::string(kHeader) + "    add G0, 1\n    wait 0\n    add G0, 1\n    wait 1\n    add G0, 1\n    end\n");
    ScriptGlobalVars[0] = 0;
    const int expect[] = {1, 2, 2, 3};
    for (int e : expect) {
        Frame();
        EXPECT_EQ(ScriptGlobalVars[0], e);
    }
    EXPECT_EQ(CScriptMng::GetScriptCount(), 0u);
}

TEST_F(OpcodeTest, CallSetsTheArgumentCountAndReturns)
{
    RunOnce("call @f\n mov G0, $L1\n call @f, 7, -8\n mov G1, $L1\n mov G2, $L2\n mov G3, $L3\n end\n"
            "@f: ret\n");
    EXPECT_EQ(ScriptGlobalVars[0], 0) << "no arguments still sets L1";
    EXPECT_EQ(ScriptGlobalVars[1], 2);
    EXPECT_EQ(ScriptGlobalVars[2], 7);
    EXPECT_EQ(ScriptGlobalVars[3], -8);
}

TEST_F(OpcodeTest, MaskedU16TakesTheLow16BitsOfItsVariable)
{
    pel::CScript* s = Start(std::string(kHeader) + "    set L2, 0x12345\n    wait $L2\n    end\n");
    Frame();
    EXPECT_EQ(s->CurrentThread().wait, 0x2345);
}

TEST_F(OpcodeTest, FlagsLocalAndGlobal)
{
    RunOnce("fset 3\n fset 4100\n ftoggle 3\n jfclr 3, @a\n set G0, 9\n end\n"
            "@a: jfset 4100, @b\n set G0, 8\n end\n"
            "@b: fclr 4100\n jfclr 4100, @c\n set G0, 7\n end\n"
            "@c: set G0, 1\n");
    EXPECT_EQ(ScriptGlobalVars[0], 1);
}

class Probe : public pel::CTask {};
pel::CTask* MakeProbe() { return new Probe; }

TEST_F(OpcodeTest, TaskControl)
{
    pel::RegisterSceneTask(500, &MakeProbe);
    RunOnce("task 0, 500, 0\n");
    EXPECT_EQ(pel::CTaskMng::GetTaskPriority(500), 100) << "priority 0 means 100";

    RunOnce("task 4, 500, L0\n task 3, 500, L1\n mov G0, $L1\n task 7, 500, L0\n task 6, 500, L1\n mov G1, $L1\n"
            "task 5, 500, L0\n task 3, 500, L1\n mov G2, $L1\n task 2, 999, L0\n jtask 500, @k\n end\n"
            "@k: task 1, 500, L0\n");
    EXPECT_EQ(ScriptGlobalVars[0], 1);
    EXPECT_EQ(ScriptGlobalVars[1], 1);
    EXPECT_EQ(ScriptGlobalVars[2], 0);
    EXPECT_FALSE(pel::CTaskMng::ExistsTask(500));

    // Values of the resident holder, and waits on them.
    RunOnce("taskonce 10001\n taskonce 10001\n tset 10001, 3, 42\n tget 10001, 3, G0\n tget 77, 3, G1\n");
    EXPECT_EQ(ScriptGlobalVars[0], 42);
    pel::CTask* holder = pel::CTaskMng::FindTask(10001);
    ASSERT_NE(holder, nullptr);
    int count = 0;
    pel::CTaskMng::ForEachTaskWithId(10001, [](pel::CTask*, void* n) { ++*static_cast<int*>(n); }, &count);
    EXPECT_EQ(count, 1);

    Start(std::string(kHeader) + "    twait 10001, 4, 4, 1\n    twait 555, 4, 0, 0\n    twait 10001, 4, 9, 0\n"
                                 "    set G0, 5\n    end\n");
    ScriptGlobalVars[0] = 0;
    Frame();
    Frame();
    EXPECT_EQ(ScriptGlobalVars[0], 0) << "waits while value 4 is not 1";
    holder->SetValue(4, 1);
    Frame();
    EXPECT_EQ(ScriptGlobalVars[0], 5) << "a missing task and an unknown comparison go on at once";
}

TEST_F(OpcodeTest, PadWordsAndStick)
{
    auto* pad = peripheral->GetPadState(0);
    pad->SetState(1, 2, 3, 4, 5);
    pad->SetAxis(0, 0.75f);
    RunOnce("padprev G0\n padcur G1\n padpress G2\n padrep G3\n stickx L4\n jinput @in\n end\n @in: mov G4, $L4\n");
    EXPECT_EQ(ScriptGlobalVars[0], 1);
    EXPECT_EQ(ScriptGlobalVars[1], 2);
    EXPECT_EQ(ScriptGlobalVars[2], 3);
    EXPECT_EQ(ScriptGlobalVars[3], 5);
    float f;
    std::memcpy(&f, &ScriptGlobalVars[4], 4);
    EXPECT_FLOAT_EQ(f, 0.75f);
}

TEST_F(OpcodeTest, FormattedStartNamesAndFind)
{
    // Scripts started by name find no image: they are listed until the end
    // of the update that finds them, so a search in the same frame sees them.
    Start(std::string(kHeader) + "startf 3, \"s%02d\"\n startf2 1, 2, \"m%d_%d\"\n start \"Plain.script\"\n"
                                 "jscript \"S03\", @a\n end\n"
                                 "@a: jscript \"m2_1\", @b\n end\n" // the second value fills the first placeholder
                                 "@b: jscript \"plain.SCRIPT\", @c\n end\n"
                                 "@c: jscript \"nothing\", @d\n set G0, 1\n end\n"
                                 "@d: end\n");
    ScriptGlobalVars[0] = 0;
    Frame();
    EXPECT_EQ(ScriptGlobalVars[0], 1);
    EXPECT_EQ(CScriptMng::GetScriptCount(), 0u);
    EXPECT_EQ(CScriptMng::FindScript("s03"), nullptr);
}

TEST(ScriptFormat, OnlyIntegerConversionsAreFilled)
{
    struct Case {
        const char* format;
        int arg;
        const char* out;
    } cases[] = {
        {"%02d", 3, "03"}, {"%-4d|", 7, "7   |"}, {"%+d", 5, "+5"}, {"%x", 255, "ff"}, {"%#X", 255, "0XFF"},
        {"%05d", -42, "-0042"}, {"100%%", 0, "100%"}, {"%s%n%p", 1, "%s%n%p"}, {"%u", -1, "4294967295"},
        {"%o", 8, "10"}, {"end%", 1, "end%"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_TRUE(pel::FormatScriptText(c.format, &c.arg, 1, 255, out)) << c.format;
        EXPECT_EQ(out, c.out) << c.format;
    }
    std::string out;
    EXPECT_FALSE(pel::FormatScriptText("%300d", nullptr, 0, 255, out));
    EXPECT_FALSE(pel::FormatScriptText(std::string(300, 'a'), nullptr, 0, 255, out));
}

TEST_F(OpcodeTest, BadImagesEndTheirScript)
{
    const char* bodies[] = {
        "@l: jmp @l\n",              // never yields: the budget ends it
        "set L200, 1\n",             // beyond the declared locals
        "fset 9\n",                  // beyond the declared flags
        ".bytes 0, 0, 0, 0\n",       // a length of 0 would never advance
        ".bytes 4, 6, 0, 0, 1, 0\n", // operands cut short
        "jmp 60000\n",               // outside the code
        "ret\n",                     // return without a call
    };
    for (const char* body : bodies) {
        Start(std::string(kHeader) + "    set G0, 1\n    " + body + "    set G0, 2\n    wait 100\n");
        ScriptGlobalVars[0] = 0;
        Frame();
        Frame();
        EXPECT_EQ(CScriptMng::GetScriptCount(), 0u) << body;
        EXPECT_EQ(ScriptGlobalVars[0], 1) << body;
    }
}

TEST_F(OpcodeTest, BadHeadersBindNothing)
{
    std::vector<uint8_t> tiny(10, 0);
    std::vector<uint8_t> noThreads = {'P', 'E', 'L', 'L', 'O', 'R', 'O', 1, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> tooMany = noThreads;
    tooMany[8] = 33;
    for (auto* img : {&tiny, &noThreads, &tooMany}) {
        pel::CScript* s = CScriptMng::CreateScript("bad", img->data(), img->size(), false);
        EXPECT_FALSE(s->HasImage());
    }
    Frame();
    EXPECT_EQ(CScriptMng::GetScriptCount(), 0u) << "scripts without an image are removed in the update";
}

TEST_F(OpcodeTest, ThreadsRunInOrderAndEndSeparately)
{
    Start(".threads @a @b\n.locals 2\n.flags 0\n@a: set G0, 1\n endthread\n@b: add G0, 10\n wait 0\n add G0, 100\n end\n");
    ScriptGlobalVars[0] = 0;
    Frame();
    EXPECT_EQ(ScriptGlobalVars[0], 11);
    Frame();
    EXPECT_EQ(ScriptGlobalVars[0], 111);
    EXPECT_EQ(CScriptMng::GetScriptCount(), 0u);
}

TEST_F(OpcodeTest, LineOfTheCurrentInstruction)
{
    // A hand-made image with a line table after the code.
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(pelscript::Assemble(std::string(kHeader) + "    nop\n    nop\n    wait 5\n    end\n", image, error));
    const auto table = static_cast<uint16_t>(image.size());
    image[14] = uint8_t(table);
    image[15] = uint8_t(table >> 8);
    for (uint16_t line : {0, 10, 11, 12, 13}) {
        image.push_back(uint8_t(line));
        image.push_back(uint8_t(line >> 8));
    }
    pel::CScript* s = CScriptMng::CreateScript("lines", image.data(), image.size(), false);
    Frame();
    int line = 0;
    EXPECT_EQ(s->CurrentThread().position, 14);
    EXPECT_TRUE(s->GetCurrentLine(line));
    EXPECT_EQ(line, 13) << "the thread stands on the end after the wait";
}

TEST(AppTask, ValueKinds)
{
    pel::CAppTask t;
    for (int k = 3; k <= 6; ++k) t.SetValue(k, k * 10);
    t.SetValue(7, 99);
    EXPECT_EQ(t.GetValue(3), 30);
    EXPECT_EQ(t.GetValue(6), 60);
    EXPECT_EQ(t.GetValue(7), 0);
    EXPECT_EQ(t.GetValue(0), -1);
}

TEST(SceneFactory, UnknownIdsCreateNothing)
{
    pel::ClearSceneTasks();
    pel::RegisterEngineSceneTasks();
    EXPECT_EQ(pel::CreateSceneTaskWithParam(99, 5), nullptr);
    EXPECT_EQ(pel::CreateSceneTask(20000), nullptr);
    pel::CTask* t = pel::CreateSceneTaskWithParam(10001, 5);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetParam(), 5);
    EXPECT_EQ(t->GetId(), -1) << "the manager sets the id";
    delete t;
    pel::ClearSceneTasks();
}

TEST(ScriptHelperTask, ResultsOutsideTheFourAreZero)
{
    pel::CScriptHelperTask t;
    EXPECT_EQ(t.GetResult(4), 0);
    EXPECT_EQ(t.GetResult(-1), 0);
    EXPECT_FALSE(t.IsFinished());
}

} // namespace

namespace {

TEST_F(OpcodeTest, FadeAndResidentArchivesWithoutTheirManagers)
{
    // No fade task and no archive manager yet: fades do nothing, archive
    // loads wait.
    ScriptGlobalVars[0] = 0;
    Start(std::string(kHeader) + "    fade 0, 10, 0, 0\n    fade 1, 0, 0, 0\n    resident 0, 3\n    resident 9, 9\n"
                                 "    set G0, 1\n    resident 1, 1\n    set G0, 2\n    end\n");
    Frame();
    Frame();
    EXPECT_EQ(ScriptGlobalVars[0], 1);
    EXPECT_EQ(CScriptMng::GetScriptCount(), 1u);
}

TEST_F(OpcodeTest, FadeSubCommandsActOnTheFadeTask)
{
    using pel::CTaskFade;
    pel::CTaskMng::CreateTask(15000, 100);
    CTaskFade* fade = CTaskFade::GetInstance();
    ASSERT_NE(fade, nullptr);
    auto done = [](CTaskFade& f, int type, int frames) {
        f.StartFade(type, frames, 31, 31, 0);
        for (int i = 0; i <= frames; ++i) f.Update(0.0f);
    };
    struct Case {
        const char* what;
        std::function<void(CTaskFade&)> before;
        int sub;
        int32_t value;
        bool next; // result 0: the script goes on this frame
        std::function<bool(const CTaskFade&)> after;
    } cases[] = {
        {"0 begins", [](CTaskFade& f) { f.SetType(1); }, 0, 7, true,
         [](const CTaskFade& f) { return f.GetFrames() == 7 && f.GetStep() == 1 && !f.IsDone(); }},
        {"0 with -5 on a circle", [](CTaskFade& f) { f.SetType(6); }, 0, -5, true,
         [](const CTaskFade& f) { return f.GetFrames() == 0; }},
        {"1 running", [](CTaskFade& f) { f.StartFade(1, 5, 31, 31, 0); }, 1, 0, false, nullptr},
        {"1 finished", [&](CTaskFade& f) { done(f, 1, 0); }, 1, 0, true, nullptr},
        {"2 from", nullptr, 2, 0x3F000000, true,
         [](const CTaskFade& f) { return f.GetFromColour().r == 0.5f && f.GetFromColour().a == 0.5f; }},
        {"3 to", nullptr, 3, 0x3F800000, true,
         [](const CTaskFade& f) { return f.GetToColour().g == 1.0f && f.GetToColour().a == 1.0f; }},
        {"4 shows", [](CTaskFade& f) { f.SetShown(false); }, 4, 0, true,
         [](const CTaskFade& f) { return f.IsShown(); }},
        {"5 hides", nullptr, 5, 0, true, [](const CTaskFade& f) { return !f.IsShown(); }},
        {"9 type", [](CTaskFade& f) { f.SetShown(true); }, 9, 8, true,
         [](const CTaskFade& f) { return f.GetType() == 8; }},
        {"10 codes", nullptr, 10, 3, true,
         [](const CTaskFade& f) { return f.GetCodeA() == 3 && f.GetCodeB() == 3; }},
        {"11 circle value", nullptr, 11, 42, true, [](const CTaskFade& f) { return f.GetCircleValue() == 42; }},
        {"12 type 4 running", [&](CTaskFade& f) { done(f, 1, 0); f.StartFade(5, 10, 31, 31, 0); }, 12, 0, false,
         nullptr},
        {"12 type 4 done", [&](CTaskFade& f) { f.SetReverseToClear(false); done(f, 4, 0); }, 12, 0, true, nullptr},
        {"12 other done, reverse-to-clear", [&](CTaskFade& f) { done(f, 1, 0); f.SetReverseToClear(true); }, 12, 0,
         true, nullptr},
        {"12 other done, not", [&](CTaskFade& f) { done(f, 1, 0); f.SetReverseToClear(false); }, 12, 0, false,
         nullptr},
        {"12 other running", [](CTaskFade& f) { f.SetReverseToClear(true); f.StartFade(1, 5, 31, 31, 0); }, 12, 0,
         false, nullptr},
        {"other", nullptr, 7, 0, true, nullptr},
    };
    for (const Case& c : cases) {
        scripts.reset();
        scripts = std::make_unique<pel::CScriptMng>();
        pel::RegisterScriptCommands();
        if (c.before) c.before(*fade);
        ScriptGlobalVars[0] = 0;
        Start(std::string(kHeader) + "    fade " + std::to_string(c.sub) + ", " + std::to_string(c.value) +
              ", 0, 0\n    set G0, 1\n    end\n");
        Frame();
        EXPECT_EQ(ScriptGlobalVars[0], c.next ? 1 : 0) << c.what;
        if (c.after) {
            EXPECT_TRUE(c.after(*fade)) << c.what;
        }
    }
}

} // namespace
