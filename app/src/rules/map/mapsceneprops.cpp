// The field scene's forwards to the map manager's background props and
// services: cell-map patches, feed and nest, the TV and the house.
#include <cstdint>

#include "game/field/cbgmodel.h"
#include "game/field/ctaskbg.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/map/mapscenebody.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

// Passes the scene's prop and service commands on to the map manager, skipping that step while
// there is none. Two commands also write to the farm data: the nest and the displayed item are
// stored there first and shown afterwards. A change made without a running field is therefore
// still kept in the data.
constexpr int32_t kMapHouse = 30;

} // namespace

void MapScene::EditTileMap(int32_t form, int32_t i)
{
    FarmMainMapManager_Implement* manager = GetMapManager();
    if (manager == nullptr) {
        return;
    }
    // Only the two feed forms use i; the block and redraw forms ignore it, and an unknown form
    // changes nothing.
    switch (form) {
    case kTileMapPatchA: manager->PutHouseBlockA(); break;
    case kTileMapPatchB: manager->PutRefrigeratorBlock(); break;
    case kTileMapPatchC: manager->PutHouseBlockB(); break;
    case kTileMapPatchD: manager->PutShelfBlock(); break;
    case kTileMapRow20: manager->RedrawOfferPlaceA(); break;
    case kTileMapRow23: manager->RedrawOfferPlaceB(); break;
    case kTileMapBarnFeed: manager->ShowBarnFeed(i); break;
    case kTileMapCoopFeed: manager->ShowCoopFeed(i); break;
    default: break;
    }
}

void MapScene::MarkCoopSlot(int32_t i)
{
    if (FarmMainData* data = m_impl->data) {
        // Only the nest (slot 0) has a state to set.
        data->farm.coop.FillNest(i);
    }
    if (FarmMainMapManager_Implement* manager = GetMapManager()) {
        // The display takes i as a yes or no, so 1 and 5 look the same, while the farm data
        // receives the number as given.
        manager->ShowCoopNest(i != 0);
    }
}

void MapScene::RefreshBarnFeedPlace(int32_t i)
{
    if (FarmMainMapManager_Implement* manager = GetMapManager()) manager->ShowBarnFeed(i);
}

void MapScene::RefreshCoopFeedPlace(int32_t i)
{
    if (FarmMainMapManager_Implement* manager = GetMapManager()) manager->ShowCoopFeed(i);
}

// The argument plays no part in the answer; kNoItem is the result without a manager.
int32_t MapScene::GetPropItemA(int32_t /*value*/) const
{
    const FarmMainMapManager_Implement* manager = GetMapManager();
    return manager != nullptr ? manager->GetUnusedItemA() : MapManager::kNoItem;
}

int32_t MapScene::GetPropItemB(int32_t /*value*/) const
{
    const FarmMainMapManager_Implement* manager = GetMapManager();
    return manager != nullptr ? manager->GetUnusedItemB() : MapManager::kNoItem;
}

void MapScene::TurnOnTv(int32_t programme)
{
    if (FarmMainMapManager_Implement* manager = GetMapManager()) {
        manager->TurnOnTv(programme);
    }
}

void MapScene::RefreshHouse()
{
    if (FarmMainMapManager_Implement* manager = GetMapManager()) {
        manager->ApplyHouseFurniture();
    }
}

void MapScene::SetDisplayedItem(int32_t item)
{
    FarmMainData* data = m_impl->data;
    if (data == nullptr) {
        return;
    }
    data->farm.house.SetDisplayedItem(item);
    const FarmMainMapManager_Implement* manager = GetMapManager();
    // The data is already written at this point. The model is touched only while the house, map
    // 30, is the manager's map and there is a real item whose variant can be selected.
    if (manager == nullptr || manager->GetMapId() != kMapHouse || item == kItemNone) {
        return;
    }
    CTaskBG* task = CTaskBG::GetInstance();
    // The background task or its model may be absent, and then only the data has changed.
    if (CBgModel* model = task != nullptr ? task->GetBgModel() : nullptr) {
        model->SelectNodeVariant(item);
    }
}

} // namespace FARMMAIN::MAP
