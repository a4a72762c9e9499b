/*
 * Checks collision and path rules on small grids of 6-byte cells, asking about pixel rectangles
 * where a cell is 8 pixels square. The tests climb in layers: cell bytes, blocked rectangles,
 * clamped moves, the probes built on them, and the direction choices that take those probes. The
 * last group goes from map ids to stage rows to the farm's composed grid. Directions are numbered
 * 0 down, 1 up, 2 left, 3 right; moves down and right are positive. Random sources, stage rows and
 * farm blocks are shared state, so whoever installs one here also takes it out again.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "data/mapinfotable.h"
#include "geom/mathkit.h"
#include "rules/map/collisiongrid.h"
#include "rules/map/stagemap.h"
#include "rules/state/farmmaindata.h"
#include "support/mapinforows.h"

using namespace FARMMAIN::MAP;

namespace {

constexpr MapCell kFree{};
constexpr MapCell kWall{1, 0, 0, 0};
constexpr MapCell kWater{0, 1, 0, 0};
// A field cell is solid like a wall and differs only in its tile bits, so those are what the
// except-field checks must go by.
constexpr MapCell kField{1, 0, MapCell::kFieldTile, 0};

// A grid of cells without kind bytes, all free to start with.
struct TestGrid {
    uint16_t width;
    uint16_t height;
    std::vector<uint8_t> bytes;

    // The width is widened before multiplying, since two uint16_t values multiply as int, which
    // 65535 * 65535 would overflow.
    TestGrid(uint16_t w, uint16_t h, MapCell fill = kFree) : width(w), height(h), bytes(std::size_t{w} * h * MapCell::kSize)
    {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Set(x, y, fill);
            }
        }
    }
    // Cells lie row by row, so (2, 1) in a grid 4 wide starts at byte (1 * 4 + 2) * 6 = 36.
    // Nothing checks the position: x and y must lie inside the grid.
    void Set(int x, int y, MapCell c) { c.Write(&bytes[(std::size_t(y) * width + x) * MapCell::kSize]); }
    void Row(int y, MapCell c)
    {
        for (int x = 0; x < width; ++x) {
            Set(x, y, c);
        }
    }
    void Column(int x, MapCell c)
    {
        for (int y = 0; y < height; ++y) {
            Set(x, y, c);
        }
    }
    // The view is given a pointer into bytes, so it must not outlive the grid.
    CollisionMapView View() const { return {bytes.data(), nullptr, width, height, 0}; }
};

// Every draw of the shared generator comes from `values` in turn.
class GridRandom {
public:
    // Needs at least one value, because the draw index is taken modulo the size; when the values
    // run out they start over.
    explicit GridRandom(std::vector<uint32_t> values) : m_values(std::move(values))
    {
        // The source keeps this pointer, so the object has to stay where it was built until it is
        // destroyed.
        SetRandomSource([this] { return m_values[m_next++ % m_values.size()]; });
    }
    // Takes the shared source out before its values are gone. Of two generators alive at once, the
    // first to end leaves the other without a source.
    ~GridRandom() { SetRandomSource({}); }
    // The draw that makes RandomInt(n) answer r.
    static uint32_t For(int32_t r, int32_t n) { return static_cast<uint32_t>((int64_t{r} * 65536 + n - 1) / n) << 16; }

private:
    std::vector<uint32_t> m_values;
    std::size_t m_next = 0;
};

TEST(CollisionGrid, CellBytesRoundTrip)
{
    // Both 16-bit values need their high byte (1430 is 0x0596), so a lost byte would show.
    const MapCell c{1, 2, 0x059F, 1430};
    uint8_t b[6] = {};
    c.Write(b);
    EXPECT_EQ(b[2], 0x9F);
    EXPECT_EQ(b[3], 0x05);
    const MapCell back = MapCell::Read(b);
    EXPECT_EQ(back.solid, 1);
    EXPECT_EQ(back.water, 2);
    EXPECT_EQ(back.tile, 0x059F);
    EXPECT_EQ(back.obstacle, 1430);
}

TEST(CollisionGrid, RectangleAtTheEdges)
{
    TestGrid g(4, 3);
    struct Case {
        MapRect r;
        bool blocked;
    };
    // Right and bottom are exclusive: 4 x 3 cells are 32 x 24 pixels, so a right of 32 fits and 33
    // reaches a fifth column, which counts as blocked. A left of -1 must count as outside too,
    // although -1 / 8 truncates to cell 0.
    for (const Case c : {Case{{0, 0, 32, 24}, false}, Case{{0, 0, 33, 8}, true}, Case{{0, 0, 8, 25}, true},
                         Case{{-1, 0, 8, 8}, true}, Case{{0, -1, 8, 8}, true}, Case{{24, 16, 32, 24}, false}}) {
        EXPECT_EQ(MapCollision::IsRectBlocked(g.View(), c.r), c.blocked) << c.r.left << " " << c.r.right << " " << c.r.bottom;
    }
    EXPECT_TRUE(MapCollision::IsRectBlocked(CollisionMapView{}, {0, 0, 8, 8})) << "no cells";
}

TEST(CollisionGrid, WhichCellsBlock)
{
    struct Case {
        MapCell cell;
        bool blocked, exceptField;
    };
    // The last case carries a tile and an obstacle number but neither solid nor water, and so
    // blocks nothing.
    for (const Case c : {Case{kWall, true, true}, Case{kWater, true, true}, Case{kField, true, false},
                         Case{MapCell{0, 0, 7, 1428}, false, false}}) {
        TestGrid g(3, 3);
        g.Set(1, 1, c.cell);
        // Cell (1, 1) covers pixels 8 to 15, so this rectangle lies wholly inside it. The one
        // ending at 8 stops at pixel 7 and misses the cell; the one ending at 9 takes in pixel 8.
        EXPECT_EQ(MapCollision::IsRectBlocked(g.View(), {9, 9, 12, 12}), c.blocked);
        EXPECT_EQ(MapCollision::IsRectBlockedExceptField(g.View(), {9, 9, 12, 12}), c.exceptField);
        EXPECT_FALSE(MapCollision::IsRectBlocked(g.View(), {0, 0, 8, 8})) << "a cell apart";
        EXPECT_EQ(MapCollision::IsRectBlocked(g.View(), {0, 0, 9, 9}), c.blocked) << "one pixel in";
    }
}

TEST(CollisionGrid, OverWaterOnlyWhollyInsideTheGrid)
{
    TestGrid g(4, 4, kWater);
    // The box runs from x - 6 to x + 6 and from y - 8 to y + 4, ends exclusive. On this 32 x 32
    // pixel grid, x 27 would end at 33 and x 5 would start at -1; y 28 ends exactly at 32 and y 7
    // would start at -1.
    EXPECT_TRUE(MapCollision::IsOverWater(g.View(), 16, 16));
    EXPECT_FALSE(MapCollision::IsOverWater(g.View(), 27, 16)) << "the box reaches past the right edge";
    EXPECT_TRUE(MapCollision::IsOverWater(g.View(), 16, 28)) << "the box ends in the last row";
    EXPECT_FALSE(MapCollision::IsOverWater(g.View(), 16, 29)) << "past the bottom";
    EXPECT_FALSE(MapCollision::IsOverWater(g.View(), 5, 16)) << "starts left of the grid";
    EXPECT_FALSE(MapCollision::IsOverWater(g.View(), 16, 7));
    EXPECT_FALSE(MapCollision::IsOverWater(CollisionMapView{}, 16, 16));
    // The dry cell covers pixels 16 to 23. The box at x 16 spans 10 to 21 and meets it; at x 10 it
    // spans 4 to 15 and does not.
    g.Set(2, 2, kFree);
    EXPECT_FALSE(MapCollision::IsOverWater(g.View(), 16, 16)) << "one dry cell in the box";
    EXPECT_TRUE(MapCollision::IsOverWater(g.View(), 10, 16)) << "the box ends before it";
}

TEST(CollisionGrid, ClampedMoves)
{
    // 3 x 5 cells: the rectangle sits in cell (1, 2); walls two cells away
    // below and right, the edge beyond two free cells above and left.
    TestGrid g(4, 5);
    g.Row(4, kWall);
    g.Column(3, kWall);
    const MapRect inCell{8, 16, 16, 24};
    struct Case {
        MapRect r;
        int dir; // 0 down, 1 up, 2 left, 3 right
        int32_t request, result;
    };
    // A clamped move is the gap to the next cell edge plus 8 for each free cell crossed. With
    // bottom 21 the gap is 3 and one free row follows, giving 11; with top 19 the gap is 3 and two
    // rows follow, giving -19.
    for (const Case c : {
             Case{inCell, 0, 20, 8},  // a free row, then the wall: gap 0 + 8
             Case{inCell, 0, 5, 5},   // fits in the free row
             Case{{8, 16, 16, 21}, 0, 2, 2}, // within the gap, no scan
             Case{{8, 16, 16, 21}, 0, 20, 11},
             Case{inCell, 0, -3, -3}, // not a downward request
             Case{inCell, 1, -40, -16}, // two free rows, then the edge
             Case{{8, 19, 16, 24}, 1, -2, -2},
             Case{{8, 19, 16, 24}, 1, -40, -19},
             Case{inCell, 3, 20, 8},
             Case{inCell, 2, -20, -8},
             Case{{8, 32, 16, 40}, 0, 4, 0}, // already against the wall... of the last row
         }) {
        int32_t move = c.request;
        // Just the direction under test gets a move to clamp; a null pointer leaves that direction
        // out.
        int32_t* p[4] = {nullptr, nullptr, nullptr, nullptr};
        p[c.dir] = &move;
        MapCollision::ClampMoves(g.View(), c.r, p[0], p[1], p[2], p[3]);
        EXPECT_EQ(move, c.result) << c.dir << " " << c.request << " top " << c.r.top;
    }
    // Clamped together, the four moves come out as they do one by one: each is measured from the
    // starting rectangle, not from where another move would end.
    int32_t all[4] = {20, -40, -20, 20};
    MapCollision::ClampMoves(g.View(), inCell, &all[0], &all[1], &all[2], &all[3]);
    EXPECT_EQ(all[0], 8);
    EXPECT_EQ(all[1], -16);
    EXPECT_EQ(all[2], -8);
    EXPECT_EQ(all[3], 8);
    int32_t d = 20;
    MapCollision::ClampMoves(CollisionMapView{}, inCell, &d, nullptr, nullptr, nullptr);
    EXPECT_EQ(d, 0) << "no cells: the way ends at the cell edge";
}

TEST(CollisionGrid, ClampKinds)
{
    TestGrid g(2, 4);
    // Row 1 is free, then come field and water. From bottom 8, the solid checks stop at 16 after 8
    // pixels, and the except-field check crosses the field row to 24 after 16.
    g.Set(0, 2, kField);
    g.Set(0, 3, kWater);
    const MapRect r{0, 0, 8, 8};
    int32_t all = 30;
    int32_t exceptField = 30;
    int32_t solidOnly = 30;
    MapCollision::ClampMoves(g.View(), r, &all, nullptr, nullptr, nullptr);
    MapCollision::ClampMovesExceptField(g.View(), r, &exceptField, nullptr, nullptr, nullptr);
    MapCollision::ClampMovesSolidOnly(g.View(), r, &solidOnly, nullptr, nullptr, nullptr);
    EXPECT_EQ(all, 8);
    EXPECT_EQ(exceptField, 16) << "over the field cell, stopped by water";
    EXPECT_EQ(solidOnly, 8);
    // With the field cell gone, the solid-only check runs through the water to the grid's bottom
    // at 32, which is 24 pixels.
    g.Set(0, 2, kFree);
    solidOnly = 30;
    MapCollision::ClampMovesSolidOnly(g.View(), r, &solidOnly, nullptr, nullptr, nullptr);
    EXPECT_EQ(solidOnly, 24) << "water is no wall; the edge is";
}

TEST(CollisionGrid, StandardProbes)
{
    TestGrid g(5, 5);
    g.Row(4, kWall);
    MoveProbe p;
    EXPECT_EQ(p.speed, 1);
    EXPECT_TRUE(p.canDown && p.canUp && p.canLeft && p.canRight);
    p.view = g.View();
    p.rect = {16, 16, 24, 24};
    p.speed = 6;
    // The move itself fits, from bottom 24 to 30 with the wall at 32, yet canDown turns false
    // because lookaheadY is still 0.
    EXPECT_EQ(p.ProbeDown(), 6);
    EXPECT_FALSE(p.canDown) << "no lookahead";
    p.lookaheadY = 4;
    EXPECT_EQ(p.ProbeDown(), 6);
    EXPECT_FALSE(p.canDown) << "6 + 4 pixels down reach the wall";
    // 30 + 2 = 32 ends right at the wall without entering it, so the way stays open; with 4 it
    // would reach 34.
    p.lookaheadY = 2;
    p.ProbeDown();
    EXPECT_TRUE(p.canDown);
    EXPECT_EQ(p.ProbeUp(), -6);
    EXPECT_TRUE(p.canUp);
    // To the left 16 - 6 - 20 falls below 0, and to the right 24 + 6 + 20 = 50 passes the grid's
    // 40 pixels. The moves still come back whole; the lookahead affects just the flags.
    p.lookaheadX = 20;
    EXPECT_EQ(p.ProbeLeft(), -6);
    EXPECT_FALSE(p.canLeft) << "past the left edge";
    EXPECT_EQ(p.ProbeRight(), 6);
    EXPECT_FALSE(p.canRight) << "past the right edge";
    p.lookaheadX = 2;
    p.ProbeRight();
    EXPECT_TRUE(p.canRight);
    p.speed = 40;
    EXPECT_EQ(p.ProbeDown(), 8);
    // The view is dropped as well, so a probe has to be given its view again before the next use.
    p.InitProbe();
    EXPECT_EQ(p.speed, 1);
    EXPECT_EQ(p.view.cells, nullptr);
}

TEST(CollisionGrid, LargeProbesKeepMovesWithinSpeedAndCrossFields)
{
    TestGrid g(5, 5);
    g.Row(3, kField);
    MoveProbe p;
    p.view = g.View();
    p.rect = {16, 8, 24, 16};
    p.speed = 12;
    // The large probes start from the move already stored in the probe, not from the speed, which
    // serves as the upper limit.
    p.moveDown = 3;
    EXPECT_EQ(p.ProbeDownLarge(), 3) << "within the speed: kept";
    // 50 is cut to the speed of 12. The bottom then goes from 16 to 28, inside the field row at 24
    // to 31, where the standard probe stops after 8.
    p.moveDown = 50;
    EXPECT_EQ(p.ProbeDownLarge(), 12) << "over the field row";
    EXPECT_EQ(p.ProbeDown(), 8) << "the standard probe stops at it";
    // Cut to 12 by the speed, then to 8 by the grid's top edge.
    p.moveUp = -50;
    EXPECT_EQ(p.ProbeUpLarge(), -8);
    p.moveLeft = -12;
    EXPECT_EQ(p.ProbeLeftLarge(), -12);
    p.moveRight = 13;
    EXPECT_EQ(p.ProbeRightLarge(), 12);
}

TEST(CollisionGrid, AvoidingAnotherRectangle)
{
    TestGrid g(10, 10);
    MoveProbe p;
    p.view = g.View();
    p.rect = {16, 16, 24, 24};
    p.speed = 8;
    p.moveDown = 8;
    p.moveRight = 8;
    // The other rectangle starts 28 - 24 = 4 pixels below and shares columns 18 to 23, so the
    // downward move is cut to 4. The last argument decides about the flag: 0 leaves canDown alone,
    // 1 also clears it.
    p.AvoidRect({18, 28, 30, 40}, 0);
    EXPECT_EQ(p.moveDown, 4);
    EXPECT_TRUE(p.canDown);
    EXPECT_EQ(p.moveRight, 8) << "no vertical overlap";
    p.moveDown = 8;
    p.AvoidRect({18, 28, 30, 40}, 1);
    EXPECT_EQ(p.moveDown, 4);
    EXPECT_FALSE(p.canDown);
    p.moveUp = -20;
    p.AvoidRect({0, 0, 20, 14}, 0);
    EXPECT_EQ(p.moveUp, -2) << "re-probed to -8, then cut";
    p.moveLeft = -8;
    // The gap to the left is 16 - 10 = 6 pixels.
    p.AvoidRect({0, 20, 10, 30}, 1);
    EXPECT_EQ(p.moveLeft, -6);
    EXPECT_FALSE(p.canLeft);
    p.moveRight = 8;
    // The gap of 40 - 24 = 16 is more than the move of 8, so neither the move nor the flag
    // changes.
    p.AvoidRect({40, 20, 50, 30}, 1);
    EXPECT_EQ(p.moveRight, 8) << "out of reach";
    EXPECT_TRUE(p.canRight);
}

// The rectangle in cell (1, 1) of a 3 x 3 grid, probed every way.
MoveProbe BoxedProbe(const TestGrid& g)
{
    MoveProbe p;
    // The probe keeps a view into the caller's grid, so the grid has to live as long as the
    // returned probe.
    p.view = g.View();
    p.rect = {8, 8, 16, 16};
    p.speed = 4;
    // Each probe stores a move: 4 pixels toward a free cell, 0 against a wall. They must run
    // before the probe is handed to a direction choice.
    p.ProbeDown();
    p.ProbeUp();
    p.ProbeLeft();
    p.ProbeRight();
    return p;
}

TEST(CollisionGrid, PathWhenEveryWayIsBlocked)
{
    TestGrid g(3, 3, kWall);
    g.Set(1, 1, kFree);
    MoveProbe p = BoxedProbe(g);
    GridRandom never({0xFFFFFFFFu});
    // With no way free a direction is still returned: down for a target below, up when fleeing
    // from it.
    EXPECT_EQ(PathDirection(12, 12, 12, 40, p, 1), 0) << "the lowest blocked score: toward the target";
    EXPECT_EQ(FleeDirection(12, 12, 12, 40, p, 0), 1);
    EXPECT_EQ(PathDirectionLarge(12, 12, 40, 12, p, 0), 3);
}

TEST(CollisionGrid, PathPrefersFreeWaysAndDrawsTies)
{
    TestGrid g(3, 3);
    g.Column(2, kWall);
    MoveProbe p = BoxedProbe(g);
    // Facing down toward up-right: right is blocked, down (straight, away)
    // and up (back, toward) tie.
    for (const auto& [draw, dir] : {std::pair{0, 0}, std::pair{1, 1}}) {
        // The tie is settled by a draw of two: 0 takes down, 1 takes up.
        GridRandom r({GridRandom::For(draw, 2)});
        EXPECT_EQ(PathDirection(12, 12, 22, 2, p, 0), dir) << draw;
    }
    GridRandom r({0});
    EXPECT_EQ(PathDirection(12, 12, 12, 40, p, 2), 0) << "the dominant axis weighs double";
    EXPECT_EQ(PathDirection(12, 12, 0, 12, p, 0), 2);
    EXPECT_EQ(PathDirection(12, 12, 12, 12, p, 4), 0) << "direction 4 is down";
    EXPECT_EQ(PathDirection(12, 12, 0, 0, p, 9), 9) << "no direction to turn from";
}

TEST(CollisionGrid, RotatingDirections)
{
    // Rows are the current direction, columns the turn: 0 keeps it, 1 turns to the walker's left
    // hand, 2 to its right hand, 3 turns back. Facing down (0), the left hand points right on the
    // map, hence 3.
    const int32_t table[4][4] = {{0, 3, 2, 1}, {1, 2, 3, 0}, {2, 0, 1, 3}, {3, 1, 0, 2}};
    for (int32_t d = 0; d < 4; ++d) {
        for (int32_t t = 0; t < 4; ++t) {
            EXPECT_EQ(RotateDirection(d, t), table[d][t]) << d << " " << t;
            EXPECT_EQ(RotateDirection(4, t), table[0][t]);
        }
    }
    // A direction or turn outside the table hands back the direction unchanged.
    EXPECT_EQ(RotateDirection(5, 1), 5);
    EXPECT_EQ(RotateDirection(-1, 2), -1);
    EXPECT_EQ(RotateDirection(2, 7), 2);
}

TEST(CollisionGrid, RandomIntAndWeightedRows)
{
    {
        // Only the upper 16 bits count: 0x0000 gives 0, 0xFFFF * 10 / 65536 gives 9, 0x8000 gives
        // 5. The inner scope ends this generator before the next ones are made.
        GridRandom r({0x0000FFFFu, 0xFFFF0000u, 0x80000000u});
        EXPECT_EQ(RandomInt(10), 0);
        EXPECT_EQ(RandomInt(10), 9);
        EXPECT_EQ(RandomInt(10), 5);
        EXPECT_EQ(RandomInt(0), 0);
        EXPECT_EQ(RandomInt(-3), 0);
    }
    // The weights add up to 90 but the draw is out of 100, so draws 90 to 99 match no row and fall
    // back to row 0.
    const WeightedRow rows[] = {{30, 0, 0}, {30, 0, 0}, {30, 0, 0}};
    for (int32_t draw = 0; draw < 100; ++draw) {
        GridRandom r({GridRandom::For(draw, 100)});
        const int32_t expect = draw < 30 ? 0 : draw < 60 ? 1 : draw < 90 ? 2 : 0;
        EXPECT_EQ(PickWeighted(rows), expect) << draw;
    }
    GridRandom r({0});
    EXPECT_EQ(PickWeighted({}), 0);
}

TEST(StageMap, StagesOfMapIds)
{
    struct Case {
        int32_t map, season, house, coop, barn, stage;
    };
    // Season or building level picks among the stages of one map: coop levels 0 and 1 give 36 and
    // 37. Coop level 2, house level 3, barn level 5 and maps 573 and -1 give 0.
    for (const Case c : {Case{9, 3, 0, 0, 0, 92}, Case{9, 1, 0, 0, 0, 89}, Case{2, 3, 0, 0, 0, 1},
                         Case{18, 0, 0, 2, 0, 0},  Case{18, 0, 0, 1, 0, 37}, Case{18, 0, 0, 0, 0, 36},
                         Case{70, 0, 0, 0, 0, 58}, Case{326, 0, 0, 0, 0, 61}, Case{317, 0, 0, 0, 0, 56},
                         Case{61, 0, 0, 0, 0, 56}, Case{66, 0, 0, 0, 0, 57}, Case{62, 0, 0, 0, 0, 59},
                         Case{332, 0, 0, 0, 0, 57}, Case{30, 0, 2, 0, 0, 43}, Case{30, 0, 3, 0, 0, 0},
                         Case{38, 0, 0, 0, 1, 39}, Case{38, 0, 0, 0, 5, 0}, Case{52, 0, 0, 0, 0, 64},
                         Case{47, 0, 0, 0, 0, 16}, Case{60, 0, 0, 0, 0, 101}, Case{573, 0, 0, 0, 0, 0},
                         Case{-1, 0, 0, 0, 0, 0}}) {
        EXPECT_EQ(GetStageMapId(c.map, c.season, c.house, c.coop, c.barn), c.stage) << c.map;
    }
}

// A stage row with its own two cell kinds (0 free, 1 water) and kind bytes.
struct StageRows {
    // The rows point into these vectors, so their contents may be changed in place, but they must
    // not be resized once the rows are set up.
    std::vector<uint8_t> kindTable = std::vector<uint8_t>(3 * MapCell::kSize);
    std::vector<uint8_t> kinds;
    std::vector<MapInfoRow> rows;

    StageRows(uint16_t w, uint16_t h, uint8_t kind) : kinds(std::size_t{w} * h, kind), rows(3)
    {
        kFree.Write(&kindTable[0]);
        kWater.Write(&kindTable[MapCell::kSize]);
        MapCell{0, 0, 0x1234, 0}.Write(&kindTable[2 * MapCell::kSize]);
        for (MapInfoRow& r : rows) {
            r.cellTable = kindTable.data();
            r.indexGrid = kinds.data();
            r.width = w;
            r.height = h;
            r.cellKindCount = 3;
        }
        // A test clears a row's index grid after this call and expects the view to notice, so the
        // table has to keep referring to these very rows.
        UseMapInfoRows(rows);
    }
    // Unhooks the table before the rows and their bytes are freed.
    ~StageRows() { MapInfoTable::Use({}); }
};

TEST(StageMap, ViewsOfStageRows)
{
    static_assert(sizeof(void*) != 8 || offsetof(MapInfoRow, flag) == 68);
    // Has to come before StageRows is made, while the table is still empty.
    EXPECT_FALSE(GetStageCollisionView(0).HasCells()) << "no rows";
    StageRows s(4, 4, 1);
    // Kind bytes are counted row by row, so in a grid 4 wide byte 5 is cell (1, 1) and byte 6 is
    // cell (2, 1).
    s.kinds[5] = 0;
    s.kinds[6] = 200;
    const CollisionMapView v = GetStageCollisionView(2);
    ASSERT_TRUE(v.HasCells());
    EXPECT_EQ(v.width, 4);
    EXPECT_EQ(v.At(0, 0).water, 1);
    EXPECT_EQ(v.At(1, 1).water, 0);
    EXPECT_EQ(v.At(2, 1).solid, 1) << "a kind byte past the kinds reads solid";
    // The box spans x 6 to 17 and y 16 to 27, just below row 1 with its free and solid cells.
    EXPECT_TRUE(MapCollision::IsOverWater(v, 12, 24));
    EXPECT_FALSE(MapCollision::IsRectBlocked(v, {8, 8, 16, 16}));
    EXPECT_TRUE(MapCollision::IsRectBlocked(v, {16, 8, 24, 16}));
    // Three rows are set up, so index 3 is one past the last.
    EXPECT_FALSE(GetStageCollisionView(3).HasCells());
    s.rows[1].indexGrid = nullptr;
    EXPECT_FALSE(GetStageCollisionView(1).HasCells());
}

TEST(StageMap, PuttingABlockSkipsWhatDoesNotFit)
{
    TestGrid g(4, 3);
    // Two kinds of 6 bytes each: kind 0 is solid, kind 1 is water.
    const uint8_t table[12] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    const uint8_t kinds[4] = {0, 1, 9, 0};
    const CellBlock block{2, 2, table, 2, kinds};
    const CellGrid grid{g.bytes.data(), g.width, g.height};
    // Placed at (3, 1), the block's right column falls off the grid. Of its left column, kind 0
    // lands on (3, 1), and kind 9 is skipped and leaves (3, 2) as it was.
    grid.PutBlock(block, 3, 1);
    const CollisionMapView v = g.View();
    EXPECT_EQ(v.At(3, 1).solid, 1);
    EXPECT_EQ(v.At(3, 2).solid, 0) << "kind 9 is none of the block's";
    grid.PutBlock(block, -1, -1);
    EXPECT_EQ(v.At(0, 0).solid, 1) << "only the last kind byte lands, on (0, 0)";
    EXPECT_EQ(v.At(1, 0).solid, 0);
    // A block with no cells or tables must simply return.
    grid.PutBlock(CellBlock{}, 0, 0);
}

TEST(StageMap, FarmGridFromTheRowsAndTheGame)
{
    StageRows s(FarmTileMap::kWidth, FarmTileMap::kHeight, 2);
    // Row 1 is the farm's winter stage; without its index grid, the winter build has no cells to
    // copy.
    s.rows[1].indexGrid = nullptr;
    auto data = std::make_unique<FARMMAIN::FarmMainData>();
    data->farm.TileAt(0, 0) = FARMMAIN::FieldTile::Make(FARMMAIN::kSoilUntilled, 1, FARMMAIN::kStageObject);
    data->farm.TileAt(42, 24) = FARMMAIN::FieldTile::Make(FARMMAIN::kSoilUntilled, 1, FARMMAIN::kStageObject);
    data->farm.barn.level = 1;
    data->farm.barn.feedBinLevel = 1;
    const uint8_t table[6] = {0, 1, 0, 0, 0, 0};
    const uint8_t kinds[2] = {0, 0};
    FarmGridBlocks blocks;
    // The one kind used is a water cell, which makes the feed bin easy to find in the built grid.
    blocks.feedBin[1] = CellBlock{2, 1, table, 1, kinds};
    FarmGridBlocks::Use(blocks);
    auto farm = std::make_unique<FarmTileMap>();
    BuildFarmTileMap(*farm, *data, false);
    const CollisionMapView v = farm->View();
    EXPECT_EQ(v.At(0, 0).tile, 0x1234) << "copied through the kind bytes";
    // A field tile covers 2 x 2 cells and tile (0, 0) starts at cell (34, 22). Tile (42, 24)
    // therefore starts at 34 + 84 = 118, 22 + 48 = 70.
    for (const auto& [x, y] : {std::pair{34, 22}, std::pair{35, 23}, std::pair{118, 70}, std::pair{119, 71}}) {
        EXPECT_EQ(v.At(x, y).solid, 1) << x << " " << y;
    }
    EXPECT_EQ(v.At(36, 22).solid, 0);
    EXPECT_EQ(v.At(106, 4).solid, 1);
    EXPECT_EQ(v.At(116, 17).solid, 1);
    EXPECT_EQ(v.At(117, 17).solid, 0);
    EXPECT_EQ(v.At(106, 18).solid, 0);
    EXPECT_EQ(v.At(86, 4).water, 1);
    EXPECT_EQ(v.At(87, 4).water, 1);
    EXPECT_EQ(v.At(88, 4).water, 0);
    // No barn now, and a feed bin level for which no block was set. The second build into the same
    // map must leave no trace of the first.
    data->farm.barn.level = 0;
    data->farm.barn.feedBinLevel = 2;
    BuildFarmTileMap(*farm, *data, true);
    EXPECT_EQ(v.At(0, 0).tile, 0) << "no winter row";
    EXPECT_EQ(v.At(34, 22).solid, 1);
    EXPECT_EQ(v.At(106, 4).solid, 0);
    EXPECT_EQ(v.At(86, 4).water, 0);
    // The blocks point at this test's local tables, so they have to be taken out before it
    // returns.
    FarmGridBlocks::Use({});
}

} // namespace
