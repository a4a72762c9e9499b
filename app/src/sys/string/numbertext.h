#pragma once

#include <cstddef>
#include <cstdint>

// The number as message-store digit texts, right-aligned in `width`
// characters with ideographic spaces (0 = no padding), a full-width minus
// in front of negative values. Never writes more than `capacity` units: the
// padding gives way first, then the text is cut; always terminated when
// capacity is above 0.
void NumberToDigitText(int32_t value, char16_t* destination, size_t capacity, int32_t width);

// The number as two-byte multibyte characters: with a width (1 to 10, more
// counts as 10) the lowest `width` digits right-aligned with full-width
// spaces, without one a full-width minus for negative values and every
// digit. Never writes more than `capacity` bytes, the terminator included;
// leading padding gives way first.
// Also called TileText::WriteNumber.
void NumberToFullWidthDigits(int32_t value, char* destination, size_t capacity, int32_t width);

// Message ids of the digit texts of each converter.
uint32_t WideDigitMessageId(int digit);
uint32_t MultiByteDigitMessageId(int digit);
