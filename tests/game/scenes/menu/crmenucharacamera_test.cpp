// The menu cameras: their settings, the limits of the orbit, the easing of
// the look-at point, the near plane and the pet camera's eye offset.
#include <gtest/gtest.h>

#include <cmath>

#include "game/chara/ccharabase.h"
#include "game/scenes/menu/crmenucharacamera.h"
#include "game/scenes/menu/crmenupetcamera.h"
#include "render/camera/cuicamera.h"

namespace menucameratest {
namespace {

// A character that only stands somewhere.
class StandingChara : public CCharaBase {
public:
    // SetPosition is reached through this subclass; the fourth component is 1 because the value is
    // a point.
    void StandAt(float x, float y, float z) { SetPosition({x, y, z, 1.0f}); }
};

TEST(MenuCamera, BothCamerasStartFromTheMenuSettings)
{
    CRMenuCharaCamera person;
    CRMenuPetCamera pet;
    // Both pointers are cast to the base class because a braced list needs one element type for
    // the loop.
    for (const CRMenuCharaCamera* c : {static_cast<const CRMenuCharaCamera*>(&person),
                                       static_cast<const CRMenuCharaCamera*>(&pet)}) {
        EXPECT_EQ(c->m_width, 1920u);
        EXPECT_EQ(c->m_height, 1080u);
        EXPECT_EQ(c->m_mode, pel::CUICamera::kModePerspective);
        EXPECT_EQ(c->m_fov, 30.0f);
        EXPECT_EQ(c->m_far, 1500.0f);
        EXPECT_EQ(c->distance, 70.0f);
        EXPECT_EQ(c->yawAngle, -3.1415927f);
        EXPECT_EQ(c->targetModel, nullptr);
        EXPECT_EQ(c->bounds.GetType(), pel::geom::kPrimitiveAabb);
        EXPECT_TRUE(c->m_viewFrustum.built);
    }
    // Level but never looking up: the person camera sits on the +z side.
    EXPECT_EQ(person.pitch, CRMenuCharaCamera::kMaxPitch);
    // The near plane depends on the pitch: both cameras are 70 away, yet the level one gets 5 and
    // the tilted one 15.34.
    EXPECT_NEAR(person.m_near, 5.0f, 1e-4f);
    EXPECT_NEAR(person.m_eye.z(), 70.0f, 1e-3f);
    EXPECT_EQ(pet.pitch, -0.3f);
    EXPECT_NEAR(pet.m_near, 15.34f, 0.005f);
    // The height is the distance times the sine of the pitch: 70 * sin(0.3) is about 20.69. The
    // direction runs from the eye to the target, so its y is negative.
    EXPECT_NEAR(pet.m_eye.y() - pet.m_target.y(), 20.69f, 0.005f);
    EXPECT_NEAR(pet.direction.y(), std::sin(-0.3f), 1e-6f);
}

TEST(MenuCamera, PitchAndDistanceStayInTheirRanges)
{
    struct Case {
        float pitch;
        float distance;
        float pitchAfter;
        float distanceAfter;
    };
    // Distance is held between 1 and 1000. The upper pitch limit lies just below level and the
    // lower one just short of straight down, where the view would run parallel to the vertical.
    // The last row is inside both ranges and must come back unchanged.
    const Case cases[] = {
        {0.0f, 0.0f, -1.7453292e-6f, 1.0f},
        {0.5f, 5000.0f, -1.7453292e-6f, 1000.0f},
        {-2.0f, 70.0f, -1.5707788f, 70.0f},
        {-0.3f, 500.0f, -0.3f, 500.0f},
    };
    CRMenuCharaCamera camera;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        camera.pitch = c.pitch;
        camera.distance = c.distance;
        camera.Update();
        EXPECT_EQ(camera.pitch, c.pitchAfter);
        EXPECT_EQ(camera.distance, c.distanceAfter);
        // The eye must be placed with the limited distance, not the one asked for. The tolerance
        // grows with the distance because float error does.
        EXPECT_NEAR((camera.m_eye - camera.m_target).norm(), c.distanceAfter, c.distanceAfter * 1e-5f);
    }
}

TEST(MenuCamera, TheLookAtFollowsTheModelOrEasesAFifthAnUpdate)
{
    CRMenuCharaCamera camera;
    camera.targetPoint = Eigen::Vector3f(10.0f, 0.0f, 0.0f);
    // Each update covers a fifth of what is left to 10: 0 + 10/5 = 2, then 2 + 8/5 = 3.6, then 3.6
    // + 6.4/5 = 4.88.
    for (float x : {2.0f, 3.6f, 4.88f}) {
        camera.UpdateFrame();
        EXPECT_NEAR(camera.m_target.x(), x, 1e-5f);
    }
    StandingChara model;
    model.StandAt(-4.0f, 3.0f, 1.0f);
    camera.targetModel = &model;
    // With a model set, the look-at jumps to it in one update and targetPoint plays no part, hence
    // the exact comparison.
    camera.UpdateFrame();
    EXPECT_EQ(camera.m_target, Eigen::Vector3f(-4.0f, 3.0f, 1.0f));
    // Without the model it eases on from where the model was.
    camera.targetModel = nullptr;
    camera.targetPoint = Eigen::Vector3f(6.0f, 3.0f, 1.0f);
    // From -4 the way to 6 is 10, and a fifth of it leads to -2.
    camera.UpdateFrame();
    EXPECT_NEAR(camera.m_target.x(), -2.0f, 1e-5f);
    EXPECT_NEAR(camera.m_target.y(), 3.0f, 1e-5f);
}

TEST(MenuCamera, ThePetEyeOffsetMovesTheEyeOnly)
{
    CRMenuPetCamera pet;
    StandingChara model;
    model.StandAt(1.0f, 2.0f, 3.0f);
    pet.targetModel = &model;
    pet.Update();
    // Both points are taken after an update with the model set and the offset still zero, so the
    // offset is the only difference between the two updates.
    const Eigen::Vector3f eye = pet.m_eye;
    const Eigen::Vector3f target = pet.m_target;
    pet.eyeOffset = Eigen::Vector3f(-15.0f, 0.0f, 0.0f);
    pet.Update();
    EXPECT_EQ(pet.m_target, target);
    EXPECT_TRUE(pet.m_eye.isApprox(eye + Eigen::Vector3f(-15.0f, 0.0f, 0.0f), 1e-6f));
    // The target stays in the middle of the view.
    const Eigen::Vector4f clip = pet.m_viewProjection * target.homogeneous();
    // Dividing by w gives screen coordinates with 0 in the middle. The moved eye must therefore
    // turn towards the target rather than keep its old direction.
    EXPECT_NEAR(clip.x() / clip.w(), 0.0f, 1e-5f);
    EXPECT_NEAR(clip.y() / clip.w(), 0.0f, 1e-5f);
}

} // namespace
} // namespace menucameratest
