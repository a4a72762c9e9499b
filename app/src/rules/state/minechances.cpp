// The two mines' per-floor chance tables of hidden finds and rock contents.
#include "rules/state/minechances.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace FARMMAIN {

namespace {

// Builds the default chance rows for each floor of both mines and hands out either those or a
// table set from outside. Four fillers each write their own table, one row per floor and one
// column per find. The defaults are built once, at first use, and stay unchanged. The pointer here
// is borrowed: null selects the defaults, and a table that was set must outlive its use.
const MineChanceTables* g_tables = nullptr;

// Writes the same row to floors first to last, both included. Columns past the given values become
// 0 and surplus values are dropped. The whole row is replaced, so where ranges overlap the later
// call wins.
template <std::size_t N>
void Fill(std::array<std::array<uint8_t, N>, MineChanceTables::kFloorCount>& rows, int first, int last,
          std::initializer_list<int> values)
{
    std::array<uint8_t, N> row{};
    std::size_t i = 0;
    for (int v : values) {
        if (i < N) {
            row[i++] = static_cast<uint8_t>(v);
        }
    }
    for (int f = first; f <= last; ++f) {
        rows[static_cast<std::size_t>(f)] = row;
    }
}

constexpr std::array<int, 9> kSpecial0{60, 102, 123, 152, 155, 171, 190, 202, 222};

void FillGround0(MineChanceTables& t)
{
    // The ranges meet without gap or overlap from floor 0 to 255, so a changed bound needs its
    // neighbour changed too. Zeros inside a list hold the place of columns before a later value.
    auto& g = t.ground0;
    Fill(g, 0, 0, {20, 30, 5});
    Fill(g, 1, 9, {20, 30, 10});
    Fill(g, 10, 19, {15, 40, 10});
    Fill(g, 20, 39, {15, 40, 15, 0, 0, 0, 0, 2});
    Fill(g, 40, 59, {15, 50, 15, 0, 0, 0, 0, 4});
    Fill(g, 60, 79, {15, 50, 20, 0, 0, 0, 0, 4});
    Fill(g, 80, 93, {15, 60, 20, 0, 0, 0, 0, 6});
    Fill(g, 94, 99, {15, 60, 20});
    Fill(g, 100, 100, {10, 60, 25, 50});
    Fill(g, 101, 129, {10, 70, 0, 0, 0, 0, 0, 6});
    Fill(g, 130, 159, {10, 70, 0, 0, 0, 0, 0, 8});
    Fill(g, 160, 189, {10, 80, 0, 0, 0, 0, 25, 8});
    Fill(g, 190, 193, {10, 80, 0, 0, 0, 0, 0, 8});
    Fill(g, 194, 199, {10, 80});
    Fill(g, 200, 219, {10, 80, 0, 0, 0, 0, 0, 8});
    Fill(g, 220, 248, {10, 90, 0, 0, 0, 25, 0, 8});
    Fill(g, 249, 249, {10, 90, 0, 0, 0, 25});
    Fill(g, 250, 254, {10, 90, 10});
    Fill(g, 255, 255, {0, 90, 99, 0, 50});
}

void FillRock0(MineChanceTables& t)
{
    auto& r = t.rock0;
    Fill(r, 0, 2, {0, 0, 50, 50});
    Fill(r, 3, 4, {0, 0, 40, 50, 25});
    Fill(r, 5, 5, {0, 0, 30, 50, 50});
    Fill(r, 6, 6, {0, 0, 30, 50, 50, 25});
    Fill(r, 7, 7, {0, 0, 20, 50, 50, 25});
    Fill(r, 8, 8, {0, 0, 20, 50, 50, 50});
    Fill(r, 9, 9, {0, 0, 10, 50, 50, 50, 25});
    Fill(r, 10, 10, {0, 0, 10, 25, 25, 25, 25, 15, 15});
    Fill(r, 11, 14, {0, 0, 5, 50, 50, 50, 50, 15, 15});
    Fill(r, 15, 19, {0, 0, 5, 50, 50, 50, 50, 20, 20});
    // Lays a base over floors 21 to 230; the loops below then replace single rows in it, so they
    // must come after. Floor 20 lies outside this range and gets its row only from the first loop.
    Fill(r, 21, 230, {0, 0, 5, 25, 25, 25, 25, 25, 25});
    for (int f : {20, 30, 40}) {
        Fill(r, f, f, {0, 0, 5, 25, 25, 25, 25, 50, 50});
    }
    for (int f : kSpecial0) {
        Fill(r, f, f, {0, 10, 5, 25, 25, 25, 25, 25, 25, 1});
    }
    Fill(r, 231, 254, {0, 0, 5, 25, 25, 25, 25, 25, 25, 1});
    Fill(r, 255, 255, {50, 0, 5, 25, 25, 25, 25, 25, 25, 1});
}

void FillGround1(MineChanceTables& t)
{
    auto& g = t.ground1;
    Fill(g, 0, 0, {25, 20, 0, 0, 0, 0, 0, 0, 25});
    Fill(g, 1, 1, {20, 20, 0, 0, 0, 0, 0, 0, 23});
    Fill(g, 2, 3, {20, 20, 0, 0, 0, 0, 0, 0, 21});
    Fill(g, 4, 5, {20, 20, 0, 0, 0, 0, 0, 0, 19});
    Fill(g, 6, 7, {20, 20, 0, 0, 0, 0, 0, 0, 17});
    Fill(g, 8, 8, {20, 20, 0, 0, 0, 0, 0, 0, 15});
    Fill(g, 9, 9, {10, 20, 0, 0, 0, 0, 0, 0, 15});
    Fill(g, 10, 18, {20, 25, 0, 0, 0, 0, 0, 0, 10, 0, 0, 3});
    Fill(g, 19, 19, {30, 75, 0, 0, 0, 0, 0, 0, 4, 50});
    Fill(g, 20, 28, {20, 30, 0, 0, 0, 0, 0, 0, 20, 0, 0, 3});
    // Floors 29, 39, 49, 59, 69 and 79 each carry a 1 in a different column from 2 to 7.
    Fill(g, 29, 29, {30, 30, 0, 0, 0, 0, 0, 1, 10});
    Fill(g, 30, 38, {20, 35, 0, 0, 0, 0, 0, 0, 18, 0, 0, 6});
    Fill(g, 39, 39, {30, 35, 0, 1, 0, 0, 0, 0, 8});
    Fill(g, 40, 48, {20, 40, 0, 0, 0, 0, 0, 0, 16, 0, 0, 6});
    Fill(g, 49, 49, {30, 40, 0, 0, 1, 0, 0, 0, 8});
    Fill(g, 50, 58, {20, 45, 0, 0, 0, 0, 0, 0, 14, 0, 0, 10});
    Fill(g, 59, 59, {30, 45, 0, 0, 0, 1, 0, 0, 6});
    Fill(g, 60, 68, {20, 50, 0, 0, 0, 0, 0, 0, 12, 0, 0, 10});
    Fill(g, 69, 69, {30, 50, 0, 0, 0, 0, 1, 0, 6});
    Fill(g, 70, 78, {20, 55, 0, 0, 0, 0, 0, 0, 10});
    Fill(g, 79, 79, {30, 45, 1, 0, 0, 0, 0, 0, 10});
    auto inRange = [](int f, int a, int b) { return f >= a && f <= b; };
    for (int f = 80; f <= 254; ++f) {
        const bool pit = inRange(f, 80, 90) || inRange(f, 130, 140) || inRange(f, 150, 160) ||
                         inRange(f, 170, 180) || f == 200 || inRange(f, 240, 248);
        const bool find40 = inRange(f, 101, 120) || inRange(f, 201, 220);
        // Floor 85 gets 15 in column 11, floor 110 gets 25 in column 10 and floor 95 neither. The
        // two sets of ranges share no floor.
        Fill(g, f, f, {15, 60, 0, 0, 0, 0, 0, 0, 10, 0, find40 ? 25 : 0, pit ? 15 : 0});
    }
    Fill(g, 255, 255, {0, 60, 0, 0, 0, 0, 0, 0, 10});
}

void FillRock1(MineChanceTables& t)
{
    auto& r = t.rock1;
    // The later contents repeat by the floor's last digit from floor 21 on.
    std::array<std::array<uint8_t, 19>, 10> cycle{};
    // Unlike Fill, this has no bound check: a list may hold at most 19 values. Digits without a
    // call keep a row of zeros.
    auto cycleRow = [&](int digit, std::initializer_list<int> values) {
        std::size_t i = 0;
        for (int v : values) {
            cycle[static_cast<std::size_t>(digit)][i++] = static_cast<uint8_t>(v);
        }
    };
    cycleRow(1, {0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 10, 15, 40, 15, 10, 40, 10, 20});
    cycleRow(5, {0, 0, 0, 0, 0, 0, 0, 20, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
    cycleRow(8, {0, 0, 0, 0, 30, 0, 0, 0, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
    for (int f = 0; f < 255; ++f) {
        auto& row = r[static_cast<std::size_t>(f)];
        row = {};
        // These four floors hold nothing but the 2 in column 3; the continue keeps the cycle and
        // column 1 away from them.
        if (f == 50 || f == 100 || f == 150 || f == 200) {
            row[3] = 2;
            continue;
        }
        if (f >= 21) {
            row = cycle[static_cast<std::size_t>(f % 10)];
        }
        // Set after the cycle row is copied, which would otherwise overwrite it. Floor 128 takes
        // the row of digit 8, with 30 in column 4, and then 10 in column 1. Above floor 200 column
        // 1 is 0.
        row[1] = static_cast<uint8_t>(f <= 9 ? 70 : f <= 20 ? 50 : f <= 99 ? 20 : (f >= 101 && f <= 199) ? 10 : 0);
    }
    // Runs after the main loop, because that loop clears each row first. Floor 140 ends with 2 in
    // column 0 and 10 in column 1.
    for (int f : {0, 40, 60, 80}) {
        r[static_cast<std::size_t>(f)][0] = 1;
    }
    for (int f : {120, 140, 160, 180}) {
        r[static_cast<std::size_t>(f)][0] = 2;
    }
    Fill(r, 255, 255, {50, 0, 3, 2, 10, 10, 60, 60, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
}

std::unique_ptr<MineChanceTables> Build()
{
    auto t = std::make_unique<MineChanceTables>();
    FillGround0(*t);
    FillRock0(*t);
    FillGround1(*t);
    FillRock1(*t);
    return t;
}

} // namespace

const MineChanceTables& MineChanceTables::Default()
{
    static const std::unique_ptr<MineChanceTables> tables = Build();
    return *tables;
}

// The choice is made on each call, so a reference fetched earlier still points to the table that
// was current then.
const MineChanceTables& GetMineChanceTables() { return g_tables != nullptr ? *g_tables : MineChanceTables::Default(); }

void SetMineChanceTables(const MineChanceTables* tables) { g_tables = tables; }

} // namespace FARMMAIN
