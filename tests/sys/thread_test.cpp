/*
 * Checks thread owners and lock objects with real threads. A CThreadBase gets its entry in Create,
 * runs it with an int and a pointer from Start, and waits for it in Join, ReleaseThread or its
 * destructor. The sync tests cover an event, a recursive mutex that counts its locks and a lock
 * used through std::lock_guard. Short sleeps give the other threads time to reach the state being
 * checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "sys/thread/cthreadbase.h"
#include "sys/thread/cwinthread.h"
#include "sys/thread/cwinthreadsync.h"

using namespace std::chrono_literals;
using pel::CCrossCThreadSync;
using pel::CThreadBase;

namespace {

// Shared by a test and GateEntry on two threads, hence the atomics. The test sets release and the
// entry sets the rest; the gate must outlive the thread.
struct Gate {
    std::atomic<bool> release{false};
    std::atomic<bool> entered{false};
    std::atomic<bool> returned{false};
    std::atomic<int> value{0};
};

void GateEntry(int value, void* data)
{
    auto* gate = static_cast<Gate*>(data);
    // Stored before entered is set, so a test that has seen entered can read the value.
    gate->value = value;
    gate->entered = true;
    while (!gate->release) {
        std::this_thread::sleep_for(1ms);
    }
    // Holds the thread back after its release, so an owner that did not wait would find returned
    // still false.
    std::this_thread::sleep_for(20ms);
    gate->returned = true;
}

TEST(ThreadBase, DestroyingARunningThreadWaitsForItsEntry)
{
    Gate gate;
    auto owner = std::make_unique<CThreadBase>();
    owner->Create("CTH_Test", &GateEntry, 128, 16384);
    ASSERT_EQ(owner->Start(5, &gate), 0);
    while (!gate.entered) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(gate.value, 5);
    gate.release = true;
    owner.reset();
    EXPECT_TRUE(gate.returned);
}

TEST(ThreadBase, JoinThenStartAgainAndReleaseRefusesFurtherStarts)
{
    Gate gate;
    gate.release = true;
    CThreadBase owner;
    owner.Create("CTH_Test", &GateEntry, 128, 16384);
    ASSERT_EQ(owner.Start(1, &gate), 0);
    owner.Join();
    EXPECT_TRUE(gate.returned);

    gate.returned = false;
    ASSERT_EQ(owner.Start(2, &gate), 0) << "a joined thread may run again";
    owner.ReleaseThread(); // waits for it
    EXPECT_TRUE(gate.returned);
    EXPECT_TRUE(owner.IsReleased());
    EXPECT_EQ(owner.Start(3, &gate), -1);
    owner.Join(); // ignored without a platform thread
    // The refused start never reached the entry, which last ran with 2.
    EXPECT_EQ(gate.value, 2);
}

TEST(ThreadBase, NeverStartedDestroysAtOnceAndThrowingEntryEndsOnlyItsThread)
{
    { CThreadBase idle; }

    std::atomic<bool> ran{false};
    CThreadBase owner;
    owner.Create("CTH_Throw", [](int, void* data) {
        static_cast<std::atomic<bool>*>(data)->store(true);
        throw std::runtime_error("escapes the entry");
    }, 128, 16384);
    ASSERT_EQ(owner.Start(0, &ran), 0);
    // An exception that leaves the top function of a standard thread ends the whole process, so
    // getting past this line shows it was stopped around the entry.
    owner.Join();
    EXPECT_TRUE(ran);
}

TEST(ThreadBase, EntryKnowsItsThreadName)
{
    std::string seen;
    CThreadBase owner;
    owner.Create("CArcLoader::", [](int, void* data) {
        *static_cast<std::string*>(data) = pel::GetCurrentThreadName();
    }, 128, 16384);
    owner.Start(0, &seen);
    // The join also orders the write to seen before the read below, so the plain string needs no
    // lock.
    owner.Join();
    EXPECT_EQ(seen, "CArcLoader::");
}

TEST(ThreadSync, EventSignalledTwiceLetsExactlyOneWaiterThrough)
{
    CCrossCThreadSync* ev = pel::CreateSyncObject(1, "CWinSave_Event", 0, 0);
    ASSERT_NE(ev, nullptr);
    // The event holds at most one pending signal, and the waiter that gets through uses it up.
    EXPECT_EQ(ev->Unlock(0), 1);
    EXPECT_EQ(ev->Unlock(0), 1);

    std::atomic<int> through{0};
    auto waiter = [&] {
        ev->Lock(0, 0);
        ++through;
    };
    std::thread first(waiter);
    std::thread second(waiter);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(through, 1) << "two signals before a wait count as one";
    // Frees the waiter still blocked; without it one of the joins would never return.
    ev->Unlock(0);
    first.join();
    second.join();
    EXPECT_EQ(through, 2);
    pel::DeleteSyncObject(&ev);
    EXPECT_EQ(ev, nullptr);
}

TEST(ThreadSync, RecursiveMutexCountsItsLocks)
{
    pel::CWinThreadSync m(0);
    // The result is 1 even when nothing was unlocked, so the lock count has to be checked as well.
    EXPECT_EQ(m.Unlock(0), 1) << "unlocking an object not locked through it does nothing";
    EXPECT_EQ(m.GetLockCount(), 0);
    m.Lock();
    m.Lock();
    EXPECT_EQ(m.GetLockCount(), 2);

    std::atomic<bool> got{false};
    std::thread other([&] {
        EXPECT_EQ(m.Unlock(0), 1) << "another thread cannot unlock it";
        m.Lock();
        got = true;
        m.Unlock(0);
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(got);
    EXPECT_EQ(m.GetLockCount(), 2);
    // Two locks need two unlocks: after the first one the other thread still waits.
    m.Unlock(0);
    m.Unlock(0);
    other.join();
    EXPECT_TRUE(got);
}

TEST(ThreadSync, ReleaseAllUndoesLocksAndLeavesAnInertObject)
{
    pel::CWinThreadSync m(0);
    m.Lock();
    m.Lock();
    // Gives back both levels at once. Later calls return 0 at once and do not block, as they do
    // for the object below, built with a kind that is not supported.
    m.ReleaseAll();
    EXPECT_FALSE(m.IsValid());
    EXPECT_EQ(m.Lock(0, 0), 0);
    EXPECT_EQ(m.Unlock(0), 0);

    pel::CWinThreadSync odd(7);
    EXPECT_FALSE(odd.IsValid());
    EXPECT_EQ(odd.Lock(0, 0), 0);
    EXPECT_EQ(odd.Unlock(0), 0);
}

TEST(ThreadSync, PlainLockWorksAsAStandardLockable)
{
    static pel::CPlainThreadSync lock(0, "CTouch_Mutex");
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            std::lock_guard guard(lock);
            // Locks again on the same thread, which a lock that is not recursive would not
            // survive. The plain counter reaches 20000 only if the two threads exclude each other.
            std::lock_guard nested(lock);
            ++counter;
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 20000);
    EXPECT_EQ(lock.GetLockCount(), 0);
}

} // namespace
