#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "rules/map/mapobjects.h"
#include "rules/state/itemtable.h"
#include "rules/state/rucksack.h"

namespace FARMMAIN {

struct FarmMainData;

namespace MAP {

// The player's map object: object 0 of the map manager's table. It keeps
// the player's body condition notice on top of the player record.
class BoyObject : public MapObject {
public:
    // Condition notices, the most urgent first; 0 shows none.
    enum Notice : int32_t {
        kNoticeNone = 0,
        kNoticeStaminaHalf = 36,
        kNoticeStaminaFifth = 37,
        kNoticeStaminaTwentieth = 38,
        kNoticeExhausted = 39,
        kNoticeFatigue50 = 40,
        kNoticeFatigue80 = 41,
        kNoticeFatigue100 = 42,
    };

    // `data` is the record the field plays on; not owned, never null. The
    // object stands where the player record places the player.
    explicit BoyObject(FarmMainData* data);

    // The player's display comes with the player's own object.
    DisplayObject* CreateDisplayObject() override { return nullptr; }

    // Stamina and fatigue change and the condition notice follows them;
    // nothing while the event lock is set. Deltas beyond 16 bits are
    // clamped. True when the condition changed.
    bool AddStaminaFatigue(int32_t stamina, int32_t fatigue);
    // Off a ridden horse, standing idle; the riding comes with the horse.
    virtual void Dismount() {}
    int32_t GetConditionNotice() const { return m_notice; }

protected:
    FarmMainData* m_data;

private:
    int32_t m_notice = kNoticeNone;
};

// What the player object keeps for the event scripts.
struct KeptRecord {
    std::string name;
    int32_t value = 0;
    uint8_t first = 0;
    uint8_t second = 0;
};

// The player object's behaviour as the commands drive it. The rules part
// (records, state numbers, kept values) is here; the 3-D twin is asked to
// show it when one is active. The map manager supplies what happens on
// the map itself (a dropped or thrown object) by overriding the actions.
class BoyObjectImplement : public BoyObject {
public:
    // States the commands name.
    static constexpr int32_t kStateDefault = 0;
    static constexpr int32_t kStateThrow = 11;
    static constexpr int32_t kStateShowAnimal = 13;
    static constexpr int32_t kStateShow = 14;
    static constexpr int32_t kStateLift = 17;
    static constexpr int32_t kStatePose = 47;
    static constexpr int32_t kPoseFrames = 120;
    static constexpr int32_t kPoseSound = 262276;
    static constexpr int32_t kEndBusyAnimation = 402;

    explicit BoyObjectImplement(FarmMainData* data) : BoyObject(data) {}

    int32_t GetState() const { return m_state; }
    int32_t GetStateFrames() const { return m_stateFrames; }
    // The state rounded down to a multiple of 256, plus 1 in states 7 and
    // 45 (riding).
    int32_t GetActionState() const;
    bool IsBusy() const { return m_busy; }
    // State 0.
    void ResetState() { EnterState(kStateDefault); }

    bool GetMarkerFlag() const { return m_marker; }
    void SetMarkerFlag() { m_marker = true; }
    void ClearMarkerFlag() { m_marker = false; }
    int32_t GetSecondSwitch() const { return m_secondSwitch; }
    void SetSecondSwitch(int32_t value) { m_secondSwitch = value; }
    // Kept value 0..2; 0 for other indexes.
    int32_t GetKeptValue(int32_t index) const;
    void SetKeptValues(int32_t a, int32_t b, int32_t c) { m_kept = {a, b, c}; }
    const KeptRecord& GetKeptRecord() const { return m_keptRecord; }
    void SetKeptRecord(const KeptRecord& record) { m_keptRecord = record; }
    bool GetSwitchValue() const { return m_switch; }
    void SetSwitchValue(bool on) { m_switch = on; }

    // Busy, and the twin takes the action code.
    void SetActionCode(int32_t code);
    // Raise-item poses: one more stamina step (and the gauge refreshed),
    // or fatigue halving from now on.
    void StaminaItemPose();
    void FatigueItemPose();
    // The twin's event end: motion 137 and state bit 9.
    void EventEnd();
    // The twin eats; the item's effects go to stamina and fatigue.
    void Eat(const ItemRecord& item);
    void EndBusy();
    // Busy; lifts what the hands hold (state 17), else state 0.
    void Lift();
    void PlayCarryAnimation(int32_t animation);
    // State 14, 13 for the dog or a coop animal.
    void ShowHeld();
    // The held object is spent: one piece of it leaves the rucksack, the
    // ball flag drops with the ball, the hands empty.
    void UseUpHeld();
    // Only with empty hands: the slot's item goes into the hands (logged as
    // seen when it has a price), wrapped when asked; state 17. False when
    // the hands were full.
    bool HoldSlot(const RucksackSlot& slot, bool wrap);
    // With empty hands the basket is taken up.
    void HoldBasket();
    // `n` pieces of the first rucksack slot holding the item; nothing for
    // n below 1.
    void TakeFromRucksack(int32_t item, int32_t n);

    // Puts down what the hands hold; false (nothing started) with empty
    // hands. The drop onto the map is the map manager's.
    virtual bool PutDown();
    // Throws the held object forward (state 11).
    virtual void Throw();

protected:
    // Presentation of the object itself: the map manager's sprite and sound.
    virtual void EnterState(int32_t state, int32_t frames = 0);
    virtual void PlayAnimation(int32_t /*animation*/) {}
    virtual void PlaySound(int32_t /*sound*/, int32_t /*category*/) {}
    virtual void RefreshGauges() {}

private:
    int32_t m_state = kStateDefault;
    int32_t m_stateFrames = 0;
    bool m_busy = false;
    bool m_marker = false;
    int32_t m_secondSwitch = 0;
    std::array<int32_t, 3> m_kept{};
    KeptRecord m_keptRecord;
    bool m_switch = false;
};

// The player object of the registered map manager (object 0); null
// without a manager or while the entry holds another kind of object.
BoyObjectImplement* FindBoyObject();

} // namespace MAP
} // namespace FARMMAIN
