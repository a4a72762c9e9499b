#pragma once

#include <cstddef>
#include <memory>

#include "sys/csingleton.h"
#include "sys/task/ctask.h"

namespace pel {

// The task manager. Its state (the task list, the focus ids, the factory
// hooks) is process-wide; the singleton object marks its lifetime: its
// constructor creates the list lock and its destructor destroys every task.
// Everything runs on the game thread.
class CTaskMng : public CSingleton<CTaskMng> {
public:
    using Factory = CTask* (*)(int id);
    using FactoryWithParam = CTask* (*)(int id, int param);
    using TaskVisitor = void (*)(CTask* task, void* user);

    // A managed record, held by the list (and by itself while parked).
    struct CManagedTask {
        std::unique_ptr<CTask> task;
        int32_t priority = 0;
        bool dead = false;
        // Links of the list. A removed record keeps its next link so that a
        // walk standing on it can still go on.
        std::shared_ptr<CManagedTask> next;
        CManagedTask* prev = nullptr;
        bool linked = false;
        // Walks standing on the record; a record removed while one does
        // holds itself in `parked` until the last of them leaves it.
        int32_t walkers = 0;
        std::shared_ptr<CManagedTask> parked;
    };

    CTaskMng();
    ~CTaskMng() override;

    // Factory hooks, set before the manager is created.
    static void SetTaskFactory(Factory factory);
    static void SetTaskFactoryWithParam(FactoryWithParam factory);

    static CTask* CreateTask(int id, int priority);
    static CTask* CreateTaskWithParam(int id, int param, int priority);

    static void KillTask(CTask* task);
    static void KillTaskById(int id);
    static void KillTasksById(int id);

    static bool ExistsTask(int id);
    static CTask* FindTask(int id);
    static int GetTaskPriority(int id);
    static void ForEachTaskWithId(int id, TaskVisitor visitor, void* user);
    static bool HasDeadTasks();

    static void UpdateAll(float dt);
    static void DrawAll();
    static void Sweep();

    // Focus: while set, only tasks with id 0, the focus id or an allowed id
    // are updated. Returns the previous focus id.
    static int SetFocusTaskId(int id);
    static int GetFocusTaskId();
    // True when added or already present; false when all entries are taken.
    static bool AddAllowedTaskId(int id);
    // 0 clears every entry.
    static void RemoveAllowedTaskId(int id);
    static bool IsAllowedTaskId(int id);

    static std::size_t GetTaskCount();

private:
    static CTask* Insert(CTask* task, int id, int priority);
};

} // namespace pel
