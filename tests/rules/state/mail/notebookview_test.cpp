/*
 * Drives the letter and notebook calls of a LiveGameStateView against a FarmMainData that the
 * fixture installs as the live game. Letter contents come from the letter table, while read,
 * waiting and unlocked states come from the record's MailFlags. The tests therefore change state
 * on one side, view or Mail(), and read it back on the other. Ending the ScopedLiveGame takes the
 * record away but leaves the table readable.
 */
#include <gtest/gtest.h>

#include <optional>

#include "mailfixture.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/lettertable.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "rules/state/mailflags.h"

using namespace FARMMAIN;

namespace {

class NotebookViewTest : public ::testing::Test {
protected:
    MailFlags& Mail() { return data.farm.house.GetMailFlags(); }

    FakeMessages messages;
    FarmMainData data;
    LiveGameStateView view;
    // Declared after data because it holds a pointer to it: members are destroyed in reverse
    // order, so the scope ends before the record dies. The optional lets a test end it early with
    // reset().
    std::optional<ScopedLiveGame> game{std::in_place, &data};
};

} // namespace

TEST_F(NotebookViewTest, LetterRowsAndLinesComeFromTheTable)
{
    messages.Put(18000100, u"<center>Hello\nsecond");
    ASSERT_EQ(view.GetLetterCount(), kLetterCount);
    // Ids 0 and 301 are the two ends of the table; the ids just outside, -1 and 302, are refused
    // below.
    for (int32_t id : {0, 77, 100, 301}) {
        const LetterInfo* row = GetLetterInfo(id);
        const std::optional<GameStateView::NotebookLetter> letter = view.GetNotebookLetter(id);
        ASSERT_TRUE(letter.has_value()) << id;
        EXPECT_EQ(letter->id, id);
        EXPECT_EQ(letter->enabled, row->enabled != 0) << id;
        EXPECT_EQ(letter->quiet, row->quiet != 0) << id;
        EXPECT_EQ(letter->category, row->category) << id;
        EXPECT_EQ(letter->icon, row->icon) << id;
        EXPECT_EQ(letter->value, row->value) << id;
        EXPECT_EQ(letter->book, row->IsNotebookText()) << id;
        EXPECT_EQ(letter->mail, row->IsMail()) << id;
        EXPECT_EQ(letter->title, MakeLetterText(id)) << id;
        EXPECT_EQ(letter->iconName, GetBookIconName(id)) << id;
    }
    // The title is the first line with its tag removed, not the whole text.
    EXPECT_EQ(view.GetNotebookLetter(100)->title, u"Hello");
    for (int32_t id : {-1, 302}) EXPECT_FALSE(view.GetNotebookLetter(id).has_value()) << id;

    const std::vector<GameStateView::NotebookLine> lines = view.GetNotebookLines(100, 4);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, u"Hello");
    EXPECT_EQ(lines[0].align, kAlignCenter);
    EXPECT_EQ(lines[1].text, u"second");
    // The centre tag holds for its own line; the next one falls back to left.
    EXPECT_EQ(lines[1].align, kAlignLeft);
    EXPECT_TRUE(view.GetNotebookLines(302, 4).empty());
}

TEST_F(NotebookViewTest, MailFlagsAreTheLiveRecords)
{
    view.DeliverLetter(100);
    view.DeliverLetter(90);
    EXPECT_TRUE(view.IsLetterWaiting(100));
    EXPECT_FALSE(view.IsLetterRead(100));
    // Letter 90 arrives after letter 100 and gets 2, so the number follows delivery and not the
    // id.
    EXPECT_EQ(view.GetLetterArrival(90), 2);
    view.MarkLetterRead(100);
    // Reading moves the letter from known to set, so IsKnown turns false.
    EXPECT_FALSE(Mail().IsKnown(100));
    EXPECT_TRUE(Mail().IsSet(100));
    EXPECT_TRUE(view.IsLetterRead(100));
    // Never delivered: the record's own rule.
    view.DeliverLetter(301);
    EXPECT_FALSE(view.IsLetterWaiting(301));

    Mail().UnlockNotebookText(MailFlags::kUnlockAll);
    ASSERT_TRUE(Mail().IsNotebookTextUnlocked(0));
    EXPECT_TRUE(view.IsNotebookTextUnlocked(0));
    view.ClearNotebookTextUnlocks();
    EXPECT_FALSE(view.IsNotebookTextUnlocked(0));
    // Looks at the raw words, so bits left behind for other texts would show.
    for (uint32_t word : Mail().notebook) EXPECT_EQ(word, 0u);
}

TEST_F(NotebookViewTest, WithoutARecordNothingIsReadOrChanged)
{
    // The record itself stays alive, which lets Mail() prove below that nothing was written to it.
    game.reset();
    view.DeliverLetter(100);
    view.MarkLetterRead(100);
    view.ClearNotebookTextUnlocks();
    EXPECT_FALSE(view.IsLetterWaiting(100));
    EXPECT_FALSE(view.IsLetterRead(100));
    EXPECT_EQ(view.GetLetterArrival(100), 0);
    EXPECT_FALSE(Mail().IsKnown(100));
    // The table is there without a record.
    EXPECT_TRUE(view.GetNotebookLetter(100).has_value());
}
