#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/device/renderstate.h"

namespace pel {

// The nine effect samplers, one for each pair of U and V addressing among
// clamp, wrap and mirror (U by the number / 3, V by the number mod 3).
// Create needs the device.
class CTPeaterSampler {
public:
    static constexpr int kCount = 9;

    CTPeaterSampler();
    virtual ~CTPeaterSampler();

    // The number (0-8) of the effect sampler for an addressing kind and the repeat flags
    // along U and V: kind 0 plain, 1 U mirrored, 2 V mirrored, 3 both.
    static int32_t Get(int32_t kind, bool repeatU, bool repeatV);
    // Null outside 0..8.
    CSampler* GetSampler(int32_t index) const;

    // The shader table's fixed rasterizer state of that index, or without a
    // table a default state at index 0; null outside.
    CRasterizerState* GetState(int index) const;

    static CTPeaterSampler* Create();
    static void Destroy();
    // Null before Create.
    static CTPeaterSampler* Instance();

private:
    std::vector<std::unique_ptr<CSampler>> m_samplers;
    std::unique_ptr<CRasterizerState> m_defaultState;
};

} // namespace pel
