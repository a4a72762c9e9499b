// Script commands 246 to 248 make the three dwarf games through the scene
// factory, each with the dwarf the script names.
#include <gtest/gtest.h>

#include <memory>

#include "game/minigame/cminigamedwarfbreed.h"
#include "game/minigame/cminigamedwarfharvest.h"
#include "game/minigame/cminigamedwarfwater.h"
#include "game/minigame/minigamescenes.h"
#include "rules/script/pres/presfixture.h"
#include "storage/scene/scenefactory.h"
#include "sys/task/ctaskmng.h"

namespace dwarfcommandtest {

TEST(DwarfGameCommands, EachCommandMakesItsGameWithTheDwarfOfTheScript)
{
    // The scenes and both factory hooks are in place before the script runs, because its commands
    // create the tasks through them.
    RegisterMinigameScenes();
    pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
    pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
    auto tasks = std::make_unique<pel::CTaskMng>();
    {
        // The three arguments differ, so a value passed to the wrong game would show up in the
        // GetParam checks below.
        prestest::Field field(prestest::Call(246, {47}) + prestest::Call(247, {48}) + prestest::Call(248, {50}) +
                              "end");
        // Only the script is stepped here; the tasks get no update, so they are inspected as they
        // were created.
        for (int frame = 0; frame < 10; ++frame) field.scene.Step();
        // The cast gives null both when no task has this id and when the task is of another class,
        // so the assertions below cover both.
        auto* breed = dynamic_cast<CMinigameDwarfBreed*>(pel::CTaskMng::FindTask(CMinigameDwarfBreed::kTaskId));
        auto* harvest = dynamic_cast<CMinigameDwarfHarvest*>(pel::CTaskMng::FindTask(CMinigameDwarfHarvest::kTaskId));
        auto* water = dynamic_cast<CMinigameDwarfWater*>(pel::CTaskMng::FindTask(CMinigameDwarfWater::kTaskId));
        ASSERT_NE(breed, nullptr);
        ASSERT_NE(harvest, nullptr);
        ASSERT_NE(water, nullptr);
        EXPECT_EQ(breed->GetParam(), 47);
        EXPECT_EQ(harvest->GetParam(), 48);
        EXPECT_EQ(water->GetParam(), 50);
        EXPECT_EQ(pel::CTaskMng::GetTaskPriority(CMinigameDwarfWater::kTaskId), 100);
        // Killed tasks are swept while the field is still alive, as it is destroyed at the end of
        // this block.
        for (int id : {CMinigameDwarfBreed::kTaskId, CMinigameDwarfHarvest::kTaskId, CMinigameDwarfWater::kTaskId}) {
            pel::CTaskMng::KillTasksById(id);
        }
        pel::CTaskMng::Sweep();
    }
    tasks.reset();
    pel::CTaskMng::SetTaskFactory(nullptr);
    pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
    // Scene registrations do not belong to the task manager, so resetting it leaves them; these
    // three ids are removed by hand.
    for (int id : {CMinigameDwarfBreed::kTaskId, CMinigameDwarfHarvest::kTaskId, CMinigameDwarfWater::kTaskId}) {
        pel::UnregisterSceneTask(id);
    }
}

} // namespace dwarfcommandtest
