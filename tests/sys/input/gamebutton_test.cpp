/*
 * Turns scripted keyboard, pad and pointer input into button answers, stick vectors and bits of
 * the pad word, and checks the results. A test puts state into the back end, runs Frame() for one
 * peripheral update, then queries. Trigger answers depend on the frame before, so the order and
 * number of Frame() calls matter. Tests that let keys act as a pad install EmulatePadFromKeyboard
 * before the frame. The roster test at the end is a plain table lookup and needs no fixture.
 */
#include "inputfixture.h"

namespace pel::test {
namespace {

using GameButtons = InputFixture;

TEST_F(GameButtons, KeyAnswersAloneWhenHeld)
{
    backend.SetKey(0x2F, true); // V, button 0
    Frame();
    EXPECT_TRUE(IsButtonHold(0));
    EXPECT_TRUE(IsButtonTrigger(0));
    EXPECT_TRUE(IsButtonRepeat(0));
    // The key stays down, so this second frame separates hold from trigger: hold lasts, trigger
    // covers just the frame of the press.
    Frame();
    EXPECT_TRUE(IsButtonHold(0));
    EXPECT_FALSE(IsButtonTrigger(0));
}

TEST_F(GameButtons, PadMaskAnswersWhenKeyIsUp)
{
    platform::PadReading r;
    r.buttons = platform::kPadA;
    ConnectPad(r);
    Frame();
    EXPECT_TRUE(IsButtonTrigger(7)); // decide follows A
    EXPECT_TRUE(IsButtonHold(7));
    EXPECT_FALSE(IsButtonTrigger(8));
    // Buttons 14-33 consult only the key.
    EXPECT_FALSE(IsButtonHold(14));
}

TEST_F(GameButtons, EmptyMaskReadsFalse)
{
    SetButtonBindingSource({[](int) { return 0u; }, DefaultKeyCode});
    Frame();
    for (int n = 0; n < 14; ++n) {
        EXPECT_FALSE(IsButtonTrigger(n)) << n;
        EXPECT_FALSE(IsButtonRepeat(n)) << n;
        EXPECT_FALSE(IsButtonHold(n)) << n;
    }
    // Valid numbers run from 0 to 33, so 34 and -1 lie just outside either end.
    EXPECT_FALSE(IsButtonTrigger(34));
    EXPECT_FALSE(IsButtonTrigger(-1));
}

TEST_F(GameButtons, VirtualKeyFromBindingTriggersDecide)
{
    bool click = false;
    // 250 is 0xFA, the code DefaultKeyCode gives button 7, so this callback plays the part of that
    // key. It captures click by reference, and the change below counts from the next frame.
    Pad().AddCallbackWithCode(61440, [&] { return click; }, 250);
    Frame();
    EXPECT_FALSE(IsButtonTrigger(7));
    click = true;
    Frame();
    EXPECT_TRUE(IsButtonTrigger(7));
}

TEST_F(GameButtons, MoveStickWBeatsS)
{
    platform::PadReading r;
    r.thumbLX = 32767;
    ConnectPad(r);
    backend.SetKey(0x11, true); // W
    backend.SetKey(0x1F, true); // S
    Frame();
    // W and S are both down, yet x is W's full -1; adding the two would give 0.
    Eigen::Vector3f v = GetMoveStickVector();
    EXPECT_FLOAT_EQ(v.x(), -1.0f);
    EXPECT_FLOAT_EQ(v.y(), 0.0f);
}

TEST_F(GameButtons, MoveStickFollowsPadWithoutKeys)
{
    platform::PadReading r;
    // Stick up comes out as negative x in the move vector, the same direction W gives.
    r.thumbLY = 32767; // up
    ConnectPad(r);
    Pad().m_keyboardHook = EmulatePadFromKeyboard;
    Frame();
    Eigen::Vector3f v = GetMoveStickVector();
    EXPECT_LT(v.x(), -0.99f);
    EXPECT_FLOAT_EQ(v.z(), 0.0f);
}

TEST_F(GameButtons, MenuArrowZeroesThenAppliesBoundKeys)
{
    Pad().m_keyboardHook = EmulatePadFromKeyboard;
    backend.SetKey(0xC8, true); // Up arrow: the hook sets the stick
    Frame();
    EXPECT_TRUE(Pad().m_stickSetByKeys);
    EXPECT_FLOAT_EQ(Pad().GetAxis(1), -1.0f);
    // Axis 1 holds -1, but it came from the keyboard hook, so the move vector drops it and asks
    // the bound keys of buttons 14 to 17. The Up arrow is none of those, hence 0.
    Eigen::Vector3f v = GetMoveStickVector();
    EXPECT_FLOAT_EQ(v.x(), 0.0f);
    EXPECT_FLOAT_EQ(GetCameraStickVector().x(), -1.0f); // Up arrow is camera button 18
}

TEST_F(GameButtons, FreeFieldControlLeavesWordAlone)
{
    Pad().m_keyboardHook = EmulatePadFromKeyboard;
    backend.SetKey(0x1C, true); // Enter
    Frame();
    EXPECT_TRUE(Pad().GetCurrent() & kPadDecide);
    // Enter stays down across both frames, so the query alone accounts for the missing decide bit.
    SetFreeFieldControlQuery([] { return true; });
    Frame();
    EXPECT_FALSE(Pad().GetCurrent() & kPadDecide);
}

TEST_F(GameButtons, HookRowsOverwriteEarlierOnes)
{
    Pad().m_keyboardHook = EmulatePadFromKeyboard;
    backend.SetKey(0xCB, true);
    backend.SetKey(0xCD, true);
    backend.SetKey(0x10, true);
    backend.SetKey(0x0E, true);
    Frame();
    // Left (0xCB) and Right (0xCD) write the same axis and Right wins with 1, while the bits for
    // L1 and cancel are both kept.
    EXPECT_FLOAT_EQ(Pad().GetAxis(0), 1.0f);
    EXPECT_TRUE(Pad().GetCurrent() & kPadL1);
    EXPECT_TRUE(Pad().GetCurrent() & kPadCancel);
}

TEST_F(GameButtons, TalkModeLeavesRemoveBindings)
{
    EXPECT_FALSE(IsTalkInputMode());
    LeaveTalkInputMode();
    EXPECT_FALSE(IsTalkInputMode());
    EnterTalkInputMode();
    Pad().AddCallback(7, [] { return true; }, 0x1);
    Pad().AddCallback(9, [] { return true; }, 0x1);
    LeaveTalkInputMode();
    EXPECT_FALSE(IsTalkInputMode());
    // Leaving has already removed the binding for 7, so 0 is returned here; the one for 9 survived
    // and is found.
    EXPECT_EQ(Pad().RemovePadCallback(7), 0);
    EXPECT_EQ(Pad().RemovePadCallback(9), 1);
}

TEST_F(GameButtons, SystemKeysTurnPointerIntoBits)
{
    static int32_t wheel = 0;
    CTouch::SetWheelSource([] { return wheel; });
    RegisterSystemKeys();
    touch->SetButtonPoint(1, 5, 5);
    touch->TouchDown(1, 5, 5);
    wheel = 120;
    // The snapshot and the wheel delta must be taken before Frame(), which polls the callbacks
    // that read them.
    touch->Update();
    touch->LatchWheelDelta();
    Frame();
    EXPECT_TRUE(Pad().GetCurrent() & kPadCancel);
    EXPECT_TRUE(Pad().GetCurrent() & kPadWheelUp);
    wheel = -240;
    touch->LatchWheelDelta();
    Frame();
    EXPECT_TRUE(Pad().GetCurrent() & kPadWheelDown);
    EXPECT_FALSE(Pad().GetCurrent() & kPadWheelUp);
}

TEST(RosterVillager, TableBoundaries)
{
    // Rows sit at the edges of runs. Those at 5, 39, 41, 43, 48, 50 and 56 give index minus 4,
    // while 40 and 49 break the pattern with 35. Indices below 5 or from 88 up give 0.
    const struct {
        int index, villager;
    } cases[] = {
        {-1, 0}, {0, 0},  {4, 0},  {5, 1},   {39, 35}, {40, 35}, {41, 37}, {43, 39}, {44, 115}, {47, 115},
        {48, 44}, {49, 35}, {50, 46}, {56, 52}, {57, 58}, {58, 53}, {67, 53}, {68, 60}, {71, 60}, {72, 68},
        {82, 68}, {83, 98}, {87, 98}, {88, 0},  {1000, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GetRosterVillager(c.index), c.villager) << c.index;
}

} // namespace
} // namespace pel::test
