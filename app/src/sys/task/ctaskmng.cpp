// The task manager: the process-wide task list, focus ids, factories and the sweep.
#include "sys/task/ctaskmng.h"

#include <array>

#include "sys/thread/cwinthreadsync.h"

namespace pel {

namespace {

using Record = CTaskMng::CManagedTask;
using RecordRef = std::shared_ptr<Record>;

struct TaskList {
    RecordRef head;
    Record* tail = nullptr;
    std::size_t count = 0;
    CCrossCThreadSync* mutex = nullptr;
    int focusId = 0;
    std::array<int, 8> allowedIds{};
    CTaskMng::Factory factory = nullptr;
    CTaskMng::FactoryWithParam factoryWithParam = nullptr;
};

TaskList g_list;

// The record a walk visits after `rec`: its successor while it is linked,
// else the first linked record along the links it kept when removed.
Record* NextOf(const Record* rec)
{
    Record* next = rec->next.get();
    if (!rec->linked) {
        while (next && !next->linked) {
            next = next->next.get();
        }
    }
    return next;
}

// A walk leaves the record; the last to leave a removed one releases it
// (and with it the records it kept linked, unless others hold them).
void Unpin(Record* rec)
{
    if (--rec->walkers == 0 && rec->parked) {
        RecordRef drop = std::move(rec->parked);
    }
}

// Visits every record in list order, pinning the one it is on, so the
// visited record survives kills and sweeps made by the visit. The next
// record is pinned before the current one is left: the current one may be
// all that keeps it.
template <class F>
void Walk(F&& f)
{
    Record* rec = g_list.head.get();
    if (rec != nullptr) {
        ++rec->walkers;
    }
    while (rec != nullptr) {
        const bool stop = f(*rec);
        Record* next = stop ? nullptr : NextOf(rec);
        if (next != nullptr) {
            ++next->walkers;
        }
        Unpin(rec);
        rec = next;
    }
}

bool IsGreaterOrEqual(int32_t a, int32_t b)
{
    return static_cast<uint32_t>(a) >= static_cast<uint32_t>(b);
}

void Unlink(Record* rec, RecordRef& owner)
{
    // `owner` is the reference that held rec (head or prev->next).
    RecordRef self = std::move(owner);
    owner = rec->next;
    if (rec->next) {
        rec->next->prev = rec->prev;
    } else {
        g_list.tail = rec->prev;
    }
    rec->prev = nullptr;
    rec->linked = false;
    --g_list.count;
    if (rec->walkers > 0) {
        rec->parked = std::move(self);
    }
    // Dropping `self` destroys the record and its task unless a walk stands
    // on it or the caller holds it.
}

RecordRef& OwnerOf(Record* rec)
{
    return rec->prev ? rec->prev->next : g_list.head;
}

} // namespace

CTaskMng::CTaskMng()
{
    if (g_list.mutex == nullptr) {
        g_list.mutex = CreateSyncObject(0, nullptr, 0, 0);
    }
}

CTaskMng::~CTaskMng()
{
    // Empty the list first, so kills issued by task destructors find
    // nothing, then release the records in list order.
    RecordRef rec = std::move(g_list.head);
    g_list.tail = nullptr;
    g_list.count = 0;
    while (rec) {
        RecordRef next = std::move(rec->next);
        rec->prev = nullptr;
        rec->linked = false;
        rec.reset();
        rec = std::move(next);
    }
    DeleteSyncObject(&g_list.mutex);
}

void CTaskMng::SetTaskFactory(Factory factory) { g_list.factory = factory; }
void CTaskMng::SetTaskFactoryWithParam(FactoryWithParam factory) { g_list.factoryWithParam = factory; }

CTask* CTaskMng::Insert(CTask* task, int id, int priority)
{
    {
        ScopedSyncLock lock(g_list.mutex);
        auto rec = std::make_shared<Record>();
        rec->task.reset(task);
        rec->priority = priority;
        rec->linked = true;
        // The list is kept sorted, descending as unsigned; a new record goes
        // after every record of equal priority (a stable sort's result).
        Record* after = g_list.tail;
        while (after && !IsGreaterOrEqual(after->priority, priority)) {
            after = after->prev;
        }
        RecordRef& slot = after ? after->next : g_list.head;
        rec->next = std::move(slot);
        rec->prev = after;
        if (rec->next) {
            rec->next->prev = rec.get();
        } else {
            g_list.tail = rec.get();
        }
        slot = std::move(rec);
        ++g_list.count;
    }
    task->SetValue(CTask::kValueId, id);
    task->Start();
    return task;
}

CTask* CTaskMng::CreateTask(int id, int priority)
{
    if (g_list.factory == nullptr) {
        return nullptr;
    }
    CTask* task = g_list.factory(id);
    if (task == nullptr) {
        return nullptr;
    }
    return Insert(task, id, priority);
}

CTask* CTaskMng::CreateTaskWithParam(int id, int param, int priority)
{
    if (g_list.factoryWithParam == nullptr) {
        return nullptr;
    }
    CTask* task = g_list.factoryWithParam(id, param);
    if (task == nullptr) {
        return nullptr;
    }
    task->SetParam(param);
    return Insert(task, id, priority);
}

void CTaskMng::KillTask(CTask* task)
{
    if (task == nullptr) {
        return;
    }
    if (task->GetId() == g_list.focusId) {
        g_list.focusId = 0;
    }
    ScopedSyncLock lock(g_list.mutex);
    for (Record* rec = g_list.head.get(); rec; rec = rec->next.get()) {
        if (rec->task.get() == task) {
            task->SetStopFlags(CTask::kStopUpdate | CTask::kStopDraw);
            rec->dead = true;
            break;
        }
    }
}

void CTaskMng::KillTaskById(int id)
{
    if (CTask* task = FindTask(id)) {
        KillTask(task);
    }
}

void CTaskMng::KillTasksById(int id)
{
    Walk([id](Record& rec) {
        if (!rec.dead && rec.task->GetId() == id) {
            KillTask(rec.task.get());
        }
        return false;
    });
}

bool CTaskMng::ExistsTask(int id) { return FindTask(id) != nullptr; }

CTask* CTaskMng::FindTask(int id)
{
    CTask* found = nullptr;
    Walk([&](Record& rec) {
        if (!rec.dead && rec.task->GetId() == id) {
            found = rec.task.get();
            return true;
        }
        return false;
    });
    return found;
}

int CTaskMng::GetTaskPriority(int id)
{
    ScopedSyncLock lock(g_list.mutex);
    for (Record* rec = g_list.head.get(); rec; rec = rec->next.get()) {
        if (!rec->dead && rec->task->GetId() == id) {
            return rec->priority;
        }
    }
    return 0;
}

void CTaskMng::ForEachTaskWithId(int id, TaskVisitor visitor, void* user)
{
    if (visitor == nullptr) {
        return;
    }
    Walk([&](Record& rec) {
        if (!rec.dead && rec.task->GetId() == id) {
            visitor(rec.task.get(), user);
        }
        return false;
    });
}

bool CTaskMng::HasDeadTasks()
{
    for (Record* rec = g_list.head.get(); rec; rec = rec->next.get()) {
        if (rec->dead) {
            return true;
        }
    }
    return false;
}

void CTaskMng::UpdateAll(float dt)
{
    Walk([dt](Record& rec) {
        if (!rec.task->IsStopped(CTask::kStopUpdate)) {
            rec.task->Update(dt);
        }
        return false;
    });
}

void CTaskMng::DrawAll()
{
    Walk([](Record& rec) {
        if (!rec.task->IsStopped(CTask::kStopDraw)) {
            rec.task->Draw();
        }
        return false;
    });
}

void CTaskMng::Sweep()
{
    ScopedSyncLock lock(g_list.mutex);
    RecordRef rec = g_list.head;
    while (rec) {
        RecordRef next = rec->next;
        if (rec->dead && rec->linked) {
            Unlink(rec.get(), OwnerOf(rec.get()));
            // Destroys the task here (under the lock) unless a walk holds
            // the record; its destructor may kill other tasks.
            rec.reset();
        }
        rec = std::move(next);
    }
}

int CTaskMng::SetFocusTaskId(int id)
{
    int previous = g_list.focusId;
    g_list.focusId = id;
    return previous;
}

int CTaskMng::GetFocusTaskId() { return g_list.focusId; }

bool CTaskMng::AddAllowedTaskId(int id)
{
    if (IsAllowedTaskId(id)) {
        return true;
    }
    for (int& entry : g_list.allowedIds) {
        if (entry == 0) {
            entry = id;
            return true;
        }
    }
    return false;
}

void CTaskMng::RemoveAllowedTaskId(int id)
{
    for (int& entry : g_list.allowedIds) {
        if (id == 0 || entry == id) {
            entry = 0;
        }
    }
}

bool CTaskMng::IsAllowedTaskId(int id)
{
    if (id == 0) {
        return false;
    }
    for (int entry : g_list.allowedIds) {
        if (entry == id) {
            return true;
        }
    }
    return false;
}

std::size_t CTaskMng::GetTaskCount() { return g_list.count; }

} // namespace pel
