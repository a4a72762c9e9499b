/*
 * Exercises the map manager's tile actions: tilling, striking, chopping, sowing, watering, picking
 * up and putting down. A test loads a map, writes tiles or placed objects straight into the game
 * record, calls one action and checks the returned code, the record and what the object manager
 * was asked. On the farm, map 2, the actions work on field tiles; on other maps striking and
 * chopping go to the objects placed there, and mine floors have calls of their own. Load has to
 * come before the action, and the runtime draw has to be fixed wherever an outcome is random.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/chara/ccharamng.h"
#include "game/chara/spawnplayer.h"
#include "rules/map/mapprops.h"
#include "rules/map/objectspawner.h"
#include "rules/state/fieldtables.h"
#include "tilefixture.h"

using namespace managertest;
using FARMMAIN::ForageEntry;
using FARMMAIN::MineFloor;
using Mole = FARMMAIN::MAP::FarmMainMapManager_Implement::MoleSlot;

namespace {

class TileTest : public FieldTest {
protected:
    // Writes the tile directly, so a test can lay out an obstacle without going through the
    // manager or its refresh of the shown cell.
    void Obstacle(int i, int j, uint32_t kind) { Tile(i, j).SetObject(kind, FARMMAIN::kStageObject); }
    // A placed object of the current map at map pixel (x, y).
    ForageEntry& Place(int32_t map, int32_t kind, int16_t x, int16_t y, uint16_t hits)
    {
        auto& list = data.forage.areaLists[static_cast<std::size_t>(map)];
        // The display pointer only has to be non-null, so that removing the object leads to
        // RemoveMapItem and a "placed" entry in the log. The returned reference is good only while
        // the entry stays in its list.
        list.push_back(ForageEntry{kind, map, x, y, 0, hits, reinterpret_cast<CAppModel*>(&objects)});
        return list.back();
    }
    // A map pixel is 0.625 world units, so pixel 80 becomes 50.
    static WorldLocation Pixel(int32_t map, float x, float y) { return {map, x * 0.625f, y * 0.625f}; }
};

// Records the calls instead of hitting anything. Rock strikes are stored as map * 100 + level and
// wood as the negative of that, so 503 is a rock strike on map 5 at level 3 and -501 a chop at
// level 1. The fixed answers, true and false, let a test see that the whole-map calls pass them
// on.
class FakeStriker : public CPlayer {
public:
    bool StrikeRockCell(int32_t map, const Eigen::Vector3f&, int32_t level) override
    {
        struck.push_back(map * 100 + level);
        return true;
    }
    bool ChopWoodCell(int32_t map, const Eigen::Vector3f&, int32_t level) override
    {
        struck.push_back(-(map * 100 + level));
        return false;
    }
    std::vector<int32_t> struck;
};

} // namespace

TEST_F(TileTest, TileUnderAPoint)
{
    Load(2);
    struct Case {
        WorldLocation at;
        bool found;
        int i;
        int j;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The field runs from (-150, -110) up to but not including (280, 140), in 43 by 25 tiles.
    // 279.9 gives 429.9 / 10, column 42, and 139.9 gives 249.9 / 10, row 24, while 280 and 140 are
    // already outside. A point just left of -150 must not round to column 0, and NaN or another
    // map finds nothing.
    const Case cases[] = {
        {{2, 279.9f, 139.9f}, true, 42, 24}, {{2, -150.0f, -110.0f}, true, 0, 0}, {{2, -145.1f, -100.0f}, true, 0, 1},
        {{2, 280.0f, 0.0f}, false, 0, 0},    {{2, 0.0f, 140.0f}, false, 0, 0},    {{2, -150.1f, 0.0f}, false, 0, 0},
        {{3, 0.0f, 0.0f}, false, 0, 0},      {{2, nan, 0.0f}, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto hit = manager->GetTileAt(c.at);
        EXPECT_EQ(hit.found, c.found) << c.at.x << " " << c.at.z;
        if (c.found) {
            EXPECT_EQ(hit.i, c.i);
            EXPECT_EQ(hit.j, c.j);
            EXPECT_EQ(hit.tile, &Tile(c.i, c.j));
        }
    }
}

TEST_F(TileTest, TillingWetsTheSoilUnlessSunnyAndRefreshesTheShownCell)
{
    Load(2);
    Draw(100); // nothing turns up
    for (int32_t weather : {0, 1, 2}) {
        // Weather 0 is the sunny case and leaves the soil dry; 1 and 2 wet it. The weather also
        // serves as the column, so each pass tills a tile of its own.
        data.weatherToday = weather;
        Tile(weather, 0) = FieldTile{};
        EXPECT_EQ(manager->TillAt(At(weather, 0)), 1);
        EXPECT_EQ(Tile(weather, 0).soil, weather == 0 ? FARMMAIN::kSoilDry : FARMMAIN::kSoilWatered) << weather;
    }
    EXPECT_EQ(objects.log, (std::vector<std::string>{"cell 0,0", "cell 1,0", "cell 2,0"}));
    EXPECT_EQ(manager->GetBgManager().CellAt(34, 22).tile, FARMMAIN::MAP::MapCell::kFieldTile);
    // x = 300 lies past the right edge at 280, and a till that finds no tile answers 0.
    EXPECT_EQ(manager->TillAt(WorldLocation{2, 300.0f, 0.0f}), 0);

    Load(30);
    objects.log.clear();
    Tile(5, 5) = FieldTile{};
    EXPECT_EQ(manager->TillAt(At(5, 5)), 1) << "the farm's record changes from elsewhere";
    EXPECT_TRUE(objects.log.empty()) << "no shown cell";
}

TEST_F(TileTest, TillFindQueuesAMoleInTheFirstFreeSlot)
{
    Load(2);
    Draw(15); // code 3
    // Slot 0 is made busy so that the find has to pass over it and land in slot 1.
    manager->GetMoleSlot(0)->state = Mole::kActive;
    EXPECT_EQ(manager->TillAt(At(7, 8)), 3);
    EXPECT_EQ(manager->GetMoleSlot(1)->state, Mole::kQueued);
    EXPECT_EQ(manager->GetMoleSlot(1)->cellX, 7);
    EXPECT_EQ(manager->GetMoleSlot(1)->cellY, 8);

    // Tilling only reserves the slot and notes the tile. The model appears in this separate step,
    // which turns the queued slot active, starts it rising and asks for one mole at the tile's
    // centre, 0.1 above the ground.
    manager->SpawnQueuedMoles();
    EXPECT_EQ(manager->GetMoleSlot(1)->state, Mole::kActive);
    EXPECT_EQ(manager->GetMoleSlot(1)->phase, Mole::kRising);
    ASSERT_EQ(objects.spawned.size(), 1u);
    EXPECT_EQ(objects.spawned[0].slot, 1);
    EXPECT_FLOAT_EQ(objects.spawned[0].at.x, -75.0f);
    EXPECT_FLOAT_EQ(objects.spawned[0].at.y, 0.1f);
    EXPECT_FLOAT_EQ(objects.spawned[0].at.z, -25.0f);
    EXPECT_EQ(objects.moles[1].GetCurrentAction()->GetId(), CObjMole::kDigUp);
    EXPECT_EQ(objects.moles[0].GetCurrentAction(), nullptr) << "the busy slot is left";

    for (int s = 0; s < 4; ++s) {
        manager->GetMoleSlot(s)->state = Mole::kActive;
    }
    Tile(9, 9) = FieldTile{};
    // The till still answers 3 with every slot taken, so that code alone does not prove a mole is
    // on its way.
    EXPECT_EQ(manager->TillAt(At(9, 9)), 3);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(manager->GetMoleSlot(s)->state, Mole::kActive) << "four busy slots queue nothing";
    }
}

TEST_F(TileTest, ToolStrengthByLevel)
{
    Load(2);
    // A boulder piece needs more than 2; each level from 0 to 7.
    const int32_t hammerCodes[] = {2, 2, 13, 13, 13, 18, 18, 2};
    for (int32_t level = 0; level < 8; ++level) {
        for (int k = 0; k < 4; ++k) {
            // The two bits of k choose the quarter: k & 1 is the column, k >> 1 the row, and the
            // kind counts up with k, so k = 3 is the lower right. Starting at column 2 * level
            // gives each level a fresh boulder.
            Obstacle(2 * level + (k & 1), 2 + (k >> 1), FARMMAIN::kKindBoulder + static_cast<uint32_t>(k));
        }
        EXPECT_EQ(manager->StrikeRockAt(At(2 * level, 2), level), hammerCodes[level]) << level;
    }
    Obstacle(20, 20, FARMMAIN::kKindStone);
    EXPECT_EQ(manager->StrikeRockAt(At(20, 20), 7), 2) << "level 7 breaks nothing";
    EXPECT_EQ(Tile(20, 20).kind, FARMMAIN::kKindStone);
    // The same stone yields to level 0, so the failure at level 7 came from the tool and not from
    // the tile.
    EXPECT_EQ(manager->StrikeRockAt(At(20, 20), 0), 3);
    Obstacle(21, 20, FARMMAIN::kKindBranch);
    EXPECT_EQ(manager->ChopWoodAt(At(21, 20), 7), 4) << "the axe of level 7 is too weak too";
    EXPECT_EQ(manager->StrikeRockAt(At(-1, 0), 8), 0) << "off the field, no placed object";
}

TEST_F(TileTest, LargeObstacleTakesTheWholeBlockFromAnyQuarter)
{
    Load(2);
    for (int k = 0; k < 4; ++k) {
        Obstacle(10 + (k & 1), 5 + (k >> 1), FARMMAIN::kKindBoulder + static_cast<uint32_t>(k));
    }
    // Quarters hold their hit points separately. Only the top-left one is lowered to 2, so it goes
    // bare under this blow while (11, 6) is left with 3.
    Tile(10, 5).hitPoints = 2;
    EXPECT_EQ(manager->StrikeRockAt(At(11, 5), 4), 18) << "the top-left code";
    // All four cells are refreshed, starting from the top-left one, although the strike landed on
    // (11, 5).
    EXPECT_EQ(objects.log, (std::vector<std::string>{"cell 10,5", "cell 11,5", "cell 10,6", "cell 11,6"}));
    EXPECT_EQ(Tile(10, 5).stage, FARMMAIN::kStageEmpty);
    EXPECT_EQ(Tile(11, 6).hitPoints, 3);

    objects.log.clear();
    // The answer comes from the top-left quarter even when another is struck, so a strike on (11,
    // 6) reports bare ground.
    EXPECT_EQ(manager->StrikeRockAt(At(11, 6), 4), 1) << "top-left is bare now";
    EXPECT_EQ(objects.log.front(), "cell 10,5");
}

TEST_F(TileTest, StrikingAMoleHitsTheMoleOnce)
{
    Load(2);
    Mole& slot = *manager->GetMoleSlot(2);
    slot.state = Mole::kActive;
    slot.phase = Mole::kWaiting;
    slot.cellX = 4;
    slot.cellY = 4;
    // A stone under the mole shows which of the two takes the blow: the mole does, and the call
    // answers 0 as if no tile had been hit.
    Obstacle(4, 4, FARMMAIN::kKindStone);
    EXPECT_EQ(manager->StrikeRockAt(At(4, 4), 3), 0);
    EXPECT_EQ(slot.phase, Mole::kSinking);
    EXPECT_EQ(data.player.GetSpotCount(), 1u);
    EXPECT_EQ(objects.moles[2].GetCurrentAction()->GetId(), CObjMole::kStrikeDown);

    // Moves the mole to another action first, so that a second strike-down would show up as a
    // change away from kStop.
    objects.moles[2].ChangeState(CObjMole::kStop);
    EXPECT_EQ(manager->StrikeRockAt(At(4, 4), 3), 0) << "already sinking";
    EXPECT_EQ(data.player.GetSpotCount(), 1u);
    EXPECT_EQ(objects.moles[2].GetCurrentAction()->GetId(), CObjMole::kStop);
    EXPECT_EQ(Tile(4, 4).kind, FARMMAIN::kKindStone) << "the tile under it stays";
    EXPECT_TRUE(objects.log.empty());
}

TEST_F(TileTest, FieldActionsOnlyOnTheShownFarm)
{
    // Map 30 is loaded, but the points lie on farm tiles. Unlike tilling, striking and chopping
    // refuse to touch the farm while it is not the shown map, so tiles and stock keep their
    // values.
    Load(30);
    Obstacle(1, 1, FARMMAIN::kKindStone);
    Obstacle(2, 1, FARMMAIN::kKindBranch);
    EXPECT_EQ(manager->StrikeRockAt(At(1, 1), 6), 0);
    EXPECT_EQ(manager->ChopWoodAt(At(2, 1), 6), 0);
    EXPECT_EQ(Tile(1, 1).kind, FARMMAIN::kKindStone);
    EXPECT_EQ(Tile(2, 1).stage, FARMMAIN::kStageObject);
    EXPECT_EQ(data.farm.GetStock(), 0u);
}

TEST_F(TileTest, ChoppingAddsLumber)
{
    Load(2);
    Obstacle(1, 1, FARMMAIN::kKindBranch);
    EXPECT_EQ(manager->ChopWoodAt(At(1, 1), 0), 1);
    EXPECT_EQ(data.farm.GetStock(), 1u);
    for (int k = 0; k < 4; ++k) {
        Obstacle(4 + (k & 1), 4 + (k >> 1), FARMMAIN::kKindStump + static_cast<uint32_t>(k));
    }
    // The stump is hit at its lower right quarter and adds 6 to the 1 from the branch, which makes
    // 7 for the whole block and not for each quarter.
    EXPECT_EQ(manager->ChopWoodAt(At(5, 5), 5), 3);
    EXPECT_EQ(data.farm.GetStock(), 7u);
    // From 998 the first branch reaches 999 and the second adds nothing, yet both still answer 1:
    // a full stock does not stop the chopping.
    data.farm.stock = 998;
    Obstacle(1, 1, FARMMAIN::kKindBranch);
    EXPECT_EQ(manager->ChopWoodAt(At(1, 1), 0), 1);
    Obstacle(1, 1, FARMMAIN::kKindBranch);
    EXPECT_EQ(manager->ChopWoodAt(At(1, 1), 0), 1);
    EXPECT_EQ(data.farm.GetStock(), 999u) << "capped";
}

TEST_F(TileTest, PlacedObjectsTakeTheirToolAboveTheThreshold)
{
    Load(5);
    // The hit has to be stronger than the threshold, not equal to it. Level 1 does nothing, level
    // 3 takes the count from 5 to 3, and level 6 finishes the rock and removes it from the list.
    ForageEntry& rock = Place(5, 19, 100, 100, 5);
    EXPECT_EQ(manager->StrikeRockAt(Pixel(5, 100, 100), 1), 0) << "strength 2 against threshold 2";
    EXPECT_EQ(manager->ChopWoodAt(Pixel(5, 100, 100), 6), 0) << "the axe passes a rock";
    EXPECT_EQ(manager->StrikeRockAt(Pixel(5, 100, 100), 3), 13);
    EXPECT_EQ(rock.strength, 3);
    EXPECT_EQ(manager->StrikeRockAt(Pixel(5, 100, 100), 6), 18);
    EXPECT_TRUE(data.forage.areaLists[5].empty());
    EXPECT_EQ(objects.log, std::vector<std::string>{"placed"});

    ForageEntry branch = Place(5, 18, 40, 40, 1);
    // Writing the entry into the record does not block the map, so the cells are blocked by hand
    // here. Breaking the branch has to clear them again, or an invisible obstacle would remain.
    manager->GetBgManager().BlockPlacedObject(branch);
    EXPECT_EQ(manager->GetBgManager().CellAt(4, 4).solid, 1);
    EXPECT_EQ(manager->ChopWoodAt(Pixel(5, 40, 40), 0), 1) << "a branch breaks at once";
    EXPECT_EQ(manager->GetBgManager().CellAt(4, 4).solid, 0);
    EXPECT_EQ(manager->GetBgManager().CellAt(5, 5).solid, 0);

    // With no model there is nothing to ask of the object manager, but the entry must still leave
    // the record. The second strike at that pixel then finds nothing and answers 0.
    Place(5, 20, 200, 60, 1).display = nullptr;
    EXPECT_EQ(manager->StrikeRockAt(Pixel(5, 200, 60), 5), 12);
    EXPECT_TRUE(data.forage.areaLists[5].empty()) << "a broken object leaves its list without a model";
    EXPECT_EQ(manager->StrikeRockAt(Pixel(5, 200, 60), 5), 0);
}

TEST_F(TileTest, MinePointsInsideTheFloor)
{
    Load(61);
    data.mine.At(0, 0).ground = MineFloor::kRock;
    // Preset to a value the call does not give, so that the 0 checked below proves it is written
    // even when the strike fails.
    int32_t found = -1;
    // Mine points are map pixels in cells of 8, and the floor starts at cell (2, 7): 15 / 8 is 1
    // and 55 / 8 is 6, both just outside, while (16, 56) is the first point inside.
    EXPECT_FALSE(manager->StrikeMineAt(MapPosition{61, 15.0f, 60.0f}, found)) << "cx 1";
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(manager->StrikeMineAt(MapPosition{61, 16.0f, 55.0f}, found)) << "cy 6";
    EXPECT_FALSE(manager->StrikeMineAt(MapPosition{2, 16.0f, 60.0f}, found)) << "not a mine";
    const int32_t columns = data.mine.GetColumnCount();
    // A floor column is two cells wide, so this x gives cell 2 * columns + 2 and column number
    // columns, one past the last. In the same way x = 32 is cell 4, or column 1.
    EXPECT_FALSE(manager->DigMineAt(MapPosition{61, 8.0f * (2 * columns + 2), 60.0f}, found));
    EXPECT_TRUE(manager->StrikeMineAt(MapPosition{61, 16.0f, 56.0f}, found));
    EXPECT_NE(data.mine.GetCellValue(0, 0), MineFloor::kRock);
    EXPECT_FALSE(manager->StrikeMineAt(MapPosition{61, 16.0f, 56.0f}, found)) << "no rock now";
    EXPECT_TRUE(manager->DigMineAt(MapPosition{61, 32.0f, 56.0f}, found)) << "ground at (1, 0)";
}

TEST_F(TileTest, SeedsSowTheirCrop)
{
    Load(2);
    struct Case {
        int32_t item;
        int draw;
        int32_t crop;
    };
    // Item 78 picks its crop by the draw: 49 gives 20 and 50 gives 19. 1049 acts like 49, so the
    // draw is reduced before it is compared. The other rows use draw 0.
    const Case cases[] = {{52, 0, 0}, {66, 0, 14}, {73, 0, 15}, {76, 0, 17}, {80, 0, 22},
                          {78, 49, 20}, {78, 1049, 20}, {78, 50, 19}, {78, 999, 19}};
    int i = 0;
    for (const Case& c : cases) {
        // The tile is tilled and empty beforehand, as a crop seed needs; the grass seed below is
        // the exception.
        Tile(i, 3) = FieldTile::Make(FARMMAIN::kSoilDry, 0, FARMMAIN::kStageEmpty);
        Draw(c.draw);
        EXPECT_TRUE(manager->SowSeed(At(i, 3), c.item)) << c.item;
        EXPECT_EQ(Tile(i, 3).kind, static_cast<uint32_t>(c.crop)) << c.item << " " << c.draw;
        ++i;
    }
    Tile(0, 4) = FieldTile{};
    EXPECT_TRUE(manager->SowSeed(At(0, 4), 75)) << "grass on untilled soil";
    EXPECT_EQ(Tile(0, 4).kind, FARMMAIN::kKindGrass);
    EXPECT_FALSE(manager->SowSeed(At(1, 4), 81));
    EXPECT_FALSE(manager->SowSeed(At(1, 4), 52)) << "untilled";
}

TEST_F(TileTest, CutWaterPickAndPut)
{
    Load(2);
    Tile(0, 0) = FieldTile::Make(FARMMAIN::kSoilDry, 0, FARMMAIN::kStageEmpty);
    EXPECT_TRUE(manager->WaterAt(At(0, 0)));
    // Water on soil that is already wet reports false, so a caller can tell that nothing changed.
    EXPECT_FALSE(manager->WaterAt(At(0, 0)));
    Tile(1, 0) = FieldTile::Make(FARMMAIN::kSoilUntilled, FARMMAIN::kKindGrass, FARMMAIN::kStageRipe);
    EXPECT_EQ(manager->CutGrassAt(At(1, 0)), 1);
    EXPECT_EQ(manager->CutGrassAt(At(1, 0)), 0);
    // The codes are 2 for a point off the field, 0 for a free tile and 1 for a tile that already
    // holds something.
    EXPECT_EQ(manager->CanPutDownAt(WorldLocation{2, 500.0f, 0.0f}, 318), 2);
    EXPECT_EQ(manager->CanPutDownAt(At(2, 0), 318), 0);
    manager->PutDownAt(At(2, 0), FARMMAIN::RucksackSlot::FromItemRecord(FARMMAIN::ItemRecord::FromItemId(318), 255, 1));
    EXPECT_EQ(manager->CanPutDownAt(At(2, 0), 318), 1);
    EXPECT_EQ(manager->GetItemAt(At(2, 0)), FARMMAIN::FieldObject::GetItemId(Tile(2, 0).kind));
    EXPECT_EQ(manager->PickUpAt(At(2, 0)).itemId, FARMMAIN::FieldObject::GetItemId(FARMMAIN::kKindStone));
    EXPECT_EQ(Tile(2, 0).stage, FARMMAIN::kStageEmpty);

    // The tile is bare by now, so 322 can only come from the ball. Looking must leave the ball
    // alone, and picking up must release it.
    objects.ballNear = true;
    EXPECT_EQ(manager->GetItemAt(At(2, 0)), 322);
    EXPECT_TRUE(objects.log.empty() || objects.log.back() != "ball") << "looking takes nothing";
    EXPECT_EQ(manager->PickUpAt(At(2, 0)).itemId, 322);
    EXPECT_EQ(objects.log.back(), "ball");
    objects.ballNear = false;

    // This point is off the field, so only the item lying on the ground can answer. It is taken
    // once, and the next call returns an empty slot.
    objects.dropItem = 100;
    EXPECT_EQ(manager->PickUpAt(WorldLocation{2, 500.0f, 0.0f}).itemId, 100);
    EXPECT_FALSE(manager->PickUpAt(WorldLocation{2, 500.0f, 0.0f}).HoldsItem());
}

TEST_F(TileTest, PuttingTheBallDownStartsObject89sThrow)
{
    // The ball and the player's place go into the record before Load, which builds the manager
    // over it. The facing, 3, is what the throw has to take over.
    data.player.SetFlagB();
    data.player.ballMissing = 1;
    data.ball = {2, 10, 10};
    data.player.location = {2, 100.0f, 100.0f, 3};
    Load(2);
    auto* ball = dynamic_cast<FARMMAIN::MAP::BallObject*>(manager->GetObject(FARMMAIN::MAP::ObjectIndex::kBall));
    ASSERT_NE(ball, nullptr);
    ASSERT_FALSE(ball->IsMoving());
    manager->PutDownAt(At(2, 0), FARMMAIN::RucksackSlot::FromItemRecord(FARMMAIN::ItemRecord::FromItemId(322), 255, 1));
    EXPECT_TRUE(ball->IsMoving());
    EXPECT_EQ(ball->GetThrowDirection(), 3) << "the player's facing";
    EXPECT_EQ(ball->GetThrowDistance(), FARMMAIN::MAP::BallObject::kThrowDistance);
    EXPECT_EQ(ball->GetThrowHeight(), FARMMAIN::MAP::BallObject::kThrowHeight);
}

TEST_F(TileTest, PickablePlacedObjectsArePeekedAndTaken)
{
    Load(5);
    Place(5, 1, 80, 80, 1);
    // Peeking takes map pixels and picking up takes a world point, so both calls name the same
    // spot, (80, 80). The peek leaves the entry in the list; the pick-up returns the same item and
    // removes entry and model.
    const FARMMAIN::RucksackSlot peek = manager->PeekPlacedItemAt(MapPosition{5, 80.0f, 80.0f});
    EXPECT_EQ(peek.itemId, FARMMAIN::ForageSpawns::ItemOf(data.forage.areaLists[5][0]).itemId);
    EXPECT_EQ(data.forage.areaLists[5].size(), 1u);
    ASSERT_TRUE(peek.HoldsItem());
    EXPECT_EQ(manager->PickUpAt(Pixel(5, 80, 80)).itemId, peek.itemId);
    EXPECT_TRUE(data.forage.areaLists[5].empty());
    EXPECT_EQ(objects.log, std::vector<std::string>{"placed"});
    EXPECT_FALSE(manager->PeekPlacedItemAt(MapPosition{12, 80.0f, 80.0f}).HoldsItem());
}

TEST_F(TileTest, WholeFieldAndPlacedObjectsAtOnce)
{
    Load(2);
    Obstacle(0, 0, FARMMAIN::kKindBranch);
    Obstacle(1, 0, FARMMAIN::kKindBranch);
    objects.log.clear();
    EXPECT_TRUE(manager->ChopAllWood(2, 0));
    EXPECT_EQ(data.farm.GetStock(), 2u);
    EXPECT_TRUE(objects.log.empty()) << "no refresh";
    EXPECT_FALSE(manager->ChopAllWood(2, 0));
    // Bare tiles answer a strike with 1, which counts as success here, whereas the second chop
    // above found no wood and returned false.
    EXPECT_TRUE(manager->StrikeAllRocks(2, 0)) << "bare tiles answer 1";

    // Away from the farm the manager passes each placed object to the player character, so without
    // one the call fails before anything is struck.
    EXPECT_FALSE(manager->StrikeAllRocks(5, 3)) << "no 3-D player";
    CCharaMng::Create();
    FakeStriker* player = charatest::SpawnPlayer<FakeStriker>();
    Place(5, 19, 10, 10, 5);
    Place(5, 20, 90, 10, 5);
    EXPECT_TRUE(manager->StrikeAllRocks(5, 3));
    EXPECT_EQ(player->struck, (std::vector<int32_t>{503, 503}));
    EXPECT_FALSE(manager->ChopAllWood(5, 1)) << "nothing gave";
    EXPECT_EQ(player->struck.back(), -501);
    // The character manager is a shared instance and would otherwise still be there for the next
    // test.
    delete CCharaMng::GetInstance();
}
