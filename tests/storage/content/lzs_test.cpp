#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "storage/lzs/lzs.h"

namespace {

std::vector<uint8_t> Decode(const std::vector<uint8_t>& block, int32_t* result = nullptr)
{
    std::vector<uint8_t> out(pel::GetLzsRawSize(block.data(), block.size()));
    const int32_t r = pel::LzsDecode(block.data(), block.size(), out.data());
    if (result) {
        *result = r;
    }
    return out;
}

TEST(Lzs, OverlappingReferenceRepeatsItsOwnOutput)
{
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
    EXPECT_EQ(pel::LzsDecode(nullptr, 0, dest), 0);
    EXPECT_EQ(pel::GetLzsRawSize(nullptr, 0), 0u);
}

TEST(Lzs, RefusesSizesTheInputCannotProduce)
{
    struct Case {
        std::vector<uint8_t> block;
        const char* what;
    };
    const Case cases[] = {
        {{1, 0, 0}, "short header"},
        {{1, 0, 0, 0}, "no stream"},
        {{0x00, 0x01, 0, 0, 0x00, 0, 0x0F}, "256 bytes from one reference"},
        {{0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0, 0x0F}, "2^31 - 1 from 3 bytes"},
        {{0x00, 0x00, 0x00, 0x80, 0x00, 0, 0x0F}, "negative as signed"},
    };
    for (const Case& c : cases) {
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
        EXPECT_TRUE(r == -1 || (len < 4 && r == 0)) << "length " << len << " gave " << r;
    }
}

TEST(Lzs, EncoderRoundTripsSeededRandomData)
{
    std::mt19937 rng(12345);
    for (int round = 0; round < 40; ++round) {
        const std::size_t size = rng() % 20000;
        std::vector<uint8_t> data(size);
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
    EXPECT_LT(block.size(), 1300u);
    const auto out = Decode(block);
    EXPECT_EQ(std::string(out.begin(), out.end()), text);
}

} // namespace
