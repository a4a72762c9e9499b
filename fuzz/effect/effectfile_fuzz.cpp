// Effect files from any bytes, loaded over a texture cache holding the
// writer's sample textures and played as the game plays them: every effect
// is created and started, drawn once in both passes on the headless device,
// advanced by the steps a frame passes (1 to 4), then killed one by one and
// swept. No input may read outside the image, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "effect/ceffectmng.h"
#include "effect/ceffectshadertable.h"
#include "effect/ctpeater.h"
#include "fxo/fxowriter.h"
#include "render/camera/camera.h"
#include "render/device/cdevice.h"
#include "render/device/renderstate.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"

namespace {

// Inputs may hold many effects; the first ones are enough to reach every
// path, and runs stay short.
constexpr std::size_t kMaxPlayed = 16;

// A program of the sizes the effect draws fill, under one effect program
// name (the shader cache owns it).
void StandInProgram(const std::string& name)
{
    namespace fxo = pel::fxo;
    const bool belt = name.rfind("PeaterBelt", 0) == 0;
    const bool lit = name.find("PNT") != std::string::npos;
    fxo::Object vs;
    vs.inputs = {fxo::Input("POSITION", 0, 0x7)};
    vs.blocks = {fxo::Block("EffectBlock", {{"uTransform", 0, lit ? 320u : 192u, 0}})};
    if (belt) vs.blocks.push_back(fxo::Block("BeltBlock", {{"uView", 0, 208, 0}}));
    fxo::Object ps;
    ps.stage = pel::gfx::ShaderStage::Pixel;
    ps.bindings = {fxo::Texture("g_tex", 0), fxo::Texture("g_mask", 1), fxo::Texture("g_depth", 2)};
    auto* s = new pel::CShader();
    const auto v = fxo::Build(vs), p = fxo::Build(ps);
    if (s->CreateVertexStage(v.data(), v.size(), nullptr, 0) != pel::gfx::kOk) std::abort();
    if (s->CreatePixelStage(p.data(), p.size()) != pel::gfx::kOk) std::abort();
    s->SetName(name);
}

struct Cache {
    Cache()
    {
        if (first.CreatePlain(4, 4, 28, "fx_tex_0") != pel::gfx::kOk) std::abort();
        if (second.CreatePlain(4, 4, 28, "fx_tex_1") != pel::gfx::kOk) std::abort();
    }
    pel::CTexture first;
    pel::CTexture second;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pel::GetDevice()->Init(nullptr, 64, 64, 1, 28, 45, 0, 2, 0, 3);
    pel::CreateDepthStates();
    pel::CreateBlendStates();
    for (int slot = 0; slot < pel::CEffectShaderTable::kProgramCount; ++slot) {
        const std::string name = pel::CEffectShaderTable::ProgramName(slot);
        if (!name.empty()) StandInProgram(name);
    }
    InitEffectSystem();
    std::atexit([] {
        ShutdownEffectSystem();
        pel::GetDevice()->Release();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Cache cache;
    pel::geom::Camera camera;
    camera.m_near = 1.0f;
    camera.m_far = 5000.0f;
    CEffectMng mng(std::span<const uint8_t>(data, size));
    mng.m_camera = &camera;

    std::vector<pel::CTPeater*> played;
    for (const auto& effect : mng.GetEffects()) {
        if (played.size() == kMaxPlayed) break;
        pel::CTPeater* e = CreateEffect(&mng, effect.get());
        StartEffect(&mng, e);
        played.push_back(e);
    }
    // The frame they start in is drawn, while the shortest still live.
    pel::CContext& context = *pel::GetDevice()->GetContext();
    DrawEffects(context, 1);
    DrawEffects(context, 0);
    for (float frames : {1.0f, 2.0f, 4.0f}) UpdateEffects(frames);
    // Killed in turn, a sweep between: a killed parent waits for its
    // children, and an instance that ended already is not touched.
    for (pel::CTPeater* e : played) {
        KillEffect(&mng, e);
        UpdateEffects(1.0f);
    }
    UpdateEffects(1.0f);
    return 0;
}
