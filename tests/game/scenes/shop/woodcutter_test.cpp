// The carpenter on the scene runner: the order check in its order, an
// order end to end over the live record with the days it takes, the
// follow-up lines, the order windows, the tabs' cursors and the wait for
// the previews.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "game/scenes/shop/cshopobjzakkawindow01.h"
#include "game/talk/cadvuilabel.h"
#include "rules/state/villagertable.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/scene/cshopobjzakkabtn.h"
#include "woodcutterfixture.h"

namespace woodcuttertest {
namespace {

bool Contains(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The ids said from `from` on, in order.
std::vector<int32_t> From(const std::vector<int32_t>& said, size_t from)
{
    // An index equal to the size gives an empty list, and so does one past it, which would
    // otherwise form an invalid range. With three ids said and `from` at 2, the third alone comes
    // back.
    return from <= said.size() ? std::vector<int32_t>(said.begin() + static_cast<long>(from), said.end())
                               : std::vector<int32_t>{};
}

class WoodCutterSceneTest : public WoodCutterTest {
protected:
    // The first tab-1 row of the table, in list order.
    CRShopSortData* OrderRow0() { return shop->GetListItem(0); }
    // A reference into the live record, so a test can both set a job up and see what the scene did
    // to it.
    FARMMAIN::BuildingJob& Job() { return data.villagers.GetBuildingJob(); }
    // Orders the cursor row and waits for the list.
    bool OrderCursorRow()
    {
        // Decides with the choice the window opens on, which is to order. True means the list came
        // back after the talk, not that an order was placed, so callers check the job or the
        // money.
        if (!OpenOrderWindow()) return false;
        Press(pel::kPadDecide);
        return Until([this] { return InWoodList(); });
    }
};

// --- the order check --------------------------------------------------------

struct CheckCase {
    const char* what;
    Words words;
    int32_t money;
    int32_t job;
    int32_t boards;
    int32_t lumber;
    // True as on the order tab. False leaves out the running job as well as the materials, as the
    // third case shows.
    bool withMaterials;
    // 0 passes, 1 a job runs, 2 material A is short, 3 material B is short, 5 the money is short,
    // 6 no animal place is free. Code 4, an installed variant, has a test of its own.
    int32_t expected;
};

TEST_F(WoodCutterSceneTest, TheOrderCheckTestsInItsOrder)
{
    // One row is enough to open the shop; the entries checked below are built by hand and never
    // enter its list.
    AddRows({OrderRow(1, kCoopExtension, 0)});
    Open(1);
    // Word 6 is the price, words 10 and 11 are the code and count of material A, words 12 and 13
    // those of material B, and word 20 is the goods type.
    const Words base{{3, 4}, {4, 1}, {6, 500}, {10, kBoardCode}, {11, 5}, {12, kLumberCode}, {13, 2}, {19, 8}, {20, 21}};
    const auto with = [&base](Words extra) {
        Words w = base;
        // The extras go behind the base words and the row is filled in that order, so a later pair
        // wins: {11, 0} replaces the {11, 5} of the base.
        w.insert(w.end(), extra.begin(), extra.end());
        return w;
    };
    // Several cases fail in more than one way, and the expected code shows which check comes
    // first: with a job running, no boards and no money the answer is 1. Exactly 500 for a price
    // of 500 passes, 499 gives 5. A count of -1 is compared as 4294967295, so even 99 boards are
    // too few.
    const std::vector<CheckCase> cases{
        {"passes", base, 500, 0, 5, 2, true, 0},
        {"a job runs before materials and money", base, 0, 2, 0, 0, true, 1},
        {"a job does not stop goods of tab 0", base, 500, 2, 5, 2, false, 0},
        {"material A short", base, 500, 0, 4, 2, true, 2},
        {"material B short", base, 500, 0, 5, 1, true, 3},
        {"materials before money", base, 0, 0, 4, 2, true, 2},
        {"price one above the money", base, 499, 0, 5, 2, true, 5},
        {"a count of 0 never refuses", with({{11, 0}, {13, 0}}), 500, 0, 0, 0, true, 0},
        {"a code outside 3..11 always refuses", with({{10, 12}, {11, 1}}), 500, 0, 5, 2, true, 2},
        {"a code outside 3..11 with count 0", with({{10, 2}, {11, 0}}), 500, 0, 0, 2, true, 0},
        {"unsigned: a negative count is never owned", with({{11, -1}}), 500, 0, 99, 2, true, 2},
        {"no free animal place", with({{20, 30}, {11, 0}, {13, 0}}), 500, 0, 0, 0, false, 6},
        {"unsigned: a negative price is above any money", with({{6, -1}}), 100000, 0, 5, 2, true, 5},
    };
    // Done once for all cases. It matters just for the case with goods type 30; the base type 21
    // needs no place and still passes.
    TakeAllAnimalPlaces();
    for (const CheckCase& c : cases) {
        // A fresh rucksack keeps the pieces of the case before from counting in this one.
        data.player.rucksack = FARMMAIN::Rucksack{};
        if (c.boards > 0) Carry(kBoard, std::min(c.boards, 9));
        if (c.boards > 9) Carry(kBoard, c.boards - 9);
        if (c.lumber > 0) Carry(kLumber, c.lumber);
        data.money.balance = static_cast<uint32_t>(c.money);
        // Cleared first, since a job left over from the last case would turn the next answers into
        // 1.
        Job().Clear();
        if (c.job != 0) Job().Order(c.job, 3);
        ShopParamRow row;
        row.filled = true;
        for (const auto& [word, value] : c.words) row.values[static_cast<size_t>(word)] = value;
        // The entry is built on the address of the row, so the row has to outlive it within the
        // pass.
        const CRShopSortData entry(&row);
        EXPECT_EQ(shop->CheckOrder(&entry, c.withMaterials), c.expected) << c.what;
    }
    // No entry at all counts as nothing to refuse, not as an error.
    EXPECT_EQ(shop->CheckOrder(nullptr, true), 0);
}

TEST_F(WoodCutterSceneTest, TheInstalledVariantIsRefusedWhileTheOtherTwoOrder)
{
    // Goods types 33 to 35 are one group; the house starts with the first.
    AddRows({OrderRow(1, 33, 2, 0, 100), OrderRow(2, 34, 2, 0, 100), OrderRow(3, 35, 2, 0, 100)});
    Open(1);
    std::vector<int32_t> codes;
    for (const CRShopSortData& row : shop->GetGoods()) codes.push_back(shop->CheckOrder(&row, true));
    // Sorted because the list need not keep the order in which the rows were added; what matters
    // is one refusal with 4 and two passes.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 0, 4}));

    // Decide on the installed one: its line, and nothing ordered.
    for (int i = 0; i < 3; ++i) {
        // Tests the row before moving on, so the cursor stops on the installed variant wherever
        // the list has put it.
        if (shop->CheckOrder(shop->CursorRow(), true) == 4) break;
        Press(pel::kPadDown);
    }
    Press(pel::kPadDecide);
    // The refusal goes straight to a message step; the order window is not opened.
    EXPECT_TRUE(shop->IsInState(&CShopWoodCutterScene::StepMessage));
    ASSERT_TRUE(Until([this] { return InWoodList(); }));
    EXPECT_TRUE(Contains(Said(), 15000817));
    EXPECT_EQ(Job().Get(), 0);
}

TEST_F(WoodCutterSceneTest, RefusalsOnTheOrderTabSpeakOrWarn)
{
    struct Case {
        const char* what;
        int32_t money;
        int32_t job;
        int32_t boards;
        int32_t line; // 0: SE_WARNING and the list goes on
    };
    const std::vector<Case> cases{
        {"a job runs", 1000, 2, 5, 15000816},
        {"material short", 1000, 0, 4, 15000895},
        {"money short", 499, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row needs five boards, so the second case with four is one short, while the third
        // has the boards and fails on money alone.
        AddRows({OrderRow(1, kCoopExtension, 5)});
        data.player.rucksack = FARMMAIN::Rucksack{};
        Carry(kBoard, c.boards);
        data.money.balance = static_cast<uint32_t>(c.money);
        Job().Clear();
        if (c.job != 0) Job().Order(c.job, 3);
        Open(1);
        // Taken after the shop has opened, so lines said on entering do not count as part of the
        // refusal.
        const size_t before = Said().size();
        ClearSounds();
        Press(pel::kPadDecide);
        if (c.line == 0) {
            // Short money gives just the warning sound: no line is said and the scene does not
            // leave the list step, so no wait is needed.
            EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_WARNING});
            EXPECT_TRUE(InWoodList());
        } else {
            ASSERT_TRUE(Until([this] { return InWoodList(); }));
            EXPECT_EQ(From(Said(), before), std::vector<int32_t>{c.line});
        }
        EXPECT_EQ(data.money.balance, static_cast<uint32_t>(c.money));
        EXPECT_EQ(Carried(kBoard), c.boards);
        // Destroys the scene and starts over with an empty task manager, so the next pass opens a
        // shop of its own with the new row and record.
        tasks.reset();
        tasks = std::make_unique<pel::CTaskMng>();
    }
}

// --- an order end to end ------------------------------------------------------

TEST_F(WoodCutterSceneTest, AnOrderTakesMoneyAndMaterialsAndIsBuiltOverItsDays)
{
    // The order takes five boards. Three lie on the shelf and four are held, so the shelf is
    // emptied and two come from the rucksack, which leaves the two counted below.
    AddRows({OrderRow(1, kCoopExtension, 0)});
    Shelve({{kBoard, 3}});
    Carry(kBoard, 4, true);
    MakePlayer();
    Open(1);
    // Checked up front, so that a failure further down points at the ordering and not at a row
    // that was refused.
    ASSERT_EQ(shop->CheckOrder(OrderRow0(), true), 0);
    const size_t before = Said().size();
    ASSERT_TRUE(OrderCursorRow());

    EXPECT_EQ(Job().Get(), 2);
    EXPECT_EQ(Job().daysLeft, 3);
    EXPECT_TRUE(Job().IsOrderedToday());
    EXPECT_EQ(data.money.balance, 1000u - kOrderPrice);
    EXPECT_EQ(ShelfCount(0), 0);
    EXPECT_EQ(Carried(kBoard), 2);
    // The held slot kept pieces: the player keeps what it holds.
    EXPECT_EQ((*player)->resets, 0);
    // The thanks line comes first, then the two follow-up lines that go with preview word 0.
    EXPECT_EQ(From(Said(), before), (std::vector<int32_t>{15000812, 15000077, 15000078}));
    EXPECT_FALSE(shop->GetOrderConfirm()->IsVisibleInTree());
    EXPECT_TRUE(shop->GetOrderList()->IsJobMarkShown());

    // A second order is refused for the job, and its line stands alone.
    const size_t second = Said().size();
    // The money and boards left would not do for a second order either, but the running job is
    // tested first, so its line is the one heard.
    Press(pel::kPadDecide);
    ASSERT_TRUE(Until([this] { return InWoodList(); }));
    EXPECT_EQ(From(Said(), second), std::vector<int32_t>{15000816});

    // The day of the order counts nothing; each day at the site counts one.
    Job().location.mapId = 7;
    data.AdvanceDay();
    EXPECT_EQ(Job().daysLeft, 3);
    data.AdvanceDay();
    EXPECT_EQ(Job().daysLeft, 2);
    data.AdvanceDay();
    EXPECT_EQ(Job().daysLeft, 1);
    // The fourth day after the order: the first left the count at 3, the next two made it 2 and 1,
    // and this one ends the job and raises the coop's level.
    data.AdvanceDay();
    EXPECT_EQ(Job().Get(), 0);
    EXPECT_EQ(data.farm.coop.GetLevel(), 1u);
}

TEST_F(WoodCutterSceneTest, BuildingGoodsOnTheCounterTabAreRefusedWhileHisJobRuns)
{
    // The order of tab 1; on tab 0 a building bought as a single purchase
    // (the facility handler) and one bought by count (the order handler).
    AddRows({OrderRow(1, kCoopExtension, 5),
             {{3, 4}, {4, 0}, {2, 1}, {6, 300}, {7, 5}, {15, 1}, {19, 8}, {20, 22}},
             {{3, 4}, {4, 0}, {6, 200}, {7, 5}, {15, 2}, {19, 12}, {20, 23}}});
    Shelve({{kBoard, 3}});
    Carry(kBoard, 4, true);
    MakePlayer();
    Open(1);
    ASSERT_TRUE(OrderCursorRow());
    ASSERT_EQ(Job().Get(), 2);
    const uint32_t paid = data.money.balance;
    ASSERT_EQ(paid, 1000u - kOrderPrice);

    // With two tabs this key goes round: here it leads from tab 1 to tab 0, and from tab 0 it
    // leads to tab 1.
    Press(0x200);
    ASSERT_EQ(shop->GetTab(), 0);
    // Run after both refusals, so that neither way of buying may touch the running job, the money,
    // the shelf or the rucksack.
    const auto kept = [&] {
        EXPECT_EQ(Job().Get(), 2);
        EXPECT_EQ(Job().daysLeft, 3);
        EXPECT_EQ(data.money.balance, paid);
        EXPECT_EQ(ShelfCount(0), 0);
        EXPECT_EQ(Carried(kBoard), 2);
    };
    // The single purchase: yes, then the panel's refusal talk.
    CShopObj_zakka_window_03* confirm = shop->GetConfirmPanel();
    ASSERT_TRUE(ConfirmYes());
    int result = -1;
    // Decide is pressed on even passes and let go on odd ones, so that each press counts as a new
    // one. The result is read while the panel talks, and the starting -1 makes the check fail if
    // it never did.
    for (int k = 0; k < 300 && !InWoodList(); ++k) {
        if (confirm->GetWork().talking) result = confirm->GetWork().result;
        Press(k % 2 == 0 ? pel::kPadDecide : 0);
    }
    EXPECT_EQ(result, kBuyNoRoom);
    // A refused single purchase must not mark the row as sold out, as a successful one does.
    EXPECT_FALSE(shop->CursorRow()->IsSoldOut());
    kept();

    // By count: the purchase panel says the refusal and keeps its count.
    ASSERT_TRUE(InWoodList());
    Press(pel::kPadDown);
    // The second row lacks word 2, so deciding on it opens the panel with a count instead of the
    // yes or no question.
    Press(pel::kPadDecide);
    CShopObj_zakka_window_02* panel = shop->GetPurchasePanel();
    ASSERT_TRUE(shop->IsInState(&CShopWoodCutterScene::StepCount));
    ASSERT_TRUE(Until([panel] { return panel->GetWork().step == CShopObj_zakka_window_02::kStepCount; }));
    // Decide is passed in until the panel leaves its count step; the frame after it is empty so
    // that the next press is seen as a new one.
    ASSERT_TRUE(Until([panel] { return panel->GetWork().step != CShopObj_zakka_window_02::kStepCount; }, pel::kPadDecide));
    Frame();
    Press(pel::kPadDecide);
    bool talked = false;
    // Being back at the count step is not enough to stop: the refusal must have been heard first,
    // or the loop could end before the purchase was answered.
    for (int k = 0; k < 300 && !(talked && panel->GetWork().step == CShopObj_zakka_window_02::kStepCount); ++k) {
        talked = talked || (panel->GetWork().talking && panel->GetWork().result == kBuyNoRoom);
        Press(k % 2 == 0 ? pel::kPadDecide : 0);
    }
    EXPECT_TRUE(talked);
    kept();
}

struct ConsumeCase {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> shelf;
    std::vector<std::pair<int32_t, int32_t>> rucksack;
    // Index into the rucksack list of the pile the player holds; -1 when none is held.
    int held;
    // How many boards to take; 0 stands for a call with the no-item id instead.
    int32_t take;
    // The count expected in each shelf slot, from slot 0 on; an emptied slot keeps its place with
    // 0.
    std::vector<int32_t> shelfAfter;
    int32_t carriedAfter;
    int resets;
};

TEST_F(WoodCutterSceneTest, MaterialsComeFromTheShelfFirstThenTheRucksack)
{
    AddRows({OrderRow(1, kCoopExtension, 0)});
    MakePlayer();
    Open(1);
    // In the first case a call for 3 passes over the lumber, takes both boards of slot 1 and one
    // of slot 2, and leaves the rucksack alone. In the third, the shelf's three and the held two
    // make up the 5, the held slot runs empty and the player is reset once. In the fifth, just two
    // of 5 exist; both are taken and the rest is ignored.
    const std::vector<ConsumeCase> cases{
        {"shelf stacks in order, others skipped", {{kLumber, 4}, {kBoard, 2}, {kBoard, 2}}, {{kBoard, 5}}, -1, 3,
         {4, 0, 1}, 5, 0},
        {"the rest from the rucksack", {{kBoard, 3}}, {{kBoard, 4}}, 0, 5, {0}, 2, 0},
        {"emptying the held slot drops what the player holds", {{kBoard, 3}}, {{kBoard, 2}}, 0, 5, {0}, 0, 1},
        {"emptying another slot does not", {}, {{kBoard, 2}, {kBoard, 3}}, 1, 2, {}, 3, 0},
        {"what cannot be found is dropped", {{kBoard, 1}}, {{kBoard, 1}}, -1, 5, {0}, 0, 0},
        {"item 421 is never taken", {}, {{kBoard, 1}}, -1, 0, {}, 1, 0},
    };
    for (const ConsumeCase& c : cases) {
        SCOPED_TRACE(c.what);
        data.player.rucksack = FARMMAIN::Rucksack{};
        // Replaced as a whole, so that slot numbers start from 0 again in each case.
        data.farm.house.shelf = FARMMAIN::ItemContainer(FARMMAIN::ItemContainer::Kind::Shelf);
        if (!c.shelf.empty()) Shelve(c.shelf);
        for (size_t i = 0; i < c.rucksack.size(); ++i) {
            Carry(c.rucksack[i].first, c.rucksack[i].second, static_cast<int>(i) == c.held);
        }
        // The counter runs on over the cases, so each one is judged by the difference.
        const int resetsBefore = (*player)->resets;
        if (c.take > 0) {
            shop->ConsumeMaterial(kBoard, c.take);
        } else {
            // Asks for five pieces of no item; the board in the rucksack must stay.
            shop->ConsumeMaterial(GameStateView::kNoItem, 5);
        }
        for (size_t i = 0; i < c.shelfAfter.size(); ++i) EXPECT_EQ(ShelfCount(static_cast<int32_t>(i)), c.shelfAfter[i]);
        EXPECT_EQ(Carried(kBoard), c.carriedAfter);
        EXPECT_EQ((*player)->resets - resetsBefore, c.resets);
    }
}

// --- follow-up lines ----------------------------------------------------------

TEST_F(WoodCutterSceneTest, TheFollowUpLineFollowsThePreviewWord)
{
    struct Case {
        int32_t preview;
        std::vector<int32_t> said;
    };
    const std::vector<Case> cases{
        {0, {15000812, 15000077, 15000078}},
        {1, {15000812, 15000077, 15000078}},
        {2, {15000812, 15000077}},
        {27, {15000812, 15000077}},
        {5, {15000812}},
        {30, {15000812}},
        {40, {15000812}},
        {-1, {15000812}},
    };
    // Words 0 and 1 bring both follow-up lines, 2 and 27 just the first of them. The others bring
    // none, among them 40, which lies past the preview list, and -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview);
        // The material count of 0 lets the order pass without any boards in the record.
        AddRows({OrderRow(1, kCoopExtension, c.preview, 0)});
        // The order of the pass before is still running in the shared record and would refuse this
        // one; the money it took is put back as well.
        Job().Clear();
        data.money.balance = 1000;
        Open(1);
        const size_t before = Said().size();
        ASSERT_TRUE(OrderCursorRow());
        EXPECT_EQ(From(Said(), before), c.said);
        tasks.reset();
        tasks = std::make_unique<pel::CTaskMng>();
    }
}

// --- the order windows --------------------------------------------------------

TEST_F(WoodCutterSceneTest, TheConfirmationTakesPadInputSevenUpdatesAfterItAppeared)
{
    AddRows({OrderRow(1, kCoopExtension, 5, 0)});
    Open(1);
    CShopObj_wood_window_03* window = shop->GetOrderConfirm();
    Press(pel::kPadDecide);
    ASSERT_TRUE(shop->IsInState(&CShopWoodCutterScene::StepOrder));
    // Stops as soon as the window settles, so that the seven updates below are counted from the
    // start of that step.
    ASSERT_TRUE(Until([window] { return window->GetWork().step == CShopObj_wood_window_03::kStepSettle; }));
    // A touch while it settles moves the choice only.
    shop->OnTouchEvent(0x41F50001, 0);
    // The choice did move to the second button, which is what makes the return to the first one
    // below worth checking.
    EXPECT_EQ(window->GetChoice(), 1);
    EXPECT_FALSE(window->IsFinished());
    // Decide is pressed in all seven updates and none of the presses may get through; an early one
    // would place an order the player did not mean.
    for (int n = 0; n < 7; ++n) {
        Press(pel::kPadDecide);
        EXPECT_FALSE(window->IsFinished()) << n;
    }
    EXPECT_EQ(window->GetWork().step, CShopObj_wood_window_03::kStepDefault);
    EXPECT_EQ(Job().Get(), 0);
    // The default code puts the choice back on the first button.
    Press(pel::kPadDecide);
    EXPECT_EQ(window->GetChoice(), 0);
    EXPECT_TRUE(window->IsOrdered());
    // The order is in the record at once, before the window has closed and the clerk has spoken.
    EXPECT_EQ(Job().Get(), 2);
}

TEST_F(WoodCutterSceneTest, DecliningFinishesWithoutAnOrder)
{
    AddRows({OrderRow(1, kCoopExtension, 5, 0)});
    Open(1);
    CShopObj_wood_window_03* window = shop->GetOrderConfirm();
    ASSERT_TRUE(OpenOrderWindow());
    // Cleared after the window has opened, so that the sounds of opening it do not mix with that
    // of the touch.
    ClearSounds();
    shop->OnTouchEvent(0x41F50001, 0);
    // Unlike a touch while the window settles, one in the input step picks the button and finishes
    // at once, with no further press.
    EXPECT_TRUE(window->IsFinished());
    EXPECT_FALSE(window->GetResult());
    EXPECT_FALSE(window->IsOrdered());
    // Touching the current choice again plays nothing.
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_CURSOR_MOVE});
    ASSERT_TRUE(Until([this] { return InWoodList(); }));
    EXPECT_EQ(data.money.balance, 1000u);
    EXPECT_EQ(Job().Get(), 0);
}

TEST_F(WoodCutterSceneTest, ThePadsCancelClosesTheConfirmationThroughTheScene)
{
    AddRows({OrderRow(1, kCoopExtension, 5, 0)});
    Open(1);
    CShopObj_wood_window_03* window = shop->GetOrderConfirm();
    ASSERT_TRUE(OpenOrderWindow());
    ClearSounds();
    Press(pel::kPadCancel);
    // The window's own cancel is off: it is the scene that closes it.
    EXPECT_NE(window->GetWork().step, CShopObj_wood_window_03::kStepCancel);
    ASSERT_TRUE(Until([this] { return InWoodList(); }));
    // Exactly one cancel sound: a second would mean that both the window and the scene had handled
    // the press.
    EXPECT_EQ(Count(SE_CANCEL), 1);
    EXPECT_FALSE(window->IsVisibleInTree());
    // The press is used up by the window; the same button in the list would leave the shop.
    EXPECT_TRUE(Alive(CShopWoodCutterScene::kTaskId));
    EXPECT_EQ(Job().Get(), 0);
}

TEST_F(WoodCutterSceneTest, TheConfirmationShowsNegativeRemaindersAndRedMoney)
{
    // Five boards and 1500 of money are asked for, against two boards and 1000, which gives the
    // remainders -3 and -500 below.
    AddRows({OrderRow(1, kCoopExtension, 5, 5, 1500)});
    Carry(kBoard, 2);
    Open(1);
    CShopObj_wood_window_03* window = shop->GetOrderConfirm();
    // Handed to the window directly, since deciding on this row would be refused for its materials
    // and the window would not open.
    window->SetItem(OrderRow0());
    const auto text = [window](int node) { return TextOf(window->GetLabels().at(LabelOfNode(node))); };
    EXPECT_EQ(text(23), u"2");
    EXPECT_EQ(text(26), u"-3");
    // The row asks for no second material, so its owned count and its remainder both read 0.
    EXPECT_EQ(text(33), u"0");
    EXPECT_EQ(text(36), u"0");
    EXPECT_EQ(text(43), u"1000G");
    EXPECT_EQ(text(52), u"-500G");
    // The green channel tells the colours apart: high for the normal text, low for the red of a
    // sum below zero.
    EXPECT_GT(window->GetLabels().at(LabelOfNode(43))->m_colour[1], 0.5f);
    EXPECT_LT(window->GetLabels().at(LabelOfNode(52))->m_colour[1], 0.5f);
}

TEST_F(WoodCutterSceneTest, OnTab1ARowWithoutAnAnimalPlaceStillOpensAndTakesNothing)
{
    AddRows({OrderRow(1, 30, 0, 5)});
    Carry(kBoard, 5);
    TakeAllAnimalPlaces();
    Open(1);
    // Code 6 does not keep the window from opening on this tab, so the refusal comes from the
    // purchase itself once the player decides.
    ASSERT_EQ(shop->CheckOrder(OrderRow0(), true), 6);
    ASSERT_TRUE(OpenOrderWindow());
    // Taken with the window already open, so what follows is the answer to the purchase: result 4
    // maps to 15000602 - 1 + 4 = 15000605.
    const size_t before = Said().size();
    Press(pel::kPadDecide);
    ASSERT_TRUE(Until([this] { return InWoodList(); }));
    // The clerk's line for result 4; no order, nothing taken.
    EXPECT_EQ(From(Said(), before), std::vector<int32_t>{15000602 - 1 + 4});
    EXPECT_EQ(data.money.balance, 1000u);
    EXPECT_EQ(Carried(kBoard), 5);
    EXPECT_EQ(Job().Get(), 0);
}

TEST_F(WoodCutterSceneTest, OnlyTheRowUnderTheCursorGetsItsPreview)
{
    AddRows({OrderRow(1, kCoopExtension, 5, 0), OrderRow(2, kCoopExtension, 6, 0),
             OrderRow(3, kCoopExtension, 40, 0)});
    Open(1);
    CShopObj_wood_window_01* detail = shop->GetOrderDetail();
    // Nothing has read the archives since the cursor came to this row, so its preview is still
    // awaited.
    EXPECT_TRUE(detail->HasPendingPreview());
    Press(pel::kPadDown);
    // The wanted preview changes with the cursor at once, whether or not its archive has been
    // read.
    EXPECT_EQ(detail->GetPreviewIndex(), 6);
    LoadPreviews();
    Frame();
    EXPECT_FALSE(detail->HasPendingPreview());
    EXPECT_EQ(TextureOn(*detail, CShopObj_wood_window_01::kPreviewNode), GetWoodCutterPreviewName(6));
    // A preview word past the loaders shows none and waits for nothing.
    Press(pel::kPadDown);
    EXPECT_EQ(detail->GetPreviewIndex(), 40);
    EXPECT_FALSE(detail->HasPendingPreview());
    Frame();
    // The node keeps the picture of the row before, because an index without a loader replaces
    // nothing.
    EXPECT_EQ(TextureOn(*detail, CShopObj_wood_window_01::kPreviewNode), GetWoodCutterPreviewName(6));
}

TEST_F(WoodCutterSceneTest, TheJobMarkAndTheRowColours)
{
    // Refused for material, for the animal place, for money; one that
    // passes.
    AddRows({OrderRow(1, kCoopExtension, 5, 9), OrderRow(2, 30, 5, 0), OrderRow(3, kCoopExtension, 5, 0, 5000),
             OrderRow(4, kCoopExtension, 5, 0)});
    // Hits just the second row, whose goods type 30 needs an animal place.
    TakeAllAnimalPlaces();
    const auto nameColour = [this](int row) {
        // The green channel of the name label: low when the name is red, 1 when it has its full
        // colour.
        return shop->GetOrderList()->GetRow(row)->GetLabels().at(0)->m_colour[1];
    };
    Open(1);
    EXPECT_FALSE(shop->GetOrderList()->IsJobMarkShown());
    std::vector<std::pair<int32_t, float>> byOrder;
    for (int i = 0; i < 4; ++i) {
        // Each colour is stored with the row's order word, because the list may show the rows in
        // another order. After the sort, index 0 to 3 are orders 1 to 4 as added above.
        const int32_t order = shop->GetListItem(i)->GetRow()->Word(ShopParamRow::kOrder);
        byOrder.emplace_back(order, nameColour(i));
    }
    std::sort(byOrder.begin(), byOrder.end());
    EXPECT_LT(byOrder[0].second, 0.5f) << "material";
    EXPECT_LT(byOrder[1].second, 0.5f) << "place";
    // The row costs 5000 against 1000 and still keeps its full colour: short money does not mark a
    // name in this list.
    EXPECT_FLOAT_EQ(byOrder[2].second, 1.0f) << "money";
    EXPECT_FLOAT_EQ(byOrder[3].second, 1.0f) << "passes";
    tasks.reset();
    tasks = std::make_unique<pel::CTaskMng>();

    // Set before the shop opens, so the list must take the job from the record and not from an
    // order made in the same visit.
    Job().Order(2, 3);
    Open(1);
    EXPECT_TRUE(shop->GetOrderList()->IsJobMarkShown());
    for (int i = 0; i < 4; ++i) {
        // A running job greys all four names to half, including the two that were red for their
        // own reasons.
        EXPECT_FLOAT_EQ(shop->GetOrderList()->GetRow(i)->GetLabels().at(0)->m_colour[0], 0.5f) << i;
    }
}

// --- tabs, leaving and the end ---------------------------------------------------

TEST_F(WoodCutterSceneTest, TheTabKeysStartAtTheTopATouchedTabKeepsItsCursor)
{
    std::vector<Words> rows;
    for (int i = 0; i < 4; ++i) rows.push_back(OrderRow(10 + i, kCoopExtension, 5, 0));
    // Four rows for tab 0, so that both tabs have room for the cursor to move and to be
    // remembered.
    for (int i = 0; i < 4; ++i) rows.push_back(countershoptest::CounterShopTest::ItemRow(4, countershoptest::kTurnip, 10, i));
    AddRows(rows);
    Open(1);
    // The order list shows seven rows and the counter list five, so the row limit has to change
    // with the tab.
    EXPECT_EQ(shop->GetSort()->GetMaxRows(), 7);
    Press(pel::kPadDown);
    Press(pel::kPadDown);
    ASSERT_EQ(shop->GetCursor().first, 2);
    // A touched tab button: tab 0, and back to tab 1 at its saved row.
    shop->OnTouchEvent(0x41F20002, 0);
    EXPECT_EQ(shop->GetTab(), 0);
    EXPECT_EQ(shop->GetSort()->GetMaxRows(), 5);
    Press(pel::kPadDown);
    shop->OnTouchEvent(0x41F20003, 0);
    EXPECT_EQ(shop->GetTab(), 1);
    EXPECT_EQ(shop->GetCursor().first, 2);
    shop->OnTouchEvent(0x41F20002, 0);
    // Row 1 is where the cursor of tab 0 was left before the touch went back to tab 1; the two
    // tabs keep separate places.
    EXPECT_EQ(shop->GetCursor().first, 1);
    // The pad's tab keys start the new tab at the top.
    Press(0x200);
    EXPECT_EQ(shop->GetTab(), 1);
    EXPECT_EQ(shop->GetPreviousTab(), 0);
    // Tab 1 was last left at row 2, so a 0 here shows that the pad ignores the saved place which a
    // touch would restore.
    EXPECT_EQ(shop->GetCursor().first, 0);
    Press(0x100);
    EXPECT_EQ(shop->GetTab(), 0);
    EXPECT_EQ(shop->GetCursor().first, 0);
}

TEST_F(WoodCutterSceneTest, BehindTheOrderWindowRowAndTabTouchesStartNothing)
{
    AddRows({OrderRow(1, kCoopExtension, 5, 0)});
    Open(1);
    CShopObj_wood_window_03* window = shop->GetOrderConfirm();
    ASSERT_TRUE(OpenOrderWindow());
    // Remembered so that a restart of the same state, which the state check alone would miss,
    // shows as a changed step.
    const int32_t step = shop->GetStep();
    for (int event : {0x41F30000, 0x41F20000, 0x41F20002}) {
        shop->OnTouchEvent(event, 0);
        EXPECT_TRUE(shop->IsInState(&CShopWoodCutterScene::StepOrder)) << std::hex << event;
        EXPECT_EQ(shop->GetStep(), step) << std::hex << event;
        EXPECT_EQ(shop->GetTab(), 1) << std::hex << event;
    }
    // One frame without input, so that anything the touches might have put off would show up now.
    Press(0);
    EXPECT_EQ(window->GetWork().step, CShopObj_wood_window_03::kStepInput);
    // The window still takes its choices.
    shop->OnTouchEvent(0x41F50001, 0);
    EXPECT_TRUE(window->IsFinished());
    EXPECT_FALSE(window->IsOrdered());
}

TEST_F(WoodCutterSceneTest, InTheListATouchPastTheTabsOrOnAnEmptyRowDoesNothing)
{
    AddRows({OrderRow(1, kCoopExtension, 5, 0), OrderRow(2, kCoopExtension, 6, 0)});
    Open(1);
    // Only two tabs: the third tab's touch is not a tab.
    shop->OnTouchEvent(0x41F20004, 0);
    EXPECT_EQ(shop->GetTab(), 1);
    // Rows 2 to 6 hold nothing: the cursor stays and no order starts.
    for (int row = 2; row < CShopObj_wood_window_02::kRows; ++row) {
        // The low digits of the event are the row's index in the list, so row 2 is 0x41F30002.
        shop->OnTouchEvent(0x41F30000 + row, 0);
        EXPECT_EQ(shop->GetCursor().first, 0) << row;
        EXPECT_TRUE(InWoodList()) << row;
    }
    // A filled row moves the cursor and orders it.
    shop->OnTouchEvent(0x41F30001, 0);
    EXPECT_EQ(shop->GetCursor().first, 1);
    // One touch both moves the cursor and decides, with no second touch on the same row.
    EXPECT_TRUE(shop->IsInState(&CShopWoodCutterScene::StepOrder));
}

TEST_F(WoodCutterSceneTest, TouchesAreIgnoredWhileAClerkBoxTalks)
{
    // Nine boards are asked for and none are carried, so deciding leads to a spoken refusal
    // instead of the order window.
    AddRows({OrderRow(1, kCoopExtension, 5, 9)});
    Open(1);
    Press(pel::kPadDecide);
    ASSERT_TRUE(shop->IsInState(&CShopWoodCutterScene::StepMessage));
    // The touch is sent once the box is really talking, not merely after the message step has
    // begun.
    ASSERT_TRUE(Until([this] { return shop->GetSecondBox()->IsTalking(); }));
    shop->OnTouchEvent(0x41F20002, 0);
    EXPECT_EQ(shop->GetTab(), 1);
}

TEST_F(WoodCutterSceneTest, LeavingWaitsForEveryPreviewAndTheConversation)
{
    AddRows({OrderRow(1, kCoopExtension, 5, 0)});
    // Lives on the stack of this test, so the global pointer to it has to be cleared before the
    // test returns.
    countershoptest::RecordingBackground background;
    CTaskBG::SetInstance(&background);
    Open(1);
    // One loader for each preview name, 0 to 36, and leaving has to wait for all of them, not just
    // for the one under the cursor.
    ASSERT_EQ(shop->GetPreviewLoaders().size(), 37u);
    Press(pel::kPadCancel);
    EXPECT_TRUE(shop->IsInState(&CShopWoodCutterScene::StepLeave));
    Frames(5);
    // No archive has been read yet: the shop waits.
    EXPECT_TRUE(Alive(CShopWoodCutterScene::kTaskId));
    // The background must not change while the shop is still there; it is applied once, when the
    // shop has gone.
    EXPECT_EQ(background.applied, 0);
    // None of the preview archives exists; each finishes on its failure.
    LoadPreviews();
    EXPECT_TRUE(Until([this] { return !Alive(CShopWoodCutterScene::kTaskId); }));
    EXPECT_EQ(background.applied, 1);
    // The scene has ended and its object is gone, so the pointer is cleared before anything can
    // use it.
    shop = nullptr;
    CTaskBG::SetInstance(nullptr);
}

TEST(WoodCutterPreviewName, ThreeDigitsAndNothingPastTheList)
{
    EXPECT_EQ(GetWoodCutterPreviewName(0), "woodcutter_000_00");
    EXPECT_EQ(GetWoodCutterPreviewName(36), "woodcutter_036_00");
    // 37 is the first index past the list and -1 lies before it; both give an empty name and no
    // out-of-range read.
    EXPECT_EQ(GetWoodCutterPreviewName(37), "");
    EXPECT_EQ(GetWoodCutterPreviewName(-1), "");
}

} // namespace
} // namespace woodcuttertest

namespace woodcuttertest {
namespace {

// The order confirmation in a scene of shop kind 4 whose Buy answers what
// the test says.
class WoodWindow03Test : public WoodCutterTest {
protected:
    std::shared_ptr<CShopObj_wood_window_03> Build()
    {
        // The owner of kind 4 records the purchase requests and answers them with its buyCode, so
        // no real shop or stock takes part.
        StartOwner(CShopWoodCutterScene::kShopKind);
        row.filled = true;
        row.values[ShopParamRow::kPrice] = 100;
        row.values[7] = 3;
        entry = CRShopSortData(&row);
        SWoodWindow03Desc desc;
        desc.row = &entry;
        auto window = Make<CShopObj_wood_window_03>(desc);
        // Opened on the entry first and shown after, so the window already has its row when it
        // appears.
        window->Open(&entry);
        window->SetVisible(true);
        return window;
    }
    // The entry and the window refer to this row by address, so it is a member and lasts as long
    // as the test.
    ShopParamRow row;
    CRShopSortData entry;
};

TEST_F(WoodWindow03Test, ARefusedPurchaseSpeaksItsLineOverTheShadeAndPlacesNoOrder)
{
    auto window = Build();
    ASSERT_TRUE(Until([&window] { return window->GetWork().step == CShopObj_wood_window_03::kStepInput; }));
    window->OnOpenDone();
    // Result 5 speaks 15000602 - 1 + 5 = 15000606, the line expected below.
    owner->buyCode = 5;
    const size_t before = Said().size();
    Press(pel::kPadDecide);
    // The press makes one request, for one piece and as a purchase; the refusal must not lead to a
    // second try.
    ASSERT_EQ(owner->requests.size(), 1u);
    EXPECT_EQ(owner->requests[0].count, 1);
    EXPECT_FALSE(owner->requests[0].sell);
    // The shade fades towards 60 % while the line is up, and back after.
    float target = 0.0f;
    float shade = 0.0f;
    for (int n = 0; n < 300 && !window->IsFinished(); ++n) {
        Frame();
        if (window->IsTalking()) {
            // The highest values are kept, because the shade has faded back by the time the window
            // finishes. The target is where the fade is heading, the colour how far it has come.
            target = std::max(target, window->GetShade().targetColor[3]);
            shade = std::max(shade, window->GetShade().color[3]);
        }
    }
    EXPECT_FLOAT_EQ(target, 0.6f);
    EXPECT_GT(shade, 0.0f);
    ASSERT_TRUE(Until([&window] { return window->IsFinished(); }));
    EXPECT_EQ(From(Said(), before), std::vector<int32_t>{15000606});
    EXPECT_FALSE(window->IsOrdered());
    // A refused order ends like a declined one: finished, but with no result and nothing ordered.
    EXPECT_FALSE(window->GetResult());
    EXPECT_FALSE(window->IsTalking());
    EXPECT_EQ(window->GetShade().targetColor[3], 0.0f);
}

TEST_F(WoodWindow03Test, AResultAbove9LeavesTheChoiceOpen)
{
    auto window = Build();
    ASSERT_TRUE(Until([&window] { return window->GetWork().step == CShopObj_wood_window_03::kStepInput; }));
    owner->buyCode = 10;
    Press(pel::kPadDecide);
    // The code has no line to speak, so the window stays in its input step and the player can
    // choose again.
    EXPECT_EQ(window->GetWork().step, CShopObj_wood_window_03::kStepInput);
    EXPECT_FALSE(window->IsFinished());
    // Left and right both flip the choice.
    Press(pel::kPadLeft);
    EXPECT_EQ(window->GetChoice(), 1);
    Press(pel::kPadRight);
    EXPECT_EQ(window->GetChoice(), 0);
}

} // namespace
} // namespace woodcuttertest

namespace woodcuttertest {
namespace {

class WoodCounterTest : public WoodCutterTest {};

TEST_F(WoodCounterTest, ACountedPurchaseRebuildsTheListASinglePurchaseDoesNot)
{
    Words single = ItemRow(4, countershoptest::kTurnip, 10, 0);
    // Word 2 set to 1 makes this a row bought one at a time; the second row is the same turnip at
    // the same price, bought by count.
    single.push_back({2, 1});
    AddRows({single, ItemRow(4, countershoptest::kTurnip, 10, 1)});
    Open(0);
    EXPECT_TRUE(shop->GetListFrame()->IsVisibleInTree());
    EXPECT_FALSE(shop->GetOrderList()->IsVisibleInTree());
    // By count on the second row: the list is built again, the cursor kept.
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    ASSERT_TRUE(shop->IsInState(&CShopWoodCutterScene::StepCount));
    CShopObj_zakka_window_02* panel = shop->GetPurchasePanel();
    ASSERT_TRUE(Until([panel] { return panel->GetWork().step == CShopObj_zakka_window_02::kStepCount; }));
    ASSERT_TRUE(Until([panel] { return panel->GetWork().step != CShopObj_zakka_window_02::kStepCount; }, pel::kPadDecide));
    Frame();
    // Talks its way through the purchase; decide alternates with an empty frame so that each press
    // is a new one.
    for (int k = 0; k < 300 && !InWoodList(); ++k) Press(k % 2 == 0 ? pel::kPadDecide : 0);
    ASSERT_TRUE(InWoodList());
    EXPECT_EQ(Carried(countershoptest::kTurnip), 1);
    EXPECT_EQ(shop->GetCursor().first, 1);
    // Rebuilding the list goes through the saved cursor, so row 1 is stored for tab 0 as well as
    // shown.
    EXPECT_EQ(shop->GetSavedCursor(0).first, 1);
    // One at a time on the first row: bought, unavailable, not rebuilt.
    Press(pel::kPadUp);
    Press(pel::kPadDecide);
    ASSERT_TRUE(shop->IsInState(&CShopWoodCutterScene::StepConfirm));
    CShopObj_zakka_window_03* confirm = shop->GetConfirmPanel();
    ASSERT_TRUE(Until([confirm] { return confirm->IsInputActive(); }));
    Press(pel::kPadDecide);
    ASSERT_TRUE(Until([this] { return InWoodList(); }));
    EXPECT_EQ(Carried(countershoptest::kTurnip), 2);
    EXPECT_TRUE(shop->CursorRow()->IsSoldOut());
    // The cursor stands on row 0 now, yet the saved place still reads 1: had the list been
    // rebuilt, it would have been overwritten.
    EXPECT_EQ(shop->GetSavedCursor(0).first, 1);
    // Two turnips at 10 each, one from each way of buying.
    EXPECT_EQ(data.money.balance, 1000u - 20u);
}

TEST_F(WoodCounterTest, AnimalGoodsWithoutAPlaceAreRefusedOnTab0)
{
    // Goods type 29 needs an animal place, as type 30 does on the order tab.
    AddRows({{{3, 4}, {4, 0}, {6, 100}, {19, 8}, {20, 29}}});
    TakeAllAnimalPlaces();
    Open(0);
    const size_t before = Said().size();
    Press(pel::kPadDecide);
    // On this tab the missing place is found before any panel opens, while on the order tab the
    // window opens and the purchase refuses.
    ASSERT_TRUE(shop->IsInState(&CShopWoodCutterScene::StepMessage));
    ASSERT_TRUE(Until([this] { return InWoodList(); }));
    EXPECT_EQ(From(Said(), before), std::vector<int32_t>{15000818});
    EXPECT_EQ(data.money.balance, 1000u);
}

} // namespace
} // namespace woodcuttertest
