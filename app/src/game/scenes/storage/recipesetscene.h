#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "sys/csingleton.h"
#include "ui/scene/cruibasescene.h"

class CUIObj_cook_window_04;

// Announces recipes a and b (-1 none) over the field in the recipe notice
// (task 2501) unless each is none or known; a position outside the recipe
// table counts as none. While a notice's card has not begun to leave,
// further recipes join its queue; after that they are only made known,
// with their new mark.
void StartRecipeSetScene(int32_t recipeA, int32_t recipeB);

// Every call, in order, for the callers' tests.
const std::vector<std::pair<int32_t, int32_t>>& GetRecipeSetRequests();
void ClearRecipeSetRequests();

// The recipe notice: the recipe card over the field, then the conversation
// it opened is closed again when it was closed before.
class CRecipeSetScene : public CRUIBaseScene, public pel::CSingleton<CRecipeSetScene> {
public:
    static constexpr int kTaskId = 2501;
    static constexpr uint32_t kRepeatDelay = 24;
    static constexpr uint32_t kRepeatInterval = 2;

    struct Work {
        int32_t step = 0;
        int32_t countdown = 0;
        bool jinglePlayed = false;
    };
    using StateFn = void (CRecipeSetScene::*)(float seconds);

    CRecipeSetScene();
    ~CRecipeSetScene() override;

    static void RegisterSceneTask();

    void Update(float seconds) override;
    using CRUIBaseScene::Draw;
    void UpdateObjects(float /*seconds*/) override {}
    void OnLoaded() override;
    void Render();

    void StepShow(float seconds);
    void StepClose(float seconds);

    CUIObj_cook_window_04* GetCard() const { return m_card.get(); }
    bool GetCloseOverlay() const { return m_closeOverlay; }
    const Work& GetWork() const { return m_work; }
    bool IsClosing() const { return m_state == &CRecipeSetScene::StepClose; }

private:
    static pel::CTask* Construct();
    void SetState(StateFn state);

    std::shared_ptr<CUIObj_cook_window_04> m_card;
    StateFn m_state = nullptr;
    Work m_work;
    bool m_closeOverlay = false;
};
