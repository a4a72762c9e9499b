#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

// A name of at most 64 UTF-16 units. Only the mirror of 65 32-bit units is
// saved; reading the name rebuilds the text from it.
struct StoredName {
    static constexpr std::size_t kMaxUnits = 64;

    std::array<char16_t, kMaxUnits + 1> text{};
    std::array<uint32_t, kMaxUnits + 1> mirror{};

    void Set(std::u16string_view name)
    {
        text.fill(0);
        const std::size_t n = name.size() < kMaxUnits ? name.size() : kMaxUnits;
        for (std::size_t i = 0; i < n && name[i] != 0; ++i) text[i] = name[i];
        for (std::size_t i = 0; i < mirror.size(); ++i) mirror[i] = text[i];
    }

    std::u16string Get()
    {
        for (std::size_t i = 0; i < mirror.size(); ++i) text[i] = static_cast<char16_t>(mirror[i]);
        text[kMaxUnits] = 0;
        return std::u16string(text.data());
    }

    auto Tie() { return std::tie(mirror); }
    bool operator==(const StoredName&) const = default;
};
