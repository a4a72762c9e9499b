/*
 * Feeds window messages to the application on a headless window and checks what they leave behind:
 * state bits, quit request, pointer data, cursor, pasted text and input mode. Messages are sent
 * through HeadlessApp, handed straight to WindowProc, or posted and then pumped. TakeWindowEvents
 * is the reading end of the same bits: the procedure sets them and it consumes some of them.
 * Callbacks into the rest of the game go through the global service table, which the fixture
 * resets around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fakes.h"

using namespace pel;
using namespace pel::platform;
using apptest::HeadlessApp;

namespace {

// The second argument becomes wParam, which carries the size kind, the show flag or the origin of
// a close.
Message Msg(uint32_t message, uint64_t w = 0)
{
    return MakeMessage(message, w);
}

// The delta matters only for wheel messages; the others leave it at 0.
Message Mouse(uint32_t message, int x, int y, int delta = 0)
{
    Message m = MakeMessage(message);
    m.x = x;
    m.y = y;
    m.delta = delta;
    return m;
}

// The service table and the quit request outlive a test, so both are reset before and after; a
// callback left behind would otherwise run in the next test.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CApplication::Services() = AppServices{};
        SetQuitRequest(false);
    }
    void TearDown() override
    {
        CApplication::Services() = AppServices{};
        SetQuitRequest(false);
    }
};

using TakeEvents = WindowTest;

// Moved and resized are consumed by the call, the size-move bit is returned but stays set, and the
// focus and run bits are left alone. With all five set, the call returns S and leaves S | F | RUN.
TEST_F(TakeEvents, BitProtocol)
{
    struct Row {
        uint32_t state;
        int moved;  // -1: left as it was
        // Unlike moved, this is written on every call: it starts at -1, and the rows without a
        // resize expect 0.
        int resized;
        uint32_t sizing;
        uint32_t left; // state bits afterwards
    };
    const uint32_t R = CApplication::kStateResized, M = CApplication::kStateMoved, S = CApplication::kStateSizeMove,
                   F = CApplication::kStateFocusLost, RUN = CApplication::kStateRun;
    const Row rows[] = {
        {0, -1, 0, 0, 0},
        {R, -1, 1, 0, 0},
        {M, 1, 0, 0, 0},
        {R | M, 1, 1, 0, 0},
        {S, -1, 0, S, S},
        {R | M | S | F | RUN, 1, 1, S, S | F | RUN},
        {F | RUN, -1, 0, 0, F | RUN},
    };
    for (const Row& row : rows) {
        HeadlessApp h;
        // Gives the window a known size, from which the client rectangle is later taken: 900 - 100
        // = 800 by 700 - 100 = 600.
        h.Send([] {
            Message m = Msg(kMsgSize, kSizeRestored);
            m.rect = Rect{100, 100, 900, 700};
            return m;
        }());
        // Drops the bits that creation and the size message have set, so that only the row's state
        // is tested.
        h.app.ClearStateBits(0xFFFFFFFFu);
        h.app.SetStateBits(row.state);
        int moved = -1;
        int resized = -1;
        Rect client{1, 2, 3, 4};
        uint32_t sizing = h.app.TakeWindowEvents(moved, resized, client);
        SCOPED_TRACE("state " + std::to_string(row.state));
        EXPECT_EQ(moved, row.moved);
        EXPECT_EQ(resized, row.resized);
        EXPECT_EQ(sizing, row.sizing);
        EXPECT_EQ(h.app.TestStateBits(0xFFFFFFFFu), row.left);
        if (row.resized) {
            // The client rectangle starts at the origin, although the size message placed the
            // window at 100,100.
            EXPECT_EQ(client, (Rect{0, 0, 800, 600}));
        } else {
            EXPECT_EQ(client, (Rect{1, 2, 3, 4})) << "the rectangle is only written with a resize";
        }
    }
}

using WindowProcedure = WindowTest;

// Inside the size-move loop, a move or a restored size is held in the in-loop bits, and leaving
// the loop turns these into the plain ones: S | ML | RL becomes M | R. A maximise is not held back
// and sets R at once. Entering the loop again drops what was held.
TEST_F(WindowProcedure, EventsSetAndClearStateBits)
{
    struct Row {
        const char* name;
        std::vector<Message> messages;
        uint32_t expected;
    };
    const uint32_t R = CApplication::kStateResized, M = CApplication::kStateMoved, S = CApplication::kStateSizeMove,
                   RL = CApplication::kStateResizedInLoop, ML = CApplication::kStateMovedInLoop,
                   SR = CApplication::kStateSizingRect, F = CApplication::kStateFocusLost;
    Message sizing = Msg(kMsgSizing);
    sizing.rect = Rect{10, 10, 500, 400};
    const std::vector<Row> rows = {
        {"move", {Msg(kMsgMove)}, M},
        {"restored size", {Msg(kMsgSize, kSizeRestored)}, R},
        {"maximised size", {Msg(kMsgSize, kSizeMaximized)}, R},
        {"minimised size", {Msg(kMsgSize, kSizeMinimized)}, 0},
        {"inside the loop", {Msg(kMsgEnterSizeMove), Msg(kMsgMove), Msg(kMsgSize, kSizeRestored)}, S | ML | RL},
        {"maximised inside the loop", {Msg(kMsgEnterSizeMove), Msg(kMsgSize, kSizeMaximized)}, S | R},
        {"loop ends", {Msg(kMsgEnterSizeMove), Msg(kMsgMove), Msg(kMsgSize, 0), Msg(kMsgExitSizeMove)}, M | R},
        {"loop without change", {Msg(kMsgEnterSizeMove), Msg(kMsgExitSizeMove)}, 0},
        {"enter clears loop bits", {Msg(kMsgEnterSizeMove), Msg(kMsgMove), Msg(kMsgEnterSizeMove)}, S},
        {"focus lost", {Msg(kMsgKillFocus)}, F},
        {"focus back", {Msg(kMsgKillFocus), Msg(kMsgSetFocus)}, 0},
        {"sizing rectangle", {sizing}, SR},
        {"position change takes it", {sizing, Msg(kMsgWindowPosChanging)}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HeadlessApp h;
        // Pumped first, so that messages left from the window's creation are handled before the
        // bits are cleared.
        h.Pump();
        h.app.ClearStateBits(0xFFFFFFFFu);
        // Each message is copied because WindowProc may write to it, as it does for a position
        // change.
        for (Message m : row.messages) {
            h.app.WindowProc(m);
        }
        EXPECT_EQ(h.app.TestStateBits(0xFFFFFFFFu), row.expected);
    }
}

// A sizing message stores its rectangle and sets a bit; the next position change is overwritten
// with that rectangle and clears the bit. Here the requested 300x300 becomes 10,10,500,400.
TEST_F(WindowProcedure, PositionChangeIsForcedToTheSizingRectangle)
{
    HeadlessApp h;
    Message sizing = Msg(kMsgSizing);
    sizing.rect = Rect{10, 10, 500, 400};
    h.app.WindowProc(sizing);
    Message change = Msg(kMsgWindowPosChanging);
    change.rect = Rect{0, 0, 300, 300};
    h.app.WindowProc(change);
    EXPECT_EQ(change.rect, sizing.rect);

    // Sent again because the change above has already used up the first rectangle.
    h.app.WindowProc(sizing);
    Message neither = Msg(kMsgWindowPosChanging);
    // A change that neither moves nor sizes keeps its own rectangle, but it still uses up the
    // stored one.
    neither.flags = kPosNoMove | kPosNoSize;
    neither.rect = Rect{0, 0, 300, 300};
    h.app.WindowProc(neither);
    EXPECT_EQ(neither.rect, (Rect{0, 0, 300, 300}));
    EXPECT_EQ(h.app.TestStateBits(CApplication::kStateSizingRect), 0u);
}

TEST_F(WindowProcedure, CloseRaisesTheQuitRequestAndKeepsTheWindow)
{
    HeadlessApp h;
    h.Send(Msg(kMsgClose));
    EXPECT_TRUE(IsQuitRequested());
    EXPECT_TRUE(h.app.IsWindowAlive());

    SetQuitRequest(false);
    // With the service unset, as above, the close raises the request; once the service reports an
    // open scene, the same close leaves it down.
    CApplication::Services().gameEndSceneExists = [] { return true; };
    h.Send(Msg(kMsgClose));
    EXPECT_FALSE(IsQuitRequested()) << "the game-end scene already asks";
}

// Unlike the window's own close button, this kind of close clears the run bit directly and never
// raises the request, whether or not the confirmation is open. The window itself stays alive.
TEST_F(WindowProcedure, ACloseFromOutsideEndsTheRunWithoutAsking)
{
    for (const bool confirmationOpen : {false, true}) {
        HeadlessApp h;
        h.app.SetStateBits(CApplication::kStateRun);
        // The plus turns the lambda into a function pointer, which gives both branches of the
        // conditional a common type.
        CApplication::Services().gameEndSceneExists = confirmationOpen ? +[] { return true; } : nullptr;
        h.Send(Msg(kMsgClose, kCloseFromOutside));
        EXPECT_FALSE(IsQuitRequested()) << confirmationOpen;
        EXPECT_EQ(h.app.TestStateBits(CApplication::kStateRun), 0u) << confirmationOpen;
        EXPECT_TRUE(h.app.IsQuitForced()) << "it holds even against a run bit set later";
        EXPECT_TRUE(h.app.IsWindowAlive());
    }
}

TEST_F(WindowProcedure, DestroyMessageEndsTheQueueWithExitCodeZero)
{
    HeadlessApp h;
    // Empties the queue first, so that the next message peeked is the one posted below.
    h.Pump();
    ASSERT_TRUE(h.app.GetWindowSystem()->PostMessage(CApplication::kMsgDestroyWindow, 0, 0));
    Message m;
    ASSERT_TRUE(h.app.GetWindowSystem()->PeekMessage(m));
    // Dispatched by hand instead of pumped, so that the quit message it leaves in the queue can be
    // looked at.
    h.app.GetWindowSystem()->DispatchMessage(m);
    EXPECT_FALSE(h.app.IsWindowAlive());
    ASSERT_TRUE(h.app.GetWindowSystem()->PeekMessage(m));
    EXPECT_EQ(m.message, kMsgQuit);
    EXPECT_EQ(m.wParam, 0u);
}

TEST_F(WindowProcedure, ShowMessageShowsAndHides)
{
    HeadlessApp h;
    EXPECT_FALSE(h.headless->IsVisible()) << "created hidden";
    h.app.GetWindowSystem()->PostMessage(CApplication::kMsgShowWindow, 1, 0);
    h.Pump();
    EXPECT_TRUE(h.headless->IsVisible());
    // The value is not zero, but its low byte is (0x100 & 0xFF = 0), so the window must hide.
    h.app.GetWindowSystem()->PostMessage(CApplication::kMsgShowWindow, 0x100, 0);
    h.Pump();
    EXPECT_FALSE(h.headless->IsVisible()) << "only the low byte is the flag";
}

struct PointerLog {
    std::vector<std::string> calls;
};
// Globals, because the service callbacks capture nothing; both must be set before the first mouse
// message, as LogCall uses them unchecked.
PointerLog* g_log = nullptr;
CApplication* g_logApp = nullptr;

void LogCall(const char* what, int id, int x, int y)
{
    // The window lock must not be held here: another thread can take it.
    std::thread probe([] { g_logApp->GetWheelTotal(); });
    // If the caller still held the lock, the probe would block in GetWheelTotal and this join
    // would not return, so the fault shows as a hang. A second thread is used because a lock may
    // let its own holder in again.
    probe.join();
    g_log->calls.push_back(std::string(what) + " " + std::to_string(id) + " " + std::to_string(x) + "," +
                           std::to_string(y));
}

// Pressing or releasing a button reports the button point first and the touch second, with the
// button's number as the id. A move reports only the move point, with id 0, and the wheel calls
// none of the services.
TEST_F(WindowProcedure, MouseFeedsThePointerInputOutsideTheWindowLock)
{
    PointerLog log;
    g_log = &log;
    AppServices& sv = CApplication::Services();
    sv.setButtonPoint = [](int b, int x, int y) { LogCall("button", b, x, y); };
    sv.touchDown = [](int id, int x, int y) { LogCall("down", id, x, y); };
    sv.touchUp = [](int id, int x, int y) { LogCall("up", id, x, y); };
    sv.setMovePoint = [](int id, int x, int y) { LogCall("move", id, x, y); };

    HeadlessApp h;
    g_logApp = &h.app;
    h.Send(Mouse(kMsgLButtonDown, 10, 20));
    EXPECT_TRUE(h.app.IsButtonHeld(0));
    h.Send(Mouse(kMsgRButtonDown, 30, 40));
    h.Send(Mouse(kMsgMouseMove, 50, 60));
    h.Send(Mouse(kMsgLButtonUp, 70, 80));
    h.Send(Mouse(kMsgMButtonDown, 1, 2));
    h.Send(Mouse(kMsgMButtonUp, 3, 4));
    // Wheel steps add up with their sign: 120 - 360 gives the total of -240 checked below.
    h.Send(Mouse(kMsgMouseWheel, 5, 6, 120));
    h.Send(Mouse(kMsgMouseWheel, 5, 6, -360));

    const std::vector<std::string> expected = {"button 0 10,20", "down 0 10,20", "button 1 30,40", "down 1 30,40",
                                               "move 0 50,60",   "button 0 70,80", "up 0 70,80",   "button 2 1,2",
                                               "down 2 1,2",     "button 2 3,4",   "up 2 3,4"};
    EXPECT_EQ(log.calls, expected);
    EXPECT_FALSE(h.app.IsButtonHeld(0));
    // The right button was pressed but not released, so it is the only one still held.
    EXPECT_TRUE(h.app.IsButtonHeld(1));
    EXPECT_FALSE(h.app.IsButtonHeld(2));
    int32_t x = 0, y = 0;
    // The press position is kept per button and the later move to 50,60 does not touch it.
    h.app.GetPressPosition(1, x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    // Still the place of the last move message, although button and wheel events at other points
    // came after it.
    h.app.GetMovePosition(x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    EXPECT_EQ(h.app.GetWheelTotal(), -240);
    h.app.ClearWheelTotal();
    EXPECT_EQ(h.app.GetWheelTotal(), 0);
    g_log = nullptr;
    g_logApp = nullptr;
}

TEST_F(WindowProcedure, PositionsStartOffScreen)
{
    // No window is made here, so the values can come only from construction and Init.
    CApplication app;
    app.Init();
    // y starts at 1, so that the expected 0 shows it was really written.
    int32_t x = 0, y = 1;
    app.GetPressPosition(0, x, y);
    EXPECT_EQ(x, CApplication::kNoPosition);
    EXPECT_EQ(y, 0);
    app.GetMovePosition(x, y);
    EXPECT_EQ(x, CApplication::kNoPosition);
    EXPECT_EQ(app.GetImeMode(), CApplication::kImeAlphanumeric);
    EXPECT_EQ(app.GetTextBuffer()[0], u'\0');
}

// The count follows the rule of a show counter: -1 is hidden and 0 is shown. It stays within these
// two, so one move over the client is enough to hide the cursor again after two shows.
TEST_F(WindowProcedure, CursorHidesOverTheClientAndShowsOutside)
{
    HeadlessApp h;
    EXPECT_EQ(h.app.GetCursorCount(), -1) << "hidden when the window is created";
    EXPECT_FALSE(h.headless->IsCursorShown());
    h.Send(Msg(kMsgNcMouseMove));
    EXPECT_EQ(h.app.GetCursorCount(), 0);
    EXPECT_TRUE(h.headless->IsCursorShown());
    h.Send(Msg(kMsgNcMouseMove));
    EXPECT_EQ(h.app.GetCursorCount(), 0) << "showing twice does not stack";
    h.Send(Mouse(kMsgMouseMove, 5, 5));
    EXPECT_EQ(h.app.GetCursorCount(), -1);
    EXPECT_FALSE(h.headless->IsCursorShown());
}

TEST_F(WindowProcedure, MissingCursorFileLeavesTheArrow)
{
    HeadlessApp h;
    // The shape number is kept even though its cursor cannot be loaded; only the window's cursor
    // falls back to the arrow.
    h.app.SetCursorShape(1);
    EXPECT_EQ(h.app.GetCursorShape(), 1);
    EXPECT_EQ(h.headless->GetClassCursor(), kCursorArrow);
    h.app.SetCursorShape(2);
    EXPECT_EQ(h.app.GetCursorShape(), 1) << "only 0 and 1 exist";
}

// The buffer takes at most 255 UTF-16 units and never half a pair. 254 letters and a two-unit
// character make 256, so the whole character is dropped; with 253 letters the sum is exactly 255
// and it fits. Missing, empty or invalid text leaves the buffer as it was.
TEST_F(WindowProcedure, ClipboardText)
{
    struct Row {
        const char* name;
        std::optional<std::string> clipboard;
        std::u16string expected;
    };
    const std::string smile = "\xF0\x9F\x98\x80"; // one character, two UTF-16 units
    const std::vector<Row> rows = {
        {"short", std::string("abc"), u"abc"},
        {"no text", std::nullopt, u"keep"},
        {"empty", std::string(""), u"keep"},
        {"long is cut at 255", std::string(300, 'x'), std::u16string(255, u'x')},
        {"exactly 255", std::string(255, 'y'), std::u16string(255, u'y')},
        {"pair at the cut", std::string(254, 'z') + smile, std::u16string(254, u'z')},
        {"pair before the cut", std::string(253, 'z') + smile, std::u16string(253, u'z') + u"\U0001F600"},
        {"invalid UTF-8", std::string("\xFF\xFE"), u"keep"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HeadlessApp h;
        // The first paste fills the buffer with a known word, so a refused paste shows up as that
        // word still being there.
        h.headless->SetClipboardText(std::string("keep"));
        h.app.PasteClipboardText();
        h.headless->SetClipboardText(row.clipboard);
        const bool pasted = h.app.PasteClipboardText();
        EXPECT_EQ(std::u16string(h.app.GetTextBuffer()), row.expected);
        // The return value has to agree with the buffer: true only when the text was replaced.
        EXPECT_EQ(pasted, row.expected != u"keep");
    }
}

// Mode 44 needs a text input, an open IME and one of the conversion bits 0x1, 0x2 or 0x8. If any
// of the three is missing the mode is 40, and bit 0x4 alone does not count.
TEST_F(WindowProcedure, ImeModeFollowsTheConversionBits)
{
    struct Row {
        bool textInput;
        bool open;
        uint32_t conversion;
        int expected;
    };
    const Row rows[] = {
        {true, true, 0x1, 44},  {true, true, 0x2, 44},  {true, true, 0x8, 44}, {true, true, 0x4, 40},
        {true, false, 0x1, 40}, {true, true, 0x0, 40},  {false, true, 0x1, 40},
    };
    for (const Row& row : rows) {
        HeadlessApp h;
        // Static, so that the lambda below can read it without a capture; it is set again for each
        // row.
        static bool textInput;
        textInput = row.textInput;
        CApplication::Services().textInputExists = [] { return textInput; };
        h.headless->SetImeStatus(row.open, row.conversion);
        h.Send(Msg(kMsgImeNotify));
        EXPECT_EQ(h.app.GetImeMode(), row.expected) << row.open << " " << row.conversion;
    }
}

TEST_F(WindowProcedure, ImeMessagesReachTheTextInputUnlessFocusIsLost)
{
    static int delivered;
    delivered = 0;
    CApplication::Services().onImeMessage = [](WindowSystem*, const Message&) { ++delivered; };
    HeadlessApp h;
    h.Send(Msg(kMsgImeComposition));
    h.Send(Msg(kMsgImeChar));
    EXPECT_EQ(delivered, 2);
    // Losing the focus sets the bit that blocks delivery. The count stays at 2, so neither this
    // message nor the composition after it reaches the text input.
    h.Send(Msg(kMsgKillFocus));
    h.Send(Msg(kMsgImeComposition));
    EXPECT_EQ(delivered, 2);
}

} // namespace
