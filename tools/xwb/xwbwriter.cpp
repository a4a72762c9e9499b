/*
 * Encodes samples into entries and packs them into one bank image in memory, with a decoder that
 * reads the ADPCM blocks back. The entry builders fill a WriteEntry with a codec, a format and
 * finished bytes. WriteBank then lays out the header, bank data and one record per entry, and
 * appends the wave bytes after the last record. The ADPCM encoder and decoder share the step table
 * and the same integer arithmetic, so both follow identical predictor and step values from one
 * block header to the next.
 */
#include "xwb/xwbwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xwb {

namespace {

// Step multipliers in 1/256 units, indexed by the raw 4-bit code, so entries 8 to 15 serve nibbles
// -8 to -1. Small nibbles shrink the step (230/256) and large ones grow it, up to 768/256 = 3
// times for -8.
constexpr int kAdapt[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
constexpr uint16_t kAdpcmBlock = 256;

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Set32(std::vector<uint8_t>& out, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

int16_t Clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Packs the format into one word: codec in bits 0-1, channels in 2-4, rate in 5-22, alignment in
// 23-30 and the 16-bit flag in bit 31. PCM stores bytes per frame, so 16-bit mono gives 2. ADPCM
// stores the per-channel block size less 22, so a 256-byte mono block gives 234, which fits the
// eight bits.
uint32_t MiniFormat(const WriteEntry& e)
{
    uint32_t align = 0;
    uint32_t bits = e.bitsPerSample == 16 ? 1u : 0u;
    if (e.codec == kAdpcm) {
        align = e.adpcmBlockAlign / e.channels - 22u;
        bits = 0;
    } else if (e.codec == kPcm) {
        align = static_cast<uint32_t>(e.channels) * (e.bitsPerSample / 8u);
    }
    return (static_cast<uint32_t>(e.codec) & 3u) | ((e.channels & 7u) << 2) | ((e.sampleRate & 0x3FFFFu) << 5) |
           ((align & 0xFFu) << 23) | (bits << 31);
}

} // namespace

// The duration counts frames, not values: 882 interleaved stereo samples give 441. The loop region
// is stored as given, and channels must not be zero because it divides the sample count.
WriteEntry PcmEntry(const std::vector<int16_t>& interleaved, uint16_t channels, uint32_t sampleRate,
                    uint32_t loopStart, uint32_t loopLength)
{
    WriteEntry e;
    e.codec = kPcm;
    e.channels = channels;
    e.sampleRate = sampleRate;
    e.bitsPerSample = 16;
    e.durationSamples = static_cast<uint32_t>(interleaved.size() / channels);
    e.loopStart = loopStart;
    e.loopLength = loopLength;
    for (int16_t s : interleaved) Put16(e.data, static_cast<uint16_t>(s));
    return e;
}

WriteEntry AdpcmEntry(const std::vector<int16_t>& mono, uint32_t sampleRate)
{
    WriteEntry e;
    e.codec = kAdpcm;
    e.channels = 1;
    e.sampleRate = sampleRate;
    e.adpcmBlockAlign = kAdpcmBlock;
    e.durationSamples = static_cast<uint32_t>(mono.size());
    // Seven header bytes carry two whole samples and the other 249 bytes carry two each, so a
    // block holds 2 + 498 = 500.
    const std::size_t perBlock = kAdpcmBlock * 2 - 12;
    for (std::size_t start = 0; start < mono.size(); start += perBlock) {
        // Reads past the end give 0, which fills the last block. The true length stays in
        // durationSamples, so a reader can drop the filler.
        auto at = [&](std::size_t i) { return start + i < mono.size() ? mono[start + i] : int16_t{0}; };
        int s2 = at(0);
        int s1 = at(1);
        int delta = 16;
        e.data.push_back(0); // predictor 0: coefficients 256, 0
        Put16(e.data, static_cast<uint16_t>(delta));
        Put16(e.data, static_cast<uint16_t>(s1));
        Put16(e.data, static_cast<uint16_t>(s2));
        uint8_t pending = 0;
        for (std::size_t i = 2; i < perBlock; ++i) {
            // With coefficients 256 and 0 the prediction is simply the last decoded sample, and s2
            // has no weight in it.
            const int predicted = (s1 * 256) >> 8;
            const int err = at(i) - predicted;
            // The error is counted in steps. An error of 100 at step 16 gives nibble 6, which
            // decodes to +96, and the next step is (512 * 16) >> 8 = 32.
            int nibble = static_cast<int>(std::lround(static_cast<double>(err) / delta));
            nibble = std::clamp(nibble, -8, 7);
            const int16_t decoded = Clamp16(predicted + nibble * delta);
            const uint8_t code = static_cast<uint8_t>(nibble & 15);
            delta = std::max(16, (kAdapt[code] * delta) >> 8);
            s2 = s1;
            // Carries on from the decoded value rather than the input sample, because that is all
            // a decoder has. Otherwise rounding errors would pile up through the block.
            s1 = decoded;
            // Even positions fill the high nibble and odd ones complete the byte. The last index,
            // 499, is odd, so no half-filled byte is left over.
            if ((i & 1) == 0) {
                pending = static_cast<uint8_t>(code << 4);
            } else {
                e.data.push_back(static_cast<uint8_t>(pending | code));
            }
        }
    }
    return e;
}

// Takes the duration on trust from the caller, since nothing here parses the bytes.
WriteEntry OpaqueEntry(Codec codec, uint16_t channels, uint32_t sampleRate, uint32_t durationSamples,
                       std::vector<uint8_t> bytes)
{
    WriteEntry e;
    e.codec = codec;
    e.channels = channels;
    e.sampleRate = sampleRate;
    e.durationSamples = durationSamples;
    e.data = std::move(bytes);
    return e;
}

std::vector<uint8_t> WriteBank(const std::string& name, const std::vector<WriteEntry>& entries)
{
    constexpr uint32_t kHeader = 52;
    constexpr uint32_t kBankData = 96;
    constexpr uint32_t kEntry = 24;
    // With three entries the records start at 148 and take 72 bytes, so the wave data starts at
    // 220.
    const uint32_t metaOffset = kHeader + kBankData;
    const uint32_t metaLength = kEntry * static_cast<uint32_t>(entries.size());
    const uint32_t waveOffset = metaOffset + metaLength;

    std::vector<uint8_t> out;
    out.reserve(waveOffset);
    for (char c : {'W', 'B', 'N', 'D'}) out.push_back(static_cast<uint8_t>(c));
    Put32(out, 46);
    Put32(out, 44);
    // Leaves zeros for the five offset and length pairs at byte 12, which are filled in at the end
    // once the wave size is known.
    out.resize(kHeader, 0);

    // Bank data: flags (in-memory), count, name, record sizes, alignment.
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(entries.size()));
    char bankName[64] = {};
    // Copies at most 63 characters into a zeroed buffer, so a longer name is cut and a NUL always
    // remains.
    std::strncpy(bankName, name.c_str(), sizeof bankName - 1);
    out.insert(out.end(), bankName, bankName + 64);
    Put32(out, kEntry);
    Put32(out, 64);
    Put32(out, 4);
    Put32(out, 0);
    out.resize(metaOffset, 0);

    std::vector<uint8_t> wave;
    for (const WriteEntry& e : entries) {
        while (wave.size() % 4 != 0) wave.push_back(0);
        // The duration sits above four low bits, which stay zero here.
        Put32(out, e.durationSamples << 4);
        Put32(out, MiniFormat(e));
        // The offset counts from the start of the wave data, not of the bank, and must be taken
        // after the padding and before this entry's bytes are appended.
        Put32(out, static_cast<uint32_t>(wave.size()));
        Put32(out, static_cast<uint32_t>(e.data.size()));
        Put32(out, e.loopStart);
        Put32(out, e.loopLength);
        wave.insert(wave.end(), e.data.begin(), e.data.end());
    }
    out.insert(out.end(), wave.begin(), wave.end());

    const uint32_t segments[5][2] = {{kHeader, kBankData},
                                     {metaOffset, metaLength},
                                     {waveOffset, 0},
                                     {waveOffset, 0},
                                     {waveOffset, static_cast<uint32_t>(wave.size())}};
    for (int i = 0; i < 5; ++i) {
        Set32(out, 12 + 8 * i, segments[i][0]);
        Set32(out, 16 + 8 * i, segments[i][1]);
    }
    return out;
}

// Amplitude 1 is full scale, and anything louder is clipped by Clamp16 instead of wrapping round.
std::vector<int16_t> Tone(uint32_t samples, uint32_t sampleRate, float frequency, float amplitude)
{
    std::vector<int16_t> out(samples);
    for (uint32_t i = 0; i < samples; ++i) {
        const double v = amplitude * std::sin(2.0 * 3.14159265358979323846 * frequency * i / sampleRate);
        out[i] = Clamp16(static_cast<int>(std::lround(v * 32767.0)));
    }
    return out;
}

// Skips the predictor byte b[0], as AdpcmEntry writes only predictor 0. A trailing partial block
// is ignored, so short data returns fewer samples than asked for.
std::vector<int16_t> DecodeAdpcmMono(const std::vector<uint8_t>& data, uint16_t blockAlign, uint32_t samples)
{
    std::vector<int16_t> out;
    const std::size_t perBlock = blockAlign * 2u - 12u;
    for (std::size_t at = 0; at + blockAlign <= data.size() && out.size() < samples; at += blockAlign) {
        const uint8_t* b = data.data() + at;
        int delta = static_cast<int16_t>(b[1] | (b[2] << 8));
        int s1 = static_cast<int16_t>(b[3] | (b[4] << 8));
        int s2 = static_cast<int16_t>(b[5] | (b[6] << 8));
        // The header stores the newer sample first, so s2 has to go out before s1 to restore time
        // order.
        out.push_back(static_cast<int16_t>(s2));
        out.push_back(static_cast<int16_t>(s1));
        for (std::size_t i = 2; i < perBlock; ++i) {
            const uint8_t byte = b[7 + (i - 2) / 2];
            const uint8_t code = (i & 1) == 0 ? byte >> 4 : byte & 15;
            const int nibble = code >= 8 ? code - 16 : code;
            const int16_t sample = Clamp16(((s1 * 256) >> 8) + nibble * delta);
            delta = std::max(16, (kAdapt[code] * delta) >> 8);
            s2 = s1;
            s1 = sample;
            out.push_back(sample);
        }
    }
    // Drops the last block's filler: 441 samples fill one block of 500, and the final 59 are cut
    // here.
    out.resize(std::min<std::size_t>(out.size(), samples));
    return out;
}

} // namespace xwb
