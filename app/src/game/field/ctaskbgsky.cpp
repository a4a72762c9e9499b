// Setting up a stage's sky models.
#include "game/field/ctaskbg.h"
#include "game/field/scenegamestate.h"
#include "game/field/skymodels.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"

namespace {

constexpr uint32_t kStillSkyVariable = 746;
constexpr int32_t kSpringHillMap = 48;
constexpr int32_t kWinterHillMap = 49;
constexpr int kWinter = 3;

// Null when the file is missing; the stage then shows without it.
template <class Model, class... Args>
Model* BuildSkyModel(const char* file, Args... args)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image =
        file != nullptr && arcs != nullptr ? arcs->FindEntry(file) : std::span<const uint8_t>{};
    if (image.empty()) {
        pel::log::MissingLine(file != nullptr ? file : "", "field background", "sky model \"%s\" is missing",
                              file != nullptr ? file : "");
        return nullptr;
    }
    // The extra arguments go on to the model's constructor. The caller owns the result until it is
    // pushed into m_models, which ReleaseStage empties.
    auto* model = new Model(image, args...);
    model->PlayMotion(0, 0.1f);
    return model;
}

} // namespace

// Runs before LoadScene inserts the main model at the front of m_models, so the sky models end up
// from index 1 on, where DrawSky starts. A missing file is passed over and the other model is
// still built.
void CTaskBG::SetUpSkyModels()
{
    const SceneGameState* state = GetSceneGameState();
    if (dynamic_cast<CBeachFireWorks*>(m_mainModel) != nullptr) {
        if (auto* sky = BuildSkyModel<CBeachFireWorks_Sky>(CBeachFireWorks::GetSkyFileName())) {
            sky->UpdateByGameState();
            m_models.push_back(sky);
        }
        return;
    }
    if (dynamic_cast<CTopHill*>(m_mainModel) == nullptr) return;
    int season = state != nullptr ? state->GetLateNightSeason() : 0;
    bool cloudy = state != nullptr && state->GetWeatherToday() != 0;
    // Without a game state the map is -1, which matches neither hill map.
    const int32_t map = state != nullptr ? state->GetPlayerMapId() : -1;
    // These two maps override date and weather: map 48 takes season 0 and map 49 season 3, both
    // with the cloudy view.
    if (map == kSpringHillMap || map == kWinterHillMap) {
        season = map == kSpringHillMap ? 0 : kWinter;
        cloudy = true;
    }
    if (auto* view = BuildSkyModel<CTopHill_Enkei>(CTopHill::GetDistantViewFileName(season, cloudy), true)) {
        view->UpdateByGameState();
        m_models.push_back(view);
    }
    const bool still = state != nullptr && state->GetEventVariable(kStillSkyVariable) == 1;
    // The still sky wins over the weather: still and cloudy together give 2, cloudy alone 1,
    // neither 0.
    if (auto* sky = BuildSkyModel<CTopHill_Sky>(CTopHill::GetSkyFileName(still ? 2 : cloudy ? 1 : 0))) {
        // BuildSkyModel has already started motion 0; a speed of zero holds it.
        if (still) sky->SetMotionSpeed(0.0f);
        sky->UpdateByGameState();
        sky->ShowSeasonNodes(season);
        m_models.push_back(sky);
    }
}
