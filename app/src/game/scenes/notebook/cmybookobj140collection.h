#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/cruisortbase.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cuiwindowobj.h"

// One collectable item of the collection grid.
struct CMyBookObj_140_Collection_Data {
    std::string icon;
    // The mask text while not collected.
    std::u16string name;
    // The three below stay empty while not collected.
    std::u16string description;
    std::u16string fatigueText;
    std::u16string staminaText;
    bool collected = false;
};

// One cell of the grid: a frame, the icon and the cursor highlight; a tap
// moves the page's cursor to it.
class CMyBookObj_140_Collection_Icon : public CObjTouch {
public:
    static constexpr const char* kModelName = "col_item.zem";
    static constexpr const char* kBlinkClip = "FrameBlink";
    static constexpr int kCellItem = 0;
    static constexpr int kFrameItem = 2;
    static constexpr int kIconItem = 3;
    static constexpr int kHighlightItem = 4;
    static constexpr int kTapItem = 5;
    static constexpr int32_t kTapEvent = 0x40000020;
    static constexpr pel::UIColor kCollectedTint{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr pel::UIColor kSilhouetteTint{69.0f / 255.0f, 46.0f / 255.0f, 24.0f / 255.0f, 1.0f};

    CMyBookObj_140_Collection_Icon(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void SetTouchEnable(bool enable) override;
    int32_t OnTap() override;
    void SetCell(const CMyBookObj_140_Collection_Data& entry, bool isCursor);
};

// One row of nine cells.
class CMyBookObj_140_Collection_Column : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "col_item_column.zem";
    static constexpr int kCells = 9;

    CMyBookObj_140_Collection_Column(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);
};

// The side window describing the entry under the cursor.
class CMyBookObj_140_Collection_Desc : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "col_win.zem";
    static constexpr int kIconItem = 4;

    CMyBookObj_140_Collection_Desc(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);
};

// The collection page: every collectable item as a grid of nine columns,
// five rows at a time, and the description of the entry under the cursor.
class CMyBookObj_140_Collection : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "col_mainwin.zem";
    static constexpr int32_t kGuideType = 18;
    static constexpr int32_t kOpenEvent = 0x4000000A;
    static constexpr int32_t kCloseEvent = 0x4000000B;
    static constexpr int32_t kTitleMessage = 22000020;
    static constexpr int32_t kMaskMessage = 22000132;
    static constexpr int32_t kLastItem = 420;
    static constexpr int kRows = 5;
    static constexpr int kColumns = 9;
    static constexpr int kFirstRowKey = 6;
    static constexpr int kScrollItem = 12;

    CMyBookObj_140_Collection(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> CreateWindowObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow,
                                                        intptr_t userData);

    void SetTouchEnable(bool enable) override;
    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    void BuildEntries();
    void RefreshCells();

    // A signed effect as "+n" or "-n" (0 is "+0").
    static std::u16string SignedText(int16_t value);

    const std::vector<CMyBookObj_140_Collection_Data>& GetEntries() const { return m_entries; }
    const std::vector<CMyBookObj_140_Collection_Icon*>& GetCells() const { return m_cells; }
    CMyBookObj_140_Collection_Desc* GetDesc() const { return m_desc; }
    CRUISortBase* GetCursor() const { return m_cursor.get(); }
    const ListCursorOptions& GetOptions() const { return m_options; }

private:
    CUIWindowObj* m_returnTarget = nullptr;
    std::vector<CMyBookObj_140_Collection_Icon*> m_cells;
    CMyBookObj_140_Collection_Desc* m_desc = nullptr;
    std::unique_ptr<CRUISortBase> m_cursor;
    ListCursorOptions m_options{true, true, false, true, true, false, false, false, true, false, false};
    std::vector<CMyBookObj_140_Collection_Data> m_entries;
};
