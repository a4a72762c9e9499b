#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "data/buttonguidetables.h"
#include "ui/scene/cruibaseobj.h"

namespace pel {
class CBone;
class CMaterial;
class CTexture;
} // namespace pel

class CAdvUILabel;
class CRUIBaseScene;
struct KeyIconUV;

// One guide entry: a caption with its pad buttons and keyboard keys.
using SBtnGuideEntry = ButtonGuideItem;

// One place of the guide bar: up to four glyphs and a caption, hung under
// its slot node. Without its layout it touches no node.
class CBtnGuideIcon : public CRUIBaseObj {
public:
    static constexpr int kGlyphCount = 4;
    static constexpr float kGlyphStep = 0.46f;

    CBtnGuideIcon(CRUIBaseScene* scene, pel::CBone* slotNode);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
    // Shows or hides the icon's root node.
    void SetVisible(bool visible) override;

    // The caption, laid out at once.
    void SetMessage(int32_t messageId);
    // Glyph 0-3, or -1 for all four.
    void SetGlyphVisible(int glyph, bool visible);
    void SetPadGlyph(int glyph, int button);
    void SetKeyGlyph(int glyph, int key);
    // The glyph part's width from the last visible glyph, and the whole
    // width with the caption.
    void UpdateWidth();
    // The caption's laid-out width; 0 without a caption.
    float GetLabelWidth() const;

    pel::CBone* m_slotNode = nullptr;
    std::array<pel::CBone*, kGlyphCount> m_glyphNodes{};
    std::array<pel::CMaterial*, kGlyphCount> m_glyphMaterials{};
    CAdvUILabel* m_label = nullptr;
    float m_totalWidth = 0.0f;
    float m_glyphWidth = 0.0f;
    float m_boxWidth = 0.0f;
    float m_margin = 0.141f;

private:
    void ShowGlyph(int glyph, pel::CTexture* atlas, KeyIconUV uv, float uScale, float vScale);
};

// The button guide at the bottom of a menu screen: a stack of guide types
// (the front is the top) whose top decides what the bar shows, the six
// icons laid out from the right edge to the left, and the bar's slide in
// and out of view. Without its layout the guide keeps its stack and slide
// values and touches no node.
class CBtnGuide : public CRUIBaseObj {
public:
    static constexpr int kIconCount = 6;
    static constexpr size_t kMaxTypes = 10;

    explicit CBtnGuide(CRUIBaseScene* scene);
    ~CBtnGuide() override;

    // The scene draws the guide's layouts and steps the slide itself.
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}

    // -1 pushes the top type again (the default type on an empty stack).
    virtual void PushGuide(int32_t type);
    virtual void PopGuide();
    // Only the top or the second type is taken out; the second without a
    // refresh.
    virtual void RemoveGuide(int32_t type);
    // Shows the top type for the current input device.
    virtual void Refresh();
    // One frame of the bar's slide.
    virtual void UpdateSlide();

    // The widths and places of the icons alone.
    void Relayout();
    void HideAllGlyphs();
    // Icons count 0-5 and glyphs 0-3 (-1: all four); others are clamped.
    void SetGlyphVisibleAt(int icon, int glyph, bool visible);
    void SetIconMessageAt(int icon, int32_t messageId);
    void SetPadGlyph(int icon, int glyph, int button);
    void SetKeyGlyph(int icon, int glyph, int key);
    // Slot 0's place, from which the bar is laid out.
    void SetBasePosition(float x, float y, float z);

    CBtnGuideIcon* GetIcon(int icon) const;

    // Icon 0 is the rightmost.
    std::array<std::unique_ptr<CBtnGuideIcon>, kIconCount> m_icons;
    // Slot 0 is a node of the layout; the others are the guide's own.
    std::array<pel::CBone*, kIconCount> m_slots{};
    float m_baseX = 0.0f;
    float m_baseY = 0.0f;
    float m_baseZ = 0.0f;
    float m_barX = 0.0f;
    float m_barY = 0.0f;
    float m_barZ = 0.0f;
    // 0 shown, 1 hidden.
    float m_slideTarget = 0.0f;
    float m_slidePos = 0.0f;
    bool m_sliding = false;
    std::deque<int32_t> m_types;

private:
    // Places the entry's glyphs on the icon; how many were placed.
    int PlaceEntry(CBtnGuideIcon& icon, const SBtnGuideEntry& entry, bool gamePad);
    void UpdateTree();

    std::array<std::unique_ptr<pel::CBone>, kIconCount> m_ownSlots;
};

// A screen's own guide type in place of the one shown: the oldest entry
// goes, when there is one, and the type goes on top. Nothing without a
// guide.
void ReplaceGuideType(CBtnGuide* guide, int32_t type);
