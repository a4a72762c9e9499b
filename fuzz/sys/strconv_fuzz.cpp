// Text converters on arbitrary bytes: the first byte picks the direction.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sys/string/strconv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without a selector byte, data[0] would be out of range and size - 1 would wrap.
    if (size == 0) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // An odd last byte is dropped: 5 bytes give 2 units.
    std::u16string wide(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        // Low byte first: 41 30 in hex becomes 0x3041. The uint8_t casts stop a negative char from
        // spreading its sign into the high byte.
        wide[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
    switch (data[0] % 4) {
    case 0: {
        // A valid UTF-8 text round-trips up to its first zero.
        std::u16string w = pel::MultiByteToWide(bytes);
        // An empty result is not compared. With no zero in the bytes, find gives npos and substr
        // takes the whole text.
        if (!w.empty() && pel::WideToMultiByte(w) != bytes.substr(0, bytes.find('\0'))) __builtin_trap();
        break;
    }
    case 1:
        pel::WideToMultiByte(wide);
        break;
    case 2: {
        std::u16string w = pel::Cp932ToWide(bytes);
        if (!w.empty()) pel::WideToCp932(w);
        break;
    }
    default:
        pel::WideToCp932(wide);
        break;
    }
    std::string path = bytes;
    pel::SplitFileExtension(path);
    return 0;
}
