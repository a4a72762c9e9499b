#pragma once

// The day-rollover scenario: a new game lived from its first morning to
// the first day of its second year under fixed draws. Its pieces are used
// one by one by the day tests and whole by the save round trip.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "geom/mathkit.h"
#include "rules/runtime/crand.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "rules/state/rulesmode.h"
#include "sys/steam/ccrossachieve.h"

namespace daytest {

// Replaces the shared xorshift generator with `source` while it lives.
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(std::function<uint32_t()> source) { SetRandomSource(std::move(source)); }
    ~ScopedRandomSource() { SetRandomSource({}); }
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;
};

// An achievement service that counts every unlock by id, installed while
// it lives (the one before it comes back afterwards).
class CountingAchieve : public pel::CCrossCAchieve {
public:
    CountingAchieve() : m_previous(pel::GetAchieveInstance()) { pel::SetAchieveInstance(this); }
    ~CountingAchieve() override { pel::SetAchieveInstance(m_previous); }
    CountingAchieve(const CountingAchieve&) = delete;
    CountingAchieve& operator=(const CountingAchieve&) = delete;

    bool Unlock(int id) override
    {
        ++unlocks[id];
        return true;
    }
    bool IsUnlocked(int id) override { return unlocks.count(id) != 0; }
    int Count(int id) const
    {
        const auto it = unlocks.find(id);
        return it != unlocks.end() ? it->second : 0;
    }

    std::map<int, int> unlocks;

private:
    pel::CCrossCAchieve* m_previous;
};

// The scenario's item table: row 0 is food of category 0, graded, worth
// 60; every other row has no price.
inline FARMMAIN::ItemTable MakeScenarioItemTable()
{
    std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
    rows[0].itemClass = FARMMAIN::kItemClassFood;
    rows[0].category = 0;
    rows[0].graded = 1;
    rows[0].price = 60;
    return FARMMAIN::ItemTable(std::move(rows));
}

// What the scenario fixes, for as long as it lives: the normal rules,
// `Random` always 0xFFFFFFFF, `rand` always 16383, the counting
// achievements and the item table. No HUD and no main game task exist.
class RolloverFakes {
public:
    static constexpr uint32_t kRandom = 0xFFFFFFFFu;
    static constexpr int kRand = 16383;

    RolloverFakes() : m_savedMode(FARMMAIN::GetRulesModeOption())
    {
        FARMMAIN::SetRulesModeOption(1);
        SetRuntimeRandSource([] { return kRand; });
        FARMMAIN::ItemTable::Use(&m_items);
    }
    ~RolloverFakes()
    {
        FARMMAIN::ItemTable::Use(nullptr);
        SetRuntimeRandSource({});
        FARMMAIN::SetRulesModeOption(m_savedMode);
    }
    RolloverFakes(const RolloverFakes&) = delete;
    RolloverFakes& operator=(const RolloverFakes&) = delete;

    CountingAchieve achieve;

private:
    ScopedRandomSource m_random{[] { return kRandom; }};
    FARMMAIN::ItemTable m_items = MakeScenarioItemTable();
    int32_t m_savedMode;
};

// 1,440 minutes of the calendar, then the day rollover.
inline void NextMorning(FARMMAIN::FarmMainData& data)
{
    for (int i = 0; i < 24 * 60; ++i) {
        data.calendar.AddMinute();
    }
    data.AdvanceDay();
}

// What the player does on tile (5, 5) on the first day.
struct PlantResults {
    int32_t till = 0;
    int32_t plant = 0;
    int32_t water = 0;
    bool spent = false;
};

// The harvest of that tile and its shipment.
struct HarvestResults {
    FARMMAIN::RucksackSlot crop;
    bool recorded = false;
    // The item log's day total before the shipment is paid.
    uint32_t dayTotal = 0;
    bool paid = false;
};

// The scenario over one record, with no live game registered (no main
// game task runs). Build the fakes first.
class RolloverScenario {
public:
    static constexpr int kTileColumn = 5;
    static constexpr int kTileRow = 5;
    static constexpr int kMaxMornings = 400;

    RolloverScenario()
        : m_data(std::make_unique<FARMMAIN::FarmMainData>(
              FARMMAIN::FarmMainData::NewGame(u"Hill Farm", u"Robin", FARMMAIN::SeasonDay{0, 0}, u"Pochi")))
    {
    }

    FARMMAIN::FarmMainData& Data() { return *m_data; }
    FARMMAIN::FieldTile& Tile() { return m_data->farm.TileAt(kTileColumn, kTileRow); }

    // S0: the first rollover, which the main game task runs on a new game.
    void Start() { m_data->AdvanceDay(); }

    // S1, before its morning: till (a dry day), sow crop 0, water, spend 200.
    PlantResults Plant()
    {
        PlantResults r;
        r.till = Tile().Till(m_data->weatherToday == FARMMAIN::kWeatherSunny);
        r.plant = Tile().Plant(0);
        r.water = Tile().Water();
        r.spent = m_data->money.Spend(200);
        return r;
    }

    void Morning() { NextMorning(*m_data); }

    // S5: harvest the ripe tile and ship the crop.
    HarvestResults Harvest()
    {
        HarvestResults r;
        r.crop = Tile().Harvest();
        r.recorded = m_data->farm.itemLog.RecordShipment(r.crop.GetItemRecord(), r.crop.count);
        r.dayTotal = m_data->farm.itemLog.GetDayTotal();
        r.paid = m_data->PayShipment();
        return r;
    }

    // Mornings until today is spring day 0 of year 2; `each` sees the
    // record after every rollover. False when that day never came.
    bool RunToSecondYear(const std::function<void(const FARMMAIN::FarmMainData&)>& each = {})
    {
        for (int i = 0; i < kMaxMornings; ++i) {
            if (IsSecondYearStart()) {
                return true;
            }
            Morning();
            if (each) {
                each(*m_data);
            }
        }
        return IsSecondYearStart();
    }

    bool IsSecondYearStart() const
    {
        const FARMMAIN::CalendarRecord& c = m_data->calendar;
        return c.season == FARMMAIN::kSpring && c.day == 0 && c.GetYear() == 2;
    }

    // Hands the record over.
    std::unique_ptr<FARMMAIN::FarmMainData> TakeRecord() { return std::move(m_data); }

private:
    std::unique_ptr<FARMMAIN::FarmMainData> m_data;
};

// The whole scenario, S0 to spring day 0 of year 2, under its own fakes:
// the final record.
inline std::unique_ptr<FARMMAIN::FarmMainData> RunRolloverScenario()
{
    RolloverFakes fakes;
    RolloverScenario scenario;
    scenario.Start();
    scenario.Plant();
    for (int i = 0; i < 4; ++i) {
        scenario.Morning();
    }
    scenario.Harvest();
    scenario.RunToSecondYear();
    return scenario.TakeRecord();
}

} // namespace daytest
