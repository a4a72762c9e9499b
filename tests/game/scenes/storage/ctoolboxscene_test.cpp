/*
 * Tests the tool box scene, which moves tools between the rucksack's tool slots and the box's 72
 * slots. Both sides are written directly into the save before Open creates the scene, and are read
 * back through the view after pad presses or direct window calls. Two things set this box apart in
 * the checks: stacks have different limits on the two sides, and the slot in hand, marked 0,
 * changes what may move and what the player holds.
 */
#include "game/scenes/storage/ctoolboxscene.h"

#include "game/scenes/menu/ctoolwindow01.h"
#include "game/scenes/storage/storescenetest.h"
#include "render/model/cmaterial.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"

namespace boxtest {
namespace {

// Seeds stack and may be thrown away, the plain hoe is kept one to a slot when sorted, and the
// third tool may not leave the slot in hand.
constexpr int32_t kSeeds = 60;
constexpr int32_t kHoe = 8;
constexpr int32_t kFixedHoe = 13;

class ToolBoxTest : public StoreSceneTest {
protected:
    void SetUp() override
    {
        StoreSceneTest::SetUp();
        // Every layout the scene needs is added here, before Open loads them.
        AddLayout(CTool_Window_01::kFrameLayout, itemkit::ToolFrameLayout());
        Layout line;
        const int lineRoot = line.AddNode("tool_line");
        for (const std::string& name : itemkit::Numbered("pos_item_", 4)) line.AddNode(name, lineRoot);
        AddLayout(CTool_Window_01::kLineLayout, line);
        AddLayout(CToolBoxScene::kAnchorLayout, Indexed("toolnull", 2));
        CToolBoxScene::RegisterSceneTask();
        // Empties the carried slots and gives them mark 1, so no slot is in hand unless a test
        // says so.
        for (int i = 0; i < view.GetToolSlotCount(); ++i) Tool(i, FARMMAIN::kToolNone, 0, 1);
        // A new record's box holds the starting tools.
        for (int i = 0; i < CToolBoxWindow::kSlots; ++i) data.farm.house.GetToolBox().MutableSlotAt(i)->InitEmpty();
    }
    // Rucksack tool slot i; mark 0 is the slot in hand.
    void Tool(int index, int32_t tool, uint16_t count, int32_t mark = 1)
    {
        FARMMAIN::ToolSlot& slot = FARMMAIN::SaveAccess::Tools(data.player.rucksack)[static_cast<size_t>(index)];
        slot = count > 0 ? FARMMAIN::ToolSlot::Make(tool, count) : FARMMAIN::ToolSlot{};
        // Set last, because the assignment above replaces the whole slot along with its mark.
        slot.mark = mark;
    }
    void Kept(int index, int32_t tool, uint16_t count)
    {
        *data.farm.house.GetToolBox().MutableSlotAt(index) = FARMMAIN::ToolSlot::Make(tool, count);
    }
    // Reads go through the view while writes go to the save, so a check also covers the path the
    // game reads by.
    StockSlot Kept(int index) const { return view.GetToolBoxSlot(index); }
    StockSlot Carried(int index) const { return view.GetToolSlot(index); }
    // Opens the tool box; the sounds of its set-up stay to be read.
    CToolBoxScene& Open()
    {
        // Layouts are loaded once; a second Open in the same test reuses them.
        if (!arc) LoadLayouts();
        box = static_cast<CBoxBaseScene*>(Create(CToolBoxScene::kTaskId));
        EXPECT_NE(box, nullptr);
        // Loading may take several frames, and the cap makes a scene that never loads fail here.
        for (int n = 0; n < 10 && !box->IsLoaded(); ++n) Frame();
        EXPECT_TRUE(box->IsLoaded());
        return Scene();
    }
    CToolBoxScene& Scene() const { return *static_cast<CToolBoxScene*>(box); }
    CToolBoxWindow& ToolBox() const { return *static_cast<CToolBoxWindow*>(box->Grid2()); }
    static float Placement(const CBoxTopMenu::Icon& icon, size_t material, const char* name)
    {
        // A missing parameter yields -1, which differs from each value the test expects and
        // therefore fails the comparison.
        const float* value = pel::FindNamedParameter(icon.materials[material], name, -1);
        return value != nullptr ? *value : -1.0f;
    }
};

TEST_F(ToolBoxTest, SetUpNamesTheBoxAndPlacesItsIcon)
{
    // Texts are set before Open, since the labels are filled while the scene sets itself up. The
    // scene and the window use separate messages, so the two titles must differ for a mix-up to
    // show.
    texts->texts[CToolBoxScene::kTitleMessage] = u"Tool box";
    texts->texts[CToolBoxWindow::kTitleMessage] = u"Box";
    Tool(0, kHoe, 1);
    Open();
    EXPECT_TRUE(Played(SE_DOOR));
    CBoxTopMenu& menu = *box->topMenu;
    EXPECT_EQ(menu.titleLabel->m_text, u"Tool box");
    EXPECT_EQ(menu.iconLabel->m_text, u"Tool box");
    const CBoxTopMenu::Icon& icon = menu.icons[1];
    EXPECT_TRUE(pel::IsNodeVisible(icon.root, false));
    EXPECT_TRUE(pel::IsNodeVisible(icon.chosen, false));
    for (size_t m = 0; m < 2; ++m) {
        EXPECT_FLOAT_EQ(Placement(icon, m, "UTrans"), 0.0f);
        EXPECT_FLOAT_EQ(Placement(icon, m, "UScale"), 1.0f);
        EXPECT_FLOAT_EQ(Placement(icon, m, "VTrans"), 1.0f);
        EXPECT_FLOAT_EQ(Placement(icon, m, "VScale"), 4.0f);
    }
    EXPECT_EQ(ToolBox().titleLabel->m_text, u"Box");
    EXPECT_EQ(ToolBox().totalCells, CToolBoxWindow::kSlots);
    EXPECT_EQ(ToolBox().pageText, "1/3");
    EXPECT_EQ(box->Active(), box->Grid1());
    EXPECT_NE(dynamic_cast<CTool_Window_01*>(box->Grid1()), nullptr);
    // The grids hang on the tool box's own anchors.
    EXPECT_EQ(box->anchors[0], Scene().anchorModel->GetNode(0));
    EXPECT_EQ(box->Grid1()->frameNode->GetParent(), box->anchors[0]);
    EXPECT_EQ(box->Grid2()->frameNode->GetParent(), box->anchors[1]);
    ASSERT_TRUE(box->Grid1()->GetCell(0)->GetTool().has_value());
    EXPECT_EQ(box->Grid1()->GetCell(0)->GetTool()->id, kHoe);
}

TEST_F(ToolBoxTest, OnlyARucksackSlotShowsTheToolInHand)
{
    texts->texts[CItemDetailPanel::kToolKeptMessage] = u"kept";
    texts->texts[CItemDetailPanel::kToolEquippedMessage] = u"in hand";
    Tool(0, kHoe, 1, 0);
    Kept(0, kSeeds, 3);
    Open();
    // A reference to the live label, so the same variable shows the new text after the focus
    // changes.
    CAdvUILabel& state = box->detailPanel->Label(CItemDetailPanel::kLabelToolState);
    EXPECT_EQ(state.m_text, u"in hand");
    // Box slot 0 beside rucksack slot 0, which is in hand.
    FocusBox();
    Frame();
    EXPECT_EQ(state.m_text, u"kept");
    EXPECT_TRUE(box->detailPanel->trashState != 0);
}

TEST_F(ToolBoxTest, ANewSlotTakes99AndTheSamePutFillsIt)
{
    Open();
    int32_t target = -1;
    EXPECT_TRUE(ToolBox().CanAcceptTool({kSeeds, 1, -1}));
    // StoreTool returns the count it could not place. All 250 fit into one box slot, well above
    // what a rucksack slot takes.
    EXPECT_EQ(ToolBox().StoreTool({kSeeds, 1, -1}, 250, &target), 0);
    EXPECT_EQ(target, 0);
    EXPECT_EQ(Kept(0).count, 250);
    EXPECT_EQ(Kept(1).count, 0);
    // A slot stops at 999; what is left opens the next empty slot.
    Kept(0, kSeeds, 990);
    // 990 + 20: 9 pieces fill slot 0 to 999 and 11 go to slot 1. The target names the slot filled
    // last.
    EXPECT_EQ(ToolBox().StoreTool({kSeeds, 1, -1}, 20, &target), 0);
    EXPECT_EQ(Kept(0).count, 999);
    EXPECT_EQ(Kept(1).count, 11);
    EXPECT_EQ(target, 1);
    // No tool, no slot.
    EXPECT_FALSE(ToolBox().CanAcceptTool({FARMMAIN::kToolNone, 1, -1}));
    EXPECT_EQ(ToolBox().StoreTool({FARMMAIN::kToolNone, 1, -1}, 3, &target), 3);
}

TEST_F(ToolBoxTest, AStackMovesBothWaysAndWhatDoesNotFitStays)
{
    Tool(0, kSeeds, 40);
    Kept(0, kSeeds, 150);
    Open();
    Press(pel::kPadDecide);
    EXPECT_TRUE(Played(SE_DECIDE));
    EXPECT_EQ(Carried(0).count, 0);
    // 150 in the box plus the 40 carried.
    EXPECT_EQ(Kept(0).count, 190);
    // Gives the scene time to finish showing the move before the next press.
    Frames(2);
    FocusBox();
    Press(pel::kPadDecide);
    // One rucksack slot takes at most 99; the rest stays in the box.
    EXPECT_EQ(Carried(0).count, 99);
    // 190 less the 99 that fit into the rucksack slot.
    EXPECT_EQ(Kept(0).count, 91);
    Frames(2);
    // One piece opens the next empty slot.
    Press(pel::kPadY);
    // Slot 0 is full at 99, so the single piece cannot join it.
    EXPECT_EQ(Carried(1).count, 1);
    EXPECT_EQ(Kept(0).count, 90);
    Frames(2);
    // Back on the rucksack side, Y sends one piece the other way: 99 becomes 98 and 90 becomes 91.
    Press(pel::kPadR1);
    Press(pel::kPadY);
    EXPECT_EQ(Carried(0).count, 98);
    EXPECT_EQ(Kept(0).count, 91);
}

TEST_F(ToolBoxTest, AToolLandingOnAnotherPageTurnsTheBoxThere)
{
    // Fills the first page with another tool, so the hoe's first free slot is the first cell of
    // the second page.
    for (int i = 0; i < CBoxBaseWindow::kCellsPerPage; ++i) Kept(i, 0, 1);
    Tool(0, kHoe, 1);
    Open();
    Press(pel::kPadDecide);
    EXPECT_EQ(Kept(CBoxBaseWindow::kCellsPerPage).id, kHoe);
    // The turn takes two steps. One frame changes the page and enters ShowPlaced, and the next
    // plays the clip on the cell that received the tool.
    EXPECT_TRUE(box->InState(&CBoxBaseScene::TurnToTarget));
    Frame();
    EXPECT_EQ(ToolBox().page, 1);
    EXPECT_EQ(ToolBox().pageText, "2/3");
    EXPECT_TRUE(box->InState(&CBoxBaseScene::ShowPlaced));
    Frame();
    ASSERT_TRUE(ToolBox().GetCell(0)->GetTool().has_value());
    EXPECT_EQ(ToolBox().GetCell(0)->GetTool()->id, kHoe);
    EXPECT_EQ(ToolBox().GetCell(0)->clip, "Move");
}

TEST_F(ToolBoxTest, TheUpgradableToolInHandStaysAndBrowsingGoesOn)
{
    Tool(0, kFixedHoe, 1, 0);
    Tool(1, kFixedHoe, 1);
    Open();
    // Moving the stack and moving one piece are separate inputs, and both must be refused with the
    // warning while leaving the scene in Browse.
    for (const uint32_t input : {pel::kPadDecide, pel::kPadY}) {
        Frames(10);
        Sounds();
        Press(input);
        EXPECT_TRUE(Played(SE_WARNING));
        EXPECT_EQ(Carried(0).id, kFixedHoe);
        EXPECT_EQ(Kept(0).count, 0);
        EXPECT_TRUE(box->InState(&CBoxBaseScene::Browse));
    }
    Press(pel::kPadRight);
    EXPECT_EQ(box->Grid1()->cursorIndex, 1);
    // The same tool not in hand moves.
    Press(pel::kPadDecide);
    EXPECT_EQ(Carried(1).count, 0);
    EXPECT_EQ(Kept(0).id, kFixedHoe);
}

TEST_F(ToolBoxTest, AToolLandingInTheSlotInHandIsTakenInHand)
{
    Tool(0, FARMMAIN::kToolNone, 0, 0);
    // Starts on a mark other than 0, so the change to 0 further down shows that the landing set
    // it.
    data.player.equipMark = 1;
    Kept(0, kHoe, 1);
    Kept(1, kHoe + 1, 1);
    Open();
    ASSERT_EQ(data.player.GetSelectedToolId(), FARMMAIN::kToolNone);
    FocusBox();
    Press(pel::kPadDecide);
    EXPECT_EQ(Carried(0).id, kHoe);
    EXPECT_EQ(view.GetToolSlotMark(0), 0);
    EXPECT_EQ(data.player.equipMark, 0);
    EXPECT_EQ(data.player.GetSelectedToolId(), kHoe);
    // Into a slot not in hand the hand stays as it was.
    data.player.equipMark = 1;
    Frames(2);
    // Moves the box cursor to slot 1, where the second tool lies. Slot 0 is taken by now, so that
    // tool lands in carried slot 1.
    Press(pel::kPadRight);
    Press(pel::kPadDecide);
    EXPECT_EQ(Carried(1).id, kHoe + 1);
    EXPECT_EQ(data.player.equipMark, 1);
}

TEST_F(ToolBoxTest, SeedsAreThrownAwayByCountAndAHoeIsNot)
{
    Tool(0, kSeeds, 5);
    Tool(1, kHoe, 1);
    Open();
    Press(pel::kPadStart);
    ASSERT_TRUE(box->InState(&CBoxBaseScene::PickDiscardCount));
    // The picker's limit is the size of the stack under the cursor.
    EXPECT_EQ(box->picker->maximum, 5);
    // Two of these events bring the count to 3, so 2 of the 5 seeds remain after the decision.
    box->OnTouchEvent(CBoxBaseScene::kPickerEvent + 3, 0);
    box->OnTouchEvent(CBoxBaseScene::kPickerEvent + 3, 0);
    EXPECT_EQ(box->picker->count, 3);
    Sounds();
    Press(pel::kPadDecide);
    EXPECT_EQ(Carried(0).count, 2);
    EXPECT_TRUE(Played(SE_THROW));
    EXPECT_TRUE(box->InState(&CBoxBaseScene::Browse));
    Press(pel::kPadRight);
    Press(pel::kPadStart);
    // For the hoe the same button opens no picker.
    EXPECT_TRUE(box->InState(&CBoxBaseScene::Browse));
    EXPECT_EQ(Carried(1).count, 1);
}

TEST_F(ToolBoxTest, SortingFollowsTheToolOrderInSlotsOf999)
{
    Kept(0, 70, 3);
    Kept(4, kSeeds, 700);
    Kept(9, kSeeds, 800);
    Kept(12, 53, 5);
    Kept(20, 2, 2);
    Open();
    ToolBox().SortContents();
    // Tool 2 does not stack when sorted, so its 2 pieces take two slots. The seeds are pooled and
    // split again: 700 + 800 = 1500 = 999 + 501.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{2, 1}, {2, 1}, {53, 5}, {kSeeds, 999}, {kSeeds, 501},
                                                               {70, 3}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Kept(static_cast<int>(i)).id, expected[i].first) << i;
        EXPECT_EQ(Kept(static_cast<int>(i)).count, expected[i].second) << i;
    }
    EXPECT_EQ(Kept(static_cast<int>(expected.size())).count, 0);
    // The window's cells must follow the sort as well, without the page being turned.
    ASSERT_TRUE(ToolBox().GetCell(3)->GetTool().has_value());
    EXPECT_EQ(ToolBox().GetCell(3)->GetTool()->count, 999);
}

TEST_F(ToolBoxTest, ASortOfAFullBoxKeepsEveryPiece)
{
    // Two pieces of one hoe kept together and every other slot taken: apart
    // they would need a slot more than the box has.
    Kept(0, kHoe, 2);
    for (int i = 1; i < CToolBoxWindow::kSlots; ++i) Kept(i, kSeeds, 999);
    // A slot of a tool the box does not know stays as it is.
    FARMMAIN::ToolSlot unknown = FARMMAIN::ToolSlot::Make(kSeeds, 4);
    // Written over the finished slot, so the count of 4 stays while the id becomes one the box
    // does not know.
    unknown.toolId = 200;
    *data.farm.house.GetToolBox().MutableSlotAt(71) = unknown;
    Open();
    ToolBox().SortContents();
    // Totals are compared instead of positions, because what matters here is that no piece is
    // lost. Slots 1 to 70 hold the seeds, the unknown tool having replaced the stack in slot 71.
    EXPECT_EQ(view.CountToolBoxTool(kHoe), 2);
    EXPECT_EQ(view.CountToolBoxTool(kSeeds), 70 * 999);
    EXPECT_EQ(Kept(71).id, 200);
    EXPECT_EQ(Kept(71).count, 4);
}

using ToolBoxInGameTest = InGameStoreTest<ToolBoxTest>;

TEST_F(ToolBoxInGameTest, TheBoxCommandOpensTheToolBoxOverTheRunningGame)
{
    FARMMAIN::FarmMainData* live = StartGame();
    ASSERT_NE(live, nullptr);
    // A reference into the running game's save, so IsEmpty below sees the slot after the move.
    FARMMAIN::ToolSlot& first = FARMMAIN::SaveAccess::Tools(live->player.rucksack)[0];
    first = FARMMAIN::ToolSlot::Make(kSeeds, 7);
    // The running game's box may already hold seeds, so the check adds 7 to the count found here.
    const int32_t kept = live->farm.house.GetToolBox().CountTool(kSeeds);
    CBoxBaseScene* opened = OpenBox(0);
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(dynamic_cast<CToolBoxScene*>(opened), nullptr);
    EXPECT_TRUE(Alive(CToolBoxScene::kTaskId));
    Press(pel::kPadDecide);
    EXPECT_EQ(live->farm.house.GetToolBox().CountTool(kSeeds), kept + 7);
    EXPECT_TRUE(first.IsEmpty());
    Frames(2);
    Press(pel::kPadCancel);
    Frames(2);
    EXPECT_FALSE(Alive(CToolBoxScene::kTaskId));
}

} // namespace
} // namespace boxtest
