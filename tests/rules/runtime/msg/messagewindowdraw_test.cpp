/*
 * Checks what an update of the message window puts out: window rectangles, layer and blend
 * registers, sprites, queued copies and linked tasks. A test makes a window in some mode, opens
 * it, calls Update and reads the register block, the lists and the body. The name and face are
 * drawn only with a tile slot, so some tests lend the window a slot owned by the fixture and take
 * it back before teardown.
 */
#include <gtest/gtest.h>

#include "rules/runtime/messagewindow.h"

namespace {

struct Span {
    int left, right, top, bottom;
    bool operator==(const Span&) const = default;
};

// The registers pack left or top in the high byte and right or bottom in the low one. The screen's
// 240 by 160 fits in a byte.
Span Window(const RegisterBlock& r, int n)
{
    const uint16_t h = r.Get16(n == 0 ? kRegWindow0Horizontal : kRegWindow1Horizontal);
    const uint16_t v = r.Get16(n == 0 ? kRegWindow0Vertical : kRegWindow1Vertical);
    return {h >> 8, h & 0xFF, v >> 8, v & 0xFF};
}

// Both edges meet at the lower right corner of the screen, so the window covers nothing.
constexpr Span kEmpty{240, 240, 160, 160};

class MessageDrawTest : public ::testing::Test {
protected:
    void TearDown() override { MessageWindow::Destroy(w); }

    void Make(int bg, int mode)
    {
        MessageWindow::Destroy(w);
        MessageWindow::Create(w, bg, 31, 0, mode, nullptr, nullptr);
    }
    int32_t Update()
    {
        // No key is ever pressed here; the results depend on the window's state alone.
        KeyRecord keys;
        InitSpriteList(sprites, 0, 0);
        return MessageWindow::Update(w, keys, sprites, &regs, &tasks, &vsync, nullptr);
    }
    MessageWindow::Implement& Body() { return *w.body; }

    MessageWindow w;
    SpriteList sprites;
    RegisterBlock regs;
    cTaskList tasks;
    cTaskList vsync;
    // Stands in for a slot the pools would hand out.
    PoolSlot fakeSlot;
};

} // namespace

TEST_F(MessageDrawTest, GrowsFromTheBoxCentre)
{
    struct Case {
        int step;
        Span span;
    };
    // The full box is 240 by 56 around (120, 132), scaled by step / 9 and rounded down. Step 5
    // gives a width of 133, so left is 120 - 66 = 54 and right is 54 + 133 = 187; the height of 31
    // gives 132 - 15 = 117 and 148.
    const Case cases[] = {
        {1, {107, 133, 129, 135}},
        {5, {54, 187, 117, 148}},
        {8, {14, 227, 108, 157}},
    };
    for (const Case& c : cases) {
        Make(0, MessageWindow::kPlain);
        MessageWindow::Open(w);
        for (int i = 0; i < c.step; ++i) {
            Update();
        }
        EXPECT_EQ(Window(regs, 0), c.span) << c.step;
        EXPECT_EQ(Window(regs, 1), kEmpty) << c.step;
        // The text is not listed until the box has its full size.
        EXPECT_EQ(sprites.nextSprite, 0) << c.step;
    }
}

TEST_F(MessageDrawTest, OpenWindowSpansTheBottomAndListsTheText)
{
    Make(0, MessageWindow::kPlain);
    MessageWindow::OpenNow(w);
    EXPECT_EQ(Update(), 3);
    EXPECT_EQ(Window(regs, 0), (Span{0, 240, 104, 160}));
    EXPECT_EQ(Window(regs, 1), kEmpty);
    ASSERT_EQ(sprites.nextSprite, 21);
    for (int i = 0; i < 21; ++i) {
        // Seven sprites make a text line, and the three lines start at 107, 124 and 141.
        EXPECT_EQ(sprites.entries[i].attr0, 107 + 17 * (i / 7)) << i;
        EXPECT_EQ(sprites.entries[i].affineMode, 2) << i;
    }
}

TEST_F(MessageDrawTest, WritesTheLayerRegisters)
{
    struct Case {
        int bg;
        int mode;
        uint16_t inside;
        uint16_t outside;
    };
    // Outside the window the mask lacks the window's own layer bit, 0x3F without 1, 2 or 4, so the
    // layer shows only inside the box.
    const Case cases[] = {
        {0, MessageWindow::kPlain, 0x3F, 0x3E},
        {1, MessageWindow::kBlinkingFrame, 0x3F, 0x3D},
        {0, MessageWindow::kTranslucent, 0x3F | 0x2020, 0x3E},
        {2, MessageWindow::kTranslucent, 0x3F | 0x2020, 0x3B},
    };
    for (const Case& c : cases) {
        Make(c.bg, c.mode);
        regs = RegisterBlock{};
        // Filling the register with ones shows that leftover bits are cleared: the expected value
        // is 0x1F7F.
        regs.Set16(kRegBg0Control + 2 * c.bg, 0xFFFF);
        MessageWindow::OpenNow(w);
        Update();
        EXPECT_EQ(regs.Get16(kRegDisplayControl), (0x100 << c.bg) | 0x6000) << c.bg;
        EXPECT_EQ(regs.Get16(kRegBg0Control + 2 * c.bg), 0x73 | 31 << 8 | 3 << 2) << c.bg;
        EXPECT_EQ(regs.Get16(kRegBg0HorizontalOffset + 4 * c.bg), 0);
        EXPECT_EQ(regs.Get16(kRegBg0VerticalOffset + 4 * c.bg), 0xFFB0);
        EXPECT_EQ(regs.Get16(kRegWindowInside), c.inside) << c.mode;
        EXPECT_EQ(regs.Get16(kRegWindowOutside), c.outside) << c.mode;
        if (c.mode == MessageWindow::kTranslucent) {
            // Bit 6 selects alpha blending, the low bits name the window's layer as the upper
            // target and 0x3F00 all layers as lower ones. The weights are 8 of 16 for both.
            EXPECT_EQ(regs.Get16(kRegBlendControl), 0x3F40 | (1 << c.bg));
            EXPECT_EQ(regs.Get16(kRegBlendAlpha), 0x808);
        } else {
            EXPECT_EQ(regs.Get16(kRegBlendControl), 0);
        }
    }
}

TEST_F(MessageDrawTest, BlinkerOfModeOneLivesOnTheVSyncList)
{
    Make(0, MessageWindow::kBlinkingFrame);
    MessageWindow::Open(w);
    EXPECT_EQ(Body().pending.Begin(), &Body().opener); // the blinker is not pending
    Update();
    EXPECT_EQ(vsync.Begin(), &Body().blinker);
    EXPECT_EQ(tasks.Begin(), &Body().opener);
    MessageWindow::CloseNow(w);
    EXPECT_EQ(Update(), 0);
    // Closing has to unlink the blinker, since the task is a member of the body and a list must
    // not point to it once the window is destroyed.
    EXPECT_TRUE(vsync.IsEmpty());
    EXPECT_FALSE(Body().blinker.IsLinked());
    EXPECT_EQ(regs.Get16(kRegDisplayControl) & 0x6100, 0);
}

TEST_F(MessageDrawTest, OtherModesQueueTheBlinkerOnce)
{
    Make(0, MessageWindow::kPlain);
    MessageWindow::Open(w);
    Update();
    EXPECT_EQ(tasks.Begin(), &Body().blinker);
    EXPECT_EQ(tasks.Begin()->GetNext(), &Body().opener);
    EXPECT_TRUE(vsync.IsEmpty());
    regs.Set16(kRegDisplayControl, 0x0FFF | 0x6000);
    MessageWindow::CloseNow(w);
    Update();
    // Only the window's own layer and the two window bits are cleared; the other layers in 0x0FFF
    // stay on.
    EXPECT_EQ(regs.Get16(kRegDisplayControl), 0x0FFF & ~0x100);
}

TEST_F(MessageDrawTest, NameNeedsTheFaceTileSlot)
{
    Make(0, MessageWindow::kPlain);
    MessageWindow::OpenNow(w);
    MessageWindow::SetName(w, "abc");
    Update();
    EXPECT_EQ(Window(regs, 1), kEmpty);
    EXPECT_EQ(sprites.nextSprite, 21);
    EXPECT_EQ(Body().copies.Size(), 0u);
    // The change stays marked while there is no slot, so the name is still copied once one
    // arrives.
    EXPECT_EQ(Body().nameChanged, 1);

    Body().faceSlot.slot = &fakeSlot;
    Update();
    EXPECT_EQ(Window(regs, 1), (Span{128, 240, 80, 104}));
    // The high byte holds the masks of window 1, which now frames the name.
    EXPECT_EQ(regs.Get16(kRegWindowInside), 0x3F3F);
    EXPECT_EQ(regs.Get16(kRegWindowOutside), 0x3E3E);
    ASSERT_EQ(sprites.nextSprite, 24);
    for (int i = 21; i < 24; ++i) {
        EXPECT_EQ(sprites.entries[i].attr0, 84);
        EXPECT_EQ(sprites.entries[i].affineMode, 0);
    }
    ASSERT_EQ(Body().copies.Size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        // The name takes three blocks of 8 tiles from tile 96. A tile has 32 bytes, so a block is
        // 256 bytes or 64 words.
        EXPECT_EQ(Body().copies[i].destination, kHandheldSpriteTileBase + (96 + 8 * i) * 32) << i;
        EXPECT_EQ(Body().copies[i].control, kDmaEnable | kDmaWords | 64u) << i;
    }
    EXPECT_EQ(Body().nameChanged, 0);
    // Unchanged names queue nothing more.
    Update();
    EXPECT_EQ(Body().copies.Size(), 3u);
    // The slot belongs to the fixture, so it is taken away before TearDown destroys the window.
    Body().faceSlot.slot = nullptr;
}

TEST_F(MessageDrawTest, ShownFaceQueuesItsFrameOnce)
{
    Make(0, MessageWindow::kPlain);
    MessageWindow::OpenNow(w);
    Body().faceSlot.slot = &fakeSlot;
    Body().facePalette.slot = &fakeSlot;
    // The flags are set directly, so that no face picture has to be loaded.
    Body().faceShown = 1;
    Body().faceChanged = 1;
    Update();
    // An empty face frame: both copies are queued with nothing to move.
    ASSERT_EQ(Body().copies.Size(), 2u);
    EXPECT_EQ(Body().copies[0].destination, kHandheldSpriteTileBase);
    EXPECT_EQ(Body().copies[1].destination, kHandheldSpritePaletteBase);
    EXPECT_EQ(Body().copies[0].control, 0u);
    EXPECT_EQ(Body().faceChanged, 0);
    Update();
    EXPECT_EQ(Body().copies.Size(), 2u);
    Body().faceSlot.slot = nullptr;
    Body().facePalette.slot = nullptr;
}

TEST_F(MessageDrawTest, PendingCopiesAreBounded)
{
    Make(0, MessageWindow::kPlain);
    MessageWindow::OpenNow(w);
    Body().faceSlot.slot = &fakeSlot;
    const size_t capacity = Body().copies.Capacity();
    // A round queues three copies, so two extra rounds exceed the capacity even after the division
    // rounds down: a capacity of 64 would get 23 rounds and 69 copies.
    const size_t rounds = capacity / 3 + 2;
    for (size_t i = 0; i < rounds; ++i) {
        MessageWindow::SetName(w, "ab");
        Update();
    }
    EXPECT_EQ(Body().copies.Size(), capacity);
    EXPECT_GT(Body().copies.DroppedCount(), 0u);
    // Order and content are kept up to the bound.
    for (size_t i = 0; i < capacity; ++i) {
        EXPECT_EQ(Body().copies[i].destination, kHandheldSpriteTileBase + (96 + 8 * (i % 3)) * 32);
    }
    Body().faceSlot.slot = nullptr;
}

TEST_F(MessageDrawTest, OpeningTaskRunsOnceWithoutFault)
{
    // Task lists never run in this system; run the tasks by hand to show
    // they stay inside the emulated space.
    Make(0, MessageWindow::kBlinkingFrame);
    // The opener returns false because it is done after one run; the blinker returns true to stay
    // on its list.
    EXPECT_FALSE(Body().opener.Run());
    EXPECT_TRUE(Body().blinker.Run());
    EXPECT_EQ(Body().blinker.phase, 1);
    // A screen block has 0x800 bytes, with 2 bytes per entry and 32 entries per row. The two
    // checks read column 16 of row 0 and column 0 of row 3.
    const uint32_t map = kHandheldVideoBase + 31 * 0x800;
    EXPECT_EQ(HandheldRead16(map + 2 * 16), Body().firstTile); // name plate corner
    EXPECT_EQ(HandheldRead16(map + 2 * 3 * 32), Body().firstTile); // text box corner
}
