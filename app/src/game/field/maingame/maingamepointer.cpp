// The mouse in the field: the left button confirms and the right one
// cancels only where the field does not use them itself.

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/minigame/cminigamemng.h"
#include "game/scenes/hud/cerrorscene.h"
#include "game/scenes/hud/cgameendscene.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/talk/cadvscene.h"
#include "render/camera/cuicamera.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/input/padbits.h"
#include "sys/task/ctaskmng.h"

namespace {

constexpr int kStaffRollTask = 3130;
constexpr int kRecordsTask = 3050;
constexpr uint8_t kTapCodeLeft = 250;
constexpr uint8_t kTapCodeRight = 251;

// Null covers every way of not being pressed: no touch object, no record for this pointer, a
// record carrying another id, or one no longer held. Callers therefore need just the one null
// test.
const pel::TouchPoint* DownPointer(int pointer)
{
    pel::CTouch* touch = pel::CTouch::GetInstance();
    const pel::TouchPoint* point = touch != nullptr ? touch->FindTouch(pointer) : nullptr;
    return point != nullptr && point->id == pointer && point->held != 0 ? point : nullptr;
}

bool NoticeOpen() { return pel::CTaskMng::ExistsTask(kErrorSceneTaskId); }

} // namespace

bool CMainGameTask::IsPointerTapOutsideHud(int pointer) const
{
    const pel::TouchPoint* point = DownPointer(pointer);
    if (point == nullptr) return false;
    // In event mode or under a notice the HUD area is not consulted, so a press on top of the HUD
    // counts too.
    if (InEventMode() || NoticeOpen()) return true;
    const CMainScene* hud = CMainScene::GetInstance();
    // Without a main scene there is no HUD to hit, so any held press counts as outside.
    return hud == nullptr || !hud->ContainsPoint(point->x, point->y);
}

bool CMainGameTask::IsPointerConfirm() const
{
    if (DownPointer(0) == nullptr) return false;
    if (const CMinigameMng* minigame = CMinigameMng::GetInstance()) {
        if (minigame->IsActive() || minigame->IsModalOpen()) return false;
    }
    // Outside these three phases a press goes on only while a notice is open or the staff roll
    // task exists.
    const bool phaseTakesIt = m_phase == &CMainGameTask::FieldPhase || m_phase == &CMainGameTask::EventPhase ||
                              m_phase == &CMainGameTask::SubSceneWaitPhase;
    if (!phaseTakesIt && !NoticeOpen() && !pel::CTaskMng::ExistsTask(kStaffRollTask)) return false;
    const CAdvScene* adv = CAdvScene::GetInstance();
    // A missing talk scene blocks the confirm just as a busy one does.
    if (adv == nullptr || adv->IsBusy()) return false;
    if (pel::CTaskMng::ExistsTask(CGameEndScene::kTaskId) || pel::CTaskMng::ExistsTask(kRecordsTask)) return false;
    if (IsStopped(pel::CTask::kStopUpdate | pel::CTask::kStopDraw)) return false;
    // Passing the tests above is not enough: in FieldPhase with no event and no notice this is
    // false, which leaves the left button to the field.
    return InEventMode() || NoticeOpen();
}

bool CMainGameTask::IsPointerCancel() const
{
    if (DownPointer(1) == nullptr) return false;
    const CPlayer* player = GetActivePlayer();
    // Every condition must hold for the field to keep the right button. With no active player
    // freePlay is false, so the press cancels.
    const bool freePlay = player != nullptr && player->IsControllable() && !player->IsBusy() && !player->IsTalking() &&
                          !InEventMode() && !pel::CTaskMng::ExistsTask(CGameEndScene::kTaskId);
    return !freePlay;
}

uint32_t CMainGameTask::PointerConfirmMask() const
{
    // IsPointerConfirm can hold in FieldPhase outside event mode only while a notice is open; that
    // is when its binding reports button 7's mask instead of the fixed decide bit.
    if (m_phase != &CMainGameTask::FieldPhase || InEventMode()) return pel::kPadDecide;
    return pel::GetButtonPadMask(7);
}

uint32_t CMainGameTask::PointerCancelMask() const
{
    if (m_phase != &CMainGameTask::FieldPhase || InEventMode()) return pel::kPadCancel;
    return pel::GetButtonPadMask(8);
}

// The callbacks capture this task by pointer, so they must not run after it is destroyed.
void CMainGameTask::RegisterPointerBindings()
{
    pel::CControllerOld* pad = pel::GetFirstPad();
    if (pad == nullptr) return;
    pad->AddCallbackPair(
        kPointerBindingA, [this] { return IsPointerConfirm(); }, [this] { return PointerConfirmMask(); });
    pad->RemovePadCallback(kPointerBindingB);
    pad->AddCallbackPair(
        kPointerBindingB, [this] { return IsPointerCancel(); }, [this] { return PointerCancelMask(); });
    // Pointer 0 belongs to binding A and pointer 1 to binding B, matching the pointers that
    // IsPointerConfirm and IsPointerCancel test.
    pad->AddCallbackWithCode(kPointerBindingA, [this] { return IsPointerTapOutsideHud(0); }, kTapCodeLeft);
    pad->AddCallbackWithCode(kPointerBindingB, [this] { return IsPointerTapOutsideHud(1); }, kTapCodeRight);
}
