// The option page's first window: the five category buttons and handing the input on.
#include "game/scenes/menu/coptionobjoptionwindow02.h"

#include "game/scenes/hud/cgameendscene.h"
#include "game/scenes/menu/coptionobjsettingselectbuttn.h"
#include "game/scenes/menu/optionlook.h"
#include "sys/app/capplication.h"
#include "ui/ckeyiconmng.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"

namespace {

using Window = COptionObj_option_window_02;

constexpr float kOpenWait = 0.15f;
constexpr int kFirstButtonNode = 5;

// The order of the entries is the list index: Choose takes 0 to 3 for the first four and the quit
// case selects 4, so a reordered table needs those numbers changed with it.
constexpr SSettingSelectBtnArg kButtons[Window::kButtonCount] = {
    {17000016, Window::kEventDisplay, 0},
    {17000017, Window::kEventGeneral, 0},
    {17000117, Window::kEventKeyBindings, 3},
    {17000118, Window::kEventPadBindings, Window::kPadButtonTag},
    {17000109, Window::kEventQuit, 0},
};

SWindowObjDesc CategoryDesc()
{
    SWindowObjLabel title;
    title.textNodeIndex = 2;
    title.messageId = Window::kTitleMessage;
    title.align = 0;
    std::vector<SWindowObjChild> buttons;
    for (int i = 0; i < Window::kButtonCount; ++i) {
        // The button gets the address of its table entry packed into an integer. The table has
        // static storage, so the address stays valid after this function returns. With the first
        // node at 5, the buttons take nodes 5 to 9.
        buttons.push_back({kFirstButtonNode + i, &COptionObjSettingSelectButtn::Create,
                           reinterpret_cast<intptr_t>(&kButtons[i])});
    }
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(Window::kModelName, 0, Window::kGuideType, kOpenWait, {title}, {}, std::move(buttons));
    return desc;
}

// Any device type other than the keyboard counts as a controller; with no icon manager the answer
// is false, which leaves the pad button grey.
bool ControllerInUse()
{
    const CKeyIconMng* icons = CKeyIconMng::GetInstance();
    return icons != nullptr && icons->GetDeviceType() != CKeyIconMng::kKeyboard;
}

} // namespace

COptionObj_option_window_02::COptionObj_option_window_02(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, CategoryDesc())
{
    CreateListSort(kButtonCount, 1, kButtonCount, false, true, false);
    // Set before the refresh so that the first call sees no change of device and leaves the
    // highlight node alone.
    m_controllerMemo = ControllerInUse();
    RefreshPadButton();
}

std::shared_ptr<CRUIBaseObj> COptionObj_option_window_02::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                                 intptr_t /*userData*/)
{
    return std::make_shared<COptionObj_option_window_02>(scene, parentWindow_);
}

COptionObjSettingSelectButtn* COptionObj_option_window_02::GetButton(size_t index) const
{
    // Null also when the item at that index is not a category button, so callers check the result
    // even for an index in range.
    return index < items.size() ? dynamic_cast<COptionObjSettingSelectButtn*>(items[index].get()) : nullptr;
}

void COptionObj_option_window_02::UpdateOpened(float /*seconds*/)
{
    // The button sounds its own decide: a grey one refuses in silence.
    if (m_choosing) MoveListCursor(false, true, nullptr, nullptr, nullptr);
    // Kept outside the m_choosing test, so a change of device is still picked up while a chosen
    // window has the input.
    RefreshPadButton();
}

void COptionObj_option_window_02::RefreshPadButton()
{
    const bool controller = ControllerInUse();
    const bool changed = controller != m_controllerMemo;
    // Stored at once, so a switch of device counts as a change for one call only. Colour and
    // enabled state are set again on every call regardless.
    m_controllerMemo = controller;
    for (size_t i = 0; i < items.size(); ++i) {
        COptionObjSettingSelectButtn* button = GetButton(i);
        if (button == nullptr || button->GetTag() != kPadButtonTag) continue;
        button->SetEnabled(controller);
        const pel::UIColor& colour = controller ? kOptionUsableColour : kOptionGreyColour;
        SetLayoutBaseColour(button->GetModel(), colour);
        button->SetLabelColor(0, colour);
        // The highlight node is touched only when the device changes under a highlighted button:
        // going from keyboard to controller shows it, going back hides it.
        if (changed && button->IsHighlighted()) button->SetItemVisible(COptionObjSettingSelectButtn::kEnabledHighlightNode, controller);
        break;
    }
}

void COptionObj_option_window_02::Choose(int index)
{
    SelectListIndex(index);
    // Stops UpdateOpened from moving the cursor and makes OnEvent drop further choices until
    // kEventResume sets it again.
    m_choosing = false;
    SetState({});
    PropagateActive(false, false);
}

void COptionObj_option_window_02::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    case kEventOpen:
        Open(nullptr, false, false);
        ReplaceGuideType(m_scene != nullptr ? m_scene->GetButtonGuide() : nullptr, kGuideType);
        break;
    case kEventClose:
        Close(nullptr, false);
        break;
    case kEventResume:
        m_choosing = true;
        PropagateActive(true, true);
        break;
    case kEventDisplay:
    case kEventGeneral:
    case kEventKeyBindings:
    case kEventPadBindings:
        // A second choice in the frame of the first finds the window busy.
        if (!m_choosing) break;
        // The event becomes its button's index: kEventKeyBindings gives 2, and kEventPadBindings,
        // the one case left, gives 3.
        Choose(event == kEventDisplay ? 0 : event == kEventGeneral ? 1 : event == kEventKeyBindings ? 2 : 3);
        break;
    case kEventQuit:
        // Quitting does not go through Choose, so m_choosing stays as it was and this window does
        // not hand its input on.
        SelectListIndex(4);
        // The quit question's own scene keeps the flag as it is.
        if (!GameEndSceneExists()) pel::SetQuitRequest(true);
        break;
    case kEventNoTaps:
        // Unlike Choose, this leaves m_choosing and the selected button unchanged.
        PropagateActive(false, false);
        break;
    default:
        break;
    }
}

void COptionObj_option_window_02::Refresh(int /*mode*/) { SelectListIndex(GetListIndex()); }
