// The frisbee contest's rival table: the band of a level, a fresh field
// of rivals and the two accessors.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "rules/runtime/crand.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/frisbeerivals.h"

namespace frisbeerivaltest {

using FARMMAIN::FrisbeeRival;
using FARMMAIN::FrisbeeRivalTable;

// Scripted runtime draws; past the script the source counts up.
class RivalDraws {
public:
    // The source captures this object, so the object must stay in place while it is installed;
    // that is why copying is deleted and the destructor removes the source. Masking with 32767
    // keeps the counted draws within 15 bits, and steps of 997 keep the named rival changing, so
    // redraws come to an end.
    explicit RivalDraws(std::vector<int> values) : m_values(values.begin(), values.end())
    {
        SetRuntimeRandSource([this] {
            if (m_values.empty()) return (m_extra++ * 997) & 32767;
            const int v = m_values.front();
            m_values.pop_front();
            return v;
        });
    }
    ~RivalDraws() { SetRuntimeRandSource({}); }
    RivalDraws(const RivalDraws&) = delete;
    RivalDraws& operator=(const RivalDraws&) = delete;

private:
    std::deque<int> m_values;
    int m_extra = 0;
};

// The draw naming rival `id`, and the draw adding `n` to a score.
constexpr int Id(int id) { return (id - 1) << 8; }
// The number sits above the low eight bits, which the score ignores: Add(0) + 0xFF still adds 0.
constexpr int Add(int n) { return n << 8; }

TEST(FrisbeeRivals, BandsByLevel)
{
    struct Case {
        int32_t level;
        int band;
    };
    // A band covers 25 levels and starts one past a multiple of 25: (26 - 1) / 25 is 1 and (226 -
    // 1) / 25 is 9. Levels below 1 fall into band 0, and those above 250 stay in band 9.
    for (const Case c : {Case{0, 0}, {1, 0}, {25, 0}, {26, 1}, {50, 1}, {51, 2}, {226, 9}, {250, 9},
                         {251, 9}, {-3, 0}, {100000, 9}}) {
        EXPECT_EQ(FARMMAIN::FrisbeeRivalBand(c.level), c.band) << c.level;
    }
}

TEST(FrisbeeRivals, AFreshTableIsStrictlyDescendingWithTenDistinctRivals)
{
    for (const int32_t level : {0, 25, 26, 130, 250}) {
        for (int seed = 0; seed < 20; ++seed) {
            SeedRuntimeRand(static_cast<uint32_t>(seed * 31 + level));
            FrisbeeRivalTable table{};
            FARMMAIN::MakeFrisbeeRivals(table, level);
            const int band = FARMMAIN::FrisbeeRivalBand(level);
            std::set<int> ids;
            for (size_t i = 0; i < table.size(); ++i) {
                EXPECT_GE(table[i].id, 1);
                EXPECT_LE(table[i].id, 30);
                ids.insert(table[i].id);
                EXPECT_GE(table[i].score, FARMMAIN::kFrisbeeRivalBaseScores[band][i]);
                EXPECT_LE(table[i].score, FARMMAIN::kFrisbeeRivalBaseScores[band][i] + 9);
                // Scores are a base plus 0 to 9, so the order holds only while neighbouring bases
                // are at least 10 apart. In band 1 the second slot reaches at most 180 + 9, below
                // the first slot's 190.
                if (i > 0) {
                    EXPECT_GT(table[i - 1].score, table[i].score) << level;
                }
            }
            EXPECT_EQ(ids.size(), 10u) << level;
        }
    }
}

TEST(FrisbeeRivals, ScriptedDrawsRedrawHeldIdsAndAddToTheBase)
{
    FrisbeeRivalTable table{};
    // Slot i starts with id i + 1, so the ids 1 to 10 are all held when the draw begins.
    for (size_t i = 0; i < table.size(); ++i) table[i].id = static_cast<uint8_t>(i + 1);
    // Slot 0: ids 2..10 are held by the later slots, 1 only by itself.
    std::vector<int> draws;
    // A slot draws ids until one is not held by another slot, then takes one more draw for its
    // score. Slot 0 therefore uses nine rejected draws, its own id 1 and the 7 added to the base
    // of 190.
    for (int id = 2; id <= 10; ++id) draws.push_back(Id(id));
    draws.push_back(Id(1));
    draws.push_back(Add(7));
    // Slot 1: 1 is held by slot 0 now; 30 is free.
    draws.push_back(Id(1));
    draws.push_back(Id(30));
    draws.push_back(Add(0) + 0xFF);
    {
        // The block removes the scripted source before the checks. Slots 2 to 9 are filled from
        // the counted draws, so only the first two have known results.
        RivalDraws rand(draws);
        FARMMAIN::MakeFrisbeeRivals(table, 26);
    }
    EXPECT_EQ(table[0].id, 1);
    EXPECT_EQ(table[0].score, 190 + 7);
    EXPECT_EQ(table[1].id, 30);
    EXPECT_EQ(table[1].score, 180);
}

TEST(FrisbeeRivals, ASlotNeverTakesAnIdTheOldTableStillHolds)
{
    for (int seed = 0; seed < 50; ++seed) {
        SeedRuntimeRand(static_cast<uint32_t>(seed));
        FrisbeeRivalTable table{};
        for (size_t i = 0; i < table.size(); ++i) table[i].id = static_cast<uint8_t>(i + 1);
        FARMMAIN::MakeFrisbeeRivals(table, 100);
        // Slot 0 is filled while the other nine old ids still stand, so it can keep its own 1 or
        // take one from 11 up, but not 2 to 10.
        EXPECT_TRUE(table[0].id == 1 || table[0].id > 10) << int(table[0].id);
    }
}

// A fixed source names one id for ever: the draw still ends with ten.
TEST(FrisbeeRivals, ASourceThatRepeatsOneIdStillFillsTheTable)
{
    // Redrawing can't find a second id from this source, so the table has to fill its other slots
    // without it.
    SetRuntimeRandSource([] { return Id(5); });
    FrisbeeRivalTable table{};
    FARMMAIN::MakeFrisbeeRivals(table, 0);
    SetRuntimeRandSource({});
    std::set<int> ids;
    for (const FrisbeeRival& r : table) ids.insert(r.id);
    EXPECT_EQ(ids.size(), 10u);
    EXPECT_EQ(ids.count(0), 0u);
}

TEST(FrisbeeRivals, AccessorsAndAFreshRecord)
{
    auto data = std::make_unique<FARMMAIN::FarmMainData>();
    for (const FrisbeeRival& r : data->frisbeeRivals) {
        EXPECT_EQ(r.id, 0);
        EXPECT_EQ(r.score, 0);
    }
    FARMMAIN::SetFrisbeeRival(data->frisbeeRivals, FrisbeeRival{7, 432}, 3);
    // Writes at 10 and -1, just outside the table, must change nothing; the loop at the end checks
    // that the other slots are still empty.
    FARMMAIN::SetFrisbeeRival(data->frisbeeRivals, FrisbeeRival{9, 1}, 10);
    FARMMAIN::SetFrisbeeRival(data->frisbeeRivals, FrisbeeRival{9, 1}, -1);
    // Starts with values other than 0, so the zeros read for index 10 prove that the accessor
    // clears the output and doesn't leave it as it was.
    FrisbeeRival out{1, 1};
    FARMMAIN::GetFrisbeeRival(data->frisbeeRivals, out, 3);
    EXPECT_EQ(out.id, 7);
    EXPECT_EQ(out.score, 432);
    FARMMAIN::GetFrisbeeRival(data->frisbeeRivals, out, 10);
    EXPECT_EQ(out.id, 0);
    EXPECT_EQ(out.score, 0);
    for (size_t i = 0; i < 10; ++i) {
        if (i != 3) {
            EXPECT_EQ(data->frisbeeRivals[i].id, 0) << i;
        }
    }
}

} // namespace frisbeerivaltest
