// The base of every engine thread owner: start, wait and release of its thread.
#include "sys/thread/cthreadbase.h"

#include "sys/thread/cwinthread.h"
#include "sys/thread/cwinthreadsync.h"

namespace pel {

// Owns one platform thread object together with the mutex that guards its setup, wait and release.
// Create names the thread and sets its entry, so it has to precede Start.
CThreadBase::CThreadBase()
    : m_thread(CreateThreadObject()), m_mutex(CreateSyncObject(0, "CThreadBase_Mutex", 0, 0))
{
}

CThreadBase::~CThreadBase()
{
    {
        // The inner scope releases the lock before the mutex itself is deleted.
        ScopedSyncLock lock(m_mutex);
        if (!IsReleased()) {
            DeleteThreadObject(&m_thread);
        }
    }
    DeleteSyncObject(&m_mutex);
}

void CThreadBase::Create(const char* name, ThreadEntry entry, int /*priority*/, int /*stackSize*/)
{
    ScopedSyncLock lock(m_mutex);
    if (m_thread) {
        m_thread->Init(name, entry);
    }
}

int CThreadBase::Start(int value, void* data)
{
    if (m_thread == nullptr) {
        return -1;
    }
    return m_thread->Start(value, data);
}

void CThreadBase::Join()
{
    // Held for the whole wait, so Create or ReleaseThread from another thread blocks until the
    // entry returns.
    ScopedSyncLock lock(m_mutex);
    if (m_thread) {
        m_thread->Join();
    }
}

void CThreadBase::ReleaseThread()
{
    ScopedSyncLock lock(m_mutex);
    if (m_thread == nullptr) {
        return;
    }
    DeleteThreadObject(&m_thread);
    m_flags |= 1;
}

} // namespace pel
