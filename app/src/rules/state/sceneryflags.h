#pragma once

#include <cstdint>

namespace FARMMAIN {

// Bits 0..14 each show or hide one switchable piece of scenery of the
// current map; the field background's loaded model is told of each change.
struct SceneryFlags {
    static constexpr int32_t kSwitchCount = 15;

    uint32_t bits = 0;

    // Set or clear switch `index` (no bit from 15 on), then tell the loaded
    // background model, which gets `value` along.
    void Set(int32_t index, int32_t value);
    void Clear(int32_t index, int32_t value);
    // True from index 15 on.
    bool IsClear(int32_t index) const;
    void ClearAll() { bits = 0; }
};

} // namespace FARMMAIN
