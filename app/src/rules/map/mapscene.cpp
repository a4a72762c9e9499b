#include "rules/map/mapscene.h"

#include <array>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

cPlayerFarm* MainPlayer()
{
    FarmMain* main = FarmMain::GetInstance();
    return main != nullptr ? &main->GetPlayer() : nullptr;
}

constexpr int32_t kMapFarm = 2;
constexpr int32_t kMapCoop = 18;
constexpr int32_t kMapDailyA = 19;
constexpr int32_t kMapHouse = 30;
constexpr int32_t kMapBarn = 38;
constexpr int32_t kMapDailyB = 40;
constexpr int32_t kFirstDogObject = 53;
constexpr int32_t kHorseObject = 58;
constexpr int32_t kFirstCoopObject = 60;
constexpr int32_t kFirstBarnObject = 68;
constexpr int32_t kHorseReturnX = 530;
constexpr int32_t kHorseReturnY = 162;

} // namespace

class MapScene::Implement {
public:
    explicit Implement(FarmMainData* data) : m_data(data) {}

    void Update(MapScene& self)
    {
        switch (m_request) {
        case kRequestWaitFrames:
            if (m_counter-- == 1) {
                m_request = kRequestScript;
            }
            break;
        case kRequestPlayerAction:
            // The 3-D player shows the action; without one there is
            // nothing to wait for.
            if (CPlayer* player = GetActivePlayer(); player == nullptr || player->IsInDefaultState()) {
                m_request = kRequestScript;
            }
            break;
        default:
            self.UpdateServiceWait();
            break;
        }
        if (m_request == kRequestScript) {
            StepScript();
        }
    }

    void StepScript()
    {
        cPlayerFarm* player = MainPlayer();
        if (player != nullptr && player->Run() != 0) {
            return;
        }
        FarmMain* main = FarmMain::GetInstance();
        ScriptQueueEntry next;
        if (player != nullptr && main != nullptr && main->TakeQueuedScript(next)) {
            player->StartScript(next.script, next.param);
            return;
        }
        EndEvent();
    }

    void EndEvent()
    {
        m_frozen = false;
        m_request = kRequestIdle;
    }

    FarmMainData* m_data;
    std::array<char16_t, kMessageBufferSize> m_messageBuffer{};
    int32_t m_request = kRequestIdle;
    uint16_t m_counter = 0;
    // Stands for the map manager's freeze of every map object.
    bool m_frozen = false;
};

MapScene::MapScene(FarmMainData* data) : m_impl(std::make_unique<Implement>(data))
{
    if (cPlayerFarm* player = MainPlayer()) {
        player->SetMapScene(this);
    }
}

MapScene::~MapScene()
{
    // A newer field scene may have attached itself meanwhile.
    cPlayerFarm* player = MainPlayer();
    if (player != nullptr && player->GetMapScene() == this) {
        player->ClearMapScene();
    }
}

std::unique_ptr<SceneGenerator> MapScene::Run() { return nullptr; }

std::unique_ptr<SceneGenerator> MapScene::Step()
{
    m_impl->Update(*this);
    return nullptr;
}

void MapScene::StartScript(int32_t script, int32_t param)
{
    if (cPlayerFarm* player = MainPlayer()) {
        player->StartScript(script, param);
    }
    m_impl->m_frozen = true;
    m_impl->m_request = kRequestScript;
}

void MapScene::WaitFrames(int32_t frames)
{
    m_impl->m_counter = static_cast<uint16_t>(frames);
    m_impl->m_request = kRequestWaitFrames;
}

void MapScene::SendAnimalAway(int32_t kind, int32_t index)
{
    FarmMainData* data = m_impl->m_data;
    if (data == nullptr || kind < 0 || kind > 5) {
        return;
    }
    if (kind == 0) {
        // The horse's map object goes; its record stays.
        DeleteObject(kHorseObject, 0);
        return;
    }
    // The stores wrap a place past the capacity onto another animal; a
    // script's index names that place or none.
    const auto n = static_cast<uint32_t>(index);
    switch (kind) {
    case 3:
    case 5:
        if (data->farm.coop.GetAnimal(index) != nullptr) {
            data->farm.coop.SetAway(n);
            DeleteObject(kFirstCoopObject + index, 0);
        }
        break;
    case 4:
        if (data->dogs.GetEntry(index) != nullptr) {
            data->dogs.SetChosen(n);
            DeleteObject(kFirstDogObject + index, 0);
        }
        break;
    default:
        if (data->farm.barn.GetAnimal(index) != nullptr) {
            data->farm.barn.SetAway(n);
            DeleteObject(kFirstBarnObject + index, 0);
        }
        break;
    }
}

void MapScene::BringAnimalBack(int32_t kind)
{
    FarmMainData* data = m_impl->m_data;
    if (data == nullptr) {
        return;
    }
    switch (kind) {
    case 0:
        if (GetObjectPosition(kHorseObject, kObjectMap) == kMapNone) {
            SpawnObject(kHorseObject);
            PlaceObject(kHorseObject, kMapFarm, kHorseReturnX, kHorseReturnY, 0);
        }
        break;
    case 3:
    case 5: {
        const int slot = data->farm.coop.GetAwaySlot();
        data->farm.coop.ClearAway();
        if (slot >= 0) {
            const MapPixel at = data->farm.coop.GetSlotReturnPoint(static_cast<uint32_t>(slot));
            SpawnObject(kFirstCoopObject + slot);
            PlaceObject(kFirstCoopObject + slot, kMapCoop, at.x, at.y, 0);
        }
        break;
    }
    case 4: {
        const int entry = data->dogs.GetChosenIndex();
        data->dogs.ClearChosen();
        if (entry >= 0) {
            const int32_t object = kFirstDogObject + entry;
            const bool indoors = data->weatherToday != kWeatherSunny;
            const MapPixel at = indoors ? AnimalRecord::GetDogHome(object) : AnimalRecord::GetDogYard(object);
            SpawnObject(object);
            PlaceObject(object, indoors ? kMapHouse : kMapFarm, at.x, at.y, 0);
        }
        break;
    }
    case 1:
    case 2: {
        const int slot = data->farm.barn.GetAwaySlot();
        data->farm.barn.ClearAway();
        if (slot >= 0) {
            const MapPixel at = data->farm.barn.GetSlotReturnPoint(static_cast<uint32_t>(slot));
            SpawnObject(kFirstBarnObject + slot);
            PlaceObject(kFirstBarnObject + slot, kMapBarn, at.x, at.y, 0);
        }
        break;
    }
    default:
        break;
    }
}

int32_t MapScene::GetObjectPosition(int32_t /*object*/, int32_t query) const
{
    return query == kObjectMap ? kMapNone : 0;
}

void MapScene::SetDisplayedItem(int32_t item)
{
    if (FarmMainData* data = m_impl->m_data) {
        data->farm.house.SetDisplayedItem(item);
    }
}

void MapScene::SetMapSwitch(int32_t map)
{
    FarmMainData* data = m_impl->m_data;
    if (data == nullptr) {
        return;
    }
    switch (map) {
    case kMapDailyA:
        data->dailyMapMarks[0] = 1;
        break;
    case kMapHouse:
        data->farm.house.SetLevel2Mark();
        break;
    case kMapDailyB:
        data->dailyMapMarks[1] = 1;
        break;
    default:
        break;
    }
}

std::span<char16_t, MapScene::kMessageBufferSize> MapScene::GetMessageBuffer() { return m_impl->m_messageBuffer; }

int32_t MapScene::GetAwayAnimalIndex(int32_t kind) const
{
    const FarmMainData* data = m_impl->m_data;
    if (data == nullptr) {
        return -1;
    }
    switch (kind) {
    case 0: {
        cPlayerFarm* player = MainPlayer();
        return player != nullptr && (player->GetVar(649) != 0 || player->GetVar(684) != 0) ? 0 : -1;
    }
    case 1:
    case 2:
        return data->farm.barn.GetAwaySlot();
    case 3:
    case 5:
        return data->farm.coop.GetAwaySlot();
    case 4:
        return data->dogs.GetChosenIndex();
    default:
        return -1;
    }
}

int32_t MapScene::GetRequestCode() const { return m_impl->m_request; }

void MapScene::SetRequestCode(int32_t code) { m_impl->m_request = code; }

uint16_t MapScene::GetWaitCounter() const { return m_impl->m_counter; }

bool MapScene::IsMapFrozen() const { return m_impl->m_frozen; }

FarmMainData* MapScene::GetFarmMainData() const { return m_impl->m_data; }

} // namespace FARMMAIN::MAP
