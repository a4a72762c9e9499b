/*
 * Checks the shipping box from the rucksack to the day's pay-out. Goods move from rucksack slots
 * into a list, leaving with a filled list opens a yes/no confirmation, and the answer either
 * records the list in the item log or returns the goods. The fixture's helpers follow that order:
 * Ship, Move, LeaveToConfirm, Answer. Prices depend on a global rules mode, which the fixture sets
 * for each test and puts back afterwards.
 */
#include "game/scenes/storage/cshoppingboxscene.h"

#include "game/scenes/storage/storescenetest.h"
#include "rules/state/rulesmode.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"

namespace boxtest {
namespace {

constexpr int32_t kQuality = 0;
constexpr int32_t kCheap = 10;
constexpr int32_t kDear = 11;

class ShippingTest : public StoreSceneTest {
protected:
    void SetUp() override
    {
        StoreSceneTest::SetUp();
        UseItems([](std::vector<FARMMAIN::ItemRow>& rows) {
            // Prices are chosen for their edge cases: 15 gives a fraction once quality is added,
            // and 200000 makes a full list exceed 32 bits.
            rows[kQuality].graded = 1;
            rows[kCheap].graded = 1;
            rows[kCheap].price = 15;
            rows[kDear].price = 200000;
        });
        AddLayout(CShipmentObj_shipment_window_01::kLayout, Indexed("ship", 19, {{12, "pos_txt_value"}}));
        CShoppingBoxScene::RegisterSceneTask();
        // The normal rules: prices as the table gives them.
        rulesMode = FARMMAIN::GetRulesModeOption();
        FARMMAIN::SetRulesModeOption(1);
    }
    void TearDown() override
    {
        // The rules mode outlives the fixture, so without this a later test in the same process
        // would run under mode 1.
        FARMMAIN::SetRulesModeOption(rulesMode);
        StoreSceneTest::TearDown();
    }
    int32_t rulesMode = 0;
    CShoppingBoxScene& Ship()
    {
        OpenTask(CShoppingBoxScene::kTaskId);
        return *static_cast<CShoppingBoxScene*>(box);
    }
    CShoppingBoxScene& S() const { return *static_cast<CShoppingBoxScene*>(box); }
    void Settle()
    {
        // Waits for the scene to take input again, with a cap of 200 frames so that a stuck state
        // fails instead of hanging. A failed ASSERT ends this helper, not the test that called it.
        for (int n = 0; n < 200 && !box->InState(&CBoxBaseScene::Browse); ++n) Frame();
        ASSERT_TRUE(box->InState(&CBoxBaseScene::Browse));
    }
    // Moves the rucksack's slot n (cursor from 0) into the list.
    void Move(int n)
    {
        for (int i = 0; i < n; ++i) Press(pel::kPadRight);
        Press(pel::kPadDecide);
        Settle();
        // Returns the cursor to slot 0, so the next Move can count from there again.
        for (int i = 0; i < n; ++i) Press(pel::kPadLeft);
    }
    // Leaves and frames until the confirmation takes input.
    void LeaveToConfirm()
    {
        Press(pel::kPadCancel);
        // With goods in the list, cancel must not end the scene; it leads to the confirmation.
        ASSERT_TRUE(Alive(CShoppingBoxScene::kTaskId));
        for (int n = 0; n < 200 && S().confirm->state != &CShipmentObj_shipment_window_01::Choosing; ++n) Frame();
        ASSERT_EQ(S().confirm->state, &CShipmentObj_shipment_window_01::Choosing);
    }
    void Answer(bool yes)
    {
        // Yes is selected when the confirmation opens, so one step to the right reaches no.
        if (!yes) Press(pel::kPadRight);
        Press(pel::kPadDecide);
        for (int n = 0; n < 200 && Alive(CShoppingBoxScene::kTaskId); ++n) Frame();
        EXPECT_FALSE(Alive(CShoppingBoxScene::kTaskId));
    }
    // Ships the stack the player is holding. The held item is dropped once and the selection
    // cleared as soon as the stack enters the list. Answering no brings back the 4 pieces but does
    // not put them in hand again, so the drop count and the index of -1 are the same for both
    // answers.
    void ShipHeldStack(bool yes)
    {
        RecordingPlayer* player = charatest::SpawnPlayer<RecordingPlayer>();
        ASSERT_NE(player, nullptr);
        Put(0, kFood, 4);
        Hold(0);
        Ship();
        Move(0);
        EXPECT_EQ(view.GetRucksackSelectedIndex(), -1);
        LeaveToConfirm();
        Answer(yes);
        EXPECT_EQ(player->drops, 1);
        EXPECT_EQ(view.GetRucksackSelectedIndex(), -1);
        EXPECT_EQ(Slot(0).count, yes ? 0 : 4);
    }
    // Snapshot of the 24 rucksack slots, compared as a whole to show that nothing moved, split or
    // changed between two moments.
    std::vector<GameStateView::RucksackSlotCopy> Copies()
    {
        std::vector<GameStateView::RucksackSlotCopy> all;
        for (int i = 0; i < 24; ++i) all.push_back(view.GetRucksackSlotCopy(i));
        return all;
    }
};

TEST_F(ShippingTest, ThreeSlotsOfNineMakeOneListStackWithItsTotal)
{
    Level(2);
    for (int i = 0; i < 3; ++i) Put(i, kFood, 9);
    Ship();
    EXPECT_EQ(Guide(), CShoppingBoxScene::kGuide);
    EXPECT_FALSE(box->discardAllowed);
    EXPECT_FALSE(box->sortAllowed);
    // The three slots of 9 merge into list stack 0 as 27, leaving stack 1 empty.
    for (int i = 0; i < 3; ++i) Move(i);
    EXPECT_EQ(S().List()->list[0].id, kFood);
    EXPECT_EQ(S().List()->list[0].count, 27);
    EXPECT_EQ(S().List()->list[1].count, 0);
    EXPECT_EQ(Slot(2).count, 0);
    LeaveToConfirm();
    ASSERT_EQ(S().confirm->shown.size(), 1u);
    EXPECT_EQ(S().confirm->shown[0].count, 27);
    ASSERT_EQ(S().confirm->cells.size(), 24u);
    ASSERT_TRUE(S().confirm->cells[0]->hasContent);
    EXPECT_FALSE(S().confirm->cells[1]->hasContent);
    // At 100 a piece the 27 pieces come to 2700.
    EXPECT_EQ(S().confirm->total, 27 * 100);
    EXPECT_EQ(S().confirm->valueText, u"2700");
}

TEST_F(ShippingTest, QualityRaisesThePriceCutToWhole)
{
    EXPECT_EQ(view.GetShippingValue(kQuality, 3, 1), 130);
    // A price of 15 at quality 1 comes to 16. That fits a tenth more per quality step, 16.5 with
    // the fraction dropped.
    EXPECT_EQ(view.GetShippingValue(kCheap, 1, 1), 16);
    Ship();
    // The list goes straight to Fill, with gaps at 0, 1, 3 and 4, to show that shown is packed
    // without them.
    std::array<StockSlot, CShipmentWindow::kStacks> list{};
    list[2] = {kQuality, 2, 3};
    list[5] = {kCheap, 3, 1};
    S().confirm->Fill(list);
    ASSERT_EQ(S().confirm->shown.size(), 2u);
    EXPECT_EQ(S().confirm->shown[0].id, kQuality);
    // The cut is made per piece, before multiplying: 260 + 48 = 308. Cutting after the sum would
    // count the three cheap pieces as 49.
    EXPECT_EQ(S().confirm->total, 2 * 130 + 3 * 16);
}

TEST_F(ShippingTest, TheTotalIsSummedIn64BitsAndShownClamped)
{
    Ship();
    std::array<StockSlot, CShipmentWindow::kStacks> list{};
    list.fill({kDear, 999, -1});
    S().confirm->Fill(list);
    // 24 stacks of 999 at 200000 make 4795200000, beyond even an unsigned 32-bit value. The
    // int64_t factor keeps the expected product from overflowing too. The text stops at the
    // largest signed 32-bit number while total keeps the full sum.
    EXPECT_EQ(S().confirm->total, int64_t{24} * 999 * 200000);
    EXPECT_EQ(S().confirm->valueText, u"2147483647");
}

TEST_F(ShippingTest, YesRecordsTheListAndTheDayRollsUpTheTotal)
{
    Put(0, kFood, 4);
    Put(1, kFood2, 2);
    Ship();
    Move(0);
    Move(1);
    LeaveToConfirm();
    Answer(true);
    EXPECT_EQ(data.farm.itemLog.dayTotal, 600u);
    EXPECT_EQ(data.farm.itemLog.entries[kFood].shipped, 4u);
    EXPECT_EQ(Slot(0).count, 0);
    // The day's pay-out moves the total into the money.
    const uint32_t before = data.money.GetBalance();
    EXPECT_TRUE(data.PayShipment());
    EXPECT_EQ(data.money.GetBalance(), before + 600u);
}

TEST_F(ShippingTest, NoPutsEveryRucksackSlotBackAsItWas)
{
    Put(0, kFood, 4);
    Put(1, kQuality, 3);
    // The same item sits in slots 0 and 3, and the two counts of 4 and 9 must come back
    // separately, each in its own slot.
    Put(3, kFood, 9, 0);
    const auto before = Copies();
    Ship();
    Move(0);
    Move(1);
    Move(3);
    // One piece back out of the list.
    Press(pel::kPadR1);
    Press(pel::kPadY);
    Settle();
    Press(pel::kPadR1);
    LeaveToConfirm();
    Answer(false);
    EXPECT_EQ(Copies(), before);
    EXPECT_EQ(data.farm.itemLog.dayTotal, 0u);
}

TEST_F(ShippingTest, TouchingTheNoOptionPutsTheGoodsBack)
{
    Put(0, kFood, 4);
    Ship();
    Move(0);
    // Ignored while the confirmation is hidden.
    box->OnTouchEvent(CShipmentObj_shipment_window_01::kFirstEvent + 1, 0);
    EXPECT_FALSE(S().confirm->done);
    LeaveToConfirm();
    box->OnTouchEvent(CShipmentObj_shipment_window_01::kFirstEvent + 1, 0);
    EXPECT_TRUE(S().confirm->done);
    EXPECT_FALSE(S().confirm->yes);
    // The event sets the answer at once, but the goods return while the scene runs on to its end.
    for (int n = 0; n < 200 && Alive(CShoppingBoxScene::kTaskId); ++n) Frame();
    EXPECT_FALSE(Alive(CShoppingBoxScene::kTaskId));
    EXPECT_EQ(Slot(0).count, 4);
    EXPECT_EQ(data.farm.itemLog.dayTotal, 0u);
}

TEST_F(ShippingTest, LeftOrRightTogglesTheAnswerAndCancelShipsNothing)
{
    Put(0, kFood, 4);
    Ship();
    Move(0);
    LeaveToConfirm();
    const auto selected = [this] { return S().confirm->options[0].selected ? 0 : 1; };
    EXPECT_EQ(selected(), 0);
    // Either direction switches to the other answer.
    for (const auto& [input, after] : {std::pair{pel::kPadRight, 1}, std::pair{pel::kPadLeft, 0}, std::pair{pel::kPadLeft, 1},
                                       std::pair{pel::kPadRight, 0}}) {
        Frames(10);
        // Clears the sounds so far, so that Played reports the coming press.
        Sounds();
        Press(input);
        EXPECT_EQ(selected(), after);
        EXPECT_TRUE(Played(SE_CURSOR_MOVE));
        EXPECT_FALSE(S().confirm->done);
    }
    // Cancel answers no even with yes selected.
    Sounds();
    Press(pel::kPadCancel);
    EXPECT_TRUE(Played(SE_CANCEL));
    for (int n = 0; n < 200 && Alive(CShoppingBoxScene::kTaskId); ++n) Frame();
    EXPECT_FALSE(Alive(CShoppingBoxScene::kTaskId));
    EXPECT_EQ(Slot(0).count, 4);
    EXPECT_EQ(data.farm.itemLog.dayTotal, 0u);
}

TEST_F(ShippingTest, LeavingAnEmptyListOpensNothingAndRecordsNothing)
{
    Put(0, kFood, 4);
    Ship();
    Press(pel::kPadCancel);
    // No request means the confirmation was never asked for, and the scene is gone within two
    // frames.
    EXPECT_FALSE(S().confirm->request);
    Frames(2);
    EXPECT_FALSE(Alive(CShoppingBoxScene::kTaskId));
    EXPECT_EQ(data.farm.itemLog.dayTotal, 0u);
    EXPECT_EQ(Slot(0).count, 4);
}

TEST_F(ShippingTest, ShippingTheHeldStackThenYesDropsTheHeldItem) { ShipHeldStack(true); }

TEST_F(ShippingTest, ShippingTheHeldStackThenNoDropsTheHeldItem) { ShipHeldStack(false); }

// The shipping box opened by the box command's call in a running main game.
using ShippingInGameTest = InGameStoreTest<ShippingTest>;

TEST_F(ShippingInGameTest, ProduceShippedInARunningGameIsPaidAtTheDaysEnd)
{
    FARMMAIN::FarmMainData* live = StartGame();
    ASSERT_NE(live, nullptr);
    // The running game has its own save, so the slot is written through live and not through the
    // fixture's data.
    FARMMAIN::SaveAccess::Items(live->player.rucksack)[0] =
        FARMMAIN::RucksackSlot::FromItemRecord(FARMMAIN::ItemRecord::FromItemId(kFood), 255, 5);
    ASSERT_NE(OpenBox(3), nullptr);
    Settle();
    Move(0);
    ASSERT_EQ(S().List()->list[0].count, 5);
    LeaveToConfirm();
    // The game's rules mode sets the price.
    const auto value = static_cast<uint32_t>(view.GetShippingValue(kFood, -1, 1) * 5);
    Answer(true);
    EXPECT_EQ(live->farm.itemLog.GetDayTotal(), value);
    const uint32_t before = live->money.GetBalance();
    EXPECT_TRUE(live->PayShipment());
    EXPECT_EQ(live->money.GetBalance(), before + value);
}

TEST_F(ShippingTest, AKilledSceneGivesTheListedGoodsBackToTheRucksack)
{
    Put(0, kFood, 4);
    Put(1, kFood2, 2);
    const std::vector<GameStateView::RucksackSlotCopy> before = Copies();
    Ship();
    Move(0);
    Move(1);
    ASSERT_EQ(Slot(0).count, 0);
    ASSERT_EQ(S().List()->list[1].count, 2);
    // Ended by another task, not through its own leave.
    pel::CTaskMng::KillTask(box);
    pel::CTaskMng::Sweep();
    box = nullptr;
    EXPECT_FALSE(Alive(CShoppingBoxScene::kTaskId));
    EXPECT_EQ(Copies(), before);
    EXPECT_EQ(data.farm.itemLog.dayTotal, 0u);
    EXPECT_EQ(data.farm.itemLog.entries[kFood].shipped, 0u);
}

} // namespace
} // namespace boxtest
