// The boot flow through the real program: the title comes first, a new
// game goes on to character making and the main game, and the title the
// boot script returns to after that game, with the game's save, shows its
// menu at once and opens the load window.
// Character making and the main game are stand-ins that note how they
// were started and end.
#include <gtest/gtest.h>

#include <string>

#include "game/scenes/title/ctitlescene.h"
#include "programrun.h"
#include "storage/playdata/cplaydata.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"

// SDL keeps a small per-thread block for threads it did not start (the game
// thread sets the audio volume) and never frees it; that is SDL's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }

namespace {

constexpr int kMainGameId = 100;
constexpr int kCharaMakeId = 1001;
constexpr int kBackgroundId = 3103;
constexpr int kWaitLimit = 600;
constexpr int kSavedSlot = 3;

struct Arrival {
    int frame = -1;
    int priority = 0;
    int32_t word0 = -1;
    int32_t word4 = -1;
};

struct Seen {
    Arrival title[2];
    int titles = 0;
    int backgroundPriority = 0;
    Arrival charaMake;
    int charaMakes = 0;
    Arrival mainGame[2];
    int mainGames = 0;
    int32_t word4AtNewGame = -1;
    bool returnedInMenuAtOnce = false;
    int returnedButtons = 0;
    bool loadOpened = false;
    int32_t word4BeforeChosen = -1;
    int loadedSlot = -1;
    int loadedNewGame = -1;
    int frame = 0;
};

Seen* g_seen = nullptr;

Arrival Note()
{
    return {g_seen->frame, 0, pel::ScriptGlobalVars[0], pel::ScriptGlobalVars[4]};
}

// Ends after its first update, as a finished scene does.
class CharaMakeStandIn : public pel::CTask {
public:
    void Update(float /*seconds*/) override
    {
        if (g_seen->charaMakes++ == 0) {
            g_seen->charaMake = Note();
            g_seen->charaMake.priority = pel::CTaskMng::GetTaskPriority(kCharaMakeId);
        }
        pel::CTaskMng::KillTask(this);
    }
};

// The first round saves into a slot and ends; the second ends the run.
class MainGameStandIn : public pel::CTask {
public:
    void Update(float /*seconds*/) override
    {
        if (m_done) return;
        m_done = true;
        if (g_seen->mainGames < 2) {
            Arrival& start = g_seen->mainGame[g_seen->mainGames];
            start = Note();
            start.priority = pel::CTaskMng::GetTaskPriority(kMainGameId);
        }
        if (g_seen->mainGames == 1) {
            CPlaydata* data = GetPlaydata();
            g_seen->loadedSlot = data->Profile().currentSlot;
            g_seen->loadedNewGame = data->Profile().newGame;
        }
        if (++g_seen->mainGames == 1) {
            CSaveModel* slot = GetPlaydata()->Slot(kSavedSlot);
            slot->m_saveCount = 1;
            slot->m_saveTime = 1741338303;
        }
        pel::CTaskMng::KillTask(this);
    }

private:
    bool m_done = false;
};

void Press(uint32_t bits)
{
    pel::CPeripheral::GetInstance()->GetPadState(0)->SetState(0, bits, bits, 0, bits);
}

// One frame of the driver; false ends the run.
bool Drive(int frame, Seen& seen)
{
    seen.frame = frame;
    CTitleScene* title = CTitleScene::GetInstance();
    if (title != nullptr && (seen.titles == 0 || (seen.titles == 1 && seen.mainGames == 1))) {
        Arrival& start = seen.title[seen.titles];
        start = Note();
        start.priority = pel::CTaskMng::GetTaskPriority(CTitleScene::kTaskId);
        seen.backgroundPriority = pel::CTaskMng::GetTaskPriority(kBackgroundId);
        if (seen.titles == 1) {
            seen.returnedInMenuAtOnce = title->GetStateId() == CTitleScene::kMainLoop;
            seen.returnedButtons = title->GetMenu() ? title->GetMenu()->ButtonCount() : 0;
        }
        ++seen.titles;
    }
    if (seen.mainGames == 2) return false;
    // A broken flow fails, never hangs.
    if (frame > 20 * kWaitLimit) return false;
    if (title == nullptr) return true;
    const int32_t state = title->GetStateId();
    if (state == CTitleScene::kFadeEnd) {
        if (seen.titles == 1 && seen.word4AtNewGame < 0) seen.word4AtNewGame = pel::ScriptGlobalVars[4];
        return true;
    }
    if (state == CTitleScene::kLoadLoop) {
        // Decide on the list's row (slot 3, the only save), then on Yes.
        if (!seen.loadOpened) seen.word4BeforeChosen = pel::ScriptGlobalVars[4];
        if (pel::ScriptGlobalVars[4] != 0) seen.word4BeforeChosen = pel::ScriptGlobalVars[4];
        seen.loadOpened = true;
    }
    // Decide through the logos and the title, then the first button: new
    // game without a save, load with one.
    if (frame % 2 == 0) Press(pel::kPadDecide);
    return true;
}

TEST(TitleBoot, NewGameGoesOnToCharacterMakingAndTheReturnedTitleLoadsSlotThree)
{
    Seen seen;
    g_seen = &seen;
    const programrun::RunResult run = programrun::RunProgram(
        "titleboot", [&](int frame) { return Drive(frame, seen); }, {},
        [] {
            pel::RegisterSceneTask(kCharaMakeId, []() -> pel::CTask* { return new CharaMakeStandIn(); });
            pel::RegisterSceneTask(kMainGameId, []() -> pel::CTask* { return new MainGameStandIn(); });
        });
    g_seen = nullptr;
    pel::UnregisterSceneTask(kCharaMakeId);
    pel::UnregisterSceneTask(kMainGameId);

    ASSERT_EQ(seen.titles, 2);
    EXPECT_EQ(seen.title[0].priority, CTitleScene::kPriority);
    EXPECT_EQ(seen.title[0].word0, 0);
    EXPECT_EQ(seen.backgroundPriority, 100);
    EXPECT_EQ(seen.word4AtNewGame, 0);
    ASSERT_EQ(seen.charaMakes, 1);
    EXPECT_EQ(seen.charaMake.priority, 1002);
    EXPECT_GT(seen.charaMake.frame, seen.title[0].frame);
    ASSERT_GE(seen.mainGames, 1);
    EXPECT_EQ(seen.mainGame[0].priority, 99);
    EXPECT_EQ(seen.mainGame[0].word0, 0);
    EXPECT_GT(seen.mainGame[0].frame, seen.charaMake.frame);
    // The boot script's return to the title after the game.
    EXPECT_EQ(seen.title[1].word0, 1);
    EXPECT_TRUE(seen.returnedInMenuAtOnce);
    EXPECT_EQ(seen.returnedButtons, 3);
    EXPECT_TRUE(seen.loadOpened) << "decide on the returned menu's first button opens the load window";
    EXPECT_EQ(seen.word4BeforeChosen, 0) << "word 4 stays 0 while the load window is up";
    // The saved game chosen: the main game again, not character making.
    ASSERT_EQ(seen.mainGames, 2);
    EXPECT_EQ(seen.mainGame[1].word4, 1);
    EXPECT_EQ(seen.mainGame[1].word0, 0);
    EXPECT_EQ(seen.loadedSlot, kSavedSlot);
    EXPECT_EQ(seen.loadedNewGame, 0);
    EXPECT_EQ(seen.charaMakes, 1);
    EXPECT_EQ(run.exitCode, 0);
}

} // namespace
