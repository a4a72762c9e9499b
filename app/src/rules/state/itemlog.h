#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rules/state/itemtable.h"

namespace FARMMAIN {

// Everything ever shipped, per item, and the money the day's shipments are
// worth. Counts and values saturate at 1,000,000,000.
struct ItemLog {
    static constexpr uint32_t kLimit = 1'000'000'000;
    static constexpr int32_t kGradeCount = 5;
    static constexpr int32_t kCategoryCount = 5;
    static constexpr int32_t kMilestoneCount = 6;

    struct Entry {
        uint32_t shipped = 0;
        // Pieces shipped beyond the limit.
        uint32_t overflow = 0;
        std::array<uint32_t, kGradeCount> perGrade{};
        uint8_t recorded = 0;
        // Announced: 10^4, 10^5, ... 10^9 pieces.
        std::array<uint8_t, kMilestoneCount> milestones{};
    };

    uint32_t dayTotal = 0;
    std::array<uint32_t, kCategoryCount> dayCategory{};
    std::array<Entry, kItemCount> entries{};

    static const std::array<int32_t, 17>& CropItems();
    static const std::array<int32_t, 20>& OreItems();

    // Records `count` pieces of the item; false when it has no price. The
    // crop achievements are checked either way.
    bool RecordShipment(const ItemRecord& record, int32_t count);
    // The same for each of the first n stacks that is not empty.
    void RecordShipmentList(const ItemStack* stacks, int32_t n);
    // Ids above 420 are ignored.
    void MarkRecorded(int32_t id);
    bool IsRecorded(int32_t id) const;
    // The shipped total of a recorded item, else 0.
    uint32_t GetCount(int32_t id) const;
    uint32_t GetDayTotal() const { return dayTotal; }
    // The day value of shipping category 0..4; 0 for others.
    uint32_t GetDayCategoryValue(int32_t category) const;
    void ClearDayValue();
    // Grade -1: shipped at all; 0..4: shipped at that grade.
    bool HasRecordedAllPricedItems(int32_t grade) const;
    bool AllCropsShipped(int32_t grade) const;
    bool AllOresShipped(int32_t grade) const;
    // Milestone k 0..5; other k read 0 and write nothing.
    bool IsRecordedAtQuality(int32_t id, int32_t k) const;
    void SetMilestone(int32_t id, int32_t k, uint8_t value);

private:
    bool IsShipped(int32_t id, int32_t grade) const;
    void CheckCropAchievements() const;
};

// Field messages announcing a shipment (the item id is their argument).
constexpr int32_t kShipMilestoneMessage = 1146;
constexpr int32_t kAllShippedMessage = 1152;
// Script variable that, once set, stops the all-shipped message.
constexpr uint32_t kAllShippedVar = 564;

// One piece shipped through the map manager: records it and returns the
// messages to show, in order. The all-shipped message is checked on every
// call, also when the count did not rise.
std::vector<int32_t> ShipOnePiece(ItemLog& log, const ItemRecord& record);
// `count` pieces shipped by the player: records them and returns the
// messages to show, in order.
std::vector<int32_t> ShipPieces(ItemLog& log, const ItemRecord& record, int32_t count);

} // namespace FARMMAIN
