#pragma once

#include <vulkan/vulkan.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/shadercontainer.h"
#include "platform/gfx/vulkan.h"

// Internal objects of the Vulkan back end.
namespace pel::gfx::vulkan {

// A Vulkan info structure with its type set and the rest zero.
template <class T>
T Info(VkStructureType type)
{
    T v{};
    v.sType = type;
    return v;
}

// Fixed descriptor binding numbers of set 0; a pipeline's set holds those
// its programs declare. Direct3D slots are per stage, so each stage has its
// own block: its constant buffers, textures and samplers, as many as
// programs may declare.
inline constexpr uint32_t kConstantSlots = kMaxConstantBuffers; // b0-b13
inline constexpr uint32_t kTextureSlots = kMaxProgramTextures;  // t0-t15
inline constexpr uint32_t kSamplerSlots = kMaxSamplers;         // s0-s15
inline constexpr uint32_t kStageBindings = kConstantSlots + kTextureSlots + kSamplerSlots;
inline constexpr uint32_t kStructuredSlot = 8; // t8 of the vertex stage, read as a buffer
constexpr uint32_t ConstantBinding(uint32_t stage, uint32_t slot) { return stage * kStageBindings + slot; }
constexpr uint32_t TextureBinding(uint32_t stage, uint32_t slot)
{
    return stage * kStageBindings + kConstantSlots + slot;
}
constexpr uint32_t SamplerBinding(uint32_t stage, uint32_t slot)
{
    return stage * kStageBindings + kConstantSlots + kTextureSlots + slot;
}
inline constexpr uint32_t kBindingStructured = kShaderStageCount * kStageBindings;
inline constexpr uint32_t kBindingCount = kBindingStructured + 1;
// What a binding holds and the stage that reads it.
inline VkDescriptorType BindingType(uint32_t binding)
{
    if (binding >= kBindingStructured) return VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER;
    const uint32_t r = binding % kStageBindings;
    return r < kConstantSlots                   ? VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER
           : r < kConstantSlots + kTextureSlots ? VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE
                                                : VK_DESCRIPTOR_TYPE_SAMPLER;
}
inline VkShaderStageFlagBits BindingStage(uint32_t binding)
{
    const VkShaderStageFlagBits bits[kShaderStageCount] = {VK_SHADER_STAGE_VERTEX_BIT, VK_SHADER_STAGE_FRAGMENT_BIT,
                                                           VK_SHADER_STAGE_GEOMETRY_BIT};
    return binding >= kBindingStructured ? VK_SHADER_STAGE_VERTEX_BIT : bits[binding / kStageBindings];
}

struct Core;

struct NativeBuffer {
    std::shared_ptr<Core> core; // outlives the device while objects live
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    void* mapped = nullptr; // host-visible memory stays mapped
    VkDeviceSize size = 0;
    ~NativeBuffer();
};

struct NativeImage {
    std::shared_ptr<Core> core; // outlives the device while objects live
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
    ~NativeImage();
};

struct NativeView {
    std::shared_ptr<Core> core; // outlives the device while objects live
    VkImageView image = VK_NULL_HANDLE;
    VkBufferView buffer = VK_NULL_HANDLE;
    ~NativeView();
};

struct NativeSampler {
    std::shared_ptr<Core> core; // outlives the device while objects live
    VkSampler sampler = VK_NULL_HANDLE;
    ~NativeSampler();
};

class VkBufferObject : public Buffer {
public:
    using Buffer::Buffer;
    std::shared_ptr<NativeBuffer> native; // replaced when a discard map renames it
    // Every memory a discard map has renamed it to; one that no recorded
    // command holds any more is taken again.
    std::vector<std::shared_ptr<NativeBuffer>> renames;
};

// Staging textures live in a linear buffer, subresources packed at the
// layer's row pitch, so maps hand out plain rows.
class VkTextureObject : public Texture2D {
public:
    using Texture2D::Texture2D;
    std::shared_ptr<NativeImage> image;    // null for staging textures
    std::shared_ptr<NativeBuffer> staging; // staging textures only
    std::vector<VkDeviceSize> subOffsets;  // into `staging`, per subresource
};

class VkShaderView : public ShaderResourceView {
public:
    using ShaderResourceView::ShaderResourceView;
    std::shared_ptr<NativeView> native;
    bool buffer = false;
};
class VkTargetView : public RenderTargetView {
public:
    using RenderTargetView::RenderTargetView;
    std::shared_ptr<NativeView> native;
    VkFormat format = VK_FORMAT_UNDEFINED;
};
class VkDepthView : public DepthStencilView {
public:
    using DepthStencilView::DepthStencilView;
    std::shared_ptr<NativeView> native;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkImageAspectFlags aspect = 0;
};
class VkSamplerObject : public SamplerState {
public:
    using SamplerState::SamplerState;
    std::shared_ptr<NativeSampler> native;
};

struct NativeModule {
    std::shared_ptr<Core> core; // outlives the device while objects live
    VkShaderModule module = VK_NULL_HANDLE;
    ~NativeModule();
};

class VkShaderObject : public Shader {
public:
    using Shader::Shader;
    std::shared_ptr<NativeModule> native;
    std::string entry;                       // of the SPIR-V module
    std::vector<SignatureParameter> inputs;  // vertex stage: locations by register
    std::vector<uint32_t> bindings;          // the descriptor bindings the module declares (bound
                                             // or not, every one of them gets a descriptor)
};

class VkInputLayoutObject : public InputLayout {
public:
    using InputLayout::InputLayout;
    std::vector<uint32_t> locations; // per element
};

// A format as the back end holds it: image format, view swizzle and aspect.
struct FormatMap {
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkComponentMapping swizzle{VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY,
                               VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY};
    VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT; // of a view in this format
};
// The layer format as a view or a typed image; a typeless format maps to
// its family's first typed member; a depth typeless family bound as depth
// maps to its depth format.
FormatMap MapFormat(Format format, bool depthBinding);
VkFormat DepthFormatOf(Format format); // the depth format of a depth family, else undefined

// Shared native state of one device.
struct Core : std::enable_shared_from_this<Core> {
    VkInstance instance = VK_NULL_HANDLE;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    uint32_t queueFamily = 0;
    VkPhysicalDeviceProperties properties{};
    VkPhysicalDeviceFeatures features{};
    VkPhysicalDeviceMemoryProperties memory{};
    bool surfaces = false;   // the instance can make window surfaces
    bool swapchains = false; // the device can present
    // One lock for every submission and upload: creation runs on any thread.
    std::mutex queueLock;
    VkCommandPool uploadPool = VK_NULL_HANDLE; // under queueLock

    // Device memory allocations made so far (drivers may allow only 4096 live).
    std::atomic<uint64_t> allocations{0};
    VkResult Allocate(const VkMemoryAllocateInfo& info, VkDeviceMemory* memory);

    mutable std::mutex logLock;
    std::vector<std::string> log;
    void Log(const std::string& line);

    // Depth formats the driver could not attach and sample, with the ones used instead.
    std::map<VkFormat, VkFormat> depthFallback;

    ~Core();
    int32_t MemoryType(uint32_t bits, VkMemoryPropertyFlags want) const;
    std::shared_ptr<NativeBuffer> MakeBuffer(VkDeviceSize size, VkBufferUsageFlags usage, bool hostVisible);
    // Runs one command buffer to completion under the queue lock.
    bool RunNow(const std::function<void(VkCommandBuffer)>& record);
};

// The SPIR-V of one of our own programs, from the compile stand-in's chunk
// (target, entry, source hash); empty when we have no code for it.
std::vector<uint32_t> OwnProgramCode(const std::string& target, const std::string& entry, uint64_t sourceHash);

// Translates a checked compiled object to SPIR-V with our bindings; false
// with `error` set when the translator refuses it.
bool TranslateObject(const void* blob, std::size_t size, ShaderStage stage, std::vector<uint32_t>* spirv,
                     std::string* error);

Ref<Context> MakeContext(Core* core, std::shared_ptr<Core> keep);
std::size_t ContextPipelineCount(Context* context);
// Submits what the context has recorded, without waiting.
void SubmitContext(Context* context);

// The instance extensions SDL needs for surfaces of `window`.
bool WindowInstanceExtensions(SDL_Window* window, std::vector<const char*>* out);
// A swap chain of `device`: on the SDL window of `desc.window` when it has
// one, else offscreen (a back buffer and nothing to show it).
HResult MakeSwapChain(Device* device, const std::shared_ptr<Core>& core, const SwapChainDesc& desc,
                      Ref<SwapChain>* out);

} // namespace pel::gfx::vulkan
