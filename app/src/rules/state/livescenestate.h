#pragma once

#include "game/field/scenegamestate.h"

namespace FARMMAIN {

// The scene data's view of the live game's record (GetLiveFarmMainData):
// its forage spawn points, the late-night season and the farm's honey-tree
// slots. Without a live record nothing is kept and the season is spring.
class LiveSceneGameState : public SceneGameState {
public:
    bool AddSpawnPoint(std::span<const uint8_t> payload) override;
    void ClearSpawnPoints() override;
    int32_t GetLateNightSeason() const override;
    int32_t GetHoneySlotState(int32_t index) const override;
    bool HasHoneyInSlot(int32_t index) const override;
    void SetHoneySlotPosition(int32_t index, int16_t x, int16_t z) override;
    int32_t GetStumpStrength(int32_t index) const override;
    void AddStumpStrength(int32_t index, int32_t change) override;
    void ClearStump(int32_t index) override;
    void SpawnForMap(int32_t mapId) override;
    int32_t GetClockHour() const override;
    int32_t GetClockMinute() const override;
    int32_t GetWeatherToday() const override;
    int32_t GetPlayerMapId() const override;
    bool GetHouseFurnishing(HouseFurnishing& out) const override;
    FarmBuildingLevels GetFarmBuildingLevels() const override;
    int32_t GetBaseStage(int32_t stage) const override;
    int32_t GetSceneRow(int32_t stage) const override;
    bool IsDoorOpen(int32_t door) const override;
    bool IsVillaStanding(int32_t villa) const override;
    int32_t GetEventVariable(uint32_t id) const override;
    int32_t GetPartnerOverStage8() const override;
    bool IsMakerPresent(int32_t building, int32_t maker) const override;
    bool GetFieldCells(std::span<FieldCellState> out) const override;
    bool GetMineCells(std::vector<int32_t>& values, int32_t& columns, int32_t& rows) const override;
    bool GetMapObjectPosition(int32_t index, MapPosition& out) const override;
    bool GetFieldCellAt(float x, float z, int32_t& column, int32_t& row) const override;
    CollectedPiece StoreCollectedItem(int32_t item, int32_t variant) override;
    void EarnMoney(uint32_t amount) override;
    void RecordObtainedItem(int32_t item) override;
    bool IsItemUpright(int32_t item) const override;
    bool GetGroundGridCell(const FARMMAIN::MAP::CollisionMapView& grid, int32_t column, int32_t row,
                           GroundGridCell& out) const override;
    bool IsItemInTable(int32_t item) const override;

    // Ball: the registered map manager's grid, map object 89 and the pets,
    // the record's ball position.
    MapTileGrid GetMapData(int32_t mapId) const override;
    int32_t GetStageMapId(int32_t mapId) const override;
    bool GetBallPosition(MapPosition& out) const override;
    void SetBallPosition(const MapPosition& at) override;
    bool SetBallObjectPosition(int32_t x, int32_t y) override;
    bool IsBallObjectMoving() const override;
    void StopBallObject() override;
    void NotifyBallThrown(int32_t index, const MapPosition& at) override;
    void RequestBallRemoval(int32_t value) override;

    // Environment.
    int32_t GetStageMapId(int32_t mapId, int32_t displaySeason, int32_t houseLevel, int32_t coopLevel,
                          int32_t barnLevel) const override;
    int32_t GetDisplaySeason(const CalendarRecord& date) const override;
    bool IsFestivalDay(const CalendarRecord& date) const override;
};

class Rucksack;
// One collected piece of the item into the rucksack: the item's record with
// the variant as its kind allows it, into the slot that takes it.
SceneGameState::CollectedPiece StoreCollectedPiece(Rucksack& rucksack, int32_t item, int32_t variant);

} // namespace FARMMAIN
