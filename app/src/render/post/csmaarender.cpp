// Morphological anti-aliasing: its copy pass and the edge, weight and blending passes.
#include <cstdint>
#include <new>

#include "render/device/cbuffer.h"
#include "render/device/ccontext.h"
#include "render/post/cpostrenderbase.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"

namespace pel {

namespace {

// Smooths jagged edges in three triangle draws: the edges of the source go into one kept target,
// blending weights worked out from them into a second, and the source mixed by those weights into
// the destination. The draws share a stencil target, which the edge draw marks so that the weight
// draw can skip unmarked pixels. Programs, states and lookup textures are made once in the
// constructor, and rendering only picks among them. When source and destination are the same
// texture, a copy pass first puts the image into a pooled target, since it can't be read while it
// is written.
constexpr float kClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr uint8_t kAlways = 7;
constexpr uint8_t kEqual = 3;
constexpr uint8_t kReplace = 2; // one below the device's value
constexpr uint8_t kKeep = 0;

// The texture upload below passes the whole table as its data, so pitch times height must match
// the byte count exactly; a changed dimension stops the build here.
static_assert(sizeof kSmaaAreaBytes == CSMAARender::kAreaPitch * CSMAARender::kAreaHeight);
static_assert(sizeof kSmaaSearchBytes == CSMAARender::kSearchPitch * CSMAARender::kSearchHeight);

// Builds a state with stencil reference 1 in which the arguments govern front faces only. Back
// faces pass and leave the stencil alone, and a failed test changes nothing on either side.
DepthDesc StencilDesc(uint8_t frontCompare, uint8_t frontPass)
{
    DepthDesc d;
    d.stencilTest = 1;
    d.frontCompare = frontCompare;
    d.frontPass = frontPass;
    d.frontFail = d.frontDepthFail = kKeep;
    d.backCompare = kAlways;
    d.backFail = d.backDepthFail = d.backPass = kKeep;
    d.stencilRef = 1;
    return d;
}

// The block holds the texel size, then the size: a 1280 x 720 target gives (0.00078125,
// 0.00138889, 1280, 720). Neither side may be zero, as both are divisors.
void UploadTargetSize(CShader* program, CContext& context, const CTexture* target)
{
    const float w = static_cast<float>(target->m_width), h = static_cast<float>(target->m_height);
    const float block[4] = {1.0f / w, 1.0f / h, w, h};
    UploadPassUniforms(program, context, block, sizeof block);
}

} // namespace

// Copy

CSMAACopy::CSMAACopy() { LoadShaders(); }

CSMAACopy::~CSMAACopy() = default;

// The program must be registered before this runs. Otherwise the pointer is null and Copy returns
// false.
void CSMAACopy::LoadShaders()
{
    InitCommon();
    m_program = FindShader("SMAACopy");
    RasterizerDesc rd;
    CRasterizerState::InitDefaultDesc(rd);
    m_rasterizer.Create(rd);
}

// Gives the holder back to the pool on success as well as on failure. A caller that wants the
// image must fetch the holder's texture before the call and read it before anything else is taken
// from the pool.
bool CSMAACopy::Copy(CContext& context, RenderTargetHolder& holder, CTexture* source)
{
    CTexture* target = GetRenderTargetTexture(holder);
    if (!m_program || !target || !source) {
        ReleaseRenderTarget(holder);
        return false;
    }
    BindPassTarget(context, target, nullptr);
    if (target->m_targetView) {
        context.GetContext()->ClearRenderTargetView(target->m_targetView, kClear);
    }
    if (context.m_depthView) {
        context.GetContext()->ClearDepthStencilView(context.m_depthView, gfx::kClearDepth | gfx::kClearStencil,
                                                    1.0f, 0);
    }
    m_program->Bind(context);
    ApplyBlendState(0, context);
    m_rasterizer.Apply(context);
    if (CDepthState* depth = GetDepthState(0)) {
        depth->Apply(context);
    }
    DrawBoundQuad(context, source);
    ReleaseRenderTarget(holder);
    return true;
}

// Anti-aliasing

const float CSMAARender::kTriangleVertices[15] = {
    -1, -1, 1, 0, 1, -1, 3, 1, 0, -1, 3, -1, 1, 2, 1,
};

CSMAARender::CSMAARender()
{
    // Three vertices of five floats. Corners (-1,-1), (-1,3) and (3,-1) cover the whole screen
    // with one triangle: at the screen's right edge x = 1 is halfway along, so u is 1, and at its
    // top v is 0.
    m_triangle.reset(new (std::nothrow) CBuffer(CBuffer::kVertex, gfx::Usage::Default, sizeof kTriangleVertices,
                                                kTriangleVertexBytes, kTriangleVertices));
    SamplerEntry sampler = PassSamplerEntry(0);
    sampler.mode = CSampler::kModeBase;
    m_sampler.reset(new (std::nothrow) CSampler(sampler));

    static const char* const kPasses[kPassCount] = {"SMAALumaEdgeDetection", "SMAAColorEdgeDetection",
                                                    "SMAABlendingWeightCalculation", "SMAANeighborhoodBlending"};
    static const char* const kPresets[kPresetCount] = {"Lo", "Me", "Hi", "Ul"};
    for (int32_t preset = 0; preset < kPresetCount; ++preset) {
        for (int32_t pass = 0; pass < kPassCount; ++pass) {
            // Programs lie preset by preset: with four passes, preset 2 and pass 1 give index 9.
            // An unregistered name leaves a null entry, which makes Render return early when it
            // needs that program.
            m_programs[preset * kPassCount + pass] = FindShader(std::string(kPasses[pass]) + kPresets[preset]);
        }
    }

    RasterizerDesc rd;
    CRasterizerState::InitDefaultDesc(rd);
    // The stencil operations that vary are those of front faces, so this winding and the vertex
    // order of the triangle depend on each other.
    rd.clockwiseFront = rd.clockwiseFront ? 0 : 1;
    m_rasterizerA.Create(rd);
    // Resets the description so that the flipped winding above does not carry over into the second
    // state.
    CRasterizerState::InitDefaultDesc(rd);
    rd.cullingOn = 0;
    m_rasterizerB.Create(rd);
    // The edge state writes 1 wherever its program keeps a pixel. The weight state tests against
    // that mark and leaves it unchanged.
    m_edgesDepth.Create(StencilDesc(kAlways, kReplace));
    m_weightsDepth.Create(StencilDesc(kEqual, kKeep));
    m_blendDepth.Create(DepthDesc{});

    m_areaTex = MakeTextureFromPixels(kSmaaAreaBytes, sizeof kSmaaAreaBytes, kAreaPitch, kAreaWidth, kAreaHeight,
                                      kAreaFormat, "areaTex");
    m_searchTex = MakeTextureFromPixels(kSmaaSearchBytes, sizeof kSmaaSearchBytes, kSearchPitch, kSearchWidth,
                                        kSearchHeight, kSearchFormat, "searchTex");
}

CSMAARender::~CSMAARender() = default;

CShader* CSMAARender::GetProgram(int32_t index) const
{
    return index >= 0 && index < kPresetCount * kPassCount ? m_programs[index] : nullptr;
}

// Sets up everything a draw needs except its input textures. The colour target is cleared on each
// step, but depth and stencil only when the step asks, because the weight step needs the marks of
// the edge step. The caller has already checked the pointers for null.
void CSMAARender::Begin(CContext& context, const Step& step)
{
    CTexture* stencil = GetStencilTexture();
    BindPassTarget(context, step.target, stencil);
    if (step.target->m_targetView) {
        context.GetContext()->ClearRenderTargetView(step.target->m_targetView, kClear);
    }
    if (step.clearDepth && stencil->m_depthView) {
        context.GetContext()->ClearDepthStencilView(stencil->m_depthView, gfx::kClearDepth | gfx::kClearStencil,
                                                    1.0f, 0);
    }
    step.program->Bind(context);
    ApplyBlendState(0, context);
    m_rasterizerA.Apply(context);
    step.depth->Apply(context);
    UploadTargetSize(step.program, context, step.target);
    context.BindVertexBuffer(0, m_triangle.get(), 0);
    if (m_sampler) {
        m_sampler->BindPixelShader(context, 0);
    }
}

// The early returns leave the destination as it was, so with a separate source nothing is copied
// into it.
void CSMAARender::Render(CContext& context, CTexture* source, CTexture* destination, int32_t preset,
                         int32_t edgeMode)
{
    if (!m_enabled || !source || !destination) {
        return;
    }
    if (preset < 0 || preset >= kPresetCount) {
        preset = 0;
    }
    // Mode 1 picks the luma edge program, and any other value picks the colour one.
    const int32_t edgePass = edgeMode == 1 ? 0 : 1;
    CShader* edgeProgram = m_programs[preset * kPassCount + edgePass];
    CShader* weightProgram = m_programs[preset * kPassCount + kWeightPass];
    CShader* blendProgram = m_programs[preset * kPassCount + kBlendPass];
    // The kept targets are taken before the copy's target goes back, so the
    // pool cannot hand that one to them while it still holds the source.
    CTexture* edges = GetEdgesTexture();
    CTexture* weights = GetWeightsTexture();
    CTexture* stencil = GetStencilTexture();
    if (!edgeProgram || !weightProgram || !blendProgram || !edges || !weights || !stencil || !m_triangle ||
        !m_areaTex || !m_searchTex) {
        return;
    }
    // Every pass binds the stencil target beside its colour target.
    if (destination->m_width != stencil->m_width || destination->m_height != stencil->m_height) {
        return;
    }
    if (source == destination) {
        // The pool hands the copy's texture back unchanged; it is read as
        // the source while nothing else is taken from the pool.
        CTexture* copy = GetRenderTargetTexture(m_copyTarget);
        if (!copy || copy == destination || !m_copy.Copy(context, m_copyTarget, source)) {
            ReleaseRenderTarget(m_copyTarget);
            return; // reading the image being written would lose it
        }
        source = copy;
    }

    Begin(context, Step{edges, edgeProgram, &m_edgesDepth, true});
    source->BindPixelShader(context, 0);
    // Set once, as the two later draws keep it. Three vertices in a strip make a single triangle.
    context.GetContext()->SetPrimitiveTopology(gfx::Topology::TriangleStrip);
    context.GetContext()->Draw(3, 0);

    // Passing false for the clear keeps the stencil marks just written.
    Begin(context, Step{weights, weightProgram, &m_weightsDepth, false});
    edges->BindPixelShader(context, 0);
    m_areaTex->BindPixelShader(context, 1);
    m_searchTex->BindPixelShader(context, 2);
    context.GetContext()->Draw(3, 0);

    Begin(context, Step{destination, blendProgram, &m_blendDepth, false});
    // Slot 0 changes from the edges back to the image, which by now is never the destination
    // itself.
    source->BindPixelShader(context, 0);
    weights->BindPixelShader(context, 1);
    context.GetContext()->Draw(3, 0);

    // Leaves the unflipped, uncull state and the shared depth state behind, so later draws don't
    // inherit the settings of the last step.
    m_rasterizerB.Apply(context);
    if (CDepthState* depth = GetDepthState(0)) {
        depth->Apply(context);
    }
}

} // namespace pel
