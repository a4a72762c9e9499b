// Any bytes as "MMOB" records of 24 bytes (a shorter tail too), each sent
// to the decorations or, with a collision or without, to the honey trees;
// then the honey shown and hidden by slots from the input, a frame and the
// scene's release: a kind outside the table or a honey index outside 1..5
// fills nothing, every filled slot holds a tree of the scene whose
// collision follows it, and the release leaves no collision bound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ctc/ctcwriter.h"
#include "disc/arcbuilder.h"
#include "fuzzworkdir.h"
#include "fuzzinput.h"
#include "game/chara/chit.h"
#include "game/field/cobjmng.h"
#include "game/field/cobjtree.h"
#include "game/field/fieldmap.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"
#include "zem/zemwriter.h"

namespace {

namespace zw = pel::zemw;

constexpr size_t kRecord = 24;

std::vector<uint8_t> Model()
{
    zw::NodeDesc root;
    root.name = "root";
    zw::NodeDesc honey;
    honey.name = "OBJ_honey";
    root.children.push_back(honey);
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    const zw::Chunk channel = zw::Channel(0, true, 0, 0, {zw::Key{0, 1, {0, 0, 0}}, zw::Key{60, 1, {0, 0, 0}}});
    return zw::Image({zw::Version(3, 1.0f), modl, zw::Animation("idle", 0, 60, 0, {"root"}, {channel})});
}

std::vector<uint8_t> Trunk()
{
    pel::ctc::Writer w;
    w.AddAttr("COL_TREE");
    pel::ctc::Part part;
    pel::ctc::AddQuad(part, {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, 0);
    w.AddPart(part);
    return w.Build();
}

// The decoration models of every kind but 0 (the manager's own fallback
// would want a device for its mine buffers), in one archive.
pel::CArc* Archive()
{
    static pel::CArc* arc = [] {
        fieldfuzz::Quiet();
        const std::filesystem::path dir = FuzzWorkDir("pel_mobfuzz_");
        pel::ResourceRoots roots;
        roots.looseRoot = dir.string() + "/";
        pel::SetResourceRoots(roots);
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        const std::vector<uint8_t> model = Model();
        std::vector<std::string> names = {"mapmob_butterfly_00", "mapmob_butterfly_01", "it_festival_014_00"};
        for (const char* tree : {"honeytree_00", "honeytree_01", "honeytree_02"}) {
            for (const char* season : {"", "_summer", "_autumn", "_winter"}) names.push_back(std::string(tree) + season);
        }
        for (const std::string& n : names) b.AddData(n + ".zem", 0, model);
        const std::vector<uint8_t> image = b.Build();
        if (FILE* f = std::fopen((dir / "mobs.arc").c_str(), "wb")) {
            std::fwrite(image.data(), 1, image.size(), f);
            std::fclose(f);
        }
        auto* opened = new pel::CArc(pel::GetResourcePath("mobs.arc", false));
        pel::CArcMng::GetInstance()->AddArc(opened);
        return opened;
    }();
    return arc;
}

bool InTrees(const CObjMng::ObjectSets& sets, const CObjTree* tree)
{
    for (CAppModel* m : sets.trees) {
        if (m == tree) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (!Archive()->IsLoaded()) std::abort();
    static const std::vector<uint8_t> trunk = Trunk();
    CHit::ClearAllLists();
    std::vector<std::unique_ptr<CHit>> hits;
    {
        CObjMng objects;
        const std::span<const uint8_t> bytes(data, size);
        size_t records = 0;
        for (size_t at = 0; at < size; at += kRecord, ++records) {
            const std::span<const uint8_t> record = bytes.subspan(at, std::min(kRecord, size - at));
            // Byte 23 is padding in the file: here it picks the call.
            const uint8_t pick = record.size() == kRecord ? record[23] : 0;
            if ((pick & 1) == 0) {
                objects.SpawnMapMob(record);
                continue;
            }
            CHit* hit = nullptr;
            if ((pick & 2) != 0) {
                hits.push_back(std::make_unique<CHit>());
                hits.back()->Init(trunk.data(), trunk.size(), 11, 0, 0);
                hit = hits.back().get();
            }
            objects.BuildTrees(record, hit);
        }
        const CObjMng::ObjectSets& sets = objects.GetObjectSets();
        if (sets.decorations.size() + sets.trees.size() > records) std::abort();
        for (int s = 0; s < CObjMng::kHoneySlots; ++s) {
            const CObjMng::HoneySlot& slot = objects.GetHoneySlot(s);
            if (slot.tree == nullptr) {
                if (slot.collider != nullptr) std::abort();
                continue;
            }
            if (!InTrees(sets, slot.tree)) std::abort();
            const int32_t index = slot.tree->GetStumpIndex();
            if (index != s) std::abort();
            if (slot.collider != nullptr && slot.collider->GetFollowedTransform() != &slot.tree->collisionMatrix) {
                std::abort();
            }
        }
        for (size_t i = 0; i < size && i < 16; ++i) objects.SetHoneyVisible(int(int8_t(data[i])), (data[i] & 1) != 0);
        objects.HitNearestTree(size > 0 ? data[0] : 0, {fieldfuzz::FloatAt(bytes, 0), 0.0f, fieldfuzz::FloatAt(bytes, 8)},
                               fieldfuzz::FloatAt(bytes, 12));
        objects.Update(1.0f / 60.0f);
        objects.ReleaseSceneObjects();
        for (const auto& hit : hits) {
            if (hit->GetFollowedTransform() != nullptr) std::abort();
        }
        for (int s = 0; s < CObjMng::kHoneySlots; ++s) {
            if (objects.GetHoneySlot(s).tree != nullptr) std::abort();
        }
    }
    CHit::ClearAllLists();
    return 0;
}
