/*
 * Drives the rucksack page frame by frame with pad bits, cell events and keys, and checks the
 * slots, the held item, the guide, the sounds and the page's state after the steps. The first
 * fixture builds the page by hand, without opening the menu, and runs out its cooldown before a
 * test gives input. The slots are filled before the page is opened, and the page is dropped before
 * they are filled for another case. The last tests feed dishes to the recipe rule, directly and
 * through the menu, with a view that keeps the achievements in memory in place of the usual one.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/scenes/menu/cmenuruckwindow.h"
#include "game/scenes/menu/cpropertyppwin01.h"
#include "game/scenes/menu/ctotalselwindow.h"
#include "game/scenes/menu/menuitempagestest.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/items/citemdetailpanel.h"

namespace menupages {

class RuckTest : public PageTest {
protected:
    // The page was given the base fixture's menu, so it has to go before the base takes its
    // objects down.
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }
    // The page built and shown, past its first cooldown.
    void Open()
    {
        // Build, select, shown is the order in which the menu itself brings a page up, so the page
        // starts from the state it has in the game.
        page = std::make_unique<CMenuRuckWindow>(menu, nullptr, CMenuScene::kTabRucksack);
        page->Build();
        page->OnSelect();
        page->OnShown();
        Settle();
    }
    void Settle()
    {
        // The cooldown is five frames, so six are past it. The last call throws away the sounds so
        // far, because Sounds() empties its record as it returns it.
        for (int f = 0; f < 6; ++f) Frame(*page);
        Sounds();
    }
    bool In(CMenuRuckWindow::StateFunc s) const { return page->state == s; }
    // Runs frames until the page is back in select (at most 20).
    void RunToSelect()
    {
        // The limit keeps a page that is stuck from hanging the test. The helper reports nothing
        // itself, so a test that depends on the state checks it afterwards.
        for (int f = 0; f < 20 && !In(&CMenuRuckWindow::StateSelect); ++f) Frame(*page);
    }
    void Key(uint8_t code)
    {
        // The key is down for exactly one frame. The pad state reads the keyboard only when told
        // to, so it is updated after the press and again after the release; without the second
        // update the key would still count as down in the next frame.
        backend.SetKey(code, true);
        peripheral->GetPadState(0)->UpdateKeyboard();
        Frame(*page);
        backend.SetKey(code, false);
        peripheral->GetPadState(0)->UpdateKeyboard();
    }
    std::unique_ptr<CMenuRuckWindow> page;
};

TEST_F(RuckTest, EatingTwoOfThreeRunsTheGaugeAndLeavesOne)
{
    struct Case {
        int32_t item;
        uint32_t sound;
    };
    // Food and drink go the same way and differ in the sound. The picker starts at 1 and one step
    // up makes it 2, so 3 - 2 = 1 piece is left.
    for (const Case c : {Case{1, SE_EAT}, Case{kDrink, SE_DRINK}}) {
        SCOPED_TRACE(c.item);
        Put(0, c.item, 3);
        Open();
        Frame(*page, pel::kPadX);
        EXPECT_TRUE(In(&CMenuRuckWindow::StateEat));
        // Guide 25 stands while a picker is open or a stack is carried, and 60 whenever the page
        // is back in select.
        EXPECT_EQ(Guide(), 25);
        EXPECT_EQ(Sounds(), SeList{SE_WINDOW_OPEN});
        Frame(*page, pel::kPadUp);
        EXPECT_EQ(page->eatPicker->count, 2);
        // The record is emptied just before the decision, so the size check below counts only what
        // the decision starts.
        stepGauge.starts.clear();
        Sounds();
        Frame(*page, pel::kPadDecide);
        ASSERT_EQ(stepGauge.starts.size(), 1u);
        // The gauge is started once for the whole amount and not once for each piece: 20 stamina a
        // piece, times two, is 40.
        EXPECT_EQ(stepGauge.starts[0].first, 40);
        if (c.item == 1) {
            EXPECT_EQ(stepGauge.starts[0].second, 6);
        }
        EXPECT_EQ(Sounds(), SeList{c.sound});
        EXPECT_TRUE(In(&CMenuRuckWindow::StateEatAnimation));
        // Nothing is taken while the gauge applies the change.
        Frame(*page);
        Frame(*page);
        EXPECT_EQ(Slot(0).count, 3);
        RunToSelect();
        EXPECT_TRUE(In(&CMenuRuckWindow::StateSelect));
        EXPECT_EQ(Slot(0).count, 1);
        EXPECT_EQ(Guide(), 60);
        // Without a change of condition the page stays open after the meal and can be used again.
        EXPECT_FALSE(menu->IsClosing());
        page.reset();
    }
}

// Cancel takes nothing from the slot, has the gauge reset its clips once, and plays the same
// window sound that opening the picker does.
TEST_F(RuckTest, CancellingThePickerResetsTheGaugesClips)
{
    Put(0, 1, 3);
    Open();
    Frame(*page, pel::kPadX);
    Sounds();
    Frame(*page, pel::kPadCancel);
    EXPECT_TRUE(In(&CMenuRuckWindow::StateSelect));
    EXPECT_EQ(stepGauge.clipResets, 1);
    EXPECT_EQ(Guide(), 60);
    EXPECT_EQ(Sounds(), SeList{SE_WINDOW_OPEN});
    EXPECT_EQ(Slot(0).count, 3);
}

// Both pieces of the held stack are eaten with the gauge's condition flag set. The loop therefore
// waits for the menu to start closing and not for select, and is capped so that a menu that never
// closes fails the check below.
TEST_F(RuckTest, EatingTheWholeHeldStackWithAChangeOfConditionEndsHoldingAndCloses)
{
    Put(0, 1, 2);
    Hold(0);
    stepGauge.condition = true;
    Open();
    Frame(*page, pel::kPadX);
    Frame(*page, pel::kPadUp);
    Frame(*page, pel::kPadDecide);
    for (int f = 0; f < 20 && !menu->IsClosing(); ++f) Frame(*page);
    EXPECT_TRUE(menu->IsClosing());
    EXPECT_EQ(Slot(0).count, 0);
    EXPECT_EQ(Held(), -1);
    // The whole list is compared, so the player must have been asked to end the hold exactly once
    // and nothing else.
    EXPECT_EQ(playerCalls, std::vector<std::string>{"RequestEndHold"});
}

// A filled slot whose item does not allow the action stays silent, unlike an empty slot, which
// gives the warning sound. Sundries cannot be eaten and the special item cannot be discarded.
TEST_F(RuckTest, EatAndDiscardOnItemsThatMayNotAreIgnoredSilently)
{
    struct Case {
        int32_t item;
        uint32_t bits;
    };
    for (const Case c : {Case{itemstest::ItemsTest::kSundries, pel::kPadX}, Case{itemstest::ItemsTest::kSpecial, pel::kPadStart}}) {
        SCOPED_TRACE(c.item);
        Put(0, c.item, 1);
        Open();
        Frame(*page, c.bits);
        EXPECT_TRUE(In(&CMenuRuckWindow::StateSelect));
        EXPECT_EQ(Sounds(), SeList{});
        page.reset();
    }
}

// The first discard takes 2 of 5 from slot 0 and leaves 3; the held slot 1 is untouched, so the
// selection stays. The second one takes both pieces of slot 1, and with its last piece the
// selection becomes -1.
TEST_F(RuckTest, DiscardingTakesTheCountAndTheHeldSelectionGoesWithTheLastPiece)
{
    Put(0, 1, 5);
    Put(1, 1, 2);
    Hold(1);
    Open();
    Frame(*page, pel::kPadStart);
    EXPECT_TRUE(In(&CMenuRuckWindow::StateDiscard));
    EXPECT_EQ(Guide(), 25);
    EXPECT_EQ(Sounds(), SeList{SE_WINDOW_OPEN});
    Frame(*page, pel::kPadUp);
    Sounds();
    Frame(*page, pel::kPadDecide);
    EXPECT_EQ(Slot(0).count, 3);
    EXPECT_EQ(Sounds(), SeList{SE_THROW});
    EXPECT_EQ(Guide(), 60);
    EXPECT_EQ(Held(), 1);
    Settle();
    // A cell's event is the first cell event plus the slot index, so + 1 puts the cursor on slot
    // 1.
    page->OnEvent(CMenuRuckWindow::kFirstCellEvent + 1, 0, 0);
    Frame(*page, pel::kPadStart);
    Frame(*page, pel::kPadUp);
    Frame(*page, pel::kPadDecide);
    EXPECT_EQ(Slot(1).count, 0);
    EXPECT_EQ(Held(), -1);
}

// Both pickers use the same event numbers, so the page has to pass an event to the one that is
// open. From the starting count of 1, up, up and down give 1 + 1 + 1 - 1 = 2.
TEST_F(RuckTest, PickerButtonsReachTheOpenPicker)
{
    constexpr int32_t kUp = CTotalSelWindow::kFirstEvent + 3;
    constexpr int32_t kDown = CTotalSelWindow::kFirstEvent + 8;
    Put(0, 1, 5);
    Open();
    // Discard first: the eat anchor has not been opened and closed yet.
    Frame(*page, pel::kPadStart);
    page->OnEvent(kUp, 0, 0);
    page->OnEvent(kUp, 0, 0);
    page->OnEvent(kDown, 0, 0);
    EXPECT_EQ(page->discardPicker->count, 2);
    // Offset 9 comes right after the down button and must leave the count alone.
    page->OnEvent(CTotalSelWindow::kFirstEvent + 9, 0, 0);
    EXPECT_EQ(page->discardPicker->count, 2);
    Frame(*page, pel::kPadCancel);
    Settle();
    Frame(*page, pel::kPadX);
    page->OnEvent(kUp, 0, 0);
    EXPECT_EQ(page->eatPicker->count, 2);
    EXPECT_EQ(page->eatPicker->staminaTotal, 40);
    // The closed discard picker still shows its old 2, which proves that the last up reached the
    // eat picker only.
    EXPECT_EQ(page->discardPicker->count, 2);
}

TEST_F(RuckTest, ActionsOnAnEmptySlotWarn)
{
    Put(0, 1, 3);
    Open();
    // Slot 4 was never filled. The tap only moves the cursor there, and the actions after it then
    // have nothing to work on.
    page->OnEvent(CMenuRuckWindow::kFirstCellEvent + 4, 0, 0);
    for (uint32_t bits : {uint32_t(pel::kPadDecide), uint32_t(pel::kPadY)}) {
        Frame(*page, bits);
        EXPECT_EQ(Sounds(), SeList{SE_WARNING}) << bits;
        EXPECT_TRUE(In(&CMenuRuckWindow::StateSelect));
    }
    // Discard is tried through its keyboard key here, so the key path must give the same warning
    // as the pad.
    Key(CMenuRuckWindow::kKeyDiscard);
    EXPECT_EQ(Sounds(), SeList{SE_WARNING});
}

TEST_F(RuckTest, DecideCarriesTheStackAndDropsItToSwapOrMerge)
{
    struct Case {
        const char* name;
        int32_t second;
        int32_t slot0Item, slot0Count, slot1Item, slot1Count;
    };
    // Dropped on another item, the 3 pieces change places with the 4 drinks. Dropped on the same
    // item they join it, 3 + 4 = 7 in slot 1, and slot 0 is left with no item and count 0.
    const Case cases[] = {
        {"swap", kDrink, kDrink, 4, 1, 3},
        {"merge", 1, GameStateView::kNoItem, 0, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(0, 1, 3);
        Put(1, c.second, 4);
        Open();
        Frame(*page, pel::kPadDecide);
        EXPECT_TRUE(In(&CMenuRuckWindow::StateMove));
        EXPECT_EQ(Guide(), 25);
        EXPECT_EQ(Sounds(), SeList{SE_DECIDE});
        Frame(*page, pel::kPadRight);
        // The carried stack follows the cursor: picked up at slot 0, it is over slot 1 after one
        // step right.
        EXPECT_EQ(page->grid->heldIndex, 1);
        Frame(*page, pel::kPadDecide);
        EXPECT_TRUE(In(&CMenuRuckWindow::StateSelect));
        EXPECT_EQ(Guide(), 60);
        EXPECT_EQ(view.GetRucksackSlot(0).id, c.slot0Item);
        EXPECT_EQ(view.GetRucksackSlot(0).count, c.slot0Count);
        EXPECT_EQ(view.GetRucksackSlot(1).id, c.slot1Item);
        EXPECT_EQ(view.GetRucksackSlot(1).count, c.slot1Count);
        page.reset();
        Put(0, 1, 0);
    }
}

TEST_F(RuckTest, CancelWhileCarryingDropsNothingAndTapsMoveOrPickUp)
{
    Put(0, 1, 3);
    Put(1, kDrink, 4);
    Open();
    Frame(*page, pel::kPadDecide);
    Frame(*page, pel::kPadRight);
    // The stack is over the drinks when cancel comes, so a cancel that dropped it would show up as
    // swapped counts, 4 and 3.
    Frame(*page, pel::kPadCancel);
    EXPECT_TRUE(In(&CMenuRuckWindow::StateSelect));
    EXPECT_EQ(Slot(0).count, 3);
    EXPECT_EQ(Slot(1).count, 4);
    Settle();
    // A tap elsewhere moves the cursor only; a second one picks up.
    const int32_t other = page->grid->cursorIndex == 0 ? 1 : 0;
    // The test does not rely on where cancel leaves the cursor: `other` is whichever of slots 0
    // and 1 it is not on, so the first tap is sure to be a move.
    page->OnEvent(CMenuRuckWindow::kFirstCellEvent + other, 0, 0);
    EXPECT_EQ(page->grid->cursorIndex, other);
    EXPECT_TRUE(In(&CMenuRuckWindow::StateSelect));
    page->OnEvent(CMenuRuckWindow::kFirstCellEvent + other, 0, 0);
    EXPECT_TRUE(In(&CMenuRuckWindow::StateMove));
    // While carrying, a tap is the drop.
    page->OnEvent(CMenuRuckWindow::kFirstCellEvent + (1 - other), 0, 0);
    EXPECT_TRUE(In(&CMenuRuckWindow::StateSelect));
    // Whichever of the two stacks was carried, dropping it on the other one swaps them, so the end
    // result is the same for both values of `other`.
    EXPECT_EQ(view.GetRucksackSlot(0).id, kDrink);
    EXPECT_EQ(view.GetRucksackSlot(1).id, 1);
}

TEST_F(RuckTest, SplittingAddsOneToAnotherStackOrWarnsWithoutRoom)
{
    Put(0, 1, 9);
    Put(1, 1, 8);
    Open();
    // Y is given in the second set of bits here and in the first set further down; both start a
    // split. One piece moves, so 9 and 8 become 8 and 9.
    Frame(*page, 0, pel::kPadY);
    EXPECT_EQ(Slot(1).count, 9);
    EXPECT_EQ(Slot(0).count, 8);
    EXPECT_EQ(Sounds(), SeList{SE_DECIDE});
    EXPECT_TRUE(In(&CMenuRuckWindow::StateSplitMark));
    EXPECT_EQ(page->splitDestination, 1);
    RunToSelect();
    page.reset();
    // Every slot gets 9 pieces, with items 1 and 2 by turns. Nine is a full stack, so there is
    // neither an empty slot nor a stack with room, and the split can only warn.
    for (int i = 0; i < view.GetRucksackSlotCount(); ++i) Put(i, 1 + i % 2, 9);
    Open();
    Frame(*page, pel::kPadY);
    EXPECT_EQ(Sounds(), SeList{SE_WARNING});
    EXPECT_TRUE(In(&CMenuRuckWindow::StateSelect));
}

// A split takes one piece, so a stack of 1 leaves its slot empty and the held selection ends. The
// page sets flagA at that moment, but the player is told to drop the carried item only when the
// page closes.
TEST_F(RuckTest, SplittingOffTheLastHeldPieceMarksItAndClosingDropsTheCarriedItem)
{
    Put(0, 1, 1);
    Hold(0);
    Open();
    Frame(*page, pel::kPadY);
    EXPECT_EQ(Slot(0).count, 0);
    EXPECT_EQ(Held(), -1);
    EXPECT_TRUE(page->flagA);
    EXPECT_EQ(playerCalls, std::vector<std::string>{});
    page->Close();
    EXPECT_EQ(playerCalls, std::vector<std::string>{"ClearHeldItem"});
}

TEST_F(RuckTest, LeavingWaitsForSelectAndFiveFramesAfterEachChange)
{
    Put(0, 1, 3);
    page = std::make_unique<CMenuRuckWindow>(menu, nullptr, CMenuScene::kTabRucksack);
    page->Build();
    EXPECT_FALSE(page->CanLeave());
    // Counts the frames until the page may be left and gives up at 10, so a result of 10 stands
    // for a page that stays closed to leaving.
    auto framesToLeave = [this] {
        int n = 0;
        while (!page->CanLeave() && n < 10) {
            Frame(*page);
            ++n;
        }
        return n;
    };
    EXPECT_EQ(framesToLeave(), 5);
    Frame(*page, pel::kPadX);
    EXPECT_FALSE(page->CanLeave());
    EXPECT_EQ(framesToLeave(), 10) << "never while eating";
    Frame(*page, pel::kPadCancel);
    // The frame that carries the cancel already counts as one of the five, so four more are
    // needed. After Build no frame had run yet, which is why the first count is the full 5.
    EXPECT_EQ(framesToLeave(), 4);
    Frame(*page, pel::kPadDecide);
    EXPECT_EQ(framesToLeave(), 10) << "never while carrying";
    Frame(*page, pel::kPadCancel);
    EXPECT_EQ(framesToLeave(), 4);
}

// ---- The eaten dishes ---------------------------------------------------

// The live view with the achievements kept here.
class AchievementView : public FARMMAIN::LiveGameStateView {
public:
    bool IsAchievementUnlocked(int32_t id) const override { return unlocked.count(id) != 0; }
    void UnlockAchievement(int32_t id) override
    {
        unlocked.insert(id);
        // The set alone would hide a second unlock of the same id, so the calls are counted
        // separately.
        ++unlocks;
    }
    std::set<int32_t> unlocked;
    int unlocks = 0;
};

class RecipeTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The base installs its own view in SetUp, so this one has to be set after it to take its
        // place.
        SetGameStateView(&achievements);
    }
    void TearDown() override
    {
        // The view set here is a member of this fixture. The base's view goes back first, so that
        // nothing reaches the member once the fixture is gone.
        SetGameStateView(&view);
        PageTest::TearDown();
    }
    AchievementView achievements;
};

// Items are matched to recipes by their dish. Item 1 is the dish of recipes 3 and 4, but kind 1 is
// left out, so only flag 3 of group 7 is set. Recipes 4 and 5 do not count toward achievement 34,
// which therefore unlocks with recipe 3 alone, and a second meal does not unlock it again.
TEST_F(RecipeTest, EatingADishMarksItsRecipeAndEveryCountedDishUnlocksOnce)
{
    // Recipe 3's dish is food, 4 is of kind 1, 5's dish is goods.
    SetRecipes({{3, 0, 1}, {4, 1, 1}, {5, 0, itemstest::ItemsTest::kSundries}});
    UnlockRecipesForItem(1);
    EXPECT_TRUE(playdata->TestFlag(7, 3));
    EXPECT_FALSE(playdata->TestFlag(7, 4));
    EXPECT_FALSE(playdata->TestFlag(7, 5));
    EXPECT_TRUE(achievements.IsAchievementUnlocked(34));
    UnlockRecipesForItem(1);
    EXPECT_TRUE(playdata->TestFlag(7, 3));
    EXPECT_EQ(achievements.unlocks, 1);
}

// With only goods in the recipe list no dish counts, and "all of none" must not pass as complete.
// Without a main game the call returns before it marks anything.
TEST_F(RecipeTest, NoCountedDishUnlocksNothingAndNoMainGameDoesNothing)
{
    SetRecipes({{5, 0, itemstest::ItemsTest::kSundries}});
    UnlockRecipesForItem(itemstest::ItemsTest::kSundries);
    EXPECT_FALSE(achievements.IsAchievementUnlocked(34));
    SetRecipes({{3, 0, 1}});
    CTaskMainGame::SetInstance(nullptr);
    UnlockRecipesForItem(1);
    EXPECT_FALSE(playdata->TestFlag(7, 3));
    EXPECT_FALSE(achievements.IsAchievementUnlocked(34));
    // Nothing but the instance changes before the same call succeeds, so its absence alone held
    // the rule back.
    CTaskMainGame::SetInstance(&mainGame);
    UnlockRecipesForItem(1);
    EXPECT_TRUE(achievements.IsAchievementUnlocked(34));
}

// The menu's method leads to the same rule as the free function, seen by the same flag being set.
TEST_F(RecipeTest, TheMenuScenesSeamReachesTheRule)
{
    SetRecipes({{3, 0, 1}});
    menu->UnlockRecipesForItem(1);
    EXPECT_TRUE(playdata->TestFlag(7, 3));
}

} // namespace menupages
