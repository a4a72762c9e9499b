/*
 * Checks the farm's balance, its day, season and year ledgers, and the shipment report. Earn and
 * Spend write the current entry of the three ledgers, which is entry 0; a roll pushes it back by
 * one and starts an empty one. PayShipment takes the day's total from an ItemLog, pays it into the
 * balance and ledgers, fills the report and empties the log.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rules/state/farmmaindata.h"
#include "rules/state/farmmoney.h"
#include "rules/state/itemlog.h"

using namespace FARMMAIN;

TEST(FarmMoneyTest, NewRecord)
{
    const FarmMoney m;
    EXPECT_EQ(m.GetBalance(), 500u);
    ASSERT_EQ(m.days.entries.size(), 1u);
    ASSERT_EQ(m.seasons.entries.size(), 1u);
    ASSERT_EQ(m.years.entries.size(), 1u);
    for (const Ledger* l : {&m.days, &m.seasons, &m.years}) {
        EXPECT_EQ(l->entries[0].income, 0u);
        EXPECT_EQ(l->entries[0].expense, 0u);
    }
    EXPECT_FALSE(m.IsRich() || m.IsFull() || m.IsBigDay() || m.IsReportPending());
}

TEST(FarmMoneyTest, EarnFillsTheLedgersEvenWhenTheBalanceIsCapped)
{
    FarmMoney m;
    m.balance = 999999995u;
    // The sum would be 1000000005: the balance stops at 1000000000, but the ledgers book the full
    // 10.
    m.Earn(10);
    EXPECT_EQ(m.GetBalance(), 1000000000u);
    EXPECT_TRUE(m.IsFull());
    EXPECT_TRUE(m.IsRich());
    EXPECT_EQ(m.GetDayEntry(0).income, 10u);
    EXPECT_EQ(m.GetSeasonEntry(0).income, 10u);
    EXPECT_EQ(m.GetYearEntry(0).income, 10u);
    EXPECT_FALSE(m.IsBigDay());
    // 1000000000 + 4000000000 does not fit 32 bits and would wrap to 705032704, so the cap must
    // not rest on a plain sum. The ledger entry has the same cap.
    m.Earn(4000000000u);
    EXPECT_EQ(m.GetBalance(), 1000000000u);
    EXPECT_EQ(m.GetDayEntry(0).income, 1000000000u);
    EXPECT_TRUE(m.IsBigDay());
}

TEST(FarmMoneyTest, Thresholds)
{
    struct Case {
        uint32_t start;
        uint32_t amount;
        bool rich;
        bool bigDay;
    };
    // A big day needs 100000 within the day, whatever the balance; being rich needs a balance of
    // 100000000. Both limits are tested one below and exactly on the mark.
    const Case cases[] = {
        {0, 99999, false, false},   {0, 100000, false, true}, {99999990, 9, false, false},
        {99999990, 10, true, false}, {500, 0, false, false},
    };
    for (const Case& c : cases) {
        FarmMoney m;
        m.balance = c.start;
        m.Earn(c.amount);
        EXPECT_EQ(m.IsRich(), c.rich) << c.start << " + " << c.amount;
        EXPECT_EQ(m.IsBigDay(), c.bigDay) << c.start << " + " << c.amount;
        EXPECT_FALSE(m.IsFull());
    }
}

TEST(FarmMoneyTest, Spend)
{
    FarmMoney m;
    m.days.entries.clear();
    // One more than the 500 a new record holds. A refused spend books no expense, while spending
    // exactly the balance is allowed.
    EXPECT_FALSE(m.Spend(501));
    EXPECT_EQ(m.GetBalance(), 500u);
    EXPECT_EQ(m.days.entries.size(), 1u) << "an empty ledger still gets its zero entry";
    EXPECT_EQ(m.GetDayEntry(0).expense, 0u);
    EXPECT_TRUE(m.Spend(500));
    EXPECT_EQ(m.GetBalance(), 0u);
    EXPECT_EQ(m.GetDayEntry(0).expense, 500u);
    EXPECT_EQ(m.GetSeasonEntry(0).expense, 500u);
    EXPECT_EQ(m.GetYearEntry(0).expense, 500u);

    FarmMoney big;
    big.balance = 200000;
    // Expense makes a big day too, from the same 100000.
    EXPECT_TRUE(big.Spend(100000));
    EXPECT_TRUE(big.IsBigDay());
}

TEST(FarmMoneyTest, Rolls)
{
    FarmMoney m;
    // Earns 1 to 31 on successive days. After the last roll entry 0 is a new empty day, entry 1
    // holds 31 and entry 29 holds 3; the days with 1 and 2 fell off the 30-entry ledger.
    for (int i = 0; i < 31; ++i) {
        m.Earn(static_cast<uint32_t>(i + 1));
        m.RollDay();
    }
    EXPECT_EQ(m.days.entries.size(), 30u);
    EXPECT_EQ(m.GetDayEntry(1).income, 31u);
    EXPECT_EQ(m.GetDayEntry(29).income, 3u);
    EXPECT_EQ(m.GetBestDayIncome(), 31u);

    m.Earn(100);
    EXPECT_EQ(m.GetBestDayIncome(), 100u) << "today counts before it is finished";
    m.RollSeason();
    EXPECT_EQ(m.days.entries.size(), 1u);
    EXPECT_EQ(m.seasons.entries.size(), 2u);
    // 1 + 2 + ... + 31 = 496, plus today's 100. The season keeps its own sum, so the two dropped
    // days are still in it.
    EXPECT_EQ(m.GetSeasonEntry(1).income, 596u);
    EXPECT_EQ(m.GetBestSeasonIncome(), 596u);
    // Two entries plus six rolls would make 8, but the ledger keeps 4. The years likewise stop at
    // 200 and not 206.
    for (int i = 0; i < 6; ++i) {
        m.RollSeason();
    }
    EXPECT_EQ(m.seasons.entries.size(), 4u);
    for (int i = 0; i < 205; ++i) {
        m.RollYear();
    }
    EXPECT_EQ(m.years.entries.size(), 200u);
}

TEST(FarmMoneyTest, EntriesPastTheOldestReadZero)
{
    FarmMoney m;
    m.Earn(7);
    m.RollDay();
    m.RollDay();
    const LedgerEntry e = m.GetDayEntry(5);
    EXPECT_EQ(e.income, 0u);
    EXPECT_EQ(e.expense, 0u);
    // Two rolls moved the 7 from entry 0 to entry 2.
    EXPECT_EQ(m.GetDayEntry(2).income, 7u);
    EXPECT_EQ(m.GetSeasonEntry(1).income, 0u);
    EXPECT_EQ(m.GetYearEntry(0xFFFFFFFFu).income, 0u);
}

TEST(FarmMoneyTest, ShipmentReport)
{
    FarmMoney m;
    // Without totals the call still marks the report pending and doubled.
    m.AddShipmentReport(true, nullptr);
    EXPECT_TRUE(m.IsReportPending());
    EXPECT_TRUE(m.IsReportDoubled());
    const uint32_t totals[5] = {10, 20, 30, 40, 999999999u};
    m.AddShipmentReport(false, totals);
    // Amounts add up over calls (10 + 10 = 20) and stop at 1000000000, while the doubled mark
    // follows the latest call.
    m.AddShipmentReport(false, totals);
    EXPECT_FALSE(m.IsReportDoubled());
    EXPECT_EQ(m.GetShipmentReport(0), 20u);
    EXPECT_EQ(m.GetShipmentReport(3), 80u);
    EXPECT_EQ(m.GetShipmentReport(4), 1000000000u);
    EXPECT_EQ(m.GetShipmentReport(5), 0u);
    EXPECT_EQ(m.GetShipmentReport(-1), 0u);
    m.ClearShipmentReport();
    EXPECT_EQ(m.GetShipmentReport(4), 0u);
    m.ClearReportPending();
    EXPECT_FALSE(m.IsReportPending());
}

TEST(FarmMoneyTest, PayShipment)
{
    struct Case {
        uint8_t doubled;
        uint32_t dayTotal;
        uint32_t balance;
        bool paid;
    };
    // From a balance of 500, a total of 300 gives 800, or 1100 when doubled. A total of 0 is not
    // paid, but it still clears the flag and leaves a report.
    const Case cases[] = {{0, 300, 800, true}, {1, 300, 1100, true}, {1, 0, 500, false}};
    for (const Case& c : cases) {
        FarmMoney m;
        ItemLog log;
        log.dayTotal = c.dayTotal;
        log.dayCategory = {c.dayTotal, 0, 0, 0, 0};
        uint8_t flag = c.doubled;
        EXPECT_EQ(m.PayShipment(log, flag), c.paid);
        EXPECT_EQ(m.GetBalance(), c.balance);
        // The ledger books what was paid, 600 for a doubled 300, unlike the report.
        EXPECT_EQ(m.GetDayEntry(0).income, c.balance - 500);
        EXPECT_EQ(flag, 0) << "the double-shipment flag clears";
        EXPECT_TRUE(m.IsReportPending());
        EXPECT_EQ(m.IsReportDoubled(), c.doubled != 0);
        EXPECT_EQ(m.GetShipmentReport(0), c.dayTotal) << "the report shows the day once";
        EXPECT_EQ(log.GetDayTotal(), 0u);
        EXPECT_EQ(log.GetDayCategoryValue(0), 0u);
    }
}

TEST(FarmMoneyTest, RecordPaysTheFarmLogTwiceWithTheDoubleShipmentFlag)
{
    auto data = std::make_unique<FarmMainData>();
    data->farm.itemLog.dayTotal = 40;
    data->doubleShipment = 1;
    EXPECT_TRUE(data->PayShipment());
    // 500 + 2 * 40.
    EXPECT_EQ(data->money.GetBalance(), 580u);
    EXPECT_EQ(data->doubleShipment, 0);
    EXPECT_EQ(data->farm.itemLog.GetDayTotal(), 0u);
    // The first call emptied the log, so a second one on the same day pays nothing.
    EXPECT_FALSE(data->PayShipment());
    EXPECT_EQ(data->money.GetBalance(), 580u);
}
