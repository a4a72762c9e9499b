/*
 * Checks that constructing the map manager brings up a real background task through the task
 * manager and the scene factory. The fixture installs the factory and registers the scene task
 * before any test calls Build, since the task is created during that call.
 */
#include <gtest/gtest.h>

#include "game/field/ctaskbg.h"
#include "managerfixture.h"
#include "rules/map/bgmanager.h"
#include "storage/scene/scenefactory.h"
#include "sys/task/ctaskmng.h"

namespace {

using managertest::ManagerTest;

// The task manager with the scene factory, as start-up sets it.
class BackgroundTaskTest : public ManagerTest {
protected:
    BackgroundTaskTest()
    {
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        CTaskBG::RegisterSceneTask();
        tasks = std::make_unique<pel::CTaskMng>();
    }
    ~BackgroundTaskTest() override
    {
        // The map manager goes first, while the task manager still exists. Left to the implicit
        // order, the tasks member of this derived class would be destroyed before the base
        // fixture's manager.
        manager.reset();
        tasks.reset();
        pel::UnregisterSceneTask(CTaskBG::kTaskId);
        pel::UnregisterSceneTask(CTaskBG::kAltTaskId);
        pel::CTaskMng::SetTaskFactory(nullptr);
    }
    std::unique_ptr<pel::CTaskMng> tasks;
};

TEST_F(BackgroundTaskTest, TheManagersConstructionCreatesARealBackgroundTask)
{
    Build();
    auto* task = dynamic_cast<CTaskBG*>(pel::CTaskMng::FindTask(CTaskBG::kTaskId));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(CTaskBG::GetInstance(), task);
    EXPECT_EQ(pel::CTaskMng::GetTaskPriority(CTaskBG::kTaskId), 100);
    // The area switch of the map load reached it: the stage is current.
    EXPECT_EQ(GetCurrentStageId(), manager->GetBgManager().GetLoadedStageId());

    // A second build, now on map 2, must again leave the registered task and the current instance
    // as one object.
    Build(2);
    auto* next = dynamic_cast<CTaskBG*>(pel::CTaskMng::FindTask(CTaskBG::kTaskId));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(CTaskBG::GetInstance(), next);
}

} // namespace
