// The plain counter shops on the general store's layouts, and the peddler at the inn.
#include "game/scenes/shop/cshopcounterscenes.h"

#include "game/field/ctaskbg.h"
#include "game/scenes/shopkit/cshopobjzakkamenu.h"

// Sets up the counter shops that add nothing to the base flow but a title bar of their own, and
// registers them with the scene factory. The constructor queues the archive, then OnLoaded settles
// the tab before the base builds the windows.
CCounterShopScene::CCounterShopScene() { QueueArchive(kArchive); }

void CCounterShopScene::OnLoaded()
{
    // With a single tab, StepList ignores L1 and R1. A negative initialTab becomes 0.
    tabCount = 1;
    tabIndex = initialTab < 0 ? 0 : initialTab;
    CShopGrocerBase::OnLoaded();
}

std::shared_ptr<CShopObj_zakka_menu> CCounterShopScene::BuildTopMenu()
{
    return MakeTitleBar(1, {kTabTexts[0], kTabTexts[1], kTabTexts[2]}, shopKind);
}

CShopPeddlerHotelScene::~CShopPeddlerHotelScene()
{
    ReplaceInstance(nullptr);
    // The background may already be gone when the scene ends.
    if (CTaskBG* background = CTaskBG::GetInstance()) background->ApplyHouseFurniture();
}

void RegisterCounterShopTasks()
{
    CShopHospitalScene::RegisterSceneTask();
    CShopHotelScene::RegisterSceneTask();
    CShopMarchantScene::RegisterSceneTask();
    CShopOrchardScene::RegisterSceneTask();
    CShopPeddlerHotelScene::RegisterSceneTask();
    CShopSeaHouseScene::RegisterSceneTask();
}

void UnregisterCounterShopTasks()
{
    for (int id : {CShopHospitalScene::kTaskId, CShopHotelScene::kTaskId, CShopMarchantScene::kTaskId,
                   CShopOrchardScene::kTaskId, CShopPeddlerHotelScene::kTaskId, CShopSeaHouseScene::kTaskId}) {
        pel::UnregisterSceneTask(id);
    }
}
