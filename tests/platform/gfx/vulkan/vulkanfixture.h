#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <vector>

#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/shadertranslator.h"
#include "platform/gfx/vulkan.h"
#include "platform/gfx/vulkantranslatecache.h"

namespace pel::gfx::vulkantest {

// Mesa's CPU driver keeps a few small allocations past the device's end.
// Holding the driver loaded lets the leak check name (and skip) them.
inline const char* kDriverLeaks = "leak:libvulkan_lvp.so\nleak:libLLVM\n";
inline void KeepDriverLoaded() { dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NOLOAD); }

// One device for the whole program: making one is the slow part.
inline Device* SharedDevice()
{
    static const Ref<Device> device = [] {
        // The helper of the build; no cache unless a test makes one.
        vulkan::SetTranslatorPath(PEL_TRANSLATOR_PATH);
        vulkan::SetShaderCacheFolder("");
        Ref<Device> d = vulkan::CreateVulkanDevice();
        KeepDriverLoaded();
        return d;
    }();
    return device.get();
}

class VulkanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = SharedDevice();
        ASSERT_NE(device, nullptr) << "no Vulkan device";
        ctx = device->GetImmediateContext();
        ctx->ClearState();
    }

    Ref<Texture2D> Texture(uint32_t w, uint32_t h, Format f, uint32_t bind, Usage usage = Usage::Default,
                           const SubresourceData* initial = nullptr)
    {
        TextureDesc d;
        d.width = w;
        d.height = h;
        d.format = f;
        d.usage = usage;
        d.bindFlags = bind;
        d.cpuAccess = usage == Usage::Staging ? kCpuAccessRead | kCpuAccessWrite : 0;
        Ref<Texture2D> t;
        EXPECT_EQ(device->CreateTexture2D(d, initial, &t), kOk);
        return t;
    }

    Ref<Buffer> MakeBuffer(uint32_t size, uint32_t bind, Usage usage, const void* data, uint32_t misc = 0,
                           uint32_t stride = 0)
    {
        BufferDesc d;
        d.byteWidth = size;
        d.bindFlags = bind;
        d.usage = usage;
        d.miscFlags = misc;
        d.structureStride = stride;
        SubresourceData init{data, 0, 0};
        Ref<Buffer> b;
        EXPECT_EQ(device->CreateBuffer(d, data ? &init : nullptr, &b), kOk);
        return b;
    }

    // The pixels of a 32-bit colour texture, row after row.
    std::vector<uint32_t> ReadPixels(const Ref<Texture2D>& tex)
    {
        const TextureDesc& d = tex->GetDesc();
        Ref<Texture2D> staging = Texture(d.width, d.height, d.format, 0, Usage::Staging);
        ctx->CopyResource(staging, tex);
        MappedSubresource m;
        std::vector<uint32_t> out;
        if (ctx->Map(staging, 0, MapType::Read, 0, &m) != kOk) return out;
        for (uint32_t y = 0; y < d.height; ++y) {
            const auto* row = static_cast<const uint8_t*>(m.data) + std::size_t(y) * m.rowPitch;
            for (uint32_t x = 0; x < d.width; ++x) {
                uint32_t p;
                std::memcpy(&p, row + 4 * x, 4);
                out.push_back(p);
            }
        }
        ctx->Unmap(staging, 0);
        return out;
    }

    Device* device = nullptr;
    Context* ctx = nullptr;
};

} // namespace pel::gfx::vulkantest
