/*
 * Fills a picture with one colour, encodes it in memory with lodepng and can insert a zero-filled
 * chunk to reach a given file size. Failure gives an empty vector.
 */
#include "png/pngwriter.h"

#include <lodepng.h>

namespace pngw {
namespace {

// Length, type, data, check sum.
constexpr std::size_t kChunkOverhead = 12;

} // namespace

std::vector<uint8_t> WritePng(uint32_t width, uint32_t height, uint32_t rgba, std::size_t exactSize)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<unsigned char>(rgba >> 24);
        pixels[i + 1] = static_cast<unsigned char>(rgba >> 16);
        pixels[i + 2] = static_cast<unsigned char>(rgba >> 8);
        pixels[i + 3] = static_cast<unsigned char>(rgba);
    }
    std::vector<unsigned char> png;
    if (lodepng::encode(png, pixels, width, height) != 0) return {};
    if (exactSize == 0) return {png.begin(), png.end()};
    // A chunk takes 12 bytes even without data, so a size equal to the encoded length fails too.
    // The test also keeps the subtraction below from wrapping.
    if (exactSize < png.size() + kChunkOverhead) return {};

    // The end chunk is the last 12 bytes; the padding goes before it.
    const std::size_t end = png.size() - kChunkOverhead;
    // An 80-byte picture and a size of 100 give 8 data bytes in a 20-byte chunk.
    const std::size_t padding = exactSize - png.size() - kChunkOverhead;
    if (padding > 0x7FFFFFFF) return {};
    std::vector<unsigned char> chunk(kChunkOverhead + padding, 0);
    chunk[0] = static_cast<unsigned char>(padding >> 24);
    chunk[1] = static_cast<unsigned char>(padding >> 16);
    chunk[2] = static_cast<unsigned char>(padding >> 8);
    chunk[3] = static_cast<unsigned char>(padding);
    chunk[4] = 'p';
    chunk[5] = 'a';
    chunk[6] = 'D';
    chunk[7] = 'd';
    // The check sum covers the type and data, with the length read from the chunk, so those come
    // first.
    lodepng_chunk_generate_crc(chunk.data());
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(end), chunk.begin(), chunk.end());
    return {png.begin(), png.end()};
}

} // namespace pngw
