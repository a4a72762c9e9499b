// Decoding of ".lzs" blocks: the header's size, the output bound and the LZSS stream.
#include "storage/lzs/lzs.h"

#include <cstring>
#include <limits>

#include "sys/base/bytereader.h"

namespace pel {

namespace {

constexpr uint32_t kRingSize = 4096;
constexpr uint32_t kRingMask = kRingSize - 1;
constexpr uint32_t kFirstWrite = kRingSize - 18;

} // namespace

uint64_t LzsMaxOutput(std::size_t streamLength)
{
    return (static_cast<uint64_t>(streamLength) + 16) / 17 * 144;
}

uint32_t GetLzsRawSize(const void* block, std::size_t blockSize)
{
    uint32_t s = 0;
    if (block == nullptr || !ByteReader(block, blockSize).U32(s)) {
        return 0;
    }
    if (s > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) || s > LzsMaxOutput(blockSize - 4)) {
        return 0;
    }
    return s;
}

int32_t LzsDecode(const void* block, std::size_t blockSize, void* dest)
{
    if (dest == nullptr || block == nullptr) {
        return 0;
    }
    if (blockSize < 4) {
        return -1;
    }
    const auto* in = static_cast<const uint8_t*>(block);
    const uint32_t header = LoadLe32(in);
    if (header == 0) {
        return 0;
    }
    if (GetLzsRawSize(block, blockSize) != header) {
        return -1;
    }
    const uint32_t total = header;
    // The ring always holds the last 4096 bytes produced, so a reference is
    // read from the output itself, `d` bytes back; ring slots never written
    // lie before the output's start and read as zero.
    auto* out = static_cast<uint8_t*>(dest);
    const uint8_t* src = in + 4;
    const uint8_t* const end = in + blockSize;
    uint32_t n = 0;
    for (;;) {
        if (src == end) {
            return -1;
        }
        const uint32_t flagByte = *src++;
        if (flagByte == 0xFF && end - src >= 8 && total - n >= 8) {
            std::memcpy(out + n, src, 8);
            src += 8;
            n += 8;
            if (n >= total) {
                break;
            }
            continue;
        }
        for (uint32_t flags = flagByte | 0x100u; flags != 1; flags >>= 1) {
            if (flags & 1) {
                if (src == end) {
                    return -1;
                }
                out[n++] = *src++;
            } else {
                if (end - src < 2) {
                    return -1;
                }
                const uint32_t b0 = src[0];
                const uint32_t b1 = src[1];
                src += 2;
                const uint32_t p = b0 | ((b1 & 0xF0) << 4);
                const uint32_t m = (b1 & 0x0F) + 3;
                const uint32_t r = (kFirstWrite + n) & kRingMask;
                const uint32_t d = ((r - p - 1) & kRingMask) + 1;
                if (d >= 8 && d <= n && total - n >= 24) {
                    // Whole 8-byte steps, each reading only bytes already
                    // produced; the bytes past the match are rewritten later.
                    uint8_t* to = out + n;
                    std::memcpy(to, to - d, 8);
                    std::memcpy(to + 8, to + 8 - d, 8);
                    std::memcpy(to + 16, to + 16 - d, 8);
                    n += m;
                } else {
                    // The source overlaps the bytes being produced, or
                    // starts before the output, or the end is near.
                    for (uint32_t k = 0; k < m && n < total; ++k, ++n) {
                        out[n] = n >= d ? out[n - d] : 0;
                    }
                }
            }
            if (n >= total) {
                return static_cast<int32_t>(total);
            }
        }
    }
    return static_cast<int32_t>(total);
}

} // namespace pel
