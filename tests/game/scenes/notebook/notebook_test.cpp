// The notebook (task 3001) on the scene runner: its three entry windows
// chosen by the task parameter, the top menu's tabs, the records menu with
// its event scripts, the letter lists over the live record's mail flags,
// the letter page and the book reader.
#include "game/scenes/notebook/notebookfixture.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"

namespace notebooktest {
namespace {

// --- entry windows ---

TEST_F(NotebookTest, DirectLetterIsReadAtOnceAndClosingEndsTheNotebook)
{
    // The line count given here fixes which label shows which line further down, so a change to it
    // shifts the expected labels.
    Letter(200, 11);
    // The letter has to start unread, or the read flag checked after opening would prove nothing.
    ASSERT_FALSE(Mail().IsSet(200));
    // The parameter packs two halves: the high one 0x00C8 is letter 200, the low one 6 chooses the
    // direct letter window.
    Open(0x00C80006u);
    auto* direct = dynamic_cast<CMyBookObj_020_LetterDirect*>(Scene()->GetEntryWindow());
    ASSERT_NE(direct, nullptr);
    ASSERT_EQ(Scene()->GetEntryWindow()->GetChildren().size(), 1u);
    CMyBookObj_210_Letter* letter = direct->GetLetter();
    ASSERT_NE(letter, nullptr);
    EXPECT_TRUE(letter->IsActive());
    ASSERT_NE(letter->GetEntry(), nullptr);
    EXPECT_EQ(letter->GetEntry()->letter->id, 200);
    // Never delivered, yet read.
    EXPECT_TRUE(Mail().IsSet(200));
    EXPECT_FALSE(Mail().IsKnown(200));

    // Eleven lines: the title, eight body rows without scrolling, two
    // closing lines.
    EXPECT_EQ(LabelOf(letter, 0), Line(200, 0));
    for (size_t i = 1; i <= 8; ++i) EXPECT_EQ(LabelOf(letter, i), Line(200, static_cast<int>(i))) << i;
    EXPECT_EQ(LabelOf(letter, 9), Line(200, 9));
    EXPECT_EQ(LabelOf(letter, 10), Line(200, 10));
    // Down is held for five frames. With every body line already on show the first row has to stay
    // 0.
    Frames(5, {pel::kPadDown, {}, std::nullopt});
    EXPECT_EQ(letter->GetCursor()->GetFirstRow(), 0);
    EXPECT_EQ(LabelOf(letter, 1), Line(200, 1));

    // A click anywhere closes it; the binding goes with the letter.
    ClickFrame(300, 200);
    Frames(kSettle);
    EXPECT_FALSE(Alive(CMyBookScene::kTaskId));
    // A result of 0 means no callback was left under this binding to remove, so closing the letter
    // has already taken it away.
    EXPECT_EQ(Pad().RemovePadCallback(CMyBookObj_210_Letter::kClickBinding), 0);

    // An index past the letters shows letter 77.
    Letter(77, 3);
    // The high half 0xFFFF is 65535, far past the last letter, while the low half 6 still selects
    // the direct window. Letter 77 needs its text before this call because the fallback reads it
    // at once.
    Open(0xFFFF0006u);
    const auto* shown = dynamic_cast<CMyBookObj_020_LetterDirect*>(Scene()->GetEntryWindow())->GetLetter()->GetEntry();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->letter->id, 77);
    EXPECT_TRUE(Mail().IsSet(77));
}

TEST_F(NotebookTest, ParameterChoosesEntryWindowAndFirstTab)
{
    struct Case {
        uint32_t param;
        int32_t tab;
    };
    // The low half decides the window and tab: 1 gives tab 1, 5 gives tab 2, and 7 and 9 end on
    // tab 0 just as 0 does. The 3 in the high half of the last case has no effect on the tab.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{5, 2}, Case{9, 0}, Case{0x00030007, 0}}) {
        Open(c.param);
        ASSERT_NE(Top(), nullptr) << c.param;
        EXPECT_EQ(Top()->GetTab(), c.tab) << c.param;
        // Every page in its slot; only the tab's page open.
        ASSERT_EQ(Top()->GetChildren().size(), 13u);
        // The slot number is the child's index in the top menu, and other tests fetch pages by
        // these same numbers. Reordering the children breaks them too.
        EXPECT_NE(Child<CMyBookObj_100_BookMenu>(0), nullptr);
        EXPECT_NE(Child<CMyBookObj_200_LetterMenu>(1), nullptr);
        EXPECT_NE(Child<CMyBookObj_300_TutorialMenu>(2), nullptr);
        EXPECT_NE(Child<CMyBookObj_110_Shipment>(3), nullptr);
        EXPECT_NE(Child<CMyBookObj_120_Fishery>(4), nullptr);
        EXPECT_NE(Child<CMyBookObj_140_Collection>(6), nullptr);
        EXPECT_NE(Child<CMyBookObj_210_Letter>(10), nullptr);
        EXPECT_NE(Child<CMyBookObj_220_LetterSort>(11), nullptr);
        EXPECT_NE(Child<CTutorial_000_Main>(12), nullptr);
        for (int32_t tab = 0; tab < 3; ++tab) {
            // Comparing against the expected tab checks both sides in one line: the chosen page is
            // active and the other two are not.
            EXPECT_EQ(Top()->GetPage(tab)->IsActive(), tab == c.tab) << c.param;
            const SMenuTabIcon& icon = Top()->GetTabIcon(tab);
            ASSERT_NE(icon.selectedNode, nullptr);
            EXPECT_EQ(pel::IsNodeVisible(icon.selectedNode, false), tab == c.tab) << c.param;
        }
        EXPECT_EQ(Scene()->GetButtonGuide()->m_types.front(), CMyBookScene::kGuideType);
        // The task is killed and swept before the next pass, so that each case looks at a newly
        // opened notebook and not at the one before.
        pel::CTaskMng::KillTasksById(CMyBookScene::kTaskId);
        pel::CTaskMng::Sweep();
    }
}

TEST_F(NotebookTest, BothMenuBarsShowTheTabButtonGlyphsOnTheirShoulderArrows)
{
    // The top menu, then the post menu of new letters and of the library.
    for (uint32_t param : {0u, 2u, 3u}) {
        Open(param);
        // The cast to the common window base gives both branches of the conditional one pointer
        // type.
        ASSERT_NE(param == 0 ? static_cast<CUIWindowObj*>(Top()) : Post(), nullptr) << param;
        std::vector<std::tuple<int, int, float, float>> glyphs;
        for (const pel::UIKeyGlyph& g : Scene()->GetEntryWindow()->GetModel()->m_keyGlyphs) {
            glyphs.emplace_back(g.node, g.button, g.padScale, g.keyScale);
        }
        // The vector comparison also fixes the order and number of the glyphs: node 22 carries
        // button 6, node 23 carries button 7, and nothing else may be there. The floats can be
        // compared exactly because they are stored values, not computed ones.
        EXPECT_EQ(glyphs, (std::vector<std::tuple<int, int, float, float>>{{22, 6, 1.0f, 1.2f}, {23, 7, 1.0f, 1.2f}}))
            << param;
        pel::CTaskMng::KillTasksById(CMyBookScene::kTaskId);
        pel::CTaskMng::Sweep();
    }
}

TEST_F(NotebookTest, LibraryAfterUnlockingEveryBookListsThemAndClearsTheShelf)
{
    int books = 0;
    // Books are ids 0 to 76, both ends included; 77 is already a letter. The expected number is
    // counted from the table, so enabling or disabling a row there needs no change here.
    for (int32_t id = 0; id <= 76; ++id) {
        const FARMMAIN::LetterInfo* row = FARMMAIN::GetLetterInfo(id);
        if (row->enabled == 0) continue;
        Letter(id, 21);
        ++books;
    }
    WriteMessages();
    // The unlock has to come before opening, since the shelf words are expected to be used up by
    // the time the library is on screen.
    Mail().UnlockNotebookText(FARMMAIN::MailFlags::kUnlockAll);
    Open(0xFFFF0003u);
    ASSERT_NE(Post(), nullptr);
    auto* list = dynamic_cast<CMyBookObj_200_LetterMenu*>(Post()->GetList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetMode(), kLetterListLibrary);
    EXPECT_EQ(static_cast<int>(list->GetEntries().size()), books);
    // The row objects are a fixed window of seven over the entries, however many books there are.
    EXPECT_EQ(list->GetRows().size(), 7u);
    for (uint32_t word : Mail().notebook) EXPECT_EQ(word, 0u);
    EXPECT_EQ(list->GetGuideType(), -1);
}

// --- top menu ---

TEST_F(NotebookTest, TabsTurnWithTheShouldersAndTheTouchTargets)
{
    Open(0);
    // Left from tab 0 wraps round to tab 2, and the right shoulder below wraps from 2 back to 0.
    Press(pel::kPadL1);
    EXPECT_EQ(Top()->GetTab(), 2);
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{SE_PAGE_CHANGE});
    // The menu takes no new switch right after a page has been enabled, so some frames have to
    // pass between two turns.
    Frames(10);
    // This empties the sound record, so the next comparison sees just the sound of the second
    // turn.
    Quiet();
    Press(pel::kPadR1);
    EXPECT_EQ(Top()->GetTab(), 0);
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{SE_PAGE_CHANGE});
    EXPECT_FALSE(Top()->GetPage(2)->IsActive());

    // Five targets: next, previous and the three icons.
    ASSERT_EQ(Top()->GetTouches().size(), 5u);
    Frames(10);
    // With next at 0 and previous at 1, the icons start at index 2, so index 3 is the icon of tab
    // 1.
    Top()->GetTouches()[3]->OnTap();
    EXPECT_EQ(Top()->GetTab(), 1);
    Frames(10);
    Quiet();
    // A tap on the icon of the tab already open changes nothing and must stay silent too.
    Top()->GetTouches()[3]->OnTap();
    EXPECT_EQ(Top()->GetTab(), 1);
    EXPECT_TRUE(sound.plays.empty());
    Top()->GetTouches()[0]->OnTap();
    EXPECT_EQ(Top()->GetTab(), 2);
}

TEST_F(NotebookTest, APageJustReenabledTakesNoTabOrCancelAndTouchesStayAtTheEntryWindow)
{
    Open(0);
    auto* records = Child<CMyBookObj_100_BookMenu>(0);
    // The shipment page hands the menu back once it has closed.
    Press(pel::kPadDecide);
    EXPECT_TRUE(records->IsDisabledInTree());
    ASSERT_TRUE(Child<CMyBookObj_110_Shipment>(3)->IsActive());
    Frames(kSettle);
    // While the shipment page is open, cancel belongs to that page. Were the top menu to take it
    // as well, the whole notebook would end.
    Press(pel::kPadCancel);
    ASSERT_TRUE(Alive(CMyBookScene::kTaskId));
    // Waiting just until the page is closed, and not for a fixed settling time, puts the next
    // press inside the short waiting period.
    UntilClosed(Child<CMyBookObj_110_Shipment>(3));
    // Within 0.05 s of its return neither a tab switch nor cancel is taken.
    Press(pel::kPadR1);
    // The menu is already enabled here, so the ignored press is due to the waiting time and not to
    // a disabled page.
    EXPECT_FALSE(records->IsDisabledInTree());
    EXPECT_EQ(Top()->GetTab(), 0);
    Press(pel::kPadCancel);
    ASSERT_TRUE(Alive(CMyBookScene::kTaskId));
    Frames(4);
    Press(pel::kPadR1);
    EXPECT_EQ(Top()->GetTab(), 1);

    // A touch event goes to the entry window only: the letter page never
    // sees the open id.
    Scene()->OnTouchEvent(MyBookEvent::kOpenLetter, 0);
    EXPECT_FALSE(Child<CMyBookObj_210_Letter>(10)->IsActive());
    // The same route does work for an event the entry window handles itself: the tab goes from 1
    // back to 0.
    Scene()->OnTouchEvent(MyBookEvent::kTab0, 0);
    EXPECT_EQ(Top()->GetTab(), 0);
    Press(pel::kPadCancel);
    Frame();
    EXPECT_FALSE(Alive(CMyBookScene::kTaskId));
}

TEST_F(NotebookTest, WhileALetterIsOpenTheTabTargetsAndShouldersDoNotReact)
{
    Deliver(77, 1, true);
    Open(1);
    // Counts the targets that would react to a tap now. A target without a tap button counts as
    // off, and the list is fetched anew on each call, so the same helper serves before, during and
    // after the letter.
    const auto tapsOn = [] {
        int on = 0;
        for (const auto& touch : Top()->GetTouches()) {
            on += touch->GetTapButton() != nullptr && touch->GetTapButton()->IsEnabled() ? 1 : 0;
        }
        return on;
    };
    EXPECT_EQ(tapsOn(), 5);
    Press(pel::kPadDecide);
    auto* letter = Child<CMyBookObj_210_Letter>(10);
    ASSERT_TRUE(letter->IsActive());
    EXPECT_EQ(tapsOn(), 0);
    Frames(kSettle);
    // The shoulders are checked apart from the touch targets because they reach the menu by the
    // pad, which switching off the tap buttons does not cover.
    Press(pel::kPadR1);
    EXPECT_EQ(Top()->GetTab(), 1);
    // Cancel closes the letter, not the notebook.
    Press(pel::kPadCancel);
    Frames(kSettle);
    ASSERT_TRUE(Alive(CMyBookScene::kTaskId));
    EXPECT_FALSE(letter->IsActive());
    EXPECT_EQ(tapsOn(), 5);
    Press(pel::kPadR1);
    EXPECT_EQ(Top()->GetTab(), 2);
}

// --- records menu ---

TEST_F(NotebookTest, RecordsMenuEntriesFollowVariable911AndAScriptEntryEndsTheNotebook)
{
    // The entry count grows with the variable: 7 at 0, 8 at 50, 9 at 75 and 10 at 100. The value
    // 75 stands last on purpose, as its notebook stays open for the script part below.
    for (auto [progress, count] : std::vector<std::pair<int32_t, size_t>>{{0, 7}, {50, 8}, {100, 10}, {75, 9}}) {
        vars.values[911] = progress;
        Open(0);
        EXPECT_EQ(Child<CMyBookObj_100_BookMenu>(0)->GetEntries().size(), count) << progress;
        if (progress != 75) {
            pel::CTaskMng::KillTasksById(CMyBookScene::kTaskId);
            pel::CTaskMng::Sweep();
        }
    }
    // The ninth entry starts script 539.
    auto* records = Child<CMyBookObj_100_BookMenu>(0);
    EXPECT_EQ(records->GetEntries()[8].eventId, MyBookEvent::kScript538 + 1);
    // Index 8 lies past the eight visible rows, so after moving the cursor by hand the rows have
    // to be refreshed to match before decide is pressed.
    records->GetCursor()->SelectItem(8);
    records->RefreshRows();
    Press(pel::kPadDecide);
    Frame();
    EXPECT_FALSE(Alive(CMyBookScene::kTaskId));
    // The whole queue is compared, so a script queued twice or a second script would fail here as
    // well.
    EXPECT_EQ(Queue0(), (std::vector<FARMMAIN::ScriptQueueEntry>{{539, 0}}));
}

TEST_F(NotebookTest, ATappedRecordsRowOpensItsPageWhichHandsTheMenuBack)
{
    Open(0);
    auto* records = Child<CMyBookObj_100_BookMenu>(0);
    ASSERT_EQ(records->GetRows().size(), 8u);
    // Event ids do not follow the row order: the second row carries the shipment id plus 2, which
    // opens the fishery page in slot 4.
    EXPECT_EQ(records->GetRows()[1]->GetEventId(), MyBookEvent::kOpenShipment + 2);
    // The eighth row has no entry below variable 911 = 50.
    EXPECT_FALSE(records->GetRows()[7]->GetModel()->GetNode(0) != nullptr &&
                 pel::IsNodeVisible(records->GetRows()[7]->GetModel()->GetNode(0), false));
    // The eighth row object exists though there are only seven entries, so a tap can reach it and
    // has to be ignored.
    records->GetRows()[7]->OnTap();
    EXPECT_FALSE(records->IsDisabledInTree());
    records->GetRows()[1]->OnTap();
    // A tap moves the cursor to its row as well as opening the page, so the pad carries on from
    // there afterwards.
    EXPECT_EQ(records->GetCursor()->GetIndex(), 1);
    EXPECT_TRUE(records->IsDisabledInTree());
    ASSERT_TRUE(Child<CMyBookObj_120_Fishery>(4)->IsActive());
    Frames(kSettle);
    Press(pel::kPadCancel);
    UntilClosed(Child<CMyBookObj_120_Fishery>(4));
    Frame();
    EXPECT_FALSE(records->IsDisabledInTree());
    EXPECT_TRUE(records->HasState());
}

// --- letters ---

TEST_F(NotebookTest, NewLettersSortByArrivalAndOpeningOneMovesItDown)
{
    // The second argument sets the arrival: 9, 7 and 5 put the newest first, giving 78, 82, 77.
    // The ids are delivered in another order so that neither id nor delivery order could pass for
    // it.
    Deliver(77, 5, false);
    Deliver(78, 9, false);
    Deliver(82, 7, false);
    Open(0xFFFF0002u);
    auto* list = dynamic_cast<CMyBookObj_200_LetterMenu*>(Post()->GetList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{78, 82, 77}));
    // No guide and no sort window in the new-letter list.
    EXPECT_EQ(list->GetGuideType(), -1);
    Press(pel::kPadStart);
    Frames(kSettle);
    EXPECT_FALSE(Child<CMyBookObj_220_LetterSort>(2)->IsActive());

    Press(pel::kPadDecide);
    // In the post menu the letter page is child 1 and the sort window child 2, unlike slots 10 and
    // 11 of the top menu.
    auto* letter = Child<CMyBookObj_210_Letter>(1);
    EXPECT_TRUE(letter->IsActive());
    EXPECT_EQ(letter->GetEntry()->letter->id, 78);
    EXPECT_TRUE(Mail().IsSet(78));
    Frames(kSettle);
    // Cancel in the post menu is the letter's while it is open.
    Press(pel::kPadCancel);
    EXPECT_TRUE(Alive(CMyBookScene::kTaskId));
    Frames(kSettle);
    EXPECT_FALSE(letter->IsActive());
    // Letter 78 is read now and falls behind the two unread ones, which keep their order by
    // arrival.
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{82, 77, 78}));
    // The cursor stays at the top and not with the letter just read, so the next decide opens 82.
    EXPECT_EQ(list->GetCursor()->GetIndex(), 0);
    EXPECT_EQ(list->GetEntries()[0].letter->id, 82);
    Press(pel::kPadCancel);
    Frame();
    EXPECT_FALSE(Alive(CMyBookScene::kTaskId));
}

TEST_F(NotebookTest, HoldingDecideReadsTheNewLettersOneAfterTheOther)
{
    Deliver(77, 5, false);
    Deliver(78, 9, false);
    Deliver(82, 7, false);
    Open(0xFFFF0002u);
    auto* list = dynamic_cast<CMyBookObj_200_LetterMenu*>(Post()->GetList());
    auto* letter = Child<CMyBookObj_210_Letter>(1);
    Press(pel::kPadDecide);
    ASSERT_EQ(letter->GetEntry()->letter->id, 78);
    // Held: a repeat pulse every other frame, as the pad gives them.
    std::vector<int32_t> read{78};
    // The limit of 400 frames turns a reader that gets stuck into a failed check instead of an
    // endless loop.
    for (int n = 0; n < 400 && read.size() < 3; ++n) {
        HeldFrame(n % 2 == 0);
        const auto* entry = letter->GetEntry();
        // The page keeps its entry for many frames, so an id is noted only when it differs from
        // the last one noted.
        if (letter->IsActive() && entry != nullptr && entry->letter->id != read.back()) read.push_back(entry->letter->id);
    }
    EXPECT_TRUE(list->IsHeldDecide());
    // Each letter read drops to the end while the cursor stays on index 0: after 78 the top is 82,
    // after that 77.
    EXPECT_EQ(read, (std::vector<int32_t>{78, 82, 77}));
    for (int32_t id : {77, 78, 82}) EXPECT_TRUE(Mail().IsSet(id)) << id;
}

TEST_F(NotebookTest, SortKeyOneOrdersByIconAndTheSortWindowOpensInModesZeroAndThree)
{
    // Icons 23, 20 and 1.
    Deliver(77, 3, true);
    // Arrivals 3, 2 and 1 give 77, 82, 83, while icons 23, 20 and 1 in rising order give exactly
    // the reverse. The two keys therefore can't be mistaken for each other.
    Deliver(82, 2, true);
    Deliver(83, 1, true);
    Open(1);
    auto* list = Child<CMyBookObj_200_LetterMenu>(1);
    EXPECT_EQ(list->GetGuideType(), CMyBookObj_200_LetterMenu::kGuideType);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{77, 82, 83}));
    // F opens the sort window; its second button is key 1.
    Frame({0, {kKeyF}, std::nullopt});
    auto* sort = Child<CMyBookObj_220_LetterSort>(11);
    Frames(kSettle);
    ASSERT_TRUE(sort->IsActive());
    // The list is disabled while the sort window is up, so the pad moves the window's cursor
    // alone.
    EXPECT_TRUE(list->IsDisabledInTree());
    dynamic_cast<CObjTouch*>(sort->GetItems()[1].get())->OnTap();
    Frames(kSettle);
    EXPECT_FALSE(sort->IsActive());
    EXPECT_EQ(list->GetSortKey(), kSortByIcon);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{83, 82, 77}));
    // The pad walks the buttons; decide takes the one under the cursor.
    Frames(kSettle);
    Frame({0, {kKeyF}, std::nullopt});
    Frames(kSettle);
    ASSERT_TRUE(sort->IsActive());
    // The window opens again on the key in use, here button 1, and not on the first button.
    EXPECT_EQ(sort->GetListIndex(), 1);
    // Two steps down from button 1 reach button 3, the one for sorting by kind. The frames between
    // them keep the presses apart.
    Press(pel::kPadDown);
    Frames(2);
    Press(pel::kPadDown);
    Frames(2);
    Press(pel::kPadDecide);
    Frames(kSettle);
    EXPECT_FALSE(sort->IsActive());
    EXPECT_EQ(list->GetSortKey(), kSortByKind);
    // Cancel leaves the key as it was.
    Frame({0, {kKeyF}, std::nullopt});
    Frames(kSettle);
    Press(pel::kPadCancel);
    Frames(kSettle);
    EXPECT_FALSE(sort->IsActive());
    EXPECT_EQ(list->GetSortKey(), kSortByKind);
    EXPECT_TRUE(Alive(CMyBookScene::kTaskId));
    pel::CTaskMng::KillTasksById(CMyBookScene::kTaskId);
    pel::CTaskMng::Sweep();

    // All letters (mode 3) through the pad's bit 0x8.
    Open(0xFFFF0004u);
    // Low half 4 opens the post menu with the list of all letters, whose sort window is child 2
    // there.
    auto* all = dynamic_cast<CMyBookObj_200_LetterMenu*>(Post()->GetList());
    EXPECT_EQ(all->GetMode(), kLetterListAll);
    Press(pel::kPadStart);
    Frames(kSettle);
    EXPECT_TRUE(Child<CMyBookObj_220_LetterSort>(2)->IsActive());
}

TEST_F(NotebookTest, AnEmptyListTakesNoDecideTapOrSort)
{
    Open(1);
    auto* list = Child<CMyBookObj_200_LetterMenu>(1);
    EXPECT_TRUE(list->GetEntries().empty());
    EXPECT_EQ(list->GetGuideType(), -1);
    Press(pel::kPadDecide);
    Frame({0, {kKeyF}, std::nullopt});
    // Row objects exist even when the list has no entries, so the tap path has to check for an
    // entry just as decide does.
    list->GetRows()[0]->OnTap();
    Frames(kSettle);
    EXPECT_FALSE(Child<CMyBookObj_210_Letter>(10)->IsActive());
    EXPECT_FALSE(Child<CMyBookObj_220_LetterSort>(11)->IsActive());
    // A disabled list here would mean that one of the inputs was half taken, leaving the list
    // waiting for a window that never opened.
    EXPECT_FALSE(list->IsDisabledInTree());
}

TEST_F(NotebookTest, ALetterOfThirteenLinesScrollsOverThreePositions)
{
    Letter(200, 13);
    Open(0x00C80006u);
    CMyBookObj_210_Letter* letter = dynamic_cast<CMyBookObj_020_LetterDirect*>(Scene()->GetEntryWindow())->GetLetter();
    // Thirteen lines less the two closing ones make 11, the title included. The ten real body
    // lines over eight rows leave first rows 0 to 2.
    EXPECT_EQ(letter->GetBodyCount(), 11);
    EXPECT_EQ(LabelOf(letter, 9), Line(200, 11));
    EXPECT_EQ(LabelOf(letter, 10), Line(200, 12));
    // Down scrolls the body over first rows 0, 1 and 2, never further.
    int highest = 0;
    for (int n = 0; n < 12 && letter->GetCursor()->GetFirstRow() != 2; ++n) {
        Press(pel::kPadDown);
        Frames(2);
        highest = std::max(highest, letter->GetCursor()->GetFirstRow());
    }
    ASSERT_EQ(letter->GetCursor()->GetFirstRow(), 2);
    // Pressing on after the last position shows whether the first row can ever pass 2; the highest
    // value seen is kept for that.
    for (int n = 0; n < 12; ++n) {
        Press(pel::kPadDown);
        highest = std::max(highest, letter->GetCursor()->GetFirstRow());
    }
    EXPECT_EQ(highest, 2);
    // The extra presses may have left the body at another first row, so it is brought back to 2
    // before the labels are read.
    for (int n = 0; n < 30 && letter->GetCursor()->GetFirstRow() != 2; ++n) Press(pel::kPadDown);
    ASSERT_EQ(letter->GetCursor()->GetFirstRow(), 2);
    EXPECT_EQ(LabelOf(letter, 1), Line(200, 3));
    EXPECT_EQ(LabelOf(letter, 8), Line(200, 10));
}

// --- books ---

TEST_F(NotebookTest, ABookOfTwentyOneLinesHasTwoPagesTurnedByDecideAndTheArrows)
{
    Letter(5, 21);
    // The high half 5 names the book and the low half 3 opens the library, which then holds this
    // one book.
    Open(0x00050003u);
    auto* list = dynamic_cast<CMyBookObj_200_LetterMenu*>(Post()->GetList());
    ASSERT_EQ(list->GetEntries().size(), 1u);
    Press(pel::kPadDecide);
    auto* book = Child<CMyBookObj_230_Book>(3);
    ASSERT_TRUE(book->IsActive());
    Frames(kSettle);
    // Both page numbers are padded to two places. Label 0 is the title, label 1 this counter, and
    // the text starts at label 2.
    EXPECT_EQ(LabelOf(book, 1), u" 1 /  2");
    EXPECT_EQ(LabelOf(book, 0), Line(5, 0));
    EXPECT_EQ(LabelOf(book, 2), Line(5, 1));
    Quiet();
    Press(pel::kPadDecide);
    EXPECT_EQ(LabelOf(book, 1), u" 2 /  2");
    EXPECT_EQ(LabelOf(book, 2), Line(5, 11));
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{SE_CURSOR_MOVE});
    Frames(kSettle);
    // Decide on the last page neither turns back to the first nor closes the book: the top stays
    // at 10.
    Press(pel::kPadDecide);
    EXPECT_EQ(book->GetTop(), 10);

    // Back with the left arrow: it turns, the right one stops.
    book->GetLeftArrow()->OnTap();
    EXPECT_EQ(LabelOf(book, 1), u" 1 /  2");
    const pel::UIClipState* turning = book->GetLeftArrow()->GetModel()->FindClip("NextPage");
    ASSERT_NE(turning, nullptr);
    EXPECT_NE(turning->running, 0);
    const pel::UIClipState* right = book->GetRightArrow()->GetModel()->FindClip("NextPage");
    // A clip with no state at all counts as stopped, as the arrow may never have played it.
    EXPECT_TRUE(right == nullptr || right->running == 0);
    // On the first page the left arrow is switched off at once, even though its turning clip is
    // still running.
    EXPECT_FALSE(book->GetLeftArrow()->IsEnabledRequested());
    EXPECT_TRUE(book->GetRightArrow()->IsEnabledRequested());
    // A second tap on the arrow now switched off must not move the top below 0.
    book->GetLeftArrow()->OnTap();
    EXPECT_EQ(book->GetTop(), 0);

    Press(pel::kPadCancel);
    Frames(kSettle);
    EXPECT_FALSE(book->IsActive());
    // Closing the book hands control back to the library list, and the same cancel must not end
    // the notebook.
    EXPECT_FALSE(list->IsDisabledInTree());
    EXPECT_TRUE(Alive(CMyBookScene::kTaskId));
}

} // namespace
} // namespace notebooktest
