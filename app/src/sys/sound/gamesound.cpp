// The game's side of sound: wave-bank names, volume factors, the hooks and the play helpers.
#include "sys/sound/gamesound.h"

#include <cstdio>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using FactorMap = std::unordered_map<int32_t, float>;

// Both maps are null until BuildSoundVolumeTables runs and again after ClearSoundVolumeTables.
// While a map is null, its lookups give 1.0 and its setter does nothing.
std::unique_ptr<FactorMap> g_bankFactors;
std::unique_ptr<FactorMap> g_soundFactors;

// One recently played interface sound. framesLeft is counted in calls to UpdateUiSeHistory, and
// the id is refused for as long as its entry exists.
struct HistoryEntry {
    uint32_t soundId;
    int32_t framesLeft;
};
std::vector<HistoryEntry> g_uiHistory;
int g_rememberedBgm = 0;
MainGameBgmHook g_mainGameBgm = nullptr;

struct FactorRange {
    int32_t first;
    int32_t last;
    float factor;
};

// Both ends of a range are inclusive, so {3, 6, 0.3f} covers banks 3, 4, 5 and 6.
constexpr FactorRange kBankFactors[] = {
    {0, 0, 0.5f},    {1, 1, 0.8f},    {2, 2, 0.5f},    {3, 6, 0.3f},    {7, 14, 0.45f}, {15, 15, 0.55f},
    {16, 19, 0.45f}, {20, 34, 0.3f},  {35, 36, 0.45f}, {37, 37, 0.7f},  {38, 38, 0.45f}, {39, 43, 0.3f},
    {44, 51, 0.45f}, {52, 53, 0.6f},  {54, 54, 0.45f}, {55, 55, 0.75f}, {56, 56, 0.45f}, {57, 101, 0.125f},
};

// Ids in the gaps, such as 0x40026 to 0x4002C, get no map entry and so play at factor 1.0.
constexpr FactorRange kSoundFactors[] = {
    {0x40000, 0x40003, 0.9f}, {0x40004, 0x40004, 0.5f}, {0x40005, 0x40005, 0.7f}, {0x40006, 0x40009, 0.9f},
    {0x4000A, 0x40017, 0.8f}, {0x40018, 0x40025, 0.7f}, {0x4002D, 0x40037, 0.8f}, {0x40038, 0x40038, 0.6f},
    {0x4003A, 0x4003B, 0.8f}, {0x4003C, 0x4003C, 0.6f}, {0x4003D, 0x4003E, 0.8f}, {0x40041, 0x40043, 0.8f},
    {0x40044, 0x40044, 0.6f}, {0x40045, 0x40047, 0.8f}, {0x4004A, 0x4004A, 0.8f}, {0x4004B, 0x4004B, 0.7f},
    {0x4004C, 0x40054, 0.8f}, {0x40055, 0x40055, 0.5f}, {0x40056, 0x4005D, 0.8f}, {0x4005E, 0x4005E, 0.6f},
    {0x4005F, 0x4005F, 0.7f}, {0x40061, 0x40061, 0.5f}, {0x40062, 0x40062, 0.4f}, {0x40063, 0x40067, 0.8f},
    {0x40068, 0x40068, 0.65f}, {0x40069, 0x40084, 0.8f}, {0x40085, 0x40085, 0.25f}, {0x40086, 0x4008D, 0.8f},
    {0x4008E, 0x4008E, 0.9f}, {0x4008F, 0x4008F, 0.8f}, {0x40091, 0x40097, 0.8f}, {0x40098, 0x40098, 0.5f},
    {0x40099, 0x4009A, 0.6f}, {0x4009B, 0x4009B, 0.7f}, {0x4009C, 0x4009C, 0.8f}, {0x4009D, 0x4009D, 0.6f},
    {0x4009E, 0x400A6, 0.8f},
};

template <std::size_t N>
std::unique_ptr<FactorMap> BuildMap(const FactorRange (&ranges)[N])
{
    auto map = std::make_unique<FactorMap>();
    map->max_load_factor(1.0f);
    for (const FactorRange& r : ranges) {
        // emplace leaves an existing key alone, so if ranges ever overlap, the one listed first
        // wins.
        for (int32_t key = r.first; key <= r.last; ++key) {
            map->emplace(key, r.factor);
        }
    }
    return map;
}

float Lookup(const FactorMap* map, int32_t key)
{
    if (map == nullptr) {
        return 1.0f;
    }
    auto it = map->find(key);
    return it != map->end() ? it->second : 1.0f;
}

// Frames an interface sound is held back after it played; 0 for ids
// without the guard.
int32_t UiSeHold(uint32_t id)
{
    if ((id >= 0x4005D && id <= 0x4007A) || id == 0x40090 || id == 0x40091 || (id >= 0x40097 && id <= 0x4009D)) {
        return 3;
    }
    if (id == 0x40085 || id == 0x4009E) {
        return 12;
    }
    return 0;
}

// The subtraction is unsigned: an id below kFirstUiSe wraps to a huge value and fails the compare,
// so one test checks both bounds.
bool IsUiSe(uint32_t id) { return id - kFirstUiSe < kUiSeCount; }

uint32_t PlayMusic(int musicId)
{
    pel::CCrossSound* sound = pel::GetSoundSystem();
    if (sound == nullptr) {
        return pel::kNoSoundHandle;
    }
    const uint32_t handle = sound->PlayBgm(musicId);
    // The weather and night tracks follow m_volume2, the same setting PlayUiSe uses; other music
    // follows m_volume1, as the effects in PlaySe do.
    sound->SetVolume(handle, IsWeatherOrNightBgm(musicId) ? sound->m_volume2 : sound->m_volume1);
    return handle;
}

} // namespace

const char* GetWaveBankName(int bankId)
{
    struct Names {
        // The longest name is 19 characters, which with the terminator exactly fills 20 bytes. A
        // longer path or a three-digit number would be cut off by snprintf.
        char music[71][20];
        Names()
        {
            for (int i = 0; i < 71; ++i) {
                std::snprintf(music[i], sizeof music[i], "sound/win/BGM%02d.xwb", i);
            }
        }
    };
    // Built on the first call and kept until the program ends, so the returned pointers stay valid
    // and callers must not free them.
    static const Names names;
    if (bankId == 1) {
        return "sound/win/SE.xwb";
    }
    if (bankId >= 2 && bankId <= 72) {
        // Music files start at bank 2: bank 2 gives BGM00 and bank 72 gives BGM70.
        return names.music[bankId - 2];
    }
    if (bankId >= 73 && bankId <= 101) {
        // Banks 73 to 101 have no file of their own and all share BGM01.
        return names.music[1];
    }
    return nullptr;
}

void BuildSoundVolumeTables()
{
    // A map that already exists is kept, so a repeated call doesn't undo factors changed through
    // the setters. Going back to the table values takes ClearSoundVolumeTables first.
    if (g_bankFactors == nullptr) {
        g_bankFactors = BuildMap(kBankFactors);
    }
    if (g_soundFactors == nullptr) {
        g_soundFactors = BuildMap(kSoundFactors);
    }
}

void ClearSoundVolumeTables()
{
    g_bankFactors.reset();
    g_soundFactors.reset();
}

float GetBankVolumeFactor(int bankId) { return Lookup(g_bankFactors.get(), bankId); }
float GetSoundVolumeFactor(int soundId) { return Lookup(g_soundFactors.get(), soundId); }

void SetBankVolumeFactor(int bankId, float factor)
{
    if (g_bankFactors != nullptr) {
        (*g_bankFactors)[bankId] = factor;
    }
}

void SetSoundVolumeFactor(int soundId, float factor)
{
    if (g_soundFactors != nullptr) {
        (*g_soundFactors)[soundId] = factor;
    }
}

pel::SoundHooks GetGameSoundHooks()
{
    pel::SoundHooks hooks;
    hooks.bankName = &GetWaveBankName;
    hooks.startup = &BuildSoundVolumeTables;
    hooks.shutdown = &ClearSoundVolumeTables;
    hooks.getBankFactor = &GetBankVolumeFactor;
    hooks.setBankFactor = &SetBankVolumeFactor;
    hooks.getSoundFactor = &GetSoundVolumeFactor;
    hooks.setSoundFactor = &SetSoundVolumeFactor;
    return hooks;
}

bool IsWeatherOrNightBgm(int musicId) { return musicId == 12 || musicId == 13 || musicId == 16; }

uint32_t PlaySe(uint32_t soundId, int category, uint8_t flags)
{
    // Interface ids are passed on so that they get the repeat guard and m_volume2, whichever of
    // the two functions the caller picked.
    if (IsUiSe(soundId)) {
        return PlayUiSe(soundId, category, flags);
    }
    pel::CCrossSound* sound = pel::GetSoundSystem();
    if (sound == nullptr) {
        return pel::kNoSoundHandle;
    }
    const uint32_t handle = sound->Play(soundId, category, flags);
    sound->SetVolume(handle, sound->m_volume1);
    return handle;
}

uint32_t PlayUiSe(uint32_t soundId, int category, uint8_t flags)
{
    const int32_t hold = UiSeHold(soundId);
    if (hold > 0) {
        // An id still in the history is refused with 0 before the sound system is touched. The
        // refusal doesn't extend the hold.
        for (const HistoryEntry& e : g_uiHistory) {
            if (e.soundId == soundId) {
                return 0;
            }
        }
    }
    pel::CCrossSound* sound = pel::GetSoundSystem();
    if (sound == nullptr) {
        return pel::kNoSoundHandle;
    }
    const uint32_t handle = sound->Play(soundId, category, flags);
    sound->SetVolume(handle, sound->m_volume2);
    // Reached only when a sound system exists, so a call without one starts no hold.
    if (hold > 0) {
        g_uiHistory.push_back({soundId, hold});
    }
    return handle;
}

void UpdateUiSeHistory()
{
    // Compacts in place: kept never passes i, so no unread entry is overwritten and the order is
    // preserved.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < g_uiHistory.size(); ++i) {
        HistoryEntry e = g_uiHistory[i];
        // The test uses the count from before the decrement. A hold of 3 survives three updates
        // (3, 2, 1) and is dropped on the fourth, when before is 0.
        const int32_t before = e.framesLeft--;
        if (before > 0) {
            g_uiHistory[kept++] = e;
        }
    }
    g_uiHistory.resize(kept);
}

uint32_t PlayBgm(int musicId)
{
    // An interface id passed here plays as an effect and leaves the remembered track unchanged.
    if (IsUiSe(static_cast<uint32_t>(musicId))) {
        return PlayUiSe(static_cast<uint32_t>(musicId), 0, 0);
    }
    // Stored before playing, so ReplayBgm can start the track later even if there is no sound
    // system now.
    g_rememberedBgm = musicId;
    return PlayMusic(musicId);
}

bool StopSound(uint32_t handle, float seconds)
{
    pel::CCrossSound* sound = pel::GetSoundSystem();
    return sound != nullptr && sound->StopByHandle(handle, seconds);
}

void ReplayBgm()
{
    // The hook gets the remembered id first. Returning true means it has dealt with the replay;
    // false, or no hook, falls back to PlayMusic.
    if (g_mainGameBgm != nullptr && g_mainGameBgm(g_rememberedBgm)) {
        return;
    }
    PlayMusic(g_rememberedBgm);
}

void SetMainGameBgmHook(MainGameBgmHook hook) { g_mainGameBgm = hook; }

int GetRememberedBgm() { return g_rememberedBgm; }

// Forgets the holds and the remembered track, but leaves the volume maps and the music hook as
// they are.
void ResetGameSoundState()
{
    g_uiHistory.clear();
    g_rememberedBgm = 0;
}
