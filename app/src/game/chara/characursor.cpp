// The tool cursor models on the field cells in front of the player: loading, placing, showing.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/chara/ccharamng.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "sys/releasedeferred.h"

namespace {

constexpr int kCorners = 4;
constexpr float kModelScale = 0.1f;
// Models of both kinds are created at kModelScale; UpdateToolCursor puts this smaller scale on
// kind 2 when it places them.
constexpr float kKind2Scale = 0.05f;
constexpr float kCursorHeight = 0.2f;
// Cell points lie 10 units apart, so half a cell reaches from the middle of a cell to its edge.
constexpr float kHalfCell = 5.0f;
constexpr float kEdgeStep = 10.0f;
constexpr float kCursorPi = std::numbers::pi_v<float>;

// A model of the loaded archives; an empty one when the file is missing.
std::unique_ptr<CAppModel> CursorModelOf(const char* file)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(file) : std::span<const uint8_t>();
    if (image.empty()) return std::make_unique<CAppModel>();
    return std::make_unique<CAppModel>(image, false);
}

// A quaternion (x, y, z, w) holds half the angle: a quarter turn gives (0, 0.7071, 0, 0.7071).
Eigen::Vector4f AboutY(float yaw) { return Eigen::Vector4f(0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f)); }

// q1 then q2, both (x, y, z, w).
Eigen::Vector4f Then(const Eigen::Vector4f& q1, const Eigen::Vector4f& q2)
{
    const Eigen::Vector3f v1 = q1.head<3>();
    const Eigen::Vector3f v2 = q2.head<3>();
    // This is the product q2 * q1, which applies q1 first. Swapping the cross product's operands
    // would reverse the order of the turns.
    const Eigen::Vector3f v = q2.w() * v1 + q1.w() * v2 + v2.cross(v1);
    return Eigen::Vector4f(v.x(), v.y(), v.z(), q2.w() * q1.w() - v2.dot(v1));
}

// The draw reads the world matrices, so they follow at once.
void Place(CAppModel& model, const Eigen::Vector3f& at, float scale)
{
    model.m_root.m_translation = at;
    model.m_root.m_scale = Eigen::Vector3f::Constant(scale);
    model.UpdateTransforms(pel::currentUICamera, true);
}

// The world point a farm cell stands for.
Eigen::Vector3f CellPoint(CellOffset cell)
{
    return Eigen::Vector3f(10.0f * float(cell.x) - 145.0f, 0.0f, 10.0f * float(cell.y) - 105.0f);
}

} // namespace

// Rebuilds the model list in a fixed order that the getters below count on. Kind 1 holds four
// corners, then kCursorEdges edges for each side, then four end models; kind 2 holds four corners,
// then four turned copies. A change of order here needs the same change in GetCursorEdge and
// GetCursorExtra.
bool CCharaMng::LoadCursorModels(int32_t kind)
{
    // Ownership passes to ReleaseDeferred, which leaves null pointers in the list, so the list is
    // cleared at once.
    for (CursorModel& m : m_cursorModels) pel::ReleaseDeferred(m.model.release());
    m_cursorModels.clear();
    m_cursorKind = kind;
    // Any other kind just unloads the cursor and leaves the list empty.
    if (kind != 1 && kind != 2) {
        m_cursorEnabled = false;
        return false;
    }
    m_cursorEnabled = true;
    // A freshly loaded cursor starts hidden, and UpdateToolCursor does nothing until this flag is
    // set.
    m_cursorVisible = false;
    m_cursorInCharaPass = true;
    const char* cornerFile = kind == 1 ? "CURSOR_L.zem" : "CURSOR_T.zem";
    std::array<Eigen::Vector4f, kCorners> turns{};
    float yaw = 0.0f;
    // The turns are 0, -90, -180 and -270 degrees, in the same order as the corners that
    // ShowToolCursorWorld stores.
    for (int i = 0; i < kCorners; ++i, yaw -= kCursorPi / 2.0f) {
        turns[size_t(i)] = AboutY(yaw);
        // A missing file still yields an empty model, so each slot is filled and the later indexes
        // stay right.
        CursorModel corner{CursorModelOf(cornerFile), true};
        corner.model->m_root.m_rotation = turns[size_t(i)];
        corner.model->m_root.m_scale = Eigen::Vector3f::Constant(kModelScale);
        m_cursorModels.push_back(std::move(corner));
    }
    const auto addTurned = [&](const char* file, const Eigen::Vector4f& turn, bool hideFirstNode) {
        CursorModel m{CursorModelOf(file), true};
        m.model->m_root.m_rotation = turn;
        m.model->m_root.m_scale = Eigen::Vector3f::Constant(kModelScale);
        if (hideFirstNode) {
            if (pel::CBone* first = m.model->GetNode(0)) first->m_flags &= ~pel::CBone::kFlagVisible;
        }
        m_cursorModels.push_back(std::move(m));
    };
    if (kind == 1) {
        for (int side = 0; side < kCorners; ++side) {
            // The side is the outer loop, matching the index side * kCursorEdges + k in
            // GetCursorEdge.
            for (int k = 0; k < kCursorEdges; ++k) addTurned("CURSOR2.zem", turns[size_t(side)], true);
        }
        for (int i = 0; i < kCorners; ++i) addTurned("CURSOR.zem", turns[size_t(i)], true);
    } else {
        // With x = 1 and w = 0 this is half a turn about the X axis, which puts the corner upside
        // down.
        const Eigen::Vector4f halfTurnX(1.0f, 0.0f, 0.0f, 0.0f);
        yaw = 0.0f;
        for (int i = 0; i < kCorners; ++i, yaw -= kCursorPi / 2.0f) {
            // The extra turn makes up for the flip. Added to the yaw it gives 90, 180, -90 and 0
            // degrees for the four corners.
            const float extra = (i % 2 == 0) ? kCursorPi / 2.0f : 3.0f * kCursorPi / 2.0f;
            addTurned(cornerFile, Then(halfTurnX, AboutY(yaw + extra)), false);
        }
    }
    return true;
}

const CCharaMng::CursorModel* CCharaMng::GetCursorCorner(int i) const
{
    return i >= 0 && i < kCorners && size_t(i) < m_cursorModels.size() ? &m_cursorModels[size_t(i)] : nullptr;
}

// Null for kind 2, which has no edges. Side 1 with k = 0 is found at 4 + kCursorEdges, just past
// the edges of side 0.
const CCharaMng::CursorModel* CCharaMng::GetCursorEdge(int side, int k) const
{
    if (m_cursorKind != 1 || side < 0 || side >= kCorners || k < 0 || k >= kCursorEdges) return nullptr;
    const size_t index = size_t(kCorners + side * kCursorEdges + k);
    return index < m_cursorModels.size() ? &m_cursorModels[index] : nullptr;
}

const CCharaMng::CursorModel* CCharaMng::GetCursorExtra(int i) const
{
    if (i < 0 || i >= kCorners) return nullptr;
    // Kind 2 has no edges in between, so its first extra is model 4.
    const size_t first = m_cursorKind == 1 ? size_t(kCorners + kCorners * kCursorEdges) : size_t(kCorners);
    const size_t index = first + size_t(i);
    return index < m_cursorModels.size() ? &m_cursorModels[index] : nullptr;
}

// pointA has to hold the smaller x and z and pointB the larger, both as cell middles. Middles at
// (5, 5) and (25, 5) give an outline from 0 to 30 in x and 0 to 10 in z. The corners go round the
// outline, so neighbours in the array share a side; their own heights are ignored.
void CCharaMng::ShowToolCursorWorld(const Eigen::Vector3f& pointA, const Eigen::Vector3f& pointB, bool firstCellMarked)
{
    const float minX = pointA.x() - kHalfCell;
    const float minZ = pointA.z() - kHalfCell;
    const float maxX = pointB.x() + kHalfCell;
    const float maxZ = pointB.z() + kHalfCell;
    m_cursorCorners = {Eigen::Vector3f(minX, kCursorHeight, minZ), Eigen::Vector3f(maxX, kCursorHeight, minZ),
                       Eigen::Vector3f(maxX, kCursorHeight, maxZ), Eigen::Vector3f(minX, kCursorHeight, maxZ)};
    m_cursorFirstCellMarked = firstCellMarked;
}

// Turns the two offsets by the facing, then converts them to world points: cell (15, 11) lands at
// x = 5, z = 5.
void CCharaMng::ShowToolCursor(CellOffset baseCell, CellOffset offsetA, CellOffset offsetB, int32_t facing,
                               bool firstCellMarked)
{
    const CellOffset a = RotateCellOffset(offsetA, facing);
    const CellOffset b = RotateCellOffset(offsetB, facing);
    const Eigen::Vector3f pa = CellPoint({baseCell.x + a.x, baseCell.y + a.y});
    const Eigen::Vector3f pb = CellPoint({baseCell.x + b.x, baseCell.y + b.y});
    // The rotation can swap which cell has the smaller coordinates, so the points are sorted per
    // axis first.
    ShowToolCursorWorld(pa.cwiseMin(pb), pa.cwiseMax(pb), firstCellMarked);
}

void CCharaMng::UpdateToolCursor()
{
    if (!m_cursorEnabled || !m_cursorVisible) return;
    const float scale = m_cursorKind == 1 ? kModelScale : kKind2Scale;
    for (int i = 0; i < kCorners && size_t(i) < m_cursorModels.size(); ++i) {
        Place(*m_cursorModels[size_t(i)].model, m_cursorCorners[size_t(i)], scale);
    }
    if (m_cursorKind == 2) {
        for (int i = 0; i < kCorners; ++i) {
            if (const CursorModel* second = GetCursorExtra(i)) {
                // The upside-down copy sits 10 units above its corner.
                Place(*second->model, m_cursorCorners[size_t(i)] + Eigen::Vector3f(0.0f, 10.0f, 0.0f), scale);
            }
        }
        return;
    }
    for (int side = 0; side < kCorners; ++side) {
        const Eigen::Vector3f& from = m_cursorCorners[size_t(side)];
        // The remainder closes the outline: side 3 runs from corner 3 back to corner 0.
        const Eigen::Vector3f& to = m_cursorCorners[size_t((side + 1) % kCorners)];
        const float length = (to - from).norm();
        // A side without length gets a zero direction instead of a division by zero.
        const Eigen::Vector3f along = length > 0.0f ? Eigen::Vector3f((to - from) / length) : Eigen::Vector3f::Zero();
        // One edge model stands at each cell border inside the side: a length of 30 shows two, at
        // 10 and 20, and a length of 10 shows none.
        const int shownEdges = static_cast<int>(length / kEdgeStep) - 1;
        for (int k = 0; k < kCursorEdges; ++k) {
            auto* edge = const_cast<CursorModel*>(GetCursorEdge(side, k));
            if (edge == nullptr) continue;
            // Edges beyond the side's end are placed too but not shown, so a longer outline later
            // only has to switch them on.
            Place(*edge->model, from + along * (kEdgeStep * float(k) + kEdgeStep), scale);
            edge->shown = k < shownEdges;
        }
        // The end model takes the first edge's place on the marked first cell.
        if (auto* end = const_cast<CursorModel*>(GetCursorExtra(side))) {
            // Has to follow the edge loop, which sets the first edge's shown flag again on each
            // update.
            Place(*end->model, from + along * kEdgeStep, scale);
            end->shown = m_cursorFirstCellMarked;
            if (m_cursorFirstCellMarked) {
                if (auto* first = const_cast<CursorModel*>(GetCursorEdge(side, 0))) first->shown = false;
            }
        }
    }
}
