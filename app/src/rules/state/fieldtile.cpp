// One farm field cell: making and clearing it, obstacles, crops and their growth.
#include "rules/state/fieldtile.h"

#include <cstddef>

#include "geom/mathkit.h"
#include "rules/state/scaledrandom.h"
#include "rules/runtime/crand.h"
#include "rules/state/calendar.h"
#include "rules/state/fieldtables.h"

namespace FARMMAIN {

namespace {

// Tile pictures after the crops' own (0..114).
constexpr uint8_t kPictureSeed = 115;
constexpr uint8_t kPictureGrass = 116;       // four by the neighbours
constexpr uint8_t kPictureWinterGrass = 120; // four by the neighbours
constexpr uint8_t kPictureObject = 124;      // by kind from the weed on

// Keeps the top eight bits, 0..255, so a test against a chance c holds c times in 256, and never
// for c = 0.
uint32_t RandomByte() { return Random() >> 24; }

// A draw below n, scaled from the full 32-bit range.

bool InRange(uint32_t kind, uint32_t first, uint32_t last) { return kind >= first && kind <= last; }

bool IsGrassOfAtLeast(const FieldTile* tile, int32_t stage)
{
    return tile != nullptr && tile->stage != kStageEmpty && tile->kind == kKindGrass && tile->stage >= stage;
}

// Power must exceed `minimum` to do harm, and the excess is the damage. Strike returns `standing`
// while the object holds and `broken` when it goes.
struct StrikeRow {
    bool hammer;
    uint32_t first;
    uint32_t last;
    int32_t minimum;
    int32_t standing;
    int32_t broken;
};

// For one tool the kind ranges don't overlap, so the first match decides.
constexpr StrikeRow kStrikes[] = {
    {true, kKindStone, kKindStone, 0, 0, 3},
    {true, kKindSmallA, kKindSmallA, 0, 0, 5},
    {true, kKindSmallB, kKindSmallB, 0, 0, 6},
    {true, kKindHeavy, kKindHeavy, 3, 0, 4},
    {true, 34, 37, 1, 7, 12},
    {true, 38, 41, 2, 13, 18},
    {true, 42, 45, 4, 19, 24},
    {false, kKindBranch, kKindBranch, 0, 0, 1},
    {false, 30, 33, 1, 2, 3},
    {false, 46, 49, 3, 5, 6},
};

} // namespace

FieldTile FieldTile::Make(uint32_t soil, uint32_t kind, int32_t stage, uint8_t grade)
{
    FieldTile t;
    t.soil = soil;
    t.kind = kind;
    t.stage = stage;
    t.dayCount = 0;
    t.grade = grade;
    t.hitPoints = t.InitialHitPoints();
    return t;
}

void FieldTile::SetObject(uint32_t objectKind, int32_t objectStage)
{
    kind = objectKind;
    stage = objectStage;
    // InitialHitPoints reads kind and stage, so both must be set before this call. dayCount and
    // grade keep their old values.
    hitPoints = InitialHitPoints();
    // An object on the tile ends its tilling, so placing or spawning one on dry soil leaves it
    // untilled.
    if (stage == kStageObject) {
        ClearGround();
    }
}

void FieldTile::ClearGround()
{
    // Winter soil is left for SeasonChange to replace in spring.
    if (soil != kSoilWinter) {
        soil = kSoilUntilled;
    }
}

// Hit points work together with the minimums in kStrikes: kind 42 has 4 points and a minimum of 4,
// so power 5 takes four blows and power 8 just one.
uint8_t FieldTile::InitialHitPoints() const
{
    if (stage == kStageEmpty || kind < 29 || kind > 49) {
        return 1;
    }
    if (InRange(kind, 34, 37)) {
        return 3;
    }
    if (InRange(kind, 42, 45)) {
        return 4;
    }
    return 6;
}

bool FieldTile::IsLargeObstacle() const { return stage != kStageEmpty && InRange(kind, 30, 49); }

bool FieldTile::HasShownObject() const { return stage >= 2 && stage <= kStageObject && kind != kKindGrass; }

int32_t FieldTile::GetLargeObstacleModelId() const
{
    if (stage != kStageObject) {
        return 0;
    }
    if (InRange(kind, 30, 33)) {
        return 1432;
    }
    if (InRange(kind, 34, 37)) {
        return 1429;
    }
    if (InRange(kind, 38, 41)) {
        return 1431;
    }
    if (InRange(kind, 42, 45)) {
        return 1428;
    }
    return InRange(kind, 46, 49) ? 1430 : 0;
}

uint8_t FieldTile::GetHarvestGrade() const
{
    const int32_t item = FieldObject::GetItemId(kind);
    if (item == kItemNone) {
        return 255;
    }
    return ItemRecord::FromItemId(item).IsGraded() ? grade : uint8_t{255};
}

int32_t FieldTile::Till(bool dry)
{
    const uint32_t newSoil = dry ? kSoilDry : kSoilWatered;
    if (soil == kSoilUntilled && stage == kStageEmpty) {
        soil = newSoil;
        // Of 256 draws, 10 give code 2, 3 give code 4, 5 give code 3 and the other 238 the plain
        // 1.
        const int find = RuntimeRand() & 0xFF;
        if (find < 10) {
            return 2;
        }
        if (find <= 12) {
            return 4;
        }
        return find <= 17 ? 3 : 1;
    }
    if (soil == kSoilDry || soil == kSoilWatered) {
        // Tilling over a seed removes it and keeps the soil as it was, while clearing winter grass
        // sets the soil anew. Anything else on tilled soil gives 0.
        if (stage == kStageSeeded) {
            stage = kStageEmpty;
            return 1;
        }
        if (stage == kStageWinterGrass) {
            stage = kStageEmpty;
            soil = newSoil;
            return 1;
        }
    }
    return 0;
}

int32_t FieldTile::Water()
{
    if (soil == kSoilDry) {
        soil = kSoilWatered;
        return 1;
    }
    return 0;
}

int32_t FieldTile::Plant(uint32_t cropKind)
{
    if (stage != kStageEmpty) {
        return 0;
    }
    // Grass on untilled ground is ripe at once; on tilled ground it starts as a seed like the
    // crops.
    if (cropKind == kKindGrass && soil == kSoilUntilled) {
        kind = kKindGrass;
        stage = kStageRipe;
        dayCount = 0;
        return 1;
    }
    if (soil == kSoilDry || soil == kSoilWatered) {
        kind = cropKind;
        stage = kStageSeeded;
        dayCount = 0;
        return 1;
    }
    return 0;
}

int32_t FieldTile::Cut()
{
    if (stage == kStageEmpty) {
        return 0;
    }
    if (kind == kKindGrass && stage == kStageRipe) {
        stage = kStageEmpty;
        dayCount = 0;
        return 1;
    }
    const bool tilled = soil == kSoilDry || soil == kSoilWatered;
    // A crop still at the seed stage isn't cut. The soil keeps its tilling here, unlike when
    // Strike breaks an object.
    if (kind == kKindWeed || (FieldObjectTable::IsCrop(kind) && stage >= 2 && stage <= kStageWithered && tilled)) {
        stage = kStageEmpty;
        return 2;
    }
    return 0;
}

int32_t FieldTile::Strike(bool hammer, int32_t power)
{
    if (stage == kStageEmpty) {
        // With the hammer an empty tile answers 1 on any soil, and tilled soil turns back to
        // untilled.
        if (!hammer) {
            return 0;
        }
        if (soil == kSoilDry || soil == kSoilWatered) {
            soil = kSoilUntilled;
        }
        return 1;
    }
    for (const StrikeRow& row : kStrikes) {
        if (row.hammer != hammer || !InRange(kind, row.first, row.last)) {
            continue;
        }
        const int32_t damage = power - row.minimum;
        // Checked before the comparison with the hit points, so a weak blow can't add to them.
        // Power 3 on kind 42 gives 3 - 4 = -1 and returns the too-weak code, 2 from Hammer and 4
        // from Chop.
        if (damage <= 0) {
            return hammer ? 2 : 4;
        }
        if (damage < hitPoints) {
            hitPoints = static_cast<uint8_t>(hitPoints - damage);
            return row.standing;
        }
        hitPoints = 0;
        // Empties this tile alone; the other three of a 2 x 2 obstacle are not touched here.
        stage = kStageEmpty;
        ClearGround();
        return row.broken;
    }
    return 0;
}

int32_t FieldTile::Hammer(int32_t power) { return Strike(true, power); }

int32_t FieldTile::Chop(int32_t power) { return Strike(false, power); }

RucksackSlot FieldTile::Harvest()
{
    RucksackSlot none;
    none.InitEmpty();
    const int32_t item = FieldObject::GetItemId(kind);
    if (stage == kStageRipe) {
        if (kind == kKindGrass) {
            return none;
        }
        const CropRow* crop = GetCropRow(kind);
        // A crop of kind 2 goes back to stage 2 at day 4 of 9, so five more watered days ripen it
        // again. Other crops leave an empty tile with its soil unchanged.
        if (crop != nullptr && crop->regrows) {
            stage = crop->regrowStage;
            dayCount = crop->regrowDay;
        } else {
            stage = kStageEmpty;
            dayCount = 0;
        }
    } else if (stage == kStageObject) {
        // A large stump's rows (and the spare row after them) name no item:
        // nothing comes off and the tile stays whole.
        if (InRange(kind, kKindLargeStump, kFieldKindCount - 1)) {
            return none;
        }
        // Kinds without an item, such as 28 and 30..45, stay standing and give the empty slot
        // below.
        if (FieldObjectTable::Row(kind).itemId != kItemNone) {
            stage = kStageEmpty;
        }
    } else {
        return none;
    }
    if (item == kItemNone) {
        return none;
    }
    const ItemRecord record = ItemRecord::FromItemId(item);
    return RucksackSlot::FromItemRecord(record, record.IsGraded() ? grade : uint8_t{255}, 1);
}

bool FieldTile::CanPlaceItem(int32_t item) const
{
    if (stage != kStageEmpty && stage != kStageWinterGrass) {
        return false;
    }
    return item == 318 || item == 319 || item == 371 || item == 372 || item == 374;
}

bool FieldTile::PlaceItem(int32_t item)
{
    if (!CanPlaceItem(item)) {
        return false;
    }
    // Items 371 and 372 both become kKindSmallA, whose harvest item is 372.
    uint32_t objectKind = kKindSmallA;
    if (item == 318) {
        objectKind = kKindStone;
    } else if (item == 319) {
        objectKind = kKindBranch;
    } else if (item == 374) {
        objectKind = kKindHeavy;
    }
    SetObject(objectKind, kStageObject);
    return true;
}

void FieldTile::DrawGrade(int32_t houseUpgradeLevel)
{
    const auto& chances = GetGradeChances(houseUpgradeLevel);
    const uint32_t r = ScaledRandom(100);
    uint32_t sum = 0;
    for (int32_t g = 0; g < kGradeCount; ++g) {
        // Running total: at level 2 the chances are 40, 30, 20, 10, 0, so a draw of 75 passes 40
        // and 70 and stops at 90, which is grade 2.
        sum += chances[static_cast<std::size_t>(g)];
        if (sum > r) {
            grade = static_cast<uint8_t>(g);
            return;
        }
    }
}

void FieldTile::Spawn(uint32_t objectKind) { SetObject(objectKind, kStageObject); }

// The order of the steps matters: growth needs the water already on the tile, drying follows so
// that the spawn rules see dry soil, and rain comes last to water the tile for the next update's
// growth.
void FieldTile::DailyUpdate(int32_t weather, int32_t season, int32_t houseUpgradeLevel)
{
    const bool crop = FieldObjectTable::IsCrop(kind);
    if (stage == kStageSeeded && crop && !IsCropInSeason(kind, season)) {
        stage = kStageEmpty;
    }
    if (crop && stage >= kStageSeeded && stage <= 4 && soil == kSoilWatered) {
        const int32_t next = GetGrowthStage(kind, dayCount + 1);
        if (next > 0) {
            ++dayCount;
            stage = next;
            if (stage == kStageRipe) {
                // Drawn when the crop ripens, so one that regrows gets a new grade each time.
                DrawGrade(houseUpgradeLevel);
            }
        }
    }
    if (soil == kSoilWatered) {
        soil = kSoilDry;
    }

    const auto& chance = GetSpawnChances(weather, season);
    if (stage == kStageSeeded) {
        // A seed lost here leaves the tile empty until the next update, since the spawn branch for
        // empty tiles is skipped.
        if (RandomByte() < chance[kSpawnLoseSeed]) {
            stage = kStageEmpty;
        }
    } else if (stage != kStageEmpty && kind == kKindSmallA) {
        if (RandomByte() < chance[kSpawnSmallTurns]) {
            Spawn(kKindSmallB);
        }
    } else if (stage == kStageEmpty) {
        // One draw is split into bands laid end to end, so at most one thing happens. In a storm
        // on untilled soil the chances 10, 3 and 2 make 0..9 a weed, 10..12 a stone, 13..14 a
        // branch and the rest nothing.
        const uint32_t r = RandomByte();
        if (soil == kSoilUntilled || soil == kSoilWinter) {
            const uint32_t weed = chance[kSpawnWeedUntilled];
            const uint32_t stone = weed + chance[kSpawnStoneUntilled];
            const uint32_t branch = stone + chance[kSpawnBranchUntilled];
            if (r < weed) {
                Spawn(kKindWeed);
            } else if (r < stone) {
                Spawn(kKindStone);
            } else if (r < branch) {
                Spawn(kKindBranch);
            }
        } else if (soil == kSoilDry) {
            const uint32_t untill = chance[kSpawnUntill];
            const uint32_t weed = untill + chance[kSpawnWeedTilled];
            const uint32_t stone = weed + chance[kSpawnStoneTilled];
            if (r < untill) {
                soil = kSoilUntilled;
            } else if (r < weed) {
                Spawn(kKindWeed);
            } else if (r < stone) {
                Spawn(kKindStone);
            }
        }
    }

    // Any weather but sunny waters the tile. One where something has just spawned, or that has
    // just lost its tilling, is no longer dry and is passed over.
    if (weather != kWeatherSunny && soil == kSoilDry) {
        soil = kSoilWatered;
    }
}

void FieldTile::SeasonChange(int32_t newSeason)
{
    const bool crop = stage != kStageEmpty && FieldObjectTable::IsCrop(kind);
    switch (newSeason) {
    case kSummer:
    case kAutumn:
        if (crop && stage <= kStageWithered) {
            // A crop of the season just ended withers, or vanishes if still a seed. Others are
            // cleared: a spring crop withers at summer and, no longer matching, is gone at autumn.
            if (IsCropInSeason(kind, newSeason - 1)) {
                stage = stage == kStageSeeded ? kStageEmpty : kStageWithered;
                if (stage == kStageWithered) {
                    soil = kSoilDry;
                }
            } else {
                stage = kStageEmpty;
                soil = kSoilDry;
            }
        }
        break;
    case kWinter:
        soil = kSoilWinter;
        if (stage != kStageEmpty && kind == kKindGrass) {
            stage = kStageWinterGrass;
            dayCount = 0;
        } else if (crop || (stage != kStageEmpty && kind == kKindWeed)) {
            stage = kStageEmpty;
        }
        break;
    case kSpring:
        soil = kSoilUntilled;
        if (crop || (stage != kStageEmpty && kind == kKindWeed)) {
            stage = kStageEmpty;
        } else if (stage == kStageWinterGrass) {
            // A draw of 0..6 out of 0..9 brings the grass back ripe, 7 times in 10.
            stage = ScaledRandom(10) < 7 ? kStageRipe : kStageEmpty;
        }
        // Runs after the clearing above, so a tile emptied just now can get a weed at once, at 10
        // in 256.
        if (stage == kStageEmpty && RandomByte() < 10) {
            Spawn(kKindWeed);
        }
        break;
    default:
        break;
    }
}

uint8_t FieldTile::GetSoilPicture() const { return soil < kSoilWinter ? static_cast<uint8_t>(soil) : kNoPicture; }

uint8_t FieldTile::GetObjectPicture(const FieldTile* above, const FieldTile* below) const
{
    if (stage == kStageEmpty || kind >= kFieldKindCount) {
        return kNoPicture;
    }
    if (stage == kStageSeeded) {
        return kPictureSeed;
    }
    if (kind == kKindGrass && (stage == kStageRipe || stage == kStageWinterGrass)) {
        const uint8_t base = stage == kStageRipe ? kPictureGrass : kPictureWinterGrass;
        // Grass above adds 1 and grass below adds 2: with both, the picture is 116 + 3 = 119, or
        // 123 for winter grass.
        return static_cast<uint8_t>(base + (IsGrassOfAtLeast(above, stage) ? 1 : 0) +
                                    (IsGrassOfAtLeast(below, stage) ? 2 : 0));
    }
    if (stage == kStageObject) {
        // Kind 24 maps to 124 and kind 45 to 145. The large stump has no tile picture, but
        // GetLargeObstacleModelId names a model for it.
        return kind >= kKindWeed && kind < kKindLargeStump ? static_cast<uint8_t>(kPictureObject + kind - kKindWeed)
                                                           : kNoPicture;
    }
    return FieldObjectTable::GetDisplayByte(kind, stage);
}

} // namespace FARMMAIN
