#include "game/minigame/minigamescenes.h"

#include "game/minigame/cminigamesumo.h"

void RegisterMinigameScenes()
{
    // Each game adds its task ids here.
    CMinigameSumo::RegisterSceneTask();
}
