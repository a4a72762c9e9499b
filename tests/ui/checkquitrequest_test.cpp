/*
 * Checks how a pending quit request is handled. CheckQuitRequest clears the request, picks a row
 * by the top scene that exists (3100, 1001 or 100), stops the updates of that row's tasks and
 * opens the confirmation, task 3300, with the scene's id as its parameter. ResumeQuitRow takes the
 * same id and lets those tasks run again. Without a top scene nothing happens; if the confirmation
 * cannot be made, the stops are undone and the run bit is cleared.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "sys/app/capplication.h"
#include "sys/task/ctask.h"
#include "sys/task/ctaskmng.h"
#include "ui/checkquitrequest.h"

namespace {

using pel::CTask;
using pel::CTaskMng;

class QuitTask : public CTask {};

// When false, the factory refuses task 3300 and still makes the others.
bool g_confirmMade = true;
// Stays -1 as long as no confirmation is requested with a parameter.
int g_confirmParam = -1;
CTask* QuitFactory(int id) { return id == 3300 && !g_confirmMade ? nullptr : new QuitTask(); }
CTask* QuitFactoryWithParam(int id, int param)
{
    // Recorded before the factory decides, so a refused confirmation leaves its parameter here
    // too.
    if (id == 3300) g_confirmParam = param;
    return QuitFactory(id);
}

class QuitCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CTaskMng::SetTaskFactory(&QuitFactory);
        CTaskMng::SetTaskFactoryWithParam(&QuitFactoryWithParam);
        mng = std::make_unique<CTaskMng>();
        g_confirmMade = true;
        g_confirmParam = -1;
        pel::GetAppWindow().SetStateBits(pel::CApplication::kStateRun);
    }
    void TearDown() override
    {
        mng.reset();
        CTaskMng::SetTaskFactory(nullptr);
        CTaskMng::SetTaskFactoryWithParam(nullptr);
        pel::SetQuitRequest(false);
        // The state bits belong to the shared application window, and one test ends with the run
        // bit cleared.
        pel::GetAppWindow().SetStateBits(pel::CApplication::kStateRun);
    }
    std::vector<CTask*> Make(std::initializer_list<int> ids)
    {
        std::vector<CTask*> made;
        for (int id : ids) made.push_back(CTaskMng::CreateTask(id, 50));
        return made;
    }
    static bool Running() { return pel::GetAppWindow().TestStateBits(pel::CApplication::kStateRun) != 0; }
    static bool Stopped(const CTask* t) { return t->IsStopped(CTask::kStopUpdate); }
    static void Check()
    {
        pel::SetQuitRequest(true);
        CheckQuitRequest();
        // The request must be gone whatever the outcome, or the next check would act on it again.
        EXPECT_FALSE(pel::IsQuitRequested());
    }

    std::unique_ptr<CTaskMng> mng;
};

TEST_F(QuitCheckTest, AnOpenConfirmationOnlyClearsTheFlag)
{
    const std::vector<CTask*> t = Make({100, 3300});
    Check();
    EXPECT_FALSE(Stopped(t[0]));
    // No second confirmation was even attempted.
    EXPECT_EQ(g_confirmParam, -1);
    EXPECT_TRUE(Running());
}

TEST_F(QuitCheckTest, TheTitleStopsItsTwoTasksAndOpensTheConfirmation)
{
    // Task 100 exists as well, but the title is chosen before the main game, so 100 and 2000 keep
    // running.
    const std::vector<CTask*> t = Make({3100, 3103, 100, 2000});
    Check();
    EXPECT_TRUE(Stopped(t[0]));
    EXPECT_TRUE(Stopped(t[1]));
    EXPECT_FALSE(Stopped(t[2]));
    EXPECT_FALSE(Stopped(t[3]));
    ASSERT_TRUE(CTaskMng::ExistsTask(3300));
    EXPECT_EQ(g_confirmParam, 3100);
    EXPECT_EQ(CTaskMng::FindTask(3300)->GetParam(), 3100);
    EXPECT_EQ(CTaskMng::GetTaskPriority(3300), 100);
    EXPECT_TRUE(Running());
}

TEST_F(QuitCheckTest, CharacterMakingStopsItself)
{
    // Here too 100 exists and loses, this time to 1001.
    const std::vector<CTask*> t = Make({1001, 100});
    Check();
    EXPECT_TRUE(Stopped(t[0]));
    EXPECT_FALSE(Stopped(t[1]));
    EXPECT_EQ(g_confirmParam, 1001);
}

TEST_F(QuitCheckTest, TheMainGameStopsEveryListedScene)
{
    const std::initializer_list<int> listed = {100,  1000, 1002, 1006, 2000, 2011, 2500, 2503, 2505, 2600, 2603, 3000,
                                               3003, 3050, 3130, 3131, 3150, 4000, 4007, 4050, 4053, 11000};
    const std::vector<CTask*> stopped = Make(listed);
    // Several of these sit right beside listed ids, such as 2504 between 2503 and 2505, so
    // matching by range would stop too much.
    const std::vector<CTask*> kept = Make({1007, 2504, 2012, 3004, 3099, 4008, 15000, 10000});
    Check();
    for (const CTask* t : stopped) EXPECT_TRUE(Stopped(t)) << t->GetId();
    for (const CTask* t : kept) EXPECT_FALSE(Stopped(t)) << t->GetId();
    EXPECT_EQ(g_confirmParam, 100);
    EXPECT_TRUE(Running());
}

TEST_F(QuitCheckTest, WithoutAConfirmationNothingStaysStoppedAndTheRunEnds)
{
    g_confirmMade = false;
    const std::vector<CTask*> t = Make({100, 2000, 1000});
    // Stopped by someone else beforehand. The check has to remember which tasks it stopped itself,
    // or undoing would set this one free.
    t[2]->SetStopFlags(CTask::kStopUpdate);
    Check();
    EXPECT_FALSE(Stopped(t[0]));
    EXPECT_FALSE(Stopped(t[1]));
    EXPECT_TRUE(Stopped(t[2])) << "stopped before the check, it stays so";
    EXPECT_FALSE(CTaskMng::ExistsTask(3300));
    EXPECT_FALSE(Running());
}

TEST_F(QuitCheckTest, BetweenTopScenesTheRequestIsDropped)
{
    // Both ids are in the main game's row, but neither is a top scene, so without 100 the row is
    // not chosen.
    const std::vector<CTask*> t = Make({2000, 1000});
    Check();
    EXPECT_FALSE(Stopped(t[0]));
    EXPECT_FALSE(Stopped(t[1]));
    EXPECT_FALSE(CTaskMng::ExistsTask(3300));
    EXPECT_EQ(g_confirmParam, -1);
    EXPECT_TRUE(Running()) << "a close between scenes is not a quit";
}

TEST_F(QuitCheckTest, TheResumeLetsGoExactlyWhatTheCheckStopped)
{
    const std::vector<CTask*> t = Make({100, 2000, 1000, 3000, 2012});
    t[2]->SetStopFlags(CTask::kStopUpdate);
    Check();
    ASSERT_EQ(g_confirmParam, 100);
    // A scene of the row that goes while the question is open is skipped.
    CTaskMng::KillTask(t[3]);
    // Destroys task 3000, so t[3] dangles from here on and is not read again.
    CTaskMng::Sweep();
    ResumeQuitRow(100);
    EXPECT_FALSE(Stopped(t[0]));
    EXPECT_FALSE(Stopped(t[1]));
    EXPECT_TRUE(Stopped(t[2])) << "stopped before the check, it stays so";
    // 2012 is not in the row and was not stopped in the first place.
    EXPECT_FALSE(Stopped(t[4]));

    // With the old confirmation still open, the next check would only clear the request and stop
    // nothing.
    CTaskMng::KillTask(CTaskMng::FindTask(3300));
    CTaskMng::Sweep();
    Check();
    ResumeQuitRow(1001);
    EXPECT_TRUE(Stopped(t[0])) << "another row resumes nothing of this one";
    EXPECT_TRUE(Stopped(t[1]));
}

} // namespace
