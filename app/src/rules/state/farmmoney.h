#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace FARMMAIN {

struct ItemLog;

// Income and expense of one day, season or year.
struct LedgerEntry {
    uint32_t income = 0;
    uint32_t expense = 0;
};

// The newest entry is last.
struct Ledger {
    std::vector<LedgerEntry> entries;
    int32_t spare = 0;
};

// The farm's money: the balance, ledgers per day, season and year, the best
// days and seasons, three threshold flags and the last shipment's report.
// Every value saturates at 1,000,000,000.
struct FarmMoney {
    static constexpr uint32_t kLimit = 1000000000u;
    static constexpr uint32_t kStartBalance = 500;
    static constexpr std::size_t kDayEntries = 30;
    static constexpr std::size_t kSeasonEntries = 4;
    static constexpr std::size_t kYearEntries = 200;
    static constexpr int kReportCategories = 5;

    uint32_t balance = kStartBalance;
    uint8_t bigDay = 0;
    uint8_t rich = 0;
    uint8_t full = 0;
    Ledger days;
    Ledger seasons;
    Ledger years;
    uint32_t bestDayIncome = 0;
    uint32_t bestDayExpense = 0;
    uint32_t bestSeasonIncome = 0;
    uint32_t bestSeasonExpense = 0;
    std::array<uint32_t, kReportCategories> report{};
    uint8_t reportDoubled = 0;
    uint8_t reportPending = 0;

    // Balance 500 and one zero entry in each ledger.
    FarmMoney();

    uint32_t GetBalance() const { return balance; }
    bool IsBigDay() const { return bigDay != 0; }
    bool IsRich() const { return rich != 0; }
    bool IsFull() const { return full != 0; }

    // Every ledger counts the whole amount, even when the balance is capped.
    void Earn(uint32_t amount);
    // False, and nothing paid, when the balance is smaller.
    bool Spend(uint32_t amount);

    void RollDay();
    void RollSeason();
    void RollYear();

    // The entry n back (0 the current one); a zero entry past the oldest.
    LedgerEntry GetDayEntry(uint32_t n) const { return EntryBack(days, n); }
    LedgerEntry GetSeasonEntry(uint32_t n) const { return EntryBack(seasons, n); }
    LedgerEntry GetYearEntry(uint32_t n) const { return EntryBack(years, n); }

    // The stored best or the current value, whichever is higher.
    uint32_t GetBestDayIncome() const;
    uint32_t GetBestDayExpense() const;
    uint32_t GetBestSeasonIncome() const;
    uint32_t GetBestSeasonExpense() const;

    // Marks the report pending; `totals` (five categories, may be null) are
    // added to it.
    void AddShipmentReport(bool doubled, const uint32_t* totals);
    // Category 0..4; 0 for any other.
    uint32_t GetShipmentReport(int category) const;
    void ClearShipmentReport() { report.fill(0); }
    bool IsReportPending() const { return reportPending != 0; }
    bool IsReportDoubled() const { return reportDoubled != 0; }
    // After the income report has been shown.
    void ClearReportPending() { reportPending = 0; }
    void ClearReportDoubled() { reportDoubled = 0; }

    // Pays the day's shipments of `log` (twice while `doubleShipment` is
    // set, which then clears) and clears the log's day values. True when
    // the shipments had a value. The body of FarmMainData::PayShipment.
    bool PayShipment(ItemLog& log, uint8_t& doubleShipment);

private:
    static LedgerEntry EntryBack(const Ledger& ledger, uint32_t n);
    void EnsureEntries();
    void UpdateBestDay();
};

} // namespace FARMMAIN
