/*
 * Tests the shipping log: RecordShipment adds a shipment's value to the day's total and category
 * and its pieces to the item's counts, while ShipOnePiece and ShipPieces also return the message
 * ids to announce. The fixture installs a small price table and rules mode 1 around each test,
 * since both decide the values. Fakes for script variables and the achievement service are added
 * where a message or an unlock depends on them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "mailfixture.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/itemlog.h"
#include "rules/state/rulesmode.h"

using namespace FARMMAIN;

namespace {

class FakeVars : public ScriptVarTable {
public:
    int32_t GetVar(uint32_t id) override { return vars[id]; }
    void SetVar(uint32_t id, int32_t value) override { vars[id] = value; }
    std::map<uint32_t, int32_t> vars;
};

// Only the crops (graded, category 0), item 50 (price 100, category 1) and
// ore 286 have prices; item 60 carries a damaged category.
ItemTable MakeTable()
{
    // Rows left at their defaults have no price, so the crops, 50, 60 and 286 are the whole set
    // that the all-shipped check waits for.
    std::vector<ItemRow> rows(kItemCount);
    for (int32_t id : ItemLog::CropItems()) {
        rows[id].graded = 1;
        rows[id].category = 0;
        rows[id].price = 60;
    }
    rows[50].price = 100;
    rows[50].category = 1;
    rows[286].price = 80;
    rows[286].category = 2;
    rows[60].price = 10;
    rows[60].category = 9;
    return ItemTable(std::move(rows));
}

class ItemLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log takes prices from this installed table, so it is taken out again before m_table
        // is destroyed.
        ItemTable::Use(&m_table);
        SetRulesModeOption(1);
    }
    void TearDown() override
    {
        ItemTable::Use(nullptr);
        SetRulesModeOption(0);
    }

    static ItemRecord Item(int32_t id, uint8_t grade)
    {
        ItemRecord r = ItemRecord::FromItemId(id);
        r.grade = grade;
        return r;
    }

    ItemTable m_table = MakeTable();
    ItemLog log;
};

} // namespace

TEST_F(ItemLogTest, GradedShipmentAddsValueAndCounts)
{
    EXPECT_TRUE(log.RecordShipment(Item(0, 2), 3));
    // 60 a piece at grade 2 becomes 72 in mode 1, and 3 x 72 = 216; mode 0 gives 86 a piece and
    // 258.
    EXPECT_EQ(log.GetDayTotal(), 216u);
    EXPECT_EQ(log.GetDayCategoryValue(0), 216u);
    EXPECT_EQ(log.GetCount(0), 3u);
    EXPECT_EQ(log.entries[0].perGrade[2], 3u);
    EXPECT_TRUE(log.IsRecorded(0));

    ItemLog eased;
    SetRulesModeOption(0);
    EXPECT_TRUE(eased.RecordShipment(Item(0, 2), 3));
    EXPECT_EQ(eased.GetDayTotal(), 258u);
}

// Grades from 5 up match no factor and no per-grade counter: two pieces at 60 make 120 and still
// count as shipped.
TEST_F(ItemLogTest, GradesOutsideTheTableTakeNoFactor)
{
    const uint8_t grades[] = {255, 5, 200};
    for (uint8_t g : grades) {
        ItemLog one;
        EXPECT_TRUE(one.RecordShipment(Item(0, g), 2));
        EXPECT_EQ(one.GetDayTotal(), 120u) << int(g);
        for (uint32_t n : one.entries[0].perGrade) EXPECT_EQ(n, 0u);
        EXPECT_EQ(one.GetCount(0), 2u);
    }
}

TEST_F(ItemLogTest, UnpricedItemsAreNotRecorded)
{
    EXPECT_FALSE(log.RecordShipment(Item(70, 255), 5));
    EXPECT_FALSE(log.RecordShipment(ItemRecord::MakeEmpty(), 5));
    EXPECT_FALSE(log.IsRecorded(70));
    EXPECT_EQ(log.GetDayTotal(), 0u);
}

TEST_F(ItemLogTest, ValuesSaturateInsteadOfWrapping)
{
    log.dayTotal = 999'999'990;
    log.RecordShipment(Item(50, 255), 1);
    EXPECT_EQ(log.GetDayTotal(), ItemLog::kLimit);
    EXPECT_EQ(log.GetDayCategoryValue(1), 100u);

    ItemLog big;
    big.RecordShipment(Item(0, 4), INT_MAX);
    EXPECT_EQ(big.GetDayTotal(), ItemLog::kLimit);
    EXPECT_EQ(big.GetDayCategoryValue(0), ItemLog::kLimit);
    EXPECT_EQ(big.GetCount(0), ItemLog::kLimit);
    // The part of the count over the limit goes to overflow once; with the count already full,
    // five more pieces leave both as they are. The per-grade counter is not held to the limit and
    // takes INT_MAX whole.
    EXPECT_EQ(big.entries[0].overflow, uint32_t{INT_MAX} - ItemLog::kLimit);
    EXPECT_EQ(big.entries[0].perGrade[4], uint32_t{INT_MAX});
    big.RecordShipment(Item(0, 4), 5);
    EXPECT_EQ(big.GetCount(0), ItemLog::kLimit);
    EXPECT_EQ(big.entries[0].overflow, uint32_t{INT_MAX} - ItemLog::kLimit);

    big.ClearDayValue();
    EXPECT_EQ(big.GetDayTotal(), 0u);
    EXPECT_EQ(big.GetDayCategoryValue(0), 0u);
}

TEST_F(ItemLogTest, OddCountsAndCategories)
{
    // Category 9 has no counter: the 3 x 10 goes into the day total alone.
    EXPECT_TRUE(log.RecordShipment(Item(60, 255), 3));
    EXPECT_EQ(log.GetDayTotal(), 30u);
    for (int32_t c = -1; c <= 5; ++c) EXPECT_EQ(log.GetDayCategoryValue(c), 0u);
    // Counts of zero or less still return true for a priced item but record nothing.
    EXPECT_TRUE(log.RecordShipment(Item(50, 255), -4));
    EXPECT_TRUE(log.RecordShipment(Item(50, 255), 0));
    EXPECT_FALSE(log.IsRecorded(50));
    EXPECT_EQ(log.GetDayTotal(), 30u);
}

TEST_F(ItemLogTest, IdsOutsideTheTableReadNothing)
{
    log.MarkRecorded(421);
    log.MarkRecorded(-1);
    // Indexes off the ends must leave entry 0 untouched; 5 is the last that holds.
    // IsRecordedAtQuality sees what SetMilestone writes.
    log.SetMilestone(0, 6, 1);
    log.SetMilestone(0, -1, 1);
    log.SetMilestone(421, 0, 1);
    EXPECT_FALSE(log.IsRecorded(421));
    EXPECT_EQ(log.GetCount(-1), 0u);
    EXPECT_FALSE(log.IsRecordedAtQuality(0, 6));
    EXPECT_FALSE(log.IsRecordedAtQuality(0, -1));
    for (uint8_t m : log.entries[0].milestones) EXPECT_EQ(m, 0);
    log.SetMilestone(0, 5, 1);
    EXPECT_TRUE(log.IsRecordedAtQuality(0, 5));
    log.MarkRecorded(7);
    EXPECT_TRUE(log.IsRecorded(7));
    EXPECT_EQ(log.GetCount(7), 0u);
}

TEST_F(ItemLogTest, ListShipsEveryFilledStack)
{
    ItemStack stacks[3] = {ItemStack::Make(Item(0, 1), 2), ItemStack{}, ItemStack::Make(Item(50, 255), 1)};
    // A length of 2 stops before item 50, and the empty stack is passed over. Item 0 at grade 1 is
    // worth 66, so the two lists add 132 and 232.
    log.RecordShipmentList(stacks, 2);
    EXPECT_EQ(log.GetCount(0), 2u);
    EXPECT_EQ(log.GetCount(50), 0u);
    log.RecordShipmentList(stacks, 3);
    log.RecordShipmentList(nullptr, 3);
    EXPECT_EQ(log.GetCount(50), 1u);
    EXPECT_EQ(log.GetDayTotal(), 66u + 66u + 66u + 66u + 100u);
}

TEST_F(ItemLogTest, OnePieceAnnouncesExactMilestones)
{
    struct Case {
        uint32_t before;
        std::vector<int32_t> messages;
    };
    // A message comes when the count after the piece hits a milestone exactly: 9,999 + 1 = 10,000
    // gives 1146, while 10,000 + 1 gives none.
    const std::vector<Case> cases = {
        {9'998, {}}, {9'999, {1146}}, {10'000, {}}, {99'999, {1147}}, {999'999'999, {1151}}, {1'000'000'000, {}},
    };
    for (const Case& c : cases) {
        ItemLog one;
        one.entries[0].recorded = 1;
        one.entries[0].shipped = c.before;
        EXPECT_EQ(ShipOnePiece(one, Item(0, 0)), c.messages) << c.before;
    }
    ItemLog one;
    one.entries[0].recorded = 1;
    one.entries[0].shipped = 9'999;
    // The milestone mark does not silence single pieces; the second piece is silent because 10,001
    // is no milestone.
    one.SetMilestone(0, 0, 1);
    EXPECT_EQ(ShipOnePiece(one, Item(0, 0)), std::vector<int32_t>{1146});
    EXPECT_EQ(ShipOnePiece(one, Item(0, 0)), std::vector<int32_t>{});
}

TEST_F(ItemLogTest, BatchesAnnounceTheirBandOnce)
{
    struct Case {
        uint32_t before;
        int32_t count;
        int32_t setMilestone;
        std::vector<int32_t> messages;
    };
    // A batch looks at the band the new count falls in and whether its milestone is marked: 9,990
    // + 50 = 10,040 gives 1146 unless milestone 0 is set. The edge need not be crossed, so 20,000
    // + 1 still gives 1146, but a count already at 1,000,000,000 gives none.
    const std::vector<Case> cases = {
        {9'990, 50, -1, {1146}},       {9'990, 50, 0, {}},         {9'000, 50, -1, {}},
        {99'990, 50, 0, {1147}},       {99'990, 50, 1, {}},        {999'999'990, 50, -1, {1151}},
        {1'000'000'000, 50, -1, {}},   {20'000, 1, -1, {1146}},
    };
    for (const Case& c : cases) {
        ItemLog one;
        one.entries[0].recorded = 1;
        one.entries[0].shipped = c.before;
        if (c.setMilestone >= 0) one.SetMilestone(0, c.setMilestone, 1);
        EXPECT_EQ(ShipPieces(one, Item(0, 1), c.count), c.messages) << c.before << " " << c.count;
    }
}

TEST_F(ItemLogTest, AllShippedMessageUntilTheScriptSetsItsVariable)
{
    FakeVars vars;
    ScopedScriptVarTable scoped(&vars);
    log.MarkRecorded(50);
    log.entries[50].shipped = 1;
    log.MarkRecorded(286);
    log.entries[286].shipped = 1;
    log.MarkRecorded(60);
    log.entries[60].shipped = 1;
    const auto& crops = ItemLog::CropItems();
    for (std::size_t i = 0; i + 1 < crops.size(); ++i) {
        EXPECT_EQ(ShipOnePiece(log, Item(crops[i], 0)), std::vector<int32_t>{});
    }
    EXPECT_FALSE(log.HasRecordedAllPricedItems(-1));
    EXPECT_EQ(ShipOnePiece(log, Item(crops.back(), 0)), std::vector<int32_t>{1152});
    EXPECT_TRUE(log.HasRecordedAllPricedItems(-1));
    EXPECT_FALSE(log.HasRecordedAllPricedItems(0));
    EXPECT_EQ(ShipPieces(log, Item(0, 0), 2), std::vector<int32_t>{1152});
    // Checked also when nothing was recorded.
    EXPECT_EQ(ShipPieces(log, Item(70, 0), 2), std::vector<int32_t>{1152});
    // Shipping on does not end the message; it comes back until this variable is set.
    vars.vars[kAllShippedVar] = 1;
    EXPECT_EQ(ShipOnePiece(log, Item(0, 0)), std::vector<int32_t>{});
}

TEST_F(ItemLogTest, CropAchievementsNeedEveryCrop)
{
    FakeAchieve service;
    const auto& crops = ItemLog::CropItems();
    // Grade 2 unlocks 18 with the last crop; in the grade 3 round it is already there from the
    // first crop on. 19 waits for all crops at grade 4.
    for (uint8_t grade : {uint8_t{2}, uint8_t{3}}) {
        for (std::size_t i = 0; i < crops.size(); ++i) {
            log.RecordShipment(Item(crops[i], grade), 1);
            EXPECT_EQ(service.unlocked.count(18), i + 1 == crops.size() || grade == 3 ? 1u : 0u);
        }
    }
    EXPECT_TRUE(log.AllCropsShipped(-1));
    EXPECT_FALSE(log.AllCropsShipped(4));
    EXPECT_EQ(service.unlocked.count(19), 0u);
    for (std::size_t i = 0; i < crops.size(); ++i) {
        log.RecordShipment(Item(crops[i], 4), 1);
        EXPECT_EQ(service.unlocked.count(19), i + 1 == crops.size() ? 1u : 0u);
    }
    // One call for 18 and one for 19: further shipments after an unlock do not tell the service
    // again.
    EXPECT_EQ(service.unlockCalls, 2);
    EXPECT_FALSE(log.AllOresShipped(-1));
    EXPECT_FALSE(log.AllCropsShipped(5));
}
