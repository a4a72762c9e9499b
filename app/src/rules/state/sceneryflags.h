#pragma once

#include <cstdint>

namespace FARMMAIN {

// Bits 0..14 each show or hide one switchable piece of scenery of the
// current map. Its operations come with the scenery rules.
struct SceneryFlags {
    uint32_t bits = 0;
};

} // namespace FARMMAIN
