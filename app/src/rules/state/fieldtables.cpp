// The built-in growth and field object tables and the lookups field objects make in them.
#include "rules/state/fieldtables.h"

#include <algorithm>
#include <cstddef>

#include "data/graphicsplaceholderblock.h"
#include "rules/state/calendar.h"
#include "rules/state/fieldtile.h"
#include "rules/state/noneids.h"

namespace FARMMAIN {

namespace {

// Holds the constant crop, object, grade and spawn tables and answers lookups by kind, day, stage,
// weather or season. The growth table is built from the crop rows at compile time; the object rows
// are laid out from kind ranges and get their graphics pointer on first use. Object lookups go
// through FieldObjectTable::Row and crop lookups through GetCropRow, so an unknown kind is caught
// in these two places. The tables don't change once built, so the references and pointers handed
// out stay valid.
constexpr uint8_t kNo = kNoPicture;

// The first `days` entries of `stages` count, and the last of them must be 5, the ripe stage. For
// a crop that regrows, the entry for regrowDay must equal regrowStage: the third row returns to
// day 4, whose entry is 2, its regrow stage.
struct CropSource {
    CropRow row;
    uint8_t stages[20]; // after each watered day, day 1 first
};

// clang-format off
constexpr CropSource kCrops[kCropKindCount] = {
    {{kSpring, 4, false, 0, 0},  {1, 2, 2, 5}},
    {{kSpring, 7, false, 0, 0},  {1, 1, 2, 2, 2, 2, 5}},
    {{kSpring, 9, true, 2, 4},   {1, 1, 1, 2, 2, 2, 3, 3, 5}},
    {{kSpring, 9, true, 3, 6},   {1, 1, 2, 2, 2, 3, 3, 3, 5}},
    {{kSpring, 14, false, 0, 0}, {1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 5}},
    {{kSummer, 9, true, 4, 6},   {1, 2, 2, 3, 3, 4, 4, 4, 5}},
    {{kSummer, 14, true, 4, 11}, {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 5}},
    {{kSummer, 7, false, 0, 0},  {1, 1, 2, 2, 2, 2, 5}},
    {{kSummer, 14, false, 0, 0}, {1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 5}},
    {{kSummer, 20, true, 4, 15}, {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 5}},
    {{kAutumn, 9, true, 3, 6},   {1, 1, 2, 2, 2, 3, 3, 3, 5}},
    {{kAutumn, 7, false, 0, 0},  {1, 1, 2, 2, 2, 2, 5}},
    {{kAutumn, 6, true, 2, 3},   {1, 1, 2, 2, 2, 5}},
    {{kAutumn, 5, false, 0, 0},  {1, 2, 2, 2, 5}},
    {{kAutumn, 7, true, 4, 5},   {1, 2, 3, 3, 4, 4, 5}},
    {{kAutumn, 10, true, 3, 6},  {1, 1, 2, 2, 2, 3, 3, 3, 3, 5}},
    {{kAutumn, 12, true, 4, 7},  {1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 5}},
    {{kSpring, 6, false, 0, 0},  {1, 2, 2, 3, 3, 5}},
    {{kSummer, 6, false, 0, 0},  {1, 2, 2, 3, 3, 5}},
    {{kAutumn, 10, false, 0, 0}, {1, 1, 2, 2, 2, 3, 3, 4, 4, 5}},
    {{kAutumn, 10, false, 0, 0}, {1, 1, 2, 2, 2, 3, 3, 4, 4, 5}},
    {{kSpring, 12, false, 0, 0}, {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5}},
    {{kAutumn, 10, false, 0, 0}, {1, 1, 2, 2, 2, 3, 3, 4, 4, 5}},
};
// clang-format on

using GrowthTable = std::array<std::array<uint8_t, kGrowthColumns>, kCropKindCount>;

// Index 0 of each row is the seeded stage; the stage after each watered
// day follows from index 1; the rest is 0.
constexpr GrowthTable BuildGrowth()
{
    GrowthTable t{};
    for (std::size_t k = 0; k < kCropKindCount; ++k) {
        t[k][0] = 1;
        for (std::size_t d = 0; d < kCrops[k].row.days; ++d) {
            // Shifted by one because index 0 is the seed. The 20-day crop writes index 20, the
            // last of the 21 columns, so a longer crop needs both arrays widened.
            t[k][d + 1] = kCrops[k].stages[d];
        }
    }
    return t;
}

// Evaluated at compile time, so a day count that overruns either array stops the build.
constexpr GrowthTable kGrowth = BuildGrowth();

using ObjectTable = std::array<FieldObjectRow, kFieldKindCount>;

// The item the ground objects give.
constexpr int32_t ObjectItemOf(uint32_t kind)
{
    switch (kind) {
    case kKindWeed: return 317;
    case kKindStone: return 318;
    case kKindBranch: return 319;
    case kKindSmallA: return 372;
    case kKindHeavy: return 374;
    default: return kItemNone;
    }
}

constexpr int32_t HarvestItemOf(uint32_t kind)
{
    // Kinds 0..14 are their own item id; 15 and 16 give 21 and 22, and 17..22 give 256..261.
    if (kind <= 14) {
        return static_cast<int32_t>(kind);
    }
    if (kind == 15 || kind == 16) {
        return static_cast<int32_t>(kind) + 6;
    }
    if (kind >= 17 && kind <= 22) {
        return static_cast<int32_t>(kind) + 239;
    }
    return ObjectItemOf(kind);
}

// One entry covers the kinds first..last, both included. The ranges together cover 0..50; a kind
// left out would keep a b3 of 0 and so yield from any tile stage.
struct KindBytes {
    uint32_t first;
    uint32_t last;
    std::array<uint8_t, 4> bytes;
    uint8_t count;
};

// clang-format off
constexpr KindBytes kKindBytes[] = {
    {0, 1,   {0x00, 0xFF, 0xFF, 0x01}, 2},
    {2, 4,   {0x00, 0x01, 0xFF, 0x02}, 3},
    {5, 6,   {0x00, 0x01, 0x02, 0x03}, 4},
    {7, 7,   {0x00, 0xFF, 0xFF, 0x01}, 2},
    {8, 8,   {0x00, 0x01, 0xFF, 0x02}, 3},
    {9, 9,   {0x00, 0x01, 0x02, 0x03}, 4},
    {10, 10, {0x00, 0x01, 0xFF, 0x02}, 255},
    {11, 13, {0x00, 0xFF, 0xFF, 0x01}, 255},
    {14, 14, {0x00, 0x01, 0x02, 0x03}, 255},
    {15, 16, {0x00, 0x01, 0x02, 0x03}, 4},
    {17, 18, {0x00, 0x01, 0xFF, 0x02}, 3},
    {19, 20, {0x00, 0x01, 0x02, 0x03}, 255},
    {21, 22, {0x00, 0x01, 0x02, 0x03}, 4},
    {23, 23, {0xFF, 0xFF, 0xFF, 0xFF}, 255},
    {24, 45, {0x00, 0xFF, 0xFF, 0xFF}, 255},
    {46, 50, {0x00, 0x00, 0x00, 0x00}, 0},
};
// clang-format on

// Crop pictures are numbered by kind and stage; the other kinds have none.
constexpr ObjectTable BuildObjects()
{
    ObjectTable t{};
    for (uint32_t k = 0; k < kFieldKindCount; ++k) {
        t[k].itemId = HarvestItemOf(k);
        for (uint32_t s = 0; s < 5; ++s) {
            // Five pictures per crop: kind 4 at stage 5 has index 3, so 4 x 5 + 3 = 23. The
            // highest is 114, so no crop picture meets the 255 that means none.
            t[k].display[s] = k < kCropKindCount ? static_cast<uint8_t>(k * 5 + s) : kNo;
        }
    }
    for (const KindBytes& b : kKindBytes) {
        for (uint32_t k = b.first; k <= b.last; ++k) {
            t[k].kindBytes = b.bytes;
            t[k].count = b.count;
        }
    }
    // The large stump's rows hold nothing at all.
    for (uint32_t k = kKindLargeStump; k < kFieldKindCount; ++k) {
        // Zero isn't the id for "no item", so code that tests only for kItemNone takes it for an
        // item; FieldTile::Harvest turns these kinds away first.
        t[k].itemId = 0;
    }
    return t;
}

// The large stump's kinds and the spare one after them show no graphics.
const ObjectTable& Objects()
{
    static const ObjectTable table = [] {
        ObjectTable t = BuildObjects();
        for (uint32_t k = 0; k < kKindLargeStump; ++k) {
            t[k].graphics = GraphicsPlaceholder();
        }
        return t;
    }();
    return table;
}

// An unknown kind thus has no picture, is no crop and names no item.
constexpr FieldObjectRow kNothing{kItemNone, {kNo, kNo, kNo, kNo, kNo}, {}, 0, nullptr};

// Each row sums to 100. FieldTile::DrawGrade relies on that to settle on a grade for every draw of
// 0..99.
constexpr std::array<std::array<uint8_t, kGradeCount>, kMaxHouseUpgrade + 1> kGradeChances{{
    {90, 10, 0, 0, 0},
    {70, 20, 10, 0, 0},
    {40, 30, 20, 10, 0},
    {20, 25, 25, 20, 10},
    {15, 15, 25, 25, 20},
}};

// Rows 0..7 are two per season, the sunny day second; row 8 is the storm and row 9 the blizzard,
// whatever the season. Columns follow SpawnChance.
constexpr std::array<std::array<uint8_t, 8>, 10> kSpawnChances{{
    {1, 2, 1, 0, 2, 0, 0, 0},
    {6, 2, 2, 0, 3, 0, 0, 0},
    {1, 1, 2, 0, 3, 0, 0, 0},
    {8, 2, 3, 0, 5, 0, 0, 0},
    {1, 2, 1, 0, 2, 0, 0, 0},
    {6, 2, 2, 0, 5, 0, 0, 0},
    {2, 0, 0, 0, 0, 0, 0, 0},
    {8, 0, 0, 0, 0, 0, 0, 0},
    {12, 4, 3, 2, 10, 3, 2, 10},
    {12, 0, 0, 0, 0, 3, 2, 0},
}};

} // namespace

const FieldObjectRow& FieldObjectTable::Row(uint32_t kind) { return kind < kFieldKindCount ? Objects()[kind] : kNothing; }

bool FieldObjectTable::YieldsFrom(uint32_t kind, int32_t tileType)
{
    return Row(kind).kindBytes[3] != kYieldsOnlyRipeOrObject || tileType == kStageRipe || tileType == kStageObject;
}

bool FieldObjectTable::IsCrop(uint32_t kind) { return Row(kind).display[3] != kNo; }

uint8_t FieldObjectTable::GetDisplayByte(uint32_t kind, int32_t stage)
{
    if (stage < 2 || stage > 6) {
        return kNo;
    }
    return Row(kind).display[static_cast<std::size_t>(stage - 2)];
}

int32_t FieldObject::GetItemId(uint32_t kind)
{
    const int32_t item = FieldObjectTable::Row(kind).itemId;
    if (item != kItemNone) {
        return item;
    }
    return ObjectItemOf(kind);
}

const CropRow* GetCropRow(uint32_t kind) { return kind < kCropKindCount ? &kCrops[kind].row : nullptr; }

int32_t GetGrowthStage(uint32_t kind, int32_t dayCount)
{
    const CropRow* crop = GetCropRow(kind);
    // The upper bound is the crop's own length, as later columns hold 0. Kind 0 takes 4 days: day
    // 3 gives 2, day 4 gives 5 and day 5 gives -1, which stops growth in FieldTile::DailyUpdate.
    if (crop == nullptr || dayCount < 0 || dayCount > crop->days) {
        return -1;
    }
    return kGrowth[kind][static_cast<std::size_t>(dayCount)];
}

bool IsCropInSeason(uint32_t kind, int32_t season)
{
    const CropRow* crop = GetCropRow(kind);
    return crop != nullptr && crop->season == season;
}

const std::array<uint8_t, kGradeCount>& GetGradeChances(int32_t upgradeLevel)
{
    return kGradeChances[static_cast<std::size_t>(std::clamp(upgradeLevel, 0, kMaxHouseUpgrade))];
}

const std::array<uint8_t, 8>& GetSpawnChances(int32_t weather, int32_t season)
{
    if (weather == kWeatherStorm) {
        return kSpawnChances[8];
    }
    if (weather == kWeatherBlizzard) {
        return kSpawnChances[9];
    }
    const int32_t s = season >= 0 && season < kSeasonCount ? season : kSpring;
    // Season 2 on a sunny day reads row 2 x 2 + 1 = 5.
    return kSpawnChances[static_cast<std::size_t>(2 * s + (weather == kWeatherSunny ? 1 : 0))];
}

} // namespace FARMMAIN
