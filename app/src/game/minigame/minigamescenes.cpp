#include "game/minigame/minigamescenes.h"

void RegisterMinigameScenes()
{
    // Each game adds its task ids here.
}
