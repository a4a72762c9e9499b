#include "game/field/cobjmng.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <string>
#include <string_view>

#include <Eigen/Core>

#include "game/chara/charaservices.h"
#include "game/field/cobjball.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldmap.h"
#include "geom/mathkit.h"
#include "render/camera/cappcamera.h"
#include "render/camera/cuicamera.h"
#include "render/model/cappmodel.h"
#include "storage/arc/carcmng.h"
#include "sys/releasedeferred.h"

namespace {

CObjMng* g_created = nullptr;

constexpr float kCellSize = 10.0f;
constexpr float kCellLeft = -145.0f;
constexpr float kCellTop = -105.0f;
constexpr float kGroundLift = 0.1f;
constexpr float kCullMargin = 1.3f;
constexpr float kSwayBlend = 0.1f;
constexpr size_t kSwayListLimit = 21;
constexpr int kFirstMineMap = 61;
constexpr int kNoMap = 573;
constexpr int kObstacleStage = 8;
constexpr const char* kBallModel = "it_common_015_00.zem";
constexpr float kBallThrowScale = 0.75f;
constexpr float kBallThrowLift = 0.5f;
constexpr float kBallGravity = -0.05f;

struct ShadowScale {
    float a = 1.5f;
    float b = 1.5f;
};

// Stage suffixes of columns 0-4 by crop row; rows 24 and up are obstacles.
constexpr int kStageSuffixes[23][5] = {
    {0, 1, 2, 2, 2}, {0, 1, 2, 2, 2}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 4},
    {0, 1, 2, 3, 4}, {0, 1, 2, 2, 2}, {0, 1, 2, 2, 3}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 3}, {0, 1, 2, 2, 2},
    {0, 1, 2, 2, 2}, {0, 1, 2, 2, 2}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 3},
    {0, 1, 2, 3, 3}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4},
};

struct Obstacle {
    const char* name;
    ShadowScale shadow;
};
constexpr Obstacle Big(const char* name) { return {name, {3.2f, 3.2f}}; }
// Rows 24-50, column 0.
constexpr Obstacle kObstacles[27] = {
    {"it_jammer_000_00", {}},         {"it_jammer_001_00", {}},         {"it_jammer_003_00", {0.8f, 1.6f}},
    {"it_jammer_014_00", {}},         {"it_jammer_014_02", {}},         {"it_jammer_015_00", {}},
    Big("it_jammer_004_00"),          Big("it_jammer_004_00"),          Big("it_jammer_004_00"),
    Big("it_jammer_004_00"),          Big("it_jammer_002_00"),          Big("it_jammer_002_00"),
    Big("it_jammer_002_00"),          Big("it_jammer_002_00"),          Big("it_jammer_006_00"),
    Big("it_jammer_006_00"),          Big("it_jammer_006_00"),          Big("it_jammer_006_00"),
    Big("it_jammer_007_00"),          Big("it_jammer_007_00"),          Big("it_jammer_007_00"),
    Big("it_jammer_007_00"),          Big("it_jammer_008_00"),          Big("it_jammer_008_00"),
    Big("it_jammer_008_00"),          Big("it_jammer_008_00"),          {"it_jammer_013_00", {0.0f, 0.0f}},
};

constexpr Obstacle kMineTable[CObjMng::kMineModels] = {
    {"it_common_999_00", {1.0f, 1.0f}}, {"it_crop_garden_01_test", {1.0f, 1.0f}},
    {"it_jammer_010_00", {1.0f, 1.0f}}, {"it_jammer_011_00", {1.5f, 1.5f}},
    {"it_jammer_012_00", {1.85f, 1.85f}}, {"it_jammer_009_00", {1.0f, 1.0f}},
    {"it_common_999_00", {1.0f, 1.0f}},
};

constexpr const char* kSoilNames[CObjMng::kSoilModels] = {"it_crop_garden_00_test", "it_crop_garden_01_test",
                                                           "it_crop_garden_00_test"};

std::string TwoDigits(int n)
{
    std::string s = std::to_string(n);
    return n < 10 ? "0" + s : s;
}

// The model name of crop row `row`, column `column`; empty where the table
// has none.
std::string CropName(int row, int column)
{
    if (row >= 24) return column == 0 ? kObstacles[row - 24].name : std::string();
    if (row == CObjMng::kGrassKind) return column == 1 ? "it_crop_15_00_0a_nonanim" : "it_crop_15_00_0_nonanim";
    if (column == 5) return "it_crop_16_00_0";
    const std::string suffix = std::to_string(kStageSuffixes[row][column]);
    if (row >= 17) return "it_flower_" + TwoDigits(row - 17) + "_00_" + suffix;
    const int number = row == 15 ? 17 : row == 16 ? 18 : row;
    return "it_crop_" + TwoDigits(number) + "_00_" + suffix;
}

ShadowScale CropShadow(int row) { return row >= 24 ? kObstacles[row - 24].shadow : ShadowScale{}; }

std::span<const uint8_t> FindFile(const std::string& name)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    return arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>{};
}

std::unique_ptr<CAppModel> Load(const std::string& fileName, bool registerColor)
{
    const std::span<const uint8_t> image = FindFile(fileName);
    if (image.empty()) return nullptr;
    return std::make_unique<CAppModel>(image, registerColor);
}

void SetShadowScale(CAppModel* model, ShadowScale s)
{
    if (model != nullptr) model->instanceScale = Eigen::Vector3f(s.a, 1.0f, s.b);
}

std::unique_ptr<CObjMng::InstanceBuffer> MakeBuffer(uint32_t capacity)
{
    return std::make_unique<CObjMng::InstanceBuffer>(capacity, nullptr);
}

int CropIndex(int set, int column, int kind) { return (set * CObjMng::kStageColumns + column) * CObjMng::kCropRows + kind; }
int BufferIndex(int kind, int column) { return kind * CObjMng::kStageColumns + column; }

const CAppCamera* FieldCamera()
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    return game != nullptr ? game->GetFieldView() : nullptr;
}

const CAppCamera* UsableCamera()
{
    const pel::CUICamera* c = pel::currentUICamera;
    return c != nullptr && c->IsAppCamera() ? static_cast<const CAppCamera*>(c) : nullptr;
}

// The map objects whose steps sway the grass: the player, the townspeople
// and animals that walk the farm, the ball.
bool SwaysGrass(int id) { return id == 0 || (id >= 46 && id <= 58) || (id >= 68 && id <= 83) || id == 89; }

template <class List>
void ReleaseFinished(List& list)
{
    std::erase_if(list, [](CAppModel* m) {
        if (m == nullptr || !m->pendingRemoval) return false;
        pel::ReleaseDeferred(m);
        return true;
    });
}

// The sway's newest track: a restarted sway keeps the ended track, fading
// out, ahead of it in the list for the blend time, and that one would read
// as ended and restart the sway again every frame of the blend.
bool SwayPlaying(const CAppModel& sway) { return sway.GetMotionIndex() == 0 && sway.GetMotionProgress() < 1.0f; }

void StepModel(CAppModel* m, float dt)
{
    m->Update(dt);
    m->UpdateSkinMatrices();
    m->UpdateTransformsFromParent(true);
    m->UpdateMotion(dt);
}

} // namespace

CObjMng::CObjMng()
{
    m_shadowModel = Load("SHADOW.zem", false);
    if (m_shadowModel != nullptr) m_shadowBuffer = MakeBuffer(kFieldCapacity);

    for (int i = 0; i < kSoilModels; ++i) m_soilModels[size_t(i)] = Load(std::string(kSoilNames[i]) + ".zem", true);
    if (m_soilModels[0] != nullptr) {
        const float scale = m_soilModels[0]->ModelScale();
        for (auto& soil : m_soilModels) {
            if (soil != nullptr) soil->m_root.m_scale = Eigen::Vector3f::Constant(scale);
        }
    }

    for (int set = 0; set < kSeasonSets; ++set) {
        for (int column = 0; column < kStageColumns; ++column) {
            for (int kind = 0; kind < kCropRows; ++kind) {
                const std::string name = CropName(kind, column);
                if (name.empty()) continue;
                std::unique_ptr<CAppModel> model;
                if (set == 1) model = Load(name + "_winter.zem", true);
                if (model == nullptr) model = Load(name + ".zem", true);
                SetShadowScale(model.get(), CropShadow(kind));
                m_cropModels[size_t(CropIndex(set, column, kind))] = std::move(model);
            }
        }
    }
    // A buffer only where some season has a model to draw it with.
    for (int kind = 0; kind < kCropRows; ++kind) {
        for (int column = 0; column < kStageColumns; ++column) {
            if (GetCropModel(0, column, kind) != nullptr || GetCropModel(1, column, kind) != nullptr) {
                m_cropBuffers[size_t(BufferIndex(kind, column))] = MakeBuffer(kFieldCapacity);
            }
        }
    }

    for (int v = 0; v < kMineModels; ++v) {
        m_mineModels[size_t(v)] = Load(std::string(kMineTable[v].name) + ".zem", true);
        SetShadowScale(m_mineModels[size_t(v)].get(), kMineTable[v].shadow);
    }
    for (int i = 0; i < kSoilModels; ++i) {
        if (m_soilModels[size_t(i)] != nullptr) m_soilBuffers[size_t(i)] = MakeBuffer(kFieldCapacity);
    }
    for (int v = 0; v < kMineModels; ++v) {
        if (m_mineModels[size_t(v)] != nullptr) m_mineBuffers[size_t(v)] = MakeBuffer(kMineCapacity);
    }

    const std::span<const uint8_t> motions = FindFile("mo_crop.zem");
    for (auto& sway : m_swayModels) {
        sway = Load("it_crop_15_00_0.zem", true);
        if (sway == nullptr) continue;
        if (!motions.empty()) sway->LoadZemAnimations(motions);
        sway->PlayMotionEx(0, false, kSwayBlend);
        sway->visible = false;
    }

    m_groups.set();
    m_neighbourOffsets = {{0.0f, 0.0f}, {0.0f, 1.0f},  {0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f},
                          {1.0f, 1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}};
    m_tiles.resize(size_t(kCells));
}

CObjMng::~CObjMng()
{
    for (CAppModel*& m : m_cellModels) {
        delete m;
        m = nullptr;
    }
    ReleaseSets();
    if (g_created == this) g_created = nullptr;
}

void CObjMng::ReleaseSets()
{
    for (auto* list : {&m_sets.mapItems, &m_sets.decorations, &m_sets.trees, &m_sets.festivalProps,
                       &m_sets.thrownItems, &m_sets.absorbableItems}) {
        for (CAppModel* m : *list) delete m;
        list->clear();
    }
    for (CAppModel*& m : m_sets.placedItems) {
        delete m;
        m = nullptr;
    }
    for (auto& [key, m] : m_sets.groundItems) delete m;
    m_sets.groundItems.clear();
    delete m_sets.ball;
    m_sets.ball = nullptr;
}

void CObjMng::Create()
{
    if (GetInstance() == nullptr) g_created = new (std::nothrow) CObjMng;
}

void CObjMng::Destroy()
{
    if (g_created != nullptr && GetInstance() == g_created) delete g_created;
    g_created = nullptr;
}

float CObjMng::RandomFloat(float x)
{
    const float oneToTwo = std::bit_cast<float>(0x3F800000u | (Random() >> 9));
    return (oneToTwo - 1.0f) * x;
}

void CObjMng::SetFlag(int bit, bool on)
{
    if (bit >= 0 && bit < kDrawGroups) m_groups.set(size_t(bit), on);
}

bool CObjMng::TestFlag(int bit) const { return bit >= 0 && bit < kDrawGroups && m_groups.test(size_t(bit)); }

void CObjMng::ReleaseCellModel(int column, int row)
{
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
    CAppModel*& slot = m_cellModels[size_t(row * kColumns + column)];
    pel::ReleaseDeferred(slot);
    slot = nullptr;
    m_cellChanged = true;
}

void CObjMng::ReleaseAllCellModels()
{
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) ReleaseCellModel(column, row);
    }
}

void CObjMng::SetRebuildFlag() { m_cellChanged = true; }

void CObjMng::HideDecorationModels() { ResetGrassAnimation(); }

void CObjMng::ResetGrassAnimation()
{
    for (auto& sway : m_swayModels) {
        if (sway != nullptr) sway->visible = false;
    }
    m_grassWalkers.clear();
    m_grassSways.clear();
    m_nextSwaySlot = 0;
}

CAppModel* CObjMng::GetCropModel(int set, int column, int kind) const
{
    if (set < 0 || set >= kSeasonSets || column < 0 || column >= kStageColumns || kind < 0 || kind >= kCropRows) {
        return nullptr;
    }
    return m_cropModels[size_t(CropIndex(set, column, kind))].get();
}

CAppModel* CObjMng::GetMineModel(int value) const
{
    return value >= 0 && value < kMineModels ? m_mineModels[size_t(value)].get() : nullptr;
}

CAppModel* CObjMng::GetSoilModel(int index) const
{
    return index >= 0 && index < kSoilModels ? m_soilModels[size_t(index)].get() : nullptr;
}

CAppModel* CObjMng::GetSwayModel(int slot) const
{
    return slot >= 0 && slot < kSwayModels ? m_swayModels[size_t(slot)].get() : nullptr;
}

uint32_t CObjMng::GetCropCount(int kind, int column) const
{
    if (kind < 0 || kind >= kCropRows || column < 0 || column >= kStageColumns) return 0;
    return m_cropCounts[size_t(BufferIndex(kind, column))];
}

const CObjMng::STransformBuffer* CObjMng::GetCropInstances(int kind, int column) const
{
    if (kind < 0 || kind >= kCropRows || column < 0 || column >= kStageColumns) return nullptr;
    const auto& b = m_cropBuffers[size_t(BufferIndex(kind, column))];
    return b != nullptr ? b->Elements() : nullptr;
}

uint32_t CObjMng::GetSoilCount(int index) const
{
    return index >= 0 && index < kSoilModels ? m_soilCounts[size_t(index)] : 0;
}

const CObjMng::STransformBuffer* CObjMng::GetSoilInstances(int index) const
{
    if (index < 0 || index >= kSoilModels || m_soilBuffers[size_t(index)] == nullptr) return nullptr;
    return m_soilBuffers[size_t(index)]->Elements();
}

uint32_t CObjMng::GetMineCount(int value) const
{
    return value >= 0 && value < kMineModels ? m_mineCounts[size_t(value)] : 0;
}

const CObjMng::STransformBuffer* CObjMng::GetMineInstances(int value) const
{
    if (value < 0 || value >= kMineModels || m_mineBuffers[size_t(value)] == nullptr) return nullptr;
    return m_mineBuffers[size_t(value)]->Elements();
}

const CObjMng::STransformBuffer* CObjMng::GetShadowInstances() const
{
    return m_shadowBuffer != nullptr ? m_shadowBuffer->Elements() : nullptr;
}

bool CObjMng::WriteInstance(InstanceBuffer* buffer, uint32_t& count, uint32_t capacity, const CAppModel& model,
                            float x, float y, float z, float yawDegrees, bool uniformModelScale, bool test)
{
    if (buffer == nullptr || buffer->Elements() == nullptr || count >= capacity) return false;
    const float dataScale = model.ModelScale();
    const Eigen::Vector3f scale =
        uniformModelScale ? Eigen::Vector3f::Constant(dataScale) : Eigen::Vector3f(model.m_root.m_scale * dataScale);
    if (test) {
        const CAppCamera* camera = FieldCamera();
        const float width = model.m_bounds.max.x() - model.m_bounds.min.x();
        const float radius = width * dataScale * (uniformModelScale ? 1.0f : model.m_root.m_scale.x()) * kCullMargin;
        if (camera != nullptr && !camera->IsInFrustum({x, y, z, radius})) return false;
    }
    const float yaw = yawDegrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(yaw), s = std::sin(yaw);
    Eigen::Matrix4f world = Eigen::Matrix4f::Identity();
    world(0, 0) = c * scale.x();
    world(0, 2) = s * scale.z();
    world(1, 1) = scale.y();
    world(2, 0) = -s * scale.x();
    world(2, 2) = c * scale.z();
    world(0, 3) = x;
    world(1, 3) = y;
    world(2, 3) = z;
    std::memcpy(buffer->Elements()[count].world, world.data(), sizeof(STransformBuffer));
    ++count;
    return true;
}

void CObjMng::WriteShadow(const CAppModel& model, float x, float y, float z, float yawDegrees)
{
    if (m_shadowBuffer == nullptr || m_shadowBuffer->Elements() == nullptr || m_shadowCount >= kFieldCapacity) return;
    const float yaw = yawDegrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(yaw), s = std::sin(yaw);
    const Eigen::Vector3f& k = model.instanceScale;
    Eigen::Matrix4f world = Eigen::Matrix4f::Identity();
    world(0, 0) = c * k.x();
    world(0, 2) = s * k.z();
    world(1, 1) = k.y();
    world(2, 0) = -s * k.x();
    world(2, 2) = c * k.z();
    world(0, 3) = x;
    world(1, 3) = y;
    world(2, 3) = z;
    std::memcpy(m_shadowBuffer->Elements()[m_shadowCount].world, world.data(), sizeof(STransformBuffer));
    ++m_shadowCount;
}

bool CObjMng::HasSway(int column, int row, int* slot) const
{
    for (const GrassSway& s : m_grassSways) {
        if (s.column == column && s.row == row) {
            if (slot != nullptr) *slot = s.slot;
            return true;
        }
    }
    return false;
}

void CObjMng::Update(float dt)
{
    BuildCropInstances();
    BuildSoilInstances();
    m_cellChanged = false;
    BuildMineInstances();

    for (CAppModel* m : m_sets.decorations) {
        m->UpdateSkinMatrices();
        m->UpdateTransformsFromParent(true);
        m->UpdateMotion(dt);
    }
    for (auto* list : {&m_sets.trees, &m_sets.festivalProps, &m_sets.thrownItems}) {
        for (CAppModel* m : *list) StepModel(m, dt);
    }
    for (CAppModel* m : m_sets.absorbableItems) {
        m->Update(dt);
        m->UpdateSkinMatrices();
        m->UpdateTransforms(pel::currentUICamera, true);
        m->UpdateMotion(dt);
    }

    ReleaseFinished(m_sets.absorbableItems);
    ReleaseFinished(m_sets.trees);
    // A thrown item's last report runs here, on the game thread, not where
    // the deferred release deletes it.
    for (CAppModel* m : m_sets.thrownItems) {
        if (auto* thrown = m != nullptr && m->pendingRemoval ? dynamic_cast<CObjItemThrow*>(m) : nullptr) {
            thrown->RunDestroyCallback();
        }
    }
    ReleaseFinished(m_sets.thrownItems);
    std::erase_if(m_sets.groundItems, [](const auto& entry) {
        if (entry.second == nullptr || !entry.second->pendingRemoval) return false;
        pel::ReleaseDeferred(entry.second);
        return true;
    });

    for (int i = 0; i < kMoleSlots; ++i) {
        CObjMole* mole = GetMole(i);
        if (CAppModel* m = mole != nullptr ? mole->GetModel() : nullptr) StepModel(m, dt);
    }
    if (m_mapId == kFarmMap) {
        for (auto& sway : m_swayModels) {
            if (sway == nullptr) continue;
            sway->Update(dt);
            sway->UpdateMotion(dt);
            sway->UpdateTransformsFromParent(true);
            sway->UpdateSkinMatrices();
        }
    }
    if (CAppModel* ball = m_sets.ball) {
        ball->Update(dt);
        ball->UpdateTransformsFromParent(true);
    }
}

void CObjMng::SpawnBall(int mapId, const WorldPos& position, const WorldPos& velocity)
{
    ReleaseBall();
    const std::span<const uint8_t> image = FindFile(kBallModel);
    if (image.empty()) return;
    auto* ball = new CObjBall(image, true);
    ball->m_root.m_translation = Eigen::Vector3f(position.x, position.y, position.z);
    ball->UpdateTransformsFromParent(true);
    ball->StartPhysics(false);
    CBall* body = ball->GetBody();
    if (velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f) {
        body->AddVelocity(CBall::Vector(velocity.x * kBallThrowScale, kBallThrowLift, velocity.z * kBallThrowScale, 0.0f));
    }
    body->SetGravity(kBallGravity);
    ball->SetMapId(mapId);
    m_sets.ball = ball;
}

void CObjMng::ReleaseBall()
{
    pel::ReleaseDeferred(m_sets.ball);
    m_sets.ball = nullptr;
}

void CObjMng::BuildCropInstances()
{
    const SceneGameState* view = GetSceneGameState();
    if (view == nullptr || !view->GetFieldCells(m_tiles)) std::fill(m_tiles.begin(), m_tiles.end(), FieldCellState{});
    const int set = view != nullptr && view->GetLateNightSeason() == 3 ? 1 : 0;

    for (auto& model : m_cropModels) {
        if (model != nullptr) model->userFlag = false;
    }
    for (auto& buffer : m_cropBuffers) {
        if (buffer != nullptr) buffer->MarkForUpload();
    }
    m_cropCounts.fill(0);
    m_shadowCount = 0;
    if (m_shadowBuffer != nullptr) m_shadowBuffer->MarkForUpload();

    m_mapId = GetCharaServices()->GetRuleMapId();
    if (m_mapId != kFarmMap) return;

    const size_t holeBuffer = size_t(BufferIndex(kHoleKind, 0));
    for (int i = 0; i < kMoleSlots; ++i) {
        CObjMole* mole = GetMole(i);
        const CAppModel* m = mole != nullptr ? mole->GetModel() : nullptr;
        CAppModel* hole = GetCropModel(0, 0, kHoleKind);
        if (m == nullptr || !m->visible || hole == nullptr) continue;
        const Eigen::Vector3f& at = m->m_root.m_translation;
        WriteInstance(m_cropBuffers[holeBuffer].get(), m_cropCounts[holeBuffer], kFieldCapacity, *hole, at.x(),
                      kGroundLift, at.z(), 0.0f, false, false);
        hole->userFlag = true;
    }

    UpdateGrassAnimation();

    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const FieldCellState& tile = m_tiles[size_t(r * kColumns + c)];
            int swaySlot = 0;
            if (tile.kind == kGrassKind && HasSway(c, r, &swaySlot)) {
                if (tile.stage == 0) {
                    if (CAppModel* sway = GetSwayModel(swaySlot)) sway->visible = false;
                }
                continue;
            }
            // Tiles come from saves: a kind or stage outside the tables shows nothing.
            if (tile.stage <= 0 || tile.kind < 0 || tile.kind >= kCropRows) continue;
            const bool shadow = tile.stage != 1 && tile.kind != kGrassKind;
            float x = kCellSize * float(c) + kCellLeft;
            float z = kCellSize * float(r) + kCellTop;
            float yaw = 0.0f;
            int column = 0;
            if (tile.stage == kObstacleStage) {
                if (tile.kind >= 30 && tile.kind <= 49) {
                    if ((tile.kind - 30) % 4 != 0) continue;
                    x += 5.0f;
                    z += 5.0f;
                }
                yaw = 105.0f + 35.0f * float(c) * float(r);
            } else {
                if (tile.soil == 3) continue;
                column = tile.stage - 1;
                if (column >= kStageColumns) continue;
            }
            CAppModel* model = GetCropModel(set, column, tile.kind);
            if (model == nullptr) continue;
            model->userFlag = true;
            const size_t b = size_t(BufferIndex(tile.kind, column));
            if (WriteInstance(m_cropBuffers[b].get(), m_cropCounts[b], kFieldCapacity, *model, x, kGroundLift, z, yaw,
                              false, true) &&
                shadow) {
                WriteShadow(*model, x, kGroundLift, z, yaw);
            }
        }
    }
}

void CObjMng::BuildSoilInstances()
{
    const SceneGameState* view = GetSceneGameState();
    if (view == nullptr || !view->GetFieldCells(m_tiles)) std::fill(m_tiles.begin(), m_tiles.end(), FieldCellState{});
    for (auto& buffer : m_soilBuffers) {
        if (buffer != nullptr) buffer->MarkForUpload();
    }
    m_soilCounts.fill(0);
    if (GetCharaServices()->GetRuleMapId() != kFarmMap) return;
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const int state = m_tiles[size_t(r * kColumns + c)].soil;
            if (state != 1 && state != 2) continue;
            const CAppModel* model = m_soilModels[size_t(state - 1)].get();
            if (model == nullptr) continue;
            WriteInstance(m_soilBuffers[size_t(state - 1)].get(), m_soilCounts[size_t(state - 1)], kFieldCapacity,
                          *model, kCellSize * float(c) + kCellLeft, 0.0f, kCellSize * float(r) + kCellTop, 0.0f, true,
                          true);
        }
    }
}

void CObjMng::BuildMineInstances()
{
    const SceneGameState* view = GetSceneGameState();
    if (view == nullptr || !view->GetMineCells(m_mineCells, m_mineColumns, m_mineRows)) {
        m_mineCells.clear();
        m_mineColumns = m_mineRows = 0;
    }
    for (auto& model : m_mineModels) {
        if (model != nullptr) model->userFlag = false;
    }
    for (auto& buffer : m_mineBuffers) {
        if (buffer != nullptr) buffer->MarkForUpload();
    }
    m_mineCounts.fill(0);
    const int32_t mapId = GetCharaServices()->GetRuleMapId();
    if (mapId < kFirstMineMap || mapId >= kNoMap) return;
    if (m_shadowBuffer != nullptr) m_shadowBuffer->MarkForUpload();
    m_shadowCount = 0;
    const WorldPos* origin = GetCurrentMapOrigin();
    const WorldPos o = origin != nullptr ? *origin : WorldPos{};
    if (size_t(m_mineColumns) * size_t(m_mineRows) > m_mineCells.size()) return;
    for (int i = 0; i < m_mineRows; ++i) {
        for (int j = 0; j < m_mineColumns; ++j) {
            const int v = m_mineCells[size_t(i) * size_t(m_mineColumns) + size_t(j)];
            // Floors come from saves: only the object values 1-5 show.
            if (v < 1 || v > 5) continue;
            CAppModel* model = m_mineModels[size_t(v)].get();
            if (model == nullptr) continue;
            model->userFlag = true;
            const float x = o.x + 10.0f + kCellSize * float(j) + 5.0f;
            const float z = o.z + 35.0f + kCellSize * float(i) + 5.0f;
            const float yaw = v == 4 ? 105.0f + 35.0f * float(i) * float(j) : 0.0f;
            if (WriteInstance(m_mineBuffers[size_t(v)].get(), m_mineCounts[size_t(v)], kMineCapacity, *model, x,
                              kGroundLift, z, yaw, false, true) &&
                (v == 3 || v == 4)) {
                WriteShadow(*model, x, kGroundLift, z, yaw);
            }
        }
    }
}

void CObjMng::UpdateGrassAnimation()
{
    const SceneGameState* view = GetSceneGameState();
    if (view == nullptr) return;
    for (int id = 0; id <= 89; ++id) {
        if (!SwaysGrass(id)) continue;
        MapPosition at;
        if (!view->GetMapObjectPosition(id, at)) continue;
        const int32_t px = int32_t(at.x), pz = int32_t(at.y);
        const WorldPos world = MapToWorldPosCur(px, pz);
        int32_t column = 0, row = 0;
        if (!view->GetFieldCellAt(world.x, world.z, column, row)) continue;
        if (column < 0 || column >= kColumns || row < 0 || row >= kRows) continue;
        const FieldCellState& tile = m_tiles[size_t(row * kColumns + column)];
        if (tile.kind != kGrassKind || tile.stage == 0 || tile.stage == 7) continue;

        auto walker = std::find_if(m_grassWalkers.begin(), m_grassWalkers.end(),
                                   [id](const GrassWalker& w) { return w.object == id; });
        if (walker != m_grassWalkers.end()) {
            if (walker->x == px && walker->z == pz) continue;
            walker->x = px;
            walker->z = pz;
        } else {
            m_grassWalkers.push_back({id, px, pz});
        }

        int slot = 0;
        if (HasSway(column, row, &slot)) {
            CAppModel* sway = GetSwayModel(slot);
            if (sway != nullptr && !SwayPlaying(*sway)) {
                sway->visible = true;
                sway->PlayMotionEx(0, false, kSwayBlend);
                sway->SetMotionFrame(0.0f);
            }
            continue;
        }
        slot = m_nextSwaySlot;
        if (CAppModel* sway = GetSwayModel(slot)) {
            sway->m_root.m_translation = Eigen::Vector3f(kCellSize * float(column) + kCellLeft, kGroundLift,
                                                         kCellSize * float(row) + kCellTop);
            sway->visible = true;
            sway->PlayMotionEx(0, false, kSwayBlend);
        }
        m_grassSways.push_back({slot, column, row});
        m_nextSwaySlot = (slot + 1) % kSwayModels;
        if (m_grassSways.size() >= kSwayListLimit) m_grassSways.pop_front();
    }
}

bool CObjMng::PropShownNow(const CAppModel& prop) const
{
    return (prop.objectFlags & kPropNightOnly) == 0 || m_night;
}

void CObjMng::DrawSingle(pel::CContext& context, CAppModel* model)
{
    const pel::CUICamera* camera = pel::currentUICamera;
    if (model == nullptr || camera == nullptr) return;
    model->DrawWithMatrices(context, camera->m_viewProjection, Eigen::Matrix4f::Identity());
}

void CObjMng::DrawSingleShadow(pel::CContext& context, CAppModel* model)
{
    const CAppCamera* camera = UsableCamera();
    if (model == nullptr || camera == nullptr) return;
    model->DrawShadowCaster(context, camera->m_lightViewProjection, camera->m_lightView, false);
}

void CObjMng::Draw(pel::CContext& context)
{
    const pel::CUICamera* camera = pel::currentUICamera;
    if (camera == nullptr) return;
    if (m_groups.test(kGroupSoil)) {
        for (int i = 0; i < kSoilModels; ++i) {
            if (m_soilModels[size_t(i)] == nullptr || m_soilCounts[size_t(i)] == 0) continue;
            m_soilModels[size_t(i)]->DrawInstancedColor(context, *camera, m_soilBuffers[size_t(i)].get(),
                                                        m_soilCounts[size_t(i)], false);
        }
    }
    if (m_shadowModel != nullptr && m_shadowCount != 0) {
        m_shadowModel->DrawInstancedColor(context, *camera, m_shadowBuffer.get(), m_shadowCount, false);
    }
    if (m_groups.test(kGroupCrops)) {
        for (int set = 0; set < kSeasonSets; ++set) {
            for (int column = 0; column < kStageColumns; ++column) {
                for (int kind = 0; kind < kCropRows; ++kind) {
                    CAppModel* model = GetCropModel(set, column, kind);
                    if (model == nullptr || !model->GetUserFlag()) continue;
                    const size_t b = size_t(BufferIndex(kind, column));
                    // The grass's depth came from the pre-depth pass.
                    model->DrawInstancedColor(context, *camera, m_cropBuffers[b].get(), m_cropCounts[b],
                                              kind == kGrassKind);
                }
            }
        }
    }
    if (m_groups.test(kGroupMine)) {
        for (int v = 0; v < kMineModels; ++v) {
            CAppModel* model = m_mineModels[size_t(v)].get();
            if (model == nullptr || !model->GetUserFlag() || m_mineCounts[size_t(v)] == 0) continue;
            model->DrawInstancedColor(context, *camera, m_mineBuffers[size_t(v)].get(), m_mineCounts[size_t(v)], false);
        }
    }
    if (m_groups.test(kGroupMapItems)) {
        for (CAppModel* m : m_sets.mapItems) DrawSingle(context, m);
    }
    if (m_groups.test(kGroupAbsorbable)) {
        for (CAppModel* m : m_sets.absorbableItems) DrawSingle(context, m);
    }
    if (m_groups.test(kGroupDecorations)) {
        for (CAppModel* m : m_sets.decorations) DrawSingle(context, m);
        for (CAppModel* m : m_sets.trees) DrawSingle(context, m);
    }
    if (m_groups.test(kGroupProps)) {
        for (CAppModel* m : m_sets.festivalProps) {
            if (m != nullptr && (m->objectFlags & kPropFieldPass) != 0 && PropShownNow(*m)) DrawSingle(context, m);
        }
        for (CAppModel* m : m_sets.thrownItems) DrawSingle(context, m);
    }
    if (m_groups.test(kGroupGround)) {
        for (auto& [key, m] : m_sets.groundItems) DrawSingle(context, m);
    }
    if (m_groups.test(kGroupPlaced)) {
        for (CAppModel* m : m_sets.placedItems) DrawSingle(context, m);
    }
    for (int i = 0; i < kMoleSlots; ++i) {
        CObjMole* mole = GetMole(i);
        DrawSingle(context, mole != nullptr ? mole->GetModel() : nullptr);
    }
    if (m_mapId == kFarmMap) {
        for (auto& sway : m_swayModels) DrawSingle(context, sway.get());
    }
    DrawSingle(context, m_sets.ball);
}

void CObjMng::DrawSecondPass(pel::CContext& context)
{
    if (!m_groups.test(kGroupProps)) return;
    for (CAppModel* m : m_sets.festivalProps) {
        if (m != nullptr && (m->objectFlags & kPropSecondPass) != 0 && PropShownNow(*m)) DrawSingle(context, m);
    }
}

void CObjMng::DrawShadow(pel::CContext& context)
{
    // Without a camera that carries the light there is no shadow view.
    if (UsableCamera() == nullptr) return;
    if (m_groups.test(kGroupProps)) {
        for (CAppModel* m : m_sets.festivalProps) {
            if (m != nullptr && PropShownNow(*m)) DrawSingleShadow(context, m);
        }
        for (CAppModel* m : m_sets.thrownItems) DrawSingleShadow(context, m);
    }
    if (m_groups.test(kGroupMapItems)) {
        for (CAppModel* m : m_sets.mapItems) DrawSingleShadow(context, m);
    }
    DrawSingleShadow(context, m_sets.ball);
}

void CObjMng::DrawBallSilhouette(pel::CContext& context)
{
    const pel::CUICamera* camera = pel::currentUICamera;
    if (m_sets.ball == nullptr || camera == nullptr) return;
    m_sets.ball->DrawSilhouette(context, camera->m_viewProjection, camera->m_view);
}

void CObjMng::DrawPreDepth(pel::CContext& context)
{
    const pel::CUICamera* camera = pel::currentUICamera;
    if (camera == nullptr) return;
    for (int set = 0; set < kSeasonSets && m_groups.test(kGroupCrops); ++set) {
        for (int column = 0; column < kStageColumns; ++column) {
            CAppModel* model = GetCropModel(set, column, kGrassKind);
            if (model == nullptr || !model->GetUserFlag()) continue;
            const size_t b = size_t(BufferIndex(kGrassKind, column));
            model->DrawAlphaDepthInstanced(context, *camera, m_cropBuffers[b].get(), m_cropCounts[b]);
        }
    }
    for (auto& sway : m_swayModels) {
        if (sway != nullptr) sway->DrawAlphaDepth(context, camera->m_viewProjection, camera->m_view);
    }
}

void CObjMole::SwitchAction(int kind)
{
    for (const std::unique_ptr<CMoleAction>& action : m_actions) {
        if (action->GetKind() == kind) {
            if (m_current != nullptr) {
                m_current->Leave();
            }
            m_current = action.get();
            m_current->Enter();
            return;
        }
    }
}
