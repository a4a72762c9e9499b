/*
 * Checks pel::ByteReader, a bounds-checked cursor over bytes, on one nine-byte sample. The tests
 * cover reads in sequence, refused reads and reads at absolute offsets.
 */
#include "sys/base/bytereader.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

const uint8_t kBytes[] = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0x7A};

TEST(ByteReader, ReadsLittleEndianWordsInOrder)
{
    pel::ByteReader r(kBytes, sizeof kBytes);
    uint16_t a = 0;
    uint16_t b = 0;
    int32_t c = 0;
    uint8_t d = 0;
    ASSERT_TRUE(r.U16(a) && r.U16(b) && r.I32(c) && r.U8(d));
    EXPECT_EQ(a, 0x0201u);
    EXPECT_EQ(b, 0x0403u);
    EXPECT_EQ(c, -2);
    EXPECT_EQ(d, 0x7Au);
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(pel::LoadLe32(kBytes), 0x04030201u);
}

TEST(ByteReader, RefusesToReadPastItsEndAndKeepsItsPlace)
{
    pel::ByteReader r(kBytes, sizeof kBytes);
    // Only two of the nine bytes are left here, so a four-byte read fails; it must leave both the
    // output and the position as they were.
    ASSERT_TRUE(r.Seek(7));
    uint32_t word = 0xAAAAAAAAu;
    EXPECT_FALSE(r.U32(word));
    EXPECT_EQ(word, 0xAAAAAAAAu);
    EXPECT_EQ(r.Position(), 7u);
    const uint8_t* p = nullptr;
    EXPECT_FALSE(r.Bytes(3, p));
    EXPECT_TRUE(r.Bytes(2, p));
    EXPECT_EQ(p, kBytes + 7);
    EXPECT_FALSE(r.Seek(10));
    EXPECT_FALSE(r.Skip(1));
    EXPECT_FALSE(r.Skip(UINT64_MAX));
}

TEST(ByteReader, AbsoluteReadsAndFitsCheckWithoutOverflow)
{
    const pel::ByteReader r(kBytes, sizeof kBytes);
    uint32_t w = 0;
    uint16_t h = 0;
    EXPECT_TRUE(r.U32At(5, w));
    EXPECT_EQ(w, 0x7AFFFFFFu);
    EXPECT_FALSE(r.U32At(6, w));
    EXPECT_FALSE(r.U16At(UINT64_MAX, h));
    EXPECT_TRUE(r.Fits(9, 0));
    // Offset plus length would wrap round to 0 here, so a plain sum would pass the check.
    EXPECT_FALSE(r.Fits(1, UINT64_MAX));
    EXPECT_EQ(pel::ByteReader(nullptr, 5).Size(), 0u);
}

} // namespace
