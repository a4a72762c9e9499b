/*
 * Loads one farm stage as a farm model with optional light and shadow models, steps their motion
 * and draws them for the map view. LoadArea chooses the scene rows, ReadSceneRecord turns them
 * into file names and LoadModels builds the models from archive entries. The step pointer then
 * takes Update from idle through one empty frame to UpdateModels. Both draw methods walk m_models,
 * which holds the farm and light models, while the shadow model hangs off the farm as its proxy.
 * The instance pointer and scene index are file-wide, so a second live task would overwrite them.
 */
#include "game/scenes/mapview/ctaskmapviewbg.h"

#include "game/field/farmmodel.h"
#include "game/field/scenegamestate.h"
#include "game/scenes/mapview/applyfarmstate.h"
#include "game/scenes/mapview/cmapviewobjmng.h"
#include "render/camera/cappcamera.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postchain.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/base/log.h"
#include "sys/releasedeferred.h"

using namespace scenedata;

namespace {

constexpr const char* kLog = "map view";
constexpr const char* kLightFile = "farm_light.zem";
constexpr const char* kWeedNode = "weed_set";
constexpr const char* kToolboxAnimation = "mo_farm_myhouse_toolbox.zem";
constexpr float kMotionBlend = 0.1f;
// The order is SetScreen's: m_param1, m_param2, m_param3, then m_param1Add, which is why B comes
// last.
constexpr float kShownScreen[4] = {1.1f, 2.2f, 2.2f, 0.0f}; // A, C, D, B

CTaskMapViewBG* g_instance = nullptr;
// Holds the base stage that LoadArea worked out, which can differ from the id it was given.
int32_t g_sceneIndex = -1;

// Without an archive manager the span is empty, so callers test one condition for every kind of
// miss. The span views archive memory and must not be used after that archive is gone.
std::span<const uint8_t> FindFile(std::string_view name)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    return arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>{};
}

void SetScreen(const float (&values)[4])
{
    pel::CScreenRender* screen = pel::GetPostChain().screen;
    if (screen == nullptr) return;
    screen->m_param1 = values[0];
    screen->m_param2 = values[1];
    screen->m_param3 = values[2];
    screen->m_param1Add = values[3];
}

} // namespace

CTaskMapViewBG::CTaskMapViewBG()
{
    g_instance = this;
    // Without a screen pass nothing is saved and m_screenSaved stays false, so the destructor
    // leaves the screen alone instead of writing the member's default numbers into it.
    if (const pel::CScreenRender* screen = pel::GetPostChain().screen) {
        m_savedScreen[0] = screen->m_param1;
        m_savedScreen[1] = screen->m_param2;
        m_savedScreen[2] = screen->m_param3;
        m_savedScreen[3] = screen->m_param1Add;
        m_screenSaved = true;
    }
    m_sceneTable = SceneTable::FromArchives();
}

CTaskMapViewBG::~CTaskMapViewBG()
{
    if (m_screenSaved) SetScreen(m_savedScreen);
    if (CMapViewObjMng* objects = CMapViewObjMng::GetInstance()) {
        objects->ClearAnimatedProps();
        objects->ClearProps();
    }
    // The index outlives the task. Left as it was, it would make the next task's LoadArea return
    // early for the same stage and show nothing.
    g_sceneIndex = -1;
    ReleaseModels();
    ClearSceneData();
    // A newer task may already have registered itself here; its pointer must survive the end of
    // this one.
    if (g_instance == this) g_instance = nullptr;
}

pel::CTask* CTaskMapViewBG::Construct() { return new CTaskMapViewBG(); }

void CTaskMapViewBG::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CTaskMapViewBG::Construct); }

CTaskMapViewBG* CTaskMapViewBG::GetInstance() { return g_instance; }

int32_t CTaskMapViewBG::GetCurrentSceneIndex() { return g_sceneIndex; }

void CTaskMapViewBG::LoadArea(int32_t mapId)
{
    if (mapId == g_sceneIndex) return;
    const SceneGameState* state = GetSceneGameState();
    g_sceneIndex = state != nullptr ? state->GetBaseStage(mapId) : mapId;
    // Another area replaces the one shown instead of leaking it.
    ReleaseModels();
    if (ReadSceneRecord()) LoadModels();
    m_step = &CTaskMapViewBG::UpdateFirstFrame;
}

// The step is never null: it starts as UpdateIdle, and the later assignments set real members.
void CTaskMapViewBG::Update(float dt) { (this->*m_step)(dt); }

// The step pointer doubles as the loaded flag. It turns true at the end of the first Update after
// LoadArea, before any model has moved.
bool CTaskMapViewBG::IsLoaded() const { return m_step == &CTaskMapViewBG::UpdateLoaded; }

// Two rows feed one stage: the data file comes from the base row, the area name from the seasonal
// row. With index 0 and seasonal row 3, the points come from row 0's file and the models from row
// 3's name.
bool CTaskMapViewBG::ReadSceneRecord()
{
    const uint32_t count = m_sceneTable.GetCount();
    const SceneGameState* state = GetSceneGameState();
    const int32_t seasonal = state != nullptr ? state->GetSceneRow(g_sceneIndex) : g_sceneIndex;
    // The table is content: both records must lie inside it.
    if (g_sceneIndex < 0 || uint32_t(g_sceneIndex) >= count || seasonal < 0 || uint32_t(seasonal) >= count) {
        pel::log::Line(kLog, "scene %d (seasonal record %d) is outside the scene table of %u records; not shown",
                       g_sceneIndex, seasonal, count);
        return false;
    }
    const auto dataName = m_sceneTable.GetString(uint32_t(g_sceneIndex), SceneTable::kDataFile);
    const auto areaName = m_sceneTable.GetString(uint32_t(seasonal), SceneTable::kSceneName);
    // An empty data name passes, since it costs only the points. An empty area name cannot,
    // because the archive, farm and shadow file names are built from it.
    if (!dataName || !areaName || areaName->empty()) {
        pel::log::Line(kLog, "scene %d: a name of the scene table is unreadable; not shown", g_sceneIndex);
        return false;
    }
    m_sceneDataName = std::string(*dataName);
    m_areaName = std::string(*areaName);
    m_sceneData = FindFile(m_sceneDataName);
    if (m_sceneData.empty()) {
        pel::log::MissingLine(m_sceneDataName, kLog, "data file %s missing: the view has no cameras or points",
                              m_sceneDataName.c_str());
    }
    return true;
}

void CTaskMapViewBG::LoadModels()
{
    m_models.clear();
    if (!m_sceneDataRead) {
        ParseSceneData(m_sceneData);
        m_sceneDataRead = true;
    }
    const std::string& path = pel::GetResourcePath("resource/map/" + m_areaName + ".lzs", false);
    // The stage archive has to be in place before the lookups below, which search the archives for
    // the models.
    if (!path.empty()) CTaskBG::KeepStageArchive(path, m_archives);

    const std::span<const uint8_t> farmImage = FindFile(m_areaName + ".zem");
    // Leaving here skips SetScreen and the filling of m_models, so the screen keeps its parameters
    // and the draw methods have nothing to walk.
    if (farmImage.empty()) {
        pel::log::MissingLine(m_areaName + ".zem", kLog, "farm model \"%s.zem\" is not in the archives; not shown",
                              m_areaName.c_str());
        return;
    }
    m_farm = new CFarmModel(farmImage, true);
    ApplyFarmStateToBgModel(*m_farm);
    m_farm->PlayMotion(0, kMotionBlend);
    m_farm->cullEnabled = false;
    m_farm->meshCullEnabled = false;
    if (pel::CBone* weeds = m_farm->FindNode(kWeedNode)) pel::SetNodeVisible(weeds, false);

    if (const std::span<const uint8_t> image = FindFile(kLightFile); !image.empty()) {
        m_light = new CFarmModel_L(image, false);
        ApplyFarmStateToBgModel(*m_light);
    } else {
        pel::log::MissingLine(kLightFile, kLog, "light model \"%s\" is not in the archives; not shown", kLightFile);
    }
    // A stage without a shadow file is accepted without a log line; the farm's shadowProxy is then
    // null.
    if (const std::span<const uint8_t> image = FindFile("shadow_" + m_areaName + ".zem"); !image.empty()) {
        m_shadow = std::make_unique<CFarmModel_S>(image, false);
        ApplyFarmStateToBgModel(*m_shadow);
        m_shadow->PlayMotion(0, kMotionBlend);
    }
    SetScreen(kShownScreen);
    if (const SceneGameState* state = GetSceneGameState()) {
        m_farm->SetClock(state->GetClockHour(), state->GetClockMinute());
    }
    // ReleaseModels frees the farm and light models through this list, so a raw model left out of
    // it would leak. The shadow model has its own unique_ptr.
    m_models.push_back(m_farm);
    if (m_light != nullptr) m_models.push_back(m_light);
    m_farm->shadowProxy = m_shadow.get();
    AddPropAnimations();
    // The map is shown at noon.
    if (m_light != nullptr) m_light->visible = false;
}

// Walk hands over the records one by one and ReadStageRecord sorts them into the four lists. Empty
// data leaves the lists as they are.
void CTaskMapViewBG::ParseSceneData(std::span<const uint8_t> data)
{
    if (data.empty()) return;
    Walk(data, "map view", [this](uint32_t chunk, const RecordName& name, Bytes payload) {
        ReadStageRecord(chunk, name, payload, {m_points, m_namedPoints, m_triggers, m_actionAreas});
    });
}

void CTaskMapViewBG::AddPropAnimations()
{
    if (g_sceneIndex == 0) AddPropAnimation(kToolboxAnimation, false);
}

void CTaskMapViewBG::AddPropAnimation(const char* file, bool loop)
{
    const std::span<const uint8_t> image = FindFile(file);
    if (image.empty() || m_farm == nullptr) return;
    // New animations are expected at the end, so the old size is the index of the first one. With
    // two already loaded, first is 2: a result of 1 adds no entry, while 2 or more records
    // animation 2.
    const int32_t first = int32_t(m_farm->m_animations.size());
    if (m_farm->LoadZemAnimations(image) < first) return;
    BgAnimEntry entry;
    entry.animation = entry.seekAnimation = first;
    entry.loop = loop;
    m_propAnims.push_back(entry);
}

void CTaskMapViewBG::UpdateModels(float dt)
{
    for (CBgModel* model : m_models) {
        model->UpdateMotion(dt);
        model->UpdateTransformsFromParent(true);
        model->UpdateSkinMatrices();
    }
    // The shadow model is not in m_models, so it is stepped here by the same dt to keep its pose
    // level with the farm's.
    if (m_shadow != nullptr) {
        m_shadow->UpdateMotion(dt);
        m_shadow->UpdateTransformsFromParent(true);
        m_shadow->UpdateSkinMatrices();
    }
    // Only a game camera, not the engine's default one, places the light.
    if (m_light != nullptr) {
        const pel::CUICamera* camera = pel::currentUICamera != &pel::defaultUICamera ? pel::currentUICamera : nullptr;
        m_light->UpdateTransforms(camera, true);
    }
    // Nothing in the map view starts a prop animation, so none steps.
}

void CTaskMapViewBG::DrawModels(pel::CContext& context)
{
    const pel::CUICamera* camera = pel::currentUICamera;
    if (camera == nullptr) return;
    for (CBgModel* model : m_models) model->DrawWithMatrices(context, camera->m_viewProjection, camera->m_view);
}

// These are the light matrices of the active game camera, not the view matrices DrawModels uses.
// When that is a CViewCamera, its UpdateLightProjection must have run first, or the shadows follow
// an older view.
void CTaskMapViewBG::DrawShadow(pel::CContext& context)
{
    const CAppCamera* app = GetActiveUICamera();
    if (app == nullptr) return;
    for (CBgModel* model : m_models) {
        model->DrawShadowCaster(context, app->m_lightViewProjection, app->m_lightView, false);
    }
}

void CTaskMapViewBG::ReleaseModels()
{
    // The farm lives on until its deferred release, but the shadow model dies on the next line.
    // Cutting the link first keeps the farm from reaching a destroyed model.
    if (m_farm != nullptr) m_farm->shadowProxy = nullptr;
    m_shadow.reset();
    // The entries hold indices into the farm's m_animations and mean nothing once that model goes.
    m_propAnims.clear();
    // The farm and light models may still be drawn this frame; the
    // archives hold their images, so they leave after them.
    for (CBgModel* model : m_models) pel::ReleaseDeferred(model);
    m_models.clear();
    m_farm = nullptr;
    m_light = nullptr;
    // Each archive leaves the manager at once, so later lookups no longer reach it, while the
    // object itself waits for the deferred release.
    for (pel::CArc* archive : m_archives) {
        if (pel::CArcMng* arcs = pel::CArcMng::GetInstance()) arcs->RemoveArc(archive);
        pel::ReleaseDeferred(archive);
    }
    m_archives.clear();
}

void CTaskMapViewBG::ClearSceneData()
{
    m_triggers.clear();
    m_actionAreas.clear();
    m_points.clear();
    m_namedPoints.clear();
    // Spawn points live in the shared game state, so emptying this task's lists would not remove
    // them.
    if (SceneGameState* state = GetSceneGameState()) state->ClearSpawnPoints();
}
