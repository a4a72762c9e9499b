/*
 * Checks the save blob functions by building a blob from a generated payload and passing it
 * through scrambling and unscrambling. The expectations fix the layout: three little-endian 32-bit
 * words for checksum, magic and payload length, then the payload from byte 12. Blobs are changed
 * in place, so tests that need an untouched one copy or rebuild it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "storage/savefile/saveblob.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Needs at + 3 < b.size(), as nothing is range-checked here.
std::uint32_t Word(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

Bytes Payload(std::size_t n)
{
    Bytes p(n);
    for (std::size_t i = 0; i < n; ++i) p[i] = std::uint8_t(i * 37 + 11);
    return p;
}

TEST(SaveBlob, ChecksumIsWordsPlusTrailingBytes)
{
    // One whole word, 0x04030201, plus the leftover byte 5 gives 0x04030206.
    const std::uint8_t five[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(pel::SaveBlobChecksum(five, 5), 0x04030206u);
    // 0xFFFFFFFF + 2 wraps modulo 2^32 to 1.
    const std::uint8_t wrap[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0};
    EXPECT_EQ(pel::SaveBlobChecksum(wrap, 8), 1u);
    EXPECT_EQ(pel::SaveBlobChecksum(nullptr, 0), 0u);
}

TEST(SaveBlob, ScrambleRoundTripsForEveryTail)
{
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 255u, 1000u}) {
        SCOPED_TRACE(n);
        Bytes payload = Payload(n);
        Bytes blob = pel::MakePlainSaveBlob(payload.data(), n);
        ASSERT_TRUE(pel::ScrambleSaveBlob(blob));
        EXPECT_EQ(Word(blob, 4), pel::kSaveBlobMagicScrambled);
        EXPECT_EQ(blob.size(), n + 12);
        // An empty payload is equal to itself scrambled or not, so the bytes are required to
        // differ only from one full word upwards.
        if (n >= 4) {
            EXPECT_NE(Bytes(blob.begin() + 12, blob.end()), payload);
        }
        ASSERT_TRUE(pel::UnscrambleSaveBlob(blob));
        EXPECT_EQ(Word(blob, 0), 0u);
        EXPECT_EQ(Word(blob, 4), pel::kSaveBlobMagicPlain);
        EXPECT_EQ(Word(blob, 8), n);
        EXPECT_EQ(Bytes(blob.begin() + 12, blob.end()), payload);
    }
}

TEST(SaveBlob, AnyChangedPayloadByteIsCaught)
{
    // 13 bytes make three whole words and one trailing byte, so both parts of the checksum meet a
    // changed byte.
    Bytes payload = Payload(13);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        SCOPED_TRACE(i);
        Bytes blob = pel::MakePlainSaveBlob(payload.data(), payload.size());
        ASSERT_TRUE(pel::ScrambleSaveBlob(blob));
        blob[12 + i] ^= 0x01;
        EXPECT_FALSE(pel::UnscrambleSaveBlob(blob));
    }
}

TEST(SaveBlob, PlainBlobIsAcceptedWithoutChecksumTest)
{
    Bytes payload = Payload(6);
    Bytes blob = pel::MakePlainSaveBlob(payload.data(), payload.size());
    blob[0] = 0xEF;  // a checksum word that matches nothing
    EXPECT_TRUE(pel::UnscrambleSaveBlob(blob));
    EXPECT_EQ(Bytes(blob.begin() + 12, blob.end()), payload);
}

TEST(SaveBlob, MalformedBlobsAreInconsistent)
{
    Bytes payload = Payload(8);
    Bytes good = pel::MakePlainSaveBlob(payload.data(), payload.size());
    Bytes scrambled = good;
    ASSERT_TRUE(pel::ScrambleSaveBlob(scrambled));

    Bytes shortHeader(good.begin(), good.begin() + 11);
    Bytes badMagic = good;
    badMagic[4] ^= 0xFF;
    Bytes longer = good;
    longer.push_back(0);
    Bytes shorter = scrambled;
    shorter.pop_back();
    Bytes hugeLength = good;
    // The length word becomes 0xFFFFFFFF. Adding the 12 header bytes in 32 bits would wrap to 11,
    // while the blob really holds 20 bytes.
    hugeLength[8] = hugeLength[9] = hugeLength[10] = hugeLength[11] = 0xFF;

    for (const Bytes* blob : {&shortHeader, &badMagic, &longer, &shorter, &hugeLength}) {
        EXPECT_FALSE(pel::IsSaveBlobConsistent(*blob));
        EXPECT_EQ(pel::SaveBlobPayloadLength(*blob), 0u);
        Bytes copy = *blob;
        EXPECT_FALSE(pel::UnscrambleSaveBlob(copy));
    }
    EXPECT_TRUE(pel::IsSaveBlobConsistent(good));
    EXPECT_TRUE(pel::IsSaveBlobConsistent(scrambled));
    EXPECT_EQ(pel::SaveBlobPayloadLength(scrambled), 8u);
    // Only a plain blob is scrambled.
    EXPECT_FALSE(pel::ScrambleSaveBlob(scrambled));
}

} // namespace
