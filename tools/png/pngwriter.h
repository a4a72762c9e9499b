#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pngw {

// An RGBA picture of one colour (0xRRGGBBAA). With a size, a private chunk
// before the end chunk pads the file to exactly that many bytes; a size too
// small for the picture and the chunk gives an empty result.
std::vector<uint8_t> WritePng(uint32_t width, uint32_t height, uint32_t rgba, std::size_t exactSize = 0);

} // namespace pngw
