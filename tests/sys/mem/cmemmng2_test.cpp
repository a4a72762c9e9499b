// The heap's algorithms on heaps of their own over buffers of a few MiB;
// the global heap is never touched here.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "sys/mem/cmemmng.h"
#include "sys/mem/cmemmng2.h"

using pel::CMemMng;
using pel::CMemMng2;
using pel::CMemTable2;
using pel::MemBlockHeader;
using pel::MemHeapHeader;

namespace {

constexpr uint64_t kMiB = 0x100000;
constexpr uint64_t kRegion = 8 * kMiB;

// A buffer from the C library, so the global heap is not involved.
struct Buffer {
    explicit Buffer(uint64_t size)
        : size(size), data(static_cast<uint8_t*>(std::aligned_alloc(4096, (size + 4095) & ~uint64_t(4095))))
    {
    }
    ~Buffer() { std::free(data); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    uint64_t size;
    uint8_t* data;
};

class HeapTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(heap.Init(buffer.data, buffer.size)); }

    uint64_t PayloadOf(const void* p) const
    {
        const MemBlockHeader* b = heap.FindBlock(p);
        return b ? b->m_size : 0;
    }
    uint8_t* RegionEnd() const { return buffer.data + heap.GetTotalSize(); }
    uint8_t* FirstData() const { return buffer.data + 256; }
    // The free blocks in address order.
    std::vector<const MemBlockHeader*> FreeBlocks() const
    {
        std::vector<const MemBlockHeader*> out;
        const MemBlockHeader* head = &heap.GetHeader()->m_freeList;
        for (const MemBlockHeader* b = head->m_next; b != head; b = b->m_next) {
            out.push_back(b);
        }
        return out;
    }
    void ExpectConsistent() const
    {
        const char* problem = heap.Verify();
        EXPECT_EQ(problem, nullptr) << problem;
    }

    Buffer buffer{kRegion};
    CMemMng2 heap;
};

TEST(MemTable2, SizeClasses)
{
    const struct {
        uint64_t size;
        int cls;
    } cases[] = {
        {1, 0},    {32, 0},    {33, 4},     {63, 7},    {64, 8},    {96, 10},
        {128, 12}, {160, 13},  {192, 14},   {224, 15},  {256, 16},  {1024, 24},
        {(uint64_t(1) << 33) - 1, 115}, {uint64_t(1) << 33, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMemTable2::ClassOf(c.size), c.cls) << c.size;
    }
    EXPECT_EQ(CMemTable2::kClassCount, 116);
}

TEST_F(HeapTest, FreshHeapIsOneFreeBlock)
{
    EXPECT_EQ(heap.GetTotalSize(), kRegion);
    EXPECT_EQ(heap.GetBlockCount(), 1);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
    EXPECT_EQ(heap.GetFreeBytes(), kRegion - 256);
    ASSERT_EQ(FreeBlocks().size(), 1u);
    EXPECT_EQ(FreeBlocks()[0]->m_size, kRegion - 256);
    EXPECT_EQ(FreeBlocks()[0]->m_data, FirstData());
    EXPECT_EQ(heap.GetMode() & CMemMng2::kModeFront, CMemMng2::kModeFront);
    EXPECT_FALSE(heap.IsFragmented());
    ExpectConsistent();
}

TEST_F(HeapTest, RequestsTakeWholeUnitsOfThirtyTwoBytes)
{
    const struct {
        uint64_t request;
        uint64_t payload;
    } cases[] = {{1, 32}, {32, 32}, {33, 64}, {64, 64}, {100, 128}, {4001, 4032}};
    for (const auto& c : cases) {
        void* p = heap.Alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
        EXPECT_EQ(PayloadOf(p), c.payload) << c.request;
    }
    EXPECT_EQ(heap.Alloc(0), nullptr);
    ExpectConsistent();
}

TEST_F(HeapTest, SmallRemaindersAreHandedOutWholeAndZeroFilled)
{
    // A free block of 256 bytes between two used ones; a request takes it
    // whole when less than 64 + 32 bytes would be left.
    const struct {
        uint64_t request;
        uint64_t payload;
        int blocksAfter;
    } cases[] = {{256, 256, 4}, {224, 256, 4}, {192, 256, 4}, {160, 160, 5}, {32, 32, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        ASSERT_TRUE(heap.Init(buffer.data, buffer.size));
        heap.Alloc(64);
        auto* hole = static_cast<uint8_t*>(heap.Alloc(256));
        heap.Alloc(64);
        ASSERT_TRUE(heap.Free(hole));
        // Dirt in the free payload must not reach the caller.
        std::memset(hole, 0xAB, 256);
        auto* p = static_cast<uint8_t*>(heap.Alloc(c.request));
        ASSERT_EQ(p, hole);
        EXPECT_EQ(PayloadOf(p), c.payload);
        EXPECT_EQ(heap.GetBlockCount(), c.blocksAfter);
        EXPECT_TRUE(std::all_of(p, p + c.payload, [](uint8_t v) { return v == 0; }));
        ExpectConsistent();
    }
}

TEST_F(HeapTest, BackPlacementCutsFromTheEndOfTheChosenBlock)
{
    void* front = heap.AllocWithMode(100, true);
    EXPECT_EQ(front, FirstData());
    const MemBlockHeader* freeBlock = FreeBlocks()[0];
    const uint64_t before = freeBlock->m_size;

    auto* back = static_cast<uint8_t*>(heap.AllocWithMode(1000, false));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back + PayloadOf(back), RegionEnd());
    EXPECT_EQ(PayloadOf(back), 1024u);
    // The free block keeps its address and shrinks by the block cut off.
    ASSERT_EQ(FreeBlocks().size(), 1u);
    EXPECT_EQ(FreeBlocks()[0], freeBlock);
    EXPECT_EQ(freeBlock->m_size, before - 1024 - 64);
    // The mode of the heap is restored after the call.
    EXPECT_EQ(heap.GetMode() & CMemMng2::kModeFront, CMemMng2::kModeFront);
    EXPECT_EQ(heap.Alloc(32), static_cast<uint8_t*>(front) + 128 + 64);
    ExpectConsistent();
}

TEST_F(HeapTest, FrontPlacementTakesTheFirstFit)
{
    // Free blocks of 1024, 512 and 512 bytes (in that address order), each
    // behind a used one.
    std::vector<uint8_t*> holes;
    for (uint64_t size : {1024, 512, 512}) {
        holes.push_back(static_cast<uint8_t*>(heap.Alloc(size)));
        heap.Alloc(32);
    }
    for (auto* h : holes) {
        heap.Free(h);
    }
    // The smallest class that fits, and within it the block filed first.
    EXPECT_EQ(heap.Alloc(300), holes[1]);
    EXPECT_EQ(heap.Alloc(512), holes[2]);
    EXPECT_EQ(heap.Alloc(600), holes[0]);
    ExpectConsistent();
}

TEST_F(HeapTest, ClassListsAreSortedWithEqualSizesInFilingOrder)
{
    std::vector<uint8_t*> holes;
    for (uint64_t size : {288, 256, 288, 256}) {
        holes.push_back(static_cast<uint8_t*>(heap.Alloc(size)));
        heap.Alloc(32);
    }
    for (int i : {2, 1, 0, 3}) {
        heap.Free(holes[i]);
    }
    const int cls = CMemTable2::ClassOf(256);
    ASSERT_EQ(cls, CMemTable2::ClassOf(288));
    std::vector<void*> order;
    for (const MemBlockHeader* b = heap.GetTable().First(cls); b != nullptr; b = b->m_classNext) {
        order.push_back(b->m_data);
    }
    EXPECT_EQ(order, (std::vector<void*>{holes[1], holes[3], holes[2], holes[0]}));
    EXPECT_EQ(heap.GetTable().FindClass(288), cls);
    EXPECT_EQ(heap.GetTable().FindClass(320), CMemTable2::ClassOf(kRegion - 256));
    ExpectConsistent();
}

TEST_F(HeapTest, FreeingEverythingInAnyOrderLeavesOneBlock)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(heap.Init(buffer.data, buffer.size));
        std::mt19937 rng(seed);
        std::vector<void*> blocks;
        for (int i = 0; i < 300; ++i) {
            const bool front = rng() % 4 != 0;
            void* p = heap.AllocWithMode(1 + rng() % 3000, front);
            ASSERT_NE(p, nullptr);
            blocks.push_back(p);
        }
        ExpectConsistent();
        std::shuffle(blocks.begin(), blocks.end(), rng);
        for (size_t i = 0; i < blocks.size(); ++i) {
            ASSERT_TRUE(heap.Free(blocks[i]));
            if (i % 25 == 0) {
                ExpectConsistent();
            }
        }
        EXPECT_EQ(heap.GetBlockCount(), 1);
        ASSERT_EQ(FreeBlocks().size(), 1u);
        EXPECT_EQ(FreeBlocks()[0]->m_size, kRegion - 256);
        EXPECT_EQ(heap.GetUsedBytes(), 0u);
        EXPECT_EQ(heap.GetFreeBytes(), kRegion - 256);
        ExpectConsistent();
    }
}

TEST_F(HeapTest, FreeingBetweenTwoFreeNeighboursMergesAllThree)
{
    auto* a = static_cast<uint8_t*>(heap.Alloc(96));
    auto* b = static_cast<uint8_t*>(heap.Alloc(320));
    auto* c = static_cast<uint8_t*>(heap.Alloc(1024));
    heap.Alloc(32);
    std::memset(b, 0x5A, 320);
    heap.Free(a);
    heap.Free(c);
    const int count = heap.GetBlockCount();
    heap.Free(b);
    EXPECT_EQ(heap.GetBlockCount(), count - 2);
    const MemBlockHeader* merged = heap.FindBlock(a);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->m_size, 96u + 320u + 1024u + 128u);
    EXPECT_EQ(FreeBlocks()[0], merged);
    EXPECT_TRUE(std::all_of(b, b + 320, [](uint8_t v) { return v == 0; }));
    ExpectConsistent();
}

TEST_F(HeapTest, FingersFollowTheBlockFiledLast)
{
    const MemHeapHeader& h = *heap.GetHeader();
    std::vector<void*> p;
    for (int i = 0; i < 6; ++i) {
        p.push_back(heap.Alloc(64));
        EXPECT_EQ(h.m_usedFinger, heap.FindBlock(p.back()));
    }
    // A block filed below the finger walks backward to its place.
    heap.Free(p[1]);
    void* low = heap.Alloc(64);
    EXPECT_EQ(low, p[1]);
    EXPECT_EQ(h.m_usedFinger, heap.FindBlock(low));
    heap.Free(p[4]);
    EXPECT_EQ(h.m_freeFinger, heap.FindBlock(p[4]));
    heap.Free(p[2]);
    EXPECT_EQ(h.m_freeFinger, heap.FindBlock(p[2]));
    // Freeing p[3] takes p[4] into it and then goes into p[2]; the finger
    // was on p[3] and moves to its successor, the free tail.
    heap.Free(p[3]);
    const MemBlockHeader* tail = FreeBlocks().back();
    EXPECT_EQ(h.m_freeFinger, tail);
    ExpectConsistent();
}

TEST_F(HeapTest, ForeignPointersLeaveTheHeapUnchanged)
{
    auto* p = static_cast<uint8_t*>(heap.Alloc(512));
    heap.Alloc(64);
    std::vector<uint8_t> before(buffer.data, buffer.data + 4096);
    int onStack = 0;
    Buffer other(4096);
    void* foreign[] = {
        p + 32,                  // inside a payload
        p + 1,                   // not aligned
        buffer.data,             // the heap's own header
        buffer.data + 64,        // still the heap's header
        RegionEnd(),             // just past the region
        RegionEnd() + 4096,      // beyond it
        &onStack,                // elsewhere entirely
        other.data + 128,        // another buffer
    };
    for (void* f : foreign) {
        EXPECT_FALSE(heap.Free(f)) << f;
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), buffer.data));
    EXPECT_EQ(PayloadOf(p), 512u);
    ExpectConsistent();
}

TEST_F(HeapTest, FreeBlocksAndMergedHeadersAreNotFreedAgain)
{
    auto* a = static_cast<uint8_t*>(heap.Alloc(96));
    auto* b = static_cast<uint8_t*>(heap.Alloc(96));
    heap.Alloc(32);
    ASSERT_TRUE(heap.Free(b));
    const int count = heap.GetBlockCount();
    // b's block is free; once a merges with it, b's header is payload.
    EXPECT_FALSE(heap.Free(b));
    ASSERT_TRUE(heap.Free(a));
    EXPECT_EQ(heap.GetBlockCount(), count - 1);
    EXPECT_FALSE(heap.Free(a));
    EXPECT_FALSE(heap.Free(b));
    EXPECT_EQ(heap.FindBlock(b), nullptr);
    EXPECT_TRUE(std::all_of(a, a + 96 + 64 + 96, [](uint8_t v) { return v == 0; }));
    ExpectConsistent();
}

TEST_F(HeapTest, FragmentedWithTwoLargeFreeBlocksApart)
{
    EXPECT_FALSE(heap.IsFragmented());
    void* a = heap.Alloc(kMiB);
    void* small = heap.Alloc(kMiB / 2);
    heap.Alloc(64);
    heap.Free(small);
    // Half a MiB free, and the large tail.
    EXPECT_FALSE(heap.IsFragmented());
    heap.Free(a);
    // a and small merged: 1.5 MiB free before the used block, the tail after.
    EXPECT_TRUE(heap.IsFragmented());
    ExpectConsistent();
}

TEST_F(HeapTest, ExhaustionReturnsNullAndChangesNothing)
{
    void* p = heap.Alloc(kMiB);
    const uint64_t used = heap.GetUsedBytes();
    const int count = heap.GetBlockCount();
    for (uint64_t size : {kRegion, kRegion - 256 - kMiB, uint64_t(1) << 33, ~uint64_t(0)}) {
        EXPECT_EQ(heap.Alloc(size), nullptr) << size;
        EXPECT_EQ(heap.AllocWithMode(size, false), nullptr) << size;
    }
    EXPECT_EQ(heap.GetUsedBytes(), used);
    EXPECT_EQ(heap.GetBlockCount(), count);
    // The largest request that fits still works.
    EXPECT_NE(heap.Alloc(kRegion - 256 - kMiB - 64 - 64), nullptr);
    EXPECT_NE(p, nullptr);
    ExpectConsistent();
}

TEST_F(HeapTest, AlignedRequestsSplitOffAFreeBlockInFront)
{
    for (uint64_t alignment : {64, 256, 4096, 65536}) {
        SCOPED_TRACE(alignment);
        heap.Alloc(32);
        void* p = heap.AllocAligned(100, alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
        EXPECT_EQ(PayloadOf(p), 128u);
        ExpectConsistent();
        ASSERT_TRUE(heap.Free(p));
        ExpectConsistent();
    }
    EXPECT_EQ(heap.AllocAligned(100, 48), nullptr);
}

TEST_F(HeapTest, ReinitialisingAndResetting)
{
    heap.Alloc(100);
    ASSERT_TRUE(heap.Init(buffer.data, buffer.size));
    EXPECT_EQ(heap.GetBlockCount(), 1);
    heap.Reset();
    EXPECT_FALSE(heap.IsReady());
    EXPECT_EQ(heap.Alloc(32), nullptr);
    int x = 0;
    EXPECT_FALSE(heap.Free(&x));
    EXPECT_FALSE(heap.IsFragmented());
}

TEST(Heap, RegionsAreKeptInsideTheCallersBuffer)
{
    Buffer buffer(kMiB + 64);
    CMemMng2 heap;
    // An odd size is rounded down to whole units and an odd start rounded up.
    ASSERT_TRUE(heap.Init(buffer.data + 8, kMiB + 8));
    EXPECT_EQ(heap.GetTotalSize(), kMiB - 32);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(heap.GetHeader()), buffer.data + 32);
    EXPECT_EQ(heap.Alloc(heap.GetFreeBytes() + 1), nullptr);
    void* p = heap.Alloc(heap.GetFreeBytes());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(heap.FindBlock(p)->m_size, kMiB - 32 - 256);
    EXPECT_LE(static_cast<uint8_t*>(p) + heap.FindBlock(p)->m_size, buffer.data + 8 + kMiB + 8);
    EXPECT_EQ(heap.Verify(), nullptr);

    EXPECT_FALSE(heap.Init(buffer.data, 256));
    EXPECT_FALSE(heap.IsReady());
    EXPECT_FALSE(heap.Init(nullptr, kMiB));
}

TEST(Heap, RegionWithAnOddSixteenBytesFreesItsBackPlacedBlocks)
{
    Buffer buffer(kMiB + 64);
    CMemMng2 heap;
    ASSERT_TRUE(heap.Init(buffer.data, kMiB + 16));
    EXPECT_EQ(heap.GetTotalSize(), kMiB);
    for (uint64_t size : {32, 100, 4096}) {
        void* p = heap.AllocWithMode(size, false);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u) << size;
        EXPECT_TRUE(heap.Free(p)) << size;
        EXPECT_EQ(heap.Verify(), nullptr);
    }
    EXPECT_EQ(heap.GetBlockCount(), 1);
}

TEST(Heap, TheWalkNamesAFingerOffItsList)
{
    Buffer buffer(kMiB);
    CMemMng2 heap;
    ASSERT_TRUE(heap.Init(buffer.data, buffer.size));
    void* a = heap.AllocWithMode(100, true);
    void* b = heap.AllocWithMode(100, true);
    void* c = heap.AllocWithMode(100, true);
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(heap.Free(b));
    ASSERT_EQ(heap.Verify(), nullptr);
    // Each finger pointed at a block of the other list, then at none while
    // its list holds blocks.
    auto* header = const_cast<MemHeapHeader*>(heap.GetHeader());
    MemBlockHeader* const used = header->m_usedFinger;
    MemBlockHeader* const free = header->m_freeFinger;
    ASSERT_TRUE(used && free);
    for (MemBlockHeader* MemHeapHeader::*finger : {&MemHeapHeader::m_usedFinger, &MemHeapHeader::m_freeFinger}) {
        MemBlockHeader* const kept = header->*finger;
        for (MemBlockHeader* wrong : {finger == &MemHeapHeader::m_usedFinger ? free : used,
                                      static_cast<MemBlockHeader*>(nullptr)}) {
            header->*finger = wrong;
            const char* problem = heap.Verify();
            EXPECT_STREQ(problem != nullptr ? problem : "", "finger off its list");
        }
        header->*finger = kept;
        EXPECT_EQ(heap.Verify(), nullptr);
    }
}

TEST(Heap, StaysConsistentAfterEveryStepOfAMillionOperations)
{
    // A small heap keeps the walk after each step short; the trace mixes
    // placements, alignments, sizes and free orders. Walked after every
    // step, and after every 97th, so that state the walk itself writes out
    // is also left standing over many steps.
    for (const int every : {1, 97}) {
        SCOPED_TRACE(every);
        Buffer buffer(256 * 1024);
        CMemMng2 heap;
        // The buffer starts dirty: only what the heap clears may read as zero.
        std::memset(buffer.data, 0xEE, buffer.size);
        ASSERT_TRUE(heap.Init(buffer.data, buffer.size));
        const std::vector<uint8_t> zeros(40000, 0);
        std::mt19937 rng(76 + every);
        std::vector<uint8_t*> live;
        int failures = 0;
        for (int step = 0; step < 1000000 && failures == 0; ++step) {
            const uint32_t pick = rng() % 100;
            if (live.size() < 60 && pick < 55) {
                const uint32_t size = rng() % 8 == 0 ? 1 + rng() % 40000 : 1 + rng() % 300;
                uint8_t* p = nullptr;
                if (pick < 5) {
                    p = static_cast<uint8_t*>(heap.AllocAligned(size, uint64_t(64) << (rng() % 4)));
                } else {
                    p = static_cast<uint8_t*>(heap.AllocWithMode(size, pick % 4 != 0));
                }
                if (p != nullptr) {
                    failures += std::memcmp(p, zeros.data(), size) != 0;
                    std::memset(p, 0xA5, size);
                    live.push_back(p);
                }
            } else if (!live.empty()) {
                // Mostly at random, sometimes the newest.
                const size_t k = pick < 80 ? rng() % live.size() : live.size() - 1;
                failures += !heap.Free(live[k]);
                live[k] = live.back();
                live.pop_back();
            }
            const char* problem = step % every == 0 ? heap.Verify() : nullptr;
            if (problem != nullptr) {
                ADD_FAILURE() << "step " << step << ": " << problem;
                ++failures;
            }
        }
        EXPECT_EQ(failures, 0);
        for (uint8_t* p : live) {
            heap.Free(p);
        }
        EXPECT_EQ(heap.GetBlockCount(), 1);
        EXPECT_EQ(heap.Verify(), nullptr);
    }
}

TEST(Heap, LockedHeapStaysConsistentUnderFourThreads)
{
    Buffer buffer(4 * kMiB);
    CMemMng heap;
    ASSERT_TRUE(heap.Init(buffer.data, buffer.size));
    EXPECT_TRUE(heap.IsLockEnabled());
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&heap, &failures, t] {
            std::mt19937 rng(100 + t);
            struct Live {
                uint8_t* p;
                uint32_t size;
            };
            std::vector<Live> live;
            const uint8_t mark = static_cast<uint8_t>(t + 1);
            for (int i = 0; i < 20000; ++i) {
                if (live.size() < 50 && rng() % 3 != 0) {
                    const uint32_t size = 1 + rng() % 2000;
                    auto* p = static_cast<uint8_t*>(heap.AllocWithMode(size, rng() % 8 != 0));
                    if (p == nullptr) {
                        continue;
                    }
                    if (!std::all_of(p, p + size, [](uint8_t v) { return v == 0; })) {
                        ++failures[t];
                    }
                    std::memset(p, mark, size);
                    live.push_back({p, size});
                } else if (!live.empty()) {
                    const size_t k = rng() % live.size();
                    const Live l = live[k];
                    live[k] = live.back();
                    live.pop_back();
                    // Another thread writing into this block would show here.
                    if (!std::all_of(l.p, l.p + l.size, [mark](uint8_t v) { return v == mark; })) {
                        ++failures[t];
                    }
                    if (!heap.Free(l.p)) {
                        ++failures[t];
                    }
                }
            }
            for (const Live& l : live) {
                heap.Free(l.p);
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
    heap.Lock();
    EXPECT_EQ(heap.Core().Verify(), nullptr);
    EXPECT_EQ(heap.Core().GetBlockCount(), 1);
    heap.Unlock();
}

TEST(Heap, LockIsRecursiveAndOnlyItsHolderGivesItBack)
{
    CMemMng heap;
    std::atomic<int> released{0};
    std::atomic<bool> taken{false};
    heap.Lock();
    heap.Lock();
    std::thread other([&] {
        // Not the holder: this changes nothing.
        heap.Unlock();
        heap.Lock();
        taken = true;
        EXPECT_EQ(released.load(), 2);
        heap.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken.load());
    released = 1;
    heap.Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken.load());
    released = 2;
    heap.Unlock();
    other.join();
    EXPECT_TRUE(taken.load());
}

TEST(Heap, LockedHeapReservesItsOwnRegionWhenGivenNone)
{
    CMemMng heap;
    ASSERT_TRUE(heap.Init(nullptr, 64 * kMiB + 5));
    // The reservation is rounded up to 16 bytes, the heap down to whole units.
    EXPECT_EQ(heap.Core().GetTotalSize(), 64 * kMiB);
    void* p = heap.Alloc(1000);
    EXPECT_TRUE(heap.Contains(p));
    EXPECT_TRUE(heap.Free(p));
    heap.Shutdown();
    EXPECT_FALSE(heap.IsReady());
    EXPECT_EQ(heap.Alloc(32), nullptr);
}

} // namespace

// A thread that does not hold the lock may call Unlock while the holder
// nests deeper and back: it must not read the holder's depth (a race the
// thread sanitizer reports) and must not release the lock.
TEST(HeapLock, AnUnlockByAThreadThatDoesNotHoldItTouchesNothing)
{
    pel::CHeapLock lock;
    lock.Lock();
    std::atomic<bool> stop{false};
    std::thread stranger([&] {
        while (!stop.load()) lock.Unlock();
    });
    for (int i = 0; i < 2000; ++i) {
        lock.Lock();
        lock.Unlock();
    }
    stop = true;
    stranger.join();
    // Still held by this thread: another thread waits until it is let go.
    std::atomic<bool> taken{false};
    std::thread other([&] {
        lock.Lock();
        taken = true;
        lock.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken.load());
    lock.Unlock();
    other.join();
    EXPECT_TRUE(taken.load());
}
