#include "game/minigame/minigamescenes.h"

#include "game/minigame/cminigamemenulauncher.h"
#include "game/minigame/cfrisbeerankingscene.h"
#include "game/minigame/cminigamefrisbee.h"
#include "game/minigame/cminigamenumeralmatching.h"

void RegisterMinigameScenes()
{
    CMinigameMenuLauncher::RegisterSceneTask();
    CMinigameFrisbee::RegisterSceneTask();
    CFrisbeeRankingScene::RegisterSceneTask();
    CMinigameNumeralMatching::RegisterSceneTask();
}
