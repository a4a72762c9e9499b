/*
 * Draws small scenes into 16x16 targets on the Vulkan device and checks the pixels read back,
 * along with what shader creation accepts, which pipelines and memory the device makes, and what
 * it logs. The functions at the top assemble shader objects word by word; other tests compile the
 * program's own sources. Control runs from SetUp, which binds a cleared target, viewport and
 * rasterizer state, through helpers that create shaders, layout and vertices, to a draw and a
 * read-back. The device and its context are shared between tests, so SetUp starts from cleared
 * state, and counters are compared with a value taken inside the test.
 */
#include <cstring>
#include <string>

#include "fxo/fxowriter.h"
#include "platform/gfx/headless.h"
#include "platform/gfx/shadercontainer.h"
#include "platform/gfx/shadertranslator.h"
#include "platform/gfx/vulkanparts.h"
#include "geom/primitive/meshes/cprimitiverender.h"
#include "render/draw2d/cbitmapfont.h"
#include "render/draw2d/clinerender.h"
#include "render/draw2d/polygonrenderer.h"
#include "render/draw2d/primitivebatch.h"
#include "render/draw2d/spriterenderer.h"
#include "render/drawmovieshader.h"
#include "sys/base/logcapture.h"
#include "handobjects.h"
#include "pixelimage.h"
#include "vulkanfixture.h"

namespace pel::gfx::vulkantest {
namespace {

// Position from v0; colour o1 from the structured buffer t8 (16-byte
// elements) at the instance's index.
Blob InstancedVertex()
{
    // The signature entries and the register declarations in the tokens must agree: v0 is the
    // position, v1.x the instance index, o0 the clip position and o1 the colour that ColorPixel
    // reads as v1.
    fxo::Object o;
    o.stage = ShaderStage::Vertex;
    o.inputs = {fxo::Input("POSITION", 0, 0xF), Sv("SV_InstanceID", 8, 0x1)};
    // The index goes into ld_structured as an integer element number, so its signature entry is
    // marked as unsigned.
    o.inputs[1].componentType = kComponentUint;
    o.outputs = {Sv("SV_Position", 1), fxo::Input("COLOR", 0, 0xF)};
    // The high byte of an instruction's first word is its length in words, that word included. The
    // ld_structured starts with 0x09 and spans nine words over two rows, so adding or removing an
    // operand means changing that byte too.
    o.program = {0x040000A2, 0x00107000, 8, 16,            // dcl_resource_structured t8, 16
                 0x0300005F, kIn0, 0,                       // dcl_input v0.xyzw
                 0x04000060, 0x00101012, 1, 8,              // dcl_input_sgv v1.x, instance_id
                 0x04000067, kOut0, 0, 1,                   // dcl_output_siv o0.xyzw, position
                 0x03000065, kOut0, 1,                      // dcl_output o1.xyzw
                 0x02000068, 1,                             // dcl_temps 1
                 0x090000A7, 0x001000F2, 0, 0x0010100A, 1, // ld_structured r0.xyzw, v1.x,
                 0x00004001, 0, 0x00107E46, 8,              //   l(0), t8.xyzw
                 0x05000036, kOut0, 0, kInSwizzle, 0,       // mov o0, v0
                 0x05000036, kOut0, 1, 0x00100E46, 0,       // mov o1, r0
                 kRet};
    return fxo::Build(o);
}

// Passes the interpolated colour v1 out.
Blob ColorPixel()
{
    // SV_Position takes register 0 although the program doesn't read it; that puts the colour in
    // v1, matching o1 of the vertex objects used with it.
    fxo::Object o;
    o.stage = ShaderStage::Pixel;
    o.inputs = {Sv("SV_Position", 1), fxo::Input("COLOR", 0, 0xF)};
    o.outputs = {fxo::Input("SV_Target", 0, 0xF)};
    o.program = {0x03001062, kIn0, 1,                 // dcl_input_ps linear v1.xyzw
                 0x03000065, kOut0, 0,                // dcl_output o0.xyzw
                 0x05000036, kOut0, 0, kInSwizzle, 1, // mov o0, v1
                 kRet};
    return fxo::Build(o);
}

// Sixteen bytes without padding, matching the layout in PlainProgram: the position at 0, the
// colour at 12. The colour's lowest byte is red, so 0xFF00FFFF is opaque yellow.
struct PlainVertex {
    float x, y, z;
    uint32_t color;
};

// Writes the texel of t`t` at the pixel plus cb`cb`[0]; declares s`s`
// too, so every kind of register is placed.
Blob TexelPlusConstantPixel(uint32_t t, uint32_t cb, uint32_t s)
{
    // The three arguments change just the register numbers in the tokens, so a test can move one
    // register at a time and leave the rest of the program as it is.
    fxo::Object o;
    o.stage = ShaderStage::Pixel;
    o.inputs = {Sv("SV_Position", 1)};
    o.outputs = {fxo::Input("SV_Target", 0, 0xF)};
    // Pixel centres lie at halves, so ftou turns position 3.5 into texel 3. The two zeroed
    // components matter because ld takes the mip level from the last one.
    o.program = {0x04000059, 0x00208E46, cb, 1,                       // dcl_constantbuffer cb[1]
                 0x0300005A, 0x00106000, s,                           // dcl_sampler s
                 0x04001858, 0x00107000, t, 0x5555,                   // dcl_resource_texture2d (float) t
                 0x04002064, 0x00101032, 0, 1,                        // dcl_input_ps_siv v0.xy, position
                 0x03000065, kOut0, 0,                                // dcl_output o0.xyzw
                 0x02000068, 1,                                       // dcl_temps 1
                 0x0500001C, 0x00100032, 0, 0x00101046, 0,            // ftou r0.xy, v0.xyxx
                 0x08000036, 0x001000C2, 0, 0x00004002, 0, 0, 0, 0,   // mov r0.zw, l(0)
                 0x0700002D, 0x001000F2, 0, 0x00100E46, 0, 0x00107E46, t, // ld r0, r0, t
                 0x08000000, kOut0, 0, 0x00100E46, 0, 0x00208E46, cb, 0, // add o0, r0, cb[0]
                 kRet};
    return fxo::Build(o);
}

// Position from v0; colour o1 the texel (0, 0) of t2 of the vertex stage.
Blob TexelVertex()
{
    // The load uses literal coordinates, so the three vertices of a triangle get the same colour
    // and interpolation leaves it unchanged at each pixel.
    fxo::Object o;
    o.stage = ShaderStage::Vertex;
    o.inputs = {fxo::Input("POSITION", 0, 0xF)};
    o.outputs = {Sv("SV_Position", 1), fxo::Input("COLOR", 0, 0xF)};
    o.program = {0x04001858, 0x00107000, 2, 0x5555,                        // dcl_resource_texture2d (float) t2
                 0x0300005F, kIn0, 0,                                      // dcl_input v0.xyzw
                 0x04000067, kOut0, 0, 1,                                  // dcl_output_siv o0.xyzw, position
                 0x03000065, kOut0, 1,                                     // dcl_output o1.xyzw
                 0x02000068, 1,                                            // dcl_temps 1
                 0x05000036, kOut0, 0, kInSwizzle, 0,                      // mov o0, v0
                 0x0A00002D, 0x001000F2, 0, 0x00004002, 0, 0, 0, 0, 0x00107E46, 2, // ld r0, l(0), t2
                 0x05000036, kOut0, 1, 0x00100E46, 0,                      // mov o1, r0
                 kRet};
    return fxo::Build(o);
}

// Covers the whole target.
const std::vector<float> kFullTriangle = {-1, -1, 0, 1, -1, 3, 0, 1, 3, -1, 0, 1};

// Fixture for draws into a 16x16 RGBA target. Its helpers use gtest's fatal assertions, which
// leave just the helper that fails; a test that must not go on after such a failure wraps the call
// in ASSERT_NO_FATAL_FAILURE.
class VulkanProgramTest : public VulkanTest {
protected:
    void SetUp() override
    {
        VulkanTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this test a
        // missing device would be used through a null pointer below.
        if (HasFatalFailure()) return;
        target = Texture(16, 16, Format::R8G8B8A8_Unorm, kBindRenderTarget);
        ASSERT_EQ(device->CreateRenderTargetView(target, nullptr, &rtv), kOk);
        // Alpha is 0 as well, so an untouched pixel reads 0x00000000 and can be told from one
        // drawn in opaque black, 0xFF000000.
        const float black[4] = {0, 0, 0, 0};
        ctx->ClearRenderTargetView(rtv, black);
        ctx->SetRenderTargets(1, &rtv, nullptr);
        Viewport vp;
        vp.width = vp.height = 16;
        ctx->SetViewports(1, &vp);
        ctx->SetPrimitiveTopology(Topology::TriangleList);
        RasterizerStateDesc rd;
        // With culling off, the winding of a test's triangles doesn't matter; the test about front
        // faces binds its own state instead.
        rd.cullMode = CullMode::None;
        ASSERT_EQ(device->CreateRasterizerState(rd, &noCull), kOk);
        ctx->SetRasterizerState(noCull);
    }

    // Creates a shader and checks the result code against the expected one. The check is not
    // fatal, so callers that go on to draw test the returned reference for null themselves.
    Ref<Shader> Make(ShaderStage stage, const Blob& blob, HResult expect = kOk)
    {
        Ref<Shader> s;
        EXPECT_EQ(device->CreateShader(stage, blob.data(), blob.size(), &s), expect);
        return s;
    }

    // A float4 position layout over the pass-through vertex object.
    void BindPositions(const Blob& vertexObject, const std::vector<float>& xyzw)
    {
        // The layout is created against the input signature inside the vertex object, which is why
        // the blob is passed here and not the shader made from it.
        const InputElementDesc e{"POSITION", 0, Format::R32G32B32A32_Float, 0, 0, InputClass::PerVertex, 0};
        Ref<InputLayout> layout;
        ASSERT_EQ(device->CreateInputLayout(&e, 1, vertexObject.data(), vertexObject.size(), &layout), kOk);
        ctx->SetInputLayout(layout);
        // The size is in bytes: the 12 floats of kFullTriangle give 48, three vertices of 16. A
        // second call replaces the buffer in the member and binds the new one.
        vertices = MakeBuffer(uint32_t(xyzw.size() * 4), kBindVertexBuffer, Usage::Default, xyzw.data());
        const uint32_t stride = 16, offset = 0;
        ctx->SetVertexBuffers(0, 1, &vertices, &stride, &offset);
    }

    // The target covered by the pass-through vertex object and `pixelObject`;
    // empty when either object is refused.
    std::vector<uint32_t> DrawFull(const Blob& pixelObject)
    {
        // One blob serves both the shader and the layout, so the two agree on the input signature.
        const Blob vs = PassVertex();
        Ref<Shader> v = Make(ShaderStage::Vertex, vs);
        Ref<Shader> p = Make(ShaderStage::Pixel, pixelObject);
        // Make has already recorded the failure; the empty result lets the caller stop on the
        // pixel count instead of drawing without a stage.
        if (!v || !p) return {};
        BindPositions(vs, kFullTriangle);
        ctx->SetShader(ShaderStage::Vertex, v);
        ctx->SetShader(ShaderStage::Pixel, p);
        ctx->Draw(3, 0);
        return ReadPixels(target);
    }

    // Draws are of the full triangle through these objects from here on.
    void UseObjects(const Blob& vertexObject, const Blob& pixelObject)
    {
        Ref<Shader> v = Make(ShaderStage::Vertex, vertexObject);
        Ref<Shader> p = Make(ShaderStage::Pixel, pixelObject);
        // Stops before anything is bound if either object was refused. After success the local
        // references go away, and later draws use what the context has bound.
        ASSERT_TRUE(v && p);
        BindPositions(vertexObject, kFullTriangle);
        ctx->SetShader(ShaderStage::Vertex, v);
        ctx->SetShader(ShaderStage::Pixel, p);
    }

    // The plain colour program (position and colour in) with its layout.
    void PlainProgram(Ref<Shader>* v, Ref<Shader>* p, Ref<InputLayout>* layout)
    {
        // Both stages come from one source text and differ in entry point and profile. The vertex
        // code is kept until the end because the layout is created against it.
        Blob vsCode, psCode;
        ASSERT_EQ(CompileShader(kPlainColorProgramSource, "", "vs_main", "vs_5_0", &vsCode, nullptr), kOk);
        ASSERT_EQ(CompileShader(kPlainColorProgramSource, "", "ps_main", "ps_5_0", &psCode, nullptr), kOk);
        *v = Make(ShaderStage::Vertex, vsCode);
        *p = Make(ShaderStage::Pixel, psCode);
        ASSERT_TRUE(*v && *p);
        // The colour is appended after the 12-byte position, and its four bytes reach the shader
        // as values from 0 to 1, so byte 255 arrives as 1.0.
        const InputElementDesc e[2] = {{"POSITION", 0, Format::R32G32B32_Float, 0, 0, InputClass::PerVertex, 0},
                                       {"COLOR", 0, Format::R8G8B8A8_Unorm, 0, kAppendAligned, InputClass::PerVertex, 0}};
        ASSERT_EQ(device->CreateInputLayout(e, 2, vsCode.data(), vsCode.size(), layout), kOk);
    }

    // Where the fixture's draws land unless a test binds another target; DrawFull reads it back.
    Ref<Texture2D> target;
    Ref<RenderTargetView> rtv;
    Ref<RasterizerState> noCull;
    // The vertex buffer bound last by the helpers. As a member it can be bound again with another
    // stride, as the stride test does.
    Ref<Buffer> vertices;
};

// First and last pixel are opposite corners, so both being green shows that the triangle covers
// the target. Red is the lowest byte, which makes opaque green 0xFF00FF00.
TEST_F(VulkanProgramTest, HandAssembledObjectsTranslateAndDraw)
{
    const std::vector<uint32_t> px = DrawFull(ConstantPixel(0, 1, 0, 1));
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px[0], 0xFF00FF00u);
    EXPECT_EQ(px[255], 0xFF00FF00u);
}

TEST_F(VulkanProgramTest, WrongChecksumOrUntranslatableObjectFailsCreation)
{
    Blob bad = ConstantPixel(1, 0, 0, 1);
    // Byte 4 is the first byte of the checksum, right after the container's four-byte tag. The
    // program itself stays intact, so the refusal can come from the checksum alone.
    bad[4] ^= 0xFF;
    Make(ShaderStage::Pixel, bad, kFail);
    // A move whose length runs past the program.
    fxo::Object o;
    o.stage = ShaderStage::Pixel;
    o.outputs = {fxo::Input("SV_Target", 0, 0xF)};
    // The move claims 0x0F, fifteen words, while four are left counting its own first word.
    o.program = {0x03000065, kOut0, 0, 0x0F000036, kOut0, 0, kRet};
    Make(ShaderStage::Pixel, fxo::Build(o), kFail);
    // Programs the translator would stop the process on: a temporary past
    // the declared count, an output with two indices, an empty write mask.
    const std::vector<uint32_t> refused[] = {
        {0x02000068, 1, 0x03000065, kOut0, 0, 0x05000036, kOut0, 0, 0x00100E46, 1, kRet},
        {0x03000065, 0x002020F2, 0, 0, kRet},
        {0x03000065, 0x00102002, 0, kRet},
    };
    // Stage and outputs of `o` stay the same and only the tokens change. In the first program
    // dcl_temps 1 allows r0 alone, yet the move reads r1.
    for (const auto& program : refused) {
        o.program = program;
        Make(ShaderStage::Pixel, fxo::Build(o), kFail);
    }
    // The wrong stage and a broken container stay invalid arguments.
    Make(ShaderStage::Vertex, ConstantPixel(1, 0, 0, 1), kInvalidArg);
    Blob cut = ConstantPixel(1, 0, 0, 1);
    // Forty bytes keep the container's 32-byte header but cut off the chunks behind it, so the
    // container can't be read. That is reported as a bad argument, unlike a readable object that
    // won't translate.
    cut.resize(40);
    Make(ShaderStage::Pixel, cut, kInvalidArg);
    const auto log = vulkan::Inspect(device)->Messages();
    // Several refusals came before this point, so the text is looked for in the whole log and not
    // at a fixed place.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& s) { return s.find("does not translate") != std::string::npos; }));
}

TEST_F(VulkanProgramTest, SameStateTwiceMakesOnePipelineAChangedBlendAnother)
{
    const Blob vs = PassVertex();
    Ref<Shader> v = Make(ShaderStage::Vertex, vs);
    Ref<Shader> p = Make(ShaderStage::Pixel, ConstantPixel(1, 0, 0, 1));
    ASSERT_TRUE(v && p);
    BindPositions(vs, kFullTriangle);
    ctx->SetShader(ShaderStage::Vertex, v);
    ctx->SetShader(ShaderStage::Pixel, p);
    vulkan::Introspection* in = vulkan::Inspect(device);
    // The device is shared with other tests, so the count is taken here and the checks below are
    // relative to it.
    const std::size_t before = in->PipelineCount();
    ctx->Draw(3, 0);
    ctx->Draw(3, 0);
    // Two draws with nothing changed between them must add exactly one pipeline: the first makes
    // it, the second finds it.
    EXPECT_EQ(in->PipelineCount(), before + 1);
    // A second state object with the same description shares it too.
    Ref<RasterizerState> again;
    RasterizerStateDesc rd;
    rd.cullMode = CullMode::None;
    ASSERT_EQ(device->CreateRasterizerState(rd, &again), kOk);
    // A different object with equal contents must not add a pipeline, so the lookup has to go by
    // the state's values and not by the object's identity.
    ctx->SetRasterizerState(again);
    ctx->Draw(3, 0);
    EXPECT_EQ(in->PipelineCount(), before + 1);
    BlendStateDesc bd;
    // The pixel's alpha is 1, so the blend gives source times 1 plus target times 0. The picture
    // stays red while the pipeline has to differ.
    bd.target[0].blendEnable = true;
    bd.target[0].srcBlend = Blend::SrcAlpha;
    bd.target[0].destBlend = Blend::InvSrcAlpha;
    Ref<BlendState> blend;
    ASSERT_EQ(device->CreateBlendState(bd, &blend), kOk);
    ctx->SetBlendState(blend, nullptr, 0xFFFFFFFFu);
    ctx->Draw(3, 0);
    EXPECT_EQ(in->PipelineCount(), before + 2);
    EXPECT_EQ(ReadPixels(target)[0], 0xFF0000FFu);
}

// Checks the vertical direction and the winding together. Vulkan's clip space has y pointing down
// where Direct3D's points up, and turning one over without the other would either move the quad to
// the lower half or have it culled.
TEST_F(VulkanProgramTest, UpperHalfStaysUpAndClockwiseFacesFront)
{
    const Blob vs = PassVertex();
    Ref<Shader> v = Make(ShaderStage::Vertex, vs);
    Ref<Shader> p = Make(ShaderStage::Pixel, ConstantPixel(1, 1, 1, 1));
    ASSERT_TRUE(v && p);
    // Clockwise on the target: the top half of clip space (y > 0).
    BindPositions(vs, {-1, 1, 0, 1, 3, 1, 0, 1, -1, 0, 0, 1, 3, 1, 0, 1, 3, 0, 0, 1, -1, 0, 0, 1});
    ctx->SetShader(ShaderStage::Vertex, v);
    ctx->SetShader(ShaderStage::Pixel, p);
    Ref<RasterizerState> cullBack;
    // The default description culls back faces and takes clockwise ones as front, so the two
    // triangles appear only if their winding survives on the target.
    ASSERT_EQ(device->CreateRasterizerState(RasterizerStateDesc{}, &cullBack), kOk);
    ctx->SetRasterizerState(cullBack);
    ctx->Draw(6, 0);
    const std::vector<uint32_t> px = ReadPixels(target);
    ASSERT_EQ(px.size(), 256u);
    EXPECT_EQ(px[0], 0xFFFFFFFFu);        // top row drawn
    // Index 243 is row 15, column 3. An upside-down picture would swap this result with that of
    // the top row.
    EXPECT_EQ(px[15 * 16 + 3], 0x0u);     // bottom row not
}

TEST_F(VulkanProgramTest, StructuredBufferAtSlotEightGivesPerInstanceData)
{
    const Blob vs = InstancedVertex();
    Ref<Shader> v = Make(ShaderStage::Vertex, vs);
    Ref<Shader> p = Make(ShaderStage::Pixel, ColorPixel());
    ASSERT_TRUE(v && p);
    BindPositions(vs, kFullTriangle);
    // Two elements of four floats: red for instance 0, blue for instance 1.
    const float colors[8] = {1, 0, 0, 1, 0, 0, 1, 1};
    // 32 bytes at a stride of 16 make two elements. The stride must equal the element size that
    // InstancedVertex declares for t8.
    Ref<Buffer> data = MakeBuffer(sizeof colors, kBindShaderResource, Usage::Default, colors, kMiscBufferStructured, 16);
    ShaderViewDesc sv;
    // A structured buffer's view has no format of its own; the element size comes from the
    // buffer's stride.
    sv.format = Format::Unknown;
    sv.dimension = ViewDimension::Buffer;
    sv.numElements = 2;
    Ref<ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(data, &sv, &view), kOk);
    // Slot 8 here must be the same number as the t8 in the object's tokens.
    ctx->SetShaderResources(ShaderStage::Vertex, 8, 1, &view);
    ctx->SetShader(ShaderStage::Vertex, v);
    ctx->SetShader(ShaderStage::Pixel, p);
    ctx->DrawInstanced(3, 1, 0, 0);
    // With one instance the index is 0, which selects the red element: 0xFF0000FF with red in the
    // lowest byte.
    EXPECT_EQ(ReadPixels(target)[0], 0xFF0000FFu);
    // The second instance, drawn last, reads the second element.
    ctx->DrawInstanced(3, 2, 0, 0);
    EXPECT_EQ(ReadPixels(target)[0], 0xFFFF0000u);
}

// A label for the failure trace and the complete source text, holding both vs_main and ps_main.
struct OwnSource {
    const char* name;
    std::string source;
};

// The three sprite programs share one head with the vertex stage and differ in the pixel stage
// joined to it; the other sources are complete already.
std::vector<OwnSource> OwnSources()
{
    const std::string head = kSpriteProgramHead;
    return {{"DrawSpriteShader", head + kDrawSpritePixelStage},
            {"sprite DrawMovieShader", head + kMovieSpritePixelStage},
            {"shell DrawMovieShader", head + kDrawMovieShaderPixelStage},
            {"DrawQuadShader / PolygonNonTexShader", kPlainColorProgramSource},
            {"PolygonShader", kPolygonProgramSource},
            {"DrawFontShader", kFontProgramSource},
            {"DrawLineShader / DrawLineShaderWidth", kLineProgramSource},
            {"SimplePolygonShader", kShapeProgramSource}};
}

TEST_F(VulkanProgramTest, OwnProgramsAreCreatedWithTheHeadlessReflection)
{
    // The headless device serves as the reference: both devices get the same code and must report
    // the same resources and inputs.
    Ref<Device> headlessDevice = headless::CreateHeadlessDevice();
    for (const OwnSource& s : OwnSources()) {
        SCOPED_TRACE(s.name);
        // Inside this loop `target` is the compile profile and hides the fixture's texture of that
        // name.
        for (const auto& [target, stage, entry] : {std::tuple{"vs_5_0", ShaderStage::Vertex, "vs_main"},
                                                  std::tuple{"ps_5_0", ShaderStage::Pixel, "ps_main"}}) {
            Blob code;
            std::string errors;
            ASSERT_EQ(CompileShader(s.source, "", entry, target, &code, &errors), kOk) << errors;
            Ref<Shader> ours, theirs;
            ASSERT_EQ(device->CreateShader(stage, code.data(), code.size(), &ours), kOk);
            ASSERT_EQ(headlessDevice->CreateShader(stage, code.data(), code.size(), &theirs), kOk);
            ShaderReflection a, b;
            ASSERT_EQ(ReflectShader(ours->GetBytecode().data(), ours->GetBytecode().size(), &a), kOk);
            ASSERT_EQ(ReflectShader(theirs->GetBytecode().data(), theirs->GetBytecode().size(), &b), kOk);
            // Writing both reflections back as chunks compares them in one step. The same name "x"
            // goes into both, so a difference can come only from the reflected data.
            EXPECT_EQ(WriteResourceChunk(a, "x"), WriteResourceChunk(b, "x"));
            EXPECT_EQ(WriteSignatureChunk(a.inputs), WriteSignatureChunk(b.inputs));
        }
    }
    // The line program's widening stage.
    Blob gs;
    // The geometry stage has its own entry point and profile, outside the loop over vs_main and
    // ps_main. Here it only has to be created.
    ASSERT_EQ(CompileShader(kLineProgramSource, "", "gs_main", "gs_5_0", &gs, nullptr), kOk);
    Ref<Shader> widen;
    EXPECT_EQ(device->CreateShader(ShaderStage::Geometry, gs.data(), gs.size(), &widen), kOk);
    // A program of ours the back end has no code for.
    Blob code;
    // Compiling succeeds, so the failure expected below comes from shader creation on this device
    // and not from the source text.
    ASSERT_EQ(CompileShader("float4 ps_main() : SV_TARGET { return 1; }", "", "ps_main", "ps_5_0", &code, nullptr), kOk);
    Ref<Shader> none;
    EXPECT_EQ(device->CreateShader(ShaderStage::Pixel, code.data(), code.size(), &none), kFail);
}

// Draws the plain colour program: vertex colour times uColor, the point
// carried by the matrix as x*f[0..3] + y*f[4..7] + z*f[8..11] + f[12..15].
TEST_F(VulkanProgramTest, PlainProgramDrawsVertexColourTimesUniformColour)
{
    Ref<Shader> v, p;
    Ref<InputLayout> layout;
    // Goes no further unless both shaders and the layout exist; PlainProgram's own assertions
    // would only leave PlainProgram.
    ASSERT_NO_FATAL_FAILURE(PlainProgram(&v, &p, &layout));
    // The lower left half: (0..1) scaled by 2 and moved by the last row.
    const PlainVertex tri[3] = {{0, 0, 0, 0xFF00FFFFu}, {0, 1, 0, 0xFF00FFFFu}, {1, 0, 0, 0xFF00FFFFu}};
    vertices = MakeBuffer(sizeof tri, kBindVertexBuffer, Usage::Default, tri);
    const uint32_t stride = sizeof(PlainVertex), offset = 0;
    ctx->SetInputLayout(layout);
    ctx->SetVertexBuffers(0, 1, &vertices, &stride, &offset);
    // Sixteen floats of matrix, then the colour. Corner (0, 1) goes to (0*2 - 1, 1*2 - 1) = (-1,
    // 1), corner (1, 0) to (1, -1) and the origin to (-1, -1).
    const float block[20] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1, 1, 0.5f, 1, 1};
    // 80 bytes are the 20 floats above, a multiple of 16 as a constant buffer's size has to be.
    Ref<Buffer> uniforms = MakeBuffer(80, kBindConstantBuffer, Usage::Default, block);
    ctx->SetConstantBuffers(ShaderStage::Vertex, 0, 1, &uniforms);
    ctx->SetShader(ShaderStage::Vertex, v);
    ctx->SetShader(ShaderStage::Pixel, p);
    ctx->Draw(3, 0);
    const std::vector<uint32_t> px = ReadPixels(target);
    ASSERT_EQ(px.size(), 256u);
    // Yellow vertex colour times (1, 0.5, 1, 1).
    const uint32_t c = px[15 * 16];
    EXPECT_EQ(c & 0xFFu, 0xFFu);
    // Half of 255 is 127.5, which may round to 127 or 128, hence the tolerance of one.
    EXPECT_NEAR(double((c >> 8) & 0xFF), 128.0, 1.0);
    // The upper half of the word is alpha and blue: alpha stays 0xFF, and yellow has no blue.
    EXPECT_EQ(c >> 16, 0xFF00u);
    EXPECT_EQ(px[15], 0u); // outside the triangle's corner
}

// Draws the sprite program with a pixel stage over a texture; the whole
// target samples texture coordinate (0, 0).
class VulkanSpriteTest : public VulkanProgramTest {
protected:
    // Compiles the shared head with the given pixel stage, draws one triangle over the target and
    // returns the top left pixel. The result is 0xDEAD when a shader is missing or the read-back
    // is empty, a value that no caller expects, so the comparison fails too.
    uint32_t DrawSprite(const char* pixelStage, const Ref<Texture2D>& texture)
    {
        const std::string source = std::string(kSpriteProgramHead) + pixelStage;
        Blob vsCode, psCode;
        EXPECT_EQ(CompileShader(source, "", "vs_main", "vs_5_0", &vsCode, nullptr), kOk);
        EXPECT_EQ(CompileShader(source, "", "ps_main", "ps_5_0", &psCode, nullptr), kOk);
        Ref<Shader> v = Make(ShaderStage::Vertex, vsCode);
        Ref<Shader> p = Make(ShaderStage::Pixel, psCode);
        if (!v || !p) return 0xDEADu;
        const InputElementDesc e[2] = {{"POSITION", 0, Format::R32G32B32_Float, 0, 0, InputClass::PerVertex, 0},
                                       {"TEXCOORD", 0, Format::R32G32_Float, 0, kAppendAligned, InputClass::PerVertex, 0}};
        Ref<InputLayout> layout;
        EXPECT_EQ(device->CreateInputLayout(e, 2, vsCode.data(), vsCode.size(), &layout), kOk);
        // Five floats a vertex: position, then texture coordinate. The coordinates are all zero,
        // so the same spot is sampled across the target.
        const float tri[15] = {-1, -1, 0, 0, 0, -1, 3, 0, 0, 0, 3, -1, 0, 0, 0};
        vertices = MakeBuffer(sizeof tri, kBindVertexBuffer, Usage::Default, tri);
        const uint32_t stride = 20, offset = 0;
        ctx->SetInputLayout(layout);
        ctx->SetVertexBuffers(0, 1, &vertices, &stride, &offset);
        // Identity matrix, crop (1, 1, 0, 0), colour white.
        const float block[24] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1};
        // 96 bytes are the 24 floats above: matrix, crop, colour. Identity, unit crop and white
        // leave the pixel stage's result unscaled.
        Ref<Buffer> uniforms = MakeBuffer(96, kBindConstantBuffer, Usage::Default, block);
        ctx->SetConstantBuffers(ShaderStage::Vertex, 0, 1, &uniforms);
        Ref<ShaderResourceView> view;
        EXPECT_EQ(device->CreateShaderResourceView(texture, nullptr, &view), kOk);
        ctx->SetShaderResources(ShaderStage::Pixel, 0, 1, &view);
        SamplerStateDesc sd;
        // Point sampling takes one texel unmixed, so tests can compare the result exactly.
        sd.filter = Filter::MinMagMipPoint;
        Ref<SamplerState> sampler;
        EXPECT_EQ(device->CreateSamplerState(sd, &sampler), kOk);
        ctx->SetSamplers(ShaderStage::Pixel, 0, 1, &sampler);
        ctx->SetShader(ShaderStage::Vertex, v);
        ctx->SetShader(ShaderStage::Pixel, p);
        ctx->Draw(3, 0);
        const std::vector<uint32_t> px = ReadPixels(target);
        return px.empty() ? 0xDEADu : px[0];
    }
};

TEST_F(VulkanSpriteTest, AlphaCutsOfTheSpriteAndTheShellMovieProgramsDiffer)
{
    // Alpha 2/255 lies between the sprite's cut (0.004) and the shell's (0.01).
    const uint32_t texel = 0x020000FFu;
    SubresourceData init{&texel, 4, 0};
    Ref<Texture2D> tex = Texture(1, 1, Format::R8G8B8A8_Unorm, kBindShaderResource, Usage::Default, &init);
    EXPECT_EQ(DrawSprite(kDrawSpritePixelStage, tex), texel);
    const float black[4] = {0, 0, 0, 0};
    // Needed between the draws: a dropped pixel leaves the target as it was, so without the clear
    // the first sprite's texel would still be read.
    ctx->ClearRenderTargetView(rtv, black);
    EXPECT_EQ(DrawSprite(kDrawMovieShaderPixelStage, tex), 0u);
}

TEST_F(VulkanSpriteTest, MovieSpriteTakesThreeTexelsAsOnePixel)
{
    const uint8_t texels[3] = {10, 20, 30}; // blue, green, red
    // The row pitch is 3 bytes, one for each single-channel texel.
    SubresourceData init{texels, 3, 0};
    Ref<Texture2D> tex = Texture(3, 1, Format::R8_Unorm, kBindShaderResource, Usage::Default, &init);
    // Blue 10 is 0x0A, green 20 is 0x14 and red 30 is 0x1E. With opaque alpha and red in the
    // lowest byte that makes 0xFF0A141E.
    EXPECT_EQ(DrawSprite(kMovieSpritePixelStage, tex), 0xFF0A141Eu);
}

// The stencil of a depth target, written by a draw, then sampled through
// the format-47 view: the value reads in green.
TEST_F(VulkanProgramTest, StencilViewReadsTheWrittenStencilInGreen)
{
    TextureDesc d;
    d.width = d.height = 16;
    // The typeless format lets one texture carry a depth-stencil view for writing and separate
    // depth and stencil views for reading.
    d.format = Format::R24G8_Typeless;
    d.bindFlags = kBindDepthStencil | kBindShaderResource;
    Ref<Texture2D> depth;
    ASSERT_EQ(device->CreateTexture2D(d, nullptr, &depth), kOk);
    DepthViewDesc dv;
    dv.format = Format::D24_Unorm_S8_Uint;
    Ref<DepthStencilView> dsv;
    ASSERT_EQ(device->CreateDepthStencilView(depth, &dv, &dsv), kOk);
    ShaderViewDesc sv;
    sv.format = Format::X24_Typeless_G8_Uint;
    Ref<ShaderResourceView> stencil, depthRead;
    ASSERT_EQ(device->CreateShaderResourceView(depth, &sv, &stencil), kOk);
    // The same description, now for the depth part. This view only has to be created; the draw
    // below samples the stencil one.
    sv.format = Format::R24_Unorm_X8_Typeless;
    EXPECT_EQ(device->CreateShaderResourceView(depth, &sv, &depthRead), kOk);
    // Both stencil views carry the stencil aspect in green; the depth view
    // is left as it is.
    const vulkan::FormatMap s = vulkan::MapFormat(Format::X24_Typeless_G8_Uint, false);
    EXPECT_EQ(s.aspect, VkImageAspectFlags(VK_IMAGE_ASPECT_STENCIL_BIT));
    EXPECT_EQ(s.swizzle.g, VK_COMPONENT_SWIZZLE_R);
    EXPECT_EQ(vulkan::MapFormat(Format::X32_Typeless_G8X24_Uint, false).swizzle.g, VK_COMPONENT_SWIZZLE_R);
    EXPECT_EQ(vulkan::MapFormat(Format::R24_Unorm_X8_Typeless, false).swizzle.g, VK_COMPONENT_SWIZZLE_IDENTITY);
    // Sets the stencil to 0 everywhere, so the right half has a known value to compare with.
    ctx->ClearDepthStencilView(dsv, kClearDepth | kClearStencil, 1.0f, 0);

    // Stencil 7 replaces 0 over the left half.
    const Blob vs = PassVertex();
    Ref<Shader> v = Make(ShaderStage::Vertex, vs);
    Ref<Shader> p = Make(ShaderStage::Pixel, ConstantPixel(1, 0, 0, 1));
    Ref<Shader> read = Make(ShaderStage::Pixel, GreenOfUintTexturePixel());
    ASSERT_TRUE(v && p && read);
    // Two triangles spanning x from -1 to 0 over the full height, which are columns 0 to 7 of the
    // target.
    BindPositions(vs, {-1, -1, 0, 1, -1, 1, 0, 1, 0, -1, 0, 1, 0, -1, 0, 1, -1, 1, 0, 1, 0, 1, 0, 1});
    DepthStencilStateDesc ds;
    // Depth testing is off, so only the stencil settings decide what is written.
    ds.depthEnable = false;
    ds.stencilEnable = true;
    // Set for both faces because culling is off and the result must not depend on the triangles'
    // winding.
    ds.front.passOp = ds.back.passOp = StencilOp::Replace;
    Ref<DepthStencilState> write;
    ASSERT_EQ(device->CreateDepthStencilState(ds, &write), kOk);
    ctx->SetRenderTargets(1, &rtv, dsv);
    // The 7 is the reference value that Replace stores for each pixel that passes.
    ctx->SetDepthStencilState(write, 7);
    ctx->SetShader(ShaderStage::Vertex, v);
    ctx->SetShader(ShaderStage::Pixel, p);
    ctx->Draw(6, 0);

    // The depth texture has to stop being a target before its stencil view is bound for reading,
    // so this call comes ahead of SetShaderResources.
    ctx->SetRenderTargets(1, &rtv, nullptr);
    ctx->SetDepthStencilState(nullptr, 0);
    BindPositions(vs, kFullTriangle);
    ctx->SetShaderResources(ShaderStage::Pixel, 0, 1, &stencil);
    ctx->SetShader(ShaderStage::Pixel, read);
    ctx->Draw(3, 0);
    const std::vector<uint32_t> px = ReadPixels(target);
    ASSERT_EQ(px.size(), 256u);
    Image actual(16, 16);
    actual.pixels = px;
    // Exact: integers read and written as bytes.
    const Image expected = Image(16, 16, Rgba(0, 0, 0, 255)).Rect(Rgba(0, 7, 0, 255), 0, 0, 8, 16);
    EXPECT_TRUE(SameImage(actual, expected, 0, "stencil-green"));
}

// The object once found to stop the process inside the translator: now the
// helper stops, the device refuses the program with one line, and the next
// program creates and draws.
TEST_F(VulkanProgramTest, ObjectThatStopsTheTranslatorIsRefusedAndTheNextProgramDraws)
{
    ShaderStage stage;
    const Blob stops = ShaderCorpusInput("vulkanshader-abort-1.bin", &stage);
    ASSERT_FALSE(stops.empty());
    ASSERT_EQ(stage, ShaderStage::Pixel);
    // In this process it passes the checks and ends the process.
    std::string why;
    // The object passes the check made ahead of translation, so that check can't keep it away from
    // the translator; only running the translator shows the stop.
    EXPECT_TRUE(vulkan::CheckObject(stops.data(), stops.size(), stage, &why)) << why;
    // In this style the child process runs the test program anew instead of going on from a plain
    // fork, which would carry over only the calling thread of a process where the driver may run
    // others.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child, so the stop ends the child and this test goes on. The
    // pattern is matched against the child's error output.
    EXPECT_DEATH(
        {
            std::vector<uint32_t> spirv;
            vulkan::TranslateObject(stops.data(), stops.size(), stage, &spirv, nullptr);
        },
        "Assertion");

    // Starts after the death test, so the captured text covers only the creation below.
    logtest::LogCapture capture;
    Make(ShaderStage::Pixel, stops, kFail);
    const std::string log = capture.Take();
    // One line break means one logged line: the refusal may not add further messages.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // rfind with position 0 can match only at the start, so this asks whether the log begins with
    // the text.
    EXPECT_EQ(log.rfind("CDevice Error: CreateShader: the compiled pixel object ", 0), 0u) << log;
    EXPECT_NE(log.find("farmlife-translate stopped on signal 6 (SIGABRT)"), std::string::npos) << log;

    Image actual(16, 16);
    actual.pixels = DrawFull(ConstantPixel(0, 0, 1, 1));
    ASSERT_EQ(actual.pixels.size(), 256u);
    EXPECT_TRUE(SameImage(actual, Image(16, 16, Rgba(0, 0, 255, 255)), 0, "after-refused-object"));
    // The second Take covers what was logged after the first one: creating and drawing the next
    // program must be silent.
    EXPECT_EQ(capture.Take(), "");
}

TEST_F(VulkanProgramTest, DrawWhoseElementRunsPastTheStrideIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(UseObjects(PassVertex(), ConstantPixel(0, 1, 0, 1)));
    // A float4 position does not fit a stride of 12.
    const uint32_t shortStride = 12, offset = 0;
    // The position element fills bytes 0 to 15 of a vertex, four more than this stride leaves
    // before the next one.
    ctx->SetVertexBuffers(0, 1, &vertices, &shortStride, &offset);
    ctx->Draw(3, 0);
    // A refused draw leaves the target as SetUp cleared it.
    EXPECT_EQ(ReadPixels(target)[0], 0u);
    const auto log = vulkan::Inspect(device)->Messages();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& s) { return s.find("past the stride 12") != std::string::npos; }));
    const uint32_t stride = 16;
    // Same buffer, layout and shaders with the right stride: the refusal must not have left the
    // context unable to draw.
    ctx->SetVertexBuffers(0, 1, &vertices, &stride, &offset);
    ctx->Draw(3, 0);
    EXPECT_EQ(ReadPixels(target)[0], 0xFF00FF00u);
}

TEST_F(VulkanProgramTest, RegistersUpToTheDirect3DLimitsBindAndThoseBeyondAreRefusedOnBothBackEnds)
{
    Ref<Device> headlessDevice = headless::CreateHeadlessDevice();
    // Offers one object to both devices, checks that they answer alike and returns the Vulkan
    // result, so each line below tests the two together.
    auto both = [&](const Blob& blob) {
        Ref<Shader> ours, theirs;
        const HResult a = device->CreateShader(ShaderStage::Pixel, blob.data(), blob.size(), &ours);
        const HResult b = headlessDevice->CreateShader(ShaderStage::Pixel, blob.data(), blob.size(), &theirs);
        EXPECT_EQ(a, b);
        return a;
    };
    EXPECT_EQ(both(TexelPlusConstantPixel(6, 3, 6)), kOk);
    // The last accepted number of each kind: t15, cb13, s15. The three lines after it go one past
    // in a single kind and keep the others at 0, so the kind being refused is clear.
    EXPECT_EQ(both(TexelPlusConstantPixel(15, 13, 15)), kOk);
    EXPECT_EQ(both(TexelPlusConstantPixel(16, 0, 0)), kFail);
    EXPECT_EQ(both(TexelPlusConstantPixel(0, 14, 0)), kFail);
    EXPECT_EQ(both(TexelPlusConstantPixel(0, 0, 16)), kFail);

    // cb3 and t6 are read where the program asks for them.
    ASSERT_NO_FATAL_FAILURE(UseObjects(PassVertex(), TexelPlusConstantPixel(6, 3, 6)));
    std::vector<uint32_t> texels(256, Rgba(0, 64, 0, 255));
    // 64 bytes a row: 16 pixels of 4 bytes.
    SubresourceData init{texels.data(), 64, 0};
    Ref<Texture2D> tex = Texture(16, 16, Format::R8G8B8A8_Unorm, kBindShaderResource, Usage::Default, &init);
    Ref<ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(tex, nullptr, &view), kOk);
    ctx->SetShaderResources(ShaderStage::Pixel, 6, 1, &view);
    // Added to the texel (0, 64, 0, 255) this gives (128, 64, 0, 255). The constant's alpha is 0,
    // so alpha doesn't go past 255.
    const float half[4] = {128 / 255.0f, 0, 0, 0};
    Ref<Buffer> constants = MakeBuffer(16, kBindConstantBuffer, Usage::Default, half);
    ctx->SetConstantBuffers(ShaderStage::Pixel, 3, 1, &constants);
    ctx->Draw(3, 0);
    const std::vector<uint32_t> px = ReadPixels(target);
    ASSERT_EQ(px.size(), 256u);
    Image actual(16, 16);
    actual.pixels = px;
    // The tolerance of one allows for rounding when the sum of fractions is turned back into
    // bytes.
    EXPECT_TRUE(SameImage(actual, Image(16, 16, Rgba(128, 64, 0, 255)), 1, "registers-cb3-t6"));
}

TEST_F(VulkanProgramTest, VertexStageReadsItsOwnTextureSlot)
{
    ASSERT_NO_FATAL_FAILURE(UseObjects(TexelVertex(), ColorPixel()));
    const uint32_t texel = Rgba(10, 200, 30, 255);
    SubresourceData init{&texel, 4, 0};
    Ref<Texture2D> tex = Texture(1, 1, Format::R8G8B8A8_Unorm, kBindShaderResource, Usage::Default, &init);
    Ref<ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(tex, nullptr, &view), kOk);
    // Bound to the vertex stage alone. The test would fail if the slot were looked up in the pixel
    // stage's bindings, where nothing is set.
    ctx->SetShaderResources(ShaderStage::Vertex, 2, 1, &view);
    ctx->Draw(3, 0);
    EXPECT_EQ(ReadPixels(target)[0], texel);
}

TEST_F(VulkanProgramTest, TargetBoundForWritingReadsZero)
{
    // No constant buffer is bound in this test, so the constant added to the texel has to read as
    // zero for the expected colours to come out.
    ASSERT_NO_FATAL_FAILURE(UseObjects(PassVertex(), TexelPlusConstantPixel(0, 0, 0)));
    Ref<Texture2D> own = Texture(16, 16, Format::R8G8B8A8_Unorm, kBindRenderTarget | kBindShaderResource);
    Ref<RenderTargetView> ownTarget;
    Ref<ShaderResourceView> ownView;
    ASSERT_EQ(device->CreateRenderTargetView(own, nullptr, &ownTarget), kOk);
    ASSERT_EQ(device->CreateShaderResourceView(own, nullptr, &ownView), kOk);
    const float red[4] = {1, 0, 0, 1};
    // Reads the texture again at each call, so each comparison sees the latest draw.
    auto drawn = [&] {
        Image out(16, 16);
        out.pixels = ReadPixels(own);
        return out;
    };
    // Bound as input after it became the target: the view is dropped.
    ctx->ClearRenderTargetView(ownTarget, red);
    ctx->SetRenderTargets(1, &ownTarget, nullptr);
    ctx->SetShaderResources(ShaderStage::Pixel, 0, 1, &ownView);
    ctx->Draw(3, 0);
    EXPECT_TRUE(SameImage(drawn(), Image(16, 16, 0), 0, "own-target-set-after"));
    // Bound as input before it became the target: unbound by the target.
    ctx->ClearRenderTargetView(ownTarget, red);
    // Another target comes first, so that `own` is free to be bound as an input before it becomes
    // the target again.
    ctx->SetRenderTargets(1, &rtv, nullptr);
    ctx->SetShaderResources(ShaderStage::Pixel, 0, 1, &ownView);
    ctx->SetRenderTargets(1, &ownTarget, nullptr);
    ctx->Draw(3, 0);
    EXPECT_TRUE(SameImage(drawn(), Image(16, 16, 0), 0, "own-target-set-before"));
    // Read while another target is written, it gives its colour.
    ctx->ClearRenderTargetView(ownTarget, red);
    ctx->SetRenderTargets(1, &rtv, nullptr);
    ctx->SetShaderResources(ShaderStage::Pixel, 0, 1, &ownView);
    ctx->Draw(3, 0);
    // Shows that the view itself works, so the zeros above come from the conflict with the target
    // and not from a view that can't be read.
    EXPECT_EQ(ReadPixels(target)[0], Rgba(255, 0, 0, 255));
}

// Each frame: every draw updates its uniforms and renames its vertices.
TEST_F(VulkanProgramTest, FramesOfUploadsAllocateNoDeviceMemoryOnceWarm)
{
    Ref<Shader> v, p;
    Ref<InputLayout> layout;
    ASSERT_NO_FATAL_FAILURE(PlainProgram(&v, &p, &layout));
    Ref<Buffer> dynamic;
    BufferDesc bd;
    // Three PlainVertex of 16 bytes, rewritten before each draw.
    bd.byteWidth = 48;
    bd.usage = Usage::Dynamic;
    bd.bindFlags = kBindVertexBuffer;
    bd.cpuAccess = kCpuAccessWrite;
    ASSERT_EQ(device->CreateBuffer(bd, nullptr, &dynamic), kOk);
    Ref<Buffer> uniforms = MakeBuffer(80, kBindConstantBuffer, Usage::Default, nullptr);
    // Made once, outside the frames: ReadPixels creates a staging texture at each call, which
    // could itself take memory and disturb the count.
    Ref<Texture2D> staging = Texture(16, 16, Format::R8G8B8A8_Unorm, 0, Usage::Staging);
    ctx->SetInputLayout(layout);
    const uint32_t stride = 16, offset = 0;
    ctx->SetVertexBuffers(0, 1, &dynamic, &stride, &offset);
    ctx->SetConstantBuffers(ShaderStage::Vertex, 0, 1, &uniforms);
    ctx->SetShader(ShaderStage::Vertex, v);
    ctx->SetShader(ShaderStage::Pixel, p);
    vulkan::Introspection* in = vulkan::Inspect(device);
    uint32_t last = 0;
    auto frame = [&] {
        for (int i = 0; i < 20; ++i) {
            const float block[20] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1, 1, float(i) / 20, 1, 1};
            ctx->UpdateSubresource(uniforms, 0, nullptr, block, 0, 0);
            MappedSubresource m;
            // WriteDiscard gives up the old contents, so the new vertices can go to other memory
            // while earlier draws still use theirs.
            ASSERT_EQ(ctx->Map(dynamic, 0, MapType::WriteDiscard, 0, &m), kOk);
            const PlainVertex tri[3] = {{0, 0, 0, 0xFFFFFFFFu}, {0, 1, 0, 0xFFFFFFFFu}, {1, 0, 0, 0xFFFFFFFFu}};
            std::memcpy(m.data, tri, sizeof tri);
            ctx->Unmap(dynamic, 0);
            ctx->Draw(3, 0);
        }
        // Read back: the frame's work is done before the next one starts.
        ctx->CopyResource(staging, target);
        MappedSubresource mapped;
        ASSERT_EQ(ctx->Map(staging, 0, MapType::Read, 0, &mapped), kOk);
        // Row 15, column 0: the lower left pixel, which lies inside the triangle. Its colour is
        // kept for the check at the end.
        std::memcpy(&last, static_cast<const uint8_t*>(mapped.data) + 15 * mapped.rowPitch, 4);
        ctx->Unmap(staging, 0);
    };
    frame();
    // Taken after one whole frame, when the memory for 20 draws' uploads has been obtained. Three
    // more frames of the same size must reuse it.
    const uint64_t warm = in->MemoryAllocations();
    for (int n = 0; n < 3; ++n) frame();
    EXPECT_EQ(in->MemoryAllocations(), warm);
    // The last draw's uniforms reached it: green 19/20 of white.
    EXPECT_NEAR(double((last >> 8) & 0xFF), 255.0 * 19 / 20, 1.0);
}

} // namespace
} // namespace pel::gfx::vulkantest
