// Threads over std::thread, with the current thread's name.
#include "sys/thread/cwinthread.h"

#include <atomic>
#include <new>

namespace pel {

namespace {

thread_local const char* t_threadName = "";
std::atomic<int> g_nextThreadId{1};

} // namespace

const char* GetCurrentThreadName() { return t_threadName; }

CWinThread::~CWinThread() { Join(); }

void CWinThread::Init(const char* name, ThreadEntry entry)
{
    m_name = name ? name : "";
    m_entry = entry;
}

void CWinThread::Run(CWinThread* self, ThreadEntry entry, int value, void* data)
{
    t_threadName = self->m_name.c_str();
    try {
        if (entry) {
            entry(value, data);
        }
    } catch (...) {
        // An exception escaping the entry ends this thread only.
    }
}

int CWinThread::Start(int value, void* data)
{
    // std::thread ids are opaque; a process-wide serial stands in for the
    // numeric id (never 0, which means "not running").
    m_thread = std::make_unique<std::thread>(&CWinThread::Run, this, m_entry, value, data);
    m_threadId = g_nextThreadId.fetch_add(1);
    if (m_threadId == 0) {
        m_threadId = g_nextThreadId.fetch_add(1);
    }
    return m_threadId != 0 ? 0 : -1;
}

void CWinThread::Join()
{
    if (m_threadId == 0) {
        return;
    }
    m_threadId = 0;
    if (m_thread && m_thread->joinable()) {
        m_thread->join();
    }
    m_thread.reset();
}

CCrossCThread* CreateThreadObject() { return new (std::nothrow) CWinThread(); }

void DeleteThreadObject(CCrossCThread** thread)
{
    if (thread == nullptr || *thread == nullptr) {
        return;
    }
    delete *thread;
    *thread = nullptr;
}

} // namespace pel
