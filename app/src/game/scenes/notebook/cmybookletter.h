/*
 * Lists letters and library books, shows a chosen one as lines of text, and lets a sort window
 * change the order of the list. The entry struct is the shared record: the list stores entries by
 * value, while the letter and book pages each keep a raw pointer to one. CMyBookEntrySource lets a
 * page take its entry from either the list or the single-letter window without knowing which.
 * Sorting runs the other way, with the sort window pointing at the list, which holds the key. The
 * pointers are raw, so a source has to stay alive while a page reads from it.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/cruisortbase.h"
#include "ui/gamestate/calendarletterview.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cpagearrowobj.h"
#include "ui/scene/cuiwindowobj.h"

// One entry of a letter or library list.
struct CMyBookObj_200_ItemBar_Data {
    // Empty by default, so a reader has to test it before using the letter.
    std::optional<CalendarLetterView::NotebookLetter> letter;
    std::string icon;
    std::u16string title;
    int16_t arrival = 0;
    uint8_t isNew = 0;
    // The list's held-decide flag, set when the entry is opened.
    const uint8_t* holdLink = nullptr;
    uint8_t wasNew = 0;
    uint8_t direct = 0;
};

// A window whose entries a page opens by index (the event's argument).
class CMyBookEntrySource {
public:
    // This interface is a second base next to CUIWindowObj and unrelated to it. An event's
    // CUIWindowObj sender therefore reaches it by dynamic_cast or through the concrete class;
    // reinterpreting the pointer would give the wrong address.
    virtual ~CMyBookEntrySource() = default;
    virtual CMyBookObj_200_ItemBar_Data* GetBookEntry(int32_t index) = 0;
};

// The value travels in the high half of the list's packed argument, so a new mode has to fit in 16
// bits.
enum LetterListMode : int32_t {
    kLetterListRead = 0,
    kLetterListNew = 1,
    kLetterListLibrary = 2,
    kLetterListAll = 3,
    kLetterListBooks = 4,
};

enum LetterSortKey : int32_t {
    kSortByArrival = 0,
    kSortByIcon = 1,
    kSortByGroup = 2,
    kSortByKind = 3,
};

class CMyBookObj_200_ItemBar : public CObjTouch {
public:
    CMyBookObj_200_ItemBar(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);
    void SetTouchEnable(bool enable) override;
    int32_t OnTap() override;
};

// The letter list (and the library's book list).
class CMyBookObj_200_LetterMenu : public CUIWindowObj, public CMyBookEntrySource {
public:
    static constexpr const char* kModelName = "mybook_window_01.zem";
    static constexpr const char* kLibraryModelName = "library_window_01.zem";
    static constexpr int32_t kGuideType = 47;
    static constexpr uint8_t kSortKeyF = 33;

    // The argument packs the list mode (high 16 bits) and the item index
    // (low 16 bits).
    static intptr_t Argument(int32_t mode, int32_t item) { return (intptr_t{mode} << 16) | (item & 0xFFFF); }
    CMyBookObj_200_LetterMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int32_t mode, int32_t item,
                              bool library);
    // A factory receives a single intptr_t, while the constructor wants mode and item apart, hence
    // the packing done by Argument.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);
    static std::shared_ptr<CRUIBaseObj> CreateLibrary(CRUIBaseScene* scene, CUIWindowObj* parentWindow,
                                                      intptr_t userData);

    void SetTouchEnable(bool enable) override;
    void PreUpdate(float seconds) override;
    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    CMyBookObj_200_ItemBar_Data* GetBookEntry(int32_t index) override;

    void BuildEntries();
    void RefreshRows();
    void OpenSelected();
    void SortEntries();
    void SetSortKey(int32_t key);
    int32_t GetSortKey() const { return m_sortKey; }

    const std::vector<CMyBookObj_200_ItemBar_Data>& GetEntries() const { return m_entries; }
    // The list keeps ownership, and the result is null while no cursor has been made.
    CRUISortBase* GetCursor() const { return m_cursor.get(); }
    const std::vector<CMyBookObj_200_ItemBar*>& GetRows() const { return m_rows; }
    int32_t GetMode() const { return m_mode; }
    bool IsHeldDecide() const { return m_heldDecide != 0; }

private:
    void InputState(float seconds);
    bool IsEntry(int j) const;

    // Plain pointers that do not keep the rows alive; they are usable only while the row objects
    // exist elsewhere.
    std::vector<CMyBookObj_200_ItemBar*> m_rows;
    std::unique_ptr<CRUISortBase> m_cursor;
    ListCursorOptions m_options;
    // A pointer to an element is lost when the vector grows or is cleared, and after a sort the
    // same address can hold a different entry. Neither should happen while a page still uses such
    // a pointer.
    std::vector<CMyBookObj_200_ItemBar_Data> m_entries;
    int32_t m_mode = 0;
    int32_t m_item = 0xFFFF;
    uint8_t m_resort = 1;
    int32_t m_sortKey = kSortByArrival;
    uint8_t m_resetCursor = 1;
    int m_scrollItem = 11;
    int32_t m_heldCount = 0;
    // An entry's holdLink is a pointer to uint8_t, so this flag keeps that type instead of bool.
    uint8_t m_heldDecide = 0;
};

// The page of one letter: title, eight body lines and two closing lines.
class CMyBookObj_210_Letter : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "mybook_window_03.zem";
    static constexpr int32_t kGuideType = 6;
    static constexpr int kBodyRows = 8;
    static constexpr int kClickBinding = 0xFE00;
    static constexpr int32_t kQuitTask = 3300;

    CMyBookObj_210_Letter(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~CMyBookObj_210_Letter() override;
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    void BuildText();
    void RefreshLines();
    // Set once a letter the direct entry opened has closed.
    bool IsFinished() const { return m_finished != 0; }
    const CMyBookObj_200_ItemBar_Data* GetEntry() const { return m_entry; }
    CRUISortBase* GetCursor() const { return m_cursor.get(); }
    int GetBodyCount() const { return m_bodyCount; }

private:
    CMyBookObj_200_ItemBar_Data* m_entry = nullptr;
    // Kept as the general window type, since an entry may come from the list or from the
    // single-letter window.
    CUIWindowObj* m_sender = nullptr;
    std::vector<CalendarLetterView::NotebookLine> m_lines;
    int m_bodyCount = 0;
    std::unique_ptr<CRUISortBase> m_cursor;
    // The flags are matched by position and all are bool, so reordering them in ListCursorOptions
    // would still compile and silently change the behaviour. This set differs from the book page's
    // in the fourth and ninth flags, which are true here and false there.
    ListCursorOptions m_options{false, true, false, true, true, false, true, true, true, false, false};
    uint8_t m_finished = 0;
    bool m_open = false;
};

class CMyBookObj_220_Button : public CObjTouch {
public:
    CMyBookObj_220_Button(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int index);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);
    void SetSelected(bool selected) override;
    int32_t OnTap() override;
};

// The letter list's sort window: four keys.
class CMyBookObj_220_LetterSort : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "mybook_window_02.zem";
    static constexpr int32_t kGuideType = 25;
    static constexpr float kFadeSeconds = 0.3f;

    CMyBookObj_220_LetterSort(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void SetTouchEnable(bool enable) override;
    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void Refresh(int mode) override;

private:
    // Typed as the concrete list because SetSortKey and GetSortKey are declared there and override
    // nothing in the window base.
    CMyBookObj_200_LetterMenu* m_sender = nullptr;
};

class CMyBookObj_230_Book_Arrow : public CPageArrowObj {
public:
    static constexpr const char* kLeftModel = "tuto_btn_l.zem";
    static constexpr const char* kRightModel = "tuto_btn_r.zem";
    CMyBookObj_230_Book_Arrow(CRUIBaseScene* scene, CUIWindowObj* parentWindow, bool right);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);
};

// The page of one library book, ten lines a page.
class CMyBookObj_230_Book : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "library_window_02.zem";
    static constexpr int32_t kGuideType = 23;
    static constexpr int kPageLines = 10;
    static constexpr int kLeftKey = 39;
    static constexpr int kRightKey = 40;

    CMyBookObj_230_Book(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    bool GoToLine(int t);
    void RefreshPage();
    // Returns 0 before the cursor exists, which is also the top of a book at its first line, so 0
    // alone does not tell that the book is open.
    int GetTop() const { return m_cursor ? m_cursor->GetFirstRow() : 0; }
    CMyBookObj_230_Book_Arrow* GetLeftArrow() const { return m_left; }
    CMyBookObj_230_Book_Arrow* GetRightArrow() const { return m_right; }
    bool IsFinished() const { return m_finished != 0; }

private:
    CMyBookObj_200_ItemBar_Data* m_entry = nullptr;
    CUIWindowObj* m_sender = nullptr;
    std::vector<CalendarLetterView::NotebookLine> m_lines;
    // Stays null until a cursor is created, a state that GetTop allows for.
    std::unique_ptr<CRUISortBase> m_cursor;
    ListCursorOptions m_options{false, true, false, false, true, false, true, true, false, false, false};
    uint8_t m_finished = 0;
    int m_lastShown = 1;
    bool m_open = false;
    // Both arrows start null, so callers of the two getters have to allow for a page without them.
    CMyBookObj_230_Book_Arrow* m_left = nullptr;
    CMyBookObj_230_Book_Arrow* m_right = nullptr;
};

// The notebook opened at one letter, read at once, without any menu.
class CMyBookObj_020_LetterDirect : public CUIWindowObj, public CMyBookEntrySource {
public:
    static constexpr const char* kModelName = "mybook_book_base_null.zem";
    static constexpr int32_t kFallbackLetter = 77;

    CMyBookObj_020_LetterDirect(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int32_t index);
    void UpdateOpened(float seconds) override;
    CMyBookObj_200_ItemBar_Data* GetBookEntry(int32_t index) override;
    // Null until the letter page has been made; check it before asking IsFinished.
    CMyBookObj_210_Letter* GetLetter() const { return m_letter; }

private:
    CMyBookObj_210_Letter* m_letter = nullptr;
    // Held by value, so its address stays fixed for as long as this window lives and a page can
    // point at it.
    CMyBookObj_200_ItemBar_Data m_entry;
};
