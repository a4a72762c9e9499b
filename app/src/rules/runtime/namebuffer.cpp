#include "rules/runtime/namebuffer.h"

namespace {

template <std::size_t N>
std::u16string UpToTerminator(const std::array<char16_t, N>& text)
{
    std::size_t length = 0;
    while (length < N && text[length] != 0) {
        ++length;
    }
    return std::u16string(text.data(), length);
}

} // namespace

void NameBuffer32::Assign(std::u16string_view source)
{
    for (std::size_t i = 0; i < kSize; ++i) {
        text[i] = static_cast<char16_t>(wide[i]);
    }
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
    for (std::size_t i = 0; i < kSize; ++i) {
        wide[i] = text[i];
    }
}

std::u16string NameBuffer32::Get() const
{
    return UpToTerminator(text);
}

void NameBuffer21::SyncWide()
{
    for (std::size_t i = 0; i < kSize; ++i) {
        wide[i] = text[i];
    }
}

void NameBuffer21::SyncText()
{
    for (std::size_t i = 0; i < kSize; ++i) {
        text[i] = static_cast<char16_t>(wide[i]);
    }
}

std::u16string NameBuffer21::Get() const
{
    return UpToTerminator(text);
}
