/*
 * Tests letters from table row to finished text: the letter table, the mail flags that record what
 * arrived and was read, and the functions that turn messages into lines. Texts come from
 * FakeMessages, whose answer for unknown ids counts as text, so a letter has usable text unless a
 * test blanks it. Set makes a letter new, Unmark moves it to read and ClearRead drops it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "mailfixture.h"
#include "rules/state/lettertable.h"
#include "rules/state/mailflags.h"
#include "storage/playdata/cplaydata.h"

using namespace FARMMAIN;

namespace {

// Covers the new and read marks, the arrival numbers and the notebook, so a refused call that
// changed one of them is seen.
bool SameFlags(const MailFlags& a, const MailFlags& b)
{
    return a.newMail == b.newMail && a.readMail == b.readMail && a.arrival == b.arrival && a.notebook == b.notebook;
}

class MailTest : public ::testing::Test {
protected:
    FakeMessages messages;
    MailFlags mail;
};

} // namespace

TEST(LetterTableTest, RowsFollowTheTable)
{
    struct Case {
        int32_t id;
        int32_t messageId;
        int32_t category;
        uint8_t enabled;
        uint8_t quiet;
        int32_t icon;
        int32_t item;
    };
    // Message ids are not the letter id plus a fixed base throughout: 290 has 18000292, and 298
    // and 300 share 18000300, so they must be taken from the row.
    const Case cases[] = {
        {0, 18000000, 1, 1, 0, 0, 0},       {3, 18000003, 1, 0, 0, 0, 0},       {61, 18000061, 3, 1, 0, 0, 0},
        {77, 18000077, 6, 1, 0, 23, 0},     {79, 18000079, 6, 0, 0, 23, 0},     {124, 18000124, 7, 1, 0, 0, 4},
        {180, 18000180, 14, 1, 1, 31, 0},   {248, 18000248, 7, 1, 0, 27, 133},  {289, 18000289, 0, 0, 0, 0, 0},
        {290, 18000292, 0, 0, 0, 0, 0},     {297, 18000299, 0, 0, 0, 0, 0},     {298, 18000300, 0, 0, 0, 0, 0},
        {300, 18000300, 0, 0, 0, 0, 0},     {301, 18000301, 14, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const LetterInfo* row = GetLetterInfo(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->id, c.id);
        EXPECT_EQ(row->messageId, c.messageId) << c.id;
        EXPECT_EQ(row->category, c.category) << c.id;
        EXPECT_EQ(row->enabled, c.enabled) << c.id;
        EXPECT_EQ(row->quiet, c.quiet) << c.id;
        EXPECT_EQ(row->icon, c.icon) << c.id;
        EXPECT_EQ(row->itemId, c.item) << c.id;
    }
    int enabled = 0;
    for (int32_t id = 0; id < kLetterCount; ++id) {
        enabled += GetLetterInfo(id)->enabled;
    }
    EXPECT_EQ(enabled, 208);
    for (int32_t id : {302, -1, INT_MIN, INT_MAX}) {
        EXPECT_EQ(GetLetterInfo(id), nullptr) << id;
    }
}

TEST_F(MailTest, ArrivalNumbersCountUpAndStay)
{
    // Numbers follow the order of arrival, not the id, and a second Set of 100 keeps its 1.
    mail.Set(100);
    mail.Set(90);
    mail.Set(100);
    EXPECT_EQ(mail.GetArrivalNumber(100), 1);
    EXPECT_EQ(mail.GetArrivalNumber(90), 2);
    EXPECT_TRUE(mail.IsKnown(100));
    EXPECT_TRUE(mail.IsKnown(90));
    EXPECT_EQ(mail.CountNew(), 2);
    EXPECT_TRUE(mail.AnyNew());
    EXPECT_EQ(mail.GetArrivalNumber(76), 0);
    EXPECT_EQ(mail.GetArrivalNumber(302), 0);
}

TEST_F(MailTest, UnusableMailChangesNothing)
{
    messages.Put(18000000 + 101, u"");
    mail.Set(100);
    const MailFlags before = mail;
    // 301 never arrives, 79 is disabled, 101 has no text, 60 is a notebook
    // text, the rest are no letters at all.
    for (int32_t id : {301, 79, 101, 60, 302, -1, -77, INT_MIN, INT_MAX}) {
        mail.Set(id);
        // Unmark must refuse as well, or a letter that never arrived would show up as read.
        mail.Unmark(id);
        EXPECT_TRUE(SameFlags(mail, before)) << id;
        EXPECT_FALSE(mail.IsKnown(id)) << id;
        EXPECT_FALSE(mail.IsSet(id)) << id;
    }
}

TEST_F(MailTest, ReadingMovesMailFromNewToRead)
{
    mail.Set(100);
    mail.Unmark(100);
    EXPECT_FALSE(mail.IsKnown(100));
    EXPECT_TRUE(mail.IsSet(100));
    EXPECT_EQ(mail.CountSet(), 1);
    EXPECT_EQ(mail.CountNew(), 0);
    EXPECT_EQ(mail.GetArrivalNumber(100), 1);
    mail.ClearRead(100);
    EXPECT_FALSE(mail.IsSet(100));
}

TEST_F(MailTest, QuietMailIsNotWaiting)
{
    // 180 has the quiet mark in its row: it counts as new mail, but not as mail that is waiting.
    mail.Set(180);
    EXPECT_TRUE(mail.AnyNew());
    EXPECT_FALSE(mail.HasWaitingMail());
    mail.Set(100);
    EXPECT_TRUE(mail.HasWaitingMail());
}

TEST_F(MailTest, DeliveryMarksTheRowsItemOnly)
{
    auto playdata = std::make_unique<CPlaydata>();
    // Clears the bits first, so one found set below was set by a delivery.
    for (int bit = 0; bit < 512; ++bit) playdata->SetFlag(4, bit, false);
    mail.Set(100); // item 0: no item
    EXPECT_FALSE(playdata->TestFlag(4, 0));
    mail.Set(124); // item 4
    EXPECT_TRUE(playdata->TestFlag(4, 4));
    // 120 also marks 122 but skips 121, so the group is a picked set and not a range.
    mail.Set(256); // item 120 stands for its group
    EXPECT_TRUE(playdata->TestFlag(4, 120));
    EXPECT_TRUE(playdata->TestFlag(4, 122));
    EXPECT_FALSE(playdata->TestFlag(4, 121));
    EXPECT_FALSE(playdata->TestFlag(4, 0));
}

TEST_F(MailTest, NotebookTextsUnlockWhenUsable)
{
    mail.UnlockNotebookText(3); // disabled
    mail.UnlockNotebookText(77);
    mail.UnlockNotebookText(-1);
    EXPECT_FALSE(mail.IsNotebookTextUnlocked(3));
    // The ids from 10000 on name groups of texts: 10000 brings 0, 10001 brings 61 and 10002 brings
    // 55. A disabled text such as 3 stays locked even after its calls, and so does 77, which is a
    // letter.
    mail.UnlockNotebookText(10001);
    EXPECT_TRUE(mail.IsNotebookTextUnlocked(61));
    EXPECT_FALSE(mail.IsNotebookTextUnlocked(0));
    EXPECT_FALSE(mail.IsNotebookTextUnlocked(55));
    mail.UnlockNotebookText(10002);
    EXPECT_TRUE(mail.IsNotebookTextUnlocked(55));
    mail.UnlockNotebookText(10003);
    EXPECT_FALSE(mail.IsNotebookTextUnlocked(0));
    mail.UnlockNotebookText(10000);
    EXPECT_TRUE(mail.IsNotebookTextUnlocked(0));
    EXPECT_FALSE(mail.IsNotebookTextUnlocked(3));
    EXPECT_FALSE(mail.IsNotebookTextUnlocked(77));
    EXPECT_FALSE(mail.IsNotebookTextUnlocked(-1));
}

TEST(LineTagTest, TagsAreAppliedInOrder)
{
    FakeMessages messages;
    messages.Put(22000053, u"Title");
    struct Case {
        const char16_t* in;
        const char16_t* out;
        int32_t align;
    };
    // The last alignment tag wins and unknown tags stay in the text. achieveTitle3 fetches message
    // 22000050 + 3; with no number, a letter or a number too large, the tag vanishes and puts
    // nothing in its place. A tag with no closing bracket is plain text.
    const Case cases[] = {
        {u"<center>word\r", u"word", kAlignCenter},
        {u"<right>x", u"x", kAlignRight},
        {u"<center>a<left>b", u"ab", kAlignLeft},
        {u"<noname>hi", u"hi", kAlignLeft},
        {u"<b>x<center>", u"<b>x", kAlignCenter},
        {u"<achieveTitle3>!", u"Title!", kAlignLeft},
        {u"<achieveTitle>x", u"x", kAlignLeft},
        {u"<achieveTitlex>x", u"x", kAlignLeft},
        {u"<achieveTitle99999999999>x", u"x", kAlignLeft},
        {u"<achieve>x", u"<achieve>x", kAlignLeft},
        {u"a<cen\rter", u"a<center", kAlignLeft},
        {u"<center", u"<center", kAlignLeft},
        {u"", u"", kAlignLeft},
    };
    for (const Case& c : cases) {
        LetterLine line{c.in, kAlignLeft};
        ApplyLineTags(line);
        EXPECT_EQ(line.text, c.out);
        EXPECT_EQ(line.align, c.align);
    }
}

TEST(LineTagTest, TitleTextIsNotReadAsTags)
{
    FakeMessages messages;
    // The title is itself a title tag: text put in is not scanned again, or this one would replace
    // itself without end.
    messages.Put(22000050, u"<achieveTitle0>");
    LetterLine line{u"<achieveTitle0>", kAlignLeft};
    ApplyLineTags(line);
    EXPECT_EQ(line.text, u"<achieveTitle0>");
}

TEST(LetterTextTest, LetterTextIsTheFirstLine)
{
    FakeMessages messages;
    // The text is cut at the line break, and its tag and carriage return are removed.
    messages.Put(18000100, u"<center>Hello\r\nsecond");
    EXPECT_EQ(MakeLetterText(100), u"Hello");
    messages.Put(18000100, u"");
    EXPECT_EQ(MakeLetterText(100), u"");
    EXPECT_EQ(MakeLetterText(302), u"");
}

TEST(LetterTextTest, NotebookTextsFillTheirPages)
{
    FakeMessages messages;
    struct Case {
        int32_t id;
        const char16_t* text;
        int32_t perPage;
        std::size_t lines;
    };
    // For notebook texts the first line stands alone and the rest fill whole pages: with 4 a page,
    // 2 lines grow to 1 + 4 = 5 and 6 lines to 1 + 8 = 9. Letter 100 is not padded, nor is a text
    // with a page size of zero or less.
    const Case cases[] = {
        {0, u"1\n2\n3\n4\n5", 4, 5},   {0, u"1\n2\n3\n4\n5\n6", 4, 9}, {0, u"one", 4, 1},
        {0, u"1\n2", 4, 5},            {100, u"1\n2\n3\n4\n5\n6", 4, 6}, {0, u"1\n2\n3\n4\n5\n6", 0, 6},
        {0, u"1\n2\n3\n4\n5\n6", -3, 6},
    };
    for (const Case& c : cases) {
        messages.Put(static_cast<uint32_t>(GetLetterInfo(c.id)->messageId), c.text);
        const std::vector<LetterLine>& lines = MakeBookText(c.id, c.perPage);
        EXPECT_EQ(lines.size(), c.lines) << c.id << " " << c.perPage;
        EXPECT_EQ(lines[0].align, kAlignLeft);
        const std::u16string text = c.text;
        const std::size_t given = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n')) + 1;
        for (std::size_t i = given; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].text.empty());
        }
    }
    messages.Put(18000000, u"<center>a\nb\r");
    const std::vector<LetterLine>& lines = MakeBookText(0, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, u"a");
    EXPECT_EQ(lines[0].align, kAlignCenter);
    EXPECT_EQ(lines[1].text, u"b");
    EXPECT_TRUE(MakeBookText(302, 4).empty());
}

TEST(LetterTextTest, IconNames)
{
    struct Case {
        int32_t id;
        const char* name;
    };
    // The icon number is written with three digits, so icon 23 of letter 77 gives face_023_00. Ids
    // outside the table get the notebook icon, the same as text 0.
    const Case cases[] = {
        {77, "face_023_00"}, {135, "face_031_00"}, {100, ""},
        {0, "mybook_book_icon"}, {188, ""}, {302, "mybook_book_icon"}, {-1, "mybook_book_icon"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetBookIconName(c.id), c.name) << c.id;
    }
}
