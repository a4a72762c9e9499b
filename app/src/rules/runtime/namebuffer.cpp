// Short UTF-16 texts kept in both widths: assigning, appending and reading them back.
#include "rules/runtime/namebuffer.h"

// Edits a text on its 16-bit side between a narrowing and a widening pass, so both widths agree
// afterwards. GetText only narrows and leaves the 32-bit side alone.
void NameBuffer32::Assign(std::u16string_view source)
{
    SyncText();
    std::size_t length = 0;
    while (length < kMaxLength && length < source.size() && source[length] != 0) {
        text[length] = source[length];
        ++length;
    }
    text[length] = 0;
    SyncWide();
}

NameBuffer900& AppendToNameBuffer900(NameBuffer900& buffer, std::u16string_view source)
{
    buffer.SyncText();
    std::size_t length = buffer.Length();
    // Length gives 900 when no terminator exists, so this test also keeps the terminator write
    // below inside the array.
    if (length < NameBuffer900::kMaxLength) {
        for (std::size_t i = 0; i < source.size() && source[i] != 0 && length < NameBuffer900::kMaxLength; ++i) {
            buffer.text[length++] = source[i];
        }
        buffer.text[length] = 0;
    }
    buffer.SyncWide();
    return buffer;
}

std::u16string NameBuffer16::GetText()
{
    for (std::size_t i = 0; i < kMaxLength; ++i) {
        text[i] = static_cast<char16_t>(wide[i]);
    }
    return Get();
}
