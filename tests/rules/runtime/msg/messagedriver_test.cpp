/*
 * Steps the message driver with scripted output, input and replacer objects and compares the log
 * of what came out. Step returns 0 when idle or finished, 1 while running and 2 while waiting at a
 * wait code. A code the output refuses goes to the replacer, if there is one, and the replacement
 * is read before the rest of the text. A refused code without a replacement becomes the high part
 * of a longer code that the next byte completes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/runtime/messagedriver.h"
#include "rules/runtime/namebuffer.h"

namespace {

// Records what the driver does; refuses the codes it is told to.
class RecordingOutput : public MessageDriver::Output {
public:
    // Refused codes are not logged, so the log holds just what was really printed, in order.
    bool PutChar(int32_t code) override
    {
        for (int32_t r : refused) {
            if (r == code) {
                return false;
            }
        }
        if (refuseAbove255 && code > 255) {
            return false;
        }
        log.push_back(code);
        return true;
    }
    // Page controls are logged as negated character codes, so a line feed that went through this
    // call (-10) differs from one printed as a glyph (10).
    void CarriageReturn() override { log.push_back(-13); }
    void LineFeed() override { log.push_back(-10); }
    void ClearPage() override { log.push_back(-12); }

    std::vector<int32_t> refused;
    bool refuseAbove255 = false;
    std::vector<int32_t> log;
};

// Waits at every wait code and resumes only when told.
class KeyInput : public MessageDriver::Input {
public:
    bool ShouldWait() override { return true; }
    bool ShouldResume() override { return resume; }
    bool resume = false;
};

// Answers a single code with a fixed text and records each question, which lets a test tell a code
// that was never asked about from one that got no answer.
class TableReplacer : public MessageDriver::Replacer {
public:
    ReplaceResult Replace(int32_t code) override
    {
        asked.push_back(code);
        ReplaceResult r;
        // For other codes the result keeps its default, not handled, and the driver treats the
        // code as unknown.
        if (code == handledCode) {
            r.handled = true;
            r.text.Assign(text);
        }
        return r;
    }
    int32_t handledCode = 'X';
    std::u16string text = u"ab";
    std::vector<int32_t> asked;
};

std::vector<int32_t> Codes(const std::string& s)
{
    std::vector<int32_t> v;
    // The unsigned type keeps bytes from 0x80 up positive; a signed char would turn them into
    // negative codes.
    for (unsigned char c : s) {
        v.push_back(c);
    }
    return v;
}

} // namespace

TEST(NameBuffer, AssignCutsAtThirtyOneAndWidens)
{
    NameBuffer32 b;
    b.Assign(std::u16string(40, u'x'));
    EXPECT_EQ(b.Get(), std::u16string(31, u'x'));
    EXPECT_EQ(b.text[31], 0);
    EXPECT_EQ(b.wide[30], uint32_t{u'x'});
    EXPECT_EQ(b.wide[31], 0u);

    // Assign first takes the widened side back: units after the new
    // terminator keep the widened copy's values.
    b.wide[20] = u'q';
    b.Assign(u"hi");
    EXPECT_EQ(b.Get(), u"hi");
    EXPECT_EQ(b.text[20], u'q');
    EXPECT_EQ(b.wide[20], uint32_t{u'q'});

    NameBuffer21 n;
    n.text[0] = u'a';
    // A direct edit of text has to be pushed to wide before SyncText runs, or the old widened
    // value would overwrite the 'a'.
    n.SyncWide();
    EXPECT_EQ(n.wide[0], uint32_t{u'a'});
    n.wide[1] = u'b';
    n.SyncText();
    EXPECT_EQ(n.Get(), u"ab");
}

TEST(MessageDriver, StartsIdleWithFullSpeed)
{
    MessageDriver d;
    EXPECT_EQ(d.GetStatus(), 0);
    EXPECT_EQ(d.GetSpeed(), 256);
    RecordingOutput out;
    MessageDriver::Input in;
    EXPECT_EQ(d.Step(out, in), 0);
    // Starting with a null text is accepted and leaves the driver idle.
    d.Start(nullptr, nullptr);
    EXPECT_EQ(d.GetStatus(), 0);
    EXPECT_EQ(d.Step(out, in), 0);
    EXPECT_TRUE(out.log.empty());
}

TEST(MessageDriver, SpeedOneCharacterAStep)
{
    MessageDriver d;
    RecordingOutput out;
    MessageDriver::Input in;
    d.Start("abcde", nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.Step(out, in), 1) << i;
        EXPECT_EQ(out.log.size(), static_cast<size_t>(i + 1));
    }
    // The step that prints the last character still returns 1. The end is noticed one step later,
    // which returns 0 and lets go of the text pointer.
    EXPECT_EQ(d.Step(out, in), 0);
    EXPECT_EQ(out.log, Codes("abcde"));
    EXPECT_EQ(d.GetText(), nullptr);
}

TEST(MessageDriver, SpeedZeroPrintsEverythingInOneStep)
{
    MessageDriver d;
    RecordingOutput out;
    MessageDriver::Input in;
    d.SetSpeed(0);
    d.Start("a\nb\rc\fd", nullptr);
    // Speed 0 sets no limit per step, so the end is reached within the first call and it returns 0
    // at once.
    EXPECT_EQ(d.Step(out, in), 0);
    EXPECT_EQ(out.log, (std::vector<int32_t>{'a', -10, 'b', -13, 'c', -12, 'd'}));
}

TEST(MessageDriver, SpeedSixtyFourPrintsEveryFourthStep)
{
    MessageDriver d;
    RecordingOutput out;
    MessageDriver::Input in;
    d.SetSpeed(64);
    d.Start("ab", nullptr);
    std::vector<size_t> counts;
    for (int i = 0; i < 8; ++i) {
        d.Step(out, in);
        counts.push_back(out.log.size());
    }
    // A character costs 256 and a step adds 64, so one is printed on steps 4 and 8, where the sum
    // reaches 4 * 64 = 256.
    EXPECT_EQ(counts, (std::vector<size_t>{0, 0, 0, 1, 1, 1, 1, 2}));
}

TEST(MessageDriver, ControlCodesCostOneCharacter)
{
    MessageDriver d;
    RecordingOutput out;
    MessageDriver::Input in;
    d.Start("\na", nullptr);
    // The line feed uses up the whole step at speed 256, so 'a' has to wait for the next one.
    EXPECT_EQ(d.Step(out, in), 1);
    EXPECT_EQ(out.log, (std::vector<int32_t>{-10}));
    d.Step(out, in);
    EXPECT_EQ(out.log, (std::vector<int32_t>{-10, 'a'}));
}

TEST(MessageDriver, IgnoredCodesVanishWithoutCost)
{
    std::string text = "a";
    for (int c = 1; c < 32; ++c) {
        // Code 5 is the wait code, and 10, 12 and 13 reach the output as page controls. The other
        // codes below 32 all go between "a" and "b".
        if (c != 5 && c != 10 && c != 12 && c != 13) {
            text.push_back(static_cast<char>(c));
        }
    }
    text += "b";
    MessageDriver d;
    RecordingOutput out;
    MessageDriver::Input in;
    d.Start(text.c_str(), nullptr);
    EXPECT_EQ(d.Step(out, in), 1);
    // The ignored bytes cost nothing, so the second step reaches "b".
    EXPECT_EQ(d.Step(out, in), 1);
    EXPECT_EQ(out.log, Codes("ab"));
    EXPECT_EQ(d.Step(out, in), 0);
}

TEST(MessageDriver, WaitCodeSkippedOrWaitedOn)
{
    {
        MessageDriver d;
        RecordingOutput out;
        MessageDriver::Input in;
        // The literal is split because a hex escape takes in all hex digits that follow it:
        // "\x05b" would be the single character 0x5B.
        d.Start("a\x05" "b", nullptr);
        d.Step(out, in);
        // The default input does not wait, so the wait code is passed for free and this step
        // prints "b".
        EXPECT_EQ(d.Step(out, in), 1);
        EXPECT_EQ(out.log, Codes("ab"));
    }
    MessageDriver d;
    RecordingOutput out;
    KeyInput in;
    d.Start("a\x05" "b", nullptr);
    EXPECT_EQ(d.Step(out, in), 1);
    EXPECT_EQ(d.Step(out, in), 2);
    EXPECT_EQ(d.Step(out, in), 2);
    EXPECT_EQ(out.log, Codes("a"));
    in.resume = true;
    // The step that sees the key also goes on printing, so resuming costs no extra step.
    EXPECT_EQ(d.Step(out, in), 1);
    EXPECT_EQ(out.log, Codes("ab"));
    EXPECT_EQ(d.Step(out, in), 0);
}

TEST(MessageDriver, RefusedCodeIsReplacedBeforeTheRest)
{
    MessageDriver d;
    RecordingOutput out;
    out.refused = {'X', 'Y'};
    MessageDriver::Input in;
    TableReplacer rep;
    rep.text = u"pY";
    d.SetSpeed(0);
    d.Start("1X2", &rep);
    EXPECT_EQ(d.Step(out, in), 0);
    // "Y" inside the replacement is refused but never replaced: it waits as
    // the high byte of a two-byte code that the next byte completes.
    ASSERT_EQ(rep.asked.size(), 1u);
    EXPECT_EQ(rep.asked[0], 'X');
    // With 'Y' as 0x59 and '2' as 0x32 the last code is 0x5932; the held byte joins across the end
    // of the replacement.
    EXPECT_EQ(out.log, (std::vector<int32_t>{'1', 'p', ('Y' << 8) | '2'}));
}

TEST(MessageDriver, ReplacementCharactersCostAsTheyPrint)
{
    MessageDriver d;
    RecordingOutput out;
    out.refused = {'X'};
    MessageDriver::Input in;
    TableReplacer rep;
    rep.text = u"pq";
    d.Start("X2", &rep);
    // The replaced code itself is free, while 'p', 'q' and '2' take one step each.
    EXPECT_EQ(d.Step(out, in), 1);
    EXPECT_EQ(out.log, Codes("p"));
    EXPECT_TRUE(d.IsReadingReplacement());
    EXPECT_EQ(d.Step(out, in), 1);
    EXPECT_EQ(out.log, Codes("pq"));
    EXPECT_EQ(d.Step(out, in), 1);
    EXPECT_EQ(out.log, Codes("pq2"));
    EXPECT_FALSE(d.IsReadingReplacement());
    EXPECT_EQ(d.Step(out, in), 0);
}

TEST(MessageDriver, ReplacementGoesThroughShiftJis)
{
    MessageDriver d;
    RecordingOutput out;
    out.refused = {'X'};
    MessageDriver::Input in;
    TableReplacer rep;
    rep.text = u"名";
    d.SetSpeed(0);
    d.Start("X", &rep);
    d.Step(out, in);
    // The Shift-JIS bytes of the character, each a glyph of this output.
    EXPECT_EQ(out.log, (std::vector<int32_t>{0x96, 0xBC}));
}

TEST(MessageDriver, EmptyHandledReplacementPrintsNothing)
{
    MessageDriver d;
    RecordingOutput out;
    out.refused = {'X'};
    MessageDriver::Input in;
    TableReplacer rep;
    rep.text = u"";
    d.Start("Xa", &rep);
    // An empty answer costs nothing either, so the same step goes on to "a".
    EXPECT_EQ(d.Step(out, in), 1);
    EXPECT_EQ(out.log, Codes("a"));
    EXPECT_EQ(d.Step(out, in), 0);
}

TEST(MessageDriver, RefusedBytesFormTwoByteCodes)
{
    MessageDriver d;
    RecordingOutput out;
    out.refuseAbove255 = false;
    out.refused = {0x82};
    MessageDriver::Input in;
    TableReplacer rep;
    // The replacer would turn the joined code into "z", but it is asked only about refused codes,
    // and the output accepts 0x8260.
    rep.handledCode = 0x8260;
    rep.text = u"z";
    d.SetSpeed(0);
    d.Start("\x82\x60!", &rep);
    d.Step(out, in);
    // The lead byte is refused and not known; with the next byte it forms
    // 0x8260, which the output prints.
    ASSERT_EQ(rep.asked.size(), 1u);
    EXPECT_EQ(rep.asked[0], 0x82);
    EXPECT_EQ(out.log, (std::vector<int32_t>{0x8260, '!'}));
}

TEST(MessageDriver, UnknownCodeWithoutReplacerIsShifted)
{
    MessageDriver d;
    RecordingOutput out;
    out.refused = {'A', ('A' << 8) | 'B'};
    MessageDriver::Input in;
    d.SetSpeed(0);
    d.Start("ABC", nullptr);
    EXPECT_EQ(d.Step(out, in), 0);
    // 'A' is refused, then 0x4142 is refused too, and each time the code moves up by 8 bits to
    // take in the next byte, until 0x414243 is printed.
    EXPECT_EQ(out.log, (std::vector<int32_t>{('A' << 16) | ('B' << 8) | 'C'}));
}
