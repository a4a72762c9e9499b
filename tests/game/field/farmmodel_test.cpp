/*
 * Enters the farm stage over a game record and checks which nodes, collisions and shadow file the
 * building levels select. FarmStage packs the files for every level at once, so a building that
 * does not appear was dropped by the selection and not by the archive. A case writes levels,
 * choices or the calendar first and then calls EnterFarm, which loads the models from that state.
 * The FarmModels cases build models straight from an image and check node tables, name lookups,
 * the stage view and the class made for each part.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bgfixture.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/farmmodel.h"
#include "game/field/locationmodels.h"
#include "game/scenes/mapview/applyfarmstate.h"
#include "livestagefixture.h"

namespace {

// The order matters: ShownOf returns names in list order and the cases compare whole vectors. Both
// silo pairs, with and without the trailing 1, are listed so that a result of only OBJ_silo_s1
// also proves the other three hidden.
const std::vector<std::string> kFarmMainNodes = {
    "OBJ_house_my_s",    "OBJ_house_my_m",    "OBJ_house_my_m1",  "OBJ_house_my_m2",   "OBJ_house_my_l",
    "OBJ_house_my_l1",   "OBJ_house_my_l2",   "OBJ_hencoop_s",    "OBJ_hencoop_m",     "OBJ_animal_shed_s",
    "OBJ_animal_shed_m", "OBJ_water_mill_s",  "OBJ_water_mill_m", "OBJ_silo_s1",       "OBJ_silo_m1",
    "OBJ_silo_s",        "OBJ_silo_m",        "OBJ_post_s",       "OBJ_post_m",        "OBJ_post_l"};
// Has no mill, silo or post, and only the larger coop, so those selections find nothing to switch
// on the light model.
const std::vector<std::string> kFarmLightNodes = {
    "OBJL_house_my_s__NSC",  "OBJL_house_my_m__NSC",    "OBJL_house_my_m1__NSC",  "OBJL_house_my_m2__NSC",
    "OBJL_house_my_l__NSC",  "OBJL_house_my_l1__NSC",   "OBJL_house_my_l2__NSC",  "OBJL_animal_shed_s__NSC",
    "OBJL_animal_shed_m__NSC", "OBJL_hencoop_m__NSC"};
// The shadow has one house node per size and none per variant, so OBJ_house_my_m, _m1 and _m2 all
// pair with OBJS_house_my_m.
const std::vector<std::string> kFarmShadowNodes = {
    "OBJS_house_my_s",    "OBJS_house_my_m",    "OBJS_house_my_l", "OBJS_hencoop_s", "OBJS_hencoop_m",
    "OBJS_animal_shed_s", "OBJS_animal_shed_m", "OBJS_water_mill_s", "OBJS_water_mill_m", "OBJS_silo_s",
    "OBJS_silo_m",        "OBJS_post_s",        "OBJS_post_m",     "OBJS_post_l"};

// A node the model lacks also reads as hidden, so a false result does not prove that the node
// exists.
bool FarmShown(CBgModel* model, const std::string& node) { return scenetest::NodeShown(model, node.c_str()); }

// The nodes of `all` that start with `prefix` and are shown.
std::vector<std::string> ShownOf(CBgModel* model, const std::vector<std::string>& all, const std::string& prefix)
{
    // Keeps the order of `all`, so expected vectors must be written in that order too.
    std::vector<std::string> shown;
    for (const std::string& n : all) {
        if (n.starts_with(prefix) && FarmShown(model, n)) shown.push_back(n);
    }
    return shown;
}

// One house file per size, and none for the mill or the post. All are packed on every entry,
// whatever the levels, so the loaded set shows what the models asked for.
const char* const kFarmCollisions[] = {
    "col_farm_OBJ_house_my_s.ctc",    "col_farm_OBJ_house_my_m.ctc",    "col_farm_OBJ_house_my_l.ctc",
    "col_farm_OBJ_hencoop_s.ctc",     "col_farm_OBJ_hencoop_m.ctc",     "col_farm_OBJ_animal_shed_s.ctc",
    "col_farm_OBJ_animal_shed_m.ctc", "col_farm_OBJ_silo_s1.ctc",       "col_farm_OBJ_silo_m1.ctc"};

// The farm stage over a live record, its archive with the three farm
// models, every building collision and the farm's own ground.
class FarmStage : public scenetest::LiveStageTest {
protected:
    // The applier has to be in place before a case enters the stage, because it is what carries
    // the record's farm state to the models.
    void SetUp() override
    {
        LiveStageTest::SetUp();
        SetFarmStateApplier(&ApplyFarmStateToBgModel);
    }
    // The hook is shared by the whole process, so it is cleared here or later cases would still
    // run it.
    void TearDown() override
    {
        SetFarmStateApplier(nullptr);
        LiveStageTest::TearDown();
    }
    // Call this after the record is filled in. Each call builds a new task and destroys the one
    // before it, so references from an earlier call must not be used again.
    CTaskBG& EnterFarm(bool withShadow = true)
    {
        scenetest::StageEntries entries = {{"farm_light.zem", scenetest::NodeModelImage(kFarmLightNodes)}};
        if (withShadow) {
            entries.emplace_back("shadow_farm_spring.zem", scenetest::NodeModelImage(kFarmShadowNodes));
            // The only node is called "winter", which lets a case tell the two shadow files apart
            // with FindNode.
            entries.emplace_back("shadow_farm_winter.zem", scenetest::NodeModelImage({"winter"}));
        }
        for (const char* c : kFarmCollisions) entries.emplace_back(c, scenetest::GroundMesh());
        // The ground is named after the row for the date, which Enter also uses for the archive.
        // For stage 0 a summer date gives row 71 and so "col_l71.ctc"; a fixed name would fit one
        // season only.
        entries.emplace_back("col_l" + std::to_string(GetSceneRowForDate(0)) + ".ctc", scenetest::GroundMesh());
        return Enter(0, kFarmMainNodes, entries);
    }
    // The prefix leaves out the farm's own ground, "col_l<row>.ctc". Names come back in the task's
    // order, so comparing the vector also checks the load order: house, coop, barn, silo.
    std::vector<std::string> BuildingCollisions() const
    {
        std::vector<std::string> names;
        for (const auto& hit : task->GetCollisions()) {
            if (hit->GetName().starts_with("col_farm_OBJ")) names.push_back(hit->GetName());
        }
        return names;
    }
    // Only writes the record; the stage shows it on the next EnterFarm. Choice A picks the house
    // variant and choice C the size of the post.
    void SetHouse(uint8_t level, int32_t optionA, int32_t optionC = 0)
    {
        data->farm.house.level = level;
        data->farm.house.choices[FARMMAIN::HouseState::kChoiceA] = optionA;
        data->farm.house.choices[FARMMAIN::HouseState::kChoiceC] = optionC;
    }
};

// The record is left as created, so every level and choice the models read is the lowest one.
TEST_F(FarmStage, ANewFarmShowsTheSmallBuildingsOnAllThreeModels)
{
    CTaskBG& bg = EnterFarm();
    ASSERT_NE(dynamic_cast<CFarmModel*>(bg.GetBgModel()), nullptr);
    ASSERT_NE(dynamic_cast<CFarmModel_L*>(bg.GetLightModel(0)), nullptr);
    ASSERT_NE(dynamic_cast<CFarmModel_S*>(bg.GetShadowModel()), nullptr);
    EXPECT_EQ(bg.GetLightModel(1), nullptr);
    // The main model reaches its shadow through this pointer, which has to be the very model the
    // task holds.
    EXPECT_EQ(bg.GetBgModel()->shadowProxy, bg.GetShadowModel());
    // The one-element vector also proves that the other six house nodes are hidden.
    EXPECT_EQ(ShownOf(bg.GetBgModel(), kFarmMainNodes, "OBJ_house"), std::vector<std::string>{"OBJ_house_my_s"});
    EXPECT_EQ(ShownOf(bg.GetLightModel(0), kFarmLightNodes, "OBJL_house"),
              std::vector<std::string>{"OBJL_house_my_s__NSC"});
    EXPECT_EQ(ShownOf(bg.GetShadowModel(), kFarmShadowNodes, "OBJS_house"),
              std::vector<std::string>{"OBJS_house_my_s"});
    const std::vector<std::string> small = {"OBJ_hencoop_s", "OBJ_animal_shed_s", "OBJ_water_mill_s",
                                            "OBJ_silo_s1", "OBJ_post_s"};
    std::vector<std::string> shown;
    // The prefixes run in the same order as `small`, since the names are gathered one building at
    // a time.
    for (const char* p : {"OBJ_hencoop", "OBJ_animal", "OBJ_water", "OBJ_silo", "OBJ_post"}) {
        for (const std::string& n : ShownOf(bg.GetBgModel(), kFarmMainNodes, p)) shown.push_back(n);
    }
    EXPECT_EQ(shown, small);
    // The light model has no coop nodes: its own node is left as loaded.
    EXPECT_TRUE(FarmShown(bg.GetLightModel(0), "OBJL_hencoop_m__NSC"));
    // The mill and the post are shown but bring no collision of their own.
    EXPECT_EQ(BuildingCollisions(), (std::vector<std::string>{"col_farm_OBJ_house_my_s.ctc",
                                                              "col_farm_OBJ_hencoop_s.ctc",
                                                              "col_farm_OBJ_animal_shed_s.ctc",
                                                              "col_farm_OBJ_silo_s1.ctc"}));
}

// Level and variant together pick the node, while level alone picks the collision. At 0/1 the
// model shows OBJ_house_my_m but the collision is still that of OBJ_house_my_s.
TEST_F(FarmStage, LevelsAndVariantsPickTheirEntryOnEveryModel)
{
    struct Row {
        uint8_t level;
        int32_t variant;
        const char* main;
        const char* light;
        const char* shadow;
        const char* collision;
    };
    // The main table has nine places, three variants for each of three levels: 1/2 is place 1*3+2
    // = 5, OBJ_house_my_m2, and 2/1 is place 2*3+1 = 7, OBJ_house_my_l1. At level 0 both variants
    // 1 and 2 name the medium house.
    for (const Row& r : {Row{1, 2, "OBJ_house_my_m2", "OBJL_house_my_m2__NSC", "OBJS_house_my_m",
                             "col_farm_OBJ_house_my_m.ctc"},
                         Row{2, 1, "OBJ_house_my_l1", "OBJL_house_my_l1__NSC", "OBJS_house_my_l",
                             "col_farm_OBJ_house_my_l.ctc"},
                         Row{0, 1, "OBJ_house_my_m", "OBJL_house_my_m__NSC", "OBJS_house_my_m",
                             "col_farm_OBJ_house_my_s.ctc"},
                         Row{0, 2, "OBJ_house_my_m", "OBJL_house_my_m__NSC", "OBJS_house_my_m",
                             "col_farm_OBJ_house_my_s.ctc"},
                         Row{1, 0, "OBJ_house_my_m", "OBJL_house_my_m__NSC", "OBJS_house_my_m",
                             "col_farm_OBJ_house_my_m.ctc"}}) {
        SetHouse(r.level, r.variant);
        // Fetched anew on each pass, because EnterFarm destroys the task of the pass before.
        CTaskBG& bg = EnterFarm();
        const std::string at = std::to_string(r.level) + "/" + std::to_string(r.variant);
        EXPECT_EQ(ShownOf(bg.GetBgModel(), kFarmMainNodes, "OBJ_house"), std::vector<std::string>{r.main}) << at;
        EXPECT_EQ(ShownOf(bg.GetLightModel(0), kFarmLightNodes, "OBJL_house"), std::vector<std::string>{r.light})
            << at;
        EXPECT_EQ(ShownOf(bg.GetShadowModel(), kFarmShadowNodes, "OBJS_house"), std::vector<std::string>{r.shadow})
            << at;
        // Calling front() on an empty vector is undefined, so an empty list ends the case here.
        ASSERT_FALSE(BuildingCollisions().empty());
        // The house collision is loaded first, so the front entry is enough to check it.
        EXPECT_EQ(BuildingCollisions().front(), r.collision) << at;
    }
}

// Each building is raised by one level, apart from the house and the post, which go to their
// highest value, 2.
TEST_F(FarmStage, TheUpgradedCoopBarnFeedBinsAndPostShowTheirLargerForms)
{
    data->farm.coop.level = 1;
    data->farm.barn.level = 1;
    // Both feed bin levels are raised together, so the mill and the silo are expected in their
    // larger form at the same time.
    data->farm.coop.feedBinLevel = 1;
    data->farm.barn.feedBinLevel = 1;
    SetHouse(2, 0, 2);
    CTaskBG& bg = EnterFarm();
    CBgModel* m = bg.GetBgModel();
    EXPECT_EQ(ShownOf(m, kFarmMainNodes, "OBJ_hencoop"), std::vector<std::string>{"OBJ_hencoop_m"});
    EXPECT_EQ(ShownOf(m, kFarmMainNodes, "OBJ_animal"), std::vector<std::string>{"OBJ_animal_shed_m"});
    EXPECT_EQ(ShownOf(m, kFarmMainNodes, "OBJ_water"), std::vector<std::string>{"OBJ_water_mill_m"});
    EXPECT_EQ(ShownOf(m, kFarmMainNodes, "OBJ_silo"), std::vector<std::string>{"OBJ_silo_m1"});
    EXPECT_EQ(ShownOf(m, kFarmMainNodes, "OBJ_post"), std::vector<std::string>{"OBJ_post_l"});
    // The shadow's silo names have no trailing 1, so OBJ_silo_m1 on the main model goes with
    // OBJS_silo_m here.
    EXPECT_EQ(ShownOf(bg.GetShadowModel(), kFarmShadowNodes, "OBJS_silo"), std::vector<std::string>{"OBJS_silo_m"});
    EXPECT_EQ(ShownOf(bg.GetLightModel(0), kFarmLightNodes, "OBJL_animal"),
              std::vector<std::string>{"OBJL_animal_shed_m__NSC"});
    EXPECT_EQ(BuildingCollisions(), (std::vector<std::string>{"col_farm_OBJ_house_my_l.ctc",
                                                              "col_farm_OBJ_hencoop_m.ctc",
                                                              "col_farm_OBJ_animal_shed_m.ctc",
                                                              "col_farm_OBJ_silo_m1.ctc"}));
    // The farm's own ground stays the main collision.
    ASSERT_NE(bg.GetMainCollision(), nullptr);
    // The calendar is untouched and gives row 0, hence the fixed name. Building collisions join
    // the list but must not take over as the main one.
    EXPECT_EQ(bg.GetMainCollision()->GetName(), "col_l0.ctc");
}

// The house has levels 0 to 2 and the other buildings 0 and 1, so 3 and 2 are the first values
// past the end, and 7 lies further out.
TEST_F(FarmStage, LevelsPastTheTablesShowNoEntryAndLoadNoCollision)
{
    SetHouse(3, 0);
    data->farm.coop.level = 2;
    data->farm.barn.level = 7;
    // The largest 32-bit value becomes -1 when read as a signed int, so this covers a level below
    // the table as well as one above it.
    data->farm.barn.feedBinLevel = 0xFFFFFFFFu;
    CTaskBG& bg = EnterFarm();
    EXPECT_TRUE(ShownOf(bg.GetBgModel(), kFarmMainNodes, "OBJ_house").empty());
    EXPECT_TRUE(ShownOf(bg.GetBgModel(), kFarmMainNodes, "OBJ_hencoop").empty());
    EXPECT_TRUE(ShownOf(bg.GetBgModel(), kFarmMainNodes, "OBJ_animal").empty());
    EXPECT_TRUE(ShownOf(bg.GetBgModel(), kFarmMainNodes, "OBJ_silo").empty());
    EXPECT_TRUE(ShownOf(bg.GetLightModel(0), kFarmLightNodes, "OBJL_house").empty());
    EXPECT_TRUE(ShownOf(bg.GetShadowModel(), kFarmShadowNodes, "OBJS_house").empty());
    // All nine building files are in the archive, so an empty list means that no name was looked
    // up for these levels.
    EXPECT_TRUE(BuildingCollisions().empty());
}

// The shadow is optional: without its file the pointers stay null, while the main and light models
// still select level 1, variant 1, at place 1*3+1 = 4.
TEST_F(FarmStage, WithoutItsShadowFileTheFarmHasNoShadowModel)
{
    SetHouse(1, 1);
    CTaskBG& bg = EnterFarm(false);
    EXPECT_EQ(bg.GetShadowModel(), nullptr);
    EXPECT_EQ(bg.GetBgModel()->shadowProxy, nullptr);
    ASSERT_NE(bg.GetLightModel(0), nullptr);
    EXPECT_EQ(ShownOf(bg.GetBgModel(), kFarmMainNodes, "OBJ_house"), std::vector<std::string>{"OBJ_house_my_m1"});
    EXPECT_EQ(ShownOf(bg.GetLightModel(0), kFarmLightNodes, "OBJL_house"),
              std::vector<std::string>{"OBJL_house_my_m1__NSC"});
}

TEST_F(FarmStage, TheWinterShadowFollowsTheLateNightDate)
{
    // 02:00 on the first day of spring still counts as winter.
    data->calendar.season = 0;
    // Hours before six belong to the day before, and the day before spring's day 0 lies in winter.
    data->calendar.day = 0;
    data->calendar.hour = 2;
    CTaskBG& bg = EnterFarm();
    EXPECT_NE(bg.GetShadowModel()->FindNode("winter"), nullptr);
    data->calendar.hour = 6;
    // The shadow file is chosen while loading, so the new hour needs a second entry. That entry
    // destroys the task behind `bg`, so the result is used directly.
    EXPECT_EQ(EnterFarm().GetShadowModel()->FindNode("winter"), nullptr);
}

// Runs with no stage and no live record; UpdateByGameState is called by hand to fill the node
// lists.
TEST(FarmModels, SiloNodesOutsideTheListStayHiddenAndMissingNamesKeepTheirPlace)
{
    const auto image = scenetest::NodeModelImage({"OBJ_house_my_s", "OBJ_house_my_m2", "OBJ_silo_s", "OBJ_silo_m",
                                                  "OBJ_silo_s1", "OBJ_silo_m1"});
    CFarmModel farm(image, false);
    farm.UpdateByGameState();
    ASSERT_EQ(farm.houseNodes.size(), 9u);
    // A name the model lacks leaves a null in its place. Were it skipped, OBJ_house_my_m2 would
    // move down from place 5 and level 1, variant 2 would pick the wrong node.
    EXPECT_EQ(farm.houseNodes[4], nullptr);
    EXPECT_EQ(farm.houseNodes[5], farm.FindNode("OBJ_house_my_m2"));
    // The image has no post at all, so the list is three nulls and not empty.
    EXPECT_EQ(farm.postNodes, (std::vector<pel::CBone*>{nullptr, nullptr, nullptr}));
    // Levels -1 and 2 lie just outside the two entries. The nodes without the trailing 1 must stay
    // hidden at each of the four levels, and OBJ_silo_m1 shows at level 1 alone.
    for (int level : {-1, 0, 1, 2}) {
        farm.SelectSilo(level);
        EXPECT_FALSE(FarmShown(&farm, "OBJ_silo_s")) << level;
        EXPECT_FALSE(FarmShown(&farm, "OBJ_silo_m")) << level;
        EXPECT_EQ(FarmShown(&farm, "OBJ_silo_m1"), level == 1) << level;
    }
    // Variant 2 of level 1 is place 5, the one checked above.
    farm.SelectHouse(1, 2);
    EXPECT_TRUE(FarmShown(&farm, "OBJ_house_my_m2"));
    EXPECT_FALSE(FarmShown(&farm, "OBJ_house_my_s"));
    // A variant past the three shows no house rather than the next level's.
    farm.SelectHouse(0, 5);
    // Without a check on the variant, 0*3+5 would give place 5, which is the house shown just
    // before.
    EXPECT_FALSE(FarmShown(&farm, "OBJ_house_my_m2"));

    // Built from the same image, which does hold silo nodes, to show that the light model never
    // lists them.
    CFarmModel_L lightModel(image, false);
    lightModel.UpdateByGameState();
    EXPECT_TRUE(lightModel.coopNodes.empty());
    EXPECT_TRUE(lightModel.siloNodes.empty());
    EXPECT_TRUE(lightModel.clockHands.empty());
    // With an empty list there is nothing to hide or show, so both nodes keep the visibility they
    // were loaded with.
    lightModel.SelectSilo(0);
    EXPECT_TRUE(FarmShown(&lightModel, "OBJ_silo_m1"));
    EXPECT_TRUE(FarmShown(&lightModel, "OBJ_silo_s"));
}

TEST(FarmModels, CollisionAndShadowNamesByValue)
{
    struct Row {
        int value;
        const char* house;
        const char* coop;
        const char* barn;
        const char* silo;
    };
    // Houses have three names and the other buildings two. Values 3 and -1 give null for all four,
    // which the caller reads as no collision to load.
    for (const Row& r : {Row{0, "col_farm_OBJ_house_my_s.ctc", "col_farm_OBJ_hencoop_s.ctc",
                             "col_farm_OBJ_animal_shed_s.ctc", "col_farm_OBJ_silo_s1.ctc"},
                         Row{1, "col_farm_OBJ_house_my_m.ctc", "col_farm_OBJ_hencoop_m.ctc",
                             "col_farm_OBJ_animal_shed_m.ctc", "col_farm_OBJ_silo_m1.ctc"},
                         Row{2, "col_farm_OBJ_house_my_l.ctc", nullptr, nullptr, nullptr},
                         Row{3, nullptr, nullptr, nullptr, nullptr}, Row{-1, nullptr, nullptr, nullptr, nullptr}}) {
        // Null is an expected answer here and a std::string must not be built from a null pointer,
        // so both sides are checked before the text is compared.
        auto same = [](const char* a, const char* b) {
            return a == nullptr ? b == nullptr : b != nullptr && std::string(a) == b;
        };
        EXPECT_TRUE(same(CFarmModel::GetHouseCollisionName(r.value), r.house)) << r.value;
        EXPECT_TRUE(same(CFarmModel::GetCoopCollisionName(r.value), r.coop)) << r.value;
        EXPECT_TRUE(same(CFarmModel::GetBarnCollisionName(r.value), r.barn)) << r.value;
        EXPECT_TRUE(same(CFarmModel::GetSiloCollisionName(r.value), r.silo)) << r.value;
    }
    // Three seasons share the spring file; only season 3 has one of its own.
    for (int season : {0, 1, 2}) EXPECT_STREQ(CFarmModel_S::GetFileName(season), "shadow_farm_spring.zem");
    EXPECT_STREQ(CFarmModel_S::GetFileName(3), "shadow_farm_winter.zem");
}

// Both are globals because the lambda that fills them has no captures and so cannot reach locals.
StageView g_farmView;
int g_farmViews = 0;

TEST(FarmModels, TheFarmViewReachesFurtherAndOnlyTheMainModelSetsIt)
{
    SetStageViewApplier([](const StageView& v) {
        g_farmView = v;
        ++g_farmViews;
    });
    const auto image = scenetest::NodeModelImage({});
    CTaskMainGame game;
    CTaskMainGame::SetInstance(&game);
    // Counting starts from zero here, so the totals below depend only on the calls in this case.
    g_farmViews = 0;
    // The light and shadow models take the same call but must leave the view alone, or one stage
    // would apply it several times.
    CFarmModel_L(image, false).ApplyStageView();
    CFarmModel_S(image, false).ApplyStageView();
    EXPECT_EQ(g_farmViews, 0);
    CFarmModel(image, false).ApplyStageView();
    EXPECT_EQ(g_farmViews, 1);
    EXPECT_EQ(g_farmView.farClip, 300.0f);
    EXPECT_EQ(g_farmView.composite[0], 1.1f);
    EXPECT_EQ(g_farmView.composite[1], 2.1f);
    EXPECT_EQ(g_farmView.nearClip, 20.0f);
    // Without a main game instance even the main model applies nothing, so the count stays at 1.
    CTaskMainGame::SetInstance(nullptr);
    CFarmModel(image, false).ApplyStageView();
    EXPECT_EQ(g_farmViews, 1);
    // The hook outlives the case unless it is cleared.
    SetStageViewApplier(nullptr);

    // Stages 0 and 1 both get the farm classes. The second argument picks the part: 0 the main
    // model, 1 the light, kShadowPart the shadow.
    for (int stage : {0, 1}) {
        std::unique_ptr<CBgModel> m(NewStageModel(stage, 0, image, false));
        std::unique_ptr<CBgModel> l(NewStageModel(stage, 1, image, false));
        std::unique_ptr<CBgModel> s(NewStageModel(stage, kShadowPart, image, false));
        // On a reference typeid gives the object's real class, and it must match exactly, where
        // dynamic_cast would also accept a derived class.
        const CBgModel& mainModel = *m;
        const CBgModel& lightModel = *l;
        const CBgModel& shadowModel = *s;
        EXPECT_EQ(typeid(mainModel), typeid(CFarmModel));
        EXPECT_EQ(typeid(lightModel), typeid(CFarmModel_L));
        EXPECT_EQ(typeid(shadowModel), typeid(CFarmModel_S));
    }
}

} // namespace
