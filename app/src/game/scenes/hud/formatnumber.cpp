// The interface's number texts: plain, digit-grouped, and with the currency suffix.
#include "game/scenes/hud/formatnumber.h"

#include <algorithm>

std::u16string FormatNumberW(int64_t value, int groupDigits, bool withSuffix)
{
    // The magnitude in unsigned arithmetic: the most negative value has no
    // positive counterpart.
    uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);

    std::u16string out;
    if (value < 0) out += u'-';
    if (groupDigits <= 0) {
        out += digits;
    } else {
        const size_t group = static_cast<size_t>(groupDigits);
        size_t first = digits.size() % group;
        if (first == 0) first = std::min(group, digits.size());
        out.append(digits, 0, first);
        for (size_t at = first; at < digits.size(); at += group) {
            out += u',';
            out.append(digits, at, group);
        }
    }
    if (withSuffix) out += u" G";
    return out;
}
