// The farm's money: capped earning and spending, the best day, the day, season and year rolls.
#include "rules/state/farmmoney.h"

#include <algorithm>

#include "rules/state/achievements.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemlog.h"

namespace FARMMAIN {

namespace {

// Compared with >, so a day's income or expense of 100,000 is the first to count.
constexpr uint32_t kBigDay = 99999;
constexpr uint32_t kRich = 99999999;

struct BalanceAchievement {
    uint32_t above;
    int id;
};

// Checked in this order, each only while still locked.
constexpr BalanceAchievement kBalanceAchievements[] = {{4999999, 8}, {99999, 7}, {49999, 6}};

// Grows up to the money limit and drops the rest; the item log's add of the
// same shape returns what does not fit, because its overflow is counted.
uint32_t AddCapped(uint32_t value, uint32_t amount)
{
    // Works out the room left before adding, so the sum cannot wrap: 999,999,990 plus 50 has room
    // for 10 and gives 1,000,000,000. The inner min makes the room 0 for a value already above the
    // limit, which then stays as it is.
    return value + std::min(amount, FarmMoney::kLimit - std::min(value, FarmMoney::kLimit));
}

// Opens a new zero entry as the current one, dropping the oldest first so that the ledger never
// exceeds `limit`. `limit` must be at least 1, or the loop would erase from an empty vector.
void Append(Ledger& ledger, std::size_t limit)
{
    while (ledger.entries.size() >= limit) {
        ledger.entries.erase(ledger.entries.begin());
    }
    ledger.entries.push_back(LedgerEntry{});
}

} // namespace

FarmMoney::FarmMoney()
{
    // On the empty ledgers this finds no bests to keep and leaves one zero entry in both seasons
    // and days; only years still needs its own.
    RollSeason();
    years.entries.push_back(LedgerEntry{});
}

void FarmMoney::EnsureEntries()
{
    // Earn and Spend call back() on each ledger, which is undefined on an empty vector, so this
    // has to run before them.
    for (Ledger* ledger : {&days, &seasons, &years}) {
        if (ledger->entries.empty()) {
            ledger->entries.push_back(LedgerEntry{});
        }
    }
}

void FarmMoney::Earn(uint32_t amount)
{
    EnsureEntries();
    balance = AddCapped(balance, amount);
    if (balance > kRich) {
        rich = 1;
    }
    for (Ledger* ledger : {&days, &seasons, &years}) {
        LedgerEntry& e = ledger->entries.back();
        e.income = AddCapped(e.income, amount);
    }
    if (days.entries.back().income > kBigDay) {
        bigDay = 1;
    }
    // Equality is enough, as AddCapped stops a growing balance exactly at the limit.
    if (balance == kLimit) {
        full = 1;
    }
    // Each threshold is tested on its own, so one jump from 500 to 5,000,000 unlocks 8, 7 and 6
    // together.
    for (const BalanceAchievement& a : kBalanceAchievements) {
        if (balance > a.above && !Achievements::IsUnlocked(a.id)) {
            Achievements::Unlock(a.id);
        }
    }
}

bool FarmMoney::Spend(uint32_t amount)
{
    EnsureEntries();
    // Tested before anything changes, so a refused payment leaves no trace in the ledgers.
    // Spending the exact balance is allowed and leaves 0.
    if (balance < amount) {
        return false;
    }
    balance -= amount;
    for (Ledger* ledger : {&days, &seasons, &years}) {
        LedgerEntry& e = ledger->entries.back();
        e.expense = AddCapped(e.expense, amount);
    }
    // Shares its flag with Earn: a big day is one of high income or of high expense.
    if (days.entries.back().expense > kBigDay) {
        bigDay = 1;
    }
    return true;
}

void FarmMoney::UpdateBestDay()
{
    if (days.entries.empty()) {
        return;
    }
    const LedgerEntry& today = days.entries.back();
    bestDayIncome = std::max(bestDayIncome, today.income);
    bestDayExpense = std::max(bestDayExpense, today.expense);
}

void FarmMoney::RollDay()
{
    // Must come before Append, which makes a zero entry the newest and so hides the finished day
    // from the comparison.
    UpdateBestDay();
    Append(days, kDayEntries);
}

void FarmMoney::RollSeason()
{
    // The season's last day is compared here because the days ledger is cut back to a single zero
    // entry below, without a RollDay.
    UpdateBestDay();
    if (!seasons.entries.empty()) {
        const LedgerEntry& season = seasons.entries.back();
        bestSeasonIncome = std::max(bestSeasonIncome, season.income);
        bestSeasonExpense = std::max(bestSeasonExpense, season.expense);
    }
    Append(seasons, kSeasonEntries);
    days.entries.assign(1, LedgerEntry{});
}

void FarmMoney::RollYear() { Append(years, kYearEntries); }

LedgerEntry FarmMoney::EntryBack(const Ledger& ledger, uint32_t n)
{
    // Keeps the unsigned subtraction below from wrapping. With 3 entries, n = 0 reads index 2, n =
    // 2 reads index 0 and n = 3 gives the zero entry.
    if (n >= ledger.entries.size()) {
        return LedgerEntry{};
    }
    return ledger.entries[ledger.entries.size() - 1 - n];
}

// The stored bests change only at a roll, so these four getters also look at the entry still
// running.
uint32_t FarmMoney::GetBestDayIncome() const { return std::max(bestDayIncome, GetDayEntry(0).income); }
uint32_t FarmMoney::GetBestDayExpense() const { return std::max(bestDayExpense, GetDayEntry(0).expense); }
uint32_t FarmMoney::GetBestSeasonIncome() const { return std::max(bestSeasonIncome, GetSeasonEntry(0).income); }
uint32_t FarmMoney::GetBestSeasonExpense() const { return std::max(bestSeasonExpense, GetSeasonEntry(0).expense); }

void FarmMoney::AddShipmentReport(bool doubled, const uint32_t* totals)
{
    // Set even when `totals` is null. Category values add up over several calls until the report
    // is cleared, while the doubled mark is that of the latest call.
    reportPending = 1;
    reportDoubled = doubled ? 1 : 0;
    if (totals == nullptr) {
        return;
    }
    for (int i = 0; i < kReportCategories; ++i) {
        report[static_cast<std::size_t>(i)] = AddCapped(report[static_cast<std::size_t>(i)], totals[i]);
    }
}

bool FarmMoney::PayShipment(ItemLog& log, uint8_t& doubleShipment)
{
    // The total and the categories must be read before ClearDayValue empties them.
    const uint32_t value = log.GetDayTotal();
    uint32_t totals[kReportCategories];
    for (int i = 0; i < kReportCategories; ++i) {
        totals[i] = log.GetDayCategoryValue(i);
    }
    AddShipmentReport(doubleShipment != 0, totals);
    Earn(value);
    // The second payment is a separate Earn, so both the balance and the ledgers count it. The
    // report holds the value once with the doubled mark: a doubled 60,000 reports 60,000 but makes
    // a day's income of 120,000, enough for the big-day flag.
    if (doubleShipment != 0) {
        Earn(value);
        doubleShipment = 0;
    }
    log.ClearDayValue();
    return value != 0;
}

bool FarmMainData::PayShipment() { return money.PayShipment(farm.itemLog, doubleShipment); }

uint32_t FarmMoney::GetShipmentReport(int category) const
{
    return category >= 0 && category < kReportCategories ? report[static_cast<std::size_t>(category)] : 0;
}

} // namespace FARMMAIN
