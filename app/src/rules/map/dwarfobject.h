#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "rules/map/characterobject.h"
#include "rules/map/objectspawner.h"
#include "rules/state/villagertable.h"

class CNpcDwarf;

namespace FARMMAIN {
struct FarmStock;
}

namespace FARMMAIN::MAP {

class FarmMainMapManager;

// One of the seven dwarfs that help on the farm (table indexes 46..52).
// Its lasting state is its record in the villager table; each job is a
// change of the game state, which the 3-D twin only shows. A job is a task
// key of the villager table: {job type 1..9, slot, row}; any other type is
// none.
class DwarfObject : public CharacterObject {
public:
    static constexpr int32_t kCount = 7;
    static constexpr int32_t kFirstObject = 46;
    static constexpr int32_t kTwinType = 3;
    static constexpr int32_t kFirstTwinCode = 50;
    static constexpr const char* kWorkEffect = "cha_030_kirakira_ground_1";

    enum Activity : int32_t { kIdle = 0, kWalk = 1, kActivity2 = 2, kActivity3 = 3, kWork = 4 };
    enum DailyState : int32_t { kAtHome = 0, kArriving = 1, kResting = 2, kOnJob = 3, kWorking = 4, kLeaving = 5 };
    enum JobType : int32_t {
        kWater = 1,
        kHarvest = 2,
        kCoopFeed = 3,
        kBarnFeed = 4,
        kBarnExtraFeed = 5,
        kBarnAnimal = 6,
        kCoopAnimal = 7,
        kIncubator = 8,
        kEgg = 9,
    };

    // The body sprite, plus the work sprite and how long it still shows.
    class DisplayObject : public CharacterObject::DisplayObject {
    public:
        explicit DisplayObject(DwarfObject* owner);
        ~DisplayObject() override;

        void Update(const MapObjectContext* context) override;

        AOBAnimator& GetEffect() { return m_effect; }
        int16_t GetEffectCountdown() const { return m_effectCountdown; }
        void SetEffectCountdown(int16_t frames) { m_effectCountdown = frames; }

    private:
        AOBAnimator m_effect;
        int16_t m_effectCountdown = 0;
    };

    // Where a job is done: a map and a whole pixel.
    struct Point {
        int32_t mapId = kNoMap;
        int32_t x = 0;
        int32_t y = 0;
    };

    // `dwarf` is 0..6; the villager table and the farm are the game
    // state's and outlive the object.
    DwarfObject(MapManager* manager, int32_t dwarf, VillagerTable* villagers, FarmStock* farm);
    ~DwarfObject() override;

    // The spawner's constructor for indexes 46..52.
    static std::unique_ptr<MapObject> Construct(FarmMainMapManager_Implement& manager, FarmMainData& data,
                                                const SpawnRecord& record);

    void ReleaseDisplay() override;
    void Update(const MapObjectContext* context) override;
    void EndEventControl() override;
    MapObject::DisplayObject* CreateDisplayObject() override;
    int32_t GetTalkId() const override;

    // Activity 0..4 (others are taken as 0), a direction and a 16.16 speed.
    void SetActivity(int32_t activity, int32_t direction, int32_t speed);
    // No job held and none to find.
    bool IsIdleWithoutWork() const;
    // The sparkle, the sound and the effect at a whole pixel of a map;
    // only the display side, so nothing while frozen or catching up.
    void ShowWorkEffect(int32_t mapId, int32_t x, int32_t y);
    void StoreDwarfLocation() const;

    // The rules of the day, open for the field scene and tests.
    bool QuittingTime();
    void Decide();
    bool TryStartJob();
    std::optional<DwarfTaskKey> FindJob(int32_t px, int32_t py, int32_t workKind) const;
    bool JobStillNeeded(const DwarfTaskKey& job) const;
    bool DoJob();
    std::optional<Point> JobPoint(const DwarfTaskKey& job) const;

    int32_t GetDwarfIndex() const { return m_dwarf; }
    DwarfRecord* GetRecord() const { return m_record; }
    int32_t GetDisplayState() const { return m_displayState; }
    bool HasNoJobMark() const { return m_noJob != 0; }
    // 16.16: skill of the work kind x 384 + 0x8180.
    int32_t WalkingSpeed() const;
    // The daily state's timer, activity and rest count (state 2 keeps all
    // three in its value, states 3 and 4 the timer).
    uint16_t GetTimer() const;
    uint8_t GetRestCount() const;

private:
    struct Candidate;

    FarmMainData* Data() const;
    FarmMainMapManager* FarmManager() const;
    bool IsFrozen() const;
    CNpcDwarf* Twin() const;
    void EnterTwinState(int32_t activity);
    void SetDisplayState(int32_t state);
    void SetVelocityToward(int32_t direction, int32_t speed);
    void SetTimer(uint16_t timer);
    void SetResting(uint16_t timer, uint8_t activity, uint8_t rest);
    void EnterFarm();
    void GoHome();
    void Wander();
    void StepOnJob();
    void StepLeaving();
    void StepAtHome(const MapObjectContext* context);
    int32_t DirectionToward(int32_t tx, int32_t ty);
    const DwarfTaskKey& OwnJob() const;
    bool IsTaken(const DwarfTaskKey& job) const;
    void SearchMap(int32_t mapId, int32_t px, int32_t py, Candidate& best) const;
    bool CareForAnimal(const DwarfTaskKey& job);

    int32_t m_dwarf;
    DwarfRecord* m_record;    // not owned
    DwarfTaskKeys* m_jobs;    // not owned
    FarmStock* m_farm;        // not owned
    int32_t m_displayState = 0;
    uint8_t m_noJob = 0;
    uint8_t m_pendingAnimation = 0;
};

} // namespace FARMMAIN::MAP
