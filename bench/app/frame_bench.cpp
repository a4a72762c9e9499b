// One frame of the program in its main game: the program's own start-up,
// task tree (main game task, field scene, map manager, background task,
// render manager, post chain) and frame loop, with the frame timer's waits
// passing at once, timed frame to frame after a warm-up. The headless back
// end against the same frames with its draw and clear calls answered by a
// context that does nothing; then the Vulkan back end over whatever driver
// the loader offers (VK_ICD_FILENAMES picks Mesa's CPU driver), offscreen
// at 1280 x 720, for comparison only.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/field/maingame/cmaingametask.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/headless.h"
#include "platform/gfx/vulkan.h"
#include "programrun.h"

namespace {

using namespace pel::gfx;

constexpr int kWarmUpFrames = 300;

// Forwards every call but the draws and clears, which it drops.
class QuietContext final : public Context {
public:
    explicit QuietContext(Context* inner) : m_inner(inner) {}

    void SetInputLayout(const Ref<InputLayout>& l) override { m_inner->SetInputLayout(l); }
    void SetVertexBuffers(uint32_t start, uint32_t count, const Ref<Buffer>* buffers, const uint32_t* strides,
                          const uint32_t* offsets) override
    {
        m_inner->SetVertexBuffers(start, count, buffers, strides, offsets);
    }
    void SetIndexBuffer(const Ref<Buffer>& b, Format f, uint32_t offset) override { m_inner->SetIndexBuffer(b, f, offset); }
    void SetPrimitiveTopology(Topology t) override { m_inner->SetPrimitiveTopology(t); }
    void SetShader(ShaderStage s, const Ref<Shader>& shader) override { m_inner->SetShader(s, shader); }
    void SetConstantBuffers(ShaderStage s, uint32_t start, uint32_t count, const Ref<Buffer>* b) override
    {
        m_inner->SetConstantBuffers(s, start, count, b);
    }
    void SetShaderResources(ShaderStage s, uint32_t start, uint32_t count, const Ref<ShaderResourceView>* v) override
    {
        m_inner->SetShaderResources(s, start, count, v);
    }
    void SetSamplers(ShaderStage s, uint32_t start, uint32_t count, const Ref<SamplerState>* v) override
    {
        m_inner->SetSamplers(s, start, count, v);
    }
    void SetRasterizerState(const Ref<RasterizerState>& s) override { m_inner->SetRasterizerState(s); }
    void SetViewports(uint32_t count, const Viewport* v) override { m_inner->SetViewports(count, v); }
    void SetScissorRects(uint32_t count, const ScissorRect* r) override { m_inner->SetScissorRects(count, r); }
    void SetRenderTargets(uint32_t count, const Ref<RenderTargetView>* views, const Ref<DepthStencilView>& depth) override
    {
        m_inner->SetRenderTargets(count, views, depth);
    }
    void GetRenderTargets(uint32_t count, Ref<RenderTargetView>* views, Ref<DepthStencilView>* depth) const override
    {
        m_inner->GetRenderTargets(count, views, depth);
    }
    void SetBlendState(const Ref<BlendState>& s, const float factor[4], uint32_t mask) override
    {
        m_inner->SetBlendState(s, factor, mask);
    }
    void SetDepthStencilState(const Ref<DepthStencilState>& s, uint32_t ref) override
    {
        m_inner->SetDepthStencilState(s, ref);
    }
    void ClearRenderTargetView(const Ref<RenderTargetView>&, const float[4]) override {}
    void ClearDepthStencilView(const Ref<DepthStencilView>&, uint32_t, float, uint8_t) override {}
    void CopyResource(const Ref<Resource>& d, const Ref<Resource>& s) override { m_inner->CopyResource(d, s); }
    void ResolveSubresource(const Ref<Resource>& d, uint32_t ds, const Ref<Resource>& s, uint32_t ss, Format f) override
    {
        m_inner->ResolveSubresource(d, ds, s, ss, f);
    }
    void UpdateSubresource(const Ref<Resource>& d, uint32_t sub, const Box* box, const void* data, uint32_t row,
                           uint32_t depth) override
    {
        m_inner->UpdateSubresource(d, sub, box, data, row, depth);
    }
    HResult Map(const Ref<Resource>& r, uint32_t sub, MapType type, uint32_t flags, MappedSubresource* out) override
    {
        return m_inner->Map(r, sub, type, flags, out);
    }
    void Unmap(const Ref<Resource>& r, uint32_t sub) override { m_inner->Unmap(r, sub); }
    void Draw(uint32_t, uint32_t) override {}
    void DrawInstanced(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void DrawIndexed(uint32_t, uint32_t, int32_t) override {}
    void DrawIndexedInstanced(uint32_t, uint32_t, uint32_t, int32_t, uint32_t) override {}
    void ClearState() override { m_inner->ClearState(); }

private:
    Context* m_inner;
};

// The headless device with the quiet context in front of its own.
class QuietDevice final : public Device {
public:
    explicit QuietDevice(Ref<Device> inner) : m_inner(std::move(inner)), m_context(m_inner->GetImmediateContext()) {}

    const char* BackendName() const override { return m_inner->BackendName(); }
    Context* GetImmediateContext() override { return &m_context; }
    HResult CreateTexture2D(const TextureDesc& d, const SubresourceData* i, Ref<Texture2D>* o) override
    {
        return m_inner->CreateTexture2D(d, i, o);
    }
    HResult CreateBuffer(const BufferDesc& d, const SubresourceData* i, Ref<Buffer>* o) override
    {
        return m_inner->CreateBuffer(d, i, o);
    }
    HResult CreateShaderResourceView(const Ref<Resource>& r, const ShaderViewDesc* d,
                                     Ref<ShaderResourceView>* o) override
    {
        return m_inner->CreateShaderResourceView(r, d, o);
    }
    HResult CreateRenderTargetView(const Ref<Resource>& r, const TargetViewDesc* d, Ref<RenderTargetView>* o) override
    {
        return m_inner->CreateRenderTargetView(r, d, o);
    }
    HResult CreateDepthStencilView(const Ref<Resource>& r, const DepthViewDesc* d, Ref<DepthStencilView>* o) override
    {
        return m_inner->CreateDepthStencilView(r, d, o);
    }
    HResult CreateUnorderedAccessView(const Ref<Resource>& r, const UnorderedViewDesc* d,
                                      Ref<UnorderedAccessView>* o) override
    {
        return m_inner->CreateUnorderedAccessView(r, d, o);
    }
    HResult CreateBlendState(const BlendStateDesc& d, Ref<BlendState>* o) override { return m_inner->CreateBlendState(d, o); }
    HResult CreateDepthStencilState(const DepthStencilStateDesc& d, Ref<DepthStencilState>* o) override
    {
        return m_inner->CreateDepthStencilState(d, o);
    }
    HResult CreateRasterizerState(const RasterizerStateDesc& d, Ref<RasterizerState>* o) override
    {
        return m_inner->CreateRasterizerState(d, o);
    }
    HResult CreateSamplerState(const SamplerStateDesc& d, Ref<SamplerState>* o) override
    {
        return m_inner->CreateSamplerState(d, o);
    }
    HResult CreateShader(ShaderStage s, const void* code, std::size_t size, Ref<Shader>* o) override
    {
        return m_inner->CreateShader(s, code, size, o);
    }
    HResult CreateInputLayout(const InputElementDesc* e, uint32_t count, const void* vs, std::size_t vsSize,
                              Ref<InputLayout>* o) override
    {
        return m_inner->CreateInputLayout(e, count, vs, vsSize, o);
    }
    HResult CheckMultisampleQualityLevels(Format f, uint32_t samples, uint32_t* levels) override
    {
        return m_inner->CheckMultisampleQualityLevels(f, samples, levels);
    }
    HResult GetOutputModes(Format f, std::vector<ModeDesc>* o) override { return m_inner->GetOutputModes(f, o); }
    HResult CreateSwapChain(const SwapChainDesc& d, Ref<SwapChain>* o) override { return m_inner->CreateSwapChain(d, o); }

private:
    Ref<Device> m_inner;
    QuietContext m_context;
};

// Only the software driver: the device falls back to it as it does
// without a window.
HResult HeadlessFactory(DriverType type, Ref<Device>* out)
{
    if (type != DriverType::Warp) return kUnsupported;
    *out = headless::CreateHeadlessDevice();
    return *out ? kOk : kUnsupported;
}

HResult QuietFactory(DriverType type, Ref<Device>* out)
{
    if (type != DriverType::Warp) return kUnsupported;
    Ref<Device> inner = headless::CreateHeadlessDevice();
    if (!inner) return kUnsupported;
    *out = std::make_shared<QuietDevice>(std::move(inner));
    return kOk;
}

bool InTheField() { return programrun::FieldGame() != nullptr; }

// Each timed iteration is one turn of the program's frame loop: from one
// frame's first task update to the next's.
void RunFrames(benchmark::State& state, DeviceFactory factory, const char* backend)
{
    SetDeviceFactory(factory);
    int fieldFrames = 0;
    bool wrongBackend = false;
    programrun::RunProgram("frame_bench", [&](int frame) {
        if (fieldFrames == 0) {
            if (!InTheField()) {
                // The program starts at the title: a new game is decided
                // through it and character making, as a player would.
                programrun::DecideThroughTitle();
                return frame < programrun::kFramesToReachTheField;
            }
            const pel::CDevice* device = pel::GetDevice();
            wrongBackend = device == nullptr || device->GetGfxDevice() == nullptr ||
                           std::string(device->GetGfxDevice()->BackendName()) != backend;
            if (wrongBackend) return false;
        }
        ++fieldFrames;
        if (fieldFrames <= kWarmUpFrames) return true;
        return state.KeepRunning();
    });
    SetDeviceFactory(nullptr);
    if (wrongBackend) {
        state.SkipWithError((std::string("the device is not the ") + backend + " back end").c_str());
    } else if (fieldFrames <= kWarmUpFrames) {
        state.SkipWithError("the main game's field was not reached");
    }
}

void BM_HeadlessFrame(benchmark::State& state) { RunFrames(state, &HeadlessFactory, "headless"); }
void BM_DoNothingFrame(benchmark::State& state) { RunFrames(state, &QuietFactory, "headless"); }
void BM_VulkanFrame(benchmark::State& state) { RunFrames(state, &vulkan::VulkanDeviceFactory, "vulkan"); }

BENCHMARK(BM_HeadlessFrame)->Iterations(3000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DoNothingFrame)->Iterations(3000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VulkanFrame)->Iterations(600)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

// The program starts once per process, as it does for real: each benchmark
// runs in a child of its own (a second start in one process has not been
// made to reach the field), and this one prints their times and ratios.
int main(int argc, char** argv)
{
    if (std::getenv("PEL_FRAME_BENCH_CHILD") != nullptr) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    struct Pair {
        const char* ours;
        const char* reference;
        const char* label;
    };
    const char* names[] = {"BM_HeadlessFrame", "BM_DoNothingFrame", "BM_VulkanFrame"};
    const Pair pairs[] = {
        {"BM_HeadlessFrame", "BM_DoNothingFrame", "main-game frame, headless against do-nothing draws and clears"},
        {"BM_VulkanFrame", "BM_HeadlessFrame", "main-game frame, Vulkan 1280 x 720 offscreen against headless"},
    };
    std::map<std::string, double> micros;
    int missing = 0;
    ::setenv("PEL_FRAME_BENCH_CHILD", "1", 1);
    for (const char* name : names) {
        const std::string command = std::string("'") + argv[0] + "' --benchmark_format=csv --benchmark_filter='^" +
                                    name + "/' 2>/dev/null";
        FILE* child = ::popen(command.c_str(), "r");
        if (child == nullptr) continue;
        char line[1024];
        while (std::fgets(line, sizeof line, child) != nullptr) {
            // name,iterations,real_time,cpu_time,time_unit,...; an error
            // leaves the times empty.
            const std::string text(line);
            if (text.rfind(std::string("\"") + name + "/", 0) != 0) continue;
            const std::size_t c1 = text.find(',');
            const std::size_t c2 = c1 == std::string::npos ? c1 : text.find(',', c1 + 1);
            if (c2 == std::string::npos || c2 + 1 >= text.size() || text[c2 + 1] == ',') continue;
            micros[name] = std::strtod(text.c_str() + c2 + 1, nullptr);
        }
        ::pclose(child);
        if (micros.count(name) != 0) std::printf("%s: %.1f us a frame\n", name, micros[name]);
        else {
            std::printf("%s: no figure (see the benchmark's own run)\n", name);
            ++missing;
        }
    }
    for (const Pair& p : pairs) {
        if (micros.count(p.ours) == 0 || micros.count(p.reference) == 0 || micros[p.reference] <= 0) continue;
        std::printf("%s: %s %.1f us, %s %.1f us, ratio %.2f\n", p.label, p.ours, micros[p.ours], p.reference,
                    micros[p.reference], micros[p.ours] / micros[p.reference]);
    }
    // A run that no longer reaches its frame is a failure, not a blank line.
    return missing == 0 ? 0 : 1;
}
