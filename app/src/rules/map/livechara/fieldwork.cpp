// The field work of the live character services: the tile actions, the mine
// floor, items on tiles and the field objects.
#include "rules/map/livecharaservices.h"

#include "rules/map/livechara/shared.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/scenes/hud/cmainherogauge.h"
#include "game/field/fieldmap.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/fieldtables.h"
#include "rules/state/livegame.h"

namespace FARMMAIN::MAP {

// Passes field work on to whoever owns it: tile work goes to the running farm manager, loose
// things such as thrown items and eggs go to CObjMng, and tool experience, stamina and the farm
// flag go straight to the live records. The owners are looked up afresh on each call and no
// pointer is kept, so a call may come when no farm is running. An action is then dropped, while a
// query gives a fixed fallback that differs from method to method. Points are handed on as world
// positions, except in PeekPlacedItem, which converts to a map position first.
int32_t LiveCharaServices::CutGrassAt(int32_t mapId, float x, float z)
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr ? manager->CutGrassAt({mapId, x, z}) : 0;
}

int32_t LiveCharaServices::ChopWoodAt(int32_t mapId, float x, float z, int32_t level)
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr ? manager->ChopWoodAt({mapId, x, z}, level) : 0;
}

int32_t LiveCharaServices::StrikeRockAt(int32_t mapId, float x, float z, int32_t level)
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr ? manager->StrikeRockAt({mapId, x, z}, level) : 0;
}

// Without a running manager the call returns false before find is touched, so the caller must give
// find a value of its own beforehand. StrikeMineAt keeps the same rule.
bool LiveCharaServices::DigMineAt(int32_t mapId, float px, float pz, int32_t& find)
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr && manager->DigMineAt({mapId, px, pz}, find);
}

bool LiveCharaServices::StrikeMineAt(int32_t mapId, float px, float pz, int32_t& find)
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr && manager->StrikeMineAt({mapId, px, pz}, find);
}

// False also covers the case of no running manager, so it does not by itself say that no wood
// stood on the map.
bool LiveCharaServices::ChopAllWood(int32_t mapId, int32_t level)
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr && manager->ChopAllWood(mapId, level);
}

bool LiveCharaServices::StrikeAllRocks(int32_t mapId, int32_t level)
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr && manager->StrikeAllRocks(mapId, level);
}

void LiveCharaServices::SpawnPopItem(int32_t item, float x, float y, float z)
{
    if (CObjMng* objects = CObjMng::GetInstance()) objects->SpawnPopItem(item, -1, WorldPos{x, y, z}, false);
}

// The caller names no tree: CObjMng picks the nearest one to the point, and nothing is reported
// back.
void LiveCharaServices::HitSwingTarget(int32_t kind, float x, float y, float z, float yaw)
{
    if (CObjMng* objects = CObjMng::GetInstance()) objects->HitNearestTree(kind, WorldPos{x, y, z}, yaw);
}

int32_t LiveCharaServices::TillAt(int32_t mapId, float x, float z)
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr ? manager->TillAt({mapId, x, z}) : 0;
}

void LiveCharaServices::SpawnQueuedMoles()
{
    if (FarmMainMapManager_Implement* manager = livechara::RunningFarmManager()) manager->SpawnQueuedMoles();
}

void LiveCharaServices::AddToolExperience(int32_t tool, int32_t amount)
{
    PlayerRecord* player = livechara::LivePlayer();
    const int32_t index = PlayerRecord::GetToolSkillIndex(tool);
    // The skill index is checked before it is used, because a tool need not belong to a skill
    // family. Anything below zero or from kFamilyNone upwards earns no experience.
    if (player == nullptr || index < 0 || index >= kFamilyNone) return;
    player->GetToolSkill(index).AddExperience(amount);
}

// With no live data the flag reads as set, so a caller that acts only while it is clear does
// nothing then. SetFarmFindFlag drops its write in the same situation.
bool LiveCharaServices::GetFarmFindFlag() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data == nullptr || data->farm.GetFlag() != 0;
}

void LiveCharaServices::SetFarmFindFlag()
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->farm.SetFlag();
}

void LiveCharaServices::AddStaminaStep()
{
    if (PlayerRecord* player = livechara::LivePlayer()) player->AddStaminaStep();
}

void LiveCharaServices::ResetHeroGaugeAppear()
{
    ResetHeroGauge();
}

// Reports what stands on a tile and what picking it would give. Nothing in out is written when the
// result is false. A true result only means a tile was found there; whether it yields something
// shows in out.item.
bool LiveCharaServices::GetPickUpTile(int32_t mapId, float x, float z, PickTile& out) const
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    if (manager == nullptr) return false;
    const FarmMainMapManager_Implement::TileHit hit = manager->GetTileAt({mapId, x, z});
    if (!hit.found || hit.tile == nullptr) return false;
    out.type = hit.tile->stage;
    out.object = static_cast<int32_t>(hit.tile->kind);
    // These two stand for a tile with nothing to harvest and have to be set before the early
    // return below, which still counts as success.
    out.item = kItemNone;
    out.variant = 255;
    if (!FieldObjectTable::YieldsFrom(hit.tile->kind, hit.tile->stage)) return true;
    // What a harvest would give, read off a copy: the tile stays as it is.
    FieldTile copy = *hit.tile;
    // Harvest is run for its return value only. Calling it on hit.tile would carry out the harvest
    // during a query.
    const RucksackSlot slot = copy.Harvest();
    // A harvest can come back with an empty slot even from a yielding tile, so the item id is read
    // only when the slot holds one. The variant is taken from the slot either way, replacing the
    // 255 set above.
    out.item = slot.HoldsItem() ? slot.itemId : kItemNone;
    out.variant = slot.grade;
    return true;
}

CharaServices::ItemStack LiveCharaServices::PeekPlacedItem(int32_t mapId, float x, float z) const
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    if (manager == nullptr) return {};
    // The conversion is given only a point, so the map id has to be filled in afterwards; the
    // lookup then uses the caller's map and not whichever one the conversion left there.
    MapPosition at = WorldToMapPosClamped({x, 0.0f, z});
    at.mapId = mapId;
    return livechara::StackOf(manager->PeekPlacedItemAt(at));
}

// Unlike PeekPlacedItem this goes through the manager's pick-up call, so use the peek when only
// the contents are wanted. No manager gives an empty stack.
CharaServices::ItemStack LiveCharaServices::TakeTileItem(int32_t mapId, float x, float z)
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr ? livechara::StackOf(manager->PickUpAt({mapId, x, z})) : ItemStack{};
}

// The answer is a code and not a yes or no. Without a manager it is 2, so 0 must not be read as
// the missing-manager case here, as it can be in CanPlaceGroundItem.
int32_t LiveCharaServices::CanPlaceItem(int32_t mapId, float x, float z, int32_t item) const
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr ? manager->CanPutDownAt({mapId, x, z}, item) : 2;
}

void LiveCharaServices::PlaceItem(int32_t mapId, float x, float z, int32_t item, uint8_t variant)
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    // The id is checked before a record is built from it: only 0 up to kItemCount - 1 gets
    // through, and anything else places nothing.
    if (manager == nullptr || item < 0 || item >= kItemCount) return;
    // One call puts down exactly one item, wrapped as a rucksack slot so that its variant goes
    // along. The caller is not told the outcome.
    manager->PutDownAt({mapId, x, z}, RucksackSlot::FromItemRecord(ItemRecord::FromItemId(item), variant, 1));
}

bool LiveCharaServices::IsBallNear(int32_t mapId, float x, float y, float z) const
{
    CObjMng* objects = CObjMng::GetInstance();
    return objects != nullptr && objects->FindBallNear(mapId, WorldPos{x, y, z}) != nullptr;
}

// The item of the ground item found, or none.
int32_t LiveCharaServices::FindGroundItemNear(float x, float z, float fromX, float fromZ, bool searchAll) const
{
    CObjMng* objects = CObjMng::GetInstance();
    // Both the search point and the from point are given height 0, so the caller's heights play no
    // part in the search.
    const CAppModel* found =
        objects != nullptr ? objects->FindGroundItemNear(WorldPos{x, 0.0f, z}, WorldPos{fromX, 0.0f, fromZ}, searchAll)
                           : nullptr;
    // The model's objectKey serves as the item id, narrowed to the signed type the callers use.
    return found != nullptr ? int32_t(found->objectKey) : kItemNone;
}

// The spot is judged on the map the manager is currently on, since no map id is passed in. A
// missing background task is tolerated and handed on as a null model, but without the object
// manager or the farm manager the answer is 0.
int32_t LiveCharaServices::CanPlaceGroundItem(int32_t item, float x, float y, float z, bool notice)
{
    CObjMng* objects = CObjMng::GetInstance();
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    if (objects == nullptr || manager == nullptr) return 0;
    CTaskBG* task = CTaskBG::GetInstance();
    return objects->CanPlaceGroundItem(item, manager->GetMapData(manager->GetMapId()),
                                       task != nullptr ? task->GetBgModel() : nullptr, WorldPos{x, y, z}, notice);
}

void LiveCharaServices::ReleaseFieldModel(int32_t slot)
{
    if (CObjMng* objects = CObjMng::GetInstance()) objects->ReleaseModel(slot);
}

// Returns true once the item is in flight, not when it lands. On false nothing was thrown and
// landed will never be called, so the caller must not wait for it.
bool LiveCharaServices::SpawnThrownItem(int32_t item, int32_t mapId, const Point3& from, const Point3& direction,
                                        LandingCallback landed)
{
    CObjMng* objects = CObjMng::GetInstance();
    if (objects == nullptr) return false;
    CObj* thrown = objects->SpawnThrownItem(item, mapId, WorldPos{from.x, from.y, from.z},
                                            WorldPos{direction.x, direction.y, direction.z}, false);
    if (thrown == nullptr) return false;
    // An empty callback is not registered at all, which spares the landing code from invoking an
    // empty function.
    if (landed) {
        // The callback is moved into the lambda because the parameter dies when this method
        // returns, long before the item lands. The lambda also drops the object pointer and turns
        // the position into the Point3 the caller knows.
        objects->SetLandingCallbacks(thrown, nullptr, [landed = std::move(landed)](CObj*, const WorldPos& at) {
            landed(Point3{at.x, at.y, at.z});
        });
    }
    return true;
}

void LiveCharaServices::SpawnDropEgg(int32_t item, int32_t variant, float x, float y, float z)
{
    if (CObjMng* objects = CObjMng::GetInstance()) objects->SpawnDropEgg(item, variant, WorldPos{x, y, z});
}

bool LiveCharaServices::SowSeed(int32_t mapId, float x, float z, int32_t seed)
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr && manager->SowSeed({mapId, x, z}, seed);
}

} // namespace FARMMAIN::MAP
