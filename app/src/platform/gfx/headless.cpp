#include "platform/gfx/headless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>

#include "platform/gfx/shadercontainer.h"
#include "platform/window/pwindow.h"
#include "sys/base/log.h"

namespace pel::gfx::headless {

namespace {

// Larger single resources are refused as out of memory.
constexpr uint64_t kMaxResourceBytes = 256ull << 20;
// Refusals also go to standard error, up to this many per process.
constexpr int kErrorsPrinted = 16;
std::atomic<int> g_errorsPrinted{0};

uint32_t MipSize(uint32_t size, uint32_t mip) { return std::max<uint32_t>(1, mip < 32 ? size >> mip : 0); }

uint32_t FullMipCount(uint32_t w, uint32_t h)
{
    uint32_t n = 1;
    uint32_t m = std::max(w, h);
    while (m > 1) {
        m >>= 1;
        ++n;
    }
    return n;
}

// What a view's dimension and format default to when it has no description.
bool Typeless(Format f) { return GetFormatInfo(f).typeless; }

class HTexture final : public Texture2D {
public:
    explicit HTexture(const TextureDesc& desc) : Texture2D(desc) {}

    uint32_t SubCount() const { return GetDesc().mipLevels * GetDesc().arraySize; }
    uint32_t MipOf(uint32_t sub) const { return sub % GetDesc().mipLevels; }
    uint32_t Width(uint32_t sub) const { return MipSize(GetDesc().width, MipOf(sub)); }
    uint32_t Height(uint32_t sub) const { return MipSize(GetDesc().height, MipOf(sub)); }
    uint32_t Pitch(uint32_t sub) const { return RowPitch(GetDesc().format, Width(sub)); }
    uint32_t Rows(uint32_t sub) const { return RowCount(GetDesc().format, Height(sub)); }

    std::vector<std::vector<uint8_t>> images;
    std::vector<bool> mapped;
};

class HBuffer final : public Buffer {
public:
    explicit HBuffer(const BufferDesc& desc) : Buffer(desc) {}
    std::vector<uint8_t> bytes;
    bool mapped = false;
};

std::string Hex(HResult r)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(r));
    return buf;
}

uint16_t FloatToHalf(float f)
{
    uint32_t x;
    std::memcpy(&x, &f, 4);
    const uint32_t sign = (x >> 16) & 0x8000u;
    const int32_t exp = static_cast<int32_t>((x >> 23) & 0xFF) - 127 + 15;
    uint32_t mant = x & 0x7FFFFFu;
    if (((x >> 23) & 0xFF) == 0xFF) {
        return static_cast<uint16_t>(sign | 0x7C00u | (mant ? 0x200u : 0u));
    }
    if (exp >= 31) {
        return static_cast<uint16_t>(sign | 0x7C00u);
    }
    if (exp <= 0) {
        if (exp < -10) {
            return static_cast<uint16_t>(sign);
        }
        mant |= 0x800000u;
        const uint32_t shift = static_cast<uint32_t>(14 - exp);
        uint32_t half = mant >> shift;
        if ((mant >> (shift - 1)) & 1u) {
            ++half;
        }
        return static_cast<uint16_t>(sign | half);
    }
    uint32_t half = sign | (static_cast<uint32_t>(exp) << 10) | (mant >> 13);
    if (mant & 0x1000u) {
        ++half; // round half up; carries into the exponent correctly
    }
    return static_cast<uint16_t>(half);
}

uint32_t Unorm(float v, uint32_t bits)
{
    if (!(v > 0.0f)) {
        return 0;
    }
    const float maxv = static_cast<float>((1u << bits) - 1u);
    if (v >= 1.0f) {
        return static_cast<uint32_t>(maxv);
    }
    return static_cast<uint32_t>(v * maxv + 0.5f);
}

// One texel of a clear colour in a format; false for formats the back end
// does not encode (the image is then left as it is).
bool EncodeColor(Format f, const float c[4], std::vector<uint8_t>& texel)
{
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) texel.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto putf = [&](float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        put32(u);
    };
    auto puth = [&](float v) {
        uint16_t h = FloatToHalf(v);
        texel.push_back(static_cast<uint8_t>(h));
        texel.push_back(static_cast<uint8_t>(h >> 8));
    };
    texel.clear();
    switch (f) {
    case Format::R8G8B8A8_Typeless:
    case Format::R8G8B8A8_Unorm:
    case Format::R8G8B8A8_Unorm_Srgb:
        for (int i = 0; i < 4; ++i) texel.push_back(static_cast<uint8_t>(Unorm(c[i], 8)));
        return true;
    case Format::B8G8R8A8_Unorm:
    case Format::B8G8R8A8_Typeless:
    case Format::B8G8R8A8_Unorm_Srgb:
    case Format::B8G8R8X8_Unorm:
        texel = {static_cast<uint8_t>(Unorm(c[2], 8)), static_cast<uint8_t>(Unorm(c[1], 8)),
                 static_cast<uint8_t>(Unorm(c[0], 8)),
                 static_cast<uint8_t>(f == Format::B8G8R8X8_Unorm ? 255 : Unorm(c[3], 8))};
        return true;
    case Format::R8G8_Unorm:
        texel = {static_cast<uint8_t>(Unorm(c[0], 8)), static_cast<uint8_t>(Unorm(c[1], 8))};
        return true;
    case Format::R8_Unorm:
        texel = {static_cast<uint8_t>(Unorm(c[0], 8))};
        return true;
    case Format::A8_Unorm:
        texel = {static_cast<uint8_t>(Unorm(c[3], 8))};
        return true;
    case Format::R10G10B10A2_Unorm:
        put32(Unorm(c[0], 10) | Unorm(c[1], 10) << 10 | Unorm(c[2], 10) << 20 | Unorm(c[3], 2) << 30);
        return true;
    case Format::R16_Float: puth(c[0]); return true;
    case Format::R16G16_Float: puth(c[0]); puth(c[1]); return true;
    case Format::R16G16B16A16_Float:
        for (int i = 0; i < 4; ++i) puth(c[i]);
        return true;
    case Format::R32_Float: putf(c[0]); return true;
    case Format::R32G32_Float: putf(c[0]); putf(c[1]); return true;
    case Format::R32G32B32A32_Float:
        for (int i = 0; i < 4; ++i) putf(c[i]);
        return true;
    default: return false;
    }
}

bool ValidCompare(Comparison c) { return c >= Comparison::Never && c <= Comparison::Always; }
bool ValidStencilOp(StencilOp o) { return o >= StencilOp::Keep && o <= StencilOp::Decr; }
bool ValidBlend(Blend b)
{
    const uint32_t v = static_cast<uint32_t>(b);
    return v >= 1 && v <= 19 && v != 12 && v != 13;
}
bool ValidBlendOp(BlendOp o) { return o >= BlendOp::Add && o <= BlendOp::Max; }
bool ValidAddress(AddressMode a) { return a >= AddressMode::Wrap && a <= AddressMode::MirrorOnce; }

struct StageState {
    Ref<Shader> shader;
    Ref<Buffer> constantBuffers[kMaxConstantBuffers];
    Ref<ShaderResourceView> shaderResources[kMaxShaderResources];
    Ref<SamplerState> samplers[kMaxSamplers];
};

struct VertexSlot {
    Ref<Buffer> buffer;
    uint32_t stride = 0;
    uint32_t offset = 0;
};

struct PipelineState {
    Ref<InputLayout> layout;
    VertexSlot vertexBuffers[kMaxVertexBuffers];
    Ref<Buffer> indexBuffer;
    Format indexFormat = Format::Unknown;
    uint32_t indexOffset = 0;
    Topology topology = Topology::Undefined;
    StageState stages[kShaderStageCount];
    Ref<RasterizerState> rasterizer;
    std::vector<Viewport> viewports;
    std::vector<ScissorRect> scissors;
    Ref<RenderTargetView> targets[kMaxRenderTargets];
    Ref<DepthStencilView> depth;
    Ref<BlendState> blend;
    float blendFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t sampleMask = 0xFFFFFFFFu;
    Ref<DepthStencilState> depthState;
    uint32_t stencilRef = 0;
};

template <class T, std::size_t N>
std::vector<uint64_t> Ids(const Ref<T> (&slots)[N])
{
    std::size_t last = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (slots[i]) last = i + 1;
    }
    std::vector<uint64_t> ids(last, 0);
    for (std::size_t i = 0; i < last; ++i) {
        ids[i] = slots[i] ? slots[i]->GetId() : 0;
    }
    return ids;
}

template <class T>
uint64_t IdOf(const Ref<T>& p)
{
    return p ? p->GetId() : 0;
}

class HDevice;

class HContext final : public Context {
public:
    explicit HContext(Log& log) : m_log(log) {}

    void SetInputLayout(const Ref<InputLayout>& layout) override
    {
        m_state.layout = layout;
        m_log.Add("SetInputLayout", std::to_string(IdOf(layout)));
    }

    void SetVertexBuffers(uint32_t startSlot, uint32_t count, const Ref<Buffer>* buffers, const uint32_t* strides,
                          const uint32_t* offsets) override
    {
        const char* call = "SetVertexBuffers";
        if (static_cast<uint64_t>(startSlot) + count > kMaxVertexBuffers) {
            return Refuse(call, "slots " + Range(startSlot, count) + " exceed the " +
                                    std::to_string(kMaxVertexBuffers) + " vertex-buffer slots");
        }
        if (count && (!buffers || !strides)) {
            return Refuse(call, "no buffer or stride array");
        }
        for (uint32_t i = 0; i < count; ++i) {
            if (buffers[i] && !(buffers[i]->GetDesc().bindFlags & kBindVertexBuffer)) {
                return Refuse(call, "buffer " + std::to_string(buffers[i]->GetId()) + " is not a vertex buffer");
            }
        }
        for (uint32_t i = 0; i < count; ++i) {
            VertexSlot& s = m_state.vertexBuffers[startSlot + i];
            s.buffer = buffers[i];
            s.stride = buffers[i] ? strides[i] : 0;
            s.offset = buffers[i] && offsets ? offsets[i] : 0;
        }
        m_log.Add(call, Range(startSlot, count));
    }

    void SetIndexBuffer(const Ref<Buffer>& buffer, Format format, uint32_t offset) override
    {
        const char* call = "SetIndexBuffer";
        if (buffer) {
            if (format != Format::R16_Uint && format != Format::R32_Uint) {
                return Refuse(call, "index format " + std::to_string(static_cast<uint32_t>(format)) +
                                        " is neither R16_UINT nor R32_UINT");
            }
            if (!(buffer->GetDesc().bindFlags & kBindIndexBuffer)) {
                return Refuse(call, "buffer " + std::to_string(buffer->GetId()) + " is not an index buffer");
            }
        }
        m_state.indexBuffer = buffer;
        m_state.indexFormat = buffer ? format : Format::Unknown;
        m_state.indexOffset = buffer ? offset : 0;
        m_log.Add(call, std::to_string(IdOf(buffer)) + " format " + std::to_string(static_cast<uint32_t>(format)) +
                            " offset " + std::to_string(offset));
    }

    void SetPrimitiveTopology(Topology topology) override
    {
        m_state.topology = topology;
        m_log.Add("SetPrimitiveTopology", std::to_string(static_cast<uint32_t>(topology)));
    }

    void SetShader(ShaderStage stage, const Ref<Shader>& shader) override
    {
        if (shader && shader->GetStage() != stage) {
            return Refuse("SetShader", "a shader of another stage");
        }
        Stage(stage).shader = shader;
        m_log.Add("SetShader", StageName(stage) + std::string(" ") + std::to_string(IdOf(shader)));
    }

    void SetConstantBuffers(ShaderStage stage, uint32_t startSlot, uint32_t count, const Ref<Buffer>* buffers) override
    {
        const char* call = "SetConstantBuffers";
        if (static_cast<uint64_t>(startSlot) + count > kMaxConstantBuffers) {
            return Refuse(call, "slots " + Range(startSlot, count) + " exceed the " +
                                    std::to_string(kMaxConstantBuffers) + " constant-buffer slots");
        }
        for (uint32_t i = 0; i < count; ++i) {
            if (buffers && buffers[i] && !(buffers[i]->GetDesc().bindFlags & kBindConstantBuffer)) {
                return Refuse(call, "buffer " + std::to_string(buffers[i]->GetId()) + " is not a constant buffer");
            }
        }
        for (uint32_t i = 0; i < count; ++i) {
            Stage(stage).constantBuffers[startSlot + i] = buffers ? buffers[i] : nullptr;
        }
        m_log.Add(call, StageName(stage) + std::string(" ") + Range(startSlot, count));
    }

    void SetShaderResources(ShaderStage stage, uint32_t startSlot, uint32_t count,
                            const Ref<ShaderResourceView>* views) override
    {
        const char* call = "SetShaderResources";
        if (static_cast<uint64_t>(startSlot) + count > kMaxShaderResources) {
            return Refuse(call, "slots " + Range(startSlot, count) + " exceed the " +
                                    std::to_string(kMaxShaderResources) + " shader-resource slots");
        }
        for (uint32_t i = 0; i < count; ++i) {
            Ref<ShaderResourceView> v = views ? views[i] : nullptr;
            if (v && BoundAsOutput(v->GetResource().get())) {
                m_log.Warn(call, "resource " + std::to_string(v->GetResource()->GetId()) +
                                     " is bound as an output; slot " + std::to_string(startSlot + i) +
                                     " is set to null");
                v = nullptr;
            }
            Stage(stage).shaderResources[startSlot + i] = v;
        }
        m_log.Add(call, StageName(stage) + std::string(" ") + Range(startSlot, count));
    }

    void SetSamplers(ShaderStage stage, uint32_t startSlot, uint32_t count, const Ref<SamplerState>* samplers) override
    {
        const char* call = "SetSamplers";
        if (static_cast<uint64_t>(startSlot) + count > kMaxSamplers) {
            return Refuse(call, "slots " + Range(startSlot, count) + " exceed the " + std::to_string(kMaxSamplers) +
                                    " sampler slots");
        }
        for (uint32_t i = 0; i < count; ++i) {
            Stage(stage).samplers[startSlot + i] = samplers ? samplers[i] : nullptr;
        }
        m_log.Add(call, StageName(stage) + std::string(" ") + Range(startSlot, count));
    }

    void SetRasterizerState(const Ref<RasterizerState>& state) override
    {
        m_state.rasterizer = state;
        m_log.Add("SetRasterizerState", std::to_string(IdOf(state)));
    }

    void SetViewports(uint32_t count, const Viewport* viewports) override
    {
        if (count > kMaxViewports || (count && !viewports)) {
            return Refuse("SetViewports", std::to_string(count) + " viewports (at most " +
                                              std::to_string(kMaxViewports) + ")");
        }
        m_state.viewports.assign(viewports, viewports + count);
        m_log.Add("SetViewports", std::to_string(count));
    }

    void SetScissorRects(uint32_t count, const ScissorRect* rects) override
    {
        if (count > kMaxViewports || (count && !rects)) {
            return Refuse("SetScissorRects", std::to_string(count) + " rectangles (at most " +
                                                 std::to_string(kMaxViewports) + ")");
        }
        m_state.scissors.assign(rects, rects + count);
        m_log.Add("SetScissorRects", std::to_string(count));
    }

    void SetRenderTargets(uint32_t count, const Ref<RenderTargetView>* views,
                          const Ref<DepthStencilView>& depth) override
    {
        const char* call = "SetRenderTargets";
        if (count > kMaxRenderTargets) {
            return Refuse(call, std::to_string(count) + " render targets (at most " +
                                    std::to_string(kMaxRenderTargets) + ")");
        }
        if (count && !views) {
            return Refuse(call, "no view array");
        }
        // Every bound target must have one size and one sample count.
        bool have = false;
        uint32_t w = 0, h = 0, samples = 0;
        std::string mismatch;
        auto check = [&](const Resource* r, uint32_t mip, const char* what) {
            const auto* t = dynamic_cast<const HTexture*>(r);
            if (!t) return;
            const uint32_t tw = MipSize(t->GetDesc().width, mip), th = MipSize(t->GetDesc().height, mip);
            if (!have) {
                have = true;
                w = tw;
                h = th;
                samples = t->GetDesc().sample.count;
            } else if (tw != w || th != h || t->GetDesc().sample.count != samples) {
                mismatch = std::string(what) + " is " + std::to_string(tw) + "x" + std::to_string(th) + " (" +
                           std::to_string(t->GetDesc().sample.count) + " samples), the others " + std::to_string(w) +
                           "x" + std::to_string(h) + " (" + std::to_string(samples) + " samples)";
            }
        };
        for (uint32_t i = 0; i < count; ++i) {
            if (views[i]) check(views[i]->GetResource().get(), views[i]->GetDesc().mipSlice, "a render target");
        }
        if (depth) check(depth->GetResource().get(), depth->GetDesc().mipSlice, "the depth target");
        if (!mismatch.empty()) {
            return Refuse(call, "target sizes differ: " + mismatch);
        }
        for (auto& t : m_state.targets) t.reset();
        for (uint32_t i = 0; i < count; ++i) m_state.targets[i] = views[i];
        m_state.depth = depth;
        // A resource written as a target cannot be read at the same time.
        for (uint32_t s = 0; s < kShaderStageCount; ++s) {
            for (uint32_t i = 0; i < kMaxShaderResources; ++i) {
                Ref<ShaderResourceView>& v = m_state.stages[s].shaderResources[i];
                if (v && BoundAsOutput(v->GetResource().get())) {
                    m_log.Warn(call, "resource " + std::to_string(v->GetResource()->GetId()) +
                                         " was bound as a shader resource (" +
                                         StageName(static_cast<ShaderStage>(s)) + " slot " + std::to_string(i) +
                                         "); unbound");
                    v.reset();
                }
            }
        }
        m_log.Add(call, std::to_string(count) + " targets, depth " + std::to_string(IdOf(depth)));
    }

    void GetRenderTargets(uint32_t count, Ref<RenderTargetView>* views, Ref<DepthStencilView>* depth) const override
    {
        for (uint32_t i = 0; views && i < count; ++i) {
            views[i] = i < kMaxRenderTargets ? m_state.targets[i] : nullptr;
        }
        if (depth) *depth = m_state.depth;
    }

    void SetBlendState(const Ref<BlendState>& state, const float factor[4], uint32_t sampleMask) override
    {
        m_state.blend = state;
        for (int i = 0; i < 4; ++i) m_state.blendFactor[i] = factor ? factor[i] : 1.0f;
        m_state.sampleMask = sampleMask;
        m_log.Add("SetBlendState", std::to_string(IdOf(state)));
    }

    void SetDepthStencilState(const Ref<DepthStencilState>& state, uint32_t stencilRef) override
    {
        m_state.depthState = state;
        m_state.stencilRef = stencilRef;
        m_log.Add("SetDepthStencilState", std::to_string(IdOf(state)) + " ref " + std::to_string(stencilRef));
    }

    void ClearRenderTargetView(const Ref<RenderTargetView>& view, const float color[4]) override
    {
        const char* call = "ClearRenderTargetView";
        if (!view || !color) {
            return Refuse(call, "no view or colour");
        }
        auto* t = dynamic_cast<HTexture*>(view->GetResource().get());
        if (t) {
            const uint32_t sub = view->GetDesc().mipSlice;
            std::vector<uint8_t> texel;
            if (sub < t->SubCount() && EncodeColor(view->GetDesc().format, color, texel)) {
                FillTexels(*t, sub, texel);
            } else {
                m_log.Warn(call, "format " + std::to_string(static_cast<uint32_t>(view->GetDesc().format)) +
                                     " is not encoded; the image is unchanged");
            }
        }
        char buf[96];
        std::snprintf(buf, sizeof buf, "%llu (%g, %g, %g, %g)", static_cast<unsigned long long>(view->GetId()),
                      color[0], color[1], color[2], color[3]);
        m_log.Add(call, buf);
    }

    void ClearDepthStencilView(const Ref<DepthStencilView>& view, uint32_t flags, float depth,
                               uint8_t stencil) override
    {
        const char* call = "ClearDepthStencilView";
        if (!view) {
            return Refuse(call, "no view");
        }
        auto* t = dynamic_cast<HTexture*>(view->GetResource().get());
        const uint32_t sub = view->GetDesc().mipSlice;
        if (t && sub < t->SubCount()) {
            const float d = std::clamp(depth, 0.0f, 1.0f);
            std::vector<uint8_t>& img = t->images[sub];
            const uint32_t texels = t->Width(sub) * t->Height(sub);
            switch (view->GetDesc().format) {
            case Format::D24_Unorm_S8_Uint:
                for (uint32_t i = 0; i < texels; ++i) {
                    uint32_t v;
                    std::memcpy(&v, &img[i * 4], 4);
                    if (flags & kClearDepth) v = (v & 0xFF000000u) | Unorm(d, 24);
                    if (flags & kClearStencil) v = (v & 0x00FFFFFFu) | (uint32_t(stencil) << 24);
                    std::memcpy(&img[i * 4], &v, 4);
                }
                break;
            case Format::D32_Float:
                if (flags & kClearDepth)
                    for (uint32_t i = 0; i < texels; ++i) std::memcpy(&img[i * 4], &d, 4);
                break;
            case Format::D16_Unorm:
                if (flags & kClearDepth)
                    for (uint32_t i = 0; i < texels; ++i) {
                        const uint16_t v = static_cast<uint16_t>(Unorm(d, 16));
                        std::memcpy(&img[i * 2], &v, 2);
                    }
                break;
            case Format::D32_Float_S8X24_Uint:
                for (uint32_t i = 0; i < texels; ++i) {
                    if (flags & kClearDepth) std::memcpy(&img[i * 8], &d, 4);
                    if (flags & kClearStencil) img[i * 8 + 4] = stencil;
                }
                break;
            default: break;
            }
        }
        m_log.Add(call, std::to_string(view->GetId()) + " flags " + std::to_string(flags));
    }

    void CopyResource(const Ref<Resource>& dest, const Ref<Resource>& source) override
    {
        const char* call = "CopyResource";
        if (!dest || !source || dest == source) {
            return Refuse(call, "a missing resource, or a resource copied onto itself");
        }
        if (dest->GetKind() != source->GetKind()) {
            return Refuse(call, "a buffer and a texture");
        }
        if (auto* db = dynamic_cast<HBuffer*>(dest.get())) {
            auto* sb = dynamic_cast<HBuffer*>(source.get());
            if (!sb || db->bytes.size() != sb->bytes.size() || db->GetDesc().usage == Usage::Immutable) {
                return Refuse(call, "buffers of different sizes, or an immutable destination");
            }
            db->bytes = sb->bytes;
            m_log.Add(call, std::to_string(dest->GetId()) + " <- " + std::to_string(source->GetId()));
            return;
        }
        auto* dt = dynamic_cast<HTexture*>(dest.get());
        auto* st = dynamic_cast<HTexture*>(source.get());
        if (!dt || !st) {
            return Refuse(call, "resources of another back end");
        }
        const TextureDesc& d = dt->GetDesc();
        const TextureDesc& s = st->GetDesc();
        if (d.width != s.width || d.height != s.height || d.mipLevels != s.mipLevels || d.arraySize != s.arraySize ||
            d.sample.count != s.sample.count || !FormatsCopyCompatible(d.format, s.format)) {
            return Refuse(call, "textures differ: " + std::to_string(d.width) + "x" + std::to_string(d.height) +
                                    " format " + std::to_string(static_cast<uint32_t>(d.format)) + " <- " +
                                    std::to_string(s.width) + "x" + std::to_string(s.height) + " format " +
                                    std::to_string(static_cast<uint32_t>(s.format)));
        }
        if (d.usage == Usage::Immutable) {
            return Refuse(call, "an immutable destination");
        }
        dt->images = st->images;
        m_log.Add(call, std::to_string(dest->GetId()) + " <- " + std::to_string(source->GetId()));
    }

    void ResolveSubresource(const Ref<Resource>& dest, uint32_t destSub, const Ref<Resource>& source,
                            uint32_t sourceSub, Format format) override
    {
        const char* call = "ResolveSubresource";
        auto* dt = dynamic_cast<HTexture*>(dest.get());
        auto* st = dynamic_cast<HTexture*>(source.get());
        if (!dt || !st || destSub >= dt->SubCount() || sourceSub >= st->SubCount()) {
            return Refuse(call, "a missing texture or subresource");
        }
        if (st->GetDesc().sample.count < 2 || dt->GetDesc().sample.count != 1) {
            return Refuse(call, "the source must be multisampled and the destination single-sampled");
        }
        if (dt->Width(destSub) != st->Width(sourceSub) || dt->Height(destSub) != st->Height(sourceSub) ||
            !FormatsCopyCompatible(dt->GetDesc().format, format) || !FormatsCopyCompatible(st->GetDesc().format, format)) {
            return Refuse(call, "sizes or formats differ");
        }
        // The back end keeps one sample per texel: the resolve is a copy.
        dt->images[destSub] = st->images[sourceSub];
        m_log.Add(call, std::to_string(dest->GetId()) + " <- " + std::to_string(source->GetId()));
    }

    void UpdateSubresource(const Ref<Resource>& dest, uint32_t destSub, const Box* box, const void* data,
                           uint32_t rowPitch, uint32_t depthPitch) override
    {
        (void)depthPitch;
        const char* call = "UpdateSubresource";
        if (!dest || !data) {
            return Refuse(call, "no resource or no data");
        }
        if (auto* b = dynamic_cast<HBuffer*>(dest.get())) {
            if (b->GetDesc().usage != Usage::Default || destSub != 0) {
                return Refuse(call, "only default-usage buffers are updated this way");
            }
            uint32_t left = 0, right = static_cast<uint32_t>(b->bytes.size());
            if (box) {
                if (b->GetDesc().bindFlags & kBindConstantBuffer) {
                    return Refuse(call, "a constant buffer is updated whole");
                }
                if (box->left >= box->right || box->right > b->bytes.size()) {
                    return Refuse(call, "the box lies outside the buffer");
                }
                left = box->left;
                right = box->right;
            }
            std::memcpy(b->bytes.data() + left, data, right - left);
            m_log.Add(call, std::to_string(dest->GetId()) + " bytes " + std::to_string(right - left));
            return;
        }
        auto* t = dynamic_cast<HTexture*>(dest.get());
        if (!t || destSub >= t->SubCount()) {
            return Refuse(call, "a missing texture or subresource");
        }
        const TextureDesc& d = t->GetDesc();
        if (d.usage != Usage::Default || (d.bindFlags & kBindDepthStencil) || d.sample.count > 1) {
            return Refuse(call, "only single-sampled default-usage colour textures are updated this way");
        }
        uint32_t x0 = 0, y0 = 0, x1 = t->Width(destSub), y1 = t->Height(destSub);
        if (box) {
            if (box->left >= box->right || box->top >= box->bottom || box->right > x1 || box->bottom > y1) {
                return Refuse(call, "the box lies outside the texture");
            }
            x0 = box->left;
            y0 = box->top;
            x1 = box->right;
            y1 = box->bottom;
        }
        const FormatInfo info = GetFormatInfo(d.format);
        const uint32_t block = info.blockCompressed ? 4 : 1;
        if (block > 1) {
            // Whole blocks only; the last may end at the mip's edge.
            auto edge = [block](uint32_t v, uint32_t end) { return v % block == 0 || v == end; };
            if (x0 % block || y0 % block || !edge(x1, t->Width(destSub)) || !edge(y1, t->Height(destSub))) {
                return Refuse(call, "the box is not on block boundaries");
            }
        }
        const uint32_t rowBytes = RowPitch(d.format, x1 - x0);
        const uint32_t rows = (y1 - y0 + block - 1) / block;
        if (rowPitch < rowBytes && rows > 1) {
            return Refuse(call, "the row pitch is smaller than a row");
        }
        const uint32_t pitch = t->Pitch(destSub);
        const uint32_t xOff = RowPitch(d.format, x0);
        const std::size_t imageRows = pitch ? t->images[destSub].size() / pitch : 0;
        if (static_cast<uint64_t>(xOff) + rowBytes > pitch || y0 / block + static_cast<uint64_t>(rows) > imageRows) {
            return Refuse(call, "the box's rows lie outside the image");
        }
        const uint8_t* src = static_cast<const uint8_t*>(data);
        for (uint32_t r = 0; r < rows; ++r) {
            std::memcpy(t->images[destSub].data() + static_cast<std::size_t>(y0 / block + r) * pitch + xOff,
                        src + static_cast<std::size_t>(r) * rowPitch, rowBytes);
        }
        m_log.Add(call, std::to_string(dest->GetId()) + " sub " + std::to_string(destSub));
    }

    HResult Map(const Ref<Resource>& resource, uint32_t sub, MapType type, uint32_t flags,
                MappedSubresource* out) override
    {
        (void)flags;
        const char* call = "Map";
        if (!resource || !out) {
            Refuse(call, "no resource or no output");
            return kInvalidArg;
        }
        *out = MappedSubresource{};
        Usage usage;
        uint32_t cpu;
        if (auto* b = dynamic_cast<HBuffer*>(resource.get())) {
            usage = b->GetDesc().usage;
            cpu = b->GetDesc().cpuAccess;
        } else if (auto* t = dynamic_cast<HTexture*>(resource.get())) {
            usage = t->GetDesc().usage;
            cpu = t->GetDesc().cpuAccess;
        } else {
            Refuse(call, "a resource of another back end");
            return kInvalidArg;
        }
        const bool reads = type == MapType::Read || type == MapType::ReadWrite;
        const bool writes = type != MapType::Read;
        const bool discardLike = type == MapType::WriteDiscard || type == MapType::WriteNoOverwrite;
        bool legal = false;
        if (usage == Usage::Staging) {
            legal = !discardLike && (!reads || (cpu & kCpuAccessRead)) && (!writes || (cpu & kCpuAccessWrite));
        } else if (usage == Usage::Dynamic) {
            legal = discardLike && (cpu & kCpuAccessWrite);
        }
        if (!legal) {
            Refuse(call, "map type " + std::to_string(static_cast<uint32_t>(type)) + " on usage " +
                             std::to_string(static_cast<uint32_t>(usage)) + " with CPU access " + Hex(int32_t(cpu)));
            return kInvalidArg;
        }
        if (auto* b = dynamic_cast<HBuffer*>(resource.get())) {
            if (sub != 0 || b->mapped) {
                Refuse(call, "subresource out of range or already mapped");
                return kInvalidArg;
            }
            b->mapped = true;
            out->data = b->bytes.data();
            out->rowPitch = out->depthPitch = static_cast<uint32_t>(b->bytes.size());
        } else {
            auto* t = static_cast<HTexture*>(resource.get());
            if (sub >= t->SubCount() || t->mapped[sub]) {
                Refuse(call, "subresource out of range or already mapped");
                return kInvalidArg;
            }
            t->mapped[sub] = true;
            out->data = t->images[sub].data();
            out->rowPitch = t->Pitch(sub);
            out->depthPitch = t->Pitch(sub) * t->Rows(sub);
        }
        m_log.Add(call, std::to_string(resource->GetId()) + " sub " + std::to_string(sub));
        return kOk;
    }

    void Unmap(const Ref<Resource>& resource, uint32_t sub) override
    {
        bool unmapped = false;
        if (auto* b = dynamic_cast<HBuffer*>(resource.get())) {
            unmapped = sub == 0 && b->mapped;
            if (unmapped) b->mapped = false;
        } else if (auto* t = dynamic_cast<HTexture*>(resource.get())) {
            unmapped = sub < t->SubCount() && t->mapped[sub];
            if (unmapped) t->mapped[sub] = false;
        }
        if (!unmapped) {
            return Refuse("Unmap", "the subresource is not mapped");
        }
        m_log.Add("Unmap", std::to_string(resource->GetId()) + " sub " + std::to_string(sub));
    }

    void Draw(uint32_t vertexCount, uint32_t startVertex) override
    {
        DoDraw(DrawCall::Kind::Draw, "Draw", vertexCount, 1, startVertex, 0, 0);
    }
    void DrawInstanced(uint32_t vertexCount, uint32_t instanceCount, uint32_t startVertex,
                       uint32_t startInstance) override
    {
        DoDraw(DrawCall::Kind::DrawInstanced, "DrawInstanced", vertexCount, instanceCount, startVertex, 0,
               startInstance);
    }
    void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) override
    {
        DoDraw(DrawCall::Kind::DrawIndexed, "DrawIndexed", indexCount, 1, startIndex, baseVertex, 0);
    }
    void DrawIndexedInstanced(uint32_t indexCount, uint32_t instanceCount, uint32_t startIndex, int32_t baseVertex,
                              uint32_t startInstance) override
    {
        DoDraw(DrawCall::Kind::DrawIndexedInstanced, "DrawIndexedInstanced", indexCount, instanceCount, startIndex,
               baseVertex, startInstance);
    }

    void ClearState() override
    {
        m_state = PipelineState{};
        m_log.Add("ClearState", "");
    }

private:
    static const char* StageName(ShaderStage s)
    {
        switch (s) {
        case ShaderStage::Vertex: return "VS";
        case ShaderStage::Pixel: return "PS";
        default: return "GS";
        }
    }
    static std::string Range(uint32_t start, uint32_t count)
    {
        return std::to_string(start) + "+" + std::to_string(count);
    }
    StageState& Stage(ShaderStage s) { return m_state.stages[std::min<uint32_t>(static_cast<uint32_t>(s), 2)]; }
    void Refuse(const char* call, const std::string& why) { m_log.Refuse(call, why); }

    bool BoundAsOutput(const Resource* r) const
    {
        if (!r) return false;
        for (const auto& t : m_state.targets) {
            if (t && t->GetResource().get() == r) return true;
        }
        // A read-only depth view may be read while it is bound.
        return m_state.depth && m_state.depth->GetResource().get() == r &&
               !(m_state.depth->GetDesc().flags & kDepthViewReadOnlyDepth);
    }

    static void FillTexels(HTexture& t, uint32_t sub, const std::vector<uint8_t>& texel)
    {
        std::vector<uint8_t>& img = t.images[sub];
        const std::size_t n = texel.size();
        if (n == 0) return;
        const uint32_t pitch = t.Pitch(sub);
        const uint32_t w = t.Width(sub);
        for (uint32_t y = 0; y < t.Height(sub); ++y) {
            uint8_t* row = img.data() + static_cast<std::size_t>(y) * pitch;
            for (uint32_t x = 0; x < w && (x + 1) * n <= pitch; ++x) {
                std::memcpy(row + x * n, texel.data(), n);
            }
        }
    }

    PipelineSnapshot Snapshot() const
    {
        PipelineSnapshot p;
        p.inputLayout = IdOf(m_state.layout);
        std::size_t last = 0;
        for (std::size_t i = 0; i < kMaxVertexBuffers; ++i) {
            if (m_state.vertexBuffers[i].buffer) last = i + 1;
        }
        for (std::size_t i = 0; i < last; ++i) {
            const VertexSlot& s = m_state.vertexBuffers[i];
            p.vertexBuffers.push_back(VertexBinding{IdOf(s.buffer), s.stride, s.offset});
        }
        p.indexBuffer = IdOf(m_state.indexBuffer);
        p.indexFormat = m_state.indexFormat;
        p.indexOffset = m_state.indexOffset;
        p.topology = m_state.topology;
        for (uint32_t s = 0; s < kShaderStageCount; ++s) {
            p.stages[s].shader = IdOf(m_state.stages[s].shader);
            p.stages[s].constantBuffers = Ids(m_state.stages[s].constantBuffers);
            p.stages[s].shaderResources = Ids(m_state.stages[s].shaderResources);
            p.stages[s].samplers = Ids(m_state.stages[s].samplers);
        }
        p.rasterizerState = IdOf(m_state.rasterizer);
        p.viewports = m_state.viewports;
        p.scissors = m_state.scissors;
        p.renderTargets = Ids(m_state.targets);
        p.depthStencil = IdOf(m_state.depth);
        p.blendState = IdOf(m_state.blend);
        std::copy(std::begin(m_state.blendFactor), std::end(m_state.blendFactor), p.blendFactor);
        p.sampleMask = m_state.sampleMask;
        p.depthStencilState = IdOf(m_state.depthState);
        p.stencilRef = m_state.stencilRef;
        return p;
    }

    void DoDraw(DrawCall::Kind kind, const char* call, uint32_t count, uint32_t instances, uint32_t start,
                int32_t baseVertex, uint32_t startInstance)
    {
        if (!m_state.stages[0].shader) {
            return Refuse(call, "no vertex shader is bound");
        }
        if (m_state.topology == Topology::Undefined) {
            return Refuse(call, "no primitive topology is set");
        }
        if (m_state.layout) {
            for (const InputElement& e : m_state.layout->GetElements()) {
                const VertexSlot& s = m_state.vertexBuffers[e.inputSlot];
                const uint32_t size = GetFormatInfo(e.format).bitsPerPixel / 8;
                if (!s.buffer) {
                    m_log.Warn(call, "no vertex buffer at slot " + std::to_string(e.inputSlot) + " for " +
                                         e.semanticName + "; it reads zero");
                } else if (static_cast<uint64_t>(e.byteOffset) + size > s.stride) {
                    return Refuse(call, "input element " + e.semanticName + std::to_string(e.semanticIndex) +
                                            " (offset " + std::to_string(e.byteOffset) + ", " +
                                            std::to_string(size) + " bytes) does not fit the stride " +
                                            std::to_string(s.stride) + " of slot " + std::to_string(e.inputSlot));
                }
            }
        }
        const bool indexed = kind == DrawCall::Kind::DrawIndexed || kind == DrawCall::Kind::DrawIndexedInstanced;
        if (indexed) {
            if (!m_state.indexBuffer) {
                m_log.Warn(call, "no index buffer is bound; indices read zero");
            } else {
                const uint64_t width = m_state.indexFormat == Format::R16_Uint ? 2 : 4;
                const uint64_t end = m_state.indexOffset + (static_cast<uint64_t>(start) + count) * width;
                if (end > m_state.indexBuffer->GetDesc().byteWidth) {
                    m_log.Warn(call, "indices beyond the index buffer read zero");
                }
            }
        }
        auto draw = std::make_shared<DrawCall>();
        draw->kind = kind;
        draw->count = count;
        draw->instanceCount = instances;
        draw->start = start;
        draw->baseVertex = baseVertex;
        draw->startInstance = startInstance;
        draw->pipeline = Snapshot();
        m_log.Add(call,
                  std::to_string(count) + (indexed ? " indices" : " vertices") + " x " + std::to_string(instances) +
                      " from " + std::to_string(start) + " base " + std::to_string(baseVertex),
                  std::move(draw));
    }

    Log& m_log;
    PipelineState m_state;
};

std::vector<ModeDesc> DefaultModes()
{
    const uint32_t sizes[][2] = {{800, 600},   {1024, 768},  {1280, 720},  {1280, 1024},
                                 {1366, 768},  {1600, 900},  {1920, 1080}, {2560, 1440}};
    std::vector<ModeDesc> modes;
    for (const auto& s : sizes) {
        ModeDesc d;
        d.width = s[0];
        d.height = s[1];
        d.refreshNumerator = 60;
        d.refreshDenominator = 1;
        d.format = Format::R8G8B8A8_Unorm;
        modes.push_back(d);
    }
    return modes;
}

HResult AllocateImages(HTexture& t, const SubresourceData* initial)
{
    const uint32_t subs = t.SubCount();
    t.images.resize(subs);
    t.mapped.assign(subs, false);
    for (uint32_t s = 0; s < subs; ++s) {
        const uint32_t pitch = t.Pitch(s);
        const uint32_t rows = t.Rows(s);
        t.images[s].assign(static_cast<std::size_t>(pitch) * rows, 0);
        if (initial && initial[s].data) {
            const uint32_t srcPitch = initial[s].rowPitch;
            if (srcPitch < pitch && rows > 1) {
                return kInvalidArg;
            }
            const auto* src = static_cast<const uint8_t*>(initial[s].data);
            for (uint32_t r = 0; r < rows; ++r) {
                std::memcpy(t.images[s].data() + static_cast<std::size_t>(r) * pitch,
                            src + static_cast<std::size_t>(r) * srcPitch, pitch);
            }
        }
    }
    return kOk;
}

class HSwapChain;

class HDevice final : public HeadlessDevice {
public:
    HDevice() : m_context(m_log), m_modes(DefaultModes()) {}

    const char* BackendName() const override { return "headless"; }
    Context* GetImmediateContext() override { return &m_context; }
    Log& GetLog() override { return m_log; }

    void SetOutput(bool present, std::vector<ModeDesc> modes) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hasOutput = present;
        m_modes = std::move(modes);
    }
    void SetMaxSampleCount(uint32_t count) override { m_maxSamples.store(count); }
    uint64_t GetPresentCount() const override { return m_presents.load(); }
    void CountPresent() { m_presents.fetch_add(1); }

    HResult CreateTexture2D(const TextureDesc& in, const SubresourceData* initial, Ref<Texture2D>* out) override
    {
        if (!out) return Fail("CreateTexture2D", kInvalidArg, "no output");
        out->reset();
        TextureDesc desc = in;
        const FormatInfo info = GetFormatInfo(desc.format);
        std::string why;
        if (desc.width == 0 || desc.height == 0 || desc.width > kMaxTextureSize || desc.height > kMaxTextureSize) {
            why = "size " + std::to_string(desc.width) + "x" + std::to_string(desc.height);
        } else if (info.bitsPerPixel == 0) {
            why = "unknown format " + std::to_string(static_cast<uint32_t>(desc.format));
        } else if (desc.arraySize == 0 || desc.arraySize > 2048) {
            why = "array size " + std::to_string(desc.arraySize);
        } else if (desc.sample.count == 0 || desc.sample.count > kMaxSampleCount ||
                   (desc.sample.count > 1 && desc.mipLevels != 1)) {
            why = "sample count " + std::to_string(desc.sample.count);
        } else if ((desc.bindFlags & kBindDepthStencil) && (desc.bindFlags & kBindRenderTarget)) {
            why = "a texture cannot be both a render and a depth target";
        } else if ((desc.bindFlags & kBindDepthStencil) && !DepthBindable(desc.format)) {
            why = "depth binding with a colour format";
        } else if ((desc.bindFlags & (kBindRenderTarget | kBindDepthStencil)) && info.blockCompressed) {
            why = "a block-compressed target";
        } else if (desc.usage == Usage::Staging && (desc.bindFlags != 0 || desc.cpuAccess == 0)) {
            why = "a staging texture has no binding and some CPU access";
        } else if (desc.usage == Usage::Dynamic && desc.cpuAccess != kCpuAccessWrite) {
            why = "a dynamic texture has CPU write access only";
        } else if (desc.usage == Usage::Immutable && !(initial && initial[0].data)) {
            why = "an immutable texture needs its contents";
        } else if ((desc.usage == Usage::Default || desc.usage == Usage::Immutable) && desc.cpuAccess != 0) {
            why = "CPU access on a default or immutable texture";
        }
        if (!why.empty()) return Fail("CreateTexture2D", kInvalidArg, why);
        const uint32_t full = FullMipCount(desc.width, desc.height);
        if (desc.mipLevels == 0) desc.mipLevels = full;
        if (desc.mipLevels > full) return Fail("CreateTexture2D", kInvalidArg, "more mips than the size has");
        uint64_t bytes = 0;
        for (uint32_t m = 0; m < desc.mipLevels; ++m) {
            bytes += static_cast<uint64_t>(RowPitch(desc.format, MipSize(desc.width, m))) *
                     RowCount(desc.format, MipSize(desc.height, m));
        }
        bytes *= desc.arraySize;
        if (bytes > kMaxResourceBytes) return Fail("CreateTexture2D", kOutOfMemory, std::to_string(bytes) + " bytes");
        try {
            auto t = std::make_shared<HTexture>(desc);
            if (Failed(AllocateImages(*t, initial))) {
                return Fail("CreateTexture2D", kInvalidArg, "initial row pitch smaller than a row");
            }
            *out = std::move(t);
        } catch (const std::bad_alloc&) {
            return Fail("CreateTexture2D", kOutOfMemory, "no memory");
        }
        m_log.Add("CreateTexture2D", std::to_string((*out)->GetId()) + " " + std::to_string(desc.width) + "x" +
                                         std::to_string(desc.height) + " format " +
                                         std::to_string(static_cast<uint32_t>(desc.format)));
        return kOk;
    }

    HResult CreateBuffer(const BufferDesc& desc, const SubresourceData* initial, Ref<Buffer>* out) override
    {
        if (!out) return Fail("CreateBuffer", kInvalidArg, "no output");
        out->reset();
        std::string why;
        if (desc.byteWidth == 0 || desc.byteWidth > kMaxResourceBytes) {
            why = "byte width " + std::to_string(desc.byteWidth);
        } else if ((desc.bindFlags & kBindConstantBuffer) &&
                   (desc.bindFlags != kBindConstantBuffer || desc.byteWidth % 16 != 0 ||
                    desc.byteWidth > kMaxConstantBufferBytes)) {
            why = "a constant buffer is a multiple of 16 bytes up to 65536 and bound alone";
        } else if ((desc.miscFlags & kMiscBufferStructured) &&
                   (desc.structureStride == 0 || desc.byteWidth % desc.structureStride != 0)) {
            why = "a structured buffer's width is a multiple of its stride";
        } else if (desc.usage == Usage::Dynamic && desc.cpuAccess != kCpuAccessWrite) {
            why = "a dynamic buffer has CPU write access only";
        } else if (desc.usage == Usage::Staging && (desc.bindFlags != 0 || desc.cpuAccess == 0)) {
            why = "a staging buffer has no binding and some CPU access";
        } else if ((desc.usage == Usage::Default || desc.usage == Usage::Immutable) && desc.cpuAccess != 0) {
            why = "CPU access on a default or immutable buffer";
        } else if (desc.usage == Usage::Immutable && !(initial && initial->data)) {
            why = "an immutable buffer needs its contents";
        }
        if (!why.empty()) return Fail("CreateBuffer", kInvalidArg, why);
        try {
            auto b = std::make_shared<HBuffer>(desc);
            b->bytes.assign(desc.byteWidth, 0);
            if (initial && initial->data) std::memcpy(b->bytes.data(), initial->data, desc.byteWidth);
            *out = std::move(b);
        } catch (const std::bad_alloc&) {
            return Fail("CreateBuffer", kOutOfMemory, "no memory");
        }
        m_log.Add("CreateBuffer", std::to_string((*out)->GetId()) + " bytes " + std::to_string(desc.byteWidth) +
                                      " bind " + std::to_string(desc.bindFlags));
        return kOk;
    }

    HResult CreateShaderResourceView(const Ref<Resource>& r, const ShaderViewDesc* desc,
                                     Ref<ShaderResourceView>* out) override
    {
        const char* call = "CreateShaderResourceView";
        if (!out || !r) return Fail(call, kInvalidArg, "no resource or output");
        out->reset();
        ShaderViewDesc d;
        if (auto* t = dynamic_cast<HTexture*>(r.get())) {
            if (!(t->GetDesc().bindFlags & kBindShaderResource))
                return Fail(call, kInvalidArg, "the texture is not bound as a shader resource");
            if (desc) {
                d = *desc;
                if (d.mostDetailedMip >= t->GetDesc().mipLevels) return Fail(call, kInvalidArg, "mip out of range");
            } else {
                if (Typeless(t->GetDesc().format)) return Fail(call, kInvalidArg, "a typeless texture needs a format");
                d.format = t->GetDesc().format;
                d.dimension = t->GetDesc().sample.count > 1 ? ViewDimension::Texture2DMS
                              : t->GetDesc().arraySize > 1   ? ViewDimension::Texture2DArray
                                                             : ViewDimension::Texture2D;
                d.mipLevels = t->GetDesc().mipLevels;
            }
            if (!ViewFormatFits(d.format, t->GetDesc().format) || GetFormatInfo(d.format).depth)
                return Fail(call, kInvalidArg, "view format " + std::to_string(uint32_t(d.format)));
        } else if (auto* b = dynamic_cast<HBuffer*>(r.get())) {
            if (!(b->GetDesc().bindFlags & kBindShaderResource))
                return Fail(call, kInvalidArg, "the buffer is not bound as a shader resource");
            if (!desc) return Fail(call, kInvalidArg, "a buffer view needs a description");
            d = *desc;
            const uint32_t stride = b->GetDesc().structureStride;
            if (stride == 0 || static_cast<uint64_t>(d.firstElement) + d.numElements >
                                   b->GetDesc().byteWidth / stride)
                return Fail(call, kInvalidArg, "elements outside the buffer");
        } else {
            return Fail(call, kInvalidArg, "a resource of another back end");
        }
        *out = std::make_shared<ShaderResourceView>(r, d);
        m_log.Add(call, std::to_string((*out)->GetId()) + " of " + std::to_string(r->GetId()));
        return kOk;
    }

    HResult CreateRenderTargetView(const Ref<Resource>& r, const TargetViewDesc* desc,
                                   Ref<RenderTargetView>* out) override
    {
        const char* call = "CreateRenderTargetView";
        if (!out || !r) return Fail(call, kInvalidArg, "no resource or output");
        out->reset();
        auto* t = dynamic_cast<HTexture*>(r.get());
        if (!t || !(t->GetDesc().bindFlags & kBindRenderTarget))
            return Fail(call, kInvalidArg, "the resource is not a render target");
        TargetViewDesc d;
        if (desc) {
            d = *desc;
        } else {
            if (Typeless(t->GetDesc().format)) return Fail(call, kInvalidArg, "a typeless texture needs a format");
            d.format = t->GetDesc().format;
            d.dimension = t->GetDesc().sample.count > 1 ? ViewDimension::Texture2DMS : ViewDimension::Texture2D;
        }
        if (d.mipSlice >= t->GetDesc().mipLevels || !ViewFormatFits(d.format, t->GetDesc().format) ||
            Typeless(d.format))
            return Fail(call, kInvalidArg, "view format or mip");
        *out = std::make_shared<RenderTargetView>(r, d);
        m_log.Add(call, std::to_string((*out)->GetId()) + " of " + std::to_string(r->GetId()));
        return kOk;
    }

    HResult CreateDepthStencilView(const Ref<Resource>& r, const DepthViewDesc* desc,
                                   Ref<DepthStencilView>* out) override
    {
        const char* call = "CreateDepthStencilView";
        if (!out || !r) return Fail(call, kInvalidArg, "no resource or output");
        out->reset();
        auto* t = dynamic_cast<HTexture*>(r.get());
        if (!t || !(t->GetDesc().bindFlags & kBindDepthStencil))
            return Fail(call, kInvalidArg, "the resource is not a depth target");
        DepthViewDesc d;
        if (desc) {
            d = *desc;
        } else {
            d.format = t->GetDesc().format;
            d.dimension = t->GetDesc().sample.count > 1 ? ViewDimension::Texture2DMS : ViewDimension::Texture2D;
        }
        if (!GetFormatInfo(d.format).depth || !ViewFormatFits(d.format, t->GetDesc().format) ||
            d.mipSlice >= t->GetDesc().mipLevels)
            return Fail(call, kInvalidArg, "view format " + std::to_string(uint32_t(d.format)));
        *out = std::make_shared<DepthStencilView>(r, d);
        m_log.Add(call, std::to_string((*out)->GetId()) + " of " + std::to_string(r->GetId()));
        return kOk;
    }

    HResult CreateUnorderedAccessView(const Ref<Resource>& r, const UnorderedViewDesc* desc,
                                      Ref<UnorderedAccessView>* out) override
    {
        const char* call = "CreateUnorderedAccessView";
        if (!out || !r || !desc) return Fail(call, kInvalidArg, "no resource, description or output");
        out->reset();
        auto* b = dynamic_cast<HBuffer*>(r.get());
        if (!b || !(b->GetDesc().bindFlags & kBindUnorderedAccess))
            return Fail(call, kInvalidArg, "the resource is not bound for unordered access");
        const uint32_t stride = b->GetDesc().structureStride;
        if (stride == 0 ||
            static_cast<uint64_t>(desc->firstElement) + desc->numElements > b->GetDesc().byteWidth / stride)
            return Fail(call, kInvalidArg, "elements outside the buffer");
        *out = std::make_shared<UnorderedAccessView>(r, *desc);
        m_log.Add(call, std::to_string((*out)->GetId()) + " of " + std::to_string(r->GetId()));
        return kOk;
    }

    HResult CreateBlendState(const BlendStateDesc& desc, Ref<BlendState>* out) override
    {
        if (!out) return Fail("CreateBlendState", kInvalidArg, "no output");
        out->reset();
        for (const TargetBlendDesc& t : desc.target) {
            if (t.blendEnable && (!ValidBlend(t.srcBlend) || !ValidBlend(t.destBlend) || !ValidBlendOp(t.blendOp) ||
                                  !ValidBlend(t.srcBlendAlpha) || !ValidBlend(t.destBlendAlpha) ||
                                  !ValidBlendOp(t.blendOpAlpha)))
                return Fail("CreateBlendState", kInvalidArg, "a blend factor or operation out of range");
        }
        *out = std::make_shared<BlendState>(desc);
        m_log.Add("CreateBlendState", std::to_string((*out)->GetId()));
        return kOk;
    }

    HResult CreateDepthStencilState(const DepthStencilStateDesc& desc, Ref<DepthStencilState>* out) override
    {
        if (!out) return Fail("CreateDepthStencilState", kInvalidArg, "no output");
        out->reset();
        auto face = [](const StencilFaceDesc& f) {
            return ValidStencilOp(f.failOp) && ValidStencilOp(f.depthFailOp) && ValidStencilOp(f.passOp) &&
                   ValidCompare(f.func);
        };
        if (!ValidCompare(desc.depthFunc) || !face(desc.front) || !face(desc.back) ||
            static_cast<uint32_t>(desc.depthWriteMask) > 1)
            return Fail("CreateDepthStencilState", kInvalidArg, "a compare or stencil code out of range");
        *out = std::make_shared<DepthStencilState>(desc);
        m_log.Add("CreateDepthStencilState", std::to_string((*out)->GetId()));
        return kOk;
    }

    HResult CreateRasterizerState(const RasterizerStateDesc& desc, Ref<RasterizerState>* out) override
    {
        if (!out) return Fail("CreateRasterizerState", kInvalidArg, "no output");
        out->reset();
        if ((desc.fillMode != FillMode::Solid && desc.fillMode != FillMode::Wireframe) ||
            desc.cullMode < CullMode::None || desc.cullMode > CullMode::Back)
            return Fail("CreateRasterizerState", kInvalidArg, "fill or cull mode out of range");
        *out = std::make_shared<RasterizerState>(desc);
        m_log.Add("CreateRasterizerState", std::to_string((*out)->GetId()));
        return kOk;
    }

    HResult CreateSamplerState(const SamplerStateDesc& desc, Ref<SamplerState>* out) override
    {
        if (!out) return Fail("CreateSamplerState", kInvalidArg, "no output");
        out->reset();
        const bool aniso = desc.filter == Filter::Anisotropic || desc.filter == Filter::ComparisonAnisotropic;
        if (!ValidAddress(desc.addressU) || !ValidAddress(desc.addressV) || !ValidAddress(desc.addressW) ||
            !ValidCompare(desc.comparison) || (aniso && (desc.maxAnisotropy < 1 || desc.maxAnisotropy > 16)) ||
            std::isnan(desc.minLod) || std::isnan(desc.maxLod) || desc.minLod > desc.maxLod)
            return Fail("CreateSamplerState", kInvalidArg, "an address, compare, anisotropy or LOD out of range");
        *out = std::make_shared<SamplerState>(desc);
        m_log.Add("CreateSamplerState", std::to_string((*out)->GetId()));
        return kOk;
    }

    HResult CreateShader(ShaderStage stage, const void* bytecode, std::size_t size, Ref<Shader>* out) override
    {
        if (!out) return Fail("CreateShader", kInvalidArg, "no output");
        out->reset();
        if (!bytecode || size < 5) return Fail("CreateShader", kInvalidArg, "no bytecode");
        const auto* b = static_cast<const uint8_t*>(bytecode);
        std::vector<ContainerChunk> chunks;
        ShaderStage named;
        if (Failed(ReadShaderContainer(b, size, &chunks)) || !ShaderObjectStage(chunks, &named))
            return Fail("CreateShader", kInvalidArg, "not shader bytecode");
        if (named != stage) return Fail("CreateShader", kInvalidArg, "bytecode of another stage");
        *out = std::make_shared<Shader>(stage, std::vector<uint8_t>(b, b + size));
        m_log.Add("CreateShader", std::to_string((*out)->GetId()));
        return kOk;
    }

    HResult CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* vsBytecode,
                              std::size_t vsSize, Ref<InputLayout>* out) override
    {
        const char* call = "CreateInputLayout";
        if (!out) return Fail(call, kInvalidArg, "no output");
        out->reset();
        if ((count && !elements) || count > 32 || !vsBytecode || vsSize == 0)
            return Fail(call, kInvalidArg, "no elements or no vertex-shader bytecode");
        std::vector<InputElement> list;
        uint32_t next[kMaxVertexBuffers] = {};
        for (uint32_t i = 0; i < count; ++i) {
            const InputElementDesc& e = elements[i];
            const uint32_t size = GetFormatInfo(e.format).bitsPerPixel / 8;
            if (!e.semanticName || !*e.semanticName || size == 0 || e.inputSlot >= kMaxVertexBuffers ||
                GetFormatInfo(e.format).blockCompressed)
                return Fail(call, kInvalidArg, "element " + std::to_string(i) + " has no name, format or slot");
            InputElement r;
            r.semanticName = e.semanticName;
            r.semanticIndex = e.semanticIndex;
            r.format = e.format;
            r.inputSlot = e.inputSlot;
            r.byteOffset = e.alignedByteOffset == kAppendAligned ? next[e.inputSlot] : e.alignedByteOffset;
            r.slotClass = e.slotClass;
            r.instanceStepRate = e.instanceStepRate;
            next[e.inputSlot] = r.byteOffset + size;
            list.push_back(std::move(r));
        }
        *out = std::make_shared<InputLayout>(std::move(list));
        m_log.Add(call, std::to_string((*out)->GetId()) + " elements " + std::to_string(count));
        return kOk;
    }

    HResult CheckMultisampleQualityLevels(Format format, uint32_t sampleCount, uint32_t* levels) override
    {
        if (!levels) return kInvalidArg;
        *levels = 0;
        if (GetFormatInfo(format).bitsPerPixel == 0 || sampleCount == 0 || sampleCount > kMaxSampleCount) {
            return kInvalidArg;
        }
        const uint32_t maxCount = m_maxSamples.load();
        if ((sampleCount & (sampleCount - 1)) == 0 && sampleCount <= maxCount) {
            *levels = 1;
        }
        return kOk;
    }

    HResult GetOutputModes(Format format, std::vector<ModeDesc>* out) override
    {
        if (!out) return kInvalidArg;
        out->clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_hasOutput) return kNotFound;
        for (ModeDesc m : m_modes) {
            m.format = format;
            out->push_back(m);
        }
        return kOk;
    }

    HResult CreateSwapChain(const SwapChainDesc& desc, Ref<SwapChain>* out) override;

    HResult Fail(const char* call, HResult r, const std::string& why)
    {
        m_log.Refuse(call, why + " (" + Hex(r) + ")");
        return r;
    }

private:
    Log m_log;
    HContext m_context;
    std::mutex m_mutex;
    bool m_hasOutput = true;
    std::vector<ModeDesc> m_modes;
    std::atomic<uint32_t> m_maxSamples{8};
    std::atomic<uint64_t> m_presents{0};
};

class HSwapChain final : public SwapChain {
public:
    HSwapChain(HDevice& device, const SwapChainDesc& desc) : m_device(device), m_desc(desc), m_target(desc.buffer) {}

    HResult MakeBuffer()
    {
        TextureDesc t;
        t.width = m_desc.buffer.width;
        t.height = m_desc.buffer.height;
        t.format = m_desc.buffer.format;
        t.sample = m_desc.sample;
        t.bindFlags = kBindRenderTarget | kBindShaderResource;
        return m_device.CreateTexture2D(t, nullptr, &m_buffer);
    }

    HResult GetDesc(SwapChainDesc* out) const override
    {
        if (!out) return kInvalidArg;
        std::lock_guard<std::mutex> lock(m_mutex);
        *out = m_desc;
        return kOk;
    }

    HResult GetBuffer(uint32_t index, Ref<Texture2D>* out) override
    {
        if (!out) return kInvalidArg;
        out->reset();
        std::lock_guard<std::mutex> lock(m_mutex);
        // A discard chain gives access to buffer 0 only.
        if (index != 0 || !m_buffer) return m_device.Fail("GetBuffer", kInvalidCall, "buffer " + std::to_string(index));
        *out = m_buffer;
        return kOk;
    }

    HResult Present(uint32_t syncInterval, uint32_t flags) override
    {
        if (syncInterval > 4) return m_device.Fail("Present", kInvalidCall, "sync interval above 4");
        m_device.CountPresent();
        m_device.GetLog().Add("Present", "sync " + std::to_string(syncInterval) + " flags " + std::to_string(flags));
        return kOk;
    }

    HResult ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, Format format, uint32_t flags) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_buffer && m_buffer.use_count() > 1) {
            return m_device.Fail("ResizeBuffers", kInvalidCall, "the back buffer is still referenced");
        }
        if (count > 16) return m_device.Fail("ResizeBuffers", kInvalidCall, "more than 16 buffers");
        SwapChainDesc next = m_desc;
        if (count) next.bufferCount = count;
        if (width == 0 || height == 0) {
            platform::Rect c = next.window ? next.window->GetClientRect() : platform::Rect{};
            if (width == 0) width = c.Width() > 0 ? static_cast<uint32_t>(c.Width()) : m_desc.buffer.width;
            if (height == 0) height = c.Height() > 0 ? static_cast<uint32_t>(c.Height()) : m_desc.buffer.height;
        }
        next.buffer.width = width;
        next.buffer.height = height;
        if (format != Format::Unknown) next.buffer.format = format;
        next.flags = flags;
        const SwapChainDesc old = m_desc;
        m_desc = next;
        m_buffer.reset();
        const HResult r = MakeBuffer();
        if (Failed(r)) {
            m_desc = old;
            MakeBuffer();
            return r;
        }
        m_device.GetLog().Add("ResizeBuffers", std::to_string(width) + "x" + std::to_string(height));
        return kOk;
    }

    HResult ResizeTarget(const ModeDesc& mode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_target = mode;
        m_device.GetLog().Add("ResizeTarget", std::to_string(mode.width) + "x" + std::to_string(mode.height) + " at " +
                                                  std::to_string(mode.refreshNumerator) + "/" +
                                                  std::to_string(mode.refreshDenominator));
        return kOk;
    }

    HResult SetFullscreenState(bool fullscreen) override
    {
        ModeDesc target;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_fullscreen = fullscreen;
            target = m_target;
        }
        if (m_desc.window) {
            m_desc.window->SetFullscreen(fullscreen, static_cast<int32_t>(target.width),
                                         static_cast<int32_t>(target.height));
        }
        m_device.GetLog().Add("SetFullscreenState", fullscreen ? "on" : "off");
        return kOk;
    }

    HResult GetFullscreenState(bool* fullscreen) const override
    {
        if (!fullscreen) return kInvalidArg;
        std::lock_guard<std::mutex> lock(m_mutex);
        *fullscreen = m_fullscreen;
        return kOk;
    }

    HResult MakeWindowAssociation(uint32_t flags) override
    {
        m_device.GetLog().Add("MakeWindowAssociation", std::to_string(flags));
        return kOk;
    }

    ModeDesc Target() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_target;
    }

private:
    HDevice& m_device;
    mutable std::mutex m_mutex;
    SwapChainDesc m_desc;
    ModeDesc m_target;
    bool m_fullscreen = false;
    Ref<Texture2D> m_buffer;
};

HResult HDevice::CreateSwapChain(const SwapChainDesc& desc, Ref<SwapChain>* out)
{
    if (!out) return Fail("CreateSwapChain", kInvalidArg, "no output");
    out->reset();
    if (desc.bufferCount == 0 || desc.bufferCount > 16 || !(desc.bufferUsage & kUsageRenderTargetOutput)) {
        return Fail("CreateSwapChain", kInvalidCall, "buffer count or usage");
    }
    SwapChainDesc d = desc;
    if (d.buffer.width == 0 || d.buffer.height == 0) {
        platform::Rect c = d.window ? d.window->GetClientRect() : platform::Rect{};
        if (d.buffer.width == 0) d.buffer.width = c.Width() > 0 ? static_cast<uint32_t>(c.Width()) : 8;
        if (d.buffer.height == 0) d.buffer.height = c.Height() > 0 ? static_cast<uint32_t>(c.Height()) : 8;
    }
    auto chain = std::make_shared<HSwapChain>(*this, d);
    const HResult r = chain->MakeBuffer();
    if (Failed(r)) return r;
    *out = std::move(chain);
    m_log.Add("CreateSwapChain", std::to_string(d.buffer.width) + "x" + std::to_string(d.buffer.height));
    return kOk;
}

} // namespace

void Log::Push(Record r)
{
    r.sequence = ++m_sequence;
    m_records.push_back(std::move(r));
    while (m_records.size() > m_capacity) m_records.pop_front();
}

void Log::Add(const std::string& call, std::string detail, std::shared_ptr<const DrawCall> draw)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counts[call];
    Record r;
    r.call = call;
    r.detail = std::move(detail);
    r.draw = std::move(draw);
    Push(std::move(r));
}

void Log::Refuse(const std::string& call, std::string why)
{
    std::string text = call + ": " + why;
    if (g_errorsPrinted.fetch_add(1) < kErrorsPrinted) {
        pel::log::Line("gfx", "%s", text.c_str());
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_errorCount;
    m_errors.push_back(text);
    while (m_errors.size() > m_capacity) m_errors.pop_front();
    Record r;
    r.call = call;
    r.detail = std::move(why);
    r.refused = true;
    Push(std::move(r));
}

void Log::Warn(const std::string& call, std::string what)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_warnings.push_back(call + ": " + what);
    while (m_warnings.size() > m_capacity) m_warnings.pop_front();
    Record r;
    r.call = call;
    r.detail = std::move(what);
    r.warning = true;
    Push(std::move(r));
}

std::vector<Record> Log::Records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_records.begin(), m_records.end()};
}

std::vector<DrawCall> Log::Draws() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<DrawCall> out;
    for (const Record& r : m_records) {
        if (r.draw) out.push_back(*r.draw);
    }
    return out;
}

std::vector<std::string> Log::Errors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_errors.begin(), m_errors.end()};
}

std::vector<std::string> Log::Warnings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_warnings.begin(), m_warnings.end()};
}

uint64_t Log::Count(const std::string& call) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_counts.find(call);
    return it == m_counts.end() ? 0 : it->second;
}

uint64_t Log::ErrorCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_errorCount;
}

void Log::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
    m_errors.clear();
    m_warnings.clear();
    m_counts.clear();
    m_errorCount = 0;
}

void Log::SetCapacity(std::size_t records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_capacity = std::max<std::size_t>(1, records);
    while (m_records.size() > m_capacity) m_records.pop_front();
}

Ref<Device> CreateHeadlessDevice()
{
    try {
        return std::make_shared<HDevice>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HeadlessDevice* AsHeadless(Device* device) { return dynamic_cast<HDevice*>(device); }

bool ReadSubresource(const Ref<Resource>& resource, uint32_t sub, std::vector<uint8_t>* bytes, uint32_t* rowPitch)
{
    if (!bytes) return false;
    if (auto* t = dynamic_cast<HTexture*>(resource.get())) {
        if (sub >= t->SubCount()) return false;
        *bytes = t->images[sub];
        if (rowPitch) *rowPitch = t->Pitch(sub);
        return true;
    }
    if (auto* b = dynamic_cast<HBuffer*>(resource.get())) {
        if (sub != 0) return false;
        *bytes = b->bytes;
        if (rowPitch) *rowPitch = static_cast<uint32_t>(b->bytes.size());
        return true;
    }
    return false;
}

} // namespace pel::gfx::headless
