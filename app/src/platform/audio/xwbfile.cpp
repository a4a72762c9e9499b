// The wave bank (".xwb") reader, checked against the file's bytes.
#include "platform/audio/xwbfile.h"

#include <cstring>
#include "sys/base/bytereader.h"

namespace pel::platform {

namespace {

// Parses a wave bank held in memory in three stages: the segment table, the bank header, then one
// fixed-stride record per entry. Each stage is bounds-checked before the next reads through its
// offsets, and the wave data is copied last. Failures return at once with a fixed reason text.
bool Fail(std::string* error, const char* why)
{
    if (error != nullptr) {
        *error = why;
    }
    return false;
}

// A region [offset, offset + length) inside `size` bytes.
bool Inside(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

} // namespace

bool ReadXwb(const uint8_t* data, std::size_t size, XwbBank& out, std::string* error)
{
    // Clears any earlier contents. A failure further down can still leave the flags, name or some
    // entries filled in, so the return value decides whether the bank may be used.
    out = XwbBank{};
    if (data == nullptr || size < kXwbHeaderSize) {
        return Fail(error, "too short for a wave bank header");
    }
    if (std::memcmp(data, "WBND", 4) != 0) {
        return Fail(error, "not a little-endian wave bank");
    }
    uint32_t segOffset[5];
    uint32_t segLength[5];
    for (int i = 0; i < 5; ++i) {
        // Five offset and length pairs follow the first 12 bytes and end at 12 + 5 * 8 = 52, the
        // header size checked above.
        segOffset[i] = LoadLe32(data + 12 + 8 * i);
        segLength[i] = LoadLe32(data + 16 + 8 * i);
        if (!Inside(segOffset[i], segLength[i], size)) {
            return Fail(error, "a segment lies outside the file");
        }
    }
    if (segLength[0] < kXwbBankDataSize) {
        return Fail(error, "bank data too short");
    }
    const uint8_t* bank = data + segOffset[0];
    out.flags = LoadLe32(bank);
    const uint32_t count = LoadLe32(bank + 4);
    // One byte more than is copied, so the name ends in a zero even when it fills its field.
    char name[65] = {};
    std::memcpy(name, bank + 8, 64);
    out.name = name;
    const uint32_t elementSize = LoadLe32(bank + 72);
    if ((out.flags & kXwbFlagCompact) != 0) {
        return Fail(error, "compact entry records are not supported");
    }
    if (elementSize < kXwbEntrySize) {
        return Fail(error, "entry records too short");
    }
    // Multiplied in 64 bits so a huge count cannot wrap past the check. It also bounds the reserve
    // below by the file's size.
    if (static_cast<uint64_t>(count) * elementSize > segLength[1]) {
        return Fail(error, "entry table larger than its segment");
    }
    const uint32_t waveLength = segLength[4];
    out.entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Steps by the stated record size, so records longer than the fields read here are
        // accepted.
        const uint8_t* e = data + segOffset[1] + static_cast<std::size_t>(i) * elementSize;
        XwbEntry entry;
        entry.durationSamples = LoadLe32(e) >> 4;
        const uint32_t format = LoadLe32(e + 4);
        entry.codec = static_cast<XwbCodec>(format & 3u);
        entry.channels = static_cast<uint16_t>((format >> 2) & 7u);
        entry.sampleRate = (format >> 5) & 0x3FFFFu;
        const uint32_t align = (format >> 23) & 0xFFu;
        entry.bitsPerSample = (format >> 31) != 0 ? 16 : 8;
        entry.dataOffset = LoadLe32(e + 8);
        entry.dataLength = LoadLe32(e + 12);
        entry.loopStart = LoadLe32(e + 16);
        entry.loopLength = LoadLe32(e + 20);
        if (entry.channels == 0 || entry.sampleRate == 0) {
            return Fail(error, "entry without channels or rate");
        }
        if (entry.codec == XwbCodec::Adpcm) {
            // A stored align of 48 in stereo gives (48 + 22) * 2 = 140 bytes, which is 140 * 2 / 2
            // - 12 = 128 samples per block.
            entry.blockAlign = static_cast<uint16_t>((align + kXwbAdpcmBlockAlignOffset) * entry.channels);
            entry.bitsPerSample = 4;
        } else {
            entry.blockAlign = static_cast<uint16_t>(align);
        }
        if (!Inside(entry.dataOffset, entry.dataLength, waveLength)) {
            return Fail(error, "entry data lies outside the wave data");
        }
        if (entry.HasLoop() && static_cast<uint64_t>(entry.loopStart) + entry.loopLength > entry.durationSamples) {
            return Fail(error, "loop region past the entry's end");
        }
        out.entries.push_back(entry);
    }
    out.waveData.assign(data + segOffset[4], data + segOffset[4] + waveLength);
    return true;
}

} // namespace pel::platform
