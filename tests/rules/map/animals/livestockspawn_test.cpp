/*
 * Fills the coop with a hen and a rabbit and the barn with a cow and a sheep, builds map 2 from
 * those records, and expects an object of the right class at a fixed index for each, bound to its
 * record and standing at its position.
 */
#include <gtest/gtest.h>

#include "rules/map/livestockobject.h"
#include "rules/map/manager/managerfixture.h"

namespace {

using FARMMAIN::AnimalRecord;
using FARMMAIN::MAP::CowObject;
using FARMMAIN::MAP::HenObject;
using FARMMAIN::MAP::RabitObject;
using FARMMAIN::MAP::SheepObject;

class LivestockSpawnTest : public managertest::ManagerTest {};

TEST_F(LivestockSpawnTest, TheSpawnerBuildsCoopAndBarnAnimalsFromTheirRecords)
{
    ASSERT_EQ(data.farm.coop.AddHen(AnimalRecord::MakeHen({2, 300.0f, 300.0f, 0}, 10, 0, 0)), 0);
    ASSERT_EQ(data.farm.coop.AddRabbit(AnimalRecord::MakeRabbit({2, 320.0f, 300.0f, 0}, 10, 0, 0)), 1);
    ASSERT_EQ(data.farm.barn.AddCow(AnimalRecord::MakeCow({2, 400.0f, 300.0f, 0}, 40, 0, 0)), 0);
    ASSERT_EQ(data.farm.barn.AddSheep(AnimalRecord::MakeSheep({2, 450.0f, 300.0f, 0}, 30, 0, 0)), 1);
    // The pixel checks at the end rest on these positions: coop slot 1 stands at 300 + 20 = 320,
    // barn slot 0 at 400.
    for (int slot = 0; slot < 2; ++slot) {
        data.farm.coop.GetAnimal(slot)->SetPosition({2, 300.0f + 20.0f * slot, 300.0f, 0});
        data.farm.barn.GetAnimal(slot)->SetPosition({2, 400.0f + 50.0f * slot, 300.0f, 0});
    }
    Build(2);
    // Coop slots begin at index 60 and barn slots at 68. The cast gives null both for an empty
    // index and for another class.
    auto* hen = dynamic_cast<HenObject*>(manager->GetObject(60));
    auto* rabbit = dynamic_cast<RabitObject*>(manager->GetObject(61));
    auto* cow = dynamic_cast<CowObject*>(manager->GetObject(68));
    auto* sheep = dynamic_cast<SheepObject*>(manager->GetObject(69));
    ASSERT_NE(hen, nullptr);
    ASSERT_NE(rabbit, nullptr);
    ASSERT_NE(cow, nullptr);
    ASSERT_NE(sheep, nullptr);
    EXPECT_EQ(hen->GetRecord(), data.farm.coop.GetAnimal(0));
    EXPECT_EQ(sheep->GetRecord(), data.farm.barn.GetAnimal(1));
    EXPECT_EQ(cow->GetPixelX(), 400);
    EXPECT_EQ(rabbit->GetPixelX(), 320);
}

} // namespace
