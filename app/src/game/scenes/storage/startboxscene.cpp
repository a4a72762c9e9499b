// Opening a house container (tool box, refrigerator, order shelf, shipping box) by kind.
#include "game/scenes/storage/startboxscene.h"

#include "game/field/ctaskmaingame.h"
#include "sys/task/ctaskmng.h"

namespace {
constexpr int32_t kFirstBoxTask = 1002;
constexpr int32_t kBoxKinds = 4;
} // namespace

void StartBoxScene(int32_t kind)
{
    if (kind < 0 || kind >= kBoxKinds) {
        return;
    }
    const int32_t task = kFirstBoxTask + kind;
    if (pel::CTaskMng::ExistsTask(task)) {
        return;
    }
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->OpenSceneWithFade(task, 0, false, true);
    }
}
