#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "sys/sound/ccrosssound.h"
#include "sys/sound/cxtkaudio.h"
#include "sys/sound/fakekit.h"
#include "sys/sound/gamesound.h"

namespace ambienttest {

constexpr uint32_t kWaterFallSound = 47u * 262144u;

// The sound system over the recording kit, cycles run by the test, with
// the four ambient banks under the game's bank names (one looping entry
// each) and no volume factors.
class AmbientSoundRig {
public:
    AmbientSoundRig()
    {
        fake::CurrentKit() = &kit;
        for (int bank : {46, 47, 48, 49}) kit.files[GetWaveBankName(bank)] = fake::Bank(1, {0});
        pel::SoundHooks hooks;
        hooks.bankName = &GetWaveBankName;
        audio = static_cast<pel::CXTKAudio*>(fake::StartManualSound(hooks));
        if (audio != nullptr) audio->RunCycle();
    }
    ~AmbientSoundRig()
    {
        pel::CCrossSound::Shutdown();
        pel::SetSoundHooks({});
        pel::SetSoundBackend({});
        fake::CurrentKit() = nullptr;
    }
    AmbientSoundRig(const AmbientSoundRig&) = delete;
    AmbientSoundRig& operator=(const AmbientSoundRig&) = delete;

    void Cycle(int n = 1)
    {
        for (int i = 0; i < n; ++i) audio->RunCycle();
    }

    // The voice playing under the handle, or null.
    const pel::CXTKAudio::Voice* VoiceOf(uint32_t handle) const
    {
        if (handle == 0) return nullptr;
        for (int i = 0; i < pel::CXTKAudio::kVoiceCount; ++i) {
            const pel::CXTKAudio::Voice& v = audio->GetVoice(i);
            if (v.handle == handle) return &v;
        }
        return nullptr;
    }
    int Voices() const
    {
        int n = 0;
        for (int i = 0; i < pel::CXTKAudio::kVoiceCount; ++i) n += audio->GetVoice(i).handle != 0 ? 1 : 0;
        return n;
    }
    // Volume commands still waiting for the audio cycle.
    int QueuedVolumes() const
    {
        int n = 0;
        for (int i = 0; i < pel::CXTKAudio::kRequestCount; ++i) {
            const auto& r = audio->GetRequest(i);
            n += r.handle != 0 && r.kind == pel::CXTKAudio::kVolume ? 1 : 0;
        }
        return n;
    }

    fake::Kit kit;
    pel::CXTKAudio* audio = nullptr;
};

} // namespace ambienttest
