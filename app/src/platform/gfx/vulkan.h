#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfxdevice.h"

struct SDL_Window;

// The GPU back end over Vulkan. The default factory makes it for the
// hardware driver while a Vulkan-capable SDL window exists; its swap chains
// present into that window. Without a window a chain is offscreen.
namespace pel::gfx::vulkan {

// The device on the first adapter the loader offers; null with `error`
// set when there is none or it lacks what the back end needs. With a
// window, the instance can make surfaces of it.
Ref<Device> CreateVulkanDevice(std::string* error = nullptr, SDL_Window* window = nullptr);
// A factory for `SetDeviceFactory`: both driver types make this device.
HResult VulkanDeviceFactory(DriverType type, Ref<Device>* out);

// How a layer format is held: the Vulkan format number (0: none), and
// whether it is a fallback of the device (logged when first chosen).
struct FormatChoice {
    uint32_t vkFormat = 0;
    bool fallback = false;
};

// What tests and tools ask of a device of this back end.
class Introspection {
public:
    virtual ~Introspection() = default;
    virtual std::string AdapterName() const = 0;
    // Pipelines made so far.
    virtual std::size_t PipelineCount() const = 0;
    // The format a texture of `format` with `bindFlags` is made in.
    virtual FormatChoice TextureFormat(Format format, uint32_t bindFlags) const = 0;
    // Whether out-of-range buffer reads are kept defined (robust access).
    virtual bool RobustReads() const = 0;
    // Device memory allocations made so far.
    virtual uint64_t MemoryAllocations() const = 0;
    // Messages logged so far (fallbacks, translation and driver errors,
    // swap chains made).
    virtual std::vector<std::string> Messages() const = 0;
};
// The introspection of a device of this back end, else null.
Introspection* Inspect(Device* device);

} // namespace pel::gfx::vulkan
