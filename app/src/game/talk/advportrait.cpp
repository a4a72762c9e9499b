// One speaker's picture in the conversation: tinted, faded in and out, with its emotion.
#include "game/talk/advportrait.h"

#include <numbers>

#include "game/talk/advmatrix.h"
#include "render/camera/camera.h"
#include "render/draw2d/spriterenderer.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "ui/cuimodel.h"

// Draws one speaker's picture in place of a quad of the layout. Bind comes first: it finds the
// quad by material name and makes the sprite renderer and the emotion. The fades write the alpha
// of the tint and SetTint its colour, while Draw works the matrix out anew from the quad's node.
// Both fades run on the one public clock and stop at their done flags, which no method here
// clears.
void AdvPortrait::SpriteDeleter::operator()(pel::SpriteRenderer* renderer) const
{
    pel::DestroySpriteRenderer(*renderer);
    delete renderer;
}

AdvPortrait::AdvPortrait() = default;

AdvPortrait::~AdvPortrait() = default;

void AdvPortrait::Bind(int32_t side, pel::CUIModel* layout, std::string_view pattern)
{
    m_layout = layout;
    // The renderer is kept when the portrait is bound again; the emotion is made anew for the
    // side.
    if (!m_sprites) m_sprites.reset(pel::InitSpriteRenderer(new pel::SpriteRenderer()));
    m_emotion = std::make_unique<CEmotionEffect>(side);
    FindQuad(pattern);
}

pel::CMeshDraw* AdvPortrait::FindQuad(std::string_view pattern)
{
    m_quad = nullptr;
    m_materialName.clear();
    if (m_layout == nullptr) return nullptr;
    for (const auto& mesh : m_layout->m_meshes) {
        if (!mesh || mesh->m_material == nullptr) continue;
        const std::string& name = mesh->m_material->GetName();
        if (name.find(pattern) == std::string::npos) continue;
        m_quad = mesh.get();
        m_materialName = name;
        break;
    }
    return m_quad;
}

void AdvPortrait::SetPicture(const std::string& name) { m_texture = pel::FindTexture(name); }

void AdvPortrait::StepAppear(float step)
{
    if (m_appearDone) return;
    // From a clock of 0 with steps of 1 and 15 frames, the first call gives alpha 0, the second
    // 1/15 and the 16th reaches 1.
    float value = m_fadeClock / m_fadeInFrames;
    if (value >= 1.0f) {
        value = 1.0f;
        m_fadeClock = 0.0f;
        m_appearDone = true;
    }
    m_tint.a = value;
    if (!m_leaveDone) m_fadeClock += step;
}

void AdvPortrait::StepLeave(float step)
{
    if (m_leaveDone) return;
    // With 30 frames, a clock of 15 gives alpha 0.5.
    float value = 1.0f - m_fadeClock / m_fadeOutFrames;
    if (value <= 0.0f) {
        value = 0.0f;
        m_fadeClock = 0.0f;
        m_leaveDone = true;
    } else {
        m_fadeClock += step;
    }
    m_tint.a = value;
}

void AdvPortrait::Update(float seconds)
{
    if (m_emotion) m_emotion->Update(seconds);
}

void AdvPortrait::SetTint(float value)
{
    m_tint.r = value;
    m_tint.g = value;
    m_tint.b = value;
}

// The side is read from the quad's material name, not from the number given to Bind; without a
// quad the name is empty and the answer is false.
bool AdvPortrait::IsLeft() const { return m_materialName.find(kLeftPattern) != std::string::npos; }

const Eigen::Matrix4f& AdvPortrait::ComputeMatrix()
{
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    const bool left = IsLeft();
    if (left) m = MatrixMultiply4x4(m, MatrixRotationY(std::numbers::pi_v<float>));
    if (m_quad != nullptr && m_quad->m_node != nullptr) m = MatrixMultiply4x4(m, m_quad->m_node->m_world);
    // The picture's rows run down the texture, the layout's y up; the left
    // picture is the right one mirrored.
    m(1, 1) = -m(1, 1);
    if (left) m(0, 3) = -m(0, 3);
    if (m_quad != nullptr) {
        const pel::geom::Vec3 size = m_quad->max - m_quad->min;
        // The size goes in as the first transform, so it stretches the sprite along its own axes
        // before the turn and the placing.
        m = MatrixMultiply4x4(MatrixScale3(size.x(), size.y(), 1.0f), m);
    }
    m_matrix = m;
    return m_matrix;
}

void AdvPortrait::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (!m_drawEnabled || m_texture == nullptr || m_quad == nullptr || !m_sprites) return;
    const Eigen::Matrix4f matrix = MatrixMultiply4x4(ComputeMatrix(), camera.m_viewProjection);
    // An emotion of the behind kind is queued before the picture, any other after it, so that it
    // lies on top.
    const bool behind = m_emotion && m_emotion->GetKind() == CEmotionEffect::kKindBehind;
    if (behind) m_emotion->Draw(context, camera);
    pel::DrawSprite(*m_sprites, context, m_texture, m_tint, matrix);
    if (m_emotion && !behind) m_emotion->Draw(context, camera);
}
