/*
 * Exercises the script machine itself, with no game behind it: stack, locals, arithmetic, calls
 * out, waits, jump tables, strings and the loading of images. Most scripts are assembled from
 * text, while damaged ones are built or patched byte by byte. A RecordingPlayer answers calls with
 * results set through On and keeps a list of them. Run gives 1 when the script waits and 0 when it
 * has ended, whether normally or by an error, so error tests also count the log lines.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "rules/script/scriptfixture.h"

using scripttest::Assembled;
using scripttest::Image;
using scripttest::LogCounter;
using scripttest::RecordingPlayer;
using scripttest::Pushes;
using scripttest::Stack;
using scripttest::StackCase;

namespace {

// Runs a script to its end in one Run; the script must not wait.
void RunToEnd(RecordingPlayer& p, const std::string& source)
{
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call still run. The source is printed to tell which script failed.
    ASSERT_TRUE(p.LoadScript(Assembled(source))) << source;
    ASSERT_EQ(p.Run(), 0) << source;
    ASSERT_EQ(p.GetState(), 0);
}


// An empty stack is not an error for the machine. Reads below the bottom use slot 0, and a dropped
// value stays in its slot until it is overwritten.
TEST(ScriptPlayerTest, StackEdgeCases)
{
    // With only 3 on the stack, add reads slot 0 for both operands and gives 6. After "push 4,
    // drop" the 4 is still in slot 0, so add gives 4 + 4 = 8. A comparison leaves 1, 0 or -1 for
    // the deeper value against the top one.
    const StackCase cases[] = {
        {"two-operand op on one value uses slot 0 twice", "push 3\nadd\nend", {6}},
        {"pop from an empty stack reads slot 0 and leaves one value", "push 4\ndrop\nadd\nend", {8}},
        {"drop on an empty stack leaves it empty", "drop\ndrop\nend", {}},
        {"the 101st push is lost", Pushes(101) + "end", {}},
        {"compare deeper 5 with top 3", "push 5\npush 3\ncmp\nend", {1}},
        {"compare deeper 3 with top 5", "push 3\npush 5\ncmp\nend", {-1}},
        {"compare equal values", "push 9\npush 4\npush 4\ncmp\nend", {9, 0}},
        {"compare on an empty stack", "cmp\nend", {0}},
        {"assignment leaves the value where the local's number was", "push 8\npush 7\npush 42\nset\nend", {8, 42}},
        {"a drop after an assignment removes it", "push 7\npush 42\nset\ndrop\nend", {}},
        {"a jump not taken drops the tested value", "push 1\njz next\nnext: end", {}},
        {"a jump taken drops the tested value", "push 0\njz next\nnext: end", {}},
        {"dup copies the top", "push 6\ndup\nend", {6, 6}},
        {"dup on an empty stack gives two values of slot 0", "dup\nend", {0, 0}},
        {"store on an empty stack leaves it empty", "store 3\nend", {}},
        {"division pops like a drop before its check", "push 9\npush 2\ndiv\nend", {4}},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPlayer p;
        RunToEnd(p, c.source);
        // A hundred values are too many to list in the table, so this row is picked out by its
        // name and checked by count and last slot. Renaming the row means changing this string
        // too.
        if (std::string_view(c.name) == "the 101st push is lost") {
            EXPECT_EQ(p.StackCount(), 100u);
            // Slot 99 is the last one and still holds the 100th value, so the push that did not
            // fit overwrote nothing.
            EXPECT_EQ(p.StackSlot(99), 100);
        } else {
            EXPECT_EQ(Stack(p), c.stack);
        }
    }
}

TEST(ScriptPlayerTest, HandWrittenBytesRun)
{
    // push 5, push 3, add, pop to local 1, end: the pushes are 8-bit ones,
    // each followed by three no-ops.
    const std::vector<uint8_t> add = {0x23, 5, 0, 0, 0, 0x23, 3, 0, 0, 0, 0x07, 0x14, 1, 0, 0, 0, 0x20};
    // Comparing with bytes written by hand ties the assembler to the real encoding. Otherwise the
    // assembler and the machine could share a mistake that no other test here would show.
    EXPECT_EQ(escript::Assemble("push8 5\nnop\nnop\nnop\npush8 3\nnop\nnop\nnop\nadd\nstore 1\nend").code, add);
    RecordingPlayer p;
    ASSERT_TRUE(p.LoadScript(Image(escript::BuildImage({{"CODE", escript::CodeData(add)}}))));
    EXPECT_EQ(p.Run(), 0);
    EXPECT_EQ(p.GetState(), 0);
    EXPECT_EQ(p.Local(1), 8);
    EXPECT_EQ(p.StackCount(), 0u);

    // push 7, jump to 11 if zero, end: no jump, the 7 is dropped, the end
    // at address 10 runs.
    const std::vector<uint8_t> jz = {0x23, 7, 0, 0, 0, 0x1B, 0x0B, 0, 0, 0, 0x20};
    ASSERT_TRUE(p.LoadScript(Image(escript::BuildImage({{"CODE", escript::CodeData(jz)}}))));
    EXPECT_EQ(p.Run(), 0);
    // The end instruction sits at address 10 and is one byte long, so the pointer stops at 11. Had
    // the jump to 11 been taken, it would have left the code.
    EXPECT_EQ(p.InstructionPointer(), 11u);
    EXPECT_EQ(p.StackCount(), 0u);
}

// The sources leave out the final end, which the loop adds.
struct ArithCase {
    const char* source;
    int32_t top;
};

// Results wrap at 32 bits and division rounds toward zero.
TEST(ScriptPlayerTest, ArithmeticWrapsAndTruncates)
{
    // INT_MIN divided by -1 does not fit in 32 bits and is undefined in C++, remainder included,
    // so the machine must handle that pair itself: it gives INT_MIN and 0. -7 / 2 is -3, which
    // leaves a remainder of -7 + 6 = -1 with the sign of the dividend. "and", "or" and "not" are
    // logical and give 0 or 1. The short pushes are unsigned, so 0xff is 255.
    const ArithCase cases[] = {
        {"push 0x7fffffff\npush 1\nadd", INT_MIN},
        {"push -2147483648\npush 1\nsub", INT_MAX},
        {"push -2147483648\npush -1\nmul", INT_MIN},
        {"push 65536\npush 65536\nmul", 0},
        {"push -2147483648\nneg", INT_MIN},
        {"push 0x7fffffff\ninc", INT_MIN},
        {"push -2147483648\ndec", INT_MAX},
        {"push -2147483648\npush -1\ndiv", INT_MIN},
        {"push -2147483648\npush -1\nmod", 0},
        {"push -7\npush 2\ndiv", -3},
        {"push -7\npush 2\nmod", -1},
        {"push 7\npush -2\nmod", 1},
        {"push 10\npush 3\nsub", 7},
        {"push 2\npush 0\nand", 0},
        {"push 2\npush -3\nand", 1},
        {"push 0\npush 0\nor", 0},
        {"push 0\npush 5\nor", 1},
        {"push 0\nnot", 1},
        {"push 9\nnot", 0},
        {"push16 0xffff", 65535},
        {"push8 0xff", 255},
        {".byte 0xA3 0x07", 7}, // push 8-bit with the relative flag
        {"push 1\n.byte 0x80", 1}, // a no-op with the flag
    };
    for (const ArithCase& c : cases) {
        SCOPED_TRACE(c.source);
        RecordingPlayer p;
        RunToEnd(p, std::string(c.source) + "\nend");
        // Only the top is compared, so a row says nothing about values left below it.
        EXPECT_EQ(p.Top(), c.top);
    }
}

// The forms ending in l take the number of a local and an operand, write the result to the local
// and leave it on the stack as well. That is why each one is followed by a drop, or by a store
// that uses the value.
TEST(ScriptPlayerTest, LocalsArithmetic)
{
    RecordingPlayer p;
    RunToEnd(p, R"(
        push 10
        store 4          ; L4 = 10
        push 4
        push 5
        addl             ; L4 = 15
        drop
        push 4
        push 3
        mull             ; L4 = 45
        drop
        push 4
        push 7
        modl             ; L4 = 3
        drop
        push 4
        push 1
        subl             ; L4 = 2
        store 5          ; L5 = 2
        push 99
        push -2147483648
        set              ; L99 = INT_MIN
        drop
        push 99
        push -1
        divl             ; L99 = INT_MIN
        end
    )");
    EXPECT_EQ(p.Local(4), 2);
    // The 2 comes from the stack, where subl left it, and not from reading local 4 again.
    EXPECT_EQ(p.Local(5), 2);
    // Local 99 is the highest one, and the division is the INT_MIN by -1 case again, this time on
    // the path that writes to a local.
    EXPECT_EQ(p.Local(99), INT_MIN);
    // The last result was not dropped, so exactly one value must remain.
    EXPECT_EQ(Stack(p), std::vector<int32_t>{INT_MIN});
}

TEST(ScriptPlayerTest, DivisionByZeroEndsTheScript)
{
    // Each script first sets local 2 to 3 and would set it to 1 after the division, so the value
    // tells whether the script went on.
    const char* sources[] = {
        "push 3\nstore 2\npush 2\npush 0\ndivl\npush 1\nstore 2\nend",
        "push 3\nstore 2\npush 2\npush 0\nmodl\npush 1\nstore 2\nend",
        "push 3\nstore 2\npush 5\npush 0\ndiv\npush 1\nstore 2\nend",
        "push 3\nstore 2\npush 5\npush 0\nmod\npush 1\nstore 2\nend",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        LogCounter log;
        RecordingPlayer p;
        RunToEnd(p, source);
        EXPECT_EQ(p.Local(2), 3); // the local keeps its old value
        // Four instructions of five bytes come before the division, so 20 is its own address.
        EXPECT_EQ(p.InstructionPointer(), 20u); // not moved past the division
        // The run result is the same as for a normal end, so the log line is what marks the error.
        EXPECT_EQ(log.Lines(), 1u);
    }
}

TEST(ScriptPlayerTest, CallOutHandsArgumentsAndTakesTheResult)
{
    RecordingPlayer p;
    // Command 7 takes two values and pushes 30. A code of 0 lets the script go on within the same
    // run.
    p.On(7, {.arity = 2, .pushes = true, .result = 30, .code = 0});
    p.On(8, {.arity = 1, .pushes = false, .result = 0, .code = 0});
    RunToEnd(p, R"(
        push 10
        push 20
        call 7
        store 0
        call 8          ; an argument from an empty stack reads slot 0
        rel call 9
        end
    )");
    // The entries are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(p.calls.size(), 3u);
    EXPECT_EQ(p.calls[0].command, 7u);
    EXPECT_EQ(p.calls[0].args, (std::vector<int32_t>{20, 10})); // last pushed first
    EXPECT_EQ(p.Local(0), 30);
    EXPECT_EQ(p.calls[1].command, 8u);
    // The result 30 of command 7 was written to slot 0 and then popped by the store. The stack is
    // empty, but the slot still holds 30.
    EXPECT_EQ(p.calls[1].args, (std::vector<int32_t>{30}));
    // Command 9 was not set up with On. It is recorded all the same and leaves the stack alone,
    // and the flag on the instruction does not change its number.
    EXPECT_EQ(p.calls[2].command, 9u);
    EXPECT_EQ(p.StackCount(), 0u);
}

// A waiting script goes on in the next Run from where it stopped, and the caller can push a value
// in between for the script to pick up.
TEST(ScriptPlayerTest, WaitAcrossFrames)
{
    RecordingPlayer p;
    p.On(2, {.arity = 0, .pushes = false, .result = 0, .code = 1}); // wait
    p.On(3, {.arity = 0, .pushes = false, .result = 0, .code = 2}); // end
    ASSERT_TRUE(p.LoadScript(Assembled(R"(
        call 2
        store 3           ; the value pushed while waiting
        call 2
        push 5
        store 4
        call 3
        push 6
        store 4
        end
    )")));
    EXPECT_EQ(p.Run(), 1);
    EXPECT_EQ(p.GetState(), 1);
    // The pointer has already passed the five-byte call, so the next Run does not issue the
    // command a second time.
    EXPECT_EQ(p.InstructionPointer(), 5u); // after the call
    p.Push(77); // the outcome of the wait
    // This run stores the 77 and goes as far as the second wait, so local 4 is still untouched.
    EXPECT_EQ(p.Run(), 1);
    EXPECT_EQ(p.Local(3), 77);
    EXPECT_EQ(p.Local(4), 0);
    EXPECT_EQ(p.Run(), 0); // command 3 ends the script
    // The value is 5 and not 6: nothing after command 3 ran.
    EXPECT_EQ(p.Local(4), 5);
    EXPECT_EQ(p.GetState(), 0);
    // Running an ended script again does nothing, which the call count below confirms.
    EXPECT_EQ(p.Run(), 0);
    EXPECT_EQ(p.calls.size(), 3u);
}

// Table 0 maps only 1, so a machine that ignored the table number would miss most of the expected
// branches.
TEST(ScriptPlayerTest, SwitchThroughJumpTable)
{
    // Command 5 hands the script its selector.
    const std::string body = R"(
        call 5
        switch 1
        push 100        ; no match
        store 1
        end
    dflt:   push 12
        store 1
        end
    minus:  push -5
        store 1
        end
    five:   push 5
        store 1
        end
    nine:   push 9
        store 1
        end
        .switch 0 1=five
    )";
    // local1 tells which branch ran: 100 for falling through to the instruction after the switch,
    // 12 for the default, otherwise the matched key.
    struct Case {
        const char* fallback; // the .switch default
        int32_t selector;
        int32_t local1;
    };
    // A default of 0 or -1 means there is none, and the script continues after the switch. The
    // selector 3 lies in a gap between the keys, while 10 and -6 lie just outside them. INT_MIN is
    // there because subtracting the lowest key, -5, from a far enough value can overflow: a table
    // lookup by distance has to cope with such extremes.
    const Case cases[] = {
        {"0", 5, 5},     {"0", 9, 9},     {"0", -5, -5},   {"0", 3, 100}, {"0", 10, 100},
        {"0", -6, 100},  {"dflt", 3, 12}, {"dflt", 5, 5},  {"-1", 3, 100}, {"dflt", INT_MIN, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "default " << c.fallback << " selector " << c.selector);
        // The table under test is added last and so becomes number 1, the one the script uses.
        const std::string source = body + ".switch " + c.fallback + " -5=minus 5=five 9=nine\n";
        RecordingPlayer p;
        p.On(5, {.arity = 0, .pushes = true, .result = c.selector, .code = 0});
        RunToEnd(p, source);
        EXPECT_EQ(p.Local(1), c.local1);
        // The selector is popped on every path, match or not.
        EXPECT_EQ(p.StackCount(), 0u); // the selector left the stack
    }
}

// A fetched string is a view into the loaded image, without its terminator, so what is written
// through it is seen by the next fetch.
TEST(ScriptPlayerTest, StringFetchedByIndex)
{
    const std::vector<uint8_t> source = escript::AssembleImage(R"(
        .string "Hello"
        .string ""
        .string "W\x81\x40rld"
        end
    )");
    RecordingPlayer p;
    ASSERT_TRUE(p.LoadScript(Image(source)));
    EXPECT_EQ(p.StringCount(), 3u);
    std::span<uint8_t> text;
    ASSERT_TRUE(p.GetString(0, text));
    EXPECT_EQ(std::string(text.begin(), text.end()), "Hello");
    ASSERT_TRUE(p.GetString(1, text));
    EXPECT_TRUE(text.empty());
    ASSERT_TRUE(p.GetString(2, text));
    EXPECT_EQ(std::string(text.begin(), text.end()), "W\x81\x40rld");
    // The zero byte directly after the view is part of the image, so the data can also be read as
    // a C string.
    EXPECT_EQ(text.data()[text.size()], 0);
    EXPECT_FALSE(p.GetString(3, text)); // the count itself
    // Written in place, the image keeps the change.
    ASSERT_TRUE(p.GetString(0, text));
    // The length is found anew at each fetch, so a zero at index 1 cuts "Hello" to one character.
    text[1] = 0;
    ASSERT_TRUE(p.GetString(0, text));
    EXPECT_EQ(text.size(), 1u);
}

TEST(ScriptPlayerTest, StringsThatLeaveTheirChunkAreRefused)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> strData;
    };
    // The first four bytes give a count of 1, the next four the string's offset, and the text
    // follows. Offset 9 points beyond the two text bytes. With 0xffffffff, adding to the offset in
    // 32 bits would wrap round to a small number that looks valid.
    const Case cases[] = {
        {"no terminator", {1, 0, 0, 0, 0, 0, 0, 0, 'a', 'b'}},
        {"offset past the chunk", {1, 0, 0, 0, 9, 0, 0, 0, 'a', 0}},
        {"huge offset", {1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 'a', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A terminator right after the chunk must not count.
        std::vector<uint8_t> image = escript::BuildImage(
            {{"STR ", c.strData}, {"CODE", escript::CodeData({0x20})}});
        LogCounter log;
        RecordingPlayer p;
        // Loading succeeds, because the place of each string is checked only when it is fetched.
        ASSERT_TRUE(p.LoadScript(Image(image)));
        std::span<uint8_t> text;
        EXPECT_FALSE(p.GetString(0, text));
        // On a refusal the view must come back empty, so a caller that ignores the result has no
        // bytes to read.
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(log.Lines(), 1u);
    }
}

TEST(ScriptPlayerTest, BadInstructionsEndTheScriptWithOneLogLine)
{
    struct Case {
        const char* name;
        std::vector<escript::Chunk> chunks;
    };
    // Wraps assembled source as a CODE chunk, so a row can add a damaged JUMP chunk beside it.
    auto code = [](const char* source) {
        return escript::Chunk{"CODE", escript::CodeData(escript::Assemble(source).code)};
    };
    // Locals run from 0 to 99, so 100, -1 and -5 are all refused. "jmp 5" is itself five bytes
    // long, so its target is the first address after the code, which is no longer valid. In the
    // cut operand row only two bytes follow the opcode.
    const Case cases[] = {
        {"invalid opcode 37 with the flag", {code(".byte 0xA5")}},
        {"invalid opcode 127", {code(".byte 0x7F")}},
        {"load of local 100", {code("load 100\nend")}},
        {"store to local -1", {code("store -1\nend")}},
        {"assignment to local 100", {code("push 100\npush 1\nset\nend")}},
        {"local arithmetic on local -5", {code("push -5\npush 1\naddl\nend")}},
        {"jump past the code", {code("jmp 1000")}},
        {"jump to the end of the code", {code("jmp 5")}},
        {"indirect jump to a negative address", {code("push -1\njmpind")}},
        {"running off the end", {code("nop")}},
        {"operand cut by the end of the code", {code(".byte 0x17 0x01 0x00")}},
        {"switch without a JUMP chunk", {code("switch 0\nend")}},
        {"switch table number past the list", {code("switch 1\nend"), {"JUMP", escript::JumpData({{0, {}}})}}},
        {"switch table past its chunk", {code("switch 0\nend"), {"JUMP", {1, 0, 0, 0, 100, 0, 0, 0}}}},
        {"switch entries past their chunk",
         {code("switch 0\nend"), {"JUMP", {1, 0, 0, 0, 4, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCounter log;
        RecordingPlayer p;
        // The images load without complaint; the errors belong to the run.
        ASSERT_TRUE(p.LoadScript(Image(escript::BuildImage(c.chunks))));
        EXPECT_EQ(p.Run(), 0);
        EXPECT_EQ(p.GetState(), 0);
        // On a mismatch the first log line is printed, and the check on the count avoids reading
        // an empty list.
        EXPECT_EQ(log.Lines(), 1u) << (log.Lines() ? log.All()[0] : "");
    }
}

// The budget limits how much one Run may do, so a loop that does not wait ends the script and
// cannot hang the caller.
TEST(ScriptPlayerTest, RunawayScriptExhaustsItsBudget)
{
    LogCounter log;
    RecordingPlayer p;
    EXPECT_EQ(p.RunBudget(), Script::cPlayer::kRunBudget);
    ASSERT_TRUE(p.LoadScript(Assembled("top: push 1\ndrop\njmp top")));
    EXPECT_EQ(p.Run(), 0);
    EXPECT_EQ(p.GetState(), 0);
    EXPECT_EQ(log.Lines(), 1u);

    // Work below the budget runs to its wait.
    p.SetRunBudget(100);
    p.On(1, {.arity = 0, .pushes = false, .result = 0, .code = 1});
    ASSERT_TRUE(p.LoadScript(Assembled(std::string(98, '\n').append("nop\nnop\nnop\nnop\ncall 1\nend"))));
    EXPECT_EQ(p.Run(), 1);
    EXPECT_EQ(p.Run(), 0);
    // The counter has been alive since the start of the test, so a total that is still 1 means the
    // second script logged nothing.
    EXPECT_EQ(log.Lines(), 1u);
}

// A refused load comes in two kinds. If the image is rejected by its header, the loaded script is
// untouched; if it fails later, that script is already gone.
TEST(ScriptPlayerTest, RefusedLoads)
{
    RecordingPlayer p;
    p.On(1, {.arity = 0, .pushes = false, .result = 0, .code = 1});
    // Local 0 is 4 at the wait and 9 once the script has gone on, which tells the two kinds of
    // refusal apart.
    const Script::ScriptImage waiting = Assembled("push 4\nstore 0\ncall 1\npush 9\nstore 0\nend");

    std::vector<uint8_t> badRiff = escript::AssembleImage("end");
    badRiff[0] = 'X';
    std::vector<uint8_t> badForm = escript::AssembleImage("end");
    // Byte 11 is the last of the four-character form type that follows the RIFF id and the size.
    badForm[11] = 'X';
    // Refusals that change nothing: the waiting script goes on.
    for (const Script::ScriptImage& image :
         {Script::ScriptImage(), Image(badRiff), Image(badForm), Image({'R', 'I', 'F', 'F'})}) {
        // Loaded again for each image, since the round before has run it to its end.
        ASSERT_TRUE(p.LoadScript(waiting));
        ASSERT_EQ(p.Run(), 1);
        EXPECT_FALSE(p.LoadScript(image));
        EXPECT_EQ(p.GetState(), 1);
        EXPECT_EQ(p.Run(), 0);
        EXPECT_EQ(p.Local(0), 9);
    }

    std::vector<uint8_t> smallForm = escript::AssembleImage("end");
    // Bytes 4 to 7 hold the RIFF size, lowest byte first, so the image now claims a size of 11.
    smallForm[4] = 11;
    smallForm[5] = smallForm[6] = smallForm[7] = 0;
    const std::vector<uint8_t> noCode = escript::BuildImage({{"STR ", escript::StringData({"a"})}});
    std::vector<uint8_t> cutCode = escript::AssembleImage("end");
    cutCode.pop_back(); // the chunk runs past the image
    // Two bytes are too few for the four-byte count at the start of the chunk.
    const std::vector<uint8_t> shortCount = escript::BuildImage({{"CODE", {1, 0}}});
    const std::vector<uint8_t> longList =
        escript::BuildImage({{"CODE", escript::CodeData({0x20})}, {"STR ", {5, 0, 0, 0, 0, 0, 0, 0}}});
    // Refusals after the header: the machine is left idle.
    for (const auto& bytes : {smallForm, noCode, cutCode, shortCount, longList}) {
        LogCounter log;
        ASSERT_TRUE(p.LoadScript(waiting));
        ASSERT_EQ(p.Run(), 1);
        EXPECT_FALSE(p.LoadScript(Image(bytes)));
        EXPECT_EQ(p.GetState(), 0);
        EXPECT_EQ(p.Run(), 0);
        // The old script did not go on, or this would be 9. The locals keep their values, unlike
        // after a load that succeeds.
        EXPECT_EQ(p.Local(0), 4);
        EXPECT_EQ(log.Lines(), 1u);
    }
}

TEST(ScriptPlayerTest, ChunkLayout)
{
    RecordingPlayer p;
    // An odd-sized chunk is followed directly by the next chunk's id; a
    // second "STR " replaces the first.
    const std::vector<uint8_t> image = escript::BuildImage({
        {"STR ", escript::StringData({"first", "second"})},
        {"odd ", {1, 2, 3}},
        {"CODE", escript::CodeData({0x20})},
        {"STR ", escript::StringData({"third"})},
    });
    ASSERT_TRUE(p.LoadScript(Image(image)));
    EXPECT_EQ(p.StringCount(), 1u);
    std::span<uint8_t> text;
    ASSERT_TRUE(p.GetString(0, text));
    EXPECT_EQ(std::string(text.begin(), text.end()), "third");
    // Only the instruction bytes are counted, not the length stored in front of them.
    EXPECT_EQ(p.CodeLength(), 1u);
    EXPECT_EQ(p.Run(), 0);

    // A script without "STR " or "JUMP" keeps nothing of the one before.
    ASSERT_TRUE(p.LoadScript(Assembled(".string \"x\"\n.switch 0 1=0\nend")));
    EXPECT_EQ(p.StringCount(), 1u);
    EXPECT_EQ(p.SwitchTableCount(), 1u);
    // The new script uses table 0 without having one, so a table kept from the script before would
    // let the switch run.
    ASSERT_TRUE(p.LoadScript(Assembled("push 1\nswitch 0\nend")));
    EXPECT_EQ(p.StringCount(), 0u);
    EXPECT_EQ(p.SwitchTableCount(), 0u);
    EXPECT_FALSE(p.GetString(0, text));
    LogCounter log;
    EXPECT_EQ(p.Run(), 0);
    // The push takes up addresses 0 to 4, so 5 is the switch itself.
    EXPECT_EQ(p.InstructionPointer(), 5u); // ended at the switch
    EXPECT_EQ(log.Lines(), 1u);
}

// Loading over a waiting script needs no reset by the caller: stack, locals and instruction
// pointer all start afresh.
TEST(ScriptPlayerTest, LoadReplacesTheRunningScript)
{
    RecordingPlayer p;
    p.On(1, {.arity = 0, .pushes = false, .result = 0, .code = 1});
    ASSERT_TRUE(p.LoadScript(Assembled("push 3\npush 4\nstore 7\ncall 1\nend")));
    ASSERT_EQ(p.Run(), 1);
    EXPECT_EQ(p.Local(7), 4);
    ASSERT_TRUE(p.LoadScript(Assembled("load 7\nstore 8\nend")));
    // A freshly loaded script has the same state as a waiting one: both go on at the next Run.
    EXPECT_EQ(p.GetState(), 1);
    EXPECT_EQ(p.StackCount(), 0u);
    // The slot held 3 before. It has to be cleared as well as the count, because reads from an
    // empty stack use slot 0.
    EXPECT_EQ(p.StackSlot(0), 0);
    EXPECT_EQ(p.Local(7), 0);
    EXPECT_EQ(p.InstructionPointer(), 0u);
    EXPECT_EQ(p.Run(), 0);
    // Had local 7 kept its 4, the new script would have copied it here.
    EXPECT_EQ(p.Local(8), 0);
}

} // namespace

namespace {

// A damaged chunk after a whole CODE chunk costs only that chunk, whereas a cut CODE chunk makes
// the load fail.
TEST(ScriptPlayerTest, ChunksPastTheImageAreIgnored)
{
    // "CODE" is whole; the chunk after it claims more bytes than remain.
    std::vector<uint8_t> image = escript::BuildImage({{"CODE", escript::CodeData({0x23, 9, 0x14, 0, 0, 0, 0, 0x20})},
                                                      {"STR ", escript::StringData({"abc"})}});
    image.resize(image.size() - 2);
    // The size in the header is the image length less eight bytes. It is set to match the
    // shortened image, so the last chunk is the only thing that claims too much. Writing one byte
    // is enough because the image is far below 256 bytes.
    image[4] = static_cast<uint8_t>(image.size() - 8);
    LogCounter log;
    RecordingPlayer p;
    ASSERT_TRUE(p.LoadScript(Image(image)));
    EXPECT_EQ(p.StringCount(), 0u);
    EXPECT_EQ(p.Run(), 0);
    // The code pushes 9 and stores it in local 0, so the script ran in full without its strings.
    EXPECT_EQ(p.Local(0), 9);
    // The counter was created before the load, so it covers both steps: the dropped chunk is
    // reported once and the run adds nothing.
    EXPECT_EQ(log.Lines(), 1u);
}

} // namespace
