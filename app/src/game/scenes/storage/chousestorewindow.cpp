// The container side over a house store of stacks: what it admits, stacking and sorting.
#include "game/scenes/storage/chousestorewindow.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/itemtableview.h"

#include <algorithm>

namespace {

constexpr int32_t kLastItem = 420;
// A sort keeps qualities 4 down to 0 apart, then the pieces without one.
constexpr int32_t kSortVariants[] = {4, 3, 2, 1, 0, -1};

// Id 0 is a valid item, so an empty stack is recognised by its count or by an id outside 0 to 420.
// Whatever fails this test counts as free space.
bool Holds(const StockSlot& s) { return s.id >= 0 && s.id <= kLastItem && s.count > 0; }

} // namespace

// Both ends are included: {3, 5} and {9, 9} give 3, 4, 5, 9. A pair whose first is above its last
// adds nothing, and overlapping pairs repeat ids.
std::vector<int32_t> IdsFromRanges(std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    std::vector<int32_t> ids;
    for (const auto& [first, last] : ranges) {
        for (int32_t id = first; id <= last; ++id) ids.push_back(id);
    }
    return ids;
}

CHouseStoreWindow::CHouseStoreWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex, HouseStore houseStore,
                                     int32_t titleMessage)
    : CBoxBaseWindow(partnerGrid, gridIndex), store(houseStore), title(titleMessage)
{
}

void CHouseStoreWindow::Build()
{
    page = 0;
    CBoxBaseWindow::Build();
    SetTitleById(title);
    if (!active) {
        UpdateCursorCell();
        RefreshCells();
    }
}

// A store that is not built counts as zero stacks, so the loops and range checks below treat it as
// having no room at all.
int32_t CHouseStoreWindow::StackCount() const
{
    const HouseView* houseView = GetHouseView();
    return houseView->IsStoreBuilt(store) ? std::max(houseView->GetStoreStackCount(store), 0) : 0;
}

// The index is not checked here; callers pass one from FindStack or one below StackCount.
void CHouseStoreWindow::WriteStack(int32_t index, const StockSlot& stack)
{
    GetHouseView()->SetStoreStack(store, index, stack);
}

void CHouseStoreWindow::ShowStack(CListDisp_pp_item& cell, int32_t index) { cell.SetStoredItem(store, index); }

void CHouseStoreWindow::RefreshCells()
{
    // totalCells has 16 bits: without the limit, 65536 stacks would wrap to 0 and the grid would
    // look empty.
    totalCells = static_cast<uint16_t>(std::min<int32_t>(StackCount(), UINT16_MAX));
    pageCount = cellCount > 0 ? totalCells / cellCount : 0;
    pagingOn = true;
    RefreshVisibleCells();
}

void CHouseStoreWindow::RefreshVisibleCells()
{
    for (size_t i = 0; i < cells.size(); ++i) {
        const int32_t index = FirstIndexOfPage() + static_cast<int32_t>(i);
        cells[i]->ShowPlain();
        // Cells past the last stack are cleared so they do not keep an earlier page's item. With
        // 10 stacks and 8 cells starting at index 8, two cells show stacks and six are cleared.
        if (index < totalCells) {
            ShowStack(*cells[i], index);
        } else {
            cells[i]->Clear();
        }
    }
}

bool CHouseStoreWindow::HasItemAtCursor()
{
    // While a piece is being moved this is true even over an empty stack.
    return moving || Holds(GetStack(static_cast<int32_t>(absoluteCursorIndex)));
}

StockSlot CHouseStoreWindow::GetStack(int32_t index) const
{
    // An index outside the store gives a default slot, which Holds treats as empty.
    if (index < 0 || index >= StackCount()) return {};
    return GetHouseView()->GetStoreStack(store, index);
}

void CHouseStoreWindow::TakeCount(int32_t index, int32_t n)
{
    if (index >= 0 && index < StackCount()) GetHouseView()->TakeStoreCount(store, index, n);
}

// Looks first for a stack of the same item with room, then for the first empty one, so a
// part-filled stack 5 wins over an empty stack 2. Items that do not stack skip the first search.
// With exact set the variants must be equal; otherwise VariantMatches decides. -1 means no room.
int32_t CHouseStoreWindow::FindStack(const StockSlot& item, bool exact) const
{
    if (item.id < 0 || item.id > kLastItem) return -1;
    const ItemTableView* itemTable = GetItemTableView();
    const int32_t n = StackCount();
    if (itemTable->IsItemStackable(item.id)) {
        for (int32_t i = 0; i < n; ++i) {
            const StockSlot s = GetStack(i);
            if (Holds(s) && s.id == item.id && s.count < kStackCap &&
                (exact ? s.variant == item.variant : VariantMatches(s.variant, item.variant))) {
                return i;
            }
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        if (!Holds(GetStack(i))) return i;
    }
    return -1;
}

// Promises room for one piece, not for the item's whole count.
bool CHouseStoreWindow::CanAcceptItem(const StockSlot& item) { return Admits(item.id) && FindStack(item) >= 0; }

// Returns how many pieces did not fit: the full count when refused, 0 when all went in. target
// stays -1 if nothing was placed.
int32_t CHouseStoreWindow::PutRecord(const StockSlot& item, int32_t count, int32_t& target)
{
    target = -1;
    if (StackCount() == 0 || !Admits(item.id)) return count;
    return Place(item, count, target);
}

// If kStackCap were 10, placing 12 pieces with a stack of 7 and an empty one would add 3, start a
// new stack with 1, then add 8 to it and return 0. Each pass places at least one piece, so the
// loop ends. target is the last stack written and is left alone if there was none.
int32_t CHouseStoreWindow::Place(const StockSlot& item, int32_t count, int32_t& target, bool exact)
{
    while (count > 0) {
        const int32_t index = FindStack(item, exact);
        if (index < 0) break;
        const StockSlot s = GetStack(index);
        if (!Holds(s)) {
            // The first piece makes the stack.
            WriteStack(index, {item.id, 1, item.variant});
            --count;
        } else {
            const int32_t add = std::min(kStackCap - s.count, count);
            WriteStack(index, {s.id, s.count + add, s.variant});
            count -= add;
        }
        target = index;
    }
    return count;
}

// Copies the store, adds up equal pieces, empties it and writes the groups back from the front.
// The groups fit again as long as no stack was above kStackCap and items that do not stack were
// stored singly.
void CHouseStoreWindow::SortContents()
{
    ItemTableView* itemTable = GetItemTableView();
    const int32_t n = StackCount();
    std::vector<StockSlot> before;
    before.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) before.push_back(GetStack(i));
    std::vector<bool> gathered(before.size(), false);
    std::vector<StockSlot> groups;
    const auto gather = [&](const auto& takes) {
        StockSlot group{};
        for (size_t i = 0; i < before.size(); ++i) {
            // The gathered mark counts a stack once, even if SortOrder lists an id twice.
            if (gathered[i] || !Holds(before[i]) || !takes(before[i])) continue;
            gathered[i] = true;
            if (group.count == 0) group = {before[i].id, 0, before[i].variant};
            group.count += before[i].count;
        }
        if (group.count > 0) groups.push_back(group);
    };
    for (int32_t id : SortOrder()) {
        // Three pieces of quality 4 and five of quality 2 of one item become two groups, quality 4
        // first.
        for (int32_t variant : kSortVariants) {
            gather([&](const StockSlot& s) { return s.id == id && s.variant == variant; });
        }
    }
    // What the order does not cover goes back in store order: a sort never
    // loses a piece.
    for (size_t i = 0; i < before.size(); ++i) {
        if (gathered[i] || !Holds(before[i])) continue;
        const StockSlot first = before[i];
        gather([&](const StockSlot& s) { return s.id == first.id && s.variant == first.variant; });
    }
    // Everything is emptied before the first Place, since FindStack would otherwise fill up old
    // stacks that are already counted in a group.
    for (int32_t i = 0; i < n; ++i) WriteStack(i, {});
    for (const StockSlot& group : groups) {
        int32_t target = -1;
        if (itemTable->IsItemStackable(group.id)) {
            // exact keeps each variant in its own stacks, as the groups were formed.
            Place(group, group.count, target, true);
        } else {
            for (int32_t k = 0; k < group.count; ++k) Place(group, 1, target, true);
        }
    }
    RefreshCells();
}
