#pragma once

#include <gtest/gtest.h>

#include "render/shader/cshader.h"

namespace pel_test {

// Shared shaders made without a device (the HUD's fonts make one) belong to
// no device that would free them; they go when the program's tests end.
class ShaderSweep : public ::testing::Environment {
public:
    void TearDown() override { pel::DeleteAllShaders(); }
};

inline ::testing::Environment* const kShaderSweep = ::testing::AddGlobalTestEnvironment(new ShaderSweep);

} // namespace pel_test
