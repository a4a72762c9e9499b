#include "rules/map/livecharaservices.h"

#include "game/field/ctaskmaingame.h"
#include "game/scenes/hud/cactionguidescene.h"
#include "rules/map/boyobject.h"
#include "rules/map/characterobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace FARMMAIN::MAP {

namespace {

constexpr int kPlayerIndex = 0;

FarmMainMapManager_Implement* RunningFarmManager()
{
    return dynamic_cast<FarmMainMapManager_Implement*>(MapManager::GetInstance());
}

} // namespace

bool LiveCharaServices::HasMainGame() const { return CTaskMainGame::GetInstance() != nullptr; }

bool LiveCharaServices::IsMapFrozen() const
{
    const FarmMainMapManager_Implement* manager = RunningFarmManager();
    return manager != nullptr && manager->IsFrozen();
}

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
    if (FarmMainMapManager_Implement* manager = RunningFarmManager()) manager->ShowMessage({script, param}, queue);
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

} // namespace FARMMAIN::MAP
