/*
 * Checks the SMAA area and search tables by digest, once as byte arrays in the program and once as
 * the pixels read back from the textures of a CSMAARender. Both checks use the local SHA-256 and
 * the same two expected digests, so an array and its texture pass together only if they hold the
 * same bytes. The hash is itself tried on messages with known digests, because the table checks
 * mean nothing if it is wrong.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/headless.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postfixture.h"
#include "render/texture/ctexture.h"

namespace {

// FIPS 180-4 SHA-256 of a byte run, as lower-case hex.
std::string Sha256Hex(const uint8_t* data, size_t size)
{
    static constexpr uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // The padding is appended to a copy, so the input stays untouched. A null pointer with size 0
    // forms an empty range, which is how the empty message is hashed.
    std::vector<uint8_t> m(data, data + size);
    // The marker byte, zeros up to 56 modulo 64 and the eight-byte length make the total a
    // multiple of 64. For "abc" that is 3 + 1 + 52 + 8 = 64 bytes, one block.
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    const uint64_t bits = uint64_t(size) * 8;
    // The length is counted in bits and stored high byte first: 3 message bytes give 24, so seven
    // zero bytes are followed by 0x18.
    for (int i = 7; i >= 0; --i) m.push_back(uint8_t(bits >> (8 * i)));
    // n must lie in 1 to 31, since n = 0 would shift a 32-bit value by 32, which is undefined.
    auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (size_t at = 0; at < m.size(); at += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            w[i] = uint32_t(m[at + 4 * i]) << 24 | uint32_t(m[at + 4 * i + 1]) << 16 |
                   uint32_t(m[at + 4 * i + 2]) << 8 | uint32_t(m[at + 4 * i + 3]);
        }
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::array<uint32_t, 8> v = h;
        for (int i = 0; i < 64; ++i) {
            const uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
            const uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const uint32_t t1 = v[7] + s1 + ch + k[i] + w[i];
            const uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
            const uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            // The right side is built in full from the old words before it is assigned, so the
            // shift by one place needs no temporaries.
            v = {t1 + s0 + maj, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (int i = 0; i < 8; ++i) h[i] += v[i];
    }
    std::string hex;
    char part[9];
    for (uint32_t x : h) {
        // The zero padding keeps leading zeros, so each word gives exactly eight digits and the
        // digest 64; the ninth char holds the terminator.
        std::snprintf(part, sizeof part, "%08x", x);
        hex += part;
    }
    return hex;
}

constexpr const char* kAreaSha256 = "35065cef2a02cabcad711d6bf430239ae64e27d71c4e4fa06f29cce2c992f0d2";
constexpr const char* kSearchSha256 = "3694eae5e9d44b8ebb4415a13f8c7b94dc08a2fc86658434d771c4610fe5744d";

TEST(SmaaLookup, DigestOfKnownMessages)
{
    const std::string abc = "abc";
    EXPECT_EQ(Sha256Hex(reinterpret_cast<const uint8_t*>(abc.data()), abc.size()),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex(nullptr, 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // 119 bytes plus the marker make 120, which is already 56 modulo 64, so no zeros are added and
    // the length ends the second block exactly. One byte more would need a third block.
    const std::vector<uint8_t> twoBlocks(119, 'a');
    EXPECT_EQ(Sha256Hex(twoBlocks.data(), twoBlocks.size()),
              "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb");
}

TEST(SmaaLookup, ThePublishedBytes)
{
    // sizeof must see the array itself; on a pointer it would give the pointer's size and hash
    // only the first few bytes.
    EXPECT_EQ(Sha256Hex(pel::kSmaaAreaBytes, sizeof pel::kSmaaAreaBytes), kAreaSha256);
    EXPECT_EQ(Sha256Hex(pel::kSmaaSearchBytes, sizeof pel::kSmaaSearchBytes), kSearchSha256);
}

class SmaaLookupDevice : public posttest::PostTest {};

TEST_F(SmaaLookupDevice, ThePassCarriesThePublishedBytes)
{
    pel::CSMAARender smaa;
    struct Row {
        pel::CTexture* texture;
        const char* sha256;
        uint32_t width, height, format, pitch;
        const char* name;
    };
    const Row rows[] = {
        {smaa.GetAreaTexture(), kAreaSha256, 160, 560, 49, 320, "areaTex"},
        {smaa.GetSearchTexture(), kSearchSha256, 64, 16, 61, 64, "searchTex"},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.texture, nullptr) << r.name;
        EXPECT_EQ(r.texture->m_width, r.width);
        EXPECT_EQ(r.texture->m_height, r.height);
        EXPECT_EQ(r.texture->m_format, r.format);
        EXPECT_EQ(r.texture->GetName(), r.name);
        std::vector<uint8_t> bytes;
        uint32_t pitch = 0;
        ASSERT_TRUE(pel::gfx::headless::ReadSubresource(r.texture->m_texture, 0, &bytes, &pitch)) << r.name;
        ASSERT_EQ(pitch, r.pitch);
        // The digest runs over the whole buffer, so row padding or extra rows would change it. The
        // pitches leave no padding: 320 / 160 is two bytes per texel, 64 / 64 is one.
        ASSERT_EQ(bytes.size(), size_t{r.pitch} * r.height) << r.name;
        EXPECT_EQ(Sha256Hex(bytes.data(), bytes.size()), r.sha256) << r.name;
    }
}

} // namespace
