#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/notebook/cmybookobjitembar.h"
#include "ui/cruisortbase.h"
#include "ui/scene/cuiwindowobj.h"

// A record page of the notebook that lists its rows on eight item bars:
// the rows are rebuilt from the game state on every open, sorted by key
// and shaded by their sorted position.
class CMyBookObj_RowListPage : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "mybook_window_04.zem";
    static constexpr int32_t kGuideType = 18;
    static constexpr int kTitleItem = 3;
    static constexpr int kHiddenItem = 6;
    static constexpr int kScrollItem = 23;
    static constexpr int kFirstBarKey = 14;
    static constexpr int kBarCount = 8;

    CMyBookObj_RowListPage(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int32_t titleMessage,
                           int32_t openEvent, int32_t closeEvent);
    // A page of `barCount` bars from child key `firstBarKey`, with more
    // labels after the title.
    CMyBookObj_RowListPage(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int32_t titleMessage,
                           int32_t openEvent, int32_t closeEvent, int firstBarKey, int barCount,
                           std::vector<SWindowObjLabel> moreLabels);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    void BuildEntries();
    void RefreshRows();

    const std::vector<CMyBookObj_ItemBar_Data>& GetEntries() const { return m_entries; }
    const std::vector<CMyBookObj_ItemBar*>& GetBars() const { return m_bars; }
    CRUISortBase* GetCursor() const { return m_cursor.get(); }
    const ListCursorOptions& GetOptions() const { return m_options; }

protected:
    // The page's rows in any order; keys and texts filled, shade left.
    virtual void CollectRows(std::vector<CMyBookObj_ItemBar_Data>& rows) = 0;

private:
    int32_t m_openEvent;
    int32_t m_closeEvent;
    CUIWindowObj* m_returnTarget = nullptr;
    std::vector<CMyBookObj_ItemBar*> m_bars;
    std::unique_ptr<CRUISortBase> m_cursor;
    ListCursorOptions m_options{true, true, false, true, true, false, false, false, true, false, false};
    std::vector<CMyBookObj_ItemBar_Data> m_entries;
};

// A number through a message whose pattern takes it as its only argument.
std::u16string FormatMyBookNumber(int32_t messageId, int64_t value);
