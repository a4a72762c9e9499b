#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Short UTF-16 texts kept twice: the 16-bit characters with their
// terminator, then the same characters widened to 32 bits for readers that
// take the widened form. Whoever changes one side copies it to the other.
template <std::size_t N>
struct MirroredText {
    static constexpr std::size_t kSize = N;
    static constexpr std::size_t kMaxLength = N - 1;

    std::array<char16_t, N> text{};
    std::array<uint32_t, N> wide{};

    // Every 32-bit character from its 16-bit one, zero-extended.
    void SyncWide()
    {
        for (std::size_t i = 0; i < N; ++i) {
            wide[i] = text[i];
        }
    }
    // Every 16-bit character from its 32-bit one, truncated.
    void SyncText()
    {
        for (std::size_t i = 0; i < N; ++i) {
            text[i] = static_cast<char16_t>(wide[i]);
        }
    }
    // Characters before the terminator (N when there is none).
    std::size_t Length() const
    {
        std::size_t length = 0;
        while (length < N && text[length] != 0) {
            ++length;
        }
        return length;
    }
    // The 16-bit text up to its terminator.
    std::u16string Get() const { return std::u16string(text.data(), Length()); }
};

// At most 31 characters and a terminator.
struct NameBuffer32 : MirroredText<32> {
    // Takes the widened side back first, then at most 31 characters of
    // `source` (up to its first 0), terminates them and widens all 32.
    void Assign(std::u16string_view source);
};

// At most 20 characters and a terminator.
struct NameBuffer21 : MirroredText<21> {};

// At most 899 characters and a terminator (5400 bytes).
struct NameBuffer900 : MirroredText<900> {};

// Takes the widened side back first, so an edit made there alone is kept;
// then appends as much of `source` (up to its first 0) as still fits and
// widens all 900 again. A full buffer stays as it is.
NameBuffer900& AppendToNameBuffer900(NameBuffer900& buffer, std::u16string_view source);
