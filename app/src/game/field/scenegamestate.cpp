// The installed game state the field scene reads.
#include "game/field/scenegamestate.h"

namespace {
SceneGameState* g_sceneState = nullptr;
}

SceneGameState* GetSceneGameState() { return g_sceneState; }
void SetSceneGameState(SceneGameState* state) { g_sceneState = state; }
