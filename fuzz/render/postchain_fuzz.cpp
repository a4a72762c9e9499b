// The post chain driven by what an event script and the options can set:
// filter types and values, shader variants, composite parameters, the
// picture, owners and resizes, on the headless device with programs whose
// uniform blocks are smaller than what the passes write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fxo/fxowriter.h"
#include "render/device/cdevice.h"
#include "render/manager/crtmanager.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/csilhouette.h"
#include "render/post/postchain.h"
#include "render/shader/cshader.h"

namespace {

// Sets up the chain's passes and targets afresh for each input, then lets the bytes choose up to
// twelve steps. Each step picks an owner, applies one operation and runs a whole frame: shadow
// pass, owner scene, silhouette pass, post chain, release of the shadow blur. Settings made in one
// step stay for the later ones, so combinations build up, while the device and its programs are
// shared by all inputs.
void MakeProgram(const std::string& name)
{
    namespace fxo = pel::fxo;
    fxo::Object vs;
    vs.inputs = {fxo::Input("POSITION", 0, 0x7)};
    vs.blocks = {fxo::Block("UniformBuffer", {{"uValue", 0, 16, 0}})};
    fxo::Object ps;
    ps.stage = pel::gfx::ShaderStage::Pixel;
    auto* s = new pel::CShader(); // the device's release deletes it
    const auto v = fxo::Build(vs), p = fxo::Build(ps);
    s->CreateVertexStage(v.data(), v.size(), nullptr, 0);
    s->CreatePixelStage(p.data(), p.size());
    s->SetName(name);
}

// Hands out the input front to back and gives zeros once it has run out, so callers need no length
// check and a step cut short still runs.
struct Reader {
    const uint8_t* data;
    size_t size;
    bool Empty() const { return size == 0; }
    uint8_t Byte()
    {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    int32_t Int()
    {
        uint32_t v = 0;
        // The first byte ends up highest: 00 00 01 02 gives 258, and a lone last byte 01 is padded
        // with zeros to 0x01000000.
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return static_cast<int32_t>(v);
    }
    float Float()
    {
        // Every bit pattern passes through, so NaN and infinities reach the settings as well.
        const int32_t bits = Int();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pel::GetDevice()->Init(nullptr, 64, 48, 1, 28, 45, 0, 2, 0, 3);
    for (const char* n : {"VESSIK_hight_bright_win", "VESSIK_blur_p1", "VESSIK_blur_p2", "VESSIK_filter",
                          "VESSIK_screen", "VESSIK_screen_test", "VESSIK_shadowmap", "VESSIK_silhouette"}) {
        MakeProgram(n);
    }
    std::atexit([] { pel::GetDevice()->Release(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pel::CDevice* device = pel::GetDevice();
    pel::CContext& ctx = *device->GetContext();
    {
        CRTManager pool;
        CShadowMap shadow;
        shadow.SetUp(5); // the smallest class keeps runs quick
        CSilhouette silhouette;
        silhouette.SetUp(0);
        pel::CBlurRender sceneBlur(1, 28), shadowBlur(5, 34), glowBlur(1, 28);
        pel::CScreenRender screen(0);
        pel::CColorFilterRender filter(0);
        pel::CPreDepthRender preDepth(0);
        pel::CBloomRender bloom(0);
        pel::CSimpleTextureRender picture;
        RenderTargetHolder shown(5, 28);
        screen.CreateStencilView();
        const pel::PostChain chain{&sceneBlur, &shadowBlur, &glowBlur, nullptr, &screen,
                                   &filter,    &preDepth,   &bloom,    &picture};
        Reader in{data, size};
        // One remaining byte is enough for a step: a final 04 picks owner 1, then zeros choose
        // operation 0 with filter 0.
        for (int step = 0; step < 12 && !in.Empty(); ++step) {
            const auto owner = static_cast<pel::ChainOwner>(in.Byte() % 3);
            switch (in.Byte() % 8) {
            case 0: filter.SetFilter(in.Int()); break;
            case 1:
                filter.m_brightness = in.Float();
                filter.m_emboss = in.Float();
                filter.m_contrast = in.Float();
                // Gives 9, 10 or 11, so the three values just set meet these types often, which
                // the free 32-bit number in case 0 would seldom pick.
                filter.SetFilter(9 + in.Byte() % 3);
                break;
            case 2: screen.m_shaderVariant = in.Int(); break;
            case 3: {
                // The right side of the assignment below is evaluated first, so the float comes
                // before the index byte: 3F 80 00 00 01 puts 1.0 into m_param1Add.
                float* params[] = {&screen.m_param1, &screen.m_param1Add, &screen.m_param2, &screen.m_param3};
                *params[in.Byte() % 4] = in.Float();
                break;
            }
            case 4: picture.SetPicture(in.Byte() & 1 ? GetRenderTargetTexture(shown) : nullptr); break;
            case 5: shadow.SetQuality(in.Int()); break;
            case 6:
                // Each side is 1 to 96, never zero. The screen targets and the stencil view are
                // remade at once, before this step's frame uses them.
                device->Resize(1 + in.Byte() % 96, 1 + in.Byte() % 96, false);
                pool.RecreateScreenTargets();
                screen.CreateStencilView();
                break;
            default: break;
            }
            if (pel::BeginShadowPass(ctx)) {
                pel::FinishShadowMap(ctx, chain, owner);
            }
            pel::BeginOwnerScene(ctx, chain, owner);
            pel::BeginSilhouettePass(ctx, chain);
            pel::RunPostChain(ctx, chain, owner);
            pel::ReleaseShadowBlur(chain);
        }
    }
    // Undoes the resizes of case 6, so the next input starts from the size set at start-up. The
    // block above has closed, so its passes and targets are already gone.
    device->Resize(64, 48, false);
    return 0;
}
