#include <fstream>
#include <iterator>
#include <string>

#include "render/fade/ctaskfade.h"
#include "script_test_util.h"
#include "storage/script/scriptglobals.h"

// The size is a separate symbol because an array declared without a bound has no sizeof here.
extern const unsigned char g_bootScriptImage[];
extern const std::size_t g_bootScriptImage_size;

using pel::CTaskMng;
using pel::ScriptGlobalVars;

namespace {

// A stand-in scene: ends itself after `frames` updates, writing its result.
struct SceneScript {
    int frames = 3;
    int result = 0;
    int created = 0;
    // Like seenG0, stays -1 until the scene is first created; after that both describe the latest
    // creation.
    int createdFrame = -1;
    int seenG0 = -1;
};
SceneScript g_title, g_charaMake, g_mainGame;
int g_frame = 0;

// The record's address is the template argument, so each scene gets its own class, and the counts
// outlive the task that made them.
template <SceneScript* S>
class StandIn : public pel::CTask {
public:
    StandIn()
    {
        ++S->created;
        S->createdFrame = g_frame;
        S->seenG0 = ScriptGlobalVars[0];
    }
    void Update(float) override
    {
        // The limit is read on each update, so changing frames also affects a task already
        // running. With 3 the third update ends it; 0 would not match, as the count is already 1
        // at the first comparison.
        if (++m_updates == S->frames) {
            ScriptGlobalVars[4] = S->result;
            CTaskMng::KillTask(this);
        }
    }

private:
    int m_updates = 0;
};

class Pointing : public pel::CTask {};

class BootTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        g_title = g_charaMake = g_mainGame = SceneScript{};
        g_frame = 0;
        bootHook = &pel::LoadBootScript;
        ScriptFixture::SetUp();
        // The cast makes each lambda return pel::CTask* instead of its concrete type.
        pel::RegisterSceneTask(3100, [] { return static_cast<pel::CTask*>(new StandIn<&g_title>); });
        pel::RegisterSceneTask(1001, [] { return static_cast<pel::CTask*>(new StandIn<&g_charaMake>); });
        pel::RegisterSceneTask(100, [] { return static_cast<pel::CTask*>(new StandIn<&g_mainGame>); });
        pel::RegisterSceneTask(3200, [] { return static_cast<pel::CTask*>(new Pointing); });
    }
    void TearDown() override
    {
        ScriptFixture::TearDown();
        // The hook is static, not tied to the fixture object, so it would otherwise stay set for
        // later tests.
        pel::CScriptMng::SetBootHook(nullptr);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Counted before the frame runs, so a task created in the first frame records 1.
            ++g_frame;
            Frame();
        }
    }
};

TEST_F(BootTest, ResidentTasksThenFadesThenTitle)
{
    ASSERT_NE(pel::CScriptMng::FindScript("./script/program/boot.bin"), nullptr);
    Frames(1);
    EXPECT_TRUE(CTaskMng::ExistsTask(15000));
    EXPECT_TRUE(CTaskMng::ExistsTask(3200));
    EXPECT_FALSE(CTaskMng::ExistsTask(20000));
    EXPECT_EQ(CTaskMng::GetTaskPriority(3200), 20);
    EXPECT_FALSE(CTaskMng::ExistsTask(10001));
    Frames(1);
    EXPECT_FALSE(CTaskMng::ExistsTask(10001));
    Frames(1);
    EXPECT_TRUE(CTaskMng::ExistsTask(10001)) << "the one-frame wait resumes in frame 3";
    EXPECT_EQ(CTaskMng::GetTaskPriority(10001), 100);
    // Frame 3 starts the one-frame fade, frame 4 the thirty-frame one; the
    // title comes once that has run.
    Frames(30);
    EXPECT_EQ(g_title.created, 0);
    // The long fade starts in frame 4, and 4 + 30 = 34 is the first frame with a title.
    Frames(1);
    EXPECT_EQ(g_title.created, 1);
    EXPECT_EQ(g_title.createdFrame, 34);
    EXPECT_EQ(g_title.seenG0, 0);
    EXPECT_EQ(CTaskMng::GetTaskPriority(3100), 1001);
    EXPECT_EQ(pel::CTaskFade::GetInstance()->GetType(), 0);
}

TEST_F(BootTest, TitleResultChoosesTheWay)
{
    struct Case {
        int titleResult, makeResult;
        int makes, games;
        int titlesAfter;
    } cases[] = {
        {1, 0, 0, 1, 2}, // load: straight to the main game, then the title again
        {0, 0, 1, 1, 2}, // new game: character making first
        {0, 1, 1, 0, 2}, // cancelled character making: back to the title
        {0, 2, 1, 1, 2}, // any other result goes on to the main game
    };
    for (const auto& c : cases) {
        // The framework has already called SetUp and calls TearDown after the body, so tearing
        // down first keeps the calls paired while each case starts afresh.
        TearDown();
        SetUp();
        g_title.result = c.titleResult;
        g_charaMake.result = c.makeResult;
        g_mainGame.frames = 5;
        // Long enough for one round; the second title waits (frames far off).
        Frames(34 + 3);
        // The first title updates in frames 34, 35 and 36 and is gone by frame 37, so the longer
        // life applies to the second one alone. In the load case the game runs from 37 to 41 and
        // the title returns in 42, well inside the 40 frames that follow.
        g_title.frames = 1000;
        Frames(40);
        EXPECT_EQ(g_charaMake.created, c.makes) << c.titleResult << "/" << c.makeResult;
        EXPECT_EQ(g_mainGame.created, c.games) << c.titleResult << "/" << c.makeResult;
        EXPECT_EQ(g_title.created, c.titlesAfter) << c.titleResult << "/" << c.makeResult;
        EXPECT_EQ(g_title.seenG0, 1) << "the title seen again skips its logos";
        if (c.games) {
            EXPECT_EQ(g_mainGame.seenG0, 0);
        }
    }
}

TEST_F(BootTest, TitleStartsInTheFrameAfterTheMainGameEnds)
{
    g_title.result = 1;
    g_mainGame.frames = 4;
    Frames(34 + 3);
    ASSERT_EQ(g_mainGame.created, 1);
    const int gameFrame = g_mainGame.createdFrame;
    g_title.frames = 1000;
    // A game created in frame 37 updates in 37 to 40, so the title is due in 41.
    Frames(10);
    // The game kills itself in its 4th update; the script run of the next
    // frame sees it gone and starts the title at once.
    EXPECT_EQ(g_title.createdFrame, gameFrame + 4);
    EXPECT_EQ(ScriptGlobalVars[0], 1);
}

TEST_F(BootTest, ResidentRoutineRunsOnce)
{
    // The boot flow calls it once; calling it again must add nothing.
    std::ifstream in(std::string(PEL_TEST_SOURCE_DIR) + "/app/src/storage/script/boot.pasm");
    std::string source((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(source.empty());
    const auto at = source.find("call @empty");
    ASSERT_NE(at, std::string::npos);
    // 11 is the length of "call @empty"; just the first occurrence is replaced.
    source.replace(at, 11, "call @resident");
    // The old manager is destroyed first; assigning the new one directly would construct it while
    // the old one still existed.
    scripts.reset();
    pel::CScriptMng::SetBootHook(nullptr);
    scripts = std::make_unique<pel::CScriptMng>();
    Start(source, "twice");
    Frames(6);
    int fades = 0, pointers = 0, holders = 0;
    // Without captures the lambda converts to a plain function pointer, so the counter travels
    // through the void* argument.
    auto count = [](pel::CTask*, void* n) { ++*static_cast<int*>(n); };
    CTaskMng::ForEachTaskWithId(15000, count, &fades);
    CTaskMng::ForEachTaskWithId(3200, count, &pointers);
    CTaskMng::ForEachTaskWithId(10001, count, &holders);
    EXPECT_EQ(fades, 1);
    EXPECT_EQ(pointers, 1);
    EXPECT_EQ(holders, 1);
}

TEST(BootImage, SourceAndListingRoundTrip)
{
    std::ifstream in(std::string(PEL_TEST_SOURCE_DIR) + "/app/src/storage/script/boot.pasm");
    const std::string source((std::istreambuf_iterator<char>(in)), {});
    std::vector<uint8_t> image;
    std::string error, listing, listing2;
    ASSERT_TRUE(pelscript::Assemble(source, image, error)) << error;
    EXPECT_EQ(image, std::vector<uint8_t>(g_bootScriptImage, g_bootScriptImage + g_bootScriptImage_size))
        << "the embedded image is the source's";
    ASSERT_TRUE(pelscript::Disassemble(image, listing, error)) << error;
    std::vector<uint8_t> again;
    ASSERT_TRUE(pelscript::Assemble(listing, again, error)) << error;
    // The listing is compared by what it assembles to, not with the source text, whose layout it
    // need not repeat.
    EXPECT_EQ(again, image);
    ASSERT_TRUE(pelscript::Disassemble(again, listing2, error));
    EXPECT_EQ(listing2, listing);
    // Header: one thread, 18 locals, no flags, no line table.
    EXPECT_EQ(image[8], 1);
    EXPECT_EQ(image[10], 18);
    EXPECT_EQ(image[12], 0);
    EXPECT_EQ(image[14], 0);
}

TEST(Pelscript, RejectsBadSource)
{
    const char* bad[] = {
        "nop\n",                                        // no .threads
        ".threads @a\n@a: jmp @nowhere\n",              // unknown label
        ".threads @a\n@a: set L1\n",                    // operand count
        ".threads @a\n@a: set X1, 2\n",                 // bad variable
        ".threads @a\n@a: start \"open\n",              // unterminated string
        ".threads @a\n@a: frobnicate\n",                // unknown mnemonic
        ".threads @a\n@a: nop\n@a: nop\n",              // label twice
    };
    // The snippets after the first declare their thread, which leaves the one defect noted beside
    // each as the reason to fail. The message must contain "line" in lower case; its other wording
    // is free.
    for (const char* src : bad) {
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_FALSE(pelscript::Assemble(src, image, error)) << src;
        EXPECT_NE(error.find("line"), std::string::npos) << src;
    }
}

} // namespace
