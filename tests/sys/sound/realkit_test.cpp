// The sound system over the FAudio kit, rendered by SDL's disk audio
// driver, so no sound device is needed.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "sys/sound/soundfixture.h"
#include "xwb/xwbwriter.h"

namespace {

using pel::CCrossSound;

// The reader lambda below captures nothing, so the bank it hands out is kept in a static.
std::vector<uint8_t>& BankBytes()
{
    static std::vector<uint8_t> bytes;
    return bytes;
}

// The test runs no cycles itself, so it can only poll for what the audio thread has done. Each
// wait ends as soon as its condition holds and gives up after 300 sleeps of 10 ms, about 3
// seconds; the EXPECT after it then decides.
TEST_F(SoundTest, RealKitPlaysABankOnTheAudioThread)
{
    // The process id keeps test runs going on side by side from writing to the same file.
    const std::string raw = ::testing::TempDir() + "sound_realkit_" + std::to_string(::getpid()) + ".raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    std::vector<xwb::WriteEntry> entries;
    // Both tones last 2400 / 48000 = 0.05 seconds. The second also gets a loop over its full 2400
    // samples, so it goes on until it is stopped.
    entries.push_back(xwb::PcmEntry(xwb::Tone(2400, 48000, 440.0f, 0.5f), 1, 48000));
    entries.push_back(xwb::PcmEntry(xwb::Tone(2400, 48000, 440.0f, 0.5f), 1, 48000, 0, 2400));
    BankBytes() = xwb::WriteBank("se", entries);

    pel::SoundBackend backend; // the default engine
    backend.readBankFile = [](const char* name, std::vector<uint8_t>& out) {
        if (std::string(name) != "sound/win/SE.xwb") return false;
        out = BankBytes();
        return true;
    };
    pel::SetSoundBackend(backend);
    CCrossSound::Initialize();
    CCrossSound* sound = pel::GetSoundSystem();
    CCrossSound::LoadBank(sound, "sound/win/SE.xwb", 1);
    // Asked for without waiting for the bank, so the requests have to hold until it is loaded.
    const uint32_t once = sound->Play(0x40000, 1, 0);
    const uint32_t loop = sound->Play(0x40001, 1, 0);
    for (int i = 0; i < 300 && !(sound->IsStarted(once) && sound->IsStarted(loop)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(sound->IsStarted(once));
    EXPECT_TRUE(sound->IsStarted(loop));
    // The one-shot sound ends and is freed; the looped one plays on.
    for (int i = 0; i < 300 && sound->IsPlayingHandle(once); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(sound->IsPlayingHandle(once));
    EXPECT_TRUE(sound->IsPlayingHandle(loop));
    EXPECT_TRUE(sound->StopByHandle(loop, 0.0f));
    for (int i = 0; i < 300 && sound->IsPlayingHandle(loop); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(sound->IsPlayingHandle(loop));
    CCrossSound::Shutdown();
    std::remove(raw.c_str());
}

TEST_F(SoundTest, MissingAudioDeviceLeavesSoundOffWithoutError)
{
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    pel::SetSoundBackend({});
    CCrossSound::Initialize();
    CCrossSound* sound = pel::GetSoundSystem();
    CCrossSound::LoadBank(sound, "sound/win/SE.xwb", 1);
    const uint32_t h = sound->Play(0x40000, 1, 0);
    // Without an engine the request must be dropped, not kept waiting, or code that waits for the
    // sound to end would hang.
    for (int i = 0; i < 300 && sound->IsPlayingHandle(h); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(sound->IsPlayingHandle(h));
    EXPECT_TRUE(CCrossSound::IsBankLoaded(sound, 1)); // nobody waits for it
    CCrossSound::Shutdown();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
}

} // namespace
