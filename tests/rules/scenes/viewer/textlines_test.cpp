/*
 * Checks fixed-size text buffers that hold each character twice, in a narrow `text` array and a
 * wide `wide` array. Assigning and appending cut at the capacity less one cell for the terminator,
 * and separate calls copy one form over the other. Several tests write to one array only, so that
 * the copy and its direction become visible.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/runtime/namebuffer.h"
#include "rules/scenes/viewer/textlines.h"

namespace {

// The letters run A to Z and start over, so a cut in the wrong place changes the text as well as
// its length.
std::u16string Letters(std::size_t n)
{
    std::u16string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += static_cast<char16_t>(u'A' + i % 26);
    }
    return s;
}

// Compares the cells after the terminator too, so stale characters behind a shorter text are
// caught. Both arrays need the same number of cells.
template <class Buffer>
void ExpectInStep(const Buffer& b)
{
    for (std::size_t i = 0; i < b.text.size(); ++i) {
        ASSERT_EQ(b.wide[i], static_cast<uint32_t>(b.text[i])) << i;
    }
}

} // namespace

TEST(TextBuffer100, AppendStopsAt99AndStillExpands)
{
    TextBuffer100 b;
    AssignTextLine(b, Letters(97));
    // 97 characters leave room for two of the 99, so the z is dropped.
    AppendTextLine(b, u"xyz");
    EXPECT_EQ(UnpackTextLinesLength(b), 99u);
    EXPECT_EQ(UnpackTextLines(b), Letters(97) + u"xy");
    ExpectInStep(b);

    // Full: nothing more, but the cells are taken back and the whole
    // buffer expanded again.
    b.wide[0] = u'!';
    AppendTextLine(b, u"more");
    EXPECT_EQ(b.text[0], u'!');
    EXPECT_EQ(UnpackTextLinesLength(b), 99u);
    ExpectInStep(b);
}

TEST(TextBuffer100, AssignKeepsTheFirst99)
{
    TextBuffer100 b;
    TextBuffer100& same = AssignTextLine(b, Letters(150));
    EXPECT_EQ(&same, &b);
    EXPECT_EQ(UnpackTextLines(b), Letters(99));
    EXPECT_EQ(b.text[99], 0);
    // The text ends at the embedded zero, and nothing of the 99 letters assigned before shows
    // behind it.
    AssignTextLine(b, u"ab\0cd");
    EXPECT_EQ(UnpackTextLines(b), u"ab");
}

TEST(TextBuffer100, AppendCharIgnoresZeroAndStopsAt99)
{
    TextBuffer100 b;
    AssignTextLine(b, u"abc");
    // Out of step on purpose: a 0 leaves even that as it is.
    b.wide[1] = u'Z';
    const TextBuffer100 before = b;
    // Unlike appending a line to a full buffer, appending a zero character does not bring the two
    // forms back in step.
    AppendTextChar(b, 0);
    EXPECT_EQ(b.text, before.text);
    EXPECT_EQ(b.wide, before.wide);

    AssignTextLine(b, Letters(98));
    AppendTextChar(b, u'!');
    EXPECT_EQ(UnpackTextLines(b), Letters(98) + u"!");
    AppendTextChar(b, u'?');
    EXPECT_EQ(UnpackTextLines(b), Letters(98) + u"!");
    ExpectInStep(b);
}

TEST(TextBuffer100, ExpandCopiesEveryCellPastTheTerminator)
{
    TextBuffer100 b;
    for (std::size_t i = 0; i < b.text.size(); ++i) {
        // Cell 10 is the terminator, and the cells behind it are filled as well, so an expansion
        // that stopped at the end of the text would fail.
        b.text[i] = static_cast<char16_t>(i == 10 ? 0 : 0x3000 + i);
    }
    ExpandTextLines(b);
    ExpectInStep(b);
    EXPECT_EQ(b.wide[99], 0x3000u + 99);
}

TEST(TextRow13, ExpandsItsThirteenCells)
{
    // Only the narrow form has a cell for the terminator. ExpectInStep would read past the end of
    // `wide` here, so the cells are compared up to kCells instead.
    static_assert(sizeof(TextRow13::text) == 14 * sizeof(char16_t));
    static_assert(sizeof(TextRow13::wide) == 13 * sizeof(uint32_t));
    TextRow13 row;
    for (std::size_t i = 0; i < row.text.size(); ++i) {
        row.text[i] = static_cast<char16_t>(u'a' + i);
    }
    row.text[13] = 0;
    ExpandTextRow(row);
    for (std::size_t i = 0; i < TextRow13::kCells; ++i) {
        EXPECT_EQ(row.wide[i], static_cast<uint32_t>(u'a' + i));
    }
    row.wide[0] = u'Q';
    // Copies the other way, from wide to narrow; the terminator in cell 13 still ends the text
    // after thirteen letters.
    row.SyncText();
    EXPECT_EQ(row.Get(), u"Qbcdefghijklm");
}

TEST(NameBuffer9, KeepsEightCharacters)
{
    struct Case {
        std::u16string given;
        std::u16string kept;
    };
    for (const Case& c : {Case{u"ABCDEFGH", u"ABCDEFGH"}, Case{u"ABCDEFGHI", u"ABCDEFGH"},
                          Case{u"ABCDEFGHIJKLM", u"ABCDEFGH"}, Case{u"abc", u"abc"}}) {
        NameBuffer9 b;
        b.Assign(c.given);
        EXPECT_EQ(b.GetText(), c.kept);
        EXPECT_EQ(b.GetLength(), c.kept.size());
        // The zero comes straight after the kept text, in the ninth cell when eight characters are
        // kept.
        EXPECT_EQ(b.text[c.kept.size()], 0);
        ExpectInStep(b);
    }
}

TEST(TwoFormBuffers, TextBuffer128Keeps127)
{
    TextBuffer128 b;
    b.Append(Letters(100));
    // 100 characters leave room for 27 of the 127, so the second run is cut after its 27th letter.
    b.Append(Letters(50));
    EXPECT_EQ(b.GetLength(), 127u);
    EXPECT_EQ(b.GetText(), Letters(100) + Letters(27));
    ExpectInStep(b);
    b.wide[0] = u'#';
    b.SyncNarrow();
    EXPECT_EQ(b.text[0], u'#');
}

TEST(TwoFormBuffers, NameBuffer16KeepsFifteenAndTextBuffer23Narrows)
{
    NameBuffer16 name;
    ExpectInStep(name);
    name.Assign(u"Spring");
    // 6 and 16 characters make 22, of which 15 stay; the later x finds no room.
    name.Append(u" day of the year");
    EXPECT_EQ(name.GetText(), u"Spring day of t");
    name.Append(u"x");
    EXPECT_EQ(name.GetText(), u"Spring day of t");

    TextBuffer23 title;
    title.wide[0] = u'F';
    title.SyncNarrow();
    EXPECT_EQ(title.Get(), u"F");
}
