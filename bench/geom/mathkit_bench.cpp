// The kit's 4x4 inverse beside Eigen's own, and a batch of closest-point
// and resolve tests over fixed random inputs.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <Eigen/LU>

#include "benchratio.h"
#include "geom/mathkit.h"
#include "geom/primitive/primitive.h"

namespace {

using pel::geom::Capsule;
using pel::geom::Segment;
using pel::geom::Vec3;

// Times two 4x4 inverses on the same 256 seeded matrices, one inverse per iteration, and two
// geometry tests on the same 1024 seeded segments, a whole batch per iteration. The inputs are
// built before each timed loop, so only the calls under test are measured. main asks for a ratio
// of the inverse pair alone, while the batch tests report items per second.
std::vector<Eigen::Matrix4f> Matrices()
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Eigen::Matrix4f> out(256);
    for (auto& m : out) {
        for (int i = 0; i < 16; ++i) {
            m.data()[i] = u(gen);
        }
        // Puts the diagonal between 3 and 5, while the other three entries of a row add up to at
        // most 3 in size, so a singular matrix is practically ruled out.
        m += 4.0f * Eigen::Matrix4f::Identity();
    }
    return out;
}

void BM_InvertMatrix44(benchmark::State& state)
{
    const auto ms = Matrices();
    Eigen::Matrix4f out;
    size_t i = 0;
    for (auto _ : state) {
        // Both the returned value and the matrix are marked as used, so the optimiser can't drop
        // either. The mask wraps the index at 256, the number of matrices.
        benchmark::DoNotOptimize(InvertMatrix44(ms[i++ & 255], out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_InvertMatrix44);

void BM_EigenInverse(benchmark::State& state)
{
    const auto ms = Matrices();
    Eigen::Matrix4f out;
    size_t i = 0;
    for (auto _ : state) {
        // inverse() yields an expression; assigning it to out makes Eigen do the work here.
        out = ms[i++ & 255].inverse();
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_EigenInverse);

constexpr int kBatch = 1024;

std::vector<Segment> Segments()
{
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(-4.0f, 4.0f);
    std::vector<Segment> out;
    for (int i = 0; i < kBatch; ++i) {
        out.emplace_back(Vec3(u(gen), u(gen), u(gen)), Vec3(u(gen), u(gen), u(gen)));
    }
    return out;
}

void BM_ClosestPointsBatch(benchmark::State& state)
{
    const auto segs = Segments();
    const Segment axis(Vec3(0, -2, 0), Vec3(0, 4, 0));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Segment& s : segs) {
            float a, b;
            Vec3 c1, c2;
            // Summing the results gives every call an effect that the optimiser has to keep.
            sum += s.ClosestPoints(axis, a, b, c1, c2);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ClosestPointsBatch);

void BM_CapsuleResolveBatch(benchmark::State& state)
{
    const auto segs = Segments();
    const Capsule capsule(Segment(Vec3(0, -2, 0), Vec3(0, 4, 0)), 1.5f);
    for (auto _ : state) {
        int hits = 0;
        for (const Segment& s : segs) {
            Vec3 surface, push;
            hits += capsule.ResolveSegment(s, surface, push);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_CapsuleResolveBatch);

} // namespace

int main(int argc, char** argv)
{
    return pel_bench::RunWithRatios(argc, argv, {{"BM_InvertMatrix44", "BM_EigenInverse", "4x4 inverse"}});
}
