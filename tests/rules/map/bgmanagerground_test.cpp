/*
 * Runs map changes with the real field objects in place and checks what becomes of items lying
 * about. The fixture supplies map rows, an archive with one model, item services and a live view
 * of the scene. Each test loads a map, lays three items, leaves for another map and comes back,
 * reading the live sets and the stashes. Map 2 keeps its items through the stash, while map 61
 * loses them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/mapinfotable.h"
#include "disc/arcbuilder.h"
#include "game/chara/ccharamng.h"
#include "game/chara/charaservices.h"
#include "game/field/cobjabsorbableitem.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "rules/map/bgmanager.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/livescenestate.h"
#include "storage/arc/carcmng.h"
#include "storage/save/csavemodel.h"
#include "support/memoryarc.h"
#include "zem/zemwriter.h"
#include "support/mapinforows.h"

namespace bgground {

namespace zw = pel::zemw;

constexpr int kFarm = 2;
constexpr int kTown = 30;
constexpr int kFloor = 61;
constexpr int kRock = 321;
constexpr int kPopped = 100;

// The smallest model the items can be built from: one root node and a bounding box, packed as a
// file image in memory.
std::vector<uint8_t> Box()
{
    zw::NodeDesc root;
    root.name = "root";
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

class Items : public CharaServices {
public:
    // Each item id gets the same model name, so the archive needs just the one file, gitem.zem.
    std::string GetItemModelName(int32_t) const override { return "gitem"; }
};

class Objects : public CObjMng {
public:
    Objects() { CObjMng::SetInstance(this); }
    ~Objects() override { CObjMng::SetInstance(nullptr); }
};

class Task : public CTaskBG {
public:
    Task() { CTaskBG::SetInstance(this); }
    ~Task() override { CTaskBG::SetInstance(nullptr); }
    void SwitchArea(int) override {}
    // No mesh is given, so the map loads run without collision bodies.
    CHit* LoadCollisionMesh(const char*, int) override { return nullptr; }
};

class Vars : public FARMMAIN::ScriptVarTable {
public:
    int32_t GetVar(uint32_t) override { return 0; }
    void SetVar(uint32_t, int32_t) override {}
};

// Maps of 64 x 40 free cells, the real field objects and the running
// game's view of the grid.
class BgGroundTest : public ::testing::Test {
protected:
    BgGroundTest()
    {
        for (MapInfoRow& r : rows) {
            r.width = 64;
            r.height = 40;
        }
        UseMapInfoRows(rows);
        // The archive manager is created before the archive that is to be found through it. The
        // field objects come last, as they need the model, the item services and the scene view.
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        EXPECT_TRUE(b.AddData("gitem.zem", 0, Box()));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        SetCharaServices(&items);
        SetSceneGameState(&view);
        objects = std::make_unique<Objects>();
    }
    ~BgGroundTest() override
    {
        // Taken down in the reverse order: the objects go first, while the services, the scene
        // view and the archive they use are still there.
        objects.reset();
        SetSceneGameState(nullptr);
        SetCharaServices(nullptr);
        arc.reset();
        pel::DestroyArcMng();
        MapInfoTable::Use({});
    }

    // One settled item, one in flight and a ground item at cell (3, 4).
    void Lay(FARMMAIN::MAP::BgManager& bg)
    {
        // The argument tells a settled item, true, from one still in flight, false.
        objects->CreateAbsorbableItem(kPopped, 0, false)->StartPhysics(true);
        objects->CreateAbsorbableItem(kPopped + 1, 0, false)->StartPhysics(false);
        ASSERT_NE(objects->PlaceItemAtCell(kRock, bg.View(), nullptr, 3, 4, WorldPos{}), nullptr);
    }
    const CObjMng::ObjectSets& Sets() const { return objects->GetObjectSets(); }

    std::vector<MapInfoRow> rows = std::vector<MapInfoRow>(101);
    std::unique_ptr<pel_test::MemoryArc> arc;
    Items items;
    FARMMAIN::LiveSceneGameState view;
    CCharaMng charas;
    Task task;
    Vars vars;
    FARMMAIN::ScopedScriptVarTable scopedVars{&vars};
    std::unique_ptr<Objects> objects;
};

TEST_F(BgGroundTest, LeavingTheFarmKeepsItsSettledAndGroundItemsUntilItsReturn)
{
    FARMMAIN::MAP::BgManager bg;
    bg.LoadMap({kFarm, 0.0f, 0.0f}, 0, 0, false);
    Lay(bg);
    bg.LoadMap({kTown, 0.0f, 0.0f}, 0, 0, false);
    EXPECT_TRUE(Sets().absorbableItems.empty());
    EXPECT_TRUE(Sets().groundItems.empty()) << "no ground item of the farm stays behind";
    // The live sets are empty, so this shows that the ground item was moved to the stash and not
    // just deleted.
    EXPECT_TRUE(objects->HasStashedDrop(kRock));

    bg.LoadMap({kFarm, 0.0f, 0.0f}, 0, 0, false);
    // The one in flight was stashed where it would rest and comes back too.
    ASSERT_EQ(Sets().absorbableItems.size(), 2u);
    std::vector<int32_t> ids;
    for (const auto* item : Sets().absorbableItems) ids.push_back(dynamic_cast<const CObjAbsorbableItem*>(item)->GetItemId());
    // The test does not rely on the order in which the set gives its items, so the ids are sorted
    // before they are compared.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{kPopped, kPopped + 1}));
    ASSERT_EQ(Sets().groundItems.size(), 1u);
    // Ground items are keyed by cell as x + 10000 * y, so cell 3, 4 has key 40003.
    EXPECT_EQ(Sets().groundItems.begin()->first, 3 + 10000 * 4);
    // Restoring takes the entry out of the stash, or the next return would lay the item twice.
    EXPECT_FALSE(objects->HasStashedDrop(kRock));
}

TEST_F(BgGroundTest, LeavingAMineFloorDropsEverything)
{
    FARMMAIN::MAP::BgManager bg;
    bg.LoadMap({kFloor, 0.0f, 0.0f}, 0, 0, false);
    Lay(bg);
    bg.LoadMap({kTown, 0.0f, 0.0f}, 0, 0, false);
    // Coming back to the same floor shows that nothing was kept for it. The empty stashes rule out
    // items that were kept but not restored.
    bg.LoadMap({kFloor, 0.0f, 0.0f}, 0, 0, false);
    EXPECT_TRUE(Sets().absorbableItems.empty());
    EXPECT_TRUE(Sets().groundItems.empty());
    EXPECT_TRUE(objects->GetStashes().objects.empty());
    EXPECT_TRUE(objects->GetStashes().dropped.empty());
}

} // namespace bgground
