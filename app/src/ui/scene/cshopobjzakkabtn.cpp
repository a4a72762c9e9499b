// The tab and choice button of the shop-style screens and its blinking highlight.
#include "ui/scene/cshopobjzakkabtn.h"

#include <algorithm>

#include "game/talk/cadvuilabel.h"
#include "geom/mathkit.h"
#include "render/model/cbone.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

constexpr int kRootNode = 0;
constexpr int kHighlightNodeA = 1;
constexpr int kNormalNode = 2;
constexpr int kHighlightNodeB = 3;
constexpr int kCaptionNode = 4;
constexpr int kTouchNode = 8;
// An index into the model's material parameters, not a node number like the constants above;
// UpdateBlink checks it against the list's size.
constexpr size_t kHighlightMaterial = 2;
constexpr float kBlinkStep = 0.05f;
// Twenty float steps of 0.05 may fall a hair short of the end.
constexpr float kBlinkSnap = 1e-4f;
constexpr unsigned kBlinkCurve = 13;

// A null model gives a null node, so callers need no check of whether the model loaded.
pel::CBone* NodeAt(pel::CUIShopModel* model, int index)
{
    return model != nullptr ? model->GetNode(static_cast<size_t>(index)) : nullptr;
}

void ShowNode(pel::CUIShopModel* model, int index, bool shown)
{
    if (pel::CBone* node = NodeAt(model, index)) pel::SetNodeVisible(node, shown);
}

} // namespace

void CShopObj_zakka_btn::CZakkaBtnObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t parameter)
{
    if (m_scene != nullptr) m_scene->OnTouchEvent(event, parameter);
}

CShopObj_zakka_btn::CShopObj_zakka_btn(CRUIBaseScene* scene, const SZakkaBtnDesc& desc)
    : CRUIBaseObj(scene), buttonIndex(desc.buttonIndex)
{
    // Set ahead of the early returns, so Update has a state to run even without a scene or model.
    stateFn = &UpdateShownState;
    if (scene == nullptr) return;
    m_model = scene->LoadObjModel({kModelName}, desc.drawPriority, this);
    if (m_model == nullptr) return;
    ShowLook(false);

    // The label finds its node by name below the model's root: made before
    // the root hangs elsewhere.
    SLabelDesc label = desc.label;
    // The model and text node of the caller's label are replaced by the button's own; its other
    // settings stay.
    label.model = m_model;
    label.textNodeIndex = kCaptionNode;
    label.textNode = nullptr;
    m_caption = CreateLabel(label);
    if (pel::CBone* root = NodeAt(m_model, kRootNode); root != nullptr && desc.parentNode != nullptr) {
        pel::geom::AddChildNode(desc.parentNode, root);
    }

    SObjTouchDesc touchDesc;
    // Button 3 sends 0x41F50003.
    touchDesc.eventId = kTouchEventBase + buttonIndex;
    touchDesc.touchNode = NodeAt(m_model, kTouchNode);
    if (touchDesc.touchNode != nullptr) {
        touch = std::make_shared<CZakkaBtnObjTouch>(scene, nullptr, touchDesc);
        touch->SetParent(this);
    }
}

void CShopObj_zakka_btn::UpdateShownState(CShopObj_zakka_btn& button, float /*seconds*/) { button.UpdateShown(); }

void CShopObj_zakka_btn::Update(float seconds)
{
    if (stateFn != nullptr) stateFn(*this, seconds);
}

void CShopObj_zakka_btn::ShowLook(bool highlighted)
{
    ShowNode(m_model, kHighlightNodeA, highlighted);
    ShowNode(m_model, kHighlightNodeB, highlighted);
    ShowNode(m_model, kNormalNode, !highlighted);
}

void CShopObj_zakka_btn::OnShow() { ShowLook(true); }

void CShopObj_zakka_btn::OnHide() { ShowLook(false); }

void CShopObj_zakka_btn::SetTouchEnable(bool enable)
{
    if (touch) touch->SetTouchEnable(enable);
}

void CShopObj_zakka_btn::SetCaptionById(int32_t messageId)
{
    if (pel::CBone* node = NodeAt(m_model, kCaptionNode)) SetControlTextById(messageId, node);
}

void CShopObj_zakka_btn::ResetWork()
{
    std::fill(std::begin(stateWork), std::end(stateWork), uint8_t{0});
    blinkPhase = 0;
    blinkValue = 0.0f;
}

void CShopObj_zakka_btn::UpdateBlink()
{
    if (!IsVisibleInTree()) return;
    // Phase 0 runs straight on into the rise, so the first call already gives 0.05, the tenth
    // about 0.5 and the twentieth the snapped 1.0.
    if (blinkPhase == 0) {
        blinkValue = 0.0f;
        blinkPhase = 1;
    }
    if (blinkPhase == 1) {
        blinkValue += kBlinkStep;
        if (blinkValue >= 1.0f - kBlinkSnap) {
            blinkValue = 1.0f;
            blinkPhase = 2;
        }
    } else if (blinkPhase == 2) {
        // The fall starts on the call after the peak, because the phases are an if/else chain. It
        // reaches 0 on the fortieth call, and the next call starts a new rise at 0.05.
        blinkValue -= kBlinkStep;
        if (blinkValue <= kBlinkSnap) {
            blinkValue = 0.0f;
            blinkPhase = 0;
        }
    }
    // The phase has moved on by now even if there is no material to write to. The alpha runs
    // against the blink value: one minus its eased form. The entry is a pointer and is checked
    // before the write.
    if (m_model == nullptr || kHighlightMaterial >= m_model->m_materialParams.size()) return;
    if (float* alpha = m_model->m_materialParams[kHighlightMaterial][pel::CUIShopModel::kBaseAlpha]) {
        *alpha = 1.0f - EaseValue(kBlinkCurve, blinkValue);
    }
}
