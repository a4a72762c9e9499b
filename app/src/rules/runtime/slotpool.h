#pragma once

#include <cstdint>
#include <vector>

// The sprite palette and tile slot pools: one shared, reference-counted
// instance each, created by the first user and deleted with the last. In
// this system they hand out no slot: allocation and sharing yield none,
// every index is 0 and freeing does nothing.

struct SpriteSlot {
    int useCount = 0;
};

class PaletteSlotPool;
class TileSlotPool;

struct PaletteSlotHandle {
    PaletteSlotPool* pool = nullptr;
    SpriteSlot* slot = nullptr;
};

struct TileSlotHandle {
    TileSlotPool* pool = nullptr;
    SpriteSlot* slot = nullptr;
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
