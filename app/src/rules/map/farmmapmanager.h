#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rules/map/aobanimator.h"
#include "rules/map/bgmanager.h"
#include "rules/map/farmmainmapmanager.h"
#include "rules/map/weatherlayer.h"
#include "rules/runtime/objfile.h"
#include "rules/state/calendar.h"
#include "rules/state/fieldtile.h"
#include "rules/state/itemtable.h"

namespace pel {
class CTask;
}

namespace FARMMAIN::MAP {

class MapScene;
class FarmMainMapManager_Implement;

// Builds the object of one table index from the game state, or nothing
// when the index's condition does not hold.
using ObjectBuilder =
    std::function<std::unique_ptr<MapObject>(FarmMainMapManager_Implement& manager, FarmMainData& data)>;

// The map manager of the running field: the object table, the game clock,
// the background manager and the per-map parts. It registers itself and
// its background manager while it lives, so the rules reach it.
class FarmMainMapManager_Implement : public FarmMainMapManager {
public:
    static constexpr int kSpriteFileCount = 13;
    static constexpr int kSpriteEntryCount = 22;
    static constexpr uint32_t kSpriteEntryStart = 0x010000FF;
    static constexpr int kMoleSlotCount = 4;
    static constexpr int32_t kBackgroundTaskId = 11000;
    static constexpr int32_t kBackgroundTaskPriority = 100;
    static constexpr int32_t kMaxLevel = 30;

    // One mole of the field as the manager runs it.
    struct MoleSlot {
        enum State : int32_t { kFree = 0, kActive = 1, kQueued = 2 };
        enum Phase : int32_t { kRising = 0, kWaiting = 1, kSinking = 2 };
        uint8_t countdown = 0;
        int32_t state = kFree;
        int32_t phase = kRising;
        int16_t cellX = 0;
        int16_t cellY = 0;
    };

    // The rule layer's map effects; the 3-D layer shows them, so requests
    // do nothing.
    struct MapEffectLayer {
        std::array<int32_t, 10> slots{};
        bool flag = false;
    };

    // Where a thrown item came down.
    struct ThrowMarker {
        std::unique_ptr<AOBAnimator> animator;
        int16_t x = 0;
        int16_t y = 0;
        bool notOverWater = false;
        int32_t frames = 0;
    };

    // `data` and `scene` are not owned and outlive the manager; `data` is
    // never null.
    static std::unique_ptr<FarmMainMapManager_Implement> Create(FarmMainData* data, MapScene* scene, bool music);
    FarmMainMapManager_Implement(std::unique_ptr<BgManager_Main> background, FarmMainData* data, MapScene* scene,
                                 bool music);
    ~FarmMainMapManager_Implement() override;

    // A builder that takes the place of the spawner's own rule for one
    // table index (tests set them). Indexes outside the table are ignored.
    static void SetObjectBuilder(int index, ObjectBuilder builder);
    static void ResetObjectBuilders();

    void Update(const MapObjectContext* context) override;
    void Draw() override {}
    int32_t GetMapId() const override { return m_bg->GetMapId(); }
    int32_t GetScrollX() const override { return m_bg->GetScrollX(); }
    int32_t GetScrollY() const override { return m_bg->GetScrollY(); }
    void SetScroll(int32_t x, int32_t y) override { m_bg->SetScroll(x, y); }
    void ScrollTowards(int32_t x, int32_t y, int32_t speed) override { m_bg->ScrollTowards(x, y, speed); }
    bool IsScrollDone() const override { return m_bg->IsScrollDone(); }
    int32_t GetMapWidth(int32_t mapId) const override;
    int32_t GetMapHeight(int32_t mapId) const override;
    CollisionMapView GetMapData(int32_t mapId) override;
    void SpawnObject(int32_t index) override;
    void DeleteObject(int32_t index) override;
    MapObject* GetObjectByIndex(int index) override { return GetObject(index); }
    MapObject* GetObject(int index) override;
    uint8_t GetSpritePaletteSlot(int32_t kind) const override;
    void ReleaseSpritePaletteSlot(uint8_t) override {}
    int32_t GetUnusedValue() const override { return 0; }
    const MapInfoRow* GetMapInfoRow() const override;
    OverlayList* GetOverlayList() override { return m_overlays.get(); }
    const ObjClasses::cObjFileAbstract* GetSpriteFile2() const override { return &m_spriteFiles[2]; }
    const ObjClasses::cObjFileAbstract* GetSpriteFile3() const override { return &m_spriteFiles[3]; }
    const ObjClasses::cObjFileAbstract* GetSpriteFile1() const override { return &m_spriteFiles[1]; }
    const ObjClasses::cObjFileAbstract* GetSpriteFile0() const override { return &m_spriteFiles[0]; }
    const ObjClasses::cObjFileAbstract* GetSpriteFile4() const override { return &m_spriteFiles[4]; }
    const ObjClasses::cObjFileAbstract* GetSpriteFile8() const override { return &m_spriteFiles[8]; }
    const ObjClasses::cObjFileAbstract* GetSpriteFile9() const override { return &m_spriteFiles[9]; }
    const ObjClasses::cObjFileAbstract* GetSpriteFile10() const override { return &m_spriteFiles[10]; }
    const ObjClasses::cObjFileAbstract* GetSpriteFile11() const override { return &m_spriteFiles[11]; }
    void RestartBgAnimation() override { m_bg->RestartBgAnimation(); }
    void PlayBgAnimation() override { m_bg->PlayBgAnimation(); }
    void ReverseBgAnimation() override { m_bg->ReverseBgAnimation(); }
    void PutHouseBlockA() override { m_bg->PutHouseBlockA(); }
    void PutRefrigeratorBlock() override { m_bg->PutRefrigeratorBlock(); }
    void PutHouseBlockB() override { m_bg->PutHouseBlockB(); }
    void PutShelfBlock() override { m_bg->PutShelfBlock(); }
    void ShowBarnFeed(int32_t slot) override { m_bg->ShowBarnFeed(slot); }
    void ShowCoopFeed(int32_t slot) override { m_bg->ShowCoopFeed(slot); }
    int32_t GetUnusedItemA() const override { return kNoItem; }
    int32_t GetUnusedItemB() const override { return kNoItem; }
    void ShowCoopNest(bool on) override { m_bg->ShowCoopNest(on); }

    bool IsClockStopped() const override;
    void ReplacePlayer() override;
    // Keeps the table: the displays are refreshed, the player and a ridden
    // horse move to the target map.
    void ChangeMap(const MapLocation& location, bool music) override;
    void ApplyTimeOfDay() override;
    // Targets outside 0..23 and 0..59 are refused.
    void SkipTime(const ClockTime& target, bool refresh) override;
    int32_t TillAt(const WorldLocation& at) override;
    int32_t StrikeRockAt(const WorldLocation& at, int32_t toolLevel) override;
    bool DigMineAt(const MapPosition& at, int32_t& foundItem) override;
    bool StrikeMineAt(const MapPosition& at, int32_t& foundItem) override;
    int32_t ChopWoodAt(const WorldLocation& at, int32_t toolLevel) override;
    int32_t CutGrassAt(const WorldLocation& at) override;
    bool WaterAt(const WorldLocation& at) override;
    bool SowAt(const WorldLocation& at, int32_t cropKind) override;
    int32_t GetItemAt(const WorldLocation& at) override;
    RucksackSlot PickUpAt(const WorldLocation& at) override;
    void PutDownAt(const WorldLocation& at, const RucksackSlot& slot) override;
    int32_t CanPutDownAt(const WorldLocation& at, int32_t item) override;
    bool StrikeAllRocks(int32_t mapId, int32_t toolLevel) override;
    bool ChopAllWood(int32_t mapId, int32_t toolLevel) override;
    void Unused61() override {}
    void SpawnQueuedMoles() override;
    void RedrawOfferPlaceA() override;
    void RedrawOfferPlaceB() override;
    void ApplyHouseFurniture() override;
    bool GrazeNearestGrass(const MapPosition& at) override;
    void SetMapProp(int32_t bit, int32_t arg) override;
    void ClearMapProp(int32_t bit, int32_t arg) override;
    void EndDayWithReport() override;
    void EndDay() override;
    void TurnOnTv(int32_t programme) override;
    void TurnOffTv() override;
    bool LeavesFootprints(const MapPosition& at) override;
    void Freeze() override;
    void Unfreeze() override;
    void StopEventMoves() override;
    MapObject* GetObjectByIndexForwarded(int index) override { return GetObjectByIndex(index); }
    MapObject* GetObjectForwarded(int index) override { return GetObject(index); }
    int32_t FindObjectAt(const MapPosition& at, const MapRect& rect) override;
    void ClearStormDamage() override;
    void RequestBallRemoval(int32_t) override { m_ballRemoval = true; }
    // The manager's own scripts, none while the player travels.
    void ShowMessage(const ScriptQueueEntry& script, int32_t queue) override;
    // Queues 0..2; others do nothing.
    void QueueEventScript(const ScriptQueueEntry& script, int32_t queue);
    int32_t* GetWeatherToday() override;
    int32_t* GetWeatherTodayAgain() override { return GetWeatherToday(); }
    int32_t GetAreaSong() override;
    SoundPlayerHandle* GetSoundList() override { return nullptr; }
    void LightFireplace(int32_t mapId) override;
    void SetHouseOrnament(int32_t ornament) override;
    void DropItemAt(const MapPosition& at, const RucksackSlot& slot) override;
    void RecordItem(const ItemRecord& item) override;
    // Indexes outside the six field-object slots do nothing.
    void PlaceFieldObject(int32_t index, float x, float y, float angle, int32_t item) override;
    void RemoveFieldObject(int32_t index) override;
    void ReplaceHorse() override;

    // One frame of the clock; true when a minute passed.
    bool TickFrame();
    // The band of the hour and the level of the time; the background's
    // palette follows a change, or any call with `force`.
    void SetTimeBand(int32_t hour, int32_t minute, bool force);
    // The field tile under a point of the 3-D layer: found only on the
    // farm's field.
    struct TileHit {
        bool found = false;
        FieldTile* tile = nullptr;
        int32_t i = 0;
        int32_t j = 0;
    };
    TileHit GetTileAt(const WorldLocation& at);
    // The crop of a seed item, then SowAt; false for other items.
    bool SowSeed(const WorldLocation& at, int32_t seedItem);
    // What the pickable placed object under the point would give; nothing
    // is taken.
    RucksackSlot PeekPlacedItemAt(const MapPosition& at) const;
    // `count` pieces logged as shipped by the player.
    void RecordItemShipped(const ItemRecord& item, int32_t count);
    // The player dropped a stack into the shipping bin.
    void NotifyShipping() { ++m_shippingNotices; }
    int32_t GetShippingNotices() const { return m_shippingNotices; }

    void UpdateAreaMusic();
    // WeatherLayer::kRain or kSnow.
    void BuildWeatherLayer(int32_t kind);
    void ApplyMapProps();
    void ShowHouseOrnament();
    void BuildMapPropAnimators();

    // The sprite layers of the rule layer's display, kept as state.
    const WeatherLayer* GetWeatherLayer() const { return m_weather.get(); }
    const AOBAnimator* GetTvAnimator() const { return m_tvAnimator.get(); }
    const ThrowMarker& GetThrowMarker() const { return m_throwMarker; }
    const AOBAnimator* GetClockAnimator() const { return m_clockAnimator.get(); }
    const AOBAnimator* GetChimneyAnimator(int i) const;
    const AOBAnimator* GetSmokeAnimator(int i) const;
    bool IsFireplaceLit() const { return m_fireplace; }

    FarmMainData* GetFarmMainData() const { return m_data; }
    MapScene* GetMapScene() const { return m_scene; }
    BgManager_Main& GetBgManager() { return *m_bg; }
    bool IsFrozen() const { return m_frozen; }
    const CalendarClock& GetClock() const { return m_clock; }
    int32_t GetTimeBand() const { return m_timeBand; }
    uint8_t GetLevel() const { return m_level; }
    const FarmTileMap& GetFarmTileMap() const { return *m_farmTiles; }
    pel::CTask* GetBackgroundTask() const { return m_backgroundTask; }
    // Slot 0..kMoleSlotCount - 1; null for others.
    MoleSlot* GetMoleSlot(int slot);
    bool IsBallRemovalRequested() const { return m_ballRemoval; }

private:
    // A dig (true) or a strike of the mine cell at `at`; whether it worked.
    bool WorkMineAt(const MapPosition& at, int32_t& foundItem, bool dig);
    static bool IsIndex(int32_t index) { return index >= 0 && index < kObjectCount; }
    int32_t StageOf(int32_t mapId) const;
    bool IsTimeless() const;
    void ReplaceBackgroundTask();
    // The weather the shown map has: fixed on maps 46 to 49, else today's.
    int32_t MapWeather() const;
    // A new effect layer for the loaded stage.
    void BuildEffectLayer();
    // Animals and props left in cells a new house stage blocks.
    void ClearHouseCells();
    void RunHourTriggers();
    void StepObjects(const MapObjectContext& context, bool timeless);
    void RunMoles();
    bool IsAreaMusicPlaying() const;
    bool IsEventPending() const;
    // The farm tile map: the live grid while the farm is current.
    CollisionMapView FarmView();
    void RefreshTile(const TileHit& hit);
    // Field tile (i, j), or null off the field.
    FieldTile* FieldAt(int32_t i, int32_t j);
    int32_t StrikeFieldTile(int32_t i, int32_t j, int32_t strength);
    // The 2 x 2 rule of the large obstacles: the top-left tile's code.
    int32_t HitField(const TileHit& hit, int32_t strength, bool hammer);
    int32_t HitPlaced(const WorldLocation& at, int32_t strength, bool hammer);
    bool HitAll(int32_t mapId, int32_t toolLevel, bool hammer);
    bool MineCellAt(const MapPosition& at, int32_t& column, int32_t& row) const;
    void RefreshMine(const MapPosition& at, int32_t column, int32_t row);
    void ShowRecordMessages(const std::vector<int32_t>& messages, int32_t item);
    // An egg dropped into the hot spring comes back boiled.
    void GiveBoiledEgg();

    std::unique_ptr<BgManager_Main> m_bg;
    std::array<std::unique_ptr<MapObject>, kObjectCount> m_objects;
    std::array<uint32_t, kSpriteEntryCount> m_spriteEntries{};
    std::array<int32_t, kSpriteFileCount> m_spriteHandles{};
    std::array<AOBCONV::cObjFile, kSpriteFileCount> m_spriteFiles{};
    std::unique_ptr<OverlayList> m_overlays;
    std::unique_ptr<MapEffectLayer> m_effects;
    ThrowMarker m_throwMarker;
    FarmMainData* m_data;
    bool m_frozen = false;
    CalendarRecord* m_calendar;
    CalendarClock m_clock;
    int32_t m_timeBand = 0;
    int32_t m_shippingNotices = 0;
    uint8_t m_level = 0;
    std::unique_ptr<FarmTileMap> m_farmTiles;
    MapScene* m_scene;
    pel::CTask* m_backgroundTask = nullptr; // the task manager's
    std::unique_ptr<AOBAnimator> m_tvAnimator;
    bool m_fireplace = false;
    std::unique_ptr<AOBAnimator> m_clockAnimator;
    std::array<std::unique_ptr<AOBAnimator>, 2> m_chimneyAnimators;
    std::array<std::unique_ptr<AOBAnimator>, 2> m_smokeAnimators;
    std::unique_ptr<WeatherLayer> m_weather;
    std::array<MoleSlot, kMoleSlotCount> m_moles{};
    bool m_ballRemoval = false;
};

// The band of an hour: 0 for 6 to 11, 1 for 12 to 17, 2 for 18 to 23, 3
// for 0 to 5.
int32_t TimeBandOf(int32_t hour);

} // namespace FARMMAIN::MAP
