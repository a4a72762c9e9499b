#include <gtest/gtest.h>

#include <memory>

#include "rules/map/recordingmapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/livegame.h"

using namespace FARMMAIN;
using maptest::RecordingMapScene;

namespace {

TEST(MapSceneFieldOps, SwitchesAndDisplayedItem)
{
    FarmMain main(std::make_unique<FarmMainData>());
    FarmMainData& d = *main.GetFarmMainData();
    MAP::MapScene scene(&d);
    scene.SetMapSwitch(30); // house below level 2: refused
    EXPECT_EQ(d.farm.house.GetLevel2Mark(), 0);
    for (int32_t map : {19, 40, 41, -1}) {
        scene.SetMapSwitch(map);
    }
    EXPECT_EQ(d.dailyMapMarks[0], 1);
    EXPECT_EQ(d.dailyMapMarks[1], 1);
    d.farm.house.level = 2;
    scene.SetMapSwitch(30);
    EXPECT_EQ(d.farm.house.GetLevel2Mark(), 1);
    scene.SetDisplayedItem(12);
    EXPECT_EQ(d.farm.house.GetDisplayedItem(), 12);
    EXPECT_EQ(scene.GetObjectMap(58), kMapNone);
    EXPECT_EQ(scene.GetObjectX(58), 0);
}

TEST(MapSceneFieldOps, AnimalsLeaveAndComeBackAsObjects)
{
    FarmMain main(std::make_unique<FarmMainData>());
    FarmMainData& d = *main.GetFarmMainData();
    ScopedLiveGame live(&d);
    RecordingMapScene scene(&d);
    ASSERT_EQ(d.farm.barn.AddSheep(AnimalRecord::MakeSheep({38, 0.0f, 0.0f, 0}, 10, 0, 0)), 0);
    ASSERT_EQ(d.farm.barn.AddSheep(AnimalRecord::MakeSheep({38, 0.0f, 0.0f, 0}, 10, 0, 0)), 1);
    ASSERT_EQ(d.dogs.AddDog(AnimalRecord::MakeDog(u"Rex", 60, {2, 0.0f, 0.0f, 0})), 0);

    // Past the capacity the barn would wrap onto another sheep.
    scene.SendAnimalAway(2, 9);
    scene.SendAnimalAway(2, -1);
    scene.SendAnimalAway(7, 0);
    EXPECT_EQ(scene.GetAwayAnimalIndex(2), -1);
    EXPECT_TRUE(scene.deletes.empty());

    scene.SendAnimalAway(2, 1);
    scene.SendAnimalAway(4, 0);
    using Pair = RecordingMapScene::Pair;
    EXPECT_EQ(scene.deletes, (std::vector<Pair>{{69, 0}, {53, 0}}));

    d.weatherToday = kWeatherRain;
    scene.BringAnimalBack(1);
    scene.BringAnimalBack(4);
    scene.BringAnimalBack(4); // nobody away any more
    scene.BringAnimalBack(9);
    EXPECT_EQ(scene.spawns, (std::vector<int32_t>{69, 53}));
    const MapPixel stall = d.farm.barn.GetSlotReturnPoint(1);
    const MapPixel home = AnimalRecord::GetDogHome(53);
    using Place = RecordingMapScene::Place;
    EXPECT_EQ(scene.places, (std::vector<Place>{{69, 38, stall.x, stall.y, 0}, {53, 30, home.x, home.y, 0}}));

    d.weatherToday = kWeatherSunny;
    scene.SendAnimalAway(4, 0);
    scene.BringAnimalBack(4);
    const MapPixel yard = AnimalRecord::GetDogYard(53);
    EXPECT_EQ(scene.places.back(), (Place{53, 2, yard.x, yard.y, 0}));
}

TEST(MapSceneFieldOps, MessageBufferHoldsNineHundredUnits)
{
    FarmMain main(std::make_unique<FarmMainData>());
    MAP::MapScene scene(main.GetFarmMainData());
    EXPECT_EQ(scene.GetMessageBuffer().size(), 900u);
    scene.PrintMessage(u"text", 256); // no message window: nothing happens
    EXPECT_EQ(scene.GetRequestCode(), MAP::kRequestIdle);
}

} // namespace
