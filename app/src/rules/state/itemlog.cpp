// The shipping log: per-item counts, recorded marks and the day's shipment value, saturating.
#include "rules/state/itemlog.h"

#include <algorithm>
#include <cstddef>

#include "rules/script/vars/scriptvars.h"
#include "sys/steam/ccrossachieve.h"

namespace FARMMAIN {

namespace {

// Keeps the shipping history per item and the running value of the day, and works out which
// messages and achievements a shipment brings. The ship functions at the end compare an item's
// total before and after RecordShipment to find milestones, then test whether every priced item
// has been shipped. RecordShipment raises the item's counters, adds the value to the day's totals
// and has the crop achievements checked. Totals stop at a fixed limit instead of wrapping, and
// lookups test ids, grades and milestone numbers before indexing.
constexpr std::array<int32_t, 17> kCrops = {0, 1, 2, 4, 3, 5, 6, 7, 9, 8, 10, 11, 12, 14, 13, 21, 22};
constexpr std::array<int32_t, 20> kOres = {286, 287, 288, 289, 290, 291, 292, 297, 295, 296,
                                           293, 294, 298, 299, 300, 301, 302, 303, 304, 305};

constexpr int kAllCropsAchievement = 18;
constexpr int kAllCropsBestAchievement = 19;
constexpr int32_t kBestGrade = 4;

// The last milestone equals kLimit, so a total that stops at the limit still reaches it.
constexpr std::array<uint32_t, ItemLog::kMilestoneCount> kMilestones = {
    10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000,
};

bool IsItem(int32_t id) { return id >= 0 && id < kItemCount; }

// Adds without passing the limit; what does not fit is returned.
uint64_t AddCapped(uint32_t& value, uint64_t add)
{
    // With value at 999,999,990 and add at 25, room is 10: value becomes the limit and 15 is
    // returned. A value already above the limit is left as it is.
    const uint64_t room = value < ItemLog::kLimit ? ItemLog::kLimit - value : 0;
    const uint64_t taken = std::min(add, room);
    value = static_cast<uint32_t>(value + taken);
    return add - taken;
}

void AddSaturated(uint32_t& value, uint64_t add)
{
    // The sum is formed in 64 bits, since a 32-bit one would wrap before the cap could apply.
    value = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{value} + add, UINT32_MAX));
}

} // namespace

const std::array<int32_t, 17>& ItemLog::CropItems() { return kCrops; }
const std::array<int32_t, 20>& ItemLog::OreItems() { return kOres; }

bool ItemLog::RecordShipment(const ItemRecord& record, int32_t count)
{
    const int32_t price = record.GetPrice();
    if (price <= 0 || !IsItem(record.itemId)) {
        CheckCropAchievements();
        return false;
    }
    // A negative count from a script ships nothing.
    const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
    const bool graded = record.grade < kGradeCount;
    Entry& e = entries[static_cast<std::size_t>(record.itemId)];
    if (n != 0) {
        e.recorded = 1;
        if (graded) {
            AddSaturated(e.perGrade[record.grade], n);
        }
        if (e.shipped < kLimit) {
            AddSaturated(e.overflow, AddCapped(e.shipped, n));
        }
    }
    // A grade outside 0..4 that is not none takes no factor.
    ItemRecord priced = record;
    if (!graded) {
        // Works on a copy, so the caller's record keeps its grade.
        priced.grade = kGradeNone;
    }
    const int64_t value = ShippingValue(priced, static_cast<int32_t>(n));
    const uint64_t v = value > 0 ? static_cast<uint64_t>(value) : 0;
    AddCapped(dayTotal, v);
    // A record with a category outside the table still counts in dayTotal, so the categories need
    // not add up to the total.
    if (record.category >= 0 && record.category < kCategoryCount) {
        AddCapped(dayCategory[static_cast<std::size_t>(record.category)], v);
    }
    CheckCropAchievements();
    return true;
}

void ItemLog::RecordShipmentList(const ItemStack* stacks, int32_t n)
{
    if (stacks == nullptr) {
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const ItemStack& s = stacks[i];
        if (s.IsEmpty()) {
            CheckCropAchievements();
        } else {
            RecordShipment(s.item, s.GetCount());
        }
    }
}

void ItemLog::MarkRecorded(int32_t id)
{
    if (IsItem(id)) {
        entries[static_cast<std::size_t>(id)].recorded = 1;
    }
}

bool ItemLog::IsRecorded(int32_t id) const { return IsItem(id) && entries[static_cast<std::size_t>(id)].recorded != 0; }

uint32_t ItemLog::GetCount(int32_t id) const
{
    return IsRecorded(id) ? entries[static_cast<std::size_t>(id)].shipped : 0;
}

uint32_t ItemLog::GetDayCategoryValue(int32_t category) const
{
    return (category >= 0 && category < kCategoryCount) ? dayCategory[static_cast<std::size_t>(category)] : 0;
}

void ItemLog::ClearDayValue()
{
    dayTotal = 0;
    dayCategory.fill(0);
}

// A negative grade asks for any shipment, and a grade of 5 or more is never shipped. MarkRecorded
// alone is not enough, because the counters stay 0. Pieces without a valid grade raise the total
// but no grade counter.
bool ItemLog::IsShipped(int32_t id, int32_t grade) const
{
    if (!IsRecorded(id)) return false;
    const Entry& e = entries[static_cast<std::size_t>(id)];
    if (grade < 0) return e.shipped != 0;
    return grade < kGradeCount && e.perGrade[static_cast<std::size_t>(grade)] != 0;
}

bool ItemLog::HasRecordedAllPricedItems(int32_t grade) const
{
    for (int32_t id = 0; id < kItemCount; ++id) {
        // Prices come from the active table, so switching tables changes which items are required.
        // Items without a price are passed over.
        if (ItemTable::GetPriceById(id) > 0 && !IsShipped(id, grade)) {
            return false;
        }
    }
    return true;
}

bool ItemLog::AllCropsShipped(int32_t grade) const
{
    return std::all_of(kCrops.begin(), kCrops.end(), [&](int32_t id) { return IsShipped(id, grade); });
}

bool ItemLog::AllOresShipped(int32_t grade) const
{
    return std::all_of(kOres.begin(), kOres.end(), [&](int32_t id) { return IsShipped(id, grade); });
}

// Despite the name, k selects a milestone and not a grade: this reads the mark that SetMilestone
// writes.
bool ItemLog::IsRecordedAtQuality(int32_t id, int32_t k) const
{
    if (!IsItem(id) || k < 0 || k >= kMilestoneCount) return false;
    return entries[static_cast<std::size_t>(id)].milestones[static_cast<std::size_t>(k)] != 0;
}

void ItemLog::SetMilestone(int32_t id, int32_t k, uint8_t value)
{
    if (IsItem(id) && k >= 0 && k < kMilestoneCount) {
        entries[static_cast<std::size_t>(id)].milestones[static_cast<std::size_t>(k)] = value;
    }
}

// These two go to the service directly, without the bridge's stamp and save.
void ItemLog::CheckCropAchievements() const
{
    pel::CCrossCAchieve* service = pel::GetAchieveInstance();
    if (service == nullptr) {
        return;
    }
    // Asking the service first spares the scan of the crops once the achievement is unlocked. If
    // the service was absent when the last crop was shipped, a later shipment can still unlock it.
    if (!service->IsUnlocked(kAllCropsAchievement) && AllCropsShipped(-1)) {
        service->Unlock(kAllCropsAchievement);
    }
    if (!service->IsUnlocked(kAllCropsBestAchievement) && AllCropsShipped(kBestGrade)) {
        service->Unlock(kAllCropsBestAchievement);
    }
}

namespace {

// Does not set the variable itself, so once everything is shipped the message comes back with each
// call until the variable is set elsewhere.
void AddAllShippedMessage(const ItemLog& log, std::vector<int32_t>& out)
{
    if (GetScriptVar(kAllShippedVar) == 0 && log.HasRecordedAllPricedItems(-1)) {
        out.push_back(kAllShippedMessage);
    }
}

} // namespace

std::vector<int32_t> ShipOnePiece(ItemLog& log, const ItemRecord& record)
{
    std::vector<int32_t> messages;
    const uint32_t before = log.GetCount(record.itemId);
    log.RecordShipment(record, 1);
    const uint32_t after = log.GetCount(record.itemId);
    for (std::size_t k = 0; after > before && k < kMilestones.size(); ++k) {
        // Equality is enough because one piece raises the total by one: going from 9,999 to 10,000
        // gives message 1146. Requiring a rise keeps a total resting at the limit from announcing
        // the last milestone again.
        if (after == kMilestones[k]) {
            messages.push_back(kShipMilestoneMessage + static_cast<int32_t>(k));
        }
    }
    AddAllShippedMessage(log, messages);
    return messages;
}

std::vector<int32_t> ShipPieces(ItemLog& log, const ItemRecord& record, int32_t count)
{
    std::vector<int32_t> messages;
    const uint32_t before = log.GetCount(record.itemId);
    log.RecordShipment(record, count);
    const uint32_t after = log.GetCount(record.itemId);
    for (std::size_t k = 0; after > before && k < kMilestones.size(); ++k) {
        // Each milestone covers the totals up to just below the next, so a large shipment
        // announces the highest one reached. Going from 9,500 to 209,500 gives message 1147 and
        // passes over 1146.
        const uint32_t top = k + 1 < kMilestones.size() ? kMilestones[k + 1] - 1 : ItemLog::kLimit;
        // The mark is read here but not written. Unless the caller sets it with SetMilestone, the
        // next shipment within the same range announces the milestone again.
        if (!log.IsRecordedAtQuality(record.itemId, static_cast<int32_t>(k)) && after >= kMilestones[k] &&
            after <= top) {
            messages.push_back(kShipMilestoneMessage + static_cast<int32_t>(k));
            break;
        }
    }
    AddAllShippedMessage(log, messages);
    return messages;
}

} // namespace FARMMAIN
