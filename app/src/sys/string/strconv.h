#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sys/base/hash.h"

namespace pel {

// Wide text is UTF-16; narrow text is UTF-8. Text that does not convert
// (an invalid sequence on either side) gives the empty string. A result
// ends at the first zero character, as the engine's callers expect.
std::string WideToMultiByte(std::u16string_view wide);
std::u16string MultiByteToWide(std::string_view narrow);

// The handheld rule layer keeps its byte texts in Shift-JIS (code page
// 932). These are the one converter between them and UTF-16; text that
// does not convert gives the empty string. Embedded zeros are kept.
std::u16string Cp932ToWide(std::string_view bytes);
std::string WideToCp932(std::u16string_view wide);

// Strips the folders from `path` (after the last '\\', then the last '/'),
// then cuts the name at its last dot. Returns the extension with its dot
// (".png"), or "" when the name has none.
std::string SplitFileExtension(std::string& path);

// Replaces every occurrence of `find`, left to right; the search goes on
// after each inserted replacement. An empty `find` changes nothing.
std::u16string& ReplaceAll(std::u16string& text, std::u16string_view find, std::u16string_view replacement);

// FNV-1 in 32 bits (multiply, then XOR). Not the FNV-1a 64-bit hash that
// names nodes and shaders.
uint32_t HashFnv1(const void* data, std::size_t length);
inline uint32_t HashFnv1(std::string_view text) { return HashFnv1(text.data(), text.size()); }

} // namespace pel
