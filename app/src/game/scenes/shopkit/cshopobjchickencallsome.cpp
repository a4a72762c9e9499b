// The shops' naming window: a text field for a name and its OK button.
#include "game/scenes/shopkit/cshopobjchickencallsome.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/scenes/shopkit/shopwindowclips.h"
#include "geom/mathkit.h"
#include "render/model/cbone.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctextinput.h"
#include "sys/sound/soundids.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cshopobjzakkabtn.h"
#include "ui/scene/cuitextinputobj.h"
#include "ui/scene/shopbuyrequest.h"

namespace {

constexpr int kFieldLabelAlign = 7;
constexpr const char* kRepeatClip = "Repeat";
constexpr float kRepeatFrame = 60.0f;
constexpr float kTitleY = 1.27f;
constexpr float kTitleZ = 0.2f;
// The caret's material pulses over 20 updates each way.
constexpr size_t kCaretMaterial = 2;
// One step is 1/20 = 0.05, so a full fade out and back takes about 40 updates.
constexpr float kPulseUpdates = 20.0f;
constexpr unsigned kFadeCurve = 2;
// The handlers of the coop, the barn pet and the barn.
constexpr int32_t kCoopHandler = 10;
constexpr int32_t kPetHandler = 13;
constexpr int32_t kBarnHandler = 9;

// Without a scene there is no guide to change, so the call does nothing.
void PushGuide(CRUIBaseScene* scene, int32_t type)
{
    if (scene != nullptr) ReplaceGuideType(scene->GetButtonGuide(), type);
}

// Kinds 10 and 14 share the coop's handler. Whatever is not listed falls through to the barn's,
// including the -1 that Commit passes when there is no scene.
int32_t HandlerOfKind(int32_t kind)
{
    if (kind == 10 || kind == 14) return kCoopHandler;
    if (kind == 13) return kPetHandler;
    return kBarnHandler;
}

} // namespace

void CShopObj_chicken_callsome::CCallsomeObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event,
                                                           int32_t /*parameter*/)
{
    if (m_scene != nullptr) m_scene->OnTouchEvent(event, 0);
}

// The list is the identity, so a list position equals its slot. With listed at 1 it holds just
// slot 0, the field, and the cursor has no way to reach slot 1, the OK button. The count never
// exceeds m_entryCount, which keeps the writes inside the index list.
void CShopObj_chicken_callsome::NameCursor::BuildIndexList(int* count, int /*a*/, int /*b*/, int /*c*/)
{
    const int n = std::min(listed, m_entryCount);
    for (int k = 0; k < n; ++k) m_indexList[static_cast<size_t>(k)] = k;
    if (count != nullptr) *count = n;
}

// Builds the window closed: transparent, untouchable and in StateIdle until Open. A missing scene
// or model is tolerated, but then m_field, m_ok or m_touch may stay null, which is why the other
// methods test them before use.
CShopObj_chicken_callsome::CShopObj_chicken_callsome(CRUIBaseScene* scene, const SChickenCallsomeDesc& desc)
    : CRUIShopObj(scene)
{
    // 1.
    m_fade.defaultFrames = kFadeFrames;
    // Comes before the field is built, because the field is handed a pointer to this buffer and
    // HasName reads it in step 6.
    ClearNameBuffer();
    // 2.
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) {
        const pel::UITextLabelBinding labels[] = {{kTitleNode, 0, kTitleMessage}, {kCaptionNode, 0, kCaptionMessage}};
        m_model->BindTextLabels(LabelMaker(), labels, 2);
        // 3.
        const pel::UIClipDef clip{kRepeatClip, kRepeatFrame, kRepeatFrame, 0, 0, kModelName};
        m_model->SetClipTable(&clip, 1);
        // The clip is switched on just long enough to be started, then switched off again.
        m_model->SetClipActive(kRepeatClip, true);
        m_model->PlayClip(kRepeatClip);
        m_model->SetClipActive(kRepeatClip, false);
    }
    // 4.
    SetItemPosition(kTitleNode, 0.0f, kTitleY, kTitleZ);
    SetItemPosition(3, 0.0f, 0.0f, 0.0f);
    SetItemPosition(4, 0.0f, 0.0f, 0.0f);
    if (scene != nullptr) {
        // 5.
        STextInputDesc field;
        field.align = kFieldLabelAlign;
        field.parent = this;
        field.model = m_model;
        field.nodeIndex = kFieldNode;
        // Each reported change of the text relists the cursor's entries, so OK becomes reachable
        // or drops out as the name is typed or erased. The callback holds a bare this and must not
        // outlive the window.
        field.onChanged = [this] { RefreshOkEntry(); };
        field.onCaret = [](float) {};
        field.kind = desc.nameKind;
        field.targetBuffer = &m_name;
        m_field = std::make_shared<CUITextInputObj>(scene, field);
        m_field->SetParent(this);
        scene->AddObject(m_field);
    }
    // 6.
    m_cursor.listed = HasName() ? 2 : 1;
    m_cursor.Rebuild(0);
    // 7.
    if (scene != nullptr) {
        SZakkaBtnDesc button;
        button.parentNode = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(kButtonNode)) : nullptr;
        button.buttonIndex = 0;
        button.drawPriority = 0;
        button.label.messageId = kOkCaption;
        m_ok = std::make_shared<CShopObj_zakka_btn>(scene, button);
        m_ok->SetParent(this);
        scene->AddObject(m_ok);
    }
    // 8.
    m_entry = desc.entry;
    m_okHighlight = false;
    // 9.
    if (scene != nullptr && m_model != nullptr) {
        if (pel::CBone* node = m_model->GetNode(static_cast<size_t>(kTouchNode))) {
            SObjTouchDesc touch;
            touch.eventId = kTouchEventId;
            touch.touchNode = node;
            m_touch = std::make_shared<CCallsomeObjTouch>(scene, nullptr, touch);
            m_touch->SetParent(this);
            scene->GetTouchMng().Add(m_touch);
        }
    }
    // 10.
    m_alpha = 0.0f;
    // The labels take the zero alpha now; Update does not run until later and would otherwise be
    // the first to set it.
    ApplyAlphaToLabels();
    if (m_field) m_field->ApplyAlphaToLabels();
    if (m_ok) m_ok->SetTouchEnable(false);
    if (m_touch) m_touch->SetTouchEnable(false);
    SetState(&CShopObj_chicken_callsome::StateIdle);
}

// Gives the pad's hook back only if Open took it and Commit has not returned it yet, so destroying
// a window that is not holding it leaves the pad's setting alone.
CShopObj_chicken_callsome::~CShopObj_chicken_callsome()
{
    if (!m_entryFlagSet) return;
    if (pel::CControllerOld* pad = pel::GetFirstPad()) pad->m_hookDisabled = false;
}

// The widening must follow the fill, so that what it derives from the text comes from the cleared
// one.
void CShopObj_chicken_callsome::ClearNameBuffer()
{
    m_name.text.fill(0);
    pel::WidenCopyBlock(m_name);
}

// Clearing the work makes the new state start at step 0 and also drops GetState back to 0. A state
// function that calls this should return at once, since its own step and pulse are gone.
void CShopObj_chicken_callsome::SetState(StateFn state)
{
    m_state = state;
    m_work = Work{};
}

void CShopObj_chicken_callsome::ShowNode(int node, bool shown)
{
    if (m_model == nullptr) return;
    if (pel::CBone* bone = m_model->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, shown);
}

// Open replaces both values, so a highlight given here lasts only until the window is opened.
void CShopObj_chicken_callsome::SetMode(CRShopSortData* entry, int32_t highlight)
{
    m_entry = entry;
    m_okHighlight = highlight == 1;
}

void CShopObj_chicken_callsome::Open(CRShopSortData* entry)
{
    // 1.
    m_entry = entry;
    // 2.
    m_fade.value = 0.0f;
    // The fade is put back to zero by hand before it starts, so a reopened window rises from
    // transparent whatever the last run left behind.
    m_fade.step = 0.0f;
    m_fade.running = false;
    m_fade.defaultFrames = kFadeFrames;
    m_fade.Start(1.0f, kFadeFrames);
    // 3.
    if (m_model != nullptr) {
        m_model->m_backdropTarget.a = kShadeAlpha;
        m_model->m_backdropFading = 1;
    }
    // 4.
    SetVisible(true);
    m_work = Work{};
    // 5.
    ClearNameBuffer();
    // 6.
    if (m_field) m_field->ResetText();
    // 7.
    m_cursor.Reset();
    // The list is rebuilt from the emptied name before the highlight is read from the cursor; the
    // other way round, the highlight could reflect the previous name's list.
    RefreshOkEntry();
    m_okHighlight = m_cursor.GetCursor().first == kOkSlot;
    // 8.
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        // The flag records that this window holds the pad's hook. It is set only when a pad was
        // there, and Commit or the destructor undoes it.
        pad->m_hookDisabled = true;
        m_entryFlagSet = true;
    }
    // 9.
    PushGuide(m_scene, kOpenGuide);
    // 10.
    SetState(&CShopObj_chicken_callsome::StateOpening);
}

// On the opening frame the answer is false either way, because Open has just cleared the closed
// mark that GetState reads. Commit clears the mark again, so true comes back once per naming; the
// caller must put step back to 0 to name another animal.
bool CShopObj_chicken_callsome::StepNaming(CRShopSortData* entry, int32_t& step, bool waitAfterOpen)
{
    if (step == 0) {
        SetMode(entry, 0);
        Open(entry);
        step = 1;
        if (waitAfterOpen) return false;
    }
    if (GetState() == 0) return false;
    Commit(-1);
    return true;
}

// Sends the request first, then returns the window to its idle condition. It does not hide the
// window, which StateClosing has done by then, and it leaves the name in the buffer until the next
// Open.
void CShopObj_chicken_callsome::Commit(int32_t animalSlot)
{
    // 1.
    ShopBuyRequest request;
    request.entry = m_entry;
    request.count = 1;
    request.checkOnly = false;
    request.sell = m_scene != nullptr && m_scene->IsSpecialShop();
    // Points at the live buffer, so the name must stay untouched until RequestBuy has returned.
    request.name = &m_name;
    request.handlerOverride = HandlerOfKind(m_scene != nullptr ? m_scene->GetShopKind() : -1);
    request.animalSlot = animalSlot;
    // 2.
    RequestBuy(request);
    // 3.
    m_work = Work{};
    RefreshOkEntry();
    m_fade.value = 0.0f;
    m_fade.step = 0.0f;
    m_fade.running = false;
    // 4.
    if (pel::CControllerOld* pad = pel::GetFirstPad()) pad->m_hookDisabled = false;
    m_entryFlagSet = false;
    // 5.
    PushGuide(m_scene, kClosedGuide);
    // 6.
    SetState(&CShopObj_chicken_callsome::StateIdle);
}

void CShopObj_chicken_callsome::RefreshOkEntry()
{
    m_cursor.listed = HasName() ? 2 : 1;
    m_cursor.Rebuild(0);
}

bool CShopObj_chicken_callsome::HasName() { return !m_name.Get().empty(); }

// Moves cursor and highlight together without a sound; OnCursorMoved is the audible counterpart
// for moves made by the player.
void CShopObj_chicken_callsome::SetCursor(int32_t slot)
{
    m_cursor.SetCursorSlot(slot);
    m_okHighlight = slot == kOkSlot;
}

// Two valid entries mean that a name has been entered, so with an empty field the request to close
// is ignored.
void CShopObj_chicken_callsome::Decide()
{
    if (m_cursor.GetValidCount() >= 2) SetState(&CShopObj_chicken_callsome::StateClosing);
}

void CShopObj_chicken_callsome::SetTouchEnable(bool enable)
{
    // The button takes touches only while it is visible in its tree, whereas the field's area
    // follows the flag alone.
    if (m_ok) m_ok->SetTouchEnable(enable && m_ok->IsVisibleInTree());
    if (m_touch) m_touch->SetTouchEnable(enable);
}

void CShopObj_chicken_callsome::Update(float seconds)
{
    // The fade moves before the state runs, so a state waiting for it notices the end in the same
    // update.
    if (m_fade.running) m_fade.Step();
    m_alpha = EaseValue(kFadeCurve, m_fade.value);
    if (m_state != nullptr) (this->*m_state)(seconds);
}

void CShopObj_chicken_callsome::OnCursorMoved()
{
    MenuSePlay(SE_CURSOR_MOVE);
    m_okHighlight = m_cursor.GetCursor().first == kOkSlot;
}

void CShopObj_chicken_callsome::StateIdle(float /*seconds*/) {}

// Waits for the fade, then spends one more update switching touch on. Input is first read in the
// update after that, so a press made during the fade does not reach StateInput.
void CShopObj_chicken_callsome::StateOpening(float /*seconds*/)
{
    switch (m_work.step) {
    case 0:
        if (!m_fade.running) m_work.step = 1;
        return;
    case 1:
        SetTouchEnable(true);
        SetState(&CShopObj_chicken_callsome::StateInput);
        return;
    default: return;
    }
}

// A triangle wave bent by a sine: alpha is 1 at pulse 0 and 0 at pulse 1. Halfway, at 0.5, the
// sine gives about 0.707 and the alpha is about 0.293.
void CShopObj_chicken_callsome::PulseCaret()
{
    Work& w = m_work;
    const float delta = 1.0f / kPulseUpdates;
    if (w.pulseStep == 0) {
        w.pulse += delta;
        if (w.pulse >= 1.0f) {
            w.pulse = 1.0f;
            w.pulseStep = 1;
        }
    } else {
        w.pulse -= delta;
        if (w.pulse <= 0.0f) {
            w.pulse = 0.0f;
            w.pulseStep = 0;
        }
    }
    if (m_model == nullptr || kCaretMaterial >= m_model->m_materialParams.size()) return;
    const float eased = std::sin(w.pulse * std::numbers::pi_v<float> * 0.5f);
    if (float* alpha = m_model->m_materialParams[kCaretMaterial][pel::CUIShopModel::kBaseAlpha]) *alpha = 1.0f - eased;
}

void CShopObj_chicken_callsome::StateInput(float /*seconds*/)
{
    const int c = m_cursor.GetCursor().first;
    const pel::CControllerOld* pad = pel::GetFirstPad();
    const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
    const bool enter = pad != nullptr && pad->IsKeyTrigger(kEnterKey);
    // 1.
    if ((pressed & pel::kPadCancel) == 0 && ((pressed & pel::kPadDecide) != 0 || enter)) {
        MenuSePlay(SE_DECIDE);
        if (c == kOkSlot) SetState(&CShopObj_chicken_callsome::StateClosing);
        return;
    }
    // 2.
    if (m_field) m_field->RequestShow(c == kFieldSlot);
    if (m_okHighlight && m_ok) m_ok->UpdateBlink();
    if (m_ok) m_ok->RequestShow(m_okHighlight);
    if (c == kFieldSlot) {
        ShowNode(kCaretNode, true);
        PulseCaret();
    } else {
        ShowNode(kCaretNode, false);
        // Leaving the field rewinds the pulse, so the caret starts near full alpha when the cursor
        // comes back.
        m_work.pulse = 0.0f;
        m_work.pulseStep = 0;
    }
    const bool dialogOpen = m_field && m_field->GetEntry() != nullptr;
    // While the field has its entry open the list cursor is not updated, so typing cannot move the
    // selection.
    if (dialogOpen || m_scene == nullptr) return;
    m_scene->UpdateListCursor(&m_cursor, shopwindow::ShopListCursor(), [this](int, int, int) { OnCursorMoved(); });
}

void CShopObj_chicken_callsome::StateClosing(float /*seconds*/)
{
    if (m_work.step == 0) {
        // Starts from full even if the value was elsewhere, so closing takes the whole 20 frames.
        m_fade.value = 1.0f;
        m_fade.step = 0.0f;
        m_fade.running = false;
        m_fade.defaultFrames = kFadeFrames;
        m_fade.Start(0.0f, kFadeFrames);
        if (m_model != nullptr) {
            m_model->m_backdropTarget.a = 0.0f;
            m_model->m_backdropFading = 1;
        }
        SetTouchEnable(false);
        m_work.step = 1;
    }
    if (m_work.step == 1 && !m_fade.running) {
        // The closed mark stays up, with step 2 doing nothing, until the owner has polled it and a
        // call such as Commit or Open clears the work.
        m_work.closed = 1;
        SetVisible(false);
        m_work.step = 2;
    }
}
