#pragma once

#include <cstdint>
#include <memory>

#include "rules/map/animalbaseobject.h"
#include "rules/map/objectspawner.h"
#include "rules/state/animalrecord.h"

class CPetHorse;

namespace FARMMAIN::MAP {

// The player's horse (table object 58). It wanders, follows a whistle, can
// be brushed, pushed and ridden, and a foal goes to its night place.
class HorseObject : public PetObject {
public:
    enum State : int32_t {
        kStateIdle = 0,
        kStateFollow = 1,
        kStatePushed = 2,
        kStateHome = 3,
    };
    enum Activity : int32_t {
        kActivityIdle = 0,
        kActivityWalk = 1,
        kActivityRun = 2,
        kActivitySleep = 4,
        kActivityPushed = 7,
    };
    static constexpr int32_t kHorseObject = 58;
    static constexpr int32_t kCharaCode = 57;
    static constexpr int32_t kNightMap = 10;
    static constexpr uint16_t kAnimationBase = 1971;

    class DisplayObject : public TwinDisplay {
    public:
        explicit DisplayObject(HorseObject* owner);
        // Keeps the farm area of the horse's place as the second value.
        void Draw(const MapObjectContext* context) override;
    };

    HorseObject(MapManager* manager, AnimalRecord* record);
    // The spawner's constructor of the kind.
    static std::unique_ptr<MapObject> Construct(FarmMainMapManager_Implement& manager, FarmMainData& data,
                                                const SpawnRecord& record);
    ~HorseObject() override;

    MapRect GetRectSmall() const override;
    MapRect GetRectMedium() const override;
    MapRect GetRectLarge() const override;
    void Update(const MapObjectContext* context) override;
    void UpdateEventControlled(const MapObjectContext* context) override;
    MapObject::DisplayObject* CreateDisplayObject() override;
    int32_t GetTalkId() const override { return 12; }
    void ResetForEvent() override { m_previousActivity = 0; }

    void EndPush() override;
    void ResetBehaviour() override;
    bool CanBrush() const override;
    void Brush() override;
    void Push(int32_t direction) override;
    bool IsPushed() const override;
    void HoldStill(int32_t frames) override;
    // A foal's way to its night place; only on the farm.
    virtual void SendHome();
    virtual void ResetToIdle();
    // The twin's talk ended: the horse takes up its day afresh.
    void EndTalk();

    // Only a grown horse can be mounted.
    void Mount();
    void Dismount();
    void CallHorse(const BellEvent& position);

    bool IsRidden() const { return m_ridden; }
    bool IsGrown() const { return m_record->IsAgeAtLeast90(); }
    void SetActivity(int32_t activity, int32_t direction);
    int32_t ActivityForState() const;

private:
    void RefreshActivity() { SetActivity(ActivityForState(), GetDirection()); }
    void BehaviourStep();
    void PathStep(MoveProbe& probe, int32_t tx, int32_t ty, int32_t threshold);
    void ApplyTwinMotion(int32_t activity);
    bool IsPlayerRiding() const;

    bool m_ridden = false;
};

} // namespace FARMMAIN::MAP
