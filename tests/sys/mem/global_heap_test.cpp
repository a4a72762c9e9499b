// The replaced operator new and delete and the global heap's interface.
// These only allocate and free blocks of their own: the global heap's state
// is never reset or shut down here.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "sys/mem/cmemmng.h"

// The ThreadSanitizer build leaves the replacement out: the runtime's own
// operators serve, and they do not zero what they hand out.
#if defined(__SANITIZE_THREAD__)
#define PEL_REPLACEMENT_LINKED 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
// The feature test sits in its own #if because a compiler without __has_feature could not parse
// the call, even behind a defined() check on the same line.
#define PEL_REPLACEMENT_LINKED 0
#endif
#endif
#ifndef PEL_REPLACEMENT_LINKED
#define PEL_REPLACEMENT_LINKED 1
#endif

namespace {

bool AllZero(const void* p, size_t size)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return std::all_of(b, b + size, [](uint8_t v) { return v == 0; });
}

// Allocated during static initialisation, before main.
std::vector<int>* const g_early = new std::vector<int>(1000, 7);

// Frees, and allocates again, during static destruction.
struct LateUser {
    // 500 characters do not fit inside the string object, so the text has a heap block of its own
    // that the first test can look up.
    LateUser() : text(500, 'x') {}
    ~LateUser()
    {
        text.clear();
        text.shrink_to_fit();
        auto* again = new std::string(300, 'y');
        delete again;
        delete g_early;
    }
    std::string text;
};
// Defined after g_early in the same file, so it is constructed second; its destructor runs after
// main has returned, when the tests are done with both.
LateUser g_late;

TEST(GlobalHeap, AllocationsBeforeMainLiveInTheHeap)
{
    ASSERT_NE(g_early, nullptr);
    EXPECT_EQ(g_early->size(), 1000u);
    EXPECT_TRUE(std::all_of(g_early->begin(), g_early->end(), [](int v) { return v == 7; }));
#if PEL_REPLACE_GLOBAL_NEW
    EXPECT_TRUE(pel::HeapContains(g_early));
    EXPECT_TRUE(pel::HeapContains(g_early->data()));
    EXPECT_TRUE(pel::HeapContains(g_late.text.data()));
#endif
}

TEST(GlobalHeap, NewReturnsZeroFilledMemory)
{
    if (!PEL_REPLACEMENT_LINKED) GTEST_SKIP() << "the replacement is not linked under ThreadSanitizer";
    for (size_t size : {1, 31, 100, 4096, 100000}) {
        void* p = ::operator new(size);
        EXPECT_TRUE(AllZero(p, size)) << size;
        // Dirtying the block before freeing it means that a later allocation which reuses it
        // passes only if the memory is cleared again.
        std::fill_n(static_cast<uint8_t*>(p), size, uint8_t(0xCD));
        ::operator delete(p);
        void* q = ::operator new[](size);
        EXPECT_TRUE(AllZero(q, size)) << size;
        ::operator delete[](q);
    }
}

TEST(GlobalHeap, CountsFollowTheBlocksHandedOut)
{
    // The checks compare with this snapshot rather than with zero, because g_early and g_late
    // already hold blocks. Another thread allocating meanwhile would upset the differences.
    const pel::HeapCounts before = pel::GetHeapCounts();
#if PEL_REPLACE_GLOBAL_NEW
    ASSERT_TRUE(before.known);
    void* a = ::operator new(100);
    void* b = ::operator new(1000);
    const pel::HeapCounts during = pel::GetHeapCounts();
    EXPECT_EQ(during.liveBlocks, before.liveBlocks + 2);
    // usedBytes counts rounded block sizes, not the sizes asked for: 100 becomes 128 and 1000
    // becomes 1024.
    EXPECT_EQ(during.usedBytes, before.usedBytes + 128 + 1024);
    ::operator delete(a);
    ::operator delete(b);
    const pel::HeapCounts after = pel::GetHeapCounts();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.usedBytes, before.usedBytes);
#else
    EXPECT_FALSE(before.known);
#endif
}

TEST(GlobalHeap, NewOfZeroBytesGivesDistinctBlocks)
{
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both blocks are still live here; once one was freed, the next allocation could rightly
    // return the same address.
    EXPECT_NE(a, b);
    ::operator delete(a);
    ::operator delete(b);
    int* none = new int[0];
    EXPECT_NE(none, nullptr);
    delete[] none;
}

TEST(GlobalHeap, AlignedNewHonoursTheAlignment)
{
    if (!PEL_REPLACEMENT_LINKED) GTEST_SKIP() << "the replacement is not linked under ThreadSanitizer";
    // The size is rounded up to a multiple of the alignment, so a Wide takes 512 bytes. An
    // alignment of 256 also exceeds the default for new, which makes make_unique call the aligned
    // operator.
    struct alignas(256) Wide {
        uint8_t bytes[300];
    };
    std::vector<std::unique_ptr<Wide>> wides;
    for (int i = 0; i < 8; ++i) {
        wides.push_back(std::make_unique<Wide>());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(wides.back().get()) % 256, 0u);
        EXPECT_TRUE(AllZero(wides.back()->bytes, sizeof(Wide::bytes)));
    }
    for (size_t alignment : {16, 32, 64, 4096}) {
        void* p = ::operator new(100, std::align_val_t(alignment));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
        EXPECT_TRUE(AllZero(p, 100));
        ::operator delete(p, std::align_val_t(alignment));
        void* q = ::operator new[](64, std::align_val_t(alignment), std::nothrow);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % alignment, 0u) << alignment;
        ::operator delete[](q, std::align_val_t(alignment));
    }
}

TEST(GlobalHeap, RawBlocksThroughTheInterface)
{
    // Unlike operator new, which must return a unique pointer for zero bytes, this returns null.
    EXPECT_EQ(pel::HeapAllocLocked(0), nullptr);
    void* p = pel::HeapAllocLocked(1000);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllZero(p, 1000));
    void* q = pel::HeapAllocWithMode(5000, false);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(AllZero(q, 5000));
    pel::HeapFreeLocked(p);
    pel::HeapFreeLocked(q);
    pel::HeapFreeLocked(nullptr);
    // The lock is recursive: an operation may run while it is held.
    pel::HeapLock();
    pel::HeapLock();
    void* r = pel::HeapAllocLocked(64);
    pel::HeapFreeLocked(r);
    // Each HeapLock needs its own HeapUnlock; after only one, this thread would still hold the
    // lock.
    pel::HeapUnlock();
    pel::HeapUnlock();
    pel::HeapDump("/nonexistent/heap.txt");
}

#if PEL_REPLACE_GLOBAL_NEW
TEST(GlobalHeap, ExhaustionThrowsOrReturnsNull)
{
    // This is 16 GiB. size_t(1) matters, since shifting a 32-bit int by 34 is undefined.
    const size_t huge = size_t(1) << 34;
    EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
    EXPECT_THROW((void)::operator new[](huge, std::align_val_t(64)), std::bad_alloc);
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](huge, std::align_val_t(4096), std::nothrow), nullptr);
    EXPECT_EQ(pel::HeapAllocLocked(huge), nullptr);
}

TEST(GlobalHeap, ExhaustionAsksTheNewHandler)
{
    static int calls;
    calls = 0;
    std::new_handler previous = std::set_new_handler([] {
        // operator new tries again after each handler call. Calls 1 and 2 leave the handler in
        // place; call 3 removes it, so the next failed attempt finds none and throws with calls at
        // 3.
        if (++calls == 3) {
            std::set_new_handler(nullptr);
        }
    });
    EXPECT_THROW((void)::operator new(size_t(1) << 34), std::bad_alloc);
    EXPECT_EQ(calls, 3);
    std::set_new_handler(previous);
}

TEST(GlobalHeap, ForeignPointersAreIgnored)
{
    int onStack = 42;
    pel::HeapFreeLocked(&onStack);
    EXPECT_EQ(onStack, 42);
    auto* p = static_cast<uint8_t*>(pel::HeapAllocLocked(256));
    ASSERT_TRUE(pel::HeapContains(p));
    p[100] = 9;
    // Only the exact start of a block frees it, so the block must stay live with its bytes
    // unchanged until p itself is passed below.
    pel::HeapFreeLocked(p + 64);
    EXPECT_EQ(p[100], 9) << "a pointer into a block frees nothing";
    pel::HeapFreeLocked(p);
    EXPECT_FALSE(pel::HeapContains(&onStack));
}
#endif

TEST(GlobalHeap, ContainersOnFourThreads)
{
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            std::map<int, std::string> map;
            for (int i = 0; i < 20000; ++i) {
                // 7919 and 500 share no factor, so the keys step through all 500 values. With t =
                // 1 and i = 1 the key is 7920 % 500 = 420, stored as 420 % 200 + 1 = 21 letters
                // 'b'.
                const int key = (i * 7919 + t) % 500;
                if (i % 3 == 2) {
                    map.erase(key);
                } else {
                    map[key] = std::string(static_cast<size_t>(key % 200 + 1), char('a' + t));
                }
            }
            for (const auto& [key, value] : map) {
                // The key gives the expected length and the thread gives the letter, so a block
                // handed to two threads shows up as a wrong size or a foreign letter.
                if (value.size() != static_cast<size_t>(key % 200 + 1) ||
                    value.find_first_not_of(char('a' + t)) != std::string::npos) {
                    ++failures;
                }
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
