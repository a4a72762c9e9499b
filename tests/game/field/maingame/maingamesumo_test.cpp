// The chicken battle's end in the real main game: the environment by the
// map, the field passes, the environment switched on again (also after a
// game killed during a bout) and the screen left closed by the wipe.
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
#include "game/minigame/cminigamesumo.h"
#include "game/talk/cadvscene.h"
#include "render/devicefixture.h"
#include "render/fade/crfadecircle.h"
#include "render/fade/ctaskfade.h"
#include "render/manager/crendermanager.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/script/scripttable.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"

namespace sumomaingametest {

using P = CMainGameTask;

// Plays a CMinigameSumo over a real CMainGameTask and checks that the game gets its draw passes,
// environment, music and area variable back, whether the bout ends by itself or the minigame is
// destroyed midway. Frame feeds the pad, then updates the fade and the minigame; RunTo repeats it
// up to a wanted step. The environment log and the quiet conversation stand in for the game's own,
// so changes can be counted and no question holds up the run. This function ties the closing
// button to L1, the bit Frame presses.
uint32_t SumoButtons(int button) { return button == CMinigameSumo::kCloseButton ? pel::kPadL1 : 0; }

using SumoEnvironment = minigamemaingame::EnvironmentLog;

// The conversation over the main game's own while a test lives: opens at
// once, idle, and answers "no"; the main game's scene is put back after.
using SumoQuietTalk = minigamemaingame::QuietTalk<3>;

class SumoInMainGameTest : public rendertest::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        charatest::MakePlayersAs<CPlayer>(new CCharaMng());
        CreateRenderManager();
        CTaskBG::SetInstance(&stage);
        pel::ScriptGlobalVars[2] = 0;
        playdata.Profile().newGame = 1;
        environment = new SumoEnvironment();
        CEnvironmentMng::SetInstance(environment);
        game = std::make_unique<CMainGameTask>();
        fade = std::make_unique<pel::CTaskFade>();
        // Made after the game, so that the scene it remembers and later puts back is the game's
        // own.
        talk = std::make_unique<SumoQuietTalk>(CAdvScene::GetInstance());
        // After the game, which binds the buttons from the options.
        pel::SetButtonBindingSource({&SumoButtons, nullptr});
    }
    void TearDown() override
    {
        // The minigame goes first, as its end hands things back to the game. The conversation
        // follows before the game does, since its destructor reinstalls the game's scene.
        sumo.reset();
        talk.reset();
        fade.reset();
        delete pel::CRFadeCircle::GetInstance();
        game.reset();
        CTaskBG::SetInstance(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        // The binding source is global and would otherwise still point to this test's function.
        pel::SetButtonBindingSource({});
        DeviceTest::TearDown();
    }
    // The VS screen is closed with button 8 once it may be.
    void Frame()
    {
        // Pressed in sub-step 2 of step 12 alone; in other steps the pad stays empty.
        const uint32_t pressed = sumo->GetStepId() == 12 && sumo->GetSubStep() == 2 ? pel::kPadL1 : 0;
        peripheral.GetPadState(0)->SetState(0, pressed, pressed, 0, pressed);
        fade->Update(1.0f / 60.0f);
        sumo->Update(1.0f / 60.0f);
        // Releases the button after the update, so that no press is left on the pad between
        // frames.
        peripheral.GetPadState(0)->SetState(0, 0, 0, 0, 0);
    }
    bool RunTo(int32_t step)
    {
        // The limit of 2000 frames turns a step that is never reached into a false result instead
        // of an endless loop.
        for (int i = 0; i < 2000 && sumo->GetStepId() != step; ++i) Frame();
        return sumo->GetStepId() == step;
    }
    // True only when all three passes are the game's own, so a false result means that at least
    // one has been replaced.
    bool FieldPasses() const
    {
        return game->GetRenderPass(0x100C8) == &P::DrawShadowPass && game->GetRenderPass(0x300C8) == &P::DrawFieldPass &&
               game->GetRenderPass(0x500C8) == &P::DrawOverlayPass;
    }

    pel::CPeripheral peripheral;
    CTaskBG stage;
    CPlaydata playdata;
    SumoEnvironment* environment = nullptr;
    std::unique_ptr<CMainGameTask> game;
    std::unique_ptr<pel::CTaskFade> fade;
    std::unique_ptr<SumoQuietTalk> talk;
    std::unique_ptr<CMinigameSumo> sumo;
};

TEST_F(SumoInMainGameTest, TheEndSwitchesTheEnvironmentByTheMapAndLeavesTheScreenClosed)
{
    const int32_t weather = game->GetFarmMainData()->weatherToday;
    struct Case {
        int32_t map;
        bool killed;
        int32_t environment;
    };
    // Map 48 expects environment 1 whatever the day's weather, map 10 expects today's weather, and
    // the last case repeats map 48 with the minigame destroyed during the bout.
    const Case cases[] = {{48, false, 1}, {10, false, weather}, {48, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.map << (c.killed ? " killed" : ""));
        game->GetMapScene()->GetMapManager()->ChangeMap({c.map, 400.0f, 300.0f, 0}, false);
        ASSERT_EQ(game->GetMapScene()->GetMapManager()->GetMapId(), c.map);
        // Forgets what the map change may have logged, so that the list holds the minigame's
        // changes alone.
        environment->changes.clear();
        // The minigame sets this variable to 99 while it runs; the value from before must be back
        // afterwards.
        const int32_t area = pel::ScriptGlobalVars[2];
        sumo = std::make_unique<CMinigameSumo>();
        EXPECT_EQ(pel::ScriptGlobalVars[2], 99);
        EXPECT_FALSE(FieldPasses());
        EXPECT_FALSE(environment->IsEnabled());
        ASSERT_TRUE(RunTo(10));
        if (c.killed) {
            // No end sequence runs here, so the destructor alone has to give everything back.
            sumo.reset();
        } else {
            SumoFighter& rival = sumo->GetBout().hens[1];
            // Places the second hen at 169 units, scaled by kOne, so that the bout can finish
            // without any player input.
            rival.x = (120 + 49) * SumoBout::kOne;
            for (int i = 0; i < 5000 && !sumo->HasEnded(); ++i) Frame();
            ASSERT_TRUE(sumo->HasEnded());
            EXPECT_EQ(fade->GetType(), pel::CTaskFade::kCircleClose);
            EXPECT_TRUE(fade->IsDone());
            // The circle stays fully closed at level 1: the minigame does not open the screen
            // again.
            EXPECT_FLOAT_EQ(fade->GetLevel(), 1.0f);
        }
        EXPECT_TRUE(FieldPasses());
        EXPECT_TRUE(environment->IsEnabled());
        EXPECT_EQ(environment->changes, (std::vector<std::pair<int32_t, int32_t>>{{c.environment, c.map}}));
        EXPECT_EQ(game->GetMusicId(), game->SelectAreaBgm());
        EXPECT_EQ(pel::ScriptGlobalVars[2], area);
        // Destroying a minigame that has already ended must not switch the environment a second
        // time. In the killed case the pointer is already null and this does nothing.
        sumo.reset();
        EXPECT_EQ(environment->changes.size(), 1u) << "given back once";
    }
}

} // namespace sumomaingametest
