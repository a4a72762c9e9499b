#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "data/mapinfotable.h"
#include "game/chara/ccharamng.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "rules/map/bgmanager.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/foragespawns.h"
#include "storage/script/scriptglobals.h"

namespace FARMMAIN::MAP {
namespace {

struct BgPotCall {
    int kind;
    WorldPos at;
};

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
        return nullptr;
    }
    std::vector<int> stashed;
    std::vector<int> stashedDrops;
    std::vector<int> restored;
    std::vector<BgPotCall> pots;
};

class BgRecordingCharas : public CCharaMng {
public:
    void ResetForMapChange() override { ++resets; }
    int resets = 0;
};

class BgRecordingTask : public CTaskBG {
public:
    BgRecordingTask() { CTaskBG::SetInstance(this); }
    ~BgRecordingTask() override { CTaskBG::SetInstance(nullptr); }
    void SwitchArea(int area) override { areas.push_back(area); }
    CHit* LoadCollisionMesh(const char* file, int) override
    {
        meshes.emplace_back(file);
        return nullptr;
    }
    std::vector<int> areas;
    std::vector<std::string> meshes;
};

class BgVars : public ScriptVarTable {
public:
    int32_t GetVar(uint32_t id) override { return values.count(id) != 0 ? values[id] : 0; }
    void SetVar(uint32_t id, int32_t value) override { values[id] = value; }
    std::map<uint32_t, int32_t> values;
};

// A manager shown on a chosen stage.
class BgOnStage : public BgManager {
public:
    explicit BgOnStage(int32_t stage) : m_stage(stage) {}
    int32_t GetStageId() const override { return m_stage; }

private:
    int32_t m_stage;
};

// Rows for every stage: 64 x 40 without cell tables, stage 5 with a 4 x 2
// table of two kinds; a 2 x 2 block for every content block and decoration
// models for kinds 0..49 but 13.
struct BgFixture {
    std::vector<MapInfoRow> rows = std::vector<MapInfoRow>(101);
    std::array<uint8_t, 12> stageKinds{0, 0, 0, 0, 0, 0, 1, 1, 0x10, 0, 7, 0};
    std::array<uint8_t, 8> stageGrid{0, 1, 0, 1, 1, 1, 0, 0};
    std::array<uint8_t, 6> blockKinds{1, 0, 0x22, 0, 0, 0};
    std::array<uint8_t, 4> blockGrid{};
    BgRecordingObjects objects;
    BgRecordingCharas charas;
    BgRecordingTask task;
    BgVars vars;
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
        rows[5].cellTable = stageKinds.data();
        rows[5].indexGrid = stageGrid.data();
        rows[5].cellKindCount = 2;
        rows[5].flag = 1;
        MapInfoTable::Use(rows);
        BgContent content;
        for (CellBlock& b : content.blocks) {
            b = {2, 2, blockKinds.data(), 1, blockGrid.data()};
        }
        for (int k = 0; k < 50; ++k) {
            content.decorationModels.push_back(k == 13 ? "" : "deco_" + std::to_string(k) + ".zem");
        }
        BgContent::Use(content);
    }
    ~BgFixture()
    {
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
    EXPECT_EQ(frames, 33);
    // The steps are truncated, so the last pixel may stay short.
    EXPECT_GE(bg.GetScrollX(), 99);
    bg.ClearRedraw();
    bg.SetScroll(bg.GetScrollX(), 0);
    EXPECT_FALSE(bg.NeedsRedraw());
    bg.SetScroll(101, 0);
    EXPECT_TRUE(bg.NeedsRedraw());
    bg.ScrollTowards(101, 0, 0);
    EXPECT_TRUE(bg.IsScrollDone());
}

TEST(BgManagerLoad, StashesOnlyALeftMapUpTo60AndSharesTheArea)
{
    BgFixture f;
    BgManager bg;
    bg.LoadMap({30, 16.0f, 24.0f}, 0, 0, false);
    EXPECT_TRUE(f.objects.stashed.empty());
    EXPECT_EQ(f.charas.resets, 1);
    EXPECT_EQ(bg.GetScrollX(), 16);
    EXPECT_EQ(bg.GetScrollY(), 24);
    bg.LoadMap({61, 0.0f, 0.0f}, 0, 0, false);
    EXPECT_EQ(f.objects.stashed, std::vector<int>{30});
    EXPECT_EQ(f.objects.stashedDrops, std::vector<int>{30});
    bg.LoadMap({2, 0.0f, 0.0f}, 0, 0, false);
    EXPECT_EQ(f.objects.stashed, std::vector<int>{30});
    EXPECT_EQ(f.objects.restored, (std::vector<int>{30, 61, 2}));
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
    for (const auto& [kind, w, h, code] : {std::tuple{20, 6, 4, 1428}, {19, 4, 4, 1431}, {21, 4, 4, 1432}, {18, 2, 2, 0}}) {
        BgOnStage bg(3);
        bg.LoadMap({3, 0.0f, 0.0f}, 0, 0, false);
        ForageEntry rock;
        rock.kind = kind;
        rock.mapGroup = 3;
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
    bg.PutCellBlock(block, 62, 38);
    bg.PutCellBlock(block, -2, -2);
    for (const auto& [x, y, solid] : {std::tuple{62, 38, 1}, {63, 39, 1}, {61, 37, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 0}}) {
        EXPECT_EQ(bg.CellAt(x, y).solid, solid) << x << "," << y;
    }
}

TEST(BgManagerFestival, TomorrowStaysInTheSeason)
{
    for (int32_t season = 0; season < 4; ++season) {
        EXPECT_EQ(FestivalDays::Of(season, 30).tomorrow, -1) << season;
    }
    EXPECT_EQ(FestivalDays::Of(3, 30).today, 8);
    EXPECT_EQ(FestivalDays::Of(1, 19).tomorrow, 4);
    EXPECT_EQ(FestivalDays::Of(0, 17).tomorrow, 1);
    EXPECT_TRUE(FestivalDays::Of(3, 24).winterEvent);
    EXPECT_FALSE(FestivalDays::Of(2, 24).winterEvent);
}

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
    data.calendar.day = 29;
    bg.Reload(0, 0, false);
    EXPECT_TRUE(f.objects.pots.empty());
}

TEST(BgManagerDecoration, KindZeroStandsOnTheGroundOthersAtTheOrigin)
{
    BgFixture f;
    FarmMainData data;
    f.vars.values[661] = 1;
    BgManager_Main bg(&data);
    bg.LoadMap({1, 0.0f, 0.0f}, 0, 0, false);
    const int32_t stage = bg.GetLoadedStageId();
    ASSERT_EQ(f.objects.pots.size(), 1u);
    EXPECT_EQ(f.objects.pots[0].kind, 0);
    ExpectAt(f.objects.pots[0].at, MapToWorldPosF(stage, 8.0f * 23 + 4, 8.0f * 17 + 4));
    ASSERT_FALSE(f.task.meshes.empty());
    EXPECT_NE(f.task.meshes.back().find("col_deco_0.ctc"), std::string::npos);
    EXPECT_EQ(bg.CellAt(23, 17).solid, 1);

    f.objects.pots.clear();
    f.task.meshes.clear();
    bg.PlaceDecoration(BgContent::Get().Block(BgBlock::kDecoration3), 3, 5, 5);
    ASSERT_EQ(f.objects.pots.size(), 1u);
    ExpectAt(f.objects.pots[0].at, WorldPos{});

    f.objects.pots.clear();
    f.task.meshes.clear();
    for (const int kind : {13, 50, -1}) {
        bg.PlaceDecoration(BgContent::Get().Block(BgBlock::kDecoration3), kind, 5, 5);
    }
    EXPECT_TRUE(f.objects.pots.empty());
    EXPECT_TRUE(f.task.meshes.empty());
}

TEST(BgManagerProps, FeedAndNestDecorationsStandAtTheirSlots)
{
    BgFixture f;
    BgOnStage barn(38);
    barn.Reload(0, 0, false);
    barn.ShowBarnFeed(5);
    ASSERT_EQ(f.objects.pots.size(), 1u);
    EXPECT_EQ(f.objects.pots[0].kind, 42);
    ExpectAt(f.objects.pots[0].at, MapToWorldPosF(38, 8.0f * 35.5f + 4, 8.0f * 26 + 4));
    EXPECT_EQ(barn.CellAt(35, 26).solid, 1);

    f.objects.pots.clear();
    BgOnStage coop(37);
    coop.Reload(0, 0, false);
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
    EXPECT_EQ(BgManager::GetCurrent(), nullptr);
}


TEST(BgManagerHouse, TheMiddleHouseShowsItsKitchenAndRecordPlayer)
{
    BgFixture f;
    for (const bool kitchen : {false, true}) {
        FarmMainData data;
        data.farm.house.level = 1;
        data.farm.house.kitchen = kitchen ? 1 : 0;
        BgManager_Main bg(&data);
        bg.LoadMap({30, 0.0f, 0.0f}, 0, 0, false);
        ASSERT_EQ(bg.GetLoadedStageId(), 42);
        EXPECT_EQ(bg.CellAt(0, 1).solid, kitchen ? 1 : 0);
        EXPECT_EQ(bg.CellAt(16, 17).solid, 1);
    }
}

} // namespace
} // namespace FARMMAIN::MAP
