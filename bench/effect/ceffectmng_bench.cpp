// The effect calls at their busiest: one draw pass of 3,000 sprites on the
// headless device beside 3,000 bare pivot-quad draws, and the update of
// about 5,000 emitted particles pushed by forces beside a plain loop
// integrating 5,000 structs.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchratio.h"
#include "effect/ceffectmng.h"
#include "effect/ceffectshadertable.h"
#include "effect/ctpeater.h"
#include "fxo/fxowriter.h"
#include "peb/pebwriter.h"
#include "render/camera/camera.h"
#include "render/device/cdevice.h"
#include "render/device/renderstate.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"

namespace {

constexpr int kSprites = 3000;
constexpr int kParticles = 5000;

using namespace pel::pebw;

// Every field but the channel and its value stays zero.
Parameter Const(uint16_t channel, float value) { return Parameter{0, channel, 0, value}; }

// A program with the effect block and three texture slots.
void StandIn(const std::string& name)
{
    namespace fxo = pel::fxo;
    fxo::Object vs;
    vs.inputs = {fxo::Input("POSITION", 0, 0x7)};
    // The name alone picks the size of uTransform: 320 when it contains "PNT", 192 for all others.
    // Both stages are created before the program gets its name.
    const bool lit = name.find("PNT") != std::string::npos;
    vs.blocks = {fxo::Block("EffectBlock", {{"uTransform", 0, lit ? 320u : 192u, 0}})};
    fxo::Object ps;
    ps.stage = pel::gfx::ShaderStage::Pixel;
    ps.bindings = {fxo::Texture("g_tex", 0), fxo::Texture("g_mask", 1), fxo::Texture("g_depth", 2)};
    auto* s = new pel::CShader();
    const auto v = fxo::Build(vs), p = fxo::Build(ps);
    s->CreateVertexStage(v.data(), v.size(), nullptr, 0);
    s->CreatePixelStage(p.data(), p.size());
    s->SetName(name);
}

// The headless device with the effect system, stand-in programs and one
// texture, made once for the program.
struct Device {
    Device()
    {
        // The order matters: the device has to be up before states, programs and the texture are
        // made on it, and the effect system is started last, when all of them exist.
        pel::GetDevice()->Init(nullptr, 1280, 720, 8, 28, 45, 0, 2, 0, 3);
        pel::CreateDepthStates();
        pel::CreateBlendStates();
        for (int slot = 0; slot < pel::CEffectShaderTable::kProgramCount; ++slot) {
            const std::string name = pel::CEffectShaderTable::ProgramName(slot);
            // Slots without a name get no program.
            if (!name.empty()) StandIn(name);
        }
        auto* texture = new pel::CTexture();
        texture->CreatePlain(4, 4, 28, "fx_bench0");
        InitEffectSystem();
    }
};

Device& TheDevice()
{
    // Built on the first call and shared by later ones. Both drawing benchmarks call this before
    // their timed loop, so the setup never counts as drawing time.
    static Device device;
    return device;
}

void BM_DrawEffects(benchmark::State& state)
{
    TheDevice();
    Effect sprite;
    sprite.name = "sprite";
    // The texture is referred to by name, so this string has to match the one Device gives its
    // texture. The image is declared before the manager and therefore outlives it.
    const Bytes image = File({Texture("fx_bench0", 0, true, true), EffectChunk(sprite)});
    CEffectMng mng(image);
    pel::geom::Camera camera;
    mng.m_camera = &camera;
    // The fixed seed gives the same sequence of draw keys on every run, which keeps timings
    // comparable.
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> key(0.0f, 100.0f);
    for (int i = 0; i < kSprites; ++i) {
        pel::CTPeater* e = CEffectMng::CreateChildEffect(&mng, 0, nullptr);
        // Kinds 0 to 8 take turns, exactly as in BM_BarePivotQuads, so both benchmarks draw the
        // same mix: 3,000 is 9 * 333 + 3, which gives kinds 0 to 2 one sprite more than the
        // others.
        e->drawableKind = i % 9;
        // Random keys mean the creation order is not already the key order.
        e->drawKey = key(gen);
    }
    pel::CContext& context = *pel::GetDevice()->GetContext();
    // Only the draw pass is timed. Nothing is updated or created between iterations, so each one
    // starts from the same 3,000 instances.
    for (auto _ : state) DrawEffects(context, 0);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_DrawEffects)->Unit(benchmark::kMicrosecond);

void BM_BarePivotQuads(benchmark::State& state)
{
    TheDevice();
    const pel::CEffectShaderTable& table = *pel::GetEffectShaderTable();
    pel::CContext& context = *pel::GetDevice()->GetContext();
    for (auto _ : state) {
        // The same kind sequence as the sprites above, but straight through the shader table,
        // without instances or a manager.
        for (int i = 0; i < kSprites; ++i) table.DrawPivotQuad(context, i % 9);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_BarePivotQuads)->Unit(benchmark::kMicrosecond);

// A source emitting 50 particles a frame, each living 100 frames with a
// speed, a steer and a noise force: about 5,000 live once warm.
void BM_UpdateEffects(benchmark::State& state)
{
    Effect source;
    source.name = "source";
    source.nodes = {MakeNode(1, 2, 0, {Const(78, -1.0f)}),
                    MakeNode(2, 6, 0, {Const(80, 1.0f), Const(81, 1.0f), Const(86, 50.0f), Const(87, 0.5f),
                                       Const(88, 2.0f), Const(89, 60.0f)})};
    Effect particle;
    particle.name = "particle";
    particle.nodes = {MakeNode(1, 2, 0, {Const(78, 100.0f), Const(27, 0.05f), Const(28, 0.0f), Const(29, -0.5f)}),
                      MakeNode(2, 10, 0, {Const(105, 0.0f), Const(110, 0.5f), Const(111, 0.0f), Const(112, 1.0f)}),
                      MakeNode(3, 10, 0, {Const(105, 3.0f), Const(109, 50.0f), Const(110, 1.0f), Const(111, 1.0f),
                                          Const(112, 1.0f), Const(113, 1.0f)})};
    // Both effects have to be in one file image, since the benchmark creates only the source
    // itself and the particles come from its emission.
    const Bytes image = File({EffectChunk(source), EffectChunk(particle)});
    CEffectMng mng(image);
    pel::geom::Camera camera;
    mng.m_camera = &camera;
    pel::CTPeater* root = CreateEffect(&mng, FindEffectResource("source"));
    StartEffect(&mng, root);
    // Warms up past one particle lifetime. After 100 frames as many particles end as are born, so
    // the timed loop works on a steady crowd of about 50 * 100 = 5,000; the 10 extra frames are
    // margin.
    for (int frame = 0; frame < 110; ++frame) UpdateEffects(1.0f);
    for (auto _ : state) UpdateEffects(1.0f);
    // Shown in the table so that a reader can see whether the crowd really is near 5,000. A much
    // smaller number would make the ratio meaningless.
    state.counters["live"] = static_cast<double>(mng.GetLiveEffects().size());
    // Uses the count found after the loop rather than kParticles, taking it as typical of all
    // iterations.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mng.GetLiveEffects().size()));
}
BENCHMARK(BM_UpdateEffects)->Unit(benchmark::kMicrosecond);

struct Particle {
    Eigen::Vector3f position, velocity, acceleration, direction;
    float speed;
};

void BM_PlainIntegration(benchmark::State& state)
{
    std::vector<Particle> crowd(kParticles);
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    // Eigen vectors start out uninitialised, so every member the timed loop reads is set here.
    for (Particle& p : crowd) {
        p.position.setZero();
        p.velocity = {u(gen), u(gen), u(gen)};
        p.acceleration = {0.0f, -0.5f, 0.0f};
        p.direction = Eigen::Vector3f(u(gen), u(gen), u(gen)).normalized();
        p.speed = 0.05f;
    }
    for (auto _ : state) {
        for (Particle& p : crowd) {
            // Steers the direction 5% of the way towards +Y and makes it unit length again: (1, 0,
            // 0) becomes (0.95, 0.05, 0), then about (0.9986, 0.0526, 0).
            p.direction = (p.direction + (Eigen::Vector3f::UnitY() - p.direction) * 0.05f).normalized();
            // The velocity is advanced first, so the position below already moves with this
            // frame's value.
            p.velocity += p.acceleration;
            p.position += p.velocity * 0.01f + p.direction * p.speed;
        }
        // Makes the result count as used; otherwise the compiler could drop the whole integration.
        benchmark::DoNotOptimize(crowd.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PlainIntegration)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The names have to equal the registered run names. Neither benchmark takes an argument, so
    // there is no "/0" part.
    return pel_bench::RunWithRatios(argc, argv,
                                    {{"BM_DrawEffects", "BM_BarePivotQuads", "effect pass of 3,000 sprites"},
                                     {"BM_UpdateEffects", "BM_PlainIntegration", "update of ~5,000 particles"}});
}
