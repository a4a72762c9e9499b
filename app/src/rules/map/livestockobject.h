/*
 * Declares the map objects of the farm animals: a shared base class, a middle layer for hens and
 * rabbits, and one final class for each of the four kinds. The base works on the animal's record
 * and a set of traits, and asks virtual hooks for whatever depends on the kind, such as animation
 * rows, activity tables, speed and cries. Strike and Scare both lead into Startle, and
 * RefreshActivity turns the current state into an activity while keeping the direction. Questions
 * about shearing, breeding and growth go straight to the record, so the answers follow the game
 * state and not a copy held here.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "rules/map/animalbaseobject.h"
#include "rules/map/objectspawner.h"
#include "rules/state/animalrecord.h"
#include "sys/sound/soundids.h"

class CNpcBase;

namespace FARMMAIN::MAP {

// The coop and barn animals. One behaviour step serves all four kinds;
// what differs between them is the data below and a few hooks.
class LivestockObject : public AnimalBaseObject {
public:
    enum State : int32_t { kStateIdle = 0, kStateStartled = 1, kStateTransfer = 2, kStatePushed = 3 };
    static constexpr int32_t kCoopMap = 18;
    static constexpr int32_t kBarnMap = 38;
    static constexpr int32_t kFleeObject = 59;

    // The defaults describe a large, pushable barn animal that grazes and goes out by itself. A
    // kind that differs has to set its fields before handing the traits to the base constructor.
    struct Traits {
        int32_t building = kBarnMap;
        MapPixel farmDoor{782, 165};
        bool pauseEverywhere = false;
        bool grazeEats = true;      // the manager must find grass at 240 minutes
        bool goesOutByItself = true;
        bool nightTestInIdle = true;
        bool large = true;          // large probe kind and `MoveByVelocityLarge`
        bool pushable = true;
        bool pushThroughDoor = false;
        int32_t stayMinutes = 60;
        // With the default of 9, activities 0 to 8 fit, and the walk-in, startled and transfer
        // numbers 7, 6 and 8 all lie inside that range. Change the four values together.
        int32_t activityCount = 9;
        int32_t walkInActivity = 7;
        int32_t startledActivity = 6;
        int32_t transferActivity = 8;
    };

    // The traits end up in a member held by value, so the caller may pass a temporary. The record
    // is kept as a pointer and has to outlive the object.
    LivestockObject(MapManager* manager, AnimalRecord* record, uint16_t animationBase, const Traits& traits);
    ~LivestockObject() override;

    void Update(const MapObjectContext* context) override;
    // Forgets only the previous activity; the record, the traits and the position stay as they
    // are.
    void ResetForEvent() override { m_previousActivity = 0; }

    void React(const BellEvent& position, bool outdoors) override;
    void EndPush() override;
    void ResetBehaviour() override;
    bool CanBeStruck() const override { return true; }
    // Decided by the map id alone, so every map except the farm counts as indoors, not just the
    // animal's own building.
    bool IsOutdoors() const override { return GetMapId() == kFarmMap; }
    // Differs from Scare only in the mark passed on: 0 for a strike, 1 for a scare.
    void Strike() override { Startle(0); }
    void Scare() override { Startle(1); }
    void Treat() override { m_record->ClearHealthB(); }
    int32_t GetProductGrade() const override { return m_record->GetHeartLevel(); }
    void Push(int32_t direction) override;
    bool IsPushed() const override;
    void HoldStill(int32_t frames) override;

    void SetActivity(int32_t activity, int32_t direction);
    // RefreshActivity relies on this to choose the activity, so a change of state shows once that
    // is called.
    int32_t ActivityForState() const;
    // The door inside the building.
    MapPixel InsideDoor() const;
    AnimalRecord* GetRecord() const { return m_record; }
    int32_t GetPreviousActivity() const { return m_previousActivity; }
    const Traits& GetTraits() const { return m_traits; }

protected:
    // The flat animation-base table and the row for the animal's state;
    // an entry past the table reads as 0.
    virtual std::span<const uint16_t> BaseTable() const = 0;
    // Must pick a row that BaseTable really has for the kind: hens use rows 0 and 1, rabbits only
    // row 0.
    virtual int32_t BaseRow() const = 0;
    virtual std::span<const WeightedRow> ActivityRows(bool night) const = 0;
    virtual int32_t Speed(int32_t activity) const = 0;
    virtual bool IsSleepActivity(int32_t activity) const = 0;
    virtual void ApplyTwinMotion(int32_t activity) = 0;
    virtual uint32_t StartleCry() const = 0;
    // Hens and rabbits answer 2 instead; cows and sheep keep this 0.
    virtual int32_t StartleBalloon() const { return 0; }
    // Pregnant sheep and cows keep their state when struck.
    virtual bool KeepsStateWhenStruck() const { return false; }
    // The part of the day whose table is the night one.
    virtual bool IsNightTable(uint8_t hour) const { return hour < 6 || hour > 20; }

    // Passes the present direction back in, so the animal does not turn when only its activity is
    // worked out again.
    void RefreshActivity() { SetActivity(ActivityForState(), GetDirection()); }
    void Startle(int32_t fleeMark);
    // The twin registered for the object, when it is a 3-D animal.
    CNpcBase* NpcTwin() const;

    // The inline overrides use this without a null test, so it must point to a live record for as
    // long as the object exists.
    AnimalRecord* m_record; // the game state's
    int32_t m_previousActivity = 0;
    Traits m_traits;

private:
    void MinuteStep();
    // Idle can only read the probe, while the startled and transfer steps take it by mutable
    // reference and may change it for their caller.
    void IdleStep(const MoveProbe& probe);
    void StartledStep(MoveProbe& probe);
    void TransferStep(MoveProbe& probe);
    void PushedStep();
    void GoIn();
    void GoOut();
    void MoveTo(int32_t map, int32_t x, int32_t y);
    bool InBuildingDaytime() const;
};

// What hens and rabbits have in common: one animation base, one box for all three rect sizes, no
// pushing and a shorter night. The constructor takes no animation base, so a derived kind cannot
// supply its own.
class HenRabitObject : public LivestockObject {
public:
    static constexpr uint16_t kAnimationBase = 1873;
    HenRabitObject(MapManager* manager, AnimalRecord* record, const Traits& traits);
    MapRect GetRectSmall() const override { return RectAround(4, 4, 5, 5); }
    MapRect GetRectMedium() const override { return RectAround(4, 4, 5, 5); }
    MapRect GetRectLarge() const override { return RectAround(4, 4, 5, 5); }
    // The activity of a finished transfer.
    virtual int32_t TransferDoneActivity() const { return 0; }
    // Hens and rabbits go to the coop; the pregnant state has no push.
    void Push(int32_t) override {}
    // Goes with the empty Push above: since a push does nothing, the object never reports being
    // pushed.
    bool IsPushed() const override { return false; }

protected:
    int32_t Speed(int32_t activity) const override;
    void ApplyTwinMotion(int32_t activity) override;
    // Rabbits do not override this, so both kinds choose between the same two sounds, each by its
    // own test for being grown.
    uint32_t StartleCry() const override { return IsGrownNow() ? SE_HEN_CRY : SE_CHICK_CRY; }
    int32_t StartleBalloon() const override { return 2; }
    // Night ends at 6 as in the base, but late evening still counts as day: at hour 22 the base
    // answers true and this answers false.
    bool IsNightTable(uint8_t hour) const override { return hour < 6; }
    virtual bool IsGrownNow() const = 0;
    virtual int32_t Motion3Code() const { return 3; }
    MapObject::DisplayObject* MakeDisplay();
};

class HenObject : public HenRabitObject {
public:
    HenObject(MapManager* manager, AnimalRecord* record);
    // Static, so that an object can be built before any exists; the returned pointer hands
    // ownership to the caller.
    static std::unique_ptr<MapObject> Construct(FarmMainMapManager_Implement& manager, FarmMainData& data,
                                                const SpawnRecord& record);
    // Released here, while the object is still a whole HenObject, because a display's destructor
    // may look at its owner. MapObject's destructor would come after the hen part is gone; it then
    // finds a null pointer and deletes nothing.
    ~HenObject() override { ReleaseDisplay(); }
    MapObject::DisplayObject* CreateDisplayObject() override;
    int32_t GetTalkId() const override { return 11; }
    int32_t TwinCode() const;

protected:
    // The behaviour every livestock kind declares; the bodies differ by kind.
    std::span<const uint16_t> BaseTable() const override;
    // Uses the same test as the startle cry, so a hen's animation row and its voice change at the
    // same moment.
    int32_t BaseRow() const override { return IsGrownNow() ? 1 : 0; }
    std::span<const WeightedRow> ActivityRows(bool night) const override;
    bool IsSleepActivity(int32_t activity) const override;
    bool IsGrownNow() const override { return m_record->IsAgeOver6(); }
};

class RabitObject : public HenRabitObject {
public:
    RabitObject(MapManager* manager, AnimalRecord* record);
    static std::unique_ptr<MapObject> Construct(FarmMainMapManager_Implement& manager, FarmMainData& data,
                                                const SpawnRecord& record);
    ~RabitObject() override { ReleaseDisplay(); }
    MapObject::DisplayObject* CreateDisplayObject() override;
    int32_t GetTalkId() const override { return 14; }
    // Shearing and breeding ask the record the same question, so a rabbit is ready for both or for
    // neither.
    bool CanShear() const override { return m_record->CanShearRabbit(); }
    int32_t Shear() override;
    bool CanBreedRabbit() const override { return m_record->CanShearRabbit(); }
    // Starts the pregnancy without testing anything here; CanBreedRabbit is the question to ask
    // first.
    void BreedRabbit() override { m_record->StartPregnancy(); }
    void ShowShornRabbit();

protected:
    // The behaviour every livestock kind declares; the bodies differ by kind.
    std::span<const uint16_t> BaseTable() const override;
    // Growth does not change a rabbit's row; in this class it shows through IsGrownNow, for
    // example in the cry.
    int32_t BaseRow() const override { return 0; }
    std::span<const WeightedRow> ActivityRows(bool night) const override;
    bool IsSleepActivity(int32_t activity) const override;
    bool IsGrownNow() const override { return m_record->IsGrowthOver14(); }
    int32_t Motion3Code() const override { return 4; }
};

class CowObject : public LivestockObject {
public:
    static constexpr uint16_t kAnimationBase = 712;
    CowObject(MapManager* manager, AnimalRecord* record);
    static std::unique_ptr<MapObject> Construct(FarmMainMapManager_Implement& manager, FarmMainData& data,
                                                const SpawnRecord& record);
    // The twin is let go before the display, so it stays shown.
    ~CowObject() override;
    MapRect GetRectSmall() const override;
    MapRect GetRectMedium() const override;
    MapRect GetRectLarge() const override;
    MapObject::DisplayObject* CreateDisplayObject() override;
    int32_t GetTalkId() const override { return 10; }
    bool CanBrush() const override { return m_record->GetStatusByte() == 0; }
    void Brush() override;
    bool CanMilk() const override;
    int32_t Milk() override;
    bool CanBreedCow() const override { return m_record->IsMilkingAge(); }
    void BreedCow() override { m_record->StartPregnancy(); }
    // Folds the record's kind into two breeds: 1 stays 1, and any other value, such as 0 or 2,
    // becomes 0.
    int32_t GetBreed() const { return m_record->GetKindA() == 1 ? 1 : 0; }
    int32_t TwinCode() const;
    float TwinScale() const;

protected:
    // The behaviour every livestock kind declares; the bodies differ by kind.
    std::span<const uint16_t> BaseTable() const override;
    int32_t BaseRow() const override;
    std::span<const WeightedRow> ActivityRows(bool night) const override;
    int32_t Speed(int32_t activity) const override;
    bool IsSleepActivity(int32_t activity) const override { return activity == 4; }
    void ApplyTwinMotion(int32_t activity) override;
    uint32_t StartleCry() const override { return SE_COW_STARTLED; }
    // A pregnant cow would otherwise lose that state to the startled one.
    bool KeepsStateWhenStruck() const override { return m_record->IsPregnant(); }
};

class SheepObject : public LivestockObject {
public:
    static constexpr uint16_t kAnimationBase = 2410;
    SheepObject(MapManager* manager, AnimalRecord* record);
    static std::unique_ptr<MapObject> Construct(FarmMainMapManager_Implement& manager, FarmMainData& data,
                                                const SpawnRecord& record);
    ~SheepObject() override { ReleaseDisplay(); }
    MapRect GetRectSmall() const override;
    MapRect GetRectMedium() const override;
    MapRect GetRectLarge() const override;
    MapObject::DisplayObject* CreateDisplayObject() override;
    // Breed 1 talks with id 9, breed 0 with id 18.
    int32_t GetTalkId() const override { return GetBreed() == 1 ? 9 : 18; }
    bool CanBrush() const override { return m_record->GetStatusByte() == 0; }
    void Brush() override;
    bool CanShear() const override { return m_record->CanShearSheep(); }
    int32_t Shear() override;
    // GetBreed gives only 0 or 1, so at most one of the two breeding questions is true for a given
    // sheep.
    bool CanBreedSheep() const override { return GetBreed() == 0 && m_record->CanShearSheep(); }
    bool CanBreedSheepB() const override { return GetBreed() == 1 && m_record->CanShearSheep(); }
    void BreedSheep() override { m_record->StartPregnancy(); }
    void BreedSheepB() override { m_record->StartPregnancy(); }
    int32_t GetBreed() const { return m_record->GetKindA() == 1 ? 1 : 0; }
    void ShowShornSheep();
    // Gives 81 for breed 0 and 82 for breed 1, so the two codes must stay next to each other.
    int32_t TwinCode() const { return 81 + GetBreed(); }
    float TwinScale() const;

protected:
    // The behaviour every livestock kind declares; the bodies differ by kind.
    std::span<const uint16_t> BaseTable() const override;
    int32_t BaseRow() const override;
    std::span<const WeightedRow> ActivityRows(bool night) const override;
    int32_t Speed(int32_t activity) const override;
    bool IsSleepActivity(int32_t activity) const override { return activity == 4; }
    void ApplyTwinMotion(int32_t activity) override;
    uint32_t StartleCry() const override { return GetBreed() == 1 ? SE_SHEEP_B_STARTLED : SE_SHEEP_STARTLED; }
    bool KeepsStateWhenStruck() const override { return m_record->IsPregnant(); }
    // Repeats the base's hours, so a change to the base reaches cows but not sheep.
    bool IsNightTable(uint8_t hour) const override { return hour < 6 || hour > 20; }

private:
    bool IsGrown() const { return m_record->IsGrowthAtLeast20(); }
};

} // namespace FARMMAIN::MAP
