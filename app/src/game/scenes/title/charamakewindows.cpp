// The character making windows: characters, skin colours, dialogs, profile rows and buttons.
#include "game/scenes/title/charamakewindows.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/scenes/title/ccharamakescene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "geom/mathkit.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "storage/playdata/cplaydata.h"
#include "sys/input/ccontrollerold.h"
#include "sys/sound/soundids.h"
#include "sys/string/strconv.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/calendarletterview.h"
#include "ui/scene/cshopobjzakkabtn.h"
#include "ui/scene/cuitextinputobj.h"

namespace {

constexpr unsigned kPulseCurve = 13;
constexpr unsigned kFadeCurve = 2;
// Window 01 treats a clip as finished once its rate passes this value, so neither the opening nor
// the closing has to land on exactly 1.
constexpr float kDone = 0.99f;
constexpr float kShade = 0.6f;
// Length of both the fade in and the fade out of the rules and birthday windows, which share one
// timer for the two directions.
constexpr float kFadeFrames = 20.0f;

using CharaMake::Profile;
using CharaMake::StartTimer;

// Only sets the backdrop's target alpha and raises the fading flag; the model moves towards the
// target itself. Opening windows pass kShade and closing ones 0. A missing model is ignored.
void SetShade(pel::CUIShopModel* model, float alpha)
{
    if (model == nullptr) return;
    model->m_backdropTarget.a = alpha;
    model->m_backdropFading = 1;
}

// The preview draw hook on the first mesh of a node.
void HookDraw(pel::CBone* node, std::function<void()> hook)
{
    // The hook goes on the first mesh only and replaces one set there before. A node without
    // meshes gets no hook, so its preview character is simply not drawn.
    if (node == nullptr || node->m_meshes.empty() || node->m_meshes.front() == nullptr) return;
    node->m_meshes.front()->m_preDrawHook = std::move(hook);
}

std::shared_ptr<CShopObj_zakka_btn> MakeButton(CCharaMakeScene* scene, pel::CBone* parent, int32_t index,
                                               int32_t messageId, int32_t priority)
{
    SZakkaBtnDesc desc;
    desc.parentNode = parent;
    desc.buttonIndex = index;
    desc.drawPriority = priority;
    desc.label.messageId = messageId;
    auto button = std::make_shared<CShopObj_zakka_btn>(scene, desc);
    // Without a scene the button is still built and returned, but it is not registered with one.
    if (scene != nullptr) scene->AddObject(button);
    return button;
}

// The zakka button's highlighted look stands for its focus.
void FocusButtons(const std::array<std::shared_ptr<CShopObj_zakka_btn>, 2>& buttons, int32_t choice, bool blink)
{
    // The choice is compared with the array index, so 0 lights the first button and 1 the second,
    // and any other value leaves both unlit. Opening code passes blink as false to set the look
    // without advancing the blink.
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        buttons[i]->RequestShow(int32_t(i) == choice);
        if (blink) buttons[i]->UpdateBlink();
    }
}

// The fade of the timed windows: fading in below step 1000, out above.
void TimedFade(CCharaMakeObj& window, CRUIValueTime& timer, bool& closed)
{
    // Steps 0 and 1000 match neither branch, so the timer stands still there: a fade in begins
    // only once the window has reached step 1. Both directions run the same curve on 1 -
    // timer.value, the fade in subtracting the result from 1. The closed flag is raised only after
    // the fade out's timer has stopped.
    const int32_t step = window.GetStep();
    if (step >= 1 && step <= 999) {
        if (timer.running) timer.Step();
        window.SetAlpha(1.0f - EaseValue(kFadeCurve, 1.0f - timer.value));
    } else if (step > 1000) {
        if (timer.running) timer.Step();
        window.SetAlpha(EaseValue(kFadeCurve, 1.0f - timer.value));
        if (!timer.running) closed = true;
    }
}

// The close of the timed windows: the shade off, the fade out started,
// taps off, on to step 1001.
void StartTimedClose(CCharaMakeObj& window, CRUIValueTime& timer, pel::CUIShopModel* model)
{
    SetShade(model, 0.0f);
    StartTimer(timer, kFadeFrames);
    window.SetTouchEnable(false);
    // Leaving step 1000 makes the close start once. If the window stayed there, the timer would be
    // restarted on each frame and the fade out would never advance.
    window.SetStep(1001);
}

} // namespace

namespace CharaMake {

// Points into the play data, so what the windows write through it is the player's profile itself.
// It is null while there is no play data, which callers have to check.
PlayerProfile* Profile()
{
    CPlaydata* playdata = GetPlaydata();
    return playdata != nullptr ? &playdata->Profile() : nullptr;
}

void StartTimer(CRUIValueTime& timer, float frames)
{
    // The value is cleared first because a timer that has run still holds its last value.
    // TimedFade reads it as progress from 0 to 1.
    timer.value = 0.0f;
    timer.Start(1.0f, frames);
}

} // namespace CharaMake

void CCharaMakeObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t parameter)
{
    // The sender is dropped, so the event number alone has to tell the scene what was tapped. That
    // is why touches are registered as a base number plus a row, card, season or day index.
    if (m_scene != nullptr) m_scene->OnTouchEvent(event, parameter);
}

// --- CCharaMakeObj ---------------------------------------------------------

CCharaMakeObj::CCharaMakeObj(CCharaMakeScene* scene) : CRUIBaseObj(scene), m_makeScene(scene) {}

// The frame path for the windows here: UpdateShown first, then the class's own Step, where dialogs
// run their step machine and cursors pulse. An override of Update has to call UpdateShown itself
// or come back here, as the birthday window does.
void CCharaMakeObj::Update(float /*seconds*/)
{
    UpdateShown();
    Step();
}

// Reaches only the touches added by AddTouch. Windows that own buttons, rows or day cells override
// this to pass the switch on to them, since those are separate objects with touches of their own.
void CCharaMakeObj::SetTouchEnable(bool enable)
{
    m_touchOn = enable;
    for (auto& touch : m_touches) {
        if (touch) touch->SetTouchEnable(enable);
    }
}

// The step number lives in the first bytes of the work buffer and is copied in and out with
// memcpy, which needs no alignment or cast. ClearWork zeroes the same buffer, so clearing it also
// puts the window back on step 0.
int32_t CCharaMakeObj::GetStep() const
{
    int32_t step = 0;
    std::memcpy(&step, m_work, sizeof step);
    return step;
}

void CCharaMakeObj::SetStep(int32_t step) { std::memcpy(m_work, &step, sizeof step); }

void CCharaMakeObj::ClearWork() { std::memset(m_work, 0, sizeof m_work); }

// Gives null for a missing model or a negative index, so the helpers below can be used on a layout
// that failed to load and then do nothing.
pel::CBone* CCharaMakeObj::NodeOf(pel::CUIShopModel* model, int index)
{
    return model != nullptr && index >= 0 ? model->GetNode(static_cast<size_t>(index)) : nullptr;
}

void CCharaMakeObj::ShowNode(pel::CUIShopModel* model, int index, bool shown)
{
    if (pel::CBone* node = NodeOf(model, index)) pel::SetNodeVisible(node, shown);
}

void CCharaMakeObj::SetMaterialAlpha(pel::CUIShopModel* model, int material, float alpha)
{
    if (model == nullptr || material < 0 || size_t(material) >= model->m_materialParams.size()) return;
    // A material may have no base alpha value, in which case its pointer is null and nothing is
    // written.
    if (float* value = model->m_materialParams[size_t(material)][pel::CUIShopModel::kBaseAlpha]) *value = alpha;
}

void CCharaMakeObj::LoadLayout(std::string_view name, int priority)
{
    if (m_scene != nullptr) m_model = m_scene->LoadObjModel({name}, priority, this);
}

pel::CUIShopModel* CCharaMakeObj::LoadChild(std::string_view name, int priority, pel::CBone* parent)
{
    pel::CUIShopModel* model = m_scene != nullptr ? m_scene->LoadModel(name, priority) : nullptr;
    pel::CBone* root = NodeOf(model, 0);
    // Hanging the child's root bone under the parent node makes the child follow the window's
    // layout. If either is missing, the model is still returned, just unattached.
    if (root != nullptr && parent != nullptr) pel::geom::AddChildNode(parent, root);
    return model;
}

void CCharaMakeObj::AddTouch(pel::CUIShopModel* model, int node, int32_t event)
{
    SObjTouchDesc desc;
    desc.eventId = event;
    desc.touchNode = NodeOf(model, node);
    // A layout without this node, or an object without a scene, gets no touch area and no error,
    // so m_touches can hold fewer entries than there were calls.
    if (desc.touchNode == nullptr || m_scene == nullptr) return;
    auto touch = std::make_shared<CCharaMakeObjTouch>(m_scene, nullptr, desc);
    touch->SetParent(this);
    // Touches start switched off, so one added after SetTouchEnable(true) stays off until the next
    // such call. Windows use this to refuse taps until they have opened.
    touch->SetTouchEnable(false);
    m_touches.push_back(std::move(touch));
}

float CCharaMakeObj::StepPulse(float frames)
{
    // The pulse is a triangle wave moving 1/frames per call. With 20 frames it moves 0.05 a call,
    // taking about 20 calls up and 20 down. A count of zero or less gives a step of 1, so the
    // pulse jumps between its two ends. It counts calls, not time.
    const float step = frames > 0.0f ? 1.0f / frames : 1.0f;
    if (!m_pulseFalling) {
        m_pulse += step;
        if (m_pulse >= 1.0f) {
            m_pulse = 1.0f;
            m_pulseFalling = true;
        }
    } else {
        m_pulse -= step;
        if (m_pulse <= 0.0f) {
            m_pulse = 0.0f;
            m_pulseFalling = false;
        }
    }
    return 1.0f - EaseValue(kPulseCurve, m_pulse);
}

void CCharaMakeObj::ResetPulse()
{
    m_pulse = 0.0f;
    m_pulseFalling = false;
}

void CCharaMakeObj::BindPosTxt(pel::CUIShopModel* model)
{
    if (model != nullptr) model->BindPosTxtLabels(LabelMaker(), -1);
}

CAdvUILabel* CCharaMakeObj::Label(pel::CUIShopModel* model, int node, int32_t messageId, uint32_t size)
{
    // Null when the node is missing, so callers that go on to use the label, such as the title and
    // the rules window, check it first.
    if (NodeOf(model, node) == nullptr) return nullptr;
    SLabelDesc desc;
    desc.model = model;
    desc.textNodeIndex = node;
    desc.messageId = messageId;
    desc.sizeOption = size;
    return CreateLabel(desc);
}

// --- CUIObj_cm_chara_null ----------------------------------------------------

namespace {
constexpr std::array<const char*, 4> kCardLayouts = {"cm_male_01.zem", "cm_male_02.zem", "cm_female_01.zem",
                                                     "cm_female_02.zem"};
// The card layout repeats every five nodes: for card i the frame hangs on node 1 + 5i, the card
// itself on 2 + 5i and the touch area on 4 + 5i. Card 2 thus uses 11, 12 and 14.
constexpr std::array<int, 4> kCardNodes = {2, 7, 12, 17};
constexpr std::array<int, 4> kCardTouchNodes = {4, 9, 14, 19};
constexpr std::array<float, 4> kCardFactors = {0.95f, 0.95f, 1.0f, 0.97f};
// The node whose first mesh carries the character preview. The confirm and profile windows use the
// same number on their own card models.
constexpr int kPreviewNode = 2;
} // namespace

CUIObj_cm_chara_null::CUIObj_cm_chara_null(CCharaMakeScene* scene, int32_t initialCard)
    : CCharaMakeObj(scene), m_cursor(initialCard)
{
    LoadLayout("cm_chara_null.zem", 0);
    for (int i = 0; i < 4; ++i) {
        m_frames[size_t(i)] = LoadChild("cm_select.zem", 0, NodeOf(m_model, 1 + 5 * i));
        ShowNode(m_frames[size_t(i)], 1, i == initialCard);
    }
    for (int i = 0; i < 4; ++i) {
        pel::CUIShopModel* card = LoadChild(kCardLayouts[size_t(i)], 0, NodeOf(m_model, kCardNodes[size_t(i)]));
        m_cards[size_t(i)] = card;
        pel::CBone* node = NodeOf(card, kPreviewNode);
        const int32_t id = CCharaMakeScene::kCharaIds[size_t(i)];
        const float factor = kCardFactors[size_t(i)];
        // The lambda keeps this object and the bone as plain pointers, so the card models must not
        // be drawn after the window is gone. Alpha is read at each draw, so the character fades
        // along with the window.
        HookDraw(node, [this, id, node, factor] {
            if (m_makeScene != nullptr) m_makeScene->DrawPreviewChara(id, node, 4.0f, GetAlphaInTree(), factor);
        });
    }
    BindPosTxt(m_model);
    for (int i = 0; i < 4; ++i) AddTouch(m_model, kCardTouchNodes[size_t(i)], kTouchBase + i);
    SetTouchEnable(false);
}

void CUIObj_cm_chara_null::SetVisible(bool visible)
{
    CRUIBaseObj::SetVisible(visible);
    // The model has a visibility flag of its own, which is kept in step with the object's.
    if (m_model != nullptr) m_model->m_visible = visible ? 1 : 0;
}

void CUIObj_cm_chara_null::SetCursor(int32_t card)
{
    m_cursor = card;
    for (int i = 0; i < 4; ++i) ShowNode(m_frames[size_t(i)], 1, i == card);
    // Restarting the pulse makes a newly chosen frame begin its cycle from the start instead of
    // midway through the old one's.
    ResetPulse();
}

void CUIObj_cm_chara_null::Step()
{
    // Without focus the pulse restarts on each frame, so the frames get the same early values
    // again and look still instead of pulsing.
    if (!m_focus) ResetPulse();
    // One value for the four frames, stepped once for each.
    for (pel::CUIShopModel* frame : m_frames) SetMaterialAlpha(frame, 0, StepPulse(kPulseFrames));
}

// --- CUIObj_cm_flesh_select --------------------------------------------------

namespace {
// The skin nodes lie five apart, and each touch area is four past its colour's node: 3 and 7, 8
// and 12, 13 and 17. The order here is the choice order that the events kChoiceEvent + 0 to 2
// follow.
constexpr std::array<int, 3> kSkinNodes = {3, 8, 13};
constexpr int kSkinCursorNode = 1;
// The arrows show the page-back and page-forward button glyphs.
constexpr int kPreviousArrowNode = 18;
constexpr int kNextArrowNode = 19;
constexpr int kPreviousArrowGlyph = 6;
constexpr int kNextArrowGlyph = 7;
constexpr float kPadGlyphScale = 1.0f;
constexpr float kKeyGlyphScale = 1.2f;
} // namespace

CUIObj_cm_flesh_select::CUIObj_cm_flesh_select(CCharaMakeScene* scene, int32_t initialChoice) : CCharaMakeObj(scene)
{
    LoadLayout("cm_flesh_select.zem", 0);
    BindPosTxt(m_model);
    // Has to come after LoadLayout, because placing the cursor reads node positions from the
    // model.
    SetCursor(initialChoice);
    AddTouch(m_model, 23, kNextEvent);
    AddTouch(m_model, 21, kPreviousEvent);
    AddTouch(m_model, 7, kChoiceEvent);
    AddTouch(m_model, 12, kChoiceEvent + 1);
    AddTouch(m_model, 17, kChoiceEvent + 2);
    SetTouchEnable(false);
    if (m_model != nullptr) {
        m_model->SetNodeKeyGlyph(kPreviousArrowNode, kPreviousArrowGlyph, kPadGlyphScale, kKeyGlyphScale);
        m_model->SetNodeKeyGlyph(kNextArrowNode, kNextArrowGlyph, kPadGlyphScale, kKeyGlyphScale);
    }
}

// Copies only the x of the chosen colour's node, so the cursor slides along its row; choice 1
// takes the x of node 8. A choice outside 0 to 2 is stored, but the cursor stays where it was.
void CUIObj_cm_flesh_select::SetCursor(int32_t choice)
{
    m_cursor = choice;
    pel::CBone* cursor = NodeOf(m_model, kSkinCursorNode);
    pel::CBone* target = choice >= 0 && choice < 3 ? NodeOf(m_model, kSkinNodes[size_t(choice)]) : nullptr;
    if (cursor != nullptr && target != nullptr) cursor->m_translation.x() = target->m_translation.x();
}

void CUIObj_cm_flesh_select::Refresh()
{
    // Runs the model's animation update with no time passing.
    if (m_model != nullptr) m_model->UpdateAnim(0.0f);
}

// --- CUIObj_cm_window_01 ------------------------------------------------------

namespace {
constexpr const char* kAppear = "Appear";
constexpr const char* kLeave = "Leave";
} // namespace

void CCharaMakeTwoChoiceDialog::SetChoice(int32_t answer)
{
    m_choice = answer;
    FocusChoice();
}

void CCharaMakeTwoChoiceDialog::FocusChoice() { FocusButtons(m_buttons, m_choice, true); }

// One frame of input for a two-button dialog, run only while it is selectable. The result is left
// in m_result and m_decided: 1 for cancel here, 2 or 3 for the first or second button from the
// class's Decide. The step to go to after a cancel differs per window, so it is passed in.
void CCharaMakeTwoChoiceDialog::StepChoice(int32_t cancelStep)
{
    if (!IsSelectable()) return;
    const uint32_t pressed = CCharaMakeScene::Pressed();
    if (pressed & (pel::kPadLeft | pel::kPadRight)) {
        // With two answers, left and right both just swap them. The swap comes before the decide
        // test, so a direction and decide pressed in the same frame decide on the newly chosen
        // button.
        m_choice = m_choice == 0 ? 1 : 0;
        MenuSePlay(SE_CURSOR_MOVE);
    }
    FocusChoice();
    // Decide is tested first and wins if both buttons are pressed in the same frame.
    if (pressed & pel::kPadDecide) {
        Decide();
    } else if (pressed & pel::kPadCancel) {
        MenuSePlay(SE_CANCEL);
        m_result = 1;
        m_decided = true;
        SetStep(cancelStep);
    }
}

CUIObj_cm_window_01::CUIObj_cm_window_01(CCharaMakeScene* scene, int32_t initialCharacter) : CCharaMakeTwoChoiceDialog(scene)
{
    LoadLayout("cm_window_01.zem", kPriority);
    LoadChild("cm_select.zem", kPriority, NodeOf(m_model, 6));
    pel::CBone* firstPreview = nullptr;
    for (int i = 0; i < 4; ++i) {
        m_previews[size_t(i)] = LoadChild("cm_male_01.zem", kPriority, NodeOf(m_model, 5));
        pel::CBone* node = NodeOf(m_previews[size_t(i)], kPreviewNode);
        // All four previews sit under the same parent, and each draws at the first one's node. The
        // pointer is set on the first pass, before any lambda copies it, so the four hooks share
        // one anchor.
        if (i == 0) firstPreview = node;
        const int32_t id = i + 1;
        HookDraw(node, [this, id, firstPreview] {
            // The character is drawn by the scene and not by the layout, so the hook itself checks
            // that the window is showing.
            if (m_makeScene != nullptr && IsVisibleInTree()) {
                m_makeScene->DrawPreviewChara(id, firstPreview, -9.0f, GetAlphaInTree(), 1.0f);
            }
        });
    }
    if (m_model != nullptr) {
        // Leave starts at 20, where Appear ends, so closing carries on from the fully open pose.
        // Both clips run at double speed.
        const pel::UIClipDef clips[] = {{kAppear, 0.0f, 20.0f, 0, 0, "cm_window_01.zem"},
                                        {kLeave, 20.0f, 40.0f, 0, 0, "cm_window_01.zem"}};
        m_model->SetClipTable(clips, 2);
        m_model->SetClipSpeed(kAppear, 2.0f);
        m_model->SetClipSpeed(kLeave, 2.0f);
    }
    m_buttons[0] = MakeButton(scene, NodeOf(m_model, 7), 0, 15000489, kPriority);
    m_buttons[1] = MakeButton(scene, NodeOf(m_model, 8), 1, 15000490, kPriority);
    Label(m_model, 2, 15000528);
    SetChara(initialCharacter);
}

void CUIObj_cm_window_01::SetTouchEnable(bool enable)
{
    CCharaMakeObj::SetTouchEnable(enable);
    // The buttons are objects of their own and not in m_touches, so the base class does not reach
    // them.
    for (auto& button : m_buttons) {
        if (button) button->SetTouchEnable(enable);
    }
}

// Shows one of the four stacked previews through both the model's flag and its root node. An index
// outside 0 to 3 hides them all.
void CUIObj_cm_window_01::SetChara(int32_t index)
{
    m_chara = index;
    for (int i = 0; i < 4; ++i) {
        if (pel::CUIShopModel* model = m_previews[size_t(i)]) model->m_visible = i == index ? 1 : 0;
        ShowNode(m_previews[size_t(i)], 0, i == index);
    }
}

// Starts the Appear clip and clears the work buffer, so Step waits at step 0 until the clip is
// done before it reads the pad. An earlier answer in m_decided and m_result is not touched here;
// Reset clears it.
void CUIObj_cm_window_01::Open()
{
    SetSelectable();
    if (m_model != nullptr) {
        m_model->PlayClip(kAppear);
        m_model->SetClipActive(kAppear, true);
    }
    SetShade(m_model, kShade);
    m_choice = 0;
    FocusButtons(m_buttons, 0, false);
    SetVisible(true);
    ClearWork();
}

bool CUIObj_cm_window_01::IsOpenDone() { return GetAnimationRate(kAppear) > kDone; }

// Taps are accepted only from here on, once the opening has played out.
void CUIObj_cm_window_01::OnOpenDone()
{
    if (m_model != nullptr) m_model->SetClipActive(kAppear, false);
    SetTouchEnable(true);
}

void CUIObj_cm_window_01::Close()
{
    ClearSelectable();
    if (m_model != nullptr) {
        m_model->PlayClip(kLeave);
        m_model->SetClipActive(kLeave, true);
    }
    SetShade(m_model, 0.0f);
    // Taps go off as the leaving starts, so a button cannot be tapped on a window that is closing.
    SetTouchEnable(false);
}

bool CUIObj_cm_window_01::IsCloseDone() { return GetAnimationRate(kLeave) > kDone; }

void CUIObj_cm_window_01::OnCloseDone()
{
    if (m_model != nullptr) {
        // Puts the model back on the Appear clip before the window is hidden, so it no longer
        // stands at the end of Leave.
        m_model->PlayClip(kAppear);
        m_model->SetClipActive(kLeave, false);
    }
    SetVisible(false);
    m_choice = 1;
    FocusButtons(m_buttons, 1, false);
    ClearWork();
}

void CUIObj_cm_window_01::Reset()
{
    m_decided = false;
    m_result = 0;
}

void CUIObj_cm_window_01::Decide()
{
    MenuSePlay(SE_DECIDE);
    // The first button gives result 2 and step 10000, where Step does nothing and the window takes
    // no more answers. The second gives 3 and step 1000, from which Step returns to 0 and then to
    // 1 once Appear reads as done, so the window can be answered again.
    m_result = m_choice == 0 ? 2 : 3;
    m_decided = true;
    SetStep(m_choice == 0 ? 10000 : 1000);
}

void CUIObj_cm_window_01::Step()
{
    switch (GetStep()) {
    case 0:
        if (GetAnimationRate(kAppear) > kDone) SetStep(1);
        break;
    case 1:
        StepChoice(10000);
        break;
    case 1000:
        SetStep(0);
        break;
    default:
        break;
    }
}

// --- CUIObj_cm_subtitle and CUIObj_cm_title ---------------------------------

CUIObj_cm_subtitle::CUIObj_cm_subtitle(CCharaMakeScene* scene) : CCharaMakeObj(scene)
{
    LoadLayout("cm_subtitle.zem", 0);
    Label(m_model, 3, 15000534);
    Label(m_model, 9, 15000535);
    Label(m_model, 15, 15000536);
}

CUIObj_cm_title::CUIObj_cm_title(CCharaMakeScene* scene, int32_t messageId, int priority)
    : CCharaMakeObj(scene), m_shown(messageId)
{
    LoadLayout("cm_title.zem", priority);
    m_label = Label(m_model, 1, messageId, 128);
}

// Progress covers a whole change of title: the old text fades out in the first half and the new
// one fades in during the second. At 0.25 and at 0.75 the alpha is 0.5, and it is 0 at 0.5.
void CUIObj_cm_title::SetTitle(float progress, int32_t messageId)
{
    if (progress < 0.5f) {
        m_textAlpha = 1.0f - 2.0f * progress;
    } else {
        // The text changes on the first call at or past the midpoint, where the alpha is near 0 if
        // progress moves in small steps. Remembering the shown message keeps later calls from
        // setting it again.
        if (messageId != m_shown) {
            m_shown = messageId;
            if (m_label != nullptr) SetControlTextById(messageId, m_label->m_anchorNode);
        }
        m_textAlpha = (progress - 0.5f) * 2.0f;
    }
    if (m_label != nullptr) m_label->SetAlpha(m_textAlpha);
}

// --- CUIObj_cm_info -------------------------------------------------------------

namespace {
constexpr std::array<int32_t, 3> kRowCaptions = {15000537, 15000538, 15000539};
constexpr int kRowHighlightNode = 6;
constexpr int kRowExtraNode = 14;
// The caret blinks by frame count: out of each 60 frames it shows for frames 0 to 49 and is hidden
// for 50 to 59.
constexpr int kCaretShownFrames = 50;
constexpr int kCaretPeriod = 60;
// The counter starts over after 6000, which is exactly 100 blink periods, so the restart does not
// visibly break the rhythm.
constexpr int kCaretLimit = 6000;
} // namespace

CUIObj_cm_info::CUIObj_cm_info(CCharaMakeScene* scene, pel::CBone* parent, int32_t row, bool caret)
    : CCharaMakeObj(scene), m_row(row), m_caret(caret)
{
    LoadLayout("cm_info.zem", 0);
    pel::CBone* root = NodeOf(m_model, 0);
    // LoadLayout does not attach the model to anything, so the row hangs its own root under the
    // profile layout's node.
    if (root != nullptr && parent != nullptr) pel::geom::AddChildNode(parent, root);
    if (m_model != nullptr) {
        const pel::UIClipDef clip{"Repeat", 0.0f, 40.0f, 1, 0, "cm_info.zem"};
        m_model->SetClipTable(&clip, 1);
    }
    if (row >= 0 && row < 3) Label(m_model, 2, kRowCaptions[size_t(row)]);
    Label(m_model, kRowExtraNode, 15000463);
    // Row 0 is the name, whose text comes from the input field, so it alone keeps the caret and
    // the extra node. The other rows get labels for a value that UpdateValueText fills in later.
    if (row != 0) {
        ShowNode(m_model, kCaretNode, false);
        ShowNode(m_model, kRowExtraNode, false);
        Label(m_model, 10, 28000000);
        Label(m_model, kValueNode, 28000000);
    }
    AddTouch(m_model, 13, kTouchBase + row);
    SetTouchEnable(false);
    m_focus = row == 0;
}

void CUIObj_cm_info::OnShow()
{
    if (m_model != nullptr) m_model->SetClipActive("Repeat", true);
}

void CUIObj_cm_info::OnHide()
{
    if (m_model != nullptr) m_model->SetClipActive("Repeat", false);
}

bool CUIObj_cm_info::IsCaretShown() const
{
    pel::CBone* caret = NodeOf(m_model, kCaretNode);
    return caret != nullptr && pel::IsNodeVisible(caret, false);
}

void CUIObj_cm_info::Step()
{
    // A row out of focus hides its caret and highlight and restarts its pulse. The caret counter
    // is left alone and goes on from where it stopped when focus returns.
    if (!m_focus) {
        ShowNode(m_model, kCaretNode, false);
        ShowNode(m_model, kRowHighlightNode, false);
        ResetPulse();
        return;
    }
    ShowNode(m_model, kRowHighlightNode, true);
    SetMaterialAlpha(m_model, 2, StepPulse(20.0f));
    if (m_row != 0 || !IsVisibleInTree()) return;
    ShowNode(m_model, kCaretNode, m_caretFrames % kCaretPeriod < kCaretShownFrames);
    if (++m_caretFrames > kCaretLimit) m_caretFrames = 0;
}

// Takes the row's text from the profile: row 1 the birthday, otherwise the rules mode, where 0
// picks message 15000540 and any other value 15000541. The name row is skipped, as its input field
// shows it.
void CUIObj_cm_info::UpdateValueText()
{
    const PlayerProfile* profile = Profile();
    if (profile == nullptr || m_row == 0) return;
    if (m_row == 1) {
        const CalendarLetterView* view = GetCalendarLetterView();
        m_valueText = view->FormatDateWithText({profile->birthday.season, profile->birthday.day}, GetNumberFormatKind(),
                                               u" ", true, true, true);
        if (pel::CBone* node = NodeOf(m_model, kValueNode)) SetControlTextNarrow(pel::WideToMultiByte(m_valueText), node);
    } else {
        const int32_t message = profile->making.rulesMode == 0 ? 15000540 : 15000541;
        CMessage* store = CMessage::GetInstance();
        m_valueText = store != nullptr ? store->GetText(static_cast<uint32_t>(message)) : u"";
        if (pel::CBone* node = NodeOf(m_model, kValueNode)) SetControlTextById(message, node);
    }
    // This flag is what makes the row count as answered in IsComplete and FirstIncompleteRow.
    // Calling this before the player has chosen would therefore mark the row as filled in with
    // whatever the profile holds.
    m_valueShown = true;
}

void CUIObj_cm_info::PlaceCaret(float x)
{
    if (!m_caret) return;
    // The text field reports x, and the caret is set 2.8 to the left of it, so 5.0 becomes 2.2.
    // Only the row built with a caret reacts.
    if (pel::CBone* caret = NodeOf(m_model, kCaretNode)) caret->m_translation = {x - 2.8f, 0.0f, 0.4f};
}

// --- CUIObj_cm_btn ----------------------------------------------------------------

CUIObj_cm_btn::CUIObj_cm_btn(CCharaMakeScene* scene, pel::CBone* parent, int32_t messageId, int32_t index,
                             int priority)
    : CCharaMakeObj(scene)
{
    LoadLayout("cm_btn.zem", priority);
    pel::CBone* root = NodeOf(m_model, 0);
    if (root != nullptr && parent != nullptr) pel::geom::AddChildNode(parent, root);
    // Nodes 1 and 3 make up the look while shown as focused and node 2 the plain look. OnShow and
    // OnHide swap the two sets, and the button starts plain.
    ShowNode(m_model, 1, false);
    ShowNode(m_model, 3, false);
    ShowNode(m_model, 2, true);
    Label(m_model, 4, messageId);
    AddTouch(m_model, 8, kTouchBase + index);
    SetTouchEnable(false);
}

void CUIObj_cm_btn::OnShow()
{
    ShowNode(m_model, 1, true);
    ShowNode(m_model, 3, true);
    ShowNode(m_model, 2, false);
}

void CUIObj_cm_btn::OnHide()
{
    ShowNode(m_model, 1, false);
    ShowNode(m_model, 3, false);
    ShowNode(m_model, 2, true);
}

void CUIObj_cm_btn::Step()
{
    if (m_focus && IsVisibleInTree()) SetMaterialAlpha(m_model, 2, StepPulse(20.0f));
}

// --- CUIObj_cm_profile_null ---------------------------------------------------------

namespace {
constexpr std::array<int, 3> kRowNodes = {3, 4, 5};
constexpr int kDoneNode = 6;
constexpr float kRowSlide = 12.0f;
constexpr float kNodeZeroSlide = 4.88f;
constexpr float kDoneSlide = 3.0f;
} // namespace

CUIObj_cm_profile_null::CUIObj_cm_profile_null(CCharaMakeScene* scene, const SProfileCallbacks& callbacks)
    : CCharaMakeObj(scene), m_callbacks(callbacks)
{
    LoadLayout("cm_profile_null.zem", 0);
    if (m_model != nullptr) {
        for (size_t i = 0; i < m_model->m_nodes.size(); ++i) {
            pel::CBone* node = m_model->GetNode(i);
            // Keeps each node's resting position so that Update can place it from there instead of
            // adding offsets up frame after frame. A missing node stores zero so that list index
            // and node index stay equal.
            m_basePositions.push_back(node != nullptr ? node->m_translation : Eigen::Vector3f::Zero());
        }
    }
    LoadChild("cm_select.zem", 0, NodeOf(m_model, 2));
    pel::CBone* firstPreview = nullptr;
    for (int i = 0; i < 4; ++i) {
        m_previews[size_t(i)] = LoadChild("cm_male_01.zem", 0, NodeOf(m_model, 1));
        pel::CBone* node = NodeOf(m_previews[size_t(i)], kPreviewNode);
        if (i == 0) firstPreview = node;
        const int32_t id = i + 1;
        HookDraw(node, [this, id, firstPreview] {
            if (m_makeScene != nullptr && IsVisibleInTree()) {
                m_makeScene->DrawPreviewChara(id, firstPreview, -100.0f, GetAlphaInTree(), 1.0f);
            }
        });
    }
    m_rows[0] = std::make_shared<CUIObj_cm_info>(scene, NodeOf(m_model, kRowNodes[0]), 0, true);
    m_rows[0]->SetParent(this);
    if (scene != nullptr) scene->AddObject(m_rows[0]);

    // The name field takes row 0's object and model as plain pointers, so that row has to exist
    // before the field is set up.
    STextInputDesc field;
    field.nodeIndex = 10;
    field.parent = m_rows[0].get();
    field.model = m_rows[0]->GetModel();
    field.kind = 0;
    // A change to the text calls the recount, since whether there is a name decides whether the
    // profile is complete.
    field.onChanged = m_callbacks.recount;
    field.onCaret = [this](float x) {
        if (m_rows[0]) m_rows[0]->PlaceCaret(x);
    };
    field.onFinished = m_callbacks.second;
    // Enter moves the cursor on to whichever row still lacks a value.
    field.onEnter = m_callbacks.toFirstIncomplete;
    m_nameField = std::make_shared<CUITextInputObj>(scene, field);
    if (scene != nullptr) scene->AddObject(m_nameField);

    for (int row = 1; row < kRows; ++row) {
        m_rows[size_t(row)] =
            std::make_shared<CUIObj_cm_info>(scene, NodeOf(m_model, kRowNodes[size_t(row)]), row, false);
        m_rows[size_t(row)]->SetParent(this);
        if (scene != nullptr) scene->AddObject(m_rows[size_t(row)]);
    }
    m_done = std::make_shared<CUIObj_cm_btn>(scene, NodeOf(m_model, kDoneNode), 15000494, 0, 0);
    m_done->SetParent(this);
    if (scene != nullptr) scene->AddObject(m_done);

    BindPosTxt(m_model);
    for (int i = 0; i < 4; ++i) {
        if (pel::CUIShopModel* model = m_previews[size_t(i)]) model->m_visible = i == 0 ? 1 : 0;
    }
    SetRow(0);
}

CUIObj_cm_profile_null::~CUIObj_cm_profile_null() = default;

void CUIObj_cm_profile_null::Update(float /*seconds*/)
{
    // Offsets are measured from the saved resting positions. At a factor of 0.5 the three rows
    // move by 6 in x, node 0 by 2.44, and the done button by -1.5 in y. Once m_slideOn goes off,
    // the nodes stay where the last update put them, so the slide should reach its final factor
    // first.
    if (m_slideOn && m_model != nullptr) {
        const auto moved = [this](int index, const Eigen::Vector3f& by) {
            pel::CBone* node = NodeOf(m_model, index);
            if (node != nullptr && size_t(index) < m_basePositions.size()) {
                node->m_translation = m_basePositions[size_t(index)] + by;
            }
        };
        for (int node : kRowNodes) moved(node, {kRowSlide * m_slideFactor, 0.0f, 0.0f});
        moved(0, {kNodeZeroSlide * m_slideFactor, 0.0f, 0.0f});
        moved(kDoneNode, {0.0f, -kDoneSlide * m_slideFactor, 0.0f});
    }
    UpdateShown();
}

void CUIObj_cm_profile_null::SetTouchEnable(bool enable)
{
    m_touchOn = enable;
    for (auto& row : m_rows) {
        if (row) row->SetTouchEnable(enable);
    }
    if (m_done) m_done->SetTouchEnable(enable);
}

// Rows 0 to 2 are the name, birthday and rules; 3 stands for the done button, which is a separate
// object and gets its focus here.
void CUIObj_cm_profile_null::SetRow(int32_t row)
{
    for (auto& r : m_rows) {
        if (r) r->SetSelected(row);
    }
    if (m_done) m_done->SetFocus(row == 3);
}

void CUIObj_cm_profile_null::SetChara(int32_t index)
{
    m_chara = index;
    for (int i = 0; i < 4; ++i) {
        if (pel::CUIShopModel* model = m_previews[size_t(i)]) model->m_visible = i == index ? 1 : 0;
    }
    if (m_nameField) m_nameField->SetKind(index);
}

bool CUIObj_cm_profile_null::HasName()
{
    PlayerProfile* profile = Profile();
    // An empty name is one whose first character is zero. With no play data there is no name
    // either, so the profile cannot become complete.
    return profile != nullptr && profile->playerName.wide[0] != 0;
}

bool CUIObj_cm_profile_null::IsComplete() const
{
    return HasName() && m_rows[1] && m_rows[1]->IsValueShown() && m_rows[2] && m_rows[2]->IsValueShown();
}

// Looks in screen order: name, birthday, rules, then 3 for the done button. With a name but no
// birthday it gives 1, even if the rules are already chosen. If the row objects are missing, it
// returns the row it was given, so the cursor stays put.
int32_t CUIObj_cm_profile_null::FirstIncompleteRow(int32_t row) const
{
    if (!m_rows[1] || !m_rows[2]) return row;
    if (!HasName()) return 0;
    if (!m_rows[1]->IsValueShown()) return 1;
    if (!m_rows[2]->IsValueShown()) return 2;
    return 3;
}

void CUIObj_cm_profile_null::BeginNameEntry()
{
    SetNameFieldFocus(true);
    if (m_nameField) m_nameField->RequestEdit();
}

void CUIObj_cm_profile_null::SetNameFieldFocus(bool on)
{
    if (m_nameField) m_nameField->RequestShow(on);
}

// The order matters. Updating the text marks the row as answered, the recount can then add the
// done row once the profile is complete, and only after that can the cursor move to it.
void CUIObj_cm_profile_null::RefreshRow(int row)
{
    if (m_rows[size_t(row)]) m_rows[size_t(row)]->UpdateValueText();
    if (m_callbacks.recount) m_callbacks.recount();
    if (m_callbacks.toFirstIncomplete) m_callbacks.toFirstIncomplete();
}

void CUIObj_cm_profile_null::RefreshBirthdayRow() { RefreshRow(1); }

void CUIObj_cm_profile_null::RefreshRulesRow() { RefreshRow(2); }

// --- CUIObj_cm_base_black -------------------------------------------------------------

CUIObj_cm_base_black::CUIObj_cm_base_black(CCharaMakeScene* scene, std::function<void()> callback)
    : CCharaMakeTwoChoiceDialog(scene), m_callback(std::move(callback))
{
    LoadLayout("cm_base_black.zem", 0);
    Label(m_model, 3, 15000540);
    CAdvUILabel* second = Label(m_model, 6, 15000542);
    Label(m_model, 11, 15000541);
    CAdvUILabel* fourth = Label(m_model, 14, 15000543);
    CMessage* store = CMessage::GetInstance();
    // Font group 0 gets its own line spacing on the two longer texts; without a message store the
    // layout's spacing stays.
    const bool latin = store != nullptr && store->GetFontGroup() == 0;
    if (latin) {
        for (CAdvUILabel* label : {second, fourth}) {
            if (label != nullptr) label->SetLineSpacing(0.08f);
        }
    }
    if (m_model != nullptr) {
        // Start and end are both 20, so the clip holds the layout in a single pose.
        const pel::UIClipDef clip{"Repeat", 20.0f, 20.0f, 0, 0, "cm_base_black.zem"};
        m_model->SetClipTable(&clip, 1);
        m_model->PlayClip("Repeat");
    }
    m_buttons[0] = MakeButton(scene, NodeOf(m_model, 9), 0, 15000491, 0);
    m_buttons[1] = MakeButton(scene, NodeOf(m_model, 17), 1, 15000492, 0);
    const int language = store != nullptr ? store->GetLanguage() : 0;
    // Only for languages 2 to 4 within font group 0, both button nodes are moved down by 0.9.
    if (latin && language >= 2 && language <= 4) {
        for (int node : {9, 17}) {
            if (pel::CBone* bone = NodeOf(m_model, node)) bone->m_translation.y() -= 0.9f;
        }
    }
    // The second button is preselected the first time. Open does not reset the choice, so a later
    // opening starts on the button last chosen.
    m_choice = 1;
    SetAlpha(0.0f);
}

void CUIObj_cm_base_black::SetTouchEnable(bool enable)
{
    CCharaMakeObj::SetTouchEnable(enable);
    for (auto& button : m_buttons) {
        if (button) button->SetTouchEnable(enable);
    }
}

void CUIObj_cm_base_black::Open()
{
    SetSelectable();
    // The timer is armed here but does not advance until Step has moved the window from step 0 to
    // 1.
    StartTimer(m_timer, kFadeFrames);
    SetAlpha(0.0f);
    SetShade(m_model, kShade);
    SetVisible(true);
    ClearWork();
    m_shown = true;
    m_closed = false;
    // Clears the last answer, so the dialog does not look already decided when it is opened a
    // second time.
    m_decided = false;
    m_result = 0;
    FocusButtons(m_buttons, m_choice, false);
}

bool CUIObj_cm_base_black::IsOpenDone() { return !m_timer.running; }

// The same test as for opening, because one timer serves both. It speaks about the closing only
// after step 1000 has restarted the timer; before that, it merely says that the opening fade has
// ended.
bool CUIObj_cm_base_black::IsCloseDone() { return !m_timer.running; }

void CUIObj_cm_base_black::OnCloseDone()
{
    SetVisible(false);
    m_shown = false;
    ClearWork();
}

void CUIObj_cm_base_black::Decide()
{
    MenuSePlay(SE_DECIDE);
    // The profile is written before the callback runs, so the callback already sees the new mode:
    // 0 for the first button, 1 for the second.
    if (PlayerProfile* profile = Profile()) profile->making.rulesMode = m_choice == 0 ? 0 : 1;
    if (m_callback) m_callback();
    m_result = m_choice == 0 ? 2 : 3;
    m_decided = true;
    SetStep(1000);
}

void CUIObj_cm_base_black::Fade() { TimedFade(*this, m_timer, m_closed); }

// Steps run from 0 (hidden) to 1 (choosing), 1000 (start of the close) and 1001 (fading out). Step
// 1 accepts input while the fade in is still running, as long as the dialog is selectable. Fade
// comes first, so the fade out makes its first move on the frame after step 1000.
void CUIObj_cm_base_black::Step()
{
    Fade();
    switch (GetStep()) {
    case 0:
        // A window without its layout counts as shown in its tree.
        if (m_shown && IsVisibleInTree()) SetStep(1);
        break;
    case 1:
        StepChoice(1000);
        break;
    case 1000:
        ClearSelectable();
        StartTimedClose(*this, m_timer, m_model);
        break;
    default:
        break;
    }
}

// --- CUIObj_cm_season and CUIObj_cm_txt_FBK2_birthday -------------------------------------

CUIObj_cm_season::CUIObj_cm_season(CCharaMakeScene* scene, pel::CBone* parent, int32_t season)
    : CCharaMakeObj(scene), m_season(season)
{
    LoadLayout("cm_season.zem", 0);
    pel::CBone* root = NodeOf(m_model, 0);
    if (root != nullptr && parent != nullptr) pel::geom::AddChildNode(parent, root);
    // The captions are four messages in a row, so season 2 uses 15000546.
    Label(m_model, 8, 15000544 + season);
    if (m_model != nullptr) {
        const pel::UIClipDef clip{"Appear", 0.0f, 40.0f, 0, 0, "cm_season.zem"};
        m_model->SetClipTable(&clip, 1);
        // A speed of 0 keeps the clip from advancing by itself.
        m_model->SetClipSpeed("Appear", 0.0f);
    }
    SetCursor(0);
    AddTouch(m_model, 12, kTouchBase + season);
    SetTouchEnable(false);
}

// Nodes 4 to 7 hold one picture per season, and a cell shows only its own, and only while chosen:
// season 2 uses node 6. Nodes 2 and 3 are the chosen and unchosen looks.
void CUIObj_cm_season::SetCursor(int32_t current)
{
    const bool chosen = current == m_season;
    for (int i = 0; i < 4; ++i) ShowNode(m_model, 4 + i, i == m_season && chosen);
    ShowNode(m_model, 2, chosen);
    ShowNode(m_model, 3, !chosen);
    m_focus = chosen;
}

void CUIObj_cm_season::Step()
{
    if (m_focus && m_cursorActive) {
        SetMaterialAlpha(m_model, 0, StepPulse(20.0f));
    } else {
        ResetPulse();
        // A season that is chosen while the cursor is elsewhere stays fully lit instead of
        // pulsing, so the player can still see the pick while choosing the day.
        if (m_focus) SetMaterialAlpha(m_model, 0, 1.0f);
    }
}

CUIObj_cm_txt_FBK2_birthday::CUIObj_cm_txt_FBK2_birthday(CCharaMakeScene* scene, pel::CBone* parent, int32_t day)
    : CCharaMakeObj(scene), m_day(day)
{
    LoadLayout("cm_birthday.zem", 0);
    pel::CBone* root = NodeOf(m_model, 0);
    if (root != nullptr && parent != nullptr) pel::geom::AddChildNode(parent, root);
    Label(m_model, 4, 28000010);
    // Days count from 0 inside the code and from 1 on screen, so index 0 reads as 1.
    if (pel::CBone* node = NodeOf(m_model, 4)) SetControlNumber(day + 1, node);
    if (m_model != nullptr) {
        const pel::UIClipDef clip{"Repeat", 0.0f, 40.0f, 1, 0, "cm_birthday.zem"};
        m_model->SetClipTable(&clip, 1);
        m_model->SetClipSpeed("Repeat", 0.0f);
    }
    SetCursor(0);
    AddTouch(m_model, 8, kTouchBase + day);
    SetTouchEnable(false);
}

void CUIObj_cm_txt_FBK2_birthday::SetCursor(int32_t current)
{
    ShowNode(m_model, 2, current == m_day);
    m_focus = current == m_day;
}

void CUIObj_cm_txt_FBK2_birthday::OnShow()
{
    if (m_model == nullptr) return;
    m_model->PlayClip("Repeat");
    m_model->SetClipActive("Repeat", true);
}

void CUIObj_cm_txt_FBK2_birthday::OnHide()
{
    if (m_model == nullptr) return;
    m_model->PlayClip("Repeat");
    m_model->SetClipActive("Repeat", false);
}

void CUIObj_cm_txt_FBK2_birthday::Update(float /*seconds*/)
{
    UpdateShown();
    // The clip's speed is set only when the active state changes: running while the cursor is in
    // the day grid, frozen otherwise. This Update does not call Step.
    if (m_cursorActive != m_lastActive && m_model != nullptr) {
        m_model->SetClipSpeed("Repeat", m_cursorActive ? 1.0f : 0.0f);
    }
    m_lastActive = m_cursorActive;
}

// --- CUIObj_cm_window_02 ---------------------------------------------------------------

namespace {
constexpr std::array<int, 4> kSeasonNodes = {9, 10, 11, 12};
constexpr int kOkNode = 44;
const ListCursorOptions kSeasonOptions{true, false, true, false, true, false, false, false, true, false, false};
const ListCursorOptions kDayOptions{true, false, true, true, true, true, false, false, true, false, false};
} // namespace

// Maps a day index from 0 to its node in the layout, where the third week is numbered backwards.
// Days 0 to 13 give 14 to 27, days 14 to 20 give 34 down to 28, and day 21 gives 35. The index is
// not range checked.
int CUIObj_cm_window_02::DayNode(int day)
{
    if (day < 14) return 14 + day;
    if (day < 21) return 34 - (day - 14);
    return 35 + (day - 21);
}

CUIObj_cm_window_02::CUIObj_cm_window_02(CCharaMakeScene* scene, std::function<void()> callback)
    : CCharaMakeDialog(scene), m_callback(std::move(callback))
{
    LoadLayout("cm_window_02.zem", 0);
    Label(m_model, 3, 15000532);
    if (m_model != nullptr) {
        const pel::UIClipDef clip{"Repeat", 20.0f, 20.0f, 0, 0, "cm_window_02.zem"};
        m_model->SetClipTable(&clip, 1);
        m_model->PlayClip("Repeat");
    }
    for (int i = 0; i < kSeasons; ++i) {
        m_seasons[size_t(i)] = std::make_shared<CUIObj_cm_season>(scene, NodeOf(m_model, kSeasonNodes[size_t(i)]), i);
        m_seasons[size_t(i)]->SetParent(this);
        if (scene != nullptr) scene->AddObject(m_seasons[size_t(i)]);
    }
    for (int i = 0; i < kDays; ++i) {
        m_days[size_t(i)] = std::make_shared<CUIObj_cm_txt_FBK2_birthday>(scene, NodeOf(m_model, DayNode(i)), i);
        m_days[size_t(i)]->SetParent(this);
        if (scene != nullptr) scene->AddObject(m_days[size_t(i)]);
    }
    m_ok = MakeButton(scene, NodeOf(m_model, kOkNode), 0, 15000493, 0);
    SetAlpha(0.0f);
    BuildCursors();
}

CUIObj_cm_window_02::~CUIObj_cm_window_02() = default;

// Makes both cursors anew and puts them on the positions saved by the last Confirm. Since Open
// calls this, moves made before backing out of the window are forgotten the next time it opens.
void CUIObj_cm_window_02::BuildCursors()
{
    m_dayCursor = std::make_unique<CRUISortBase>(5, 7, kDays);
    m_seasonCursor = std::make_unique<CRUISortBase>(1, 4, kSeasons);
    // The lists are rebuilt before the saved positions are set on them.
    m_dayCursor->Rebuild();
    m_seasonCursor->Rebuild();
    m_dayCursor->SetCursor(m_savedDay.first, m_savedDay.second);
    m_seasonCursor->SetCursor(m_savedSeason.first, m_savedSeason.second);
}

// The cells do not ask where the cursors are, so this has to run after each move to pass both
// indices on to all seasons and days.
void CUIObj_cm_window_02::ShowChosen()
{
    const int season = m_seasonCursor ? m_seasonCursor->GetIndex() : 0;
    const int day = m_dayCursor ? m_dayCursor->GetIndex() : 0;
    for (auto& s : m_seasons) {
        if (s) s->SetCursor(season);
    }
    for (auto& d : m_days) {
        if (d) d->SetCursor(day);
    }
}

void CUIObj_cm_window_02::SetTouchEnable(bool enable)
{
    m_touchOn = enable;
    for (auto& s : m_seasons) {
        if (s) s->SetTouchEnable(enable);
    }
    for (auto& d : m_days) {
        if (d) d->SetTouchEnable(enable);
    }
    if (m_ok) m_ok->SetTouchEnable(enable);
}

void CUIObj_cm_window_02::Open()
{
    BuildCursors();
    // Has to follow BuildCursors, so the cells light up for the restored positions and not for
    // those left from the last visit.
    ShowChosen();
    StartTimer(m_timer, kFadeFrames);
    SetAlpha(0.0f);
    SetShade(m_model, kShade);
    if (m_ok) m_ok->RequestShow(false);
    SetVisible(true);
    ClearWork();
    m_closed = false;
}

bool CUIObj_cm_window_02::IsOpenDone() { return !m_timer.running; }

bool CUIObj_cm_window_02::IsCloseDone() { return !m_timer.running; }

void CUIObj_cm_window_02::OnCloseDone()
{
    SetVisible(false);
    ClearWork();
}

void CUIObj_cm_window_02::Update(float seconds)
{
    // The button blinks only at step 30, when it holds the cursor.
    if (m_ok && m_ok->IsVisibleInTree() && GetStep() == 30) m_ok->UpdateBlink();
    CCharaMakeObj::Update(seconds);
}

void CUIObj_cm_window_02::Fade() { TimedFade(*this, m_timer, m_closed); }

// Used by both the pad and a tap. It needs both cursors, which the constructor creates. The date
// is stored with season and day counted from 0, and the cursor positions are saved for the next
// opening.
void CUIObj_cm_window_02::Confirm()
{
    MenuSePlay(SE_DECIDE);
    if (PlayerProfile* profile = Profile()) {
        profile->birthday = {m_seasonCursor->GetIndex(), m_dayCursor->GetIndex() % kDays};
    }
    m_savedSeason = m_seasonCursor->GetCursor();
    m_savedDay = m_dayCursor->GetCursor();
    // Called after the profile is written, so a row refreshed from here shows the new date.
    if (m_callback) m_callback();
    SetStep(1000);
}

// One frame of the season or day grid. Cancel goes to the step given as back and wins over decide;
// decide goes to next and is the only case that returns true. The cursor moves only when neither
// is pressed.
bool CUIObj_cm_window_02::StepPicker(bool decide, bool cancel, CRUISortBase* cursor, const ListCursorOptions& options,
                                     int32_t back, int32_t next)
{
    if (cancel) {
        MenuSePlay(SE_CANCEL);
        SetStep(back);
    } else if (decide) {
        MenuSePlay(SE_DECIDE);
        SetStep(next);
        return true;
    } else if (m_scene != nullptr) {
        m_scene->UpdateListCursor(cursor, options, [this](int, int, int) {
            MenuSePlay(SE_CURSOR_MOVE);
            ShowChosen();
        });
    }
    return false;
}

// The steps are 10 for the season, 20 for the day, 30 for the button, then 1000 and 1001 for the
// close. Decide moves forward one stage and cancel back one, so cancelling at the season closes
// the window without writing the profile.
void CUIObj_cm_window_02::Step()
{
    Fade();
    const uint32_t pressed = CCharaMakeScene::Pressed();
    const bool decide = (pressed & pel::kPadDecide) != 0;
    const bool cancel = (pressed & pel::kPadCancel) != 0;
    switch (GetStep()) {
    case 0:
        if (IsVisibleInTree()) SetStep(10);
        break;
    case 10:
        StepPicker(decide, cancel, m_seasonCursor.get(), kSeasonOptions, 1000, 20);
        for (auto& s : m_seasons) {
            // The grid goes inactive on the same frame that leaves it, because its step no longer
            // runs afterwards to switch it off.
            if (s) s->SetCursorActive(!decide && !cancel);
        }
        break;
    case 20:
        // StepPicker has to stand first in the condition: with m_ok in front, a missing button
        // would stop the day grid from taking input at all.
        if (StepPicker(decide, cancel, m_dayCursor.get(), kDayOptions, 10, 30) && m_ok) m_ok->RequestShow(true);
        for (auto& d : m_days) {
            if (d) d->SetCursorActive(!decide && !cancel);
        }
        break;
    case 30:
        if (cancel) {
            MenuSePlay(SE_CANCEL);
            // Takes the light off the button, as the cursor returns to the day grid.
            if (m_ok) m_ok->RequestShow(false);
            SetStep(20);
        } else if (decide) {
            Confirm();
        }
        break;
    case 1000:
        StartTimedClose(*this, m_timer, m_model);
        break;
    default:
        break;
    }
}

// A tap on a season jumps straight to the day step from whichever step is current. The button's
// light is cleared too, since the tap may come from step 30.
void CUIObj_cm_window_02::SelectSeason(int32_t season)
{
    if (m_seasonCursor) m_seasonCursor->SelectItem(season);
    MenuSePlay(SE_CURSOR_MOVE);
    ShowChosen();
    SetStep(20);
    for (auto& s : m_seasons) {
        if (s) s->SetCursorActive(false);
    }
    if (m_ok) m_ok->RequestShow(false);
}

void CUIObj_cm_window_02::SelectDay(int32_t day)
{
    if (m_dayCursor) m_dayCursor->SelectItem(day);
    MenuSePlay(SE_CURSOR_MOVE);
    ShowChosen();
    SetStep(30);
    // A day can be tapped while the season grid is still active, which skips the code in step 10
    // that would switch the seasons off, so it is done here.
    for (auto& s : m_seasons) {
        if (s) s->SetCursorActive(false);
    }
    if (m_ok) m_ok->RequestShow(true);
}

void CUIObj_cm_window_02::ConfirmByTouch()
{
    // A tap on the button counts only at step 30, once a day has been decided or tapped; earlier
    // taps do nothing.
    if (GetStep() == 30) Confirm();
}
