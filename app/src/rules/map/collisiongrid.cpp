// The map's collision grid of 8-pixel cells: blocking tests and clamped moves through it.
#include "rules/map/collisiongrid.h"

#include <algorithm>
#include <cstdlib>

#include "data/mapinfotable.h"
#include "geom/mathkit.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

// MapCell At returns this for a kind number outside the cell table, so an unknown kind counts as
// solid ground.
constexpr MapCell kSolidCell{1, 0, 0, 0};

// What stops a move: solid or water cells, the same except for field tiles, or solid cells alone
// with water open.
enum class Blocks {
    kAll,
    kExceptField,
    kSolidOnly,
};

bool CellBlocks(const MapCell& c, Blocks mode)
{
    switch (mode) {
    case Blocks::kExceptField:
        // The field test outweighs the others, so a field tile marked solid still lets the mover
        // through.
        return c.tile != MapCell::kFieldTile && (c.solid != 0 || c.water != 0);
    case Blocks::kSolidOnly:
        return c.solid != 0;
    case Blocks::kAll:
        break;
    }
    return c.solid != 0 || c.water != 0;
}

// Cell coordinates of pixels; the shifts floor negative values.
int32_t CellOf(int32_t px) { return px >> 3; }
// Gives the cell after the last one touched, for an edge that is itself outside the rectangle:
// edge 16 gives 2, edge 17 gives 3.
int32_t CellPast(int32_t px) { return (px + 7) >> 3; }

// A rectangle widened to 32 bits, so moved copies cannot wrap.
struct Box {
    // The right and bottom edges are exclusive, as CellPast expects.
    int32_t l, t, r, b;
};
Box ToBox(const MapRect& r) { return {r.left, r.top, r.right, r.bottom}; }

bool InGrid(const CollisionMapView& v, int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < v.width && y < v.height; }

// Off the grid counts as blocked.
bool BlocksAt(const CollisionMapView& v, int32_t x, int32_t y, Blocks mode)
{
    // The order matters: At does no range check, so the cell may be read only after both tests
    // before it.
    return !v.HasCells() || !InGrid(v, x, y) || CellBlocks(v.At(x, y), mode);
}

bool BoxBlocked(const CollisionMapView& v, const Box& b, Blocks mode)
{
    // A rectangle reaching over the top or left edge is blocked as a whole. Together with the
    // far-edge test below, this keeps every At call in the loop inside the grid.
    if (!v.HasCells() || b.l < 0 || b.t < 0) {
        return true;
    }
    // An edge pair of 10 and 24 covers cells 1 and 2, since 10 >> 3 is 1 and 31 >> 3 is 3, the
    // cell to stop before.
    const int32_t c1 = CellPast(b.r);
    const int32_t r1 = CellPast(b.b);
    if (c1 > v.width || r1 > v.height) {
        return true;
    }
    for (int32_t y = CellOf(b.t); y < r1; ++y) {
        for (int32_t x = CellOf(b.l); x < c1; ++x) {
            if (CellBlocks(v.At(x, y), mode)) {
                return true;
            }
        }
    }
    return false;
}

// Cells are tested through BlocksAt, so a line that lies partly off the grid blocks even when its
// inner cells are free.
bool RowBlocks(const CollisionMapView& v, int32_t row, int32_t c0, int32_t c1, Blocks mode)
{
    for (int32_t x = c0; x < c1; ++x) {
        if (BlocksAt(v, x, row, mode)) {
            return true;
        }
    }
    return false;
}

bool ColumnBlocks(const CollisionMapView& v, int32_t column, int32_t r0, int32_t r1, Blocks mode)
{
    for (int32_t y = r0; y < r1; ++y) {
        if (BlocksAt(v, column, y, mode)) {
            return true;
        }
    }
    return false;
}

// A forward move: `gap` pixels to the next cell edge, then whole cells
// while `lineBlocks` finds them free and the request reaches past.
template <typename LineBlocks>
int32_t ClampForward(int32_t request, int32_t gap, int32_t line, int32_t lineCount, LineBlocks lineBlocks)
{
    // A move that stays within the cells already touched enters nothing new and is not tested, so
    // a mover standing in a blocked cell can still shift inside it.
    if (gap >= request) {
        return request;
    }
    for (;; ++line) {
        // With the bottom edge at 13 the gap is 3 and the next row is 2. For a request of 20 with
        // row 2 free and row 3 blocked, the gap grows to 11 and is returned, leaving the edge
        // flush at 24.
        if (line >= lineCount || lineBlocks(line)) {
            return gap;
        }
        gap += 8;
        if (request <= gap) {
            return request;
        }
    }
}

// A backward move (negative request and gap).
template <typename LineBlocks>
int32_t ClampBackward(int32_t request, int32_t gap, int32_t line, LineBlocks lineBlocks)
{
    // With the top edge at 13 the gap is -5. A request of -20 finds row 0 free, the gap becomes
    // -13, and the next row is off the grid, so the answer -13 puts the top at 0.
    while (request < gap) {
        --line;
        if (line < 0 || lineBlocks(line)) {
            return gap;
        }
        gap -= 8;
    }
    return request;
}

// Each move is cut in place, and a null pointer leaves its direction out. The directions are
// measured separately from the unmoved rectangle, so two results taken together do not promise a
// free diagonal.
void Clamp(const CollisionMapView& v, const MapRect& rect, int32_t* down, int32_t* up, int32_t* left, int32_t* right,
           Blocks mode)
{
    const Box b = ToBox(rect);
    const int32_t c0 = CellOf(b.l);
    const int32_t c1 = CellPast(b.r);
    const int32_t r0 = CellOf(b.t);
    const int32_t r1 = CellPast(b.b);
    // Without cells every line ahead is off the grid.
    const int32_t rows = v.HasCells() ? v.height : 0;
    const int32_t columns = v.HasCells() ? v.width : 0;
    // A row is tested over the columns the rectangle covers now, and a column over its rows.
    const auto rowBlocks = [&](int32_t row) { return RowBlocks(v, row, c0, c1, mode); };
    const auto columnBlocks = [&](int32_t column) { return ColumnBlocks(v, column, r0, r1, mode); };
    if (down != nullptr) {
        *down = ClampForward(*down, r1 * 8 - b.b, r1, rows, rowBlocks);
    }
    if (up != nullptr) {
        *up = ClampBackward(*up, r0 * 8 - b.t, r0, rowBlocks);
    }
    if (right != nullptr) {
        *right = ClampForward(*right, c1 * 8 - b.r, c1, columns, columnBlocks);
    }
    if (left != nullptr) {
        *left = ClampBackward(*left, c0 * 8 - b.l, c0, columnBlocks);
    }
}

// Offsets are kept small enough that a moved rectangle cannot wrap.
Box Moved(const MapRect& rect, int64_t dx, int64_t dy)
{
    // A quarter of the 32-bit range plus a 16-bit edge still fits in 32 bits, with room for the
    // rounding in CellPast.
    constexpr int64_t kFar = INT32_MAX / 4;
    const auto x = static_cast<int32_t>(std::clamp(dx, -kFar, kFar));
    const auto y = static_cast<int32_t>(std::clamp(dy, -kFar, kFar));
    const Box b = ToBox(rect);
    return {b.l + x, b.t + y, b.r + x, b.b + y};
}

// Negating the lowest value would overflow, so it becomes the highest one.
int32_t Negated(int32_t v) { return v == INT32_MIN ? INT32_MAX : -v; }

// One probe direction: the move, cut by the grid, and whether the way
// goes on past the lookahead.
struct ProbeStep {
    // Pointers to members let one function serve all four directions.
    int32_t MoveProbe::*move;
    bool MoveProbe::*can;
    int32_t dx, dy; // unit step of the direction
};

// The rows are indexed by the kGrid direction constants, so their order must match down, up, left,
// right.
constexpr ProbeStep kSteps[4] = {
    {&MoveProbe::moveDown, &MoveProbe::canDown, 0, 1},
    {&MoveProbe::moveUp, &MoveProbe::canUp, 0, -1},
    {&MoveProbe::moveLeft, &MoveProbe::canLeft, -1, 0},
    {&MoveProbe::moveRight, &MoveProbe::canRight, 1, 0},
};

int32_t Probe(MoveProbe& p, int32_t direction, Blocks mode)
{
    const ProbeStep& s = kSteps[direction];
    const bool forward = s.dx + s.dy > 0;
    int32_t& move = p.*s.move;
    // Each probe starts again from the full speed, negative for up and left, and Clamp then cuts
    // it.
    move = forward ? p.speed : Negated(p.speed);
    int32_t* moves[4] = {nullptr, nullptr, nullptr, nullptr};
    // The other three pointers stay null, so Clamp works on this direction only.
    moves[direction] = &move;
    Clamp(p.view, p.rect, moves[kGridDown], moves[kGridUp], moves[kGridLeft], moves[kGridRight], mode);
    const int32_t lookahead = s.dx != 0 ? p.lookaheadX : p.lookaheadY;
    if (lookahead == 0) {
        // With no lookahead set, the way on is reported closed without a look at the grid.
        p.*s.can = false;
    } else {
        // A move cut from 4 to 2 with a lookahead of 8 tests the rectangle 10 pixels on. Only that
        // landing place is tested, not the cells between.
        const int64_t reach = int64_t{move} + (forward ? int64_t{lookahead} : -int64_t{lookahead});
        p.*s.can = !BoxBlocked(p.view, s.dx != 0 ? Moved(p.rect, reach, 0) : Moved(p.rect, 0, reach), mode);
    }
    return move;
}

// A move larger than the speed marks a direction not probed yet, since a probe never leaves more
// than the speed. A result within it is reused, so a changed rectangle or view needs a new probe.
bool WithinSpeed(const MoveProbe& p, int32_t direction)
{
    const int32_t move = p.*kSteps[direction].move;
    const bool forward = kSteps[direction].dx + kSteps[direction].dy > 0;
    return forward ? move <= p.speed : int64_t{move} >= -int64_t{p.speed};
}

int32_t ProbeLarge(MoveProbe& p, int32_t direction)
{
    // The stored move does not tell which blocking mode produced it. If large and ordinary calls
    // share one probe, the first result is kept for both.
    if (WithinSpeed(p, direction)) {
        return p.*kSteps[direction].move;
    }
    return Probe(p, direction, Blocks::kExceptField);
}

bool Blocked(MoveProbe& p, int32_t direction, bool large)
{
    if (large) {
        ProbeLarge(p, direction);
    } else if (!WithinSpeed(p, direction)) {
        Probe(p, direction, Blocks::kAll);
    }
    // Both must fail: a mover two pixels from a wall still has a move and is not blocked yet.
    return p.*kSteps[direction].move == 0 && !(p.*kSteps[direction].can);
}

// An offset of 0 is towards neither side, so with the target straight below, left and right both
// count as leading away.
bool Toward(int32_t direction, int64_t dx, int64_t dy)
{
    switch (direction) {
    case kGridDown:
        return dy >= 1;
    case kGridUp:
        return dy < 0;
    case kGridLeft:
        return dx < 0;
    default:
        return dx >= 1;
    }
}

int32_t ChooseDirection(int32_t x, int32_t y, int32_t tx, int32_t ty, MoveProbe& probe, int32_t current, bool large,
                        bool flee)
{
    // The differences are taken in 64 bits, since two far 32-bit coordinates can lie further apart
    // than 32 bits hold.
    const int64_t dx = int64_t{tx} - x;
    const int64_t dy = int64_t{ty} - y;
    const int64_t ax = std::llabs(dx);
    const int64_t ay = std::llabs(dy);
    // An axis leads when its distance is more than one and a half times the other. Offsets of 30
    // and 10 are horizontal; 30 and 25 favour neither axis.
    const bool horizontal = 3 * ay < 2 * ax;
    const bool vertical = 3 * ax < 2 * ay;
    // Indexed by turn, as RotateDirection orders them: ahead costs nothing, either side 1, back 2.
    // This keeps a walker from swinging about over small gains.
    constexpr std::array<int32_t, 4> kTurnCost{0, 1, 1, 2};
    std::array<int32_t, 4> dirs{};
    std::array<int32_t, 4> scores{};
    for (int32_t turn = 0; turn < 4; ++turn) {
        const int32_t d = RotateDirection(current, turn);
        dirs[static_cast<std::size_t>(turn)] = d;
        // RotateDirection hands an unknown direction back unchanged for every turn, so the lowest
        // cost, that of turn 0, returns it as it came.
        if (d < kGridDown || d > kGridRight) {
            // No way to probe: only the cost of turning counts.
            scores[static_cast<std::size_t>(turn)] = kTurnCost[static_cast<std::size_t>(turn)];
            continue;
        }
        // This may probe the direction, and the result stays in the caller's probe.
        const bool blocked = Blocked(probe, d, large);
        const bool toward = Toward(d, dx, dy);
        const bool onAxis = (d == kGridLeft || d == kGridRight) ? horizontal : vertical;
        const int32_t weight = onAxis ? 2 : 1;
        // Lower is better, so leading towards the target subtracts when seeking and adds when
        // fleeing.
        const int32_t sign = (toward != flee) ? -1 : 1;
        scores[static_cast<std::size_t>(turn)] =
            8 * (blocked ? 1 : 0) + kTurnCost[static_cast<std::size_t>(turn)] + weight * sign;
    }
    int32_t best = scores[0];
    for (int32_t s : scores) {
        best = std::min(best, s);
    }
    int32_t ties = 0;
    for (int32_t s : scores) {
        ties += s == best ? 1 : 0;
    }
    // A random number is drawn only for a tie, so the number of draws depends on the scores.
    int32_t pick = ties > 1 ? RandomInt(ties) : 0;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        // The countdown runs only on entries with the best score: with two tied and a pick of 1,
        // the first is passed over and the second returned.
        if (scores[i] == best && pick-- == 0) {
            return dirs[i];
        }
    }
    return dirs[0];
}

FarmGridBlocks& Registered()
{
    // One shared set, created on first use and replaced as a whole by Use.
    static FarmGridBlocks blocks;
    return blocks;
}

} // namespace

MapCell MapCell::Read(const uint8_t* b)
{
    // The 16-bit values are put together low byte first, whatever the machine's byte order or the
    // alignment of the data. Write mirrors this layout, so the two must change together.
    return MapCell{b[0], b[1], static_cast<uint16_t>(b[2] | (b[3] << 8)), static_cast<uint16_t>(b[4] | (b[5] << 8))};
}

void MapCell::Write(uint8_t* b) const
{
    b[0] = solid;
    b[1] = water;
    b[2] = static_cast<uint8_t>(tile);
    b[3] = static_cast<uint8_t>(tile >> 8);
    b[4] = static_cast<uint8_t>(obstacle);
    b[5] = static_cast<uint8_t>(obstacle >> 8);
}

MapCell CollisionMapView::At(int32_t x, int32_t y) const
{
    const std::size_t i = static_cast<std::size_t>(x) + std::size_t{width} * static_cast<std::size_t>(y);
    // Without an index grid, cells holds one entry for each grid place. With one, it is a table of
    // kinds and the grid holds kind numbers. The caller keeps x and y in range.
    if (kinds == nullptr) {
        return MapCell::Read(cells + i * MapCell::kSize);
    }
    const uint8_t kind = kinds[i];
    return kind < kindCount ? MapCell::Read(cells + std::size_t{kind} * MapCell::kSize) : kSolidCell;
}

CollisionMapView GetStageCollisionView(int32_t stageId)
{
    const MapInfoRow* row = MapInfoTable::GetRow(stageId);
    if (row == nullptr || row->cellTable == nullptr || row->indexGrid == nullptr) {
        // The empty view blocks every rectangle but is never over water.
        return {};
    }
    return {row->cellTable, row->indexGrid, row->width, row->height, row->cellKindCount};
}

void CellGrid::PutBlock(const CellBlock& block, int32_t x, int32_t y) const
{
    if (cells == nullptr || !block.HasData()) {
        return;
    }
    for (int32_t i = 0; i < block.height; ++i) {
        for (int32_t j = 0; j < block.width; ++j) {
            const int64_t gx = int64_t{x} + j;
            const int64_t gy = int64_t{y} + i;
            const uint8_t kind = block.kinds[static_cast<std::size_t>(i) * block.width + static_cast<std::size_t>(j)];
            // Places off the grid and kind numbers outside the block's table are skipped, leaving
            // the cell below as it was.
            if (gx < 0 || gy < 0 || gx >= width || gy >= height || kind >= block.kindCount) {
                continue;
            }
            std::copy_n(block.kindTable + std::size_t{kind} * MapCell::kSize, MapCell::kSize,
                        cells + static_cast<std::size_t>(gx + gy * width) * MapCell::kSize);
        }
    }
}

const FarmGridBlocks& FarmGridBlocks::Get() { return Registered(); }
// A farm map already built keeps its old cells; the new blocks count from the next
// BuildFarmTileMap.
void FarmGridBlocks::Use(const FarmGridBlocks& blocks) { Registered() = blocks; }

void BuildFarmTileMap(FarmTileMap& buffer, const FarmMainData& data, bool winter)
{
    // The layers go on in order: stage, field, barn, feed bin, each overwriting the last. Places
    // the stage does not cover stay 0, neither solid nor water.
    buffer.cells.fill(0);
    const CollisionMapView row = GetStageCollisionView(winter ? 1 : 0);
    if (row.HasCells()) {
        const int32_t w = std::min<int32_t>(row.width, FarmTileMap::kWidth);
        const int32_t h = std::min<int32_t>(row.height, FarmTileMap::kHeight);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                row.At(x, y).Write(&buffer.cells[(static_cast<std::size_t>(y) * FarmTileMap::kWidth + x) * MapCell::kSize]);
            }
        }
    }
    const auto setSolid = [&](int32_t x, int32_t y, bool solid) {
        // Only the first byte, the solid flag, is written; water, tile and obstacle keep the
        // stage's values.
        buffer.cells[(static_cast<std::size_t>(y) * FarmTileMap::kWidth + x) * MapCell::kSize] = solid ? 1 : 0;
    };
    for (int j = 0; j < kFieldRows; ++j) {
        for (int i = 0; i < kFieldColumns; ++i) {
            const bool blocking = data.farm.TileAt(i, j).IsBlocking();
            for (int32_t k = 0; k < 4; ++k) {
                // Each field tile covers two by two cells, the low bit of k stepping across and
                // the high bit down. Tile 1, 0 fills columns 36 and 37 of rows 22 and 23. A tile
                // that does not block clears the flag there.
                setSolid(34 + 2 * i + (k & 1), 22 + 2 * j + (k >> 1), blocking);
            }
        }
    }
    // At this level columns 106 to 116 of rows 4 to 17 become solid; at other levels the stage's
    // own cells stand.
    if (data.farm.barn.GetLevel() == 1) {
        for (int32_t y = 4; y < 4 + 14; ++y) {
            for (int32_t x = 106; x < 106 + 11; ++x) {
                setSolid(x, y, true);
            }
        }
    }
    const uint32_t bin = data.farm.barn.GetFeedBinLevel();
    // The test also bounds the index into feedBin; higher levels keep the stage's cells.
    if (bin <= 1) {
        // Unlike setSolid, this replaces whole cells, water and tile included.
        buffer.Grid().PutBlock(FarmGridBlocks::Get().feedBin[bin], 86, 4);
    }
}

namespace MapCollision {

bool IsRectBlocked(const CollisionMapView& view, const MapRect& rect)
{
    return BoxBlocked(view, ToBox(rect), Blocks::kAll);
}

bool IsRectBlockedExceptField(const CollisionMapView& view, const MapRect& rect)
{
    return BoxBlocked(view, ToBox(rect), Blocks::kExceptField);
}

bool IsAreaFree(const CollisionMapView& view, int32_t x, int32_t y)
{
    const int64_t wx = x;
    const int64_t wy = y;
    // The limits are checked in 64 bits first, so the 32-bit box below cannot overflow.
    if (wx - 6 < 0 || wy - 8 < 0 || wx + 6 > 0x7FFF || wy + 4 > 0x7FFF) {
        return false;
    }
    // The box is 12 pixels each way but sits high on the point, 8 above and 4 below. At 20, 20 it
    // covers columns 1 to 3 and rows 1 and 2.
    const Box box{x - 6, y - 8, x + 6, y + 4};
    return !BoxBlocked(view, box, Blocks::kSolidOnly);
}

bool IsOverWater(const CollisionMapView& view, int32_t x, int32_t y)
{
    if (!view.HasCells()) {
        return false;
    }
    const int64_t wx = x;
    const int64_t wy = y;
    const int64_t c0 = (wx - 6) >> 3;
    // The same 12-pixel footprint as in IsAreaFree, with the last pixel included, hence 5 and 3 in
    // place of 6 and 4.
    const int64_t c1 = (wx + 5) >> 3;
    const int64_t r0 = (wy - 8) >> 3;
    const int64_t r1 = (wy + 3) >> 3;
    if (c1 < c0 || r1 < r0 || c0 < 0 || r0 < 0 || r1 >= view.height || c1 >= view.width) {
        return false;
    }
    for (int64_t cy = r0; cy <= r1; ++cy) {
        for (int64_t cx = c0; cx <= c1; ++cx) {
            // One dry cell is enough for a no; the solid flag plays no part.
            if (view.At(static_cast<int32_t>(cx), static_cast<int32_t>(cy)).water == 0) {
                return false;
            }
        }
    }
    return true;
}

// Down and right are given as positive distances, up and left as negative ones. Any pointer may be
// null.
void ClampMoves(const CollisionMapView& view, const MapRect& rect, int32_t* down, int32_t* up, int32_t* left,
                int32_t* right)
{
    Clamp(view, rect, down, up, left, right, Blocks::kAll);
}

void ClampMovesExceptField(const CollisionMapView& view, const MapRect& rect, int32_t* down, int32_t* up, int32_t* left,
                           int32_t* right)
{
    Clamp(view, rect, down, up, left, right, Blocks::kExceptField);
}

void ClampMovesSolidOnly(const CollisionMapView& view, const MapRect& rect, int32_t* down, int32_t* up, int32_t* left,
                         int32_t* right)
{
    Clamp(view, rect, down, up, left, right, Blocks::kSolidOnly);
}

} // namespace MapCollision

// This and the three below probe anew on every call, while the Large ones keep a move already
// within the speed.
int32_t MoveProbe::ProbeDown() { return Probe(*this, kGridDown, Blocks::kAll); }
int32_t MoveProbe::ProbeUp() { return Probe(*this, kGridUp, Blocks::kAll); }
int32_t MoveProbe::ProbeLeft() { return Probe(*this, kGridLeft, Blocks::kAll); }
int32_t MoveProbe::ProbeRight() { return Probe(*this, kGridRight, Blocks::kAll); }
int32_t MoveProbe::ProbeDownLarge() { return ProbeLarge(*this, kGridDown); }
int32_t MoveProbe::ProbeUpLarge() { return ProbeLarge(*this, kGridUp); }
int32_t MoveProbe::ProbeLeftLarge() { return ProbeLarge(*this, kGridLeft); }
int32_t MoveProbe::ProbeRightLarge() { return ProbeLarge(*this, kGridRight); }

void MoveProbe::AvoidRect(const MapRect& o, int32_t mode)
{
    const Box p = ToBox(rect);
    const Box b = ToBox(o);
    // The other rectangle matters vertically only if the two share columns; touching edges do not
    // count. Rectangles that already overlap on both axes take none of the branches and are not
    // held.
    if (p.l < b.r && b.l < p.r) {
        if (b.t >= p.b) {
            // The grid's cut must be known first, because a later probe would start again from the
            // full speed and lose the cut made here.
            if (moveDown > speed) {
                ProbeDown();
            }
            if (int64_t{p.b} + moveDown > b.t) {
                // With the bottom at 20, the other's top at 22 and a move of 4, the move becomes 2
                // and the two just touch.
                moveDown = b.t - p.b;
                // Mode 1 also closes the way on; any other mode only shortens the move.
                canDown = mode == 1 ? false : canDown;
            }
        } else if (p.t >= b.b) {
            if (int64_t{moveUp} < -int64_t{speed}) {
                ProbeUp();
            }
            if (int64_t{p.t} + moveUp < b.b) {
                // The result is zero or negative, as an upward move must be: top 20 and the
                // other's bottom at 18 give -2.
                moveUp = b.b - p.t;
                canUp = mode == 1 ? false : canUp;
            }
        }
    }
    // At most one of the two halves acts, since rectangles set apart vertically share no rows.
    // Diagonal neighbours pass both.
    if (p.t < b.b && b.t < p.b) {
        if (b.l >= p.r) {
            if (moveRight > speed) {
                ProbeRight();
            }
            if (int64_t{p.r} + moveRight > b.l) {
                moveRight = b.l - p.r;
                canRight = mode == 1 ? false : canRight;
            }
        } else if (p.l >= b.r) {
            if (int64_t{moveLeft} < -int64_t{speed}) {
                ProbeLeft();
            }
            if (int64_t{p.l} + moveLeft < b.r) {
                moveLeft = b.r - p.l;
                canLeft = mode == 1 ? false : canLeft;
            }
        }
    }
}

int32_t PathDirection(int32_t x, int32_t y, int32_t tx, int32_t ty, MoveProbe& probe, int32_t current)
{
    return ChooseDirection(x, y, tx, ty, probe, current, false, false);
}

int32_t PathDirectionLarge(int32_t x, int32_t y, int32_t tx, int32_t ty, MoveProbe& probe, int32_t current)
{
    return ChooseDirection(x, y, tx, ty, probe, current, true, false);
}

int32_t FleeDirection(int32_t x, int32_t y, int32_t tx, int32_t ty, MoveProbe& probe, int32_t current)
{
    return ChooseDirection(x, y, tx, ty, probe, current, false, true);
}

int32_t RandomInt(int32_t n)
{
    if (n < 1) {
        return 0;
    }
    // The upper half of the draw is scaled to 0 up to n - 1: for n = 4 and an upper half of 49152,
    // the product 196608 >> 16 is 3.
    return static_cast<int32_t>((int64_t{n} * (Random() >> 16)) >> 16);
}

int32_t RotateDirection(int32_t direction, int32_t turn)
{
    // Rows are the present direction and columns the turn: 0 goes on, 1 and 2 are the sides, 3 is
    // the way back. ChooseDirection's turn costs rely on this order.
    constexpr int32_t kTurns[4][4] = {{0, 3, 2, 1}, {1, 2, 3, 0}, {2, 0, 1, 3}, {3, 1, 0, 2}};
    // The free direction 4 is treated as down.
    const int32_t d = direction == 4 ? 0 : direction;
    if (d < 0 || d > 3 || turn < 0 || turn > 3) {
        return d;
    }
    return kTurns[d][turn];
}

int32_t PickWeighted(std::span<const WeightedRow> rows)
{
    const int32_t r = RandomInt(100);
    int32_t sum = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        sum += rows[i].weight;
        // With weights 20, 30 and 50 a draw of 35 passes the first sum, 20, and stops at the
        // second, 50, giving index 1.
        if (sum > r) {
            return static_cast<int32_t>(i);
        }
    }
    // An empty list, or a draw beyond the total weight, gives index 0; weights adding up to less
    // than 100 therefore favour the first row.
    return 0;
}

} // namespace FARMMAIN::MAP
