// The handheld sound driver's entry points, which play nothing, and the hook tests watch.
#include "rules/runtime/handheldsound.h"

namespace {

HandheldSoundHook g_soundHook = nullptr;
void* g_soundUser = nullptr;

// Single path from the entry points to the hook. The hook runs synchronously inside the caller's
// sound call, and without one the request is discarded.
void Request(HandheldSoundRequest::Kind kind, SoundPlayerHandle player, int id)
{
    if (g_soundHook != nullptr) {
        g_soundHook(g_soundUser, HandheldSoundRequest{kind, player, id});
    }
}

} // namespace

void SetHandheldSoundHook(HandheldSoundHook hook, void* user)
{
    g_soundHook = hook;
    g_soundUser = user;
}

void SoundInit() {}

void SoundGetPlayer(SoundPlayerHandle* out, int /*index*/)
{
    // A null output pointer is accepted; otherwise the caller's handle is overwritten with null,
    // so it never keeps an old value.
    if (out != nullptr) {
        *out = nullptr;
    }
}

SoundPlayerHandle SoundGetPlayerForSong(int /*song*/) { return nullptr; }

void SoundStartSong(SoundPlayerHandle player, int song) { Request(HandheldSoundRequest::kSong, player, song); }
void SoundStartSongMode1(SoundPlayerHandle player, int song) { Request(HandheldSoundRequest::kSongMode1, player, song); }
void SoundStartSongMode2(SoundPlayerHandle player, int song) { Request(HandheldSoundRequest::kSongMode2, player, song); }
void SoundEffectNumber(int number) { Request(HandheldSoundRequest::kEffectNumber, nullptr, number); }
void SoundPostStart(SoundPlayerHandle /*player*/) {}
void SoundStopSong(SoundPlayerHandle /*player*/) {}
void SoundFadeOut(SoundPlayerHandle /*player*/, uint16_t /*speed*/) {}
// The tempo travels in the request's id field, widened from 16 bits to int.
void SoundSetTempo(SoundPlayerHandle player, uint16_t tempo) { Request(HandheldSoundRequest::kTempo, player, tempo); }
void SoundSetVolume(SoundPlayerHandle /*player*/, uint16_t /*volume*/, uint16_t /*trackMask*/) {}
void SoundSetPitch(SoundPlayerHandle /*player*/, uint16_t /*pitch*/, uint16_t /*trackMask*/) {}
void SoundSetPan(SoundPlayerHandle /*player*/, uint8_t /*pan*/, uint16_t /*trackMask*/) {}
void SoundSetModDepth(SoundPlayerHandle /*player*/, uint8_t /*depth*/, uint16_t /*trackMask*/) {}
void SoundSetLfoSpeed(SoundPlayerHandle /*player*/, uint8_t /*speed*/, uint16_t /*trackMask*/) {}
bool SoundIsPlaying(SoundPlayerHandle /*player*/) { return false; }
void SoundVSyncOn() {}
void SoundVSyncOff() {}
bool SoundIsVSyncOn() { return false; }
void SoundNop1(uint16_t /*value*/) {}

namespace HandheldSound {

VSyncTask::VSyncTask()
{
    // SoundIsVSyncOn returns false here, so each task takes this branch and its destructor makes
    // the matching SoundVSyncOff call. The flag keeps a task from switching off a hook it did not
    // switch on.
    if (!SoundIsVSyncOn()) {
        m_hookSwitchedOn = true;
        SoundVSyncOn();
    }
    // The order of adding follows the V-blank sequence: driver hook, lists handed over, main step.
    // The list is given pointers into this object, so the members must stay at their addresses. It
    // is declared after the members it refers to and is therefore destroyed before them.
    m_interruptList.Add(this);
    m_interruptList.Add(&m_vsyncList);
    m_interruptList.Add(&m_mainTask);
}

VSyncTask::~VSyncTask()
{
    if (m_hookSwitchedOn) {
        SoundVSyncOff();
    }
}

// If the holder already has a task, the new one is fully constructed before the old one is
// destroyed.
void CreateVSyncTask(std::unique_ptr<VSyncTask>& holder) { holder = std::make_unique<VSyncTask>(); }

// An empty holder is left as it is; afterwards the static GetTaskList returns null for it.
void DestroyVSyncTask(std::unique_ptr<VSyncTask>& holder) { holder.reset(); }

} // namespace HandheldSound
