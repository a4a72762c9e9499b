#pragma once

#include <cstdint>
#include <memory>

#include "game/talk/cadvuilabel.h"
#include "ui/gamestate/gamestatetypes.h"
#include "ui/items/citemselectwindowbase.h"

// The grid of the rucksack's tool slots: four columns and a row a rucksack
// level, cell i showing tool slot i. The tool box pairs it with the house
// box's grid; the menu's tool page uses it alone.
class CTool_Window_01 : public CItemSelectWindowBase {
public:
    static constexpr const char* kFrameLayout = "tool_window_01.zem";
    static constexpr const char* kLineLayout = "tool_item_column.zem";
    static constexpr int32_t kColumns = 4;
    static constexpr int32_t kRows = 3;
    static constexpr int kFirstLineNode = 5;
    static constexpr int32_t kListMessage = 19000002;
    static constexpr int kLabelSize = 50;

    explicit CTool_Window_01(uint8_t gridIndex);
    CTool_Window_01(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex);
    ~CTool_Window_01() override;

    void Build() override;
    bool MoveCursorChecked(int32_t direction) override;
    // Whether the cursor's slot holds a tool to move.
    bool HasItemAtCursor() override;
    bool CanAcceptTool(const StockSlot& tool) override;
    int32_t StoreTool(const StockSlot& tool, int32_t count, int32_t* index) override;
    bool CanAddToolToOtherSlot(const StockSlot& tool) override;
    int32_t AddToolToOtherSlot(const StockSlot& tool, int32_t count, int32_t* destination) override;
    void RefreshCells() override { Refresh(); }
    void Refresh();
    StockSlot GetToolSlot(int32_t index) const;
    // The container screens' store: the rucksack's tool slots.
    StockSlot GetStack(int32_t index) const override { return GetToolSlot(index); }
    void TakeCount(int32_t index, int32_t n) override;

    std::unique_ptr<CAdvUILabel> listLabel;

private:
    // The slot the searches leave out.
    int32_t ExcludedSlot() const;
};
