// Swap chains of the Vulkan back end. The back buffer is an ordinary
// render target; a present blits it, stretched like a windowed chain of
// the layer, into the next image of a Vulkan swap chain on the SDL window.
// The native chain follows the window: it is made again on the present
// after a resize, a mode change or an out-of-date answer.
#include <SDL_vulkan.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/gfx/swapchainbase.h"
#include "platform/gfx/vulkanparts.h"
#include "platform/window/sdlwindow.h"

namespace pel::gfx::vulkan {

// Uses SDL's two-call pattern: the first call has no array and yields the count, the second fills
// the names. False means a failed call or an empty list, and after a failure of the second call
// the vector already has its new size, so its contents count only on true.
bool WindowInstanceExtensions(SDL_Window* window, std::vector<const char*>* out)
{
    unsigned n = 0;
    if (!SDL_Vulkan_GetInstanceExtensions(window, &n, nullptr)) return false;
    out->resize(n);
    if (!SDL_Vulkan_GetInstanceExtensions(window, &n, out->data())) return false;
    out->resize(n);
    return n > 0;
}

namespace {

// How many blits may be queued before Present waits for an older one; it is also the size of the
// ring that m_frame steps through.
constexpr uint32_t kFramesInFlight = 2;
constexpr uint64_t kAcquireWait = 1000000000; // ns

// Ties the offscreen back buffer to a native chain that may be missing or outdated at any moment.
// Other methods just set m_stale under m_mutex; Init and Present are the two that build a chain,
// through MakeChain. Where both locks are needed, m_mutex is taken first and the core's queueLock
// inside it, and new code must keep that order.
class VulkanSwapChain final : public SwapChainBase {
public:
    VulkanSwapChain(Device& device, std::shared_ptr<Core> core, const SwapChainDesc& desc)
        : SwapChainBase(device, desc), m_core(std::move(core))
    {
    }

    // Also cleans up after an Init that stopped halfway, so handles may still be null: Vulkan
    // ignores null in the semaphore and fence calls, and the others are tested. The queue is
    // drained first because blits and presents may still use these objects. The swap chain must go
    // before its surface; the command buffers go with their pool.
    ~VulkanSwapChain() override
    {
        {
            std::lock_guard<std::mutex> lock(m_core->queueLock);
            vkQueueWaitIdle(m_core->queue);
        }
        DropChain();
        for (Frame& f : m_frames) {
            vkDestroySemaphore(m_core->device, f.acquired, nullptr);
            vkDestroyFence(m_core->device, f.done, nullptr);
        }
        if (m_pool) vkDestroyCommandPool(m_core->device, m_pool, nullptr);
        if (m_surface) vkDestroySurfaceKHR(m_core->instance, m_surface, nullptr);
    }

    // Works from the cheapest demand to the most specific, and leaves whatever was made before a
    // failure to the destructor. A null window ends it early with success: m_surface stays null,
    // and Present then submits the context's work without showing anything.
    HResult Init(SDL_Window* window)
    {
        if (const HResult r = MakeSingleSampledBuffer(); Failed(r)) return r;
        if (!window) return kOk;
        VkFormatProperties p;
        // The format is asked of the image really created, not derived from the description, since
        // RecordBlit reads that image as a blit source.
        vkGetPhysicalDeviceFormatProperties(m_core->physical, static_cast<VkTextureObject*>(m_buffer.get())->image->format,
                                            &p);
        if (!(p.optimalTilingFeatures & VK_FORMAT_FEATURE_BLIT_SRC_BIT)) {
            m_core->Log("a back buffer of format " + std::to_string(uint32_t(m_desc.buffer.format)) +
                        " cannot be shown");
            return kInvalidArg;
        }
        if (!m_core->surfaces || !m_core->swapchains) {
            m_core->Log("the device was made without a window: no swap chain on it");
            return kUnsupported;
        }
        if (!SDL_Vulkan_CreateSurface(window, m_core->instance, &m_surface)) {
            m_core->Log(std::string("no surface on the window: ") + SDL_GetError());
            // Keeps the destructor from passing a handle to vkDestroySurfaceKHR that was not
            // created.
            m_surface = VK_NULL_HANDLE;
            return kUnsupported;
        }
        VkBool32 supported = VK_FALSE;
        // Support for presenting depends on the pair of queue family and surface, so it can be
        // asked only once the surface exists.
        vkGetPhysicalDeviceSurfaceSupportKHR(m_core->physical, m_core->queueFamily, m_surface, &supported);
        if (!supported) {
            m_core->Log("the graphics queue cannot present to the window");
            return kUnsupported;
        }
        auto pi = Info<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
        // Present resets one command buffer at a time while the other may still be executing;
        // without this flag only the whole pool could be reset.
        pi.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
        pi.queueFamilyIndex = m_core->queueFamily;
        if (vkCreateCommandPool(m_core->device, &pi, nullptr, &m_pool) != VK_SUCCESS) return kOutOfMemory;
        for (Frame& f : m_frames) {
            auto ai = Info<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
            ai.commandPool = m_pool;
            ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
            ai.commandBufferCount = 1;
            auto si = Info<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
            auto fi = Info<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
            // Present waits on the fence before its first use of a frame. Created unsignalled, a
            // fence with no submission behind it would block that wait forever.
            fi.flags = VK_FENCE_CREATE_SIGNALED_BIT;
            if (vkAllocateCommandBuffers(m_core->device, &ai, &f.cmd) != VK_SUCCESS ||
                vkCreateSemaphore(m_core->device, &si, nullptr, &f.acquired) != VK_SUCCESS ||
                vkCreateFence(m_core->device, &fi, nullptr, &f.done) != VK_SUCCESS)
                return kOutOfMemory;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // The display-paced mode is a first guess; a first Present with interval 0 sees a
        // different mode and builds the chain again.
        const Made made = MakeChain(kModeFifo);
        // A window that is minimised at creation is no error: Init succeeds without a chain and
        // Present tries again. Only a refusal fails the creation.
        m_stale = made == Made::kEmpty;
        return made == Made::kRefused ? kUnsupported : kOk;
    }

    HResult Present(uint32_t syncInterval, uint32_t flags) override;

    HResult ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, Format format, uint32_t flags) override
    {
        // The description and back buffer change under the lock that Present holds while it
        // records, so a blit does not see the size of one buffer with the image of another.
        std::lock_guard<std::mutex> lock(m_mutex);
        const HResult r = Resize(count, width, height, format, flags);
        // The native chain follows at the next present.
        if (Succeeded(r)) m_stale = true;
        return r;
    }

    // Stores the wanted mode, then asks the window to follow. The lock covers only the members;
    // the fullscreen flag is copied out so that the window calls run without m_mutex held. A mode
    // with a zero width or height is stored but leaves the window alone.
    HResult ResizeTarget(const ModeDesc& mode) override
    {
        bool fullscreen;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_target = mode;
            m_stale = true;
            fullscreen = m_fullscreen;
        }
        platform::WindowSystem* w = m_desc.window;
        if (!w || mode.width == 0 || mode.height == 0) return kOk;
        if (fullscreen) {
            w->SetFullscreen(true, int32_t(mode.width), int32_t(mode.height));
            return kOk;
        }
        // A windowed target is the window's client area.
        const platform::Rect client = w->GetClientRect();
        // Skips the window call when the client area already fits. Otherwise the wanted client
        // size, say 1280x720, is grown by the frame for the window's style, and the position in
        // the rectangle is ignored because of the no-move flag.
        if (uint32_t(client.Width()) != mode.width || uint32_t(client.Height()) != mode.height) {
            const platform::Rect want{0, 0, int32_t(mode.width), int32_t(mode.height)};
            w->SetWindowPos(w->AdjustWindowRect(want, w->GetStyle()),
                            platform::kPosNoMove | platform::kPosNoZOrder | platform::kPosNoActivate);
        }
        return kOk;
    }

    HResult SetFullscreenState(bool fullscreen) override
    {
        StoreFullscreen(fullscreen);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stale = true;
        return kOk;
    }

    // The window reacts to nothing on its own here: nothing to associate.
    HResult MakeWindowAssociation(uint32_t) override { return kOk; }

private:
    // Interval 1 and up waits for the display; 0 takes the fastest mode.
    enum Mode { kModeFifo, kModeFast };

    // What one blit in flight needs for itself. The acquire semaphore belongs here and not to an
    // image, because it must be handed over before the image index is known.
    struct Frame {
        VkCommandBuffer cmd = VK_NULL_HANDLE;
        VkSemaphore acquired = VK_NULL_HANDLE;
        VkFence done = VK_NULL_HANDLE;
    };

    // vkCmdBlitImage does not accept a multisampled source, so such a description is turned down
    // before any buffer is made.
    HResult MakeSingleSampledBuffer()
    {
        if (m_desc.sample.count != 1) {
            m_core->Log("a swap chain is single-sampled");
            return kInvalidArg;
        }
        return MakeBuffer();
    }

    // FIFO is the one mode Vulkan requires of every surface, so it needs no query and is also the
    // last resort. For the fast mode the order of the list decides: a surface with FIFO and
    // MAILBOX but no IMMEDIATE gives MAILBOX.
    VkPresentModeKHR PickMode(Mode mode) const
    {
        if (mode == kModeFifo) return VK_PRESENT_MODE_FIFO_KHR;
        uint32_t n = 0;
        vkGetPhysicalDeviceSurfacePresentModesKHR(m_core->physical, m_surface, &n, nullptr);
        std::vector<VkPresentModeKHR> modes(n);
        vkGetPhysicalDeviceSurfacePresentModesKHR(m_core->physical, m_surface, &n, modes.data());
        for (VkPresentModeKHR want : {VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_MAILBOX_KHR,
                                      VK_PRESENT_MODE_FIFO_RELAXED_KHR}) {
            if (std::find(modes.begin(), modes.end(), want) != modes.end()) return want;
        }
        return VK_PRESENT_MODE_FIFO_KHR;
    }

    VkSurfaceFormatKHR PickFormat() const
    {
        uint32_t n = 0;
        vkGetPhysicalDeviceSurfaceFormatsKHR(m_core->physical, m_surface, &n, nullptr);
        std::vector<VkSurfaceFormatKHR> formats(n);
        vkGetPhysicalDeviceSurfaceFormatsKHR(m_core->physical, m_surface, &n, formats.data());
        // A surface may offer a format the device cannot blit into, so being listed is not enough.
        auto blits = [&](VkFormat f) {
            VkFormatProperties p;
            vkGetPhysicalDeviceFormatProperties(m_core->physical, f, &p);
            return (p.optimalTilingFeatures & VK_FORMAT_FEATURE_BLIT_DST_BIT) != 0;
        };
        // The back buffer's values go to the screen as they are: a plain
        // (not sRGB-encoding) format.
        for (VkFormat want : {VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM}) {
            for (const VkSurfaceFormatKHR& f : formats)
                if (f.format == want && blits(f.format)) return f;
        }
        // With neither preferred format usable, the surface's own order decides. If nothing can be
        // blitted into, the undefined format goes back and MakeChain turns it into a refusal.
        for (const VkSurfaceFormatKHR& f : formats)
            if (blits(f.format)) return f;
        return VkSurfaceFormatKHR{VK_FORMAT_UNDEFINED, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR};
    }

    // Expects the queue to be idle, as the semaphores may otherwise still be waited on by a
    // present. The images belong to the swap chain, so their handles are just forgotten. It does
    // nothing harmful when there is no chain.
    void DropChain()
    {
        for (VkSemaphore s : m_presentable) vkDestroySemaphore(m_core->device, s, nullptr);
        m_presentable.clear();
        m_images.clear();
        if (m_chain) vkDestroySwapchainKHR(m_core->device, m_chain, nullptr);
        m_chain = VK_NULL_HANDLE;
    }

    // The two failures differ for Init, which passes kEmpty as success and kRefused as an error.
    // Present treats them alike and drops the frame.
    enum class Made { kYes, kEmpty, kRefused };

    // Under m_mutex, with no frame of the old chain in flight. kEmpty: the
    // surface takes no chain now (a minimised window); try again later.
    Made MakeChain(Mode mode)
    {
        VkSurfaceCapabilitiesKHR caps;
        if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(m_core->physical, m_surface, &caps) != VK_SUCCESS)
            return Made::kRefused;
        VkExtent2D extent = caps.currentExtent;
        // This special value means the surface takes its size from the chain. The client area is
        // used then, raised to at least 1 and clamped to the surface's limits: a client of 0x0
        // becomes 1x1 before the clamp.
        if (extent.width == UINT32_MAX) {
            const platform::Rect c = m_desc.window ? m_desc.window->GetClientRect() : platform::Rect{};
            extent = {uint32_t(std::max(c.Width(), 1)), uint32_t(std::max(c.Height(), 1))};
            extent.width = std::clamp(extent.width, caps.minImageExtent.width, caps.maxImageExtent.width);
            extent.height = std::clamp(extent.height, caps.minImageExtent.height, caps.maxImageExtent.height);
        }
        // Vulkan forbids a chain with a zero side. Returning here leaves the old chain and m_stale
        // untouched, so a later present asks again.
        if (extent.width == 0 || extent.height == 0) return Made::kEmpty;
        if (!(caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_DST_BIT)) {
            LogOnce("the window's images cannot be written by a copy");
            return Made::kRefused;
        }
        const VkSurfaceFormatKHR format = PickFormat();
        if (format.format == VK_FORMAT_UNDEFINED) {
            LogOnce("the window offers no format a copy can write");
            return Made::kRefused;
        }
        auto ci = Info<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
        ci.surface = m_surface;
        // One image above the minimum lets the program acquire while the display system holds its
        // own. A maximum of 0 means no limit: minimum 2 with maximum 0 asks for 3, minimum 2 with
        // maximum 2 stays at 2. The driver may still create more, so the real count is read back
        // below.
        ci.minImageCount = caps.minImageCount + 1;
        if (caps.maxImageCount) ci.minImageCount = std::min(ci.minImageCount, caps.maxImageCount);
        ci.imageFormat = format.format;
        ci.imageColorSpace = format.colorSpace;
        ci.imageExtent = extent;
        ci.imageArrayLayers = 1;
        ci.imageUsage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
        ci.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
        // Identity leaves any rotation to the display system, as RecordBlit does not rotate.
        ci.preTransform = (caps.supportedTransforms & VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR)
                              ? VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR
                              : caps.currentTransform;
        ci.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
        // Takes the first mode the surface supports, opaque first, so that the back buffer's alpha
        // does not show the desktop through where this can be avoided.
        for (VkCompositeAlphaFlagBitsKHR a : {VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR, VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR,
                                              VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR,
                                              VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR}) {
            if (caps.supportedCompositeAlpha & a) {
                ci.compositeAlpha = a;
                break;
            }
        }
        ci.presentMode = PickMode(mode);
        ci.clipped = VK_TRUE;
        // The old chain must still exist during the call, which retires it even when creation
        // fails. That is why DropChain comes after the call and before the result is looked at; on
        // failure m_chain ends up null and the next present starts anew.
        ci.oldSwapchain = m_chain;
        VkSwapchainKHR chain;
        const VkResult r = vkCreateSwapchainKHR(m_core->device, &ci, nullptr, &chain);
        DropChain();
        if (r != VK_SUCCESS) {
            LogOnce("no swap chain on the window (" + std::to_string(r) + ")");
            return Made::kRefused;
        }
        m_chain = chain;
        m_extent = extent;
        m_mode = mode;
        // The only place after Init that clears the mark. The earlier returns leave it set, which
        // keeps the retry going.
        m_stale = false;
        uint32_t n = 0;
        vkGetSwapchainImagesKHR(m_core->device, m_chain, &n, nullptr);
        m_images.resize(n);
        vkGetSwapchainImagesKHR(m_core->device, m_chain, &n, m_images.data());
        // Keeps m_presentable parallel to m_images, since Present uses the acquired index for
        // both.
        for (uint32_t i = 0; i < n; ++i) {
            auto si = Info<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
            VkSemaphore s = VK_NULL_HANDLE;
            vkCreateSemaphore(m_core->device, &si, nullptr, &s);
            m_presentable.push_back(s);
        }
        m_core->Log("swap chain " + std::to_string(extent.width) + "x" + std::to_string(extent.height) + ", " +
                    std::to_string(n) + " images, present mode " + std::to_string(ci.presentMode));
        // After a success, the same refusal is news again and gets logged.
        m_lastRefusal.clear();
        return Made::kYes;
    }

    // A refusal that would repeat every frame is logged once in a row.
    void LogOnce(const std::string& line)
    {
        // Only the latest line is remembered, so two different refusals taking turns are both
        // logged.
        if (line == m_lastRefusal) return;
        m_lastRefusal = line;
        m_core->Log(line);
    }

    // Before the chain is made again: its presents, too, are done then.
    void WaitIdle()
    {
        // Vulkan wants access to a queue, including this wait, kept to one thread at a time.
        // Waiting for the whole queue meets MakeChain's demand that no frame of the old chain is
        // in flight.
        std::lock_guard<std::mutex> lock(m_core->queueLock);
        vkQueueWaitIdle(m_core->queue);
    }

    // Records three steps: make the back buffer's writes visible and the window image writable,
    // blit, then hand the image over for presenting. The back buffer is expected in the general
    // layout and stays in it.
    void RecordBlit(VkCommandBuffer cmd, VkImage source, VkImage image)
    {
        auto mb = Info<VkMemoryBarrier>(VK_STRUCTURE_TYPE_MEMORY_BARRIER);
        mb.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
        mb.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
        auto ib = Info<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
        ib.srcAccessMask = 0;
        ib.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        // Starting from the undefined layout discards the image's old contents. That is fine
        // because the blit covers the full extent, and it spares tracking whether the image was
        // ever presented.
        ib.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        ib.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
        ib.srcQueueFamilyIndex = ib.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        ib.image = image;
        ib.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        // The back buffer's writes come from earlier submissions of the context.
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 1, &mb, 0,
                             nullptr, 1, &ib);
        VkImageBlit region{};
        region.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        // The first offsets stay zero, so whole image goes to whole image and the aspect ratio may
        // change. 1280x720 into 1920x1080 is filtered linearly; equal sizes copy texel for texel
        // with the nearest filter.
        region.srcOffsets[1] = {int32_t(m_desc.buffer.width), int32_t(m_desc.buffer.height), 1};
        region.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.dstOffsets[1] = {int32_t(m_extent.width), int32_t(m_extent.height), 1};
        const bool same = m_extent.width == m_desc.buffer.width && m_extent.height == m_desc.buffer.height;
        vkCmdBlitImage(cmd, source, VK_IMAGE_LAYOUT_GENERAL, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region,
                       same ? VK_FILTER_NEAREST : VK_FILTER_LINEAR);
        ib.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        // No later access needs naming here: the semaphore that the present waits on makes the
        // writes visible to it.
        ib.dstAccessMask = 0;
        ib.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
        ib.newLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0, 0, nullptr,
                             0, nullptr, 1, &ib);
    }

    // Shared ownership keeps the device and instance available until the destructor has released
    // the handles made from them.
    std::shared_ptr<Core> m_core;

    VkSurfaceKHR m_surface = VK_NULL_HANDLE;
    VkSwapchainKHR m_chain = VK_NULL_HANDLE;
    VkExtent2D m_extent{};
    Mode m_mode = kModeFifo;
    // Asks for a new native chain at the next present. Set by resizes, mode changes and
    // out-of-date or suboptimal answers.
    bool m_stale = false;
    std::string m_lastRefusal;
    std::vector<VkImage> m_images;
    std::vector<VkSemaphore> m_presentable; // per image: its blit is done
    VkCommandPool m_pool = VK_NULL_HANDLE;
    std::array<Frame, kFramesInFlight> m_frames{};
    // Moves on only after a submit; a frame dropped earlier leaves its slot unused, and the next
    // present takes the same one.
    uint32_t m_frame = 0;
};

// Submits the context first, so the work reaches the queue even when nothing can be shown. Then it
// brings the chain up to date, waits for a free frame slot, acquires an image, blits and presents.
// Missing images and outdated chains count as success; the frame is simply not shown or the chain
// is remade next time.
HResult VulkanSwapChain::Present(uint32_t syncInterval, uint32_t)
{
    // 0 to 4 are accepted, and 5 fails before anything is submitted. 1 to 4 all select the same
    // FIFO mode.
    if (syncInterval > 4) return kInvalidCall;
    // The present thread runs while the game thread waits for the frame
    // hand-off, so the context is not recording meanwhile.
    SubmitContext(m_device.GetImmediateContext());
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_surface) return kOk;
    if (!m_buffer) return kInvalidCall;
    const Mode mode = syncInterval ? kModeFifo : kModeFast;
    // The present mode is fixed when a chain is created, so going from interval 1 to 0 needs a new
    // one just as a resize does.
    if (!m_chain || m_stale || mode != m_mode) {
        WaitIdle();
        if (MakeChain(mode) != Made::kYes) return kOk; // nothing to show into now
    }
    Frame& f = m_frames[m_frame];
    // Waits for this slot's previous blit, so that its command buffer and semaphore can be used
    // again. With two slots, the third present waits for the first one's work.
    vkWaitForFences(m_core->device, 1, &f.done, VK_TRUE, UINT64_MAX);
    uint32_t index = 0;
    // A window the desktop does not show may hand out no image: that frame
    // is dropped after a second rather than holding the game up.
    VkResult r = vkAcquireNextImageKHR(m_core->device, m_chain, kAcquireWait, f.acquired, VK_NULL_HANDLE, &index);
    if (r == VK_TIMEOUT || r == VK_NOT_READY) return kOk;
    if (r == VK_ERROR_OUT_OF_DATE_KHR) {
        m_stale = true;
        return kOk;
    }
    if (r != VK_SUCCESS && r != VK_SUBOPTIMAL_KHR) return kFail;
    // A suboptimal image was still acquired and its semaphore will be signalled, so the frame is
    // shown as usual and the chain replaced at the next present.
    if (r == VK_SUBOPTIMAL_KHR) m_stale = true;
    const auto* back = static_cast<VkTextureObject*>(m_buffer.get());
    // Reset only once an image is in hand. The early returns above leave the fence signalled;
    // reset before them, it would have no submission to signal it and the next wait on this slot
    // would not end.
    vkResetFences(m_core->device, 1, &f.done);
    vkResetCommandBuffer(f.cmd, 0);
    auto bi = Info<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(f.cmd, &bi);
    RecordBlit(f.cmd, back->image->image, m_images[index]);
    vkEndCommandBuffer(f.cmd);
    // Holds back only the transfer stage until the image is really free. The layout change in
    // RecordBlit waits too, because its barrier's source stages include transfer.
    const VkPipelineStageFlags waitStage = VK_PIPELINE_STAGE_TRANSFER_BIT;
    auto si = Info<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    si.waitSemaphoreCount = 1;
    si.pWaitSemaphores = &f.acquired;
    si.pWaitDstStageMask = &waitStage;
    si.commandBufferCount = 1;
    si.pCommandBuffers = &f.cmd;
    si.signalSemaphoreCount = 1;
    // Chosen by image and not by frame slot: the fence covers the blit but not the present's wait
    // on this semaphore. Acquiring the same image again shows that its earlier present is through
    // with it.
    si.pSignalSemaphores = &m_presentable[index];
    auto pi = Info<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
    pi.waitSemaphoreCount = 1;
    pi.pWaitSemaphores = &m_presentable[index];
    pi.swapchainCount = 1;
    pi.pSwapchains = &m_chain;
    pi.pImageIndices = &index;
    {
        // The same lock as every submission of the context and the uploads.
        std::lock_guard<std::mutex> queue(m_core->queueLock);
        if (vkQueueSubmit(m_core->queue, 1, &si, f.done) != VK_SUCCESS) return kFail;
        r = vkQueuePresentKHR(m_core->queue, &pi);
    }
    m_frame = (m_frame + 1) % kFramesInFlight;
    if (r == VK_ERROR_OUT_OF_DATE_KHR || r == VK_SUBOPTIMAL_KHR) m_stale = true;
    else if (r != VK_SUCCESS) return kFail;
    return kOk;
}

} // namespace

// Clears the result first, so a caller whose request fails holds no old chain. It takes 1 to 16
// buffers with render target usage. The new chain is published only after Init succeeds; on
// failure its last reference goes here and the destructor releases what had been made.
HResult MakeSwapChain(Device* device, const std::shared_ptr<Core>& core, const SwapChainDesc& desc,
                      Ref<SwapChain>* out)
{
    if (!out) return kInvalidArg;
    out->reset();
    if (desc.bufferCount == 0 || desc.bufferCount > 16 || !(desc.bufferUsage & kUsageRenderTargetOutput))
        return kInvalidCall;
    const SwapChainDesc d = SwapChainBase::Sized(desc, 8, 8);
    // A window of no desktop (the headless one) has nothing to show into:
    // its chain is offscreen.
    auto* sdl = dynamic_cast<platform::SdlWindowSystem*>(d.window);
    auto chain = std::make_shared<VulkanSwapChain>(*device, core, d);
    if (const HResult r = chain->Init(sdl ? sdl->GetSdlWindow() : nullptr); Failed(r)) return r;
    *out = std::move(chain);
    return kOk;
}

} // namespace pel::gfx::vulkan
