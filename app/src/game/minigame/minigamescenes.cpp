#include "game/minigame/minigamescenes.h"

#include <new>

#include "game/minigame/cminigamedwarfbreed.h"
#include "game/minigame/cminigamedwarfharvest.h"
#include "game/minigame/cminigamedwarfwater.h"
#include "storage/scene/scenefactory.h"

namespace {

template <class Game>
pel::CTask* MakeMinigame()
{
    return new (std::nothrow) Game;
}

} // namespace

void RegisterMinigameScenes()
{
    // Each game adds its task ids here.
    pel::RegisterSceneTask(CMinigameDwarfWater::kTaskId, &MakeMinigame<CMinigameDwarfWater>);
    pel::RegisterSceneTask(CMinigameDwarfHarvest::kTaskId, &MakeMinigame<CMinigameDwarfHarvest>);
    pel::RegisterSceneTask(CMinigameDwarfBreed::kTaskId, &MakeMinigame<CMinigameDwarfBreed>);
}
