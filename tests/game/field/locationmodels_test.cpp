/*
 * Checks how stage models react to the game record: water, villas, seasonal collisions, doors,
 * makers, fireplaces, television and smoke. Stage cases fill the record and then enter, because
 * most choices are made while loading; other cases build a model straight from an image. Effects
 * go through process-wide hooks, which the fixtures replace with functions that record each start,
 * stop and tint in globals. Those hooks must be set before a model is built, as some models start
 * smoke in their constructor, and must stay until the last model has stopped its effects.
 */
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "archivefixture.h"
#include "bgfixture.h"
#include "livestagefixture.h"
#include "ctc/ctcwriter.h"
#include "disc/arcbuilder.h"
#include "game/chara/chit.h"
#include "data/tvprogrammecliptable.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldmap.h"
#include "game/field/locationmodels.h"
#include "render/devicefixture.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "rules/script/eventvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "scenedata/scenedatawriter.h"

namespace {

namespace sw = pel::scenew;
using LocationFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// One mesh serves for every collision here, since the cases look at names and flags and not at
// shape.
std::vector<uint8_t> LocationGround() { return scenetest::GroundMesh(); }

class LocationStage : public scenetest::LiveStageTest {
protected:
    // Takes only variables stored in block B. On any other id the assertion leaves this helper
    // before the write, so slotsB is never indexed with another block's slot.
    void SetVariable(uint32_t id, int32_t value)
    {
        const auto slot = FARMMAIN::EventVars::SlotOf(id);
        ASSERT_TRUE(slot && slot->block == FARMMAIN::EventVars::Block::B);
        data->events.slotsB[slot->index] = value;
    }
};

const std::vector<std::string> kHillNodes = {"OBJ_villa", "OBJ_cp_waterfall_ON", "OBJ_cp_lake_OFF", "OBJ_cp_lake_ON"};

// Variable 1025 decides the water: 2 shows the waterfall and the full lake, 1 shows
// OBJ_cp_lake_OFF instead. Story flag 0 decides the villa on the main model, the light and the
// collision together.
TEST_F(LocationStage, TheBackHillFollowsItsVillaFlagAndTheWaterVariable)
{
    const LocationFiles files = {{"backhill_light.zem", scenetest::NodeModelImage({"OBJ_villa__NSC"})},
                                 {"col_backhill_OBJ_villa.ctc", LocationGround()}};
    SetVariable(1025, 2);
    CTaskBG& bg = Enter(14, kHillNodes, files);
    ASSERT_NE(dynamic_cast<CBackhillModel*>(bg.GetBgModel()), nullptr);
    ASSERT_NE(dynamic_cast<CBackhillModel_L*>(bg.GetLightModel(0)), nullptr);
    EXPECT_FALSE(Shown(bg.GetBgModel(), "OBJ_villa"));
    EXPECT_FALSE(Shown(bg.GetLightModel(0), "OBJ_villa__NSC"));
    // The file is in the archive on both entries, so its absence here comes from the flag being
    // unset.
    EXPECT_FALSE(Loaded("col_backhill_OBJ_villa.ctc"));
    EXPECT_TRUE(Shown(bg.GetBgModel(), "OBJ_cp_waterfall_ON"));
    EXPECT_TRUE(Shown(bg.GetBgModel(), "OBJ_cp_lake_ON"));
    EXPECT_FALSE(Shown(bg.GetBgModel(), "OBJ_cp_lake_OFF"));

    // Both values change before the second entry, because the stage reads them while it loads.
    SetVariable(1025, 1);
    data->SetStoryFlag(0);
    CTaskBG& again = Enter(14, kHillNodes, files);
    EXPECT_TRUE(Shown(again.GetBgModel(), "OBJ_villa"));
    EXPECT_TRUE(Loaded("col_backhill_OBJ_villa.ctc"));
    EXPECT_FALSE(Shown(again.GetBgModel(), "OBJ_cp_waterfall_ON"));
    EXPECT_FALSE(Shown(again.GetBgModel(), "OBJ_cp_lake_ON"));
    EXPECT_TRUE(Shown(again.GetBgModel(), "OBJ_cp_lake_OFF"));
}

// The image leaves out OBJ_cp_lake_OFF and the villa, so both lists hold a null.
TEST(LocationModels, WaterNeedsAllThreeNodesAndMissingNamesKeepTheirPlace)
{
    const auto image = scenetest::NodeModelImage({"OBJ_cp_waterfall_ON", "OBJ_cp_lake_ON"});
    CBackhillModel hill(image, false);
    hill.UpdateByGameState();
    ASSERT_EQ(hill.waterNodes.size(), 3u);
    EXPECT_EQ(hill.waterNodes[1], nullptr);
    EXPECT_EQ(hill.villaNodes, std::vector<pel::CBone*>{nullptr});
    // With one of the three nodes absent the water is not switched at all; otherwise both ON nodes
    // would vanish with nothing to replace them. ShowVilla has to get past its null entry as well.
    hill.SetWaterfallFlowing(false);
    hill.ShowVilla(false);
    EXPECT_TRUE(pel::IsNodeVisible(hill.FindNode("OBJ_cp_waterfall_ON"), false));
    EXPECT_TRUE(pel::IsNodeVisible(hill.FindNode("OBJ_cp_lake_ON"), false));
}

TEST(LocationModels, SeasonalCollisionTables)
{
    struct Row {
        int season;
        bool villa;
        const char* beach;
        const char* town;
    };
    // Only summer has a beach file of its own and only winter a town file; the other seasons fall
    // back to spring. The villa changes the beach name in any season, as in season 2 with
    // "col_beach_spring_villaON.ctc".
    for (const Row& r : {Row{0, false, "col_beach_spring.ctc", "col_southtown_spring.ctc"},
                         Row{1, true, "col_beach_summer_villaON.ctc", "col_southtown_spring.ctc"},
                         Row{1, false, "col_beach_summer.ctc", "col_southtown_spring.ctc"},
                         Row{2, true, "col_beach_spring_villaON.ctc", "col_southtown_spring.ctc"},
                         Row{3, false, "col_beach_spring.ctc", "col_southtown_winter.ctc"}}) {
        EXPECT_STREQ(CBeachModel::GetCollisionName(r.season, r.villa), r.beach) << r.season;
        EXPECT_STREQ(CSouthtownModel::GetCollisionName(r.season), r.town) << r.season;
    }
}

class SeaHouse : public LocationStage {
protected:
    // Both lights come from the same image, so any difference between them is made by the code.
    // The two collisions packed are the ones the dates in the case below ask for.
    CTaskBG& EnterBeach()
    {
        const auto light = scenetest::NodeModelImage({"OBJ_villa__NSC", "OBJ_seahouse__NSC"});
        return Enter(8, {"OBJ_villa"},
                     {{"beach_light.zem", light},
                      {"beach_light_after_0.zem", light},
                      {"col_beach_summer_villaON.ctc", LocationGround()},
                      {"col_beach_spring.ctc", LocationGround()}});
    }
    // Reads through `task` and so follows the latest entry.
    bool LightShown() { return Shown(task->GetLightModel(0), "OBJ_seahouse__NSC"); }
};

TEST_F(SeaHouse, ShowsInSummerOrForTheChosenPartnerOnlyOnTheFirstLight)
{
    data->calendar.season = 1;
    data->calendar.day = 3;
    data->calendar.hour = 12;
    // Story flag 2 is the beach villa: it shows the node and picks the villaON collision.
    data->SetStoryFlag(2);
    CTaskBG& bg = EnterBeach();
    ASSERT_NE(dynamic_cast<CBeachModel_L*>(bg.GetLightModel(1)), nullptr);
    EXPECT_TRUE(LightShown());
    EXPECT_TRUE(Shown(bg.GetBgModel(), "OBJ_villa"));
    EXPECT_EQ(bg.GetMainCollision()->GetName(), "col_beach_summer_villaON.ctc");

    // At 02:00 on the first summer day the late-night date is still spring.
    data->calendar.day = 0;
    // Takes effect on the next entry. That entry also ends the task behind `bg`, so the checks
    // from here on go through `task`.
    data->calendar.hour = 2;
    data->storyFlags[2] = 0;
    EnterBeach();
    EXPECT_FALSE(LightShown());
    EXPECT_EQ(task->GetMainCollision()->GetName(), "col_beach_spring.ctc");
    // The after-light is never switched.
    EXPECT_TRUE(Shown(task->GetLightModel(1), "OBJ_seahouse__NSC"));

    // The other way to show the house: relation record 26 at its highest stage. Season 3 is not
    // summer, and at 02:00 on day 0 the season before it counts, which is not summer either.
    data->villagers.GetRelationRecord(26)->stage = FARMMAIN::RelationRecord::kMaxStage;
    data->calendar.season = 3;
    EnterBeach();
    EXPECT_TRUE(LightShown());
}

TEST_F(LocationStage, AHospitalDoorHidesItsNodeAndDisablesItsCollision)
{
    // Set before entering, so the loaded stage has to pick the open door up from the record.
    data->OpenDoor(8);
    CTaskBG& bg = Enter(30, {"OBJ_door_0", "OBJ_door_1"},
                        {{"col_northtown_hospital_2f_door_0.ctc", LocationGround()},
                         {"col_northtown_hospital_2f_door_1.ctc", LocationGround()}});
    auto* hospital = dynamic_cast<CHospital2FModel*>(bg.GetBgModel());
    ASSERT_NE(hospital, nullptr);
    // The list follows the node numbers and not the door numbers: door 8 is place 0 and door 7 is
    // place 1.
    ASSERT_EQ(hospital->doorCollisions.size(), 2u);
    CHit* door0 = hospital->doorCollisions[0];
    CHit* door1 = hospital->doorCollisions[1];
    ASSERT_TRUE(door0 && door1);
    EXPECT_EQ(door1->GetName(), "col_northtown_hospital_2f_door_1.ctc");
    // Door 8 was open when the stage loaded.
    EXPECT_FALSE(Shown(hospital, "OBJ_door_0"));
    EXPECT_NE(door0->m_flags & CHit::kFlagDoorOpen, 0u);

    // Goes to the model directly. The node and its collision must change together, or the player
    // would meet an unseen door or walk into a visible one.
    hospital->SetDoorOpen(7, true);
    EXPECT_FALSE(Shown(hospital, "OBJ_door_1"));
    EXPECT_NE(door1->m_flags & CHit::kFlagDoorOpen, 0u);
    // Door 3 is not in this building, so it gets the "Dummy" name, and closing it must not touch
    // door 7, which is still open.
    EXPECT_EQ(hospital->GetDoorCollisionName(3), "Dummy");
    hospital->SetDoorOpen(3, false);
    EXPECT_FALSE(Shown(hospital, "OBJ_door_1"));
    EXPECT_NE(door1->m_flags & CHit::kFlagDoorOpen, 0u);

    hospital->SetDoorOpen(7, false);
    EXPECT_TRUE(Shown(hospital, "OBJ_door_1"));
    EXPECT_EQ(door1->m_flags & CHit::kFlagDoorOpen, 0u);
    // This time the door is opened in the record, and the loaded model follows at once without a
    // new entry. The mask now holds bits 7 and 8, 128+256 = 384.
    data->OpenDoor(7);
    EXPECT_EQ(data->doorMask, (1u << 7) | (1u << 8));
    EXPECT_FALSE(Shown(hospital, "OBJ_door_1"));
    EXPECT_FALSE(data->IsDoorClosed(7));
    data->CloseDoor(7);
    EXPECT_TRUE(Shown(hospital, "OBJ_door_1"));
    EXPECT_TRUE(data->IsDoorClosed(7));
}

// Three pairs, one for each maker; an upgraded building shows one node of each pair.
const std::vector<std::string> kMakerNodes = {"OBJ_maker1_00", "OBJ_maker1_01", "OBJ_maker2_00",
                                              "OBJ_maker2_01", "OBJ_maker3_00", "OBJ_maker3_01"};

// The class follows the stage id: stage 37 gives the larger coop although the coop's level in the
// record is never raised.
TEST_F(LocationStage, UpgradedBuildingsShowTheirMakersAndLevelZeroSwitchesNone)
{
    // Flag A moves the first maker from _00 to _01. The second has no flag set and stays at _00.
    data->farm.coop.SetFlagA();
    CTaskBG& coop = Enter(37, kMakerNodes, {});
    ASSERT_NE(dynamic_cast<CHencoopModel_M*>(coop.GetBgModel()), nullptr);
    EXPECT_FALSE(Shown(coop.GetBgModel(), "OBJ_maker1_00"));
    EXPECT_TRUE(Shown(coop.GetBgModel(), "OBJ_maker1_01"));
    EXPECT_TRUE(Shown(coop.GetBgModel(), "OBJ_maker2_00"));
    EXPECT_FALSE(Shown(coop.GetBgModel(), "OBJ_maker2_01"));

    // Flag C acts on the third maker only, so the first still hides its _01 node.
    data->farm.barn.flagC = 1;
    CTaskBG& barn = Enter(39, kMakerNodes, {});
    ASSERT_NE(dynamic_cast<CShedModel_M*>(barn.GetBgModel()), nullptr);
    EXPECT_FALSE(Shown(barn.GetBgModel(), "OBJ_maker1_01"));
    EXPECT_FALSE(Shown(barn.GetBgModel(), "OBJ_maker3_00"));
    EXPECT_TRUE(Shown(barn.GetBgModel(), "OBJ_maker3_01"));

    CTaskBG& plain = Enter(38, kMakerNodes, {});
    ASSERT_NE(dynamic_cast<CShedModel*>(plain.GetBgModel()), nullptr);
    // The plain building switches no makers, so both nodes of every pair stay as loaded.
    for (const std::string& n : kMakerNodes) EXPECT_TRUE(Shown(plain.GetBgModel(), n.c_str())) << n;
}

TEST(LocationModels, TheDoorMaskReadsClosedOutsideItsBits)
{
    FARMMAIN::FarmMainData record;
    // The mask covers doors 0 to 14. Opening -1, 15, 16 or 100 sets no bit, and asking about them
    // reads as closed.
    for (int i : {-1, 15, 16, 100}) {
        record.OpenDoor(i);
        EXPECT_TRUE(record.IsDoorClosed(i)) << i;
    }
    EXPECT_EQ(record.doorMask, 0u);
    // The highest door that can open; its neighbour 15 still reads as closed.
    record.OpenDoor(14);
    EXPECT_FALSE(record.IsDoorClosed(14));
    EXPECT_TRUE(record.IsDoorClosed(15));
}

TEST(LocationModels, DoorClassesListTheirDoorsInLoadOrder)
{
    const auto image = scenetest::NodeModelImage({"OBJ_door_0", "OBJ_door_1", "OBJ_door_2"});
    CHotel2FModel hotel(image, false);
    // Fills the door list. The places follow the names' suffixes, so doors 6, 4 and 5 take places
    // 0, 1 and 2.
    hotel.UpdateByGameState();
    EXPECT_EQ(hotel.GetDoorCollisionName(6), "col_northtown_hotel_2f_door_0.ctc");
    EXPECT_EQ(hotel.GetDoorCollisionName(4), "col_northtown_hotel_2f_door_1.ctc");
    EXPECT_EQ(hotel.GetDoorCollisionName(5), "col_northtown_hotel_2f_door_2.ctc");
    EXPECT_EQ(hotel.GetDoorCollisionName(1), "Dummy");
    // A door whose collision is missing keeps its place.
    hotel.AddDoorCollision(6, nullptr);
    // Door 4 is place 1 and has had no collision added, yet its node must still hide, and door 6's
    // node must not hide in its stead.
    hotel.SetDoorOpen(4, true);
    EXPECT_FALSE(pel::IsNodeVisible(hotel.FindNode("OBJ_door_1"), false));
    EXPECT_TRUE(pel::IsNodeVisible(hotel.FindNode("OBJ_door_0"), false));
    // Each of these stages has to be built as a door model, or its doors could not be switched.
    for (int stage : {19, 23, 24, 30, 48}) {
        std::unique_ptr<CBgModel> m(NewStageModel(stage, 0, image, false));
        EXPECT_NE(dynamic_cast<CDoorModel*>(m.get()), nullptr) << stage;
    }
}

} // namespace

namespace {

namespace zwl = pel::zemw;

struct FireMainGame : CTaskMainGame {};

// Globals, because the hooks are plain functions and have no fixture to write to.
std::vector<pel::CTPeater*> g_started;
std::vector<std::string> g_startedNames;
std::vector<pel::CTPeater*> g_stopped;
// Eight distinct addresses to hand out as effects.
char g_effectSlots[8];

// The slot is the number of starts so far: the first start gets slot 0, and a ninth would get 8 %
// 8 = 0 again. The pointers lead to no real effect and must never be read through.
pel::CTPeater* StartFake(const char* name, const Eigen::Vector3f*, const void*)
{
    // Stand-ins: only their addresses are compared.
    auto* effect = reinterpret_cast<pel::CTPeater*>(&g_effectSlots[g_started.size() % 8]);
    g_started.push_back(effect);
    g_startedNames.emplace_back(name);
    return effect;
}

// Copies the pointers, because the list belongs to the model, which empties it once its fire is
// out.
void StopFake(const void*, const std::vector<pel::CTPeater*>& attached)
{
    g_stopped.insert(g_stopped.end(), attached.begin(), attached.end());
}

class Fireplace : public ::testing::Test {
protected:
    // The recorders are emptied first, as they still hold what an earlier case left. The game
    // instance is needed too: without it no fire is lit.
    void SetUp() override
    {
        g_started.clear();
        g_startedNames.clear();
        g_stopped.clear();
        SetStageEffectStarter(StartFake);
        SetAttachedEffectStopper(StopFake);
        CTaskMainGame::SetInstance(&game);
    }
    // Models local to a case are gone by now, so the stopper was still in place when they were
    // destroyed.
    void TearDown() override
    {
        CTaskMainGame::SetInstance(nullptr);
        SetStageEffectStarter(nullptr);
        SetAttachedEffectStopper(nullptr);
    }
    FireMainGame game;
};

TEST_F(Fireplace, LitTwiceStartsOneFireAndOutEndsEveryAttachedEffect)
{
    const auto image = scenetest::NodeModelImage({});
    CHillCottageModel cottage(image, false);
    cottage.SetFireplaceLit(true);
    cottage.SetFireplaceLit(true);
    // The second call finds the fire already lit and must not start another effect, which would
    // burn on top of the first.
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_startedNames[0], "obj_004_fireplace");
    // Slot 7 differs from slot 0, which the fire received, so the two can be told apart in the
    // stop list.
    pel::CTPeater* other = reinterpret_cast<pel::CTPeater*>(&g_effectSlots[7]);
    cottage.AttachEffect(other);
    cottage.SetFireplaceLit(false);
    // Putting the fire out stops everything attached to the model, in the order it was attached,
    // and not just the fire.
    EXPECT_EQ(g_stopped, (std::vector<pel::CTPeater*>{g_started[0], other}));
    EXPECT_TRUE(cottage.attachedEffects.empty());
    // Going out also resets the lit state, so lighting again starts a second effect.
    cottage.SetFireplaceLit(true);
    EXPECT_EQ(g_started.size(), 2u);
    g_stopped.clear();
}

TEST_F(Fireplace, NothingStartsWithoutTheMainGameOrAnEffect)
{
    const auto image = scenetest::NodeModelImage({});
    // With no main game the call is refused and fireLit stays false, which is why the next attempt
    // is not taken for a repeat.
    CTaskMainGame::SetInstance(nullptr);
    CLibraryHouse2FModel library(image, false);
    library.SetFireplaceLit(true);
    EXPECT_FALSE(library.fireLit);
    CTaskMainGame::SetInstance(&game);
    // A starter that returns null still leaves the fire marked as lit, but no null may end up in
    // attachedEffects, as the stopper is given that list.
    SetStageEffectStarter([](const char*, const Eigen::Vector3f*, const void*) -> pel::CTPeater* { return nullptr; });
    library.SetFireplaceLit(true);
    EXPECT_TRUE(library.fireLit);
    EXPECT_TRUE(library.attachedEffects.empty());
    for (int stage : {35, 44, 53, 55}) {
        std::unique_ptr<CBgModel> m(NewStageModel(stage, 0, image, false));
        EXPECT_NE(dynamic_cast<CFireplaceModel*>(m.get()), nullptr) << stage;
    }
}

// The smallest model with a television: one node, bounds, and the material "mat_tv_screen" whose
// sampler names the texture "tv_boot". The smoke cases use it too, because they need a material to
// hold a colour.
zwl::Bytes ScreenModelImage()
{
    zwl::NodeDesc root;
    root.name = "root";
    zwl::Chunk modl("MODL");
    modl.Add(zwl::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zwl::Chunk& c : zwl::Nodes({root})) modl.Add(std::move(c));
    zwl::Chunk samp("SAMP", {}, {zwl::String("NAME", "g_tex"), zwl::String("TXFM", "tv_boot"), zwl::Sampler(0, 0)});
    modl.Add(zwl::Chunk("MATR", {}, {zwl::String("NAME", "mat_tv_screen"), zwl::String("SNAM", "none"), samp}));
    return zwl::Image({zwl::Version(3, 1.0f), modl});
}

class Television : public ::testing::Test {
protected:
    // Puts two programmes in place of the built table: number 0 with three pictures and number 1
    // with none.
    void SetUp() override { TvProgrammeClipTable::Use(programmes); }
    // Drops the case's table so that later cases read the built one.
    void TearDown() override { TvProgrammeClipTable::Use({}); }
    std::vector<std::vector<std::string>> programmes = {{"news0_0", "news0_1", "news0_2"}, {}};
    zwl::Bytes image = ScreenModelImage();
};

TEST_F(Television, AProgrammeCyclesEveryThirtyFirstFrameAndHidingRestoresTheScreen)
{
    CTownCottageModel cottage(image, false);
    cottage.UpdateByGameState();
    ASSERT_NE(cottage.tvScreen, nullptr);
    // Without a shader program the material binds no texture; bind one as
    // the file would and look the screen up again.
    pel::MaterialSampler binding;
    binding.textureName = "tv_boot";
    cottage.tvScreen->m_textures.push_back(binding);
    TvScreen::Find(cottage);
    EXPECT_EQ(cottage.tvTextureName, "tv_boot");
    cottage.UpdateMain();
    // The frame counter stands still while no programme is on.
    EXPECT_EQ(cottage.tvFrame, 0);
    cottage.ShowTvProgramme(0);
    EXPECT_EQ(cottage.tvProgramme, 0);
    std::vector<int> seen;
    // Three pictures of 31 frames each make 93 frames: the picture goes to 1 at frame 31, to 2 at
    // 62 and back to 0 at 93.
    for (int frame = 1; frame <= 31 * 3; ++frame) {
        const int before = cottage.tvPicture;
        cottage.UpdateMain();
        // Records each frame on which the picture changed, so an early, late or extra change shows
        // up in the list.
        if (cottage.tvPicture != before) seen.push_back(frame);
        if (frame % 31 == 0) {
            EXPECT_EQ(cottage.tvScreen->m_textures[0].texture,
                      pel::FindTexture(programmes[0][size_t(cottage.tvPicture)]));
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{31, 62, 93}));
    EXPECT_EQ(cottage.tvPicture, 0);

    // Both numbers go back to -1 and the screen gets its first texture again, found by the name
    // TvScreen::Find stored.
    cottage.HideTvProgramme();
    EXPECT_EQ(cottage.tvPicture, -1);
    EXPECT_EQ(cottage.tvProgramme, -1);
    EXPECT_EQ(cottage.tvScreen->m_textures[0].texture, pel::FindTexture("tv_boot"));
    // Forty frames are more than one picture's 31, so a programme still running would have moved
    // on by now.
    for (int i = 0; i < 40; ++i) cottage.UpdateMain();
    EXPECT_EQ(cottage.tvPicture, -1);
}

// The built programme table, no fixture: the screen's texture names the key.
TEST(TelevisionProgrammes, OneKeyStaysAndTenKeysStartAgain)
{
    // Holds the textures for the whole case, since the name lookup hands out pointers to them.
    std::vector<std::unique_ptr<pel::CTexture>> textures;
    for (const char* key : {"COLORBAR1_1", "FISHING_HOUR1_1", "FISHING_HOUR3_2", "FISHING_HOUR2_3",
                                   "FISHING_HOUR2_4", "FISHING_HOUR3_5", "FISHING_HOUR3_6"}) {
        textures.push_back(std::make_unique<pel::CTexture>());
        pel::RegisterTextureName(textures.back().get(), key);
    }
    const zwl::Bytes image = ScreenModelImage();
    CTownCottageModel cottage(image, false);
    cottage.UpdateByGameState();
    ASSERT_NE(cottage.tvScreen, nullptr);
    // Gives the material a sampler at place 0, which both the screen and `shown` use.
    cottage.tvScreen->m_textures.push_back(pel::MaterialSampler{});
    const auto shown = [&] {
        const pel::CTexture* t = cottage.tvScreen->m_textures[0].texture;
        return t != nullptr ? t->m_name : std::string("<none>");
    };

    cottage.ShowTvProgramme(1);
    // A programme with one picture wraps round to itself at frames 31, 62 and 93, so the screen
    // never changes.
    for (int frame = 0; frame <= 31 * 3; ++frame) {
        EXPECT_EQ(shown(), "COLORBAR1_1") << frame;
        cottage.UpdateMain();
    }

    cottage.ShowTvProgramme(5);
    std::vector<std::string> seen = {shown()};
    // Sampled at the start and then every 31 frames up to 310, which gives eleven names. The row
    // has ten, so the last sample must be the first picture again.
    for (int frame = 1; frame <= 31 * 10; ++frame) {
        cottage.UpdateMain();
        if (frame % 31 == 0) seen.push_back(shown());
    }
    const std::span<const std::string> row = TvProgrammeClipTable::GetPictures(5);
    std::vector<std::string> expected(row.begin(), row.end());
    expected.push_back("FISHING_HOUR1_1");
    EXPECT_EQ(seen, expected);
}

TEST_F(Television, ProgrammesOutsideTheTableOrWithoutPicturesChangeNothing)
{
    CTownCottageModel cottage(image, false);
    cottage.UpdateByGameState();
    cottage.ShowTvProgramme(0);
    // The table holds two programmes, so 29, -1 and 5 are out of range, and 1 is in range but
    // empty. Each request is ignored and programme 0 keeps running.
    for (int p : {29, -1, 1, 5}) {
        cottage.ShowTvProgramme(p);
        EXPECT_EQ(cottage.tvProgramme, 0) << p;
    }
    // Without a screen nothing happens.
    const auto plain = scenetest::NodeModelImage({});
    CTownCottageModel bare(plain, false);
    // This image has no screen material, so there is nothing to show a programme on and
    // tvProgramme stays at -1.
    bare.UpdateByGameState();
    bare.ShowTvProgramme(0);
    EXPECT_EQ(bare.tvProgramme, -1);
}

} // namespace

namespace {

// Keeps only the first colour component, which is enough to see whether a changed colour arrived.
struct TintCall {
    const pel::CTPeater* effect;
    float r;
    int draw;
};
std::vector<TintCall> g_tints;

void TintFake(const pel::CTPeater* effect, const float* rgb, int draw) { g_tints.push_back({effect, rgb[0], draw}); }

// Adds a tint recorder and a live record to the fireplace hooks, since smoke depends on the season
// and the hour.
class Smoke : public Fireplace {
protected:
    void SetUp() override
    {
        Fireplace::SetUp();
        g_tints.clear();
        SetStageEffectTinter(TintFake);
        live = std::make_unique<FARMMAIN::ScopedLiveGame>(data.get());
        SetSceneGameState(&state);
    }
    // Undoes SetUp in reverse, so the scene state is withdrawn before the live game it reads is
    // gone.
    void TearDown() override
    {
        SetSceneGameState(nullptr);
        live.reset();
        SetStageEffectTinter(nullptr);
        Fireplace::TearDown();
    }
    // Stores the pointer and not the colour, so the caller's array must outlive every update, and
    // a later write to it is seen by the model. The model needs at least one material.
    static void GiveBaseColor(CBgModel& model, float* rgb, uint32_t count = 3)
    {
        pel::MaterialParameter p;
        p.name = "BaseColor";
        p.variant = 1;
        p.value = rgb;
        p.count = count;
        model.GetMaterial(0)->m_parameters.push_back(p);
    }
    std::unique_ptr<FARMMAIN::FarmMainData> data = std::make_unique<FARMMAIN::FarmMainData>();
    std::unique_ptr<FARMMAIN::ScopedLiveGame> live;
    FARMMAIN::LiveSceneGameState state;
    zwl::Bytes image = ScreenModelImage();
};

TEST_F(Smoke, TheForestSmokeFollowsTheBaseColourAndHidesBeforeSix)
{
    CForestModel forest(image, false);
    // The smoke is started by the constructor, so the starter hook has to be set before the model
    // is made.
    ASSERT_EQ(g_startedNames, std::vector<std::string>{"obj_007_smoke"});
    forest.UpdateEffects();
    EXPECT_TRUE(g_tints.empty()); // no colour yet
    float rgb[3] = {0.5f, 0.25f, 0.125f};
    GiveBaseColor(forest, rgb);
    // At 05:59 the smoke is still tinted but gets draw 0; at 06:00 draw becomes 1.
    data->calendar.hour = 5;
    data->calendar.minute = 59;
    forest.UpdateEffects();
    data->calendar.hour = 6;
    data->calendar.minute = 0;
    // Written straight into the array the material points at, so the second tint must read 0.75
    // without the parameter being set again.
    rgb[0] = 0.75f;
    forest.UpdateEffects();
    ASSERT_EQ(g_tints.size(), 2u);
    EXPECT_EQ(g_tints[0].effect, g_started[0]);
    EXPECT_EQ(g_tints[0].draw, 0);
    EXPECT_EQ(g_tints[0].r, 0.5f);
    EXPECT_EQ(g_tints[1].draw, 1);
    EXPECT_EQ(g_tints[1].r, 0.75f);
}

TEST_F(Smoke, TheSouthTownSmokesInWinterAndOnlyItsMainModelIsTinted)
{
    {
        CSouthtownModel autumn(image, false);
        EXPECT_TRUE(g_started.empty());
    }
    // Day 4 keeps clear of day 0, whose early hours still count as the season before.
    data->calendar.season = 3;
    data->calendar.day = 4;
    CSouthtownModel town(image, false);
    CSouthtownModel_L light(image, false);
    // Town and light each start an effect, so the single tint below shows that the light ignores
    // the call and not that it has no smoke.
    ASSERT_EQ(g_started.size(), 2u);
    float rgb[3] = {1, 1, 1};
    GiveBaseColor(town, rgb);
    GiveBaseColor(light, rgb);
    town.UpdateEffects();
    light.UpdateEffects();
    ASSERT_EQ(g_tints.size(), 1u);
    EXPECT_EQ(g_tints[0].effect, g_started[0]);
    // A colour of fewer than three floats is not read.
    CForestModel forest(image, false);
    GiveBaseColor(forest, rgb, 2);
    forest.UpdateEffects();
    // The forest has smoke and a BaseColor, but with a count of 2, so the tint count stays at 1.
    EXPECT_EQ(g_tints.size(), 1u);
}

// Stop calls of the released models' effects, and those off the thread
// the stage runs on.
std::atomic<int> g_stopCalls{0};
// Atomic, as the stopper may be called from a thread other than the one that reads it.
std::atomic<int> g_stopsOffThread{0};
std::thread::id g_stageThread;

// Compares the calling thread with the one noted in SetUp. The vector needs no lock, because the
// releaser joins its thread before the stage goes on.
void ProbeStop(const void*, const std::vector<pel::CTPeater*>& attached)
{
    g_stopped.insert(g_stopped.end(), attached.begin(), attached.end());
    ++g_stopCalls;
    if (std::this_thread::get_id() != g_stageThread) ++g_stopsOffThread;
}

// Checks on which thread effects are stopped. Models are deleted on a thread of their own, so a
// stop left to the destructor would be counted in g_stopsOffThread.
class StageRelease : public LocationStage {
protected:
    void SetUp() override
    {
        LocationStage::SetUp();
        g_started.clear();
        g_startedNames.clear();
        g_stopped.clear();
        g_stopCalls = 0;
        g_stopsOffThread = 0;
        g_stageThread = std::this_thread::get_id();
        SetStageEffectStarter(StartFake);
        SetAttachedEffectStopper(ProbeStop);
        // Each model goes on a thread of its own, as on the release thread.
        StageReleaser releaser;
        // Joining at once means the model is gone when the call returns, so the counts can be read
        // right after a release.
        releaser.model = [](CBgModel* m) { std::thread([m] { delete m; }).join(); };
        SetStageReleaser(releaser);
        CTaskMainGame::SetInstance(&game);
        // A date well inside winter, so that the town's models smoke.
        data->calendar.season = 3;
        data->calendar.day = 4;
    }
    void TearDown() override
    {
        // Runs first because it drops the task, whose models still need the releaser and the
        // stopper. Clearing the hooks earlier would lose those stops.
        LocationStage::TearDown();
        SetStageReleaser({});
        SetStageEffectStarter(nullptr);
        SetAttachedEffectStopper(nullptr);
    }
    // Loads three models that smoke in winter: the town, its light and its after-light.
    CTaskBG& EnterWinterTown()
    {
        const auto light = scenetest::NodeModelImage({});
        return Enter(6, {}, {{"southtown_light.zem", light}, {"southtown_light_after_0.zem", light},
                             {"col_southtown_winter.ctc", LocationGround()}});
    }
    FireMainGame game;
};

TEST_F(StageRelease, EveryModelStopsItsEffectsOnTheStageThread)
{
    EnterWinterTown();
    ASSERT_EQ(g_started.size(), 3u) << "the town and its two lights smoke in winter";
    task.reset();
    // One call for each model, all made on the stage thread before the models are handed over for
    // deletion.
    EXPECT_EQ(g_stopCalls, 3);
    EXPECT_EQ(g_stopsOffThread, 0);
    EXPECT_EQ(g_stopped.size(), 3u);
}

TEST_F(StageRelease, AStageChangeStopsTheLeavingStagesEffectsOnTheStageThread)
{
    CTaskBG& bg = EnterWinterTown();
    ASSERT_EQ(g_started.size(), 3u);
    // Copied before the change, because the next stage could add its own starts to g_started.
    const std::vector<pel::CTPeater*> leaving = g_started;
    images.push_back(scenetest::NodeModelImage({}));
    // The next stage's archive must be on disk before ChangeScene, and it is named after the
    // winter row of stage 2.
    WriteStageArchive(StageName(GetSceneRowForDate(2)), {{StageName(GetSceneRowForDate(2)) + ".zem", images.back()}});
    bg.ChangeScene(2);
    EXPECT_EQ(g_stopsOffThread, 0);
    // Only the old stage's effects are stopped, each once and in the order they were started.
    EXPECT_EQ(g_stopped, leaving);
}

} // namespace
