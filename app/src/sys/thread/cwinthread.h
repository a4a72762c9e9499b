#pragma once

#include <memory>
#include <string>
#include <thread>

#include "sys/thread/ccrossthread.h"

namespace pel {

// The name the calling engine thread was created with, or "" for threads
// not started through CWinThread (the crash report names the thread).
const char* GetCurrentThreadName();

// Thread over std::thread. The entry runs inside a catch-all, so a C++
// exception that escapes it ends only that thread.
class CWinThread : public CCrossCThread {
public:
    CWinThread() = default;
    ~CWinThread() override;

    void Init(const char* name, ThreadEntry entry) override;
    int Start(int value, void* data) override;
    void Join() override;

    const std::string& GetName() const { return m_name; }
    int GetThreadId() const { return m_threadId; }

private:
    static void Run(CWinThread* self, ThreadEntry entry, int value, void* data);

    std::string m_name;
    ThreadEntry m_entry = nullptr;
    int m_threadId = 0;
    std::unique_ptr<std::thread> m_thread;
};

CCrossCThread* CreateThreadObject();
void DeleteThreadObject(CCrossCThread** thread);

} // namespace pel
