// The mine floor: building it on entry, its cells, special floors and the one-time finds.
#include "rules/state/minefloor.h"

#include <algorithm>

#include "game/field/cobjmng.h"
#include "game/scenes/storage/recipesetscene.h"
#include "geom/mathkit.h"
#include "rules/state/scaledrandom.h"
#include "rules/state/achievements.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/minechances.h"

namespace FARMMAIN {

namespace {

// A floor's position in its list is also its slot in that mine's state array, so reordering a list
// would attach finds already kept to other floors.
constexpr std::array<int32_t, MineFloor::kSpecialCount> kFloorSpecial0{60, 102, 123, 152, 155, 171, 190, 202, 222};
constexpr std::array<int32_t, MineFloor::kSpecialCount> kSpecial1{0, 40, 60, 80, 120, 140, 160, 180, 255};
// The grade-5 tools of finds 4..9.
constexpr std::array<int32_t, 6> kFoundTools{5, 13, 21, 29, 37, 45};
constexpr int32_t kLadderFind = 1;
constexpr int32_t kPitFind = 45;
constexpr int32_t kLastFloor = 255;
// The extra ladder is drawn until a cell fits; a floor whose every cell
// is refused (possible only with odd chance tables) goes without it.
constexpr int32_t kMaxLadderDraws = 1 << 16;
// A rock that meets no fitting cell in this many draws is dropped, so the rock counts chosen per
// layout are upper limits.
constexpr int32_t kRockTries = 9;
constexpr int32_t kRecipeOfFind34 = 30;

uint32_t TopByte() { return Random() >> 24; }

// The first code whose chance is not 0 and above the roll, the roll
// lowered by each chance passed; 0 when none wins.
template <std::size_t N>
int32_t Walk(const std::array<uint8_t, N>& chances, const std::array<int32_t, N>& codes, int32_t roll)
{
    // With chances 0, 10, 20 and a roll of 15, the first entry is skipped, the second lowers the
    // roll to 5, and the third wins because 5 is below 20. A row that adds up to less than 256
    // leaves the remaining rolls without a find.
    for (std::size_t i = 0; i < N; ++i) {
        const int32_t c = chances[i];
        if (c == 0) {
            continue;
        }
        if (roll < c) {
            return codes[i];
        }
        roll -= c;
    }
    return 0;
}

bool HoldsTool(const FarmMainData& game, int32_t tool)
{
    return game.player.rucksack.CountTool(tool) > 0 || game.farm.house.GetToolBox().CountTool(tool) > 0;
}

bool HasEmptyToolSlot(const FarmMainData& game) { return game.player.rucksack.FindEmptyToolSlot() >= 0; }

// The mine and floor of a map id; false off the mines.
bool MineOfMap(int32_t mapId, int32_t& mine, int32_t& floor)
{
    // Map 121 gives mine 0, floor 60; map 317 gives mine 1, floor 0. Off the mines both outputs
    // keep their old values.
    if (mapId >= MineFloor::kFirstMine0Map && mapId < MineFloor::kFirstMine1Map) {
        mine = 0;
        floor = mapId - MineFloor::kFirstMine0Map;
        return true;
    }
    if (mapId >= MineFloor::kFirstMine1Map && mapId < MineFloor::kFirstMine1Map + MineFloor::kFloorCount) {
        mine = 1;
        floor = mapId - MineFloor::kFirstMine1Map;
        return true;
    }
    return false;
}


} // namespace

const std::array<int32_t, MineFloor::kSpecialCount>& MineFloor::SpecialFloors(int32_t mine)
{
    return mine == 0 ? kFloorSpecial0 : kSpecial1;
}

int32_t MineFloor::SpecialIndex(int32_t mine, int32_t floor)
{
    const auto& floors = SpecialFloors(mine);
    const auto it = std::find(floors.begin(), floors.end(), floor);
    return it != floors.end() ? static_cast<int32_t>(it - floors.begin()) : -1;
}

bool MineFloor::TileToCell(const MapTilePos& tile, MineCellPos& cell)
{
    // A cell is two tiles wide and high and the grid starts at tile (2, 7), so tile (5, 10) lies 3
    // in on both axes and gives cell (1, 1). The 64-bit subtraction cannot overflow, and negatives
    // are refused before the division, which would round -1 to cell 0. The limit of 55 fits the
    // 28-cell large layout, so on a smaller floor the result can still fail HasCell.
    const int64_t dx = int64_t{tile.x} - 2;
    const int64_t dy = int64_t{tile.y} - 7;
    if (dx < 0 || dx > 55 || dy < 0 || dy > 55) {
        return false;
    }
    cell = MineCellPos{static_cast<int32_t>(dx / 2), static_cast<int32_t>(dy / 2)};
    return true;
}

bool MineFloor::HasCell(int32_t column, int32_t row) const
{
    return column >= 0 && column < GetColumnCount() && row >= 0 && row < GetRowCount();
}

int32_t MineFloor::GetCellValue(int32_t column, int32_t row) const
{
    // 0 is also kGround, so a caller that must tell plain ground from outside has to ask HasCell.
    return HasCell(column, row) ? At(column, row).ground : 0;
}

bool MineFloor::NearWayUp(int32_t column, int32_t row) const
{
    for (int32_t r = row - 1; r <= row + 1; ++r) {
        for (int32_t c = column - 1; c <= column + 1; ++c) {
            // At does no range check, so HasCell has to come first for neighbours past the edge.
            if ((r != row || c != column) && HasCell(c, r) && At(c, r).ground == kWayUp) {
                return true;
            }
        }
    }
    return false;
}

MineCellPos MineFloor::GenerateFloor(int32_t mine, int32_t floor, const MapTilePos* blocked, int32_t count)
{
    mine = mine == 0 ? 0 : 1;
    floor = std::clamp<int32_t>(floor, 0, kLastFloor);
    const MineChanceTables& tables = GetMineChanceTables();

    // 1. A special find found but not kept can be found again.
    const int32_t special = SpecialIndex(mine, floor);
    // Only the floor being entered is reset, and kKept is left alone, which makes a kept find
    // final.
    if (special >= 0 && SpecialStates(mine)[static_cast<std::size_t>(special)] == kFound) {
        SpecialStates(mine)[static_cast<std::size_t>(special)] = kNotFound;
    }
    // Find 34 has a single state, so entering any floor of mine 0 reopens it.
    if (mine == 0 && find34 == kFound) {
        find34 = kNotFound;
    }

    // 2.
    cells = {};
    std::array<MineCellPos, kMaxBlocked> blockedCells{};
    int32_t blockedCount = 0;
    const int32_t given = blocked != nullptr ? std::clamp<int32_t>(count, 0, kMaxBlocked) : 0;
    for (int32_t i = 0; i < given; ++i) {
        MineCellPos c;
        if (TileToCell(blocked[i], c)) {
            blockedCells[static_cast<std::size_t>(blockedCount++)] = c;
        }
    }
    auto isBlocked = [&](int32_t column, int32_t row) {
        // Only the filled part is searched; the unused entries are {0, 0} and would block that
        // corner cell.
        return std::any_of(blockedCells.begin(), blockedCells.begin() + blockedCount,
                           [&](const MineCellPos& c) { return c.column == column && c.row == row; });
    };

    // 3.
    int32_t rocks;
    // The order of the tests decides: floor 45 divides by both 5 and 3 and becomes large, and
    // floor 9 of mine 1 must be caught before the test by 3 would make it middle.
    if (floor == 0) {
        layout = kEntrance;
        rocks = 20;
    } else if (floor == 9 && mine == 1) {
        layout = kSpecialSmall;
        rocks = 40;
    } else if (floor % 5 == 0) {
        layout = kLarge;
        rocks = 300;
    } else if (floor % 3 != 0) {
        layout = kSmall;
        rocks = 30;
    } else {
        layout = kMiddle;
        rocks = 100;
    }
    // Both sizes are derived from the layout, so they may be read only after it is set.
    const int32_t columns = GetColumnCount();
    const int32_t rows = GetRowCount();

    // 4.
    MineCellPos arrival{};
    if (floor != 0) {
        // The way up stays off the border: with 13 columns x is 0..10 and the way up lands in
        // column 1..11. The arrival cell next to it is therefore inside the grid whichever side is
        // drawn.
        const auto x = static_cast<int32_t>(TopByte() % static_cast<uint32_t>(columns - 2));
        const auto y = static_cast<int32_t>(TopByte() % static_cast<uint32_t>(rows - 2));
        At(x + 1, y + 1).ground = kWayUp;
        const uint32_t v = Random();
        const bool bit24 = (v >> 24) & 1u;
        if ((v >> 25) & 1u) {
            arrival = MineCellPos{bit24 ? x : x + 2, y + 1};
        } else {
            arrival = MineCellPos{x + 1, bit24 ? y : y + 2};
        }
        // Marked as dug for now, so that step 7 puts no rock where the player arrives; step 8
        // takes the mark away.
        At(arrival.column, arrival.row).ground = kDug;
    }

    // 5.
    const auto cellCount = static_cast<uint32_t>(columns * rows);
    const uint32_t start = ScaledRandom(4095) % cellCount;
    // Visits each cell once, wrapping round from a random start. With 13 columns, n = 30 is column
    // 4, row 2.
    for (uint32_t i = 0; i < cellCount; ++i) {
        const uint32_t n = (start + i) % cellCount;
        const auto column = static_cast<int32_t>(n % static_cast<uint32_t>(columns));
        const auto row = static_cast<int32_t>(n / static_cast<uint32_t>(columns));
        Cell& cell = At(column, row);
        if (cell.ground != kGround && cell.ground != kDug) {
            continue;
        }
        const auto roll = static_cast<int32_t>(ScaledRandom(4095) & 0xFFu);
        const int32_t won = mine == 0
                                ? Walk(tables.ground0[static_cast<std::size_t>(floor)], MineChanceTables::kGround0Codes, roll)
                                : Walk(tables.ground1[static_cast<std::size_t>(floor)], MineChanceTables::kGround1Codes, roll);
        // A refused ladder is not rolled again; the cell just stays without a find.
        if (won == kLadderFind) {
            const bool border = column == 0 || row == 0 || column == columns - 1 || row == rows - 1;
            if (border || NearWayUp(column, row)) {
                continue;
            }
        }
        // The pit is marked in the ground as well, which keeps both the extra ladder and the rocks
        // off this cell.
        if (won == kPitFind) {
            cell.ground = kHiddenPit;
        }
        cell.hidden = won;
    }

    // 6.
    if (floor < kLastFloor) {
        // Every floor but the last gets this ladder besides those rolled above. The draw picks the
        // top left of a 3 by 3 block whose centre takes the ladder, replacing any find there, and
        // the block may not touch the way up.
        for (int32_t draw = 0; draw < kMaxLadderDraws; ++draw) {
            const auto x = static_cast<int32_t>(TopByte() % static_cast<uint32_t>(columns - 2));
            const auto y = static_cast<int32_t>(TopByte() % static_cast<uint32_t>(rows - 2));
            bool fits = At(x + 1, y + 1).ground != kHiddenPit;
            for (int32_t r = y; r <= y + 2 && fits; ++r) {
                for (int32_t c = x; c <= x + 2 && fits; ++c) {
                    fits = At(c, r).ground != kWayUp;
                }
            }
            if (fits) {
                At(x + 1, y + 1).hidden = kLadderFind;
                break;
            }
        }
    }

    // 7.
    for (int32_t k = 0; k < rocks; ++k) {
        for (int32_t attempt = 0; attempt < kRockTries; ++attempt) {
            const auto column = static_cast<int32_t>(TopByte() % static_cast<uint32_t>(columns));
            const auto row = static_cast<int32_t>(TopByte() % static_cast<uint32_t>(rows));
            Cell& cell = At(column, row);
            if (cell.ground != kGround || isBlocked(column, row)) {
                continue;
            }
            // The cell's hidden find stays under the rock, so even the extra ladder may be covered
            // and is reached by breaking the rock and then digging.
            cell.ground = kRock;
            const auto roll = static_cast<int32_t>(TopByte());
            cell.rock = mine == 0
                            ? Walk(tables.rock0[static_cast<std::size_t>(floor)], MineChanceTables::kRock0Codes, roll)
                            : Walk(tables.rock1[static_cast<std::size_t>(floor)], MineChanceTables::kRock1Codes, roll);
            break;
        }
    }

    // 8.
    if (floor != 0) {
        // Floor 0 has no arrival mark; without the test, cell {0, 0} would lose any rock placed on
        // it.
        At(arrival.column, arrival.row).ground = kGround;
    }

    // 9.
    if (floor > 29) {
        Achievements::UnlockOnce(15);
    }
    if (floor > 99) {
        Achievements::UnlockOnce(16);
    }
    if (floor > 254) {
        Achievements::UnlockOnce(17);
    }
    return arrival;
}

int32_t MineFloor::Dig(int32_t column, int32_t row, FarmMainData& game)
{
    if (!HasCell(column, row)) {
        return 0;
    }
    Cell& cell = At(column, row);
    if (cell.ground != kGround && cell.ground != kHiddenPit) {
        return 0;
    }
    // Asked once per dig, because FilterFind also records the find. The cell is used up even when
    // the answer is 0.
    const int32_t result = FilterFind(cell.hidden, game);
    if (result == kLadderFind) {
        cell.ground = kLadder;
        // The first ladder dug up removes the others still hidden, those under rocks included, so
        // a floor opens only one.
        for (auto& line : cells) {
            for (Cell& other : line) {
                if (other.hidden == kLadderFind) {
                    other.hidden = 0;
                }
            }
        }
    } else if (result == kPitFind) {
        cell.ground = kPit;
    } else {
        cell.ground = kDug;
    }
    cell.hidden = 0;
    return result;
}

int32_t MineFloor::BreakRock(int32_t column, int32_t row, FarmMainData& game)
{
    if (!HasCell(column, row) || At(column, row).ground != kRock) {
        return 0;
    }
    Cell& cell = At(column, row);
    const int32_t result = FilterFind(cell.rock, game);
    // Back to plain ground rather than dug, so Dig can still take what lies beneath.
    cell.ground = kGround;
    cell.rock = 0;
    return result;
}

int32_t MineFloor::FilterFind(int32_t code, FarmMainData& game)
{
    const int32_t mapId = game.player.GetLocation().mapId;
    if (code == 3) {
        // Each mine has its own flag, set when the find turns up; GenerateFloor does not reset it.
        int32_t& flag = mapId > 316 ? mine1Found3 : mine0Found3;
        if (flag != 0) {
            return 0;
        }
        flag = 1;
        return code;
    }
    if (code >= 4 && code <= 9) {
        // Code 6 looks up tool 21 and is refused if tool 21 or 22 is already held in the rucksack
        // or the tool box.
        const int32_t tool = kFoundTools[static_cast<std::size_t>(code - 4)];
        if (HoldsTool(game, tool + 1) || HoldsTool(game, tool) || !HasEmptyToolSlot(game) ||
            !game.villagers.GetSmithOrder().AllTopDone()) {
            return 0;
        }
        game.toolUpgrades.Start(tool);
        return code;
    }
    if (code == 10) {
        if (!HasEmptyToolSlot(game) || found10 != 0 || game.calendar.GetYear() < 3) {
            return 0;
        }
        found10 = 1;
        return code;
    }
    if (code == 23) {
        if (!game.toolUpgrades.AllDone()) {
            return 0;
        }
        // One of the six found tools still held anywhere is enough to refuse this find.
        for (int32_t tool : kFoundTools) {
            if (HoldsTool(game, tool)) {
                return 0;
            }
        }
        return code;
    }
    if (code == 32 || code == 33) {
        const int32_t mine = code == 32 ? 0 : 1;
        if (game.farm.house.GetShelf() == nullptr) {
            return 0;
        }
        const auto& states = SpecialStates(mine);
        // Finds that are found but not yet kept count as open too. With eight of the nine kept,
        // the last one also needs an empty tool slot.
        const auto open = std::count_if(states.begin(), states.end(), [](int32_t s) { return s != kKept; });
        if (open == 1 && !HasEmptyToolSlot(game)) {
            return 0;
        }
        int32_t onMine = 0;
        int32_t floor = 0;
        if (!MineOfMap(mapId, onMine, floor) || onMine != mine) {
            return 0;
        }
        const int32_t index = SpecialIndex(mine, floor);
        // Marking the slot as found stops a second one on the same visit; KeepSpecialFind makes it
        // final, and entering the floor anew reopens it otherwise.
        if (index < 0 || SpecialStates(mine)[static_cast<std::size_t>(index)] != kNotFound) {
            return 0;
        }
        SpecialStates(mine)[static_cast<std::size_t>(index)] = kFound;
        return code;
    }
    if (code == 34) {
        if (find34 != kNotFound) {
            return 0;
        }
        find34 = kFound;
        return code;
    }
    if (code >= 40 && code <= 44) {
        // Code 42 is item 393. No flag is stored for these: they are refused only while the item
        // is owned or lies in the field, so one that is gone can be found again.
        const int32_t item = 391 + (code - 40);
        if (game.player.rucksack.FindEmptySlot() < 0 || OwnsUniqueItem(item, game)) {
            return 0;
        }
        if (const CObjMng* objects = CObjMng::GetInstance(); objects != nullptr && objects->FindAbsorbableItem(item) != nullptr) {
            return 0;
        }
        return code;
    }
    // Codes without a rule pass unchanged, among them the ladder, the pit and the 0 of an empty
    // cell or rock.
    return code;
}

void MineFloor::KeepSpecialFind(int32_t item, const FarmMainData& game)
{
    int32_t mine = 0;
    int32_t floor = 0;
    if (!MineOfMap(game.player.GetLocation().mapId, mine, floor)) {
        return;
    }
    // Item 306 counts only in mine 0 and item 307 only in mine 1, and only a slot in state kFound
    // moves on to kKept.
    if ((item == 306 && mine == 0) || (item == 307 && mine == 1)) {
        const int32_t index = SpecialIndex(mine, floor);
        if (index >= 0 && SpecialStates(mine)[static_cast<std::size_t>(index)] == kFound) {
            SpecialStates(mine)[static_cast<std::size_t>(index)] = kKept;
        }
        return;
    }
    // The state change lets the recipe scene start only once, as kKept is not left again here or
    // in GenerateFloor.
    if (item == 320 && find34 == kFound) {
        find34 = kKept;
        StartRecipeSetScene(kRecipeOfFind34, -1);
    }
}

int32_t MineFloor::CountKeptSpecialFinds(int32_t mine) const
{
    const auto& states = SpecialStates(mine);
    return static_cast<int32_t>(std::count(states.begin(), states.end(), kKept));
}

bool MineFloor::OwnsUniqueItem(int32_t item, const FarmMainData& game)
{
    if (game.player.rucksack.CountItem(item) > 0) {
        return true;
    }
    // The shelf and the object manager may both be absent; each then counts as not holding the
    // item.
    if (const ItemContainer* shelf = game.farm.house.GetShelf(); shelf != nullptr && shelf->CountItem(item) > 0) {
        return true;
    }
    const CObjMng* objects = CObjMng::GetInstance();
    return objects != nullptr && objects->HasStashedDrop(item);
}

bool MineFloor::OwnsUniqueItem(int32_t item)
{
    const FarmMainData* game = GetLiveFarmMainData();
    return game != nullptr && OwnsUniqueItem(item, *game);
}

} // namespace FARMMAIN
