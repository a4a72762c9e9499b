#pragma once

#include <cstdint>

#include "rules/map/aobanimator.h"
#include "rules/map/mapobjects.h"

namespace FARMMAIN {
struct BallPosition;
struct EventRecord;
struct ItemRecord;
struct LaidEgg;
struct PlacedRecord;
} // namespace FARMMAIN

namespace FARMMAIN::MAP {

// A sprite animator held on the first frame of one animation.
class AOBFrameShower : public AOBAnimator {
public:
    AOBFrameShower(const ObjClasses::cObjFileAbstract* file, uint32_t animation, MapManager* manager,
                   int32_t spriteLayer, uint8_t kind);
};

// An egg lying in the coop on one of its egg places; the 3-D egg is a
// dropped item of the field objects.
class EggObject : public MapObject {
public:
    static constexpr int32_t kFirstDropSlot = 6;
    static constexpr int32_t kFirstEggItem = 23;

    class DisplayObject : public MapObject::DisplayObject {
    public:
        using MapObject::DisplayObject::DisplayObject;
        void Update(const MapObjectContext*) override {}
        void Draw(const MapObjectContext*) override {}
    };

    // The place record is the coop's; it must outlive the egg.
    EggObject(MapManager* manager, const LaidEgg* place, int32_t eggKind, int32_t eggSlot);

    MapRect GetRectSmall() const override;
    MapObject::DisplayObject* CreateDisplayObject() override;

    int32_t GetEggKind() const { return m_eggKind; }
    int32_t GetEggSlot() const { return m_eggSlot; }

private:
    int32_t m_eggKind;
    int32_t m_eggSlot;
};

// The player's basket where it was put down, over its game-state record.
class BasketObject : public MapObject {
public:
    static constexpr uint32_t kAnimation = 53;
    static constexpr uint8_t kFlashFrames = 10;

    class DisplayObject : public MapObject::DisplayObject {
    public:
        explicit DisplayObject(BasketObject* owner);
        void Update(const MapObjectContext* context) override;
        void Draw(const MapObjectContext*) override {}

        uint8_t GetFlash() const { return m_flash; }
        void SetFlash(uint8_t frames) { m_flash = frames; }
        const AOBFrameShower& GetShower() const { return m_shower; }

    private:
        AOBFrameShower m_shower;
        uint8_t m_flash = 0;
    };

    // The record must outlive the basket.
    BasketObject(MapManager* manager, PlacedRecord* record);
    // Writes the position back into the record.
    ~BasketObject() override;

    MapRect GetRectSmall() const override;
    MapObject::DisplayObject* CreateDisplayObject() override;
    // Into the record's list; the shown basket flashes.
    void PutIn(const ItemRecord& entry);

private:
    PlacedRecord* m_record; // not owned
};

// The dog's ball: lying on the ground as a 3-D ball of the field objects,
// or carried in a dog's mouth.
class BallObject : public MapObject {
public:
    static constexpr uint16_t kLyingAnimation = 49;
    static constexpr int32_t kThrowDistance = 0x150000;
    static constexpr int32_t kThrowHeight = 0x30000;

    // Holds the sprite; never stepped.
    class DisplayObject : public MapObject::DisplayObject {
    public:
        explicit DisplayObject(BallObject* owner);
        void Update(const MapObjectContext*) override {}
        void Draw(const MapObjectContext*) override {}
        AOBAnimator& GetAnimator() { return m_animator; }

    private:
        AOBAnimator m_animator;
    };

    // The record must outlive the ball. A dog on the ball's map that
    // carries it takes it at once.
    BallObject(MapManager* manager, BallPosition* record);
    // Writes map and position back into the record.
    ~BallObject() override;

    MapRect GetRectSmall() const override;
    void Update(const MapObjectContext* context) override;
    void UpdateEventControlled(const MapObjectContext* context) override;
    MapObject::DisplayObject* CreateDisplayObject() override;

    void StartThrow(int32_t direction);
    bool IsMoving() const { return m_moving; }
    // The 3-D ball has landed.
    void StopMoving() { m_moving = false; }
    void AttachToDog(int32_t x, int32_t y, int32_t dogAnimationBase, int32_t dogDirection);
    void SetCarriedAnimation(int32_t dogAnimationBase, int32_t dogDirection);
    // Back on the ground as a 3-D ball.
    void Drop();

    bool IsCarried() const { return m_carried; }
    uint16_t GetAnimation() const { return m_animation; }
    int32_t GetThrowDistance() const { return m_throwDistance; }
    int32_t GetThrowHeight() const { return m_throwHeight; }
    int32_t GetThrowDirection() const { return m_throwDirection; }

    // The first ball animation of a dog's animation base.
    static uint16_t BallBase(int32_t dogAnimationBase);

private:
    void SetAnimation(uint16_t animation);

    BallPosition* m_record; // not owned
    int32_t m_throwDistance = 0;
    int32_t m_throwHeight = 0;
    int32_t m_throwDirection = 0;
    bool m_moving = false;
    bool m_carried = false;
    uint16_t m_animation = kLyingAnimation;
};

// Asks a dog of the table whether it carries the ball; none registered
// means no dog does. Set by the dog's map object.
using BallCarrierQuery = bool (*)(const MapObject& dog);
void SetBallCarrierQuery(BallCarrierQuery query);

// The hill top on map 8: lets the field scene play the sky model's
// animation of the hill-top stage.
class TopHillObject : public MapObject {
public:
    static constexpr int32_t kMap = 8;
    static constexpr int32_t kSkyModel = 2;

    // Two sprite lists this program never builds.
    class DisplayObject : public MapObject::DisplayObject {
    public:
        using MapObject::DisplayObject::DisplayObject;
        void Update(const MapObjectContext*) override {}
        void Draw(const MapObjectContext*) override {}
        bool HasFirstList() const { return false; }
    };

    // The record must outlive the object.
    TopHillObject(MapManager* manager, EventRecord* events);

    MapObject::DisplayObject* CreateDisplayObject() override;

    void PlayTopHillAnimation();
    bool IsTopHillAnimationDone() const;
    bool HasTopHillSprites() const;
    EventRecord* GetEvents() const { return m_events; }

private:
    EventRecord* m_events; // not owned
};

} // namespace FARMMAIN::MAP
