/*
 * Gives a test a freshly initialised headless device and hands the global state back afterwards.
 * SetUp calls Make, which replaces any existing device, so a test may call Make again with other
 * options; the three pointers hold only until the next Release.
 */
#pragma once

#include <gtest/gtest.h>

#include "platform/gfx/headless.h"
#include "render/device/cdevice.h"

namespace rendertest {

// A device initialised as the shell does, without a window.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Make(3); }
    void TearDown() override
    {
        if (pel::HasDevice()) pel::GetDevice()->Release();
        // Clears a factory the test may have set, so it cannot leak into the next test.
        pel::gfx::SetDeviceFactory(nullptr);
    }

    void Make(int options, int maxSamples = 8)
    {
        if (pel::HasDevice()) pel::GetDevice()->Release();
        device = pel::GetDevice();
        ASSERT_TRUE(device->Init(nullptr, 1280, 720, maxSamples, 28, 45, 0, 2, 0, options));
        hd = pel::gfx::headless::AsHeadless(device->GetGfxDevice());
        ASSERT_NE(hd, nullptr);
        ctx = device->GetContext();
    }

    pel::gfx::headless::Log& Log() { return hd->GetLog(); }

    pel::CDevice* device = nullptr;
    pel::gfx::headless::HeadlessDevice* hd = nullptr;
    pel::CContext* ctx = nullptr;
};

} // namespace rendertest
