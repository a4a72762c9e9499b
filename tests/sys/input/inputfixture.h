/*
 * Gives input tests a complete input stack over a scripted back end, with fixed bindings in place
 * of saved options. Tests change the back end, call Frame(), then read Pad() or the global button
 * queries. The back end, bindings and query hooks are global state, so TearDown clears them for
 * the next test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/input/pinput.h"
#include "sys/input/ccontroller.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"

namespace pel::test {

// The default bindings of the play data's fresh options.
inline uint32_t DefaultPadMask(int n)
{
    static constexpr uint32_t kMasks[14] = {0x1,  0x80,   0x20,   0x40000000, 0x100, 0x8,  0x1000,
                                            0x800, 0x400, 0x8000, 0x80000000, 0x200, 0x10, 0x40};
    // A number outside the table yields 0, an empty mask that no pad button can satisfy.
    return (n >= 0 && n < 14) ? kMasks[n] : 0;
}

inline uint8_t DefaultKeyCode(int n)
{
    static constexpr uint8_t kKeys[34] = {0x2F, 0x10, 0x13, 0x2E, 0x22, 0x21, 0x14, 0xFA, 0x0E, 0xFB, 0x39, 0x2A,
                                          0xC9, 0xD1, 0x11, 0x20, 0x1F, 0x1E, 0xC8, 0xCD, 0xD0, 0xCB, 0x0F, 0x17,
                                          0x18, 0x19, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    return (n >= 0 && n < 34) ? kKeys[n] : 0;
}

// A peripheral over the scripted back end, with the keyboard device and
// the pointer input, as the game thread sets them up.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetInputBackend(&backend);
        SetButtonBindingSource({DefaultPadMask, DefaultKeyCode});
        touch = std::make_unique<CTouch>();
        controller = std::make_unique<CController>();
        peripheral = std::make_unique<CPeripheral>();
    }
    void TearDown() override
    {
        // The devices go in reverse order of creation, while the back end is still installed.
        peripheral.reset();
        controller.reset();
        touch.reset();
        SetButtonBindingSource({});
        SetFreeFieldControlQuery(nullptr);
        CTouch::SetWheelSource(nullptr);
        // The back end is a member of this fixture, so the global pointer would dangle if it were
        // left set.
        platform::SetInputBackend(nullptr);
    }

    CControllerOld& Pad() { return *peripheral->GetPadState(0); }
    void Frame() { peripheral->Update(); }
    // User 0 is the pad that Pad() reads; the default reading is a connected pad with nothing
    // pressed.
    void ConnectPad(const platform::PadReading& r = {}, int user = 0) { backend.SetPad(user, true, r); }

    platform::ScriptedInput backend;
    std::unique_ptr<CTouch> touch;
    std::unique_ptr<CController> controller;
    std::unique_ptr<CPeripheral> peripheral;
};

} // namespace pel::test
