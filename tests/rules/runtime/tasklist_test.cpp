/*
 * Puts cTaskList through adding, removing, splicing, swapping, running and deleting, and checks
 * that its links stay whole. LogTask writes its id to a log when run, so the log gives the order
 * of a pass while Walk gives the contents of a list. A list is itself a task and can sit inside
 * another list. Lists only link tasks and do not own them, so the tests keep the tasks alive
 * elsewhere. The V-sync tests reach the same kind of list through an interrupt handler that they
 * call by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rules/runtime/ctasklist.h"
#include "rules/runtime/handheldsound.h"

namespace {

// A task that logs its id when run and returns a chosen result; it can run
// a hook (remove or delete others) during its run.
class LogTask : public cTask {
public:
    LogTask(int id, std::vector<int>* log) : id(id), log(log) {}
    bool Run() override
    {
        if (log != nullptr) {
            log->push_back(id);
        }
        if (hook) {
            hook();
        }
        return result;
    }

    int id;
    std::vector<int>* log;
    bool result = true;
    // Runs after the id is logged and before result is read, so it may still change the result. It
    // must not delete its own task, because Run goes on to read a member.
    std::function<void()> hook;
};

// Walks a list checking the invariants and returns its task ids in order.
std::vector<int> Walk(const cTaskList& list)
{
    std::vector<int> ids;
    const cTask* prev = nullptr;
    const cTask* t = list.Begin();
    size_t guard = 0;
    while (t != list.End()) {
        // A broken chain could circle forever. The limit lies far above the length of any list
        // built here, so reaching it means a damaged list and not a long one.
        if (t == nullptr || ++guard > 100000) {
            ADD_FAILURE() << "list does not reach its sentinel";
            return ids;
        }
        // A back link is the address of the pointer that leads to this task, so following it must
        // come back to the task. The first task has no predecessor to compare with, so this is its
        // only link check.
        EXPECT_EQ(*t->GetBackLink(), t);
        if (prev != nullptr) {
            EXPECT_EQ(t->GetBackLink(), prev->GetForwardLink());
        }
        auto* log = dynamic_cast<const LogTask*>(t);
        // A task of another class, such as a nested list, shows as -1.
        ids.push_back(log != nullptr ? log->id : -1);
        prev = t;
        t = t->GetNext();
    }
    // The sentinel points to itself and back at the last forward link.
    EXPECT_EQ(list.End()->GetNext(), list.End());
    EXPECT_EQ(*list.End()->GetBackLink(), list.End());
    // In an empty list prev is still null, and there is no last forward link to compare with.
    if (prev != nullptr) {
        EXPECT_EQ(list.End()->GetBackLink(), prev->GetForwardLink());
    }
    return ids;
}

struct Tasks {
    std::vector<int> log;
    // Tasks are held by pointer, so their addresses, which the lists link to, stay the same when
    // this vector grows.
    std::vector<std::unique_ptr<LogTask>> all;
    // Tasks keep the address of this object's log, so a Tasks must stay in place while its tasks
    // can run.
    LogTask* Make(int id)
    {
        all.push_back(std::make_unique<LogTask>(id, &log));
        return all.back().get();
    }
};

} // namespace

TEST(TaskListTest, RunsInOrderAndDropsTasksThatReturnFalse)
{
    Tasks t;
    cTaskList list;
    LogTask* a = t.Make(1);
    LogTask* b = t.Make(2);
    LogTask* c = t.Make(3);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    a->result = false;
    // Task 1 still runs and logs once; its false result takes effect only afterwards, when it is
    // unlinked.
    EXPECT_TRUE(list.Run());
    EXPECT_EQ(t.log, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(a->IsLinked());
    EXPECT_EQ(a->GetNext(), nullptr);
    EXPECT_EQ(Walk(list), (std::vector<int>{2, 3}));
}

TEST(TaskListTest, AddMovesBetweenListsAndToTheEnd)
{
    Tasks t;
    cTaskList one, two;
    LogTask* a = t.Make(1);
    LogTask* b = t.Make(2);
    LogTask* c = t.Make(3);
    one.Add(a);
    one.Add(b);
    one.Add(c);
    // Adding a task that is already linked moves it: 1 2 3 becomes 2 3 1, with no second entry.
    one.Add(a);
    EXPECT_EQ(Walk(one), (std::vector<int>{2, 3, 1}));
    // No Remove is needed first; Add takes the task out of the list it is in.
    two.Add(c);
    EXPECT_EQ(Walk(one), (std::vector<int>{2, 1}));
    EXPECT_EQ(Walk(two), (std::vector<int>{3}));
}

TEST(TaskListTest, RemoveAndClear)
{
    Tasks t;
    cTaskList list, other;
    LogTask* a = t.Make(1);
    LogTask* b = t.Make(2);
    list.Remove(a); // in no list
    EXPECT_FALSE(a->IsLinked());
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    list.Add(a);
    list.Add(b);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(a->IsLinked());
    EXPECT_FALSE(b->IsLinked());
    EXPECT_EQ(b->GetNext(), nullptr);
    // Clear leaves the tasks alive and unlinked, so they can go straight into another list, in any
    // order.
    other.Add(b);
    other.Add(a);
    EXPECT_EQ(Walk(other), (std::vector<int>{2, 1}));
    EXPECT_TRUE(Walk(list).empty());
}

TEST(TaskListTest, SpliceAndSwap)
{
    Tasks t;
    cTaskList one, two, empty;
    one.Add(t.Make(1));
    one.Add(t.Make(2));
    // An empty source is tried with an empty target and then with a filled one; neither target may
    // change.
    two.Splice(&empty);
    EXPECT_TRUE(two.IsEmpty());
    one.Splice(&empty);
    EXPECT_EQ(Walk(one), (std::vector<int>{1, 2}));
    // Splice moves the tasks over in order and leaves the source empty but usable.
    two.Splice(&one);
    EXPECT_TRUE(Walk(one).empty());
    EXPECT_EQ(Walk(two), (std::vector<int>{1, 2}));

    // One side is empty here. Each list must end up at its own sentinel, since Walk stops only at
    // the sentinel of the list it was given.
    one.Swap(&two);
    EXPECT_EQ(Walk(one), (std::vector<int>{1, 2}));
    EXPECT_TRUE(Walk(two).empty());
    two.Add(t.Make(3));
    one.Swap(&two);
    EXPECT_EQ(Walk(one), (std::vector<int>{3}));
    EXPECT_EQ(Walk(two), (std::vector<int>{1, 2}));
    // Each sentinel ends its own list after the swaps.
    EXPECT_EQ(*one.End()->GetBackLink(), one.End());
    EXPECT_EQ(*two.End()->GetBackLink(), two.End());
}

TEST(TaskListTest, DeletingATaskJoinsItsNeighbours)
{
    Tasks t;
    cTaskList list;
    auto* a = t.Make(1);
    list.Add(a);
    // Kept outside Tasks so that the test can delete it while it is linked between two others.
    auto doomed = std::make_unique<LogTask>(2, &t.log);
    list.Add(doomed.get());
    list.Add(t.Make(3));
    doomed.reset();
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 3}));
    list.Run();
    EXPECT_EQ(t.log, (std::vector<int>{1, 3}));
}

TEST(TaskListTest, DeletingAListDetachesItsTasksAndLeavesItsOuterList)
{
    Tasks t;
    cTaskList outer;
    auto inner = std::make_unique<cTaskList>();
    LogTask* a = t.Make(1);
    inner->Add(a);
    outer.Add(t.Make(0));
    outer.Add(inner.get());
    outer.Add(t.Make(2));
    // The inner list plays both parts as it dies: as a list it lets go of task 1, and as a task it
    // drops out of outer, joining 0 and 2.
    inner.reset();
    EXPECT_FALSE(a->IsLinked());
    EXPECT_EQ(Walk(outer), (std::vector<int>{0, 2}));
}

TEST(TaskListTest, NestedListRunsItsTasksAndStays)
{
    Tasks t;
    cTaskList outer, inner;
    inner.Add(t.Make(10));
    inner.Add(t.Make(11));
    outer.Add(t.Make(1));
    outer.Add(&inner);
    outer.Add(t.Make(2));
    outer.Run();
    // The second pass shows that inner stayed in place; a false result from its Run would have
    // dropped it after the first.
    outer.Run();
    EXPECT_EQ(t.log, (std::vector<int>{1, 10, 11, 2, 1, 10, 11, 2}));
    EXPECT_TRUE(inner.IsLinked());
}

TEST(TaskListTest, TasksChangingTheListDuringTheRun)
{
    Tasks t;
    cTaskList list;
    LogTask* a = t.Make(1);
    LogTask* b = t.Make(2);
    LogTask* late = t.Make(3);
    LogTask* last = t.Make(4);
    list.Add(a);
    list.Add(b);
    // Appended while a middle task runs: run in the same pass.
    a->hook = [&] { list.Add(late); };
    // Appended while the last task runs: waits for the next pass.
    late->hook = [&] { list.Add(last); };
    // Removes itself during its run.
    b->hook = [&] { list.Remove(b); };
    // The results fit a pass that picks a task's successor before running it. While 1 runs, the
    // successor is 2, so the appended 3 is still reached. While 3 runs, the successor is already
    // the sentinel, so 4 is linked but not run.
    list.Run();
    EXPECT_EQ(t.log, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 3, 4}));
}

namespace {
// Deletes itself during its run; touches nothing of itself afterwards.
class SelfDeletingTask : public cTask {
public:
    explicit SelfDeletingTask(std::vector<int>* log) : m_log(log) {}
    bool Run() override
    {
        // Copied to a local because m_log is gone after the delete, while the vector it points to
        // lives on.
        std::vector<int>* log = m_log;
        delete this;
        log->push_back(1);
        return true;
    }

private:
    std::vector<int>* m_log;
};
} // namespace

TEST(TaskListTest, SelfDeletingTaskThatReturnsTrue)
{
    std::vector<int> log;
    cTaskList list;
    LogTask after(2, &log);
    list.Add(new SelfDeletingTask(&log));
    list.Add(&after);
    // The first task no longer exists when its true result comes back, so the pass may not read
    // its links to find the second one.
    list.Run();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_EQ(Walk(list), (std::vector<int>{2}));
}

// Random add, remove, splice, swap (between different lists), clear and
// delete; after each step every list keeps its invariants and matches a
// simple model of its contents.
TEST(TaskListTest, PropertyRandomOperationsKeepInvariants)
{
    constexpr int kLists = 4;
    constexpr int kTasks = 24;
    // The generator is seeded with fixed values, so a failure repeats exactly from the seed and
    // step in its message.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        std::vector<std::unique_ptr<cTaskList>> lists;
        for (int i = 0; i < kLists; ++i) {
            lists.push_back(std::make_unique<cTaskList>());
        }
        std::vector<std::unique_ptr<LogTask>> tasks(kTasks);
        for (int i = 0; i < kTasks; ++i) {
            tasks[i] = std::make_unique<LogTask>(i, nullptr);
        }
        std::vector<std::vector<int>> model(kLists);
        // Gives the model list that holds the id, or -1 for none. An id is in at most one list,
        // because an add erases the old entry first.
        auto owner = [&](int id) -> int {
            for (int l = 0; l < kLists; ++l) {
                if (std::find(model[l].begin(), model[l].end(), id) != model[l].end()) {
                    return l;
                }
            }
            return -1;
        };
        auto erase = [&](int id) {
            int l = owner(id);
            if (l >= 0) {
                model[l].erase(std::find(model[l].begin(), model[l].end(), id));
            }
        };
        for (int step = 0; step < 400; ++step) {
            const int op = static_cast<int>(rng() % 7);
            const int l = static_cast<int>(rng() % kLists);
            int m = static_cast<int>(rng() % (kLists - 1));
            // Three values are drawn and those from l upwards are shifted by one: with l = 1, the
            // draws 0, 1, 2 become 0, 2, 3.
            if (m >= l) {
                ++m; // a different list
            }
            const int id = static_cast<int>(rng() % kTasks);
            switch (op) {
            case 0:
            case 1:
                lists[l]->Add(tasks[id].get());
                // Erasing before the push makes a repeated add to the same list a move to its end,
                // as in the real list.
                erase(id);
                model[l].push_back(id);
                break;
            case 2:
                // The task may be in a list other than l, or in none. Remove must unlink it from
                // wherever it is, so the model also searches all lists.
                lists[l]->Remove(tasks[id].get());
                erase(id);
                break;
            case 3:
                lists[l]->Splice(lists[m].get());
                model[l].insert(model[l].end(), model[m].begin(), model[m].end());
                model[m].clear();
                break;
            case 4:
                lists[l]->Swap(lists[m].get());
                std::swap(model[l], model[m]);
                break;
            case 5:
                // Clears on only one in four of these draws, so that the lists get a chance to
                // fill up.
                if (rng() % 4 == 0) {
                    lists[l]->Clear();
                    model[l].clear();
                }
                break;
            case 6:
                // The old task is deleted while it may still be linked and must unlink itself. Its
                // replacement starts in no list, so the id leaves the model.
                tasks[id] = std::make_unique<LogTask>(id, nullptr);
                erase(id);
                break;
            }
            for (int k = 0; k < kLists; ++k) {
                ASSERT_EQ(Walk(*lists[k]), model[k]) << "seed " << seed << " step " << step << " list " << k;
            }
            for (int i = 0; i < kTasks; ++i) {
                ASSERT_EQ(tasks[i]->IsLinked(), owner(i) >= 0) << "seed " << seed << " step " << step;
            }
        }
    }
}

TEST(LockedTaskListTest, BehavesAsAPlainList)
{
    Tasks t;
    cLockedTaskList<0> locked;
    cTaskList plain;
    locked.Add(t.Make(1));
    locked.Add(t.Make(2));
    // The locked list is passed where a plain one is expected, first as the source of a splice and
    // then as the target of a swap.
    plain.Splice(&locked);
    EXPECT_TRUE(locked.IsEmpty());
    locked.Swap(&plain);
    EXPECT_EQ(Walk(locked), (std::vector<int>{1, 2}));
    locked.Run();
    EXPECT_EQ(t.log, (std::vector<int>{1, 2}));
}

TEST(VSyncTaskTest, InterruptListOrderAndNothingRunsByItself)
{
    std::unique_ptr<HandheldSound::VSyncTask> holder;
    HandheldSound::CreateVSyncTask(holder);
    ASSERT_TRUE(holder);
    EXPECT_EQ(InterruptMapper<0>::Top() != nullptr, true);
    HandheldInterruptHandler vblank = HandheldGetInterruptHandler(0);
    ASSERT_NE(vblank, nullptr);
    EXPECT_EQ(HandheldRead16(kHandheldIoBase + kRegInterruptMaster), 1);

    // The interrupt list holds the task itself, the V-sync list, the main step.
    InterruptTaskList* irq = holder->GetInterruptList();
    const cTask* first = irq->Begin();
    // The order counts, since a pass runs the entries from front to back: the task itself, then
    // the V-sync list, then one last step.
    EXPECT_EQ(first, holder.get());
    EXPECT_EQ(first->GetNext(), HandheldSound::VSyncTask::GetTaskList(holder));
    EXPECT_NE(first->GetNext()->GetNext(), irq->End());
    EXPECT_EQ(first->GetNext()->GetNext()->GetNext(), irq->End());

    std::vector<int> log;
    LogTask handed(7, &log);
    HandheldSound::VSyncTask::GetTaskList(holder)->Add(&handed);
    WaitVBlank();
    // Waiting for the V-blank returns without calling the handler, so the handed-over task has not
    // run yet.
    EXPECT_TRUE(log.empty());
    // Were the V-blank raised, its handler would run the handed-over task.
    vblank();
    EXPECT_EQ(log, (std::vector<int>{7}));
    HandheldSound::DestroyVSyncTask(holder);
    // Destroying the V-sync task lets go of tasks still in its list; this one lives on the stack
    // and remains valid.
    EXPECT_FALSE(handed.IsLinked());
}

TEST(VSyncTaskTest, MapperChainFollowsConstructionAndDestruction)
{
    // The chain is compared with whatever was on top at the start, not with null, so the test does
    // not depend on an empty chain.
    InterruptMapper<0>* before = InterruptMapper<0>::Top();
    std::unique_ptr<HandheldSound::VSyncTask> a, b;
    HandheldSound::CreateVSyncTask(a);
    InterruptMapper<0>* topA = InterruptMapper<0>::Top();
    HandheldSound::CreateVSyncTask(b);
    EXPECT_NE(InterruptMapper<0>::Top(), topA);
    EXPECT_EQ(InterruptMapper<0>::Top()->Previous(), topA);

    std::vector<int> log;
    LogTask ta(1, &log), tb(2, &log);
    HandheldSound::VSyncTask::GetTaskList(a)->Add(&ta);
    HandheldSound::VSyncTask::GetTaskList(b)->Add(&tb);
    HandheldGetInterruptHandler(0)();
    EXPECT_EQ(log, (std::vector<int>{2})); // the newest environment's lists

    HandheldSound::DestroyVSyncTask(b);
    EXPECT_EQ(InterruptMapper<0>::Top(), topA);
    HandheldGetInterruptHandler(0)();
    EXPECT_EQ(log, (std::vector<int>{2, 1}));

    // Out of order: the older one leaves first, the chain stays sound.
    HandheldSound::CreateVSyncTask(b);
    InterruptMapper<0>* topB = InterruptMapper<0>::Top();
    HandheldSound::DestroyVSyncTask(a);
    EXPECT_EQ(InterruptMapper<0>::Top(), topB);
    // The older mapper stood between before and topB, so removing it must link its two neighbours.
    EXPECT_EQ(topB->Previous(), before);
    HandheldSound::DestroyVSyncTask(b);
    EXPECT_EQ(InterruptMapper<0>::Top(), before);
    HandheldGetInterruptHandler(0)(); // no handler left: nothing runs
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
}

TEST(TaskListTest, PassEndsWhenATaskTakesItsSuccessorAway)
{
    Tasks t;
    cTaskList list, other;
    LogTask* a = t.Make(1);
    LogTask* b = t.Make(2);
    LogTask* c = t.Make(3);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    a->hook = [&] { list.Remove(b); };
    list.Run();
    // Task 1 unlinks its successor 2, whose next pointer is then null, so the pass ends there.
    // Task 3 does not run, although it is still in the list.
    EXPECT_EQ(t.log, (std::vector<int>{1}));
    t.log.clear();
    // Moved to another list: the walk may reach it there, but stops at that
    // list's sentinel instead of looping.
    a->hook = [&] { other.Add(c); };
    list.Run();
    EXPECT_EQ(t.log, (std::vector<int>{1, 3}));
    EXPECT_EQ(Walk(list), (std::vector<int>{1}));
    EXPECT_EQ(Walk(other), (std::vector<int>{3}));
}
