#pragma once

#include <cstdint>
#include <vector>

#include "sys/sound/ccrosssound.h"
#include "sys/sound/cxtkaudio.h"
#include "sys/sound/fakekit.h"
#include "sys/sound/gamesound.h"

namespace fake {

// The sound system over `kit` with `bank` loaded as the effects bank (bank
// 1, "se"), its cycles run by the caller; null when it did not start or
// load.
inline pel::CXTKAudio* StartSoundWithEffects(Kit& kit, std::vector<uint8_t> bank)
{
    CurrentKit() = &kit;
    kit.files["se"] = std::move(bank);
    auto* audio = static_cast<pel::CXTKAudio*>(StartManualSound({}));
    if (audio == nullptr) return nullptr;
    audio->RunCycle();
    pel::CCrossSound::LoadBank(audio, "se", 1);
    audio->RunCycle();
    ResetGameSoundState();
    return pel::CCrossSound::IsBankLoaded(audio, 1) ? audio : nullptr;
}

inline void StopSoundSystem()
{
    pel::CCrossSound::Shutdown();
    pel::SetSoundHooks({});
    pel::SetSoundBackend({});
    CurrentKit() = nullptr;
    ResetGameSoundState();
}

} // namespace fake
