// The calendar's month page: the day cells, the cursor over them and the page turns.
#include <algorithm>
#include <string>

#include "game/scenes/mapview/ccalendarscene.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "storage/playdata/cplaydata.h"
#include "sys/input/ccontrollerold.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/calendarletterview.h"
#include "ui/gamestate/playerview.h"
#include "ui/gamestate/villagerview.h"
#include "ui/scene/cruishopobj.h"

namespace {

// The highest year the pages count to, in single years as CappedYear gives them; BuildMonths stops
// adding years there.
constexpr int32_t kYearCap = 200;
constexpr int32_t kYearHighMax = 29;
constexpr int32_t kSeasons = 4;
constexpr int32_t kBlinkFrames = 80;

constexpr const char* kMarkToday = "days_today";
constexpr const char* kMarkSunday = "days_red";
constexpr const char* kMarkSaturday = "days_blue";
constexpr const char* kMarkWeekday = "days_yellow";

SObjTouchDesc DayCellDesc()
{
    const char* model = CCalendar_100_Item::kModelName;
    SObjTouchDesc desc;
    desc.eventId = -1;
    desc.touchNodeIndex = CCalendar_100_Item::kTapNode;
    desc.window.Set(model, 0, -1, 0.0f,
                    {{CCalendar_100_Item::kBlinkClip, 0.0f, static_cast<float>(kBlinkFrames), 1, 0, model}}, "", "",
                    "", {CalendarLabel(CCalendar_100_Item::kNumberItem, CCalendar_100_Main::kNoLineMessage, 1)}, {}, {});
    return desc;
}

// Heading labels come first, one for each column at nodes 3, 6, 9 and so on, followed by the three
// line labels. The cells are pushed row by row, and RefreshPage relies on that: the index of a
// cell in the page is also its index in the month's days. Each row starts 8 nodes after the last,
// so row 1 begins at node 34.
SWindowObjDesc MonthPageDesc()
{
    const char* model = CCalendar_100_Main::kModelName;
    std::vector<SWindowObjLabel> labels;
    for (int c = 0; c < CCalendar_100_Main::kColumns; ++c) {
        labels.push_back(CalendarLabel(3 + 3 * c, CCalendar_100_Main::kColumnHeadingMessage + c, 0));
    }
    for (int node : {75, 78, 81}) labels.push_back(CalendarLabel(node, CCalendar_100_Main::kNoLineMessage, 1));
    std::vector<SWindowObjChild> cells;
    for (int w = 0; w < 6; ++w) {
        for (int c = 0; c < CCalendar_100_Main::kColumns; ++c) cells.push_back({26 + 8 * w + c, &CCalendar_100_Item::Create, 0});
    }
    SWindowObjDesc desc;
    desc.Set(model, 20, -1, 0.0f,
             {{"Appear", 0.0f, 20.0f, 0, 0, model}, {"Repeat", 20.0f, 20.0f, 0, 0, model},
              {"Leave", 20.0f, 40.0f, 0, 0, model}},
             "Repeat", "", "", std::move(labels), std::move(cells), {});
    return desc;
}

// The shop objects' picture-atlas tiles, on a borrowed model.
class AtlasTiles : public CRUIShopObj {
public:
    // Wraps a cell's model just long enough to call SetNodeValues on it; Draw and Update are empty
    // so that the wrapper does nothing else with the model.
    explicit AtlasTiles(pel::CUIShopModel* model) { SetModel(model); }
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
};

// Joins a year kept as sevens and a remainder: high 2 and low 3 give 17. The sum is made in 64
// bits and clamped before narrowing, so large stored values end at 200 and negative ones at 0.
int32_t CappedYear(int64_t high, int64_t low) { return static_cast<int32_t>(std::clamp<int64_t>(7 * high + low, 0, kYearCap)); }

} // namespace

// The order matters: birthdays on the same day are collected in this order, and the description
// has faces for just the first three. Ids 33 to 36 and 39 to 45 are not in the list. The array
// size is fixed, so a new id needs the 41 raised here and in the declaration.
const std::array<int32_t, 41> CCalendar_100_Main::kBirthdayVillagers = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 37, 38, 46, 47, 48, 49, 50, 51, 52};

CCalendar_100_Item::CCalendar_100_Item(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CObjTouch(scene, parentWindow_, DayCellDesc())
{
    if (m_model != nullptr) {
        // The shift is added to the node's own translation, so it must run once for each model; a
        // second run would move the number again.
        if (pel::CBone* number = m_model->GetNode(static_cast<size_t>(kNumberItem))) {
            number->m_translation.x() += kNumberShift;
        }
    }
}

std::shared_ptr<CRUIBaseObj> CCalendar_100_Item::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CCalendar_100_Item>(scene, parentWindow_);
}

int32_t CCalendar_100_Item::OnTap()
{
    SendEvent(CalendarEvents::kDayTapped, 0);
    return 0;
}

CCalendar_100_Main::CCalendar_100_Main(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, MonthPageDesc())
{
    // The cells must be collected before BuildMonths, which ends in RefreshPage and fills them.
    // With an empty m_cells the first page would show no days.
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        auto* window = dynamic_cast<CUIWindowObj*>(child.get());
        if (window != nullptr && window->GetAttachNode() != -1) m_cells.push_back(window);
    }
    BuildMonths();
    SetState(OpenedState());
}

CCalendar_100_Main::~CCalendar_100_Main() = default;

std::shared_ptr<CRUIBaseObj> CCalendar_100_Main::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CCalendar_100_Main>(scene, parentWindow_);
}

std::u16string CCalendar_100_Main::Text(int32_t id)
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr ? store->GetText(static_cast<uint32_t>(id)) : std::u16string();
}

std::u16string CCalendar_100_Main::Format(int32_t id, const std::u16string& text)
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr ? store->Format(static_cast<uint32_t>(id), text) : std::u16string();
}

// The pointer leads into m_days, so it is good for as long as the page lives, and a later
// BuildMonths rewrites the day behind it. Out of range gives null, while a cell outside the month
// gives a day with valid false.
const CalendarDay* CCalendar_100_Main::GetDay(int month, int cell) const
{
    if (month < 0 || month >= kMonthCount || cell < 0 || cell >= kCellCount) return nullptr;
    return &m_days[static_cast<size_t>(month)][static_cast<size_t>(cell)];
}

// Undoes the packing UpdateOpened sends with kShowDay. With 42 cells a page, month 2 and cell 10
// are sent as 94, and 94 / 42 and 94 % 42 give 2 and 10 again.
const CalendarDay* CCalendar_100_Main::GetDayOfParameter(int32_t parameter) const
{
    if (parameter < 0 || parameter >= kMonthCount * kCellCount) return nullptr;
    return GetDay(parameter / kCellCount, parameter % kCellCount);
}

// Fills the pages from the current season onward in one pass. The running year, season and day
// carry over from page to page, so each month continues where the last one ended. The first page
// starts at the season's first day, not at today.
void CCalendar_100_Main::BuildMonths()
{
    const CalendarLetterView* calendarView = GetCalendarLetterView();
    // Before 06:00 the calendar still shows the day before.
    const CalendarDate today = calendarView->GetEffectiveCalendarDate();
    int32_t year = CappedYear(today.yearHigh, today.yearLow);
    int32_t season = std::clamp(today.season, 0, kSeasons - 1);
    int32_t day = 0;
    const int kind = GetNumberFormatKind();

    for (int m = 0; m < kMonthCount; ++m) {
        CalendarDate& header = m_headers[static_cast<size_t>(m)];
        header = {year % 7, std::min(year / 7, kYearHighMax), season, 0, 0, 0};
        // The column of the month's first day, counting 30 days a season and 120 a year. Year 0,
        // season 0 gives 720 % 7 = 6; season 1 gives 750 % 7 = 1, the column after a 30-day month
        // that began in 6. Taking year % 7 loses nothing, as seven years are 840 days, a whole
        // number of weeks.
        const int first = (120 * (year % 7) + 30 * season + 720) % 7;
        m_firstCell[static_cast<size_t>(m)] = -1;
        for (int c = 0; c < kCellCount; ++c) {
            CalendarDay& cell = m_days[static_cast<size_t>(m)][static_cast<size_t>(c)];
            cell = CalendarDay{};
            cell.valid = c >= first && c < first + kDaysPerMonth;
            cell.column = c % kColumns;
            if (!cell.valid) continue;
            // The first valid cell is where the cursor lands when the page is turned to. On page 0
            // it is replaced below by today's cell, so the calendar opens on today.
            if (m_firstCell[static_cast<size_t>(m)] < 0) m_firstCell[static_cast<size_t>(m)] = c;
            cell.season = season;
            cell.dayOfMonth = day + 1;
            // Days are counted from 0 in the date values and from 1 in the texts. The digits are
            // plain ASCII, so widening them one by one gives correct UTF-16.
            const std::string number = std::to_string(day + 1);
            cell.dayNumberText.assign(number.begin(), number.end());
            cell.dateText = calendarView->FormatDateWithText({season, day}, kind, u" ", true, true, false);
            // The test for page 0 keeps the mark off a later page that comes round to the same
            // season.
            if (m == 0 && season == today.season && day == today.day) {
                cell.mark = kMarkToday;
                m_firstCell[0] = c;
            } else {
                cell.mark = cell.column == 0 ? kMarkSunday : cell.column == 6 ? kMarkSaturday : kMarkWeekday;
            }
            // The birthdays have to be collected first, since CollectDayLines reads them for its
            // lines and its birthday icon.
            CollectBirthdays(season, day, cell.birthdayIds);
            CollectDayLines(year, season, day, cell.birthdayIds, cell.pageLines, cell.descriptionLines, cell.iconKinds);
            if (day + 1 < kDaysPerMonth) {
                ++day;
            } else {
                // The season moves on at the last day, while the cell already holds its own. The
                // remaining cells of the page are not valid and skip this code, so the new values
                // are first used by the next page.
                day = 0;
                season = (season + 1) % kSeasons;
            }
        }
        // The season has already advanced here, so 0 means the page just built was the last of its
        // year.
        if (season == 0 && year < kYearCap) ++year;
    }
    m_month = 0;
    m_chosen = std::max(m_firstCell[0], 0);
    RefreshPage();
}

// Appends the player first, then the child, then the villagers. Since the description shows three
// faces at most, this order decides who is left out on a crowded day.
void CCalendar_100_Main::CollectBirthdays(int32_t season, int32_t day, std::vector<int32_t>& ids) const
{
    const PlayerView* playerView = GetPlayerView();
    const VillagerView* villagerView = GetVillagerView();
    const CalendarLetterView::SeasonDate date{season, day};
    if (playerView->GetPlayerBirthday() == date) ids.push_back(kPlayerId);
    if (const std::optional<CalendarLetterView::SeasonDate> child = playerView->GetChildBirthday(); child && *child == date) {
        // The child has one of two ids, chosen by whether the profile group of the first is
        // nonzero; at most one of them is added.
        ids.push_back(villagerView->GetVillagerProfileGroup(kChildId) != 0 ? kChildId : kChildIdB);
    }
    for (int32_t id : kBirthdayVillagers) {
        // Villagers not yet met are left out, so their birthdays stay hidden from the page and the
        // description.
        if (villagerView->HasMetVillager(id) && villagerView->GetVillagerBirthday(id) == date) ids.push_back(id);
    }
}

// The order of the blocks is a priority: partner day, event, birthdays. The page shows three lines
// and two icons, so a day with all three kinds gets icons 2 and 1, and the birthday icon 0 is
// dropped. The output lists are cleared first, so a day can be collected again.
void CCalendar_100_Main::CollectDayLines(int32_t year, int32_t season, int32_t day, const std::vector<int32_t>& ids,
                                         std::vector<std::u16string>& pageLines,
                                         std::vector<std::u16string>& descriptionLines,
                                         std::vector<int32_t>& iconKinds) const
{
    const VillagerView* villagerView = GetVillagerView();
    const PlayerView* playerView = GetPlayerView();
    const CalendarLetterView* calendarView = GetCalendarLetterView();
    pageLines.clear();
    descriptionLines.clear();
    iconKinds.clear();

    if (const int32_t partner = villagerView->FindEngagedPartner(); partner != 0) {
        const CalendarDate stored = villagerView->GetVillagerStoredDate();
        if (stored.season == season && stored.day == day) {
            const int32_t gender = playerView->GetPlayerGender();
            // The variant is taken when group and gender differ: group 0 with gender 1, or another
            // group with gender 0. Group 0 with gender 0 takes the plain message.
            const bool variant = villagerView->GetVillagerProfileGroup(partner) == 0 ? gender == 1 : gender == 0;
            std::u16string text;
            // Season and day match on this date in every year shown. The stored year gets the text
            // with the partner's name and icon 2, other years a fixed text and icon 3. Both years
            // are capped alike, so the comparison also holds at the limit of 200.
            if (year == CappedYear(stored.yearHigh, stored.yearLow)) {
                text = Format(variant ? kPartnerDayVariantMessage : kPartnerDayMessage, villagerView->GetVillagerName(partner));
                iconKinds.push_back(2);
            } else {
                text = Text(variant ? kPartnerDayVariantOtherYearMessage : kPartnerDayOtherYearMessage);
                iconKinds.push_back(3);
            }
            pageLines.push_back(text);
            descriptionLines.push_back(text);
        }
    }

    // A negative text id means no event on that date; the name id is not tested.
    if (const CalendarLetterView::CalendarEventMessages event = calendarView->GetCalendarEventMessages({season, day});
        event.text >= 0) {
        pageLines.push_back(Text(event.name));
        descriptionLines.push_back(Text(event.text));
        iconKinds.push_back(1);
    }
    // Placed before the birthdays on purpose of the result: the description shows those as faces,
    // so a day with birthdays alone gets the no-line text there, while the page lists the
    // birthdays.
    if (descriptionLines.empty()) descriptionLines.push_back(Text(kNoLineMessage));

    for (int32_t id : ids) {
        pageLines.push_back(Format(kBirthdayMessage, id == kPlayerId ? playerView->GetPlayerName() : villagerView->GetVillagerName(id)));
    }
    if (!ids.empty()) iconKinds.push_back(0);
    if (pageLines.empty()) pageLines.push_back(Text(kNoLineMessage));
}

// Redraws the whole page from m_month and m_chosen, so both must be set before the call. It runs
// after each cursor step as well as after a page turn.
void CCalendar_100_Main::RefreshPage()
{
    // Cleared up front because the chosen day fills only as many labels as it has lines.
    for (int label : kLineLabels) SetLabelText(static_cast<size_t>(label), u"");
    for (size_t i = 0; i < m_cells.size(); ++i) {
        CUIWindowObj* cell = m_cells[i];
        const CalendarDay* day = GetDay(m_month, static_cast<int>(i));
        if (day == nullptr || !day->valid) {
            cell->SetItemVisible(CCalendar_100_Item::kContentItem, false);
            continue;
        }
        const bool chosen = static_cast<int32_t>(i) == m_chosen;
        cell->SetItemVisible(CCalendar_100_Item::kContentItem, true);
        cell->SetLabelText(0, day->dayNumberText);
        AtlasTiles tiles(cell->GetModel());
        // Sets a tile only when the day has an icon at that place, and otherwise hides the node,
        // which could still hold the icon of another month.
        const auto icon = [&](size_t at, int node) {
            const bool shown = day->iconKinds.size() > at;
            if (shown) tiles.SetNodeValues(node, day->iconKinds[at], 0);
            cell->SetItemVisible(node, shown);
        };
        icon(0, CCalendar_100_Item::kFirstIconItem);
        icon(1, CCalendar_100_Item::kSecondIconItem);
        if (pel::CUIShopModel* model = cell->GetModel()) {
            // The clip is played on every shown cell and then made active for the chosen one
            // alone, so the cell the cursor has left stops blinking.
            model->PlayClip(CCalendar_100_Item::kBlinkClip);
            model->SetClipActive(CCalendar_100_Item::kBlinkClip, chosen);
        }
        cell->SetItemVisible(CCalendar_100_Item::kCursorItem, chosen);
        cell->SetItemTexture(CCalendar_100_Item::kBackgroundItem, day->mark);
        if (chosen) {
            for (size_t l = 0; l < 3 && l < day->pageLines.size(); ++l) {
                SetLabelText(static_cast<size_t>(kLineLabels[l]), day->pageLines[l]);
            }
        }
    }
}

void CCalendar_100_Main::CallTitleHandler()
{
    if (!m_titleHandler) return;
    const CalendarDate& header = m_headers[static_cast<size_t>(m_month)];
    const CalendarLetterView* calendarView = GetCalendarLetterView();
    // The two flags say whether there is a page before and after this one; with m_month 0 the
    // first is false.
    m_titleHandler(calendarView->FormatYearText(header), calendarView->GetSeasonName(header.season), header.season, m_month != 0,
                   m_month < kMonthCount - 1);
}

void CCalendar_100_Main::UpdateOpened(float /*seconds*/)
{
    // 1.
    if (IsStateFirstFrame()) {
        SetDisabled(false);
        CallTitleHandler();
    }
    // 2.
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    const uint32_t repeat = input != nullptr ? input->GetRepeat() : 0;
    int step = 0;
    bool turn = false;
    // A tap doesn't open the description itself: OnEvent sets m_descriptionRequest and this branch
    // acts on it, so taps and the decide button take the same path.
    if ((pressed & pel::kPadDecide) != 0 || m_descriptionRequest) {
        // 3. The page waits, disabled, until the description has closed.
        SendEvent(CalendarEvents::kShowDay, m_month * kCellCount + m_chosen);
        SetDisabled(true);
        SetState({});
        turn = m_monthTurned;
    } else if ((pressed & pel::kPadL1) != 0 && m_month > 0) {
        // 4.
        --m_month;
        turn = true;
    } else if ((pressed & pel::kPadR1) != 0 && m_month < kMonthCount - 1) {
        ++m_month;
        turn = true;
    } else {
        // 5.
        const uint32_t held = pressed | repeat;
        step = (held & pel::kPadLeft) != 0    ? -1
               : (held & pel::kPadRight) != 0 ? 1
               : (held & pel::kPadUp) != 0    ? -kColumns
               : (held & pel::kPadDown) != 0  ? kColumns
                                              : 0;
        // 6.
        turn = m_monthTurned;
    }
    if (turn) {
        // 7.
        m_monthTurned = false;
        // The old cell number may lie outside the new month, so the cursor is set to that page's
        // own first cell before the redraw. A step in the same frame then starts from there.
        m_chosen = std::max(m_firstCell[static_cast<size_t>(m_month)], 0);
        CallTitleHandler();
        RefreshPage();
        PlaySePageChange();
    }
    if (step == 0) return;
    // 8.
    const CalendarDay& day = m_days[static_cast<size_t>(m_month)][static_cast<size_t>(m_chosen)];
    // Left and right stay within the week. From column 0 left goes 6 cells on; from day 1 in
    // column 3 it goes 3 on, to column 6. Right from the last day in column 1 goes 1 back, to
    // column 0. Up and down keep their full step.
    int delta = step;
    if (step == -1) {
        delta = day.column == 0 ? 6 : day.dayOfMonth == 1 ? 6 - day.column : -1;
    } else if (step == 1) {
        delta = day.column == 6 ? -6 : day.dayOfMonth == kDaysPerMonth ? -day.column : 1;
    }
    // Adding kCellCount keeps the remainder from going negative: with 42 cells, up from cell 3
    // gives 38. If that cell is outside the month, the loop goes on in the same direction. In a
    // 30-day month starting at cell 0, left from cell 28 lands on 34 and walks back to 29, while
    // down from 29 passes 36 and wraps to 1.
    int c = (m_chosen + delta + kCellCount) % kCellCount;
    for (int n = 0; n < kColumns && !m_days[static_cast<size_t>(m_month)][static_cast<size_t>(c)].valid; ++n) {
        c = (c + step + kCellCount) % kCellCount;
    }
    m_chosen = c;
    RefreshPage();
    PlaySeCursorMove();
}

void CCalendar_100_Main::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    case CalendarEvents::kReopen:
        m_descriptionRequest = false;
        break;
    case CalendarEvents::kPreviousMonth:
        if (m_month > 0) {
            --m_month;
            // The event only changes the month and leaves a flag; UpdateOpened later moves the
            // cursor, calls the title handler and redraws.
            m_monthTurned = true;
        }
        break;
    case CalendarEvents::kNextMonth:
        if (m_month < kMonthCount - 1) {
            ++m_month;
            m_monthTurned = true;
        }
        break;
    case CalendarEvents::kDayTapped: {
        if (m_descriptionRequest) break;
        // The position among the children is used as the cell number, so the day cells must come
        // first in children, in the same order as in m_cells. A tap on a cell outside the month
        // changes nothing.
        for (size_t i = 0; i < children.size() && i < m_cells.size(); ++i) {
            if (children[i].get() != sender) continue;
            if (!m_days[static_cast<size_t>(m_month)][i].valid) break;
            m_chosen = static_cast<int32_t>(i);
            m_descriptionRequest = true;
            RefreshPage();
            break;
        }
        break;
    }
    default:
        break;
    }
}
