// The heap over one region: size classes of free blocks, block headers, lists and verification.
#include "sys/mem/cmemmng2.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <iterator>
#include <new>

namespace pel {

namespace {

constexpr uint64_t kMiB = 0x100000;

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

uint8_t* Bytes(void* p) { return static_cast<uint8_t*>(p); }

int HighBit(uint64_t word) { return 63 - std::countl_zero(word); }

// The bits of a word below bit i, and above it.
uint64_t MaskBelow(uint64_t i) { return (uint64_t(1) << (i & 63)) - 1; }
uint64_t MaskAbove(uint64_t i) { return (i & 63) == 63 ? 0 : ~uint64_t(0) << ((i & 63) + 1); }

// Payloads and merged headers start on 32 bytes and are whole units of it.
// Up to a few cache lines they are filled in line, one aligned store per
// unit where the machine has 32-byte stores, two otherwise, with no loop;
// larger ones take the C library's fill, which picks the machine's widest
// stores itself.
constexpr uint64_t kInlineFill = 512;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PEL_HEAP_WIDE_FILL 1

// Read during static initialisation too; until then the narrow path serves.
const bool kWideStores = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

__attribute__((target("avx2"))) void ZeroUnitsWide(void* at, uint64_t units)
{
    auto* p = static_cast<__m256i*>(__builtin_assume_aligned(at, 32));
    const __m256i zero = _mm256_setzero_si256();
    switch (units) {
    case 16: _mm256_store_si256(p + 15, zero); [[fallthrough]];
    case 15: _mm256_store_si256(p + 14, zero); [[fallthrough]];
    case 14: _mm256_store_si256(p + 13, zero); [[fallthrough]];
    case 13: _mm256_store_si256(p + 12, zero); [[fallthrough]];
    case 12: _mm256_store_si256(p + 11, zero); [[fallthrough]];
    case 11: _mm256_store_si256(p + 10, zero); [[fallthrough]];
    case 10: _mm256_store_si256(p + 9, zero); [[fallthrough]];
    case 9: _mm256_store_si256(p + 8, zero); [[fallthrough]];
    case 8: _mm256_store_si256(p + 7, zero); [[fallthrough]];
    case 7: _mm256_store_si256(p + 6, zero); [[fallthrough]];
    case 6: _mm256_store_si256(p + 5, zero); [[fallthrough]];
    case 5: _mm256_store_si256(p + 4, zero); [[fallthrough]];
    case 4: _mm256_store_si256(p + 3, zero); [[fallthrough]];
    case 3: _mm256_store_si256(p + 2, zero); [[fallthrough]];
    case 2: _mm256_store_si256(p + 1, zero); [[fallthrough]];
    case 1: _mm256_store_si256(p, zero); [[fallthrough]];
    default: break;
    }
}
#endif

inline __attribute__((always_inline)) void ZeroUnits(void* at, uint64_t bytes)
{
    if (bytes > kInlineFill) {
        std::memset(at, 0, bytes);
        return;
    }
#if defined(PEL_HEAP_WIDE_FILL)
    if (kWideStores) {
        ZeroUnitsWide(at, bytes / 32);
        return;
    }
#endif
#if defined(__SSE2__)
    auto* p = static_cast<__m128i*>(__builtin_assume_aligned(at, 32));
    const __m128i zero = _mm_setzero_si128();
    for (uint64_t i = 0, n = bytes / 16; i < n; i += 2) {
        _mm_store_si128(p + i, zero);
        _mm_store_si128(p + i + 1, zero);
    }
#else
    std::memset(at, 0, bytes);
#endif
}

} // namespace

// ---- CMemTable2 -----------------------------------------------------------

void CMemTable2::Init()
{
    for (auto& head : m_heads) {
        head = MemBlockHeader{};
    }
    for (auto& run : m_runs) {
        run = Run{};
    }
    std::memset(m_runFiled, 0, sizeof m_runFiled);
    m_runWords = 0;
    m_nonEmpty[0] = m_nonEmpty[1] = 0;
    std::memset(m_smallCount, 0, sizeof m_smallCount);
    m_linksStale = false;
    m_bytes = 0;
    m_count = 0;
}

MemBlockHeader* CMemTable2::PlaceFor(int cls, uint64_t size)
{
    MemBlockHeader* head = &m_heads[cls];
    if (head->m_prev == nullptr) {
        return head;
    }
    // The place after the last block of equal or smaller size, met walking
    // in from both ends; a head has size 0, below every block.
    MemBlockHeader* lo = head;
    MemBlockHeader* hi = head->m_prev;
    for (;;) {
        if (hi->m_size <= size) {
            return hi;
        }
        hi = hi->m_classPrev;
        if (lo->m_classNext == nullptr || lo->m_classNext->m_size > size) {
            return lo;
        }
        lo = lo->m_classNext;
    }
}

void CMemTable2::Insert(MemBlockHeader* block)
{
    Insert(block, block->m_size);
}

void CMemTable2::Insert(MemBlockHeader* block, uint64_t size)
{
    const int cls = ClassOf(size);
    if (cls < 0) {
        return;
    }
    if (cls < kFirstWideClass) {
        InsertSmall(block, size, cls);
        return;
    }
    MemBlockHeader* head = &m_heads[cls];
    MemBlockHeader* after = PlaceFor(cls, size);
    block->m_classPrev = after;
    block->m_classNext = after->m_classNext;
    if (block->m_classNext != nullptr) {
        block->m_classNext->m_classPrev = block;
    } else {
        head->m_prev = block;
    }
    after->m_classNext = block;
    m_nonEmpty[cls >> 6] |= uint64_t(1) << (cls & 63);
    m_bytes += size;
    ++m_count;
}

void CMemTable2::Remove(MemBlockHeader* block)
{
    // The links make the unlinking direct; a block's size does not change
    // while it is filed, so its class is still the one it was filed in.
    MemBlockHeader* prev = block->m_classPrev;
    const uint64_t size = block->m_size;
    const int cls = ClassOf(size);
    if (prev == nullptr || cls < 0) {
        return;
    }
    if (cls < kFirstWideClass) {
        RemoveSmall(block, size, cls);
        return;
    }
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
    m_bytes -= size;
    --m_count;
}

void CMemTable2::InsertSmall(MemBlockHeader* block, uint64_t size, int cls)
{
    // Behind the last block of its size. A block that starts a run points
    // at its class head until the links are written out: it is filed.
    const uint64_t k = size / kMinSize;
    Run& run = m_runs[k];
    block->m_classNext = nullptr;
    if (run.count++ == 0) {
        block->m_classPrev = &m_heads[cls];
        run.first = block;
        m_runFiled[k >> 6] |= uint64_t(1) << (k & 63);
        m_runWords |= uint64_t(1) << (k >> 6);
    } else {
        block->m_classPrev = run.last;
        run.last->m_classNext = block;
    }
    run.last = block;
    if (m_smallCount[cls]++ == 0) {
        m_nonEmpty[cls >> 6] |= uint64_t(1) << (cls & 63);
    }
    m_linksStale = true;
    m_bytes += size;
    ++m_count;
}

void CMemTable2::RemoveSmall(MemBlockHeader* block, uint64_t size, int cls)
{
    // Only the links within the run are kept: the first block's place
    // before it, and the last block's place after it, may be stale.
    const uint64_t k = size / kMinSize;
    Run& run = m_runs[k];
    if (--run.count == 0) {
        run.first = run.last = nullptr;
        m_runFiled[k >> 6] &= ~(uint64_t(1) << (k & 63));
        if (m_runFiled[k >> 6] == 0) {
            m_runWords &= ~(uint64_t(1) << (k >> 6));
        }
    } else if (block == run.first) {
        run.first = block->m_classNext;
    } else if (block == run.last) {
        run.last = block->m_classPrev;
        run.last->m_classNext = nullptr;
    } else {
        block->m_classPrev->m_classNext = block->m_classNext;
        block->m_classNext->m_classPrev = block->m_classPrev;
    }
    if (--m_smallCount[cls] == 0) {
        m_nonEmpty[cls >> 6] &= ~(uint64_t(1) << (cls & 63));
    }
    block->m_classPrev = nullptr;
    block->m_classNext = nullptr;
    m_linksStale = true;
    m_bytes -= size;
    --m_count;
}

void CMemTable2::WriteSmallLinks() const
{
    m_linksStale = false;
    for (int cls = 0; cls < kFirstWideClass; ++cls) {
        m_heads[cls].m_classNext = nullptr;
        m_heads[cls].m_prev = nullptr;
    }
    // Runs in ascending size; a class's runs follow one another.
    int cls = -1;
    MemBlockHeader* tail = nullptr;
    const auto close = [&] {
        if (cls >= 0) {
            tail->m_classNext = nullptr;
            m_heads[cls].m_prev = tail == &m_heads[cls] ? nullptr : tail;
        }
    };
    for (size_t w = 0; w < std::size(m_runFiled); ++w) {
        for (uint64_t bits = m_runFiled[w]; bits != 0; bits &= bits - 1) {
            const uint64_t k = (w << 6) + uint64_t(std::countr_zero(bits));
            const int c = memclass::kUnitClasses[k];
            if (c != cls) {
                close();
                cls = c;
                tail = &m_heads[c];
            }
            const Run& run = m_runs[k];
            run.first->m_classPrev = tail;
            tail->m_classNext = run.first;
            tail = run.last;
        }
    }
    close();
}

MemBlockHeader* CMemTable2::WalkFirst(int cls) const
{
    if (cls >= kFirstWideClass) {
        return m_heads[cls].m_classNext;
    }
    // The class's smallest whole-unit size, then the first filed size from
    // there, if it is still of this class.
    uint64_t floor = kMinSize;
    if (cls >= 4) {
        const int n = cls / 4 + 4;
        floor = (uint64_t(1) << n) + uint64_t(cls % 4) * (uint64_t(1) << (n - 2));
    }
    const uint64_t run = SmallestRunFrom(floor);
    return run != 0 && ClassOf(run) == cls ? m_runs[run / kMinSize].first : nullptr;
}

MemBlockHeader* CMemTable2::WalkNext(const MemBlockHeader* block) const
{
    const uint64_t size = block->m_size;
    if (size >= kRunLimit) {
        return block->m_classNext;
    }
    if (block != m_runs[size / kMinSize].last) {
        return block->m_classNext;
    }
    const uint64_t run = SmallestRunFrom(size + kMinSize);
    return run != 0 && ClassOf(run) == ClassOf(size) ? m_runs[run / kMinSize].first : nullptr;
}

MemBlockHeader* CMemTable2::LastOfSmallClass(int cls) const
{
    // The largest filed size of the class holds its last block.
    for (size_t w = std::size(m_runFiled); w-- > 0;) {
        for (uint64_t bits = m_runFiled[w]; bits != 0;) {
            const int top = HighBit(bits);
            const uint64_t k = (w << 6) + uint64_t(top);
            const int c = memclass::kUnitClasses[k];
            if (c == cls) {
                return m_runs[k].last;
            }
            if (c < cls) {
                return nullptr;
            }
            bits &= ~(uint64_t(1) << top);
        }
    }
    return nullptr;
}

bool CMemTable2::CanRefile(const MemBlockHeader* block, uint64_t size) const
{
    // Above the runs, a block whose size changes within its class may keep
    // its place when that place is still the one filing would give it.
    if (block->m_size < kRunLimit || size < kRunLimit || block->m_classPrev == nullptr) {
        return false;
    }
    const int cls = ClassOf(block->m_size);
    if (cls < 0 || ClassOf(size) != cls) {
        return false;
    }
    const MemBlockHeader* prev = block->m_classPrev;
    const MemBlockHeader* next = block->m_classNext;
    return (prev == &m_heads[cls] || prev->m_size <= size) && (next == nullptr || next->m_size > size);
}

void CMemTable2::Refile(MemBlockHeader* block, MemBlockHeader* into, uint64_t size)
{
    m_bytes = m_bytes - block->m_size + size;
    if (into != block) {
        MemBlockHeader* prev = block->m_classPrev;
        MemBlockHeader* next = block->m_classNext;
        into->m_classPrev = prev;
        into->m_classNext = next;
        prev->m_classNext = into;
        if (next != nullptr) {
            next->m_classPrev = into;
        } else {
            m_heads[ClassOf(block->m_size)].m_prev = into;
        }
        block->m_classPrev = nullptr;
        block->m_classNext = nullptr;
    }
    into->m_size = size;
}

uint64_t CMemTable2::SmallestRunFrom(uint64_t size) const
{
    const uint64_t k = (size + kMinSize - 1) / kMinSize;
    uint64_t w = k >> 6;
    if (w >= std::size(m_runFiled)) {
        return 0;
    }
    uint64_t bits = m_runFiled[w] & ~MaskBelow(k);
    if (bits == 0) {
        // The summary marks the words that hold a filed size.
        const uint64_t words = m_runWords & MaskAbove(w);
        if (words == 0) {
            return 0;
        }
        w = uint64_t(std::countr_zero(words));
        bits = m_runFiled[w];
    }
    return ((w << 6) + uint64_t(std::countr_zero(bits))) * kMinSize;
}

const char* CMemTable2::VerifyRuns() const
{
    WriteLinks(0);
    // Every filed run ends where its size does; together the runs hold
    // every block of the small classes, so a run left off the map shows too.
    uint64_t filed = 0;
    for (size_t w = 0; w < std::size(m_runFiled); ++w) {
        for (uint64_t bits = m_runFiled[w]; bits != 0; bits &= bits - 1) {
            const uint64_t k = (w << 6) + uint64_t(std::countr_zero(bits));
            const Run& run = m_runs[k];
            if (run.count == 0 || run.first == nullptr || run.last == nullptr) {
                return "size run map differs";
            }
            const uint64_t size = k * kMinSize;
            if (run.first->m_classPrev == nullptr || run.first->m_classPrev->m_size == size) {
                return "size run does not start at its first block";
            }
            const MemBlockHeader* b = run.first;
            for (uint64_t i = 1; i < run.count; ++i) {
                if (b == nullptr || b->m_size != size) {
                    return "size run broken";
                }
                b = b->m_classNext;
            }
            if (b != run.last || b->m_size != size || (b->m_classNext != nullptr && b->m_classNext->m_size == size)) {
                return "size run does not end at its last block";
            }
            filed += run.count;
        }
    }
    for (size_t w = 0; w < std::size(m_runFiled); ++w) {
        if ((m_runFiled[w] != 0) != (((m_runWords >> w) & 1) != 0)) {
            return "size run summary differs";
        }
    }
    // The links are written out above, so the heads are read directly.
    uint64_t small = 0;
    for (int cls = 0; cls < kFirstWideClass; ++cls) {
        for (const MemBlockHeader* b = m_heads[cls].m_classNext; b != nullptr && small <= m_count; b = b->m_classNext) {
            ++small;
        }
    }
    return small == filed ? nullptr : "size runs hold other blocks than the small classes";
}

const char* CMemTable2::VerifyClasses(uint64_t freeCount) const
{
    // Once written out, a head holds its class's first and last block and
    // the map its bit; read directly, as the walk runs after every step of
    // a long check.
    WriteLinks(0);
    uint64_t filed = 0;
    for (int cls = 0; cls < kClassCount; ++cls) {
        const MemBlockHeader* last = nullptr;
        for (const MemBlockHeader* b = m_heads[cls].m_classNext; b != nullptr; b = b->m_classNext) {
            if (ClassOf(b->m_size) != cls) {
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
        const bool mapped = ((m_nonEmpty[cls >> 6] >> (cls & 63)) & 1) != 0;
        if (mapped != (last != nullptr) || m_heads[cls].m_prev != last) {
            return "size-class map differs";
        }
    }
    return filed == freeCount ? nullptr : "size classes hold other blocks than the free list";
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
    WriteLinks(start);
    for (int cls = NextNonEmpty(start); cls >= 0; cls = NextNonEmpty(cls + 1)) {
        // Sorted ascending: the last block is the largest.
        if (m_heads[cls].m_prev->m_size >= size) {
            return cls;
        }
    }
    return 0;
}

// ---- CMemBits -------------------------------------------------------------

bool CMemBits::Init(uint64_t bits)
{
    Release();
    uint64_t counts[kMaxLevels] = {};
    uint64_t total = 0;
    int levels = 0;
    uint64_t n = bits == 0 ? 1 : bits;
    do {
        if (levels == kMaxLevels) {
            return false;
        }
        n = (n + 63) / 64;
        counts[levels++] = n;
        total += n;
    } while (n > 1);
    // From the C library, not a heap: zeroed pages cost nothing until used.
    m_words = static_cast<uint64_t*>(std::calloc(total, sizeof(uint64_t)));
    if (m_words == nullptr) {
        return false;
    }
    uint64_t* at = m_words;
    for (int i = 0; i < levels; ++i) {
        m_level[i] = at;
        m_wordCount[i] = counts[i];
        at += counts[i];
    }
    m_levels = levels;
    return true;
}

void CMemBits::Release()
{
    std::free(m_words);
    m_words = nullptr;
    m_levels = 0;
}

void CMemBits::SetAbove(uint64_t i)
{
    for (int lv = 1; lv < m_levels; ++lv) {
        uint64_t& word = m_level[lv][i >> 6];
        const bool wasEmpty = word == 0;
        word |= uint64_t(1) << (i & 63);
        if (!wasEmpty) {
            return;
        }
        i >>= 6;
    }
}

void CMemBits::ClearAbove(uint64_t i)
{
    for (int lv = 1; lv < m_levels; ++lv) {
        uint64_t& word = m_level[lv][i >> 6];
        word &= ~(uint64_t(1) << (i & 63));
        if (word != 0) {
            return;
        }
        i >>= 6;
    }
}

int64_t CMemBits::BelowFar(uint64_t i) const
{
    // Up until a word holds a set bit below the place, then down its highest.
    int lv = 0;
    for (;; ++lv) {
        if (lv == m_levels) {
            return -1;
        }
        const uint64_t bits = m_level[lv][i >> 6] & MaskBelow(i);
        if (bits != 0) {
            i = (i & ~uint64_t(63)) + uint64_t(HighBit(bits));
            break;
        }
        if ((i >> 6) == 0) {
            return -1;
        }
        i >>= 6;
    }
    while (lv-- > 0) {
        i = (i << 6) + uint64_t(HighBit(m_level[lv][i]));
    }
    return static_cast<int64_t>(i);
}

int64_t CMemBits::AboveFar(uint64_t i) const
{
    int lv = 0;
    for (;; ++lv) {
        if (lv == m_levels) {
            return -1;
        }
        const uint64_t bits = m_level[lv][i >> 6] & MaskAbove(i);
        if (bits != 0) {
            i = (i & ~uint64_t(63)) + uint64_t(std::countr_zero(bits));
            break;
        }
        if ((i >> 6) + 1 >= m_wordCount[lv]) {
            return -1;
        }
        i >>= 6;
    }
    while (lv-- > 0) {
        i = (i << 6) + uint64_t(std::countr_zero(m_level[lv][i]));
    }
    return static_cast<int64_t>(i);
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

    if (!m_starts.Init(size / kDefaultAlignment) || !m_free.Init(size / kDefaultAlignment)) {
        Reset();
        return false;
    }
    m_base = start;
    m_end = start + size;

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
    m_free.Set(UnitOf(first));
    heap->m_freeFinger = first;
    m_listsStale = true;
    heap->m_free -= kBlockHeaderSize;
    heap->m_blockCount = 1;

    m_table.Init();
    m_table.Insert(first);
    return true;
}

void CMemMng2::Reset()
{
    m_heap = nullptr;
    m_base = m_end = 0;
    m_table.Init();
    m_starts.Release();
    m_free.Release();
    m_listsStale = false;
}

MemBlockHeader* CMemMng2::MakeBlock(void* at, uint64_t payload)
{
    auto* block = new (at) MemBlockHeader{};
    block->m_data = Bytes(at) + kBlockHeaderSize;
    block->m_size = payload;
    m_starts.Set(UnitOf(block));
    return block;
}

MemBlockHeader* CMemMng2::After(const MemBlockHeader* block) const
{
    const uintptr_t behind = Addr(block->m_data) + block->m_size;
    return behind < m_end ? reinterpret_cast<MemBlockHeader*>(behind) : nullptr;
}

MemBlockHeader* CMemMng2::NextFreeAfter(const MemBlockHeader* block) const
{
    return BlockAtUnit(m_free.Above(UnitOf(block)));
}

void CMemMng2::WriteLists() const
{
    if (m_heap == nullptr || !m_listsStale) {
        return;
    }
    m_listsStale = false;
    MemBlockHeader* usedHead = &m_heap->m_usedList;
    MemBlockHeader* freeHead = &m_heap->m_freeList;
    MemBlockHeader* usedTail = usedHead;
    MemBlockHeader* freeTail = freeHead;
    // Stops at a broken header, which Verify then reports.
    for (uintptr_t at = Addr(m_heap->m_first); at < m_end;) {
        auto* b = reinterpret_cast<MemBlockHeader*>(at);
        if (m_end - at <= kBlockHeaderSize || b->m_data != Bytes(b) + kBlockHeaderSize ||
            b->m_size % kDefaultAlignment != 0 || b->m_size == 0 || b->m_size > m_end - at - kBlockHeaderSize) {
            break;
        }
        MemBlockHeader*& tail = m_free.Test(UnitOf(b)) ? freeTail : usedTail;
        tail->m_next = b;
        b->m_prev = tail;
        tail = b;
        at += kBlockHeaderSize + b->m_size;
    }
    usedTail->m_next = usedHead;
    usedHead->m_prev = usedTail;
    freeTail->m_next = freeHead;
    freeHead->m_prev = freeTail;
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
    // The placement holds for this call only, so no one can see the mode
    // flags change and back.
    return AllocCore(size, kDefaultAlignment, front);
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
    if (alignment == kDefaultAlignment && size < CMemTable2::kRunLimit) {
        // Every payload is on the default alignment, so the first fit is the
        // first block of the smallest filed size that serves; in back
        // placement, the last block of that size's class.
        if (const uint64_t run = m_table.SmallestRunFrom(size); run != 0) {
            chosen = front ? m_table.RunFirst(run) : m_table.LastOfSmallClass(CMemTable2::ClassOf(run));
        }
    }
    if (alignment == kDefaultAlignment && chosen == nullptr) {
        // Above the runs the fitting blocks of a class are its tail: the
        // largest tells whether the class serves, and the first fit is met
        // walking in from both ends.
        const int from = startClass < CMemTable2::kFirstWideClass ? CMemTable2::kFirstWideClass : startClass;
        for (int cls = m_table.NextNonEmpty(from); cls >= 0 && chosen == nullptr; cls = m_table.NextNonEmpty(cls + 1)) {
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
        for (MemBlockHeader* b = m_table.WalkFirst(cls); b != nullptr; b = m_table.WalkNext(b)) {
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
    // A large block cut at the front often leaves a rest that belongs where
    // the block was filed.
    const bool restKeepsPlace = pad == 0 && front && chosen->m_size > size + kBlockHeaderSize &&
                                m_table.CanRefile(chosen, chosen->m_size - size - kBlockHeaderSize);
    if (!restKeepsPlace) {
        m_table.Remove(chosen);
    }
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
            // The rest is filed where the chosen block was, or newly.
            MemBlockHeader* rest = MakeBlock(Bytes(chosen->m_data) + size, chosen->m_size - size - kBlockHeaderSize);
            if (restKeepsPlace) {
                m_table.Refile(chosen, rest, rest->m_size);
            }
            chosen->m_size = size;
            // Set before clear: the two often share a word of the map.
            m_free.Set(UnitOf(rest));
            if (onFreeList) {
                m_free.Clear(UnitOf(chosen));
            }
            heap.m_freeFinger = rest;
            if (!restKeepsPlace) {
                m_table.Insert(rest);
            }
        } else {
            const uint64_t remaining = chosen->m_size - size - kBlockHeaderSize;
            result = MakeBlock(Bytes(chosen->m_data) + remaining, size);
            chosen->m_size = remaining;
            if (!onFreeList) {
                m_free.Set(UnitOf(chosen));
                heap.m_freeFinger = chosen;
            }
            m_table.Insert(chosen);
        }
        ++heap.m_blockCount;
        heap.m_free -= kBlockHeaderSize;
    } else if (onFreeList) {
        m_free.Clear(UnitOf(chosen));
        if (heap.m_freeFinger == chosen) {
            MemBlockHeader* next = NextFreeAfter(chosen);
            heap.m_freeFinger = next != nullptr ? next : BlockAtUnit(m_free.Below(UnitOf(chosen)));
        }
    }

    heap.m_usedFinger = result;
    heap.m_used += result->m_size;
    heap.m_free -= result->m_size;
    m_listsStale = true;
    ZeroUnits(result->m_data, result->m_size);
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

MemBlockHeader* CMemMng2::UsedBlockAt(const void* ptr) const
{
    // Bounds first: the 64 bytes before a foreign pointer are not ours to read.
    if (!Contains(ptr)) {
        return nullptr;
    }
    // The maps know every block start exactly, so the header itself need not
    // be read: a free is often the first touch of a block in a long while.
    auto* block = reinterpret_cast<MemBlockHeader*>(Addr(ptr) - kBlockHeaderSize);
    const uint64_t unit = UnitOf(block);
    if (!m_starts.Test(unit) || m_free.Test(unit)) {
        return nullptr;
    }
    return block;
}

const MemBlockHeader* CMemMng2::FindBlock(const void* ptr) const
{
    if (!Contains(ptr)) {
        return nullptr;
    }
    WriteLists();
    const auto* block = reinterpret_cast<const MemBlockHeader*>(Addr(ptr) - kBlockHeaderSize);
    return m_starts.Test(UnitOf(block)) && block->m_data == ptr ? block : nullptr;
}

bool CMemMng2::Free(void* ptr)
{
    MemBlockHeader* block = UsedBlockAt(ptr);
    if (block == nullptr) {
        return false;
    }
    MemHeapHeader& heap = *m_heap;
    // The size follows from the start map as well, so the work below need
    // not wait for the header to arrive.
    const uint64_t unit = UnitOf(block);
    const int64_t nextUnit = m_starts.Above(unit);
    const uint64_t endUnit = nextUnit >= 0 ? uint64_t(nextUnit) : uint64_t(m_end - m_base) >> 5;
    const uint64_t size = ((endUnit - unit) << 5) - kBlockHeaderSize;
    MemBlockHeader* next = BlockAtUnit(nextUnit);
    const bool nextFree = nextUnit >= 0 && m_free.Test(uint64_t(nextUnit));
    const int64_t prevUnit = m_starts.Below(unit);
    const bool prevFree = prevUnit >= 0 && m_free.Test(uint64_t(prevUnit));
    if (heap.m_usedFinger == block) {
        // Free blocks are never neighbours, so the next used block is at
        // most two blocks on, and the previous one two blocks back.
        MemBlockHeader* used = nextFree ? After(next) : next;
        if (used == nullptr) {
            used = BlockAtUnit(prevFree ? m_starts.Below(uint64_t(prevUnit)) : prevUnit);
        }
        heap.m_usedFinger = used;
    }

    ZeroUnits(Bytes(block) + kBlockHeaderSize, size);
    heap.m_free += size;
    heap.m_used -= size;
    if (!prevFree) {
        m_free.Set(unit);
    }
    heap.m_freeFinger = block;
    m_listsStale = true;

    // A header merged into a payload is cleared with it.
    uint64_t merged = size;
    // A large free neighbour's place in its class often suits the merged
    // block as well.
    bool filed = false;
    if (nextFree) {
        merged += next->m_size + kBlockHeaderSize;
        if (!prevFree && m_table.CanRefile(next, merged)) {
            m_table.Refile(next, block, merged);
            filed = true;
        } else {
            m_table.Remove(next);
        }
        block->m_size = merged;
        m_free.Clear(UnitOf(next));
        m_starts.Clear(UnitOf(next));
        ZeroUnits(next, kBlockHeaderSize);
        heap.m_free += kBlockHeaderSize;
        --heap.m_blockCount;
    }
    if (prevFree) {
        MemBlockHeader* prev = BlockAtUnit(prevUnit);
        merged += prev->m_size + kBlockHeaderSize;
        if (m_table.CanRefile(prev, merged)) {
            m_table.Refile(prev, prev, merged);
            filed = true;
        } else {
            m_table.Remove(prev);
        }
        prev->m_size = merged;
        m_starts.Clear(unit);
        ZeroUnits(block, kBlockHeaderSize);
        heap.m_free += kBlockHeaderSize;
        --heap.m_blockCount;
        // The finger was on the block just merged away.
        MemBlockHeader* after = BlockAtUnit(m_free.Above(unit));
        heap.m_freeFinger = after != nullptr ? after : prev;
        block = prev;
    }
    if (!filed) {
        m_table.Insert(block, merged);
    }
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
    WriteLists();
    m_table.WriteOutLinks();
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
    bool usedFingerMet = false;
    bool freeFingerMet = false;
    // Unit 0 holds the heap header, never a block.
    int64_t lastStart = 0;
    int64_t lastFreeStart = 0;
    if (m_starts.Test(0) || m_free.Test(0)) {
        return "block maps differ from the blocks";
    }
    while (at < end) {
        const auto* b = reinterpret_cast<const MemBlockHeader*>(at);
        if (b->m_data != reinterpret_cast<const uint8_t*>(b) + kBlockHeaderSize) {
            return "block header without its data pointer";
        }
        if (end - at <= kBlockHeaderSize || b->m_size == 0 || b->m_size % kDefaultAlignment != 0 ||
            b->m_size > end - at - kBlockHeaderSize) {
            return "block size out of range";
        }
        // Each map's next set bit is the next block's start, or the next
        // free block's, so neither holds a unit that starts nothing.
        const int64_t unit = static_cast<int64_t>(UnitOf(b));
        if (m_starts.Above(uint64_t(lastStart)) != unit || (b == f) != m_free.Test(uint64_t(unit)) ||
            (b == f && m_free.Above(uint64_t(lastFreeStart)) != unit)) {
            return "block maps differ from the blocks";
        }
        lastStart = unit;
        if (b == f) {
            lastFreeStart = unit;
        }
        if (b == u) {
            if (b->m_classPrev != nullptr || b->m_classNext != nullptr) {
                return "used block filed in a size class";
            }
            if (u->m_next->m_prev != u) {
                return "used list links broken";
            }
            usedBytes += b->m_size;
            usedFingerMet = usedFingerMet || b == heap.m_usedFinger;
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
            freeFingerMet = freeFingerMet || b == heap.m_freeFinger;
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
    if (const char* problem = m_table.VerifyClasses(freeCount)) {
        return problem;
    }
    // The walk met every block of both lists in list order, so a finger is
    // on its list when the walk met it there.
    const bool usedFingerOn = heap.m_usedFinger == nullptr ? usedHead->m_next == usedHead : usedFingerMet;
    const bool freeFingerOn = heap.m_freeFinger == nullptr ? freeHead->m_next == freeHead : freeFingerMet;
    if (!usedFingerOn || !freeFingerOn) {
        return "finger off its list";
    }
    if (m_starts.Above(uint64_t(lastStart)) >= 0 || m_free.Above(uint64_t(lastFreeStart)) >= 0) {
        return "block maps differ from the blocks";
    }
    return m_table.VerifyRuns();
}

} // namespace pel
