#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "rules/state/itemcontainer.h"
#include "rules/state/mailflags.h"
#include "rules/state/noneids.h"
#include "rules/state/recordslot.h"

namespace FARMMAIN {

// The player's house: levels, furnishing choices and flags, the kitchen,
// the refrigerator and the shelf, the record player, the tool box and the
// mail flags. The setters keep every house-level rule; the fields are
// public for the save models, which read and write them as stored.
struct HouseState {
    static constexpr int32_t kMaxLevel = 2;
    static constexpr int32_t kMaxUpgrade = 4;
    static constexpr int32_t kMaxStoreLevel = 3;
    static constexpr int32_t kChoiceCount = 5;
    static constexpr int32_t kFlagCount = 13;
    static constexpr int32_t kUtensilCount = 8;
    // Where the object manager keeps the items stashed in the house.
    static constexpr int32_t kStashKey = 30;
    static constexpr int32_t kStashRow = 10;
    // Record order: flags 1..10, then the placed item, then flags 11..13.
    static constexpr int32_t kFirstLateFlag = 11;

    enum Choice : int32_t { kChoiceA = 0, kChoiceB, kChoiceC, kChoiceD, kChoiceE };

    uint8_t level = 0;
    uint8_t upgrade = 0;
    uint8_t refrigeratorLevel = 0;
    uint8_t shelfLevel = 0;
    std::array<int32_t, kChoiceCount> choices{};
    std::array<uint8_t, 10> flags{};
    int32_t placedItem = kItemNone;
    int32_t placedItemDays = 0;
    std::array<uint8_t, 3> lateFlags{1, 0, 0};
    int32_t displayedItem = kItemNone;
    uint8_t level2Mark = 0;
    uint8_t kitchen = 0;
    std::array<uint8_t, kUtensilCount> utensils{};
    ItemContainer refrigerator{ItemContainer::Kind::Refrigerator, 1};
    uint16_t refrigeratorValue = 0;
    ItemContainer shelf{ItemContainer::Kind::Shelf, 0};
    uint16_t shelfValue = 0;
    RecordSlot records;
    ToolBox toolBox = MakeToolBox();
    MailFlags mail;

    static ToolBox MakeToolBox();

    uint8_t GetLevel() const { return level; }
    uint8_t GetUpgradeA() const { return upgrade; }
    uint8_t GetRefrigeratorLevel() const { return refrigeratorLevel; }
    uint8_t GetShelfLevel() const { return shelfLevel; }
    // Choice 0..4 (A..E); 0 for other indexes. Inline, like the flags and
    // utensils, for the house models below the rules. GetChoice(0..2) is
    // also called GetOptionA, GetOptionB and GetOptionC.
    int32_t GetChoice(int32_t choice) const
    {
        return choice >= 0 && choice < kChoiceCount ? choices[static_cast<std::size_t>(choice)] : 0;
    }
    // Flag 1..13; 0 for other numbers.
    uint8_t GetFlag(int32_t flag) const
    {
        if (flag < 1 || flag > kFlagCount) return 0;
        if (flag < kFirstLateFlag) return flags[static_cast<std::size_t>(flag - 1)];
        return lateFlags[static_cast<std::size_t>(flag - kFirstLateFlag)];
    }
    // The flags behind event-script variables 24, 28..32 and 34.
    uint8_t GetVar24Flag() const { return GetFlag(1); }
    uint8_t GetVar28Flag() const { return GetFlag(9); }
    uint8_t GetVar29Flag() const { return GetFlag(5); }
    uint8_t GetVar30Flag() const { return GetFlag(11); }
    uint8_t GetVar31Flag() const { return GetFlag(12); }
    uint8_t GetVar32Flag() const { return GetFlag(10); }
    uint8_t GetVar34Flag() const { return GetFlag(13); }
    // The flags the shops sell as goods types 16 (the maker) and 57 (the
    // large television).
    uint8_t GetShopFlag16() const { return GetFlag(7); }
    uint8_t GetShopFlag57() const { return GetFlag(6); }
    int32_t GetPlacedItem() const { return placedItem; }
    int32_t GetPlacedItemDays() const { return placedItemDays; }
    int32_t GetDisplayedItem() const { return displayedItem; }
    uint8_t GetLevel2Mark() const { return level2Mark; }
    bool HasKitchen() const { return kitchen != 0; }
    // Utensil 0..7; 0 for other indexes.
    uint8_t GetUtensil(int32_t utensil) const
    {
        return utensil >= 0 && utensil < kUtensilCount ? utensils[static_cast<std::size_t>(utensil)] : 0;
    }

    // Null while the level is 0.
    ItemContainer* GetRefrigerator() { return refrigeratorLevel != 0 ? &refrigerator : nullptr; }
    const ItemContainer* GetRefrigerator() const { return refrigeratorLevel != 0 ? &refrigerator : nullptr; }
    ItemContainer* GetShelf() { return shelfLevel != 0 ? &shelf : nullptr; }
    const ItemContainer* GetShelf() const { return shelfLevel != 0 ? &shelf : nullptr; }
    // Null while flag 4 (the record player is built) is clear.
    RecordSlot* GetRecordShelf() { return GetFlag(4) != 0 ? &records : nullptr; }
    const RecordSlot* GetRecordShelf() const { return GetFlag(4) != 0 ? &records : nullptr; }
    ItemContainer* GetRefrigeratorB() { return GetRefrigerator(); }
    ItemContainer* GetShelfB() { return GetShelf(); }
    RecordSlot* GetFlaggedRecord() { return GetRecordShelf(); }
    ToolBox& GetToolBox() { return toolBox; }
    const ToolBox& GetToolBox() const { return toolBox; }
    MailFlags& GetMailFlags() { return mail; }
    const MailFlags& GetMailFlags() const { return mail; }

    // Level + 1 up to 2, with the kitchen from level 1; the stashed house
    // items are then laid out again for the new size. Returns the level.
    int32_t RaiseHouseLevel();
    void RaiseUpgradeA();
    // Each raise resizes its store to 72 stacks a level; the shelf's third
    // level needs a house above level 0. Both return the level.
    int32_t RaiseRefrigeratorLevel();
    int32_t RaiseShelfLevel();
    // A from house level 1, B..E at house level 2; false when refused.
    bool SetChoice(int32_t choice, int32_t value);
    // Stores 1 when the house level allows the flag; false when refused.
    bool SetFlag(int32_t flag);
    // At house level 2, once.
    void SetLevel2Mark();
    void BuildKitchen();
    // Needs the kitchen; other indexes are ignored.
    void AddUtensil(int32_t utensil);
    void AddUtensil0() { AddUtensil(0); }
    void AddUtensil1() { AddUtensil(1); }
    void AddUtensil2() { AddUtensil(2); }
    void AddUtensil3() { AddUtensil(3); }
    void AddUtensil4() { AddUtensil(4); }
    void AddUtensil5() { AddUtensil(5); }
    void AddUtensil6() { AddUtensil(6); }
    void AddUtensil7() { AddUtensil(7); }
    void SetDisplayedItem(int32_t item) { displayedItem = item; }
    // The days come from the item: the flowers 256..261 last 2..10 days.
    void SetPlacedItem(int32_t item);
};

} // namespace FARMMAIN
