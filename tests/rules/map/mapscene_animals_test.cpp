/*
 * Checks that removing an animal marks it as away, that the scene then reports its index, and that
 * placing it again clears the mark.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"

using namespace FARMMAIN;

namespace {

TEST(MapSceneAnimals, AwayMarksByKind)
{
    FarmMain main(std::make_unique<FarmMainData>());
    FarmMainData& d = *main.GetFarmMainData();
    MAP::MapScene scene(&d);
    ASSERT_EQ(d.farm.barn.AddCow(AnimalRecord::MakeCow({38, 0.0f, 0.0f, 0}, 10, 0, 0)), 0);
    ASSERT_EQ(d.dogs.AddDog(AnimalRecord::MakeDog(u"Rex", 0, {2, 0.0f, 0.0f, 0})), 0);

    for (int32_t kind : {0, 1, 2, 3, 4, 5, 6, -1}) {
        EXPECT_EQ(scene.GetNewAnimalIndex(kind), -1) << kind;
    }
    // The cow is removed under kind 1 but reported under kind 2, so the two calls do not number
    // animals alike.
    scene.RemoveAnimal(1, 0);
    scene.RemoveAnimal(4, 0);
    scene.RemoveAnimal(9, 0); // no such kind
    EXPECT_EQ(scene.GetNewAnimalIndex(2), 0);
    EXPECT_EQ(scene.GetNewAnimalIndex(4), 0);
    EXPECT_EQ(scene.GetNewAnimalIndex(3), -1);
    scene.PlaceNewAnimal(2);
    scene.PlaceNewAnimal(4);
    EXPECT_EQ(scene.GetNewAnimalIndex(1), -1);
    EXPECT_EQ(scene.GetNewAnimalIndex(4), -1);

    // Kind 0 depends on player variable 684, not on a removal.
    main.GetPlayer().SetVar(684, 1);
    EXPECT_EQ(scene.GetNewAnimalIndex(0), 0);
}

} // namespace
