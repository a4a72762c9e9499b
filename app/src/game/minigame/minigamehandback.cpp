// Taking the field for a minigame and handing it back at the end.
#include "game/minigame/minigamehandback.h"

#include "game/field/cenvironmentmng.h"
#include "game/field/ctaskmaingame.h"
#include "game/minigame/cminigame.h"
#include "game/scenes/hud/cactionguidescene.h"
#include "storage/playdata/cplaydata.h"

// Each singleton is looked up and skipped when absent, so both functions also run while parts of
// the field don't exist; HandFieldBackFromMinigame reverses the switches set here.
void TakeFieldForMinigame()
{
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->EnableMinigamePasses();
    if (CEnvironmentMng* environment = CEnvironmentMng::GetInstance()) {
        environment->SetEnabled(false);
        environment->Clear();
    }
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) guide->ShowBalloons(false);
}

void HandFieldBackFromMinigame(CMinigame& game)
{
    // Runs first so that the environment switch and area music selection below happen with the
    // field's state back in place.
    game.RestoreField();
    CTaskMainGame* mainGame = CTaskMainGame::GetInstance();
    if (mainGame != nullptr) mainGame->EnableFieldPasses();
    if (CEnvironmentMng* environment = CEnvironmentMng::GetInstance()) environment->SetEnabled(true);
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) {
        CPlaydata* playdata = GetPlaydata();
        // Zero, or no play data, shows the balloons; with 1 nothing is called, so they stay as
        // TakeFieldForMinigame left them.
        if (playdata == nullptr || playdata->Options().actionGuide == 0) guide->ShowBalloons(true);
    }
    if (mainGame != nullptr) {
        // Comes after SetEnabled(true), so the switch acts on an enabled environment.
        mainGame->SwitchEnvironment();
        mainGame->SetBgm(mainGame->SelectAreaBgm());
    }
}
