#pragma once

#include <cstdint>

#include "rules/runtime/handheld.h"

// Cooperative per-frame tasks of the game-rule layer, kept in intrusive
// lists with a sentinel. A task does not own its list and a list does not
// own its tasks; deleting either detaches the other.
class cTask {
public:
    cTask() = default;
    // Takes the task out of its list (the neighbours are joined).
    virtual ~cTask();

    cTask(const cTask&) = delete;
    cTask& operator=(const cTask&) = delete;

    // One frame of work; false takes the task out of its list. A task that
    // deletes itself during its run must return true (its destructor has
    // already taken it out).
    virtual bool Run() = 0;

    bool IsLinked() const { return m_back != nullptr; }
    cTask* GetNext() const { return m_next; }
    // The link that points at this task, and this task's own forward link.
    cTask* const* GetBackLink() const { return m_back; }
    cTask* const* GetForwardLink() const { return &m_next; }

private:
    friend class cTaskList;

    // Joins the neighbours; the task's own links are left as they are.
    void Unlink();

    cTask** m_back = nullptr;
    cTask* m_next = nullptr;
};

// A list of tasks, itself a task: linked into another list it runs all its
// tasks when its turn comes, and always stays in that list.
class cTaskList : public cTask {
public:
    cTaskList();
    // Detaches every task, then leaves the list that holds this one.
    ~cTaskList() override;

    // Runs every task in order; returns true.
    bool Run() override;
    // Moves the task to the end of this list, out of any list holding it.
    virtual void Add(cTask* task);
    // Takes the task out of whatever list holds it; no effect when it is in
    // none.
    virtual void Remove(cTask* task);
    // Detaches every task (they stay alive) and empties the list.
    virtual void Clear();
    // Moves all tasks of `other` to the end of this list, in order.
    virtual void Splice(cTaskList* other);
    // Exchanges the tasks of the two lists.
    virtual void Swap(cTaskList* other);

    bool IsEmpty() const { return m_head == &m_sentinel; }
    // First task, or End() when the list is empty.
    cTask* Begin() const { return m_head; }
    // The sentinel.
    const cTask* End() const { return &m_sentinel; }

    class cDummyTask : public cTask {
    public:
        bool Run() override { return true; }
    };

private:
    // The chain of a list: first task and the last task's forward link.
    struct Chain {
        cTask* first = nullptr;
        cTask** lastNext = nullptr;
    };
    Chain TakeChain();
    void AppendChain(const Chain& chain);
    void Reset();

    cTask* m_head;
    cDummyTask m_sentinel;
};

// A list whose changes run with the interrupts disabled; the template
// argument is the interrupt that runs it (0, the V-blank).
template <int Interrupt>
class cLockedTaskList : public cTaskList {
public:
    cLockedTaskList() = default;
    ~cLockedTaskList() override { Clear(); }

    void Add(cTask* task) override
    {
        HandheldInterruptGuard guard(1u << Interrupt);
        cTaskList::Add(task);
    }
    void Remove(cTask* task) override
    {
        HandheldInterruptGuard guard(1u << Interrupt);
        cTaskList::Remove(task);
    }
    void Clear() override
    {
        HandheldInterruptGuard guard(1u << Interrupt);
        cTaskList::Clear();
    }
    void Splice(cTaskList* other) override
    {
        HandheldInterruptGuard guard(1u << Interrupt);
        cTaskList::Splice(other);
    }
    void Swap(cTaskList* other) override
    {
        HandheldInterruptGuard guard(1u << Interrupt);
        cTaskList::Swap(other);
    }
};

template <int Interrupt, class Object = void>
class InterruptMapper;

// One entry of an interrupt's mapper chain. The chain's top is the entry
// of the most recently constructed handler; the interrupt runs the top.
template <int Interrupt>
class InterruptMapper<Interrupt, void> {
public:
    static InterruptMapper* Top() { return s_top; }
    InterruptMapper* Previous() const { return m_previous; }
    virtual void Execute() {}

    // Takes the entry off the chain. Handlers normally leave in reverse
    // order; one that does not is unlinked where it sits, so the chain never
    // keeps a dead entry.
    void Pop()
    {
        if (!m_onChain) {
            return;
        }
        m_onChain = false;
        if (s_top == this) {
            s_top = m_previous;
            return;
        }
        for (InterruptMapper* m = s_top; m != nullptr; m = m->m_previous) {
            if (m->m_previous == this) {
                m->m_previous = m_previous;
                return;
            }
        }
    }

protected:
    InterruptMapper() : m_previous(s_top) { s_top = this; }
    virtual ~InterruptMapper() { Pop(); }
    InterruptMapper(const InterruptMapper&) = delete;
    InterruptMapper& operator=(const InterruptMapper&) = delete;

private:
    InterruptMapper* m_previous;
    bool m_onChain = true;
    static inline InterruptMapper* s_top = nullptr;
};

// A chain entry that names its owner; the interrupt hands the owner to
// `Object::Execute`.
template <int Interrupt, class Object>
class InterruptMapper : public InterruptMapper<Interrupt, void> {
public:
    using Owner = typename Object::Owner;

    explicit InterruptMapper(Owner* owner) : m_owner(owner) {}
    void Execute() override { Object::Execute(m_owner); }
    Owner* GetOwner() const { return m_owner; }

private:
    Owner* m_owner;
};

// Runs the task list an interrupt handler names.
struct TaskListExecuter {
    using Owner = cTaskList;
    // The V-blank's handler leaves the enable mask alone.
    static constexpr uint16_t kInterruptMask = 0;

    static void Execute(cTaskList* list)
    {
        if (list != nullptr) {
            list->Run();
        }
    }
};

// Installs the callback of one interrupt, which hands the owner of the
// mapper chain's top to `Object::Execute`; taken off the chain again when
// destroyed. An object type with a non-zero `kInterruptMask` has the
// handler set the interrupt mask to it.
template <int Interrupt, class Object>
class InterruptHandler {
public:
    using Owner = typename Object::Owner;

    explicit InterruptHandler(Owner* owner)
        : m_owner(owner),
          m_savedState(static_cast<uint16_t>(HandheldDisableInterrupts(1u << Interrupt) & (1u << Interrupt))),
          m_mapper(owner)
    {
        m_callback = HandheldSetInterruptHandler(Interrupt, &InterruptHandler::Callback);
        HandheldWrite16(kHandheldIoBase + kRegInterruptMaster, 1);
        if constexpr (Object::kInterruptMask != 0) {
            HandheldSetInterruptMask(Object::kInterruptMask);
        }
    }
    ~InterruptHandler()
    {
        HandheldDisableInterrupts(1u << Interrupt);
        HandheldSetInterruptHandler(Interrupt, m_callback);
        m_mapper.Pop();
        if (m_savedState != 0) {
            HandheldRestoreInterrupts(m_savedState);
        }
    }
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

    Owner* GetOwner() const { return m_owner; }

private:
    // With no handler left the interrupt does nothing.
    static void Callback()
    {
        if (InterruptMapper<Interrupt>* top = InterruptMapper<Interrupt>::Top()) {
            top->Execute();
        }
    }

    Owner* m_owner;
    uint16_t m_savedState;
    InterruptMapper<Interrupt, Object> m_mapper;
    HandheldInterruptHandler m_callback = nullptr;
};

// The task list the V-blank interrupt runs.
class InterruptTaskList : public cLockedTaskList<0>, public InterruptHandler<0, TaskListExecuter> {
public:
    InterruptTaskList() : InterruptHandler<0, TaskListExecuter>(this) {}
    ~InterruptTaskList() override = default;
};

// Waits for the next emulated V-blank, which returns at once. While a
// V-blank hook is set (tests), the wait raises the V-blank: entry 0 of the
// interrupt table runs the newest V-blank task's interrupt list (the sound
// driver's hook, the lists handed over, its main step), then the hook is
// called.
void WaitVBlank();
