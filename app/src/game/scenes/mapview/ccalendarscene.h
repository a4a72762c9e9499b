#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sys/csingleton.h"
#include "ui/gamestate/gamestatetypes.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cuiwindowobj.h"

namespace pel {
class CArcLoader;
}

// The events the calendar's windows send one another.
namespace CalendarEvents {
constexpr int32_t kOpen = 0;
constexpr int32_t kReopen = 2;
constexpr int32_t kPreviousArrow = 0x42030000;
constexpr int32_t kNextArrow = 0x42030001;
constexpr int32_t kPreviousMonth = 0x40000002;
constexpr int32_t kNextMonth = 0x40000003;
constexpr int32_t kDayTapped = 0x40000006;
// Its parameter names the chosen record: month x 42 + cell.
constexpr int32_t kShowDay = 0x40000007;
constexpr int32_t kCloseDay = 0x40000008;
} // namespace CalendarEvent

// A label of the calendar's windows: size option 256, node shown.
SWindowObjLabel CalendarLabel(int32_t node, int32_t messageId, int32_t align);

// One cell of one month page.
struct CalendarDay {
    bool valid = false;
    std::u16string dayNumberText;
    std::u16string dateText;
    // The cell's background texture.
    std::string mark;
    // -1 the player, 35 or 36 the child, else villager ids.
    std::vector<int32_t> birthdayIds;
    std::vector<std::u16string> pageLines;
    std::vector<std::u16string> descriptionLines;
    // 0 birthday, 1 calendar event, 2 partner day in its own year, 3 in
    // another year.
    std::vector<int32_t> iconKinds;
    int32_t season = 0;
    // 1..30.
    int32_t dayOfMonth = 0;
    int32_t column = 0;
};

// A day cell of the month page; a tap tells the page.
class CCalendar_100_Item : public CObjTouch {
public:
    static constexpr const char* kModelName = "calendar_days.zem";
    static constexpr const char* kBlinkClip = "FrameBlink";
    static constexpr int kContentItem = 0;
    static constexpr int kBackgroundItem = 1;
    static constexpr int kCursorItem = 4;
    static constexpr int kFirstIconItem = 6;
    static constexpr int kSecondIconItem = 8;
    static constexpr int kNumberItem = 9;
    static constexpr int kTapNode = 13;
    static constexpr float kNumberShift = 0.08f;

    CCalendar_100_Item(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~CCalendar_100_Item() override = default;

    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    int32_t OnTap() override;
};

// The month page: four months of 42 cells from the current season on,
// built once from the record; a cursor over the days, page turns and the
// chosen day's lines.
class CCalendar_100_Main : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "calendar_window_01.zem";
    static constexpr int kMonthCount = 4;
    static constexpr int kCellCount = 42;
    static constexpr int kColumns = 7;
    static constexpr int kDaysPerMonth = 30;
    static constexpr int kLineLabels[3] = {7, 8, 9};
    static constexpr int32_t kColumnHeadingMessage = 35000031;
    static constexpr int32_t kNoLineMessage = 35000030;
    static constexpr int32_t kBirthdayMessage = 35000057;
    static constexpr int32_t kPartnerDayMessage = 35000055;
    static constexpr int32_t kPartnerDayOtherYearMessage = 35000056;
    static constexpr int32_t kPartnerDayVariantMessage = 35000058;
    static constexpr int32_t kPartnerDayVariantOtherYearMessage = 35000059;
    static constexpr int32_t kPlayerId = -1;
    static constexpr int32_t kChildId = 35;
    static constexpr int32_t kChildIdB = 36;
    // The villagers whose birthdays the calendar shows, in this order.
    static const std::array<int32_t, 41> kBirthdayVillagers;

    using TitleHandler = std::function<void(const std::u16string& year, const std::u16string& season, int32_t seasonId,
                                            bool hasPrevious, bool hasNext)>;

    CCalendar_100_Main(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~CCalendar_100_Main() override;

    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    void BuildMonths();
    void CollectBirthdays(int32_t season, int32_t day, std::vector<int32_t>& ids) const;
    void CollectDayLines(int32_t year, int32_t season, int32_t day, const std::vector<int32_t>& ids,
                         std::vector<std::u16string>& pageLines, std::vector<std::u16string>& descriptionLines,
                         std::vector<int32_t>& iconKinds) const;
    void RefreshPage();

    void SetTitleHandler(TitleHandler handler) { m_titleHandler = std::move(handler); }

    // Null outside the months and cells.
    const CalendarDay* GetDay(int month, int cell) const;
    // The record a kShowDay parameter names; null for any other value.
    const CalendarDay* GetDayOfParameter(int32_t parameter) const;
    const CalendarDate& GetMonthHeader(int month) const { return m_headers.at(static_cast<size_t>(month)); }
    int32_t GetFirstCell(int month) const { return m_firstCell.at(static_cast<size_t>(month)); }
    int32_t GetMonth() const { return m_month; }
    int32_t GetChosenCell() const { return m_chosen; }
    bool IsDescriptionRequested() const { return m_descriptionRequest; }
    const std::vector<CUIWindowObj*>& GetCells() const { return m_cells; }

private:
    void CallTitleHandler();
    // The text of a message, and a message with a name put in; empty
    // without a message store.
    static std::u16string Text(int32_t id);
    static std::u16string Format(int32_t id, const std::u16string& text);

    std::vector<CUIWindowObj*> m_cells;
    std::array<std::array<CalendarDay, kCellCount>, kMonthCount> m_days{};
    std::array<CalendarDate, kMonthCount> m_headers{};
    std::array<int32_t, kMonthCount> m_firstCell{-1, -1, -1, -1};
    int32_t m_month = 0;
    int32_t m_chosen = 0;
    TitleHandler m_titleHandler;
    bool m_descriptionRequest = false;
    bool m_monthTurned = false;
};

// A face and name of the day description.
class CCalendar_110_Char : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "calendar_birth_chara.zem";
    static constexpr int kContentItem = 0;
    static constexpr int kFaceItem = 3;

    CCalendar_110_Char(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~CCalendar_110_Char() override = default;

    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    // A negative id is the player.
    void ShowCharacter(int32_t id);
};

// The chosen day's title, lines and birthday faces over the month page;
// decide, cancel or a pointer press closes it.
class CCalendar_110_Desc : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "calendar_window_03.zem";
    static constexpr int32_t kGuideType = 6;
    static constexpr int32_t kTitleMessage = 35000060;
    static constexpr int32_t kCaptionMessage = 35000061;
    // The binding that reads a pointer press as cancel while it is open.
    static constexpr int kPointerBinding = 0xFE00;
    static constexpr int32_t kQuitConfirmationTask = 3300;
    static constexpr int kLineLabelCount = 4;

    CCalendar_110_Desc(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~CCalendar_110_Desc() override;

    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void Fill();

    const CalendarDay* GetShownDay() const { return m_day; }
    const std::vector<CCalendar_110_Char*>& GetCells() const { return m_cells; }

private:
    void RemovePointerBinding();

    CUIWindowObj* m_sender = nullptr;
    std::vector<CCalendar_110_Char*> m_cells;
    const CalendarDay* m_day = nullptr;
    bool m_bindingAdded = false;
};

// The top bar: year, season picture, the two arrows; cancel ends the
// calendar.
class CCalendar_000_TopMenu : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "calendar_menu.zem";
    static constexpr const char* kChangeClip = "Change_icon";
    static constexpr int kSeasonItem = 4;
    static constexpr int kPreviousArrowItem = 11;
    static constexpr int kNextArrowItem = 12;
    static constexpr int kNextArrowTapNode = 16;
    static constexpr int kPreviousArrowTapNode = 14;
    static constexpr float kDimmedAlpha = 0.3f;
    static constexpr const char* kSeasonTextures[4] = {"calendar_season_spring", "calendar_season_summer",
                                                       "calendar_season_autumn", "calendar_season_winter"};

    // An arrow: taps a node of the top menu's model.
    class CCalendarTopMenuObjTouch : public CObjTouch {
    public:
        CCalendarTopMenuObjTouch(CRUIBaseScene* scene, int32_t eventId, pel::CBone* node);
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    CCalendar_000_TopMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~CCalendar_000_TopMenu() override = default;

    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void SetMonthTitle(const std::u16string& year, const std::u16string& season, int32_t seasonId, bool hasPrevious,
                       bool hasNext);

    CCalendar_100_Main* GetMonthPage() const { return m_monthPage; }
    // Whether the bar shows itself disabled (while the description is up).
    bool IsModelDisabled() const { return m_modelDisabled; }

private:
    CCalendar_100_Main* m_monthPage = nullptr;
    bool m_modelDisabled = false;
};

// The calendar (task 3002), an overlay of the field that only reads the
// record.
class CCalendarScene : public CRUIBaseScene, public pel::CSingleton<CCalendarScene> {
public:
    static constexpr int kTaskId = 3002;
    static constexpr const char* kArchive = "resource/ui/calendar/ui_calendar.lzs";
    static constexpr int32_t kGuideType = 33;
    static constexpr uint32_t kRepeatDelay = 24;
    static constexpr uint32_t kRepeatInterval = 2;

    CCalendarScene();
    ~CCalendarScene() override;

    // The scene factory makes it for its task id.
    static void RegisterSceneTask();

    using CRUIBaseScene::Draw;
    // The task draw.
    void Draw() override { Render(); }
    // Draws with the device's context and the scene's camera as they are.
    void Render();
    void OnLoaded() override;
    void OnTouchEvent(int event, int param) override;

    CUIWindowObj* GetRoot() const { return m_root.get(); }
    CCalendar_000_TopMenu* GetTopMenu() const;

private:
    static pel::CTask* Construct();

    std::shared_ptr<CUIWindowObj> m_root;
    pel::CArcLoader* m_loader = nullptr;
};
