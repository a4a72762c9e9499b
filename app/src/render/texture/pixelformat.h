#pragma once

#include <cstdint>

namespace pel {

// Bits of one pixel of a DXGI format number; 0 outside 1 to 115.
uint32_t DxgiBitsPerPixel(uint32_t format);
// BC1 to BC7 (70 to 84 and 94 to 99).
bool IsBlockCompressedFormat(uint32_t format);
// Bytes of one row: width x bits / 8, or width x bits / 2 for the block
// formats (a row of 4 x 4 blocks when the width is a multiple of 4). The
// product is 64-bit and both divisions truncate.
uint64_t TextureRowPitch(uint32_t format, uint32_t width);
// The rows a CPU image of that height has: the height, or its block rows.
uint32_t TextureRowCount(uint32_t format, uint32_t height);
// The row pitch a device reads: for block formats whole blocks, so a width
// that is not a multiple of 4 still covers its last block.
uint64_t TextureBlockRowPitch(uint32_t format, uint32_t width);

} // namespace pel
