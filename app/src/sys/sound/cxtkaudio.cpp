// The sound system over the audio kit: request records and the audio thread's cycle.
#include "sys/sound/cxtkaudio.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/faudiokit.h"
#include "platform/timer/ptimer.h"
#include "sys/thread/cwinthreadsync.h"

namespace pel {

namespace {

using Lock = ScopedSyncLock<CCrossCThreadSync>;

// The largest value that fits the handle's 27 serial bits.
constexpr uint32_t kLastSerial = 0x7FFFFFFu;
// Counted in audio cycles, which are at least 16 ms apart on the audio thread: 5 cycles are about
// 80 ms, and the 100 below about 1.6 seconds.
constexpr int kReleaseCycles = 5;
constexpr int kDrainWaitCycles = 100;

// Leaves out the category in bits 28-30, so 0x30010000 and 0x00010000 name the same sound.
bool SameMasked(uint32_t a, uint32_t b) { return (a & kSoundHandleMask) == (b & kSoundHandleMask); }

std::unique_ptr<platform::AudioEngine> MakeEngine()
{
    const SoundBackend& backend = GetSoundBackend();
    if (backend.createEngine) {
        return backend.createEngine();
    }
    return platform::CreateFAudioEngine();
}

} // namespace

// ---- layers ---------------------------------------------------------------

bool CXTKAudio::tagCXTKAudioLayer::IsLoaded(CCrossSound* sound)
{
    // The cast relies on the layer being used with the CXTKAudio system that made it, never with
    // another CCrossSound.
    auto* audio = static_cast<CXTKAudio*>(sound);
    // Once engine creation has failed, every layer reports loaded. LoadPendingBanks then stops
    // trying, and a caller waiting for a bank does not wait forever.
    if (audio->m_engine == nullptr && audio->m_engineFailed) {
        return true;
    }
    return m_waveBank != nullptr && m_waveBank->IsPrepared();
}

void CXTKAudio::tagCXTKAudioLayer::Load(CCrossSound* sound)
{
    auto* audio = static_cast<CXTKAudio*>(sound);
    // LoadPendingBanks calls this on each cycle until the bank is prepared, so a wave bank that
    // exists but is still preparing must not be made twice. On the very first cycle there is no
    // engine yet, and loading starts with the next one.
    if (audio->m_engine == nullptr || m_bankName == nullptr || m_waveBank != nullptr) {
        return;
    }
    const SoundBackend& backend = GetSoundBackend();
    std::vector<uint8_t> bytes;
    // Keeps the reason for the log: it changes only once bytes were read and handed to the engine.
    // An empty file counts as unreadable.
    const char* why = "cannot be read";
    if (backend.readBankFile && backend.readBankFile(m_bankName, bytes) && !bytes.empty()) {
        try {
            m_waveBank = audio->m_engine->CreateWaveBank(m_bankName, bytes.data(), bytes.size());
        } catch (...) {
            m_waveBank.reset();
        }
        why = "is not a wave bank";
    }
    if (m_waveBank == nullptr) {
        m_loadFailed = true;
        // LoadBank clears m_loadFailed for a new try but leaves this flag, so a bank that keeps
        // failing is logged once for as long as it holds the layer.
        if (!m_failureLogged) {
            m_failureLogged = true;
            log::Line("sound", "wave bank %s (bank %d) %s", m_bankName, m_bankId, why);
        }
    } else {
        // After a good load, a later drop for this bank is worth a new log line. The index is
        // formed as in DropPlay, so both use the same bit.
        audio->m_dropLogged.Reset(static_cast<std::size_t>(m_bankId) % kSoundBankCount);
    }
}

// Voices are stopped and cleared before the wave bank they play from is freed. They are found by
// the bank in their sound id, not by layer. The caller holds the sound lock.
void CXTKAudio::tagCXTKAudioLayer::Unload(CCrossSound* sound)
{
    auto* audio = static_cast<CXTKAudio*>(sound);
    // A free layer carries id 0, so unloading one touches no voice.
    if (m_bankId > 0) {
        for (Voice& voice : audio->m_voices) {
            if (voice.handle != 0 && voice.instance != nullptr && SoundIdBank(voice.soundId) == m_bankId) {
                try {
                    voice.instance->Stop(true);
                } catch (...) {
                }
                // Set even when Stop threw, so the voice is still cleared below.
                voice.unloadMark = true;
            }
        }
        // The kit frees a stopped instance at once: no pause with the lock
        // held.
        for (Voice& voice : audio->m_voices) {
            if (voice.handle != 0 && voice.unloadMark && SoundIdBank(voice.soundId) == m_bankId) {
                audio->ClearVoice(voice);
            }
        }
    }
    // Sets m_bankId to 0, so it has to follow the loops that compare with it.
    Release();
    m_waveBank.reset();
}

// ---- construction and the audio thread ------------------------------------

CXTKAudio::CXTKAudio()
{
    m_manualCycles = GetSoundBackend().manualCycles;
    // Set before the thread starts, since the first cycle acts on it.
    m_step = Step::EngineCreation;
    if (!m_manualCycles) {
        Create("CTH_XTKAudioThread", &CXTKAudio::ThreadBody, 200, 0x4000);
        if (Start(0, this) != 0) {
            // No thread: nothing will ever carry requests out.
            m_step = Step::None;
        }
    }
}

CXTKAudio::~CXTKAudio()
{
    {
        // The lock keeps the change out of a running cycle. StepEngineCreation ends by writing
        // Running, which would otherwise overwrite the release request and leave the wait below
        // without an end.
        Lock lock(GetSoundLock());
        // A sound system destroyed before its first cycle must end as well.
        if (m_step != Step::None) {
            m_step = Step::EngineRelease;
        }
    }
    // Without a thread the destructor runs the remaining cycles itself: the release step sets
    // None, and RunCycle then returns false.
    if (m_manualCycles) {
        while (RunCycle()) {
        }
    } else {
        // Waits without the lock, because the audio thread needs it to reach the release step.
        while (m_step.load() != Step::None) {
            platform::SleepMs(8);
        }
        Join();
    }
    m_resetCallback = nullptr;
    // The release step has normally emptied these already. When the thread never started it did
    // not run, and the order stays the same: instances first, then the engine.
    for (Voice& voice : m_voices) {
        ClearVoice(voice);
    }
    m_engine.reset();
}

void CXTKAudio::ThreadBody(int /*value*/, void* data)
{
    auto* self = static_cast<CXTKAudio*>(data);
    while (self->RunCycle()) {
        // The lock is free during this sleep, which is when the game's calls get in.
        platform::SleepMs(16);
    }
    // Runs on the audio thread itself, after its last cycle.
    platform::ReleaseAudioThreadState();
}

// One pass of the audio thread, or of the owner in manual mode. It carries out one step, and a
// false result means that no further cycle is needed.
bool CXTKAudio::RunCycle()
{
    // Takes and drops the sound lock on its own, before the step below takes it again.
    LoadPendingBanks(this);
    Lock lock(GetSoundLock());
    try {
        switch (m_step.load()) {
        case Step::EngineCreation:
            StepEngineCreation();
            break;
        case Step::Running:
            StepRunning();
            break;
        case Step::EngineRelease:
            StepEngineRelease();
            break;
        case Step::None:
            break;
        }
    } catch (...) {
        // The tables keep whatever state they had reached.
    }
    // Still under the lock. After the release step there is no engine, and the call returns at
    // once.
    CheckEngine();
    return m_step.load() != Step::None;
}

void CXTKAudio::StepEngineCreation()
{
    std::unique_ptr<platform::AudioEngine> engine;
    try {
        engine = MakeEngine();
    } catch (...) {
        engine.reset();
    }
    if (engine != nullptr) {
        m_engine = std::move(engine);
        m_engineFailed = false;
        SetMasterVolume(1.0f);
    } else {
        // The system goes on to Running even without an engine, so that queued plays are dropped
        // and their records freed instead of filling the table.
        m_engineFailed = true;
        log::Line("sound", "no audio engine: sound is off");
    }
    m_step = Step::Running;
}

void CXTKAudio::StepRunning()
{
    // Requests go first, so a voice started or paused in this cycle is already seen by the voice
    // update. Unloading comes last, after the plays that were waiting had their turn.
    ProcessRequests();
    UpdateVoices();
    ProcessUnloadList(this);
}

void CXTKAudio::StepEngineRelease()
{
    // Instances go before the engine they play on.
    for (Voice& voice : m_voices) {
        ClearVoice(voice);
    }
    m_engine.reset();
    // Written last, since the destructor takes this value as the sign that the engine is gone.
    m_step = Step::None;
}

void CXTKAudio::CheckEngine()
{
    if (m_engine == nullptr) {
        return;
    }
    try {
        if (!m_engine->Update()) {
            m_engine->IsCriticalError();
            if (m_engine->Reset()) {
                // Only a flag is left here; Update picks it up and runs the callback on the game
                // thread.
                m_resetPending = true;
            }
        }
    } catch (...) {
    }
}

// ---- requests ---------------------------------------------------------------

void CXTKAudio::ClearVoice(Voice& voice)
{
    voice.instance.reset();
    voice = Voice{};
}

void CXTKAudio::DropPlay(int bankId, const char* why)
{
    // One bit per bank, so a sound repeated every frame does not fill the log. The remainder keeps
    // the index in range: 513 would share bit 1.
    const std::size_t bit = static_cast<std::size_t>(bankId) % kSoundBankCount;
    log::OnceLine(m_dropLogged, bit, "sound", "bank %d %s: its sounds are dropped", bankId, why);
}

void CXTKAudio::ProcessRequests()
{
    // Checked before the table is walked, so plays queued after StopAllNow but before this cycle
    // are dropped too.
    if (m_stopAll) {
        for (Voice& voice : m_voices) {
            if (voice.instance != nullptr) {
                voice.instance->Stop(true);
            }
        }
        // No pause with the lock held: the kit frees stopped instances at
        // once, and the table is cleared in the same locked step so no
        // request queued meanwhile is lost.
        for (Voice& voice : m_voices) {
            ClearVoice(voice);
        }
        for (Request& request : m_requests) {
            request = Request{};
        }
        m_stopAll = false;
        return;
    }
    // Walks the records by position, not by age. TakeRequest fills the first gap, so a pause in
    // record 1 can come before the play it belongs to in record 3; ProcessCommand allows for that.
    for (Request& request : m_requests) {
        if (request.handle == 0) {
            continue;
        }
        // The kind field holds either a sound id or a command code.
        if (IsPlayKind(request.kind)) {
            ProcessPlay(request);
        } else {
            ProcessCommand(request);
        }
    }
}

void CXTKAudio::ProcessCommand(Request& request)
{
    bool voiceExists = false;
    for (Voice& voice : m_voices) {
        if (voice.handle != request.handle) {
            continue;
        }
        voiceExists = true;
        if (voice.instance == nullptr) {
            continue;
        }
        // A command for a voice that has already stopped is used up without effect.
        if (voice.instance->GetState() != platform::SoundState::Stopped) {
            switch (request.kind) {
            case kStopNow:
                voice.instance->Stop(true);
                break;
            case kPitch:
                voice.instance->SetPitch(request.value1);
                break;
            case kVolume:
                // The caller's volume is scaled by the bank and sound factors. The result is kept
                // in the voice because a later fade starts from it.
                voice.volume = ComputeVolume(this, voice.soundId, request.value1);
                voice.instance->SetVolume(voice.volume);
                break;
            case kPan:
                voice.instance->SetPan(request.value1);
                break;
            case kPause:
                // Pauses nest: only the first reaches the instance, and only the resume that
                // brings the count back to 0 lets it go on. After two pauses and one resume the
                // sound is still paused; a resume without a pause does nothing.
                if (voice.pauseCount == 0) {
                    voice.instance->Pause();
                }
                ++voice.pauseCount;
                break;
            case kResume:
                if (voice.pauseCount > 0 && --voice.pauseCount == 0) {
                    voice.instance->Resume();
                }
                break;
            default:
                break;
            }
        }
        request = Request{};
        return;
    }
    // The record stays queued for a later cycle. Without this, a volume or pause sent right after
    // Play would be lost while the bank is still loading.
    if (!voiceExists && HasQueuedPlay(request.handle)) {
        return; // its play request has not started yet
    }
    request = Request{};
}

void CXTKAudio::ProcessPlay(Request& request)
{
    // Play stored the sound id in the kind field, and the cast brings all 32 bits back.
    const uint32_t soundId = static_cast<uint32_t>(request.kind);
    const int bankId = SoundIdBank(soundId);
    if (m_engine == nullptr) {
        if (m_engineFailed) {
            DropPlay(bankId, "has no audio engine");
            request = Request{};
        }
        return;
    }
    tagCXTKAudioLayer* layer = nullptr;
    const int layerNumber = SoundIdLayer(soundId);
    // A layer number in the id picks that layer directly, whatever bank it holds; 0 means a search
    // by bank.
    if (layerNumber != 0) {
        auto* named = static_cast<tagCXTKAudioLayer*>(GetSoundLayer(layerNumber));
        if (named == nullptr || !named->m_reserved || named->m_loadFailed) {
            DropPlay(named != nullptr ? named->m_bankId : bankId, "has no loaded layer");
            request = Request{};
            return;
        }
        if (named->m_waveBank == nullptr) {
            // Returning without clearing the request keeps it for the next cycle.
            return; // still loading
        }
        layer = named;
    } else {
        // Tells a bank that may still arrive from one that will not. The play waits while at least
        // one layer with the bank has not failed, and is dropped when there is no such layer.
        bool loading = false;
        for (int i = 0; i < kSoundLayerCount; ++i) {
            auto* candidate = static_cast<tagCXTKAudioLayer*>(GetSoundLayer(i));
            if (candidate == nullptr || !candidate->m_reserved || candidate->m_bankId != bankId) {
                continue;
            }
            if (candidate->IsLoaded(this)) {
                layer = candidate;
                break;
            }
            loading = loading || !candidate->m_loadFailed;
        }
        if (layer == nullptr) {
            if (!loading) {
                DropPlay(bankId, "is not loaded");
                request = Request{};
            }
            return;
        }
    }

    Voice* voice = nullptr;
    for (Voice& v : m_voices) {
        if (v.handle == 0) {
            voice = &v;
            break;
        }
    }
    if (voice == nullptr) {
        request = Request{}; // all voices busy: dropped
        return;
    }
    ClearVoice(*voice);
    voice->handle = request.handle;
    voice->soundId = soundId;
    // A start-silent sound begins at 0 and stays there until a volume command raises it.
    voice->volume = (request.handle & kSoundStartSilent) != 0 ? 0.0f : ComputeVolume(this, soundId, 1.0f);
    // Playing counts as use, so this bank moves to the back of the queue for giving up its layer.
    TouchSoundLayer(layer);
    // Freed before the instance is made: if the calls below throw, the play is not tried again on
    // each cycle.
    request = Request{};
    try {
        voice->instance = layer->m_waveBank->CreateInstance(SoundIdCue(soundId), 0);
        if (voice->instance == nullptr) {
            ClearVoice(*voice);
            return;
        }
        const bool loop = voice->instance->IsLooped();
        // Set before Play, so the sound does not begin at another volume.
        voice->instance->SetVolume(voice->volume);
        voice->instance->Play(loop);
        voice->started = 1;
    } catch (...) {
        ClearVoice(*voice);
    }
}

// Counts down first and starts new countdowns afterwards. A voice found finished in this cycle
// therefore keeps its full 5 cycles and is cleared in the fifth one after it.
void CXTKAudio::UpdateVoices()
{
    for (Voice& voice : m_voices) {
        if (voice.handle != 0 && voice.instance != nullptr && voice.releaseCountdown > 0) {
            if (--voice.releaseCountdown == 0) {
                ClearVoice(voice);
            }
        }
    }
    // Read once, so that all voices fade against the same frame although the game thread may
    // advance the counter meanwhile.
    const uint32_t frame = m_frame.load();
    for (Voice& voice : m_voices) {
        if (voice.handle == 0 || voice.instance == nullptr) {
            continue;
        }
        const platform::SoundState state = voice.instance->GetState();
        if (state != platform::SoundState::Stopped && voice.fadeTime > 0.0f) {
            // Also catches a fade of zero frames, so the division below never sees a span of 0.
            if (frame >= voice.fadeEndFrame) {
                voice.instance->Stop(true);
                voice.fadeTime = 0.0f;
            } else {
                const float span = static_cast<float>(voice.fadeEndFrame - voice.fadeStartFrame);
                // A straight line down to 0. From volume 0.8 over 60 frames, frame 15 gives 15 *
                // -0.8 / 60 + 0.8 = 0.6.
                float volume = static_cast<float>(frame - voice.fadeStartFrame) * (0.0f - voice.fadeStartVolume) / span +
                               voice.fadeStartVolume;
                volume = std::min(std::max(volume, 0.0f), voice.fadeStartVolume);
                voice.instance->SetVolume(volume);
                // Kept so that a second stop during the fade goes on from the present volume
                // instead of jumping back up.
                voice.volume = volume;
            }
        } else if (state == platform::SoundState::Stopped && voice.releaseCountdown == -1) {
            if (voice.instance->IsDrained()) {
                voice.releaseCountdown = kReleaseCycles;
            } else if (++voice.waitCount > kDrainWaitCycles) {
                voice.releaseCountdown = kReleaseCycles;
            }
        }
    }
}

void CXTKAudio::FadeOut(Voice& voice, float seconds)
{
    // The lower limit also covers zero and negative times. fadeTime must be above 0, because
    // UpdateVoices takes that as the sign of a running fade.
    const float fade = std::max(0.01f, seconds);
    const uint32_t frame = m_frame.load();
    voice.fadeTime = fade;
    voice.fadeStartFrame = frame;
    // The frame length is negative, so the count is too, and subtracting it moves the end forward.
    // For 0.11 seconds it is about -6.6, cut to -6, and the fade ends 6 frames from now. The
    // minimum of 0.01 gives 0 frames, so the next voice update stops the sound.
    const float frames = fade / -0.016666668f;
    voice.fadeEndFrame = frame - static_cast<uint32_t>(static_cast<int32_t>(std::trunc(frames)));
    voice.fadeStartVolume = voice.volume;
}

// The record returned still counts as free until its handle is set, so the caller fills it under
// the same hold of the lock. Null means the table is full.
CXTKAudio::Request* CXTKAudio::TakeRequest()
{
    for (Request& request : m_requests) {
        if (request.handle == 0) {
            return &request;
        }
    }
    return nullptr;
}

// True says only that the command was queued. Whether the handle still names a sound is found out
// on the next cycle.
bool CXTKAudio::QueueCommand(int32_t kind, uint32_t handle, float value1, float value2)
{
    if (handle == 0) {
        return false; // 0 names no sound and would read as a free record
    }
    Lock lock(GetSoundLock());
    Request* request = TakeRequest();
    if (request == nullptr) {
        return false;
    }
    *request = Request{kind, handle, value1, value2};
    return true;
}

// Takes no lock; callers hold it. The category bits of the handle are ignored.
bool CXTKAudio::HasQueuedPlay(uint32_t handle) const
{
    for (const Request& request : m_requests) {
        if (request.handle != 0 && IsPlayKind(request.kind) && SameMasked(request.handle, handle)) {
            return true;
        }
    }
    return false;
}

// The match gets a sound id and a handle. Sounding voices fade out over the given time, while
// plays still in the queue are cancelled without being heard.
template <class Match>
void CXTKAudio::StopMatching(Match match, float seconds)
{
    Lock lock(GetSoundLock());
    for (Voice& voice : m_voices) {
        if (voice.handle != 0 && match(voice.soundId, voice.handle)) {
            FadeOut(voice, seconds);
        }
    }
    for (Request& request : m_requests) {
        if (request.handle != 0 && IsPlayKind(request.kind) &&
            match(static_cast<uint32_t>(request.kind), request.handle)) {
            // The record keeps its handle and so stays taken until an audio cycle frees it.
            request.kind = kCancelled;
        }
    }
}

template <class Match>
void CXTKAudio::QueueForMatching(int32_t kind, Match match)
{
    Lock lock(GetSoundLock());
    // Handles are gathered first because QueueCommand writes into the table being searched. It
    // also takes the lock again, which the recursive lock allows.
    std::vector<uint32_t> handles;
    for (const Voice& voice : m_voices) {
        if (voice.handle != 0 && match(voice.soundId, voice.handle)) {
            handles.push_back(voice.handle);
        }
    }
    // Queued plays are included; their command waits in ProcessCommand until the sound has
    // started.
    for (const Request& request : m_requests) {
        if (request.handle != 0 && IsPlayKind(request.kind) &&
            match(static_cast<uint32_t>(request.kind), request.handle)) {
            handles.push_back(request.handle);
        }
    }
    for (uint32_t handle : handles) {
        QueueCommand(kind, handle);
    }
}

// ---- the interface ----------------------------------------------------------

void CXTKAudio::Update()
{
    m_frame.fetch_add(1);
    // The exchange reads and clears the flag in one step, so a reset is reported once. Several
    // resets between two frames give a single call.
    if (m_resetPending.exchange(false) && m_resetCallback) {
        m_resetCallback();
    }
}

void CXTKAudio::SetSoundSetting(int /*setting*/)
{
    Lock lock(GetSoundLock());
}

bool CXTKAudio::IsEngineOk()
{
    Lock lock(GetSoundLock());
    if (m_engine == nullptr) {
        return false;
    }
    try {
        return m_engine->IsAudioDevicePresent();
    } catch (...) {
        return false;
    }
}

void CXTKAudio::SetMasterVolume(float volume)
{
    Lock lock(GetSoundLock());
    // Without an engine the value is not kept for later.
    if (m_engine != nullptr) {
        try {
            m_engine->SetMasterVolume(volume);
        } catch (...) {
        }
    }
}

float CXTKAudio::GetMasterVolume()
{
    Lock lock(GetSoundLock());
    if (m_engine != nullptr) {
        try {
            return m_engine->GetMasterVolume();
        } catch (...) {
        }
    }
    return 1.0f;
}

uint32_t CXTKAudio::Play(uint32_t soundId, int category, uint8_t flags)
{
    if (soundId == kNoSoundHandle) {
        return kNoSoundHandle;
    }
    Lock lock(GetSoundLock());
    Request* request = TakeRequest();
    if (request == nullptr) {
        return kNoSoundHandle;
    }
    // After the last serial the count restarts at 0x10000 and not at 0, because a handle of 0
    // marks a free record.
    if (++m_serial > kLastSerial) {
        m_serial = 0x10000;
    }
    // The category is joined with bits 1-3 of the flags: category 1 with flags 4 gives 1 | 2 = 3.
    const uint32_t categoryBits = (static_cast<uint32_t>(category) | (flags >> 1)) & 7u;
    // Flag bit 0 becomes the start-silent bit 27 and flag bit 4 becomes bit 31. Serial 0x10000
    // with category 1 and flags 1 gives 0x18010000.
    const uint32_t handle = m_serial | (static_cast<uint32_t>(flags & 1u) << 27) | (categoryBits << 28) |
                            (static_cast<uint32_t>((flags >> 4) & 1u) << 31);
    *request = Request{static_cast<int32_t>(soundId), handle, 0.0f, 0.0f};
    return handle;
}

uint32_t CXTKAudio::PlayBgm(int bankId)
{
    if (!IsBankLoaded(this, bankId)) {
        // The load is asked for before the play is queued; a play whose bank has no layer would be
        // dropped on the next cycle. With the layer reserved, the play waits until the bank is
        // ready.
        LoadBankById(this, bankId);
    }
    // Cue 0 of the bank: bank 3 gives id 0xC0000.
    return Play(static_cast<uint32_t>(bankId) * kSoundIdsPerBank, 0, 0);
}

void CXTKAudio::StopAllNow()
{
    Lock lock(GetSoundLock());
    // Only raises the flag; ProcessRequests stops the voices and empties the queue.
    m_stopAll = true;
}

// Fades the sounding voices over the shortest time. Unlike StopAllNow it leaves the queued plays
// in place.
void CXTKAudio::StopAll()
{
    Lock lock(GetSoundLock());
    for (Voice& voice : m_voices) {
        if (voice.handle != 0) {
            FadeOut(voice, 0.01f);
        }
    }
}

void CXTKAudio::StopById(uint32_t soundId, float seconds)
{
    StopMatching([soundId](uint32_t id, uint32_t) { return id == soundId; }, seconds);
}

void CXTKAudio::StopByBank(int bankId, float seconds)
{
    StopMatching([bankId](uint32_t id, uint32_t) { return SoundIdBank(id) == bankId; }, seconds);
}

bool CXTKAudio::StopByHandle(uint32_t handle, float seconds)
{
    Lock lock(GetSoundLock());
    for (Voice& voice : m_voices) {
        if (voice.handle != 0 && voice.handle == handle) {
            FadeOut(voice, seconds);
            return true;
        }
    }
    // A sound is either a voice or a queued play, never both, since ProcessPlay moves it across
    // under the lock. One hit is therefore enough.
    for (Request& request : m_requests) {
        if (request.handle != 0 && IsPlayKind(request.kind) && SameMasked(request.handle, handle)) {
            request.kind = kCancelled;
            return true;
        }
    }
    return false;
}

void CXTKAudio::StopByCategory(int category, float seconds)
{
    // The category comes from the handle, so it includes what the flags added in Play.
    StopMatching([category](uint32_t, uint32_t h) { return SoundHandleCategory(h) == category; }, seconds);
}

void CXTKAudio::PauseAll()
{
    QueueForMatching(kPause, [](uint32_t, uint32_t) { return true; });
}

void CXTKAudio::PauseById(uint32_t soundId)
{
    QueueForMatching(kPause, [soundId](uint32_t id, uint32_t) { return id == soundId; });
}

void CXTKAudio::PauseByBank(int bankId)
{
    QueueForMatching(kPause, [bankId](uint32_t id, uint32_t) { return SoundIdBank(id) == bankId; });
}

void CXTKAudio::PauseByHandle(uint32_t handle) { QueueCommand(kPause, handle); }

void CXTKAudio::PauseByCategory(int category)
{
    QueueForMatching(kPause, [category](uint32_t, uint32_t h) { return SoundHandleCategory(h) == category; });
}

void CXTKAudio::ResumeAll()
{
    QueueForMatching(kResume, [](uint32_t, uint32_t) { return true; });
}

void CXTKAudio::ResumeById(uint32_t soundId)
{
    QueueForMatching(kResume, [soundId](uint32_t id, uint32_t) { return id == soundId; });
}

void CXTKAudio::ResumeByBank(int bankId)
{
    QueueForMatching(kResume, [bankId](uint32_t id, uint32_t) { return SoundIdBank(id) == bankId; });
}

void CXTKAudio::ResumeByHandle(uint32_t handle) { QueueCommand(kResume, handle); }

void CXTKAudio::ResumeByCategory(int category)
{
    QueueForMatching(kResume, [category](uint32_t, uint32_t h) { return SoundHandleCategory(h) == category; });
}

// A queued play counts as playing, and so does a finished voice until its countdown clears it.
bool CXTKAudio::IsPlayingId(uint32_t soundId)
{
    Lock lock(GetSoundLock());
    for (const Voice& voice : m_voices) {
        if (voice.handle != 0 && voice.soundId == soundId) {
            return true;
        }
    }
    for (const Request& request : m_requests) {
        if (request.handle != 0 && IsPlayKind(request.kind) && static_cast<uint32_t>(request.kind) == soundId) {
            return true;
        }
    }
    return false;
}

bool CXTKAudio::IsPlayingHandle(uint32_t handle)
{
    Lock lock(GetSoundLock());
    for (const Voice& voice : m_voices) {
        if (voice.handle != 0 && SameMasked(voice.handle, handle)) {
            return true;
        }
    }
    for (const Request& request : m_requests) {
        // Records of any kind count here, so a handle with just a command left in the queue still
        // reads as playing.
        if (request.handle != 0 && SameMasked(request.handle, handle)) {
            return true;
        }
    }
    return false;
}

bool CXTKAudio::IsStarted(uint32_t handle)
{
    Lock lock(GetSoundLock());
    for (const Voice& voice : m_voices) {
        if (voice.handle != 0 && SameMasked(voice.handle, handle)) {
            return voice.started != 0;
        }
    }
    return false;
}

// True from Play until the audio thread takes the request up, which includes the time its bank is
// loading.
bool CXTKAudio::IsPending(uint32_t handle)
{
    Lock lock(GetSoundLock());
    return handle != 0 && HasQueuedPlay(handle);
}

bool CXTKAudio::IsPaused(uint32_t handle)
{
    Lock lock(GetSoundLock());
    for (const Voice& voice : m_voices) {
        if (voice.handle != 0 && SameMasked(voice.handle, handle)) {
            // The count changes when the audio thread carries the command out, so a pause just
            // queued does not show yet.
            return voice.pauseCount > 0;
        }
    }
    return false;
}

bool CXTKAudio::SetPitch(uint32_t handle, int pitch)
{
    // Turns the steps into octaves: 768 becomes 0.5.
    return QueueCommand(kPitch, handle, static_cast<float>(pitch) / 1536.0f);
}

bool CXTKAudio::SetVolume(uint32_t handle, float volume) { return QueueCommand(kVolume, handle, volume); }

bool CXTKAudio::SetPan(uint32_t handle, int pan)
{
    // 127 is fully to one side, and larger values are cut: -200 gives -1.
    const float value = std::min(std::max(static_cast<float>(pan) / 127.0f, -1.0f), 1.0f);
    return QueueCommand(kPan, handle, value);
}

bool CXTKAudio::SetPanAngle(uint32_t handle, int degrees, float unused)
{
    // The quarter turn makes straight ahead the centre: 0 degrees gives about 0, 90 gives -1 and
    // -90 gives 1.
    const double radians = (static_cast<double>(degrees) + 90.0) * 3.14159265358979323846 / 180.0;
    return QueueCommand(kPan, handle, static_cast<float>(std::cos(radians)), unused);
}

bool CXTKAudio::SetAuxValue(uint32_t handle, float value) { return QueueCommand(kAuxValue, handle, value); }

bool CXTKAudio::SetAuxPair(uint32_t handle, float a, float b) { return QueueCommand(kAuxPair, handle, a, b); }

// Takes no lock, so it belongs on the thread that runs Update, where the callback is read and
// called.
void CXTKAudio::SetResetCallback(std::function<void()> callback) { m_resetCallback = std::move(callback); }

// The casts in ProcessPlay rely on the layers in the table having been made here.
CCrossSound::CLayer* CXTKAudio::CreateLayer() { return new tagCXTKAudioLayer(); }

void CXTKAudio::DestroyLayer(CLayer* layer) { delete layer; }

bool CXTKAudio::IsBankBusy(int bankId)
{
    Lock lock(GetSoundLock());
    for (const Voice& voice : m_voices) {
        if (voice.handle != 0 && SoundIdBank(voice.soundId) == bankId) {
            return true;
        }
    }
    // A queued play keeps the bank too: if the layer were given up now, the play would find no
    // bank and be dropped.
    for (const Request& request : m_requests) {
        if (request.handle != 0 && IsPlayKind(request.kind) && SoundIdBank(static_cast<uint32_t>(request.kind)) == bankId) {
            return true;
        }
    }
    return false;
}

} // namespace pel
