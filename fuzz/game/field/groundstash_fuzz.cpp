// Any bytes as an 8 x 8 grid's blocked cells (8 bytes, a bit a cell) and
// then stash records of 40 bytes (list, key, item, value, position,
// rotation) handed in as a slot's stash lists, restored map by map: every
// ground item stands on a free cell of the grid, no record of a restored
// map stays, and the stash and release calls after them hold.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "fuzzworkdir.h"
#include "fuzzinput.h"
#include "game/chara/charaservices.h"
#include "game/field/cobjmng.h"
#include "game/field/fieldmap.h"
#include "game/field/scenegamestate.h"
#include "rules/map/collisiongrid.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "storage/save/csavemodel.h"
#include "storage/resource/resourcepath.h"
#include "zem/zemwriter.h"

namespace {

namespace zw = pel::zemw;

// Each input is split into a blocked-cell grid and stash records, which go into a new object
// manager and are then restored for maps 0 to 3 in turn. After each restore the stash lists and
// the placed items are checked, and a broken rule aborts the run. What was placed is then stashed
// for the next map and released, so items can travel through several rounds. The archive with the
// item model is made once per process, while the grid and the manager are new for each input.
constexpr size_t kGridBytes = 8;
// Byte 0 picks the list by its lowest bit and byte 1 gives the key; bytes 2 and 3 are not read.
// The kind is at 4, the value at 8, three position floats at 12 and four orientation floats at 24.
constexpr size_t kRecord = 40;
constexpr int kSide = 8;
constexpr int kMaps = 4;

std::vector<uint8_t> Model()
{
    zw::NodeDesc root;
    root.name = "root";
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// One item model for every item; not the manager's fallback, which would
// want a device for its mine buffers.
pel::CArc* Archive()
{
    static pel::CArc* arc = [] {
        fieldfuzz::Quiet();
        const std::filesystem::path dir = FuzzWorkDir("pel_stashfuzz_");
        pel::ResourceRoots roots;
        roots.looseRoot = dir.string() + "/";
        // The roots must be set before GetResourcePath resolves the archive, and the manager
        // created before AddArc is called on it.
        pel::SetResourceRoots(roots);
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        b.AddData("gitem.zem", 0, Model());
        const std::vector<uint8_t> image = b.Build();
        if (FILE* f = std::fopen((dir / "items.arc").c_str(), "wb")) {
            std::fwrite(image.data(), 1, image.size(), f);
            std::fclose(f);
        }
        auto* opened = new pel::CArc(pel::GetResourcePath("items.arc", false));
        pel::CArcMng::GetInstance()->AddArc(opened);
        return opened;
    }();
    return arc;
}

class Items : public CharaServices {
public:
    // Must stay the name of the one entry packed by Archive, gitem.zem.
    std::string GetItemModelName(int32_t) const override { return "gitem"; }
};

class Grid : public SceneGameState {
public:
    bool AddSpawnPoint(std::span<const uint8_t>) override { return false; }
    void ClearSpawnPoints() override {}
    int32_t GetLateNightSeason() const override { return 0; }
    int32_t GetHoneySlotState(int32_t) const override { return 0; }
    void SetHoneySlotPosition(int32_t, int16_t, int16_t) override {}
    // The view is ignored, so every map has the same blocked cells. Outside the grid the answer is
    // false and out is left as it was.
    bool GetGroundGridCell(const FARMMAIN::MAP::CollisionMapView&, int32_t column, int32_t row,
                           GroundGridCell& out) const override
    {
        if (column < 0 || row < 0 || column >= kSide || row >= kSide) return false;
        out = {Blocked(column, row) ? 1u : 0u, 0};
        return true;
    }
    bool IsItemInTable(int32_t item) const override { return item >= 0 && item < 421; }
    // A byte is a row and a bit a column: 0x05 in blocked[2] blocks columns 0 and 2 of row 2.
    // There is no range check, so callers test column and row first.
    bool Blocked(int column, int row) const { return (blocked[size_t(row)] >> column & 1) != 0; }
    uint8_t blocked[kGridBytes] = {};
};

// Copies because a record's offset need not be aligned for T. Unlike FloatAt it does not check the
// length; the caller must know that the bytes are there.
template <class T>
T At(std::span<const uint8_t> b, size_t at)
{
    T v{};
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (!Archive()->IsLoaded()) std::abort();
    static Items items;
    Grid grid;
    SetCharaServices(&items);
    SetSceneGameState(&grid);
    const std::span<const uint8_t> bytes(data, size);
    if (size >= kGridBytes) std::memcpy(grid.blocked, data, kGridBytes);
    StashLists lists;
    // A tail shorter than a record is dropped: 88 bytes give two records, at 8 and 48, and 87 give
    // one.
    for (size_t at = kGridBytes; at + kRecord <= size; at += kRecord) {
        StashedObject r;
        // Keeps the key within 0 to 3, so the loop over the maps reaches every record. Kind, value
        // and floats stay raw, so unknown items, NaN and infinity all get in.
        r.key = At<uint8_t>(bytes, at + 1) % kMaps;
        r.kind = At<uint32_t>(bytes, at + 4);
        r.value = At<int32_t>(bytes, at + 8);
        for (int i = 0; i < 3; ++i) r.position[i] = At<float>(bytes, at + 12 + 4 * size_t(i));
        for (int i = 0; i < 4; ++i) r.orientation[i] = At<float>(bytes, at + 24 + 4 * size_t(i));
        ((bytes[at] & 1) != 0 ? lists.dropped : lists.objects).push_back(r);
    }
    {
        // The scope destroys the manager while the grid and the item services are still
        // registered.
        CObjMng objects;
        const FARMMAIN::MAP::CollisionMapView view;
        objects.ReplaceStashes(lists);
        objects.ArrangeStashedItems(size > 0 ? data[0] % kMaps : 0, 1, 2);
        for (int map = 0; map < kMaps; ++map) {
            const bool had = objects.HasStashedDrop(size > 4 ? int(At<uint32_t>(bytes, 0)) : 0);
            (void)had;
            objects.RestoreObjects(map);
            objects.RestoreDropItems(map, view, nullptr);
            for (const StashedObject& r : objects.GetStashes().objects) {
                // Maps are restored in rising order, so only records for later maps may be left.
                if (r.key <= map) std::abort();
            }
            for (const StashedObject& r : objects.GetStashes().dropped) {
                if (r.key <= map) std::abort();
            }
            const auto& ground = objects.GetObjectSets().groundItems;
            if (ground.size() > size_t(kSide * kSide)) std::abort();
            for (const auto& [key, model] : ground) {
                // The key is row * 10000 + column: 30005 is column 5 of row 3. Remainder and
                // division keep the sign, so a negative key gives a negative column or row and
                // fails the test below.
                const int column = key % 10000;
                const int row = key / 10000;
                if (column < 0 || row < 0 || column >= kSide || row >= kSide || grid.Blocked(column, row)) std::abort();
                if (!model->m_root.m_translation.allFinite()) std::abort();
            }
            for (CAppModel* m : objects.GetObjectSets().absorbableItems) {
                if (!m->m_root.m_translation.allFinite()) std::abort();
            }
            // Filed under the next map, since a key already passed would fail the checks above.
            // The last round passes 4, which no round restores, so the clear after the loop can
            // still find object records.
            objects.StashObjects(map + 1);
            objects.StashDropItems(map + 1);
            objects.ReleaseListModels();
            objects.ReleaseGroundItems();
        }
        objects.ClearObjectStash();
        if (!objects.GetStashes().objects.empty()) std::abort();
    }
    SetSceneGameState(nullptr);
    SetCharaServices(nullptr);
    return 0;
}
