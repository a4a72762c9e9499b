// The in-field game task's seam: its registered instance and the no-game paths around it.
#include "game/field/ctaskmaingame.h"

#include "effect/ceffectmng.h"
#include "render/camera/cappcamera.h"
#include "render/fade/ctaskfade.h"
#include "render/model/cappmodel.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/scriptglobals.h"

namespace {
// Holds the one pointer through which the rest of the program reaches the running field game, and
// registers two queries that let the fade and the model culling ask about it. The free functions
// below forward to that instance when one is set and otherwise fail, do nothing or touch only the
// play data. The pointer is not owned here: SetInstance only stores it, so it has to be reset to
// null before the task is destroyed.
CTaskMainGame* g_mainGame = nullptr;
// The fade's own draw stands back while a main game draws the field.
[[maybe_unused]] const bool g_fadeAsksTheMainGame =
    (pel::SetFadeMainGameQuery([] { return g_mainGame != nullptr; }), true);
// The models cull against the field camera while a main game runs.
[[maybe_unused]] const bool g_modelsAskTheMainGame = (SetAppModelMainGameQuery([](CAppCamera*& camera) {
                                                          // The answer and the camera are separate: with a
                                                          // game that has no field view, the query returns
                                                          // true and hands back a null camera.
                                                          camera = g_mainGame ? g_mainGame->GetFieldView() : nullptr;
                                                          return g_mainGame != nullptr;
                                                      }),
                                                      true);
}

CTaskMainGame* CTaskMainGame::GetInstance() { return g_mainGame; }
void CTaskMainGame::SetInstance(CTaskMainGame* task) { g_mainGame = task; }

bool CTaskMainGame::RunAfterAreaChange()
{
    if (!m_afterAreaChange) return true;
    if (!m_afterAreaChange()) return false;
    // Dropped only after the call has returned true, since clearing a std::function destroys the
    // callable it holds; a false answer keeps it for the next frame.
    m_afterAreaChange = nullptr;
    return true;
}

bool CTaskMainGame::SaveToSlotAsCurrent(int32_t slot)
{
    if (!SaveToSlot(slot)) return false;
    if (CPlaydata* playdata = GetPlaydata()) playdata->Profile().currentSlot = slot;
    return true;
}

bool SaveGameToSlot(int slot) { return g_mainGame != nullptr && g_mainGame->SaveToSlotAsCurrent(slot); }

void SelectSaveSlot(int slot)
{
    if (g_mainGame != nullptr) g_mainGame->SetLoadSlot(slot);
    if (CPlaydata* playdata = GetPlaydata()) {
        playdata->Profile().currentSlot = slot;
        playdata->Profile().newGame = 0;
    }
}

void ResetMainGameState()
{
    if (g_mainGame != nullptr) g_mainGame->RestartFromSlot();
}

bool IsCameraModeArea()
{
    const int32_t area = pel::ScriptGlobalVars[4098 - 4096];
    // Both ends of each range count: 77 and 80 pass, while 78 and 79 do not.
    return (area >= 0 && area <= 15) || (area >= 71 && area <= 77) || (area >= 80 && area <= 86) ||
           (area >= 89 && area <= 92);
}

pel::CTPeater* StartFieldEffect(const char* name, const Eigen::Vector3f* at, const void* owner,
                                const pel::CTPeater::Colour* colour)
{
    CEffectMng* mng = g_mainGame != nullptr ? g_mainGame->GetCommonEffectMng() : nullptr;
    if (mng == nullptr || name == nullptr) return nullptr;
    pel::CTPeater* effect = CreateEffect(mng, FindEffectResource(name));
    if (effect == nullptr) return nullptr;
    if (at != nullptr) {
        effect->basePosition.x() = at->x();
        effect->basePosition.y() = at->y();
        effect->basePosition.z() = at->z();
    }
    effect->sceneModel = owner;
    if (colour != nullptr) effect->colour = *colour;
    // Position, owner and colour are all set before the effect starts.
    StartEffect(mng, effect);
    return effect;
}
