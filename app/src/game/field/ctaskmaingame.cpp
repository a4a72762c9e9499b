#include "game/field/ctaskmaingame.h"

#include "render/camera/field/cfieldcamera.h"
#include "render/fade/ctaskfade.h"
#include "render/model/cappmodel.h"
#include "storage/script/scriptglobals.h"

namespace {
CTaskMainGame* g_mainGame = nullptr;
// The fade's own draw stands back while a main game draws the field.
[[maybe_unused]] const bool g_fadeAsksTheMainGame =
    (pel::SetFadeMainGameQuery([] { return g_mainGame != nullptr; }), true);
// The models cull against the field camera while a main game runs.
[[maybe_unused]] const bool g_modelsAskTheMainGame = (SetAppModelMainGameQuery([](CAppCamera*& camera) {
                                                          camera = g_mainGame ? g_mainGame->GetFieldCamera() : nullptr;
                                                          return g_mainGame != nullptr;
                                                      }),
                                                      true);
}

CTaskMainGame* CTaskMainGame::GetInstance() { return g_mainGame; }
void CTaskMainGame::SetInstance(CTaskMainGame* task) { g_mainGame = task; }

bool IsCameraModeArea()
{
    const int32_t area = pel::ScriptGlobalVars[4098 - 4096];
    return (area >= 0 && area <= 15) || (area >= 71 && area <= 77) || (area >= 80 && area <= 86) ||
           (area >= 89 && area <= 92);
}
