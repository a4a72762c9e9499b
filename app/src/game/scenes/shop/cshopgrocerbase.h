#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "game/scenes/shop/cshopbasescene.h"
#include "ui/scene/cruibaseobj.h"

namespace pel {
class CArcLoader;
} // namespace pel

class CObjTouchMng;

// What the counted-purchase steps work on: the scene's purchase panel,
// the list frame and touch objects they switch off while the panel is up,
// and the refresh run when it has closed (told whether something was
// bought).
struct CountedPurchaseSteps {
    CShopObj_zakka_window_02* panel = nullptr;
    CShopObj_zakka_window_01* listFrame = nullptr;
    CObjTouchMng* touchObjects = nullptr;
    std::function<void(bool bought)> refreshRows;
    // The panel's close is finished before the rows are refreshed.
    bool closeBeforeRefresh = false;
};

// One frame of buying a goods row by count on the purchase panel, which
// itself sends the request to the scene's Buy. `step` is the caller's
// work-area step, 0 on entry. True on the frame the panel has closed and
// hidden and the touch input is back on: the caller returns to its list.
bool StepCountedPurchase(CRUIBaseScene& scene, int32_t& step, CRShopSortData* row, uint32_t pressed,
                         const CountedPurchaseSteps& steps);

// The counter shops: a goods list of five visible rows with an item
// detail panel and a title bar, goods bought by count on the purchase
// panel or one at a time on the confirmation panel, and food eaten on the
// spot, after which the shop closes. Every counter shop closes the clerk's
// conversation when it ends.
class CShopGrocerBase : public CShopBaseScene {
public:
    static constexpr const char* kArchive = "resource/ui/shop/ui_shop_grocer.lzs";
    static constexpr uint32_t kConfirmMessage = 15000558;
    static constexpr int32_t kEatFadeFrames = 20;
    static constexpr uint32_t kFoodEatenValue = 2;

    using State = void (CShopGrocerBase::*)(float seconds);

    // Cleared at every change of state.
    struct Work {
        int32_t step = 0;
        bool eatFlag = false;
        bool bought = false;
    };

    CShopGrocerBase();
    ~CShopGrocerBase() override;

    // Task slots.
    void Update(float seconds) override;
    void UpdateObjects(float /*seconds*/) override {}
    void OnLoaded() override;
    void OnTouchEvent(int event, int param) override;
    // A dish is handed to the active player: without one, food is refused
    // before it is paid.
    int Buy(const ShopBuyRequest& request) override;
    virtual std::shared_ptr<CShopObj_zakka_menu> BuildTopMenu();
    virtual void SelectTab(int32_t tab);
    virtual void RefreshTab(int32_t tab);

    void RefreshRows();
    void SetState(State state);

    // The states.
    void StepList(float seconds);
    void StepCount(float seconds);
    void StepConfirm(float seconds);
    void StepEatOnSpot(float seconds);
    void StepLeave(float seconds);

    // The list step's decide on the row under the cursor.
    void DecideRow();
    // The goods row under the list cursor; null for none.
    CRShopSortData* CursorRow();

    State GetState() const { return m_state; }
    const Work& GetWork() const { return m_work; }
    int32_t GetTab() const { return tabIndex; }
    int32_t GetTabCount() const { return tabCount; }
    const CRUIValueTime& GetFade() const { return m_fade; }

protected:
    // Queues an archive the scene waits for; released with the scene.
    void QueueArchive(const char* path);
    // The pad bits set this frame (with the key repeat).
    static uint32_t Pressed();
    // The alpha of the six windows and whether they show.
    void SetWindowsAlpha(float alpha);
    void HideWindows();
    // The purchase and confirmation panels for `first`, added in that order.
    void BuildPurchasePanels(CRShopSortData* first, uint32_t confirmMessage);

    State m_state = nullptr;
    Work m_work;
    CRUIValueTime m_fade;

private:
    // The dish in the player's hands with the lift motion of its goods
    // type, and the meal counted at the inn and the beach house.
    void HandOverDish(const ShopParamRow& row);
    // One frame of the windows' fade and the field's brightening.
    void StepEatFade();

    std::vector<pel::CArcLoader*> m_loaders;
};

// The lift motion of a dish by its goods type (word 20); -1 the plain
// held-item display.
int32_t DishLiftMotion(int32_t goodsType);
