/*
 * Exercises the cursor and scrolling arithmetic of CRUISortBase and its shop form CRUISortShop,
 * using plain numbers and made-up shop rows. Rebuild settles which entries are valid, and
 * SetCursor, SelectItem and Reset then move a pair: the slot within the visible window and the
 * first visible row. GetIndex turns a slot into an entry as first row times columns plus slot. The
 * last test covers the sort key of a single shop entry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cruisortbase.h"
#include "ui/cruisortshop.h"

namespace {

// Shop rows on the given tabs, and the scene's goods over them.
class ShopListTest : public ::testing::Test {
protected:
    // The goods hold pointers into rows, so rows gets its full size first and must not grow
    // afterwards. The order word equals the index, which makes the goods' order predictable.
    void SetGoods(const std::vector<int>& tabs)
    {
        rows.assign(tabs.size(), ShopParamRow{});
        goods.clear();
        for (std::size_t k = 0; k < tabs.size(); ++k) {
            rows[k].values[ShopParamRow::kTab] = tabs[k];
            rows[k].values[ShopParamRow::kOrder] = int32_t(k);
        }
        for (const ShopParamRow& r : rows) goods.emplace_back(&r);
    }

    // Declared before goods so that it is destroyed after them, since the goods point into it.
    std::vector<ShopParamRow> rows;
    std::vector<CRShopSortData> goods;
};

TEST_F(ShopListTest, ATabWithoutGoodsRebuildsToAnEmptyList)
{
    SetGoods(std::vector<int>(10, 0));
    CRUISortShop list(5, 1, &goods);
    EXPECT_EQ(list.Rebuild(0), 10);
    EXPECT_EQ(list.GetRowCount(), 10);
    EXPECT_EQ(list.GetVisibleRows(), 5);
    // No entry is on tab 1, so the cursor drops from 0 to -1. The answer is the valid count less
    // one for the moved cursor: 0 - 1 = -1.
    EXPECT_EQ(list.Rebuild(1), -1); // the cursor went back to -1
    EXPECT_EQ(list.GetValidCount(), 0);
    EXPECT_EQ(list.GetColumns(), 0);
    EXPECT_EQ(list.GetCursor().first, -1);
    // Row count and visible rows come from all ten goods and not from the current tab, so they do
    // not change.
    EXPECT_EQ(list.GetRowCount(), 10);
    EXPECT_EQ(list.GetVisibleRows(), 5);
    // An empty list answers 0 for whatever slot is asked, unlike a filled list, which answers -1
    // past its entries.
    for (int slot : {-1, 0, 3, 100}) EXPECT_EQ(list.GetIndex(slot), 0) << slot;
}

// Tab 0 owns goods 0, 2 and 4, and tab 1 owns 1 and 5. GetIndex gives the place in the goods, not
// in the filtered list, so slot 1 of tab 1 is 5.
TEST_F(ShopListTest, TheListHoldsTheTabsEntriesInTheGoodsOrder)
{
    SetGoods({0, 1, 0, 2, 0, 1});
    CRUISortShop list(2, 2, &goods);
    EXPECT_EQ(list.Rebuild(0), 3);
    EXPECT_EQ(list.GetIndex(0), 0);
    EXPECT_EQ(list.GetIndex(1), 2);
    EXPECT_EQ(list.GetIndex(2), 4);
    EXPECT_EQ(list.GetIndex(3), -1);
    EXPECT_EQ(list.GetListEntry(3), -1);
    EXPECT_EQ(list.GetListEntry(6), -1);
    EXPECT_EQ(list.Rebuild(1), 2);
    EXPECT_EQ(list.GetIndex(1), 5);
}

TEST(SortBaseTest, TenEntriesInFiveRowsOfOne)
{
    CRUISortBase list(5, 1, 10);
    EXPECT_EQ(list.Rebuild(), 10);
    EXPECT_EQ(list.GetRowCount(), 10);
    EXPECT_EQ(list.GetVisibleRows(), 5);
    EXPECT_EQ(list.GetColumns(), 1);
    // Both parts are clamped: the slot to 4, and the first row to 10 - 5 = 5. Together they rest
    // on entry 9, which is why selecting 9 next changes nothing.
    list.SetCursor(9, 99);
    EXPECT_EQ(list.GetCursor(), (std::pair<int, int>{4, 5})); // the last first row is 5
    list.SelectItem(9);
    EXPECT_EQ(list.GetCursor(), (std::pair<int, int>{4, 5}));
    // Entry 2 lies above the window of rows 5 to 9, so the window moves up until its row is the
    // top one.
    list.SelectItem(2);
    EXPECT_EQ(list.GetCursor(), (std::pair<int, int>{0, 2}));
    list.Reset();
    EXPECT_EQ(list.GetCursor(), (std::pair<int, int>{0, 0}));
}

TEST(SortBaseTest, GetIndexPastTheValidEntriesIsMinusOne)
{
    CRUISortBase list(1, 4, 10);
    list.Rebuild();
    // First row 2 with four columns starts at entry 8. Slots 2 and 3 would be entries 10 and 11,
    // past the ten.
    list.SetCursor(0, 2);
    EXPECT_EQ(list.GetIndex(0), 8);
    EXPECT_EQ(list.GetIndex(1), 9);
    EXPECT_EQ(list.GetIndex(2), -1);
    EXPECT_EQ(list.GetIndex(3), -1);
}

TEST_F(ShopListTest, RebuildAnswersOneLessWhenItMovedTheCursorBack)
{
    SetGoods({0, 0, 0, 0, 0, 1, 1, 1});
    CRUISortShop list(5, 1, &goods);
    EXPECT_EQ(list.Rebuild(0), 5);
    list.SetCursor(4, 0);
    EXPECT_EQ(list.Rebuild(0), 5); // the cursor stays on entry 4
    EXPECT_EQ(list.GetCursor().first, 4);
    EXPECT_EQ(list.Rebuild(1), 2); // three entries: the cursor goes back to 2
    EXPECT_EQ(list.GetCursor().first, 2);
}

// Four columns of ten entries with one visible row: three rows, the last
// holding two entries. The first row counts rows, for any column count.
TEST(SortBaseTest, SeveralColumnsClampTheFirstRowInRows)
{
    CRUISortBase list(1, 4, 10);
    list.Rebuild();
    ASSERT_EQ(list.GetRowCount(), 3);
    list.SetCursor(1, 2);
    EXPECT_EQ(list.GetCursor(), (std::pair<int, int>{1, 2}));
    // The slot stops at 3 and the first row at 3 - 1 = 2. That is entry 2 * 4 + 3 = 11, beyond the
    // last one: SetCursor limits the cursor to the window, not to the entries.
    list.SetCursor(7, 9);
    EXPECT_EQ(list.GetCursor(), (std::pair<int, int>{3, 2}));

    list.Reset();
    // 9 / 4 = 2 gives the row and 9 % 4 = 1 the slot.
    list.SelectItem(9);
    EXPECT_EQ(list.GetCursor(), (std::pair<int, int>{1, 2}));

    // An absent entry with the cursor past the entries: onto the last one.
    list.SetCursor(3, 2);
    list.SelectItem(42);
    EXPECT_EQ(list.GetCursor(), (std::pair<int, int>{1, 2}));
    list.SetCursor(3, 0);
    list.SelectItem(-1);
    EXPECT_EQ(list.GetCursor(), (std::pair<int, int>{3, 0})); // on an entry: nothing changes
}

TEST(SortBaseTest, TheFunctionsHearScrollsRebuildsAndTheEnd)
{
    // Declared outside the list's scope, because the callbacks hold it by reference and the last
    // one runs in the list's destructor.
    std::vector<std::string> heard;
    {
        CRUISortBase list(2, 1, 6);
        list.onScroll = [&](CRUISortBase& l) { heard.push_back("scroll " + std::to_string(l.GetFirstRow())); };
        list.onRebuild = [&](CRUISortBase& l) { heard.push_back("rebuild " + std::to_string(l.GetValidCount())); };
        list.onDestroy = [&](CRUISortBase&) { heard.push_back("destroy"); };
        list.Rebuild();
        list.SetCursor(0, 3);
        list.SetCursor(1, 3); // the first row stays
        list.SelectItem(0);
    }
    // Rebuild calls onRebuild first and then onScroll, even though the first row is still 0. Later
    // moves call onScroll only when the first row changes.
    EXPECT_EQ(heard, (std::vector<std::string>{"rebuild 6", "scroll 0", "scroll 3", "scroll 0", "destroy"}));
}

TEST(ShopSortDataTest, TheSortKeyFollowsTheOrderWordAndTheSoldOutMark)
{
    ShopParamRow row;
    row.values[ShopParamRow::kOrder] = 7;
    CRShopSortData entry(&row);
    EXPECT_FALSE(entry.IsSoldOut());
    EXPECT_TRUE(entry.m_sinksWhenUnavailable);
    EXPECT_FALSE(entry.m_variantRow);
    EXPECT_FALSE(entry.m_installedVariant);
    EXPECT_FALSE(entry.m_ownedAnimal);
    EXPECT_EQ(entry.m_animalStage, 0);
    EXPECT_FALSE(entry.IsVariantTaken());
    EXPECT_EQ(entry.GetSortKey(), 7);
    entry.SetSoldOut();
    EXPECT_TRUE(entry.IsSoldOut());
    // The extra 1000 needs both the sold-out mark and m_sinksWhenUnavailable; with either one off,
    // the key is the plain order word. An entry without a row gives 0.
    EXPECT_EQ(entry.GetSortKey(), 1007);
    entry.m_sinksWhenUnavailable = false;
    EXPECT_EQ(entry.GetSortKey(), 7);
    EXPECT_EQ(CRShopSortData().GetSortKey(), 0);
    EXPECT_EQ(entry.GetRow(), &row);
}

} // namespace
