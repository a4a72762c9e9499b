// The minigame person: the player dressed from the live record, the
// minigame motions after its own, the motion switch, the prop in its hand,
// its states and its shadow draw.
#include <algorithm>
#include <cstring>

#include "game/chara/cplayer.h"
#include "game/chara/npcmotiontable.h"
#include "game/minigame/cmgobj.h"
#include "game/minigame/cmgplayer.h"
#include "minigamefixture.h"
#include "render/model/cbone.h"

namespace minigametest {
namespace {

// The order matters: Build hangs the second mesh on a node by its index, 4, which has to be the
// "body__NSC" node.
const std::vector<std::string> kBodyNodes = {"Item", "head", "body__NSC"};

// The names of the minigame motions, in their order.
std::vector<std::string> ExtraNames()
{
    std::vector<std::string> names;
    // The names come from the table in the order of the player's own list, so position i here is
    // the minigame motion i there.
    for (int16_t file : CMgPlayer::kExtraMotionFiles) names.emplace_back(MotionFileTable::Name(file));
    return names;
}

class MgPlayerTest : public MinigameTest {
protected:
    // The player's models of variants 0 and 1 with their part materials
    // (the second mesh hangs on the node that casts no shadow), the idle,
    // the minigame motions but `missing`, a prop and a person.
    void Build(const std::vector<std::string>& missing = {})
    {
        Files files;
        for (const char* name : {"ch_000_00", "ch_000_01"}) {
            // The material names carry the model's name, so a lookup by "mat_ch_000_01_head"
            // succeeds only if variant 1 was the model loaded.
            const std::string mat = std::string("mat_") + name;
            files.push_back({std::string(name) + ".zem",
                             TaggedModel(name, kBodyNodes, {Part(mat + "_head"), Part(mat + "_body"), Part(mat + "_eye")},
                                         {0, 4, 0})});
        }
        files.push_back({"mo_medium_taiki_loop.zem", Motion("mo_medium_taiki_loop")});
        for (const std::string& name : ExtraNames()) {
            // A name in `missing` gets no file at all, so the player meets a motion that the
            // archive cannot supply.
            if (std::find(missing.begin(), missing.end(), name) == missing.end()) {
                files.push_back({name + ".zem", Motion(name)});
            }
        }
        files.push_back({"it_turnip.zem", TaggedModel("it_turnip", {})});
        files.push_back({"mg_person.zem", TaggedModel("mg_person", {"head"})});
        Archive(files);
    }
    // The motion-file list of the player's code.
    static size_t OwnMotions() { return static_cast<size_t>(CharaMotionTable::Find(1)->count); }
};

TEST_F(MgPlayerTest, ThePlayerIsDressedFromTheLiveRecord)
{
    Build();
    // Both rows wear costume 3. Body type 1 gives the suffix B on all three parts, while body type
    // 2 gives C3 on head and body but plain C on the eye.
    struct Row {
        uint8_t variant;
        uint16_t costume;
        uint8_t bodyType;
        const char *file, *head, *body, *eye;
    } rows[] = {
        {1, 3, 1, "ch_000_01", "tex_ch_000_01_head_B", "tex_ch_000_01_body_B", "tex_ch_000_01_eye_B"},
        {0, 3, 2, "ch_000_00", "tex_ch_000_00_head_C3", "tex_ch_000_00_body_C3", "tex_ch_000_00_eye_C"},
    };
    for (const Row& r : rows) {
        // The record has to be filled before the player is constructed, because the textures are
        // checked right after construction with no update between.
        data->player.bodyVariant = r.variant;
        data->player.costume = r.costume;
        data->player.bodyType = r.bodyType;
        // The model variant is the record's, as the games pass it.
        CMgPlayer player(1, r.variant, nullptr, 7);
        ASSERT_EQ(FileOf(player), r.file);
        const std::string mat = std::string("mat_") + r.file;
        EXPECT_EQ(FirstTexture(player.FindMaterial(mat + "_head")), r.head);
        EXPECT_EQ(FirstTexture(player.FindMaterial(mat + "_body")), r.body);
        EXPECT_EQ(FirstTexture(player.FindMaterial(mat + "_eye")), r.eye);
        // Compares the pointer as well as the name: the material must use the registered texture
        // itself, not another one of the same name.
        EXPECT_EQ(player.FindMaterial(mat + "_head")->m_textures[0].texture, pel::FindTexture(r.head));
        EXPECT_EQ(player.GetCharaKey(), 7);
        EXPECT_FLOAT_EQ(player.GetCollisionRadius(), 0.3f);
        ASSERT_NE(player.GetHandNode(), nullptr);
        EXPECT_EQ(player.GetHandNode()->GetName(), "Item");
        // A new player stands in motion 0 and in the idle state before any update has run.
        EXPECT_EQ(player.GetCurrentMotion(), 0);
        EXPECT_EQ(player.GetMotionIndex(), 0);
        EXPECT_EQ(player.GetStateFn(), &CCharaBase::IdleState);
    }
}

TEST_F(MgPlayerTest, AMissingMotionFileKeepsTheLaterMotionsAtTheirPlaces)
{
    const std::vector<std::string> names = ExtraNames();
    ASSERT_EQ(names.size(), 13u);
    EXPECT_EQ(names.front(), "mo_medium_nage");
    EXPECT_EQ(names[6], "mo_medium_win");
    EXPECT_EQ(names.back(), "mo_medium_orugan_start");
    Build({"mo_medium_miageru", "mo_medium_win"});
    CMgPlayer player(1, 0, nullptr, 0);
    const size_t own = OwnMotions();
    // Two of the files are absent, yet the list keeps its full length, since games address a
    // motion by its index.
    ASSERT_EQ(player.m_animations.size(), own + 13);
    for (size_t i = 0; i < names.size(); ++i) {
        const bool gone = names[i] == "mo_medium_miageru" || names[i] == "mo_medium_win";
        // A missing motion leaves an empty place. The win motion is number 6, so own + 6 has no
        // name and the next one is still found at own + 7.
        EXPECT_EQ(MotionName(player, own + i), gone ? "" : names[i]) << i;
    }
    // The person from a file has only the minigame motions.
    CMgPlayer person("mg_person.zem", Eigen::Vector3f(1, 2, 3), 9);
    // There is no motion list of a player in front here, so the same throw motion that a player
    // has at index `own` is at 0.
    ASSERT_EQ(person.m_animations.size(), 13u);
    EXPECT_EQ(MotionName(person, 0), "mo_medium_nage");
    EXPECT_EQ(MotionName(person, 12), "mo_medium_orugan_start");
}

TEST_F(MgPlayerTest, SetMotionStartsOnlyAnotherMotion)
{
    Build();
    CMgPlayer player(1, 0, nullptr, 0);
    // The first minigame motion comes directly after the player's own ones.
    const int32_t nage = static_cast<int32_t>(OwnMotions());
    const size_t tracks = player.motionTracks.size();
    // Motion 0 is already current after construction, so the call answers false and adds no track.
    EXPECT_FALSE(player.SetMotion(0, 0.1f));
    EXPECT_EQ(player.motionTracks.size(), tracks) << "nothing restarted";
    EXPECT_TRUE(player.SetMotion(nage, 0.1f));
    EXPECT_EQ(player.GetCurrentMotion(), nage);
    EXPECT_EQ(player.GetMotionIndex(), nage);
    // Half of the 0.1 blend passes, so the motion is under way and a restart would show in its
    // frame or in the number of tracks.
    player.UpdateMotion(0.05f);
    const size_t after = player.motionTracks.size();
    const float frame = player.GetMotionFrameOf(nage);
    EXPECT_FALSE(player.SetMotion(nage, 0.1f));
    EXPECT_EQ(player.motionTracks.size(), after);
    EXPECT_FLOAT_EQ(player.GetMotionFrameOf(nage), frame);
    // Motion 0 was current earlier, but only the motion current now is refused, so going back to
    // it counts as a change.
    EXPECT_TRUE(player.SetMotion(0, 0.1f));
}

TEST_F(MgPlayerTest, AHeldPropHangsUnderTheHandAndGoesBack)
{
    Build();
    CMgPlayer player(1, 0, nullptr, 0);
    CMgObj prop(5);
    ASSERT_EQ(FileOf(prop), "it_turnip");
    pel::CBone* root = prop.GetNode(0);
    ASSERT_NE(root, nullptr);
    // The parent before the prop is held is kept, because releasing must restore exactly this one.
    pel::geom::Transform* parent = root->GetParent();
    player.HoldModel(&prop);
    EXPECT_EQ(player.GetHeldModel(), &prop);
    EXPECT_EQ(root->GetParent(), player.GetHandNode());
    // It follows the hand.
    player.m_root.m_translation = Eigen::Vector3f(50, 0, 0);
    // The order matters: the player's update first brings the hand to its new world position, and
    // then the prop takes its own transforms from the hand.
    player.Update(0.0f);
    prop.UpdateTransformsFromParent(false);
    EXPECT_NEAR(root->m_world(0, 3), player.GetHandNode()->m_world(0, 3), 1e-4f);
    player.ReleaseModel();
    EXPECT_EQ(root->GetParent(), parent);
    EXPECT_EQ(player.GetHeldModel(), nullptr);
    const auto& hand = player.GetHandNode()->GetChildren();
    // Restoring the parent pointer is only half of the release. The hand's child list must lose
    // the prop's root as well, or the two sides of the tree would disagree.
    EXPECT_EQ(std::count(hand.begin(), hand.end(), root), 0);

    // A person from a file has no hand and holds nothing.
    CMgPlayer person("mg_person.zem", Eigen::Vector3f::Zero(), 0);
    // The hand is the node named "Item". This model has only "head", so holding a prop is refused
    // and the prop stays under its old parent.
    EXPECT_EQ(person.GetHandNode(), nullptr);
    person.HoldModel(&prop);
    EXPECT_EQ(person.GetHeldModel(), nullptr);
    EXPECT_EQ(root->GetParent(), parent);
}

// A game's person whose state counts its frames.
class Counted : public CMgPlayer {
public:
    using CMgPlayer::CMgPlayer;
    // A state is a member function without arguments, so a derived person can add its own and hand
    // it over through CCharaBase::State.
    void Count() { ++frames; }
    int frames = 0;
};

TEST_F(MgPlayerTest, StatesRunThenTheMoveAndTheIdleSlotsDoNothing)
{
    Build();
    Counted player(1, 0, nullptr, 0);
    // Idle: a target to follow does not move it.
    player.SetTargetPosition({40.0f, 0.0f, 0.0f, 1.0f});
    // Ten frames with a target 40 units away: x would leave 0 if the idle state or the move
    // followed the target.
    for (int i = 0; i < 10; ++i) {
        player.ExecState();
        player.Update(1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(player.GetPosition().x, 0.0f);
    // Called directly, the walking state must leave the person in place too.
    player.WalkState();
    EXPECT_FLOAT_EQ(player.GetPosition().x, 0.0f);

    // The work area is filled with a non-zero pattern first, so that the zeros found after
    // ChangeState must have been written by it.
    std::memset(player.GetStateWork(), 0x5A, CCharaBase::kStateWorkSize);
    const CCharaBase::StateFn before = player.GetStateFn();
    EXPECT_TRUE(player.ChangeState(CCharaBase::State(&Counted::Count)));
    EXPECT_EQ(player.GetPrevStateFn(), before);
    EXPECT_EQ(player.GetStateFn(), CCharaBase::State(&Counted::Count));
    const uint8_t* work = player.GetStateWork();
    EXPECT_TRUE(std::all_of(work, work + CCharaBase::kStateWorkSize, [](uint8_t b) { return b == 0; }));

    // The velocity is a distance per ExecState call, with no time step in it: 1.5 moves the person
    // by 1.5 after one call.
    player.Velocity() = Eigen::Vector3f(1.5f, 0.0f, 0.0f);
    EXPECT_TRUE(player.ExecState());
    // The state ran exactly once, in the same call that made the move.
    EXPECT_EQ(player.frames, 1);
    EXPECT_NEAR(player.GetPosition().x, 1.5f, 1e-4f) << "the move after the state";
}

TEST_F(MgPlayerTest, TheShadowIsTheMaskedDrawNotForced)
{
    Build();
    CMgPlayer player(1, 0, nullptr, 0);
    // The transforms have to be brought up to date once before anything is drawn.
    player.Update(0.0f);
    CAppCamera light;
    pel::currentUICamera = &light;
    const Eigen::Matrix4f& vp = light.m_lightViewProjection;
    const Eigen::Matrix4f& view = light.m_lightView;
    // The person has three meshes: head, body and eye. The body hangs on the node that casts no
    // shadow, so 2 are drawn although the last argument is true.
    EXPECT_EQ(Drawn([&](pel::CContext& c) { player.DrawShadowCaster(c, vp, view, true); }), 2u)
        << "the mesh on the node that casts none is left out";
    // The base class draw, called with the same arguments, lets true override the mask and draws
    // all 3. The difference is the person's own override.
    EXPECT_EQ(Drawn([&](pel::CContext& c) { player.CAppModel::DrawShadowCaster(c, vp, view, true); }), 3u);
    // The draw with light parameters applies no mask, so the body mesh is back and the count is 3.
    EXPECT_EQ(Drawn([&](pel::CContext& c) { player.DrawWithLightParams(c, vp, view); }), 3u);
}

TEST_F(MgPlayerTest, APersonFromAFileStandsWhereItIsPut)
{
    Build();
    CMgPlayer person("mg_person.zem", Eigen::Vector3f(1, 2, 3), 9);
    EXPECT_EQ(FileOf(person), "mg_person");
    EXPECT_EQ(person.GetCharaKey(), 9);
    EXPECT_FLOAT_EQ(person.GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(person.GetPosition().z, 3.0f);
    // The head bone is looked up in the file's own model, which was built with just this one named
    // node.
    ASSERT_NE(person.GetHeadBone(), nullptr);
    EXPECT_EQ(person.GetHeadBone()->GetName(), "head");
    EXPECT_FLOAT_EQ(person.GetCollisionRadius(), 0.3f);
    EXPECT_EQ(person.GetStateFn(), &CCharaBase::IdleState);

    // A file the archives lack: one log line, an empty person that is safe.
    Lines::Kept().clear();
    CMgPlayer nobody("mg_nobody.zem", Eigen::Vector3f::Zero(), 0);
    EXPECT_EQ(Lines::Count("no model item mg_nobody.zem"), 1u);
    EXPECT_TRUE(nobody.m_nodes.empty());
    nobody.ExecState();
    nobody.Update(1.0f / 60.0f);
    // The answer depends on the current index and not on loaded nodes: 0 is current already and is
    // refused, while 3 is accepted even on this empty person.
    EXPECT_FALSE(nobody.SetMotion(0, 0.1f));
    EXPECT_TRUE(nobody.SetMotion(3, 0.1f));
    CMgObj prop(5);
    // Without a hand node the prop is not taken, and the release after it must cope with nothing
    // being held.
    nobody.HoldModel(&prop);
    nobody.ReleaseModel();
    const pel::CUICamera& camera = pel::defaultUICamera;
    // Both draw paths are tried, since each walks the nodes in its own way, and neither may issue
    // a draw for an empty model.
    EXPECT_EQ(Drawn([&](pel::CContext& c) {
                  nobody.DrawWithLightParams(c, camera.m_viewProjection, camera.m_view);
                  nobody.DrawShadowCaster(c, camera.m_viewProjection, camera.m_view, true);
              }),
              0u);
}

} // namespace
} // namespace minigametest
