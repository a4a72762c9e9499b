#pragma once

#include <cstddef>
#include <cstdint>

#include <Eigen/Core>

#include "game/talk/cadvbitmapfont.h"
#include "ui/cuilabel.h"

// The scene node through which a text label places, clips and draws its
// game font: a font it made (owned) or the label's (borrowed).
class CAdvFontNode : public pel::CFontNode {
public:
    CAdvFontNode() = default;
    ~CAdvFontNode() override = default;

    // Both replace an owned font by a new owned one without per-glyph
    // states.
    void CreateFontFromTexture(const void* data, std::size_t dataSize, pel::CTexture* texture, uint32_t capacity,
                               bool compact) override;
    void CreateFont(const FontParam& param) override;
    // Nothing for a hidden node; with the clip flag the scissor is the
    // clip rectangle during the draw and the whole target after it.
    void Draw(pel::CContext& context, const Eigen::Matrix4f& viewProjection) override;
    // The clip: only with the clip flag set, the clip rectangle (y upward)
    // through the parent's matrix at the stored translation and the UI
    // camera's scale, in back-buffer pixels about the centre.
    void ApplyScissor(pel::CContext& context) override;

    // Borrows `font`; an owned font is deleted.
    void SetFont(CAdvBitmapFont* font);
    // The bound node's translation.
    void StoreTranslation();

    // Null when the drawn font is not one this node was given as a game font.
    CAdvBitmapFont* GetFont() const { return m_font == m_advFont ? m_advFont : nullptr; }

    Eigen::Vector3f m_storedTranslation = Eigen::Vector3f::Zero();

private:
    CAdvBitmapFont* m_advFont = nullptr;
};
