/*
 * Plays the refrigerator viewer with lists of key presses and checks how items move between
 * rucksack, hands and refrigerator stacks. A move takes two presses of A: the first holds a place,
 * the second names the target, R changes between the rucksack and refrigerator sides, and B drops
 * a hold. A test fills the state first, plans answers to questions next and then calls Press,
 * which runs the scene. The results are read from the game state, the sounds, the requested texts
 * and the scene's body.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rules/scenes/viewer/refrigeratorviewer.h"
#include "rules/scenes/viewer/viewerdrive.h"
#include "sys/sound/soundids.h"

using FARMMAIN::HeldObject;
using FARMMAIN::ItemRecord;
using FARMMAIN::ItemStack;
using FARMMAIN::StoreViewerBody;
using FARMMAIN::ViewerRefrigerator;
using namespace viewerdrive;

namespace {

// One viewer run with a refrigerator in the house. The level is raised in the constructor because
// the stacks must exist before a test fills them.
struct FridgeRun : DrivenViewer<ViewerRefrigerator> {
    FridgeRun() { game.farm.house.RaiseRefrigeratorLevel(); }
    // Dereferences the pointer without a check, so i has to name a stack that exists at that
    // moment.
    ItemStack& Stack(int i) { return *game.farm.house.refrigerator.MutableStack(i); }
    void PutStack(int i, int32_t id, int32_t count) { Stack(i) = ItemStack::Make(ItemRecord::FromItemId(id), count); }
};

TEST(RefrigeratorViewer, EmptyHandsTakeOneItemOfAStackAndPutItBack)
{
    FridgeRun v;
    v.PutStack(0, kFood, 5);
    // The stack twice, the stack twice again (refused), drop the hold, then
    // the hands onto the stack.
    v.Press({kPressR, kPressA, kPressA, kPressA, kPressA, kPressB, kPressR, kPressUp, kPressA, kPressR, kPressA}, false);
    EXPECT_EQ(v.Stack(0).GetCount(), 5);
    EXPECT_TRUE(v.game.player.held.IsEmpty());
    EXPECT_EQ(v.Sounds(SE_WARNING), 1);
    EXPECT_EQ(v.Sounds(SE_DECIDE), 2);

    // Stops after the first take to show the state in between, which the final count of 5 above
    // cannot prove.
    FridgeRun once;
    once.PutStack(0, kFood, 5);
    once.Press({kPressR, kPressA, kPressA});
    EXPECT_EQ(once.Stack(0).GetCount(), 4);
    EXPECT_EQ(once.game.player.held.GetKind(), HeldObject::kItem);
    EXPECT_EQ(once.game.player.held.GetItemRecord().itemId, kFood);
}

TEST(RefrigeratorViewer, ARucksackItemGoesIntoAStackOneAtATime)
{
    struct Case {
        int32_t slotCount;
        int32_t stackItem;
        int32_t stackCount;
        int32_t slotAfter;
        int32_t stackAfter;
        bool refused;
    } const cases[] = {
        {1, -1, 0, 0, 1, false},   {1, kFood, 3, 0, 4, false},  {1, kFood, 99, 1, 99, true},
        {3, -1, 0, 2, 1, false},   {1, kFood, 150, 0, 151, false}, {1, kFood, 999, 1, 999, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stackCount);
        FridgeRun v;
        v.PutItem(0, kFood, c.slotCount);
        if (c.stackItem >= 0) {
            v.PutStack(0, c.stackItem, c.stackCount);
        }
        v.Press({kPressA, kPressR, kPressA});
        // An empty slot's count is not relied on; it is taken as 0.
        EXPECT_EQ(v.Item(0).HoldsItem() ? v.Item(0).count : 0, c.slotAfter);
        EXPECT_EQ(v.Stack(0).GetCount(), c.stackAfter);
        EXPECT_EQ(v.Stack(0).GetItemRecord().itemId, kFood);
        EXPECT_EQ(v.Sounds(SE_WARNING), c.refused ? 1 : 0);
    }
}

TEST(RefrigeratorViewer, OnlyAStackOfOneSwapsWithASingleItemOfAnotherKind)
{
    struct Case {
        int32_t stackCount;
        int32_t slotCount;
        bool swapped;
    } const cases[] = {{1, 1, true}, {2, 1, false}, {1, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stackCount << " and " << c.slotCount);
        FridgeRun v;
        v.PutItem(0, kFood, c.slotCount);
        v.PutStack(0, kOtherFood, c.stackCount);
        v.Press({kPressA, kPressR, kPressA});
        EXPECT_EQ(v.Item(0).itemId, c.swapped ? kOtherFood : kFood);
        EXPECT_EQ(v.Item(0).count, c.swapped ? 1 : c.slotCount);
        EXPECT_EQ(v.Stack(0).GetItemRecord().itemId, c.swapped ? kFood : kOtherFood);
        EXPECT_EQ(v.Stack(0).GetCount(), c.swapped ? 1 : c.stackCount);
    }
}

TEST(RefrigeratorViewer, StacksMergeUpTo99AndNeverPastTheStackLimit)
{
    struct Case {
        int32_t source;
        int32_t target;
        int32_t sourceAfter;
        int32_t targetAfter;
        bool refused;
    } const cases[] = {{40, 50, 0, 90, false},    {60, 50, 11, 99, false},  {49, 50, 0, 99, false},
                       {30, 150, 0, 180, false},  {60, 990, 51, 999, false}, {5, 999, 5, 999, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " onto " << c.target);
        FridgeRun v;
        v.PutStack(0, kFood, c.source);
        v.PutStack(1, kFood, c.target);
        // Holds stack 0, steps right to stack 1 and drops it there.
        v.Press({kPressR, kPressA, kPressRight, kPressA});
        EXPECT_EQ(v.Stack(0).GetCount(), c.sourceAfter);
        EXPECT_EQ(v.Stack(1).GetCount(), c.targetAfter);
        EXPECT_EQ(v.Sounds(SE_WARNING), c.refused ? 1 : 0);
    }
}

TEST(RefrigeratorViewer, AHoldRemembersItsPageAndTheCounterWrapsBothWays)
{
    FridgeRun v;
    // A page shows eight stacks, so stack 8 is the first of page 1 and stack 32 the first of page
    // 4, counting pages from 0. Six more Downs lead three pages on, and 8 + 3 * 8 is 32.
    v.PutStack(8, kFood, 40);
    v.PutStack(32, kFood, 50);
    // Two Downs a page: the same place on page 4 is another stack.
    v.Press({kPressR, kPressDown, kPressDown, kPressA, kPressDown, kPressDown, kPressDown, kPressDown, kPressDown, kPressDown, kPressA});
    EXPECT_TRUE(v.Stack(8).IsEmpty());
    EXPECT_EQ(v.Stack(32).GetCount(), 90);

    // The held stack's place is not redrawn over the shown page.
    FridgeRun shown;
    // 60 onto 50 leaves 11 in stack 8, which is on a page no longer shown. Slot 0 of the visible
    // page must keep showing the 7 of stack 32 and not that 11.
    shown.PutStack(8, kFood, 60);
    shown.PutStack(32, kOtherFood, 7);
    shown.PutStack(33, kFood, 50);
    shown.Press({kPressR, kPressDown, kPressDown, kPressA, kPressDown, kPressDown, kPressDown, kPressDown, kPressDown,
                 kPressDown, kPressRight, kPressA},
                false);
    EXPECT_EQ(shown.Stack(8).GetCount(), 11);
    EXPECT_EQ(shown.Stack(33).GetCount(), 99);
    EXPECT_EQ(shown.scene->GetBody().GetRightPage()->GetSlot(0).GetCount(), 7u);
    EXPECT_EQ(shown.scene->GetBody().GetRightPage()->GetSlot(1).GetCount(), 99u);

    FridgeRun up;
    up.Press({kPressR, kPressUp}, false);
    // Up from the first row of page 0 goes to the last page, 7, and to its second row:
    // refrigerator places start at 10 with four to a row, so the cursor stands on 14.
    EXPECT_EQ(up.scene->GetBody().GetPageCounter()->page, 7u);
    EXPECT_EQ(up.scene->GetBody().GetCursor()->place, 14);
    FridgeRun round;
    // Down from there leads back to page 0 and place 10.
    round.Press({kPressR, kPressUp, kPressDown}, false);
    EXPECT_EQ(round.scene->GetBody().GetPageCounter()->page, 0u);
    EXPECT_EQ(round.scene->GetBody().GetCursor()->place, 10);
}

TEST(RefrigeratorViewer, AWrappedItemIsStoredUnwrappedOnlyAfterTheNoticeAndTheFirstChoice)
{
    for (int32_t answer : {1, 2}) {
        SCOPED_TRACE(answer);
        FridgeRun v;
        v.PutItem(0, kFood, 1, 1);
        // The number is the index of the key that opens the question, counted from 0: here the
        // second A. The zeros at the end of the key list are pauses without a key, in which the
        // answer is taken.
        v.AnswerAfter(2, answer);
        v.Press({kPressA, kPressR, kPressA, 0, 0});
        EXPECT_EQ(v.Asked(ViewerRefrigerator::Implement::kNoticeText), 1);
        EXPECT_GE(v.Asked(StoreViewerBody::kYes), 1);
        EXPECT_EQ(v.Sounds(SE_WARNING), 0) << "the notice is not warned";
        // Both answers have to end the hold and return to browsing, or the next key would act on a
        // stale choice.
        EXPECT_FALSE(v.scene->GetBody().GetHold()->holding);
        EXPECT_EQ(v.scene->GetBody().GetMode(), StoreViewerBody::kBrowsing);
        if (answer == 1) {
            EXPECT_FALSE(v.Item(0).HoldsItem());
            EXPECT_EQ(v.Stack(0).GetCount(), 1);
            // Storing removes the wrapping; the other answer leaves the item in its slot with its
            // flag still 1.
            EXPECT_EQ(v.Stack(0).wrapped, 0);
        } else {
            EXPECT_EQ(v.Item(0).GetFlag(), 1);
            EXPECT_TRUE(v.Stack(0).IsEmpty());
        }
    }
    // Wrapped hands onto an empty stack ask too.
    FridgeRun hands;
    hands.game.player.held.Set(ItemRecord::FromItemId(kFood), 1);
    // Up puts an extra key in front, so the question opens at index 3.
    hands.AnswerAfter(3, 1);
    hands.Press({kPressUp, kPressA, kPressR, kPressA, 0, 0});
    EXPECT_EQ(hands.Asked(ViewerRefrigerator::Implement::kNoticeText), 1);
    EXPECT_TRUE(hands.game.player.held.IsEmpty());
    EXPECT_EQ(hands.Stack(0).GetCount(), 1);
}

TEST(RefrigeratorViewer, AnAnimalInTheHandsIsRefusedInBothOrders)
{
    FridgeRun v;
    v.game.player.held.SetAnimal(0);
    v.PutItem(0, kFood);
    // Hands onto place 1; then place 1 onto the hands.
    v.Press({kPressUp, kPressA, kPressDown, kPressA, kPressB, kPressA, kPressUp, kPressA}, false);
    EXPECT_EQ(v.Sounds(SE_WARNING), 2);
    EXPECT_EQ(v.game.player.held.GetKind(), HeldObject::kAnimal);
    EXPECT_EQ(v.Item(0).itemId, kFood);
    EXPECT_TRUE(v.scene->GetBody().GetHold()->holding);
    EXPECT_EQ(v.scene->GetBody().GetHold()->GetSlot(), 1);
}

TEST(RefrigeratorViewer, DiscardingAPlaceEmptiesTheStack)
{
    FridgeRun v;
    v.PutStack(0, kFood, 30);
    // Answers the question raised by Start, the key at index 1. All 30 pieces go at once, unlike a
    // rucksack stack, which loses one per discard.
    v.AnswerAfter(1, 1);
    v.Press({kPressR, kPressStart, 0, 0});
    EXPECT_TRUE(v.Stack(0).IsEmpty());
    EXPECT_EQ(v.Asked(StoreViewerBody::kDiscardText), 1);
}

TEST(RefrigeratorViewer, ARucksackStackGivesOnePieceAtATime)
{
    FridgeRun hands;
    hands.PutItem(0, kFood, 3);
    // The same place chosen twice sends one piece to the empty hands, so 3 becomes 2.
    hands.Press({kPressA, kPressA});
    EXPECT_EQ(hands.game.player.held.GetItemRecord().itemId, kFood);
    EXPECT_EQ(hands.Item(0).count, 2);

    FridgeRun thrown;
    thrown.PutItem(0, kFood, 3);
    // Start is the very first key here, so the answer follows index 0.
    thrown.AnswerAfter(0, 1);
    thrown.Press({kPressStart, 0, 0});
    EXPECT_EQ(thrown.Item(0).count, 2);
}

TEST(RefrigeratorViewer, AWrappedExchangeFromTheHandsPlaceIsConfirmedWithTheHands)
{
    FridgeRun v;
    v.game.player.held.Set(ItemRecord::FromItemId(kFood), 1);
    v.PutStack(0, kOtherFood, 1);
    // A bystander in the first rucksack slot: if the confirmed exchange used that slot instead of
    // the hands, this item would move.
    v.PutItem(0, kThirdFood);
    // The stack held, then A on the hands' place.
    v.AnswerAfter(4, 1);
    v.Press({kPressR, kPressA, kPressR, kPressUp, kPressA, 0, 0});
    EXPECT_EQ(v.Asked(ViewerRefrigerator::Implement::kNoticeText), 1);
    EXPECT_EQ(v.Stack(0).GetItemRecord().itemId, kFood);
    EXPECT_EQ(v.game.player.held.GetItemRecord().itemId, kOtherFood);
    EXPECT_EQ(v.Item(0).itemId, kThirdFood) << "no rucksack slot takes part";
}

TEST(RefrigeratorViewer, WithoutARefrigeratorNothingGoesInOrOut)
{
    for (const bool built : {false, true}) {
        SCOPED_TRACE(built ? "built without stacks" : "not built");
        FridgeRun v;
        // The stack is filled before the refrigerator is taken away, because Stack needs it to
        // exist.
        v.PutStack(0, kFood, 7);
        if (built) {
            v.game.farm.house.refrigerator.Resize(0);
        } else {
            // Lowers the level but leaves the stacks in memory, so the 7 pieces are still there to
            // prove that nothing touched them.
            v.game.farm.house.refrigeratorLevel = 0;
        }
        v.PutItem(0, kFood, 2);
        v.game.player.held.SetItem(ItemRecord::FromItemId(kOtherFood));
        // Slot onto a stack, the stack twice, the hands onto it, the stack
        // onto the slot.
        v.Press({kPressA, kPressR, kPressA, kPressB, kPressA, kPressA, kPressB, kPressR, kPressUp, kPressA, kPressR,
                 kPressA, kPressB, kPressA, kPressR, kPressA, kPressB});
        EXPECT_EQ(v.Sounds(SE_WARNING), 4);
        EXPECT_EQ(v.Sounds(SE_DECIDE), 0);
        // Reading a stack of the refrigerator resized to 0 gives an empty one, hence the 0.
        EXPECT_EQ(v.game.farm.house.refrigerator.GetStack(0).GetCount(), built ? 0 : 7);
        EXPECT_EQ(v.Item(0).count, 2);
        EXPECT_EQ(v.game.player.held.GetItemRecord().itemId, kOtherFood);
        EXPECT_EQ(v.scene->GetBody().GetRightPage()->GetSlot(0).GetCount(), 0u) << "no stack is shown";
    }
}

TEST(RefrigeratorViewer, AGradedItemKeepsItsGradeOnTheWayOut)
{
    FridgeRun v;
    ItemRecord graded = ItemRecord::FromItemId(kGradedFood);
    // The grade is set on the record before the stack is made from it, so it can be followed from
    // stack to slot. One of the two pieces moves.
    graded.grade = 3;
    v.Stack(0) = ItemStack::Make(graded, 2);
    v.Press({kPressR, kPressA, kPressR, kPressA});
    EXPECT_EQ(v.Item(0).itemId, kGradedFood);
    EXPECT_EQ(v.Item(0).grade, 3);
    EXPECT_EQ(v.Stack(0).GetCount(), 1);
}

} // namespace
