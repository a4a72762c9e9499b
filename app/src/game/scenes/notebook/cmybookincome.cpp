// The notebook's account book: rows of income, expense and net by day, season and year.
#include "game/scenes/notebook/cmybookincome.h"

#include <algorithm>

#include "game/scenes/notebook/cmybookscene.h"
#include "game/scenes/notebook/mybookpagekit.h"
#include "sys/input/ccontrollerold.h"
#include "sys/string/messagetext.h"
#include "ui/gamestate/calendarletterview.h"
#include "ui/gamestate/recordsview.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"

namespace {

constexpr int32_t kRowText = 22000022;
constexpr int32_t kTabCaption = 22000039;
constexpr int32_t kTotalCaption = 22000042;
constexpr uint32_t kDayMessage = 30000011;
constexpr uint32_t kSeasonNameMessage = 33000011;
constexpr int kScrollItem = 21;
constexpr int32_t kDaysPerSeason = 30;
constexpr int32_t kSeasonCount = 4;
constexpr int32_t kYearCap = 200;
constexpr int32_t kYearHighCap = 29;
constexpr uint32_t kSeasonRows = 4;
constexpr uint32_t kYearRows = 200;
constexpr const pel::UIColor kRed{214.0f / 255.0f, 11.0f / 255.0f, 11.0f / 255.0f, 1.0f};
constexpr const pel::UIColor kBlue{44.0f / 255.0f, 122.0f / 255.0f, 202.0f / 255.0f, 1.0f};
// Zero alpha marks "no colour of its own": SetEntry tests only the alpha and then falls back on
// the label's colour.
constexpr const pel::UIColor kNone{0.0f, 0.0f, 0.0f, 0.0f};

SWindowObjDesc ItemDesc()
{
    std::vector<SWindowObjLabel> labels;
    // Six labels at 2, 5, 8, 11, 14 and 17. The first three take day, weekday and season or year
    // name; the last three take income, expense and net, and differ in the final argument.
    for (int i = 0; i < 6; ++i) labels.push_back(WindowLabel(2 + 3 * i, kRowText, i < 3 ? 0 : 2));
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CMyBookObj_160_Item::kModelName, 0, -1, 0.0f, std::move(labels), {}, {});
    return desc;
}

SWindowObjDesc ItemTopDesc()
{
    std::vector<SWindowObjChild> rows;
    for (int key = 0; key < CMyBookObj_160_ItemTop::kRowCount; ++key) rows.push_back({key, &CMyBookObj_160_Item::Create, 0});
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CMyBookObj_160_ItemTop::kModelName, 0, -1, 0.0f, {}, std::move(rows), {});
    return desc;
}

SObjTouchDesc TabDesc(int tab)
{
    const char* model = CMyBookObj_160_TabButton::kModelName;
    SObjTouchDesc desc;
    // The tab number is coded into the event; the page's OnEvent gets it back by subtracting
    // kFirstTabEvent.
    desc.eventId = CMyBookObj_160_Income::kFirstTabEvent + tab;
    desc.touchNodeIndex = 8;
    desc.window.Set(model, 0, -1, 0.0f, {{"FrameBlink", 0.0f, 100.0f, 1, 0, model}}, "", "", "",
                    {WindowLabel(5, kTabCaption + tab)}, {}, {});
    return desc;
}

SWindowObjDesc SubtitleDesc(int line)
{
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CMyBookObj_160_Subtitle::kModelName, 0, -1, 0.0f,
                             {WindowLabel(1, kTotalCaption + line, 0), WindowLabel(4, kTotalCaption + line, 0)},
                             {}, {});
    return desc;
}

SWindowObjDesc IncomeDesc()
{
    // The order is relied on by the page's constructor: first the total lines, then the lists,
    // each kTabCount long. The creation parameter is the line number for the former and the
    // builder for the latter.
    std::vector<SWindowObjChild> children;
    for (int k = 0; k < CMyBookObj_160_Income::kTabCount; ++k) {
        children.push_back({14 + k, &CMyBookObj_160_Subtitle::Create, k});
    }
    for (int t = 0; t < CMyBookObj_160_Income::kTabCount; ++t) {
        children.push_back({-1, &CMyBookObj_160_ItemTop::Create, t});
    }
    std::vector<SWindowObjChild> buttons;
    for (int t = 0; t < CMyBookObj_160_Income::kTabCount; ++t) {
        buttons.push_back({7 + t, &CMyBookObj_160_TabButton::Create, t});
    }
    const char* model = CMyBookObj_160_Income::kModelName;
    SWindowObjDesc desc;
    desc.Set(model, 0, CMyBookObj_160_Income::kGuideType, 0.0f, MyBookPage::Clips(model), "Repeat", "", "",
             {WindowLabel(3, kRowText)}, std::move(children), std::move(buttons));
    return desc;
}

// The books' day: before 06:00 the running day still counts as the one
// before, with its weekday.
struct BookDay {
    int32_t season = 0;
    int32_t day = 0;
    int32_t weekday = 0;
    bool early = false;
};

// Clamps season to 0..3 and day to 0..29, works out the weekday, then steps back one day when the
// hour is below 6. Season 0, day 0 at 05:00 becomes season 3, day 29; the year is not part of the
// result, so BuildYears makes its own step back.
BookDay BookDayOf(const CalendarDate& c)
{
    BookDay b;
    b.season = std::clamp(c.season, 0, kSeasonCount - 1);
    b.day = std::clamp(c.day, 0, kDaysPerSeason - 1);
    // Counts days at 120 a year. yearHigh can be left out because seven years are 840 days, a
    // multiple of 7. Year 1, season 2, day 10 gives 120 + 60 + 10 + 720 = 910, which is weekday 0.
    const int64_t n = 120 * int64_t{c.yearLow} + 30 * int64_t{b.season} + b.day + 720;
    // The second modulo keeps the result in 0..6 even for a negative count, since % keeps the sign
    // in C++.
    b.weekday = static_cast<int32_t>(((n % 7) + 7) % 7);
    b.early = c.hour < 6;
    if (b.early) {
        if (b.day > 0) {
            --b.day;
        } else {
            b.season = b.season == 0 ? kSeasonCount - 1 : b.season - 1;
            b.day = kDaysPerSeason - 1;
        }
        // The weekday was computed for the running day, so it has to step back along with the
        // date.
        b.weekday = b.weekday == 0 ? 6 : b.weekday - 1;
    }
    return b;
}

} // namespace

// --- row ---

CMyBookObj_160_Item::CMyBookObj_160_Item(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, ItemDesc())
{
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_160_Item::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CMyBookObj_160_Item>(scene, parentWindow_);
}

// Fills the row window for whichever entry scrolls into it. Fields with empty text are hidden,
// which is how one layout serves day rows (texts 0 and 1) as well as season and year rows (text
// 2).
void CMyBookObj_160_Item::SetEntry(const CMyBookObj_160_Item_Data& row)
{
    // Undoes the hiding that RefreshRows applies to rows past the end of the list.
    SetItemVisible(0, true);
    for (size_t i = 0; i < row.text.size(); ++i) {
        SetSubItemVisible(i, !row.text[i].empty());
        SetLabelText(i, row.text[i]);
    }
    if (!row.text[1].empty()) {
        // Day and weekday share one colour, so a coloured date is coloured as a whole.
        const pel::UIColor date = row.dateColour.a != 0.0f ? row.dateColour : GetLabelColor(1);
        SetLabelColor(0, date);
        SetLabelColor(1, date);
    }
    if (!row.text[5].empty()) SetLabelColor(5, row.netColour.a != 0.0f ? row.netColour : GetLabelColor(5));
}

// --- tab list ---

CMyBookObj_160_ItemTop::CMyBookObj_160_ItemTop(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, int builder)
    : CUIWindowObj(scene, parentWindow_, ItemTopDesc()), m_builder(builder)
{
    // The row windows must be gathered before Build, which ends by filling them through
    // RefreshRows.
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        if (auto* row = dynamic_cast<CMyBookObj_160_Item*>(child.get())) m_rowWindows.push_back(row);
    }
    Build();
    SetActive(false);
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_160_ItemTop::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                            intptr_t builder)
{
    return std::make_shared<CMyBookObj_160_ItemTop>(scene, parentWindow_, static_cast<int>(builder));
}

// Reads the ledger anew into rows, sums and total texts. Refresh does not do this; it only returns
// to the top and redraws, so the figures stay those of the last Build.
void CMyBookObj_160_ItemTop::Build()
{
    m_rows.clear();
    // AddRow adds to the sums, so they have to start from zero.
    m_sums = {};
    if (m_builder == kDayBuilder) {
        BuildDays();
    } else if (m_builder == kSeasonBuilder) {
        BuildSeasons();
    } else {
        BuildYears();
    }
    for (size_t i = 0; i < m_sums.size(); ++i) m_totals[i] = MyBookPage::Money(m_sums[i]);
    // Made after the rows because it takes their count, and before RefreshRows, which reads its
    // first row.
    m_cursor = std::make_unique<CRUISortBase>(kRowCount, 1, static_cast<int>(m_rows.size()));
    m_cursor->Rebuild();
    RefreshRows();
}

// Completes a row whose date or name texts the caller has set, and adds it to the sums: 0 income,
// 1 expense, 2 net.
void CMyBookObj_160_ItemTop::AddRow(CMyBookObj_160_Item_Data row, uint32_t income, uint32_t expense)
{
    // Widened before subtracting, because unsigned 32-bit values would wrap: income 100 and
    // expense 300 must give -200, which is shown in red. A net of zero gets no colour.
    const int64_t net = int64_t{income} - int64_t{expense};
    row.text[3] = MyBookPage::Money(income);
    row.text[4] = MyBookPage::Money(expense);
    row.text[5] = MyBookPage::Money(net);
    row.netColour = net < 0 ? kRed : kNone;
    m_sums[0] += income;
    m_sums[1] += expense;
    m_sums[2] += net;
    m_rows.push_back(std::move(row));
}

// Lists the current season's days from the book day back to the season's first, ledger entry 0
// being the book day. With day index 4 that makes five rows, numbered 5 down to 1.
void CMyBookObj_160_ItemTop::BuildDays()
{
    const CalendarLetterView* calendarView = GetCalendarLetterView();
    const RecordsView* recordsView = GetRecordsView();
    BookDay b = BookDayOf(calendarView->GetCalendarDate());
    for (uint32_t i = 0; i < static_cast<uint32_t>(kDaysPerSeason); ++i) {
        const RecordsView::LedgerPair pair = recordsView->GetLedgerEntry(RecordsView::MoneyLedger::Day, i);
        CMyBookObj_160_Item_Data row;
        row.text[0] = MyBookPage::Format(kDayMessage, b.day + 1);
        row.text[1] = calendarView->GetWeekdayName(b.weekday);
        // An event day or weekday 0 is red, and this is tested first, so an event on weekday 6 is
        // red and not blue.
        row.dateColour = calendarView->HasCalendarEvent(b.season, b.day) || b.weekday == 0 ? kRed
                         : b.weekday == 6                                         ? kBlue
                                                                                  : kNone;
        AddRow(std::move(row), pair.income, pair.expense);
        // Tested after the row is added, so the first day is still listed, and before the step
        // back, so the day never goes below 0 or into the season before.
        if (b.day == 0) break;
        --b.day;
        b.weekday = b.weekday == 0 ? 6 : b.weekday - 1;
    }
}

// Ledger entry 0 is paired with the book day's season and each further entry with the season
// before it, wrapping from 0 to 3. From season 1 the names run 1, 0, 3, 2; the cap of four rows
// keeps a name from coming twice.
void CMyBookObj_160_ItemTop::BuildSeasons()
{
    const CalendarLetterView* calendarView = GetCalendarLetterView();
    const RecordsView* recordsView = GetRecordsView();
    int32_t season = BookDayOf(calendarView->GetCalendarDate()).season;
    const uint32_t count = std::min(recordsView->GetLedgerCount(RecordsView::MoneyLedger::Season), kSeasonRows);
    for (uint32_t i = 0; i < count; ++i) {
        const RecordsView::LedgerPair pair = recordsView->GetLedgerEntry(RecordsView::MoneyLedger::Season, i);
        CMyBookObj_160_Item_Data row;
        row.text[2] = GetMessageText(kSeasonNameMessage + static_cast<uint32_t>(season));
        AddRow(std::move(row), pair.income, pair.expense);
        season = season == 0 ? kSeasonCount - 1 : season - 1;
    }
}

void CMyBookObj_160_ItemTop::BuildYears()
{
    const CalendarLetterView* calendarView = GetCalendarLetterView();
    const RecordsView* recordsView = GetRecordsView();
    const CalendarDate now = calendarView->GetCalendarDate();
    // Years count in groups of seven: yearHigh 2 and yearLow 3 make year 17. The sum is done in 64
    // bits so that it cannot overflow before the cap is applied.
    int32_t year = static_cast<int32_t>(std::min<int64_t>(7 * int64_t{now.yearHigh} + now.yearLow, kYearCap));
    // Before 06:00 on the first day of a year the books still belong to the year before. In year 0
    // this gives -1, which the loop shows as 0.
    if (now.hour < 6 && now.season == 0 && now.day == 0) --year;
    const uint32_t count = std::min(recordsView->GetLedgerCount(RecordsView::MoneyLedger::Year), kYearRows);
    for (uint32_t i = 0; i < count; ++i) {
        const RecordsView::LedgerPair pair = recordsView->GetLedgerEntry(RecordsView::MoneyLedger::Year, i);
        // A record with more years stored than played names the rest year 0.
        const int32_t shown = std::max(year, 0);
        CalendarDate date;
        // Splits the running number back into the calendar's two parts: 16 becomes yearHigh 2 and
        // yearLow 2.
        date.yearLow = shown % 7;
        date.yearHigh = std::min(shown / 7, kYearHighCap);
        CMyBookObj_160_Item_Data row;
        row.text[2] = calendarView->FormatYearText(date);
        AddRow(std::move(row), pair.income, pair.expense);
        --year;
    }
}

// Maps the visible windows onto the rows from the cursor's first row on. Windows without a row are
// hidden, as on the second day of a season, when only two rows exist.
void CMyBookObj_160_ItemTop::RefreshRows()
{
    const int top = m_cursor ? m_cursor->GetFirstRow() : 0;
    for (size_t i = 0; i < m_rowWindows.size(); ++i) {
        const size_t at = static_cast<size_t>(top) + i;
        if (at < m_rows.size()) {
            m_rowWindows[i]->SetEntry(m_rows[at]);
        } else {
            m_rowWindows[i]->SetItemVisible(0, false);
        }
    }
}

// Returns the list to its top; the page triggers its lists with an event whenever it opens.
void CMyBookObj_160_ItemTop::Refresh(int /*mode*/)
{
    if (m_cursor) m_cursor->SetCursor(0, 0);
    RefreshRows();
}

void CMyBookObj_160_ItemTop::UpdateOpened(float /*seconds*/)
{
    // The list scrolls only while its input is switched on, which the page does once its fade-in
    // has ended, and only when there are more rows than windows.
    if (!m_input || m_scene == nullptr || !m_cursor || m_rows.size() <= m_rowWindows.size()) return;
    m_scene->UpdateListCursor(m_cursor.get(), m_options, [this](int, int, int) {
        RefreshRows();
        PlaySeCursorMove();
    });
}

// --- tab button ---

CMyBookObj_160_TabButton::CMyBookObj_160_TabButton(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, int tab)
    : CObjTouch(scene, parentWindow_, TabDesc(tab))
{
    SetSelected(false);
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_160_TabButton::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                              intptr_t tab)
{
    return std::make_shared<CMyBookObj_160_TabButton>(scene, parentWindow_, static_cast<int>(tab));
}

// Items 1 and 3 show the selected look and item 4 the plain one, so the two sets must switch
// together with the blinking.
void CMyBookObj_160_TabButton::SetSelected(bool on)
{
    m_selected = on;
    SetAnimation("FrameBlink", on);
    SetItemVisible(1, on);
    SetItemVisible(3, on);
    SetItemVisible(4, !on);
}

int32_t CMyBookObj_160_TabButton::OnTap()
{
    // The button does not select itself; it only reports the tap, and the page changes the looks
    // of both the old and the new tab.
    if (eventId != -1) SendEvent(eventId, 0);
    return eventId;
}

// --- total line ---

CMyBookObj_160_Subtitle::CMyBookObj_160_Subtitle(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, int line)
    : CUIWindowObj(scene, parentWindow_, SubtitleDesc(line))
{
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_160_Subtitle::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                             intptr_t line)
{
    return std::make_shared<CMyBookObj_160_Subtitle>(scene, parentWindow_, static_cast<int>(line));
}

// --- page ---

CMyBookObj_160_Income::CMyBookObj_160_Income(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, IncomeDesc())
{
    // Picks the parts out by position, following the order in IncomeDesc: children 0 to kTabCount
    // - 1 are the total lines and the lists come after them. A missing or differently typed part
    // is stored as null.
    for (size_t t = 0; t < static_cast<size_t>(kTabCount); ++t) {
        m_buttons[t] = t < items.size() ? dynamic_cast<CMyBookObj_160_TabButton*>(items[t].get()) : nullptr;
        m_totals[t] = t < children.size() ? dynamic_cast<CMyBookObj_160_Subtitle*>(children[t].get()) : nullptr;
        const size_t list = t + static_cast<size_t>(kTabCount);
        m_lists[t] = list < children.size() ? dynamic_cast<CMyBookObj_160_ItemTop*>(children[list].get()) : nullptr;
    }
    SetScrollBar(kScrollItem, nullptr);
    // Selects tab 0, so the totals and the scroll bar are set up before the page is first opened.
    Refresh(0);
    SetActive(false);
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_160_Income::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CMyBookObj_160_Income>(scene, parentWindow_);
}

// An index out of range gives null, as do the two getters below, so callers check the pointer and
// not the index.
CMyBookObj_160_ItemTop* CMyBookObj_160_Income::GetList(int tab) const
{
    return tab >= 0 && tab < kTabCount ? m_lists[static_cast<size_t>(tab)] : nullptr;
}

CMyBookObj_160_TabButton* CMyBookObj_160_Income::GetButton(int tab) const
{
    return tab >= 0 && tab < kTabCount ? m_buttons[static_cast<size_t>(tab)] : nullptr;
}

CMyBookObj_160_Subtitle* CMyBookObj_160_Income::GetTotalLine(int line) const
{
    return line >= 0 && line < kTabCount ? m_totals[static_cast<size_t>(line)] : nullptr;
}

// Switching off only resets the button and closes the list. Switching on also copies the list's
// three totals into the shared total lines and points the one scroll bar at that list's cursor, as
// these parts serve all tabs.
void CMyBookObj_160_Income::SelectTab(int tab, bool on)
{
    if (CMyBookObj_160_TabButton* button = GetButton(tab)) button->SetSelected(on);
    CMyBookObj_160_ItemTop* list = GetList(tab);
    if (!on) {
        SendEventTo(list, this, MyBookEvent::kCloseQuiet, 0, true, 0, 0);
        return;
    }
    for (int k = 0; k < kTabCount; ++k) {
        CMyBookObj_160_Subtitle* line = GetTotalLine(k);
        if (line != nullptr && list != nullptr) line->SetValue(list->GetTotals()[static_cast<size_t>(k)]);
    }
    SetScrollBar(kScrollItem, list != nullptr ? list->GetCursor() : nullptr);
    SendEventTo(list, this, MyBookEvent::kOpenQuiet, 0, true, 0, 0);
}

void CMyBookObj_160_Income::ChangeTab(int tab)
{
    PlaySePageChange();
    // The old tab must be switched off while m_tab still names it; otherwise its list would stay
    // open under the new one.
    SelectTab(m_tab, false);
    m_tab = tab;
    SelectTab(m_tab, true);
}

void CMyBookObj_160_Income::Refresh(int /*mode*/)
{
    // Every list is told, not just the visible one, so that a tab chosen later also starts from
    // its top.
    for (CMyBookObj_160_ItemTop* list : m_lists) SendEventTo(list, this, 6, 0, true, 0, 0);
    SelectTab(m_tab, false);
    m_tab = 0;
    SelectTab(m_tab, true);
}

void CMyBookObj_160_Income::SetListInput(bool on)
{
    for (CMyBookObj_160_ItemTop* list : m_lists) {
        if (list != nullptr) list->SetInput(on);
    }
}

void CMyBookObj_160_Income::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    CBtnGuide* guide = m_scene != nullptr ? m_scene->GetButtonGuide() : nullptr;
    if (event == kOpenEvent) {
        Refresh(0);
        // The window that asked for the page is remembered, because closing hands control back to
        // it.
        m_returnTo = sender;
        m_open = true;
        if (guide != nullptr) guide->PushGuide(kGuideType);
        // List input stays off during the fade and comes back in the callback at its end, so the
        // rows cannot be scrolled while the page is still appearing.
        SetListInput(false);
        PlaySeWindowOpen();
        StartFade(0.0f, 1.0f, kFadeSeconds, kFadeEasing, {}, [this] {
            SetListInput(true);
            Open({}, false, true);
            PropagateActive(true, true);
        }, false);
    } else if (event == kCloseEvent && m_open) {
        // Cleared at once, so a second close event during the fade-out is ignored and the fade is
        // not started twice.
        m_open = false;
        SetListInput(false);
        // Copied into the callback, so the page returns to the window that opened it even if
        // m_returnTo changes during the fade.
        CUIWindowObj* back = m_returnTo;
        StartFade(1.0f, 0.0f, kFadeSeconds, kFadeEasing, {}, [this, back] {
            // Fetched again because this runs when the fade ends, after the local pointer of
            // OnEvent is gone.
            CBtnGuide* g = m_scene != nullptr ? m_scene->GetButtonGuide() : nullptr;
            if (g != nullptr) g->RemoveGuide(kGuideType);
            Close({}, true);
            SendEventTo(back, this, MyBookEvent::kOpenQuiet, 0, true, 0, 0);
        }, false);
        PropagateActive(false, false);
    } else if (event >= kFirstTabEvent && event < kFirstTabEvent + kTabCount) {
        const int tab = event - kFirstTabEvent;
        // Tapping the tab already shown does nothing: no sound, and the list keeps its position.
        if (tab != m_tab) ChangeTab(tab);
    }
}

// One action per update, with L1 before R1 before cancel when several are pressed together.
void CMyBookObj_160_Income::UpdateOpened(float /*seconds*/)
{
    if (input == nullptr) return;
    const uint32_t pressed = input->GetPressed();
    if ((pressed & pel::kPadL1) != 0) {
        // With three tabs, adding 2 steps one back without a negative value: from tab 0 to 2, from
        // 2 to 1.
        ChangeTab((m_tab + 2) % kTabCount);
    } else if ((pressed & pel::kPadR1) != 0) {
        ChangeTab((m_tab + 1) % kTabCount);
    } else if ((pressed & pel::kPadCancel) != 0) {
        SendEvent(kCloseEvent, 0);
    }
}
