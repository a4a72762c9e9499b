// One frame of a spring-bone set of 8 chains of 8 particles with two
// colliders, beside as many plain particle integrations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "benchratio.h"
#include "geom/dynamics/springbones.h"
#include "render/model/transform.h"
#include "zem/zemwriter.h"

namespace {

namespace zw = pel::zemw;
using Vec3 = Eigen::Vector3f;

// Sets the cost of one spring-set update against a bare Verlet step for the same 64 particles. Rig
// makes named transforms under one node, writes a spring-set image that refers to them by name,
// and builds the set from both. The update loop then moves the first bone and advances the set by
// a sixtieth of a second per iteration. Both benchmarks count 64 items per iteration, and main
// asks for their ratio.
constexpr int kChains = 8;
constexpr int kLength = 8;

struct Rig {
    // Members are destroyed in reverse order: the set first, then the bones, then the node they
    // hang under.
    pel::geom::Transform node;
    std::vector<std::unique_ptr<pel::geom::Transform>> bones;
    std::unique_ptr<pel::SpringBoneSet> set;

    pel::geom::Transform* Add(const std::string& name, const Vec3& at)
    {
        // Each transform has its own allocation, so the pointers given to AddChildNode stay valid
        // while the vector grows.
        bones.push_back(std::make_unique<pel::geom::Transform>());
        bones.back()->SetName(name);
        bones.back()->m_world.col(3).head<3>() = at;
        pel::geom::AddChildNode(&node, bones.back().get());
        return bones.back().get();
    }

    Rig()
    {
        Add("root", Vec3::Zero());
        Add("hip", Vec3(0, 0.5f, 0));
        Add("knee", Vec3(0, -0.5f, 0.2f));
        zw::SpringSetHeader h;
        h.chainLength = kLength;
        h.chainCount = kChains;
        std::vector<zw::Chunk> subs;
        for (int n = 0; n < kChains; ++n) {
            const float angle = 6.2831853f * float(n) / kChains;
            for (int e = 0; e < kLength; ++e) {
                // The same name goes on the transform and into the image. Particle 3 of chain 2 is
                // s19.
                const std::string name = "s" + std::to_string(n * kLength + e);
                // Chains stand evenly on a circle of radius 0.4, and each one runs down from y 1.0
                // to -0.05.
                Add(name, Vec3(0.4f * std::cos(angle), 1.0f - 0.15f * float(e), 0.4f * std::sin(angle)));
                subs.push_back(zw::SpringParticle(name, {0.1f, 0.02f, 1, 0.5f, 0.5f, 0.12f, 0.03f, 0.05f, 0.1f, 0.2f}));
            }
        }
        zw::ColliderDesc ball;
        ball.nameA = "hip";
        ball.radius = 0.3f;
        zw::ColliderDesc leg;
        leg.kind = 1;
        leg.nameA = "hip";
        leg.nameB = "knee";
        leg.radius = 0.2f;
        subs.push_back(zw::Collider(ball));
        subs.push_back(zw::Collider(leg));
        const zw::Bytes bytes = zw::Write(zw::SpringSet(h, std::move(subs)));
        set = std::make_unique<pel::SpringBoneSet>(&node, std::span<const uint8_t>(bytes), nullptr);
    }
};

void BM_SpringSetUpdate(benchmark::State& state)
{
    Rig rig;
    if (rig.set->Failed()) {
        state.SkipWithError("the set did not build");
        return;
    }
    float sway = 0.0f;
    for (auto _ : state) {
        sway += 0.01f;
        // Swings the bone by up to 0.05 along x, so successive updates don't see a still rig.
        rig.bones[0]->m_world(0, 3) = 0.05f * std::sin(sway);
        rig.set->Update(1.0f / 60.0f, false);
    }
    benchmark::DoNotOptimize(rig.set->m_particles[kLength - 1].position);
    state.SetItemsProcessed(state.iterations() * kChains * kLength);
}
BENCHMARK(BM_SpringSetUpdate);

// Position Verlet with gravity and damping, the same count of particles.
void BM_PlainParticles(benchmark::State& state)
{
    std::vector<Vec3> position(kChains * kLength, Vec3(0, 1, 0));
    std::vector<Vec3> previous = position;
    const float h = 1.0f / 60.0f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < position.size(); ++i) {
            // Velocity is implied by the last two positions. The first step has none and falls 9.8
            // / 3600, about 0.0027; the second carries 98 percent of that and adds the same again.
            const Vec3 v = (position[i] - previous[i]) * 0.98f;
            // Must come before the position changes, or the next step would see no velocity.
            previous[i] = position[i];
            position[i] += v + Vec3(0, -9.8f * h * h, 0);
        }
        benchmark::DoNotOptimize(position.data());
    }
    state.SetItemsProcessed(state.iterations() * kChains * kLength);
}
BENCHMARK(BM_PlainParticles);

} // namespace

int main(int argc, char** argv)
{
    return pel_bench::RunWithRatios(argc, argv,
                                    {{"BM_SpringSetUpdate", "BM_PlainParticles", "spring set / plain particles"}});
}
