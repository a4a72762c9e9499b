// What the HUD's panels set up alike: layout models, texture lookup and binding, count labels.
#include "game/scenes/hud/hudkit.h"

#include <cstdint>
#include <span>

#include "game/talk/cadvuilabel.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "ui/cuimodel.h"

namespace hudkit {

namespace {

constexpr int kHudCountGlyphs = 70;
constexpr float kHudOutlineAngleStep = 30.0f;
constexpr float kHudOuterOutlineRadius = 0.05f;
// 0xFF432A1A.
constexpr pel::Color4f kHudOuterOutline{67.0f / 255.0f, 42.0f / 255.0f, 26.0f / 255.0f, 1.0f};
constexpr pel::Color4f kHudWhite{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

std::unique_ptr<pel::CUIModel> BuildModel(const char* name)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>{};
    // No archive manager and a name without an entry both end as an empty span, so one test covers
    // the two.
    if (image.empty()) return nullptr;
    auto model = std::make_unique<pel::CUIModel>(pel::zem::Bytes(image.data(), image.size()));
    model->m_name = name;
    return model;
}

pel::CTexture* FindNamedTexture(const std::string& name)
{
    // FindTexture answers a missing name with the shared fallback texture, so the result is
    // compared with that pointer; without the test a caller could not tell a miss from a hit.
    pel::CTexture* texture = pel::FindTexture(name);
    return texture != pel::GetTextureFallback() ? texture : nullptr;
}

void Bind(pel::CMaterial* material, pel::CTexture* texture, std::string_view name)
{
    // Index 0 exists only in a list that isn't empty, so a material without samplers is left
    // unchanged. A null texture is not refused: it replaces the one bound before.
    if (material == nullptr || material->m_textures.empty()) return;
    pel::MaterialSampler& binding = material->m_textures[0];
    binding.texture = texture;
    binding.textureName = name;
}

void SetupCountLabel(CAdvUILabel& label, pel::CUIModel* model, const char* node)
{
    label.Setup(model, node, false, kHudCountGlyphs, false);
    label.SetColor(kHudWhite.r, kHudWhite.g, kHudWhite.b, kHudWhite.a);
    label.SetTextNarrow("");
    label.SetVisible(false);
    label.SetAlign(pel::CUILabel::kAlignRight);
    label.SetEdgeEnable(true);
    label.SetOutline(0, kHudWhite, 0.0f, kHudOutlineAngleStep, false);
    // The dark colour comes from this second outline alone; outline 0 is white with radius 0, and
    // both use the same angle step.
    label.SetOutline(1, kHudOuterOutline, kHudOuterOutlineRadius, kHudOutlineAngleStep, true);
}

} // namespace hudkit
