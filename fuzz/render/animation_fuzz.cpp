// Images read into a model whose animations are then applied, blended,
// sampled channel by channel and added again as motions; the last twelve
// bytes choose the times and weights.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fxo/fxowriter.h"
#include "platform/gfx/headless.h"
#include "render/device/cdevice.h"
#include "render/model/canimation.h"
#include "render/model/cmodel.h"
#include "render/shader/cshader.h"

namespace {

// Variants that place the variables apart, with one scalar at the block's end.
void MakeAnimProgram(const std::string& name, uint32_t at)
{
    namespace fxo = pel::fxo;
    fxo::Object vs;
    vs.inputs = {fxo::Input("POSITION", 0, 0x7)};
    pel::gfx::ReflectedBlock block = fxo::Block("UniformBuffer", {{"g_color", at, 16, 0}, {"BaseColor", 44, 4, 0}});
    block.size = 48;
    vs.blocks = {fxo::Block("FixedUniformBuffer", {{"uView", 0, 256, 0}}), block};
    fxo::Object ps;
    ps.stage = pel::gfx::ShaderStage::Pixel;
    auto* s = new pel::CShader(); // the device's release deletes it
    const auto v = fxo::Build(vs), p = fxo::Build(ps);
    s->CreateVertexStage(v.data(), v.size(), nullptr, 0);
    s->CreatePixelStage(p.data(), p.size());
    s->SetName(name);
}

float Pick(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pel::GetDevice()->Init(nullptr, 64, 64, 1, 28, 45, 0, 2, 0, 3);
    MakeAnimProgram("basic", 0);
    MakeAnimProgram("basic_skinning", 16);
    MakeAnimProgram("basic_ins", 32);
    std::atexit([] { pel::GetDevice()->Release(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    float time = 5.0f, weight = 0.5f, back = 2.0f;
    if (size >= 12) {
        time = Pick(data + size - 12);
        weight = Pick(data + size - 8);
        back = Pick(data + size - 4);
    }
    // The bytes outlive the model.
    const std::vector<uint8_t> image(data, data + size);
    pel::CModel model(pel::zem::Bytes(image.data(), image.size()));
    model.LoadZemAnimations(pel::zem::Bytes(image.data(), image.size()));
    float out[4] = {};
    for (size_t i = 0; i < model.m_animations.size() && i < 64; ++i) {
        pel::CAnimation* a = model.GetAnimation(i);
        a->Apply(time, 1.0f);
        a->Apply(time, weight);
        a->Apply(back, 0.25f);
        const size_t n = a->ChannelCount();
        for (size_t c = 0; c <= n && c < 256; ++c) {
            a->ApplyChannel(c, back, -weight);
            a->EvaluateChannel(c, time, out);
            a->GetName(c);
        }
        if (a->GetHeader()) pel::AnimFrameRate(a->GetHeader()->rateCode);
    }
    model.UpdateTransformsFromParent(true);
    model.UpdateSkinMatrices();
    // The device's call log would otherwise grow with every run.
    if (auto* hd = pel::gfx::headless::AsHeadless(pel::GetDevice()->GetGfxDevice())) hd->GetLog().Clear();
    volatile float sink = out[0];
    (void)sink;
    return 0;
}
