/*
 * Asks whether to quit the game, over a darkened screen, and either stops the application or hands
 * control back to the task that asked. The scene takes the asking task from its parameter, waits
 * until it is loaded and sends the window an open event. From there the window runs on events: yes
 * leads to the quit event, while no or cancel leads to close, the leave clip and then the closed
 * event, which resumes the asker and ends the scene's task. The idle flag marks the window as not
 * taking input, and the closing flag lets the closed event through only once.
 */
#include "game/scenes/hud/cgameendscene.h"

#include <atomic>
#include <new>

#include "game/scenes/hud/cuipointingscene.h"
#include "render/device/cdevice.h"
#include "storage/scene/scenefactory.h"
#include "sys/app/capplication.h"
#include "sys/base/log.h"
#include "sys/input/ccontrollerold.h"
#include "sys/task/ctaskmng.h"
#include "ui/checkquitrequest.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"

namespace {

constexpr float kOpenWait = 0.15f;
constexpr float kQuestionShownAt = 0.6f;
constexpr float kQuestionHiddenAt = 0.4f;
constexpr float kClosedAt = 0.95f;
constexpr int32_t kButtonCount = 2;

// Atomic, so Exists can be asked from a thread other than the one that builds and destroys the
// scene.
std::atomic<bool> g_sceneExists{false};

SObjTouchDesc ButtonDesc(int32_t messageId, int32_t eventId)
{
    SObjTouchDesc desc;
    desc.eventId = eventId;
    const pel::UIClipDef repeat{CGameEndWindowSelectButtn::kRepeatClip, 0.0f, 60.0f, 1, 0,
                                CGameEndWindowSelectButtn::kModelName};
    desc.window.Set(CGameEndWindowSelectButtn::kModelName, 0, -1, 0.0f, {repeat}, "", "", "",
                    {WindowLabel(4, messageId, 0)}, {}, {});
    return desc;
}

// The row is the number given in WindowDesc: 0 makes the yes button and anything else the no
// button. GetButton(0), GetButton(1) and the list's selected index rely on that order.
std::shared_ptr<CRUIBaseObj> MakeButton(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t row)
{
    if (row == 0) {
        return std::make_shared<CGameEndWindowSelectButtn>(scene, parent, CGameEnd_Window::kYesMessage,
                                                           CGameEnd_Window::kEventYes);
    }
    return std::make_shared<CGameEndWindowSelectButtn>(scene, parent, CGameEnd_Window::kNoMessage,
                                                       CGameEnd_Window::kEventNo);
}

SWindowObjDesc WindowDesc()
{
    const char* model = CGameEnd_Window::kModelName;
    const std::vector<pel::UIClipDef> clips = {
        {CGameEnd_Window::kAppearClip, 20.0f, 40.0f, 0, 0, model},
        {CGameEnd_Window::kLeaveClip, 40.0f, 60.0f, 0, 0, model},
    };
    SWindowObjDesc desc;
    desc.Set(model, 100, CGameEnd_Window::kGuideType, kOpenWait, clips, "", CGameEnd_Window::kAppearClip,
             CGameEnd_Window::kLeaveClip, {WindowLabel(4, CGameEnd_Window::kQuestionMessage, 4)}, {},
             {{-1, &MakeButton, 0}, {-1, &MakeButton, 1}});
    return desc;
}

} // namespace

CGameEndWindowSelectButtn::CGameEndWindowSelectButtn(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                     int32_t messageId, int32_t eventId_)
    : CObjTouch(scene, parentWindow_, ButtonDesc(messageId, eventId_))
{
}

void CGameEndWindowSelectButtn::SetSelected(bool selected)
{
    m_selected = selected;
    if (m_model != nullptr) {
        // The clip is started in either case and then set active or not, so an unselected button
        // ends up with its clip inactive.
        m_model->PlayClip(kRepeatClip);
        m_model->SetClipActive(kRepeatClip, selected);
    }
    SetItemVisible(2, selected);
    SetItemVisible(3, selected);
}

int32_t CGameEndWindowSelectButtn::OnTap()
{
    // The event may end this button: nothing of it is read after.
    const int32_t id = eventId;
    if (id == -1) return 0;
    SendEvent(id, 0);
    return 1;
}

CGameEnd_Window::CGameEnd_Window(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, WindowDesc())
{
    CreateListSort(kButtonCount, 1, kButtonCount, true, true, false);
}

std::shared_ptr<CRUIBaseObj> CGameEnd_Window::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CGameEnd_Window>(scene, parentWindow_);
}

CGameEndWindowSelectButtn* CGameEnd_Window::GetButton(size_t index) const
{
    return index < items.size() ? dynamic_cast<CGameEndWindowSelectButtn*>(items[index].get()) : nullptr;
}

// A result of 1 lies beyond all three thresholds, so a missing clip shows the question in the
// first appear update and sends the closed event in the first leave update.
float CGameEnd_Window::ClipProgress(const char* name) const
{
    // Without the clip the window opens and closes at once.
    if (m_model == nullptr || m_model->FindClip(name) == nullptr) return 1.0f;
    return m_model->GetClipProgress(name);
}

// The question's text and the buttons change together, and questionShown records it so that the
// appear and leave steps act on a change only once.
void CGameEnd_Window::ShowQuestion(bool shown)
{
    questionShown = shown;
    SetSubItemVisible(0, shown);
    SetItemsActive(shown);
    if (shown) SetActiveInTree(true, -1);
}

void CGameEnd_Window::UpdateAppear(float seconds)
{
    // ShowQuestion sets the flag tested here, so the guide is pushed once and not again in later
    // updates of the same opening.
    if (!questionShown && ClipProgress(kAppearClip) > kQuestionShownAt) {
        ShowQuestion(true);
        if (m_scene != nullptr && m_scene->GetButtonGuide() != nullptr) m_scene->GetButtonGuide()->PushGuide(kGuideType);
    }
    CUIWindowObj::UpdateAppear(seconds);
}

void CGameEnd_Window::UpdateLeave(float seconds)
{
    const float progress = ClipProgress(kLeaveClip);
    // The question goes away well before the window does: it is hidden past 0.4 of the leave clip,
    // and the closed event follows past 0.95.
    if (questionShown && progress > kQuestionHiddenAt) ShowQuestion(false);
    if (progress > kClosedAt) {
        SendClosedOnce();
        // The base step is skipped here because handling the closed event ends the scene's task.
        return;
    }
    CUIWindowObj::UpdateLeave(seconds);
}

void CGameEnd_Window::UpdateOpened(float /*seconds*/)
{
    if (idle) return;
    MoveListCursor(false, true, nullptr, nullptr, nullptr);
    // Moving the cursor can already deliver an answer, which sets idle. Testing it again keeps a
    // cancel pressed in the same frame from adding a no to a yes.
    if (!idle && input != nullptr && (input->GetPressed() & pel::kPadCancel) != 0) SendEvent(kEventNo, 0);
}

void CGameEnd_Window::Refresh(int /*mode*/) { SelectListIndex(GetListIndex()); }

// Two paths lead here, the leave clip's progress and the callback given to Close. Whichever comes
// first clears the flag, so the asker is resumed once and the task is ended once.
void CGameEnd_Window::SendClosedOnce()
{
    if (!closing) return;
    closing = false;
    SendEventTo(this, this, kEventClosed, askingTask, true, 0, 0);
}

void CGameEnd_Window::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t parameter)
{
    switch (event) {
    case kEventOpen: {
        // An open event while the question is already up is dropped, so the first asking task
        // stays the one that is resumed.
        if (!idle) return;
        idle = false;
        askingTask = parameter;
        ShowQuestion(false);
        // Inactive, so that the open plays its clip.
        SetActiveInTree(false, -1);
        // The buttons' look and the list's index are separate states, so both are set: yes is the
        // preselected answer at each opening.
        if (CGameEndWindowSelectButtn* yes = GetButton(0)) yes->SetSelected(true);
        if (CGameEndWindowSelectButtn* no = GetButton(1)) no->SetSelected(false);
        if (CRUISortBase* sort = GetListSort()) sort->SelectItem(0);
        Open([this] { ShowQuestion(true); }, false, false);
        if (CUIPointingScene* pointer = CUIPointingScene::GetInstance()) {
            // The pointer's state is kept so that the close event can put it back, since the
            // question shows the pointer in either case.
            pointerWasShown = pointer->IsShown() ? 1 : 0;
            pointer->SetShown(true);
        }
        break;
    }
    case kEventClose:
        idle = true;
        // The flag must be set before Close, or a callback that ran at once would find it false
        // and the closed event would be lost.
        closing = true;
        Close([this] { SendClosedOnce(); }, false);
        if (CUIPointingScene* pointer = CUIPointingScene::GetInstance()) pointer->SetShown(pointerWasShown != 0);
        break;
    case kEventClosed:
        // The asker is resumed before the scene's task is ended.
        ResumeQuitRow(askingTask);
        if (m_scene != nullptr) pel::CTaskMng::KillTask(m_scene);
        break;
    case kEventYes:
        // Idle is set before the quit event goes out, so no further input is taken while the
        // application stops.
        idle = true;
        SendEvent(kEventQuit, 0);
        PlaySeDecide();
        break;
    case kEventNo:
        // A no can also come from the cancel button with yes still selected, so the highlight is
        // moved to match the answer given.
        if (CGameEndWindowSelectButtn* yes = GetButton(0)) yes->SetSelected(false);
        if (CGameEndWindowSelectButtn* no = GetButton(1)) no->SetSelected(true);
        if (CRUISortBase* sort = GetListSort()) sort->SelectItem(1);
        idle = true;
        SendEvent(kEventClose, 0);
        PlaySeCancel();
        break;
    case kEventQuit:
        idle = true;
        pel::GetAppWindow().StopRunning();
        break;
    default:
        break;
    }
}

CGameEndScene::CGameEndScene() : CRUIBaseScene(Options{1, 1})
{
    g_sceneExists = true;
    root = CUIWindowObj::CreateTree(this, {false, {{&CGameEnd_Window::Create, 0, false}}});
    if (!root->GetChildren().empty()) window = dynamic_cast<CGameEnd_Window*>(root->GetChildren().front().get());
    for (int32_t event : {6, 5, 4}) CUIWindowObj::BroadcastEvent(root.get(), root.get(), event, 0, true, -1, -1);
    // One rectangle: four vertices.
    if (pel::HasDevice()) pel::InitPrimitiveBatch(&dim, 1);
}

CGameEndScene::~CGameEndScene()
{
    pel::DestroyPrimitiveBatch(dim);
    // The windows are destroyed before the flag is cleared, so Exists stays true until they are
    // gone.
    root.reset();
    g_sceneExists = false;
}

pel::CTask* CGameEndScene::Construct() { return new (std::nothrow) CGameEndScene; }

void CGameEndScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CGameEndScene::Construct); }

bool CGameEndScene::Exists() { return g_sceneExists.load(); }

void CGameEndScene::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    // Step 1 takes a missing model for a missing layout, so the steps must not start before
    // loading is done.
    if (IsLoaded()) RunStep(seconds);
}

// One step runs per update: the first takes the parameter and turns the darkening on, the second
// opens the question, and from the third on the root is updated.
void CGameEndScene::RunStep(float seconds)
{
    switch (step) {
    case 0:
        askingTask = GetParam();
        dimAlpha = kDimAlpha;
        step = 1;
        break;
    case 1:
        // Without its layout the question cannot be drawn, and a question
        // nobody sees would swallow the close: the close quits instead.
        if (window == nullptr || window->GetModel() == nullptr) {
            pel::log::Line("quit", "the question's layout %s is missing; the close quits without asking",
                           CGameEnd_Window::kModelName);
            pel::GetAppWindow().StopRunning();
            // Step 3 does nothing, so the request to stop is made only once.
            step = 3;
            break;
        }
        CUIWindowObj::SendEventTo(window, root.get(), CGameEnd_Window::kEventOpen, askingTask, true, 0, 0);
        step = 2;
        break;
    case 3:
        break;
    default:
        // The windows themselves are the scene's objects, already stepped.
        root->Update(seconds);
        break;
    }
}

void CGameEndScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    if (pass != 0) return;
    pel::CDevice* device = pel::CDevice::GetInstance();
    if (dimAlpha > 0.0f && device != nullptr) {
        // A scene built while there was no device has no batch yet, so it is made at the first
        // draw that finds one.
        if (dim.capacity == 0) pel::InitPrimitiveBatch(&dim, 1);
        const pel::Color4f black{0.0f, 0.0f, 0.0f, dimAlpha};
        // The rectangle spans the whole screen: on a 1920 by 1080 device it runs from (0, 0) to
        // (1920, 1080).
        pel::AddBatchLine(dim, Eigen::Vector3f::Zero(),
                          Eigen::Vector3f(static_cast<float>(device->m_width), static_cast<float>(device->m_height), 0.0f),
                          black, black, false);
        dim.matrix = device->m_screenMatrix;
        pel::DrawPrimitiveBatch(dim, context);
    }
    // The windows are drawn after the dark rectangle so that they lie on top of it and keep their
    // brightness.
    CRUIBaseScene::Draw(context, camera, pass);
}
