#include "rules/map/mapscene.h"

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

} // namespace

class MapScene::Implement {
public:
    explicit Implement(FarmMainData* data) : m_data(data) {}

    void Update()
    {
        switch (m_request) {
        case kRequestWaitFrames:
            if (m_counter-- == 1) {
                m_request = kRequestScript;
            }
            break;
        default:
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
    m_impl->Update();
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
    if (data == nullptr || index < 0) {
        return;
    }
    const auto n = static_cast<uint32_t>(index);
    switch (kind) {
    case 3:
    case 5:
        data->farm.coop.SetAway(n);
        break;
    case 4:
        data->dogs.SetChosen(n);
        break;
    case 1:
    case 2:
        data->farm.barn.SetAway(n);
        break;
    default:
        // The horse's map object goes; its record stays.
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
    case 3:
    case 5:
        data->farm.coop.ClearAway();
        break;
    case 4:
        data->dogs.ClearChosen();
        break;
    case 1:
    case 2:
        data->farm.barn.ClearAway();
        break;
    default:
        break;
    }
}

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
