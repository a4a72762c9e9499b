/*
 * Checks how a CShader is built from compiled objects, source text or files, and what it derives
 * from reflection. The object tests write small shader containers with the fxo writer, pass them
 * to the stage creators, and compare the resulting input layout, uniform blocks, buffers and
 * sampler slots with what was written. The file tests do the same through a temporary directory
 * and also check the name a program gets. The remaining tests cover name lookup, the movie program
 * and the compile log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "devicefixture.h"
#include "fxo/fxowriter.h"
#include "platform/gfx/shadercontainer.h"
#include "render/device/cbuffer.h"
#include "render/drawmovieshader.h"
#include "render/shader/cshader.h"
#include "storage/resource/resourcepath.h"

namespace {

using namespace pel;
using rendertest::DeviceTest;
namespace fxo = pel::fxo;
using Blob = std::vector<uint8_t>;

// Builds the container bytes and makes the vertex stage from them, returning the stage's result so
// that failing objects can go through the same path.
gfx::HResult MakeVertex(CShader& s, const fxo::Object& o)
{
    const Blob b = fxo::Build(o);
    return s.CreateVertexStage(b.data(), b.size(), nullptr, 0);
}

fxo::Object PixelObject(std::vector<gfx::ReflectedBlock> blocks, std::vector<gfx::ReflectedBinding> bindings = {})
{
    fxo::Object o;
    o.stage = gfx::ShaderStage::Pixel;
    o.blocks = std::move(blocks);
    o.bindings = std::move(bindings);
    return o;
}

// A loose-file root of its own for object files.
class ShaderFileTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/pel_shader_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // The roots are global to the process. They are saved before the change and put back in
        // TearDown, or later tests would look in a directory that is gone.
        m_saved = GetResourceRoots();
        ResourceRoots roots = m_saved;
        roots.looseRoot = m_dir + "/";
        SetResourceRoots(roots);
    }
    void TearDown() override
    {
        SetResourceRoots(m_saved);
        std::filesystem::remove_all(m_dir);
        DeviceTest::TearDown();
    }
    // Returns the full path, which callers can give straight to CShader; the loader tests build
    // their extensionless path from m_dir instead.
    std::string Write(const std::string& name, const Blob& bytes)
    {
        EXPECT_TRUE(fxo::WriteFile(m_dir + "/" + name, bytes));
        return m_dir + "/" + name;
    }

    std::string m_dir;
    ResourceRoots m_saved;
};

TEST_F(DeviceTest, TheReflectedSignatureGivesSlotsOffsetsAndSteps)
{
    fxo::Object o;
    o.inputs = {fxo::Input("POSITION", 0, 0x7), fxo::Input("NORMAL", 0, 0x7), fxo::Input("INS_WORLD", 0, 0xF),
                fxo::Input("INS_WORLD", 1, 0xF)};
    CShader s;
    ASSERT_EQ(MakeVertex(s, o), gfx::kOk);
    ASSERT_TRUE(s.m_layout);
    const auto& e = s.m_layout->GetElements();
    ASSERT_EQ(e.size(), 4u);
    // The two INS_WORLD rows go to slot 1 and advance per instance; the others share slot 0.
    // Offsets start again in each slot: mask 0x7 is three floats, so NORMAL follows POSITION at 3
    // x 4 = 12, and mask 0xF is four, so the second row lies at 16.
    const uint32_t slots[] = {0, 0, 1, 1}, offsets[] = {0, 12, 0, 16}, steps[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e[i].inputSlot, slots[i]) << i;
        EXPECT_EQ(e[i].byteOffset, offsets[i]) << i;
        EXPECT_EQ(e[i].instanceStepRate, steps[i]) << i;
        EXPECT_EQ(e[i].slotClass, i < 2 ? gfx::InputClass::PerVertex : gfx::InputClass::PerInstance) << i;
    }
    gfx::ShaderReflection r;
    const Blob b = fxo::Build(o);
    ASSERT_EQ(gfx::ReflectShader(b.data(), b.size(), &r), gfx::kOk);
    const auto descs = ReflectedInputElements(r);
    // Before a layout is made, the first element of a slot has offset 0 and the later ones only
    // ask to be appended. The layout above has turned these requests into 12 and 16.
    const uint32_t aligned[] = {0, gfx::kAppendAligned, 0, gfx::kAppendAligned};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(descs[i].alignedByteOffset, aligned[i]) << i;
}

TEST(ReflectedLayout, FormatsFollowColorIndexOrMaskAndType)
{
    using F = gfx::Format;
    struct Row {
        const char* name;
        uint32_t index;
        uint8_t mask;
        uint32_t component;
        F format;
    };
    // COLOR in capitals goes by its index, whatever the mask: 0 and 7 give Unorm, 6 Uint, 5 Sint,
    // and index 1 has no format. The match is case-sensitive, so "color" falls under the general
    // rule like TEXCOORD: the mask gives the number of components and the component type their
    // kind, with an unknown type read as Uint. Mask 0x35 is cut to 0x5, which has two bits set and
    // gives two components; an empty mask gives Unknown.
    const Row rows[] = {
        {"COLOR", 0, 0xF, gfx::kComponentFloat, F::R8G8B8A8_Unorm},
        {"COLOR", 7, 0x7, gfx::kComponentFloat, F::R8G8B8A8_Unorm},
        {"COLOR", 6, 0xF, gfx::kComponentFloat, F::R8G8B8A8_Uint},
        {"COLOR", 5, 0xF, gfx::kComponentFloat, F::R8G8B8A8_Sint},
        {"COLOR", 1, 0xF, gfx::kComponentFloat, F::Unknown},
        {"color", 1, 0xF, gfx::kComponentFloat, F::R32G32B32A32_Float},
        {"TEXCOORD", 0, 0x1, gfx::kComponentFloat, F::R32_Float},
        {"TEXCOORD", 0, 0x3, gfx::kComponentSint, F::R32G32_Sint},
        {"TEXCOORD", 0, 0x7, gfx::kComponentUint, F::R32G32B32_Uint},
        {"TEXCOORD", 0, 0xF, gfx::kComponentUnknown, F::R32G32B32A32_Uint},
        {"TEXCOORD", 0, 0x35, gfx::kComponentFloat, F::R32G32_Float}, // low four bits only
        {"TEXCOORD", 0, 0x0, gfx::kComponentFloat, F::Unknown},
    };
    for (const Row& row : rows) {
        gfx::ShaderReflection r;
        r.inputs = {fxo::Input(row.name, row.index, row.mask, row.component)};
        EXPECT_EQ(ReflectedInputElements(r)[0].format, row.format) << row.name << row.index << int(row.mask);
    }
}

TEST_F(DeviceTest, AColorOfAnUnlistedIndexFailsTheLayout)
{
    fxo::Object o;
    o.inputs = {fxo::Input("POSITION", 0, 0x7), fxo::Input("COLOR", 1, 0xF)};
    CShader s;
    // COLOR 1 has no format, as the table above shows, and one such element is enough to fail the
    // stage and leave it without a layout.
    EXPECT_TRUE(gfx::Failed(MakeVertex(s, o)));
    EXPECT_FALSE(s.m_layout);
}

TEST_F(DeviceTest, UniformBlocksGetOneBufferEachWithTheirSlots)
{
    fxo::Object vs;
    vs.blocks = {fxo::Block("$Bindings", {{"x", 0, 4, 0}}, gfx::kBlockBindInfo),
                 fxo::Block("UniformBuffer", {{"uWorld", 0, 64, 0}, {"uTint", 64, 16, 0}}),
                 fxo::Block("Other", {{"uOther", 0, 16, 0}}),
                 fxo::Block("FixedUniformBuffer", {{"uView", 0, 64, 0}}),
                 fxo::Block("SkinningMatricesUniformBuffer", {{"uBones", 0, 960, 0}})};
    CShader s;
    ASSERT_EQ(MakeVertex(s, vs), gfx::kOk);
    // The pixel stage declares UniformBuffer again, but smaller. Blocks are matched by name and
    // the vertex stage came first, so its 80-byte version stays and PixelOnly is the one block
    // added.
    const Blob ps = fxo::Build(PixelObject(
        {fxo::Block("UniformBuffer", {{"uWorld", 0, 16, 0}}), fxo::Block("PixelOnly", {{"uTint", 0, 4, 0}, {"uFade", 16, 4, 0}})},
        {fxo::Sampler("sampler0", 0), fxo::Sampler("shadowSampler", 3), fxo::Texture("texture0", 2)}));
    ASSERT_EQ(s.CreatePixelStage(ps.data(), ps.size()), gfx::kOk);

    struct Want {
        const char* name;
        uint32_t size;
        int32_t slot;
    };
    // The order is that of first appearance, vertex stage before pixel stage, and $Bindings is
    // left out. Sizes round up to 16 bytes: PixelOnly ends at 16 + 4 = 20 and so takes 32, while
    // UniformBuffer ends at 64 + 16 = 80 and needs no padding. Two blocks may have the same slot
    // number.
    const Want want[] = {{"UniformBuffer", 80, 2}, {"Other", 16, 2}, {"FixedUniformBuffer", 64, 0},
                         {"SkinningMatricesUniformBuffer", 960, 1}, {"PixelOnly", 32, 1}};
    ASSERT_EQ(s.m_uniformBlocks.size(), std::size(want));
    ASSERT_EQ(s.m_uniformBuffers.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(s.m_uniformBlocks[i].name, want[i].name);
        EXPECT_EQ(s.m_uniformBlocks[i].size, want[i].size) << i;
        EXPECT_EQ(s.m_uniformBuffers[i]->m_desc.byteWidth, want[i].size) << i;
        EXPECT_EQ(s.m_uniformBuffers[i]->m_slot, want[i].slot) << i;
    }
    // The result is an index into m_uniformBlocks and m_uniformBuffers, not the slot a buffer is
    // bound to. FixedUniformBuffer is third in the list and gives 2, although its buffer's m_slot
    // is 0. A kind the program lacks, or an unknown kind, gives -1.
    EXPECT_EQ(s.GetUniformSlot(CShader::kFixedBlock), 2);
    EXPECT_EQ(s.GetUniformSlot(CShader::kSkinningBlock), 3);
    EXPECT_EQ(s.GetUniformSlot(CShader::kUniformBlock), 0);
    EXPECT_EQ(s.GetUniformSlot(3), -1);

    EXPECT_EQ(s.FindUniform("uTint"), 64); // the first block that has it
    EXPECT_EQ(s.FindUniform("uFade"), 16);
    EXPECT_EQ(s.FindUniform("x"), -1); // bind-info blocks are no blocks
    EXPECT_EQ(s.FindUniform("uMissing"), -1);
    EXPECT_EQ(s.FindSamplerSlot("shadowSampler"), 3u);
    // An unknown sampler gives 0, the same answer as for sampler0, so the result cannot tell
    // whether a name exists.
    EXPECT_EQ(s.FindSamplerSlot("unknownSampler"), 0u);
    ASSERT_EQ(s.m_textureBindings.size(), 1u);
    EXPECT_EQ(s.m_textureBindings[0].bindPoint, 2u);

    // Block 2 is written whole and bound at its slot.
    std::vector<uint8_t> data(80);
    // Every byte differs, so a short or shifted copy would show in the comparison. The array has
    // the 80 bytes of the block, since the update takes a pointer without a size.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
    Log().Clear();
    s.UpdateUniformBuffer(*ctx, data.data(), CShader::kUniformBlock);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gfx::headless::ReadSubresource(s.m_uniformBuffers[0]->m_buffer, 0, &bytes, nullptr));
    EXPECT_EQ(bytes, data);
    const auto records = Log().Records();
    // The detail carries slot 2, the m_slot of this buffer, and not its index 0.
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& r) {
        return r.call == "SetConstantBuffers" && r.detail == "PS 2+1";
    }));
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

TEST_F(DeviceTest, AbsentBlocksAreNotWrittenAndAStrippedObjectFailsItsStage)
{
    CShader s;
    EXPECT_EQ(s.GetUniformSlot(CShader::kUniformBlock), -1);
    Log().Clear();
    const uint8_t data[16] = {};
    // The program has no blocks yet, so a known kind, an unknown kind and a direct index must all
    // return without binding a buffer.
    s.UpdateUniformBuffer(*ctx, data, CShader::kUniformBlock);
    s.UpdateUniformBuffer(*ctx, data, 7);
    s.UpdateUniformBufferAt(*ctx, data, 0);
    EXPECT_EQ(Log().Count("SetConstantBuffers"), 0u);

    fxo::Object stripped;
    stripped.resources = false;
    // A well-formed container without its resource part fails differently from one that cannot be
    // parsed: kFail here, kInvalidArg for the seven junk bytes below.
    EXPECT_EQ(MakeVertex(s, stripped), gfx::kFail);
    const Blob junk = {'D', 'X', 'B', 'C', 1, 2, 3};
    EXPECT_EQ(s.CreateVertexStage(junk.data(), junk.size(), nullptr, 0), gfx::kInvalidArg);
}

TEST_F(ShaderFileTest, LoadingNamesTheProgramAndReportsTheVertexStage)
{
    fxo::Object vs;
    vs.inputs = {fxo::Input("POSITION", 0, 0x7)};
    Write("a_vs.fxo", fxo::Build(vs));
    Write("a_ps.fxo", fxo::Build(PixelObject({}, {fxo::Sampler("sampler0", 1)})));
    Write("b_ps.fxo", fxo::Build(PixelObject({})));
    Write("c_vs.fxo", {'D', 'X', 'B', 'C', 0, 0});
    Write("c_ps.fxo", fxo::Build(PixelObject({})));

    CShader a;
    // The last argument selects the stages: 7 tries all of them, and 2 at the end of the test
    // loads the pixel stage alone. A missing geometry object does not lower the result.
    EXPECT_EQ(LoadShaderProgram(a, m_dir + "/a", 7), gfx::kOk);
    EXPECT_EQ(a.GetName(), "a");
    EXPECT_TRUE(a.m_vertex && a.m_pixel && a.m_layout);
    EXPECT_FALSE(a.m_geometry); // no object: the stage stays null
    EXPECT_EQ(a.FindSamplerSlot("sampler0"), 1u);

    CShader b;
    // Without a vertex object the load still goes on, names the program and makes the pixel stage,
    // but reports kFalse. A vertex object that is there but broken, as for c, is a failure instead
    // and ends the load before the name is set.
    EXPECT_EQ(LoadShaderProgram(b, m_dir + "/b", 7), gfx::kFalse);
    EXPECT_EQ(b.GetName(), "b");
    EXPECT_TRUE(b.m_pixel);
    EXPECT_FALSE(b.m_vertex);

    CShader c;
    EXPECT_TRUE(gfx::Failed(LoadShaderProgram(c, m_dir + "/c", 7)));
    EXPECT_EQ(c.GetName(), "");
    EXPECT_FALSE(c.m_pixel); // the load ended at the vertex stage

    CShader pixelOnly;
    EXPECT_EQ(LoadShaderProgram(pixelOnly, m_dir + "/a", 2), gfx::kFalse);
    EXPECT_FALSE(pixelOnly.m_vertex);
    EXPECT_TRUE(pixelOnly.m_pixel);
}

TEST_F(ShaderFileTest, ASourceFileCompilesAndNamesTheProgram)
{
    const std::string text = std::string(kSpriteProgramHead) + kDrawMovieShaderPixelStage;
    const std::string path = Write("outline.hlsl", Blob(text.data(), text.data() + text.size()));
    // The closing true makes the first argument a path; without it the argument is the source text
    // itself.
    CShader s(path.c_str(), "vs_main", nullptr, "ps_main", nullptr, 0, true);
    EXPECT_EQ(s.m_result, gfx::kOk);
    EXPECT_EQ(s.GetName(), "outline");
    EXPECT_EQ(FindShader("outline"), &s);
    ASSERT_TRUE(s.m_layout);
    EXPECT_EQ(s.m_layout->GetElements()[0].format, gfx::Format::R32G32B32_Float);

    CShader missing((m_dir + "/none.hlsl").c_str(), "vs_main", nullptr, nullptr, nullptr, 0, true);
    EXPECT_TRUE(gfx::Failed(missing.m_result));
    // The name comes from the path and is set even though the file could not be read.
    EXPECT_EQ(missing.GetName(), "none");
}

TEST_F(DeviceTest, TheFirstProgramOfANameIsFoundUntilDeleted)
{
    auto* first = new CShader();
    auto* second = new CShader();
    first->SetName("shared/Twin.fx");
    second->SetName("Twin");
    // Names are reduced to their stem, so both programs are called Twin. The second stays
    // registered behind the first and is found once the first is gone, unlike a texture with a
    // duplicate name.
    EXPECT_EQ(FindShader("Twin"), first);
    delete first;
    EXPECT_EQ(FindShader("Twin"), second);
    delete second;
    EXPECT_EQ(FindShader("Twin"), nullptr);
}

TEST_F(DeviceTest, TheMovieProgramReflectsItsBlock)
{
    SpriteRenderer r;
    CreateSpriteRenderer(&r);
    ASSERT_NE(r.shader, nullptr);
    const CShader& s = *r.shader;
    ASSERT_EQ(s.m_uniformBlocks.size(), 1u);
    EXPECT_EQ(s.m_uniformBlocks[0].name, "UniformBuffer");
    EXPECT_EQ(s.m_uniformBlocks[0].size, 96u);
    std::vector<uint32_t> offsets;
    for (const auto& v : s.m_uniformBlocks[0].variables) offsets.push_back(v.offset);
    // The last variable, uColor, starts at 80, and the block's 96 bytes leave 16 for it.
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 64, 80}));
    EXPECT_EQ(s.GetUniformSlot(CShader::kUniformBlock), 0);
    EXPECT_EQ(s.FindUniform("uColor"), 80);
    EXPECT_EQ(s.FindSamplerSlot("sampler0"), 0u);
    ASSERT_EQ(s.m_textureBindings.size(), 1u);
    EXPECT_EQ(s.m_textureBindings[0].name, "texture0");
    DestroySpriteRendererAt(&r);
}

TEST_F(DeviceTest, ASourceWithoutItsEntryLogsTheCompileError)
{
    std::string source = std::string(kSpriteProgramHead) + kDrawMovieShaderPixelStage;
    // Renames the pixel entry in the text, with a word of the same length, while the constructor
    // below still asks for ps_main.
    source.replace(source.find("ps_main"), 7, "ps_mein");
    auto* s = new CShader(source.c_str(), "vs_main", nullptr, "ps_main", nullptr, 0);
    EXPECT_TRUE(gfx::Failed(s->m_result));
    const std::u16string head = u"CompileShader\r\n";
    ASSERT_EQ(s->m_log.compare(0, head.size(), head), 0);
    EXPECT_NE(s->m_log.find(u"'ps_main': entrypoint not found"), std::u16string::npos);
    EXPECT_TRUE(s->m_vertex); // the vertex stage was made before
    EXPECT_FALSE(s->m_pixel);

    // Blob is not a type in HLSL, so this source fails before any stage or uniform buffer exists.
    auto* bad = new CShader("cbuffer UniformBuffer { Blob b; };", "vs_main", nullptr, "ps_main", nullptr, 0);
    EXPECT_TRUE(gfx::Failed(bad->m_result));
    EXPECT_EQ(bad->m_log.compare(0, head.size(), head), 0);
    EXPECT_TRUE(bad->m_uniformBuffers.empty());
    bad->UpdateUniformBufferAt(*ctx, "0123456789abcdef", 0); // drawers still write index 0
    delete bad;
    delete s;
}

} // namespace
