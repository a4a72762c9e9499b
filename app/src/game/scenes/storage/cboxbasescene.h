#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/scenes/menu/citemsortbasescene.h"
#include "game/talk/cadvuilabel.h"
#include "sys/csingleton.h"
#include "ui/cuimanager.h"
#include "ui/cuimodel.h"
#include "ui/scene/cruibasescene.h"

class CBoxBaseWindow;
class CItemSelectWindowBase;
class CListDisp_pp_item;
class CRefhCeckWrappingIWinow;
class CTotalTrashSelWindow;

// The containers' title bar: the bar, five icons and two labels.
class CBoxTopMenu {
public:
    static constexpr int kIcons = 5;
    static constexpr const char* kBarLayout = "zakka_menu.zem";
    static constexpr const char* kIconLayout = "menu_icon.zem";
    static constexpr uint32_t kIconLabelColour = 0xff6d4227;
    static constexpr int kLabelSize = 50;

    struct Icon {
        std::unique_ptr<pel::CUIModel> model;
        pel::CBone* root = nullptr;
        pel::CBone* plain = nullptr;
        pel::CBone* chosen = nullptr;
        std::array<pel::CMaterial*, 2> materials{};
    };

    CBoxTopMenu();
    ~CBoxTopMenu();
    CBoxTopMenu(const CBoxTopMenu&) = delete;
    CBoxTopMenu& operator=(const CBoxTopMenu&) = delete;

    void SetTitle(int32_t messageId);
    void SetIconLabel(int32_t messageId);
    void SetIconTexture(int icon, const char* texture);
    void SetIconUV(int icon, float uTrans, float uScale, float vTrans, float vScale);
    void ShowIcon(int icon, bool visible);
    void SelectIcon(int icon);
    // Both labels name the container; icon 1 shows its texture, selected.
    void ShowContainer(int32_t messageId, const char* texture);
    void Update();
    void Draw(pel::CContext& context, const pel::geom::Camera& camera);

    std::unique_ptr<pel::CUIModel> bar;
    std::array<Icon, kIcons> icons;
    std::unique_ptr<CAdvUILabel> titleLabel;
    std::unique_ptr<CAdvUILabel> iconLabel;
    std::unique_ptr<pel::CUIManager> uiManager;

private:
    Icon* IconAt(int icon);
};

// The common scene of the house containers: the player's grid (grid 1)
// beside the container's (grid 2), whole stacks or single pieces moved
// between them, a count discarded, the container sorted and a wrapped
// item's move confirmed. The subclasses make the grids and the title.
class CBoxBaseScene : public CRUIBaseScene, public pel::CSingleton<CBoxBaseScene>, public CItemSortBaseScene {
public:
    using StateFunc = void (CBoxBaseScene::*)(float seconds);
    static constexpr uint32_t kGuideBrowse = 57;
    static constexpr uint32_t kGuideDialog = 25;
    static constexpr int32_t kCellEvent = 0x41F30000;
    static constexpr int32_t kCellsPerGrid = 100;
    static constexpr int32_t kPrevPageEvent = 0x41F80000;
    static constexpr int32_t kNextPageEvent = 0x41F80001;
    static constexpr int32_t kCheckEvent = 0x41FA0000;
    static constexpr int32_t kPickerEvent = 0x41FD0000;
    static constexpr int32_t kSortQuestion = 19000019;
    static constexpr int32_t kWrapQuestion = 19000008;
    static constexpr uint8_t kKeyMoveOne = 0x21;
    static constexpr uint8_t kKeyDiscard = 0x2E;
    static constexpr uint8_t kKeySort = 0x2F;
    static constexpr int kPickerAnchorNode = 51;
    static constexpr const char* kPositionLayout1 = "pos_re_window_01.zem";
    static constexpr const char* kPositionLayout2 = "pos_re_window_02.zem";

    // Cleared by every change of state.
    struct Work {
        uint32_t step = 0;
        int32_t sourceIndex = -1;
        CListDisp_pp_item* placedCell = nullptr;
        bool sourceIsGrid1 = false;
        bool wrappedPending = false;
    };
    // A move or a discard carried across a change of state.
    struct SavedMove {
        int32_t index = -1;
        bool isGrid1 = false;
    };

    // `itemMode` false for the tool box.
    CBoxBaseScene(const Options& options, bool itemMode);
    ~CBoxBaseScene() override;

    void Update(float seconds) override;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;
    void UpdateObjects(float seconds) override;
    void OnLoaded() override;
    void OnInputDeviceChanged() override;
    void OnTouchEvent(int event, int param) override;
    void RefreshItemDetail() override;

    virtual void SwitchGrid();
    virtual void PickSource();
    virtual void MoveStack();
    virtual void MoveOne();
    virtual void OpenDiscardPicker();
    virtual int32_t UpdateDiscardPicker();
    virtual void Leave();
    virtual bool CanMoveStack();
    virtual bool CanMoveOne();
    virtual bool CanDiscard();
    virtual bool CanMoveFromRucksack();
    virtual bool CanMoveFromContainer();
    virtual void Close();

    // The subclass's grids (indexes from NextGridIndex), shown, hung
    // under their anchors, grid 1 active. The player's side is the
    // rucksack's items or its tools.
    void AttachGrids(std::unique_ptr<CItemSelectWindowBase> player, std::unique_ptr<CBoxBaseWindow> container);
    uint8_t NextGridIndex() { return gridCount++; }
    void SetState(StateFunc next);
    void Decide();
    bool FollowTargetPage();
    void PushGuide(uint32_t type);

    void Browse(float seconds);
    void PickDiscardCount(float seconds);
    void WaitWrapCheck(float seconds);
    void WaitSortCheck(float seconds);
    void LeaveStep(float seconds);
    void TurnToTarget(float seconds);
    void ShowPlaced(float seconds);

    CItemSelectWindowBase* Grid1() const { return grid1.get(); }
    CBoxBaseWindow* Grid2() const { return grid2.get(); }
    CItemSelectWindowBase* Active() const { return itemGrid; }
    // The store index under the grid's cursor (or held cell): grid 2's
    // counts the pages before.
    int32_t CursorStoreIndex(const CItemSelectWindowBase* grid) const;
    bool InState(StateFunc s) const { return state == s; }
    bool PickerOpen() const;

    uint8_t gridCount = 0;
    StateFunc state = nullptr;
    std::unique_ptr<pel::CUIModel> positions1;
    std::unique_ptr<pel::CUIModel> positions2;
    std::array<pel::CBone*, 2> anchors{};
    std::unique_ptr<CItemSelectWindowBase> grid1;
    std::unique_ptr<CBoxBaseWindow> grid2;
    std::unique_ptr<CBoxTopMenu> topMenu;
    uint32_t guideType = kGuideBrowse;
    int32_t targetIndex = -1;
    bool discardAllowed = true;
    bool sortAllowed = true;
    std::unique_ptr<CTotalTrashSelWindow> picker;
    std::unique_ptr<CRefhCeckWrappingIWinow> checkWindow;
    Work work;
    SavedMove saved;

protected:
    // The grids, picker, title bar and check window go: a scene that hangs
    // the grids on anchors of its own runs this before it hands them over.
    void DestroyWindows();
    // After a move: both grids and the detail panel show it, then the
    // placed cell plays unless a page turn comes first.
    void ShowMove(bool turned);
    CItemSelectWindowBase* Other(bool grid1Side) const;
    CItemSelectWindowBase* Side(bool grid1Side) const;

private:
    // After a whole stack left rucksack slot `index`.
    void ReleaseHeldSlot(int32_t index);
    void HidePicker();
    void TouchCell(CItemSelectWindowBase* grid, int32_t n);
    // The grid's cursor on cell n, as a pad step would leave it.
    static void PlaceCursor(CItemSelectWindowBase* grid, int32_t n);
    bool m_gridsUpdated = false;
};
