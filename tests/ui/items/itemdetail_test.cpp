/*
 * Checks two views that describe an item: CItemDetailPanel, which is filled from an item cell, and
 * the shop window CShopObj_pp_win_02, which is given an item id. For the panel, a test fills a
 * slot, lets the cell read it and passes the cell to ShowCell or ShowShipmentValue, so the panel
 * sees what the cell has already worked out. The shop window lives in a scene, and its labels are
 * found through the scene's UI manager by model node. Visibility is checked along with the text,
 * since both have to change when the content does.
 */
#include "itemstest.h"

namespace itemstest {
namespace {

using Panel = CItemDetailPanel;

class PanelTest : public ItemsTest {
protected:
    // The mode given to Create settles which parts start visible, so a test that needs both modes
    // makes two panels.
    std::unique_ptr<Panel> Make(uint8_t mode)
    {
        auto panel = std::make_unique<Panel>();
        panel->Create(mode);
        return panel;
    }
    static bool LabelShown(Panel& panel, int label) { return panel.Label(label).IsVisible(); }
    static std::u16string Text(Panel& panel, int label) { return panel.Label(label).m_text; }
};

TEST_F(PanelTest, EachModeShowsItsParts)
{
    auto items = Make(Panel::kModeItems);
    ASSERT_NE(items->model, nullptr);
    // Create leaves node 0 hidden even though the parts of the mode are already switched on. Show
    // and Hide at the end of the test switch node 0.
    EXPECT_FALSE(Shown(items->Node(0)));
    EXPECT_FALSE(Shown(items->Node(47)));
    for (int n : {19, 21, 25, 5, 12, 36, 31}) EXPECT_TRUE(Shown(items->Node(n))) << n;
    for (int n : {52, 50, 51, 2, 59}) EXPECT_FALSE(Shown(items->Node(n))) << n;
    auto tools = Make(Panel::kModeTools);
    for (int n : {52, 25, 5, 50, 12, 51, 36, 31, 2, 59}) EXPECT_FALSE(Shown(tools->Node(n))) << n;
    for (int n : {19, 21}) EXPECT_TRUE(Shown(tools->Node(n))) << n;
    EXPECT_EQ(tools->model->m_keyGlyphs.size(), 3u);
    EXPECT_EQ(tools->model->m_keyGlyphs[0].node, 58);
    EXPECT_EQ(tools->model->m_keyGlyphs[2].button, 5);
    // The label roles: alignment and colours.
    EXPECT_EQ(items->Label(Panel::kLabelCount).m_labelFlags & 0xF, 2);
    EXPECT_EQ(items->Label(Panel::kLabelEat).m_labelFlags & 0xF, 4);
    EXPECT_FALSE(items->Label(Panel::kLabelEat).IsVisible());
    // 109 / 255 has no exact float value, hence the tolerance; the 1.0 on the next line is exact
    // and is compared directly.
    EXPECT_NEAR(items->Label(Panel::kLabelName).m_colour[0], 109.0f / 255.0f, 1e-6);
    EXPECT_EQ(items->Label(Panel::kLabelShipment).m_colour[0], 1.0f);
    items->Show();
    EXPECT_TRUE(Shown(items->Node(0)));
    items->Hide();
    EXPECT_FALSE(Shown(items->Node(0)));
}

// One panel and one cell serve all the steps, so each ShowCell also has to undo what the previous
// content switched on. The shelf goods, for example, must hide the stamina text and eat button
// that the food left showing.
TEST_F(PanelTest, FoodShelfGoodsAndSpecialItemsShowTheirButtons)
{
    auto panel = Make(Panel::kModeItems);
    auto cell = MakeCell();
    Put(0, 2, 3, 2);
    cell->SetRucksackItem(0);
    panel->ShowCell(*cell);
    EXPECT_EQ(Text(*panel, Panel::kLabelName), u"Name 2");
    EXPECT_EQ(Text(*panel, Panel::kLabelExplanation), u"About 2");
    // Item 2 restores 20, and its grade 2 adds 2.
    EXPECT_EQ(Text(*panel, Panel::kLabelStamina), u"22") << "20 and the grade";
    EXPECT_EQ(Text(*panel, Panel::kLabelFatigue), u"-5");
    EXPECT_TRUE(LabelShown(*panel, Panel::kLabelStamina));
    EXPECT_TRUE(Shown(panel->eatButton));
    EXPECT_EQ(pel::FindNamedParameter(MaterialOf(panel->eatButton), "AddColor", -1)[0], 0.0f);
    EXPECT_TRUE(Shown(panel->trashButton));
    EXPECT_FALSE(LabelShown(*panel, Panel::kLabelSteps));
    EXPECT_TRUE(Shown(panel->icon));
    EXPECT_EQ(BoundName(MaterialOf(panel->icon)), Icon(2));
    // Rated: three big stars lit.
    EXPECT_TRUE(Shown(panel->stars));
    // Grade 2 lights stars 0, 1 and 2: as in the cell, the number lit is the grade plus one.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(BoundName(MaterialOf(panel->starItems[static_cast<size_t>(i)])), i <= 2 ? "star_big_on" : "star_big_off");
    }

    // Shelf goods: no stamina, fatigue or eat button; not rated.
    Put(1, kSundries, 1);
    cell->SetRucksackItem(1);
    panel->ShowCell(*cell);
    EXPECT_FALSE(LabelShown(*panel, Panel::kLabelStamina));
    EXPECT_FALSE(LabelShown(*panel, Panel::kLabelFatigue));
    EXPECT_FALSE(Shown(panel->eatButton));
    EXPECT_FALSE(Shown(panel->stars));
    EXPECT_TRUE(Shown(panel->trashButton));
    // A special item: no trash button.
    Put(2, kSpecial, 1);
    cell->SetRucksackItem(2);
    panel->ShowCell(*cell);
    EXPECT_FALSE(Shown(panel->trashButton));

    // Quality 5 lights five, a negative variant none.
    for (uint8_t grade : {uint8_t{4}, uint8_t{5}, uint8_t{255}}) {
        Put(3, 1, 1, grade);
        cell->SetRucksackItem(3);
        panel->ShowCell(*cell);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(BoundName(MaterialOf(panel->starItems[static_cast<size_t>(i)])),
                      grade == 255 ? "star_big_off" : "star_big_on")
                << int(grade);
        }
    }

    // The fogged item explains itself as its stand-in on the farm maps.
    services.mapId = 2;
    Put(4, 296, 1);
    cell->SetRucksackItem(4);
    panel->ShowCell(*cell);
    EXPECT_EQ(Text(*panel, Panel::kLabelExplanation), u"About 419");

    // A cell without a record clears the panel.
    cell->Clear();
    panel->ShowCell(*cell);
    for (int label : {Panel::kLabelName, Panel::kLabelExplanation, Panel::kLabelStamina}) {
        EXPECT_TRUE(Text(*panel, label).empty()) << label;
        EXPECT_FALSE(LabelShown(*panel, label)) << label;
    }
    EXPECT_FALSE(Shown(panel->icon));
    EXPECT_FALSE(Shown(panel->eatButton));
    EXPECT_FALSE(Shown(panel->trashButton));
    EXPECT_FALSE(Shown(panel->stars));
}

TEST_F(PanelTest, ToolsShowStepsStateAndTheirTrashButton)
{
    auto panel = Make(Panel::kModeTools);
    auto cell = MakeCell();
    // The step count belongs to the player and not to the tool record. Tool 87 shows it, while for
    // tool 48 the label is emptied and hidden.
    data.player.stepCount = 1234;
    PutTool(0, 87, 1, 1);
    cell->SetTool(0);
    panel->ShowCell(*cell);
    EXPECT_EQ(Text(*panel, Panel::kLabelName), u"Tool 87");
    EXPECT_EQ(Text(*panel, Panel::kLabelSteps), u"Steps 1234");
    EXPECT_TRUE(LabelShown(*panel, Panel::kLabelSteps));
    // The state text follows the last argument of PutTool: 1 reads "Kept" and 0, used for the next
    // tool, reads "Equipped".
    EXPECT_EQ(Text(*panel, Panel::kLabelToolState), u"Kept");
    EXPECT_FALSE(Shown(panel->trashButton));
    EXPECT_EQ(BoundName(MaterialOf(panel->icon)), ToolIcon(87));

    PutTool(1, 48, 3, 0);
    cell->SetTool(1);
    panel->ShowCell(*cell);
    EXPECT_TRUE(Text(*panel, Panel::kLabelSteps).empty());
    EXPECT_FALSE(LabelShown(*panel, Panel::kLabelSteps));
    EXPECT_EQ(Text(*panel, Panel::kLabelToolState), u"Equipped");
    EXPECT_TRUE(Shown(panel->trashButton));

    // Together with tool 48 above, this tests both edges: 48 and 80 have the trash button, while
    // their neighbours 47 and 81 do not.
    for (int32_t tool : {47, 80, 81}) {
        PutTool(2, tool, 1);
        cell->SetTool(2);
        panel->ShowCell(*cell);
        EXPECT_EQ(Shown(panel->trashButton), tool == 80) << tool;
    }
    Tool(3).InitEmpty();
    cell->SetTool(3);
    // Node 52 is switched on by hand first, so that finding it hidden afterwards proves that
    // ShowCell on an empty slot turned it off.
    panel->SetNode52Visible(true);
    panel->ShowCell(*cell);
    EXPECT_FALSE(Shown(panel->Node(52)));
    EXPECT_FALSE(LabelShown(*panel, Panel::kLabelName));
}

TEST_F(PanelTest, TheShipmentValueIsOnePieceAtItsGrade)
{
    auto panel = Make(Panel::kModeItems);
    auto cell = MakeCell();
    // The stack holds five pieces, but the expected value below is for one, so multiplying by the
    // count would fail the test.
    Put(0, 2, 5, 2);
    cell->SetRucksackItem(0);
    panel->ShowShipmentValue(*cell);
    // The record's own value of one piece (a fresh record's eased prices
    // among it).
    FARMMAIN::ItemRecord graded = FARMMAIN::ItemRecord::FromItemId(2);
    graded.grade = 2;
    EXPECT_EQ(Text(*panel, Panel::kLabelShipment), Digits(static_cast<int32_t>(FARMMAIN::ShippingValue(graded, 1))));
    // Puts a floor under the value, so that the text comparison above cannot pass on a zero price.
    EXPECT_GT(FARMMAIN::ShippingValue(graded, 1), 100);
    EXPECT_TRUE(Shown(panel->shipping));
    // A cell set from a bare id has no stored record to price, so the shipping part is hidden
    // again.
    cell->SetItemId(2);
    panel->ShowShipmentValue(*cell);
    EXPECT_FALSE(Shown(panel->shipping));

    // Both directions are tried, because a fresh panel already shows some of these nodes and hides
    // others.
    panel->SetPartsVisible(true);
    for (int n : {5, 12, 31, 36, 52, 59}) EXPECT_TRUE(Shown(panel->Node(n))) << n;
    panel->SetPartsVisible(false);
    for (int n : {5, 12, 31, 36, 52, 59}) EXPECT_FALSE(Shown(panel->Node(n))) << n;
}

// The font is chosen while the panel is created, so the group language has to be set before the
// second Make. The first panel uses the fixture's own language and gets a line spacing of 0.08.
TEST_F(PanelTest, AlphabeticFontGroupsSpaceTheExplanation)
{
    auto alphabetic = Make(Panel::kModeItems);
    CAdvUILabel& wide = alphabetic->Label(Panel::kLabelExplanation);
    ASSERT_NE(wide.GetFont(), nullptr);
    EXPECT_FLOAT_EQ(wide.GetFont()->m_lineSpacing, 0.08f);
    names.SetGroupLanguage(0);
    auto other = Make(Panel::kModeItems);
    ASSERT_NE(other->Label(Panel::kLabelExplanation).GetFont(), nullptr);
    EXPECT_NE(other->Label(Panel::kLabelExplanation).GetFont()->m_lineSpacing, 0.08f);
}

class ShopWindowTest : public ItemsTest {
protected:
    // The scene goes first, while everything the base fixture set up still exists.
    void TearDown() override
    {
        scene.reset();
        ItemsTest::TearDown();
    }
    // Gives null when the control at that node is not a label. Looking up by node pointer also
    // keeps two windows in the same scene apart, as each has its own model.
    pel::CUILabel* LabelAt(CShopObj_pp_win_02& window, int node)
    {
        return dynamic_cast<pel::CUILabel*>(
            scene->GetUIManager().FindControl(window.GetModel()->GetNode(static_cast<size_t>(node))));
    }
    // Optional so that a test can build it after SetUp has run and TearDown can destroy it early.
    // Windows are given its address, so they must be gone before it is reset; as locals of the
    // test body they are.
    std::optional<PlainScene> scene;
};

TEST_F(ShopWindowTest, TheRootSitsLowAndThePartialPanelHidesThirteenNodes)
{
    scene.emplace();
    SShopWin02Desc partial;
    partial.item = 3;
    CShopObj_pp_win_02 window(&*scene, partial);
    ASSERT_NE(window.GetModel(), nullptr);
    pel::CUIShopModel& model = *window.GetModel();
    EXPECT_EQ(model.GetNode(0)->m_translation, Eigen::Vector3f(0.0f, -3.19f, 0.1f));
    // Node 44 ends 0.15 below its neighbour 43, which stays at 1.0 and serves as the reference.
    EXPECT_FLOAT_EQ(model.GetNode(44)->m_translation.y(), 1.0f - 0.15f);
    EXPECT_FLOAT_EQ(model.GetNode(43)->m_translation.y(), 1.0f);
    // The same list is used for the full window below, where these nodes must all be visible. Node
    // 47 is left out because it stays hidden in both forms.
    const std::vector<int> hidden{5, 12, 22, 25, 31, 36, 50, 51, 52, 59, 54, 62, 2};
    for (int n : hidden) EXPECT_FALSE(Shown(model.GetNode(static_cast<size_t>(n)))) << n;
    EXPECT_FALSE(Shown(model.GetNode(47)));
    EXPECT_TRUE(Shown(model.GetNode(1)));
    ASSERT_NE(LabelAt(window, 41), nullptr);
    EXPECT_EQ(LabelAt(window, 41)->m_text, u"Name 3");
    EXPECT_EQ(LabelAt(window, 44)->m_text, u"About 3");
    EXPECT_TRUE(Shown(model.GetNode(21)));

    // Without an item the two texts turn to dashes and node 21 is hidden. kNoItem hides node 21
    // too, and SetItemById then brings the name and the node back.
    window.SetShipItem(std::nullopt);
    EXPECT_EQ(LabelAt(window, 41)->m_text, u"- - -");
    EXPECT_EQ(LabelAt(window, 44)->m_text, u"- - -");
    EXPECT_FALSE(Shown(model.GetNode(21)));
    window.SetShipItem(GameStateView::kNoItem);
    EXPECT_FALSE(Shown(model.GetNode(21)));
    window.SetItemById(1);
    EXPECT_EQ(LabelAt(window, 41)->m_text, u"Name 1");
    EXPECT_TRUE(Shown(model.GetNode(21)));

    SShopWin02Desc full;
    full.full = true;
    CShopObj_pp_win_02 whole(&*scene, full);
    for (int n : hidden) EXPECT_TRUE(Shown(whole.GetModel()->GetNode(static_cast<size_t>(n)))) << n;
    EXPECT_FALSE(Shown(whole.GetModel()->GetNode(47)));
}

} // namespace
} // namespace itemstest
