// Registering the minigames' scene tasks with the task factory.
#include "game/minigame/minigamescenes.h"

#include "game/minigame/canimalselectscene.h"
#include "game/minigame/chorseracingscene.h"
#include "game/minigame/cmedalexchangescene.h"
#include "game/minigame/cminigamedwarfbreed.h"
#include "game/minigame/cminigamedwarfharvest.h"
#include "game/minigame/cminigamedwarfwater.h"
#include "game/minigame/cminigamehorseracing.h"
#include "game/minigame/cminigamemenulauncher.h"
#include "game/minigame/cfrisbeerankingscene.h"
#include "game/minigame/cminigamefrisbee.h"
#include "game/minigame/cminigamenumeralmatching.h"
#include "game/minigame/cminigamesumo.h"

// Calls the static RegisterSceneTask of twelve classes one after another: the menu launcher, the
// games, and the ranking, animal selection and medal exchange scenes among them. It keeps no
// state, checks no result and passes nothing from one call to the next. The list is written by
// hand, so a new scene class needs both its header above and its own line here.
void RegisterMinigameScenes()
{
    CMinigameMenuLauncher::RegisterSceneTask();
    CMinigameFrisbee::RegisterSceneTask();
    CFrisbeeRankingScene::RegisterSceneTask();
    CMinigameNumeralMatching::RegisterSceneTask();
    CMinigameDwarfWater::RegisterSceneTask();
    CMinigameDwarfHarvest::RegisterSceneTask();
    CMinigameDwarfBreed::RegisterSceneTask();
    CMinigameSumo::RegisterSceneTask();
    CAnimalSelectScene::RegisterSceneTask();
    CMedalExchangeScene::RegisterSceneTask();
    CMinigameHorseRacing::RegisterSceneTask();
    CHorseRacingScene::RegisterSceneTask();
}
