#pragma once

#include <cstdint>
#include <string>

namespace pel {

// The platform services: start-up and shutdown, the per-frame callbacks,
// the user id (it names the save folder), the game language, controller
// input type and vibration. They run over the local client of
// steamclient.h; while it is not started every call gives its off value.

// Window thread, before the window exists / after the game thread ended.
void StartSteam(const char* shortProductName);
void ShutdownSteam();
bool IsSteamStarted();
// "AppName" until StartSteam stores the one it is given.
const std::string& GetSteamProductName();

// Game thread, once a frame at the end of the updates.
void RunSteamCallbacks();

// The user id; 0 while the services are off.
uint64_t GetSteamUserId();

// The client's game language as an index of the play data's language
// list, or -1 when the services are off or the name is unknown.
int GetSteamLanguage();
// The index for one client language name ("english" -> 1); -1 when the
// name is not in the table.
int SteamLanguageIndex(const char* name);

// Two-letter country code; empty without one.
std::string GetSteamCountry();

// The controller's input type; 0 while off or without a controller.
int GetSteamInputType(int controllerIndex);
// Rumbles a controller the client handles, for `frames` frames.
void VibrateSteamController(int controllerIndex, int left, int right, int frames);
// Whether a vibration is running (tests).
bool IsSteamVibrationActive();

// The client's crash dump. The local client writes none: the crash report
// of sys/crash is the program's own.
void WriteSteamMiniDump(unsigned int code, void* info);

} // namespace pel
