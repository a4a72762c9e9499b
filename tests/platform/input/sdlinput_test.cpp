/*
 * Checks the SDL input back end from the scancode table up to keyboard and pad reads. The table
 * tests call ScancodeToDik directly; the others open an SdlInput in the fixture, feed it through
 * SDL's event queue or a virtual controller, then read the state back. The queue is shared by the
 * process, so these tests flush it when they end.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/input/sdlinput.h"

namespace pel::platform::test {
namespace {

TEST(ScancodeTable, MapsToDirectInputCodes)
{
    const struct {
        int scancode;
        uint8_t dik;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_W, 0x11},  {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_A, 0x1E},      {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_8, 0x09},      {SDL_SCANCODE_UNKNOWN, 0}, {-1, 0},
        {SDL_NUM_SCANCODES, 0},      {100000, 0},
    };
    // A scancode without a key gives 0, and so do -1, SDL_NUM_SCANCODES and 100000, which lie
    // outside the table.
    for (const auto& c : cases) EXPECT_EQ(ScancodeToDik(c.scancode), c.dik) << c.scancode;
}

TEST(ScancodeTable, CodesAreUnique)
{
    // Two scancodes may share a key (the two backslash positions); no
    // other code repeats.
    int seen[256] = {};
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) ++seen[ScancodeToDik(s)];
    // Starts at 1 because every unmapped scancode counts towards code 0.
    for (int code = 1; code < 256; ++code) {
        if (code == 0x2B || code == 0x70) continue;
        EXPECT_LE(seen[code], 1) << code;
    }
}

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already set in the environment; the dummy one is just
        // the default.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        input = SdlInput::Open();
        if (!input) GTEST_SKIP() << "no SDL game-controller subsystem: " << SDL_GetError();
    }
    void TearDown() override { input.reset(); }

    std::unique_ptr<SdlInput> input;
};

TEST_F(SdlInputTest, PushedKeyEventsReachKeyboard)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    // SDL_PushEvent returns 1 when the event was queued and 0 when a filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    uint8_t keys[256] = {};
    ASSERT_TRUE(input->ReadKeyboard(keys));
    // The keyboard array is indexed by the mapped code, not the scancode: W is 0x11, and a held
    // key reads 0x80.
    EXPECT_EQ(keys[0x11], 0x80);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    ASSERT_TRUE(input->ReadKeyboard(keys));
    EXPECT_EQ(keys[0x11], 0);

    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&e);
    SDL_Event f{};
    f.type = SDL_WINDOWEVENT;
    f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&f);
    ASSERT_TRUE(input->ReadKeyboard(keys));
    EXPECT_EQ(keys[0x1C], 0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(SdlInputTest, NoPadReadsNothing)
{
    PadReading r;
    // A marker value: a failed read must leave the caller's reading as it was.
    r.buttons = 0x1234;
    EXPECT_FALSE(input->IsPadConnected(0));
    EXPECT_FALSE(input->ReadPad(0, r));
    EXPECT_EQ(r.buttons, 0x1234);
    EXPECT_FALSE(input->ReadPad(7, r));
    input->SetRumble(0, 100, 100);
    // A removal for an instance nobody holds changes nothing.
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = 12345;
    SDL_PushEvent(&e);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(SdlInputTest, VirtualControllerReadsInPadConvention)
{
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    SDL_PumpEvents(); // the added event reaches the watch
    // The test's own handle, through which it sets the virtual axes and buttons.
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    ASSERT_NE(joy, nullptr);
    ASSERT_TRUE(input->IsPadConnected(0));
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768); // SDL: up
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // Virtual values take effect at the next joystick update; without this call the read below
    // would miss them.
    SDL_JoystickUpdate();
    PadReading r;
    ASSERT_TRUE(input->ReadPad(0, r));
    // SDL's Y axis is negative upwards and the pad's is positive, so -32768 flips to 32768, one
    // more than 16 signed bits hold, and must come out as 32767.
    EXPECT_EQ(r.thumbLY, 32767);
    // The trigger's 0 to 32767 is scaled to one byte, so a full pull reads 255.
    EXPECT_EQ(r.rightTrigger, 255);
    EXPECT_TRUE(r.buttons & kPadA);
    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(index);
    // Lets SDL deliver the removal, after which slot 0 must read as empty again.
    SDL_PumpEvents();
    EXPECT_FALSE(input->IsPadConnected(0));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

} // namespace
} // namespace pel::platform::test
