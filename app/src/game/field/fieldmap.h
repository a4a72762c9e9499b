#pragma once

#include <cstdint>

// What the field background knows of the current map, as the rules reach
// it: the area group of each map id and the current map's origin. Until
// the field background registers its answer there is no current map: no
// map id has a group (-1) and the current map is 573 at the origin.
class CFieldMapInfo {
public:
    virtual ~CFieldMapInfo() = default;

    // Null pointer: no field background.
    static CFieldMapInfo* GetInstance();
    static void SetInstance(CFieldMapInfo* info);

    virtual int32_t GetMapGroup(int32_t) const { return -1; }
    virtual int32_t GetCurrentMapId() const { return 573; }
    // World position of the current map's corner (x and z).
    virtual float GetOriginX() const { return 0.0f; }
    virtual float GetOriginZ() const { return 0.0f; }
};

struct WorldPos {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct MapPos {
    int32_t mapId = 573;
    int32_t x = 0;
    int32_t y = 0;
};

// The area group code of a map id (several maps share one); -1 for none.
int32_t GetMapGroup(int32_t mapId);
int32_t GetCurrentMapGroup();
// The map pixel position of a world position on the current map: ten
// world units are sixteen pixels, x from world x and y from world z.
MapPos WorldToMapPos(const WorldPos& world);
