// The dog frisbee game over the real main game: the field passes, the
// environment and the area music given back at the end and when the game
// is killed during a throw.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "escript/escript.h"
#include "game/field/maingame/minigamemaingame.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/cenvironmentmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/minigame/cminigamefrisbee.h"
#include "game/talk/cadvscene.h"
#include "render/devicefixture.h"
#include "render/fade/crfadecircle.h"
#include "render/fade/ctaskfade.h"
#include "render/manager/crendermanager.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/script/scripttable.h"
#include "rules/state/animalrecord.h"
#include "rules/state/livegamestateview.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"

namespace frisbeemaingametest {

using P = CMainGameTask;

// Only the throw button is bound, to the pad's left bit, and every other button answers 0. The
// kPadLeft pressed in Frame therefore reaches the game as the throw and as no other bound button.
uint32_t FrisButtons(int button) { return button == CMinigameFrisbee::kThrowButton ? pel::kPadLeft : 0; }

using FrisEnvironment = minigamemaingame::EnvironmentLog;

// Opens at once, idle; every question answers the first option's index 0
// (skip the tutorial, no more throws). The main game's scene is put back.
using FrisQuietTalk = minigamemaingame::QuietTalk<1>;

// The main game is built in SetUp and each test makes the minigame over it. Stage, record view and
// pad are plain members, so they are still alive while TearDown destroys the objects that work
// with them.
class FrisbeeInMainGameTest : public rendertest::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        charatest::MakePlayersAs<CPlayer>(new CCharaMng());
        CreateRenderManager();
        CTaskBG::SetInstance(&stage);
        // The script variables are global and keep their values from one test to the next, so the
        // area starts from a known 0.
        pel::ScriptGlobalVars[2] = 0;
        playdata.Profile().newGame = 1;
        environment = new FrisEnvironment();
        CEnvironmentMng::SetInstance(environment);
        game = std::make_unique<CMainGameTask>();
        fade = std::make_unique<pel::CTaskFade>();
        // Takes the conversation scene that is current now, so the main game has to exist already.
        talk = std::make_unique<FrisQuietTalk>(CAdvScene::GetInstance());
        pel::SetButtonBindingSource({&FrisButtons, nullptr});
        // The program's view of the record, as the game thread installs it.
        SetGameStateView(&view);
        FARMMAIN::FarmMainData& data = *game->GetFarmMainData();
        FARMMAIN::AnimalRecord dog = FARMMAIN::AnimalRecord::MakeDog(u"Pochi", 60, {2, 100.0f, 300.0f, 0});
        dog.tail.dog.frisbeeRating = 100;
        data.dogs.Clear();
        // AddDog has to answer 0 on the list just cleared; the same 0 is then chosen, so the
        // minigame plays with this dog.
        EXPECT_EQ(data.dogs.AddDog(dog), 0);
        data.dogs.SetChosen(0);
    }
    void TearDown() override
    {
        // The minigame goes first, because its end hands the passes and the music back to the main
        // game, which must still be alive. The conversation follows for the same reason, before
        // the game whose scene it replaced.
        frisbee.reset();
        talk.reset();
        fade.reset();
        delete pel::CRFadeCircle::GetInstance();
        game.reset();
        CTaskBG::SetInstance(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        pel::SetButtonBindingSource({});
        SetGameStateView(nullptr);
        DeviceTest::TearDown();
    }
    // Throws as soon as the gauge runs.
    void Frame()
    {
        // Step 15 alone gets a press, so the throw is the sole pad input of the whole run.
        const uint32_t pressed = frisbee->GetStepKey() == 15 ? pel::kPadLeft : 0;
        peripheral.GetPadState(0)->SetState(0, pressed, pressed, 0, pressed);
        // The fade advances before the minigame, which therefore sees this frame's fade state and
        // not the last one's.
        fade->Update(1.0f / 60.0f);
        frisbee->Update(1.0f / 60.0f);
        peripheral.GetPadState(0)->SetState(0, 0, 0, 0, 0);
    }
    // Runs at most 3000 frames, 50 seconds of game time, so a minigame that hangs gives false
    // instead of an endless loop. No further frame runs once the step is reached.
    bool RunTo(int32_t step)
    {
        for (int i = 0; i < 3000 && frisbee->GetStepKey() != step; ++i) Frame();
        return frisbee->GetStepKey() == step;
    }
    bool FieldPasses() const
    {
        return game->GetRenderPass(0x100C8) == &P::DrawShadowPass && game->GetRenderPass(0x300C8) == &P::DrawFieldPass &&
               game->GetRenderPass(0x500C8) == &P::DrawOverlayPass;
    }

    pel::CPeripheral peripheral;
    CTaskBG stage;
    CPlaydata playdata;
    FARMMAIN::LiveGameStateView view;
    FrisEnvironment* environment = nullptr;
    std::unique_ptr<CMainGameTask> game;
    std::unique_ptr<pel::CTaskFade> fade;
    std::unique_ptr<FrisQuietTalk> talk;
    std::unique_ptr<CMinigameFrisbee> frisbee;
};

TEST_F(FrisbeeInMainGameTest, KilledDuringAThrowOrEndedTheFieldComesBackOnce)
{
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "ended");
        // Both rounds start from map 48, and the log is cleared afterwards, so this change is not
        // counted with those of the minigame.
        game->GetMapScene()->GetMapManager()->ChangeMap({48, 400.0f, 300.0f, 0}, false);
        environment->changes.clear();
        // Read before the minigame is made, since it puts 99 in this variable as soon as its
        // parameter is set.
        const int32_t area = pel::ScriptGlobalVars[2];
        frisbee = std::make_unique<CMinigameFrisbee>();
        frisbee->SetParam(1);
        EXPECT_EQ(pel::ScriptGlobalVars[2], 99);
        EXPECT_FALSE(FieldPasses());
        EXPECT_FALSE(environment->IsEnabled());
        ASSERT_TRUE(RunTo(17)) << frisbee->GetStepKey() << " ended " << frisbee->IsEnded() << " entry " << frisbee->GetDogEntry();
        if (killed) {
            // Destroying the object in the middle of the throw stands for the kill: the cleanup
            // has to work without the minigame's closing steps.
            frisbee.reset();
        } else {
            for (int i = 0; i < 5000 && !frisbee->IsEnded(); ++i) Frame();
            ASSERT_TRUE(frisbee->IsEnded());
        }
        EXPECT_TRUE(FieldPasses());
        EXPECT_TRUE(environment->IsEnabled());
        // Exactly one entry, carrying map 48 from above; a second change would fail the comparison
        // as much as a missing one.
        EXPECT_EQ(environment->changes, (std::vector<std::pair<int32_t, int32_t>>{{1, 48}}));
        EXPECT_EQ(game->GetMusicId(), game->SelectAreaBgm());
        EXPECT_EQ(pel::ScriptGlobalVars[2], area);
        // In the ended round this destroys a finished minigame, which must not give the field back
        // again. In the killed round the pointer is already null and nothing happens.
        frisbee.reset();
        EXPECT_EQ(environment->changes.size(), 1u) << "given back once";
    }
}

} // namespace frisbeemaingametest
