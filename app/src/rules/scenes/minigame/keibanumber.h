#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Minigame {

// The race boards' number rule, shared by the horse race and the medal
// exchange: `digits` places 16 pixels apart from `x`, the value right-aligned
// with blank leading places (the ones place always shows), a value wider than
// its field showing the field's largest, then `sign` after the last place
// when it is not 0. `put(x, glyph)` takes each glyph.
template <class Put>
void LayOutBoardNumber(int32_t x, int32_t value, int32_t digits, int32_t sign, Put&& put)
{
    digits = std::clamp(digits, 1, 10);
    int64_t power = 1;
    for (int32_t i = 1; i < digits; ++i) {
        power *= 10;
    }
    int64_t rest = std::clamp<int64_t>(value, 0, power * 10 - 1);
    bool shown = false;
    for (; power >= 1; power /= 10) {
        const int64_t digit = rest / power;
        if (digit != 0 || shown || power == 1) {
            put(x, static_cast<int32_t>(digit));
            shown = true;
        }
        x += 16;
        rest %= power;
    }
    if (sign != 0) {
        put(x, sign);
    }
}

// Adds a glyph at (x, y) to a race board's list while the list has room.
template <class Glyphs>
void AddBoardGlyph(Glyphs& glyphs, int16_t& count, int32_t x, int32_t y, int32_t glyph, int32_t palette)
{
    if (count < 0 || static_cast<std::size_t>(count) >= glyphs.size()) {
        return;
    }
    auto& e = glyphs[static_cast<std::size_t>(count++)];
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    e.glyph = static_cast<int16_t>(glyph);
    e.palette = static_cast<int16_t>(palette);
}

} // namespace Minigame
