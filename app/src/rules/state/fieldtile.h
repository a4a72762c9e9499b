#pragma once

#include <cstdint>

#include "rules/state/rucksack.h"

namespace FARMMAIN {

enum SoilState : uint32_t {
    kSoilUntilled = 0,
    kSoilDry = 1,
    kSoilWatered = 2,
    kSoilWinter = 3,
};

enum TileStage : int32_t {
    kStageEmpty = 0,
    kStageSeeded = 1,
    kStageRipe = 5, // also full-grown grass
    kStageWithered = 6,
    kStageWinterGrass = 7,
    kStageObject = 8,
};

// One cell of the 43 x 25 farm field. Tiles come from saves: a kind above
// 50, or a crop day count past its growth row, is no table index; such a
// tile does not grow and its lookups read as nothing.
struct FieldTile {
    uint32_t soil = kSoilUntilled;
    // Meaningful only while the stage is not 0.
    uint32_t kind = 0;
    int32_t stage = kStageEmpty;
    // Watered days of a crop.
    uint8_t dayCount = 0;
    uint8_t hitPoints = 1;
    // 0..4 of a ripe crop, 255 none.
    uint8_t grade = 255;

    static FieldTile Make(uint32_t soil, uint32_t kind, int32_t stage, uint8_t grade = 255);
    // Lays an object or crop; an object takes untilled ground except in winter.
    void SetObject(uint32_t kind, int32_t stage);
    void SetDayCount(uint8_t n) { dayCount = n; }
    uint8_t InitialHitPoints() const;
    bool IsLargeObstacle() const;
    // Where a large obstacle's piece sits in its 2 x 2 block: 0 top-left,
    // 1 top-right, 2 bottom-left, 3 bottom-right; 0 for anything else.
    int32_t GetLargeQuarter() const { return IsLargeObstacle() ? static_cast<int32_t>((kind - 30) % 4) : 0; }
    bool HasShownObject() const;
    // Whether the tile's cells stop walking: the same tiles that show an object.
    bool IsBlocking() const { return HasShownObject(); }
    // The model of a large obstacle's block; 0 for anything else.
    int32_t GetLargeObstacleModelId() const;
    // The grade the harvest item would carry (255 for ungraded items).
    uint8_t GetHarvestGrade() const;

    // Tool operations; the results are codes for the map manager and the
    // 3-D player, 0 when the tile does not fit the tool. `dry` is whether
    // the day is sunny: on any other day new soil is watered at once.
    int32_t Till(bool dry);
    int32_t Water();
    int32_t Plant(uint32_t cropKind);
    int32_t Cut();
    // `power` is the tool's charge level.
    int32_t Hammer(int32_t power);
    int32_t Chop(int32_t power);
    RucksackSlot Harvest();
    bool CanPlaceItem(int32_t item) const;
    bool PlaceItem(int32_t item);

    // The night on one tile, with the new day's weather and season and the
    // house's upgrade level.
    void DailyUpdate(int32_t weather, int32_t season, int32_t houseUpgradeLevel);
    // The first day of `newSeason`, after the daily update.
    void SeasonChange(int32_t newSeason);

    // Pictures of the tile display (255 none). The object picture of grass
    // depends on the tiles above and below (null at the edge).
    uint8_t GetSoilPicture() const;
    uint8_t GetObjectPicture(const FieldTile* above, const FieldTile* below) const;

private:
    // Soil an object leaves behind or lies on: untilled, except winter ground.
    void ClearGround();
    void DrawGrade(int32_t houseUpgradeLevel);
    void Spawn(uint32_t objectKind);
    int32_t Strike(bool hammer, int32_t power);
};

} // namespace FARMMAIN
