#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/audiokit.h"
#include "sys/base/log.h"
#include "sys/sound/ccrosssound.h"
#include "sys/thread/cthreadbase.h"

namespace pel {

// The sound system over the audio kit. The game thread only fills request
// records; the audio thread "CTH_XTKAudioThread" carries them out once per
// cycle (about every 16 ms): bank loads, voices, fades, device loss.
class CXTKAudio : public CCrossSound, public CThreadBase {
public:
    static constexpr int kRequestCount = 512;
    static constexpr int kVoiceCount = 64;

    // Request kinds that are commands; every other value is a play request
    // for that sound id.
    enum : int32_t {
        kStopNow = -1,
        kPitch = -3,
        kVolume = -4,
        kPan = -5,
        kAuxValue = -6,
        kAuxPair = -7,
        kPause = -8,
        kResume = -9,
        kCancelled = -10,
    };
    static constexpr bool IsPlayKind(int32_t kind) { return kind < -10 || kind >= 0; }

    // A record is free when its handle is 0.
    struct Request {
        int32_t kind = 0;
        uint32_t handle = 0;
        float value1 = 0.0f;
        float value2 = 0.0f;
    };

    // A voice is free when its handle is 0.
    struct Voice {
        uint32_t handle = 0;
        uint16_t started = 0;
        uint16_t pauseCount = 0;
        uint32_t soundId = 0;
        float fadeTime = 0.0f;
        float volume = 0.0f;
        uint32_t fadeStartFrame = 0;
        uint32_t fadeEndFrame = 0;
        float fadeStartVolume = 0.0f;
        int32_t releaseCountdown = -1;
        bool unloadMark = false;
        int32_t waitCount = 0;
        std::unique_ptr<platform::SoundEffectInstance> instance;
    };

    class tagCXTKAudioLayer : public CLayer {
    public:
        bool IsLoaded(CCrossSound* sound) override;
        void Load(CCrossSound* sound) override;
        void Unload(CCrossSound* sound) override;

        std::unique_ptr<platform::WaveBank> m_waveBank;
    };

    enum class Step { EngineCreation, Running, EngineRelease, None };

    // Starts the audio thread, unless the backend asks for manual cycles.
    CXTKAudio();
    ~CXTKAudio() override;

    void Update() override;
    void SetSoundSetting(int setting) override;
    bool IsEngineOk() override;
    void SetMasterVolume(float volume) override;
    float GetMasterVolume() override;
    uint32_t Play(uint32_t soundId, int category, uint8_t flags) override;
    uint32_t PlayBgm(int bankId) override;
    void StopAllNow() override;
    void StopAll() override;
    void StopById(uint32_t soundId, float seconds) override;
    void StopByBank(int bankId, float seconds) override;
    bool StopByHandle(uint32_t handle, float seconds) override;
    void StopByCategory(int category, float seconds) override;
    void PauseAll() override;
    void PauseById(uint32_t soundId) override;
    void PauseByBank(int bankId) override;
    void PauseByHandle(uint32_t handle) override;
    void PauseByCategory(int category) override;
    void ResumeAll() override;
    void ResumeById(uint32_t soundId) override;
    void ResumeByBank(int bankId) override;
    void ResumeByHandle(uint32_t handle) override;
    void ResumeByCategory(int category) override;
    bool IsPlayingId(uint32_t soundId) override;
    bool IsPlayingHandle(uint32_t handle) override;
    bool IsStarted(uint32_t handle) override;
    bool IsPending(uint32_t handle) override;
    bool IsPaused(uint32_t handle) override;
    bool SetPitch(uint32_t handle, int pitch) override;
    bool SetVolume(uint32_t handle, float volume) override;
    bool SetPan(uint32_t handle, int pan) override;
    bool SetPanAngle(uint32_t handle, int degrees, float unused) override;
    bool SetAuxValue(uint32_t handle, float value) override;
    bool SetAuxPair(uint32_t handle, float a, float b) override;
    void SetResetCallback(std::function<void()> callback) override;
    CLayer* CreateLayer() override;
    void DestroyLayer(CLayer* layer) override;
    bool IsBankBusy(int bankId) override;

    // One audio cycle: layer pass, the current step, the engine check.
    // False once the step is none. The audio thread runs it every 16 ms;
    // with manual cycles the owner does.
    bool RunCycle();

    Step GetStep() const { return m_step.load(); }
    uint32_t GetFrame() const { return m_frame.load(); }
    platform::AudioEngine* GetEngine() const { return m_engine.get(); }
    bool IsEngineFailed() const { return m_engineFailed; }
    const Voice& GetVoice(int index) const { return m_voices[index]; }
    const Request& GetRequest(int index) const { return m_requests[index]; }
    // The last serial handed out (diagnostics and tests).
    uint32_t GetLastSerial() const { return m_serial; }
    void SetLastSerial(uint32_t serial) { m_serial = serial; }

private:
    static void ThreadBody(int value, void* data);

    void StepEngineCreation();
    void StepRunning();
    void StepEngineRelease();
    void CheckEngine();
    void ProcessRequests();
    void ProcessCommand(Request& request);
    void ProcessPlay(Request& request);
    void UpdateVoices();
    void FadeOut(Voice& voice, float seconds);
    void ClearVoice(Voice& voice);
    void DropPlay(int bankId, const char* why);

    Request* TakeRequest();
    bool QueueCommand(int32_t kind, uint32_t handle, float value1 = 0.0f, float value2 = 0.0f);
    bool HasQueuedPlay(uint32_t handle) const;
    template <class Match>
    void StopMatching(Match match, float seconds);
    template <class Match>
    void QueueForMatching(int32_t kind, Match match);

    std::atomic<Step> m_step{Step::EngineCreation};
    uint32_t m_serial = 0x10000;
    Request m_requests[kRequestCount];
    bool m_stopAll = false;
    Voice m_voices[kVoiceCount];
    std::atomic<uint32_t> m_frame{0};
    std::unique_ptr<platform::AudioEngine> m_engine;
    bool m_engineFailed = false;
    std::function<void()> m_resetCallback;
    // Set by the audio thread after a reset; the game thread runs the
    // callback from Update, so the callback never runs on the audio thread.
    std::atomic<bool> m_resetPending{false};
    // Banks whose dropped requests have been reported once.
    log::Once m_dropLogged; // by bank id modulo kSoundBankCount
    bool m_manualCycles = false;
};

} // namespace pel
