// The button guide bar: its icons with glyphs and captions, laid out by guide type.
#include "ui/scene/cbtnguide.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/talk/cadvuilabel.h"
#include "geom/mathkit.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "ui/ckeyiconmng.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

constexpr int kGuidePriority = 100;
constexpr int kBaseSlotNode = 2;
constexpr int kIconLabelNode = 1;
constexpr int kIconBoxNode = 2;
constexpr int kGlyphNodeIndices[CBtnGuideIcon::kGlyphCount] = {5, 7, 9, 11};
constexpr int kGlyphMaterialIndices[CBtnGuideIcon::kGlyphCount] = {1, 2, 3, 4};
// Step in x from one glyph to the next, counted from glyph 0: glyphs 1, 2 and 3 sit at -0.12,
// -0.24 and -0.36.
constexpr float kGlyphOffsetX = -0.12f;
constexpr int32_t kCaptionMessage = 28000014;
constexpr int kCaptionAlign = 1;
constexpr uint32_t kCaptionSize = 256;
constexpr float kPadUScale = 0.65f;
constexpr float kPadVScale = 7.0f;
constexpr float kKeyScale = 1.0f;
constexpr uint32_t kLastGuideType = kButtonGuideTypeCount - 1;
constexpr int32_t kHiddenType = 0;
// Share of the remaining way the slide covers per call, so its speed follows the number of calls
// and not elapsed time.
constexpr float kSlideRate = 0.17f;
constexpr float kSlideSnap = 0.01f;
constexpr float kSlideDrop = 2.0f;
constexpr unsigned kSlideCurve = 13;
constexpr float kRightMargin = 0.1f;
constexpr float kIconGap = 0.34f;

pel::CBone* ModelNode(pel::CUIShopModel* model, int index)
{
    return model != nullptr ? model->GetNode(static_cast<size_t>(index)) : nullptr;
}

void SetParam(pel::CMaterial* material, const char* name, float value)
{
    // A material without that parameter is left as it is.
    if (float* p = pel::FindNamedParameter(material, name, -1)) *p = value;
}

// The glyph number of an operation: -1 for all, else 0-3.
int ClampGlyph(int glyph) { return glyph == -1 ? -1 : std::clamp(glyph, 0, CBtnGuideIcon::kGlyphCount - 1); }

} // namespace

CBtnGuideIcon::CBtnGuideIcon(CRUIBaseScene* scene, pel::CBone* slotNode) : CRUIBaseObj(scene), m_slotNode(slotNode)
{
    // Leaving early keeps the model, nodes and label null, and the methods below test for that, so
    // an icon without its layout can still be called.
    if (scene == nullptr) return;
    m_model = scene->LoadModel("menu_btn_menu.zem", kGuidePriority);
    if (m_model == nullptr) return;
    for (int k = 0; k < kGlyphCount; ++k) {
        m_glyphNodes[k] = ModelNode(m_model, kGlyphNodeIndices[k]);
        m_glyphMaterials[k] = m_model->GetMaterial(static_cast<size_t>(kGlyphMaterialIndices[k]));
        // Glyph 0 keeps the x the layout gave it; the others have theirs overwritten.
        if (k > 0 && m_glyphNodes[k] != nullptr) m_glyphNodes[k]->m_translation.x() = static_cast<float>(k) * kGlyphOffsetX;
    }
    if (pel::CBone* root = ModelNode(m_model, 0); root != nullptr && slotNode != nullptr) {
        pel::geom::AddChildNode(slotNode, root);
    }
    if (pel::CBone* box = ModelNode(m_model, kIconBoxNode); box != nullptr && !box->m_meshes.empty()) {
        const pel::CMeshDraw* mesh = box->m_meshes.front();
        // Width of the box from its mesh bounds. It stays 0 without a mesh, and Relayout uses it
        // only to place icon 0.
        m_boxWidth = mesh->max.x() - mesh->min.x();
    }
    SLabelDesc desc;
    desc.model = m_model;
    desc.textNodeIndex = kIconLabelNode;
    desc.messageId = kCaptionMessage;
    desc.align = kCaptionAlign;
    desc.sizeOption = kCaptionSize;
    m_label = CreateLabel(desc);
}

void CBtnGuideIcon::SetVisible(bool visible)
{
    if (pel::CBone* root = ModelNode(m_model, 0)) pel::SetNodeVisible(root, visible);
}

void CBtnGuideIcon::SetMessage(int32_t messageId)
{
    if (m_label == nullptr) return;
    m_label->SetMessage(static_cast<uint32_t>(messageId));
    // Updated at once because Relayout reads the text width right after the captions are set.
    m_label->Update();
}

void CBtnGuideIcon::SetGlyphVisible(int glyph, bool visible)
{
    for (int k = 0; k < kGlyphCount; ++k) {
        if ((glyph == -1 || glyph == k) && m_glyphNodes[k] != nullptr) pel::SetNodeVisible(m_glyphNodes[k], visible);
    }
}

// Points the chosen glyph's material at one atlas cell through its offset and scale parameters,
// then shows the glyph and the icon's root. Both are needed, since HideAllGlyphs hides both.
void CBtnGuideIcon::ShowGlyph(int glyph, pel::CTexture* atlas, KeyIconUV uv, float uScale, float vScale)
{
    if (m_model == nullptr) return;
    for (int k = 0; k < kGlyphCount; ++k) {
        if (glyph != -1 && glyph != k) continue;
        if (m_glyphNodes[k] != nullptr) pel::SetNodeVisible(m_glyphNodes[k], true);
        pel::CMaterial* material = m_glyphMaterials[k];
        if (material == nullptr) continue;
        // A null atlas leaves the present texture in place, while the offsets and scales below are
        // still written.
        if (atlas != nullptr && !material->m_textures.empty()) material->m_textures.front().texture = atlas;
        SetParam(material, "UTrans", uv.u);
        SetParam(material, "VTrans", uv.v);
        SetParam(material, "UScale", uScale);
        SetParam(material, "VScale", vScale);
    }
    SetVisible(true);
}

void CBtnGuideIcon::SetPadGlyph(int glyph, int button)
{
    const CKeyIconMng* icons = CKeyIconMng::GetInstance();
    const KeyIconUV uv = icons != nullptr ? icons->GetButtonUV(button) : KeyIconUV{};
    ShowGlyph(glyph, icons != nullptr ? icons->GetPadAtlas() : nullptr, uv, kPadUScale, kPadVScale);
}

void CBtnGuideIcon::SetKeyGlyph(int glyph, int key)
{
    const CKeyIconMng* icons = CKeyIconMng::GetInstance();
    const KeyIconUV uv = icons != nullptr ? icons->GetKeyUV(key) : KeyIconUV{};
    ShowGlyph(glyph, icons != nullptr ? icons->GetKeyAtlas() : nullptr, uv, kKeyScale, kKeyScale);
}

float CBtnGuideIcon::GetLabelWidth() const { return m_label != nullptr ? m_label->GetTextWidth() : 0.0f; }

void CBtnGuideIcon::UpdateWidth()
{
    int last = -1;
    for (int k = 0; k < kGlyphCount; ++k) {
        if (m_glyphNodes[k] != nullptr && pel::IsNodeVisible(m_glyphNodes[k], false)) last = k;
    }
    // Counts up to the last visible glyph, so a hidden one before it still takes its step. Glyphs
    // 0 and 1 visible: 2 x 0.46 + 0.141 = 1.061; none visible leaves just the margin, 0.141.
    m_glyphWidth = static_cast<float>(last + 1) * kGlyphStep + m_margin;
    m_totalWidth = m_glyphWidth + GetLabelWidth();
}

CBtnGuide::CBtnGuide(CRUIBaseScene* scene) : CRUIBaseObj(scene)
{
    if (scene != nullptr) m_model = scene->LoadModel("menu_btn_menubase.zem", kGuidePriority);
    pel::CBone* bar = ModelNode(m_model, 0);
    pel::CBone* first = ModelNode(m_model, kBaseSlotNode);
    // Every slot and icon hangs from these two nodes: without them the
    // guide keeps only its stack and slide.
    if (bar != nullptr && first != nullptr) {
        m_slots[0] = first;
        m_icons[0] = std::make_unique<CBtnGuideIcon>(scene, first);
        m_baseX = first->m_translation.x();
        m_baseY = first->m_translation.y();
        m_baseZ = first->m_translation.z();
        // The layout has a node for slot 0 only. The other five are made here as copies of its
        // transform, and Relayout later changes their x alone.
        for (int k = 1; k < kIconCount; ++k) {
            m_ownSlots[k] = std::make_unique<pel::CBone>();
            pel::CBone& slot = *m_ownSlots[k];
            slot.m_translation = first->m_translation;
            slot.m_rotation = first->m_rotation;
            slot.m_scale = first->m_scale;
            pel::geom::AddChildNode(bar, &slot);
            m_slots[k] = &slot;
            m_icons[k] = std::make_unique<CBtnGuideIcon>(scene, &slot);
        }
    }
    // The icons must exist by now, because the push refreshes the bar and fills them. Called from
    // a constructor, the virtual PushGuide and Refresh run this class's own versions, not a
    // derived class's.
    PushGuide(kDefaultButtonGuideType);
    UpdateTree();
    if (bar != nullptr) {
        // The bar's resting place. UpdateSlide measures its drop from this stored y, not from the
        // current one, so repeated steps do not add up.
        m_barX = bar->m_translation.x();
        m_barY = bar->m_translation.y();
        m_barZ = bar->m_translation.z();
    }
}

CBtnGuide::~CBtnGuide()
{
    // The own slots hang under the bar, the icons' roots under the slots:
    // unhook both before anything goes, whatever the member order.
    for (size_t k = 0; k < m_ownSlots.size(); ++k) {
        pel::CBone* slot = m_ownSlots[k].get();
        if (slot == nullptr) continue;
        // A copy of the list, since removing a child changes the slot's own list during the walk.
        const std::vector<pel::geom::Transform*> children = slot->GetChildren();
        for (pel::geom::Transform* child : children) pel::geom::RemoveChildNode(slot, child);
        if (pel::geom::Transform* parent = slot->GetParent()) pel::geom::RemoveChildNode(parent, slot);
        m_slots[k] = nullptr;
    }
}

CBtnGuideIcon* CBtnGuide::GetIcon(int icon) const
{
    // An index out of range gives the nearest icon, so 9 gives icon 5. The result is null when the
    // layout was not found.
    return m_icons[static_cast<size_t>(std::clamp(icon, 0, kIconCount - 1))].get();
}

void CBtnGuide::PushGuide(int32_t type)
{
    // Repeating the top type lets a caller push and later pop without changing what is shown.
    if (type == -1) type = m_types.empty() ? kDefaultButtonGuideType : m_types.front();
    m_types.push_front(type);
    // At the limit the oldest type falls off the back: an eleventh push leaves the newest ten.
    if (m_types.size() > kMaxTypes) m_types.pop_back();
    Refresh();
}

void CBtnGuide::PopGuide()
{
    if (!m_types.empty()) m_types.pop_front();
    // Popping the last type leaves the bar as it was, because Refresh returns at once on an empty
    // stack.
    Refresh();
}

void CBtnGuide::RemoveGuide(int32_t type)
{
    if (m_types.empty()) return;
    // With the type both on top and second, only the top one goes. Taking out the second needs no
    // refresh, as the bar shows just the top.
    if (m_types.front() == type) {
        m_types.pop_front();
        Refresh();
    } else if (m_types.size() >= 2 && m_types[1] == type) {
        m_types.erase(m_types.begin() + 1);
    }
}

// Fills glyphs from 0 upwards, walking the entry backwards, so its last button or key lands on
// glyph 0. With a pad it uses the pad buttons; otherwise the entry's own keys, or, if it has none,
// the keys bound to its pad buttons. A return of 0 tells Refresh that the icon is still free.
int CBtnGuide::PlaceEntry(CBtnGuideIcon& icon, const SBtnGuideEntry& entry, bool gamePad)
{
    int placed = 0;
    const auto place = [&](int value, bool pad) {
        // From the fifth value on, the clamp gives glyph 3 again, so later values replace the one
        // there, while the count returned goes on rising.
        const int glyph = ClampGlyph(placed);
        if (pad) {
            icon.SetPadGlyph(glyph, value);
        } else {
            icon.SetKeyGlyph(glyph, value);
        }
        ++placed;
    };
    if (gamePad) {
        for (auto b = entry.padGlyphs.rbegin(); b != entry.padGlyphs.rend(); ++b) place(*b, true);
    } else if (!entry.keyIcons.empty()) {
        for (auto k = entry.keyIcons.rbegin(); k != entry.keyIcons.rend(); ++k) place(*k, false);
    } else if (const CKeyIconMng* icons = CKeyIconMng::GetInstance()) {
        for (auto b = entry.padGlyphs.rbegin(); b != entry.padGlyphs.rend(); ++b) {
            const std::vector<int32_t>& keys = icons->GetKeyBinding(*b);
            // Keys are reversed within each button too. Buttons A and B bound to {1, 2} and {3}
            // place 3, 2, 1 on glyphs 0, 1, 2.
            for (auto k = keys.rbegin(); k != keys.rend(); ++k) place(*k, false);
        }
    }
    return placed;
}

// Rebuilds the bar from the top type: sets the slide's goal, hides all icons, fills them from icon
// 0 on, then lays them out. An empty stack or a type outside the table changes nothing.
void CBtnGuide::Refresh()
{
    if (m_types.empty()) return;
    // Unsigned, so a negative type is out of the table too.
    const auto type = static_cast<uint32_t>(m_types.front());
    if (type > kLastGuideType) return;
    if (type == kHiddenType) {
        if (m_slidePos != 1.0f) {
            m_slideTarget = 1.0f;
            m_sliding = true;
        }
    } else if (m_slidePos != 0.0f) {
        m_slideTarget = 0.0f;
        m_sliding = true;
    }
    // The slide is set before this test, so it also runs in a guide without a layout.
    if (m_model == nullptr) return;

    // Icons the new type does not fill must not keep showing the previous one's glyphs.
    HideAllGlyphs();
    const CKeyIconMng* keyIcons = CKeyIconMng::GetInstance();
    const bool gamePad = keyIcons != nullptr && keyIcons->IsGamePad();
    const std::vector<int32_t>& entries = ButtonGuideLayouts[type];
    size_t next = 0;
    // The layout's last entry goes to icon 0, the rightmost. Once the six icons are filled, the
    // entries left over, those at the front of the list, are not shown.
    for (auto e = entries.rbegin(); e != entries.rend() && next < m_icons.size(); ++e) {
        if (*e < 0 || *e >= kButtonGuideItemCount) continue;
        CBtnGuideIcon* icon = m_icons[next].get();
        if (icon == nullptr) break;
        const SBtnGuideEntry& entry = ButtonGuideItems[static_cast<size_t>(*e)];
        // An entry without glyphs takes no icon: next stays put and the following entry uses the
        // same one, so no gap appears in the bar.
        if (PlaceEntry(*icon, entry, gamePad) == 0) continue;
        icon->SetMessage(entry.labelMessageId);
        ++next;
    }
    Relayout();
}

void CBtnGuide::Relayout()
{
    if (m_model == nullptr) return;
    // All widths come first, because each slot's x below depends on the glyph width of the icon
    // before it.
    for (const std::unique_ptr<CBtnGuideIcon>& icon : m_icons) {
        if (icon) icon->UpdateWidth();
    }
    float x = 0.0f;
    for (int k = 0; k < kIconCount; ++k) {
        const CBtnGuideIcon* icon = m_icons[k].get();
        if (icon == nullptr || m_slots[k] == nullptr) continue;
        if (k == 0) {
            x = icon->m_boxWidth - icon->GetLabelWidth() + m_baseX + kRightMargin;
        } else {
            const CBtnGuideIcon& before = *m_icons[k - 1];
            // Steps left past the previous icon's glyphs, the gap and this icon's own caption.
            // From x = 5 with a glyph width of 0.601 and a caption 1 wide: 5 - 0.601 - 0.34 - 1 =
            // 3.059.
            x = x - before.m_glyphWidth - kIconGap - icon->GetLabelWidth();
        }
        m_slots[k]->m_translation.x() = x;
    }
    UpdateTree();
}

void CBtnGuide::UpdateTree()
{
    if (m_model != nullptr) m_model->UpdateTransforms(nullptr, true);
}

void CBtnGuide::HideAllGlyphs()
{
    for (const std::unique_ptr<CBtnGuideIcon>& icon : m_icons) {
        if (!icon) continue;
        icon->SetGlyphVisible(-1, false);
        icon->SetVisible(false);
    }
}

void CBtnGuide::SetGlyphVisibleAt(int icon, int glyph, bool visible)
{
    // The glyph is clamped but -1 passes through: 7 acts on glyph 3, -2 on glyph 0, -1 on all
    // four.
    if (CBtnGuideIcon* i = GetIcon(icon)) i->SetGlyphVisible(ClampGlyph(glyph), visible);
}

void CBtnGuide::SetIconMessageAt(int icon, int32_t messageId)
{
    if (CBtnGuideIcon* i = GetIcon(icon)) i->SetMessage(messageId);
}

void CBtnGuide::SetPadGlyph(int icon, int glyph, int button)
{
    if (CBtnGuideIcon* i = GetIcon(icon)) i->SetPadGlyph(ClampGlyph(glyph), button);
}

void CBtnGuide::SetKeyGlyph(int icon, int glyph, int key)
{
    if (CBtnGuideIcon* i = GetIcon(icon)) i->SetKeyGlyph(ClampGlyph(glyph), key);
}

void CBtnGuide::SetBasePosition(float x, float y, float z)
{
    m_baseX = x;
    m_baseY = y;
    m_baseZ = z;
    // Moves slot 0 only. The next Relayout works out its x again from m_baseX and shifts the other
    // slots along with it.
    if (m_slots[0] != nullptr) m_slots[0]->m_translation = Eigen::Vector3f(x, y, z);
}

void CBtnGuide::UpdateSlide()
{
    if (!m_sliding) return;
    if (std::fabs(m_slidePos - m_slideTarget) > kSlideSnap) {
        // Covers 17% of what is left on each call: from 0 towards 1 the position goes 0.17, then
        // 0.3111. It would never quite arrive, so once within 0.01 the other branch sets the exact
        // target and stops. Refresh compares the position with exactly 0 and 1 and relies on that.
        m_slidePos += (m_slideTarget - m_slidePos) * kSlideRate;
    } else {
        m_slidePos = m_slideTarget;
        m_sliding = false;
    }
    if (pel::CBone* bar = ModelNode(m_model, 0)) {
        // Position 0 is the resting height and larger values lower the bar along the easing curve,
        // with kSlideDrop scaling the curve's value.
        bar->m_translation.y() = m_barY - kSlideDrop * EaseValue(kSlideCurve, m_slidePos);
    }
}

void ReplaceGuideType(CBtnGuide* guide, int32_t type)
{
    if (guide == nullptr) return;
    // The entry is dropped from the back, before the push. With one type on the stack that is the
    // type shown, so it is replaced; with more, the type shown moves to second place. The stack
    // keeps its size, so this push drops nothing further.
    if (!guide->m_types.empty()) guide->m_types.pop_back();
    guide->PushGuide(type);
}
