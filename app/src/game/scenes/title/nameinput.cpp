#include "game/scenes/title/nameinput.h"

#include "game/field/ctaskmaingame.h"
#include "sys/task/ctaskmng.h"

namespace {
constexpr int kNameInputTask = 2505;
NameInputRequest g_request;
} // namespace

void OpenNameInputWindow(int32_t kind, int32_t value, int32_t flag)
{
    if (pel::CTaskMng::ExistsTask(kNameInputTask)) {
        return;
    }
    g_request = {kind, value};
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->OpenSceneWithFade(kNameInputTask, 0, flag != 0, true);
    }
}

NameInputRequest GetNameInputRequest() { return g_request; }
