#include "game/scenes/title/tutorial.h"

#include "game/field/ctaskmaingame.h"
#include "storage/playdata/cplaydata.h"
#include "sys/task/ctaskmng.h"

namespace {
constexpr int kSeenFlags = 8;
constexpr int kTutorialTask = 3003;

bool IsTutorial(int32_t id) { return static_cast<uint32_t>(id) < static_cast<uint32_t>(kTutorialCount); }
} // namespace

void SetTutorialSeen(int32_t id)
{
    CPlaydata* pd = GetPlaydata();
    if (pd != nullptr && IsTutorial(id)) {
        pd->SetFlag(kSeenFlags, id, true);
    }
}

bool IsTutorialSeen(int32_t id)
{
    CPlaydata* pd = GetPlaydata();
    return pd != nullptr && IsTutorial(id) && pd->TestFlag(kSeenFlags, id);
}

bool OpenTutorial(int32_t id, bool force)
{
    if (!IsTutorial(id) || (!force && IsTutorialSeen(id)) || pel::CTaskMng::ExistsTask(kTutorialTask)) {
        return false;
    }
    SetTutorialSeen(id);
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->OpenSceneWithFade(kTutorialTask, id, false, true);
    }
    return true;
}
