#pragma once

#include <cstdint>

#include "game/field/fieldmap.h"
#include "rules/map/collisiongrid.h"

class KeyRecord;
struct MapInfoRow;

namespace ObjClasses {
class cObjFileAbstract;
}

namespace FARMMAIN::MAP {

class MapManager;
class OverlayList;

// Where a bell was rung, as the animals' map objects receive it.
struct BellEvent {
    int32_t mapId = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// What the map manager hands every object's update once a frame: the
// field's keys (none while time is skipped) and whether a minute passed.
struct MapObjectContext {
    const KeyRecord* keys = nullptr;
    bool minutePassed = false;
};

// Toward zero; positions come from saves and scripts, so values outside
// int32 clamp and NaN gives 0 instead of overflowing the conversion.
int32_t TruncateToInt32(double value);

// 16.16 map positions: sums wrap as the handheld's registers did instead
// of overflowing, and whole pixels shift in the same way.
inline int32_t AddFixed(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t PixelsToFixed(int32_t pixels) { return static_cast<int32_t>(static_cast<uint32_t>(pixels) << 16); }

// One object of the map manager's table. It stands on a map at a position
// kept in 16.16 fixed-point map pixels, and owns a display object exactly
// while that map is the one the manager shows.
class MapObject {
public:
    static constexpr int32_t kNoMap = 573;
    static constexpr int32_t kNoIndex = 116;

    // What shows an object on the shown map.
    class DisplayObject {
    public:
        explicit DisplayObject(MapObject* owner) : m_owner(owner) {}
        virtual ~DisplayObject() = default;

        DisplayObject(const DisplayObject&) = delete;
        DisplayObject& operator=(const DisplayObject&) = delete;

        virtual void Update(const MapObjectContext* context) = 0;
        virtual void Draw(const MapObjectContext* context) = 0;

        MapObject* GetOwner() const { return m_owner; }

    protected:
        MapObject* m_owner; // not owned
    };

    // Builds no display object: the spawner refreshes it once it has stored
    // the table index.
    MapObject(MapManager* manager, const MapPosition& position);
    virtual ~MapObject();

    MapObject(const MapObject&) = delete;
    MapObject& operator=(const MapObject&) = delete;

    virtual MapRect GetRectSmall() const;
    virtual MapRect GetRectMedium() const;
    virtual MapRect GetRectLarge() const;
    // Drops the display object and builds a new one when the object stands
    // on the map the manager shows.
    virtual void RefreshDisplay();
    virtual void ReleaseDisplay();
    virtual void Update(const MapObjectContext* context);
    virtual void Draw(const MapObjectContext* context);
    virtual void Remove() { SetMap(kNoMap); }
    virtual void BeginEventControl() { m_eventControlled = true; }
    virtual void EndEventControl() { m_eventControlled = false; }
    virtual void StopEventMove() {}
    virtual bool IsEventControlled() const { return m_eventControlled; }
    virtual void UpdateEventControlled(const MapObjectContext* context);
    // A new display object of the concrete kind, bound to this object.
    virtual DisplayObject* CreateDisplayObject() = 0;

    // The map id and the whole pixels (toward negative infinity).
    void GetPosition(MapPosition& out) const;
    // Whole pixels; the display follows only a change of map.
    void SetPosition(int32_t mapId, int32_t x, int32_t y);
    void SetMap(int32_t mapId);

    MapManager* GetManager() const { return m_manager; }
    int32_t GetMapId() const { return m_mapId; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    void SetX(int32_t x) { m_x = x; }
    void SetY(int32_t y) { m_y = y; }
    // The whole pixel of a 16.16 coordinate.
    static int32_t WholePixel(int32_t fixed) { return static_cast<int16_t>(static_cast<uint32_t>(fixed) >> 16); }
    int32_t GetPixelX() const { return WholePixel(m_x); }
    int32_t GetPixelY() const { return WholePixel(m_y); }
    bool IsFastForward() const { return m_fastForward; }
    void SetFastForward(bool on) { m_fastForward = on; }
    DisplayObject* GetDisplay() const { return m_display; }
    int32_t GetTableIndex() const { return m_tableIndex; }
    void SetTableIndex(int32_t index) { m_tableIndex = index; }

protected:
    MapManager* m_manager; // not owned
    int32_t m_mapId;
    bool m_eventControlled = false;
    int32_t m_x;
    int32_t m_y;
    bool m_fastForward = false;
    DisplayObject* m_display = nullptr; // owned
    int32_t m_tableIndex = kNoIndex;
};

// The state of the map the rules show: its object table, scroll, sprite
// files and background props. The running field registers its manager
// while it lives; until then there is none, and so no objects. Every
// operation is the concrete manager's.
class MapManager {
public:
    static constexpr int kObjectCount = 116;
    // What the two item queries answer.
    static constexpr int32_t kNoItem = 421;

    virtual ~MapManager() = default;

    // Null pointer: no map manager.
    static MapManager* GetInstance();
    static void SetInstance(MapManager* manager);

    virtual void Update(const MapObjectContext* context) = 0;
    virtual void Draw() = 0;
    // The shown map.
    virtual int32_t GetMapId() const = 0;
    // Whole-pixel scroll of the map.
    virtual int32_t GetScrollX() const = 0;
    virtual int32_t GetScrollY() const = 0;
    virtual void SetScroll(int32_t x, int32_t y) = 0;
    virtual void ScrollTowards(int32_t x, int32_t y, int32_t speed) = 0;
    virtual bool IsScrollDone() const = 0;
    // Size of a map in pixels.
    virtual int32_t GetMapWidth(int32_t mapId) const = 0;
    virtual int32_t GetMapHeight(int32_t mapId) const = 0;
    virtual CollisionMapView GetMapData(int32_t mapId) = 0;
    virtual void SpawnObject(int32_t index) = 0;
    virtual void DeleteObject(int32_t index) = 0;
    // The table entry at `index` (0..kObjectCount - 1), or null; the same
    // operation twice.
    virtual MapObject* GetObjectByIndex(int index) = 0;
    virtual MapObject* GetObject(int index) = 0;
    // The palette slot of a sprite kind on the current map, and the
    // operation that takes one back.
    virtual uint8_t GetSpritePaletteSlot(int32_t kind) const = 0;
    virtual void ReleaseSpritePaletteSlot(uint8_t slot) = 0;
    virtual int32_t GetUnusedValue() const = 0;
    virtual const MapInfoRow* GetMapInfoRow() const = 0;
    virtual OverlayList* GetOverlayList() = 0;
    // The sprite-animation files by number.
    virtual const ObjClasses::cObjFileAbstract* GetSpriteFile2() const = 0;
    virtual const ObjClasses::cObjFileAbstract* GetSpriteFile3() const = 0;
    virtual const ObjClasses::cObjFileAbstract* GetSpriteFile1() const = 0;
    virtual const ObjClasses::cObjFileAbstract* GetSpriteFile0() const = 0;
    virtual const ObjClasses::cObjFileAbstract* GetSpriteFile4() const = 0;
    virtual const ObjClasses::cObjFileAbstract* GetSpriteFile8() const = 0;
    virtual const ObjClasses::cObjFileAbstract* GetSpriteFile9() const = 0;
    virtual const ObjClasses::cObjFileAbstract* GetSpriteFile10() const = 0;
    virtual const ObjClasses::cObjFileAbstract* GetSpriteFile11() const = 0;
    // The background's props.
    virtual void RestartBgAnimation() = 0;
    virtual void PlayBgAnimation() = 0;
    virtual void ReverseBgAnimation() = 0;
    virtual void PutHouseBlockA() = 0;
    virtual void PutRefrigeratorBlock() = 0;
    virtual void PutHouseBlockB() = 0;
    virtual void PutShelfBlock() = 0;
    virtual void ShowBarnFeed(int32_t slot) = 0;
    virtual void ShowCoopFeed(int32_t slot) = 0;
    virtual int32_t GetUnusedItemA() const = 0;
    virtual int32_t GetUnusedItemB() const = 0;
    virtual void ShowCoopNest(bool on) = 0;
};

// The object at `index` of the registered manager's table; null without a
// manager or for an index outside the table.
MapObject* FindMapObject(int index);

} // namespace FARMMAIN::MAP
