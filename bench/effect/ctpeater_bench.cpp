// The instance step over a crowd of instances in the billboard, Euler and
// screen-motion modes, beside a plain Eigen loop of the same 3x4 products;
// one advance of an instance with 1,000 bindings over a fanning-out ladder
// of 1,000 nodes beside as many bare curve evaluations as its bound allows.
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <memory>
#include <random>
#include <vector>

#include "benchratio.h"
#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "peb/pebwriter.h"
#include "render/camera/camera.h"

namespace {

constexpr int kCrowd = 10000;
// Radians per degree: 180 * kDeg is about 3.14159.
constexpr float kDeg = 0.01745329f;

struct Pose {
    Eigen::Vector3f rotation;
    Eigen::Vector3f scale;
    Eigen::Vector3f position;
    Eigen::Vector3f basePosition;
};

// The fixed seed makes BM_Step and BM_EigenReference work on identical poses. Angles are in
// degrees, and scales lie between 0.5 and 2, so no pose is flattened or mirrored.
std::vector<Pose> Poses()
{
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    std::uniform_real_distribution<float> u(-4.0f, 4.0f);
    std::uniform_real_distribution<float> s(0.5f, 2.0f);
    std::vector<Pose> out(kCrowd);
    for (Pose& p : out) {
        p.rotation = {angle(gen), angle(gen), angle(gen)};
        p.scale = {s(gen), s(gen), s(gen)};
        p.position = {u(gen), u(gen), u(gen)};
        p.basePosition = {u(gen), u(gen), u(gen)};
    }
    return out;
}

// A manager over no file, with a turned camera.
struct Scene {
    // The manager keeps a pointer to the camera beside it, so a Scene must stay where it was
    // built; a copy or move would leave the pointer aimed at the old object.
    Scene() : mng(std::span<const uint8_t>{})
    {
        const Eigen::Matrix3f turn = Eigen::AngleAxisf(0.5f, Eigen::Vector3f::UnitY()).toRotationMatrix();
        // The view gets the inverse of the camera's turn, which for a rotation is its transpose,
        // while the two billboard matrices below get the turn itself.
        camera.m_view.topLeftCorner<3, 3>() = turn.transpose();
        camera.m_view.col(3).head<3>() = Eigen::Vector3f(0.0f, -2.0f, 10.0f);
        mng.m_camera = &camera;
        mng.m_billboard.topLeftCorner<3, 3>() = turn;
        mng.m_uprightBillboard.topLeftCorner<3, 3>() = turn;
    }
    // Declared before the manager, so it is destroyed after it and the manager's pointer stays
    // valid throughout.
    pel::geom::Camera camera;
    CEffectMng mng;
};

void BM_Step(benchmark::State& state)
{
    Scene scene;
    const std::vector<Pose> poses = Poses();
    std::vector<std::unique_ptr<pel::CTPeater>> crowd;
    crowd.reserve(kCrowd);
    for (const Pose& p : poses) {
        // Instances are built by hand, without a resource, and are given just the fields set here,
        // so the loop times Step alone and not creation or node evaluation. The crowd is declared
        // after the scene and is therefore destroyed while the manager still exists.
        auto e = std::make_unique<pel::CTPeater>(nullptr);
        e->manager = &scene.mng;
        // The benchmark argument is the rotation mode. It also becomes part of the run name, so
        // the values registered below have to match the names in main: 0 is the billboard pair, 3
        // Euler, 9 screen motion.
        e->rotationMode = static_cast<int32_t>(state.range(0));
        e->rotation = p.rotation;
        e->scale = p.scale;
        e->position = p.position;
        e->basePosition = p.basePosition;
        e->moveDirection = p.position.normalized();
        crowd.push_back(std::move(e));
    }
    for (auto _ : state) {
        for (const std::unique_ptr<pel::CTPeater>& e : crowd) e->Step();
        benchmark::DoNotOptimize(crowd.back()->drawKey);
    }
    state.SetItemsProcessed(state.iterations() * kCrowd);
}
BENCHMARK(BM_Step)->Arg(0)->Arg(3)->Arg(9);

// The Euler rotation, the camera turn, the scales, the translations and the
// view depth of each pose, written straight in Eigen.
void BM_EigenReference(benchmark::State& state)
{
    Scene scene;
    const std::vector<Pose> poses = Poses();
    std::vector<Eigen::Matrix<float, 3, 4>> out(kCrowd);
    std::vector<float> keys(kCrowd);
    const Eigen::Matrix3f mb = scene.mng.m_billboard.topLeftCorner<3, 3>();
    const Eigen::Matrix4f& view = scene.camera.m_view;
    for (auto _ : state) {
        for (int i = 0; i < kCrowd; ++i) {
            const Pose& p = poses[static_cast<size_t>(i)];
            const Eigen::Vector3f a = p.rotation * kDeg;
            // With this product a vector is turned about Z first, then Y, then X. Changing the
            // order gives a different rotation.
            const Eigen::Quaternionf q = Eigen::AngleAxisf(a.x(), Eigen::Vector3f::UnitX()) *
                                         Eigen::AngleAxisf(a.y(), Eigen::Vector3f::UnitY()) *
                                         Eigen::AngleAxisf(a.z(), Eigen::Vector3f::UnitZ());
            // An identity frame: multiplying by it leaves r1 in the left three columns and zero in
            // the last. It changes no value but keeps that 3x4 product in the measured work.
            Eigen::Matrix<float, 3, 4> f = Eigen::Matrix<float, 3, 4>::Identity();
            Eigen::Matrix<float, 3, 4> w;
            const Eigen::Matrix3f r1 = mb * q.toRotationMatrix();
            const Eigen::Matrix<float, 3, 4> x = r1 * f;
            // The diagonal stands on the right, so it scales the columns, which are the object's
            // own axes before the turn. On the left it would scale along the turned axes.
            w.leftCols<3>() = x.leftCols<3>() * p.scale.asDiagonal();
            w.col(3) = x.col(3) + p.position;
            // A scale of one on every row, again kept for its cost and not for its result.
            w = Eigen::Vector3f::Ones().asDiagonal() * w;
            w.col(3) += p.basePosition;
            out[static_cast<size_t>(i)] = w;
            // Depth is the view's third row applied to the final translation. A pose ending at the
            // origin gets 10, the view's own z offset.
            keys[static_cast<size_t>(i)] = view.row(2).head<3>().dot(w.col(3)) + view(2, 3);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * kCrowd);
}
BENCHMARK(BM_EigenReference);

void BM_AdvanceFanOutLadder(benchmark::State& state)
{
    using namespace pel::pebw;
    const Bytes image = File({EffectChunk(FanOutLadder("ladder", 1000, 1000))});
    CEffectMng mng(image);
    pel::geom::Camera camera;
    mng.m_camera = &camera;
    pel::CTPeater e(mng.FindResource("ladder"));
    e.SetLife(-1);
    // A first advance outside the loop keeps any first-time work out of the measurement.
    e.Advance(0.0f);
    for (auto _ : state) {
        e.Advance(1.0f);
        benchmark::DoNotOptimize(e.scale);
    }
    // Visits of the last advance only, to be compared with the bound that BM_BareCurveVisits runs
    // through.
    state.counters["visits"] = e.NodeVisitsThisAdvance();
}
BENCHMARK(BM_AdvanceFanOutLadder)->Unit(benchmark::kMicrosecond);

// The ladder's leaf curve, scaled and offset, once per visit of the bound.
void BM_BareCurveVisits(benchmark::State& state)
{
    using namespace pel::pebw;
    const Bytes image = File({EffectChunk(FanOutLadder("ladder", 1000, 1))});
    CEffectMng mng(image);
    // A reference into the manager's resource, valid only while the manager lives.
    const CEffectNode& leaf = mng.FindResource("ladder")->GetNodes()[0];
    float t = 0.0f;
    for (auto _ : state) {
        float sum = 0.0f;
        // Each value feeds the next sum, so no evaluation can be skipped. The count is the class's
        // own bound on visits, which makes this the cost of one fully used advance in curve work
        // alone.
        for (int32_t i = 0; i < pel::CTPeater::kAdvanceNodeVisits; ++i) sum = leaf.EvaluateCurve(t, 1.0f) * sum + 0.5f;
        benchmark::DoNotOptimize(sum);
        t += 1.0f;
    }
}
BENCHMARK(BM_BareCurveVisits)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The three step runs share one reference, so their ratios can be compared with each other
    // directly.
    return pel_bench::RunWithRatios(argc, argv,
                                    {{"BM_Step/0", "BM_EigenReference", "billboard step"},
                                     {"BM_Step/3", "BM_EigenReference", "Euler step"},
                                     {"BM_Step/9", "BM_EigenReference", "screen-motion step"},
                                     {"BM_AdvanceFanOutLadder", "BM_BareCurveVisits", "fanning-out advance"}});
}
