#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/scenes/menu/citemsortbasescene.h"
#include "game/scenes/menu/cmenuscene.h"
#include "ui/gamestate/gamestatetypes.h"

class CListDisp_pp_item;
class CTool_Window_01;
class CToolObj_tool_window_03;
class CTotalTrashSelWindow;
class CUIWindowObj;

// Tab 4 of the field menu: the rucksack's tool slots in a grid beside the
// detail panel, with moving, splitting one off, discarding and the window
// of the six tool skills.
class CMenuToolWindow : public CMenuScene::CMenuBase, public CItemSortBaseScene {
public:
    using StateFunc = void (CMenuToolWindow::*)(float seconds);
    static constexpr int32_t kGuideSelect = 61;
    static constexpr int32_t kGuideBusy = 25;
    static constexpr int32_t kFirstCellEvent = 0x41F30000;
    static constexpr int32_t kCellEvents = 100;
    static constexpr uint8_t kCooldown = 5;
    static constexpr uint8_t kKeyLevels = 18;
    static constexpr uint8_t kKeyDiscard = 46;
    static constexpr uint8_t kKeySplit = 33;
    // Grade 5 of each upgradable family: never moved off a slot marked
    // other than 1.
    static constexpr std::array<int32_t, 6> kTopGradeTools = {5, 13, 21, 29, 37, 45};

    CMenuToolWindow(CMenuScene* scene, pel::CUIModel* model, int tab);
    ~CMenuToolWindow() override;

    // The tab's operations, as every tab of the field menu declares them.
    void Build() override;
    void Update(float seconds) override;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnShown() override;
    bool CanLeave() override;
    void OnEvent(int event, int a, int b) override;
    virtual void DecideItem();

    void DrawItemDetail(pel::CContext& context, const pel::geom::Camera& camera) override;
    // Whether the slot's tool may not be picked up or split.
    static bool IsLockedTool(const StockSlot& slot, int32_t mark);

    void StateSelect(float seconds);
    void StateMove(float seconds);
    void StateDiscard(float seconds);
    void StateSplitMark(float seconds);
    void StateLevels(float seconds);

    StateFunc state = nullptr;
    uint8_t cooldown = 0;
    std::unique_ptr<CTool_Window_01> grid;
    std::unique_ptr<CTotalTrashSelWindow> discardPicker;
    int32_t equippedIndex = -1;
    int32_t splitDestination = -1;
    int32_t step = 0;
    CListDisp_pp_item* markCell = nullptr;
    std::shared_ptr<CUIWindowObj> levelTree;
    CToolObj_tool_window_03* levelWindow = nullptr;

private:
    void Enter(StateFunc next);
    void Guide(int32_t type);
    void StartMove();
    // After a completed move: the equipped position keeps the mark.
    void KeepEquippedMark();
};
