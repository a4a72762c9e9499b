/*
 * Checks the player in two settings. One fixture packs models and motions into an in-memory
 * archive and builds whole players from it, to see which body, textures, tools and held items they
 * end up with; the other runs the state and event logic frame by frame on a player without a
 * model. Fake services stand in for the rest of the game: tests set their fields as input and read
 * back what the player wrote to them. Fields that the constructor reads, such as the selected
 * item, must be set before the player is made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "charafakes.h"
#include "disc/arcbuilder.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cliftmodel.h"
#include "game/chara/cpets.h"
#include "game/chara/cplayer.h"
#include "game/chara/motionlist.h"
#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/modelfixture.h"
#include "spawnplayer.h"
#include "storage/arc/carcmng.h"
#include "support/memoryarc.h"
#include "zem/zemwriter.h"

namespace {

namespace pzw = pel::zemw;
using PlayerFiles = std::vector<std::pair<std::string, pzw::Bytes>>;

constexpr float kPlDegree = std::numbers::pi_v<float> / 180.0f;

// Nodes under "root", the first named after the file so a test can tell
// which file a model came from.
pzw::Bytes PlTaggedModel(const std::string& file, const std::vector<std::string>& nodes,
                         std::vector<pzw::Chunk> materials = {})
{
    // The tag is a child of the root, next to the requested nodes, so lookups by the real node
    // names are not affected by it.
    pzw::NodeDesc root;
    root.name = "root";
    pzw::NodeDesc tag;
    tag.name = "file:" + file;
    root.children.push_back(tag);
    for (const std::string& n : nodes) {
        pzw::NodeDesc d;
        d.name = n;
        root.children.push_back(d);
    }
    pzw::Chunk modl("MODL");
    modl.Add(pzw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (pzw::Chunk& c : pzw::Nodes({root})) modl.Add(std::move(c));
    const size_t count = materials.size();
    for (pzw::Chunk& m : materials) modl.Add(std::move(m));
    // One mesh is added for each material, so a part's material can be reached through its mesh as
    // well as by name.
    for (size_t i = 0; i < count; ++i) modl.Add(modeltest::Mesh(0, uint32_t(i)));
    return pzw::Image({pzw::Version(3, 1.0f), modl});
}

// A part material drawn by "body" with texture "own"; the first carries
// the body's colour.
pzw::Chunk PlPart(const std::string& name, bool colour = false)
{
    // Seeing "own" on a material later means that no other texture has been put on it. The
    // starting VTrans of 0.25 serves the same purpose for the eye shift.
    std::vector<pzw::Chunk> more = {modeltest::SamplerChunk("g_tex", "own", 0, 0)};
    if (colour) more.push_back(modeltest::Uniform("BaseColor", {0.25f, 0.5f, 0.75f, 1.0f}));
    more.push_back(modeltest::Uniform("VTrans", {0.25f}));
    return modeltest::Material(name, "body", std::move(more));
}

const std::vector<std::string> kPlBodyNodes = {"Item",  "L_weapon", "R_weapon", "L_hand", "R_hand",
                                               "R_toe", "L_toe",    "head",     "pelvis"};

// One animation over frames 0..40, named after its item.
pzw::Bytes PlMotion(const std::string& name)
{
    // Forty frames leave room for the frames that tests seek to, including the step marks at 2 and
    // 26.
    const pzw::Chunk channel = pzw::Channel(0, true, 0, 0, {pzw::Key{0, 1, {0, 0, 0}}, pzw::Key{40, 1, {1, 0, 0}}});
    return pzw::Image({pzw::Animation(name, 0, 40, 0, {"root"}, {channel})});
}

std::string PlFile(const pel::CModel& model)
{
    // Searching backwards from position 0 makes rfind a prefix test. The 5 characters of "file:"
    // are cut off, and a model without a tag gives an empty string.
    for (const auto& node : model.m_nodes) {
        if (node->GetName().rfind("file:", 0) == 0) return node->GetName().substr(5);
    }
    return {};
}

std::string PlFirstTexture(const pel::CMaterial* material)
{
    // The placeholder keeps an absent material or an empty texture list apart from a wrong texture
    // name in a failure message.
    if (material == nullptr || material->m_textures.empty()) return "(none)";
    return std::string(material->m_textures[0].textureName);
}

float PlEyeShift(const CCharaBase& body)
{
    // The result is -1 when the material or its parameter cannot be found, a value that no test
    // expects as a shift.
    const float* v = pel::FindNamedParameter(body.FindMaterial("mat_ch_000_00_eye"), "VTrans", 0);
    return v != nullptr ? *v : -1.0f;
}

// The archives of the player: body models, the motions (one may be left
// out), tool and item models; and the services and manager a field gives.
class PlayerBuild : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        modeltest::ProgramDesc body{"body"};
        // The colour takes four floats, 16 bytes, so VTrans is laid out directly after it.
        body.uniforms = {{"BaseColor", 0, 16, 0}, {"VTrans", 16, 4, 0}};
        Program(body);
        // Only registered names can be resolved to a texture. Tests rely on the gaps too:
        // "it_common_052_77" is left out so that its lookup fails.
        for (const char* name : {"own", "tex_ch_000_00_head_C3", "tex_ch_000_00_body_C3", "tex_ch_000_00_eye_C",
                                 "tex_ch_000_03_head_A", "tex_ch_000_03_body_A", "tofu", "tex_hoe_3",
                                 "it_common_052_01"}) {
            pel::RegisterTextureName(Texture(name), name);
        }
        pel::CreateArcMng();
        CCharaMng::Create();
        services.cursorStyle = 3;
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. Players held by a test's own locals are already gone, and the
        // archive is released while the arc manager still exists.
        delete CCharaMng::GetInstance();
        arc.reset();
        pel::DestroyArcMng();
        ModelTest::TearDown();
    }

    void Archive(const std::string& missingMotion = {}, const PlayerFiles& more = {})
    {
        pel::tools::ArcBuilder b;
        // ASSERT_TRUE returns from the lambda only: a refused entry fails the test, but the
        // entries after it are still added.
        auto add = [&](const std::string& name, const pzw::Bytes& bytes) { ASSERT_TRUE(b.AddData(name, 0, bytes)); };
        add("ch_000_00.zem",
            PlTaggedModel("ch_000_00", kPlBodyNodes,
                          {PlPart("mat_ch_000_00_head", true), PlPart("mat_ch_000_00_body"),
                           PlPart("mat_ch_000_00_eye")}));
        // The body of variant 3 keeps the "000_00" material names and has a bag in place of the
        // eye, which the fallback test depends on.
        add("ch_000_03.zem",
            PlTaggedModel("ch_000_03", kPlBodyNodes,
                          {PlPart("mat_ch_000_00_head", true), PlPart("mat_ch_000_00_body"),
                           PlPart("mat_ch_000_00_bag")}));
        for (std::string_view name : CPlayer::kMotionNames) {
            if (name != missingMotion) add(std::string(name) + ".zem", PlMotion(std::string(name)));
        }
        for (const auto& [name, bytes] : more) add(name, bytes);
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
    }
    std::unique_ptr<CPlayer> Make()
    {
        // Code 1 with variant 0 selects the body "ch_000_00". Archive has to run first, since the
        // constructor loads its models and motions from there.
        return std::make_unique<CPlayer>(1, 0, nullptr, 5);
    }

    charatest::FakeStateView state;
    charatest::FakeCharaServices services;
    std::unique_ptr<pel_test::MemoryArc> arc;
};

TEST_F(PlayerBuild, ThePlayerAndItsBodyHoldTheMotionsInListOrder)
{
    Archive();
    const std::unique_ptr<CPlayer> player = Make();
    CCharaBase* body = player->GetBodyModel();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(player->m_animations.size(), CPlayer::kMotionCount);
    ASSERT_EQ(body->m_animations.size(), CPlayer::kMotionCount);
    // Player and body each hold the whole list, and the same index must mean the same motion in
    // both, because motions are played on the two by index.
    for (size_t i = 0; i < CPlayer::kMotionCount; ++i) {
        EXPECT_EQ(player->GetAnimation(i)->GetName(), CPlayer::kMotionNames[i]) << i;
        EXPECT_EQ(body->GetAnimation(i)->GetName(), CPlayer::kMotionNames[i]) << i;
    }
    EXPECT_EQ(PlFile(*body), "ch_000_00");
    EXPECT_TRUE(player->IsHiddenBySuspend()) << "only the body shows";
    EXPECT_TRUE(player->IsIdle());
    EXPECT_TRUE(player->IsReady());
    EXPECT_EQ(player->GetMotionIndex(), CPlayer::kMotionStand);
    EXPECT_EQ(body->GetMotionIndex(), CPlayer::kMotionStand);
    EXPECT_FLOAT_EQ(player->GetSpeedFactor(), 0.8f);
    EXPECT_EQ(player->GetHeldCommonModel(), -1);
    EXPECT_NE(player->GetItemNode(), nullptr);
    // The pointer must belong to the current body, so replacing the body means looking these links
    // up again.
    EXPECT_EQ(player->GetRightHandBone(), body->FindNode("R_hand")) << "the bone links point into the body";
}

TEST_F(PlayerBuild, AMissingMotionKeepsAnEmptySlotAndOneLineOnPlayerAndBody)
{
    Archive("mo_medium_kirikae");
    charatest::LogLines log;
    const std::unique_ptr<CPlayer> player = Make();
    // The casts give both elements one type, which a braced list in a range-for needs.
    for (const CCharaBase* model : {static_cast<const CCharaBase*>(player.get()),
                                    static_cast<const CCharaBase*>(player->GetBodyModel())}) {
        ASSERT_EQ(model->m_animations.size(), CPlayer::kMotionCount);
        EXPECT_EQ(model->GetAnimation(11)->GetChannels().size(), 0u) << "the missing one is empty";
        // Slot 11 stays in place although it is empty. If it were dropped, each later motion would
        // move down by one and the index constants would name the wrong motions.
        EXPECT_EQ(model->GetAnimation(12)->GetName(), "mo_medium_kirikae_a");
        EXPECT_EQ(model->GetAnimation(140)->GetName(), "mo_medium_okarina_end");
    }
    int lines = 0;
    for (const std::string& line : log.Lines()) {
        if (line.find("mo_medium_kirikae.zem") != std::string::npos) ++lines;
    }
    EXPECT_EQ(lines, 2) << "one for the player, one for the body";
}

TEST(PlayerMotionList, EachNameTakesOneSlotWhateverTheItemHolds)
{
    // No fixture here, so the test makes the arc manager itself and destroys it at the end.
    pel::CreateArcMng();
    pel::tools::ArcBuilder b;
    const pzw::Chunk channel = pzw::Channel(0, true, 0, 0, {pzw::Key{0, 1, {0, 0, 0}}, pzw::Key{4, 1, {1, 0, 0}}});
    ASSERT_TRUE(b.AddData("two.zem", 0,
                          pzw::Image({pzw::Animation("first", 0, 4, 0, {"root"}, {channel}),
                                      pzw::Animation("second", 0, 4, 0, {"root"}, {channel})})));
    ASSERT_TRUE(b.AddData("none.zem", 0, pzw::Image({pzw::Version(3, 1.0f)})));
    ASSERT_TRUE(b.AddData("one.zem", 0, PlMotion("one")));
    {
        // The inner scope ends the life of the archive and the model before the arc manager is
        // destroyed.
        pel_test::MemoryArc arc(b.Build());
        charatest::LogLines log;
        pel::CModel model;
        const std::vector<std::string> names = {"two", "none", "absent", "one"};
        // The result counts the names that gave a motion, "two" and "one", while the model still
        // gets four slots. Of the two animations in the first item only "first" is kept, so "one"
        // lands in slot 3 as its place in the list says.
        EXPECT_EQ(LoadMotionList(model, names, "test"), 2u);
        ASSERT_EQ(model.m_animations.size(), 4u);
        EXPECT_EQ(model.GetAnimation(0)->GetName(), "first");
        EXPECT_EQ(model.GetAnimation(3)->GetName(), "one");
        // An item without a motion and an absent item are reported differently, one line each in
        // list order; the extra animation in "two" is dropped without a line.
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_NE(log.Lines()[0].find("none.zem holds no motion; slot 1"), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[1].find("absent.zem missing; it stays empty"), std::string::npos) << log.Lines()[1];
    }
    pel::DestroyArcMng();
}

TEST_F(PlayerBuild, ASelectedRucksackItemIsCarriedFromTheStart)
{
    Archive({}, {{"it_turnip.zem", PlTaggedModel("it_turnip", {})}});
    // All of this is set before Make, because the constructor already decides what the player is
    // carrying.
    services.mainGame = true;
    services.hasPlayerObject = true;
    services.carryShown = true;
    services.selectedItem = 7;
    services.selectedFlag = 0;
    services.itemModels[7] = "it_turnip";
    const std::unique_ptr<CPlayer> player = Make();
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitCarrying));
    EXPECT_EQ(player->GetHeldItemId(), 7);
    EXPECT_EQ(services.hands, (std::pair<int32_t, uint8_t>{7, 0}));
    ASSERT_EQ(player->GetHeldItemModels().size(), 1u);
    EXPECT_EQ(PlFile(*player->GetHeldItemModels()[0]->model), "it_turnip");
    EXPECT_EQ(player->GetMotionIndex(), CPlayer::kMotionCarryStand);
    EXPECT_EQ(player->GetBodyModel()->GetMotionIndex(), CPlayer::kMotionCarryStand);

    // The map object shows nothing carried: the plain stand.
    services.carryShown = false;
    // The second player still carries the item; the switch changes only the motion chosen for it.
    const std::unique_ptr<CPlayer> hidden = Make();
    EXPECT_TRUE(hidden->TestStateBit(CPlayer::kBitCarrying));
    EXPECT_EQ(hidden->GetMotionIndex(), CPlayer::kMotionStand);
}

TEST_F(PlayerBuild, ABodyRebuiltWhileCarryingShowsTheItemWithThePlayersMotionAndFrame)
{
    Archive({}, {{"it_turnip.zem", PlTaggedModel("it_turnip", {})}});
    services.mainGame = true;
    services.selectedItem = 7;
    services.itemModels[7] = "it_turnip";
    const std::unique_ptr<CPlayer> player = Make();
    // Motion 35 at frame 12 differs from what a fresh body would start with, so the checks below
    // show that both were copied from the player.
    player->PlayMotionEx(35, true, 0.0f);
    player->SetMotionFrame(12.0f);
    const int remembered = services.rememberedSelects;
    player->SetupBodyModel(1, 0);
    CCharaBase* body = player->GetBodyModel();
    EXPECT_EQ(services.rememberedSelects, remembered + 1);
    // Exactly one entry: the rebuild shows the item again without leaving the earlier one beside
    // it.
    ASSERT_EQ(player->GetHeldItemModels().size(), 1u);
    EXPECT_EQ(PlFile(*player->GetHeldItemModels()[0]->model), "it_turnip");
    EXPECT_EQ(body->GetMotionIndex(), 35);
    EXPECT_FLOAT_EQ(body->GetMotionFrame(), 12.0f);
    EXPECT_TRUE(player->IsReady());
}

TEST_F(PlayerBuild, TheCostumeTexturesFollowVariantCostumeAndColour)
{
    Archive();
    services.hasLook = true;
    // Variant 0, costume 3 and colour 2, which give the letter C and the digit 3 in the names
    // below.
    services.look = {0, 3, 2};
    const std::unique_ptr<CPlayer> player = Make();
    player->RefreshCostume();
    const CCharaBase& body = *player->GetBodyModel();
    EXPECT_EQ(PlFirstTexture(body.FindMaterial("mat_ch_000_00_head")), "tex_ch_000_00_head_C3");
    EXPECT_EQ(PlFirstTexture(body.FindMaterial("mat_ch_000_00_body")), "tex_ch_000_00_body_C3");
    EXPECT_EQ(PlFirstTexture(body.FindMaterial("mat_ch_000_00_eye")), "tex_ch_000_00_eye_C");
    // The name and the texture pointer are separate fields, so a name change alone would still
    // draw the old texture.
    EXPECT_EQ(body.FindMaterial("mat_ch_000_00_head")->m_textures[0].texture, pel::FindTexture("tex_ch_000_00_head_C3"));

    struct Row {
        int32_t code, variant, costume, colour;
        const char *head, *bodyName, *eye;
    };
    // Colours 0, 1 and 2 become A, B and C, and the out-of-range 7 falls back to A. The costume
    // digit depends on the part: variant 0 has it on head and body, variant 2 on the head only,
    // code 2 on the body only, variant 3 on neither, and the eye has none in any row.
    for (const Row& r : std::vector<Row>{
             {1, 0, 3, 2, "tex_ch_000_00_head_C3", "tex_ch_000_00_body_C3", "tex_ch_000_00_eye_C"},
             {1, 2, 4, 1, "tex_ch_000_02_head_B4", "tex_ch_000_02_body_B", "tex_ch_000_02_eye_B"},
             {1, 10, 5, 0, "tex_ch_000_10_head_A5", "tex_ch_000_10_body_A5", "tex_ch_000_10_eye_A"},
             {2, 0, 1, 7, "tex_ch_047_00_head_A", "tex_ch_047_00_body_A1", "tex_ch_047_00_eye_A"},
             {1, 3, 2, 0, "tex_ch_000_03_head_A", "tex_ch_000_03_body_A", "tex_ch_000_03_eye_A"},
         }) {
        // The names are put together without asking whether such textures exist; most of these
        // rows name textures that the fixture does not register.
        const CPlayer::PartTextureNames n = CPlayer::BuildPartTextureNames(r.code, r.variant, r.costume, r.colour);
        EXPECT_EQ(n.head, r.head) << r.variant;
        EXPECT_EQ(n.body, r.bodyName) << r.variant;
        EXPECT_EQ(n.eye, r.eye) << r.variant;
    }
}

TEST_F(PlayerBuild, VariantThreeFallsBackToTheCommonPartsAndDressesTheBag)
{
    Archive();
    const std::unique_ptr<CPlayer> player = Make();
    player->SetupBodyModel(1, 3);
    const CCharaBase& body = *player->GetBodyModel();
    EXPECT_EQ(PlFile(body), "ch_000_03");
    // The materials are looked up under "000_03" first in vain, since this model names them
    // "000_00"; the textures still carry the variant's own number.
    EXPECT_EQ(PlFirstTexture(body.FindMaterial("mat_ch_000_00_head")), "tex_ch_000_03_head_A");
    EXPECT_EQ(PlFirstTexture(body.FindMaterial("mat_ch_000_00_body")), "tex_ch_000_03_body_A");
    EXPECT_EQ(PlFirstTexture(body.FindMaterial("mat_ch_000_00_bag")), "tofu");
}

TEST_F(PlayerBuild, TheExpressionVariantShiftsTheBodysEye)
{
    Archive();
    const std::unique_ptr<CPlayer> player = Make();
    const CCharaBase& body = *player->GetBodyModel();
    ASSERT_FLOAT_EQ(PlEyeShift(body), 0.25f);
    player->SetExpressionVariant(true);
    // The shift is set, not added: on gives 0.5 and off gives 0, and the 0.25 from the model file
    // does not come back.
    EXPECT_FLOAT_EQ(PlEyeShift(body), 0.5f);
    player->SetExpressionVariant(false);
    EXPECT_FLOAT_EQ(PlEyeShift(body), 0.0f);
}

TEST_F(PlayerBuild, TheTintedEffectTakesTheBodysColour)
{
    Archive();
    const std::unique_ptr<CPlayer> player = Make();
    // The time of day tints the registered body; a colour of its own shows.
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    player->GetBodyModel()->GetMaterial(0)->SetParameterValues("BaseColor", colour, 4);
    EXPECT_EQ(player->GetBodyModel()->GetBaseColour(), Eigen::Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    // The player hands out the body's own material, so a colour set on the body is the one the
    // player reports.
    EXPECT_EQ(player->GetMaterial(0), player->GetBodyModel()->GetMaterial(0));
    // A player that was never given a model has no body to take a colour from, and both ways of
    // spawning return null.
    CPlayer bare;
    EXPECT_EQ(bare.SpawnTintedEffect("cha_003_rungrass", Eigen::Vector3f::Zero(), Eigen::Vector3f::Zero(), 1.0f),
              nullptr);
    EXPECT_EQ(bare.SpawnTintedEffectAt("cha_003_rungrass", Eigen::Vector3f::Zero(), Eigen::Vector3f::Zero()), nullptr);
}

Eigen::Vector4f PlQuat(int axis, float degrees)
{
    // The order is x, y, z, w with half angles: -75 degrees about z gives z = -0.609 and w =
    // 0.793.
    Eigen::Vector4f q(0, 0, 0, std::cos(degrees * kPlDegree * 0.5f));
    q[axis] = std::sin(degrees * kPlDegree * 0.5f);
    return q;
}

TEST_F(PlayerBuild, ToolsHangByTheirFamilyAndTheOldOneGoesFirst)
{
    Archive({}, {{"tool_sickle.zem", PlTaggedModel("tool_sickle", {})},
                 {"tool_hoe.zem", PlTaggedModel("tool_hoe", {}, {PlPart("mat_hoe")})},
                 {"tool_can.zem", PlTaggedModel("tool_can", {"shower_point"})},
                 {"seed_bag.zem", PlTaggedModel("seed_bag", {})}});
    // Models are listed under the first number of a tool family, textures under the exact tool: 3
    // finds the model at 0, and 13 finds the model at 8 but its texture at 13.
    services.toolModels = {{0, "tool_sickle"}, {8, "tool_hoe"}, {32, "tool_can"}, {52, "seed_bag"}};
    services.toolTextures = {{13, "tex_hoe_3"}};
    const std::unique_ptr<CPlayer> player = Make();
    CCharaBase& body = *player->GetBodyModel();

    EXPECT_EQ(player->AttachToolModel(3), 3);
    ASSERT_EQ(player->GetToolModels().size(), 1u);
    // The reference is valid only until the next AttachToolModel, which releases this entry.
    const CPlayer::ToolModelEntry& sickle = *player->GetToolModels()[0];
    EXPECT_EQ(sickle.root->GetParent(), body.FindNode("R_hand"));
    // -75 degrees about z after the 180-degree start turn about x.
    const Eigen::Vector4f start = PlQuat(0, 180.0f), extra = PlQuat(2, -75.0f);
    // The quaternion product start * extra, written out. The start turn is (1, 0, 0, 0), so the
    // result is close to (0.793, 0.609, 0, 0); with the factors swapped, y would change its sign.
    const Eigen::Vector4f expected(start.w() * extra.x() + start.x() * extra.w() + start.y() * extra.z() -
                                       start.z() * extra.y(),
                                   start.w() * extra.y() - start.x() * extra.z() + start.y() * extra.w() +
                                       start.z() * extra.x(),
                                   start.w() * extra.z() + start.x() * extra.y() - start.y() * extra.x() +
                                       start.z() * extra.w(),
                                   start.w() * extra.w() - start.x() * extra.x() - start.y() * extra.y() -
                                       start.z() * extra.z());
    // The comparison is by component, so the negated quaternion would fail here although it
    // describes the same rotation.
    EXPECT_TRUE(sickle.root->m_rotation.isApprox(expected, 1e-5f)) << sickle.root->m_rotation.transpose();
    EXPECT_EQ(player->GetShowerPoint(), nullptr);
    EXPECT_FALSE(player->IsToolOnItemNode());
    EXPECT_FALSE(sickle.model->cullEnabled);

    // The can: its shower point; the sickle is unhung and released first.
    player->AttachToolModel(32);
    ASSERT_EQ(player->GetToolModels().size(), 1u);
    // A single child shows that the sickle's root left the hand before the can was hung there.
    EXPECT_EQ(body.FindNode("R_hand")->GetChildren().size(), 1u);
    // The freed sickle's memory may hold the can now: compare by the entry.
    EXPECT_EQ(player->GetToolModels()[0]->toolId, 32);
    EXPECT_EQ(body.FindNode("R_hand")->GetChildren()[0], player->GetToolModels()[0]->root);
    ASSERT_NE(player->GetShowerPoint(), nullptr);
    EXPECT_EQ(player->GetShowerPoint()->GetName(), "shower_point");

    // Grade 13 of the hoe: the family's model, its own texture.
    player->AttachToolModel(13);
    // The shower point belongs to the can's model, so it has to be cleared when that model is
    // released.
    EXPECT_EQ(player->GetShowerPoint(), nullptr);
    ASSERT_EQ(player->GetToolModels().size(), 1u);
    CAppModel& hoe = *player->GetToolModels()[0]->model;
    EXPECT_NE(hoe.FindNode("file:tool_hoe"), nullptr);
    EXPECT_EQ(PlFirstTexture(hoe.GetMesh(0)->m_material), "tex_hoe_3");

    // Seeds hang hidden on "Item".
    player->AttachToolModel(52);
    ASSERT_EQ(player->GetToolModels().size(), 1u);
    EXPECT_TRUE(player->IsToolOnItemNode());
    // For a tool on the item node the entry is also kept as the item node's tool, and the two
    // pointers must agree.
    EXPECT_EQ(player->GetItemNodeTool(), player->GetToolModels()[0].get());
    EXPECT_EQ(player->GetToolModels()[0]->root->GetParent(), player->GetItemNode());
    EXPECT_FALSE(player->GetToolModels()[0]->model->visible);

    // A tool without a model item: nothing is hung.
    EXPECT_EQ(player->AttachToolModel(16), 16);
    // The returned number is not a sign of success: 16 came back although no model was hung. The
    // earlier tool is gone all the same.
    EXPECT_TRUE(player->GetToolModels().empty());
    EXPECT_TRUE(player->GetItemNode()->GetChildren().empty());
}

TEST_F(PlayerBuild, HeldItemsChooseTheirModelAndFallBack)
{
    Archive({}, {{"it_419.zem", PlTaggedModel("it_419", {})},
                 {"it_296.zem", PlTaggedModel("it_296", {})},
                 {"it_192.zem", PlTaggedModel("it_192", {})},
                 {"it_egg.zem", PlTaggedModel("it_egg", {})},
                 {"it_common_003_00.zem", PlTaggedModel("it_common_003_00", {})},
                 {"it_common_999_00.zem", PlTaggedModel("it_common_999_00", {})},
                 {"it_common_001_00.zem", PlTaggedModel("it_common_001_00", {})},
                 {"it_common_028_00.zem", PlTaggedModel("it_common_028_00", {})}});
    // Item 5 has a model name without a file and item 6 has no name at all, two cases with
    // different fallbacks below.
    services.itemModels = {{419, "it_419"}, {296, "it_296"}, {192, "it_192"}, {30, "it_egg"}, {5, "it_gone"}};
    const std::unique_ptr<CPlayer> player = Make();
    auto shown = [&](int32_t item, uint8_t flag) {
        const CPlayer::HeldItemModelEntry* e = player->ShowHeldItemModel(item, flag, false);
        return e != nullptr ? PlFile(*e->model) : std::string("(none)");
    };
    // On map 3 item 296 borrows the model of item 419; on map 10 it shows its own.
    services.mapId = 3;
    EXPECT_EQ(shown(296, 0), "it_419");
    services.mapId = 10;
    EXPECT_EQ(shown(296, 0), "it_296");
    EXPECT_EQ(shown(30, 1), "it_192") << "a set flag shows the wrapped model";
    EXPECT_EQ(shown(5, 0), "it_common_003_00") << "a missing file";
    EXPECT_EQ(shown(6, 0), "it_common_999_00") << "no model name";
    // Item 421 is the value for empty hands: nothing is shown, and the model of the previous item
    // is removed as well.
    EXPECT_EQ(shown(421, 0), "(none)");
    EXPECT_TRUE(player->GetHeldItemModels().empty());

    // Follows the node (kept apart from it) or hangs under it.
    player->ShowHeldItemModel(30, 0, false);
    ASSERT_EQ(player->GetHeldItemModels().size(), 1u);
    // An item that follows the node has no parent and must be placed separately; one that hangs
    // under "Item" moves with it through the hierarchy.
    EXPECT_EQ(player->GetHeldItemModels()[0]->followsItemNode, 1);
    EXPECT_EQ(player->GetHeldItemModels()[0]->model->m_root.GetParent(), nullptr);
    player->ShowHeldItemModel(296, 0, false);
    EXPECT_EQ(player->GetHeldItemModels()[0]->followsItemNode, 0);
    EXPECT_EQ(player->GetHeldItemModels()[0]->model->m_root.GetParent(), player->GetItemNode());
    player->ShowHeldItemModel(30, 0, true);
    // Hiding scales the root to zero; the entry and its model stay in place.
    EXPECT_EQ(player->GetHeldItemModels()[0]->model->m_root.m_scale, Eigen::Vector3f::Zero()) << "hidden";

    // The common models: 28 and 29 hang under "Item", others follow; a
    // missing one falls back.
    player->SetHeldItemModel(28);
    ASSERT_EQ(player->GetHeldItemModels().size(), 1u);
    EXPECT_EQ(PlFile(*player->GetHeldItemModels()[0]->model), "it_common_028_00");
    EXPECT_EQ(player->GetHeldItemModels()[0]->followsItemNode, 0);
    EXPECT_EQ(player->GetHeldItemModels()[0]->model->m_root.GetParent(), player->GetItemNode());
    EXPECT_EQ(player->GetHeldCommonModel(), 28);
    player->SetHeldItemModel(40);
    ASSERT_EQ(player->GetHeldItemModels().size(), 1u);
    // Number 40 has no file in this archive, so the common model 1 is used, and it follows the
    // node instead of hanging under it.
    EXPECT_EQ(PlFile(*player->GetHeldItemModels()[0]->model), "it_common_001_00");
    EXPECT_EQ(player->GetHeldItemModels()[0]->followsItemNode, 1);
    // The root of model 28 was taken off the node when the new model replaced it; left there, it
    // would be a child whose entry has been released.
    EXPECT_TRUE(player->GetItemNode()->GetChildren().empty());

    player->ClearHeldItemModels();
    EXPECT_TRUE(player->GetHeldItemModels().empty());
}

TEST_F(PlayerBuild, AHeldItemWearsItsOwnTextureOnASharedModel)
{
    Archive({}, {{"it_common_052_00.zem", PlTaggedModel("it_common_052_00", {}, {PlPart("mat_item")})}});
    // Both items share one model file and differ only in the texture name, of which only the first
    // is registered.
    services.itemModels = {{23, "it_common_052_00"}, {24, "it_common_052_00"}};
    services.itemTextures = {{23, "it_common_052_01"}, {24, "it_common_052_77"}};
    const std::unique_ptr<CPlayer> player = Make();
    const CPlayer::HeldItemModelEntry* e = player->ShowHeldItemModel(23, 0, false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(PlFile(*e->model), "it_common_052_00");
    EXPECT_EQ(PlFirstTexture(e->model->m_materials[0].get()), "it_common_052_01");
    EXPECT_EQ(e->model->m_materials[0]->m_textures[0].texture, pel::FindTexture("it_common_052_01"));
    e = player->ShowHeldItemModel(24, 0, false);
    ASSERT_NE(e, nullptr);
    // The failed lookup leaves the model's own texture. The previous item's texture does not show
    // up either, although both items use the same file.
    EXPECT_EQ(PlFirstTexture(e->model->m_materials[0].get()), "own") << "a texture the archives lack";
}

TEST_F(PlayerBuild, TheHandsTakeABoughtItemOrACommonModel)
{
    Archive({}, {{"it_egg.zem", PlTaggedModel("it_egg", {})},
                 {"it_common_001_00.zem", PlTaggedModel("it_common_001_00", {})},
                 {"it_common_028_00.zem", PlTaggedModel("it_common_028_00", {})},
                 {"it_common_029_00.zem", PlTaggedModel("it_common_029_00", {})}});
    services.itemModels = {{30, "it_egg"}};
    const std::unique_ptr<CPlayer> player = Make();
    // With -1 the item shows its own model; a number of 0 or above, like 28 below, picks a common
    // model instead.
    player->TakeItemInHands(30, -1);
    EXPECT_TRUE(player->IsCarrying());
    ASSERT_EQ(player->GetHeldItemModels().size(), 1u);
    EXPECT_EQ(PlFile(*player->GetHeldItemModels()[0]->model), "it_egg");
    EXPECT_EQ(player->GetHeldCommonModel(), -1);
    player->TakeItemInHands(30, 28);
    ASSERT_EQ(player->GetHeldItemModels().size(), 1u);
    EXPECT_EQ(PlFile(*player->GetHeldItemModels()[0]->model), "it_common_028_00");
    EXPECT_EQ(player->GetHeldItemModels()[0]->model->m_root.GetParent(), player->GetItemNode());
    EXPECT_EQ(player->GetHeldCommonModel(), 28);

    // What the player's map object does for a blessing: the model under
    // "Item" while the player eats on the spot, paused until it is done.
    player->ClearStateBit(CPlayer::kBitCarrying);
    // Bit and models are both cleared, so the end of the meal finds nothing that it would have to
    // put back in the hands.
    player->ClearHeldItemModels();
    player->StartEatOnTheSpot(1);
    EXPECT_TRUE(player->SetHeldItemModel(29));
    ASSERT_EQ(player->GetHeldItemModels().size(), 1u);
    EXPECT_EQ(player->GetHeldItemModels()[0]->model->m_root.GetParent(), player->GetItemNode());
    EXPECT_TRUE(player->IsPaused());
    bool done = false;
    // The limit of 300 steps, 5 seconds at 60 per second, turns a meal that does not finish into a
    // failed check instead of an endless loop.
    for (int i = 0; i < 300 && !done; ++i) {
        done = player->StepEatOnTheSpot(1);
        // The update advances the player's motion between steps and has to do so while the player
        // is paused.
        player->Update(1.0f / 60.0f);
    }
    EXPECT_TRUE(done);
    EXPECT_FALSE(player->IsPaused());
    EXPECT_TRUE(player->GetHeldItemModels().empty()) << "nothing was carried";
    EXPECT_FALSE(player->IsCarrying());
}

TEST_F(PlayerBuild, TheLiftModelHangsOnTheItemNode)
{
    Archive({}, {{"it_box.zem", PlTaggedModel("it_box", {})}});
    const std::unique_ptr<CPlayer> player = Make();
    // Detaching with nothing attached is allowed and reports false. A name without a file also
    // gives false and leaves no lift model behind.
    EXPECT_FALSE(player->DetachLiftModel());
    EXPECT_FALSE(player->AttachLiftModel("it_gone"));
    EXPECT_EQ(player->GetLiftModel(), nullptr);
    ASSERT_TRUE(player->AttachLiftModel("it_box"));
    EXPECT_EQ(player->GetLiftModel()->m_root.GetParent(), player->GetItemNode());
    EXPECT_TRUE(player->DetachLiftModel());
    EXPECT_TRUE(player->GetItemNode()->GetChildren().empty());
}

TEST_F(PlayerBuild, ANewBodyKeepsTheToolInTheHandAndTheLiftModelOnTheItemNode)
{
    Archive({}, {{"tool_sickle.zem", PlTaggedModel("tool_sickle", {})},
                 {"seed_bag.zem", PlTaggedModel("seed_bag", {})},
                 {"it_box.zem", PlTaggedModel("it_box", {})}});
    services.toolModels = {{0, "tool_sickle"}, {52, "seed_bag"}};
    const std::unique_ptr<CPlayer> player = Make();
    // The sickle hangs on the right hand, the seeds on the item node.
    for (const int32_t tool : {3, 52}) {
        // Tool and lift model are attached before the body is replaced, so their parent nodes are
        // about to be deleted with it. In the second round the body is already variant 3 and is
        // rebuilt from the same model.
        ASSERT_EQ(player->AttachToolModel(tool), tool);
        ASSERT_TRUE(player->AttachLiftModel("it_box"));
        // The old body is deleted at once here; its memory may hold the new one.
        player->SetupBodyModel(player->GetModelCode(), 3);
        CCharaBase& body = *player->GetBodyModel();
        ASSERT_EQ(PlFile(body), "ch_000_03");
        ASSERT_EQ(player->GetToolModels().size(), 1u) << tool;
        // The expected parent is looked up in the new body. A pointer remembered from the old one
        // would prove nothing, since the memory may have been reused.
        const pel::geom::Transform* hand = tool == 3 ? body.FindNode("R_hand") : body.FindNode("Item");
        EXPECT_EQ(player->GetToolModels()[0]->root->GetParent(), hand) << tool;
        EXPECT_EQ(player->GetItemNode(), body.FindNode("Item"));
        ASSERT_NE(player->GetLiftModel(), nullptr);
        EXPECT_EQ(player->GetLiftModel()->m_root.GetParent(), player->GetItemNode()) << tool;
        // Both are detached at the end of each round, so the second tool starts with empty nodes.
        player->DetachToolModels();
        EXPECT_TRUE(player->DetachLiftModel());
        EXPECT_TRUE(body.FindNode("R_hand")->GetChildren().empty());
        EXPECT_TRUE(player->GetItemNode()->GetChildren().empty());
    }
}

// The frame, on a player without a model.
class PlayerFrame : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so the player was made with the fakes'
    // default values and sees these only from its first frame on.
    PlayerFrame()
    {
        services.mainGame = true;
        services.hasPlayerObject = true;
        services.mapId = 4;
    }
    void Frame()
    {
        // The state runs first and the update follows, with a time step of zero, so nothing in
        // these tests changes through elapsed time.
        player->ExecState();
        player->Update(0.0f);
    }
    charatest::FakeStateView state;
    charatest::FakeCharaServices services;
    charatest::ActivePlayer<CPlayer> player;
};

TEST_F(PlayerFrame, EnteringAndLeavingEventModeResetsTheEventMotionEachTime)
{
    player->ChangePlayerState(&CPlayer::IdleState);
    player->MoveTo({10.0f, 0.0f, 10.0f, 1.0f}, 1.0f);
    Frame();
    EXPECT_EQ(player->GetEventMotion(), 0);

    // In: the event move starts (its request clears the motion again).
    services.frozen = true;
    // The request resets the event motion to 0, which is why the 7 is set after it; set earlier,
    // it would be lost before the frame.
    player->RequestAction(&CPlayer::EventEatAction);
    player->SetTalkFlag(false);
    player->SetEventMotion(7);
    services.frozen = true;
    Frame();
    EXPECT_EQ(player->GetEventMotion(), 255) << "an eating action is busy: no event move";
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventEatAction);
    EXPECT_TRUE(player->WasEventMode());

    // Out on the next frame.
    services.frozen = false;
    // Leaving takes effect on the first frame that finds the map no longer frozen. The release and
    // the strip refresh are counted, so a repeat would show.
    Frame();
    EXPECT_EQ(player->GetEventMotion(), 255);
    EXPECT_FALSE(player->HasTarget()) << "stopped";
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState) << "its own state kept";
    EXPECT_EQ(services.eventReleases, 1);
    EXPECT_EQ(services.stripRefreshes, 1);
    EXPECT_FALSE(player->GetTalkFlag());

    // In again, not busy: the event move.
    player->RequestAction(&CPlayer::TalkFaceState);
    // Talking as an action does not count as busy, so entering event mode replaces it with the
    // event move. The player's own state stays idle underneath.
    services.frozen = true;
    Frame();
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction);
    EXPECT_TRUE(player->IsInEventStandby());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);

    // Out again on the next frame.
    services.frozen = false;
    // A value other than 255 is planted so that the reset on this second exit can be seen.
    player->SetEventMotion(3);
    Frame();
    EXPECT_EQ(player->GetEventMotion(), 255);
    EXPECT_EQ(services.eventReleases, 2);
}

TEST_F(PlayerFrame, APausedPlayerIsInEventMode)
{
    player->RequestAction(&CPlayer::TravelItemAction);
    player->Pause();
    Frame();
    EXPECT_TRUE(player->WasEventMode());
    // Pausing is enough for the frame to enter event mode, but this query still says otherwise, so
    // the two must not be used in place of each other.
    EXPECT_TRUE(player->IsOutOfEvent()) << "the query asks the map, not the pause";
    player->Resume();
    Frame();
    EXPECT_FALSE(player->WasEventMode());
}

TEST_F(PlayerFrame, BusyEventActionsAndTheOutOfEventQuery)
{
    // Any of these four actions makes the player busy by itself. Each request replaces the one
    // before it, so every action is judged alone.
    for (auto action : {&CPlayer::EatOnTheSpotAction, &CPlayer::TravelItemAction, &CPlayer::BellAction,
                        &CPlayer::EventEatAction}) {
        player->RequestAction(action);
        EXPECT_TRUE(player->IsEventBusy());
    }
    player->RequestAction(&CPlayer::EventMoveAction);
    EXPECT_FALSE(player->IsEventBusy());
    player->SetTalkFlag(true);
    // The talk flag alone makes the player busy, even during the event move, which does not.
    EXPECT_TRUE(player->IsEventBusy());
    player->SetTalkFlag(false);

    EXPECT_TRUE(player->IsOutOfEvent());
    services.frozen = true;
    EXPECT_FALSE(player->IsOutOfEvent());
    services.frozen = false;
    player->ChangePlayerState(&CPlayer::MakerState);
    // The state counts as well as the map: while the maker is in use the player is not out of
    // events, although nothing is frozen.
    EXPECT_FALSE(player->IsOutOfEvent());
}

TEST_F(PlayerFrame, TheWriteBackIsTheMapCellAndTheFacingOutsideEventsOnly)
{
    player->SetPosition({12.0f, 0.0f, -30.0f, 1.0f});
    struct Row {
        float degrees;
        int32_t direction;
    };
    // Facings fall into quarter turns centred on the axes: within 45 degrees of 0 gives 0, around
    // 90 gives 3, around -90 gives 2, and the rest around 180 gives 1. The angles 44 and 46, and
    // 134 and 136, sit on either side of the borders.
    for (const Row& r : std::vector<Row>{{0, 0}, {44, 0}, {-44, 0}, {46, 3}, {90, 3}, {134, 3}, {-90, 2},
                                         {-134, 2}, {136, 1}, {180, 1}, {-170, 1}}) {
        // Cleared for each row so that the size check proves one write per frame.
        services.written.clear();
        player->SetYaw(r.degrees * kPlDegree);
        Frame();
        ASSERT_EQ(services.written.size(), 1u) << r.degrees;
        EXPECT_EQ(services.written[0].mapId, 4);
        // The coordinates are written exactly as the position holds them, without rounding.
        EXPECT_EQ(services.written[0].x, 12.0f);
        EXPECT_EQ(services.written[0].z, -30.0f);
        EXPECT_EQ(services.written[0].direction, r.direction) << r.degrees;
    }
    services.written.clear();
    services.frozen = true;
    Frame();
    EXPECT_TRUE(services.written.empty()) << "in event mode";
}

TEST_F(PlayerFrame, CanActNeedsNoBlockingBitAndAReadyPanel)
{
    EXPECT_TRUE(player->CanAct());
    // Each of these bits blocks on its own; it is cleared again so that the next one is tested
    // alone.
    for (const int bit : {37, 3, 11, 14, 13, 41, 12}) {
        player->SetStateBit(bit);
        EXPECT_FALSE(player->CanAct()) << bit;
        player->ClearStateBit(bit);
    }
    // A sample of bits that may be set without stopping the player from acting.
    for (const int bit : {1, 2, 4, 9, 38, 42}) {
        player->SetStateBit(bit);
        EXPECT_TRUE(player->CanAct()) << bit;
        player->ClearStateBit(bit);
    }
    player->Pause();
    EXPECT_FALSE(player->CanAct());
    player->Resume();
    player->ChangePlayerState(&CPlayer::TalkFaceState);
    EXPECT_TRUE(player->IsTalking());
    EXPECT_FALSE(player->CanAct());
    player->ChangePlayerState(&CPlayer::IdleState);
    services.equipReady = false;
    EXPECT_FALSE(player->CanAct());
    // Restoring the panel is enough to act again, which shows that the pause and the talk above
    // left no block behind.
    services.equipReady = true;
    EXPECT_TRUE(player->CanAct());
}

TEST_F(PlayerFrame, ChangingStateShiftsTheHistoryAndRequestsClearTheCounters)
{
    // Entry 9 of the work array counts the frames in the current state. Each change saves it as
    // the hold count and then clears the array entry, so after two changes 5 is reported and the 4
    // from the first state is gone.
    player->GetStateWork()[9] = 4;
    player->ChangePlayerState(&CPlayer::WalkState);
    player->GetStateWork()[9] = 5;
    player->ChangePlayerState(&CPlayer::RunningState);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::RunningState);
    EXPECT_EQ(player->GetPrevStateFunction(), &CPlayer::WalkState);
    EXPECT_EQ(player->GetPrevPrevStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(player->GetStateWork()[9], 0);
    EXPECT_EQ(player->GetStateHoldFrames(), 5);
    EXPECT_TRUE(player->IsRunning());
    EXPECT_EQ(player->GetStateFn(), nullptr) << "the base's machine is not used";

    player->SetEventMotion(9);
    player->RequestAction(&CPlayer::BellAction);
    // The same reset happens for every kind of request used here, so an event motion has to be set
    // after the action.
    EXPECT_EQ(player->GetEventMotion(), 0);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::BellAction);
}

TEST_F(PlayerFrame, ARiddenHorseFollowsTheStates)
{
    CPetHorse* horse = charatest::SpawnAs<CPetHorse>(CCharaMng::GetInstance(), 6);
    ASSERT_NE(horse, nullptr);
    // The player finds its horse by this key, so the horse has to carry it before the first state
    // change.
    horse->SetMapObjectIndex(CPlayer::kHorseKey);
    player->SetStateBit(CPlayer::kBitRiding);
    player->ChangePlayerState(&CPlayer::RunningState);
    EXPECT_EQ(horse->GetHorseMotion(), CPetHorse::kRun);
    player->ChangePlayerState(&CPlayer::WalkState);
    EXPECT_EQ(horse->GetHorseMotion(), CPetHorse::kWalk);
    player->ChangePlayerState(&CPlayer::PushState);
    // Pushing leaves the horse in its walk, while a requested event action stops it.
    EXPECT_EQ(horse->GetHorseMotion(), CPetHorse::kWalk);
    player->RequestAction(&CPlayer::EventMoveAction);
    EXPECT_EQ(horse->GetHorseMotion(), CPetHorse::kIdle);
    player->ClearStateBit(CPlayer::kBitRiding);
    player->ChangePlayerState(&CPlayer::RunningState);
    // The running state no longer reaches the horse once the riding bit is off, so it stays in the
    // motion it had.
    EXPECT_EQ(horse->GetHorseMotion(), CPetHorse::kIdle) << "not ridden";
}

TEST_F(PlayerFrame, ResetToIdleAndClearingTheHandsLeaveNothingHeld)
{
    // The held item is recorded in two places, the hands and the rucksack selection, and the calls
    // below differ in which of them they empty. Empty is item 421 with flag 0.
    services.selectedItem = 9;
    services.hands = {9, 1};
    player->SetStateBit(CPlayer::kBitCarrying);
    player->ChangePlayerState(&CPlayer::WalkState);
    player->SetStateBit(CPlayer::kBitWalking);
    player->ResetToIdle();
    EXPECT_EQ(player->GetHeldItemId(), 421);
    EXPECT_EQ(player->GetHeldItemFlag(), 0);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitCarrying));
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitWalking));
    EXPECT_TRUE(player->IsIdle());
    EXPECT_EQ(services.hands, (std::pair<int32_t, uint8_t>{421, 0}));
    EXPECT_EQ(services.selectedItem, 421);

    services.selectedItem = 9;
    services.hands = {9, 0};
    player->SetStateBit(CPlayer::kBitCarrying);
    player->ClearHeldItem();
    EXPECT_EQ(services.hands, (std::pair<int32_t, uint8_t>{421, 0}));
    // Emptying only the hands leaves item 9 selected, so a caller who wants nothing to return must
    // use the version that clears the selection too.
    EXPECT_EQ(services.selectedItem, 9) << "the selection stays";
    EXPECT_FALSE(player->IsCarrying());
    player->ClearHeldItemAndSelection();
    EXPECT_EQ(services.selectedItem, 421);
    EXPECT_EQ(player->GetHeldItemId(), 421);
}

TEST_F(PlayerFrame, TheManagersPlayerIsTheRealOneAndItsStandbyIsTheEventMove)
{
    CCharaMng& mng = *CCharaMng::GetInstance();
    // Without a factory the manager creates its own class for the player type, which the cast
    // below confirms. The test does not delete the result.
    mng.SetFactory(nullptr);
    CCharaBase* made = mng.SpawnChara(1, 0, CCharaMng::kTypePlayer, {}, 0.0f, 0);
    auto* twin = dynamic_cast<CPlayer*>(made);
    ASSERT_NE(twin, nullptr);
    EXPECT_TRUE(twin->IsPlayer());
    EXPECT_TRUE(twin->IsReady());
    EXPECT_TRUE(twin->IsInEventStandby());
    twin->RequestAction(&CPlayer::BellAction);
    // Standby means that the event move is the current action, so another request ends it and
    // StartEventMove brings it back.
    EXPECT_FALSE(twin->IsInEventStandby());
    EXPECT_TRUE(twin->StartEventMove());
    EXPECT_TRUE(twin->IsInEventStandby());
}

} // namespace

// Steps and the motion list's loading need motions: the build fixture.
namespace {

TEST_F(PlayerBuild, StepsCountOncePerPassOverFramesTwoAndTwentySixEvenWhileRiding)
{
    Archive();
    const std::unique_ptr<CPlayer> player = Make();
    player->PlayMotionEx(CPlayer::kMotionWalk, true, 0.0f);
    // Each call compares the new frame with the one seen by the previous call, so the order of the
    // seeks below matters.
    auto at = [&](float frame) {
        player->SetMotionFrame(frame);
        player->UpdateFootEffects();
    };
    at(0.0f);
    at(1.0f);
    EXPECT_EQ(services.steps, 0);
    at(3.0f);
    EXPECT_EQ(services.steps, 1);
    // Going back from 3 to 2.5 does not cross the mark at 2, so the way forward to 20 adds no
    // step.
    at(2.5f);
    at(20.0f);
    EXPECT_EQ(services.steps, 1) << "no second pass over 2";
    at(27.0f);
    EXPECT_EQ(services.steps, 2);
    at(30.0f);
    // The return to frame 0 puts both marks ahead again without counting anything itself.
    at(0.0f);
    player->SetStateBit(CPlayer::kBitRiding);
    at(30.0f);
    // The jump from 0 to 30 passes 2 and 26 in a single call and must add both: 2 + 2 = 4.
    EXPECT_EQ(services.steps, 4) << "both marks at once, riding too";
    EXPECT_FALSE(player->UpdateFootEffects());
}

TEST_F(PlayerBuild, MotionsPlayOnPlayerAndBody)
{
    Archive();
    const std::unique_ptr<CPlayer> player = Make();
    CCharaBase& body = *player->GetBodyModel();
    player->BackToWalk();
    EXPECT_EQ(player->GetMotionIndex(), CPlayer::kMotionWalk);
    EXPECT_EQ(body.GetMotionIndex(), CPlayer::kMotionWalk);
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitWalking));
    player->EnterRunState();
    EXPECT_EQ(body.GetMotionIndex(), CPlayer::kMotionRun);
    // Entering a state clears the bit of the one before; otherwise walking and running would be
    // set together.
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitWalking));
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitRunning));
    player->EnterPushState();
    EXPECT_EQ(body.GetMotionIndex(), CPlayer::kMotionPushWalk);
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitPushWalk));
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::PushState);
    // Riding changes what idle looks like: the same BackToIdle now picks the ride stand on player
    // and body.
    player->SetStateBit(CPlayer::kBitRiding);
    player->BackToIdle();
    EXPECT_EQ(body.GetMotionIndex(), CPlayer::kMotionRideStand);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitPushWalk));
    player->SetMotionFrame(7.0f);
    // The frame was set on the player only and has to reach the body, or the visible model would
    // drift from the player's own timing.
    EXPECT_FLOAT_EQ(body.GetMotionFrame(), 7.0f);
    // Starting a motion would add a track, so an unchanged count shows that the synced call leaves
    // a motion alone when it is already playing.
    const size_t tracks = body.motionTracks.size();
    player->PlayMotionSynced(CPlayer::kMotionRideStand, 0.1f);
    EXPECT_EQ(body.motionTracks.size(), tracks) << "already playing";
}

} // namespace
