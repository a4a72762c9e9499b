#pragma once

#include <cstdint>

#include <Eigen/Core>

#include "game/chara/ccharabase.h"

struct WorldPos;

namespace FARMMAIN {
struct ItemRecord;
struct RucksackSlot;
} // namespace FARMMAIN

// The 3-D player character as the game rules drive it. The character
// itself comes with the 3-D layer; until then this is its seam: every
// action does nothing and every query answers as an idle player that
// carries nothing. The rules change the records themselves and only ask
// the character to show it.
class CPlayer : public CCharaBase {
public:
    // State bits the rules set and clear.
    static constexpr int kBitToolInUse = 14;
    static constexpr int kBitCarrying = 4;
    static constexpr int kBitEventEnd = 9;
    static constexpr int kBitRiding = 37;

    // Player-controlled, standing idle.
    CPlayer()
    {
        m_isPlayerControlled = 1;
        ChangeState(&CCharaBase::IdleState);
    }
    ~CPlayer() override = default;

    using CCharaBase::ChangeState;
    bool IsPlayer() const override { return true; }

    // Something is carried above the head (state bit 4).
    virtual bool IsCarrying() const { return false; }
    // An action is under way; most requests are ignored then.
    virtual bool IsBusy() const { return false; }
    // The state functions; the character runs its current one each frame.
    using StateFunction = void (CPlayer::*)(float dt);
    // Standing still in an event until the next request: a script waiting
    // for the player's action may go on.
    void EventStandbyState(float /*dt*/) {}
    StateFunction GetStateFunction() const { return m_stateFunction; }
    void SetStateFunction(StateFunction state) { m_stateFunction = state; }
    bool IsInEventStandby() const { return m_stateFunction == &CPlayer::EventStandbyState; }

    virtual void SetStateBit(int /*bit*/) {}
    virtual void ClearStateBit(int /*bit*/) {}
    // Plays the motion on the character and its attached model unless it
    // is already playing.
    virtual void PlayMotionSynced(int32_t /*motion*/, float /*blend*/) {}
    // After the rucksack selection changed.
    virtual void ChangeState() {}
    // The action code the player object hands over while it is busy.
    void SetActionCode(int32_t /*code*/) override {}
    // Pauses the commander, goes idle and runs the held-item action.
    virtual void StartHeldAction(int32_t /*subCode*/) {}
    // Shows the model of a held item ("it_common_%03d_00").
    virtual void SetHeldItemModel(int32_t /*item*/) {}
    // Adds the slot's item to the rucksack and carries it.
    virtual void AddCarriedItem(const FARMMAIN::RucksackSlot& /*slot*/) {}
    // Puts the slot's item into a selected rucksack slot and shows it in
    // the hands.
    virtual void StoreCarriedItem(const FARMMAIN::RucksackSlot& /*slot*/) {}
    // The put-down action.
    virtual void StartPutDown() {}
    // Drops the carried model, clears the rucksack selection and the held
    // object.
    virtual void DropCarriedItem() {}
    // Onto the horse's twin.
    virtual void MountHorse() {}
    // The stage the player was put on by an event.
    virtual void SetMapGroup(int32_t stageId) { m_mapGroup = stageId; }
    int32_t GetMapGroupId() const { return m_mapGroup; }
    // Gets off the horse: riding ends, the player stands idle.
    virtual void DismountHorse() {}
    // The stowing action after a piece went into the rucksack.
    virtual void PlayStowAction() {}
    // The item in hand and the eating motions.
    virtual void StartItemAction(const FARMMAIN::ItemRecord& /*item*/) {}
    // Back to standing idle with empty hands and no rucksack selection.
    virtual void ResetToIdle() {}

    // Ready for a new action of its own (not busy, not in an event pose).
    virtual bool IsReady() const { return true; }
    // The joints of the area's main model at which the player rings bell
    // 0 or 1; null for any other bell.
    static const char* BellJoint(int32_t bell)
    {
        return bell == 0 ? "joint_farm_bell_1_1" : (bell == 1 ? "joint_farm_bell_2_1" : nullptr);
    }
    // Placed at the bell's joint, the bell state. Callers pass 0 or 1.
    virtual void StartBellAction(int32_t /*bell*/) {}

    // The strike and the chop of one point, with their effects; true when
    // something gave.
    virtual bool StrikeRockCell(int32_t /*mapId*/, const WorldPos&, int32_t /*toolLevel*/) { return false; }
    virtual bool ChopWoodCell(int32_t /*mapId*/, const WorldPos&, int32_t /*toolLevel*/) { return false; }
    // Running either of the day-end states.
    virtual bool IsInDayEndState() const { return false; }

    // What the field phase asks of the player: controlled and idle,
    // walking or running.
    virtual bool IsFreeToMove() const { return IsPlayerControlled() && (IsIdle() || IsWalking() || IsRunning()); }
    // The same, the three states asked first.
    bool IsInFreeState() const { return (IsIdle() || IsWalking() || IsRunning()) && IsPlayerControlled(); }
    virtual bool IsControllable() const { return true; }
    virtual bool HasStateBit(int /*bit*/) const { return false; }
    // Where the area checks probe while riding.
    virtual CharaVector GetRidingProbePoint() const { return GetPosition(); }
    // Drops the pending walk, run and turn requests.
    virtual void ClearMoveRequests() {}
    // The world position of the head node; false without one.
    virtual bool GetHeadPosition(Eigen::Vector3f& /*out*/) const { return false; }

private:
    // This player starts no action of its own, so it stands by.
    StateFunction m_stateFunction = &CPlayer::EventStandbyState;
    int32_t m_mapGroup = -1;
};
