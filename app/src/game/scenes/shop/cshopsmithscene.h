#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/scenes/shop/cshopgrocerbase.h"
#include "game/scenes/shop/cshopobjsmithwindow03.h"
#include "ui/cruisortshop.h"

class CRUI_ShopAdv;
class CShopObjSmithConfirm;
class CShopObj_smith_window_01;
class CShopObj_smith_window_04;
class CShopObj_smith_window_05;
class CShopObj_smith_window_06;
class CShopObj_smith_window_have;
class CShopObjSmithList;

// The smithy's list: the rows of a tab, on tab 1 those of a level and,
// given a type, of that type.
class CRUISortSmith : public CRUISortShop {
public:
    CRUISortSmith(int pageRows, const std::vector<CRShopSortData>* goods);
    // (tab, level, type): word 4 the tab; on tab 1 word 5 the level and,
    // unless the type is -1, word 27 the type.
    void BuildIndexList(int* count, int tab, int level, int type) override;
};

// The smithy (shop kind 3, task 2009): counter goods on tab 0, tool
// upgrades by kind on tab 1, special orders on tab 2. An upgrade or an
// order becomes the smith's job, taking the old tool and one unit of the
// material, and the shop closes after the smith has spoken.
class CShopSmithScene final : public CShopGrocerBase {
public:
    static constexpr int kTaskId = 2009;
    static constexpr int32_t kShopKind = 3;
    static constexpr const char* kArchive = "resource/ui/shop/ui_shop_smith.lzs";
    static constexpr int32_t kTabs = 3;
    // Cursor memories by view.
    enum View : int { kViewCounter = 0, kViewKinds = 1, kViewOrders = 2, kViewUpgrades = 3, kViews = 4 };
    static constexpr int32_t kNarrationFirst = 15000755;
    static constexpr int32_t kOrderNarration = 15000800;
    static constexpr int32_t kSmithSpeaker = 30000018;
    static constexpr int32_t kSmithPortrait = 168;

    using SmithState = void (CShopSmithScene::*)(float seconds);
    using Cursor = std::pair<int32_t, int32_t>;

    CShopSmithScene();
    ~CShopSmithScene() override;
    static CShopSmithScene* GetInstance() { return s_instance; }
    static pel::CTask* Construct();
    static void RegisterSceneTask();

    // Task slots.
    using CShopGrocerBase::Draw;
    // Both message boxes last.
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;
    void OnLoaded() override;
    // The grocer base's slots, the same list in the smithy and the carpenter: each fills them its own way.
    void* GetExtraData() override { return &m_previewLoaders; }
    void OnTouchEvent(int event, int param) override;
    void RebuildList() override;
    std::shared_ptr<CShopObj_zakka_menu> BuildTopMenu() override;
    void SelectTab(int32_t tab) override;
    void RefreshTab(int32_t tab) override;
    void RefreshWindows();

    // The rules by the chosen type.
    int32_t ToolKindOfSelection() const;
    static int32_t GradeOfToolId(int32_t tool);
    int32_t CheckUpgrade(const CRShopSortData* row, bool upgradeMode);
    static int32_t CheckRodHeld(const CRShopSortData* row);
    static int32_t GetOrderDays(const CRShopSortData* row);
    void Decide();

    // The states.
    void StepList(float seconds);
    void StepLeave(float seconds);
    void StepBuyCounter(float seconds);
    void StepBuyOrder(float seconds);
    void StepBuyUpgrade(float seconds);
    void StepOrderPlaced(float seconds);
    void StepRefusal(float seconds);

    bool IsInState(SmithState state) const { return GetState() == static_cast<State>(state); }
    int32_t GetLevel() const { return m_level; }
    int32_t GetChosenType() const { return m_chosenType; }
    int32_t GetPreviousTab() const { return m_previousTab; }
    Cursor GetCursorMemory(int view) const;
    Cursor GetCursor() const;
    // The view the tab shows now.
    int CurrentView() const;
    CRShopSortData* CursorRow();
    const SmithPreviewLoaders& GetPreviewLoaders() const { return m_previewLoaders; }
    CShopObj_smith_window_01* GetKindList() const { return m_kinds.get(); }
    CShopObj_smith_window_03* GetDetail() const { return m_detail.get(); }
    CShopObj_smith_window_04* GetOrderList() const { return m_orders.get(); }
    CShopObj_smith_window_05* GetOrderConfirm() const { return m_orderConfirm.get(); }
    CShopObj_smith_window_06* GetUpgradeConfirm() const { return m_upgradeConfirm.get(); }
    CShopObj_smith_window_have* GetProficiency() const { return m_proficiency.get(); }
    CRUI_ShopAdv* GetNarration() const { return m_narration.get(); }
    CRUI_ShopAdv* GetSmithBox() const { return m_smithBox.get(); }

private:
    void SetSmithState(SmithState state);
    // A pad or arrow tab change: the leaving tab recorded, the new tab at
    // the top.
    void StepTab(int32_t tab);
    void ListCursorStep();
    // The view of a tab at a level.
    static int ViewOf(int32_t tab, int32_t level);
    void ShowWindow(CRUIBaseObj* window, bool shown);
    void SetListTouch(CRUIBaseObj* list);
    void TouchOn(bool on);
    void SetPlate(int slot, int32_t messageId);
    void SetPlateText(int slot, const std::u16string& text);
    void PlaceOrderPlates(const CRShopSortData* row);
    // The order or upgrade confirmation over `list`: open, wait for a
    // decision or a cancel, then the order placed or back to the list.
    void StepOrderConfirm(float seconds, CShopObjSmithConfirm& window, CRUIBaseObj* list, bool upgrade);
    void StartPreviewLoads();
    // Every list of the current view gives its rows and the cursor.
    std::vector<const CRShopSortData*> VisibleRows(int count);

    std::shared_ptr<CShopObj_smith_window_01> m_kinds;
    std::shared_ptr<CShopObj_smith_window_03> m_detail;
    std::shared_ptr<CShopObj_smith_window_04> m_orders;
    std::shared_ptr<CShopObj_smith_window_05> m_orderConfirm;
    std::shared_ptr<CShopObj_smith_window_06> m_upgradeConfirm;
    std::shared_ptr<CShopObj_smith_window_have> m_proficiency;
    int32_t m_level = 0;
    int32_t m_levelBefore = 0;
    int32_t m_chosenType = -1;
    int32_t m_typeBefore = -1;
    int32_t m_previousTab = 0;
    std::array<Cursor, kViews> m_cursorMemory{};
    SmithPreviewLoaders m_previewLoaders;
    std::shared_ptr<CRUI_ShopAdv> m_narration;
    std::shared_ptr<CRUI_ShopAdv> m_smithBox;

    static CShopSmithScene* s_instance;
};
