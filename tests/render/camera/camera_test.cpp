/*
 * Checks two cameras by their numbers: CUICamera, which turns size, zoom, offsets, eye and target
 * into matrices and screen positions, and geom::Camera, which is a node in a transform tree. Tests
 * write public fields and then call UpdateAll or Update to bring the matrices into line with them.
 * The UI camera fixture rebuilds one global device for each test, because screen positions scale
 * with its back buffer. The remaining tests cover the global current and default cameras and the
 * rigid inverse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <Eigen/Geometry>

#include "geom/mathkit.h"
#include "platform/gfx/headless.h"
#include "render/camera/cuicamera.h"
#include "render/device/cdevice.h"

namespace {

using namespace pel;

// The screen operations read the device's back buffer: 1920 × 1080 here.
class UICameraTest : public ::testing::Test {
protected:
    // A device left by an earlier test is released first, so that Init starts from a new one and
    // the size is known to be 1920 × 1080.
    void SetUp() override
    {
        if (HasDevice()) GetDevice()->Release();
        ASSERT_TRUE(GetDevice()->Init(nullptr, 1920, 1080, 1, 28, 45, 0, 2, 0, 3));
        ASSERT_EQ(GetDevice()->m_width, 1920u);
    }
    void TearDown() override
    {
        if (HasDevice()) GetDevice()->Release();
        gfx::SetDeviceFactory(nullptr);
    }
};

TEST_F(UICameraTest, PerspectiveSetup)
{
    CUICamera cam;
    cam.Setup(1920, 1080, 1);
    EXPECT_FLOAT_EQ(cam.m_aspect, 1.7777778f);
    const Eigen::Matrix4f& p = cam.m_projection;
    EXPECT_NEAR(p(1, 1), 2.9459f, 1e-4f);
    // The magnitude is p(1, 1) ÷ aspect, 2.9459 ÷ 1.7778 = 1.6571. The minus sign mirrors x, which
    // is why the world point at x = 1 lands left of the centre further down.
    EXPECT_NEAR(p(0, 0), -1.6571f, 1e-4f);
    // Near 1 and far 5000: the two terms cancel at view z = 1, giving depth 0, and at z = 5000
    // they give 5000, which divided by w is 1.
    EXPECT_FLOAT_EQ(p(2, 2), 5000.0f / 4999.0f);
    EXPECT_FLOAT_EQ(p(2, 3), -5000.0f / 4999.0f);
    EXPECT_EQ(p(3, 2), 1.0f);
    EXPECT_EQ(p(3, 3), 0.0f);
    EXPECT_EQ(cam.m_eye, Eigen::Vector3f(0, 0, -10));
    EXPECT_TRUE(cam.m_viewProjectionT.isApprox(cam.m_viewProjection.transpose()));
    EXPECT_TRUE((cam.m_cameraWorld * cam.m_view).isIdentity(1e-5f));

    Eigen::Vector4f centre, right;
    cam.WorldToScreen(centre, Eigen::Vector3f::Zero());
    EXPECT_NEAR(centre.x(), 960.0f, 1e-3f);
    EXPECT_NEAR(centre.y(), 540.0f, 1e-3f);
    // w keeps the view depth: the origin is 10 in front of the eye at z = -10.
    EXPECT_NEAR(centre.w(), 10.0f, 1e-4f);
    cam.WorldToScreenXYZ(right, 1.0f, 0.0f, 0.0f);
    EXPECT_LT(right.x(), 960.0f);
    EXPECT_NEAR(right.y(), 540.0f, 1e-3f);

    // Screen texture matrix: clip to u, v with v downwards.
    const Eigen::Vector4f uv = cam.m_screenTexture * Eigen::Vector4f(0, 0, 0, 1);
    EXPECT_NEAR(uv.x() / uv.w(), 0.5f, 1e-5f);
    EXPECT_NEAR(uv.y() / uv.w(), 0.5f, 1e-5f);
}

TEST_F(UICameraTest, OrthographicSetup)
{
    CUICamera cam;
    cam.Setup(1920, 1080, 0);
    EXPECT_TRUE(cam.m_view.isIdentity());
    // Layout coordinates have their origin at the centre, so (960, 540) is the upper right corner:
    // clip (1, 1), and screen (1920, 0) because screen y runs downwards.
    const Eigen::Vector4f clip = cam.m_viewProjection * Eigen::Vector4f(960, 540, 0, 1);
    EXPECT_TRUE(clip.isApprox(Eigen::Vector4f(1, 1, 0.5f, 1)));
    Eigen::Vector4f screen;
    cam.WorldToScreen(screen, Eigen::Vector3f(960, 540, 0));
    EXPECT_TRUE(screen.isApprox(Eigen::Vector4f(1920, 0, 0.5f, 1)));

    // Zoom 100 makes one view unit 100 layout pixels.
    cam.m_zoom = 100.0f;
    cam.UpdateAll();
    cam.WorldToScreen(screen, Eigen::Vector3f(1, 0, 0));
    EXPECT_NEAR(screen.x(), 1060.0f, 1e-3f);
    // Offsets shift view space by 2 × offset ÷ size before the projection.
    cam.m_zoom = 1.0f;
    cam.m_offsetX = 30.0f;
    cam.m_offsetY = -20.0f;
    cam.UpdateAll();
    cam.WorldToScreen(screen, Eigen::Vector3f::Zero());
    // 960 × 2 ÷ 1920 is 1, so an offset of 30 moves the point by 2 × 30 ÷ 1920 = 0.03125 pixel.
    // The y offset of -20 moves it about 0.037 pixel down.
    EXPECT_FLOAT_EQ(screen.x(), 960.0f + 960.0f * (2.0f / 1920) * (2.0f * 30 / 1920));
    EXPECT_FLOAT_EQ(screen.y(), 540.0f - 540.0f * (2.0f / 1080) * (2.0f * -20 / 1080));
}

TEST_F(UICameraTest, ZoomDoublesSizesAboutTheCentre)
{
    CUICamera cam;
    cam.Setup(1920, 1080, 1);
    Eigen::Vector4f a, b;
    // A point off the centre is needed, since the centre stays put at any zoom.
    cam.WorldToScreenXYZ(a, 1.0f, 0.5f, 0.0f);
    cam.m_zoom = 2.0f;
    cam.UpdateAll();
    cam.WorldToScreenXYZ(b, 1.0f, 0.5f, 0.0f);
    EXPECT_NEAR(b.x() - 960.0f, 2.0f * (a.x() - 960.0f), 1e-2f);
    EXPECT_NEAR(b.y() - 540.0f, 2.0f * (a.y() - 540.0f), 1e-2f);
}

TEST_F(UICameraTest, LookingStraightDownTiltsUp)
{
    CUICamera cam;
    cam.Setup(1920, 1080, 1);
    // The view direction is now parallel to the usual up vector, and their cross product would be
    // zero. The camera then takes the slightly tilted up vector used for the expected matrix
    // below.
    cam.m_eye << 0, 100, 0;
    cam.m_target.setZero();
    cam.UpdateAll();
    Eigen::Matrix4f expect;
    MakeLookAtMatrix(expect, cam.m_eye, cam.m_target, Eigen::Vector3f(0.01f, 1.0f, 0.01f));
    EXPECT_TRUE(cam.m_view.isApprox(expect));
    EXPECT_TRUE(cam.m_view.allFinite());
    const Eigen::Matrix3f block = cam.m_view.topLeftCorner<3, 3>();
    EXPECT_GT(block.determinant(), 0.5f);
    EXPECT_TRUE(cam.m_uprightBillboard.allFinite());
    EXPECT_TRUE(cam.m_pitchBillboard.allFinite());
}

TEST_F(UICameraTest, HeadingKeptWhenTargetIsClose)
{
    CUICamera cam;
    cam.Setup(1920, 1080, 1);
    cam.m_eye << 0, 0, 0;
    cam.m_target << 3, 0, 3;
    EXPECT_FLOAT_EQ(cam.GetYawToTarget(), std::atan2(3.0f, 3.0f));
    const float heading = cam.m_heading, yaw = cam.m_yaw;
    const Eigen::Vector3f dir = cam.m_viewDirection;
    // The horizontal distance is just 0.05; the 7 in height does not count. Heading, yaw and view
    // direction all keep their earlier values, since so short a vector gives no steady angle.
    cam.m_target << 0.05f, 7, 0;
    EXPECT_EQ(cam.GetYawToTarget(), heading);
    EXPECT_EQ(cam.m_yaw, yaw);
    EXPECT_EQ(cam.m_viewDirection, dir);
    cam.m_target << 0, 0, -2;
    // The returned heading is atan2(z, x) and m_yaw is atan2(x, z). The first target (3, 0, 3)
    // gives π ÷ 4 for both; this one tells them apart with -π ÷ 2 and π.
    EXPECT_FLOAT_EQ(cam.GetYawToTarget(), std::atan2(-2.0f, 0.0f));
    EXPECT_FLOAT_EQ(cam.m_yaw, std::atan2(0.0f, -2.0f));
    EXPECT_TRUE(cam.m_viewDirection.isApprox(Eigen::Vector3f(0, 0, -1)));
}

TEST_F(UICameraTest, BillboardsFaceTheCamera)
{
    CUICamera cam;
    cam.Setup(1920, 1080, 1);
    cam.m_eye << 10, 5, -10;
    cam.UpdateAll();
    // Full: the camera's rotation with x and z reversed, no translation.
    Eigen::Matrix4f full = cam.m_cameraWorld;
    full.col(0) *= -1.0f;
    full.col(2) *= -1.0f;
    full.block<3, 1>(0, 3).setZero();
    EXPECT_TRUE(cam.m_fullBillboard.isApprox(full, 1e-5f));
    // Upright: about y only, the z axis horizontal.
    const Eigen::Matrix4f& u = cam.m_uprightBillboard;
    EXPECT_TRUE(u.col(1).isApprox(Eigen::Vector4f(0, 1, 0, 0), 1e-5f));
    EXPECT_NEAR(u(1, 2), 0.0f, 1e-6f);
    EXPECT_NEAR(u.col(2).norm(), 1.0f, 1e-5f);
    // Pitch: about x only.
    const Eigen::Matrix4f& h = cam.m_pitchBillboard;
    EXPECT_TRUE(h.col(0).isApprox(Eigen::Vector4f(1, 0, 0, 0)));
    // The absolute value also accepts a mirrored basis, whose determinant is -1.
    EXPECT_NEAR(std::abs(h.topLeftCorner<3, 3>().determinant()), 1.0f, 1e-5f);
}

TEST_F(UICameraTest, ScreenOperationsAgree)
{
    CUICamera cam;
    cam.Setup(1920, 1080, 1);
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    // With this translation the matrix origin is the world point (1, 2, 3), and the local point
    // (1, 0, 0) is (2, 2, 3).
    m.block<3, 1>(0, 3) << 1, 2, 3;
    Eigen::Vector4f a, b, c;
    cam.MatrixOriginToScreen(a, m);
    cam.WorldToScreenXYZ(b, 1, 2, 3);
    EXPECT_TRUE(a.isApprox(b));
    cam.LocalPointToScreen(c, m, Eigen::Vector3f(1, 0, 0));
    cam.WorldToScreenXYZ(b, 2, 2, 3);
    EXPECT_TRUE(c.isApprox(b));
    // Half scale: x halved, y mirrored against the camera's height.
    CUICamera small;
    small.Setup(960, 540, 0);
    // (480, 270) is the corner of the small camera's layout, clip (1, 1). It comes out at x = 960,
    // half of the 1920 width, and y = 1080, the full height.
    cam.ProjectToHalfScale(a, small.m_viewProjection, Eigen::Vector3f(480, 270, 0));
    EXPECT_TRUE(a.isApprox(Eigen::Vector4f(960, 1080, 0.5f, 1)));
}

TEST_F(UICameraTest, CopyAndResetSettings)
{
    CUICamera a, b;
    a.Setup(800, 600, 1);
    a.m_eye << 1, 2, 3;
    a.m_zoom = 3.0f;
    a.m_offsetX = 4.0f;
    a.m_useUpVector = false;
    a.m_roll = 0.25f;
    a.UpdateAll();
    b.Setup(1920, 1080, 1);
    // The copy brings over the settings and the projection; the combined matrix is compared after
    // UpdateAll has rebuilt it.
    b.CopySettings(a);
    EXPECT_EQ(b.m_width, 800u);
    EXPECT_EQ(b.m_eye, a.m_eye);
    EXPECT_EQ(b.m_projection, a.m_projection);
    EXPECT_EQ(b.m_roll, 0.25f);
    b.UpdateAll();
    EXPECT_TRUE(b.m_viewProjection.isApprox(a.m_viewProjection));

    a.ResetDefaults();
    EXPECT_EQ(a.m_eye, Eigen::Vector3f(0, 0, -10));
    EXPECT_EQ(a.m_zoom, 1.0f);
    EXPECT_EQ(a.m_offsetX, 0.0f);
    EXPECT_TRUE(a.m_useUpVector);
    EXPECT_EQ(a.m_roll, 0.25f); // roll, size and mode are kept
    EXPECT_EQ(a.m_width, 800u);
}

TEST(UICameraGlobals, DestroyingTheCurrentCameraFallsBackToTheDefault)
{
    EXPECT_NE(currentUICamera, nullptr);
    auto a = std::make_unique<CUICamera>();
    auto b = std::make_unique<CUICamera>();
    EXPECT_NE(currentUICamera, a.get()); // a camera is current already
    currentUICamera = a.get();
    // Destroying a camera that is not current leaves the pointer alone. Destroying the current one
    // redirects it to the default camera, so that it does not dangle.
    b.reset();
    EXPECT_EQ(currentUICamera, a.get());
    a.reset();
    EXPECT_EQ(currentUICamera, &defaultUICamera);
    // Heap cameras come from the aligned allocator.
    auto c = std::make_unique<CUICamera>();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c.get()) % 16, 0u);
    // Holds as long as nothing earlier in the process has set up the default camera.
    EXPECT_TRUE(defaultUICamera.m_viewProjection.isIdentity());
    EXPECT_EQ(defaultUICamera.m_width, 0u);
}

TEST(BaseCamera, LookAtAndWorldViews)
{
    geom::Camera cam;
    cam.m_translation << 0, 0, -10;
    cam.m_target.setZero();
    cam.Update();
    Eigen::Matrix4f look;
    MakeLookAtMatrix(look, cam.m_translation, cam.m_target, cam.m_up);
    EXPECT_TRUE(cam.m_view.isApprox(look));
    EXPECT_TRUE(cam.m_viewProjection.isApprox(cam.m_projection * cam.m_view));
    EXPECT_TRUE(cam.m_viewDirection.isApprox(Eigen::Vector3f(0, 0, 1)));
    // 0.6981317 radians is a field of view of 40 degrees.
    EXPECT_NEAR(cam.m_projection(1, 1), 1.0f / std::tan(0.6981317f / 2), 1e-4f);

    // The view from the node's world matrix: a camera under a parent.
    geom::Transform parent;
    parent.m_translation << 5, 0, 0;
    parent.UpdateWorldMatrixFromParent();
    AddChildNode(&parent, &cam);
    const Eigen::Quaternionf q(Eigen::AngleAxisf(0.4f, Eigen::Vector3f::UnitY()));
    // The rotation is stored as a quaternion in the order x, y, z, w. The parent's x of 5 and the
    // camera's own z of -10 combine to the eye (5, 0, -10).
    cam.m_rotation << q.x(), q.y(), q.z(), q.w();
    cam.UpdateWorldMatrixFromParent(); // the camera's slot: all its matrices
    Eigen::Matrix4f inverse;
    ASSERT_TRUE(InvertMatrix44(cam.m_world, inverse));
    EXPECT_TRUE(cam.m_view.isApprox(inverse, 1e-5f));
    const Eigen::Vector3f eye = cam.m_world.block<3, 1>(0, 3);
    EXPECT_TRUE(eye.isApprox(Eigen::Vector3f(5, 0, -10)));

    // Eye on the target keeps the old view direction.
    cam.m_viewDirection << 0, 1, 0;
    // Eye and target coincide, so the direction has zero length and could not be normalised.
    cam.m_target = cam.m_translation;
    cam.Update();
    EXPECT_EQ(cam.m_viewDirection, Eigen::Vector3f(0, 1, 0));
}

TEST(BaseCamera, InvertRigidTransform)
{
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    // Rotation and translation without scale, the case a rigid inverse is meant for.
    m.topLeftCorner<3, 3>() = Eigen::AngleAxisf(1.2f, Eigen::Vector3f(1, 1, 0).normalized()).toRotationMatrix();
    m.block<3, 1>(0, 3) << 3, -4, 5;
    Eigen::Matrix4f inv;
    geom::InvertRigidTransform(m, inv);
    EXPECT_TRUE((inv * m).isIdentity(1e-5f));
    EXPECT_EQ(inv.row(3), Eigen::RowVector4f(0, 0, 0, 1));
}

} // namespace
