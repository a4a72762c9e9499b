// One frame of 100 spring boxes (the absorbable items' limit) resting on
// flat ground with a probe, beside as many plain eight-corner integrations.
// The boxes' steps must not touch the heap: the blocks handed out while
// they run are counted and reported.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include <Eigen/Core>

#include "benchratio.h"
#include "game/field/cspringbox.h"
#include "sys/mem/cmemmng.h"

namespace {

constexpr int kBoxes = 100;

// Reports ground at height 0 by writing the hit point for mode 0 only; every mode answers that
// something was hit.
bool FlatGround(CSpringBox* box, uint8_t mode)
{
    if (mode == 0) box->GetProbeCollider().GetHitResult().point.y() = 0.0f;
    return true;
}

void BM_SpringBoxStep(benchmark::State& state)
{
    // Sized once and never grown, so the matrices handed to Init keep their addresses. Declared
    // before the boxes, it also outlives them.
    std::vector<Eigen::Matrix4f> transforms(kBoxes, Eigen::Matrix4f::Identity());
    std::vector<std::unique_ptr<CSpringBox>> boxes;
    for (int i = 0; i < kBoxes; ++i) {
        // A 10 by 10 grid with a spacing of 5 keeps the unit-sized boxes apart: box 37 stands at x
        // = 35, z = 15.
        transforms[size_t(i)](0, 3) = float(i % 10) * 5.0f;
        transforms[size_t(i)](1, 3) = 1.0f;
        transforms[size_t(i)](2, 3) = float(i / 10) * 5.0f;
        auto box = std::make_unique<CSpringBox>();
        box->Init(transforms[size_t(i)], {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1.0f);
        box->SetProbe(&FlatGround);
        // Lets each box settle before timing, so the loop measures the resting state and early
        // allocations do not count.
        for (int s = 0; s < 200; ++s) box->Step();
        boxes.push_back(std::move(box));
    }
    uint64_t handedOut = 0;
    for (auto _ : state) {
        // The counter is read right around the steps, so blocks taken by the benchmark itself stay
        // out of the sum.
        const uint64_t before = pel::GetHeapCounts().handedOut;
        float moved = 0.0f;
        for (auto& box : boxes) moved += box->Step();
        handedOut += pel::GetHeapCounts().handedOut - before;
        benchmark::DoNotOptimize(moved);
    }
    // kAvgIterations divides the total by the iterations, which gives blocks per frame.
    state.counters["heap blocks per frame"] =
        benchmark::Counter(double(handedOut), benchmark::Counter::kAvgIterations);
    // A single block is enough to fail the run, which also removes its ratio line.
    if (handedOut != 0) state.SkipWithError("a step allocated");
}
BENCHMARK(BM_SpringBoxStep);

void BM_PlainCornerIntegration(benchmark::State& state)
{
    struct Corners {
        std::array<Eigen::Vector4f, 8> position;
        std::array<Eigen::Vector4f, 8> velocity;
    };
    std::vector<Corners> bodies(kBoxes);
    for (Corners& c : bodies) {
        c.position.fill(Eigen::Vector4f(0, 1, 0, 0));
        c.velocity.fill(Eigen::Vector4f(0.01f, 0, 0, 0));
    }
    for (auto _ : state) {
        for (Corners& c : bodies) {
            for (int k = 0; k < 8; ++k) {
                c.position[size_t(k)] += c.velocity[size_t(k)];
                // A constant sink with a floor at 0: from height 1 a corner lands after about 50
                // iterations and is clamped in each one after that.
                c.position[size_t(k)].y() -= 0.02f;
                if (c.position[size_t(k)].y() < 0.0f) c.position[size_t(k)].y() = 0.0f;
            }
        }
        benchmark::DoNotOptimize(bodies.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCornerIntegration);

} // namespace

int main(int argc, char** argv)
{
    return pel_bench::RunWithRatios(
        argc, argv, {{"BM_SpringBoxStep", "BM_PlainCornerIntegration", "spring box frame / plain integration"}});
}
