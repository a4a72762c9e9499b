#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/shop/animalsaleentry.h"
#include "game/scenes/shop/cshopbasescene.h"

namespace pel {
class CArcLoader;
} // namespace pel

class CShopObj_chicken_cabin;
class CShopObj_chicken_callsome;
class CShopObj_chicken_window_01;

// What tells the poultry farm from the ranch.
struct AnimalShopTraits {
    int32_t buyingKind = 10;
    int32_t sellingKind = 14;
    std::vector<int32_t> menuCharas;
    int32_t nameKind = 75;
    uint32_t greeting = 15000677;
    bool barn = false;
};

// An animal shop: in its buying kind goods on tab 0 and animals on tab 1,
// bought one at a time and named; in its selling kind the animals of the
// coop or barn, each at the price of the sale row of its kind, variant
// and heart level.
class CAnimalShopScene : public CShopBaseScene {
public:
    static constexpr const char* kArchive = "resource/ui/shop/ui_shop_chickenfarm.lzs";
    using State = void (CAnimalShopScene::*)(float seconds);

    // Cleared on every change of state.
    struct Work {
        int32_t step = 0;
        bool accepted = false;
    };

    explicit CAnimalShopScene(const AnimalShopTraits& traits);
    ~CAnimalShopScene() override;

    void Update(float seconds) override;
    void UpdateObjects(float /*seconds*/) override {}
    void OnLoaded() override;
    bool IsSpecialShop() override { return shopKind == m_traits.sellingKind; }
    void OnTouchEvent(int event, int param) override;
    void RebuildList() override;

    void DecideRow();
    void SelectTab(int32_t tab);
    void RefreshWindows();
    void OnCursorMoved();

    void StateBuyList(float seconds);
    void StateSellList(float seconds);
    void StateBuyGoods(float seconds);
    void StateConfirm(float seconds);
    void StateNameAnimal(float seconds);
    void StateLeave(float seconds);

    State GetState() const { return m_state; }
    const Work& GetWork() const { return m_work; }
    const AnimalShopTraits& GetTraits() const { return m_traits; }
    int32_t GetTab() const { return tabIndex; }
    int32_t GetTabCount() const { return tabCount; }
    bool IsGreeted() const { return m_greeted; }
    const std::vector<const ShopParamRow*>& GetSaleRows() const { return m_saleRows; }
    const std::vector<SAnimalSaleEntry>& GetSaleEntries() const { return m_saleEntries; }
    const SAnimalSaleEntry* GetSelectedSaleEntry() const { return m_selectedSale; }

    CShopObj_chicken_cabin* GetCabin() const { return m_cabin.get(); }
    CShopObj_chicken_callsome* GetNamingWindow() const { return m_naming.get(); }
    CShopObj_chicken_window_01* GetAnimalPanel() const { return m_animalPanel.get(); }

protected:
    void SetState(State state);

private:
    // The row under the cursor.
    CRShopSortData* CursorRow();
    // The sale entry at the cursor's list index; null for none.
    const SAnimalSaleEntry* CursorSaleEntry();
    void RebuildSaleList();
    void BuildWindows();
    void DrawPreview();
    // One step of a panel's input wait, shared by the purchase and the
    // confirmation panels: whether it is over.
    bool PanelDone(bool busy, bool finished);
    void TouchOn(bool on);
    void ListCursorStep();

    AnimalShopTraits m_traits;
    pel::CArcLoader* m_loader = nullptr;
    std::shared_ptr<CShopObj_chicken_cabin> m_cabin;
    std::shared_ptr<CShopObj_chicken_callsome> m_naming;
    std::shared_ptr<CShopObj_chicken_window_01> m_animalPanel;
    bool m_greeted = false;
    State m_state = nullptr;
    Work m_work;
    std::vector<const ShopParamRow*> m_saleRows;
    std::vector<SAnimalSaleEntry> m_saleEntries;
    const SAnimalSaleEntry* m_selectedSale = nullptr;
};

// The poultry farm: kinds 10 (buying) and 14 (selling), task 2000.
class CShopChickenFarmScene final : public CAnimalShopScene {
public:
    static constexpr int kTaskId = 2000;
    CShopChickenFarmScene();
    ~CShopChickenFarmScene() override;
    static CShopChickenFarmScene* GetInstance() { return s_instance; }
    static pel::CTask* Construct();
    static void RegisterSceneTask();

private:
    static CShopChickenFarmScene* s_instance;
};

// The ranch: kinds 11 (buying) and 15 (selling), task 2011.
class CShopRanchHouseScene final : public CAnimalShopScene {
public:
    static constexpr int kTaskId = 2011;
    CShopRanchHouseScene();
    ~CShopRanchHouseScene() override;
    static CShopRanchHouseScene* GetInstance() { return s_instance; }
    static pel::CTask* Construct();
    static void RegisterSceneTask();

private:
    static CShopRanchHouseScene* s_instance;
};
