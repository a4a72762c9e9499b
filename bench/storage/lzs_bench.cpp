// LZSS decoding throughput beside zlib's inflate of the same data.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "benchratio.h"
#include "storage/lzs/lzs.h"

namespace {

// Seeded, text-like content with repeats, about the mix of a layout table.
const std::vector<uint8_t>& Sample()
{
    // Built once, so both decoders get identical bytes. Taking the generator's output by
    // remainder, not through a library distribution, keeps the content the same on every platform.
    static const std::vector<uint8_t> data = [] {
        std::mt19937 rng(2024);
        const char* words[] = {"model", "layout", "_data", "texture", "bone", "frame", "0001", "node", "  ", "\n"};
        std::vector<uint8_t> d;
        // The size is tested before each append, so the longest word, of 7 characters, can carry
        // the result up to 6 bytes past 4 MiB. Buffers are therefore sized from data.size().
        while (d.size() < (4u << 20)) {
            if (rng() % 8 == 0) {
                d.push_back(static_cast<uint8_t>(rng()));
            } else {
                const std::string w = words[rng() % 10];
                d.insert(d.end(), w.begin(), w.end());
            }
        }
        return d;
    }();
    return data;
}

void BM_LzsDecode(benchmark::State& state)
{
    const auto& data = Sample();
    // Encoding happens once, outside the timed loop.
    const std::vector<uint8_t> block = pel::LzsEncode(data.data(), data.size());
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        const int32_t r = pel::LzsDecode(block.data(), block.size(), out.data());
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
    // Packed size over raw size, so smaller is better: 1 MiB for 4 MiB would show as 0.25.
    state.counters["ratio"] = static_cast<double>(block.size()) / static_cast<double>(data.size());
}
BENCHMARK(BM_LzsDecode)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state)
{
    const auto& data = Sample();
    uLongf packedSize = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> packed(packedSize);
    // packedSize goes in as the buffer's capacity and comes back as the length written. The vector
    // keeps its worst-case length, so later steps must use packedSize, not packed.size().
    compress2(packed.data(), &packedSize, data.data(), static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        // uncompress overwrites this with the decoded length, so the capacity is set again for
        // each pass.
        uLongf outSize = static_cast<uLongf>(out.size());
        const int r = uncompress(out.data(), &outSize, packed.data(), packedSize);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
    state.counters["ratio"] = static_cast<double>(packedSize) / static_cast<double>(data.size());
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return pel_bench::RunWithRatios(argc, argv, {{"BM_LzsDecode", "BM_ZlibInflate", "decode of the same 4 MiB"}});
}
