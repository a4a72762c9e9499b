// The Vulkan device: instance and adapter, resources, views, state objects
// and programs. Creation runs on any thread; every upload goes through the
// queue lock, as the context's submissions do.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/gfx/shadertranslator.h"
#include "platform/gfx/vulkanparts.h"

namespace pel::gfx::vulkan {

// Wraps the Vulkan device behind the engine's Device interface. MakeCore builds a Core holding the
// instance, adapter, logical device, queue and upload pool. VulkanDevice then turns descriptions
// into native handles wrapped in shared objects. A wrapper gets its core pointer once its handle
// exists, so its destructor knows whether there is something to destroy, and that shared pointer
// keeps the VkDevice alive until the last resource is gone. Initial data goes through a
// host-visible buffer and Core::RunNow, which records, submits and waits under the queue lock.
NativeBuffer::~NativeBuffer()
{
    // A null core means vkCreateBuffer did not succeed, so no handle exists. Once core is set, the
    // later steps of MakeBuffer may still have failed, and this destructor is what cleans up after
    // them.
    if (!core) return;
    if (mapped) vkUnmapMemory(core->device, memory);
    vkDestroyBuffer(core->device, buffer, nullptr);
    vkFreeMemory(core->device, memory, nullptr);
}

NativeImage::~NativeImage()
{
    // CreateTexture2D sets core straight after vkCreateImage, so an early return from a later
    // step, such as a failed allocation or rejected initial data, releases the image here. The
    // image goes before the memory it is bound to.
    if (!core) return;
    vkDestroyImage(core->device, image, nullptr);
    vkFreeMemory(core->device, memory, nullptr);
}

NativeView::~NativeView()
{
    // A view holds either an image view or a buffer view, depending on which branch of the create
    // call made it, so each handle is tested on its own.
    if (!core) return;
    if (image) vkDestroyImageView(core->device, image, nullptr);
    if (buffer) vkDestroyBufferView(core->device, buffer, nullptr);
}

NativeSampler::~NativeSampler()
{
    if (core) vkDestroySampler(core->device, sampler, nullptr);
}

NativeModule::~NativeModule()
{
    if (core) vkDestroyShaderModule(core->device, module, nullptr);
}

// Appends to the list that Messages copies and echoes the line to stderr. The lock spans both, so
// the two outputs keep the same order when several threads log. A caller must not already hold
// logLock, since std::mutex is not recursive.
void Core::Log(const std::string& line)
{
    std::lock_guard<std::mutex> lock(logLock);
    log.push_back(line);
    std::fprintf(stderr, "vulkan: %s\n", line.c_str());
}

// Runs once the last native wrapper has dropped its reference, so no buffer, image or view made
// here is left on the device. It also tears down a Core that MakeCore gave up on halfway, hence
// the tests on device and instance.
Core::~Core()
{
    if (device) {
        // Vulkan requires the queue's work to be finished before the device is destroyed. The
        // order after that is fixed too: pool before device, device before instance.
        vkDeviceWaitIdle(device);
        vkDestroyCommandPool(device, uploadPool, nullptr);
        vkDestroyDevice(device, nullptr);
    }
    if (instance) vkDestroyInstance(instance, nullptr);
}

// Single entry for device memory, so that the counter behind MemoryAllocations sees buffers and
// images alike. Only successes count, and freeing memory does not lower the number. Relaxed order
// is enough because nothing else is synchronised through the counter.
VkResult Core::Allocate(const VkMemoryAllocateInfo& info, VkDeviceMemory* memory)
{
    const VkResult r = vkAllocateMemory(device, &info, nullptr, memory);
    if (r == VK_SUCCESS) allocations.fetch_add(1, std::memory_order_relaxed);
    return r;
}

// Returns the first memory type that the resource accepts (its bit is set in bits) and that has at
// least the wanted flags, or -1. With bits 0b0110, type 0 is skipped whatever its flags, and types
// 1 and 2 are tested in turn. A want of 0 accepts the first permitted type.
int32_t Core::MemoryType(uint32_t bits, VkMemoryPropertyFlags want) const
{
    for (uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        if ((bits & (1u << i)) && (memory.memoryTypes[i].propertyFlags & want) == want) return int32_t(i);
    }
    return -1;
}

// Creates a buffer, allocates and binds its memory and, if hostVisible, maps it for the buffer's
// whole life. A null result means some step failed; whatever had been made by then is released by
// the NativeBuffer destructor.
std::shared_ptr<NativeBuffer> Core::MakeBuffer(VkDeviceSize size, VkBufferUsageFlags usage, bool hostVisible)
{
    auto info = Info<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    // Vulkan rejects a buffer of size zero. A request for 2 bytes makes a 4-byte buffer, while
    // b->size below still records 2.
    info.size = std::max<VkDeviceSize>(size, 4);
    // Both transfer directions are added whatever the caller asks for, so Upload can copy into any
    // buffer and a staging buffer made with usage 0 can still be a copy source.
    info.usage = usage | VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    auto b = std::make_shared<NativeBuffer>();
    if (vkCreateBuffer(device, &info, nullptr, &b->buffer) != VK_SUCCESS) return nullptr;
    b->core = shared_from_this();
    b->size = size;
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(device, b->buffer, &req);
    // Coherent memory lets the CPU write through the mapped pointer without flushing ranges; the
    // upload paths do a plain memcpy and rely on that.
    const VkMemoryPropertyFlags want = hostVisible
                                           ? VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT
                                           : VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    int32_t type = MemoryType(req.memoryTypeBits, want);
    // Device-local memory is a preference, so any permitted type will do when there is none. A
    // host-visible buffer gets no such fallback, because it has to be mapped below.
    if (type < 0 && !hostVisible) type = MemoryType(req.memoryTypeBits, 0);
    if (type < 0) return nullptr;
    auto alloc = Info<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    alloc.allocationSize = req.size;
    alloc.memoryTypeIndex = uint32_t(type);
    if (Allocate(alloc, &b->memory) != VK_SUCCESS) return nullptr;
    if (vkBindBufferMemory(device, b->buffer, b->memory, 0) != VK_SUCCESS) return nullptr;
    if (hostVisible && vkMapMemory(device, b->memory, 0, VK_WHOLE_SIZE, 0, &b->mapped) != VK_SUCCESS) return nullptr;
    return b;
}

// Records commands through the callback, submits them and blocks until the GPU has finished, so
// the caller may free its staging buffer as soon as this returns. Returns false if the command
// buffer or fence cannot be made, or if the submission or the wait fails.
bool Core::RunNow(const std::function<void(VkCommandBuffer)>& record)
{
    // Held from allocation to release, because Vulkan wants both the command pool and the queue
    // used by one thread at a time. The callback must therefore not call RunNow itself: it would
    // deadlock on this mutex.
    std::lock_guard<std::mutex> lock(queueLock);
    auto ai = Info<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    ai.commandPool = uploadPool;
    ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    ai.commandBufferCount = 1;
    VkCommandBuffer cmd;
    if (vkAllocateCommandBuffers(device, &ai, &cmd) != VK_SUCCESS) return false;
    auto bi = Info<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(cmd, &bi);
    record(cmd);
    vkEndCommandBuffer(cmd);
    auto fi = Info<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    VkFence fence;
    bool ok = vkCreateFence(device, &fi, nullptr, &fence) == VK_SUCCESS;
    if (ok) {
        auto si = Info<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
        si.commandBufferCount = 1;
        si.pCommandBuffers = &cmd;
        ok = vkQueueSubmit(queue, 1, &si, fence) == VK_SUCCESS &&
             vkWaitForFences(device, 1, &fence, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
        vkDestroyFence(device, fence, nullptr);
    }
    vkFreeCommandBuffers(device, uploadPool, 1, &cmd);
    return ok;
}

namespace {

// Images stay in the general layout for their whole life, so every command
// may use them without layout tracking; a full barrier orders the commands.
void ToGeneral(VkCommandBuffer cmd, VkImage image, VkImageAspectFlags aspect)
{
    auto b = Info<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
    b.srcAccessMask = 0;
    b.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    // An undefined old layout lets the driver discard the contents, so this is for an image that
    // holds nothing yet. It has to run before the first copy or draw that names the general
    // layout.
    b.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    b.newLayout = VK_IMAGE_LAYOUT_GENERAL;
    b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.image = image;
    // For a combined depth and stencil image the aspect must name both parts, which AspectOf
    // provides. The REMAINING constants cover all mips and layers in one barrier.
    b.subresourceRange = {aspect, 0, VK_REMAINING_MIP_LEVELS, 0, VK_REMAINING_ARRAY_LAYERS};
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0, nullptr, 0,
                         nullptr, 1, &b);
}

// Length of the full mip chain, halving both sides with rounding down and a floor of 1. For 5x3
// the sizes are 5x3, 2x1 and 1x1, so the result is 3.
uint32_t MipCount(uint32_t w, uint32_t h)
{
    uint32_t n = 1;
    while (w > 1 || h > 1) {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        ++n;
    }
    return n;
}

// Aspects contained in a format. Formats not listed count as colour, VK_FORMAT_UNDEFINED included,
// which is why ImageFormat can pass an undefined format straight through.
VkImageAspectFlags AspectOf(VkFormat f)
{
    switch (f) {
    case VK_FORMAT_D16_UNORM:
    case VK_FORMAT_D32_SFLOAT: return VK_IMAGE_ASPECT_DEPTH_BIT;
    case VK_FORMAT_D24_UNORM_S8_UINT:
    case VK_FORMAT_D32_SFLOAT_S8_UINT: return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
    default: return VK_IMAGE_ASPECT_COLOR_BIT;
    }
}

VkSamplerAddressMode Address(AddressMode m)
{
    switch (m) {
    case AddressMode::Wrap: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
    case AddressMode::Mirror: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
    case AddressMode::Border: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    case AddressMode::MirrorOnce: return VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
    default: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    }
}

// Comparison counts from 1 where VkCompareOp counts from 0, so value 1 becomes VK_COMPARE_OP_NEVER
// and value 8 VK_COMPARE_OP_ALWAYS. A value of 0 would wrap round and must not reach this; the
// sampler code calls it only when comparison is switched on.
VkCompareOp Compare(Comparison c) { return VkCompareOp(uint32_t(c) - 1); }

// Parses a chunk made of two zero-terminated strings followed by an 8-byte hash. With target "vs"
// and entry "main", the first zero is at a = 2, the second at b = 7, and the chunk must be 16
// bytes long. The outputs are written only after the whole shape has been checked.
bool ReadOwnChunk(const ContainerChunk& c, std::string* target, std::string* entry, uint64_t* hash)
{
    const char* p = reinterpret_cast<const char*>(c.data);
    const std::size_t n = c.size;
    const void* z1 = std::memchr(p, 0, n);
    if (!z1) return false;
    const std::size_t a = std::size_t(static_cast<const char*>(z1) - p);
    // The search starts after the first terminator and covers just the bytes left. If that
    // terminator was the chunk's last byte, the length is 0 and the chunk is refused.
    const void* z2 = std::memchr(p + a + 1, 0, n - a - 1);
    if (!z2) return false;
    const std::size_t b = std::size_t(static_cast<const char*>(z2) - p);
    // Exactly eight bytes must follow the second terminator; both a short hash and trailing bytes
    // are refused.
    if (n - b - 1 != 8) return false;
    target->assign(p, a);
    entry->assign(p + a + 1, b - a - 1);
    *hash = 0;
    // The hash is stored lowest byte first. Building it by shifts gives the same value on any host
    // and needs no alignment of the chunk data.
    for (int i = 0; i < 8; ++i) *hash |= uint64_t(c.data[b + 1 + i]) << (8 * i);
    return true;
}

// The binding numbers a SPIR-V module decorates its resources with.
std::vector<uint32_t> DeclaredBindings(const std::vector<uint32_t>& spirv)
{
    constexpr uint32_t kOpDecorate = 71, kDecorationBinding = 33;
    std::vector<uint32_t> out;
    // A SPIR-V module starts with a five-word header, then come the instructions. The first word
    // of an instruction has its length in words in the high half and its opcode in the low half,
    // so 0x00040047 is a four-word OpDecorate (71).
    for (std::size_t at = 5; at < spirv.size();) {
        const uint32_t count = spirv[at] >> 16;
        // A zero length would keep the loop on the same word for ever, and one longer than the
        // remaining words would read past the end. Either ends the scan with the bindings found so
        // far.
        if (count == 0 || count > spirv.size() - at) break;
        // The words of a binding decoration are header, target id, decoration kind and binding
        // number. Two variables sharing a number give one entry, and descriptor sets are not
        // looked at.
        if ((spirv[at] & 0xFFFF) == kOpDecorate && count >= 4 && spirv[at + 2] == kDecorationBinding &&
            std::find(out.begin(), out.end(), spirv[at + 3]) == out.end())
            out.push_back(spirv[at + 3]);
        at += count;
    }
    return out;
}

// The Device implementation, with Introspection for callers that want backend details. Create
// methods check the description, clear the output, build the native object and hand it over last,
// so a failure after the clearing leaves the output null. State shared with other threads lives in
// Core behind its locks.
class VulkanDevice final : public Device, public Introspection {
public:
    explicit VulkanDevice(std::shared_ptr<Core> core) : m_core(std::move(core))
    {
        m_context = MakeContext(m_core.get(), m_core);
    }
    // The context goes first, while this object still holds its reference to the core.
    ~VulkanDevice() override { m_context.reset(); }

    const char* BackendName() const override { return "vulkan"; }
    Context* GetImmediateContext() override { return m_context.get(); }

    std::string AdapterName() const override { return m_core->properties.deviceName; }
    std::size_t PipelineCount() const override { return ContextPipelineCount(m_context.get()); }
    // Reports the image format really used, and whether the depth fallback replaced the one
    // MapFormat gives.
    FormatChoice TextureFormat(Format format, uint32_t bindFlags) const override
    {
        const VkFormat f = ImageFormat(format, bindFlags);
        return {uint32_t(f), f != MapFormat(format, bindFlags & kBindDepthStencil).format};
    }
    // MakeCore stores the enabled features in core->features, not everything the adapter offers,
    // so this tells what the device was created with.
    bool RobustReads() const override { return m_core->features.robustBufferAccess; }
    uint64_t MemoryAllocations() const override { return m_core->allocations.load(); }
    // Returns a copy made under the lock, since another thread may be adding to the log at the
    // same time.
    std::vector<std::string> Messages() const override
    {
        std::lock_guard<std::mutex> lock(m_core->logLock);
        return m_core->log;
    }

    HResult CreateTexture2D(const TextureDesc& desc, const SubresourceData* initial, Ref<Texture2D>* out) override;
    HResult CreateBuffer(const BufferDesc& desc, const SubresourceData* initial, Ref<Buffer>* out) override;
    HResult CreateShaderResourceView(const Ref<Resource>& resource, const ShaderViewDesc* desc,
                                     Ref<ShaderResourceView>* out) override;
    HResult CreateRenderTargetView(const Ref<Resource>& resource, const TargetViewDesc* desc,
                                   Ref<RenderTargetView>* out) override;
    HResult CreateDepthStencilView(const Ref<Resource>& resource, const DepthViewDesc* desc,
                                   Ref<DepthStencilView>* out) override;
    // No Vulkan view is made here; the object just keeps the resource and the description, with a
    // default description standing in for a null one.
    HResult CreateUnorderedAccessView(const Ref<Resource>& resource, const UnorderedViewDesc* desc,
                                      Ref<UnorderedAccessView>* out) override
    {
        if (!out || !resource) return kInvalidArg;
        *out = std::make_shared<UnorderedAccessView>(resource, desc ? *desc : UnorderedViewDesc{});
        return kOk;
    }
    // Blend, depth-stencil and rasterizer states are plain copies of their descriptions. They
    // create no Vulkan handle, so a missing output pointer is the sole error these three report.
    HResult CreateBlendState(const BlendStateDesc& desc, Ref<BlendState>* out) override
    {
        if (!out) return kInvalidArg;
        *out = std::make_shared<BlendState>(desc);
        return kOk;
    }
    HResult CreateDepthStencilState(const DepthStencilStateDesc& desc, Ref<DepthStencilState>* out) override
    {
        if (!out) return kInvalidArg;
        *out = std::make_shared<DepthStencilState>(desc);
        return kOk;
    }
    HResult CreateRasterizerState(const RasterizerStateDesc& desc, Ref<RasterizerState>* out) override
    {
        if (!out) return kInvalidArg;
        *out = std::make_shared<RasterizerState>(desc);
        return kOk;
    }
    HResult CreateSamplerState(const SamplerStateDesc& desc, Ref<SamplerState>* out) override;
    HResult CreateShader(ShaderStage stage, const void* bytecode, std::size_t size, Ref<Shader>* out) override;
    HResult CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* vsBytecode,
                              std::size_t vsSize, Ref<InputLayout>* out) override;
    HResult CheckMultisampleQualityLevels(Format format, uint32_t sampleCount, uint32_t* levels) override;
    // The window's display lists its own modes (the device reads them there).
    HResult GetOutputModes(Format, std::vector<ModeDesc>*) override { return kNotFound; }
    HResult CreateSwapChain(const SwapChainDesc& desc, Ref<SwapChain>* out) override
    {
        return MakeSwapChain(this, m_core, desc, out);
    }

private:
    // True if the format has all the needed features. Optimal tiling is what counts, because
    // CreateTexture2D creates its images with that tiling.
    bool Usable(VkFormat f, VkFormatFeatureFlags need) const
    {
        VkFormatProperties p;
        vkGetPhysicalDeviceFormatProperties(m_core->physical, f, &p);
        return (p.optimalTilingFeatures & need) == need;
    }

    // The image format, with the depth fallback of a driver that cannot
    // attach and sample the first choice.
    VkFormat ImageFormat(Format format, uint32_t bindFlags) const
    {
        const VkFormat f = MapFormat(format, bindFlags & kBindDepthStencil).format;
        if (!(AspectOf(f) & VK_IMAGE_ASPECT_DEPTH_BIT)) return f;
        const VkFormatFeatureFlags need =
            VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT;
        if (Usable(f, need)) return f;
        // The swap goes both ways between the two combined formats, and from 16-bit depth up to
        // 32-bit float. D32_SFLOAT has no substitute. If the substitute is not usable either, the
        // first choice is returned and later checks decide.
        const VkFormat other = f == VK_FORMAT_D24_UNORM_S8_UINT   ? VK_FORMAT_D32_SFLOAT_S8_UINT
                               : f == VK_FORMAT_D32_SFLOAT_S8_UINT ? VK_FORMAT_D24_UNORM_S8_UINT
                               : f == VK_FORMAT_D16_UNORM          ? VK_FORMAT_D32_SFLOAT
                                                                   : VK_FORMAT_UNDEFINED;
        if (other == VK_FORMAT_UNDEFINED || !Usable(other, need)) return f;
        std::lock_guard<std::mutex> lock(m_fallbackLock);
        // emplace reports an insertion only the first time a format is replaced, so the message
        // appears once however many textures need it. Log takes logLock while m_fallbackLock is
        // held; code that needs both must keep that order.
        if (m_core->depthFallback.emplace(f, other).second) {
            m_core->Log("depth format " + std::to_string(f) + " is not attachable and sampleable; using " +
                        std::to_string(other));
        }
        return other;
    }

    // Fills a device-local buffer through a temporary host-visible one. RunNow waits for the copy,
    // so the temporary can be freed when this returns. The destination must hold at least size
    // bytes.
    HResult Upload(const std::shared_ptr<NativeBuffer>& dst, const void* data, VkDeviceSize size)
    {
        auto up = m_core->MakeBuffer(size, 0, true);
        if (!up) return kOutOfMemory;
        std::memcpy(up->mapped, data, size);
        const bool ok = m_core->RunNow([&](VkCommandBuffer cmd) {
            VkBufferCopy r{0, 0, size};
            vkCmdCopyBuffer(cmd, up->buffer, dst->buffer, 1, &r);
        });
        return ok ? kOk : kFail;
    }

    // Shared with the native wrappers, so resources that outlive this object still find a live
    // VkDevice when they are destroyed.
    std::shared_ptr<Core> m_core;
    Ref<Context> m_context;
    // Guards depthFallback in ImageFormat; mutable because that method is const but records its
    // substitutions.
    mutable std::mutex m_fallbackLock;
};

// Validates the description, picks memory by usage and copies initial data in. Dynamic and staging
// buffers are mapped and written directly; the others go through Upload, which blocks until the
// GPU copy is done.
HResult VulkanDevice::CreateBuffer(const BufferDesc& desc, const SubresourceData* initial, Ref<Buffer>* out)
{
    if (!out) return kInvalidArg;
    out->reset();
    if (desc.byteWidth == 0) return kInvalidArg;
    // Constant buffers are sized in 16-byte registers: 64 bytes pass, 72 do not.
    if ((desc.bindFlags & kBindConstantBuffer) && (desc.byteWidth % 16 != 0 || desc.byteWidth > kMaxConstantBufferBytes))
        return kInvalidArg;
    // A structured buffer must hold a whole number of elements, each made of whole 32-bit words,
    // because shader views read it as R32_UINT. A stride of 12 with 120 bytes passes; a stride of
    // 12 with 100 bytes does not. The zero test comes first and protects the division.
    if ((desc.miscFlags & kMiscBufferStructured) &&
        (desc.structureStride == 0 || desc.structureStride % 4 != 0 || desc.byteWidth % desc.structureStride != 0))
        return kInvalidArg;
    // Immutable contents cannot be supplied later, so the data has to come with the call.
    if (desc.usage == Usage::Immutable && (!initial || !initial->data)) return kInvalidArg;
    if (desc.usage == Usage::Staging && desc.bindFlags != 0) return kInvalidArg;
    VkBufferUsageFlags usage = 0;
    if (desc.bindFlags & kBindVertexBuffer) usage |= VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    if (desc.bindFlags & kBindIndexBuffer) usage |= VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    if (desc.bindFlags & kBindConstantBuffer) usage |= VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    if (desc.bindFlags & kBindShaderResource) usage |= VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT;
    const bool host = desc.usage == Usage::Dynamic || desc.usage == Usage::Staging;
    auto native = m_core->MakeBuffer(desc.byteWidth, usage, host);
    if (!native) return kOutOfMemory;
    if (initial && initial->data) {
        if (native->mapped) {
            std::memcpy(native->mapped, initial->data, desc.byteWidth);
        } else if (const HResult r = Upload(native, initial->data, desc.byteWidth); Failed(r)) {
            return r;
        }
    }
    auto b = std::make_shared<VkBufferObject>(desc);
    b->native = std::move(native);
    *out = std::move(b);
    return kOk;
}

// Makes either a staging texture, which is just a mapped buffer with an offset per subresource, or
// an optimal-tiling image with its own memory. When initial is given it must point to mipLevels *
// arraySize entries, counted after a mip count of 0 has been expanded.
HResult VulkanDevice::CreateTexture2D(const TextureDesc& in, const SubresourceData* initial, Ref<Texture2D>* out)
{
    if (!out) return kInvalidArg;
    out->reset();
    TextureDesc desc = in;
    const FormatInfo info = GetFormatInfo(desc.format);
    if (info.bitsPerPixel == 0 || desc.width == 0 || desc.height == 0 || desc.width > kMaxTextureSize ||
        desc.height > kMaxTextureSize || desc.arraySize == 0 || desc.arraySize > 2048 || desc.sample.count == 0 ||
        desc.sample.count > kMaxSampleCount)
        return kInvalidArg;
    const uint32_t fullChain = MipCount(desc.width, desc.height);
    // Zero asks for the full chain. The count is written into the local copy so that the texture's
    // own description carries the real number: 256x64 gives 9.
    if (desc.mipLevels == 0) desc.mipLevels = fullChain;
    if (desc.mipLevels > fullChain) return kInvalidArg;
    if (desc.usage == Usage::Immutable && (!initial || !initial->data)) return kInvalidArg;
    if ((desc.bindFlags & kBindDepthStencil) && !DepthBindable(desc.format)) return kInvalidArg;
    const uint32_t subCount = desc.mipLevels * desc.arraySize;

    auto tex = std::make_shared<VkTextureObject>(desc);
    // Tight rows of the layer's pitch, subresource after subresource.
    std::vector<VkDeviceSize> offsets;
    VkDeviceSize total = 0;
    // Layers are the outer loop and mips the inner one, so subresource s is mip s % mipLevels of
    // layer s / mipLevels. With 3 mips and 2 layers, s = 4 is mip 1 of layer 1. The copy regions
    // below decode s the same way.
    for (uint32_t a = 0; a < desc.arraySize; ++a) {
        for (uint32_t m = 0; m < desc.mipLevels; ++m) {
            offsets.push_back(total);
            total += VkDeviceSize(RowPitch(desc.format, std::max(1u, desc.width >> m))) *
                     RowCount(desc.format, std::max(1u, desc.height >> m));
        }
    }
    // Packs the caller's data into the tight layout of offsets, row by row because the source
    // pitch may be larger. Returns false when a given pitch is shorter than a row; a pitch of 0
    // means tight rows. Entries without data are skipped, which leaves their part of the buffer
    // unwritten.
    auto fill = [&](uint8_t* base) {
        for (uint32_t s = 0; s < subCount; ++s) {
            const uint32_t m = s % desc.mipLevels;
            const uint32_t row = RowPitch(desc.format, std::max(1u, desc.width >> m));
            const uint32_t rows = RowCount(desc.format, std::max(1u, desc.height >> m));
            const SubresourceData& d = initial[s];
            if (!d.data) continue;
            const uint32_t pitch = d.rowPitch ? d.rowPitch : row;
            if (pitch < row) return false;
            for (uint32_t y = 0; y < rows; ++y)
                std::memcpy(base + offsets[s] + VkDeviceSize(y) * row,
                            static_cast<const uint8_t*>(d.data) + std::size_t(y) * pitch, row);
        }
        return true;
    };

    // A staging texture has no image, which is why the view methods test t->image before using a
    // texture.
    if (desc.usage == Usage::Staging) {
        if (desc.bindFlags != 0 || desc.sample.count != 1) return kInvalidArg;
        tex->staging = m_core->MakeBuffer(total, 0, true);
        if (!tex->staging) return kOutOfMemory;
        tex->subOffsets = offsets;
        if (initial && !fill(static_cast<uint8_t*>(tex->staging->mapped))) return kInvalidArg;
        *out = std::move(tex);
        return kOk;
    }

    const VkFormat format = ImageFormat(desc.format, desc.bindFlags);
    if (format == VK_FORMAT_UNDEFINED) return kUnsupported;
    auto img = std::make_shared<NativeImage>();
    auto ci = Info<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    ci.imageType = VK_IMAGE_TYPE_2D;
    ci.format = format;
    ci.extent = {desc.width, desc.height, 1};
    ci.mipLevels = desc.mipLevels;
    ci.arrayLayers = desc.arraySize;
    ci.samples = VkSampleCountFlagBits(desc.sample.count);
    ci.tiling = VK_IMAGE_TILING_OPTIMAL;
    ci.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    if (desc.bindFlags & kBindShaderResource) ci.usage |= VK_IMAGE_USAGE_SAMPLED_BIT;
    if (desc.bindFlags & kBindRenderTarget) ci.usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (desc.bindFlags & kBindDepthStencil) ci.usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    // Views of a typeless texture choose their own format, and Vulkan allows a view format other
    // than the image's only with this flag.
    if (info.typeless) ci.flags |= VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT;
    // Cube views need the flag at creation, and Vulkan grants it only to square images, with six
    // layers making one cube.
    if ((desc.miscFlags & kMiscTextureCube) && desc.arraySize % 6 == 0 && desc.width == desc.height)
        ci.flags |= VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    ci.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    ci.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkImageFormatProperties props;
    // The adapter is asked about the exact combination of format, usage and flags before anything
    // is created. An unsupported one is thus reported as a bad argument, not as a lack of memory.
    if (vkGetPhysicalDeviceImageFormatProperties(m_core->physical, ci.format, ci.imageType, ci.tiling, ci.usage,
                                                 ci.flags, &props) != VK_SUCCESS ||
        !(props.sampleCounts & ci.samples) || props.maxArrayLayers < ci.arrayLayers)
        return kInvalidArg;
    if (vkCreateImage(m_core->device, &ci, nullptr, &img->image) != VK_SUCCESS) return kOutOfMemory;
    // From here on, the wrapper's destructor owns the cleanup on the early returns below.
    img->core = m_core;
    img->format = format;
    img->aspect = AspectOf(format);
    VkMemoryRequirements req;
    vkGetImageMemoryRequirements(m_core->device, img->image, &req);
    int32_t type = m_core->MemoryType(req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (type < 0) type = m_core->MemoryType(req.memoryTypeBits, 0);
    auto alloc = Info<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    alloc.allocationSize = req.size;
    alloc.memoryTypeIndex = uint32_t(type);
    // The type test has to come first: a type of -1 has been cast to a huge index above, and the
    // short circuit keeps it from reaching Allocate.
    if (type < 0 || m_core->Allocate(alloc, &img->memory) != VK_SUCCESS ||
        vkBindImageMemory(m_core->device, img->image, img->memory, 0) != VK_SUCCESS)
        return kOutOfMemory;

    std::shared_ptr<NativeBuffer> up;
    if (initial) {
        // Vulkan cannot copy a buffer into a multisampled image, and the copy regions below name
        // the colour aspect, so neither multisampled nor depth textures take initial data.
        if (desc.sample.count != 1 || (img->aspect & VK_IMAGE_ASPECT_DEPTH_BIT)) return kInvalidArg;
        up = m_core->MakeBuffer(total, 0, true);
        if (!up) return kOutOfMemory;
        if (!fill(static_cast<uint8_t*>(up->mapped))) return kInvalidArg;
    }
    // Runs even without initial data, because the image must leave the undefined layout before
    // anyone uses it. RunNow has finished with the staging buffer by the time it returns, so up
    // can go out of scope afterwards.
    const bool ok = m_core->RunNow([&](VkCommandBuffer cmd) {
        ToGeneral(cmd, img->image, img->aspect);
        if (!up) return;
        std::vector<VkBufferImageCopy> regions;
        for (uint32_t s = 0; s < subCount; ++s) {
            if (!initial[s].data) continue;
            const uint32_t m = s % desc.mipLevels;
            // The zeroed row length and image height tell Vulkan that the buffer is tightly
            // packed, which is how fill wrote it. A copy with padded rows would need them set.
            VkBufferImageCopy r{};
            r.bufferOffset = offsets[s];
            r.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, m, s / desc.mipLevels, 1};
            r.imageExtent = {std::max(1u, desc.width >> m), std::max(1u, desc.height >> m), 1};
            regions.push_back(r);
        }
        // Makes the layout change and earlier writes visible to the copy, which would otherwise be
        // free to overlap them.
        auto mb = Info<VkMemoryBarrier>(VK_STRUCTURE_TYPE_MEMORY_BARRIER);
        mb.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
        mb.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &mb, 0,
                             nullptr, 0, nullptr);
        // Vulkan does not accept a copy with no regions, and that case arises when none of the
        // entries carries data.
        if (!regions.empty())
            vkCmdCopyBufferToImage(cmd, up->buffer, img->image, VK_IMAGE_LAYOUT_GENERAL, uint32_t(regions.size()),
                                   regions.data());
    });
    if (!ok) return kFail;
    tex->image = std::move(img);
    tex->subOffsets = offsets;
    *out = std::move(tex);
    return kOk;
}

// Buffers become texel buffer views and textures become image views. The description is optional
// for a texture with a typed format, where the default covers all mips, but required for a buffer,
// which has no format of its own to fall back on.
HResult VulkanDevice::CreateShaderResourceView(const Ref<Resource>& resource, const ShaderViewDesc* in,
                                               Ref<ShaderResourceView>* out)
{
    if (!out || !resource) return kInvalidArg;
    out->reset();
    auto view = std::make_shared<NativeView>();
    if (auto* b = dynamic_cast<VkBufferObject*>(resource.get())) {
        const BufferDesc& bd = b->GetDesc();
        if (!in || !(bd.bindFlags & kBindShaderResource)) return kInvalidArg;
        // A structured buffer is read as 32-bit words, as the translated
        // programs address it.
        const bool structured = bd.miscFlags & kMiscBufferStructured;
        const uint32_t stride = structured ? bd.structureStride : GetFormatInfo(in->format).bitsPerPixel / 8;
        const VkFormat f = structured ? VK_FORMAT_R32_UINT : MapFormat(in->format, false).format;
        // Computed in 64 bits so that large element numbers cannot wrap past the bounds check.
        // With a stride of 24, first element 2 and 10 elements, the view starts at byte 48, spans
        // 240 bytes and needs a buffer of at least 288.
        const uint64_t first = uint64_t(in->firstElement) * stride, range = uint64_t(in->numElements) * stride;
        if (stride == 0 || f == VK_FORMAT_UNDEFINED || range == 0 || first + range > bd.byteWidth) return kInvalidArg;
        auto ci = Info<VkBufferViewCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO);
        ci.buffer = b->native->buffer;
        ci.format = f;
        ci.offset = first;
        ci.range = range;
        if (vkCreateBufferView(m_core->device, &ci, nullptr, &view->buffer) != VK_SUCCESS) return kInvalidArg;
        view->core = m_core;
        auto v = std::make_shared<VkShaderView>(resource, *in);
        v->native = std::move(view);
        v->buffer = true;
        *out = std::move(v);
        return kOk;
    }
    auto* t = dynamic_cast<VkTextureObject*>(resource.get());
    if (!t || !t->image || !(t->GetDesc().bindFlags & kBindShaderResource)) return kInvalidArg;
    const TextureDesc& td = t->GetDesc();
    ShaderViewDesc desc;
    if (in) {
        desc = *in;
    } else {
        // A typeless format does not say how to read the texels, so no default view can be derived
        // from it.
        if (GetFormatInfo(td.format).typeless) return kInvalidArg;
        desc.format = td.format;
        desc.dimension = td.sample.count > 1 ? ViewDimension::Texture2DMS
                         : td.arraySize > 1  ? ViewDimension::Texture2DArray
                                             : ViewDimension::Texture2D;
        desc.mipLevels = td.mipLevels;
    }
    if (!ViewFormatFits(desc.format, td.format)) return kInvalidArg;
    // 0xFFFFFFFF means every mip from mostDetailedMip down: with 10 mips and a start of 3 that is
    // 7. The min keeps the subtraction from wrapping when the start is past the end; the count is
    // then 0 and the next test refuses it.
    const uint32_t mips = desc.mipLevels == 0xFFFFFFFFu ? td.mipLevels - std::min(desc.mostDetailedMip, td.mipLevels)
                                                        : desc.mipLevels;
    if (desc.mostDetailedMip >= td.mipLevels || mips == 0 || desc.mostDetailedMip + mips > td.mipLevels)
        return kInvalidArg;
    FormatMap map = MapFormat(desc.format, false);
    auto ci = Info<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    ci.image = t->image->image;
    if (t->image->aspect & VK_IMAGE_ASPECT_DEPTH_BIT) {
        // A depth image is viewed in its own format, one aspect at a time.
        ci.format = t->image->format;
        // The view format may map to a colour aspect even though the image is depth, as when depth
        // is read as a plain number. Depth is then the part that is meant.
        if (!(map.aspect & (VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT))) map.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
        if (map.aspect & VK_IMAGE_ASPECT_STENCIL_BIT && !(t->image->aspect & VK_IMAGE_ASPECT_STENCIL_BIT))
            return kInvalidArg;
        // A sampled view may name one of depth and stencil but not both, so a request for both
        // reads depth.
        if (map.aspect == (VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT)) map.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    } else {
        ci.format = map.format;
        map.aspect = VK_IMAGE_ASPECT_COLOR_BIT;
    }
    ci.components = map.swizzle;
    switch (desc.dimension) {
    case ViewDimension::TextureCube:
        if (!(td.miscFlags & kMiscTextureCube) || td.arraySize < 6) return kInvalidArg;
        ci.viewType = VK_IMAGE_VIEW_TYPE_CUBE;
        break;
    case ViewDimension::Texture2DArray: ci.viewType = VK_IMAGE_VIEW_TYPE_2D_ARRAY; break;
    case ViewDimension::Texture2D:
    case ViewDimension::Texture2DMS: ci.viewType = VK_IMAGE_VIEW_TYPE_2D; break;
    default: return kInvalidArg;
    }
    // Layers start at 0 in each case. A plain 2D view shows the first layer, a cube the first six,
    // and an array view the whole texture.
    const uint32_t layers = ci.viewType == VK_IMAGE_VIEW_TYPE_2D ? 1 : ci.viewType == VK_IMAGE_VIEW_TYPE_CUBE ? 6 : td.arraySize;
    ci.subresourceRange = {map.aspect, desc.mostDetailedMip, mips, 0, layers};
    if (vkCreateImageView(m_core->device, &ci, nullptr, &view->image) != VK_SUCCESS) return kInvalidArg;
    view->core = m_core;
    auto v = std::make_shared<VkShaderView>(resource, desc);
    v->native = std::move(view);
    *out = std::move(v);
    return kOk;
}

// Makes a view of one mip of layer 0 for drawing into. Without a description, the texture's own
// typed format and mip 0 are used.
HResult VulkanDevice::CreateRenderTargetView(const Ref<Resource>& resource, const TargetViewDesc* in,
                                             Ref<RenderTargetView>* out)
{
    if (!out || !resource) return kInvalidArg;
    out->reset();
    auto* t = dynamic_cast<VkTextureObject*>(resource.get());
    if (!t || !t->image || !(t->GetDesc().bindFlags & kBindRenderTarget)) return kInvalidArg;
    const TextureDesc& td = t->GetDesc();
    TargetViewDesc desc;
    if (in) {
        desc = *in;
    } else {
        if (GetFormatInfo(td.format).typeless) return kInvalidArg;
        desc.format = td.format;
        desc.dimension = td.sample.count > 1 ? ViewDimension::Texture2DMS : ViewDimension::Texture2D;
    }
    if (!ViewFormatFits(desc.format, td.format) || desc.mipSlice >= td.mipLevels) return kInvalidArg;
    const FormatMap map = MapFormat(desc.format, false);
    auto view = std::make_shared<NativeView>();
    auto ci = Info<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    ci.image = t->image->image;
    ci.viewType = VK_IMAGE_VIEW_TYPE_2D;
    ci.format = map.format;
    // The component mapping stays at its zero value, identity, since Vulkan does not allow
    // swizzles on attachments. A swizzle from MapFormat therefore plays no part here, unlike in
    // shader views.
    ci.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, desc.mipSlice, 1, 0, 1};
    if (vkCreateImageView(m_core->device, &ci, nullptr, &view->image) != VK_SUCCESS) return kInvalidArg;
    view->core = m_core;
    auto v = std::make_shared<VkTargetView>(resource, desc);
    v->native = std::move(view);
    // Kept with the view because a typeless texture can have targets in different formats, so the
    // image's format would not tell which one this is.
    v->format = map.format;
    *out = std::move(v);
    return kOk;
}

// Like the render target view, but the description's format serves for validation alone: the
// native view takes the image's format.
HResult VulkanDevice::CreateDepthStencilView(const Ref<Resource>& resource, const DepthViewDesc* in,
                                             Ref<DepthStencilView>* out)
{
    if (!out || !resource) return kInvalidArg;
    out->reset();
    auto* t = dynamic_cast<VkTextureObject*>(resource.get());
    if (!t || !t->image || !(t->GetDesc().bindFlags & kBindDepthStencil)) return kInvalidArg;
    const TextureDesc& td = t->GetDesc();
    DepthViewDesc desc;
    if (in) {
        desc = *in;
    } else {
        if (GetFormatInfo(td.format).typeless) return kInvalidArg;
        desc.format = td.format;
    }
    if (!GetFormatInfo(desc.format).depth || !ViewFormatFits(desc.format, td.format) || desc.mipSlice >= td.mipLevels)
        return kInvalidArg;
    auto view = std::make_shared<NativeView>();
    auto ci = Info<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    ci.image = t->image->image;
    ci.viewType = VK_IMAGE_VIEW_TYPE_2D;
    // The image may have been created in a fallback format, so the format mapped from the
    // description could differ from what is really there. The same values are stored in the view
    // below.
    ci.format = t->image->format;
    ci.subresourceRange = {t->image->aspect, desc.mipSlice, 1, 0, 1};
    if (vkCreateImageView(m_core->device, &ci, nullptr, &view->image) != VK_SUCCESS) return kInvalidArg;
    view->core = m_core;
    auto v = std::make_shared<VkDepthView>(resource, desc);
    v->native = std::move(view);
    v->format = t->image->format;
    v->aspect = t->image->aspect;
    *out = std::move(v);
    return kOk;
}

HResult VulkanDevice::CreateSamplerState(const SamplerStateDesc& desc, Ref<SamplerState>* out)
{
    if (!out) return kInvalidArg;
    out->reset();
    const uint32_t f = uint32_t(desc.filter);
    auto ci = Info<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    // The filter value is a set of bits: 0x01 linear between mips, 0x04 linear magnification, 0x10
    // linear minification, 0x40 anisotropic, 0x80 comparison. So 0x94 is a comparison filter,
    // linear within a mip and nearest between mips.
    ci.magFilter = (f & 0x04) ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    ci.minFilter = (f & 0x10) ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    ci.mipmapMode = (f & 0x01) ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    ci.addressModeU = Address(desc.addressU);
    ci.addressModeV = Address(desc.addressV);
    ci.addressModeW = Address(desc.addressW);
    ci.mipLodBias = desc.mipLodBias;
    // Requesting anisotropy on a device created without the feature is invalid, so the sampler
    // then falls back to its linear or nearest filters.
    ci.anisotropyEnable = (f & 0x40) && m_core->features.samplerAnisotropy;
    ci.maxAnisotropy = std::clamp(float(desc.maxAnisotropy), 1.0f, m_core->properties.limits.maxSamplerAnisotropy);
    ci.compareEnable = (f & 0x80) != 0;
    ci.compareOp = ci.compareEnable ? Compare(desc.comparison) : VK_COMPARE_OP_NEVER;
    // Negative minimum levels become 0. The maximum is capped at 1000, far beyond any mip chain,
    // and raised to the minimum if it lies below, since Vulkan requires maxLod >= minLod.
    ci.minLod = std::max(desc.minLod, 0.0f);
    ci.maxLod = std::max(ci.minLod, std::min(desc.maxLod, 1000.0f));
    // Vulkan has fixed border colours only: the nearest of the three.
    const float* c = desc.borderColor;
    // Alpha decides first: below 0.5 gives transparent black whatever the colour. Otherwise the
    // channel sum is compared with 1.5, the midpoint of 0 to 3, so (0.6, 0.6, 0.6, 1) sums to 1.8
    // and becomes white.
    ci.borderColor = c[3] < 0.5f ? VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK
                     : (c[0] + c[1] + c[2]) < 1.5f ? VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK
                                                   : VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
    auto native = std::make_shared<NativeSampler>();
    if (vkCreateSampler(m_core->device, &ci, nullptr, &native->sampler) != VK_SUCCESS) return kOutOfMemory;
    native->core = m_core;
    auto s = std::make_shared<VkSamplerObject>(desc);
    s->native = std::move(native);
    *out = std::move(s);
    return kOk;
}

// Gets SPIR-V in one of two ways. A container with a PELS chunk names a program, which
// OwnProgramCode looks up by target, entry and hash; any other container is checked for its
// registers and then translated. Both ways end in the same module creation.
HResult VulkanDevice::CreateShader(ShaderStage stage, const void* bytecode, std::size_t size, Ref<Shader>* out)
{
    if (!out || !bytecode) return kInvalidArg;
    out->reset();
    std::vector<ContainerChunk> chunks;
    if (Failed(ReadShaderContainer(bytecode, size, &chunks))) return kInvalidArg;
    ShaderStage named;
    // The container states its own stage, and a mismatch with the requested one is refused before
    // any lookup or translation.
    if (!ShaderObjectStage(chunks, &named) || named != stage) return kInvalidArg;
    std::vector<uint32_t> spirv;
    if (const ContainerChunk* own = FindChunk(chunks, FourCC("PELS"))) {
        std::string target, entry;
        uint64_t hash = 0;
        if (!ReadOwnChunk(*own, &target, &entry, &hash)) return kInvalidArg;
        spirv = OwnProgramCode(target, entry, hash);
        if (spirv.empty()) {
            m_core->Log("no code for the program " + target + " " + entry);
            return kFail;
        }
    } else {
        std::string error;
        if (!ProgramRegistersFit(chunks, &error)) {
            m_core->Log("a compiled object uses a register we do not bind: " + error);
            return kFail;
        }
        // The translator runs in a helper process; a refusal is logged there.
        Translation t = TranslateContained(bytecode, size, stage);
        if (t.outcome != Translation::Translated) {
            // Adds to the list directly and not through Log, which would also print the line to
            // stderr.
            std::lock_guard<std::mutex> lock(m_core->logLock);
            m_core->log.push_back("a compiled object does not translate: " + t.error);
            return kFail;
        }
        spirv = std::move(t.spirv);
    }
    auto ci = Info<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    // Vulkan takes the size in bytes while the vector counts 32-bit words.
    ci.codeSize = spirv.size() * 4;
    ci.pCode = spirv.data();
    auto native = std::make_shared<NativeModule>();
    if (vkCreateShaderModule(m_core->device, &ci, nullptr, &native->module) != VK_SUCCESS) return kFail;
    native->core = m_core;
    auto s = std::make_shared<VkShaderObject>(stage, std::vector<uint8_t>(static_cast<const uint8_t*>(bytecode),
                                                                          static_cast<const uint8_t*>(bytecode) + size));
    s->native = std::move(native);
    // The entry point in the module is called main for both sources, whatever entry name the PELS
    // chunk carried; that name serves the lookup only.
    s->entry = "main";
    s->bindings = DeclaredBindings(spirv);
    ShaderReflection r;
    // Reflection is optional: when it fails, inputs is left as it was built and the shader is
    // still usable.
    if (Succeeded(ReflectShader(bytecode, size, &r))) s->inputs = r.inputs;
    *out = std::move(s);
    return kOk;
}

// Resolves each element's byte offset and shader location. The vertex shader's bytecode is used to
// match elements to input registers by semantic name and index; without it, or without reflection
// data, element i gets location i.
HResult VulkanDevice::CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* vsBytecode,
                                        std::size_t vsSize, Ref<InputLayout>* out)
{
    if (!out || (count && !elements) || count > 32) return kInvalidArg;
    out->reset();
    ShaderReflection r;
    const bool reflected = vsBytecode && Succeeded(ReflectShader(vsBytecode, vsSize, &r));
    std::vector<InputElement> list;
    std::vector<uint32_t> locations;
    // End of the latest element in each vertex buffer slot, which is where an appended element
    // goes. Three floats followed by an appended pair in the same slot get offsets 0 and 12, and
    // the slot's end moves to 20. Slots advance independently.
    uint32_t slotEnd[kMaxVertexBuffers] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const InputElementDesc& e = elements[i];
        const uint32_t bits = GetFormatInfo(e.format).bitsPerPixel;
        // The slot is checked here because it indexes slotEnd below.
        if (!e.semanticName || bits == 0 || GetFormatInfo(e.format).blockCompressed || e.inputSlot >= kMaxVertexBuffers)
            return kInvalidArg;
        InputElement out1;
        out1.semanticName = e.semanticName;
        out1.semanticIndex = e.semanticIndex;
        out1.format = e.format;
        out1.inputSlot = e.inputSlot;
        out1.byteOffset = e.alignedByteOffset == kAppendAligned ? slotEnd[e.inputSlot] : e.alignedByteOffset;
        if (out1.byteOffset > 2048) return kInvalidArg;
        out1.slotClass = e.slotClass;
        out1.instanceStepRate = e.instanceStepRate;
        slotEnd[e.inputSlot] = out1.byteOffset + bits / 8;
        // Locations are the vertex stage's input registers; a stripped
        // object without reflection takes the elements in order.
        uint32_t location = i;
        if (reflected) {
            auto same = [&](const SignatureParameter& p) {
                return p.semanticIndex == e.semanticIndex && p.semanticName.size() == out1.semanticName.size() &&
                       std::equal(p.semanticName.begin(), p.semanticName.end(), out1.semanticName.begin(),
                                  [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
            };
            const auto found = std::find_if(r.inputs.begin(), r.inputs.end(), same);
            if (found == r.inputs.end()) return kInvalidArg;
            location = found->reg;
        }
        locations.push_back(location);
        list.push_back(std::move(out1));
    }
    auto layout = std::make_shared<VkInputLayoutObject>(std::move(list));
    layout->locations = std::move(locations);
    *out = std::move(layout);
    return kOk;
}

// Answers kOk with 0 levels for a valid format and count that the adapter does not support, and
// with 1 when it does. An error is returned only for bad arguments.
HResult VulkanDevice::CheckMultisampleQualityLevels(Format format, uint32_t sampleCount, uint32_t* levels)
{
    if (!levels) return kInvalidArg;
    *levels = 0;
    if (GetFormatInfo(format).bitsPerPixel == 0 || sampleCount == 0 || sampleCount > kMaxSampleCount) return kInvalidArg;
    // Asks about the format CreateTexture2D would use, including the depth fallback, so that the
    // answer matches the texture later made.
    const VkFormat f = ImageFormat(format, GetFormatInfo(format).depth ? uint32_t(kBindDepthStencil) : 0u);
    VkImageFormatProperties p;
    const VkImageUsageFlags usage = (AspectOf(f) & VK_IMAGE_ASPECT_DEPTH_BIT) ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT
                                                                              : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (vkGetPhysicalDeviceImageFormatProperties(m_core->physical, f, VK_IMAGE_TYPE_2D, VK_IMAGE_TILING_OPTIMAL, usage, 0,
                                                 &p) == VK_SUCCESS &&
        (p.sampleCounts & sampleCount) && std::has_single_bit(sampleCount))
        *levels = 1;
    return kOk;
}

// Builds the Core step by step, from instance through adapter, queue family, checks and device to
// the upload pool. On failure it fills error, if given, and returns null; the half-built Core is
// then released by its destructor. A null window makes a device without surfaces or swap chains.
std::shared_ptr<Core> MakeCore(std::string* error, SDL_Window* window)
{
    auto fail = [&](const std::string& e) {
        if (error) *error = e;
        return std::shared_ptr<Core>();
    };
    auto core = std::make_shared<Core>();
    auto app = Info<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    app.pApplicationName = "pel";
    app.apiVersion = VK_API_VERSION_1_3;
    auto ii = Info<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    ii.pApplicationInfo = &app;
    std::vector<const char*> instanceExts;
    if (window) {
        if (!WindowInstanceExtensions(window, &instanceExts)) return fail("the window offers no Vulkan surface");
        ii.enabledExtensionCount = uint32_t(instanceExts.size());
        ii.ppEnabledExtensionNames = instanceExts.data();
        core->surfaces = true;
    }
    if (vkCreateInstance(&ii, nullptr, &core->instance) != VK_SUCCESS) return fail("no Vulkan instance");
    uint32_t n = 0;
    // The first call gets the count and the second the entries, a pattern repeated below for queue
    // families and extensions.
    vkEnumeratePhysicalDevices(core->instance, &n, nullptr);
    std::vector<VkPhysicalDevice> devices(n);
    vkEnumeratePhysicalDevices(core->instance, &n, devices.data());
    for (VkPhysicalDevice d : devices) {
        VkPhysicalDeviceProperties p;
        vkGetPhysicalDeviceProperties(d, &p);
        // The first adapter with Vulkan 1.3 is taken, in the driver's order. No attempt is made to
        // rank the adapters, and one that fails a later check ends the creation without trying the
        // next.
        if (p.apiVersion >= VK_API_VERSION_1_3) {
            core->physical = d;
            core->properties = p;
            break;
        }
    }
    if (!core->physical) return fail("no Vulkan 1.3 adapter");
    vkGetPhysicalDeviceFeatures(core->physical, &core->features);
    vkGetPhysicalDeviceMemoryProperties(core->physical, &core->memory);
    uint32_t qn = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(core->physical, &qn, nullptr);
    std::vector<VkQueueFamilyProperties> families(qn);
    vkGetPhysicalDeviceQueueFamilyProperties(core->physical, &qn, families.data());
    bool found = false;
    for (uint32_t i = 0; i < qn && !found; ++i) {
        if (families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) {
            core->queueFamily = i;
            found = true;
        }
    }
    if (!found) return fail("no graphics queue");
    uint32_t en = 0;
    vkEnumerateDeviceExtensionProperties(core->physical, nullptr, &en, nullptr);
    std::vector<VkExtensionProperties> exts(en);
    vkEnumerateDeviceExtensionProperties(core->physical, nullptr, &en, exts.data());
    // Every register a program may declare has its binding.
    const VkPhysicalDeviceLimits& lim = core->properties.limits;
    if (lim.maxPerStageDescriptorUniformBuffers < kConstantSlots || lim.maxPerStageDescriptorSamplers < kSamplerSlots ||
        lim.maxPerStageDescriptorSampledImages < kTextureSlots + 1 ||
        lim.maxDescriptorSetUniformBuffers < kShaderStageCount * kConstantSlots ||
        lim.maxDescriptorSetSamplers < kShaderStageCount * kSamplerSlots ||
        lim.maxDescriptorSetSampledImages < kShaderStageCount * kTextureSlots + 1 ||
        lim.maxPerStageResources < kConstantSlots + kTextureSlots + 1)
        return fail("the adapter binds fewer registers than programs may use");
    // Swap chains need the instance's surfaces: only a device for a window asks.
    core->swapchains = window && std::any_of(exts.begin(), exts.end(), [](const VkExtensionProperties& e) {
        return std::strcmp(e.extensionName, VK_KHR_SWAPCHAIN_EXTENSION_NAME) == 0;
    });
    if (window && !core->swapchains) return fail("the adapter cannot present");

    auto f13 = Info<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
    auto f11 = Info<VkPhysicalDeviceVulkan11Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_FEATURES);
    f11.pNext = &f13;
    auto f2 = Info<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
    // Chains the 1.1 and 1.3 structures behind features2 so that a single query fills both. Just
    // two values are read from them: dynamicRendering and shaderDrawParameters.
    f2.pNext = &f11;
    vkGetPhysicalDeviceFeatures2(core->physical, &f2);
    if (!f13.dynamicRendering) return fail("the adapter lacks dynamic rendering");
    // Fresh structures are used for device creation so that only the features chosen here are
    // enabled, not everything the query reported.
    auto use13 = Info<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
    use13.dynamicRendering = VK_TRUE;
    auto use11 = Info<VkPhysicalDeviceVulkan11Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_FEATURES);
    use11.pNext = &use13;
    use11.shaderDrawParameters = f11.shaderDrawParameters;
    VkPhysicalDeviceFeatures use{};
    // This is a reference to core->features, so it still shows the adapter's abilities here. The
    // copies below must stay ahead of the assignment that overwrites core->features with the
    // enabled set.
    const VkPhysicalDeviceFeatures& has = core->features;
    // Out-of-range vertex, index and uniform reads stay defined, as on
    // Direct3D 11 (every implementation offers it).
    if (!has.robustBufferAccess) return fail("the adapter lacks robust buffer access");
    use.robustBufferAccess = VK_TRUE;
    // Optional features are enabled when the adapter has them, and their absence does not stop
    // creation. Code that depends on one has to test core->features, as the sampler code does for
    // anisotropy.
    use.geometryShader = has.geometryShader;
    use.depthClamp = has.depthClamp;
    use.samplerAnisotropy = has.samplerAnisotropy;
    use.textureCompressionBC = has.textureCompressionBC;
    use.independentBlend = has.independentBlend;
    use.dualSrcBlend = has.dualSrcBlend;
    use.fillModeNonSolid = has.fillModeNonSolid;
    use.depthBiasClamp = has.depthBiasClamp;
    use.shaderImageGatherExtended = has.shaderImageGatherExtended;
    use.imageCubeArray = has.imageCubeArray;
    // From now on core->features means what is enabled on the device, which is what
    // CreateSamplerState and RobustReads read.
    core->features = use;
    const float priority = 1.0f;
    auto qi = Info<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
    qi.queueFamilyIndex = core->queueFamily;
    qi.queueCount = 1;
    qi.pQueuePriorities = &priority;
    const char* extNames[] = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
    auto di = Info<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    di.pNext = &use11;
    di.queueCreateInfoCount = 1;
    di.pQueueCreateInfos = &qi;
    di.enabledExtensionCount = core->swapchains ? 1 : 0;
    di.ppEnabledExtensionNames = extNames;
    di.pEnabledFeatures = &use;
    if (vkCreateDevice(core->physical, &di, nullptr, &core->device) != VK_SUCCESS) return fail("no Vulkan device");
    vkGetDeviceQueue(core->device, core->queueFamily, 0, &core->queue);

    // The pool RunNow takes its command buffers from. It must belong to the same queue family as
    // the queue they are submitted to.
    auto pi = Info<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    pi.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    pi.queueFamilyIndex = core->queueFamily;
    if (vkCreateCommandPool(core->device, &pi, nullptr, &core->uploadPool) != VK_SUCCESS) return fail("no command pool");

    return core;
}

} // namespace

// Returns null when MakeCore fails, with the reason in error if the caller gave one.
Ref<Device> CreateVulkanDevice(std::string* error, SDL_Window* window)
{
    auto core = MakeCore(error, window);
    if (!core) return nullptr;
    return std::make_shared<VulkanDevice>(std::move(core));
}

// Factory form of the call above. The driver type is ignored, and any failure to create the device
// is reported as kUnsupported with a null output.
HResult VulkanDeviceFactory(DriverType, Ref<Device>* out)
{
    if (!out) return kInvalidArg;
    *out = CreateVulkanDevice();
    return *out ? kOk : kUnsupported;
}

// Returns null for a null device or one of another backend, so callers can test the result to
// learn whether they have a Vulkan device. The result points into the device and does not keep it
// alive.
Introspection* Inspect(Device* device) { return dynamic_cast<VulkanDevice*>(device); }

} // namespace pel::gfx::vulkan
