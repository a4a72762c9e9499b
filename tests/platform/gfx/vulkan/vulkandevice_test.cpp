/*
 * Drives the Vulkan back end through the general device interface and checks results by reading
 * memory back on the CPU. The tests share the fixture's device and context, and make resources
 * with its helpers or from descriptions. Contents return by a copy into a staging resource
 * followed by a read map, so the copy has to come before the map and each map is paired with an
 * unmap. Other tests check only result codes: device selection, creation from several threads, the
 * format table and refused descriptions.
 */
#include <algorithm>
#include <numeric>
#include <thread>

#include "platform/gfx/headless.h"
#include "platform/gfx/vulkanparts.h"
#include "vulkanfixture.h"

// The LeakSanitizer runtime looks this hook up by its unmangled name, so it needs C linkage and
// has to stay outside the namespaces.
extern "C" const char* __lsan_default_suppressions() { return pel::gfx::vulkantest::kDriverLeaks; }

namespace pel::gfx::vulkantest {
namespace {

TEST_F(VulkanTest, DeviceIsMadeOnTheSoftwareDriverWithoutADisplay)
{
    EXPECT_STREQ(device->BackendName(), "vulkan");
    ASSERT_NE(vulkan::Inspect(device), nullptr);
    EXPECT_NE(vulkan::Inspect(device)->AdapterName(), "");
    // Out-of-range vertex, index and uniform reads stay defined.
    EXPECT_TRUE(vulkan::Inspect(device)->RobustReads());
    // Inspect tells back ends apart: it gives null for a headless device, so its result needs a
    // null check before use.
    EXPECT_EQ(vulkan::Inspect(headless::CreateHeadlessDevice().get()), nullptr);
}

TEST_F(VulkanTest, FactoryIsReachedOnlyWhenInstalled)
{
    Ref<Device> d;
    // With no factory installed, Warp still yields the headless back end while Hardware is
    // refused.
    ASSERT_EQ(CreateDevice(DriverType::Warp, &d), kOk);
    EXPECT_STREQ(d->BackendName(), headless::CreateHeadlessDevice()->BackendName());
    EXPECT_EQ(CreateDevice(DriverType::Hardware, &d), kUnsupported);
    SetDeviceFactory(&vulkan::VulkanDeviceFactory);
    EXPECT_EQ(CreateDevice(DriverType::Hardware, &d), kOk);
    // The factory is global state. It is cleared before the next ASSERT, which could leave the
    // test early and let the factory leak into later tests.
    SetDeviceFactory(nullptr);
    ASSERT_TRUE(d);
    EXPECT_STREQ(d->BackendName(), "vulkan");
}

TEST_F(VulkanTest, UploadedBufferCopiedToStagingMapsBackTheSameBytes)
{
    std::vector<uint8_t> bytes(1000);
    // The uint8_t counter wraps, so byte i holds (7 + i) mod 256; byte 249 is 0.
    std::iota(bytes.begin(), bytes.end(), uint8_t(7));
    Ref<Buffer> src = MakeBuffer(1000, kBindVertexBuffer, Usage::Default, bytes.data());
    Ref<Buffer> staging = MakeBuffer(1000, 0, Usage::Staging, nullptr);
    ctx->CopyResource(staging, src);
    MappedSubresource m;
    ASSERT_EQ(ctx->Map(staging, 0, MapType::Read, 0, &m), kOk);
    EXPECT_EQ(std::memcmp(m.data, bytes.data(), bytes.size()), 0);
    ctx->Unmap(staging, 0);

    // An update of part of the buffer lands in order with the copies.
    const uint8_t patch[4] = {1, 2, 3, 4};
    // The box is half-open: left 10 and right 14 cover bytes 10 to 13, exactly the four bytes of
    // the patch.
    Box box{10, 0, 0, 14, 1, 1};
    ctx->UpdateSubresource(src, 0, &box, patch, 0, 0);
    ctx->CopyResource(staging, src);
    ASSERT_EQ(ctx->Map(staging, 0, MapType::Read, 0, &m), kOk);
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(m.data) + 10, patch, 4), 0);
    // Byte 9, just before the box, must keep its first value, 16.
    EXPECT_EQ(static_cast<uint8_t*>(m.data)[9], bytes[9]);
    ctx->Unmap(staging, 0);
}

TEST_F(VulkanTest, DiscardMapOfADynamicBufferRenamesIt)
{
    Ref<Buffer> b = MakeBuffer(64, kBindVertexBuffer, Usage::Dynamic, nullptr);
    MappedSubresource m;
    ASSERT_EQ(ctx->Map(b, 0, MapType::WriteDiscard, 0, &m), kOk);
    // A discard map gives no promise about old contents, so all 64 bytes are written before the
    // copy.
    std::memset(m.data, 0x5A, 64);
    ctx->Unmap(b, 0);
    Ref<Buffer> staging = MakeBuffer(64, 0, Usage::Staging, nullptr);
    ctx->CopyResource(staging, b);
    ASSERT_EQ(ctx->Map(staging, 0, MapType::Read, 0, &m), kOk);
    EXPECT_EQ(static_cast<uint8_t*>(m.data)[63], 0x5A);
    ctx->Unmap(staging, 0);
    // A dynamic buffer is mapped for writing only; reading goes through staging, as above.
    EXPECT_EQ(ctx->Map(b, 0, MapType::Read, 0, &m), kInvalidArg);
}

TEST_F(VulkanTest, ClearedTargetReadsBackItsColour)
{
    Ref<Texture2D> target = Texture(64, 64, Format::R8G8B8A8_Unorm, kBindRenderTarget | kBindShaderResource);
    Ref<RenderTargetView> rtv;
    ASSERT_EQ(device->CreateRenderTargetView(target, nullptr, &rtv), kOk);
    const float color[4] = {1.0f, 0.0f, 0.2f, 1.0f};
    ctx->ClearRenderTargetView(rtv, color);
    const std::vector<uint32_t> pixels = ReadPixels(target);
    ASSERT_EQ(pixels.size(), 64u * 64u);
    // Red is the lowest byte: 0.2 * 255 = 51 = 0x33 for blue, which with full alpha and red gives
    // 0xFF3300FF.
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == 0xFF3300FFu; }))
        << std::hex << pixels[0];
}

TEST_F(VulkanTest, TextureInitialDataReadsBack)
{
    std::vector<uint32_t> texels(8 * 4);
    // Each texel gets its own value, 0x01020300 to 0x0102031F, so a swapped row or a wrong pitch
    // would show.
    std::iota(texels.begin(), texels.end(), 0x01020300u);
    SubresourceData init{texels.data(), 8 * 4, 0};
    Ref<Texture2D> t = Texture(8, 4, Format::B8G8R8A8_Unorm, kBindShaderResource, Usage::Default, &init);
    EXPECT_EQ(ReadPixels(t), texels);
}

TEST_F(VulkanTest, CreationFromManyThreadsIsSerialised)
{
    std::vector<std::thread> threads;
    // Starting from kFail, a slot that no thread fills counts as a failure. Each thread writes
    // only its own element, so the vector needs no lock.
    std::vector<HResult> results(4, kFail);
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the loop goes on changing it; the references stay
        // valid until the joins below.
        threads.emplace_back([&, i] {
            const uint32_t data[16] = {uint32_t(i)};
            BufferDesc d;
            d.byteWidth = sizeof data;
            d.bindFlags = kBindConstantBuffer;
            SubresourceData init{data, 0, 0};
            Ref<Buffer> b;
            results[i] = device->CreateBuffer(d, &init, &b);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(std::all_of(results.begin(), results.end(), [](HResult r) { return r == kOk; }));
}

TEST_F(VulkanTest, EveryFormatOfTheTableHasAMappingOrALoggedFallback)
{
    vulkan::Introspection* in = vulkan::Inspect(device);
    // Walks raw values rather than named formats; those without an entry report 0 bits per pixel
    // and are skipped.
    for (uint32_t v = 1; v < 256; ++v) {
        const Format f = Format(v);
        const FormatInfo info = GetFormatInfo(f);
        if (info.bitsPerPixel == 0) continue;
        SCOPED_TRACE(v);
        // Depth binding is asked for only where the format allows it and is a depth or typeless
        // one; the rest are looked up with no bind flags.
        const uint32_t bind = DepthBindable(f) && (info.depth || info.typeless) ? uint32_t(kBindDepthStencil) : 0u;
        const vulkan::FormatChoice choice = in->TextureFormat(f, bind);
        EXPECT_NE(choice.vkFormat, 0u);
        if (choice.fallback) {
            const auto log = in->Messages();
            EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                    [](const std::string& s) { return s.find("depth format") != std::string::npos; }));
        }
        // Typed formats other than the three-channel ones are sampled;
        // depth families are attached and sampled.
        if (bind || (!info.typeless && v != 6 && v != 7 && v != 8 && !info.depth && v != 21 && v != 22 && v != 46 &&
                     v != 47)) {
            TextureDesc d;
            d.width = d.height = 4;
            d.format = f;
            d.bindFlags = kBindShaderResource | bind;
            Ref<Texture2D> t;
            EXPECT_EQ(device->CreateTexture2D(d, nullptr, &t), kOk);
        }
    }
}

TEST_F(VulkanTest, BadDescriptionsAreRefused)
{
    BufferDesc b;
    // Constant buffers come in multiples of 16 bytes, and 20 is not one.
    b.byteWidth = 20;
    b.bindFlags = kBindConstantBuffer;
    Ref<Buffer> buf;
    EXPECT_EQ(device->CreateBuffer(b, nullptr, &buf), kInvalidArg);
    TextureDesc t;
    t.width = 0;
    t.height = 4;
    t.format = Format::R8G8B8A8_Unorm;
    Ref<Texture2D> tex;
    EXPECT_EQ(device->CreateTexture2D(t, nullptr, &tex), kInvalidArg);
    // The width is made valid again so that the format alone causes the next refusal.
    t.width = 4;
    t.format = Format(5);
    EXPECT_EQ(device->CreateTexture2D(t, nullptr, &tex), kInvalidArg);
    // A chain without a window is offscreen: its back buffer needs a format.
    Ref<SwapChain> chain;
    EXPECT_EQ(device->CreateSwapChain(SwapChainDesc{}, &chain), kInvalidArg);
    SwapChainDesc sc;
    sc.buffer.format = Format::R8G8B8A8_Unorm;
    // From here one field at a time is wrong and then put right, so each result has a single
    // cause. Zero buffers is an invalid call, not an invalid argument.
    sc.bufferCount = 0;
    EXPECT_EQ(device->CreateSwapChain(sc, &chain), kInvalidCall);
    sc.bufferCount = 2;
    sc.sample.count = 4;
    EXPECT_EQ(device->CreateSwapChain(sc, &chain), kInvalidArg) << "a chain is single-sampled";
    sc.sample.count = 1;
    ASSERT_EQ(device->CreateSwapChain(sc, &chain), kOk);
    EXPECT_EQ(chain->Present(1, 0), kOk);
    // Only the sync interval differs from the accepted call before it: 1 passes, 5 is refused.
    EXPECT_EQ(chain->Present(5, 0), kInvalidCall);
}

} // namespace
} // namespace pel::gfx::vulkantest
