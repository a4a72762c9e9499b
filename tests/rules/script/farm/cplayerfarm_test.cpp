/*
 * Checks the farm player without a field scene: starting and replacing scripts, pushing values
 * from outside, reading script strings and owning script archives. Most tests put a player over a
 * plain FarmMainData, fill the script table and start a script that stops at command 169, which
 * leaves the stack and strings open to inspection between runs. Reading a string through
 * GetScriptString can shorten it in the loaded image, so the order of raw and cut reads matters in
 * the string tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "rules/script/farm/farmfixture.h"
#include "rules/script/scriptfixture.h"
#include "storage/arc/carc.h"

using farmtest::Pushes;
using farmtest::ScopedScripts;
using farmtest::Stack;
using FARMMAIN::cPlayerFarm;
using FARMMAIN::FarmMainData;

namespace {

TEST(FarmPlayerTest, StartsIdleWithoutAFieldScene)
{
    FarmMainData data;
    cPlayerFarm p(&data);
    EXPECT_EQ(p.GetFarmMainData(), &data);
    EXPECT_EQ(p.GetState(), 0);
    EXPECT_EQ(p.StackCount(), 0u);
    EXPECT_EQ(p.GetMapScene(), nullptr);
    EXPECT_EQ(p.GetStartParam(), 0);
    EXPECT_EQ(p.ScriptArchiveCount(), 0u);
    // With no script started, Run gives the same 0 as a script that has ended.
    EXPECT_EQ(p.Run(), 0);
}

TEST(FarmPlayerTest, StartParameterIsStoredWhateverTheLoad)
{
    FarmMainData data;
    cPlayerFarm p(&data);
    ScopedScripts scripts({"end"});
    struct Case {
        int32_t script;
        bool loaded;
    };
    // The table holds one script, so 1 is the first number past its end. The parameter rises with
    // each case, from 11 to 14, so a value kept from the case before would not pass for the new
    // one.
    const Case cases[] = {{0, true}, {1, false}, {-1, false}, {0x7FFFFFFF, false}};
    int32_t param = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(p.StartScript(c.script, ++param), c.loaded);
        EXPECT_EQ(p.GetStartParam(), param);
    }
}

TEST(FarmPlayerTest, StartReplacesAWaitingScript)
{
    FarmMainData data;
    cPlayerFarm p(&data);
    // Script 0 waits with 1 in local 2 and two values on the stack. Script 1 then reads local 2
    // and its start parameter, so {0, 3} means that the locals were cleared and the new parameter
    // is in place.
    ScopedScripts scripts({"push 1\nstore 2\npush 4\npush 5\ncall 169\npush 6\nend", "load 2\ncall 375\nend"});
    ASSERT_TRUE(p.StartScript(0, 0));
    ASSERT_EQ(p.Run(), 1);
    ASSERT_EQ(Stack(p), (std::vector<int32_t>{4, 5}));
    ASSERT_TRUE(p.StartScript(1, 3));
    // The stack, the locals and the instruction pointer are reset by the start itself, before the
    // new script has run at all.
    EXPECT_EQ(p.StackCount(), 0u);
    EXPECT_EQ(p.Local(2), 0);
    EXPECT_EQ(p.InstructionPointer(), 0u);
    EXPECT_EQ(p.Run(), 0);
    EXPECT_EQ(Stack(p), (std::vector<int32_t>{0, 3}));
}

TEST(FarmPlayerTest, RefusedStartLeavesTheRunningScript)
{
    FarmMainData data;
    cPlayerFarm p(&data);
    ScopedScripts scripts({"push 4\ncall 169\npush 6\nend"});
    ASSERT_TRUE(p.StartScript(0, 0));
    ASSERT_EQ(p.Run(), 1);
    // Script 12 is not in the table. The refused start must not touch the state, the stack or the
    // place in the code, so the next run goes on behind command 169 and adds 6 to the 4.
    EXPECT_FALSE(p.StartScript(12, 2));
    EXPECT_EQ(p.GetState(), 1);
    EXPECT_EQ(p.Run(), 0);
    EXPECT_EQ(Stack(p), (std::vector<int32_t>{4, 6}));
}

TEST(FarmPlayerTest, PushArgOnAFullStackIsLost)
{
    FarmMainData data;
    cPlayerFarm p(&data);
    ScopedScripts scripts({Pushes(100) + "call 169\nend"});
    ASSERT_TRUE(p.StartScript(0, 0));
    ASSERT_EQ(p.Run(), 1);
    p.PushArg(-1);
    EXPECT_EQ(p.StackCount(), 100u);
    EXPECT_EQ(p.StackSlot(99), 100);
    // This load replaces the table that the first ScopedScripts filled. Starting script 0 again
    // empties the full stack, and now the same PushArg finds room.
    ScopedScripts other({"call 169\nend"});
    ASSERT_TRUE(p.StartScript(0, 0));
    p.PushArg(-1);
    EXPECT_EQ(Stack(p), std::vector<int32_t>{-1});
}

// Builds a script whose strings are numbered from 0 in the order given and whose code only waits.
// The texts go in unchanged, so escapes such as \xFF are resolved by the assembler, not here.
std::string StringScript(const std::vector<std::string>& strings)
{
    std::string s;
    for (const std::string& text : strings) {
        s += ".string \"" + text + "\"\n";
    }
    return s + "call 169\nend";
}

std::string Bytes(std::span<const uint8_t> text) { return std::string(text.begin(), text.end()); }

TEST(FarmPlayerTest, ScriptStringsAreCutAtPlaceholderUnits)
{
    struct Case {
        const char* name;
        const char* source; // escript escapes
        std::string text;
    };
    // The scan reads units of two bytes from the start of the string and cuts at 0xFF followed by
    // 0x21 to 0x2C. In "a\xFF\x25c" the units are (a, 0xFF) and (0x25, c), so nothing is cut. The
    // expected text is written as two literals because C++ would otherwise take the c as another
    // digit of the hex escape.
    const Case cases[] = {
        {"plain text", "hello", "hello"},
        {"an aligned 0xFF 0x25 cuts", "ab\\xFF\\x25cd", "ab"},
        {"the first unit may cut", "\\xFF\\x21xy", ""},
        {"0x2C is the last placeholder", "abcd\\xFF\\x2C", "abcd"},
        {"an unaligned pair stays", "a\\xFF\\x25c", "a\xFF\x25" "c"},
        {"0x20 and 0x2D are text", "\\xFF\\x20\\xFF\\x2D", "\xFF\x20\xFF\x2D"},
        {"the first of two placeholders cuts", "ab\\xFF\\x22cd\\xFF\\x23", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FarmMainData data;
        cPlayerFarm p(&data);
        ScopedScripts scripts({StringScript({c.source})});
        ASSERT_TRUE(p.StartScript(0, 0));
        EXPECT_EQ(p.GetScriptString(0), c.text);
        // The cut stays in the loaded image.
        std::span<uint8_t> raw;
        // GetString does no cutting of its own, so finding the shortened text here shows that
        // GetScriptString changed the image. The read after it has nothing left to cut and gives
        // the same text.
        ASSERT_TRUE(p.GetString(0, raw));
        EXPECT_EQ(Bytes(raw), c.text);
        EXPECT_EQ(p.GetScriptString(0), c.text);
    }
}

TEST(FarmPlayerTest, ScanStopsAtTheStringsOwnEnd)
{
    // "abc" ends at an odd length; the next string's first unit is a
    // placeholder that only its own read may cut.
    FarmMainData data;
    cPlayerFarm p(&data);
    ScopedScripts scripts({StringScript({"abc", "\\xFF\\x22z"})});
    ASSERT_TRUE(p.StartScript(0, 0));
    EXPECT_EQ(p.GetScriptString(0), "abc");
    std::span<uint8_t> raw;
    // The raw read has to come before GetScriptString(1). It shows that reading string 0 left its
    // neighbour whole; the next read cuts string 1 at its first unit and leaves it empty.
    ASSERT_TRUE(p.GetString(1, raw));
    EXPECT_EQ(Bytes(raw), "\xFF\x22z");
    EXPECT_EQ(p.GetScriptString(1), "");
}

TEST(FarmPlayerTest, MissingStringsReadError)
{
    FarmMainData data;
    cPlayerFarm p(&data);
    // Before a start there is no image to read from, and the answer is the same "Error" as for an
    // index past the last string.
    EXPECT_EQ(p.GetScriptString(0), "Error");
    ScopedScripts scripts({StringScript({"one", "two"})});
    ASSERT_TRUE(p.StartScript(0, 0));
    EXPECT_EQ(p.GetScriptString(1), "two");
    EXPECT_EQ(p.GetScriptString(2), "Error");
    EXPECT_EQ(p.GetScriptString(0xFFFFFFFFu), "Error");
}

TEST(FarmPlayerTest, StringWithoutItsEndInTheChunkReadsError)
{
    // The last string loses its terminator; the zeros of the chunk after it
    // must not be taken for one.
    std::vector<uint8_t> strings = escript::StringData({"ok", "\xFF\x22no"});
    strings.pop_back();
    const std::vector<uint8_t> image = escript::BuildImage({
        {"CODE", escript::CodeData(escript::Assemble("call 169\nend").code)},
        {"STR ", strings},
        {"JUMP", escript::JumpData({})},
    });
    FarmMainData data;
    cPlayerFarm p(&data);
    scripttest::LogCounter log;
    ScopedScripts scripts(ScopedScripts::Images{{image}});
    ASSERT_TRUE(p.StartScript(0, 0));
    EXPECT_EQ(p.GetScriptString(0), "ok");
    // The unterminated string gives "Error" although it begins with a placeholder unit, which
    // would otherwise have cut it to an empty text. Only this read writes to the log.
    EXPECT_EQ(p.GetScriptString(1), "Error");
    EXPECT_EQ(log.Lines(), 1u);
}

// An archive that counts its deletions; it holds no table.
class CountingArc : public pel::CArc {
public:
    explicit CountingArc(int& deleted) : m_deleted(deleted) {}
    ~CountingArc() override { ++m_deleted; }

private:
    // Refers to a counter in the test, so the count can still be read once the archive is gone.
    // The counter has to outlive the archive.
    int& m_deleted;
};

TEST(FarmPlayerTest, PlayerOwnsItsScriptArchives)
{
    FarmMainData data;
    int deletedA = 0, deletedB = 0, deletedC = 0, deletedD = 0;
    {
        // The inner block ends the player's life before the last checks, which then count what its
        // destructor deleted.
        cPlayerFarm p(&data);
        auto a = std::make_unique<CountingArc>(deletedA);
        // The address is noted before the move, since the unique_ptr is empty afterwards. It
        // serves only for comparison with what the player finds under the name.
        pel::CArc* held = a.get();
        EXPECT_TRUE(p.AddScriptArchive("event_a", std::move(a)));
        EXPECT_TRUE(p.AddScriptArchive("event_b", std::make_unique<CountingArc>(deletedB)));
        EXPECT_TRUE(p.AddScriptArchive("event_c", std::make_unique<CountingArc>(deletedC)));
        // A second archive under a held name is not taken; the held one stays.
        EXPECT_FALSE(p.AddScriptArchive("event_a", std::make_unique<CountingArc>(deletedD)));
        // The refused archive is not handed back to the caller; it is gone once the call is over.
        EXPECT_EQ(deletedD, 1);
        EXPECT_EQ(p.FindScriptArchive("event_a"), held);
        EXPECT_FALSE(p.AddScriptArchive("event_e", nullptr));

        // Erasing deletes the archive at once and frees its name, so a second erase finds nothing
        // and reports false.
        EXPECT_TRUE(p.EraseScriptArchive("event_b"));
        EXPECT_EQ(deletedB, 1);
        EXPECT_FALSE(p.EraseScriptArchive("event_b"));
        EXPECT_EQ(p.FindScriptArchive("event_b"), nullptr);
        EXPECT_EQ(p.ScriptArchiveCount(), 2u);
        EXPECT_EQ(deletedA + deletedC, 0);
    }
    // Each count is exactly 1: the player deletes the two archives it still holds and does not
    // delete the erased one again.
    EXPECT_EQ(deletedA, 1);
    EXPECT_EQ(deletedB, 1);
    EXPECT_EQ(deletedC, 1);
}

} // namespace
