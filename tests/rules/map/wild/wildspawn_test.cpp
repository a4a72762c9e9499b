/*
 * Checks the round trip of wild spawn slots between the farm data and the map objects built by the
 * manager. Building moves slots into a holder and sets their kind to 0; destroying the manager
 * writes the holder's entries back. Separate checks show that fresh and loaded data start with
 * empty slots.
 */
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "rules/map/manager/managerfixture.h"
#include "rules/map/objectspawner.h"
#include "rules/map/wildanimals.h"
#include "rules/state/farmmaindata.h"

namespace wildtest {
namespace {

namespace Index = FARMMAIN::MAP::ObjectIndex;

class WildSpawnTest : public managertest::ManagerTest {};

TEST_F(WildSpawnTest, TheManagerBuildsBothHoldersAndTheMapZeroOneTakesItsSlots)
{
    EXPECT_EQ(FARMMAIN::MAP::SpawnKindOf(Index::kFirstWild), FARMMAIN::MAP::SpawnKind::kWildAnimals);
    // The slots must be filled before Build, because the holder reads them while it is being
    // built.
    data.wildSpawns[0] = {4, 2, 120, 130, -1, 255};
    data.wildSpawns[1] = {8, 0, 50, 60, -1, 255};
    Build(0);
    MapObject* holder = manager->GetObject(Index::kFirstWild);
    MapObject* forest = manager->GetObject(Index::kFirstWild + 1);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(holder->GetMapId(), 0);
    EXPECT_EQ(forest->GetMapId(), 3);
    const auto shown = FARMMAIN::MAP::InspectWildAnimals(*holder);
    ASSERT_TRUE(shown.has_value());
    ASSERT_EQ(shown->entries.size(), 1u);
    EXPECT_EQ(shown->entries[0].kind, 4);
    EXPECT_EQ(data.wildSpawns[0].kind, 0);
    EXPECT_EQ(data.wildSpawns[1].kind, 0) << "read by the map 0 holder, so lost";
    EXPECT_FALSE(FARMMAIN::MAP::InspectWildAnimals(*forest)->hasDisplay);

    // The map objects go with the manager, so holder and forest dangle from here on and must not
    // be used.
    manager.reset();
    EXPECT_EQ(data.wildSpawns[0].kind, 4) << "the holder writes its entries back as it goes";
    EXPECT_EQ(data.wildSpawns[0].x, 120);
    EXPECT_EQ(data.wildSpawns[0].direction, 2);
}

TEST(WildSpawnSlots, ANewGameAndEveryLoadStartEmpty)
{
    const auto fresh = std::make_unique<FarmMainData>();
    for (const FARMMAIN::WildSpawnSlot& slot : fresh->wildSpawns) {
        EXPECT_EQ(slot.kind, 0);
    }
    auto saved = std::make_unique<FarmMainData>();
    saved->wildSpawns[0].kind = 3;
    saved->wildSpawns[2].kind = 9;
    // Slots 0 and 2 are both set in the source, so a load that cleared just the first slot would
    // fail below.
    const auto loaded = std::make_unique<FarmMainData>(FarmMainData::FromSaveCopy(*saved));
    for (const FARMMAIN::WildSpawnSlot& slot : loaded->wildSpawns) {
        EXPECT_EQ(slot.kind, 0);
    }
}

} // namespace
} // namespace wildtest
