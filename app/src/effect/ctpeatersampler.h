#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/device/renderstate.h"

namespace pel {

// The effect system's shared state objects. Entry 0 is the default
// rasterizer state. Create needs the device.
class CTPeaterSampler {
public:
    CTPeaterSampler();

    // The number (0-8) of the effect sampler for an addressing kind and the repeat flags
    // along U and V: kind 0 plain, 1 U mirrored, 2 V mirrored, 3 both.
    static int32_t Get(int32_t kind, bool repeatU, bool repeatV);

    // Null outside the table.
    CRasterizerState* GetState(int index) const;

    static CTPeaterSampler* Create();
    static void Destroy();
    // Null before Create.
    static CTPeaterSampler* Instance();

private:
    std::vector<std::unique_ptr<CRasterizerState>> m_states;
};

} // namespace pel
