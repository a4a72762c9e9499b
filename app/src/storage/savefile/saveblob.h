#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pel {

// A save file is one blob: {u32 checksum, u32 magic, u32 length} and the
// payload, all words little-endian.
inline constexpr std::size_t kSaveBlobHeaderSize = 12;
inline constexpr std::uint32_t kSaveBlobMagicPlain = 0xABF76B25u;
inline constexpr std::uint32_t kSaveBlobMagicScrambled = 0x22D8728Du;

// Wrap-around sum of the little-endian words of the payload, plus each
// trailing byte as an unsigned value.
std::uint32_t SaveBlobChecksum(const std::uint8_t* data, std::size_t length);

// At least a header, a known magic, and length word (unmasked when
// scrambled) + 12 equal to the size.
bool IsSaveBlobConsistent(const std::vector<std::uint8_t>& blob);

// The payload length of a consistent blob; 0 otherwise.
std::size_t SaveBlobPayloadLength(const std::vector<std::uint8_t>& blob);

std::vector<std::uint8_t> MakePlainSaveBlob(const void* data, std::size_t length);

// Plain to scrambled in place; false (blob unchanged) when it is not a
// consistent plain blob.
bool ScrambleSaveBlob(std::vector<std::uint8_t>& blob);

// Scrambled to plain in place, checking the checksum; a plain blob is
// accepted as it is. False when inconsistent or the checksum disagrees
// (the blob is then left in an unspecified state).
bool UnscrambleSaveBlob(std::vector<std::uint8_t>& blob);

} // namespace pel
