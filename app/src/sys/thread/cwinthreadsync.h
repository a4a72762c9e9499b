#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "sys/thread/ccrossthread.h"

namespace pel {

// The state and operations shared by the virtual and the plain lock:
// kind 0 a recursive mutex with a lock count, kind 1 an auto-reset event;
// any other kind is inert.
class ThreadSyncCore {
public:
    explicit ThreadSyncCore(int kind = 0) { Init(kind); }
    ~ThreadSyncCore() { ReleaseAll(); }

    ThreadSyncCore(const ThreadSyncCore&) = delete;
    ThreadSyncCore& operator=(const ThreadSyncCore&) = delete;

    void Init(int kind);
    int Lock();
    int Unlock();
    void ReleaseAll();

    int GetKind() const { return m_kind; }
    bool IsValid() const { return m_valid.load(); }
    int GetLockCount() const { return m_lockCount.load(); }

private:
    int m_kind = 0;
    std::recursive_mutex m_mutex;
    std::condition_variable m_cond;
    std::mutex m_eventMutex;
    std::atomic<bool> m_valid{false};
    std::atomic<int> m_lockCount{0};
    // The thread holding m_mutex through this object; an unlock from any
    // other thread would be undefined, so it does nothing.
    std::atomic<std::thread::id> m_owner{};
    bool m_signalled = false;
};

class CWinThreadSync : public CCrossCThreadSync {
public:
    explicit CWinThreadSync(int kind = 0) : m_core(kind) {}
    ~CWinThreadSync() override { CWinThreadSync::ReleaseAll(); }

    void ReleaseAll() override { m_core.ReleaseAll(); }
    void Init(int kind) override { m_core.Init(kind); }
    int Lock(int, int) override { return m_core.Lock(); }
    int Unlock(int) override { return m_core.Unlock(); }
    using CCrossCThreadSync::Lock;

    bool IsValid() const { return m_core.IsValid(); }
    int GetLockCount() const { return m_core.GetLockCount(); }

private:
    ThreadSyncCore m_core;
};

// The same lock without virtual dispatch, for locks in static storage (the
// pointer input's "CTouch_Mutex"; the no-heap build's stand-in heap lock).
class CPlainThreadSync {
public:
    CPlainThreadSync() : m_core(0) {}
    CPlainThreadSync(int kind, const char* /*name*/) : m_core(kind) {}

    void Init(int kind) { m_core.Init(kind); }
    int Lock(int = 0, int = 0) { return m_core.Lock(); }
    int Unlock(int = 0) { return m_core.Unlock(); }
    void ReleaseAll() { m_core.ReleaseAll(); }
    bool IsValid() const { return m_core.IsValid(); }
    int GetLockCount() const { return m_core.GetLockCount(); }

    // Standard lockable, so std::lock_guard and std::unique_lock work.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    ThreadSyncCore m_core;
};

// A name is accepted for the owner's sake and not kept. The two integers
// are accepted and unused.
CCrossCThreadSync* CreateSyncObject(int kind, const char* name, int a = 0, int b = 0);
void DeleteSyncObject(CCrossCThreadSync** sync);

// Scoped lock over any of the above.
template <class Sync>
class ScopedSyncLock {
public:
    explicit ScopedSyncLock(Sync* sync) : m_sync(sync) { if (m_sync) m_sync->Lock(0, 0); }
    ~ScopedSyncLock() { if (m_sync) m_sync->Unlock(0); }
    ScopedSyncLock(const ScopedSyncLock&) = delete;
    ScopedSyncLock& operator=(const ScopedSyncLock&) = delete;

private:
    Sync* m_sync;
};

} // namespace pel
