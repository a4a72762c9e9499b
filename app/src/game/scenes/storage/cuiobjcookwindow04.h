#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "ui/scene/cruibaseobj.h"

namespace pel {
class CBone;
} // namespace pel

class CRUI_ShopAdv;
class CShopObj_item_big;

// How a recipe card is built: its parent, the shade of its clerk box and
// what to call when the last recipe's message is dismissed. Inside the
// cooking scene the clerk's first line is the cooking one.
struct SCookWindow04Desc {
    CRUIBaseObj* parent = nullptr;
    float shadeAlpha = 0.0f;
    std::function<void()> onFinished;
    bool inCookScene = false;
};

// The recipe card: one newly known recipe after another, each with the
// dish's name and picture, a clerk line and a jingle, then it leaves.
// A recipe is made known (with its new mark) when it is queued.
class CUIObj_cook_window_04 : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "cook_window_04.zem";
    static constexpr uint32_t kCardMessage = 16000082;
    static constexpr uint32_t kCookMessage = 16000083;
    static constexpr int32_t kStepWait = 0;
    static constexpr int32_t kStepNext = 1;
    static constexpr int32_t kStepShow = 2;
    static constexpr int32_t kStepLeave = 1000;
    static constexpr int32_t kStepRest = 10000;

    struct Work {
        int32_t step = 0;
        int32_t countdown = 0;
        bool closed = false;
        bool jinglePlayed = false;
    };
    using StateFn = void (CUIObj_cook_window_04::*)(float seconds);

    CUIObj_cook_window_04(CRUIBaseScene* scene, const SCookWindow04Desc& desc);
    ~CUIObj_cook_window_04() override;

    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void Update(float seconds) override;

    // A position outside the recipe table, -1 or a known recipe is
    // ignored.
    void AddRecipe(int32_t row);
    void ShowCurrent();
    // Nothing without a queued recipe.
    void Open();
    bool IsOpenDone();
    void OnOpenDone();
    bool IsCloseDone();
    void OnCloseDone();
    void StepCard(float seconds);

    bool IsClosed() const { return m_work.closed; }
    const Work& GetWork() const { return m_work; }
    const std::deque<int32_t>& GetPending() const { return m_pending; }
    int32_t GetCurrent() const { return m_current; }
    CRUI_ShopAdv* GetClerkBox() const { return m_clerk.get(); }
    CShopObj_item_big* GetItemPanel() const { return m_itemPanel.get(); }

    // Known means flag set 2 of the play data at the row's recipe id.
    static bool IsRecipeKnown(int32_t row);
    static bool IsRecipeRow(int32_t row);
    // Makes a row known with its new mark; false when it already was or
    // is no row.
    static bool LearnRecipe(int32_t row);

private:
    void SetState(StateFn state);
    void ShowDishName();
    int32_t DishOf(int32_t row) const;

    std::shared_ptr<CRUI_ShopAdv> m_clerk;
    std::shared_ptr<CShopObj_item_big> m_itemPanel;
    StateFn m_state = nullptr;
    Work m_work;
    std::deque<int32_t> m_pending;
    int32_t m_current = 0;
    std::function<void()> m_onFinished;
    bool m_inCookScene = false;
    bool m_opened = false;
    pel::CBone* m_nameNode = nullptr;
};
