// The base of the town and farm maps: the fades that freeze the field, windows and icon lists.
#include "game/scenes/mapview/cmapscenebase.h"

#include <cstring>
#include <new>

#include <Eigen/Core>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/menu/cmenumap.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "render/fade/ctaskfade.h"
#include "storage/arc/carcloader.h"
#include "storage/resource/resourcepath.h"
#include "sys/appsystem/cpelappsystem.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/releasedeferred.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuibutton.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/playerview.h"
#include "ui/gamestate/rucksackview.h"

namespace {

// Stopping a task here means halting both its update and its drawing; Stop sets the two bits
// together.
constexpr uint32_t kBothStopBits = pel::CTask::kStopUpdate | pel::CTask::kStopDraw;
constexpr float kClearLevel = 0.1f;
constexpr int32_t kCodeAll = pel::CTaskFade::kCodeAll;

// Steps shared by the opening and closing states. They live in m_work, which SetState zeroes, so a
// state begins at kStepStart.
enum Step : int32_t { kStepStart = 0, kStepWait = 1, kStepReveal = 1000, kStepRevealWait = 1001 };

// Starts at the page's last event, so the first place hovered is reported.
int32_t g_lastHover = MapPageEvent::kSceneClosed;

// Turned on when a map scene is constructed and off when it is destroyed. Without a pad it does
// nothing.
void SetStickFromDpad(bool on)
{
    if (pel::CControllerOld* pad = pel::GetFirstPad()) pad->m_digitalToStick = on;
}

// Without a fade task there is nothing to wait for.
bool FadeDone()
{
    const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    return fade == nullptr || fade->IsDone();
}

// With no fade task this returns quietly. FadeDone then reports true, so the opening and closing
// steps still advance instead of hanging.
void StartMapFade(bool towardsColour)
{
    pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    if (fade == nullptr) return;
    SetMapFadeDirection(*fade, towardsColour);
    fade->StartFade(towardsColour ? pel::CTaskFade::kToBlack : pel::CTaskFade::kReverseAny,
                    CMapSceneBase::kFadeFrames, kCodeAll, kCodeAll, 0);
}

// Clears every stop bit before setting the saved ones, so bits the map added do not remain while
// bits the task already had come back. A task that was missing when Stop ran leaves its saved
// value at the initial 0, which restores to no stop bits.
void Restore(int32_t id, uint32_t bits)
{
    if (pel::CTask* task = pel::CTaskMng::FindTask(id)) {
        task->ClearStopFlags(~0u);
        task->SetStopFlags(bits);
    }
}

// The task's bits into `saved`, then both set; false without the task.
bool Stop(int32_t id, uint32_t& saved)
{
    // The old bits are read before the new ones are set; the other way round, Restore would leave
    // the task stopped.
    pel::CTask* task = pel::CTaskMng::FindTask(id);
    if (task == nullptr) return false;
    saved = task->GetStopFlags();
    task->SetStopFlags(kBothStopBits);
    return true;
}

} // namespace

CMapSceneBase::CMapSceneBase() : CRUIBaseScene(Options{1, 1})
{
    // Opens a scene build that OnLoaded ends, once the windows exist.
    if (CPelAppSystem* system = CPelAppSystem::GetInstance()) system->BeginSceneBuild();
    const std::string& path = pel::GetResourcePath(kIconArchive, false);
    if (!path.empty()) m_loader = new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1);
    SetStickFromDpad(true);
}

CMapSceneBase::~CMapSceneBase()
{
    m_windows.clear();
    SetStickFromDpad(false);
    for (std::vector<SMapIconPlacement>& list : m_placements) list.clear();
    m_confirm.reset();
    // The models came from the archive: they go before it.
    DeleteControls();
    // The windows, the confirm window and the controls are dropped first, then the models, and the
    // archive loader last.
    ReleaseModels();
    if (m_loader != nullptr) pel::ReleaseDeferred(m_loader);
    m_loader = nullptr;
}

void CMapSceneBase::OnLoaded()
{
    CRUIBaseScene::OnLoaded();
    BuildWindows();
    // Control transforms are brought up to date once here, before the first state runs.
    GetUIManager().UpdateControls(Eigen::Matrix4f::Identity());
    SetState(&CMapSceneBase::OnOpening);
    if (CPelAppSystem* system = CPelAppSystem::GetInstance()) system->EndSceneBuild();
}

void CMapSceneBase::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    // Once OnClosing has finished, the base update still runs, but the windows and the state no
    // longer do.
    if (m_closed) return;
    // An icon may add to the list while it updates.
    for (size_t i = 0; i < m_windows.size(); ++i) {
        // The loop goes by index and holds its own shared pointer, because an update that appends
        // to m_windows may reallocate the vector and would invalidate iterators or references into
        // it.
        const std::shared_ptr<CRUIBaseObj> window = m_windows[i];
        if (!window) continue;
        window->Update(seconds);
        window->ApplyAlphaToLabels();
    }
    // The state runs after the windows, so it sees what they did this frame. It is also the last
    // step, which matters because OnClosing kills this task.
    if (m_state != nullptr) (this->*m_state)(seconds);
}

void CMapSceneBase::BuildWindows()
{
    SZakkaWindow04Desc desc;
    desc.messageId = kQuestion;
    desc.firstCaptionId = kYesCaption;
    desc.secondCaptionId = kNoCaption;
    desc.layoutName = "zakka_window_04.zem";
    desc.drawPriority = kConfirmPriority;
    desc.initialChoice = 0;
    desc.defaultChoice = 1;
    desc.altCaptions = true;
    m_confirm = std::make_shared<CShopObj_zakka_window_04>(this, desc);
    AddObject(m_confirm);
    // The window is built once with the scene and starts hidden.
    m_confirm->SetVisible(false);
}

void CMapSceneBase::SuspendFieldTasks()
{
    Stop(kMainGameTask, m_savedMainGame);
    Stop(kBackgroundTask, m_savedBackground);
    // The menu page is told to block leaving only when its task was found and stopped.
    if (Stop(kMenuTask, m_savedMenu)) {
        if (CMenuMap* page = CMenuMap::GetInstance()) page->BlockLeave();
    }
}

void CMapSceneBase::ResumeFieldTasks(int /*flag*/)
{
    Restore(kMainGameTask, m_savedMainGame);
    Restore(kBackgroundTask, m_savedBackground);
    Restore(kMenuTask, m_savedMenu);
}

// Zeroing the work area is what restarts the step counter: GetStep reads the first four bytes of
// m_work, and 0 is kStepStart.
void CMapSceneBase::SetState(StateFn fn)
{
    m_state = fn;
    std::memset(m_work, 0, sizeof m_work);
}

int32_t CMapSceneBase::GetStep() const
{
    int32_t step = 0;
    std::memcpy(&step, m_work, sizeof step);
    return step;
}

void CMapSceneBase::SetStep(int32_t step) { std::memcpy(m_work, &step, sizeof step); }

void CMapSceneBase::DrawWindows(pel::CContext& context, const pel::geom::Camera& camera)
{
    for (const std::shared_ptr<CRUIBaseObj>& window : m_windows) {
        if (window) window->Draw(context, camera);
    }
}

void CMapSceneBase::DrawWindowModels(pel::CContext& context, const pel::geom::Camera& camera)
{
    for (const std::shared_ptr<CRUIBaseObj>& window : m_windows) {
        if (window) window->DrawModel(context, camera);
    }
}

// Fades to black, freezes the field behind it, then reveals the map once IsViewReady agrees. With
// no fade task and a ready view it takes three updates: the first runs steps 0 and 1 and stops the
// tasks, the second passes 1000, and the third passes 1001 and switches to OnIdle.
void CMapSceneBase::OnOpening(float /*seconds*/)
{
    switch (GetStep()) {
    case kStepStart:
        if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) {
            fade->SetOnTop(true);
            // A screen already dark (the page's own fade) gets no second fade.
            if (fade->GetFadeLevel() < kClearLevel && fade->IsDone()) StartMapFade(true);
        }
        SetStep(kStepWait);
        [[fallthrough]];
    case kStepWait:
        if (FadeDone()) {
            // Done only when the fade has finished, so the field freezes and m_shown turns on
            // behind the dark screen.
            SuspendFieldTasks();
            m_shown = true;
            SetStep(kStepReveal);
        }
        break;
    case kStepReveal:
        if (IsViewReady()) {
            StartMapFade(false);
            SetStep(kStepRevealWait);
        }
        break;
    case kStepRevealWait:
        if (FadeDone()) SetState(&CMapSceneBase::OnIdle);
        break;
    default: break;
    }
}

void CMapSceneBase::OnIdle(float /*seconds*/)
{
    const pel::CControllerOld* pad = pel::GetFirstPad();
    // A subclass can hold the screen open by returning false from IsIdle; a cancel press made
    // meanwhile is not remembered.
    if (IsIdle() && pad != nullptr && (pad->GetPressed() & pel::kPadCancel) != 0) {
        PlaySe(SE_CANCEL);
        SetState(&CMapSceneBase::OnClosing);
    }
}

void CMapSceneBase::OnClosing(float /*seconds*/)
{
    switch (GetStep()) {
    case kStepStart:
        StartMapFade(true);
        SetStep(kStepWait);
        [[fallthrough]];
    case kStepWait:
        if (FadeDone()) {
            // Mirrors the opening: the map is hidden and the field tasks restarted before the fade
            // back begins, which waits for the next update.
            m_shown = false;
            ResumeFieldTasks(1);
            SetStep(kStepReveal);
        }
        break;
    case kStepReveal:
        StartMapFade(false);
        SetStep(kStepRevealWait);
        break;
    case kStepRevealWait:
        if (!FadeDone()) break;
        m_closed = true;
        // Hands the current UI camera back to the main game before the page is told that the map
        // has closed.
        if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
            if (pel::CUICamera* camera = game->GetUICamera()) pel::currentUICamera = camera;
        }
        if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->SetOnTop(false);
        if (CMenuMap* page = CMenuMap::GetInstance()) page->OnMapSceneClosed();
        // Comes last; nothing in this class touches a member after it.
        pel::CTaskMng::KillTask(this);
        break;
    default: break;
    }
}

// The touch target.

CMapObjTouch::CMapObjTouch(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, const SObjTouchDesc& desc)
    : CObjTouch(scene, parentWindow_, desc)
{
    if (tapButton) {
        tapButton->SetEnableVisible(true);
        // The callback captures a bare this, so the button must not call it after this object is
        // gone.
        tapButton->SetHoverCallback([this] { OnHover(); }, 1);
    }
}

void CMapObjTouch::Update(float seconds)
{
    // Cleared before the base update, so the press flag set by a tap lasts until the next update
    // at most.
    m_pressed = false;
    CObjTouch::Update(seconds);
}

int32_t CMapObjTouch::OnTap()
{
    const int32_t id = eventId;
    if (id != -1) {
        // Set before sending, because OnEvent tells a tap from a hover by this flag alone.
        m_pressed = true;
        SendEvent(id, 0);
    }
    return id;
}

void CMapObjTouch::OnHover()
{
    if (eventId == -1) return;
    // A hover must not pass for the tap that came before it, so the flag is dropped first.
    m_pressed = false;
    SendEvent(eventId, 0);
}

void CMapObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    // The range 0x41000006 to 0x41000028 holds 35 places. The event just below it, for no place,
    // is let through too, but only as a hover.
    const bool place = event >= kFirstPlaceEvent && event <= kLastPlaceEvent;
    if (!place && event != kNoPlaceEvent) return;
    if (m_scene == nullptr) return;
    // A tap passes 1 and leaves g_lastHover alone, so repeated taps on one place all get through.
    if (place && m_pressed) {
        m_scene->OnTouchEvent(event, 1);
        return;
    }
    // Hovers pass 0 and are filtered by change: place 6, 6, none, 6 reports 6, none, 6. The last
    // value is shared by all targets, so moving from one target to another counts as a change.
    if (event != g_lastHover) {
        m_scene->OnTouchEvent(event, 0);
        g_lastHover = event;
    }
}

int32_t CMapObjTouch::GetLastHover() { return g_lastHover; }

std::optional<FieldView::TownMapSpot> CMapSceneBase::BasketMark()
{
    constexpr int32_t kBasket = 4;
    const FieldView::CarriedThing carried = GetFieldView()->GetCarriedThing();
    // A carried thing hides the mark only when it is of kind 4; carrying something else leaves the
    // basket marked.
    if (!GetPlayerView()->IsBasketOwned() || (!carried.empty && carried.kind == kBasket)) return std::nullopt;
    return GetFieldView()->GetBasketSpot();
}

std::optional<FieldView::TownMapSpot> CMapSceneBase::PendingAnimalMark()
{
    const FieldView* view = GetFieldView();
    if (view->GetScriptVar(649) != 0 || view->GetScriptVar(684) != 0) return std::nullopt;
    return view->GetPendingAnimalSpot();
}

std::optional<FieldView::TownMapSpot> CMapSceneBase::MarkedItemMark()
{
    constexpr int32_t kGoods = 1;
    constexpr int32_t kHouseMap = 30;
    const FieldView::CarriedThing carried = GetFieldView()->GetCarriedThing();
    // The item number counts only together with kind 1, so a carried thing of another kind with
    // the same number does not hide the mark.
    const bool carriedItem = !carried.empty && carried.kind == kGoods && carried.item == kMarkedItem;
    if (carriedItem || GetRucksackView()->RucksackHoldsItem(kMarkedItem)) return std::nullopt;
    const HouseView* house = GetHouseView();
    // The shelf is asked for its count only once it is built. A hit gives map 30 at position 0, 0
    // and takes precedence over the map object.
    if (house->IsStoreBuilt(HouseStore::Shelf) && house->CountStoreItem(HouseStore::Shelf, kMarkedItem) > 0) {
        return FieldView::TownMapSpot{kHouseMap, 0.0f, 0.0f};
    }
    return GetFieldView()->GetMapObjectSpot(kMarkedObject);
}
