#include "game/minigame/minigamescenes.h"

#include "game/minigame/canimalselectscene.h"
#include "game/minigame/cmedalexchangescene.h"
#include "game/minigame/cminigamemenulauncher.h"
#include "game/minigame/cminigamenumeralmatching.h"

void RegisterMinigameScenes()
{
    CMinigameMenuLauncher::RegisterSceneTask();
    CMinigameNumeralMatching::RegisterSceneTask();
    CAnimalSelectScene::RegisterSceneTask();
    CMedalExchangeScene::RegisterSceneTask();
}
