#include "rules/map/boyobject.h"

#include <algorithm>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

constexpr int32_t kEventEndMotion = 137;
constexpr int32_t kStaminaPoseAnimation = 355;
constexpr int32_t kFatiguePoseAnimation = 488;
constexpr int32_t kStaminaPoseModel = 28;
constexpr int32_t kFatiguePoseModel = 29;
constexpr int32_t kRaisePoseMotion = 17;
constexpr float kRaisePoseBlend = 0.1f;
constexpr int32_t kRaiseAction = 1;
constexpr int32_t kPoseSoundCategory = 1;

int16_t ToDelta(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The notice the body condition calls for, the most urgent first.
int32_t ConditionOf(int32_t fatiguePercent, int32_t stamina, int32_t maximum)
{
    if (fatiguePercent >= 100) {
        return BoyObject::kNoticeFatigue100;
    }
    if (fatiguePercent >= 80) {
        return BoyObject::kNoticeFatigue80;
    }
    if (fatiguePercent >= 50) {
        return BoyObject::kNoticeFatigue50;
    }
    if (stamina <= 0) {
        return BoyObject::kNoticeExhausted;
    }
    if (stamina * 20 < maximum) {
        return BoyObject::kNoticeStaminaTwentieth;
    }
    if (stamina * 5 < maximum) {
        return BoyObject::kNoticeStaminaFifth;
    }
    if (stamina * 2 < maximum) {
        return BoyObject::kNoticeStaminaHalf;
    }
    return BoyObject::kNoticeNone;
}

int32_t ConditionOf(const PlayerRecord& p)
{
    return ConditionOf(p.GetFatiguePercent(), p.GetStamina(), p.GetMaxStamina());
}

} // namespace

BoyObject::BoyObject(FarmMainData* data)
    : MapObject(nullptr, MapPosition{data->player.location.mapId, data->player.location.x, data->player.location.y}),
      m_data(data)
{
}

bool BoyObject::AddStaminaFatigue(int32_t stamina, int32_t fatigue)
{
    if (m_data->eventLock != 0) {
        return false;
    }
    PlayerRecord& p = m_data->player;
    const int32_t before = ConditionOf(p);
    p.AddStamina(ToDelta(stamina));
    p.AddFatigue(ToDelta(fatigue));
    // A condition is announced once, when it is reached; one that no
    // longer holds takes its notice with it.
    const int32_t after = ConditionOf(p);
    if (after == before) {
        return false;
    }
    m_notice = after;
    return true;
}

int32_t BoyObjectImplement::GetActionState() const
{
    const int32_t base = m_state & ~0xFF;
    return m_state == 7 || m_state == 45 ? base + 1 : base;
}

int32_t BoyObjectImplement::GetKeptValue(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(m_kept.size()) ? m_kept[static_cast<std::size_t>(index)] : 0;
}

void BoyObjectImplement::EnterState(int32_t state, int32_t frames)
{
    m_state = state;
    m_stateFrames = frames;
}

void BoyObjectImplement::SetActionCode(int32_t code)
{
    m_busy = true;
    if (CPlayer* twin = GetActivePlayer()) {
        twin->SetActionCode(code);
    }
}

void BoyObjectImplement::StaminaItemPose()
{
    m_data->player.AddStaminaStep();
    RefreshGauges();
    EnterState(kStatePose, kPoseFrames);
    PlayAnimation(kStaminaPoseAnimation);
    PlaySound(kPoseSound, kPoseSoundCategory);
    if (CPlayer* twin = GetActivePlayer()) {
        twin->StartHeldAction(kRaiseAction);
        twin->SetHeldItemModel(kStaminaPoseModel);
        twin->PlayMotionSynced(kRaisePoseMotion, kRaisePoseBlend);
    }
}

void BoyObjectImplement::FatigueItemPose()
{
    m_data->player.SetFatigueHalving();
    EnterState(kStatePose, kPoseFrames);
    PlayAnimation(kFatiguePoseAnimation);
    PlaySound(kPoseSound, kPoseSoundCategory);
    if (CPlayer* twin = GetActivePlayer()) {
        twin->StartHeldAction(kRaiseAction);
        twin->SetHeldItemModel(kFatiguePoseModel);
    }
}

void BoyObjectImplement::EventEnd()
{
    if (CPlayer* twin = GetActivePlayer()) {
        twin->PlayMotionSynced(kEventEndMotion, 0.0f);
        twin->SetStateBit(CPlayer::kBitEventEnd);
    }
}

void BoyObjectImplement::Eat(const ItemRecord& item)
{
    if (CPlayer* twin = GetActivePlayer()) {
        twin->PlayEatingSequence(item.itemId);
    }
    AddStaminaFatigue(item.GetStaminaEffect(), item.GetFatigueEffect());
}

void BoyObjectImplement::EndBusy()
{
    m_busy = false;
    PlayAnimation(kEndBusyAnimation);
}

void BoyObjectImplement::Lift()
{
    m_busy = true;
    // The held object rises in front of the player; the map manager moves
    // it 10 pixels towards the facing.
    EnterState(m_data->player.held.IsEmpty() ? kStateDefault : kStateLift);
}

void BoyObjectImplement::PlayCarryAnimation(int32_t animation) { PlayAnimation(animation); }

void BoyObjectImplement::ShowHeld()
{
    const int32_t kind = m_data->player.held.GetKind();
    EnterState(kind == HeldObject::kDog || kind == HeldObject::kAnimal ? kStateShowAnimal : kStateShow);
}

void BoyObjectImplement::UseUpHeld()
{
    PlayerRecord& p = m_data->player;
    HeldObject& held = p.held;
    if (!held.IsEmpty() && (held.GetKind() == HeldObject::kItem || held.GetKind() == HeldObject::kGoods)) {
        const int32_t item = held.GetItemRecord().itemId;
        if (held.GetKind() == HeldObject::kGoods && item == PlayerRecord::kBallItem) {
            p.ClearFlagB();
        }
        const int16_t slot = p.rucksack.FindItem(item);
        if (slot >= 0) {
            p.rucksack.TakeCountFromSlot(slot, 1);
        }
    }
    held.Clear();
    if (CPlayer* twin = GetActivePlayer()) {
        twin->LetGo();
    }
}

bool BoyObjectImplement::HoldSlot(const RucksackSlot& slot, bool wrap)
{
    HeldObject& held = m_data->player.held;
    if (!held.IsEmpty() || !slot.HoldsItem()) {
        return false;
    }
    if (ItemTable::GetPriceById(slot.itemId) > 0) {
        m_data->farm.itemLog.MarkRecorded(slot.itemId);
    }
    held.AssignFrom(slot);
    if (wrap) {
        held.RefreshFlag();
    }
    if (CPlayer* twin = GetActivePlayer()) {
        twin->ShowInHands(slot.itemId);
    }
    EnterState(kStateLift);
    return true;
}

void BoyObjectImplement::HoldBasket()
{
    HeldObject& held = m_data->player.held;
    if (held.IsEmpty()) {
        held.SetBasket();
    }
}

void BoyObjectImplement::TakeFromRucksack(int32_t item, int32_t n)
{
    Rucksack& r = m_data->player.rucksack;
    const int16_t slot = r.FindItem(item);
    if (slot >= 0 && n > 0) {
        r.TakeCountFromSlot(slot, n);
    }
}

bool BoyObjectImplement::PutDown()
{
    if (m_data->player.held.IsEmpty()) {
        return false;
    }
    m_busy = true;
    return true;
}

void BoyObjectImplement::Throw()
{
    if (!m_data->player.held.IsEmpty()) {
        EnterState(kStateThrow);
    }
}

BoyObjectImplement* FindBoyObject() { return dynamic_cast<BoyObjectImplement*>(FindMapObject(0)); }

} // namespace FARMMAIN::MAP
