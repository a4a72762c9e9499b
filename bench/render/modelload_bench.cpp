// Reading a model whose nodes form one long chain (each node the child of
// the one before), beside a reference that reads the same node records and
// hangs each bone under its parent by the file's index: the floor any
// reader of the image pays.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "benchratio.h"
#include "render/model/cbone.h"
#include "render/model/cmodel.h"
#include "zem/zemwriter.h"

namespace {

using namespace pel;

// Loads a chain of nodes from an image in memory with CModel, and again with a bare loop over the
// same records, to show what the model adds. ChainImage writes one image per node count and keeps
// it, so repeated calls of a benchmark don't build it again. A new count may move the kept
// entries, so a returned reference holds only until such a call; each benchmark fetches its own
// before its loop.
const zemw::Bytes& ChainImage(int nodes)
{
    static std::vector<std::pair<int, zemw::Bytes>> made;
    for (const auto& [n, bytes] : made) {
        if (n == nodes) return bytes;
    }
    zemw::Chunk modl("MODL");
    zemw::NodeDesc d;
    d.translation = {0, 0.01f, 0};
    for (int i = 0; i < nodes; ++i) {
        d.name = "n" + std::to_string(i);
        // Node 0 gets parent -1, which means none; node 3 gets parent 2.
        modl.Add(zemw::Node(d, i - 1));
    }
    made.emplace_back(nodes, zemw::Image({modl}));
    return made.back().second;
}

void BM_ModelLoadChain(benchmark::State& state)
{
    const zemw::Bytes& image = ChainImage(int(state.range(0)));
    for (auto _ : state) {
        // The model is built and destroyed within the iteration, so the time covers both.
        CModel model(zem::Bytes(image.data(), image.size()));
        benchmark::DoNotOptimize(model.m_nodes.back()->m_world);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = double(image.size());
}
// Four times the nodes: a load whose cost grows faster than the node count shows up as a worse
// ratio at 40,000.
BENCHMARK(BM_ModelLoadChain)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_NodeRecordsByFileIndex(benchmark::State& state)
{
    const zemw::Bytes& image = ChainImage(int(state.range(0)));
    for (auto _ : state) {
        // Declared before the bones, so it outlives them.
        geom::Transform root;
        std::vector<std::unique_ptr<CBone>> bones;
        const zem::Image top = zem::OpenImage(zem::Bytes(image.data(), image.size()));
        for (const zem::Chunk& modl : top.top) {
            for (const zem::Chunk& node : zem::Children(modl)) {
                auto bone = std::make_unique<CBone>();
                for (const zem::Chunk& c : zem::Children(node)) {
                    if (c.tag == zem::kTagName) bone->SetName(zem::ReadString(c.payload));
                    if (c.tag != zem::kTagNdat) continue;
                    if (const auto r = zem::ReadNode(c.payload)) {
                        bone->m_translation = Eigen::Vector3f(r->translation[0], r->translation[1], r->translation[2]);
                        // A parent counts only if it was read earlier. Node 5 finds five bones and
                        // parent 4, which passes; node 0 has -1 and goes under root.
                        const bool known = r->parent >= 0 && size_t(r->parent) < bones.size();
                        geom::AddChildNode(known ? bones[size_t(r->parent)].get() : &root, bone.get());
                    }
                }
                bones.push_back(std::move(bone));
            }
        }
        // File order puts each parent before its child here, so every bone reads a world matrix
        // that is already up to date.
        for (const auto& b : bones) b->UpdateWorldMatrixFromParent();
        benchmark::DoNotOptimize(bones.back()->m_world);
        while (!bones.empty()) bones.pop_back();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NodeRecordsByFileIndex)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return pel_bench::RunWithRatios(argc, argv,
                                    {{"BM_ModelLoadChain/10000", "BM_NodeRecordsByFileIndex/10000", "10,000 nodes"},
                                     {"BM_ModelLoadChain/40000", "BM_NodeRecordsByFileIndex/40000", "40,000 nodes"}});
}
