// The field object manager's drawing: the crop, soil and mine instances, the
// grass sway and the draw passes.
#include "game/field/cobjmng.h"
#include "game/chara/services/mapqueries.h"
#include "game/field/cobjmngparts.h"

using namespace objmng;

// Returns null both for an index outside the tables and for an entry with no model loaded, so one
// null test covers both. The order here is set, column, kind, while the counts and buffers take
// kind, then column.
CAppModel* CObjMng::GetCropModel(int set, int column, int kind) const
{
    if (set < 0 || set >= kSeasonSets || column < 0 || column >= kStageColumns || kind < 0 || kind >= kCropRows) {
        return nullptr;
    }
    return m_cropModels[size_t(CropIndex(set, column, kind))].get();
}

// The mine cell value is itself the index: value 4 reads entry 4, with no offset. Soil differs,
// since its state is lowered by one before indexing.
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

// Counts and buffers have no season set in their index. The two sets can share them because a
// build picks one set for all field cells.
uint32_t CObjMng::GetCropCount(int kind, int column) const
{
    if (kind < 0 || kind >= kCropRows || column < 0 || column >= kStageColumns) return 0;
    return m_cropCounts[size_t(BufferIndex(kind, column))];
}

// Only the first GetCropCount entries belong to the latest build. A build resets the count without
// clearing the elements, so entries past it can be left over from an earlier frame.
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

// Appends one world matrix to the buffer and returns whether it was written. The count is both the
// next free element and the number of instances to draw, so it grows only on success. A missing
// buffer, a full one or a culled object returns false and leaves both untouched; callers use that
// result to decide on the shadow.
bool CObjMng::WriteInstance(InstanceBuffer* buffer, uint32_t& count, uint32_t capacity, const CAppModel& model,
                            float x, float y, float z, float yawDegrees, bool uniformModelScale, bool test)
{
    if (buffer == nullptr || buffer->Elements() == nullptr || count >= capacity) return false;
    const float dataScale = model.ModelScale();
    // The uniform form scales all axes by the data scale alone and ignores the root scale. The
    // other form multiplies the two per axis: a root scale of (1, 2, 1) with a data scale of 0.5
    // gives (0.5, 1, 0.5).
    const Eigen::Vector3f scale =
        uniformModelScale ? Eigen::Vector3f::Constant(dataScale) : Eigen::Vector3f(model.m_root.m_scale * dataScale);
    if (test) {
        const CAppCamera* camera = FieldCamera();
        const float width = model.m_bounds.max.x() - model.m_bounds.min.x();
        // The culling sphere is sized from the model's X extent only, using the same X scale as
        // the matrix, and widened by the margin. Height and depth play no part, so a model much
        // taller than it is wide depends on the margin to stay in view at the screen edge.
        const float radius = width * dataScale * (uniformModelScale ? 1.0f : model.m_root.m_scale.x()) * kCullMargin;
        if (camera != nullptr && !camera->IsInFrustum({x, y, z, radius})) return false;
    }
    const float yaw = yawDegrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(yaw), s = std::sin(yaw);
    Eigen::Matrix4f world = Eigen::Matrix4f::Identity();
    // Rotation about Y with the scale applied first, so each column carries the scale of its own
    // local axis. At 90 degrees the cosine is 0 and the sine 1, and local +X ends up along world
    // -Z.
    world(0, 0) = c * scale.x();
    world(0, 2) = s * scale.z();
    world(1, 1) = scale.y();
    world(2, 0) = -s * scale.x();
    world(2, 2) = c * scale.z();
    world(0, 3) = x;
    world(1, 3) = y;
    world(2, 3) = z;
    // Eigen stores matrices by column unless told otherwise, so the translation lies in floats 12
    // to 14 of the copied block. The element layout has to agree with that order.
    std::memcpy(buffer->Elements()[count].world, world.data(), sizeof(STransformBuffer));
    ++count;
    return true;
}

// Adds to the one shadow buffer that field and mine share. It makes no frustum test of its own:
// callers come here only after WriteInstance has accepted the object. The scale is the model's
// instanceScale, not the root and data scale used for the object itself. Once the buffer is full,
// further shadows are dropped silently.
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

// Tells whether a grass cell has been handed over to an animated sway model, and which slot it
// has. The slot is written only on a match, so callers set their own default first.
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

// Rebuilds the crop, hole and shadow instances from the current field cells. It clears the shadow
// count on every map, so it has to run before BuildMineInstances; the other way round it would
// wipe the mine's shadows.
void CObjMng::BuildCropInstances()
{
    const SceneGameState* view = GetSceneGameState();
    // A failed read replaces the cells with defaults, so the previous frame's field is not drawn
    // again.
    if (view == nullptr || !view->GetFieldCells(m_tiles)) std::fill(m_tiles.begin(), m_tiles.end(), FieldCellState{});
    const int set = view != nullptr && view->GetLateNightSeason() == 3 ? 1 : 0;

    // All flags and counts are reset before the map test below. Leaving the farm therefore empties
    // the crop draws instead of repeating the last field.
    for (auto& model : m_cropModels) {
        if (model != nullptr) model->userFlag = false;
    }
    for (auto& buffer : m_cropBuffers) {
        if (buffer != nullptr) buffer->MarkForUpload();
    }
    m_cropCounts.fill(0);
    m_shadowCount = 0;
    if (m_shadowBuffer != nullptr) m_shadowBuffer->MarkForUpload();

    m_mapId = GetCharaMapQueries()->GetRuleMapId();
    if (m_mapId != kFarmMap) return;

    const size_t holeBuffer = size_t(BufferIndex(kHoleKind, 0));
    for (int i = 0; i < kMoleSlots; ++i) {
        CObjMole* mole = GetMole(i);
        const CAppModel* m = mole != nullptr ? mole->GetModel() : nullptr;
        CAppModel* hole = GetCropModel(0, 0, kHoleKind);
        if (m == nullptr || !m->visible || hole == nullptr) continue;
        const Eigen::Vector3f& at = m->m_root.m_translation;
        // The hole takes the mole's X and Z but keeps the fixed ground height, so it stays on the
        // ground whatever the mole's own height. It comes from set 0 in every season and skips the
        // frustum test.
        WriteInstance(m_cropBuffers[holeBuffer].get(), m_cropCounts[holeBuffer], kFieldCapacity, *hole, at.x(),
                      kGroundLift, at.z(), 0.0f, false, false);
        hole->userFlag = true;
    }

    // Has to come after the cells are read, because it looks them up, and before the loop below,
    // which leaves out cells with a sway entry. A cell that starts swaying this frame is then not
    // drawn as a still instance as well.
    UpdateGrassAnimation();

    // Taken once: the cells are read every frame, the whole field each time.
    const FieldCellState* const tiles = m_tiles.data();
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const FieldCellState& tile = tiles[size_t(r * kColumns + c)];
            int swaySlot = 0;
            // The sway model stands in for the still instance, so the cell is skipped whether or
            // not grass is left. At stage 0 the grass is gone and the model has to be hidden here,
            // since its slot entry remains in the list.
            if (tile.kind == kGrassKind && HasSway(c, r, &swaySlot)) {
                if (tile.stage == 0) {
                    if (CAppModel* sway = GetSwayModel(swaySlot)) sway->visible = false;
                }
                continue;
            }
            // Tiles come from saves: a kind or stage outside the tables shows nothing.
            if (tile.stage <= 0 || tile.kind < 0 || tile.kind >= kCropRows) continue;
            // First-stage crops and grass get no shadow.
            const bool shadow = tile.stage != 1 && tile.kind != kGrassKind;
            float x = kCellSize * float(c) + kCellLeft;
            float z = kCellSize * float(r) + kCellTop;
            float yaw = 0.0f;
            int column = 0;
            if (tile.stage == kObstacleStage) {
                if (tile.kind >= 30 && tile.kind <= 49) {
                    // These kinds come in runs of four and only the first of each run is drawn:
                    // 30, 34, 38, 42 and 46. The other three are skipped, so one object appears
                    // instead of four, moved 5 units along both axes from its cell position.
                    if ((tile.kind - 30) % 4 != 0) continue;
                    x += 5.0f;
                    z += 5.0f;
                }
                // The turn is computed from the cell, so an obstacle keeps its angle from frame to
                // frame without storing it. Column 2, row 3 gives 105 + 35 * 6 = 315 degrees;
                // anything in column 0 or row 0 gets 105.
                yaw = 105.0f + 35.0f * float(c) * float(r);
            } else {
                if (tile.soil == 3) continue;
                // Growth stages count from 1 and model columns from 0, so stage 3 uses column 2.
                // Obstacles skip this step and stay in column 0.
                column = tile.stage - 1;
                if (column >= kStageColumns) continue;
            }
            CAppModel* model = GetCropModel(set, column, tile.kind);
            if (model == nullptr) continue;
            // The flag says that some cell uses this model, not that an instance passed the
            // frustum test. The count can still be 0 when the flag is set.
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

// Reads the cells again for itself, so it does not depend on BuildCropInstances having run first.
void CObjMng::BuildSoilInstances()
{
    const SceneGameState* view = GetSceneGameState();
    if (view == nullptr || !view->GetFieldCells(m_tiles)) std::fill(m_tiles.begin(), m_tiles.end(), FieldCellState{});
    for (auto& buffer : m_soilBuffers) {
        if (buffer != nullptr) buffer->MarkForUpload();
    }
    m_soilCounts.fill(0);
    if (GetCharaMapQueries()->GetRuleMapId() != kFarmMap) return;
    const FieldCellState* const tiles = m_tiles.data();
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const int state = tiles[size_t(r * kColumns + c)].soil;
            if (state != 1 && state != 2) continue;
            // States 1 and 2 map to entries 0 and 1. The test above keeps the index in range, and
            // other states draw no soil.
            const CAppModel* model = m_soilModels[size_t(state - 1)].get();
            if (model == nullptr) continue;
            // Soil lies at height 0, below the crops by the ground lift, and uses the uniform
            // scale, so a root scale on the model has no effect.
            WriteInstance(m_soilBuffers[size_t(state - 1)].get(), m_soilCounts[size_t(state - 1)], kFieldCapacity,
                          *model, kCellSize * float(c) + kCellLeft, 0.0f, kCellSize * float(r) + kCellTop, 0.0f, true,
                          true);
        }
    }
}

// Builds the mine floor's objects and their shadows from a grid stored row by row. A failed read
// empties the grid and its size together, so the two cannot disagree.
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
    const int32_t mapId = GetCharaMapQueries()->GetRuleMapId();
    if (mapId < kFirstMineMap || mapId >= kNoMap) return;
    // The shared shadow count is reset only after the map test. On the farm the function has
    // already returned, which keeps the crop shadows written earlier in the frame.
    if (m_shadowBuffer != nullptr) m_shadowBuffer->MarkForUpload();
    m_shadowCount = 0;
    const WorldPos* origin = GetCurrentMapOrigin();
    const WorldPos o = origin != nullptr ? *origin : WorldPos{};
    // The grid's size and its cells arrive separately, so a list shorter than rows times columns
    // is refused before the loop can read past its end.
    if (size_t(m_mineColumns) * size_t(m_mineRows) > m_mineCells.size()) return;
    for (int i = 0; i < m_mineRows; ++i) {
        for (int j = 0; j < m_mineColumns; ++j) {
            const int v = m_mineCells[size_t(i) * size_t(m_mineColumns) + size_t(j)];
            // Floors come from saves: only the object values 1-5 show.
            if (v < 1 || v > 5) continue;
            CAppModel* model = m_mineModels[size_t(v)].get();
            if (model == nullptr) continue;
            model->userFlag = true;
            // Columns run along X and rows along Z from the map's origin. The first cell's object
            // therefore stands at 15 units in X and 40 in Z from it.
            const float x = o.x + 10.0f + kCellSize * float(j) + 5.0f;
            const float z = o.z + 35.0f + kCellSize * float(i) + 5.0f;
            // Only value 4 is turned, by the same formula as field obstacles; values 3 and 4 are
            // the ones that cast a shadow.
            const float yaw = v == 4 ? 105.0f + 35.0f * float(i) * float(j) : 0.0f;
            if (WriteInstance(m_mineBuffers[size_t(v)].get(), m_mineCounts[size_t(v)], kMineCapacity, *model, x,
                              kGroundLift, z, yaw, false, true) &&
                (v == 3 || v == 4)) {
                WriteShadow(*model, x, kGroundLift, z, yaw);
            }
        }
    }
}

// Starts the sway for each listed object that has moved onto or within grass. It reads m_tiles as
// last filled and does not refresh them.
void CObjMng::UpdateGrassAnimation()
{
    const SceneGameState* view = GetSceneGameState();
    if (view == nullptr) return;
    for (int id = 0; id <= 89; ++id) {
        if (!SwaysGrass(id)) continue;
        MapPosition at;
        if (!view->GetMapObjectPosition(id, at)) continue;
        // The map position is two-dimensional, so its y becomes the world Z. Positions are
        // compared as whole numbers, and a shift that leaves both unchanged does not count as a
        // step.
        const int32_t px = int32_t(at.x), pz = int32_t(at.y);
        const WorldPos world = MapToWorldPosCur(px, pz);
        int32_t column = 0, row = 0;
        if (!view->GetFieldCellAt(world.x, world.z, column, row)) continue;
        if (column < 0 || column >= kColumns || row < 0 || row >= kRows) continue;
        const FieldCellState& tile = m_tiles[size_t(row * kColumns + column)];
        if (tile.kind != kGrassKind || tile.stage == 0 || tile.stage == 7) continue;

        // Each object has one record, written only while it stands on eligible grass. An object
        // without a record counts as having just stepped in, even if it is standing still; after
        // that the same position triggers nothing.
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
            // A sway still playing is left to finish. Restarting it on every step would hold the
            // grass near its first frames while someone walks through.
            if (sway != nullptr && !SwayPlaying(*sway)) {
                sway->visible = true;
                sway->PlayMotionEx(0, false, kSwayBlend);
                sway->SetMotionFrame(0.0f);
            }
            continue;
        }
        // Slots are handed out in turn and wrap from the last back to 0, so a new cell takes over
        // the model used longest ago. The model is moved to the cell before being shown.
        slot = m_nextSwaySlot;
        if (CAppModel* sway = GetSwayModel(slot)) {
            sway->m_root.m_translation = Eigen::Vector3f(kCellSize * float(column) + kCellLeft, kGroundLift,
                                                         kCellSize * float(row) + kCellTop);
            sway->visible = true;
            sway->PlayMotionEx(0, false, kSwayBlend);
        }
        m_grassSways.push_back({slot, column, row});
        m_nextSwaySlot = (slot + 1) % kSwayModels;
        // Drops the oldest entry once the list reaches its limit, so at most one fewer than the
        // limit remain. The cell dropped goes back to being drawn as a still instance.
        if (m_grassSways.size() >= kSwayListLimit) m_grassSways.pop_front();
    }
}

// Props without the night flag show at any hour; flagged ones show only while m_night is set.
bool CObjMng::PropShownNow(const CAppModel& prop) const
{
    return (prop.objectFlags & kPropNightOnly) == 0 || m_night;
}

// Accepts null, so the draw lists may hold empty entries without each loop testing for them.
void CObjMng::DrawSingle(pel::CContext& context, CAppModel* model)
{
    const pel::CUICamera* camera = pel::currentUICamera;
    if (model == nullptr || camera == nullptr) return;
    model->DrawWithMatrices(context, camera->m_viewProjection, Eigen::Matrix4f::Identity());
}

// Takes the active camera instead of the current UI camera used by DrawSingle, because the light
// matrices are read from it.
void CObjMng::DrawSingleShadow(pel::CContext& context, CAppModel* model)
{
    const CAppCamera* camera = GetActiveUICamera();
    if (model == nullptr || camera == nullptr) return;
    model->DrawShadowCaster(context, camera->m_lightViewProjection, camera->m_lightView, false);
}

// Draws what the build functions last left in the buffers, so they have to run first. Groups
// switch most lists on and off; shadows, moles, sway models and the ball ignore them.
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
    // A nonzero count implies the buffer exists, since WriteShadow returns before counting without
    // one. The shadows go after the soil and before the objects that cast them.
    if (m_shadowModel != nullptr && m_shadowCount != 0) {
        m_shadowModel->DrawInstancedColor(context, *camera, m_shadowBuffer.get(), m_shadowCount, false);
    }
    if (m_groups.test(kGroupCrops)) {
        // Both sets point at the same buffers, and the user flag picks the models in use. With set
        // 1 active, the mole hole from set 0 is still drawn because its own flag is set.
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
    // m_mapId is the value stored by BuildCropInstances, so the sway models follow the map of the
    // last build.
    if (m_mapId == kFarmMap) {
        for (auto& sway : m_swayModels) DrawSingle(context, sway.get());
    }
    DrawSingle(context, m_sets.ball);
}

// Draws the props flagged for the later pass. The flags are separate bits, so a prop carrying both
// is drawn here and in Draw.
void CObjMng::DrawSecondPass(pel::CContext& context)
{
    if (!m_groups.test(kGroupProps)) return;
    for (CAppModel* m : m_sets.festivalProps) {
        if (m != nullptr && (m->objectFlags & kPropSecondPass) != 0 && PropShownNow(*m)) DrawSingle(context, m);
    }
}

// Props cast here whichever pass they are drawn in, but the night rule still applies. Crops and
// mine objects are absent because their shadows are instances drawn by Draw.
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

// Lays down the grass depth that Draw relies on when it passes true for the grass kind, so it has
// to run before Draw with the same buffers and counts. Both calls must also see the same crop
// group setting.
void CObjMng::DrawPreDepth(pel::CContext& context)
{
    const pel::CUICamera* camera = pel::currentUICamera;
    if (camera == nullptr) return;
    // The group test sits in the loop condition, so switching crops off skips the still grass
    // while the sway models below are still handled.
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
