#pragma once

#include "effect/ctpeatersampler.h"
#include "render/device/renderstate.h"
#include "render/devicefixture.h"

namespace shapetest {

// A device with the state tables and the effect system's states, as the
// shape renderer finds them in the running program.
class ShapeDrawTest : public rendertest::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        pel::CreateDepthStates();
        pel::CreateBlendStates();
        pel::CTPeaterSampler::Create();
    }
    void TearDown() override
    {
        pel::CTPeaterSampler::Destroy();
        DeviceTest::TearDown();
    }
};

} // namespace shapetest
