// The items of a running main game through saves and map changes, with
// the real field object manager: what lies on the shown map, in the air
// and in the house is written to the slot and comes back from it once.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/memoryarc.h"
#include "../../../render/model/modelfixture.h"
#include "data/mapinfotable.h"
#include "disc/arcbuilder.h"
#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/charaservices.h"
#include "game/field/cobjabsorbableitem.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/scenegamestate.h"
#include "render/manager/crendermanager.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/livecharaservices.h"
#include "rules/map/mapscene.h"
#include "rules/script/scripttable.h"
#include "rules/state/livescenestate.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/save/csavemodel.h"
#include "storage/savefile/cwinsave.h"
#include "storage/script/scriptglobals.h"
#include "sys/task/ctaskmng.h"
#include "zem/zemwriter.h"
#include "support/mapinforows.h"

namespace savedfielditems {

namespace zw = pel::zemw;

// Runs a real CMainGameTask frame by frame over an archive, map rows and save slots held in
// memory, and checks which items a save, a map change, a load or a new day keeps. The fixture
// installs the global managers before it makes the game and takes them down after it. Items are
// put on the shown map by Lay, Settle or PopIntoTheAir, moved in and out of the stash lists by
// GoTo, and read back by Ground and Lying as sorted tuples. HeldWriteSave lets a test decide when
// a write ends, and how, through its status.
constexpr int32_t kShownMap = 45;
constexpr int32_t kOtherMap = 46;
constexpr int32_t kHouseMap = 30;
constexpr int32_t kRock = 321;
constexpr int32_t kStone = 323;
constexpr int32_t kLying = 100;
constexpr int32_t kPopped = 101;
constexpr int kSlot = 3;

// A model with one root node and a bounding box from -1 to 1 on each axis, with no meshes added.
zw::Bytes ItemBox()
{
    zw::NodeDesc root;
    root.name = "root";
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// Slot files in memory; with `hold` a write stays in flight until the
// test ends it.
class HeldWriteSave : public pel::CWinSave {
public:
    // Accepts the request in each case, so a failure can reach the game only through
    // GetWriteStatus. While `hold` is set the status stays pending until the test assigns another
    // one.
    bool RequestWrite(const std::string& name, const void* bytes, std::size_t length) override
    {
        const auto* b = static_cast<const uint8_t*>(bytes);
        // The bytes are copied because the buffer belongs to the caller. A second write under the
        // same name replaces the file but still adds an entry to `writes`, so that list counts
        // requests, not files.
        files[name].assign(b, b + length);
        writes.push_back(name);
        status = hold ? pel::kSaveStatusPending : pel::kSaveStatusDone;
        return true;
    }
    int GetWriteStatus() override { return status; }
    void SetWriteError(std::int64_t) override { status = pel::kSaveStatusFailed; }
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<std::string> writes;
    int status = pel::kSaveStatusNone;
    bool hold = false;
};

// A running main game with the rules' own views, the manager the
// application system makes, one model for every item and a free 20 x 20
// cell grid on every map.
class SavedItemsTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The rows share one cell table and one index grid through raw pointers into the fixture's
        // vectors, so neither vector may be resized while the table is in use.
        for (MapInfoRow& row : rows) {
            row.cellTable = kinds.data();
            row.indexGrid = grid.data();
            row.width = 20;
            row.height = 20;
            row.cellKindCount = 1;
        }
        UseMapInfoRows(rows);
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData("it_common_999_00.zem", 0, ItemBox()));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        // Services, managers, save and profile are put in place from here on, before the game is
        // constructed and takes its first frames over them.
        SetSceneGameState(&sceneState);
        SetCharaServices(&charaServices);
        CCharaMng::Create();
        CreateRenderManager();
        CTaskBG::SetInstance(&stage);
        pel::ScriptGlobalVars[2] = 0;
        // The exchange hands back the save object that was installed before; TearDown puts it
        // back, as `save` dies with the fixture.
        previousSave = pel::ExchangeWinSave(&save);
        playdata.Profile().newGame = 1;
        // Clears an instance that may still be set, so that Create starts without one.
        CObjMng::SetInstance(nullptr);
        CObjMng::Create();
        game = std::make_unique<CMainGameTask>();
        Frames(3);
    }
    void TearDown() override
    {
        // The game goes first, while the managers, services and save it was built over still
        // stand. Objects that are fixture members are just unhooked from their globals, while the
        // chara and render managers live on the heap and are deleted.
        game.reset();
        CObjMng::Destroy();
        pel::ExchangeWinSave(previousSave);
        CTaskBG::SetInstance(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        SetCharaServices(nullptr);
        SetSceneGameState(nullptr);
        arc.reset();
        pel::DestroyArcMng();
        // Empties the table, as its rows point into vectors that end with the fixture.
        MapInfoTable::Use({});
        ModelTest::TearDown();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) game->Update(1.0f / 60.0f);
    }
    FARMMAIN::MAP::FarmMainMapManager_Implement& Map() { return *game->GetMapScene()->GetMapManager(); }
    CObjMng& Objects() { return *CObjMng::GetInstance(); }
    // Changes the map and gives the game three frames to settle on it. A failed ASSERT here leaves
    // this helper and marks the test as failed, but the calling test body still goes on.
    void GoTo(int32_t mapId)
    {
        Map().ChangeMap({mapId, 40.0f, 40.0f, 0}, false);
        Frames(3);
        ASSERT_EQ(Map().GetMapId(), mapId);
    }
    // Column and row say where the item goes; the world position is left at its default. The tests
    // take a null result as an item that was not placed.
    CAppModel* Lay(int32_t item, int column, int row)
    {
        return Objects().PlaceItemAtCell(item, Map().GetMapData(Map().GetMapId()), nullptr, column, row, WorldPos{});
    }
    CObjAbsorbableItem* Settle(int32_t item, const Eigen::Vector3f& at)
    {
        CObjAbsorbableItem* obj = Objects().CreateAbsorbableItem(item, 0, false);
        if (obj == nullptr) return nullptr;
        // The place is set before the physics starts, so that the item settles from there and not
        // from where it was created.
        obj->m_root.m_translation = at;
        obj->StartPhysics(true);
        return obj;
    }
    // Pops an item at the point and holds it up in the air above `air`.
    CObjAbsorbableItem* PopIntoTheAir(int32_t item, const WorldPos& at, const Eigen::Vector3f& air)
    {
        Objects().SpawnPopItem(item, 2, at, false);
        // Takes the last entry of the list as the item just spawned. The cast gives null for
        // another kind of object, which callers check.
        auto* obj = dynamic_cast<CObjAbsorbableItem*>(Objects().GetObjectSets().absorbableItems.back());
        // Moves the item without touching the height it will rest at, which stays that of the
        // spawn point. Spawned at (20, 0.5, 20) and moved to (21, 6, 19), it rests at (21, 0.5,
        // 19).
        if (obj != nullptr) obj->m_root.m_translation = air;
        return obj;
    }

    // The shown map's ground items as (item, column, row), sorted.
    std::vector<std::tuple<int, int, int>> Ground()
    {
        std::vector<std::tuple<int, int, int>> out;
        for (const auto& [key, model] : Objects().GetObjectSets().groundItems) {
            // The key is column + 10000 * row: 30002 gives column 2 and row 3.
            out.push_back({model->objectKey, key % 10000, key / 10000});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // The shown map's absorbable items as (item, x, y, z), sorted.
    std::vector<std::tuple<int, float, float, float>> Lying()
    {
        std::vector<std::tuple<int, float, float, float>> out;
        for (CAppModel* m : Objects().GetObjectSets().absorbableItems) {
            auto* item = dynamic_cast<CObjAbsorbableItem*>(m);
            // An item waiting for its removal is still in the list but no longer counts as lying
            // there.
            if (item == nullptr || item->pendingRemoval) continue;
            // The resting position is used, not the current one, so an item in the air compares
            // equal to the same item after it has landed.
            const Eigen::Vector3f p = item->RestingPosition();
            out.push_back({item->GetItemId(), p.x(), p.y(), p.z()});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Counts the records of one map, as the key of a record is its map id. The tests find
    // absorbable items in the `objects` list and items laid on a cell in `dropped`.
    static size_t Stashed(const std::vector<StashedObject>& records, int32_t key)
    {
        return size_t(std::count_if(records.begin(), records.end(), [key](const StashedObject& r) { return r.key == key; }));
    }

    std::vector<MapInfoRow> rows = std::vector<MapInfoRow>(MapInfoTable::kMapIdCount);
    std::vector<uint8_t> kinds = std::vector<uint8_t>(6, 0);
    // 400 is 20 x 20, the width and height given to the rows; each cell holds index 0, the one
    // kind there is.
    std::vector<uint8_t> grid = std::vector<uint8_t>(400, 0);
    pel::CTaskMng tasks;
    CPlaydata playdata;
    CTaskBG stage;
    HeldWriteSave save;
    pel::CWinSave* previousSave = nullptr;
    FARMMAIN::LiveSceneGameState sceneState;
    FARMMAIN::MAP::LiveCharaServices charaServices;
    std::unique_ptr<pel_test::MemoryArc> arc;
    std::unique_ptr<CMainGameTask> game;
};

// A save must only copy the field. With `hold` off the write is done at once, so the slot can be
// read without another frame.
TEST_F(SavedItemsTest, AnItemInTheAirAtASaveIsInTheSlotAndStaysOnTheField)
{
    GoTo(kShownMap);
    CObjAbsorbableItem* popped = PopIntoTheAir(kPopped, {20.0f, 0.5f, 20.0f}, {21.0f, 6.0f, 19.0f});
    ASSERT_NE(popped, nullptr);
    ASSERT_FALSE(popped->IsSettled());
    CAppModel* rock = Lay(kRock, 2, 3);
    ASSERT_NE(rock, nullptr);

    ASSERT_TRUE(SaveGameToSlot(kSlot));
    // Compares pointers, so an equal item created anew in place of the old one would fail.
    const std::vector<CAppModel*> shown = {popped};
    EXPECT_EQ(Objects().GetObjectSets().absorbableItems, shown) << "the same item, not one made again";
    EXPECT_EQ(popped->m_root.m_translation, Eigen::Vector3f(21.0f, 6.0f, 19.0f)) << "still in the air";
    EXPECT_EQ(Objects().GetObjectSets().groundItems.at(2 + 10000 * 3), rock);
    // The running game's own lists must stay without records of this map while its items still lie
    // on it; the copies belong in the slot's lists.
    EXPECT_EQ(Stashed(Objects().GetStashes().objects, kShownMap), 0u) << "the save stashed nothing";

    const StashLists& slot = playdata.Slot(kSlot)->m_stashes;
    ASSERT_EQ(Stashed(slot.objects, kShownMap), 1u);
    EXPECT_EQ(slot.objects[0].kind, uint32_t(kPopped));
    EXPECT_EQ(slot.objects[0].position, Eigen::Vector3f(21.0f, 0.5f, 19.0f)) << "resting below where it flies";
    ASSERT_EQ(Stashed(slot.dropped, kShownMap), 1u);
    EXPECT_EQ(playdata.Profile().currentSlot, kSlot);
}

// Unlike a save, a map change does take the items off the field. The one in flight returns as a
// settled item at its resting height, 0.5, and does not resume its fall from 5.
TEST_F(SavedItemsTest, AnItemInTheAirAtAMapChangeComesBackAtItsPlace)
{
    GoTo(kShownMap);
    ASSERT_NE(PopIntoTheAir(kPopped, {20.0f, 0.5f, 20.0f}, {22.0f, 5.0f, 18.0f}), nullptr);
    GoTo(kOtherMap);
    EXPECT_TRUE(Lying().empty());
    GoTo(kShownMap);
    using L = std::tuple<int, float, float, float>;
    EXPECT_EQ(Lying(), (std::vector<L>{{kPopped, 22.0f, 0.5f, 18.0f}}));
    ASSERT_EQ(Objects().GetObjectSets().absorbableItems.size(), 1u);
    EXPECT_TRUE(dynamic_cast<CObjAbsorbableItem*>(Objects().GetObjectSets().absorbableItems[0])->IsSettled());
}

TEST_F(SavedItemsTest, ASaveWhoseWriteFailsLaterLeavesTheSlotInMemoryAsItWas)
{
    save.hold = true;
    // Makes the running balance differ from the slot's, so that a save copied too early would
    // show. The current slot is set to 1 for the same reason.
    game->GetFarmMainData()->money.Earn(777);
    playdata.Profile().currentSlot = 1;
    ASSERT_TRUE(SaveGameToSlot(kSlot));
    EXPECT_FALSE(playdata.Slot(kSlot)->IsUsed()) << "nothing in the slot while the file is written";
    EXPECT_FALSE(SaveGameToSlot(kSlot + 1)) << "one write at a time";
    EXPECT_EQ(save.writes.size(), 1u);
    // The game learns of the result by asking for the status during its next frame.
    save.status = pel::kSaveStatusFailed;
    Frames(1);
    EXPECT_FALSE(game->HasPendingSave());
    EXPECT_FALSE(playdata.Slot(kSlot)->IsUsed());
    EXPECT_EQ(playdata.Slot(kSlot)->m_saveCount, 0u);
    EXPECT_EQ(playdata.Slot(kSlot)->FarmMain().money.GetBalance(), FARMMAIN::FarmMainData::FromSave().money.GetBalance());
    EXPECT_EQ(playdata.Profile().currentSlot, 1);

    // A write that ends well puts the save in the slot and makes it current.
    ASSERT_TRUE(SaveGameToSlot(kSlot));
    // `hold` is still on, so this frame finds the write pending and must leave the slot alone.
    Frames(1);
    EXPECT_FALSE(playdata.Slot(kSlot)->IsUsed());
    save.status = pel::kSaveStatusDone;
    Frames(1);
    EXPECT_TRUE(playdata.Slot(kSlot)->IsUsed());
    // One, not two: the failed attempt before was not counted.
    EXPECT_EQ(playdata.Slot(kSlot)->m_saveCount, 1u);
    EXPECT_EQ(playdata.Slot(kSlot)->FarmMain().money.GetBalance(), game->GetFarmMainData()->money.GetBalance());
    EXPECT_EQ(playdata.Profile().currentSlot, kSlot);
}

TEST_F(SavedItemsTest, ItemsOfTheShownMapAndTheHouseGoThroughASaveALoadAndADayOnce)
{
    using G = std::tuple<int, int, int>;
    using L = std::tuple<int, float, float, float>;
    GoTo(kHouseMap);
    ASSERT_NE(Lay(kRock, 1, 1), nullptr);
    ASSERT_NE(Lay(kStone, 4, 2), nullptr);
    // Taken while the house is shown, as Ground sees the shown map alone. At the save below these
    // items are in the stash and the shown map's are on the field, so both sources must reach the
    // slot.
    const std::vector<G> house = Ground();
    GoTo(kShownMap);
    ASSERT_NE(Lay(kStone, 5, 6), nullptr);
    ASSERT_NE(Settle(kLying, {10.0f, 0.0f, 12.0f}), nullptr);
    ASSERT_NE(PopIntoTheAir(kPopped, {20.0f, 0.5f, 20.0f}, {21.0f, 6.0f, 19.0f}), nullptr);
    const std::vector<G> ground = {{kStone, 5, 6}};
    const std::vector<L> lying = {{kLying, 10.0f, 0.0f, 12.0f}, {kPopped, 21.0f, 0.5f, 19.0f}};
    ASSERT_EQ(Ground(), ground);
    ASSERT_EQ(Lying(), lying);

    // The diary's save, then the game goes on elsewhere and things change.
    ASSERT_TRUE(SaveGameToSlot(kSlot));
    GoTo(kOtherMap);
    ASSERT_NE(Lay(kRock, 7, 7), nullptr);

    // A start from the slot, from another map.
    SelectSaveSlot(kSlot);
    ResetMainGameState();
    // Waits at most 30 frames for the field phase; the assertion after the loop tells a start that
    // never got there from one that did.
    for (int n = 0; n < 30 && game->GetPhase() != &CMainGameTask::FieldPhase; ++n) Frames(1);
    ASSERT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    // The start may leave the game on another map, and the check below needs this one to be shown.
    if (Map().GetMapId() != kOtherMap) {
        GoTo(kOtherMap);
    }
    EXPECT_TRUE(Ground().empty()) << "what lay here after the save is not in the slot";

    // The way back to the first map.
    GoTo(kShownMap);
    EXPECT_EQ(Ground(), ground);
    EXPECT_EQ(Lying(), lying);
    GoTo(kHouseMap);
    EXPECT_EQ(Ground(), house);
    // Once the items lie in the house, their records must be gone, or the next visit would bring
    // them out again.
    EXPECT_EQ(Stashed(Objects().GetStashes().dropped, kHouseMap), 0u) << "none twice";

    // A day's rollover in the house keeps its items; the ones lying on the
    // other map are forgotten, as every day forgets them.
    game->GetMapScene()->AdvanceDay();
    Frames(3);
    // The new day may leave another map shown, so the house's two items are counted on the ground
    // or in the stash: 2 + 0 or 0 + 2. A sum of 4 would mean they were doubled.
    const size_t inHouse = Map().GetMapId() == kHouseMap ? Ground().size() : 0;
    EXPECT_EQ(inHouse + Stashed(Objects().GetStashes().dropped, kHouseMap), house.size());
    GoTo(kShownMap);
    // The stone laid on a cell outlasts the day, while the absorbable items on the same map do
    // not.
    EXPECT_EQ(Ground(), ground);
    EXPECT_TRUE(Lying().empty());
    GoTo(kHouseMap);
    EXPECT_EQ(Ground(), house);
}

} // namespace savedfielditems
