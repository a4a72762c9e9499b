// The cursor of a scrolling list: its index list, page, rows and the keys that move it.
#include "ui/cruisortbase.h"

#include <algorithm>
#include <cstdlib>

#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"

namespace {

// The keys of a list, each triggered this frame, pulsing or held.
enum ListKey : uint32_t { kUp = 1, kRight = 2, kDown = 4, kLeft = 8, kPageBack = 16, kPageForward = 32 };

// The three words share the ListKey bits, so one mask tests any of them.
struct ListInput {
    uint32_t trigger = 0;
    uint32_t repeat = 0;
    uint32_t held = 0;
    int32_t wheel = 0;

    bool T(uint32_t k) const { return (trigger & k) != 0; }
    bool R(uint32_t k) const { return (repeat & k) != 0; }
    bool H(uint32_t k) const { return (held & k) != 0; }
    // Triggered or pulsing.
    bool TR(uint32_t k) const { return T(k) || R(k); }
};

// The keyboard is read through the pad object, so without a pad only the wheel can give input.
ListInput ReadListInput(const ListCursorOptions& o)
{
    ListInput in;
    if (const pel::CControllerOld* pad = pel::GetFirstPad()) {
        struct Binding {
            uint32_t key;
            uint32_t bit;
            int code; // key code, -1 none
        };
        const Binding bindings[] = {
            {kUp, pel::kPadUp, 200},
            {kRight, pel::kPadRight, 205},
            {kDown, pel::kPadDown, 208},
            {kLeft, pel::kPadLeft, 203},
            {kPageBack, o.altPageKeys ? uint32_t(pel::kPadLeftTrigger) : uint32_t(pel::kPadL1), -1},
            {kPageForward, o.altPageKeys ? uint32_t(pel::kPadRightTrigger) : uint32_t(pel::kPadR1), -1},
        };
        for (const Binding& b : bindings) {
            // A code of -1 becomes 255 in the cast below, so hasKey must be tested before the code
            // is used.
            const bool hasKey = b.code >= 0;
            const uint8_t code = static_cast<uint8_t>(b.code);
            if ((pad->GetPressed() & b.bit) || (hasKey && pad->IsKeyTrigger(code))) in.trigger |= b.key;
            if ((pad->GetRepeat() & b.bit) || (hasKey && pad->IsKeyRepeat(code))) in.repeat |= b.key;
            if ((pad->GetCurrent() & b.bit) || (hasKey && pad->IsKeyHold(code))) in.held |= b.key;
        }
    }
    // The left and right bits stay set beside the page bits, which is why the stepping code tests
    // sideKeysPage again.
    if (o.sideKeysPage) {
        for (uint32_t* word : {&in.trigger, &in.repeat, &in.held}) {
            if (*word & kLeft) *word |= kPageBack;
            if (*word & kRight) *word |= kPageForward;
        }
    }
    if (pel::CTouch* touch = pel::CTouch::GetInstance()) in.wheel = touch->GetWheelDelta();
    return in;
}

// Rounds down for negative a, where plain division rounds towards zero: -1 by 4 gives -1, not 0. b
// must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The step of absolute index i in a list of n entries, r visible rows of
// c columns and R rows: the keys' move, then where the page goes. May
// move the first row and (with pageMovesCursor) the cursor slot.
int ComputeListCursorStep(int i, int n, int r, int c, int R, const ListCursorOptions& o, const ListInput& in,
                          int& firstRow, int& cursor)
{
    // An empty list has no columns, and the remainders below would divide by zero.
    if (r <= 0 || c <= 0) return 0;
    // Entries in a partial last row, 0 when that row is full: 10 entries in 4 columns give 2.
    const int m = n % c;
    const int column = i >= 0 ? i % c : 0;
    const bool atFirst = i == 0;
    const bool atLast = i == n - 1;
    // These are the last c entries, not just the last row: with 10 entries in 4 columns, 6 to 9.
    // Nothing lies below any of them. The first row is left out because the branch for i < c
    // handles it.
    const bool inLastRow = i >= c && i >= n - c;
    int d = 0;
    bool handled = false;

    // Top and bottom edges.
    if (o.rowKeys && o.edgeStops) {
        const bool aligned = o.alignLastRow && c >= 2 && m != 0;
        if (i < c) {
            if (in.T(kUp)) {
                // Counted round 10 entries in 4 columns (m = 2), index 1 moves -2 to 9, while
                // index 3 has no cell in the last row and moves -6 to 7. Both keep their column.
                d = o.wrap ? (aligned ? (column < m ? -m : -(c + m)) : -c) : 0;
                // A repeat at the edge counts as handled with no step, so a held key stops there
                // and only a fresh press wraps.
                handled = true;
            } else if (in.R(kUp)) {
                handled = true;
            }
        } else if (inLastRow) {
            if (in.T(kDown)) {
                // The mirror of the upward wrap: 9 moves +2 to 11, which is index 1, and 7 moves
                // +6 to 13, which is index 3.
                d = o.wrap ? (aligned ? (column < m ? m : m + c) : c) : 0;
                handled = true;
            } else if (in.R(kDown)) {
                handled = true;
            }
        }
        if (!handled && inLastRow && o.alignLastRow && o.wrap) {
            if (in.T(kLeft) && column == 0) {
                d = m - 1;
                handled = true;
            } else if (in.T(kRight) && atLast && m != 0) {
                // From 9, the last of 10 entries in 4 columns, the step is 1 - 2 = -1, back to 8
                // where its row starts.
                d = 1 - m;
                handled = true;
            }
        }
    }

    // Row wrap.
    if (!handled && o.wrap && !o.sideKeysPage && o.edgeStops) {
        if (column == 0 && in.TR(kLeft)) {
            handled = true;
            if (in.T(kLeft)) {
                if (o.alignLastRow && m != 0 && i >= n - m && R > r) d = m - 1;
                else d = std::min(i + c - 1, n - 1) - i;
            }
        } else if ((column == c - 1 || atLast) && in.TR(kRight)) {
            handled = true;
            if (in.T(kRight)) d = column == c - 1 ? 1 - c : -column;
        }
    }

    // List ends; the page placement below wraps them to the other end.
    if (!handled && o.stepKeys && o.edgeStops && !o.sideKeysPage && !o.wrap) {
        if (atFirst && in.TR(kLeft)) {
            handled = true;
            if (in.T(kLeft)) d -= 1;
        } else if (atLast && in.TR(kRight)) {
            handled = true;
            if (in.T(kRight)) d += 1;
        }
    }

    // Page keys at the ends.
    if (!handled && o.pageKeys && o.edgeStops) {
        // The empty cells of the last row are counted in, because the placement below wraps only
        // from `filled` on. With 10 entries in 4 columns, 9 + 1 + 2 = 12 reaches it, while a plain
        // step to 10 would not.
        const int rest = m != 0 ? c - m : 0;
        if (atFirst && in.TR(kPageBack)) {
            handled = true;
            if (in.T(kPageBack) && o.wrap) d -= 1 + rest;
        } else if (atLast && in.TR(kPageForward)) {
            handled = true;
            if (in.T(kPageForward) && o.wrap) d += 1 + rest;
        }
    }

    // The wheel overrides the keys.
    if (o.wheelMoves && in.wheel != 0) {
        const int step = o.wheelByRow ? c : 1;
        d = in.wheel > 0 ? -step : step;
        // Keeps the repeat pulses below from adding to the wheel's step.
        handled = true;
    }

    // Repeat pulses.
    if (!handled) {
        // Away from the edges only the repeat word moves the cursor. At most one kind of move
        // applies, rows before steps before pages, and up, left and page back win over their
        // opposites.
        bool moved = false;
        if (o.rowKeys) {
            if (in.R(kUp)) {
                d -= c;
                moved = true;
            } else if (in.R(kDown) && !in.H(kUp)) {
                d += c;
                moved = true;
            }
        }
        if (!moved && o.stepKeys && !o.sideKeysPage && !in.H(kUp) && !in.H(kDown)) {
            if (in.R(kLeft)) {
                d -= 1;
                moved = true;
            } else if (in.R(kRight) && !in.H(kLeft)) {
                moved = true;
                // From the last entry of a partial row, right returns to the row's start: m = 2
                // gives -1, and m = 1 stays put.
                if (o.alignLastRow && R > r && atLast && m != 0) d += m > 1 ? 1 - m : 0;
                else d += 1;
            }
        }
        // With sideKeysPage, left and right are page keys themselves and must not count as
        // directions, or they would block their own page turn.
        const bool directionHeld = in.H(kUp) || in.H(kDown) || (!o.sideKeysPage && (in.H(kLeft) || in.H(kRight)));
        if (!moved && o.pageKeys && !directionHeld) {
            if (in.R(kPageBack)) d -= r * c;
            else if (in.R(kPageForward) && !in.H(kPageBack)) d += r * c;
        }
    }

    // Page placement.
    if (o.pageMovesCursor && d != 0) {
        // Applies to any nonzero step, not just a page turn. Forward puts the slot at the start of
        // the bottom row, back at slot 0, and i is rebased so that the target is measured from
        // there.
        cursor = d > 0 ? c * (r - 1) : 0;
        i = R == 0 ? cursor : c * firstRow + cursor;
    }
    if (R <= 0) return d;
    const int page = r * c;
    const int t = i + d;
    // Cells up to the end of the last row, empty ones included: 10 entries in 4 columns fill 12.
    const int filled = (n + c - 1) / c * c;
    const int first = firstRow;
    // The step to the page's last cell, less the empty ones, but never past the last entry. With
    // 10 entries, 4 columns, 2 rows, first row 1 and slot 1 (i = 5), both terms give 4, which
    // reaches 9.
    const auto toLastEntry = [&] {
        const int rest = (o.alignLastRow && m != 0) ? c - m : 0;
        return std::min(page - cursor - 1 - rest, n - i - 1);
    };
    if (t < 0) {
        // A page back beyond the start first brings the page to the top; when it is already there,
        // the cursor goes to slot 0.
        if (d == -page) {
            if (firstRow == 0) d = -cursor;
            else firstRow = 0;
        } else {
            firstRow = std::max(0, R - r);
        }
    } else if (t >= filled) {
        // Past the filled rows comes before "below the page": the list's
        // end wraps to its start.
        if (FloorDiv(t - page, c) == firstRow) {
            if (d == page) d = toLastEntry();
            else firstRow = 0;
        } else {
            // Scrolls just far enough to show the last row. A page turn that cannot scroll any
            // further goes to the last entry instead.
            const int lastRow = (n - 1) / c;
            if (lastRow < firstRow) firstRow = lastRow;
            else if (lastRow > firstRow + r - 1) firstRow = lastRow - r + 1;
            if (firstRow == first && d == page) d = toLastEntry();
        }
    } else if (t < firstRow * c) {
        // A move of up to one row puts the target row at the top of the page, a longer one at the
        // bottom. With 4 columns, 2 rows and first row 3, 13 - 8 = 5 lies in row 1, so the page
        // starts at row 0.
        const int row = c == 1 ? firstRow + d : (std::abs(d) <= c ? t / c : t / c - r + 1);
        const int next = std::clamp(row, 0, R);
        if (next != firstRow) {
            firstRow = next;
            // Once the page has scrolled, d is the slot's change. Stepping left from index 12 at
            // slot 0 of 4 columns scrolls one row up and needs slot 3, so d is 3; a row move keeps
            // its slot.
            d = d == -1 ? c - 1 : 0;
        }
    } else if (t > (r - 1 + firstRow) * c) {
        int row = 0;
        if (c == 1) {
            // t - cursor is the old first row plus d. With 10 entries and 4 rows, stepping from 3
            // to 4 gives 4 - 4 + 1 = 1, and a page turn from the top gives first row 4. Further
            // on, the last page is used.
            row = t - cursor < n - r ? (d == r ? t - r - cursor + d : t - r + d) : n - r;
        } else if (t > filled - d) {
            // The cursor's column has no entry in the last row, so the page stops one row short of
            // the end.
            const bool shortLast = o.alignLastRow && m != 0 && m <= i % c && r < R;
            row = R - r - (shortLast ? 1 : 0);
        } else if (d > c) {
            // For a full page d equals r * c, so the two cancel and the target's row becomes the
            // first row.
            row = t / c - r * c + d;
        } else {
            row = t / c - r + 1;
        }
        const int next = std::clamp(row, 0, R);
        // A target inside the bottom row also gets here. Its computed first row is then normally
        // the present one, and the step is kept as it is.
        if (next != firstRow) {
            firstRow = next;
            // Stepping right from slot 7 of a page of 2 rows by 4 scrolls one row and needs slot
            // 4, hence 1 - 4 = -3.
            d = d == 1 ? 1 - c : 0;
        } else if (d == -page) {
            d = -cursor;
        }
    }
    return d;
}

} // namespace

// The list stays empty until Rebuild is called: a virtual call from here would not reach a derived
// BuildIndexList.
CRUISortBase::CRUISortBase(int maxRows, int maxColumns, int entryCount)
    : m_entryCount(std::max(0, entryCount)),
      m_visibleRows(maxRows),
      m_columns(maxColumns),
      m_maxRows(maxRows),
      m_maxColumns(maxColumns)
{
}

CRUISortBase::~CRUISortBase()
{
    // The derived part is already destroyed at this point, so the callback may use only the base.
    if (onDestroy) onDestroy(*this);
}

void CRUISortBase::BuildIndexList(int* count, int /*a*/, int /*b*/, int /*c*/)
{
    // Writes without a bounds check; Rebuild must have sized the list to the entry count first.
    for (int k = 0; k < m_entryCount; ++k) m_indexList[std::size_t(k)] = k;
    if (count != nullptr) *count = m_entryCount;
}

int CRUISortBase::Rebuild(int a, int b, int c)
{
    m_indexList.clear();
    m_validCount = 0;
    if (m_entryCount != 0) {
        m_indexList.assign(std::size_t(m_entryCount), -1);
        int listed = 0;
        BuildIndexList(&listed, a, b, c);
    }
    // Counted from the list itself, not from what BuildIndexList reported. An override must pack
    // its entries at the front, because GetIndex takes the first m_validCount positions as the
    // listed ones.
    m_validCount = static_cast<int>(std::count_if(m_indexList.begin(), m_indexList.end(), [](int32_t e) { return e != -1; }));
    // Fewer entries than columns narrow the page: 3 entries with a maximum of 4 give 3 columns and
    // one row.
    m_columns = std::max(0, std::min(m_maxColumns, m_validCount));
    if (m_columns > 0) {
        m_rowCount = (m_validCount + m_columns - 1) / m_columns;
        m_visibleRows = std::min(m_maxRows, m_rowCount);
    }
    m_firstRow = 0;
    if (onRebuild) onRebuild(*this);
    if (onScroll) onScroll(*this);
    // The slot survives a rebuild although the page returns to the top. With nothing listed, both
    // the cursor and the result are -1.
    if (m_cursor >= m_validCount) {
        m_cursor = m_validCount - 1;
        return m_validCount - 1;
    }
    return m_validCount;
}

int CRUISortBase::GetIndex(int slot) const
{
    if (m_validCount <= 0) return 0;
    if (slot == -1) slot = m_cursor;
    // Widened so that a large slot or row cannot overflow: slot 2 in first row 3 of 4 columns is
    // position 14.
    const int64_t position = int64_t(slot) + int64_t(m_columns) * m_firstRow;
    if (position < 0 || position >= m_validCount) return -1;
    return GetListEntry(static_cast<int>(position));
}

int CRUISortBase::GetListEntry(int position) const
{
    return (position >= 0 && std::size_t(position) < m_indexList.size()) ? m_indexList[std::size_t(position)] : -1;
}

void CRUISortBase::SetFirstRow(int firstRow)
{
    // Does no clamping; the callers pass a row that is already in range.
    const bool changed = firstRow != m_firstRow;
    m_firstRow = firstRow;
    if (changed && onScroll) onScroll(*this);
}

void CRUISortBase::SetCursor(int slot, int firstRow)
{
    // Clamps to the page, not to the listed entries, so a slot in the empty part of a last page is
    // possible and GetIndex answers -1 for it.
    m_cursor = std::clamp(slot, 0, std::max(0, m_visibleRows * m_columns - 1));
    // The first row counts rows: the last page starts visible rows before
    // the end.
    SetFirstRow(std::clamp(firstRow, 0, std::max(0, m_rowCount - m_visibleRows)));
}

void CRUISortBase::Reset()
{
    m_cursor = 0;
    m_firstRow = 0;
    if (onScroll) onScroll(*this);
}

void CRUISortBase::SelectItem(int entry)
{
    const int page = m_columns * m_visibleRows;
    int firstRow = m_firstRow;
    if (entry >= 0 && page > 0) {
        const auto at = std::find(m_indexList.begin(), m_indexList.end(), entry);
        if (at != m_indexList.end()) {
            const int p = static_cast<int>(at - m_indexList.begin());
            // The entry's row goes to the top of the page unless the last page starts earlier.
            // Position 9 of 10 in 4 columns and 2 rows gives first row 1 and slot 5.
            firstRow = m_rowCount < 1 ? 0 : std::clamp(p / m_columns, 0, std::max(0, m_rowCount - m_visibleRows));
            m_cursor = (p - m_columns * firstRow) % page;
        }
    }
    // Also runs when `entry` is not listed; the cursor then stays where it was unless it lies past
    // the end.
    if (m_cursor + m_columns * firstRow >= m_validCount) {
        // Past the entries: the last page, on the last entry.
        firstRow = m_validCount > 0 ? std::max(0, m_rowCount - m_visibleRows) : 0;
        m_cursor = std::max(0, m_validCount - 1 - m_columns * firstRow);
    }
    SetFirstRow(firstRow);
}

int CRUISortBase::StepCursor(const ListCursorOptions& options)
{
    const ListInput in = ReadListInput(options);
    const int i = m_rowCount == 0 ? m_cursor : m_columns * m_firstRow + m_cursor;
    int firstRow = m_firstRow;
    // The slot is written here only under pageMovesCursor; otherwise the caller has to apply the
    // returned step. The first row works on a copy, so onScroll runs at most once, with the final
    // row.
    const int d =
        ComputeListCursorStep(i, m_validCount, m_visibleRows, m_columns, m_rowCount, options, in, firstRow, m_cursor);
    SetFirstRow(firstRow);
    return d;
}
