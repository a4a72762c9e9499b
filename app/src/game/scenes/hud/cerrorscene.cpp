#include "game/scenes/hud/cerrorscene.h"

#include "sys/task/ctaskmng.h"

void StartErrorScene(int32_t /*kind*/, int32_t /*value*/)
{
    if (pel::CTaskMng::ExistsTask(kErrorSceneTaskId)) return;
}
