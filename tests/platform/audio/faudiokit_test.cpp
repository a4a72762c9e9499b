// The FAudio kit rendered through SDL's disk audio driver: no sound device
// is needed, and the mixed output lands in a file we can measure.
#include "platform/audio/faudiokit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sys/base/log.h"
#include "xwb/xwbwriter.h"

namespace {

using namespace pel::platform;

// Tone lengths are written as fractions of this rate: kRate / 10 is 4800 frames, or 0.1 s. The
// measured output is counted in the same frames.
constexpr uint32_t kRate = 48000;

// Must be constructed before the engine, because the driver and its file are chosen through the
// environment when the engine opens its device. It must also outlive the engine, since the
// destructor deletes the file. The process id in the name keeps test processes running side by
// side apart.
struct DiskOutput {
    DiskOutput()
    {
        path = ::testing::TempDir() + "faudiokit_" + std::to_string(::getpid()) + ".raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    }
    ~DiskOutput() { std::remove(path.c_str()); }
    // Interleaved float stereo as written by the driver.
    std::vector<float> Read() const
    {
        std::vector<float> out;
        // A file that cannot be opened yields an empty vector, so callers see silence rather than
        // an error.
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            float buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, sizeof(float), 4096, f)) > 0) out.insert(out.end(), buf, buf + n);
            std::fclose(f);
        }
        return out;
    }
    std::string path;
};

// Polls for about 3 s at most, so an instance that never ends fails the test instead of hanging
// it.
bool WaitStopped(SoundEffectInstance& inst)
{
    for (int i = 0; i < 300; ++i) {
        if (inst.GetState() == SoundState::Stopped) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Both frame indexes are inclusive, so the length is last - first + 1. Silence leaves them at 0,
// which looks the same as sound in frame 0 alone; the peaks tell the two apart.
struct Measure {
    std::size_t first = 0, last = 0; // frames with sound
    float peakLeft = 0, peakRight = 0;
};

// A frame counts as sound when either channel exceeds 1e-3. Zero crossings inside a tone do no
// harm, as only the first and last loud frames are kept. The samples are interleaved, so sample
// index f belongs to frame f / 2, and an unpaired last sample is skipped.
Measure MeasureStereo(const std::vector<float>& s)
{
    Measure m;
    bool any = false;
    for (std::size_t f = 0; f + 1 < s.size(); f += 2) {
        const float l = std::fabs(s[f]), r = std::fabs(s[f + 1]);
        if (l > 1e-3f || r > 1e-3f) {
            if (!any) m.first = f / 2;
            m.last = f / 2;
            any = true;
        }
        m.peakLeft = std::max(m.peakLeft, l);
        m.peakRight = std::max(m.peakRight, r);
    }
    return m;
}

// The tests address these entries by index: 0 is a one-shot, 1 loops over its whole 2400 frames, 2
// is ADPCM and 3 is a codec the kit refuses. Changing the order changes what they play.
std::vector<uint8_t> TestBank()
{
    std::vector<xwb::WriteEntry> entries;
    entries.push_back(xwb::PcmEntry(xwb::Tone(kRate / 10, kRate, 440.0f, 0.5f), 1, kRate)); // 0.1 s
    entries.push_back(xwb::PcmEntry(xwb::Tone(kRate / 20, kRate, 600.0f, 0.5f), 1, kRate, 0, kRate / 20));
    entries.push_back(xwb::AdpcmEntry(xwb::Tone(kRate / 10, kRate, 300.0f, 0.5f), kRate));
    entries.push_back(xwb::OpaqueEntry(xwb::kWma, 2, 44100, 5000, std::vector<uint8_t>(64, 7)));
    return xwb::WriteBank("test", entries);
}

// The log callbacks capture nothing, so the lines go to static storage. It outlives a single test,
// which is why each user clears it first.
std::vector<std::string>& KitLogs()
{
    static std::vector<std::string> logs;
    return logs;
}

TEST(FAudioKit, RendersLengthLevelAndPanOnTheDiskDriver)
{
    DiskOutput disk;
    KitLogs().clear();
    pel::log::SetCapture([](const char* tag, const char* line) {
        if (std::string_view(tag) == "audio") KitLogs().push_back(line);
    });
    // The inner scope ends the instance, the bank and then the engine before the file is read, so
    // the driver has finished with it.
    Measure oneShot;
    {
        std::unique_ptr<AudioEngine> engine = CreateFAudioEngine();
        ASSERT_NE(engine, nullptr);
        EXPECT_TRUE(engine->Update());
        std::vector<uint8_t> bytes = TestBank();
        std::unique_ptr<WaveBank> bank = engine->CreateWaveBank("test", bytes.data(), bytes.size());
        bytes.assign(bytes.size(), 0); // the bank keeps its own copy
        ASSERT_NE(bank, nullptr);
        EXPECT_TRUE(bank->IsPrepared());
        EXPECT_EQ(KitLogs().size(), 1u); // the xWMA entry, once for the bank
        // A refused entry and an index past the end both give null, not an instance that stays
        // silent.
        EXPECT_EQ(bank->CreateInstance(3, 0), nullptr);
        EXPECT_EQ(bank->CreateInstance(9, 0), nullptr);

        std::unique_ptr<SoundEffectInstance> inst = bank->CreateInstance(0, 0);
        ASSERT_NE(inst, nullptr);
        EXPECT_FALSE(inst->IsLooped());
        // Volume and pan are set before Play so that the first mixed samples already carry them.
        inst->SetVolume(0.5f);
        inst->SetPan(-1.0f);
        inst->Play(false);
        EXPECT_TRUE(WaitStopped(*inst)); // the one-shot entry ends
        EXPECT_TRUE(inst->IsDrained());
        // Gives the driver time to write out the mixed tail before the engine is torn down.
        Pause(100);
    }
    pel::log::SetCapture(nullptr);
    const std::vector<float> out = disk.Read();
    ASSERT_FALSE(out.empty());
    oneShot = MeasureStereo(out);
    const double frames = static_cast<double>(oneShot.last - oneShot.first + 1);
    // Expects 4800 frames give or take 480, which allows for quiet edges and resampling but not
    // for a lost or repeated buffer.
    EXPECT_NEAR(frames, kRate / 10.0, kRate / 100.0);
    EXPECT_NEAR(oneShot.peakLeft, 0.25f, 0.03f); // amplitude 0.5 at volume 0.5
    EXPECT_LT(oneShot.peakRight, 0.01f);          // panned hard left
}

TEST(FAudioKit, LoopedEntryPlaysUntilStoppedAndAdpcmPlays)
{
    DiskOutput disk;
    {
        std::unique_ptr<AudioEngine> engine = CreateFAudioEngine();
        ASSERT_NE(engine, nullptr);
        std::vector<uint8_t> bytes = TestBank();
        // Swallows the message about the refused entry, which another test checks.
        pel::log::SetCapture([](const char*, const char*) {});
        std::unique_ptr<WaveBank> bank = engine->CreateWaveBank("test", bytes.data(), bytes.size());
        pel::log::SetCapture(nullptr);
        ASSERT_NE(bank, nullptr);

        std::unique_ptr<SoundEffectInstance> loop = bank->CreateInstance(1, 0);
        ASSERT_NE(loop, nullptr);
        EXPECT_TRUE(loop->IsLooped());
        loop->Play(true);
        // A tone of 50 ms that did not loop would have stopped long before this.
        Pause(300); // six times the entry's length
        EXPECT_EQ(loop->GetState(), SoundState::Playing);
        loop->Pause();
        EXPECT_EQ(loop->GetState(), SoundState::Paused);
        loop->Resume();
        EXPECT_EQ(loop->GetState(), SoundState::Playing);
        // An immediate stop reports Stopped at once, but the queued buffer is released later, so
        // the state and the drain are checked separately.
        loop->Stop(true);
        EXPECT_EQ(loop->GetState(), SoundState::Stopped);
        bool drained = false;
        for (int i = 0; i < 300 && !drained; ++i) {
            drained = loop->IsDrained(); // the flush lands on the next mix
            if (!drained) Pause(10);
        }
        EXPECT_TRUE(drained);

        std::unique_ptr<SoundEffectInstance> adpcm = bank->CreateInstance(2, 0);
        ASSERT_NE(adpcm, nullptr);
        adpcm->SetPitch(1.0f); // an octave up: half the length
        adpcm->Play(false);
        EXPECT_TRUE(WaitStopped(*adpcm));
        Pause(100);
    }
    const Measure m = MeasureStereo(disk.Read());
    // Neither instance is panned, so a mono tone of amplitude 0.5 has to reach both channels.
    EXPECT_GT(m.peakLeft, 0.3f);
    EXPECT_GT(m.peakRight, 0.3f);
}

// The mixer would spin on a loop edge inside an ADPCM block; each region
// keeps looping once widened to whole blocks.
TEST(FAudioKit, AdpcmLoopsOffBlockEdgesKeepLooping)
{
    DiskOutput disk;
    struct Region {
        uint32_t start, length;
    };
    // Loops as start and length in samples, from a tiny one of two samples, 499 to 501, up to the
    // whole tone. {600, 400} ends exactly with the entry, while {0, 441} and {20, 20} stop well
    // short of it.
    const Region regions[] = {{0, 441}, {20, 20}, {600, 400}, {499, 2}, {500, 500}, {0, 1000}};
    std::vector<xwb::WriteEntry> entries;
    for (const Region& r : regions) {
        xwb::WriteEntry e = xwb::AdpcmEntry(xwb::Tone(1000, kRate, 300.0f, 0.5f), kRate); // two blocks
        e.loopStart = r.start;
        e.loopLength = r.length;
        entries.push_back(e);
    }
    std::unique_ptr<AudioEngine> engine = CreateFAudioEngine();
    ASSERT_NE(engine, nullptr);
    std::vector<uint8_t> bytes = xwb::WriteBank("loops", entries);
    std::unique_ptr<WaveBank> bank = engine->CreateWaveBank("loops", bytes.data(), bytes.size());
    ASSERT_NE(bank, nullptr);
    for (uint32_t i = 0; i < entries.size(); ++i) {
        std::unique_ptr<SoundEffectInstance> inst = bank->CreateInstance(i, 0);
        ASSERT_NE(inst, nullptr) << i;
        inst->Play(true);
        // Played just once, 1000 samples at 48000 Hz would be over in about 21 ms, so still
        // playing after 60 ms means the loop was taken.
        Pause(60); // three times the entry's length
        EXPECT_EQ(inst->GetState(), SoundState::Playing) << regions[i].start << "+" << regions[i].length;
        inst->Stop(true);
    }
}

// One format word of a written bank replaced: codec, channels, rate, block
// align and the 16-bit flag as the entry record packs them.
void PatchFormat(std::vector<uint8_t>& bank, uint32_t index, uint32_t codec, uint32_t channels, uint32_t rate,
                 uint32_t align, bool sixteen)
{
    // Assembles the word byte by byte, lowest first, so neither the host's byte order nor the
    // alignment of the offset matters.
    auto u32 = [&](std::size_t at) {
        return uint32_t(bank[at]) | uint32_t(bank[at + 1]) << 8 | uint32_t(bank[at + 2]) << 16 |
               uint32_t(bank[at + 3]) << 24;
    };
    // The header word at 20 gives the offset of the entry table. The one at 12 leads to the bank
    // data, where the word at 72 is the size of one entry record.
    const uint32_t table = u32(12 + 8);
    const uint32_t elementSize = u32(u32(12) + 72);
    // The codec takes bits 0 to 1, channels 2 to 4, rate 5 to 22, align 23 to 30 and the flag bit
    // 31. Nothing is masked, so a value too large for its field would spill into the next:
    // channels must stay below 8, the rate below 262144 and align below 256.
    const uint32_t word = codec | channels << 2 | rate << 5 | align << 23 | (sixteen ? 1u << 31 : 0u);
    // The format is the second word of the record, hence the 4.
    const std::size_t at = table + std::size_t(index) * elementSize + 4;
    for (int b = 0; b < 4; ++b) bank[at + b] = static_cast<uint8_t>(word >> (8 * b));
}

TEST(FAudioKit, EntriesItCannotPlayAreRefusedAndTheRestPlays)
{
    DiskOutput disk;
    KitLogs().clear();
    pel::log::SetCapture([](const char* tag, const char* line) {
        if (std::string_view(tag) == "audio") KitLogs().push_back(line);
    });
    {
        std::unique_ptr<AudioEngine> engine = CreateFAudioEngine();
        ASSERT_NE(engine, nullptr);
        // All six start out identical and playable, so whatever happens to a patched one is due to
        // its format word alone.
        std::vector<xwb::WriteEntry> entries(6, xwb::PcmEntry(xwb::Tone(kRate / 20, kRate, 440.0f, 0.5f), 1, kRate));
        std::vector<uint8_t> bytes = xwb::WriteBank("odd", entries);
        PatchFormat(bytes, 1, 0, 1, kRate, 0, true);       // PCM, block align 0
        PatchFormat(bytes, 2, 0, 2, kRate, 1, true);       // 16-bit stereo PCM, block align 1
        PatchFormat(bytes, 3, 2, 3, kRate, 14, false);     // MS-ADPCM with 3 channels
        PatchFormat(bytes, 4, 0, 1, 999, 2, true);         // a rate below the mixer's range
        // The 2400 samples of 16 bits are 4800 bytes, which read as 8-bit stereo make 2400 whole
        // frames, 0.1 s at half the rate.
        PatchFormat(bytes, 5, 0, 2, kRate / 2, 2, false);  // 8-bit stereo, well formed
        std::unique_ptr<WaveBank> bank = engine->CreateWaveBank("odd", bytes.data(), bytes.size());
        ASSERT_NE(bank, nullptr);
        // Refusals are gathered into a single line per bank that carries their number.
        ASSERT_EQ(KitLogs().size(), 1u);
        EXPECT_NE(KitLogs()[0].find("4 entries"), std::string::npos) << KitLogs()[0];
        for (uint32_t refused : {1u, 2u, 3u, 4u}) EXPECT_EQ(bank->CreateInstance(refused, 0), nullptr) << refused;
        // Entries on either side of the refused ones keep their own indexes.
        for (uint32_t plays : {0u, 5u}) {
            std::unique_ptr<SoundEffectInstance> inst = bank->CreateInstance(plays, 0);
            ASSERT_NE(inst, nullptr) << plays;
            inst->Play(false);
            EXPECT_TRUE(WaitStopped(*inst)) << plays;
        }
        Pause(100);
    }
    pel::log::SetCapture(nullptr);
    EXPECT_GT(MeasureStereo(disk.Read()).peakLeft, 0.3f);
}

// Failure to open a device shows up as a null engine, which callers must check for. The
// environment is shared by the whole process, so the driver name is put back for whatever runs
// next.
TEST(FAudioKit, MissingDriverGivesNoEngine)
{
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(CreateFAudioEngine(), nullptr);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
}

} // namespace
