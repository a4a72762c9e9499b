// The headless back end: its device, the limits and rules it checks, and its swap chain.
#include "platform/gfx/headless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>

#include "platform/gfx/headlessparts.h"
#include "platform/gfx/shadercontainer.h"
#include "platform/gfx/swapchainbase.h"
#include "platform/window/pwindow.h"
#include "sys/base/log.h"

namespace pel::gfx::headless {

namespace {

using namespace detail;

// Enumerators run without gaps from 1 (Never) to 8 (Always), so a range test is enough. A zeroed
// field, 0, is refused.
bool ValidCompare(Comparison c) { return c >= Comparison::Never && c <= Comparison::Always; }
bool ValidStencilOp(StencilOp o) { return o >= StencilOp::Keep && o <= StencilOp::Decr; }
// Takes the codes 1 to 19 but not 12 and 13, because Blend has a gap between SrcAlphaSat (11) and
// BlendFactor (14) that a plain range test would let through.
bool ValidBlend(Blend b)
{
    const uint32_t v = static_cast<uint32_t>(b);
    return v >= 1 && v <= 19 && v != 12 && v != 13;
}
// Relies on BlendOp staying contiguous from Add to Max; a value added outside that span would be
// refused until the bounds move.
bool ValidBlendOp(BlendOp o) { return o >= BlendOp::Add && o <= BlendOp::Max; }
bool ValidAddress(AddressMode a) { return a >= AddressMode::Wrap && a <= AddressMode::MirrorOnce; }

// The mode list a new device starts with: eight sizes from 800x600 to 2560x1440 at 60/1 Hz.
// SetOutput can replace it later. The format stored here is a placeholder, since GetOutputModes
// overwrites it with the one the caller asks for.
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

// Declared ahead because the device creates the chains while the chain's methods call back into
// the device, so neither class can be completed without the other's name.
class HSwapChain;

// Creation calls share one shape: clear the output, check the description, return through Fail at
// the first broken rule, otherwise build the object and add a log entry under its id. A failed
// call therefore leaves the output null. State changed after construction is either atomic or
// behind m_mutex, as creation may run on several threads at once.
class HDevice final : public HeadlessDevice {
public:
    // m_log has to be constructed before m_context, since MakeContext receives it. The order of
    // the member declarations at the end of the class ensures this, not the order written here.
    HDevice() : m_context(MakeContext(m_log)), m_modes(DefaultModes()) {}

    const char* BackendName() const override { return "headless"; }
    // The device keeps ownership; the raw pointer is valid only while the device lives.
    Context* GetImmediateContext() override { return m_context.get(); }
    Log& GetLog() override { return m_log; }

    // Replaces the output flag and the mode list under one lock, so a concurrent GetOutputModes
    // sees both old or both new. With `present` false the modes are still stored but not reported.
    void SetOutput(bool present, std::vector<ModeDesc> modes) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hasOutput = present;
        m_modes = std::move(modes);
    }
    // Changes only what CheckMultisampleQualityLevels answers. CreateTexture2D checks against the
    // fixed kMaxSampleCount instead.
    void SetMaxSampleCount(uint32_t count) override { m_maxSamples.store(count); }
    uint64_t GetPresentCount() const override { return m_presents.load(); }
    // Called by the swap chain for each accepted Present. The counter is atomic so that
    // GetPresentCount can be read from another thread than the presenting one.
    void CountPresent() { m_presents.fetch_add(1); }

    HResult CreateTexture2D(const TextureDesc& in, const SubresourceData* initial, Ref<Texture2D>* out) override
    {
        if (!out) return Fail("CreateTexture2D", kInvalidArg, "no output");
        out->reset();
        // A working copy, because a mip count of 0 is replaced below by the real number and the
        // texture must store the resolved value.
        TextureDesc desc = in;
        const FormatInfo info = GetFormatInfo(desc.format);
        // Stays empty while no rule is broken. The tests form one else-if chain, so the first
        // broken rule supplies the reason and later tests may rely on earlier ones, such as a
        // known format.
        std::string why;
        if (desc.width == 0 || desc.height == 0 || desc.width > kMaxTextureSize || desc.height > kMaxTextureSize) {
            why = "size " + std::to_string(desc.width) + "x" + std::to_string(desc.height);
        } else if (info.bitsPerPixel == 0) {
            why = "unknown format " + std::to_string(static_cast<uint32_t>(desc.format));
        } else if (desc.arraySize == 0 || desc.arraySize > 2048) {
            why = "array size " + std::to_string(desc.arraySize);
        } else if (desc.sample.count == 0 || desc.sample.count > kMaxSampleCount ||
                   (desc.sample.count > 1 && desc.mipLevels != 1)) {
            // A multisampled texture must ask for exactly one mip. The value 0, meaning the full
            // chain, is refused here too, because this test runs before 0 is resolved; the reason
            // then still names the sample count.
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
            // The access flags must equal the write flag exactly, so write combined with read is
            // refused as well.
            why = "a dynamic texture has CPU write access only";
        } else if (desc.usage == Usage::Immutable && !(initial && initial[0].data)) {
            // Only the first subresource is checked for data at this point.
            why = "an immutable texture needs its contents";
        } else if ((desc.usage == Usage::Default || desc.usage == Usage::Immutable) && desc.cpuAccess != 0) {
            why = "CPU access on a default or immutable texture";
        }
        if (!why.empty()) return Fail("CreateTexture2D", kInvalidArg, why);
        // Computed only after the size checks, so neither dimension is 0 or above kMaxTextureSize
        // here.
        const uint32_t full = FullMipCount(desc.width, desc.height);
        if (desc.mipLevels == 0) desc.mipLevels = full;
        if (desc.mipLevels > full) return Fail("CreateTexture2D", kInvalidArg, "more mips than the size has");
        // Summed in 64 bits because valid descriptions can pass 32 bits: a 16384x16384 R8G8B8A8
        // level has rows of 65536 bytes and 16384 rows, which is 1 GiB, and six array slices of it
        // make 6 GiB. The limit is tested before any allocation, so an oversized request ends as
        // kOutOfMemory without trying to reserve the memory.
        uint64_t bytes = 0;
        for (uint32_t m = 0; m < desc.mipLevels; ++m) {
            bytes += static_cast<uint64_t>(RowPitch(desc.format, MipSize(desc.width, m))) *
                     RowCount(desc.format, MipSize(desc.height, m));
        }
        bytes *= desc.arraySize;
        if (bytes > kMaxResourceBytes) return Fail("CreateTexture2D", kOutOfMemory, std::to_string(bytes) + " bytes");
        try {
            auto t = std::make_shared<HTexture>(desc);
            // The texture reaches the caller only after its images exist; on failure the local
            // handle drops it and the output stays null.
            if (Failed(AllocateImages(*t, initial))) {
                return Fail("CreateTexture2D", kInvalidArg, "initial row pitch smaller than a row");
            }
            *out = std::move(t);
        } catch (const std::bad_alloc&) {
            // Turns a failed allocation into a status code, so the exception does not cross the
            // device interface.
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
        // The checks follow the same first-reason-wins chain as for textures. For a constant
        // buffer the bind flags must equal the constant-buffer flag alone, and the width must
        // divide by 16: 112 bytes pass, 100 do not. For a structured buffer with a stride of 12,
        // 96 bytes pass and 100 do not.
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
            // Zero-filled first, so a buffer created without initial data has defined contents.
            b->bytes.assign(desc.byteWidth, 0);
            // Copies the whole byteWidth and ignores both pitches, so the caller's block must hold
            // at least that many bytes.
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
        // The rules for views live in free functions, one per view kind. They get the device's log
        // but not the device, so they cannot depend on its settings.
        return CreateShaderView(m_log, r, desc, out);
    }
    HResult CreateRenderTargetView(const Ref<Resource>& r, const TargetViewDesc* desc,
                                   Ref<RenderTargetView>* out) override
    {
        return CreateTargetView(m_log, r, desc, out);
    }
    HResult CreateDepthStencilView(const Ref<Resource>& r, const DepthViewDesc* desc,
                                   Ref<DepthStencilView>* out) override
    {
        return CreateDepthView(m_log, r, desc, out);
    }
    HResult CreateUnorderedAccessView(const Ref<Resource>& r, const UnorderedViewDesc* desc,
                                      Ref<UnorderedAccessView>* out) override
    {
        return CreateUnorderedView(m_log, r, desc, out);
    }

    HResult CreateBlendState(const BlendStateDesc& desc, Ref<BlendState>* out) override
    {
        if (!out) return Fail("CreateBlendState", kInvalidArg, "no output");
        out->reset();
        // Goes through all eight targets even when independentBlend is off. A target with blending
        // disabled is skipped, so its factors and operations may hold any value, including zeros.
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
        // Applied to the front and back faces alike.
        auto face = [](const StencilFaceDesc& f) {
            return ValidStencilOp(f.failOp) && ValidStencilOp(f.depthFailOp) && ValidStencilOp(f.passOp) &&
                   ValidCompare(f.func);
        };
        // Unlike the blend check, this one ignores the enable flags: the compare and stencil codes
        // must be in range even with depth and stencil tests off. A fully zeroed description is
        // refused, because the valid codes start at 1.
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
        // FillMode has just two values, 2 and 3, which are compared one by one; CullMode is
        // contiguous from 1 to 3 and gets a range test.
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
        // The anisotropy limit of 1 to 16 applies to these two filters only; with another filter
        // maxAnisotropy may be anything, 0 included.
        const bool aniso = desc.filter == Filter::Anisotropic || desc.filter == Filter::ComparisonAnisotropic;
        // NaN needs its own test, because every ordered comparison with NaN is false and minLod >
        // maxLod would let it pass. Equal limits are allowed and pin sampling to one level.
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
        // The short circuit matters: the chunks are searched for a stage only if the container was
        // read, and `named` is used below only after ShaderObjectStage has succeeded.
        if (Failed(ReadShaderContainer(b, size, &chunks)) || !ShaderObjectStage(chunks, &named))
            return Fail("CreateShader", kInvalidArg, "not shader bytecode");
        // The stage recorded in the bytecode must match the one requested, so a pixel shader
        // cannot be created as a vertex shader.
        if (named != stage) return Fail("CreateShader", kInvalidArg, "bytecode of another stage");
        // Refused as the GPU back end refuses it, so a material draws alike on both.
        if (std::string why; !ProgramRegistersFit(chunks, &why)) return Fail("CreateShader", kFail, why);
        *out = std::make_shared<Shader>(stage, std::vector<uint8_t>(b, b + size));
        // By now the shader holds its own copy of the bytes, so the caller may release its buffer
        // once the call returns.
        m_log.Add("CreateShader", std::to_string((*out)->GetId()));
        return kOk;
    }

    HResult CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* vsBytecode,
                              std::size_t vsSize, Ref<InputLayout>* out) override
    {
        const char* call = "CreateInputLayout";
        if (!out) return Fail(call, kInvalidArg, "no output");
        out->reset();
        // Zero elements are valid, and then a null array is accepted; the vertex-shader bytecode
        // must be present in either case.
        if ((count && !elements) || count > 32 || !vsBytecode || vsSize == 0)
            return Fail(call, kInvalidArg, "no elements or no vertex-shader bytecode");
        std::vector<InputElement> list;
        // For each input slot, the offset just past its latest element. Slots advance
        // independently, so the first appended element of every slot lands at 0.
        uint32_t next[kMaxVertexBuffers] = {};
        for (uint32_t i = 0; i < count; ++i) {
            const InputElementDesc& e = elements[i];
            // Size in whole bytes, which is 0 for a format the layer does not know; the next test
            // refuses that.
            const uint32_t size = GetFormatInfo(e.format).bitsPerPixel / 8;
            // The slot is checked here before it indexes next[] further down. One bad element
            // refuses the whole layout, and the reason gives its index.
            if (!e.semanticName || !*e.semanticName || size == 0 || e.inputSlot >= kMaxVertexBuffers ||
                GetFormatInfo(e.format).blockCompressed)
                return Fail(call, kInvalidArg, "element " + std::to_string(i) + " has no name, format or slot");
            InputElement r;
            // Copied into a std::string, so the layout does not depend on the caller's name
            // pointer.
            r.semanticName = e.semanticName;
            r.semanticIndex = e.semanticIndex;
            r.format = e.format;
            r.inputSlot = e.inputSlot;
            // An appended element starts where the slot's previous one ended. In slot 0, a
            // R32G32B32_Float at 0 takes 12 bytes, so an appended R8G8B8A8_Unorm gets offset 12
            // and the one after it 16.
            r.byteOffset = e.alignedByteOffset == kAppendAligned ? next[e.inputSlot] : e.alignedByteOffset;
            r.slotClass = e.slotClass;
            r.instanceStepRate = e.instanceStepRate;
            // Advanced for explicit offsets too, so an appended element follows the last one
            // listed for the slot, not the one with the highest offset.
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
        // Bad arguments fail with the level count already at 0. A count that is legal but not
        // supported is no error: it returns kOk with 0 levels.
        if (GetFormatInfo(format).bitsPerPixel == 0 || sampleCount == 0 || sampleCount > kMaxSampleCount) {
            return kInvalidArg;
        }
        // Read once, so the answer rests on a single value even if SetMaxSampleCount runs
        // meanwhile.
        const uint32_t maxCount = m_maxSamples.load();
        // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4.
        // With the initial limit of 8, the counts 1, 2, 4 and 8 report one level and 16 reports
        // none.
        if ((sampleCount & (sampleCount - 1)) == 0 && sampleCount <= maxCount) {
            *levels = 1;
        }
        return kOk;
    }

    HResult GetOutputModes(Format format, std::vector<ModeDesc>* out) override
    {
        if (!out) return kInvalidArg;
        // Cleared before the output test, so kNotFound comes with an empty list.
        out->clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_hasOutput) return kNotFound;
        // Each mode is taken by value, so setting the requested format leaves the stored list
        // unchanged. Modes are not filtered: any format, known or not, gets the full list.
        for (ModeDesc m : m_modes) {
            m.format = format;
            out->push_back(m);
        }
        return kOk;
    }

    // Defined after HSwapChain, because it constructs one and needs the complete type.
    HResult CreateSwapChain(const SwapChainDesc& desc, Ref<SwapChain>* out) override;

    // The common way out for refused calls: adds the device's log and returns what Refuse gives
    // back. Public because the swap chain reports its own refusals through it.
    HResult Fail(const char* call, HResult r, const std::string& why) { return Refuse(m_log, call, r, why); }

private:
    // Keep this ahead of m_context. Members are destroyed in reverse order, so the log also
    // outlives the context made with it.
    Log m_log;
    std::unique_ptr<Context> m_context;
    // Guards m_hasOutput and m_modes only; the atomics below are used without it.
    std::mutex m_mutex;
    bool m_hasOutput = true;
    std::vector<ModeDesc> m_modes;
    std::atomic<uint32_t> m_maxSamples{8};
    std::atomic<uint64_t> m_presents{0};
};

// A chain with no real display behind it: presenting, resizing the target and switching to full
// screen only update stored state and the device's log. Buffer handling comes from SwapChainBase.
class HSwapChain final : public SwapChainBase {
public:
    HSwapChain(HDevice& device, const SwapChainDesc& desc) : SwapChainBase(device, desc), m_owner(device) {}

    using SwapChainBase::MakeBuffer;

    HResult Present(uint32_t syncInterval, uint32_t flags) override
    {
        // Intervals 0 to 4 are accepted. A refused present returns before the counter moves, so
        // GetPresentCount covers accepted ones only.
        if (syncInterval > 4) return m_owner.Fail("Present", kInvalidCall, "sync interval above 4");
        m_owner.CountPresent();
        m_owner.GetLog().Add("Present", "sync " + std::to_string(syncInterval) + " flags " + std::to_string(flags));
        return kOk;
    }

    HResult ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, Format format, uint32_t flags) override
    {
        // Held across both the resize and the log entry, so the size read from m_desc is the one
        // this call produced.
        std::lock_guard<std::mutex> lock(m_mutex);
        const HResult r = Resize(count, width, height, format, flags);
        if (Succeeded(r)) {
            // Logs the size the chain holds after the resize rather than the arguments.
            m_owner.GetLog().Add("ResizeBuffers", std::to_string(m_desc.buffer.width) + "x" +
                                                      std::to_string(m_desc.buffer.height));
        }
        return r;
    }

    HResult ResizeTarget(const ModeDesc& mode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The mode is only remembered; no window is touched and no value in it is checked.
        m_target = mode;
        m_owner.GetLog().Add("ResizeTarget", std::to_string(mode.width) + "x" + std::to_string(mode.height) + " at " +
                                                 std::to_string(mode.refreshNumerator) + "/" +
                                                 std::to_string(mode.refreshDenominator));
        return kOk;
    }

    HResult SetFullscreenState(bool fullscreen) override
    {
        StoreFullscreen(fullscreen);
        m_owner.GetLog().Add("SetFullscreenState", fullscreen ? "on" : "off");
        return kOk;
    }

    HResult MakeWindowAssociation(uint32_t flags) override
    {
        m_owner.GetLog().Add("MakeWindowAssociation", std::to_string(flags));
        return kOk;
    }

private:
    // Overrides the hook of the base class, so refusals raised there end up in the same device log
    // as those of this class.
    HResult Refuse(const char* call, HResult r, const std::string& why) override { return m_owner.Fail(call, r, why); }

    // A plain reference that does not keep the device alive, so the device must outlive its swap
    // chains.
    HDevice& m_owner;
};

HResult HDevice::CreateSwapChain(const SwapChainDesc& desc, Ref<SwapChain>* out)
{
    if (!out) return Fail("CreateSwapChain", kInvalidArg, "no output");
    out->reset();
    // 1 to 16 buffers are allowed, and the usage must include render-target output; other usage
    // bits may be set beside it. Unlike a missing output pointer, this is reported as
    // kInvalidCall.
    if (desc.bufferCount == 0 || desc.bufferCount > 16 || !(desc.bufferUsage & kUsageRenderTargetOutput)) {
        return Fail("CreateSwapChain", kInvalidCall, "buffer count or usage");
    }
    // From here on the adjusted copy is used instead of the caller's description, so the chain and
    // the log entry agree on the size.
    const SwapChainDesc d = SwapChainBase::Sized(desc, 8, 8);
    auto chain = std::make_shared<HSwapChain>(*this, d);
    // A separate step after construction, because it yields a status that a constructor could not
    // return. If it fails, the half-made chain is dropped with the local handle and the output
    // stays null.
    const HResult r = chain->MakeBuffer();
    if (Failed(r)) return r;
    *out = std::move(chain);
    m_log.Add("CreateSwapChain", std::to_string(d.buffer.width) + "x" + std::to_string(d.buffer.height));
    return kOk;
}

} // namespace

// Returns null when memory runs out instead of throwing, so callers have to test the handle.
Ref<Device> CreateHeadlessDevice()
{
    try {
        return std::make_shared<HDevice>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Gives null for a device of another back end, and for a null pointer. The result is borrowed: it
// shares the lifetime of the device passed in.
HeadlessDevice* AsHeadless(Device* device) { return dynamic_cast<HDevice*>(device); }

} // namespace pel::gfx::headless
