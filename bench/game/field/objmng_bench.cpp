// The field object manager's frame over a farm field of 1075 crops, beside a
// plain loop that writes 1075 matrices into a buffer, on the headless device.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include <Eigen/Core>

#include "benchratio.h"
#include "disc/arcbuilder.h"
#include "fxo/fxowriter.h"
#include "game/chara/charaservices.h"
#include "game/field/cobjmng.h"
#include "game/field/scenegamestate.h"
#include "render/device/cdevice.h"
#include "render/shader/cshader.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "zem/zemwriter.h"

namespace {

using namespace pel;

// An archive over a block in memory instead of a file. It registers itself with the archive
// manager, so that manager must exist before construction and until after destruction.
class BenchArc : public CArc {
public:
    explicit BenchArc(std::vector<uint8_t> block) : m_block(std::move(block))
    {
        // The table points into m_block, which this object owns; the pointer is therefore taken
        // only after the vector has been moved into the member.
        m_table = m_block.data();
        m_tableSize = m_block.size();
        if (!CreateObjects(m_block.data(), m_block.size(), false)) m_table = nullptr;
        CArcMng::GetInstance()->AddArc(this);
    }
    ~BenchArc() override
    {
        // Unregistered first, so the manager no longer lists an archive being torn down. The table
        // pointer is then cleared because m_block is freed before the base destructor runs.
        CArcMng::GetInstance()->RemoveArc(this);
        m_table = nullptr;
    }

private:
    std::vector<uint8_t> m_block;
};

// Gives the manager the largest possible workload: every cell asked for is reported in the same
// planted state. The other answers are fixed fillers.
class FullField : public SceneGameState {
public:
    bool AddSpawnPoint(std::span<const uint8_t>) override { return false; }
    void ClearSpawnPoints() override {}
    int32_t GetLateNightSeason() const override { return 0; }
    int32_t GetHoneySlotState(int32_t) const override { return -1; }
    void SetHoneySlotPosition(int32_t, int16_t, int16_t) override {}
    bool GetFieldCells(std::span<FieldCellState> out) const override
    {
        for (FieldCellState& c : out) c = {1, 5, 3, 0};
        return true;
    }
};

class Farm : public CharaServices {
public:
    int32_t GetRuleMapId() const override { return 2; }
};

// Crop's material refers to "bench" by name, so a program of that name has to exist before a model
// is loaded.
void MakeProgram(const char* name)
{
    fxo::Object vs;
    vs.inputs = {fxo::Input("POSITION", 0, 0x7)};
    vs.blocks = {fxo::Block("FixedUniformBuffer", {{"uView", 0, 388, 0}})};
    fxo::Object ps;
    ps.stage = gfx::ShaderStage::Pixel;
    auto* s = new CShader();
    const auto v = fxo::Build(vs), p = fxo::Build(ps);
    s->CreateVertexStage(v.data(), v.size(), nullptr, 0);
    s->CreatePixelStage(p.data(), p.size());
    s->SetName(name);
}

// The smallest model that will do: one material and three vertices of 12 bytes each. They lie on
// one line at x = 0, 1 and 2, so the triangle has no area; only the handling of instances matters
// here.
zemw::Bytes Crop()
{
    zemw::NodeDesc root;
    root.name = "root";
    zemw::Chunk modl("MODL");
    modl.Add(zemw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zemw::Chunk& n : zemw::Nodes({root})) modl.Add(std::move(n));
    modl.Add(zemw::Chunk("MATR", {}, {zemw::String("NAME", "m"), zemw::String("SNAM", "bench")}));
    zemw::Record r;
    for (int v = 0; v < 3; ++v) r.Floats({float(v), 0, 0});
    modl.Add(zemw::Chunk("MESH", {}, {zemw::MeshPlacement(0, 0), zemw::VertexStream(3, 12, 1, r.bytes()),
                                      zemw::Indices16(3, {0, 1, 2})}));
    return zemw::Image({zemw::Version(3, 1.0f), modl});
}

void BM_ObjMngUpdate(benchmark::State& state)
{
    // The library may call this function several times while it settles the iteration count, so
    // each call brings up the device and the archive manager and takes both down again.
    CDevice* device = GetDevice();
    if (!device->Init(nullptr, 1280, 720, 8, 28, 45, 0, 2, 0, 3)) {
        state.SkipWithError("no device");
        return;
    }
    MakeProgram("bench");
    MakeProgram("bench_ins");
    CreateArcMng();
    {
        // The scopes fix the order of teardown: the object manager goes first, while its services
        // are still set, then the services are cleared, then the archive leaves, and only then is
        // the archive manager destroyed.
        tools::ArcBuilder b;
        for (const char* n : {"SHADOW.zem", "it_crop_garden_00_test.zem", "it_crop_05_00_2.zem"}) b.AddData(n, 0, Crop());
        BenchArc arc(b.Build());
        FullField view;
        Farm farm;
        SetSceneGameState(&view);
        SetCharaServices(&farm);
        {
            CObjMng objects;
            for (auto _ : state) {
                objects.Update(1.0f / 60.0f);
                benchmark::DoNotOptimize(objects.GetCropInstances(5, 2));
            }
            // Checks that the run measured a full field, 43 columns by 25 rows = 1075. A failed
            // run is recorded as an error, and RatioReporter then drops the pair.
            if (objects.GetCropCount(5, 2) != 1075) state.SkipWithError("the field was not filled");
        }
        SetCharaServices(nullptr);
        SetSceneGameState(nullptr);
    }
    DestroyArcMng();
    device->Release();
}
BENCHMARK(BM_ObjMngUpdate);

void BM_PlainMatrixLoop(benchmark::State& state)
{
    std::vector<CObjMng::STransformBuffer> buffer(1075);
    for (auto _ : state) {
        for (int i = 0; i < 1075; ++i) {
            Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
            // Lays the index out on a grid 43 wide with a spacing of 10: index 0 lands at (-145,
            // -105), index 1074 in column 42 and row 24 at (275, 135).
            m(0, 3) = 10.0f * float(i % 43) - 145.0f;
            m(1, 3) = 0.1f;
            m(2, 3) = 10.0f * float(i / 43) - 105.0f;
            // Copies as many bytes as the buffer element has, so that type must not be larger than
            // the 64 bytes of a 4x4 float matrix.
            std::memcpy(buffer[size_t(i)].world, m.data(), sizeof(CObjMng::STransformBuffer));
        }
        benchmark::DoNotOptimize(buffer.data());
        // Treats memory as read from outside, so the writes cannot be dropped or merged across
        // iterations.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainMatrixLoop);

} // namespace

int main(int argc, char** argv)
{
    return pel_bench::RunWithRatios(argc, argv,
                                    {{"BM_ObjMngUpdate", "BM_PlainMatrixLoop", "field update / plain matrix loop"}});
}
