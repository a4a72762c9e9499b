/*
 * Builds a small wave bank in memory with the xwb writer helpers and reads it back with ReadXwb,
 * so that writer and reader check each other. SampleBank is the shared input: one test compares
 * the parsed fields with what went in, another spoils one place at a time in a copy and expects a
 * refusal with a message. The ADPCM test leaves ReadXwb out and runs the writer side's own encoder
 * and decoder against each other.
 */
#include "platform/audio/xwbfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "xwb/xwbwriter.h"

namespace {

using pel::platform::ReadXwb;
using pel::platform::XwbBank;
using pel::platform::XwbCodec;

std::vector<uint8_t> SampleBank()
{
    // The order matters: the tests pick entries by index, and the refusal cases patch entries 0
    // and 1 at fixed offsets.
    std::vector<xwb::WriteEntry> entries;
    entries.push_back(xwb::PcmEntry(xwb::Tone(1000, 22050, 440.0f, 0.5f), 1, 22050));
    entries.push_back(xwb::PcmEntry(xwb::Tone(800, 44100, 440.0f, 0.5f), 2, 44100, 100, 200));
    entries.push_back(xwb::AdpcmEntry(xwb::Tone(1200, 22050, 330.0f, 0.5f), 22050));
    entries.push_back(xwb::OpaqueEntry(xwb::kWma, 2, 44100, 5000, std::vector<uint8_t>(64, 7)));
    return xwb::WriteBank("sample", entries);
}

TEST(XwbFile, ReadsWhatTheWriterWrote)
{
    const std::vector<uint8_t> bytes = SampleBank();
    XwbBank bank;
    std::string error;
    ASSERT_TRUE(ReadXwb(bytes.data(), bytes.size(), bank, &error)) << error;
    EXPECT_EQ(bank.name, "sample");
    ASSERT_EQ(bank.entries.size(), 4u);
    const auto& pcm = bank.entries[0];
    EXPECT_EQ(pcm.codec, XwbCodec::Pcm);
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.sampleRate, 22050u);
    EXPECT_EQ(pcm.blockAlign, 2);
    EXPECT_EQ(pcm.bitsPerSample, 16);
    EXPECT_EQ(pcm.durationSamples, 1000u);
    EXPECT_EQ(pcm.dataLength, 2000u);
    EXPECT_FALSE(pcm.HasLoop());
    const auto& looped = bank.entries[1];
    EXPECT_EQ(looped.channels, 2);
    EXPECT_EQ(looped.blockAlign, 4);
    EXPECT_EQ(looped.loopStart, 100u);
    EXPECT_EQ(looped.loopLength, 200u);
    const auto& adpcm = bank.entries[2];
    EXPECT_EQ(adpcm.codec, XwbCodec::Adpcm);
    EXPECT_EQ(adpcm.blockAlign, 256);
    EXPECT_EQ(adpcm.AdpcmSamplesPerBlock(), 500);
    // 1200 samples at 500 a block fill 2.4 blocks, so three whole blocks are stored.
    EXPECT_EQ(adpcm.dataLength, 3u * 256u);
    EXPECT_EQ(bank.entries[3].codec, XwbCodec::Wma);
    // The wave data is a copy.
    ASSERT_LE(pcm.dataOffset + pcm.dataLength, bank.waveData.size());
    // The wave data ends the file, so the difference of the two sizes is where it starts in bytes.
    EXPECT_EQ(bank.waveData[pcm.dataOffset + 2], bytes[bytes.size() - bank.waveData.size() + pcm.dataOffset + 2]);
}

TEST(XwbFile, AdpcmEncoderRoundTripsCloseToTheSource)
{
    const std::vector<int16_t> tone = xwb::Tone(1500, 22050, 330.0f, 0.5f);
    const xwb::WriteEntry e = xwb::AdpcmEntry(tone, 22050);
    const std::vector<int16_t> back = xwb::DecodeAdpcmMono(e.data, e.adpcmBlockAlign, 1500);
    ASSERT_EQ(back.size(), tone.size());
    double err = 0.0;
    // The subtraction is done in int, so two far-apart 16-bit samples cannot overflow it.
    for (std::size_t i = 0; i < tone.size(); ++i) err += std::abs(tone[i] - back[i]);
    EXPECT_LT(err / tone.size(), 300.0); // of a 16384 peak
}

TEST(XwbFile, MalformedBanksAreRefused)
{
    const std::vector<uint8_t> good = SampleBank();
    auto put32 = [](std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
        // Low byte first: 0x00020000 becomes 00 00 02 00. There is no bounds check, so at + 3 must
        // lie inside b.
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // The offsets hold for this writer's layout: bank data at 52, entries from 148 on, 24 bytes
    // each. So 148 + 24 + 20 is the loop length of entry 1.
    const Case cases[] = {
        {"truncated header", [](std::vector<uint8_t>& b) { b.resize(40); }},
        {"bad magic", [](std::vector<uint8_t>& b) { b[0] = 'D'; }},
        {"segment outside", [&](std::vector<uint8_t>& b) { put32(b, 16 + 8 * 4, 0xFFFFFF00u); }},
        {"truncated data", [](std::vector<uint8_t>& b) { b.resize(b.size() - 10); }},
        {"huge count", [&](std::vector<uint8_t>& b) { put32(b, 52 + 4, 0x10000000u); }},
        {"compact", [&](std::vector<uint8_t>& b) { put32(b, 52, 0x00020000u); }},
        {"entry outside", [&](std::vector<uint8_t>& b) { put32(b, 148 + 8, 0x7FFFFFF0u); }},
        {"loop past end", [&](std::vector<uint8_t>& b) { put32(b, 148 + 24 + 20, 100000u); }},
        {"no channels", [&](std::vector<uint8_t>& b) { put32(b, 148 + 4, 0u); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        XwbBank bank;
        std::string error;
        EXPECT_FALSE(ReadXwb(bytes.data(), bytes.size(), bank, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    XwbBank bank;
    // Without an error string to fill, the refusal must still come back as plain false.
    EXPECT_FALSE(ReadXwb(nullptr, 0, bank, nullptr));
}

} // namespace
