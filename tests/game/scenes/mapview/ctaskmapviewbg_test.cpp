// The farm map view's background over the running game's record: the
// seasonal farm area, the buildings in all three models, the update steps,
// the screen parameters and the scene data's forage spawns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../render/model/modelfixture.h"
#include "../../field/livestagefixture.h"
#include "game/field/farmmodel.h"
#include "render/camera/cappcamera.h"
#include "render/post/cshadowmap.h"
#include "game/scenes/mapview/ctaskfarmmapview.h"
#include "game/scenes/mapview/ctaskmapviewbg.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postchain.h"
#include "scenedata/scenedatawriter.h"
#include "storage/scene/scenefactory.h"

namespace mapviewbgtest {
namespace {

namespace sw = pel::scenew;
using scenetest::NodeModelImage;
using scenetest::NodeShown;

// Chain is registered as a plain function and cannot reach fixture members, so the screen it hands
// out sits here. SetUp fills the pointer before registering Chain, and TearDown clears it only
// after Chain is unregistered. Chain therefore does not hand out a destroyed screen.
pel::CScreenRender* g_screen = nullptr;

pel::PostChain Chain()
{
    pel::PostChain chain;
    chain.screen = g_screen;
    return chain;
}

const std::vector<std::string> kFarmNodes = {"OBJ_hencoop_s",     "OBJ_hencoop_m", "OBJ_animal_shed_s",
                                             "OBJ_animal_shed_m", "weed_set",      "tansin"};
const std::vector<std::string> kLightNodes = {"OBJL_animal_shed_s__NSC", "OBJL_animal_shed_m__NSC"};
const std::vector<std::string> kShadowNodes = {"OBJS_hencoop_s", "OBJS_hencoop_m", "OBJS_animal_shed_s",
                                               "OBJS_animal_shed_m"};

class MapViewBGTest : public scenetest::LiveStageTest {
protected:
    void SetUp() override
    {
        LiveStageTest::SetUp();
        screen = std::make_unique<pel::CScreenRender>(0);
        g_screen = screen.get();
        pel::SetPostChainSource(&Chain);
        data->calendar.season = 0;
        data->calendar.day = 3;
        data->calendar.hour = 12;
        sw::Spawn spawn;
        spawn.chance = 100;
        spawn.kinds = {3, 0, 0, 0};
        // The two WILD values and the single AREA record are counted by later tests: opening the
        // view must add two spawn points and one area trigger. Changing the number of values here
        // changes those expectations.
        sceneData = sw::SceneData({{"WILD", {sw::Value(sw::WildPayload(spawn)), sw::Value(sw::WildPayload(spawn))},
                                    std::nullopt},
                                   {"AREA", {sw::Name("gate"), sw::Value(sw::AreaPayload({}))}, std::nullopt}});
        // The same payload is kept so that the closing test can add a spawn point by hand, as if
        // the field had done it.
        wild = sw::WildPayload(spawn);
        // The highest record the season test asks for is 80, so 101 rows cover each season.
        Resident(101);
    }
    void TearDown() override
    {
        // The view goes first, while the screen and the chain source still exist, because its
        // destruction writes the screen's parameters back.
        view.reset();
        pel::SetPostChainSource(nullptr);
        g_screen = nullptr;
        screen.reset();
        LiveStageTest::TearDown();
    }

    // The resident archive: a scene table of `rows` rows "l<n>", the farm's
    // scene data, the light model, the toolbox animation and, when asked,
    // the map's hour colour table.
    void Resident(int rows, bool light = true, bool colours = false)
    {
        // SetUp has already loaded an archive when a test calls this again with other arguments.
        // The old one leaves the manager first, so its table and models cannot be found in place
        // of the new ones.
        if (arc) pel::CArcMng::GetInstance()->RemoveArc(arc.get());
        std::vector<sw::SceneRow> table;
        // Each row names its own scene data file, but only l0_sd.bin is put in the archive below.
        // A view that took the scene data of its seasonal row would find none.
        for (int i = 0; i < rows; ++i) table.push_back({StageName(i), StageName(i) + "_sd.bin", "", StageName(i), 0});
        lightImage = NodeModelImage(kLightNodes);
        scenetest::StageEntries entries{{SceneTable::kFileName, sw::SceneTable(table)},
                                        {"l0_sd.bin", sceneData},
                                        {"mo_farm_myhouse_toolbox.zem", scenetest::PropImage(0, 10)}};
        if (light) entries.emplace_back("farm_light.zem", lightImage);
        if (colours) entries.emplace_back(CTaskFarmMapView::kColorFile, scenetest::ColourTableImage(60));
        Load(entries);
    }
    // The area archive of row `row`, with or without its shadow model; with
    // `meshed` the farm's first node carries a triangle of program "prog".
    void Area(int row, bool shadow = true, bool meshed = false)
    {
        const std::string name = StageName(row);
        std::vector<pel::zemw::Chunk> mesh;
        if (meshed) mesh = {modeltest::Material("m", "prog"), modeltest::Mesh(1, 0)};
        images.push_back(NodeModelImage(kFarmNodes, std::move(mesh)));
        scenetest::StageEntries entries{{name + ".zem", images.back()}};
        if (shadow) {
            images.push_back(NodeModelImage(kShadowNodes));
            entries.emplace_back("shadow_" + name + ".zem", images.back());
        }
        WriteStageArchive(name, entries);
    }
    CTaskMapViewBG& Open()
    {
        // The new view is constructed before the assignment destroys the one already held. A test
        // that opens more than once therefore resets view first; otherwise the old view's closing
        // would run after the new one's constructor and could undo shared state such as the scene
        // index.
        view = std::make_unique<CTaskMapViewBG>();
        // The argument stays 0 in every test; the area row that gets opened comes from the
        // calendar's season.
        view->LoadArea(0);
        return *view;
    }

    std::unique_ptr<pel::CScreenRender> screen;
    std::vector<uint8_t> sceneData;
    std::vector<uint8_t> wild;
    std::vector<uint8_t> lightImage;
    std::unique_ptr<CTaskMapViewBG> view;
};

TEST_F(MapViewBGTest, TheSeasonNamesTheAreaAndRecordZeroTheSceneData)
{
    struct Case {
        int32_t season, row;
    };
    // Season 2, for example, must open area l80 while the scene data name stays l0_sd.bin. Season
    // 0 is the one case where both come from the same row.
    for (const Case c : {Case{1, 71}, Case{2, 80}, Case{3, 1}, Case{0, 0}}) {
        data->calendar.season = c.season;
        Area(c.row);
        CTaskMapViewBG& bg = Open();
        EXPECT_EQ(bg.GetAreaName(), StageName(c.row)) << c.season;
        EXPECT_EQ(bg.GetSceneDataName(), "l0_sd.bin") << c.season;
        EXPECT_NE(bg.GetFarmModel(), nullptr) << c.season;
        EXPECT_EQ(CTaskMapViewBG::GetCurrentSceneIndex(), 0);
        view.reset();
        EXPECT_EQ(CTaskMapViewBG::GetCurrentSceneIndex(), -1);
    }
}

TEST_F(MapViewBGTest, TheBuildingLevelsShowInTheFarmLightAndShadowModels)
{
    // The two buildings get different levels on purpose: level 1 must show the _m node and level 0
    // the _s node. A model that mixed up coop and barn, or ignored the level, would fail at least
    // one check below.
    data->farm.coop.level = 1;
    data->farm.barn.level = 0;
    Area(0);
    CTaskMapViewBG& bg = Open();
    CFarmModel* farm = bg.GetFarmModel();
    CFarmModel_L* light = bg.GetLightModel();
    CFarmModel_S* shadow = bg.GetShadowModel();
    ASSERT_NE(farm, nullptr);
    ASSERT_NE(light, nullptr);
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(NodeShown(farm, "OBJ_hencoop_m"));
    EXPECT_FALSE(NodeShown(farm, "OBJ_hencoop_s"));
    EXPECT_TRUE(NodeShown(farm, "OBJ_animal_shed_s"));
    EXPECT_FALSE(NodeShown(farm, "OBJ_animal_shed_m"));
    // The light model has nodes for the animal shed only, so the coop level has nothing to switch
    // here.
    EXPECT_TRUE(NodeShown(light, "OBJL_animal_shed_s__NSC"));
    EXPECT_FALSE(NodeShown(light, "OBJL_animal_shed_m__NSC"));
    EXPECT_TRUE(NodeShown(shadow, "OBJS_hencoop_m"));
    EXPECT_FALSE(NodeShown(shadow, "OBJS_hencoop_s"));
    EXPECT_TRUE(NodeShown(shadow, "OBJS_animal_shed_s"));
    EXPECT_FALSE(NodeShown(shadow, "OBJS_animal_shed_m"));

    EXPECT_FALSE(NodeShown(farm, "weed_set"));
    // The shadow model is reached through the farm's proxy pointer and is not in the GetModels
    // list, which holds the farm first and then the light model.
    EXPECT_EQ(farm->shadowProxy, shadow);
    EXPECT_FALSE(farm->cullEnabled);
    EXPECT_FALSE(farm->meshCullEnabled);
    EXPECT_FALSE(light->visible);
    EXPECT_EQ(bg.GetModels(), (std::vector<CBgModel*>{farm, light}));
    // The toolbox animation is loaded with the area but must not start by itself.
    ASSERT_EQ(bg.GetPropAnimations().size(), 1u);
    EXPECT_FALSE(bg.GetPropAnimations()[0].playing);
    EXPECT_EQ(bg.GetAreaTriggerCount(), 1u);
}

TEST_F(MapViewBGTest, WithoutAShadowImageNoShadowModelIsAttached)
{
    Area(0, false);
    CTaskMapViewBG& bg = Open();
    ASSERT_NE(bg.GetFarmModel(), nullptr);
    EXPECT_EQ(bg.GetShadowModel(), nullptr);
    EXPECT_EQ(bg.GetFarmModel()->shadowProxy, nullptr);
}

TEST_F(MapViewBGTest, ASecondLoadLoadsNothingAndTheModelsUpdateFromTheSecondFrame)
{
    Area(0);
    CTaskMapViewBG& bg = Open();
    CFarmModel* farm = bg.GetFarmModel();
    // A repeated load must keep the same farm pointer and must not append a second toolbox
    // animation.
    bg.LoadArea(0);
    EXPECT_EQ(bg.GetFarmModel(), farm);
    EXPECT_EQ(bg.GetPropAnimations().size(), 1u);

    // Moving the root by 5 in x makes a transform update visible: element (0, 3) of the world
    // matrix is its x translation and stays stale until the models are updated.
    farm->m_root.m_translation = Eigen::Vector3f(5.0f, 0.0f, 0.0f);
    EXPECT_FALSE(bg.IsLoaded());
    // The first update only marks the view loaded; the second moves the models.
    bg.Update(0.1f);
    EXPECT_TRUE(bg.IsLoaded());
    EXPECT_NE(farm->m_root.m_world(0, 3), 5.0f);
    bg.Update(0.1f);
    EXPECT_FLOAT_EQ(farm->m_root.m_world(0, 3), 5.0f);
}

TEST_F(MapViewBGTest, ClosingPutsTheScreenBackAndEmptiesTheSpawnList)
{
    // These values all differ from the ones the view sets (1.1, 0, 2.2 and 2.2), so the checks
    // after closing can tell restored values from leftovers.
    screen->m_param1 = 0.7f;
    screen->m_param1Add = 0.05f;
    screen->m_param2 = 1.5f;
    screen->m_param3 = 1.6f;
    ASSERT_TRUE(state.AddSpawnPoint(wild)); // the field's own area
    Area(0);
    Open();
    // One point added by hand plus the two WILD values of the scene data make three.
    EXPECT_EQ(data->forage.spawnPoints.size(), 3u);
    EXPECT_FLOAT_EQ(screen->m_param1, 1.1f);
    EXPECT_FLOAT_EQ(screen->m_param1Add, 0.0f);
    EXPECT_FLOAT_EQ(screen->m_param2, 2.2f);
    EXPECT_FLOAT_EQ(screen->m_param3, 2.2f);
    view.reset();
    // Closing clears the whole list, including the point that was there before the view opened.
    EXPECT_TRUE(data->forage.spawnPoints.empty());
    EXPECT_FLOAT_EQ(screen->m_param1, 0.7f);
    EXPECT_FLOAT_EQ(screen->m_param1Add, 0.05f);
    EXPECT_FLOAT_EQ(screen->m_param2, 1.5f);
    EXPECT_FLOAT_EQ(screen->m_param3, 1.6f);
    EXPECT_EQ(CTaskMapViewBG::GetCurrentSceneIndex(), -1);
}

TEST_F(MapViewBGTest, ARecordOutsideTheTableOrAMissingFarmBuildsNothingButTheViewGetsReady)
{
    struct Case {
        int rows;
        bool farmImage;
    };
    data->calendar.season = 1; // summer: record 71
    // With 50 rows or none, the archive of l71 exists but the table has no record 71, so the
    // lookup itself must fail. With 101 rows the record exists but its archive holds no farm
    // model.
    for (const Case c : {Case{50, true}, Case{0, true}, Case{101, false}}) {
        Resident(c.rows);
        if (c.farmImage) Area(71);
        else WriteStageArchive(StageName(71), {});
        CTaskMapViewBG& bg = Open();
        EXPECT_EQ(bg.GetFarmModel(), nullptr) << c.rows;
        EXPECT_TRUE(bg.GetModels().empty()) << c.rows;
        // Two updates are run because the second is the one that moves the models, and it must
        // cope with having none.
        bg.Update(0.1f);
        bg.Update(0.1f);
        EXPECT_TRUE(bg.IsLoaded()) << c.rows;
        view.reset();
    }
}

TEST_F(MapViewBGTest, WithoutTheLightImageTheFarmStillShows)
{
    Resident(101, false);
    Area(0);
    CTaskMapViewBG& bg = Open();
    ASSERT_NE(bg.GetFarmModel(), nullptr);
    EXPECT_EQ(bg.GetLightModel(), nullptr);
    EXPECT_EQ(bg.GetModels(), (std::vector<CBgModel*>{bg.GetFarmModel()}));
    bg.Update(0.1f);
    bg.Update(0.1f);
    EXPECT_TRUE(bg.IsLoaded());
}

TEST_F(MapViewBGTest, TheFarmViewAsksForEntry13OfTheColourTableAndHidesTheLightModel)
{
    Resident(101, true, true);
    Area(0);
    CTaskMapViewBG& bg = Open();
    ASSERT_NE(bg.GetLightModel(), nullptr);
    // The flag is raised first so that the false checked at the end can only come from the farm
    // view made below, which has to find the open background.
    bg.GetLightModel()->userFlag = true;
    CTaskFarmMapView farm;
    ASSERT_TRUE(farm.HasColorTable());
    EXPECT_TRUE(farm.GetColorRow(0)[0].head<3>().isApprox(Eigen::Vector3f(0, 0, 0)));
    EXPECT_TRUE(farm.GetColorRow(1)[0].head<3>().isApprox(Eigen::Vector3f(30, 60, 90))) << "from frame 30";
    Eigen::Vector4f tint;
    ASSERT_TRUE(farm.GetRequestedTint(tint));
    // The table's colours rise in the ratio 1:2:3 and reach (30, 60, 90) at frame 30. Entry 13 is
    // therefore 13 times (1, 2, 3), which gives (13, 26, 39).
    EXPECT_TRUE(tint.head<3>().isApprox(Eigen::Vector3f(13, 26, 39))) << tint.transpose();
    EXPECT_FALSE(bg.GetLightModel()->userFlag);
    EXPECT_EQ(bg.GetAreaName(), StageName(0)) << "the area the background had";
}

TEST_F(MapViewBGTest, TheModelsDrawOnTheDeviceThroughTheCurrentCamera)
{
    for (const char* name : {"prog", "VESSIK_shadowmap", "VESSIK_shadowmap_skinning"}) {
        modeltest::ProgramDesc program{name};
        program.fixedSize = 388;
        modeltest::MakeProgram(program);
    }
    // Another test may have left a shadow map in the process. A new one is made and owned here
    // only when there is none, so an existing instance is not deleted at the end of the test.
    const std::unique_ptr<CShadowMap> shadowMap(CShadowMap::GetInstance() == nullptr ? new CShadowMap : nullptr);
    ASSERT_NE(CShadowMap::GetInstance(), nullptr);
    // Without a shadow model the farm casts its own shadow.
    Resident(101);
    // The meshed farm has one triangle on one node and the light model has no mesh, so a single
    // draw is the full expected output of each pass.
    Area(0, false, true);
    CTaskMapViewBG& bg = Open();
    bg.Update(0.1f);
    bg.Update(0.1f);
    ASSERT_TRUE(bg.IsLoaded());
    pel::gfx::headless::Log& log = pel::gfx::headless::AsHeadless(pel::GetDevice()->GetGfxDevice())->GetLog();
    pel::CContext& context = *pel::GetDevice()->GetContext();
    // The cameras used below are locals, so the global pointer must be put back before they go out
    // of scope. The checks in between are EXPECTs, which do not leave the test early and skip the
    // restore.
    pel::CUICamera* before = pel::currentUICamera;
    pel::currentUICamera = nullptr;
    log.Clear();
    bg.DrawModels(context);
    EXPECT_TRUE(log.Draws().empty()) << "no camera, nothing drawn";
    pel::CUICamera camera;
    camera.m_viewProjection = Eigen::Matrix4f::Identity();
    camera.m_view = Eigen::Matrix4f::Identity();
    pel::currentUICamera = &camera;
    log.Clear();
    bg.DrawModels(context);
    EXPECT_EQ(log.Draws().size(), 1u) << "the farm's one triangle";
    log.Clear();
    bg.DrawShadow(context);
    EXPECT_TRUE(log.Draws().empty()) << "a plain UI camera has no light";
    // The shadow pass needs the light matrices, which this camera type carries; with them set, the
    // same farm triangle is drawn once.
    CAppCamera light;
    light.m_viewProjection = light.m_view = Eigen::Matrix4f::Identity();
    light.m_lightViewProjection = light.m_lightView = Eigen::Matrix4f::Identity();
    pel::currentUICamera = &light;
    log.Clear();
    bg.DrawShadow(context);
    EXPECT_EQ(log.Draws().size(), 1u) << "the farm's triangle from the light";
    pel::currentUICamera = before;
}

TEST_F(MapViewBGTest, TheSceneFactoryBuildsTask2603)
{
    CTaskMapViewBG::RegisterSceneTask();
    std::unique_ptr<pel::CTask> made(pel::CreateSceneTask(CTaskMapViewBG::kTaskId));
    ASSERT_NE(dynamic_cast<CTaskMapViewBG*>(made.get()), nullptr);
    EXPECT_EQ(CTaskMapViewBG::GetInstance(), made.get());
    // The factory only constructs the task. Without LoadArea there is an instance but no current
    // scene, hence -1.
    EXPECT_EQ(CTaskMapViewBG::GetCurrentSceneIndex(), -1);
    made.reset();
    EXPECT_EQ(CTaskMapViewBG::GetInstance(), nullptr);
    // The registration outlives the task, so it is removed to keep later tests from seeing it.
    pel::UnregisterSceneTask(CTaskMapViewBG::kTaskId);
}

} // namespace
} // namespace mapviewbgtest
