#pragma once

#include <array>
#include <cstdint>

namespace FARMMAIN {

struct FarmMainData;

// A cell of the mine floor's grid.
struct MineCellPos {
    int32_t column = 0;
    int32_t row = 0;
    bool operator==(const MineCellPos&) const = default;
};

// A map position in 8-pixel tiles.
struct MapTilePos {
    int32_t x = 0;
    int32_t y = 0;
};

// The floor of the mines the player is on, built anew on every entry, and
// the one-time finds, which last the whole game. Mine 0 is map 61..316,
// mine 1 map 317..572 (floor = map id - 61 or - 317).
struct MineFloor {
    static constexpr int32_t kMaxSide = 28;
    static constexpr int32_t kFloorCount = 256;
    static constexpr int32_t kSpecialCount = 9;
    static constexpr int32_t kMaxBlocked = 12;
    static constexpr int32_t kFirstMine0Map = 61;
    static constexpr int32_t kFirstMine1Map = 317;

    enum Layout : int32_t { kEntrance = 0, kLarge = 1, kMiddle = 2, kSmall = 3, kSpecialSmall = 4 };
    enum Ground : int32_t {
        kGround = 0,
        kDug = 1,
        kLadder = 2,
        kWayUp = 3,
        kRock = 4,
        kPit = 5,
        kHiddenPit = 6,
    };
    enum FindState : int32_t { kNotFound = 0, kFound = 1, kKept = 2 };

    struct Cell {
        int32_t ground = kGround;
        // The find inside a rock.
        int32_t rock = 0;
        // The find beneath the ground; 1 a ladder down.
        int32_t hidden = 0;
    };

    int32_t layout = kEntrance;
    // Row by row: cells[row][column].
    std::array<std::array<Cell, kMaxSide>, kMaxSide> cells{};
    std::array<int32_t, kSpecialCount> mine1Special{};
    int32_t mine1Found3 = 0;
    int32_t mine0Found3 = 0;
    int32_t find34 = kNotFound;
    int32_t found10 = 0;
    std::array<int32_t, kSpecialCount> mine0Special{};

    static const std::array<int32_t, kSpecialCount>& SpecialFloors(int32_t mine);
    // The special-floor slot of a floor, or -1.
    static int32_t SpecialIndex(int32_t mine, int32_t floor);
    // The cell of a map tile, or false when the tile has none.
    static bool TileToCell(const MapTilePos& tile, MineCellPos& cell);

    // Builds floor `floor` of mine 0 or 1 (other numbers count as mine 1)
    // around the blocked tiles (at most 12 are read); returns where the
    // player arrives, {0, 0} on floor 0. `floor` is kept to 0..255.
    MineCellPos GenerateFloor(int32_t mine, int32_t floor, const MapTilePos* blocked, int32_t count);

    int32_t GetLayoutKind() const { return layout; }
    int32_t GetColumnCount() const { return layout == kLarge ? 28 : 13; }
    int32_t GetRowCount() const { return layout == kLarge ? 28 : (layout == kMiddle ? 14 : 6); }
    bool HasCell(int32_t column, int32_t row) const;
    // The ground of a cell; 0 outside the floor.
    int32_t GetCellValue(int32_t column, int32_t row) const;

    // The hoe and the hammer; both return the filtered find (0 nothing).
    int32_t Dig(int32_t column, int32_t row, FarmMainData& game);
    int32_t BreakRock(int32_t column, int32_t row, FarmMainData& game);
    // The one-time rules: the code, or 0 when it may not be found now.
    int32_t FilterFind(int32_t code, FarmMainData& game);
    // An item taken up on a mine floor.
    void KeepSpecialFind(int32_t item, const FarmMainData& game);

    int32_t CountKeptSpecialFinds(int32_t mine) const;
    bool HasFound3(int32_t mine) const { return (mine == 0 ? mine0Found3 : mine1Found3) != 0; }
    bool HasKept34() const { return find34 == kKept; }
    bool HasFound10() const { return found10 != 0; }

    // Item 391..395 in the rucksack or on the shelf, or kept stashed by the
    // field objects.
    static bool OwnsUniqueItem(int32_t item, const FarmMainData& game);
    // The same for the live game; false without one.
    static bool OwnsUniqueItem(int32_t item);

    void Clear() { *this = MineFloor{}; }

    Cell& At(int32_t column, int32_t row)
    {
        return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    const Cell& At(int32_t column, int32_t row) const
    {
        return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }

private:
    std::array<int32_t, kSpecialCount>& SpecialStates(int32_t mine) { return mine == 0 ? mine0Special : mine1Special; }
    const std::array<int32_t, kSpecialCount>& SpecialStates(int32_t mine) const
    {
        return mine == 0 ? mine0Special : mine1Special;
    }
    bool NearWayUp(int32_t column, int32_t row) const;
};

using Mine = MineFloor;

} // namespace FARMMAIN
