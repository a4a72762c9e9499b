#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "rules/map/aobanimator.h"
#include "rules/map/characterobject.h"
#include "rules/state/itemtable.h"
#include "rules/state/rucksack.h"

namespace FARMMAIN {

struct FarmMainData;
struct PlayerRecord;

namespace MAP {

// What the 3-D fisher reports of its last catch; the event scripts print
// and read it.
struct CatchRecord {
    std::u16string name;
    uint16_t size = 0;
    RucksackSlot item;
    uint8_t firstByte = 0;
    uint8_t secondByte = 0;
    int32_t value = 67;
    uint8_t flag = 0;
    int32_t extra = 0;
};

// The player's map object: object 0 of the map manager's table, the rule
// layer's view of where the player stands, what the hands hold and how the
// body is. The 3-D player and the event scripts drive it through the action
// interface below.
class BoyObject : public CharacterObject {
public:
    // Condition codes: a threshold the last stamina or fatigue change
    // crossed; 0 is none.
    enum Condition : int32_t {
        kConditionNone = 0,
        kConditionStaminaHalf = 36,
        kConditionStaminaFifth = 37,
        kConditionStaminaTwentieth = 38,
        kConditionExhausted = 39,
        kConditionFatigue50 = 40,
        kConditionFatigue80 = 41,
        kConditionCollapse = 42,
        kConditionCollapsing = 43,
    };

    using CharacterObject::CharacterObject;

    virtual bool IsInAction() const = 0;
    virtual bool IsRiding() const = 0;
    virtual uint8_t GetTalkMark() const = 0;
    virtual void SetTalkMark() = 0;
    virtual void ClearTalkMark() = 0;
    virtual void Mount() = 0;
    virtual void Unmount() = 0;
    virtual bool ShipHeld() = 0;
    virtual bool ShipItem(int32_t item, int32_t count, uint8_t variant) = 0;
    virtual void ThrowHeld() = 0;
    virtual void PutDownHeld() = 0;
    virtual void ConsumeHeld() = 0;
    virtual void RemoveItem(int32_t item, int32_t count) = 0;
    virtual bool EatItem(const ItemRecord& item) = 0;
    virtual bool PickUpSlot(const RucksackSlot& slot, bool refresh) = 0;
    virtual bool TakeSlot(const RucksackSlot& slot, bool refresh) = 0;
    virtual bool HoldPlacedRecord() = 0;
    // Deltas beyond 16 bits are clamped. True only when this call brought
    // fatigue to 100.
    virtual bool AddStaminaFatigue(int32_t stamina, int32_t fatigue) = 0;
    virtual int32_t GetCondition() const = 0;
    virtual void SetCondition(int32_t code) = 0;
    virtual void LiftSprite(int32_t sprite) = 0;
    virtual void StandPlain() = 0;
    virtual void RefreshHeld() = 0;
    virtual uint8_t IsHeldShown() const = 0;
    virtual void ForwardActionCode(int32_t code) = 0;
    virtual uint8_t GetAnimalIndex() const = 0;
    virtual void SetAnimalIndex(uint8_t index) = 0;
    virtual void ReceiveBlessing() = 0;
    virtual void ReceiveStaminaStep() = 0;
    virtual int32_t GetOfferKind() const = 0;
    virtual int32_t GetOfferItem() const = 0;
    virtual uint8_t GetOfferFlag() const = 0;
    virtual const CatchRecord* GetCatchRecord() const = 0;
    virtual void SetCatchRecord(const CatchRecord& record) = 0;
    virtual uint8_t IsIdleThisStep() const = 0;
    virtual bool IsBusy() const = 0;
    virtual void SetEventHold(uint8_t hold) = 0;
    virtual uint8_t GetEventHold() const = 0;
    virtual void Dismount() = 0;
    virtual void StartRest() = 0;
    virtual void ResetAction() = 0;
    virtual uint8_t IsInEvent() const = 0;
    virtual void SetInEvent() = 0;
    virtual void ClearInEvent() = 0;
    virtual void StoreLocation() = 0;
    virtual void SetOffer(int32_t item, int32_t kind, uint8_t flag) = 0;
};

// The game state the player object works on; neither is owned.
class BoyUtility {
public:
    explicit BoyUtility(FarmMainData* data);

protected:
    FarmMainData* m_data;
    PlayerRecord* m_player;
};

// The player object. Only the states the action interface starts run
// here: the field hands it no keys, so walking and tool use stay with the
// 3-D player.
class BoyObjectImplement : public BoyObject, public BoyUtility {
public:
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateRiding = 7;
    static constexpr int32_t kStateThrow = 11;
    static constexpr int32_t kStatePutDown = 13;
    static constexpr int32_t kStateToss = 14;
    static constexpr int32_t kStateLift = 17;
    static constexpr int32_t kStateDismount = 35;
    static constexpr int32_t kStateShip = 46;
    static constexpr int32_t kStateRaise = 47;
    static constexpr int32_t kStateHopRiding = 45;
    static constexpr int32_t kNoAnimal = 116;
    static constexpr int32_t kNoOverlay = -1;
    static constexpr int32_t kFootprintCount = 6;

    // The player's display: the body, what the hands hold and the
    // footprints. It binds the 3-D player as the twin, spawning one when
    // the registry has none.
    class DisplayObject : public CharacterObject::DisplayObject {
    public:
        struct Footprint {
            bool shown = false;
            int32_t x = 0;
            int32_t y = 0;
            std::unique_ptr<AOBAnimator> animator;
        };

        explicit DisplayObject(BoyObjectImplement* owner);
        ~DisplayObject() override;

        void Update(const MapObjectContext* context) override;
        void Draw(const MapObjectContext* context) override;

        AOBAnimator& GetHeldAnimator() { return m_held; }
        // The next footprint at the whole pixel, facing `direction`.
        void ShowFootprint(int32_t x, int32_t y, int32_t direction);
        const std::array<Footprint, kFootprintCount>& GetFootprints() const { return m_footprints; }
        uint8_t GetNextFootprint() const { return m_nextFootprint; }
        void SetPendingRefresh() { m_pendingRefresh = 1; }

    private:
        AOBAnimator m_held;
        std::array<Footprint, kFootprintCount> m_footprints;
        uint8_t m_nextFootprint = 0;
        uint8_t m_pendingRefresh = 0;
    };

    // Stands where the player record places the player; `manager` may be
    // null (nothing on the map is then touched), `data` never.
    BoyObjectImplement(MapManager* manager, FarmMainData* data);
    ~BoyObjectImplement() override;

    MapRect GetRectSmall() const override;
    void RefreshDisplay() override;
    void Update(const MapObjectContext* context) override;
    void BeginEventControl() override;
    void EndEventControl() override;
    void UpdateEventControlled(const MapObjectContext* context) override;
    MapObject::DisplayObject* CreateDisplayObject() override;

    bool IsInAction() const override { return m_inAction != 0; }
    bool IsRiding() const override { return m_state == kStateRiding || m_state == kStateHopRiding; }
    uint8_t GetTalkMark() const override { return m_talkMark; }
    void SetTalkMark() override { m_talkMark = 1; }
    void ClearTalkMark() override { m_talkMark = 0; }
    void Mount() override;
    void Unmount() override;
    bool ShipHeld() override;
    bool ShipItem(int32_t item, int32_t count, uint8_t variant) override;
    void ThrowHeld() override;
    void PutDownHeld() override;
    void ConsumeHeld() override;
    void RemoveItem(int32_t item, int32_t count) override;
    bool EatItem(const ItemRecord& item) override;
    bool PickUpSlot(const RucksackSlot& slot, bool refresh) override;
    bool TakeSlot(const RucksackSlot& slot, bool refresh) override;
    bool HoldPlacedRecord() override;
    bool AddStaminaFatigue(int32_t stamina, int32_t fatigue) override;
    int32_t GetCondition() const override { return m_condition; }
    void SetCondition(int32_t code) override { m_condition = code; }
    void LiftSprite(int32_t sprite) override;
    void StandPlain() override;
    void RefreshHeld() override;
    uint8_t IsHeldShown() const override { return m_heldShown; }
    void ForwardActionCode(int32_t code) override;
    uint8_t GetAnimalIndex() const override { return m_animalIndex; }
    void SetAnimalIndex(uint8_t index) override { m_animalIndex = index; }
    void ReceiveBlessing() override;
    void ReceiveStaminaStep() override;
    int32_t GetOfferKind() const override { return m_offerKind; }
    int32_t GetOfferItem() const override { return m_offerItem; }
    uint8_t GetOfferFlag() const override { return m_offerFlag; }
    const CatchRecord* GetCatchRecord() const override { return &m_catch; }
    void SetCatchRecord(const CatchRecord& record) override { m_catch = record; }
    uint8_t IsIdleThisStep() const override { return m_idleThisStep; }
    bool IsBusy() const override { return false; }
    // The talk index the 3-D player gives when it starts a talk.
    int32_t GetTalkId() const override { return m_talkIndex; }
    void SetTalkId(int32_t value) override { m_talkIndex = value; }
    void SetEventHold(uint8_t hold) override { m_eventHold = hold; }
    uint8_t GetEventHold() const override { return m_eventHold; }
    void Dismount() override;
    void StartRest() override;
    void ResetAction() override { m_state = kStateIdle; }
    uint8_t IsInEvent() const override { return m_inEvent; }
    void SetInEvent() override { m_inEvent = 1; }
    void ClearInEvent() override { m_inEvent = 0; }
    void StoreLocation() override;
    // What the player carries to the object's new place.
    void UpdateCarriedPosition() { WriteCarriedPositions(true); }
    void SetOffer(int32_t item, int32_t kind, uint8_t flag) override;

    // The fatigue one tool use adds, 0..15.
    int32_t FatigueModifier() const;
    static bool IsTopTool(int32_t tool);

    // The action machine.
    void ActionStep(const MapObjectContext* context);
    uint16_t AnimationForState();
    void MovementStep();
    // Whole pixels around the player in `direction`; all 0 for another
    // value.
    MapRect RectAhead(int32_t direction) const;
    // The nearest animal object (53..83) on the player's map ahead that
    // `accept` takes, also kept as the nearest animal; 116 for none.
    int32_t FindAnimalAhead(const std::function<bool(const MapObject&)>& accept);
    // A reward of digging: money, a stamina step, a tool or an item.
    void AwardGift(int32_t kind);
    void ReceiveMoney(uint32_t amount);
    void ReceiveTool(int32_t tool);

    // Held object display.
    void RefreshHeldSprite();

    int32_t GetState() const { return m_state; }
    uint8_t GetActionCountdown() const { return m_countdown; }
    int32_t GetGait() const { return m_gait; }
    void SetGait(int32_t gait) { m_gait = gait; }
    int16_t GetIdleHoldingCounter() const { return m_idleHolding; }
    void SetIdleHoldingCounter(int16_t frames) { m_idleHolding = frames; }
    int32_t GetHeldDisplayMode() const { return m_heldDisplayMode; }
    int32_t GetHeldOffsetX() const { return m_heldOffsetX; }
    int32_t GetHeldOffsetY() const { return m_heldOffsetY; }
    int32_t GetThrowVelocityX() const { return m_throwVelocityX; }
    int32_t GetThrowVelocityY() const { return m_throwVelocityY; }
    int32_t GetHeldHeight() const { return m_heldHeight; }
    int32_t GetVerticalVelocity() const { return m_verticalVelocity; }
    uint8_t GetInputMute() const { return m_inputMute; }
    int32_t GetOverlaySprite() const { return m_overlaySprite; }
    void SetOverlaySprite(int32_t sprite) { m_overlaySprite = static_cast<int16_t>(sprite); }
    uint8_t GetBumpCooldown() const { return m_bumpCooldown; }
    uint8_t GetBumpCounter() const { return m_bumpCounter; }
    void SetBumpCooldown(uint8_t frames) { m_bumpCooldown = frames; }
    int32_t GetNearestAnimal() const { return m_nearestAnimal; }
    uint8_t GetAnimationRefreshMark() const { return m_animationRefresh; }

protected:
    // A request to the handheld sound service; nothing plays it.
    virtual void PlaySound(int32_t /*sound*/) {}
    // The item log and milestones of a shipment.
    virtual void RecordItemShipped(const ItemRecord& item, int32_t count);
    // The HUD's stamina gauge after the maximum changed.
    virtual void RefreshGauges();

private:
    DisplayObject* GetPlayerDisplay() const;
    void StartAction(int32_t state);
    void SetHeldOffsetsByDirection();
    void ClearHeldOffsets(int32_t height);
    void RaiseOverhead(int32_t sprite);
    bool TakeIntoHands(const RucksackSlot& slot, bool refresh, bool store);
    void WriteCarriedPositions(bool withHen);
    void UpdateAnimationBase();
    void StepIdle();
    void StepRiding();
    void StepThrow();
    void StepPutDown();
    void EndToss();
    // A state that waits for its animation does nothing while this holds.
    bool AnimationRunning() const { return GetAnimationCountdown() != 0; }
    // The whole pixel `distance` pixels ahead in the facing direction.
    void PointAhead(int32_t distance, int32_t& x, int32_t& y) const;

    // The tool, hop and carry fields of the key-started states are not
    // kept: no key starts them.
    int32_t m_state = kStateIdle;
    uint8_t m_countdown = 0;
    int32_t m_gait = 0;
    CatchRecord m_catch;
    uint8_t m_talkMark = 0;
    int16_t m_overlaySprite = kNoOverlay;
    int32_t m_heldDisplayMode = 0;
    int32_t m_heldOffsetX = 0;
    int32_t m_heldOffsetY = 0;
    int32_t m_throwVelocityX = 0;
    int32_t m_throwVelocityY = 0;
    int32_t m_heldHeight = 0;
    int32_t m_verticalVelocity = 0;
    uint8_t m_heldShown = 1;
    int16_t m_idleHolding = 0;
    int32_t m_offerKind = -1;
    int32_t m_offerItem = -1;
    uint8_t m_offerFlag = 0;
    uint8_t m_animalIndex = 0;
    int32_t m_nearestAnimal = kNoAnimal;
    uint8_t m_bumpCooldown = 0;
    uint8_t m_bumpCounter = 0;
    uint8_t m_inAction = 0;
    uint8_t m_idleThisStep = 0;
    uint8_t m_eventHold = 0;
    int32_t m_condition = kConditionNone;
    int32_t m_talkIndex = 0;
    uint8_t m_footsteps = 0;
    uint8_t m_inputMute = 0;
    uint8_t m_animationRefresh = 1;
    uint8_t m_inEvent = 0;
};

// The spawner's builder of object 0.
std::unique_ptr<MapObject> CreatePlayerObject(MapManager* manager, FarmMainData* data);

// The player object of the registered map manager (object 0); null
// without a manager or while the entry holds another kind of object.
BoyObjectImplement* FindBoyObject();

} // namespace MAP
} // namespace FARMMAIN
