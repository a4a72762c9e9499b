#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xwb {

enum Codec : uint8_t { kPcm = 0, kXma = 1, kAdpcm = 2, kWma = 3 };

struct WriteEntry {
    Codec codec = kPcm;
    uint16_t channels = 1;
    uint32_t sampleRate = 22050;
    uint16_t bitsPerSample = 16;   // PCM: 8 or 16
    uint16_t adpcmBlockAlign = 0;  // ADPCM: bytes per block, all channels
    uint32_t durationSamples = 0;
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;
    std::vector<uint8_t> data;
};

// 16-bit PCM from interleaved samples; a loop region when loopLength > 0.
WriteEntry PcmEntry(const std::vector<int16_t>& interleaved, uint16_t channels, uint32_t sampleRate,
                    uint32_t loopStart = 0, uint32_t loopLength = 0);
// Mono MS-ADPCM, 256-byte blocks (500 samples each); the last block is
// padded with silence.
WriteEntry AdpcmEntry(const std::vector<int16_t>& mono, uint32_t sampleRate);
// An entry of `codec` holding opaque bytes (stands for xWMA or XMA).
WriteEntry OpaqueEntry(Codec codec, uint16_t channels, uint32_t sampleRate, uint32_t durationSamples,
                       std::vector<uint8_t> bytes);

// A whole bank: header, bank data, full-size entry records, wave data.
std::vector<uint8_t> WriteBank(const std::string& name, const std::vector<WriteEntry>& entries);

// A sine tone, for fixtures.
std::vector<int16_t> Tone(uint32_t samples, uint32_t sampleRate, float frequency, float amplitude);

// The MS-ADPCM decoder matching the encoder (mono), for checking fixtures.
std::vector<int16_t> DecodeAdpcmMono(const std::vector<uint8_t>& data, uint16_t blockAlign, uint32_t samples);

} // namespace xwb
