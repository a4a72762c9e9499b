/*
 * Checks the map object base class through a bare subclass whose displays count their own
 * creation, destruction and updates. Each test gives the object a manager that shows one map, or
 * null where no display is involved, then moves or updates it and reads the counters. The lookup
 * test also registers its manager as the shared instance and clears it again before that local
 * manager is destroyed.
 */
#include <gtest/gtest.h>

#include "rules/map/mapobjects.h"
#include "rules/map/objects/objectfixture.h"

namespace {

using FARMMAIN::MAP::FindMapObject;
using FARMMAIN::MAP::MapManager;
using FARMMAIN::MAP::MapObject;
using objecttest::ShowingManager;

// Counts itself through a pointer into its owner, so a test can still tell that a display was
// destroyed once the display itself is gone.
class QuietDisplay : public MapObject::DisplayObject {
public:
    QuietDisplay(MapObject* owner, int* alive) : DisplayObject(owner), m_alive(alive) { ++*m_alive; }
    ~QuietDisplay() override { --*m_alive; }
    void Update(const FARMMAIN::MAP::MapObjectContext*) override { ++updates; }
    void Draw(const FARMMAIN::MAP::MapObjectContext*) override {}
    int updates = 0;

private:
    int* m_alive;
};

class BareObject : public MapObject {
public:
    BareObject(MapManager* manager, MapPosition at) : MapObject(manager, at) {}
    DisplayObject* CreateDisplayObject() override
    {
        ++created;
        return new QuietDisplay(this, &alive);
    }
    int created = 0;
    int alive = 0;
};

TEST(MapObjectBase, KeepsPositionsInFixedPoint)
{
    ShowingManager manager(2);
    // Positions are 16.16 fixed point: 10.75 becomes 10 * 0x10000 + 0xC000 = 0xAC000.
    BareObject o(&manager, {2, 10.75f, -3.5f});
    EXPECT_EQ(o.GetX(), 0x000AC000);
    EXPECT_EQ(o.GetY(), -0x00038000) << "truncated toward zero";
    EXPECT_EQ(o.GetTableIndex(), MapObject::kNoIndex);
    EXPECT_EQ(o.GetDisplay(), nullptr) << "the spawner refreshes it";

    MapPosition p;
    // Reading back drops the fraction by flooring: 5.5 gives 5 and -0.5 gives -1, where truncation
    // would give 0.
    o.SetX(0x00058000);
    o.SetY(-0x8000);
    o.GetPosition(p);
    EXPECT_EQ(p.mapId, 2);
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(p.y, -1.0f) << "a negative sub-pixel reads toward negative infinity";
}

TEST(MapObjectBase, OutOfRangePositionsClamp)
{
    // Converting a float beyond the int32 range is undefined in C++, so the limit has to be
    // applied before the cast.
    BareObject o(nullptr, {2, 1e30f, -1e30f});
    EXPECT_EQ(o.GetX(), INT32_MAX);
    EXPECT_EQ(o.GetY(), INT32_MIN);
}

TEST(MapObjectBase, HasADisplayExactlyOnTheShownMap)
{
    ShowingManager manager(2);
    BareObject o(&manager, {2, 0.0f, 0.0f});
    o.RefreshDisplay();
    ASSERT_NE(o.GetDisplay(), nullptr);
    MapObject::DisplayObject* first = o.GetDisplay();

    o.SetPosition(2, 40, 50);
    EXPECT_EQ(o.GetDisplay(), first) << "same map keeps the display";
    EXPECT_EQ(o.GetX(), 40 << 16);

    o.SetPosition(7, 1, 1);
    EXPECT_EQ(o.GetDisplay(), nullptr);
    EXPECT_EQ(o.alive, 0);

    o.SetPosition(2, 1, 1);
    EXPECT_NE(o.GetDisplay(), nullptr);
    // One display came from the refresh and one from the return to map 2; the move within map 2
    // made none.
    EXPECT_EQ(o.created, 2);
    EXPECT_EQ(o.alive, 1);
}

TEST(MapObjectBase, RemoveAtNowhereDoesNothing)
{
    // Object and manager agree on kNoMap, so comparing the two ids alone would count the object as
    // shown.
    ShowingManager manager(MapObject::kNoMap);
    BareObject o(&manager, {MapObject::kNoMap, 0.0f, 0.0f});
    o.Remove();
    EXPECT_EQ(o.created, 0);
    EXPECT_EQ(o.GetMapId(), MapObject::kNoMap);
}

TEST(MapObjectBase, UpdatesReachTheDisplayAndEventControlToggles)
{
    ShowingManager manager(2);
    BareObject o(&manager, {2, 0.0f, 0.0f});
    o.RefreshDisplay();
    o.Update(nullptr);
    o.UpdateEventControlled(nullptr);
    EXPECT_EQ(static_cast<QuietDisplay*>(o.GetDisplay())->updates, 2);
    o.BeginEventControl();
    EXPECT_TRUE(o.IsEventControlled());
    o.EndEventControl();
    EXPECT_FALSE(o.IsEventControlled());
}

TEST(MapObjectBase, RectanglesAreEmpty)
{
    BareObject o(nullptr, {2, 12.0f, 34.0f});
    for (const FARMMAIN::MAP::MapRect& r : {o.GetRectSmall(), o.GetRectMedium(), o.GetRectLarge()}) {
        EXPECT_EQ(r.left, 12);
        EXPECT_EQ(r.right, 12);
        EXPECT_EQ(r.top, 34);
        EXPECT_EQ(r.bottom, 34);
    }
}

TEST(MapObjectBase, FindMapObjectStaysInsideTheTable)
{
    ShowingManager manager(2);
    BareObject o(&manager, {2, 0.0f, 0.0f});
    manager.last = &o;
    EXPECT_EQ(FindMapObject(115), nullptr) << "no manager registered";
    MapManager::SetInstance(&manager);
    EXPECT_EQ(FindMapObject(116), nullptr);
    EXPECT_EQ(FindMapObject(-1), nullptr);
    EXPECT_EQ(FindMapObject(115), &o);
    MapManager::SetInstance(nullptr);
    // The log holds a single request, so 116 and -1 were turned away before the manager was asked.
    EXPECT_EQ(manager.asked, (std::vector<int>{115}));
}

} // namespace
