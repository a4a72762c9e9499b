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

    // Both take the 32-bit side back first, so an edit made there alone is
    // kept, and widen all N again. Assign keeps the first N - 1 characters
    // of `source` (up to its first 0); Append adds as many as still fit, and
    // a full buffer (or one whose cells hold no terminator) takes none.
    void AssignText(std::u16string_view source)
    {
        SyncText();
        PutText(0, source);
        SyncWide();
    }
    void AppendText(std::u16string_view source)
    {
        SyncText();
        const std::size_t length = Length();
        if (length < kMaxLength) {
            PutText(length, source);
        }
        SyncWide();
    }

private:
    void PutText(std::size_t at, std::u16string_view source)
    {
        std::size_t n = 0;
        while (at + n < kMaxLength && n < source.size() && source[n] != 0) {
            text[at + n] = source[n];
            ++n;
        }
        text[at + n] = 0;
    }
};

// At most 31 characters and a terminator.
struct NameBuffer32 : MirroredText<32> {
    // Takes the widened side back first, then at most 31 characters of
    // `source` (up to its first 0), terminates them and widens all 32.
    void Assign(std::u16string_view source);
};

// At most 20 characters and a terminator.
struct NameBuffer21 : MirroredText<21> {};

// At most 15 characters: the confirmation's texts and the stored names
// the farm's message replacer serves.
struct NameBuffer16 : MirroredText<16> {
    NameBuffer16() { SyncWide(); }
    void SyncNarrow() { SyncText(); }
    void Assign(std::u16string_view source) { AssignText(source); }
    void Append(std::u16string_view source) { AppendText(source); }
    // Narrows the first 15 cells (the 16th only ever holds the terminator)
    // and returns the text.
    std::u16string GetText();
};

// The farm ledger's title: at most 22 characters.
struct TextBuffer23 : MirroredText<23> {
    void SyncNarrow() { SyncText(); }
};

// The diary's slot summaries and the world map's texts: at most 127
// characters.
struct TextBuffer128 : MirroredText<128> {
    void SyncNarrow() { SyncText(); }
    // Both narrow first.
    std::u16string GetText()
    {
        SyncText();
        return Get();
    }
    std::size_t GetLength()
    {
        SyncText();
        return Length();
    }
    void Append(std::u16string_view source) { AppendText(source); }
};

// At most 899 characters and a terminator (5400 bytes).
struct NameBuffer900 : MirroredText<900> {};

// Takes the widened side back first, so an edit made there alone is kept;
// then appends as much of `source` (up to its first 0) as still fits and
// widens all 900 again. A full buffer stays as it is.
NameBuffer900& AppendToNameBuffer900(NameBuffer900& buffer, std::u16string_view source);
