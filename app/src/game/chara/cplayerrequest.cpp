// The player's answers to the action requests of the rules, and the
// operations through which map objects hand it an item.

#include "game/chara/cplayer.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/rucksack.h"
#include "game/chara/services/types.h"
#include "render/fade/ctaskfade.h"

namespace {

constexpr int32_t kFirstMineMap = 61;
constexpr int32_t kLastMineMap = 572;
constexpr int32_t kRodModel = 40;
constexpr int32_t kRequest46Tool = 93;
// A common model in the hands that holds the player in its pose.
constexpr int32_t kPosedCommonModel = 28;
constexpr float kRaisedPose = 5.5f;

} // namespace

// The tool swings.

void CPlayer::ActionRequest1()
{
    m_velocity.x() = 0.0f;
    m_velocity.z() = 0.0f;
    RequestAction(&CPlayer::EventHammerAction);
}

void CPlayer::ActionRequest2()
{
    m_velocity.x() = 0.0f;
    m_velocity.z() = 0.0f;
    const int32_t map = GetCharaMapQueries()->GetRuleMapId();
    if (map >= kFirstMineMap && map <= kLastMineMap) {
        MineDig(map, Eigen::Vector3f(m_position.x, m_position.y, m_position.z));
        return;
    }
    RequestAction(&CPlayer::EventHoeAction);
}

void CPlayer::ActionRequest3()
{
    m_velocity.x() = 0.0f;
    m_velocity.z() = 0.0f;
    RequestAction(&CPlayer::EventAxeAction);
}

void CPlayer::ActionRequest4()
{
    m_velocity.x() = 0.0f;
    m_velocity.z() = 0.0f;
    RequestAction(&CPlayer::EventSickleAction);
}

void CPlayer::ActionRequest5()
{
    m_velocity.x() = 0.0f;
    m_velocity.z() = 0.0f;
    RequestAction(&CPlayer::EventWateringAction);
}

// The event move: running, or standing without a tool.

void CPlayer::ActionRequest6()
{
    RequestAction(&CPlayer::EventMoveAction);
    m_eventRun = 1;
    if (TestStateBit(kBitRiding)) RunRiddenHorse();
}

void CPlayer::ActionRequest7()
{
    // A found tool or a new level still waits to be shown: it must not be
    // cut short.
    if (m_toolFoundPending != 0 || m_skillLevelPending != 0 || m_heldCommonModel == kPosedCommonModel) return;
    RequestAction(&CPlayer::EventMoveAction);
    PlayIdleMotion(0.1f);
    DetachToolModels();
    m_eventRun = 0;
}

void CPlayer::ActionRequest8()
{
    m_velocity.x() = 0.0f;
    m_velocity.z() = 0.0f;
    if (TestStateBit(kBitCarrying)) {
        CharaRucksack* rucksack = GetCharaRucksack();
        rucksack->ClearRucksackSelection();
        rucksack->EmptyHands();
        ClearStateBit(kBitCarrying);
    }
    if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->Clear();
    PlayIdleMotion(0.1f);
    RequestAction(&CPlayer::GoToBedAction);
    // The bed starts on its first step whatever ran before.
    ClearStateScratch();
}

// The motions. Each stores its motion after the request, which clears it.

namespace {

void StartMotion(CPlayer& player, CPlayer::StateFunction action, int16_t motion)
{
    player.Velocity().x() = 0.0f;
    player.Velocity().z() = 0.0f;
    player.RequestAction(action);
    player.SetEventMotion(motion);
}

} // namespace

void CPlayer::ActionRequest9()
{
    StartMotion(*this, &CPlayer::EventLoopMotionAction, 134);
    m_drawOffset.y() = kRaisedPose;
}

void CPlayer::ActionRequest12() { StartMotion(*this, &CPlayer::EventMotionAction, 24); }
void CPlayer::ActionRequest13() { StartMotion(*this, &CPlayer::EventMotionAction, 25); }
void CPlayer::ActionRequest18() { StartMotion(*this, &CPlayer::EventMotionAction, 27); }
void CPlayer::ActionRequest19() { StartMotion(*this, &CPlayer::EventMotionAction, 28); }
void CPlayer::ActionRequest20() { StartMotion(*this, &CPlayer::EventMotionAction, 128); }
void CPlayer::ActionRequest23() { StartMotion(*this, &CPlayer::EventMotionAction, 29); }
void CPlayer::ActionRequest24() { StartMotion(*this, &CPlayer::EventMotionAction, 30); }

// 25..30 play 31..36 with the hands emptied of their models.
void CPlayer::ActionRequest25()
{
    StartMotion(*this, &CPlayer::EventMotionAction, 31);
    ClearHeldItemModels();
}

void CPlayer::ActionRequest26()
{
    StartMotion(*this, &CPlayer::EventMotionAction, 32);
    ClearHeldItemModels();
}

void CPlayer::ActionRequest27()
{
    StartMotion(*this, &CPlayer::EventMotionAction, 33);
    ClearHeldItemModels();
}

void CPlayer::ActionRequest28()
{
    StartMotion(*this, &CPlayer::EventMotionAction, 34);
    ClearHeldItemModels();
}

void CPlayer::ActionRequest29()
{
    StartMotion(*this, &CPlayer::EventMotionAction, 35);
    ClearHeldItemModels();
}

void CPlayer::ActionRequest30()
{
    StartMotion(*this, &CPlayer::EventMotionAction, 36);
    ClearHeldItemModels();
}

void CPlayer::ActionRequest31() { StartMotion(*this, &CPlayer::EventMotionSoundAction, 37); }

void CPlayer::ActionRequest32()
{
    StartMotion(*this, &CPlayer::EventLoopMotionAction, 134);
    m_drawOffset.y() = kRaisedPose;
}

void CPlayer::ActionRequest33() { StartMotion(*this, &CPlayer::EventMotionAction, 16); }
void CPlayer::ActionRequest34() { StartMotion(*this, &CPlayer::EventMotionAction, 12); }

void CPlayer::ActionRequest35()
{
    StartMotion(*this, &CPlayer::EventLoopMotionAction, 104);
    m_activeToolId = AttachToolModel(kRodModel);
}

void CPlayer::ActionRequest36() { StartMotion(*this, &CPlayer::EventMotionAction, 108); }

void CPlayer::ActionRequest37()
{
    m_velocity.x() = 0.0f;
    m_velocity.z() = 0.0f;
    RequestAction(&CPlayer::ToolResultState);
}

void CPlayer::ActionRequest46()
{
    StartMotion(*this, &CPlayer::EventMotionOnceAction, 138);
    AttachToolModel(kRequest46Tool);
}

void CPlayer::ActionRequest47() { StartMotion(*this, &CPlayer::EventLoopMotionAction, 139); }
void CPlayer::ActionRequest48() { StartMotion(*this, &CPlayer::EventLoopMotionAction, 140); }

// The short requests.

void CPlayer::RequestHandOver()
{
    m_velocity.x() = 0.0f;
    m_velocity.z() = 0.0f;
    RequestAction(&CPlayer::HandOverItemState);
}

void CPlayer::RequestStowHeldItem()
{
    m_velocity.x() = 0.0f;
    m_velocity.z() = 0.0f;
    // The stow runs now, once: left as the event action it would run every
    // frame and keep a script that waits for the event move waiting.
    StowHeldItemNow();
    RequestAction(&CPlayer::EventMoveAction);
}

void CPlayer::HoldRememberedItem() { ChangePlayerState(&CPlayer::HoldRememberedItemNow); }

// The hand-over.

bool CPlayer::HoldSlotItem(const CharaServiceTypes::ItemStack& slot, bool force)
{
    if (IsCarryingShown() && !force) return false;
    m_heldItemId = slot.item;
    m_heldItemFlag = slot.flag;
    SetStateBit(kBitCarrying);
    RequestAction(&CPlayer::ReceiveHeldItemState);
    return true;
}

bool CPlayer::StoreItemInRucksack(int32_t item)
{
    m_velocity.x() = 0.0f;
    m_velocity.z() = 0.0f;
    if (TestStateBit(kBitCarrying)) return false;
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    const uint8_t variant = rucksack->GetItemVariant(item);
    if (rucksack->FindSlotForItem(item, variant) < 0) return false;
    const int32_t slot = rucksack->AddItemToRucksack(item, variant);
    if (slot < 0) return false;
    // The piece's slot becomes the selection, as an add that selects makes it.
    rucksack->SelectSlotRemembered(slot);
    hud->RefreshItemBarCells();
    m_heldItemId = rucksack->GetSelectedItemId();
    RequestAction(&CPlayer::ReceiveItemState);
    return true;
}

bool CPlayer::PickUpStack(const CharaServiceTypes::ItemStack& stack)
{
    if (TestStateBit(kBitCarrying)) return false;
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    const int32_t slot = rucksack->AddStackToRucksack(stack);
    if (slot < 0) return false;
    // The add selects what it added.
    rucksack->SelectSlotRemembered(slot);
    hud->RefreshItemBarCells();
    m_heldItemId = rucksack->GetSelectedItemId();
    if (stack.flag != 0) {
        rucksack->RefreshSlotFlag(slot);
        m_heldItemFlag = rucksack->GetSelectedItemFlag();
    }
    SetStateBit(kBitCarrying);
    RequestAction(&CPlayer::ReceiveHeldItemState);
    return true;
}

bool CPlayer::TakeStackInHands(const CharaServiceTypes::ItemStack& stack)
{
    if (TestStateBit(kBitCarrying)) return false;
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    // The whole count goes in, over further slots when the first fills;
    // a rucksack without room for all of it takes none.
    const int32_t slot = rucksack->AddStackToRucksack(stack);
    if (slot < 0) return false;
    hud->RefreshItemBarCells();
    rucksack->SelectSlotRemembered(slot);
    const CharaServiceTypes::ItemStack held = rucksack->GetSelectedStack();
    m_heldItemId = rucksack->GetSelectedItemId();
    m_heldItemFlag = rucksack->GetSelectedItemFlag();
    rucksack->SetHandsStack(m_heldItemId, held.variant, m_heldItemFlag);
    ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
    hud->RefreshItemBarCursor();
    SetStateBit(kBitCarrying);
    PlayIdleMotion(0.1f);
    return true;
}
