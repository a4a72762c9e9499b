// The heap against the C library's malloc on one seeded, game-like trace:
// mostly small requests with some of a few KiB and a few up to 64 KiB,
// freed partly last-in-first-out (temporaries) and partly at random (objects
// that outlive their makers). The heap runs as operator new uses it: locked,
// front placement, zero-filled. The program prints both times and their
// ratio, for that trace, for the same trace with only LIFO and only random
// frees, and for a churn of many small objects freed in random order; and
// the same against malloc with the heap's two zero fills added, the fair
// reference for a heap whose blocks are always zero.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "benchratio.h"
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

uint32_t SmallSize(Rng& rng)
{
    return 16 + rng.Below(241); // 16-256: object churn
}

// A few million operations around a working set of some thousand blocks;
// randomPercent of the frees take any live block, the others the newest.
std::vector<Op> MakeTrace(uint32_t seed, size_t operations, uint32_t workingSet, uint32_t randomPercent,
                          uint32_t (*sizeOf)(Rng&))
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
            trace.push_back({slot, sizeOf(rng)});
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
// show which pattern costs the heap its time; the last is object churn.
struct Mix {
    const char* name;
    uint32_t randomPercent;
    uint32_t workingSet;
    uint32_t (*sizeOf)(Rng&);
};
constexpr Mix kMixes[] = {
    {"50% of frees random", 50, 2000, GameLikeSize},
    {"0% of frees random", 0, 2000, GameLikeSize},
    {"100% of frees random", 100, 2000, GameLikeSize},
    {"small objects, 100% of frees random", 100, 20000, SmallSize},
};

const std::vector<Op>& Trace(size_t mix)
{
    static const std::vector<Op> traces[] = {
        MakeTrace(20240601u, 3000000, kMixes[0].workingSet, kMixes[0].randomPercent, kMixes[0].sizeOf),
        MakeTrace(20240601u, 3000000, kMixes[1].workingSet, kMixes[1].randomPercent, kMixes[1].sizeOf),
        MakeTrace(20240601u, 3000000, kMixes[2].workingSet, kMixes[2].randomPercent, kMixes[2].sizeOf),
        MakeTrace(20240601u, 3000000, kMixes[3].workingSet, kMixes[3].randomPercent, kMixes[3].sizeOf),
    };
    return traces[mix < std::size(traces) ? mix : 0];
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
void ReplayOnce(const std::vector<Op>& trace, std::vector<void*>& slots, std::vector<uint32_t>& sizes, Alloc alloc,
                Free free, bool& failed)
{
    for (const Op& op : trace) {
        if (op.size != kFree) {
            auto* p = static_cast<uint8_t*>(alloc(op.size));
            if (p == nullptr) {
                failed = true;
                return;
            }
            // Touch the block as its owner would.
            p[0] = 1;
            p[op.size - 1] = 1;
            slots[op.slot] = p;
            sizes[op.slot] = op.size;
        } else {
            free(slots[op.slot], sizes[op.slot]);
            slots[op.slot] = nullptr;
        }
    }
}

template <class Alloc, class Free>
void Replay(benchmark::State& state, Alloc alloc, Free free)
{
    const std::vector<Op>& trace = Trace(static_cast<size_t>(state.range(0)));
    std::vector<void*> slots(SlotCount(trace), nullptr);
    std::vector<uint32_t> sizes(slots.size(), 0);
    // One pass untimed: the pages a trace touches are then in place for
    // every allocator alike.
    bool failed = false;
    ReplayOnce(trace, slots, sizes, alloc, free, failed);
    for (auto _ : state) {
        ReplayOnce(trace, slots, sizes, alloc, free, failed);
        if (failed) {
            state.SkipWithError("allocation failed");
            return;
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
    Replay(state, [](uint32_t size) { return heap.Alloc(size); }, [](void* p, uint32_t) { heap.Free(p); });
    heap.Shutdown();
}
BENCHMARK(BM_Heap)->DenseRange(0, std::size(kMixes) - 1)->Unit(benchmark::kMillisecond);

void BM_Malloc(benchmark::State& state)
{
    Replay(state, [](uint32_t size) { return std::malloc(size); }, [](void* p, uint32_t) { std::free(p); });
}
BENCHMARK(BM_Malloc)->DenseRange(0, std::size(kMixes) - 1)->Unit(benchmark::kMillisecond);

// The heap's own contract on malloc: the block zero-filled when handed out
// and again when given back.
void BM_MallocFilled(benchmark::State& state)
{
    Replay(
        state,
        [](uint32_t size) {
            void* p = std::malloc(size);
            if (p != nullptr) {
                std::memset(p, 0, size);
            }
            return p;
        },
        [](void* p, uint32_t size) {
            std::memset(p, 0, size);
            benchmark::DoNotOptimize(p);
            std::free(p);
        });
}
BENCHMARK(BM_MallocFilled)->DenseRange(0, std::size(kMixes) - 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    std::vector<pel_bench::RatioPair> pairs;
    for (size_t mix = 0; mix < std::size(kMixes); ++mix) {
        // Built by appending: gcc 12 warns falsely on `"literal" + std::string`
        // in an optimised build.
        const std::string arg = std::string("/").append(std::to_string(mix));
        std::string label = std::to_string(Trace(mix).size());
        label.append(" operations, ").append(kMixes[mix].name);
        pairs.push_back({std::string("BM_Heap").append(arg), std::string("BM_Malloc").append(arg), label});
        pairs.push_back({std::string("BM_Heap").append(arg), std::string("BM_MallocFilled").append(arg),
                         label.append(", against malloc with the same zero fills")});
    }
    return pel_bench::RunWithRatios(argc, argv, std::move(pairs));
}
