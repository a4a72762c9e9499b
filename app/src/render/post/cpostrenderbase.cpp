// The full-screen passes of the post chain: base quad, screen, blur, bloom, colour filter, depth.
#include "render/post/cpostrenderbase.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include <Eigen/Core>

#include "render/device/cbuffer.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/draw2d/spriterenderer.h"
#include "render/post/colorfiltertable.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"

namespace pel {

namespace {

using Matrix = std::array<float, 16>;
// Draws the full-screen passes that turn a rendered scene into the final picture. Most passes fill
// a QuadPass and give it to DrawQuad, which binds target, program, uniforms and source in that
// order and draws a shared four-vertex strip; the screen pass does these steps itself because it
// writes to the back buffer. InitCommon must have run before a quad is drawn, and each pass's
// constructor that needs it calls it. Plain picture copies go through a sprite instead. Objects
// that could not be created stay null and are mostly tested at draw time.
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// FilterTable indexes both arrays with one counter, so a filter type added on one side only must
// not build.
static_assert(std::size(ColorFilterMatrixTable) == CColorFilterRender::kFilterCount);

std::array<Matrix, CColorFilterRender::kFilterCount>& FilterTable()
{
    // A writable copy of the constant table, made on the first call and shared by every colour
    // filter pass in the process; SetFilterTableEntry changes it for all of them.
    static std::array<Matrix, CColorFilterRender::kFilterCount> table = [] {
        std::array<Matrix, CColorFilterRender::kFilterCount> t;
        for (std::size_t i = 0; i < t.size(); ++i) {
            std::copy(std::begin(ColorFilterMatrixTable[i]), std::end(ColorFilterMatrixTable[i]), t[i].begin());
        }
        return t;
    }();
    return table;
}


std::unique_ptr<SpriteRenderer> MakeSprite()
{
    // A failed allocation gives null instead of throwing, so users of the sprite test it before
    // drawing.
    auto sprite = std::unique_ptr<SpriteRenderer>(new (std::nothrow) SpriteRenderer);
    // Without a device the program would be registered with nobody to
    // delete it; the record stays empty and draws nothing.
    if (sprite && GetGfxDevice()) {
        InitSpriteRenderer(sprite.get());
    }
    return sprite;
}

void DestroySprite(std::unique_ptr<SpriteRenderer>& sprite)
{
    if (sprite) {
        // The renderer's own teardown needs the object alive, so it comes before the reset. The
        // reset leaves null, which makes a second call do nothing.
        DestroySpriteRenderer(*sprite);
        sprite.reset();
    }
}

void BindView(CContext& context, uint32_t slot, const gfx::Ref<gfx::ShaderResourceView>& view)
{
    context.GetContext()->SetShaderResources(gfx::ShaderStage::Pixel, slot, 1, &view);
}

} // namespace

SamplerEntry PassSamplerEntry(uint8_t address)
{
    SamplerEntry e;
    e.addressU = address;
    e.addressV = address;
    e.mipLodBias = 0.0f;
    e.minLod = 0.0f;
    // No upper limit on the mip level; the lower limit of 0 and zero bias leave the choice of
    // level to the hardware.
    e.maxLod = FLT_MAX;
    e.mode = 0;
    return e;
}

DepthDesc LessEqualDepthDesc()
{
    DepthDesc d;
    d.depthTest = 1;
    d.depthWrite = 1;
    d.depthCompare = 2;
    d.frontCompare = d.backCompare = 7;
    return d;
}

// Four vertices of five floats, position x, y, z then texture u, v, in triangle strip order. They
// span clip space from -1 to 1, so no matrix is needed. v runs against y: the bottom edge at y =
// -1 has v = 1, which puts a texture's first row at the top.
const float CPostRenderBase::kQuadVertices[20] = {
    -1, -1, 0, 0, 1, 1, -1, 0, 1, 1, -1, 1, 0, 0, 0, 1, 1, 0, 1, 0,
};

CPostRenderBase::CPostRenderBase() = default;
CPostRenderBase::~CPostRenderBase() = default;

void CPostRenderBase::InitCommon()
{
    m_quad.reset(new (std::nothrow)
                     CBuffer(CBuffer::kVertex, gfx::Usage::Default, sizeof kQuadVertices, kQuadVertexBytes,
                             kQuadVertices));
    m_sampler.reset(new (std::nothrow) CSampler(PassSamplerEntry(0)));
}

void CPostRenderBase::DrawBoundQuad(CContext& context, CTexture* source) const
{
    // Expects target, viewport and program to be bound already. A null source leaves pixel slot 0
    // as it is.
    context.BindVertexBuffer(0, m_quad.get(), 0);
    if (m_sampler) {
        m_sampler->BindPixelShader(context, 0);
    }
    if (source) {
        source->BindPixelShader(context, 0);
    }
    context.GetContext()->SetPrimitiveTopology(gfx::Topology::TriangleStrip);
    context.GetContext()->Draw(4, 0);
}

bool CPostRenderBase::DrawQuad(CContext& context, const QuadPass& pass) const
{
    // False means nothing was bound or drawn, so the target keeps its old content.
    if (!pass.program || !pass.target) {
        return false;
    }
    BindPassTarget(context, pass.target, nullptr);
    // Only the colour view is cleared, to opaque black. A pass whose target content must survive,
    // or which covers it anyway, turns the flag off.
    if (pass.clear && pass.target->m_targetView) {
        context.GetContext()->ClearRenderTargetView(pass.target->m_targetView, kBlack);
    }
    pass.program->Bind(context);
    if (pass.uniforms) {
        UploadPassUniforms(pass.program, context, pass.uniforms, pass.uniformBytes);
    }
    // Without the flag the blend state already in force stays, whatever the previous draw set.
    if (pass.blend) {
        ApplyBlendState(0, context);
    }
    if (pass.slot1) {
        BindView(context, 1, *pass.slot1);
    }
    DrawBoundQuad(context, pass.source);
    return true;
}

void UploadPassUniforms(CShader* program, CContext& context, const void* data, uint32_t bytes)
{
    if (!program) {
        return;
    }
    const int32_t index = program->GetUniformSlot(CShader::kUniformBlock);
    // A program without the uniform block, or whose buffer was never made, is skipped silently:
    // the pass still draws, with no upload.
    if (index < 0 || static_cast<std::size_t>(index) >= program->m_uniformBuffers.size() ||
        !program->m_uniformBuffers[static_cast<std::size_t>(index)]) {
        return;
    }
    // The program's block may be larger or smaller than what the pass writes.
    std::vector<uint8_t> block(program->m_uniformBuffers[static_cast<std::size_t>(index)]->m_desc.byteWidth, 0);
    // The upload takes a whole block, so the data is fitted to the buffer's size. The screen
    // pass's 36 bytes in a 48-byte buffer leave the last 12 zero; in a 32-byte buffer the last
    // float is dropped.
    std::memcpy(block.data(), data, std::min<std::size_t>(bytes, block.size()));
    program->UpdateUniformBuffer(context, block.data(), CShader::kUniformBlock);
}

void BindPassTarget(CContext& context, CTexture* target, CTexture* depth)
{
    // The last pass's input may be this pass's target.
    UnbindPixelShaderSlot0(context);
    // The target is read below for its size and must not be null; depth may be.
    SetRenderTargets(context, 1, &target, depth);
    const float w = static_cast<float>(target->m_width), h = static_cast<float>(target->m_height);
    context.SetViewport(0.0f, 0.0f, w, h);
    // The scissor is set with the viewport, since a smaller rectangle left from an earlier draw
    // would cut the pass.
    const int32_t rect[1][4] = {{0, 0, static_cast<int32_t>(target->m_width), static_cast<int32_t>(target->m_height)}};
    context.SetScissorRects(1, rect);
}

void DrawStretchedSprite(SpriteRenderer& sprite, CContext& context, CTexture* texture)
{
    // A zero side would divide by zero below.
    if (!texture || texture->m_width == 0 || texture->m_height == 0) {
        return;
    }
    const float w = static_cast<float>(texture->m_width), h = static_cast<float>(texture->m_height);
    // The unit sprite is scaled to the texture's pixels, then mapped to clip space.
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    m(0, 0) = 2.0f / w;
    m(1, 1) = -2.0f / h;
    m(2, 2) = 0.001f;
    Eigen::Matrix4f size = Eigen::Matrix4f::Identity();
    size(0, 0) = w;
    size(1, 1) = h;
    // The size cancels out: for a 640-wide texture 2/640 * 640 = 2, so a unit side always becomes
    // 2 clip units, the full width of the target. The negative y scale turns the picture from
    // downward pixel rows to upward clip space. Target and viewport are the caller's to bind.
    DrawSprite(sprite, context, texture, Eigen::Matrix4f(m * size));
}

// Blur

CBlurRender::CBlurRender(int32_t sizeClass, int32_t format)
    : m_format(format), m_sizeClass(sizeClass), m_output(sizeClass, format)
{
    InitCommon();
    m_pass1 = FindShader("VESSIK_blur_p1");
    m_pass2 = FindShader("VESSIK_blur_p2");
    m_sprite = MakeSprite();
}

CBlurRender::~CBlurRender() { DestroySprite(m_sprite); }

void CBlurRender::BuildBlock(int pass, uint32_t width, uint32_t height, float spread, float falloff,
                             float (&block)[12])
{
    // Elements 1 to 3 are not set again and stay 0.
    std::fill(std::begin(block), std::end(block), 0.0f);
    // The first pass works from the width and the second from the height, so each blurs along one
    // axis.
    block[0] = static_cast<float>(pass == 0 ? width : height) * spread;
    float w[4];
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float d = 2.0f * static_cast<float>(i);
        w[i] = std::exp(-(d * d) * falloff);
        sum += w[i];
    }
    for (int i = 0; i < 4; ++i) {
        // Four weights are mirrored into elements 4 to 11, the strongest at both ends. Halving the
        // normalised weight makes all eight add up to 1, which keeps the brightness. With a
        // falloff of 0 each w is 1, the sum is 4 and every element is 0.125.
        block[4 + i] = w[i] / sum * 0.5f;
        block[11 - i] = block[4 + i];
    }
}

void CBlurRender::Render(CContext& context, CTexture* source)
{
    // The second pass cannot read the target it writes, so the first one goes to a borrowed target
    // of the same class and format.
    RenderTargetHolder temporary(m_sizeClass, m_format);
    CTexture* t = GetRenderTargetTexture(temporary);
    CTexture* o = GetRenderTargetTexture(m_output);
    if (!t || !o || !source || !m_pass1 || !m_pass2) {
        return; // the temporary goes back with its holder
    }
    float blocks[2][12];
    BuildBlock(0, t->m_width, t->m_height, m_spread, m_falloff, blocks[0]);
    BuildBlock(1, t->m_width, t->m_height, m_spread, m_falloff, blocks[1]);

    CTexture* input = source;
    // Pixel counts are compared in 64 bits, so large sizes cannot wrap. A source larger than the
    // target is first shrunk into the output, and the blur then steps over pixels of its own
    // resolution.
    if (static_cast<uint64_t>(t->m_width) * t->m_height < static_cast<uint64_t>(source->m_width) * source->m_height) {
        BindPassTarget(context, o, nullptr);
        if (m_sprite) {
            DrawStretchedSprite(*m_sprite, context, source);
        }
        input = o;
    }
    QuadPass pass;
    pass.clear = false;
    pass.target = t;
    pass.program = m_pass1;
    pass.source = input;
    pass.uniforms = blocks[0];
    pass.uniformBytes = sizeof blocks[0];
    DrawQuad(context, pass);
    // The output may have been the first pass's input; by now that has been read, so overwriting
    // it is fine. The uniform byte count carries over, as both blocks have the same size.
    pass.target = o;
    pass.program = m_pass2;
    pass.source = t;
    pass.uniforms = blocks[1];
    DrawQuad(context, pass);
}

// Screen

CScreenRender::CScreenRender(int32_t sizeClass)
    : m_sceneDepth(sizeClass, 45), m_sceneColor(sizeClass, 28), m_sizeClass(sizeClass)
{
    InitCommon();
    static const char* const kNames[3] = {"VESSIK_screen", "VESSIK_screen_test", "VESSIK_screen_test_02"};
    for (int i = 0; i < 3; ++i) {
        m_programs[i] = FindShader(kNames[i]);
    }
    RasterizerDesc rd;
    CRasterizerState::InitDefaultDesc(rd);
    // With culling off, the quad's winding cannot make it vanish.
    rd.cullingOn = 0;
    m_rasterizer.Create(rd);
    m_depthState.Create(LessEqualDepthDesc());
    m_sampler2.reset(new (std::nothrow) CSampler(PassSamplerEntry(0)));
}

CScreenRender::~CScreenRender() = default;

void CScreenRender::BeginScene(CContext& context, bool clearColour, bool clearDepth)
{
    CTexture* colour = GetSceneColor();
    CTexture* depth = GetSceneDepth();
    SetRenderTargets(context, 1, &colour, depth);
    context.SetFullViewport();
    ApplyFullScissor(context);
    // Each clear depends on its own flag and view, so a missing depth target does not stop the
    // colour clear.
    if (clearColour && colour && colour->m_targetView) {
        context.GetContext()->ClearRenderTargetView(colour->m_targetView, m_clearColor);
    }
    if (clearDepth && depth && depth->m_depthView) {
        // 1.0 is the far end of the depth range, so the first surface drawn passes a less-or-equal
        // test.
        context.GetContext()->ClearDepthStencilView(depth->m_depthView, gfx::kClearDepth | gfx::kClearStencil, 1.0f, 0);
    }
}

void CScreenRender::CreateStencilView()
{
    // Dropped first, so any early return leaves an empty view and not one of an older depth
    // texture. A view belongs to the texture it was made from; call this again when the depth
    // target changes.
    m_stencilView.reset();
    CTexture* depth = GetSceneDepth();
    gfx::Device* device = GetGfxDevice();
    const CDevice* owner = CDevice::GetInstance();
    if (!depth || !depth->m_texture || !device || !owner) {
        return;
    }
    gfx::ShaderViewDesc desc;
    // This format exposes just the stencil byte of a 24-bit depth, 8-bit stencil texture to a
    // shader.
    desc.format = gfx::Format::X24_Typeless_G8_Uint;
    // The view's dimension has to match the texture: one with several samples per pixel cannot be
    // viewed as a plain 2D texture.
    desc.dimension = owner->m_sampleCount >= 2 ? gfx::ViewDimension::Texture2DMS : gfx::ViewDimension::Texture2D;
    desc.mostDetailedMip = 0;
    desc.mipLevels = 1;
    device->CreateShaderResourceView(depth->m_texture, &desc, &m_stencilView);
}

void CScreenRender::SetInput(int32_t slot, CTexture* texture)
{
    // Slot 0 belongs to the pass's source, so inputs count from 1: slot 1 is kept at index 0.
    // Other slots are ignored, and a null texture empties a slot, which Render then skips.
    if (slot >= 1 && slot <= kInputCount) {
        m_inputs[slot - 1] = texture;
    }
}

CTexture* CScreenRender::GetInput(int32_t slot) const
{
    return slot >= 1 && slot <= kInputCount ? m_inputs[slot - 1] : nullptr;
}

// Variant 0 takes the first program and every other value the second.
CShader* CScreenRender::SelectProgram() const { return m_programs[m_shaderVariant == 0 ? 0 : 1]; }

void CScreenRender::BuildBlock(float (&block)[9]) const
{
    // The order is the layout the shader reads, so it must change together with the shader. Two
    // values are adjusted on the way: an m_param3 of 0.5 arrives as 0.3.
    const float values[9] = {m_param0, m_param1 + m_param1Add, m_param2, m_param3 - 0.2f, m_param4,
                             m_param5, m_param6, m_param7, m_param8};
    std::copy(std::begin(values), std::end(values), std::begin(block));
}

void CScreenRender::Render(CContext& context, CTexture* source)
{
    CShader* program = SelectProgram();
    CDevice* device = CDevice::GetInstance();
    if (program && device) {
        // Without a source the scene itself is shown.
        CTexture* input = source ? source : GetSceneColor();
        ApplyFullScissor(context);
        BindBackBuffer(context, false);
        // Set after the back buffer is bound, so the quad lands in the letterbox area and not on
        // the whole window.
        context.SetViewport(device->m_letterboxX, device->m_letterboxY, device->m_letterboxWidth,
                            device->m_letterboxHeight);
        if (const gfx::Ref<gfx::RenderTargetView>& back = device->GetBackBufferView()) {
            context.GetContext()->ClearRenderTargetView(back, kBlack);
        }
        program->Bind(context);
        m_rasterizer.Apply(context);
        m_depthState.Apply(context);
        ApplyBlendState(0, context);
        float block[9];
        BuildBlock(block);
        UploadPassUniforms(program, context, block, sizeof block);
        context.BindVertexBuffer(0, m_quad.get(), 0);
        if (m_sampler) {
            m_sampler->BindPixelShader(context, 0);
        }
        // The second sampler takes the same slot, as the shaders expect.
        if (m_sampler2) {
            m_sampler2->BindPixelShader(context, 0);
        }
        if (input) {
            input->BindPixelShader(context, 0);
        }
        for (int32_t i = 0; i < kInputCount; ++i) {
            if (m_inputs[i]) {
                m_inputs[i]->BindPixelShader(context, static_cast<uint32_t>(i + 1));
            }
        }
        context.GetContext()->SetPrimitiveTopology(gfx::Topology::TriangleStrip);
        context.GetContext()->Draw(4, 0);
    }
    // Done even when nothing was drawn, so the target is not held on to. Whatever still needs this
    // scene colour must read it before this call; the depth target is not released here.
    ReleaseRenderTarget(m_sceneColor);
}

// Bloom

CBloomRender::CBloomRender(int32_t sizeClass) : m_sizeClass(sizeClass), m_output(sizeClass, 28)
{
    InitCommon();
    m_program = FindShader("VESSIK_hight_bright_win");
}

void CBloomRender::Render(CContext& context, CTexture* source, CTexture* /*depth*/)
{
    QuadPass pass;
    pass.target = GetOutputTexture();
    pass.program = m_program;
    pass.source = source;
    // The program reads stencil through slot 1, next to the source in slot 0.
    pass.slot1 = &m_stencilView;
    DrawQuad(context, pass);
}

// Colour filter

CColorFilterRender::CColorFilterRender(int32_t sizeClass) : m_sizeClass(sizeClass), m_output(sizeClass, 28)
{
    InitCommon();
    m_program = FindShader("VESSIK_filter");
}

void CColorFilterRender::SetFilter(int32_t type)
{
    // The type comes from the event scripts.
    if (type < 0 || type >= kFilterCount) {
        return;
    }
    m_filterType = type;
    // The matrix is worked out here and Render only uploads it, so a changed parameter has no
    // effect until the filter is set again.
    Matrix m{};
    switch (type) {
    case kBrightness: {
        // A brightness of 0 leaves the colours as they are; 0.7 gives the 1.7 of the table's row.
        const float a = m_brightness + 1.0f;
        m = {a, 0, 0, 0, 0, a, 0, 0, 0, 0, a, 0, 0, 0, 0, 0};
        break;
    }
    case kEmboss: {
        const float f = m_emboss;
        m = {-2 * f, -f, 0, 0, -f, 0, f, 0, 0, f, 2 * f, 0, 0, 0, 0, 0};
        break;
    }
    case kContrast: {
        // Negative contrast counts as 0, which gives a gain of 1 and no offset. A contrast of 2
        // gives a gain of 3 and an offset of 2 * -128 / 255, about -1.004, so that mid grey stays
        // roughly where it was.
        const float b = std::max(0.0f, m_contrast) + 1.0f;
        const float c = (b - 1.0f) * -128.0f / 255.0f;
        m = {b, 0, 0, 0, 0, b, 0, 0, 0, 0, b, 0, c, c, c, c};
        break;
    }
    default:
        m = FilterTable()[static_cast<std::size_t>(type)];
        break;
    }
    std::memcpy(m_matrix, m.data(), sizeof m_matrix);
}

void CColorFilterRender::SetFilterTableEntry(int32_t type, const float (&matrix)[16])
{
    // Type 0 is refused as well, so the unchanged filter stays an identity. The entry reaches a
    // pass at its next SetFilter, and the three computed types do not read theirs.
    if (type <= 0 || type >= kFilterCount) {
        return;
    }
    std::copy(std::begin(matrix), std::end(matrix), FilterTable()[static_cast<std::size_t>(type)].begin());
}

void CColorFilterRender::Render(CContext& context, CTexture* source)
{
    QuadPass pass;
    pass.target = GetOutputTexture();
    pass.program = m_program;
    pass.source = source;
    pass.uniforms = m_matrix;
    pass.uniformBytes = sizeof m_matrix;
    pass.blend = false;
    DrawQuad(context, pass);
}

// Pre-depth

CPreDepthRender::CPreDepthRender(int32_t sizeClass) : m_sizeClass(sizeClass), m_target(sizeClass, 28)
{
    InitCommon();
}

void CPreDepthRender::Begin(CContext& context, CTexture* depth)
{
    // Only prepares the targets: nothing is cleared or drawn, and the caller's draws follow.
    CTexture* colour = GetTarget();
    SetRenderTargets(context, 1, &colour, depth);
    context.SetFullViewport();
    ApplyFullScissor(context);
}

// Picture

CSimpleTextureRender::CSimpleTextureRender() : m_sprite(MakeSprite()) {}

CSimpleTextureRender::~CSimpleTextureRender() { DestroySprite(m_sprite); }

void CSimpleTextureRender::Render(CContext& context)
{
    // Draws into whatever target and viewport are bound; without a picture it does nothing.
    if (m_picture && m_sprite) {
        DrawStretchedSprite(*m_sprite, context, m_picture);
    }
}

} // namespace pel
