// The notebook's letters and library: the lists, a letter's page, the sort window, the book.
#include "game/scenes/notebook/cmybookletter.h"

#include <algorithm>
#include <cstdio>

#include "game/scenes/notebook/cmybookscene.h"
#include "game/scenes/notebook/mybookpagekit.h"
#include "render/model/cbone.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/ctouch.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"

namespace {

// Placeholder message for labels whose text is written later with SetLabelText; labels with a
// fixed caption pass their own message id to Label instead.
constexpr int32_t kDefaultText = 22000001;
constexpr int32_t kAlignLeft = 1;
// The hold counts from the pulse after these: PreUpdate compares with "greater than", so the flag
// is set on the sixth repeat pulse.
constexpr int kHeldPulses = 5;
const char* const kBlink = "FrameBlink";


SWindowObjLabel Label(int32_t node, int32_t message = kDefaultText) { return WindowLabel(node, message); }

// Shared by the letter rows and the sort buttons, which use the same model and differ in their
// event id and their one label. Blink relies on this common model, since it addresses items 3 and
// 9 in both.
SObjTouchDesc SelectRowDesc(int32_t event, SWindowObjLabel label)
{
    const char* model = "zakka_select.zem";
    SObjTouchDesc desc;
    desc.eventId = event;
    desc.touchNodeIndex = 31;
    desc.window.Set(model, 0, -1, 0.0f, {{kBlink, 0.0f, 80.0f, 1, 9, model}}, "", "", "", {label}, {}, {});
    return desc;
}

SWindowObjDesc ListDesc(bool library)
{
    std::vector<SWindowObjChild> rows;
    // The library model holds seven rows at keys 5 to 11, the plain one eight rows at keys 2 to 9.
    // The number of rows created here also becomes the page size of the list's cursor.
    const int first = library ? 5 : 2;
    const int count = library ? 7 : 8;
    for (int key = first; key < first + count; ++key) rows.push_back({key, &CMyBookObj_200_ItemBar::Create, 0});
    SWindowObjDesc desc;
    std::vector<SWindowObjLabel> labels;
    if (library) labels.push_back(Label(2, 22000013));
    desc.SetWithoutAnimNames(library ? CMyBookObj_200_LetterMenu::kLibraryModelName
                                     : CMyBookObj_200_LetterMenu::kModelName,
                             0, -1, 0.0f, std::move(labels), std::move(rows), {});
    return desc;
}

// Labels are addressed by their position in this list, not by node: 0 is the heading, 1 to
// kBodyRows the scrolling body, then two closing lines. BuildText writes the closing lines as
// labels 9 and 10, so these positions hold for eight body rows; a change of kBodyRows has to
// change those two numbers too.
SWindowObjDesc LetterDesc()
{
    const char* model = CMyBookObj_210_Letter::kModelName;
    std::vector<SWindowObjLabel> labels = {Label(2)};
    for (int i = 0; i < CMyBookObj_210_Letter::kBodyRows; ++i) labels.push_back(Label(14 + 3 * i));
    labels.push_back(Label(38));
    labels.push_back(Label(41));
    SWindowObjDesc desc;
    desc.Set(model, 0, CMyBookObj_210_Letter::kGuideType, 0.0f, MyBookPage::Clips(model), "", "Appear", "Leave",
             std::move(labels), {}, {});
    return desc;
}

SWindowObjDesc SortDesc()
{
    const char* model = CMyBookObj_220_LetterSort::kModelName;
    std::vector<SWindowObjChild> buttons;
    // The index given to each button picks its caption, and its place among the items becomes the
    // sort key, so the order here has to match the kSortBy values.
    for (int i = 0; i < 4; ++i) buttons.push_back({3 + i, &CMyBookObj_220_Button::Create, i});
    SWindowObjDesc desc;
    desc.Set(model, 0, CMyBookObj_220_LetterSort::kGuideType, 0.0f, MyBookPage::Clips(model), "Repeat", "", "",
             {Label(8, 22000024)}, {}, std::move(buttons));
    return desc;
}

// By position, label 0 is the title, 1 the page counter and 2 onwards the lines of the page.
// RefreshPage depends on the counter standing before the lines, although its node number is higher
// than theirs.
SWindowObjDesc BookDesc()
{
    const char* model = CMyBookObj_230_Book::kModelName;
    std::vector<SWindowObjLabel> labels = {Label(2), Label(36)};
    for (int i = 0; i < CMyBookObj_230_Book::kPageLines; ++i) labels.push_back(Label(6 + 3 * i));
    SWindowObjDesc desc;
    desc.Set(model, 0, CMyBookObj_230_Book::kGuideType, 0.0f, MyBookPage::Clips(model), "", "Appear", "Leave",
             std::move(labels),
             {{CMyBookObj_230_Book::kLeftKey, &CMyBookObj_230_Book_Arrow::Create, 0},
              {CMyBookObj_230_Book::kRightKey, &CMyBookObj_230_Book_Arrow::Create, 1}},
             {});
    return desc;
}

SObjTouchDesc ArrowDesc(bool right)
{
    // Both arrows' clips are on the book page's animation.
    const char* clips = CMyBookObj_230_Book::kModelName;
    SObjTouchDesc desc;
    desc.eventId = MyBookEvent::kArrowTapped;
    desc.touchNodeIndex = 2;
    // RefreshPage plays "NextPage" and "Stop" by name on these arrows, so the names here and there
    // have to stay the same.
    desc.window.Set(right ? CMyBookObj_230_Book_Arrow::kRightModel : CMyBookObj_230_Book_Arrow::kLeftModel, 1, 18,
                    0.0f, {{"Stop", 0.0f, 0.0f, 0, 0, clips}, {"NextPage", 0.0f, 20.0f, 0, 0, clips}}, "Stop", "", "",
                    {}, {}, {});
    return desc;
}

// Cursor mark of a row or button: the blinking clip and the two items that go with it are switched
// together, so that an unselected row shows none of them.
void Blink(CUIWindowObj* row, bool on)
{
    row->SetAnimation(kBlink, on);
    row->SetItemVisible(3, on);
    row->SetItemVisible(9, on);
}

// Only while the row shows an entry (item 0 visible in its tree).
void EnableRowTap(CObjTouch* row, bool enable)
{
    pel::CUIShopModel* model = row->GetModel();
    pel::CBone* shown = model != nullptr ? model->GetNode(0) : nullptr;
    // A missing model or node counts as not shown, so such a row cannot be tapped even when
    // enabling is asked for.
    row->SetTapEnable(enable && shown != nullptr && pel::IsNodeVisible(shown, true));
}

// Works for any sender that implements CMyBookEntrySource, so a page can be opened by the list or
// by the direct entry alike. The result points into the sender's own storage: sorting the list
// puts another letter behind the same address, which is why the list sorts on kOpenQuiet, sent
// once the page has closed.
CMyBookObj_200_ItemBar_Data* EntryOf(CUIWindowObj* sender, int32_t index)
{
    auto* source = dynamic_cast<CMyBookEntrySource*>(sender);
    return source != nullptr ? source->GetBookEntry(index) : nullptr;
}

std::u16string Counter(int page, int count)
{
    char text[32];
    // Both numbers are padded to two places, so page 3 of 12 reads " 3 / 12". The text is plain
    // ASCII, which makes the widening char by char below correct.
    std::snprintf(text, sizeof text, "%2d / %2d", page, count);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Pointer 0 down, unless the quit confirmation has the screen.
bool ClickCountsAsDecide()
{
    pel::CTouch* touch = pel::CTouch::GetInstance();
    const pel::TouchPoint* point = touch != nullptr ? touch->FindTouch(0) : nullptr;
    // FindTouch can give null when there is no such pointer, and the touch object itself may not
    // exist; both count as no click.
    return point != nullptr && point->held != 0 && !pel::CTaskMng::ExistsTask(CMyBookObj_210_Letter::kQuitTask);
}

void EndScene(CRUIBaseScene* scene)
{
    // In a scene of another type the cast gives null and nothing happens.
    if (auto* book = dynamic_cast<CMyBookScene*>(scene)) book->End();
}

// A reading window's close: one opened directly ends the notebook, else
// its opener opens again quietly.
void CloseReading(CUIWindowObj& window, bool direct, CUIWindowObj* opener, uint8_t& finished)
{
    // The callback may run after this function has returned, so direct and opener are captured by
    // value. The window and finished are held by reference and have to live until then; both
    // callers pass a member of the window itself as finished.
    window.Close(
        [&window, direct, opener, &finished] {
            if (direct) {
                finished = 1;
            } else {
                CUIWindowObj::SendEventTo(opener, &window, MyBookEvent::kOpenQuiet, 0, true, 0, 0);
            }
        },
        false);
}

} // namespace

// --- list rows ---

CMyBookObj_200_ItemBar::CMyBookObj_200_ItemBar(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CObjTouch(scene, parentWindow_, SelectRowDesc(MyBookEvent::kNoEntry, Label(14)))
{
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_200_ItemBar::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                            intptr_t)
{
    return std::make_shared<CMyBookObj_200_ItemBar>(scene, parentWindow_);
}

// Enabling goes through the visibility test, so switching the whole list back on leaves the empty
// rows untappable.
void CMyBookObj_200_ItemBar::SetTouchEnable(bool enable) { EnableRowTap(this, enable); }

int32_t CMyBookObj_200_ItemBar::OnTap()
{
    // The row does not know which entry it shows, as that changes with scrolling. It just reports
    // the tap, and the list works out the entry from the sender.
    SendEvent(MyBookEvent::kLetterRowTapped, 0);
    return MyBookEvent::kLetterRowTapped;
}

// --- letter list ---

CMyBookObj_200_LetterMenu::CMyBookObj_200_LetterMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, int32_t mode,
                                                     int32_t item, bool library)
    : CUIWindowObj(scene, parentWindow_, ListDesc(library)), m_mode(mode), m_item(item),
      m_scrollItem(library ? 13 : 11)
{
    // The position in m_rows is used as the slot number on screen, in RefreshRows and for the
    // cursor, so the children have to come in display order.
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        if (auto* row = dynamic_cast<CMyBookObj_200_ItemBar*>(child.get())) m_rows.push_back(row);
    }
    m_options = {false, true, true, true, true, false, true, false, true, false, mode == kLetterListRead};
    // Has to run after m_rows is filled, because the cursor takes its page size from it, and
    // before the guide is chosen below, which depends on whether there are entries.
    BuildEntries();
    SetActive(false);
    // The same condition under which InputState opens the sort window: the read list or the full
    // list, with at least one entry. Change both together.
    if ((mode == kLetterListRead || mode == kLetterListAll) && !m_entries.empty()) guideType = kGuideType;
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_200_LetterMenu::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                               intptr_t userData)
{
    // The user data packs two values: the mode above bit 16 and the letter in the low 16 bits. For
    // example 0x10003 is mode 1 with letter 3. The masked letter can't be negative, so a request
    // for a whole list needs a number at or above the letter count, such as 0xFFFF.
    return std::make_shared<CMyBookObj_200_LetterMenu>(scene, parentWindow_, static_cast<int32_t>(userData >> 16),
                                                       static_cast<int32_t>(userData & 0xFFFF), false);
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_200_LetterMenu::CreateLibrary(CRUIBaseScene* scene,
                                                                      CUIWindowObj* parentWindow_, intptr_t userData)
{
    return std::make_shared<CMyBookObj_200_LetterMenu>(scene, parentWindow_, static_cast<int32_t>(userData >> 16),
                                                       static_cast<int32_t>(userData & 0xFFFF), true);
}

// Gathers the letters of the list's mode and then makes a cursor sized to them. The entries stay
// in id order here; sorting is left to SortEntries.
void CMyBookObj_200_LetterMenu::BuildEntries()
{
    m_entries.clear();
    CalendarLetterView* view = GetCalendarLetterView();
    const auto add = [this, view](CalendarLetterView::NotebookLetter&& row) {
        // Letters without a title get no row, even when one was asked for by number.
        if (row.title.empty()) return;
        CMyBookObj_200_ItemBar_Data entry;
        entry.title = row.title;
        entry.icon = row.iconName;
        entry.arrival = static_cast<int16_t>(view->GetLetterArrival(row.id));
        entry.isNew = entry.wasNew = m_mode == kLetterListNew ? 1 : 0;
        // The move comes last, since the title, icon name and id are read from row above.
        entry.letter = std::move(row);
        m_entries.push_back(std::move(entry));
    };
    // A valid letter number lists that one letter, whatever the mode and without the enabled test.
    // Any other number lists all letters that pass the mode's test below.
    if (m_item >= 0 && m_item < view->GetLetterCount()) {
        std::optional<CalendarLetterView::NotebookLetter> row = view->GetNotebookLetter(m_item);
        if (row) add(std::move(*row));
    } else {
        const int32_t count = view->GetLetterCount();
        for (int32_t id = 0; id < count; ++id) {
            std::optional<CalendarLetterView::NotebookLetter> row = view->GetNotebookLetter(id);
            if (!row || !row->enabled) continue;
            bool listed = false;
            switch (m_mode) {
            case kLetterListRead:
                listed = view->IsLetterRead(id);
                break;
            case kLetterListNew:
                // Quiet letters are left out of the new list even while they are waiting.
                listed = view->IsLetterWaiting(id) && !row->quiet;
                break;
            case kLetterListLibrary:
                // The library needs both a book and its unlock, while the book list further down
                // takes each enabled book, unlocked or not.
                listed = row->book && view->IsNotebookTextUnlocked(id);
                break;
            case kLetterListAll:
                listed = row->mail;
                break;
            case kLetterListBooks:
                listed = row->book;
                break;
            default:
                break;
            }
            if (listed) add(std::move(*row));
        }
        // The shelf is used once.
        if (m_mode == kLetterListLibrary) view->ClearNotebookTextUnlocks();
    }
    m_cursor = std::make_unique<CRUISortBase>(static_cast<int>(m_rows.size()), 1, static_cast<int>(m_entries.size()));
    m_cursor->Rebuild();
    // The cursor was just replaced, so the scroll bar has to be given the new one.
    SetScrollBar(m_scrollItem, m_cursor.get());
}

CMyBookObj_200_ItemBar_Data* CMyBookObj_200_LetterMenu::GetBookEntry(int32_t index)
{
    return IsEntry(index) ? &m_entries[static_cast<size_t>(index)] : nullptr;
}

bool CMyBookObj_200_LetterMenu::IsEntry(int j) const
{
    // Takes an index into the entries, not a slot. Callers pass -1 when there is no cursor, and a
    // slot past the end of a short list gives no entry either.
    return m_cursor && m_cursor->GetValidCount() > 0 && j >= 0 && j < static_cast<int>(m_entries.size());
}

// Only notes the wish. The sort itself runs at the next kOpenQuiet, which the sort window sends
// once it has faded out, and the cursor then goes back to the first entry.
void CMyBookObj_200_LetterMenu::SetSortKey(int32_t key)
{
    m_sortKey = key;
    m_resort = 1;
    m_resetCursor = 1;
}

void CMyBookObj_200_LetterMenu::SortEntries()
{
    const int32_t key = m_sortKey;
    // The sort is stable, so equal entries keep the order they had: sorting by icon and then by
    // group leaves the letters of one group in icon order. The comparisons read the letter
    // unchecked, which holds because BuildEntries fills it for each entry it adds.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [key](const CMyBookObj_200_ItemBar_Data& a, const CMyBookObj_200_ItemBar_Data& b) {
                         switch (key) {
                         case kSortByIcon:
                             return a.letter->icon < b.letter->icon;
                         case kSortByGroup:
                             return a.letter->value < b.letter->value;
                         case kSortByKind:
                             return a.letter->category < b.letter->category;
                         default:
                             // New letters come first, and within new and read the later arrival
                             // leads. New letters with arrivals 3 and 5 and a read one with 9 are
                             // ordered new 5, new 3, read 9.
                             if (a.isNew != b.isNew) return a.isNew > b.isNew;
                             return a.arrival > b.arrival;
                         }
                     });
}

void CMyBookObj_200_LetterMenu::RefreshRows()
{
    // The slot is the cursor's place on screen, whereas j below is the entry shown in a slot. They
    // differ once the list has scrolled, so the blink compares slots and the texts use j.
    const int slot = m_cursor ? m_cursor->GetCursor().first : -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CMyBookObj_200_ItemBar* row = m_rows[i];
        const int j = m_cursor ? m_cursor->GetIndex(static_cast<int>(i)) : -1;
        if (!MyBookPage::ShowMenuRow(*row, IsEntry(j))) continue;
        const CMyBookObj_200_ItemBar_Data& entry = m_entries[static_cast<size_t>(j)];
        row->SetItemVisible(25, entry.isNew != 0);
        row->SetLabelText(0, entry.title);
        // A row is reused for other entries as the list scrolls, so item 10 is set in both
        // branches; otherwise a row would keep the state left by its previous entry.
        if (!entry.icon.empty()) {
            row->SetItemTexture(11, entry.icon);
            row->SetItemVisible(10, true);
        } else {
            row->SetItemVisible(10, false);
        }
        Blink(row, static_cast<int>(i) == slot);
    }
}

void CMyBookObj_200_LetterMenu::SetTouchEnable(bool enable)
{
    for (CMyBookObj_200_ItemBar* row : m_rows) row->SetTouchEnable(enable);
}

// Counts the repeat pulses of a held decide button. Frames between two pulses leave the count
// alone, and releasing the button sets it to 0. The resulting flag lets InputState open letters
// without a new press, and the letter page reads the same flag through holdLink.
void CMyBookObj_200_LetterMenu::PreUpdate(float /*seconds*/)
{
    if (input == nullptr) return;
    if ((input->GetRepeat() & pel::kPadDecide) != 0) {
        ++m_heldCount;
    } else if ((input->GetCurrent() & pel::kPadDecide) == 0) {
        m_heldCount = 0;
    }
    m_heldDecide = m_heldCount > kHeldPulses ? 1 : 0;
}

void CMyBookObj_200_LetterMenu::UpdateOpened(float /*seconds*/)
{
    if (IsStateFirstFrame()) SetState([this](float s) { InputState(s); });
}

void CMyBookObj_200_LetterMenu::InputState(float /*seconds*/)
{
    // Undoes the disabling done by OpenSelected or by the sort window when the list takes input
    // again.
    if (IsStateFirstFrame()) SetDisabled(false);
    if (input == nullptr) return;
    const uint32_t pressed = input->GetPressed();
    // A held button also needs a pulse in this frame, so a letter is opened on the rhythm of the
    // repeat and not on each frame.
    if ((pressed & pel::kPadDecide) != 0 || (m_heldDecide != 0 && (input->GetRepeat() & pel::kPadDecide) != 0)) {
        OpenSelected();
        return;
    }
    if ((pressed & pel::kPadStart) != 0 || input->IsKeyTrigger(kSortKeyF)) {
        if ((m_mode == kLetterListRead || m_mode == kLetterListAll) && !m_entries.empty()) {
            // The handler is cleared before the event goes out, so the list takes no more input
            // behind the sort window; row taps stop too, as OnEvent tests HasState.
            SetState({});
            SendEvent(MyBookEvent::kOpenSort, 0);
        }
        // Returns even when there is nothing to sort, so the cursor does not move in the frame of
        // this press.
        return;
    }
    if (m_scene != nullptr && m_cursor) {
        m_scene->UpdateListCursor(m_cursor.get(), m_options, [this](int, int, int) {
            RefreshRows();
            PlaySeCursorMove();
        });
    }
}

void CMyBookObj_200_LetterMenu::OpenSelected()
{
    const int j = m_cursor ? m_cursor->GetIndex() : -1;
    if (!IsEntry(j)) return;
    SetState({});
    SetDisabled(true);
    CMyBookObj_200_ItemBar_Data& entry = m_entries[static_cast<size_t>(j)];
    // Points at a member of this list, so the entry may be used only while the list exists. wasNew
    // keeps the state from before the flag is cleared below, because the letter page needs it to
    // decide whether holding the button closes it.
    entry.holdLink = &m_heldDecide;
    entry.wasNew = entry.isNew;
    if (entry.isNew != 0) {
        // The list is sorted again on return; the cursor keeps its place,
        // which then holds the next new letter.
        entry.isNew = 0;
        // For example, in the default order with new letters A (arrival 5) and B (3) and a read C
        // (9), the cursor is on A in slot 0. Once A is read the order becomes B, C, A, and slot 0
        // holds B.
        m_resort = 1;
        m_resetCursor = 0;
    }
    CalendarLetterView* view = GetCalendarLetterView();
    // The entry's own flag and the calendar's record are separate; this updates the record, and
    // just for the new list, where the letter may still be waiting.
    if (m_mode == kLetterListNew && entry.letter && view->IsLetterWaiting(entry.letter->id)) {
        view->MarkLetterRead(entry.letter->id);
    }
    // Sent after the entry is complete, as the page fetches it by this index. The library opens
    // its entries in the paged book, the other modes in the scrolling letter page.
    SendEvent(m_mode == kLetterListLibrary ? MyBookEvent::kOpenBook : MyBookEvent::kOpenLetter, j);
    SetTouchEnable(false);
}

void CMyBookObj_200_LetterMenu::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    if (event == MyBookEvent::kOpenQuiet) {
        // m_resetCursor counts only together with m_resort. Both places that ask for a sort set it
        // as well, so it need not be cleared here.
        if (m_resort != 0) {
            SortEntries();
            if (m_resetCursor != 0 && m_cursor) m_cursor->SelectItem(0);
        }
        m_resort = 0;
        // The rows have to be redrawn before touch comes back on, because enabling a row tests
        // whether it currently shows an entry.
        RefreshRows();
        SendEvent(MyBookEvent::kTouchAgain, 0);
        SetTouchEnable(true);
    } else if (event == MyBookEvent::kOpenSort) {
        SetTouchEnable(false);
    } else if (event == MyBookEvent::kLetterRowTapped && HasState()) {
        // A negative result means the tap opens nothing.
        if (MyBookPage::TakeRowTap(
                *this, m_rows, sender, m_cursor.get(), [this](int j) { return IsEntry(j); },
                [this] { RefreshRows(); }) >= 0) {
            OpenSelected();
        }
    }
}

// --- letter page ---

CMyBookObj_210_Letter::CMyBookObj_210_Letter(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, LetterDesc())
{
    for (size_t i = 1; i <= static_cast<size_t>(kBodyRows); ++i) SetLabelMode(i, true);
    SetActive(false);
}

CMyBookObj_210_Letter::~CMyBookObj_210_Letter()
{
    // Takes the click binding back if the page is destroyed while open; otherwise clicks would go
    // on counting as decide. Once closed, the binding is already gone.
    if (m_open && input != nullptr) input->RemovePadCallback(kClickBinding);
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_210_Letter::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                           intptr_t)
{
    return std::make_shared<CMyBookObj_210_Letter>(scene, parentWindow_);
}

void CMyBookObj_210_Letter::BuildText()
{
    if (m_entry == nullptr || !m_entry->letter) return;
    std::vector<CalendarLetterView::NotebookLine> lines =
        GetCalendarLetterView()->GetNotebookLines(m_entry->letter->id, kBodyRows);
    if (lines.empty()) return;
    m_lines = std::move(lines);
    const int n = static_cast<int>(m_lines.size());
    if (n > 2) {
        SetLabelText(9, m_lines[static_cast<size_t>(n - 2)].text);
        SetLabelText(10, m_lines[static_cast<size_t>(n - 1)].text);
        m_bodyCount = n - 2;
    } else {
        SetLabelText(9, u"");
        SetLabelText(10, u"");
        m_bodyCount = n;
    }
    SetLabelText(0, m_lines.front().text);
    // A new cursor for each letter, so reading starts at the top. The 1 taken off is the heading,
    // which does not scroll.
    m_cursor = std::make_unique<CRUISortBase>(kBodyRows, 1, std::max(0, m_bodyCount - 1));
    m_cursor->Rebuild();
    RefreshLines();
}

void CMyBookObj_210_Letter::RefreshLines()
{
    const int top = m_cursor ? m_cursor->GetFirstRow() : 0;
    for (int i = 1; i <= kBodyRows; ++i) {
        const int k = top + i;
        const auto label = static_cast<size_t>(i);
        if (k < m_bodyCount && k < static_cast<int>(m_lines.size())) {
            SetLabelText(label, m_lines[static_cast<size_t>(k)].text);
            SetLabelAlign(label, m_lines[static_cast<size_t>(k)].align);
        } else {
            SetLabelText(label, u"");
            // The alignment is reset with the text, as scrolling may have left that of another
            // line.
            SetLabelAlign(label, kAlignLeft);
        }
    }
}

void CMyBookObj_210_Letter::OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter)
{
    if (event == MyBookEvent::kOpenLetter) {
        m_entry = EntryOf(sender, parameter);
        // The texts are in place before Open, so the page appears with its content. The entry has
        // to be fetched first.
        BuildText();
        m_sender = sender;
        m_open = true;
        Open({}, true, false);
        if (input != nullptr) input->AddCallback(kClickBinding, &ClickCountsAsDecide, pel::kPadDecide);
    } else if (event == MyBookEvent::kCloseLetter && m_open) {
        // Cleared first, so that a second close request during the closing does nothing.
        m_open = false;
        CloseReading(*this, m_entry != nullptr && m_entry->direct != 0, m_sender, m_finished);
        if (input != nullptr) input->RemovePadCallback(kClickBinding);
    }
}

void CMyBookObj_210_Letter::UpdateOpened(float /*seconds*/)
{
    if (input == nullptr) return;
    const uint32_t pressed = input->GetPressed();
    if ((pressed & (pel::kPadDecide | pel::kPadCancel)) != 0) {
        SendEvent(MyBookEvent::kCloseLetter, 0);
        return;
    }
    // With decide held down in the list, a letter that was new closes itself on the next pulse and
    // the list opens the following one. A letter already read stays until a fresh press. The
    // pointer may be null, as not each opener sets it.
    if (m_entry != nullptr && m_entry->wasNew != 0 && m_entry->holdLink != nullptr && *m_entry->holdLink != 0 &&
        (input->GetRepeat() & pel::kPadDecide) != 0) {
        SendEvent(MyBookEvent::kCloseLetter, 0);
        return;
    }
    // Scrolls just when the body is longer than the page; a shorter letter leaves the cursor
    // alone.
    if (m_cursor && m_cursor->GetEntryCount() > kBodyRows && m_scene != nullptr) {
        m_scene->UpdateListCursor(m_cursor.get(), m_options, [this](int, int, int) {
            RefreshLines();
            PlaySeCursorMove();
        });
    }
}

// --- sort window ---

CMyBookObj_220_Button::CMyBookObj_220_Button(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, int index)
    : CObjTouch(scene, parentWindow_, SelectRowDesc(MyBookEvent::kSortTapped, Label(20, 22000028 + index)))
{
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_220_Button::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                           intptr_t userData)
{
    return std::make_shared<CMyBookObj_220_Button>(scene, parentWindow_, static_cast<int>(userData));
}

void CMyBookObj_220_Button::SetSelected(bool selected) { Blink(this, selected); }

int32_t CMyBookObj_220_Button::OnTap()
{
    SendEvent(MyBookEvent::kSortTapped, 0);
    MenuSePlay(SE_DECIDE);
    return MyBookEvent::kSortTapped;
}

CMyBookObj_220_LetterSort::CMyBookObj_220_LetterSort(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, SortDesc())
{
    // The counts have to match the four buttons made in SortDesc.
    CreateListSort(4, 1, 4, false, true, true);
    SelectListIndex(0);
    SetActive(false);
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_220_LetterSort::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                               intptr_t)
{
    return std::make_shared<CMyBookObj_220_LetterSort>(scene, parentWindow_);
}

void CMyBookObj_220_LetterSort::SetTouchEnable(bool enable)
{
    for (const std::shared_ptr<CRUIBaseObj>& item : items) item->SetTouchEnable(enable);
}

// Puts the cursor on the key the list is sorted by now, or on the first button without a list.
// m_sender has to be set before this is called.
void CMyBookObj_220_LetterSort::Refresh(int /*mode*/) { SelectListIndex(m_sender != nullptr ? m_sender->GetSortKey() : 0); }

void CMyBookObj_220_LetterSort::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    if (event == MyBookEvent::kOpenSort) {
        m_sender = dynamic_cast<CMyBookObj_200_LetterMenu*>(sender);
        Refresh(0);
        PlaySeWindowOpen();
        if (m_scene != nullptr && m_scene->GetButtonGuide() != nullptr) m_scene->GetButtonGuide()->PushGuide(kGuideType);
        // The window opens for input and touch when the fade has ended, so nothing can be chosen
        // while it is still appearing.
        StartFade(0.0f, 1.0f, kFadeSeconds, 0, {}, [this] {
            if (m_sender != nullptr) m_sender->SetDisabled(true);
            Open({}, false, false);
            SetTouchEnable(true);
        }, false);
    } else if (event == MyBookEvent::kCloseSort) {
        if (m_sender != nullptr) m_sender->SetDisabled(false);
        // The list is told to reopen at the end of the fade, after the guide is removed and the
        // window closed; that event is what applies a newly chosen order. Touch goes off at once
        // below, so no button can be tapped during the fade.
        StartFade(1.0f, 0.0f, kFadeSeconds, 0, {}, [this] {
            if (m_scene != nullptr && m_scene->GetButtonGuide() != nullptr) {
                m_scene->GetButtonGuide()->RemoveGuide(kGuideType);
            }
            Close({}, true);
            SendEventTo(m_sender, this, MyBookEvent::kOpenQuiet, 0, true, 0, 0);
        }, false);
        SetTouchEnable(false);
    } else if (event == MyBookEvent::kSortTapped) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].get() != sender) continue;
            SelectListIndex(static_cast<int>(i));
            const int k = GetListIndex();
            // The button's index is used directly as the sort key. It has to reach the list before
            // the close, whose final event runs the sort.
            if (k >= 0 && k < 4 && m_sender != nullptr) m_sender->SetSortKey(k);
            SendEvent(MyBookEvent::kCloseSort, 0);
            break;
        }
    }
}

void CMyBookObj_220_LetterSort::UpdateOpened(float /*seconds*/)
{
    if (input != nullptr && (input->GetPressed() & pel::kPadCancel) != 0) {
        // Cancelling skips SetSortKey, so the list comes back in the order it had.
        SendEvent(MyBookEvent::kCloseSort, 0);
        return;
    }
    MoveListCursor(true, true, nullptr, nullptr, nullptr);
}

// --- book page ---

CMyBookObj_230_Book_Arrow::CMyBookObj_230_Book_Arrow(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, bool right)
    : CPageArrowObj(scene, parentWindow_, ArrowDesc(right))
{
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_230_Book_Arrow::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                               intptr_t userData)
{
    return std::make_shared<CMyBookObj_230_Book_Arrow>(scene, parentWindow_, userData != 0);
}

CMyBookObj_230_Book::CMyBookObj_230_Book(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, BookDesc())
{
    // The arrows are told apart by the node they hang on. Either may stay null, which RefreshPage
    // checks for.
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        auto* arrow = dynamic_cast<CMyBookObj_230_Book_Arrow*>(child.get());
        if (arrow == nullptr) continue;
        (arrow->GetAttachNode() == kLeftKey ? m_left : m_right) = arrow;
    }
    SetActive(false);
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_230_Book::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CMyBookObj_230_Book>(scene, parentWindow_);
}

void CMyBookObj_230_Book::OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter)
{
    if (event == MyBookEvent::kOpenBook) {
        m_entry = EntryOf(sender, parameter);
        if (m_entry != nullptr && m_entry->letter) {
            std::vector<CalendarLetterView::NotebookLine> lines =
                GetCalendarLetterView()->GetNotebookLines(m_entry->letter->id, kPageLines);
            if (!lines.empty()) {
                m_lines = std::move(lines);
                SetLabelText(0, m_lines.front().text);
                // Set before RefreshPage, so that the first page counts as already shown and no
                // arrow plays its turning clip on opening.
                m_lastShown = 1;
                m_cursor = std::make_unique<CRUISortBase>(kPageLines, 1, static_cast<int>(m_lines.size()) - 1);
                m_cursor->Rebuild();
                RefreshPage();
            }
        }
        m_sender = sender;
        m_open = true;
        Open({}, true, false);
    } else if (event == MyBookEvent::kCloseBook && m_open) {
        m_open = false;
        CloseReading(*this, m_entry != nullptr && m_entry->direct != 0, m_sender, m_finished);
    } else if (event == MyBookEvent::kArrowTapped && m_open && (sender == m_left || sender == m_right)) {
        // Stepping beyond either end is left to GoToLine, which refuses it.
        GoToLine(sender == m_left ? GetTop() - kPageLines : GetTop() + kPageLines);
    }
}

// t counts from the first line after the title. A target out of range is refused, not clamped:
// with 25 such lines and pages of 10, a step from 20 to 30 leaves the page as it is and plays no
// sound.
bool CMyBookObj_230_Book::GoToLine(int t)
{
    const int count = static_cast<int>(m_lines.size()) - 1;
    if (!m_cursor || t < 0 || t >= count) return false;
    m_cursor->SetCursor(0, t);
    RefreshPage();
    PlaySeCursorMove();
    return true;
}

void CMyBookObj_230_Book::RefreshPage()
{
    if (!m_cursor) return;
    const int n = static_cast<int>(m_lines.size());
    const int t = GetTop();
    for (int i = 2; i <= kPageLines + 1; ++i) {
        const int k = t + i - 1;
        const auto label = static_cast<size_t>(i);
        if (k < n) {
            SetLabelText(label, m_lines[static_cast<size_t>(k)].text);
            SetLabelAlign(label, m_lines[static_cast<size_t>(k)].align);
        } else {
            SetLabelText(label, u"");
            SetLabelAlign(label, kAlignLeft);
        }
    }
    // With pages of 10, 31 lines and t = 20, there are 3 pages and this is page 3, so the left
    // arrow is enabled and the right one is not.
    const int pages = (n - 1) / kPageLines;
    const int page = t / kPageLines + 1;
    SetLabelText(1, Counter(page, pages));
    if (m_left != nullptr) m_left->SetEnabled(t / kPageLines > 0);
    if (m_right != nullptr) m_right->SetEnabled(page < pages);
    // Only a change of page plays a clip, on the arrow of the direction taken; the other is put
    // back to rest. Scrolling within a page leaves both alone.
    if (page != m_lastShown && m_left != nullptr && m_right != nullptr) {
        CMyBookObj_230_Book_Arrow* turning = page > m_lastShown ? m_right : m_left;
        CMyBookObj_230_Book_Arrow* other = turning == m_right ? m_left : m_right;
        turning->PlayNamedClip("NextPage");
        other->PlayNamedClip("Stop");
    }
    m_lastShown = page;
}

void CMyBookObj_230_Book::UpdateOpened(float /*seconds*/)
{
    if (input == nullptr) return;
    const uint32_t pressed = input->GetPressed();
    // Tested before the check below, so that a book of a single page can still be closed.
    if ((pressed & pel::kPadCancel) != 0) {
        SendEventTo(this, this, MyBookEvent::kCloseBook, 0, true, 0, 0);
        return;
    }
    if (!m_cursor || m_cursor->GetMaxRows() >= m_cursor->GetEntryCount()) return;
    if ((pressed & pel::kPadDecide) != 0) {
        // On the last page this does nothing: unlike in the letter page, decide never closes the
        // book.
        GoToLine(GetTop() + kPageLines);
        return;
    }
    if (m_scene != nullptr) {
        m_scene->UpdateListCursor(m_cursor.get(), m_options, [this](int, int, int) {
            RefreshPage();
            PlaySeCursorMove();
        });
    }
}

// --- direct entry ---

namespace {

SWindowObjDesc DirectDesc()
{
    SWindowObjDesc desc;
    // The letter page is the sole child, which is what lets the constructor take it from the front
    // of children.
    desc.SetWithoutAnimNames(CMyBookObj_020_LetterDirect::kModelName, 0, -1, 0.0f, {},
                             {{-1, &CMyBookObj_210_Letter::Create, 0}}, {});
    return desc;
}

} // namespace

CMyBookObj_020_LetterDirect::CMyBookObj_020_LetterDirect(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                         int32_t index)
    : CUIWindowObj(scene, parentWindow_, DirectDesc())
{
    if (!children.empty()) m_letter = dynamic_cast<CMyBookObj_210_Letter*>(children.front().get());
    CalendarLetterView* view = GetCalendarLetterView();
    // A number outside the calendar's range falls back to a fixed letter instead of failing.
    const int32_t c = index >= 0 && index < view->GetLetterCount() ? index : kFallbackLetter;
    // A letter already read is not delivered again.
    if (!view->IsLetterRead(c)) {
        // Delivered and at once read.
        view->DeliverLetter(c);
        view->MarkLetterRead(c);
    }
    // Fetched after the delivery above, as is the arrival below, so the entry reflects the
    // letter's state once delivered.
    m_entry.letter = view->GetNotebookLetter(c);
    if (m_entry.letter) {
        m_entry.icon = m_entry.letter->iconName;
        m_entry.title = m_entry.letter->title;
    }
    m_entry.arrival = static_cast<int16_t>(view->GetLetterArrival(c));
    // Makes CloseReading set the page's finished flag instead of reopening a list.
    m_entry.direct = 1;
    // Comes last, because the page asks back through GetBookEntry for entry 0 and needs it filled.
    // The page keeps a pointer to m_entry, which lives in this window.
    SendEventTo(m_letter, this, MyBookEvent::kOpenLetter, 0, true, 0, 0);
}

CMyBookObj_200_ItemBar_Data* CMyBookObj_020_LetterDirect::GetBookEntry(int32_t index)
{
    return index == 0 ? &m_entry : nullptr;
}

void CMyBookObj_020_LetterDirect::UpdateOpened(float /*seconds*/)
{
    // The page itself does not end the notebook; its finished flag is checked here on each update.
    if (m_letter != nullptr && m_letter->IsFinished()) EndScene(m_scene);
}
