// Engine script images from arbitrary bytes: a few frames of the machine
// with the game's banks and the engine's tasks. Bad images must end their
// script, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "storage/scene/scenefactory.h"
#include "storage/script/cscriptmng.h"
#include "storage/script/gamecommands.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pel::ClearSceneTasks();
    pel::RegisterEngineSceneTasks();
    pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
    pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
    {
        pel::CTaskMng tasks;
        pel::CPeripheral peripheral;
        pel::CScriptMng scripts;
        pel::RegisterScriptCommands();
        pel::CScriptMng::CreateOwnedScript("fuzz", std::vector<uint8_t>(data, data + size));
        for (int frame = 0; frame < 3; ++frame) {
            if (pel::CTaskMng::HasDeadTasks()) pel::CTaskMng::Sweep();
            pel::CScriptMng::Update();
            pel::CTaskMng::UpdateAll(1.0f / 60);
            pel::CTaskMng::DrawAll();
        }
    }
    pel::ReleaseResidentArchives();
    return 0;
}
