#pragma once

#include <cstdint>
#include <memory>

#include "rules/map/animalbaseobject.h"
#include "rules/map/objectspawner.h"
#include "rules/state/animalrecord.h"

class CPetDog;

namespace FARMMAIN::MAP {

// One of the player's dogs (table objects 53 to 57). It wanders by
// weighted activities, follows a whistle, fetches the ball, jumps low
// obstacles on the farm when grown and sleeps in the house at night.
class DogObject : public PetObject {
public:
    enum State : int32_t {
        kStateIdle = 0,
        kStateFollow = 1,
        kStateStartled = 2,
        kStateChase = 3,
        kStatePickUp = 4,
        kStateCarry = 5,
        kStateHome = 6,
    };
    enum Activity : int32_t {
        kActivityIdle = 0,
        kActivityWalk = 1,
        kActivityRun = 2,
        kActivityPickUp = 3,
        kActivitySleep = 8,
        kActivityJump = 12,
    };
    static constexpr int32_t kFirstDogObject = 53;
    static constexpr int32_t kHouseMap = 30;
    static constexpr uint16_t kAnimationBase = 868;

    class DisplayObject : public TwinDisplay {
    public:
        explicit DisplayObject(DogObject* owner);
    };

    DogObject(MapManager* manager, AnimalRecord* record);
    // The spawner's constructor of the kind.
    static std::unique_ptr<MapObject> Construct(FarmMainMapManager_Implement& manager, FarmMainData& data,
                                                const SpawnRecord& record);
    ~DogObject() override;

    void Update(const MapObjectContext* context) override;
    void UpdateEventControlled(const MapObjectContext* context) override;
    MapObject::DisplayObject* CreateDisplayObject() override;
    int32_t GetTalkId() const override { return 13; }
    void ResetForEvent() override { SetHoldFlag(false); }

    void React(const BellEvent& position, bool outdoors) override;
    void ResetBehaviour() override;
    bool CanBeStruck() const override { return !m_jumping; }
    void Strike() override;
    void HoldStill(int32_t frames) override;

    // The player's whistle and a thrown ball's landing.
    void CallDog(const BellEvent& position);
    void OnBallThrown(const BellEvent& position);
    // After the field scene placed the dog for an event.
    void HoldForEvent();
    bool IsCarryingBall() const;
    // Puts a carried ball down ahead of the dog.
    void DropBall();

    bool IsJumping() const { return m_jumping; }
    MapPixel GetJumpTarget() const { return {m_jumpX, m_jumpY}; }
    bool IsGrown() const;
    // The activity setter: animation, speed, balloon and twin motion.
    void SetActivity(int32_t activity, int32_t direction);
    int32_t ActivityForState() const;
    // The pet twin's motion of an activity; nothing for an unknown one.
    static void PlayTwinMotion(CPetDog& dog, int32_t activity);

    // Where dog `objectIndex` sleeps in the house at `houseLevel`; (0, 0)
    // for an index outside 53..57.
    static MapPixel SleepingPlace(int32_t houseLevel, int32_t objectIndex);
    // The frames a whistle or a throw lasts, by the affection or the
    // fed-days counter.
    static uint16_t CallFrames(uint32_t value);

private:
    void BehaviourStep();
    void RefreshActivity() { SetActivity(ActivityForState(), GetDirection()); }
    void RefreshUnlessJumping();
    // Night on the farm: to the house.
    void GoHomeForTheNight();
    void PathStep(MoveProbe& probe, int32_t tx, int32_t ty, int32_t threshold);
    void StepChase(MoveProbe& probe);
    void StepPickUp();
    void StepCarry(MoveProbe& probe);
    void StepHome(MoveProbe& probe);
    void TakeBall();
    void Deliver();
    // Day outside the farm or on it; night on the farm.
    void RestAfterBall();
    bool IsFarmNight() const;
    void ApplyTwinMotion(int32_t activity);
    CPetDog* Twin() const;

    int16_t m_jumpX = 0;
    int16_t m_jumpY = 0;
    bool m_jumping = false;
};

} // namespace FARMMAIN::MAP
