#pragma once

#include <cstdint>
#include <memory>

#include "render/draw2d/primitivebatch.h"
#include "sys/csingleton.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cuiwindowobj.h"

// One answer of the quit question; selected, its highlight blinks.
class CGameEndWindowSelectButtn : public CObjTouch {
public:
    static constexpr const char* kModelName = "diary_base.zem";
    static constexpr const char* kRepeatClip = "Repeat_diary";

    CGameEndWindowSelectButtn(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int32_t messageId, int32_t eventId);

    void SetSelected(bool selected) override;
    // Sends the event id up the window tree, whatever is shown; 1 when
    // sent, 0 for a button without one.
    int32_t OnTap() override;

    bool IsSelected() const { return m_selected; }

private:
    bool m_selected = false;
};

// The window of the quit question with its Yes and No buttons.
class CGameEnd_Window : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "zakka_window_05.zem";
    static constexpr const char* kAppearClip = "Appear_window";
    static constexpr const char* kLeaveClip = "Leave_window";
    static constexpr int32_t kGuideType = 25;
    static constexpr int32_t kQuestionMessage = 17000110;
    static constexpr int32_t kYesMessage = 28000103;
    static constexpr int32_t kNoMessage = 28000104;
    // The window's events; the open event carries the asking task's id.
    static constexpr int32_t kEventOpen = 0x42000000;
    static constexpr int32_t kEventClose = 0x42000001;
    static constexpr int32_t kEventClosed = 0x42000002;
    static constexpr int32_t kEventYes = 0x42000003;
    static constexpr int32_t kEventNo = 0x42000004;
    static constexpr int32_t kEventQuit = 0x42000005;

    CGameEnd_Window(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~CGameEnd_Window() override = default;

    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateAppear(float seconds) override;
    void UpdateLeave(float seconds) override;
    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void Refresh(int mode) override;

    bool IsIdle() const { return idle; }
    int32_t GetAskingTask() const { return askingTask; }
    // 0 Yes, 1 No; null past them.
    CGameEndWindowSelectButtn* GetButton(size_t index) const;

private:
    void ShowQuestion(bool shown);
    float ClipProgress(const char* name) const;
    // Once per close, as soon as the close clip is far enough.
    void SendClosedOnce();

    bool idle = true;
    int32_t askingTask = 0;
    int32_t pointerWasShown = 1;
    bool questionShown = false;
    bool closing = false;
};

// The quit confirmation (task 3300): the screen dims and the window asks
// whether to end the game; the flow it stopped waits behind it. Its
// parameter is the id of that flow's task.
class CGameEndScene : public CRUIBaseScene, public pel::CSingleton<CGameEndScene> {
public:
    static constexpr int kTaskId = 3300;
    static constexpr float kDimAlpha = 0.65f;

    CGameEndScene();
    ~CGameEndScene() override;

    // The scene factory makes it for its task id.
    static void RegisterSceneTask();
    // Safe from the window thread.
    static bool Exists();

    void Update(float seconds) override;
    using CRUIBaseScene::Draw;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;

    int32_t GetStep() const { return step; }
    int32_t GetAskingTask() const { return askingTask; }
    float GetDimAlpha() const { return dimAlpha; }
    CGameEnd_Window* GetWindow() const { return window; }
    const pel::PrimitiveBatch& GetDimBatch() const { return dim; }

private:
    static pel::CTask* Construct();
    void RunStep(float seconds);

    std::shared_ptr<CUIWindowObj> root;
    CGameEnd_Window* window = nullptr;
    int32_t step = 0;
    int32_t askingTask = 0;
    pel::PrimitiveBatch dim;
    float dimAlpha = 0.0f;
};

inline bool GameEndSceneExists() { return CGameEndScene::Exists(); }
