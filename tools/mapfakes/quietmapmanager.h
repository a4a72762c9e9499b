/*
 * Fills in the map manager interface with do-nothing commands and fixed answers, so a fake has to
 * override only what its test looks at. The template takes the base class as a parameter, which
 * lets the same answers serve the plain manager and managers derived from it. shownMap is the one
 * piece of state; GetMapId reads it on each call, so a test can switch maps by assigning to it.
 */
#pragma once

#include <cstdint>

#include "rules/map/mapobjects.h"

namespace mapfakes {

// A map manager for tests and fuzz targets: it shows map `shownMap`, has
// no objects, files or props, and answers every query with nothing. Fakes
// derive from it and override what they look at.
template <class Base>
class QuietMapManagerOf : public Base {
public:
    using MapObject = FARMMAIN::MAP::MapObject;
    using File = ObjClasses::cObjFileAbstract;

    void Update(const FARMMAIN::MAP::MapObjectContext*) override {}
    void Draw() override {}
    int32_t GetMapId() const override { return shownMap; }
    int32_t GetScrollX() const override { return 0; }
    int32_t GetScrollY() const override { return 0; }
    void SetScroll(int32_t, int32_t) override {}
    void ScrollTowards(int32_t, int32_t, int32_t) override {}
    // Scroll requests are ignored, so reporting them as done keeps code that waits for a scroll
    // from waiting forever.
    bool IsScrollDone() const override { return true; }
    int32_t GetMapWidth(int32_t) const override { return 0; }
    int32_t GetMapHeight(int32_t) const override { return 0; }
    FARMMAIN::MAP::CollisionMapView GetMapData(int32_t) override { return {}; }
    void SpawnObject(int32_t) override {}
    void DeleteObject(int32_t) override {}
    // Goes through the virtual GetObject, so overriding that one also changes lookups by index.
    MapObject* GetObjectByIndex(int index) override { return GetObject(index); }
    MapObject* GetObject(int) override { return nullptr; }
    uint8_t GetSpritePaletteSlot(int32_t) const override { return 0; }
    void ReleaseSpritePaletteSlot(uint8_t) override {}
    int32_t GetUnusedValue() const override { return 0; }
    const MapInfoRow* GetMapInfoRow() const override { return nullptr; }
    FARMMAIN::MAP::OverlayList* GetOverlayList() override { return nullptr; }
    const File* GetSpriteFile2() const override { return nullptr; }
    const File* GetSpriteFile3() const override { return nullptr; }
    const File* GetSpriteFile1() const override { return nullptr; }
    const File* GetSpriteFile0() const override { return nullptr; }
    const File* GetSpriteFile4() const override { return nullptr; }
    const File* GetSpriteFile8() const override { return nullptr; }
    const File* GetSpriteFile9() const override { return nullptr; }
    const File* GetSpriteFile10() const override { return nullptr; }
    const File* GetSpriteFile11() const override { return nullptr; }
    void RestartBgAnimation() override {}
    void PlayBgAnimation() override {}
    void ReverseBgAnimation() override {}
    void PutHouseBlockA() override {}
    void PutRefrigeratorBlock() override {}
    void PutHouseBlockB() override {}
    void PutShelfBlock() override {}
    void ShowBarnFeed(int32_t) override {}
    void ShowCoopFeed(int32_t) override {}
    // The Base:: is required: Base is a template parameter, so an unqualified kNoItem would not be
    // looked up in it.
    int32_t GetUnusedItemA() const override { return Base::kNoItem; }
    int32_t GetUnusedItemB() const override { return Base::kNoItem; }
    void ShowCoopNest(bool) override {}

    // Starts as no map; set it before running code that depends on which map is shown.
    int32_t shownMap = FARMMAIN::MAP::MapObject::kNoMap;
};

// For code that needs only the general manager interface, without the farm game's additions.
class QuietMapManager : public QuietMapManagerOf<FARMMAIN::MAP::MapManager> {};

} // namespace mapfakes
