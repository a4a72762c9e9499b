// The field object manager's stash: the objects and dropped items kept across
// maps and saves.
#include "game/field/cobjmng.h"
#include "game/field/cobjmngparts.h"

using namespace objmng;

// --- Stash -----------------------------------------------------------------

void CObjMng::AppendObjectRecords(int mapId, std::vector<StashedObject>& out) const
{
    // The list holds plain CAppModel pointers, so the cast picks out the absorbable items; a null
    // entry fails the cast too and is skipped.
    for (CAppModel* m : m_sets.absorbableItems) {
        auto* item = dynamic_cast<CObjAbsorbableItem*>(m);
        // A collected item is already in the rucksack.
        if (item == nullptr || item->pendingRemoval) continue;
        StashedObject record;
        record.key = mapId;
        record.kind = uint32_t(item->GetItemId());
        record.value = item->GetVariant();
        record.position = item->RestingPosition();
        // The rotation is stored in the model's own x, y, z, w order, unlike a drop's, and
        // RestoreObjects copies it back unchanged.
        record.orientation = item->m_root.m_rotation;
        out.push_back(record);
    }
}

void CObjMng::AppendDropRecords(int mapId, std::vector<StashedObject>& out) const
{
    // Records are appended, not merged: stashing a map twice with no restore between would keep
    // each drop twice.
    for (const auto& [key, model] : m_sets.groundItems) {
        if (model == nullptr || model->pendingRemoval) continue;
        StashedObject record;
        record.key = mapId;
        record.kind = uint32_t(model->objectKey);
        record.value = 0;
        // A drop is kept by its cell, not its world position. The map key packs the cell as row *
        // kKeyRow + column, so key 3 * kKeyRow + 7 becomes x = 7, y = 3, with z unused.
        record.position = Eigen::Vector3f(float(key % kKeyRow), float(key / kKeyRow), 0.0f);
        const Eigen::Vector4f& q = model->m_root.m_rotation;
        // Drops store the quaternion with w first. RestoreDropItems undoes exactly this order, so
        // the two must change together.
        record.orientation = Eigen::Vector4f(q.w(), q.x(), q.y(), q.z());
        out.push_back(record);
    }
}

void CObjMng::StashObjects(int mapId) { AppendObjectRecords(mapId, m_stash->objects); }

void CObjMng::StashDropItems(int mapId) { AppendDropRecords(mapId, m_stash->dropped); }

void CObjMng::CopyStashesWithShownMap(int mapId, StashLists& out) const
{
    // CopyStashes assigns over the whole of `out`, so it has to run before the live records are
    // appended. The stash itself stays unchanged.
    CopyStashes(out);
    AppendObjectRecords(mapId, out.objects);
    AppendDropRecords(mapId, out.dropped);
}

namespace {

// A record a save may have spoilt; one log line when it is.
bool Restorable(const StashedObject& record, const char* what)
{
    const SceneGameState* view = GetSceneGameState();
    // Widening to 64 bits lets the range check come before the id is narrowed to int32_t for the
    // table lookup. With no scene state no id can be checked, and the record is refused.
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
    // The map's records move out of the stash before anything is created, so stashing the map
    // again later does not double them. A record that then fails to restore is not put back.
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
        // The pose goes onto the root first, then into the transforms, and physics starts last,
        // from the restored place.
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
    // One origin is read for the whole batch, so all the drops are placed against the same one.
    const WorldPos origin = CurrentOrigin();
    for (const StashedObject& record : records) {
        if (!Restorable(record, "ground item")) continue;
        CAppModel* model = PlaceItemAtCell(int32_t(record.kind), grid, background, SaturatingInt(record.position.x()),
                                           SaturatingInt(record.position.y()), origin);
        if (model == nullptr) continue;
        const Eigen::Vector4f& q = record.orientation;
        // Turns the stored w, x, y, z back into the model's x, y, z, w.
        model->m_root.m_rotation = Eigen::Vector4f(q[1], q[2], q[3], q[0]);
        model->UpdateTransformsFromParent(true);
    }
}

void CObjMng::ArrangeStashedItems(int key, int column, int row)
{
    int c = column;
    int r = row;
    // Lays the drops of one key out in list order, going through the rows from `row` to 4 and then
    // on to the next column. From column 2, row 3 the cells are (2,3), (2,4), (3,3), (3,4). With a
    // starting row of 4 or more, each drop gets a column of its own.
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
    // Looks through the drops of every map. Both ids are widened so that mixing signed and
    // unsigned cannot make different ids match.
    return std::any_of(m_stash->dropped.begin(), m_stash->dropped.end(),
                       [&](const StashedObject& r) { return int64_t(r.kind) == int64_t(item); });
}

void CObjMng::ClearObjectStash() { m_stash->objects.clear(); }

void CObjMng::CopyStashes(StashLists& out) const { out = *m_stash; }

// Overwrites both lists for all maps; models already in the field are not touched.
void CObjMng::ReplaceStashes(const StashLists& stashes) { *m_stash = stashes; }

void CObjMng::ReleaseListModels()
{
    // AppendObjectRecords reads this same list, so items to be kept must be stashed before this
    // runs. Clearing it afterwards leaves no pointers to released models.
    for (CAppModel* m : m_sets.absorbableItems) ReleaseObject(m);
    m_sets.absorbableItems.clear();
}
