/*
 * Plays the shelf viewer scene with scripted keys and then reads the rucksack, the hands and the
 * shelf back from the game data. Places are filled first, one Press runs the scene to its end, and
 * the checks look at the state, sounds and questions left behind. Filling has to come before
 * Press, because the scene works on the run's own game object.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rules/scenes/viewer/shelfviewer.h"
#include "rules/scenes/viewer/viewerdrive.h"
#include "sys/sound/soundids.h"

using FARMMAIN::HeldObject;
using FARMMAIN::ItemRecord;
using FARMMAIN::ItemStack;
using FARMMAIN::StoreViewerBody;
using FARMMAIN::ViewerShelf;
using namespace viewerdrive;

namespace {

struct ShelfRun : DrivenViewer<ViewerShelf> {
    ShelfRun() { game.farm.house.RaiseShelfLevel(); }
    ItemStack& Stack(int i) { return *game.farm.house.shelf.MutableStack(i); }
    void PutStack(int i, int32_t id, int32_t count) { Stack(i) = ItemStack::Make(ItemRecord::FromItemId(id), count); }
};

TEST(ShelfViewer, OnlyGoodsGoOnTheShelfOneAtATime)
{
    // A picks the food up, R crosses to the shelf and the second A tries to put it down, which
    // warns and leaves it in the rucksack.
    ShelfRun food;
    food.PutItem(0, kFood);
    food.Press({kPressA, kPressR, kPressA});
    EXPECT_TRUE(food.Stack(0).IsEmpty());
    EXPECT_EQ(food.Item(0).itemId, kFood);
    EXPECT_EQ(food.Sounds(SE_WARNING), 1);

    ShelfRun goods;
    goods.PutItem(0, kGoods, 2);
    // One piece moves per round: the rucksack goes 2, 1, 0 and the stack 0, 1, 2. Two of the four
    // A presses sound SE_DECIDE, so picking up is not counted.
    goods.Press({kPressA, kPressR, kPressA, kPressR, kPressA, kPressR, kPressA});
    EXPECT_EQ(goods.Stack(0).GetCount(), 2);
    EXPECT_EQ(goods.Stack(0).GetItemRecord().itemId, kGoods);
    EXPECT_FALSE(goods.Item(0).HoldsItem());
    EXPECT_EQ(goods.Sounds(SE_DECIDE), 2);

    ShelfRun hands;
    hands.PutStack(0, kGoods, 3);
    // The second A on the same place sends one piece to the hands, so the stack goes from 3 to 2.
    hands.Press({kPressR, kPressA, kPressA});
    EXPECT_EQ(hands.game.player.held.GetKind(), HeldObject::kGoods);
    EXPECT_EQ(hands.game.player.held.GetHeldGoodsRecord().itemId, kGoods);
    EXPECT_EQ(hands.Stack(0).GetCount(), 2);
}

TEST(ShelfViewer, StacksMergeUpTo99AndAStackAbove99TakesNoneOfAnother)
{
    struct Case {
        int32_t source;
        int32_t target;
        int32_t sourceAfter;
        int32_t targetAfter;
        // A target of 50 has room for 49, so 60 leaves 11 behind. A target of 150 has no room and
        // the move is refused with a warning.
        bool refused;
    } const cases[] = {{60, 50, 11, 99, false}, {40, 50, 0, 90, false}, {5, 150, 5, 150, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " onto " << c.target);
        ShelfRun v;
        v.PutStack(0, kGoods, c.source);
        v.PutStack(1, kGoods, c.target);
        v.Press({kPressR, kPressA, kPressRight, kPressA});
        EXPECT_EQ(v.Stack(0).GetCount(), c.sourceAfter);
        EXPECT_EQ(v.Stack(1).GetCount(), c.targetAfter);
        EXPECT_EQ(v.Sounds(SE_WARNING), c.refused ? 1 : 0);
    }
}

TEST(ShelfViewer, AWrappedItemShowsTheNoticeFirst)
{
    for (int32_t answer : {1, 2}) {
        SCOPED_TRACE(answer);
        ShelfRun v;
        v.PutItem(0, kGoods, 1, 1);
        v.AnswerAfter(2, answer);
        // The third key raises the notice at frame 84 and its answer comes at frame 96. The two
        // zeros keep the leaving B back until frame 120; without them it would fall on the
        // answer's own frame.
        v.Press({kPressA, kPressR, kPressA, 0, 0});
        EXPECT_EQ(v.Asked(ViewerShelf::Implement::kNoticeText), 1);
        EXPECT_FALSE(v.scene->GetBody().GetHold()->holding);
        EXPECT_EQ(v.Stack(0).GetCount(), answer == 1 ? 1 : 0);
        EXPECT_EQ(v.Item(0).HoldsItem(), answer != 1);
    }
    // The hands' own wrapping is not asked about on the way onto a stack.
    ShelfRun hands;
    hands.game.player.held.Set(ItemRecord::FromItemId(kGoods), 1);
    hands.Press({kPressUp, kPressA, kPressR, kPressA});
    EXPECT_EQ(hands.Asked(ViewerShelf::Implement::kNoticeText), 0);
    EXPECT_EQ(hands.Stack(0).GetCount(), 1);
    EXPECT_TRUE(hands.game.player.held.IsEmpty());
}

TEST(ShelfViewer, SpecialGoodsAreNeverThrownAwayAndAnEmptyPlaceAsksNothing)
{
    ShelfRun v;
    v.PutItem(0, kSpecialGoods);
    v.PutStack(0, kSpecialGoods, 4);
    // Start is pressed on the rucksack item, on the stack and on the empty place beside it; only
    // the first two bring up the refusal.
    v.Press({kPressStart, kPressR, kPressStart, kPressRight, kPressStart});
    EXPECT_EQ(v.Asked(StoreViewerBody::kCannotDiscard), 2);
    EXPECT_EQ(v.Asked(StoreViewerBody::kDiscardText), 0);
    EXPECT_EQ(v.Sounds(SE_WARNING), 2);
    EXPECT_EQ(v.Stack(0).GetCount(), 4);
    EXPECT_EQ(v.Item(0).itemId, kSpecialGoods);
    EXPECT_EQ(v.scene->GetBody().GetMode(), StoreViewerBody::kBrowsing);
}

} // namespace
