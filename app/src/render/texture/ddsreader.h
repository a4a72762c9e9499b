#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pel {

// One subresource of a DDS image: where its bytes start in the file, the
// bytes of one row (of 4 x 4 blocks for block formats) and of all rows.
struct DdsSubresource {
    std::size_t offset = 0;
    uint32_t rowPitch = 0;
    uint32_t byteSize = 0;
};

// A 2-D DDS image as the file's header describes it. Subresources are in
// device order: every mip of the first slice, then of the next; a cube map
// has six slices per cube.
struct DdsImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0; // DXGI format number
    uint32_t mipLevels = 1;
    uint32_t arraySize = 1; // slices, cube faces included
    bool cube = false;
    std::vector<DdsSubresource> subresources;
};

inline constexpr uint32_t kDdsMagic = 0x20534444u;  // "DDS "
inline constexpr std::size_t kDdsHeaderSize = 128;  // magic and header
inline constexpr std::size_t kDdsExtendedSize = 20; // the "DX10" header

// Reads the headers (the plain one and the extended "DX10" one) and lays
// out the pixel data. False, with `out` untouched, for data shorter than its
// headers, an unknown or unsupported pixel format, a 1-D or volume texture,
// a size of 0 or beyond `maxSize`, a cube whose faces are not square, a mip
// chain longer than the size allows, or pixel data that runs past the end.
bool ReadDds(const uint8_t* bytes, std::size_t size, uint32_t maxSize, DdsImage* out);

} // namespace pel
