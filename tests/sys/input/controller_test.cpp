/*
 * Tests pad and keyboard input against a scripted backend, so no real device is needed. A typical
 * test sets keys or a pad reading, calls Frame to run one update, then checks the pad state.
 * Presses and triggers are edges against the frame before, so the number and order of Frame calls
 * matter. The last two tests use CController and PerfTimer on their own, without the fixture.
 */
#include <thread>
#include <vector>

#include "inputfixture.h"

namespace pel::test {
namespace {

using Controller = InputFixture;

// One pacing setup with the frames on which a held button or key must pulse.
struct RepeatCase {
    uint32_t delay;
    // Frames skipped between later pulses: 2 gives a pulse on every third frame, 0 on every frame.
    uint32_t interval;
    std::vector<int> frames; // the first pulses, frames counted from 1
};

TEST_F(Controller, RepeatPulsesFollowDelayAndInterval)
{
    // Frame 1 pulses, the next pulse comes delay frames later (1 + 16 = 17), then one follows
    // every interval + 1 frames (20, 23, 26).
    const RepeatCase cases[] = {
        {16, 2, {1, 17, 20, 23, 26, 29}},
        {6, 0, {1, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
    };
    for (const RepeatCase& c : cases) {
        Pad().SetKeyRepeatDelay(c.delay);
        Pad().SetKeyRepeatInterval(c.interval);
        platform::PadReading r;
        r.buttons = platform::kPadA;
        ConnectPad(r);
        std::vector<int> padFrames, keyFrames;
        backend.SetKey(0x2C, true);
        for (int f = 1; f <= 30; ++f) {
            Frame();
            if (Pad().GetRepeat() & kPadA) padFrames.push_back(f);
            if (Pad().IsKeyRepeat(0x2C)) keyFrames.push_back(f);
        }
        EXPECT_EQ(padFrames, c.frames) << "delay " << c.delay;
        EXPECT_EQ(keyFrames, c.frames) << "delay " << c.delay;
        // Both inputs are released for one frame, so the next case starts with a fresh press
        // rather than a running hold.
        backend.SetPad(0, false);
        backend.ClearKeys();
        Frame();
    }
}

TEST_F(Controller, HeldBitRepeatsUntilFrameNinetyEight)
{
    platform::PadReading r;
    r.buttons = platform::kPadX;
    ConnectPad(r);
    int pulses = 0, last = 0;
    for (int f = 1; f <= 100; ++f) {
        Frame();
        if (Pad().GetRepeat() & kPadX) {
            ++pulses;
            last = f;
        }
    }
    EXPECT_EQ(last, 98);
    // 1 for the first press, then 28 pulses from 17 to 98 in steps of 3, which makes 29. The next
    // would fall on frame 101, past the end of the loop.
    EXPECT_EQ(pulses, 1 + (98 - 17) / 3 + 1);
}

TEST_F(Controller, BindingAddedWhileHoldingNeverPresses)
{
    bool on = true;
    // Both callbacks already return true when added, so the first frame shows them as held but
    // without a press edge. They read the flag by reference, so the test can release and press
    // them later.
    Pad().AddCallback(100, [&] { return on; }, 0x100);
    Pad().AddCallbackWithCode(101, [&] { return on; }, 250);
    Frame();
    EXPECT_TRUE(Pad().GetCurrent() & 0x100);
    EXPECT_FALSE(Pad().GetPressed() & 0x100);
    EXPECT_TRUE(Pad().IsKeyHold(250));
    EXPECT_FALSE(Pad().IsKeyTrigger(250));
    on = false;
    Frame();
    on = true;
    Frame();
    EXPECT_TRUE(Pad().GetPressed() & 0x100);
    EXPECT_TRUE(Pad().IsKeyTrigger(250));
    // An id already present keeps its binding.
    Pad().AddCallback(100, [] { return false; }, 0x200);
    Frame();
    EXPECT_TRUE(Pad().GetCurrent() & 0x100);
    EXPECT_EQ(Pad().RemovePadCallback(100), 1);
    EXPECT_EQ(Pad().RemovePadCallback(100), 0);
    EXPECT_EQ(Pad().RemoveKeyCallback(101), 1);
}

TEST_F(Controller, SwapChangeGivesNoPress)
{
    platform::PadReading r;
    r.buttons = platform::kPadA;
    ConnectPad(r);
    Frame();
    Frame();
    EXPECT_TRUE(Pad().GetCurrent() & kPadDecide);
    // The button stays down while its meaning changes from decide to cancel; a press edge here
    // would be a cancel the player did not make.
    Pad().SetDecideCancelSwap(true);
    Frame();
    EXPECT_TRUE(Pad().GetCurrent() & kPadCancel);
    EXPECT_FALSE(Pad().GetCurrent() & kPadDecide);
    EXPECT_EQ(Pad().GetPressed() & (kPadCancel | kPadDecide), 0u);
}

TEST_F(Controller, DeadZoneClampsAndKeepsSize)
{
    // 0.39 drops to 0, while 0.41 passes unchanged and is not rescaled from the edge of the dead
    // zone. Sizes above 1 are cut to 1 with the sign kept.
    const struct {
        float in;
        float out;
    } cases[] = {{0.39f, 0.0f}, {-0.39f, 0.0f}, {0.41f, 0.41f}, {0.5f, 0.5f}, {-1.2f, -1.0f}, {1.5f, 1.0f}};
    for (const auto& c : cases) {
        // The hook holds c by reference, so it must be replaced before a Frame runs after this
        // pass.
        Pad().m_keyboardHook = [&](PadStat_s&) {
            for (int a = 0; a < 4; ++a) Pad().SetStickAxis(a, c.in);
        };
        Frame();
        for (int a = 0; a < 4; ++a) EXPECT_FLOAT_EQ(Pad().GetAxis(a), c.out) << c.in;
    }
    // The wheel-up bit skips the stick post-processing.
    Pad().m_keyboardHook = [&](PadStat_s& w) {
        w |= kPadWheelUp;
        Pad().SetStickAxis(0, 0.2f);
    };
    Frame();
    EXPECT_FLOAT_EQ(Pad().GetAxis(0), 0.2f);
}

TEST_F(Controller, RawStickThresholdSetsDirection)
{
    Pad().m_stickToDirection = true;
    // A direction starts at 15699; 15698 gives none. Each axis counts on its own, so a diagonal
    // push sets two bits.
    const struct {
        int16_t lx, ly;
        uint32_t bits;
    } cases[] = {
        {15698, 0, 0}, {15699, 0, kPadRight}, {-15699, 0, kPadLeft}, {0, 15699, kPadUp},
        {0, -15699, kPadDown}, {-15698, 15698, 0}, {20000, 20000, kPadRight | kPadUp},
    };
    for (const auto& c : cases) {
        platform::PadReading r;
        r.thumbLX = c.lx;
        r.thumbLY = c.ly;
        ConnectPad(r);
        Frame();
        EXPECT_EQ(Pad().GetCurrent() & kPadDirections, c.bits) << c.lx << "," << c.ly;
    }
}

TEST_F(Controller, StickAxesDivideBySignSelector)
{
    platform::PadReading r;
    r.thumbLY = 32767; // pushed up
    r.thumbLX = 16384;
    ConnectPad(r);
    Frame();
    EXPECT_LT(Pad().GetAxis(1), -0.99f);
    // 16384 / 32768 is 0.5; the result is negative until m_horizontalSign is set.
    EXPECT_FLOAT_EQ(Pad().GetAxis(0), -0.5f);
    Pad().m_horizontalSign = true;
    Frame();
    EXPECT_FLOAT_EQ(Pad().GetAxis(0), 0.5f);
}

TEST_F(Controller, KeyboardHookArrowsGiveOnlyUpWithStickToDirection)
{
    Pad().m_stickToDirection = true;
    backend.SetKey(0xCB, true);
    backend.SetKey(0xC8, true);
    Frame();
    EXPECT_EQ(Pad().GetCurrent() & kPadDirections, uint32_t(kPadUp));
    EXPECT_TRUE(Pad().m_stickSetByKeys);
}

TEST_F(Controller, HookDisabledArrowsGiveDirections)
{
    Pad().m_hookDisabled = true;
    backend.SetKey(0xCD, true);
    Frame();
    EXPECT_EQ(Pad().GetCurrent() & kPadDirections, uint32_t(kPadRight));
    // The key is still down, so it is this flag that takes the direction away.
    Pad().m_arrowsDisabled = true;
    Frame();
    EXPECT_EQ(Pad().GetCurrent() & kPadDirections, 0u);
}

TEST_F(Controller, PadButtonsSetTwoBits)
{
    platform::PadReading r;
    r.buttons = platform::kPadY | platform::kPadStart | platform::kPadDpadLeft;
    r.leftTrigger = 61;
    r.rightTrigger = 60;
    ConnectPad(r);
    Frame();
    // The whole value is compared, so these six bits must be set and no others.
    EXPECT_EQ(Pad().GetCurrent(), 0x1000u | 0x1000000u | 0x8u | 0x80u | 0x40000000u | 0x400000u);
    EXPECT_TRUE(Pad().IsConnected());
    EXPECT_TRUE(Pad().JustConnected());
    EXPECT_TRUE(Pad().m_padInUse);
    backend.SetPad(0, false);
    Frame();
    EXPECT_EQ(Pad().GetCurrent(), 0u);
    EXPECT_FALSE(Pad().IsConnected());
    EXPECT_FALSE(Pad().m_padInUse);
    EXPECT_TRUE(Pad().JustDisconnected());
}

TEST_F(Controller, SlotTableTakesLowestFreeConnectedUser)
{
    ConnectPad({}, 2);
    ConnectPad({}, 3);
    Frame();
    EXPECT_EQ(GetXInputSlot(peripheral->GetSlotTable(), 0), 2);
    EXPECT_EQ(GetXInputSlot(peripheral->GetSlotTable(), 1), 3);
    // Slot 0 falls empty and user 3 is not moved into it, so the pad reads as disconnected until
    // user 1 takes the slot.
    backend.SetPad(2, false);
    Frame();
    EXPECT_EQ(GetXInputSlot(peripheral->GetSlotTable(), 0), -1);
    EXPECT_FALSE(Pad().IsConnected());
    ConnectPad({}, 1);
    Frame();
    EXPECT_EQ(GetXInputSlot(peripheral->GetSlotTable(), 0), 1);
    EXPECT_EQ(GetXInputSlot(peripheral->GetSlotTable(), 5), -1);
}

TEST_F(Controller, RumbleStopsAfterItsFrames)
{
    ConnectPad();
    Frame();
    StartVibration(1, false, 30);
    EXPECT_EQ(backend.GetRumble(0).left, 6000);
    EXPECT_EQ(backend.GetRumble(0).right, 5000);
    int updates = 0;
    while (Pad().IsRumbleActive() && updates < 100) {
        Frame();
        ++updates;
    }
    // The rumble ends one update after its 30 frames, hence 31.
    EXPECT_EQ(updates, 31);
    EXPECT_EQ(backend.GetRumble(0).left, 0);

    StartVibration(7, true, 30); // level clamps to 3
    EXPECT_EQ(backend.GetRumble(0).left, 8000);
    // Twice the given 30 frames: with true as the second argument the rumble goes on until
    // StopRumble.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(Pad().IsRumbleActive());
    Pad().StopRumble();
    EXPECT_FALSE(Pad().IsRumbleActive());

    // Switch off: nothing starts.
    Pad().m_rumbleSwitch = false;
    // An unchanged call count shows that no rumble command is sent at all, not even one of zero
    // strength.
    int calls = backend.GetRumble(0).calls;
    StartVibration(0, false, 10);
    EXPECT_EQ(backend.GetRumble(0).calls, calls);
}

TEST_F(Controller, VibrationNeedsConnectedPad)
{
    StartVibration(0, false, 10);
    EXPECT_FALSE(Pad().IsRumbleActive());
}

TEST_F(Controller, KeyboardEdgesAndLostDevice)
{
    backend.SetKey(0x1E, true);
    Frame();
    EXPECT_TRUE(Pad().IsKeyTrigger(0x1E));
    EXPECT_TRUE(Pad().IsKeyHold(0x1E));
    EXPECT_TRUE(Pad().IsAnyKeyHeld());
    Frame();
    EXPECT_FALSE(Pad().IsKeyTrigger(0x1E));
    EXPECT_TRUE(Pad().IsKeyHold(0x1E));
    // Losing the device drops the hold, so when it returns the same key counts as newly pressed.
    backend.SetKeyboardLost(true);
    Frame();
    EXPECT_FALSE(Pad().IsKeyHold(0x1E));
    backend.SetKeyboardLost(false);
    Frame();
    EXPECT_TRUE(Pad().IsKeyTrigger(0x1E));
    Pad().ClearKeyboardState();
    EXPECT_FALSE(Pad().IsKeyHold(0x1E));
}

TEST_F(Controller, WindowThreadClearMeetsUpdateUnderLock)
{
    backend.SetKey(0x39, true);
    std::thread window([this] {
        for (int i = 0; i < 2000; ++i) Pad().ClearKeyboardState();
    });
    for (int i = 0; i < 2000; ++i) Frame();
    window.join();
    // The other thread may have cleared the keys after the last update, so one more frame reads
    // the held key in again.
    Frame();
    EXPECT_TRUE(Pad().IsKeyHold(0x39));
}

TEST_F(Controller, DisabledStateOnlyResets)
{
    ConnectPad();
    Pad().SetKeyRepeatDelay(6);
    // While disabled, a frame puts the repeat delay back to 16 and reports no pad, although one is
    // connected.
    Pad().m_enabled = false;
    Frame();
    EXPECT_EQ(Pad().GetKeyRepeatDelay(), 16u);
    EXPECT_FALSE(Pad().IsConnected());
}

TEST_F(Controller, SingleRepeatPicksFirstMaskedBit)
{
    platform::PadReading r;
    r.buttons = platform::kPadDpadDown | platform::kPadDpadUp;
    ConnectPad(r);
    Frame();
    EXPECT_EQ(Pad().GetSingleRepeat(), uint32_t(kPadUp));
}

TEST(ControllerRecords, PollReadsPadsAndKeys)
{
    platform::ScriptedInput backend;
    platform::SetInputBackend(&backend);
    platform::PadReading r;
    r.buttons = platform::kPadA;
    r.thumbLY = 32767;
    r.rightTrigger = 255;
    backend.SetPad(1, true, r);
    CController c;
    EXPECT_TRUE(c.Bind(nullptr));
    // The only pad is user 1, so there is one record; its index gives the user number, not the
    // record's place.
    ASSERT_EQ(c.GetRecordCount(), 1u);
    backend.SetKey(0x01, true);
    c.Poll(0.016f);
    CController::Record rec = c.GetRecord(0);
    EXPECT_EQ(rec.index, 1);
    // A (button 2) also means decide; Escape is button 1 on the first record.
    EXPECT_EQ(rec.current & 0x4, 0x4u);
    EXPECT_EQ(rec.current & 0x20000000u, 0x20000000u);
    EXPECT_EQ(rec.current & 0x2, 0x2u);
    EXPECT_EQ(rec.current & (1u << 21), 1u << 21); // stick up
    EXPECT_LT(rec.axes[1], -0.99f);
    EXPECT_FLOAT_EQ(rec.triggers[1], 1.0f);
    EXPECT_EQ(c.GetKeyState()[0x01], 0x80);
    // The backend is a local object, so it must be unregistered before it goes out of scope.
    platform::SetInputBackend(nullptr);
}

TEST(PerfTimerTest, ElapsedIsNotNegative)
{
    PerfTimer t;
    t.Init();
    t.Restart();
    EXPECT_GE(t.GetElapsedSeconds(), 0.0);
}

} // namespace
} // namespace pel::test
