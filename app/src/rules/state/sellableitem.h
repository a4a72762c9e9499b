#pragma once

#include <cstdint>

namespace FARMMAIN {
class Rucksack;
}

// Whether the general store's sell window has something to do in `mode`
// (0: goods neither wrapped nor special; 1: wrapped goods): 1 when a
// filled item slot qualifies, 0 when none does, 2 when every item slot is
// filled and no goods slot qualifies.
int32_t HasSellableItem(const FARMMAIN::Rucksack& rucksack, int32_t mode);
