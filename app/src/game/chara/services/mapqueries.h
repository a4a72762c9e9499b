#pragma once

#include <cstdint>

#include "game/chara/services/types.h"

// What the characters ask of the map they stand on: the main game and the
// map manager running, map ids, map pixels and world points, walk and
// attribute grids, farm tiles, areas and triggers, the camera and the field
// background's props.
// Every call answers "none" and does nothing until the rules install
// theirs.
class CharaMapQueries : public CharaServiceTypes {
public:
    virtual ~CharaMapQueries() = default;

    // A main game task runs.
    virtual bool HasMainGame() const { return false; }
    // The map manager is frozen (an event runs); false without one.
    virtual bool IsMapFrozen() const { return false; }
    // The map id of the rules' current map; -1 without a map manager.
    virtual int32_t GetRuleMapId() const { return -1; }
    // Whether an object the rules placed on the map (its list by map id)
    // overlaps the box of map pixels; right and bottom exclusive.
    virtual bool IsPlacedObjectAt(int32_t /*mapId*/, int32_t /*left*/, int32_t /*top*/, int32_t /*right*/,
                                  int32_t /*bottom*/) const
    {
        return false;
    }
    // The current stage's map pixel of a world point (x, z); false without
    // a stage.
    virtual bool WorldToMapPixel(float /*x*/, float /*z*/, float& /*px*/, float& /*py*/) const { return false; }
    // The world x and z of the current map's origin; false without one.
    virtual bool GetMapOrigin(float& /*x*/, float& /*z*/) const { return false; }
    // Whether walk-grid cell (i, j) of the map blocks; false outside the
    // grid or without one.
    virtual bool IsWalkCellBlocked(int32_t /*mapId*/, int32_t /*i*/, int32_t /*j*/) const { return false; }
    // The field background task exists and shows a farm area.
    virtual bool IsFarmArea() const { return false; }
    // The object code on farm field cell (i, j), 0 for none; false
    // without a tile there.
    virtual bool GetFarmTileObject(int32_t /*i*/, int32_t /*j*/, int32_t& /*code*/) const { return false; }
    // The field background task exists; the area it shows is indoors.
    virtual bool HasFieldTask() const { return false; }
    virtual bool IsIndoorMap() const { return false; }
    // The current map has a field tile at world (x, z) whose cell holds
    // growing grass.
    virtual bool IsGrassAt(float /*x*/, float /*z*/) const { return false; }
    // A map manager is registered.
    virtual bool HasMapManager() const { return false; }
    // The world x and z of a map pixel of the current map; false without
    // a current map.
    virtual bool MapPixelToWorld(float /*px*/, float /*pz*/, float& /*x*/, float& /*z*/) const { return false; }
    // The attribute-grid cell of world (x, z) on the current map is water.
    virtual bool IsWaterAt(float /*x*/, float /*z*/) const { return false; }
    // The farm tile of the current map at world (x, z): its cell, soil,
    // whether nothing lies on it, and a large obstacle's object code.
    struct FieldTileInfo {
        int32_t i = 0;
        int32_t j = 0;
        uint32_t soil = 0;
        bool empty = true;
        bool largeObstacle = false;
        int32_t objectCode = 0;
    };
    virtual bool GetFieldTileAt(float /*x*/, float /*z*/, FieldTileInfo& /*out*/) const { return false; }
    // The field camera's position; false without one.
    virtual bool GetFieldCameraPosition(float& /*x*/, float& /*y*/, float& /*z*/) const { return false; }
    // The farm tile of a map at world (x, z); false without one.
    struct CellTile {
        uint32_t soil = 0;
        int32_t stage = 0;
        uint32_t kind = 0;
    };
    virtual bool GetCellTile(int32_t /*mapId*/, float /*x*/, float /*z*/, CellTile& /*out*/) const { return false; }
    // The area value (with the pond's extra row) at world (x, z), 8 for
    // none; whether the box around it is passable.
    virtual int32_t FindAreaValue(float /*x*/, float /*z*/) const { return 8; }
    virtual bool IsAreaFree(float /*x*/, float /*z*/) const { return false; }
    // The current map's attribute grid: its size and one cell (false
    // outside the grid or without one).
    struct GroundCell {
        uint8_t water = 0;
        uint16_t step = 0;
        uint16_t action = 0;
    };
    virtual bool GetGroundGridSize(int32_t& /*width*/, int32_t& /*height*/) const { return false; }
    virtual bool GetGroundCell(int32_t /*column*/, int32_t /*row*/, GroundCell& /*out*/) const { return false; }
    // The main game runs its field phase; true without a main game.
    virtual bool IsFieldPhase() const { return true; }
    // The area trigger the player faces: its target map, its shape and its
    // centre; false for none.
    struct FacedTrigger {
        int32_t targetMap = 0;
        int32_t shape = 0;
        Point3 at;
    };
    virtual bool FindPlayerTrigger(FacedTrigger& /*out*/) const { return false; }
    // The field background's prop animations and the world position of a
    // node of its model; nothing (false) without a background.
    virtual void SetBgAnimPlaying(int32_t /*index*/, bool /*playing*/) {}
    virtual void SetBgAnimFrame(int32_t /*index*/, float /*frame*/) {}
    virtual void SetBgAnimSpeed(int32_t /*index*/, float /*speed*/) {}
    virtual bool BgAnimReachesEnd(int32_t /*index*/, float /*seconds*/) { return true; }
    virtual bool FindBgNode(const char* /*name*/, Point3& /*out*/) const { return false; }
};

// The installed services' MapQueries view; never null.
CharaMapQueries* GetCharaMapQueries();
