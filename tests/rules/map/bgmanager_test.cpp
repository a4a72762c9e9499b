/*
 * Drives the background manager through scrolling, map loads and writes to its cell grid, then
 * checks the cells, the stashing of field objects and the models and meshes it asks for. Recording
 * doubles install themselves as the object manager and background task and note the calls they
 * override, so a test acts on the manager and then reads their lists. BgFixture joins them with
 * map rows, content blocks and script variables, and has to exist before a map is loaded. A plain
 * manager serves the general path, BgOnStage forces a stage, and BgManager_Main adds what depends
 * on the farm data.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "data/mapinfotable.h"
#include "game/chara/chit.h"
#include "game/chara/ccharamng.h"
#include "game/field/cobjmng.h"
#include "game/field/bgfixture.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "rules/map/bgmanager.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/foragespawns.h"
#include "render/model/cappmodel.h"
#include "storage/script/scriptglobals.h"
#include "support/mapinforows.h"

namespace FARMMAIN::MAP {
namespace {

// One request for a decoration model, kept in call order. The last argument of the call is not
// recorded.
struct BgPotCall {
    int kind;
    WorldPos at;
};

// Becomes the object manager's instance when built and sets it to null when destroyed, so two of
// these must not overlap. It also answers model requests with a pointer the test may set.
class BgRecordingObjects : public CObjMng {
public:
    BgRecordingObjects() { CObjMng::SetInstance(this); }
    ~BgRecordingObjects() override { CObjMng::SetInstance(nullptr); }
    void StashObjects(int mapId) override { stashed.push_back(mapId); }
    void StashDropItems(int mapId) override { stashedDrops.push_back(mapId); }
    void RestoreObjects(int mapId) override { restored.push_back(mapId); }
    CAppModel* BuildPotModels(int kind, const WorldPos& at, int) override
    {
        pots.push_back({kind, at});
        return builds;
    }
    // Handed back for each model request. With the default null a test can count requests without
    // owning a model.
    CAppModel* builds = nullptr;
    std::vector<int> stashed;
    std::vector<int> stashedDrops;
    std::vector<int> restored;
    std::vector<BgPotCall> pots;
};


// Installs and removes itself in the same way as the object double, and keeps the area switches
// and mesh file names in call order.
class BgRecordingTask : public CTaskBG {
public:
    BgRecordingTask() { CTaskBG::SetInstance(this); }
    ~BgRecordingTask() override { CTaskBG::SetInstance(nullptr); }
    void SwitchArea(int area) override { areas.push_back(area); }
    CHit* LoadCollisionMesh(const char* file, int) override
    {
        meshes.emplace_back(file);
        return gives;
    }
    // The mesh returned for each load. Null stands for a mesh that could not be had.
    CHit* gives = nullptr;
    std::vector<int> areas;
    std::vector<std::string> meshes;
};

class BgVars : public ScriptVarTable {
public:
    // Asking for the count first keeps a read from adding an entry to the map, and makes unset
    // variables read as 0.
    int32_t GetVar(uint32_t id) override { return values.count(id) != 0 ? values[id] : 0; }
    void SetVar(uint32_t id, int32_t value) override { values[id] = value; }
    std::map<uint32_t, int32_t> values;
};

// A manager shown on a chosen stage.
class BgOnStage : public BgManager {
public:
    explicit BgOnStage(int32_t stage) : m_stage(stage) {}
    // Reload takes its stage from this virtual call, so a test can pick a stage without a map that
    // leads to it.
    int32_t GetStageId() const override { return m_stage; }

private:
    int32_t m_stage;
};

// Rows for every stage: 64 x 40 without cell tables, stage 5 with a 4 x 2
// table of two kinds; a 2 x 2 block for every content block and decoration
// models for kinds 0..49 but 13.
struct BgFixture {
    // The indices run from 0 to 100, so a stage such as 200 lies outside the table.
    std::vector<MapInfoRow> rows = std::vector<MapInfoRow>(101);
    std::array<uint8_t, 12> stageKinds{0, 0, 0, 0, 0, 0, 1, 1, 0x10, 0, 7, 0};
    std::array<uint8_t, 8> stageGrid{0, 1, 0, 1, 1, 1, 0, 0};
    std::array<uint8_t, 6> blockKinds{1, 0, 0x22, 0, 0, 0};
    std::array<uint8_t, 4> blockGrid{};
    BgRecordingObjects objects;
    CCharaMng charas;
    BgRecordingTask task;
    BgVars vars;
    // Declared after vars and therefore destroyed before it, so the table is taken out of use
    // while it still exists.
    ScopedScriptVarTable scopedVars{&vars};

    BgFixture()
    {
        for (MapInfoRow& r : rows) {
            r.width = 64;
            r.height = 40;
        }
        rows[5] = {};
        rows[5].width = 4;
        rows[5].height = 2;
        // The rows and blocks keep plain pointers into this fixture's arrays, so the arrays must
        // outlive their use.
        rows[5].cellTable = stageKinds.data();
        rows[5].indexGrid = stageGrid.data();
        rows[5].cellKindCount = 2;
        rows[5].flag = 1;
        UseMapInfoRows(rows);
        BgContent content;
        for (CellBlock& b : content.blocks) {
            b = {2, 2, blockKinds.data(), 1, blockGrid.data()};
        }
        BgContent::Use(content);
    }
    ~BgFixture()
    {
        // Members are destroyed after this body, so both shared tables are emptied while the
        // arrays they point into are still there. This also keeps one test's rows and blocks from
        // reaching the next.
        BgContent::Use({});
        MapInfoTable::Use({});
    }
};

void ExpectAt(const WorldPos& got, const WorldPos& want)
{
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
}

TEST(BgManagerScroll, TowardsTakesWholeStepsAndSetScrollToTheSamePixelIsQuiet)
{
    BgManager bg;
    bg.ScrollTowards(100, 0, 3);
    int frames = 0;
    while (!bg.IsScrollDone() && frames < 1000) {
        bg.Update();
        ++frames;
    }
    // The distance 100 at speed 3 gives 100 / 3 = 33 whole steps, the remainder being cut off.
    EXPECT_EQ(frames, 33);
    // The steps are truncated, so the last pixel may stay short.
    EXPECT_GE(bg.GetScrollX(), 99);
    // The flag is cleared first, so that what is read next can only come from SetScroll.
    bg.ClearRedraw();
    bg.SetScroll(bg.GetScrollX(), 0);
    EXPECT_FALSE(bg.NeedsRedraw());
    bg.SetScroll(101, 0);
    EXPECT_TRUE(bg.NeedsRedraw());
    // The target is the present position, so the scroll is done at once, without an update and in
    // spite of speed 0.
    bg.ScrollTowards(101, 0, 0);
    EXPECT_TRUE(bg.IsScrollDone());
}

TEST(BgManagerScroll, FarTargetsAndSpeedsStayInsideTheFixedPointScroll)
{
    struct Case {
        const char* name;
        int32_t fromX, fromY;
        int32_t x, y, speed;
        bool setAfter; // SetScroll(x, y) while the scroll runs
        int32_t wantX, wantY;
        int maxFrames;
    };
    // Targets are held to -32768..32767. At speed 1 the diagonal to 32767, -32768 is about 46340.2
    // pixels long, hence the limit of 46341 frames. Negative speeds arrive in one frame, and
    // INT32_MIN is among them because its negation does not fit in 32 bits.
    const Case cases[] = {
        {"set while running", 0, 0, 32767, 0, 1, true, 32767, 0, 1},
        {"beyond the int limits", 0, 0, 2000000000, -2000000000, 1, false, 32767, -32768, 46341},
        {"one step across the whole range", -32768, -32768, 32767, 32767, 1000000, false, 32767, 32767, 1},
        {"negative speed jumps", 0, 0, 100, 0, -3, false, 100, 0, 1},
        {"the lowest speed", 0, 0, 300, 400, INT32_MIN, false, 300, 400, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BgManager bg;
        bg.SetScroll(c.fromX, c.fromY);
        bg.ScrollTowards(c.x, c.y, c.speed);
        if (c.setAfter) {
            bg.SetScroll(c.x, c.y);
            EXPECT_TRUE(bg.IsScrollDone());
        }
        int frames = 0;
        // At least one update runs even when the scroll is already done, which shows that a scroll
        // replaced by SetScroll does not start moving again.
        do {
            bg.Update();
            ++frames;
        } while (!bg.IsScrollDone() && frames < 100000);
        EXPECT_LE(frames, c.maxFrames);
        // Truncated steps may leave the last pixel short.
        EXPECT_NEAR(bg.GetScrollX(), c.wantX, 1);
        EXPECT_NEAR(bg.GetScrollY(), c.wantY, 1);
    }
}

TEST(BgManagerLoad, StashesOnlyALeftMapUpTo60AndSharesTheArea)
{
    BgFixture f;
    BgManager bg;
    // The twins of the map left go with it; the next map's ids start at 2.
    f.charas.SetFactory([](int32_t, int32_t) { return std::make_unique<CCharaBase>(); });
    f.charas.SpawnChara(70, 0, 6, {}, 0.0f);
    // This is the first load, so there is no map to leave and nothing is stashed. The characters
    // are cleared all the same. The scroll comes from the location, 16 and 24.
    bg.LoadMap({30, 16.0f, 24.0f}, 0, 0, false);
    EXPECT_TRUE(f.objects.stashed.empty());
    EXPECT_EQ(f.charas.FindByCode(70), nullptr);
    EXPECT_EQ(f.charas.SpawnChara(71, 0, 6, {}, 0.0f)->GetCharaKey(), 2);
    EXPECT_EQ(bg.GetScrollX(), 16);
    EXPECT_EQ(bg.GetScrollY(), 24);
    // Leaving map 30 stashes its objects and its drops under 30, the map being left, not under 61.
    bg.LoadMap({61, 0.0f, 0.0f}, 0, 0, false);
    EXPECT_EQ(f.objects.stashed, std::vector<int>{30});
    EXPECT_EQ(f.objects.stashedDrops, std::vector<int>{30});
    // Leaving 61 adds nothing to the stash list because it is above 60, yet restoring is asked for
    // on each of the three loads, 61 included.
    bg.LoadMap({2, 0.0f, 0.0f}, 0, 0, false);
    EXPECT_EQ(f.objects.stashed, std::vector<int>{30});
    EXPECT_EQ(f.objects.restored, (std::vector<int>{30, 61, 2}));
    // The same adjusted id has to reach both the script global and the background task, which was
    // switched once per load.
    const int32_t area = AdjustCaveMapId(2, bg.GetStageId());
    EXPECT_EQ(pel::ScriptGlobalVars[2], area);
    ASSERT_EQ(f.task.areas.size(), 3u);
    EXPECT_EQ(f.task.areas.back(), area);
}

TEST(BgManagerGrid, StageRowsFillOrClearTheGrid)
{
    BgFixture f;
    BgOnStage tabled(5);
    tabled.Reload(0, 0, false);
    ASSERT_EQ(tabled.GetWidth(), 4);
    // Comes from the flag of 1 in the stage's row. The plain stage below leaves that flag unset.
    EXPECT_TRUE(tabled.IsTimeless());
    EXPECT_EQ(tabled.CellAt(1, 0).solid, 1);
    EXPECT_EQ(tabled.CellAt(0, 0).solid, 0);
    EXPECT_EQ(tabled.CellAt(1, 0).tile, 0x10);

    BgOnStage plain(3);
    plain.Reload(0, 0, false);
    ASSERT_EQ(plain.GetWidth(), 64);
    for (int32_t y = 0; y < plain.GetHeight(); ++y) {
        for (int32_t x = 0; x < plain.GetWidth(); ++x) {
            ASSERT_EQ(plain.CellAt(x, y).solid, 0);
        }
    }
    EXPECT_FALSE(plain.IsTimeless());

    BgManager fresh;
    EXPECT_EQ(fresh.GetLoadedStageId(), BgManager::kNoStage);
    // A stage beyond the 101 rows must leave the manager as empty as one that never loaded: no
    // size, not timeless and a view of width 0.
    BgOnStage outside(200);
    outside.Reload(0, 0, false);
    for (const BgManager* bg : {static_cast<const BgManager*>(&fresh), static_cast<const BgManager*>(&outside)}) {
        EXPECT_EQ(bg->GetWidth(), 0);
        EXPECT_EQ(bg->GetHeight(), 0);
        EXPECT_FALSE(bg->IsTimeless());
        EXPECT_FALSE(bg->View().width != 0);
    }
}

TEST(BgManagerGrid, PlacedObjectsBlockTheirCellsWithTheirCode)
{
    BgFixture f;
    // Each case gives the kind, the width and height in cells, and the obstacle code. Kind 18
    // blocks its cells too, but with code 0.
    for (const auto& [kind, w, h, code] : {std::tuple{20, 6, 4, 1428}, {19, 4, 4, 1431}, {21, 4, 4, 1432}, {18, 2, 2, 0}}) {
        // A new manager for each case keeps the cells of the last kind out of the count.
        BgOnStage bg(3);
        bg.LoadMap({3, 0.0f, 0.0f}, 0, 0, false);
        ForageEntry rock;
        rock.kind = kind;
        rock.mapGroup = 3;
        // Cells are 8 pixels wide, so 80, 80 is cell 10, 10 and the block is centred there. Kind
        // 20 with 6 x 4 cells covers columns 7 to 12 and rows 8 to 11, 24 cells in all.
        rock.x = 80;
        rock.y = 80;
        bg.BlockPlacedObject(rock);
        int count = 0;
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                const MapCell c = bg.CellAt(x, y);
                if (c.solid != 0) {
                    ++count;
                    EXPECT_EQ(c.obstacle, code);
                    EXPECT_GE(x, 10 - w / 2);
                    EXPECT_LT(x, 10 - w / 2 + w);
                    EXPECT_GE(y, 10 - h / 2);
                }
            }
        }
        EXPECT_EQ(count, w * h) << kind;
        // The entry now belongs to group 4 while map 3 is shown, so it must be ignored. The cells
        // are cleared first, or the earlier block would still be found.
        rock.mapGroup = 4;
        bg.ClearCells(0, 0, 0, 20, 20);
        bg.BlockPlacedObject(rock);
        EXPECT_EQ(bg.CellAt(10, 10).solid, 0);
    }
}

TEST(BgManagerGrid, ABlockAtTheEdgeWritesOnlyItsInsideCells)
{
    BgFixture f;
    BgOnStage bg(3);
    bg.Reload(0, 0, false);
    const std::array<uint8_t, 9> grid{};
    const CellBlock block{3, 3, f.blockKinds.data(), 1, grid.data()};
    // Three columns from 62 reach 64 and three rows from 38 reach 40, but the grid ends at 63 and
    // 39, so four cells are written. The block at -2, -2 has only its last cell, 0, 0, inside.
    bg.PutCellBlock(block, 62, 38);
    bg.PutCellBlock(block, -2, -2);
    for (const auto& [x, y, solid] : {std::tuple{62, 38, 1}, {63, 39, 1}, {61, 37, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 0}}) {
        EXPECT_EQ(bg.CellAt(x, y).solid, solid) << x << "," << y;
    }
}

TEST(BgManagerFestival, TomorrowStaysInTheSeason)
{
    for (int32_t season = 0; season < 4; ++season) {
        // The day after the 30th belongs to the next season, and the lookup does not cross over:
        // it gives -1, the value for no festival.
        EXPECT_EQ(FestivalDays::Of(season, 30).tomorrow, -1) << season;
    }
    EXPECT_EQ(FestivalDays::Of(3, 30).today, 8);
    // Days count from 1 here: asked on the 19th, tomorrow is the 20th with entry 4. The calendar
    // in the farm data counts from 0, so its day 18 is the same 19th.
    EXPECT_EQ(FestivalDays::Of(1, 19).tomorrow, 4);
    EXPECT_EQ(FestivalDays::Of(0, 17).tomorrow, 1);
    EXPECT_TRUE(FestivalDays::Of(3, 24).winterEvent);
    EXPECT_FALSE(FestivalDays::Of(2, 24).winterEvent);
}

// Drops the positions but keeps the order, so a comparison also checks which model was asked for
// first.
std::vector<int> KindsOf(const std::vector<BgPotCall>& calls)
{
    std::vector<int> kinds;
    for (const BgPotCall& c : calls) {
        kinds.push_back(c.kind);
    }
    return kinds;
}

TEST(BgManagerFestival, TheTownShowsTomorrowsFestivalProp)
{
    BgFixture f;
    FarmMainData data;
    data.calendar.season = 1;
    data.calendar.day = 18; // the 19th; entry 4 is the 20th
    data.calendar.hour = 12;
    BgManager_Main bg(&data);
    bg.LoadMap({6, 0.0f, 0.0f}, 0, 0, false);
    ASSERT_EQ(bg.GetLoadedStageId(), 2);
    EXPECT_EQ(KindsOf(f.objects.pots), std::vector<int>{29});

    f.objects.pots.clear();
    // Day 29 is the 30th, which has no tomorrow within the season, so no prop may be asked for.
    // The list only grows, so it has to be emptied before the reload.
    data.calendar.day = 29;
    bg.Reload(0, 0, false);
    EXPECT_TRUE(f.objects.pots.empty());
}

TEST(BgManagerDecoration, TheModelPlaysItsFirstMotionAndItsMeshFollowsIt)
{
    BgFixture f;
    const auto image = scenetest::NodeModelImage({});
    const auto motion = scenetest::PropImage(0, 10);
    CAppModel model(image, false);
    ASSERT_EQ(model.LoadZemAnimations(motion), 0);
    CHit hit;
    // From here on the doubles hand out a real model and a real mesh, which the manager then has
    // to join.
    f.objects.builds = &model;
    f.task.gives = &hit;
    BgOnStage bg(5);
    bg.PlaceFestivalProp(3, WorldPos{}, 2);
    EXPECT_EQ(model.GetMotionIndex(), 0);
    EXPECT_TRUE(model.IsMotionLooping(0));
    ASSERT_FALSE(f.task.meshes.empty());
    // The mesh name carries the kind as three digits, so kind 3 becomes 003.
    EXPECT_EQ(f.task.meshes.back(), "col_it_festival_003_00.ctc");
    // The link runs both ways: the mesh follows the model's root transform by address, and the
    // model keeps the mesh as its body.
    EXPECT_EQ(hit.GetFollowedTransform(), &model.m_root.m_world);
    EXPECT_EQ(model.hitBody, &hit);

    // Without a mesh the model still moves.
    CAppModel other(image, false);
    other.LoadZemAnimations(motion);
    f.objects.builds = &other;
    f.task.gives = nullptr;
    bg.PlaceFestivalProp(4, WorldPos{}, 2);
    EXPECT_EQ(other.GetMotionIndex(), 0);
    EXPECT_EQ(other.hitBody, nullptr);
}

TEST(BgManagerDecoration, KindZeroStandsOnTheGroundOthersAtTheOrigin)
{
    BgFixture f;
    FarmMainData data;
    // Has to be set before the load, since the decoration is placed while the map is being loaded.
    f.vars.values[661] = 1;
    BgManager_Main bg(&data);
    bg.LoadMap({1, 0.0f, 0.0f}, 0, 0, false);
    const int32_t stage = bg.GetLoadedStageId();
    ASSERT_EQ(f.objects.pots.size(), 1u);
    EXPECT_EQ(f.objects.pots[0].kind, 0);
    // The middle of cell 23, 17: 8 * 23 + 4 = 188 and 8 * 17 + 4 = 140 pixels, turned into a world
    // position for the stage.
    ExpectAt(f.objects.pots[0].at, MapToWorldPosF(stage, 8.0f * 23 + 4, 8.0f * 17 + 4));
    ASSERT_FALSE(f.task.meshes.empty());
    EXPECT_NE(f.task.meshes.back().find("col_it_festival_000_00.ctc"), std::string::npos);
    EXPECT_EQ(bg.CellAt(23, 17).solid, 1);

    f.objects.pots.clear();
    f.task.meshes.clear();
    bg.PlaceDecoration(BgContent::Get().Block(BgBlock::kDecoration3), 3, 5, 5);
    ASSERT_EQ(f.objects.pots.size(), 1u);
    // The cell 5, 5 places only the block. The model of a kind other than 0 is asked for at the
    // origin.
    ExpectAt(f.objects.pots[0].at, WorldPos{});

    f.objects.pots.clear();
    f.task.meshes.clear();
    // Only the festival table's kinds 0..65 are made.
    for (const int kind : {-1, 66, 65}) {
        bg.PlaceDecoration(BgContent::Get().Block(BgBlock::kDecoration3), kind, 5, 5);
    }
    // Of the three calls just the one with 65 gets through. The single mesh below shows that the
    // refused kinds load no mesh either, and that 65 uses a common mesh instead of a numbered one.
    ASSERT_EQ(f.objects.pots.size(), 1u);
    EXPECT_EQ(f.objects.pots[0].kind, 65);
    EXPECT_EQ(f.task.meshes, std::vector<std::string>{"col_it_common_999_00.ctc"});
}

TEST(BgManagerProps, FeedAndNestDecorationsStandAtTheirSlots)
{
    BgFixture f;
    BgOnStage barn(38);
    barn.Reload(0, 0, false);
    barn.ShowBarnFeed(5);
    ASSERT_EQ(f.objects.pots.size(), 1u);
    EXPECT_EQ(f.objects.pots[0].kind, 42);
    // Column 35.5 is the seam between cells 35 and 36, so the model stands in the middle of a
    // block two cells wide: 8 * 35.5 + 4 = 288.
    ExpectAt(f.objects.pots[0].at, MapToWorldPosF(38, 8.0f * 35.5f + 4, 8.0f * 26 + 4));
    EXPECT_EQ(barn.CellAt(35, 26).solid, 1);

    f.objects.pots.clear();
    BgOnStage coop(37);
    coop.Reload(0, 0, false);
    // True asks for kind 43 and false for kind 44. Both calls build a model, so the second one is
    // found at the end of the list.
    coop.ShowCoopNest(true);
    ASSERT_EQ(f.objects.pots.size(), 1u);
    EXPECT_EQ(f.objects.pots[0].kind, 43);
    ExpectAt(f.objects.pots[0].at, MapToWorldPosF(37, 8.0f * 2 + 4, 8.0f * 13.5f + 4));
    coop.ShowCoopNest(false);
    EXPECT_EQ(f.objects.pots.back().kind, 44);
}

TEST(BgManagerCurrent, GoesWithItsManager)
{
    {
        BgManager bg;
        BgManager::SetCurrent(&bg);
        EXPECT_EQ(BgManager::GetCurrent(), &bg);
    }
    // The manager's destructor has to withdraw it as the current one, or the pointer would outlive
    // the object.
    EXPECT_EQ(BgManager::GetCurrent(), nullptr);
}


struct BgCellAt {
    int32_t x;
    int32_t y;
};

TEST(BgManagerHouse, EachHouseShowsItsFurnishingsByTheirFlags)
{
    struct HouseCase {
        uint8_t level;
        int32_t stage;
        std::vector<BgCellAt> always;
        // Kitchen, refrigerator, shelf, the flags, and on the large house map prop 13.
        std::vector<BgCellAt> flagged;
    };
    // The same map leads to stage 41, 42 or 43 by the house level. Larger houses have more flagged
    // furnishings: three cells at level 0, seven at level 1 and nine at level 2.
    const HouseCase cases[] = {
        {0, 41, {{1, 17}}, {{19, 6}, {9, 2}, {6, 3}}},
        {1, 42, {{16, 17}}, {{0, 1}, {10, 3}, {14, 2}, {23, 10}, {34, 6}, {24, 2}, {21, 3}}},
        {2, 43, {{24, 17}, {4, 1}}, {{18, 3}, {22, 2}, {8, 1}, {52, 5}, {31, 10}, {42, 6}, {32, 2}, {29, 3}, {1, 2}}},
    };
    BgFixture f;
    BgContent content = BgContent::Get();
    // Prop 13 gets a block with solid cells, so that its effect on the large house can be seen at
    // cell 1, 2.
    content.mapProps[13].clear = content.Block(BgBlock::kHouseBed);
    BgContent::Use(content);
    for (const HouseCase& c : cases) {
        // Each setting starts with new farm data and a new manager, so a cell found free with the
        // flags off was not merely left over.
        for (const bool on : {false, true}) {
            FarmMainData data;
            HouseState& house = data.farm.house;
            house.level = c.level;
            house.kitchen = on ? 1 : 0;
            house.refrigeratorLevel = on ? 1 : 0;
            house.shelfLevel = on ? 1 : 0;
            house.flags.fill(on ? 1 : 0);
            house.lateFlags.fill(on ? 1 : 0);
            BgManager_Main bg(&data);
            bg.LoadMap({30, 0.0f, 0.0f}, 0, 0, false);
            ASSERT_EQ(bg.GetLoadedStageId(), c.stage);
            for (const BgCellAt& at : c.always) {
                EXPECT_EQ(bg.CellAt(at.x, at.y).solid, 1) << c.stage << " " << at.x << "," << at.y;
            }
            for (const BgCellAt& at : c.flagged) {
                EXPECT_EQ(bg.CellAt(at.x, at.y).solid, on ? 1 : 0) << c.stage << " " << at.x << "," << at.y;
            }
        }
    }
}

TEST(BgManagerFarm, FieldCellsTakeTheirObstacleCodeAndPlacedTreesTheirBlock)
{
    BgFixture f;
    FarmMainData data;
    // A field tile covers 2 x 2 cells and the field begins at cell 34, 22. Tile 0, 0 is therefore
    // cells 34 to 35, tile 1, 0 is 36 to 37 and tile 2, 0 is 38 to 39, each in rows 22 and 23.
    data.farm.TileAt(0, 0) = FieldTile::Make(kSoilUntilled, 38, kStageObject);
    data.farm.TileAt(1, 0) = FieldTile::Make(kSoilUntilled, 23, kStageRipe);
    data.farm.TileAt(2, 0) = FieldTile::Make(kSoilDry, 5, 2);
    // Pixel 80 is cell 10, and the 2 x 2 block centred there covers cells 9 and 10 both ways.
    data.farm.honeyTrees[1] = {1, 0, 80, 80};
    // Not placed yet, and placed but gone.
    data.farm.honeyTrees[2] = {2, 0, 0, 0};
    data.farm.honeyTrees[3] = {0, 0, 160, 160};
    BgManager_Main bg(&data);
    bg.LoadMap({2, 0.0f, 0.0f}, 0, 0, false);
    ASSERT_LE(bg.GetLoadedStageId(), 1);
    // An obstacle, grass and a crop: only crop kinds take the field's tile word.
    for (const auto& [x, y, solid, code, tile] :
         {std::tuple{34, 22, 1, 1431, 0}, {35, 23, 1, 1431, 0}, {36, 22, 0, 0, 0}, {37, 23, 0, 0, 0},
          {38, 22, 1, 0, MapCell::kFieldTile}, {39, 23, 1, 0, MapCell::kFieldTile}}) {
        EXPECT_EQ(bg.CellAt(x, y).solid, solid) << x << "," << y;
        EXPECT_EQ(bg.CellAt(x, y).obstacle, code) << x << "," << y;
        EXPECT_EQ(bg.CellAt(x, y).tile, tile) << x << "," << y;
    }
    EXPECT_EQ(bg.CellAt(9, 9).solid, 1);
    EXPECT_EQ(bg.CellAt(10, 10).solid, 1);
    // A block at pixel 0, 0 would reach this cell, and one at 160, 160 would start at cell 19.
    // Both must stay free, since neither entry stands for a tree in place.
    EXPECT_EQ(bg.CellAt(0, 0).solid, 0);
    EXPECT_EQ(bg.CellAt(19, 19).solid, 0);
}

TEST(BgManagerProps, TheCoopShowsItsBirthBoxFeedAndNest)
{
    struct CoopCase {
        uint32_t level;
        bool boxFed;
        bool nest;
        std::vector<int> kinds;
    };
    // With both present the nest, kind 44, comes before the box feed, kind 43. A coop of level 0
    // shows nothing even when its box is fed.
    const CoopCase cases[] = {
        {1, false, false, {}}, {1, true, false, {43}}, {1, false, true, {44}},
        {1, true, true, {44, 43}}, {0, true, false, {}},
    };
    for (const CoopCase& c : cases) {
        BgFixture f;
        FarmMainData data;
        data.farm.coop.level = c.level;
        if (c.boxFed) {
            data.farm.coop.FillBoxFeed(0);
        }
        if (c.nest) {
            data.farm.coop.FillNest(0);
        }
        BgManager_Main bg(&data);
        bg.LoadMap({18, 0.0f, 0.0f}, 0, 0, false);
        ASSERT_EQ(bg.GetLoadedStageId(), 36 + static_cast<int32_t>(c.level));
        EXPECT_EQ(KindsOf(f.objects.pots), c.kinds) << c.level << c.boxFed << c.nest;
        if (c.boxFed && c.level == 1) {
            // The feed is the last model asked for, so it is at the end of the list with or
            // without a nest.
            ExpectAt(f.objects.pots.back().at, MapToWorldPosF(37, 8.0f * 2 + 4, 8.0f * 13.5f + 4));
        }
    }
}

TEST(BgManagerProps, TheBarnShowsTheFeedOfEachBirthBox)
{
    for (const uint32_t level : {0u, 1u}) {
        BgFixture f;
        FarmMainData data;
        data.farm.barn.level = level;
        // Both boxes are filled at either level, so the number of models depends on the barn
        // alone: one at level 0 and two at level 1.
        data.farm.barn.FillBoxFeed(0);
        data.farm.barn.FillBoxFeed(1);
        BgManager_Main bg(&data);
        bg.LoadMap({38, 0.0f, 0.0f}, 0, 0, false);
        const int32_t stage = 38 + static_cast<int32_t>(level);
        ASSERT_EQ(bg.GetLoadedStageId(), stage);
        ASSERT_EQ(f.objects.pots.size(), level + 1);
        for (std::size_t i = 0; i < f.objects.pots.size(); ++i) {
            EXPECT_EQ(f.objects.pots[i].kind, 42);
            // The boxes share column 3.5 and differ in the row: 8 * 9 + 4 = 76 for the first and 8
            // * 26 + 4 = 212 for the second.
            ExpectAt(f.objects.pots[i].at, MapToWorldPosF(stage, 8.0f * 3.5f + 4, (i == 0 ? 8.0f * 9 : 8.0f * 26) + 4));
        }
    }
}

} // namespace
} // namespace FARMMAIN::MAP
