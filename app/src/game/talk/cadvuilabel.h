#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <Eigen/Core>

#include "game/talk/cadvbitmapfont.h"
#include "game/talk/cadvfontnode.h"
#include "ui/cuilabel.h"

namespace pel {
class CBone;
class CModel;
class CMeshDraw;
} // namespace pel

// First and last index of the text that replaced a markup tag.
struct MarkupRange {
    int first = 0;
    int last = 0;
};

// `text` reduced to what `font` can draw (the characters with a glyph,
// without line breaks and markup heads) and to `maxLength` units. Without
// a font, or with one whose glyph table did not load, it is only cut to
// the length, at its first 0 and never through a surrogate pair.
void FilterFontText(CAdvBitmapFont* font, std::u16string_view text, std::u16string& out, int maxLength);

// The text control of every screen: the engine label on the game font,
// sized and placed from the marker nodes under its layout item, with the
// state the message markup needs (substitutions, markup switch, ruby).
class CAdvUILabel : public pel::CUILabel {
public:
    static constexpr int kSubstitutionCount = 10;
    static constexpr float kDefaultNominalSize = 40.0f;

    CAdvUILabel();
    ~CAdvUILabel() override;

    // The engine's set-up stays reachable.
    using pel::CUILabel::Setup;
    // Font kind from the item name, the font, the node, the text rectangle
    // and the item's marker nodes. `model` may be null.
    void Setup(pel::CModel* model, std::string_view itemName, bool perGlyphStates, int glyphCapacity,
               bool applyBaseColour);
    // The "txt_size" and "txt_area" children of the label's node.
    void ApplyItemParameters(std::string_view itemName, bool showMarkers, bool applyBaseColour);
    // Text scale, size ratio and alignment from the node's box and offset.
    void ApplySizeBox(pel::CBone* node);

    void SetTextScale(float x, float y);
    void SetAlpha(float alpha);
    void SetEdgeEnable(bool on);
    bool GetEdgeEnable() const;
    // Layer 0 or 1.
    void SetOutline(int layer, const pel::Color4f& colour, float radius, float angleStep, bool enabled);
    void SetGradient(bool on);
    void SetGradientColours(const pel::Color4f colours[4]);
    void SetRuby(bool on);
    // The "size_rubi" box as the text box; its height as line spacing.
    void ApplyRubySize();

    // Drops the colour runs and ruby readings of the previous text.
    void ClearMarkupRuns();
    // Rewrites `text` in place while the markup switch is on; hands one
    // colour-run list to the font and appends the inserted ranges.
    void ApplyMarkup(std::u16string& text, std::vector<MarkupRange>* ranges);
    // Turns ruby groups into base + reading and hands the ruby list to the
    // font (an empty one outside Japanese or with the markup switch off).
    // With the readings off each group leaves only its base and the list
    // is empty.
    void SetRubyText(std::u16string& text, std::vector<MarkupRange>& ranges);

    // The font node's world matrix moved right by the measured width.
    void GetTextEndMatrix(Eigen::Matrix4f& out) const;
    // Hit tests use the model's node of that index (null: the font node).
    void SetHitNode(int nodeIndex);
    // The node the font node hangs under; the font node moves there.
    void SetAnchorNode(pel::geom::Transform* node);

    // Indices outside 0..9 are ignored (an empty text read).
    void SetSubstitution(int index, std::u16string text);
    const std::u16string& GetSubstitution(int index) const;

    CAdvBitmapFont* GetFont() const { return m_font.get(); }
    CAdvFontNode* GetFontNode() const { return m_advFontNode; }
    float GetTextWidth() const { return m_measured[2]; }
    float GetTextHeight() const { return m_measured[3]; }

    // Whether labels process ruby groups: the language was Japanese when
    // the last label was built.
    static bool IsRubyLanguage();
    static void SetRubyLanguage(bool on);

    // Slot overrides of the engine label and control.
    void Update() override;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    pel::geom::Transform* GetNode() const override;
    const Eigen::Matrix4f& TransformPoint(const Eigen::Matrix4f& matrix) override;
    bool IsClipEnabled() const override;
    void SetClipEnabled(bool on) override;
    void SetRect(float x, float y, float width, float height) override;
    void SetLineSpacing(float spacing) override;
    float GetLineHeight() const override;
    void Rebuild() override;
    void Layout(float width, float height) override;
    // The hit node is the model's too.
    void DetachFromModel() override;

    float m_textScaleX = 1.0f;
    float m_textScaleY = 1.0f;
    float m_nominalSize = kDefaultNominalSize;
    float m_sizeRatio = 1.0f;
    // Set by users that feed message texts with markup.
    bool m_markupEnabled = false;
    // Whether ruby groups keep their readings (the furigana option).
    bool m_rubyReadings = true;
    bool m_ownsFontNode = false;
    int m_fontKind = 0;
    // min x, min y, max x, max y.
    float m_textBox[4] = {0, 0, 0, 0};
    // x, y, width, height of the last layout.
    float m_measured[4] = {0, 0, 0, 0};
    pel::CBone* m_hitNode = nullptr;
    std::array<std::u16string, kSubstitutionCount> m_substitutions;

private:
    void MarkDirtyLabel() { m_labelFlags |= kLabelDirty; }
    void SetTextBox(const pel::CMeshDraw& box);
    // The label's font, or the font node's for a label set up as an
    // engine label.
    pel::CBitmapFont* DrawnFont() const;

    std::unique_ptr<CAdvBitmapFont> m_font;
    std::unique_ptr<CAdvFontNode> m_ownedAdvFontNode;
    CAdvFontNode* m_advFontNode = nullptr;
    Eigen::Matrix4f m_hitMatrix = Eigen::Matrix4f::Identity();
};
