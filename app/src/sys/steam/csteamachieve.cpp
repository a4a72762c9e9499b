// The achievements over the platform client: the game's table, unlocks and the store.
#include "sys/steam/csteamachieve.h"

#include <array>

#include "sys/steam/steamclient.h"
#include "sys/steam/steamservices.h"

namespace pel {

namespace {

// Turns unlocks by table index into achievements of the platform client and keeps one bit per row
// as a local copy. Unlock sets the achievement in the client and marks a store as pending; Update
// first gets the stats requested and, once they have arrived, stores what is pending. The answers
// come through callbacks registered in the constructor, and received stats overwrite the bits with
// the client's state. This pointer owns the one object, which is also installed as the general
// achievement instance.
CSteamAchieve* g_steamAchieve = nullptr;

// "E_ACHIEVE_INDEX_" and three digits, with the terminator.
using KeyText = std::array<char, 20>;

constexpr std::array<KeyText, kAchievementCount> MakeKeyTexts()
{
    std::array<KeyText, kAchievementCount> keys{};
    constexpr char kPrefix[] = "E_ACHIEVE_INDEX_";
    for (int i = 0; i < kAchievementCount; ++i) {
        KeyText& key = keys[std::size_t(i)];
        std::size_t n = 0;
        for (; kPrefix[n] != '\0'; ++n) key[n] = kPrefix[n];
        key[n++] = char('0' + i / 100);
        key[n++] = char('0' + i / 10 % 10);
        key[n++] = char('0' + i % 10);
        key[n] = '\0';
    }
    return keys;
}

constexpr std::array<KeyText, kAchievementCount> kKeyTexts = MakeKeyTexts();

// Each apiName points into kKeyTexts, so that array must keep static storage for as long as the
// table is used.
constexpr std::array<AchieveEntry, kAchievementCount> MakeKeyTable()
{
    std::array<AchieveEntry, kAchievementCount> rows{};
    for (int i = 0; i < kAchievementCount; ++i) rows[std::size_t(i)] = AchieveEntry{i == 0, kKeyTexts[std::size_t(i)].data()};
    return rows;
}

} // namespace

constinit const std::array<AchieveEntry, kAchievementCount> AchievementKeyTable = MakeKeyTable();

// The table pointer is kept, not copied, so the rows must outlive the object. A null table or a
// count below 1 gives zero rows. The bits are rounded up to whole words: 36 rows need (36 + 31) /
// 32 = 2, and row 35 is bit 3 of word 1.
CSteamAchieve::CSteamAchieve(const AchieveEntry* table, int count)
    : CCrossCAchieve(table, table != nullptr && count > 0 ? count : 0),
      m_unlocked(static_cast<std::size_t>((m_count + 31) / 32), 0u)
{
    using namespace steamclient;
    m_callbacks[0] = RegisterCallback(kUserStatsReceived, [this](const StatsResult& r) { OnStatsReceived(r); });
    m_callbacks[1] = RegisterCallback(kUserStatsStored, [this](const StatsResult& r) { OnStatsStored(r); });
    m_callbacks[2] = RegisterCallback(kUserAchievementStored, [](const StatsResult&) {});
    m_gameId = GetAppId() & 0xFFFFFFu;
}

CSteamAchieve::~CSteamAchieve()
{
    // The stats callbacks capture this, so they must be unregistered before the object is gone.
    for (int& handle : m_callbacks) {
        if (handle != 0) steamclient::UnregisterCallback(handle);
        handle = 0;
    }
}

void CSteamAchieve::SetBit(int index, bool on)
{
    uint32_t& word = m_unlocked[std::size_t(index) / 32];
    const uint32_t bit = 1u << (unsigned(index) % 32);
    word = on ? (word | bit) : (word & ~bit);
}

void CSteamAchieve::Update()
{
    if (!IsSteamStarted()) return;
    if (!m_statsRequested) {
        // A refused request is asked again next frame.
        m_statsRequested = steamclient::RequestCurrentStats();
        return;
    }
    if (m_statsReceived && m_storePending) {
        // One store covers every unlock made since the last one; a refused store stays pending and
        // is tried again at the next Update.
        m_storePending = !steamclient::StoreStats();
    }
}

bool CSteamAchieve::Unlock(int index)
{
    if (!IsSteamStarted() || index < 0 || index >= m_count || m_table[index].skip) return false;
    if (!steamclient::SetAchievement(m_table[index].apiName)) return false;
    SetBit(index, true);
    m_storePending = true;
    return true;
}

bool CSteamAchieve::IsUnlocked(int index)
{
    if (index < 0 || index >= m_count) return false;
    return (m_unlocked[std::size_t(index) / 32] >> (unsigned(index) % 32) & 1u) != 0;
}

void CSteamAchieve::OnStatsReceived(const steamclient::StatsResult& r)
{
    if (r.gameId != m_gameId || r.result != steamclient::kResultOk) return;
    m_statsReceived = true;
    for (int i = 0; i < m_count; ++i) {
        if (m_table[i].skip) continue;
        // The result of GetAchievement is not checked: when it fails, the row counts as not
        // achieved.
        bool achieved = false;
        steamclient::GetAchievement(m_table[i].apiName, &achieved);
        SetBit(i, achieved);
    }
}

void CSteamAchieve::OnStatsStored(const steamclient::StatsResult& r)
{
    if (r.gameId == m_gameId && r.result == steamclient::kResultInvalidParam) {
        // A store refused as invalid makes the bits follow the client again, through the same path
        // as freshly received stats.
        OnStatsReceived(steamclient::StatsResult{m_gameId, steamclient::kResultOk});
    }
}

void CreateSteamAchieve(const AchieveEntry* table, int count)
{
    if (g_steamAchieve != nullptr) return;
    g_steamAchieve = new CSteamAchieve(table, count);
    SetAchieveInstance(g_steamAchieve);
}

void DestroySteamAchieve()
{
    // A different service installed since then stays in place.
    if (GetAchieveInstance() == g_steamAchieve) SetAchieveInstance(nullptr);
    delete g_steamAchieve;
    g_steamAchieve = nullptr;
}

bool HasSteamAchieve() { return g_steamAchieve != nullptr; }
CSteamAchieve* GetSteamAchieve() { return g_steamAchieve; }

} // namespace pel
