// Opening a shop scene by shop kind, with the tab and flag it starts on.
#include "game/scenes/shop/openshop.h"

#include <array>

#include "game/field/ctaskmaingame.h"
#include "sys/task/ctaskmng.h"

namespace {

// Indexed by shop kind. Several kinds share a task: 0, 1 and 2 all give 2001.
constexpr std::array<int32_t, kShopKindCount> kShopTasks = {2001, 2001, 2001, 2009, 2010, 2002, 2005, 2003, 2008,
                                                            2004, 2000, 2011, 2006, 2007, 2000, 2011, 2004, 2006};
ShopStartRequest g_request;

} // namespace

int32_t GetShopTaskId(int32_t kind)
{
    return kind >= 0 && kind < kShopKindCount ? kShopTasks[static_cast<std::size_t>(kind)] : -1;
}

void OpenShop(int32_t kind, int32_t tab, bool flag)
{
    const int32_t task = GetShopTaskId(kind);
    // Kind 18 gives -1 and stops here. A task that already exists stops here too, so the stored
    // request stays as it was.
    if (task < 0 || pel::CTaskMng::ExistsTask(task)) {
        return;
    }
    // Stored before the scene is opened, so the request is already in place when the scene starts.
    g_request = {tab, flag};
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->OpenSceneWithFade(task, kind, false, true);
    }
}

ShopStartRequest GetShopStartRequest() { return g_request; }
