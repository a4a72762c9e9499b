/*
 * Checks the shader container code from both ends: containers are built in memory and read back
 * through ReflectShader, and small shader sources go through CompileShader and are then reflected
 * in the same way. The container tests start from one sample object, whose bytes are read whole,
 * cut short or patched at a known offset. The results asked for separate kInvalidArg, for bytes
 * that do not hold together, from kFail, for a sound container that lacks what was asked. The
 * compile tests pin down constant packing, register assignment, the vertex signature and the error
 * texts. No test leaves state for another, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fxo/fxowriter.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/headless.h"
#include "platform/gfx/shadercontainer.h"

namespace {

using namespace pel::gfx;
namespace fxo = pel::fxo;
using Blob = std::vector<uint8_t>;

// The tests below rely on the order and the numbers here: binding 1 is the texture at slot 3, and
// input 2 is INS_WORLD with semantic index 1. A new entry belongs at the end of its list, and the
// counts the tests expect change with it.
fxo::Object SampleObject()
{
    fxo::Object o;
    o.blocks = {fxo::Block("UniformBuffer", {{"uWorld", 0, 64, 0}, {"uColor", 64, 16, 0}}),
                fxo::Block("$Bind", {}, kBlockBindInfo)};
    o.bindings = {fxo::Sampler("sampler0", 1), fxo::Texture("texture0", 3), fxo::BlockBinding("UniformBuffer", 2)};
    o.inputs = {fxo::Input("POSITION", 0, 0x7), fxo::Input("BLENDINDICES", 0, 0xF, kComponentUint),
                fxo::Input("INS_WORLD", 1, 0xF)};
    return o;
}

// Copies v in the machine's own byte order, and memcpy lets the offset be unaligned. Nothing is
// checked here, so at + 4 must not pass the end of the blob.
void Patch32(Blob& b, std::size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Offset of a chunk's data in the blob.
std::size_t ChunkAt(const Blob& b, const char (&code)[5])
{
    // The chunks point into the blob instead of owning a copy, which is why subtracting b.data()
    // gives an offset. A chunk that is not found gives 0, which no real chunk can have because the
    // container header comes first.
    std::vector<ContainerChunk> chunks;
    EXPECT_EQ(ReadShaderContainer(b.data(), b.size(), &chunks), kOk);
    const ContainerChunk* c = FindChunk(chunks, FourCC(code));
    return c ? std::size_t(c->data - b.data()) : 0;
}

// Compiles, checks the result against `expect`, and reflects the code only where success was
// expected. A test that expects failure gets an empty reflection and reads `errors` instead, which
// is filled in either case.
ShaderReflection CompileReflect(const std::string& source, const char* entry, const char* target,
                                std::string* errors = nullptr, HResult expect = kOk)
{
    Blob code;
    std::string messages;
    EXPECT_EQ(CompileShader(source, "src", entry, target, &code, &messages), expect) << messages;
    if (errors) *errors = messages;
    ShaderReflection r;
    if (expect == kOk) {
        EXPECT_EQ(ReflectShader(code.data(), code.size(), &r), kOk);
    }
    return r;
}

TEST(ShaderContainer, WrittenReflectionReadsBackForEachVersion)
{
    struct Version {
        uint8_t major, minor;
    };
    // The same reflection is written and read for each version, so wherever the layout depends on
    // the version, writer and reader have to agree on it.
    for (const Version v : {Version{4, 0}, Version{5, 0}, Version{5, 1}}) {
        fxo::Object o = SampleObject();
        ShaderReflection in;
        in.programType = kProgramPixel;
        in.majorVersion = v.major;
        in.minorVersion = v.minor;
        in.blocks = o.blocks;
        in.bindings = o.bindings;
        in.inputs = o.inputs;
        // The sample leaves the registers to its user. Numbering them by position gives the third
        // input register 2, which is checked after reading.
        for (uint32_t i = 0; i < in.inputs.size(); ++i) in.inputs[i].reg = i;
        const Blob blob = WriteShaderContainer(
            {{FourCC("RDEF"), WriteResourceChunk(in, "t")}, {FourCC("ISGN"), WriteSignatureChunk(in.inputs)}});
        ShaderReflection out;
        // A fatal check, because the lines after it index into the vectors that a failed read
        // would leave short.
        ASSERT_EQ(ReflectShader(blob.data(), blob.size(), &out), kOk) << int(v.major) << int(v.minor);
        EXPECT_EQ(out.programType, kProgramPixel);
        EXPECT_EQ(out.majorVersion, v.major);
        EXPECT_EQ(out.minorVersion, v.minor);
        ASSERT_EQ(out.blocks.size(), 2u);
        EXPECT_EQ(out.blocks[0].name, "UniformBuffer");
        // The sample states no block size. 80 is where its last variable ends: uColor starts at 64
        // and takes 16.
        EXPECT_EQ(out.blocks[0].size, 80u);
        ASSERT_EQ(out.blocks[0].variables.size(), 2u);
        EXPECT_EQ(out.blocks[0].variables[1].name, "uColor");
        EXPECT_EQ(out.blocks[0].variables[1].startOffset, 64u);
        EXPECT_EQ(out.blocks[0].variables[1].size, 16u);
        EXPECT_EQ(out.blocks[1].type, kBlockBindInfo);
        ASSERT_EQ(out.bindings.size(), 3u);
        EXPECT_EQ(out.bindings[1].name, "texture0");
        EXPECT_EQ(out.bindings[1].type, kInputTexture);
        EXPECT_EQ(out.bindings[1].bindPoint, 3u);
        EXPECT_EQ(out.bindings[0].type, kInputSampler);
        ASSERT_EQ(out.inputs.size(), 3u);
        EXPECT_EQ(out.inputs[1].semanticName, "BLENDINDICES");
        EXPECT_EQ(out.inputs[1].componentType, kComponentUint);
        EXPECT_EQ(out.inputs[1].mask, 0xF);
        EXPECT_EQ(out.inputs[2].semanticIndex, 1u);
        EXPECT_EQ(out.inputs[2].reg, 2u);
    }
}

TEST(ShaderContainer, TheStreamSignatureFormReads)
{
    // One parameter of the form with a stream in front: stream, name,
    // index, system value, component type, register, masks, precision.
    Blob chunk;
    auto put = [&](uint32_t v) { chunk.insert(chunk.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    // The first two words are the parameter count, 1, and the offset of the parameters, 8. With
    // the eight words of the parameter that makes 10 words or 40 bytes, so the name offset 40
    // points just behind them.
    for (uint32_t v : {1u, 8u, 0u, 40u, 3u, 0u, kComponentSint, 5u, 0x0303u, 0u}) put(v);
    for (char c : std::string("NORMAL")) chunk.push_back(uint8_t(c));
    // The name ends at 40 + 6 = 46. Growing to 48 adds two zero bytes, which end the string and
    // round the chunk up to a multiple of four.
    chunk.resize(48, 0);
    // An empty reflection is enough, but the RDEF chunk has to be there: without one ReflectShader
    // returns kFail, as the renamed chunk in a later test shows.
    ShaderReflection none;
    const Blob blob = WriteShaderContainer({{FourCC("RDEF"), WriteResourceChunk(none, "")}, {FourCC("ISG1"), chunk}});
    ShaderReflection r;
    ASSERT_EQ(ReflectShader(blob.data(), blob.size(), &r), kOk);
    ASSERT_EQ(r.inputs.size(), 1u);
    EXPECT_EQ(r.inputs[0].semanticName, "NORMAL");
    EXPECT_EQ(r.inputs[0].semanticIndex, 3u);
    EXPECT_EQ(r.inputs[0].componentType, kComponentSint);
    EXPECT_EQ(r.inputs[0].reg, 5u);
    EXPECT_EQ(r.inputs[0].mask, 0x3);
}

TEST(ShaderContainer, EveryShortenedBlobIsRefused)
{
    const Blob blob = fxo::Build(SampleObject());
    ShaderReflection r;
    // This read also fills r, so the empty blocks asked for in the loop show that a refused read
    // clears what an earlier one left.
    ASSERT_EQ(ReflectShader(blob.data(), blob.size(), &r), kOk);
    // Takes in length 0 and goes up to one byte short of the whole, so the cuts fall inside the
    // header, the chunk table and the chunks alike.
    for (std::size_t n = 0; n < blob.size(); ++n) {
        EXPECT_EQ(ReflectShader(blob.data(), n, &r), kInvalidArg) << n;
        EXPECT_TRUE(r.blocks.empty());
    }
}

TEST(ShaderContainer, OffsetsCountsAndStringsOutsideTheirChunkAreRefused)
{
    const Blob good = fxo::Build(SampleObject());
    // A chunk's data follows its code and its size, so rdef - 8 is the code and rdef - 4 the size.
    const std::size_t rdef = ChunkAt(good, "RDEF");
    const std::size_t isgn = ChunkAt(good, "ISGN");
    struct Case {
        const char* what;
        std::size_t at;
        uint32_t value;
        HResult expect;
    };
    // The values sit where careless arithmetic would accept them. 0x20000000 parameters times an
    // entry size divisible by 8 is 0 in 32 bits, and a chunk size of 0xFFFFFFF0 added to its
    // offset wraps to a small number. A chunk offset 4 before the end leaves no room for the 8
    // bytes of a chunk header. The renamed chunk gives kFail because the container itself is still
    // sound.
    const Case cases[] = {
        {"magic", 0, 0x43425844u + 1, kInvalidArg},
        {"total size", 24, uint32_t(good.size() + 4), kInvalidArg},
        {"chunk count", 28, 0xFFFFFFFFu, kInvalidArg},
        {"chunk offset", 32, uint32_t(good.size() - 4), kInvalidArg},
        {"chunk size", rdef - 4, 0xFFFFFFF0u, kInvalidArg},
        {"block count", rdef, 0x10000000u, kInvalidArg},
        {"binding table", rdef + 12, 0xFFFFFFFFu, kInvalidArg},
        {"creator string", rdef + 24, 0xFFFFFFF0u, kOk}, // not read
        {"parameter count", isgn, 0x20000000u, kInvalidArg},
        {"parameter name", isgn + 8, 0x7FFFFFFFu, kInvalidArg},
        {"chunk code", rdef - 8, FourCC("XDEF"), kFail},
    };
    for (const Case& c : cases) {
        // Each case patches a fresh copy, so one damage cannot hide another. The blob is not
        // sealed again, and the creator case still reads, so the refusals come from the patched
        // value and not from a stale checksum.
        Blob b = good;
        Patch32(b, c.at, c.value);
        ShaderReflection r;
        EXPECT_EQ(ReflectShader(b.data(), b.size(), &r), c.expect) << c.what;
    }
    // A name that runs to the end of its chunk without a terminator.
    Blob b = good;
    // Puts the low two bytes of the little-endian size together, enough for a chunk under 65536
    // bytes: 0x34 and 0x02 give 0x0234, or 564.
    const uint32_t rdefSize = uint32_t(good[rdef - 4] | good[rdef - 3] << 8);
    std::memset(b.data() + rdef + rdefSize - 4, 'x', 4);
    uint32_t nameAt = 0;
    std::memcpy(&nameAt, b.data() + rdef + 12, 4); // binding table
    // The first word of the binding table is the name offset of the first binding. It now points
    // at the four 'x' bytes that end the chunk, so the search for a terminator has to stop at the
    // chunk's end and not run on into the blob.
    Patch32(b, rdef + nameAt, rdefSize - 4);
    ShaderReflection r;
    EXPECT_EQ(ReflectShader(b.data(), b.size(), &r), kInvalidArg);
}

TEST(ShaderContainer, HeadlessCreationReadsTheContainerAndItsStage)
{
    Ref<Device> device = headless::CreateHeadlessDevice();
    Ref<Shader> s;
    fxo::Object pixel = SampleObject();
    pixel.stage = ShaderStage::Pixel;
    pixel.resources = false; // the stage comes from the program body
    const Blob blob = fxo::Build(pixel);
    EXPECT_EQ(device->CreateShader(ShaderStage::Pixel, blob.data(), blob.size(), &s), kOk);
    EXPECT_EQ(device->CreateShader(ShaderStage::Vertex, blob.data(), blob.size(), &s), kInvalidArg);
    EXPECT_EQ(device->CreateShader(ShaderStage::Pixel, blob.data(), blob.size() - 1, &s), kInvalidArg);
    ShaderReflection r;
    // Creation needs no reflection, but reflecting does. The container is whole, so the answer is
    // kFail and not kInvalidArg.
    EXPECT_EQ(ReflectShader(blob.data(), blob.size(), &r), kFail);
}

TEST(ShaderCompile, BlockMembersArePackedIntoRows)
{
    struct Row {
        const char* members;
        std::vector<std::pair<uint32_t, uint32_t>> placed; // offset, size
        uint32_t size;
    };
    // Rows are 16 bytes, and a member that would cross into the next one starts there: after a
    // float3, a float2 would end at 20, so it moves to 16. Array elements and matrix vectors each
    // start a row, but the last takes only its own size, so float a[3] is 16 + 16 + 4 = 36 and b
    // follows at 36. A float4x3 is stored as three columns of four, 48 bytes, and with row_major
    // as four rows of three, 48 + 12 = 60. Block sizes round up to 16.
    const Row rows[] = {
        {"float a; float3 b;", {{0, 4}, {4, 12}}, 16},
        {"float3 a; float2 b;", {{0, 12}, {16, 8}}, 32},
        {"float a[3]; float b;", {{0, 36}, {36, 4}}, 48},
        {"float2 a; float4x4 m;", {{0, 8}, {16, 64}}, 80},
        {"float4x3 m; float x;", {{0, 48}, {48, 4}}, 64},
        {"row_major float4x3 m; float x;", {{0, 60}, {60, 4}}, 64},
        {"float3x4 m;", {{0, 60}}, 64},
        {"float x; int2 i, j; bool b;", {{0, 4}, {4, 8}, {16, 8}, {24, 4}}, 32},
        {"float4x4 uWorldViewProjection; float4 uTexCrop; float4 uColor;", {{0, 64}, {64, 16}, {80, 16}}, 96},
        {"matrix m[2]; uint u;", {{0, 128}, {128, 4}}, 144},
    };
    for (const Row& row : rows) {
        // The entry never uses the block, which must be reflected all the same.
        const std::string src = std::string("cbuffer B { ") + row.members + " };\nvoid vs_main() {}";
        const ShaderReflection r = CompileReflect(src, "vs_main", "vs_5_0");
        ASSERT_EQ(r.blocks.size(), 1u) << row.members;
        EXPECT_EQ(r.blocks[0].size, row.size) << row.members;
        ASSERT_EQ(r.blocks[0].variables.size(), row.placed.size()) << row.members;
        for (std::size_t i = 0; i < row.placed.size(); ++i) {
            EXPECT_EQ(r.blocks[0].variables[i].startOffset, row.placed[i].first) << row.members << " " << i;
            EXPECT_EQ(r.blocks[0].variables[i].size, row.placed[i].second) << row.members << " " << i;
        }
    }
}

TEST(ShaderCompile, RegistersAreFixedFirstThenTheLowestFree)
{
    const char* src = R"(
        cbuffer A : register(b2) { float a; };
        cbuffer B { float b; };   // b0
        cbuffer C { float c; };   // b1
        Texture2D tex1 : register(t1);
        Texture2D<float4> tex0;
        SamplerState samp : register(s3);
        float4 ps_main(float2 uv : TEXCOORD0) : SV_TARGET { return tex0.Sample(samp, uv); }
    )";
    const ShaderReflection r = CompileReflect(src, "ps_main", "ps_5_0");
    EXPECT_EQ(r.programType, kProgramPixel);
    ASSERT_EQ(r.blocks.size(), 3u);
    // Blocks keep the order of their declaration, while the bindings below are sorted.
    EXPECT_EQ(r.blocks[0].name, "A");
    EXPECT_EQ(r.blocks[2].name, "C");
    std::vector<std::tuple<std::string, uint32_t, uint32_t>> got;
    for (const auto& b : r.bindings) got.emplace_back(b.name, b.type, b.bindPoint);
    // The order counts: samplers, then textures, then constant buffers, each by rising register. A
    // holds b2 by its own request, so B and C get b0 and b1, and tex0 gets t0 because t1 is taken.
    const std::vector<std::tuple<std::string, uint32_t, uint32_t>> want = {
        {"samp", kInputSampler, 3}, {"tex0", kInputTexture, 0}, {"tex1", kInputTexture, 1},
        {"B", kInputConstantBuffer, 0}, {"C", kInputConstantBuffer, 1}, {"A", kInputConstantBuffer, 2},
    };
    EXPECT_EQ(got, want);
    EXPECT_TRUE(r.inputs.empty()); // only the vertex input is a signature here
}

TEST(ShaderCompile, TheVertexInputBecomesTheSignature)
{
    const char* src = R"(
        struct VsIn { float3 position : POSITION; uint4 bones : BLENDINDICES; float2 uv : TEXCOORD1; };
        float4 vs_main(VsIn input, in int2 cell : CELL, float4 row : INS_WORLD3) : SV_POSITION { return 0; }
    )";
    const ShaderReflection r = CompileReflect(src, "vs_main", "vs_5_0");
    struct Want {
        const char* name;
        uint32_t index, component;
        uint8_t mask;
    };
    // Struct members and plain parameters form one list in the order they are declared. Digits at
    // the end of a semantic become its index, and the mask has one low bit per component, so
    // float3 gives 0x7 and int2 gives 0x3.
    const Want want[] = {{"POSITION", 0, kComponentFloat, 0x7},
                         {"BLENDINDICES", 0, kComponentUint, 0xF},
                         {"TEXCOORD", 1, kComponentFloat, 0x3},
                         {"CELL", 0, kComponentSint, 0x3},
                         {"INS_WORLD", 3, kComponentFloat, 0xF}};
    ASSERT_EQ(r.inputs.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(r.inputs[i].semanticName, want[i].name);
        EXPECT_EQ(r.inputs[i].semanticIndex, want[i].index) << i;
        EXPECT_EQ(r.inputs[i].componentType, want[i].component) << i;
        EXPECT_EQ(r.inputs[i].mask, want[i].mask) << i;
        EXPECT_EQ(r.inputs[i].reg, i);
    }
}

TEST(ShaderCompile, UnreadableSourcesAndMissingEntriesAreCompileErrors)
{
    struct Case {
        const char* source;
        const char* message;
    };
    // The first source holds the entry's name only as part of a longer one, which must not count
    // as a match. The numbers in brackets are line and column, so (2,1) is the start of the
    // cbuffer on the second line.
    const Case cases[] = {
        {"float4 my_ps_main() { return 1; }", "'ps_main': entrypoint not found"},
        {"static const float k = 1;\nfloat4 ps_main() : SV_TARGET { return k; }", "(1,1): error X3000"},
        {"struct S { float a; };\ncbuffer B { S s; };\nfloat4 ps_main() : SV_TARGET { return 1; }", "(2,1)"},
        {"cbuffer B { float a : packoffset(c0); };\nfloat4 ps_main() : SV_TARGET { return 1; }", "plain members"},
        {"#define X 1\nfloat4 ps_main() : SV_TARGET { return 1; }", "preprocessor"},
        {"cbuffer A : register(b1) { float a; };\ncbuffer B : register(b1) { float b; };\n"
         "float4 ps_main() : SV_TARGET { return 1; }",
         "register b1 of 'B'"},
        {"Texture2D t : register(s0);\nfloat4 ps_main() : SV_TARGET { return 1; }", "register 's0'"},
        {"float4 ps_main() : SV_TARGET { return 1; ", "'}' expected"},
    };
    for (const Case& c : cases) {
        std::string errors;
        CompileReflect(c.source, "ps_main", "ps_5_0", &errors, kFail);
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.source << "\n" << errors;
        // Searching backwards from position 0 can match only at the very start, so each message
        // has to begin with the source name that CompileReflect passes.
        EXPECT_EQ(errors.rfind("src", 0), 0u) << errors;
    }
    std::string errors;
    CompileReflect("float4 vs_main(float4x4 m : M) : SV_POSITION { return 0; }", "vs_main", "vs_5_0", &errors, kFail);
    EXPECT_NE(errors.find("vertex input of type 'float4x4'"), std::string::npos);
    Blob code;
    // An unknown target is a bad argument and gives kInvalidArg, unlike the faults in the source
    // above, which give kFail.
    EXPECT_EQ(CompileShader("void vs_main() {}", "src", "vs_main", "xs_5_0", &code, &errors), kInvalidArg);
}

TEST(ShaderCompile, TheOwnChunkNamesTargetEntryAndSource)
{
    Blob a, b;
    ASSERT_EQ(CompileShader("void gs_main() {}", "", "gs_main", "gs_4_0", &a, nullptr), kOk);
    // Differs from the first source by one space, which is enough to make the two containers
    // differ.
    ASSERT_EQ(CompileShader("void gs_main() { }", "", "gs_main", "gs_4_0", &b, nullptr), kOk);
    std::vector<ContainerChunk> chunks;
    ASSERT_EQ(ReadShaderContainer(a.data(), a.size(), &chunks), kOk);
    const ContainerChunk* own = FindChunk(chunks, FourCC("PELS"));
    ASSERT_NE(own, nullptr);
    // "gs_4_0" and "gs_main" with their terminators take 7 and 8 bytes, and the last 8 belong to
    // the source hash. The entry name therefore starts at offset 7.
    ASSERT_EQ(own->size, 7u + 8u + 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(own->data)), "gs_4_0");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(own->data) + 7), "gs_main");
    ShaderStage stage;
    ASSERT_TRUE(ShaderObjectStage(chunks, &stage));
    EXPECT_EQ(stage, ShaderStage::Geometry);
    EXPECT_NE(a, b); // the source hash differs
}

} // namespace
