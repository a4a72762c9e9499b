/*
 * Checks which distant view and sky models the hill-top and fireworks stages load, and how those
 * models follow the clock, the camera and the script variables. Each test sets the date, weather,
 * location or variables first and then enters a stage, because files and view are chosen on entry.
 * Model files carry their own name in a node, so a test can tell which one was used. Stage views
 * go to a recorder, while the camera handed back on leaving is read from the scripted main game.
 * The last tests use the sky class and the chunk walk without a stage.
 */
#include <filesystem>
#include <memory>
#include <span>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "archivefixture.h"
#include "bgfixture.h"
#include "disc/arcbuilder.h"
#include "game/chara/chit.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldmap.h"
#include "game/field/scenedata.h"
#include "game/field/skymodels.h"
#include "livestagefixture.h"
#include "render/camera/field/cfieldcamera.h"
#include "render/devicefixture.h"
#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "rules/script/eventvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "scenedata/scenedatawriter.h"
#include "sys/base/logcapture.h"

namespace {

namespace skw = pel::scenew;
namespace skz = pel::zemw;
using SkyFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

const char* const kSkyNodes[] = {"starlight1__NSC", "moon1__BBNSC", "moonlight1__BBNSC", "cloud_summer__NSC"};

// Nodes under "root", the first named after the file so a test can tell
// which file a model was built from; with `motion` one animation of its own.
skz::Bytes TaggedModel(const std::string& file, std::vector<std::string> nodes, bool motion)
{
    nodes.insert(nodes.begin(), "file:" + file);
    skz::NodeDesc root;
    root.name = "root";
    for (const std::string& n : nodes) {
        skz::NodeDesc d;
        d.name = n;
        root.children.push_back(d);
    }
    skz::Chunk modl("MODL");
    modl.Add(skz::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (skz::Chunk& c : skz::Nodes({root})) modl.Add(std::move(c));
    std::vector<skz::Chunk> top = {skz::Version(3, 1.0f), modl};
    // Sky files get an animation because the tests read the speed of the model's first motion
    // track; distant views go without.
    if (motion) {
        const skz::Chunk channel =
            skz::Channel(0, true, 0, 0, {skz::Key{0, 1, {0, 0, 0}}, skz::Key{10, 1, {1, 0, 0}}});
        top.push_back(skz::Animation("own", 0, 10, 0, {"root"}, {channel}));
    }
    return skz::Image(top);
}

// An hour animation named `name`: the node's x goes 0 to 24 over frames 0..24.
skz::Chunk HourAnimation(const std::string& name, const std::string& node)
{
    // One unit per frame and one frame per hour, so the node's x reads directly as the time: 18:30
    // gives 18.5.
    const skz::Chunk channel = skz::Channel(0, true, 0, 0, {skz::Key{0, 1, {0, 0, 0}}, skz::Key{24, 1, {24, 0, 0}}});
    return skz::Animation(name, 0, 24, 0, {node}, {channel});
}

// Reads back the tag that `TaggedModel` places first under the root, dropping the five characters
// of "file:". A missing model and an untagged one give different words, so a failed comparison
// shows which it was.
std::string FileOf(const CBgModel* model)
{
    if (model == nullptr) return "none";
    for (const auto& node : model->m_nodes) {
        const std::string& n = node->GetName();
        if (n.rfind("file:", 0) == 0) return n.substr(5);
    }
    return "untagged";
}

struct SkyGame : CTaskMainGame {
    CFieldCamera camera;
    CFieldCamera* GetFieldCamera() override { return &camera; }
    CAppCamera* GetFieldView() override { return &camera; }
    // Takes effect at once, so a test can read the camera straight after a stage has handed it
    // back.
    void PlaceFieldCamera(float distance, float pitch, float height, float fieldOfView) override
    {
        camera.SetDistanceNow(distance);
        camera.SetAngleNow(pitch);
        camera.SetHeightNow(height);
        camera.m_fov = fieldOfView;
    }
};

// The last view applied. `SetUp` resets only the count, so tests check that it is above zero
// before reading the view, which could otherwise be left from an earlier test.
StageView g_skyView;
int g_skyViewCount = 0;

class SkyStage : public scenetest::LiveStageTest {
protected:
    void SetUp() override
    {
        LiveStageTest::SetUp();
        g_skyViewCount = 0;
        SetStageViewApplier([](const StageView& v) {
            g_skyView = v;
            ++g_skyViewCount;
        });
        CTaskMainGame::SetInstance(&game);
        // Noon keeps the night nodes hidden and stays clear of the early hours, which still count
        // as the previous day.
        data->calendar.hour = 12;
    }
    void TearDown() override
    {
        // The fireworks stage hands its view back as the task goes.
        LiveStageTest::TearDown();
        SetStageViewApplier(nullptr);
    }
    // Every distant view and sky file, each tagged with its name; the
    // distant views lack "enkei_tree1__NSC".
    static SkyFiles AllSkyFiles()
    {
        SkyFiles files;
        for (int season = 0; season < 4; ++season) {
            for (bool cloudy : {false, true}) {
                const std::string f = CTopHill::GetDistantViewFileName(season, cloudy);
                files.emplace_back(f, TaggedModel(f,
                                                  {"enkei_ground__NSC", "enkei_mountain__NSC", "enkei_tree2__NSC",
                                                   "enkei_tree3__NSC"},
                                                  false));
            }
        }
        const std::vector<std::string> sky(std::begin(kSkyNodes), std::end(kSkyNodes));
        for (int i = 0; i < 3; ++i) {
            files.emplace_back(CTopHill::GetSkyFileName(i), TaggedModel(CTopHill::GetSkyFileName(i), sky, true));
        }
        // The time animation is a file of its own without a model, and it finds its node by name:
        // the moon here, the rocket for the fireworks sky.
        files.emplace_back(CTopHill_Sky::kTimeAnimationFile, skz::Image({HourAnimation("hours", "moon1__BBNSC")}));
        files.emplace_back(CBeachFireWorks::GetSkyFileName(),
                           TaggedModel(CBeachFireWorks::GetSkyFileName(), {"rocket"}, true));
        files.emplace_back(CBeachFireWorks_Sky::kTimeAnimationFile, skz::Image({HourAnimation("night", "rocket")}));
        return files;
    }
    // Writes the archive for the row that the current date resolves to, then enters the stage. Set
    // the calendar, weather, location and variables before calling it.
    CTaskBG& Enter(int id, SkyFiles files = AllSkyFiles())
    {
        // While a game runs a winter stage loads its spring one.
        const std::string name = StageName(GetSceneRowForDate(GetBaseMapId(id)));
        images.push_back(scenetest::NodeModelImage({"ground"}));
        files.emplace_back(name + ".zem", images.back());
        // Stage 93 has its archive under a fixed name, while the model inside is still named after
        // the row.
        WriteStageArchive(id == 93 ? "beach_fireworks" : name, files);
        return EnterStage(id);
    }
    // Writes straight into the block and slot that the id maps to. A failed assertion leaves only
    // this helper: the test is marked as failed and nothing is written, but the caller runs on.
    void SetVariable(uint32_t id, int32_t value)
    {
        const auto slot = FARMMAIN::EventVars::SlotOf(id);
        ASSERT_TRUE(slot);
        const std::span<int32_t> block = slot->block == FARMMAIN::EventVars::Block::A
                                             ? std::span<int32_t>(data->events.slotsA)
                                             : std::span<int32_t>(data->events.slotsB);
        ASSERT_LT(slot->index, block.size());
        block[slot->index] = value;
    }
    // Index 2 holds only when the distant view was loaded too; without it the sky moves up to
    // index 1.
    CTopHill_Sky* HillSky() const { return dynamic_cast<CTopHill_Sky*>(task->ModelAt(2)); }

    SkyGame game;
};

// Other tests reach the models by these positions, 1 for the distant view and 2 for the sky, so a
// change of order breaks them as well.
TEST_F(SkyStage, TheHillTopListsItsMainModelDistantViewAndSkyInOrder)
{
    CTaskBG& bg = Enter(16);
    ASSERT_EQ(bg.GetModelCount(), 3u);
    EXPECT_NE(dynamic_cast<CTopHill*>(bg.ModelAt(0)), nullptr);
    EXPECT_EQ(bg.ModelAt(0), bg.GetBgModel());
    EXPECT_NE(dynamic_cast<CTopHill_Enkei*>(bg.ModelAt(1)), nullptr);
    ASSERT_NE(HillSky(), nullptr);
    EXPECT_NE(HillSky()->timeAnimation, nullptr);
    EXPECT_EQ(bg.GetShadowModel(), nullptr);
}

// The first five fields are inputs and the rest are expected results. `map` is the player's
// recorded location, not the stage entered, which is 16 in each case.
struct SkyChoice {
    int32_t season;
    int32_t day;
    int hour;
    int32_t weather;
    int32_t map;
    const char* view;
    const char* sky;
    bool summerCloud;
};

TEST_F(SkyStage, DistantViewAndSkyFollowSeasonWeatherAndLocation)
{
    // Location outranks the calendar: a sunny summer day at map 49 gets the winter2 view, the
    // second sky and no summer cloud, and a sunny autumn day at map 48 gets spring2. Elsewhere
    // rain picks the second version of the season's view.
    const SkyChoice kChoices[] = {
        {1, 5, 12, FARMMAIN::kWeatherRain, 30, "tophillenkei_summer2.zem", "tophill_sky2.zem", true},
        {2, 5, 12, FARMMAIN::kWeatherSunny, 30, "tophillenkei_autumn.zem", "tophill_sky1.zem", false},
        // The late-night date: 02:00 on summer day 0 is still spring.
        {1, 0, 2, FARMMAIN::kWeatherSunny, 30, "tophillenkei_spring.zem", "tophill_sky1.zem", false},
        {1, 5, 12, FARMMAIN::kWeatherSunny, 49, "tophillenkei_winter2.zem", "tophill_sky2.zem", false},
        {2, 5, 12, FARMMAIN::kWeatherSunny, 48, "tophillenkei_spring2.zem", "tophill_sky2.zem", false},
    };
    for (const SkyChoice& c : kChoices) {
        SCOPED_TRACE(c.view);
        // The previous stage has to be gone and no longer current before the next case enters its
        // own.
        task.reset();
        ClearCurrentStage();
        data->calendar.season = c.season;
        data->calendar.day = c.day;
        data->calendar.hour = uint8_t(c.hour);
        data->weatherToday = c.weather;
        data->player.location.mapId = c.map;
        CTaskBG& bg = Enter(16);
        EXPECT_EQ(FileOf(bg.ModelAt(1)), c.view);
        EXPECT_EQ(FileOf(bg.ModelAt(2)), c.sky);
        EXPECT_EQ(scenetest::NodeShown(bg.ModelAt(2), "cloud_summer__NSC"), c.summerCloud);
        ASSERT_FALSE(bg.ModelAt(2)->motionTracks.empty());
        EXPECT_EQ(bg.ModelAt(2)->motionTracks.front().speed, 1.0f);
    }
}

TEST_F(SkyStage, VariableSevenFortySixStillsTheThirdSkyAndNarrowsTheShadow)
{
    // In the choice table rain leads to the second sky; with the variable set the third is used
    // instead, and its motion track stands still at speed 0 where the others run at 1.
    data->weatherToday = FARMMAIN::kWeatherRain;
    SetVariable(746, 1);
    CTaskBG& bg = Enter(16);
    EXPECT_EQ(FileOf(bg.ModelAt(2)), "tophill_sky3.zem");
    ASSERT_FALSE(bg.ModelAt(2)->motionTracks.empty());
    EXPECT_EQ(bg.ModelAt(2)->motionTracks.front().speed, 0.0f);
    ASSERT_GT(g_skyViewCount, 0);
    EXPECT_EQ(g_skyView.shadowRange[0], 50.0f);
    EXPECT_EQ(g_skyView.shadowRange[1], 50.0f);
    EXPECT_EQ(g_skyView.distance, 176.0f);
    EXPECT_EQ(g_skyView.angle, -0.33f);
    EXPECT_EQ(g_skyView.fieldOfView, 0.0f);
}

TEST_F(SkyStage, VariableSixEightyOneRaisesTheHillTopCamera)
{
    // Set ahead of `Enter`, since the view is applied during entry and only read back afterwards.
    SetVariable(681, 1);
    Enter(17);
    ASSERT_GT(g_skyViewCount, 0);
    EXPECT_EQ(g_skyView.nearClip, 20.0f);
    EXPECT_EQ(g_skyView.farClip, 2000.0f);
    EXPECT_EQ(g_skyView.height, 12.0f);
    EXPECT_EQ(g_skyView.angle, -0.001f);
    EXPECT_EQ(g_skyView.shadowRange[0], 200.0f);
    EXPECT_EQ(g_skyView.composite[1], 1.8f);
    EXPECT_EQ(g_skyView.composite[2], 0.9f);
}

TEST_F(SkyStage, StarsAndMoonShineFromSevenInTheEveningToBeforeFive)
{
    CTaskBG& bg = Enter(16);
    struct Clock {
        int hour, minute;
        bool shown;
    };
    // The pairs sit on either side of each limit: 4:59 still shows the nodes and 5:00 hides them,
    // 18:59 hides them and 19:00 shows them. The stage isn't entered again, so each update must
    // read the clock anew.
    for (const Clock c : {Clock{4, 59, true}, Clock{5, 0, false}, Clock{18, 59, false}, Clock{19, 0, true}}) {
        data->calendar.hour = uint8_t(c.hour);
        data->calendar.minute = uint8_t(c.minute);
        bg.ModelAt(2)->UpdateEffects();
        for (const char* node : {"starlight1__NSC", "moon1__BBNSC", "moonlight1__BBNSC"}) {
            EXPECT_EQ(scenetest::NodeShown(bg.ModelAt(2), node), c.shown) << c.hour << ":" << c.minute << " " << node;
        }
    }
    // With the script flag off the night nodes stay as they are.
    bg.SetEventFlag(false);
    // The loop ended at 19:00 with the nodes shown. Noon would hide them, so finding them still
    // shown proves that the update left them alone.
    data->calendar.hour = 12;
    bg.ModelAt(2)->UpdateEffects();
    EXPECT_TRUE(scenetest::NodeShown(bg.ModelAt(2), "starlight1__NSC"));
}

TEST_F(SkyStage, TheSkyFollowsTheCameraAndItsTimeAnimationTheClock)
{
    CTaskBG& bg = Enter(16);
    game.camera.m_target = Eigen::Vector3f(30.0f, 9.0f, -12.0f);
    // Midnight has to give frame 0, not 24, although the animation has a key at both ends.
    for (const auto& [hour, minute, frame] : {std::tuple{18, 30, 18.5f}, std::tuple{0, 0, 0.0f}}) {
        data->calendar.hour = uint8_t(hour);
        data->calendar.minute = uint8_t(minute);
        bg.ModelAt(2)->UpdateEffects();
        EXPECT_FLOAT_EQ(bg.ModelAt(2)->FindNode("moon1__BBNSC")->m_translation.x(), frame);
    }
    // Only x and z are followed; the target's height of 9 is dropped.
    EXPECT_EQ(bg.ModelAt(2)->m_root.m_translation, Eigen::Vector3f(30.0f, 0.0f, -12.0f));
}

TEST_F(SkyStage, TheDistantViewLagsBehindTheCameraTargetByItsFactors)
{
    CTaskBG& bg = Enter(16);
    auto* view = dynamic_cast<CTopHill_Enkei*>(bg.ModelAt(1));
    ASSERT_NE(view, nullptr);
    // Each node moves by the target's x and z times its own factor: 1 for the mountain, 0.6 for
    // the third trees (100 gives 60, -40 gives -24), 0.7 for the second trees and 0.95 for the
    // ground. Height stays 0.
    game.camera.m_target = Eigen::Vector3f(100.0f, 33.0f, -40.0f);
    view->UpdateEffects();
    auto at = [view](const char* n) { return view->FindNode(n)->m_translation; };
    EXPECT_TRUE(at("enkei_mountain__NSC").isApprox(Eigen::Vector3f(100.0f, 0.0f, -40.0f)));
    EXPECT_TRUE(at("enkei_tree3__NSC").isApprox(Eigen::Vector3f(60.0f, 0.0f, -24.0f)));
    // Without the first tree row the others keep their own factors.
    EXPECT_EQ(view->distantNodes[2], nullptr);
    EXPECT_TRUE(at("enkei_tree2__NSC").isApprox(Eigen::Vector3f(70.0f, 0.0f, -28.0f)));
    EXPECT_TRUE(at("enkei_ground__NSC").isApprox(Eigen::Vector3f(95.0f, 0.0f, -38.0f)));
    // The root's scale is divided out again, so that at scale 2 the mountain's 100 becomes 50 and
    // it still lands on the target.
    view->m_root.m_scale = Eigen::Vector3f(2.0f, 2.0f, 2.0f);
    view->UpdateEffects();
    EXPECT_TRUE(at("enkei_mountain__NSC").isApprox(Eigen::Vector3f(50.0f, 0.0f, -20.0f)));
}

TEST_F(SkyStage, NothingFollowsWithoutTheMainGame)
{
    CTaskBG& bg = Enter(16);
    // Taken away after entry, so the models exist but have no camera to follow.
    CTaskMainGame::SetInstance(nullptr);
    data->calendar.hour = 22;
    bg.ModelAt(1)->UpdateEffects();
    bg.ModelAt(2)->UpdateEffects();
    // The night nodes depend on the clock and still appear at 22:00, while the sky's position and
    // its time animation stay put; the animation would have moved the moon's x to 22.
    EXPECT_TRUE(scenetest::NodeShown(bg.ModelAt(2), "starlight1__NSC"));
    EXPECT_EQ(bg.ModelAt(2)->m_root.m_translation, Eigen::Vector3f::Zero());
    EXPECT_FLOAT_EQ(bg.ModelAt(2)->FindNode("moon1__BBNSC")->m_translation.x(), 0.0f);
}

TEST_F(SkyStage, AMissingSkyFileLeavesTheStageWithoutThatModel)
{
    SkyFiles files = AllSkyFiles();
    // The fixture's date picks the spring view, so this removes the one distant view the stage
    // would load.
    std::erase_if(files, [](const auto& f) { return f.first == "tophillenkei_spring.zem"; });
    CTaskBG& bg = Enter(16, files);
    // The list closes up with no empty entry, which puts the sky at index 1.
    ASSERT_EQ(bg.GetModelCount(), 2u);
    EXPECT_NE(dynamic_cast<CTopHill_Sky*>(bg.ModelAt(1)), nullptr);
}

TEST_F(SkyStage, TheFireworksStageHasItsSkyAndGivesTheCameraBack)
{
    CTaskBG& bg = Enter(93);
    ASSERT_EQ(bg.GetModelCount(), 2u);
    EXPECT_NE(dynamic_cast<CBeachFireWorks*>(bg.GetBgModel()), nullptr);
    auto* sky = dynamic_cast<CBeachFireWorks_Sky*>(bg.ModelAt(1));
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(sky->timeAnimation, nullptr);
    ASSERT_GT(g_skyViewCount, 0);
    EXPECT_EQ(g_skyView.fieldOfView, 22.0f);
    EXPECT_EQ(g_skyView.distance, 100.0f);
    EXPECT_EQ(g_skyView.farClip, 3000.0f);
    EXPECT_EQ(g_skyView.angle, -0.4f);
    EXPECT_EQ(g_skyView.composite[0], 1.25f);

    game.camera.m_target = Eigen::Vector3f(5.0f, 1.0f, 6.0f);
    data->calendar.hour = 21;
    data->calendar.minute = 15;
    sky->UpdateEffects();
    EXPECT_EQ(sky->m_root.m_translation, Eigen::Vector3f(5.0f, 0.0f, 6.0f));
    // A quarter past nine is frame 21.25, by the same rule as on the hill top.
    EXPECT_FLOAT_EQ(sky->FindNode("rocket")->m_translation.x(), 21.25f);

    // What the fireworks view set, which the next stage need not set again.
    game.camera.SetDistanceNow(100.0f);
    game.camera.SetAngleNow(-0.4f);
    game.camera.SetHeightNow(12.0f);
    game.camera.m_fov = 22.0f;
    task.reset();
    EXPECT_EQ(game.camera.GetDistance(), 156.0f);
    EXPECT_EQ(game.camera.GetPitch(), -0.76f);
    EXPECT_EQ(game.camera.GetHeight(), 0.0f);
    EXPECT_EQ(game.camera.m_fov, 30.0f);
}

TEST_F(SkyStage, TheCameraIsGivenBackOnTheGameThreadBeforeADeferredDelete)
{
    // Static, so that the lambdas can reach the lists without capturing anything.
    static std::vector<CBgModel*> s_models;
    static std::vector<pel::CArc*> s_archives;
    StageReleaser releaser;
    // Stores the pointer instead of deleting, so the model is still alive when the field of view
    // is checked after the reset. The camera therefore can't have been restored by its destructor.
    releaser.model = [](CBgModel* m) { s_models.push_back(m); };
    releaser.archive = [](pel::CArc* a) { s_archives.push_back(a); };
    SetStageReleaser(releaser);
    Enter(93);
    game.camera.m_fov = 22.0f;
    task.reset();
    EXPECT_EQ(game.camera.m_fov, 30.0f);
    // The next stage sets its own distance; the late delete keeps it.
    game.camera.SetDistanceNow(120.0f);
    SetStageReleaser({});
    // Models go before archives, so no model outlives the file bytes it was built from.
    for (CBgModel* m : s_models) delete m;
    for (pel::CArc* a : s_archives) delete a;
    // The lists outlive the test, and a repeated run would otherwise delete the same pointers
    // twice.
    s_models.clear();
    s_archives.clear();
    EXPECT_EQ(game.camera.GetDistance(), 120.0f);
}

TEST(SkyTimeAnimation, TheLastAni3IsKeptAndABadChunkEndsTheWalk)
{
    // The animations point into their files, which outlive the sky.
    std::vector<skz::Bytes> files;
    // When the outer vector grows, each inner one is moved and keeps its buffer, so animations
    // loaded earlier still point at valid bytes.
    auto keep = [&files](skz::Bytes b) -> const skz::Bytes& { return files.emplace_back(std::move(b)); };
    const auto model = scenetest::NodeModelImage({"moon1__BBNSC"});
    CTopHill_Sky sky(model);
    EXPECT_EQ(sky.timeAnimation, nullptr);

    sky.LoadTimeAnimation(
        keep(skz::Image({HourAnimation("first", "moon1__BBNSC"), HourAnimation("second", "moon1__BBNSC")})));
    ASSERT_NE(sky.timeAnimation, nullptr);
    EXPECT_EQ(sky.timeAnimation->GetName(), "second");

    skz::Chunk broken = HourAnimation("broken", "moon1__BBNSC");
    // A size far beyond the file stops the walk here: "kept", read before it, stays in use, and
    // "past" is never reached.
    broken.sizeWord = 0xFFFFFF00u;
    sky.LoadTimeAnimation(
        keep(skz::Image({HourAnimation("kept", "moon1__BBNSC"), broken, HourAnimation("past", "moon1__BBNSC")})));
    ASSERT_NE(sky.timeAnimation, nullptr);
    EXPECT_EQ(sky.timeAnimation->GetName(), "kept");

    const std::vector<uint8_t> empty;
    // A wrong file tag, an oversized header number, a file without animations and an empty one
    // each leave no animation. The first of them also shows that a failed load drops the earlier
    // one, as "kept" was still set.
    for (const std::vector<uint8_t>& bad :
         {skz::Image({HourAnimation("a", "moon1__BBNSC")}, ".ZEM"),
          skz::Image({HourAnimation("a", "moon1__BBNSC")}, "ZEM2", 0x7FFFFFFFu), skz::Image({skz::Version(3, 1.0f)}),
          empty}) {
        sky.LoadTimeAnimation(bad);
        EXPECT_EQ(sky.timeAnimation, nullptr);
    }
    // Without an animation this has to do nothing.
    sky.ApplyTimeAnimation(3, 0);
    EXPECT_FLOAT_EQ(TimeAnimationFrame(18, 30), 18.5f);
    EXPECT_FLOAT_EQ(TimeAnimationFrame(0, 0), 0.0f);
}

TEST(SkyTimeAnimation, SeasonNodesShowOnlyInTheirSeason)
{
    const auto model = scenetest::NodeModelImage({"cloud_summer__NSC"});
    CTopHill_Sky sky(model);
    sky.UpdateByGameState();
    // Seasons run from 0 to 3 with summer as 1; values outside that range hide the summer cloud
    // too.
    for (const auto& [season, shown] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, false},
                                        std::pair{3, false}, std::pair{7, false}, std::pair{-1, false}}) {
        sky.ShowSeasonNodes(season);
        EXPECT_EQ(scenetest::NodeShown(&sky, "cloud_summer__NSC"), shown) << season;
    }
    // The file name lookups answer null past their last entry, season 3 and sky 2.
    EXPECT_EQ(CTopHill::GetDistantViewFileName(4, false), nullptr);
    EXPECT_EQ(CTopHill::GetSkyFileName(3), nullptr);
    EXPECT_STREQ(CTopHill::GetSkyFileName(1), "tophill_sky2.zem");
}

TEST(SkyChunkWalk, AVisitorsProblemIsLoggedOnceAndTheWalkGoesOn)
{
    logtest::LogCapture log;
    const auto image = skz::Image({skz::String("NAME", "a"), skz::String("NAME", "b"), skz::String("NAME", "c")});
    int chunks = 0;
    // The visitor reports a problem for each of the three chunks. All three are still visited, but
    // only the first report, at byte 16 where the first chunk starts, reaches the log, and the
    // walk returns false.
    const bool clean = scenedata::WalkChunks(image, "hours", [&](uint32_t, scenedata::Bytes, size_t at) {
        ++chunks;
        return scenedata::WalkProblem{"odd", at};
    });
    EXPECT_FALSE(clean);
    EXPECT_EQ(chunks, 3);
    EXPECT_EQ(log.Take(), "scene data: hours: odd at byte 16; skipped\n");
}

} // namespace
