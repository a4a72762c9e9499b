// Opening the field menu through the main game's fade, and the page it opens on.
#include "game/scenes/menu/startmenuscene.h"

#include "game/field/ctaskmaingame.h"
#include "sys/task/ctaskmng.h"

namespace {
constexpr int kMenuTask = 1000;
int32_t g_startPage = 0;
} // namespace

void StartMenuScene(int32_t page)
{
    g_startPage = page;
    if (pel::CTaskMng::ExistsTask(kMenuTask)) {
        return;
    }
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->OpenSceneWithFade(kMenuTask, 0, false, true);
    }
}

int32_t GetMenuStartPage() { return g_startPage; }
