#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sys/string/widename.h"

namespace FARMMAIN {

using pel::FittedNameLength;

// A name given during play: at most 15 UTF-16 units and a terminating 0,
// then the same first 15 units widened to 32 bits. Constructed empty.
struct StoredName {
    static constexpr std::size_t kMaxLength = 15;

    std::array<char16_t, kMaxLength + 1> text{};
    std::array<uint32_t, kMaxLength> wide{};

    // Keeps the text up to its first 0, at most 15 units; a surrogate pair
    // that does not fit is dropped whole.
    void Set(std::u16string_view name);
    std::u16string Get() const;
    bool IsEmpty() const { return text[0] == 0; }
};

} // namespace FARMMAIN
