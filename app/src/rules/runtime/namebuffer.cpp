#include "rules/runtime/namebuffer.h"

namespace {

template <std::size_t N>
std::size_t TextLength(const std::array<char16_t, N>& text)
{
    std::size_t length = 0;
    while (length < N && text[length] != 0) {
        ++length;
    }
    return length;
}

template <std::size_t N>
std::u16string UpToTerminator(const std::array<char16_t, N>& text)
{
    return std::u16string(text.data(), TextLength(text));
}

template <std::size_t N>
void Widen(const std::array<char16_t, N>& text, std::array<uint32_t, N>& wide)
{
    for (std::size_t i = 0; i < N; ++i) {
        wide[i] = text[i];
    }
}

template <std::size_t N>
void Narrow(const std::array<uint32_t, N>& wide, std::array<char16_t, N>& text)
{
    for (std::size_t i = 0; i < N; ++i) {
        text[i] = static_cast<char16_t>(wide[i]);
    }
}

} // namespace

void NameBuffer32::Assign(std::u16string_view source)
{
    Narrow(wide, text);
    std::size_t length = 0;
    while (length < kMaxLength && length < source.size() && source[length] != 0) {
        text[length] = source[length];
        ++length;
    }
    text[length] = 0;
    SyncWide();
}

void NameBuffer32::SyncWide()
{
    Widen(text, wide);
}

std::u16string NameBuffer32::Get() const
{
    return UpToTerminator(text);
}

void NameBuffer21::SyncWide()
{
    Widen(text, wide);
}

void NameBuffer21::SyncText()
{
    Narrow(wide, text);
}

std::u16string NameBuffer21::Get() const
{
    return UpToTerminator(text);
}

void NameBuffer900::SyncWide()
{
    Widen(text, wide);
}

void NameBuffer900::SyncText()
{
    Narrow(wide, text);
}

std::u16string NameBuffer900::Get() const
{
    return UpToTerminator(text);
}

NameBuffer900& AppendToNameBuffer900(NameBuffer900& buffer, std::u16string_view source)
{
    buffer.SyncText();
    std::size_t length = TextLength(buffer.text);
    if (length < NameBuffer900::kMaxLength) {
        for (std::size_t i = 0; i < source.size() && source[i] != 0 && length < NameBuffer900::kMaxLength; ++i) {
            buffer.text[length++] = source[i];
        }
        buffer.text[length] = 0;
    }
    buffer.SyncWide();
    return buffer;
}
