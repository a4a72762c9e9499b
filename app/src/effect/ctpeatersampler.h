#pragma once

#include <memory>
#include <vector>

#include "render/device/renderstate.h"

namespace pel {

// The effect system's shared state objects. Entry 0 is the default
// rasterizer state. Create needs the device.
class CTPeaterSampler {
public:
    CTPeaterSampler();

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
