// Intrusive per-frame task lists: linking, running, chains of tasks and the V-blank wait.
#include "rules/runtime/ctasklist.h"

cTask::~cTask()
{
    if (m_back != nullptr) {
        Unlink();
    }
}

void cTask::Unlink()
{
    *m_back = m_next;
    m_next->m_back = m_back;
}

cTaskList::cTaskList() : m_head(&m_sentinel) { Reset(); }

cTaskList::~cTaskList() { cTaskList::Clear(); }

void cTaskList::Reset()
{
    m_head = &m_sentinel;
    m_sentinel.m_back = &m_head;
    m_sentinel.m_next = &m_sentinel;
}

bool cTaskList::Run()
{
    cTask* task = m_head;
    // A task that takes the one after it out of this list would leave the
    // walk on an unlinked task or lead it to another list's sentinel (whose
    // forward link is itself); the pass ends there instead of crashing or
    // looping.
    while (task != &m_sentinel && task->m_back != nullptr && task->m_next != task) {
        cTask* next = task->m_next;
        if (!task->Run()) {
            Remove(task);
        }
        task = next;
    }
    return true;
}

void cTaskList::Add(cTask* task)
{
    if (task == nullptr || task == this) {
        return;
    }
    if (task->m_back != nullptr) {
        task->Unlink();
    }
    task->m_back = m_sentinel.m_back;
    *m_sentinel.m_back = task;
    task->m_next = &m_sentinel;
    m_sentinel.m_back = &task->m_next;
}

void cTaskList::Remove(cTask* task)
{
    if (task == nullptr || task->m_back == nullptr) {
        return;
    }
    task->Unlink();
    task->m_back = nullptr;
    task->m_next = nullptr;
}

void cTaskList::Clear()
{
    cTask* task = m_head;
    // A task that takes the one after it out of this list would leave the
    // walk on an unlinked task or lead it to another list's sentinel (whose
    // forward link is itself); the pass ends there instead of crashing or
    // looping.
    while (task != &m_sentinel && task->m_back != nullptr && task->m_next != task) {
        cTask* next = task->m_next;
        task->m_back = nullptr;
        task->m_next = nullptr;
        task = next;
    }
    Reset();
}

cTaskList::Chain cTaskList::TakeChain()
{
    Chain chain;
    if (!IsEmpty()) {
        chain.first = m_head;
        chain.lastNext = m_sentinel.m_back;
    }
    Reset();
    return chain;
}

void cTaskList::AppendChain(const Chain& chain)
{
    if (chain.first == nullptr) {
        return;
    }
    *m_sentinel.m_back = chain.first;
    chain.first->m_back = m_sentinel.m_back;
    *chain.lastNext = &m_sentinel;
    m_sentinel.m_back = chain.lastNext;
}

void cTaskList::Splice(cTaskList* other)
{
    if (other == nullptr || other == this) {
        return;
    }
    AppendChain(other->TakeChain());
}

void cTaskList::Swap(cTaskList* other)
{
    if (other == nullptr || other == this) {
        return;
    }
    const Chain mine = TakeChain();
    const Chain theirs = other->TakeChain();
    AppendChain(theirs);
    other->AppendChain(mine);
}

void WaitVBlank()
{
    HandheldWaitInterrupt(1, 1);
    if (!HasHandheldVBlankHook()) {
        return;
    }
    if (HandheldInterruptHandler vblank = HandheldGetInterruptHandler(0)) {
        vblank();
    }
    CallHandheldVBlankHook();
}
