// The real program's frames once it stands in the main game.
#include <gtest/gtest.h>

#include "game/field/maingame/cmaingametask.h"
#include "platform/gfx/headless.h"
#include "programrun.h"
#include "sys/mem/cmemmng.h"

namespace {

// Frames of the program before the main game stands in its field.
constexpr int kFramesToReachTheField = 20000;

// The main game task once it runs its field phase.
CMainGameTask* FieldGame()
{
    auto* game = dynamic_cast<CMainGameTask*>(CTaskMainGame::GetInstance());
    return game != nullptr && game->GetPhase() == &CMainGameTask::FieldPhase ? game : nullptr;
}

TEST(ProgramFrames, AnIdleMainGameHoldsTheSameHeapBlocksAtFrames100And1000)
{
    int fieldFrames = 0;
    pel::HeapCounts at100;
    pel::HeapCounts at1000;
    const programrun::RunResult run = programrun::RunProgram("idle", [&](int frame) {
        if (fieldFrames == 0) {
            if (FieldGame() == nullptr) return frame < kFramesToReachTheField;
            // The device keeps its newest records up to a capacity; a small
            // one is full long before frame 100, so what it holds is the
            // same from then on.
            if (auto* headless = pel::gfx::headless::AsHeadless(pel::GetDevice()->GetGfxDevice())) {
                headless->GetLog().SetCapacity(64);
            }
        }
        // The watcher runs first in a frame: the counts are those after
        // the frame before, drawn and presented.
        ++fieldFrames;
        if (fieldFrames == 100) at100 = pel::GetHeapCounts();
        if (fieldFrames == 1000) at1000 = pel::GetHeapCounts();
        return fieldFrames < 1000;
    });
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(fieldFrames, 1000) << "the main game's field was not reached in " << kFramesToReachTheField
                                 << " frames";
    ASSERT_FALSE(run.steps.empty());
    EXPECT_EQ(run.steps.back(), "destroy window posted");
    if (!at100.known) {
        GTEST_SKIP() << "the C library serves operator new in this build: no heap counts";
    }
    EXPECT_EQ(at1000.liveBlocks, at100.liveBlocks);
}

} // namespace
