#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <Eigen/Core>

#include "game/talk/cemotioneffect.h"
#include "render/draw2d/drawcommon.h"

namespace pel {
class CContext;
class CMeshDraw;
class CTexture;
class CUIModel;
struct SpriteRenderer;
namespace geom {
class Camera;
}
} // namespace pel

// One speaker's picture in the conversation: a texture drawn over a quad of
// the layout, tinted for the active speaker, faded in and out, with its
// emotion overlay.
class AdvPortrait {
public:
    static constexpr const char* kRightPattern = "_chara_r";
    static constexpr const char* kLeftPattern = "_chara_l";
    static constexpr float kActiveTint = 1.0f;
    static constexpr float kInactiveTint = 0.5f;

    AdvPortrait();
    ~AdvPortrait();
    AdvPortrait(const AdvPortrait&) = delete;
    AdvPortrait& operator=(const AdvPortrait&) = delete;

    // Side 0 right, 1 left; the quad is the first mesh of the layout whose
    // material name holds `pattern`.
    void Bind(int32_t side, pel::CUIModel* layout, std::string_view pattern);
    // A layout without such a mesh leaves no quad: nothing is drawn.
    pel::CMeshDraw* FindQuad(std::string_view pattern);
    // A name the cache lacks gives its placeholder, which is drawn.
    void SetPicture(const std::string& name);
    void ClearPicture() { m_texture = nullptr; }
    // Frame steps of the fades: 15 frames in, 30 out.
    void StepAppear(float step);
    void StepLeave(float step);
    void Update(float seconds);
    // The tint of the colour, the fade left as it is.
    void SetTint(float value);
    const Eigen::Matrix4f& ComputeMatrix();
    void Draw(pel::CContext& context, const pel::geom::Camera& camera);

    CEmotionEffect* GetEmotion() const { return m_emotion.get(); }
    pel::CMeshDraw* GetQuad() const { return m_quad; }
    const pel::CTexture* GetTexture() const { return m_texture; }
    const pel::SpriteRenderer* GetSpriteRenderer() const { return m_sprites.get(); }
    const std::string& GetMaterialName() const { return m_materialName; }
    const Eigen::Matrix4f& GetMatrix() const { return m_matrix; }
    const pel::Color4f& GetTintAlpha() const { return m_tint; }
    bool IsLeft() const;

    float m_fadeClock = 0.0f;
    float m_fadeInFrames = 15.0f;
    float m_fadeOutFrames = 30.0f;
    bool m_appearDone = false;
    bool m_leaveDone = false;
    // The pictures option: off draws neither the picture nor its overlay.
    bool m_drawEnabled = true;

private:
    struct SpriteDeleter {
        void operator()(pel::SpriteRenderer* renderer) const;
    };

    std::unique_ptr<pel::SpriteRenderer, SpriteDeleter> m_sprites;
    const pel::CTexture* m_texture = nullptr;
    pel::CMeshDraw* m_quad = nullptr;
    pel::CUIModel* m_layout = nullptr;
    std::unique_ptr<CEmotionEffect> m_emotion;
    Eigen::Matrix4f m_matrix = Eigen::Matrix4f::Identity();
    std::string m_materialName;
    pel::Color4f m_tint{1.0f, 1.0f, 1.0f, 0.0f};
};
