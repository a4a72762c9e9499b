#pragma once

#include <cstdint>
#include <vector>

#include "rules/state/itemtable.h"

namespace FARMMAIN {

// One item slot of the rucksack; it holds an item while its id is 420 or less.
struct RucksackSlot {
    static constexpr int32_t kLimit = 9;

    int32_t kind = 0;
    uint8_t wrapped = 0;
    uint16_t count = 0;
    int32_t itemId = kItemNone;
    int32_t itemClass = kItemClassFood;
    int32_t category = 4;
    uint8_t grade = 255;

    void InitEmpty() { *this = RucksackSlot{}; }
    static RucksackSlot FromItemRecord(const ItemRecord& record, uint8_t grade, int32_t count);
    void SetItemRecord(const ItemRecord& record);
    ItemRecord GetItemRecord() const;
    ItemRecord GetItemIfKind0() const { return kind == 0 ? GetItemRecord() : ItemRecord::MakeEmpty(); }
    ItemRecord GetItemIfKind1() const { return kind == 1 ? GetItemRecord() : ItemRecord::MakeEmpty(); }
    bool HoldsItem() const { return itemId >= 0 && itemId < kItemCount; }
    int32_t GetKindValue() const { return kind; }
    uint8_t GetFlag() const { return wrapped; }
    void SetCount(uint16_t n) { count = n; }
    int32_t AddCount(int32_t n);
    int32_t TakeCount(int32_t n);
    // Food can always be wrapped; special goods never.
    uint8_t RefreshFlag();
};

// Item slots of at most 9 pieces and tool slots of at most 99; the tool
// slot marked 0 is the equipped tool. Indices from outside are checked.
class Rucksack {
public:
    static constexpr int32_t kToolLimit = 99;
    static constexpr int32_t kMaxLevel = 2;
    static constexpr int32_t kNotEquipped = 0xFFFF;

    Rucksack();

    int32_t GetSlotCount() const { return static_cast<int32_t>(m_items.size()); }
    const RucksackSlot& GetItemSlot(int32_t index) const;
    int32_t GetLevel() const;

    int16_t FindEmptySlot() const;
    int32_t CountEmptySlots() const;
    int16_t FindItem(int32_t id) const;
    int32_t CountItem(int32_t id) const;
    int16_t FindSlotForItem(int32_t id, uint8_t grade, int32_t excluded, bool wrapped) const;
    bool HasRoomFor(const ItemRecord& record, int32_t n) const;
    int32_t CountOverflow(const ItemRecord& record, int32_t n) const;
    int16_t AddItemRecord(const ItemRecord& record, int32_t n, bool select, int32_t* outRest = nullptr,
                          int16_t* outIndex = nullptr, int32_t excluded = -1, bool wrapped = false);
    int16_t AddItem(int32_t id, int32_t n, bool select, int32_t* outRest = nullptr, bool wrapped = false);
    RucksackSlot TakeSlot(int32_t index); // also called TakeItemSlot
    RucksackSlot TakeCountFromSlot(int32_t index, int32_t n);

    void ClearSelection() { m_selected = -1; }
    int16_t GetSelectedIndex() const { return m_selected; }
    int16_t GetCursor() const { return m_cursor; }
    int32_t GetSelectedItemId() const;
    uint8_t GetSelectedFlag() const;
    RucksackSlot GetSelectedSlotCopy() const;
    RucksackSlot TakeSelectedSlot();
    bool SetCursor(int32_t index);
    int32_t SelectRememberedSlot();
    void Enlarge();

    int32_t GetToolSlotCount() const { return static_cast<int32_t>(m_tools.size()); }
    const ToolSlot& GetToolSlot(int32_t index) const;
    int16_t FindEmptyToolSlot() const;
    int16_t FindToolIndex(int32_t tool) const;
    int16_t FindToolSlotForTool(int32_t tool, int32_t excluded = -1) const;
    int32_t CountTool(int32_t tool) const;
    bool HasToolRoomFor(int32_t tool, int32_t n) const;
    int32_t CountToolOverflow(int32_t tool, int32_t n) const;
    int16_t FindToolSlotByMark(int32_t mark) const;
    // An index outside the tool slots is ignored.
    void SetToolMark(int32_t index, int32_t mark);
    ToolSlot GetToolSlotByMark(int32_t mark) const;
    int32_t GetEquippedToolId(int32_t equipValue = 0) const;
    ToolSlot GetEquippedToolSlot() const { return GetToolSlotByMark(0); }
    int32_t ReplaceEquippedTool(int32_t tool);
    void EquipAfterUpgradableTool();
    int32_t AddTool(int32_t tool, int32_t n, int32_t* outRest = nullptr);
    int32_t AddToolSlot(const ToolSlot& slot, int32_t n, int32_t excluded = -1, int16_t* outIndex = nullptr);
    // The pieces left in the slot; an index outside the tool slots takes
    // nothing and gives 0.
    int32_t TakeToolCount(int32_t index, int32_t n);
    // The whole slot, which is left empty with its mark; an empty slot for
    // an index outside the tool slots.
    ToolSlot TakeToolSlot(int32_t index);

    // The slot itself for the moves of the item grids; null outside the
    // slots.
    RucksackSlot* EditItemSlot(int32_t index);
    ToolSlot* EditToolSlot(int32_t index);
    // Slot `index` computes its flag again; its flag (0 for an index
    // outside the item slots).
    uint8_t RefreshSlotFlag(int32_t index);
    // The empty slot `index` becomes n (at most a slot's limit) of the
    // record; false, nothing changed, for a slot outside or holding an item.
    bool PutInEmptySlot(int32_t index, const ItemRecord& record, int32_t n);

private:
    bool ValidItem(int32_t index) const { return index >= 0 && index < GetSlotCount(); }
    int64_t RoomFor(const ItemRecord& record) const;
    int64_t ToolRoomFor(int32_t tool) const;
    void Remark(int16_t equipped);

    std::vector<RucksackSlot> m_items;
    std::vector<ToolSlot> m_tools;
    int16_t m_selected = -1;
    int16_t m_cursor = 0;

    // The save writes and reads the lists as they are.
    friend struct SaveAccess;
};

// What the player carries above the head.
struct HeldObject {
    enum : int32_t { kItem = 0, kGoods = 1, kDog = 2, kAnimal = 3, kBasket = 4, kReference = 5 };
    static constexpr uint16_t kNoValue = 0xFFFF;

    int32_t kind = kReference;
    uint8_t wrapped = 0;
    uint16_t value = kNoValue;
    ItemRecord item;
    int16_t animal = 0;

    bool IsEmpty() const;
    int32_t GetKind() const { return kind; }
    uint8_t GetFlag() const { return wrapped; }
    const ItemRecord& GetItemRecord() const { return item; }
    ItemRecord GetHeldItemRecord() const;
    ItemRecord GetHeldGoodsRecord() const; // also called GetToolItemRecord
    int32_t GetAnimalKind() const;         // also called GetAnimalNumber
    int32_t GetValue() const;
    void Clear();
    void SetItem(const ItemRecord& record);  // also called SetItemData
    void SetGoods(const ItemRecord& record); // also called SetKind1Data and SetToolItem
    void Set(const ItemRecord& record, uint8_t wrap);
    void AssignFrom(const RucksackSlot& slot);
    void SetDog();
    void SetAnimal(int32_t coopSlot);
    void SetBasket();
    void SetReference(uint16_t v); // also called SetMarker
    uint8_t RefreshFlag();
    RucksackSlot ToRucksackSlot() const;
};

} // namespace FARMMAIN
