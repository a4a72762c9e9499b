// The motion player's update over 500 models, each cross-fading two
// animations of 30 channels, beside the same two applies called directly.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "benchratio.h"
#include "render/model/canimation.h"
#include "render/model/cappmodel.h"
#include "zem/zemwriter.h"

namespace {

using namespace pel;

// Gives 500 models two running animations each and compares UpdateMotion with two direct Apply
// calls per model. Image writes a root with ten child nodes and two animations that move them in
// opposite directions. WithModels starts both motions on every model before timing, then calls the
// given body once per model and frame.
constexpr int kModels = 500;
constexpr int kChannels = 30;
constexpr float kFrameTime = 1.0f / 60.0f;

// Ten nodes under a root; each animation drives translation, scale and
// rotation of all ten, four keys a channel.
zemw::Bytes Image()
{
    zemw::NodeDesc root;
    root.name = "root";
    std::vector<std::string> names;
    for (int i = 0; i < kChannels / 3; ++i) {
        zemw::NodeDesc n;
        n.name = "n" + std::to_string(i);
        names.push_back(n.name);
        root.children.push_back(n);
    }
    zemw::Chunk modl("MODL");
    for (zemw::Chunk& n : zemw::Nodes({root})) modl.Add(std::move(n));
    std::vector<zemw::Chunk> top = {modl};
    for (float sign : {1.0f, -1.0f}) {
        std::vector<zemw::Chunk> channels;
        for (uint16_t node = 0; node < kChannels / 3; ++node) {
            std::vector<zemw::Key> move, grow, turn;
            for (int32_t k = 0; k < 4; ++k) {
                const float v = sign * float(k + node);
                // Keys fall on frames 0, 20, 40 and 60. For node 2 the x values run 2, 3, 4, 5 in
                // animation "a" and are negated in "b".
                move.push_back({k * 20, 1, {v, 0, 1}});
                grow.push_back({k * 20, 1, {1, 1 + 0.1f * float(k), 1}});
                turn.push_back({k * 20, 3, {0, 0, 0.2f * float(k) * sign, 1}});
            }
            // Three channels for each of ten nodes make up kChannels.
            channels.push_back(zemw::Channel(0, true, node, 0, move));
            channels.push_back(zemw::Channel(1, true, node, 0, grow));
            channels.push_back(zemw::Channel(2, true, node, 0, turn));
        }
        top.push_back(zemw::Animation(sign > 0 ? "a" : "b", 0, 60, 0, names, std::move(channels)));
    }
    return zemw::Image(top);
}

template <class Body>
void WithModels(benchmark::State& state, Body body)
{
    const zemw::Bytes image = Image();
    std::vector<std::unique_ptr<CAppModel>> models;
    for (int i = 0; i < kModels; ++i) {
        auto m = std::make_unique<CAppModel>(image, false);
        // Motion 0 starts with no fade and gets one update before motion 1 is started over it.
        m->PlayMotion(0, 0);
        m->UpdateMotion(1.0f);
        // A fade this long keeps both tracks for the whole run.
        m->PlayMotion(1, 1.0e6f);
        models.push_back(std::move(m));
    }
    float frame = 0.0f;
    for (auto _ : state) {
        // Counts 1 to 60, then wraps to 0, so the frame stays within the keys.
        frame = frame + 1.0f > 60.0f ? 0.0f : frame + 1.0f;
        for (auto& m : models) body(*m, frame);
    }
    state.SetItemsProcessed(state.iterations() * kModels);
}

void BM_UpdateMotion(benchmark::State& state)
{
    // The frame is ignored: the player is only told how much time has passed.
    WithModels(state, [](CAppModel& m, float) { m.UpdateMotion(kFrameTime); });
}
BENCHMARK(BM_UpdateMotion);

void BM_DirectApply(benchmark::State& state)
{
    WithModels(state, [](CAppModel& m, float frame) {
        // The order matters: the first call applies animation 1 at full weight, and the second
        // applies animation 0 at half weight after it.
        m.GetAnimation(1)->Apply(frame, 1.0f);
        m.GetAnimation(0)->Apply(frame, 0.5f);
    });
}
BENCHMARK(BM_DirectApply);

} // namespace

int main(int argc, char** argv)
{
    return pel_bench::RunWithRatios(argc, argv, {{"BM_UpdateMotion", "BM_DirectApply", "two-track motion update"}});
}
