#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pel {

// The local platform client the services below talk to, in place of a
// vendor client library: one process, no server. It identifies the user
// as id 0, takes the game language from the system locale, has no
// controllers of its own and keeps the user's achievements in one small
// file (SetSteamStatsFile). Callbacks are queued and delivered only by
// RunSteamClientCallbacks, on the game thread.
namespace steamclient {

// Callback ids and their payloads.
constexpr int kUserStatsReceived = 1101;
constexpr int kUserStatsStored = 1102;
constexpr int kUserAchievementStored = 1103;
constexpr int kResultOk = 1;
constexpr int kResultFail = 2;
constexpr int kResultInvalidParam = 8;
constexpr uint32_t kLocalAppId = 0x01D2A7u;

struct StatsResult {
    uint64_t gameId = 0;
    int result = 0;
};

using Callback = std::function<void(const StatsResult&)>;

bool Init();
void Shutdown();
bool IsRunning();
void RunCallbacks();
int RegisterCallback(int callbackId, Callback callback);
void UnregisterCallback(int handle);

uint64_t GetUserId();
uint32_t GetAppId();
const char* GetIpCountry();
// The client's language name ("english", "japanese", ...).
std::string GetCurrentGameLanguage();

// Controllers: the local client handles none, so every handle is 0 and the
// input type is the test setting (0 unless a test sets it); vibration
// requests are only counted.
uint64_t GetControllerForGamepadIndex(int index);
int GetInputTypeForHandle(uint64_t handle);
void TriggerVibration(uint64_t handle, uint16_t left, uint16_t right);

// User stats and achievements.
bool RequestCurrentStats();
bool GetAchievement(const char* name, bool* achieved);
bool SetAchievement(const char* name);
bool StoreStats();

// The achievement file; empty (the default) keeps achievements in memory
// for this run only.
void SetStatsFile(const std::string& path);

// The client's language name for a POSIX locale name ("de_DE.UTF-8" ->
// "german"); "english" for "C", "POSIX", empty and unknown names.
std::string LanguageForLocale(const std::string& locale);

// Reads an achievement file: the achieved API names. A file that is
// missing, too large or not in the expected form counts as empty.
std::vector<std::string> ParseStatsFile(const std::string& bytes);
std::string FormatStatsFile(const std::vector<std::string>& names);

// Test controls.
struct TestControls {
    // While non-zero, each RequestCurrentStats (or StoreStats) call fails
    // and counts it down.
    int failStatsRequests = 0;
    int failStores = 0;
    // Overrides the locale's language name when not empty.
    std::string language;
    // The controller type GetInputTypeForHandle answers for every handle.
    int inputType = 0;
    // Vibration calls made, and the last one.
    int vibrationCalls = 0;
    uint16_t lastLeft = 0;
    uint16_t lastRight = 0;
};
TestControls& GetTestControls();

} // namespace steamclient
} // namespace pel
