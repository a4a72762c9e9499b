/*
 * Drives a window through opening, open, closing and closed, and checks what it leaves in a
 * register block, in two task lists and in emulated video memory. Open and Close only change the
 * state and queue tasks in the window. Update then moves one step, writes the registers and hands
 * the queued tasks to the lists, whose Run does the drawing. The tests therefore call Update
 * before they look at registers or run a list.
 */
#include <gtest/gtest.h>

#include "rules/runtime/commonwindow.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/windowframe.h"

namespace {

constexpr int kBg = 1;
constexpr int kScreenBlock = 30;
constexpr int kBank = 2;

CommonWindow Strip(int mode = CommonWindow::kPlain)
{
    return CommonWindow(0, 136, 240, 24, kBg, kScreenBlock, kBank, mode);
}

struct Span {
    int left, right, top, bottom;
};

Span Window0(const RegisterBlock& r)
{
    // A window register holds the start in its high byte and the end in its low byte.
    const uint16_t h = r.Get16(kRegWindow0Horizontal);
    const uint16_t v = r.Get16(kRegWindow0Vertical);
    return {h >> 8, h & 0xFF, v >> 8, v & 0xFF};
}

int Length(const cTaskList& list)
{
    int n = 0;
    // End() is the stop mark and not a task, so it is not counted.
    for (const cTask* t = list.Begin(); t != list.End(); t = t->GetNext()) {
        ++n;
    }
    return n;
}

} // namespace

TEST(CommonWindow, GrowsFromItsCentreWhileOpening)
{
    struct Case {
        int updates;
        Span span;
    };
    const Case cases[] = {
        {1, {107, 133, 147, 149}},
        {3, {80, 160, 144, 152}},
        {9, {0, 240, 136, 160}},
    };
    for (const Case& c : cases) {
        CommonWindow w = Strip();
        RegisterBlock r;
        cTaskList tasks, vsync;
        w.Open();
        for (int i = 0; i < c.updates; ++i) {
            EXPECT_EQ(w.Update(&r, &tasks, &vsync), CommonWindow::kOpening);
        }
        EXPECT_EQ(w.GetImplement().step, c.updates);
        const Span s = Window0(r);
        EXPECT_EQ(s.left, c.span.left) << c.updates;
        EXPECT_EQ(s.right, c.span.right) << c.updates;
        EXPECT_EQ(s.top, c.span.top) << c.updates;
        EXPECT_EQ(s.bottom, c.span.bottom) << c.updates;
    }
    CommonWindow w = Strip();
    RegisterBlock r;
    cTaskList tasks, vsync;
    w.Open();
    for (int i = 0; i < 9; ++i) {
        w.Update(&r, &tasks, &vsync);
    }
    // The ninth update reaches full size but still reports opening. The tenth reports open.
    EXPECT_EQ(w.Update(&r, &tasks, &vsync), CommonWindow::kOpen);
}

TEST(CommonWindow, WritesItsLayerAndWindowRegisters)
{
    struct Case {
        int mode;
        uint16_t inside;
        uint16_t blend;
        uint16_t alpha;
    };
    const Case cases[] = {
        {CommonWindow::kPlain, 0x3F, 0, 0},
        {CommonWindow::kBlinkingFrame, 0x3F, 0, 0},
        {CommonWindow::kTranslucent, 0x3F | 0x20, 0x3F40 | (1 << kBg), 0x808},
    };
    for (const Case& c : cases) {
        CommonWindow w = Strip(c.mode);
        RegisterBlock r;
        // A bit set beforehand shows that Update adds its bits to the display control and keeps
        // the others.
        r.Set16(kRegDisplayControl, 0x0080);
        cTaskList tasks, vsync;
        w.OpenNow();
        EXPECT_EQ(w.Update(&r, &tasks, &vsync), CommonWindow::kOpen);
        // 0x200 switches on background 1 and 0x2000 switches on window 0.
        EXPECT_EQ(r.Get16(kRegDisplayControl), 0x0080 | 0x200 | 0x2000) << c.mode;
        // Screen block 30, character block 3, bit 6.
        EXPECT_EQ(r.Get16(kRegBg0Control + 2 * kBg), (30 << 8) | (3 << 2) | 0x40);
        EXPECT_EQ(r.Get16(kRegBg0HorizontalOffset + 4 * kBg), 0);
        EXPECT_EQ(r.Get16(kRegBg0VerticalOffset + 4 * kBg), static_cast<uint16_t>(-136));
        EXPECT_EQ(r.Get16(kRegWindowInside), c.inside) << c.mode;
        // Outside the window just this layer is hidden. That is how the growing rectangle uncovers
        // the frame.
        EXPECT_EQ(r.Get16(kRegWindowOutside), 0x3F & ~(1 << kBg));
        EXPECT_EQ(r.Get16(kRegBlendControl), c.blend) << c.mode;
        EXPECT_EQ(r.Get16(kRegBlendAlpha), c.alpha) << c.mode;
        // The blinker goes to the V-sync list in blinking mode alone. A plain window puts it in
        // the ordinary list.
        EXPECT_EQ(vsync.Begin() == &w.GetImplement().blinker, c.mode == CommonWindow::kBlinkingFrame);
    }
}

TEST(CommonWindow, OpeningQueuesItsTasksOnce)
{
    CommonWindow w = Strip();
    const CommonWindow::Implement& b = w.GetImplement();
    RegisterBlock r;
    cTaskList tasks, vsync;
    w.OpenNow();
    // The tile copy is queued ahead of the task that draws the frame.
    EXPECT_EQ(b.pending.Begin(), &b.blinker);
    EXPECT_EQ(b.blinker.GetNext(), &b.opener);
    w.Update(&r, &tasks, &vsync);
    EXPECT_TRUE(b.pending.IsEmpty());
    // Update moved both tasks over. Nothing has run this list, so they are still in it.
    EXPECT_EQ(Length(tasks), 2);

    // Open at once on an open window: still open at the last step, nothing new queued.
    w.OpenNow();
    EXPECT_EQ(w.GetState(), CommonWindow::kOpen);
    EXPECT_EQ(b.step, 9);
    EXPECT_TRUE(b.pending.IsEmpty());
    w.Open();
    EXPECT_EQ(w.GetState(), CommonWindow::kOpen);
    EXPECT_TRUE(b.pending.IsEmpty());

    // A blinking window keeps its blinker for the V-sync list.
    CommonWindow blinking = Strip(CommonWindow::kBlinkingFrame);
    blinking.Open();
    // Just the opener waits here, since the blinker takes the other way, to the V-sync list.
    EXPECT_EQ(blinking.GetImplement().pending.Begin(), &blinking.GetImplement().opener);
    EXPECT_EQ(Length(blinking.GetImplement().pending), 1);
    EXPECT_EQ(blinking.GetState(), CommonWindow::kOpening);
    EXPECT_EQ(blinking.GetImplement().step, 0);
}

TEST(CommonWindow, ClosingShrinksThenTurnsTheLayerOff)
{
    CommonWindow w = Strip(CommonWindow::kBlinkingFrame);
    RegisterBlock r;
    cTaskList tasks, vsync;
    w.OpenNow();
    w.Update(&r, &tasks, &vsync);
    EXPECT_TRUE(w.GetImplement().blinker.IsLinked());
    w.Close();
    EXPECT_EQ(w.GetState(), CommonWindow::kClosing);
    // Nine updates lead from step 9 down to 0, and the layer stays on during all of them.
    for (int step = 8; step >= 0; --step) {
        EXPECT_EQ(w.Update(&r, &tasks, &vsync), CommonWindow::kClosing);
        EXPECT_EQ(w.GetImplement().step, step);
    }
    EXPECT_EQ(r.Get16(kRegWindow0Horizontal), (120 << 8) | 120); // empty at the centre
    // The layer goes off one update after the rectangle became empty, and the blinker is unlinked
    // in the same call.
    EXPECT_EQ(w.Update(&r, &tasks, &vsync), CommonWindow::kClosed);
    EXPECT_EQ(r.Get16(kRegDisplayControl) & 0x200, 0);
    EXPECT_EQ(r.Get16(kRegDisplayControl) & 0x2000, 0x2000); // window 0 is left as it was
    EXPECT_FALSE(w.GetImplement().blinker.IsLinked());
    EXPECT_TRUE(vsync.IsEmpty());

    // Closing a closed window must not start the closing steps again.
    w.Close();
    EXPECT_EQ(w.GetState(), CommonWindow::kClosed);
    w.OpenNow();
    w.CloseNow();
    EXPECT_EQ(w.GetState(), CommonWindow::kClosed);
}

TEST(CommonWindow, PositionIsSixteenBits)
{
    CommonWindow w = Strip();
    w.SetPosition(10, 20);
    w.Move(-15, 5);
    EXPECT_EQ(w.GetX(), -5);
    EXPECT_EQ(w.GetY(), 25);
    w.SetPosition(32767, -32768);
    // Coordinates wrap as 16-bit values: 32767 + 1 becomes -32768, and -32768 - 1 becomes 32767.
    w.Move(1, -1);
    EXPECT_EQ(w.GetX(), -32768);
    EXPECT_EQ(w.GetY(), 32767);
}

TEST(CommonWindow, NullListsAndRegistersAreAccepted)
{
    CommonWindow w = Strip(CommonWindow::kBlinkingFrame);
    w.OpenNow();
    EXPECT_EQ(w.Update(nullptr, nullptr, nullptr), CommonWindow::kOpen);
    EXPECT_FALSE(w.GetImplement().pending.IsEmpty()); // kept until there is a list
    // Without a register block Update writes to the emulated I/O memory. Left 0 and right 240 make
    // (0 << 8) | 240.
    EXPECT_EQ(HandheldRead16(kHandheldIoBase + kRegWindow0Horizontal), 240);
    w.CloseNow();
    EXPECT_EQ(w.Update(nullptr, nullptr, nullptr), CommonWindow::kClosed);
}

TEST(CommonWindow, OpeningTaskDrawsTheFrameAtRowZero)
{
    CommonWindow w(16, 136, 112, 24, kBg, kScreenBlock, kBank, CommonWindow::kPlain);
    const CommonWindow::Implement& b = w.GetImplement();
    // The opener counts in tiles of 8 pixels: 16 / 8 = 2, 136 / 8 = 17, 112 / 8 = 14 and 24 / 8 =
    // 3.
    EXPECT_EQ(b.opener.column, 2);
    EXPECT_EQ(b.opener.row, 17);
    EXPECT_EQ(b.opener.width, 14);
    EXPECT_EQ(b.opener.height, 3);
    // The first tile follows from the screen block: 30 % 8 = 6, and 6 * 64 + 20 = 404.
    EXPECT_EQ(b.firstTile, (30 % 8) * 64 + 20);
    RegisterBlock r;
    cTaskList tasks, vsync;
    w.OpenNow();
    w.Update(&r, &tasks, &vsync);
    tasks.Run(); // never done by the frame loop; both tasks run once
    EXPECT_TRUE(tasks.IsEmpty());

    // A screen block is 0x800 bytes: 32 rows of 32 entries, two bytes each. The frame fills
    // columns 2 to 15 of rows 0 to 2, although the opener's row is 17.
    const uint32_t map = kHandheldVideoBase + kScreenBlock * 0x800;
    const uint16_t bank = kBank << 12;
    const auto t = static_cast<uint16_t>(b.firstTile);
    EXPECT_EQ(HandheldRead16(map + 2 * 2), bank | t);
    EXPECT_EQ(HandheldRead16(map + 2 * 3), bank | (t + 1));
    EXPECT_EQ(HandheldRead16(map + 2 * 15), bank | (t + 4));
    EXPECT_EQ(HandheldRead16(map + 2 * (32 + 2)), bank | (t + 2));
    EXPECT_EQ(HandheldRead16(map + 2 * (64 + 15)), bank | (t + 6));
    EXPECT_EQ(HandheldRead16(map + 2 * 96), 0); // nothing below the frame

    // A screen block past video memory draws and writes nothing.
    CommonWindow outside(0, 0, 240, 24, kBg, 1000, kBank, CommonWindow::kBlinkingFrame);
    outside.OpenNow();
    outside.Update(&r, &tasks, &vsync);
    tasks.Run();
    // The blinker stays linked even when it has nowhere to write, because a blinking task ends by
    // being unlinked on close.
    vsync.Run();
    EXPECT_TRUE(tasks.IsEmpty());
    EXPECT_TRUE(outside.GetImplement().blinker.IsLinked());
}

TEST(CommonWindow, FrameBlinkerAlternatesItsCheckerboard)
{
    RegisterBlock r;
    cTaskList tasks, vsync;
    CommonWindow plain = Strip();
    EXPECT_EQ(plain.GetImplement().blinker.count, 9);
    EXPECT_EQ(plain.GetImplement().blinker.blinking, 0);
    plain.OpenNow();
    plain.Update(&r, &tasks, &vsync);
    tasks.Run();
    EXPECT_FALSE(plain.GetImplement().blinker.IsLinked()); // a plain copy leaves at once

    CommonWindow blinking = Strip(CommonWindow::kBlinkingFrame);
    const CommonWindow::Implement::PatternBlinkTask& task = blinking.GetImplement().blinker;
    // Character block 3 starts at 3 * 0x4000, and tile 404 lies 404 * 32 bytes into it.
    EXPECT_EQ(task.destination, kHandheldVideoBase + 3 * 0x4000 + ((30 % 8) * 64 + 20) * 32);
    // Ones in the first and last word of the nine tiles show that a run overwrites the whole 288
    // bytes.
    HandheldWrite32(task.destination, 0xFFFFFFFF);
    HandheldWrite32(task.destination + 9 * 32 - 4, 0xFFFFFFFF); // past the 128-byte frame block
    blinking.OpenNow();
    blinking.Update(&r, &tasks, &vsync);
    vsync.Run();
    EXPECT_TRUE(task.IsLinked());
    EXPECT_EQ(task.phase, 1);
    EXPECT_EQ(HandheldRead32(task.destination), 0u);
    EXPECT_EQ(HandheldRead32(task.destination + 9 * 32 - 4), 0u);
    // The phase flips on each run, so two runs bring it back to 0.
    vsync.Run();
    EXPECT_EQ(task.phase, 0);
}

TEST(CommonWindow, CopyTaskTakesHostData)
{
    const uint8_t data[32] = {};
    DmaCopyTask task;
    EXPECT_EQ(task.sourceData, nullptr);
    // The task can read from a host pointer in place of an emulated address. The data has to live
    // until the list has run.
    task.sourceData = data;
    task.destination = kHandheldSpriteTileBase;
    task.count = 32;
    cTaskList list;
    list.Add(&task);
    list.Run();
    EXPECT_FALSE(task.IsLinked());
}
