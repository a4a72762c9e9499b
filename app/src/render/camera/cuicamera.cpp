// The camera every screen uses: 2-D orthographic or 3-D perspective, its matrices and current role.
#include "render/camera/cuicamera.h"

#include <cmath>

#include "geom/mathkit.h"
#include "render/device/cdevice.h"

namespace pel {

// Constant-initialised, so it is already null when the constructor of any global camera tests it.
CUICamera* currentUICamera = nullptr;
CUICamera defaultUICamera;

namespace {

void SetLastRow(Eigen::Matrix4f& m) { m.row(3) << 0.0f, 0.0f, 0.0f, 1.0f; }

// The back buffer's size; none before the device exists.
void BackBufferSize(float& w, float& h)
{
    w = h = 0.0f;
    if (!HasDevice()) return;
    w = float(GetDevice()->m_width);
    h = float(GetDevice()->m_height);
}

} // namespace

// Clip (−1, 1) goes to texture (0, 0) and (1, −1) to (1, 1). The offsets sit in the w column, so
// the matrix can be applied before the divide by w.
Eigen::Matrix4f MakeTextureBiasMatrix()
{
    Eigen::Matrix4f b = Eigen::Matrix4f::Zero();
    b(0, 0) = 0.5f;
    b(1, 1) = -0.5f;
    b(2, 2) = 1.0f;
    b(3, 3) = 1.0f;
    b(0, 3) = 0.5f;
    b(1, 3) = 0.5f;
    return b;
}

CUICamera::CUICamera()
{
    // These matrices start as all zeros; the last row gives them the form of an affine matrix
    // until Setup and UpdateAll fill them.
    SetLastRow(m_cameraWorld);
    SetLastRow(m_viewCopy);
    SetLastRow(m_viewAdjust);
    if (!currentUICamera) currentUICamera = this;
}

CUICamera::~CUICamera()
{
    if (currentUICamera == this) currentUICamera = &defaultUICamera;
}

// Width and height must not be 0, since the aspect and the projection divide by them. Yaw, roll
// and heading are cleared here because ResetDefaults leaves them alone.
void CUICamera::Setup(uint32_t width, uint32_t height, uint32_t mode)
{
    m_width = width;
    m_height = height;
    m_aspect = float(width) / float(height);
    m_viewAdjust.setIdentity();
    m_mode = mode;
    ResetDefaults();
    m_yaw = 0.0f;
    m_roll = 0.0f;
    m_heading = 0.0f;
    UpdateAll();
}

void CUICamera::ResetDefaults()
{
    // Degrees, unlike the base camera's initial value; BuildProjection converts them.
    m_fov = 37.5f;
    m_near = 1.0f;
    m_far = 5000.0f;
    m_zoom = 1.0f;
    m_eye = Eigen::Vector3f(0.0f, 0.0f, -10.0f);
    m_target.setZero();
    m_up = Eigen::Vector3f(0.0f, 1.0f, 0.0f);
    m_offsetX = 0.0f;
    m_offsetY = 0.0f;
    m_useUpVector = true;
}

// Leaves out m_mode and, apart from the projection, the derived matrices. Call UpdateAll
// afterwards to bring view and products in line.
void CUICamera::CopySettings(const CUICamera& other)
{
    m_eye = other.m_eye;
    m_target = other.m_target;
    m_viewDirection = other.m_viewDirection;
    m_up = other.m_up;
    m_projection = other.m_projection;
    m_aspect = other.m_aspect;
    m_width = other.m_width;
    m_height = other.m_height;
    m_fov = other.m_fov;
    m_near = other.m_near;
    m_far = other.m_far;
    m_zoom = other.m_zoom;
    m_yaw = other.m_yaw;
    m_roll = other.m_roll;
    m_offsetX = other.m_offsetX;
    m_offsetY = other.m_offsetY;
    m_heading = other.m_heading;
    m_useUpVector = other.m_useUpVector;
    m_viewAdjust = other.m_viewAdjust;
}

// The order matters: BuildViewProjection multiplies the results of the first two steps, and the
// screen texture matrix needs that product.
void CUICamera::UpdateAll()
{
    BuildProjection();
    BuildView();
    GetYawToTarget();
    BuildViewProjection();
    m_screenTexture = MakeTextureBiasMatrix() * m_viewProjection;
}

void CUICamera::BuildProjection()
{
    // Any other mode keeps the projection it has.
    if (m_mode != kModeOrtho && m_mode != kModePerspective) return;
    Eigen::Matrix4f z = Eigen::Matrix4f::Zero();
    z(0, 0) = m_zoom;
    z(1, 1) = m_zoom;
    z(2, 2) = 1.0f;
    z(3, 3) = 1.0f;
    z(0, 3) = 2.0f * m_offsetX / float(m_width);
    z(1, 3) = 2.0f * m_offsetY / float(m_height);
    if (m_mode == kModePerspective) {
        m_projection = geom::MakePerspectiveMatrix(m_fov * 3.1415927f / 180.0f, m_aspect, m_near, m_far) * z;
        return;
    }
    Eigen::Matrix4f o = Eigen::Matrix4f::Zero();
    o(0, 0) = 2.0f / float(m_width);
    o(1, 1) = 2.0f / float(m_height);
    // Depth is 0.5 − 0.0005 × z, so z = 1000 lands on 0 and z = −1000 on 1: a larger z is nearer.
    o(2, 2) = -0.0005f;
    o(2, 3) = 0.5f;
    o(3, 3) = 1.0f;
    m_projection = o * z;
}

void CUICamera::BuildView()
{
    if (m_mode == kModeOrtho) {
        m_view.setIdentity();
        return;
    }
    if (m_mode != kModePerspective) return;
    Eigen::Vector3f up = m_up;
    if (!m_useUpVector) {
        float s = 0.0f, c = 0.0f;
        ScalarSinCos(s, c, m_roll);
        // A roll of 0 gives the usual (0, 1, 0).
        up = Eigen::Vector3f(s, c, 0.0f);
    }
    // Looking straight up or down: tilt the up vector off the view axis.
    if (m_eye.x() == m_target.x() && m_eye.z() == m_target.z()) {
        // An up vector parallel to the view axis leaves look-at without a side axis; (0, 1, 0)
        // becomes (0.01, 1, 0.01).
        up.x() += 0.01f;
        up.z() += 0.01f;
    }
    MakeLookAtMatrix(m_view, m_eye, m_target, up);
}

void CUICamera::BuildViewProjection()
{
    // Changes m_view in place, so BuildView must run before each call in perspective mode, or the
    // adjustment is applied twice.
    m_view = Eigen::Matrix4f(m_viewAdjust * m_view);
    m_viewCopy = m_view;
    // Affine inverse; a degenerate view (eye on the target) takes the
    // transpose instead of dividing by zero.
    Eigen::Matrix3f inverse;
    bool invertible = false;
    // A true inverse, because m_viewAdjust may hold a scale that a transpose would not undo. With
    // threshold 0 only a determinant of exactly 0 is refused.
    m_view.topLeftCorner<3, 3>().computeInverseWithCheck(inverse, invertible, 0.0f);
    if (!invertible) inverse = m_view.topLeftCorner<3, 3>().transpose();
    m_cameraWorld.setIdentity();
    m_cameraWorld.topLeftCorner<3, 3>() = inverse;
    m_cameraWorld.block<3, 1>(0, 3) = -(inverse * m_view.block<3, 1>(0, 3));
    m_viewProjection = m_projection * m_view;
    m_viewProjectionT = m_viewProjection.transpose();
    if (m_mode == kModePerspective) {
        // DeriveBillboards rewrites m_fullBillboard in place, so it needs a fresh copy every time.
        // Orthographic mode leaves the billboards as they were.
        m_fullBillboard = m_cameraWorld;
        DeriveBillboards();
    }
}

float CUICamera::GetYawToTarget()
{
    const Eigen::Vector3f d = m_target - m_eye;
    // Compares squared lengths, 0.01 being 0.1². Looking straight down thus keeps the last heading
    // instead of taking one from noise.
    if (d.z() * d.z() + d.x() * d.x() > 0.01f) {
        m_heading = std::atan2(d.z(), d.x());
        // The yaw is measured from +z and the heading from +x: an offset of (0, 0, 5) gives yaw 0
        // and heading π/2.
        m_yaw = std::atan2(d.x(), d.z());
        const float length = d.norm();
        if (length != 0.0f) m_viewDirection = d / length;
    }
    return m_heading;
}

void CUICamera::ToScreen(Eigen::Vector4f& out, const Eigen::Vector4f& clip) const
{
    float w = 0.0f, h = 0.0f;
    BackBufferSize(w, h);
    // On a 1920 × 1080 back buffer, clip (0.5, 0.5) with w = 1 lands on (1440, 270). Clip w must
    // not be 0, and a negative w, behind the camera, mirrors the position, so callers can check
    // the w passed through.
    out = Eigen::Vector4f(w * 0.5f + w * 0.5f * clip.x() / clip.w(), h * 0.5f - h * 0.5f * clip.y() / clip.w(),
                          clip.z(), clip.w());
}

void CUICamera::WorldToScreen(Eigen::Vector4f& out, const Eigen::Vector3f& point) const
{
    ToScreen(out, m_viewProjection * point.homogeneous());
}

void CUICamera::WorldToScreenXYZ(Eigen::Vector4f& out, float x, float y, float z) const
{
    WorldToScreen(out, Eigen::Vector3f(x, y, z));
}

void CUICamera::MatrixOriginToScreen(Eigen::Vector4f& out, const Eigen::Matrix4f& matrix) const
{
    // Column 3 is the matrix's translation, the same as transforming the point (0, 0, 0).
    ToScreen(out, m_viewProjection * matrix.col(3));
}

void CUICamera::LocalPointToScreen(Eigen::Vector4f& out, const Eigen::Matrix4f& matrix,
                                   const Eigen::Vector3f& point) const
{
    ToScreen(out, m_viewProjection * (matrix * point.homogeneous()));
}

void CUICamera::ProjectToHalfScale(Eigen::Vector4f& out, const Eigen::Matrix4f& matrix,
                                   const Eigen::Vector3f& point) const
{
    // No view-projection is applied here, so `matrix` must lead all the way to clip space.
    ToScreen(out, matrix * point.homogeneous());
    out.x() *= 0.5f;
    // With a camera height of 1080, a screen y of 270 becomes 1080 − 135 = 945, counted up from
    // the bottom.
    out.y() = float(m_height) - out.y() * 0.5f;
}

} // namespace pel
