// The general store's wrapping counter (kind 2) over the rucksack page's
// grid and a live record: the refusals and the dimmed cells, wrapping one
// piece off a stack, unwrapping the held piece, the input delay and the
// cancel that leaves the conversation alone.
#include <gtest/gtest.h>

#include "countershopfixture.h"
#include "game/scenes/menu/cpropertyppwin01.h"
#include "game/scenes/shopkit/cshopobjzakkamenu.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"

namespace countershoptest {
namespace {

constexpr int32_t kEgg = 30;
// Cell events run upward from this value by slot, so touching slot 3 sends 0x41F30003.
constexpr int kCellEvent = 0x41F30000;

using Scene = CShopGrocerScene;

class WrappingCounterTest : public CounterShopTest {
protected:
    // Tab 0 wraps and tab 1 unwraps. The reference is good only while the task lives, so a test
    // that opens the counter twice kills and sweeps the first scene before it asks for the second.
    Scene& OpenCounter(int32_t tab)
    {
        OpenKind(Scene::kWrapKind, tab);
        Scene* scene = Scene::GetInstance();
        EXPECT_NE(scene, nullptr);
        return *scene;
    }
    // Frames until the counter takes decide.
    void PastDelay(Scene& scene)
    {
        while (scene.GetInputDelay() >= 0) Frame();
    }
    // Clears the slot before filling it, since FillRucksack may have left another item there.
    // Count and wrap flag are written directly, which also allows a wrapped stack, something
    // wrapping at the counter does not make.
    void Put(int slot, int32_t item, uint16_t count, bool wrapped = false)
    {
        FARMMAIN::RucksackSlot& s = Slot(slot);
        s.InitEmpty();
        s.SetItemRecord(FARMMAIN::ItemRecord::FromItemId(item));
        s.count = count;
        s.wrapped = wrapped ? 1 : 0;
    }
    // Every slot gets a different item, 100 plus its index, so no slot stays empty and no two of
    // these stacks can merge. Slot 3 therefore holds item 103.
    void FillRucksack()
    {
        for (int i = 0; i < data.player.rucksack.GetSlotCount(); ++i) Put(i, 100 + i, 1);
    }
    // Touches cell `slot` twice: the cursor goes there, then it is chosen.
    void Choose(Scene& scene, int slot)
    {
        scene.OnTouchEvent(kCellEvent + slot, 0);
        scene.OnTouchEvent(kCellEvent + slot, 0);
        // A touch only marks the cell as decided; the scene changes its step in the frame that
        // follows.
        Frame();
    }
    // Waits for the panel to take input before pressing, then for the scene to be back on its
    // list, which is when rucksack and money can be checked. False means one of the two waits
    // failed.
    bool AcceptConfirm(Scene& scene)
    {
        CShopObj_zakka_window_03* panel = scene.GetConfirmPanel();
        if (!Until([panel] { return panel->IsInputActive(); })) return false;
        Press(pel::kPadDecide);
        return Until([&scene] { return scene.GetOwnState() == &Scene::StepWrapList; });
    }
    // The unwrapping counterpart of AcceptConfirm: it watches the window's own step, and decides
    // on the choice the window opens with.
    bool AcceptTwoChoice(Scene& scene)
    {
        CShopObj_zakka_window_04* window = scene.GetTwoChoice();
        if (!Until([window] { return window->GetWork().step == CShopObj_zakka_window_04::kStepInput; })) return false;
        Press(pel::kPadDecide);
        return Until([&scene] { return scene.GetOwnState() == &Scene::StepWrapList; });
    }
};

TEST_F(WrappingCounterTest, ShortOfTheFeeWrappingRefusesAndDimsEveryCellUnwrappingDoesNotAsk)
{
    // One short of the fee of 100, which the other tests show as 1000 going down to 900.
    data.money.balance = 99;
    Put(0, kTurnip, 1);
    Put(1, kEgg, 1, true);
    {
        Scene& scene = OpenCounter(0);
        EXPECT_FALSE(scene.IsUnwrapMode());
        const CProperty_pp_win_01* grid = scene.GetRuckWindow()->grid.get();
        ASSERT_NE(grid, nullptr);
        ASSERT_FALSE(grid->cells.empty());
        // Too little money dims the grid as a whole: the plain turnip, the wrapped egg and the
        // empty cells alike.
        for (size_t i = 0; i < grid->cells.size(); ++i) EXPECT_TRUE(scene.GetRuckWindow()->IsCellDimmed(int32_t(i))) << i;
        PastDelay(scene);
        // One plain piece, one wrapped piece and one empty slot, all refused with the same
        // warning.
        for (int slot : {0, 1, 5}) {
            // A repeated sound is played once in a short while.
            Frames(10);
            ClearSounds();
            Choose(scene, slot);
            EXPECT_EQ(scene.GetOwnState(), &Scene::StepWrapList) << slot;
            EXPECT_EQ(Count(SE_WARNING), 1) << slot;
        }
        pel::CTaskMng::KillTask(&scene);
        pel::CTaskMng::Sweep();
    }
    Scene& scene = OpenCounter(1);
    EXPECT_TRUE(scene.IsUnwrapMode());
    EXPECT_EQ(scene.GetTitleBar()->GetTabMessageIds()[0], static_cast<int32_t>(Scene::kUnwrapTabText));
    EXPECT_TRUE(scene.GetRuckWindow()->IsCellDimmed(0)) << "not wrapped";
    EXPECT_FALSE(scene.GetRuckWindow()->IsCellDimmed(1));
    EXPECT_FALSE(scene.GetRuckWindow()->IsCellDimmed(2)) << "empty";
    PastDelay(scene);
    // The balance is still 99 here, so reaching the unwrap step shows that the fee is not checked
    // on this tab.
    Choose(scene, 1);
    EXPECT_EQ(scene.GetOwnState(), &Scene::StepUnwrap);
}

TEST_F(WrappingCounterTest, AFullRucksackRefusesAStackAndWrapsASinglePieceInItsOwnSlot)
{
    FillRucksack();
    // Wrapping one of three needs a second slot for the wrapped piece, and the rucksack has none
    // left. A single piece needs no other slot, so slot 3 stays open to wrapping.
    Put(0, kTurnip, 3);
    Scene& scene = OpenCounter(0);
    EXPECT_TRUE(scene.GetRuckWindow()->IsCellDimmed(0));
    EXPECT_FALSE(scene.GetRuckWindow()->IsCellDimmed(3));
    PastDelay(scene);
    ClearSounds();
    Choose(scene, 0);
    EXPECT_EQ(Count(SE_WARNING), 1);
    EXPECT_EQ(scene.GetOwnState(), &Scene::StepWrapList);
    Choose(scene, 3);
    ASSERT_EQ(scene.GetOwnState(), &Scene::StepWrap);
    ASSERT_TRUE(AcceptConfirm(scene));
    EXPECT_EQ(Slot(3).itemId, 103);
    EXPECT_EQ(Slot(3).count, 1);
    EXPECT_EQ(Slot(3).wrapped, 1);
    EXPECT_EQ(Slot(0).count, 3);
    EXPECT_EQ(Money(), 900u);
}

TEST_F(WrappingCounterTest, WrappingOneOfFivePutsAWrappedPieceInTheFirstEmptySlot)
{
    Put(0, kTurnip, 5);
    // Read before the counter opens, because the test checks the growth by one and not an absolute
    // value.
    const uint32_t tally = data.villagers.GetStatB();
    Scene& scene = OpenCounter(0);
    EXPECT_EQ(scene.GetTitleBar()->GetTabMessageIds()[0], static_cast<int32_t>(Scene::kWrapTabText));
    PastDelay(scene);
    // No cursor move is needed: the grid opens with the cursor on slot 0.
    Press(pel::kPadDecide);
    ASSERT_EQ(scene.GetOwnState(), &Scene::StepWrap);
    ASSERT_TRUE(AcceptConfirm(scene));
    // Five become four plain turnips in slot 0 and one wrapped in slot 1; the two differ in the
    // wrap flag and so stay in separate slots.
    EXPECT_EQ(Slot(0).count, 4);
    EXPECT_EQ(Slot(0).wrapped, 0);
    EXPECT_EQ(Slot(1).itemId, kTurnip);
    EXPECT_EQ(Slot(1).count, 1);
    EXPECT_EQ(Slot(1).wrapped, 1);
    EXPECT_EQ(Money(), 900u);
    EXPECT_EQ(data.villagers.GetStatB(), tally + 1);
    EXPECT_FALSE(scene.GetConfirmPanel()->IsVisibleInTree());
}

TEST_F(WrappingCounterTest, UnwrappingTheHeldPieceReturnsThePlayerToIdleAndStacksIt)
{
    MakePlayer();
    Put(0, kTurnip, 1, true);
    Put(1, kTurnip, 2);
    // Makes slot 0 the held one, so unwrapping it has to reset the player, which the count of
    // resets shows.
    FARMMAIN::SaveAccess::Selected(data.player.rucksack) = 0;
    Scene& scene = OpenCounter(1);
    PastDelay(scene);
    Press(pel::kPadDecide);
    ASSERT_EQ(scene.GetOwnState(), &Scene::StepUnwrap);
    ASSERT_TRUE(AcceptTwoChoice(scene));
    EXPECT_EQ((*player)->resets, 1);
    EXPECT_EQ(data.player.rucksack.CountItem(kTurnip), 3);
    // Either outcome for slot 0 passes, emptied or holding plain turnips; only a piece still
    // wrapped there fails. The total of 1 + 2 = 3 is checked separately.
    EXPECT_FALSE(Slot(0).HoldsItem() && Slot(0).wrapped != 0);
    EXPECT_EQ(Money(), 1000u) << "unwrapping is free";
}

// A wrapped slot read from a save may hold a stack: every piece comes back.
TEST_F(WrappingCounterTest, UnwrappingAWrappedStackKeepsEveryPiece)
{
    Put(0, kTurnip, 3, true);
    Scene& scene = OpenCounter(1);
    PastDelay(scene);
    Press(pel::kPadDecide);
    ASSERT_EQ(scene.GetOwnState(), &Scene::StepUnwrap);
    ASSERT_TRUE(AcceptTwoChoice(scene));
    EXPECT_EQ(data.player.rucksack.CountItem(kTurnip), 3);
    EXPECT_EQ(Slot(0).wrapped, 0);
}

TEST_F(WrappingCounterTest, ACellTouchReachesTheGridAndNotTheHiddenGoodsRows)
{
    // Gives the goods list a row that could answer the touch. Had it done so, the window-open
    // sound would be counted below.
    AddRows({ItemRow(2, kTurnip, 10)});
    Put(0, kTurnip, 1);
    Scene& scene = OpenCounter(0);
    PastDelay(scene);
    ClearSounds();
    // One touch is enough here, as the cursor already stands on cell 0.
    scene.OnTouchEvent(kCellEvent, 0);
    EXPECT_EQ(scene.GetState(), &CShopGrocerBase::StepList);
    EXPECT_EQ(Count(SE_WINDOW_OPEN), 0);
    EXPECT_TRUE(scene.GetRuckWindow()->IsDecided()) << "the cursor was on the cell";
    Frame();
    EXPECT_EQ(scene.GetOwnState(), &Scene::StepWrap);
}

TEST_F(WrappingCounterTest, DecideWaitsElevenFramesAndCancelEndsAtOnceLeavingTheTalk)
{
    Put(0, kTurnip, 1);
    {
        Scene& scene = OpenCounter(0);
        // Frames of the delay already used up while opening. If opening took 2, the loop below
        // needs 10 presses: 2 + 10 = 12, eleven ignored and the twelfth taken.
        const int before = Scene::kInputDelay - scene.GetInputDelay();
        int presses = 0;
        while (scene.GetOwnState() == &Scene::StepWrapList && presses < 30) {
            Press(pel::kPadDecide);
            ++presses;
        }
        EXPECT_EQ(before + presses, 12) << "eleven frames ignored";
        pel::CTaskMng::KillTask(&scene);
        pel::CTaskMng::Sweep();
    }
    Scene& scene = OpenCounter(0);
    // The delay must still be running, or the cancel below would not show that it ignores the
    // delay.
    EXPECT_GE(scene.GetInputDelay(), 0);
    Press(pel::kPadCancel);
    EXPECT_FALSE(Alive(Scene::kTaskId));
    // A few more frames, so that a close of the conversation coming late would be counted too.
    Frames(3);
    EXPECT_EQ(kitTalk->closes, 0);
    EXPECT_EQ(Count(SE_CANCEL), 1);
}

} // namespace
} // namespace countershoptest
