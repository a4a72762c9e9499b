// Queuing 10,000 rectangles in a primitive batch and drawing them once,
// beside a plain loop writing the same vertices into an array.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/gfx/headless.h"
#include "render/device/cdevice.h"
#include "render/draw2d/primitivebatch.h"

namespace {

using namespace pel;

// Lays the same grid of two-coloured rectangles in both benchmarks. One queues them in a batch and
// draws it once per iteration; the other writes four vertices per rectangle into an array, as a
// floor for the cost of filling.
constexpr int kRects = 10000;

void BM_BatchAddAndDraw(benchmark::State& state)
{
    CDevice* device = GetDevice();
    if (!device->Init(nullptr, 1280, 720, 8, 28, 45, 0, 2, 0, 3)) {
        state.SkipWithError("no device");
        return;
    }
    gfx::headless::HeadlessDevice* hd = gfx::headless::AsHeadless(device->GetGfxDevice());
    {
        PrimitiveBatch batch;
        // The capacity is exactly the number queued per iteration; the draw comes before the next
        // round of adds.
        InitPrimitiveBatch(&batch, kRects);
        const Color4f c0{1, 0, 0, 1}, c1{0, 0, 1, 0.5f};
        for (auto _ : state) {
            for (int i = 0; i < kRects; ++i) {
                // Rows of 128: rectangle 300 is column 44 of row 2, at x 440, y 18.
                const float x = float(i % 128) * 10.0f, y = float(i / 128) * 9.0f;
                AddBatchLine(batch, {x, y, 0}, {x + 8, y + 8, 0}, c0, c1, (i & 1) != 0);
            }
            DrawPrimitiveBatch(batch, *device->GetContext());
            if (hd) hd->GetLog().Clear();
        }
        // Has to come before the device is released below.
        DestroyPrimitiveBatch(batch);
    }
    device->Release();
    state.SetItemsProcessed(state.iterations() * kRects);
}
BENCHMARK(BM_BatchAddAndDraw);

void BM_PlainVertexLoop(benchmark::State& state)
{
    const auto vertices = std::make_unique<BatchVertex[]>(kRects * 4);
    const uint32_t k0 = PackColorRGBA8(1, 0, 0, 1), k1 = PackColorRGBA8(0, 0, 1, 0.5f);
    for (auto _ : state) {
        BatchVertex* v = vertices.get();
        for (int i = 0; i < kRects; ++i) {
            const float x = float(i % 128) * 10.0f, y = float(i / 128) * 9.0f;
            const bool vertical = (i & 1) != 0;
            v[0] = {x, y, 0, k0};
            // The two middle corners decide the gradient: it runs downwards for odd rectangles and
            // across for even ones.
            v[1] = {x + 8, y, 0, vertical ? k0 : k1};
            v[2] = {x, y + 8, 0, vertical ? k1 : k0};
            v[3] = {x + 8, y + 8, 0, k1};
            v += 4;
        }
        benchmark::DoNotOptimize(vertices.get());
        // Makes the compiler treat the array as read, so the stores can't be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRects);
}
BENCHMARK(BM_PlainVertexLoop);

} // namespace

BENCHMARK_MAIN();
