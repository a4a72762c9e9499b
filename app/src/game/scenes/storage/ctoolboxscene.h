#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/storage/cboxbasescene.h"
#include "game/scenes/storage/cboxbasewindow.h"
#include "ui/gamestate/gamestatetypes.h"

// The house tool box's 72 slots, 24 a page. A new slot takes at most 99
// of a tool, a slot of a stackable tool fills up to 999.
class CToolBoxWindow : public CBoxBaseWindow {
public:
    static constexpr int32_t kTitleMessage = 19000010;
    static constexpr int32_t kSlots = 72;

    CToolBoxWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex);

    void Build() override;
    void Refill() override { RefreshCells(); }
    void RefreshCells() override;
    void RefreshVisibleCells() override;
    bool HasItemAtCursor() override;
    StockSlot GetStack(int32_t index) const override;
    void TakeCount(int32_t index, int32_t n) override;
    bool CanAcceptTool(const StockSlot& tool) override;
    int32_t StoreTool(const StockSlot& tool, int32_t count, int32_t* index) override;
    void SortContents() override;

    // The tool ids in sort order.
    static const std::vector<int32_t>& SortOrder();
};

// Tools between the rucksack's tool slots and the house tool box. The
// upgradable tool in the player's hand stays in the rucksack.
class CToolBoxScene : public CBoxBaseScene {
public:
    static constexpr int kTaskId = 1002;
    static constexpr int32_t kTitleMessage = 19000009;
    static constexpr const char* kIconTexture = "shop_icon_select_toolbox";
    static constexpr const char* kAnchorLayout = "toolbox_window_null.zem";

    CToolBoxScene();
    ~CToolBoxScene() override;

    void MoveStack() override;
    void MoveOne() override;
    void OpenDiscardPicker() override;
    int32_t UpdateDiscardPicker() override;
    bool CanMoveFromRucksack() override;
    bool CanMoveFromContainer() override;
    void RefreshItemDetail() override;
    static pel::CTask* Construct();
    static void RegisterSceneTask();

    std::unique_ptr<pel::CUIModel> anchorModel;

private:
    // Moves `count` of the picked slot's tool to the other grid.
    void Move(int32_t count);
    // Whether the slot of grid 1 is the upgradable tool in hand.
    bool IsFixedInHand(int32_t index) const;
};
