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
    if (head->m_prev != nullptr) {
        // The place after the last block of equal or smaller size, met
        // walking in from both ends; a head has size 0, below every block.
        const uint64_t size = block->m_size;
        MemBlockHeader* lo = head;
        MemBlockHeader* hi = head->m_prev;
        for (;;) {
            if (hi->m_size <= size) {
                after = hi;
                break;
            }
            hi = hi->m_classPrev;
            if (lo->m_classNext == nullptr || lo->m_classNext->m_size > size) {
                after = lo;
                break;
            }
            lo = lo->m_classNext;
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

// ---- CMemAddrIndex --------------------------------------------------------

void CMemAddrIndex::Init(uintptr_t base)
{
    m_base = base;
    m_root = nullptr;
}

void CMemAddrIndex::SetChildOf(MemBlockHeader* parent, MemBlockHeader* old, MemBlockHeader* to)
{
    if (parent == nullptr) {
        m_root = to;
    } else if (parent->m_treeLeft == Off(old)) {
        parent->m_treeLeft = Off(to);
    } else {
        parent->m_treeRight = Off(to);
    }
}

void CMemAddrIndex::RotateUp(MemBlockHeader* x)
{
    MemBlockHeader* p = At(x->m_treeParent);
    MemBlockHeader* g = At(p->m_treeParent);
    if (p->m_treeLeft == Off(x)) {
        p->m_treeLeft = x->m_treeRight;
        x->m_treeRight = Off(p);
    } else {
        p->m_treeRight = x->m_treeLeft;
        x->m_treeLeft = Off(p);
    }
    if (MemBlockHeader* c = At(p->m_treeLeft)) {
        c->m_treeParent = Off(p);
    }
    if (MemBlockHeader* c = At(p->m_treeRight)) {
        c->m_treeParent = Off(p);
    }
    p->m_treeParent = Off(x);
    x->m_treeParent = Off(g);
    SetChildOf(g, p, x);
}

void CMemAddrIndex::Insert(MemBlockHeader* block)
{
    // The priority is a mix of the address: the same trace builds the same
    // tree on every run.
    uint64_t h = Addr(block) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    block->m_treePriority = static_cast<uint32_t>(h >> 32) | 1u;
    block->m_treeLeft = block->m_treeRight = 0;
    MemBlockHeader* parent = nullptr;
    for (MemBlockHeader* at = m_root; at != nullptr;) {
        parent = at;
        at = At(Addr(block) < Addr(at) ? at->m_treeLeft : at->m_treeRight);
    }
    block->m_treeParent = Off(parent);
    if (parent == nullptr) {
        m_root = block;
    } else if (Addr(block) < Addr(parent)) {
        parent->m_treeLeft = Off(block);
    } else {
        parent->m_treeRight = Off(block);
    }
    while (block->m_treeParent != 0 && At(block->m_treeParent)->m_treePriority < block->m_treePriority) {
        RotateUp(block);
    }
}

void CMemAddrIndex::Remove(MemBlockHeader* block)
{
    // Sink the block to a leaf under its higher-priority child, then cut it.
    for (;;) {
        MemBlockHeader* l = At(block->m_treeLeft);
        MemBlockHeader* r = At(block->m_treeRight);
        if (l == nullptr && r == nullptr) {
            break;
        }
        RotateUp(r == nullptr || (l != nullptr && l->m_treePriority > r->m_treePriority) ? l : r);
    }
    SetChildOf(At(block->m_treeParent), block, nullptr);
    block->m_treeParent = block->m_treePriority = 0;
}

void CMemAddrIndex::Replace(MemBlockHeader* from, MemBlockHeader* to)
{
    to->m_treeLeft = from->m_treeLeft;
    to->m_treeRight = from->m_treeRight;
    to->m_treeParent = from->m_treeParent;
    to->m_treePriority = from->m_treePriority;
    SetChildOf(At(from->m_treeParent), from, to);
    if (MemBlockHeader* c = At(to->m_treeLeft)) {
        c->m_treeParent = Off(to);
    }
    if (MemBlockHeader* c = At(to->m_treeRight)) {
        c->m_treeParent = Off(to);
    }
    from->m_treeLeft = from->m_treeRight = from->m_treeParent = from->m_treePriority = 0;
}

MemBlockHeader* CMemAddrIndex::Below(uintptr_t addr) const
{
    MemBlockHeader* best = nullptr;
    for (MemBlockHeader* at = m_root; at != nullptr;) {
        if (Addr(at) < addr) {
            best = at;
            at = At(at->m_treeRight);
        } else {
            at = At(at->m_treeLeft);
        }
    }
    return best;
}

const char* CMemAddrIndex::Verify(const MemBlockHeader* listHead) const
{
    if (m_root != nullptr && m_root->m_treeParent != 0) {
        return "address index root has a parent";
    }
    // In order by the parent links, beside the list.
    const MemBlockHeader* at = m_root;
    while (at != nullptr && at->m_treeLeft != 0) {
        at = At(at->m_treeLeft);
    }
    for (const MemBlockHeader* b = listHead->m_next; b != listHead; b = b->m_next) {
        if (at != b) {
            return "address index differs from the free list";
        }
        const uint32_t children[] = {at->m_treeLeft, at->m_treeRight};
        for (const uint32_t child : children) {
            if (child != 0 && (At(child)->m_treeParent != Off(at) || At(child)->m_treePriority > at->m_treePriority)) {
                return "address index links broken";
            }
        }
        if (at->m_treeRight != 0) {
            at = At(at->m_treeRight);
            while (at->m_treeLeft != 0) {
                at = At(at->m_treeLeft);
            }
        } else {
            const MemBlockHeader* child = at;
            at = At(at->m_treeParent);
            while (at != nullptr && at->m_treeRight == Off(child)) {
                child = at;
                at = At(at->m_treeParent);
            }
        }
    }
    return at == nullptr ? nullptr : "address index holds a block off the free list";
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

    m_index.Init(start);
    MemBlockHeader* first = MakeBlock(heap->m_first, size - kHeapHeaderSize - kBlockHeaderSize);
    FreeListInsert(first);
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
    m_index.Init(0);
}

MemBlockHeader* CMemMng2::MakeBlock(void* at, uint64_t payload)
{
    auto* block = new (at) MemBlockHeader{};
    block->m_data = Bytes(at) + kBlockHeaderSize;
    block->m_size = payload;
    return block;
}

void CMemMng2::FreeListInsert(MemBlockHeader* block)
{
    MemBlockHeader& head = m_heap->m_freeList;
    MemBlockHeader* after = m_index.Below(Addr(block));
    if (after == nullptr) {
        after = &head;
    }
    block->m_prev = after;
    block->m_next = after->m_next;
    after->m_next->m_prev = block;
    after->m_next = block;
    m_heap->m_freeFinger = block;
    m_index.Insert(block);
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
    if (alignment == kDefaultAlignment) {
        // Every payload is on the default alignment, so the fitting blocks of
        // a class are its tail: the largest tells whether the class serves,
        // and the first fit is met walking in from both ends.
        for (int cls = m_table.NextNonEmpty(startClass); cls >= 0 && chosen == nullptr;
             cls = m_table.NextNonEmpty(cls + 1)) {
            MemBlockHeader* hi = m_table.Last(cls);
            if (hi->m_size < size) {
                continue;
            }
            if (!front) {
                chosen = hi;
                break;
            }
            for (MemBlockHeader* lo = m_table.First(cls);; lo = lo->m_classNext, hi = hi->m_classPrev) {
                if (lo->m_size >= size) {
                    chosen = lo;
                    break;
                }
                // A class head has size 0, below every request.
                if (hi->m_classPrev->m_size < size) {
                    chosen = hi;
                    break;
                }
            }
        }
    }
    for (int cls = m_table.NextNonEmpty(startClass); alignment != kDefaultAlignment && cls >= 0 && chosen == nullptr;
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
                m_index.Replace(chosen, rest);
            } else {
                FreeListInsert(rest);
            }
            m_table.Insert(rest);
        } else {
            const uint64_t remaining = chosen->m_size - size - kBlockHeaderSize;
            result = MakeBlock(Bytes(chosen->m_data) + remaining, size);
            chosen->m_size = remaining;
            if (!onFreeList) {
                FreeListInsert(chosen);
            }
            m_table.Insert(chosen);
        }
        ++heap.m_blockCount;
        heap.m_free -= kBlockHeaderSize;
    } else if (onFreeList) {
        ListRemove(heap.m_freeList, heap.m_freeFinger, chosen);
        m_index.Remove(chosen);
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
    const bool nextFree = behind < Addr(m_heap) + heap.m_total && neighbour->m_classPrev != nullptr;
    MemBlockHeader* prev = nullptr;
    if (nextFree) {
        LinkBefore(neighbour, block);
        heap.m_freeFinger = block;
        prev = block->m_prev;
    } else {
        // Frees often land just after the block filed last; the index
        // answers the rest.
        MemBlockHeader* finger = heap.m_freeFinger;
        if (finger != nullptr && Addr(finger) < Addr(block) &&
            (finger->m_next == &heap.m_freeList || Addr(finger->m_next) > Addr(block))) {
            prev = finger;
        } else {
            prev = m_index.Below(Addr(block));
        }
    }
    const bool prevFree = prev != nullptr && prev != &heap.m_freeList && Addr(prev->m_data) + prev->m_size == Addr(block);
    // The index learns only the outcome: a block merged into its free
    // neighbour in front is never filed, one that swallows its neighbour
    // behind takes that one's place.
    if (!nextFree) {
        MemBlockHeader* after = prev != nullptr ? prev : &heap.m_freeList;
        block->m_prev = after;
        block->m_next = after->m_next;
        after->m_next->m_prev = block;
        after->m_next = block;
        heap.m_freeFinger = block;
    }
    if (nextFree && prevFree) {
        m_index.Remove(neighbour);
    } else if (nextFree) {
        m_index.Replace(neighbour, block);
    } else if (!prevFree) {
        m_index.Insert(block);
    }
    std::memset(block->m_data, 0, block->m_size);
    heap.m_free += block->m_size;
    heap.m_used -= block->m_size;

    if (nextFree) {
        MemBlockHeader* next = block->m_next;
        m_table.Remove(next);
        block->m_size += next->m_size + kBlockHeaderSize;
        ListRemove(heap.m_freeList, heap.m_freeFinger, next);
        heap.m_free += kBlockHeaderSize;
        --heap.m_blockCount;
    }
    if (prevFree) {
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
    return m_index.Verify(freeHead);
}

} // namespace pel
