// The game model's colour pass over 500 models of 10 meshes each, beside
// the same meshes drawn bare, on the headless device.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "fxo/fxowriter.h"
#include "platform/gfx/headless.h"
#include "render/device/cdevice.h"
#include "render/model/cappmodel.h"
#include "render/shader/cshader.h"
#include "zem/zemwriter.h"

namespace {

using namespace pel;

// Draws 5,000 small meshes per iteration in two ways, through each model's DrawWithMatrices and by
// calling Draw on its meshes directly, so the difference is what the model adds. WithModels does
// the shared work: it opens the device, makes the shader, builds the models from one image and
// times the body it is given. Both bodies pass identity matrices.
constexpr int kModels = 500;
constexpr int kMeshes = 10;

// Builds both stages from objects written in memory. The name has to match the SNAM string in
// Image's material, "bench", and the shader is made before any model.
void MakeProgram(const char* name)
{
    fxo::Object vs;
    vs.inputs = {fxo::Input("POSITION", 0, 0x7)};
    vs.blocks = {fxo::Block("FixedUniformBuffer", {{"uView", 0, 388, 0}}),
                 fxo::Block("UniformBuffer", {{"BaseColor", 0, 16, 0}})};
    fxo::Object ps;
    ps.stage = gfx::ShaderStage::Pixel;
    auto* s = new CShader();
    const auto v = fxo::Build(vs), p = fxo::Build(ps);
    s->CreateVertexStage(v.data(), v.size(), nullptr, 0);
    s->CreatePixelStage(p.data(), p.size());
    s->SetName(name);
}

zemw::Bytes Image()
{
    zemw::NodeDesc root;
    root.name = "root";
    zemw::Chunk modl("MODL");
    for (zemw::Chunk& n : zemw::Nodes({root})) modl.Add(std::move(n));
    modl.Add(zemw::Chunk("MATR", {}, {zemw::String("NAME", "m"), zemw::String("SNAM", "bench")}));
    zemw::Record r;
    // Three positions of 12 bytes each, at x 0, 1 and 2 on one line, so the triangle has no area.
    for (int v = 0; v < 3; ++v) r.Floats({float(v), 0, 0});
    for (int i = 0; i < kMeshes; ++i) {
        modl.Add(zemw::Chunk("MESH", {}, {zemw::MeshPlacement(0, 0), zemw::VertexStream(3, 12, 1, r.bytes()),
                                          zemw::Indices16(3, {0, 1, 2})}));
    }
    return zemw::Image({modl});
}

template <class Body>
void WithModels(benchmark::State& state, Body body)
{
    CDevice* device = GetDevice();
    if (!device->Init(nullptr, 1280, 720, 8, 28, 45, 0, 2, 0, 3)) {
        state.SkipWithError("no device");
        return;
    }
    // The result may be null, so it is tested before the log is touched.
    gfx::headless::HeadlessDevice* hd = gfx::headless::AsHeadless(device->GetGfxDevice());
    MakeProgram("bench");
    const zemw::Bytes image = Image();
    {
        // The inner block destroys the models before the device is released.
        std::vector<std::unique_ptr<CAppModel>> models;
        for (int i = 0; i < kModels; ++i) models.push_back(std::make_unique<CAppModel>(image, false));
        for (auto _ : state) {
            body(*device->GetContext(), models);
            // Emptied every iteration, or the record of draws would grow through the run. Both
            // benchmarks pay for it alike.
            if (hd) hd->GetLog().Clear();
        }
    }
    device->Release();
    state.SetItemsProcessed(state.iterations() * kModels * kMeshes);
}

void BM_AppModelColourPass(benchmark::State& state)
{
    WithModels(state, [](CContext& context, std::vector<std::unique_ptr<CAppModel>>& models) {
        const Eigen::Matrix4f id = Eigen::Matrix4f::Identity();
        for (auto& m : models) m->DrawWithMatrices(context, id, id);
    });
}
BENCHMARK(BM_AppModelColourPass);

void BM_BareMeshDraw(benchmark::State& state)
{
    WithModels(state, [](CContext& context, std::vector<std::unique_ptr<CAppModel>>& models) {
        const Eigen::Matrix4f id = Eigen::Matrix4f::Identity();
        for (auto& m : models) {
            // Goes straight to the meshes, in the order the model holds them, and leaves out
            // whatever the model does around them.
            for (auto& mesh : m->m_meshes) mesh->Draw(context, id, id);
        }
    });
}
BENCHMARK(BM_BareMeshDraw);

} // namespace

BENCHMARK_MAIN();
