#pragma once

#include <array>
#include <cstdint>

struct GraphicsPlaceholderBlock;

namespace FARMMAIN {

constexpr uint32_t kFieldKindCount = 51;
constexpr uint32_t kCropKindCount = 23;
// Day counts 0..20 of the growth rows.
constexpr int32_t kGrowthColumns = 21;
constexpr int32_t kGradeCount = 5;
constexpr int32_t kMaxHouseUpgrade = 4;
constexpr uint8_t kNoPicture = 255;

// What stands on a field tile. Large obstacles are a 2 x 2 block of four
// kinds from their base.
enum FieldKind : uint32_t {
    kKindGrass = 23,
    kKindWeed = 24,
    kKindStone = 25,
    kKindBranch = 26,
    kKindSmallA = 27, // turns into kKindSmallB
    kKindSmallB = 28,
    kKindHeavy = 29,
    kKindStump = 30,
    kKindRock = 34,
    kKindBoulder = 38,
    kKindLargeBoulder = 42,
    kKindLargeStump = 46,
};

// One constant row per kind: the harvest item (421 none), the tile
// display's picture for stages 2..6 (255 none), the kind bytes b0..b3, the
// count and the handheld graphics reference. Of the kind bytes only b3 has
// a reader; the graphics have none.
struct FieldObjectRow {
    int32_t itemId;
    std::array<uint8_t, 5> display;
    std::array<uint8_t, 4> kindBytes;
    uint8_t count;
    const GraphicsPlaceholderBlock* graphics = nullptr;
};

// The static tables also call it FieldObjectKindTable, with 51 rows: rows
// 0..49 are the field's kinds, row 50 is a spare one holding nothing.
class FieldObjectTable {
public:
    // A b3 of this marks a kind that yields only from ripe or object tiles.
    static constexpr uint8_t kYieldsOnlyRipeOrObject = 0xFF;

    // A kind above 50 (from a save) reads as a row of nothing.
    static const FieldObjectRow& Row(uint32_t kind);
    // Whether a kind may yield its item from a tile of `tileType` (its
    // stage): a b3 of 0xFF allows only the types 5 and 8.
    static bool YieldsFrom(uint32_t kind, int32_t tileType);
    // Crops are the kinds with a ripe picture.
    static bool IsCrop(uint32_t kind);
    // The picture of stage 2..6; none for other stages.
    static uint8_t GetDisplayByte(uint32_t kind, int32_t stage);
};

struct FieldObject {
    // The table's harvest item, with the small objects' items where the
    // table holds none.
    static int32_t GetItemId(uint32_t kind);
};

// One crop kind: its season, watered days to ripe, and what a harvest
// leaves of it.
struct CropRow {
    int32_t season;
    uint8_t days;
    bool regrows;
    uint8_t regrowStage;
    uint8_t regrowDay;
};

// Null for kinds that are no crop.
const CropRow* GetCropRow(uint32_t kind);
// The stage of a crop at a day count (0 is the seeded stage 1); -1 for a
// kind or count outside the growth table, or past the crop's ripe day.
int32_t GetGrowthStage(uint32_t kind, int32_t dayCount);
// Whether a crop kind survives as seed in the season.
bool IsCropInSeason(uint32_t kind, int32_t season);

// Percent chances of grades 0..4 by the house's upgrade level; levels
// outside 0..4 (from a save) read the nearest row.
const std::array<uint8_t, kGradeCount>& GetGradeChances(int32_t upgradeLevel);

// Byte indexes of a spawn row, each a chance out of 256.
enum SpawnChance : int {
    kSpawnSmallTurns = 0,
    kSpawnUntill = 1,
    kSpawnWeedTilled = 2,
    kSpawnStoneTilled = 3,
    kSpawnWeedUntilled = 4,
    kSpawnStoneUntilled = 5,
    kSpawnBranchUntilled = 6,
    kSpawnLoseSeed = 7,
};
// The row of the day's weather and season (a season outside 0..3 reads as
// spring).
const std::array<uint8_t, 8>& GetSpawnChances(int32_t weather, int32_t season);

} // namespace FARMMAIN
