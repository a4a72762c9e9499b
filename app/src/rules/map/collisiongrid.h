#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct GraphicsPlaceholderBlock;

namespace FARMMAIN {
struct FarmMainData;
}

namespace FARMMAIN::MAP {

// One 8 x 8-pixel cell of a map's collision grid, stored as 6 bytes:
// solid, water, tile number and obstacle code (both little-endian). A cell
// stops walking when it is solid or water.
struct MapCell {
    static constexpr std::size_t kSize = 6;
    // Tile number of the farm field's cells.
    static constexpr uint16_t kFieldTile = 0x059F;

    uint8_t solid = 0;
    uint8_t water = 0;
    uint16_t tile = 0;
    uint16_t obstacle = 0;

    static MapCell Read(const uint8_t* bytes);
    void Write(uint8_t* bytes) const;
};

// A grid of cells to read. Without kind bytes the cells are the grid row
// by row; with them each kind byte picks one of `kindCount` cells, and a
// byte past them reads as a solid cell. No cells: every test blocks.
struct CollisionMapView {
    const uint8_t* cells = nullptr;
    const uint8_t* kinds = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t kindCount = 0;

    bool HasCells() const { return cells != nullptr; }
    // The caller keeps x and y inside the grid.
    MapCell At(int32_t x, int32_t y) const;
};

// The view of a stage's map information row; empty without one.
CollisionMapView GetStageCollisionView(int32_t stageId);

// A block of cells written over a grid: its own cell kinds and
// width x height kind bytes, row by row, and up to three handheld graphics
// references that content gives with the block.
struct CellBlock {
    uint8_t width = 0;
    uint8_t height = 0;
    const uint8_t* kindTable = nullptr;
    uint16_t kindCount = 0;
    const uint8_t* kinds = nullptr;
    std::array<const GraphicsPlaceholderBlock*, 3> graphics{};

    bool HasData() const { return kindTable != nullptr && kinds != nullptr; }
};

// A writable grid of cells, row by row.
struct CellGrid {
    uint8_t* cells = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;

    // Puts the block's top-left at cell (x, y); cells off the grid and
    // kind bytes past the block's kinds are skipped.
    void PutBlock(const CellBlock& block, int32_t x, int32_t y) const;
};

// The blocks the farm's grid takes from the game state that are content,
// not rules: the barn's feed bin at its two levels. Without content they
// hold no data and write nothing.
struct FarmGridBlocks {
    std::array<CellBlock, 2> feedBin{};

    static const FarmGridBlocks& Get();
    static void Use(const FarmGridBlocks& blocks);
};

// The farm's grid kept while another map is current.
struct FarmTileMap {
    static constexpr uint16_t kWidth = 128;
    static constexpr uint16_t kHeight = 88;

    std::array<uint8_t, std::size_t{kWidth} * kHeight * MapCell::kSize> cells{};

    CollisionMapView View() const { return {cells.data(), nullptr, kWidth, kHeight, 0}; }
    CellGrid Grid() { return {cells.data(), kWidth, kHeight}; }
};

// The farm's grid from its map information row (row 1 in winter, else
// row 0) and the game state: field tiles, the barn's block and feed bin.
void BuildFarmTileMap(FarmTileMap& buffer, const FarmMainData& data, bool winter);

// A rectangle in map pixels; right and bottom are exclusive.
struct MapRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};

namespace MapCollision {

bool IsRectBlocked(const CollisionMapView& view, const MapRect& rect);
// Field cells never block.
bool IsRectBlockedExceptField(const CollisionMapView& view, const MapRect& rect);
// Whether the 12 x 12 box around (x, y) is passable: only solid cells
// block (a throw reaches water); off the grid is not.
bool IsAreaFree(const CollisionMapView& view, int32_t x, int32_t y);
// Whether the 12 x 12 box around (x, y) lies wholly over water in the grid.
bool IsOverWater(const CollisionMapView& view, int32_t x, int32_t y);

// Cut each requested move (down and right positive, up and left negative;
// null for none) to the free cells ahead of the rectangle.
void ClampMoves(const CollisionMapView& view, const MapRect& rect, int32_t* down, int32_t* up, int32_t* left,
                int32_t* right);
void ClampMovesExceptField(const CollisionMapView& view, const MapRect& rect, int32_t* down, int32_t* up, int32_t* left,
                           int32_t* right);
void ClampMovesSolidOnly(const CollisionMapView& view, const MapRect& rect, int32_t* down, int32_t* up, int32_t* left,
                         int32_t* right);

} // namespace MapCollision

// Directions of the grid: 0 down (+y), 1 up, 2 left, 3 right.
enum GridDirection : int32_t {
    kGridDown = 0,
    kGridUp = 1,
    kGridLeft = 2,
    kGridRight = 3,
};

// How far a rectangle may move each way at `speed` pixels, and whether it
// could go on past a lookahead. The standard probes clamp on every cell;
// the large ones (the big animals) walk over field cells and keep a move
// already within the speed.
struct MoveProbe {
    int32_t moveDown = 0;
    int32_t moveUp = 0;
    int32_t moveLeft = 0;
    int32_t moveRight = 0;
    bool canDown = true;
    bool canUp = true;
    bool canLeft = true;
    bool canRight = true;
    CollisionMapView view{};
    MapRect rect{};
    int32_t speed = 1;
    int32_t lookaheadX = 0;
    int32_t lookaheadY = 0;

    void InitProbe() { *this = MoveProbe{}; }

    int32_t ProbeDown();
    int32_t ProbeUp();
    int32_t ProbeLeft();
    int32_t ProbeRight();
    int32_t ProbeDownLarge();
    int32_t ProbeUpLarge();
    int32_t ProbeLeftLarge();
    int32_t ProbeRightLarge();

    // Keeps the moves out of `other`; mode 1 also marks the way as ending.
    void AvoidRect(const MapRect& other, int32_t mode);
};

// The best of the four directions from (x, y) toward (or away from) the
// target, preferring the current direction and free ways; ties are drawn.
int32_t PathDirection(int32_t x, int32_t y, int32_t tx, int32_t ty, MoveProbe& probe, int32_t current);
int32_t PathDirectionLarge(int32_t x, int32_t y, int32_t tx, int32_t ty, MoveProbe& probe, int32_t current);
int32_t FleeDirection(int32_t x, int32_t y, int32_t tx, int32_t ty, MoveProbe& probe, int32_t current);

// 0..n-1 from the engine's shared generator; 0 for n below 1.
int32_t RandomInt(int32_t n);
// Turn 0 straight, 1 and 2 a quarter either way, 3 back. Direction 4 is
// taken as 0; other directions and turns give the direction unchanged.
int32_t RotateDirection(int32_t direction, int32_t turn);

// A row of a weighted choice: a weight in percent and two values for the
// caller.
struct WeightedRow {
    uint8_t weight = 0;
    uint8_t base = 0;
    uint8_t random = 0;
};
// The first row whose running weight exceeds a draw of 0..99; 0 when none.
int32_t PickWeighted(std::span<const WeightedRow> rows);

} // namespace FARMMAIN::MAP
