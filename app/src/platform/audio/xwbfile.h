#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pel::platform {

// XACT wave bank (".xwb"), little-endian, with full-size entry records.
// The reader copies what it keeps, so the caller may free the file's bytes.

enum class XwbCodec : uint8_t { Pcm = 0, Xma = 1, Adpcm = 2, Wma = 3 };

struct XwbEntry {
    XwbCodec codec = XwbCodec::Pcm;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    // Bytes per block: a sample frame for PCM, an encoded block for ADPCM.
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint32_t durationSamples = 0;
    uint32_t loopStart = 0;  // samples
    uint32_t loopLength = 0; // samples; 0: no loop region
    uint32_t dataOffset = 0; // into XwbBank::waveData
    uint32_t dataLength = 0;

    bool HasLoop() const { return loopLength > 0; }
    // Samples in one ADPCM block.
    uint16_t AdpcmSamplesPerBlock() const
    {
        return channels == 0 ? 0 : static_cast<uint16_t>(blockAlign * 2 / channels - 12);
    }
};

struct XwbBank {
    std::string name;
    uint32_t flags = 0;
    std::vector<XwbEntry> entries;
    std::vector<uint8_t> waveData;
};

constexpr uint32_t kXwbFlagCompact = 0x00020000u;
constexpr std::size_t kXwbHeaderSize = 52;
constexpr std::size_t kXwbBankDataSize = 96;
constexpr std::size_t kXwbEntrySize = 24;
constexpr uint32_t kXwbAdpcmBlockAlignOffset = 22;

// False with a reason in `error` for anything that is not a readable bank;
// every offset and size is checked against the bytes.
bool ReadXwb(const uint8_t* data, std::size_t size, XwbBank& out, std::string* error);

} // namespace pel::platform
