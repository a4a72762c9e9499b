// Player and item command rules: tool and item delivery, the shipment book, tastes and skills.
#include "rules/script/playercommandrules.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

#include "game/scenes/hud/cmainscene.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::PlayerCommandRules {

namespace {

// The position is the book index and the value the item id, and the two part ways early: index 3
// holds item 4, index 4 holds item 3 and index 15 holds item 23. Moving an entry changes what
// existing indices mean. The array size is fixed, so a dropped entry would still compile and leave
// item 0 at the end.
constexpr std::array<int16_t, kShipmentBookCount> kShipmentBook{
    0,   1,   2,   4,   3,   5,   6,   7,   9,   8,   10,  11,  12,  14,  13,  23,  24,  25,  26,  27,  28,  29,
    30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  60,  61,  62,  63,  64,  65,  66,  99,  100, 101,
    67,  69,  70,  71,  72,  73,  75,  76,  77,  78,  79,  80,  81,  82,  83,  97,  98,  189, 190, 191, 323, 324,
    259, 262, 263, 264, 265, 266, 267, 280, 281, 282, 283, 284, 285, 313, 314, 315, 316, 286, 287, 288, 289, 290,
    291, 292, 297, 295, 296, 293, 294, 298, 299, 300, 301, 302, 303, 304, 305, 15,  16,  17,  18,  19,  20,  21,
    22,  68,  74,  396, 397, 398, 399, 400, 261, 411, 412, 413, 414, 415, 416, 417, 418, 419, 420,
};

// The items each taste group rates, as single ids and closed ranges.
struct IdRange {
    // Both ends belong to the range, so a single id is written twice, as in {90, 90}.
    int16_t first;
    int16_t last;
};

// No id occurs in two of the five lists, so an item one group rates is kTasteUnrated for the other
// four. The scan in TasteOf would work in any order.
constexpr IdRange kTaste0[] = {{90, 90}, {112, 118}, {120, 120}, {128, 128}, {139, 139}, {173, 173}, {183, 183}};
constexpr IdRange kTaste1[] = {{129, 129}, {132, 133}, {141, 141}, {143, 143}, {145, 145}, {167, 168},
                               {170, 172}, {176, 176}, {178, 180}, {185, 185}, {197, 197}, {199, 199},
                               {202, 202}, {205, 205}, {208, 208}, {219, 219}, {226, 227}, {232, 235},
                               {237, 237}, {240, 240}};
constexpr IdRange kTaste2[] = {{92, 92}, {111, 111}, {150, 152}, {154, 154}, {174, 175}, {186, 186}, {236, 236}};
constexpr IdRange kTaste3[] = {{159, 162}, {187, 187}};
constexpr IdRange kTaste4[] = {{91, 91},   {105, 105}, {109, 109}, {137, 137}, {146, 149}, {157, 157},
                               {193, 196}, {206, 206}, {211, 211}, {225, 225}, {228, 228}, {238, 238}};

// The span only refers to one of the static lists above. Thresholds must fall from first to last,
// because TasteOf answers with the first one exceeded.
struct TasteGroup {
    std::span<const IdRange> items;
    // Strictly above t[0] answers 0, above t[1] 1, and so on; 4 below all.
    std::array<int32_t, 4> thresholds;
};

// The position in this array is the group number that scripts use.
const std::array<TasteGroup, kTasteGroupCount> kTasteGroups{{
    {kTaste0, {70, 50, 25, 0}},
    {kTaste1, {50, 30, 15, 0}},
    {kTaste2, {50, 20, 10, 0}},
    {kTaste3, {70, 40, 20, 0}},
    {kTaste4, {50, 30, 15, 0}},
}};

constexpr int32_t kMilestoneCount = 6;
constexpr uint32_t kMilestoneFloor = 10000;

// The milestone band of a shipped count: 0 for 10^4..10^5 - 1, up to 5
// for 10^9 and more; -1 below 10^4.
int32_t BandOf(uint32_t count)
{
    if (count < kMilestoneFloor) {
        return -1;
    }
    int32_t band = 0;
    // For 250000 the loop passes 100000, raising the band to 1, and stops at 1000000. After the
    // fifth step top is 10^10, which no longer fits 32 bits, hence the 64-bit type; the band test
    // ends the loop there.
    for (uint64_t top = uint64_t{kMilestoneFloor} * 10; band + 1 < kMilestoneCount && count >= top; top *= 10) {
        ++band;
    }
    return band;
}

// Indexed by tool family, where a family covers eight tool ids: tools 0 to 7 belong to entry 0, 8
// to 15 to entry 1.
constexpr std::array<int32_t, 6> kFamilySkill{kFamilySickle, kFamilyHoe, kFamilyAxe,
                                              kFamilyHammer, kFamilyCan, kFamilyRod};
// New tool of an order by the order number mod 5 (0 is the top grade).
constexpr std::array<int32_t, 5> kOrderGrade{7, 1, 2, 3, 4};
// Orders 1 to 30 are tools, five for each of the six families; 31 to 34 are the items 313 to 316.
constexpr int32_t kFirstItemOrder = 31;
constexpr int32_t kLastOrder = 34;
constexpr int32_t kFirstOrderItem = 313;
constexpr int kTopGradeStoryFlag = 3;

// 1 into the rucksack, 2 into the tool box, 0 nowhere.
int32_t DeliverTool(FarmMainData& d, int32_t tool)
{
    Rucksack& r = d.player.rucksack;
    if (r.AddTool(tool, 1) == 0) {
        // Mark 0 is the slot of the tool in hand. If it is filled, the delivery leaves the hand
        // alone.
        if (r.GetToolSlotByMark(0).IsEmpty()) {
            // Nothing was in hand, so the new tool is.
            const int16_t old = r.FindToolSlotByMark(0);
            const int16_t slot = r.FindToolIndex(tool);
            if (slot >= 0) {
                // The old slot is unmarked before the new one is marked. Should both be the same
                // slot, it ends with mark 0 as intended; the reverse order would leave nothing in
                // hand.
                r.SetToolMark(old, 1);
                r.SetToolMark(slot, 0);
                RefreshHudItems();
            }
        }
        return 1;
    }
    return d.farm.house.GetToolBox().AddTool(tool, 1) == 0 ? 2 : 0;
}

// 1 into the rucksack, 2 onto the shelf, 0 nowhere.
int32_t DeliverItem(FarmMainData& d, int32_t item)
{
    // The two stores report success differently: the rucksack with 0 or more, the shelf with
    // exactly 0.
    if (d.player.rucksack.AddItem(item, 1, false) >= 0) {
        return 1;
    }
    ItemContainer* shelf = d.farm.house.GetShelf();
    return shelf != nullptr && shelf->AddItem(item, 1) == 0 ? 2 : 0;
}

} // namespace

int32_t ShipmentBookItem(int32_t index)
{
    return index >= 0 && index < kShipmentBookCount ? kShipmentBook[static_cast<std::size_t>(index)] : -1;
}

int32_t TasteOf(int32_t group, const ItemRecord& item)
{
    if (group < 0 || group >= kTasteGroupCount) {
        return kTasteUnrated;
    }
    const TasteGroup& g = kTasteGroups[static_cast<std::size_t>(group)];
    const bool rated = std::any_of(g.items.begin(), g.items.end(),
                                   [&](const IdRange& r) { return item.itemId >= r.first && item.itemId <= r.last; });
    if (!rated) {
        return kTasteUnrated;
    }
    // With a difference of 50, group 0 fails 70 and 50, since equal is not above, passes 25 and
    // answers 2. Every group ends on a threshold of 0, so a difference of 0 or less answers 4.
    const int32_t d = int32_t{item.GetStaminaEffect()} - int32_t{item.GetFatigueEffect()};
    for (std::size_t i = 0; i < g.thresholds.size(); ++i) {
        if (d > g.thresholds[i]) {
            return static_cast<int32_t>(i);
        }
    }
    return static_cast<int32_t>(g.thresholds.size());
}

int32_t ScanMilestones(const ItemLog& log, int32_t first, int32_t& item)
{
    for (int32_t id = std::max(first, 0); id < kItemCount; ++id) {
        if (ItemTable::GetPriceById(id) <= 0) {
            continue;
        }
        // Only the band the count lies in now is looked at. An item that went from 9000 straight
        // to 150000 reports band 1 and never band 0. The log is not changed here, so recording the
        // milestone is up to the caller.
        const int32_t band = BandOf(log.GetCount(id));
        if (band >= 0 && !log.IsRecordedAtQuality(id, band)) {
            item = id;
            return band;
        }
    }
    item = kItemNone;
    return -1;
}

int32_t CollectSmithOrder(cPlayerFarm& player)
{
    FarmMainData& d = *player.GetFarmMainData();
    SmithOrder& order = d.villagers.GetSmithOrder();
    const int32_t j = order.Get();
    // A number outside 1..34 is closed as well as refused, unlike a delivery without room.
    if (j < 1 || j > kLastOrder) {
        order.Finish();
        return kSmithNoDelivery;
    }
    int32_t result = 0;
    if (j < kFirstItemOrder) {
        // Order 12 gives family 2, base 16 and grade 2, so tool 18. Order 10 gives family 1, base
        // 8 and, with a remainder of 0, grade 7, so tool 15.
        const int32_t family = (j - 1) / 5;
        const int32_t base = 8 * family;
        if (!player.HasTool(base)) {
            d.player.GetToolSkill(kFamilySkill[static_cast<std::size_t>(family)]).ApplyPendingLevel();
        }
        result = DeliverTool(d, base + kOrderGrade[static_cast<std::size_t>(j % 5)]);
        // The story flag needs both a top-grade order, one divisible by 5, and a tool that found a
        // place.
        if (result != 0 && j % 5 == 0) {
            d.SetStoryFlag(kTopGradeStoryFlag);
        }
    } else {
        result = DeliverItem(d, kFirstOrderItem + (j - kFirstItemOrder));
    }
    // Leaving before Finish keeps the order, so it can be collected once there is room.
    if (result == 0) {
        return kSmithNoDelivery;
    }
    order.Finish();
    return result;
}

int32_t SkillOfFamily(int32_t family)
{
    return family >= 0 && family < static_cast<int32_t>(kFamilySkill.size())
               ? kFamilySkill[static_cast<std::size_t>(family)]
               : -1;
}

} // namespace FARMMAIN::PlayerCommandRules
