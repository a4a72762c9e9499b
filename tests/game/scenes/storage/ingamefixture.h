#pragma once

// What a storage scene needs to run inside the real main game: an empty
// script table, the pad's bindings, the render manager, the field's
// background and the main game's task registered.

#include <cstdint>
#include <vector>

#include "escript/escript.h"
#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/playerarrival.h"
#include "render/manager/crendermanager.h"
#include "rules/script/scripttable.h"

namespace ingametest {

class MainGameHarness {
public:
    void Start()
    {
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        CreateRenderManager();
        CTaskBG::SetInstance(&bg);
        CMainGameTask::RegisterSceneTask();
    }
    // Ends the scene's task and the main game, then undoes Start.
    void Stop(int32_t sceneTask)
    {
        pel::CTaskMng::KillTasksById(sceneTask);
        pel::CTaskMng::KillTasksById(CMainGameTask::kTaskId);
        pel::CTaskMng::Sweep();
        CTaskBG::SetInstance(nullptr);
        delete CRenderManager::GetInstance();
        pel::UnregisterSceneTask(CMainGameTask::kTaskId);
        pel::SetButtonBindingSource({});
        ClearPlayerPosition();
    }

    CTaskBG bg;
};

} // namespace ingametest
