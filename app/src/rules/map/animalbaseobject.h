#pragma once

#include <cstdint>
#include <span>

#include "rules/map/characterobject.h"
#include "rules/map/collisiongrid.h"

namespace FARMMAIN {
struct AnimalRecord;
struct MapPixel;
struct FarmMainData;
} // namespace FARMMAIN

namespace FARMMAIN::MAP {

class FarmMainMapManager_Implement;

// The map object of an animal the player owns. It keeps almost nothing of
// its own: the behaviour lives in the animal's record so that it survives
// map changes and saves. The operations below are how the player, the 3-D
// player and the field reach an animal; the base does nothing, answers
// false, or gives grade 5.
class AnimalBaseObject : public CharacterObject {
public:
    static constexpr int32_t kFarmMap = 2;
    static constexpr int32_t kAnimalKind = 2;
    static constexpr int32_t kTwinType = 6;
    static constexpr int32_t kNoGrade = 5;
    static constexpr int32_t kCryHappy = 68;
    static constexpr int32_t kCrySad = 69;

    // A character display object that deletes the animal's twin from the
    // registry when it goes, so a rebuilt display never leaves one behind.
    class TwinDisplay : public CharacterObject::DisplayObject {
    public:
        using CharacterObject::DisplayObject::DisplayObject;
        ~TwinDisplay() override;
    };

    AnimalBaseObject(MapManager* manager, const MapLocation& location, uint16_t animationBase);

    // Clears the cry mark, steps the animation countdown and updates the
    // display object.
    void Update(const MapObjectContext* context) override;

    // A call (the dog) or a send in or out (livestock); `outdoors` is set
    // when the animal is called in from the farm.
    virtual void React(const BellEvent& position, bool outdoors)
    {
        (void)position;
        (void)outdoors;
    }
    virtual void ReactOutdoors() { React(BellEvent{kFarmMap, 0, 0}, true); }
    virtual void ReactIndoors() { React(BellEvent{kFarmMap, 0, 0}, false); }
    virtual void EndPush() {}
    virtual void ResetBehaviour() {}
    virtual bool CanBeStruck() const { return false; }
    virtual bool CanBreedCow() const { return false; }
    virtual bool CanBreedSheep() const { return false; }
    virtual bool CanBreedSheepB() const { return false; }
    virtual bool CanBrush() const { return false; }
    virtual bool CanMilk() const { return false; }
    virtual bool CanShear() const { return false; }
    virtual bool CanTreat() const { return false; }
    virtual bool IsOutdoors() const { return false; }
    virtual bool CanBreedRabbit() const { return false; }
    virtual void Strike() {}
    virtual void BreedCow() {}
    virtual void BreedSheep() {}
    virtual void BreedSheepB() {}
    virtual void Brush() {}
    virtual int32_t Milk() { return kNoGrade; }
    virtual int32_t Shear() { return kNoGrade; }
    virtual int32_t GetProductGrade() const { return kNoGrade; }
    virtual void Treat() {}
    virtual void Scare() {}
    virtual void BreedRabbit() {}
    virtual void Push(int32_t direction) { (void)direction; }
    virtual bool IsPushed() const { return false; }
    // Keeps the current activity for `frames`.
    virtual void HoldStill(int32_t frames) = 0;

    // One sound a frame, and only on the shown map.
    void PlayCryOnce(uint32_t soundId);
    void PlayCryOnce(int32_t charaCode, int32_t cry);
    // The sound of cry 68 or 69 for a 3-D character code.
    static uint32_t CrySoundId(int32_t charaCode, int32_t cry);
    bool IsCryPlayed() const { return m_cryPlayed; }

    // The velocity of `speed` (16.16) in the current direction; none for
    // direction 4 and above.
    void SetVelocityByDirection(int32_t speed);
    // One step of the velocity; with a probe each axis stops at its free
    // distance on a whole pixel.
    void MoveByVelocity(const MoveProbe* probe);
    void MoveByVelocityLarge(MoveProbe* probe);
    bool IsSpriteAnimationDone() const;
    static int32_t MinutesSinceSix(uint8_t hour, uint8_t minute);
    // Puts the twin at the object's place, facing its direction.
    void SyncTwinPosition(bool atOnce);
    // The yaw the twin faces for a direction code.
    static float TwinYaw(int32_t direction);
    // The reach of a pet's call by affection or fed days (capped at 250).
    static int32_t CallRange(uint32_t value);

protected:
    // What the idle state picked.
    struct ActivityChoice {
        int32_t activity = 0;
        uint16_t frames = 0;
        int32_t direction = 0;
    };

    // The free distances around the small rectangle up to `range` pixels,
    // with the player and the basket as obstacles on this map.
    MoveProbe BuildProbe(int32_t range, int32_t jumpX, int32_t jumpY, bool large, bool playerCancelsJump) const;
    bool IsBlockedAhead(const MoveProbe& probe) const;
    // The end of every update: the animation countdown and the display.
    void StepAnimationAndDisplay(const MapObjectContext* context);
    // The balloon of a display not yet handed to the object, and the mood
    // icon over the twin.
    void ShowBalloonOn(DisplayObject& display, int32_t icon, int32_t kind);
    ActivityChoice ChooseActivity(std::span<const WeightedRow> rows) const;
    enum class PathKind { kToward, kTowardLarge, kAway };
    // The path step's direction choice: a new direction (and the target
    // and repath countdown stored) when the countdown has run out or the
    // last target is within `threshold`; false otherwise.
    bool ChoosePath(MoveProbe& probe, int32_t tx, int32_t ty, int32_t threshold, PathKind kind, uint16_t& repath,
                    MapPixel& lastTarget, int32_t& direction) const;

    // The pets' forms over their behaviour block: the path step's new
    // direction (false while the old one holds), the idle state's draw of
    // a new activity (false while the current one runs), and whether a call
    // from `position` reaches the pet whose affection or fed days are
    // `value` (48 to 480 pixels).
    bool PetPathDirection(MoveProbe& probe, AnimalRecord& record, int32_t tx, int32_t ty, int32_t threshold,
                          PathKind kind, int32_t& direction) const;
    bool PetIdleStep(const MoveProbe& probe, AnimalRecord& record, std::span<const WeightedRow> rows,
                     ActivityChoice& choice) const;
    bool IsWithinCall(const BellEvent& position, uint32_t value) const;

    // The map manager of the running field, null under another manager.
    FarmMainMapManager_Implement* GetFarmManager() const;
    FarmMainData* GetFarmData() const;
    // The game clock; 12:00 without a game.
    uint8_t GetHour() const;
    uint8_t GetMinute() const;
    // The twin talks or the map manager is frozen.
    bool IsPausedByTwinOrFreeze() const;
    bool IsManagerFrozen() const;
    bool IsOnShownMap() const;
    // The table object at `index` when it stands on this object's map.
    MapObject* ObjectOnMyMap(int32_t index) const;
    // A twin of `code` for this object, given `index` and shown: the one a
    // destroyed object of the same index left registered, else a new one;
    // null without a registry.
    CCharaBase* SpawnTwin(int32_t code, int32_t index);
    void CopyLocationTo(AnimalRecord& record) const;

    bool m_cryPlayed = false;
};

// What the dog and the horse share: their record in the game state and
// the activity they show.
class PetObject : public AnimalBaseObject {
public:
    // `record` lives in the game state and outlives the object.
    PetObject(MapManager* manager, AnimalRecord* record, uint16_t animationBase);

    AnimalRecord* GetRecord() const { return m_record; }
    int32_t GetPreviousActivity() const { return m_previousActivity; }

protected:
    // The start of an activity change: the activity's animation base, the
    // facing and the speed along it.
    void ShowActivity(uint16_t base, int32_t direction, int32_t speed);
    // On a change of activity the sleep balloon shows for `sleepActivity`
    // and goes for any other.
    void BalloonForActivity(int32_t activity, int32_t sleepActivity);

    AnimalRecord* m_record; // the game state's
    int32_t m_previousActivity = 0;
};

// Frames of a countdown step: one less, stopping at 0.
inline uint16_t CountDown(uint16_t frames) { return frames != 0 ? static_cast<uint16_t>(frames - 1) : 0; }

} // namespace FARMMAIN::MAP
