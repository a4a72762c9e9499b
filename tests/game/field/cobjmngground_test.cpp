/*
 * Tests how the object manager puts items on a map's ground grid, finds and takes them, and
 * carries them between maps as stash records. The fixture registers fake item services and a
 * scriptable grid view, loads small box models from an in-memory archive and sets stage 2 as
 * current. Tests mark cells as blocked or as placement points, place items through the fixture's
 * helpers and read the manager's object sets back. The stash tests follow one order: stash,
 * release the live models, then restore, because restoring builds new objects from the records.
 * The last test swaps the fake view for the running game's view to read a real collision map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../render/model/modelfixture.h"
#include "disc/arcbuilder.h"
#include "game/chara/charaservices.h"
#include "game/field/cbgmodel.h"
#include "game/field/cobjabsorbableitem.h"
#include "game/field/cobjmng.h"
#include "game/field/fieldmap.h"
#include "game/field/scenegamestate.h"
#include "rules/map/collisiongrid.h"
#include "rules/state/livescenestate.h"
#include "storage/arc/carcmng.h"
#include "storage/save/csavemodel.h"
#include "support/memoryarc.h"
#include "zem/zemwriter.h"

namespace objgroundtest {

namespace zw = pel::zemw;

// Ground items with a model in the test archive. Id 322, between them, is the refused example in
// ItemsTheGroundRefuses.
constexpr int kRock = 321;
constexpr int kStone = 323;
// Used as a loose absorbable item, which is stashed in a separate list from the ground items.
constexpr int kPopped = 100;
constexpr int kStage = 2;

// Builds a model image with one root node and a box from -1 to 1, without mesh or material. That
// is enough for the manager to load an item whose place and rotation are tested.
zw::Bytes Box()
{
    zw::NodeDesc root;
    root.name = "root";
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

class GroundServices : public CharaServices {
public:
    // Must match the archive entries added in SetUp without their extension, so item 321 loads
    // item_321.zem.
    std::string GetItemModelName(int32_t item) const override { return "item_" + std::to_string(item); }
    // Records the call instead of opening a scene, so a test can check both that a notice came and
    // that none did.
    void StartErrorScene(int32_t kind, int32_t value) override { notices.push_back({kind, value}); }
    std::vector<std::pair<int32_t, int32_t>> notices;
};

// A 20 x 20 grid, every cell free but those set otherwise.
class GroundView : public SceneGameState {
public:
    bool AddSpawnPoint(std::span<const uint8_t>) override { return false; }
    void ClearSpawnPoints() override {}
    int32_t GetLateNightSeason() const override { return 0; }
    int32_t GetHoneySlotState(int32_t) const override { return 0; }
    void SetHoneySlotPosition(int32_t, int16_t, int16_t) override {}
    // Returns false outside columns and rows 0 to 19 and then leaves out untouched. A cell without
    // an entry in the map reads as a default GroundGridCell, which counts as free.
    bool GetGroundGridCell(const FARMMAIN::MAP::CollisionMapView&, int32_t column, int32_t row,
                           GroundGridCell& out) const override
    {
        if (column < 0 || row < 0 || column >= 20 || row >= 20) return false;
        const auto it = cells.find({column, row});
        out = it != cells.end() ? it->second : GroundGridCell{};
        return true;
    }
    // Ids 0 to 420 are in the table. The first id past it, 421, is also what TakeGroundItemNear
    // answers when it finds nothing.
    bool IsItemInTable(int32_t item) const override { return item >= 0 && item < 421; }
    // Keyed by column first, then row.
    std::map<std::pair<int, int>, GroundGridCell> cells;
};

// A background whose obstacle codes 1 and up stand for interior spots.
class SpotBackground : public CBgModel {
public:
    // The pointer leads into the map's own entry, so it holds as long as that entry is not erased.
    // Null means that the code names no spot.
    const Eigen::Vector3f* FindInteriorNode(int32_t obstacle) override
    {
        const auto it = spots.find(obstacle);
        return it != spots.end() ? &it->second : nullptr;
    }
    std::map<int32_t, Eigen::Vector3f> spots;
};

// Holds the fakes and the manager for the tests. The manager is built as a member, so it exists
// before SetUp registers the services, and no item may be created before SetUp has run.
class GroundTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The archive manager has to exist before the memory archive is created, and TearDown
        // takes the two down in reverse.
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        for (const char* name : {"it_common_999_00", "item_321", "item_323", "item_100", "mapmob_butterfly_00"}) {
            ASSERT_TRUE(b.AddData(std::string(name) + ".zem", 0, Box()));
        }
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        SetCharaServices(&services);
        SetSceneGameState(&view);
        // The stage is set before the origin is read, as the origin belongs to the current map.
        SetCurrentStage(kStage, kStage);
        origin = *GetCurrentMapOrigin();
    }
    void TearDown() override
    {
        // The manager goes first, while the archive, the services and the scene state its objects
        // were made with are still there.
        objects.reset();
        ClearCurrentStage();
        SetSceneGameState(nullptr);
        SetCharaServices(nullptr);
        arc.reset();
        pel::DestroyArcMng();
        ModelTest::TearDown();
    }

    // The middle of cell (column, row) of the current map.
    WorldPos Cell(int column, int row) const
    {
        // Cells are 5 units wide. Cell(3, 4) gives x = origin.x + 15 + 2.5 = origin.x + 17.5 and z
        // = origin.z + 20 + 2.5 = origin.z + 22.5.
        return {origin.x + 5.0f * float(column) + 2.5f, 0.0f, origin.z + 5.0f * float(row) + 2.5f};
    }
    // Returns null when the cell refuses the item. The manager owns the model, so the pointer is
    // stale after ReleaseGroundItems.
    CAppModel* Put(int item, int column, int row)
    {
        return objects->PlaceItemAtCell(item, grid, &background, column, row, origin);
    }
    // The answer is 0 for refused, 1 for a plain cell and 2 for a placement point.
    int Can(int item, int column, int row, bool notice = true)
    {
        return objects->CanPlaceGroundItem(item, grid, &background, Cell(column, row), notice);
    }
    // Makes an item of variant 3 that lies at rest at the given point. The place is set before the
    // physics start, and the variant reappears as the value of the stash record.
    CObjAbsorbableItem* Settled(int item, const Eigen::Vector3f& at)
    {
        CObjAbsorbableItem* obj = objects->CreateAbsorbableItem(item, 3, false);
        obj->m_root.m_translation = at;
        obj->StartPhysics(true);
        return obj;
    }
    std::vector<std::pair<int, int>> GroundCells() const
    {
        // A ground item's key is column + 10000 * row, so 40003 splits into column 3 (the
        // remainder) and row 4 (the quotient).
        std::vector<std::pair<int, int>> out;
        for (const auto& [key, model] : objects->GetObjectSets().groundItems) out.push_back({key % 10000, key / 10000});
        return out;
    }

    std::unique_ptr<pel_test::MemoryArc> arc;
    GroundServices services;
    GroundView view;
    SpotBackground background;
    FARMMAIN::MAP::CollisionMapView grid;
    WorldPos origin;
    std::unique_ptr<CObjMng> objects = std::make_unique<CObjMng>();
};

// --- Ground --------------------------------------------------------------------

TEST_F(GroundTest, TwentySevenItemsLetTheNextGoDownAndTwentyEightShowTheNotice)
{
    // Code 7 names a spot, which turns the otherwise solid cell (19, 19) into a placement point.
    background.spots[7] = Eigen::Vector3f(1.0f, 0.0f, 2.0f);
    view.cells[{19, 19}] = {0x1, 7};
    // Fills columns 0 to 9 of rows 0 and 1 and then columns 0 to 6 of row 2, well away from the
    // cells asked about below.
    for (int i = 0; i < 27; ++i) ASSERT_NE(Put(kRock, i % 10, i / 10), nullptr) << i;
    EXPECT_EQ(Can(kStone, 12, 12), 1);
    EXPECT_EQ(Can(kStone, 19, 19), 2) << "a placement point";
    EXPECT_TRUE(services.notices.empty());

    // The 28th item reaches the limit, so the same free cell (12, 12) that answered 1 above now
    // answers 0.
    ASSERT_NE(Put(kRock, 15, 15), nullptr);
    // Asked without the flag first, while the notice list is still empty, so the single notice
    // counted below can come only from the second call.
    EXPECT_EQ(Can(kStone, 12, 12, false), 0);
    EXPECT_TRUE(services.notices.empty()) << "only with the notice flag";
    EXPECT_EQ(Can(kStone, 12, 12), 0);
    ASSERT_EQ(services.notices.size(), 1u);
    EXPECT_EQ(services.notices[0], std::make_pair(9, -1));
}

TEST_F(GroundTest, ItemsTheGroundRefuses)
{
    background.spots[7] = Eigen::Vector3f(1.0f, 0.0f, 2.0f);
    // Blocked with obstacle code 0, for which there is no spot.
    view.cells[{5, 5}] = {0x10001, 0};
    // Cells (6, 6) and (6, 7) carry the same code and so lead to one spot. An item put through the
    // first cell also closes the second, although that cell has no item of its own.
    view.cells[{6, 6}] = {0x1, 7};
    view.cells[{6, 7}] = {0x1, 7};
    ASSERT_NE(Put(kRock, 2, 2), nullptr);
    ASSERT_NE(Put(kRock, 6, 6), nullptr) << "a placement point's cell";
    struct Case {
        int item, column, row;
        const char* why;
    };
    for (const Case c : {Case{322, 1, 1, "not a ground item"}, Case{kStone, 2, 2, "occupied"},
                         Case{kStone, 5, 5, "blocked"}, Case{kStone, 6, 7, "placement point taken"},
                         Case{kStone, 25, 1, "outside the grid"}}) {
        EXPECT_EQ(Can(c.item, c.column, c.row), 0) << c.why;
    }
    // Placing applies the refusals itself, so a caller that skipped CanPlaceGroundItem still gets
    // null for a blocked, occupied or outside cell.
    EXPECT_EQ(Put(kStone, 5, 5), nullptr);
    EXPECT_EQ(Put(kStone, 2, 2), nullptr);
    EXPECT_EQ(Put(kStone, -1, 0), nullptr);
    // These refusals are silent even though Can asks with the notice flag set; the notice belongs
    // to the item limit.
    EXPECT_TRUE(services.notices.empty());
}

TEST_F(GroundTest, AnItemStandsInItsCellOrAtThePlacementPointScaled)
{
    // Takes a world position instead of a cell and has to work the cell out: the middle of (3, 4)
    // must end up under key 40003.
    objects->SpawnItemAtPosition(kRock, grid, &background, Cell(3, 4));
    const auto& ground = objects->GetObjectSets().groundItems;
    ASSERT_EQ(ground.count(3 + 10000 * 4), 1u);
    CAppModel* rock = ground.at(3 + 10000 * 4);
    EXPECT_TRUE(rock->m_root.m_translation.isApprox(Eigen::Vector3f(origin.x + 17.5f, 0.0f, origin.z + 22.5f)));
    EXPECT_EQ(rock->objectKey, kRock);

    // A spot is given in the background's own units, so the item's place is the spot times
    // ModelScale and not the middle of cell (8, 8).
    background.spots[4] = Eigen::Vector3f(3.0f, 1.0f, 2.0f);
    view.cells[{8, 8}] = {0x1, 4};
    CAppModel* spot = Put(kStone, 8, 8);
    ASSERT_NE(spot, nullptr);
    EXPECT_TRUE(spot->m_root.m_translation.isApprox(Eigen::Vector3f(3.0f, 1.0f, 2.0f) * background.ModelScale()));
}

TEST_F(GroundTest, FindSortsTheOffsetsAndTakeVisitsThemInThatOrder)
{
    // The stone lies in the western neighbour of (5, 5), the last side to be looked at from the
    // east.
    ASSERT_NE(Put(kStone, 4, 5), nullptr);
    const WorldPos at = Cell(5, 5);
    // Seen from the east, the offsets are ordered by their product with the
    // westward view: the eastern ones first.
    const WorldPos east{at.x + 10.0f, 0.0f, at.z};
    // With false, the search stops after the first offset, the empty eastern cell (6, 5). The sort
    // has still been done, as the next line shows.
    EXPECT_EQ(objects->FindGroundItemNear(at, east, false), nullptr) << "only the first offset";
    EXPECT_EQ(objects->GetNeighbourOffsets().front(), std::make_pair(1.0f, 0.0f));
    CAppModel* found = objects->FindGroundItemNear(at, east, true);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->objectKey, kStone);

    // Taking gets no viewer position and uses the offsets as the last search left them, so the
    // rock to the east comes before the stone to the west.
    ASSERT_NE(Put(kRock, 6, 5), nullptr);
    EXPECT_EQ(objects->TakeGroundItemNear(at), kRock) << "the eastern cell first";
    EXPECT_EQ(objects->TakeGroundItemNear(at), kStone);
    EXPECT_EQ(objects->TakeGroundItemNear(at), 421);
    EXPECT_TRUE(objects->GetObjectSets().groundItems.empty());
}

// --- Stash ---------------------------------------------------------------------

TEST_F(GroundTest, LeavingAMapStashesSettledAndGroundItems)
{
    CObjAbsorbableItem* kept = Settled(kPopped, {1.0f, 2.0f, 3.0f});
    kept->m_root.m_rotation = Eigen::Vector4f(0.0f, 0.6f, 0.0f, 0.8f);
    CAppModel* rock = Put(kRock, 3, 4);
    rock->m_root.m_rotation = Eigen::Vector4f(0.0f, 0.0f, 0.6f, 0.8f);

    // Both stash calls must come before the releases, since the records are read from the live
    // models.
    objects->StashObjects(kStage);
    objects->StashDropItems(kStage);
    objects->ReleaseListModels();
    objects->ReleaseGroundItems();
    EXPECT_TRUE(objects->GetObjectSets().absorbableItems.empty());
    EXPECT_TRUE(objects->GetObjectSets().groundItems.empty()) << "no ground item stays behind";

    const StashLists& stash = objects->GetStashes();
    ASSERT_EQ(stash.objects.size(), 1u);
    // An absorbable item's record holds the map key, the item id, the variant, the world position
    // and the rotation in the model's own order, w last.
    EXPECT_EQ(stash.objects[0], (StashedObject{kStage, kPopped, 3, {1.0f, 2.0f, 3.0f}, {0.0f, 0.6f, 0.0f, 0.8f}}));
    ASSERT_EQ(stash.dropped.size(), 1u);
    // A ground item's record holds column and row in x and y in place of a world position. Its
    // rotation is stored with w first, so (0, 0, 0.6, 0.8) becomes (0.8, 0, 0, 0.6) and must be
    // turned back at restore.
    EXPECT_EQ(stash.dropped[0], (StashedObject{kStage, kRock, 0, {3.0f, 4.0f, 0.0f}, {0.8f, 0.0f, 0.0f, 0.6f}}));
    EXPECT_TRUE(objects->HasStashedDrop(kRock));
    EXPECT_FALSE(objects->HasStashedDrop(kStone));

    // Records are matched by map key. Restoring for map 5 makes nothing and leaves the records of
    // map 2 for the calls below.
    objects->RestoreObjects(5);
    objects->RestoreDropItems(5, grid, &background);
    EXPECT_TRUE(objects->GetObjectSets().absorbableItems.empty()) << "another map's";

    // A matching restore uses its records up, so a second one could not double the items.
    objects->RestoreObjects(kStage);
    objects->RestoreDropItems(kStage, grid, &background);
    EXPECT_TRUE(objects->GetStashes().objects.empty());
    EXPECT_TRUE(objects->GetStashes().dropped.empty());
    ASSERT_EQ(objects->GetObjectSets().absorbableItems.size(), 1u);
    auto* back = dynamic_cast<CObjAbsorbableItem*>(objects->GetObjectSets().absorbableItems[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsSettled());
    EXPECT_EQ(back->GetVariant(), 3);
    EXPECT_EQ(back->m_root.m_translation, Eigen::Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(back->m_root.m_rotation, Eigen::Vector4f(0.0f, 0.6f, 0.0f, 0.8f));
    EXPECT_EQ(GroundCells(), (std::vector<std::pair<int, int>>{{3, 4}}));
    EXPECT_EQ(objects->GetObjectSets().groundItems.begin()->second->m_root.m_rotation,
              Eigen::Vector4f(0.0f, 0.0f, 0.6f, 0.8f));
}

TEST_F(GroundTest, AnItemInFlightIsStashedWhereItWouldRestAndACollectedOneIsNot)
{
    // The launch height 0.5 is what the item falls back to. The stash combines it with the current
    // x and z, so (4.25, 3, 3.75) is recorded as (4.25, 0.5, 3.75).
    objects->SpawnPopItem(kPopped, 1, {4.0f, 0.5f, 4.0f}, false);
    auto* popped = dynamic_cast<CObjAbsorbableItem*>(objects->GetObjectSets().absorbableItems.back());
    ASSERT_NE(popped, nullptr);
    // Up in the air, as a frozen world keeps it.
    popped->m_root.m_translation = Eigen::Vector3f(4.25f, 3.0f, 3.75f);
    ASSERT_FALSE(popped->IsSettled());
    // An item pending removal has already been collected; a record of it would hand it out twice.
    Settled(kStone, {7.0f, 0.0f, 7.0f})->pendingRemoval = true;

    objects->StashObjects(kStage);
    objects->ReleaseListModels();
    const StashLists& stash = objects->GetStashes();
    ASSERT_EQ(stash.objects.size(), 1u) << "the collected one is in the rucksack already";
    EXPECT_EQ(stash.objects[0].kind, uint32_t(kPopped));
    EXPECT_EQ(stash.objects[0].value, 1);
    EXPECT_EQ(stash.objects[0].position, Eigen::Vector3f(4.25f, 0.5f, 3.75f)) << "at its place, on the launch height";

    objects->RestoreObjects(kStage);
    ASSERT_EQ(objects->GetObjectSets().absorbableItems.size(), 1u);
    auto* back = dynamic_cast<CObjAbsorbableItem*>(objects->GetObjectSets().absorbableItems[0]);
    ASSERT_NE(back, nullptr);
    // The item comes back at rest and does not repeat its flight.
    EXPECT_TRUE(back->IsSettled());
    EXPECT_EQ(back->m_root.m_translation, Eigen::Vector3f(4.25f, 0.5f, 3.75f));
}

TEST_F(GroundTest, ASaveReadsTheShownMapsItemsIntoTheSlotAndLeavesTheField)
{
    StashLists other;
    // A record of another map, which must come through the save unchanged and ahead of the shown
    // map's records.
    other.dropped = {{30, kStone, 0, {2.0f, 3.0f, 0.0f}, {1, 0, 0, 0}}};
    objects->ReplaceStashes(other);
    CObjAbsorbableItem* kept = Settled(kPopped, {1.0f, 2.0f, 3.0f});
    objects->SpawnPopItem(kPopped, 2, {4.0f, 0.5f, 4.0f}, false);
    CAppModel* popped = objects->GetObjectSets().absorbableItems.back();
    popped->m_root.m_translation = Eigen::Vector3f(5.0f, 4.0f, 6.0f);
    Settled(kStone, {7.0f, 0.0f, 7.0f})->pendingRemoval = true;
    CAppModel* rock = Put(kRock, 3, 4);

    StashLists slot;
    // Writes the kept stashes plus the shown map's live items into the slot. Unlike stashing
    // before a map change, it alters neither the manager's own lists nor the models in the field.
    objects->CopyStashesWithShownMap(kStage, slot);
    EXPECT_EQ(objects->GetStashes(), other) << "the stashes stay";
    EXPECT_EQ(objects->GetObjectSets().absorbableItems,
              (std::vector<CAppModel*>{kept, popped, objects->GetObjectSets().absorbableItems[2]}));
    EXPECT_EQ(objects->GetObjectSets().groundItems.at(3 + 10000 * 4), rock);
    ASSERT_EQ(slot.objects.size(), 2u);
    EXPECT_EQ(slot.objects[0].position, Eigen::Vector3f(1.0f, 2.0f, 3.0f));
    // The second item hangs at height 4 but was launched from 0.5, so the slot gets (5, 0.5, 6).
    // The collected stone leaves no record, hence two objects and not three.
    EXPECT_EQ(slot.objects[1].position, Eigen::Vector3f(5.0f, 0.5f, 6.0f));
    EXPECT_EQ(slot.objects[1].key, kStage);
    ASSERT_EQ(slot.dropped.size(), 2u);
    EXPECT_EQ(slot.dropped[0], other.dropped[0]);
    EXPECT_EQ(slot.dropped[1].kind, uint32_t(kRock));
    EXPECT_EQ(slot.dropped[1].position, Eigen::Vector3f(3.0f, 4.0f, 0.0f));
}

TEST_F(GroundTest, ASaveKeepsTheTreesAndTheShownMapsItems)
{
    // A zeroed record with its kind set to 1 is enough to make one tree.
    std::vector<uint8_t> mob(24, 0);
    mob[16] = 1;
    objects->BuildTrees(mob, nullptr);
    ASSERT_EQ(objects->GetObjectSets().trees.size(), 1u);
    Settled(kPopped, {1.0f, 0.0f, 1.0f});
    Put(kRock, 1, 1);
    // The save's turn: stash, release, restore the shown map.
    objects->StashObjects(kStage);
    objects->StashDropItems(kStage);
    objects->ReleaseListModels();
    objects->ReleaseGroundItems();
    objects->RestoreObjects(kStage);
    objects->RestoreDropItems(kStage, grid, &background);
    // ReleaseListModels lets the absorbable items go but keeps the trees, which have no stash
    // record to come back from.
    EXPECT_EQ(objects->GetObjectSets().trees.size(), 1u);
    EXPECT_EQ(objects->GetObjectSets().absorbableItems.size(), 1u);
    EXPECT_EQ(GroundCells(), (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(GroundTest, TheDayChangeForgetsItemsButNotGroundItems)
{
    Settled(kPopped, {1.0f, 0.0f, 1.0f});
    Put(kRock, 1, 1);
    objects->StashObjects(kStage);
    objects->StashDropItems(kStage);
    // Empties the absorbable items' list and leaves the ground items' list alone.
    objects->ClearObjectStash();
    EXPECT_TRUE(objects->GetStashes().objects.empty());
    EXPECT_EQ(objects->GetStashes().dropped.size(), 1u);
}

TEST_F(GroundTest, AGroundItemWhoseCellBecameBlockedIsLostAtRestore)
{
    Put(kRock, 1, 1);
    Put(kStone, 2, 1);
    objects->StashDropItems(kStage);
    objects->ReleaseGroundItems();
    // The cell turns solid, without a placement point, between stashing and restoring. Restore
    // checks the grid anew, so the rock at (1, 1) has nowhere to go while the stone at (2, 1)
    // returns.
    view.cells[{1, 1}] = {0x1, 0};
    objects->RestoreDropItems(kStage, grid, &background);
    EXPECT_EQ(GroundCells(), (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_TRUE(objects->GetStashes().dropped.empty()) << "removed whether placed or not";
}

TEST_F(GroundTest, ArrangedStashedItemsLineUpAlongTheRow)
{
    StashLists lists;
    for (int i = 0; i < 3; ++i) lists.dropped.push_back({30, uint32_t(kRock + i), 0, {7.0f, 7.0f, 0.0f}});
    lists.dropped.push_back({2, kRock, 0, {7.0f, 7.0f, 0.0f}});
    objects->ReplaceStashes(lists);
    // Key 30, first column 18, row 10: the three matching records get (18, 10), (19, 10) and (20,
    // 10) in list order.
    objects->ArrangeStashedItems(30, 18, 10);
    const auto& dropped = objects->GetStashes().dropped;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dropped[size_t(i)].position, Eigen::Vector3f(float(18 + i), 10.0f, 0.0f)) << i;
    }
    EXPECT_EQ(dropped[3].position, Eigen::Vector3f(7.0f, 7.0f, 0.0f)) << "another key";
    StashLists copy;
    objects->CopyStashes(copy);
    EXPECT_EQ(copy, objects->GetStashes());
}

TEST_F(GroundTest, SpoiltStashRecordsAreDroppedAtRestore)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    StashLists lists;
    // An id off the table, a position that is not a number and an id that is negative as a signed
    // int are refused; the fourth record is sound and gives the one restored item.
    lists.objects = {{kStage, 5000, 0, {1.0f, 0.0f, 1.0f}, {0, 0, 0, 1}},
                     {kStage, kPopped, 0, {nan, 0.0f, 1.0f}, {0, 0, 0, 1}},
                     {kStage, 0xFFFFFFFFu, 0, {1.0f, 0.0f, 1.0f}, {0, 0, 0, 1}},
                     {kStage, kPopped, 0, {1.0f, 0.0f, 1.0f}, {0, 0, 0, 1}}};
    // Columns and rows are stored as floats, and converting an infinite or far too large float to
    // int is undefined in C++, so such records must be turned away first. In the last record, 2.9
    // truncates to column 2.
    lists.dropped = {{kStage, kRock, 0, {inf, 1.0f, 0.0f}, {1, 0, 0, 0}},
                     {kStage, kRock, 0, {1e30f, -1e30f, 0.0f}, {1, 0, 0, 0}},
                     {kStage, 999, 0, {1.0f, 1.0f, 0.0f}, {1, 0, 0, 0}},
                     {kStage, kRock, 0, {2.9f, 1.0f, 0.0f}, {1, 0, 0, 0}}};
    objects->ReplaceStashes(lists);
    objects->RestoreObjects(kStage);
    objects->RestoreDropItems(kStage, grid, &background);
    EXPECT_EQ(objects->GetObjectSets().absorbableItems.size(), 1u);
    EXPECT_EQ(GroundCells(), (std::vector<std::pair<int, int>>{{2, 1}})) << "cells truncate";
    // Refused records are removed too and cannot come back at the next restore.
    EXPECT_TRUE(objects->GetStashes().objects.empty());
    EXPECT_TRUE(objects->GetStashes().dropped.empty());
}

// The running game's view reads the grid: the cell kinds of its index
// table, and a kind past them blocks.
TEST_F(GroundTest, TheLiveViewReadsTheGridAndAnIndexPastItsCellsBlocks)
{
    FARMMAIN::LiveSceneGameState live;
    SetSceneGameState(&live);
    // Kind 0 free, 1 solid, 2 solid with an obstacle code (free for items).
    const uint8_t cells[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0};
    // One index for each of the six columns. Indices 3 and 200 lie past the three kinds, which
    // take six bytes each in the table above.
    const uint8_t kinds[] = {0, 1, 2, 3, 200, 0};
    // Six columns, one row and three cell kinds. The view refers to the local arrays, which have
    // to outlive it.
    FARMMAIN::MAP::CollisionMapView map{cells, kinds, 6, 1, 3};
    struct Case {
        int column;
        bool placed;
        const char* why;
    };
    for (const Case c : {Case{0, true, "free"}, Case{1, false, "solid"}, Case{2, true, "an obstacle code"},
                         Case{3, false, "kind past the cells"}, Case{4, false, "kind past the cells"},
                         Case{6, false, "outside"}}) {
        // The question comes before the placement, as a placed item would make its own cell
        // occupied. Without a background, the cell with the obstacle code still takes the item.
        EXPECT_EQ(objects->CanPlaceGroundItem(kRock, map, nullptr, Cell(c.column, 0), false) != 0, c.placed) << c.why;
        EXPECT_EQ(objects->PlaceItemAtCell(kRock, map, nullptr, c.column, 0, origin) != nullptr, c.placed) << c.why;
    }
    StashLists lists;
    // Column 5 was left out of the cases above, so it is still free for the stone. Together with
    // the rocks in columns 0 and 2 it makes the expected three cells.
    lists.dropped = {{kStage, 5000, 0, {5.0f, 0.0f, 0.0f}, {1, 0, 0, 0}}, {kStage, kStone, 0, {5.0f, 0.0f, 0.0f}, {1, 0, 0, 0}}};
    objects->ReplaceStashes(lists);
    objects->RestoreDropItems(kStage, map, nullptr);
    EXPECT_EQ(GroundCells(), (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {5, 0}})) << "item 5000 is off the table";
    // The live view is a local of this test, so the fixture's view is registered again before it
    // is destroyed.
    SetSceneGameState(&view);
}

} // namespace objgroundtest
