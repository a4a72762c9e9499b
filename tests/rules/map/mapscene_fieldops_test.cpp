/*
 * Checks that map switches and the displayed item reach the farm record through a scene that was
 * built but not run, and that its message buffer has a fixed size.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"

using namespace FARMMAIN;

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
    // The same switch 30 that was refused now sets the mark, so the level is read at each call and
    // not when the scene is built.
    d.farm.house.level = 2;
    scene.SetMapSwitch(30);
    EXPECT_EQ(d.farm.house.GetLevel2Mark(), 1);
    scene.SetDisplayedItem(12);
    EXPECT_EQ(d.farm.house.GetDisplayedItem(), 12);
    EXPECT_EQ(scene.GetObjectMap(58), kMapNone);
    EXPECT_EQ(scene.GetObjectX(58), 0);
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
