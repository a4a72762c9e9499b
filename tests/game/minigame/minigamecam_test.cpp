// The minigame camera's orbit, its look-at and near plane, and its place
// among the game cameras.
#include <cmath>
#include <memory>

#include "game/minigame/cminigamecam.h"
#include "minigamefixture.h"

namespace minigametest {
namespace {

class MinigameCamTest : public ::testing::Test {
protected:
    // Runs after the test body's locals are gone, so a pointer left on a stack camera such as
    // `plain` is replaced before the next test can read it.
    void TearDown() override { pel::currentUICamera = &pel::defaultUICamera; }
};

TEST_F(MinigameCamTest, TheDistanceIsClampedOnTheNextUpdateAndStays)
{
    // One value below the range 100 to 20000, one above it and one inside, which must come through
    // unchanged.
    struct Row {
        float set, clamped;
    } rows[] = {{50.0f, 100.0f}, {30000.0f, 20000.0f}, {400.0f, 400.0f}};
    for (const Row& r : rows) {
        CMinigameCam camera;
        camera.distance = r.set;
        EXPECT_EQ(camera.distance, r.set) << "not before the update";
        for (int i = 0; i < 3; ++i) {
            camera.UpdateOrbit();
            EXPECT_EQ(camera.distance, r.clamped) << r.set;
        }
        // The tolerance grows with the distance, 0.2 at 20000, because float rounding does too.
        EXPECT_NEAR((camera.m_eye - camera.m_target).norm(), r.clamped, r.clamped * 1e-5f);
    }
}

TEST_F(MinigameCamTest, TheNearPlaneFollowsThePitch)
{
    CMinigameCam camera;
    camera.distance = 150.0f;
    camera.UpdateOrbit();
    // At the pitch a new camera starts with, the sine term is zero and only the constant 5
    // remains.
    EXPECT_FLOAT_EQ(camera.m_near, 5.0f);
    camera.pitch = -0.25f;
    camera.UpdateOrbit();
    EXPECT_NEAR(camera.m_near, 23.6f, 0.05f);
    // Half the distance times the sine of the downward angle, plus 5: 75 * 0.2474 + 5 = 23.56. A
    // negative pitch therefore pushes the near plane out.
    EXPECT_NEAR(camera.m_near, 0.5f * 150.0f * std::sin(0.25f) + 5.0f, 1e-4f);
    // The eye is behind and above the look-at along the direction.
    camera.orbitYaw = 0.5f;
    camera.UpdateOrbit();
    // Yaw 0 looks along +z, and a negative pitch gives a negative y, which puts the eye above the
    // look-at.
    const Eigen::Vector3f d(std::sin(0.5f) * std::cos(-0.25f), std::sin(-0.25f), std::cos(0.5f) * std::cos(-0.25f));
    EXPECT_TRUE(camera.direction.isApprox(d, 1e-5f));
    EXPECT_TRUE((camera.m_target - camera.m_eye).isApprox(150.0f * d, 1e-4f));
}

TEST_F(MinigameCamTest, TheLookAtSettlesFiveOffsetsAboveAStillTarget)
{
    CMinigameCam camera;
    camera.distance = 300.0f;
    camera.heightOffset = 2.0f;
    const Eigen::Vector3f target(40.0f, 10.0f, -20.0f);
    camera.followTarget = &target;
    // The look-at may ease towards its goal, so it gets 200 updates to converge on y = 10 + 5 * 2
    // = 20.
    for (int i = 0; i < 200; ++i) camera.UpdateOrbit();
    EXPECT_TRUE(camera.m_target.isApprox(target + Eigen::Vector3f(0, 10.0f, 0), 1e-4f)) << camera.m_target.transpose();

    // Without a target the look-at is the origin raised by a single offset, already on the first
    // update and unchanged on the second.
    camera.followTarget = nullptr;
    for (int i = 0; i < 2; ++i) {
        camera.UpdateOrbit();
        EXPECT_TRUE(camera.m_target.isApprox(Eigen::Vector3f(0, 2.0f, 0))) << camera.m_target.transpose();
    }
}

TEST_F(MinigameCamTest, ItIsTheActiveGameCameraAndHandsBackTheDefaultWhenDestroyed)
{
    pel::CUICamera plain;
    pel::currentUICamera = &plain;
    // A current camera that is not a game camera yields null, and so does the default one below.
    EXPECT_EQ(GetActiveUICamera(), nullptr);
    pel::currentUICamera = &pel::defaultUICamera;
    EXPECT_EQ(GetActiveUICamera(), nullptr);

    auto camera = std::make_unique<CMinigameCam>();
    pel::currentUICamera = camera.get();
    EXPECT_EQ(GetActiveUICamera(), camera.get());
    // The camera-behaviour slot is the orbit.
    camera->distance = 10.0f;
    // Called through the base class, so the distance rising from 10 to 100 proves that the virtual
    // call reaches the orbit.
    static_cast<pel::CUICamera*>(camera.get())->UpdateFrame();
    EXPECT_EQ(camera->distance, 100.0f);
    camera.reset();
    EXPECT_EQ(pel::currentUICamera, &pel::defaultUICamera);

    // Not current, it leaves the current camera alone.
    pel::currentUICamera = &plain;
    // Built and destroyed while `plain` is current: the destructor may restore the default only
    // when its own camera is the current one.
    std::make_unique<CMinigameCam>().reset();
    EXPECT_EQ(pel::currentUICamera, &plain);
}

TEST_F(MinigameCamTest, TheOrbitUpdatesTheMatricesTheShadowLightAndTheFrustum)
{
    CMinigameCam camera;
    camera.Setup(1920, 1080, pel::CUICamera::kModePerspective);
    camera.distance = 500.0f;
    camera.pitch = -0.4f;
    camera.m_lightDirection = Eigen::Vector3f(0.3f, 1.0f, 0.2f).normalized();
    camera.UpdateOrbit();
    // These checks show only that one update filled the frustum and moved each matrix off
    // identity, not that the values are right.
    EXPECT_TRUE(camera.m_viewFrustum.built);
    EXPECT_FALSE(camera.m_viewProjection.isIdentity());
    EXPECT_FALSE(camera.m_lightViewProjection.isIdentity());
    EXPECT_FALSE(camera.m_topView.isIdentity());
}

} // namespace
} // namespace minigametest
