// Start-up translation of 50 content shader objects (25 vertex, 25 pixel):
// a first start, which runs the helper process once per object (one at a
// time, and side by side), and a second start, which reads the cache;
// beside the translation in this process that the helper replaces.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "benchratio.h"
#include "fxo/fxowriter.h"
#include "platform/gfx/shadertranslator.h"
#include "platform/gfx/vulkanparts.h"
#include "platform/gfx/vulkantranslatecache.h"

namespace {

using namespace pel;
using gfx::ShaderStage;
namespace vk = gfx::vulkan;

// Measures how long 50 shader objects take to become ready in four ways: translated in this
// process, through helpers one at a time, through helpers as a batch, and from a filled cache. Set
// builds the objects once and gives every benchmark the same requests. UseCache names the helper
// and the cache folder and must run before any contained translation. main sets each helper or
// cache run against the in-process one, then deletes the folder.
constexpr int kPrograms = 50;
constexpr uint32_t kOut0 = 0x001020F2, kIn0 = 0x001010F2, kInSwizzle = 0x00101E46, kRet = 0x0100003E;

uint32_t Bits(float f)
{
    // Copies the bit pattern of the float, since the program words are integers.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

gfx::SignatureParameter Position()
{
    gfx::SignatureParameter p = fxo::Input("SV_Position", 0, 0xF);
    p.systemValue = 1;
    return p;
}

// Vertex objects pass the position on with a colour of their own; pixel
// objects write one colour each.
struct Programs {
    // Owns the bytes that the requests point into, so it has to live as long as they do and must
    // not change once they are filled in.
    std::vector<std::vector<uint8_t>> blobs;
    std::vector<vk::TranslationRequest> requests;

    Programs()
    {
        for (int i = 0; i < kPrograms; ++i) {
            // Differs for each object, so no two have the same bytes: object 10 carries 0.2 and
            // 0.8, object 12 carries 0.24 and 0.76.
            const float c = float(i) / kPrograms;
            fxo::Object o;
            if (i % 2 == 0) {
                o.stage = ShaderStage::Vertex;
                o.inputs = {fxo::Input("POSITION", 0, 0xF)};
                o.outputs = {Position(), fxo::Input("COLOR", 0, 0xF)};
                o.program = {0x0300005F, kIn0, 0, 0x04000067, kOut0, 0, 1, 0x03000065, kOut0, 1,
                             0x05000036, kOut0, 0, kInSwizzle, 0,
                             0x08000036, kOut0, 1, 0x00004002, Bits(c), Bits(1 - c), 0, Bits(1), kRet};
            } else {
                o.stage = ShaderStage::Pixel;
                o.inputs = {Position()};
                o.outputs = {fxo::Input("SV_Target", 0, 0xF)};
                o.program = {0x03000065, kOut0, 0, 0x08000036, kOut0, 0, 0x00004002, Bits(c), 0, Bits(1 - c), Bits(1),
                             kRet};
            }
            blobs.push_back(fxo::Build(o));
            // Only the stage is known to be final here; pointer and size follow below.
            requests.push_back({nullptr, 0, o.stage});
        }
        // Runs after the last push_back, so no address is taken while blobs can still grow and
        // move its elements.
        for (std::size_t i = 0; i < blobs.size(); ++i) {
            requests[i].blob = blobs[i].data();
            requests[i].size = blobs[i].size();
        }
    }
};

const Programs& Set()
{
    static const Programs programs;
    return programs;
}

// A cache folder of this run's own, emptied for a first start.
std::string CacheFolder()
{
    // The process id keeps two runs at the same time out of each other's folder. The path is
    // worked out once, so every call names the same place.
    static const std::string folder =
        std::filesystem::temp_directory_path().string() + "/pel_bench_shaders_" + std::to_string(::getpid()) + "/";
    return folder;
}

void UseCache(bool empty)
{
    vk::SetTranslatorPath(PEL_TRANSLATOR_PATH);
    // The old folder goes before its path is handed over, so the cache is set up on an empty
    // place.
    if (empty) std::filesystem::remove_all(CacheFolder());
    vk::SetShaderCacheFolder(CacheFolder());
}

void BM_InProcess(benchmark::State& state)
{
    for (auto _ : state) {
        for (const vk::TranslationRequest& r : Set().requests) {
            std::vector<uint32_t> spirv;
            // A refusal marks the whole benchmark as failed, so a time for objects that did not
            // translate is not reported as a result.
            if (!vk::TranslateObject(r.blob, r.size, r.stage, &spirv, nullptr)) state.SkipWithError("refused");
            benchmark::DoNotOptimize(spirv.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kPrograms);
}
BENCHMARK(BM_InProcess)->Unit(benchmark::kMillisecond);

// A start with an empty cache: every object through a helper.
void FirstStart(benchmark::State& state, bool sideBySide)
{
    for (auto _ : state) {
        // Emptying the folder is left out of the time. It has to happen in every iteration,
        // because the one before has filled the cache.
        state.PauseTiming();
        UseCache(true);
        state.ResumeTiming();
        std::vector<vk::Translation> done;
        if (sideBySide) {
            // One call takes all the requests, so the helpers can overlap; the other branch waits
            // for each object before it starts the next.
            done = vk::TranslateBatch(Set().requests);
        } else {
            for (const vk::TranslationRequest& r : Set().requests)
                done.push_back(vk::TranslateContained(r.blob, r.size, r.stage));
        }
        // Outcomes are checked after all the work, in the same way for both branches.
        for (const vk::Translation& t : done) {
            if (t.outcome != vk::Translation::Translated) state.SkipWithError("refused");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPrograms);
}

void BM_FirstStartOneByOne(benchmark::State& state) { FirstStart(state, false); }
BENCHMARK(BM_FirstStartOneByOne)->Unit(benchmark::kMillisecond);

void BM_FirstStartSideBySide(benchmark::State& state) { FirstStart(state, true); }
BENCHMARK(BM_FirstStartSideBySide)->Unit(benchmark::kMillisecond);

void BM_SecondStart(benchmark::State& state)
{
    // Starts empty and fills the cache itself before timing, so the result doesn't depend on which
    // benchmarks ran earlier or were filtered out.
    UseCache(true);
    vk::TranslateBatch(Set().requests);
    // Taken after the filling batch, so its helpers are not counted.
    const uint64_t spawns = vk::TranslatorSpawns();
    for (auto _ : state) {
        for (const vk::TranslationRequest& r : Set().requests) {
            if (vk::TranslateContained(r.blob, r.size, r.stage).outcome != vk::Translation::Translated)
                state.SkipWithError("refused");
        }
    }
    // An unchanged count shows that no helper ran during the timed loop. Without this check, a
    // cache that missed would only look slow.
    if (vk::TranslatorSpawns() != spawns) state.SkipWithError("a cached object was translated again");
    state.SetItemsProcessed(state.iterations() * kPrograms);
}
BENCHMARK(BM_SecondStart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int status =
        pel_bench::RunWithRatios(argc, argv,
                                 {{"BM_FirstStartOneByOne", "BM_InProcess", "first start, one helper at a time"},
                                  {"BM_FirstStartSideBySide", "BM_InProcess", "first start, helpers side by side"},
                                  {"BM_SecondStart", "BM_InProcess", "second start (cache)"}});
    // Runs after the last benchmark, with the status already saved so that it is still what main
    // returns.
    std::filesystem::remove_all(CacheFolder());
    return status;
}
