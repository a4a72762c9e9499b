// Sampling a 240-key translation curve frame by frame, searching from the
// last segment found, beside the same playback searched from segment 0.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "render/model/canimation.h"

namespace {

using namespace pel;

// Plays one curve at half-frame steps, 480 samples per iteration, in two ways that differ only in
// the segment index handed to EvaluateAnimCurve. Each key is four little-endian words: a time word
// and three floats.
constexpr uint32_t kKeys = 240;

void Put(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> Keys()
{
    std::vector<uint8_t> keys;
    for (uint32_t k = 0; k < kKeys; ++k) {
        // Keys lie two frames apart. The largest time, 478, stays far below bit 28, so the two
        // values never overlap.
        Put(keys, k * 2 | 1u << 28);
        for (float v : {float(k), 0.5f * float(k), 1.0f}) Put(keys, std::bit_cast<uint32_t>(v));
    }
    return keys;
}

void Play(benchmark::State& state, bool fromCursor)
{
    const std::vector<uint8_t> keys = Keys();
    zem::ChannelRecord curve;
    curve.kind = 0;
    curve.wordsPerKey = 4;
    curve.keyCount = kKeys;
    curve.keys = zem::Bytes(keys);
    float out[3];
    int32_t cursor = 0;
    const int frames = int(kKeys) * 2;
    for (auto _ : state) {
        for (int f = 0; f < frames; ++f) {
            // The cursor survives into the next iteration, so its first sample, at 0.5, starts
            // from a segment at the curve's end and has to search back.
            const int32_t found = EvaluateAnimCurve(curve, float(f) + 0.5f, out, fromCursor ? cursor : 0);
            cursor = found;
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

void BM_AnimCurveFromCursor(benchmark::State& state) { Play(state, true); }
BENCHMARK(BM_AnimCurveFromCursor);

void BM_AnimCurveFromStart(benchmark::State& state) { Play(state, false); }
BENCHMARK(BM_AnimCurveFromStart);

} // namespace

BENCHMARK_MAIN();
