#pragma once

#include <vector>

#include "ui/gamestate/gamestatetypes.h"

// The rucksack's item slots: reading, taking, putting away, the cursor and the
// held slot, and the grids' moves on whole slots. Every read answers "none" and
// every change does nothing until the rules install their live view
// (ui/gamestateview.h).
class RucksackView {
public:
    static constexpr int32_t kNoItem = GameStateNone::kNoItem;

    virtual ~RucksackView() = default;

    // The rucksack's item slots. Indices outside the slots read an empty
    // slot and change nothing.
    virtual int32_t GetRucksackSlotCount() const { return 0; }
    virtual StockSlot GetRucksackSlot(int32_t /*index*/) const { return {}; }

    // -1 while no slot is selected.
    virtual int32_t GetRucksackSelectedIndex() const { return -1; }
    virtual void EmptyRucksackSlot(int32_t /*index*/) {}

    // Takes n pieces; taking the whole count empties the slot.
    virtual void TakeRucksackCount(int32_t /*index*/, int32_t /*n*/) {}

    // The days the player has had the rucksack, up to 7
    // (`PlayerRecord::GetRucksackDays`).
    virtual int32_t GetRucksackDays() const { return 0; }

    // Putting goods away. The rucksack's item stacks (9 a slot): the pieces of n
    // that would not fit, and adding that gives the pieces that did not fit.
    // Without a record nothing fits.
    virtual int32_t GetRucksackItemOverflow(int32_t /*item*/, int32_t n) const { return n; }
    virtual int32_t AddRucksackItem(int32_t /*item*/, int32_t n) { return n; }

    // The gift flag of a rucksack item slot (0: not wrapped).
    virtual uint8_t GetRucksackSlotGift(int32_t /*index*/) const { return 0; }

    // The rucksack's cursor slot (-1 without a record); an index outside
    // the slots leaves it.
    virtual int32_t GetRucksackCursor() const { return -1; }
    virtual void SetRucksackCursor(int32_t /*index*/) {}

    // The held slot's item; kNoItem while none is held.
    virtual int32_t GetRucksackSelectedItemId() const { return kNoItem; }

    // The item grids' moves on whole slots. A copy takes every field of the source
    // slot; an item slot keeps at most 9 pieces, and the add gives the pieces that
    // did not fit.
    virtual void CopyRucksackSlot(int32_t /*source*/, int32_t /*target*/) {}
    virtual void SwapRucksackSlots(int32_t /*a*/, int32_t /*b*/) {}
    virtual int32_t AddRucksackSlotCount(int32_t /*index*/, int32_t n) { return n; }

    // Whether an item slot is empty.
    virtual bool HasEmptyRucksackSlot() const { return false; }

    // The item and tool grids of the menu and storage screens.
    // The rucksack's level (0..2, 8 item and 4 tool slots a level); the
    // held slot let go.
    virtual int32_t GetRucksackLevel() const { return 0; }
    virtual void ClearRucksackSelection() {}

    // The first item slot other than `excluded` that the item stacks onto
    // (never for a wrapped source), else the first empty one; -1 for none.
    virtual int32_t FindSlotForItem(int32_t /*item*/, int32_t /*variant*/, int32_t /*excluded*/,
                                    uint8_t /*wrapped*/) const
    {
        return -1;
    }

    // Puts n of the item into such slots, 9 a slot: the pieces that did
    // not fit; `destination` the last slot that took some (-1 none).
    virtual int32_t AddItemRecord(int32_t /*item*/, int32_t /*variant*/, int32_t n, int32_t /*excluded*/,
                                  uint8_t /*wrapped*/, int32_t& destination)
    {
        destination = -1;
        return n;
    }

    // A slot's gift wrapping taken off.
    virtual void ClearRucksackSlotGift(int32_t /*index*/) {}

    // Recomputes the wrapped flag of the item slot from its item.
    virtual void RefreshRucksackSlotFlag(int32_t /*index*/) {}

    // One fresh piece of the item in the first empty item slot, its
    // wrapped flag computed: that slot, or -1 when none is empty.
    virtual int32_t PutWrappedRucksackItem(int32_t /*item*/, int32_t /*variant*/) { return -1; }

    // Whether an item slot holds the item.
    virtual bool RucksackHoldsItem(int32_t /*item*/) const { return false; }

    // Whether a copy of the rucksack with taken[i] pieces out of slot i has
    // room for n of the item.
    virtual bool RucksackHasRoomAfter(int32_t /*item*/, int32_t /*n*/, const std::vector<int32_t>& /*taken*/) const
    {
        return false;
    }

    // The house containers and the shipping box: an item slot copied field by
    // field and written back.
    struct RucksackSlotCopy {
        int32_t kind = 0;
        uint8_t wrapped = 0;
        uint16_t count = 0;
        int32_t item = 421;
        int32_t itemClass = 0;
        int32_t category = 0;
        uint8_t grade = 255;
        bool operator==(const RucksackSlotCopy&) const = default;
    };
    virtual RucksackSlotCopy GetRucksackSlotCopy(int32_t /*index*/) const { return {}; }
    virtual void SetRucksackSlotCopy(int32_t /*index*/, const RucksackSlotCopy& /*slot*/) {}

    // The pieces of an item over the item slots.
    virtual int32_t CountRucksackItem(int32_t /*item*/) const { return 0; }
};

// Never null: the installed view, or the one answering none.
RucksackView* GetRucksackView();
