// The containers' yes-or-no window and its option buttons.
#include "game/scenes/storage/crefhceckwrappingiwinow.h"

#include "game/scenes/storage/yesnowindowkit.h"
#include "render/model/cbone.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

constexpr pel::UIClipDef kWindowClips[] = {
    {"WaitWindow", 0, 0, 1, 0, nullptr},
    {"OpenWindow", 20, 40, 0, 0, nullptr},
    {"CheckWindow", 40, 40, 1, 0, nullptr},
    {"CloseWindow", 40, 60, 0, 0, nullptr},
};
constexpr int kQuestionNode = 4;
constexpr int kOptionNodes[2] = {2, 3};
constexpr int kPlainNode = 1;
constexpr int kChosenNode = 2;
constexpr int kOptionLabelNode = 4;
constexpr int kOptionTouchNode = 8;

} // namespace

void SBtn::CBtnObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t parameter)
{
    if (CRUIBaseScene* scene = GetScene()) scene->OnTouchEvent(event, parameter);
}

// Each part may be missing: without a model the nodes, labels and touches are left out, but the
// states still run and give an answer. The window ends up hidden with option 0 selected and stays
// so until Waiting sees a request.
CRefhCeckWrappingIWinow::CRefhCeckWrappingIWinow(CRUIBaseScene* scene) : CRUIBaseObj(scene)
{
    m_input = pel::GetFirstPad();
    if (scene != nullptr) model = scene->LoadObjModel({kLayout}, 0, this);
    if (model != nullptr) {
        model->SetClipTable(kWindowClips, static_cast<int>(std::size(kWindowClips)));
        model->SetClipActive("WaitWindow", true);
    }
    question = yesnowindow::LabelOn(model, kQuestionNode, kWrapQuestion);
    root = yesnowindow::ModelNode(model, 0);
    for (size_t i = 0; i < options.size(); ++i) {
        Option& o = options[i];
        o.model = yesnowindow::LoadOption(scene, kOptionLayout, model, kOptionNodes[i]);
        o.plain = yesnowindow::ModelNode(o.model, kPlainNode);
        o.chosen = yesnowindow::ModelNode(o.model, kChosenNode);
        o.label = yesnowindow::LabelOn(o.model, kOptionLabelNode, yesnowindow::kOptionMessages[i]);
        SObjTouchDesc desc;
        // Option 0 reports 0x41FA0000 and option 1 reports 0x41FA0001, so the scene can tell them
        // apart by subtracting kFirstEvent.
        desc.eventId = kFirstEvent + static_cast<int32_t>(i);
        desc.touchNode = yesnowindow::ModelNode(o.model, kOptionTouchNode);
        if (desc.touchNode != nullptr) o.touch = std::make_shared<SBtn::CBtnObjTouch>(scene, nullptr, desc);
    }
    Select(0);
    pel::SetNodeVisible(root, false);
}

// The option models hang below the window model's nodes, so they are unhooked from their parent
// here. Touch and label go first because they were made on nodes of the option model.
CRefhCeckWrappingIWinow::~CRefhCeckWrappingIWinow()
{
    for (Option& o : options) {
        o.touch.reset();
        o.label.reset();
        if (o.model != nullptr && o.model->m_root.GetParent() != nullptr) {
            pel::geom::RemoveChildNode(o.model->m_root.GetParent(), &o.model->m_root);
        }
    }
    question.reset();
}

// One state function runs per call; a state set during the call first runs on the next one.
void CRefhCeckWrappingIWinow::Update(float seconds)
{
    if (state != nullptr) (this->*state)(seconds);
}

void CRefhCeckWrappingIWinow::SetQuestion(int32_t messageId)
{
    if (question == nullptr) return;
    question->SetMessage(static_cast<uint32_t>(messageId));
    question->Invalidate();
}

// Without a root node there is no visibility to ask for, so being in a state other than Waiting
// counts as shown.
bool CRefhCeckWrappingIWinow::IsShown() const { return root == nullptr ? state != &CRefhCeckWrappingIWinow::Waiting : pel::IsNodeVisible(root, false); }

// Sets both options in one pass and plays no sound, so it also serves to reset the window. With an
// option of 0 or 1 exactly one ends up selected, which Decide and Choosing rely on when they read
// options[0] alone.
void CRefhCeckWrappingIWinow::Select(int32_t option)
{
    for (size_t i = 0; i < options.size(); ++i) {
        Option& o = options[i];
        const bool on = static_cast<int32_t>(i) == option;
        o.selected = on;
        if (o.model != nullptr) {
            o.model->StopAllClips();
            if (on) {
                o.model->SetClipActive("SelectOn", true);
            } else {
                o.model->PlayClip("SelectOn");
                o.model->SetClipActive("SelectOff", true);
            }
        }
        pel::SetNodeVisible(o.chosen, on);
        pel::SetNodeVisible(o.plain, !on);
    }
}

// An option that is already selected, or a number outside 0 and 1, is ignored before the cursor
// sound can play.
void CRefhCeckWrappingIWinow::Choose(int32_t option)
{
    if (option < 0 || option > 1 || options[static_cast<size_t>(option)].selected) return;
    Select(option);
    PlaySe(SE_CURSOR_MOVE, 1, 0);
}

void CRefhCeckWrappingIWinow::SwitchClip(const char* clip)
{
    if (model == nullptr) return;
    model->StopAllClips();
    model->SetClipActive(clip, true);
}

// Despite its name this moves nothing and leaves its time argument unused: it reports whether the
// clip is still short of its end. A missing model or clip counts as finished, so Opening and
// Closing pass on at once instead of waiting forever.
bool CRefhCeckWrappingIWinow::Advance(const char* clip, float /*seconds*/)
{
    // The scene advances the clips of its models every frame.
    if (model == nullptr) return false;
    const pel::UIClipState* c = model->FindClip(clip);
    return c != nullptr && c->running != 0 && model->GetClipProgress(clip) < 1.0f;
}

// The answer is stored now, but `answered` is raised only when Closing has finished, so an owner
// waiting for that flag sees the window gone first.
void CRefhCeckWrappingIWinow::Decide()
{
    result = options[0].selected;
    PlaySe(result ? SE_DECIDE : SE_CANCEL, 1, 0);
    SwitchClip("CloseWindow");
    if (model != nullptr) model->UpdateClips(0.0f);
    state = &CRefhCeckWrappingIWinow::Closing;
}

void CRefhCeckWrappingIWinow::Waiting(float /*seconds*/)
{
    if (!request) return;
    // The previous answer is withdrawn here, on the first Update after the request, so from then
    // on `answered` speaks for the current question.
    answered = false;
    pel::SetNodeVisible(root, true);
    SwitchClip("OpenWindow");
    PlaySe(SE_WINDOW_OPEN, 1, 0);
    state = &CRefhCeckWrappingIWinow::Opening;
}

void CRefhCeckWrappingIWinow::Opening(float seconds)
{
    if (Advance("OpenWindow", seconds)) return;
    if (model != nullptr) {
        model->StopAllClips();
        model->PlayClip("OpenWindow");
        model->SetClipActive("CheckWindow", true);
    }
    if (options[0].model != nullptr) options[0].model->SetClipActive("SelectOn", true);
    if (options[1].model != nullptr) options[1].model->SetClipActive("SelectOff", true);
    state = &CRefhCeckWrappingIWinow::Choosing;
}

// One action is handled per call, direction keys before decide and decide before cancel. With two
// options left and right do the same thing: both switch to the other one.
void CRefhCeckWrappingIWinow::Choosing(float seconds)
{
    const uint32_t pressed = m_input != nullptr ? m_input->GetPressed() : 0;
    if ((pressed & (pel::kPadRight | pel::kPadLeft)) != 0) {
        Choose(options[0].selected ? 1 : 0);
    } else if ((pressed & pel::kPadDecide) != 0) {
        Decide();
    } else if ((pressed & pel::kPadCancel) != 0) {
        // Cancel means no whichever option is highlighted, so the result is set directly; going
        // through Decide would give yes while option 0 is selected.
        result = false;
        PlaySe(SE_CANCEL, 1, 0);
        SwitchClip("CloseWindow");
        if (model != nullptr) model->UpdateClips(seconds);
        state = &CRefhCeckWrappingIWinow::Closing;
    }
}

void CRefhCeckWrappingIWinow::Closing(float seconds)
{
    if (Advance("CloseWindow", seconds)) return;
    // The request must be dropped before the state returns to Waiting, or the next Update would
    // open the window again. `result` is left as it is for the owner to read, and Select(0) makes
    // the next question start on the first option.
    request = false;
    answered = true;
    Select(0);
    yesnowindow::RestAfterClose(options, root, model, seconds);
    PlaySe(SE_WINDOW_OPEN, 1, 0);
    state = &CRefhCeckWrappingIWinow::Waiting;
}
