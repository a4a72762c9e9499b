#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/scenes/shop/cshopgrocerbase.h"
#include "game/scenes/shop/cshopobjwoodwindows.h"
#include "ui/cruisortshop.h"

class CRUI_ShopAdv;

// The carpenter's list: the rows of a tab.
class CRUISortWoodCutter : public CRUISortShop {
public:
    CRUISortWoodCutter(int pageRows, const std::vector<CRShopSortData>* goods);
};

// "woodcutter_000_00" to "woodcutter_036_00"; empty outside 0..36.
std::string GetWoodCutterPreviewName(int32_t index);

// The carpenter (shop kind 4, task 2010): counter goods on tab 0, building
// orders on tab 1 paid with money and up to two materials and built over
// some days. Only one building job runs at a time.
class CShopWoodCutterScene final : public CShopGrocerBase {
public:
    static constexpr int kTaskId = 2010;
    static constexpr int32_t kShopKind = 4;
    static constexpr const char* kArchive = "resource/ui/shop/ui_shop_woodcutter.lzs";
    static constexpr const char* kPreviewFolder = "resource/ui/shop/woodcutter_ss/";
    static constexpr int32_t kTabs = 2;
    static constexpr int32_t kPreviewCount = 37;
    static constexpr int32_t kSpeaker = 30000039;
    static constexpr int32_t kPortrait = 172;

    // What CheckOrder answers.
    enum Refusal : int32_t {
        kOrderPasses = 0,
        kRefuseJobRunning = 1,
        kRefuseMaterialA = 2,
        kRefuseMaterialB = 3,
        kRefuseVariantTaken = 4,
        kRefuseUnavailable = 5,
        kRefuseNoAnimalPlace = 6,
    };

    using WoodState = void (CShopWoodCutterScene::*)(float seconds);
    using Cursor = std::pair<int32_t, int32_t>;

    CShopWoodCutterScene();
    ~CShopWoodCutterScene() override;
    static CShopWoodCutterScene* GetInstance() { return s_instance; }
    static pel::CTask* Construct();
    static void RegisterSceneTask();

    // Task slots.
    void Update(float seconds) override;
    using CShopGrocerBase::Draw;
    // Both clerk boxes last.
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;
    void OnLoaded() override;
    CRUISortBase* GetSort() override { return goodsList.get(); }
    // The grocer base's slots, the same list in the smithy and the carpenter: each fills them its own way.
    void* GetExtraData() override { return &m_previewLoaders; }
    void OnTouchEvent(int event, int param) override;
    void RebuildList() override;
    std::shared_ptr<CShopObj_zakka_menu> BuildTopMenu() override;
    void SelectTab(int32_t tab) override;
    void RefreshTab(int32_t tab) override;
    void RefreshRows();

    // 0 when the row can be ordered (or bought), else a Refusal.
    int32_t CheckOrder(const CRShopSortData* row, bool withMaterials);
    void TryOrder();
    // Takes the item from the shelf stacks first, then the rucksack.
    void ConsumeMaterial(int32_t item, int32_t count);
    void OnCursorMoved();
    void SetWoodState(WoodState state);

    // The states.
    void StepIdle(float /*seconds*/) {}
    void StepList(float seconds);
    void StepCount(float seconds);
    void StepConfirm(float seconds);
    void StepOrder(float seconds);
    void StepPlaceOrder(float seconds);
    void StepMessage(float seconds);
    void StepLeave(float seconds);

    bool IsInState(WoodState state) const { return m_woodState == state; }
    int32_t GetPreviousTab() const { return m_previousTab; }
    Cursor GetSavedCursor(int32_t tab) const;
    Cursor GetCursor() const;
    CRShopSortData* CursorRow();
    int32_t GetStep() const { return m_step; }
    const WoodPreviewLoaders& GetPreviewLoaders() const { return m_previewLoaders; }
    CShopObj_wood_window_01* GetOrderDetail() const { return m_detail.get(); }
    CShopObj_wood_window_02* GetOrderList() const { return m_orders.get(); }
    CShopObj_wood_window_03* GetOrderConfirm() const { return m_orderConfirm.get(); }
    CRUI_ShopAdv* GetFirstBox() const { return m_firstBox.get(); }
    CRUI_ShopAdv* GetSecondBox() const { return m_secondBox.get(); }

private:
    void TouchObjects(bool on);
    // Puts the second box's refusal line and starts its state.
    void Refuse(int32_t messageId);
    // The second box's follow-up line of an order; false for none.
    bool SetFollowUp(int32_t previewWord);
    void StartPreviewLoads();

    std::shared_ptr<CShopObj_wood_window_01> m_detail;
    std::shared_ptr<CShopObj_wood_window_02> m_orders;
    std::shared_ptr<CShopObj_wood_window_03> m_orderConfirm;
    WoodState m_woodState = nullptr;
    int32_t m_step = 0;
    int32_t m_previousTab = 0;
    // The tab the list cursor was built for.
    int32_t m_listTab = -1;
    std::array<Cursor, 3> m_savedCursors{};
    WoodPreviewLoaders m_previewLoaders;
    std::shared_ptr<CRUI_ShopAdv> m_firstBox;
    std::shared_ptr<CRUI_ShopAdv> m_secondBox;

    static CShopWoodCutterScene* s_instance;
};
