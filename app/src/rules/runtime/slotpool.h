#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// The sprite palette and tile slot pools: one shared, reference-counted
// instance each, created by the first user and deleted with the last. In
// this system they hand out no slot: allocation and sharing yield none,
// every index is 0 and freeing does nothing.

struct PoolSlot {
    int useCount = 0;
};

class PaletteSlotPool;
class TileSlotPool;

struct PaletteSlotHandle {
    PaletteSlotPool* pool = nullptr;
    PoolSlot* slot = nullptr;
};

struct TileSlotHandle {
    TileSlotPool* pool = nullptr;
    PoolSlot* slot = nullptr;
};

class PaletteSlotPool {
public:
    static constexpr int kCapacity = 16;

    // Takes a reference, creating the pool when there is none.
    static PaletteSlotPool* AddRef();
    // Takes a reference to the pool only when it exists; null otherwise.
    static PaletteSlotPool* AddRefExisting();
    static void Release(PaletteSlotPool* pool);
    static int GetUserCount();

    PaletteSlotHandle Alloc();
    PaletteSlotHandle Share(const PaletteSlotHandle& handle);
    void Free(PaletteSlotHandle& handle);
    int GetIndex(const PaletteSlotHandle& handle) const;
    int GetCapacity() const { return kCapacity; }

private:
    int m_users = 0;
};

class TileSlotPool {
public:
    static constexpr int kSizeClassCount = 8;
    static constexpr int kCapacity = 1024; // 32-byte tiles of sprite memory

    static TileSlotPool* AddRef();
    static TileSlotPool* AddRefExisting();
    static void Release(TileSlotPool* pool);
    static int GetUserCount();

    // A slot of 1 << sizeClass tiles.
    TileSlotHandle Alloc(int sizeClass);
    TileSlotHandle Share(const TileSlotHandle& handle);
    void Free(TileSlotHandle& handle);
    int GetIndex(const TileSlotHandle& handle) const;
    int GetCapacity() const { return kCapacity; }

private:
    int m_users = 0;
};

void ClearPaletteSlotHandle(PaletteSlotHandle& handle);
void ClearTileSlotHandle(TileSlotHandle& handle);

// A fixed number of handles that callers share in turn.
struct PaletteSlotRing {
    PaletteSlotPool* pool = nullptr; // the ring's reference
    std::vector<PaletteSlotHandle> handles;
    uint32_t cursor = 0;

    static PaletteSlotRing* Create(uint8_t count);
    // Makes `handle` share a slot of the ring (a new slot without a ring).
    static void Acquire(PaletteSlotRing* ring, PaletteSlotHandle& handle);
    static void Destroy(PaletteSlotRing* ring);
};

struct TileSlotRing {
    struct Ring {
        std::vector<TileSlotHandle> handles;
        uint32_t cursor = 0;
    };
    TileSlotPool* pool = nullptr; // the ring's reference
    Ring rings[TileSlotPool::kSizeClassCount];

    static TileSlotRing* Create(const uint8_t counts[TileSlotPool::kSizeClassCount]);
    static void Acquire(TileSlotRing* ring, int sizeClass, TileSlotHandle& handle);
    static void Destroy(TileSlotRing* ring);
};

// One reference on a pool with a handle on one of its slots. Going, it
// frees the slot and then drops the reference; the last reference frees the
// pool. The handle record inside stays a plain value that rings and callers
// may copy; only the holder releases.
template <class Pool, class Handle>
class PoolSlotOwner {
public:
    // Holds no reference.
    PoolSlotOwner() = default;
    ~PoolSlotOwner() { Release(); }

    // A reference on the pool (created when there is none) and no slot.
    static PoolSlotOwner Reference()
    {
        PoolSlotOwner owner;
        owner.m_pool = Pool::AddRef();
        owner.m_handle.pool = owner.m_pool;
        return owner;
    }
    // A reference and a new slot; the arguments go to the pool's Alloc.
    template <class... Args>
    static PoolSlotOwner Take(Args... args)
    {
        PoolSlotOwner owner = Reference();
        owner.m_handle = owner.m_pool->Alloc(args...);
        return owner;
    }

    PoolSlotOwner(PoolSlotOwner&& other) noexcept
        : m_pool(std::exchange(other.m_pool, nullptr)), m_handle(std::exchange(other.m_handle, Handle{}))
    {
    }
    PoolSlotOwner& operator=(PoolSlotOwner&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_pool = std::exchange(other.m_pool, nullptr);
            m_handle = std::exchange(other.m_handle, Handle{});
        }
        return *this;
    }
    PoolSlotOwner(const PoolSlotOwner&) = delete;
    PoolSlotOwner& operator=(const PoolSlotOwner&) = delete;

    Pool* GetPool() const { return m_pool; }
    Handle& GetHandle() { return m_handle; }
    const Handle& GetHandle() const { return m_handle; }

private:
    void Release()
    {
        if (m_pool != nullptr) {
            m_pool->Free(m_handle);
            Pool::Release(m_pool);
            m_pool = nullptr;
        }
    }

    Pool* m_pool = nullptr;
    Handle m_handle;
};

using OwnedPaletteSlot = PoolSlotOwner<PaletteSlotPool, PaletteSlotHandle>;
using OwnedTileSlot = PoolSlotOwner<TileSlotPool, TileSlotHandle>;
