#pragma once

#include <cstdint>
#include <vector>

#include "game/scenes/storage/cboxbasewindow.h"
#include "ui/gamestate/gamestatetypes.h"

// The container side over one of the house's stores of item stacks, 24 a
// page: which items it admits, which stack an item goes onto, and the sort
// by the store's order table. A house without the store shows one empty
// page that accepts nothing.
class CHouseStoreWindow : public CBoxBaseWindow {
public:
    CHouseStoreWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex, HouseStore houseStore,
                      int32_t titleMessage);

    void Build() override;
    void Refill() override { RefreshCells(); }
    void RefreshCells() override;
    void RefreshVisibleCells() override;
    bool HasItemAtCursor() override;
    bool CanAcceptItem(const StockSlot& item) override;
    StockSlot GetStack(int32_t index) const override;
    void TakeCount(int32_t index, int32_t n) override;
    int32_t PutRecord(const StockSlot& item, int32_t count, int32_t& target) override;
    void SortContents() override;

    // The store's stacks; the shipment list keeps its own.
    virtual int32_t StackCount() const;
    virtual void WriteStack(int32_t index, const StockSlot& stack);
    virtual void ShowStack(CListDisp_pp_item& cell, int32_t index);

    // The stack the item goes onto: a matching stack with room, else the
    // first empty one; -1 for none.
    // `exact`: the variants equal (a sort puts each quality back apart).
    int32_t FindStack(const StockSlot& item, bool exact = false) const;

    const HouseStore store;
    const int32_t title;

protected:
    // Whether the store takes the item at all.
    virtual bool Admits(int32_t item) const = 0;
    // Whether a stack of `held` variant takes a piece of `given` variant.
    virtual bool VariantMatches(int32_t held, int32_t given) const { return held == given; }
    // The item ids in sort order.
    virtual const std::vector<int32_t>& SortOrder() const = 0;

private:
    // Places the pieces without asking Admits: the pieces that found no room.
    int32_t Place(const StockSlot& item, int32_t count, int32_t& target, bool exact = false);
};

// Item ids from inclusive ranges, in the ranges' order.
std::vector<int32_t> IdsFromRanges(std::initializer_list<std::pair<int32_t, int32_t>> ranges);
