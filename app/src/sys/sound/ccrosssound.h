#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pel {

namespace platform {
class AudioEngine;
}

class CCrossCThreadSync;

// Sound id: cue in bits 0-17, bank in bits 18-26, layer in bits 27-31
// (0: the layer holding the bank). Sound handle: serial in bits 0-26,
// start-silent in bit 27, category in bits 28-30; -1 is no handle.
constexpr uint32_t kNoSoundHandle = 0xFFFFFFFFu;
constexpr uint32_t kSoundHandleMask = 0x8FFFFFFFu; // handle without its category
constexpr uint32_t kSoundStartSilent = 0x08000000u;
constexpr uint32_t kSoundIdsPerBank = 0x40000u;
constexpr int kSoundLayerCount = 32;
constexpr int kSoundBankCount = 512;

constexpr uint32_t SoundIdCue(uint32_t id) { return id & 0x3FFFFu; }
constexpr int SoundIdBank(uint32_t id) { return static_cast<int>((id >> 18) & 0x1FFu); }
constexpr int SoundIdLayer(uint32_t id) { return static_cast<int>(id >> 27); }
constexpr int SoundHandleCategory(uint32_t handle) { return static_cast<int>((handle >> 28) & 7u); }

// The game's hooks, set on the game thread before `CCrossSound::Initialize`;
// each may be null.
struct SoundHooks {
    const char* (*bankName)(int bankId) = nullptr;
    void (*startup)() = nullptr;
    void (*shutdown)() = nullptr;
    float (*getBankFactor)(int bankId) = nullptr;
    void (*setBankFactor)(int bankId, float factor) = nullptr;
    float (*getSoundFactor)(int soundId) = nullptr;
    void (*setSoundFactor)(int soundId, float factor) = nullptr;
};
void SetSoundHooks(const SoundHooks& hooks);
const SoundHooks& GetSoundHooks();

// What the back end plays through, set before `CCrossSound::Initialize`.
struct SoundBackend {
    // Makes the audio engine on the audio thread; null or a throw means no
    // engine. Unset: the platform's default engine.
    std::function<std::unique_ptr<platform::AudioEngine>()> createEngine;
    // Reads a wave bank's resource whole; false when it cannot be read.
    // Unset: no bank can be read.
    std::function<bool(const char* name, std::vector<uint8_t>& bytes)> readBankFile;
    // No audio thread: the owner drives the cycles (CXTKAudio::RunCycle).
    bool manualCycles = false;
};
void SetSoundBackend(const SoundBackend& backend);
const SoundBackend& GetSoundBackend();

// The sound system's interface. Calls never wait for audio: they enter a
// request that the audio thread carries out on its next cycle. The base
// class does nothing, so stand-ins override only what they need.
class CCrossSound {
public:
    class CLayer {
    public:
        CLayer() = default;
        virtual ~CLayer() = default;
        CLayer(const CLayer&) = delete;
        CLayer& operator=(const CLayer&) = delete;

        virtual bool IsLoaded(CCrossSound* sound) = 0;
        virtual void Load(CCrossSound* sound) = 0;
        virtual void Unload(CCrossSound* sound) = 0;

        // Assigns the layer to a bank; the name is cut at 127 characters.
        void Reserve(const char* name, int bankId);
        // Back to free.
        void Release();

        bool m_reserved = false;
        const char* m_bankName = nullptr;
        char m_nameBuffer[128] = {};
        int32_t m_bankId = 0;
        // The last load failed; requests for the bank are dropped until
        // the bank is asked for again.
        bool m_loadFailed = false;
        bool m_failureLogged = false;
        // When the bank was last asked for or played, for choosing which
        // idle music bank gives its layer up.
        uint64_t m_lastUse = 0;
    };

    CCrossSound() = default;
    CCrossSound(const CCrossSound&) = delete;
    CCrossSound& operator=(const CCrossSound&) = delete;

    // Counts one game frame; fades are timed in these frames.
    virtual void Update() {}
    virtual ~CCrossSound() = default;
    virtual void SetSoundSetting(int /*setting*/) {}
    virtual bool IsEngineOk() { return false; }
    virtual void SetMasterVolume(float /*volume*/) {}
    virtual float GetMasterVolume() { return 1.0f; }
    virtual uint32_t Play(uint32_t /*soundId*/, int /*category*/, uint8_t /*flags*/) { return kNoSoundHandle; }
    virtual uint32_t PlayBgm(int /*bankId*/) { return kNoSoundHandle; }
    virtual void StopAllNow() {}
    // Raises the stop-all request; the audio thread stops every voice on
    // its next cycle.
    virtual void RequestShutdown() { StopAllNow(); }
    virtual void StopAll() {}
    virtual void StopById(uint32_t /*soundId*/, float /*seconds*/) {}
    virtual void StopByBank(int /*bankId*/, float /*seconds*/) {}
    virtual bool StopByHandle(uint32_t /*handle*/, float /*seconds*/) { return false; }
    virtual void StopByCategory(int /*category*/, float /*seconds*/) {}
    virtual void PauseAll() {}
    virtual void PauseById(uint32_t /*soundId*/) {}
    virtual void PauseByBank(int /*bankId*/) {}
    virtual void PauseByHandle(uint32_t /*handle*/) {}
    virtual void PauseByCategory(int /*category*/) {}
    virtual void ResumeAll() {}
    virtual void ResumeById(uint32_t /*soundId*/) {}
    virtual void ResumeByBank(int /*bankId*/) {}
    virtual void ResumeByHandle(uint32_t /*handle*/) {}
    virtual void ResumeByCategory(int /*category*/) {}
    virtual bool IsPlayingId(uint32_t /*soundId*/) { return false; }
    virtual bool IsPlayingHandle(uint32_t /*handle*/) { return false; }
    virtual bool IsStarted(uint32_t /*handle*/) { return false; }
    virtual bool IsPending(uint32_t /*handle*/) { return false; }
    virtual bool IsPaused(uint32_t /*handle*/) { return false; }
    // Pitch in 1/1536 octave.
    virtual bool SetPitch(uint32_t /*handle*/, int /*pitch*/) { return false; }
    virtual bool SetVolume(uint32_t /*handle*/, float /*volume*/) { return false; }
    // Pan in 1/127, clamped to -1..1.
    virtual bool SetPan(uint32_t /*handle*/, int /*pan*/) { return false; }
    virtual bool SetPanAngle(uint32_t /*handle*/, int /*degrees*/, float /*unused*/) { return false; }
    virtual bool SetAuxValue(uint32_t /*handle*/, float /*value*/) { return false; }
    virtual bool SetAuxPair(uint32_t /*handle*/, float /*a*/, float /*b*/) { return false; }
    // Called on the game thread, from `Update`, after the audio thread has
    // reset the audio engine.
    virtual void SetResetCallback(std::function<void()> /*callback*/) {}
    virtual CLayer* CreateLayer() { return nullptr; }
    virtual void DestroyLayer(CLayer* layer) { delete layer; }
    // Whether a voice or a queued play request uses the bank; a busy bank
    // keeps its layer.
    virtual bool IsBankBusy(int /*bankId*/) { return true; }

    // Effects and most music play at the first volume; interface sounds and
    // the weather and night music at the second.
    float m_volume1 = 1.0f;
    float m_volume2 = 1.0f;

    // Module functions. Initialize, Shutdown and UpdateFrame run on the game
    // thread.
    static void Initialize();
    static void Shutdown();
    static void UpdateFrame();
    // Assign a bank to a layer; the audio thread loads it. Both return false.
    static bool LoadBank(CCrossSound* sound, const char* name, int bankId);
    static bool LoadBankById(CCrossSound* sound, int bankId);
    static bool IsBankLoaded(CCrossSound* sound, int bankId);
    static float ComputeVolume(CCrossSound* sound, uint32_t soundId, float volume);
    // The audio thread's layer and unload passes.
    static void LoadPendingBanks(CCrossSound* sound);
    static void ProcessUnloadList(CCrossSound* sound);
};

// The module's sound system; null outside the initialised period.
CCrossSound* GetSoundSystem();
// Installs (or clears, with null) a sound system made elsewhere; the caller
// keeps ownership. `CCrossSound::Initialize` installs its own.
void SetSoundSystem(CCrossSound* sound);

// The sound lock "CCrossSound_LwMutex_Sync" (recursive); null outside the
// initialised period.
CCrossCThreadSync* GetSoundLock();
// Layer `index` (0-31) of the layer table; null outside the period.
CCrossSound::CLayer* GetSoundLayer(int index);
// The first layer carrying `bankId`, loaded or not; null when none.
CCrossSound::CLayer* FindSoundLayer(int bankId);
// Marks a bank as used now, for the choice of an idle bank to unload.
void TouchSoundLayer(CCrossSound::CLayer* layer);

} // namespace pel
