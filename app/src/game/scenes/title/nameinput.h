#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "game/scenes/shop/cshopbasescene.h"
#include "game/scenes/shopkit/cshopobjchickencallsome.h"
#include "sys/csingleton.h"

// Opens the name input (task 2505) through the main game task's fade
// unless it runs, for name `kind` (0..8) and `value` (a record slot of the
// animal kinds); the scene reads both when it starts.
void OpenNameInputWindow(int32_t kind, int32_t value, int32_t flag);

struct NameInputRequest {
    int32_t kind = 0;
    int32_t value = 0;
};
NameInputRequest GetNameInputRequest();

// The text field kind (its prompt) of a name kind. The kind comes from an
// event script: one outside 0..8 asks as kind 0 does.
int32_t NameInputFieldKind(int32_t kind);
// Stores the entered name where the request's kind puts it, in the main
// game's record; false, storing nothing, without a main game, for a kind
// outside 0..8 or a target that is not there.
bool StoreNameInput(const NameInputRequest& request, std::u16string_view name);

// The naming window of the name input: the shop kit's, with a step of its
// own that runs before the kit's update.
class CObjNameInputWindow : public CShopObj_chicken_callsome {
public:
    using StepFn = void (CObjNameInputWindow::*)();

    CObjNameInputWindow(CRUIBaseScene* scene, const SChickenCallsomeDesc& desc);
    void Update(float seconds) override;

    void EmptyStep() {}

private:
    StepFn m_step = &CObjNameInputWindow::EmptyStep;
};

// The name input over the field (task 2505): one naming window for the
// request's kind; once a name is confirmed it is stored and the task
// ends. The talk-input flag is on while it lives and as found after.
class CNameInputWindowScene : public CShopBaseScene, public pel::CSingleton<CNameInputWindowScene> {
public:
    static constexpr int kTaskId = 2505;
    // The window's OK button.
    static constexpr int32_t kOkTouch = 0x41F50000;

    using StepFn = void (CNameInputWindowScene::*)();

    CNameInputWindowScene();
    ~CNameInputWindowScene() override;

    static void RegisterSceneTask();

    void Update(float seconds) override;
    using CShopBaseScene::Draw;
    // Over black when there is no field behind it.
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;
    void UpdateObjects(float /*seconds*/) override {}
    void OnTouchEvent(int event, int param) override;

    void WaitStep();
    void EndStep();
    // Stores the window's name for the request; whether a target took it.
    bool StoreName();

    CObjNameInputWindow* GetWindow() const { return m_window.get(); }
    // The request as it was when the scene started.
    const NameInputRequest& GetRequest() const { return m_request; }
    StepFn GetStep() const { return m_step; }
    bool IsDone() const { return m_done; }

private:
    static pel::CTask* Construct();
    void SetStep(StepFn step);

    std::shared_ptr<CObjNameInputWindow> m_window;
    StepFn m_step = nullptr;
    int32_t m_stepCounter = 0;
    NameInputRequest m_request;
    bool m_savedTalkInput = false;
    bool m_done = false;
};
