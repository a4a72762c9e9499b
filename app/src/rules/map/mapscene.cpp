#include "rules/map/mapscene.h"

#include "rules/scenes/farmmain.h"
#include "rules/script/cplayerfarm.h"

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

int32_t MapScene::GetRequestCode() const { return m_impl->m_request; }

void MapScene::SetRequestCode(int32_t code) { m_impl->m_request = code; }

uint16_t MapScene::GetWaitCounter() const { return m_impl->m_counter; }

bool MapScene::IsMapFrozen() const { return m_impl->m_frozen; }

FarmMainData* MapScene::GetFarmMainData() const { return m_impl->m_data; }

} // namespace FARMMAIN::MAP
