/*
 * Drives the item sort base, the rucksack and tool grids, the count pickers and the proficiency
 * gauges without a running game. A test fills slots, sets cursor fields and pad bits directly,
 * calls a method and reads back slots, cells, sounds or material parameters. Pad bits stay set
 * until the next PadBits call. Sounds() hands out what was played since its last call, so a bare
 * call empties the list before the step under test. The level has to be set before a grid is
 * built, because the number of rows is taken from it.
 */
#include <gtest/gtest.h>

#include "game/scenes/menu/citemsortbasescene.h"
#include "game/scenes/menu/cpropertyppwin01.h"
#include "game/scenes/menu/ctoolobjtoolwindow03.h"
#include "game/scenes/menu/ctoolwindow01.h"
#include "game/scenes/menu/ctotalselwindow.h"
#include "game/scenes/menu/itemkittest.h"
#include "sys/sound/soundids.h"
#include "ui/scene/cbtnguide.h"

namespace itemkit {

using SeList = std::vector<uint32_t>;

// ---- The item sort base ----------------------------------------------

class SortBaseTest : public KitTest {
protected:
    // The level comes before Build, which derives the rows of the grid from it.
    void SetUp() override
    {
        KitTest::SetUp();
        Level(1);
        grid = std::make_unique<CProperty_pp_win_01>();
        grid->Build();
    }
    // The grid is released before the base fixture takes down the state it was built on.
    void TearDown() override
    {
        grid.reset();
        KitTest::TearDown();
    }
    // The grid carries the stack taken from `from` to `to`.
    void Carry(int from, int to)
    {
        // The field names mislead during a move: cursorIndex stays on the cell the stack came
        // from, and heldIndex is the cell it would be dropped on. Carry(0, 1) with 3 and 4 of one
        // item therefore ends with 7 in slot 1.
        grid->cursorIndex = from;
        grid->heldIndex = to;
        grid->moving = true;
    }
    std::unique_ptr<CProperty_pp_win_01> grid;
};

// The sort base owns the repeat setting for its lifetime: the delay goes 16, 24 and back to 16
// when the inner block destroys it, while the interval is 2 throughout.
TEST_F(SortBaseTest, RepeatIsSetWhileTheBaseLivesAndRestoredAfter)
{
    pel::CControllerOld* pad = peripheral->GetPadState(0);
    pad->SetKeyRepeatDelay(16);
    pad->SetKeyRepeatInterval(2);
    {
        CItemSortBaseScene sort(true);
        EXPECT_EQ(pad->GetKeyRepeatDelay(), 24u);
        EXPECT_EQ(pad->GetKeyRepeatInterval(), 2u);
    }
    EXPECT_EQ(pad->GetKeyRepeatDelay(), 16u);
    EXPECT_EQ(pad->GetKeyRepeatInterval(), 2u);
}

// The cases build on each other. The carry from 0 to 1 is still set after a swap or a refusal, so
// the later cases change just the slots and the pad bits.
TEST_F(SortBaseTest, DecideSwapAnswersEachCase)
{
    CItemSortBaseScene sort(true);
    sort.itemGrid = grid.get();
    Put(0, 1, 3);
    Put(1, 1, 4);
    Carry(0, 1);
    // Drops anything played during the setup, so that the first comparison starts from an empty
    // list.
    Sounds();
    // Neither decide nor force.
    PadBits(0);
    EXPECT_EQ(sort.DecideSwap(false), CItemSortBaseScene::kNothing);
    EXPECT_EQ(Sounds(), SeList{});
    PadBits(pel::kPadCancel);
    EXPECT_EQ(sort.DecideSwap(false), CItemSortBaseScene::kCancelled);
    EXPECT_EQ(Sounds(), SeList{SE_CANCEL});
    // On the held cell itself.
    PadBits(pel::kPadDecide);
    // Source and target are the same cell. The answer is kNothing and not kRefused, yet the
    // warning sounds.
    Carry(1, 1);
    EXPECT_EQ(sort.DecideSwap(false), CItemSortBaseScene::kNothing);
    EXPECT_EQ(Sounds(), SeList{SE_WARNING});
    // A merge.
    Carry(0, 1);
    EXPECT_EQ(sort.DecideSwap(false), CItemSortBaseScene::kSwapped);
    EXPECT_EQ(Sounds(), SeList{SE_DECIDE});
    // 3 carried onto 4 of the same item makes 7, and the source slot is left empty.
    EXPECT_EQ(Slot(1).count, 7);
    EXPECT_FALSE(Slot(0).HoldsItem());
    EXPECT_EQ(grid->GetCell(1)->GetSource().index, 1);
    EXPECT_FALSE(grid->GetCell(0)->hasContent);
    // A refusal: the cursor's stack is full.
    Put(0, 1, 2);
    // A stack is full at 9, so none of the 2 carried items fits and the move is refused as a
    // whole.
    Put(1, 1, 9);
    EXPECT_EQ(sort.DecideSwap(false), CItemSortBaseScene::kRefused);
    EXPECT_EQ(Sounds(), SeList{SE_WARNING});
    // Force swaps without the decide button.
    PadBits(0);
    // Now the items differ, so they trade places instead of merging: item 1 goes to slot 1 and
    // item 2 to slot 0.
    Put(1, 2, 1);
    EXPECT_EQ(sort.DecideSwap(true), CItemSortBaseScene::kSwapped);
    EXPECT_EQ(Slot(1).itemId, 1);
    EXPECT_EQ(Slot(0).itemId, 2);
}

// Slot 1, where the move starts, is empty. There is nothing to carry, so the answer is kNothing
// with a warning, unlike the kRefused of a full target.
TEST_F(SortBaseTest, AnEmptyCursorSlotRefusesTheMoveOfItems)
{
    CItemSortBaseScene sort(true);
    sort.itemGrid = grid.get();
    Put(0, 1, 3);
    Carry(1, 0);
    PadBits(pel::kPadDecide);
    Sounds();
    EXPECT_EQ(sort.DecideSwap(false), CItemSortBaseScene::kNothing);
    EXPECT_EQ(Sounds(), SeList{SE_WARNING});
}

// The outline of the font has to match the label's colour: red is compared with a fixed 109/255,
// blue with the label's own third component.
TEST_F(SortBaseTest, TheToolListLabelTakesSizeFiftyAndItsColourAsEdge)
{
    CTool_Window_01 tools(0);
    ASSERT_NE(tools.listLabel, nullptr);
    const CAdvBitmapFont* font = tools.listLabel->GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Capacity(), 50);
    EXPECT_FLOAT_EQ(font->m_outlines[1].corners[0].r, 109.0f / 255.0f);
    EXPECT_FLOAT_EQ(font->m_outlines[1].corners[0].b, tools.listLabel->m_colour[2]);
}

// A sort base built with false works on tool slots, and itemGrid then points to a tool window. The
// two different tools, 0 and 13, change places.
TEST_F(SortBaseTest, ToolModeSwapsTheToolSlots)
{
    CTool_Window_01 tools(0);
    CItemSortBaseScene sort(false);
    sort.itemGrid = &tools;
    PutTool(0, 0);
    PutTool(1, 13);
    // Set by hand because Carry writes to the rucksack grid of the fixture. The move runs from
    // slot 1 to slot 0.
    tools.heldIndex = 0;
    tools.cursorIndex = 1;
    tools.moving = true;
    PadBits(pel::kPadDecide);
    Sounds();
    EXPECT_EQ(sort.DecideSwap(false), CItemSortBaseScene::kSwapped);
    EXPECT_EQ(Sounds(), SeList{SE_DECIDE});
    EXPECT_EQ(Tool(1).toolId, 0);
    EXPECT_EQ(Tool(0).toolId, 13);
    EXPECT_EQ(tools.GetCell(1)->GetSource().kind, ItemCellSource::Kind::Tool);
}

struct HeldCase {
    const char* name;
    // Slot that is in the hand before the move; `from` and `to` are the arguments of Carry.
    int hand;
    int from;
    int to;
    // Item and grade of slot 1 (item -1: empty).
    int32_t otherItem;
    // Both `other` fields are read just when hand is 0. With hand 1 the loop fills the two slots
    // itself.
    uint8_t otherGrade;
    // Whether the hand still holds its slot after the swap.
    bool keeps;
};

// The hand belongs to a slot, and it lets go once that slot no longer has the same item. Moving
// item 1 out of held slot 0 empties the hand, and so does dropping item 2 on held slot 1. Two
// stacks of item 1 with grades 0 and 1 trade places without a merge, and the hand stays, since the
// item id is still the same.
TEST_F(SortBaseTest, TheHandLetsGoOfAnItemThatLeftTheHeldSlot)
{
    const HeldCase cases[] = {
        {"held stack moved away", 0, 0, 1, -1, 255, false},
        {"another item onto the held slot", 1, 0, 1, 2, 255, false},
        {"equal items exchanged", 0, 0, 1, 1, 1, true},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Level(1);
        if (c.hand == 0) {
            Put(0, 1, 3, 0);
            if (c.otherItem >= 0) Put(1, c.otherItem, 1, c.otherGrade);
        } else {
            Put(0, 2, 1);
            Put(1, 1, 3, 0);
        }
        // Has to come before the sort base is built, because the constructor remembers the item
        // held at that moment.
        Hold(c.hand);
        CItemSortBaseScene sort(true);
        sort.itemGrid = grid.get();
        grid->RefreshCells();
        // Puts the mark on the held cell and takes it off the other, so the checks below see what
        // DecideSwap did to it.
        for (int i = 0; i < 2; ++i) grid->GetCell(i)->SetSelected(i == c.hand);
        Carry(c.from, c.to);
        PadBits(pel::kPadDecide);
        EXPECT_EQ(sort.DecideSwap(false), CItemSortBaseScene::kSwapped);
        EXPECT_EQ(Held(), c.keeps ? c.hand : -1);
        EXPECT_EQ(grid->GetCell(c.hand)->selected, c.keeps);
        // The mark must not travel with the item to the other cell.
        EXPECT_FALSE(grid->GetCell(1 - c.hand)->selected);
    }
}

// Without a move the panel follows cursorIndex, cell 0 with item 1. During a move it follows
// heldIndex, cell 1 with item 2.
TEST_F(SortBaseTest, TheDetailPanelShowsTheCursorOrTheCarriedCell)
{
    Put(0, 1, 3);
    Put(1, 2, 1);
    CItemSortBaseScene sort(true);
    sort.itemGrid = grid.get();
    grid->RefreshCells();
    grid->cursorIndex = 0;
    grid->heldIndex = 1;
    sort.RefreshItemDetail();
    EXPECT_EQ(sort.detailPanel->Label(CItemDetailPanel::kLabelName).m_text, u"Name 1");
    grid->moving = true;
    sort.RefreshItemDetail();
    EXPECT_EQ(sort.detailPanel->Label(CItemDetailPanel::kLabelName).m_text, u"Name 2");
}

// The item in slot 0 does change from 1 to 2, but with an empty hand there was nothing to
// remember, so no slot may report it.
TEST_F(SortBaseTest, NothingHeldAtConstructionNeverReportsAChange)
{
    Put(0, 1, 3);
    CItemSortBaseScene sort(true);
    Put(0, 2, 1);
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(sort.IsHeldItemChanged(i)) << i;
}

TEST_F(SortBaseTest, IsHeldItemChangedComparesWithTheRememberedItem)
{
    Put(0, 1, 3);
    Hold(0);
    CItemSortBaseScene sort(true);
    EXPECT_FALSE(sort.IsHeldItemChanged(0));
    // The count stays 3, so the item id alone makes the difference. Slot 1 is not the held slot
    // and reports no change.
    Put(0, 2, 3);
    EXPECT_TRUE(sort.IsHeldItemChanged(0));
    EXPECT_FALSE(sort.IsHeldItemChanged(1));
}

// ---- The rucksack grid -------------------------------------------------

TEST_F(KitTest, RucksackGridRowsFollowTheLevel)
{
    // The level changes the rows, 1 at level 0 and 3 at level 2, while 24 cells are made in both
    // cases. Code that walks the cells must not take their number for the usable slots.
    for (auto [level, rows] : {std::pair{0, 1}, std::pair{2, 3}}) {
        Level(level);
        CProperty_pp_win_01 grid;
        grid.Build();
        EXPECT_EQ(grid.rows, rows) << level;
        EXPECT_EQ(grid.cells.size(), 24u);
        EXPECT_EQ(grid.caption->m_text, u"Rucksack");
    }
}

TEST_F(KitTest, CanAddToOtherSlotKeepsTheRules)
{
    Level(0);
    // Level 0 has one row of 8 slots. Filling them all with another item leaves no empty slot to
    // fall back on.
    for (int i = 0; i < 8; ++i) Put(i, 5, 1);
    CProperty_pp_win_01 grid;
    grid.Build();
    // The item's only other stack holds 9 and no slot is empty.
    Put(0, 1, 4);
    Put(3, 1, 9);
    grid.cursorIndex = 0;
    // ... while the cursor's own slot, which has room, is never offered.
    EXPECT_FALSE(grid.CanAddToOtherSlot(grid.GetSlot(0), 0));
    // One below the full 9, so the other stack has room for one more.
    Put(3, 1, 8);
    grid.cursorIndex = 0;
    EXPECT_TRUE(grid.CanAddToOtherSlot(grid.GetSlot(0), 0));
    // A wrapped source needs an empty slot.
    EXPECT_FALSE(grid.CanAddToOtherSlot(grid.GetSlot(0), 1));
    // The stack in slot 3 still has room, but a wrapped item does not join it; the emptied slot 5
    // is what turns the answer.
    Slot(5).InitEmpty();
    EXPECT_TRUE(grid.CanAddToOtherSlot(grid.GetSlot(0), 1));
}

// One item goes onto the 8 in slot 2, which makes 9, and the result 0 says that none is left over.
// Slot 0 keeps its 4: the method adds to the destination and leaves it to the caller to take the
// item from the source.
TEST_F(KitTest, AddToOtherSlotLandsOnTheOtherStack)
{
    Level(0);
    Put(0, 1, 4);
    Put(2, 1, 8);
    CProperty_pp_win_01 grid;
    grid.Build();
    grid.cursorIndex = 0;
    int32_t destination = -1;
    EXPECT_EQ(grid.AddToOtherSlot(grid.GetSlot(0), 1, &destination, 0), 0);
    EXPECT_EQ(destination, 2);
    EXPECT_EQ(Slot(2).count, 9);
    EXPECT_EQ(Slot(0).count, 4);
    EXPECT_TRUE(grid.HasItemAtCursor());
    grid.cursorIndex = 5;
    EXPECT_FALSE(grid.HasItemAtCursor());
}

// The bar's cursor 10 counted from its first shown position 8 is 2, the slot in the hand. The grid
// therefore marks cell 2 and not cell 10.
TEST_F(KitTest, TheHudBarsHeldMarkShowsOnTheGrid)
{
    Level(2);
    Put(2, 1, 1);
    Hold(2);
    bar.cursorIndex = 10;
    bar.firstShown = 8;
    bar.cells[10] = std::make_unique<CMainRuckItem>();
    bar.cells[10]->selected = true;
    CProperty_pp_win_01 grid;
    grid.Build();
    for (int i = 0; i < 24; ++i) EXPECT_EQ(grid.GetCell(i)->selected, i == 2) << i;
}

// ---- The count pickers -------------------------------------------------

float DigitImage(const CTotalSelWindow& picker, int position)
{
    // A missing material or parameter gives -1, which no expected image offset equals, so the
    // comparison fails instead of a null pointer being read.
    const pel::CMaterial* m = picker.digits[static_cast<size_t>(position)].countMaterial;
    const float* v = m != nullptr ? pel::FindNamedParameter(m, "UTrans", -1) : nullptr;
    return v != nullptr ? *v : -1.0f;
}

// The same reading for the digits of the maximum, which have an array and materials of their own.
float MaxImage(const CTotalSelWindow& picker, int position)
{
    const pel::CMaterial* m = picker.maxDigits[static_cast<size_t>(position)].material;
    const float* v = m != nullptr ? pel::FindNamedParameter(m, "UTrans", -1) : nullptr;
    return v != nullptr ? *v : -1.0f;
}

class PickerTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        picker = std::make_unique<CTotalTrashSelWindow>(nullptr);
    }
    void TearDown() override
    {
        picker.reset();
        KitTest::TearDown();
    }
    // Item 1 with n in the stack. The picker takes n as its maximum and starts again with count 1
    // on the units.
    void Source(int32_t n) { picker->SetStack({1, n, -1}); }
    std::unique_ptr<CTotalTrashSelWindow> picker;
};

// Position 0 is the units, 1 the tens, 2 the hundreds. A maximum of 5 shows one position and 100
// shows three. A digit selects its image by a horizontal offset: 0 lies at 0.0 and 1 at 0.062, so
// 100 reads 0.062, 0, 0 from the hundreds down.
TEST_F(PickerTest, ShowsThePositionsTheMaximumUses)
{
    Source(5);
    EXPECT_TRUE(itemstest::Shown(picker->digits[0].count));
    EXPECT_FALSE(itemstest::Shown(picker->digits[1].count));
    EXPECT_FALSE(itemstest::Shown(picker->digits[2].count));
    Source(100);
    for (int d = 0; d < 3; ++d) EXPECT_TRUE(itemstest::Shown(picker->digits[static_cast<size_t>(d)].count)) << d;
    EXPECT_FLOAT_EQ(MaxImage(*picker, 2), 0.062f);
    EXPECT_FLOAT_EQ(MaxImage(*picker, 1), 0.0f);
    EXPECT_FLOAT_EQ(MaxImage(*picker, 0), 0.0f);
    EXPECT_EQ(picker->count, 1);
    EXPECT_FLOAT_EQ(DigitImage(*picker, 0), 0.062f);
    EXPECT_EQ(picker->labels[1]->m_text, u"Discard");
}

struct Step {
    enum Kind { Select, Up, Down, Right } kind;
    // Read for Select alone; the other kinds act on the position already selected.
    int32_t position;
};

struct PickerCase {
    const char* name;
    int32_t maximum;
    int32_t startCount;
    // Position selected before the steps; 0 is the units, where a new source starts anyway.
    int32_t startDigit;
    std::vector<Step> steps;
    int32_t count;
};

// A step adds or takes the value of the selected position and stops at 1 or the maximum; from that
// end the next step wraps round. With a maximum of 12 on the tens, 7 goes to 17 and is cut to 12,
// and the next up gives 1. Going down, 5 is cut to 1, and from 1 it wraps to 12. Selecting the
// tens with a maximum of 5 jumps to 5, and right on the units jumps to 1.
TEST_F(PickerTest, CountsAsATable)
{
    const PickerCase cases[] = {
        {"max 5, tens select sets 5", 5, 2, 0, {{Step::Select, 1}}, 5},
        {"max 12, 12 up on the units", 12, 12, 0, {{Step::Up, 0}}, 1},
        {"max 12, 7 up on the tens", 12, 7, 1, {{Step::Up, 0}}, 12},
        {"max 12, 7 up on the tens twice", 12, 7, 1, {{Step::Up, 0}, {Step::Up, 0}}, 1},
        {"max 12, 5 down on the tens", 12, 5, 1, {{Step::Down, 0}}, 1},
        {"max 12, 1 down on the tens", 12, 1, 1, {{Step::Down, 0}}, 12},
        {"right on the units with 9", 20, 9, 0, {{Step::Right, 0}}, 1},
        {"max 100, up on the hundreds", 100, 1, 2, {{Step::Up, 0}}, 100},
    };
    for (const PickerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Source(c.maximum);
        // The digit is selected before the count is written, because selecting can itself change
        // the count, as the first case shows.
        if (c.startDigit > 0) picker->SelectDigit(c.startDigit);
        picker->count = static_cast<int16_t>(c.startCount);
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Step::Select: picker->SelectDigit(s.position); break;
            case Step::Up: picker->CountUp(); break;
            case Step::Down: picker->CountDown(); break;
            case Step::Right:
                PadBits(pel::kPadRight);
                // Update answers false as long as no choice was made; decide makes it true.
                EXPECT_TRUE(picker->Update() == false);
                PadBits(0);
                break;
            }
        }
        EXPECT_EQ(picker->count, c.count);
    }
}

TEST_F(PickerTest, ANewSourceStartsOnTheUnitsInTheirColour)
{
    // Despite its name it returns the third component of the colour, v[2], which is 75/255 on the
    // selected position and 1.0 on the others.
    const auto red = [this](int position) {
        const pel::CMaterial* m = picker->digits[static_cast<size_t>(position)].countMaterial;
        const float* v = m != nullptr ? pel::FindNamedParameter(m, "BaseColor", -1) : nullptr;
        return v != nullptr ? v[2] : -1.0f;
    };
    Source(50);
    picker->SelectDigit(1);
    EXPECT_FLOAT_EQ(red(1), 75.0f / 255.0f);
    EXPECT_FLOAT_EQ(red(0), 1.0f);
    // Opened again for another stack: the tens are no longer marked.
    Source(50);
    EXPECT_FLOAT_EQ(red(1), 1.0f);
    EXPECT_FLOAT_EQ(red(0), 75.0f / 255.0f);
    EXPECT_TRUE(itemstest::Shown(picker->digits[0].up));
    EXPECT_FALSE(itemstest::Shown(picker->digits[1].up));
}

// Right on the units goes to the lowest count, 9 to 1, with a sound. The pad bit is still set at
// the second Update, but the count is 1 already, so nothing changes and nothing sounds.
TEST_F(PickerTest, RightOnTheUnitsSoundsOnlyWhenItChangesTheCount)
{
    Source(20);
    picker->count = 9;
    Sounds();
    PadBits(pel::kPadRight);
    picker->Update();
    EXPECT_EQ(Sounds(), SeList{SE_CURSOR_MOVE});
    EXPECT_EQ(picker->count, 1);
    picker->Update();
    EXPECT_EQ(Sounds(), SeList{});
    // The shown digits follow.
    EXPECT_FLOAT_EQ(DigitImage(*picker, 0), 0.062f);
    PadBits(pel::kPadDecide);
    EXPECT_TRUE(picker->Update());
}

TEST_F(PickerTest, SetActiveEnablesTheSelectAndUnitButtonsOnly)
{
    itemstest::PlainScene scene;
    picker->CreateButtons(&scene);
    Source(50);
    picker->SetActive(true);
    for (int k = 0; k < CTotalSelWindow::kButtons; ++k) {
        ASSERT_NE(picker->buttons[static_cast<size_t>(k)], nullptr) << k;
        const pel::CUITapButton* tap = picker->buttons[static_cast<size_t>(k)]->GetTapButton();
        ASSERT_NE(tap, nullptr) << k;
        // Buttons 0 to 2 select a position. Of the up and down buttons just 3 and 6 are on, those
        // of the units, since a new source starts there.
        const bool expected = k == 0 || k == 1 || k == 2 || k == 3 || k == 6;
        EXPECT_EQ(tap->IsEnabled(), expected) << k;
        EXPECT_EQ(picker->buttons[static_cast<size_t>(k)]->GetEventId(),
                  CTotalSelWindow::kFirstEvent + CTotalSelWindow::kButtonEvents[static_cast<size_t>(k)]);
    }
    // The same value means position 2 in the menu and 0 in the storage, so the two functions
    // cannot replace each other.
    EXPECT_EQ(MenuPickerDigit(0x41FD0000), 2);
    EXPECT_EQ(StoragePickerDigit(0x41FD0000), 0);
    picker->SetActive(false);
    // The picker belongs to the fixture and would outlive the local scene its buttons were made
    // on, so it is destroyed here.
    picker.reset();
}

// Totals are the values of one item times the count: 15 and 2 at the start, 45 and 6 for a count
// of 3. The gauge gets the first pair when the slot is set, a preview of 45 on the refresh, and
// the final pair on decide.
TEST_F(KitTest, EatPickerShowsAndPreviewsTheTotals)
{
    std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
    for (FARMMAIN::ItemRow& row : rows) row.iconName = "tofu";
    rows[4].stamina = 15;
    rows[4].fatigue = 2;
    FARMMAIN::ItemTable food(rows);
    // Makes the local table the global one. It is swapped back at the end of the test, before
    // `food` goes out of scope and after the picker is gone.
    FARMMAIN::ItemTable::Use(&food);
    {
        CTotalEatSelWindow eat(nullptr);
        eat.SetSlot({4, 5, -1});
        EXPECT_EQ(gauge.starts, (std::vector<std::pair<int32_t, int32_t>>{{15, 2}}));
        eat.count = 3;
        // Writing count directly updates no label, so the totals are refreshed by hand.
        eat.RefreshTotals();
        EXPECT_EQ(eat.labels[CTotalEatSelWindow::kStamina]->m_text, u"45");
        EXPECT_EQ(eat.labels[CTotalEatSelWindow::kFatigue]->m_text, u"6");
        EXPECT_EQ(eat.labels[CTotalEatSelWindow::kSlash]->m_text, u"/");
        EXPECT_EQ(gauge.previews.back(), 45);
        PadBits(pel::kPadDecide);
        EXPECT_TRUE(eat.Update());
        EXPECT_EQ(gauge.starts.back(), (std::pair<int32_t, int32_t>{45, 6}));
    }
    FARMMAIN::ItemTable::Use(&items);
}

// ---- The tool grid -----------------------------------------------------

class ToolGridTest : public KitTest {
protected:
    // Level 1 is the default here; a test that needs other rows sets its own level before it makes
    // a window.
    void SetUp() override
    {
        KitTest::SetUp();
        Level(1);
    }
};

// A tool stack holds 99, so a slot with 50 takes 49 of the 120 and 71 remain. With a partner grid
// the 71 are returned to the caller and slot 1 stays empty. Alone, they spill into slot 1 and 0 is
// returned. The index is that of the last slot filled.
TEST_F(ToolGridTest, StoringAStackFillsThenSpillsOrReturns)
{
    CTool_Window_01 other(1);
    {
        CTool_Window_01 paired(&other, 0);
        PutTool(0, 60, 50);
        int32_t index = -1;
        EXPECT_EQ(paired.StoreTool({60, 1, -1}, 120, &index), 71);
        EXPECT_EQ(Tool(0).count, 99);
        EXPECT_EQ(index, 0);
        EXPECT_TRUE(Tool(1).IsEmpty());
    }
    Level(1);
    CTool_Window_01 alone(0);
    PutTool(0, 60, 50);
    // Keeps the cursor away from slots 0 and 1, because a grid without a partner does not store
    // into its cursor slot.
    alone.cursorIndex = 5;
    int32_t index = -1;
    EXPECT_EQ(alone.StoreTool({60, 1, -1}, 120, &index), 0);
    EXPECT_EQ(Tool(0).count, 99);
    EXPECT_EQ(Tool(1).toolId, 60);
    EXPECT_EQ(Tool(1).count, 21 + 50);
    EXPECT_EQ(index, 1);
}

TEST_F(ToolGridTest, ASingleToolTakesAnEmptySlotAndTheEquippedMarkStays)
{
    CTool_Window_01 alone(0);
    alone.cursorIndex = 7;
    PutTool(0, 0, 1, 0);
    PutTool(1, 60, 10, 0);
    // Slot 0 is written again with mark 1, so of the two filled slots just the stack in slot 1 has
    // mark 0, the equipped one.
    PutTool(0, 0, 1, 1);
    int32_t index = -1;
    EXPECT_EQ(alone.StoreTool({0, 1, -1}, 1, &index), 0);
    // Slot 0 already holds tool 0, but a single tool does not stack, so the new one takes the
    // first empty slot.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(Tool(2).toolId, 0);
    // The equipped slot of a stack takes more and keeps its mark.
    EXPECT_EQ(alone.StoreTool({60, 1, -1}, 5, &index), 0);
    EXPECT_EQ(index, 1);
    // 5 more on the 10 in the equipped slot make 15. Its mark has to survive, or the player would
    // lose the equipped tool by picking up more of it.
    EXPECT_EQ(Tool(1).count, 15);
    EXPECT_EQ(Tool(1).mark, 0);
    EXPECT_EQ(Tool(2).mark, 1);
}

// The cursor slot is the source of the split. Its 5 tools leave plenty of room below 99, but
// storing there would undo the split, so the first tool opens slot 1 and the second joins it. Slot
// 0 stays at 5, since taking the tools away is left to the caller.
TEST_F(ToolGridTest, AloneASplitNeverReturnsToTheCursorSlot)
{
    CTool_Window_01 alone(0);
    PutTool(0, 60, 5);
    alone.cursorIndex = 0;
    EXPECT_TRUE(alone.CanAcceptTool({60, 5, -1}));
    EXPECT_TRUE(alone.CanAddToolToOtherSlot({60, 5, -1}));
    int32_t index = -1;
    EXPECT_EQ(alone.StoreTool({60, 5, -1}, 1, &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Tool(0).count, 5);
    EXPECT_EQ(Tool(1).count, 1);
    EXPECT_EQ(alone.AddToolToOtherSlot({60, 5, -1}, 1, &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Tool(1).count, 2);
    EXPECT_TRUE(alone.HasItemAtCursor());
    EXPECT_EQ(alone.listLabel->m_text, u"Tools");
}

// A row has four columns, 0 to 3. With one row, up and down do nothing and make no sound. True
// means that the cursor ran over the edge: the column stays at 3 and it is up to the caller to
// change sides. The page sound is played when there is a partner to go to; a grid alone answers
// true as well, but silently.
TEST_F(ToolGridTest, CursorMovesWithAndWithoutAPartner)
{
    Level(0);
    CTool_Window_01 other(1);
    CTool_Window_01 paired(&other, 0);
    paired.Refresh();
    EXPECT_EQ(paired.rows, 1);
    Sounds();
    for (int32_t direction : {CItemSelectWindowBase::kUp, CItemSelectWindowBase::kDown}) {
        EXPECT_FALSE(paired.MoveCursorChecked(direction));
        EXPECT_EQ(paired.row, 0);
    }
    EXPECT_EQ(Sounds(), SeList{});
    paired.column = 3;
    EXPECT_TRUE(paired.MoveCursorChecked(CItemSelectWindowBase::kRight));
    EXPECT_EQ(paired.column, 3);
    EXPECT_EQ(Sounds(), SeList{SE_PAGE_CHANGE});
    EXPECT_FALSE(paired.MoveCursorChecked(CItemSelectWindowBase::kLeft));
    EXPECT_EQ(paired.column, 2);
    EXPECT_EQ(Sounds(), SeList{SE_CURSOR_MOVE});

    CTool_Window_01 alone(0);
    alone.column = 3;
    EXPECT_TRUE(alone.MoveCursorChecked(CItemSelectWindowBase::kRight));
    EXPECT_EQ(alone.column, 3);
    EXPECT_EQ(Sounds(), SeList{});
}

TEST_F(ToolGridTest, CellsShowTheToolSlots)
{
    Level(2);
    PutTool(5, 48, 3);
    // The constructor builds the grid, so level 2 has to be set by now: 3 rows of 4 make 12 cells.
    // The rucksack grid in contrast needs its own Build call.
    CTool_Window_01 grid(0);
    EXPECT_EQ(grid.rows, 3);
    EXPECT_EQ(grid.cells.size(), 12u);
    EXPECT_EQ(grid.GetCell(5)->GetSource().kind, ItemCellSource::Kind::Tool);
    EXPECT_EQ(grid.GetCell(5)->GetSource().index, 5);
    EXPECT_FALSE(itemstest::Shown(grid.frameNode));
    EXPECT_FLOAT_EQ(grid.frameNode->m_translation.x(), 0.0f);
    grid.cursorIndex = 5;
    EXPECT_TRUE(grid.HasItemAtCursor());
    EXPECT_EQ(grid.GetToolSlot(5).id, 48);
}

// Build replaces the list label, and the manager's controls hold plain pointers to labels, so the
// old one has to be taken out when it is replaced.
TEST_F(ToolGridTest, ARebuiltGridLeavesOnlyItsNewLabelInItsControls)
{
    Level(1);
    CTool_Window_01 grid(0);
    // Kept for its address; nothing is read through it after the rebuild.
    const CAdvUILabel* first = grid.listLabel.get();
    grid.Build();
    ASSERT_NE(grid.listLabel, nullptr);
    EXPECT_NE(grid.listLabel.get(), first);
    // The walk over the controls would reach a freed label otherwise.
    grid.uiManager->UpdateControls(Eigen::Matrix4f::Identity());
    // True shows that the new label was registered in place of the old one.
    EXPECT_TRUE(grid.uiManager->RemoveControl(grid.listLabel.get()));
}

// ---- The proficiency gauges and window -----------------------------------

struct GaugeCase {
    int32_t experience;
    // Level the player has been granted, which can lag behind what the experience is worth.
    int32_t level;
    int32_t pending;
    int32_t percent;
    // Follows from the experience alone: 10 gives 0 even with level 2 and pending level 3.
    int32_t reached;
    int32_t mark;
};

// The percentage is cut, not rounded: 6000 of 65535 is 9.16 and gives 9, and 65534 gives 99, so
// 100 needs the full value. A pending level above the granted one comes first and hides even a
// full gauge. Otherwise a reached level above the granted one is ready, a full gauge at level 4 is
// mastered, and the rest show the percentage.
TEST_F(KitTest, GaugeValuesAsATable)
{
    const GaugeCase cases[] = {
        {0, 0, 0, 0, 0, CToolObj_tool_itemlv::kMarkPercent},
        {6000, 0, 0, 9, 1, CToolObj_tool_itemlv::kMarkReady},
        {6000, 1, 1, 9, 1, CToolObj_tool_itemlv::kMarkPercent},
        {65534, 3, 3, 99, 3, CToolObj_tool_itemlv::kMarkPercent},
        {65535, 4, 4, 100, 4, CToolObj_tool_itemlv::kMarkMastered},
        {65535, 3, 4, 100, 4, CToolObj_tool_itemlv::kMarkPending},
        {10, 2, 3, 0, 0, CToolObj_tool_itemlv::kMarkPending},
    };
    for (const GaugeCase& c : cases) {
        SCOPED_TRACE(c.experience);
        FARMMAIN::ToolSkill& skill = data.player.GetToolSkill(2);
        skill.experience = c.experience;
        skill.level = c.level;
        skill.pendingLevel = c.pending;
        const SToolGaugeInfo info = CToolObj_tool_window_03::ComputeGauge(2);
        EXPECT_EQ(info.percent, c.percent);
        EXPECT_EQ(info.reachedLevel, c.reached);
        EXPECT_EQ(info.mark, c.mark);
        EXPECT_EQ(info.family, 16);
        EXPECT_EQ(info.grantedLevel, c.level);
    }
}

class GaugeTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        gaugeWindow = std::make_shared<CToolObj_tool_itemlv>(&scene, nullptr, Desc());
    }
    void TearDown() override
    {
        gaugeWindow.reset();
        KitTest::TearDown();
    }
    // Describes the gauge with a single label, which is why the tests read label 0.
    static SWindowObjDesc Desc()
    {
        SWindowObjDesc desc;
        SWindowObjLabel label;
        label.textNodeIndex = CToolObj_tool_itemlv::kTextNode;
        label.messageId = CToolObj_tool_itemlv::kDefaultMessage;
        desc.SetWithoutAnimNames(CToolObj_tool_itemlv::kModelName, 0, 6, 0.15f, {label}, {}, {});
        return desc;
    }
    // Three times -1 stands for a missing material or parameter, a colour no test expects.
    std::array<float, 3> Pip(int p)
    {
        const pel::CMaterial* m = gaugeWindow->pips[static_cast<size_t>(p)].material;
        const float* v = m != nullptr ? pel::FindNamedParameter(m, "BaseColor", -1) : nullptr;
        return v != nullptr ? std::array<float, 3>{v[0], v[1], v[2]} : std::array<float, 3>{-1, -1, -1};
    }
    std::u16string Text() { return gaugeWindow->GetWindowLabels().at(0)->m_text; }
    // Declared before the window that is built on it, so it is destroyed after it.
    itemstest::PlainScene scene;
    std::shared_ptr<CToolObj_tool_itemlv> gaugeWindow;
};

TEST_F(GaugeTest, TextsAndPipsFollowTheInfo)
{
    ASSERT_NE(gaugeWindow->GetModel(), nullptr);
    SToolGaugeInfo info{0, 2, 16, 37, 0.37f, CToolObj_tool_itemlv::kMarkPercent};
    gaugeWindow->SetGauge(info);
    EXPECT_EQ(Text(), u"37%");
    // The 2 in the info lights pips 0 and 1. The others have the lit colour times 0.4: 0.5, 0.6
    // and 0.7 become 0.2, 0.24 and 0.28.
    for (int p : {0, 1}) EXPECT_EQ(Pip(p), (std::array<float, 3>{0.5f, 0.6f, 0.7f})) << p;
    for (int p : {2, 3}) {
        const std::array<float, 3> c = Pip(p);
        EXPECT_FLOAT_EQ(c[0], 0.2f);
        EXPECT_FLOAT_EQ(c[1], 0.24f);
        EXPECT_FLOAT_EQ(c[2], 0.28f);
    }
    info.mark = CToolObj_tool_itemlv::kMarkPending;
    gaugeWindow->SetGauge(info);
    EXPECT_EQ(Text(), u"Level up");
    info.mark = CToolObj_tool_itemlv::kMarkReady;
    gaugeWindow->SetGauge(info);
    EXPECT_EQ(Text(), u"Ready");
    const CAdvUILabel* label = gaugeWindow->GetWindowLabels().at(0);
    EXPECT_FLOAT_EQ(label->m_colour[0], 217.0f / 255.0f);
    EXPECT_FLOAT_EQ(label->m_colour[1], 31.0f / 255.0f);
    EXPECT_FLOAT_EQ(label->m_colour[2], 0.0f);
    EXPECT_FLOAT_EQ(label->m_colour[3], 1.0f);
    // The icon of the family at the player's level.
    data.player.GetToolSkill(2).level = 2;
    gaugeWindow->SetGauge(info);
    EXPECT_EQ(itemstest::BoundName(gaugeWindow->GetModel()->GetMaterial(5)), ToolIcon(18));
}

// The text is hidden through its node, while the bar stays full and the fourth pip is lit by level
// 4.
TEST_F(GaugeTest, AMasteredGaugeHidesItsTextAndKeepsTheLayout)
{
    gaugeWindow->SetGauge({4, 4, 16, 100, 1.0f, CToolObj_tool_itemlv::kMarkMastered});
    EXPECT_FALSE(itemstest::Shown(gaugeWindow->GetLabelNodes().at(0)));
    EXPECT_FLOAT_EQ(gaugeWindow->fillBar->m_scale.x(), 1.0f);
    EXPECT_EQ(Pip(3), (std::array<float, 3>{0.5f, 0.6f, 0.7f}));
}

// The node scales about its centre, so it is moved left by the scale it loses. Half of a layout
// scale of 2 is 1, and the shift is 2 - 1 = 1 to the left, which keeps the left end in place.
TEST_F(GaugeTest, TheFillBarShrinksTowardsItsLeftEnd)
{
    gaugeWindow->layoutScale.x() = 2.0f;
    gaugeWindow->SetGauge({1, 1, 16, 50, 0.5f, CToolObj_tool_itemlv::kMarkPercent});
    EXPECT_FLOAT_EQ(gaugeWindow->fillBar->m_scale.x(), 1.0f);
    EXPECT_FLOAT_EQ(gaugeWindow->fillBar->m_translation.x(), -1.0f);
    // A full bar away from x 0 stays where the layout put it.
    gaugeWindow->layoutPosition.x() = 1.0f;
    gaugeWindow->SetGauge({3, 4, 16, 100, 1.0f, CToolObj_tool_itemlv::kMarkPending});
    EXPECT_FLOAT_EQ(gaugeWindow->fillBar->m_translation.x(), 1.0f);
}

// A scene with a button guide.
class GuideScene : public itemstest::PlainScene {
public:
    using CRUIBaseScene::SetButtonGuide;
};

class ProficiencyTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // The guide is in place before the window is made, because the window changes it when it
        // opens and closes.
        scene.SetButtonGuide(std::make_unique<CBtnGuide>(&scene));
        window = std::make_shared<CToolObj_tool_window_03>(&scene, nullptr);
        // As a window tree makes it: closed.
        window->SetActive(false);
    }
    void TearDown() override
    {
        window.reset();
        KitTest::TearDown();
    }
    // One frame of the model's clips and the window.
    void Frame()
    {
        // The clips move on first, so that Update sees the progress of the same frame.
        window->GetModel()->UpdateAnim(1.0f / 60.0f);
        window->Update(1.0f / 60.0f);
    }
    // Runs the window until the clip's progress passes the mark.
    void RunTo(const char* clip, float progress)
    {
        // The limit of 200 frames keeps a clip that never gets past the mark from hanging the
        // test; the checks after the call then fail instead.
        for (int f = 0; f < 200 && window->GetModel()->GetClipProgress(clip) <= progress; ++f) Frame();
        Frame();
    }
    // A reference to the guide's own queue, so a test can overwrite the entries and see what the
    // window adds.
    std::deque<int32_t>& Guide() { return scene.GetButtonGuide()->m_types; }
    GuideScene scene;
    std::shared_ptr<CToolObj_tool_window_03> window;
};

// The same window is opened twice, once for each closing button, so the second round also proves
// that leaveStarted and the backdrop are set anew on opening.
TEST_F(ProficiencyTest, OpensShadedAndClosesOnDecideOrCancel)
{
    ASSERT_NE(window->GetModel(), nullptr);
    EXPECT_EQ(window->GetChildren().size(), 6u);
    for (uint32_t closer : {pel::kPadDecide, pel::kPadCancel}) {
        SCOPED_TRACE(closer);
        Sounds();
        Guide() = {27};
        window->SendEvent(CToolObj_tool_window_03::kEventOpen, 0);
        EXPECT_EQ(Sounds(), SeList{SE_DECIDE});
        EXPECT_FLOAT_EQ(window->GetModel()->m_backdropTarget.a, 0.5f);
        EXPECT_FALSE(window->leaveStarted);
        // The guide the window pushed when it opened is replaced again once
        // the appear is past 0.6.
        Guide() = {27};
        RunTo(CToolObj_tool_window_03::kAppearClip, 0.6f);
        EXPECT_EQ(Guide().front(), 6);
        // One second of frames, so that the appear clip is well under way before the button comes.
        for (int f = 0; f < 60; ++f) Frame();
        // The button is down for a single frame. Both buttons close the window with the cancel
        // sound.
        PadBits(closer);
        Frame();
        PadBits(0);
        EXPECT_EQ(Sounds(), SeList{SE_CANCEL});
        const size_t before = Guide().size();
        for (int f = 0; f < 60; ++f) Frame();
        EXPECT_TRUE(window->leaveStarted);
        // Type 61 is pushed once for the whole leave and not again on each of the 60 frames, so
        // the queue grows by one entry at most.
        EXPECT_EQ(std::count(Guide().begin(), Guide().end(), 61), 1);
        EXPECT_LE(Guide().size(), before + 1);
        EXPECT_FLOAT_EQ(window->GetModel()->m_backdropTarget.a, 0.0f);
    }
}

} // namespace itemkit
