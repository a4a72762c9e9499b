// The immediate context. Calls set state; clears, copies and draws are
// recorded into a command buffer with the state the binds set, and the
// buffer is submitted (under the queue lock) when a map needs the results
// or enough work has gathered. A draw takes its pipeline from a cache keyed
// by the programs, input layout, topology, state objects' descriptions and
// target formats.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>

#include "platform/gfx/vulkanparts.h"
#include "sys/base/hash.h"

namespace pel::gfx::vulkan {

namespace {

// Compared with m_draws, which counts the draws since the last submission. After 512 draws the
// next PrepareDraw submits first, so draw 513 is recorded into a new command buffer and a long
// frame reaches the GPU in parts.
constexpr std::size_t kFlushAfterDraws = 512;
// Uploads are staged in chunks of this size, taken again once no queued
// command reads them; a larger upload has its own buffer.
constexpr VkDeviceSize kUploadChunkBytes = VkDeviceSize(1) << 20;
// The set limit of one descriptor pool, which also scales the descriptor counts in
// NewDescriptorSet. A pool that is used up makes the allocation fail there, and another pool is
// taken.
constexpr uint32_t kSetsPerPool = 64;

// Hashes the raw words of a pipeline key. The map still compares whole keys, so two keys with the
// same hash cost a comparison and cannot mix up their pipelines.
struct KeyHash {
    std::size_t operator()(const std::vector<uint32_t>& k) const
    {
        return std::size_t(HashFnv1a64(k.data(), k.size() * sizeof(uint32_t)));
    }
};

// There is no default case, so a compiler that checks enum switches can report a missing factor; a
// value outside the enum gives one. BlendFactor maps to the constant colour for alpha factors too,
// where Vulkan takes the alpha component of the constant.
VkBlendFactor BlendFactorOf(Blend b)
{
    switch (b) {
    case Blend::Zero: return VK_BLEND_FACTOR_ZERO;
    case Blend::One: return VK_BLEND_FACTOR_ONE;
    case Blend::SrcColor: return VK_BLEND_FACTOR_SRC_COLOR;
    case Blend::InvSrcColor: return VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha: return VK_BLEND_FACTOR_SRC_ALPHA;
    case Blend::InvSrcAlpha: return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha: return VK_BLEND_FACTOR_DST_ALPHA;
    case Blend::InvDestAlpha: return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor: return VK_BLEND_FACTOR_DST_COLOR;
    case Blend::InvDestColor: return VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
    case Blend::SrcAlphaSat: return VK_BLEND_FACTOR_SRC_ALPHA_SATURATE;
    case Blend::BlendFactor: return VK_BLEND_FACTOR_CONSTANT_COLOR;
    case Blend::InvBlendFactor: return VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR;
    case Blend::Src1Color: return VK_BLEND_FACTOR_SRC1_COLOR;
    case Blend::InvSrc1Color: return VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR;
    case Blend::Src1Alpha: return VK_BLEND_FACTOR_SRC1_ALPHA;
    case Blend::InvSrc1Alpha: return VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA;
    }
    return VK_BLEND_FACTOR_ONE;
}

// Indexed by the device's value less one; the device refuses a state
// description outside each enum's range before it reaches these maps, and
// the counts below break the build if an enum gains a member the map lacks.
constexpr VkBlendOp kBlendOps[] = {VK_BLEND_OP_ADD, VK_BLEND_OP_SUBTRACT, VK_BLEND_OP_REVERSE_SUBTRACT,
                                   VK_BLEND_OP_MIN, VK_BLEND_OP_MAX};
static_assert(std::size(kBlendOps) == uint32_t(BlendOp::Max));
// The entries must stand in the order of the enum's values. The count check below catches a
// missing entry, but not two entries that have changed places.
constexpr VkStencilOp kStencilOps[] = {
    VK_STENCIL_OP_KEEP,      VK_STENCIL_OP_ZERO,   VK_STENCIL_OP_REPLACE,             VK_STENCIL_OP_INCREMENT_AND_CLAMP,
    VK_STENCIL_OP_DECREMENT_AND_CLAMP, VK_STENCIL_OP_INVERT, VK_STENCIL_OP_INCREMENT_AND_WRAP, VK_STENCIL_OP_DECREMENT_AND_WRAP};
static_assert(std::size(kStencilOps) == uint32_t(StencilOp::Decr));
constexpr VkCompareOp kCompareOps[] = {VK_COMPARE_OP_NEVER,   VK_COMPARE_OP_LESS,      VK_COMPARE_OP_EQUAL,
                                       VK_COMPARE_OP_LESS_OR_EQUAL, VK_COMPARE_OP_GREATER, VK_COMPARE_OP_NOT_EQUAL,
                                       VK_COMPARE_OP_GREATER_OR_EQUAL, VK_COMPARE_OP_ALWAYS};
static_assert(std::size(kCompareOps) == uint32_t(Comparison::Always));

// The subtraction is unsigned, so a value of 0 wraps to 0xFFFFFFFF, fails the range test and gives
// the fallback, as a value past the table does. With the five blend operations, value 1 reads
// entry 0 (add) and value 6 gives the fallback.
template <class To, std::size_t N, class From>
To MapOf(const To (&table)[N], From value, To fallback)
{
    const uint32_t i = uint32_t(value) - 1;
    return i < N ? table[i] : fallback;
}

VkBlendOp BlendOpOf(BlendOp op) { return MapOf(kBlendOps, op, VK_BLEND_OP_ADD); }
VkStencilOp StencilOpOf(StencilOp op) { return MapOf(kStencilOps, op, VK_STENCIL_OP_KEEP); }
VkCompareOp CompareOf(Comparison c) { return MapOf(kCompareOps, c, VK_COMPARE_OP_ALWAYS); }

// Values not listed become a triangle list. Undefined would too, but PrepareDraw turns such a draw
// away before a pipeline is looked up.
VkPrimitiveTopology TopologyOf(Topology t)
{
    switch (t) {
    case Topology::PointList: return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    case Topology::LineList: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    case Topology::LineStrip: return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
    case Topology::TriangleStrip: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    case Topology::LineListAdj: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST_WITH_ADJACENCY;
    case Topology::LineStripAdj: return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP_WITH_ADJACENCY;
    case Topology::TriangleListAdj: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST_WITH_ADJACENCY;
    case Topology::TriangleStripAdj: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP_WITH_ADJACENCY;
    default: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    }
}

// Tells ClearRenderTargetView which member of the clear value to fill. For an integer format left
// out of this list, a clear to 1.0 would store the bits of the float, 1065353216, in place of 1.
bool IntegerFormat(Format f)
{
    switch (f) {
    case Format::R32G32B32A32_Uint: case Format::R32G32B32A32_Sint: case Format::R32G32B32_Uint:
    case Format::R32G32B32_Sint: case Format::R32G32_Uint: case Format::R32G32_Sint: case Format::R8G8B8A8_Uint:
    case Format::R8G8B8A8_Sint: case Format::R32_Uint: case Format::R32_Sint: case Format::R16_Uint:
    case Format::R8_Uint: return true;
    default: return false;
    }
}

// Null when the reference is null or the object is of another type, so callers use it both to find
// out what a resource is and to reach its native parts.
template <class T>
std::shared_ptr<T> As(const Ref<Resource>& r)
{
    return std::dynamic_pointer_cast<T>(r);
}

// One command buffer handed to the queue, with what must outlive its execution. Flush fills it and
// Retire takes it apart once the fence has signalled.
struct Submitted {
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    // The type is erased because buffers, images, views and samplers are mixed here; each shared
    // pointer still runs the right deleter. Dropping the list is what lets upload chunks and
    // renamed buffers be taken again.
    std::vector<std::shared_ptr<void>> keep;
    // The pools that the descriptor sets of this command buffer came from. They are reset as a
    // whole, so the sets are not freed one by one.
    std::vector<VkDescriptorPool> pools;
};

// Decides primitive restart in Pipeline. It is limited to strips because Vulkan allows restart on
// list topologies only with an additional device feature.
bool StripTopology(Topology t)
{
    return t == Topology::LineStrip || t == Topology::TriangleStrip || t == Topology::LineStripAdj ||
           t == Topology::TriangleStripAdj;
}

// What is bound to one shader stage. A default-made value means nothing bound, which ClearState
// uses to empty a stage; BindDescriptors puts a dummy in place of an empty slot that a program
// declares.
struct StageBinds {
    Ref<Shader> shader;
    Ref<Buffer> constants[kMaxConstantBuffers];
    Ref<ShaderResourceView> views[kMaxShaderResources];
    Ref<SamplerState> samplers[kMaxSamplers];
};

class VulkanContext final : public Context {
public:
    // The raw pointer is for use and the shared one for lifetime: the native objects held by the
    // context need the device until they are destroyed.
    VulkanContext(Core* core, std::shared_ptr<Core> keep) : m_core(core), m_keepCore(std::move(keep))
    {
        auto pi = Info<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
        // Recording resets command buffers one at a time, which Vulkan permits only for a pool
        // made with this flag.
        pi.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
        pi.queueFamilyIndex = core->queueFamily;
        vkCreateCommandPool(core->device, &pi, nullptr, &m_pool);
        MakeDummies();
    }
    // The queue must be idle before anything is destroyed. Flush submits what is still recorded
    // and waits, and retiring moves the command buffers and descriptor pools of the submissions to
    // the free lists, so that the loops below reach them.
    ~VulkanContext() override
    {
        Flush(true);
        Retire(true);
        // A key whose pipeline could not be made holds a null handle, which vkDestroyPipeline
        // accepts and ignores.
        for (auto& [key, p] : m_pipelines) vkDestroyPipeline(m_core->device, p, nullptr);
        for (VkCommandBuffer c : m_free) vkFreeCommandBuffers(m_core->device, m_pool, 1, &c);
        for (VkDescriptorPool p : m_freePools) vkDestroyDescriptorPool(m_core->device, p, nullptr);
        for (auto& [key, l] : m_layouts) {
            vkDestroyPipelineLayout(m_core->device, l.pipeline, nullptr);
            vkDestroyDescriptorSetLayout(m_core->device, l.set, nullptr);
        }
        vkDestroyCommandPool(m_core->device, m_pool, nullptr);
    }

    std::size_t PipelineCount() const { return m_pipelines.size(); }
    // Hands over the recorded commands without waiting. With nothing recorded it does nothing.
    void Submit() { Flush(false); }

    void SetInputLayout(const Ref<InputLayout>& layout) override { m_layout = layout; }
    void SetVertexBuffers(uint32_t start, uint32_t count, const Ref<Buffer>* buffers, const uint32_t* strides,
                          const uint32_t* offsets) override
    {
        // The range is tested by subtraction because start + count could wrap: start 1 with count
        // 0xFFFFFFFF adds up to 0 and would pass. The test of start comes first, so the
        // subtraction itself cannot wrap. The other binds with a start slot use the same form.
        if (start >= kMaxVertexBuffers || count > kMaxVertexBuffers - start) return;
        for (uint32_t i = 0; i < count; ++i) {
            // A null array empties the slots, and missing strides or offsets count as 0.
            // PrepareDraw checks the stride against the input layout, since the layout may be set
            // later than the buffers.
            m_vb[start + i] = buffers ? buffers[i] : nullptr;
            m_vbStride[start + i] = strides ? strides[i] : 0;
            m_vbOffset[start + i] = offsets ? offsets[i] : 0;
        }
    }
    void SetIndexBuffer(const Ref<Buffer>& buffer, Format format, uint32_t offset) override
    {
        // Indices are 16 or 32 bits wide; another format leaves the earlier binding as it was.
        // With a null buffer the format is not checked, so unbinding works with Format::Unknown.
        if (buffer && format != Format::R16_Uint && format != Format::R32_Uint) return;
        m_ib = buffer;
        m_ibFormat = format;
        m_ibOffset = offset;
    }
    void SetPrimitiveTopology(Topology topology) override { m_topology = topology; }
    void SetShader(ShaderStage stage, const Ref<Shader>& shader) override
    {
        // A shader made for another stage is refused and the earlier one stays; null empties the
        // stage.
        if (uint32_t(stage) >= kShaderStageCount || (shader && shader->GetStage() != stage)) return;
        m_stage[uint32_t(stage)].shader = shader;
    }
    void SetConstantBuffers(ShaderStage stage, uint32_t start, uint32_t count, const Ref<Buffer>* buffers) override
    {
        if (uint32_t(stage) >= kShaderStageCount || start >= kMaxConstantBuffers || count > kMaxConstantBuffers - start)
            return;
        for (uint32_t i = 0; i < count; ++i) {
            const Ref<Buffer> b = buffers ? buffers[i] : nullptr;
            // The call ends at the first buffer that was not made as a constant buffer. Slots
            // before it have already been set, and those from it on keep what they had.
            if (b && !(b->GetDesc().bindFlags & kBindConstantBuffer)) return;
            m_stage[uint32_t(stage)].constants[start + i] = b;
        }
    }
    void SetShaderResources(ShaderStage stage, uint32_t start, uint32_t count,
                            const Ref<ShaderResourceView>* views) override
    {
        if (uint32_t(stage) >= kShaderStageCount || start >= kMaxShaderResources || count > kMaxShaderResources - start)
            return;
        for (uint32_t i = 0; i < count; ++i) {
            // Copied from the caller's array because it may be replaced by null below. Together
            // with SetRenderTargets this keeps the rule that no view slot refers to a resource
            // bound as an output.
            Ref<ShaderResourceView> v = views ? views[i] : nullptr;
            // A resource written as a target is not read at the same time.
            if (v && BoundAsOutput(v->GetResource().get())) v = nullptr;
            m_stage[uint32_t(stage)].views[start + i] = v;
        }
    }
    void SetSamplers(ShaderStage stage, uint32_t start, uint32_t count, const Ref<SamplerState>* samplers) override
    {
        if (uint32_t(stage) >= kShaderStageCount || start >= kMaxSamplers || count > kMaxSamplers - start) return;
        for (uint32_t i = 0; i < count; ++i) m_stage[uint32_t(stage)].samplers[start + i] = samplers ? samplers[i] : nullptr;
    }
    void SetRasterizerState(const Ref<RasterizerState>& state) override { m_rasterizer = state; }
    void SetViewports(uint32_t count, const Viewport* viewports) override
    {
        // An empty list is accepted and clears the viewports; PrepareDraw then refuses to draw
        // until some are set. The same count limit holds for scissor rectangles.
        if (count > kMaxViewports || (count && !viewports)) return;
        m_viewports.assign(viewports, viewports + count);
    }
    void SetScissorRects(uint32_t count, const ScissorRect* rects) override
    {
        if (count > kMaxViewports || (count && !rects)) return;
        m_scissors.assign(rects, rects + count);
    }
    void SetRenderTargets(uint32_t count, const Ref<RenderTargetView>* views,
                          const Ref<DepthStencilView>& depth) override
    {
        if (count > kMaxRenderTargets || (count && !views)) return;
        // An open pass was begun with the old attachments, so it ends here, and the next draw
        // begins one with the new targets.
        EndRendering();
        // Slots from count on are emptied, so a call with one view also unbinds targets 1 and up.
        for (uint32_t i = 0; i < kMaxRenderTargets; ++i) m_targets[i] = i < count ? views[i] : nullptr;
        m_depth = depth;
        // Runs after the new targets are stored, because BoundAsOutput looks at them. A view
        // dropped here does not come back when the target is unbound; the caller has to bind it
        // again.
        for (StageBinds& s : m_stage)
            for (Ref<ShaderResourceView>& v : s.views)
                if (v && BoundAsOutput(v->GetResource().get())) v.reset();
    }
    void GetRenderTargets(uint32_t count, Ref<RenderTargetView>* views, Ref<DepthStencilView>* depth) const override
    {
        // Either output may be null to leave it out, and slots past the last target are filled
        // with null.
        for (uint32_t i = 0; views && i < count; ++i) views[i] = i < kMaxRenderTargets ? m_targets[i] : nullptr;
        if (depth) *depth = m_depth;
    }
    void SetBlendState(const Ref<BlendState>& state, const float factor[4], uint32_t sampleMask) override
    {
        m_blend = state;
        // No factor means 1 in each channel, the state ClearState restores. The factor is recorded
        // with each draw and is not part of the pipeline key, so changing it makes no new
        // pipeline.
        for (int i = 0; i < 4; ++i) m_blendFactor[i] = factor ? factor[i] : 1.0f;
        m_sampleMask = sampleMask;
    }
    void SetDepthStencilState(const Ref<DepthStencilState>& state, uint32_t stencilRef) override
    {
        m_depthState = state;
        m_stencilRef = stencilRef;
    }

    void ClearRenderTargetView(const Ref<RenderTargetView>& view, const float color[4]) override
    {
        auto* v = dynamic_cast<VkTargetView*>(view.get());
        if (!v || !color) return;
        auto tex = As<VkTextureObject>(v->GetResource());
        VkClearColorValue c{};
        // Vulkan reads the member of the union that fits the image's format. For an integer format
        // the floats are converted, so 3.0 is stored as the number 3; otherwise the four floats
        // are taken as they are.
        if (IntegerFormat(v->GetDesc().format)) {
            for (int i = 0; i < 4; ++i) c.uint32[i] = uint32_t(color[i]);
        } else {
            std::memcpy(c.float32, color, sizeof c.float32);
        }
        // Clears the view's one mip level, in the first array layer.
        const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, v->GetDesc().mipSlice, 1, 0, 1};
        // Vulkan does not allow this clear inside a rendering pass, so Transfer closes an open
        // one; the next draw begins it again and loads the cleared contents.
        VkCommandBuffer cmd = Transfer();
        vkCmdClearColorImage(cmd, tex->image->image, VK_IMAGE_LAYOUT_GENERAL, &c, 1, &range);
        Keep(tex->image);
    }
    void ClearDepthStencilView(const Ref<DepthStencilView>& view, uint32_t flags, float depth, uint8_t stencil) override
    {
        auto* v = dynamic_cast<VkDepthView*>(view.get());
        if (!v) return;
        VkImageAspectFlags aspect = 0;
        if (flags & kClearDepth) aspect |= VK_IMAGE_ASPECT_DEPTH_BIT;
        // Masked with the view's own aspects: a stencil clear of a format without stencil comes to
        // nothing and, asked for alone, returns at the next test.
        if (flags & kClearStencil) aspect |= v->aspect & VK_IMAGE_ASPECT_STENCIL_BIT;
        if (!aspect) return;
        auto tex = As<VkTextureObject>(v->GetResource());
        // Vulkan asks for a clear depth between 0 and 1 unless an extension lifts the limit, so
        // 1.5 becomes 1.
        const VkClearDepthStencilValue c{std::clamp(depth, 0.0f, 1.0f), stencil};
        const VkImageSubresourceRange range{aspect, v->GetDesc().mipSlice, 1, 0, 1};
        VkCommandBuffer cmd = Transfer();
        vkCmdClearDepthStencilImage(cmd, tex->image->image, VK_IMAGE_LAYOUT_GENERAL, &c, 1, &range);
        Keep(tex->image);
    }

    // Copies a whole resource to another of the same shape. A pair that differs in kind, size or
    // sample count, or an immutable destination, is left alone without a report.
    void CopyResource(const Ref<Resource>& dest, const Ref<Resource>& source) override
    {
        if (!dest || !source || dest == source) return;
        if (auto db = As<VkBufferObject>(dest)) {
            auto sb = As<VkBufferObject>(source);
            if (!sb || sb->GetDesc().byteWidth != db->GetDesc().byteWidth || db->GetDesc().usage == Usage::Immutable)
                return;
            VkCommandBuffer cmd = Transfer();
            const VkBufferCopy r{0, 0, db->GetDesc().byteWidth};
            vkCmdCopyBuffer(cmd, sb->native->buffer, db->native->buffer, 1, &r);
            Keep(sb->native);
            Keep(db->native);
            return;
        }
        // A texture lives either in an image or, for CPU access, in a staging buffer with its
        // subresources one after another. Which of the two each side has decides the Vulkan
        // command.
        auto dt = As<VkTextureObject>(dest);
        auto st = As<VkTextureObject>(source);
        if (!dt || !st) return;
        const TextureDesc &d = dt->GetDesc(), &s = st->GetDesc();
        if (d.width != s.width || d.height != s.height || d.mipLevels != s.mipLevels || d.arraySize != s.arraySize ||
            d.sample.count != s.sample.count || !FormatsCopyCompatible(d.format, s.format) || d.usage == Usage::Immutable)
            return;
        VkCommandBuffer cmd = Transfer();
        std::vector<VkBufferImageCopy> regions;
        std::vector<VkImageCopy> copies;
        for (uint32_t sub = 0; sub < d.mipLevels * d.arraySize; ++sub) {
            // Subresources are numbered mip by mip within each array layer. With 4 mip levels and
            // 2 layers, number 6 is mip 2 of layer 1.
            const uint32_t m = sub % d.mipLevels, a = sub / d.mipLevels;
            // Each level halves the side, rounded down but not below 1: a width of 256 is 64 at
            // mip 2, and a width of 5 is 1 at mip 3.
            const VkExtent3D extent{std::max(1u, d.width >> m), std::max(1u, d.height >> m), 1};
            const VkImageAspectFlags aspect = (dt->image ? dt->image : st->image)->aspect;
            if (dt->image && st->image) {
                VkImageCopy c{};
                c.srcSubresource = c.dstSubresource = {aspect, m, a, 1};
                c.extent = extent;
                copies.push_back(c);
            } else if (dt->image || st->image) {
                VkBufferImageCopy r{};
                // The offset comes from whichever side is the staging buffer. The row length is
                // left at 0, which Vulkan takes as tightly packed rows, the layout whose pitches
                // Map reports.
                r.bufferOffset = (dt->image ? st : dt)->subOffsets[sub];
                // One aspect a copy: the depth part of a depth image.
                const VkImageAspectFlags one =
                    (aspect & VK_IMAGE_ASPECT_DEPTH_BIT) ? VkImageAspectFlags(VK_IMAGE_ASPECT_DEPTH_BIT) : aspect;
                r.imageSubresource = {one, m, a, 1};
                r.imageExtent = extent;
                regions.push_back(r);
            }
        }
        if (dt->image && st->image) {
            vkCmdCopyImage(cmd, st->image->image, VK_IMAGE_LAYOUT_GENERAL, dt->image->image, VK_IMAGE_LAYOUT_GENERAL,
                           uint32_t(copies.size()), copies.data());
            // The caller may release its references as soon as this returns, while the copy has
            // yet to run. The recording therefore keeps both images until its fence signals.
            Keep(st->image);
            Keep(dt->image);
        } else if (st->image) {
            vkCmdCopyImageToBuffer(cmd, st->image->image, VK_IMAGE_LAYOUT_GENERAL, dt->staging->buffer,
                                   uint32_t(regions.size()), regions.data());
            Keep(st->image);
            Keep(dt->staging);
        } else if (dt->image) {
            vkCmdCopyBufferToImage(cmd, st->staging->buffer, dt->image->image, VK_IMAGE_LAYOUT_GENERAL,
                                   uint32_t(regions.size()), regions.data());
            Keep(st->staging);
            Keep(dt->image);
        } else {
            const VkBufferCopy r{0, 0, st->staging->size};
            vkCmdCopyBuffer(cmd, st->staging->buffer, dt->staging->buffer, 1, &r);
            Keep(st->staging);
            Keep(dt->staging);
        }
    }

    void ResolveSubresource(const Ref<Resource>& dest, uint32_t destSub, const Ref<Resource>& source,
                            uint32_t sourceSub, Format) override
    {
        auto dt = As<VkTextureObject>(dest);
        auto st = As<VkTextureObject>(source);
        // Both sides must be images, the source with at least 2 samples and the destination with
        // exactly 1, as vkCmdResolveImage requires.
        if (!dt || !st || !dt->image || !st->image || st->GetDesc().sample.count < 2 || dt->GetDesc().sample.count != 1)
            return;
        const TextureDesc &d = dt->GetDesc(), &s = st->GetDesc();
        // Checked before the numbers are split into mip and layer, so that the remainder and
        // quotient name a subresource that exists.
        if (destSub >= d.mipLevels * d.arraySize || sourceSub >= s.mipLevels * s.arraySize) return;
        VkImageResolve r{};
        r.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, sourceSub % s.mipLevels, sourceSub / s.mipLevels, 1};
        r.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, destSub % d.mipLevels, destSub / d.mipLevels, 1};
        r.extent = {std::min(d.width, s.width), std::min(d.height, s.height), 1};
        VkCommandBuffer cmd = Transfer();
        vkCmdResolveImage(cmd, st->image->image, VK_IMAGE_LAYOUT_GENERAL, dt->image->image, VK_IMAGE_LAYOUT_GENERAL, 1,
                          &r);
        Keep(st->image);
        Keep(dt->image);
    }

    // Copies the caller's data into staged host memory at once and records a GPU copy from there.
    // The data may be freed when this returns, and draws recorded earlier still see the old
    // contents.
    void UpdateSubresource(const Ref<Resource>& dest, uint32_t sub, const Box* box, const void* data, uint32_t rowPitch,
                           uint32_t) override
    {
        if (!dest || !data) return;
        if (auto b = As<VkBufferObject>(dest)) {
            const BufferDesc& d = b->GetDesc();
            // Only default-usage buffers are written this way; dynamic and staging buffers are
            // reached through Map.
            if (sub != 0 || d.usage != Usage::Default) return;
            uint32_t left = 0, right = d.byteWidth;
            if (box) {
                // For a buffer only the left and right sides of the box count, as byte positions;
                // an empty range or one past the end is refused.
                if (box->left >= box->right || box->right > d.byteWidth) return;
                left = box->left;
                right = box->right;
            }
            if ((d.bindFlags & kBindConstantBuffer) && box) return; // whole blocks only
            std::shared_ptr<NativeBuffer> up;
            VkDeviceSize at = 0;
            // Staging comes before Transfer, so when no upload memory can be had nothing is
            // recorded and an open pass is not broken up.
            if (!Stage(right - left, &up, &at)) return;
            std::memcpy(static_cast<uint8_t*>(up->mapped) + at, data, right - left);
            VkCommandBuffer cmd = Transfer();
            const VkBufferCopy r{at, left, right - left};
            vkCmdCopyBuffer(cmd, up->buffer, b->native->buffer, 1, &r);
            Keep(b->native);
            return;
        }
        auto t = As<VkTextureObject>(dest);
        if (!t || !t->image || t->GetDesc().usage != Usage::Default || t->GetDesc().sample.count != 1 ||
            (t->image->aspect & VK_IMAGE_ASPECT_DEPTH_BIT))
            return;
        const TextureDesc& d = t->GetDesc();
        if (sub >= d.mipLevels * d.arraySize) return;
        // Level size and array layer are found from the subresource number in the same way as in
        // CopyResource.
        const uint32_t m = sub % d.mipLevels;
        const uint32_t w = std::max(1u, d.width >> m), h = std::max(1u, d.height >> m);
        Box b{0, 0, 0, w, h, 1};
        if (box) b = *box;
        const bool block = GetFormatInfo(d.format).blockCompressed;
        if (b.left >= b.right || b.top >= b.bottom || b.right > w || b.bottom > h) return;
        // Compressed data is written in whole 4 x 4 blocks, so the box starts on a multiple of 4
        // and ends on one or at the edge of the level. On a level 10 texels wide, right may be 4,
        // 8 or 10, but not 6.
        if (block && (b.left % 4 || b.top % 4 || (b.right % 4 && b.right != w) || (b.bottom % 4 && b.bottom != h))) return;
        const uint32_t row = RowPitch(d.format, b.right - b.left), rows = RowCount(d.format, b.bottom - b.top);
        // A pitch of 0 stands for tightly packed rows. A pitch smaller than one row is refused,
        // since the rows would overlap.
        const uint32_t pitch = rowPitch ? rowPitch : row;
        if (pitch < row) return;
        std::shared_ptr<NativeBuffer> up;
        VkDeviceSize at = 0;
        // A texel, or a 4 x 4 block.
        const uint32_t unit = GetFormatInfo(d.format).bitsPerPixel * (block ? 16 : 1) / 8;
        // Vulkan wants the buffer offset to be a multiple of the texel or block size, hence the
        // unit. A 32-bit format gives 4 bytes; a compressed one at 4 bits a texel gives 4 x 16 / 8
        // = 8 bytes.
        if (!Stage(VkDeviceSize(row) * rows, &up, &at, unit)) return;
        // Drops the padding of the source rows. With 3 texels of 4 bytes and a pitch of 16, the
        // rows at 0, 16 and 32 go to 0, 12 and 24, which the copy below reads as packed.
        for (uint32_t y = 0; y < rows; ++y)
            std::memcpy(static_cast<uint8_t*>(up->mapped) + at + std::size_t(y) * row,
                        static_cast<const uint8_t*>(data) + std::size_t(y) * pitch, row);
        VkBufferImageCopy r{};
        r.bufferOffset = at;
        r.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, m, sub / d.mipLevels, 1};
        r.imageOffset = {int32_t(b.left), int32_t(b.top), 0};
        r.imageExtent = {b.right - b.left, b.bottom - b.top, 1};
        VkCommandBuffer cmd = Transfer();
        vkCmdCopyBufferToImage(cmd, up->buffer, t->image->image, VK_IMAGE_LAYOUT_GENERAL, 1, &r);
        Keep(t->image);
    }

    // Dynamic buffers are mapped without waiting, either in fresh memory or in the memory in use.
    // Staging resources are mapped after the GPU has finished the recorded work. Other pairs of
    // usage and map type are refused with the output cleared.
    HResult Map(const Ref<Resource>& resource, uint32_t sub, MapType type, uint32_t, MappedSubresource* out) override
    {
        if (!resource || !out) return kInvalidArg;
        *out = MappedSubresource{};
        if (auto b = As<VkBufferObject>(resource)) {
            const BufferDesc& d = b->GetDesc();
            if (sub != 0) return kInvalidArg;
            if (d.usage == Usage::Dynamic) {
                if (type == MapType::WriteDiscard) {
                    // Renamed: commands already recorded keep the old memory.
                    if (std::find(b->renames.begin(), b->renames.end(), b->native) == b->renames.end())
                        b->renames.push_back(b->native);
                    // Releases what finished submissions kept, so that memory they used can be
                    // found free in the loop below.
                    Retire(false);
                    std::shared_ptr<NativeBuffer> fresh;
                    for (const auto& r : b->renames)
                        if (r != b->native && r.use_count() == 1) fresh = r; // only the list holds it
                    // Each earlier piece of memory is still referenced by recorded or running
                    // commands, so the list grows by one. It settles at the number of discards
                    // that are pending at one time.
                    if (!fresh) {
                        fresh = m_core->MakeBuffer(d.byteWidth,
                                                   VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT |
                                                       VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT |
                                                       VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT,
                                                   true);
                        // The buffer keeps its present memory and contents when no new memory can
                        // be had.
                        if (!fresh) return kOutOfMemory;
                        b->renames.push_back(fresh);
                    }
                    // Later draws and descriptor writes read b->native and so pick up the new
                    // memory. The changed handle also makes BindDescriptors write a new set.
                    b->native = std::move(fresh);
                } else if (type != MapType::WriteNoOverwrite || (d.bindFlags & kBindConstantBuffer)) {
                    return kInvalidArg;
                }
                // For WriteNoOverwrite this is the memory that recorded draws may still read; the
                // caller promises to write only parts they do not use.
                out->data = b->native->mapped;
                out->rowPitch = out->depthPitch = d.byteWidth;
                return kOk;
            }
            if (d.usage != Usage::Staging || type == MapType::WriteDiscard || type == MapType::WriteNoOverwrite)
                return kInvalidArg;
            // Submits and waits for the queue to finish, so that copies into or out of this buffer
            // are complete before the CPU touches it. This stalls the caller.
            Flush(true);
            out->data = b->native->mapped;
            out->rowPitch = out->depthPitch = d.byteWidth;
            return kOk;
        }
        auto t = As<VkTextureObject>(resource);
        if (!t) return kInvalidArg;
        const TextureDesc& d = t->GetDesc();
        if (!t->staging || sub >= d.mipLevels * d.arraySize || type == MapType::WriteDiscard ||
            type == MapType::WriteNoOverwrite)
            return kInvalidArg;
        // The wait is the same as for a staging buffer: a CopyResource into this texture may be
        // recorded but not yet run.
        Flush(true);
        const uint32_t m = sub % d.mipLevels;
        out->data = static_cast<uint8_t*>(t->staging->mapped) + t->subOffsets[sub];
        out->rowPitch = RowPitch(d.format, std::max(1u, d.width >> m));
        // Counted in rows of the format, so for a compressed format the number of block rows is
        // what multiplies the pitch.
        out->depthPitch = out->rowPitch * RowCount(d.format, std::max(1u, d.height >> m));
        return kOk;
    }
    void Unmap(const Ref<Resource>&, uint32_t) override {} // memory stays mapped and coherent

    void Draw(uint32_t vertexCount, uint32_t startVertex) override
    {
        // A null command buffer means that the state cannot be drawn with, and the call is
        // dropped. The other draw calls do the same.
        if (VkCommandBuffer cmd = PrepareDraw(false)) vkCmdDraw(cmd, vertexCount, 1, startVertex, 0);
    }
    void DrawInstanced(uint32_t vertexCount, uint32_t instanceCount, uint32_t startVertex,
                       uint32_t startInstance) override
    {
        if (VkCommandBuffer cmd = PrepareDraw(false)) vkCmdDraw(cmd, vertexCount, instanceCount, startVertex, startInstance);
    }
    void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) override
    {
        if (VkCommandBuffer cmd = PrepareDraw(true)) vkCmdDrawIndexed(cmd, indexCount, 1, startIndex, baseVertex, 0);
    }
    void DrawIndexedInstanced(uint32_t indexCount, uint32_t instanceCount, uint32_t startIndex, int32_t baseVertex,
                              uint32_t startInstance) override
    {
        if (VkCommandBuffer cmd = PrepareDraw(true))
            vkCmdDrawIndexed(cmd, indexCount, instanceCount, startIndex, baseVertex, startInstance);
    }

    void ClearState() override
    {
        // Ends the pass before its targets are dropped, so the next draw begins one with whatever
        // is bound by then.
        EndRendering();
        m_layout.reset();
        for (uint32_t i = 0; i < kMaxVertexBuffers; ++i) {
            m_vb[i].reset();
            m_vbStride[i] = m_vbOffset[i] = 0;
        }
        // The index format and offset may keep their values: without a buffer, an indexed draw is
        // refused before they are read.
        m_ib.reset();
        m_topology = Topology::Undefined;
        for (StageBinds& s : m_stage) s = StageBinds{};
        m_rasterizer.reset();
        m_viewports.clear();
        m_scissors.clear();
        for (auto& t : m_targets) t.reset();
        m_depth.reset();
        m_blend.reset();
        std::fill(std::begin(m_blendFactor), std::end(m_blendFactor), 1.0f);
        m_sampleMask = 0xFFFFFFFFu;
        m_depthState.reset();
        m_stencilRef = 0;
    }

private:
    void MakeDummies()
    {
        m_dummyBuffer = m_core->MakeBuffer(kMaxConstantBufferBytes,
                                           VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT,
                                           true);
        // The buffer has the size of the largest constant buffer, so a program reading an unbound
        // block finds zeros over its whole length.
        std::memset(m_dummyBuffer->mapped, 0, kMaxConstantBufferBytes);
        auto bv = Info<VkBufferViewCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO);
        bv.buffer = m_dummyBuffer->buffer;
        bv.format = VK_FORMAT_R32_UINT;
        // Sixteen bytes of a 32-bit format are four texels, each of them 0.
        bv.range = 16;
        m_dummyViews = std::make_shared<NativeView>();
        m_dummyViews->core = m_keepCore;
        vkCreateBufferView(m_core->device, &bv, nullptr, &m_dummyViews->buffer);
        m_dummyImage = std::make_shared<NativeImage>();
        auto ci = Info<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
        ci.imageType = VK_IMAGE_TYPE_2D;
        ci.format = VK_FORMAT_R8G8B8A8_UNORM;
        ci.extent = {1, 1, 1};
        ci.mipLevels = ci.arrayLayers = 1;
        ci.samples = VK_SAMPLE_COUNT_1_BIT;
        // Sampled for the descriptors, and a transfer destination for the clear below.
        ci.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
        vkCreateImage(m_core->device, &ci, nullptr, &m_dummyImage->image);
        m_dummyImage->core = m_keepCore;
        VkMemoryRequirements req;
        vkGetImageMemoryRequirements(m_core->device, m_dummyImage->image, &req);
        auto ai = Info<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
        ai.allocationSize = req.size;
        ai.memoryTypeIndex = uint32_t(std::max(0, m_core->MemoryType(req.memoryTypeBits, 0)));
        m_core->Allocate(ai, &m_dummyImage->memory);
        vkBindImageMemory(m_core->device, m_dummyImage->image, m_dummyImage->memory, 0);
        // A new image has undefined contents and layout. The barrier moves it to the general
        // layout, the one BindDescriptors names for sampled images, and the clear then makes its
        // one texel zero.
        m_core->RunNow([&](VkCommandBuffer cmd) {
            auto b = Info<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
            b.dstAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
            b.newLayout = VK_IMAGE_LAYOUT_GENERAL;
            b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
            b.image = m_dummyImage->image;
            b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0,
                                 nullptr, 0, nullptr, 1, &b);
            const VkClearColorValue zero{};
            vkCmdClearColorImage(cmd, m_dummyImage->image, VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &b.subresourceRange);
        });
        auto vi = Info<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
        vi.image = m_dummyImage->image;
        vi.viewType = VK_IMAGE_VIEW_TYPE_2D;
        vi.format = VK_FORMAT_R8G8B8A8_UNORM;
        vi.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vkCreateImageView(m_core->device, &vi, nullptr, &m_dummyViews->image);
        auto si = Info<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
        m_dummySampler = std::make_shared<NativeSampler>();
        m_dummySampler->core = m_keepCore;
        vkCreateSampler(m_core->device, &si, nullptr, &m_dummySampler->sampler);
    }

    // Holds an object until the commands now being recorded have run. Flush moves the list into
    // the submission, so an object used again in a later recording has to be kept again.
    void Keep(std::shared_ptr<void> p) { m_keep.push_back(std::move(p)); }

    // Compares whole resources, not mip levels: a view of mip 1 counts as an output while mip 0 of
    // the same texture is a target.
    bool BoundAsOutput(const Resource* r) const
    {
        if (!r) return false;
        for (const auto& t : m_targets)
            if (t && t->GetResource().get() == r) return true;
        // A read-only depth view may be read while it is bound.
        return m_depth && m_depth->GetResource().get() == r && !(m_depth->GetDesc().flags & kDepthViewReadOnlyDepth);
    }

    // Host memory for `size` bytes of upload that no queued command reads:
    // the current ring chunk, else one the queue has finished with. The
    // offset is a multiple of 16 and of `unit` (a texel or block of an image).
    bool Stage(VkDeviceSize size, std::shared_ptr<NativeBuffer>* buffer, VkDeviceSize* offset, uint32_t unit = 16)
    {
        // Grows in steps of 16 until the unit divides it. A unit of 12 bytes tries 16 and 32 and
        // stops at 48; units of 4, 8 and 16 stay at 16.
        VkDeviceSize align = 16;
        while (unit && align % unit) align += 16;
        if (size > kUploadChunkBytes) {
            *buffer = m_core->MakeBuffer(size, 0, true);
            *offset = 0;
            // Such a buffer is outside the ring: the recording holds it, and it is freed after the
            // submission once the caller lets go too.
            if (*buffer) Keep(*buffer);
            return *buffer != nullptr;
        }
        // Rounds the used size up to the alignment: 100 bytes used with an alignment of 48 give
        // offset 144.
        VkDeviceSize at = (m_chunkUsed + align - 1) / align * align;
        if (!m_chunk || at + size > kUploadChunkBytes) {
            // The full chunk is let go first, so that this pointer does not count as a user when
            // the loop looks for chunks held by the ring alone. The recording still keeps it if it
            // has data in it.
            m_chunk.reset();
            Retire(false);
            for (const auto& c : m_chunks)
                if (c.use_count() == 1) m_chunk = c; // only the ring holds it
            if (!m_chunk) {
                // No chunk is free, so the ring grows by one. On failure m_chunk stays null, and
                // the next call tries again.
                m_chunk = m_core->MakeBuffer(kUploadChunkBytes, 0, true);
                if (!m_chunk) return false;
                m_chunks.push_back(m_chunk);
            }
            m_chunkKept = false;
            at = 0;
        }
        m_chunkUsed = at + size;
        // One entry in the keep list is enough for a chunk however many uploads share it. Flush
        // clears the flag, because the next recording needs an entry of its own.
        if (!m_chunkKept) {
            Keep(m_chunk);
            m_chunkKept = true;
        }
        *buffer = m_chunk;
        *offset = at;
        return true;
    }

    // The bindings the bound programs declare, in order.
    std::vector<uint32_t> UsedBindings() const
    {
        // Sorted and without duplicates, so that two sets of programs using the same bindings give
        // equal lists and share one entry in m_layouts.
        std::vector<uint32_t> used;
        for (const StageBinds& s : m_stage)
            if (auto* sh = dynamic_cast<VkShaderObject*>(s.shader.get()))
                for (uint32_t b : sh->bindings)
                    if (b < kBindingCount && std::find(used.begin(), used.end(), b) == used.end()) used.push_back(b);
        std::sort(used.begin(), used.end());
        return used;
    }

    // A set holds exactly the bindings its programs declare: a driver may
    // read every descriptor of a set, so none is left unwritten.
    struct SetLayout {
        VkDescriptorSetLayout set = VK_NULL_HANDLE;
        VkPipelineLayout pipeline = VK_NULL_HANDLE;
    };
    // Finds or makes the layouts for a list of bindings. The pointer stays good because a std::map
    // does not move its entries and none is erased before the destructor. A failure is not stored,
    // so the next draw tries again.
    const SetLayout* LayoutFor(const std::vector<uint32_t>& used)
    {
        if (auto it = m_layouts.find(used); it != m_layouts.end()) return &it->second;
        std::vector<VkDescriptorSetLayoutBinding> bindings;
        for (uint32_t b : used) bindings.push_back({b, BindingType(b), 1, VkShaderStageFlags(BindingStage(b)), nullptr});
        SetLayout l;
        auto li = Info<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
        li.bindingCount = uint32_t(bindings.size());
        li.pBindings = bindings.data();
        if (vkCreateDescriptorSetLayout(m_core->device, &li, nullptr, &l.set) != VK_SUCCESS) return nullptr;
        auto pl = Info<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
        pl.setLayoutCount = 1;
        pl.pSetLayouts = &l.set;
        if (vkCreatePipelineLayout(m_core->device, &pl, nullptr, &l.pipeline) != VK_SUCCESS) {
            // The set layout was made but has no entry in the map yet, so it has to be destroyed
            // here or nothing would.
            vkDestroyDescriptorSetLayout(m_core->device, l.set, nullptr);
            return nullptr;
        }
        return &m_layouts.emplace(used, l).first->second;
    }

    // A descriptor set of a layout from this recording's pools.
    VkDescriptorSet NewDescriptorSet(VkDescriptorSetLayout layout)
    {
        // The first attempt uses the pool taken last, or takes one if the recording has none. If
        // that pool is used up, the second attempt takes another. A failure in the second ends the
        // search, as a newly taken pool is empty.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (m_usedPools.empty() || attempt == 1) {
                VkDescriptorPool pool = VK_NULL_HANDLE;
                if (!m_freePools.empty()) {
                    // Pools on this list were reset by Retire, so their whole capacity is
                    // available.
                    pool = m_freePools.back();
                    m_freePools.pop_back();
                } else {
                    // Room for every binding a set may have, a few sets' worth of each.
                    const VkDescriptorPoolSize sizes[] = {
                        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kSetsPerPool * kConstantSlots},
                        {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, kSetsPerPool * kTextureSlots},
                        {VK_DESCRIPTOR_TYPE_SAMPLER, kSetsPerPool * kSamplerSlots},
                        {VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER, kSetsPerPool}};
                    auto pi = Info<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
                    pi.maxSets = kSetsPerPool;
                    pi.poolSizeCount = uint32_t(std::size(sizes));
                    pi.pPoolSizes = sizes;
                    if (vkCreateDescriptorPool(m_core->device, &pi, nullptr, &pool) != VK_SUCCESS) return VK_NULL_HANDLE;
                }
                m_usedPools.push_back(pool);
            }
            auto ai = Info<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
            ai.descriptorPool = m_usedPools.back();
            ai.descriptorSetCount = 1;
            ai.pSetLayouts = &layout;
            VkDescriptorSet set = VK_NULL_HANDLE;
            if (vkAllocateDescriptorSets(m_core->device, &ai, &set) == VK_SUCCESS) return set;
        }
        return VK_NULL_HANDLE;
    }

    // Returns the open command buffer, opening one when there is none. Null means that no command
    // buffer could be allocated.
    VkCommandBuffer Recording()
    {
        if (m_cmd) return m_cmd;
        // Finished submissions give their command buffers back here, so a new one is allocated
        // only while all others are still in flight.
        Retire(false);
        if (m_free.empty()) {
            auto ai = Info<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
            ai.commandPool = m_pool;
            ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
            ai.commandBufferCount = 1;
            VkCommandBuffer c;
            if (vkAllocateCommandBuffers(m_core->device, &ai, &c) != VK_SUCCESS) return VK_NULL_HANDLE;
            m_free.push_back(c);
        }
        m_cmd = m_free.back();
        m_free.pop_back();
        vkResetCommandBuffer(m_cmd, 0);
        auto bi = Info<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
        bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(m_cmd, &bi);
        // Also orders this buffer after earlier submissions: a barrier covers commands submitted
        // before it on the same queue, so their writes are visible here.
        Barrier();
        return m_cmd;
    }

    // Commands run in recorded order: a full barrier between passes and transfers.
    void Barrier()
    {
        auto mb = Info<VkMemoryBarrier>(VK_STRUCTURE_TYPE_MEMORY_BARRIER);
        mb.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
        mb.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        vkCmdPipelineBarrier(m_cmd, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &mb, 0,
                             nullptr, 0, nullptr);
    }

    // The way into recording copies and clears. The pass must end first, as these commands are not
    // allowed inside one, and the barrier then lets them see what earlier draws and transfers
    // wrote.
    VkCommandBuffer Transfer()
    {
        EndRendering();
        VkCommandBuffer cmd = Recording();
        Barrier();
        return cmd;
    }

    void EndRendering()
    {
        // While this flag is set, m_cmd is open and inside a pass. When it is clear there may be
        // no command buffer at all, so nothing may be recorded here.
        if (!m_rendering) return;
        vkCmdEndRendering(m_cmd);
        m_rendering = false;
        // Placed after the end of the pass because a barrier of this kind is not allowed within
        // dynamic rendering. It lets later commands read what the pass drew.
        Barrier();
    }

    // Closes and submits the recording, if there is one. With wait set it also waits for earlier
    // submissions, even when nothing was being recorded, which is what Map relies on.
    void Flush(bool wait)
    {
        if (m_cmd) {
            EndRendering();
            Barrier();
            vkEndCommandBuffer(m_cmd);
            Submitted s;
            s.cmd = m_cmd;
            // The objects, pools and command buffer now belong to the submission. The moved-from
            // lists are cleared explicitly, because a move leaves a vector in an unspecified
            // state.
            s.keep = std::move(m_keep);
            m_keep.clear();
            s.pools = std::move(m_usedPools);
            m_usedPools.clear();
            m_chunkKept = false;
            // Bound sets do not carry over to another command buffer, and the pool of this set
            // will be reset. Forgetting both makes the next draw write and bind a set of its own.
            m_lastDescriptors.clear();
            m_lastSet = VK_NULL_HANDLE;
            auto fi = Info<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
            vkCreateFence(m_core->device, &fi, nullptr, &s.fence);
            auto si = Info<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
            si.commandBufferCount = 1;
            si.pCommandBuffers = &m_cmd;
            {
                // Vulkan requires the calls on one queue to be kept from overlapping, and the
                // queue belongs to the core, not to this context.
                std::lock_guard<std::mutex> lock(m_core->queueLock);
                if (vkQueueSubmit(m_core->queue, 1, &si, s.fence) != VK_SUCCESS) m_core->Log("a submission failed");
            }
            m_inFlight.push_back(std::move(s));
            m_cmd = VK_NULL_HANDLE;
            m_draws = 0;
        }
        if (wait) Retire(true);
    }

    // Takes back finished submissions, oldest first. With all set it waits for each; otherwise it
    // stops at the first one still running and leaves the later ones for another call.
    void Retire(bool all)
    {
        while (!m_inFlight.empty()) {
            Submitted& s = m_inFlight.front();
            if (all) {
                vkWaitForFences(m_core->device, 1, &s.fence, VK_TRUE, UINT64_MAX);
            } else if (vkGetFenceStatus(m_core->device, s.fence) != VK_SUCCESS) {
                break;
            }
            vkDestroyFence(m_core->device, s.fence, nullptr);
            // The command buffer may be reset and the pools emptied only now that the fence has
            // signalled.
            m_free.push_back(s.cmd);
            for (VkDescriptorPool p : s.pools) {
                vkResetDescriptorPool(m_core->device, p, 0);
                m_freePools.push_back(p);
            }
            // Comes last because s refers to this entry. Erasing it drops the kept references,
            // after which Stage and Map can find chunks and renamed memory unused.
            m_inFlight.erase(m_inFlight.begin());
        }
    }

    // Target formats and size; false when nothing is bound.
    bool Targets(VkFormat* colors, uint32_t* colorCount, VkFormat* depth, VkImageAspectFlags* depthAspect,
                 VkExtent2D* extent, uint32_t* samples) const
    {
        *colorCount = 0;
        *depth = VK_FORMAT_UNDEFINED;
        *depthAspect = 0;
        bool any = false;
        for (uint32_t i = 0; i < kMaxRenderTargets; ++i) {
            // An empty slot below the last bound one stays undefined. With targets 0 and 2 bound,
            // the count is 3 and slot 1 has no format, so that shader output 2 still reaches
            // target 2.
            colors[i] = VK_FORMAT_UNDEFINED;
            if (auto* v = dynamic_cast<VkTargetView*>(m_targets[i].get())) {
                colors[i] = v->format;
                *colorCount = i + 1;
                const TextureDesc& d = std::static_pointer_cast<Texture2D>(v->GetResource())->GetDesc();
                *extent = {std::max(1u, d.width >> v->GetDesc().mipSlice), std::max(1u, d.height >> v->GetDesc().mipSlice)};
                *samples = d.sample.count;
                any = true;
            }
        }
        if (auto* v = dynamic_cast<VkDepthView*>(m_depth.get())) {
            *depth = v->format;
            *depthAspect = v->aspect;
            const TextureDesc& d = std::static_pointer_cast<Texture2D>(v->GetResource())->GetDesc();
            // The size and sample count come from the colour targets when there are any; the depth
            // view supplies them for a depth-only pass.
            if (!any) {
                *extent = {std::max(1u, d.width >> v->GetDesc().mipSlice), std::max(1u, d.height >> v->GetDesc().mipSlice)};
                *samples = d.sample.count;
            }
            any = true;
        }
        return any;
    }

    // Looks up the pipeline for the bound state and makes it on first use. State that goes into
    // the pipeline must also go into the key, or a draw would get one made for other settings;
    // what is listed as dynamic below is left out.
    VkPipeline Pipeline(const VkFormat* colors, uint32_t colorCount, VkFormat depth, VkImageAspectFlags depthAspect,
                        uint32_t samples)
    {
        // A state object that is not bound stands for the default description, so it shares its
        // pipeline with an object of the same settings.
        const BlendStateDesc blend = m_blend ? m_blend->GetDesc() : BlendStateDesc{};
        const DepthStencilStateDesc ds = m_depthState ? m_depthState->GetDesc() : DepthStencilStateDesc{};
        const RasterizerStateDesc rs = m_rasterizer ? m_rasterizer->GetDesc() : RasterizerStateDesc{};
        std::vector<uint32_t> key;
        // Objects enter the key by their id, with 0 for an empty slot. The position in the key
        // tells the stages apart.
        for (const StageBinds& s : m_stage) key.push_back(s.shader ? uint32_t(s.shader->GetId()) : 0u);
        key.push_back(m_layout ? uint32_t(m_layout->GetId()) : 0u);
        key.push_back(uint32_t(m_topology));
        key.push_back(blend.alphaToCoverage);
        key.push_back(blend.independentBlend);
        for (const TargetBlendDesc& t : blend.target) {
            key.insert(key.end(), {t.blendEnable, uint32_t(t.srcBlend), uint32_t(t.destBlend), uint32_t(t.blendOp),
                                   uint32_t(t.srcBlendAlpha), uint32_t(t.destBlendAlpha), uint32_t(t.blendOpAlpha),
                                   t.writeMask});
        }
        key.insert(key.end(), {ds.depthEnable, uint32_t(ds.depthWriteMask), uint32_t(ds.depthFunc), ds.stencilEnable,
                               ds.stencilReadMask, ds.stencilWriteMask});
        for (const StencilFaceDesc& f : {ds.front, ds.back})
            key.insert(key.end(), {uint32_t(f.failOp), uint32_t(f.depthFailOp), uint32_t(f.passOp), uint32_t(f.func)});
        // The bits are copied because a numeric conversion would lose information: slope biases of
        // 0.25 and 0.5 would both become 0 and share a pipeline.
        uint32_t bias[3];
        std::memcpy(&bias[0], &rs.depthBias, 4);
        std::memcpy(&bias[1], &rs.depthBiasClamp, 4);
        std::memcpy(&bias[2], &rs.slopeScaledDepthBias, 4);
        key.insert(key.end(), {uint32_t(rs.fillMode), uint32_t(rs.cullMode), rs.frontCounterClockwise, bias[0], bias[1],
                               bias[2], rs.depthClipEnable, rs.multisampleEnable, rs.antialiasedLineEnable});
        key.push_back(m_sampleMask);
        // The whole array goes in, with undefined for unused slots, so the key has the same length
        // whatever the number of targets.
        key.insert(key.end(), colors, colors + kMaxRenderTargets);
        key.insert(key.end(), {uint32_t(depth), samples});
        if (auto it = m_pipelines.find(key); it != m_pipelines.end()) return it->second;

        std::vector<VkPipelineShaderStageCreateInfo> stages;
        // In the order of the indices of m_stage: vertex, pixel (Vulkan's fragment) and geometry.
        const VkShaderStageFlagBits bits[kShaderStageCount] = {VK_SHADER_STAGE_VERTEX_BIT, VK_SHADER_STAGE_FRAGMENT_BIT,
                                                               VK_SHADER_STAGE_GEOMETRY_BIT};
        for (uint32_t s = 0; s < kShaderStageCount; ++s) {
            auto* sh = dynamic_cast<VkShaderObject*>(m_stage[s].shader.get());
            // An empty stage is left out, so a draw without a pixel shader, such as a depth-only
            // one, gets a pipeline without that stage.
            if (!sh) continue;
            auto si = Info<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
            si.stage = bits[s];
            si.module = sh->native->module;
            si.pName = sh->entry.c_str();
            stages.push_back(si);
        }
        std::vector<VkVertexInputAttributeDescription> attributes;
        std::vector<VkVertexInputBindingDescription> bindings;
        if (auto* layout = dynamic_cast<VkInputLayoutObject*>(m_layout.get())) {
            const auto& elements = layout->GetElements();
            for (std::size_t i = 0; i < elements.size(); ++i) {
                const InputElement& e = elements[i];
                // The shader location was worked out when the layout was made; locations and
                // elements run in parallel, so the same index serves both.
                attributes.push_back({layout->locations[i], e.inputSlot, MapFormat(e.format, false).format, e.byteOffset});
                const bool known = std::any_of(bindings.begin(), bindings.end(),
                                               [&](const VkVertexInputBindingDescription& b) { return b.binding == e.inputSlot; });
                // Several elements may read from one slot, but Vulkan wants each binding described
                // once. The slot's first element decides whether it advances per vertex or per
                // instance, and the stride of 0 is replaced at draw time.
                if (!known)
                    bindings.push_back({e.inputSlot, 0,
                                        e.slotClass == InputClass::PerInstance ? VK_VERTEX_INPUT_RATE_INSTANCE
                                                                               : VK_VERTEX_INPUT_RATE_VERTEX});
            }
        }
        auto vi = Info<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
        vi.vertexBindingDescriptionCount = uint32_t(bindings.size());
        // The create info points into these vectors and into the locals below, so they must
        // neither grow nor go away before the pipeline is created.
        vi.pVertexBindingDescriptions = bindings.data();
        vi.vertexAttributeDescriptionCount = uint32_t(attributes.size());
        vi.pVertexAttributeDescriptions = attributes.data();
        auto ia = Info<VkPipelineInputAssemblyStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
        ia.topology = TopologyOf(m_topology);
        // Indexed strips restart at the all-ones index, as on Direct3D 11.
        ia.primitiveRestartEnable = StripTopology(m_topology);
        // The counts stay 0 because viewports and scissors are set together with their number at
        // draw time.
        auto vp = Info<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
        auto ra = Info<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
        // Clamping is the counterpart of clipping switched off. On a device without the feature,
        // clipping stays on.
        ra.depthClampEnable = !rs.depthClipEnable && m_core->features.depthClamp;
        // Wireframe needs a device feature as well; without it the triangles are filled.
        ra.polygonMode = rs.fillMode == FillMode::Wireframe && m_core->features.fillModeNonSolid ? VK_POLYGON_MODE_LINE
                                                                                                 : VK_POLYGON_MODE_FILL;
        ra.cullMode = rs.cullMode == CullMode::Front  ? VK_CULL_MODE_FRONT_BIT
                      : rs.cullMode == CullMode::Back ? VK_CULL_MODE_BACK_BIT
                                                      : VK_CULL_MODE_NONE;
        // The viewport flip keeps the image upright, and with it the
        // winding as seen on the target: Direct3D's clockwise stays clockwise.
        ra.frontFace = rs.frontCounterClockwise ? VK_FRONT_FACE_COUNTER_CLOCKWISE : VK_FRONT_FACE_CLOCKWISE;
        // A clamp value alone has nothing to limit, so it does not switch the bias on.
        ra.depthBiasEnable = rs.depthBias != 0 || rs.slopeScaledDepthBias != 0.0f;
        ra.depthBiasConstantFactor = float(rs.depthBias);
        ra.depthBiasClamp = m_core->features.depthBiasClamp ? rs.depthBiasClamp : 0.0f;
        ra.depthBiasSlopeFactor = rs.slopeScaledDepthBias;
        ra.lineWidth = 1.0f;
        auto ms = Info<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
        // Vulkan's flag for a sample count has the value of the count itself: 4 samples are the
        // bit 4.
        ms.rasterizationSamples = VkSampleCountFlagBits(samples);
        // One 32-bit word is enough for up to 32 samples, more than a single word of mask would
        // need for counts such as 4 or 8.
        const VkSampleMask mask = m_sampleMask;
        ms.pSampleMask = &mask;
        ms.alphaToCoverageEnable = blend.alphaToCoverage;
        auto dsi = Info<VkPipelineDepthStencilStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
        // A target format may hold depth, stencil or both. Tests are switched off for the part it
        // lacks, whatever the state object asks for.
        const bool hasDepth = depthAspect & VK_IMAGE_ASPECT_DEPTH_BIT, hasStencil = depthAspect & VK_IMAGE_ASPECT_STENCIL_BIT;
        dsi.depthTestEnable = ds.depthEnable && hasDepth;
        // Writing depends on the depth test: with the test disabled nothing is written, even if
        // the write mask says so.
        dsi.depthWriteEnable = ds.depthEnable && hasDepth && ds.depthWriteMask == DepthWriteMask::All;
        dsi.depthCompareOp = CompareOf(ds.depthFunc);
        dsi.stencilTestEnable = ds.stencilEnable && hasStencil;
        // Both faces share the read and write masks, as in the state description. The reference
        // value is dynamic and therefore not filled in.
        auto face = [&](const StencilFaceDesc& f) {
            VkStencilOpState s{};
            s.failOp = StencilOpOf(f.failOp);
            s.passOp = StencilOpOf(f.passOp);
            s.depthFailOp = StencilOpOf(f.depthFailOp);
            s.compareOp = CompareOf(f.func);
            s.compareMask = ds.stencilReadMask;
            s.writeMask = ds.stencilWriteMask;
            return s;
        };
        dsi.front = face(ds.front);
        dsi.back = face(ds.back);
        dsi.maxDepthBounds = 1.0f;
        VkPipelineColorBlendAttachmentState attach[kMaxRenderTargets]{};
        for (uint32_t i = 0; i < colorCount; ++i) {
            // Without independent blending the first target's settings serve for each attachment,
            // so the other entries of the description have no effect on the image.
            const TargetBlendDesc& t = blend.target[blend.independentBlend ? i : 0];
            VkPipelineColorBlendAttachmentState& a = attach[i];
            a.blendEnable = t.blendEnable;
            a.srcColorBlendFactor = BlendFactorOf(t.srcBlend);
            a.dstColorBlendFactor = BlendFactorOf(t.destBlend);
            a.colorBlendOp = BlendOpOf(t.blendOp);
            a.srcAlphaBlendFactor = BlendFactorOf(t.srcBlendAlpha);
            a.dstAlphaBlendFactor = BlendFactorOf(t.destBlendAlpha);
            a.alphaBlendOp = BlendOpOf(t.blendOpAlpha);
            // Keeps the four channel bits, red 1, green 2, blue 4 and alpha 8; a mask of 0x1F
            // becomes 0xF.
            a.colorWriteMask = t.writeMask & 0xF;
        }
        auto cb = Info<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
        cb.attachmentCount = colorCount;
        cb.pAttachments = attach;
        // These are set by PrepareDraw for each draw. Strides among them mean that buffers of
        // different strides can share a pipeline.
        const VkDynamicState dyn[] = {VK_DYNAMIC_STATE_VIEWPORT_WITH_COUNT, VK_DYNAMIC_STATE_SCISSOR_WITH_COUNT,
                                      VK_DYNAMIC_STATE_BLEND_CONSTANTS, VK_DYNAMIC_STATE_STENCIL_REFERENCE,
                                      VK_DYNAMIC_STATE_VERTEX_INPUT_BINDING_STRIDE};
        auto dy = Info<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
        dy.dynamicStateCount = uint32_t(std::size(dyn));
        dy.pDynamicStates = dyn;
        auto ri = Info<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
        // The formats must agree with the attachments PrepareDraw begins the pass with. Both come
        // from one call of Targets, and both split depth and stencil by the same aspect bits.
        ri.colorAttachmentCount = colorCount;
        ri.pColorAttachmentFormats = colors;
        ri.depthAttachmentFormat = hasDepth ? depth : VK_FORMAT_UNDEFINED;
        ri.stencilAttachmentFormat = hasStencil ? depth : VK_FORMAT_UNDEFINED;
        auto pi = Info<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
        pi.pNext = &ri;
        pi.stageCount = uint32_t(stages.size());
        pi.pStages = stages.data();
        pi.pVertexInputState = &vi;
        pi.pInputAssemblyState = &ia;
        pi.pViewportState = &vp;
        pi.pRasterizationState = &ra;
        pi.pMultisampleState = &ms;
        pi.pDepthStencilState = &dsi;
        pi.pColorBlendState = &cb;
        pi.pDynamicState = &dy;
        // BindDescriptors derives its list in the same way, so its set fits this pipeline's
        // layout. The list needs no place in the key, as it follows from the programs.
        const SetLayout* layout = LayoutFor(UsedBindings());
        if (!layout) return VK_NULL_HANDLE;
        pi.layout = layout->pipeline;
        VkPipeline p = VK_NULL_HANDLE;
        if (vkCreateGraphicsPipelines(m_core->device, VK_NULL_HANDLE, 1, &pi, nullptr, &p) != VK_SUCCESS) {
            m_core->Log("a pipeline could not be made");
            p = VK_NULL_HANDLE;
        }
        // A failure is stored as well: later draws with this state are dropped without trying or
        // logging again.
        m_pipelines.emplace(std::move(key), p);
        return p;
    }

    // Brings the command buffer to the point where a draw command can be recorded, or returns null
    // when the draw cannot be made. Checks that need no recording come first; then the pass is
    // begun if needed, and dynamic state, buffers and descriptors are set.
    VkCommandBuffer PrepareDraw(bool indexed)
    {
        // A vertex shader, a viewport and a topology are the least a draw needs; without one of
        // them it is dropped without a message.
        if (!m_stage[0].shader || m_viewports.empty() || m_topology == Topology::Undefined) return VK_NULL_HANDLE;
        // A long run of draws is handed to the queue; the next pass loads what it drew.
        if (m_draws >= kFlushAfterDraws) Flush(false);
        if (indexed && !m_ib) return VK_NULL_HANDLE;
        // Refuses an element that reaches past its slot's stride. One at byte 12 with 8 bytes ends
        // at 20, so a stride of 16 is refused and 20 is accepted. The sum is 64 bits wide so that
        // a large offset cannot wrap, and a slot without a buffer is not checked.
        if (const auto& layout = m_layout) {
            for (const InputElement& e : layout->GetElements()) {
                const uint64_t end = uint64_t(e.byteOffset) + GetFormatInfo(e.format).bitsPerPixel / 8;
                if (m_vb[e.inputSlot] && end > m_vbStride[e.inputSlot]) {
                    m_core->Log("a draw is refused: input element " + e.semanticName + std::to_string(e.semanticIndex) +
                                " ends at byte " + std::to_string(end) + ", past the stride " +
                                std::to_string(m_vbStride[e.inputSlot]) + " of slot " + std::to_string(e.inputSlot));
                    return VK_NULL_HANDLE;
                }
            }
        }
        VkFormat colors[kMaxRenderTargets];
        uint32_t colorCount = 0, samples = 1;
        VkFormat depth;
        VkImageAspectFlags depthAspect;
        VkExtent2D extent{};
        if (!Targets(colors, &colorCount, &depth, &depthAspect, &extent, &samples)) return VK_NULL_HANDLE;
        // Looked up before the recording is opened, so that a draw without a pipeline neither
        // opens a command buffer nor begins a pass.
        const VkPipeline pipeline = Pipeline(colors, colorCount, depth, depthAspect, samples);
        if (!pipeline) return VK_NULL_HANDLE;
        VkCommandBuffer cmd = Recording();
        if (!cmd) return VK_NULL_HANDLE;
        // One pass serves consecutive draws until new targets, a transfer or a submission ends it.
        // Since Flush ends it, each command buffer that draws begins its own pass and keeps the
        // attachments itself.
        if (!m_rendering) {
            VkRenderingAttachmentInfo ca[kMaxRenderTargets]{};
            for (uint32_t i = 0; i < colorCount; ++i) {
                ca[i].sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
                // An empty slot below the last bound one keeps a null view, and what a shader
                // writes to it is discarded.
                if (auto* v = dynamic_cast<VkTargetView*>(m_targets[i].get())) {
                    ca[i].imageView = v->native->image;
                    Keep(v->native);
                    // The view and the image are separate native objects, so both are kept.
                    Keep(As<VkTextureObject>(v->GetResource())->image);
                }
                ca[i].imageLayout = VK_IMAGE_LAYOUT_GENERAL;
                // A pass may be resumed after a clear, a copy or a submission, so earlier contents
                // are loaded; not loading them would lose what was drawn or cleared before.
                ca[i].loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
                ca[i].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
            }
            auto da = Info<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
            if (auto* v = dynamic_cast<VkDepthView*>(m_depth.get())) {
                da.imageView = v->native->image;
                da.imageLayout = VK_IMAGE_LAYOUT_GENERAL;
                da.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
                da.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
                Keep(v->native);
                Keep(As<VkTextureObject>(v->GetResource())->image);
            }
            auto ri = Info<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
            ri.renderArea = {{0, 0}, extent};
            ri.layerCount = 1;
            ri.colorAttachmentCount = colorCount;
            ri.pColorAttachments = ca;
            // Attached under the same tests as in Pipeline. A format with both parts uses one
            // description for the two.
            if (depthAspect & VK_IMAGE_ASPECT_DEPTH_BIT) ri.pDepthAttachment = &da;
            if (depthAspect & VK_IMAGE_ASPECT_STENCIL_BIT) ri.pStencilAttachment = &da;
            vkCmdBeginRendering(cmd, &ri);
            m_rendering = true;
        }
        // Repeated for each draw, since no record is kept of the pipeline bound last.
        vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);

        // Clip space y is flipped through the viewport, so what Direct3D
        // draws upright stays upright; depth 0..1 is the same in both.
        std::vector<VkViewport> vps;
        // A viewport at y 0 with height 720 becomes y 720 with height -720. Clip space y of +1
        // then lands at 720 - 360 - 360 = 0, the top row.
        for (const Viewport& v : m_viewports)
            vps.push_back({v.x, v.y + v.height, v.width, -v.height, v.minDepth, v.maxDepth});
        vkCmdSetViewportWithCount(cmd, uint32_t(vps.size()), vps.data());
        const bool scissor = m_rasterizer && m_rasterizer->GetDesc().scissorEnable;
        std::vector<VkRect2D> rects;
        // Vulkan needs as many scissor rectangles as viewports, so one is made for each, whether
        // or not the test is enabled.
        for (std::size_t i = 0; i < vps.size(); ++i) {
            // With the test off, the rectangle is the whole target, since Vulkan has no switch to
            // disable scissoring.
            VkRect2D r{{0, 0}, extent};
            if (scissor) {
                if (i < m_scissors.size()) {
                    const ScissorRect& s = m_scissors[i];
                    // Vulkan refuses negative offsets, so the rectangle is cut at 0: left -10 with
                    // right 50 gives offset 0 and width 50. A right side at or before the left
                    // gives width 0, and nothing is drawn.
                    const int32_t l = std::max(0, s.left), t = std::max(0, s.top);
                    r.offset = {l, t};
                    r.extent = {uint32_t(std::max(0, s.right - l)), uint32_t(std::max(0, s.bottom - t))};
                } else {
                    // With the test on, a viewport without a rectangle gets an empty one and draws
                    // nothing.
                    r.extent = {0, 0};
                }
            }
            rects.push_back(r);
        }
        vkCmdSetScissorWithCount(cmd, uint32_t(rects.size()), rects.data());
        vkCmdSetBlendConstants(cmd, m_blendFactor);
        vkCmdSetStencilReference(cmd, VK_STENCIL_FACE_FRONT_AND_BACK, m_stencilRef);

        if (auto* layout = dynamic_cast<VkInputLayoutObject*>(m_layout.get())) {
            // Each slot is bound once, however many elements read from it.
            std::vector<uint32_t> slots;
            for (const InputElement& e : layout->GetElements())
                if (std::find(slots.begin(), slots.end(), e.inputSlot) == slots.end()) slots.push_back(e.inputSlot);
            for (uint32_t slot : slots) {
                auto* b = dynamic_cast<VkBufferObject*>(m_vb[slot].get());
                const VkBuffer buffer = b ? b->native->buffer : m_dummyBuffer->buffer;
                // An empty slot has stride 0, so each vertex reads the same place in the dummy
                // buffer.
                const VkDeviceSize offset = b ? m_vbOffset[slot] : 0, stride = b ? m_vbStride[slot] : 0;
                vkCmdBindVertexBuffers2(cmd, slot, 1, &buffer, &offset, nullptr, &stride);
                // Kept with each draw, because a discarding Map may have given the buffer new
                // memory since the last one.
                if (b) Keep(b->native);
            }
        }
        if (indexed) {
            auto* b = dynamic_cast<VkBufferObject*>(m_ib.get());
            vkCmdBindIndexBuffer(cmd, b->native->buffer, m_ibOffset,
                                 m_ibFormat == Format::R16_Uint ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32);
            Keep(b->native);
        }
        // A failure drops the draw. The state recorded above does no more than wait for the next
        // draw, which sets it again.
        if (!BindDescriptors(cmd)) return VK_NULL_HANDLE;
        ++m_draws;
        return cmd;
    }

    // Writes the bindings the bound programs declare into a new set, unless
    // the set bound last in this recording already holds the same.
    bool BindDescriptors(VkCommandBuffer cmd)
    {
        const std::vector<uint32_t> used = UsedBindings();
        // Sized in advance because the writes below point into these arrays; growing them step by
        // step would move the elements and leave the pointers dangling.
        std::vector<VkDescriptorBufferInfo> buffers(used.size());
        std::vector<VkDescriptorImageInfo> images(used.size());
        std::vector<VkBufferView> texels(used.size());
        std::vector<VkWriteDescriptorSet> writes;
        std::vector<uint64_t> handles;
        std::vector<std::shared_ptr<void>> keep;
        for (std::size_t k = 0; k < used.size(); ++k) {
            const uint32_t b = used[k];
            auto w = Info<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
            w.dstBinding = b;
            w.descriptorCount = 1;
            uint64_t handle = 0;
            if (b == kBindingStructured) {
                texels[k] = m_dummyViews->buffer;
                // The structured binding is read from the vertex stage's slot. A view of a texture
                // there does not fit the descriptor, so the dummy stays.
                if (auto* v = dynamic_cast<VkShaderView*>(m_stage[0].views[kStructuredSlot].get()); v && v->buffer) {
                    texels[k] = v->native->buffer;
                    keep.push_back(v->native);
                    keep.push_back(As<VkBufferObject>(v->GetResource())->native);
                }
                w.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER;
                w.pTexelBufferView = &texels[k];
                handle = uint64_t(texels[k]);
            } else if (b < kBindingStructured) {
                // Each stage has a block of kStageBindings numbers, holding constants first, then
                // textures, then samplers. Binding kStageBindings + 2 is thus number 2 of stage 1.
                const uint32_t stage = b / kStageBindings, r = b % kStageBindings;
                if (stage == uint32_t(ShaderStage::Geometry) && !m_core->features.geometryShader) continue;
                const StageBinds& binds = m_stage[stage];
                if (r < kConstantSlots) {
                    auto* cb = dynamic_cast<VkBufferObject*>(binds.constants[r].get());
                    buffers[k] = cb ? VkDescriptorBufferInfo{cb->native->buffer, 0, cb->GetDesc().byteWidth}
                                    : VkDescriptorBufferInfo{m_dummyBuffer->buffer, 0, kMaxConstantBufferBytes};
                    if (cb) keep.push_back(cb->native);
                    w.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
                    w.pBufferInfo = &buffers[k];
                    handle = uint64_t(buffers[k].buffer);
                } else if (r < kConstantSlots + kTextureSlots) {
                    auto* v = dynamic_cast<VkShaderView*>(binds.views[r - kConstantSlots].get());
                    // A buffer view in a texture slot does not fit a sampled-image descriptor and
                    // is replaced by the dummy, as an empty slot is.
                    const bool ok = v && !v->buffer;
                    images[k] = {VK_NULL_HANDLE, ok ? v->native->image : m_dummyViews->image, VK_IMAGE_LAYOUT_GENERAL};
                    if (ok) {
                        keep.push_back(v->native);
                        keep.push_back(As<VkTextureObject>(v->GetResource())->image);
                    }
                    w.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
                    w.pImageInfo = &images[k];
                    handle = uint64_t(images[k].imageView);
                } else {
                    auto* sm = dynamic_cast<VkSamplerObject*>(binds.samplers[r - kConstantSlots - kTextureSlots].get());
                    images[k] = {sm ? sm->native->sampler : m_dummySampler->sampler, VK_NULL_HANDLE,
                                 VK_IMAGE_LAYOUT_UNDEFINED};
                    // Collected in a local list for now: if the last set is used again, the
                    // recording already keeps these objects.
                    if (sm) keep.push_back(sm->native);
                    w.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLER;
                    w.pImageInfo = &images[k];
                    handle = uint64_t(images[k].sampler);
                }
            } else {
                continue;
            }
            writes.push_back(w);
            // The number goes in beside the handle, so that one object bound at two places gives
            // different lists.
            handles.insert(handles.end(), {b, handle});
        }
        // Programs without bindings need no set. Comparing bare handles is enough within a
        // recording: the objects of the last set are kept, so none of their handles can be freed
        // and given to a new object.
        if (writes.empty() || (m_lastSet && handles == m_lastDescriptors)) return true;
        const SetLayout* layout = LayoutFor(used);
        const VkDescriptorSet set = layout ? NewDescriptorSet(layout->set) : VK_NULL_HANDLE;
        if (!set) {
            m_core->Log("no descriptor set for a draw");
            return false;
        }
        // The set is allocated only once it is known to be needed, so the writes get their
        // destination here.
        for (VkWriteDescriptorSet& w : writes) w.dstSet = set;
        // A new set is written each time instead of changing the old one, which earlier draws in
        // this recording still refer to. The write comes before the bind, since a plain set may
        // not be updated after it is bound.
        vkUpdateDescriptorSets(m_core->device, uint32_t(writes.size()), writes.data(), 0, nullptr);
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout->pipeline, 0, 1, &set, 0, nullptr);
        for (auto& p : keep) Keep(std::move(p));
        m_lastSet = set;
        m_lastDescriptors = std::move(handles);
        return true;
    }

    Core* m_core;
    // Declared before the native objects below, and so destroyed after them.
    std::shared_ptr<Core> m_keepCore;
    VkCommandPool m_pool = VK_NULL_HANDLE;
    // Null while nothing is being recorded; Recording opens it and Flush hands it over.
    VkCommandBuffer m_cmd = VK_NULL_HANDLE;
    // Command buffers that no submission uses, ready to be reset and recorded again.
    std::vector<VkCommandBuffer> m_free;
    // Oldest first, the order in which Retire looks at the fences.
    std::vector<Submitted> m_inFlight;
    // Objects the open recording uses. Stage may add to it before the command buffer is opened;
    // the next submission then takes them along.
    std::vector<std::shared_ptr<void>> m_keep;
    std::vector<VkDescriptorPool> m_freePools;
    std::vector<VkDescriptorPool> m_usedPools; // by the recording
    VkDescriptorSet m_lastSet = VK_NULL_HANDLE; // bound last in the recording
    std::vector<uint64_t> m_lastDescriptors;    // (binding, handle) pairs it holds
    std::vector<std::shared_ptr<NativeBuffer>> m_chunks; // the upload ring
    std::shared_ptr<NativeBuffer> m_chunk;                // the chunk being filled
    // Bytes taken from the start of m_chunk, including the gaps left by alignment. It has no
    // meaning while m_chunk is null.
    VkDeviceSize m_chunkUsed = 0;
    bool m_chunkKept = false; // by the recording
    bool m_rendering = false;
    // Draws prepared since the last submission; those that were refused are not counted.
    std::size_t m_draws = 0;
    // Grows with each new combination of state and is emptied by the destructor alone, so state
    // that varies freely belongs in the dynamic states and not in the key.
    std::unordered_map<std::vector<uint32_t>, VkPipeline, KeyHash> m_pipelines;
    std::map<std::vector<uint32_t>, SetLayout> m_layouts; // by the bindings they hold

    std::shared_ptr<NativeBuffer> m_dummyBuffer;
    std::shared_ptr<NativeImage> m_dummyImage;
    std::shared_ptr<NativeView> m_dummyViews;
    std::shared_ptr<NativeSampler> m_dummySampler;

    Ref<InputLayout> m_layout;
    Ref<Buffer> m_vb[kMaxVertexBuffers];
    // In bytes, and parallel to m_vb, as the offsets are.
    uint32_t m_vbStride[kMaxVertexBuffers] = {};
    uint32_t m_vbOffset[kMaxVertexBuffers] = {};
    Ref<Buffer> m_ib;
    Format m_ibFormat = Format::Unknown;
    uint32_t m_ibOffset = 0;
    Topology m_topology = Topology::Undefined;
    // Indexed by the number of the shader stage; index 0 is the vertex stage, without which
    // nothing is drawn.
    StageBinds m_stage[kShaderStageCount];
    Ref<RasterizerState> m_rasterizer;
    std::vector<Viewport> m_viewports;
    std::vector<ScissorRect> m_scissors;
    // May have gaps: an empty slot between bound ones is kept as one, and Targets counts up to the
    // last that is bound.
    Ref<RenderTargetView> m_targets[kMaxRenderTargets];
    Ref<DepthStencilView> m_depth;
    Ref<BlendState> m_blend;
    float m_blendFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_sampleMask = 0xFFFFFFFFu;
    Ref<DepthStencilState> m_depthState;
    uint32_t m_stencilRef = 0;
};

} // namespace

// The context shares ownership of the core through keep, while core is the pointer it works with,
// so both must name the same object.
Ref<Context> MakeContext(Core* core, std::shared_ptr<Core> keep)
{
    return std::make_shared<VulkanContext>(core, std::move(keep));
}

// Submits without waiting for the result. A null context, or one of another back end, is ignored.
void SubmitContext(Context* context)
{
    if (auto* c = dynamic_cast<VulkanContext*>(context)) c->Submit();
}

// Counts the cached keys, those whose pipeline could not be made included; 0 for a context that is
// not of this back end.
std::size_t ContextPipelineCount(Context* context)
{
    auto* c = dynamic_cast<VulkanContext*>(context);
    return c ? c->PipelineCount() : 0;
}

} // namespace pel::gfx::vulkan
