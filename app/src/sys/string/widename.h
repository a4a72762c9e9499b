#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pel {

// How many units of `name` a buffer of `maxLength` keeps: up to the first
// 0, and a surrogate pair that does not fit is dropped whole.
std::size_t FittedNameLength(std::u16string_view name, std::size_t maxLength);

// A name of at most 64 UTF-16 units and a terminating 0, then the same 65
// units widened to 32 bits. The text layer edits the widened copy, so a
// read narrows it back first.
struct WideName {
    static constexpr std::size_t kMaxLength = 64;

    std::array<char16_t, kMaxLength + 1> text{};
    std::array<uint32_t, kMaxLength + 1> wide{};

    // Keeps the text up to its first 0, at most 64 units; a surrogate pair
    // that does not fit is dropped whole.
    // Returns the record, so a caller can copy it on.
    WideName& Set(std::u16string_view name);
    // Narrows the widened copy into the text, then returns the text.
    std::u16string Get();
};

// Rebuilds the widened copy from the text, all 65 units (those after the
// terminator too); returns the end of the widened copy.
uint32_t* WidenCopyBlock(WideName& name);

} // namespace pel
