// Encoding of ".lzs" blocks: LZSS over a 4096-byte ring with hash-chained match search.
#include "storage/lzs/lzs.h"

#include <algorithm>

namespace pel {

namespace {

constexpr std::size_t kEncodeRingSize = 4096;
constexpr std::size_t kEncodeFirstWrite = kEncodeRingSize - 18;
constexpr std::size_t kEncodeMaxDistance = kEncodeRingSize - 1;
constexpr std::size_t kEncodeMinMatch = 3;
constexpr std::size_t kEncodeMaxMatch = 18;
constexpr std::size_t kEncodeHashBits = 13;
constexpr int kEncodeMaxChain = 128;

uint32_t EncodeHash3(const uint8_t* p)
{
    const uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
    return (v * 2654435761u) >> (32 - kEncodeHashBits);
}

} // namespace

// Greedy matching over hash chains. The ring's initial zeros are modelled as
// kEncodeRingSize zero bytes in front of the data, so references into them are
// found like any other match.
std::vector<uint8_t> LzsEncode(const void* data, std::size_t size)
{
    std::vector<uint8_t> out;
    out.reserve(size + size / 8 + 8);
    const uint32_t s = static_cast<uint32_t>(size);
    out.push_back(static_cast<uint8_t>(s));
    out.push_back(static_cast<uint8_t>(s >> 8));
    out.push_back(static_cast<uint8_t>(s >> 16));
    out.push_back(static_cast<uint8_t>(s >> 24));
    if (size == 0) {
        return out;
    }

    std::vector<uint8_t> buf(kEncodeRingSize + size, 0);
    std::copy_n(static_cast<const uint8_t*>(data), size, buf.begin() + kEncodeRingSize);
    const std::size_t total = buf.size();
    std::vector<int32_t> head(std::size_t(1) << kEncodeHashBits, -1);
    std::vector<int32_t> prev(total, -1);
    auto insert = [&](std::size_t pos) {
        if (pos + kEncodeMinMatch <= total) {
            const uint32_t h = EncodeHash3(&buf[pos]);
            prev[pos] = head[h];
            head[h] = static_cast<int32_t>(pos);
        }
    };
    // Only the last zeros can be reached from the first data byte.
    for (std::size_t pos = 1; pos < kEncodeRingSize; ++pos) {
        insert(pos);
    }

    std::size_t flagPos = 0;
    int bit = 8;
    auto beginItem = [&](bool literal) {
        if (bit == 8) {
            flagPos = out.size();
            out.push_back(0);
            bit = 0;
        }
        if (literal) {
            out[flagPos] |= static_cast<uint8_t>(1u << bit);
        }
        ++bit;
    };

    std::size_t pos = kEncodeRingSize;
    while (pos < total) {
        const std::size_t limit = std::min(kEncodeMaxMatch, total - pos);
        std::size_t bestLen = 0;
        std::size_t bestPos = 0;
        if (limit >= kEncodeMinMatch) {
            int32_t cand = head[EncodeHash3(&buf[pos])];
            for (int chain = 0; cand >= 0 && chain < kEncodeMaxChain; ++chain, cand = prev[cand]) {
                const std::size_t c = static_cast<std::size_t>(cand);
                if (pos - c > kEncodeMaxDistance) {
                    break;
                }
                std::size_t len = 0;
                while (len < limit && buf[c + len] == buf[pos + len]) {
                    ++len;
                }
                if (len > bestLen) {
                    bestLen = len;
                    bestPos = c;
                    if (len == limit) {
                        break;
                    }
                }
            }
        }
        if (bestLen >= kEncodeMinMatch) {
            beginItem(false);
            // Output byte j sits at ring position (4078 + j) mod 4096; the
            // padding holds j from -4096 to -1.
            const std::size_t ringPos = (kEncodeFirstWrite + bestPos) & (kEncodeRingSize - 1);
            out.push_back(static_cast<uint8_t>(ringPos & 0xFF));
            out.push_back(static_cast<uint8_t>(((ringPos >> 4) & 0xF0) | (bestLen - kEncodeMinMatch)));
            for (std::size_t k = 0; k < bestLen; ++k) {
                insert(pos + k);
            }
            pos += bestLen;
        } else {
            beginItem(true);
            out.push_back(buf[pos]);
            insert(pos);
            ++pos;
        }
    }
    return out;
}

} // namespace pel
