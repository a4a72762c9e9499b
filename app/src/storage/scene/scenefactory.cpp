// The scene factory: the table of task ids to constructors and the engine's own tasks.
#include "storage/scene/scenefactory.h"

#include <map>
#include <new>

#include "render/fade/ctaskfade.h"
#include "storage/scene/capptask.h"

namespace pel {

namespace {

std::map<int, SceneConstructor>& Table()
{
    // Built on first use, so registration works even from another file's static initialiser.
    static std::map<int, SceneConstructor> table;
    return table;
}

// Running out of memory gives null here rather than an exception, so callers see the same result
// as for an unknown id.
CTask* MakeAppTask() { return new (std::nothrow) CAppTask; }
CTask* MakeFade() { return new (std::nothrow) CTaskFade; }

} // namespace

void RegisterSceneTask(int id, SceneConstructor constructor)
{
    if (constructor) {
        // Registering an id again replaces its constructor; a null constructor removes the entry.
        Table()[id] = constructor;
    } else {
        Table().erase(id);
    }
}

void UnregisterSceneTask(int id) { Table().erase(id); }
void ClearSceneTasks() { Table().clear(); }

CTask* CreateSceneTask(int id)
{
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : it->second();
}

CTask* CreateSceneTaskWithParam(int id, int param)
{
    CTask* task = CreateSceneTask(id);
    // The constructor itself may also return null, so a found id does not guarantee a task.
    if (task) {
        task->SetParam(param);
    }
    return task;
}

void RegisterEngineSceneTasks()
{
    RegisterSceneTask(CAppTask::kResidentTaskId, &MakeAppTask);
    RegisterSceneTask(CTaskFade::kTaskId, &MakeFade);
}

} // namespace pel
