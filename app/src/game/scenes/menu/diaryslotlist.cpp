// The diary's save slot list: a row per slot with its save time, names, date and place.
#include "game/scenes/menu/diaryslotlist.h"

#include <cstdio>

#include "game/field/ctaskmaingame.h"
#include "render/model/cbone.h"
#include "storage/playdata/cplaydata.h"
#include "sys/input/ccontrollerold.h"
#include "sys/string/strconv.h"
#include "ui/cuiscrollbar.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/recordsview.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Shows the save slots in a scrolling window of three rows and turns the player's choice into
// events for the rest of the diary. An open event sets the mode, BuildSlotList collects a
// SlotEntry per slot and the sorter maps the visible rows to entries, which RefreshRows writes
// into the row objects. While the list is open, UpdateOpened moves the cursor and passes a decide
// press or a touched row to Choose. Choose then saves at once, or closes the list and asks first.
// Indexes into m_entries are not slot numbers.
constexpr float kOpenWait = 0.15f;
// Progress through the window's clips: the contents appear once the opening is past 0.6 and vanish
// once the closing is past 0.4, so they are not seen while the frame is still small or nearly
// gone.
constexpr float kContentsShownAt = 0.6f;
constexpr float kContentsHiddenAt = 0.4f;
constexpr int32_t kListTitleNode = 7;
constexpr int32_t kSaveTitle = 33000099;
constexpr int32_t kLoadTitle = 33000100;
constexpr int32_t kRowAnchors[CDiaryObj_diary_window_save::kRows] = {3, 4, 5};
// Paired with kRowAnchors by row; the list's constructor lowers each anchor by its amount.
constexpr float kRowDrops[CDiaryObj_diary_window_save::kRows] = {0.3f, 0.4f, 0.5f};

// The row's labels: text node and first message.
struct RowLabel {
    int32_t node;
    int32_t message;
    bool visible;
};
// A label's place in this table is the index the row uses for it. The first five are the texts
// that SetEntry writes in a loop, so they have to keep the order of its texts array.
constexpr RowLabel kRowLabels[CDiaryObj_diary_save_slot::kLabelCount] = {
    {3, 33000086, true},  {6, 33000086, true},  {9, 33000086, true},   {12, 33000086, true},
    {15, 33000086, true}, {18, 33000086, true}, {21, 33000105, false}, {27, 17000006, false},
};
constexpr int32_t kRowTouchNode = 34;
constexpr int kRowFrameNode = 1;
constexpr int kRowAutoMarkNode = 2;
constexpr int kRowNumberNode = 18;
constexpr int kRowAutoTextNode = 27;
constexpr int kRowFaceFrameNode = 24;
constexpr int kRowFaceNode = 26;
constexpr int kRowCursorNode = 30;
constexpr int kRowTextLabels = 5;
constexpr const char* kSaveLook = "slot_sb";
constexpr const char* kLoadLook = "slot_lb";
constexpr int kSlots = 9;

bool LocalTime(int64_t time, std::tm& out)
{
    const std::time_t t = static_cast<std::time_t>(time);
    // Writes into the caller's struct and returns null when the time cannot be expressed;
    // FormatSaveTime then gives an empty text.
    return localtime_r(&t, &out) != nullptr;
}

LocalTimeConverter g_localTime = &LocalTime;

SWindowObjLabel LabelOn(int32_t node, int32_t message, bool visible = true)
{
    SWindowObjLabel label = WindowLabel(node, message);
    label.visible = visible;
    return label;
}

SObjTouchDesc RowDesc()
{
    const char* model = CDiaryObj_diary_save_slot::kModelName;
    const pel::UIClipDef repeat{CDiaryObj_diary_save_slot::kRepeatClip, 0.0f, 80.0f, 1, 0, model};
    std::vector<SWindowObjLabel> labels;
    for (const RowLabel& row : kRowLabels) labels.push_back(LabelOn(row.node, row.message, row.visible));
    SObjTouchDesc desc;
    desc.eventId = -1;
    desc.touchNodeIndex = kRowTouchNode;
    desc.window.Set(model, 0, -1, 0.0f, {repeat}, CDiaryObj_diary_save_slot::kRepeatClip, "", "", labels, {}, {});
    return desc;
}

SWindowObjDesc ListDesc()
{
    const char* model = CDiaryObj_diary_window_save::kModelName;
    const std::vector<pel::UIClipDef> clips = {
        {CDiaryObj_diary_window_save::kAppearClip, 0.0f, 20.0f, 0, 0, model},
        {CDiaryObj_diary_window_save::kLeaveClip, 20.0f, 40.0f, 0, 0, model},
    };
    std::vector<SWindowObjChild> rows;
    // One child per anchor, in row order: the list's constructor takes children[i] as row i.
    for (int32_t anchor : kRowAnchors) rows.push_back({anchor, &CDiaryObj_diary_save_slot::Create, 0});
    SWindowObjDesc desc;
    // The title is the window's only label, so it has index 0, which SetMode and ShowContents rely
    // on. It starts with the save text until SetMode chooses.
    desc.Set(model, 0, -1, kOpenWait, clips, "", CDiaryObj_diary_window_save::kAppearClip,
             CDiaryObj_diary_window_save::kLeaveClip, {LabelOn(kListTitleNode, kSaveTitle)}, rows, {});
    return desc;
}

} // namespace

// Null brings back the default, so g_localTime can be called without a test.
void SetLocalTimeConverter(LocalTimeConverter converter) { g_localTime = converter != nullptr ? converter : &LocalTime; }

std::u16string FormatSaveTime(int64_t time, int numberKind)
{
    std::tm at{};
    if (!g_localTime(time, at)) return {};
    // The struct counts years from 1900 and months from 0, so a tm_year of 100 is the year 2000
    // and a tm_mon of 0 is month 1.
    const int year = at.tm_year + 1900;
    const int month = at.tm_mon + 1;
    const int day = at.tm_mday;
    // A year past four digits would not fit the row; such a time has no
    // date worth showing.
    if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return {};
    char text[40];
    // Kind 0 puts the year first, kind 2 the month, and any other kind the day.
    if (numberKind == 0) {
        std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
    } else if (numberKind == 2) {
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", month, day, year);
    } else {
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
    }
    char clock[24];
    // The range check above keeps the date to ten characters, and the clock takes nine with its
    // leading space, so both fit their buffers.
    std::snprintf(clock, sizeof clock, " %02d:%02d:%02d", at.tm_hour, at.tm_min, at.tm_sec);
    return pel::MultiByteToWide(std::string(text) + clock);
}

SlotEntry MakeSlotEntry(int slot)
{
    SlotEntry entry;
    entry.slot = slot;
    entry.numberText = pel::MultiByteToWide(std::to_string(slot));
    // Slot 0 is the automatic save. The row shows a mark in place of its number, and the save list
    // leaves it out.
    entry.automatic = slot == 0;
    CPlaydata* playdata = GetPlaydata();
    const CSaveModel* model = playdata != nullptr ? playdata->Slot(slot) : nullptr;
    entry.used = IsSaveSlotUsed(model);
    // An unused slot keeps its texts empty and still counts as an entry, since the save list
    // offers it. The model may be null up to this point and is read only below it.
    if (!entry.used) return entry;
    const int numberKind = GetNumberFormatKind();
    entry.saveTimeText = FormatSaveTime(model->m_saveTime, numberKind);
    // The texts are moved out of the result. Without a result the slot stays used, with its save
    // time and empty names.
    if (auto texts = GetRecordsView()->GetSaveSlotTexts(slot, numberKind, GetTimeFormatKind())) {
        entry.playerName = std::move(texts->playerName);
        entry.farmName = std::move(texts->farmName);
        entry.gameDateText = std::move(texts->dateText);
        entry.locationText = std::move(texts->locationText);
        entry.facePicture = std::move(texts->facePicture);
    }
    return entry;
}

CDiaryObj_diary_save_slot::CDiaryObj_diary_save_slot(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CObjTouch(scene, parentWindow_, RowDesc())
{
}

std::shared_ptr<CRUIBaseObj> CDiaryObj_diary_save_slot::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                               intptr_t /*userData*/)
{
    return std::make_shared<CDiaryObj_diary_save_slot>(scene, parentWindow_);
}

void CDiaryObj_diary_save_slot::SetEntry(const SlotEntry& entry, bool highlighted)
{
    SetItemVisible(0, true);
    SetSubItemVisible(kNumberLabel, true);
    SetLabelText(kNumberLabel, entry.numberText);
    // Rows are reused while the list scrolls, so both states of each item are written. The
    // automatic slot swaps the frame and number for its own mark and text.
    SetItemVisible(kRowAutoMarkNode, entry.automatic);
    SetItemVisible(kRowAutoTextNode, entry.automatic);
    SetItemVisible(kRowFrameNode, !entry.automatic);
    SetItemVisible(kRowNumberNode, !entry.automatic);
    if (!entry.used) {
        // An empty slot hides the five texts and the face and shows the empty label in their
        // place. The cursor can still stand on it, because the save list lets the player choose
        // it.
        for (int i = 0; i < kRowTextLabels; ++i) SetSubItemVisible(static_cast<size_t>(i), false);
        SetSubItemVisible(kEmptyLabel, true);
        SetLabelTextById(kEmptyLabel, kRowLabels[kEmptyLabel].message);
        SetItemVisible(kRowFaceFrameNode, false);
        SetItemVisible(kRowCursorNode, highlighted);
        return;
    }
    // The order is that of the first five entries of kRowLabels; the loop below uses the same
    // index for both.
    const std::u16string* texts[kRowTextLabels] = {&entry.saveTimeText, &entry.playerName, &entry.farmName,
                                                   &entry.gameDateText, &entry.locationText};
    for (int i = 0; i < kRowTextLabels; ++i) {
        const auto index = static_cast<size_t>(i);
        SetSubItemVisible(index, true);
        SetLabelTextRaw(index, *texts[i]);
        ResetLabelColor(index);
    }
    SetSubItemVisible(kEmptyLabel, false);
    SetItemTexture(kRowFaceNode, entry.facePicture);
    SetItemVisible(kRowFaceFrameNode, true);
    SetItemVisible(kRowCursorNode, highlighted);
}

void CDiaryObj_diary_save_slot::ShowNothing()
{
    SetItemVisible(0, true);
    SetItemVisible(kRowAutoMarkNode, false);
    SetItemVisible(kRowAutoTextNode, false);
    SetItemVisible(kRowFrameNode, true);
    // Unlike an empty slot, a row beyond the last entry has neither number nor cursor. Its frame
    // and empty label stay, so the window keeps three rows.
    SetItemVisible(kRowNumberNode, false);
    for (int i = 0; i < kRowTextLabels; ++i) SetSubItemVisible(static_cast<size_t>(i), false);
    SetSubItemVisible(kEmptyLabel, true);
    SetItemVisible(kRowFaceFrameNode, false);
    SetItemVisible(kRowCursorNode, false);
}

void CDiaryObj_diary_save_slot::SetLook(bool save) { SetItemTexture(kRowFrameNode, save ? kSaveLook : kLoadLook); }

int32_t CDiaryObj_diary_save_slot::OnTap()
{
    // The event does not say which row was touched; OnRowTouched finds it by comparing the sender
    // with m_rows.
    SendEvent(DiaryEvent::kRowTouched, 0);
    return 0;
}

CDiaryObj_diary_window_save::CDiaryObj_diary_window_save(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, ListDesc())
{
    for (size_t i = 0; i < m_rows.size() && i < children.size(); ++i) {
        // A child of another type gives null, and the loops over m_rows test for that.
        m_rows[i] = dynamic_cast<CDiaryObj_diary_save_slot*>(children[i].get());
    }
    m_cursorOptions.rowKeys = true;
    m_cursorOptions.wrap = true;
    m_cursorOptions.edgeStops = true;
    m_cursorOptions.wheelMoves = true;
    if (m_model == nullptr) return;
    for (int i = 0; i < kRows; ++i) {
        if (pel::CBone* anchor = m_model->GetNode(static_cast<size_t>(kRowAnchors[i]))) {
            // Shifts the anchor relative to its place in the layout, so it may run just once per
            // model. The drops grow by 0.1, which also widens the gaps between rows by 0.1.
            anchor->m_translation.y() -= kRowDrops[i];
        }
    }
    // The anchors were moved by hand, so the matrices have to be worked out again.
    m_model->UpdateTransforms(nullptr, true);
}

std::shared_ptr<CRUIBaseObj> CDiaryObj_diary_window_save::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                                 intptr_t /*userData*/)
{
    return std::make_shared<CDiaryObj_diary_window_save>(scene, parentWindow_);
}

const SlotEntry* CDiaryObj_diary_window_save::GetEntry(int index) const
{
    // Any index outside the list gives null, -1 included, so callers can pass on the sorter's
    // answer without a check of their own.
    return index >= 0 && static_cast<size_t>(index) < m_entries.size() ? &m_entries[static_cast<size_t>(index)]
                                                                        : nullptr;
}

CDiaryObj_diary_save_slot* CDiaryObj_diary_window_save::GetRow(int row) const
{
    return row >= 0 && row < kRows ? m_rows[static_cast<size_t>(row)] : nullptr;
}

void CDiaryObj_diary_window_save::SetMode(bool save)
{
    // Has to be set before BuildSlotList, which lists different slots for saving and loading.
    m_save = save;
    SetLabelTextById(0, save ? kSaveTitle : kLoadTitle);
    for (CDiaryObj_diary_save_slot* row : m_rows) {
        if (row != nullptr) row->SetLook(save);
    }
}

float CDiaryObj_diary_window_save::ClipProgress(const std::string& clip)
{
    // Without the clip the window opens and closes at once.
    if (m_model == nullptr || clip.empty() || m_model->FindClip(clip) == nullptr) return 1.0f;
    return m_model->GetClipProgress(clip);
}

void CDiaryObj_diary_window_save::ShowContents(bool shown)
{
    SetSubItemVisible(0, shown);
    SetActiveInTreeChildren(shown, 0);
    if (m_scrollBar != nullptr && m_scrollBar->m_barModel) {
        pel::SetNodeVisible(m_scrollBar->m_barModel->GetNode(0), shown);
    }
}

void CDiaryObj_diary_window_save::OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter)
{
    switch (event) {
    case DiaryEvent::kOpenSaveList:
    case DiaryEvent::kOpenLoadList:
        SetMode(event == DiaryEvent::kOpenSaveList);
        // kKeepRows brings the list back with its entries and cursor as they were. After Refresh
        // there are no entries left, so the list is built in any case.
        if (parameter != DiaryEvent::kKeepRows || m_entries.empty()) BuildSlotList();
        // Starts hidden; UpdateAppear shows the contents during the clip, and the callback below
        // does so at the latest when the window has opened.
        ShowContents(false);
        m_touchChosen = false;
        Open(
            [this] {
                ShowContents(true);
                SendEvent(DiaryEvent::kCloseDiary, 0);
            },
            false, false);
        break;
    case DiaryEvent::kCloseList:
        Close({}, false);
        break;
    case DiaryEvent::kRowTouched:
        OnRowTouched(sender);
        break;
    default:
        break;
    }
}

void CDiaryObj_diary_window_save::OnRowTouched(const CUIWindowObj* row)
{
    // One touch at a time: until UpdateOpened has taken the first, further touches are dropped.
    if (!HasState() || m_touchChosen || !m_sorter) return;
    for (int r = 0; r < kRows; ++r) {
        if (m_rows[static_cast<size_t>(r)] != row) continue;
        const int index = m_sorter->GetIndex(r);
        // A touch on a row without an entry changes nothing.
        if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return;
        // Moves the cursor to the touched row and passes the current first row back in, so the
        // list does not scroll under the finger.
        m_sorter->SetCursor(r, m_sorter->GetFirstRow());
        RefreshRows();
        // Only a flag is set here; the next UpdateOpened treats it as a decide press and calls
        // Choose.
        m_touchChosen = true;
        return;
    }
}

void CDiaryObj_diary_window_save::Refresh(int /*mode*/)
{
    // Drops the entries together with the sorter that indexes them, so the next opening reads the
    // slots again.
    m_sorter.reset();
    m_save = true;
    m_entries.clear();
    m_touchChosen = false;
}

void CDiaryObj_diary_window_save::UpdateAppear(float seconds)
{
    if (ClipProgress(appearClip) > kContentsShownAt) ShowContents(true);
    CUIWindowObj::UpdateAppear(seconds);
}

void CDiaryObj_diary_window_save::UpdateLeave(float seconds)
{
    if (ClipProgress(leaveClip) > kContentsHiddenAt) ShowContents(false);
    CUIWindowObj::UpdateLeave(seconds);
}

void CDiaryObj_diary_window_save::UpdateOpened(float /*seconds*/)
{
    if (m_sorter && m_scene != nullptr) {
        // The cursor is handled before the buttons, so a decide in the same frame applies to the
        // entry just reached. RefreshRows has to follow each move, since the rows hold no link to
        // the sorter.
        m_scene->UpdateListCursor(m_sorter.get(), m_cursorOptions, [this](int, int, int) {
            RefreshRows();
            PlaySeCursorMove();
        });
    }
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0u;
    // Decide or a touched row goes on to Choose, even if cancel is pressed in the same frame.
    if ((pressed & pel::kPadDecide) == 0 && !m_touchChosen) {
        if ((pressed & pel::kPadCancel) != 0) {
            SendEvent(DiaryEvent::kOpenDiary, 0);
            Close({}, false);
            PlaySeCancel();
        }
        return;
    }
    m_touchChosen = false;
    Choose();
}

void CDiaryObj_diary_window_save::Choose()
{
    // GetIndex(-1) gives the entry under the cursor, while a row number gives the entry in that
    // row. An empty load list ends in the null test below.
    const int index = m_sorter ? m_sorter->GetIndex(-1) : -1;
    const SlotEntry* entry = GetEntry(index);
    if (entry == nullptr) return;
    // BuildSlotList leaves unused slots out of the load list, so this catches an entry that got
    // there some other way.
    if (!m_save && !entry->used) {
        PlaySeWarning();
        return;
    }
    if (m_save && !entry->used) {
        // Saving to an empty slot overwrites nothing, so it goes ahead without a question. The
        // event's parameter tells whether the save was taken: 0 if it was, kSaveFailed if not.
        const int slot = entry->slot;
        Close({}, false);
        const bool taken = SaveGameToSlot(slot);
        SendEvent(DiaryEvent::kShowSaving, taken ? 0 : DiaryEvent::kSaveFailed);
        PlaySeDecide();
        return;
    }
    const int32_t ask = m_save ? DiaryEvent::kAskOverwrite : DiaryEvent::kAskLoad;
    // The entries stay as they are until the question is answered.
    Close([this, ask, index] { SendEvent(ask, index); }, false);
    PlaySeDecide();
}

void CDiaryObj_diary_window_save::BuildSlotList()
{
    // 1.
    m_entries.clear();
    // 2.
    for (int n = m_save ? 1 : 0; n < kSlots; ++n) {
        SlotEntry entry = MakeSlotEntry(n);
        if (!m_save && !entry.used) continue;
        m_entries.push_back(std::move(entry));
    }
    // 3.
    m_sorter = std::make_unique<CRUISortBase>(kRows, 1, static_cast<int>(m_entries.size()));
    m_sorter->Rebuild(0, -1, -1);
    m_sorter->Reset();
    SetScrollBar(kScrollBarNode, m_sorter.get());
    // 4.
    CPlaydata* playdata = GetPlaydata();
    const int current = playdata != nullptr ? playdata->Profile().currentSlot : 0;
    // Starts the cursor on the slot last in use. The sorter wants the index, not the slot: slot 5
    // is index 4 in the save list. With 0, or a slot that is not listed, the cursor stays where
    // Reset put it.
    if (current != 0) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].slot == current) {
                m_sorter->SelectItem(static_cast<int>(i));
                break;
            }
        }
    }
    // 5.
    RefreshRows();
}

void CDiaryObj_diary_window_save::RefreshRows()
{
    if (!m_sorter) return;
    const int cursor = m_sorter->GetIndex(-1);
    for (int r = 0; r < kRows; ++r) {
        CDiaryObj_diary_save_slot* row = m_rows[static_cast<size_t>(r)];
        if (row == nullptr) continue;
        const int index = m_sorter->GetIndex(r);
        if (const SlotEntry* entry = GetEntry(index)) {
            // Just one row can match the cursor's index, so the highlight leaves the old row in
            // the same pass.
            row->SetEntry(*entry, index == cursor);
        } else {
            // With two entries, for example, the third row ends up here.
            row->ShowNothing();
        }
    }
}
