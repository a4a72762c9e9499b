// A stage's cell kinds, kind bytes and size as its map information row
// gives them, and a cell block put over the grid: every test, clamp, probe
// and chooser must stay inside the cells whatever they hold.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/mapinfotable.h"
#include "geom/mathkit.h"
#include "rules/map/collisiongrid.h"

using namespace FARMMAIN::MAP;

namespace {

struct Reader {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int16_t Short() { return static_cast<int16_t>(Byte() | (Byte() << 8)); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Reader in{data, size};
    const uint16_t width = in.Byte() % 40;
    const uint16_t height = in.Byte() % 40;
    const uint16_t kindCount = in.Byte();
    // The kind table holds as many cells as the row says; kind bytes may
    // name any of 256.
    std::vector<uint8_t> table(std::size_t{kindCount} * MapCell::kSize);
    for (uint8_t& b : table) {
        b = in.Byte() & 3;
    }
    std::vector<uint8_t> kinds(std::size_t{width} * height);
    for (uint8_t& k : kinds) {
        k = in.Byte();
    }
    MapInfoRow row;
    row.cellTable = table.data();
    row.indexGrid = kinds.data();
    row.width = width;
    row.height = height;
    row.cellKindCount = kindCount;
    MapInfoTable::Use({&row, 1});

    // The grid copied out through the kinds, then a block over it.
    const CollisionMapView stage = GetStageCollisionView(0);
    std::vector<uint8_t> cells(std::size_t{width} * height * MapCell::kSize);
    // An empty kind table gives no view, and the copy stays free cells.
    for (int32_t y = 0; y < (stage.HasCells() ? stage.height : 0); ++y) {
        for (int32_t x = 0; x < stage.width; ++x) {
            stage.At(x, y).Write(&cells[(std::size_t(y) * width + x) * MapCell::kSize]);
        }
    }
    const uint8_t blockKinds[16] = {in.Byte(), in.Byte(), in.Byte(), in.Byte(), in.Byte(), in.Byte(),
                                    in.Byte(), in.Byte(), in.Byte(), in.Byte(), in.Byte(), in.Byte(),
                                    in.Byte(), in.Byte(), in.Byte(), in.Byte()};
    const CellBlock block{static_cast<uint8_t>(in.Byte() % 5), static_cast<uint8_t>(in.Byte() % 5), table.data(),
                          kindCount, blockKinds};
    CellGrid{cells.data(), width, height}.PutBlock(block, in.Short() % 64, in.Short() % 64);
    const CollisionMapView flat{cells.data(), nullptr, width, height, 0};

    SetRandomSource([&in] { return uint32_t{in.Byte()} << 24 | uint32_t{in.Byte()} << 8; });
    for (const CollisionMapView& v : {stage, flat, CollisionMapView{}}) {
        const MapRect r{in.Short(), in.Short(), in.Short(), in.Short()};
        (void)MapCollision::IsRectBlocked(v, r);
        (void)MapCollision::IsRectBlockedExceptField(v, r);
        (void)MapCollision::IsOverWater(v, in.Short(), in.Short());
        int32_t moves[4] = {in.Short(), in.Short(), in.Short(), in.Short()};
        MapCollision::ClampMoves(v, r, &moves[0], &moves[1], &moves[2], &moves[3]);
        MapCollision::ClampMovesExceptField(v, r, &moves[0], &moves[1], &moves[2], &moves[3]);
        MapCollision::ClampMovesSolidOnly(v, r, &moves[0], &moves[1], &moves[2], &moves[3]);
        MoveProbe p;
        p.view = v;
        p.rect = r;
        p.speed = in.Short();
        p.lookaheadX = in.Short();
        p.lookaheadY = in.Short();
        p.moveDown = in.Short() * 1000;
        p.moveUp = in.Short() * 1000;
        p.AvoidRect({in.Short(), in.Short(), in.Short(), in.Short()}, in.Byte() & 1);
        const int32_t current = in.Byte() % 7 - 1;
        (void)PathDirection(in.Short(), in.Short(), in.Short(), in.Short(), p, current);
        (void)PathDirectionLarge(in.Short(), in.Short(), in.Short(), in.Short(), p, current);
        (void)FleeDirection(in.Short(), in.Short(), in.Short(), in.Short(), p, current);
    }
    SetRandomSource({});
    MapInfoTable::Use({});
    return 0;
}
