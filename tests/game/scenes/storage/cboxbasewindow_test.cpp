/*
 * Checks the rules of the single windows: what the rucksack side gives up in each mode, how much a
 * put takes, how cursor and pages wrap, and how the picker, the check window and the title bar
 * react. The windows belong to the scene, so each test opens it and reaches them through it. Some
 * tests send real input, others set cursor or page fields directly to start from a certain place.
 * CheckTest raises the question by hand, so its answers can be tested without a move or a sort
 * input.
 */
#include "game/scenes/storage/boxfixture.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"

namespace boxtest {
namespace {

TEST_F(BoxTest, TheRucksackSideTakesByMode)
{
    struct Case {
        int32_t mode;
        int32_t item;
        uint8_t wrapped;
        bool takes;
    };
    // Food and goods swap places between fridge and shelf. The refused shipping rows each change
    // one thing against plain food: the id, the price or the wrapping.
    const Case cases[] = {
        {CItemWindow_re_window_01::kFridge, kFood, 0, true},
        {CItemWindow_re_window_01::kFridge, kGoods, 0, false},
        {CItemWindow_re_window_01::kShelf, kFood, 0, false},
        {CItemWindow_re_window_01::kShelf, kGoods, 0, true},
        {CItemWindow_re_window_01::kShipping, kFood, 0, true},
        {CItemWindow_re_window_01::kShipping, kNeverShipped, 0, false},
        {CItemWindow_re_window_01::kShipping, kFree, 0, false},
        {CItemWindow_re_window_01::kShipping, kFood, 1, false},
        {CItemWindow_re_window_01::kSeeds, 372, 0, true},
        {CItemWindow_re_window_01::kSeeds, kFood, 0, false},
    };
    LoadLayouts();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.item));
        Put(0, c.item, 2, c.wrapped);
        FixtureBoxScene::mode = c.mode;
        Open();
        EXPECT_EQ(scene->Side()->Takes(0), c.takes);
        EXPECT_EQ(scene->Side()->HasItemAtCursor(), c.takes);
        // An empty slot is never taken while not carrying.
        scene->Side()->cursorIndex = 1;
        EXPECT_FALSE(scene->Side()->HasItemAtCursor());
        // The mode is fixed when the scene is built, so each case needs a new scene under the same
        // task id.
        pel::CTaskMng::KillTaskById(kTask);
        Frame();
    }
}

TEST_F(BoxTest, TheHudStripsSelectedSlotIsMarked)
{
    CMainItemBar bar;
    itemkit::KitHud hud;
    hud.bar = &bar;
    Level(2);
    Put(2, kFood, 1);
    Hold(2);
    // The strip marks its cell 10, while the rucksack slot is 2. Taking over the strip's own index
    // would mark the wrong cell.
    bar.cursorIndex = 10;
    bar.firstShown = 8;
    bar.cells[10] = std::make_unique<CMainRuckItem>();
    bar.cells[10]->selected = true;
    Open();
    for (int i = 0; i < 24; ++i) EXPECT_EQ(scene->Side()->GetCell(i)->selected, i == 2) << i;
    EXPECT_EQ(scene->Side()->itemStackLimit, 9);
    EXPECT_EQ(scene->Box()->itemStackLimit, 999);
    EXPECT_EQ(scene->Box()->rememberedPage, -1);
    // Node 11 is hidden on the rucksack side, which does not page, and shown on the container
    // side, which does.
    EXPECT_FALSE(pel::IsNodeVisible(scene->Side()->frameModel->GetNode(11), false));
    EXPECT_FALSE(pel::IsNodeVisible(scene->Side()->frameModel->GetNode(14), false));
    EXPECT_TRUE(pel::IsNodeVisible(scene->Box()->frameModel->GetNode(11), false));
}

TEST_F(BoxTest, APutFillsOneRucksackSlotAtMost)
{
    Put(0, kFood2, 9);
    Put(2, kFood, 7);
    Put(4, kFood, 3, 1);
    Open();
    int32_t target = -1;
    // The return value is what is left over. Slot 2 holds 7 and takes 2, so 5 - 2 = 3 come back,
    // although slot 1 is empty and could have held them.
    EXPECT_EQ(scene->Side()->PutRecord({kFood, 1, -1}, 5, target), 3);
    EXPECT_EQ(target, 2);
    EXPECT_EQ(Slot(2).count, 9);
    EXPECT_EQ(Slot(1).count, 0);
    // The wrapped slot of the same item never takes more.
    EXPECT_EQ(scene->Side()->PutRecord({kFood, 1, -1}, 4, target), 0);
    EXPECT_EQ(target, 1);
    EXPECT_EQ(Slot(1).count, 4);
    EXPECT_EQ(Slot(4).count, 3);
    // No slot holds this item yet; an empty one is enough to accept it.
    EXPECT_TRUE(scene->Side()->CanAcceptItem({kFood3, 1, -1}));
}

TEST_F(BoxTest, AOneRowRucksackMovesSilentlyUpAndDown)
{
    Level(0);
    Open();
    EXPECT_EQ(scene->Side()->rows, 1);
    // With a single row there is nowhere to go, so neither press moves the cursor or makes a
    // sound.
    Press(pel::kPadUp);
    Press(pel::kPadDown);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(scene->Side()->row, 0);
    // Paging off: the page inputs only sound the cursor.
    scene->Side()->NextPage();
    scene->Side()->PreviousPage();
    // Two calls leave one entry, because a sound repeated within a few frames is not played again.
    EXPECT_EQ(Sounds(), (std::vector<uint32_t>{SE_CURSOR_MOVE}));
    EXPECT_EQ(scene->Side()->page, 0);
}

TEST_F(BoxTest, DownFromTheLastRowTurnsThePage)
{
    Open();
    FocusBox();
    FixtureBoxWindow* box = scene->Box();
    EXPECT_EQ(box->pageCount, 3);
    // Two steps reach row 2, the last of the three rows of 8. The third step turns the page and
    // lands on row 0, which is stack 24.
    Press(pel::kPadDown);
    Press(pel::kPadDown);
    EXPECT_EQ(box->row, 2);
    Press(pel::kPadDown);
    EXPECT_EQ(box->page, 1);
    EXPECT_EQ(box->row, 0);
    EXPECT_EQ(box->absoluteCursorIndex, 24u);
    // Set directly to the last row of the last page, from where Down wraps round to page 0. The
    // text counts pages from 1, the field from 0.
    box->page = 2;
    box->row = 2;
    Press(pel::kPadDown);
    EXPECT_EQ(box->page, 0);
    EXPECT_EQ(box->pageText, "1/3");
    // Up from row 0 goes back to the last row of the previous page.
    Press(pel::kPadUp);
    EXPECT_EQ(box->page, 2);
    EXPECT_EQ(box->row, 2);
}

TEST_F(BoxTest, AStoreWithoutStacksPagesOverOneEmptyPage)
{
    // Set before Open, so the container window finds no stacks when it is built. Its page count is
    // then 0 while the text still reads 1/1, and neither the page calls nor the touch may leave
    // page 0.
    data.farm.house.refrigeratorLevel = 0;
    Open();
    FixtureBoxWindow* box = scene->Box();
    EXPECT_EQ(box->pageCount, 0);
    EXPECT_EQ(box->pageText, "1/1");
    box->NextPage();
    box->PreviousPage();
    EXPECT_EQ(box->page, 0);
    scene->OnTouchEvent(CBoxBaseWindow::kNextPageEvent, 0);
    EXPECT_EQ(box->page, 0);
    FocusBox();
    // The cell under the cursor is empty, so no move starts and the scene stays in Browse.
    Press(pel::kPadDecide);
    EXPECT_TRUE(scene->InState(&CBoxBaseScene::Browse));
}

TEST_F(BoxTest, ARefusedMoveWarnsAndChangesNothing)
{
    // The scene opens in fridge mode, which does not take the goods class.
    Put(0, kGoods, 2);
    Open();
    Sounds();
    Press(pel::kPadDecide);
    EXPECT_TRUE(Played(SE_WARNING));
    EXPECT_EQ(Slot(0).count, 2);
    EXPECT_TRUE(scene->InState(&CBoxBaseScene::Browse));
}

TEST_F(BoxTest, MoveOneMovesOnePiece)
{
    Stack(0, kFood, 6);
    Open();
    FocusBox();
    Press(pel::kPadY);
    EXPECT_EQ(Box(0).count, 5);
    EXPECT_EQ(Slot(0).count, 1);
    // Lets the placed animation of the first piece end, so the next input arrives while browsing.
    Frames(3);
    // The key does the same as Y on the pad: one more piece goes over, from 5 to 4.
    Frame({0, {CBoxBaseScene::kKeyMoveOne}, std::nullopt});
    EXPECT_EQ(Box(0).count, 4);
    EXPECT_EQ(Slot(0).count, 2);
}

TEST_F(BoxTest, APieceThePartnerDoesNotTakeStaysInItsSlot)
{
    Put(0, kFood, 4);
    Open();
    // The container still says it has room, and only the put itself gives everything back. The
    // slot must therefore lose nothing before it is known what was placed.
    scene->Box()->refusePuts = true;
    Sounds();
    Press(pel::kPadY);
    EXPECT_EQ(Slot(0).count, 4);
    EXPECT_EQ(Box(0).count, 0);
    EXPECT_TRUE(Played(SE_WARNING));
    EXPECT_TRUE(scene->InState(&CBoxBaseScene::Browse));
    // The same holds for a whole stack: all 4 pieces come back.
    Press(pel::kPadDecide);
    EXPECT_EQ(Slot(0).count, 4);
}

TEST_F(BoxTest, ThePickerTouchSelectsItsUnits)
{
    Stack(0, kFood, 150);
    Open();
    FocusBox();
    Press(pel::kPadStart);
    ASSERT_TRUE(scene->PickerOpen());
    // The limit is the whole stack of 150, not the 9 that a rucksack slot holds.
    EXPECT_EQ(scene->picker->maximum, 150);
    scene->OnTouchEvent(CBoxBaseScene::kPickerEvent + 1, 0);
    EXPECT_EQ(scene->picker->currentDigit, 1);
    // Events 0 and 1 choose the digit, 3 and 4 step it up and down. Back on digit 0 a step is
    // worth one piece, so the count goes from 1 to 2 and back to 1.
    scene->OnTouchEvent(CBoxBaseScene::kPickerEvent + 0, 0);
    EXPECT_EQ(scene->picker->currentDigit, 0);
    scene->OnTouchEvent(CBoxBaseScene::kPickerEvent + 3, 0);
    EXPECT_EQ(scene->picker->count, 2);
    scene->OnTouchEvent(CBoxBaseScene::kPickerEvent + 4, 0);
    EXPECT_EQ(scene->picker->count, 1);
}

// Works on the scene's own check window, so a test has to call Open before using any helper here.
class CheckTest : public BoxTest {
protected:
    CRefhCeckWrappingIWinow& Check() { return *scene->checkWindow; }
    // Opens the window as the sort question and runs the scene until the
    // window takes input.
    void Ask()
    {
        Check().request = true;
        // Puts the scene into the state that waits for the answer, without any input that could
        // also start a move.
        scene->SetState(&CBoxBaseScene::WaitSortCheck);
        for (int n = 0; n < 200 && Check().state != &CRefhCeckWrappingIWinow::Choosing; ++n) Frame();
        ASSERT_EQ(Check().state, &CRefhCeckWrappingIWinow::Choosing);
    }
    void Run(uint32_t bits = 0) { Press(bits); }
    void UntilAnswered()
    {
        for (int n = 0; n < 200 && !Check().answered; ++n) Frame();
        ASSERT_TRUE(Check().answered);
    }
};

TEST_F(CheckTest, CancelAnswersNoAndEveryAnswerReopensOnYes)
{
    Open();
    Ask();
    EXPECT_TRUE(Check().options[0].selected);
    Run(pel::kPadCancel);
    // After a cancel the window has to close and withdraw its request, not just report a no.
    UntilAnswered();
    EXPECT_FALSE(Check().result);
    EXPECT_FALSE(Check().request);
    EXPECT_FALSE(Check().IsShown());

    Ask();
    EXPECT_TRUE(Check().options[0].selected);
    Run(pel::kPadRight);
    EXPECT_TRUE(Check().options[1].selected);
    Run(pel::kPadDecide);
    UntilAnswered();
    EXPECT_FALSE(Check().result);

    // The last answer was given on option 1, so this shows that the selection goes back to yes
    // each time the window opens.
    Ask();
    EXPECT_TRUE(Check().options[0].selected);
    EXPECT_FALSE(Check().options[1].selected);
    Run(pel::kPadDecide);
    UntilAnswered();
    EXPECT_TRUE(Check().result);
}

TEST_F(CheckTest, ATapDecidesWhileOpening)
{
    Open();
    Check().request = true;
    scene->SetState(&CBoxBaseScene::WaitSortCheck);
    Frame();
    ASSERT_EQ(Check().state, &CRefhCeckWrappingIWinow::Opening);
    EXPECT_TRUE(Check().IsShown());
    // The second option is no. A tap is accepted before the window reaches Choosing, where the pad
    // tests wait.
    scene->OnTouchEvent(CRefhCeckWrappingIWinow::kFirstEvent + 1, 0);
    UntilAnswered();
    EXPECT_FALSE(Check().result);
}

} // namespace
} // namespace boxtest

namespace boxtest {
namespace {

TEST_F(BoxTest, TheTitleBarShowsAndSelectsItsIcon)
{
    texts->texts[19000003] = u"Fridge";
    // Wrapped, so that Decide further down opens the check window.
    Put(0, kFood, 3, 1);
    Open();
    CBoxTopMenu& menu = *scene->topMenu;
    for (const CBoxTopMenu::Icon& icon : menu.icons) EXPECT_FALSE(pel::IsNodeVisible(icon.root, false));
    menu.SetTitle(19000003);
    menu.SetIconLabel(19000003);
    menu.ShowIcon(1, true);
    menu.SelectIcon(1);
    // An index past the bar's three icon anchors; the call must leave icon 1 as it is.
    menu.ShowIcon(7, true);
    EXPECT_TRUE(pel::IsNodeVisible(menu.icons[1].root, false));
    // Selecting swaps the plates: the chosen one shows and the plain one is hidden.
    EXPECT_TRUE(pel::IsNodeVisible(menu.icons[1].chosen, false));
    EXPECT_FALSE(pel::IsNodeVisible(menu.icons[1].plain, false));
    EXPECT_EQ(menu.iconLabel->m_text, u"Fridge");
    // Drawn with the picker and the check window open.
    Press(pel::kPadDecide);
    UntilChoosing();
    DrawFrame();
    // Answering no keeps the stack in its slot, so Start below still has something to discard and
    // the picker opens.
    Press(pel::kPadCancel);
    UntilBrowsing();
    Press(pel::kPadStart);
    ASSERT_TRUE(scene->PickerOpen());
    DrawFrame();
}

TEST_F(BoxTest, TheBarStandsAtTimeOneOfItsAnimationAndItsLabelsTakeSizeFiftyAndTheirColourAsEdge)
{
    Open();
    CBoxTopMenu& menu = *scene->topMenu;
    const pel::CBone* anchor = menu.bar->FindNode("pos_icon_01_3");
    ASSERT_NE(anchor, nullptr);
    // The layout raises this anchor by 2 units in 2 frames, so a height of 1 means that the bar
    // stands at time 1.
    EXPECT_FLOAT_EQ(anchor->m_translation.y(), 1.0f);
    CBoxBaseWindow* grid = scene->Box();
    // Labels of the bar and of the container grid go through the same checks, as they share size
    // and edge rule.
    for (const CAdvUILabel* label : {menu.titleLabel.get(), menu.iconLabel.get(), grid->titleLabel.get(),
                                     grid->pageLabel.get()}) {
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->GetFont(), nullptr);
        EXPECT_EQ(label->GetFont()->Capacity(), CBoxTopMenu::kLabelSize);
        // The edge has to follow each label's own colour, so it is compared with the label and not
        // with fixed numbers.
        const pel::Color4f& edge = label->GetFont()->m_outlines[1].corners[0];
        EXPECT_FLOAT_EQ(edge.r, label->m_colour[0]);
        EXPECT_FLOAT_EQ(edge.g, label->m_colour[1]);
        EXPECT_FLOAT_EQ(edge.b, label->m_colour[2]);
    }
    // The loop looks at corner 0 only; this reads another corner of the same outline against a
    // fixed value.
    EXPECT_FLOAT_EQ(menu.iconLabel->GetFont()->m_outlines[1].corners[3].g, 66.0f / 255.0f);
}

} // namespace
} // namespace boxtest
