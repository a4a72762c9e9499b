#pragma once

#include <cstdint>
#include <memory>

#include "game/talk/cadvuilabel.h"
#include "ui/gamestate/gamestatetypes.h"
#include "ui/items/citemselectwindowbase.h"

// The rucksack page's grid: up to three rows of eight cells over the
// rucksack's item slots, cell i showing slot i, with the list caption.
class CProperty_pp_win_01 : public CItemSelectWindowBase {
public:
    static constexpr const char* kWindowLayout = "pp_win_01.zem";
    static constexpr const char* kRowLayout = "pp_item_column.zem";
    static constexpr int32_t kColumns = 8;
    static constexpr int32_t kRows = 3;
    static constexpr int32_t kCaptionMessage = 19000000;
    static constexpr uint32_t kCaptionColour = 0xff6d4227;

    CProperty_pp_win_01();
    ~CProperty_pp_win_01() override;

    void Build() override;
    bool HasItemAtCursor() override;
    bool CanAddToOtherSlot(const StockSlot& item, uint8_t wrapped) override;
    int32_t AddToOtherSlot(const StockSlot& item, int32_t count, int32_t* destination, uint8_t wrapped) override;
    void RefreshCells() override;
    StockSlot GetSlot(int32_t index) const;

    std::unique_ptr<CAdvUILabel> caption;
};
