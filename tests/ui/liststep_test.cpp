/*
 * Tests how CRUISortBase::StepCursor turns one frame of pad, key and wheel input into a cursor
 * delta and a new first row. The fixture installs a scripted input backend and wheel source,
 * builds the input objects on top, and lets a test set the pad masks directly or go through the
 * backend and an update. A list is rebuilt and its cursor placed before StepCursor is called,
 * since the result depends on the slot, the first visible row and the options together. Scrolling
 * shows in the first row, while movement inside the page shows in the returned delta.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "platform/input/pinput.h"
#include "sys/input/ccontroller.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "ui/cruisortbase.h"

namespace {

// The wheel source is a plain function pointer and can carry no fixture, so the value it answers
// lives in a global.
int32_t g_wheel = 0;
int32_t WheelTotal() { return g_wheel; }

constexpr uint32_t kUp = pel::kPadUp, kDown = pel::kPadDown, kLeft = pel::kPadLeft, kRight = pel::kPadRight;
constexpr uint32_t kBack = pel::kPadL1, kForward = pel::kPadR1;

using Flag = bool ListCursorOptions::*;
// Starts from the default options and switches on the named flags through member pointers, so a
// case lists just what it turns on.
ListCursorOptions Options(std::initializer_list<Flag> on)
{
    ListCursorOptions o;
    for (Flag f : on) o.*f = true;
    return o;
}

const ListCursorOptions kRowWrap =
    Options({&ListCursorOptions::rowKeys, &ListCursorOptions::edgeStops, &ListCursorOptions::wrap});

// The first pad state, its keys and the wheel as the game thread has them.
class ListStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend is installed before the input objects are made, and taken away after they
        // are gone, so they never outlive it.
        pel::platform::SetInputBackend(&backend);
        touch = std::make_unique<pel::CTouch>();
        controller = std::make_unique<pel::CController>();
        peripheral = std::make_unique<pel::CPeripheral>();
        pel::CTouch::SetWheelSource(&WheelTotal);
        // Needs the touch object made above. It also clears a wheel value left in the global by an
        // earlier test.
        SetWheel(0);
    }
    void TearDown() override
    {
        peripheral.reset();
        controller.reset();
        touch.reset();
        // Source and backend are registered globally while the backend is a member of this
        // fixture, so both pointers are cleared before it dies.
        pel::CTouch::SetWheelSource(nullptr);
        pel::platform::SetInputBackend(nullptr);
    }

    pel::CControllerOld& Pad() { return *peripheral->GetPadState(0); }
    // Triggered this frame (and so pulsing and held), pulsing only, held only.
    void SetPad(uint32_t pressed, uint32_t pulsed = 0, uint32_t held = 0)
    {
        const uint32_t current = pressed | pulsed | held;
        // A key pressed this frame was not down in the frame before, so it is taken out of the
        // first mask. For a fresh kDown the first mask is 0 and the current, pressed and pulsing
        // masks are all kDown; a key that is merely held appears in the first two.
        Pad().SetState(current & ~pressed, current, pressed, 0, pressed | pulsed);
    }
    void SetWheel(int32_t delta)
    {
        // Setting the global alone is not enough: the latch is what takes the value over for the
        // frame.
        g_wheel = delta;
        touch->LatchWheelDelta();
    }

    pel::platform::ScriptedInput backend;
    std::unique_ptr<pel::CTouch> touch;
    std::unique_ptr<pel::CController> controller;
    std::unique_ptr<pel::CPeripheral> peripheral;
};

// The slot counts from the first visible entry, so the entry is firstRow * columns + slot: row 1
// of four columns with slot 4 is entry 8. The expected delta is relative to that slot.
struct StepCase {
    const char* what;
    ListCursorOptions options;
    int rows, columns, entries;
    int slot, firstRow; // where the cursor starts
    uint32_t pressed, pulsed, held;
    int32_t wheel;
    int expectedFirstRow, expectedDelta;
};

TEST_F(ListStepTest, OneFrameOfInputGivesTheDeltaAndTheFirstRow)
{
    using O = ListCursorOptions;
    // Size does not matter to the wheel, just its sign: -120 moves one entry on, and with
    // wheelByRow a value of -1 moves one whole row.
    const ListCursorOptions wheel = Options({&O::rowKeys, &O::edgeStops, &O::wrap, &O::wheelMoves});
    const ListCursorOptions wheelRows =
        Options({&O::rowKeys, &O::edgeStops, &O::wrap, &O::wheelMoves, &O::wheelByRow});
    const ListCursorOptions ends = Options({&O::stepKeys, &O::edgeStops});
    // With sideKeysPage left and right turn pages instead of stepping: from entry 2, right shows
    // rows 5 to 9 and keeps slot 2, which is entry 7.
    const ListCursorOptions side = Options({&O::stepKeys, &O::pageKeys, &O::sideKeysPage});
    const ListCursorOptions sideWrap = Options({&O::pageKeys, &O::sideKeysPage, &O::edgeStops, &O::wrap});
    // alignLastRow matters when the last row is partly filled. With ten entries in fours, entries
    // 8 and 9 make up the last row, so columns 2 and 3 have nothing there to land on.
    const ListCursorOptions align = Options({&O::rowKeys, &O::edgeStops, &O::wrap, &O::alignLastRow});
    const ListCursorOptions alignSteps = Options({&O::stepKeys, &O::alignLastRow});
    const ListCursorOptions steps = Options({&O::stepKeys});
    const ListCursorOptions altPages = Options({&O::pageKeys, &O::altPageKeys});
    // A delta that leaves the page wraps inside it. Up from entry 0 moves the first row to 5 and
    // returns -1, and slot -1 of five is slot 4, entry 9. Down from entry 4 scrolls by one row and
    // returns 0, because the same slot now shows entry 5. In the short-row case the page at row 1
    // holds six entries, so slot 1 with -2 becomes slot 5, also entry 9.
    const StepCase cases[] = {
        // Ten entries in five rows of one, row keys with edge stops and wrap.
        {"down from entry 4 scrolls", kRowWrap, 5, 1, 10, 4, 0, kDown, 0, 0, 0, 1, 0},
        {"up from entry 0 wraps to the end", kRowWrap, 5, 1, 10, 0, 0, kUp, 0, 0, 0, 5, -1},
        {"down from entry 9 wraps to the start", kRowWrap, 5, 1, 10, 4, 5, kDown, 0, 0, 0, 0, 1},
        {"an up repeat at the start stays", kRowWrap, 5, 1, 10, 0, 0, 0, kUp, 0, 0, 0, 0},
        {"a down repeat at the end stays", kRowWrap, 5, 1, 10, 4, 5, 0, kDown, 0, 0, 5, 0},
        {"a down repeat moves in the page", kRowWrap, 5, 1, 10, 1, 0, 0, kDown, 0, 0, 0, 1},
        {"down while up is held does not move", kRowWrap, 5, 1, 10, 2, 0, 0, kDown, kUp, 0, 0, 0},
        {"wheel forward steps back", wheel, 5, 1, 10, 2, 0, 0, 0, 0, 120, 0, -1},
        {"wheel back steps on", wheel, 5, 1, 10, 2, 0, 0, 0, 0, -120, 0, 1},
        {"the wheel wins over a key", wheel, 5, 1, 10, 2, 0, kDown, 0, 0, 120, 0, -1},
        {"the wheel by rows of one", wheelRows, 5, 1, 10, 2, 0, kUp, 0, 0, -1, 0, 1},
        {"the wheel by rows of four", wheelRows, 2, 4, 10, 2, 0, 0, 0, 0, -1, 0, 4},
        {"the wheel back by a row wraps", wheelRows, 2, 4, 10, 2, 0, 0, 0, 0, 1, 1, -4},
        {"a wheel without the option is no move", kRowWrap, 5, 1, 10, 2, 0, 0, 0, 0, 120, 0, 0},
        // List ends without wrap: the page placement wraps them.
        {"right at the last entry wraps", ends, 5, 1, 10, 4, 5, kRight, 0, 0, 0, 0, 1},
        {"left at the first entry wraps", ends, 5, 1, 10, 0, 0, kLeft, 0, 0, 0, 5, -1},
        {"a left repeat at the first entry stays", ends, 5, 1, 10, 0, 0, 0, kLeft, 0, 0, 0, 0},
        // Side keys turn pages.
        {"right turns a page forward", side, 5, 1, 10, 2, 0, kRight, 0, 0, 0, 5, 0},
        {"left turns a page back", side, 5, 1, 10, 2, 5, kLeft, 0, 0, 0, 0, 0},
        {"left at the first entry wraps to the last", sideWrap, 5, 1, 10, 0, 0, kLeft, 0, 0, 0, 5, -1},
        {"right at the last entry wraps to the first", sideWrap, 5, 1, 10, 4, 5, kRight, 0, 0, 0, 0, 1},
        // Ten entries in two rows of four (three rows, the last holding two),
        // with the partial last row aligned.
        {"up from column 1 goes to the short row", align, 2, 4, 10, 1, 0, kUp, 0, 0, 0, 1, -2},
        {"up from column 3 goes a row further", align, 2, 4, 10, 3, 0, kUp, 0, 0, 0, 1, -6},
        {"left at the short row's start goes to its end", align, 2, 4, 10, 4, 1, kLeft, 0, 0, 0, 1, 1},
        {"right at the short row's end goes to its start", align, 2, 4, 10, 5, 1, kRight, 0, 0, 0, 1, -1},
        // Four columns, one visible row: a step right from the last entry.
        {"aligned, two entries: back to column 0", alignSteps, 1, 4, 10, 1, 2, 0, kRight, 0, 0, 2, -1},
        {"aligned, one entry: no move", alignSteps, 1, 4, 9, 0, 2, 0, kRight, 0, 0, 2, 0},
        {"not aligned: one on", steps, 1, 4, 10, 1, 2, 0, kRight, 0, 0, 2, 1},
        {"right while left is held does not move", steps, 1, 4, 10, 1, 1, 0, kRight, kLeft, 0, 1, 0},
        // The second page pair.
        {"the second pair turns pages", altPages, 5, 1, 10, 2, 0, pel::kPadRightTrigger, 0, 0, 0, 5, 0},
        {"the shoulders do not", altPages, 5, 1, 10, 2, 0, kForward, 0, 0, 0, 0, 0},
        {"an empty list never moves", kRowWrap, 5, 1, 0, 0, 0, kDown, 0, 0, 120, 0, 0},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRUISortBase list(c.rows, c.columns, c.entries);
        list.Rebuild();
        list.SetCursor(c.slot, c.firstRow);
        // Confirms the starting point first. If the list had moved the cursor, the case would be
        // testing some other situation.
        ASSERT_EQ(list.GetCursor(), (std::pair<int, int>{c.entries ? c.slot : 0, c.firstRow}));
        // Pad and wheel are both set for every case, so nothing carries over from the case before.
        SetPad(c.pressed, c.pulsed, c.held);
        SetWheel(c.wheel);
        EXPECT_EQ(list.StepCursor(c.options), c.expectedDelta);
        EXPECT_EQ(list.GetFirstRow(), c.expectedFirstRow);
    }
}

TEST_F(ListStepTest, PageKeysTurnPagesThenReachTheEnds)
{
    const ListCursorOptions pages = Options({&ListCursorOptions::pageKeys});
    CRUISortBase list(5, 1, 10);
    list.Rebuild();
    list.SetCursor(2, 0);
    SetPad(kForward);
    // The page turns under the cursor: the slot stays at 2, so the delta is 0 although the entry
    // changes from 2 to 7.
    EXPECT_EQ(list.StepCursor(pages), 0);
    EXPECT_EQ(list.GetCursor(), (std::pair<int, int>{2, 5})); // entry 7
    // The pad state is not renewed, so the same press counts again. The last page is already
    // showing, and the key now moves the cursor to the end: 4 - 2 = 2.
    EXPECT_EQ(list.StepCursor(pages), 2);                     // on to entry 9
    EXPECT_EQ(list.GetFirstRow(), 5);

    list.SetCursor(2, 5); // entry 7
    SetPad(kBack);
    EXPECT_EQ(list.StepCursor(pages), 0);
    EXPECT_EQ(list.GetCursor(), (std::pair<int, int>{2, 0})); // entry 2
    // Going back ends the same way, with slot 2 returning -2 to reach the first entry.
    EXPECT_EQ(list.StepCursor(pages), -2);                    // back to entry 0
    EXPECT_EQ(list.GetFirstRow(), 0);

    // Turning a page while a direction is held does nothing.
    SetPad(kForward, 0, kDown);
    EXPECT_EQ(list.StepCursor(pages), 0);
    EXPECT_EQ(list.GetFirstRow(), 0);
}

TEST_F(ListStepTest, APageTurnCanPutTheCursorOnThePagesEdge)
{
    const ListCursorOptions pages = Options({&ListCursorOptions::pageKeys, &ListCursorOptions::pageMovesCursor});
    CRUISortBase list(5, 1, 10);
    list.Rebuild();
    list.SetCursor(2, 0);
    SetPad(kForward);
    EXPECT_EQ(list.StepCursor(pages), 0);
    // The cursor has already been put on slot 4, the far edge in the direction of the turn, so the
    // returned delta is still 0.
    EXPECT_EQ(list.GetCursor(), (std::pair<int, int>{4, 5})); // entry 9
}

TEST_F(ListStepTest, TheArrowKeysStepAsThePadDoes)
{
    CRUISortBase list(5, 1, 10);
    list.Rebuild();
    list.SetCursor(4, 0);
    int scrolls = 0;
    list.onScroll = [&](CRUISortBase&) { ++scrolls; };
    // This goes through the backend instead of SetPad, so the key reaches the pad state only when
    // the peripheral is updated.
    backend.SetKey(208, true); // down
    peripheral->Update();
    // Without a trigger the key could count as a repeat, and the checks below would then say
    // little about a first press.
    ASSERT_TRUE(Pad().IsKeyTrigger(208));
    EXPECT_EQ(list.StepCursor(kRowWrap), 0);
    EXPECT_EQ(list.GetFirstRow(), 1);
    EXPECT_EQ(scrolls, 1);
    // The first key is released before the other goes down, because a direction does not move the
    // cursor while its opposite is held.
    backend.SetKey(208, false);
    backend.SetKey(200, true); // up, from the top of the page
    peripheral->Update();
    // Back to the top after the scroll, so that up has to wrap to the last page.
    list.SetCursor(0, 0);
    EXPECT_EQ(list.StepCursor(kRowWrap), -1);
    EXPECT_EQ(list.GetFirstRow(), 5);
}

} // namespace
