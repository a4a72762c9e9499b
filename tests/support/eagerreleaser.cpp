// The ThreadSanitizer build's releaser for every test program it links: an
// object handed over (pel::ReleaseDeferred) is deleted at once, on a thread of
// its own, as if the release thread won every race. Only a few programs start
// the real release thread, and it deletes on its own schedule; here every
// hand-over that leaves a live node in the handed tree is a race the
// sanitizer reports, whenever the game thread touches that node afterwards.
//
// The deleting threads are joined before each step the test framework runs
// (a fixture's construction, SetUp, the test body, TearDown, its
// destruction), and what TearDown and the destruction hand over is deleted
// at once on their own thread: a teardown frees the managers the handed
// objects use, and a releaser still deleting then would report the
// fixture's own teardown. Nothing else orders a deletion before the game
// thread's next step, so a tree edited after its hand-over is seen.
//
// A test that installs a releaser of its own keeps it; this one is put back
// at the next test when that test left none.
#include <gtest/gtest.h>

// The hook the framework calls before each step of user code.
#include "src/gtest-internal-inl.h"

#include <atomic>
#include <cstddef>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

#include "sys/releasedeferred.h"

namespace {

struct Deletion {
    const void* key = nullptr;
    std::thread thread;
    // Relaxed on both sides: reading it must not order the deletion before
    // the reader, or the races after it would go unseen.
    std::atomic<bool> done{false};
};

// A destructor may hand over further objects from a deleting thread.
std::mutex g_mutex;
std::list<Deletion> g_deletions;

// Finished threads that were never joined count against the sanitizer's
// thread limit; past this many the oldest is joined early.
constexpr std::size_t kMostOutstanding = 256;

void Drain()
{
    for (;;) {
        std::list<Deletion> batch;
        {
            std::lock_guard lock(g_mutex);
            batch.swap(g_deletions);
        }
        if (batch.empty()) return;
        for (Deletion& d : batch) d.thread.join();
    }
}

// Eager from the fixture's construction to the end of the test body. A
// teardown deletes what it hands over at once, on its own thread, as
// without a releaser: it goes on to free the managers those objects use.
std::atomic<bool> g_eager{false};
int g_step = 0;

void Release(const void* key, void* object, void (*destroy)(void*))
{
    if (!g_eager.load(std::memory_order_relaxed)) {
        destroy(object);
        return;
    }
    std::list<Deletion> oldest;
    bool started = true;
    {
        std::lock_guard lock(g_mutex);
        for (const Deletion& d : g_deletions) {
            // Handed over twice while the first deletion still runs: once,
            // as the real releaser does. A finished one is another object
            // at the same address.
            if (d.key == key && !d.done.load(std::memory_order_relaxed)) return;
        }
        if (g_deletions.size() >= kMostOutstanding) {
            oldest.splice(oldest.begin(), g_deletions, g_deletions.begin());
        }
        Deletion& d = g_deletions.emplace_back();
        d.key = key;
        try {
            d.thread = std::thread([object, destroy, &d] {
                destroy(object);
                d.done.store(true, std::memory_order_relaxed);
            });
        } catch (const std::system_error&) {
            g_deletions.pop_back();
            started = false;
        }
    }
    for (Deletion& d : oldest) d.thread.join();
    // No thread to be had: at once, as without a releaser.
    if (!started) destroy(object);
}

void Install()
{
    if (pel::GetDeferredReleaser() == nullptr) pel::SetDeferredReleaser(&Release);
}

// Keeps the framework's own getter's (empty) traces and drains before each
// step of user code.
class DrainingTraceGetter : public testing::internal::OsStackTraceGetterInterface {
public:
    std::string CurrentStackTrace(int, int) override { return {}; }
    void UponLeavingGTest() override
    {
        Drain();
        // The steps are the fixture's construction, SetUp, the body,
        // TearDown and the destruction; after a fatal failure or a skip only
        // the cleanup is left.
        ++g_step;
        const bool body = testing::UnitTest::GetInstance()->current_test_info() != nullptr && g_step <= 3 &&
                          !testing::Test::HasFatalFailure() && !testing::Test::IsSkipped();
        g_eager.store(body, std::memory_order_relaxed);
    }
};

class EagerReleaserListener : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest&) override
    {
        testing::internal::GetUnitTestImpl()->set_os_stack_trace_getter(new DrainingTraceGetter);
        Install();
    }
    void OnTestStart(const testing::TestInfo&) override
    {
        Install();
        g_step = 0;
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        Drain();
        g_eager.store(false, std::memory_order_relaxed);
    }
    void OnTestProgramEnd(const testing::UnitTest&) override
    {
        Drain();
        if (pel::GetDeferredReleaser() == &Release) pel::SetDeferredReleaser(nullptr);
    }
};

[[maybe_unused]] const bool g_registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new EagerReleaserListener);
    return true;
}();

} // namespace
