// The characters' services over the running game, its map manager and the player record.
#include "rules/map/livecharaservices.h"

#include <cmath>

#include "game/chara/cplayer.h"
#include "game/field/cbgmodel.h"
#include "game/field/cobjmng.h"
#include "game/field/scenedata.h"
#include "render/model/cbone.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/hud/cmainequippanel.h"
#include "game/scenes/hud/cmainherogauge.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/mapview/ctaskallmapscene.h"
#include "game/field/fieldmap.h"
#include "game/scenes/hud/cactionguidescene.h"
#include "game/scenes/hud/cerrorscene.h"
#include "game/scenes/menu/cmenuscene.h"
#include "rules/map/collisiongrid.h"
#include "rules/map/mapprops.h"
#include "rules/state/fishing.h"
#include "sys/task/ctaskmng.h"
#include "rules/map/animalbaseobject.h"
#include "rules/map/boyobject.h"
#include "rules/map/characterobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/dogobject.h"
#include "rules/map/horseobject.h"
#include "rules/map/livestockobject.h"
#include "rules/map/mapscene.h"
#include "rules/map/humanbaseobject.h"
#include "rules/runtime/crand.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/fieldtables.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "rules/state/villagerschedule.h"
#include "rules/script/vars/scriptvars.h"
#include "render/camera/field/cfieldcamera.h"
#include "storage/playdata/cplaydata.h"
#include "sys/appsystem/cpelappsystem.h"

namespace FARMMAIN::MAP {

namespace {

constexpr int kPlayerIndex = 0;
constexpr int32_t kFarmMapId = 2;
constexpr int32_t kFieldColumns = 43;
constexpr int32_t kFieldRows = 25;

FarmMainMapManager_Implement* RunningFarmManager()
{
    return dynamic_cast<FarmMainMapManager_Implement*>(MapManager::GetInstance());
}

CharaServices::ItemStack StackOf(const RucksackSlot& slot)
{
    if (!slot.HoldsItem() || slot.count == 0) return {};
    return {slot.itemId, slot.count, slot.grade, slot.wrapped, slot.kind};
}

// The item's record with a variant from the map or a stack.
ItemRecord RecordOf(int32_t item, uint8_t variant)
{
    ItemRecord record = ItemRecord::FromItemId(item);
    record.grade = variant;
    return record;
}

PlayerRecord* LivePlayer()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? &data->player : nullptr;
}

BoyObjectImplement* LivePlayerObject()
{
    MapManager* manager = MapManager::GetInstance();
    return manager != nullptr ? dynamic_cast<BoyObjectImplement*>(manager->GetObject(kPlayerIndex)) : nullptr;
}

} // namespace

bool LiveCharaServices::HasMainGame() const { return CTaskMainGame::GetInstance() != nullptr; }

bool IsRunningMapFrozen()
{
    const FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr && manager->IsFrozen();
}

bool LiveCharaServices::IsMapFrozen() const { return IsRunningMapFrozen(); }

bool LiveCharaServices::FindTalkObject(int32_t index, TalkObject& out) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr || index < 0 || index >= MapManager::kObjectCount) return false;
    const MapObject* object = manager->GetObject(index);
    if (object == nullptr) return false;
    out = {};
    out.eventControlled = object->IsEventControlled();
    if (const auto* character = dynamic_cast<const CharacterObject*>(object)) {
        out.talkId = character->GetTalkId();
        out.eventMoveDone = character->IsEventMoveDone();
    }
    return true;
}

void LiveCharaServices::QueueEventScript(int32_t script, int32_t param, int32_t queue)
{
    if (FarmMainMapManager_Implement* manager = RunningFarmManager()) manager->QueueEventScript({script, param}, queue);
}

bool LiveCharaServices::GetChildRecord(uint32_t& ageDays, int32_t& kind) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const ChildRecord* child = data != nullptr ? data->villagers.GetChildRecord() : nullptr;
    if (child == nullptr) return false;
    ageDays = child->GetAgeDays();
    kind = child->GetKind();
    return true;
}

void LiveCharaServices::ClearActionGuide()
{
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) guide->Clear();
}

bool LiveCharaServices::GetPlayerCarryFlag(bool& shown) const
{
    MapManager* manager = MapManager::GetInstance();
    if (!HasMainGame() || manager == nullptr) return false;
    const auto* boy = dynamic_cast<const BoyObject*>(manager->GetObject(kPlayerIndex));
    if (boy == nullptr) return false;
    shown = boy->IsHeldShown() != 0;
    return true;
}

int32_t RunningMapId()
{
    const MapManager* manager = MapManager::GetInstance();
    return manager != nullptr ? manager->GetMapId() : -1;
}

int32_t LiveCharaServices::GetRuleMapId() const { return RunningMapId(); }

bool LiveCharaServices::IsPlacedObjectAt(int32_t mapId, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->forage.FindAt(mapId, {left, top, right, bottom}) != nullptr;
}

bool LiveCharaServices::WorldToMapPixel(float x, float z, float& px, float& py) const
{
    const MapPosition at = WorldToMapPos({x, 0.0f, z});
    px = at.x;
    py = at.y;
    return true;
}

bool LiveCharaServices::GetMapOrigin(float& x, float& z) const
{
    const WorldPos* origin = GetCurrentMapOrigin();
    if (origin == nullptr) return false;
    x = origin->x;
    z = origin->z;
    return true;
}

bool LiveCharaServices::IsWalkCellBlocked(int32_t mapId, int32_t i, int32_t j) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr) return false;
    const CollisionMapView view = manager->GetMapData(mapId);
    if (!view.HasCells() || static_cast<uint32_t>(i) >= view.width || static_cast<uint32_t>(j) >= view.height) {
        return false;
    }
    return view.At(i, j).solid != 0;
}

bool LiveCharaServices::IsFarmArea() const { return CTaskBG::GetInstance() != nullptr && IsFarmAreaMap(); }

bool LiveCharaServices::GetFarmTileObject(int32_t i, int32_t j, int32_t& code) const
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    if (manager == nullptr || i < 0 || j < 0 || i >= kFieldColumns || j >= kFieldRows) return false;
    // The cell's centre finds its tile.
    const WorldLocation centre{kFarmMapId, 10.0f * float(i) - 145.0f, 10.0f * float(j) - 105.0f};
    const FarmMainMapManager_Implement::TileHit hit = manager->GetTileAt(centre);
    if (!hit.found || hit.tile == nullptr) return false;
    code = hit.tile->HasShownObject() ? static_cast<int32_t>(hit.tile->kind) : 0;
    return true;
}

bool LiveCharaServices::HasFieldTask() const { return CTaskBG::GetInstance() != nullptr; }

bool LiveCharaServices::IsIndoorMap() const { return ::IsIndoorMap(); }

bool LiveCharaServices::IsGrassAt(float x, float z) const
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    if (manager == nullptr) return false;
    const FarmMainMapManager_Implement::TileHit hit = manager->GetTileAt({manager->GetMapId(), x, z});
    return hit.found && hit.tile != nullptr && hit.tile->kind == kKindGrass && hit.tile->stage != kStageEmpty &&
           hit.tile->stage != kStageWinterGrass;
}

CEffectMng* LiveCharaServices::GetCommonEffectMng() const
{
    const CTaskMainGame* game = CTaskMainGame::GetInstance();
    return game != nullptr ? game->GetCommonEffectMng() : nullptr;
}

void LiveCharaServices::AddFootprint(int32_t kind, float x, float y, float z, float yaw, float scale)
{
    CTaskBG* bg = CTaskBG::GetInstance();
    if (bg == nullptr) return;
    const Eigen::Vector4f turn(0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f));
    bg->AddFootprint(kind, Eigen::Vector3f(x, y, z), turn, scale);
}

bool LiveCharaServices::HasMapManager() const { return MapManager::GetInstance() != nullptr; }

bool LiveCharaServices::IsMapObjectPresent(int32_t index) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr || index < 0 || index >= MapManager::kObjectCount) return false;
    const MapObject* object = manager->GetObject(index);
    return object != nullptr && object->GetMapId() != MapObject::kNoMap;
}

int32_t LiveCharaServices::FindSpouse() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.FindPartnerOverStage8() : 0;
}

int32_t LiveCharaServices::GetVillagerMapId(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const VillagerRecord* record = data != nullptr ? data->villagers.GetVillager(villager) : nullptr;
    return record != nullptr ? record->location.mapId : -1;
}

bool LiveCharaServices::GetChildGrownForm(int32_t& form) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const ChildRecord* child = data != nullptr ? data->villagers.GetChildRecord() : nullptr;
    if (child == nullptr) return false;
    form = child->GetVariant();
    return true;
}

bool LiveCharaServices::GetGameClock(int32_t& hour, int32_t& minute) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    hour = data->calendar.hour;
    minute = data->calendar.minute;
    return true;
}

bool LiveCharaServices::GetScheduleMapAt(int32_t villager, int32_t timeKey, int32_t& mapId) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const VillagerRecord* record = data != nullptr ? data->villagers.GetVillager(villager) : nullptr;
    const VillagerSchedule* plan = Villagers::GetSchedule(villager);
    // The stored variant comes from a save: one past the plan is none.
    if (record == nullptr || plan == nullptr || plan->variants == nullptr ||
        record->scheduleVariant >= plan->variantCount) {
        return false;
    }
    const ScheduleVariant* variant = plan->variants[record->scheduleVariant];
    if (variant == nullptr || variant->entries == nullptr || variant->entryCount == 0) return false;
    const uint8_t segment = FindScheduleSegment(*variant, timeKey);
    if (segment >= variant->entryCount || variant->entries[segment].start > timeKey) return false;
    const ScheduleStop* stop = variant->entries[segment].stop;
    if (stop == nullptr) return false;
    mapId = stop->mapId;
    return true;
}

std::string LiveCharaServices::GetItemModelName(int32_t item) const { return ItemTable::GetModelName(item); }

std::string LiveCharaServices::GetItemTextureName(int32_t item) const
{
    return ItemTable::Active().Row(item).textureName;
}


bool LiveCharaServices::GetPlayerLook(PlayerLook& out) const
{
    const PlayerRecord* player = LivePlayer();
    if (player == nullptr) return false;
    out.variant = player->bodyVariant;
    out.costume = player->GetCostume();
    out.colour = player->bodyType;
    return true;
}

void LiveCharaServices::ReleasePlayerEventControl()
{
    if (BoyObjectImplement* boy = LivePlayerObject()) boy->EndEventControl();
}

bool LiveCharaServices::WritePlayerLocation(float x, float z, int32_t direction)
{
    MapManager* manager = MapManager::GetInstance();
    if (!HasMainGame() || manager == nullptr || IsMapFrozen()) return false;
    BoyObjectImplement* boy = LivePlayerObject();
    if (boy == nullptr) return false;
    // The object places the player at its pixel's corner: a sliver under
    // the pixel from the round trip through world units must not lose it.
    const MapPosition at = WorldToMapPos({x, 0.0f, z});
    const auto pixel = [](float v) { return static_cast<int32_t>(std::floor(v + 1e-3f)); };
    boy->SetPosition(manager->GetMapId(), pixel(at.x), pixel(at.y));
    boy->SetDirection(direction);
    boy->UpdateCarriedPosition();
    return true;
}

void LiveCharaServices::AddPlayerStep()
{
    if (PlayerRecord* player = LivePlayer()) player->AddStep();
}

int32_t LiveCharaServices::GetSelectedItemId() const
{
    const PlayerRecord* player = LivePlayer();
    return player != nullptr ? player->rucksack.GetSelectedItemId() : kItemNone;
}

uint8_t LiveCharaServices::GetSelectedItemFlag() const
{
    const PlayerRecord* player = LivePlayer();
    return player != nullptr ? player->rucksack.GetSelectedFlag() : 0;
}

void LiveCharaServices::SelectRememberedSlot()
{
    if (PlayerRecord* player = LivePlayer()) player->rucksack.SelectRememberedSlot();
}

void LiveCharaServices::ClearRucksackSelection()
{
    if (PlayerRecord* player = LivePlayer()) player->rucksack.ClearSelection();
}

void LiveCharaServices::SetHandsItem(int32_t item, uint8_t flag)
{
    if (PlayerRecord* player = LivePlayer()) player->held.Set(ItemRecord::FromItemId(item), flag);
}

void LiveCharaServices::EmptyHands()
{
    if (PlayerRecord* player = LivePlayer()) player->held.Clear();
}

std::string LiveCharaServices::GetToolModelName(int32_t tool) const { return ToolTable::GetModelName(tool); }

std::string LiveCharaServices::GetToolTextureName(int32_t tool) const { return ToolTable::GetTextureName(tool); }


void LiveCharaServices::RefreshItemStrip() { RefreshHudItems(); }

bool LiveCharaServices::IsEquipPanelReady() const
{
    const CMainEquipPanel* panel = GetHudEquipPanel();
    return panel == nullptr || panel->IsReady();
}

int32_t LiveCharaServices::GetCursorStyle() const
{
    CPlaydata* playdata = GetPlaydata();
    return playdata != nullptr ? playdata->Options().charaOption : 0;
}

bool LiveCharaServices::GetHorseGrown(bool& grown) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* horse = data != nullptr ? data->farm.GetHorse() : nullptr;
    if (horse == nullptr) return false;
    grown = horse->IsAgeAtLeast90();
    return true;
}

bool LiveCharaServices::IsMapObjectOnShownMap(int32_t index) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr || index < 0 || index >= MapManager::kObjectCount) return false;
    const MapObject* object = manager->GetObject(index);
    return object != nullptr && object->GetMapId() == manager->GetMapId();
}

bool LiveCharaServices::MapPixelToWorld(float px, float pz, float& x, float& z) const
{
    if (GetCurrentMapOrigin() == nullptr) return false;
    const WorldPos at = MapToWorldPosCur(static_cast<int32_t>(px), static_cast<int32_t>(pz));
    x = at.x;
    z = at.z;
    return true;
}

int32_t LiveCharaServices::RuntimeRand() { return ::RuntimeRand(); }

void LiveCharaServices::EndHorseTalk()
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr) return;
    if (auto* horse = dynamic_cast<HorseObject*>(manager->GetObject(HorseObject::kHorseObject))) horse->EndTalk();
}

bool LiveCharaServices::CanPlayerObjectTalk() const
{
    const BoyObjectImplement* boy = LivePlayerObject();
    return boy != nullptr && !boy->IsInAction() && !boy->IsBusy();
}

void LiveCharaServices::SetPlayerTalkIndex(int32_t index)
{
    if (BoyObjectImplement* boy = LivePlayerObject()) boy->SetTalkId(index);
}

int32_t LiveCharaServices::GetPlayerObjectCondition() const
{
    const BoyObjectImplement* boy = LivePlayerObject();
    return boy != nullptr ? boy->GetCondition() : 0;
}

void LiveCharaServices::SetPlayerObjectCondition(int32_t code)
{
    if (BoyObjectImplement* boy = LivePlayerObject()) boy->SetCondition(code);
}

void LiveCharaServices::SetScriptVar(uint32_t id, int32_t value) { FARMMAIN::SetScriptVar(id, value); }

bool LiveCharaServices::IsEventLocked() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->eventLock != 0;
}

int32_t LiveCharaServices::GetEquippedToolId() const
{
    const PlayerRecord* player = LivePlayer();
    return player != nullptr ? player->rucksack.GetEquippedToolId() : kToolNone;
}

int32_t LiveCharaServices::CycleEquippedTool(int32_t direction)
{
    PlayerRecord* player = LivePlayer();
    return player != nullptr ? player->CycleEquippedTool(direction) : 1;
}

int32_t LiveCharaServices::GetCanWater(int32_t tool) const
{
    const PlayerRecord* player = LivePlayer();
    return player != nullptr ? player->GetCanWaterFor(tool) : 0;
}

bool LiveCharaServices::RaiseDueToolSkillLevel(int32_t tool)
{
    PlayerRecord* player = LivePlayer();
    const int32_t index = PlayerRecord::GetToolSkillIndex(tool);
    if (player == nullptr || index < 0 || index >= kFamilyNone) return false;
    ToolSkill& skill = player->GetToolSkill(index);
    if (skill.GetDueLevel() <= skill.GetLevel()) return false;
    skill.SetLevel(skill.GetLevel() + 1);
    return true;
}

int32_t LiveCharaServices::GetItemClass(int32_t item) const { return ItemRecord::FromItemId(item).itemClass; }

bool LiveCharaServices::IsWaterAt(float x, float z) const
{
    MapManager* manager = MapManager::GetInstance();
    const WorldPos* origin = GetCurrentMapOrigin();
    if (manager == nullptr || origin == nullptr) return false;
    const CollisionMapView view = manager->GetMapData(manager->GetMapId());
    // Five world units a cell.
    const int32_t column = static_cast<int32_t>(x - origin->x) / 5;
    const int32_t row = static_cast<int32_t>(z - origin->z) / 5;
    if (!view.HasCells() || column < 0 || row < 0 || column >= view.width || row >= view.height) return false;
    return view.At(column, row).water != 0;
}

bool LiveCharaServices::GetFieldTileAt(float x, float z, FieldTileInfo& out) const
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    if (manager == nullptr) return false;
    const FarmMainMapManager_Implement::TileHit hit = manager->GetTileAt({manager->GetMapId(), x, z});
    if (!hit.found || hit.tile == nullptr) return false;
    out.i = hit.i;
    out.j = hit.j;
    out.soil = hit.tile->soil;
    out.empty = hit.tile->stage == kStageEmpty;
    out.largeObstacle = hit.tile->IsLargeObstacle();
    out.objectCode = static_cast<int32_t>(hit.tile->kind);
    return true;
}

bool LiveCharaServices::GetFieldCameraPosition(float& x, float& y, float& z) const
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    const CFieldCamera* camera = game != nullptr ? game->GetFieldCamera() : nullptr;
    if (camera == nullptr) return false;
    x = camera->m_eye.x();
    y = camera->m_eye.y();
    z = camera->m_eye.z();
    return true;
}

bool LiveCharaServices::IsEquipPanelShown() const
{
    const CMainEquipPanel* panel = GetHudEquipPanel();
    return panel != nullptr && panel->IsShown();
}

int32_t LiveCharaServices::GetEquipPanelTouchRequest() const
{
    const CMainEquipPanel* panel = GetHudEquipPanel();
    return panel != nullptr ? panel->touchRequest : 0;
}

void LiveCharaServices::PlayEquipPanelSlide(bool left)
{
    CMainEquipPanel* panel = GetHudEquipPanel();
    if (panel == nullptr) return;
    if (left) panel->SlideLeft();
    else panel->SlideRight();
}

void LiveCharaServices::ClearRuckCellSelection()
{
    CMainItemBar* strip = GetHudItemBar();
    CMainRuckItem* cell = strip != nullptr ? strip->GetCursorCell() : nullptr;
    if (cell == nullptr) return;
    cell->SetSelected(false);
    cell->SetHighlightPart(false);
}

int32_t LiveCharaServices::CountKeptSpecialFinds(int32_t mine) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->mine.CountKeptSpecialFinds(mine) : 0;
}

bool LiveCharaServices::IsItemRecorded(int32_t item) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->farm.itemLog.IsRecorded(item);
}

bool LiveCharaServices::OwnsUniqueItem(int32_t item) const { return MineFloor::OwnsUniqueItem(item); }

} // namespace FARMMAIN::MAP

namespace FARMMAIN::MAP {

bool LiveCharaServices::GetPushBox(int32_t index, PushBox& out) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr || index < 0 || index >= MapManager::kObjectCount) return false;
    const MapObject* object = manager->GetObject(index);
    if (object == nullptr) return false;
    out.onPlayerMap = object->GetMapId() == manager->GetMapId();
    // A villager running late walks through the player.
    const auto* human = dynamic_cast<const HumanBaseObject*>(object);
    out.excluded = human != nullptr && human->IsLate();
    const MapRect block = object->GetRectMedium();
    const MapRect inner = object->GetRectSmall();
    out.left = block.left;
    out.top = block.top;
    out.right = block.right;
    out.bottom = block.bottom;
    out.innerLeft = inner.left;
    out.innerTop = inner.top;
    out.innerRight = inner.right;
    out.innerBottom = inner.bottom;
    return true;
}

namespace {

AnimalBaseObject* PushableAt(int32_t index)
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr || index < 0 || index >= MapManager::kObjectCount) return nullptr;
    return dynamic_cast<AnimalBaseObject*>(manager->GetObject(index));
}

} // namespace

bool LiveCharaServices::IsMapObjectPushed(int32_t index) const
{
    const AnimalBaseObject* animal = PushableAt(index);
    return animal != nullptr && animal->IsPushed();
}

// The animals walk a push out for as long as their own rules say.
void LiveCharaServices::PushMapObject(int32_t index, int32_t direction, int32_t /*frames*/)
{
    if (AnimalBaseObject* animal = PushableAt(index)) animal->Push(direction);
}

int32_t LiveCharaServices::GetTodayWeather() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->weatherToday : 0;
}

bool LiveCharaServices::GetPlayerStamina(int32_t& stamina) const
{
    const PlayerRecord* player = LivePlayer();
    if (player == nullptr) return false;
    stamina = player->GetStamina();
    return true;
}

int32_t LiveCharaServices::CutGrassAt(int32_t mapId, float x, float z)
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr ? manager->CutGrassAt({mapId, x, z}) : 0;
}

int32_t LiveCharaServices::ChopWoodAt(int32_t mapId, float x, float z, int32_t level)
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr ? manager->ChopWoodAt({mapId, x, z}, level) : 0;
}

int32_t LiveCharaServices::StrikeRockAt(int32_t mapId, float x, float z, int32_t level)
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr ? manager->StrikeRockAt({mapId, x, z}, level) : 0;
}

bool LiveCharaServices::DigMineAt(int32_t mapId, float px, float pz, int32_t& find)
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr && manager->DigMineAt({mapId, px, pz}, find);
}

bool LiveCharaServices::StrikeMineAt(int32_t mapId, float px, float pz, int32_t& find)
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr && manager->StrikeMineAt({mapId, px, pz}, find);
}

bool LiveCharaServices::ChopAllWood(int32_t mapId, int32_t level)
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr && manager->ChopAllWood(mapId, level);
}

bool LiveCharaServices::StrikeAllRocks(int32_t mapId, int32_t level)
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr && manager->StrikeAllRocks(mapId, level);
}

bool LiveCharaServices::GetCellTile(int32_t mapId, float x, float z, CellTile& out) const
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    if (manager == nullptr) return false;
    const FarmMainMapManager_Implement::TileHit hit = manager->GetTileAt({mapId, x, z});
    if (!hit.found || hit.tile == nullptr) return false;
    out.soil = hit.tile->soil;
    out.stage = hit.tile->stage;
    out.kind = hit.tile->kind;
    return true;
}

int32_t LiveCharaServices::GetDisplaySeason() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->calendar.GetDisplaySeason() : 0;
}

void LiveCharaServices::SpawnPopItem(int32_t item, float x, float y, float z)
{
    if (CObjMng* objects = CObjMng::GetInstance()) objects->SpawnPopItem(item, -1, WorldPos{x, y, z}, false);
}

void LiveCharaServices::HitSwingTarget(int32_t kind, float x, float y, float z, float yaw)
{
    if (CObjMng* objects = CObjMng::GetInstance()) objects->HitNearestTree(kind, WorldPos{x, y, z}, yaw);
}

void LiveCharaServices::AddTool(int32_t tool, int32_t count)
{
    if (PlayerRecord* player = LivePlayer()) player->rucksack.AddTool(tool, count);
}

void LiveCharaServices::UpdateEquipCarousel()
{
    if (CMainEquipPanel* panel = GetHudEquipPanel()) panel->UpdateCarousel();
}

int32_t LiveCharaServices::TillAt(int32_t mapId, float x, float z)
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr ? manager->TillAt({mapId, x, z}) : 0;
}

void LiveCharaServices::SpawnQueuedMoles()
{
    if (FarmMainMapManager_Implement* manager = RunningFarmManager()) manager->SpawnQueuedMoles();
}

void LiveCharaServices::AddToolExperience(int32_t tool, int32_t amount)
{
    PlayerRecord* player = LivePlayer();
    const int32_t index = PlayerRecord::GetToolSkillIndex(tool);
    if (player == nullptr || index < 0 || index >= kFamilyNone) return;
    player->GetToolSkill(index).AddExperience(amount);
}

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
    if (PlayerRecord* player = LivePlayer()) player->AddStaminaStep();
}

void LiveCharaServices::ResetHeroGaugeAppear()
{
    ResetHeroGauge();
}

bool LiveCharaServices::WaterAt(int32_t mapId, float x, float z)
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr && manager->WaterAt({mapId, x, z});
}

void LiveCharaServices::UseCanWater(int32_t amount, int32_t tool)
{
    if (PlayerRecord* player = LivePlayer()) player->UseCanWater(amount, tool);
}

void LiveCharaServices::FillCan(int32_t tool)
{
    if (PlayerRecord* player = LivePlayer()) player->FillCan(tool);
}

void LiveCharaServices::StartErrorScene(int32_t kind, int32_t value) { ::StartErrorScene(kind, value); }

bool LiveCharaServices::CountToolUse(int32_t tool)
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->toolUpgrades.StepByUse(tool) != 0;
}

void LiveCharaServices::ReplaceEquippedTool(int32_t tool)
{
    PlayerRecord* player = LivePlayer();
    if (player == nullptr) return;
    const int32_t slot = player->rucksack.ReplaceEquippedTool(tool);
    if (slot != Rucksack::kNotEquipped) player->rucksack.SetToolMark(slot, 0);
}

void LiveCharaServices::RefreshEquipPanel()
{
    if (CMainEquipPanel* panel = GetHudEquipPanel()) panel->Refresh();
}

// The bed, the event eating and the travel.

int32_t LiveCharaServices::GetSelectedToolId() const
{
    const PlayerRecord* player = LivePlayer();
    return player != nullptr ? player->GetSelectedToolId() : kToolNone;
}

void LiveCharaServices::StartMapScript(int32_t script, int32_t param)
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    if (MapScene* scene = manager != nullptr ? manager->GetMapScene() : nullptr) scene->StartScript(script, param);
}

void LiveCharaServices::ShowHudNow()
{
    if (CMainScene* hud = CMainScene::GetInstance()) hud->Show();
}

bool LiveCharaServices::IsTravelChosen() const { return IsTravelFlagSet(); }

// The item states, the carrying and the throw.

int32_t LiveCharaServices::GetSelectedSlot() const
{
    const PlayerRecord* player = LivePlayer();
    return player != nullptr ? player->rucksack.GetSelectedIndex() : -1;
}

CharaServices::ItemStack LiveCharaServices::GetSelectedStack() const
{
    const PlayerRecord* player = LivePlayer();
    return player != nullptr ? StackOf(player->rucksack.GetSelectedSlotCopy()) : ItemStack{};
}

uint8_t LiveCharaServices::GetItemVariant(int32_t item) const
{
    if (item < 0 || item >= kItemCount) return kGradeNone;
    return RucksackSlot::FromItemRecord(ItemRecord::FromItemId(item), kGradeNone, 1).grade;
}

int32_t LiveCharaServices::FindSlotForItem(int32_t item, uint8_t variant) const
{
    const PlayerRecord* player = LivePlayer();
    if (player == nullptr || item < 0 || item >= kItemCount) return -1;
    if (!player->rucksack.HasRoomFor(RecordOf(item, variant), 1)) return -1;
    return player->rucksack.FindSlotForItem(item, variant, -1, false);
}

int32_t LiveCharaServices::AddItemToRucksack(int32_t item, uint8_t variant)
{
    PlayerRecord* player = LivePlayer();
    if (player == nullptr || item < 0 || item >= kItemCount) return -1;
    int32_t rest = 1;
    const int16_t slot = player->rucksack.AddItemRecord(RecordOf(item, variant), 1, false, &rest);
    return rest == 0 ? slot : -1;
}

int32_t LiveCharaServices::TakeFromSelectedStack(int32_t count)
{
    PlayerRecord* player = LivePlayer();
    if (player == nullptr) return 0;
    Rucksack& rucksack = player->rucksack;
    const int16_t selected = rucksack.GetSelectedIndex();
    if (selected < 0 || selected >= rucksack.GetSlotCount()) return 0;
    const RucksackSlot left = rucksack.TakeCountFromSlot(selected, count);
    return left.HoldsItem() ? left.count : 0;
}

void LiveCharaServices::RemoveSelectedStack()
{
    if (PlayerRecord* player = LivePlayer()) player->rucksack.TakeSelectedSlot();
}

void LiveCharaServices::SetHandsStack(int32_t item, uint8_t variant, uint8_t flag)
{
    if (PlayerRecord* player = LivePlayer()) player->held.Set(RecordOf(item, variant), flag);
}

int32_t LiveCharaServices::TakeItemBarRequest()
{
    CMainItemBar* bar = GetHudItemBar();
    return bar != nullptr ? bar->HandleInput() : -1;
}

void LiveCharaServices::RefreshItemBarCells()
{
    if (CMainItemBar* bar = GetHudItemBar()) bar->RefreshCells();
}

void LiveCharaServices::RefreshItemBarCursor()
{
    if (CMainItemBar* bar = GetHudItemBar()) bar->RefreshCursor();
}

bool LiveCharaServices::IsNoticeOpen() const { return pel::CTaskMng::ExistsTask(kErrorSceneTaskId); }

void LiveCharaServices::StartHeroGaugeChange(int32_t item)
{
    CMainScene* hud = CMainScene::GetInstance();
    CMainHeroGauge* gauge = hud != nullptr ? hud->GetHeroGauge() : nullptr;
    if (gauge == nullptr) return;
    const ItemRecord record = ItemRecord::FromItemId(item);
    gauge->StartChange(record.GetStaminaEffect(), record.GetFatigueEffect());
}

void LiveCharaServices::ResetHeroGaugeIcons()
{
    CMainScene* hud = CMainScene::GetInstance();
    if (CMainHeroGauge* gauge = hud != nullptr ? hud->GetHeroGauge() : nullptr) gauge->ResetIcons();
}

void LiveCharaServices::SetHeroGaugeIconWait(bool wait)
{
    CMainScene* hud = CMainScene::GetInstance();
    if (CMainHeroGauge* gauge = hud != nullptr ? hud->GetHeroGauge() : nullptr) gauge->SetIconState(wait);
}

void LiveCharaServices::UnlockRecipesForItem(int32_t item)
{
    if (CMenuScene* menu = CMenuScene::GetInstance()) menu->UnlockRecipesForItem(item);
}

void LiveCharaServices::QueueTutorial(int32_t tutorial)
{
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->QueueTutorial(tutorial);
}

int32_t LiveCharaServices::GetItemPrice(int32_t item) const
{
    return item >= 0 && item < kItemCount ? ItemTable::GetPriceById(item) : 0;
}

bool LiveCharaServices::IsSpecialItem(int32_t item) const
{
    return item >= 0 && item < kItemCount && ItemTable::GetSpecialFlag(item) != 0;
}

bool LiveCharaServices::GetPickUpTile(int32_t mapId, float x, float z, PickTile& out) const
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    if (manager == nullptr) return false;
    const FarmMainMapManager_Implement::TileHit hit = manager->GetTileAt({mapId, x, z});
    if (!hit.found || hit.tile == nullptr) return false;
    out.type = hit.tile->stage;
    out.object = static_cast<int32_t>(hit.tile->kind);
    out.item = kItemNone;
    out.variant = 255;
    if (!FieldObjectTable::YieldsFrom(hit.tile->kind, hit.tile->stage)) return true;
    // What a harvest would give, read off a copy: the tile stays as it is.
    FieldTile copy = *hit.tile;
    const RucksackSlot slot = copy.Harvest();
    out.item = slot.HoldsItem() ? slot.itemId : kItemNone;
    out.variant = slot.grade;
    return true;
}

CharaServices::ItemStack LiveCharaServices::PeekPlacedItem(int32_t mapId, float x, float z) const
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    if (manager == nullptr) return {};
    MapPosition at = WorldToMapPosClamped({x, 0.0f, z});
    at.mapId = mapId;
    return StackOf(manager->PeekPlacedItemAt(at));
}

CharaServices::ItemStack LiveCharaServices::TakeTileItem(int32_t mapId, float x, float z)
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr ? StackOf(manager->PickUpAt({mapId, x, z})) : ItemStack{};
}

int32_t LiveCharaServices::CanPlaceItem(int32_t mapId, float x, float z, int32_t item) const
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr ? manager->CanPutDownAt({mapId, x, z}, item) : 2;
}

void LiveCharaServices::PlaceItem(int32_t mapId, float x, float z, int32_t item, uint8_t variant)
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    if (manager == nullptr || item < 0 || item >= kItemCount) return;
    manager->PutDownAt({mapId, x, z}, RucksackSlot::FromItemRecord(ItemRecord::FromItemId(item), variant, 1));
}

int32_t LiveCharaServices::FindObjectInFront() const
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    const auto* boy = manager != nullptr ? dynamic_cast<const CharacterObject*>(manager->GetObject(kPlayerIndex))
                                         : nullptr;
    if (boy == nullptr) return MapManager::kObjectCount;
    MapPosition at;
    boy->GetPosition(at);
    const MapRect16 front = FrontRect(static_cast<int32_t>(at.x * 65536.0f), static_cast<int32_t>(at.y * 65536.0f),
                                      boy->GetDirection());
    const auto clamp16 = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
    const MapRect rect{clamp16(front.x0), clamp16(front.z0), clamp16(front.x1), clamp16(front.z1)};
    return manager->FindObjectAt(at, rect);
}

void LiveCharaServices::AddMapObject(int32_t index)
{
    if (FarmMainMapManager_Implement* manager = RunningFarmManager()) manager->SpawnObject(index);
}

void LiveCharaServices::RemoveMapObject(int32_t index)
{
    if (FarmMainMapManager_Implement* manager = RunningFarmManager()) manager->DeleteObject(index);
}

void LiveCharaServices::NotifyShipping()
{
    if (FarmMainMapManager_Implement* manager = RunningFarmManager()) manager->NotifyShipping();
}

int32_t LiveCharaServices::FindAreaValue(float x, float z) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr) return 8;
    const MapPosition at = WorldToMapPosClamped({x, 0.0f, z});
    return FishingRules::FindArea(MapLocation{manager->GetMapId(), at.x, at.y, 0}, true);
}

bool LiveCharaServices::IsAreaFree(float x, float z) const
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    if (manager == nullptr) return false;
    const MapPosition at = WorldToMapPosClamped({x, 0.0f, z});
    return MapCollision::IsAreaFree(manager->GetMapData(manager->GetMapId()), static_cast<int32_t>(at.x),
                                    static_cast<int32_t>(at.y));
}

void LiveCharaServices::ShipItem(int32_t item, int32_t count, uint8_t variant)
{
    if (BoyObjectImplement* boy = LivePlayerObject()) boy->ShipItem(item, count, variant);
}

void LiveCharaServices::SetOffer(int32_t item, int32_t kind, uint8_t flag)
{
    if (BoyObjectImplement* boy = LivePlayerObject()) boy->SetOffer(item, kind, flag);
}

bool LiveCharaServices::GetBallFlag() const
{
    const PlayerRecord* player = LivePlayer();
    return player != nullptr && player->GetFlagB() != 0;
}

void LiveCharaServices::SetBallFlagB()
{
    if (PlayerRecord* player = LivePlayer()) player->SetFlagB();
}

void LiveCharaServices::StoreBallPosition()
{
    FarmMainData* data = GetLiveFarmMainData();
    MapManager* manager = MapManager::GetInstance();
    const MapObject* boy = manager != nullptr ? manager->GetObject(kPlayerIndex) : nullptr;
    if (data == nullptr || boy == nullptr) return;
    data->ball.mapId = boy->GetMapId();
    data->ball.x = boy->GetPixelX();
    data->ball.y = boy->GetPixelY();
}

int32_t LiveCharaServices::CountPets() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->dogs.CountEntries() : 0;
}

int32_t LiveCharaServices::GetNestEgg(int32_t place) const
{
    FarmMainData* data = GetLiveFarmMainData();
    const LaidEgg* egg = data != nullptr ? data->farm.coop.GetLaidEgg(place) : nullptr;
    return egg != nullptr && egg->mapId != kMapNone ? egg->grade : -1;
}

void LiveCharaServices::ClearNestEgg(int32_t place)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->farm.coop.ClearLaidEgg(place);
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
    const CAppModel* found =
        objects != nullptr ? objects->FindGroundItemNear(WorldPos{x, 0.0f, z}, WorldPos{fromX, 0.0f, fromZ}, searchAll)
                           : nullptr;
    return found != nullptr ? int32_t(found->objectKey) : kItemNone;
}

int32_t LiveCharaServices::CanPlaceGroundItem(int32_t item, float x, float y, float z, bool notice)
{
    CObjMng* objects = CObjMng::GetInstance();
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    if (objects == nullptr || manager == nullptr) return 0;
    CTaskBG* task = CTaskBG::GetInstance();
    return objects->CanPlaceGroundItem(item, manager->GetMapData(manager->GetMapId()),
                                       task != nullptr ? task->GetBgModel() : nullptr, WorldPos{x, y, z}, notice);
}

void LiveCharaServices::ReleaseFieldModel(int32_t slot)
{
    if (CObjMng* objects = CObjMng::GetInstance()) objects->ReleaseModel(slot);
}

bool LiveCharaServices::SpawnThrownItem(int32_t item, int32_t mapId, const Point3& from, const Point3& direction,
                                        LandingCallback landed)
{
    CObjMng* objects = CObjMng::GetInstance();
    if (objects == nullptr) return false;
    CObj* thrown = objects->SpawnThrownItem(item, mapId, WorldPos{from.x, from.y, from.z},
                                            WorldPos{direction.x, direction.y, direction.z}, false);
    if (thrown == nullptr) return false;
    if (landed) {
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

// The hand-over, the ground attributes, the barn and coop work, the guide
// and the bells.

int32_t LiveCharaServices::AddStackToRucksack(const ItemStack& stack)
{
    PlayerRecord* player = LivePlayer();
    if (player == nullptr || stack.item < 0 || stack.item >= kItemCount || stack.count <= 0) return -1;
    Rucksack& rucksack = player->rucksack;
    const ItemRecord record = RecordOf(stack.item, stack.variant);
    const bool wrapped = stack.flag != 0;
    // All or nothing: the room is asked before anything goes in. A
    // wrapped stack joins no other stack, so only empty slots count.
    const bool room = wrapped ? rucksack.CountEmptySlots() * RucksackSlot::kLimit >= stack.count
                              : rucksack.HasRoomFor(record, stack.count);
    if (!room) return -1;
    const int16_t first = rucksack.FindSlotForItem(stack.item, stack.variant, -1, wrapped);
    if (first < 0) return -1;
    int32_t rest = stack.count;
    rucksack.AddItemRecord(record, stack.count, false, &rest, nullptr, -1, wrapped);
    return first;
}

uint8_t LiveCharaServices::RefreshSlotFlag(int32_t slot)
{
    PlayerRecord* player = LivePlayer();
    return player != nullptr ? player->rucksack.RefreshSlotFlag(slot) : 0;
}

void LiveCharaServices::SelectSlotRemembered(int32_t slot)
{
    PlayerRecord* player = LivePlayer();
    if (player != nullptr && player->rucksack.SetCursor(slot)) player->rucksack.SelectRememberedSlot();
}

int32_t LiveCharaServices::FindEmptyRucksackSlot() const
{
    const PlayerRecord* player = LivePlayer();
    return player != nullptr ? player->rucksack.FindEmptySlot() : -1;
}

void LiveCharaServices::PutStackInSlot(int32_t slot, int32_t item, int32_t count)
{
    PlayerRecord* player = LivePlayer();
    if (player == nullptr || item < 0 || item >= kItemCount) return;
    player->rucksack.PutInEmptySlot(slot, ItemRecord::FromItemId(item), count);
}

void LiveCharaServices::GetHandsSlot(int32_t& kind, int32_t& item) const
{
    kind = 0;
    item = kItemNone;
    const PlayerRecord* player = LivePlayer();
    if (player == nullptr || player->held.IsEmpty()) return;
    kind = player->held.GetKind();
    item = player->held.GetItemRecord().itemId;
}

bool LiveCharaServices::GetGroundGridSize(int32_t& width, int32_t& height) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr) return false;
    const CollisionMapView view = manager->GetMapData(manager->GetMapId());
    if (!view.HasCells()) return false;
    width = view.width;
    height = view.height;
    return true;
}

bool LiveCharaServices::GetGroundCell(int32_t column, int32_t row, GroundCell& out) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr) return false;
    const CollisionMapView view = manager->GetMapData(manager->GetMapId());
    if (!view.HasCells() || column < 0 || row < 0 || column >= view.width || row >= view.height) return false;
    const MapCell cell = view.At(column, row);
    out.water = cell.water;
    out.step = cell.tile;
    out.action = cell.obstacle;
    return true;
}

bool LiveCharaServices::IsFieldPhase() const
{
    const CTaskMainGame* main = CTaskMainGame::GetInstance();
    return main == nullptr || main->IsInFieldPhase();
}

bool LiveCharaServices::FindPlayerTrigger(FacedTrigger& out) const
{
    const CTaskMainGame* main = CTaskMainGame::GetInstance();
    const AreaTrigger* trigger = main != nullptr ? main->FindPlayerTrigger() : nullptr;
    if (trigger == nullptr) return false;
    out.targetMap = GetTriggerTargetMap(trigger->GetScriptIndex());
    out.shape = trigger->GetShape();
    const WorldPos at = trigger->GetCentre();
    out.at = {at.x, at.y, at.z};
    return true;
}

void LiveCharaServices::ShowActionGuideAt(int32_t message, float x, float y, float z)
{
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) {
        guide->ShowAtPosition(message, Eigen::Vector3f(x, y, z));
    }
}

void LiveCharaServices::ShowActionGuide(int32_t message, int32_t value)
{
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) guide->ShowAtCharacter(message, value);
}

void LiveCharaServices::ShowActionGuideName(const std::u16string& name, int32_t value)
{
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) guide->ShowTextAtCharacter(name, value);
}

namespace {

bool NameOf(const AnimalRecord* animal, std::u16string& name)
{
    if (animal == nullptr) return false;
    name = animal->GetName();
    return true;
}

BarnState* LiveBarn()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? &data->farm.barn : nullptr;
}

CoopState* LiveCoop()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? &data->farm.coop : nullptr;
}

MapScene* LiveMapScene()
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr ? manager->GetMapScene() : nullptr;
}

} // namespace

bool LiveCharaServices::GetPetName(int32_t place, std::u16string& name) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && NameOf(data->GetAnimalListEntry(place), name);
}

bool LiveCharaServices::GetCoopAnimalName(int32_t slot, std::u16string& name) const
{
    const CoopState* coop = LiveCoop();
    return coop != nullptr && NameOf(coop->GetAnimal(slot), name);
}

bool LiveCharaServices::GetBarnAnimalName(int32_t slot, std::u16string& name) const
{
    const BarnState* barn = LiveBarn();
    return barn != nullptr && NameOf(barn->GetAnimal(slot), name);
}

bool LiveCharaServices::GetPendingHorse(bool& grown, std::u16string& name) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* horse = data != nullptr ? data->farm.GetHorse() : nullptr;
    if (horse == nullptr) return false;
    grown = horse->IsAgeAtLeast90();
    name = horse->GetName();
    return true;
}

int32_t LiveCharaServices::GetFeedStock(int32_t building) const
{
    if (building == kBarn) {
        const BarnState* barn = LiveBarn();
        return barn != nullptr ? static_cast<int32_t>(barn->GetFeedStock()) : 0;
    }
    const CoopState* coop = LiveCoop();
    return coop != nullptr ? static_cast<int32_t>(coop->GetFeedStock()) : 0;
}

int32_t LiveCharaServices::GetFeedCap(int32_t building) const
{
    if (building == kBarn) {
        const BarnState* barn = LiveBarn();
        return barn != nullptr ? static_cast<int32_t>(barn->GetFeedCap()) : 0;
    }
    const CoopState* coop = LiveCoop();
    return coop != nullptr ? static_cast<int32_t>(coop->GetFeedCap()) : 0;
}

int32_t LiveCharaServices::GetFeedRoom(int32_t building) const
{
    if (building == kBarn) {
        const BarnState* barn = LiveBarn();
        return barn != nullptr ? static_cast<int32_t>(barn->GetFeedRoom()) : 0;
    }
    const CoopState* coop = LiveCoop();
    return coop != nullptr ? static_cast<int32_t>(coop->GetFeedRoom()) : 0;
}

void LiveCharaServices::AddFeedStock(int32_t building, int32_t count)
{
    if (count <= 0) return;
    if (building == kBarn) {
        if (BarnState* barn = LiveBarn()) barn->AddFeedStock(static_cast<uint32_t>(count));
    } else if (CoopState* coop = LiveCoop()) {
        coop->AddFeedStock(static_cast<uint32_t>(count));
    }
}

void LiveCharaServices::TakeFeedStock(int32_t building, int32_t count)
{
    if (count <= 0) return;
    if (building == kBarn) {
        if (BarnState* barn = LiveBarn()) barn->TakeFeedStock(static_cast<uint32_t>(count));
    } else if (CoopState* coop = LiveCoop()) {
        coop->TakeFeedStock(static_cast<uint32_t>(count));
    }
}

bool LiveCharaServices::IsFeedSlotFilled(int32_t building, int32_t slot) const
{
    if (building == kBarn) {
        const BarnState* barn = LiveBarn();
        return barn == nullptr || barn->IsFeedSlotFilled(slot);
    }
    const CoopState* coop = LiveCoop();
    return coop == nullptr || coop->IsFeedSlotFilled(slot);
}

void LiveCharaServices::FillFeedSlot(int32_t building, int32_t slot)
{
    if (building == kBarn) {
        if (BarnState* barn = LiveBarn()) barn->FillFeedSlot(slot);
    } else if (CoopState* coop = LiveCoop()) {
        coop->FillFeedSlot(slot);
    }
}

// A box the building's level has not built yet reads as filled: feed put
// there would be lost.
bool LiveCharaServices::IsBoxFeedFilled(int32_t building, int32_t slot) const
{
    if (building == kBarn) {
        const BarnState* barn = LiveBarn();
        return barn == nullptr || slot >= barn->GetBirthBoxCount() || barn->IsBoxFeedFilled(slot);
    }
    const CoopState* coop = LiveCoop();
    return coop == nullptr || slot >= coop->GetBoxCount() || coop->IsBoxFeedFilled(slot);
}

void LiveCharaServices::FillBoxFeed(int32_t building, int32_t slot)
{
    if (building == kBarn) {
        if (BarnState* barn = LiveBarn()) barn->FillBoxFeed(slot);
    } else if (CoopState* coop = LiveCoop()) {
        coop->FillBoxFeed(slot);
    }
}

bool LiveCharaServices::GetNestFlag(int32_t nest) const
{
    const CoopState* coop = LiveCoop();
    return coop == nullptr || coop->GetNestFlag(nest);
}

void LiveCharaServices::FillNest(int32_t nest)
{
    if (CoopState* coop = LiveCoop()) coop->FillNest(nest);
}

bool LiveCharaServices::IsNestCounting(int32_t nest) const
{
    const CoopState* coop = LiveCoop();
    return coop != nullptr && nest >= 0 && nest < static_cast<int32_t>(coop->nests.size()) &&
           coop->nests[size_t(nest)].filled != 0;
}

void LiveCharaServices::RefreshBarnFeedPlace(int32_t place)
{
    if (MapScene* scene = LiveMapScene()) scene->RefreshBarnFeedPlace(place);
}

void LiveCharaServices::RefreshCoopFeedPlace(int32_t place)
{
    if (MapScene* scene = LiveMapScene()) scene->RefreshCoopFeedPlace(place);
}

void LiveCharaServices::MarkCoopSlot(int32_t slot)
{
    if (MapScene* scene = LiveMapScene()) scene->MarkCoopSlot(slot);
}

void LiveCharaServices::AnswerBell(int32_t building)
{
    if (building == kBarn) {
        if (BarnState* barn = LiveBarn()) barn->RingBell(false);
    } else if (CoopState* coop = LiveCoop()) {
        coop->RingBell(false);
    }
}

int32_t LiveCharaServices::GetMakerProduct(int32_t kind, int32_t item) const
{
    return ItemTable::MakerProduct(kind, item);
}

void LiveCharaServices::SetBgAnimPlaying(int32_t index, bool playing)
{
    if (CTaskBG* bg = CTaskBG::GetInstance()) bg->SetBgAnimPlaying(index, playing);
}

void LiveCharaServices::SetBgAnimFrame(int32_t index, float frame)
{
    if (CTaskBG* bg = CTaskBG::GetInstance()) bg->SetBgAnimFrame(index, frame);
}

void LiveCharaServices::SetBgAnimSpeed(int32_t index, float speed)
{
    if (CTaskBG* bg = CTaskBG::GetInstance()) bg->SetBgAnimSpeed(index, speed);
}

bool LiveCharaServices::BgAnimReachesEnd(int32_t index, float seconds)
{
    const CTaskBG* bg = CTaskBG::GetInstance();
    return bg == nullptr || bg->BgAnimReachesEnd(index, seconds);
}

bool LiveCharaServices::FindBgNode(const char* name, Point3& out) const
{
    CTaskBG* bg = CTaskBG::GetInstance();
    CBgModel* model = bg != nullptr ? bg->GetBgModel() : nullptr;
    const pel::CBone* node = model != nullptr && name != nullptr ? model->FindNode(name) : nullptr;
    if (node == nullptr) return false;
    out = {node->m_world(0, 3), node->m_world(1, 3), node->m_world(2, 3)};
    return true;
}

} // namespace FARMMAIN::MAP

// The hand tools, the seeds and the call.

namespace FARMMAIN::MAP {

namespace {

MapObject* LiveObject(int32_t index)
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr || index < 0 || index >= MapManager::kObjectCount) return nullptr;
    return manager->GetObject(index);
}

AnimalBaseObject* LiveAnimal(int32_t index) { return dynamic_cast<AnimalBaseObject*>(LiveObject(index)); }

FarmStock* LiveStock()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? &data->farm : nullptr;
}

bool IsPregnantRecord(const AnimalRecord* record) { return record != nullptr && record->IsPregnant(); }

BellEvent BellAt(const CharaServices::MapSpot& at)
{
    return {at.mapId, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)};
}

} // namespace

bool LiveCharaServices::HoldAnimalStill(int32_t index, int32_t frames)
{
    AnimalBaseObject* animal = LiveAnimal(index);
    if (animal == nullptr) return false;
    animal->HoldStill(frames);
    return true;
}

bool LiveCharaServices::GetAnimalPoint(int32_t index, float& x, float& z) const
{
    const AnimalBaseObject* animal = LiveAnimal(index);
    if (animal == nullptr) return false;
    MapPosition at;
    animal->GetPosition(at);
    const WorldPos world =
        MapToWorldPos(GetMapAreaKind(at.mapId), static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
    x = world.x;
    z = world.z;
    return true;
}

bool LiveCharaServices::CanBrushAnimal(int32_t index) const
{
    const AnimalBaseObject* animal = LiveAnimal(index);
    return animal != nullptr && animal->CanBrush();
}

void LiveCharaServices::BrushAnimal(int32_t index)
{
    if (AnimalBaseObject* animal = LiveAnimal(index)) animal->Brush();
}

bool LiveCharaServices::CanMilkAnimal(int32_t index) const
{
    const AnimalBaseObject* animal = LiveAnimal(index);
    return animal != nullptr && animal->CanMilk();
}

void LiveCharaServices::MilkAnimal(int32_t index)
{
    if (AnimalBaseObject* animal = LiveAnimal(index)) animal->Milk();
}

bool LiveCharaServices::CanShearAnimal(int32_t index) const
{
    const AnimalBaseObject* animal = LiveAnimal(index);
    return animal != nullptr && animal->CanShear();
}

void LiveCharaServices::ShearAnimal(int32_t index)
{
    if (AnimalBaseObject* animal = LiveAnimal(index)) animal->Shear();
}

int32_t LiveCharaServices::GetAnimalBreed(int32_t index) const
{
    MapObject* object = LiveObject(index);
    if (const auto* cow = dynamic_cast<const CowObject*>(object)) return cow->GetBreed();
    if (const auto* sheep = dynamic_cast<const SheepObject*>(object)) return sheep->GetBreed();
    return 0;
}

int32_t LiveCharaServices::GetAnimalProductGrade(int32_t index) const
{
    const AnimalBaseObject* animal = LiveAnimal(index);
    return animal != nullptr ? animal->GetProductGrade() : AnimalBaseObject::kNoGrade;
}

void LiveCharaServices::HideAnimalFleece(int32_t index, bool rabbit)
{
    MapObject* object = LiveObject(index);
    if (rabbit) {
        if (auto* bunny = dynamic_cast<RabitObject*>(object)) bunny->ShowShornRabbit();
    } else if (auto* sheep = dynamic_cast<SheepObject*>(object)) {
        sheep->ShowShornSheep();
    }
}

// One breeding pair per insemination item, in the order of the animal
// objects' slots: 48 the cow, 49 the sheep, 51 the second sheep breed, 50
// (the coop's) the rabbit.
bool LiveCharaServices::CanAnimalTakeItem(int32_t index, int32_t tool) const
{
    const AnimalBaseObject* animal = LiveAnimal(index);
    if (animal == nullptr) return false;
    switch (tool) {
    case 48: return animal->CanBreedCow();
    case 49: return animal->CanBreedSheep();
    case 50: return animal->CanBreedRabbit();
    case 51: return animal->CanBreedSheepB();
    default: return false;
    }
}

void LiveCharaServices::GiveAnimalItem(int32_t index, int32_t tool)
{
    AnimalBaseObject* animal = LiveAnimal(index);
    if (animal == nullptr) return;
    switch (tool) {
    case 48: animal->BreedCow(); break;
    case 49: animal->BreedSheep(); break;
    case 50: animal->BreedRabbit(); break;
    case 51: animal->BreedSheepB(); break;
    default: break;
    }
}

bool LiveCharaServices::IsBarnCowPregnant(int32_t slot) const
{
    FarmStock* stock = LiveStock();
    return stock != nullptr && IsPregnantRecord(stock->barn.GetCow(slot));
}

bool LiveCharaServices::IsBarnSheepPregnant(int32_t slot) const
{
    FarmStock* stock = LiveStock();
    return stock != nullptr && IsPregnantRecord(stock->barn.GetSheep(slot));
}

bool LiveCharaServices::IsCoopRabbitPregnant(int32_t slot) const
{
    FarmStock* stock = LiveStock();
    const AnimalRecord* rabbit = stock != nullptr ? stock->coop.GetRabbit(slot) : nullptr;
    return rabbit != nullptr && rabbit->IsPregnant2();
}

int32_t LiveCharaServices::GetMilkItem(int32_t row, int32_t column) const { return ItemTable::MilkProduct(row, column); }

int32_t LiveCharaServices::GetWoolItem(int32_t row, int32_t column) const { return ItemTable::WoolProduct(row, column); }

int32_t LiveCharaServices::GetBuildingCapacity(bool coop) const
{
    const FarmStock* stock = LiveStock();
    if (stock == nullptr) return 0;
    return coop ? stock->coop.GetCapacity() : stock->barn.GetCapacity();
}

int32_t LiveCharaServices::CountBuildingOccupied(bool coop) const
{
    const FarmStock* stock = LiveStock();
    if (stock == nullptr) return 0;
    return coop ? stock->coop.CountOccupied() : stock->barn.CountOccupied();
}

int32_t LiveCharaServices::FindFreeBirthSlot(bool coop) const
{
    const FarmStock* stock = LiveStock();
    if (stock == nullptr) return -1;
    return coop ? stock->coop.FindFreeBox() : stock->barn.FindFreeBox();
}

void LiveCharaServices::ReserveBirthSlot(bool coop, int32_t box, int32_t slot)
{
    FarmStock* stock = LiveStock();
    if (stock == nullptr) return;
    if (coop) stock->coop.PutInBox(box, slot);
    else stock->barn.PutInBox(box, slot);
}

void LiveCharaServices::SetPlayerTalkMark()
{
    if (BoyObjectImplement* boy = LivePlayerObject()) boy->SetTalkMark();
}

void LiveCharaServices::SetPlayerAnimalIndex(int32_t index)
{
    if (index < 0 || index > 0xFF) return;
    if (BoyObjectImplement* boy = LivePlayerObject()) boy->SetAnimalIndex(static_cast<uint8_t>(index));
}

void LiveCharaServices::TakeEquippedToolPiece()
{
    PlayerRecord* player = LivePlayer();
    if (player == nullptr) return;
    const int16_t slot = player->rucksack.FindToolSlotByMark(0);
    player->rucksack.TakeToolCount(slot, 1);
}

bool LiveCharaServices::SowSeed(int32_t mapId, float x, float z, int32_t seed)
{
    FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr && manager->SowSeed({mapId, x, z}, seed);
}

bool LiveCharaServices::GetPlayerObjectSpot(MapSpot& out) const
{
    const auto* player = dynamic_cast<const CharacterObject*>(LiveObject(kPlayerIndex));
    if (player == nullptr) return false;
    MapLocation at;
    player->GetLocation(at);
    out = {at.mapId, at.x, at.y};
    return true;
}

int32_t LiveCharaServices::GetPetListCapacity() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->dogs.GetCapacity() : 0;
}

void LiveCharaServices::CallDogObject(int32_t index, const MapSpot& at)
{
    if (auto* dog = dynamic_cast<DogObject*>(LiveObject(index))) dog->CallDog(BellAt(at));
}

void LiveCharaServices::CallHorseObject(const MapSpot& at)
{
    if (auto* horse = dynamic_cast<HorseObject*>(LiveObject(HorseObject::kHorseObject))) horse->CallHorse(BellAt(at));
}

void LiveCharaServices::CallVillagerObject(int32_t index, const MapSpot& at)
{
    if (auto* villager = dynamic_cast<HumanBaseObject*>(LiveObject(index))) {
        villager->ReactToPlayer(MapLocation{at.mapId, at.x, at.y, 0});
    }
}

// Riding.

namespace {

HorseObject* LiveHorseObject()
{
    MapManager* manager = MapManager::GetInstance();
    return manager != nullptr ? dynamic_cast<HorseObject*>(manager->GetObject(HorseObject::kHorseObject)) : nullptr;
}

} // namespace

bool LiveCharaServices::HasHorseObject() const { return LiveHorseObject() != nullptr; }

void LiveCharaServices::MountHorseObject()
{
    if (HorseObject* horse = LiveHorseObject()) horse->Mount();
}

void LiveCharaServices::DismountHorseObject()
{
    if (HorseObject* horse = LiveHorseObject()) horse->Dismount();
}

void LiveCharaServices::BeginPlayerRide()
{
    if (BoyObjectImplement* boy = LivePlayerObject()) boy->Mount();
}

void LiveCharaServices::EndPlayerRide()
{
    if (BoyObjectImplement* boy = LivePlayerObject()) boy->Dismount();
}

void LiveCharaServices::MarkHorseRidden()
{
    FarmMainData* data = GetLiveFarmMainData();
    if (AnimalRecord* horse = data != nullptr ? data->farm.GetHorse() : nullptr) horse->SetRidden(1);
}

void LiveCharaServices::PlaceHorseObject(int32_t fixedX, int32_t fixedZ)
{
    HorseObject* horse = LiveHorseObject();
    if (horse == nullptr) return;
    horse->SetX(fixedX);
    horse->SetY(fixedZ);
    if (const BoyObjectImplement* boy = LivePlayerObject()) horse->SetDirection(boy->GetDirection());
}

// Fishing.

int32_t LiveCharaServices::FindFishingArea(int32_t mapId, int32_t x, int32_t z) const
{
    return FishingRules::FindArea(MapLocation{mapId, float(x), float(z), 0}, false);
}

CharaServices::BiteTiming LiveCharaServices::RollBiteTiming(int32_t mapId, int32_t x, int32_t z, int32_t hour)
{
    const FARMMAIN::BiteTiming rolled = FishingRules::GetBiteTiming(MapLocation{mapId, float(x), float(z), 0}, hour);
    return {rolled.wait, rolled.window, rolled.area};
}

CharaServices::FishingCatch LiveCharaServices::RollCatch(int32_t area, int32_t level)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const CatchResult result = FishingRules::CatchFish(area, level, *data);
    // The rules' special find is eaten on the spot; a legendary fish is
    // shown and thrown back.
    FishingCatch out;
    out.name = result.name;
    out.size = static_cast<int16_t>(result.size);
    out.item = StackOf(result.item);
    out.staminaItem = result.special;
    out.special = result.legendary;
    out.kind = result.legendaryIndex;
    out.newRecord = result.newRecord;
    out.displayItem = result.index;
    return out;
}

void LiveCharaServices::SetPlayerCatchRecord(const FishingCatch& record)
{
    BoyObjectImplement* boy = LivePlayerObject();
    if (boy == nullptr) return;
    CatchRecord kept;
    kept.name = record.name;
    kept.size = static_cast<uint16_t>(record.size);
    if (record.HoldsItem()) {
        kept.item = RucksackSlot::FromItemRecord(RecordOf(record.item.item, record.item.variant), record.item.variant,
                                                 record.item.count);
    }
    kept.firstByte = record.staminaItem;
    kept.secondByte = record.special;
    kept.value = record.kind;
    kept.flag = record.newRecord;
    kept.extra = record.displayItem;
    boy->SetCatchRecord(kept);
}

// No rule sets the rare-catch flag yet, so the rare cast is always allowed.
bool LiveCharaServices::IsRareCatchBlocked() const { return false; }

void LiveCharaServices::ShowFieldMessage(int32_t message) { ::ShowFieldMessage(message); }

bool LiveCharaServices::IsFieldMessageClosed() const { return ::IsFieldMessageClosed(); }

} // namespace FARMMAIN::MAP
