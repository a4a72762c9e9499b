// The race day of the game-state record: the day's draw, the runners'
// rolls, the next race, and what a damaged save reads as.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <deque>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "rules/runtime/crand.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/horseracefield.h"

using FARMMAIN::FarmMainData;

namespace horseracetest {

// The runtime draws answer the scripted values in turn; past the end they
// count through the horses, so a draw of the day always ends.
class RaceDraws {
public:
    // The source keeps a pointer to this object through its capture, so copies are deleted and the
    // destructor takes the source out again. Only one such object should be active at a time,
    // since a new one replaces the source.
    explicit RaceDraws(std::vector<int> values) : m_values(values.begin(), values.end())
    {
        SetRuntimeRandSource([this] {
            if (m_values.empty()) return (m_extra++ % 40) << 7;
            ++m_drawn;
            const int v = m_values.front();
            m_values.pop_front();
            return v;
        });
    }
    ~RaceDraws() { SetRuntimeRandSource({}); }
    RaceDraws(const RaceDraws&) = delete;
    RaceDraws& operator=(const RaceDraws&) = delete;

    // Counts scripted draws only. Drawn() + Extra() being 0 therefore means that nothing was drawn
    // at all.
    int Drawn() const { return m_drawn; }
    // Draws asked for past the script, and scripted ones never asked for.
    int Extra() const { return m_extra; }
    size_t Left() const { return m_values.size(); }

private:
    std::deque<int> m_values;
    int m_drawn = 0;
    int m_extra = 0;
};

// The draw of horse h.
constexpr int Horse(int h) { return h << 7; }

std::vector<int> Zeros(size_t n) { return std::vector<int>(n, 0); }

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The fields are speed, stamina, horse and odds, in that order. They are widened to int so that
// they compare with plain numbers and a failed check prints digits, not characters.
auto Entry(const FarmMainData::HorseRaceEntry& e) { return std::make_tuple(int(e.a), int(e.b), int(e.c), int(e.d)); }

// The race day's part of the record, for comparing two records.
auto RaceDay(const FarmMainData& d)
{
    // The flags and the medal count are part of the comparison, so a call that should do nothing
    // is also caught when it changes those.
    std::array<std::tuple<int, int, int, int>, 4> entries{};
    for (size_t j = 0; j < 4; ++j) entries[j] = Entry(d.raceEntries[j]);
    return std::make_tuple(d.raceBytes, entries, d.horseRaceValue, d.medalCount, d.raceFlags);
}

// Slot n holds horse n. Race r uses slots 4r to 4r + 3, so a runner's horse number tells which
// slot it came from.
constexpr std::array<uint8_t, 12> kSlots = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

TEST(HorseRaceField, DayDrawsTwelveDifferentHorses)
{
    // A draw names horse (draw >> 7) % 40, so Horse(5), Horse(45) and Horse(5) + 127 all mean
    // horse 5. The largest draw, 32767, gives 255 and so horse 15.
    struct Case {
        std::string what;
        std::array<uint8_t, 12> before;
        std::vector<int> horseDraws;
        std::array<uint8_t, 12> horses;
    };
    const Case cases[] = {
        {"a repeat of an earlier slot is drawn again, whatever its low bits or its multiple of 40",
         {},
         {Horse(5), Horse(5), Horse(45), Horse(5) + 127, Horse(7), Horse(5), Horse(7), Horse(47), Horse(0), Horse(1),
          Horse(2), Horse(3), Horse(4), Horse(6), Horse(8), Horse(9), Horse(10), Horse(11)},
         {5, 7, 0, 1, 2, 3, 4, 6, 8, 9, 10, 11}},
        {"the previous day's horses are cleared first, so they are free again",
         kSlots,
         {Horse(11), Horse(10), Horse(9), Horse(8), Horse(7), Horse(6), Horse(5), Horse(4), Horse(3), Horse(2),
          Horse(1), Horse(0)},
         {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"the largest draw is horse 15",
         {},
         {32767, Horse(39), Horse(38), Horse(37), Horse(36), Horse(35), Horse(34), Horse(33), Horse(32), Horse(31),
          Horse(30), Horse(15), Horse(29)},
         {15, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29}},
    };
    for (const Case& c : cases) {
        FarmMainData d;
        // An empty line-up here is twelve times horse 0, not twelve free slots. Horse 0 can still
        // be drawn in the first case because the slots are cleared before the draw.
        d.raceBytes = c.before;
        // The twelve zeros after the horse draws are for the first race's runners, three for each
        // of four lanes. Extra() and Left() both being 0 then proves that the day used exactly the
        // expected number of draws.
        RaceDraws draws(Concat(c.horseDraws, Zeros(12)));
        FARMMAIN::MakeHorseRaceField(d, false, 1);
        EXPECT_EQ(d.raceBytes, c.horses) << c.what;
        EXPECT_EQ(draws.Extra(), 0) << c.what;
        EXPECT_EQ(draws.Left(), 0u) << c.what;
        EXPECT_EQ(d.horseRaceValue, 0) << c.what;
        for (size_t j = 0; j < 4; ++j) EXPECT_EQ(d.raceEntries[j].c, c.horses[j]) << c.what;
        EXPECT_FALSE(FARMMAIN::IsHorseRaceDayOver(d)) << c.what;
    }
}

TEST(HorseRaceField, ASourceThatRepeatsOneHorseStillFillsTheDay)
{
    SetRuntimeRandSource([] { return 12345; });
    FarmMainData d;
    FARMMAIN::MakeHorseRaceField(d, false, 1);
    // Removed before the checks, because an ASSERT that fails leaves the test at once and would
    // keep the fixed source installed.
    SetRuntimeRandSource({});
    std::array<bool, 40> seen{};
    for (uint8_t h : d.raceBytes) {
        ASSERT_LT(h, 40);
        EXPECT_FALSE(seen[h]) << int(h);
        seen[h] = true;
    }
    // 12345 >> 7 is 96, horse 16; the later slots take the next free ones.
    EXPECT_EQ(d.raceBytes[0], 16);
    EXPECT_EQ(d.raceBytes[11], 27);
}

TEST(HorseRaceField, ThreeRacesRunDisjointFields)
{
    // The seed is shared by the whole process, so it is remembered here and put back after the
    // loop.
    const uint32_t seed = GetRuntimeRandSeed();
    for (uint32_t s : {1u, 2u, 12345u, 0xFFFFFFFFu}) {
        SeedRuntimeRand(s);
        FarmMainData d;
        FARMMAIN::MakeHorseRaceField(d, true, 1);
        EXPECT_EQ(d.raceFlags[FARMMAIN::kRaceFlagSpecial], 1);
        std::set<int> ran;
        for (int32_t race = 0; race < 3; ++race) {
            ASSERT_FALSE(FARMMAIN::IsHorseRaceDayOver(d)) << s;
            EXPECT_EQ(d.horseRaceValue, race);
            for (size_t j = 0; j < 4; ++j) {
                const FarmMainData::HorseRaceEntry& e = d.raceEntries[j];
                // The runners are copies of the current race's four slots. Over three races that
                // covers all twelve slots, which is why the set ends with twelve different horses.
                EXPECT_EQ(e.c, d.raceBytes[size_t(race) * 4 + j]) << s;
                EXPECT_LT(e.c, 40) << s;
                EXPECT_LE(e.a, 250) << s;
                EXPECT_GE(e.d, 1) << s;
                // The highest odds come from speed 0: 63, plus at most 3 from the draw.
                EXPECT_LE(e.d, 66) << s;
                ran.insert(e.c);
            }
            // The third call has no race left to set up; it moves the value to 3, which ends the
            // day.
            FARMMAIN::StartNextHorseRace(d, 1);
        }
        EXPECT_EQ(ran.size(), 12u) << s;
        EXPECT_TRUE(FARMMAIN::IsHorseRaceDayOver(d)) << s;
    }
    SeedRuntimeRand(seed);
}

TEST(HorseRaceField, RunnerRolls)
{
    // A lane uses three draws, for speed, stamina and odds. Speed is the row's low value plus the
    // draw modulo the row's width plus an eighth of the horse's traits, at most 250. For horse 3
    // in lane 0 with draws of 0 that is 50 + 340 / 8 = 92. The expected odds fit (250 - speed)
    // squared / 1000 + 1, plus the low two bits of the draw: speed 92 gives 24964 / 1000 + 1 = 25.
    struct Case {
        std::string what;
        uint8_t special;
        int32_t race;
        int32_t selector;
        size_t lane;
        uint8_t horse;
        std::array<int, 3> draws;
        int speed;
        int stamina;
        int odds;
    };
    const Case cases[] = {
        {"horse 3's traits sum to 340: 42 more speed", 0, 0, 1, 0, 3, {0, 0, 0}, 92, 25, 25},
        {"speed at most 250 gives odds 1", 0, 0, 1, 0, 3, {199, 0, 0}, 250, 25, 1},
        {"speed 250 gives odds 4", 0, 0, 1, 0, 3, {199, 0, 3}, 250, 25, 4},
        {"the odds draw keeps its low two bits", 0, 0, 1, 0, 3, {199, 0, 32766}, 250, 25, 3},
        {"a trait bonus is truncated (130 / 8)", 0, 0, 1, 0, 1, {0, 0, 0}, 66, 25, 34},
        {"the speed draw is taken modulo the row's width", 0, 0, 1, 0, 19, {32767, 0, 0}, 217, 25, 2},
        {"lane 0 stamina to 249", 0, 0, 1, 0, 19, {0, 224, 0}, 50, 249, 41},
        {"lane 1: row 1", 0, 0, 1, 1, 3, {149, 99, 0}, 216, 249, 2},
        {"lane 1 at its lows", 0, 0, 1, 1, 19, {150, 100, 0}, 25, 150, 51},
        {"lane 2: row 2", 0, 0, 1, 2, 19, {0, 224, 2}, 75, 224, 33},
        {"lane 3: row 3", 0, 0, 1, 3, 12, {124, 224, 1}, 211, 249, 3},
        {"lane 3 in race 1 reads slot 7", 0, 1, 1, 3, 12, {124, 224, 1}, 211, 249, 3},
        {"speed 0 gives odds 63", 1, 2, 2, 0, 19, {70, 0, 0}, 0, 0, 63},
        {"speed 0 gives odds 66", 1, 2, 2, 0, 19, {0, 249, 3}, 0, 249, 66},
    };
    for (const Case& c : cases) {
        FarmMainData d;
        // Horse 19 has no traits, so the other lanes stay plain and only the lane under test
        // carries the case's horse.
        d.raceBytes.fill(19);
        d.raceBytes[size_t(c.race) * 4 + c.lane] = c.horse;
        d.horseRaceValue = c.race;
        d.raceFlags[FARMMAIN::kRaceFlagSpecial] = c.special;
        std::vector<int> script;
        // The lanes are rolled in order, so the case's draws must stand at its own lane's place in
        // the script, with zeros for the other three.
        for (size_t j = 0; j < 4; ++j) {
            for (int v : c.draws) script.push_back(j == c.lane ? v : 0);
        }
        RaceDraws draws(script);
        FARMMAIN::SetupHorseRaceRunners(d, c.selector);
        EXPECT_EQ(draws.Drawn(), 12) << c.what;
        EXPECT_EQ(Entry(d.raceEntries[c.lane]), std::make_tuple(c.speed, c.stamina, int(c.horse), c.odds)) << c.what;
        EXPECT_EQ(d.horseRaceValue, c.race) << c.what;
    }
}

TEST(HorseRaceField, SelectorRowsOnlyInASpecialThirdRace)
{
    // Each lane draws speed 130 and stamina 230: a row's own pair.
    constexpr std::array<int, 7> kSpeed = {180, 155, 205, 80, 60, 230, 130};
    constexpr std::array<int, 7> kStamina = {30, 180, 5, 30, 230, 230, 230};
    constexpr std::array<int, 4> kLanes = {0, 1, 2, 3};
    struct Case {
        uint8_t special;
        int32_t race;
        int32_t selector;
        std::array<int, 4> rows;
    };
    // The selector matters only when the special flag is set and the race is 2. There 2 picks row
    // 4 and 4 picks row 5 for all lanes, 1 and 3 keep one row per lane, and other values, negative
    // ones included, use row 6.
    const Case cases[] = {
        {1, 2, 2, {4, 4, 4, 4}}, {0, 2, 2, kLanes},        {1, 0, 2, kLanes},        {1, 1, 2, kLanes},
        {1, 2, 1, kLanes},       {1, 2, 3, kLanes},        {1, 2, 4, {5, 5, 5, 5}},  {1, 2, 0, {6, 6, 6, 6}},
        {1, 2, 5, {6, 6, 6, 6}}, {1, 2, 200, {6, 6, 6, 6}}, {1, 2, -1, {6, 6, 6, 6}}, {0, 2, 4, kLanes},
    };
    for (const Case& c : cases) {
        FarmMainData d;
        // Horse 19 has no traits.
        d.raceBytes.fill(19);
        d.horseRaceValue = c.race;
        d.raceFlags[FARMMAIN::kRaceFlagSpecial] = c.special;
        RaceDraws draws({130, 230, 0, 130, 230, 0, 130, 230, 0, 130, 230, 0});
        FARMMAIN::SetupHorseRaceRunners(d, c.selector);
        for (size_t j = 0; j < 4; ++j) {
            const size_t row = size_t(c.rows[j]);
            EXPECT_EQ(d.raceEntries[j].a, kSpeed[row]) << int(c.special) << " " << c.race << " " << c.selector << " " << j;
            EXPECT_EQ(d.raceEntries[j].b, kStamina[row]) << int(c.special) << " " << c.race << " " << c.selector << " " << j;
        }
    }
}

TEST(HorseRaceField, NextRace)
{
    // With draws of 0 a speed is the row's low value plus the trait bonus. Horse 4 in lane 0 has
    // 50 + 18 = 68; row 4 starts at 0, so the speeds 18, 26, 25 and 18 are the bonuses alone.
    struct Case {
        int32_t from;
        int32_t to;
        // The runners' speeds after a roll with every draw 0; empty when
        // the runners stay.
        std::vector<int> speeds;
        bool over;
    };
    const Case cases[] = {
        // Horses 4..7 in lanes 0..3: rows by lane.
        {0, 1, {68, 37, 115, 91}, false},
        // Horses 8..11 in the special race with selector 2: row 4.
        {1, 2, {18, 26, 25, 18}, false},
        {2, 3, {}, true},
        {3, 3, {}, true},
    };
    for (const Case& c : cases) {
        FarmMainData d;
        d.raceBytes = kSlots;
        d.horseRaceValue = c.from;
        d.raceFlags[FARMMAIN::kRaceFlagSpecial] = 1;
        // Easily recognised values show whether the runners were rolled again. The horse, 9, has
        // to stay below 40, or the day would count as over from the start.
        for (auto& e : d.raceEntries) e = {7, 8, 9, 10};
        const FarmMainData before = d;
        RaceDraws draws(Zeros(12));
        FARMMAIN::StartNextHorseRace(d, 2);
        EXPECT_EQ(d.horseRaceValue, c.to) << c.from;
        EXPECT_EQ(FARMMAIN::IsHorseRaceDayOver(d), c.over) << c.from;
        if (c.speeds.empty()) {
            // Moving on from the last race changes the race value only: nothing is drawn and the
            // runners of race 2 stay in the record.
            EXPECT_EQ(draws.Drawn(), 0) << c.from;
            for (size_t j = 0; j < 4; ++j) EXPECT_EQ(Entry(d.raceEntries[j]), Entry(before.raceEntries[j])) << c.from;
        } else {
            EXPECT_EQ(draws.Drawn(), 12) << c.from;
            for (size_t j = 0; j < 4; ++j) {
                EXPECT_EQ(d.raceEntries[j].a, c.speeds[j]) << c.from << " " << j;
                EXPECT_EQ(d.raceEntries[j].c, kSlots[size_t(c.to) * 4 + j]) << c.from << " " << j;
            }
        }
    }
}

TEST(HorseRaceField, FreshRecordHasNoDay)
{
    const FarmMainData fresh;
    // Races are 0 to 2, so 3 means that none is left. A record that never had a race day starts
    // this way and can't be mistaken for one waiting for its first race.
    EXPECT_EQ(fresh.horseRaceValue, 3);
    EXPECT_TRUE(FARMMAIN::IsHorseRaceDayOver(fresh));
    EXPECT_TRUE(FARMMAIN::IsHorseRaceDayOver(FarmMainData::FromSave()));
    EXPECT_TRUE(FARMMAIN::IsHorseRaceDayOver(FarmMainData::FromSaveCopy(fresh)));
    FarmMainData d;
    RaceDraws draws(Zeros(0));
    FARMMAIN::MakeHorseRaceField(d, false, 1);
    EXPECT_FALSE(FARMMAIN::IsHorseRaceDayOver(d));
    EXPECT_EQ(d.raceFlags[FARMMAIN::kRaceFlagSpecial], 0);
}

TEST(HorseRaceField, DamagedSaveEndsTheDay)
{
    // Each case changes one value of a valid day. A 0 in slotHorse or runnerHorse means that the
    // slot or runner keeps its horse, so horse 0 itself can't be put in through this table.
    struct Case {
        std::string what;
        int32_t race;
        size_t slot;
        uint8_t slotHorse;
        size_t runner;
        uint8_t runnerHorse;
        bool over;
    };
    // A day is valid only with a race of 0 to 2 and horses below 40 in all slots and runners. A
    // bad slot ends the day even when its race hasn't come yet, as slot 11 does in race 0. The
    // extreme race values also have to be rejected before any slot index is worked out from them.
    const Case cases[] = {
        {"race 0", 0, 0, 0, 0, 0, false},
        {"race 2", 2, 0, 0, 0, 0, false},
        {"horse 39 in a slot and a runner", 1, 11, 39, 3, 39, false},
        {"race 3", 3, 0, 0, 0, 0, true},
        {"race 7", 7, 0, 0, 0, 0, true},
        {"race -1", -1, 0, 0, 0, 0, true},
        {"the smallest race", INT_MIN, 0, 0, 0, 0, true},
        {"the largest race", INT_MAX, 0, 0, 0, 0, true},
        {"horse 200 in a runner", 0, 0, 0, 1, 200, true},
        {"horse 40 in a runner", 2, 0, 0, 3, 40, true},
        {"horse 40 in a later race's slot", 0, 11, 40, 0, 0, true},
        {"an unfilled slot", 1, 5, 255, 0, 0, true},
    };
    for (const Case& c : cases) {
        FarmMainData d;
        d.raceBytes = kSlots;
        for (size_t j = 0; j < 4; ++j) d.raceEntries[j] = {100, 100, uint8_t(j), 20};
        d.horseRaceValue = c.race;
        d.raceBytes[c.slot] = c.slotHorse == 0 ? d.raceBytes[c.slot] : c.slotHorse;
        d.raceEntries[c.runner].c = c.runnerHorse == 0 ? d.raceEntries[c.runner].c : c.runnerHorse;
        EXPECT_EQ(FARMMAIN::IsHorseRaceDayOver(d), c.over) << c.what;
        if (!c.over) continue;
        // Nothing rolls from a damaged day, nor past the trait table.
        const FarmMainData before = d;
        // With an empty script, any draw would be counted by Extra(), so the sum below catches
        // even a single one.
        RaceDraws draws(Zeros(0));
        FARMMAIN::StartNextHorseRace(d, 1);
        EXPECT_EQ(RaceDay(d), RaceDay(before)) << c.what;
        EXPECT_EQ(draws.Drawn() + draws.Extra(), 0) << c.what;
    }
}

// The runner setup checks the day by itself, not only through StartNextHorseRace. Slot 2 in race 0
// belongs to the third lane, yet nothing is drawn and the first two lanes keep their values, so
// the check comes before the first roll.
TEST(HorseRaceField, RunnersOfABadRaceStay)
{
    struct Case {
        int32_t race;
        size_t slot;
        uint8_t horse;
    };
    for (const Case& c : {Case{7, 0, 0}, Case{-1, 0, 0}, Case{3, 0, 0}, Case{0, 2, 40}, Case{2, 8, 255}}) {
        FarmMainData d;
        d.raceBytes = kSlots;
        if (c.horse != 0) d.raceBytes[c.slot] = c.horse;
        d.horseRaceValue = c.race;
        const FarmMainData before = d;
        RaceDraws draws(Zeros(0));
        FARMMAIN::SetupHorseRaceRunners(d, 1);
        EXPECT_EQ(RaceDay(d), RaceDay(before)) << c.race;
        EXPECT_EQ(draws.Drawn() + draws.Extra(), 0) << c.race;
    }
}

TEST(HorseRaceField, MedalsReadWithinRange)
{
    struct Case {
        int32_t saved;
        int32_t read;
    };
    const Case cases[] = {{0, 0},           {1234, 1234},   {99999, 99999}, {100000, 99999},
                          {150000, 99999}, {INT_MAX, 99999}, {-5, 0},      {INT_MIN, 0}};
    // The limit of 0 to 99999 applies to the value returned. The record keeps what was saved, so
    // reading the medals doesn't change a save.
    for (const Case& c : cases) {
        FarmMainData d;
        d.medalCount = c.saved;
        EXPECT_EQ(FARMMAIN::GetHorseRaceMedals(d), c.read) << c.saved;
        EXPECT_EQ(d.medalCount, c.saved);
    }
}

} // namespace horseracetest
