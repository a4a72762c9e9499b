#pragma once

#include <cstdint>

#include "rules/map/mapobjects.h"
#include "rules/runtime/handheldsound.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/playerrecord.h"
#include "rules/state/rucksack.h"

namespace FARMMAIN::MAP {

// A point the 3-D layer hands the map's actions, in world units.
struct WorldLocation {
    int32_t mapId = 0;
    float x = 0.0f;
    float z = 0.0f;
};

// An hour and minute of the game clock.
struct ClockTime {
    int32_t hour = 0;
    int32_t minute = 0;
};

// The map manager of the main game: the field's clock, map changes, tile
// and object actions and the services of the background. It holds no
// data; the concrete manager does.
class FarmMainMapManager : public MapManager {
public:
    ~FarmMainMapManager() override = default;

    virtual bool IsClockStopped() const = 0;
    virtual void ReplacePlayer() = 0;
    virtual void ChangeMap(const MapLocation& location, bool music) = 0;
    virtual void ApplyTimeOfDay() = 0;
    virtual void SkipTime(const ClockTime& target, bool refresh) = 0;
    // Tile and object actions at a point of the 3-D layer.
    virtual int32_t TillAt(const WorldLocation& at) = 0;
    virtual int32_t StrikeRockAt(const WorldLocation& at, int32_t toolLevel) = 0;
    virtual bool DigMineAt(const MapPosition& at, int32_t& foundItem) = 0;
    virtual bool StrikeMineAt(const MapPosition& at, int32_t& foundItem) = 0;
    virtual int32_t ChopWoodAt(const WorldLocation& at, int32_t toolLevel) = 0;
    virtual int32_t CutGrassAt(const WorldLocation& at) = 0;
    virtual bool WaterAt(const WorldLocation& at) = 0;
    virtual bool SowAt(const WorldLocation& at, int32_t cropKind) = 0;
    virtual int32_t GetItemAt(const WorldLocation& at) = 0;
    virtual RucksackSlot PickUpAt(const WorldLocation& at) = 0;
    virtual void PutDownAt(const WorldLocation& at, const RucksackSlot& slot) = 0;
    // 0 takes the item, 1 does not, 2 off the field.
    virtual int32_t CanPutDownAt(const WorldLocation& at, int32_t item) = 0;
    virtual bool StrikeAllRocks(int32_t mapId, int32_t toolLevel) = 0;
    virtual bool ChopAllWood(int32_t mapId, int32_t toolLevel) = 0;
    virtual void Unused61() = 0;
    virtual void SpawnQueuedMoles() = 0;
    // Services of the background.
    virtual void RedrawOfferPlaceA() = 0;
    virtual void RedrawOfferPlaceB() = 0;
    virtual void ApplyHouseFurniture() = 0;
    virtual bool GrazeNearestGrass(const MapPosition& at) = 0;
    virtual void SetMapProp(int32_t bit, int32_t arg) = 0;
    virtual void ClearMapProp(int32_t bit, int32_t arg) = 0;
    virtual void EndDayWithReport() = 0;
    virtual void EndDay() = 0;
    virtual void TurnOnTv(int32_t programme) = 0;
    virtual void TurnOffTv() = 0;
    virtual bool LeavesFootprints(const MapPosition& at) = 0;
    virtual void Freeze() = 0;
    virtual void Unfreeze() = 0;
    virtual void StopEventMoves() = 0;
    // Forward to GetObjectByIndex and GetObject.
    virtual MapObject* GetObjectByIndexForwarded(int index) = 0;
    virtual MapObject* GetObjectForwarded(int index) = 0;
    // The index of the object at a point and rectangle, kObjectCount for none.
    virtual int32_t FindObjectAt(const MapPosition& at, const MapRect& rect) = 0;
    virtual void ClearStormDamage() = 0;
    virtual void RequestBallRemoval(int32_t unused) = 0;
    virtual void ShowMessage(const ScriptQueueEntry& script, int32_t queue) = 0;
    // Today's weather in the game-state record (the same operation twice).
    virtual int32_t* GetWeatherToday() = 0;
    virtual int32_t* GetWeatherTodayAgain() = 0;
    virtual int32_t GetAreaSong() = 0;
    virtual SoundPlayerHandle* GetSoundList() = 0;
    virtual void LightFireplace(int32_t mapId) = 0;
    virtual void SetHouseOrnament(int32_t ornament) = 0;
    virtual void DropItemAt(const MapPosition& at, const RucksackSlot& slot) = 0;
    // One piece of the item logged as shipped.
    virtual void RecordItem(const ItemRecord& item) = 0;
    virtual void PlaceFieldObject(int32_t index, float x, float y, float angle, int32_t item) = 0;
    virtual void RemoveFieldObject(int32_t index) = 0;
    virtual void ReplaceHorse() = 0;
};

} // namespace FARMMAIN::MAP
