// The map views' camera as the farm view sets it up: the near plane and
// light field of view of its distance, zoom by trigger or key with its
// clamps and the screen composite, the pan bounds, the pitch clamp and the
// input switch; and the icon model's instanced draw with its block.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <Eigen/Geometry>

#include "game/scenes/mapview/cviewcamera.h"
#include "game/scenes/scenerunner.h"
#include "render/model/cbone.h"
#include "render/model/modelfixture.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/postchain.h"
#include "sys/input/padbits.h"

namespace viewcameratest {
namespace {

// Space zooms in like the right trigger, and C zooms out like the left trigger.
constexpr uint8_t kSpace = 57;
constexpr uint8_t kC = 46;

// Chain reads the screen from here because a plain function cannot see the fixture. It is set
// before Chain is registered and cleared after it is unregistered.
pel::CScreenRender* g_screen = nullptr;

pel::PostChain Chain()
{
    pel::PostChain chain;
    chain.screen = g_screen;
    return chain;
}

class ViewCameraTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        screen = std::make_unique<pel::CScreenRender>(0);
        g_screen = screen.get();
        pel::SetPostChainSource(&Chain);
        camera = std::make_unique<CViewCamera>();
        // As the farm view sets it up.
        camera->Setup(1920, 1080, 1);
        camera->m_roll = 0.8f;
        // This near plane is only a starting value; the first update replaces it with one worked
        // out for the current view.
        camera->m_near = 100.0f;
        camera->m_far = 1000.0f;
        camera->m_fov = 30.0f;
        camera->SetDistanceNow(640.0f);
        camera->SetAngleNow(-1.3f);
        camera->SetYaw(-3.1415927f);
        camera->m_lightDirection = Eigen::Vector3f(0.0f, 1.0f, 0.0f);
    }
    void TearDown() override
    {
        camera.reset();
        pel::SetPostChainSource(nullptr);
        g_screen = nullptr;
        screen.reset();
        SceneRunner::TearDown();
    }

    // One update with these words held and keys down.
    void Update(uint32_t held = 0, std::vector<uint8_t> keys = {})
    {
        backend.ClearKeys();
        for (uint8_t key : keys) backend.SetKey(key, true);
        Pad().UpdateKeyboard();
        Pad().SetState(held, held, 0, 0, 0);
        camera->UpdateControls();
    }
    float A() const { return screen->m_param1; }

    std::unique_ptr<pel::CScreenRender> screen;
    std::unique_ptr<CViewCamera> camera;
};

TEST_F(ViewCameraTest, At640AndPitchMinus13TheNearPlaneAndLightFieldOfView)
{
    // With the input off the distance stays at 640, so the update only derives the matrices from
    // the values of SetUp.
    camera->SetInputOn(false);
    camera->UpdateControls();
    EXPECT_NEAR(camera->m_near, 313.34f, 0.01f);
    const float c = camera->m_lightProjection(1, 1);
    // Element (1, 1) of a perspective matrix is 1 / tan(fov / 2), so the angle is recovered as
    // twice the arctangent of its inverse.
    const float degrees = 2.0f * std::atan(1.0f / c) * 180.0f / 3.1415927f;
    EXPECT_NEAR(degrees, 8.025f, 1e-3f);
    // Mirrored x; q = far / (far - near) with 8800 and 9200.
    EXPECT_FLOAT_EQ(camera->m_lightProjection(0, 0), -c);
    // 9200 / (9200 - 8800) is 23, and the offset beside it is -23 times the near distance 8800.
    // That maps the near plane to depth 0 and the far plane to depth 1.
    EXPECT_FLOAT_EQ(camera->m_lightProjection(2, 2), 23.0f);
    EXPECT_FLOAT_EQ(camera->m_lightProjection(2, 3), -23.0f * 8800.0f);
    EXPECT_FLOAT_EQ(camera->m_lightProjection(3, 2), 1.0f);
    EXPECT_TRUE(camera->m_lightViewProjection.isApprox(camera->m_lightProjection * camera->m_lightView));
    // The light looks at the target moved by (20, 0, -71.2) from 9000 away.
    EXPECT_TRUE(camera->m_lightTarget.isApprox(camera->m_target + Eigen::Vector3f(20.0f, 0.0f, -71.2f)));
    EXPECT_TRUE(camera->m_eye.isApprox(camera->m_target - 640.0f * camera->m_direction));
}

TEST_F(ViewCameraTest, TriggersOrKeysZoomThreeAFrameWithinTheirLimits)
{
    struct Case {
        uint32_t held;
        uint8_t key;
        float start;
        std::vector<float> distances;
        float a;
    };
    // The composite value runs in a straight line from 0.6 at distance 300 to 1.2 at 700. At 497
    // it is 0.6 + 0.6 * 197 / 400, or 0.8955. The repeated last distance in the first four cases
    // shows the limit holding while the input is still down.
    const Case cases[] = {
        {pel::kPadRightTrigger, 0, 306.0f, {303.0f, 300.0f, 300.0f}, 0.6f},
        {0, kSpace, 306.0f, {303.0f, 300.0f, 300.0f}, 0.6f},
        {pel::kPadLeftTrigger, 0, 694.0f, {697.0f, 700.0f, 700.0f}, 1.2f},
        {0, kC, 694.0f, {697.0f, 700.0f, 700.0f}, 1.2f},
        // The zoom in wins.
        {pel::kPadLeftTrigger | pel::kPadRightTrigger, kC, 500.0f, {497.0f}, 0.6f + 0.6f * 197.0f / 400.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << std::hex << c.held << " key " << std::dec << int{c.key});
        camera->SetDistanceNow(c.start);
        for (float d : c.distances) {
            // Key 0 in a case stands for no key at all, so an empty list is passed.
            Update(c.held, c.key != 0 ? std::vector<uint8_t>{c.key} : std::vector<uint8_t>{});
            EXPECT_FLOAT_EQ(camera->GetDistance(), d);
        }
        EXPECT_FLOAT_EQ(A(), c.a);
    }
}

TEST_F(ViewCameraTest, ZoomedOutTheTargetIsPulledIntoItsBoundsThatFrame)
{
    // At the far limit the pan range is at its narrowest, so a target of (50, -80) must come back
    // to (10, -30) in one update without any stick input.
    camera->SetDistanceNow(700.0f);
    camera->m_target = Eigen::Vector3f(50.0f, 0.0f, -80.0f);
    Update();
    EXPECT_FLOAT_EQ(camera->m_target.x(), 10.0f);
    EXPECT_FLOAT_EQ(camera->m_target.z(), -30.0f);
    camera->m_target = Eigen::Vector3f(-50.0f, 0.0f, 80.0f);
    Update();
    EXPECT_FLOAT_EQ(camera->m_target.x(), -10.0f);
    EXPECT_FLOAT_EQ(camera->m_target.z(), 30.0f);

    const CViewCamera::PanBounds out = camera->GetPanBounds();
    EXPECT_FLOAT_EQ(out.minX, -10.0f);
    EXPECT_FLOAT_EQ(out.maxX, 10.0f);
    EXPECT_FLOAT_EQ(out.minZ, -30.0f);
    EXPECT_FLOAT_EQ(out.maxZ, 30.0f);
    camera->SetDistanceNow(300.0f);
    const CViewCamera::PanBounds in = camera->GetPanBounds();
    EXPECT_FLOAT_EQ(in.minX, -160.0f);
    EXPECT_FLOAT_EQ(in.maxX, 160.0f);
    // Zoomed in, the z range is not symmetric (-125 to 110), unlike the x range and unlike z when
    // zoomed out.
    EXPECT_FLOAT_EQ(in.minZ, -125.0f);
    EXPECT_FLOAT_EQ(in.maxZ, 110.0f);
    // Nearer than the limit counts as one unit beyond it.
    camera->SetDistanceNow(200.0f);
    // The x bound shrinks from 160 to 10 over 400 units of distance, which is 0.375 a unit.
    // Distance 200 is treated as 301, so the bound is 159.625 and not the full 160.
    EXPECT_FLOAT_EQ(camera->GetPanBounds().maxX, 160.0f - 150.0f / 400.0f);
}

TEST_F(ViewCameraTest, TheLeftStickPansTwiceItsValueAFrame)
{
    // The axes are set before Update and stay in force through its SetState call. The resulting
    // moves of 1 and -2 fit even the narrowest pan bounds, so no clamp hides the factor of two.
    Pad().SetAxis(0, 0.5f);
    Pad().SetAxis(1, -1.0f);
    Update();
    EXPECT_FLOAT_EQ(camera->m_target.x(), 1.0f);
    EXPECT_FLOAT_EQ(camera->m_target.z(), -2.0f);
}

TEST_F(ViewCameraTest, APitchOutsideItsRangeIsClampedOnTheNextUpdate)
{
    // The limits are -50 and -89 degrees in radians, so the camera stops just short of looking
    // straight down. The direction must follow the clamped pitch in the same update.
    for (const auto& [set, want] : {std::pair{-0.5f, -0.87266463f}, std::pair{-2.0f, -1.553343f}}) {
        camera->SetAngleNow(set);
        Update();
        EXPECT_FLOAT_EQ(camera->GetPitch(), want);
        EXPECT_FLOAT_EQ(camera->m_direction.y(), std::sin(want));
    }
}

TEST_F(ViewCameraTest, WithTheInputSwitchOffNothingZoomsOrPansButTheClampsAct)
{
    // An unusual starting value shows that the composite is left alone: a zoom update at distance
    // 700 would have written 1.2.
    screen->m_param1 = 0.9f;
    camera->SetInputOn(false);
    camera->SetDistanceNow(700.0f);
    camera->SetAngleNow(-0.2f);
    camera->m_target = Eigen::Vector3f(50.0f, 0.0f, 0.0f);
    Pad().SetAxis(0, 1.0f);
    Update(pel::kPadRightTrigger, {kSpace});
    EXPECT_FLOAT_EQ(camera->GetDistance(), 700.0f);
    EXPECT_FLOAT_EQ(A(), 0.9f);
    EXPECT_FLOAT_EQ(camera->m_target.x(), 10.0f);
    EXPECT_FLOAT_EQ(camera->GetPitch(), CViewCamera::kMaxPitch);
    EXPECT_TRUE(camera->IsInputOn() == false);
}

// The icon model.

using modeltest::Material;
using modeltest::Mesh;
using modeltest::ModelImage;
using Matrix = Eigen::Matrix4f;

class ViewIconModelTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Program({"icon"});
        modeltest::ProgramDesc ins{"icon_ins"};
        // The block is 97 floats of 4 bytes, 388 in all: six matrices of 16 floats and then the
        // shadow strength at float 96.
        ins.fixedSize = 388;
        instanced = Program(ins);
        // An earlier test's main game may have left the process's own.
        if (CShadowMap::GetInstance() == nullptr) ownShadowMap.reset(new CShadowMap);
    }
    void TearDown() override
    {
        // The test points this global at a camera local to its body, so it goes back to the
        // default one before other tests use it.
        pel::currentUICamera = &pel::defaultUICamera;
        ownShadowMap.reset();
        ModelTest::TearDown();
    }
    // Sixteen different values make a transposed matrix visible, and bases 100 apart keep two
    // matrices from sharing a value. Eigen stores columns first by default, so Numbered(200) has
    // 201 in row 1, column 0.
    static Matrix Numbered(float base)
    {
        Matrix m;
        for (int i = 0; i < 16; ++i) m.data()[i] = base + float(i);
        return m;
    }
    static std::vector<float> Floats(const Matrix& m) { return std::vector<float>(m.data(), m.data() + 16); }

    pel::CShader* instanced = nullptr;
    std::unique_ptr<CShadowMap> ownShadowMap;
};

TEST_F(ViewIconModelTest, OneInstancedDrawPerVisibleMeshWithTheBlockInOrder)
{
    // One mesh sits on node 0 and one on node 1, so two draws are expected, and hiding node 1
    // later leaves exactly one.
    const pel::zemw::Bytes image = ModelImage({Material("m", "icon"), Mesh(0, 0), Mesh(1, 0)});
    CViewIconModel model(image, false);
    EXPECT_FALSE(model.cullEnabled);
    // The world matrices must be computed before drawing, since the block carries them.
    model.UpdateTransforms(nullptr, true);

    CAppCamera light;
    light.m_shadowTexture = Numbered(100.0f);
    light.m_topView = Numbered(200.0f);
    pel::currentUICamera = &light;
    CShadowMap::GetInstance()->m_strength = 0.25f;
    pel::geom::Camera camera;
    camera.m_view = Matrix::Identity();
    camera.m_view.block<3, 1>(0, 3) = Eigen::Vector3f(0, 0, 5);
    // Only the upper 3x3 part is replaced, so the translation set above stays. A rotated and moved
    // view also makes the product with the world matrix differ from its transpose.
    camera.m_view.topLeftCorner<3, 3>() = Eigen::AngleAxisf(0.3f, Eigen::Vector3f::UnitY()).toRotationMatrix();
    camera.m_viewProjection = Numbered(300.0f);

    Log().Clear();
    model.DrawInstanced(*ctx, camera, nullptr, 7);
    auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 2u);
    for (const auto& d : draws) {
        EXPECT_EQ(d.kind, pel::gfx::headless::DrawCall::Kind::DrawIndexedInstanced);
        EXPECT_EQ(d.instanceCount, 7u);
    }
    // The last mesh's block: the arm's.
    const std::vector<uint8_t> bytes = BlockBytes(instanced, pel::CShader::kFixedBlock);
    const Matrix& world = model.GetNode(1)->m_world;
    EXPECT_EQ(modeltest::Floats(bytes, 0, 16), Floats(camera.m_view));
    EXPECT_EQ(modeltest::Floats(bytes, 16, 16), Floats(world));
    // Only the view-world product is stored transposed; the other matrices go into the block in
    // their own storage order. A change to either must match what the shader reads.
    EXPECT_EQ(modeltest::Floats(bytes, 32, 16), Floats((camera.m_view * world).transpose()));
    EXPECT_EQ(modeltest::Floats(bytes, 48, 16), Floats(camera.m_viewProjection));
    EXPECT_EQ(modeltest::Floats(bytes, 64, 16), Floats(light.m_shadowTexture));
    EXPECT_EQ(modeltest::Floats(bytes, 80, 16), Floats(light.m_topView));
    EXPECT_EQ(modeltest::Floats(bytes, 96, 1), std::vector<float>{0.25f});

    // A mesh under a hidden node is not drawn.
    pel::SetNodeVisible(model.GetNode(1), false);
    Log().Clear();
    model.DrawInstanced(*ctx, camera, nullptr, 3);
    draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].instanceCount, 3u);
}

} // namespace
} // namespace viewcameratest
