/*
 * Runs a map scene with one dwarf set up on the player's map and checks two calls on it: whether
 * the dwarf is idle, and showing its work effect. The dwarf record is filled before the scene is
 * built and run, and the tests then reach that dwarf as object 46. Effects go through the global
 * main game instance, which the fixture's task provides.
 */
#include <gtest/gtest.h>

#include <memory>

#include "effect/ceffectmng.h"
#include "peb/pebwriter.h"
#include "game/field/ctaskmaingame.h"
#include "rules/map/dwarfobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/farmmaindata.h"

namespace {

namespace MAP = FARMMAIN::MAP;

// The main game as the dwarfs reach it: only its effect manager.
class DwarfEffectTask : public CTaskMainGame {
public:
    // Takes the global instance for its own lifetime; the destructor clears it so that no later
    // test meets a dead pointer.
    DwarfEffectTask() { CTaskMainGame::SetInstance(this); }
    ~DwarfEffectTask() override { CTaskMainGame::SetInstance(nullptr); }
    CEffectMng* GetCommonEffectMng() const override { return effects; }
    CEffectMng* effects = nullptr;
};

class SceneDwarfTest : public ::testing::Test {
protected:
    SceneDwarfTest()
    {
        FARMMAIN::FarmMainData& data = *main->GetFarmMainData();
        data.player.location.mapId = 2;
        FARMMAIN::DwarfRecord& dwarf = data.villagers.dwarfs[0];
        dwarf.location = {2, 300.0f, 300.0f, 0};
        dwarf.job = 1;
        dwarf.jobDays = 3;
        dwarf.SetState2(500);
        task.effects = &effects;
        scene = std::make_unique<MAP::MapScene>(&data);
        scene->Run();
    }
    ~SceneDwarfTest() override { scene.reset(); }
    FARMMAIN::FarmMainData& Data() { return *main->GetFarmMainData(); }

    std::unique_ptr<FARMMAIN::FarmMain> main =
        std::make_unique<FARMMAIN::FarmMain>(std::make_unique<FARMMAIN::FarmMainData>());
    // Declared before effects, which is built from these bytes, so they exist first and are
    // destroyed later.
    const std::vector<uint8_t> effectFile = pel::pebw::NamedEffects({MAP::DwarfObject::kWorkEffect});
    CEffectMng effects{effectFile};
    DwarfEffectTask task;
    std::unique_ptr<MAP::MapScene> scene;
};

TEST_F(SceneDwarfTest, QueryDwarfAsksWhetherTheDwarfHasNothingToDo)
{
    ASSERT_NE(dynamic_cast<MAP::DwarfObject*>(scene->GetMapManager()->GetObject(46)), nullptr);
    EXPECT_TRUE(scene->QueryDwarf(46));
    // No dwarf was set up for 45 or 53, so a false answer does not by itself mean a busy dwarf.
    EXPECT_FALSE(scene->QueryDwarf(45));
    EXPECT_FALSE(scene->QueryDwarf(53));
    Data().farm.TileAt(3, 3) = FARMMAIN::FieldTile::Make(1, 1, 2);
    EXPECT_FALSE(scene->QueryDwarf(46)) << "a dry crop waits";
    // Clearing the tile removes the first reason for false, which leaves the held job as the only
    // one.
    Data().farm.TileAt(3, 3) = FARMMAIN::FieldTile{};
    Data().villagers.dwarfKeys.Set(0, {2, 1, 1});
    EXPECT_FALSE(scene->QueryDwarf(46)) << "a job is held";
}

TEST_F(SceneDwarfTest, TheWorkEffectShowsOnlyWhileTheMapRuns)
{
    MAP::FarmMainMapManager_Implement* manager = scene->GetMapManager();
    // With a display present, the empty effect list below can be put down to the freeze.
    ASSERT_NE(manager->GetObject(46)->GetDisplay(), nullptr);
    manager->Freeze();
    scene->ShowObjectMarker(46, 4, -8);
    EXPECT_TRUE(effects.GetLiveEffects().empty());
    manager->Unfreeze();
    scene->ShowObjectMarker(46, 4, -8);
    ASSERT_EQ(effects.GetLiveEffects().size(), 1u);
    EXPECT_EQ(effects.GetLiveEffects()[0]->colour.b, 1.0f) << "dwarf 0 is blue";
    EXPECT_EQ(manager->GetObject(46)->GetPixelX(), 300) << "the dwarf does not move";
    scene->ShowObjectMarker(53, 0, 0);
    EXPECT_EQ(effects.GetLiveEffects().size(), 1u);
}

} // namespace
