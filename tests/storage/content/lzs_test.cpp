/*
 * Checks LzsDecode against a slow reference decoder, against small hand-made streams and against
 * what LzsEncode produces. A block is a 4-byte little-endian raw size followed by groups of one
 * flag byte and eight items, where a set bit means a literal byte and a clear bit a two-byte
 * reference into a 4096-byte ring. The random tests use fixed seeds, so a failing round can be
 * repeated. Error results are tested as closely as good ones: -1 for a refused or short stream, 0
 * for an empty one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "storage/lzs/lzs.h"

namespace {

// Sizes the output with GetLzsRawSize. A refused header gives 0 there, so the decoder then gets an
// empty buffer and must not write.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& block, int32_t* result = nullptr)
{
    std::vector<uint8_t> out(pel::GetLzsRawSize(block.data(), block.size()));
    const int32_t r = pel::LzsDecode(block.data(), block.size(), out.data());
    if (result) {
        *result = r;
    }
    return out;
}

// The decoder in its plainest form, a byte at a time through the ring.
int32_t RingDecode(const std::vector<uint8_t>& block, std::vector<uint8_t>& out)
{
    const uint32_t total = pel::GetLzsRawSize(block.data(), block.size());
    out.assign(total, 0);
    std::vector<uint8_t> ring(4096, 0);
    // Writing starts 18 bytes, the longest reference, before the ring's end. References hold
    // absolute ring positions, so encoder and decoder must share this start.
    uint32_t r = 4096 - 18;
    uint32_t n = 0;
    std::size_t at = 4;
    uint32_t flags = 0;
    while (n < total) {
        flags >>= 1;
        // The ones in bits 8 to 15 count the items of a group. They move down with each shift, so
        // bit 8 stays set for the eight items and is clear on the ninth pass, when the next flag
        // byte is fetched.
        if ((flags & 0x100) == 0) {
            if (at == block.size()) {
                return -1;
            }
            flags = block[at++] | 0xFF00u;
        }
        if (flags & 1) {
            if (at == block.size()) {
                return -1;
            }
            out[n++] = ring[r] = block[at++];
            r = (r + 1) & 4095;
        } else {
            if (block.size() - at < 2) {
                return -1;
            }
            // The position has 12 bits, with its upper 4 in the high half of the second byte. 0xEE
            // 0xF0 gives position 0xFEE, which is 4078, and length 0 + 3.
            const uint32_t p = block[at] | ((block[at + 1] & 0xF0) << 4);
            const uint32_t m = (block[at + 1] & 0x0F) + 3;
            at += 2;
            // Copying byte by byte lets a reference read what it has just written. The second
            // condition cuts it at the declared size.
            for (uint32_t k = 0; k < m && n < total; ++k) {
                out[n++] = ring[r] = ring[(p + k) & 4095];
                r = (r + 1) & 4095;
            }
        }
    }
    return static_cast<int32_t>(total);
}

TEST(Lzs, AgreesWithTheByteAtATimeRingDecoder)
{
    // Random streams: runs of literals, references near and far (into the
    // zeros before the start, overlapping their own output, across the
    // ring's end), streams cut short, sizes ending mid-item.
    std::mt19937 rng(2077);
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        // Every third round may reach 9000 bytes, more than twice round the ring; the others stay
        // short, at 300 or less.
        const uint32_t total = 1 + rng() % (round % 3 == 0 ? 9000 : 300);
        std::vector<uint8_t> block{uint8_t(total), uint8_t(total >> 8), uint8_t(total >> 16), 0};
        // Out of four: 0 gives groups of references only, except where the flag is forced to 0xFF
        // below.
        const uint32_t literalOdds = rng() % 4;
        uint32_t produced = 0;
        // Runs past the declared size, so the end can fall inside a reference and some input is
        // left over.
        while (produced < total + 20) {
            uint8_t flag = 0;
            for (int bit = 0; bit < 8; ++bit) {
                flag |= (rng() % 4 < literalOdds ? 1 : 0) << bit;
            }
            if (rng() % 5 == 0) {
                flag = 0xFF;
            }
            block.push_back(flag);
            for (int bit = 0; bit < 8; ++bit) {
                if (flag & (1 << bit)) {
                    block.push_back(static_cast<uint8_t>(rng() % 3 == 0 ? rng() : 'a' + rng() % 3));
                    ++produced;
                } else {
                    const uint32_t back = rng() % 3 == 0 ? 1 + rng() % 4096 : 1 + rng() % 24;
                    // Turns a distance into a ring position. Unsigned wrap and the mask handle
                    // distances beyond the start: with nothing produced, 1 back is position 4077,
                    // still one of the initial zeros.
                    const uint32_t p = (4096 - 18 + produced - back) & 4095;
                    const uint32_t m = rng() % 16;
                    block.push_back(static_cast<uint8_t>(p));
                    // The reverse of the unpacking in RingDecode: bits 8 to 11 of the position go
                    // to the high half, the length less 3 to the low half.
                    block.push_back(static_cast<uint8_t>(((p >> 4) & 0xF0) | m));
                    produced += m + 3;
                }
            }
        }
        if (rng() % 4 == 0) {
            // Cuts the stream anywhere but keeps the 4 header bytes.
            block.resize(4 + rng() % (block.size() - 4));
        }
        std::vector<uint8_t> expected;
        const int32_t want = RingDecode(block, expected);
        // A cut can leave too little input for the declared size. GetLzsRawSize then refuses the
        // header, and the round has nothing to compare.
        if (pel::GetLzsRawSize(block.data(), block.size()) != total) {
            continue;
        }
        int32_t got = 0;
        const std::vector<uint8_t> out = Decode(block, &got);
        ASSERT_EQ(got, want) << round;
        // After a failure only the result code is compared, not the partly written output.
        if (want > 0) {
            ASSERT_EQ(out, expected) << round;
            ++decoded;
        }
    }
    // Keeps the test from passing with nearly all rounds skipped or cut short.
    EXPECT_GT(decoded, 1500);
}

TEST(Lzs, OverlappingReferenceRepeatsItsOwnOutput)
{
    // Flags 0x03 give the literals a and b at ring positions 4078 and 4079. The third item points
    // to 4078 with length 3, so its last byte is the a it has just written at 4080.
    const std::vector<uint8_t> block{0x05, 0, 0, 0, 0x03, 0x61, 0x62, 0xEE, 0xF0};
    int32_t r = 0;
    const auto out = Decode(block, &r);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(std::string(out.begin(), out.end()), "ababa");
}

TEST(Lzs, ReferenceIntoTheInitialRingGivesZeros)
{
    // Flag 0: a reference to ring position 0, length 15 + 3.
    const std::vector<uint8_t> block{18, 0, 0, 0, 0x00, 0x00, 0x0F};
    int32_t r = 0;
    const auto out = Decode(block, &r);
    EXPECT_EQ(r, 18);
    EXPECT_EQ(out, std::vector<uint8_t>(18, 0));
}

TEST(Lzs, StopsAtTheDeclaredSizeWithoutReadingFurther)
{
    // S = 1, a literal: nothing after it is needed, not even the other
    // items of the flag group.
    const std::vector<uint8_t> block{1, 0, 0, 0, 0x01, 'x'};
    int32_t r = 0;
    const auto out = Decode(block, &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(out, std::vector<uint8_t>{'x'});

    // A reference longer than what is left is cut at S.
    const std::vector<uint8_t> cut{2, 0, 0, 0, 0x00, 0x00, 0x0F};
    EXPECT_EQ(Decode(cut, &r), std::vector<uint8_t>(2, 0));
    EXPECT_EQ(r, 2);
}

TEST(Lzs, HeaderOfZeroLeavesTheDestinationUntouched)
{
    const std::vector<uint8_t> block{0, 0, 0, 0, 0x01, 'x'};
    uint8_t dest[4] = {9, 9, 9, 9};
    EXPECT_EQ(pel::LzsDecode(block.data(), block.size(), dest), 0);
    EXPECT_EQ(dest[0], 9);
    EXPECT_EQ(pel::GetLzsRawSize(block.data(), block.size()), 0u);
    EXPECT_EQ(pel::LzsDecode(block.data(), block.size(), nullptr), 0);
    // No input at all counts as empty and gives 0, while a header of 1 to 3 bytes may be refused,
    // as the next test shows.
    EXPECT_EQ(pel::LzsDecode(nullptr, 0, dest), 0);
    EXPECT_EQ(pel::GetLzsRawSize(nullptr, 0), 0u);
}

TEST(Lzs, RefusesSizesTheInputCannotProduce)
{
    struct Case {
        std::vector<uint8_t> block;
        const char* what;
    };
    // One flag byte and one reference can give 18 bytes at most, so the last three sizes are out
    // of reach.
    const Case cases[] = {
        {{1, 0, 0}, "short header"},
        {{1, 0, 0, 0}, "no stream"},
        {{0x00, 0x01, 0, 0, 0x00, 0, 0x0F}, "256 bytes from one reference"},
        {{0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0, 0x0F}, "2^31 - 1 from 3 bytes"},
        {{0x00, 0x00, 0x00, 0x80, 0x00, 0, 0x0F}, "negative as signed"},
    };
    for (const Case& c : cases) {
        // With room for only 4 bytes, a decoder that wrote before checking the size would overrun
        // the buffer.
        uint8_t dest[4] = {9, 9, 9, 9};
        EXPECT_EQ(pel::GetLzsRawSize(c.block.data(), c.block.size()), 0u) << c.what;
        EXPECT_EQ(pel::LzsDecode(c.block.data(), c.block.size(), dest), -1) << c.what;
    }
    // 144 from 17 is the most a stream can give: 8 references of 18.
    std::vector<uint8_t> full{144, 0, 0, 0, 0x00};
    for (int i = 0; i < 8; ++i) {
        full.push_back(0x00);
        full.push_back(0x0F);
    }
    EXPECT_EQ(pel::GetLzsRawSize(full.data(), full.size()), 144u);
    EXPECT_EQ(Decode(full), std::vector<uint8_t>(144, 0));
}

TEST(Lzs, EveryTruncationOfAValidStreamFailsCleanly)
{
    std::mt19937 rng(7);
    std::vector<uint8_t> data(3000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // In every 97 bytes, 40 come from four values and the rest from all 256, so the stream
        // mixes references with literals.
        data[i] = static_cast<uint8_t>(i % 97 < 40 ? rng() % 4 : rng());
    }
    const std::vector<uint8_t> block = pel::LzsEncode(data.data(), data.size());
    ASSERT_EQ(Decode(block), data);
    std::vector<uint8_t> dest(data.size());
    for (std::size_t len = 0; len < block.size(); ++len) {
        // A heap copy of exactly `len` bytes, so a read past it is caught.
        std::vector<uint8_t> cut(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(len));
        cut.shrink_to_fit();
        const int32_t r = pel::LzsDecode(cut.data(), cut.size(), dest.data());
        // Below 4 bytes there is no whole header and 0 is accepted too; from 4 bytes on, the
        // result must be -1.
        EXPECT_TRUE(r == -1 || (len < 4 && r == 0)) << "length " << len << " gave " << r;
    }
}

TEST(Lzs, EncoderRoundTripsSeededRandomData)
{
    std::mt19937 rng(12345);
    for (int round = 0; round < 40; ++round) {
        const std::size_t size = rng() % 20000;
        std::vector<uint8_t> data(size);
        // From 1 value, which makes all bytes zero, up to the full 256.
        const int alphabet = 1 + static_cast<int>(rng() % 256);
        for (auto& b : data) {
            b = static_cast<uint8_t>(rng() % alphabet);
        }
        // Some long runs and repeats far back in the ring.
        if (size > 5000) {
            std::fill(data.begin() + 100, data.begin() + 400, 0);
            std::copy(data.begin(), data.begin() + 500, data.end() - 500);
        }
        const auto block = pel::LzsEncode(data.data(), data.size());
        if (size == 0) {
            // Empty input becomes a bare header with no stream.
            EXPECT_EQ(block.size(), 4u);
            continue;
        }
        ASSERT_EQ(Decode(block), data) << "round " << round << " size " << size;
    }
}

TEST(Lzs, EncoderCompressesRepetitiveData)
{
    const std::string text(10000, 'a');
    const auto block = pel::LzsEncode(text.data(), text.size());
    // Eight references cost 17 bytes and give 144, so 10000 bytes need about 1185; the limit
    // leaves little room for a weaker match search.
    EXPECT_LT(block.size(), 1300u);
    const auto out = Decode(block);
    EXPECT_EQ(std::string(out.begin(), out.end()), text);
}

} // namespace
