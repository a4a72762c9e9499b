#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "render/model/cbone.h"
#include "ui/cuicontrol.h"

// Text in a layout: a label attached to a layout node keeps the text, its
// colour, rectangle and alignment, and lays it out on a font node, a scene
// node under the layout node that draws the queued glyphs.

namespace pel {

class CBitmapFont;
class CTexture;
struct BitmapFontDesc;

class CFontNode : public CBone {
public:
    CFontNode();
    // Runs onDestroy, then deletes the font when the node owns it.
    ~CFontNode() override;

    // Keep this order: the conversation font node overrides by slot.
    virtual void CreateFontFromTexture(const void* data, std::size_t dataSize, CTexture* texture, uint32_t capacity,
                                       bool compact);
    virtual void CreateFont(const BitmapFontDesc& desc);
    // Only when this node and all its ancestors are visible.
    virtual void Draw(CContext& context, const Eigen::Matrix4f& matrix);
    virtual void ApplyScissor(CContext& context);
    void SetClipRect(float x, float y, float width, float height);
    // The node owns `font` (null: none).
    void SetOwnedFont(std::unique_ptr<CBitmapFont> font);
    // Draws `font` without owning it; an owned font is deleted.
    void SetBorrowedFont(CBitmapFont* font);
    bool OwnsFont() const { return m_ownedFont != nullptr; }

    // The font drawn: the owned one or a borrowed one.
    CBitmapFont* m_font = nullptr;
    CModel* m_model = nullptr;
    uint8_t m_clipEnabled = 0;
    // x, y, width, height; y is -(y + height) of the label's rectangle.
    float m_clipRect[4] = {0, 0, 0, 0};
    std::function<void()> m_onDestroy;

private:
    std::unique_ptr<CBitmapFont> m_ownedFont;
};

// The label's font node hangs under another owner's model as a guest: when
// that model is handed over first, the hand-over detaches the node and the
// label forgets the model and anchor.
class CUILabel : public CUIControl, public geom::NodeGuest {
public:
    enum LabelFlag : int {
        kAlignLeft = 0x01,
        kAlignRight = 0x02,
        kAlignCentreV = 0x04,
        kAlignTop = 0x08,
        kLabelDirty = 0x10,
    };

    CUILabel() = default;
    ~CUILabel() override;

    void Update() override;
    void Draw(CContext& context, const geom::Camera& camera) override;
    // Keep this order: the conversation label overrides by slot.
    virtual void Setup(CModel* model, std::string_view nodeName, const BitmapFontDesc& font);
    virtual bool IsClipEnabled() const;
    virtual void SetClipEnabled(bool on);
    virtual void SetRect(float x, float y, float width, float height);
    virtual void SetLineSpacing(float spacing);
    virtual float GetLineHeight() const;
    // A fresh font node under the anchor node.
    virtual void Rebuild();
    virtual void AssignText(const std::u16string& text);
    // Places the font node for a text of that extent.
    virtual void Layout(float width, float height);

    void SetText(const char16_t* text);
    void SetTextW(const std::u16string& text);
    void SetTextS(const std::string& text);
    void SetTextNarrow(const char* text);
    void SetMessage(uint32_t messageId);
    // The low four bits.
    void SetAlign(int flags);
    void SetColor(float r, float g, float b, float a);
    void Invalidate();
    // {min x, min y, min z, max x, max y, max z}.
    void SetRectFromBox(const float box[6]);

    // Takes the font node off the anchor and forgets the model and anchor,
    // before the model goes while the label is kept a while longer.
    virtual void DetachFromModel();

    std::string DescribeGuest() const override;
    void OnGuestDetached(geom::Transform* node) override;

    std::u16string m_text;
    CFontNode* m_fontNode = nullptr;
    float m_colour[4] = {1, 1, 1, 1};
    float m_rect[4] = {0, 0, 0, 0};
    int m_labelFlags = kAlignLeft | kAlignCentreV | kLabelDirty;

private:
    void MarkDirty() { m_labelFlags |= kLabelDirty; }
    std::unique_ptr<CFontNode> m_ownedFontNode;
};

} // namespace pel
