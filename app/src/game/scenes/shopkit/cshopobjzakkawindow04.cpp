// The shops' two-choice window: one question over a yes and a no button.
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"

#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/shopkit/shoppad.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "render/model/cbone.h"
#include "sys/input/ccontroller.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cshopobjzakkabtn.h"

namespace {

constexpr int kMessageNode = 4;
// Button i hangs under node 2 + i, so the buttons take nodes 2 and 3.
constexpr int kFirstButtonNode = 2;
constexpr float kClipSpeed = 2.0f;
// A clip counts as played through once its rate is above this, so the rate need not reach exactly
// 1.
constexpr float kDone = 0.99f;
constexpr float kShadeAlpha = 0.6f;
constexpr int32_t kSettleUpdates = 6;
// The row is picked by altCaptions and the column by the button.
constexpr uint32_t kDefaultCaptions[2][2] = {{15000495, 15000488}, {15000489, 15000490}};
using shopwindow::kAppear;
using shopwindow::kLeave;

using namespace shoppad;

} // namespace

// Builds the window hidden, with its step machine at kStepAppear. Nothing is shown until Open,
// which resets the choice and the work for each question, so one window can serve many.
CShopObj_zakka_window_04::CShopObj_zakka_window_04(CRUIBaseScene* scene, const SZakkaWindow04Desc& desc)
    : CRUIShopObj(scene)
{
    // 2.
    if (scene != nullptr) m_model = scene->LoadObjModel({desc.layoutName}, static_cast<int>(desc.drawPriority), this);
    if (m_model != nullptr) {
        // 3.
        SLabelDesc label;
        label.model = m_model;
        label.textNodeIndex = kMessageNode;
        label.messageId = static_cast<int32_t>(desc.messageId);
        CreateLabel(label);
        // 4. The table's strings are copied into the clips.
        shopwindow::SetWindowClips(m_model, desc.layoutName, true, kClipSpeed, 20.0f);
    }
    // 5.
    const uint32_t captions[2] = {desc.firstCaptionId, desc.secondCaptionId};
    // Without a scene no buttons are made, which is why later code tests the pointers in
    // m_buttons.
    for (int i = 0; i < 2 && scene != nullptr; ++i) {
        uint32_t caption = captions[i];
        // The two captions are resolved separately. With altCaptions false and only the second
        // left at 28000000, the first keeps its given id and the second becomes 15000488.
        if (caption == kDefaultCaption) caption = kDefaultCaptions[desc.altCaptions ? 1 : 0][i];
        SZakkaBtnDesc button;
        button.parentNode = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(kFirstButtonNode + i)) : nullptr;
        button.buttonIndex = i;
        button.drawPriority = static_cast<int32_t>(desc.drawPriority);
        button.label.messageId = static_cast<int32_t>(caption);
        m_buttons[static_cast<size_t>(i)] = std::make_shared<CShopObj_zakka_btn>(scene, button);
        // The scene's list and m_buttons both hold the button.
        scene->AddObject(m_buttons[static_cast<size_t>(i)]);
    }
    // 6.
    m_choice = desc.initialChoice;
    // Kept apart from m_choice, which moves with the input, so that Open can go back to it.
    m_initialChoice = desc.initialChoice;
    m_defaultChoice = desc.defaultChoice;
    m_remember = desc.rememberChoice;
    m_purchaseSound = desc.purchaseSound;
    m_cancelCloses = desc.cancelCloses;
    m_drawMoney = desc.drawMoney;
    // 7.
    SetVisible(false);
    m_state = &CShopObj_zakka_window_04::StepChoice;
    m_work = Work{};
}

// The buttons stay in the scene's list, which may be going itself.
CShopObj_zakka_window_04::~CShopObj_zakka_window_04() = default;

CShopObj_zakka_btn* CShopObj_zakka_window_04::GetButton(int index) const
{
    return index == 0 || index == 1 ? m_buttons[static_cast<size_t>(index)].get() : nullptr;
}

void CShopObj_zakka_window_04::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (!m_drawMoney) return;
    if (CMainScene* hud = CMainScene::GetInstance()) hud->DrawMoney(context, camera);
}

void CShopObj_zakka_window_04::Update(float seconds)
{
    if (m_state != nullptr) (this->*m_state)(seconds);
}

void CShopObj_zakka_window_04::SetTouchEnable(bool enable)
{
    shopwindow::SetShownButtonsTouch(m_buttons, enable);
}

// The ids go to the labels as given. The default caption id is replaced only in the constructor,
// so callers pass the real captions here.
void CShopObj_zakka_window_04::SetTexts(uint32_t messageId, uint32_t firstCaptionId, uint32_t secondCaptionId)
{
    SetMessage(messageId);
    if (m_buttons[0]) m_buttons[0]->SetCaptionById(static_cast<int32_t>(firstCaptionId));
    if (m_buttons[1]) m_buttons[1]->SetCaptionById(static_cast<int32_t>(secondCaptionId));
}

void CShopObj_zakka_window_04::SetMessage(uint32_t messageId)
{
    SetItemTextById(static_cast<int32_t>(messageId), kMessageNode);
}

void CShopObj_zakka_window_04::ShowHighlights()
{
    for (int i = 0; i < 2; ++i) {
        // Both buttons are told each time, one to show and one to hide, so the old highlight goes
        // as the new one comes.
        if (m_buttons[static_cast<size_t>(i)]) m_buttons[static_cast<size_t>(i)]->RequestShow(i == m_choice);
    }
}

void CShopObj_zakka_window_04::BlinkButtons()
{
    shopwindow::BlinkButtons(m_buttons);
}

void CShopObj_zakka_window_04::Open()
{
    SetSelectable();
    shopwindow::PlayAppear(m_model, kShadeAlpha);
    // The choice has to be reset before ShowHighlights, or the window would open with the last
    // question's button lit.
    m_choice = m_initialChoice;
    ShowHighlights();
    shopwindow::ResetButtons(m_buttons);
    MenuSePlay(SE_WINDOW_OPEN);
    SetVisible(true);
    // Clears the last answer and puts the step machine back at kStepAppear. Without it a window
    // left at kStepDone would take no pad input.
    m_work = Work{};
}

bool CShopObj_zakka_window_04::IsOpenDone() { return GetAnimationRate(kAppear) > kDone; }

void CShopObj_zakka_window_04::OnOpenDone() { shopwindow::EndAppear(*this, m_model); }

void CShopObj_zakka_window_04::SetChoice(int32_t index)
{
    // Choosing the current button again makes no sound but still refreshes the highlights and the
    // blink. The remembered choice is not touched here, so a tap does not change where the pad
    // starts.
    if (index != m_choice && m_scene != nullptr) m_scene->PlaySe(SE_CURSOR_MOVE);
    m_choice = index;
    ShowHighlights();
    BlinkButtons();
}

void CShopObj_zakka_window_04::ApplyDecide()
{
    // Only button 0 accepts. The other branch leaves accepted as it is and relies on the reset in
    // Open for it to be false.
    if (m_choice != 0) {
        MenuSePlay(SE_DECIDE);
        return;
    }
    m_work.accepted = true;
    // The cashier sound needs purchaseSound on and plain decide off; any other mix plays the
    // normal decide sound.
    MenuSePlay(m_purchaseSound && !m_plainDecide ? SE_CASHIER : SE_DECIDE);
}

// Used by the pad and by the owner's touch events. It only records the answer and parks the step
// machine: the window stays up until the owner sees IsFinished and calls Close.
void CShopObj_zakka_window_04::Decide()
{
    ApplyDecide();
    m_work.finished = true;
    m_work.step = kStepDone;
}

void CShopObj_zakka_window_04::Close(bool withSound)
{
    // StepChoice takes no pad input while the window is not selectable, so the choice cannot be
    // changed during the leave clip.
    ClearSelectable();
    shopwindow::PlayLeave(m_model);
    if (withSound) MenuSePlay(SE_WINDOW_OPEN);
    SetTouchEnable(false);
}

bool CShopObj_zakka_window_04::IsCloseDone() { return GetAnimationRate(kLeave) > kDone; }

void CShopObj_zakka_window_04::OnCloseDone()
{
    shopwindow::ResetClips(m_model);
    SetVisible(false);
    // This also wipes finished and accepted, so the owner has to read IsAccepted before calling
    // OnCloseDone.
    m_work = Work{};
}

// Runs from Update. The steps up to kStepInput lead from the opening to pad input; kStepClose and
// kStepLeave are used only when the window closes itself on cancel.
void CShopObj_zakka_window_04::StepChoice(float /*seconds*/)
{
    Work& w = m_work;
    // The highlights come up with the opening's end, before the settling.
    const auto opened = [this] {
        if (!IsOpenDone()) return false;
        ShowHighlights();
        return true;
    };
    switch (w.step) {
    case kStepAppear:
    case kStepSettle:
    case kStepDefault:
    case kStepInput: {
        // Until this reports that input is ready, the update ends here and the pad is not read. It
        // receives m_choice because the starting button is settled on the way, from the remembered
        // or the default choice.
        if (!shopwindow::StepToInput<CShopObj_zakka_window_04>(w, opened, kSettleUpdates, m_choice,
                                                               m_rememberedChoice, m_defaultChoice)) {
            return;
        }
        if (!IsSelectable()) return;
        const pel::CControllerOld* pad = pel::GetFirstPad();
        // Without a pad nothing counts as pressed, but the highlights and the blink below still
        // run.
        const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
        // With two buttons left and right do the same thing, and pressing both in one update is
        // still a single flip.
        const bool flip = (pressed & (pel::kPadLeft | pel::kPadRight)) != 0 ||
                          (pad != nullptr && (pad->IsKeyTrigger(kKeyLeft) || pad->IsKeyTrigger(kKeyRight)));
        if (flip) {
            shopwindow::FlipChoice(m_choice, 0, 1, m_scene, m_remember, m_rememberedChoice, 1);
        }
        ShowHighlights();
        BlinkButtons();
        // The flip has already been applied, so left and decide in the same update decide the
        // newly chosen button. Decide is tested before cancel and wins if both are pressed.
        if (pressed & pel::kPadDecide) {
            Decide();
        } else if ((pressed & pel::kPadCancel) && m_cancelCloses) {
            MenuSePlay(SE_CANCEL);
            // Closing starts with the next update. This path does not go through Decide, so
            // accepted stays false.
            w.step = kStepClose;
        }
        return;
    }
    case kStepClose:
        Close(true);
        // Moving on at once makes Close run a single time; repeating it would restart the leave
        // clip and its sound.
        w.step = kStepLeave;
        return;
    case kStepLeave:
        shopwindow::StepClosed(*this, w, kStepDone);
        return;
    // kStepDone ends up here and idles until m_work is reset.
    default:
        return;
    }
}
