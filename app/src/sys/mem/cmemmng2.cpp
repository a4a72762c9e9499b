#include "sys/mem/cmemmng2.h"

#include <bit>
#include <cstring>
#include <new>

namespace pel {

namespace {

constexpr uint64_t kMiB = 0x100000;

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

uint8_t* Bytes(void* p) { return static_cast<uint8_t*>(p); }

} // namespace

// ---- CMemTable2 -----------------------------------------------------------

int CMemTable2::ClassOf(uint64_t size)
{
    if (size <= kMinSize) {
        return 0;
    }
    if (size >= kMaxSize) {
        return -1;
    }
    const int n = 63 - std::countl_zero(size);
    const uint64_t quarter = (size - (uint64_t(1) << n)) >> (n - 2);
    return 4 * (n - 4) + static_cast<int>(quarter);
}

void CMemTable2::Init()
{
    for (auto& head : m_heads) {
        head = MemBlockHeader{};
    }
    m_nonEmpty[0] = m_nonEmpty[1] = 0;
    m_bytes = 0;
    m_count = 0;
}

void CMemTable2::Insert(MemBlockHeader* block)
{
    const int cls = ClassOf(block->m_size);
    if (cls < 0) {
        return;
    }
    MemBlockHeader* head = &m_heads[cls];
    MemBlockHeader* after = head;
    if (head->m_prev == nullptr || head->m_prev->m_size <= block->m_size) {
        // Not smaller than any block of the class: it goes last.
        if (head->m_prev != nullptr) {
            after = head->m_prev;
        }
    } else {
        while (after->m_classNext != nullptr && after->m_classNext->m_size <= block->m_size) {
            after = after->m_classNext;
        }
    }
    block->m_classPrev = after;
    block->m_classNext = after->m_classNext;
    if (block->m_classNext != nullptr) {
        block->m_classNext->m_classPrev = block;
    } else {
        head->m_prev = block;
    }
    after->m_classNext = block;
    m_nonEmpty[cls >> 6] |= uint64_t(1) << (cls & 63);
    m_bytes += block->m_size;
    ++m_count;
}

void CMemTable2::Remove(MemBlockHeader* block)
{
    MemBlockHeader* prev = block->m_classPrev;
    if (prev == nullptr) {
        return;
    }
    // The links make the unlinking direct; a block's size does not change
    // while it is filed, so its class is still the one it was filed in.
    const int cls = ClassOf(block->m_size);
    MemBlockHeader* head = &m_heads[cls];
    prev->m_classNext = block->m_classNext;
    if (block->m_classNext != nullptr) {
        block->m_classNext->m_classPrev = prev;
    } else {
        head->m_prev = (prev == head) ? nullptr : prev;
    }
    if (head->m_classNext == nullptr) {
        m_nonEmpty[cls >> 6] &= ~(uint64_t(1) << (cls & 63));
    }
    block->m_classPrev = nullptr;
    block->m_classNext = nullptr;
    m_bytes -= block->m_size;
    --m_count;
}

int CMemTable2::NextNonEmpty(int from) const
{
    while (from < kClassCount) {
        const uint64_t word = m_nonEmpty[from >> 6] & (~uint64_t(0) << (from & 63));
        if (word != 0) {
            return (from & ~63) + std::countr_zero(word);
        }
        from = (from & ~63) + 64;
    }
    return -1;
}

int CMemTable2::FindClass(uint64_t size) const
{
    const int start = ClassOf(size);
    if (start < 0) {
        return 0;
    }
    for (int cls = NextNonEmpty(start); cls >= 0; cls = NextNonEmpty(cls + 1)) {
        // Sorted ascending: the last block is the largest.
        if (m_heads[cls].m_prev->m_size >= size) {
            return cls;
        }
    }
    return 0;
}

// ---- CMemMng2 -------------------------------------------------------------

bool CMemMng2::Init(void* region, uint64_t size)
{
    Reset();
    if (region == nullptr) {
        return false;
    }
    // An aligned start keeps every payload aligned, so no block ever needs an
    // alignment split at the default alignment.
    const uintptr_t start = (Addr(region) + kDefaultAlignment - 1) & ~uintptr_t(kDefaultAlignment - 1);
    const uint64_t skipped = start - Addr(region);
    if (size < skipped) {
        return false;
    }
    // Rounded down, not up: the heap must stay inside the caller's buffer.
    // Whole units of the alignment, so a block cut from the back of the
    // first one still has an aligned payload.
    size = (size - skipped) & ~uint64_t(kDefaultAlignment - 1);
    if (size < kHeapHeaderSize + kBlockHeaderSize + CMemTable2::kMinSize) {
        return false;
    }
    // Every block must have a size class.
    if (size > CMemTable2::kMaxSize) {
        size = CMemTable2::kMaxSize;
    }

    auto* heap = new (reinterpret_cast<void*>(start)) MemHeapHeader{};
    heap->m_first = reinterpret_cast<MemBlockHeader*>(start + kHeapHeaderSize);
    heap->m_total = size;
    heap->m_used = 0;
    heap->m_free = size - kHeapHeaderSize;
    heap->m_blockCount = 0;
    heap->m_mode = kModeFront;
    heap->m_usedList.m_prev = heap->m_usedList.m_next = &heap->m_usedList;
    heap->m_freeList.m_prev = heap->m_freeList.m_next = &heap->m_freeList;
    m_heap = heap;

    MemBlockHeader* first = MakeBlock(heap->m_first, size - kHeapHeaderSize - kBlockHeaderSize);
    ListInsert(heap->m_freeList, heap->m_freeFinger, first);
    heap->m_free -= kBlockHeaderSize;
    heap->m_blockCount = 1;

    m_table.Init();
    m_table.Insert(first);
    return true;
}

void CMemMng2::Reset()
{
    m_heap = nullptr;
    m_table.Init();
}

MemBlockHeader* CMemMng2::MakeBlock(void* at, uint64_t payload)
{
    auto* block = new (at) MemBlockHeader{};
    block->m_data = Bytes(at) + kBlockHeaderSize;
    block->m_size = payload;
    return block;
}

void CMemMng2::ListInsert(MemBlockHeader& head, MemBlockHeader*& finger, MemBlockHeader* block)
{
    // Walk from the finger toward the block's address; the head bounds both
    // directions.
    MemBlockHeader* after;
    if (finger == nullptr) {
        after = &head;
        while (after->m_next != &head && Addr(after->m_next) < Addr(block)) {
            after = after->m_next;
        }
    } else if (Addr(block) < Addr(finger)) {
        after = finger->m_prev;
        while (after != &head && Addr(after) > Addr(block)) {
            after = after->m_prev;
        }
    } else {
        after = finger;
        while (after->m_next != &head && Addr(after->m_next) < Addr(block)) {
            after = after->m_next;
        }
    }
    block->m_prev = after;
    block->m_next = after->m_next;
    after->m_next->m_prev = block;
    after->m_next = block;
    finger = block;
}

void CMemMng2::LinkBefore(MemBlockHeader* next, MemBlockHeader* block)
{
    block->m_next = next;
    block->m_prev = next->m_prev;
    next->m_prev->m_next = block;
    next->m_prev = block;
}

void CMemMng2::ListRemove(MemBlockHeader& head, MemBlockHeader*& finger, MemBlockHeader* block)
{
    if (finger == block) {
        if (block->m_next != &head) {
            finger = block->m_next;
        } else if (block->m_prev != &head) {
            finger = block->m_prev;
        } else {
            finger = nullptr;
        }
    }
    block->m_prev->m_next = block->m_next;
    block->m_next->m_prev = block->m_prev;
    block->m_prev = nullptr;
    block->m_next = nullptr;
}

void* CMemMng2::Alloc(uint64_t size)
{
    if (m_heap == nullptr) {
        return nullptr;
    }
    return AllocCore(size, kDefaultAlignment, (m_heap->m_mode & kModeFront) != 0);
}

void* CMemMng2::AllocWithMode(uint64_t size, bool front)
{
    if (m_heap == nullptr) {
        return nullptr;
    }
    const int32_t saved = m_heap->m_mode;
    m_heap->m_mode = front ? (saved | kModeFront) : (saved & ~kModeFront);
    void* result = Alloc(size);
    m_heap->m_mode = saved;
    return result;
}

void* CMemMng2::AllocAligned(uint64_t size, uint64_t alignment)
{
    if (m_heap == nullptr || alignment == 0 || (alignment & (alignment - 1)) != 0) {
        return nullptr;
    }
    // Front placement only: a cut from the back of a block split for
    // alignment would leave two free blocks side by side.
    return AllocCore(size, alignment < kDefaultAlignment ? kDefaultAlignment : alignment, true);
}

void* CMemMng2::AllocCore(uint64_t size, uint64_t alignment, bool front)
{
    if (m_heap == nullptr || size == 0 || size >= CMemTable2::kMaxSize || alignment >= CMemTable2::kMaxSize) {
        return nullptr;
    }
    // Payloads are whole units of the default alignment; a larger alignment
    // only moves where the payload starts.
    size = (size + kDefaultAlignment - 1) & ~(kDefaultAlignment - 1);
    const int startClass = CMemTable2::ClassOf(size);
    if (startClass < 0) {
        return nullptr;
    }

    // Choose a block: the first fitting one of the first class that has
    // one (front), or the last fitting one of that class (back). A block
    // whose payload is not aligned only serves when it leaves room for a new
    // header that brings the payload onto the alignment.
    MemBlockHeader* chosen = nullptr;
    uint64_t pad = 0;
    for (int cls = m_table.NextNonEmpty(startClass); cls >= 0 && chosen == nullptr;
         cls = m_table.NextNonEmpty(cls + 1)) {
        bool alignedSeen = false;
        for (MemBlockHeader* b = m_table.First(cls); b != nullptr; b = b->m_classNext) {
            if (b->m_size < size) {
                continue;
            }
            const uintptr_t data = Addr(b->m_data);
            if (data % alignment == 0) {
                chosen = b;
                pad = 0;
                alignedSeen = true;
                if (front) {
                    break;
                }
            } else if (!alignedSeen) {
                const uint64_t p = alignment - ((data + kBlockHeaderSize) % alignment);
                if (b->m_size >= size + 2 * kBlockHeaderSize + p) {
                    chosen = b;
                    pad = p;
                    if (front) {
                        break;
                    }
                }
            }
        }
    }
    if (chosen == nullptr) {
        return nullptr;
    }

    MemHeapHeader& heap = *m_heap;
    // The block right behind the chosen one is used (free blocks are never
    // neighbours) and stays right behind whatever is cut from it, so it is
    // the result's successor on the used list; the end of the region stands
    // for the list's head.
    const uintptr_t behind = Addr(chosen->m_data) + chosen->m_size;
    MemBlockHeader* usedNext = behind < Addr(m_heap) + heap.m_total ? reinterpret_cast<MemBlockHeader*>(behind)
                                                                    : &heap.m_usedList;
    m_table.Remove(chosen);
    bool onFreeList = true;
    if (pad != 0) {
        // The unaligned block keeps `pad` bytes and stays free; the block
        // behind it has an aligned payload.
        MemBlockHeader* aligned = MakeBlock(Bytes(chosen->m_data) + pad, chosen->m_size - pad - kBlockHeaderSize);
        chosen->m_size = pad;
        m_table.Insert(chosen);
        ++heap.m_blockCount;
        heap.m_free -= kBlockHeaderSize;
        chosen = aligned;
        onFreeList = false;
    }

    MemBlockHeader* result = chosen;
    if (chosen->m_size > size + kBlockHeaderSize) {
        if (front) {
            MemBlockHeader* rest = MakeBlock(Bytes(chosen->m_data) + size, chosen->m_size - size - kBlockHeaderSize);
            chosen->m_size = size;
            if (onFreeList) {
                // The rest takes the chosen block's place between the same
                // neighbours, as filing it and unlinking the chosen block would.
                rest->m_prev = chosen->m_prev;
                rest->m_next = chosen->m_next;
                rest->m_prev->m_next = rest;
                rest->m_next->m_prev = rest;
                chosen->m_prev = chosen->m_next = nullptr;
                heap.m_freeFinger = rest;
            } else {
                ListInsert(heap.m_freeList, heap.m_freeFinger, rest);
            }
            m_table.Insert(rest);
        } else {
            const uint64_t remaining = chosen->m_size - size - kBlockHeaderSize;
            result = MakeBlock(Bytes(chosen->m_data) + remaining, size);
            chosen->m_size = remaining;
            if (!onFreeList) {
                ListInsert(heap.m_freeList, heap.m_freeFinger, chosen);
            }
            m_table.Insert(chosen);
        }
        ++heap.m_blockCount;
        heap.m_free -= kBlockHeaderSize;
    } else if (onFreeList) {
        ListRemove(heap.m_freeList, heap.m_freeFinger, chosen);
    }

    // Where the walk from the finger would have filed it.
    LinkBefore(usedNext, result);
    heap.m_usedFinger = result;
    heap.m_used += result->m_size;
    heap.m_free -= result->m_size;
    std::memset(result->m_data, 0, result->m_size);
    return result->m_data;
}

bool CMemMng2::Contains(const void* ptr) const
{
    if (m_heap == nullptr || ptr == nullptr) {
        return false;
    }
    const uintptr_t p = Addr(ptr);
    const uintptr_t firstData = Addr(m_heap->m_first) + kBlockHeaderSize;
    const uintptr_t end = Addr(m_heap) + m_heap->m_total;
    return p >= firstData && p < end && p % kDefaultAlignment == 0;
}

const MemBlockHeader* CMemMng2::FindBlock(const void* ptr) const
{
    // Bounds first: the 64 bytes before a foreign pointer are not ours to read.
    if (!Contains(ptr)) {
        return nullptr;
    }
    const auto* block = reinterpret_cast<const MemBlockHeader*>(static_cast<const uint8_t*>(ptr) - kBlockHeaderSize);
    return block->m_data == ptr ? block : nullptr;
}

bool CMemMng2::Free(void* ptr)
{
    auto* block = const_cast<MemBlockHeader*>(FindBlock(ptr));
    if (block == nullptr) {
        return false;
    }
    MemHeapHeader& heap = *m_heap;
    ListRemove(heap.m_usedList, heap.m_usedFinger, block);
    // A free block right behind is the successor on the free list, which
    // spares the walk; free blocks are the ones filed in a size class.
    const uintptr_t behind = Addr(block->m_data) + block->m_size;
    auto* neighbour = reinterpret_cast<MemBlockHeader*>(behind);
    if (behind < Addr(m_heap) + heap.m_total && neighbour->m_classPrev != nullptr) {
        LinkBefore(neighbour, block);
        heap.m_freeFinger = block;
    } else {
        ListInsert(heap.m_freeList, heap.m_freeFinger, block);
    }
    std::memset(block->m_data, 0, block->m_size);
    heap.m_free += block->m_size;
    heap.m_used -= block->m_size;

    MemBlockHeader* next = block->m_next;
    if (next != &heap.m_freeList && Addr(next) == Addr(block->m_data) + block->m_size) {
        m_table.Remove(next);
        block->m_size += next->m_size + kBlockHeaderSize;
        ListRemove(heap.m_freeList, heap.m_freeFinger, next);
        heap.m_free += kBlockHeaderSize;
        --heap.m_blockCount;
    }
    MemBlockHeader* prev = block->m_prev;
    if (prev != &heap.m_freeList && Addr(prev->m_data) + prev->m_size == Addr(block)) {
        m_table.Remove(prev);
        prev->m_size += block->m_size + kBlockHeaderSize;
        ListRemove(heap.m_freeList, heap.m_freeFinger, block);
        heap.m_free += kBlockHeaderSize;
        --heap.m_blockCount;
        block = prev;
    }
    m_table.Insert(block);
    return true;
}

bool CMemMng2::IsFragmented() const
{
    if (m_heap == nullptr) {
        return false;
    }
    // Every block of 1 MiB or more is filed at or above the class of 1 MiB.
    int found = 0;
    for (int cls = m_table.NextNonEmpty(CMemTable2::ClassOf(kMiB)); cls >= 0; cls = m_table.NextNonEmpty(cls + 1)) {
        for (const MemBlockHeader* b = m_table.First(cls); b != nullptr; b = b->m_classNext) {
            if (b->m_size >= kMiB && ++found >= 2) {
                return true;
            }
        }
    }
    return false;
}

const char* CMemMng2::Verify() const
{
    if (m_heap == nullptr) {
        return nullptr;
    }
    const MemHeapHeader& heap = *m_heap;
    const MemBlockHeader* usedHead = &heap.m_usedList;
    const MemBlockHeader* freeHead = &heap.m_freeList;
    const uintptr_t end = Addr(m_heap) + heap.m_total;

    // The blocks tile the region; the two lists, merged by address, are the
    // blocks in the same order.
    const MemBlockHeader* u = usedHead->m_next;
    const MemBlockHeader* f = freeHead->m_next;
    uintptr_t at = Addr(heap.m_first);
    int64_t count = 0;
    uint64_t usedBytes = 0;
    uint64_t freeBytes = 0;
    uint64_t freeCount = 0;
    bool lastFree = false;
    while (at < end) {
        const auto* b = reinterpret_cast<const MemBlockHeader*>(at);
        if (b->m_data != reinterpret_cast<const uint8_t*>(b) + kBlockHeaderSize) {
            return "block header without its data pointer";
        }
        if (end - at <= kBlockHeaderSize || b->m_size == 0 || b->m_size % kDefaultAlignment != 0 ||
            b->m_size > end - at - kBlockHeaderSize) {
            return "block size out of range";
        }
        if (b == u) {
            if (b->m_classPrev != nullptr || b->m_classNext != nullptr) {
                return "used block filed in a size class";
            }
            if (u->m_next->m_prev != u) {
                return "used list links broken";
            }
            usedBytes += b->m_size;
            u = u->m_next;
            lastFree = false;
        } else if (b == f) {
            if (lastFree) {
                return "two adjacent free blocks";
            }
            if (b->m_classPrev == nullptr || b->m_classPrev->m_classNext != b) {
                return "free block not filed in a size class";
            }
            if (f->m_next->m_prev != f) {
                return "free list links broken";
            }
            freeBytes += b->m_size;
            ++freeCount;
            f = f->m_next;
            lastFree = true;
        } else {
            return "block on neither list, or lists out of address order";
        }
        ++count;
        at += kBlockHeaderSize + b->m_size;
    }
    if (at != end) {
        return "blocks do not end at the region's end";
    }
    if (u != usedHead || f != freeHead) {
        return "list holds a block outside the region walk";
    }
    if (count != heap.m_blockCount) {
        return "block count differs";
    }
    if (usedBytes != heap.m_used) {
        return "used bytes differ";
    }
    if (heap.m_free != heap.m_total - kHeapHeaderSize - uint64_t(count) * kBlockHeaderSize - usedBytes ||
        heap.m_free != freeBytes) {
        return "free bytes differ";
    }
    if (m_table.GetCount() != freeCount || m_table.GetBytes() != freeBytes) {
        return "size-class totals differ";
    }
    uint64_t filed = 0;
    for (int cls = 0; cls < CMemTable2::kClassCount; ++cls) {
        const MemBlockHeader* last = nullptr;
        for (const MemBlockHeader* b = m_table.First(cls); b != nullptr; b = b->m_classNext) {
            if (CMemTable2::ClassOf(b->m_size) != cls) {
                return "block filed in the wrong class";
            }
            if (last != nullptr && last->m_size > b->m_size) {
                return "size class out of order";
            }
            if (b->m_classNext != nullptr && b->m_classNext->m_classPrev != b) {
                return "size-class links broken";
            }
            if (++filed > freeCount) {
                return "size classes hold more blocks than the free list";
            }
            last = b;
        }
        if ((m_table.NextNonEmpty(cls) == cls) != (last != nullptr) || m_table.Last(cls) != last) {
            return "size-class map differs";
        }
    }
    if (filed != freeCount) {
        return "size classes hold other blocks than the free list";
    }
    const auto onList = [](const MemBlockHeader* head, const MemBlockHeader* finger) {
        if (finger == nullptr) {
            return head->m_next == head;
        }
        for (const MemBlockHeader* b = head->m_next; b != head; b = b->m_next) {
            if (b == finger) {
                return true;
            }
        }
        return false;
    };
    if (!onList(usedHead, heap.m_usedFinger) || !onList(freeHead, heap.m_freeFinger)) {
        return "finger off its list";
    }
    return nullptr;
}

} // namespace pel
