/*
 * Lets the player pick a known recipe, cook it and see what was learned, as a chain of step
 * functions run by one scene. CCookScene keeps the current step as a member function pointer in
 * m_state, with the position inside that step in m_work, so control moves on by swapping the
 * pointer. The scene shares ownership of its widgets and hands them out as raw pointers, while the
 * grid reads its recipes through a pointer to a vector it does not own. The title bar has no work
 * per frame.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/storage/cboxbasewindow.h"
#include "sys/csingleton.h"
#include "ui/cruisortbase.h"
#include "ui/scene/cruibaseobj.h"
#include "ui/scene/cruibasescene.h"

namespace pel {
class CArcLoader;
} // namespace pel

// Only pointers, references and smart pointers to these types appear below, so the declarations
// are enough here; code that uses their members needs the full headers.
struct CookParamRow;
class CItemWindow_re_window_01;
class CRUI_ShopAdv;
class CShopObj_pp_win_02;
class CUIObj_cook_window_04;
class CUIObj_cook_window_null;

// The known recipes in table order.
class CRUISortCook : public CRUISortBase {
public:
    explicit CRUISortCook(int count) : CRUISortBase(1, 1, count) {}
};

// The paged grid of known recipes, each cell its dish.
class CCookWindow : public CBoxBaseWindow {
public:
    static constexpr int32_t kTitleMessage = 16000068;

    CCookWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex, int32_t count,
                const std::vector<const CookParamRow*>* recipes);

    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    // Never handed over to the partner.
    bool MoveCursorChecked(int32_t direction) override;
    void RefreshCells() override;
    void ResetPages();
    void ApplyCursorInput();

    int32_t recipeCount = 0;
    // Borrowed, not owned: the vector must stay alive and in place for as long as the grid reads
    // through it. The rows it points to belong to neither of them.
    const std::vector<const CookParamRow*>* recipes = nullptr;
    bool shown = true;

private:
    void ShowEntry(int32_t cell, int32_t entry);
};

// The kitchen's title bar.
class CUIObj_cook_menu : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "zakka_menu.zem";
    static constexpr const char* kIconModelName = "menu_icon.zem";
    static constexpr const char* kIconTexture = "shop_icon_select_cook";
    static constexpr int kTitleNode = 19;
    static constexpr int kIconAnchorNode = 11;
    static constexpr int kBarIconNode = 32;
    static constexpr int kIconSelectNode = 2;
    static constexpr float kTabAlpha = 0.5f;
    static constexpr float kIconAlpha = 1.0f;
    static constexpr float kIconVScale = 4.0f;

    CUIObj_cook_menu(CRUIBaseScene* scene, int32_t titleMessage);
    // Empty, like Update: a call to either changes nothing, so a later change to titleMessage does
    // not reach the screen through them.
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
    pel::CUIShopModel* GetIconModel() const { return m_icon; }

    int32_t titleMessage = 0;

private:
    // The scene owns it (a node leaving its model unhooks itself); it draws with the bar.
    pel::CUIShopModel* m_icon = nullptr;
};

// The kitchen (task 2500): the grid of known recipes, the recipe window,
// one cooking, then the newly learned recipes on the card and the fade
// back to the field.
class CCookScene : public CRUIBaseScene, public pel::CSingleton<CCookScene> {
public:
    static constexpr int kTaskId = 2500;
    // The closest two of these four event numbers, kCellEvent and kConfirmEvent, are 0x20000
    // apart. An offset added to one of them has to stay below that, or OnTouchEvent could not tell
    // the two apart.
    static constexpr int32_t kCellEvent = 0x41F30000;
    static constexpr int32_t kConfirmEvent = 0x41F50000;
    static constexpr int32_t kOrderEvent = 0x41F7F000;
    static constexpr int32_t kPickerEvent = 0x41FD0000;
    static constexpr int32_t kFirstRecipe = 65;
    static constexpr int32_t kTitleMessage = 15000468;
    static constexpr int32_t kCookedMessage = 16000076;
    static constexpr int32_t kStartLock = 10;
    static constexpr uint32_t kRepeatDelay = 24;
    static constexpr uint32_t kRepeatInterval = 2;
    static constexpr int kKnownFlags = 2;
    // Taken as bits, 6 is 4 + 2, so this value also contains the bit of kKnownFlags.
    static constexpr int kCookedFlags = 6;

    struct Work {
        int32_t step = 0;
    };
    using StateFn = void (CCookScene::*)(float seconds);

    CCookScene();
    ~CCookScene() override;

    static void RegisterSceneTask();

    void Update(float seconds) override;
    using CRUIBaseScene::Draw;
    // Declaring this overload alone would hide the base class's other Draw functions; the using
    // line above keeps them callable on a CCookScene.
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;
    void UpdateObjects(float seconds) override;
    void OnLoaded() override;
    CRUISortBase* GetSort() override { return m_sort.get(); }
    void OnTouchEvent(int event, int param) override;
    void ChooseRecipe();

    // The steps share the signature of StateFn, which is what lets m_state point to each of them;
    // a new step has to keep it.
    void StepBrowse(float seconds);
    void StepOpenRecipe(float seconds);
    void StepBackToList(float seconds);
    void StepCook(float seconds);
    void StepShowLearned(float seconds);
    void StepClose(float seconds);

    // A caller can tell the running step by comparing the result with, for example,
    // &CCookScene::StepBrowse.
    StateFn GetState() const { return m_state; }
    const Work& GetWork() const { return m_work; }
    // This getter and the other widget getters give up no ownership: the pointer is null while the
    // member is empty and must not outlive the widget.
    CCookWindow* GetGrid() const { return m_grid.get(); }
    CUIObj_cook_window_null* GetRecipeWindow() const { return m_recipeWindow.get(); }
    CUIObj_cook_window_04* GetCard() const { return m_card.get(); }
    CShopObj_pp_win_02* GetDetail() const { return m_detail.get(); }
    CUIObj_cook_menu* GetTitleBar() const { return m_title.get(); }
    CRUI_ShopAdv* GetClerkBox() const { return m_clerk.get(); }
    const std::vector<const CookParamRow*>& GetKnown() const { return m_known; }
    const std::vector<int32_t>& GetLearned() const { return m_learned; }
    int32_t GetSelected() const { return m_selected; }
    const CRUIColorLerp& GetBackdrop() const { return m_backdrop; }
    // The backdrop's alpha when the dishes were handed over.
    float GetAlphaAtHandOver() const { return m_alphaAtHandOver; }

private:
    static pel::CTask* Construct();
    void SetState(StateFn state);
    void ShowDetail();
    void FadeBackdropOut();
    void HandOverDishes(const CookParamRow& recipe, int32_t n);
    void CountCookedDishes();

    std::shared_ptr<CUIObj_cook_menu> m_title;
    std::shared_ptr<CUIObj_cook_window_04> m_card;
    std::shared_ptr<CShopObj_pp_win_02> m_detail;
    std::shared_ptr<CUIObj_cook_window_null> m_recipeWindow;
    std::shared_ptr<CRUI_ShopAdv> m_clerk;
    std::shared_ptr<CCookWindow> m_grid;
    // unique_ptr needs the complete type to delete its object, and here both types are only
    // declared. The scene's constructor and destructor therefore have to be defined where the full
    // headers are included.
    std::unique_ptr<CItemWindow_re_window_01> m_partner;
    std::unique_ptr<pel::CArcLoader> m_loader;
    // Starts null, and calling through a null member pointer is undefined, so a state has to be
    // set or the pointer checked before the first call.
    StateFn m_state = nullptr;
    Work m_work;
    std::vector<const CookParamRow*> m_known;
    std::vector<int32_t> m_learned;
    std::unique_ptr<CRUISortCook> m_sort;
    int32_t m_selected = 0;
    int32_t m_decideLock = kStartLock;
    bool m_closeOverlay = false;
    bool m_cooked = false;
    CRUIColorLerp m_backdrop;
    // -1 lies outside the 0 to 1 range of an alpha, so it tells a reader that no hand-over has
    // been recorded yet.
    float m_alphaAtHandOver = -1.0f;
};
