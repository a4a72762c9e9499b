#pragma once

#include <cstdint>
#include <span>

namespace FARMMAIN {

// The recipe-id column of the rule layer's static recipe table, in table
// order and ending at id 0. Only this column is known; the rest of each row
// (and which ids repeat in runs) is not carried.
std::span<const uint16_t> GetStaticRecipeIds();

} // namespace FARMMAIN
