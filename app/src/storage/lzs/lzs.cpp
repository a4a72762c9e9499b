#include "storage/lzs/lzs.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>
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
    std::unique_ptr<uint8_t[]> ring(new (std::nothrow) uint8_t[kRingSize]());
    if (!ring) {
        return -1;
    }
    auto* out = static_cast<uint8_t*>(dest);
    const uint8_t* src = in + 4;
    const uint8_t* const end = in + blockSize;
    uint32_t r = kFirstWrite;
    uint32_t n = 0;
    uint32_t flags = 0;
    for (;;) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (src == end) {
                return -1;
            }
            flags = *src++ | 0xFF00u;
        }
        if (flags & 1) {
            if (src == end) {
                return -1;
            }
            const uint8_t c = *src++;
            out[n++] = c;
            if (n >= total) {
                break;
            }
            ring[r] = c;
            r = (r + 1) & kRingMask;
        } else {
            if (end - src < 2) {
                return -1;
            }
            const uint32_t b0 = src[0];
            const uint32_t b1 = src[1];
            src += 2;
            const uint32_t p = b0 | ((b1 & 0xF0) << 4);
            const uint32_t m = (b1 & 0x0F) + 3;
            for (uint32_t k = 0; k < m && n < total; ++k) {
                const uint8_t c = ring[(p + k) & kRingMask];
                out[n++] = c;
                ring[r] = c;
                r = (r + 1) & kRingMask;
            }
            if (n >= total) {
                break;
            }
        }
    }
    return static_cast<int32_t>(total);
}

} // namespace pel
