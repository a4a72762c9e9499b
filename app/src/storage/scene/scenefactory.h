#pragma once

#include "sys/task/ctask.h"

namespace pel {

// The one place that knows which class stands behind a task id. Each
// subsystem registers its scenes with an explicit call at start-up; an id
// nobody registered creates nothing.
using SceneConstructor = CTask* (*)();

void RegisterSceneTask(int id, SceneConstructor constructor);
void UnregisterSceneTask(int id);
void ClearSceneTasks();

// The task manager's factory hooks: a constructed task, not started; null
// for an unknown id. The task id is set by the manager afterwards.
CTask* CreateSceneTask(int id);
CTask* CreateSceneTaskWithParam(int id, int param);

// Registers the engine's own tasks: the bare value holder (10001) and the
// screen fade (15000).
void RegisterEngineSceneTasks();

} // namespace pel
