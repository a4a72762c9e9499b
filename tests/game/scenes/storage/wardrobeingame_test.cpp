// The wardrobe in a running main game: the event command opens it behind
// the main game's fade, and leaving it gives the field back.
#include <gtest/gtest.h>

#include <vector>

#include "game/field/maingame/cmaingametask.h"
#include "game/scenes/hud/cmainscene.h"
#include "rules/script/commandtable.h"
#include "rules/script/cplayerfarm.h"
#include "storage/playdata/cplaydata.h"
#include "ingamefixture.h"
#include "sys/input/padbits.h"
#include "wardrobefixture.h"

namespace wardrobetest {
namespace {

constexpr uint32_t kOpenWardrobeCommand = 387;

// Null when there is no main game or when it is of another type, which is why the test checks the
// result before using it.
CMainGameTask* RunningGame() { return dynamic_cast<CMainGameTask*>(CTaskMainGame::GetInstance()); }

class WardrobeInGameTest : public WardrobeTest {
protected:
    void SetUp() override
    {
        WardrobeTest::SetUp();
        // The main game makes its own conversation scene and deletes it.
        talk.reset();
        // Comes after the base SetUp, which has already created the character manager and
        // registered the wardrobe.
        harness.Start();
    }
    void TearDown() override
    {
        // Ends the wardrobe and the main game while the character manager they use still exists;
        // the base then deletes it.
        harness.Stop(kTask);
        WardrobeTest::TearDown();
    }

    ingametest::MainGameHarness harness;
    CPlaydata playdata;
};

TEST_F(WardrobeInGameTest, TheCommandOpensTheWardrobeAndCancelResumesTheField)
{
    new CMainScene();
    playdata.Profile().newGame = 1;
    // The players are made before the main game's task, which enters the field phase as soon as it
    // is created.
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    if (!arc) LoadLayouts();
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    CMainGameTask* game = RunningGame();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);

    FARMMAIN::cPlayerFarm script(&data);
    EXPECT_EQ(FARMMAIN::Commands::Find(kOpenWardrobeCommand)(script), 1);
    // The command only starts the fade. The wardrobe's task appears some frames later, hence the
    // wait of up to 30 frames.
    EXPECT_EQ(game->GetPhase(), &CMainGameTask::OverlaySceneFadePhase);
    for (int n = 0; n < 30 && !Alive(kTask); ++n) Frame();
    ASSERT_TRUE(Alive(kTask));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Lets the archives finish loading without running game frames; the two frames after it let
    // the wardrobe reach its list.
    while (!pel::CArcMng::GetInstance()->IsAllLoaded() && std::chrono::steady_clock::now() < end) {
        pel::CArcMng::GetInstance()->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Frames(2);
    auto* wardrobe = CCostumeChangeScene::GetInstance();
    ASSERT_NE(wardrobe, nullptr);
    ASSERT_NE(wardrobe->GetCostumeWindow(), nullptr);
    EXPECT_EQ(wardrobe->GetState(), &CCostumeChangeScene::StateSelect);

    Press(pel::kPadCancel);
    for (int n = 0; n < 10 && Alive(kTask); ++n) Frame();
    EXPECT_FALSE(Alive(kTask));
    // The wardrobe's end and the return to the field are separate steps: the main game may need
    // further frames before it is back in the field phase.
    for (int n = 0; n < 30 && game->GetPhase() != &CMainGameTask::FieldPhase; ++n) Frame();
    EXPECT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
}

} // namespace
} // namespace wardrobetest
