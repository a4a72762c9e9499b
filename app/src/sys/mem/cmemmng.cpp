// The heap's lock, the heap manager and the process heap behind global new and delete.
#include "sys/mem/cmemmng.h"

#include <sys/mman.h>
#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "sys/thread/cwinthreadsync.h"

#ifndef PEL_REPLACE_GLOBAL_NEW
#define PEL_REPLACE_GLOBAL_NEW 1
#endif

namespace pel {

// ---- CHeapLock ------------------------------------------------------------

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "the futex waits on the lock word itself");

void CHeapLock::LockContended()
{
    // A few turns first: the holder is usually out within a few hundred
    // cycles.
    for (int spin = 0; spin < 64; ++spin) {
        uint32_t expected = 0;
        if (m_held.load(std::memory_order_relaxed) == 0 &&
            m_held.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
            return;
        }
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    // From here the word says 2, so whoever releases it wakes a sleeper.
    while (m_held.exchange(2, std::memory_order_acquire) != 0) {
#if defined(__linux__)
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&m_held), FUTEX_WAIT_PRIVATE, 2u, nullptr, nullptr, 0);
#else
        std::this_thread::yield();
#endif
    }
}

void CHeapLock::WakeOne()
{
#if defined(__linux__)
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&m_held), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
#endif
}

// ---- CMemMng --------------------------------------------------------------

// The name is the lock's for whoever debugs it; nothing keeps it.
CMemMng::CMemMng(const char* /*lockName*/) {}

CMemMng::~CMemMng()
{
    Shutdown();
}

void CMemMng::ReleaseReserved()
{
    if (m_reserved != nullptr) {
        munmap(m_reserved, m_reservedSize);
        m_reserved = nullptr;
        m_reservedSize = 0;
    }
}

bool CMemMng::Init(void* region, uint64_t size)
{
    std::lock_guard lock(m_lock);
    m_core.Reset();
    ReleaseReserved();
    if (region == nullptr) {
        size = (size + 15) & ~uint64_t(15);
        // Reserved, not committed: pages cost nothing until the heap first
        // writes to them, so an unused heap costs nothing.
        void* mem = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mem == MAP_FAILED) {
            return false;
        }
        m_reserved = mem;
        m_reservedSize = size;
        region = mem;
    }
    if (!m_core.Init(region, size)) {
        ReleaseReserved();
        return false;
    }
    return true;
}

void CMemMng::Shutdown()
{
    std::lock_guard lock(m_lock);
    m_core.Reset();
    ReleaseReserved();
}

bool CMemMng::IsReady()
{
    std::lock_guard lock(m_lock);
    return m_core.IsReady();
}

void* CMemMng::Alloc(uint64_t size)
{
    return AllocWithMode(size, true);
}

void* CMemMng::AllocWithMode(uint64_t size, bool front)
{
    std::lock_guard lock(m_lock);
    return m_core.AllocWithMode(size, front);
}

void* CMemMng::AllocAligned(uint64_t size, uint64_t alignment)
{
    std::lock_guard lock(m_lock);
    return m_core.AllocAligned(size, alignment);
}

bool CMemMng::Free(void* ptr)
{
    std::lock_guard lock(m_lock);
    return m_core.Free(ptr);
}

bool CMemMng::IsFragmented()
{
    std::lock_guard lock(m_lock);
    return m_core.IsFragmented();
}

bool CMemMng::Contains(const void* ptr)
{
    std::lock_guard lock(m_lock);
    return m_core.Contains(ptr);
}

// ---- the global heap ------------------------------------------------------

#if PEL_REPLACE_GLOBAL_NEW

namespace {

struct GlobalHeap {
    CMemMng heap;
    // Set once the default region was taken, or HeapInit or HeapShutdown
    // decided otherwise.
    bool settled = false;
    uint64_t handedOut = 0;
};

// Built in static storage on first use and never destroyed: allocations
// before main and frees from static destructors both find it, and building
// it allocates nothing, so it never re-enters operator new.
GlobalHeap& Global()
{
    alignas(GlobalHeap) static unsigned char storage[sizeof(GlobalHeap)];
    static GlobalHeap* const global = new (storage) GlobalHeap();
    return *global;
}

// Call with the lock held.
CMemMng2& Settled(GlobalHeap& g)
{
    if (!g.settled) {
        g.settled = true;
        g.heap.Init(nullptr, kGlobalHeapSize);
    }
    return g.heap.Core();
}

} // namespace

void* HeapAllocLocked(std::size_t size)
{
    return HeapAllocWithMode(size, true);
}

void* HeapAllocWithMode(std::size_t size, bool front)
{
    GlobalHeap& g = Global();
    std::lock_guard lock(g.heap);
    return Settled(g).AllocWithMode(size, front);
}

void HeapFreeLocked(void* ptr)
{
    if (ptr == nullptr) {
        return;
    }
    GlobalHeap& g = Global();
    std::lock_guard lock(g.heap);
    g.heap.Core().Free(ptr);
}

void HeapInit(void* region, std::size_t size)
{
    GlobalHeap& g = Global();
    std::lock_guard lock(g.heap);
    g.settled = true;
    g.heap.Init(region, size);
}

void HeapShutdown()
{
    GlobalHeap& g = Global();
    std::lock_guard lock(g.heap);
    g.settled = true;
    g.heap.Shutdown();
}

void HeapLock()
{
    Global().heap.Lock();
}

void HeapUnlock()
{
    Global().heap.Unlock();
}

bool HeapIsFragmented()
{
    return Global().heap.IsFragmented();
}

bool HeapContains(const void* ptr)
{
    return Global().heap.Contains(ptr);
}

void* HeapAllocForNew(std::size_t size, std::size_t alignment)
{
    GlobalHeap& g = Global();
    std::lock_guard lock(g.heap);
    ++g.handedOut;
    CMemMng2& core = Settled(g);
    if (size == 0) {
        size = 1;
    }
    if (alignment > CMemMng2::kDefaultAlignment) {
        return core.AllocAligned(size, alignment);
    }
    return core.AllocWithMode(size, true);
}

void HeapFreeForDelete(void* ptr)
{
    HeapFreeLocked(ptr);
}

HeapCounts GetHeapCounts()
{
    GlobalHeap& g = Global();
    std::lock_guard lock(g.heap);
    const CMemMng2& core = Settled(g);
    HeapCounts counts;
    counts.known = core.IsReady();
    // Every free block is filed in a class.
    counts.liveBlocks = uint64_t(core.GetBlockCount()) - core.GetTable().GetCount();
    counts.usedBytes = core.GetUsedBytes();
    counts.handedOut = g.handedOut;
    return counts;
}

#else // the C library's allocator, zero-filled as the heap's blocks are

namespace {

// Stands in for the heap lock: the C library has its own.
CPlainThreadSync& NoHeapLock()
{
    alignas(CPlainThreadSync) static unsigned char storage[sizeof(CPlainThreadSync)];
    static CPlainThreadSync* const lock = new (storage) CPlainThreadSync(0, "FMemMng_SyncThread");
    return *lock;
}

} // namespace

void* HeapAllocLocked(std::size_t size)
{
    return size == 0 ? nullptr : std::calloc(1, size);
}

void* HeapAllocWithMode(std::size_t size, bool /*front*/)
{
    return HeapAllocLocked(size);
}

void HeapFreeLocked(void* ptr)
{
    std::free(ptr);
}

void HeapInit(void* /*region*/, std::size_t /*size*/) {}

void HeapShutdown() {}

void HeapLock()
{
    NoHeapLock().Lock();
}

void HeapUnlock()
{
    NoHeapLock().Unlock();
}

bool HeapIsFragmented()
{
    return false;
}

bool HeapContains(const void* /*ptr*/)
{
    return false;
}

namespace {
std::atomic<uint64_t> g_handedOut{0};
} // namespace

void* HeapAllocForNew(std::size_t size, std::size_t alignment)
{
    g_handedOut.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) {
        size = 1;
    }
    if (alignment <= alignof(std::max_align_t)) {
        return std::calloc(1, size);
    }
    void* ptr = nullptr;
    if (posix_memalign(&ptr, alignment, size) != 0) {
        return nullptr;
    }
    std::memset(ptr, 0, size);
    return ptr;
}

void HeapFreeForDelete(void* ptr)
{
    std::free(ptr);
}

HeapCounts GetHeapCounts()
{
    HeapCounts counts;
    counts.handedOut = g_handedOut.load(std::memory_order_relaxed);
    return counts;
}

#endif

void HeapDump(const char* /*path*/) {}

} // namespace pel
