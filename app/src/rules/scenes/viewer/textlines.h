#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/runtime/namebuffer.h"

// The rule layer's fixed text records, each kept twice (16-bit characters
// and 32-bit cells). To unpack is to copy the cells back into the
// characters, to expand is to copy the characters into the cells; both
// cover every entry, terminator or not. Each text stops one place before
// the end, so its terminator always fits.

// The viewers' and shops' description and message line: 99 characters.
struct TextBuffer100 : MirroredText<100> {};

// Unpacks and returns the 16-bit text.
std::u16string UnpackTextLines(TextBuffer100& buffer);
void ExpandTextLines(TextBuffer100& buffer);
// Unpacks and returns the length of the 16-bit text.
std::size_t UnpackTextLinesLength(TextBuffer100& buffer);
// Appends `text` (up to its first 0) as far as 99 characters hold it; a
// full buffer takes nothing but is expanded all the same.
TextBuffer100& AppendTextLine(TextBuffer100& buffer, std::u16string_view text);
// The first 99 characters at most of `text`.
TextBuffer100& AssignTextLine(TextBuffer100& buffer, std::u16string_view text);
// One character; a 0 leaves the buffer untouched, not even synchronised.
TextBuffer100& AppendTextChar(TextBuffer100& buffer, char16_t c);

// A name or row of the handheld minigames: 13 characters and a terminator,
// but cells for the 13 characters only; its owners keep further fields
// after the cells.
struct TextRow13 {
    static constexpr std::size_t kCells = 13;

    std::array<char16_t, kCells + 1> text{};
    std::array<uint32_t, kCells> wide{};

    // The first 13 cells back into their characters (the 14th is left).
    void SyncText();
    // The text up to its terminator.
    std::u16string Get() const;
};

// The first 13 characters into their cells.
void ExpandTextRow(TextRow13& row);

// A viewer page's title: 8 characters.
struct NameBuffer9 : MirroredText<9> {
    // At most 8 characters of `text` (up to its first 0).
    NameBuffer9& Assign(std::u16string_view text);
    // Unpacks all 9 entries and returns the text, or its length.
    std::u16string GetText();
    std::size_t GetLength();
};
