// The heap against the C library's malloc on one seeded, game-like trace:
// mostly small requests with some of a few KiB and a few up to 64 KiB,
// freed partly last-in-first-out (temporaries) and partly at random (objects
// that outlive their makers). The heap runs as operator new uses it: locked,
// front placement, zero-filled. The program prints both times and their
// ratio, for that trace and for the same trace with only LIFO and only
// random frees.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "sys/mem/cmemmng.h"

namespace {

constexpr uint32_t kFree = 0;

struct Op {
    uint32_t slot;
    uint32_t size; // kFree frees the slot
};

// xorshift32: the trace is the same on every run and every platform.
struct Rng {
    uint32_t state;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }
};

uint32_t GameLikeSize(Rng& rng)
{
    const uint32_t pick = rng.Below(100);
    if (pick < 60) {
        return 16 + rng.Below(113); // 16-128: nodes, small strings
    }
    if (pick < 88) {
        return 129 + rng.Below(896); // up to 1 KiB: objects, arrays
    }
    if (pick < 98) {
        return 1025 + rng.Below(7168); // up to 8 KiB: buffers
    }
    return 8193 + rng.Below(57344); // up to 64 KiB: decoded blocks
}

// A few million operations around a working set of some thousand blocks;
// randomPercent of the frees take any live block, the others the newest.
std::vector<Op> MakeTrace(uint32_t seed, size_t operations, uint32_t workingSet, uint32_t randomPercent)
{
    Rng rng{seed};
    std::vector<Op> trace;
    trace.reserve(operations + workingSet * 2);
    std::vector<uint32_t> live;   // slots in allocation order
    std::vector<uint32_t> spare;  // slots free for reuse
    uint32_t slots = 0;
    while (trace.size() < operations) {
        const bool grow = live.size() < workingSet / 2 ||
                          (live.size() < workingSet * 2 && rng.Below(100) < (live.size() < workingSet ? 60u : 40u));
        if (grow) {
            uint32_t slot;
            if (!spare.empty()) {
                slot = spare.back();
                spare.pop_back();
            } else {
                slot = slots++;
            }
            trace.push_back({slot, GameLikeSize(rng)});
            live.push_back(slot);
        } else {
            size_t k = live.size() - 1;
            if (rng.Below(100) < randomPercent) {
                k = rng.Below(static_cast<uint32_t>(live.size()));
            }
            const uint32_t slot = live[k];
            live[k] = live.back();
            live.pop_back();
            trace.push_back({slot, kFree});
            spare.push_back(slot);
        }
    }
    for (uint32_t slot : live) {
        trace.push_back({slot, kFree});
    }
    return trace;
}

// The trace of record frees half LIFO, half at random; the two pure forms
// show which pattern costs the heap its time.
constexpr uint32_t kMixes[] = {50, 0, 100};

const std::vector<Op>& Trace(uint32_t randomPercent)
{
    static const std::vector<Op> traces[] = {
        MakeTrace(20240601u, 3000000, 2000, kMixes[0]),
        MakeTrace(20240601u, 3000000, 2000, kMixes[1]),
        MakeTrace(20240601u, 3000000, 2000, kMixes[2]),
    };
    for (size_t i = 0; i < std::size(kMixes); ++i) {
        if (kMixes[i] == randomPercent) {
            return traces[i];
        }
    }
    return traces[0];
}

size_t SlotCount(const std::vector<Op>& trace)
{
    uint32_t top = 0;
    for (const Op& op : trace) {
        top = op.slot > top ? op.slot : top;
    }
    return top + 1;
}

template <class Alloc, class Free>
void Replay(benchmark::State& state, Alloc alloc, Free free)
{
    const std::vector<Op>& trace = Trace(static_cast<uint32_t>(state.range(0)));
    std::vector<void*> slots(SlotCount(trace), nullptr);
    for (auto _ : state) {
        for (const Op& op : trace) {
            if (op.size != kFree) {
                auto* p = static_cast<uint8_t*>(alloc(op.size));
                if (p == nullptr) {
                    state.SkipWithError("allocation failed");
                    return;
                }
                // Touch the block as its owner would.
                p[0] = 1;
                p[op.size - 1] = 1;
                slots[op.slot] = p;
            } else {
                free(slots[op.slot]);
                slots[op.slot] = nullptr;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * trace.size()));
}

void BM_Heap(benchmark::State& state)
{
    // A heap of its own, so the trace starts from a fresh region every run
    // and the program's own allocations do not mix in.
    static pel::CMemMng heap;
    if (!heap.Init(nullptr, pel::kGlobalHeapSize)) {
        state.SkipWithError("no region");
        return;
    }
    Replay(state, [](uint32_t size) { return heap.Alloc(size); }, [](void* p) { heap.Free(p); });
    heap.Shutdown();
}
BENCHMARK(BM_Heap)->Arg(kMixes[0])->Arg(kMixes[1])->Arg(kMixes[2])->Unit(benchmark::kMillisecond);

void BM_Malloc(benchmark::State& state)
{
    Replay(state, [](uint32_t size) { return std::malloc(size); }, [](void* p) { std::free(p); });
}
BENCHMARK(BM_Malloc)->Arg(kMixes[0])->Arg(kMixes[1])->Arg(kMixes[2])->Unit(benchmark::kMillisecond);

// Keeps each run's time so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const
    {
        for (uint32_t mix : kMixes) {
            const std::string arg = "/" + std::to_string(mix);
            const auto heap = m_times.find("BM_Heap" + arg);
            const auto malloc = m_times.find("BM_Malloc" + arg);
            if (heap == m_times.end() || malloc == m_times.end() || malloc->second <= 0) {
                continue;
            }
            std::printf("%zu operations, %u%% of frees random: heap %.1f ms, malloc %.1f ms, ratio heap/malloc %.2f\n",
                        Trace(mix).size(), mix, heap->second, malloc->second, heap->second / malloc->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
