#pragma once

#include <cstdint>

namespace FARMMAIN {
class Rucksack;
}

// Whether the wrapping counter has something to do in `mode` (0 wrap:
// pieces neither wrapped nor special; 1 unwrap: wrapped pieces): 2 when no
// slot could take the result (none empty, none a single piece the mode
// works on), else 1 when some filled slot qualifies, 0 when none does.
int32_t HasWrappableItem(const FARMMAIN::Rucksack& rucksack, int32_t mode);
