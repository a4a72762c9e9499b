// What the player's pick-up finds on a farm tile, over the real map
// manager behind the live services.
#include <gtest/gtest.h>

#include "rules/map/livecharaservices.h"
#include "rules/state/fieldtables.h"
#include "tilefixture.h"

using namespace managertest;

namespace {

using PickUpTest = FieldTest;

} // namespace

// The item depends on kind and stage together: a weed gives 317 as an object but 421 when seeded
// or withered, and kinds 50 and 46 give 421 even as objects.
TEST_F(PickUpTest, AKindMarkedForRipeOrObjectTilesYieldsOnlyThere)
{
    Load(2);
    const FARMMAIN::MAP::LiveCharaServices live;
    struct Case {
        uint32_t kind;
        int32_t type;
        int32_t item;
    };
    const Case cases[] = {
        {FARMMAIN::kKindWeed, FARMMAIN::kStageObject, 317},
        {FARMMAIN::kKindWeed, FARMMAIN::kStageSeeded, 421},
        {FARMMAIN::kKindWeed, FARMMAIN::kStageWithered, 421},
        {FARMMAIN::kKindHeavy, FARMMAIN::kStageObject, 374},
        {50, FARMMAIN::kStageObject, 421},
        {46, FARMMAIN::kStageObject, 421},
        {0, FARMMAIN::kStageRipe, 0},
        {0, FARMMAIN::kStageSeeded, 421},
    };
    for (const Case& c : cases) {
        FieldTile& tile = Tile(20, 10);
        // The same tile is set anew for each case, so nothing carries over from the one before.
        tile.SetObject(c.kind, c.type);
        // Copied before the call, as `tile` refers to the live tile and would show a change on
        // both sides of the comparison.
        const FieldTile before = tile;
        CharaServices::PickTile got;
        ASSERT_TRUE(live.GetPickUpTile(2, At(20, 10).x, At(20, 10).z, got)) << c.kind << " " << c.type;
        EXPECT_EQ(got.type, c.type);
        EXPECT_EQ(got.object, static_cast<int32_t>(c.kind));
        EXPECT_EQ(got.item, c.item) << c.kind << " " << c.type;
        EXPECT_EQ(tile.stage, before.stage) << "the tile stays as it is";
        EXPECT_EQ(tile.kind, before.kind);
    }
    FieldTile& spare = Tile(20, 10);
    // Harvesting, unlike looking, may change a tile, yet kind 50 yields no item and keeps its
    // stage.
    spare.SetObject(50, FARMMAIN::kStageObject);
    EXPECT_FALSE(spare.Harvest().HoldsItem());
    EXPECT_EQ(spare.stage, FARMMAIN::kStageObject);
}
