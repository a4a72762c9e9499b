#pragma once

#include <cstdint>
#include <string>

#include "game/chara/services/types.h"

// What the characters ask of the rucksack, the hands slot and the tools:
// selection, stacks in and out, tool models, the equipped tool, the can's
// water, experience and wear.
// Every call answers "none" and does nothing until the rules install
// theirs.
class CharaRucksack : public CharaServiceTypes {
public:
    virtual ~CharaRucksack() = default;

    // The rucksack's selection: item 421 and flag 0 without one.
    virtual int32_t GetSelectedItemId() const { return 421; }
    virtual uint8_t GetSelectedItemFlag() const { return 0; }
    virtual void SelectRememberedSlot() {}
    virtual void ClearRucksackSelection() {}
    // The record's hands slot: an item with its flag, or empty.
    virtual void SetHandsItem(int32_t /*item*/, uint8_t /*flag*/) {}
    virtual void EmptyHands() {}
    // Table columns; empty for none.
    virtual std::string GetToolModelName(int32_t /*tool*/) const { return {}; }
    virtual std::string GetToolTextureName(int32_t /*tool*/) const { return {}; }
    // The rucksack's equipped tool, 103 for none; the tool box cycled (2
    // previous, 3 next): 0 switched, 1 no tools, 2 a grade-5 tool stays.
    virtual int32_t GetEquippedToolId() const { return 103; }
    virtual int32_t CycleEquippedTool(int32_t /*direction*/) { return 1; }
    // Water left in the can of a tool id.
    virtual int32_t GetCanWater(int32_t /*tool*/) const { return 0; }
    // The skill of a tool id one level up when its experience is due for
    // it; false when it is not.
    virtual bool RaiseDueToolSkillLevel(int32_t /*tool*/) { return false; }
    // Tools into the rucksack's tool slots, and the HUD's carousel again.
    virtual void AddTool(int32_t /*tool*/, int32_t /*count*/) {}
    virtual void UpdateEquipCarousel() {}
    // The can: the water at (map, world x, z), whether the tile took it;
    // water spent from and the can of a tool id filled.
    virtual bool WaterAt(int32_t /*mapId*/, float /*x*/, float /*z*/) { return false; }
    virtual void UseCanWater(int32_t /*amount*/, int32_t /*tool*/) {}
    virtual void FillCan(int32_t /*tool*/) {}
    // One counted use of a tool that wears with use; true when the use
    // made it due for its successor. False without a record.
    virtual bool CountToolUse(int32_t /*tool*/) { return false; }
    // The equipped tool slot holds the tool, still equipped; and the
    // equipment panel rebuilt.
    virtual void ReplaceEquippedTool(int32_t /*tool*/) {}
    virtual void RefreshEquipPanel() {}
    // The selected slot (-1 none) and its stack.
    virtual int32_t GetSelectedSlot() const { return -1; }
    virtual ItemStack GetSelectedStack() const { return {}; }
    // The variant of the item's own record, as the map hands it out.
    virtual uint8_t GetItemVariant(int32_t /*item*/) const { return 255; }
    // The slot that takes one more of the item with that variant, -1 when
    // the rucksack has no room for it; one added, the slot it went to.
    virtual int32_t FindSlotForItem(int32_t /*item*/, uint8_t /*variant*/) const { return -1; }
    virtual int32_t AddItemToRucksack(int32_t /*item*/, uint8_t /*variant*/) { return -1; }
    // Taken from the selected stack: what is left (0 empties the slot).
    virtual int32_t TakeFromSelectedStack(int32_t /*count*/) { return 0; }
    // The selected stack out of the rucksack, whole.
    virtual void RemoveSelectedStack() {}
    // The hands slot: the item with its variant and flag.
    virtual void SetHandsStack(int32_t item, uint8_t /*variant*/, uint8_t flag) { SetHandsItem(item, flag); }
    // One piece of the equipped tool taken from its slot.
    virtual void TakeEquippedToolPiece() {}
    // A stack into the rucksack whole (its flag kept): the first slot it
    // went to, -1 (nothing added) when the rucksack cannot take it all.
    virtual int32_t AddStackToRucksack(const ItemStack& /*stack*/) { return -1; }
    // A slot's flag computed again; its new flag.
    virtual uint8_t RefreshSlotFlag(int32_t /*slot*/) { return 0; }
    // The slot selected and remembered.
    virtual void SelectSlotRemembered(int32_t /*slot*/) {}
    // The first empty rucksack slot, -1 for none; an empty slot filled.
    virtual int32_t FindEmptyRucksackSlot() const { return -1; }
    virtual void PutStackInSlot(int32_t /*slot*/, int32_t /*item*/, int32_t /*count*/) {}
    // The record's hands slot: its kind and item (421 empty).
    virtual void GetHandsSlot(int32_t& kind, int32_t& item) const
    {
        kind = 0;
        item = 421;
    }
};

// The installed services' Rucksack view; never null.
CharaRucksack* GetCharaRucksack();
