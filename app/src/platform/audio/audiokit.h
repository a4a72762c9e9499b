#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pel::platform {

// The small audio kit the sound system plays through: one engine on the
// output device, wave banks made from bytes in memory, and one instance per
// playing sound. Every call is made with the sound lock held, from one
// thread at a time. A call that fails returns null or false; the sound
// system also catches anything a kit throws.

enum class SoundState { Stopped, Playing, Paused };

class SoundEffectInstance {
public:
    virtual ~SoundEffectInstance() = default;

    virtual void Play(bool loop) = 0;
    virtual void Stop(bool immediate) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void SetVolume(float volume) = 0;
    // Octaves, -1 to 1.
    virtual void SetPitch(float octaves) = 0;
    // -1 left to 1 right.
    virtual void SetPan(float pan) = 0;
    virtual SoundState GetState() = 0;
    // Whether the bank entry carries a loop region.
    virtual bool IsLooped() = 0;
    // True once no buffers are queued on the voice any more.
    virtual bool IsDrained() = 0;
};

class WaveBank {
public:
    virtual ~WaveBank() = default;

    // True once the bank's entries can be played.
    virtual bool IsPrepared() = 0;
    // Null for an index outside the bank or an entry that cannot play.
    virtual std::unique_ptr<SoundEffectInstance> CreateInstance(uint32_t index, int flags) = 0;
};

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // False once the engine has lost its device.
    virtual bool Update() = 0;
    virtual bool IsCriticalError() = 0;
    // Starts again on the default device; true when that worked.
    virtual bool Reset() = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual float GetMasterVolume() = 0;
    virtual bool IsAudioDevicePresent() = 0;
    // The bank copies what it keeps: the caller frees `data` afterwards.
    // `name` is only for diagnostics. Null when the bytes are not a bank.
    virtual std::unique_ptr<WaveBank> CreateWaveBank(const char* name, const uint8_t* data, std::size_t size) = 0;
};

} // namespace pel::platform
