// A piece of the title's scenery: looping animation, collision, wrap shift and layered draw.
#include "game/scenes/title/ctitlebgmodel.h"

#include <cmath>
#include <string>

#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"

namespace {

// Drives one looping scenery model that can carry a collision body. Step advances the animation
// before the node and skin matrices, while ShiftX moves the root and then places the body again
// through the shared collision matrix. SetDrawContext has to run before DrawLayer, which draws
// nothing while no context is stored.
constexpr float kBlendSeconds = 0.1f;

} // namespace

CTitleBgModel::CTitleBgModel(pel::zem::Bytes image) : CAppModel(image, true) { PlayMotionEx(0, true, kBlendSeconds); }

CTitleBgModel::~CTitleBgModel() = default;

CHit* CTitleBgModel::AttachCollision(std::string_view name, int32_t kind)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> mesh = arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>{};
    if (mesh.empty()) return nullptr;
    auto body = std::make_unique<CHit>(CHit::kGlobalHitList);
    body->Init(mesh.data(), mesh.size(), kind, 0, 0);
    body->SetName(std::string(name));
    // As the field background's bodies are set up.
    body->m_flags |= CHit::kFlagLoaded;
    body->m_flagByte = 0;
    m_collision = std::move(body);
    // Has to follow the move into m_collision, because the rebuild places whatever body that
    // member holds.
    RebuildCollisionMatrix();
    return m_collision.get();
}

void CTitleBgModel::RebuildCollisionMatrix()
{
    UpdateTransforms(nullptr, true);
    UpdateSkinMatrices();
    // From scratch: building onto the old matrix would add the old place
    // to the new one.
    collisionMatrix.setIdentity();
    BuildScaleTranslateMatrix();
    if (m_collision) m_collision->FollowTransform(&collisionMatrix);
}

float CTitleBgModel::GetWrapShift(const Eigen::Vector3f& eye, float width) const
{
    const float d = GetX() - eye.x();
    // With width 100 and the eye at 0, a model at -60 gets +100 and lands at 40, while one exactly
    // 50 away stays. One call shifts by a single width at most.
    if (std::fabs(d) <= width * 0.5f) return 0.0f;
    return d < 0.0f ? width : -width;
}

void CTitleBgModel::ShiftX(float shift)
{
    m_root.m_translation.x() += shift;
    RebuildCollisionMatrix();
}

void CTitleBgModel::Step(float seconds)
{
    UpdateMotion(seconds);
    UpdateTransforms(nullptr, true);
    UpdateSkinMatrices();
}

int32_t CTitleBgModel::SetDrawContext(pel::CContext* context, const Eigen::Matrix4f& viewProjection)
{
    m_context = context;
    m_viewProjection = viewProjection;
    return int32_t(m_nodes.size());
}

void CTitleBgModel::DrawLayer(int32_t layer)
{
    const int32_t count = int32_t(m_nodes.size());
    // Returns before visibility changes; node 0 is not toggled below either.
    if (layer < 1 || layer >= count) return;
    for (int32_t i = 1; i < count; ++i) pel::SetNodeVisible(m_nodes[size_t(i)].get(), i == layer);
    if (m_context != nullptr) DrawWithMatrices(*m_context, m_viewProjection, Eigen::Matrix4f::Identity());
}
