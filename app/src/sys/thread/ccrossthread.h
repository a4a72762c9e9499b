#pragma once

#include <cstdint>

namespace pel {

using ThreadEntry = void (*)(int value, void* data);

// Platform thread interface.
class CCrossCThread {
public:
    virtual ~CCrossCThread() = default;
    virtual void Init(const char* name, ThreadEntry entry) = 0;
    // 0 when the thread was started, -1 otherwise.
    virtual int Start(int value, void* data) = 0;
    virtual void Join() = 0;
};

// Synchronisation-object interface: kind 0 is a recursive mutex, kind 1 an
// auto-reset event.
class CCrossCThreadSync {
public:
    virtual void ReleaseAll() = 0;
    virtual ~CCrossCThreadSync() = default;
    virtual void Init(int kind) = 0;
    virtual int Lock(int a, int b) = 0;
    virtual int Unlock(int a) = 0;
    int Lock() { return Lock(0, 0); }
};

} // namespace pel
