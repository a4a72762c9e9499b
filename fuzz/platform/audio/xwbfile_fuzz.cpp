// Wave-bank reader and the audio kit: any bytes give a bank whose entries
// lie inside its wave data, or a refusal; every entry the kit accepts is
// played for a few mixer periods on SDL's disk driver, so a format that
// makes the mixer read out of bounds shows here.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/audio/faudiokit.h"
#include "platform/audio/xwbfile.h"
#include "sys/base/log.h"

namespace {

constexpr uint32_t kMaxPlayed = 4;

pel::platform::AudioEngine* Engine()
{
    static std::unique_ptr<pel::platform::AudioEngine> engine = [] {
        // Mixed as fast as the thread runs, into nothing.
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        ::setenv("SDL_DISKAUDIODELAY", "0", 1);
        pel::log::SetCapture([](const char*, const char*) {});
        return pel::platform::CreateFAudioEngine();
    }();
    return engine.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pel::platform::XwbBank bank;
    std::string error;
    if (!pel::platform::ReadXwb(data, size, bank, &error)) return 0;
    for (const pel::platform::XwbEntry& e : bank.entries) {
        if (static_cast<uint64_t>(e.dataOffset) + e.dataLength > bank.waveData.size()) std::abort();
        if (e.HasLoop() && static_cast<uint64_t>(e.loopStart) + e.loopLength > e.durationSamples) std::abort();
    }
    pel::platform::AudioEngine* engine = Engine();
    if (engine == nullptr) return 0;
    std::unique_ptr<pel::platform::WaveBank> played = engine->CreateWaveBank("fuzz", data, size);
    if (!played) std::abort(); // the reader accepted it
    for (uint32_t i = 0; i < bank.entries.size() && i < kMaxPlayed; ++i) {
        std::unique_ptr<pel::platform::SoundEffectInstance> inst = played->CreateInstance(i, 0);
        if (!inst) continue;
        inst->SetPitch(1.0f);
        inst->Play(true);
        for (int turn = 0; turn < 20 && !inst->IsDrained(); ++turn) {
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        inst->Stop(true);
    }
    return 0;
}
