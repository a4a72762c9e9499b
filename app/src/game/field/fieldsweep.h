#pragma once

#include <cstdint>
#include <functional>

class CHit;
namespace pel {
class CTCollider;
}

// The sweep the field's loose objects test their shapes with: the hit
// registry's CHit::SweepAll, unless a test installs its own.
using FieldSweep = std::function<CHit*(uint32_t query, pel::CTCollider& shape, int mode, uint32_t groups)>;
CHit* FieldSweepAll(uint32_t query, pel::CTCollider& shape, int mode, uint32_t groups);
// An empty function puts the registry's sweep back.
void SetFieldSweep(FieldSweep sweep);
