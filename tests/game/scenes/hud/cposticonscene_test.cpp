/*
 * Tests the icon that hangs over the mailbox spot on map 2 while mail is waiting, from the game
 * state down to the uploaded instance data. Update reads the map, mail and house choice, advances
 * the blink, tests the icon against the camera's frustum and writes one instance with a world
 * matrix and a colour. DrawIcon then uploads and draws that instance if the icon is visible. The
 * fixture supplies a fake game state, a hand-built camera and an in-memory archive with a box
 * model, and must have them in place before Make constructs the scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/scenes/hud/cposticonscene.h"
#include "render/camera/cappcamera.h"
#include "render/camera/cuicamera.h"
#include "render/model/cappmodel.h"
#include "render/model/modelfixture.h"
#include "storage/arc/carcmng.h"
#include "support/memoryarc.h"
#include "ui/gamestateview.h"
#include "ui/scene/uiscenelinks.h"
#include "zem/zemwriter.h"

namespace posticontest {

namespace zw = pel::zemw;

// A box of x half-width 1: the cull radius is 7 x 1.3 x 2.
zw::Bytes BoxImage()
{
    zw::NodeDesc root;
    root.name = "root";
    zw::NodeDesc mesh;
    mesh.name = "mesh";
    root.children.push_back(mesh);
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    // The material names the program "prog", which SetUp registers before a model is built from
    // this image.
    modl.Add(modeltest::Material("m", "prog"));
    modl.Add(modeltest::Mesh(1, 0));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// A camera looking straight down from `height` over (x, z), 90 degrees wide.
void LookDown(CAppCamera& camera, float x, float height, float z)
{
    // Clip w is the depth below the camera, since view z is the world y minus the height. A point
    // is in view while its distance from (x, z) along each axis is at most height - y: from 1000
    // down to 12.5 that is 987.5.
    camera.m_projection << 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0;
    camera.m_view << 1, 0, 0, -x, 0, 0, -1, z, 0, 1, 0, -height, 0, 0, 0, 1;
    camera.m_viewProjection = camera.m_projection * camera.m_view;
    // Comes last, so that the frustum follows the matrices just set.
    camera.UpdateFrustum();
}

// Game state that by default shows the icon: map 2, mail waiting. Only house choice 2 returns the
// settable value; a question about another one gets -5, so the placement cases would fail if the
// scene asked for the wrong one.
class MailView : public GameStateView {
public:
    int32_t GetCurrentMapId() const override { return map; }
    bool AnyMailPending() const override { return mail; }
    int32_t GetHouseChoice(int32_t choice) const override { return choice == 2 ? houseC : -5; }
    int32_t map = 2;
    bool mail = true;
    int32_t houseC = 0;
};

// At file scope so that the field camera link, a lambda without captures, can reach the fixture's
// camera.
CAppCamera* g_camera = nullptr;

class PostIconTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Both programs are needed: the material asks for "prog", and the instanced draw uses
        // "prog_ins".
        for (const char* n : {"prog", "prog_ins"}) {
            modeltest::ProgramDesc d{n};
            d.fixedSize = 388;
            Program(d);
        }
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CPostIconScene::kModelName, 0, BoxImage()));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        SetGameStateView(&view);
        // Straight above the icon's place for house choice 0, so it is in view unless a test moves
        // the camera.
        LookDown(camera, -148.0f, 1000.0f, -173.0f);
        // A quarter turn about y, so that facing the camera shows.
        camera.m_fullBillboard = Eigen::Matrix4f::Identity();
        camera.m_fullBillboard.topLeftCorner<3, 3>() << 0, 0, 1, 0, 1, 0, -1, 0, 0;
        g_camera = &camera;
        GetUiSceneLinks().fieldCamera = [] { return g_camera; };
        // The UI camera is a global, saved here and put back in TearDown.
        previousCamera = pel::currentUICamera;
        pel::currentUICamera = &camera;
    }
    void TearDown() override
    {
        // The scene goes first, while the camera, game state and archive it was built on still
        // exist. The archive likewise goes before its manager.
        icon.reset();
        pel::currentUICamera = previousCamera;
        GetUiSceneLinks().fieldCamera = nullptr;
        g_camera = nullptr;
        SetGameStateView(nullptr);
        arc.reset();
        pel::DestroyArcMng();
        ModelTest::TearDown();
    }
    CPostIconScene& Make()
    {
        // Replaces a scene made earlier, so a reference from a previous Make is no longer valid.
        icon.emplace();
        return *icon;
    }
    // The icon's draws of one DrawIcon.
    std::vector<pel::gfx::headless::DrawCall> Drawn()
    {
        Log().Clear();
        icon->DrawIcon(*ctx);
        return Log().Draws();
    }
    // Reads the copy in memory that Update writes, not the uploaded buffer.
    const CPostIconScene::STransformBuffer& Instance() const { return icon->GetTransforms()->Elements()[0]; }
    Eigen::Vector3f Translation() const
    {
        // The matrix is stored column by column, which puts the translation in elements 12 to 14.
        const float* w = Instance().world;
        return {w[12], w[13], w[14]};
    }

    std::unique_ptr<pel_test::MemoryArc> arc;
    MailView view;
    CAppCamera camera;
    pel::CUICamera* previousCamera = nullptr;
    std::optional<CPostIconScene> icon;
};

TEST_F(PostIconTest, OnlyTheFarmWithMailWaitingShowsTheIcon)
{
    struct Case {
        int32_t map;
        bool mail;
        bool shown;
    };
    // Neither condition is enough alone. One scene goes through all the cases, so the second also
    // checks that a shown icon disappears again.
    const Case cases[] = {{2, true, true}, {2, false, false}, {1, true, false}, {3, true, false}, {-1, true, false}};
    CPostIconScene& scene = Make();
    ASSERT_NE(scene.GetIcon(), nullptr);
    ASSERT_NE(scene.GetTransforms(), nullptr);
    for (const Case& c : cases) {
        view.map = c.map;
        view.mail = c.mail;
        scene.Update(0.1f);
        EXPECT_EQ(scene.IsIconVisible(), c.shown) << c.map << " " << c.mail;
        EXPECT_EQ(Drawn().size(), c.shown ? 1u : 0u) << c.map << " " << c.mail;
    }
}

TEST_F(PostIconTest, WithoutItsModelTheSceneNeverDraws)
{
    // Swaps the archive manager for an empty one, so that the model can't be found. A manager must
    // exist again for TearDown to destroy.
    arc.reset();
    pel::DestroyArcMng();
    pel::CreateArcMng();
    CPostIconScene& scene = Make();
    EXPECT_EQ(CPostIconScene::GetInstance(), &scene);
    EXPECT_EQ(scene.GetIcon(), nullptr);
    scene.Update(0.1f);
    EXPECT_FALSE(scene.IsIconVisible());
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(PostIconTest, TheIconBlinksOncePerPeriod)
{
    CPostIconScene& scene = Make();
    scene.Update(0.0f);
    EXPECT_FLOAT_EQ(Instance().colour[3], 0.0f) << "transparent at the start";
    // Alpha is sin(t / 1.333 x pi), one half wave per period: 0.6665 is half of 1.333 and gives
    // sin(pi / 2) = 1. The colour itself stays white.
    scene.Update(0.6665f);
    EXPECT_NEAR(Instance().colour[3], 1.0f, 1e-6f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Instance().colour[i], 1.0f);
    scene.Update(0.6665f);
    EXPECT_NEAR(scene.GetBlinkTime(), 0.0f, 1e-5f) << "wraps at 1.333";
    EXPECT_NEAR(Instance().colour[3], 0.0f, 1e-5f);
    scene.Update(0.3f);
    // The wrapped time is near 0, so this is 0.3 into the new period: sin(0.707) is about 0.65.
    EXPECT_NEAR(Instance().colour[3], std::sin(0.3f / 1.333f * std::numbers::pi_v<float>), 1e-5f);
}

TEST_F(PostIconTest, TheHouseChoicePlacesTheIconScaledAndFacingTheCamera)
{
    struct Case {
        int32_t choice;
        Eigen::Vector3f at;
    };
    // Choices 1 and 2 have places of their own; others, such as 7, share that of choice 0.
    const Case cases[] = {
        {1, {-147.7f, 14.0f, -172.0f}}, {2, {-148.0f, 16.5f, -175.0f}},
        {0, {-148.0f, 12.5f, -173.0f}}, {7, {-148.0f, 12.5f, -173.0f}},
    };
    CPostIconScene& scene = Make();
    for (const Case& c : cases) {
        view.houseC = c.choice;
        scene.Update(0.01f);
        ASSERT_TRUE(scene.IsIconVisible());
        EXPECT_TRUE(Translation().isApprox(c.at)) << c.choice;
    }
    Eigen::Matrix4f world;
    std::memcpy(world.data(), Instance().world, sizeof Instance().world);
    // The scale of 7 sits on the camera's rotation. A quarter turn differs from its transpose, so
    // a rotation applied the wrong way round would fail here.
    const Eigen::Matrix3f expected = 7.0f * camera.m_fullBillboard.topLeftCorner<3, 3>();
    EXPECT_TRUE((world.topLeftCorner<3, 3>().isApprox(expected)));
    EXPECT_FLOAT_EQ(world(3, 3), 1.0f);
    EXPECT_TRUE(world.row(3).head<3>().isZero());
}

TEST_F(PostIconTest, ACameraTurnedAwayStopsTheDrawAndTheBlinkGoesOn)
{
    CPostIconScene& scene = Make();
    scene.Update(0.2f);
    ASSERT_EQ(Drawn().size(), 1u);
    // The icon is now more than 5000 units to the side with a reach of about 990, far beyond what
    // its cull radius of 18.2 could bridge.
    LookDown(camera, 5000.0f, 1000.0f, 5000.0f);
    scene.Update(0.2f);
    EXPECT_FALSE(scene.IsIconVisible());
    EXPECT_TRUE(Drawn().empty());
    LookDown(camera, -148.0f, 1000.0f, -173.0f);
    scene.Update(0.2f);
    EXPECT_TRUE(scene.IsIconVisible());
    // Three updates of 0.2, the one out of view included, make 0.6.
    EXPECT_NEAR(scene.GetBlinkTime(), 0.6f, 1e-5f) << "not restarted";
    EXPECT_EQ(Drawn().size(), 1u);
    // Without a field camera there is nothing to face.
    GetUiSceneLinks().fieldCamera = nullptr;
    scene.Update(0.2f);
    EXPECT_FALSE(scene.IsIconVisible());
}

TEST_F(PostIconTest, TheDrawIsOneInstanceFromTheUploadedBuffer)
{
    CPostIconScene& scene = Make();
    view.houseC = 1;
    scene.Update(0.25f);
    // Update only marks the buffer as changed; the upload happens when the draw binds it.
    ASSERT_EQ(scene.GetTransforms()->m_uploadPending, 1);
    const auto draws = Drawn();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, pel::gfx::headless::DrawCall::Kind::DrawIndexedInstanced);
    EXPECT_EQ(draws[0].instanceCount, 1u);
    EXPECT_EQ(draws[0].pipeline.stages[0].shader, pel::FindShader("prog_ins")->m_vertex->GetId());
    EXPECT_EQ(scene.GetTransforms()->m_uploadPending, 0) << "the bind uploaded it";
    std::vector<uint8_t> bytes;
    uint32_t pitch = 0;
    ASSERT_TRUE(pel::gfx::headless::ReadSubresource(scene.GetTransforms()->m_buffer, 0, &bytes, &pitch));
    ASSERT_GE(bytes.size(), 96u);
    // Twenty floats are 80 bytes: 16 for the world matrix, then 4 for the colour.
    const std::vector<float> floats = modeltest::Floats(bytes, 0, 20);
    EXPECT_FLOAT_EQ(floats[12], -147.7f);
    EXPECT_FLOAT_EQ(floats[13], 14.0f);
    EXPECT_FLOAT_EQ(floats[14], -172.0f);
    EXPECT_FLOAT_EQ(floats[15], 1.0f);
    // Element 2 is row 2 of column 0, so 7 x -1 = -7. With rows and columns swapped it would be
    // +7.
    EXPECT_FLOAT_EQ(floats[2], 7.0f * camera.m_fullBillboard(2, 0));
    EXPECT_FLOAT_EQ(floats[16], 1.0f);
    EXPECT_FLOAT_EQ(floats[19], std::sin(0.25f / 1.333f * std::numbers::pi_v<float>));
}

} // namespace posticontest
