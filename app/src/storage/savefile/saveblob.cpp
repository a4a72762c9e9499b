// Save file blobs: header, checksum and the format's scrambling.
#include "storage/savefile/saveblob.h"

#include <array>
#include <cstring>
#include "sys/base/bytereader.h"

namespace pel {

namespace {

// Scrambling of the save format. These constants are part of the file
// format: changing any of them makes every existing save unreadable. They
// hide nothing and protect nothing.
// - The checksum and length words are XORed with kWordMask.
// - The table is 256 words from a xorshift32 seeded with kTableSeed.
// - The running index starts at the low byte of the payload length. Each
//   payload word is XORed with table[index], then the index becomes
//   (index + 1 + low byte of the plain word) mod 256; each trailing byte is
//   XORed with the low byte of table[index], then the index becomes
//   (index + 1 + plain byte) mod 256.
constexpr std::uint32_t kWordMask = 0x5A3C96E1u;
constexpr std::uint32_t kTableSeed = 0x9E3779B9u;

constexpr std::array<std::uint32_t, 256> MakeTable()
{
    std::array<std::uint32_t, 256> table{};
    std::uint32_t x = kTableSeed;
    for (auto& entry : table) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        entry = x;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

void StoreWord(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// Scrambles (forward) or unscrambles the payload in place.
void XorPayload(std::uint8_t* data, std::size_t length, bool forward)
{
    std::uint32_t index = std::uint32_t(length) & 0xFFu;
    std::size_t words = length / 4;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint8_t* p = data + i * 4;
        std::uint32_t in = LoadLe32(p);
        std::uint32_t out = in ^ kTable[index];
        std::uint32_t plain = forward ? in : out;
        StoreWord(p, out);
        index = (index + 1 + (plain & 0xFFu)) & 0xFFu;
    }
    for (std::size_t i = words * 4; i < length; ++i) {
        std::uint8_t in = data[i];
        std::uint8_t out = std::uint8_t(in ^ std::uint8_t(kTable[index]));
        std::uint8_t plain = forward ? in : out;
        data[i] = out;
        index = (index + 1 + plain) & 0xFFu;
    }
}

} // namespace

std::uint32_t SaveBlobChecksum(const std::uint8_t* data, std::size_t length)
{
    std::uint32_t sum = 0;
    std::size_t words = length / 4;
    for (std::size_t i = 0; i < words; ++i) {
        sum += LoadLe32(data + i * 4);
    }
    for (std::size_t i = words * 4; i < length; ++i) {
        sum += data[i];
    }
    return sum;
}

bool IsSaveBlobConsistent(const std::vector<std::uint8_t>& blob)
{
    const ByteReader header(blob.data(), blob.size());
    std::uint32_t magic = 0;
    std::uint32_t length = 0;
    if (blob.size() < kSaveBlobHeaderSize || !header.U32At(4, magic) || !header.U32At(8, length)) {
        return false;
    }
    if (magic == kSaveBlobMagicScrambled) {
        length ^= kWordMask;
    } else if (magic != kSaveBlobMagicPlain) {
        return false;
    }
    return std::uint64_t(length) + kSaveBlobHeaderSize == std::uint64_t(blob.size());
}

std::size_t SaveBlobPayloadLength(const std::vector<std::uint8_t>& blob)
{
    return IsSaveBlobConsistent(blob) ? blob.size() - kSaveBlobHeaderSize : 0;
}

std::vector<std::uint8_t> MakePlainSaveBlob(const void* data, std::size_t length)
{
    std::vector<std::uint8_t> blob(kSaveBlobHeaderSize + length);
    StoreWord(blob.data(), 0);
    StoreWord(blob.data() + 4, kSaveBlobMagicPlain);
    StoreWord(blob.data() + 8, std::uint32_t(length));
    if (length > 0) {
        std::memcpy(blob.data() + kSaveBlobHeaderSize, data, length);
    }
    return blob;
}

bool ScrambleSaveBlob(std::vector<std::uint8_t>& blob)
{
    if (!IsSaveBlobConsistent(blob) || LoadLe32(blob.data() + 4) != kSaveBlobMagicPlain) {
        return false;
    }
    std::size_t length = blob.size() - kSaveBlobHeaderSize;
    std::uint8_t* payload = blob.data() + kSaveBlobHeaderSize;
    std::uint32_t checksum = SaveBlobChecksum(payload, length);
    XorPayload(payload, length, true);
    StoreWord(blob.data(), checksum ^ kWordMask);
    StoreWord(blob.data() + 4, kSaveBlobMagicScrambled);
    StoreWord(blob.data() + 8, std::uint32_t(length) ^ kWordMask);
    return true;
}

bool UnscrambleSaveBlob(std::vector<std::uint8_t>& blob)
{
    if (!IsSaveBlobConsistent(blob)) {
        return false;
    }
    if (LoadLe32(blob.data() + 4) == kSaveBlobMagicPlain) {
        return true;
    }
    std::size_t length = blob.size() - kSaveBlobHeaderSize;
    std::uint8_t* payload = blob.data() + kSaveBlobHeaderSize;
    XorPayload(payload, length, false);
    std::uint32_t stored = LoadLe32(blob.data()) ^ kWordMask;
    if (SaveBlobChecksum(payload, length) != stored) {
        return false;
    }
    StoreWord(blob.data(), 0);
    StoreWord(blob.data() + 4, kSaveBlobMagicPlain);
    StoreWord(blob.data() + 8, std::uint32_t(length));
    return true;
}

} // namespace pel
