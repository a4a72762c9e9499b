/*
 * Lays out a label's text and draws it through a font node that hangs under a node of a layout
 * model. Setters only store values and mark the label dirty; the next Update queues the glyphs
 * again, measures them and lets Layout move the font node. Draw then uses whatever was queued
 * last. Setup has to come first, since it finds the anchor, builds the font node and gives it a
 * font. The label owns the font node but not the model, so DetachFromModel must cut the links when
 * the model goes first.
 */
#include "ui/cuilabel.h"

#include <algorithm>
#include <optional>

#include "render/camera/cuicamera.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/draw2d/cbitmapfont.h"
#include "render/model/cmeshdraw.h"
#include "render/model/cmodel.h"
#include "sys/string/messagetext.h"
#include "sys/string/strconv.h"

namespace pel {

CFontNode::CFontNode() { SetName(""); }

// The callback runs first, while the font still exists.
CFontNode::~CFontNode()
{
    if (m_onDestroy) m_onDestroy();
    SetOwnedFont(nullptr);
}

// The raw pointer is taken before the move empties `font`. Any font owned before is deleted by the
// assignment.
void CFontNode::SetOwnedFont(std::unique_ptr<CBitmapFont> font)
{
    m_font = font.get();
    m_ownedFont = std::move(font);
}

// `font` must not be the font this node owns, because the reset deletes that one. The caller keeps
// a borrowed font alive for as long as the node may draw it.
void CFontNode::SetBorrowedFont(CBitmapFont* font)
{
    m_ownedFont.reset();
    m_font = font;
}

void CFontNode::CreateFontFromTexture(const void* data, std::size_t dataSize, CTexture* texture, uint32_t capacity,
                                      bool compact)
{
    SetOwnedFont(std::make_unique<CBitmapFont>(data, dataSize, texture, capacity, uint8_t(compact ? 1 : 0)));
}

void CFontNode::CreateFont(const BitmapFontDesc& desc) { SetOwnedFont(std::make_unique<CBitmapFont>(desc)); }

// The node's world matrix is applied before `matrix`, and negating the second column flips y so
// that rows which grow downwards appear below the node.
void CFontNode::Draw(CContext& context, const Eigen::Matrix4f& matrix)
{
    if (!m_font || !IsNodeVisible(this, true)) return;
    Eigen::Matrix4f transform = matrix * m_world;
    // Glyph rows run downwards.
    transform.col(1) = -transform.col(1);
    m_font->SetMatrix(transform);
    m_font->Draw(context);
}

// Turns the clip rectangle from the parent node's space into target pixels, with the origin moved
// to the centre of the target and y turned downwards. On a 1280 by 720 target with zoom 1 and an
// identity parent, the point (-100, 30) becomes (540, 330).
void CFontNode::ApplyScissor(CContext& context)
{
    CDevice* device = CDevice::GetInstance();
    if (!m_clipEnabled || !device) {
        ApplyFullScissor(context);
        return;
    }
    const Eigen::Matrix4f parent = GetParent() ? GetParent()->m_world : Eigen::Matrix4f::Identity();
    const float scale = currentUICamera ? currentUICamera->m_zoom : 1.0f;
    // Undoes the sign SetRect put in: a label rectangle with y 10 and height 20 is stored as -30,
    // which gives a top of 30 here and a bottom of 10.
    const float top = -m_clipRect[1];
    const Eigen::Vector4f a = parent * Eigen::Vector4f(m_clipRect[0], top, 0, 1);
    const Eigen::Vector4f b = parent * Eigen::Vector4f(m_clipRect[0] + m_clipRect[2], top - m_clipRect[3], 0, 1);
    const float cx = float(device->m_width) * 0.5f, cy = float(device->m_height) * 0.5f;
    const float x0 = cx + a.x() * scale, x1 = cx + b.x() * scale;
    const float y0 = cy - a.y() * scale, y1 = cy - b.y() * scale;
    // A layout is content: a rectangle of NaN corners clips nothing, as the
    // conversation's font node does, and one past the target is cut to it.
    const std::optional<gfx::ScissorRect> r =
        ScissorBetween(x0, y0, x1, y1, float(device->m_width), float(device->m_height));
    if (!r) {
        ApplyFullScissor(context);
        return;
    }
    context.GetContext()->SetScissorRects(1, &*r);
}

void CFontNode::SetClipRect(float x, float y, float width, float height)
{
    m_clipRect[0] = x;
    m_clipRect[1] = y;
    m_clipRect[2] = width;
    m_clipRect[3] = height;
}

CUILabel::~CUILabel() = default;

// Rebuild comes before CreateFont because it makes a new font node, which has no font yet. A null
// model keeps the model and anchor from before.
void CUILabel::Setup(CModel* model, std::string_view nodeName, const BitmapFontDesc& font)
{
    if (model) {
        m_model = model;
        m_anchorNode = model->FindNode(nodeName);
    }
    Rebuild();
    if (m_fontNode) m_fontNode->CreateFont(font);
    if (!m_anchorNode || !m_model || m_model->m_meshes.empty()) return; // no mesh: the rectangle stays zero
    const std::string& anchorName = m_anchorNode->GetName();
    // The last mesh is the fallback; the first mesh whose node name contains the anchor's name
    // replaces it. A partial match counts, so an anchor "txt" also accepts "txt_01".
    const CMeshDraw* box = m_model->m_meshes.back().get();
    for (const auto& mesh : m_model->m_meshes) {
        if (mesh && mesh->m_node && mesh->m_node->GetName().find(anchorName) != std::string::npos) {
            box = mesh.get();
            break;
        }
    }
    if (box) SetRect(box->min.x(), box->min.y(), box->max.x() - box->min.x(), box->max.y() - box->min.y());
    SetClipEnabled(true);
}

// The font is not carried over, so a caller other than Setup must give the new node one. Without a
// model nothing changes and the old node stays.
void CUILabel::Rebuild()
{
    if (!m_model) return;
    auto node = std::make_unique<CFontNode>();
    node->m_model = m_model;
    if (m_anchorNode) AddGuestNode(m_anchorNode, node.get(), this);
    node->m_translation = Eigen::Vector3f(0, 0, -1);
    node->m_onDestroy = [] {};
    // Clip settings live on the font node, so they are copied before the old node is destroyed by
    // the assignment below.
    if (m_ownedFontNode) {
        node->m_clipEnabled = m_ownedFontNode->m_clipEnabled;
        std::copy(std::begin(m_ownedFontNode->m_clipRect), std::end(m_ownedFontNode->m_clipRect), node->m_clipRect);
    }
    m_ownedFontNode = std::move(node);
    m_fontNode = m_ownedFontNode.get();
    // Hit tests on the label use m_node, so it has to follow the new font node; the old pointer
    // would dangle.
    m_node = m_fontNode;
    MarkDirty();
}

// Only the first 32 UTF-16 units are used, which keeps the description of a long text short.
std::string CUILabel::DescribeGuest() const
{
    const std::string text = WideToMultiByte(std::u16string_view(m_text).substr(0, 32));
    return "the label \"" + text + "\"";
}

// The font node, its font and the text survive, so the label can still be held. A later Rebuild
// does nothing until a model is set again.
void CUILabel::DetachFromModel()
{
    if (m_fontNode && m_fontNode->GetParent()) RemoveChildNode(m_fontNode->GetParent(), m_fontNode);
    m_anchorNode = nullptr;
    m_model = nullptr;
    if (m_fontNode) m_fontNode->m_model = nullptr;
}

void CUILabel::OnGuestDetached(geom::Transform* node)
{
    if (node == m_fontNode) DetachFromModel();
}

bool CUILabel::IsClipEnabled() const { return m_fontNode && m_fontNode->m_clipEnabled; }

void CUILabel::SetClipEnabled(bool on)
{
    if (m_fontNode) m_fontNode->m_clipEnabled = on ? 1 : 0;
    MarkDirty();
}

// Layout works from m_rect, while the font node gets its own copy for clipping with y negated.
void CUILabel::SetRect(float x, float y, float width, float height)
{
    m_rect[0] = x;
    m_rect[1] = y;
    m_rect[2] = width;
    m_rect[3] = height;
    if (m_fontNode) m_fontNode->SetClipRect(x, -(y + height), width, height);
    MarkDirty();
}

// Indices 2 and 5 are the z bounds and are not used. A box from (10, 20) to (110, 50) gives x 10,
// y 20, width 100 and height 30.
void CUILabel::SetRectFromBox(const float box[6]) { SetRect(box[0], box[1], box[3] - box[0], box[4] - box[1]); }

void CUILabel::SetLineSpacing(float spacing)
{
    if (m_fontNode && m_fontNode->m_font) m_fontNode->m_font->m_lineSpacing = spacing;
}

float CUILabel::GetLineHeight() const
{
    const CBitmapFont* f = m_fontNode ? m_fontNode->m_font : nullptr;
    return f ? f->m_lineHeight + f->m_lineSpacing : 0.0f;
}

// All the text setters end here, so a subclass that overrides this sees every change made through
// them. The label is marked dirty even if the text is the same.
void CUILabel::AssignText(const std::u16string& text)
{
    if (&text != &m_text) m_text = text;
    MarkDirty();
}

void CUILabel::SetText(const char16_t* text) { AssignText(text ? std::u16string(text) : std::u16string()); }
void CUILabel::SetTextW(const std::u16string& text) { AssignText(text); }
void CUILabel::SetTextS(const std::string& text) { AssignText(MultiByteToWide(text)); }
void CUILabel::SetTextNarrow(const char* text) { AssignText(MultiByteToWide(text ? text : "")); }
void CUILabel::SetMessage(uint32_t messageId) { AssignText(GetMessageText(messageId)); }

// The mask keeps kLabelDirty and higher bits out of the caller's reach: 0x12 sets only
// kAlignRight.
void CUILabel::SetAlign(int flags)
{
    m_labelFlags = (m_labelFlags & ~0x0F) | (flags & 0x0F);
    MarkDirty();
}

void CUILabel::SetColor(float r, float g, float b, float a)
{
    m_colour[0] = r;
    m_colour[1] = g;
    m_colour[2] = b;
    m_colour[3] = a;
    MarkDirty();
}

// Lays the text out at once, for a caller that needs the new position before the next regular
// Update.
void CUILabel::Invalidate()
{
    MarkDirty();
    Update();
}

void CUILabel::Update()
{
    if ((m_labelFlags & kLabelDirty) && m_fontNode && m_fontNode->m_font) {
        CBitmapFont& font = *m_fontNode->m_font;
        // Glyphs stay queued in the font between frames, so the old text must go before the new
        // one is added.
        font.Clear();
        const TextRect extent =
            font.AddTextWide(0.0f, 0.0f, m_text.c_str(), Color4f{m_colour[0], m_colour[1], m_colour[2], m_colour[3]});
        Layout(extent.width, extent.height);
    }
    // The mark is cleared even when there was no font to fill. A font given to the node later
    // needs the label marked dirty again before the text appears.
    m_labelFlags &= ~kLabelDirty;
}

void CUILabel::Draw(CContext& context, const geom::Camera& camera)
{
    if (m_fontNode) m_fontNode->Draw(context, camera.m_viewProjection);
}

// The font node becomes the text's top left corner. In a rectangle with x 0, y 10, width 100 and
// height 20, a text 40 wide and 8 high is centred at (30, 24) and covers y from 24 down to 16.
// Left wins if both side flags are set, and without kAlignTop the text is centred vertically.
void CUILabel::Layout(float width, float height)
{
    if (!m_fontNode) return;
    const float x = m_rect[0], y = m_rect[1], w = m_rect[2], h = m_rect[3];
    float px = x + (w - width) * 0.5f;
    if (m_labelFlags & kAlignLeft) {
        px = x;
    } else if (m_labelFlags & kAlignRight) {
        px = x + w - width;
    }
    // The text runs down from the node: 0x08 puts its top at the top.
    const float py = (m_labelFlags & kAlignTop) ? y + h : y + (h + height) * 0.5f;
    m_fontNode->m_translation.x() = px;
    m_fontNode->m_translation.y() = py;
    // CFontNode::Draw reads m_world, so the move has to reach the world matrix here.
    m_fontNode->UpdateWorldMatrix(nullptr, 0);
}

} // namespace pel
