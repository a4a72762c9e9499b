#include <string>

#include "script_test_util.h"
#include "storage/content/content_fixture.h"
#include "storage/lzs/lzs.h"
#include "storage/script/scriptglobals.h"

using pel::CScriptMng;
using pel::ScriptGlobalVars;

namespace {

// Engine scripts started from files: an ".lzs" block under the loose root.
class LoadScriptTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_content.SetUp();
    }
    void TearDown() override
    {
        m_content.TearDown();
        ScriptFixture::TearDown();
    }
    void PutScript(const std::string& name, const std::string& source)
    {
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(pelscript::Assemble(source, image, error)) << error;
        content_test::WriteBytes(m_content.Loose() / name, pel::LzsEncode(image.data(), image.size()));
    }

    struct Content : content_test::ContentTest {
        void SetUp() override { ContentTest::SetUp(); }
        void TearDown() override { ContentTest::TearDown(); }
        void TestBody() override {}
        const std::filesystem::path& Loose() const { return m_loose; }
    } m_content;
};

TEST_F(LoadScriptTest, ParentResumesTheFrameAfterItsChildEnds)
{
    // The child runs its first frame in the same update, after its parent.
    PutScript("script/child03.lzs", ".threads @a\n.locals 2\n.flags 0\n@a: add G1, 1\n wait 0\n add G1, 10\n end\n");
    Start(".threads @a\n.locals 2\n.flags 0\n@a: load 1, \"script/child%02d.lzs\", 3\n set G0, 1\n end\n",
          "parent");
    ScriptGlobalVars[0] = ScriptGlobalVars[1] = 0;
    Frame();
    EXPECT_EQ(ScriptGlobalVars[1], 1) << "the child ran in the parent's frame";
    ASSERT_NE(CScriptMng::FindScript("script/child03.lzs"), nullptr);
    Frame(); // the child ends; its record goes at the end of this update
    EXPECT_EQ(ScriptGlobalVars[1], 11);
    EXPECT_EQ(ScriptGlobalVars[0], 0);
    Frame(); // the parent sees the signal
    EXPECT_EQ(ScriptGlobalVars[0], 1);
}

TEST_F(LoadScriptTest, MissingOrUnreadableFileIsSkipped)
{
    content_test::WriteBytes(m_content.Loose() / "bad.lzs", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
    Start(".threads @a\n.locals 2\n.flags 0\n@a: load 0, \"none.lzs\", 0\n load 0, \"bad.lzs\", 0\n"
          " load 0, \"../escape.lzs\", 0\n set G0, 7\n end\n");
    ScriptGlobalVars[0] = 0;
    Frame();
    EXPECT_EQ(ScriptGlobalVars[0], 7);
    EXPECT_EQ(CScriptMng::GetScriptCount(), 0u);
}

TEST_F(LoadScriptTest, ChildEndingAfterItsParentSignalsNothing)
{
    // The parent waits for a child that never ends, then its second thread
    // ends the whole script first.
    PutScript("kid.lzs", ".threads @a\n.locals 2\n.flags 0\n@a: wait 0\n jmp @a\n");
    Start(".threads @a @b\n.locals 2\n.flags 0\n@a: load 1, \"kid.lzs\", 0\n end\n@b: wait 0\n end\n");
    Frame();
    EXPECT_EQ(CScriptMng::GetScriptCount(), 2u);
    Frame();
    EXPECT_EQ(CScriptMng::GetScriptCount(), 1u);
    scripts.reset(); // deletes the child; its signal target is gone
    SUCCEED();
}

TEST_F(LoadScriptTest, ScriptsStartedByNameWithoutAFileDoNotPileUp)
{
    // One start of a missing script each frame, and one waited for.
    Start(".threads @a\n.locals 2\n.flags 0\n@a: start \"script/none.lzs\"\n wait 0\n jmp @a\n");
    Start(".threads @a\n.locals 2\n.flags 0\n@a: startwait \"script/gone.lzs\"\n set G2, 5\n end\n", "waiter");
    ScriptGlobalVars[2] = 0;
    for (int frame = 0; frame < 50; ++frame) {
        Frame();
        EXPECT_EQ(CScriptMng::GetScriptCount(), frame == 0 ? 2u : 1u) << frame; // the waiter ends in frame 1
    }
    EXPECT_EQ(CScriptMng::FindScript("script/none.lzs"), nullptr);
    EXPECT_EQ(ScriptGlobalVars[2], 5) << "the waiter resumes once its child is removed";
}

} // namespace
