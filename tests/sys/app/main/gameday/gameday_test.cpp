// A game day of the real program over the tests' small content: its main
// loop on the headless window, frames back to back, from 06:00 of the main
// game's first day to 06:00 of the next, then the window closed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/scenetable.h"
#include "programcontent.h"
#include "programrun.h"
#include "rules/state/calendar.h"
#include "rules/state/farmmaindata.h"
#include "sys/mem/cmemmng.h"

// SDL keeps a small per-thread block for threads it did not start and never
// frees it; that is SDL's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }

namespace {

constexpr int kFramesToReachTheField = 20000;
constexpr int kFramesPerHour = 60 * FARMMAIN::CalendarClock::kFramesPerMinute;
constexpr int kFramesPerDay = 24 * kFramesPerHour;

CMainGameTask* MainGame() { return dynamic_cast<CMainGameTask*>(CTaskMainGame::GetInstance()); }

TEST(GameDay, TheProgramRunsFromSixToSixAndShutsDownInOrder)
{
    static_assert(kFramesPerDay == 36000);
    int dayFrames = 0;
    FARMMAIN::CalendarRecord start;
    FARMMAIN::CalendarRecord end;
    bool gameLost = false;
    uint32_t sceneRows = 0;
    size_t stageCollisions = 0;
    pel::HeapCounts afterHour;
    pel::HeapCounts atEnd;
    const auto began = std::chrono::steady_clock::now();
    const programrun::RunResult run = programrun::RunProgram("gameday", [&](int frame) {
        CMainGameTask* game = MainGame();
        if (dayFrames == 0) {
            programrun::DecideThroughTitle();
            if (game == nullptr || game->GetPhase() != &CMainGameTask::FieldPhase) {
                return frame < kFramesToReachTheField;
            }
            start = game->GetFarmMainData()->calendar;
            sceneRows = SceneTable::FromArchives().GetCount();
            const CTaskBG* bg = CTaskBG::GetInstance();
            stageCollisions = bg != nullptr ? bg->GetCollisions().size() : 0;
        }
        if (game == nullptr) {
            gameLost = true;
            return false;
        }
        // The watcher runs first in a frame: what it reads is the state
        // after dayFrames frames of the day.
        if (dayFrames == kFramesPerHour) afterHour = pel::GetHeapCounts();
        if (dayFrames == kFramesPerDay) {
            end = game->GetFarmMainData()->calendar;
            atEnd = pel::GetHeapCounts();
            return false;
        }
        ++dayFrames;
        return true;
    }, programrun::SmallContent());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("game day: %d program frames in %.1f s\n", run.frames, seconds);

    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(gameLost) << "the main game ended during the day";
    ASSERT_EQ(dayFrames, kFramesPerDay) << "the main game's field was not reached in " << kFramesToReachTheField
                                        << " frames";
    // The field stands on the content's stage.
    EXPECT_EQ(sceneRows, uint32_t(programrun::kContentRows));
    EXPECT_GT(stageCollisions, 0u);
    EXPECT_EQ(start.hour, 6);
    EXPECT_EQ(start.minute, 0);
    FARMMAIN::CalendarRecord next = start;
    next.NextDay();
    EXPECT_EQ(end.hour, 6);
    EXPECT_EQ(end.minute, 0);
    EXPECT_EQ(end.season, next.season);
    EXPECT_EQ(end.day, next.day);
    EXPECT_EQ(end.GetYear(), next.GetYear());

    ASSERT_FALSE(run.steps.empty());
    EXPECT_EQ(run.steps.back(), "destroy window posted");
    EXPECT_TRUE(run.systemSaveWritten);

    if (!afterHour.known) {
        GTEST_SKIP() << "the C library serves operator new in this build: no heap counts";
    }
    const double grown = static_cast<double>(atEnd.usedBytes) - static_cast<double>(afterHour.usedBytes);
    EXPECT_LE(grown < 0 ? -grown : grown, 0.01 * static_cast<double>(afterHour.usedBytes))
        << "after the first hour " << afterHour.usedBytes << " bytes, at the end " << atEnd.usedBytes;
}

} // namespace
