// Registering the title area's scenes by task id, and the environment's rain overlay.
#include "game/scenes/title/registertitlescenes.h"

#include "game/field/cenvironmentmng.h"
#include "game/scenes/title/ccharamakescene.h"
#include "game/scenes/title/cstaffrollscene.h"
#include "game/scenes/title/ctitle3dscene.h"
#include "game/scenes/title/ctitlescene.h"
#include "game/scenes/title/cuiweather.h"
#include "game/scenes/title/nameinput.h"
#include "game/scenes/title/tutorial.h"
#include "storage/scene/scenefactory.h"

// Ties six scenes to their task ids, so that a scene can be opened by number alone. Some register
// themselves, as the name input must because its Construct is private. The rain overlay is no
// task, so the environment manager gets its maker function instead of an id.
void RegisterTitleScenes()
{
    pel::RegisterSceneTask(CTitle3DScene::kTaskId, &CTitle3DScene::Construct);
    pel::RegisterSceneTask(CTitleScene::kTaskId, &CTitleScene::Construct);
    CTutorialScene::RegisterSceneTask();
    CNameInputWindowScene::RegisterSceneTask();
    CStaffrollScene::RegisterSceneTask();
    pel::RegisterSceneTask(CCharaMakeScene::kTaskId, &CCharaMakeScene::Construct);
    CEnvironmentMng::SetRainOverlayMaker(&CUIWeather_Rain::Make);
}
