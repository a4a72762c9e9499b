// The shared sprite palette and tile slot pools, reference-counted, which hand out no slot.
#include "rules/runtime/slotpool.h"

namespace {

// Keeps one shared palette pool and one shared tile pool, each created on first use and deleted
// when its last user releases it. Handles from either pool carry the pool but a null slot. The
// rings hold a set of such handles and share one out on each Acquire, moving a cursor past a free
// one so that reuse goes round. A ring counts as one pool user from Create to Destroy.
PaletteSlotPool* g_palettePool = nullptr;
TileSlotPool* g_tilePool = nullptr;

// Index of the first handle held by the ring alone, from the cursor once
// round; the cursor's own handle when there is none.
template <class Handle>
uint32_t PickHandle(const std::vector<Handle>& handles, uint32_t& cursor)
{
    const uint32_t n = static_cast<uint32_t>(handles.size());
    for (uint32_t k = 0; k < n; ++k) {
        // With 4 handles and the cursor at 3, the search order is 3, 0, 1, 2.
        const uint32_t i = (cursor + k) % n;
        if (handles[i].slot != nullptr && handles[i].slot->useCount == 1) {
            cursor = (i + 1) % n;
            return i;
        }
    }
    // No free handle was found, so the cursor stays put. The modulo needs a non-empty list, which
    // both Acquire methods check first.
    return cursor % n;
}

} // namespace

PaletteSlotPool* PaletteSlotPool::AddRef()
{
    if (g_palettePool == nullptr) {
        g_palettePool = new PaletteSlotPool;
    }
    ++g_palettePool->m_users;
    return g_palettePool;
}

PaletteSlotPool* PaletteSlotPool::AddRefExisting()
{
    // Joins a pool that already exists but never creates one; on success the caller owes a Release
    // like any other user.
    return g_palettePool != nullptr ? AddRef() : nullptr;
}

void PaletteSlotPool::Release(PaletteSlotPool* pool)
{
    // Null, or a pointer that is not the current pool, is ignored and leaves the count alone.
    if (pool == nullptr || pool != g_palettePool) {
        return;
    }
    if (--pool->m_users <= 0) {
        delete pool;
        // Cleared so that the next AddRef builds a new pool instead of using the deleted one.
        g_palettePool = nullptr;
    }
}

int PaletteSlotPool::GetUserCount()
{
    return g_palettePool != nullptr ? g_palettePool->m_users : 0;
}

PaletteSlotHandle PaletteSlotPool::Alloc()
{
    // The pool pointer is set even though the slot is null, so Acquire can still allocate or share
    // through this handle later.
    return {this, nullptr};
}

PaletteSlotHandle PaletteSlotPool::Share(const PaletteSlotHandle&)
{
    return {this, nullptr};
}

void PaletteSlotPool::Free(PaletteSlotHandle& handle)
{
    handle.slot = nullptr;
}

int PaletteSlotPool::GetIndex(const PaletteSlotHandle&) const
{
    return 0;
}

TileSlotPool* TileSlotPool::AddRef()
{
    if (g_tilePool == nullptr) {
        g_tilePool = new TileSlotPool;
    }
    ++g_tilePool->m_users;
    return g_tilePool;
}

TileSlotPool* TileSlotPool::AddRefExisting()
{
    // Goes through AddRef so that the user is counted, and returns null without creating a pool.
    return g_tilePool != nullptr ? AddRef() : nullptr;
}

void TileSlotPool::Release(TileSlotPool* pool)
{
    if (pool == nullptr || pool != g_tilePool) {
        return;
    }
    if (--pool->m_users <= 0) {
        delete pool;
        g_tilePool = nullptr;
    }
}

int TileSlotPool::GetUserCount()
{
    return g_tilePool != nullptr ? g_tilePool->m_users : 0;
}

TileSlotHandle TileSlotPool::Alloc(int)
{
    return {this, nullptr};
}

TileSlotHandle TileSlotPool::Share(const TileSlotHandle&)
{
    return {this, nullptr};
}

void TileSlotPool::Free(TileSlotHandle& handle)
{
    handle.slot = nullptr;
}

int TileSlotPool::GetIndex(const TileSlotHandle&) const
{
    return 0;
}

void ClearPaletteSlotHandle(PaletteSlotHandle& handle)
{
    // The pool is called only when a slot is held. The handle's pool pointer is kept, which
    // Acquire relies on after clearing.
    if (handle.pool != nullptr && handle.slot != nullptr) {
        handle.pool->Free(handle);
    }
    handle.slot = nullptr;
}

void ClearTileSlotHandle(TileSlotHandle& handle)
{
    if (handle.pool != nullptr && handle.slot != nullptr) {
        handle.pool->Free(handle);
    }
    handle.slot = nullptr;
}

PaletteSlotRing* PaletteSlotRing::Create(uint8_t count)
{
    auto* ring = new PaletteSlotRing;
    ring->handles.resize(count);
    // This reference keeps the pool alive for as long as the ring's handles point to it.
    ring->pool = PaletteSlotPool::AddRef();
    for (PaletteSlotHandle& h : ring->handles) {
        h = ring->pool->Alloc();
    }
    return ring;
}

void PaletteSlotRing::Acquire(PaletteSlotRing* ring, PaletteSlotHandle& handle)
{
    // The old slot is given up before the search, so the ring can find it free again.
    ClearPaletteSlotHandle(handle);
    if (ring == nullptr || ring->handles.empty()) {
        // Without a usable ring the handle allocates from its own pool; with no pool either, it is
        // left cleared.
        if (handle.pool != nullptr) {
            handle = handle.pool->Alloc();
        }
        return;
    }
    const PaletteSlotHandle& source = ring->handles[PickHandle(ring->handles, ring->cursor)];
    if (source.pool != nullptr) {
        handle = source.pool->Share(source);
    }
}

void PaletteSlotRing::Destroy(PaletteSlotRing* ring)
{
    if (ring == nullptr) {
        return;
    }
    // Handles are cleared before the pool is released, because the release may delete the pool
    // they call into.
    for (PaletteSlotHandle& h : ring->handles) {
        ClearPaletteSlotHandle(h);
    }
    PaletteSlotPool::Release(ring->pool);
    delete ring;
}

TileSlotRing* TileSlotRing::Create(const uint8_t counts[TileSlotPool::kSizeClassCount])
{
    auto* ring = new TileSlotRing;
    ring->pool = TileSlotPool::AddRef();
    for (int c = 0; c < TileSlotPool::kSizeClassCount; ++c) {
        // A null count array gives empty rings, and Acquire then falls back to the handle's own
        // pool.
        ring->rings[c].handles.resize(counts != nullptr ? counts[c] : 0);
        for (TileSlotHandle& h : ring->rings[c].handles) {
            h = ring->pool->Alloc(c);
        }
    }
    return ring;
}

void TileSlotRing::Acquire(TileSlotRing* ring, int sizeClass, TileSlotHandle& handle)
{
    ClearTileSlotHandle(handle);
    const bool validClass = sizeClass >= 0 && sizeClass < TileSlotPool::kSizeClassCount;
    // The class is checked before it indexes the rings. An invalid class leaves the handle cleared
    // and allocates nothing.
    if (ring == nullptr || !validClass || ring->rings[sizeClass].handles.empty()) {
        if (handle.pool != nullptr && validClass) {
            handle = handle.pool->Alloc(sizeClass);
        }
        return;
    }
    // Each size class has its own cursor, so use of one does not disturb the rotation of another.
    Ring& r = ring->rings[sizeClass];
    const TileSlotHandle& source = r.handles[PickHandle(r.handles, r.cursor)];
    if (source.pool != nullptr) {
        handle = source.pool->Share(source);
    }
}

void TileSlotRing::Destroy(TileSlotRing* ring)
{
    if (ring == nullptr) {
        return;
    }
    // As with palettes, each handle must be cleared while the pool still exists.
    for (Ring& r : ring->rings) {
        for (TileSlotHandle& h : r.handles) {
            ClearTileSlotHandle(h);
        }
    }
    TileSlotPool::Release(ring->pool);
    delete ring;
}
