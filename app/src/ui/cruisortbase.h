#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// How a list's cursor answers the keys; kept by the window that owns the
// list and passed to every step.
struct ListCursorOptions {
    bool stepKeys = false;        // left and right step one entry
    bool pageKeys = false;        // the shoulder pair turns pages
    bool wrap = false;            // moves past an end come back at the other
    bool rowKeys = false;         // up and down step one row
    bool edgeStops = false;       // the ends of the list and its rows are handled apart
    bool alignLastRow = false;    // a partial last row lines up with the columns
    bool sideKeysPage = false;    // left and right turn pages instead of stepping
    bool pageMovesCursor = false; // a page turn puts the cursor on the page's edge
    bool wheelMoves = false;      // the mouse wheel steps
    bool wheelByRow = false;      // ... by a row instead of an entry
    bool altPageKeys = false;     // the second page pair instead of the shoulders
};

// The cursor of a scrolling list: an index list mapping list positions to
// the owner's entries, a page of visible rows by columns, the first
// visible row and the cursor slot inside the page.
class CRUISortBase {
public:
    using Callback = std::function<void(CRUISortBase&)>;

    CRUISortBase(int maxRows, int maxColumns, int entryCount);
    virtual ~CRUISortBase();

    CRUISortBase(const CRUISortBase&) = delete;
    CRUISortBase& operator=(const CRUISortBase&) = delete;

    // Fills the index list (entry count long, all -1) with the entries to
    // list; `count` gets how many it listed. The base lists every entry.
    virtual void BuildIndexList(int* count, int a, int b, int c);
    // Rebuilds the index list and the page; the valid count, one less when
    // the cursor had to move back onto the entries.
    virtual int Rebuild(int a = 0, int b = 0, int c = 0);

    // The entry shown at a page slot (-1: the cursor's): 0 while nothing is
    // listed, -1 past the listed entries.
    int GetIndex(int slot = -1) const;
    // The index list at a raw position; -1 outside it.
    int GetListEntry(int position) const;
    // (cursor slot, first row).
    std::pair<int, int> GetCursor() const { return {m_cursor, m_firstRow}; }
    void SetCursor(int slot, int firstRow);
    // The cursor slot alone, as the scene's list step placed it.
    void SetCursorSlot(int slot) { m_cursor = slot; }
    void Reset();
    // Puts the cursor on the position that lists `entry`; a cursor past the
    // listed entries goes to the last one, on the last page.
    void SelectItem(int entry);
    // One frame of cursor input (the first pad state, its keys and the
    // mouse wheel); the change of the absolute index.
    int StepCursor(const ListCursorOptions& options);

    int GetValidCount() const { return m_validCount; }
    int GetEntryCount() const { return m_entryCount; }
    int GetFirstRow() const { return m_firstRow; }
    int GetRowCount() const { return m_rowCount; }
    int GetVisibleRows() const { return m_visibleRows; }
    int GetColumns() const { return m_columns; }
    int GetMaxRows() const { return m_maxRows; }
    int GetMaxColumns() const { return m_maxColumns; }

    Callback onScroll;  // the first row changed
    Callback onRebuild; // after a rebuild
    Callback onDestroy; // from the destructor

protected:
    std::vector<int32_t> m_indexList;
    int m_cursor = 0;
    int m_validCount = 0;
    int m_entryCount = 0;
    int m_firstRow = 0;
    int m_rowCount = 0;
    int m_visibleRows = 0;
    int m_columns = 0;
    int m_maxRows = 0;
    int m_maxColumns = 0;

private:
    void SetFirstRow(int firstRow);
};
