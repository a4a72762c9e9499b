#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace pel {

namespace memclass {

// The size class of any size (see CMemTable2).
constexpr int Compute(uint64_t size)
{
    if (size <= 32) {
        return 0;
    }
    if (size >= (uint64_t(1) << 33)) {
        return -1;
    }
    const int n = 63 - std::countl_zero(size);
    const uint64_t quarter = (size - (uint64_t(1) << n)) >> (n - 2);
    return 4 * (n - 4) + static_cast<int>(quarter);
}

// The classes of the whole units of 32 bytes below 64 KiB, which is every
// payload size the heap files most often.
constexpr std::array<uint8_t, 2048> MakeUnitClasses()
{
    std::array<uint8_t, 2048> out{};
    for (uint64_t k = 0; k < out.size(); ++k) {
        out[k] = static_cast<uint8_t>(Compute(k * 32));
    }
    return out;
}
inline constexpr std::array<uint8_t, 2048> kUnitClasses = MakeUnitClasses();

} // namespace memclass

// The header in front of every block's payload. The same shape serves the
// list heads and the size-class heads.
struct MemBlockHeader {
    // Neighbours in the address-ordered list the block is on (used or free),
    // as written out when the lists were last read.
    MemBlockHeader* m_prev = nullptr;
    MemBlockHeader* m_next = nullptr;
    // header + 64; a header that does not carry the pointer is not ours.
    void* m_data = nullptr;
    // Size-class links (free blocks only): the entry the block follows and
    // the next block of the class.
    MemBlockHeader* m_classPrev = nullptr;
    MemBlockHeader* m_classNext = nullptr;
    uint64_t m_size = 0;
    uint8_t m_unused[16] = {};
};
static_assert(sizeof(MemBlockHeader) == 64);

// Segregated size classes of free blocks: class 0 holds 1 to 32 bytes, and
// every power-of-two range from 2^5 to 2^32 is cut into four quarters. Within
// a class the blocks are sorted by size, a block filed after every block of
// equal or smaller size.
class CMemTable2 {
public:
    static constexpr uint64_t kMinSize = 32;
    static constexpr int kMinExp = 5;
    static constexpr uint64_t kMaxSize = uint64_t(1) << 33;
    static constexpr int kMaxExp = 33;
    static constexpr int kRanges = kMaxExp - kMinExp + 1;
    static constexpr int kClassCount = kRanges * 4;
    // Below this size every payload size (a multiple of 32) has its own run
    // within its class, found without walking; these are the classes below
    // kFirstWideClass.
    static constexpr uint64_t kRunLimit = 0x10000;
    static constexpr int kRunCount = static_cast<int>(kRunLimit / kMinSize);
    static constexpr int kFirstWideClass = 48;
    static_assert(kRunCount / 64 <= 64);
    static_assert(kRunCount == memclass::kUnitClasses.size());
    static_assert(kMinSize == 32 && kMaxSize == uint64_t(1) << 33, "memclass::Compute uses both");

    // The class of a size, or -1 for sizes of 2^33 bytes and more.
    static int ClassOf(uint64_t size)
    {
        if ((size & (kMinSize - 1)) == 0 && size < kRunLimit) {
            return memclass::kUnitClasses[size / kMinSize];
        }
        return memclass::Compute(size);
    }

    void Init();
    void Insert(MemBlockHeader* block);
    // The same, with the block's size (its m_size) given.
    void Insert(MemBlockHeader* block, uint64_t size);
    void Remove(MemBlockHeader* block);
    // Whether a filed block above the runs, resized to `size`, would be
    // filed where it already is.
    bool CanRefile(const MemBlockHeader* block, uint64_t size) const;
    // After CanRefile: `into` (the block itself, or a header that takes its
    // place) holds that place with the new size, and the block leaves it.
    void Refile(MemBlockHeader* block, MemBlockHeader* into, uint64_t size);
    // From the class of the size upward, the first class holding a block of
    // at least that size; 0 when there is none.
    int FindClass(uint64_t size) const;
    // The first non-empty class at or above `from`, or -1.
    int NextNonEmpty(int from) const;
    MemBlockHeader* First(int cls) const
    {
        WriteLinks(cls);
        return m_heads[cls].m_classNext;
    }
    MemBlockHeader* Last(int cls) const
    {
        WriteLinks(cls);
        return m_heads[cls].m_prev;
    }
    // Writes out every class list's links (First and Last do it for theirs).
    void WriteOutLinks() const { WriteLinks(0); }
    // A class's blocks in list order, without writing out the links.
    MemBlockHeader* WalkFirst(int cls) const;
    MemBlockHeader* WalkNext(const MemBlockHeader* block) const;
    // The last block of a class below kFirstWideClass, or null; without
    // writing out the links.
    MemBlockHeader* LastOfSmallClass(int cls) const;
    // For a size below kRunLimit, the smallest filed size of at least that
    // much, or 0 when none is filed below kRunLimit.
    uint64_t SmallestRunFrom(uint64_t size) const;
    // The first block filed with exactly this size (below kRunLimit).
    MemBlockHeader* RunFirst(uint64_t size) const { return m_runs[size / kMinSize].first; }

    uint64_t GetBytes() const { return m_bytes; }
    uint64_t GetCount() const { return m_count; }
    // Null when the runs agree with the class lists.
    const char* VerifyRuns() const;
    // Null when every class list is sorted, linked both ways, holds only
    // sizes of its class, agrees with the class map and its last-block
    // entry, and all of them together hold `freeCount` blocks.
    const char* VerifyClasses(uint64_t freeCount) const;

private:
    struct Run {
        MemBlockHeader* first = nullptr;
        MemBlockHeader* last = nullptr;
        uint64_t count = 0;
    };
    // The place after the last block of equal or smaller size (classes from
    // kFirstWideClass).
    MemBlockHeader* PlaceFor(int cls, uint64_t size);
    void InsertSmall(MemBlockHeader* block, uint64_t size, int cls);
    void RemoveSmall(MemBlockHeader* block, uint64_t size, int cls);
    // Below kFirstWideClass the blocks of one size are linked among
    // themselves as they are filed and taken, except the place before a
    // run's first block; the links from run to run and the class heads are
    // written out when a class list is read.
    void WriteLinks(int cls) const
    {
        if (m_linksStale && cls < kFirstWideClass) {
            WriteSmallLinks();
        }
    }
    void WriteSmallLinks() const;

    // A head's m_classNext is the first block of the class; its m_prev is the
    // last one, so a block at least as large as every other is filed at once.
    mutable MemBlockHeader m_heads[kClassCount];
    uint64_t m_nonEmpty[2] = {};
    uint32_t m_smallCount[kFirstWideClass] = {};
    mutable bool m_linksStale = false;
    // The blocks of one size below kRunLimit lie together in their class.
    Run m_runs[kRunCount];
    uint64_t m_runFiled[kRunCount / 64] = {};
    uint64_t m_runWords = 0;
    uint64_t m_bytes = 0;
    uint64_t m_count = 0;
};

// One bit per 32-byte unit of a region, with a summary level above every
// level, so the nearest set bit on either side is found in a few words.
class CMemBits {
public:
    CMemBits() = default;
    ~CMemBits() { Release(); }
    CMemBits(const CMemBits&) = delete;
    CMemBits& operator=(const CMemBits&) = delete;

    bool Init(uint64_t bits);
    void Release();
    // The first level answers most calls; the levels above are reached
    // only when a word of it fills from empty, empties, or holds no answer.
    void Set(uint64_t i)
    {
        uint64_t& word = m_level[0][i >> 6];
        const uint64_t was = word;
        word = was | (uint64_t(1) << (i & 63));
        if (was == 0) {
            SetAbove(i >> 6);
        }
    }
    void Clear(uint64_t i)
    {
        uint64_t& word = m_level[0][i >> 6];
        word &= ~(uint64_t(1) << (i & 63));
        if (word == 0) {
            ClearAbove(i >> 6);
        }
    }
    // Inlined even where little else is: the heap and its check ask these
    // for every block they touch.
    [[gnu::always_inline]] bool Test(uint64_t i) const { return ((m_level[0][i >> 6] >> (i & 63)) & 1) != 0; }
    // The highest set bit below i, or -1.
    [[gnu::always_inline]] int64_t Below(uint64_t i) const
    {
        const uint64_t bits = m_level[0][i >> 6] & ((uint64_t(1) << (i & 63)) - 1);
        if (bits != 0) {
            return static_cast<int64_t>((i & ~uint64_t(63)) + uint64_t(63 - std::countl_zero(bits)));
        }
        return BelowFar(i);
    }
    // The lowest set bit above i, or -1.
    [[gnu::always_inline]] int64_t Above(uint64_t i) const
    {
        const uint64_t bits = (i & 63) == 63 ? 0 : m_level[0][i >> 6] & (~uint64_t(0) << ((i & 63) + 1));
        if (bits != 0) {
            return static_cast<int64_t>((i & ~uint64_t(63)) + uint64_t(std::countr_zero(bits)));
        }
        return AboveFar(i);
    }

private:
    // The levels from the second up, for word w of the first.
    void SetAbove(uint64_t w);
    void ClearAbove(uint64_t w);
    int64_t BelowFar(uint64_t i) const;
    int64_t AboveFar(uint64_t i) const;

    static constexpr int kMaxLevels = 8;
    uint64_t* m_words = nullptr;
    uint64_t* m_level[kMaxLevels] = {};
    uint64_t m_wordCount[kMaxLevels] = {};
    int m_levels = 0;
};

// The bookkeeping at the start of a heap's region.
struct MemHeapHeader {
    MemBlockHeader* m_first = nullptr;
    uint64_t m_total = 0;
    uint64_t m_used = 0;
    uint64_t m_free = 0;
    int32_t m_blockCount = 0;
    int32_t m_mode = 0;
    // Circular lists with the head as sentinel; a finger is the block filed
    // last on its list.
    MemBlockHeader m_usedList;
    MemBlockHeader m_freeList;
    MemBlockHeader* m_usedFinger = nullptr;
    MemBlockHeader* m_freeFinger = nullptr;
    uint8_t m_reserved[8] = {};
};
static_assert(sizeof(MemHeapHeader) == 192);

// The heap's algorithms over one region, without a lock: 64-byte block
// headers, payloads in multiples of the alignment, address-ordered used and
// free lists, free blocks merged with their neighbours at once, every
// payload zero-filled when handed out and when given back.
//
// Which units start a block, and which a free one, is kept in two bit maps
// beside the region; the neighbours of a block are found there. The two
// address-ordered lists follow from the region and those maps, so their
// links are written out when they are read (GetHeader, FindBlock, Verify)
// rather than on every call; the fingers are kept at once.
class CMemMng2 {
public:
    static constexpr uint64_t kHeapHeaderSize = sizeof(MemHeapHeader);
    static constexpr uint64_t kBlockHeaderSize = sizeof(MemBlockHeader);
    static constexpr uint64_t kDefaultAlignment = 32;
    static constexpr int32_t kModeFront = 1;

    CMemMng2() = default;
    CMemMng2(const CMemMng2&) = delete;
    CMemMng2& operator=(const CMemMng2&) = delete;

    // Lays the heap over the region (the caller keeps owning it). The start
    // is rounded up to the alignment and the size down to a multiple of 16;
    // false, and no heap, when too small.
    bool Init(void* region, uint64_t size);
    // Forgets the region; the heap is absent afterwards.
    void Reset();
    bool IsReady() const { return m_heap != nullptr; }

    // In the placement of the mode flags; null for 0 bytes or when nothing fits.
    void* Alloc(uint64_t size);
    // Front (true) or back placement for this call only.
    void* AllocWithMode(uint64_t size, bool front);
    // In front placement, with the payload aligned to `alignment` (a power of
    // two) for this call.
    void* AllocAligned(uint64_t size, uint64_t alignment);
    // False, and nothing changed, for a pointer the heap did not hand out.
    bool Free(void* ptr);

    // At least two free blocks of 1 MiB or more.
    bool IsFragmented() const;
    // Whether the pointer lies where a payload of this heap can start.
    bool Contains(const void* ptr) const;

    int32_t GetMode() const { return m_heap ? m_heap->m_mode : 0; }
    void SetMode(int32_t mode) { if (m_heap) m_heap->m_mode = mode; }
    uint64_t GetTotalSize() const { return m_heap ? m_heap->m_total : 0; }
    uint64_t GetUsedBytes() const { return m_heap ? m_heap->m_used : 0; }
    uint64_t GetFreeBytes() const { return m_heap ? m_heap->m_free : 0; }
    int32_t GetBlockCount() const { return m_heap ? m_heap->m_blockCount : 0; }
    const MemHeapHeader* GetHeader() const
    {
        WriteLists();
        return m_heap;
    }
    const CMemTable2& GetTable() const { return m_table; }
    // The header of the block whose payload starts at ptr, or null.
    const MemBlockHeader* FindBlock(const void* ptr) const;

    // Walks the region and both lists; null when consistent, else what is
    // wrong.
    const char* Verify() const;

private:
    void* AllocCore(uint64_t size, uint64_t alignment, bool front);
    MemBlockHeader* MakeBlock(void* at, uint64_t payload);
    // The block at ptr's header when ptr is a payload start of a used block.
    MemBlockHeader* UsedBlockAt(const void* ptr) const;
    uint64_t UnitOf(const void* p) const { return (reinterpret_cast<uintptr_t>(p) - m_base) >> 5; }
    MemBlockHeader* BlockAtUnit(int64_t unit) const
    {
        return unit < 0 ? nullptr : reinterpret_cast<MemBlockHeader*>(m_base + (uintptr_t(unit) << 5));
    }
    MemBlockHeader* After(const MemBlockHeader* block) const;
    // Where the free finger moves when its block leaves the list.
    MemBlockHeader* NextFreeAfter(const MemBlockHeader* block) const;
    void WriteLists() const;

    MemHeapHeader* m_heap = nullptr;
    uintptr_t m_base = 0;
    uintptr_t m_end = 0;
    CMemTable2 m_table;
    CMemBits m_starts;
    CMemBits m_free;
    mutable bool m_listsStale = false;
};

} // namespace pel
