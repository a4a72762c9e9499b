#include "game/minigame/minigamescenes.h"

#include "game/minigame/canimalselectscene.h"
#include "game/minigame/chorseracingscene.h"
#include "game/minigame/cmedalexchangescene.h"
#include "game/minigame/cminigamehorseracing.h"
#include "game/minigame/cminigamemenulauncher.h"
#include "game/minigame/cminigamenumeralmatching.h"
#include "game/minigame/cminigamesumo.h"

void RegisterMinigameScenes()
{
    CMinigameMenuLauncher::RegisterSceneTask();
    CMinigameNumeralMatching::RegisterSceneTask();
    CMinigameSumo::RegisterSceneTask();
    CAnimalSelectScene::RegisterSceneTask();
    CMedalExchangeScene::RegisterSceneTask();
    CMinigameHorseRacing::RegisterSceneTask();
    CHorseRacingScene::RegisterSceneTask();
}
