// The real program's frames once it stands in the main game.
#include <gtest/gtest.h>

#include "game/field/maingame/cmaingametask.h"
#include "platform/gfx/headless.h"
#include "programrun.h"
#include "platform/timer/ptimer.h"
#include "sys/app/cframehandoff.h"
#include "sys/appsystem/cpelappsystem.h"
#include "sys/mem/cmemmng.h"

namespace {

using programrun::FieldGame;
using programrun::kFramesToReachTheField;

// The program's other threads (the audio thread's cycles among them) work
// on the wall clock while frames here take no time; on a loaded machine
// one of them was seen to add a lasting block of its own some 100 ms after
// the 100th frame. The counts are taken once they have held for 300 ms,
// 10 s the bound.
pel::HeapCounts SettledHeapCounts()
{
    pel::HeapCounts counts = pel::GetHeapCounts();
    for (int waited = 0; waited < 10000; waited += 300) {
        pel::platform::SleepMs(300);
        const pel::HeapCounts again = pel::GetHeapCounts();
        if (again.liveBlocks == counts.liveBlocks) return again;
        counts = again;
    }
    return counts;
}

TEST(ProgramFrames, AnIdleMainGameHoldsTheSameHeapBlocksAtFrames100And1000)
{
    int fieldFrames = 0;
    pel::HeapCounts at100;
    pel::HeapCounts at1000;
    const programrun::RunResult run = programrun::RunProgram("idle", [&](int frame) {
        if (fieldFrames == 0) {
            programrun::DecideThroughTitle();
            if (FieldGame() == nullptr) return frame < kFramesToReachTheField;
            // The device keeps its newest records up to a capacity; a small
            // one is full again a frame after it is emptied.
            if (auto* headless = pel::gfx::headless::AsHeadless(pel::GetDevice()->GetGfxDevice())) {
                headless->GetLog().SetCapacity(64);
            }
        }
        // The watcher runs first in a frame; once the present thread has
        // shown the frame before, the counts are those after it, drawn and
        // presented. Which records the device's log holds then depends on
        // how that thread's presents fell among the frames, so the log is
        // emptied first: it is bounded by its capacity and not the
        // program's own.
        // The release thread frees what ended scenes handed it in passes
        // of its own, timed by the wall clock while frames here take no
        // time: its queue is let run dry too, a pass is 33 ms, 10 s the
        // bound of a loaded machine.
        ++fieldFrames;
        if (fieldFrames == 100 || fieldFrames == 1000) {
            pel::GetFrameHandoff().WaitUntilPresented();
            if (CPelAppSystem* system = CPelAppSystem::GetInstance()) {
                for (int ms = 0; ms < 10000 && system->GetQueuedReleaseCount() != 0; ++ms) pel::platform::SleepMs(1);
            }
            if (auto* headless = pel::gfx::headless::AsHeadless(pel::GetDevice()->GetGfxDevice())) {
                headless->GetLog().Clear();
            }
            (fieldFrames == 100 ? at100 : at1000) = SettledHeapCounts();
        }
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
