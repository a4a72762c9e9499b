#pragma once

#include <string>
#include <string_view>

#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"
#include "ui/crshopsortdata.h"
#include "ui/cruisortbase.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cruishopobj.h"
#include "ui/scene/cshopobjitembig.h"
#include "ui/scene/cshopobjzakkabtn.h"

// How the shop windows come and go: their Appear and Leave clips with the
// backdrop shading, and the button guide sliding away behind a talk.
namespace shopwindow {

constexpr const char* kAppear = "Appear";
constexpr const char* kLeave = "Leave";
constexpr const char* kRepeat = "Repeat";

// The clip table of `modelName`: Appear over the 20 frames from `first`,
// then (with `repeat`) Repeat held on its last frame, then Leave over the
// next 20; Appear and Leave played at `speed`.
inline void SetWindowClips(pel::CUIShopModel* model, std::string_view modelName, bool repeat, float speed,
                           float first = 0.0f)
{
    const std::string file(modelName);
    const float held = first + 20.0f;
    const pel::UIClipDef clips[] = {{kAppear, first, held, 0, 0, file.c_str()},
                                    {kRepeat, held, held, 1, 0, file.c_str()},
                                    {kLeave, held, held + 20.0f, 0, 0, file.c_str()}};
    if (repeat) {
        model->SetClipTable(clips, 3);
    } else {
        const pel::UIClipDef plain[] = {clips[0], clips[2]};
        model->SetClipTable(plain, 2);
    }
    model->SetClipSpeed(kAppear, speed);
    model->SetClipSpeed(kLeave, speed);
}

// Appear from its start (Leave stopped first unless `stopLeave` is off),
// the backdrop shading to `shade`.
inline void PlayAppear(pel::CUIShopModel* model, float shade, bool stopLeave = true)
{
    if (model == nullptr) return;
    if (stopLeave) model->SetClipActive(kLeave, false);
    model->PlayClip(kAppear);
    model->SetClipActive(kAppear, true);
    model->m_backdropTarget.a = shade;
    model->m_backdropFading = 1;
}

// Leave from its start, the backdrop shading away.
inline void PlayLeave(pel::CUIShopModel* model)
{
    if (model == nullptr) return;
    model->PlayClip(kLeave);
    model->SetClipActive(kLeave, true);
    model->m_backdropTarget.a = 0.0f;
    model->m_backdropFading = 1;
}

// Both clips stopped and put back to their start, for the next opening.
inline void ResetClips(pel::CUIShopModel* model)
{
    if (model == nullptr) return;
    model->SetClipActive(kAppear, false);
    model->SetClipActive(kLeave, false);
    model->PlayClip(kAppear);
    model->PlayClip(kLeave);
}

inline void SlideButtonGuide(CRUIBaseScene* scene, float target)
{
    if (scene == nullptr) return;
    if (CBtnGuide* guide = scene->GetButtonGuide()) {
        guide->m_slideTarget = target;
        guide->m_sliding = true;
    }
}

// A clerk's talk over a window: `shadeTo(shade)` and the scene's button
// guide slid to `away` when it opens, `shadeTo(0)` and the guide back to
// `back` when it is done.
template <typename ShadeTo>
ClerkTalkCallbacks ShadedTalk(ShadeTo shadeTo, CRUIBaseScene* scene, float shade, float away, float back)
{
    ClerkTalkCallbacks callbacks;
    callbacks.onOpen = [shadeTo, scene, shade, away] {
        shadeTo(shade);
        SlideButtonGuide(scene, away);
    };
    callbacks.onDone = [shadeTo, scene, back] {
        shadeTo(0.0f);
        SlideButtonGuide(scene, back);
    };
    return callbacks;
}

// The flip between a panel's two choices `a` and `b`, with the cursor
// sound; a panel that remembers its choice keeps the new one plus
// `memoryOffset` (0 where it remembers the choice itself).
inline void FlipChoice(int32_t& choice, int32_t a, int32_t b, CRUIBaseScene* scene, bool remember, int32_t& remembered,
                       int32_t memoryOffset = 0)
{
    choice = choice == a ? b : a;
    if (scene != nullptr) scene->PlaySe(SE_CURSOR_MOVE);
    if (remember) remembered = choice + memoryOffset;
}

// The choice input starts on: the remembered code, else the default one;
// code 1 is `first`, any other `second`.
template <typename Code>
int32_t StartChoice(int32_t remembered, Code defaultCode, int32_t first, int32_t second)
{
    const Code code = remembered != 0 ? static_cast<Code>(remembered) : defaultCode;
    return code == 1 ? first : second;
}

// How the shops' lists move their cursor: the shoulder pair turns pages,
// up and down step rows, a move past an end comes back at the other, the
// ends stop apart, the wheel moves.
inline ListCursorOptions ShopListCursor()
{
    ListCursorOptions options;
    options.pageKeys = true;
    options.wrap = true;
    options.rowKeys = true;
    options.edgeStops = true;
    options.wheelMoves = true;
    return options;
}

// A two-choice window from its opening to its input, in `Window`'s step
// numbers: once `opened()` at kStepAppear, `settleUpdates` updates of
// settling at kStepSettle, then at kStepDefault the choice put on its
// start (code 1 is choice 0), input at kStepInput in that same update.
// True at the input step.
template <typename Window, typename Work, typename Opened, typename Code>
bool StepToInput(Work& w, Opened opened, int32_t settleUpdates, int32_t& choice, int32_t remembered,
                 Code defaultCode)
{
    switch (w.step) {
    case Window::kStepAppear:
        if (opened()) {
            w.frames = 0;
            w.step = Window::kStepSettle;
        }
        return false;
    case Window::kStepSettle:
        if (w.frames++ >= settleUpdates) w.step = Window::kStepDefault;
        return false;
    case Window::kStepDefault:
        choice = StartChoice(remembered, defaultCode, 0, 1);
        w.step = Window::kStepInput;
        return true;
    default:
        return w.step == Window::kStepInput;
    }
}

// The close step of a panel: finished at `doneStep` once its close clip
// has run.
template <typename Panel, typename Work>
void StepClosed(Panel& panel, Work& w, int32_t doneStep)
{
    if (!panel.IsCloseDone()) return;
    w.finished = true;
    w.step = doneStep;
}

// A panel's opening done: the Appear clip stopped, its touch on.
inline void EndAppear(CRUIBaseObj& panel, pel::CUIShopModel* model)
{
    if (model != nullptr) model->SetClipActive(kAppear, false);
    panel.SetTouchEnable(true);
}

// The large item picture of a window under node `node` of its model,
// showing `entry`, added to the scene.
inline std::shared_ptr<CShopObj_item_big> AddItemPicture(CRUIBaseScene* scene, CRUIBaseObj* window,
                                                         pel::CUIShopModel* model, int node,
                                                         const CRShopSortData* entry)
{
    SItemBigDesc panel;
    panel.parentNode = model != nullptr ? model->GetNode(static_cast<size_t>(node)) : nullptr;
    panel.parent = window;
    panel.shopEntry = entry;
    auto picture = std::make_shared<CShopObj_item_big>(scene, panel);
    scene->AddObject(picture);
    return picture;
}

// The touch of a list row on node `node` of its model, sending `eventId`,
// added to the scene's touches; null without the scene, the model or the
// node.
template <typename Touch>
std::shared_ptr<Touch> AddRowTouch(CRUIBaseScene* scene, CRUIBaseObj* row, pel::CUIShopModel* model, int node,
                                   int32_t eventId)
{
    if (scene == nullptr || model == nullptr) return nullptr;
    pel::CBone* bone = model->GetNode(static_cast<size_t>(node));
    if (bone == nullptr) return nullptr;
    SObjTouchDesc touch;
    touch.eventId = eventId;
    touch.touchNode = bone;
    auto made = std::make_shared<Touch>(scene, nullptr, touch);
    made->SetParent(row);
    scene->GetTouchMng().Add(made);
    return made;
}

// Button `index` of a window under node `node` of its model (under none
// without the model), captioned `caption`, added to the scene.
inline std::shared_ptr<CShopObj_zakka_btn> AddButton(CRUIBaseScene* scene, pel::CUIShopModel* model, int node,
                                                     int32_t index, int32_t caption)
{
    SZakkaBtnDesc button;
    button.parentNode = model != nullptr ? model->GetNode(static_cast<size_t>(node)) : nullptr;
    button.buttonIndex = index;
    button.label.messageId = caption;
    auto made = std::make_shared<CShopObj_zakka_btn>(scene, button);
    scene->AddObject(made);
    return made;
}

// A panel's buttons; empty slots are passed over.
template <typename Buttons>
void ShowButtons(Buttons& buttons, bool shown)
{
    for (auto& button : buttons) {
        if (button) button->RequestShow(shown);
    }
}

template <typename Buttons>
void ResetButtons(Buttons& buttons)
{
    for (auto& button : buttons) {
        if (button) button->ResetWork();
    }
}

template <typename Buttons>
void BlinkButtons(Buttons& buttons)
{
    for (auto& button : buttons) {
        if (button) button->UpdateBlink();
    }
}

template <typename Buttons>
void SetButtonsVisible(Buttons& buttons, bool visible)
{
    for (auto& button : buttons) {
        if (button) button->SetVisible(visible);
    }
}

template <typename Buttons>
void SetButtonsTouch(Buttons& buttons, bool enable)
{
    for (auto& button : buttons) {
        if (button) button->SetTouchEnable(enable);
    }
}

// Touch only on the buttons that show.
template <typename Buttons>
void SetShownButtonsTouch(Buttons& buttons, bool enable)
{
    for (auto& button : buttons) {
        if (button) button->SetTouchEnable(enable && button->IsVisibleInTree());
    }
}

} // namespace shopwindow
