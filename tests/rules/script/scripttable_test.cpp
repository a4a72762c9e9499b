/*
 * Checks how a data file of script images becomes the script table, and how players start scripts
 * from it. A test builds a file, hands it to ScriptTable::Load, then reads Count or loads an image
 * into a RecordingPlayer. The table is shared by the tests, so each one loads its own file first
 * and relies on nothing left by another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rules/script/scriptfixture.h"
#include "rules/script/scripttable.h"

using scripttest::LogCounter;
using scripttest::RecordingPlayer;

namespace {

void LoadTable(const std::vector<uint8_t>& file)
{
    ScriptTable::Load(file.data(), file.size());
}

std::vector<uint8_t> TwoScripts()
{
    return escript::BuildDataFile({
        escript::AssembleImage("push 1\nstore 0\nend"),
        escript::AssembleImage("push 2\nstore 0\nend"),
    });
}

TEST(ScriptTableTest, SmallestFileStartsAndEnds)
{
    const std::vector<uint8_t> file = {0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x52, 0x49, 0x46,
                                       0x46, 0x11, 0x00, 0x00, 0x00, 0x53, 0x43, 0x52, 0x20, 0x43, 0x4F,
                                       0x44, 0x45, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x20};
    ASSERT_EQ(file.size(), 33u);
    EXPECT_EQ(escript::BuildDataFile({escript::AssembleImage("end")}), file);
    LoadTable(file);
    ASSERT_EQ(ScriptTable::Count(), 1u);
    RecordingPlayer p;
    ASSERT_TRUE(p.LoadScript(ScriptTable::Get(0)));
    EXPECT_EQ(p.GetState(), 1);
    EXPECT_EQ(p.Run(), 0);
    EXPECT_EQ(p.GetState(), 0);
}

TEST(ScriptTableTest, ImagesByNumberInAnyOrder)
{
    // Image 1 is stored before image 0.
    const std::vector<uint8_t> a = escript::AssembleImage("push 10\nstore 0\nend");
    const std::vector<uint8_t> b = escript::AssembleImage("push 20\nstore 0\nend");
    std::vector<uint8_t> file = {2, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0};
    // Offsets count from the last entry of the offset list, which is byte 8 here. Image 1 has
    // offset 4 and so starts at byte 12, right behind the list. Image 0 starts at 12 + b.size(),
    // hence the offset 4 + b.size().
    const uint32_t offsetA = 4 + static_cast<uint32_t>(b.size());
    std::memcpy(file.data() + 4, &offsetA, 4);
    file.insert(file.end(), b.begin(), b.end());
    file.insert(file.end(), a.begin(), a.end());
    LoadTable(file);
    ASSERT_EQ(ScriptTable::Count(), 2u);
    for (uint32_t n : {0u, 1u}) {
        RecordingPlayer p;
        ASSERT_TRUE(p.LoadScript(ScriptTable::Get(n)));
        EXPECT_EQ(p.Run(), 0);
        EXPECT_EQ(p.Local(0), n == 0 ? 10 : 20);
    }
}

TEST(ScriptTableTest, ReloadsRebuildTheTable)
{
    LoadTable(TwoScripts());
    LoadTable(TwoScripts());
    EXPECT_EQ(ScriptTable::Count(), 2u); // not doubled
    // Two scripts are loaded before each round, so a result of 0 shows that a zero or negative
    // count empties a filled table instead of leaving it as it was.
    for (int32_t count : {0, -1, INT32_MIN}) {
        LoadTable(TwoScripts());
        std::vector<uint8_t> file(4);
        std::memcpy(file.data(), &count, 4);
        LoadTable(file);
        EXPECT_EQ(ScriptTable::Count(), 0u) << count;
    }
}

TEST(ScriptTableTest, BadFilesGiveAnEmptyTableAndOneLogLine)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool missing;
    };
    // Three offsets need 12 bytes, but only 4 follow the count. A count of 0x7fffffff would need
    // almost 8 GiB of offsets.
    const Case cases[] = {
        {"missing file", {}, true},
        {"shorter than the count", {1, 0}, false},
        {"offset list past the end", {3, 0, 0, 0, 4, 0, 0, 0}, false},
        {"huge count", {0xff, 0xff, 0xff, 0x7f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTable(TwoScripts());
        // Created after the good load, so it counts only the lines of the bad one.
        LogCounter log;
        if (c.missing) {
            ScriptTable::Load(nullptr, 0);
        } else {
            LoadTable(c.file);
        }
        EXPECT_EQ(ScriptTable::Count(), 0u);
        EXPECT_EQ(log.Lines(), 1u);
        EXPECT_FALSE(ScriptTable::Get(0));
    }
}

TEST(ScriptTableTest, BadNumbersAndOffsetsAreRefusedAtStart)
{
    // Image 1 lies past the end of the file; image 0 is fine.
    std::vector<uint8_t> file = escript::BuildDataFile({escript::AssembleImage("end"), escript::AssembleImage("end")});
    // Bytes 8 and 9 are the low half of image 1's offset, which becomes at least 0xfff0, far
    // beyond this small file. Load still counts both entries; the bad offset shows only when the
    // image is started.
    file[8] = 0xf0;
    file[9] = 0xff;
    LoadTable(file);
    ASSERT_EQ(ScriptTable::Count(), 2u);
    RecordingPlayer p;
    EXPECT_TRUE(p.LoadScript(ScriptTable::Get(0)));
    EXPECT_FALSE(p.LoadScript(ScriptTable::Get(1)));
    EXPECT_FALSE(p.LoadScript(ScriptTable::Get(2)));
    EXPECT_FALSE(p.LoadScript(ScriptTable::Get(0xffffffffu)));
}

TEST(ScriptTableTest, TableWorksOnItsOwnCopy)
{
    std::vector<uint8_t> file = escript::BuildDataFile({escript::AssembleImage(".string \"name\"\nend")});
    const std::vector<uint8_t> original = file;
    LoadTable(file);
    RecordingPlayer p;
    ASSERT_TRUE(p.LoadScript(ScriptTable::Get(0)));
    std::span<uint8_t> text;
    ASSERT_TRUE(p.GetString(0, text));
    // GetString gives a view into the table's own bytes, so this write changes what later players
    // read, but not the caller's file.
    text[0] = 0; // as the placeholder cut does
    EXPECT_EQ(file, original);
    // Another start from the same table sees the cut.
    RecordingPlayer q;
    ASSERT_TRUE(q.LoadScript(ScriptTable::Get(0)));
    ASSERT_TRUE(q.GetString(0, text));
    EXPECT_TRUE(text.empty());
}

TEST(ScriptTableTest, ReloadKeepsAWaitingScriptAlive)
{
    LoadTable(escript::BuildDataFile({escript::AssembleImage(R"(
        .string "before"
        call 1
        push 7
        store 0
        end
    )")}));
    RecordingPlayer p;
    p.On(1, {.arity = 0, .pushes = false, .result = 0, .code = 1});
    ASSERT_TRUE(p.LoadScript(ScriptTable::Get(0)));
    ASSERT_EQ(p.Run(), 1);
    // The table is rebuilt from another file while the script waits.
    LoadTable(TwoScripts());
    // Read as a signed count, 0xA5A5A5A5 is negative, so this load leaves no scripts. The 4096
    // bytes may also land in freed memory, which would spoil "before" if the player did not keep
    // its image alive.
    std::vector<uint8_t> junk(4096, 0xA5);
    LoadTable(junk);
    std::span<uint8_t> text;
    ASSERT_TRUE(p.GetString(0, text));
    EXPECT_EQ(std::string(text.begin(), text.end()), "before");
    EXPECT_EQ(p.Run(), 0);
    EXPECT_EQ(p.Local(0), 7);
}

} // namespace
