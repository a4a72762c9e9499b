#pragma once

#include <cstdint>
#include <string>

// The number texts of the interface screens. With `groupDigits` 0 (or
// less) the plain decimal number; otherwise the digits in groups of that
// many from the right, joined by ",", the sign before the first group.
// `withSuffix` appends " G".
std::u16string FormatNumberW(int64_t value, int groupDigits, bool withSuffix);
