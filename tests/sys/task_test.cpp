/*
 * Drives the task manager with tasks that append their calls to g_log, so a test can compare the
 * exact order of starts, updates, draws and destructions. The manager walks one list by descending
 * priority; a kill only marks a task, and a later sweep destroys it. The manager's calls are
 * static and act on the instance the fixture holds, which is why each test gets a fresh one. Much
 * of the testing concerns what hooks may do to the list while an update walk stands on it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sys/task/ctaskmng.h"

using pel::CTask;
using pel::CTaskMng;

namespace {

// Task destructors write here as well, so it must outlive the manager.
std::vector<std::string> g_log;

// A task that logs its calls as "<op><id>" and can run a hook in its update.
class LogTask : public CTask {
public:
    ~LogTask() override { g_log.push_back("X" + std::to_string(GetId())); }
    void Start() override { g_log.push_back("S" + std::to_string(GetId())); }
    void Update(float) override
    {
        g_log.push_back("U" + std::to_string(GetId()));
        if (onUpdate) {
            // The hook moves to a local before the call and serves one update only; otherwise a
            // second Frame would create or kill its tasks again.
            auto hook = std::move(onUpdate);
            hook(this);
        }
    }
    void Draw() override { g_log.push_back("D" + std::to_string(GetId())); }

    std::function<void(LogTask*)> onUpdate;
};

// Ids 1..999 are known; anything else is unknown to the factory.
CTask* Factory(int id) { return (id > 0 && id < 1000) ? new LogTask : nullptr; }
// The parameter is ignored here, so a task that reports it afterwards got it from the manager and
// not from the factory.
CTask* FactoryWithParam(int id, int) { return Factory(id); }

class TaskMngTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CTaskMng::SetTaskFactory(&Factory);
        CTaskMng::SetTaskFactoryWithParam(&FactoryWithParam);
        mng = std::make_unique<CTaskMng>();
        g_log.clear();
    }
    void TearDown() override
    {
        // Destroying the manager runs the destructors of the remaining tasks. The focus id can be
        // set without a manager, so it is reset here to keep one test from restricting the updates
        // of the next.
        mng.reset();
        CTaskMng::SetFocusTaskId(0);
        CTaskMng::RemoveAllowedTaskId(0);
    }

    static LogTask* Make(int id, int priority)
    {
        // The cast holds because Factory makes nothing but LogTask; a null result passes through.
        return static_cast<LogTask*>(CTaskMng::CreateTask(id, priority));
    }
    // Runs one frame the way the game thread does and returns its log.
    static std::vector<std::string> Frame()
    {
        // Starts and kills logged before the call are dropped, so the result covers this frame
        // alone.
        g_log.clear();
        if (CTaskMng::HasDeadTasks()) {
            CTaskMng::Sweep();
        }
        CTaskMng::UpdateAll(1.0f / 60);
        CTaskMng::DrawAll();
        return g_log;
    }

    std::unique_ptr<CTaskMng> mng;
};

using Log = std::vector<std::string>;

TEST_F(TaskMngTest, UpdatesAndDrawsInDescendingUnsignedPriorityOldestFirst)
{
    const int priorities[] = {99, 100, -1, 1001, 100};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(Make(i + 1, priorities[i]), nullptr);
    }
    // As unsigned, -1 is the largest priority, so task 3 leads. Then come 1001 (task 4), the two
    // 100s in order of creation (tasks 2 and 5) and 99 (task 1).
    EXPECT_EQ(Frame(), (Log{"U3", "U4", "U2", "U5", "U1", "D3", "D4", "D2", "D5", "D1"}));
}

TEST_F(TaskMngTest, CreateSetsIdAndStartsOnce)
{
    LogTask* t = Make(7, 100);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetId(), 7);
    EXPECT_EQ(g_log, (Log{"S7"}));
    EXPECT_EQ(CTaskMng::GetTaskPriority(7), 100);
    // An id without a task gives 0, which a caller cannot tell from a task of priority 0.
    EXPECT_EQ(CTaskMng::GetTaskPriority(8), 0);

    CTask* p = CTaskMng::CreateTaskWithParam(8, 42, 5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetParam(), 42);
}

TEST_F(TaskMngTest, UnknownIdOrMissingFactoryReturnsNullAndChangesNothing)
{
    Make(1, 100);
    Make(2, 50);
    EXPECT_EQ(CTaskMng::CreateTask(5000, 200), nullptr);
    EXPECT_EQ(CTaskMng::CreateTaskWithParam(-3, 1, 200), nullptr);
    EXPECT_EQ(CTaskMng::GetTaskCount(), 2u);
    EXPECT_EQ(Frame(), (Log{"U1", "U2", "D1", "D2"}));

    CTaskMng::SetTaskFactory(nullptr);
    EXPECT_EQ(CTaskMng::CreateTask(3, 100), nullptr);
    EXPECT_EQ(CTaskMng::GetTaskCount(), 2u);
}

TEST_F(TaskMngTest, KilledTaskIsGoneAtOnceAndDestroyedAtNextSweep)
{
    LogTask* a = Make(1, 100);
    Make(2, 100);
    CTaskMng::KillTask(a);
    EXPECT_FALSE(CTaskMng::ExistsTask(1));
    EXPECT_EQ(CTaskMng::FindTask(1), nullptr);
    EXPECT_TRUE(CTaskMng::HasDeadTasks());
    // The kill sets the stop flags, and these keep the task, still waiting for its sweep, out of
    // both walks below.
    EXPECT_EQ(a->GetStopFlags(), 3u);
    CTaskMng::KillTask(a); // twice: nothing more
    CTaskMng::KillTask(nullptr);

    g_log.clear();
    CTaskMng::UpdateAll(0.0f);
    CTaskMng::DrawAll();
    EXPECT_EQ(g_log, (Log{"U2", "D2"})) << "a killed task is neither updated nor drawn";

    EXPECT_EQ(Frame(), (Log{"X1", "U2", "D2"})) << "destroyed by the sweep that starts the next frame";
    EXPECT_FALSE(CTaskMng::HasDeadTasks());
    EXPECT_EQ(CTaskMng::GetTaskCount(), 1u);
}

TEST_F(TaskMngTest, LookupsByIdActOnTheFirstInListOrder)
{
    LogTask* low = Make(4, 10);
    LogTask* high = Make(4, 20);
    EXPECT_EQ(CTaskMng::FindTask(4), high);
    EXPECT_EQ(CTaskMng::GetTaskPriority(4), 20);

    std::vector<CTask*> seen;
    CTaskMng::ForEachTaskWithId(
        4, [](CTask* t, void* user) { static_cast<std::vector<CTask*>*>(user)->push_back(t); }, &seen);
    EXPECT_EQ(seen, (std::vector<CTask*>{high, low}));

    // Only the first match, the one with priority 20, is killed. Dead tasks are hidden from
    // lookups, so the next one finds the task with priority 10 without a sweep.
    CTaskMng::KillTaskById(4);
    EXPECT_EQ(CTaskMng::FindTask(4), low);
    CTaskMng::KillTasksById(4);
    EXPECT_FALSE(CTaskMng::ExistsTask(4));
}

TEST_F(TaskMngTest, TaskCreatedDuringUpdateRunsPerItsPriority)
{
    LogTask* a = Make(1, 100);
    Make(2, 50);
    a->onUpdate = [](LogTask*) {
        Make(10, 100); // equal: after this task, so later in this walk
        Make(11, 40);  // lower: later in this walk
        Make(12, 500); // higher: next frame
    };
    // Task 12 is inserted ahead of the running task 1, so this update walk misses it. The draw
    // walk starts afterwards from the front and meets it first.
    EXPECT_EQ(Frame(), (Log{"U1", "S10", "S11", "S12", "U10", "U2", "U11", "D12", "D1", "D10", "D2", "D11"}));
    EXPECT_EQ(Frame(), (Log{"U12", "U1", "U10", "U2", "U11", "D12", "D1", "D10", "D2", "D11"}));
}

TEST_F(TaskMngTest, SweepInsideUpdateLeavesTheWalkIntact)
{
    LogTask* a = Make(1, 100);
    LogTask* b = Make(2, 90);
    Make(3, 80);
    LogTask* d = Make(4, 70);
    Make(5, 60);
    // Like the map manager changing area: kill neighbours and sweep at once.
    a->onUpdate = [b](LogTask*) {
        CTaskMng::KillTask(b);
        CTaskMng::Sweep();
    };
    d->onUpdate = [](LogTask* self) {
        // The visited task itself goes: the walk must still reach task 5.
        CTaskMng::KillTask(self);
        CTaskMng::KillTaskById(3);
        CTaskMng::Sweep();
    };
    // Task 2 was next in line when task 1 had it swept, yet the walk goes on to 3. Task 4 then
    // removes both 3 and itself, and 5 is still reached. Only 1 and 5 are left to draw.
    EXPECT_EQ(Frame(), (Log{"U1", "X2", "U3", "U4", "X3", "X4", "U5", "D1", "D5"}));
    EXPECT_EQ(CTaskMng::GetTaskCount(), 2u);
}

TEST_F(TaskMngTest, WalkGoesOnThroughRecordsRemovedBehindTheVisitedOne)
{
    Make(1, 100);
    LogTask* b = Make(2, 90);
    Make(3, 80);
    Make(4, 70);
    Make(5, 60);
    b->onUpdate = [](LogTask* self) {
        CTaskMng::KillTask(self);
        CTaskMng::KillTaskById(3);
        CTaskMng::KillTaskById(4);
        // This takes 2, 3 and 4 off the list while the update walk still stands on 2, so the way
        // on to 5 leads over three removed records.
        CTaskMng::Sweep();
        // A walk inside the visit passes over the same ground.
        EXPECT_NE(CTaskMng::FindTask(5), nullptr);
        EXPECT_EQ(CTaskMng::FindTask(3), nullptr);
    };
    // 3 and 4 stay reachable from 2's kept link until the walk leaves 2;
    // then the chain goes, its far end first.
    EXPECT_EQ(Frame(), (Log{"U1", "U2", "X4", "X3", "X2", "U5", "D1", "D5"}));
    EXPECT_EQ(CTaskMng::GetTaskCount(), 2u);
    EXPECT_EQ(Frame(), (Log{"U1", "U5", "D1", "D5"}));
}

TEST_F(TaskMngTest, LinkedTaskIsKilledWhenItsOwnerIsDestroyed)
{
    LogTask* owner = Make(1, 100);
    LogTask* before = Make(2, 200); // earlier in the list than its owner
    LogTask* owner2 = Make(3, 50);
    LogTask* after = Make(4, 10); // later in the list
    owner->SetLinkedTask(before);
    owner2->SetLinkedTask(after);
    CTaskMng::KillTask(owner);
    CTaskMng::KillTask(owner2);

    g_log.clear();
    // The sweep runs front to back, and destroying an owner kills its linked task. Task 4 lies
    // ahead and is met in the same pass; task 2 was already passed, so it stays dead but
    // undestroyed until the next one.
    CTaskMng::Sweep();
    EXPECT_EQ(g_log, (Log{"X1", "X3", "X4"})) << "a later linked task goes in the same sweep";
    EXPECT_FALSE(CTaskMng::ExistsTask(2));
    EXPECT_TRUE(CTaskMng::HasDeadTasks());
    g_log.clear();
    CTaskMng::Sweep();
    EXPECT_EQ(g_log, (Log{"X2"})) << "an earlier one in the next sweep";
}

TEST_F(TaskMngTest, StopFlagsSeparateUpdateFromDraw)
{
    LogTask* hidden = Make(1, 100);
    LogTask* frozen = Make(2, 90);
    hidden->SetStopFlags(CTask::kStopDraw);
    frozen->SetStopFlags(CTask::kStopUpdate);
    EXPECT_EQ(Frame(), (Log{"U1", "D2"}));
    frozen->ClearStopFlags(CTask::kStopUpdate);
    EXPECT_EQ(Frame(), (Log{"U1", "U2", "D2"}));

    // Only the stop flags decide what runs; a dead task whose flags were
    // cleared again runs until it is swept.
    CTaskMng::KillTask(frozen);
    // This clears the flags the kill had set, without bringing the task back to life.
    frozen->SetValue(CTask::kValueStopFlags, 0);
    g_log.clear();
    CTaskMng::UpdateAll(0.0f);
    EXPECT_EQ(g_log, (Log{"U1", "U2"}));
}

TEST_F(TaskMngTest, FocusRestrictsUpdatesAndClearsWhenItsTaskDies)
{
    Make(1, 100);
    LogTask* focus = Make(2, 90);
    Make(3, 80);
    EXPECT_EQ(CTaskMng::SetFocusTaskId(2), 0);
    EXPECT_TRUE(CTaskMng::AddAllowedTaskId(3));
    EXPECT_EQ(Frame(), (Log{"U2", "U3", "D1", "D2", "D3"})) << "focus applies to updates only";

    // With id 3 these seven fill the eight entries. Adding an id that is already there succeeds
    // even when the table is full, as it needs no entry.
    for (int id = 100; id < 107; ++id) {
        EXPECT_TRUE(CTaskMng::AddAllowedTaskId(id));
    }
    EXPECT_FALSE(CTaskMng::AddAllowedTaskId(200)) << "all eight entries are taken";
    EXPECT_TRUE(CTaskMng::AddAllowedTaskId(3)) << "already present";

    // The focus goes with the kill, before any sweep. Task 1, which is not on the allowed list,
    // therefore updates again in the next frame.
    CTaskMng::KillTask(focus);
    EXPECT_EQ(CTaskMng::GetFocusTaskId(), 0);
    EXPECT_EQ(Frame(), (Log{"X2", "U1", "U3", "D1", "D3"}));
}

TEST_F(TaskMngTest, ValueKinds)
{
    LogTask* a = Make(1, 100);
    LogTask* b = Make(2, 100);
    EXPECT_EQ(a->GetValue(CTask::kValueId), 1);
    a->SetValue(CTask::kValueStopFlags, 2);
    EXPECT_EQ(a->GetValue(CTask::kValueStopFlags), 2);
    // Through this interface a link is an id: writing 2 links task b, reading gives its id back
    // and 0 removes the link.
    a->SetValue(CTask::kValueLinkedTask, 2);
    EXPECT_EQ(a->GetLinkedTask(), b);
    EXPECT_EQ(a->GetValue(CTask::kValueLinkedTask), 2);
    a->SetValue(CTask::kValueLinkedTask, 0);
    EXPECT_EQ(a->GetLinkedTask(), nullptr);
    // An unknown kind is ignored when written and reads as 0.
    a->SetValue(7, 99);
    EXPECT_EQ(a->GetValue(7), 0);
    EXPECT_EQ(a->GetValue(CTask::kValueId), 1);
}

TEST_F(TaskMngTest, DestroyingTheManagerDestroysEveryTaskHarmlessly)
{
    LogTask* a = Make(1, 100);
    LogTask* b = Make(2, 90);
    a->SetLinkedTask(b); // a's destructor kills b while the list is emptied
    // b is already dead when its owner's destructor kills it again, in the middle of emptying the
    // list. It must still be destroyed exactly once.
    CTaskMng::KillTask(b);
    g_log.clear();
    mng.reset();
    EXPECT_EQ(g_log, (Log{"X1", "X2"}));
    // The static queries have to work without a manager and then answer as for an empty list.
    EXPECT_EQ(CTaskMng::GetTaskCount(), 0u);
    EXPECT_FALSE(CTaskMng::ExistsTask(1));
}

} // namespace
