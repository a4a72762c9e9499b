#pragma once

#include <cstdint>

namespace FARMMAIN::MAP {

// Where a bell was rung, as the animals' map objects receive it.
struct BellEvent {
    int32_t mapId = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// One object of the map manager's table, as the rules see it.
class MapObject {
public:
    virtual ~MapObject() = default;

    // The map the object stands on.
    virtual int32_t GetMapId() const = 0;
};

// The map object of a farm animal.
class AnimalBaseObject : public MapObject {
public:
    // A bell was rung on `event`'s map: with `callIn` the animal walks in,
    // without it walks out to the farm.
    virtual void React(const BellEvent& event, bool callIn)
    {
        (void)event;
        (void)callIn;
    }
};

// The running field's map manager, as far as the rules look objects up in
// it. Until the field scene registers its manager there is none, and so no
// objects.
class MapManager {
public:
    static constexpr int kObjectCount = 524;

    virtual ~MapManager() = default;

    // Null pointer: no map manager.
    static MapManager* GetInstance();
    static void SetInstance(MapManager* manager);

    // The object at `index` (0..523) of the table, or null.
    virtual MapObject* GetObject(int index)
    {
        (void)index;
        return nullptr;
    }

    // Whole-pixel scroll of the map.
    virtual int32_t GetScrollX() const { return 0; }
    virtual int32_t GetScrollY() const { return 0; }
    // The palette slot of a sprite kind on the current map, and the
    // operation that takes one back.
    virtual uint8_t GetSpritePaletteSlot(int32_t kind) const
    {
        (void)kind;
        return 0;
    }
    virtual void ReleaseSpritePaletteSlot(uint8_t slot) { (void)slot; }
};

// The object at `index` of the registered manager's table; null without a
// manager or for an index outside the table.
MapObject* FindMapObject(int index);

} // namespace FARMMAIN::MAP
