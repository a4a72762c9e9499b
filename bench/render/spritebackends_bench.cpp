// 1,000 sprite draws into a 256 x 256 back buffer and the wait for them,
// on the Vulkan back end (the machine's driver) beside the same calls on
// the headless back end.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/gfx/headless.h"
#include "platform/gfx/vulkan.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/draw2d/spriterenderer.h"
#include "render/texture/ctexture.h"

namespace {

using namespace pel;

// Runs one drawing routine on two back ends, chosen by the factory passed to DrawSprites. Each
// iteration draws 1,000 sprites and reads the back buffer back, so the time includes finishing the
// draws and the copy, not just issuing the calls.
constexpr int kSprites = 1000;
constexpr int kSide = 256;

void DrawSprites(benchmark::State& state, gfx::DeviceFactory factory)
{
    // Set before Init, which creates the device. Both ways out put it back to null, so the next
    // benchmark starts from the default.
    gfx::SetDeviceFactory(factory);
    CDevice* device = GetDevice();
    if (!device->Init(nullptr, kSide, kSide, 8, 28, 45, 0, 2, 0, 3)) {
        state.SkipWithError("no device");
        gfx::SetDeviceFactory(nullptr);
        return;
    }
    state.SetLabel(device->GetGfxDevice()->BackendName());
    gfx::headless::HeadlessDevice* hd = gfx::headless::AsHeadless(device->GetGfxDevice());
    {
        const std::vector<uint32_t> texels(16 * 16, 0xFF3080C0u);
        // 64 is the length of a row in bytes: 16 texels of 4 bytes.
        auto texture = MakeTextureFromPixels(texels.data(), texels.size() * 4, 64, 16, 16, 28, "bench_sprite");
        SpriteRenderer sprites;
        InitSpriteRenderer(&sprites);
        CContext& ctx = *device->GetContext();
        BindBackBuffer(ctx, false);
        ApplyFullScissor(ctx);
        uint32_t bytes = 0, w = 0, h = 0;
        // Allocated once, with room for all 256 x 256 pixels at 4 bytes each.
        std::vector<uint8_t> pixels(std::size_t(kSide) * kSide * 4);
        for (auto _ : state) {
            for (int i = 0; i < kSprites; ++i) {
                Eigen::Matrix4f place = Eigen::Matrix4f::Identity();
                place(0, 0) = place(1, 1) = 16.0f;
                place(0, 3) = float(i % 16) * 16.0f + 8.0f;
                // Cells repeat after 256 sprites: sprite 300 lands in column 12, row 2, centred at
                // (200, 40).
                place(1, 3) = float(i / 16 % 16) * 16.0f + 8.0f;
                // The sprite is scaled and placed in pixels first, then taken to the screen by the
                // left-hand matrix.
                DrawSprite(sprites, ctx, texture.get(), device->m_screenMatrix * place);
            }
            // The read-back waits until the device has drawn them all.
            device->ReadBackColor(bytes, w, h, pixels.data(), pixels.size());
            if (hd) hd->GetLog().Clear();
        }
        // The renderer goes here and the texture at the closing brace, both before the device is
        // released.
        DestroySpriteRenderer(sprites);
    }
    device->Release();
    gfx::SetDeviceFactory(nullptr);
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_SpritesVulkan(benchmark::State& state) { DrawSprites(state, &gfx::vulkan::VulkanDeviceFactory); }
BENCHMARK(BM_SpritesVulkan)->Unit(benchmark::kMillisecond);

void BM_SpritesHeadless(benchmark::State& state) { DrawSprites(state, nullptr); }
BENCHMARK(BM_SpritesHeadless)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
