#include "game/field/cobjmng.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <string>
#include <string_view>

#include <Eigen/Core>

#include "game/chara/charaservices.h"
#include "game/chara/chit.h"
#include "game/chara/itemmodel.h"
#include "game/field/cobjabsorbableitem.h"
#include "game/field/cobjball.h"
#include "game/field/cobjtree.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldmap.h"
#include "game/field/fieldrandom.h"
#include "game/field/scenegamestate.h"
#include "game/field/cbgmodel.h"
#include "geom/mathkit.h"
#include "render/camera/cappcamera.h"
#include "render/camera/cuicamera.h"
#include "render/model/cappmodel.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "storage/save/csavemodel.h"
#include "sys/base/log.h"
#include "sys/releasedeferred.h"
#include "sys/sound/gamesound.h"
#include "ui/gamestateview.h"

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

// The map objects whose steps sway the grass: the player, the townspeople
// and animals that walk the farm, the ball.
bool SwaysGrass(int id) { return id == 0 || (id >= 46 && id <= 58) || (id >= 68 && id <= 83) || id == 89; }

template <class List>
void ReleaseFinished(List& list)
{
    std::erase_if(list, [](CAppModel* m) {
        if (m == nullptr || !m->pendingRemoval) return false;
        if (m->hitBody != nullptr) m->hitBody->FollowTransform(nullptr);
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

constexpr const char* kFallbackModel = "it_common_999_00";
constexpr const char* kFallbackModelFile = "it_common_999_00.zem";
constexpr const char* kMoleModel = "an_024_00";
constexpr const char* kHoneyNode = "OBJ_honey";
constexpr float kItemFallbackScale = 0.5f;
constexpr float kEggFallbackScale = 0.25f;
constexpr float kPopSpread = 0.2f;
constexpr float kPopLift = 1.5f;
constexpr float kPopRadius = 2.8f;
constexpr float kBoxGravity = -0.075f;
constexpr uint32_t kSePop = 0x40090;
constexpr float kMotionBlend = 0.1f;
constexpr float kMobFrames = 480.0f;
constexpr float kStillBallReach = 5.0f;
constexpr int kMinRuleMap = 10;
constexpr int kNoRuleMap = 0;
constexpr int kThrowFallbackItem = 0;
constexpr uint32_t kPropNoColorChange = 0x10;
constexpr int kWinterSeason = 3;
constexpr uint32_t kMobRandomFrame = 0x1;

struct ModelRow {
    std::string name;
    ShadowScale scale;
};

std::string Numbered(const char* prefix, int n, const char* suffix)
{
    const std::string digits = std::to_string(n);
    return prefix + std::string(3 - std::min<size_t>(3, digits.size()), '0') + digits + suffix;
}

// Kinds 0..34 of the map items; the shadow scale is 1.5 unless noted.
ModelRow MapItemRow(int kind)
{
    if (kind <= 4) return {Numbered("it_common_", 83 + kind, "_00"), {}};
    if (kind <= 12) return {"it_common_088_00", {}};
    switch (kind) {
    case 13: return {"it_common_081_00", {}};
    case 14: return {"it_flower_00_00_3", {}};
    case 15: return {"it_flower_01_00_3", {}};
    case 16: return {"it_flower_02_00_4", {}};
    case 17: return {"it_flower_04_00_4", {}};
    case 18: return {"it_jammer_003_00", {0.8f, 1.6f}};
    case 19: return {"it_jammer_006_00", {3.5f, 3.5f}};
    case 20: return {"it_jammer_007_00", {3.5f, 3.5f}};
    case 21: return {"it_jammer_005_00", {3.5f, 3.5f}};
    case 22: return {"it_common_090_00", {}};
    case 23: return {"it_common_091_00", {}};
    case 24: return {"it_flower_05_00_4", {}};
    case 34: return {"it_common_015_00", {}};
    default: return {kFallbackModel, {}};
    }
}

// The "MMOB" kinds 0..15.
std::string DecorationName(int kind)
{
    switch (kind) {
    case 0: return kFallbackModel;
    case 1: return "mapmob_butterfly_00";
    case 2: return "mapmob_butterfly_01";
    case 3: return "it_festival_014_00";
    default: break;
    }
    static constexpr const char* kSeasons[4] = {"", "_summer", "_autumn", "_winter"};
    const int tree = (kind - 4) / 4;
    return "honeytree_0" + std::to_string(tree) + kSeasons[(kind - 4) % 4];
}

// The festival kinds 0..65; rows 50-56 are the mine table's.
ModelRow FestivalRow(int kind)
{
    const ShadowScale one{1.0f, 1.0f};
    if (kind <= 17) return {Numbered("it_festival_", kind, "_00"), one};
    if (kind >= 24 && kind <= 37) return {Numbered("it_festival_", kind - 4, "_00"), one};
    if (kind >= 50 && kind <= 56) return {kMineTable[kind - 50].name, kMineTable[kind - 50].shadow};
    switch (kind) {
    case 18: return {"it_festival_017_00_light", one};
    case 19: return {"it_festival_018_00", one};
    case 20: return {"it_festival_018_00_light", one};
    case 21: return {"it_festival_034_00", one};
    case 22: return {"it_festival_036_00", one};
    case 23: return {"it_festival_037_00", one};
    case 38: return {"it_festival_035_00", one};
    case 39: return {"it_festival_038_00", one};
    case 40: return {"it_festival_039_00", one};
    case 41: return {"it_festival_040_00", one};
    case 42: return {"it_common_008_00", one};
    case 43: return {"it_common_009_01", one};
    case 44: return {"it_common_052_00", one};
    default: return {kFallbackModel, one};
    }
}

// The model image of an item, or of the fallback (`fallback` set) when the
// item has no name or the archives lack its file; empty when neither is.
std::span<const uint8_t> ItemImage(int item, bool& fallback)
{
    const std::string name = GetCharaServices()->GetItemModelName(item);
    std::span<const uint8_t> image = name.empty() ? std::span<const uint8_t>{} : FindFile(name + ".zem");
    fallback = image.empty();
    if (fallback) image = FindFile(kFallbackModelFile);
    return image;
}

Eigen::Vector3f At(const WorldPos& p) { return {p.x, p.y, p.z}; }

Eigen::Vector4f Yaw(float radians)
{
    return {0.0f, std::sin(radians * 0.5f), 0.0f, std::cos(radians * 0.5f)};
}

float Degrees(float d) { return d * std::numbers::pi_v<float> / 180.0f; }

bool Tumbles(int item)
{
    return !((item >= 23 && item <= 29) || (item >= 36 && item <= 59) || (item >= 262 && item <= 279) ||
             item == 375);
}

// A released model's collision never reads its freed matrix.
void ReleaseObject(CAppModel* model)
{
    if (model == nullptr) return;
    if (model->hitBody != nullptr) model->hitBody->FollowTransform(nullptr);
    model->hitBody = nullptr;
    pel::ReleaseDeferred(model);
}

// Keeps the list at its limit, oldest first out.
template <class List>
void Trim(List& list)
{
    while (list.size() > CObjMng::kListLimit) {
        ReleaseObject(list.front());
        list.erase(list.begin());
    }
}

void ShowNode(CAppModel& model, const char* name, bool shown)
{
    if (pel::CBone* node = model.FindNode(name)) pel::SetNodeVisible(node, shown);
}

// The "MMOB" record's fields; false for a record too short to hold them.
struct MobRecord {
    Eigen::Vector3f position;
    float yaw = 0.0f;
    int kind = 0;
    uint16_t flags = 0;
};

bool ReadMob(std::span<const uint8_t> r, MobRecord& out)
{
    if (r.size() < 22) return false;
    float v[4];
    std::memcpy(v, r.data(), sizeof v);
    out.position = {v[0], v[1], v[2]};
    out.yaw = v[3];
    out.kind = int(int16_t(r[16] | (r[17] << 8)));
    out.flags = uint16_t(r[20] | (r[21] << 8));
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]);
}

// A decoration's place, turn, looping motion and start frame.
void PlaceMob(CAppModel& model, const MobRecord& mob)
{
    model.m_root.m_rotation = Yaw(Degrees(mob.yaw));
    model.m_root.m_translation = mob.position;
    model.PlayMotion(0, kMotionBlend);
    model.cullEnabled = false;
    if ((mob.flags & kMobRandomFrame) != 0) model.SetMotionFrame(CObjMng::RandomFloat(kMobFrames));
}

} // namespace

CObjMng::CObjMng() : m_stash(std::make_unique<StashLists>())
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
    // At its end the manager deletes at once; collisions still let go first.
    const auto drop = [](CAppModel* m) {
        if (m != nullptr && m->hitBody != nullptr) m->hitBody->FollowTransform(nullptr);
        delete m;
    };
    for (auto* list : {&m_sets.mapItems, &m_sets.decorations, &m_sets.trees, &m_sets.festivalProps,
                       &m_sets.thrownItems, &m_sets.absorbableItems}) {
        for (CAppModel* m : *list) drop(m);
        list->clear();
    }
    for (CAppModel*& m : m_sets.placedItems) {
        drop(m);
        m = nullptr;
    }
    for (auto& [key, m] : m_sets.groundItems) drop(m);
    m_sets.groundItems.clear();
    drop(m_sets.ball);
    m_sets.ball = nullptr;
    for (CObjMole*& mole : m_moles) {
        drop(mole);
        mole = nullptr;
    }
    m_honeySlots.fill({});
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

std::string CObjMng::CropModelName(int row, int column)
{
    if (row < 0 || row >= kCropRows || column < 0 || column >= kStageColumns) return {};
    return CropName(row, column);
}

Eigen::Vector2f CObjMng::CropShadowSize(int row)
{
    const ShadowScale s = row >= 0 && row < kCropRows ? CropShadow(row) : ShadowScale{};
    return {s.a, s.b};
}

float CObjMng::RandomFloat(float x) { return (RandomOneToTwo() - 1.0f) * x; }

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
    for (HoneySlot& slot : m_honeySlots) {
        if (slot.tree != nullptr && slot.tree->pendingRemoval) slot = {};
    }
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
    const CAppCamera* camera = GetActiveUICamera();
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
    if (GetActiveUICamera() == nullptr) return;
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

// --- Absorbable items and eggs ---------------------------------------------

CObjAbsorbableItem* CObjMng::CreateAbsorbableItem(int item, int variant, bool substitute)
{
    const SceneGameState* view = GetSceneGameState();
    int shown = item;
    if (item == 296 && view != nullptr) {
        const int32_t map = view->GetPlayerMapId();
        if (map >= kNoRuleMap && map < kMinRuleMap) shown = 419;
    }
    if (substitute) shown = 192;
    bool fallback = false;
    const std::span<const uint8_t> image = ItemImage(shown, fallback);
    if (image.empty()) return nullptr;
    auto* obj = new CObjAbsorbableItem(image);
    if (fallback) obj->m_root.m_scale = Eigen::Vector3f::Constant(kItemFallbackScale);
    obj->SetItemId(item);
    obj->SetVariant(variant);
    obj->SetUpright(view != nullptr && view->IsItemUpright(shown));
    m_sets.absorbableItems.push_back(obj);
    LoadItemModel(*obj, shown);
    Trim(m_sets.absorbableItems);
    return obj;
}

void CObjMng::SpawnPopItem(int item, int variant, const WorldPos& at, bool substitute)
{
    CObjAbsorbableItem* obj = CreateAbsorbableItem(item, variant, substitute);
    if (obj == nullptr) return;
    const int i = RandomBelow(10);
    const int j = RandomBelow(10);
    const CSpringBox::Vector v(kPopSpread * std::sin(Degrees(36.0f * float(i))), kPopLift,
                               kPopSpread * std::cos(Degrees(36.0f * float(j))), 0.0f);
    const bool tumbles = Tumbles(item);
    if (!tumbles) obj->m_root.m_rotation = obj->IsUpright() ? Yaw(0.0f) : Yaw(Degrees(float(RandomBelow(360))));
    obj->m_root.m_translation = At(at);
    if (obj->IsUpright()) {
        obj->UpdateTransforms(pel::currentUICamera, true);
    } else {
        obj->UpdateTransformsFromParent(true);
    }
    obj->StartPhysics(false);
    if (!obj->m_animations.empty()) obj->PlayMotion(0, kMotionBlend);
    CSpringBox* box = obj->GetBox();
    if (box == nullptr) return;
    if (tumbles) box->AddImpulseToRandomCorner(v);
    // The push is centred on v itself, in world space.
    box->AddRadialImpulse(v, v, kPopRadius);
    box->AddVelocity(v);
    box->SetGravity(kBoxGravity);
    PlaySe(kSePop, 1, 0);
}

CObj* CObjMng::SpawnDropEgg(int item, int variant, const WorldPos& at)
{
    bool fallback = false;
    const std::span<const uint8_t> image = ItemImage(item, fallback);
    if (image.empty()) return nullptr;
    auto* egg = new CObjDropEgg(image);
    if (fallback) egg->m_root.m_scale = Eigen::Vector3f::Constant(kEggFallbackScale);
    const SceneGameState* view = GetSceneGameState();
    egg->SetItemId(item);
    egg->SetVariant(variant);
    egg->SetUpright(view != nullptr && view->IsItemUpright(item));
    m_sets.absorbableItems.push_back(egg);
    Trim(m_sets.absorbableItems);
    egg->m_root.m_translation = At(at);
    egg->UpdateTransformsFromParent(true);
    egg->StartPhysics(false);
    if (CSpringBox* box = egg->GetBox()) box->SetGravity(kBoxGravity);
    return reinterpret_cast<CObj*>(static_cast<CAppModel*>(egg));
}

CObj* CObjMng::FindAbsorbableItem(int item) const
{
    for (CAppModel* m : m_sets.absorbableItems) {
        const auto* obj = dynamic_cast<const CObjAbsorbableItem*>(m);
        if (obj != nullptr && obj->GetItemId() == item) return reinterpret_cast<CObj*>(m);
    }
    return nullptr;
}

// --- Ball and thrown items -------------------------------------------------

CObj* CObjMng::FindBallNear(int mapId, const WorldPos& at)
{
    auto* ball = dynamic_cast<CObjBall*>(m_sets.ball);
    const CBall* body = ball != nullptr ? ball->GetBody() : nullptr;
    if (body == nullptr || ball->GetMapId() != mapId || body->GetContactCount() <= CObjBall::kNoticeContacts) {
        return nullptr;
    }
    const float dx = body->GetPosition().x() - at.x;
    const float dz = body->GetPosition().z() - at.z;
    if (!(std::sqrt(dx * dx + dz * dz) < body->GetRadius() + kStillBallReach)) return nullptr;
    return reinterpret_cast<CObj*>(m_sets.ball);
}

CObj* CObjMng::SpawnThrownItem(int item, int mapId, const WorldPos& at, const WorldPos& velocity, bool strong)
{
    const std::string name = GetCharaServices()->GetItemModelName(item);
    std::span<const uint8_t> image = name.empty() ? std::span<const uint8_t>{} : FindFile(name + ".zem");
    if (image.empty()) {
        const std::string fallback = GetCharaServices()->GetItemModelName(kThrowFallbackItem);
        if (!fallback.empty()) image = FindFile(fallback + ".zem");
    }
    if (image.empty()) return nullptr;
    auto* thrown = new CObjItemThrow(image, item, true);
    thrown->m_root.m_translation = At(at);
    thrown->UpdateTransformsFromParent(true);
    thrown->StartPhysics(false);
    LoadItemModel(*thrown, item);
    m_sets.thrownItems.push_back(thrown);
    CBall* body = thrown->GetBody();
    if (velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f) {
        float k = 0.7f, up = 0.4f;
        if (strong) {
            k = 0.8f;
        } else if (item >= 189 && item <= 191) {
            k = 0.6f;
            up = 0.35f;
        }
        body->AddVelocity(CBall::Vector(velocity.x * k, up, velocity.z * k, 0.0f));
    }
    body->SetGravity(kBallGravity);
    thrown->SetMapId(mapId);
    // The oldest goes with its last report.
    while (m_sets.thrownItems.size() > kListLimit) {
        if (auto* old = dynamic_cast<CObjItemThrow*>(m_sets.thrownItems.front())) old->RunDestroyCallback();
        ReleaseObject(m_sets.thrownItems.front());
        m_sets.thrownItems.erase(m_sets.thrownItems.begin());
    }
    return reinterpret_cast<CObj*>(static_cast<CAppModel*>(thrown));
}

CObjItemThrow* CObjMng::FindThrownItem(CObj* thrown) const
{
    for (CAppModel* m : m_sets.thrownItems) {
        if (reinterpret_cast<CObj*>(m) == thrown) return dynamic_cast<CObjItemThrow*>(m);
    }
    return nullptr;
}

void CObjMng::SetLandingCallbacks(CObj* thrown, LandingCallback destroyed, LandingCallback landed)
{
    CObjItemThrow* item = thrown != nullptr ? FindThrownItem(thrown) : nullptr;
    if (item == nullptr) return;
    if (destroyed) {
        item->SetDestroyCallback(
            [thrown, destroyed = std::move(destroyed)](const WorldPos& at) { destroyed(thrown, at); });
    }
    if (CBall* body = item->GetBody(); body != nullptr && landed) {
        body->landingCallback = [thrown, landed = std::move(landed)](const WorldPos& at) { landed(thrown, at); };
    }
}

// --- Map props -------------------------------------------------------------

void CObjMng::SpawnMapMob(std::span<const uint8_t> record)
{
    MobRecord mob;
    if (!ReadMob(record, mob) || mob.kind < 0 || mob.kind >= kDecorationKinds) return;
    std::unique_ptr<CAppModel> model = Load(DecorationName(mob.kind) + ".zem", true);
    if (model == nullptr) return;
    PlaceMob(*model, mob);
    m_sets.decorations.push_back(model.release());
}

void CObjMng::BuildTrees(std::span<const uint8_t> record, CHit* collision)
{
    MobRecord mob;
    if (!ReadMob(record, mob) || mob.kind < 0 || mob.kind >= kDecorationKinds) return;
    const std::span<const uint8_t> image = FindFile(DecorationName(mob.kind) + ".zem");
    if (image.empty()) return;
    auto* tree = new CObjTree(image, record, collision, true);
    PlaceMob(*tree, mob);
    m_sets.trees.push_back(tree);
    const int honey = (mob.flags >> 4) & 0xF;
    // Bits 4-7 hold up to 15; only 1-5 name a honey slot.
    if (honey < 1 || honey > kHoneySlots) return;
    const SceneGameState* view = GetSceneGameState();
    const bool full = view != nullptr && view->HasHoneyInSlot(honey);
    if (collision != nullptr) {
        tree->UpdateTransformsFromParent(true);
        tree->BuildScaleTranslateMatrix();
        collision->FollowTransform(&tree->collisionMatrix);
        tree->hitBody = collision;
    }
    m_honeySlots[size_t(honey - 1)] = {tree, collision};
    ShowNode(*tree, kHoneyNode, full);
}

void CObjMng::SetHoneyVisible(int slot, bool shown)
{
    if (slot < 0 || slot >= kHoneySlots) slot = 0;
    if (CObjTree* tree = m_honeySlots[size_t(slot)].tree) ShowNode(*tree, kHoneyNode, shown);
}

void CObjMng::ClearHoneySlot(int slot)
{
    if (slot >= 0 && slot < kHoneySlots) m_honeySlots[size_t(slot)] = {};
}

void CObjMng::HitNearestTree(int kind, const WorldPos& at, float facing)
{
    CObjTree* nearest = nullptr;
    float best = 0.0f;
    for (CAppModel* m : m_sets.trees) {
        auto* tree = dynamic_cast<CObjTree*>(m);
        float distance = 0.0f;
        if (tree == nullptr || !tree->IsFacing(At(at), facing, distance)) continue;
        if (nearest == nullptr || distance < best) {
            nearest = tree;
            best = distance;
        }
    }
    if (nearest != nullptr) nearest->Hit(kind);
}

CAppModel* CObjMng::BuildPotModels(int kind, const WorldPos& at, int flags)
{
    if (kind < 0 || kind >= kFestivalKinds) return nullptr;
    const ModelRow row = FestivalRow(kind);
    std::unique_ptr<CAppModel> owned = Load(row.name + ".zem", (uint32_t(flags) & kPropNoColorChange) == 0);
    if (owned == nullptr) return nullptr;
    CAppModel* prop = owned.release();
    prop->m_root.m_translation = At(at);
    prop->m_root.m_scale = Eigen::Vector3f(row.scale.a, 1.0f, row.scale.b);
    prop->UpdateTransformsFromParent(true);
    prop->UpdateSkinMatrices();
    prop->objectFlags |= uint32_t(flags);
    prop->cullEnabled = false;
    m_sets.festivalProps.push_back(prop);
    Trim(m_sets.festivalProps);

    const GameStateView* vars = GetGameStateView();
    const int32_t cooking = vars != nullptr ? vars->GetScriptVar(678) : 0;
    const bool festival = vars != nullptr && vars->GetScriptVar(679) == 1;
    if (kind == 6) {
        ShowNode(*prop, "obj_pot1_stew1", cooking == 0 && !festival);
        ShowNode(*prop, "obj_pot1_stew2", cooking != 0 && !festival);
        ShowNode(*prop, "obj_pot1_mesh1_2", festival && cooking == 0);
        ShowNode(*prop, "obj_pot1_mesh2_2", festival && cooking != 0);
    } else if (kind >= 39 && kind <= 41) {
        const std::string base = Numbered("it_festival_", kind - 1, "_00_mesh");
        ShowNode(*prop, (base + "1").c_str(), !festival);
        ShowNode(*prop, (base + "2").c_str(), festival);
    }
    return prop;
}

void CObjMng::SetPropNodeVisible(bool shown, const char* /*model*/, const char* node)
{
    if (node == nullptr) return;
    for (CAppModel* prop : m_sets.festivalProps) {
        if (prop != nullptr) ShowNode(*prop, node, shown);
    }
}

CAppModel* CObjMng::SpawnMapItem(int kind, int season)
{
    if (kind < 0 || kind >= kMapItemKinds) return nullptr;
    const ModelRow row = MapItemRow(kind);
    std::unique_ptr<CAppModel> model;
    if (season == kWinterSeason) model = Load(row.name + "_winter.zem", true);
    if (model == nullptr) model = Load(row.name + ".zem", true);
    if (model == nullptr) return nullptr;
    SetShadowScale(model.get(), row.scale);
    if (kind >= 5 && kind <= 11) LoadItemModel(*model, kind + 70);
    if (kind == 12) LoadItemModel(*model, 83);
    m_sets.mapItems.push_back(model.get());
    return model.release();
}

void CObjMng::RemoveMapItem(CAppModel* model)
{
    if (model == nullptr || std::find(m_sets.mapItems.begin(), m_sets.mapItems.end(), model) == m_sets.mapItems.end()) {
        return;
    }
    std::erase(m_sets.mapItems, model);
    ReleaseObject(model);
}

void CObjMng::ReleaseMapItems()
{
    for (CAppModel* m : m_sets.mapItems) ReleaseObject(m);
    m_sets.mapItems.clear();
}

void CObjMng::ReleaseSceneObjects()
{
    for (CAppModel* m : m_sets.decorations) ReleaseObject(m);
    m_sets.decorations.clear();
    for (CAppModel* m : m_sets.trees) ReleaseObject(m);
    m_sets.trees.clear();
    m_honeySlots.fill({});
}

void CObjMng::ForgetCollision(const CHit* hit)
{
    if (hit == nullptr) return;
    const auto forget = [hit](CAppModel* m) {
        if (m != nullptr && m->hitBody == hit) m->hitBody = nullptr;
    };
    for (auto* list : {&m_sets.mapItems, &m_sets.decorations, &m_sets.trees, &m_sets.festivalProps,
                       &m_sets.thrownItems, &m_sets.absorbableItems}) {
        for (CAppModel* m : *list) forget(m);
    }
    for (CAppModel* m : m_sets.placedItems) forget(m);
    for (auto& [key, m] : m_sets.groundItems) forget(m);
    for (CObjMole* m : m_moles) forget(m);
    forget(m_sets.ball);
    for (HoneySlot& slot : m_honeySlots) {
        if (slot.collider == hit) slot.collider = nullptr;
    }
}

void CObjMng::ReleaseFestivalProps()
{
    for (CAppModel* m : m_sets.festivalProps) ReleaseObject(m);
    m_sets.festivalProps.clear();
}

void CObjMng::ReleaseThrownItems()
{
    // Each last report runs here, on the game thread.
    for (CAppModel* m : m_sets.thrownItems) {
        if (auto* thrown = dynamic_cast<CObjItemThrow*>(m)) thrown->RunDestroyCallback();
        ReleaseObject(m);
    }
    m_sets.thrownItems.clear();
}

void CObjMng::ReleasePotModels()
{
    ReleaseFestivalProps();
    ReleaseThrownItems();
}

// --- Placed items ----------------------------------------------------------

CAppModel* CObjMng::SpawnDropItem(int slot, int item, const WorldPos& at, float yaw)
{
    if (slot < 0 || slot >= kPlacedSlots) return nullptr;
    CAppModel*& placed = m_sets.placedItems[size_t(slot)];
    if (placed == nullptr || placed->objectKey != item) {
        ReleaseObject(placed);
        placed = nullptr;
        bool fallback = false;
        const std::span<const uint8_t> image = ItemImage(item, fallback);
        if (image.empty()) return nullptr;
        placed = new CAppModel(image, true);
        placed->objectKey = item;
    }
    placed->visible = true;
    placed->m_root.m_translation = At(at);
    placed->m_root.m_rotation = Yaw(yaw);
    placed->UpdateTransformsFromParent(true);
    placed->UpdateSkinMatrices();
    LoadItemModel(*placed, item);
    return placed;
}

void CObjMng::ReleaseModel(int slot)
{
    if (slot < 0 || slot >= kPlacedSlots) return;
    ReleaseObject(m_sets.placedItems[size_t(slot)]);
    m_sets.placedItems[size_t(slot)] = nullptr;
}

void CObjMng::ReleasePlacedItems()
{
    for (int i = 0; i < kPlacedSlots; ++i) ReleaseModel(i);
}

CAppModel* CObjMng::GetPlacedItem(int slot) const
{
    return slot >= 0 && slot < kPlacedSlots ? m_sets.placedItems[size_t(slot)] : nullptr;
}

void CObjMng::SetObjectHeight(int slot, float height)
{
    if (CAppModel* placed = GetPlacedItem(slot)) placed->m_root.m_translation.y() = height;
}

// --- Moles -----------------------------------------------------------------

CObjMole* CObjMng::SpawnMole(int slot, const WorldPos& at)
{
    if (slot < 0 || slot >= kMoleSlots) return nullptr;
    CObjMole*& mole = m_moles[size_t(slot)];
    if (mole == nullptr) {
        std::span<const uint8_t> image = FindFile(std::string(kMoleModel) + ".zem");
        if (image.empty()) image = FindFile(kFallbackModelFile);
        if (image.empty()) return nullptr;
        mole = new CObjMole(image, true);
    }
    mole->visible = true;
    mole->m_root.m_translation = At(at);
    mole->UpdateTransformsFromParent(true);
    mole->UpdateSkinMatrices();
    return mole;
}

CObjMole* CObjMng::GetMole(int slot) { return slot >= 0 && slot < kMoleSlots ? m_moles[size_t(slot)] : nullptr; }

void CObjMng::ReleaseMoles()
{
    for (CObjMole*& mole : m_moles) {
        ReleaseObject(mole);
        mole = nullptr;
    }
}

std::string GetFestivalModelName(int kind)
{
    if (kind < 0 || kind >= CObjMng::kFestivalKinds) return {};
    return FestivalRow(kind).name + ".zem";
}

// --- Ground items ----------------------------------------------------------

namespace {

constexpr size_t kGroundLimit = 28;
constexpr int kNoGroundItem = 421;
constexpr int kGroundFullNotice = 9;
constexpr float kGroundCell = 5.0f;
constexpr int32_t kKeyRow = 10000;
// Cells beyond this are off every grid; it keeps the key inside an int.
constexpr int32_t kCellLimit = 200000;

bool GoesOnGround(int item)
{
    return item == 321 || item == 323 || item == 324 || (item >= 328 && item <= 332) ||
           (item >= 379 && item <= 383) || (item >= 385 && item <= 395) || item == 402;
}

// Truncates towards zero and saturates; not a number reads as off the grid.
int32_t SaturatingInt(float v)
{
    if (std::isnan(v)) return kCellLimit;
    if (v >= float(kCellLimit)) return kCellLimit;
    if (v <= float(-kCellLimit)) return -kCellLimit;
    return int32_t(v);
}

int32_t GroundKey(int32_t column, int32_t row) { return column + kKeyRow * row; }

WorldPos CurrentOrigin()
{
    const WorldPos* origin = GetCurrentMapOrigin();
    return origin != nullptr ? *origin : WorldPos{};
}

std::pair<int32_t, int32_t> CellOf(const WorldPos& at, const WorldPos& origin)
{
    const int32_t column = SaturatingInt(at.x - origin.x);
    const int32_t row = SaturatingInt(at.z - origin.z);
    return {column / 5, row / 5};
}

bool Finite(const Eigen::Vector3f& v) { return v.allFinite(); }

// The grid cell and its placement point; false without the cell.
bool ReadGroundCell(const FARMMAIN::MAP::CollisionMapView& grid, CBgModel* background, int32_t column, int32_t row,
                    GroundGridCell& cell, const Eigen::Vector3f*& point)
{
    point = nullptr;
    const SceneGameState* view = GetSceneGameState();
    // Keys hold columns below one row of keys.
    if (view == nullptr || column < 0 || column >= kKeyRow || row < 0 ||
        !view->GetGroundGridCell(grid, column, row, cell)) {
        return false;
    }
    if (background != nullptr) point = background->FindInteriorNode(cell.second);
    return true;
}

bool FreeForItems(const GroundGridCell& cell) { return cell.attribute == 0 || cell.second != 0; }

} // namespace

int CObjMng::CanPlaceGroundItem(int item, const FARMMAIN::MAP::CollisionMapView& grid, CBgModel* background,
                                const WorldPos& at, bool notice)
{
    if (!GoesOnGround(item)) return 0;
    const auto [column, row] = CellOf(at, CurrentOrigin());
    if (m_sets.groundItems.contains(GroundKey(column, row))) return 0;
    GroundGridCell cell;
    const Eigen::Vector3f* point = nullptr;
    const bool has = ReadGroundCell(grid, background, column, row, cell, point);
    if (point != nullptr) {
        for (const auto& [key, model] : m_sets.groundItems) {
            GroundGridCell other;
            const Eigen::Vector3f* taken = nullptr;
            if (ReadGroundCell(grid, background, key % kKeyRow, key / kKeyRow, other, taken) && taken == point) {
                return 0;
            }
        }
    }
    if (!(has && FreeForItems(cell)) && point == nullptr) return 0;
    if (m_sets.groundItems.size() < kGroundLimit) return point != nullptr ? 2 : 1;
    if (notice) {
        if (CharaServices* services = GetCharaServices()) services->StartErrorScene(kGroundFullNotice, -1);
    }
    return 0;
}

void CObjMng::SpawnItemAtPosition(int item, const FARMMAIN::MAP::CollisionMapView& grid, CBgModel* background,
                                  const WorldPos& at)
{
    const WorldPos origin = CurrentOrigin();
    const auto [column, row] = CellOf(at, origin);
    PlaceItemAtCell(item, grid, background, column, row, origin);
}

CAppModel* CObjMng::PlaceItemAtCell(int item, const FARMMAIN::MAP::CollisionMapView& grid, CBgModel* background,
                                    int column, int row, const WorldPos& origin)
{
    column = std::clamp(column, -kCellLimit, kCellLimit);
    row = std::clamp(row, -kCellLimit, kCellLimit);
    const int32_t key = GroundKey(column, row);
    if (m_sets.groundItems.contains(key)) return nullptr;
    GroundGridCell cell;
    const Eigen::Vector3f* point = nullptr;
    if (!ReadGroundCell(grid, background, column, row, cell, point) || !FreeForItems(cell)) return nullptr;
    bool fallback = false;
    const std::span<const uint8_t> image = ItemImage(item, fallback);
    if (image.empty()) return nullptr;
    auto* model = new CAppModel(image, true);
    model->objectKey = item;
    if (point != nullptr) {
        model->m_root.m_translation = *point * background->ModelScale();
    } else {
        model->m_root.m_translation = Eigen::Vector3f(kGroundCell * float(column) + origin.x + kGroundCell / 2, 0.0f,
                                                      kGroundCell * float(row) + origin.z + kGroundCell / 2);
    }
    model->UpdateTransformsFromParent(true);
    m_sets.groundItems.emplace(key, model);
    LoadItemModel(*model, item);
    return model;
}

CAppModel* CObjMng::FindGroundItemNear(const WorldPos& at, const WorldPos& from, bool searchAll)
{
    Eigen::Vector3f d(at.x - from.x, at.y - from.y, at.z - from.z);
    const float length = d.norm();
    if (length != 0.0f) d /= length;
    std::stable_sort(m_neighbourOffsets.begin(), m_neighbourOffsets.end(), [&](const auto& a, const auto& b) {
        return d.x() * a.first + d.z() * a.second < d.x() * b.first + d.z() * b.second;
    });
    const auto [column, row] = CellOf(at, CurrentOrigin());
    for (const auto& [dx, dz] : m_neighbourOffsets) {
        const auto it = m_sets.groundItems.find(
            GroundKey(SaturatingInt(dx + float(column)), SaturatingInt(dz + float(row))));
        if (it != m_sets.groundItems.end()) return it->second;
        if (!searchAll) break;
    }
    return nullptr;
}

int CObjMng::TakeGroundItemNear(const WorldPos& at)
{
    const auto [column, row] = CellOf(at, CurrentOrigin());
    for (const auto& [dx, dz] : m_neighbourOffsets) {
        const auto it = m_sets.groundItems.find(
            GroundKey(SaturatingInt(dx + float(column)), SaturatingInt(dz + float(row))));
        if (it == m_sets.groundItems.end()) continue;
        CAppModel* model = it->second;
        const int item = model->objectKey;
        m_sets.groundItems.erase(it);
        ReleaseObject(model);
        return item;
    }
    return kNoGroundItem;
}

void CObjMng::ReleaseGroundItems()
{
    for (auto& [key, model] : m_sets.groundItems) ReleaseObject(model);
    m_sets.groundItems.clear();
}

// --- Stash -----------------------------------------------------------------

void CObjMng::AppendObjectRecords(int mapId, std::vector<StashedObject>& out) const
{
    for (CAppModel* m : m_sets.absorbableItems) {
        auto* item = dynamic_cast<CObjAbsorbableItem*>(m);
        // A collected item is already in the rucksack.
        if (item == nullptr || item->pendingRemoval) continue;
        StashedObject record;
        record.key = mapId;
        record.kind = uint32_t(item->GetItemId());
        record.value = item->GetVariant();
        record.position = item->RestingPosition();
        record.orientation = item->m_root.m_rotation;
        out.push_back(record);
    }
}

void CObjMng::AppendDropRecords(int mapId, std::vector<StashedObject>& out) const
{
    for (const auto& [key, model] : m_sets.groundItems) {
        if (model == nullptr || model->pendingRemoval) continue;
        StashedObject record;
        record.key = mapId;
        record.kind = uint32_t(model->objectKey);
        record.value = 0;
        record.position = Eigen::Vector3f(float(key % kKeyRow), float(key / kKeyRow), 0.0f);
        const Eigen::Vector4f& q = model->m_root.m_rotation;
        record.orientation = Eigen::Vector4f(q.w(), q.x(), q.y(), q.z());
        out.push_back(record);
    }
}

void CObjMng::StashObjects(int mapId) { AppendObjectRecords(mapId, m_stash->objects); }

void CObjMng::StashDropItems(int mapId) { AppendDropRecords(mapId, m_stash->dropped); }

void CObjMng::CopyStashesWithShownMap(int mapId, StashLists& out) const
{
    CopyStashes(out);
    AppendObjectRecords(mapId, out.objects);
    AppendDropRecords(mapId, out.dropped);
}

namespace {

// A record a save may have spoilt; one log line when it is.
bool Restorable(const StashedObject& record, const char* what)
{
    const SceneGameState* view = GetSceneGameState();
    const int64_t item = record.kind;
    if (item > INT32_MAX || view == nullptr || !view->IsItemInTable(int32_t(item)) || !Finite(record.position) ||
        !record.orientation.allFinite()) {
        pel::log::Line("field objects", "stashed %s of item %lld on map %d is not valid; dropped", what,
                       static_cast<long long>(item), record.key);
        return false;
    }
    return true;
}

} // namespace

void CObjMng::RestoreObjects(int mapId)
{
    std::vector<StashedObject> records;
    std::erase_if(m_stash->objects, [&](const StashedObject& r) {
        if (r.key != mapId) return false;
        records.push_back(r);
        return true;
    });
    for (const StashedObject& record : records) {
        if (!Restorable(record, "object")) continue;
        CObjAbsorbableItem* item = CreateAbsorbableItem(int32_t(record.kind), record.value, false);
        if (item == nullptr) continue;
        item->m_root.m_translation = record.position;
        item->m_root.m_rotation = record.orientation;
        item->UpdateTransformsFromParent(true);
        item->StartPhysics(true);
    }
}

void CObjMng::RestoreDropItems(int mapId, const FARMMAIN::MAP::CollisionMapView& grid, CBgModel* background)
{
    std::vector<StashedObject> records;
    std::erase_if(m_stash->dropped, [&](const StashedObject& r) {
        if (r.key != mapId) return false;
        records.push_back(r);
        return true;
    });
    const WorldPos origin = CurrentOrigin();
    for (const StashedObject& record : records) {
        if (!Restorable(record, "ground item")) continue;
        CAppModel* model = PlaceItemAtCell(int32_t(record.kind), grid, background, SaturatingInt(record.position.x()),
                                           SaturatingInt(record.position.y()), origin);
        if (model == nullptr) continue;
        const Eigen::Vector4f& q = record.orientation;
        model->m_root.m_rotation = Eigen::Vector4f(q[1], q[2], q[3], q[0]);
        model->UpdateTransformsFromParent(true);
    }
}

void CObjMng::ArrangeStashedItems(int key, int column, int row)
{
    int c = column;
    int r = row;
    for (StashedObject& record : m_stash->dropped) {
        if (record.key != key) continue;
        record.position.x() = float(c);
        record.position.y() = float(r);
        ++r;
        if (r >= 5) {
            ++c;
            r = row;
        }
    }
}

bool CObjMng::HasStashedDrop(int item) const
{
    return std::any_of(m_stash->dropped.begin(), m_stash->dropped.end(),
                       [&](const StashedObject& r) { return int64_t(r.kind) == int64_t(item); });
}

void CObjMng::ClearObjectStash() { m_stash->objects.clear(); }

void CObjMng::CopyStashes(StashLists& out) const { out = *m_stash; }

void CObjMng::ReplaceStashes(const StashLists& stashes) { *m_stash = stashes; }

void CObjMng::ReleaseListModels()
{
    for (CAppModel* m : m_sets.absorbableItems) ReleaseObject(m);
    m_sets.absorbableItems.clear();
}
