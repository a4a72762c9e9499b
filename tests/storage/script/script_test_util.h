#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pelscript/pelscript.h"
#include "storage/script/cscriptmng.h"
#include "storage/script/gamecommands.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"

// A script manager, task manager and peripheral for one test, with the
// game's banks installed and the scene factory as the task factory.
class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        pel::ClearSceneTasks();
        pel::RegisterEngineSceneTasks();
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        pel::CScriptMng::SetBootHook(bootHook);
        tasks = std::make_unique<pel::CTaskMng>();
        peripheral = std::make_unique<pel::CPeripheral>();
        scripts = std::make_unique<pel::CScriptMng>();
        pel::RegisterScriptCommands();
    }
    void TearDown() override
    {
        scripts.reset();
        tasks.reset();
        peripheral.reset();
        pel::ReleaseResidentArchives();
        pel::ClearSceneTasks();
    }

    // Assembles `source` and starts it as a script named `name`.
    pel::CScript* Start(const std::string& source, const std::string& name = "test")
    {
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_TRUE(pelscript::Assemble(source, image, error)) << error;
        return pel::CScriptMng::CreateOwnedScript(name, std::move(image));
    }

    // One frame as the game thread runs it.
    void Frame()
    {
        if (pel::CTaskMng::HasDeadTasks()) {
            pel::CTaskMng::Sweep();
        }
        pel::CScriptMng::Update();
        pel::CTaskMng::UpdateAll(1.0f / 60);
        pel::CTaskMng::DrawAll();
    }

    pel::CScriptMng::BootHook bootHook = nullptr;
    std::unique_ptr<pel::CTaskMng> tasks;
    std::unique_ptr<pel::CPeripheral> peripheral;
    std::unique_ptr<pel::CScriptMng> scripts;
};
