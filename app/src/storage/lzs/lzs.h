#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pel {

// ".lzs" block: a little-endian u32 decoded size S, then an LZSS stream
// (4096-byte ring of zeros, first write at 4078, matches of 3 to 18 bytes,
// one flag bit per item, least significant first).

// The most bytes a stream of `streamLength` bytes can produce: a flag byte
// and eight 2-byte references make 144 bytes from 17.
uint64_t LzsMaxOutput(std::size_t streamLength);

// S from the header, or 0 when there is no complete header, or when S is
// more than the rest of the block could ever decode to (or above INT32_MAX).
// Callers size the destination from this before decoding.
uint32_t GetLzsRawSize(const void* block, std::size_t blockSize);

// Decodes the block into `dest` (which holds at least GetLzsRawSize bytes).
// Returns S; 0 for a null destination, a null block or S = 0 (the
// destination is not touched then); -1 when S is refused as above or the
// stream ends before S bytes are produced. Nothing is read past the block.
int32_t LzsDecode(const void* block, std::size_t blockSize, void* dest);

// Encodes `data` as a complete block (header included) that LzsDecode
// turns back into the same bytes. Used by the content tools.
std::vector<uint8_t> LzsEncode(const void* data, std::size_t size);

} // namespace pel
