#pragma once

#include <cstdint>

#include "game/scenes/storage/cboxbasewindow.h"
#include "ui/gamestate/gamestatetypes.h"

// The rucksack's side of the item containers and the cooking screen: its
// item slots on one page, dimmed where the open container refuses them,
// and the slots the container's items are moved into.
class CItemWindow_re_window_01 : public CBoxBaseWindow {
public:
    // 0 refrigerator and cooking, 1 order shelf, 2 items 371 to 373, 3
    // shipping box.
    enum : int32_t { kFridge = 0, kShelf = 1, kSeeds = 2, kShipping = 3 };
    static constexpr int32_t kTitleMessage = 19000000;
    static constexpr uint16_t kRucksackCap = 9;
    static constexpr int32_t kNeverShipped = 322;
    static constexpr int kHiddenNodes[] = {11, 14};

    CItemWindow_re_window_01(uint8_t gridIndex, int32_t acceptMode);

    void Build() override;
    bool MoveCursorChecked(int32_t direction) override;
    void UpdateCursorCell() override;
    bool HasItemAtCursor() override;
    int32_t GetSlotByIndex(int32_t index) override { return index; }
    bool CanAcceptItem(const StockSlot& item) override;
    void RefreshCells() override;
    void RefreshVisibleCells() override { RefreshCells(); }
    void Refill() override;

    StockSlot GetStack(int32_t index) const override;
    void TakeCount(int32_t index, int32_t n) override;
    bool IsWrapped(int32_t index) const override;
    void Unwrap(int32_t index) override;
    // One rucksack slot at most per call, 9 a slot.
    int32_t PutRecord(const StockSlot& item, int32_t count, int32_t& target) override;

    // Whether the mode takes the slot's item.
    bool Takes(int32_t index) const;
    void ApplyDimming();

    int32_t mode = kFridge;

private:
    void BuildSteps();
};
