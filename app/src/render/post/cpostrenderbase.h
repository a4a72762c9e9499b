#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/gfxdevice.h"
#include "render/device/renderstate.h"
#include "render/manager/crtmanager.h"

namespace pel {

class CBuffer;
class CContext;
class CShader;
class CTexture;
struct SpriteRenderer;

// Base of the full-screen passes of the post chain: the 4-vertex strip
// quad (x, y, z, u, v) over the whole target and a clamping sampler.
class CPostRenderBase {
public:
    static constexpr uint32_t kQuadVertexBytes = 20;
    static const float kQuadVertices[20];

    CPostRenderBase();
    virtual ~CPostRenderBase();
    CPostRenderBase(const CPostRenderBase&) = delete;
    CPostRenderBase& operator=(const CPostRenderBase&) = delete;

    virtual void Render(CContext& /*context*/, CTexture* /*source*/) {}

    // Creates the quad buffer and the sampler, replacing earlier ones.
    void InitCommon();
    CBuffer* GetQuad() const { return m_quad.get(); }
    CSampler* GetSampler() const { return m_sampler.get(); }

protected:
    // One full-screen draw into `target` (the only colour target, no
    // depth), viewport and scissor of its size.
    struct QuadPass {
        CTexture* target = nullptr;
        CShader* program = nullptr;
        CTexture* source = nullptr;
        const gfx::Ref<gfx::ShaderResourceView>* slot1 = nullptr;
        const void* uniforms = nullptr;
        uint32_t uniformBytes = 0;
        bool clear = true;
        bool blend = true;
    };
    // False, drawing nothing, without a program or a target.
    bool DrawQuad(CContext& context, const QuadPass& pass) const;
    // Quad, sampler and source at slot 0, strip topology, four vertices.
    void DrawBoundQuad(CContext& context, CTexture* source) const;

    std::unique_ptr<CBuffer> m_quad;
    std::unique_ptr<CSampler> m_sampler;
};

// The passes' sampler: address mode `address` (0 clamp, 1 wrap) for U and
// V, no mip bias, the whole LOD range.
SamplerEntry PassSamplerEntry(uint8_t address);
// Depth test and writes, less-or-equal, no stencil.
DepthDesc LessEqualDepthDesc();
// Writes `bytes` of `data` to the program's uniform block, zero-padded to
// the block's size (a shorter block takes what fits).
void UploadPassUniforms(CShader* program, CContext& context, const void* data, uint32_t bytes);
// Binds `target` alone with viewport and scissor of its size.
void BindPassTarget(CContext& context, CTexture* target, CTexture* depth);
// (2 / w, -2 / h, 0.001, 1) on a sprite of w x h pixels: the whole target.
void DrawStretchedSprite(SpriteRenderer& sprite, CContext& context, CTexture* texture);

// The two-pass blur into its output target.
class CBlurRender : public CPostRenderBase {
public:
    CBlurRender(int32_t sizeClass, int32_t format);
    ~CBlurRender() override;

    void Render(CContext& context, CTexture* source) override;

    // Block `pass` (0 or 1) of a temporary target of width x height.
    static void BuildBlock(int pass, uint32_t width, uint32_t height, float spread, float falloff,
                           float (&block)[12]);

    int32_t GetFormat() const { return m_format; }
    int32_t GetSizeClass() const { return m_sizeClass; }
    // The result; the caller gives it back when done with it.
    CTexture* GetOutputTexture() { return GetRenderTargetTexture(m_output); }
    void ReleaseOutput() { ReleaseRenderTarget(m_output); }
    RenderTargetHolder& GetOutputHolder() { return m_output; }

    float m_spread = 4.0f;
    float m_falloff = 0.01f;

private:
    int32_t m_format;
    CShader* m_pass1 = nullptr;
    CShader* m_pass2 = nullptr;
    int32_t m_sizeClass;
    RenderTargetHolder m_output;
    std::unique_ptr<SpriteRenderer> m_sprite;
};

// The scene targets and the composite into the back buffer.
class CScreenRender : public CPostRenderBase {
public:
    static constexpr int32_t kInputCount = 5;

    explicit CScreenRender(int32_t sizeClass);
    ~CScreenRender() override;

    // Binds the scene colour and depth targets over the whole screen.
    void BeginScene(CContext& context, bool clearColour, bool clearDepth);
    // A new stencil view of the scene depth target, replacing the old one.
    void CreateStencilView();
    const gfx::Ref<gfx::ShaderResourceView>& GetStencilView() const { return m_stencilView; }
    // The composite of `source` (null: the scene colour); gives the scene
    // colour target back.
    void Render(CContext& context, CTexture* source) override;

    // Input slots 1..5; null empties one (others are ignored).
    void SetInput(int32_t slot, CTexture* texture);
    CTexture* GetInput(int32_t slot) const;
    // 0: "VESSIK_screen"; 1 and 2: "VESSIK_screen_test".
    CShader* SelectProgram() const;
    void BuildBlock(float (&block)[9]) const;

    CTexture* GetSceneColor() { return GetRenderTargetTexture(m_sceneColor); }
    CTexture* GetSceneDepth() { return GetRenderTargetTexture(m_sceneDepth); }
    RenderTargetHolder& GetSceneColorHolder() { return m_sceneColor; }
    int32_t GetSizeClass() const { return m_sizeClass; }

    // Composite parameters.
    float m_param0 = 0.25f;
    float m_param1 = 0.9f;
    float m_param1Add = 0.0f;
    float m_param2 = 2.5f;
    float m_param3 = 2.5f;
    float m_param4 = 1.2f;
    float m_param5 = 0.0f;
    float m_param6 = 0.0f;
    float m_param7 = 0.0f;
    float m_param8 = 0.0f;
    // 1 draws the blurred copy of the scene (the depth-of-field option).
    int32_t m_shaderVariant = 1;
    float m_clearColor[4] = {0.19608f, 0.6f, 0.8f, 1.0f};

private:
    CShader* m_programs[3] = {};
    RenderTargetHolder m_sceneDepth;
    RenderTargetHolder m_sceneColor;
    CRasterizerState m_rasterizer;
    CDepthState m_depthState;
    CTexture* m_inputs[kInputCount] = {};
    int32_t m_sizeClass;
    std::unique_ptr<CSampler> m_sampler2;
    gfx::Ref<gfx::ShaderResourceView> m_stencilView;
};

// The bright pass of the glow.
class CBloomRender : public CPostRenderBase {
public:
    explicit CBloomRender(int32_t sizeClass);

    void Render(CContext& context, CTexture* source) override { Render(context, source, nullptr); }
    // The depth texture is not read.
    void Render(CContext& context, CTexture* source, CTexture* depth);

    // The screen render whose stencil view it reads; not owned.
    void SetInput(CScreenRender* screen) { m_input = screen; }
    CScreenRender* GetInput() const { return m_input; }
    void SetStencilView(gfx::Ref<gfx::ShaderResourceView> view) { m_stencilView = std::move(view); }
    const gfx::Ref<gfx::ShaderResourceView>& GetStencilView() const { return m_stencilView; }
    int32_t GetSizeClass() const { return m_sizeClass; }
    CTexture* GetOutputTexture() { return GetRenderTargetTexture(m_output); }
    void ReleaseOutput() { ReleaseRenderTarget(m_output); }

private:
    CShader* m_program = nullptr;
    int32_t m_sizeClass;
    RenderTargetHolder m_output;
    gfx::Ref<gfx::ShaderResourceView> m_stencilView;
    CScreenRender* m_input = nullptr;
};

// Constructed with the chain, never drawn.
class CSimpleSSAORender : public CPostRenderBase {
public:
    explicit CSimpleSSAORender(int32_t sizeClass) : m_sizeClass(sizeClass) { InitCommon(); }
    int32_t GetSizeClass() const { return m_sizeClass; }

private:
    int32_t m_sizeClass;
};

// Copies a texture into a pooled target; the anti-aliasing uses it when it
// is asked to read and write one image. Other copy passes derive from it.
class CSMAACopy : public CPostRenderBase {
public:
    CSMAACopy();
    ~CSMAACopy() override;

    // Finds "SMAACopy" and creates the rasterizer state.
    void LoadShaders();
    // Draws `source` into the holder's target, then gives the target back.
    // False, drawing nothing, without the program, the target or a source.
    bool Copy(CContext& context, RenderTargetHolder& holder, CTexture* source);
    CShader* GetProgram() const { return m_program; }

protected:
    CShader* m_program = nullptr;
    CRasterizerState m_rasterizer;
};

// The anti-aliasing's lookup textures, rows of 320 and 64 bytes.
extern const uint8_t kSmaaAreaBytes[179200];
extern const uint8_t kSmaaSearchBytes[1024];

// Morphological anti-aliasing in three passes (edges, blending weights,
// neighbourhood blending); the options switch it.
class CSMAARender : public CPostRenderBase {
public:
    static constexpr int32_t kPresetCount = 4;
    static constexpr int32_t kPassCount = 4;
    static constexpr int32_t kWeightPass = 2;
    static constexpr int32_t kBlendPass = 3;
    static constexpr uint32_t kTriangleVertexBytes = 20;
    static const float kTriangleVertices[15];
    static constexpr uint32_t kAreaWidth = 160, kAreaHeight = 560, kAreaPitch = 320, kAreaFormat = 49;
    static constexpr uint32_t kSearchWidth = 64, kSearchHeight = 16, kSearchPitch = 64, kSearchFormat = 61;

    CSMAARender();
    ~CSMAARender() override;

    // The chain's step: `source` in place with the stored settings.
    void Render(CContext& context, CTexture* source) override
    {
        Render(context, source, source, m_preset, m_edgeMode);
    }
    void Render(CContext& context, CTexture* source, CTexture* destination, int32_t preset, int32_t edgeMode);

    // Program `preset` x 4 + `pass` (null outside the table).
    CShader* GetProgram(int32_t index) const;
    CBuffer* GetTriangle() const { return m_triangle.get(); }
    CTexture* GetAreaTexture() const { return m_areaTex.get(); }
    CTexture* GetSearchTexture() const { return m_searchTex.get(); }
    CTexture* GetEdgesTexture() { return GetRenderTargetTexture(m_edges); }
    CTexture* GetWeightsTexture() { return GetRenderTargetTexture(m_weights); }
    CTexture* GetStencilTexture() { return GetRenderTargetTexture(m_stencil); }
    RenderTargetHolder& GetCopyHolder() { return m_copyTarget; }
    const CDepthState& GetEdgesDepthState() const { return m_edgesDepth; }
    const CDepthState& GetWeightsDepthState() const { return m_weightsDepth; }
    const CDepthState& GetBlendDepthState() const { return m_blendDepth; }
    const CRasterizerState& GetRasterizerA() const { return m_rasterizerA; }
    const CRasterizerState& GetRasterizerB() const { return m_rasterizerB; }
    CSMAACopy& GetCopy() { return m_copy; }

    uint8_t m_enabled = 1;
    int32_t m_preset = 0;
    // 1 luma edges, 0 colour edges.
    int32_t m_edgeMode = 1;

private:
    struct Step {
        CTexture* target;
        CShader* program;
        const CDepthState* depth;
        bool clearDepth;
    };
    void Begin(CContext& context, const Step& step);

    std::unique_ptr<CBuffer> m_triangle;
    CShader* m_programs[kPresetCount * kPassCount] = {};
    RenderTargetHolder m_stencil{0, 45};
    RenderTargetHolder m_edges{0, 28};
    RenderTargetHolder m_weights{0, 28};
    RenderTargetHolder m_copyTarget{0, 28};
    std::unique_ptr<CTexture> m_areaTex;
    std::unique_ptr<CTexture> m_searchTex;
    CRasterizerState m_rasterizerA;
    CRasterizerState m_rasterizerB;
    CDepthState m_edgesDepth;
    CDepthState m_weightsDepth;
    CDepthState m_blendDepth;
    CSMAACopy m_copy;
};

class CColorFilterRender : public CPostRenderBase {
public:
    static constexpr int32_t kFilterCount = 14;
    static constexpr int32_t kBrightness = 9;
    static constexpr int32_t kEmboss = 10;
    static constexpr int32_t kContrast = 11;

    explicit CColorFilterRender(int32_t sizeClass);
    int32_t GetSizeClass() const { return m_sizeClass; }

    // Selects filter `type` and fills its 4 x 4 matrix: types 9, 10 and 11
    // are computed from the brightness, emboss and contrast values, every
    // other type 0..13 comes from the filter table. Types outside 0..13
    // change nothing.
    void SetFilter(int32_t type);
    const float* GetMatrix() const { return m_matrix; }
    // Overwrites entry `type` (1..13) of the filter table (tests); entry 0
    // stays the identity. The table starts as ColorFilterMatrixTable.
    static void SetFilterTableEntry(int32_t type, const float (&matrix)[16]);

    // The filter of `source` into the output target.
    void Render(CContext& context, CTexture* source) override;
    CTexture* GetOutputTexture() { return GetRenderTargetTexture(m_output); }

    int32_t m_filterType = 0;
    float m_brightness = 0.7f;
    float m_emboss = 0.9f;
    float m_contrast = 2.0f;

private:
    CShader* m_program = nullptr;
    int32_t m_sizeClass;
    RenderTargetHolder m_output;
    float m_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The colour target of the depth pre-pass.
class CPreDepthRender : public CPostRenderBase {
public:
    explicit CPreDepthRender(int32_t sizeClass);
    int32_t GetSizeClass() const { return m_sizeClass; }

    // Its colour target with the depth view of `depth`, whole screen.
    void Begin(CContext& context, CTexture* depth);
    CTexture* GetTarget() { return GetRenderTargetTexture(m_target); }

private:
    int32_t m_sizeClass;
    RenderTargetHolder m_target;
};

// A full-screen picture over the result; not a pass of the chain.
class CSimpleTextureRender {
public:
    CSimpleTextureRender();
    virtual ~CSimpleTextureRender();
    CSimpleTextureRender(const CSimpleTextureRender&) = delete;
    CSimpleTextureRender& operator=(const CSimpleTextureRender&) = delete;

    bool HasSpriteRenderer() const { return m_sprite != nullptr; }
    // Not owned (the texture cache keeps it); null clears it.
    void SetPicture(CTexture* picture) { m_picture = picture; }
    CTexture* GetPicture() const { return m_picture; }
    // Stretches the picture over the bound target; nothing without one.
    void Render(CContext& context);

private:
    std::unique_ptr<SpriteRenderer> m_sprite;
    CTexture* m_picture = nullptr;
};

} // namespace pel
