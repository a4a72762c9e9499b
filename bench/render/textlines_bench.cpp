// Laying out a full queue of glyphs with the bitmap font and drawing it,
// and filling a line renderer with circles from eight threads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "render/device/cdevice.h"
#include "render/draw2d/cbitmapfont.h"
#include "render/draw2d/clinerender.h"

namespace {

using namespace pel;

// Both benchmarks open the device, build one renderer in an inner scope, time its fill and draw
// together, and release the device only after that scope has destroyed the renderer. The font side
// works from a parameter block made in memory. The line side starts and joins its threads inside
// the timed loop, so their cost is part of the result.
constexpr uint32_t kGlyphs = 16384;

// Compact parameter data: every printable code has a glyph.
std::vector<uint8_t> PrintableFont()
{
    // 128 two-byte entries, low byte first, then 128 records of 12 bytes. Codes below 32 get
    // 0xFFFF in place of a record index.
    std::vector<uint8_t> data(256 + 128 * 12, 0);
    for (uint32_t c = 0; c < 128; ++c) {
        const uint16_t entry = c >= 32 ? uint16_t(c) : 0xFFFF;
        data[c * 2] = uint8_t(entry);
        data[c * 2 + 1] = uint8_t(entry >> 8);
        uint8_t* r = &data[256 + c * 12];
        r[2] = uint8_t(c * 8);
        r[6] = 8;
        r[7] = 16;
        r[10] = 9 << 4;
    }
    return data;
}

void BM_FontLayoutAndDraw(benchmark::State& state)
{
    CDevice* device = GetDevice();
    if (!device->Init(nullptr, 1280, 720, 8, 28, 45, 0, 2, 0, 3)) {
        state.SkipWithError("no device");
        return;
    }
    {
        const std::vector<uint8_t> data = PrintableFont();
        CBitmapFont font(data.data(), data.size(), nullptr, kGlyphs, 1);
        std::u16string line;
        for (char16_t c = 32; c < 127; ++c) line += c;
        line += u'\n';
        // A line is 95 printable characters and a newline, so the loop stops at 173 lines with
        // 16,435 printable ones, enough to fill kGlyphs. Without the extra 200 it would stop at
        // 171 lines, with only 16,245.
        std::u16string text;
        while (text.size() < kGlyphs + 200) text += line;
        for (auto _ : state) {
            benchmark::DoNotOptimize(font.AddTextWide(0, 0, text.c_str(), Color4f{}));
            font.DrawAndClear(*device->GetContext());
        }
    }
    device->Release();
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_FontLayoutAndDraw)->Unit(benchmark::kMicrosecond);

void BM_LineCirclesFromEightThreads(benchmark::State& state)
{
    CDevice* device = GetDevice();
    if (!device->Init(nullptr, 1280, 720, 8, 28, 45, 0, 2, 0, 3)) {
        state.SkipWithError("no device");
        return;
    }
    {
        CLineRender lines(8 * 64 * 32, 1.0f);
        for (auto _ : state) {
            std::vector<std::thread> threads;
            for (int t = 0; t < 8; ++t) {
                threads.emplace_back([&lines, t] {
                    for (int i = 0; i < 64; ++i) lines.AddCircleY({float(t), float(i), 0}, 1.0f, Color4f{});
                });
            }
            // The joins end every write to lines before the draw resets it.
            for (auto& th : threads) th.join();
            benchmark::DoNotOptimize(lines.DrawAndReset(*device->GetContext()));
        }
    }
    device->Release();
    state.SetItemsProcessed(state.iterations() * 8 * 64 * 32);
}
BENCHMARK(BM_LineCirclesFromEightThreads)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
