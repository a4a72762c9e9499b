// Model images read into a model, updated and drawn every way on the
// headless device, with programs of the names the seeds use; then read into
// a game model that takes the time-of-day tint.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fxo/fxowriter.h"
#include "render/camera/camera.h"
#include "render/device/cdevice.h"
#include "render/model/cappmodel.h"
#include "render/model/cmodel.h"
#include "render/shader/cshader.h"

namespace {

// Builds small shader programs on one headless device and starts the colour thread, both of which
// last for the whole run. Each input is then parsed twice from one private copy, first as a plain
// model that goes through transforms, skin matrices and three draw calls, then as a tinted one
// that takes a colour request. Results are mostly ignored, so an image that is refused or comes
// out empty simply passes.
void MakeProgram(const std::string& name, std::vector<pel::gfx::ReflectedVariable> uniforms, uint32_t blockSize)
{
    namespace fxo = pel::fxo;
    fxo::Object vs;
    vs.inputs = {fxo::Input("POSITION", 0, 0x7)};
    vs.blocks = {fxo::Block("FixedUniformBuffer", {{"uView", 0, 256, 0}}),
                 fxo::Block("SkinningMatricesUniformBuffer", {{"uBones", 0, 16384, 0}}),
                 fxo::Block("UniformBuffer", std::move(uniforms))};
    // Zero keeps the size Block gave. The short programs pass 16, while their variable starts at
    // 12 and declares 16 bytes, so it claims space up to 28, past the block's end.
    if (blockSize) vs.blocks.back().size = blockSize;
    fxo::Object ps;
    ps.stage = pel::gfx::ShaderStage::Pixel;
    ps.bindings = {fxo::Sampler("g_tex", 2), fxo::Texture("g_texture", 2)};
    auto* s = new pel::CShader(); // the device's release deletes it
    const auto v = fxo::Build(vs), p = fxo::Build(ps);
    s->CreateVertexStage(v.data(), v.size(), nullptr, 0);
    s->CreatePixelStage(p.data(), p.size());
    s->SetName(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pel::GetDevice()->Init(nullptr, 64, 64, 1, 28, 45, 0, 2, 0, 3);
    for (const char* n : {"basic", "basic_skinning", "basic_ins"}) {
        // BaseColor covers bytes 6 to 21, so it overlaps g_color's 0 to 15 and starts off a
        // four-byte boundary.
        MakeProgram(n, {{"g_color", 0, 16, 0}, {"BaseColor", 6, 16, 0}}, 0);
    }
    // "BaseColor" in the last float of a 16-byte block.
    for (const char* n : {"short", "short_skinning"}) MakeProgram(n, {{"BaseColor", 12, 16, 0}}, 16);
    StartChangeColorThread();
    std::atexit([] {
        // The thread is stopped before the device is released, so that it does not run on during
        // the release.
        StopChangeColorThread();
        pel::GetDevice()->Release();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes outlive the model.
    const std::vector<uint8_t> image(data, data + size);
    pel::CModel model(pel::zem::Bytes(image.data(), image.size()));
    pel::CContext& ctx = *pel::GetDevice()->GetContext();
    pel::geom::Camera camera;
    model.UpdateTransforms(&camera, true);
    model.UpdateSkinMatrices();
    model.Draw(ctx, camera);
    model.DrawWithMatrices(ctx, camera.m_viewProjection, camera.m_view);
    model.DrawInstanced(ctx, camera, nullptr, 2);
    for (size_t i = 0; i < model.m_meshes.size(); ++i) model.GetMesh(i)->BindVertexBuffer(ctx);
    for (size_t i = 0; i < model.m_materials.size(); ++i) {
        pel::CMaterial* m = model.GetMaterial(i);
        m->SetParameterComponent("g_color", 3, 0.5f);
        if (float* p = pel::FindNamedParameter(m, "BaseColor", -1)) *p = 1.0f;
        model.FindMaterial(m->GetName());
    }
    // The first node may be null, as in a model without nodes, so its name is read only after this
    // test.
    if (model.GetNode(0)) model.FindNode(model.GetNode(0)->GetName());

    CAppModel tinted(pel::zem::Bytes(image.data(), image.size()), true);
    const float rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    if (CAppModel::RequestColorChange(rgba)) CAppModel::WaitChangeColorIdle();
    tinted.ResetColorTargets();
    tinted.UnregisterColorTargets(true);
    return 0;
}
