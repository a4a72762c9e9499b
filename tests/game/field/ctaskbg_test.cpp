/*
 * Loads stages into CTaskBG from small archives built for each test, then checks the models,
 * lights, collisions, footprints and forage that result. A test first writes the resident archive
 * with the stage table, then the archives of the stages it visits, and after that creates the task
 * and calls ChangeScene. The fixture supplies the device, the live game data and the scene state,
 * and takes them down after the task. Stage ids index the table's rows, which is why tests can
 * name their files after the row number.
 */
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
#include "game/field/scenegamestate.h"
#include "geom/collision/ctgeom.h"
#include "render/devicefixture.h"
#include "render/model/cbone.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "scenedata/scenedatawriter.h"
#include "storage/scene/scenefactory.h"
#include "sys/base/logcapture.h"

namespace {

namespace sw = pel::scenew;
namespace zw = pel::zemw;
using StageFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

constexpr int kStages = 101;

// Rows "s0" ... by default; the tests name the rows they load.
std::vector<sw::SceneRow> StageRows()
{
    std::vector<sw::SceneRow> rows;
    for (int i = 0; i < kStages; ++i) {
        const std::string n = "s" + std::to_string(i);
        rows.push_back({n, n + "_sd.bin", "", n, 0});
    }
    // Just the scene name changes here. The other columns keep the default, so row 4 still reads
    // its scene data from "s4_sd.bin".
    rows[0].scene = "farm";
    rows[1].scene = "farm_winter";
    rows[4].scene = "town";
    rows[73].scene = "town_summer";
    rows[93].scene = "fw_night";
    return rows;
}

// A square of ground at height `y` over x, z in -1..1.
std::vector<uint8_t> FlatGround(float y = 0.0f)
{
    pel::ctc::Writer w;
    w.AddAttr("COL_FLOOR_GROUND");
    pel::ctc::Part floor;
    pel::ctc::AddQuad(floor, {-1, y, -1}, {-1, y, 1}, {1, y, 1}, {1, y, -1}, 0);
    w.AddPart(floor);
    return w.Build();
}

struct StageMainGame : CTaskMainGame {};

class StageTask : public scenetest::ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        // A device may be left from elsewhere, so it is released before Init sets it up with this
        // fixture's own settings.
        if (pel::HasDevice()) pel::GetDevice()->Release();
        ASSERT_TRUE(pel::GetDevice()->Init(nullptr, 1280, 720, 8, 28, 45, 0, 2, 0, 3));
        live = std::make_unique<FARMMAIN::ScopedLiveGame>(data.get());
        SetSceneGameState(&state);
        // Hit lists are global, and leftovers from another test would turn up in the sweeps.
        CHit::ClearAllLists();
        model = scenetest::NodeModelImage({"tansin"});
    }
    void TearDown() override
    {
        // The task goes first, while the live game, the scene state and the device are still there
        // for its destructor. The device goes last, once the models are gone.
        task.reset();
        CTaskMainGame::SetInstance(nullptr);
        SetSceneGameState(nullptr);
        live.reset();
        ClearCurrentStage();
        ArchiveTest::TearDown();
        pel::GetDevice()->Release();
    }

    // The resident archive: the table, the scene data and the footprints.
    void Resident(const std::vector<sw::SceneRow>& rows, StageFiles extra = {})
    {
        extra.emplace_back(SceneTable::kFileName, sw::SceneTable(rows));
        extra.emplace_back("FOOTPRINT.zem", scenetest::NodeModelImage({}));
        Load(extra);
    }
    void Stage(const std::string& name, const StageFiles& entries)
    {
        pel::tools::ArcBuilder b;
        // A failed ASSERT returns from this helper, not from the test that called it, so the test
        // would go on without the archive.
        for (const auto& [n, bytes] : entries) ASSERT_TRUE(b.AddData(n, 0, bytes));
        std::filesystem::create_directories(m_loose / "resource/map");
        content_test::WriteBytes(m_loose / ("resource/map/" + name + ".lzs"), b.BuildLzs());
    }
    // The new task is built before the assignment destroys one still held. A test that needs the
    // old stage gone first has to reset `task` itself.
    CTaskBG& Task()
    {
        task = std::make_unique<CTaskBG>();
        return *task;
    }

    // Declared ahead of `live`, which is given a pointer to it, so it is destroyed after it.
    std::unique_ptr<FARMMAIN::FarmMainData> data = std::make_unique<FARMMAIN::FarmMainData>();
    std::unique_ptr<FARMMAIN::ScopedLiveGame> live;
    FARMMAIN::LiveSceneGameState state;
    zw::Bytes model;
    std::unique_ptr<CTaskBG> task;
};

// Row 1 is the winter look of stage 0. Asking for it reports stage 0 as the current id and 1 as
// the row, so code that compares stage ids need not know about winter.
TEST_F(StageTask, TheShownStageLoadsNothingAndAWinterIdLoadsItsBaseInWinter)
{
    Resident(StageRows());
    Stage("farm_winter", {{"farm_winter.zem", model}, {"farm_light.zem", model}, {"col_farm.ctc", FlatGround()}});
    data->calendar.season = 3;
    StageMainGame game;
    CTaskMainGame::SetInstance(&game);
    CTaskBG& bg = Task();
    EXPECT_EQ(CTaskBG::GetInstance(), &bg);
    bg.ChangeScene(1);
    EXPECT_EQ(GetCurrentStageId(), 0);
    EXPECT_EQ(GetCurrentStageRow(), 1);
    ASSERT_NE(bg.GetBgModel(), nullptr);
    EXPECT_EQ(bg.GetSceneName(), "farm_winter");
    EXPECT_EQ(bg.ModelAt(0), bg.GetBgModel());
    EXPECT_EQ(bg.GetModelCount(), 1u);
    // No own main collision: the base row's file.
    ASSERT_NE(bg.GetMainCollision(), nullptr);
    EXPECT_EQ(bg.GetMainCollision()->GetName(), "col_farm.ctc");
    EXPECT_EQ(bg.GetMainCollision()->m_flags & CTaskBG::kHitLoaded, CTaskBG::kHitLoaded);
    // Waits for the time-of-day lighting.
    EXPECT_FALSE(bg.GetLightModel(0)->visible);

    // In winter, id 0 leads to the row already shown. The unchanged model pointer proves that
    // nothing was loaded again.
    CBgModel* shown = bg.GetBgModel();
    bg.ChangeScene(0);
    EXPECT_EQ(bg.GetBgModel(), shown);
    task.reset();
    EXPECT_EQ(GetCurrentStageId(), -1);
    EXPECT_EQ(GetCurrentStageRow(), -1);
    EXPECT_EQ(CTaskBG::GetInstance(), nullptr);
}

// The model file takes its name from the row's scene, "fw_night", but the archive holding it is
// called "beach_fireworks". No collision file exists here, and the stage must load without one.
TEST_F(StageTask, TheFireworksRowOpensItsOwnArchiveAndBothMissingCollisionsLeaveNone)
{
    Resident(StageRows());
    Stage("beach_fireworks", {{"fw_night.zem", model}});
    CTaskBG& bg = Task();
    bg.ChangeScene(93);
    ASSERT_NE(bg.GetBgModel(), nullptr);
    EXPECT_EQ(bg.GetMainCollision(), nullptr);
    EXPECT_TRUE(bg.GetCollisions().empty());
}

// Light 1 covers hours 0 to 5 and light 0 takes over at 6, so the checks sit on both sides of each
// change. A stage without a second light uses light 0 at every hour tested.
TEST_F(StageTask, TheAfterMidnightLightShowsUntilSixAndAStageWithOneLightAlwaysShowsIt)
{
    auto rows = StageRows();
    Resident(rows);
    Stage("town", {{"town.zem", model}, {"northtown_light.zem", model}, {"northtown_light_after_0.zem", model}});
    Stage("s2", {{"s2.zem", model}, {"plaza_light.zem", model}});
    CTaskBG& bg = Task();
    bg.ChangeScene(4);
    ASSERT_NE(bg.GetLightModel(1), nullptr);
    EXPECT_TRUE(bg.GetBgModel()->groundShadow);
    EXPECT_EQ(bg.LightModelAt(0), bg.GetLightModel(1));
    EXPECT_EQ(bg.LightModelAt(5), bg.GetLightModel(1));
    EXPECT_EQ(bg.LightModelAt(6), bg.GetLightModel(0));
    EXPECT_EQ(bg.LightModelAt(23), bg.GetLightModel(0));
    // 5:59 is the last minute of the after-midnight light. The draw has no expectation of its own
    // and simply has to run through.
    data->calendar.hour = 5;
    data->calendar.minute = 59;
    bg.DrawLight(*pel::GetDevice()->GetContext());

    bg.ChangeScene(2);
    ASSERT_NE(bg.GetLightModel(0), nullptr);
    EXPECT_EQ(bg.GetLightModel(1), nullptr);
    for (int hour : {0, 5, 6, 23}) EXPECT_EQ(bg.LightModelAt(hour), bg.GetLightModel(0)) << hour;
}

TEST_F(StageTask, RefusedStagesLeaveTheFieldEmptyWithOneLine)
{
    auto rows = StageRows();
    // Ten rows leave stage 4 inside the table and put stage 50 outside it, so both ways of failing
    // are covered, along with a negative id.
    rows.resize(10);
    Resident(rows);
    // Stage 4 has no archive, so no main model; stage 50 is past the table.
    for (int32_t stage : {4, 50, -3}) {
        // Capturing starts before the task is created and ends before the updates, so the count
        // covers creation and the stage change.
        logtest::LogCapture capture;
        CTaskBG& bg = Task();
        bg.ChangeScene(stage);
        EXPECT_EQ(bg.GetBgModel(), nullptr) << stage;
        EXPECT_EQ(bg.GetModelCount(), 0u);
        const std::string text = capture.Take();
        size_t lines = 0;
        for (size_t at = text.find("field background:"); at != std::string::npos;
             at = text.find("field background:", at + 1)) {
            ++lines;
        }
        EXPECT_EQ(lines, 1u) << stage << text;
        // Two updates are needed: the first after a change steps nothing, so the second is the one
        // that runs the frame work on an empty field.
        bg.Update(0.1f);
        bg.Update(0.1f);
    }
}

// The time that passes during a load would reach the first update as one large step. That update
// leaves the animation at frame 0 although it is given 0.5 seconds, and the next one moves it.
TEST_F(StageTask, TheFirstFrameAfterALoadStepsNothing)
{
    const zw::Bytes prop = scenetest::PropImage(0, 100);
    Resident(StageRows());
    Stage("s36", {{"s36.zem", scenetest::NodeModelImage({})}, {"mo_farm_hencoop_shipment.zem", prop}});
    CTaskBG& bg = Task();
    bg.ChangeScene(36);
    ASSERT_EQ(bg.GetBgAnimations().size(), 1u);
    bg.SetBgAnimPlaying(0, true);
    bg.Update(0.5f);
    EXPECT_EQ(bg.GetBgAnimations()[0].frame, 0.0f);
    bg.Update(0.5f);
    EXPECT_GT(bg.GetBgAnimations()[0].frame, 0.0f);
}

TEST_F(StageTask, ADisabledChairHidesItsNodeAndLeavesTheSweep)
{
    std::vector<std::string> nodes;
    StageFiles files;
    for (char c : std::string("0123456789abcde")) {
        nodes.push_back(std::string("OBJ_chair_") + c);
        // Chair 3 has its surface at 5 and the rest lie at -50, below the reach of the sweep, so a
        // hit can come from no other chair.
        files.emplace_back(std::string("col_northtown_hotel_1f_chair_") + c + ".ctc", FlatGround(c == '3' ? 5.0f : -50.0f));
    }
    nodes.push_back("OBJ_lamp");
    const zw::Bytes hotel = scenetest::NodeModelImage(nodes);
    files.emplace_back("s22.zem", hotel);
    Resident(StageRows());
    Stage("s22", files);
    CTaskBG& bg = Task();
    bg.ChangeScene(22);
    ASSERT_EQ(bg.GetChairCollisions().size(), 15u);
    CHit* fourth = bg.GetChairCollisions()[3];
    ASSERT_NE(fourth, nullptr);

    auto sweep = [] {
        pel::CTSegment down(pel::CTVector(0, 10, 0, 0), pel::CTVector(0, -20, 0, 0));
        pel::CTCollider body(&down);
        CHit* hit = CHit::SweepAll(0xFFFFFFFFu, body, 0, 1u << CTaskBG::kCollisionFlags);
        // -100 stands for no hit and cannot be mistaken for a chair's height.
        return hit != nullptr ? body.GetHitResult().point.y() : -100.0f;
    };
    EXPECT_NEAR(sweep(), 5.0f, 1e-4f);
    bg.SetChairEnabled(false, "OBJ_chair_3");
    EXPECT_FALSE(pel::IsNodeVisible(bg.GetBgModel()->FindNode("OBJ_chair_3"), false));
    // Hiding the node alone would leave an invisible chair to bump into, so the flag has to take
    // the collision out of the sweep as well.
    EXPECT_EQ(fourth->m_flags & CTaskBG::kHitChairOff, CTaskBG::kHitChairOff);
    EXPECT_EQ(sweep(), -100.0f);
    bg.SetChairEnabled(true, "OBJ_chair_3");
    EXPECT_EQ(fourth->m_flags & CTaskBG::kHitChairOff, 0u);

    // Not a chair: only the node.
    bg.SetChairEnabled(false, "OBJ_lamp");
    EXPECT_FALSE(pel::IsNodeVisible(bg.GetBgModel()->FindNode("OBJ_lamp"), false));
    for (CHit* chair : bg.GetChairCollisions()) EXPECT_EQ(chair->m_flags & CTaskBG::kHitChairOff, 0u);
    bg.SetStageNodeVisible(true, "OBJ_lamp");
    EXPECT_TRUE(pel::IsNodeVisible(bg.GetBgModel()->FindNode("OBJ_lamp"), false));
}

// A second load under the same name returns null, not the mesh already there, so callers must not
// read null as a missing file. The final count shows that the refused names added nothing.
TEST_F(StageTask, NamedCollisionsLoadOnceAndUnsafeNamesNever)
{
    Resident(StageRows(), {{"col_bed_1.ctc", FlatGround()}});
    CTaskBG& bg = Task();
    EXPECT_NE(bg.LoadNamedCollision("col_bed_1.ctc", 11), nullptr);
    EXPECT_EQ(bg.LoadNamedCollision("col_bed_1.ctc", 11), nullptr);
    EXPECT_EQ(bg.LoadCollisionMesh("../col_bed_1.ctc", 11), nullptr);
    EXPECT_EQ(bg.LoadCollisionMesh("/col_bed_1.ctc", 11), nullptr);
    EXPECT_EQ(bg.LoadCollisionMesh("col_none.ctc", 11), nullptr);
    EXPECT_EQ(bg.GetCollisions().size(), 1u);
}

TEST_F(StageTask, FootprintsKeepTheNewestRefreshNearOnesAndFadeOut)
{
    Resident(StageRows());
    CTaskBG& bg = Task();
    const Eigen::Vector4f upright(0, 0, 0, 1);
    EXPECT_EQ(bg.AddFootprint(1, {0, 0, 0}, upright, 1.0f), nullptr); // no horse model
    EXPECT_EQ(bg.AddFootprint(2, {0, 0, 0}, upright, 1.0f), nullptr);
    for (int i = 0; i < CTaskBG::kFootprintCapacity; ++i) {
        ASSERT_NE(bg.AddFootprint(0, {float(i), 0, 0}, upright, 1.0f), nullptr);
    }
    // The list runs from newest to oldest, and each print is drawn 0.0005 higher than the one
    // before. The last of the 256 therefore sits at 0.2 + 255 * 0.0005 = 0.3275.
    EXPECT_NEAR(bg.GetFootprints().front().world(1, 3), 0.2f + 255 * 0.0005f, 1e-5f);
    bg.AddFootprint(0, {1000, 0, 0}, upright, 1.0f);
    ASSERT_EQ(bg.GetFootprints().size(), size_t(CTaskBG::kFootprintCapacity));
    // The print at x = 0 was the oldest and gave up its place to the new one.
    EXPECT_EQ(bg.GetFootprints().back().position.x(), 1.0f);

    bg.ChangeScene(-5); // refused, but the frame steps run
    // Uses up the first update after a stage change, which steps nothing. The 1.5 seconds that
    // follow then count in full.
    bg.Update(0.0f);
    bg.Update(1.5f);
    // Lies 0.3 from the print at x = 1000, so that one gets its full 3 seconds back and keeps its
    // position, and no new print is added.
    CTaskBG::Footprint* again = bg.AddFootprint(0, {1000.2f, 0.1f, -0.2f}, {0.2f, 0, 0, 1}, 2.0f);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->remaining, 3.0f);
    EXPECT_EQ(again->position.x(), 1000.0f);
    // A full list makes room first, even for a refresh.
    EXPECT_EQ(bg.GetFootprints().size(), size_t(CTaskBG::kFootprintCapacity - 1));

    bg.FillFootprintBuffers(nullptr);
    ASSERT_EQ(bg.GetFootprintInstanceCount(0), CTaskBG::kFootprintCapacity - 1);
    const CTaskBG::STransformBuffer* out = bg.GetFootprintInstances(0);
    EXPECT_EQ(out[0].colour[3], 1.0f);
    // Alpha is the share of the 3 seconds still left: 1.5 / 3 = 0.5 for an older print, and 1 for
    // the refreshed one in front.
    EXPECT_EQ(out[1].colour[3], 0.5f);
    EXPECT_EQ(out[1].colour[0], 1.0f);

    bg.ShiftFootprints({1, 2, 3});
    EXPECT_EQ(bg.GetFootprints().front().position, Eigen::Vector3f(1001, 2, 3));
    EXPECT_NEAR(bg.GetFootprints().front().world(1, 3), 2.2f, 1e-5f);
    // The older prints had 1.5 seconds left and run out. The refreshed one still has 3 - 1.6 =
    // 1.4.
    bg.Update(1.6f);
    EXPECT_EQ(bg.GetFootprints().size(), 1u);
    bg.ClearFootprints();
    EXPECT_TRUE(bg.GetFootprints().empty());
}

// Two spawns with a chance of 100 are certain to fill two entries. Loading the stage again on the
// same day must leave two, not four.
TEST_F(StageTask, ATownStageRollsItsForageAreaOnceADay)
{
    sw::Spawn spawn;
    spawn.chance = 100;
    spawn.kinds = {3, 0, 0, 0};
    const sw::Bytes wild =
        sw::SceneData({{"WILD", {sw::Value(sw::WildPayload(spawn)), sw::Value(sw::WildPayload(spawn))}, std::nullopt}});
    Resident(StageRows(), {{"s4_sd.bin", wild}});
    Stage("town", {{"town.zem", model}, {"northtown_light.zem", model}, {"northtown_light_after_0.zem", model}});
    const int32_t area = GetMapGroup(4);
    Task().ChangeScene(4);
    EXPECT_EQ(data->forage.areaLists[size_t(area)].size(), 2u);
    // Without this the second ChangeScene would find stage 4 already shown and load nothing, and
    // the test would prove nothing.
    task.reset();
    Task().ChangeScene(4);
    EXPECT_EQ(data->forage.areaLists[size_t(area)].size(), 2u);
    EXPECT_EQ(GetCurrentStageId(), 4);
}

// Global so that the recording lambdas can reach it without captures.
std::vector<std::string> g_released;

TEST_F(StageTask, TheStageLeavesThroughTheReleaserModelsBeforeArchives)
{
    StageReleaser recorder;
    // The releaser takes over ownership, so it has to delete what it is given as well as record
    // it.
    recorder.model = [](CBgModel* m) {
        g_released.push_back(m->m_nodes.empty() ? "empty" : "model");
        delete m;
    };
    recorder.archive = [](pel::CArc* a) {
        g_released.push_back("archive");
        delete a;
    };
    SetStageReleaser(recorder);
    g_released.clear();
    Resident(StageRows());
    Stage("s2", {{"s2.zem", model}, {"plaza_light.zem", model}});
    Task().ChangeScene(2);
    ASSERT_NE(task->GetBgModel(), nullptr);
    // Destroying the task releases the stage: the main model and the light model first, then the
    // archive they were loaded from.
    task.reset();
    // The releaser is global, so the recorder is taken out again before other tests run.
    SetStageReleaser({});
    EXPECT_EQ(g_released, (std::vector<std::string>{"model", "model", "archive"}));
}

TEST(CTaskBGFactory, BothTaskIdsBuildTheBackgroundTask)
{
    CTaskBG::RegisterSceneTask();
    for (int id : {CTaskBG::kTaskId, CTaskBG::kAltTaskId}) {
        std::unique_ptr<pel::CTask> made(pel::CreateSceneTask(id));
        EXPECT_NE(dynamic_cast<CTaskBG*>(made.get()), nullptr) << id;
    }
    // The factory's table outlives the test, so both ids are removed again.
    pel::UnregisterSceneTask(CTaskBG::kTaskId);
    pel::UnregisterSceneTask(CTaskBG::kAltTaskId);
}

} // namespace
