/*
 * Checks that loading the script table reads it from the archives open at that moment, by loading
 * it once with the archive open and once after it has closed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "disc/arcbuilder.h"
#include "escript/escript.h"
#include "rules/script/scripttable.h"
#include "storage/arc/carc.h"
#include "storage/content/content_fixture.h"

namespace {

class ScriptArchiveTest : public content_test::ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        pel::CreateArcMng();
    }
};

TEST_F(ScriptArchiveTest, TableComesFromTheLoadedArchives)
{
    pel::tools::ArcBuilder arc;
    ASSERT_TRUE(arc.AddData(ScriptTable::kFileName, 0,
                            escript::BuildDataFile({escript::AssembleImage("push 1\nstore 0\nend"),
                                                    escript::AssembleImage("push 2\nstore 0\nend"),
                                                    escript::AssembleImage("end")})));
    content_test::WriteBytes(m_loose / "script.lzs", arc.BuildLzs());
    {
        // The block ends the life of loaded, so that the second Load runs without the archive. A
        // script of nothing but end still counts, which makes 3.
        pel::CArc loaded(pel::GetResourcePath("script.lzs", false));
        ScriptTable::Load();
        EXPECT_EQ(ScriptTable::Count(), 3u);
    }
    // With the archive gone the file is missing: an empty table.
    ScriptTable::Load();
    EXPECT_EQ(ScriptTable::Count(), 0u);
}

} // namespace
