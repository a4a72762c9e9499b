#pragma once

#include <optional>
#include <string>

#include "ui/gamestate/gamestatetypes.h"

// The records and scores: the shipment report and the shipping log, the
// collection and the fish book, the farm's day counters, the money ledgers and
// bests, the ranch rank, the achievements and what a save slot list shows.
// Every read answers "none" and every change does nothing until the rules
// install their live view (ui/gamestateview.h).
class RecordsView {
public:
    virtual ~RecordsView() = default;

    // The income report of the last shipment: five category amounts (0..4),
    // the double-pay and pending flags; the report clears them once read.
    virtual uint32_t GetShipmentReport(int32_t /*category*/) const { return 0; }
    virtual bool IsReportPending() const { return false; }
    virtual bool IsReportDoubled() const { return false; }
    virtual void ClearShipmentReport() {}
    virtual void ClearReportPending() {}
    virtual void ClearReportDoubled() {}

    // The farm block's day counters 0..2 (up to 3), chained day tallies
    // 1..7 (up to 10) and the days counted with the record player (up to
    // 91); 0 for other indexes.
    virtual int32_t GetFarmDayCounter(int32_t /*index*/) const { return 0; }
    virtual int32_t GetFarmDayTally(int32_t /*index*/) const { return 0; }
    virtual int32_t GetFarmKitchenDays() const { return 0; }

    // The shipping log: whether the item was recorded, and its total.
    virtual bool IsItemRecorded(int32_t /*item*/) const { return false; }
    virtual uint32_t GetItemRecordedCount(int32_t /*item*/) const { return 0; }

    // The notebook's records: an item's shipment category (0 not listed),
    // whether it belongs to the collection and has been collected; a fish
    // book entry's catch count and best size, its name and icon, and the
    // largest size of the catch (0 outside 0..66).
    virtual int32_t GetItemShipmentCategory(int32_t /*item*/) const { return 0; }
    virtual bool IsItemCollectable(int32_t /*item*/) const { return false; }
    virtual bool IsItemCollected(int32_t /*item*/) const { return false; }
    virtual uint32_t GetFishBookCount(int32_t /*index*/) const { return 0; }
    virtual uint32_t GetFishBookBestSize(int32_t /*index*/) const { return 0; }
    virtual std::u16string GetFishName(int32_t /*index*/) const { return {}; }
    virtual std::string GetFishIconName(int32_t /*index*/) const { return {}; }
    virtual int32_t GetFishMaxSize(int32_t /*index*/) const { return 0; }

    // Achievements 1..35.
    virtual bool IsAchievementUnlocked(int32_t /*id*/) const { return false; }
    virtual void UnlockAchievement(int32_t /*id*/) {}

    // What a save slot list shows of the record kept in play-data slot
    // 0..8: the player's and the farm's names, the game date (year, season
    // and day in the number-format kind, joined by " ") and after a blank
    // the clock in the time-format kind, where the player stood, and the
    // player's face picture. Nothing outside 0..8 or without play data.
    struct SaveSlotTexts {
        std::u16string playerName;
        std::u16string farmName;
        std::u16string dateText;
        std::u16string locationText;
        std::string facePicture;
    };
    virtual std::optional<SaveSlotTexts> GetSaveSlotTexts(int32_t /*slot*/, int32_t /*numberKind*/,
                                                          int32_t /*timeKind*/) const
    {
        return std::nullopt;
    }

    // The ranch rank's total score.
    virtual int32_t GetRanchRankTotal() const { return 0; }

    // The deepest floors of the two mines and the spots opened.
    struct PlayerRecordCounters {
        uint16_t a = 0;
        uint16_t b = 0;
        uint32_t c = 0;
    };
    virtual PlayerRecordCounters GetPlayerRecordCounters() const { return {}; }

    // Each the stored best or the running day's or season's figure.
    struct MoneyBests {
        uint32_t dayIncome = 0;
        uint32_t dayExpense = 0;
        uint32_t seasonIncome = 0;
        uint32_t seasonExpense = 0;
    };
    virtual MoneyBests GetMoneyBests() const { return {}; }

    // The money ledgers: the pair n back from the running one (zeros past
    // the oldest) and how many pairs are stored.
    enum class MoneyLedger : int32_t { Day, Season, Year };
    struct LedgerPair {
        uint32_t income = 0;
        uint32_t expense = 0;
    };
    virtual LedgerPair GetLedgerEntry(MoneyLedger /*ledger*/, uint32_t /*n*/) const { return {}; }
    virtual uint32_t GetLedgerCount(MoneyLedger /*ledger*/) const { return 0; }

    // Ranch rank category 0..9: score, name and icon.
    struct RanchRankRow {
        int32_t score = 0;
        std::u16string label;
        std::string icon;
    };
    virtual RanchRankRow GetRanchRankRow(int32_t /*category*/) const { return {}; }
};

// Never null: the installed view, or the one answering none.
RecordsView* GetRecordsView();
