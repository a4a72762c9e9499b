#pragma once

#include <cstdint>
#include <memory>

#include "game/scenes/shop/cshopbasescene.h"

class CAppModel;

namespace pel {
class CArcLoader;
class CBone;
class CTask;
} // namespace pel

class CShopObj_barnpet_window_01;
class CShopObj_chicken_callsome;
class CShopObj_chicken_window_01;

// The peddler at the plaza (shop kind 13): barn pets one at a time, tested
// against the pet places the house and the pets' affection open and named
// before they are paid; the other goods of the tab by count.
class CShopPeddlerPlazaScene final : public CShopBaseScene {
public:
    static constexpr int kTaskId = 2007;
    static constexpr const char* kArchive = "resource/ui/shop/ui_shop_peddler_plaza.lzs";
    static constexpr const char* kItemModel = "it_common_238_00.zem";
    static constexpr int32_t kItemPreview = 88;
    using State = void (CShopPeddlerPlazaScene::*)(float seconds);

    // The pet check's verdicts.
    enum PetCheck : int32_t {
        kPetOk = 0,
        kPetHouseLevel0 = 1,
        kPetHouseLevel1 = 2,
        kPetAffectionLow = 3,
        kPetPlacesFull = 4,
        kPetNotPayable = 5,
        kPetKindOwned = 6,
    };
    // The clerk's line of a refusal 1 to 4 or 6; 0 for the others.
    static uint32_t PetRefusalLine(int32_t code);

    // Cleared on every change of state.
    struct Work {
        int32_t step = 0;
        int32_t frames = 0;
    };

    CShopPeddlerPlazaScene();
    ~CShopPeddlerPlazaScene() override;

    void Update(float seconds) override;
    void UpdateObjects(float /*seconds*/) override {}
    void OnLoaded() override;
    void OnTouchEvent(int event, int param) override;
    void RebuildList() override;
    int Buy(const ShopBuyRequest& request) override;
    // The item model for preview kind 88, else the menu character.
    void PosePreview(int32_t kind, pel::CBone* node, float scale, float second, float yaw, bool flag);

    void RefreshTab(int32_t tab);
    void RefreshRows(bool withCurrent);
    void TryBuy();
    int32_t CheckPetPurchase(const CRShopSortData* row);
    void OnCursorMoved();

    void StepIdle(float /*seconds*/) {}
    void StepList(float seconds);
    void StepCount(float seconds);
    void StepPet(float seconds);
    void StepMessage(float seconds);
    void StepNaming(float seconds);
    void StepLeave(float seconds);

    State GetState() const { return m_state; }
    const Work& GetWork() const { return m_work; }
    int32_t GetTab() const { return tabIndex; }
    int32_t GetTabCount() const { return tabCount; }
    CRShopSortData* CursorRow();
    CShopObj_barnpet_window_01* GetBarnPetWindow() const { return m_barnPets.get(); }
    CShopObj_chicken_callsome* GetNamingWindow() const { return m_naming.get(); }
    CShopObj_chicken_window_01* GetAnimalPanel() const { return m_animalPanel.get(); }
    CAppModel* GetItemModel() const { return m_itemModel; }

    static CShopPeddlerPlazaScene* GetInstance() { return s_instance; }
    static pel::CTask* Construct();
    static void RegisterSceneTask();

private:
    void SetState(State state);
    void BuildItemModel();
    void BuildWindows();
    // Touch input of the list frame and of the scene's touch objects.
    void TouchOn(bool on);
    // Poses the item model at the node: turned by `yaw`, scaled by `scale`.
    void PoseItemModel(pel::CBone* node, float scale, float yaw);

    static CShopPeddlerPlazaScene* s_instance;
    std::shared_ptr<CShopObj_barnpet_window_01> m_barnPets;
    std::shared_ptr<CShopObj_chicken_callsome> m_naming;
    std::shared_ptr<CShopObj_chicken_window_01> m_animalPanel;
    CAppModel* m_itemModel = nullptr;
    State m_state = nullptr;
    Work m_work;
    pel::CArcLoader* m_loader = nullptr;
};
