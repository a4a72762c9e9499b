// A settings list's row slot: name and choice or a slider bar, and the arrows while edited.
#include "game/scenes/menu/coptionobjoptionbtn.h"

#include <algorithm>
#include <cstdio>

#include "game/scenes/menu/optionlook.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "sys/input/ccontrollerold.h"
#include "ui/ckeyiconmng.h"
#include "ui/cuishopmodel.h"

namespace {

// Runs before the slot's own members exist, since its result goes to the base constructor, so it
// may use the row and the class constants but nothing of the slot.
SObjTouchDesc SlotDesc(const OptionRow& row)
{
    using Slot = COptionObj_option_btn;
    SObjTouchDesc desc;
    desc.eventId = row.eventId;
    desc.touchNodeIndex = Slot::kTapNode;
    const pel::UIClipDef arrows{Slot::kArrowClip, 0.0f, 20.0f, 1, 0, Slot::kModelName};
    // A row whose choices are ready texts has no message ids; its name fills the choice label
    // until SetRow puts the right text there.
    const int32_t firstChoice = row.choiceMessageIds.empty() ? row.labelMessageId : row.choiceMessageIds.front();
    // The order of the three labels is what kNameLabel, kChoiceLabel and kSliderLabel index (0, 1
    // and 2), so it has to change together with them.
    desc.window.Set(Slot::kModelName, 0, -1, 0.0f, {arrows}, "", "", "",
                    {WindowLabel(Slot::kNameNode, row.labelMessageId), WindowLabel(Slot::kChoiceNode, firstChoice),
                     WindowLabel(Slot::kSliderTextNode, row.labelMessageId)},
                    {}, {});
    return desc;
}

// An arrow gets its node by pointer instead of by index, because the node belongs to the slot's
// model and the arrow names no model here.
SObjTouchDesc ArrowDesc(int32_t eventId, pel::CBone* tapNode)
{
    SObjTouchDesc desc;
    desc.eventId = eventId;
    desc.touchNode = tapNode;
    return desc;
}

pel::CBone* NodeOfModel(pel::CUIShopModel* model, int index)
{
    // The sign is tested before the cast: -1 as a size_t would turn into a huge index.
    return model != nullptr && index >= 0 ? model->GetNode(static_cast<size_t>(index)) : nullptr;
}

} // namespace

// The slot is kept as a plain pointer. It owns its arrows through shared pointers, so it has to
// outlive each of them.
COptionObj_option_btn::COptionArrowBtn::COptionArrowBtn(COptionObj_option_btn* slot, int32_t eventId_,
                                                        pel::CBone* tapNode)
    : CObjTouch(slot->GetScene(), slot, ArrowDesc(eventId_, tapNode)), m_slot(slot)
{
}

int32_t COptionObj_option_btn::COptionArrowBtn::OnTap()
{
    const int32_t id = eventId;
    // Sent through the slot, so the list can compare the sender with the row it is editing. A
    // hidden arrow sends nothing, yet the id is still returned.
    if (id != -1 && touchNode != nullptr && pel::IsNodeVisible(touchNode, true)) m_slot->SendEvent(id, 0);
    return id;
}

const OptionRow& COptionObj_option_btn::PlaceholderRow()
{
    // Built once, on the first call, so the reference handed out stays valid for slots made later.
    static const OptionRow row;
    return row;
}

COptionObj_option_btn::COptionObj_option_btn(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, const OptionRow& row)
    : CObjTouch(scene, parentWindow_, SlotDesc(row))
{
    // The bar's resting position, scale and mesh extent are recorded before SetRow below, because
    // ShowSlider works from them and overwrites the node's own values.
    m_barNode = NodeOfModel(m_model, kBarNode);
    if (m_barNode != nullptr) {
        m_barRestPosition = m_barNode->m_translation;
        m_barRestScale = m_barNode->m_scale;
        // With no mesh both corners stay zero, the width comes out as 0, and the bar is then
        // scaled without being moved.
        if (!m_barNode->m_meshes.empty() && m_barNode->m_meshes.front() != nullptr) {
            m_barMeshMin = m_barNode->m_meshes.front()->min;
            m_barMeshMax = m_barNode->m_meshes.front()->max;
        }
    }
    m_leftArrowNode = NodeOfModel(m_model, kLeftArrowNode);
    m_rightArrowNode = NodeOfModel(m_model, kRightArrowNode);
    ShowNode(kLeftArrowNode, false);
    ShowNode(kRightArrowNode, false);
    SetRow(row);
    if (m_model != nullptr) m_model->SetClipActive(kArrowClip, false);
    ShowNode(kIdleNode, true);
    // The arrows exist for the slot's whole life but take no taps until SetArrowTouch turns them
    // on.
    m_leftArrow = std::make_shared<COptionArrowBtn>(this, kLeftArrowEvent, NodeOfModel(m_model, kLeftArrowTapNode));
    m_rightArrow = std::make_shared<COptionArrowBtn>(this, kRightArrowEvent, NodeOfModel(m_model, kRightArrowTapNode));
    m_leftArrow->SetTapEnable(false);
    m_rightArrow->SetTapEnable(false);
}

std::shared_ptr<CRUIBaseObj> COptionObj_option_btn::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                           intptr_t userData)
{
    const auto* row = reinterpret_cast<const OptionRow*>(userData);
    // The row is passed on by reference and SetRow copies what it needs from it.
    return std::make_shared<COptionObj_option_btn>(scene, parentWindow_, row != nullptr ? *row : PlaceholderRow());
}

void COptionObj_option_btn::ShowNode(int node, bool shown)
{
    if (pel::CBone* bone = NodeOfModel(m_model, node)) pel::SetNodeVisible(bone, shown);
}

void COptionObj_option_btn::SetRow(const OptionRow& row)
{
    // Everything the slot shows is replaced here. The lists come first, since the highest choice
    // and the clamped values below are worked out from them.
    m_choiceMessageIds = row.choiceMessageIds;
    m_choiceTexts = row.choiceTexts;
    m_labelMessageId = row.labelMessageId;
    m_helpMessageId = row.helpMessageId;
    m_rowKind = row.kind;
    eventId = row.eventId;
    m_sliderMax = row.sliderMax;

    // Ready texts win over message ids when a row has both, the same preference ShowChoiceText
    // follows.
    const size_t count = !m_choiceTexts.empty() ? m_choiceTexts.size() : m_choiceMessageIds.size();
    // Three choices give a highest index of 2; a row with none gives 0 rather than -1, which keeps
    // the clamp below valid.
    m_highestChoice = std::max(static_cast<int32_t>(count) - 1, 0);
    m_choiceValue = std::clamp(row.choiceValue, 0, m_highestChoice);
    // A slider's value is kept within its bar as the choices are.
    m_sliderValue = m_sliderMax >= 0 ? std::clamp(row.sliderValue, 0, m_sliderMax) : row.sliderValue;

    // A maximum of 0 still counts as a slider; a negative one makes this a row of choices. The
    // choice and slider nodes are shown in opposition.
    m_isSlider = m_sliderMax >= 0;
    ShowNode(kChoiceNode, !m_isSlider);
    ShowNode(kSliderNode, m_isSlider);
    ShowNode(kSliderTextNode, m_isSlider);

    SetLabelTextById(kNameLabel, m_labelMessageId);
    ShowChoiceText();
    ShowSlider();

    // Undoes what the list does to a slot it leaves empty, so a slot can be filled again after a
    // scroll or rebuild.
    SetVisible(true);
    m_inUse = true;
}

void COptionObj_option_btn::ShowChoiceText()
{
    // The value is held between 0 and the highest choice, so the size tests below fail only for a
    // row without choices, whose label then keeps its text.
    const auto at = static_cast<size_t>(m_choiceValue);
    if (!m_choiceTexts.empty()) {
        if (at < m_choiceTexts.size()) SetLabelTextUtf8(kChoiceLabel, m_choiceTexts[at]);
    } else if (at < m_choiceMessageIds.size()) {
        SetLabelTextById(kChoiceLabel, m_choiceMessageIds[at]);
    }
}

void COptionObj_option_btn::SetChoice(int32_t value)
{
    // Values come from saves: one past the row's choices shows its last.
    m_choiceValue = std::clamp(value, 0, m_highestChoice);
    // A slider row still stores the value, but its choice label is left alone.
    if (!m_isSlider) ShowChoiceText();
}

void COptionObj_option_btn::SetSliderValue(int32_t value)
{
    // Without a slider the value is stored as given, and ShowSlider returns without drawing it.
    m_sliderValue = m_sliderMax >= 0 ? std::clamp(value, 0, m_sliderMax) : value;
    ShowSlider();
}

void COptionObj_option_btn::ShowSlider()
{
    if (!m_isSlider) return;
    if (m_barNode != nullptr) {
        // A full bar goes back to exactly its resting state. This also covers a maximum of 0,
        // where the clamped value equals it and the division below would be by zero.
        if (m_sliderValue == m_sliderMax) {
            m_barNode->m_translation = m_barRestPosition;
            m_barNode->m_scale = m_barRestScale;
        } else {
            // At 70 of 100 f is 0.7; a mesh 2 units wide, resting at x 5 with scale 1, gets scale
            // 0.7 and x 5 - 0.3 * 2 * 0.5 = 4.7.
            const float f = static_cast<float>(m_sliderValue) / static_cast<float>(m_sliderMax);
            const float w = m_barMeshMax.x() - m_barMeshMin.x();
            m_barNode->m_scale.x() = f * m_barRestScale.x();
            // The bar shrinks about its centre: moving it by half the width
            // it lost keeps its left edge where it rests.
            m_barNode->m_translation.x() = m_barRestPosition.x() - (1.0f - f) * w * 0.5f;
        }
        if (m_model != nullptr) m_model->UpdateTransforms(nullptr, true);
    }
    // Two 32-bit numbers take at most 11 characters each, so with the separator and the ending
    // zero the text needs 26.
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", static_cast<int>(m_sliderValue), static_cast<int>(m_sliderMax));
    m_sliderText = text;
    SetLabelTextUtf8(kSliderLabel, m_sliderText);
}

bool COptionObj_option_btn::StepNext()
{
    // With a highest choice of 2 the values run 0, 1, 2, 0. A row with a single choice stays at 0
    // but still plays the sound and reports a change.
    m_choiceValue = m_choiceValue >= m_highestChoice ? 0 : m_choiceValue + 1;
    PlaySeCursorMove();
    if (!m_isSlider) ShowChoiceText();
    return true;
}

bool COptionObj_option_btn::StepPrev()
{
    // The same ring backwards: from 0 it goes to the highest choice.
    m_choiceValue = m_choiceValue <= 0 ? m_highestChoice : m_choiceValue - 1;
    PlaySeCursorMove();
    if (!m_isSlider) ShowChoiceText();
    return true;
}

bool COptionObj_option_btn::SliderUp()
{
    // Unlike the choices a slider stops at its end. At 100 of 100 nothing moves and false tells
    // the list not to apply the value again.
    if (m_sliderValue + 1 > m_sliderMax) {
        m_sliderValue = m_sliderMax;
        // The warning needs the pad's direction newly pressed, so a held direction, or a tap on
        // the arrow without that press, stays silent at the end.
        if (input != nullptr && (input->GetPressed() & pel::kPadRight) != 0) PlaySeWarning();
        return false;
    }
    ++m_sliderValue;
    ShowSlider();
    PlaySeCursorMove();
    return true;
}

bool COptionObj_option_btn::SliderDown()
{
    // The lower end is a fixed 0, with the same silence for a held direction as in SliderUp.
    if (m_sliderValue - 1 < 0) {
        m_sliderValue = 0;
        if (input != nullptr && (input->GetPressed() & pel::kPadLeft) != 0) PlaySeWarning();
        return false;
    }
    --m_sliderValue;
    ShowSlider();
    PlaySeCursorMove();
    return true;
}

void COptionObj_option_btn::SetHighlight(bool on)
{
    ShowNode(kCursorNode, on);
    // The help is written when the highlight goes off as well, so when several slots are switched
    // in a row the last call decides which help stays.
    if (parentWindow != nullptr) parentWindow->SetLabelTextById(kHelpLabel, m_helpMessageId);
}

void COptionObj_option_btn::ShowArrows(bool on)
{
    if (m_model != nullptr) {
        // Only the look changes here; whether the arrows take taps is up to SetArrowTouch.
        if (on) m_model->PlayClip(kArrowClip);
        m_model->SetClipActive(kArrowClip, on);
    }
    ShowNode(kIdleNode, !on);
    ShowNode(kLeftArrowNode, on);
    ShowNode(kRightArrowNode, on);
}

void COptionObj_option_btn::SetArrowTouch(bool on)
{
    // The left arrow's visibility decides for both, so ShowArrows(true) has to come first; called
    // before it, this would leave the arrows without taps.
    const bool enable = on && m_leftArrowNode != nullptr && pel::IsNodeVisible(m_leftArrowNode, false);
    if (m_leftArrow) m_leftArrow->SetTapEnable(enable);
    if (m_rightArrow) m_rightArrow->SetTapEnable(enable);
}

void COptionObj_option_btn::SetEnabledLook(bool on)
{
    // More than a look: OnTap reads this flag and refuses the tap while it is off.
    m_enabledLook = on;
    const pel::UIColor& colour = on ? kOptionUsableColour : kOptionGreyColour;
    SetLayoutBaseColour(m_model, colour);
    SetLabelColor(kChoiceLabel, colour);
}

int32_t COptionObj_option_btn::OnTap()
{
    const int32_t id = eventId;
    if (!m_enabledLook || id == -1) return 0;
    SendEvent(id, 0);
    return 1;
}

// Changes the text alone. The stored choice is untouched, and the next ShowChoiceText writes its
// own text over this one.
void COptionObj_option_btn::SetValueLabelById(int32_t messageId) { SetLabelTextById(kChoiceLabel, messageId); }

void COptionObj_option_btn::RefreshLabels()
{
    // A slider's "value / maximum" text is not renewed here, as it is made of numbers and not of a
    // message.
    SetLabelTextById(kNameLabel, m_labelMessageId);
    ShowChoiceText();
}

void COptionObj_option_btn::RefreshChoiceText()
{
    if (!m_isSlider) ShowChoiceText();
}

COptionObj_option_btn_02::COptionObj_option_btn_02(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                   const SOptionBindingBtnArg& arg)
    : CObjTouch(scene, parentWindow_,
                [] {
                    SObjTouchDesc desc;
                    desc.touchNodeIndex = kTapNode;
                    desc.window.SetWithoutAnimNames(kModelName, 0, -1, 0.0f, {}, {}, {});
                    return desc;
                }()),
      m_buttonGlyph(arg.buttonGlyph), m_keyIndex(arg.keyIndex)
{
    // The description above carries no event, so it is set here; -1 leaves a button that sends
    // nothing.
    eventId = arg.eventId;
    // Borrowed from the model, and null without one, in which case ShowBinding changes the
    // highlight and the stored numbers but no picture.
    if (m_model != nullptr) m_glyphMaterial = m_model->GetMaterial(kGlyphMaterial);
    SetItemVisible(kIdleNode, true);
}

std::shared_ptr<CRUIBaseObj> COptionObj_option_btn_02::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                              intptr_t userData)
{
    const auto* arg = reinterpret_cast<const SOptionBindingBtnArg*>(userData);
    return std::make_shared<COptionObj_option_btn_02>(scene, parentWindow_,
                                                      arg != nullptr ? *arg : SOptionBindingBtnArg{});
}

void COptionObj_option_btn_02::SetHighlight(bool on) { SetItemVisible(kCursorNode, on); }

void COptionObj_option_btn_02::SetIdleMark(bool marked) { SetItemVisible(kIdleNode, !marked); }

void COptionObj_option_btn_02::ShowBinding(int32_t buttonGlyph, int32_t keyIndex, bool highlight, bool keyboard)
{
    SetHighlight(highlight);
    m_buttonGlyph = buttonGlyph;
    m_keyIndex = keyIndex;

    const CKeyIconMng* icons = CKeyIconMng::GetInstance();
    pel::CMaterial* material = m_glyphMaterial;
    if (icons != nullptr && material != nullptr) {
        // The keyboard flag overrides the device: with a pad in use and the flag set, the key
        // atlas is still the one chosen.
        const bool pad = icons->IsGamePad() && !keyboard;
        pel::CTexture* atlas = pad ? icons->GetPadAtlas() : icons->GetKeyAtlas();
        // Without the atlas the layout's own picture stays.
        if (atlas != nullptr && !material->m_textures.empty()) {
            material->m_textures.front().texture = atlas;
            material->m_textures.front().textureName = pad ? icons->GetPadAtlasName() : icons->GetKeyAtlasName();
        }
        if (keyboard) {
            // A key is picked by offset and scale in both directions, its width stretched by
            // kKeyWidening.
            const KeyIconUV uv = icons->GetKeyUV(keyIndex);
            material->SetParameter("UTrans", uv.u);
            material->SetParameter("UScale", icons->GetKeyScaleU() * kKeyWidening);
            material->SetParameter("VTrans", uv.v);
            material->SetParameter("VScale", icons->GetKeyScaleV());
        } else {
            // A pad glyph is picked by its horizontal offset alone. The other three are still
            // written, because the same material may have shown a key before and would keep its
            // scale.
            material->SetParameter("UTrans", icons->GetButtonUV(buttonGlyph).u);
            material->SetParameter("UScale", 1.0f);
            material->SetParameter("VTrans", 1.0f);
            material->SetParameter("VScale", 1.0f);
        }
    }
    // Shows the idle node whatever it was, so a SetIdleMark(true) has to come after this call to
    // last.
    SetItemVisible(kIdleNode, true);
}

int32_t COptionObj_option_btn_02::OnTap()
{
    const int32_t id = eventId;
    if (id == -1) return 0;
    SendEvent(id, 0);
    return 1;
}
