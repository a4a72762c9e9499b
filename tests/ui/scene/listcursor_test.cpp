/*
 * Runs tables of cases through two scene helpers: one moves a list's cursor from pad keys, the
 * other works out how many units of a shop entry can be bought. The cursor cases build a fresh
 * list, set the pad state and compare the list's position with what the callback reported. The buy
 * cases swap the shared money link for a local value and put the saved links back at the end.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

#include "storage/playdata/playdatalinks.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cruisortbase.h"
#include "scenefixture.h"

namespace scenetest {
namespace {

using Flag = bool ListCursorOptions::*;
ListCursorOptions CursorOptions(std::initializer_list<Flag> on)
{
    ListCursorOptions o;
    for (Flag f : on) o.*f = true;
    return o;
}

// The defaulted comparison lets an optional call be compared whole, so std::nullopt matches only
// if the callback stayed silent.
struct CursorCall {
    int slot, remaining, firstRow;
    bool operator==(const CursorCall&) const = default;
};

struct CursorCase {
    const char* what;
    ListCursorOptions options;
    int rows, columns, entries;
    int slot, firstRow;
    uint32_t pressed;
    int expectedSlot, expectedFirstRow;
    std::optional<CursorCall> call;
};

TEST_F(SceneTest, TheListCursorWrapsOverThePageAndCutsToTheEntriesLeft)
{
    using O = ListCursorOptions;
    const ListCursorOptions steps = CursorOptions({&O::stepKeys, &O::edgeStops});
    const ListCursorOptions rows = CursorOptions({&O::rowKeys, &O::edgeStops, &O::wrap});
    // In these rows `remaining` is the smaller of the page size and the entries from the first row
    // on: 2 x 4 with 6 entries gives 6, and 5 x 1 with 10 entries from row 1 gives min(5, 9) = 5.
    // The first case starts at index 1 * 4 + 5 = 9, the last of 10.
    const CursorCase cases[] = {
        {"right from the last entry stays cut", steps, 2, 4, 10, 5, 1, pel::kPadRight, 5, 1, std::nullopt},
        {"left from the first entry wraps to the last", steps, 2, 4, 6, 0, 0, pel::kPadLeft, 5, 0,
         CursorCall{5, 6, 0}},
        {"down from entry 4 shows entry 5 on the last slot", rows, 5, 1, 10, 4, 0, pel::kPadDown, 4, 1,
         CursorCall{4, 5, 1}},
        {"up from entry 0 goes to entry 9", rows, 5, 1, 10, 0, 0, pel::kPadUp, 4, 5, CursorCall{4, 5, 5}},
        {"down from entry 9 goes to entry 0", rows, 5, 1, 10, 4, 5, pel::kPadDown, 0, 0, CursorCall{0, 5, 0}},
        {"no key, no call", rows, 5, 1, 10, 2, 0, 0, 2, 0, std::nullopt},
    };
    TestScene scene;
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRUISortBase list(c.rows, c.columns, c.entries);
        list.Rebuild();
        list.SetCursor(c.slot, c.firstRow);
        Pad().SetState(0, c.pressed, c.pressed, 0, c.pressed);
        std::optional<CursorCall> seen;
        int calls = 0;
        scene.UpdateListCursor(&list, c.options, [&](int slot, int remaining, int firstRow) {
            seen = CursorCall{slot, remaining, firstRow};
            ++calls;
        });
        EXPECT_EQ(list.GetCursor(), (std::pair<int, int>{c.expectedSlot, c.expectedFirstRow}));
        EXPECT_EQ(seen, c.call);
        // `seen` keeps just the latest call, so the count is what catches a second one.
        EXPECT_LE(calls, 1);
        if (c.expectedFirstRow * c.columns + c.expectedSlot < c.entries) {
            EXPECT_EQ(list.GetIndex(), c.expectedFirstRow * c.columns + c.expectedSlot);
        }
    }
    // Without a sorter nothing happens.
    scene.UpdateListCursor(nullptr, rows, [](int, int, int) { ADD_FAILURE(); });
}

TEST_F(SceneTest, TheMostUnitsToBuyFollowTheMoneyThePriceAndTheLimit)
{
    int money = 0;
    // The lambda captures nothing, so it reaches the local `money` through this static pointer.
    static int* moneyOf = nullptr;
    moneyOf = &money;
    pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    const pel::PlaydataLinks saved = links;
    links.getMoney = [] { return *moneyOf; };

    struct BuyCase {
        const char* what;
        int money, price, limited;
        bool withEntry;
        int expected;
    };
    // 1500 / 10 gives 150 and 5 / 10 rounds down to 0. A price of -1 read as unsigned is
    // 4294967295, more than the 1500 held, so the count is 0.
    const BuyCase cases[] = {
        {"1,500 at 10", 1500, 10, 0, true, 150},
        {"100,000 at 1 is capped", 100000, 1, 0, true, 999},
        {"a limited entry", 100000, 1, 1, true, 1},
        {"a price of 0", 1500, 0, 0, true, 0},
        {"5 at 10", 5, 10, 0, true, 0},
        {"no entry", 1500, 10, 0, false, 0},
        {"a negative price reads unsigned", 1500, -1, 0, true, 0},
    };
    TestScene scene;
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.what);
        money = c.money;
        ShopParamRow row;
        row.values[ShopParamRow::kPrice] = c.price;
        row.values[ShopParamRow::kLimited] = c.limited;
        const CRShopSortData entry(&row);
        EXPECT_EQ(scene.GetMaxBuyCount(c.withEntry ? &entry : nullptr), c.expected);
    }
    links = saved;
}

} // namespace
} // namespace scenetest
