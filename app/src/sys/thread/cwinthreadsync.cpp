// The recursive lock and auto-reset event shared by the virtual and the plain lock.
#include "sys/thread/cwinthreadsync.h"

#include <new>

namespace pel {

void ThreadSyncCore::Init(int kind)
{
    m_kind = kind;
    m_valid = (kind == 0 || kind == 1);
    m_lockCount = 0;
    m_owner = std::thread::id{};
    std::lock_guard lock(m_eventMutex);
    m_signalled = false;
}

int ThreadSyncCore::Lock()
{
    if (!m_valid) {
        return 0;
    }
    if (m_kind == 0) {
        m_mutex.lock();
        // Only the holder of m_mutex writes these, and a thread can read its
        // own id back only while it holds it, so no ordering is needed.
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        m_lockCount.store(m_lockCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    } else {
        std::unique_lock lock(m_eventMutex);
        m_cond.wait(lock, [this] { return m_signalled; });
        m_signalled = false;
    }
    return 0;
}

int ThreadSyncCore::Unlock()
{
    if (!m_valid) {
        return 0;
    }
    if (m_kind == 0) {
        const int count = m_lockCount.load(std::memory_order_relaxed);
        if (count > 0 && m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
            m_lockCount.store(count - 1, std::memory_order_relaxed);
            if (count == 1) {
                m_owner.store(std::thread::id{}, std::memory_order_relaxed);
            }
            m_mutex.unlock();
        }
    } else {
        {
            std::lock_guard lock(m_eventMutex);
            m_signalled = true;
        }
        m_cond.notify_one();
    }
    return 1;
}

void ThreadSyncCore::ReleaseAll()
{
    if (m_kind == 0 && m_valid && m_owner.load() == std::this_thread::get_id()) {
        int count = m_lockCount.exchange(0);
        m_owner = std::thread::id{};
        while (count-- > 0) {
            m_mutex.unlock();
        }
    }
    m_lockCount = 0;
    m_valid = false;
}

CCrossCThreadSync* CreateSyncObject(int kind, const char* /*name*/, int /*a*/, int /*b*/)
{
    return new (std::nothrow) CWinThreadSync(kind);
}

void DeleteSyncObject(CCrossCThreadSync** sync)
{
    if (sync == nullptr || *sync == nullptr) {
        return;
    }
    delete *sync;
    *sync = nullptr;
}

} // namespace pel
