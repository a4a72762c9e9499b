/*
 * Drives the open scene with pad and touch input and checks the states it passes through, the
 * counts on both sides and the sounds and guides. A plain move leaves Browse, turns the
 * container's page if the receiving stack lies on another one, shows the placed animation and
 * returns to Browse. A wrapped slot or a sort first waits for the check window, and a discard goes
 * through the count picker. Tests step single frames where a state's length matters and use
 * UntilChoosing and UntilBrowsing where it does not. The last test feeds in seeded random input
 * and compares item totals after every step.
 */
#include "game/scenes/storage/boxfixture.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"

#include <algorithm>
#include <map>
#include <random>

namespace boxtest {
namespace {

bool FrameShown(CListDisp_pp_item* cell)
{
    return cell != nullptr && pel::IsNodeVisible(cell->Node(CListDisp_pp_item::kNodeFrame), false);
}

TEST_F(BoxTest, FiftyFromTheContainerFillOneRucksackSlot)
{
    Stack(0, kFood, 50);
    Open();
    FocusBox();
    EXPECT_EQ(scene->Active(), scene->Box());
    // One move fills one slot to its limit of 9 and stops: 50 - 9 = 41 stay behind, and slot 1
    // gets nothing.
    Press(pel::kPadDecide);
    EXPECT_EQ(Slot(0).id, kFood);
    EXPECT_EQ(Slot(0).count, 9);
    EXPECT_EQ(Slot(1).count, 0);
    EXPECT_EQ(Box(0).count, 41);
    // The placed animation on the rucksack cell that took them.
    Frame();
    CListDisp_pp_item* cell = scene->Side()->GetCell(0);
    EXPECT_EQ(cell->clip, "Move");
    EXPECT_TRUE(FrameShown(cell));
    EXPECT_TRUE(scene->InState(&CBoxBaseScene::ShowPlaced));
    Frame();
    EXPECT_TRUE(scene->InState(&CBoxBaseScene::Browse));
    // The target is back at its unset value once the animation has been shown.
    EXPECT_EQ(scene->targetIndex, -1);
}

TEST_F(BoxTest, AMoveIntoTheContainerTurnsToTheReceivingPage)
{
    // Full stacks of another item take up 0 to 29, so the food can only join stack 30: 5 + 3 = 8.
    // That stack is cell 6 of page 1, while page 0 is on show.
    for (int i = 0; i < 30; ++i) Stack(i, kFood2, 999);
    Stack(30, kFood, 5);
    Put(0, kFood, 3);
    Open();
    ASSERT_EQ(scene->Box()->page, 0);
    Press(pel::kPadDecide);
    EXPECT_EQ(Box(30).count, 8);
    EXPECT_TRUE(scene->InState(&CBoxBaseScene::TurnToTarget));
    Frame();
    EXPECT_EQ(scene->Box()->page, 1);
    EXPECT_EQ(scene->Box()->pageText, "2/3");
    EXPECT_TRUE(scene->InState(&CBoxBaseScene::ShowPlaced));
    Frame();
    EXPECT_EQ(scene->Box()->GetCell(30 - 24)->clip, "Move");
    Frame();
    EXPECT_TRUE(scene->InState(&CBoxBaseScene::Browse));

    // Out of grid 2 (page 1, cell 0: stack 24): no page turns.
    FocusBox();
    Press(pel::kPadDecide);
    // The first move emptied slot 0, so it can take 9 of the 999 pieces in stack 24.
    EXPECT_EQ(Slot(0).count, 9);
    Frames(3);
    EXPECT_EQ(scene->Box()->page, 1);
}

TEST_F(BoxTest, MovingTheHeldStackLetsTheHandGoOnClose)
{
    RecordingPlayer* player = charatest::SpawnPlayer<RecordingPlayer>();
    ASSERT_NE(player, nullptr);
    Put(0, kFood, 4);
    Hold(0);
    Open();
    Press(pel::kPadDecide);
    EXPECT_EQ(Slot(0).count, 0);
    // The selection goes with the move itself, while the player's call is checked after the scene
    // has closed.
    EXPECT_EQ(view.GetRucksackSelectedIndex(), -1);
    // Two frames bring the scene from the placed animation back to browsing, where Cancel closes
    // it.
    Frames(2);
    Press(pel::kPadCancel);
    Frame();
    EXPECT_EQ(player->drops, 1);
    EXPECT_FALSE(Alive(kTask));
}

TEST_F(BoxTest, MovingPartOfTheHeldStackKeepsTheHand)
{
    RecordingPlayer* player = charatest::SpawnPlayer<RecordingPlayer>();
    ASSERT_NE(player, nullptr);
    // With every other stack full, only stack 5 has room: it takes 999 - 995 = 4, and 9 - 4 = 5
    // stay in the hand's slot. The slot is not empty, so the selection stays and nothing is
    // dropped on close.
    for (int i = 0; i < 72; ++i) Stack(i, kFood2, 999);
    Stack(5, kFood, 995);
    Put(0, kFood, 9);
    Hold(0);
    Open();
    Press(pel::kPadDecide);
    EXPECT_EQ(Slot(0).count, 5);
    EXPECT_EQ(Box(5).count, 999);
    EXPECT_EQ(view.GetRucksackSelectedIndex(), 0);
    Frames(2);
    Press(pel::kPadCancel);
    Frame();
    EXPECT_EQ(player->drops, 0);
}

TEST_F(BoxTest, AWrappedSlotMovesOnlyAfterYesAndWhole)
{
    // The receiving stack would lie on page 1.
    for (int i = 0; i < 30; ++i) Stack(i, kFood2, 999);
    Put(0, kFood, 3, 1);
    Open();
    struct Case {
        uint32_t input;
        uint32_t answer;
        bool moved;
    };
    // Two ways to say no, then yes. The yes has to come last, because the refusals leave the slot
    // as it was for the next round and the yes empties it.
    for (const Case c : {Case{pel::kPadDecide, pel::kPadCancel, false}, Case{pel::kPadY, pel::kPadRight, false}, Case{pel::kPadY, pel::kPadDecide, true}}) {
        SCOPED_TRACE(c.input + c.answer);
        Press(c.input);
        EXPECT_TRUE(scene->InState(&CBoxBaseScene::WaitWrapCheck));
        EXPECT_EQ(LastGuide(), CBoxBaseScene::kGuideDialog);
        UntilChoosing();
        Press(c.answer);
        // Right only selects the second option; it takes another press to decide.
        if (c.answer == pel::kPadRight) Press(pel::kPadDecide);
        UntilBrowsing();
        // The move held back during the question is forgotten after either answer.
        EXPECT_EQ(scene->saved.index, -1);
        if (!c.moved) {
            EXPECT_EQ(Slot(0).count, 3);
            EXPECT_EQ(view.GetRucksackSlotGift(0), 1);
            EXPECT_EQ(Box(30).count, 0);
        }
    }
    // Y moves a single piece out of a plain slot, but a wrapped one goes whole, so all 3 pieces
    // are gone.
    EXPECT_EQ(Slot(0).count, 0);
    EXPECT_EQ(Box(30).id, kFood);
    EXPECT_EQ(Box(30).count, 3);
    // The wrapping does not go along into the container.
    EXPECT_EQ(view.GetStoreStackGift(HouseStore::Refrigerator, 30), 0);
    // Neither a page turn nor the placed animation.
    Frames(3);
    EXPECT_EQ(scene->Box()->page, 0);
    EXPECT_NE(scene->Side()->GetCell(0)->clip, "Move");
    for (int n = 0; n < 24; ++n) EXPECT_NE(scene->Box()->GetCell(n)->clip, "Move");
    EXPECT_EQ(LastGuide(), CBoxBaseScene::kGuideBrowse);
}

TEST_F(BoxTest, DiscardTakesThePickedCount)
{
    Put(0, kFood, 5);
    Open();
    Press(pel::kPadStart);
    ASSERT_TRUE(scene->InState(&CBoxBaseScene::PickDiscardCount));
    EXPECT_TRUE(scene->PickerOpen());
    EXPECT_EQ(scene->picker->maximum, 5);
    EXPECT_EQ(LastGuide(), CBoxBaseScene::kGuideDialog);
    // The picker starts at 1, so two taps make 3, and 5 - 3 = 2 pieces remain after the decision.
    scene->OnTouchEvent(CBoxBaseScene::kPickerEvent + 3, 0);
    scene->OnTouchEvent(CBoxBaseScene::kPickerEvent + 3, 0);
    EXPECT_EQ(scene->picker->count, 3);
    // Drops the sounds of the taps, so the check below sees only what the decision played.
    Sounds();
    Press(pel::kPadDecide);
    EXPECT_EQ(Slot(0).count, 2);
    EXPECT_TRUE(Played(SE_THROW));
    EXPECT_TRUE(scene->InState(&CBoxBaseScene::Browse));
    EXPECT_FALSE(scene->PickerOpen());

    Press(pel::kPadStart);
    ASSERT_TRUE(scene->InState(&CBoxBaseScene::PickDiscardCount));
    // A sound repeated within a few frames is not played again.
    Frames(10);
    Sounds();
    Press(pel::kPadCancel);
    EXPECT_TRUE(Played(SE_WINDOW_OPEN));
    EXPECT_EQ(Slot(0).count, 2);
    EXPECT_TRUE(scene->InState(&CBoxBaseScene::Browse));
    // Cancel here closes the picker only; the scene behind it lives on.
    EXPECT_TRUE(Alive(kTask));
}

TEST_F(BoxTest, WithoutDiscardTheSortInTheSameFrameAsks)
{
    Put(0, kFood, 5);
    Open();
    scene->discardAllowed = false;
    // Both inputs arrive in one frame. With discarding off, Start must not use up the frame, so
    // that Back still opens the sort question.
    Press(pel::kPadStart | pel::kPadBack);
    ASSERT_TRUE(scene->InState(&CBoxBaseScene::WaitSortCheck));
    UntilChoosing();
    Sounds();
    Press(pel::kPadDecide);
    UntilBrowsing();
    EXPECT_EQ(scene->Box()->sorts, 1);
    EXPECT_TRUE(Played(SE_PAGE_CHANGE));
    // The sort reaches the container side, and the rucksack slot keeps its contents.
    EXPECT_EQ(Slot(0).count, 5);
}

TEST_F(BoxTest, TouchMovesFocusFirstThenTheStack)
{
    Stack(3, kFood, 4);
    Open();
    // Grid 2 unfocused: focus and cursor only.
    scene->OnTouchEvent(CBoxBaseScene::kCellEvent + 100 + 3, 0);
    EXPECT_EQ(scene->Active(), scene->Box());
    EXPECT_EQ(scene->Box()->cursorIndex, 3);
    EXPECT_EQ(Box(3).count, 4);
    scene->OnTouchEvent(CBoxBaseScene::kCellEvent + 100 + 3, 0);
    EXPECT_EQ(Box(3).count, 0);
    EXPECT_EQ(Slot(0).count, 4);
    // No cell touch outside browsing.
    EXPECT_FALSE(scene->InState(&CBoxBaseScene::Browse));
    // Without the 100 this is a cell of grid 1. The placed animation is still running, so the
    // focus must stay on grid 2.
    scene->OnTouchEvent(CBoxBaseScene::kCellEvent + 5, 0);
    EXPECT_EQ(scene->Active(), scene->Box());
    UntilBrowsing();
    scene->OnTouchEvent(CBoxBaseWindow::kNextPageEvent, 0);
    EXPECT_EQ(scene->Box()->page, 1);
}

TEST_F(BoxTest, ACheckTapChoosesAndDecides)
{
    Put(0, kFood, 3, 1);
    Open();
    Press(pel::kPadDecide);
    Frame();
    // Still opening, already shown.
    ASSERT_EQ(scene->checkWindow->state, &CRefhCeckWrappingIWinow::Opening);
    // Option 0 is yes. The tap both selects and decides, so no pad press follows and the wrapped
    // stack still moves.
    scene->OnTouchEvent(CBoxBaseScene::kCheckEvent + 0, 0);
    UntilBrowsing();
    EXPECT_EQ(Box(0).count, 3);
}

TEST_F(BoxTest, TheNextGridInputFocusesThePartnersFirstCell)
{
    Open();
    // Cell 5 is not a first cell, so a cursor carried over to the partner would show up.
    scene->Side()->SetCursor(5);
    Sounds();
    Press(pel::kPadR1);
    EXPECT_TRUE(Played(SE_PAGE_CHANGE));
    EXPECT_EQ(scene->Active(), scene->Box());
    EXPECT_EQ(scene->Box()->cursorIndex, 0);
    EXPECT_TRUE(scene->Box()->active);
    EXPECT_FALSE(scene->Side()->active);
}

TEST_F(BoxTest, RightPastTheLastColumnEntersThePartnerInTheSameRow)
{
    Level(2);
    Open();
    for (int n = 0; n < 7; ++n) Press(pel::kPadRight);
    Press(pel::kPadDown);
    // Seven steps right reach column 7, and one down adds a row of 8: 8 + 7 = 15.
    EXPECT_EQ(scene->Side()->cursorIndex, 15);
    Press(pel::kPadRight);
    Frame();
    EXPECT_EQ(scene->Active(), scene->Box());
    EXPECT_EQ(scene->Box()->column, 0);
    EXPECT_EQ(scene->Box()->row, 1);
    // Back left from column 0 onto a one-row rucksack: its row 0.
    Level(0);
    // Level changes the save data only; the open window learns of its single row here. Coming from
    // row 1, the cursor then has to be held to row 0.
    scene->Side()->RefreshCells();
    Press(pel::kPadLeft);
    Frame();
    EXPECT_EQ(scene->Active(), scene->Side());
    EXPECT_EQ(scene->Side()->row, 0);
    EXPECT_EQ(scene->Side()->column, 7);
}

// Each move keeps every item's total, no rucksack slot above 9 and no
// stack above 999.
TEST_F(BoxTest, SeededMovesKeepEveryItem)
{
    // Counts run from 20 to 20 + 97 * 9 = 893, below the limit of 999, so the stacks have room to
    // receive.
    for (int i = 0; i < 10; ++i) Stack(i * 5, i % 2 == 0 ? kFood : kFood2, static_cast<uint16_t>(20 + 97 * i));
    Put(0, kFood3, 9);
    Put(3, kFood, 4);
    Put(5, kFood2, 6, 1);
    Open();
    const auto totals = [&] {
        std::map<int32_t, int64_t> t;
        for (int i = 0; i < view.GetRucksackSlotCount(); ++i) {
            const StockSlot s = Slot(i);
            EXPECT_LE(s.count, 9);
            // Empty slots are left out, so an item that is used up has no entry at all.
            if (s.count > 0) t[s.id] += s.count;
        }
        for (int i = 0; i < 72; ++i) {
            const StockSlot s = Box(i);
            EXPECT_LE(s.count, 999);
            if (s.count > 0) t[s.id] += s.count;
        }
        return t;
    };
    std::map<int32_t, int64_t> expected = totals();
    const auto boxTotal = [&] {
        int64_t n = 0;
        for (int i = 0; i < 72; ++i) n += Box(i).count;
        return n;
    };
    int moved = 0;
    int discarded = 0;
    // A fixed seed, and a plain remainder in place of a library distribution, give the same inputs
    // on every platform.
    std::mt19937 random(160);
    const uint32_t moves[] = {pel::kPadUp, pel::kPadRight, pel::kPadDown, pel::kPadLeft, pel::kPadR1, pel::kPadDecide, pel::kPadY, pel::kPadStart, pel::kPadBack};
    for (int step = 0; step < 1000; ++step) {
        const uint32_t input = moves[random() % std::size(moves)];
        const int64_t inBox = boxTotal();
        if (input == pel::kPadStart) {
            const CItemSelectWindowBase* grid = scene->Active();
            const int32_t index = scene->CursorStoreIndex(grid);
            // Read before the press, because the discard changes this slot.
            const StockSlot before = grid == scene->Side() ? Slot(index) : Box(index);
            Press(pel::kPadStart);
            if (scene->InState(&CBoxBaseScene::PickDiscardCount)) {
                for (uint32_t n = random() % 4; n > 0; --n) Press(pel::kPadUp);
                Press(pel::kPadDecide);
                const StockSlot after = grid == scene->Side() ? Slot(index) : Box(index);
                // A discard is the one input that may lower a total. The amount comes from the
                // slot itself: from 9 to 7 takes 2 off the expected count.
                expected[before.id] -= before.count - after.count;
                ++discarded;
            }
        } else {
            Press(input);
        }
        if (!scene->InState(&CBoxBaseScene::Browse)) {
            for (int n = 0; n < 200 && !scene->InState(&CBoxBaseScene::Browse); ++n) {
                // Says yes when the check window is ready and otherwise lets frames pass without
                // input, until the scene browses again.
                Press(scene->checkWindow->state == &CRefhCeckWrappingIWinow::Choosing ? pel::kPadDecide : 0);
            }
        }
        ASSERT_TRUE(Alive(kTask));
        std::map<int32_t, int64_t> now = totals();
        // Items discarded to the last piece are removed here, because totals() does not list them
        // and the maps would differ.
        for (auto it = expected.begin(); it != expected.end();) it = it->second == 0 ? expected.erase(it) : std::next(it);
        ASSERT_EQ(now, expected) << "step " << step;
        if (boxTotal() != inBox && input != pel::kPadStart) ++moved;
    }
    // Guards against a run in which hardly anything happens and the totals match for that reason
    // alone.
    EXPECT_GT(moved, 20);
    EXPECT_GT(discarded, 5);
}

} // namespace
} // namespace boxtest
