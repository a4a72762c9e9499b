#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/gfxdevice.h"

namespace pel {

class CContext;

// A 2-D texture with the views the engine uses: a shader view, and a
// render-target view or writable and read-only depth views for targets.
// Decoding from files and memory is not here yet: such a texture carries
// its name and the kind of source it was made from.
class CTexture {
public:
    enum class Source { None, File, Png, Dds };

    CTexture() = default;
    CTexture(Source source, std::string name) : m_source(source), m_name(std::move(name)) {}
    // Erases the cache entry of its name, whichever texture it holds.
    virtual ~CTexture();

    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // A render target, or a depth target for a depth format, with the
    // device's sample settings; named and registered in the cache.
    gfx::HResult CreateTarget(uint32_t width, uint32_t height, uint32_t format, const std::string& name);
    void BindPixelShader(CContext& context, uint32_t slot) const;

    Source GetSource() const { return m_source; }
    const std::string& GetName() const { return m_name; }

    Source m_source = Source::None;
    std::string m_name;
    gfx::Ref<gfx::ShaderResourceView> m_resourceView;
    gfx::Ref<gfx::DepthStencilView> m_depthView;
    gfx::Ref<gfx::DepthStencilView> m_readOnlyDepthView;
    gfx::Ref<gfx::RenderTargetView> m_targetView;
    gfx::Ref<gfx::Texture2D> m_texture;
    uint32_t m_format = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_depthAspect = 0; // 0 depth, 1 stencil

private:
    void ReleaseViews();
};

// The depth format's resource, depth-aspect and stencil-aspect view
// formats; false for a format that is no depth format.
struct DepthFormatRow {
    uint32_t depth, resource, depthView, stencilView;
};
bool FindDepthFormat(uint32_t format, DepthFormatRow* row);

// The texture cache: names to textures (not owned), one mutex, a fallback.
// Registering a name that is present keeps the existing entry.
CTexture* FindTexture(const std::string& name);
void RegisterTexture(CTexture* texture);
void RegisterTextureName(CTexture* texture, const std::string& name);
void SetTextureFallback(CTexture* texture);
CTexture* GetTextureFallback();
// Deletes every texture in the cache and empties it (device destruction).
void DestroyAllTextures();

// Each returns a new texture (null only when memory runs out); the caller
// owns it and destroys it through its virtual destructor.
CTexture* CreateTextureFromFile(const std::string& fileName);
CTexture* CreateTextureFromPng(const void* bytes, uint32_t size, const char* name);
CTexture* CreateTextureFromDds(const void* bytes, uint32_t size, const char* name);

} // namespace pel
