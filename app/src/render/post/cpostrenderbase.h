#pragma once

#include <cstdint>


namespace pel {

class CTexture;

// Base of the full-screen passes of the post chain. Drawing and the
// passes' targets come with the renderer; until then a pass keeps its
// construction values and settings.
class CPostRenderBase {
public:
    CPostRenderBase() = default;
    virtual ~CPostRenderBase() = default;
    CPostRenderBase(const CPostRenderBase&) = delete;
    CPostRenderBase& operator=(const CPostRenderBase&) = delete;

    virtual void Render(void* /*context*/, CTexture* /*source*/) {}
};

// The two-pass blur.
class CBlurRender : public CPostRenderBase {
public:
    CBlurRender(int32_t sizeClass, int32_t format) : m_format(format), m_sizeClass(sizeClass) {}

    int32_t GetFormat() const { return m_format; }
    int32_t GetSizeClass() const { return m_sizeClass; }

    float m_spread = 4.0f;
    float m_falloff = 0.01f;

private:
    int32_t m_format;
    int32_t m_sizeClass;
};

// A shader view of the scene depth's stencil; 0 is none.
using StencilViewHandle = uint64_t;

// The scene targets and the composite into the back buffer; the bloom
// reads its scene colour target.
class CScreenRender : public CPostRenderBase {
public:
    explicit CScreenRender(int32_t sizeClass) : m_sizeClass(sizeClass) {}

    // A new stencil view of the scene depth target, replacing the old one.
    void CreateStencilView();
    StencilViewHandle GetStencilView() const { return m_stencilView; }

    int32_t GetSizeClass() const { return m_sizeClass; }

    // Composite parameters.
    float m_param0 = 0.25f;
    float m_param1 = 0.9f;
    float m_param1Add = 0.0f;
    float m_param2 = 2.5f;
    float m_param3 = 2.5f;
    float m_param4 = 1.2f;
    // 1 draws the blurred copy of the scene (the depth-of-field option).
    int32_t m_shaderVariant = 1;

private:
    int32_t m_sizeClass;
    StencilViewHandle m_stencilView = 0;
};

// The bright pass of the glow.
class CBloomRender : public CPostRenderBase {
public:
    explicit CBloomRender(int32_t sizeClass) : m_sizeClass(sizeClass) {}

    // The screen render whose scene colour target it reads; not owned.
    void SetInput(CScreenRender* screen) { m_input = screen; }
    CScreenRender* GetInput() const { return m_input; }
    int32_t GetSizeClass() const { return m_sizeClass; }

private:
    int32_t m_sizeClass;
    CScreenRender* m_input = nullptr;
};

class CSimpleSSAORender : public CPostRenderBase {
public:
    explicit CSimpleSSAORender(int32_t sizeClass) : m_sizeClass(sizeClass) {}
    int32_t GetSizeClass() const { return m_sizeClass; }

private:
    int32_t m_sizeClass;
};

// Anti-aliasing; the options switch it.
class CSMAARender : public CPostRenderBase {
public:
    CSMAARender() = default;

    uint8_t m_enabled = 0;
    int32_t m_mode = 0;
    uint8_t m_flag = 0;
};

class CColorFilterRender : public CPostRenderBase {
public:
    static constexpr int32_t kFilterCount = 14;
    static constexpr int32_t kBrightness = 9;
    static constexpr int32_t kEmboss = 10;
    static constexpr int32_t kContrast = 11;

    explicit CColorFilterRender(int32_t sizeClass) : m_sizeClass(sizeClass) {}
    int32_t GetSizeClass() const { return m_sizeClass; }

    // Selects filter `type` and fills its 4 x 4 matrix: types 9, 10 and 11
    // are computed from the brightness, emboss and contrast values, every
    // other type 0..13 comes from the filter table. Types outside 0..13
    // change nothing.
    void SetFilter(int32_t type);
    const float* GetMatrix() const { return m_matrix; }
    // Entry `type` (0..13) of the filter table; entry 0 stays the identity.
    // Until the static tables fill them every entry is the identity.
    static void SetFilterTableEntry(int32_t type, const float (&matrix)[16]);

    int32_t m_filterType = 0;
    float m_brightness = 0.0f;
    float m_emboss = 0.0f;
    float m_contrast = 0.0f;

private:
    int32_t m_sizeClass;
    float m_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The colour target of the depth pre-pass.
class CPreDepthRender : public CPostRenderBase {
public:
    explicit CPreDepthRender(int32_t sizeClass) : m_sizeClass(sizeClass) {}
    int32_t GetSizeClass() const { return m_sizeClass; }

private:
    int32_t m_sizeClass;
};

// A full-screen picture over the result; not a pass of the chain.
class CSimpleTextureRender {
public:
    CSimpleTextureRender();
    virtual ~CSimpleTextureRender();
    CSimpleTextureRender(const CSimpleTextureRender&) = delete;
    CSimpleTextureRender& operator=(const CSimpleTextureRender&) = delete;

    bool HasSpriteRenderer() const { return m_spriteRenderer; }

    CTexture* m_picture = nullptr;

private:
    // The sprite renderer comes with the sprite batch; its place is kept.
    bool m_spriteRenderer = false;
};

} // namespace pel
