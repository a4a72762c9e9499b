// LiveGameStateView as the RecordsView: the shipping records, the books, the ledgers, the rank, the achievements.
#include "rules/state/livegamestateview.h"

#include "rules/state/achievements.h"
#include "rules/state/fishing.h"
#include "rules/state/gametext.h"
#include "rules/state/livegamestate/livestatereads.h"
#include "rules/state/ranchrank.h"
#include "storage/playdata/cplaydata.h"

namespace FARMMAIN {

namespace {

// Turns the view's ledger choice into the matching list in the money record. Null means either no
// live data or a value outside the enum, and callers use that one test for both. The pointer
// refers into the live data and should not be kept beyond the call.
const Ledger* LedgerOf(const FarmMainData* data, GameStateView::MoneyLedger ledger)
{
    if (data == nullptr) return nullptr;
    switch (ledger) {
    case GameStateView::MoneyLedger::Day: return &data->money.days;
    case GameStateView::MoneyLedger::Season: return &data->money.seasons;
    case GameStateView::MoneyLedger::Year: return &data->money.years;
    }
    return nullptr;
}

} // namespace

// The category is passed on unchecked; only a missing live game is handled here, with 0.
uint32_t LiveGameStateView::GetShipmentReport(int32_t category) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->money.GetShipmentReport(category) : 0;
}

// Pending and doubled are separate marks with separate clear calls, and neither is reset by
// ClearShipmentReport in this class. A caller that has finished with a report has to clear each
// one it wants gone.
bool LiveGameStateView::IsReportPending() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->money.IsReportPending();
}

bool LiveGameStateView::IsReportDoubled() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->money.IsReportDoubled();
}

void LiveGameStateView::ClearShipmentReport()
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->money.ClearShipmentReport();
}

void LiveGameStateView::ClearReportPending()
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->money.ClearReportPending();
}

void LiveGameStateView::ClearReportDoubled()
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->money.ClearReportDoubled();
}

// Accepts the indexes 0 to 2. Others, such as -1 or 3, give 0 without asking the farm record.
int32_t LiveGameStateView::GetFarmDayCounter(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && index >= 0 && index <= 2 ? data->farm.GetDayCounter(index) : 0;
}

// The valid range starts at 1 here, not at 0 as in GetFarmDayCounter: 1 to 7 are read, while 0 and
// 8 give 0.
int32_t LiveGameStateView::GetFarmDayTally(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && index >= 1 && index <= 7 ? data->farm.GetChainedCounter(index) : 0;
}

// The kitchen days are what the farm record calls its record days.
int32_t LiveGameStateView::GetFarmKitchenDays() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.GetRecordDays() : 0;
}

// Asks the farm's item log, the same source as GetItemRecordedCount. IsItemCollected below asks
// the separate collection, so the two can differ for one item.
bool LiveGameStateView::IsItemRecorded(int32_t item) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->farm.itemLog.IsRecorded(item);
}

uint32_t LiveGameStateView::GetItemRecordedCount(int32_t item) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.itemLog.GetCount(item) : 0;
}

// The category is the item's place in the shipment book order, a table value that is the same for
// every save.
int32_t LiveGameStateView::GetItemShipmentCategory(int32_t item) const
{
    return ItemTable::GetShipmentBookOrder(item);
}

// Tells whether the item can be collected at all, from the table alone. IsItemCollected tells
// whether this game has done so.
bool LiveGameStateView::IsItemCollectable(int32_t item) const { return ItemTable::IsCollectable(item); }

bool LiveGameStateView::IsItemCollected(int32_t item) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->collection.IsCollected(item);
}

// The count is the fish book's record A and the best size its record B, both under the same fish
// index.
uint32_t LiveGameStateView::GetFishBookCount(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->fishBook.GetRecordA(index) : 0;
}

uint32_t LiveGameStateView::GetFishBookBestSize(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->fishBook.GetRecordB(index) : 0;
}

std::u16string LiveGameStateView::GetFishName(int32_t index) const { return FishBook::GetName(index); }

std::string LiveGameStateView::GetFishIconName(int32_t index) const { return FishBook::GetIcon(index); }

// This is the limit for the kind of fish from FishTable. The player's own best is in
// GetFishBookBestSize.
int32_t LiveGameStateView::GetFishMaxSize(int32_t index) const { return FishTable::GetMaxSize(index); }

// Achievements are reached through static calls and not through the live data, so both methods
// here run without a null test.
bool LiveGameStateView::IsAchievementUnlocked(int32_t id) const { return Achievements::IsUnlocked(id); }

void LiveGameStateView::UnlockAchievement(int32_t id) { Achievements::Unlock(id); }

// Describes a save slot from its stored model, not from the running game, so it also works when no
// game is live. A missing play data object or an empty slot gives nullopt.
std::optional<GameStateView::SaveSlotTexts> LiveGameStateView::GetSaveSlotTexts(int32_t slot, int32_t numberKind,
                                                                             int32_t timeKind) const
{
    CPlaydata* playdata = GetPlaydata();
    const CSaveModel* model = playdata != nullptr ? playdata->Slot(slot) : nullptr;
    if (model == nullptr) return std::nullopt;
    const FarmMainData& record = model->FarmMain();
    SaveSlotTexts texts;
    texts.playerName = livestate::NameOf(record.player.name);
    texts.farmName = livestate::NameOf(record.farm.farmName);
    // The text is the date, one space and the clock time. The number kind shapes only the date and
    // the time kind only the clock.
    texts.dateText = GameText::FormatDate(record.calendar, numberKind, u" ", true, true, true, false, false) + u" " +
                     GameText::FormatClock(record.calendar.hour, record.calendar.minute, timeKind, false);
    // The saved record is passed along with the map id, so the place is worded from that save and
    // not from the live game.
    texts.locationText = GameText::FormatLocation(record.player.GetLocation().mapId, &record);
    texts.facePicture = record.player.GetFaceKey();
    return texts;
}

int32_t LiveGameStateView::GetRanchRankTotal() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The total is asked for as if it were one more category, through the same scoring function
    // that GetRanchRankRow uses for single rows.
    return data != nullptr ? RanchRankScore(*data, kRanchRankTotal) : 0;
}

GameStateView::PlayerRecordCounters LiveGameStateView::GetPlayerRecordCounters() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    // Filled by position, so the order must match the fields of PlayerRecordCounters.
    return {data->player.GetCounterA(), data->player.GetCounterB(), data->player.GetSpotCount()};
}

GameStateView::MoneyBests LiveGameStateView::GetMoneyBests() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const FarmMoney& m = data->money;
    // Income comes before expense and the day before the season. The values are placed by
    // position, so a swap here would compile and show the wrong figures.
    return {m.GetBestDayIncome(), m.GetBestDayExpense(), m.GetBestSeasonIncome(), m.GetBestSeasonExpense()};
}

// Returns one income and expense pair. An entry of zeros and a missing ledger may look alike, so
// use GetLedgerCount to learn how many entries there are.
GameStateView::LedgerPair LiveGameStateView::GetLedgerEntry(MoneyLedger ledger, uint32_t n) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // This one test covers both a missing live game and an unknown ledger. It must come first,
    // because data is used below without another check.
    if (LedgerOf(data, ledger) == nullptr) return {};
    // The last branch can only be the year, since LedgerOf has already turned away values outside
    // the enum.
    const LedgerEntry e = ledger == MoneyLedger::Day      ? data->money.GetDayEntry(n)
                          : ledger == MoneyLedger::Season ? data->money.GetSeasonEntry(n)
                                                          : data->money.GetYearEntry(n);
    return {e.income, e.expense};
}

// Counts the entries held in the list now, and gives 0 when LedgerOf finds no list.
uint32_t LiveGameStateView::GetLedgerCount(MoneyLedger ledger) const
{
    const Ledger* l = LedgerOf(GetLiveFarmMainData(), ledger);
    return l != nullptr ? static_cast<uint32_t>(l->entries.size()) : 0;
}

GameStateView::RanchRankRow LiveGameStateView::GetRanchRankRow(int32_t category) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The upper bound is exclusive, so the last row is kRanchRankCategories - 1.
    const bool known = category >= 0 && category < kRanchRankCategories;
    // Only the score depends on the check. The label and the icon are looked up for whatever
    // category was passed, even with no live game, so a row can still show its heading beside a
    // score of 0.
    return {data != nullptr && known ? RanchRankScore(*data, category) : 0, RanchRankLabel(category),
            RanchRankIconName(category)};
}

} // namespace FARMMAIN
