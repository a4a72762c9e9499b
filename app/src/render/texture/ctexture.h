#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/gfxdevice.h"

namespace pel {

class CContext;

// A 2-D texture with the views the engine uses: a shader view, and a
// render-target view or writable and read-only depth views for targets.
// A texture that gets its resources registers itself in the texture cache.
//
// Naming: a texture decoded or made from pixels takes the file stem of the
// name it is given ("Dir/a.png" -> "a") unless it has a name already;
// targets and renames take the name unchanged.
class CTexture {
public:
    CTexture() = default;
    // Erases the cache entry of its name when that entry is this texture.
    virtual ~CTexture();

    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // Decodes a plain file (relative to the working directory, never the
    // disc image) by its extension: ".png", ".dds", ".jpg" or ".jpeg" in
    // any case. Anything else, or an unreadable file, loads nothing.
    void Load(const std::string& path);
    // Decode from memory and create; failures leave the texture unchanged.
    gfx::HResult LoadPng(const void* bytes, std::size_t size, const char* name);
    gfx::HResult LoadDds(const void* bytes, std::size_t size, const char* name);
    gfx::HResult LoadJpeg(const void* bytes, std::size_t size, const char* name);

    // A shader-readable texture with one mip. With data, rows are
    // TextureRowPitch(format, width) apart (whole 4 x 4 blocks for block
    // formats); data shorter than all rows is refused (kInvalidArg).
    gfx::HResult Create2D(const void* data, std::size_t size, uint32_t width, uint32_t height, uint32_t format,
                          const char* name);
    gfx::HResult CreatePlain(uint32_t width, uint32_t height, uint32_t format, const char* name)
    {
        return Create2D(nullptr, 0, width, height, format, name);
    }
    // The same with the caller's row pitch; refused when the pitch is
    // smaller than a row or the data shorter than all rows.
    gfx::HResult CreateFromPixels(const void* pixels, std::size_t size, uint32_t rowPitch, uint32_t width,
                                  uint32_t height, uint32_t format, const char* name);

    // A render target, or a depth target for a depth format, with the
    // device's sample settings; named and registered in the cache.
    gfx::HResult CreateTarget(uint32_t width, uint32_t height, uint32_t format, const std::string& name);
    void BindPixelShader(CContext& context, uint32_t slot) const;
    // Overwrites mip 0 from rows TextureRowPitch(format, width) apart; the
    // caller supplies all rows. Game thread.
    void UpdateContents(CContext& context, const void* pixels);

    const std::string& GetName() const { return m_name; }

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
    // Takes a new resource and view, names itself and registers.
    void Adopt(gfx::Ref<gfx::Texture2D> texture, gfx::Ref<gfx::ShaderResourceView> view, uint32_t width,
               uint32_t height, uint32_t format, const char* name);
    gfx::HResult CreateWith(const void* data, std::size_t size, uint64_t rowPitch, uint32_t width, uint32_t height,
                            uint32_t format, const char* name);
};

// PSSetShaderResources of no view at slot 0.
void UnbindPixelShaderSlot0(CContext& context);

// The depth format's resource, depth-aspect and stencil-aspect view
// formats; false for a format that is no depth format.
struct DepthFormatRow {
    uint32_t depth, resource, depthView, stencilView;
};
bool FindDepthFormat(uint32_t format, DepthFormatRow* row);
// The DXGI format of a render-target format number (0 R8_UNORM ...
// 11 R32_FLOAT_X8X24_TYPELESS); 0 for other numbers.
uint32_t ToDxgiFormat(uint32_t number);
// From the last '.' to the end, dot included; "" without a dot.
std::string GetFileExtension(const std::string& path);

// The texture cache: names to textures (not owned), one mutex, a fallback.
// Registering a name that is present keeps the existing entry. Safe from
// any thread.
CTexture* FindTexture(const std::string& name);
void RegisterTexture(CTexture* texture);
// Renames a texture; its old entry goes only when it holds this texture.
void RegisterTextureName(CTexture* texture, const std::string& name);
void SetTextureFallback(CTexture* texture);
CTexture* GetTextureFallback();
// Deletes every texture in the cache and empties it (device destruction).
void DestroyAllTextures();

// Each returns a new texture (null only when memory runs out), with
// resources when the decode or creation worked; the caller owns it.
CTexture* LoadTextureFile(const std::string& path);
CTexture* LoadPngTexture(const void* bytes, std::size_t size, const char* name);
CTexture* LoadDdsTexture(const void* bytes, std::size_t size, const char* name);
CTexture* CreateTextureFromPixels(const void* pixels, std::size_t size, uint32_t rowPitch, uint32_t width,
                                  uint32_t height, uint32_t format, const char* name);
std::unique_ptr<CTexture> MakeTextureFromPixels(const void* pixels, std::size_t size, uint32_t rowPitch,
                                                uint32_t width, uint32_t height, uint32_t format, const char* name);

} // namespace pel
