// The goods list rows and their frame in an owner scene: hidden rows, the
// grey of sold-out goods, refused names, the new badge, the cursor look,
// the row touches and the empty-list note of a selling shop.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/scenes/shop/cshopobjzakkawindow01.h"
#include "game/scenes/shopkit/kitfixture.h"
#include "render/model/cbone.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "ui/crmenudata.h"
#include "ui/cuibutton.h"
#include "ui/crshopsortdata.h"
#include "ui/cruisortbase.h"
#include "ui/cuilabel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestateview.h"

namespace shopkittest {
namespace {

using Row = CShopObj_zakka_select;
using Frame01 = CShopObj_zakka_window_01;

// Item ids double as bit numbers in kNewMarkFlags, so they have to stay below 512, the range SetUp
// clears. Row 0 gets 40, and rows 1 to 4 get 42 to 45.
constexpr int32_t kNewItem = 40;
constexpr int32_t kOtherItem = 41;
constexpr int kListTaskId = 2101;

// Every node 1-31 carries a quad of its own, so material m is node m + 1's;
// 14 and 17 the labels (colours 15, 18), 31 the tap node.
Layout SelectLayout()
{
    Layout l;
    const int root = l.AddNode("sel_root");
    // The root is node 0, so n is the node index and n - 1 the material index. A node added before
    // these, or one without a quad, would shift what the tests look up.
    for (int n = 1; n <= 31; ++n) {
        const std::string name = n == 14 ? "pos_txt_name" : n == 17 ? "pos_txt_price" : "sel_" + std::to_string(n);
        Quad(l, l.AddNode(name, root), {{"BaseAlpha", {1.0f}}, {"BaseColor", {1.0f, 1.0f, 1.0f}}});
    }
    return l;
}

// Nodes 2-6 the rows' anchors, 12 the note (colour 13).
Layout FrameLayout()
{
    Layout l;
    const int root = l.AddNode("list_root");
    // Row r hangs from node r + 2, so the last of the five rows, 4, uses node 6.
    for (int n = 1; n <= 13; ++n) {
        const std::string name = n == 12 ? "pos_txt_note" : "list_" + std::to_string(n);
        Quad(l, l.AddNode(name, root));
    }
    return l;
}

// A shop that may be a selling variant with a list of its own.
class ListOwner : public OwnerScene {
public:
    bool IsSpecialShop() override { return special; }
    CRUISortBase* GetSort() override { return &sort; }
    bool special = false;
    CRUISortBase sort{5, 1, 0};
};

class ListTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        AddLayout(Row::kModelName, SelectLayout());
        AddLayout(Frame01::kModelName, FrameLayout());
        // A known text under the note's id lets the test compare the label with a plain string.
        texts->texts[Frame01::kEmptyNote] = u"nothing to sell";
        playdata = std::make_unique<CPlaydata>();
        // With all marks cleared, a badge can come only from a flag that the test itself sets.
        for (int bit = 0; bit < 512; ++bit) playdata->SetFlag(Row::kNewMarkFlags, bit, false);
        pel::GetPlaydataLinks().getMoney = [] { return 1000; };
        // Sized once before filling, because the tests hand out pointers to the elements and a
        // later growth would move them.
        rows.resize(5);
        for (size_t i = 0; i < rows.size(); ++i) {
            tableRows[i].filled = true;
            tableRows[i].values[ShopParamRow::kGoods] = 1;
            tableRows[i].values[ShopParamRow::kGoodsKind] = 1;
            tableRows[i].values[ShopParamRow::kGoodsId] = kOtherItem + static_cast<int32_t>(i);
            tableRows[i].values[ShopParamRow::kPrice] = 100;
            rows[i] = CRShopSortData(&tableRows[i]);
        }
        // Changed after the entries were built, and still seen through rows[0], because an entry
        // refers to its table row and does not keep a copy of the values.
        tableRows[0].values[ShopParamRow::kGoodsId] = kNewItem;
    }
    void TearDown() override
    {
        pel::GetPlaydataLinks() = {};
        KitTest::TearDown();
        // Goes after the base teardown, so that objects ending there can still reach the flags.
        playdata.reset();
    }
    ListOwner& StartList(bool special)
    {
        LoadLayouts();
        pel::CTaskMng::SetTaskFactoryWithParam(&MakeList);
        owner = static_cast<OwnerScene*>(Create(kListTaskId, 0));
        // The cast holds because MakeList creates a ListOwner for this id. special is set before
        // the first frame, so the scene never runs with the wrong kind of shop.
        auto& list = static_cast<ListOwner&>(*owner);
        list.special = special;
        Frame();
        return list;
    }
    std::shared_ptr<Row> BuildRow(int index, const CRShopSortData* first)
    {
        SZakkaSelectDesc desc;
        desc.rowIndex = index;
        desc.firstRow = first;
        desc.showPrice = true;
        return Make<Row>(desc);
    }
    static bool Shown(const CRUIBaseObj& object, int node)
    {
        return pel::IsNodeVisible(object.GetModel()->GetNode(static_cast<size_t>(node)), false);
    }
    static const float* MaterialColour(const Row& row, size_t material)
    {
        // Points at the model's own value: index 0 is red, and the number follows later changes to
        // the row.
        return row.GetModel()->m_materialParams[material][pel::CUIShopModel::kBaseR];
    }
    static const float* LabelColour(const CRUIBaseObj& object, size_t label)
    {
        // Label 0 is the name and label 1 the price; at() throws if the row has fewer labels.
        return object.GetLabels().at(label)->m_colour;
    }
    // Other ids give null, so no scene but the list owner can come out of this factory.
    static pel::CTask* MakeList(int id, int /*param*/) { return id == kListTaskId ? new ListOwner() : nullptr; }

    std::unique_ptr<CPlaydata> playdata;
    ShopParamRow tableRows[5];
    std::vector<CRShopSortData> rows;
};

TEST_F(ListTest, ARowWithoutGoodsIsHiddenAndTakesNoTouch)
{
    StartList(false);
    auto row = BuildRow(2, &rows[2]);
    ASSERT_NE(row->GetTouch(), nullptr);
    EXPECT_TRUE(row->IsVisibleInTree());
    ASSERT_NE(row->GetTouch()->GetTapButton(), nullptr);
    EXPECT_TRUE(row->GetTouch()->GetTapButton()->IsEnabled());
    // Null means that no goods fall on this line. The tap button has to go off along with the
    // picture, or a touch on the empty place would still be reported.
    row->SelectItem(nullptr, 0);
    EXPECT_FALSE(row->IsVisibleInTree());
    EXPECT_FALSE(row->GetTouch()->GetTapButton()->IsEnabled());
}

TEST_F(ListTest, SoldOutRowsAreGreyButThePulseMaterialAndRefusalsRedOnlyTheName)
{
    StartList(false);
    auto row = BuildRow(0, &rows[1]);
    // The entry carries the sold-out state and the row takes it over in the SelectItem that
    // follows. The look is half brightness, 0.5 for 1.0, with dashes for the price.
    rows[1].SetSoldOut();
    row->SelectItem(&rows[1], 0);
    EXPECT_FLOAT_EQ(MaterialColour(*row, 0)[0], 0.5f);
    EXPECT_FLOAT_EQ(MaterialColour(*row, Row::kPulseMaterial)[0], 1.0f);
    EXPECT_FLOAT_EQ(LabelColour(*row, 0)[0], 0.5f) << "name";
    EXPECT_FLOAT_EQ(LabelColour(*row, 1)[0], 0.5f) << "price";
    EXPECT_EQ(TextOf(row->GetLabels()[1]), u"------G");

    struct Case {
        bool refuse;
        float nameGreen;
    };
    // Refusal shows in the green channel: red stays at 1.0 while green falls to 0.23529, which is
    // 60 / 255. rows[2] is not sold out, so these cases also prove that the grey from above does
    // not stick to the row.
    for (const Case c : {Case{false, 1.0f}, Case{true, 0.23529f}}) {
        row->SetRefusePredicate([c](const CRShopSortData*, Row*) { return c.refuse; });
        row->SelectItem(&rows[2], 0);
        EXPECT_FLOAT_EQ(MaterialColour(*row, 0)[0], 1.0f);
        EXPECT_FLOAT_EQ(LabelColour(*row, 0)[0], 1.0f) << c.refuse;
        EXPECT_FLOAT_EQ(LabelColour(*row, 0)[1], c.nameGreen) << c.refuse;
        EXPECT_FLOAT_EQ(LabelColour(*row, 1)[1], 1.0f) << "the price keeps its colour";
        EXPECT_EQ(TextOf(row->GetLabels()[1]), u"100G");
    }
}

// The carpenter's building order, as the game would answer it.
class BuildingView : public GameStateView {
public:
    bool IsBuildingOrderRunning() const override { return running; }
    bool running = false;
};

TEST_F(ListTest, TheJobGreySwitchGreysTheRowWhileTheBuildingOrderRuns)
{
    StartList(false);
    BuildingView view;
    // The view is a local object, so the global must be set back to null before the test returns.
    SetGameStateView(&view);
    struct Case {
        bool jobGrey;
        bool running;
        float colour;
    };
    // Grey needs both the switch and a running order; either one alone leaves the row at 1.0.
    for (const Case c : {Case{true, true, 0.5f}, Case{true, false, 1.0f}, Case{false, true, 1.0f}}) {
        view.running = c.running;
        SZakkaSelectDesc desc;
        desc.firstRow = &rows[1];
        desc.jobGrey = c.jobGrey;
        // A new row for each case, since jobGrey comes in with the description; the colour is
        // already right after building, without a SelectItem.
        auto row = Make<Row>(desc);
        EXPECT_FLOAT_EQ(MaterialColour(*row, 0)[0], c.colour) << c.jobGrey << c.running;
        EXPECT_FLOAT_EQ(LabelColour(*row, 0)[0], c.colour) << c.jobGrey << c.running;
    }
    SetGameStateView(nullptr);
}

TEST_F(ListTest, TheNewBadgeGoesOnceTheCursorHasStoodOnTheRowAndTheListIsRefilled)
{
    StartList(false);
    playdata->SetFlag4(kNewItem);
    auto row = BuildRow(0, &rows[0]);
    EXPECT_TRUE(Shown(*row, Row::kNewNode));
    EXPECT_FALSE(Shown(*BuildRow(1, &rows[1]), Row::kNewNode));
    // The badge does not go by itself: the row is first told that the cursor's item is its own,
    // then filled again. After both calls the flag is gone from the play data as well, so the
    // badge stays away in later lists.
    row->SetCurrentItemId(&rows[0]);
    row->SelectItem(&rows[0], 0);
    EXPECT_FALSE(playdata->TestFlag(Row::kNewMarkFlags, kNewItem));
    EXPECT_FALSE(Shown(*row, Row::kNewNode));
}

TEST_F(ListTest, TheCursorRowShowsItsLookAndARowsTapReachesTheScene)
{
    StartList(false);
    auto row = BuildRow(3, &rows[3]);
    // The second argument is the cursor's line. With 3 on row 3 nodes 3 and 9 show and node 1
    // hides; with 0 the row is an ordinary one again, node 1 shown and node 3 hidden.
    row->SelectItem(&rows[3], 3);
    EXPECT_TRUE(Shown(*row, 3));
    EXPECT_TRUE(Shown(*row, 9));
    EXPECT_FALSE(Shown(*row, 1));
    row->SelectItem(&rows[3], 0);
    EXPECT_FALSE(Shown(*row, 3));
    EXPECT_TRUE(Shown(*row, 1));
    row->GetTouch()->OnTap();
    ASSERT_EQ(owner->touches.size(), 1u);
    // The event is 0x41F30000 plus the row index, here 3.
    EXPECT_EQ(owner->touches[0], std::make_pair(0x41F30003, 0));
}

TEST_F(ListTest, TheEmptyListNoteShowsOnlyInASellingShopWithNothingToOffer)
{
    ListOwner& list = StartList(false);
    SZakkaWindow01Desc desc;
    // All five lines get goods, yet the owner's sort is never filled, so the list counts as empty
    // and the note depends on special alone.
    for (size_t i = 0; i < 5; ++i) desc.firstRows[i] = &rows[i];
    for (const bool special : {false, true}) {
        list.special = special;
        auto frame = Make<Frame01>(desc);
        EXPECT_EQ(Shown(*frame, Frame01::kNoteNode), special);
        if (special) {
            EXPECT_EQ(TextOf(frame->GetLabels()[0]), u"nothing to sell");
        }
        ASSERT_NE(frame->GetRow(4), nullptr);
        EXPECT_EQ(frame->GetRow(4)->GetParent(), frame.get());
        EXPECT_EQ(frame->GetRow(4)->GetModel()->GetNode(0)->GetParent(), frame->GetModel()->GetNode(6));
        // Hung under the frame before its labels were made, a row still has them.
        ASSERT_EQ(frame->GetRow(4)->GetLabels().size(), 2u);
        EXPECT_EQ(TextOf(frame->GetRow(4)->GetLabels()[1]), u"100G");
    }
}

} // namespace
} // namespace shopkittest
