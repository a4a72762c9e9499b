// A stage row of any size and cell tables, then background operations with
// any positions, sizes, slots and blocks: every write stays inside the
// grid, every read inside the tables.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/mapinfotable.h"
#include "rules/map/bgmanager.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/fieldtile.h"
#include "rules/state/foragespawns.h"

using namespace FARMMAIN;
using namespace FARMMAIN::MAP;

namespace {

// Once the input is used up, at stays at size and each read gives 0. Loops that run while at is
// below size therefore end.
struct Input {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    // Covers the whole signed range: two 0xFF bytes give -1, so positions and sizes can be
    // negative.
    int16_t Short() { return static_cast<int16_t>(Byte() | (Byte() << 8)); }
};

// Lets the input choose which stage row the background reads.
class FuzzBg : public BgManager {
public:
    explicit FuzzBg(int32_t stage) : m_stage(stage) {}
    int32_t GetStageId() const override { return m_stage; }

private:
    int32_t m_stage;
};

} // namespace

// Registers the stage rows and block content, loads a saved farm through the main background, then
// runs free operations on a second background that shares the same tables.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Input in{data, size};
    MapInfoRow row;
    row.width = in.Byte();
    row.height = in.Byte();
    // Can be 0, which leaves the cell table empty, while the kind bytes read below can name kinds
    // past this count.
    row.cellKindCount = in.Byte() % 8;
    std::vector<uint8_t> table(std::size_t{row.cellKindCount} * MapCell::kSize);
    for (uint8_t& b : table) {
        b = in.Byte();
    }
    std::vector<uint8_t> kinds(std::size_t{row.width} * row.height);
    // Stops with the input, because a grid can have 255 x 255 = 65025 cells. Cells not reached
    // keep kind 0.
    for (std::size_t i = 0; i < kinds.size() && in.at < in.size; ++i) {
        kinds[i] = in.Byte();
    }
    // With the bit clear, the row keeps its size but is given no cell table and no index grid.
    if (in.Byte() & 1) {
        row.cellTable = table.data();
        row.indexGrid = kinds.data();
    }
    // The same row stands at indices 0 to 100, which covers every stage id that FuzzBg is given
    // below.
    std::vector<MapInfoRow> rows(101, row);
    MapInfoTable::Use(rows);

    std::vector<uint8_t> blockTable(6 * 4);
    for (uint8_t& b : blockTable) {
        b = in.Byte();
    }
    // Operation 0 takes a block's width and height from whole bytes, so up to 255 x 255 kinds may
    // be read. Only the first 64 come from the input, which is enough for the content blocks, at
    // most 8 x 8.
    std::vector<uint8_t> blockKinds(std::size_t{255} * 255);
    for (std::size_t i = 0; i < 64; ++i) {
        blockKinds[i] = in.Byte();
    }
    BgContent content;
    for (CellBlock& b : content.blocks) {
        b = {static_cast<uint8_t>(in.Byte() % 9), static_cast<uint8_t>(in.Byte() % 9), blockTable.data(), 4,
             blockKinds.data()};
    }
    BgContent::Use(content);

    // A saved farm of any values shown on any map.
    {
        // The inner scope ends the saved farm and its background before the second background
        // starts. The farm is declared first, so it outlives the background that points at it.
        auto saved = std::make_unique<FarmMainData>();
        FarmStock& farm = saved->farm;
        for (HoneyTreeSlot& tree : farm.honeyTrees) {
            tree.kind = in.Byte() % 4;
            tree.x = in.Short();
            tree.y = in.Short();
        }
        for (int i = 0; i < 8; ++i) {
            // The mask clears the sign, so -1 becomes 32767, and the remainder then brings the
            // index inside the field.
            FieldTile& tile = farm.field[static_cast<std::size_t>(in.Short() & 0x7FFF) % farm.field.size()];
            tile.kind = in.Byte();
            tile.stage = in.Byte() % 10;
        }
        farm.house.level = in.Byte();
        // A single bit sets the whole array, so the house flags are either all 0 or all 1.
        farm.house.flags.fill(in.Byte() & 1);
        farm.house.lateFlags.fill(in.Byte() & 1);
        farm.coop.level = in.Byte() % 3;
        farm.coop.boxFeedBits = static_cast<uint32_t>(in.Short());
        farm.coop.feederBits = static_cast<uint32_t>(in.Short());
        farm.barn.level = in.Byte() % 3;
        farm.barn.boxFeedBits = static_cast<uint32_t>(in.Short());
        farm.barn.feederBits = static_cast<uint32_t>(in.Short());
        BgManager_Main main(saved.get());
        main.LoadMap({in.Byte() % 64, 0.0f, 0.0f}, 0, 0, false);
    }

    FuzzBg bg(in.Byte() % 101);
    // Loads the stage before the first operation, so that the operations have a grid to work on.
    bg.Reload(0, 0, false);
    // Each operation first takes five bytes, its number and x and y, even where it doesn't use the
    // position.
    while (in.at < in.size) {
        const uint8_t op = in.Byte() % 10;
        const int16_t x = in.Short();
        const int16_t y = in.Short();
        switch (op) {
        case 0: {
            const CellBlock block{in.Byte(), in.Byte(), blockTable.data(), 4, blockKinds.data()};
            bg.PutCellBlock(block, x, y);
            break;
        }
        case 1:
            bg.ClearCells(in.Byte() % 4, x, y, in.Short(), in.Short());
            break;
        case 2:
            bg.FillCells(x, y, in.Short(), in.Short());
            break;
        case 3: {
            ForageEntry e;
            e.kind = in.Byte();
            // Uses the background's own map, so only the kind and the place vary.
            e.mapGroup = bg.GetMapId();
            e.x = x;
            e.y = y;
            bg.BlockPlacedObject(e);
            break;
        }
        case 4: {
            FieldTile tile;
            tile.kind = in.Byte();
            // The remainder keeps its sign: x = -70 gives -6, so columns and rows run from -63 to
            // 63.
            bg.RefreshFieldCell(x % 64, y % 64, tile);
            break;
        }
        case 5:
            bg.RefreshMineCell(x % 64, y % 64, in.Byte());
            break;
        case 6:
            bg.ScrollTowards(x, y, in.Byte());
            bg.Update();
            break;
        case 7:
            bg.ShowBarnFeed(x % 32);
            bg.ShowCoopFeed(y % 32);
            bg.ShowCoopNest(x & 1);
            break;
        case 8:
            bg.DrawMapProp(x % 20);
            bg.PutHouseBlockA();
            bg.PutShelfBlock();
            break;
        default:
            // Dividing by 4.0f gives fractions of a unit, such as 5 to 1.25, and negative places
            // too.
            bg.PlaceDecorationAt(content.blocks[0], in.Byte(), x / 4.0f, y / 4.0f);
            break;
        }
    }
    const CollisionMapView view = bg.View();
    // Reads back each cell of the final grid. With a width of 0 the count is 0, so the body never
    // divides by zero.
    for (int32_t i = 0; i < view.width * view.height; ++i) {
        (void)bg.CellAt(i % view.width, i / view.width);
    }
    // The content and the rows rest on locals of this call, so both registrations are emptied
    // before those go.
    BgContent::Use({});
    MapInfoTable::Use({});
    return 0;
}
