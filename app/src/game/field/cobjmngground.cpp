// The field object manager's ground items: what may lie on a grid cell, placing
// and taking them.
#include "game/field/cobjmng.h"
#include "game/chara/services/hud.h"
#include "game/field/cobjmngparts.h"

using namespace objmng;

// --- Ground items ----------------------------------------------------------

namespace {

// Checked in CanPlaceGroundItem, not in PlaceItemAtCell, so ask there before placing.
constexpr size_t kGroundLimit = 28;
// TakeGroundItemNear's answer when no neighbouring cell holds an item.
constexpr int kNoGroundItem = 421;
constexpr int kGroundFullNotice = 9;
constexpr float kGroundCell = 5.0f;
constexpr int32_t kKeyRow = 10000;
// Cells beyond this are off every grid; it keeps the key inside an int.
constexpr int32_t kCellLimit = 200000;

// Gaps in the ranges are deliberate to the test: 322 and 384 are refused although their neighbours
// pass.
bool GoesOnGround(int item)
{
    return item == 321 || item == 323 || item == 324 || (item >= 328 && item <= 332) ||
           (item >= 379 && item <= 383) || (item >= 385 && item <= 395) || item == 402;
}

// Truncates towards zero and saturates; not a number reads as off the grid.
int32_t SaturatingInt(float v)
{
    // Both range tests are false for NaN, and converting NaN or an out-of-range float to int is
    // undefined, so these three tests come before the cast.
    if (std::isnan(v)) return kCellLimit;
    if (v >= float(kCellLimit)) return kCellLimit;
    if (v <= float(-kCellLimit)) return -kCellLimit;
    return int32_t(v);
}

// Column 3, row 2 gives 20003. At the limits the key is 200000 + 10000 * 200000 = 2000200000,
// still below 2147483647.
int32_t GroundKey(int32_t column, int32_t row) { return column + kKeyRow * row; }

WorldPos CurrentOrigin()
{
    const WorldPos* origin = GetCurrentMapOrigin();
    return origin != nullptr ? *origin : WorldPos{};
}

std::pair<int32_t, int32_t> CellOf(const WorldPos& at, const WorldPos& origin)
{
    // An offset of 12.7 saturates to 12, and 12 / 5 gives cell 2.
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
    // Without a background the cell still counts as read; the item then goes to the cell's centre
    // instead of a node.
    if (background != nullptr) point = background->FindInteriorNode(cell.second);
    return true;
}

bool FreeForItems(const GroundGridCell& cell) { return cell.attribute == 0 || cell.second != 0; }

} // namespace

// Answers 0 for no, 1 for a place on the plain cell and 2 for a place on an interior node of the
// background. Nothing is placed; at most a notice is shown.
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
        // Different cells can lead to the same interior node, so a free key is not enough. Each
        // key is split back into its cell (20003 gives column 3, row 2) and the nodes are compared
        // by address.
        for (const auto& [key, model] : m_sets.groundItems) {
            GroundGridCell other;
            const Eigen::Vector3f* taken = nullptr;
            if (ReadGroundCell(grid, background, key % kKeyRow, key / kKeyRow, other, taken) && taken == point) {
                return 0;
            }
        }
    }
    if (!(has && FreeForItems(cell)) && point == nullptr) return 0;
    // The limit is tested last, so the notice appears only when the spot itself would do.
    if (m_sets.groundItems.size() < kGroundLimit) return point != nullptr ? 2 : 1;
    if (notice) {
        if (CharaHud* services = GetCharaHud()) services->StartErrorScene(kGroundFullNotice, -1);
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

// Builds the model and files it under its cell's key. The map keeps the model until it is taken or
// released; the returned pointer is only borrowed. Null means the cell is occupied, unreadable or
// not free, or that no image was found.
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
        // A point exists only when there is a background, so the background needs no null test
        // here.
        model->m_root.m_translation = *point * background->ModelScale();
    } else {
        // Half a cell is added to reach the centre: column 3 with origin.x 100 gives 15 + 100 +
        // 2.5 = 117.5.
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
    // Points from `from` to `at`. When both are the same spot it stays zero, all offsets tie, and
    // the stable sort keeps their order.
    Eigen::Vector3f d(at.x - from.x, at.y - from.y, at.z - from.z);
    const float length = d.norm();
    if (length != 0.0f) d /= length;
    // Sorts by the dot product, smallest first, so cells on the side of `from` are tried first:
    // with d = (1, 0, 0), offset (-1, 0) scores -1 and precedes (1, 0). The sorted member is kept,
    // and TakeGroundItemNear walks the same order.
    std::stable_sort(m_neighbourOffsets.begin(), m_neighbourOffsets.end(), [&](const auto& a, const auto& b) {
        return d.x() * a.first + d.z() * a.second < d.x() * b.first + d.z() * b.second;
    });
    const auto [column, row] = CellOf(at, CurrentOrigin());
    for (const auto& [dx, dz] : m_neighbourOffsets) {
        const auto it = m_sets.groundItems.find(
            GroundKey(SaturatingInt(dx + float(column)), SaturatingInt(dz + float(row))));
        if (it != m_sets.groundItems.end()) return it->second;
        // Without searchAll only the first offset in the sorted order is looked at.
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
        // Read the item number and erase the entry before the model is released, so the map never
        // holds a released pointer.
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
