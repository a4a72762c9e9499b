/*
 * Lets code that talks to the running map manager be tested without a real map.
 * QuietFarmMapManager ignores most commands and gives fixed answers, while messages are appended
 * to shown and weather is handed out by pointer, so a test can inspect or set both directly.
 * ScopedMapManager makes a manager the registered instance for as long as the scope object lives.
 * A test creates the manager first, then the scope object, runs the code and looks at shown.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "mapfakes/quietmapmanager.h"
#include "rules/map/farmmainmapmanager.h"

namespace mapfakes {

// The main game's map manager for tests: quiet like QuietMapManager, and
// it writes down the messages it is asked to show.
class QuietFarmMapManager : public QuietMapManagerOf<FARMMAIN::MAP::FarmMainMapManager> {
public:
    using MapLocation = FARMMAIN::MapLocation;
    using ClockTime = FARMMAIN::MAP::ClockTime;
    using WorldLocation = FARMMAIN::MAP::WorldLocation;
    using MapRect = FARMMAIN::MAP::MapRect;
    using RucksackSlot = FARMMAIN::RucksackSlot;
    using ScriptQueueEntry = FARMMAIN::ScriptQueueEntry;

    struct Shown {
        ScriptQueueEntry script;
        int32_t queue = 0;
        // Compares the script entry as well as the queue, so a test can check shown against a
        // whole expected list.
        bool operator==(const Shown&) const = default;
    };

    bool IsClockStopped() const override { return false; }
    void ReplacePlayer() override {}
    void ChangeMap(const MapLocation&, bool) override {}
    void ApplyTimeOfDay() override {}
    void SkipTime(const ClockTime&, bool) override {}
    int32_t TillAt(const WorldLocation&) override { return 0; }
    int32_t StrikeRockAt(const WorldLocation&, int32_t) override { return 0; }
    bool DigMineAt(const MapPosition&, int32_t&) override { return false; }
    bool StrikeMineAt(const MapPosition&, int32_t&) override { return false; }
    int32_t ChopWoodAt(const WorldLocation&, int32_t) override { return 0; }
    int32_t CutGrassAt(const WorldLocation&) override { return 0; }
    bool WaterAt(const WorldLocation&) override { return false; }
    bool SowAt(const WorldLocation&, int32_t) override { return false; }
    int32_t GetItemAt(const WorldLocation&) override { return kNoItem; }
    RucksackSlot PickUpAt(const WorldLocation&) override { return {}; }
    void PutDownAt(const WorldLocation&, const RucksackSlot&) override {}
    int32_t CanPutDownAt(const WorldLocation&, int32_t) override { return 2; }
    bool StrikeAllRocks(int32_t, int32_t) override { return false; }
    bool ChopAllWood(int32_t, int32_t) override { return false; }
    void Unused61() override {}
    void SpawnQueuedMoles() override {}
    void RedrawOfferPlaceA() override {}
    void RedrawOfferPlaceB() override {}
    void ApplyHouseFurniture() override {}
    bool GrazeNearestGrass(const MapPosition&) override { return false; }
    void SetMapProp(int32_t, int32_t) override {}
    void ClearMapProp(int32_t, int32_t) override {}
    void EndDayWithReport() override {}
    void EndDay() override {}
    void TurnOnTv(int32_t) override {}
    void TurnOffTv() override {}
    bool LeavesFootprints(const MapPosition&) override { return false; }
    void Freeze() override {}
    void Unfreeze() override {}
    void StopEventMoves() override {}
    // Both forwarded lookups go through virtual calls, and the inherited GetObjectByIndex calls
    // GetObject in turn; a fake that overrides only GetObject changes the answer of all four.
    MapObject* GetObjectByIndexForwarded(int index) override { return GetObjectByIndex(index); }
    MapObject* GetObjectForwarded(int index) override { return GetObject(index); }
    int32_t FindObjectAt(const MapPosition&, const MapRect&) override { return kObjectCount; }
    void ClearStormDamage() override {}
    void RequestBallRemoval(int32_t) override {}
    // Entries are appended in call order and nothing here clears them, so a manager reused for a
    // second check still holds the earlier messages.
    void ShowMessage(const ScriptQueueEntry& script, int32_t queue) override { shown.push_back({script, queue}); }
    // Both weather getters point at the same field: a write through either is seen by the other,
    // and the pointers last only as long as this manager.
    int32_t* GetWeatherToday() override { return &weather; }
    int32_t* GetWeatherTodayAgain() override { return &weather; }
    int32_t GetAreaSong() override { return 0; }
    SoundPlayerHandle* GetSoundList() override { return nullptr; }
    void LightFireplace(int32_t) override {}
    void SetHouseOrnament(int32_t) override {}
    void DropItemAt(const MapPosition&, const RucksackSlot&) override {}
    void RecordItem(const FARMMAIN::ItemRecord&) override {}
    void PlaceFieldObject(int32_t, float, float, float, int32_t) override {}
    void RemoveFieldObject(int32_t) override {}
    void ReplaceHorse() override {}

    std::vector<Shown> shown;
    int32_t weather = 0;
};

// Registers a manager as the running one for a scope.
class ScopedMapManager {
public:
    // The manager stays the caller's: it must outlive this object, which doesn't delete it.
    explicit ScopedMapManager(FARMMAIN::MAP::MapManager* manager) { FARMMAIN::MAP::MapManager::SetInstance(manager); }
    // Registers null, not the manager that was there before, so after a nested scope ends the
    // outer one has no manager registered.
    ~ScopedMapManager() { FARMMAIN::MAP::MapManager::SetInstance(nullptr); }
    // A copy's destructor would unregister the manager while the first scope is still running.
    ScopedMapManager(const ScopedMapManager&) = delete;
    ScopedMapManager& operator=(const ScopedMapManager&) = delete;
};

} // namespace mapfakes
