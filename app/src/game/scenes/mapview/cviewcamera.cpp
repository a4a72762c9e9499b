// The map views' camera with its pan and zoom controls, and the instanced icon model.
#include "game/scenes/mapview/cviewcamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geom/mathkit.h"
#include "render/camera/camera.h"
#include "render/camera/cappcamera.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/postchain.h"
#include "render/shader/cshader.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"

namespace {

constexpr float kPi = 3.1415927f;
// 15 degrees in radians. UpdateLightView uses it to lean the light's up vector from +y towards +x.
constexpr float kLightUpAngle = 0.2617994f;
// The near and far planes lie this far either side of the light's target, a depth range of 400.
// m_lightDistance must stay above 200 or the near plane is no longer in front of the light.
constexpr float kLightMargin = 200.0f;

using Matrix = Eigen::Matrix4f;

void Store(float (&out)[16], const Matrix& m) { std::memcpy(out, m.data(), sizeof out); }

} // namespace

// The limits narrow linearly as the camera moves away. At distance 300 x runs from -160 to 160 and
// z from -125 to 110; at 500 x is within 85 and z runs from -77.5 to 70; at 700 x is within 10 and
// z within 30.
CViewCamera::PanBounds CViewCamera::GetPanBounds() const
{
    float d = m_distance - kMinDistance;
    // The zoom clamp runs only with input on, so a distance set elsewhere can lie below the
    // minimum; it is treated as 301.
    if (d < 0.0f) d = 1.0f;
    const float l = d / (kMaxDistance - kMinDistance);
    return {-160.0f + 150.0f * l, 160.0f - 150.0f * l, -125.0f + 95.0f * l, 110.0f - 80.0f * l};
}

void CViewCamera::UpdateControls()
{
    // The range is -89 to -50 degrees. The clamp comes first because the direction is worked out
    // from the pitch.
    m_pitch = std::clamp(m_pitch, kMinPitch, kMaxPitch);
    UpdateDirection();
    const pel::CControllerOld* pad = pel::GetFirstPad();
    if (m_inputOn != 0 && pad != nullptr) {
        m_target.x() += kPanScale * pad->GetAxis(0);
        m_target.z() += kPanScale * pad->GetAxis(1);
        const uint32_t held = pad->GetCurrent();
        // Zooming in wins when both controls are held. Steps count per call, not per second: going
        // from 300 to 700 takes 134 calls.
        if ((held & pel::kPadRightTrigger) != 0 || pad->IsKeyHold(kKeyZoomIn)) {
            m_distance -= kZoomStep;
        } else if ((held & pel::kPadLeftTrigger) != 0 || pad->IsKeyHold(kKeyZoomOut)) {
            m_distance += kZoomStep;
        }
        m_distance = std::clamp(m_distance, kMinDistance, kMaxDistance);
        if (pel::CScreenRender* screen = pel::GetPostChain().screen) {
            // Gives 0.6 at distance 300, 0.9 at 500 and 1.2 at 700, replacing the first value
            // CTaskMapViewBG set for as long as input is on.
            screen->m_param1 = 0.6f + 0.6f * (m_distance - kMinDistance) / (kMaxDistance - kMinDistance);
        }
    }

    // Taken after the zoom, so zooming out also pulls the target inwards: x = 120 is allowed at
    // distance 400, where the limit is 122.5, but becomes 85 at 500.
    const PanBounds b = GetPanBounds();
    // The lower bound is tested first.
    m_target.x() = m_target.x() < b.minX ? b.minX : std::min(m_target.x(), b.maxX);
    m_target.z() = m_target.z() < b.minZ ? b.minZ : std::min(m_target.z(), b.maxZ);

    // The eye follows the clamped target, and the light projection measures the distance between
    // the two, so it has to come later.
    PlaceEye();
    UpdateAll();
    UpdateLightProjection();
    UpdateTopView();
    UpdateFrustum();
}

void CViewCamera::UpdateLightView()
{
    m_lightTarget = m_target + m_lightTargetOffset;
    const Eigen::Vector3f eye = m_lightTarget + m_lightDistance * m_lightDirection;
    float s = 0.0f, c = 0.0f;
    ScalarSinCos(s, c, kLightUpAngle);
    MakeLookAtMatrix(m_lightView, eye, m_lightTarget, Eigen::Vector3f(s, c, 0.0f));
}

// An eye 498 units from the target gives (498 + 2) * 0.0125 = 6.25 degrees; the upper clamp takes
// hold from 798 units.
void CViewCamera::UpdateLightProjection()
{
    // Degrees: the shadow map covers more ground the farther the camera.
    const float a = std::clamp(((m_target - m_eye).norm() + 2.0f) * 0.0125f, 0.5f, 10.0f);
    // Refreshes m_lightView, which the product below needs for this frame's target.
    UpdateLightView();
    m_lightProjection = pel::geom::MakePerspectiveMatrix(a * kPi / 180.0f, 1.0f, m_lightDistance - kLightMargin,
                                                         m_lightDistance + kLightMargin);
    m_lightViewProjection = m_lightProjection * m_lightView;
    m_shadowTexture = pel::MakeTextureBiasMatrix() * m_lightViewProjection;
}

CViewIconModel::CViewIconModel(pel::zem::Bytes image, bool registerColor) : CAppModel(image, registerColor)
{
    cullEnabled = false;
}

void CViewIconModel::DrawInstanced(pel::CContext& context, const pel::geom::Camera& camera,
                                   pel::CBuffer* instanceBuffer, uint32_t instanceCount)
{
    const CAppCamera* light = GetActiveUICamera();
    const CShadowMap* map = CShadowMap::GetInstance();
    for (const std::unique_ptr<pel::CMeshDraw>& mesh : m_meshes) {
        if (!mesh->m_material || !mesh->m_node || !pel::IsNodeVisible(mesh->m_node, true)) continue;
        pel::CShader* shader = mesh->m_material->GetVariant(2);
        if (shader == nullptr) continue;
        shader->Bind(context);
        ExtendedUniforms block{};
        const Matrix& world = mesh->m_node->m_world;
        Store(block.base.view, camera.m_view);
        Store(block.base.world, world);
        Store(block.base.normal, (camera.m_view * world).transpose());
        // This field carries the view-projection alone; the node's world matrix travels separately
        // in base.world.
        Store(block.base.worldViewProjection, camera.m_viewProjection);
        Store(block.shadowTexture, light != nullptr ? light->m_shadowTexture : Matrix::Identity());
        Store(block.topView, light != nullptr ? light->m_topView : Matrix::Identity());
        // Without a shadow map the strength is 0, and without an active camera the two matrices
        // above are identity, so the block is filled in either case.
        block.shadowStrength = map != nullptr ? map->m_strength : 0.0f;
        // A program whose block is larger reads zeros past ours.
        std::vector<uint8_t> bytes(std::max<size_t>(sizeof block, pel::UniformBlockSize(shader, pel::CShader::kFixedBlock)));
        std::memcpy(bytes.data(), &block, sizeof block);
        shader->UpdateUniformBuffer(context, bytes.data(), pel::CShader::kFixedBlock);
        mesh->m_material->UpdateUniformsFor(context, shader);
        mesh->m_material->BindTextures(context);
        mesh->m_material->ApplyStates(context);
        mesh->DrawIndexed(context, instanceBuffer, instanceCount);
    }
}
