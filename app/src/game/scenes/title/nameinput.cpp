// The name input over the field: its request, the naming window and storing the name.
#include "game/scenes/title/nameinput.h"

#include <array>
#include <new>

#include "game/field/ctaskmaingame.h"
#include "render/device/ccontext.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"
#include "ui/gamestate/playerview.h"

namespace {
// Asks the player for a name over the field and hands it to the player's record.
// OpenNameInputWindow leaves the kind and value in g_request, since the fade is given only the
// task id and a 0, and the scene copies them when it is built. WaitStep then opens the window,
// polls it and stores the name, and EndStep ends the task.
constexpr int kNameInputTask = CNameInputWindowScene::kTaskId;
// By name kind: the animal waiting on the farm, cow, sheep, hen, child,
// player, the barn's other sheep kind, rabbit, farm.
constexpr std::array<int32_t, 9> kFieldKinds{5, 27, 43, 75, 91, 93, 59, 83, 4};
NameInputRequest g_request;

// The cast turns a negative kind into a huge number, so one comparison covers both ends: -1
// becomes 4294967295 and fails.
bool IsNameKind(int32_t kind) { return static_cast<uint32_t>(kind) < kFieldKinds.size(); }
} // namespace

void OpenNameInputWindow(int32_t kind, int32_t value, int32_t flag)
{
    // This test comes before g_request is written, so a call made while the input runs changes
    // nothing.
    if (pel::CTaskMng::ExistsTask(kNameInputTask)) {
        return;
    }
    g_request = {kind, value};
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->OpenSceneWithFade(kNameInputTask, 0, flag != 0, true);
    }
}

NameInputRequest GetNameInputRequest() { return g_request; }

// Kind 3 gives 75, while 9 or -1 falls back to entry 0 and gives 5.
int32_t NameInputFieldKind(int32_t kind) { return kFieldKinds[IsNameKind(kind) ? static_cast<size_t>(kind) : 0]; }

bool StoreNameInput(const NameInputRequest& request, std::u16string_view name)
{
    if (CTaskMainGame::GetInstance() == nullptr || !IsNameKind(request.kind)) return false;
    return GetPlayerView()->StoreInputName(request.kind, request.value, name);
}

CObjNameInputWindow::CObjNameInputWindow(CRUIBaseScene* scene, const SChickenCallsomeDesc& desc)
    : CShopObj_chicken_callsome(scene, desc)
{
}

void CObjNameInputWindow::Update(float seconds)
{
    if (m_step != nullptr) (this->*m_step)();
    CShopObj_chicken_callsome::Update(seconds);
}

CNameInputWindowScene::CNameInputWindowScene() : CShopBaseScene(Options{0, 0}), m_request(GetNameInputRequest())
{
    // Must be read before the mode is entered, or the destructor would always find it on and never
    // leave it.
    m_savedTalkInput = pel::IsTalkInputMode();
    pel::EnterTalkInputMode();
    m_window = std::make_shared<CObjNameInputWindow>(
        this, SChickenCallsomeDesc{nullptr, NameInputFieldKind(m_request.kind)});
    AddObject(m_window);
    m_window->SetVisible(true);
    SetStep(&CNameInputWindowScene::WaitStep);
}

CNameInputWindowScene::~CNameInputWindowScene()
{
    if (m_savedTalkInput) {
        pel::EnterTalkInputMode();
    } else {
        pel::LeaveTalkInputMode();
    }
    ReplaceInstance(nullptr);
    m_window.reset();
}

pel::CTask* CNameInputWindowScene::Construct() { return new (std::nothrow) CNameInputWindowScene; }

void CNameInputWindowScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CNameInputWindowScene::Construct); }

// Resetting the counter makes a new step begin at its case 0.
void CNameInputWindowScene::SetStep(StepFn step)
{
    m_step = step;
    m_stepCounter = 0;
}

void CNameInputWindowScene::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    if (m_step != nullptr) (this->*m_step)();
}

void CNameInputWindowScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    // The clear has to come before the base draw, or it would wipe out the window. The loop is
    // bounded by both the target count and the array's size, and skips empty views.
    if (CTaskMainGame::GetInstance() == nullptr && context.GetContext() != nullptr) {
        static constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (uint32_t i = 0; i < context.m_targetCount && i < pel::gfx::kMaxRenderTargets; ++i) {
            if (context.m_targetViews[i]) context.GetContext()->ClearRenderTargetView(context.m_targetViews[i], kBlack);
        }
    }
    CRUIBaseScene::Draw(context, camera, pass);
}

void CNameInputWindowScene::OnTouchEvent(int event, int /*param*/)
{
    // OK does nothing while the name is empty.
    if (event != kOkTouch || !m_window || !m_window->HasName()) return;
    m_window->Decide();
}

void CNameInputWindowScene::WaitStep()
{
    switch (m_stepCounter) {
    case 0:
        m_window->SetMode(nullptr, 0);
        m_window->Open(nullptr);
        m_stepCounter = 1;
        return;
    case 1:
        // State 0 means the window is still waiting for an answer, so the step tries again on the
        // next update.
        if (m_window->GetState() == 0) return;
        StoreName();
        SetStep(&CNameInputWindowScene::EndStep);
        return;
    default: return;
    }
}

void CNameInputWindowScene::EndStep()
{
    // Makes a further update after the kill request do nothing.
    if (m_done) return;
    m_done = true;
    pel::CTaskMng::KillTask(this);
}

bool CNameInputWindowScene::StoreName()
{
    return StoreNameInput(m_request, m_window->GetNameBuffer().Get());
}
