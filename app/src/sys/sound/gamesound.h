#pragma once

#include <cstdint>

#include "sys/sound/ccrosssound.h"

// The game's side of the sound system: the wave-bank names and volume
// factors it hands the engine through hooks, and the helpers all game code
// plays sound with. Game thread only.

// Interface sounds: effects bank ids 0x40000-0x400A6.
constexpr uint32_t kFirstUiSe = 0x40000u;
constexpr uint32_t kUiSeCount = 167;

// Hooks.
const char* GetWaveBankName(int bankId);
void BuildSoundVolumeTables();
void ClearSoundVolumeTables();
float GetBankVolumeFactor(int bankId);
float GetSoundVolumeFactor(int soundId);
void SetBankVolumeFactor(int bankId, float factor);
void SetSoundVolumeFactor(int soundId, float factor);
// All seven, for pel::SetSoundHooks before the sound system starts.
pel::SoundHooks GetGameSoundHooks();

// True for the weather and night music (ids 12, 13 and 16), which plays at
// the second volume.
bool IsWeatherOrNightBgm(int musicId);

// Helpers.
uint32_t PlaySe(uint32_t soundId, int category, uint8_t flags);
// 0 when the same interface sound played a moment ago.
uint32_t PlayUiSe(uint32_t soundId, int category, uint8_t flags);
// Once per frame, before the tasks update.
void UpdateUiSeHistory();
uint32_t PlayBgm(int musicId);
bool StopSound(uint32_t handle, float seconds);
// The sound system's reset callback: plays the remembered music again.
// Runs on the game thread (the sound system calls it from its frame update).
void ReplayBgm();

// The main game task restarts its own area music (it keeps the handle):
// returns false while no main game task exists. Set by the main game.
using MainGameBgmHook = bool (*)(int musicId);
void SetMainGameBgmHook(MainGameBgmHook hook);

// The last music id given to PlayBgm (0 before any); for tests and the
// main game.
int GetRememberedBgm();
// Forgets the interface-sound history and the remembered music (tests).
void ResetGameSoundState();
