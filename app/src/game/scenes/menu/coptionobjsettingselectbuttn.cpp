// The option windows' labelled choice button, with its blinking highlight and decide sound.
#include "game/scenes/menu/coptionobjsettingselectbuttn.h"

#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Describes a button with one label and a single repeating clip; the names for the other clips are
// left empty.
SObjTouchDesc ChoiceButtonDesc(const SSettingSelectBtnArg& arg)
{
    using Button = COptionObjSettingSelectButtn;
    SObjTouchDesc desc;
    desc.eventId = arg.eventId;
    desc.touchNodeIndex = Button::kTapNode;
    SWindowObjLabel label;
    label.textNodeIndex = Button::kLabelNode;
    label.messageId = arg.labelMessageId;
    label.align = 0;
    const pel::UIClipDef repeat{Button::kRepeatClip, 0.0f, 60.0f, 1, 0, Button::kModelName};
    desc.window.Set(Button::kModelName, 0, -1, 0.0f, {repeat}, "", "", "", {label}, {}, {});
    return desc;
}

} // namespace

COptionObjSettingSelectButtn::COptionObjSettingSelectButtn(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                           const SSettingSelectBtnArg& arg)
    : CObjTouch(scene, parentWindow_, ChoiceButtonDesc(arg)), m_tag(arg.tag)
{
}

// A null user value gives a default argument. Its event id is -1, so such a button ignores taps.
std::shared_ptr<CRUIBaseObj> COptionObjSettingSelectButtn::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                                  intptr_t userData)
{
    const auto* arg = reinterpret_cast<const SSettingSelectBtnArg*>(userData);
    return std::make_shared<COptionObjSettingSelectButtn>(scene, parentWindow_,
                                                          arg != nullptr ? *arg : SSettingSelectBtnArg{});
}

// Node 3 follows the highlight alone, while node 2 also needs the button to be enabled. SetEnabled
// changes only the flag, so a highlighted button shows the new state at the next call of this
// method.
void COptionObjSettingSelectButtn::SetHighlight(bool on)
{
    if (m_model != nullptr) {
        m_model->PlayClip(kRepeatClip);
        // Played first and then switched on or off, so turning the highlight off leaves the clip
        // inactive.
        m_model->SetClipActive(kRepeatClip, on);
    }
    SetItemVisible(kEnabledHighlightNode, on && m_enabled);
    SetItemVisible(kHighlightNode, on);
    m_highlighted = on;
}

int32_t COptionObjSettingSelectButtn::OnTap()
{
    // Copied before sending, like the scene below. After SendEvent no member may be used, because
    // the button may already be gone.
    const int32_t id = eventId;
    if (!m_enabled || id == -1) return 0;
    // The event may end this button: the scene is taken first.
    CRUIBaseScene* scene = m_scene;
    SendEvent(id, 0);
    if (scene != nullptr) scene->PlaySe(SE_DECIDE);
    return 1;
}
