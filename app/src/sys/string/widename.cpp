// Fixed-length names of 64 UTF-16 units with their widened copy.
#include "sys/string/widename.h"

namespace pel {

// Keeps a bounded name in two parallel arrays. Set trims the value, stores it and rebuilds the
// widened copy; Get goes the other way and overwrites the text from that copy, so a direct edit to
// the text is lost unless WidenCopyBlock runs before Get.
std::size_t FittedNameLength(std::u16string_view name, std::size_t maxLength)
{
    std::size_t length = 0;
    while (length < name.size() && length < maxLength && name[length] != 0) {
        ++length;
    }
    // Only a cut made by the limit can split a pair: with a high surrogate as unit 64 and more
    // text following, 63 units are kept.
    if (length > 0 && length == maxLength && length < name.size() && name[length] != 0) {
        const char16_t last = name[length - 1];
        if (last >= 0xD800 && last <= 0xDBFF) {
            --length;
        }
    }
    return length;
}

WideName& WideName::Set(std::u16string_view value)
{
    const std::size_t length = FittedNameLength(value, kMaxLength);
    // Clears leftovers of a longer earlier name and supplies the terminator.
    text.fill(0);
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = value[i];
    }
    WidenCopyBlock(*this);
    return *this;
}

uint32_t* WidenCopyBlock(WideName& name)
{
    for (std::size_t i = 0; i < name.text.size(); ++i) {
        name.wide[i] = name.text[i];
    }
    return name.wide.data() + name.wide.size();
}

std::u16string WideName::Get()
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(wide[i]);
    }
    // The last unit stays the terminator whatever the widened copy held.
    text[kMaxLength] = 0;
    std::size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return std::u16string(text.data(), length);
}

} // namespace pel
