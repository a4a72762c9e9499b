#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "sys/mem/cmemmng2.h"

namespace pel {

// The heap's recursive lock. Every allocation and free takes it, so its
// uncontended path is one compare-exchange to take it and one exchange to
// give it back, with nothing else between the heap and its caller. The word
// is 0 free, 1 held, 2 held with a possible sleeper; only a release that
// finds 2 wakes anyone, and since the release reads and writes the word in
// one step no sleeper can be missed. An unlock by a thread that does not
// hold the lock does nothing.
class CHeapLock {
public:
    CHeapLock() = default;
    CHeapLock(const CHeapLock&) = delete;
    CHeapLock& operator=(const CHeapLock&) = delete;

    void Lock()
    {
        const void* self = Self();
        if (m_owner.load(std::memory_order_relaxed) == self) {
            ++m_depth;
            return;
        }
        uint32_t expected = 0;
        if (!m_held.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
            LockContended();
        }
        m_owner.store(self, std::memory_order_relaxed);
        m_depth = 1;
    }
    void Unlock()
    {
        // The owner first: only the holder may read the depth.
        if (m_owner.load(std::memory_order_relaxed) != Self() || m_depth == 0) {
            return;
        }
        if (--m_depth != 0) {
            return;
        }
        m_owner.store(nullptr, std::memory_order_relaxed);
        if (m_held.exchange(0, std::memory_order_release) == 2) {
            WakeOne();
        }
    }
    // Standard lockable, for std::lock_guard.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    // Any address unique to the calling thread names it.
    static const void* Self()
    {
        static thread_local const char tag = 0;
        return &tag;
    }
    void LockContended();
    void WakeOne();

    std::atomic<uint32_t> m_held{0};
    // Written only by the holder; another thread reads some other value.
    std::atomic<const void*> m_owner{nullptr};
    // Read and written by the holder only.
    uint32_t m_depth = 0;
};

// A heap with its own recursive lock: every operation takes it, so it may be
// shared between threads. The global heap is one of these; tests make their
// own over their own buffers.
class CMemMng {
public:
    explicit CMemMng(const char* lockName = "FMemMng_SyncThread");
    ~CMemMng();

    CMemMng(const CMemMng&) = delete;
    CMemMng& operator=(const CMemMng&) = delete;

    // Over the caller's region, which stays the caller's; without one, a
    // region of that size is reserved from the operating system and given
    // back by Shutdown. A heap already set up is dropped first.
    bool Init(void* region, uint64_t size);
    // The heap is absent afterwards: allocations fail, frees do nothing.
    void Shutdown();
    bool IsReady();

    // Front placement.
    void* Alloc(uint64_t size);
    void* AllocWithMode(uint64_t size, bool front);
    void* AllocAligned(uint64_t size, uint64_t alignment);
    bool Free(void* ptr);
    bool IsFragmented();
    bool Contains(const void* ptr);

    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }
    bool IsLockEnabled() const { return true; }
    // Standard lockable, for std::lock_guard.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

    // The unlocked heap, for inspection while holding Lock().
    CMemMng2& Core() { return m_core; }

private:
    void ReleaseReserved();

    CHeapLock m_lock;
    CMemMng2 m_core;
    void* m_reserved = nullptr;
    uint64_t m_reservedSize = 0;
};

// The size of the global heap's region.
inline constexpr uint64_t kGlobalHeapSize = 0x40000000;

// The global heap. It is set up on first use (so an allocation before main
// finds it) and never torn down at exit, since static destructors still free
// into it. When the build does not replace operator new, these go to the C
// library (calloc and free) so that tools watching malloc see everything.
void* HeapAllocLocked(std::size_t size);
void HeapFreeLocked(void* ptr);
void* HeapAllocWithMode(std::size_t size, bool front);
void HeapInit(void* region, std::size_t size);
void HeapShutdown();
void HeapLock();
void HeapUnlock();
bool HeapIsFragmented();
void HeapDump(const char* path);
bool HeapContains(const void* ptr);

// What the global heap holds: the blocks handed out and not given back, and
// their payload bytes. Not known (all zero) where the C library serves.
struct HeapCounts {
    bool known = false;
    uint64_t liveBlocks = 0;
    uint64_t usedBytes = 0;
    // The blocks operator new has handed out since the start, counted
    // whichever allocator serves.
    uint64_t handedOut = 0;
};
HeapCounts GetHeapCounts();

// The paths of the replaced operator new and delete: a request of 0 bytes
// still gets a block of its own, and alignments above 32 are honoured.
void* HeapAllocForNew(std::size_t size, std::size_t alignment);
void HeapFreeForDelete(void* ptr);

} // namespace pel
