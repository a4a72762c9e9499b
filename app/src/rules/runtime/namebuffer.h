#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Short UTF-16 texts kept twice: the 16-bit characters with their
// terminator, then the same characters widened to 32 bits for readers that
// take the widened form. Whoever changes one side copies it to the other.

// At most 31 characters and a terminator.
struct NameBuffer32 {
    static constexpr std::size_t kSize = 32;
    static constexpr std::size_t kMaxLength = kSize - 1;

    std::array<char16_t, kSize> text{};
    std::array<uint32_t, kSize> wide{};

    // Takes the widened side back first, then at most 31 characters of
    // `source` (up to its first 0), terminates them and widens all 32.
    void Assign(std::u16string_view source);
    void SyncWide();
    // The 16-bit text up to its terminator.
    std::u16string Get() const;
};

// At most 20 characters and a terminator.
struct NameBuffer21 {
    static constexpr std::size_t kSize = 21;
    static constexpr std::size_t kMaxLength = kSize - 1;

    std::array<char16_t, kSize> text{};
    std::array<uint32_t, kSize> wide{};

    void SyncWide();
    void SyncText();
    std::u16string Get() const;
};

// At most 899 characters and a terminator (5400 bytes).
struct NameBuffer900 {
    static constexpr std::size_t kSize = 900;
    static constexpr std::size_t kMaxLength = kSize - 1;

    std::array<char16_t, kSize> text{};
    std::array<uint32_t, kSize> wide{};

    void SyncWide();
    void SyncText();
    std::u16string Get() const;
};

// Takes the widened side back first, so an edit made there alone is kept;
// then appends as much of `source` (up to its first 0) as still fits and
// widens all 900 again. A full buffer stays as it is.
NameBuffer900& AppendToNameBuffer900(NameBuffer900& buffer, std::u16string_view source);
