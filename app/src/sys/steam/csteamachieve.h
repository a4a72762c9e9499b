#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sys/steam/ccrossachieve.h"

namespace pel {

namespace steamclient {
struct StatsResult;
}

// The achievements over the platform client: unlocks set their bit at
// once and reach the client's store once its stats have been received.
class CSteamAchieve : public CCrossCAchieve {
public:
    CSteamAchieve(const AchieveEntry* table, int count);
    ~CSteamAchieve() override;

    void Update() override;
    bool Unlock(int index) override;
    bool IsUnlocked(int index) override;

    bool IsStatsRequested() const { return m_statsRequested; }
    bool IsStatsReceived() const { return m_statsReceived; }
    bool IsStorePending() const { return m_storePending; }

private:
    void OnStatsReceived(const steamclient::StatsResult& r);
    void OnStatsStored(const steamclient::StatsResult& r);
    void SetBit(int index, bool on);

    bool m_statsRequested = false;
    bool m_statsReceived = false;
    bool m_storePending = false;
    std::vector<uint32_t> m_unlocked;
    uint64_t m_gameId = 0;
    int m_callbacks[3] = {0, 0, 0};
};

// The game's table: 36 entries "E_ACHIEVE_INDEX_000" to "..._035"; entry 0
// is skipped, so 1-35 can be earned.
constexpr int kAchievementCount = 36;
extern const std::array<AchieveEntry, kAchievementCount> AchievementKeyTable;

// Makes the one CSteamAchieve (when none exists) and installs it as the
// achievement instance; Destroy deletes it and clears the pointer.
void CreateSteamAchieve(const AchieveEntry* table, int count);
void DestroySteamAchieve();
bool HasSteamAchieve();
CSteamAchieve* GetSteamAchieve();

} // namespace pel
