/*
 * Checks the SMAA pass from its fixed states to the draws it records. A frame runs edge detection,
 * weight calculation and blending; the first marks pixels in the stencil, the second works just on
 * the marked ones, and the third mixes the source by the weights. When source and destination are
 * one image, a copy is drawn first and read in its place. The tests render once or more against
 * the headless device and compare the logged draws with the textures and states the pass exposes.
 * Programs are registered before the pass object is made, and the log is cleared before each
 * Render that is examined.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/device/cbuffer.h"
#include "render/device/ccontext.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postfixture.h"

namespace {

using namespace pel;
using posttest::BlockOf;
using posttest::IsTaken;
using posttest::PixelSlot;
using posttest::Rtv;
using posttest::Srv;
using posttest::Target0;

// Both arrays are in the order of the program table, where a program sits at preset * 4 + pass.
// Preset 3 with pass 1, for example, is index 13, SMAAColorEdgeDetectionUl.
const char* const kSmaaPasses[4] = {"SMAALumaEdgeDetection", "SMAAColorEdgeDetection",
                                    "SMAABlendingWeightCalculation", "SMAANeighborhoodBlending"};
const char* const kSmaaPresets[4] = {"Lo", "Me", "Hi", "Ul"};

std::vector<std::string> SmaaProgramNames()
{
    // The copy program has no presets, so the list is 1 + 4 * 4 = 17 names long.
    std::vector<std::string> names{"SMAACopy"};
    for (const char* preset : kSmaaPresets) {
        for (const char* pass : kSmaaPasses) {
            names.push_back(std::string(pass) + preset);
        }
    }
    return names;
}

// Registers the SMAA stubs in place of the other passes' programs. Draws have to be named through
// SmaaDrawOrder, since the default list of the base fixture would report each of them as "sprite".
class SmaaTest : public posttest::PostTest {
protected:
    void RegisterSmaaPrograms()
    {
        for (const std::string& name : SmaaProgramNames()) {
            auto* program = new CShader(posttest::kPassSource, "vs_main", nullptr, "ps_main", nullptr, 0);
            program->SetName(name);
            ASSERT_TRUE(program->m_vertex) << name;
        }
    }
    std::vector<std::string> SmaaDrawOrder() { return DrawOrder(SmaaProgramNames()); }
    // The argument of the last successful call of that name.
    std::string LastDetail(const std::string& call)
    {
        std::string detail;
        for (const auto& r : Log().Records()) {
            // Later matches overwrite earlier ones, and refused calls are skipped because they
            // left the state as it was. With no match the result is an empty string.
            if (r.call == call && !r.refused) detail = r.detail;
        }
        return detail;
    }
};

uint64_t StateId(const CDepthState& s) { return s.m_state ? s.m_state->GetId() : 0; }

// Each pass's block: (1 / width, 1 / height, width, height) of its target.
void ExpectTargetSizeBlocks(const std::string& preset, float w, float h)
{
    // The luma program stands for edge detection here, so the render before must have used edge
    // mode 1; with the colour program the luma block would not have been written. For 1280 x 720
    // the four floats are 1/1280, 1/720, 1280 and 720.
    for (const char* pass : {"SMAALumaEdgeDetection", "SMAABlendingWeightCalculation", "SMAANeighborhoodBlending"}) {
        const auto block = BlockOf(FindShader(pass + preset));
        ASSERT_GE(block.size(), 4u);
        EXPECT_FLOAT_EQ(block[0], 1.0f / w) << pass;
        EXPECT_FLOAT_EQ(block[1], 1.0f / h) << pass;
        EXPECT_FLOAT_EQ(block[2], w) << pass;
        EXPECT_FLOAT_EQ(block[3], h) << pass;
    }
}

TEST_F(SmaaTest, AFreshPassHoldsItsSettingsStatesAndTriangle)
{
    RegisterSmaaPrograms();
    CSMAARender smaa;
    EXPECT_EQ(smaa.m_enabled, 1);
    EXPECT_EQ(smaa.m_preset, 0);
    EXPECT_EQ(smaa.m_edgeMode, 1);
    for (int preset = 0; preset < 4; ++preset) {
        for (int pass = 0; pass < 4; ++pass) {
            EXPECT_EQ(smaa.GetProgram(preset * 4 + pass), FindShader(std::string(kSmaaPasses[pass]) + kSmaaPresets[preset]));
            EXPECT_NE(smaa.GetProgram(preset * 4 + pass), nullptr);
        }
    }
    // 16 is one past the last program, 3 * 4 + 3 = 15.
    EXPECT_EQ(smaa.GetProgram(16), nullptr);
    EXPECT_EQ(smaa.GetProgram(-1), nullptr);
    EXPECT_EQ(smaa.GetCopy().GetProgram(), FindShader("SMAACopy"));

    ASSERT_NE(smaa.GetTriangle(), nullptr);
    // The pass draws one triangle of its own and has no quad; just the copy step draws a
    // four-vertex strip.
    EXPECT_EQ(smaa.GetQuad(), nullptr);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gfx::headless::ReadSubresource(smaa.GetTriangle()->m_buffer, 0, &bytes, nullptr));
    // Three vertices of 20 bytes: (-1, -1), (-1, 3) and (3, -1). The long side passes through (1,
    // 1), so the triangle covers the whole target. That corner is the midpoint of the last two
    // vertices, and its texture coordinate is ((0 + 2) / 2, (-1 + 1) / 2) = (1, 0), the same as on
    // a quad.
    const float triangle[15] = {-1, -1, 1, 0, 1, -1, 3, 1, 0, -1, 3, -1, 1, 2, 1};
    ASSERT_EQ(bytes.size(), sizeof triangle);
    EXPECT_EQ(std::memcmp(bytes.data(), triangle, sizeof triangle), 0);
    EXPECT_EQ(smaa.GetTriangle()->m_desc.structureStride, 20u);
    ASSERT_NE(smaa.GetSampler(), nullptr);
    EXPECT_EQ(smaa.GetSampler()->m_mode, CSampler::kModeBase);

    RasterizerDesc rd;
    CRasterizerState::InitDefaultDesc(rd);
    const auto defaults = ConvertRasterizerDesc(rd);
    const auto& a = smaa.GetRasterizerA().m_state->GetDesc();
    // Just the winding is expected to differ from the defaults. It matters because the edge pass
    // writes stencil on front faces and keeps it on back faces: with the wrong winding the
    // triangle would leave no marks for the weight pass.
    EXPECT_NE(a.frontCounterClockwise, defaults.frontCounterClockwise);
    EXPECT_EQ(a.cullMode, defaults.cullMode);
    EXPECT_EQ(smaa.GetRasterizerB().m_state->GetDesc().cullMode, gfx::CullMode::None);

    const auto& edges = smaa.GetEdgesDepthState().m_state->GetDesc();
    EXPECT_FALSE(edges.depthEnable);
    EXPECT_TRUE(edges.stencilEnable);
    // Each pixel the edge shader does not discard passes the test and gets the reference value 1
    // on front faces.
    EXPECT_EQ(edges.front.func, gfx::Comparison::Always);
    EXPECT_EQ(edges.front.passOp, gfx::StencilOp::Replace);
    EXPECT_EQ(edges.back.func, gfx::Comparison::Always);
    EXPECT_EQ(edges.back.passOp, gfx::StencilOp::Keep);
    EXPECT_EQ(smaa.GetEdgesDepthState().m_stencilRef, 1);
    const auto& weights = smaa.GetWeightsDepthState().m_state->GetDesc();
    EXPECT_TRUE(weights.stencilEnable);
    // Equal with reference 1 limits the weight pass to the pixels the edge pass marked, and Keep
    // leaves the marks as they are.
    EXPECT_EQ(weights.front.func, gfx::Comparison::Equal);
    EXPECT_EQ(weights.front.passOp, gfx::StencilOp::Keep);
    EXPECT_EQ(smaa.GetWeightsDepthState().m_stencilRef, 1);
    const auto& blend = smaa.GetBlendDepthState().m_state->GetDesc();
    // Blending has to reach every pixel of the destination, so neither test may be on.
    EXPECT_FALSE(blend.depthEnable);
    EXPECT_FALSE(blend.stencilEnable);
}

TEST_F(SmaaTest, LevelOffChangesNothingAndMakesNoCopy)
{
    RegisterSmaaPrograms();
    CSMAARender smaa;
    RenderTargetHolder scene(0, 28);
    CTexture* colour = GetRenderTargetTexture(scene);
    smaa.m_enabled = 0;
    // Counted after the pass and the scene target exist, so growth could come from Render alone.
    const std::size_t entries = pool->GetEntries().size();
    Log().Clear();
    smaa.Render(*ctx, colour);
    // Looks at all records and not just the draws: a pass that is off must not even set a state or
    // clear a target.
    EXPECT_TRUE(Log().Records().empty());
    EXPECT_EQ(pool->GetEntries().size(), entries);
}

TEST_F(SmaaTest, WithoutItsProgramsThePassDrawsNothing)
{
    CSMAARender smaa;
    RenderTargetHolder scene(0, 28);
    Log().Clear();
    smaa.Render(*ctx, GetRenderTargetTexture(scene));
    EXPECT_TRUE(Log().Draws().empty());
}

TEST_F(SmaaTest, OneImageIsCopiedFirstAndReadFromTheCopy)
{
    RegisterSmaaPrograms();
    CSMAARender smaa;
    RenderTargetHolder scene(0, 28);
    CTexture* colour = GetRenderTargetTexture(scene);
    // The second frame shows that the copy can be taken again after it was given back, and that
    // the same order comes out each time.
    for (int frame = 0; frame < 2; ++frame) {
        Log().Clear();
        smaa.Render(*ctx, colour);
        const auto draws = Log().Draws();
        ASSERT_EQ(SmaaDrawOrder(), (std::vector<std::string>{"SMAACopy", "SMAALumaEdgeDetectionLo",
                                                              "SMAABlendingWeightCalculationLo",
                                                              "SMAANeighborhoodBlendingLo"}));
        // Blending writes to the scene colour and also has to sample the picture as it was. A
        // texture cannot be read and rendered to in one draw, so the copy stands in as the source.
        const uint64_t copy = Target0(draws[0]);
        EXPECT_NE(copy, Rtv(colour));
        EXPECT_EQ(PixelSlot(draws[0], 0), Srv(colour));
        EXPECT_EQ(draws[0].count, 4u);
        EXPECT_EQ(draws[0].pipeline.depthStencil, 0u);
        const CTexture* copied = nullptr;
        for (const auto& e : pool->GetEntries()) {
            // The copy's texture is found through the pool by its target view id, since the draw
            // records ids and not textures.
            if (Rtv(e->texture.get()) == copy) copied = e->texture.get();
        }
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(PixelSlot(draws[1], 0), Srv(copied));
        EXPECT_EQ(Target0(draws[3]), Rtv(colour));
        EXPECT_EQ(PixelSlot(draws[3], 0), Srv(copied));
        EXPECT_EQ(PixelSlot(draws[3], 1), Srv(smaa.GetWeightsTexture()));
        // The copy is needed just within Render and goes back to the pool, while the three working
        // targets stay with the pass.
        EXPECT_FALSE(IsTaken(*pool, copied)) << frame;
        EXPECT_TRUE(IsTaken(*pool, smaa.GetEdgesTexture()));
        EXPECT_TRUE(IsTaken(*pool, smaa.GetWeightsTexture()));
        EXPECT_TRUE(IsTaken(*pool, smaa.GetStencilTexture()));
        // The pool must not lend out the edges or weights target as the copy, because those are
        // written while the copy is still being read.
        EXPECT_NE(copied, smaa.GetEdgesTexture());
        EXPECT_NE(copied, smaa.GetWeightsTexture());
    }
    // The streamed part runs just when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Log().Errors().empty()) << Log().Errors().front();
}

TEST_F(SmaaTest, TwoImagesMakeNoCopyAndEachPassGetsItsTargetSize)
{
    RegisterSmaaPrograms();
    CSMAARender smaa;
    RenderTargetHolder sourceHolder(0, 28), destinationHolder(0, 28);
    CTexture* source = GetRenderTargetTexture(sourceHolder);
    CTexture* destination = GetRenderTargetTexture(destinationHolder);
    CTexture* stencil = smaa.GetStencilTexture();
    CTexture* edges = smaa.GetEdgesTexture();
    // Leftovers the passes must clear.
    const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // The working targets are filled with values no clear of the pass would leave: grey colour,
    // depth 0 and stencil 5. If a clear were missing, they would show in the bytes read at the
    // end.
    ctx->GetContext()->ClearRenderTargetView(edges->m_targetView, grey);
    ctx->GetContext()->ClearRenderTargetView(smaa.GetWeightsTexture()->m_targetView, grey);
    ctx->GetContext()->ClearDepthStencilView(stencil->m_depthView, gfx::kClearDepth | gfx::kClearStencil, 0.0f, 5);
    // Counted before Render, so an extra copy target would show as a new pool entry.
    const std::size_t entries = pool->GetEntries().size();

    Log().Clear();
    smaa.Render(*ctx, source, destination, 0, 1);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(pool->GetEntries().size(), entries);
    EXPECT_EQ(Log().Count("ClearDepthStencilView"), 1u);
    // One colour clear each for the edges, the weights and the destination. The clears made above
    // are not counted, because the log was emptied after them.
    EXPECT_EQ(Log().Count("ClearRenderTargetView"), 3u);

    // Edges: the source, stencil 1 written on front faces.
    EXPECT_EQ(Target0(draws[0]), Rtv(edges));
    EXPECT_EQ(draws[0].pipeline.depthStencil, stencil->m_depthView->GetId());
    EXPECT_EQ(PixelSlot(draws[0], 0), Srv(source));
    // The state and the reference value are bound together: Replace writes the reference, so
    // another value than 1 would not match the Equal test of the weight pass.
    EXPECT_EQ(draws[0].pipeline.depthStencilState, StateId(smaa.GetEdgesDepthState()));
    EXPECT_EQ(draws[0].pipeline.stencilRef, 1u);
    EXPECT_EQ(draws[0].pipeline.rasterizerState, smaa.GetRasterizerA().m_state->GetId());
    EXPECT_EQ(draws[0].count, 3u);
    EXPECT_EQ(draws[0].pipeline.topology, gfx::Topology::TriangleStrip);
    EXPECT_EQ(draws[0].pipeline.vertexBuffers.at(0).buffer, smaa.GetTriangle()->m_buffer->GetId());
    // Weights: the edges, the area and the search texture, where stencil is 1.
    EXPECT_EQ(Target0(draws[1]), Rtv(smaa.GetWeightsTexture()));
    // The same stencil texture as in the edge pass, not cleared in between, or the marks would be
    // lost.
    EXPECT_EQ(draws[1].pipeline.depthStencil, stencil->m_depthView->GetId());
    EXPECT_EQ(PixelSlot(draws[1], 0), Srv(edges));
    EXPECT_EQ(PixelSlot(draws[1], 1), Srv(smaa.GetAreaTexture()));
    EXPECT_EQ(PixelSlot(draws[1], 2), Srv(smaa.GetSearchTexture()));
    EXPECT_EQ(draws[1].pipeline.depthStencilState, StateId(smaa.GetWeightsDepthState()));
    EXPECT_EQ(draws[1].pipeline.stencilRef, 1u);
    // Blending: the source and the weights into the destination.
    EXPECT_EQ(Target0(draws[2]), Rtv(destination));
    EXPECT_EQ(PixelSlot(draws[2], 0), Srv(source));
    EXPECT_EQ(PixelSlot(draws[2], 1), Srv(smaa.GetWeightsTexture()));
    // This state has depth and stencil off, so the marks no longer limit what is drawn.
    EXPECT_EQ(draws[2].pipeline.depthStencilState, StateId(smaa.GetBlendDepthState()));
    for (const auto& d : draws) {
        // The viewport and the scissor cover the whole 1280 x 720 target in each pass.
        EXPECT_EQ(d.pipeline.viewports.at(0).width, 1280.0f);
        EXPECT_EQ(d.pipeline.scissors.at(0).bottom, 720);
    }
    // The render above used preset 0 and edge mode 1, which is what the luma program and the "Lo"
    // suffix need.
    ExpectTargetSizeBlocks("Lo", 1280, 720);

    // Colour cleared to (0, 0, 0, 0); depth 1.0 and stencil 0.
    for (CTexture* t : {edges, smaa.GetWeightsTexture(), destination}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(gfx::headless::ReadSubresource(t->m_texture, 0, &bytes, nullptr));
        EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
    }
    std::vector<uint8_t> depth;
    ASSERT_TRUE(gfx::headless::ReadSubresource(stencil->m_texture, 0, &depth, nullptr));
    // The depth takes the lower three bytes, so 1.0 reads as FF in each of them, and the stencil
    // has the fourth.
    EXPECT_EQ(depth[0], 0xFF);
    EXPECT_EQ(depth[2], 0xFF);
    EXPECT_EQ(depth[3], 0); // stencil

    // The end state: rasterizer B and depth state 0.
    EXPECT_EQ(LastDetail("SetRasterizerState"), std::to_string(smaa.GetRasterizerB().m_state->GetId()));
    EXPECT_EQ(LastDetail("SetDepthStencilState"), std::to_string(GetDepthState(0)->m_state->GetId()) + " ref 0");
}

TEST_F(SmaaTest, PresetAndEdgeModePickThePrograms)
{
    RegisterSmaaPrograms();
    CSMAARender smaa;
    RenderTargetHolder a(0, 28), b(0, 28);
    struct Row {
        int32_t preset, edgeMode;
        std::vector<std::string> order;
    };
    // A preset outside 0 to 3 falls back to the first one and not to the nearest: 7 gives "Lo",
    // not "Ul". Edge mode 1 picks luma, and the other values tried, 0 and 5, pick colour. With two
    // images there is no copy, so each row has three names.
    const Row rows[] = {
        {7, 1, {"SMAALumaEdgeDetectionLo", "SMAABlendingWeightCalculationLo", "SMAANeighborhoodBlendingLo"}},
        {-2, 0, {"SMAAColorEdgeDetectionLo", "SMAABlendingWeightCalculationLo", "SMAANeighborhoodBlendingLo"}},
        {3, 0, {"SMAAColorEdgeDetectionUl", "SMAABlendingWeightCalculationUl", "SMAANeighborhoodBlendingUl"}},
        {2, 1, {"SMAALumaEdgeDetectionHi", "SMAABlendingWeightCalculationHi", "SMAANeighborhoodBlendingHi"}},
        {1, 5, {"SMAAColorEdgeDetectionMe", "SMAABlendingWeightCalculationMe", "SMAANeighborhoodBlendingMe"}},
    };
    for (const Row& r : rows) {
        Log().Clear();
        smaa.Render(*ctx, GetRenderTargetTexture(a), GetRenderTargetTexture(b), r.preset, r.edgeMode);
        EXPECT_EQ(SmaaDrawOrder(), r.order) << r.preset << " " << r.edgeMode;
    }
    // The chain's form takes the stored settings.
    smaa.m_preset = 3;
    smaa.m_edgeMode = 0;
    Log().Clear();
    smaa.Render(*ctx, GetRenderTargetTexture(a));
    ASSERT_EQ(SmaaDrawOrder().size(), 4u);
    EXPECT_EQ(SmaaDrawOrder()[1], "SMAAColorEdgeDetectionUl");
}

TEST_F(SmaaTest, AfterAResizeTheTargetsAreScreenSized)
{
    RegisterSmaaPrograms();
    CSMAARender smaa;
    RenderTargetHolder scene(0, 28);
    // A first frame at the old size makes the copy target exist before the resize, so it has to
    // follow the new size too.
    smaa.Render(*ctx, GetRenderTargetTexture(scene));
    ASSERT_TRUE(device->ResizeBuffers(1600, 900, false));
    // The pool rebuilds the screen-sized textures behind the holders after the device has its new
    // size. The pass object is not told, so textures are asked for anew through the holders after
    // this point, and pointers from before are not reused.
    pool->RecreateScreenTargets();
    Log().Clear();
    smaa.Render(*ctx, GetRenderTargetTexture(scene));
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 4u);
    for (CTexture* t : {smaa.GetEdgesTexture(), smaa.GetWeightsTexture(), smaa.GetStencilTexture(),
                        GetRenderTargetTexture(smaa.GetCopyHolder())}) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->m_width, 1600u);
        EXPECT_EQ(t->m_height, 900u);
    }
    EXPECT_EQ(draws[0].pipeline.viewports.at(0).width, 1600.0f);
    EXPECT_EQ(draws[1].pipeline.viewports.at(0).height, 900.0f);
    // The blocks have to be written again for the new size; with the old 1/1280 the shaders would
    // step by the wrong distance between pixels.
    ExpectTargetSizeBlocks("Lo", 1600, 900);

    // A destination of another size than the stencil target cannot be bound
    // with it: nothing is drawn.
    RenderTargetHolder half(1, 28);
    Log().Clear();
    smaa.Render(*ctx, GetRenderTargetTexture(scene), GetRenderTargetTexture(half), 0, 1);
    EXPECT_TRUE(Log().Draws().empty());
}

} // namespace
