#pragma once

#include <cstdint>
#include <functional>

#include "game/chara/services/types.h"

// What the tools and the carrying do to the field: cutting, chopping,
// striking, digging, tilling, sowing, items taken off and put on tiles,
// and the field objects thrown, popped and dropped.
// Every call answers "none" and does nothing until the rules install
// theirs.
class CharaFieldWork : public CharaServiceTypes {
public:
    virtual ~CharaFieldWork() = default;

    // What the field-cell actions ask of the map manager, the field objects
    // and the records. The tile actions at (map, world x, z) answer the
    // rules' result code, 0 without a map manager.
    virtual int32_t CutGrassAt(int32_t /*mapId*/, float /*x*/, float /*z*/) { return 0; }
    virtual int32_t ChopWoodAt(int32_t /*mapId*/, float /*x*/, float /*z*/, int32_t /*level*/) { return 0; }
    virtual int32_t StrikeRockAt(int32_t /*mapId*/, float /*x*/, float /*z*/, int32_t /*level*/) { return 0; }
    // The mine floor's dig and strike at a map pixel: whether the floor
    // reacted, and its find code.
    virtual bool DigMineAt(int32_t /*mapId*/, float /*px*/, float /*pz*/, int32_t& /*find*/) { return false; }
    virtual bool StrikeMineAt(int32_t /*mapId*/, float /*px*/, float /*pz*/, int32_t& /*find*/) { return false; }
    // The whole map's chop and strike; whether anything was hit.
    virtual bool ChopAllWood(int32_t /*mapId*/, int32_t /*level*/) { return false; }
    virtual bool StrikeAllRocks(int32_t /*mapId*/, int32_t /*level*/) { return false; }
    // One item launched from the world point; nothing without field objects.
    virtual void SpawnPopItem(int32_t /*item*/, float /*x*/, float /*y*/, float /*z*/) {}
    // A swing's hit on the nearest field prop it reaches.
    virtual void HitSwingTarget(int32_t /*kind*/, float /*x*/, float /*y*/, float /*z*/, float /*yaw*/) {}
    // What the charged tools ask besides: the till at (map, world x, z)
    // with its result code (0 without a map manager), the moles a till
    // queued, experience on the skill of a tool id, the farm's once-only
    // find flag, a stamina step and the gauge's appear.
    virtual int32_t TillAt(int32_t /*mapId*/, float /*x*/, float /*z*/) { return 0; }
    virtual void SpawnQueuedMoles() {}
    virtual void AddToolExperience(int32_t /*tool*/, int32_t /*amount*/) {}
    virtual bool GetFarmFindFlag() const { return true; }
    virtual void SetFarmFindFlag() {}
    virtual void AddStaminaStep() {}
    virtual void ResetHeroGaugeAppear() {}
    // The farm tile of a map at world (x, z) as a pick-up reads it: its
    // type (0 empty), its object, and the item and variant it would give
    // (421 none); false without a tile.
    struct PickTile {
        int32_t type = 0;
        int32_t object = 0;
        int32_t item = 421;
        uint8_t variant = 255;
    };
    virtual bool GetPickUpTile(int32_t /*mapId*/, float /*x*/, float /*z*/, PickTile& /*out*/) const { return false; }
    // What the map holds at world (x, z), looked at and taken off.
    virtual ItemStack PeekPlacedItem(int32_t /*mapId*/, float /*x*/, float /*z*/) const { return {}; }
    virtual ItemStack TakeTileItem(int32_t /*mapId*/, float /*x*/, float /*z*/) { return {}; }
    // Whether the tile at world (x, z) takes the item: 0 yes, 1 no, 2 no
    // tile; and the item put there.
    virtual int32_t CanPlaceItem(int32_t /*mapId*/, float /*x*/, float /*z*/, int32_t /*item*/) const { return 2; }
    virtual void PlaceItem(int32_t /*mapId*/, float /*x*/, float /*z*/, int32_t /*item*/, uint8_t /*variant*/) {}
    // The field objects: the ball near a point, a free item near a point
    // seen from another (421 none), whether an item goes on the ground
    // there (0 no, 1 yes, 2 yes at a placement point), a slot's model
    // released, a thrown item launched (false when none was) whose landing
    // calls back with the point, and a dropped egg.
    virtual bool IsBallNear(int32_t /*mapId*/, float /*x*/, float /*y*/, float /*z*/) const { return false; }
    virtual int32_t FindGroundItemNear(float /*x*/, float /*z*/, float /*fromX*/, float /*fromZ*/,
                                       bool /*searchAll*/) const
    {
        return 421;
    }
    virtual int32_t CanPlaceGroundItem(int32_t /*item*/, float /*x*/, float /*y*/, float /*z*/, bool /*notice*/)
    {
        return 0;
    }
    virtual void ReleaseFieldModel(int32_t /*slot*/) {}
    using LandingCallback = std::function<void(const Point3& at)>;
    virtual bool SpawnThrownItem(int32_t /*item*/, int32_t /*mapId*/, const Point3& /*from*/,
                                 const Point3& /*direction*/, LandingCallback /*landed*/)
    {
        return false;
    }
    virtual void SpawnDropEgg(int32_t /*item*/, int32_t /*variant*/, float /*x*/, float /*y*/, float /*z*/) {}
    // A seed item sown at (map, world x, z); false when nothing was sown.
    virtual bool SowSeed(int32_t /*mapId*/, float /*x*/, float /*z*/, int32_t /*seed*/) { return false; }
};

// The installed services' FieldWork view; never null.
CharaFieldWork* GetCharaFieldWork();
