/*
 * Checks the mine floors: how GenerateFloor places rocks, ladders, the way up and the arrival
 * cell, and how Dig, BreakRock and FilterFind decide what the player gets. Layout tests seed the
 * generator and count cells, dig tests write cells by hand, and find tests put the player on a
 * floor through the map id and change one condition after another. Found and kept marks live in
 * MineFloor and outlast a single floor, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "game/field/cobjmng.h"
#include "game/scenes/storage/recipesetscene.h"
#include "geom/mathkit.h"
#include "rules/state/farm/farmfixture.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/mail/mailfixture.h"
#include "rules/state/minechances.h"
#include "rules/state/minefloor.h"

using namespace FARMMAIN;

namespace {

using farmstate::ScopedSeed;

// The next n values of the generator, which is left as it was.
std::vector<uint32_t> Peek(int n)
{
    // Saving the state and putting it back lets a test know the coming values before GenerateFloor
    // draws the same ones.
    RandomState s;
    GetRandomState(s);
    std::vector<uint32_t> v;
    for (int i = 0; i < n; ++i) {
        v.push_back(Random());
    }
    SetRandomState(s);
    return v;
}

// Chance tables of nothing while it lives.
struct ScopedEmptyTables {
    std::unique_ptr<MineChanceTables> tables = std::make_unique<MineChanceTables>();
    ScopedEmptyTables() { SetMineChanceTables(tables.get()); }
    // The destructor body runs before tables is freed, so the registered pointer is withdrawn
    // while its target still exists.
    ~ScopedEmptyTables() { SetMineChanceTables(nullptr); }
};

struct Counts {
    int rocks = 0;
    int wayUp = 0;
    int ladders = 0;
};

// Walks the full kMaxSide square rather than the layout, so cells outside the columns and rows in
// use are checked to be empty too. Only inside cells are counted, and a hidden value of 1 is a
// ladder.
Counts CountFloor(const MineFloor& m)
{
    Counts c;
    for (int32_t r = 0; r < MineFloor::kMaxSide; ++r) {
        for (int32_t col = 0; col < MineFloor::kMaxSide; ++col) {
            const MineFloor::Cell& cell = m.At(col, r);
            const bool inside = m.HasCell(col, r);
            if (!inside) {
                EXPECT_EQ(cell.ground, 0);
                EXPECT_EQ(cell.hidden, 0);
                continue;
            }
            c.rocks += cell.ground == MineFloor::kRock ? 1 : 0;
            c.wayUp += cell.ground == MineFloor::kWayUp ? 1 : 0;
            c.ladders += cell.hidden == 1 ? 1 : 0;
        }
    }
    return c;
}

// The map id gives the mine and the floor: 61 + f is floor f of mine 0 and 317 + f is floor f of
// mine 1. Floor 255 of mine 0 is thus 316, right before mine 1 begins.
std::unique_ptr<FarmMainData> NewGame(int32_t mapId)
{
    auto d = std::make_unique<FarmMainData>();
    d->player.location.mapId = mapId;
    return d;
}

TEST(MineFloor, LayoutsByFloor)
{
    struct Case {
        int32_t mine, floor, layout, columns, rows, minRocks, maxRocks;
    };
    // Equal bounds ask for an exact rock count. Mine and floor both decide the layout: floor 9 has
    // layout 2 in mine 0 but layout 4 in mine 1.
    const Case cases[] = {
        {0, 0, 0, 13, 6, 20, 20},     {1, 0, 0, 13, 6, 20, 20},     {0, 25, 1, 28, 28, 280, 300},
        {1, 9, 4, 13, 6, 34, 40},     {0, 9, 2, 13, 14, 80, 100},   {0, 7, 3, 13, 6, 30, 30},
        {1, 30, 1, 28, 28, 280, 300}, {0, 255, 1, 28, 28, 280, 300}, {1, 6, 2, 13, 14, 80, 100},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 0; seed < 4; ++seed) {
            ScopedSeed s(seed);
            auto m = std::make_unique<MineFloor>();
            const MineCellPos arrival = m->GenerateFloor(c.mine, c.floor, nullptr, 0);
            EXPECT_EQ(m->GetLayoutKind(), c.layout) << c.mine << "/" << c.floor;
            EXPECT_EQ(m->GetColumnCount(), c.columns);
            EXPECT_EQ(m->GetRowCount(), c.rows);
            const Counts n = CountFloor(*m);
            EXPECT_GE(n.rocks, c.minRocks) << c.mine << "/" << c.floor << " seed " << seed;
            EXPECT_LE(n.rocks, c.maxRocks) << c.mine << "/" << c.floor;
            // Floor 0 has no way up to arrive beside, so its arrival cell is plainly (0, 0).
            EXPECT_EQ(n.wayUp, c.floor == 0 ? 0 : 1);
            if (c.floor == 0) {
                EXPECT_EQ(arrival, (MineCellPos{0, 0}));
            }
        }
    }
}

TEST(MineFloor, EntranceFloorStillHidesTheExtraLadder)
{
    // With empty tables no ladder can come from the chance rows, so the single one counted is the
    // extra ladder.
    ScopedEmptyTables empty;
    for (int32_t mine : {0, 1}) {
        for (uint32_t seed = 0; seed < 10; ++seed) {
            ScopedSeed s(seed);
            auto m = std::make_unique<MineFloor>();
            m->GenerateFloor(mine, 0, nullptr, 0);
            const Counts n = CountFloor(*m);
            EXPECT_EQ(n.ladders, 1) << mine << " " << seed;
            EXPECT_EQ(n.rocks, 20);
            for (int32_t r = 0; r < 6; ++r) {
                for (int32_t c = 0; c < 13; ++c) {
                    // The ladder keeps off the rim: of the 13 by 6 cells, only columns 1 to 11 and
                    // rows 1 to 4 are allowed.
                    if (m->At(c, r).hidden == 1) {
                        EXPECT_GT(c, 0);
                        EXPECT_LT(c, 12);
                        EXPECT_GT(r, 0);
                        EXPECT_LT(r, 5);
                    }
                }
            }
        }
    }
}

TEST(MineFloor, TheLastFloorHasNoWayDown)
{
    for (int32_t mine : {0, 1}) {
        for (uint32_t seed = 0; seed < 10; ++seed) {
            ScopedSeed s(seed);
            auto m = std::make_unique<MineFloor>();
            // The chance tables are not emptied here, so neither they nor the extra ladder may
            // hide a way down on floor 255.
            m->GenerateFloor(mine, 255, nullptr, 0);
            EXPECT_EQ(CountFloor(*m).ladders, 0) << mine << " " << seed;
        }
    }
}

TEST(MineFloor, WayUpAndArrivalFollowTheFirstDraws)
{
    for (uint32_t seed = 0; seed < 40; ++seed) {
        ScopedSeed s(seed);
        // Peeked after seeding and before generating. GenerateFloor must make these three draws
        // first and in this order, or the expected cells no longer match.
        const std::vector<uint32_t> d = Peek(3);
        auto m = std::make_unique<MineFloor>();
        const MineCellPos arrival = m->GenerateFloor(0, 7, nullptr, 0); // 13 x 6
        // The top byte is reduced to 11 columns and 4 rows, and the + 1 below moves the way up off
        // the rim, so it has a neighbour on all four sides. A top byte of 25 gives 25 % 11 = 3,
        // hence column 4.
        const int32_t x = static_cast<int32_t>((d[0] >> 24) % 11);
        const int32_t y = static_cast<int32_t>((d[1] >> 24) % 4);
        EXPECT_EQ(m->GetCellValue(x + 1, y + 1), MineFloor::kWayUp) << seed;
        MineCellPos expected;
        const bool bit24 = (d[2] >> 24) & 1u;
        // Bit 25 picks the axis and bit 24 the side. A top byte of 3 puts the arrival one column
        // before the way up, 2 one column after it, 1 one row before and 0 one row after.
        if ((d[2] >> 25) & 1u) {
            expected = {bit24 ? x : x + 2, y + 1};
        } else {
            expected = {x + 1, bit24 ? y : y + 2};
        }
        EXPECT_EQ(arrival, expected) << seed;
        const int32_t g = m->GetCellValue(arrival.column, arrival.row);
        EXPECT_TRUE(g == MineFloor::kGround || g == MineFloor::kHiddenPit) << "no rock on the arrival cell";
    }
}

TEST(MineFloor, BlockedCellsGetNoRock)
{
    // Tiles (2 + 2c, 7 + 2r) are cell (c, r); (0, 0) and (200, 200) have none.
    std::vector<MapTilePos> blocked;
    for (int32_t c = 0; c < 10; ++c) {
        // For c = 4 this is tile (10, 9), which is cell (4, 1).
        blocked.push_back({2 + 2 * c, 7 + 2 * (c % 3)});
    }
    // These two must be skipped without harm, yet they still fill places 11 and 12 of the list.
    blocked.push_back({0, 0});
    blocked.push_back({200, 200});
    blocked.push_back({2 + 2 * 20, 7}); // the 13th: not read
    for (uint32_t seed = 0; seed < 10; ++seed) {
        ScopedSeed s(seed);
        auto m = std::make_unique<MineFloor>();
        m->GenerateFloor(0, 25, blocked.data(), static_cast<int32_t>(blocked.size()));
        for (int32_t c = 0; c < 10; ++c) {
            ASSERT_NE(m->GetCellValue(c, c % 3), MineFloor::kRock) << seed << " " << c;
        }
    }
    MineCellPos cell;
    // Both coordinates come to 55 / 2 = 27, the last cell of the largest layout. Tile column 58
    // would be cell 28, and tile row 6 lies before the first row at 7.
    EXPECT_TRUE(MineFloor::TileToCell({57, 62}, cell));
    EXPECT_EQ(cell, (MineCellPos{27, 27}));
    EXPECT_FALSE(MineFloor::TileToCell({58, 10}, cell));
    EXPECT_FALSE(MineFloor::TileToCell({10, 6}, cell));
}

TEST(MineFloor, DiggingALadderOpensItAndClearsTheOthers)
{
    ScopedEmptyTables empty;
    ScopedSeed s(5);
    auto game = NewGame(61 + 4);
    MineFloor& m = game->mine;
    m.GenerateFloor(0, 4, nullptr, 0);
    MineCellPos ladder{-1, -1};
    for (int32_t r = 0; r < m.GetRowCount(); ++r) {
        for (int32_t c = 0; c < m.GetColumnCount(); ++c) {
            if (m.At(c, r).hidden == 1) {
                ladder = {c, r};
            }
        }
    }
    ASSERT_GE(ladder.column, 0);
    // Two more hidden ladders on free ground elsewhere.
    int placed = 0;
    for (int32_t c = 0; c < m.GetColumnCount() && placed < 2; ++c) {
        MineFloor::Cell& cell = m.At(c, 0);
        // Only plain ground with nothing hidden is taken, so no rock or pit is overwritten.
        if (cell.ground == MineFloor::kGround && cell.hidden == 0 && !(ladder == MineCellPos{c, 0})) {
            cell.hidden = 1;
            ++placed;
        }
    }
    ASSERT_EQ(placed, 2);
    // Whatever covers the ladder is cleared first, since digging a rock yields 0 and opens
    // nothing.
    m.At(ladder.column, ladder.row).ground = MineFloor::kGround;
    EXPECT_EQ(m.Dig(ladder.column, ladder.row, *game), 1);
    EXPECT_EQ(m.GetCellValue(ladder.column, ladder.row), MineFloor::kLadder);
    // Opening one ladder also removes the other hidden ones, including the two placed above.
    EXPECT_EQ(CountFloor(m).ladders, 0);
    EXPECT_EQ(m.Dig(ladder.column, ladder.row, *game), 0) << "an open ladder is not dug again";
}

TEST(MineFloor, DigResults)
{
    auto game = NewGame(61 + 7);
    MineFloor& m = game->mine;
    // No floor is generated here, so the layout has to be set by hand; it decides which cells
    // count as inside.
    m.layout = MineFloor::kSmall;
    // The three values are the ground, what breaking a rock gives and what digging gives.
    m.At(1, 1) = {MineFloor::kHiddenPit, 0, 45};
    m.At(2, 1) = {MineFloor::kGround, 0, 2};
    m.At(3, 1) = {MineFloor::kGround, 0, 0};
    m.At(4, 1) = {MineFloor::kDug, 0, 2};
    m.At(5, 1) = {MineFloor::kRock, 12, 2};
    EXPECT_EQ(m.Dig(1, 1, *game), 45);
    EXPECT_EQ(m.GetCellValue(1, 1), MineFloor::kPit);
    EXPECT_EQ(m.Dig(2, 1, *game), 2);
    EXPECT_EQ(m.GetCellValue(2, 1), MineFloor::kDug);
    EXPECT_EQ(m.At(2, 1).hidden, 0);
    EXPECT_EQ(m.Dig(3, 1, *game), 0);
    EXPECT_EQ(m.GetCellValue(3, 1), MineFloor::kDug);
    // A dug cell gives nothing although its hidden value is still 2, and the rock after it has to
    // be broken before it can be dug.
    EXPECT_EQ(m.Dig(4, 1, *game), 0);
    EXPECT_EQ(m.Dig(5, 1, *game), 0);
    // (13, 0) and (0, 6) are one past the 13 by 6 layout. (27, 27) exists in the largest layout
    // but not in this one, so the bounds check must use the current size and not kMaxSide.
    for (const auto& [c, r] : {std::pair{-1, 0}, std::pair{13, 0}, std::pair{0, 6}, std::pair{27, 27}}) {
        EXPECT_EQ(m.Dig(c, r, *game), 0);
        EXPECT_EQ(m.BreakRock(c, r, *game), 0);
        EXPECT_EQ(m.GetCellValue(c, r), 0);
    }
}

TEST(MineFloor, ARockBreaksOnce)
{
    auto game = NewGame(61 + 7);
    MineFloor& m = game->mine;
    m.layout = MineFloor::kSmall;
    m.At(6, 2) = {MineFloor::kRock, 12, 0};
    // Breaking returns the stored 12 and turns the cell into ground, so a second blow finds no
    // rock.
    EXPECT_EQ(m.BreakRock(6, 2, *game), 12);
    EXPECT_EQ(m.GetCellValue(6, 2), MineFloor::kGround);
    EXPECT_EQ(m.BreakRock(6, 2, *game), 0);
}

TEST(MineFloor, Find10WaitsForYear3)
{
    auto game = NewGame(61 + 12);
    MineFloor& m = game->mine;
    game->calendar.yearHigh = 0;
    game->calendar.yearLow = 2;
    EXPECT_EQ(m.FilterFind(10, *game), 0);
    // A refusal must leave no mark, or the find would be lost by the time year 3 comes.
    EXPECT_FALSE(m.HasFound10());
    game->calendar.yearLow = 3;
    EXPECT_EQ(m.FilterFind(10, *game), 10);
    EXPECT_TRUE(m.HasFound10());
    EXPECT_EQ(m.FilterFind(10, *game), 0);
    // A new MineFloor has no found mark, so the 0 below can come only from the four tools filling
    // the rucksack.
    MineFloor fresh;
    for (int32_t i = 0; i < 4; ++i) {
        game->player.rucksack.AddTool(i, 1);
    }
    EXPECT_EQ(fresh.FilterFind(10, *game), 0) << "no empty tool slot";
}

TEST(MineFloor, OneTimeFinds)
{
    auto game = NewGame(61 + 3);
    MineFloor& m = game->mine;
    EXPECT_EQ(m.FilterFind(3, *game), 3);
    EXPECT_EQ(m.FilterFind(3, *game), 0);
    // Find 3 has one mark per mine, so it turns up once in each. Find 34 has a single mark for
    // both.
    EXPECT_TRUE(m.HasFound3(0));
    EXPECT_FALSE(m.HasFound3(1));
    game->player.location.mapId = 317 + 3;
    EXPECT_EQ(m.FilterFind(3, *game), 3);
    EXPECT_TRUE(m.HasFound3(1));
    EXPECT_EQ(m.FilterFind(34, *game), 34);
    EXPECT_EQ(m.FilterFind(34, *game), 0);
    for (int32_t plain : {0, 1, 2, 11, 12, 31, 35, 39, 45, 99}) {
        EXPECT_EQ(m.FilterFind(plain, *game), plain);
    }
}

TEST(MineFloor, ToolFindsNeedTheSmithAndARoom)
{
    auto game = NewGame(317 + 29);
    MineFloor& m = game->mine;
    EXPECT_EQ(m.FilterFind(7, *game), 0) << "smith orders not done";
    game->villagers.GetSmithOrder().finished.fill(1);
    EXPECT_EQ(m.FilterFind(7, *game), 7);
    // Letting find 7 through also starts upgrade 29, so FilterFind changes the game and must not
    // be called as a mere query.
    EXPECT_TRUE(game->toolUpgrades.IsInProgress(29));

    game->player.rucksack.AddTool(5, 1);
    EXPECT_EQ(m.FilterFind(4, *game), 0) << "holds tool 5";
    game->farm.house.GetToolBox().AddTool(46, 1);
    EXPECT_EQ(m.FilterFind(9, *game), 0) << "holds the successor in the tool box";
    EXPECT_EQ(m.FilterFind(6, *game), 6);
    // Together with tool 5 these fill the four slots. Room is tested last so that the refusals
    // above have other causes.
    for (int32_t i = 0; i < 3; ++i) {
        game->player.rucksack.AddTool(i, 1);
    }
    EXPECT_EQ(m.FilterFind(5, *game), 0) << "no empty tool slot";
}

TEST(MineFloor, Find23NeedsEveryToolDoneAndNoneHeld)
{
    auto game = NewGame(61 + 40);
    MineFloor& m = game->mine;
    EXPECT_EQ(m.FilterFind(23, *game), 0);
    // A new game has no upgrade done, which explains the 0 above; with all of them done the find
    // opens up.
    game->toolUpgrades.done.fill(1);
    EXPECT_EQ(m.FilterFind(23, *game), 23);
    game->player.rucksack.AddTool(37, 1);
    EXPECT_EQ(m.FilterFind(23, *game), 0);
}

TEST(MineFloor, SpecialFindsAndTheirKeeping)
{
    // Recipe requests are kept outside the game object, so they are cleared at both ends to make
    // the count of 1 below exact and leave nothing for other tests.
    ClearRecipeSetRequests();
    auto game = NewGame(61 + 60);
    MineFloor& m = game->mine;
    EXPECT_EQ(m.FilterFind(32, *game), 0) << "no shelf";
    game->farm.house.shelfLevel = 1;
    EXPECT_EQ(m.FilterFind(32, *game), 32);
    EXPECT_EQ(m.FilterFind(32, *game), 0) << "found already";
    EXPECT_EQ(m.FilterFind(33, *game), 0) << "mine 1's find on mine 0";
    game->player.location.mapId = 61 + 61;
    EXPECT_EQ(m.FilterFind(32, *game), 0) << "not a special floor";

    // Back to the floor where find 32 turned up. There item 306 marks it as kept, while 307
    // changes nothing.
    game->player.location.mapId = 61 + 60;
    m.KeepSpecialFind(307, *game);
    EXPECT_EQ(m.CountKeptSpecialFinds(0), 0);
    m.KeepSpecialFind(306, *game);
    EXPECT_EQ(m.CountKeptSpecialFinds(0), 1);

    // Found but not kept: the next generation of the floor forgets it.
    game->player.location.mapId = 317 + 40;
    EXPECT_EQ(m.FilterFind(33, *game), 33);
    ScopedSeed s(2);
    m.GenerateFloor(1, 40, nullptr, 0);
    // Generating a floor of mine 1 resets its find that was only found; the kept one of mine 0
    // stays.
    EXPECT_EQ(m.mine1Special[1], MineFloor::kNotFound);
    EXPECT_EQ(m.mine0Special[0], MineFloor::kKept);

    // The last open special find needs an empty tool slot.
    m.mine1Special.fill(MineFloor::kKept);
    m.mine1Special[1] = MineFloor::kNotFound;
    for (int32_t i = 0; i < 4; ++i) {
        game->player.rucksack.AddTool(i, 1);
    }
    EXPECT_EQ(m.FilterFind(33, *game), 0);

    // Find 34 needs no tool slot: the rucksack is still full here.
    EXPECT_EQ(m.FilterFind(34, *game), 34);
    m.KeepSpecialFind(320, *game);
    EXPECT_TRUE(m.HasKept34());
    ASSERT_EQ(GetRecipeSetRequests().size(), 1u);
    EXPECT_EQ(GetRecipeSetRequests()[0], std::make_pair(30, -1));
    // Keeping the item a second time must not queue the recipe set again.
    m.KeepSpecialFind(320, *game);
    EXPECT_EQ(GetRecipeSetRequests().size(), 1u);
    ClearRecipeSetRequests();
}

// Generating in mine 1 leaves the found mark of find 34 alone; only mine 0 sets it back, so the
// find can turn up again.
TEST(MineFloor, Find34FoundButNotKeptComesBackOnMine0)
{
    auto game = NewGame(61 + 1);
    MineFloor& m = game->mine;
    EXPECT_EQ(m.FilterFind(34, *game), 34);
    ScopedSeed s(1);
    m.GenerateFloor(1, 5, nullptr, 0);
    EXPECT_EQ(m.find34, MineFloor::kFound);
    m.GenerateFloor(0, 5, nullptr, 0);
    EXPECT_EQ(m.find34, MineFloor::kNotFound);
}

// Fake object manager that registers itself as the global instance while it lives. Its two fields
// name one item each, and -1 matches none of the items asked for here.
class StashObjMng : public CObjMng {
public:
    StashObjMng() { CObjMng::SetInstance(this); }
    ~StashObjMng() override { CObjMng::SetInstance(nullptr); }
    bool HasStashedDrop(int item) const override { return item == stashed; }
    CObj* FindAbsorbableItem(int item) const override
    {
        // The pointer only signals that something was found; it points at no CObj and must not be
        // dereferenced.
        return item == live ? reinterpret_cast<CObj*>(const_cast<StashObjMng*>(this)) : nullptr;
    }
    int stashed = -1;
    int live = -1;
};

// Finds 40 to 44 stand for items 391 to 395. Each refusal has its own source: rucksack, stashed
// drop, object in the field and shelf. Item 395 is in none of them, so find 44 comes through.
TEST(MineFloor, UniqueItemsAreFoundOnce)
{
    StashObjMng objects;
    auto game = NewGame(317 + 110);
    MineFloor& m = game->mine;
    EXPECT_EQ(m.FilterFind(40, *game), 40);
    game->player.rucksack.AddItem(391, 1, false);
    EXPECT_EQ(m.FilterFind(40, *game), 0);
    EXPECT_TRUE(MineFloor::OwnsUniqueItem(391, *game));
    objects.stashed = 392;
    EXPECT_EQ(m.FilterFind(41, *game), 0);
    EXPECT_TRUE(MineFloor::OwnsUniqueItem(392, *game));
    objects.live = 393;
    EXPECT_EQ(m.FilterFind(42, *game), 0);
    // An object in the field blocks the find but does not count as owned, so OwnsUniqueItem is
    // narrower than the check in FilterFind.
    EXPECT_FALSE(MineFloor::OwnsUniqueItem(393, *game));
    game->farm.house.shelfLevel = 1;
    game->farm.house.shelf.Resize(1);
    ASSERT_EQ(game->farm.house.shelf.AddItem(394, 1), 0);
    EXPECT_EQ(m.FilterFind(43, *game), 0);
    EXPECT_EQ(m.FilterFind(44, *game), 44);
    EXPECT_FALSE(MineFloor::OwnsUniqueItem(395)) << "no live game";
}

TEST(MineFloor, DeepFloorsUnlockAchievementsOnce)
{
    FakeAchieve achieve;
    auto m = std::make_unique<MineFloor>();
    ScopedSeed s(9);
    m->GenerateFloor(0, 29, nullptr, 0);
    EXPECT_TRUE(achieve.unlocked.empty());
    // Floor 30 unlocks 15, and floor 31 in the other mine asks for no second unlock. Floors 100
    // and 255 then bring the calls to three, so no achievement is unlocked twice.
    m->GenerateFloor(1, 30, nullptr, 0);
    m->GenerateFloor(0, 31, nullptr, 0);
    EXPECT_EQ(achieve.unlocked, (std::set<int>{15}));
    EXPECT_EQ(achieve.unlockCalls, 1);
    m->GenerateFloor(0, 100, nullptr, 0);
    m->GenerateFloor(1, 255, nullptr, 0);
    EXPECT_EQ(achieve.unlocked, (std::set<int>{15, 16, 17}));
    EXPECT_EQ(achieve.unlockCalls, 3);
}

TEST(MineFloor, DefaultChanceRows)
{
    const MineChanceTables& t = MineChanceTables::Default();
    EXPECT_EQ(t.ground0[100], (std::array<uint8_t, 8>{10, 60, 25, 50, 0, 0, 0, 0}));
    EXPECT_EQ(t.ground0[255], (std::array<uint8_t, 8>{0, 90, 99, 0, 50, 0, 0, 0}));
    EXPECT_EQ(t.rock0[60], (std::array<uint8_t, 10>{0, 10, 5, 25, 25, 25, 25, 25, 25, 1}));
    EXPECT_EQ(t.rock0[30], (std::array<uint8_t, 10>{0, 0, 5, 25, 25, 25, 25, 50, 50, 0}));
    EXPECT_EQ(t.rock0[100], (std::array<uint8_t, 10>{0, 0, 5, 25, 25, 25, 25, 25, 25, 0}));
    EXPECT_EQ(t.ground1[29][7], 1);
    EXPECT_EQ(t.ground1[85][11], 15);
    EXPECT_EQ(t.ground1[95][11], 0);
    EXPECT_EQ(t.ground1[110][10], 25);
    EXPECT_EQ(t.rock1[21],
              (std::array<uint8_t, 19>{0, 20, 0, 0, 0, 0, 0, 0, 5, 5, 5, 10, 15, 40, 15, 10, 40, 10, 20}));
    EXPECT_EQ(t.rock1[28][4], 30);
    EXPECT_EQ(t.rock1[5][1], 70);
    // The braces give four values and std::array fills the other 15 with zeros, so the whole row
    // is compared.
    EXPECT_EQ(t.rock1[150], (std::array<uint8_t, 19>{0, 0, 0, 2}));
    EXPECT_EQ(t.rock1[120][0], 2);
    EXPECT_EQ(t.rock1[255][0], 50);
    // Stops before 255, because the first column is the ladder's chance and the last floor has no
    // way down.
    for (std::size_t f = 0; f < 255; ++f) {
        EXPECT_NE(t.ground0[f][0], 0) << "a ladder can be hidden on floor " << f;
        EXPECT_NE(t.ground1[f][0], 0) << f;
    }
}

TEST(MineFloor, ClearForgetsEverything)
{
    auto m = std::make_unique<MineFloor>();
    ScopedSeed s(4);
    m->GenerateFloor(0, 50, nullptr, 0);
    m->mine0Special[3] = 2;
    m->found10 = 1;
    m->Clear();
    EXPECT_EQ(m->GetLayoutKind(), 0);
    // With the layout back at 0, CountFloor also checks the cells outside 13 by 6, where leftovers
    // of floor 50 would show up.
    EXPECT_EQ(CountFloor(*m).rocks, 0);
    EXPECT_EQ(m->CountKeptSpecialFinds(0), 0);
    EXPECT_FALSE(m->HasFound10());
}

} // namespace
