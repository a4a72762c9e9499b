// The graphics preset window: three preset buttons applied to the display list that asked.
#include "game/scenes/menu/coptionobjmybookwindow07.h"

#include "game/scenes/menu/coptionobjoptionwindow01.h"
#include "game/talk/cmessage.h"
#include "sys/input/ccontrollerold.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"

namespace {

using Preset = COptionObj_mybook_window_07;
using PresetButton = COptionObj_mybook_window_07_Button;
using Loading = COptionObj_diary_save_load;

// Offers three graphics presets for the display list that asks, and separately shows a loading
// notice while the texts get ready. The list's kEventAsk stores the sender and fades the window
// in; a button's kEventPick applies its preset to that list. Picking and cancelling both go
// through kEventClose, which fades out and answers the list with kEventBack. The loading window
// opens on its own event and closes itself once enough time has passed and the texts are ready.
constexpr int kFirstButtonNode = 6;
constexpr int32_t kButtonMessages[Preset::kButtonCount] = {17000114, 17000115, 17000116};
// Nodes 3 and 9 are the highlight: hidden at construction with the rest, then switched by
// SetHighlight.
constexpr int kHiddenButtonNodes[] = {3, 5, 7, 9, 10, 13, 14, 17, 23, 25};

SWindowObjDesc PresetDesc()
{
    // Repeat starts and ends at 20, so it holds the pose where Appear stops and Leave begins.
    const std::vector<pel::UIClipDef> clips = {
        {"Appear", 0.0f, 20.0f, 0, 0, Preset::kModelName},
        {"Repeat", 20.0f, 20.0f, 1, 0, Preset::kModelName},
        {"Leave", 20.0f, 40.0f, 0, 0, Preset::kModelName},
    };
    SWindowObjLabel title;
    title.textNodeIndex = 3;
    title.messageId = Preset::kTitleMessage;
    title.align = 0;
    std::vector<SWindowObjChild> buttons;
    for (int i = 0; i < Preset::kButtonCount; ++i) {
        // Button i sits on node 6 + i, so the three use nodes 6, 7 and 8. Their order matters,
        // because the position in items becomes the preset index.
        buttons.push_back({kFirstButtonNode + i, &PresetButton::Create, kButtonMessages[i]});
    }
    SWindowObjDesc desc;
    // The window pushes and removes its guide type itself, around its fades.
    desc.Set(Preset::kModelName, 0, -1, 0.0f, clips, "Repeat", "", "", {title}, {}, std::move(buttons));
    return desc;
}

SObjTouchDesc PresetButtonDesc(int32_t messageId)
{
    SObjTouchDesc desc;
    // All three buttons send the same event; the window tells them apart by the sender.
    desc.eventId = Preset::kEventPick;
    desc.touchNodeIndex = PresetButton::kTapNode;
    SWindowObjLabel label;
    label.textNodeIndex = PresetButton::kLabelNode;
    label.messageId = messageId;
    label.align = 0;
    const pel::UIClipDef blink{PresetButton::kBlinkClip, 0.0f, 80.0f, 1, 0, PresetButton::kModelName};
    desc.window.Set(PresetButton::kModelName, 0, -1, 0.0f, {blink}, "", "", "", {label}, {}, {});
    return desc;
}

SWindowObjDesc LoadingDesc()
{
    const std::vector<pel::UIClipDef> clips = {{Loading::kLoopClip, 0.0f, 120.0f, 1, 0, Loading::kModelName}};
    SWindowObjLabel text;
    text.textNodeIndex = 1;
    text.messageId = Loading::kLoadingMessage;
    text.align = 0;
    SWindowObjDesc desc;
    desc.Set(Loading::kModelName, 0, Loading::kGuideType, 0.0f, clips, Loading::kLoopClip, "", "", {text}, {}, {});
    return desc;
}

CBtnGuide* GuideOf(CRUIBaseScene* scene) { return scene != nullptr ? scene->GetButtonGuide() : nullptr; }

} // namespace

COptionObj_mybook_window_07::COptionObj_mybook_window_07(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, PresetDesc())
{
    CreateListSort(kButtonCount, 1, kButtonCount, false, true, false);
    SelectListIndex(0);
    // Starts inactive and fully transparent; the fade begun by kEventAsk raises the alpha to 1.
    SetActive(false);
    m_alpha = 0.0f;
}

std::shared_ptr<CRUIBaseObj> COptionObj_mybook_window_07::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                                 intptr_t /*userData*/)
{
    return std::make_shared<COptionObj_mybook_window_07>(scene, parentWindow_);
}

void COptionObj_mybook_window_07::Refresh(int /*mode*/) { SelectListIndex(0); }

void COptionObj_mybook_window_07::OnOpened() { SetItemsActive(true); }

void COptionObj_mybook_window_07::Pick(int index)
{
    SelectListIndex(index);
    if (m_list != nullptr) m_list->ApplyPreset(index);
    // Closes through the event, so a pick gets the same guard, fade and answer to the list as a
    // cancel.
    SendEventTo(this, this, kEventClose, 0, true, 0, 0);
}

void COptionObj_mybook_window_07::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    case kEventAsk: {
        auto* list = dynamic_cast<COptionObj_option_window_01*>(sender);
        // Only a display list may open the window; a request from any other sender is ignored.
        if (list == nullptr || !list->IsDisplayList()) break;
        m_list = list;
        // Still true from the previous close. Without this reset a reopened window would ignore
        // picks, cancel and its own close.
        m_closing = false;
        Refresh(0);
        PlaySeWindowOpen();
        if (CBtnGuide* guide = GuideOf(m_scene)) guide->PushGuide(kGuideType);
        // Open runs from the fade's callback and OnOpened after it, so the buttons are activated
        // only once the window has appeared.
        StartFade(0.0f, 1.0f, kFadeSeconds, 0, {}, [this] { Open([this] { OnOpened(); }, false, true); }, false);
        break;
    }
    case kEventClose:
        // Once closing has begun, further requests are dropped, so the fade and the answer to the
        // list are not started twice.
        if (m_closing || !HasState()) break;
        m_closing = true;
        if (m_list != nullptr) m_list->SetDisabled(false);
        // Switched off before the fade, so the buttons are inactive while the window disappears.
        SetItemsActive(false);
        StartFade(1.0f, 0.0f, kFadeSeconds, 0, {},
                  [this] {
                      // Takes back the guide pushed by kEventAsk. It waits for the fade, as do
                      // Close and the kEventBack that tells the list the window is gone.
                      if (CBtnGuide* guide = GuideOf(m_scene)) guide->RemoveGuide(kGuideType);
                      Close(nullptr, true);
                      SendEventTo(m_list, this, kEventBack, 0, true, 0, 0);
                  },
                  false);
        break;
    case kEventPick:
        if (m_closing) break;
        for (size_t i = 0; i < items.size(); ++i) {
            // The matching position is the preset: if items[1] sent the event, Pick(1) applies
            // preset 1. A sender that is not in items picks nothing.
            if (items[i].get() == sender) {
                Pick(static_cast<int>(i));
                break;
            }
        }
        break;
    default:
        break;
    }
}

void COptionObj_mybook_window_07::UpdateOpened(float /*seconds*/)
{
    if (m_closing) return;
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    // Cancel returns before the list cursor is handled, so it wins over a decision made in the
    // same update.
    if ((pressed & pel::kPadCancel) != 0) {
        SendEventTo(this, this, kEventClose, 0, true, 0, 0);
        return;
    }
    // The decided button sends the pick.
    MoveListCursor(true, true, nullptr, nullptr, nullptr);
}

COptionObj_mybook_window_07_Button::COptionObj_mybook_window_07_Button(CRUIBaseScene* scene,
                                                                       CUIWindowObj* parentWindow_, int32_t messageId)
    : CObjTouch(scene, parentWindow_, PresetButtonDesc(messageId))
{
    for (int node : kHiddenButtonNodes) SetItemVisible(node, false);
}

std::shared_ptr<CRUIBaseObj> COptionObj_mybook_window_07_Button::Create(CRUIBaseScene* scene,
                                                                        CUIWindowObj* parentWindow_, intptr_t userData)
{
    // userData carries the message id from the child entry, for example 17000115 for the second
    // button.
    return std::make_shared<COptionObj_mybook_window_07_Button>(scene, parentWindow_, static_cast<int32_t>(userData));
}

void COptionObj_mybook_window_07_Button::SetHighlight(bool on)
{
    if (m_model != nullptr) {
        // The clip is restarted only when the highlight comes on; turning it off just deactivates
        // it.
        if (on) m_model->PlayClip(kBlinkClip);
        m_model->SetClipActive(kBlinkClip, on);
    }
    SetItemVisible(3, on);
    SetItemVisible(9, on);
}

int32_t COptionObj_mybook_window_07_Button::OnTap()
{
    // An eventId of -1 means the button has nothing to send.
    if (eventId != -1) SendEvent(eventId, 0);
    return 0;
}

COptionObj_diary_save_load::COptionObj_diary_save_load(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, LoadingDesc())
{
}

std::shared_ptr<CRUIBaseObj> COptionObj_diary_save_load::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                                intptr_t /*userData*/)
{
    return std::make_shared<COptionObj_diary_save_load>(scene, parentWindow_);
}

void COptionObj_diary_save_load::SetLoadingText() { SetLabelTextById(0, kLoadingMessage); }

void COptionObj_diary_save_load::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    case kEventOpen:
        Open(nullptr, false, false);
        // UpdateOpened polls IsReady on these texts to learn when the notice may go.
        if (CMessage* texts = CMessage::GetInstance()) texts->SetLanguage(-1);
        if (m_model != nullptr) m_model->SetColourTarget({0.0f, 0.0f, 0.0f, 0.5f}, true);
        ReplaceGuideType(GuideOf(m_scene), kGuideType);
        break;
    case kEventClose:
        Close(nullptr, false);
        break;
    default:
        break;
    }
}

void COptionObj_diary_save_load::UpdateOpened(float seconds)
{
    // The work area starts at 0 with the opened state.
    SetElapsed(GetElapsed() + seconds);
    // Keeps the notice up for more than kMinimumSeconds even if the texts are ready at once, so it
    // does not merely flash.
    if (GetElapsed() <= kMinimumSeconds) return;
    CMessage* texts = CMessage::GetInstance();
    // With no message object there is nothing to wait for, so the window closes instead of staying
    // open forever.
    if (texts == nullptr || texts->IsReady()) SendEventTo(this, this, kEventClose, 0, true, 0, 0);
}
