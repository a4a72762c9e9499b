// The option windows' yes-or-no questions: the shared question window and the defaults question.
#include "game/scenes/menu/coptionobjzakkawindow.h"

#include "game/scenes/menu/coptionobjsettingselectbuttn.h"
#include "sys/input/ccontrollerold.h"
#include "ui/ckeyiconmng.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"

namespace {

using Confirm = COptionObjConfirmWindow;

// Runs two yes-or-no question windows that share their opening, answering and closing and differ
// in texts, event numbers and closing mark. An ask event reaches OnEvent and starts OpenQuestion,
// which keeps the question and buttons hidden until UpdateAppear passes kQuestionShownAt.
// UpdateOpened then turns input into events, and a yes or no event goes through HandleAnswerEvent
// to Answer, which marks the chosen button and sends kEventClose. That event leads to
// CloseQuestion, after which UpdateLeave hides the contents and reports the end once.
constexpr float kOpenWait = 0.15f;
// Both marks are fractions of a clip's progress. The appear clip runs from 20 to 40, so 0.6 falls
// at 32; the leave clip runs from 40 to 60, so 0.4 falls at 48.
constexpr float kQuestionShownAt = 0.6f;
constexpr float kQuestionHiddenAt = 0.4f;
constexpr int kYesNode = 2;
constexpr int kNoNode = 3;
constexpr int kQuestionNode = 4;

// Each half is handed to its button's factory as an address cast to an integer, so an instance has
// to outlive the building of the window.
struct ConfirmButtons {
    SSettingSelectBtnArg yes;
    SSettingSelectBtnArg no;
};

constexpr ConfirmButtons kDefaultsButtons{{Confirm::kYesMessage, COptionObj_zakka_window_04::kEventYes, 0},
                                          {Confirm::kNoMessage, COptionObj_zakka_window_04::kEventNo, 0}};
constexpr ConfirmButtons kSwapButtons{{Confirm::kYesMessage, COptionObj_zakka_window_05::kEventYes, 0},
                                      {Confirm::kNoMessage, COptionObj_zakka_window_05::kEventNo, 0}};

// Returns a reference to a constant and not a copy, because the constructor passes on the
// addresses of its members. Any yes event other than that of COptionObj_zakka_window_05 gets the
// defaults pair, so a third question needs its own case here.
const ConfirmButtons& ButtonsOf(int32_t yesEvent)
{
    return yesEvent == COptionObj_zakka_window_05::kEventYes ? kSwapButtons : kDefaultsButtons;
}

// Without an icon manager the answer is false, the same as when the keyboard is in use.
bool ControllerInUse()
{
    const CKeyIconMng* icons = CKeyIconMng::GetInstance();
    return icons != nullptr && icons->GetDeviceType() != CKeyIconMng::kKeyboard;
}

} // namespace

// The description is built inside the initialiser list because the base class needs it complete
// before the members of this class exist. The lambda therefore reads look and not the m_ fields.
COptionObjConfirmWindow::COptionObjConfirmWindow(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, const Look& look)
    : CUIWindowObj(scene, parentWindow_,
                   [&look] {
                       const std::vector<pel::UIClipDef> clips = {
                           {kAppearClip, 20.0f, 40.0f, 0, 0, look.model},
                           {kLeaveClip, 40.0f, 60.0f, 0, 0, look.model},
                       };
                       SWindowObjLabel question;
                       question.textNodeIndex = kQuestionNode;
                       question.messageId = look.questionMessage;
                       question.align = look.questionAlign;
                       const ConfirmButtons& buttons = ButtonsOf(look.yesEvent);
                       SWindowObjDesc desc;
                       // Yes is listed before no; GetYesButton and GetNoButton rely on that order
                       // when they read items[0] and items[1].
                       desc.Set(look.model, 100, kGuideType, kOpenWait, clips, "", kAppearClip, kLeaveClip,
                                {question}, {},
                                {{kYesNode, &COptionObjSettingSelectButtn::Create,
                                  reinterpret_cast<intptr_t>(&buttons.yes)},
                                 {kNoNode, &COptionObjSettingSelectButtn::Create,
                                  reinterpret_cast<intptr_t>(&buttons.no)}});
                       return desc;
                   }()),
      m_yesEvent(look.yesEvent), m_noEvent(look.noEvent), m_closedAt(look.closedAt), m_closedEvent(look.closedEvent)
{
    CreateListSort(1, 2, 2, true, false, false);
    PropagateActive(false, false);
}

bool COptionObjConfirmWindow::HandleAnswerEvent(int32_t event)
{
    if (event == m_yesEvent) {
        Answer(true);
    } else if (event == m_noEvent) {
        Answer(false);
    } else if (event == kEventClose) {
        CloseQuestion();
    } else {
        return false;
    }
    return true;
}

// Null when there are no items or the first is of another type, so callers test the result before
// using it.
COptionObjSettingSelectButtn* COptionObjConfirmWindow::GetYesButton() const
{
    return !items.empty() ? dynamic_cast<COptionObjSettingSelectButtn*>(items[0].get()) : nullptr;
}

COptionObjSettingSelectButtn* COptionObjConfirmWindow::GetNoButton() const
{
    return items.size() > 1 ? dynamic_cast<COptionObjSettingSelectButtn*>(items[1].get()) : nullptr;
}

// A result of 1 lies past every mark, so a missing clip shows the question on the first
// UpdateAppear and sends the closing event on the first UpdateLeave.
float COptionObjConfirmWindow::ClipProgress(const char* clip) const
{
    // Without the clip the window opens and closes at once.
    if (m_model == nullptr || m_model->FindClip(clip) == nullptr) return 1.0f;
    return m_model->GetClipProgress(clip);
}

// Each opening starts on yes, whatever was answered last time. The highlight and the list's
// selection are set together so that the drawn answer and the cursor agree.
void COptionObjConfirmWindow::OpenQuestion(bool tapsOnOpened)
{
    SetSubItemVisible(0, false);
    SetItemsActive(false);
    // Both flags are cleared before Open: m_appeared lets UpdateAppear show the contents again,
    // and m_closedSent lets the next closing send its event.
    m_closedSent = false;
    m_appeared = false;
    if (COptionObjSettingSelectButtn* yes = GetYesButton()) yes->SetHighlight(true);
    if (COptionObjSettingSelectButtn* no = GetNoButton()) no->SetHighlight(false);
    if (CRUISortBase* sort = GetListSort()) sort->SelectItem(0);
    Open(
        [this, tapsOnOpened] {
            // Shown here as well, so the question is visible once opened even if no UpdateAppear
            // saw the clip past its mark.
            SetSubItemVisible(0, true);
            SetActiveInTree(true, 0);
            if (tapsOnOpened) PropagateActive(true, true);
        },
        false, false);
}

// Does not close the window itself. The highlight is set first so that the chosen answer stays
// marked while the leave clip plays.
void COptionObjConfirmWindow::Answer(bool yes)
{
    if (COptionObjSettingSelectButtn* button = GetYesButton()) button->SetHighlight(yes);
    if (COptionObjSettingSelectButtn* button = GetNoButton()) button->SetHighlight(!yes);
    SendEvent(kEventClose, 0);
}

// The buttons go inactive as soon as closing starts, although they stay drawn until UpdateLeave
// reaches its mark.
void COptionObjConfirmWindow::CloseQuestion()
{
    Close(nullptr, false);
    PropagateActive(false, false);
}

void COptionObjConfirmWindow::UpdateAppear(float seconds)
{
    if (!m_appeared && ClipProgress(kAppearClip) > kQuestionShownAt) {
        m_appeared = true;
        SetSubItemVisible(0, true);
        SetItemsActive(true);
        ReplaceGuideType(m_scene != nullptr ? m_scene->GetButtonGuide() : nullptr, kGuideType);
    }
    CUIWindowObj::UpdateAppear(seconds);
}

void COptionObjConfirmWindow::UpdateLeave(float seconds)
{
    const float progress = ClipProgress(kLeaveClip);
    // Needs no flag of its own, since hiding the contents again on later frames changes nothing.
    if (progress > kQuestionHiddenAt) {
        SetSubItemVisible(0, false);
        SetItemsActive(false);
    }
    if (progress > m_closedAt && !m_closedSent) {
        // Set before the send: if a receiver asks again straight away, OpenQuestion clears the
        // flag and that must not be overwritten afterwards.
        m_closedSent = true;
        SendEvent(m_closedEvent, 0);
    }
    CUIWindowObj::UpdateLeave(seconds);
}

void COptionObjConfirmWindow::Refresh(int /*mode*/) { SelectListIndex(GetListIndex()); }

// The base constructor has already run when m_yes and m_no are filled, so the item list they are
// looked up in exists. Either stays null if its button was not made.
COptionObj_zakka_window_04::COptionObj_zakka_window_04(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : COptionObjConfirmWindow(scene, parentWindow_,
                              {kModelName, kQuestionMessage, 0, kEventYes, kEventNo, 0.99f, kEventClosed}),
      m_yes(GetYesButton()), m_no(GetNoButton())
{
}

std::shared_ptr<CRUIBaseObj> COptionObj_zakka_window_04::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                                intptr_t /*userData*/)
{
    return std::make_shared<COptionObj_zakka_window_04>(scene, parentWindow_);
}

void COptionObj_zakka_window_04::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    case kEventAsk:
        // The buttons' events and the question text are set afresh on each ask, so nothing changed
        // on them since the last opening carries over.
        if (m_yes != nullptr) m_yes->SetEventId(kEventYes);
        if (m_no != nullptr) m_no->SetEventId(kEventNo);
        SetLabelTextById(0, kQuestionMessage);
        OpenQuestion(false);
        break;
    default:
        HandleAnswerEvent(event);
        break;
    }
}

void COptionObj_zakka_window_04::UpdateOpened(float /*seconds*/)
{
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    MoveListCursor(true, true, nullptr, nullptr, nullptr);
    if ((pressed & pel::kPadDecide) != 0) {
        // Decide only adds the sound here, and it wins when cancel is pressed in the same frame;
        // no answer is sent from this branch.
        PlaySeDecide();
    } else if ((pressed & pel::kPadCancel) != 0) {
        // Cancel sends the event held by the no button, which the ask has set to kEventNo, so it
        // takes the same path as choosing no.
        if (m_no != nullptr) SendEvent(m_no->GetEventId(), 0);
        PlaySeCancel();
    }
}

void COptionObj_zakka_window_04::SetTexts()
{
    SetLabelTextById(0, kQuestionMessage);
    if (m_yes != nullptr) m_yes->SetLabelTextById(0, kYesMessage);
    if (m_no != nullptr) m_no->SetLabelTextById(0, kNoMessage);
}

// The closing mark of 0.90 falls at 58 on the leave clip, a little before the 59.8 that 0.99 gives
// the defaults question.
COptionObj_zakka_window_05::COptionObj_zakka_window_05(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : COptionObjConfirmWindow(scene, parentWindow_,
                              {kModelName, kQuestionMessage, 5, kEventYes, kEventNo, 0.90f, kEventClosed})
{
}

std::shared_ptr<CRUIBaseObj> COptionObj_zakka_window_05::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                                intptr_t /*userData*/)
{
    return std::make_shared<COptionObj_zakka_window_05>(scene, parentWindow_);
}

void COptionObj_zakka_window_05::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t parameter)
{
    switch (event) {
    case kEventAsk:
        if (parameter == kAskAboutKeyboard || parameter == kAskAboutPad) {
            m_keyboardQuestion = parameter == kAskAboutKeyboard;
        }
        OpenQuestion(true);
        break;
    default:
        HandleAnswerEvent(event);
        break;
    }
}

// A keyboard question, or a pad question with a pad in use, moves the cursor and waits for a key.
// A pad question without a pad skips that block and reaches the cancel steps at the end on its
// first opened frame, with no key pressed.
void COptionObj_zakka_window_05::UpdateOpened(float /*seconds*/)
{
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    if (m_keyboardQuestion || ControllerInUse()) {
        MoveListCursor(true, true, nullptr, nullptr, nullptr);
        if ((pressed & pel::kPadDecide) != 0) {
            SendEvent(kEventClose, 0);
            PlaySeDecide();
            return;
        }
        // With neither key pressed the question stays open; a cancel falls through to the steps
        // shared with the lost pad.
        if ((pressed & pel::kPadCancel) == 0) return;
    }
    SendEvent(kEventClose, 0);
    SendEvent(kEventNo, 0);
    PlaySeCancel();
}
