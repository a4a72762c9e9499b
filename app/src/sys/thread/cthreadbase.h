#pragma once

#include "sys/thread/ccrossthread.h"

namespace pel {

// Base of every engine thread owner. Destroying it (or releasing the
// thread) waits for a started entry function to return, so owners make the
// entry return first.
class CThreadBase {
public:
    CThreadBase();
    virtual ~CThreadBase();

    CThreadBase(const CThreadBase&) = delete;
    CThreadBase& operator=(const CThreadBase&) = delete;

    // Priority and stack size are accepted and not applied.
    void Create(const char* name, ThreadEntry entry, int priority, int stackSize);
    // 0 when started, -1 when there is no platform thread.
    int Start(int value, void* data);
    void Join();
    void ReleaseThread();

    bool IsReleased() const { return (m_flags & 1) != 0; }
    CCrossCThread* GetPlatformThread() const { return m_thread; }

private:
    CCrossCThread* m_thread = nullptr;
    CCrossCThreadSync* m_mutex = nullptr;
    int m_flags = 0;
};

} // namespace pel
