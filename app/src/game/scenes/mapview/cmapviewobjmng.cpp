// The farm field on the farm map's view: soil, crop and flower icons, obstacles and shadows.
#include "game/scenes/mapview/cmapviewobjmng.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <string>

#include <Eigen/Core>

#include "sys/base/log.h"
#include "game/field/cobjmng.h"
#include "game/field/scenegamestate.h"
#include "game/scenes/mapview/cviewcamera.h"
#include "render/camera/cappcamera.h"
#include "render/camera/cuicamera.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "sys/releasedeferred.h"

namespace {

constexpr const char* kShadowFile = "SHADOW.zem";
constexpr const char* kIconFile = "allmap_item_0000.zem";
constexpr const char* kSoilFiles[CMapViewObjMng::kSoilSlots] = {"it_crop_garden_00_test.zem",
                                                                "it_crop_garden_01_test.zem",
                                                                "it_crop_garden_00_test.zem"};
constexpr float kCellSize = 10.0f;
// Position of column 0 on x; with kCellTop for row 0 on z, column 2, row 3 lands at x = 20 - 145 =
// -125 and z = 30 - 105 = -75.
constexpr float kCellLeft = -145.0f;
constexpr float kCellTop = -105.0f;
constexpr float kGroundLift = 0.1f;
constexpr float kIconLift = 2.1f;
constexpr int32_t kObstacleStage = 8;
constexpr int32_t kWinter = 3;

// The icon texture of a kind-table row; rows 24 and up are never shown.
std::string IconTexture(int row)
{
    // Pads to three digits, so 36 becomes "036". The number must not have more than three digits,
    // or the pad length would wrap around.
    auto number = [](int n) {
        std::string s = std::to_string(n);
        return std::string(3 - s.size(), '0') + s;
    };
    // Rows 0 to 16 give 036 to 052, and rows 17 to 22 give 061 to 066.
    if (row <= 16) return "menu_map_icon_" + number(36 + row);
    if (row <= 22) return "menu_map_icon_" + number(61 + row - 17);
    if (row == 23) return "menu_map_icon_067";
    if (row == 24) return "sundries_049_00";
    // Row 25 and the rows from 27 on share one texture.
    return row == 26 ? "sundries_051_00" : "sundries_050_00";
}

std::span<const uint8_t> FindImage(const std::string& name)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    // A missing archive manager looks the same as a missing entry: an empty span, which LoadModel
    // turns into a null model.
    return arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>{};
}

// Logs a missing image once, for its first user.
template <class Model>
std::unique_ptr<Model> LoadModel(const std::string& name, bool registerColor, bool logMissing = true)
{
    const std::span<const uint8_t> image = FindImage(name);
    if (image.empty()) {
        if (logMissing) {
            pel::log::MissingLine(name, "map view", "model \"%s\" is not in the archives; not drawn", name.c_str());
        }
        return nullptr;
    }
    return std::make_unique<Model>(image, registerColor);
}

// Material 0's first texture becomes the named one of the texture cache;
// a name the cache lacks leaves the model's own.
void SetIconTexture(CAppModel& model, const std::string& name)
{
    pel::CTexture* texture = pel::FindTexture(name);
    // The cache's fallback texture counts as not found, so the model keeps its own texture instead
    // of showing the fallback.
    if (texture == nullptr || texture == pel::GetTextureFallback()) return;
    if (model.m_materials.empty() || model.m_materials[0] == nullptr) return;
    std::vector<pel::MaterialSampler>& samplers = model.m_materials[0]->m_textures;
    if (samplers.empty()) return;
    // Material names are views; the texture keeps its own name for the
    // texture's life.
    samplers[0].texture = texture;
    samplers[0].textureName = texture->GetName();
}

// Builds a column-vector transform: rotation and scale in the upper 3x3, position in the last
// column.
Eigen::Matrix4f Placement(const Eigen::Vector3f& at, const Eigen::Matrix3f& rotationScale)
{
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    m.topLeftCorner<3, 3>() = rotationScale;
    m.block<3, 1>(0, 3) = at;
    return m;
}

Eigen::Matrix3f Yawed(float degrees, const Eigen::Vector3f& scale)
{
    const float yaw = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(yaw), s = std::sin(yaw);
    Eigen::Matrix3f r;
    r << c, 0, s, 0, 1, 0, -s, 0, c;
    // The scale sits on the right, so it acts along the model's own axes before the turn about y;
    // on the left it would stretch a turned model along the world axes.
    return r * scale.asDiagonal();
}

void Write(CMapViewObjMng::InstanceBuffer* buffer, uint32_t index, const Eigen::Matrix4f& world)
{
    // An index past the capacity is dropped here, which keeps the copy inside the buffer.
    if (buffer == nullptr || buffer->Elements() == nullptr || index >= CMapViewObjMng::kCapacity) return;
    // The copy below is a raw block of 16 floats, so the buffer element has to be exactly that
    // size.
    static_assert(sizeof(CMapViewObjMng::STransformBuffer) == sizeof(float) * 16);
    std::memcpy(&buffer->Elements()[index], world.data(), sizeof(CMapViewObjMng::STransformBuffer));
}

std::unique_ptr<CMapViewObjMng::InstanceBuffer> MakeBuffer()
{
    return std::make_unique<CMapViewObjMng::InstanceBuffer>(CMapViewObjMng::kCapacity, nullptr);
}

// The field grid of the running game, empty cells without one.
std::vector<FieldCellState> ReadField()
{
    std::vector<FieldCellState> cells(static_cast<size_t>(kFieldCellCount));
    const SceneGameState* state = GetSceneGameState();
    // A failed read resets every cell, so values from a partial read are not used. An empty cell
    // has stage 0 or soil 0 only through FieldCellState's defaults.
    if (state == nullptr || !state->GetFieldCells(cells)) cells.assign(size_t(kFieldCellCount), FieldCellState{});
    return cells;
}

void ReleaseList(std::vector<CAppModel*>& list)
{
    // The lists hold raw pointers that this class releases, deferred rather than at once; clearing
    // the list afterwards leaves no stale pointers behind.
    for (CAppModel* model : list) pel::ReleaseDeferred(model);
    list.clear();
}

} // namespace

CMapViewObjMng::CMapViewObjMng()
{
    m_shadowModel = LoadModel<CAppModel>(kShadowFile, false);
    m_shadowBuffer = MakeBuffer();

    for (int i = 0; i < kSoilSlots; ++i) {
        // Slot 2 names the same file as slot 0, so its absence is not logged a second time.
        m_soilModels[size_t(i)] = LoadModel<CAppModel>(kSoilFiles[i], true, i != 2);
    }
    if (m_soilModels[0] != nullptr) {
        // All soil slots take their root scale from slot 0's model; if that model is missing, the
        // others keep their own.
        const float scale = m_soilModels[0]->ModelScale();
        for (auto& soil : m_soilModels) {
            if (soil != nullptr) soil->m_root.m_scale = Eigen::Vector3f::Constant(scale);
        }
    }

    // Set 0 holds the plain models and set 1 the winter ones. A row without a winter file loads
    // the plain file into set 1 as well, so winter still shows it; only set 0 logs a missing file.
    for (int set = 0; set < kSets; ++set) {
        for (int row = 0; row < kRows; ++row) {
            const std::string name = CObjMng::CropModelName(row, 0);
            std::unique_ptr<CAppModel> model;
            if (set == 1 && !FindImage(name + "_winter.zem").empty()) {
                model = LoadModel<CAppModel>(name + "_winter.zem", true);
            }
            if (model == nullptr) model = LoadModel<CAppModel>(name + ".zem", true, set == 0);
            if (model != nullptr) {
                const Eigen::Vector2f shadow = CObjMng::CropShadowSize(row);
                // Here instanceScale carries the size of the row's ground shadow, which
                // BuildObjectInstances multiplies into the shadow's transform.
                model->instanceScale = Eigen::Vector3f(shadow.x(), 1.0f, shadow.y());
            }
            m_kindModels[size_t(set)][size_t(row)] = std::move(model);
        }
    }

    for (int row = 0; row < kRows; ++row) {
        // Each row loads its own copy of the same icon file, because SetIconTexture changes the
        // model's material and a shared model could show just one texture.
        std::unique_ptr<CViewIconModel> icon = LoadModel<CViewIconModel>(kIconFile, true, row == 0);
        if (icon != nullptr) SetIconTexture(*icon, IconTexture(row));
        m_iconModels[size_t(row)] = std::move(icon);
    }

    // One buffer per row serves both sets, since a build fills it from a single set.
    for (auto& buffer : m_kindBuffers) buffer = MakeBuffer();
    for (auto& buffer : m_soilBuffers) buffer = MakeBuffer();
}

CMapViewObjMng::~CMapViewObjMng()
{
    ClearAnimatedProps();
    ClearProps();
}

// Null means either an index out of range or a model that did not load, so callers must check the
// result.
CAppModel* CMapViewObjMng::GetKindModel(int set, int row) const
{
    if (set < 0 || set >= kSets || row < 0 || row >= kRows) return nullptr;
    return m_kindModels[size_t(set)][size_t(row)].get();
}

CViewIconModel* CMapViewObjMng::GetIconModel(int row) const
{
    return row >= 0 && row < kRows ? m_iconModels[size_t(row)].get() : nullptr;
}

CAppModel* CMapViewObjMng::GetSoilModel(int slot) const
{
    return slot >= 0 && slot < kSoilSlots ? m_soilModels[size_t(slot)].get() : nullptr;
}

uint32_t CMapViewObjMng::GetKindCount(int row) const { return row >= 0 && row < kRows ? m_kindCounts[size_t(row)] : 0; }

uint32_t CMapViewObjMng::GetSoilCount(int slot) const
{
    return slot >= 0 && slot < kSoilSlots ? m_soilCounts[size_t(slot)] : 0;
}

const CMapViewObjMng::InstanceBuffer* CMapViewObjMng::GetKindBuffer(int row) const
{
    return row >= 0 && row < kRows ? m_kindBuffers[size_t(row)].get() : nullptr;
}

const CMapViewObjMng::InstanceBuffer* CMapViewObjMng::GetSoilBuffer(int slot) const
{
    return slot >= 0 && slot < kSoilSlots ? m_soilBuffers[size_t(slot)].get() : nullptr;
}

// Rebuilds the crop, obstacle and ground shadow instances from the current field. Each cell adds
// at most one instance to its kind's buffer, and the userFlag on a model records that its set was
// used. Draw relies on both.
void CMapViewObjMng::BuildObjectInstances()
{
    const std::vector<FieldCellState> cells = ReadField();
    const SceneGameState* state = GetSceneGameState();
    // Without a game state the plain set is used.
    const int set = state != nullptr && state->GetLateNightSeason() == kWinter ? 1 : 0;

    for (auto& models : m_kindModels) {
        for (auto& model : models) {
            // Cleared in both sets, so after a change of season the models of the other set are
            // not drawn.
            if (model != nullptr) model->userFlag = false;
        }
    }
    m_kindCounts.fill(0);
    m_shadowCount = 0;
    for (auto& buffer : m_kindBuffers) buffer->MarkForUpload();
    m_shadowBuffer->MarkForUpload();

    const pel::CUICamera* camera = pel::currentUICamera;
    // The transpose of the view's rotation is its inverse, so a matrix that starts with it turns
    // the flat icons towards the camera. Without a camera they stay unturned.
    const Eigen::Matrix3f facing =
        camera != nullptr ? Eigen::Matrix3f(camera->m_view.topLeftCorner<3, 3>().transpose())
                          : Eigen::Matrix3f::Identity();

    for (int c = 0; c < kFieldCellColumns; ++c) {
        for (int r = 0; r < kFieldCellRows; ++r) {
            // Cells are stored row by row, although the loops walk them column by column.
            const FieldCellState& tile = cells[size_t(r * kFieldCellColumns + c)];
            if (tile.stage == 0) continue;
            // Field tiles come from saves: an id outside the table shows nothing.
            if (tile.kind < 0 || tile.kind >= kRows) continue;
            // Stage 1 gets no ground shadow; the other shown stages do, unless the row is drawn as
            // an icon.
            const bool blobShadow = tile.stage != 1;
            Eigen::Vector3f at(kCellSize * float(c) + kCellLeft, kGroundLift, kCellSize * float(r) + kCellTop);
            float yaw = 0.0f;
            if (tile.stage == kObstacleStage) {
                // The rules' large-obstacle rule: rows 30..49 of a shown tile.
                if (tile.kind >= 30 && tile.kind <= 49) {
                    // These kinds come in groups of four and only the first of a group is drawn:
                    // kind 34 passes as (34 - 30) % 4 = 0, while 35 to 37 are skipped. Without
                    // this, one large obstacle would appear four times.
                    if ((tile.kind - 30) % 4 != 0) continue;
                    // Half a cell each way moves the model from the centre of its cell to the
                    // corner shared by a 2x2 block: column 2, row 3 goes from (-125, -75) to
                    // (-120, -70).
                    at.x() += 5.0f;
                    at.z() += 5.0f;
                }
                // The angle depends on the cell alone, so obstacles look varied yet keep their
                // direction from frame to frame. Column 2, row 3 gives 105 + 35 * 6 = 315 degrees;
                // column 0 or row 0 gives 105.
                yaw = 105.0f + 35.0f * float(c) * float(r);
            } else if (tile.soil == 3) {
                // Soil 3 hides whatever stands on the cell, except an obstacle, which was handled
                // in the branch above.
                continue;
            }
            CAppModel* model = m_kindModels[size_t(set)][size_t(tile.kind)].get();
            // This also applies to rows shown as icons: their scale comes from the kind model, so
            // without it the icon is not placed either.
            if (model == nullptr) continue;
            model->userFlag = true;
            const Eigen::Vector3f scale = model->m_root.m_scale * model->ModelScale();
            uint32_t& count = m_kindCounts[size_t(tile.kind)];
            if (count >= kCapacity) continue;
            if (tile.kind < kIconRows) {
                // Icon rows float above the ground, face the camera and skip the shadow code
                // below. Their transforms go into the kind's buffer, but Draw uses the icon model
                // with them.
                at.y() = kIconLift;
                Write(m_kindBuffers[size_t(tile.kind)].get(), count++, Placement(at, facing * scale.asDiagonal()));
                continue;
            }
            Write(m_kindBuffers[size_t(tile.kind)].get(), count++, Placement(at, Yawed(yaw, scale)));
            if (blobShadow) {
                // The shadow shares the model's position and yaw, so it turns with it. A model
                // scale of 2 with a shadow size of 3 by 4 gives 6 by 8 on the ground.
                const Eigen::Vector3f size = scale.cwiseProduct(model->instanceScale);
                Write(m_shadowBuffer.get(), m_shadowCount++, Placement(at, Yawed(yaw, size)));
            }
        }
    }
}

void CMapViewObjMng::BuildSoilInstances()
{
    const std::vector<FieldCellState> cells = ReadField();
    m_soilCounts.fill(0);
    for (auto& buffer : m_soilBuffers) buffer->MarkForUpload();
    for (int c = 0; c < kFieldCellColumns; ++c) {
        for (int r = 0; r < kFieldCellRows; ++r) {
            const int32_t soil = cells[size_t(r * kFieldCellColumns + c)].soil;
            // Soil 1 goes to slot 0 and soil 2 to slot 1; a cell with another value gets no soil
            // instance.
            if (soil != 1 && soil != 2) continue;
            const size_t slot = size_t(soil - 1);
            const CAppModel* model = m_soilModels[slot].get();
            if (model == nullptr || m_soilCounts[slot] >= kCapacity) continue;
            // Soil lies at height 0, below the 0.1 lift of the crops and their shadows, which
            // keeps the surfaces from coinciding.
            const Eigen::Vector3f at(kCellSize * float(c) + kCellLeft, 0.0f, kCellSize * float(r) + kCellTop);
            const Eigen::Matrix3f scale = Eigen::Matrix3f::Identity() * model->ModelScale();
            Write(m_soilBuffers[slot].get(), m_soilCounts[slot]++, Placement(at, scale));
        }
    }
}

void CMapViewObjMng::Draw(pel::CContext& context)
{
    // Both builds run on every call, before the camera check, so the counts follow the field even
    // when nothing can be drawn. They must come first because the draws below read the buffers and
    // counts they fill.
    BuildObjectInstances();
    BuildSoilInstances();
    const pel::CUICamera* camera = pel::currentUICamera;
    if (camera == nullptr) return;
    for (int i = 0; i < kSoilSlots; ++i) {
        CAppModel* soil = m_soilModels[size_t(i)].get();
        if (soil == nullptr || m_soilCounts[size_t(i)] == 0) continue;
        soil->DrawInstancedColor(context, *camera, m_soilBuffers[size_t(i)].get(), m_soilCounts[size_t(i)], false);
    }
    if (m_shadowModel != nullptr && m_shadowCount != 0) {
        m_shadowModel->DrawInstancedColor(context, *camera, m_shadowBuffer.get(), m_shadowCount, false);
    }
    for (int set = 0; set < kSets; ++set) {
        for (int row = 0; row < kRows; ++row) {
            CAppModel* model = m_kindModels[size_t(set)][size_t(row)].get();
            const uint32_t count = m_kindCounts[size_t(row)];
            // Both sets share the row's count and buffer, so the flag is what picks the set.
            // Without this test the plain and the winter model would be drawn over each other.
            if (model == nullptr || !model->GetUserFlag() || count == 0) continue;
            if (row < kIconRows) {
                if (CViewIconModel* icon = m_iconModels[size_t(row)].get()) {
                    icon->DrawInstanced(context, *camera, m_kindBuffers[size_t(row)].get(), count);
                }
            } else {
                model->DrawInstancedColor(context, *camera, m_kindBuffers[size_t(row)].get(), count, false);
            }
        }
    }
}

// Casts shadows for the two prop lists only; crops and obstacles have their flat ground shadows
// from Draw instead. The light matrices come from the active UI camera, and without one nothing is
// cast.
void CMapViewObjMng::DrawShadow(pel::CContext& context)
{
    const CAppCamera* camera = GetActiveUICamera();
    if (camera == nullptr) return;
    for (std::vector<CAppModel*>* list : {&m_animatedProps, &m_props}) {
        for (CAppModel* model : *list) {
            model->DrawShadowCaster(context, camera->m_lightViewProjection, camera->m_lightView, false);
        }
    }
}

void CMapViewObjMng::Update(float dt)
{
    for (std::vector<CAppModel*>* list : {&m_animatedProps, &m_props}) {
        for (CAppModel* model : *list) {
            // The motion advances first, so the transforms computed next use this frame's pose.
            model->UpdateMotion(dt);
            model->UpdateTransformsFromParent(true);
        }
    }
}

void CMapViewObjMng::ClearAnimatedProps() { ReleaseList(m_animatedProps); }

void CMapViewObjMng::ClearProps() { ReleaseList(m_props); }
