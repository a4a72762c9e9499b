#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pel {

// FNV-1a in 64 bits (XOR, then multiply): the name key of shaders, nodes,
// materials and animations, and the compile cache's source key.
uint64_t HashFnv1a64(const void* data, std::size_t length);
inline uint64_t HashFnv1a64(std::string_view text) { return HashFnv1a64(text.data(), text.size()); }

} // namespace pel
