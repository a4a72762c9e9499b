/*
 * Checks the fixed-size name buffers, which hold a text as 16-bit units in text and the same units
 * widened to 32 bits in wide. The tests assign, append or edit one side and then read the result
 * through Get and by comparing the arrays. Edits made in wide alone must survive into the next
 * write, because Assign and the append take the widened side back first.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/runtime/messagedriver.h"
#include "rules/runtime/namebuffer.h"

namespace {

// Covers the whole array, so stale units behind a short text must match too. A failed ASSERT_EQ
// leaves only this helper; the calling test goes on.
template <class Buffer>
void ExpectMirrored(const Buffer& b)
{
    for (std::size_t i = 0; i < Buffer::kSize; ++i) {
        ASSERT_EQ(b.wide[i], uint32_t{b.text[i]}) << "at " << i;
    }
}

std::u16string Letters(std::size_t n, char16_t first = u'a')
{
    // Neighbouring units differ, which exposes a shifted copy: index 30 gives 30 % 26 = 4, an 'e'.
    std::u16string s;
    for (std::size_t i = 0; i < n; ++i) {
        s.push_back(static_cast<char16_t>(first + i % 26));
    }
    return s;
}

} // namespace

TEST(NameBuffer32Test, LongTextKeepsThirtyOneAndATerminatorInBothArrays)
{
    NameBuffer32 b;
    const std::u16string forty = Letters(40);
    b.Assign(forty);
    EXPECT_EQ(b.Get(), forty.substr(0, 31));
    EXPECT_EQ(b.text[31], 0);
    EXPECT_EQ(b.wide[31], 0u);
    EXPECT_EQ(b.wide[30], uint32_t{forty[30]});
    ExpectMirrored(b);
}

TEST(NameBuffer32Test, AssignTakesTheMirrorBackAndKeepsTheTail)
{
    NameBuffer32 b;
    b.Assign(u"abcdefgh");
    // Only the mirror is edited past the new text's end; the 16-bit side
    // takes it back before the copy, truncated to 16 bits.
    b.wide[6] = 0x10041;
    b.Assign(u"xyz");
    EXPECT_EQ(b.Get(), u"xyz");
    EXPECT_EQ(b.text[4], u'e');
    EXPECT_EQ(b.text[6], u'A');
    EXPECT_EQ(b.wide[6], uint32_t{u'A'});
    ExpectMirrored(b);
}

TEST(NameBuffer32Test, BaseReplacerAnswersNothingWithAMirroredText)
{
    MessageDriver::Replacer base;
    for (int32_t code : {0, 1, 0x7F, -1}) {
        const ReplaceResult r = base.Replace(code);
        EXPECT_FALSE(r.handled);
        EXPECT_EQ(r.text.Get(), u"");
        ExpectMirrored(r.text);
    }
}

TEST(NameBuffer900Test, AppendsWhatFits)
{
    struct Case {
        std::size_t before;
        std::size_t appended;
        std::size_t kept;
    };
    // Of 900 units 899 can hold text, so 895 + 10 keeps 4, 898 + 1 just fits and 899 keeps
    // nothing.
    for (const Case c : {Case{0, 10, 10}, Case{895, 10, 4}, Case{899, 10, 0}, Case{898, 1, 1}, Case{5, 0, 0}}) {
        SCOPED_TRACE(c.before);
        NameBuffer900 b;
        const std::u16string start = Letters(c.before);
        AppendToNameBuffer900(b, start);
        const NameBuffer900 full = b;
        const std::u16string tail = Letters(c.appended, u'A');
        NameBuffer900& result = AppendToNameBuffer900(b, tail);
        EXPECT_EQ(&result, &b);
        EXPECT_EQ(b.Get(), start + tail.substr(0, c.kept));
        ExpectMirrored(b);
        if (c.kept == 0) {
            EXPECT_EQ(b.text, full.text);
        }
    }
}

TEST(NameBuffer900Test, AppendKeepsAnEditMadeInTheMirrorAlone)
{
    NameBuffer900 b;
    AppendToNameBuffer900(b, u"farm");
    // Overwriting the terminator at 4 and setting a new one at 5 moves the text's end in wide
    // only, so the append must look for the end there.
    b.wide[0] = u'F';
    b.wide[4] = u'!';
    b.wide[5] = 0;
    AppendToNameBuffer900(b, u" day");
    EXPECT_EQ(b.Get(), u"Farm! day");
    ExpectMirrored(b);
}

TEST(NameBuffer900Test, AppendStopsAtTheTextsTerminator)
{
    NameBuffer900 b;
    // The explicit length carries the embedded zero into the string; without it the constructor
    // would already stop after "ab".
    AppendToNameBuffer900(b, std::u16string(u"ab\0cd", 5));
    EXPECT_EQ(b.Get(), u"ab");
}
