#include "game/talk/cadvuilabel.h"

#include <utility>

#include "render/model/cbone.h"
#include "render/model/cmodel.h"

namespace {
bool rubyLanguage = false;
const std::u16string kNoText;
} // namespace

bool CAdvUILabel::IsRubyLanguage() { return rubyLanguage; }
void CAdvUILabel::SetRubyLanguage(bool on) { rubyLanguage = on; }

CAdvUILabel::CAdvUILabel() { m_substitutions.fill(u"Dummy"); }

CAdvUILabel::~CAdvUILabel()
{
    m_ownedAdvFontNode.reset();
    m_fontNode = nullptr;
    m_node = nullptr;
}

void CAdvUILabel::Setup(pel::CModel* model, std::string_view itemName, bool perGlyphStates, int glyphCapacity,
                        bool applyBaseColour)
{
    (void)perGlyphStates;
    (void)glyphCapacity;
    if (model) {
        m_model = model;
        m_anchorNode = model->FindNode(itemName);
    }
    Rebuild();
    ApplyItemParameters(itemName, false, applyBaseColour);
}

void CAdvUILabel::ApplyItemParameters(std::string_view, bool, bool) { MarkDirtyLabel(); }

void CAdvUILabel::ApplySizeBox(pel::CBone*) {}

void CAdvUILabel::SetTextScale(float x, float y)
{
    m_textScaleX = x;
    m_textScaleY = y;
    MarkDirtyLabel();
}

void CAdvUILabel::SetAlpha(float alpha)
{
    if (m_font) m_font->SetAlpha(alpha);
    MarkDirtyLabel();
}

void CAdvUILabel::SetEdgeEnable(bool on)
{
    if (m_font) m_font->m_edgesOn = on;
    MarkDirtyLabel();
}

bool CAdvUILabel::GetEdgeEnable() const { return m_font && m_font->m_edgesOn; }

void CAdvUILabel::SetOutline(int layer, const pel::Color4f& colour, float radius, float angleStep, bool enabled)
{
    if (m_font) m_font->SetOutlineLayer(layer, colour, radius, angleStep, enabled);
    MarkDirtyLabel();
}

void CAdvUILabel::SetGradient(bool on)
{
    if (m_font) m_font->m_gradientOn = on;
    MarkDirtyLabel();
}

void CAdvUILabel::SetGradientColours(const pel::Color4f colours[4])
{
    if (m_font) m_font->SetGradientColours(colours);
    MarkDirtyLabel();
}

void CAdvUILabel::SetRuby(bool on)
{
    if (m_font) m_font->m_rubyOn = on;
    if (on) ApplyRubySize();
    MarkDirtyLabel();
}

void CAdvUILabel::ApplyRubySize() {}

void CAdvUILabel::ClearMarkupRuns()
{
    if (!m_font) return;
    m_font->ClearColourRuns();
    m_font->ClearRubyLists();
}

void CAdvUILabel::ApplyMarkup(std::u16string&, std::vector<MarkupRange>*) {}

void CAdvUILabel::SetRubyText(std::u16string&, std::vector<MarkupRange>&) {}

void CAdvUILabel::GetTextEndMatrix(Eigen::Matrix4f& out) const
{
    out = m_fontNode ? m_fontNode->m_world : Eigen::Matrix4f::Identity();
    out(0, 3) += m_measured[2];
}

void CAdvUILabel::SetHitNode(int nodeIndex)
{
    m_hitNode = (m_model && nodeIndex >= 0) ? m_model->GetNode(size_t(nodeIndex)) : nullptr;
}

void CAdvUILabel::SetSubstitution(int index, std::u16string text)
{
    if (index >= 0 && index < kSubstitutionCount) m_substitutions[size_t(index)] = std::move(text);
}

const std::u16string& CAdvUILabel::GetSubstitution(int index) const
{
    return index >= 0 && index < kSubstitutionCount ? m_substitutions[size_t(index)] : kNoText;
}

void CAdvUILabel::Update() { pel::CUILabel::Update(); }

void CAdvUILabel::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    pel::CUILabel::Draw(context, camera);
}

pel::geom::Transform* CAdvUILabel::GetNode() const
{
    return m_hitNode ? static_cast<pel::geom::Transform*>(m_hitNode) : m_fontNode;
}

const Eigen::Matrix4f& CAdvUILabel::TransformPoint(const Eigen::Matrix4f& matrix)
{
    if (!m_hitNode) return matrix;
    m_hitMatrix = m_hitNode->m_world;
    return m_hitMatrix;
}

bool CAdvUILabel::IsClipEnabled() const { return pel::CUILabel::IsClipEnabled(); }
void CAdvUILabel::SetClipEnabled(bool on) { pel::CUILabel::SetClipEnabled(on); }

void CAdvUILabel::SetRect(float x, float y, float width, float height)
{
    pel::CUILabel::SetRect(x, y, width, height);
}

void CAdvUILabel::SetLineSpacing(float spacing) { pel::CUILabel::SetLineSpacing(spacing); }
float CAdvUILabel::GetLineHeight() const { return pel::CUILabel::GetLineHeight(); }

void CAdvUILabel::Rebuild()
{
    if (!m_model) return;
    m_ownedAdvFontNode = std::make_unique<CAdvFontNode>();
    m_advFontNode = m_ownedAdvFontNode.get();
    m_ownsFontNode = true;
    m_advFontNode->m_model = m_model;
    if (m_anchorNode) pel::geom::AddChildNode(m_anchorNode, m_advFontNode);
    m_fontNode = m_advFontNode;
    m_node = m_advFontNode;
    if (m_font) m_advFontNode->SetFont(m_font.get());
    MarkDirtyLabel();
}

void CAdvUILabel::Layout(float width, float height)
{
    m_measured[2] = width;
    m_measured[3] = height;
    pel::CUILabel::Layout(width, height);
}
