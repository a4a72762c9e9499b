// The headless back end's context: bound pipeline state, draw snapshots, clears, copies and maps.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/gfx/headlessparts.h"

namespace pel::gfx::headless::detail {

namespace {

// The bindings of one shader stage. Empty slots hold null Refs, which Ids() turns into id 0 in a
// draw snapshot.
struct StageState {
    Ref<Shader> shader;
    Ref<Buffer> constantBuffers[kMaxConstantBuffers];
    Ref<ShaderResourceView> shaderResources[kMaxShaderResources];
    Ref<SamplerState> samplers[kMaxSamplers];
    // Past the highest slot ever bound every resource slot is empty, so the
    // scans that run on every target change and draw stop there.
    uint32_t resourceEnd = 0;
};

// One vertex-buffer slot. SetVertexBuffers() zeroes stride and offset whenever the buffer is null,
// so an empty slot carries no leftovers from an earlier binding into a snapshot.
struct VertexSlot {
    Ref<Buffer> buffer;
    uint32_t stride = 0;
    uint32_t offset = 0;
};

// Everything a draw depends on, gathered in one struct so that ClearState() can restore the
// defaults by assigning a fresh value. The member initialisers are therefore the reset state: a
// new field needs one here, and a line in Snapshot() if recorded draws are to show it.
struct PipelineState {
    Ref<InputLayout> layout;
    VertexSlot vertexBuffers[kMaxVertexBuffers];
    Ref<Buffer> indexBuffer;
    // Stays Unknown exactly while no index buffer is bound; SetIndexBuffer() keeps the two in
    // step, and DoDraw() relies on that when it picks the index width.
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

// `end`: the slots from there on are known to be empty.
template <class T, std::size_t N>
std::vector<uint64_t> Ids(const Ref<T> (&slots)[N], std::size_t end = N)
{
    // One past the last filled slot, so trailing empty slots are dropped while gaps before it stay
    // as zeros and positions still match slot numbers. Slots holding ids 7, none, 9, none give {7,
    // 0, 9}; all empty gives an empty list.
    std::size_t last = 0;
    for (std::size_t i = 0, n = std::min(end, N); i < n; ++i) {
        if (slots[i]) last = i + 1;
    }
    std::vector<uint64_t> ids(last, 0);
    for (std::size_t i = 0; i < last; ++i) {
        ids[i] = slots[i] ? slots[i]->GetId() : 0;
    }
    return ids;
}

// The id of a bound object, or 0 when nothing is bound, the value snapshots and log details use
// for an empty binding.
template <class T>
uint64_t IdOf(const Ref<T>& p)
{
    return p ? p->GetId() : 0;
}

// The setters check the whole call first, then change m_state, then log it, so a refused call
// leaves the earlier bindings as they were. Draws read m_state through DoDraw() and Snapshot(),
// while clears, copies and maps work on the resources' own bytes and ignore the bindings. The log
// does its own locking but m_state has none, so calls on one context must not overlap.
class HContext final : public Context {
public:
    // Keeps a reference, not a copy: the log must outlive the context.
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
        // The sum is taken in 64 bits because in 32 bits a start of 0xFFFFFFFF with a count of 1
        // would wrap to 0 and pass. The other slot setters use the same test.
        if (static_cast<uint64_t>(startSlot) + count > kMaxVertexBuffers) {
            return Refuse(call, "slots " + Range(startSlot, count) + " exceed the " +
                                    std::to_string(kMaxVertexBuffers) + " vertex-buffer slots");
        }
        // Buffers and strides are required once count is above 0. Offsets may be missing and then
        // read as 0, see the store loop below.
        if (count && (!buffers || !strides)) {
            return Refuse(call, "no buffer or stride array");
        }
        // A separate pass before anything is stored: with checks and stores in one loop, a bad
        // buffer in the third slot would leave the first two already replaced.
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

    // A null buffer unbinds and skips the format and bind-flag checks. The stored format and
    // offset are then reset, though the log entry still shows the arguments as they were passed.
    void SetIndexBuffer(const Ref<Buffer>& buffer, Format format, uint32_t offset) override
    {
        const char* call = "SetIndexBuffer";
        if (buffer) {
            // DoDraw() counts on this test: with a buffer bound, a format other than R16_Uint can
            // only be R32_Uint.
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

    // A null shader is accepted and unbinds the stage. For the vertex stage this makes later draws
    // refused, since DoDraw() needs a shader in stage 0.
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
            // A null array empties the whole range, unlike SetVertexBuffers(), which refuses it.
            // The same holds for shader resources and samplers.
            Stage(stage).constantBuffers[startSlot + i] = buffers ? buffers[i] : nullptr;
        }
        m_log.Add(call, StageName(stage) + std::string(" ") + Range(startSlot, count));
    }

    // Binding a resource that is currently an output is not refused: that one slot becomes null
    // with a warning and the rest of the range is bound as asked. SetRenderTargets() deals with
    // the opposite order, so between them no resource stays bound as both, except through a
    // read-only depth view.
    void SetShaderResources(ShaderStage stage, uint32_t startSlot, uint32_t count,
                            const Ref<ShaderResourceView>* views) override
    {
        const char* call = "SetShaderResources";
        if (static_cast<uint64_t>(startSlot) + count > kMaxShaderResources) {
            return Refuse(call, "slots " + Range(startSlot, count) + " exceed the " +
                                    std::to_string(kMaxShaderResources) + " shader-resource slots");
        }
        for (uint32_t i = 0; i < count; ++i) {
            // A local copy, so that a conflicting view can be replaced by null without touching
            // the caller's array.
            Ref<ShaderResourceView> v = views ? views[i] : nullptr;
            if (v && BoundAsOutput(v->GetResource().get())) {
                m_log.Warn(call, "resource " + std::to_string(v->GetResource()->GetId()) +
                                     " is bound as an output; slot " + std::to_string(startSlot + i) +
                                     " is set to null");
                v = nullptr;
            }
            StageState& st = Stage(stage);
            // Must come before the move on the next line, which may leave v empty. Binding slot 5
            // raises the mark to 6; unbinding it later leaves the mark at 6, which costs a few
            // extra null tests but misses no bound slot. Only ClearState() brings it back to 0.
            if (v) st.resourceEnd = std::max(st.resourceEnd, startSlot + i + 1);
            st.shaderResources[startSlot + i] = std::move(v);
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
        // A null pointer is fine with a count of 0, which empties the viewport list.
        // SetScissorRects() follows the same rule.
        if (count > kMaxViewports || (count && !viewports)) {
            return Refuse("SetViewports", std::to_string(count) + " viewports (at most " +
                                              std::to_string(kMaxViewports) + ")");
        }
        // Replaces the whole list rather than the first entries: setting one viewport after four
        // leaves one.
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

    // Works in three steps whose order matters: compare the sizes of all new targets, store them,
    // then unbind shader resources that now clash. The last step uses BoundAsOutput(), which looks
    // at m_state, so it must see the new targets and not the old ones.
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
        // Taken from the first texture checked; the later ones are compared with these. They mean
        // nothing until `have` is set.
        uint32_t w = 0, h = 0, samples = 0;
        std::string mismatch;
        // Compares the size of the viewed mip, not of the whole texture, so a smaller mip of a
        // large texture may be paired with a small depth texture. Resources that are not HTexture
        // are skipped. If several targets differ, the message names the last one.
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
            // Null entries are allowed and leave a gap: they take no part in the size check and
            // are stored as empty slots.
            if (views[i]) check(views[i]->GetResource().get(), views[i]->GetDesc().mipSlice, "a render target");
        }
        if (depth) check(depth->GetResource().get(), depth->GetDesc().mipSlice, "the depth target");
        if (!mismatch.empty()) {
            return Refuse(call, "target sizes differ: " + mismatch);
        }
        // Targets are replaced as a set. Going from four targets to one must empty slots 1 to 3,
        // or they would still count as outputs in BoundAsOutput() and appear in snapshots.
        for (auto& t : m_state.targets) t.reset();
        for (uint32_t i = 0; i < count; ++i) m_state.targets[i] = views[i];
        m_state.depth = depth;
        // A resource written as a target cannot be read at the same time.
        for (uint32_t s = 0; s < kShaderStageCount; ++s) {
            // Stops at resourceEnd, since slots from there on are empty. The scan covers all
            // stages because a clash in one stage matters even if another stage uses the texture
            // properly.
            for (uint32_t i = 0; i < m_state.stages[s].resourceEnd; ++i) {
                Ref<ShaderResourceView>& v = m_state.stages[s].shaderResources[i];
                if (v && BoundAsOutput(v->GetResource().get())) {
                    m_log.Warn(call, "resource " + std::to_string(v->GetResource()->GetId()) +
                                         " was bound as a shader resource (" +
                                         StageName(static_cast<ShaderStage>(s)) + " slot " + std::to_string(i) +
                                         "); unbound");
                    // Only the clashing slot is emptied; its neighbours keep their views.
                    // resourceEnd stays put, as it only needs to be an upper bound.
                    v.reset();
                }
            }
        }
        m_log.Add(call, std::to_string(count) + " targets, depth " + std::to_string(IdOf(depth)));
    }

    // Hands out the current bindings, for example to save them and set them again later. Either
    // pointer may be null to skip that part. Entries past the last target slot are set to null
    // instead of being left untouched. The call adds nothing to the log.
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
        // A null factor array means 1 for all four channels, the same values as in a fresh state.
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

    // Encodes the colour into one texel of the view's format and hands it to the texture as a
    // clear. The view need not be bound. The format comes from the view, which is what decides how
    // the bytes are laid out, not from the texture's description.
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
            // EncodeColor() fills the texel, and its length becomes the size of the clear pattern.
            // When it fails, the call is still logged as done, preceded by a warning that the
            // image was not changed.
            if (sub < t->SubCount() && EncodeColor(view->GetDesc().format, color, texel)) {
                // One mask byte for each texel byte, 0xFF meaning that the byte is overwritten. A
                // colour clear covers all channels; 16 bytes are enough for the widest formats,
                // four 32-bit channels.
                uint8_t all[16];
                std::memset(all, 0xFF, sizeof all);
                t->RecordClear(sub, texel.data(), all, static_cast<uint32_t>(texel.size()));
            } else {
                m_log.Warn(call, "format " + std::to_string(static_cast<uint32_t>(view->GetDesc().format)) +
                                     " is not encoded; the image is unchanged");
            }
        }
        // Large enough for any input: up to 20 digits of id, four floats of at most 12 characters
        // each such as -3.40282e+38, and 9 characters of punctuation make 77, plus the terminator.
        char buf[96];
        std::snprintf(buf, sizeof buf, "%llu (%g, %g, %g, %g)", static_cast<unsigned long long>(view->GetId()),
                      color[0], color[1], color[2], color[3]);
        m_log.Add(call, buf);
    }

    // Builds one texel as a value and a byte mask, so depth and stencil can be cleared apart
    // although they share a texel. In a D24S8 image a stencil-only clear has the mask 00 00 00 FF
    // and leaves the three depth bytes alone.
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
            // Depth is limited to 0..1 before it is encoded, so 1.5 is stored as 1.0, in the float
            // formats too.
            const float d = std::clamp(depth, 0.0f, 1.0f);
            const bool depthBits = (flags & kClearDepth) != 0;
            const bool stencilBits = (flags & kClearStencil) != 0;
            uint8_t value[8] = {};
            uint8_t mask[8] = {};
            // Bytes per texel, set by the format's case. It stays 0 for a format not listed, and
            // then no clear is recorded, though the call is still logged.
            uint32_t n = 0;
            // Writes the value bytes either way and lets the mask decide whether they count, so
            // the cases below need no tests of the flags.
            const auto put = [&](uint32_t at, const void* bytes, uint32_t size, bool on) {
                std::memcpy(value + at, bytes, size);
                std::memset(mask + at, on ? 0xFF : 0, size);
            };
            switch (view->GetDesc().format) {
            case Format::D24_Unorm_S8_Uint: {
                const uint32_t v = Unorm(d, 24);
                // Copies the low three bytes of v, which relies on a little-endian machine. Depth
                // 1.0 becomes 0xFFFFFF, stored as FF FF FF, with stencil in the fourth byte.
                put(0, &v, 3, depthBits);
                put(3, &stencil, 1, stencilBits);
                n = 4;
                break;
            }
            case Format::D32_Float:
                put(0, &d, 4, depthBits);
                n = 4;
                break;
            case Format::D16_Unorm: {
                const uint16_t v = static_cast<uint16_t>(Unorm(d, 16));
                put(0, &v, 2, depthBits);
                n = 2;
                break;
            }
            case Format::D32_Float_S8X24_Uint:
                put(0, &d, 4, depthBits);
                put(4, &stencil, 1, stencilBits);
                // The texel is 8 bytes but only 5 are put. The last three keep a mask of 0, so the
                // unused bits of the image are not changed.
                n = 8;
                break;
            default: break;
            }
            if (n != 0) {
                t->RecordClear(sub, value, mask, n);
            }
        }
        m_log.Add(call, std::to_string(view->GetId()) + " flags " + std::to_string(flags));
    }

    // Copies whole resources of equal shape; nothing is scaled or converted. All tests come before
    // the first byte is written, so a refused copy leaves the destination as it was.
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
            // The kinds already match here, so a failed cast of the source means a buffer of
            // another back end. It is refused with the same message as a size difference.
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
        // Formats may differ as long as they are copy compatible, because only the bytes are
        // copied. Equal mip and array counts also let the loop below use the source's subresource
        // count for both textures.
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
        for (uint32_t sub = 0; sub < st->SubCount(); ++sub) {
            // The assignment below writes images[] directly instead of going through Image(), so
            // whatever is pending on the destination is dropped first; otherwise it could later be
            // applied over the copied bytes. The source is read through Image().
            dt->DropPending(sub);
            dt->images[sub] = st->Image(sub);
        }
        m_log.Add(call, std::to_string(dest->GetId()) + " <- " + std::to_string(source->GetId()));
    }

    // Both casts give null for a null resource, so missing arguments and buffers end in the first
    // refusal. The given format must be copy compatible with both textures, not just with one.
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
        dt->DropPending(destSub);
        dt->images[destSub] = st->Image(sourceSub);
        m_log.Add(call, std::to_string(dest->GetId()) + " <- " + std::to_string(source->GetId()));
    }

    // Writes caller memory into a default-usage resource. `data` points at the first byte of the
    // box, not of the resource: for a buffer box of 16..32, data[0] lands on byte 16. Without a
    // box the caller must supply the whole subresource. For textures, rows in the source are
    // rowPitch bytes apart.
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
                // Refuses empty and reversed boxes as well as those past the end. right - left is
                // unsigned, so a reversed box would otherwise turn into a huge copy.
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
        // The box in texels of this mip, right and bottom exclusive. Without a box it covers the
        // mip, and the block test below then passes for any mip size.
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
        // Rows and offsets below are counted in blocks: 4x4 texels for compressed formats, 1x1 for
        // all others.
        const uint32_t block = info.blockCompressed ? 4 : 1;
        if (block > 1) {
            // Whole blocks only; the last may end at the mip's edge.
            auto edge = [block](uint32_t v, uint32_t end) { return v % block == 0 || v == end; };
            // The left and top edges must be multiples of 4. The right and bottom ones may also be
            // the mip's own edge, or a 2x2 mip could not be updated at all.
            if (x0 % block || y0 % block || !edge(x1, t->Width(destSub)) || !edge(y1, t->Height(destSub))) {
                return Refuse(call, "the box is not on block boundaries");
            }
        }
        const uint32_t rowBytes = RowPitch(d.format, x1 - x0);
        // Rounded up, since a partial block still fills a block row: a compressed box from y 4 to
        // 12 has 2 rows, and a mip 2 texels high has 1.
        const uint32_t rows = (y1 - y0 + block - 1) / block;
        // With a single row the pitch is never used to step, so any value is accepted, 0 included.
        if (rowPitch < rowBytes && rows > 1) {
            return Refuse(call, "the row pitch is smaller than a row");
        }
        const uint32_t pitch = t->Pitch(destSub);
        const uint32_t xOff = RowPitch(d.format, x0);
        // Fetched through Image() and not replaced whole, because bytes outside the box must
        // survive the update.
        std::vector<uint8_t>& image = t->Image(destSub);
        const std::size_t imageRows = pitch ? image.size() / pitch : 0;
        // The last guard before the raw copies: offset and length must fit in a row, and the block
        // rows in the image. A pitch of 0 gives 0 rows above instead of a division by zero, and is
        // refused here.
        if (static_cast<uint64_t>(xOff) + rowBytes > pitch || y0 / block + static_cast<uint64_t>(rows) > imageRows) {
            return Refuse(call, "the box's rows lie outside the image");
        }
        const uint8_t* src = static_cast<const uint8_t*>(data);
        for (uint32_t r = 0; r < rows; ++r) {
            std::memcpy(image.data() + static_cast<std::size_t>(y0 / block + r) * pitch + xOff,
                        src + static_cast<std::size_t>(r) * rowPitch, rowBytes);
        }
        m_log.Add(call, std::to_string(dest->GetId()) + " sub " + std::to_string(destSub));
    }

    // Checks the map type against usage and CPU access, marks the subresource as mapped and
    // returns a pointer straight into its CPU bytes, so writes take effect at once and Unmap() has
    // nothing to copy back. On failure after the first test, *out is already zeroed, so the caller
    // sees a null pointer and not stale data.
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
        // The two write-only special types count as writes too. ReadWrite sets both flags, so it
        // needs both kinds of CPU access.
        const bool writes = type != MapType::Read;
        const bool discardLike = type == MapType::WriteDiscard || type == MapType::WriteNoOverwrite;
        bool legal = false;
        // Staging resources take Read, Write and ReadWrite with matching access: ReadWrite with
        // read access alone is refused. Dynamic ones take just the discard and no-overwrite types.
        // Any other usage leaves `legal` false.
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
            // A second map without an Unmap() between is refused. The flag lives on the buffer and
            // not in the context, so ClearState() does not end a mapping.
            if (sub != 0 || b->mapped) {
                Refuse(call, "subresource out of range or already mapped");
                return kInvalidArg;
            }
            b->mapped = true;
            out->data = b->bytes.data();
            out->rowPitch = out->depthPitch = static_cast<uint32_t>(b->bytes.size());
        } else {
            // No checked cast is needed: a resource that is neither an HBuffer nor an HTexture has
            // already returned above.
            auto* t = static_cast<HTexture*>(resource.get());
            if (sub >= t->SubCount() || t->mapped[sub]) {
                Refuse(call, "subresource out of range or already mapped");
                return kInvalidArg;
            }
            t->mapped[sub] = true;
            // The pointer aims into the image's own storage, so it holds only as long as that
            // storage is not reallocated.
            out->data = t->Image(sub).data();
            out->rowPitch = t->Pitch(sub);
            out->depthPitch = t->Pitch(sub) * t->Rows(sub);
        }
        m_log.Add(call, std::to_string(resource->GetId()) + " sub " + std::to_string(sub));
        return kOk;
    }

    // Each subresource is tracked alone, so unmapping mip 0 leaves a mapped mip 1 as it is. A null
    // resource fails both casts and is refused, which is why the log line below can use it freely.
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

    // Drops every binding. It also resets resourceEnd to 0, which is correct because all the
    // resource slots become empty in the same step.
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
    // Formats a slot range as start and count, not first and last: slots 2, 3 and 4 read "2+3".
    static std::string Range(uint32_t start, uint32_t count)
    {
        return std::to_string(start) + "+" + std::to_string(count);
    }
    // Clamps the index, so a stage value above 2 shares entry 2, matching StageName(), where
    // values other than vertex and pixel read "GS".
    StageState& Stage(ShaderStage s) { return m_state.stages[std::min<uint32_t>(static_cast<uint32_t>(s), 2)]; }
    // Returns void so that void methods can write `return Refuse(...)`. Map() has a result to give
    // and must return its error code separately.
    void Refuse(const char* call, const std::string& why) { m_log.Refuse(call, why); }

    // Tells whether a resource is currently written by the pipeline. It compares whole resources,
    // so a view of one mip clashes with a target on another mip of the same texture.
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

    // Copies the bindings as ids and plain values, so later setter calls do not alter draws
    // already recorded.
    PipelineSnapshot Snapshot() const
    {
        PipelineSnapshot p;
        p.inputLayout = IdOf(m_state.layout);
        std::size_t last = 0;
        for (std::size_t i = 0; i < kMaxVertexBuffers; ++i) {
            if (m_state.vertexBuffers[i].buffer) last = i + 1;
        }
        // Empty slots below the last bound one are kept with id 0, so the index in the list is the
        // slot number: buffers in slots 0 and 3 give four entries.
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
            // The upper bound saves a walk over the many empty resource slots on each draw; the
            // other arrays are scanned in full.
            p.stages[s].shaderResources = Ids(m_state.stages[s].shaderResources, m_state.stages[s].resourceEnd);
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

    // The common path of the four draw calls. Missing state that makes a draw impossible refuses
    // it; missing data that would merely read as zero gives a warning and the draw is still
    // recorded. Warnings are logged before the draw's own record, so they stand just ahead of the
    // call they belong to.
    void DoDraw(DrawCall::Kind kind, const char* call, uint32_t count, uint32_t instances, uint32_t start,
                int32_t baseVertex, uint32_t startInstance)
    {
        if (!m_state.stages[0].shader) {
            return Refuse(call, "no vertex shader is bound");
        }
        if (m_state.topology == Topology::Undefined) {
            return Refuse(call, "no primitive topology is set");
        }
        // The layout is optional: a vertex shader can make its vertices without any input, so
        // without one the vertex buffers are not looked at.
        if (m_state.layout) {
            for (const InputElement& e : m_state.layout->GetElements()) {
                const VertexSlot& s = m_state.vertexBuffers[e.inputSlot];
                // Size of the element in bytes. An 8-byte element at offset 12 ends at 20: it fits
                // a stride of 20 but not one of 16.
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
                // The first byte past the indices, offset included. Offset 4, start 6 and 30
                // indices of 2 bytes give 4 + 36 * 2 = 76, so a 64-byte buffer draws the warning.
                // The sum is 64-bit so that large starts and counts cannot wrap to a small number.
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
        // Taken after all the checks, so a refused draw costs no snapshot. From here on the record
        // is shared as const and is not changed by the context.
        draw->pipeline = Snapshot();
        m_log.Add(call,
                  std::to_string(count) + (indexed ? " indices" : " vertices") + " x " + std::to_string(instances) +
                      " from " + std::to_string(start) + " base " + std::to_string(baseVertex),
                  std::move(draw));
    }

    // Shared with whoever made the context, so its records may mix with those of other users of
    // the same log.
    Log& m_log;
    PipelineState m_state;
};

} // namespace

std::unique_ptr<Context> MakeContext(Log& log) { return std::make_unique<HContext>(log); }

} // namespace pel::gfx::headless::detail
