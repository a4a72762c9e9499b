// The platform services: start-up, per-frame callbacks, user id, language and vibration.
#include "sys/steam/steamservices.h"

#include <cstring>

#include "sys/steam/steamclient.h"
#include "sys/base/log.h"

namespace pel {

namespace {

// Wraps the platform client behind a started flag, so that callers get fixed off values while it
// is not running. StartSteam sets the flag when the client starts, and RunSteamCallbacks then
// delivers the client's events and counts down the current vibration. VibrateSteamController
// starts the motors and fills the one vibration record; the countdown stops them with a zero
// request. Language names from the client are turned into indexes through a fixed table.
struct Vibration {
    uint32_t index = 0;
    int32_t counted = 0;
    int32_t duration = 0;
    bool active = false;
};

bool g_started = false;
std::string g_productName = "AppName";
Vibration g_vibration;

struct LanguageName {
    const char* name;
    int index;
};

// In the order they are compared; index 18 has no client name.
constexpr LanguageName kLanguages[] = {
    {"english", 1},   {"japanese", 0}, {"german", 4},    {"french", 2},     {"italian", 5},
    {"spanish", 3},   {"tchinese", 10}, {"schinese", 11}, {"portuguese", 7}, {"russian", 8},
    {"koreana", 9},   {"danish", 14},  {"dutch", 6},     {"finnish", 12},   {"norwegian", 15},
    {"polish", 16},   {"brazilian", 17}, {"swedish", 13}, {"turkish", 19},
};

} // namespace

void StartSteam(const char* shortProductName)
{
    // The name is stored even when the client fails to start. Null gives an empty name, not the
    // initial "AppName".
    g_productName = shortProductName != nullptr ? shortProductName : "";
    if (steamclient::Init()) {
        g_started = true;
    } else {
        pel::log::Line("platform services", "the client did not start; running without them");
    }
}

void ShutdownSteam()
{
    if (!g_started) return;
    steamclient::Shutdown();
    g_started = false;
    // Clears a running countdown, so it does not go on after a later start.
    g_vibration = Vibration{};
}

bool IsSteamStarted() { return g_started; }

const std::string& GetSteamProductName() { return g_productName; }

void RunSteamCallbacks()
{
    if (!g_started) return;
    steamclient::RunCallbacks();
    if (g_vibration.active) {
        ++g_vibration.counted;
        // With a duration of 3 the third call after the start stops the motors; a duration of 0 or
        // less stops them at the first.
        if (g_vibration.counted >= g_vibration.duration) {
            g_vibration.counted = 0;
            g_vibration.active = false;
            steamclient::TriggerVibration(steamclient::GetControllerForGamepadIndex(int(g_vibration.index)), 0, 0);
        }
    }
}

uint64_t GetSteamUserId() { return g_started ? steamclient::GetUserId() : 0; }

// The comparison is exact and case-sensitive. Index 0 is a real language, "japanese", so callers
// must test for -1 and not for zero.
int SteamLanguageIndex(const char* name)
{
    if (name == nullptr) return -1;
    for (const LanguageName& l : kLanguages) {
        if (std::strcmp(l.name, name) == 0) return l.index;
    }
    return -1;
}

int GetSteamLanguage()
{
    if (!g_started) return -1;
    return SteamLanguageIndex(steamclient::GetCurrentGameLanguage().c_str());
}

std::string GetSteamCountry() { return steamclient::GetIpCountry(); }

int GetSteamInputType(int controllerIndex)
{
    if (!g_started) return 0;
    return steamclient::GetInputTypeForHandle(steamclient::GetControllerForGamepadIndex(controllerIndex));
}

void VibrateSteamController(int controllerIndex, int left, int right, int frames)
{
    if (!g_started) return;
    steamclient::TriggerVibration(steamclient::GetControllerForGamepadIndex(controllerIndex),
                                  static_cast<uint16_t>(left), static_cast<uint16_t>(right));
    // The index is kept because the stop request in RunSteamCallbacks looks up the controller
    // again. A new call replaces the record and starts the count from zero.
    g_vibration.index = static_cast<uint32_t>(controllerIndex);
    g_vibration.counted = 0;
    g_vibration.duration = frames;
    g_vibration.active = true;
}

bool IsSteamVibrationActive() { return g_vibration.active; }

void WriteSteamMiniDump(unsigned int, void*) {}

} // namespace pel
