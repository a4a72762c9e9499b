/*
 * Drives a CMenuToolWindow page frame by frame with pad bits, key codes and cell events, then
 * checks its state, guide number, sounds and the stored tools. Each test fills slots through
 * PutTool (slot, tool id, count, mark) before Open, which builds, selects and shows the page and
 * lets it settle. Reading Sounds also empties the record, so each sound check covers what was
 * played since the last read. A mark belongs to the slot, not to the tool lying in it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/scenes/menu/cmenutoolwindow.h"
#include "game/scenes/menu/ctoolobjtoolwindow03.h"
#include "game/scenes/menu/ctoolwindow01.h"
#include "game/scenes/menu/ctotalselwindow.h"
#include "game/scenes/menu/menuitempagestest.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"

namespace menupages {

constexpr int32_t kToolItem = 60;

class ToolPageTest : public PageTest {
protected:
    // The page was built on the fixture's menu, so it goes before the base class takes its own
    // set-up down.
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }
    void Open()
    {
        page = std::make_unique<CMenuToolWindow>(menu, nullptr, CMenuScene::kTabTool);
        page->Build();
        page->OnSelect();
        page->OnShown();
        Settle();
    }
    // Six idle frames outlast the four-frame wait measured in the last test; the sounds played
    // meanwhile are dropped so that the next check starts empty.
    void Settle()
    {
        for (int f = 0; f < 6; ++f) Frame(*page);
        Sounds();
    }
    bool In(CMenuToolWindow::StateFunc s) const { return page->state == s; }
    // The release is fed to the pad state as well, otherwise the key would still read as down in
    // the next frame.
    void Key(uint8_t code)
    {
        backend.SetKey(code, true);
        peripheral->GetPadState(0)->UpdateKeyboard();
        Frame(*page);
        backend.SetKey(code, false);
        peripheral->GetPadState(0)->UpdateKeyboard();
    }
    std::unique_ptr<CMenuToolWindow> page;
};

TEST_F(ToolPageTest, MovingTheEquippedToolLeavesTheMarkOnItsPosition)
{
    PutTool(0, 0, 1, 0);
    PutTool(1, 48, 1, 1);
    Open();
    EXPECT_EQ(page->equippedIndex, 0);
    EXPECT_EQ(Guide(), 61);
    Frame(*page, pel::kPadDecide);
    EXPECT_TRUE(In(&CMenuToolWindow::StateMove));
    EXPECT_EQ(Guide(), 25);
    EXPECT_EQ(Sounds(), SeList{SE_DECIDE});
    Frame(*page, pel::kPadRight);
    Frame(*page, pel::kPadDecide);
    EXPECT_TRUE(In(&CMenuToolWindow::StateSelect));
    EXPECT_EQ(Guide(), 61);
    // The two tools have changed places while marks 0 and 1 stayed on slots 0 and 1.
    EXPECT_EQ(Tool(0).toolId, 48);
    EXPECT_EQ(Tool(1).toolId, 0);
    EXPECT_EQ(Tool(0).mark, 0);
    EXPECT_EQ(Tool(1).mark, 1);
    // And dropping another tool on the equipped position makes it equipped.
    Settle();
    // Tool 0 now lies in slot 1. It is picked up there and sent to cell 0, so it comes back under
    // mark 0.
    page->OnEvent(CMenuToolWindow::kFirstCellEvent + 1, 0, 0);
    page->OnEvent(CMenuToolWindow::kFirstCellEvent + 1, 0, 0);
    ASSERT_TRUE(In(&CMenuToolWindow::StateMove));
    page->OnEvent(CMenuToolWindow::kFirstCellEvent + 0, 0, 0);
    EXPECT_EQ(Tool(0).toolId, 0);
    EXPECT_EQ(Tool(0).mark, 0);
    EXPECT_EQ(Tool(1).mark, 1);
}

TEST_F(ToolPageTest, ATopGradeToolOffItsOrdinaryMarkIsRefused)
{
    PutTool(0, 13, 1, 2);
    Open();
    for (uint32_t bits : {uint32_t(pel::kPadDecide), uint32_t(pel::kPadY)}) {
        Frame(*page, bits);
        EXPECT_TRUE(In(&CMenuToolWindow::StateSelect)) << bits;
        EXPECT_EQ(Sounds(), SeList{SE_WARNING}) << bits;
    }
    EXPECT_EQ(Tool(0).count, 1);
    // The same tool value is locked with 0 and free with 1, so the second argument decides; tool
    // 12 stays free even with 2.
    EXPECT_TRUE(CMenuToolWindow::IsLockedTool({13, 1, -1}, 0));
    EXPECT_FALSE(CMenuToolWindow::IsLockedTool({13, 1, -1}, 1));
    EXPECT_FALSE(CMenuToolWindow::IsLockedTool({12, 1, -1}, 2));
}

TEST_F(ToolPageTest, SplittingTheOnlyStackPutsOneInAnotherSlot)
{
    PutTool(0, kToolItem, 5, 1);
    Open();
    Frame(*page, pel::kPadY);
    EXPECT_TRUE(In(&CMenuToolWindow::StateSplitMark));
    EXPECT_EQ(Sounds(), SeList{SE_CANCEL});
    EXPECT_EQ(Tool(0).count, 4);
    // Stops the test before a destination that was not set is used as a slot index. The stack of 5
    // becomes 4 here and 1 there.
    ASSERT_GT(page->splitDestination, 0);
    EXPECT_EQ(Tool(page->splitDestination).toolId, kToolItem);
    EXPECT_EQ(Tool(page->splitDestination).count, 1);
    Frame(*page);
    Frame(*page);
    EXPECT_TRUE(In(&CMenuToolWindow::StateSelect));
}

TEST_F(ToolPageTest, OnAnEmptySlotTheLevelInputOpensTheWindowAndKeyCWarns)
{
    Open();
    Key(CMenuToolWindow::kKeyDiscard);
    EXPECT_EQ(Sounds(), SeList{SE_WARNING});
    EXPECT_TRUE(In(&CMenuToolWindow::StateSelect));
    Settle();
    // Start opens the discard window on a filled slot; on an empty one it leads to the level
    // window.
    Frame(*page, pel::kPadStart);
    // Only the window's own opening sound: no warning.
    const SeList opened = Sounds();
    EXPECT_EQ(std::count(opened.begin(), opened.end(), SE_WARNING), 0);
    EXPECT_TRUE(In(&CMenuToolWindow::StateLevels));
    EXPECT_FALSE(page->CanLeave());
    ASSERT_NE(page->levelWindow, nullptr);
    Frame(*page);
    EXPECT_TRUE(In(&CMenuToolWindow::StateLevels));
    // The page watches this flag: it stayed in StateLevels for a frame without it and returns to
    // StateSelect in the frame after it is set.
    page->levelWindow->leaveStarted = true;
    Frame(*page);
    EXPECT_TRUE(In(&CMenuToolWindow::StateSelect));
}

TEST_F(ToolPageTest, DiscardingTheWholeCountEmptiesTheSlotAndKeepsItsMark)
{
    PutTool(0, kToolItem, 3, 0);
    Open();
    Frame(*page, pel::kPadStart);
    ASSERT_TRUE(In(&CMenuToolWindow::StateDiscard));
    EXPECT_EQ(Guide(), 25);
    EXPECT_EQ(Sounds(), SeList{SE_WINDOW_OPEN});
    // Two steps up bring the amount to the full stack of 3.
    Frame(*page, pel::kPadUp);
    Frame(*page, pel::kPadUp);
    Sounds();
    Frame(*page, pel::kPadDecide);
    EXPECT_TRUE(In(&CMenuToolWindow::StateSelect));
    EXPECT_EQ(Sounds(), SeList{SE_THROW});
    EXPECT_EQ(Guide(), 61);
    EXPECT_EQ(Tool(0).count, 0);
    EXPECT_EQ(Tool(0).mark, 0);
}

TEST_F(ToolPageTest, CancellingTheDiscardKeepsTheToolAndLeavingWaitsForTheCooldown)
{
    PutTool(0, kToolItem, 3, 1);
    Open();
    EXPECT_TRUE(page->CanLeave());
    Frame(*page, pel::kPadStart);
    EXPECT_FALSE(page->CanLeave());
    Sounds();
    Frame(*page, pel::kPadCancel);
    EXPECT_TRUE(In(&CMenuToolWindow::StateSelect));
    EXPECT_EQ(Sounds(), SeList{SE_WINDOW_OPEN});
    EXPECT_EQ(Tool(0).count, 3);
    int frames = 0;
    // The limit of 10 makes a page that never frees itself fail the count below instead of hanging
    // the test.
    while (!page->CanLeave() && frames < 10) {
        Frame(*page);
        ++frames;
    }
    EXPECT_EQ(frames, 4);
}

} // namespace menupages
