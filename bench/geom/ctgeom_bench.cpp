// Pairwise collision tests over 4,096 mixed shapes through the two-step
// dispatch, beside a plain loop of as many sphere-sphere tests as the floor.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include <Eigen/Geometry>

#include "geom/collision/ctcollide.h"
#include "geom/collision/ctgeom.h"

namespace {

using namespace pel;

constexpr int kShapes = 4096;

// The first step picks the test from the other shape's type, the second is the call on self, which
// depends on self's own class. The casts hold only while type agrees with the real class; an
// unlisted type counts as no hit.
bool Dispatch(const CTGeom& self, const CTGeom& other, CTVector& out)
{
    switch (other.type) {
    case kCTRay: return self.TestRay(static_cast<const CTRay&>(other), out);
    case kCTSegment: return self.TestSegment(static_cast<const CTSegment&>(other), out);
    case kCTSphere: return self.TestSphere(static_cast<const CTSphere&>(other), out);
    case kCTCapsule: return self.TestCapsule(static_cast<const CTCapsule&>(other), out);
    case kCTOBB: return self.TestOBB(static_cast<const CTOBB&>(other), out);
    default: return false;
    }
}

struct Scene {
    Scene()
    {
        // A fixed seed, so both benchmarks build the same scene.
        std::mt19937 gen(11);
        std::uniform_real_distribution<float> pos(-10.0f, 10.0f);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_real_distribution<float> size(0.3f, 2.0f);
        // The fourth component is 1 for points and 0 for directions.
        auto p = [&] { return CTVector(pos(gen), pos(gen), pos(gen), 1.0f); };
        auto d = [&] { return CTVector(unit(gen), unit(gen), unit(gen), 0.0f); };
        for (int i = 0; i < kShapes; ++i) {
            // The kinds take turns by index, which gives 820 rays and 819 of each other kind.
            switch (i % 5) {
            case 0: {
                CTVector dir = d();
                // Only the ray needs a unit direction. Segments and capsules below pass a scaled
                // vector whose length is part of the shape.
                dir.head<3>().normalize();
                shapes.push_back(std::make_unique<CTRay>(p(), dir));
                break;
            }
            case 1: shapes.push_back(std::make_unique<CTSegment>(p(), 4.0f * d())); break;
            case 2: shapes.push_back(std::make_unique<CTSphere>(p(), size(gen))); break;
            case 3: shapes.push_back(std::make_unique<CTCapsule>(p(), 3.0f * d(), size(gen))); break;
            default: {
                CTMatrix m = CTMatrix::Identity();
                // The axis is normalised because AngleAxis expects a unit vector.
                m.topLeftCorner<3, 3>() = Eigen::AngleAxisf(unit(gen) * 3.0f, Eigen::Vector3f(1, 2, 3).normalized())
                                              .toRotationMatrix();
                m.block<3, 1>(0, 3) = p().head<3>();
                const float s = size(gen);
                // A cube of half-size s around its own origin; the matrix alone turns and places
                // it.
                shapes.push_back(std::make_unique<CTOBB>(CTVector(-s, -s, -s, 1), CTVector(s, s, s, 1), m));
                break;
            }
            }
            spheres.emplace_back(p(), size(gen));
        }
    }
    std::vector<std::unique_ptr<CTGeom>> shapes;
    std::vector<CTSphere> spheres;
};

void BM_PairwiseMixed(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        int hits = 0;
        CTVector out;
        for (int i = 0; i < kShapes; ++i) {
            // As 7 and 4096 share no factor, each shape is the partner exactly once: 0 meets 3,
            // and 1000 meets 7003 - 4096 = 2907. None meets itself, since 6 * i + 3 is odd and so
            // never a multiple of 4096. Wrapping shifts the kinds against each other, so all 25
            // combinations of kinds occur.
            hits += Dispatch(*scene.shapes[i], *scene.shapes[(i * 7 + 3) % kShapes], out);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_PairwiseMixed);

void BM_SphereSphereFloor(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < kShapes; ++i) {
            const CTSphere& a = scene.spheres[i];
            // The same pairing as in the mixed run, so both loops step through memory alike.
            const CTSphere& b = scene.spheres[(i * 7 + 3) % kShapes];
            // A direct call without the type switch, which leaves the bare cost of one cheap test.
            hits += TestSphereSphere(a.centre.head<3>(), a.radius, b.centre.head<3>(), b.radius);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_SphereSphereFloor);

} // namespace

// The library's standard main: both times appear in its table, and no ratio line follows.
BENCHMARK_MAIN();
