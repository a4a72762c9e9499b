// Any bytes as the scene table, the stage's collision file and its scene
// data, then a stage load, the frame steps, chairs and footprints: every
// row, name and mesh read stays inside its file, and a refused stage
// leaves the field empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "fuzzworkdir.h"
#include "game/chara/chit.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"
#include "sys/base/log.h"
#include "zem/zemwriter.h"

namespace {

namespace zw = pel::zemw;

// Two of the node names matter later in the run: the chair switch addresses "OBJ_chair_0" and the
// node visibility call "tansin".
std::vector<uint8_t> Model()
{
    zw::NodeDesc root;
    root.name = "root";
    for (const char* n : {"OBJ_chair_0", "tansin", "chosin"}) {
        zw::NodeDesc d;
        d.name = n;
        root.children.push_back(d);
    }
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// The static initialiser runs the setup once per process, on the first call. It has to come before
// the first resource path lookup or use of the archive manager, as it creates what both rely on.
std::filesystem::path& Root()
{
    static std::filesystem::path root = [] {
        std::filesystem::path dir = FuzzWorkDir("pel_stagefuzz_");
        // fopen creates no directories, so without this the stage archive could not be written.
        std::filesystem::create_directories(dir / "resource/map");
        pel::ResourceRoots roots;
        roots.looseRoot = dir.string() + "/";
        pel::SetResourceRoots(roots);
        pel::CreateArcMng();
        pel::log::SetCapture([](const char*, const char*) {});
        return dir;
    }();
    return root;
}

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    // A file that cannot be opened is skipped without a report.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

} // namespace

// The first four bytes steer the run: byte 0 the stage, byte 1 the season, hour and footprint
// side, bytes 2 and 3 the table's length, low byte first. What follows is split into the table and
// the rest.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    const std::filesystem::path& root = Root();
    static const std::vector<uint8_t> model = Model();
    const int32_t stage = data[0] % 101;
    // The length is capped at the bytes present: with a size of 100 and bytes 0x20, 0x01 it asks
    // for 288, gets 96, and the rest is empty.
    const size_t tableSize = std::min<size_t>(size - 4, size_t(data[2]) | (size_t(data[3]) << 8));
    const std::vector<uint8_t> table(data + 4, data + 4 + tableSize);
    const std::vector<uint8_t> rest(data + 4 + tableSize, data + size);

    // The stage archive: every name a fixture table gives ("a") has its
    // model and the input as its collision and scene data.
    pel::tools::ArcBuilder stageArc;
    stageArc.AddData("a.zem", 0, model);
    stageArc.AddData("col_a.ctc", 0, rest);
    stageArc.AddData("col_northtown_hotel_1f_chair_0.ctc", 0, rest);
    Write(root / "resource/map/a.lzs", stageArc.BuildLzs());
    pel::tools::ArcBuilder resident;
    resident.AddData("scene_filenames.bin", 0, table);
    resident.AddData("a.bin", 0, rest);
    resident.AddData("FOOTPRINT.zem", 0, model);
    // Both archives are written anew for each input, and this one must be on disk before it is
    // opened below.
    Write(root / "resident.arc", resident.Build());
    auto arc = std::make_unique<pel::CArc>(pel::GetResourcePath("resident.arc", false));
    // The manager gets a plain pointer; ownership stays with the local unique_ptr.
    pel::CArcMng::GetInstance()->AddArc(arc.get());

    auto record = std::make_unique<FARMMAIN::FarmMainData>();
    // A byte of 29 gives season 1, hour 5 and, further down, footprint argument 1.
    record->calendar.season = data[1] % 4;
    record->calendar.hour = uint8_t(data[1] % 24);
    FARMMAIN::ScopedLiveGame live(record.get());
    FARMMAIN::LiveSceneGameState state;
    SetSceneGameState(&state);
    {
        CTaskBG task;
        task.ChangeScene(stage);
        task.Update(0.1f);
        task.Update(0.1f);
        task.SetChairEnabled(false, "OBJ_chair_0");
        task.SetStageNodeVisible(false, "tansin");
        task.AddFootprint(data[1] & 1, {float(data[2]), 0, 0}, {0, 0, 0, 1}, 1.0f);
        task.FillFootprintBuffers(nullptr);
        (void)task.LightModelAt(data[1] % 24);
        pel::CTSegment down(pel::CTVector(0, 100, 0, 0), pel::CTVector(0, -200, 0, 0));
        pel::CTCollider body(&down);
        (void)CHit::SweepAll(0xFFFFFFFFu, body, 0, ~0u);
        // The second load runs over whatever the first one left in the same task; stage 100 wraps
        // to 0.
        task.ChangeScene((stage + 1) % 101);
    }
    // By now the task is gone, so it had the state and the archive for its whole life.
    SetSceneGameState(nullptr);
    ClearCurrentStage();
    // Taken out while the archive still exists; the unique_ptr deletes it on return.
    pel::CArcMng::GetInstance()->RemoveArc(arc.get());
    return 0;
}
