// The fixed text records kept in both widths: unpacking, expanding and appending lines.
#include "rules/scenes/viewer/textlines.h"

#include <algorithm>

// Fills, reads and extends text records that hold one text as 16-bit characters and again as
// 32-bit cells. Functions that return a text or its length copy the cells back into the characters
// first, so a change made only in the cells still counts. Expanding goes the other way and
// overwrites the cells.
std::u16string UnpackTextLines(TextBuffer100& buffer)
{
    buffer.SyncText();
    return buffer.Get();
}

void ExpandTextLines(TextBuffer100& buffer) { buffer.SyncWide(); }

std::size_t UnpackTextLinesLength(TextBuffer100& buffer)
{
    buffer.SyncText();
    return buffer.Length();
}

TextBuffer100& AppendTextLine(TextBuffer100& buffer, std::u16string_view text)
{
    buffer.AppendText(text);
    return buffer;
}

TextBuffer100& AssignTextLine(TextBuffer100& buffer, std::u16string_view text)
{
    buffer.AssignText(text);
    return buffer;
}

TextBuffer100& AppendTextChar(TextBuffer100& buffer, char16_t c)
{
    // Not even synchronised.
    if (c == 0) {
        return buffer;
    }
    buffer.AppendText(std::u16string_view(&c, 1));
    return buffer;
}

void TextRow13::SyncText()
{
    for (std::size_t i = 0; i < kCells; ++i) {
        // The cast keeps the low 16 bits, so a cell of 0x10041 comes back as 0x0041.
        text[i] = static_cast<char16_t>(wide[i]);
    }
}

std::u16string TextRow13::Get() const
{
    // Without a terminator the search ends at the array's end and all 14 entries are returned.
    const auto end = std::find(text.begin(), text.end(), u'\0');
    return std::u16string(text.begin(), end);
}

void ExpandTextRow(TextRow13& row)
{
    for (std::size_t i = 0; i < TextRow13::kCells; ++i) {
        row.wide[i] = row.text[i];
    }
}

NameBuffer9& NameBuffer9::Assign(std::u16string_view source)
{
    AssignText(source);
    return *this;
}

std::u16string NameBuffer9::GetText()
{
    SyncText();
    return Get();
}

std::size_t NameBuffer9::GetLength()
{
    SyncText();
    return Length();
}
