// The farm block: honey tree slots, stock counts and the chained and day counters.
#include "rules/state/farmstock.h"

#include <algorithm>

#include "geom/mathkit.h"
#include "rules/state/scaledrandom.h"
#include "rules/map/bgmanager.h"
#include "rules/runtime/crand.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "ui/shopentry.h"

namespace FARMMAIN {

namespace {

constexpr uint32_t kGrassKind = 23;
// The first of four consecutive kinds, one per tile of a 2 x 2 obstacle: boulders use 38..41,
// rocks 34..37.
constexpr uint32_t kBoulderKind = 38;
constexpr uint32_t kRockKind = 34;
constexpr int32_t kSeasonWinter = 3;
constexpr int32_t kStormDropTries = 100;
// Record days count while this script variable is above 1.
constexpr uint32_t kRecordDaysVar = 521;
constexpr int32_t kRecordPlayerFlag = 4;
constexpr int32_t kPlacedItemFlag = 10;

// Honey chance in percent by weather; storms never give honey.
constexpr std::array<int32_t, 5> kHoneyChance{80, 50, 30, -10, -10};

// The letter that comes when chained counter i (1..7) reaches 10.
constexpr int32_t ChainLetter(int i) { return 239 + i; }



// The season a flower needs to stay fresh, or -1 for any season.
int32_t FlowerSeason(int32_t item)
{
    // No case gives season 3, so none of the listed items lasts into winter.
    switch (item) {
    case 256:
    case 260:
        return 0;
    case 257:
        return 1;
    case 258:
    case 259:
    case 261:
        return 2;
    default:
        return -1;
    }
}

} // namespace

bool HoneyTreeSlot::MatchesKind(int32_t forageKind) const
{
    // A felled tree has kind 0 and so matches nothing.
    switch (kind) {
    case 1:
        return forageKind == 13;
    case 2:
        return forageKind == 1;
    case 3:
        return forageKind == 22;
    default:
        return false;
    }
}

void HoneyTreeSlot::AddHitPoints(int32_t n)
{
    // Added in 64 bits so that a large `n` of either sign cannot overflow before the clamp.
    // Reaching 0 does not fell the tree; that is left to Fell.
    const int64_t v = int64_t{hitPoints} + n;
    hitPoints = static_cast<int32_t>(std::clamp<int64_t>(v, 0, kMaxHitPoints));
}

void HoneyTreeSlot::Fell()
{
    if (MAP::BgManager* bg = MAP::BgManager::GetCurrent()) {
        // Turns the position into cells of 8 and starts the stamp one cell up and left: x = 80
        // gives column 9.
        bg->PutCellBlock(MAP::BgManager::FelledTreeStamp(), x / 8 - 1, y / 8 - 1);
    }
    // Cleared even when no map is current. From then on the daily honey roll skips this slot.
    kind = 0;
}

void FarmStock::Construct(std::u16string_view name)
{
    *this = FarmStock{};
    // Set after the reset, which would wipe it.
    farmName.Set(name);
}

// The 64-bit sum cannot wrap, so an oversized `n` ends at kMaxStock.
void FarmStock::AddStock(uint32_t n) { stock = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{stock} + n, kMaxStock)); }

// Taking more than there is empties the stock and reports nothing to the caller.
void FarmStock::TakeStock(uint32_t n) { stock = n >= stock ? 0 : stock - n; }

uint16_t FarmStock::GetChainedCounter(int32_t i) const
{
    return i >= 0 && i < kCounterCount ? chainedCounters[static_cast<std::size_t>(i)] : 0;
}

int32_t FarmStock::GetDayCounter(int32_t i) const
{
    return i >= 0 && i < kCounterCount ? dayCounters[static_cast<std::size_t>(i)] : 0;
}

bool FarmStock::FieldHasKind29() const
{
    // A tile at the empty stage does not count, whatever its kind says.
    return std::any_of(field.begin(), field.end(),
                       [](const FieldTile& t) { return t.kind == 29 && t.stage != kStageEmpty; });
}

void FarmStock::StoreHorse(const AnimalRecord& record)
{
    // There is room for one horse: a second is ignored without a sign to the caller, and the first
    // stays untouched.
    if (horsePresent != 0) {
        return;
    }
    horse.CopyHead(record);
    horse.tail.horse = record.tail.horse;
    horsePresent = 1;
}

void FarmStock::HorseDayStep(int32_t weather)
{
    if (AnimalRecord* h = GetHorse()) {
        h->HorseDayStep(weather);
    }
}

bool FarmStock::AnyFlowerCrop() const
{
    return std::any_of(field.begin(), field.end(), [](const FieldTile& t) {
        // Only soil and kind count, not the stage, so a flower just sown is enough.
        return (t.soil == kSoilDry || t.soil == kSoilWatered) && t.kind >= 17 && t.kind <= 21;
    });
}

void FarmStock::DayStep(int32_t weather, int32_t season, int32_t houseUpgradeLevel)
{
    dayFlag = 1;

    // Looked up before the tiles are updated below, so the honey chance follows the field as the
    // day left it.
    const bool flowers = AnyFlowerCrop();
    // Weather outside the table uses its last entry. Flowers add one point: 80 becomes 81, while a
    // storm's -10 becomes -9 and still never gives honey.
    const int32_t chance =
        (weather >= 0 && weather < static_cast<int32_t>(kHoneyChance.size()) ? kHoneyChance[static_cast<std::size_t>(weather)]
                                                                              : kHoneyChance.back()) +
        (flowers ? 1 : 0);
    for (HoneyTreeSlot& tree : honeyTrees) {
        if (tree.kind != 0) {
            // Scales a 32-bit random value to 0..99; half the range, 0x80000000, gives 50. The
            // product needs 64 bits.
            const auto roll = static_cast<int32_t>((uint64_t{Random()} * 100u) >> 32);
            // Overwritten each day, so honey left on the tree does not pile up and is gone after a
            // failed roll.
            tree.honey = roll < chance ? 1 : 0;
        }
    }

    HorseDayStep(weather);
    HouseDayStep(season);
    coop.DayStep();
    barn.DayStep();
    for (FieldTile& t : field) {
        t.DailyUpdate(weather, season, houseUpgradeLevel);
    }
    if (season != kSeasonWinter) {
        SpreadGrass();
    }
    // Runs after the tiles and the grass, so an obstacle may land on grass that spread in this
    // same step. Each of the two drops picks its kind separately.
    if (weather == kWeatherStorm || weather == kWeatherBlizzard) {
        for (int i = 0; i < 2; ++i) {
            DropStormObstacle((RuntimeRand() & 1) == 0 ? kBoulderKind : kRockKind);
        }
    }
    Milestones();
}

void FarmStock::HouseDayStep(int32_t season)
{
    // Comes before the early return, so the mark is cleared every day, placed item or not.
    house.level2Mark = 0;
    if (house.GetFlag(kPlacedItemFlag) == 0 || house.placedItem == kItemNone) {
        return;
    }
    if (house.placedItemDays > 0) {
        --house.placedItemDays;
    }
    const int32_t needed = FlowerSeason(house.placedItem);
    if (needed >= 0 && needed != season) {
        house.placedItem = kItemNone;
    }
    // 101 of 256 values pass, about 39% a day. The roll starts on the very day the count reaches
    // 0: an item with 1 day left is counted down above and may vanish at once.
    if (house.placedItemDays == 0 && (RuntimeRand() & 0xFF) <= 100) {
        house.placedItem = kItemNone;
    }
}

void FarmStock::SpreadGrass()
{
    // New grass is only marked during the scan and planted afterwards; planting at once would let
    // it spread again in the same night.
    std::array<bool, kFieldTileCount> marks{};
    auto consider = [&](int c, int r) {
        const FieldTile& n = TileAt(c, r);
        // One chance in four per ripe neighbour, so a tile between two grass tiles gets two rolls,
        // 7 in 16 overall.
        if (n.soil == kSoilUntilled && n.stage == kStageEmpty && (Random() >> 30) == 0) {
            marks[static_cast<std::size_t>(r) * kFieldColumns + c] = true;
        }
    };
    for (int c = 0; c < kFieldColumns; ++c) {
        for (int r = 0; r < kFieldRows; ++r) {
            const FieldTile& t = TileAt(c, r);
            if (t.kind != kGrassKind || t.stage != kStageRipe) {
                continue;
            }
            // At the edges the clamp yields the grass tile itself, which is not empty and is
            // therefore refused.
            consider(c, std::max(r - 1, 0));
            consider(c, std::min(r + 1, kFieldRows - 1));
            consider(std::max(c - 1, 0), r);
            consider(std::min(c + 1, kFieldColumns - 1), r);
        }
    }
    for (std::size_t i = 0; i < kFieldTileCount; ++i) {
        if (marks[i]) {
            field[i].kind = kGrassKind;
            field[i].stage = kStageRipe;
            field[i].hitPoints = 1;
        }
    }
}

bool FarmStock::DropStormObstacle(uint32_t k)
{
    for (int attempt = 0; attempt < kStormDropTries; ++attempt) {
        // The remainder stops one short of the last column, and of the last row below, so that the
        // 2 x 2 block fits on the field.
        const int c = static_cast<int>(ScaledRandom(65535) % (kFieldColumns - 1));
        const int r = static_cast<int>(ScaledRandom(65535) % (kFieldRows - 1));
        // The top five rows are never hit, but landing there uses up a try.
        if (r <= 4) {
            continue;
        }
        bool blocked = false;
        for (int dr = 0; dr < 2 && !blocked; ++dr) {
            for (int dc = 0; dc < 2 && !blocked; ++dc) {
                const FieldTile& t = TileAt(c + dc, r + dr);
                // Only kinds 30..49 block the drop; crops and grass under the block are
                // overwritten.
                blocked = t.stage != kStageEmpty && t.kind >= 30 && t.kind <= 49;
            }
        }
        if (blocked) {
            continue;
        }
        TileAt(c, r).SetObject(k, kStageObject);
        TileAt(c + 1, r).SetObject(k + 1, kStageObject);
        TileAt(c, r + 1).SetObject(k + 2, kStageObject);
        TileAt(c + 1, r + 1).SetObject(k + 3, kStageObject);
        return true;
    }
    return false;
}

void FarmStock::StepChain()
{
    MailFlags& mail = house.GetMailFlags();
    auto advance = [&](int i) {
        // A full counter is left alone, so its letter is set only on the day it gets there.
        if (chainedCounters[static_cast<std::size_t>(i)] < kMaxChainedCounter) {
            if (++chainedCounters[static_cast<std::size_t>(i)] == kMaxChainedCounter) {
                mail.SetOnce(ChainLetter(i));
            }
        }
    };
    // Last to first, so that one counter of the chain advances per day.
    for (int i = kCounterCount - 1; i >= 2; --i) {
        if (chainedCounters[static_cast<std::size_t>(i - 1)] >= kMaxChainedCounter) {
            advance(i);
        }
    }
    // Runs after the loop, so counter 2 starts the day after counter 1 fills. With a kitchen from
    // day 1, counter 1 is full on day 10 (letter 240) and counter 2 on day 20 (letter 241). Only
    // counter 1 needs the kitchen.
    if (house.HasKitchen()) {
        advance(1);
    }
}

void FarmStock::Milestones()
{
    MailFlags& mail = house.GetMailFlags();
    if (recordDays < kMaxRecordDays && GetScriptVar(kRecordDaysVar) > 1) {
        // The flag is read from the live game's house, which need not be this block's; without a
        // live game the day is not counted.
        const FarmMainData* live = GetLiveFarmMainData();
        if (live != nullptr && live->farm.house.GetFlag(kRecordPlayerFlag) != 0) {
            ++recordDays;
        }
    }
    if (house.HasKitchen()) {
        mail.SetOnce(239);
    }
    if (house.GetFlag(9) != 0 && house.GetFlag(5) != 0) {
        mail.SetOnce(247);
    }
    StepChain();
    if (house.GetLevel() > 1) {
        mail.SetOnce(251);
    }
    // Counts the days on which the condition held, not a streak: a day without it pauses the
    // counter and does not reset it. A refrigerator of level 2 advances counters 0 and 1 on the
    // same day.
    auto countDay = [&](int i, bool holds) {
        int32_t& n = dayCounters[static_cast<std::size_t>(i)];
        if (holds && n < kMaxDayCounter) {
            ++n;
        }
    };
    countDay(0, house.GetRefrigeratorLevel() != 0);
    countDay(1, house.GetRefrigeratorLevel() >= 2);
    countDay(2, house.GetShelfLevel() >= 2);
    if (ShopEntryCondition13()) {
        mail.SetOnce(127);
    }
}

} // namespace FARMMAIN
