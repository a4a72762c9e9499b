// The scene node through which a text label places, clips and draws its game font.
#include "game/talk/cadvfontnode.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "render/camera/cuicamera.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"

// Keeps the label's font in two pointers, the base's m_font for drawing and m_advFont for
// game-specific calls, which GetFont hands out only while both are the same. Draw combines the
// view-projection with the node's world matrix and brackets the glyph draw with a scissor when
// clipping is on. The clip depends on StoreTranslation having run before, as the stored
// translation is zero until then.
void CAdvFontNode::CreateFontFromTexture(const void* data, std::size_t dataSize, pel::CTexture* texture,
                                         uint32_t capacity, bool compact)
{
    auto font = std::make_unique<CAdvBitmapFont>(data, dataSize, texture, capacity, uint8_t(compact ? 1 : 0), false);
    // Taken before the move, which leaves `font` empty.
    m_advFont = font.get();
    SetOwnedFont(std::move(font));
}

void CAdvFontNode::CreateFont(const FontParam& param)
{
    auto font = std::make_unique<CAdvBitmapFont>(param, false);
    m_advFont = font.get();
    SetOwnedFont(std::move(font));
}

void CAdvFontNode::SetFont(CAdvBitmapFont* font)
{
    SetBorrowedFont(font);
    m_advFont = font;
}

void CAdvFontNode::StoreTranslation()
{
    const auto* bound = GetParent();
    m_storedTranslation = bound ? bound->m_translation : Eigen::Vector3f::Zero();
}

void CAdvFontNode::Draw(pel::CContext& context, const Eigen::Matrix4f& viewProjection)
{
    if (!m_font || !pel::IsNodeVisible(this, true)) return;
    ApplyScissor(context);
    Eigen::Matrix4f transform = viewProjection * m_world;
    // Glyph rows run downwards.
    transform.col(1) = -transform.col(1);
    m_font->SetMatrix(transform);
    m_font->Draw(context);
    if (m_clipEnabled) pel::ApplyFullScissor(context);
}

void CAdvFontNode::ApplyScissor(pel::CContext& context)
{
    pel::CDevice* device = pel::CDevice::GetInstance();
    if (!m_clipEnabled || !device) return;
    Eigen::Matrix4f parent = GetParent() ? GetParent()->m_world : Eigen::Matrix4f::Identity();
    // Rotation and scale follow the parent's current world matrix but the position is the stored
    // one, so moving the parent later scrolls the text under a clip that stays put.
    parent.block<3, 1>(0, 3) = m_storedTranslation;
    const float cameraScale = pel::currentUICamera ? pel::currentUICamera->m_zoom : 1.0f;
    const float pixels = static_cast<float>(device->m_width) / 1920.0f;
    const Eigen::Vector4f a = parent * Eigen::Vector4f(m_clipRect[0], m_clipRect[1], 0.0f, 1.0f);
    const Eigen::Vector4f b =
        parent * Eigen::Vector4f(m_clipRect[0] + m_clipRect[2], m_clipRect[1] + m_clipRect[3], 0.0f, 1.0f);
    // With a zoom of 100 on a 1920x1080 target the scale is 100, so the point (-2, 1) lands on
    // column 960 - 200 = 760 and row 540 - 100 = 440.
    const float scale = cameraScale * pixels;
    const float cx = static_cast<float>(device->m_width) * 0.5f;
    const float cy = static_cast<float>(device->m_height) * 0.5f;
    const float x0 = cx + a.x() * scale, x1 = cx + b.x() * scale;
    // Pixel rows run downwards.
    const float y0 = cy - a.y() * scale, y1 = cy - b.y() * scale;
    // A layout is content: a rectangle of NaN corners clips nothing, and
    // one past the target is cut to it before it becomes whole pixels.
    const std::optional<pel::gfx::ScissorRect> r = pel::ScissorBetween(
        x0, y0, x1, y1, static_cast<float>(device->m_width), static_cast<float>(device->m_height));
    if (!r) {
        pel::ApplyFullScissor(context);
        return;
    }
    context.GetContext()->SetScissorRects(1, &*r);
}
