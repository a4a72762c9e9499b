/*
 * Checks the rules that item and tool table rows impose on the records, stacks and tool slots
 * built from them, along with prices, names, maker products and the collection set. The fixture
 * installs a small table and rules mode 1 and undoes both afterwards, so expected values come from
 * its rows unless a test changes the mode itself. The last test runs without the fixture and reads
 * the built-in tables directly.
 */
#include <gtest/gtest.h>

#include "itemfixture.h"
#include "rules/state/itemtable.h"
#include "rules/state/rulesmode.h"
#include "sys/string/messagetext.h"

using namespace FARMMAIN;

using ItemTableTest = ItemFixture;

// A graded row starts its record at grade 0; an ungraded row gives 255, the value for no grade.
// Ids below or beyond the table yield the none record instead of reading a row.
TEST_F(ItemTableTest, FromItemIdSetsGradeByRow)
{
    EXPECT_EQ(ItemRecord::FromItemId(0).grade, 0);
    EXPECT_EQ(ItemRecord::FromItemId(23).grade, 255);
    const ItemRecord none = ItemRecord::FromItemId(kItemNone);
    EXPECT_EQ(none.itemId, kItemNone);
    EXPECT_EQ(none.grade, 255);
    EXPECT_TRUE(none.IsNone());
    EXPECT_FALSE(none.IsSundries());
    // Ids from outside are not trusted either.
    EXPECT_TRUE(ItemRecord::FromItemId(-5).IsNone());
    EXPECT_TRUE(ItemRecord::FromItemId(100000).IsNone());
}

// Mode 0 adds a fifth to the row price: 1500 becomes 1800, 65 becomes 78 and 60 becomes 72. Modes
// 1 and 2 give the plain price. A row without a price stays at 0, which also makes the item
// unsellable.
TEST_F(ItemTableTest, PricesEaseByTwentyPercent)
{
    struct Case {
        int32_t id;
        int32_t mode;
        int32_t price;
    };
    const Case cases[] = {{65, 0, 1800}, {3, 0, 78}, {0, 0, 72}, {0, 1, 60}, {65, 2, 1500}, {5, 0, 0}};
    for (const Case& c : cases) {
        // The mode takes effect at lookup, so it can change between cases without rebuilding the
        // table.
        SetRulesModeOption(c.mode);
        EXPECT_EQ(ItemTable::GetPriceById(c.id), c.price) << c.id << " mode " << c.mode;
        EXPECT_EQ(ItemRecord::FromItemId(c.id).IsSellable(), c.price > 0);
    }
}

// Grade 4 raises the price of 60 to 84, a factor of 1.4, before the count multiplies it. Food 23
// has no grade, so 3 * 50 = 150.
TEST_F(ItemTableTest, ShippingValueUsesGradeFactor)
{
    ItemRecord r = ItemRecord::FromItemId(0);
    r.grade = 4;
    EXPECT_EQ(ShippingValue(r, 2), 84 * 2);
    EXPECT_EQ(ShippingValue(ItemRecord::FromItemId(23), 3), 150);
}

TEST_F(ItemTableTest, StaminaAndFatigue)
{
    ItemRecord r = ItemRecord::FromItemId(0);
    r.grade = 4;
    EXPECT_EQ(r.GetStaminaEffect(), 7);
    r.grade = 255;
    EXPECT_EQ(r.GetStaminaEffect(), 3);
    // An empty record is not neutral: it costs 100 stamina and adds 100 fatigue.
    EXPECT_EQ(ItemRecord::MakeEmpty().GetStaminaEffect(), -100);
    EXPECT_EQ(ItemRecord::MakeEmpty().GetFatigueEffect(), 100);
    r.fatigueBonus = -4;
    EXPECT_EQ(r.GetFatigueEffect(), -4);
}

TEST_F(ItemTableTest, VariantOnlyOnGradedRows)
{
    ItemRecord graded = ItemRecord::FromItemId(0);
    graded.SetVariantIfAllowed(3);
    EXPECT_EQ(graded.GetVariant(), 3);
    ItemRecord plain = ItemRecord::FromItemId(23);
    plain.SetVariantIfAllowed(3);
    EXPECT_EQ(plain.GetVariant(), 255);
}

TEST_F(ItemTableTest, StackMakeAndCounts)
{
    const ItemRecord r = ItemRecord::FromItemId(23);
    EXPECT_EQ(ItemStack::Make(r, 0).GetCount(), 1);
    EXPECT_EQ(ItemStack::Make(r, 5000).GetCount(), 999);
    EXPECT_EQ(ItemStack::Make(ItemRecord::MakeEmpty(), 5).GetCount(), 0);
    ItemStack s = ItemStack::Make(r, 700);
    // 700 + 500 = 1200, so the stack stops at 999 and returns the 201 that did not fit.
    EXPECT_EQ(s.AddCount(500), 201);
    EXPECT_EQ(s.GetCount(), 999);
    // The result is the shortfall, not the amount taken: 1000 wanted, 999 there, 1 missing.
    // Emptying the stack also clears its record, so the later AddCount has no item to count and
    // returns all 4.
    EXPECT_EQ(s.TakeCount(1000), 1);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(s.GetItemRecord().IsNone());
    EXPECT_EQ(s.AddCount(4), 4);
    EXPECT_EQ(s.TakeCount(4), 4);
}

TEST_F(ItemTableTest, ToolSlotRules)
{
    ToolSlot s = ToolSlot::Make(50, 0);
    EXPECT_EQ(s.GetCount(), 1);
    EXPECT_EQ(s.GetMark(), 1);
    s.AddCount(2000);
    EXPECT_EQ(s.GetCount(), 999);
    // Unlike a stack, a tool slot returns what is left after the take: 999 - 9 = 990. Reaching 0
    // resets the id to kToolNone.
    EXPECT_EQ(s.TakeCount(9), 990);
    EXPECT_EQ(s.TakeCount(990), 0);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetId(), kToolNone);
    EXPECT_TRUE(ToolSlot::Make(13, 1).IsUpgradableTool());
    EXPECT_FALSE(ToolSlot::Make(14, 1).IsUpgradableTool());
    EXPECT_TRUE(ToolId::IsStackable(92));
    EXPECT_FALSE(ToolId::IsStackable(81));
}

// No handheld tool text or icon ships.
TEST_F(ItemTableTest, HandheldToolTextAndIconAnswerNone)
{
    for (int32_t tool : {0, 5, 91, kToolNone}) {
        EXPECT_EQ(ToolId::GetHandheldText(tool), nullptr) << tool;
        EXPECT_EQ(HandheldFalse3(tool), 0) << tool;
    }
}

TEST_F(ItemTableTest, MakerProducts)
{
    struct Case {
        int32_t kind, id, out;
    };
    // An input the maker does not change comes back as itself, as item 29 does for kind 1, and so
    // does the input of kind 9. The milk lookup below differs: kind 7 gives kItemNone.
    const Case cases[] = {{3, 275, 281}, {1, 29, 29}, {1, 23, 30}, {2, 41, 65}, {4, 36, 140}, {9, 36, 36}};
    for (const Case& c : cases) {
        EXPECT_EQ(ItemTable::MakerProduct(c.kind, c.id), c.out);
    }
    EXPECT_EQ(ItemTable::MilkProduct(2, 1), 55);
    EXPECT_EQ(ItemTable::WoolProduct(1, 0), 268);
    EXPECT_EQ(ItemTable::MilkProduct(7, 0), kItemNone);
}

// Only rows 30 and 31 are collectable in the fixture's table, so marking 23 or the out-of-range
// 9999 is ignored without an error.
TEST_F(ItemTableTest, CollectionOnlyMarksCollectable)
{
    CollectionSet set;
    set.MarkCollected(23);
    EXPECT_EQ(set.Count(), 0);
    set.MarkCollected(30);
    set.MarkCollected(31);
    set.MarkCollected(9999);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.IsCollected(30));
    EXPECT_EQ(ItemTable::CountCollectable(), 2);
}

TEST_F(ItemTableTest, NamesGoThroughTheMessageSource)
{
    SetMessageTextSource(
        [](uint32_t id, void*) { return id == 29000100u ? std::u16string(u"Turnip") : std::u16string(); }, nullptr);
    EXPECT_EQ(ItemTable::GetNameTextById(0), u"Turnip");
    EXPECT_EQ(ItemRecord::FromItemId(23).GetNameText(), u"");
    // The source outlives the test unless it is reset, and later tests would then read names from
    // this lambda.
    SetMessageTextSource(nullptr, nullptr);
}

TEST(ItemTableBuiltIn, KnownRows)
{
    using T = ItemTable;
    const T& t = T::BuiltIn();
    EXPECT_EQ(t.RowCount(), kItemCount);
    int counts[3] = {};
    for (int32_t id = 0; id < kItemCount; ++id) {
        // The class indexes the array directly, so a row with a class outside 0 to 2 would write
        // past its end.
        ++counts[t.Row(id).itemClass];
    }
    EXPECT_EQ(counts[0], 212);
    EXPECT_EQ(counts[1], 43);
    EXPECT_EQ(counts[2], 166);
    for (int32_t id : {320, 328, 377, 393, 403, 410}) {
        EXPECT_EQ(t.Row(id).stackable, 0) << id;
    }
    // Ids 319, 394 and 411 sit right beside single items in the list above, which pins the edges
    // of those runs.
    for (int32_t id : {0, 319, 333, 394, 411}) {
        EXPECT_EQ(t.Row(id).stackable, 1) << id;
    }
    EXPECT_EQ(t.Row(295).price, 10000);
    EXPECT_EQ(t.Row(23).textureName, "it_common_052_01");
    EXPECT_EQ(ToolTable::BuiltIn().Row(10).nameId, 29000020);
    EXPECT_EQ(ToolTable::BuiltIn().Row(13).modelName, "it_tools_001_00");
    EXPECT_EQ(ToolTable::BuiltIn().Row(13).textureName, "it_tools_000_05");
    EXPECT_EQ(ToolTable::GetModelName(500), "");
}
