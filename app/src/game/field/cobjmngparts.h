/*
 * Turns the numbers of crops, map items, decorations and festival props into model names and
 * shadow scales, finds the images in the archives, and releases models without leaving their
 * collision attached. The row and name functions give bare names; ".zem" is added before the name
 * goes to FindFile or Load. An image that can't be found comes back as an empty span or a null
 * model, which the spawning code must test for. ReadMob and PlaceMob do the same job for binary
 * records: the first unpacks and checks one, the second applies it to a model.
 */
#pragma once

// The tables and small routines the field object manager's files share.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <string>
#include <string_view>
#include <Eigen/Core>
#include "game/chara/services/records.h"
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
#include "game/field/cobjmng.h"

namespace objmng {

inline constexpr float kCellSize = 10.0f;
inline constexpr float kCellLeft = -145.0f;
inline constexpr float kCellTop = -105.0f;
inline constexpr float kGroundLift = 0.1f;
inline constexpr float kCullMargin = 1.3f;
inline constexpr float kSwayBlend = 0.1f;
inline constexpr size_t kSwayListLimit = 21;
inline constexpr int kFirstMineMap = 61;
inline constexpr int kNoMap = 573;
inline constexpr int kObstacleStage = 8;
inline constexpr const char* kBallModel = "it_common_015_00.zem";
// Applied to the x and z of the throw. The upward part is replaced by kBallThrowLift, not scaled.
inline constexpr float kBallThrowScale = 0.75f;
inline constexpr float kBallThrowLift = 0.5f;
inline constexpr float kBallGravity = -0.05f;

// `a` goes to the x axis and `b` to the z axis; y keeps a scale of 1.
struct ShadowScale {
    float a = 1.5f;
    float b = 1.5f;
};

// Stage suffixes of columns 0-4 by crop row; rows 24 and up are obstacles.
inline constexpr int kStageSuffixes[23][5] = {
    {0, 1, 2, 2, 2}, {0, 1, 2, 2, 2}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 4},
    {0, 1, 2, 3, 4}, {0, 1, 2, 2, 2}, {0, 1, 2, 2, 3}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 3}, {0, 1, 2, 2, 2},
    {0, 1, 2, 2, 2}, {0, 1, 2, 2, 2}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 3},
    {0, 1, 2, 3, 3}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4},
};

// The name is without ".zem", as in the other tables.
struct Obstacle {
    const char* name;
    ShadowScale shadow;
};
inline constexpr Obstacle Big(const char* name) { return {name, {3.2f, 3.2f}}; }
// Rows 24-50, column 0.
inline constexpr Obstacle kObstacles[27] = {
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

// FestivalRow reads entries 0-6 for its kinds 50-56, so reordering this table changes those props
// too.
inline constexpr Obstacle kMineTable[CObjMng::kMineModels] = {
    {"it_common_999_00", {1.0f, 1.0f}}, {"it_crop_garden_01_test", {1.0f, 1.0f}},
    {"it_jammer_010_00", {1.0f, 1.0f}}, {"it_jammer_011_00", {1.5f, 1.5f}},
    {"it_jammer_012_00", {1.85f, 1.85f}}, {"it_jammer_009_00", {1.0f, 1.0f}},
    {"it_common_999_00", {1.0f, 1.0f}},
};

inline constexpr const char* kSoilNames[CObjMng::kSoilModels] = {"it_crop_garden_00_test", "it_crop_garden_01_test",
                                                           "it_crop_garden_00_test"};

// Gives "07" for 7 and "12" for 12.
inline std::string TwoDigits(int n)
{
    std::string s = std::to_string(n);
    return n < 10 ? "0" + s : s;
}

// The model name of crop row `row`, column `column`; empty where the table
// has none.
inline std::string CropName(int row, int column)
{
    // Obstacles have a model in column 0 alone. The index is row - 24, so rows must stop at 50,
    // the last of the 27 entries.
    if (row >= 24) return column == 0 ? kObstacles[row - 24].name : std::string();
    // Grass and column 5 must be answered before the stage table is read, since that table has
    // only rows 0-22 and columns 0-4.
    if (row == CObjMng::kGrassKind) return column == 1 ? "it_crop_15_00_0a_nonanim" : "it_crop_15_00_0_nonanim";
    if (column == 5) return "it_crop_16_00_0";
    const std::string suffix = std::to_string(kStageSuffixes[row][column]);
    // Flowers start at row 17 and are numbered from zero: row 18, column 4 has suffix 3 and gives
    // "it_flower_01_00_3".
    if (row >= 17) return "it_flower_" + TwoDigits(row - 17) + "_00_" + suffix;
    // Rows 15 and 16 carry the model numbers 17 and 18; the lower rows use their own number. Row
    // 15, column 4 gives "it_crop_17_00_3".
    const int number = row == 15 ? 17 : row == 16 ? 18 : row;
    return "it_crop_" + TwoDigits(number) + "_00_" + suffix;
}

inline ShadowScale CropShadow(int row) { return row >= 24 ? kObstacles[row - 24].shadow : ShadowScale{}; }

inline std::span<const uint8_t> FindFile(const std::string& name)
{
    // No archive manager and no such entry look the same to the caller: an empty span.
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    return arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>{};
}

// The caller owns the result. Spawning code hands it over to one of the manager's lists, which
// hold raw pointers.
inline std::unique_ptr<CAppModel> Load(const std::string& fileName, bool registerColor)
{
    const std::span<const uint8_t> image = FindFile(fileName);
    if (image.empty()) return nullptr;
    return std::make_unique<CAppModel>(image, registerColor);
}

inline void SetShadowScale(CAppModel* model, ShadowScale s)
{
    // Sets the instance scale and leaves the root's own scale alone; BuildPotModels writes its
    // scale to the root instead.
    if (model != nullptr) model->instanceScale = Eigen::Vector3f(s.a, 1.0f, s.b);
}

inline std::unique_ptr<CObjMng::InstanceBuffer> MakeBuffer(uint32_t capacity)
{
    return std::make_unique<CObjMng::InstanceBuffer>(capacity, nullptr);
}

// Here the kind varies fastest, while in BufferIndex the column does, so the two indexes can't be
// exchanged. For set 0, column 2, kind 3 this gives 2 * kCropRows + 3, and BufferIndex gives 3 *
// kStageColumns + 2.
inline int CropIndex(int set, int column, int kind) { return (set * CObjMng::kStageColumns + column) * CObjMng::kCropRows + kind; }
inline int BufferIndex(int kind, int column) { return kind * CObjMng::kStageColumns + column; }

// Null while there is no main game task, so callers must test it.
inline const CAppCamera* FieldCamera()
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    return game != nullptr ? game->GetFieldView() : nullptr;
}

// The map objects whose steps sway the grass: the player, the townspeople
// and animals that walk the farm, the ball.
inline bool SwaysGrass(int id) { return id == 0 || (id >= 46 && id <= 58) || (id >= 68 && id <= 83) || id == 89; }

// Drops the models marked pendingRemoval from a list and queues them for release in the same pass.
// Null entries are kept.
template <class List>
void ReleaseFinished(List& list)
{
    std::erase_if(list, [](CAppModel* m) {
        if (m == nullptr || !m->pendingRemoval) return false;
        // The collision may be following a matrix inside this model, so it is detached before the
        // model is queued.
        if (m->hitBody != nullptr) m->hitBody->FollowTransform(nullptr);
        pel::ReleaseDeferred(m);
        return true;
    });
}

// The sway's newest track: a restarted sway keeps the ended track, fading
// out, ahead of it in the list for the blend time, and that one would read
// as ended and restart the sway again every frame of the blend.
inline bool SwayPlaying(const CAppModel& sway) { return sway.GetMotionIndex() == 0 && sway.GetMotionProgress() < 1.0f; }

inline void StepModel(CAppModel* m, float dt)
{
    m->Update(dt);
    m->UpdateSkinMatrices();
    m->UpdateTransformsFromParent(true);
    m->UpdateMotion(dt);
}

inline constexpr const char* kFallbackModel = "it_common_999_00";
// Must stay kFallbackModel plus ".zem": the tables use the bare name, ItemImage and SpawnMole use
// the file name.
inline constexpr const char* kFallbackModelFile = "it_common_999_00.zem";
inline constexpr const char* kMoleModel = "an_024_00";
inline constexpr const char* kHoneyNode = "OBJ_honey";
// Applied only when ItemImage had to use the fallback; an item's own model keeps its scale.
inline constexpr float kItemFallbackScale = 0.5f;
inline constexpr float kEggFallbackScale = 0.25f;
inline constexpr float kPopSpread = 0.2f;
inline constexpr float kPopLift = 1.5f;
inline constexpr float kPopRadius = 2.8f;
inline constexpr float kBoxGravity = -0.075f;
inline constexpr float kMotionBlend = 0.1f;
inline constexpr float kMobFrames = 480.0f;
inline constexpr float kStillBallReach = 5.0f;
// Together with kNoRuleMap this bounds the maps 0-9, where CreateAbsorbableItem shows item 296
// with another model.
inline constexpr int kMinRuleMap = 10;
inline constexpr int kNoRuleMap = 0;
// The item whose model stands in for a thrown item that has none; thrown items don't go through
// ItemImage.
inline constexpr int kThrowFallbackItem = 0;
// A bit of the flags given to BuildPotModels; when set, the model is loaded with registerColor
// false.
inline constexpr uint32_t kPropNoColorChange = 0x10;
inline constexpr int kWinterSeason = 3;
// Bit 0 of a record's flags. Bits 4-7 of the same field hold the honey slot that BuildTrees reads.
inline constexpr uint32_t kMobRandomFrame = 0x1;

struct ModelRow {
    std::string name;
    ShadowScale scale;
};

// Pads the number to three digits: 83 gives "083".
inline std::string Numbered(const char* prefix, int n, const char* suffix)
{
    const std::string digits = std::to_string(n);
    // The min keeps the unsigned subtraction from wrapping: a number of four digits or more gets
    // no zeros.
    return prefix + std::string(3 - std::min<size_t>(3, digits.size()), '0') + digits + suffix;
}

// Kinds 0..34 of the map items; the shadow scale is 1.5 unless noted.
inline ModelRow MapItemRow(int kind)
{
    // Kinds 0-4 give 083 to 087. A negative kind would pass this test too, so the caller has to
    // reject it first, as SpawnMapItem does.
    if (kind <= 4) return {Numbered("it_common_", 83 + kind, "_00"), {}};
    // Kinds 5-12 share one model; SpawnMapItem tells them apart by the item number it gives to
    // LoadItemModel.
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
    // Reached by the unlisted kinds, 25-33 among them.
    default: return {kFallbackModel, {}};
    }
}

// The "MMOB" kinds 0..15.
inline std::string DecorationName(int kind)
{
    switch (kind) {
    case 0: return kFallbackModel;
    case 1: return "mapmob_butterfly_00";
    case 2: return "mapmob_butterfly_01";
    case 3: return "it_festival_014_00";
    default: break;
    }
    static constexpr const char* kSeasons[4] = {"", "_summer", "_autumn", "_winter"};
    // From kind 4 on, each tree takes four kinds, one for each suffix. Kind 10 gives tree 6 / 4 =
    // 1 and suffix 6 % 4 = 2, so "honeytree_01_autumn".
    const int tree = (kind - 4) / 4;
    return "honeytree_0" + std::to_string(tree) + kSeasons[(kind - 4) % 4];
}

// The festival kinds 0..65; rows 50-56 are the mine table's.
inline ModelRow FestivalRow(int kind)
{
    const ShadowScale one{1.0f, 1.0f};
    if (kind <= 17) return {Numbered("it_festival_", kind, "_00"), one};
    // The model numbers run four behind the kinds here: kind 30 gives "it_festival_026_00".
    if (kind >= 24 && kind <= 37) return {Numbered("it_festival_", kind - 4, "_00"), one};
    // Kind 53 reads entry 3, "it_jammer_011_00", with its scale of 1.5 instead of the 1.0 of the
    // other rows.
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
    // Kinds 45-49 and 57-65 have no row of their own and end here.
    default: return {kFallbackModel, one};
    }
}

// The model image of an item, or of the fallback (`fallback` set) when the
// item has no name or the archives lack its file; empty when neither is.
inline std::span<const uint8_t> ItemImage(int item, bool& fallback)
{
    const std::string name = GetCharaRecords()->GetItemModelName(item);
    std::span<const uint8_t> image = name.empty() ? std::span<const uint8_t>{} : FindFile(name + ".zem");
    // Set even when the fallback file is missing as well, so callers must still test the span for
    // being empty.
    fallback = image.empty();
    if (fallback) image = FindFile(kFallbackModelFile);
    return image;
}

inline Eigen::Vector3f At(const WorldPos& p) { return {p.x, p.y, p.z}; }

// A quaternion about the y axis, stored x, y, z, w, from an angle in radians. Zero gives (0, 0, 0,
// 1), no turn; pi gives (0, 1, 0, 0).
inline Eigen::Vector4f Yaw(float radians)
{
    return {0.0f, std::sin(radians * 0.5f), 0.0f, std::cos(radians * 0.5f)};
}

inline float Degrees(float d) { return d * std::numbers::pi_v<float> / 180.0f; }

// False for the listed item numbers. SpawnPopItem sets the turn of those itself and leaves out
// their push at a random corner.
inline bool Tumbles(int item)
{
    return !((item >= 23 && item <= 29) || (item >= 36 && item <= 59) || (item >= 262 && item <= 279) ||
             item == 375);
}

// A released model's collision never reads its freed matrix.
inline void ReleaseObject(CAppModel* model)
{
    if (model == nullptr) return;
    if (model->hitBody != nullptr) model->hitBody->FollowTransform(nullptr);
    // The release is deferred, so the link is cleared now; the collision itself is not released
    // here.
    model->hitBody = nullptr;
    pel::ReleaseDeferred(model);
}

// Keeps the list at its limit, oldest first out.
template <class List>
void Trim(List& list)
{
    // Spawning code appends before trimming, so with a limit of at least one the newest model
    // stays and its pointer can still be used.
    while (list.size() > CObjMng::kListLimit) {
        ReleaseObject(list.front());
        list.erase(list.begin());
    }
}

inline void ShowNode(CAppModel& model, const char* name, bool shown)
{
    // A model without the node is left as it is, so callers may pass names that only some models
    // have.
    if (pel::CBone* node = model.FindNode(name)) pel::SetNodeVisible(node, shown);
}

// The "MMOB" record's fields; false for a record too short to hold them.
struct MobRecord {
    Eigen::Vector3f position;
    float yaw = 0.0f;
    int kind = 0;
    uint16_t flags = 0;
};

// Bytes 0-15 are four floats (x, y, z, yaw in degrees), 16-17 the kind, 20-21 the flags, both low
// byte first. Bytes 18-19 are not read. The last byte used is 21, hence the minimum of 22.
inline bool ReadMob(std::span<const uint8_t> r, MobRecord& out)
{
    if (r.size() < 22) return false;
    float v[4];
    // Copied instead of cast, because a record in a byte span need not be aligned for floats.
    std::memcpy(v, r.data(), sizeof v);
    out.position = {v[0], v[1], v[2]};
    out.yaw = v[3];
    // Goes through int16_t to keep the sign: the bytes FF FF become -1, which the callers' range
    // test rejects.
    out.kind = int(int16_t(r[16] | (r[17] << 8)));
    out.flags = uint16_t(r[20] | (r[21] << 8));
    // `out` is already filled at this point, so only the return value tells whether it may be
    // used.
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]);
}

// A decoration's place, turn, looping motion and start frame.
inline void PlaceMob(CAppModel& model, const MobRecord& mob)
{
    model.m_root.m_rotation = Yaw(Degrees(mob.yaw));
    model.m_root.m_translation = mob.position;
    model.PlayMotion(0, kMotionBlend);
    model.cullEnabled = false;
    // Copies of the same decoration then start at different frames instead of moving in step.
    if ((mob.flags & kMobRandomFrame) != 0) model.SetMotionFrame(CObjMng::RandomFloat(kMobFrames));
}

} // namespace objmng
