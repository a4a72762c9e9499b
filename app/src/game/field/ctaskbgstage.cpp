/*
 * Builds, steps, draws and frees the current stage. ChangeScene turns the wanted stage into a
 * scene row and name, and LoadScene then opens the archive, builds the models, loads the collision
 * meshes and starts the motions. m_models holds the main model first and sky models after it,
 * while the lights and the shadow model are kept apart and handled separately. The models' images
 * live in the archives, so release goes models first, archives last. Update runs the step that
 * m_step points to, and footprints form a list of their own that StepNormal ages.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <Eigen/Geometry>

#include "game/chara/chit.h"
#include "game/field/cenvsoundmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/farmmodel.h"
#include "game/field/locationmodels.h"
#include "game/field/cobjmng.h"
#include "game/field/scenegamestate.h"
#include "render/camera/cappcamera.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/base/log.h"

namespace {

// Shared by both Release overloads. Until SetStageReleaser fills it, its members are null and
// models and archives are deleted on the spot.
StageReleaser g_releaser;

constexpr const char* kLog = "field background";
constexpr int kFireworksRow = 93;
constexpr int kDoorCount = 15;
constexpr float kFootprintLift = 0.2f;
constexpr float kFootprintStep = 0.0005f;
constexpr float kFootprintMatch = 0.25f;
constexpr float kFootprintRadius = 1.3f;
// Indexed by footprint kind, so the order must match the kinds 0 and 1 that AddFootprint accepts.
constexpr const char* kFootprintFiles[2] = {"FOOTPRINT.zem", "FOOTPRINT_horse.zem"};

int32_t BaseStage(int32_t stage)
{
    const SceneGameState* state = GetSceneGameState();
    return state != nullptr ? state->GetBaseStage(stage) : stage;
}

int32_t SceneRowForDate(int32_t stage)
{
    const SceneGameState* state = GetSceneGameState();
    return state != nullptr ? state->GetSceneRow(stage) : stage;
}

// The effects are stopped here, on the game thread: the model itself may
// go later on the release thread while the effect managers run.
void Release(CBgModel* model)
{
    if (model == nullptr) return;
    model->StopAttachedEffects();
    if (g_releaser.model != nullptr) g_releaser.model(model);
    else delete model;
}

void Release(pel::CArc* archive)
{
    if (archive == nullptr) return;
    // Taken out of the manager before it is freed or handed over, so that a lookup no longer
    // reaches an archive that is going away.
    if (pel::CArcMng* arcs = pel::CArcMng::GetInstance()) arcs->RemoveArc(archive);
    if (g_releaser.archive != nullptr) g_releaser.archive(archive);
    else delete archive;
}

std::span<const uint8_t> FindFile(std::string_view name)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    return arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>{};
}

// Ties a stage to its chair meshes. Chairs are numbered with one hex digit, so a count must not
// exceed 16; the largest here, 15 for stage 22, uses 0 to e.
struct ChairStage {
    int32_t stage;
    const char* location;
    int count;
};
constexpr ChairStage kChairStages[] = {
    {18, "northtown_orchard_1f", 2},     {22, "northtown_hotel_1f", 15},       {26, "northtown_grocer_1f_rear", 4},
    {27, "beach_seahouse", 6},           {29, "northtown_hospital_1f", 1},     {34, "northtown_libraryhouse_1f", 4},
    {41, "farm_myhouse_s", 2},           {42, "farm_myhouse_m", 4},            {43, "farm_myhouse_l", 4},
    {44, "southtown_tovimara_1f", 4},    {46, "southtown_ranchhouse_1f", 4},   {50, "northtown_mayorhouse", 4},
    {51, "northtown_grandmotherhouse", 4},
};

const ChairStage* ChairsOf(int32_t stage)
{
    for (const ChairStage& c : kChairStages) {
        if (c.stage == stage) return &c;
    }
    return nullptr;
}

// The farm's models show its buildings as the record has them.
void UpdateStageModel(CBgModel& model)
{
    if (auto* farm = dynamic_cast<CFarmModel*>(&model)) ApplyFarmState(*farm);
    else model.UpdateByGameState();
}

char HexDigit(int i) { return "0123456789abcdef"[i & 0xF]; }
std::string ChairNode(int i) { return std::string("OBJ_chair_") + HexDigit(i); }

// The lights of a stage pair; null for none.
struct StageLights {
    const char* first = nullptr;
    const char* after = nullptr;
    // The location models step their lights by the game state.
    bool update = false;
    bool groundShadow = false;
};

StageLights LightsOf(int32_t stage)
{
    switch (stage) {
    case 0:
    case 1:
        return {"farm_light.zem", nullptr, true, false};
    case 2:
    case 3:
        return {"plaza_light.zem", nullptr, false, false};
    case 4:
    case 5:
        return {"northtown_light.zem", "northtown_light_after_0.zem", false, true};
    case 6:
    case 7:
        return {"southtown_light.zem", "southtown_light_after_0.zem", true, true};
    case 8:
    case 9:
        return {"beach_light.zem", "beach_light_after_0.zem", true, false};
    case 12:
    case 13:
        return {"forest_light.zem", "forest_light_after_0.zem", false, false};
    case 14:
    case 15:
        return {"backhill_light.zem", nullptr, true, false};
    default:
        return {};
    }
}

// The stages of the per-stage table, which build no plain shadow model.
bool HasOwnModelClass(int32_t stage)
{
    if (stage >= 0 && stage <= 9) return true;
    if (stage >= 12 && stage <= 17) return true;
    switch (stage) {
    case 19:
    case 23:
    case 24:
    case 30:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 41:
    case 42:
    case 43:
    case 44:
    case 48:
    case 53:
    case 55:
    case 93:
        return true;
    default:
        return false;
    }
}

std::span<const int> DoorsOf(int32_t stage)
{
    static constexpr int k19[] = {0}, k23[] = {3, 2}, k24[] = {6, 4, 5}, k30[] = {8, 7}, k48[] = {9};
    switch (stage) {
    case 19:
        return k19;
    case 23:
        return k23;
    case 24:
        return k24;
    case 30:
        return k30;
    case 48:
        return k48;
    default:
        return {};
    }
}

} // namespace

void SetStageReleaser(const StageReleaser& releaser) { g_releaser = releaser; }
const StageReleaser& GetStageReleaser() { return g_releaser; }

// A missing footprint file leaves the model null, and AddFootprint then refuses that kind; the
// instance buffer is made either way. kFootprintFiles has two names, so m_footprintKinds must not
// hold more than two kinds.
CTaskBG::CTaskBG()
{
    SetInstance(this);
    m_sceneTable = SceneTable::FromArchives();
    for (size_t kind = 0; kind < m_footprintKinds.size(); ++kind) {
        FootprintKind& k = m_footprintKinds[kind];
        const std::span<const uint8_t> image = FindFile(kFootprintFiles[kind]);
        if (!image.empty()) k.model = std::make_unique<CAppModel>(image, true);
        k.buffer = std::make_unique<pel::CStructuredBuffer<STransformBuffer>>(kFootprintCapacity, nullptr);
        k.count = 0;
    }
}

CTaskBG::~CTaskBG()
{
    for (FootprintKind& k : m_footprintKinds) {
        k.model.reset();
        k.buffer.reset();
        k.count = 0;
    }
    // Scene objects are released while the stage's models and meshes still exist.
    if (CObjMng* objects = CObjMng::GetInstance()) {
        objects->ReleaseSceneObjects();
        objects->ReleasePotModels();
    }
    ClearCurrentStage();
    ClearCollisions();
    ReleaseStage();
    ClearAreaLists();
    // Cleared only if it is still this task, so another task that has registered itself since
    // keeps its place.
    if (GetInstance() == this) SetInstance(nullptr);
    m_footprints.clear();
}

pel::CTask* CTaskBG::Construct() { return new CTaskBG(); }

void CTaskBG::RegisterSceneTask()
{
    pel::RegisterSceneTask(kAltTaskId, &CTaskBG::Construct);
    pel::RegisterSceneTask(kTaskId, &CTaskBG::Construct);
}

void CTaskBG::Update(float dt) { (this->*m_step)(dt); }

// ---- loading ----

void CTaskBG::ChangeScene(int32_t stageId)
{
    if (stageId == GetCurrentStageId()) return;
    if (CTaskMainGame::GetInstance() != nullptr) stageId = BaseStage(stageId);
    ClearCollisions();
    // Row -1 means that no row is chosen yet; it remains when SelectSceneRow finds the stage
    // outside the table.
    SetCurrentStage(stageId, -1);
    m_step = &CTaskBG::StepSkipOnce;
    if (!SelectSceneRow()) {
        // The field stays empty; a later change may load another stage.
        ReleaseStage();
        pel::log::Line(kLog, "stage %d has no row in the scene table; nothing is shown", stageId);
        return;
    }
    LoadScene();
    if (SceneGameState* state = GetSceneGameState()) state->SpawnForMap(GetMapGroup(GetCurrentStageRow()));
    // LoadScene leaves m_step on StepNormal when it succeeds, so the skipping step has to be set
    // again here.
    m_step = &CTaskBG::StepSkipOnce;
}

// Looks up two names: the row for the date gives m_sceneName, and the stage's own row gives
// m_baseSceneName, the fallback for the collision mesh. If stage 8 has row 60 on some date, row 60
// names the model and row 8 the fallback. On false both names are empty, though the row may
// already be stored.
bool CTaskBG::SelectSceneRow()
{
    m_sceneName.clear();
    m_baseSceneName.clear();
    const int32_t stage = GetCurrentStageId();
    if (stage < 0 || uint32_t(stage) >= m_sceneTable.GetCount()) return false;
    const int32_t row = SceneRowForDate(stage);
    SetCurrentStage(stage, row);
    if (row < 0 || uint32_t(row) >= m_sceneTable.GetCount()) return false;
    const auto name = m_sceneTable.GetString(uint32_t(row), SceneTable::kSceneName);
    const auto base = m_sceneTable.GetString(uint32_t(stage), SceneTable::kSceneName);
    if (!name || !base || name->empty()) return false;
    m_sceneName = std::string(*name);
    m_baseSceneName = std::string(*base);
    // The data file is named by the stage's own row, not the dated one. It is looked up until
    // LoadScene has parsed it and set the flag.
    if (!m_sceneDataRead) {
        const auto dataName = m_sceneTable.GetString(uint32_t(stage), SceneTable::kDataFile);
        m_sceneData = dataName ? FindFile(*dataName) : std::span<const uint8_t>{};
    }
    return true;
}

// Returns null when the file is not found. The part tells the stage's models apart:
// BuildStageModels passes 0 for the main model, 1 and 2 for the lights and kShadowPart for the
// farm's shadow.
CBgModel* CTaskBG::BuildModel(const std::string& file, bool colorChange, int32_t stageId, int part)
{
    const std::span<const uint8_t> image = FindFile(file);
    if (image.empty()) return nullptr;
    return NewStageModel(stageId, part, image, colorChange);
}

// The order of steps matters. The archive must be open before models are looked up in it, and
// m_mainCollision must be null before BuildStageModels, because a mesh chosen there keeps the
// default one from being loaded. On false no model of the stage is left.
bool CTaskBG::LoadScene()
{
    m_cameraAreas.fill(CameraArea{});
    ReleaseStage();
    if (!m_sceneDataRead) {
        ParseSceneData(m_sceneData);
        m_sceneDataRead = true;
    }
    const int32_t stage = GetCurrentStageId();
    // Row 93 takes its archive from a fixed name, but its model and collision files still use
    // m_sceneName.
    const std::string archiveName =
        "resource/map/" + (GetCurrentStageRow() == kFireworksRow ? std::string("beach_fireworks") : m_sceneName) +
        ".lzs";
    const std::string& path = pel::GetResourcePath(archiveName, false);
    if (path.empty()) {
        pel::log::Line(kLog, "stage %d: \"%s\" is not a content name; nothing is shown", stage, archiveName.c_str());
        return false;
    }
    KeepStageArchive(path, m_archives);
    DestroyCollision(m_mainCollision);
    m_mainCollision = nullptr;

    BuildStageModels(stage);
    if (m_mainModel == nullptr) {
        ReleaseStage();
        pel::log::MissingLine(m_sceneName, kLog, "stage %d: a model of \"%s\" is missing; nothing is shown", stage,
                              m_sceneName.c_str());
        return false;
    }
    // Said once the stage itself is there: without its archive the lines
    // above say enough.
    if (m_sceneData.empty()) {
        const auto dataName = m_sceneTable.GetString(uint32_t(stage), SceneTable::kDataFile);
        if (dataName && !dataName->empty()) {
            const std::string file(*dataName);
            pel::log::MissingLine(file, kLog, "stage %d: data file %s missing: no spawn points, sounds or cameras",
                                  stage, file.c_str());
        }
    }
    if (const ChairStage* chairs = ChairsOf(stage)) {
        for (int i = 0; i < chairs->count; ++i) {
            const std::string file = std::string("col_") + chairs->location + "_chair_" + HexDigit(i) + ".ctc";
            // A missing mesh is stored as null, which keeps index i in step with chair i for
            // SetChairEnabled.
            m_chairCollisions.push_back(LoadCollisionMesh(file.c_str(), kCollisionFlags));
        }
    }
    // Goes in front of the sky models that SetUpSkyModels may have added, because DrawSky skips
    // index 0. From here on ReleaseStage frees it through the list.
    m_models.insert(m_models.begin(), m_mainModel);
    m_mainModel->ApplyStageView();
    SceneGameState* state = GetSceneGameState();
    const auto& hands = m_mainModel->clockHands;
    if (hands.size() >= 2 && hands[0] != nullptr && hands[1] != nullptr && state != nullptr) {
        m_mainModel->SetClock(state->GetClockHour(), state->GetClockMinute());
    }
    for (int door = 0; door < kDoorCount; ++door) {
        m_mainModel->SetDoorOpen(door, state != nullptr && state->IsDoorOpen(door));
    }
    m_mainModel->shadowProxy = m_shadow;
    LoadStagePropAnimations(stage);
    m_mainModel->StartMotion();
    if (m_shadow != nullptr) m_shadow->StartMotion();
    // Still null unless SetUpLocationModels has chosen a mesh. The dated scene name is tried
    // first, then the base name, so a dated variant without its own mesh uses that of the stage.
    if (m_mainCollision == nullptr) {
        m_mainCollision = LoadCollisionMesh(("col_" + m_sceneName + ".ctc").c_str(), kCollisionFlags);
        if (m_mainCollision == nullptr) {
            m_mainCollision = LoadCollisionMesh(("col_" + m_baseSceneName + ".ctc").c_str(), kCollisionFlags);
        }
    }
    // The time-of-day lighting shows it at night.
    if (m_light != nullptr) m_light->visible = false;
    m_step = &CTaskBG::StepNormal;
    return true;
}

// m_mainModel is set only after the main model and the lights listed for the stage have been
// built; LoadScene reads null there as failure. A missing shadow model is tolerated.
void CTaskBG::BuildStageModels(int32_t stage)
{
    CBgModel* main = BuildModel(m_sceneName + ".zem", true, stage, 0);
    if (main == nullptr) return;
    UpdateStageModel(*main);
    const StageLights lights = LightsOf(stage);
    main->groundShadow = lights.groundShadow;
    bool complete = true;
    // A null name means that the stage has no such light and leaves the complete flag alone; a
    // name whose file is missing clears it.
    auto light = [&](const char* file, int part) -> CBgModel* {
        if (file == nullptr) return nullptr;
        CBgModel* m = BuildModel(file, false, stage, part);
        if (m == nullptr) {
            complete = false;
            pel::log::MissingLine(file, kLog, "stage %d: light model \"%s\" is missing", stage, file);
        } else if (lights.update) {
            UpdateStageModel(*m);
        }
        return m;
    };
    m_light = light(lights.first, 1);
    m_lightAfter = light(lights.after, 2);
    if (stage == 0 || stage == 1) {
        SceneGameState* state = GetSceneGameState();
        const int season = state != nullptr ? state->GetLateNightSeason() : 0;
        m_shadow = BuildModel(CFarmModel_S::GetFileName(season), false, stage, kShadowPart);
        if (m_shadow != nullptr) UpdateStageModel(*m_shadow);
    } else if (!HasOwnModelClass(stage)) {
        m_shadow = BuildModel("shadow_" + m_sceneName + ".zem", false);
    }
    if (!complete) {
        // This model is not in m_models yet, so ReleaseStage would miss it. The lights and the
        // shadow are members and are released there.
        Release(main);
        return;
    }
    // Must be set before the next two calls, which both work on m_mainModel.
    m_mainModel = main;
    SetUpLocationModels();
    AddDoorCollisions(DoorsOf(stage));
}

void CTaskBG::AddDoorCollisions(std::span<const int> doors)
{
    for (int door : doors) {
        const std::string file = m_mainModel->GetDoorCollisionName(door);
        m_mainModel->AddDoorCollision(door, LoadCollisionMesh(file.c_str(), kCollisionFlags));
    }
}

void CTaskBG::ReleaseStage()
{
    // A full pass before any model is freed: the links to the shadow model are cut and
    // OnStageReleased runs while all of them still exist.
    for (CBgModel* m : m_models) {
        if (m == nullptr) continue;
        m->shadowProxy = nullptr;
        m->OnStageReleased();
    }
    // The entries hold indexes into the main model's animations and mean nothing without it.
    m_bgAnims.clear();
    for (CBgModel* m : m_models) Release(m);
    m_models.clear();
    // The lights and the shadow are not in m_models, so they need their own release.
    Release(m_light);
    Release(m_lightAfter);
    Release(m_shadow);
    m_mainModel = m_light = m_lightAfter = m_shadow = nullptr;
    // After the models: their images live in these.
    for (pel::CArc* a : m_archives) Release(a);
    m_archives.clear();
}

// ---- collisions ----

CHit* CTaskBG::LoadCollisionMesh(const char* file, int flags)
{
    // A null name, one that IsSafeResourceName rejects and a file that is not found all return
    // null and add nothing to m_collisions.
    if (file == nullptr || !pel::IsSafeResourceName(file)) return nullptr;
    const std::span<const uint8_t> data = FindFile(file);
    if (data.empty()) return nullptr;
    auto hit = std::unique_ptr<CHit>(CHit::CHitWithFlags(CHit::kSweepList));
    hit->Init(data.data(), data.size(), flags, 0, 0);
    hit->SetName(file);
    hit->m_flags |= CHit::kFlagLoaded;
    m_collisions.push_back(std::move(hit));
    // m_collisions keeps ownership; the pointer is valid until DestroyCollision or ClearCollisions
    // removes the mesh.
    return m_collisions.back().get();
}

// Null can mean that the mesh is already loaded as well as that loading failed. The test asks
// whether the wanted name begins with a stored one: with a.ctc loaded, both a.ctc and a.ctc2 are
// refused.
CHit* CTaskBG::LoadNamedCollision(const char* file, int flags)
{
    if (file == nullptr) return nullptr;
    const std::string_view name(file);
    for (const auto& hit : m_collisions) {
        const std::string& stored = hit->GetName();
        if (name.substr(0, stored.size()) == stored) return nullptr;
    }
    return LoadCollisionMesh(file, flags);
}

// Repeats for a loaded house, stages 41 to 43, what SetUpLocationModels does while loading. It
// goes through LoadNamedCollision, so calling it again does not add the same mesh twice.
void CTaskBG::ApplyHouseFurniture()
{
    const int32_t stage = GetCurrentStageId();
    SceneGameState* state = GetSceneGameState();
    if (stage < 41 || stage > 43 || m_mainModel == nullptr || state == nullptr) return;
    HouseFurnishing house;
    if (!state->GetHouseFurnishing(house)) return;
    m_mainModel->ApplyHouseState(house);
    for (int slot = 0; slot < 5; ++slot) {
        const std::string file = m_mainModel->GetFurnitureCollisionName(slot, house);
        if (!file.empty()) LoadNamedCollision(file.c_str(), kCollisionFlags);
    }
}

// Shows or hides the node and switches the matching chair mesh. The mesh stays loaded and only its
// flag changes, so it can be switched back. On stage 22, OBJ_chair_a is index 10. A node that is
// not a listed chair changes its visibility alone.
void CTaskBG::SetChairEnabled(bool enabled, const char* node)
{
    if (m_mainModel == nullptr || node == nullptr) return;
    pel::CBone* bone = m_mainModel->FindNode(node);
    if (bone == nullptr) return;
    pel::SetNodeVisible(bone, enabled);
    const ChairStage* chairs = ChairsOf(GetCurrentStageId());
    if (chairs == nullptr) return;
    for (int i = 0; i < chairs->count && size_t(i) < m_chairCollisions.size(); ++i) {
        if (ChairNode(i) != node) continue;
        if (CHit* hit = m_chairCollisions[size_t(i)]) {
            if (enabled) hit->m_flags &= ~CHit::kFlagChairOff;
            else hit->m_flags |= CHit::kFlagChairOff;
        }
        return;
    }
}

void CTaskBG::SetNodeVisible(bool on, const char* node)
{
    if (m_mainModel == nullptr || node == nullptr) return;
    if (pel::CBone* bone = m_mainModel->FindNode(node)) pel::SetNodeVisible(bone, on);
}

// Unlike SetNodeVisible, this searches the sky models too, but not the lights or the shadow.
void CTaskBG::SetStageNodeVisible(bool visible, const char* node)
{
    if (node == nullptr) return;
    for (CBgModel* m : m_models) {
        if (pel::CBone* bone = m->FindNode(node)) pel::SetNodeVisible(bone, visible);
    }
}

void CTaskBG::OffsetModels(const Eigen::Vector3f& delta)
{
    for (size_t i = 0; i < GetModelCount(); ++i) {
        if (CBgModel* m = ModelAt(i)) m->m_root.m_translation += delta;
    }
}

// CObjMng and the chair list must drop the pointer before the last line frees the mesh. Other
// copies dangle afterwards, which is why LoadScene sets m_mainCollision to null right after the
// call.
void CTaskBG::DestroyCollision(CHit* hit)
{
    if (hit == nullptr) return;
    if (CObjMng* objects = CObjMng::GetInstance()) objects->ForgetCollision(hit);
    std::erase(m_chairCollisions, hit);
    std::erase_if(m_collisions, [hit](const std::unique_ptr<CHit>& h) { return h.get() == hit; });
}

void CTaskBG::ClearCollisions()
{
    if (CObjMng* objects = CObjMng::GetInstance()) {
        for (const auto& hit : m_collisions) objects->ForgetCollision(hit.get());
    }
    m_chairCollisions.clear();
    m_mainCollision = nullptr;
    m_collisions.clear();
    CHit::ClearAllLists();
}

// ---- per frame ----

void CTaskBG::StepNormal(float dt)
{
    for (CBgModel* m : m_models) {
        m->UpdateEffects();
        // Motion comes before the transforms, and the transforms before the skin matrices, since
        // each works on the result of the one before.
        m->UpdateMotion(dt);
        m->UpdateTransformsFromParent(true);
        m->UpdateSkinMatrices();
    }
    if (m_mainModel != nullptr) m_mainModel->UpdateMain();
    if (m_shadow != nullptr) {
        m_shadow->UpdateMotion(dt);
        m_shadow->UpdateTransformsFromParent(true);
        m_shadow->UpdateSkinMatrices();
    }
    // Only a game camera, not the engine's default one, places the lights.
    const pel::CUICamera* camera = pel::currentUICamera != &pel::defaultUICamera ? pel::currentUICamera : nullptr;
    for (CBgModel* light : {m_light, m_lightAfter}) {
        if (light != nullptr) light->UpdateTransforms(camera, true);
    }
    UpdateBgAnimations(dt);
    for (Footprint& f : m_footprints) f.remaining -= dt;
    // A print with exactly 0 seconds left survives this frame and gets alpha 0.
    std::erase_if(m_footprints, [](const Footprint& f) { return f.remaining < 0.0f; });
}

// ---- drawing ----

void CTaskBG::DrawStage(pel::CContext& context)
{
    const pel::CUICamera* camera = pel::currentUICamera;
    if (camera == nullptr) return;
    for (CBgModel* m : m_models) m->DrawWithMatrices(context, camera->m_viewProjection, camera->m_view);
}

void CTaskBG::DrawSky(pel::CContext& context, const pel::CUICamera* camera)
{
    if (camera == nullptr) return;
    // Starts at 1 because LoadScene puts the main model at index 0.
    for (size_t i = 1; i < GetModelCount(); ++i) {
        if (CBgModel* m = ModelAt(i)) m->DrawWithMatrices(context, camera->m_viewProjection, camera->m_view);
    }
}

void CTaskBG::DrawStageShadow(pel::CContext& context)
{
    const CAppCamera* app = GetActiveUICamera();
    if (app == nullptr) return;
    for (CBgModel* m : m_models) m->DrawShadowCaster(context, app->m_lightViewProjection, app->m_lightView, false);
}

// At hour 3 a stage with an after model uses that one, while a stage without it, such as the farm,
// uses m_light. The result is null when the stage has no lights.
CBgModel* CTaskBG::LightModelAt(int hour) const
{
    if (hour >= 0 && hour <= 5 && m_lightAfter != nullptr) return m_lightAfter;
    return m_light;
}

void CTaskBG::DrawLight(pel::CContext& context)
{
    const pel::CUICamera* camera = pel::currentUICamera;
    SceneGameState* state = GetSceneGameState();
    CBgModel* light = LightModelAt(state != nullptr ? state->GetClockHour() : 6);
    if (camera == nullptr || light == nullptr) return;
    light->DrawWithMatrices(context, camera->m_viewProjection, camera->m_view);
}

// Refills the buffers from the start: visible prints are packed from index 0 without gaps, so the
// count is both the next free slot and the number of instances to draw. Prints of a kind without a
// model or buffer, or beyond the capacity, are left out.
void CTaskBG::FillFootprintBuffers(const pel::CUICamera* camera)
{
    for (FootprintKind& k : m_footprintKinds) k.count = 0;
    // The cast is made only after IsAppCamera confirms the type; with another camera this is null
    // and no print is culled.
    const auto* app = camera != nullptr && camera->IsAppCamera() ? static_cast<const CAppCamera*>(camera) : nullptr;
    for (const Footprint& f : m_footprints) {
        if (f.kind < 0 || size_t(f.kind) >= m_footprintKinds.size()) continue;
        FootprintKind& k = m_footprintKinds[size_t(f.kind)];
        if (k.model == nullptr || k.buffer == nullptr || k.buffer->Elements() == nullptr ||
            k.count >= kFootprintCapacity) {
            continue;
        }
        const pel::geom::Aabb& box = k.model->m_bounds;
        // Radius of the culling sphere, taken from the width of the model's box. With both scales
        // 1 and a width of 2 it is 1 * 1 * 1.3 * 2 = 2.6.
        const float radius =
            k.model->m_root.m_scale.x() * f.scale * kFootprintRadius * (box.max.x() - box.min.x());
        const Eigen::Vector4f sphere(f.world(0, 3), f.world(1, 3), f.world(2, 3), radius);
        if (app != nullptr && !app->IsInFrustum(sphere)) continue;
        STransformBuffer& out = k.buffer->Elements()[k.count++];
        std::memcpy(out.world, f.world.data(), sizeof(out.world));
        // Fades in a straight line: with half of kFootprintSeconds left, alpha is 0.5.
        const float alpha = std::clamp(f.remaining / kFootprintSeconds, 0.0f, 1.0f);
        out.colour[0] = out.colour[1] = out.colour[2] = 1.0f;
        out.colour[3] = alpha;
    }
    for (FootprintKind& k : m_footprintKinds) {
        if (k.count > 0 && k.buffer != nullptr) k.buffer->MarkForUpload();
    }
}

// A null camera means the game's field view or, without one, the current camera. The buffers are
// refilled on each call that has a camera, because culling depends on it.
void CTaskBG::DrawFootprints(pel::CContext& context, const pel::CUICamera* camera)
{
    if (camera == nullptr) {
        CTaskMainGame* game = CTaskMainGame::GetInstance();
        const CAppCamera* field = game != nullptr ? game->GetFieldView() : nullptr;
        camera = field != nullptr ? static_cast<const pel::CUICamera*>(field) : pel::currentUICamera;
    }
    if (camera == nullptr) return;
    FillFootprintBuffers(camera);
    for (FootprintKind& k : m_footprintKinds) {
        if (k.model == nullptr || k.count == 0) continue;
        k.model->DrawInstancedColor(context, *camera, k.buffer.get(), uint32_t(k.count), false);
    }
}

int32_t CTaskBG::GetFootprintInstanceCount(int kind) const
{
    return kind == 0 || kind == 1 ? m_footprintKinds[size_t(kind)].count : 0;
}

const CTaskBG::STransformBuffer* CTaskBG::GetFootprintInstances(int kind) const
{
    if ((kind != 0 && kind != 1) || m_footprintKinds[size_t(kind)].buffer == nullptr) return nullptr;
    return m_footprintKinds[size_t(kind)].buffer->Elements();
}

// ---- footprints ----

Eigen::Matrix4f CTaskBG::FootprintMatrix(const Footprint& print, const Eigen::Vector3f& at) const
{
    // The kind is used as an index without a check, so it must be 0 or 1, as AddFootprint ensures.
    const CAppModel* model = m_footprintKinds[size_t(print.kind)].model.get();
    const float s = print.scale * (model != nullptr ? model->m_root.m_scale.x() : 1.0f);
    // The rotation is stored as x, y, z, w, while Eigen's constructor takes w first. Normalising
    // keeps a rotation that is not of unit length from changing the print's size.
    const Eigen::Quaternionf q(print.rotation.w(), print.rotation.x(), print.rotation.y(), print.rotation.z());
    Eigen::Affine3f m = Eigen::Translation3f(at) * q.normalized() * Eigen::Scaling(s, s, s);
    return m.matrix();
}

// Renews a print that is close enough, or adds a new one. Returns null for an unknown kind or a
// missing model. The pointer refers into m_footprints, so it must not be kept past the next change
// to that list.
CTaskBG::Footprint* CTaskBG::AddFootprint(int32_t kind, const Eigen::Vector3f& position,
                                          const Eigen::Vector4f& rotation, float scale)
{
    if (kind != 0 && kind != 1) return nullptr;
    if (m_footprintKinds[size_t(kind)].model == nullptr) return nullptr;
    // New prints are inserted at the front, so the last one is the one added longest ago.
    if (m_footprints.size() >= size_t(kFootprintCapacity)) m_footprints.pop_back();
    for (Footprint& f : m_footprints) {
        // Each coordinate and each rotation component must differ by less than 0.25: x at 1.0 and
        // 1.2 can match, 1.0 and 1.25 cannot.
        const bool near = ((f.position - position).cwiseAbs().array() < kFootprintMatch).all() &&
                          ((f.rotation - rotation).cwiseAbs().array() < kFootprintMatch).all();
        if (near) {
            f.remaining = kFootprintSeconds;
            return &f;
        }
    }
    Footprint print;
    print.kind = kind;
    print.position = position;
    print.rotation = rotation;
    print.scale = scale;
    // The lift grows with the number of prints, so that overlapping ones do not share a plane:
    // with 100 in the list it is 0.2 + 100 * 0.0005 = 0.25.
    const float lift = kFootprintLift + float(m_footprints.size()) * kFootprintStep;
    print.world = FootprintMatrix(print, position + Eigen::Vector3f(0.0f, lift, 0.0f));
    m_footprints.insert(m_footprints.begin(), print);
    return &m_footprints.front();
}

void CTaskBG::ShiftFootprints(const Eigen::Vector3f& offset)
{
    for (Footprint& f : m_footprints) {
        // Uses the position before the offset is added to it below; with the two lines swapped the
        // offset would count twice.
        f.world = FootprintMatrix(f, f.position + offset + Eigen::Vector3f(0.0f, kFootprintLift, 0.0f));
        f.position += offset;
    }
}

// An archive that fails to load is deleted and leaves the list unchanged. One that loads is
// registered for lookups and belongs to the list; for m_archives, ReleaseStage undoes both.
void CTaskBG::KeepStageArchive(const std::string& path, std::vector<pel::CArc*>& kept)
{
    auto* archive = new pel::CArc(path);
    if (!archive->IsLoaded()) {
        delete archive;
        return;
    }
    if (pel::CArcMng* arcs = pel::CArcMng::GetInstance()) arcs->AddArc(archive);
    kept.push_back(archive);
}
