#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/cruisortbase.h"
#include "ui/cuimodel.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cuiwindowobj.h"

// One row of an account-book list: date, weekday, period name, income,
// expense and net (an empty text hides its label), and the colours of the
// date and of the net (alpha 0 keeps the label's own colour).
struct CMyBookObj_160_Item_Data {
    std::array<std::u16string, 6> text;
    pel::UIColor dateColour{0.0f, 0.0f, 0.0f, 0.0f};
    pel::UIColor netColour{0.0f, 0.0f, 0.0f, 0.0f};
};

class CMyBookObj_160_Item : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "mybook_book_base.zem";

    CMyBookObj_160_Item(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~CMyBookObj_160_Item() override = default;
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void SetEntry(const CMyBookObj_160_Item_Data& row);
};

// The list of one tab (days of the season, seasons, years), built with the
// notebook; its cursor moves only while its input flag is set.
class CMyBookObj_160_ItemTop : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "mybook_book_base_null.zem";
    static constexpr int kRowCount = 4;
    enum Builder : int { kDayBuilder = 0, kSeasonBuilder = 1, kYearBuilder = 2 };

    CMyBookObj_160_ItemTop(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int builder);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t builder);

    void UpdateOpened(float seconds) override;
    // Back to the first row.
    void Refresh(int mode) override;
    void RefreshRows();

    void SetInput(bool on) { m_input = on; }
    const std::vector<CMyBookObj_160_Item_Data>& GetRows() const { return m_rows; }
    const std::vector<CMyBookObj_160_Item*>& GetRowWindows() const { return m_rowWindows; }
    CRUISortBase* GetCursor() const { return m_cursor.get(); }
    // Income, expense and net of the listed rows as money texts.
    const std::array<std::u16string, 3>& GetTotals() const { return m_totals; }

private:
    void Build();
    void BuildDays();
    void BuildSeasons();
    void BuildYears();
    void AddRow(CMyBookObj_160_Item_Data row, uint32_t income, uint32_t expense);

    int m_builder;
    std::vector<CMyBookObj_160_Item_Data> m_rows;
    std::vector<CMyBookObj_160_Item*> m_rowWindows;
    std::unique_ptr<CRUISortBase> m_cursor;
    ListCursorOptions m_options{false, true, true, true, true, false, true, true, true, false, true};
    std::array<int64_t, 3> m_sums{};
    std::array<std::u16string, 3> m_totals;
    bool m_input = false;
};

class CMyBookObj_160_TabButton : public CObjTouch {
public:
    static constexpr const char* kModelName = "mybook_entry.zem";

    CMyBookObj_160_TabButton(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int tab);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t tab);

    void SetSelected(bool on) override;
    int32_t OnTap() override;
    bool IsSelected() const { return m_selected; }

private:
    bool m_selected = false;
};

// A total line under the tabs: its caption and its value.
class CMyBookObj_160_Subtitle : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "mybook_subtitle_letter.zem";

    CMyBookObj_160_Subtitle(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int line);
    ~CMyBookObj_160_Subtitle() override = default;
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t line);

    void SetValue(const std::u16string& text) { SetLabelText(1, text); }
};

// The farm's account book: per day of the season, per season and per year,
// with the totals of the selected tab. It fades in and out.
class CMyBookObj_160_Income : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "mybook_window_05.zem";
    static constexpr int32_t kGuideType = 38;
    static constexpr int32_t kOpenEvent = 0x4000000E;
    static constexpr int32_t kCloseEvent = 0x4000000F;
    static constexpr int32_t kFirstTabEvent = 0x40000021;
    static constexpr int kTabCount = 3;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr unsigned kFadeEasing = 15;

    CMyBookObj_160_Income(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    // Every list back to its first row, on tab 0.
    void Refresh(int mode) override;
    void SelectTab(int tab, bool on);

    int GetTab() const { return m_tab; }
    CMyBookObj_160_ItemTop* GetList(int tab) const;
    CMyBookObj_160_TabButton* GetButton(int tab) const;
    CMyBookObj_160_Subtitle* GetTotalLine(int line) const;

private:
    void SetListInput(bool on);
    // Leaves the current tab for `tab`.
    void ChangeTab(int tab);

    CUIWindowObj* m_returnTo = nullptr;
    bool m_open = false;
    std::array<CMyBookObj_160_TabButton*, kTabCount> m_buttons{};
    std::array<CMyBookObj_160_Subtitle*, kTabCount> m_totals{};
    std::array<CMyBookObj_160_ItemTop*, kTabCount> m_lists{};
    int m_tab = 0;
};
