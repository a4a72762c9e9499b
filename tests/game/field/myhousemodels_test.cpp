/*
 * Checks how the three house models turn a house record into shown furniture nodes and collision
 * file names, and how a stage applies that to the live game data. The model tests build a house
 * from an in-memory image, apply a HouseState or pick a variant, and compare the visible nodes by
 * name. The stage tests write an archive and enter the stage through a background task that notes
 * each requested collision; some then change the record and refresh or enter again. A fresh image
 * shows its nodes, so one that a house does not manage stays visible, and several expectations
 * rest on that.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archivefixture.h"
#include "bgfixture.h"
#include "ctc/ctcwriter.h"
#include "disc/arcbuilder.h"
#include "game/chara/chit.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldmap.h"
#include "game/field/myhousemodels.h"
#include "livestagefixture.h"
#include "render/devicefixture.h"
#include "render/model/cbone.h"
#include "rules/map/collisiongrid.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "scenedata/scenedatawriter.h"

namespace {

namespace hzw = pel::zemw;
using HouseFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

const std::vector<std::string> kHouseNodes = {
    "OBJ_vase",          "OBJ_mirror",         "OBJ_clock",          "OBJ_record",         "OBJ_tv_body_S",
    "OBJ_tv_body_M",     "sox",                "OBJ_sox_OFF",        "OBJ_sox_ON",         "OBJ_shelf_S",
    "OBJ_shelf_M",       "OBJ_shelf_L",        "OBJ_vase_00",        "OBJ_vase_01",        "OBJ_vase_02",
    "OBJ_vase_03",       "OBJ_vase_04",        "OBJ_vase_05",        "OBJ_freezer_S",      "OBJ_freezer_M",
    "OBJ_freezer_L",     "OBJ_cookingtool_00", "OBJ_cookingtool_01", "OBJ_cookingtool_02", "OBJ_cookingtool_03",
    "OBJ_cookingtool_04", "OBJ_cookingtool_05", "OBJ_cookingtool_06", "OBJ_cookingtool_07", "OBJ_bed_M",
    "OBJ_rug",           "OBJ_bath",           "OBJ_wall_00",        "OBJ_wall_01",        "OBJ_wall_02",
    "OBJ_floor_00",      "OBJ_floor_01",       "OBJ_floor_02"};

// Every furniture node, and the six interior spots at x = 10 + index.
hzw::Bytes HouseImage()
{
    hzw::NodeDesc root;
    root.name = "root";
    for (const std::string& n : kHouseNodes) {
        hzw::NodeDesc d;
        d.name = n;
        root.children.push_back(d);
    }
    for (int i = 0; i < 6; ++i) {
        hzw::NodeDesc d;
        d.name = "interior_0" + std::to_string(i);
        d.translation = {10.0f + float(i), 1.0f, 2.0f};
        root.children.push_back(d);
    }
    hzw::Chunk modl("MODL");
    modl.Add(hzw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (hzw::Chunk& c : hzw::Nodes({root})) modl.Add(std::move(c));
    return hzw::Image({hzw::Version(3, 1.0f), modl});
}

bool IsShown(CBgModel& model, const char* node)
{
    // A node the model lacks counts as not shown, so false does not tell a hidden node from a
    // missing one.
    pel::CBone* bone = model.FindNode(node);
    return bone != nullptr && pel::IsNodeVisible(bone, false);
}

// The shown nodes among the names.
std::vector<std::string> ShownOf(CBgModel& model, const std::vector<std::string>& names)
{
    std::vector<std::string> shown;
    for (const std::string& n : names) {
        if (IsShown(model, n.c_str())) shown.push_back(n);
    }
    return shown;
}

// Returns null when the stage number does not give a house; m then still owns the model and frees
// it. Ownership moves to the house pointer only after the cast has succeeded. UpdateByGameState
// runs before a test looks at the node lists or applies a record of its own.
std::unique_ptr<CMyHouseModel> MakeHouse(int stage, const hzw::Bytes& image)
{
    std::unique_ptr<CBgModel> m(NewStageModel(stage, 0, image, false));
    auto* house = dynamic_cast<CMyHouseModel*>(m.get());
    if (house == nullptr) return nullptr;
    m.release();
    house->UpdateByGameState();
    return std::unique_ptr<CMyHouseModel>(house);
}

TEST(HouseModels, EachHouseStageBuildsItsClass)
{
    const auto image = HouseImage();
    auto s = MakeHouse(41, image);
    auto m = MakeHouse(42, image);
    auto l = MakeHouse(43, image);
    ASSERT_TRUE(s && m && l);
    // Stages 41, 42 and 43 give the small, middle and large house. The casts to a larger class
    // have to fail, because the cast to CMyHouseModel in MakeHouse accepts all three.
    EXPECT_EQ(dynamic_cast<CMyHouseModel_M*>(s.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CMyHouseModel_L*>(m.get()), nullptr);
    auto* large = dynamic_cast<CMyHouseModel_L*>(l.get());
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(s->shelfNodes.size(), 2u);
    EXPECT_EQ(m->shelfNodes.size(), 3u);
    EXPECT_EQ(m->shelfNodes[2], m->FindNode("OBJ_shelf_L"));
    ASSERT_EQ(large->freezerNodes.size(), 3u);
    EXPECT_EQ(large->freezerNodes[2], large->FindNode("OBJ_freezer_L"));
    // Utensil places do not follow the node numbers: place 0 holds OBJ_cookingtool_01 and place 4
    // holds OBJ_cookingtool_00. The utensils index of a record counts places, so utensils[4] shows
    // OBJ_cookingtool_00.
    EXPECT_EQ(large->utensilNodes[4][0], large->FindNode("OBJ_cookingtool_00"));
    EXPECT_EQ(large->utensilNodes[0][0], large->FindNode("OBJ_cookingtool_01"));
}

TEST(HouseModels, AMissingNodeKeepsItsPlaceInTheList)
{
    const auto image = scenetest::NodeModelImage({"OBJ_shelf_M", "OBJ_sox_ON"});
    auto house = MakeHouse(41, image);
    ASSERT_TRUE(house);
    EXPECT_EQ(house->shelfNodes, (std::vector<pel::CBone*>{nullptr, house->FindNode("OBJ_shelf_M")}));
    ASSERT_EQ(house->stockingNodes.size(), 3u);
    EXPECT_EQ(house->stockingNodes[2], house->FindNode("OBJ_sox_ON"));
    FARMMAIN::HouseState record;
    // Level 1 picks the first shelf place, which is null here, and OBJ_shelf_M in the second place
    // is hidden. Had the missing node been dropped from the list, level 1 would have shown
    // OBJ_shelf_M instead.
    record.shelfLevel = 1;
    record.displayedItem = 5;
    house->ApplyHouseState(record);
    EXPECT_FALSE(IsShown(*house, "OBJ_shelf_M"));
    EXPECT_TRUE(IsShown(*house, "OBJ_sox_ON"));
}

TEST(HouseModels, TheSmallHouseShowsNoFreezerAndNoUtensilsWhateverTheRecordSays)
{
    const auto image = HouseImage();
    auto house = MakeHouse(41, image);
    FARMMAIN::HouseState record;
    record.level = 2;
    record.refrigeratorLevel = 1;
    record.shelfLevel = 1;
    record.utensils.fill(1);
    record.flags.fill(1);
    record.choices = {0, 0, 0, 2, 2};
    // The model file shows every node; the small house leaves these alone.
    house->ApplyHouseState(record);
    for (const char* n : {"OBJ_freezer_S", "OBJ_cookingtool_00", "OBJ_bath", "OBJ_wall_00", "OBJ_floor_01"}) {
        EXPECT_TRUE(IsShown(*house, n)) << n;
    }
    // Level 1 keeps OBJ_shelf_S and hides OBJ_shelf_M. OBJ_shelf_L is not among the small house's
    // two shelf nodes, so it stays visible as in the image.
    EXPECT_EQ(ShownOf(*house, {"OBJ_shelf_S", "OBJ_shelf_M", "OBJ_shelf_L"}),
              (std::vector<std::string>{"OBJ_shelf_S", "OBJ_shelf_L"}));

    auto middle = MakeHouse(42, image);
    record.utensils.fill(0);
    record.utensils[4] = 1;
    middle->ApplyHouseState(record);
    EXPECT_EQ(ShownOf(*middle, {"OBJ_cookingtool_00", "OBJ_cookingtool_01", "OBJ_cookingtool_02",
                                "OBJ_cookingtool_03", "OBJ_cookingtool_04", "OBJ_cookingtool_05",
                                "OBJ_cookingtool_06", "OBJ_cookingtool_07"}),
              std::vector<std::string>{"OBJ_cookingtool_00"});
}

TEST(HouseModels, RefrigeratorLevelsPickTheFreezerAndItsCollision)
{
    const auto image = HouseImage();
    auto large = MakeHouse(43, image);
    const std::vector<std::string> freezers = {"OBJ_freezer_S", "OBJ_freezer_M", "OBJ_freezer_L"};
    FARMMAIN::HouseState record;
    // Level n shows entry n - 1 of freezerNodes, so 2 gives OBJ_freezer_M, and level 0 hides all
    // three.
    record.refrigeratorLevel = 2;
    large->ApplyHouseState(record);
    EXPECT_EQ(ShownOf(*large, freezers), std::vector<std::string>{"OBJ_freezer_M"});
    EXPECT_EQ(large->GetFurnitureCollisionName(CMyHouseModel::kFreezer, record),
              "col_farm_myhouse_l_freezer_SML.ctc");
    record.refrigeratorLevel = 0;
    large->ApplyHouseState(record);
    EXPECT_TRUE(ShownOf(*large, freezers).empty());
    EXPECT_EQ(large->GetFurnitureCollisionName(CMyHouseModel::kFreezer, record), "dummy.ctc");

    // A level past the refrigerator's three changes no node and loads
    // nothing.
    record.refrigeratorLevel = 1;
    large->ApplyHouseState(record);
    record.refrigeratorLevel = 4;
    large->ApplyHouseState(record);
    EXPECT_EQ(ShownOf(*large, freezers), std::vector<std::string>{"OBJ_freezer_S"});
    EXPECT_EQ(large->GetFurnitureCollisionName(CMyHouseModel::kFreezer, record), "");

    // The middle house has two freezers; level 3 shows neither.
    auto middle = MakeHouse(42, image);
    // Level 3 hides the middle house's own S and M nodes. OBJ_freezer_L remains only because that
    // house does not manage it, and the collision is still a real name, not the dummy.
    record.refrigeratorLevel = 3;
    middle->ApplyHouseState(record);
    EXPECT_EQ(ShownOf(*middle, freezers), std::vector<std::string>{"OBJ_freezer_L"});
    EXPECT_EQ(middle->GetFurnitureCollisionName(CMyHouseModel::kFreezer, record),
              "col_farm_myhouse_m_freezer_SML.ctc");
}

TEST(HouseModels, CollisionNamesByClassAndValue)
{
    const auto image = HouseImage();
    auto s = MakeHouse(41, image);
    auto m = MakeHouse(42, image);
    auto l = MakeHouse(43, image);
    // Each row asks one house for one slot. The two answers without furniture differ: dummy.ctc is
    // a file name that the stage goes on to load, while an empty string names no file at all.
    struct Row {
        CMyHouseModel* house;
        int slot;
        int value;
        const char* name;
    };
    const Row rows[] = {
        {s.get(), CMyHouseModel::kBed, 1, "dummy.ctc"},
        {m.get(), CMyHouseModel::kBed, 1, "dummy.ctc"},
        {l.get(), CMyHouseModel::kBed, 1, "col_farm_myhouse_l_bed_M.ctc"},
        {l.get(), CMyHouseModel::kBed, 0, "dummy.ctc"},
        {s.get(), CMyHouseModel::kClock, 1, "col_farm_myhouse_s_clock.ctc"},
        {m.get(), CMyHouseModel::kClock, 1, "col_farm_myhouse_m_clock.ctc"},
        {l.get(), CMyHouseModel::kClock, 1, "col_farm_myhouse_l_clock.ctc"},
        {m.get(), CMyHouseModel::kClock, 0, "dummy.ctc"},
        {s.get(), CMyHouseModel::kShelf, 2, "col_farm_myhouse_s_shelf_M.ctc"},
        {m.get(), CMyHouseModel::kShelf, 3, "col_farm_myhouse_m_shelf_L.ctc"},
        {l.get(), CMyHouseModel::kShelf, 1, "col_farm_myhouse_l_shelf_S.ctc"},
        // Levels with no entry load nothing.
        {s.get(), CMyHouseModel::kShelf, 3, ""},
        {l.get(), CMyHouseModel::kShelf, 0, ""},
        {s.get(), CMyHouseModel::kFreezer, 2, "dummy.ctc"},
        {m.get(), CMyHouseModel::kMaker, 1, "dummy.ctc"},
        {l.get(), CMyHouseModel::kMaker, 1, "col_farm_myhouse_l_maker.ctc"},
        {l.get(), CMyHouseModel::kFurnitureSlots, 1, ""},
    };
    for (const Row& r : rows) {
        // The value serves as a level and as a switch at once: it fills both level fields, and a
        // non-zero one also sets three flags. With kShelf and 3 the small house, which has two
        // shelves, answers with an empty name, while the middle house has a third and names the L
        // file.
        FARMMAIN::HouseState record;
        record.level = 2;
        record.shelfLevel = uint8_t(r.value);
        record.refrigeratorLevel = uint8_t(r.value);
        if (r.value != 0) {
            record.SetFlag(5);
            record.SetFlag(12);
            record.SetFlag(7);
        }
        EXPECT_EQ(r.house->GetFurnitureCollisionName(r.slot, record), r.name) << r.slot << " " << r.value;
    }
}

TEST(HouseModels, WallAndFloorVariants)
{
    const auto image = HouseImage();
    auto large = MakeHouse(43, image);
    const std::vector<std::string> walls = {"OBJ_wall_00", "OBJ_wall_01", "OBJ_wall_02"};
    const std::vector<std::string> floors = {"OBJ_floor_00", "OBJ_floor_01", "OBJ_floor_02"};
    // Variant 0 leaves all three walls shown, as in the image, while variant 2 leaves only
    // OBJ_wall_02.
    large->SetWallVariant(0);
    EXPECT_EQ(ShownOf(*large, walls), walls);
    large->SetWallVariant(2);
    EXPECT_EQ(ShownOf(*large, walls), std::vector<std::string>{"OBJ_wall_02"});
    // No entry 3: the walls stay as they are.
    large->SetWallVariant(3);
    large->SetWallVariant(-1);
    EXPECT_EQ(ShownOf(*large, walls), std::vector<std::string>{"OBJ_wall_02"});
    FARMMAIN::HouseState record;
    record.choices[FARMMAIN::HouseState::kChoiceE] = 1;
    large->ApplyHouseState(record);
    EXPECT_EQ(ShownOf(*large, floors), std::vector<std::string>{"OBJ_floor_01"});
    EXPECT_EQ(ShownOf(*large, walls), std::vector<std::string>{"OBJ_wall_02"});
}

TEST(HouseModels, TheRecordStepsInOrder)
{
    const auto image = HouseImage();
    auto large = MakeHouse(43, image);
    FARMMAIN::HouseState record;
    record.level = 2;
    for (int flag : {1, 4, 6, 9, 10, 13}) record.SetFlag(flag);
    record.lateFlags[0] = 0;
    record.shelfLevel = 3;
    large->ApplyHouseState(record);
    // One television of the two is shown, and level 3 leaves the L shelf alone. The stocking comes
    // with its OFF node, as no item has been set. The bed, mirror and clock have to be hidden
    // although the image shows them.
    EXPECT_EQ(ShownOf(*large, {"OBJ_bath", "OBJ_record", "OBJ_bed_M", "OBJ_rug", "OBJ_vase", "OBJ_mirror",
                               "OBJ_clock", "sox", "OBJ_sox_OFF", "OBJ_sox_ON", "OBJ_tv_body_S", "OBJ_tv_body_M",
                               "OBJ_shelf_S", "OBJ_shelf_M", "OBJ_shelf_L"}),
              (std::vector<std::string>{"OBJ_bath", "OBJ_record", "OBJ_rug", "OBJ_vase", "sox", "OBJ_sox_OFF",
                                        "OBJ_tv_body_M", "OBJ_shelf_L"}));

    // The stocking shows its item whether or not the stocking is up.
    record.flags.fill(0);
    // These late flags go with the mirror, the clock and the small television, the reverse of the
    // first record on all three. The model is reused, so shelf level 0 also has to hide the L
    // shelf left from before.
    record.lateFlags = {1, 1, 0};
    record.displayedItem = 30;
    record.shelfLevel = 0;
    large->ApplyHouseState(record);
    EXPECT_EQ(ShownOf(*large, {"OBJ_record", "OBJ_mirror", "OBJ_clock", "sox", "OBJ_sox_OFF", "OBJ_sox_ON",
                               "OBJ_tv_body_S", "OBJ_tv_body_M", "OBJ_shelf_S", "OBJ_shelf_M", "OBJ_shelf_L"}),
              (std::vector<std::string>{"OBJ_mirror", "OBJ_clock", "OBJ_sox_ON", "OBJ_tv_body_S"}));
}

TEST(HouseModels, TheVaseShowsOneVariant)
{
    const auto image = HouseImage();
    auto house = MakeHouse(42, image);
    const std::vector<std::string> vases = {"OBJ_vase",    "OBJ_vase_00", "OBJ_vase_01", "OBJ_vase_02",
                                            "OBJ_vase_03", "OBJ_vase_04", "OBJ_vase_05"};
    // Codes 259 and 261 pick OBJ_vase_03 and OBJ_vase_05, that is the code less 256. 262 would be
    // a seventh variant and 100 lies below the range, so both fall back to plain OBJ_vase, and
    // each call has to hide the node shown before.
    house->SelectNodeVariant(259);
    EXPECT_EQ(ShownOf(*house, vases), std::vector<std::string>{"OBJ_vase_03"});
    house->SelectNodeVariant(100);
    EXPECT_EQ(ShownOf(*house, vases), std::vector<std::string>{"OBJ_vase"});
    house->SelectNodeVariant(261);
    EXPECT_EQ(ShownOf(*house, vases), std::vector<std::string>{"OBJ_vase_05"});
    house->SelectNodeVariant(262);
    EXPECT_EQ(ShownOf(*house, vases), std::vector<std::string>{"OBJ_vase"});
}

TEST(HouseModels, InteriorSpotsByTheCellCode)
{
    const auto image = HouseImage();
    auto house = MakeHouse(41, image);
    FARMMAIN::MAP::MapCell cell;
    // The code less 523 is the spot's number: 526 - 523 = 3 gives interior_03 at x = 13. The six
    // spots take codes 523 to 528, so 529 and 0 answer null.
    cell.obstacle = 526;
    const Eigen::Vector3f* at = house->FindInteriorNode(cell.obstacle);
    ASSERT_NE(at, nullptr);
    // The address itself is compared: the result points into the node's own translation, so it
    // must not be used after the house is gone.
    EXPECT_EQ(at, &house->FindNode("interior_03")->m_translation);
    EXPECT_EQ(*at, Eigen::Vector3f(13.0f, 1.0f, 2.0f));
    cell.obstacle = 523;
    EXPECT_EQ(*house->FindInteriorNode(cell.obstacle), Eigen::Vector3f(10.0f, 1.0f, 2.0f));
    cell.obstacle = 529;
    EXPECT_EQ(house->FindInteriorNode(cell.obstacle), nullptr);
    EXPECT_EQ(house->FindInteriorNode(0), nullptr);

    auto bare = MakeHouse(41, scenetest::NodeModelImage({"interior_00"}));
    // 524 is within the range of codes but asks for interior_01, which this model lacks, so the
    // answer is null and not the one spot that exists.
    cell.obstacle = 524;
    EXPECT_EQ(bare->FindInteriorNode(cell.obstacle), nullptr);
}

// ---- the house stages ----

struct HouseMainGame : CTaskMainGame {};

// Notes each collision file name before handing the call on to the real loader, so asked also
// holds names whose loading fails, in the order of the calls.
class RecordingBG : public CTaskBG {
public:
    CHit* LoadCollisionMesh(const char* file, int flags) override
    {
        asked.emplace_back(file);
        return CTaskBG::LoadCollisionMesh(file, flags);
    }
    std::vector<std::string> asked;
};

class HouseStage : public scenetest::LiveStageTest {
protected:
    void SetUp() override
    {
        LiveStageTest::SetUp();
        data->farm.house.RaiseShelfLevel();
    }
    // Puts the house image into the archive under the stage's own name, adds the extra files and
    // enters the stage. Then recording points at the new stage, so FurnitureAsked speaks of the
    // latest Enter only.
    RecordingBG& Enter(int id, HouseFiles extra)
    {
        const std::string name = StageName(GetSceneRowForDate(id));
        images.push_back(HouseImage());
        extra.emplace_back(name + ".zem", images.back());
        WriteStageArchive(name, extra);
        recording = &EnterStage<RecordingBG>(id);
        return *recording;
    }
    // The furniture files asked for, in order.
    std::vector<std::string> FurnitureAsked() const
    {
        // Other collisions the stage asks for are left out, but repeats are kept, since both
        // number and order are compared.
        std::vector<std::string> out;
        for (const std::string& f : recording->asked) {
            if (f == "dummy.ctc" || f.find("_shelf_") != std::string::npos || f.find("_clock") != std::string::npos) {
                out.push_back(f);
            }
        }
        return out;
    }
    size_t LoadedCount(const std::string& file) const
    {
        return size_t(std::count_if(task->GetCollisions().begin(), task->GetCollisions().end(),
                                    [&](const auto& hit) { return hit->GetName() == file; }));
    }

    RecordingBG* recording = nullptr;
    HouseMainGame game;
};

TEST_F(HouseStage, ANewGameShowsTheSmallShelfAndLoadsItsFurnitureCollisions)
{
    ASSERT_EQ(data->farm.house.GetShelfLevel(), 1);
    RecordingBG& bg = Enter(41, {{"dummy.ctc", scenetest::GroundMesh()}, {"col_farm_myhouse_s_shelf_S.ctc", scenetest::GroundMesh()}});
    auto* house = dynamic_cast<CMyHouseModel*>(bg.GetBgModel());
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(dynamic_cast<CMyHouseModel_M*>(house), nullptr);
    EXPECT_TRUE(IsShown(*house, "OBJ_shelf_S"));
    EXPECT_FALSE(IsShown(*house, "OBJ_shelf_M"));
    EXPECT_FALSE(IsShown(*house, "OBJ_clock"));
    // Only the third request, the shelf, has a file of its own in a new small house. The other
    // four fall back to dummy.ctc, and each loads its own copy, hence the count of 4 below.
    EXPECT_EQ(FurnitureAsked(), (std::vector<std::string>{"dummy.ctc", "dummy.ctc", "col_farm_myhouse_s_shelf_S.ctc",
                                                          "dummy.ctc", "dummy.ctc"}));
    EXPECT_EQ(LoadedCount("dummy.ctc"), 4u);
    EXPECT_EQ(LoadedCount("col_farm_myhouse_s_shelf_S.ctc"), 1u);

    // Later refreshes load no file twice.
    const size_t before = bg.GetCollisions().size();
    bg.ApplyHouseFurniture();
    bg.ApplyHouseFurniture();
    EXPECT_EQ(bg.GetCollisions().size(), before);
}

TEST_F(HouseStage, APurchaseShowsAtOnceAndItsCollisionLoadsOnce)
{
    data->farm.house.RaiseHouseLevel();
    data->farm.house.RaiseHouseLevel();
    RecordingBG& bg = Enter(43, {{"col_farm_myhouse_l_clock.ctc", scenetest::GroundMesh()}});
    auto* house = dynamic_cast<CMyHouseModel_L*>(bg.GetBgModel());
    ASSERT_NE(house, nullptr);
    EXPECT_FALSE(IsShown(*house, "OBJ_clock"));
    // The flag is set after the stage was entered, so the refresh has to show the node and load
    // the collision. The second refresh must find it already loaded, which keeps the count at 1.
    data->farm.house.SetFlag(12);
    bg.ApplyHouseFurniture();
    bg.ApplyHouseFurniture();
    EXPECT_TRUE(IsShown(*house, "OBJ_clock"));
    EXPECT_EQ(LoadedCount("col_farm_myhouse_l_clock.ctc"), 1u);
}

TEST_F(HouseStage, TheRecordPlayerTurnsOnlyWithARecordOn)
{
    CTaskMainGame::SetInstance(&game);
    const HouseFiles props = {{"mo_farm_myhouse_bed.zem", scenetest::PropImage(0, 10)},
                              {"mo_farm_myhouse_record_board_loop.zem", scenetest::PropImage(0, 10)},
                              {"mo_farm_myhouse_record_hari.zem", scenetest::PropImage(0, 10)}};
    data->farm.house.SetFlag(4);
    RecordingBG& quiet = Enter(41, props);
    ASSERT_EQ(quiet.GetBgAnimations().size(), 3u);
    for (const BgAnimEntry& e : quiet.GetBgAnimations()) EXPECT_FALSE(e.playing);

    // The record player's flag alone started nothing; it takes a record set to play as well. The
    // stage is entered anew so that its animations are set up from the changed data.
    data->farm.house.records.Play(3);
    RecordingBG& playing = Enter(41, props);
    const auto& anims = playing.GetBgAnimations();
    ASSERT_EQ(anims.size(), 3u);
    EXPECT_FALSE(anims[0].playing);
    EXPECT_TRUE(anims[1].playing);
    EXPECT_TRUE(anims[1].loop);
    EXPECT_TRUE(anims[2].playing);
    EXPECT_EQ(anims[2].speed, 4.0f);

    // Without the record player a record left on starts nothing.
    data->farm.house.flags[3] = 0;
    RecordingBG& none = Enter(41, props);
    for (const BgAnimEntry& e : none.GetBgAnimations()) EXPECT_FALSE(e.playing);
}

} // namespace
