// The diary: the save and load choice, its questions, the progress and the closing windows.
#include "game/scenes/menu/cmenudiary.h"

#include "game/field/ctaskmaingame.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "storage/playdata/cplaydata.h"
#include "storage/savefile/cwinsave.h"
#include "sys/input/ccontrollerold.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Runs the diary page as a set of windows that drive each other by DiaryEvent messages. The choice
// leads to a slot list, the list asks the question window, and a Yes there starts the save or
// selects the slot and shows the progress window. That one waits for the storage status and then
// shows the closing window, which leaves by itself after a time. After a load the closing window
// also resets the main game state and raises a request that CMenuDiary reads in WantsClose.
constexpr float kOpenWait = 0.15f;
constexpr float kAlphabeticLineSpacing = 0.08f;
// Shared by the buttons and the progress window, which both swap the texture on this item.
constexpr int kPictureNode = 2;
constexpr const char* kSavePicture = "menu_diarybase_save";
constexpr const char* kLoadPicture = "menu_diarybase_load";
constexpr int32_t kSaveText = 33000099;
constexpr int32_t kLoadText = 33000100;
constexpr int32_t kNoText = 35000003;
constexpr int32_t kOverwriteQuestion = 17000007;
constexpr int32_t kLoadQuestion = 17000002;
constexpr int32_t kSavingText = 28000006;
constexpr int32_t kLoadingText = 28000005;
constexpr const char* kSavingPicture = "menu_diary_save";
constexpr const char* kLoadingPicture = "menu_diary_load";

struct ButtonRecord {
    bool save;
    int32_t text;
    int32_t event;
};
// Indexed by Kind, so the rows must stay in the order kSave, kLoad, kYes, kNo. Yes starts out with
// the save text and look; SetMode changes both for a load, but gives No a new look alone.
constexpr ButtonRecord kButtons[] = {
    {true, kSaveText, DiaryEvent::kOpenSaveList},
    {false, kLoadText, DiaryEvent::kOpenLoadList},
    {true, kSaveText, DiaryEvent::kYes},
    {true, kNoText, DiaryEvent::kNo},
};

SObjTouchDesc ButtonDesc(const ButtonRecord& record)
{
    const char* model = CDiaryObj_diary_button::kModelName;
    const pel::UIClipDef repeat{CDiaryObj_diary_button::kRepeatClip, 0.0f, 60.0f, 1, 0, model};
    SObjTouchDesc desc;
    desc.eventId = record.event;
    desc.touchNodeIndex = 8;
    desc.window.Set(model, 0, -1, 0.0f, {repeat}, "", "", "", {WindowLabel(4, record.text)}, {}, {});
    return desc;
}

// The order of the two buttons is their list index: 0 is Save and 1 is Load, which OnEvent relies
// on when it moves the cursor.
SWindowObjDesc ChoiceDesc()
{
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CDiaryObj_diary_window::kModelName, 0, -1, kOpenWait,
                             {WindowLabel(2, 17000000), WindowLabel(5, 17000001)}, {},
                             {{8, &CDiaryObj_diary_button::Create, CDiaryObj_diary_button::kSave},
                              {9, &CDiaryObj_diary_button::Create, CDiaryObj_diary_button::kLoad}});
    return desc;
}

// The constructor finds the row as the first child and Yes and No as items 0 and 1, so this order
// must be kept. The load question is just a starting text, replaced by SetMode before the window
// opens.
SWindowObjDesc QuestionDesc()
{
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CDiaryObj_diary_save_select::kModelName, 0, CDiaryObj_diary_save_select::kGuideType,
                             kOpenWait, {WindowLabel(1, kLoadQuestion)}, {{4, &CDiaryObj_diary_save_slot::Create, 0}},
                             {{5, &CDiaryObj_diary_button::Create, CDiaryObj_diary_button::kYes},
                              {6, &CDiaryObj_diary_button::Create, CDiaryObj_diary_button::kNo}});
    return desc;
}

SWindowObjDesc ProgressDesc()
{
    const char* model = CDiaryObj_diary_save_load::kModelName;
    const pel::UIClipDef repeat{CDiaryObj_diary_save_load::kRepeatClip, 0.0f, 120.0f, 1, 0, model};
    SWindowObjDesc desc;
    desc.Set(model, 0, -1, 0.0f, {repeat}, CDiaryObj_diary_save_load::kRepeatClip, "", "", {WindowLabel(1, 28000007)},
             {}, {});
    return desc;
}

// The two clips take neighbouring ranges, 0 to 20 for appearing and 20 to 40 for leaving, so the
// second picks up where the first ends.
SWindowObjDesc ClosingDesc()
{
    const char* model = CDiaryObj_diary_window_diaryend::kModelName;
    const std::vector<pel::UIClipDef> clips = {
        {CDiaryObj_diary_window_diaryend::kAppearClip, 0.0f, 20.0f, 0, 0, model},
        {CDiaryObj_diary_window_diaryend::kLeaveClip, 20.0f, 40.0f, 0, 0, model},
    };
    SWindowObjDesc desc;
    desc.Set(model, 0, -1, 0.0f, clips, "", CDiaryObj_diary_window_diaryend::kAppearClip,
             CDiaryObj_diary_window_diaryend::kLeaveClip,
             {WindowLabel(2, CDiaryObj_diary_window_diaryend::kSavedMessage)}, {}, {});
    return desc;
}

// CMenuDiary::GetChild uses a Child value as an index into the root's children, so a window added
// or moved here needs the same change in that enum.
SWindowObjTree DiaryTree()
{
    SWindowObjTree tree;
    tree.entries = {
        {&CDiaryObj_diary_window::Create, 0, false},      {&CDiaryObj_diary_window_save::Create, 0, false},
        {&CDiaryObj_diary_save_select::Create, 0, false}, {&CDiaryObj_diary_save_load::Create, 0, false},
        {&CDiaryObj_diary_window_diaryend::Create, 0, false},
    };
    return tree;
}

void DeactivateContents(CUIWindowObj& window)
{
    window.SetActiveInTreeChildren(false, -1);
    window.SetItemsActive(false);
}

} // namespace

// The button.

CDiaryObj_diary_button::CDiaryObj_diary_button(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, Kind kind)
    : CObjTouch(scene, parentWindow_, ButtonDesc(kButtons[kind]))
{
    SetLook(kButtons[kind].save);
}

std::shared_ptr<CRUIBaseObj> CDiaryObj_diary_button::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                            intptr_t kind)
{
    // Guards the table lookup in the constructor, which uses the kind as an index without a check
    // of its own.
    if (kind < kSave || kind > kNo) return nullptr;
    return std::make_shared<CDiaryObj_diary_button>(scene, parentWindow_, static_cast<Kind>(kind));
}

int32_t CDiaryObj_diary_button::OnTap()
{
    // The event may end this button: nothing of it is read after.
    const int32_t id = eventId;
    if (id == -1) return 0;
    // Loading needs at least one used slot. With a count of 0 the button warns and sends nothing,
    // so the list stays shut.
    if (id == DiaryEvent::kOpenLoadList && CountUsedSaveSlots(true) == 0) {
        PlaySeWarning();
        return 0;
    }
    PlaySeDecide();
    SendEvent(id, 0);
    return 1;
}

void CDiaryObj_diary_button::SetHighlight(bool on)
{
    if (m_model != nullptr && m_model->FindClip(kRepeatClip) != nullptr) {
        // The clip is started before it is switched on or off, so a newly highlighted button
        // begins its loop afresh.
        m_model->PlayClip(kRepeatClip);
        m_model->SetClipActive(kRepeatClip, on);
    }
    SetItemVisible(kPictureNode, on);
}

void CDiaryObj_diary_button::SetLook(bool save) { SetItemTexture(kPictureNode, save ? kSavePicture : kLoadPicture); }

// The Save / Load choice.

CDiaryObj_diary_window::CDiaryObj_diary_window(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, ChoiceDesc())
{
    CreateListSort(2, 1, 2, true, true, false);
    CMessage* store = CMessage::GetInstance();
    // Font group 0 gets its own line spacing; with another group, or no message store, the labels
    // keep the spacing they were made with.
    if (store != nullptr && store->GetFontGroup() == 0) {
        for (CAdvUILabel* label : windowLabels) {
            if (label != nullptr) label->SetLineSpacing(kAlphabeticLineSpacing);
        }
    }
}

std::shared_ptr<CRUIBaseObj> CDiaryObj_diary_window::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                            intptr_t /*userData*/)
{
    return std::make_shared<CDiaryObj_diary_window>(scene, parentWindow_);
}

void CDiaryObj_diary_window::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    case DiaryEvent::kOpenDiary: Open({}, false, false); break;
    case DiaryEvent::kCloseDiary: Close({}, false); break;
    // These two events also come from the question when it is declined, so the cursor lands on the
    // entry whose list is reopened.
    case DiaryEvent::kOpenSaveList: SelectListIndex(0); break;
    case DiaryEvent::kOpenLoadList: SelectListIndex(1); break;
    default: break;
    }
}

// Selects the current index again, which keeps the player's choice, whereas the question window
// goes back to its first button.
void CDiaryObj_diary_window::Refresh(int /*mode*/) { SelectListIndex(GetListIndex()); }

void CDiaryObj_diary_window::UpdateOpened(float /*seconds*/)
{
    int32_t accepted = 0;
    // The button plays the decide sound itself.
    if (MoveListCursor(false, true, &accepted, nullptr, nullptr) && accepted != 0) SetState({});
}

// The question.

CDiaryObj_diary_save_select::CDiaryObj_diary_save_select(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, QuestionDesc())
{
    // The casts give null for an object of another type, so the later uses of m_row, m_yes and
    // m_no test for it.
    if (!children.empty()) m_row = dynamic_cast<CDiaryObj_diary_save_slot*>(children.front().get());
    if (items.size() >= 2) {
        m_yes = dynamic_cast<CDiaryObj_diary_button*>(items[0].get());
        m_no = dynamic_cast<CDiaryObj_diary_button*>(items[1].get());
    }
    if (m_row != nullptr && m_row->GetModel() != nullptr) {
        // Shifts the row by 0.25 on its root node; the transforms are then updated so that the
        // nodes below follow the root.
        if (pel::CBone* root = m_row->GetModel()->GetNode(0)) root->m_translation.y() -= 0.25f;
        m_row->GetModel()->UpdateTransforms(nullptr, true);
    }
    CreateListSort(1, 2, 2, true, true, false);
}

std::shared_ptr<CRUIBaseObj> CDiaryObj_diary_save_select::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                                 intptr_t /*userData*/)
{
    return std::make_shared<CDiaryObj_diary_save_select>(scene, parentWindow_);
}

// Question text, row, pictures and Yes label have to agree with m_save, which Accept and Decline
// later use to pick their path.
void CDiaryObj_diary_save_select::SetMode(bool save)
{
    m_save = save;
    if (m_row != nullptr) m_row->SetLook(save);
    for (CDiaryObj_diary_button* button : {m_yes, m_no}) {
        if (button != nullptr) button->SetLook(save);
    }
    if (m_yes != nullptr) m_yes->SetLabelTextById(0, save ? kSaveText : kLoadText);
    SetLabelTextById(0, save ? kOverwriteQuestion : kLoadQuestion);
}

void CDiaryObj_diary_save_select::OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter)
{
    switch (event) {
    case DiaryEvent::kAskOverwrite: Ask(sender, parameter, true); break;
    case DiaryEvent::kAskLoad: Ask(sender, parameter, false); break;
    case DiaryEvent::kCloseQuestion:
        // The contents are switched off before the closing starts, and the entry is dropped so
        // that a later Yes cannot act on an old slot.
        DeactivateContents(*this);
        m_entry.reset();
        Close({}, false);
        break;
    case DiaryEvent::kYes: Accept(); break;
    case DiaryEvent::kNo: Decline(); break;
    default: break;
    }
}

// The sender must be the slot list and the index one of its entries; otherwise the request is
// dropped and the window stays as it was.
void CDiaryObj_diary_save_select::Ask(CUIWindowObj* sender, int32_t index, bool save)
{
    const auto* list = dynamic_cast<const CDiaryObj_diary_window_save*>(sender);
    const SlotEntry* entry = list != nullptr ? list->GetEntry(index) : nullptr;
    if (entry == nullptr) return;
    // A copy is kept, so the answer does not depend on the list still holding the entry.
    m_entry = *entry;
    if (m_row != nullptr) m_row->SetEntry(*m_entry, false);
    // Before opening, an overwrite selects index 1, the No button, and a load selects index 0, the
    // Yes button.
    SelectListIndex(save ? 1 : 0);
    SetMode(save);
    // Undoes the disabling that Accept leaves behind after an earlier question.
    SetDisabled(false);
    Open({}, true, false);
}

void CDiaryObj_diary_save_select::Refresh(int /*mode*/) { SelectListIndex(0); }

void CDiaryObj_diary_save_select::UpdateOpened(float /*seconds*/)
{
    // A decide runs the highlighted button, which answers through its event.
    if (MoveListCursor(false, true, nullptr, nullptr, nullptr)) return;
    if (input != nullptr && (input->GetPressed() & pel::kPadCancel) != 0) {
        PlaySeCancel();
        Decline();
    }
}

// Starts the chosen action, puts the question away and passes the result on. The progress window
// is told last, once this one is inactive and disabled.
void CDiaryObj_diary_save_select::Accept()
{
    SelectListIndex(0);
    const bool save = m_save;
    bool refused = false;
    if (m_entry) {
        if (save) {
            // A save that is turned down is not reported here: it travels as kSaveFailed through
            // the progress window to the closing window, which shows the message.
            refused = !SaveGameToSlot(m_entry->slot);
        } else {
            SelectSaveSlot(m_entry->slot);
        }
    }
    // Put away at once, not closed, so its guide goes now.
    if (IsActive() && m_scene != nullptr && m_scene->GetButtonGuide() != nullptr) {
        m_scene->GetButtonGuide()->RemoveGuide(guideType);
    }
    SetActiveInTree(false, -1);
    SetItemsActive(false);
    SetState({});
    SetDisabled(true);
    SendEvent(save ? DiaryEvent::kShowSaving : DiaryEvent::kShowLoading, refused ? DiaryEvent::kSaveFailed : 0);
}

// Reached from the No button and from the cancel key. The first event closes this window alone;
// the second goes back to the list the question came from, so a declined overwrite leads to the
// save list.
void CDiaryObj_diary_save_select::Decline()
{
    SelectListIndex(1);
    const bool save = m_save;
    SendEventTo(this, this, DiaryEvent::kCloseQuestion, 0, true, 0, 0);
    SendEvent(save ? DiaryEvent::kOpenSaveList : DiaryEvent::kOpenLoadList, DiaryEvent::kKeepRows);
}

// The progress window.

CDiaryObj_diary_save_load::CDiaryObj_diary_save_load(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, ProgressDesc())
{
}

std::shared_ptr<CRUIBaseObj> CDiaryObj_diary_save_load::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                               intptr_t /*userData*/)
{
    return std::make_shared<CDiaryObj_diary_save_load>(scene, parentWindow_);
}

void CDiaryObj_diary_save_load::SetMode(bool save)
{
    m_save = save;
    SetItemTexture(kPictureNode, save ? kSavingPicture : kLoadingPicture);
    SetLabelTextById(0, save ? kSavingText : kLoadingText);
}

void CDiaryObj_diary_save_load::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t parameter)
{
    switch (event) {
    case DiaryEvent::kShowSaving:
    case DiaryEvent::kShowLoading:
        SetMode(event == DiaryEvent::kShowSaving);
        // The event decides the mode, and the parameter counts just for a save, so a load clears a
        // refusal left from an earlier save.
        m_refused = event == DiaryEvent::kShowSaving && parameter == DiaryEvent::kSaveFailed;
        Open({}, false, false);
        break;
    case DiaryEvent::kCloseProgress: Close({}, false); break;
    default: break;
    }
}

// Holds the window open until more than kMinimumSeconds have passed and the storage is no longer
// busy, so a quick save is still visible.
void CDiaryObj_diary_save_load::UpdateOpened(float seconds)
{
    SetElapsed(GetElapsed() + seconds);
    if (GetElapsed() <= kMinimumSeconds) return;
    pel::CWinSave* save = pel::GetWinSave();
    // A refused save has no write of its own to wait for, so the status is taken as none instead
    // of being read from the storage. Otherwise m_save picks the write or the read status.
    const int status = save == nullptr || m_refused ? pel::kSaveStatusNone
                       : m_save                     ? save->GetWriteStatus()
                                                    : save->GetReadStatus();
    if (pel::IsSaveBusy(status)) return;
    const bool saving = m_save;
    // The failure code sits in the low 16 bits, so the upper bits are masked off before comparing.
    // For a refused save m_refused alone makes failed true, and kShowSaved goes out with
    // kSaveFailed.
    const bool failed = saving && (m_refused || (status & 0xFFFF) == pel::kSaveStatusFailed);
    // Closes this window before the closing window is told to open; m_save was copied beforehand
    // so the result does not depend on what the event does.
    SendEventTo(this, this, DiaryEvent::kCloseProgress, 0, true, 0, 0);
    SendEvent(saving ? DiaryEvent::kShowSaved : DiaryEvent::kShowLoaded, failed ? DiaryEvent::kSaveFailed : 0);
}

// The closing window.

CDiaryObj_diary_window_diaryend::CDiaryObj_diary_window_diaryend(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, ClosingDesc())
{
}

std::shared_ptr<CRUIBaseObj> CDiaryObj_diary_window_diaryend::Create(CRUIBaseScene* scene,
                                                                     CUIWindowObj* parentWindow_, intptr_t /*userData*/)
{
    return std::make_shared<CDiaryObj_diary_window_diaryend>(scene, parentWindow_);
}

void CDiaryObj_diary_window_diaryend::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t parameter)
{
    switch (event) {
    case DiaryEvent::kShowSaved: {
        m_saved = true;
        const bool failed = parameter == DiaryEvent::kSaveFailed;
        // One window serves both outcomes of a save: the parameter picks the text, and a failure
        // adds the warning sound.
        SetLabelTextById(0, failed ? kSaveFailedMessage : kSavedMessage);
        Open({}, true, false);
        if (failed) PlaySeWarning();
        break;
    }
    case DiaryEvent::kShowLoaded:
        m_saved = false;
        // Both flags are cleared before opening, so a request from an earlier load cannot close
        // the menu while this message is shown.
        m_closeRequest = false;
        m_gameChosen = false;
        SetLabelTextById(0, kLoadedMessage);
        Open({}, true, false);
        break;
    case DiaryEvent::kCloseEnd:
        // The follow-up is passed to Close as a callback. After a save it returns at once; after a
        // load it marks the game as chosen and resets the main game state.
        Close(
            [this] {
                if (m_saved) return;
                m_gameChosen = true;
                ResetMainGameState();
                // The menu asks its page before its windows run: the request
                // counts from the next frame.
                if (m_scene != nullptr) m_scene->AddPendingCall([this] { m_closeRequest = true; });
            },
            false);
        break;
    default: break;
    }
}

void CDiaryObj_diary_window_diaryend::Refresh(int /*mode*/)
{
    m_closeRequest = false;
    m_gameChosen = false;
}

// No input is read: once the time exceeds kShownSeconds the window closes itself, then tells the
// question to drop its entry and close.
void CDiaryObj_diary_window_diaryend::UpdateOpened(float seconds)
{
    SetElapsed(GetElapsed() + seconds);
    if (GetElapsed() <= kShownSeconds) return;
    SendEventTo(this, this, DiaryEvent::kCloseEnd, 0, true, 0, 0);
    SendEvent(DiaryEvent::kCloseQuestion, 0);
}

// The page.

CMenuDiary::CMenuDiary(CMenuScene* scene, pel::CUIModel* model)
    : CMenuTreePage(scene, model, CMenuScene::kTabDiary, DiaryTree(), DiaryEvent::kOpenDiary)
{
}

// Gives null without a root, for a value outside the children, or for a child that is no window.
// The negative test comes before the cast, which would otherwise turn -1 into a huge index.
CUIWindowObj* CMenuDiary::GetChild(Child child) const
{
    const CUIWindowObj* root = GetRoot().get();
    if (root == nullptr || child < 0 || static_cast<size_t>(child) >= root->GetChildren().size()) return nullptr;
    return dynamic_cast<CUIWindowObj*>(root->GetChildren()[static_cast<size_t>(child)].get());
}

// The page may be left when the slot list, the question and the closing window are all inactive; a
// child that cannot be found counts as inactive.
bool CMenuDiary::CanLeave()
{
    for (Child child : {kSlotList, kQuestion, kClosing}) {
        if (const CUIWindowObj* window = GetChild(child); window != nullptr && window->IsActive()) return false;
    }
    return true;
}

// Just reads the request and does not clear it; the closing window resets it when it is refreshed
// or shows the next load.
bool CMenuDiary::WantsClose()
{
    const auto* closing = dynamic_cast<const CDiaryObj_diary_window_diaryend*>(GetChild(kClosing));
    return closing != nullptr && closing->IsCloseRequested();
}
