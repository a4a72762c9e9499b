/*
 * Shows the achievements as a scrolling notebook page. The open event rebuilds the entries from
 * the records view, makes a new list cursor and fills the rows before the sheet opens. While it is
 * open, scrolling refills the same five row windows from the entry list, and cancel sends the
 * close event. The rows keep no link to their entries, so RefreshRows has to follow any change to
 * the entries or to the cursor's first row.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/cruisortbase.h"
#include "game/scenes/notebook/mybookpagekit.h"
#include "ui/scene/cuiwindowobj.h"

struct CMyBookObj_170_Item_Data {
    std::u16string title;
    std::u16string description;
    bool unlocked = false;
};

// One row of the achievement list: title, description, medal and the
// cover of a locked one.
class CMyBookObj_170_Item : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "mybook_achieve.zem";
    static constexpr int kMedalItem = 1;
    static constexpr int kDescriptionItem = 5;
    static constexpr int kCoverItem = 11;
    // Latin-script texts: wider description lines, set a little lower.
    static constexpr float kLatinLineSpacing = 0.08f;
    static constexpr float kLatinDrop = 0.05f;

    CMyBookObj_170_Item(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~CMyBookObj_170_Item() override = default;
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);
};

// The 35 achievements, how many are unlocked, five rows at a time.
class CMyBookObj_170_Achievement : public CMyBookObj_Sheet {
public:
    static constexpr const char* kModelName = "mybook_window_06.zem";
    static constexpr int32_t kGuideType = 18;
    static constexpr int32_t kOpenEvent = 0x40000010;
    static constexpr int32_t kCloseEvent = 0x40000011;
    // Also the highest achievement number: BuildEntries asks for 1 to 35, so raising it needs
    // texts at the matching message ids.
    static constexpr int32_t kCount = 35;
    static constexpr int kRowCount = 5;
    static constexpr const char* kUnlockedMedal = "results_chapter_get";
    static constexpr const char* kLockedMedal = "results_chapter";

    CMyBookObj_170_Achievement(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    void BuildEntries();
    void RefreshRows();
    const std::vector<CMyBookObj_170_Item_Data>& GetEntries() const { return m_entries; }
    const std::vector<CMyBookObj_170_Item*>& GetRows() const { return m_rows; }
    CRUISortBase* GetCursor() const { return m_cursor.get(); }

private:
    // Not owned; the window's children list keeps the rows alive.
    std::vector<CMyBookObj_170_Item*> m_rows;
    // Null until the first BuildEntries, and replaced by each later one.
    std::unique_ptr<CRUISortBase> m_cursor;
    ListCursorOptions m_options{false, true, true, true, true, false, true, true, true, false, false};
    std::vector<CMyBookObj_170_Item_Data> m_entries;
};
