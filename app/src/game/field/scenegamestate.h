#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct HouseFurnishing;
struct MapPosition;
namespace FARMMAIN {
struct CalendarRecord;
}
namespace FARMMAIN::MAP {
struct CollisionMapView;
}

// A cell of a map's grid as the ground items read it: its collision
// attribute and its second value (the obstacle code).
struct GroundGridCell {
    uint32_t attribute = 0;
    uint16_t second = 0;
};

// One cell of the farm field as the record holds it.
struct FieldCellState {
    int32_t soil = 0;
    int32_t kind = 0;
    int32_t stage = 0;
    int32_t extra = 0;
};
constexpr int32_t kFieldCellColumns = 43;
constexpr int32_t kFieldCellRows = 25;
constexpr int32_t kFieldCellCount = kFieldCellColumns * kFieldCellRows;

// The farm's buildings as the record has them: the house level with its
// choices A and C, the coop and barn levels and their feed bins.
struct FarmBuildingLevels {
    int32_t house = 0;
    int32_t houseOptionA = 0;
    int32_t houseOptionC = 0;
    int32_t coop = 0;
    int32_t barn = 0;
    int32_t coopFeedBin = 0;
    int32_t barnFeedBin = 0;
};

// What a stage's scene data hands to the running game's record: the
// forage spawn points, the season of the late-night date and the honey
// tree slots. The rules implement it; with none registered the spawns and
// seasonal decorations of scene data are left out.
class SceneGameState {
public:
    virtual ~SceneGameState() = default;

    // False when the record refuses the payload.
    virtual bool AddSpawnPoint(std::span<const uint8_t> payload) = 0;
    virtual void ClearSpawnPoints() = 0;
    // 0..3; an hour before 06:00 counts as the day before.
    virtual int32_t GetLateNightSeason() const = 0;
    // The state of honey-tree slot `index` (1-based), -1 for no such slot.
    virtual int32_t GetHoneySlotState(int32_t index) const = 0;
    // Whether honey-tree slot `index` (1-based) has its honey (byte 4 of
    // its record); false for no such slot.
    virtual bool HasHoneyInSlot(int32_t /*index*/) const { return false; }
    // Map pixels of the tree in that slot.
    virtual void SetHoneySlotPosition(int32_t index, int16_t x, int16_t z) = 0;

    // What the field background reads of the running game when it loads a
    // stage. The defaults stand for a record without these.
    // Rolls the stored spawn points for a map once a day.
    virtual void SpawnForMap(int32_t /*mapId*/) {}
    virtual int32_t GetClockHour() const { return 6; }
    virtual int32_t GetClockMinute() const { return 0; }
    // Today's weather, 0 for sun; the map id of the player's location.
    virtual int32_t GetWeatherToday() const { return 0; }
    virtual int32_t GetPlayerMapId() const { return -1; }
    virtual bool IsDoorOpen(int32_t /*door*/) const { return false; }
    // Villa flag 0 (back hill), 1 (south town) or 2 (beach).
    virtual bool IsVillaStanding(int32_t /*villa*/) const { return false; }
    virtual int32_t GetEventVariable(uint32_t /*id*/) const { return 0; }
    // The villager past relationship stage 8, 0 for none.
    virtual int32_t GetPartnerOverStage8() const { return 0; }
    // Maker 0..2 of the coop (building 0) or the barn (1).
    virtual bool IsMakerPresent(int32_t /*building*/, int32_t /*maker*/) const { return false; }
    // False without a house record.
    virtual bool GetHouseFurnishing(HouseFurnishing& /*out*/) const { return false; }
    virtual FarmBuildingLevels GetFarmBuildingLevels() const { return {}; }
    // The stage choices that read the running game (GetBaseMapId and
    // GetSceneRowForDate of the rules); the stage itself without one.
    virtual int32_t GetBaseStage(int32_t stage) const { return stage; }
    virtual int32_t GetSceneRow(int32_t stage) const { return stage; }

    // What the field display reads each frame; false without a record.
    // The farm field's cells, row by row (index row * 43 + column); `out`
    // holds kFieldCellCount cells.
    virtual bool GetFieldCells(std::span<FieldCellState> /*out*/) const { return false; }
    // The current mine floor's cell values, column by column within a row
    // (index row * columns + column).
    virtual bool GetMineCells(std::vector<int32_t>& /*values*/, int32_t& /*columns*/, int32_t& /*rows*/) const
    {
        return false;
    }
    // The cell (column, row) of a map grid; false when the grid has no cells
    // or the cell lies outside it.
    virtual bool GetGroundGridCell(const FARMMAIN::MAP::CollisionMapView& /*grid*/, int32_t /*column*/,
                                   int32_t /*row*/, GroundGridCell& /*out*/) const
    {
        return false;
    }
    // Whether the item table has a row for the item.
    virtual bool IsItemInTable(int32_t /*item*/) const { return false; }
    // The map id and whole map pixels of map object `index`.
    virtual bool GetMapObjectPosition(int32_t /*index*/, MapPosition& /*out*/) const { return false; }
    // The farm field cell under world (x, z) on the current map.
    virtual bool GetFieldCellAt(float /*x*/, float /*z*/, int32_t& /*column*/, int32_t& /*row*/) const
    {
        return false;
    }

    // What the field's loose items ask when they are collected. One piece
    // of the item into the rucksack, with the variant as its kind allows
    // it (-1 none): the slot it went to (-1 when none took it and nothing
    // changed), whether that slot was empty before, and its count now.
    struct CollectedPiece {
        int32_t slot = -1;
        bool newSlot = false;
        int32_t count = 0;
    };
    virtual CollectedPiece StoreCollectedItem(int32_t /*item*/, int32_t /*variant*/) { return {}; }
    // Income into the player's money.
    virtual void EarnMoney(uint32_t /*amount*/) {}
    // An item taken up, as the mine floor's records keep it (nothing off
    // the mine floors).
    virtual void RecordObtainedItem(int32_t /*item*/) {}
    // Items that keep their own orientation while they fly and lie.
    virtual bool IsItemUpright(int32_t /*item*/) const { return false; }

    // Ball: what the 3-D toy ball reads and tells of the rules.
    // A map's tile grid as the map manager holds it: cell records of three
    // little-endian 16-bit values (the third not 0 where the tile blocks),
    // with an index table, one byte per tile naming its record, or without
    // one the records tile by tile; width and height in 8-pixel tiles.
    struct MapTileGrid {
        static constexpr size_t kCellSize = 6;
        std::span<const uint8_t> cells;
        std::span<const uint8_t> index;
        int32_t width = 0;
        int32_t height = 0;
    };
    virtual MapTileGrid GetMapData(int32_t /*mapId*/) const { return {}; }
    // The 3-D stage showing a map of the rules, for the display season and
    // the building levels of the record; 0 for a map without one.
    virtual int32_t GetStageMapId(int32_t /*mapId*/) const { return 0; }
    // The record's ball position (map id and whole map pixels); false
    // without a record.
    virtual bool GetBallPosition(MapPosition& /*out*/) const { return false; }
    virtual void SetBallPosition(const MapPosition& /*at*/) {}
    // Map object 89, the rules' ball: its position in 16.16 map pixels
    // (false when there is no such object) and its moving flag.
    virtual bool SetBallObjectPosition(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual bool IsBallObjectMoving() const { return false; }
    virtual void StopBallObject() {}
    // Pet map object `index` (53 onwards) is told where the ball lies;
    // nothing when there is no such pet.
    virtual void NotifyBallThrown(int32_t /*index*/, const MapPosition& /*at*/) {}
    // The map manager's deferred request: its next update removes map
    // object 89 and clears the record's ball flag.
    virtual void RequestBallRemoval(int32_t /*value*/) {}

    // Environment: what the weather and season effects ask of a map and a
    // date. The 3-D stage of a map (0 for one without an entry).
    virtual int32_t GetStageMapId(int32_t /*mapId*/, int32_t /*displaySeason*/, int32_t /*houseLevel*/,
                                  int32_t /*coopLevel*/, int32_t /*barnLevel*/) const
    {
        return 0;
    }
    // The season the date shows: before 06:00 of a season's first day, the
    // one before.
    virtual int32_t GetDisplaySeason(const FARMMAIN::CalendarRecord& /*date*/) const { return 0; }
    // Whether the date is one of the festival days.
    virtual bool IsFestivalDay(const FARMMAIN::CalendarRecord& /*date*/) const { return false; }

    // Stumps: the strength 0..8 of the stump of honey-tree slot `index`
    // (1-based), -1 for no such slot; a change clamps to 0..8; clearing
    // fells the tree, restoring its map tiles and leaving the slot empty.
    virtual int32_t GetStumpStrength(int32_t /*index*/) const { return -1; }
    virtual void AddStumpStrength(int32_t /*index*/, int32_t /*change*/) {}
    virtual void ClearStump(int32_t /*index*/) {}
};

// Null pointer: none.
SceneGameState* GetSceneGameState();
void SetSceneGameState(SceneGameState* state);
