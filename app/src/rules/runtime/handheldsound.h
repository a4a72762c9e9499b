#pragma once

#include <cstdint>
#include <memory>

#include "rules/runtime/ctasklist.h"

// The handheld sound driver's entry points. All music and sound effects are
// played by the 3-D layer, so these accept their arguments and do nothing:
// no call fails, nothing plays, and every query says nothing is playing. A
// test may watch the song and effect requests through the hook below.

struct SoundPlayer;
// Always null here; every entry point accepts a null handle.
using SoundPlayerHandle = SoundPlayer*;

// Parameters a caller passes with a song; not interpreted here.
struct SoundSongParams {
    uint16_t tempo;
    uint16_t volume;
    uint16_t pitch;
    uint8_t pan;
    uint8_t modDepth;
    uint8_t lfoSpeed;
};

constexpr uint16_t kSoundAllTracks = 0xFFFF;

// A sound request as the hook below sees it.
struct HandheldSoundRequest {
    enum Kind : int {
        kSong = 0,
        kSongMode1,
        kSongMode2,
        kEffectNumber,
        kTempo, // the id is the tempo
    };
    Kind kind = kSong;
    SoundPlayerHandle player = nullptr; // none for kEffectNumber
    int id = 0;
};
// Told of every song, effect and tempo request; none is set in the program, so the
// requests stay empty there. Tests set one to see what a scene asks for.
using HandheldSoundHook = void (*)(void* user, const HandheldSoundRequest& request);
void SetHandheldSoundHook(HandheldSoundHook hook, void* user);

void SoundInit();
void SoundGetPlayer(SoundPlayerHandle* out, int index);
// Always null.
SoundPlayerHandle SoundGetPlayerForSong(int song);
void SoundStartSong(SoundPlayerHandle player, int song);
void SoundStartSongMode1(SoundPlayerHandle player, int song);
void SoundStartSongMode2(SoundPlayerHandle player, int song);
void SoundEffectNumber(int number);
void SoundPostStart(SoundPlayerHandle player);
void SoundStopSong(SoundPlayerHandle player);
void SoundFadeOut(SoundPlayerHandle player, uint16_t speed);
void SoundSetTempo(SoundPlayerHandle player, uint16_t tempo);
void SoundSetVolume(SoundPlayerHandle player, uint16_t volume, uint16_t trackMask);
void SoundSetPitch(SoundPlayerHandle player, uint16_t pitch, uint16_t trackMask);
void SoundSetPan(SoundPlayerHandle player, uint8_t pan, uint16_t trackMask);
void SoundSetModDepth(SoundPlayerHandle player, uint8_t depth, uint16_t trackMask);
void SoundSetLfoSpeed(SoundPlayerHandle player, uint8_t speed, uint16_t trackMask);
bool SoundIsPlaying(SoundPlayerHandle player);
void SoundVSyncOn();
void SoundVSyncOff();
bool SoundIsVSyncOn();
void SoundNop1(uint16_t value); // also called SoundSongNumber

namespace HandheldSound {

// The sound driver's main step; does nothing.
class MainTask : public cTask {
public:
    bool Run() override { return true; }
};

// One environment's V-blank machinery. Its interrupt list would run, each
// V-blank, the driver's V-blank hook (this task), the lists handed over for
// that frame (the V-sync list) and the driver's main step. The emulated
// V-blank is never raised, so none of it runs.
class VSyncTask : public cTask {
public:
    VSyncTask();
    ~VSyncTask() override;

    // The driver's V-blank hook; does nothing.
    bool Run() override { return true; }

    cLockedTaskList<0>* GetTaskList() { return &m_vsyncList; }
    static cLockedTaskList<0>* GetTaskList(const std::unique_ptr<VSyncTask>& holder)
    {
        return holder ? holder->GetTaskList() : nullptr;
    }
    InterruptTaskList* GetInterruptList() { return &m_interruptList; }

private:
    cLockedTaskList<0> m_vsyncList;
    MainTask m_mainTask;
    InterruptTaskList m_interruptList;
    bool m_hookSwitchedOn = false;
};

void CreateVSyncTask(std::unique_ptr<VSyncTask>& holder);
void DestroyVSyncTask(std::unique_ptr<VSyncTask>& holder);

} // namespace HandheldSound
