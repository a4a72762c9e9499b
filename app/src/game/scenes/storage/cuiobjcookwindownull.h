/*
 * Declares the recipe window as a parent that holds its ingredient, utensil, count and panel
 * objects through shared_ptr, along with the count window itself. The count window gets two
 * callbacks in its descriptor and so needs no knowledge of the parent's type. Both keep their
 * progress in a small Work struct with a step number, and they report the outcome through flags
 * such as IsDecided and IsFinished, which are there to be polled.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/scenes/shop/cshopobjzakkawindow02.h"
#include "game/scenes/storage/cuiobjcookwindow01.h"
#include "game/scenes/storage/cuiobjcookwindow02.h"
#include "render/camera/cuicamera.h"
#include "ui/scene/cruibaseobj.h"

class CShopObj_item_big;
class CShopObj_zakka_assign;

struct SCookWindow03Desc {
    pel::CBone* parentNode = nullptr;
    const CookParamRow* recipe = nullptr;
    CRUIBaseObj* parent = nullptr;
    std::function<void()> onChange;
    // Asked at decide: false refuses with SE_WARNING.
    std::function<bool()> canCook;
};

// The count window of the recipe window: the dish's big icon and name and
// a picker of 1 to 9 dishes.
class CUIObj_cook_window_03 : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "cook_window_03.zem";
    static constexpr int kNameNode = 6;
    static constexpr int kPickerNode = 9;
    static constexpr int kItemPanelNode = 10;
    static constexpr int32_t kFirstDecideFrame = 6;
    static constexpr int32_t kStepDecided = 100;

    struct Work {
        int32_t step = 0;
        int32_t frames = 0;
        bool decided = false;
    };

    CUIObj_cook_window_03(CRUIBaseScene* scene, const SCookWindow03Desc& desc);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override;
    void SetTouchEnable(bool enable) override;

    void SetRecipe(const CookParamRow* recipe);
    int32_t GetCount() const;
    void ResetCount();
    // Clears step, frame count and decision together. The picker is not touched, so the chosen
    // number stays; ResetCount is the separate call for that.
    void Reset() { m_work = {}; }
    void SelectDigit(int32_t column);
    void IncreaseCount();
    void DecreaseCount();
    void StepCount(float seconds);

    bool IsDecided() const { return m_work.decided; }
    const Work& GetWork() const { return m_work; }
    CShopObj_zakka_assign* GetPicker() const { return m_picker.get(); }
    CShopObj_item_big* GetItemPanel() const { return m_itemPanel.get(); }

private:
    // This type and the picker's are only forward declared here. A shared_ptr captures its deleter
    // when it is created, so the implicit destructor compiles in files that never see the full
    // types; a unique_ptr would not allow that.
    std::shared_ptr<CShopObj_item_big> m_itemPanel;
    std::shared_ptr<CShopObj_zakka_assign> m_picker;
    Work m_work;
    std::function<void()> m_onChange;
    std::function<bool()> m_canCook;
};

// The recipe window of the kitchen: ingredients, utensils, the count and
// the cooking confirmation. While active, a tap on no control of the scene
// counts as decide.
class CUIObj_cook_window_null : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "cook_window_null.zem";
    static constexpr int kTapBinding = 0xFE00;
    static constexpr uint8_t kOrderKey = 18;
    static constexpr int32_t kQuitConfirmTask = 3300;
    static constexpr int32_t kStepChoose = 1;
    // Steps are compared by range, not just by equality: IsChoosingCount tests for a step below
    // 100, so 0 and 1 count as choosing while 100, 101, 1000, 1001 and 10000 do not. A new step of
    // the panel phase therefore needs a number of 100 or more.
    static constexpr int32_t kStepPanelOpen = 100;
    static constexpr int32_t kStepPanel = 101;
    static constexpr int32_t kStepPanelDone = 1000;
    static constexpr int32_t kStepPanelClose = 1001;
    static constexpr int32_t kStepRest = 10000;

    // The two flags answer different questions: finished does not say whether cooking was chosen,
    // so read cook as well.
    struct Work {
        int32_t step = 0;
        bool finished = false;
        bool cook = false;
    };

    CUIObj_cook_window_null(CRUIBaseScene* scene, const CookParamRow* recipe);
    ~CUIObj_cook_window_null() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override;
    void SetTouchEnable(bool enable) override;

    void SetRecipe(const CookParamRow* recipe);
    void Refresh();
    void Open();
    void Activate();
    void Deactivate();
    void Close();
    bool IsChoosingCount() const { return m_work.step < kStepPanelOpen; }
    bool CanCook() const;
    void ToggleOrder();
    void SetConfirmChoice(int32_t choice);
    void DecideConfirm();
    // The count changes only while it is chosen; the rows follow it.
    void SelectCountDigit(int32_t column);
    void IncreaseCount();
    void DecreaseCount();
    bool HitTestEmptySpace();
    void StepConfirm(float seconds);

    bool IsFinished() const { return m_work.finished; }
    bool IsCookChosen() const { return m_work.cook; }
    bool HoldsBinding() const { return m_bindingHeld; }
    const Work& GetWork() const { return m_work; }
    const CookParamRow* GetRecipe() const { return m_recipe; }
    const SCookRowInfo& GetRowInfo() const { return m_info; }
    // The number of dishes the ingredient rows were gathered for.
    int32_t GetGatheredCount() const { return m_info.count; }
    pel::CUICamera& GetCamera() { return m_camera; }
    CUIObj_cook_window_01* GetIngredients() const { return m_ingredients.get(); }
    CUIObj_cook_window_02* GetUtensils() const { return m_utensils.get(); }
    CUIObj_cook_window_03* GetCountWindow() const { return m_count.get(); }
    CShopObj_zakka_window_02* GetPanel() const { return m_panel.get(); }

private:
    void AddBinding();
    void RemoveBinding();
    std::vector<int32_t> RucksackTakes() const;

    std::shared_ptr<CUIObj_cook_window_01> m_ingredients;
    std::shared_ptr<CUIObj_cook_window_02> m_utensils;
    std::shared_ptr<CUIObj_cook_window_03> m_count;
    // Depends on the address of m_info below. That member has to be refilled in place, and the
    // panel must not be used through another shared_ptr once this window is gone.
    std::shared_ptr<CShopObj_zakka_window_02> m_panel;
    Work m_work;
    // Not owned: the row has to stay alive for as long as this points to it.
    const CookParamRow* m_recipe = nullptr;
    // The panel keeps a pointer to it.
    SCookRowInfo m_info;
    pel::CUICamera m_camera;
    bool m_bindingHeld = false;
};
