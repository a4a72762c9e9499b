#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rules/state/itemtable.h"

namespace FARMMAIN {

// A house store of item stacks, 72 per level.
class ItemContainer {
public:
    enum class Kind { Refrigerator, Shelf };
    static constexpr int32_t kStacksPerLevel = 72;
    static constexpr int32_t kMaxLevel = 3;

    explicit ItemContainer(Kind kind, int32_t level = 1);

    Kind GetKind() const { return m_kind; }
    int32_t Size() const { return static_cast<int32_t>(m_stacks.size()); }
    // Levels outside 0..3 are clamped.
    void Resize(int32_t level);
    // Out-of-range indices read an empty stack / give null.
    const ItemStack& GetStack(int32_t index) const;
    ItemStack* MutableStack(int32_t index);

    int32_t CountItem(int32_t id) const; // also called CountItemB
    int32_t CountItemWithGrade(int32_t id, uint8_t grade) const;
    int16_t FindItem(int32_t id) const;
    int16_t FindFirstEmpty() const;
    int16_t FindLastEmpty() const;
    int16_t FindSlotForItem(int32_t id, uint8_t grade) const;
    // Room for the item, counting each stack up to its real limit; none
    // for an item of another class than the store takes.
    int64_t CountFreeSpace(int32_t id) const;
    bool HasRoomFor(int32_t id, int32_t n) const;
    // Both return the count that was not stored.
    int32_t AddItem(int32_t id, int32_t n);
    int32_t AddItemWithGrade(int32_t id, int32_t n, uint8_t grade, int16_t* outIndex = nullptr);

private:
    bool Accepts(int32_t id) const;
    bool Matches(const ItemStack& s, int32_t id, uint8_t grade) const;

    Kind m_kind;
    std::vector<ItemStack> m_stacks;

    // The save writes and reads the stacks as they are.
    friend struct SaveAccess;
};

// The house's 72 tool slots.
class ToolBox {
public:
    static constexpr int32_t kSlotCount = 72;
    // A new slot made from another slot's tool takes at most this many.
    static constexpr int32_t kNewSlotLimit = 99;

    ToolBox();

    const ToolSlot& GetSlotAt(int32_t index) const;
    ToolSlot* MutableSlotAt(int32_t index);
    int32_t CountTool(int32_t tool) const;
    int64_t CountFreeSpace(int32_t tool) const;
    int16_t FindTool(int32_t tool) const;
    int16_t FindFirstEmpty() const;
    int16_t FindLastEmpty() const;
    int16_t FindSlotForTool(int32_t tool) const;
    int32_t AddTool(int32_t tool, int32_t n);
    int32_t AddToolSlot(const ToolSlot& slot, int32_t n, int16_t* outIndex = nullptr);
    bool HasRoomFor(int32_t tool, int32_t n) const;

private:
    std::array<ToolSlot, kSlotCount> m_slots{};
};

} // namespace FARMMAIN
