#include "render/texture/ctexture.h"

#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "render/device/ccontext.h"
#include "render/device/cdevice.h"

namespace pel {

namespace {

struct Cache {
    std::mutex mutex;
    std::map<std::string, CTexture*> map;
    CTexture* fallback = nullptr;
};

Cache& GetCache()
{
    static Cache cache;
    return cache;
}

constexpr DepthFormatRow kDepthFormats[] = {
    {55, 53, 56, 56},
    {45, 44, 46, 47},
    {40, 39, 41, 41},
    {20, 19, 21, 22},
};

} // namespace

bool FindDepthFormat(uint32_t format, DepthFormatRow* row)
{
    for (const DepthFormatRow& r : kDepthFormats) {
        if (r.depth == format) {
            if (row) *row = r;
            return true;
        }
    }
    return false;
}

CTexture::~CTexture()
{
    {
        Cache& c = GetCache();
        std::lock_guard<std::mutex> lock(c.mutex);
        c.map.erase(m_name);
        if (c.fallback == this) {
            c.fallback = nullptr;
        }
    }
    ReleaseViews();
}

void CTexture::ReleaseViews()
{
    m_resourceView.reset();
    m_depthView.reset();
    m_readOnlyDepthView.reset();
    m_targetView.reset();
    m_texture.reset();
}

gfx::HResult CTexture::CreateTarget(uint32_t width, uint32_t height, uint32_t format, const std::string& name)
{
    m_width = width;
    m_height = height;
    m_format = format;
    CDevice* device = CDevice::GetInstance();
    gfx::Device* dev = GetGfxDevice();
    if (!device || !dev) {
        return gfx::kFail;
    }
    DepthFormatRow depth{};
    const bool isDepth = FindDepthFormat(format, &depth);
    const bool multisampled = device->m_sampleCount >= 2;

    gfx::TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = static_cast<gfx::Format>(isDepth ? depth.resource : format);
    desc.sample = gfx::SampleDesc{device->m_sampleCount, device->m_sampleQuality};
    desc.usage = gfx::Usage::Default;
    desc.bindFlags = gfx::kBindShaderResource | (isDepth ? gfx::kBindDepthStencil : gfx::kBindRenderTarget);
    gfx::HResult r = dev->CreateTexture2D(desc, nullptr, &m_texture);
    if (gfx::Failed(r)) {
        device->ReportError(r, "CreateTexture2D");
        ReleaseViews();
        return r;
    }
    const gfx::ViewDimension dim = multisampled ? gfx::ViewDimension::Texture2DMS : gfx::ViewDimension::Texture2D;
    gfx::ShaderViewDesc srv;
    srv.dimension = dim;
    srv.mipLevels = 1;
    if (isDepth) {
        gfx::DepthViewDesc dsv;
        dsv.format = static_cast<gfx::Format>(format);
        dsv.dimension = dim;
        r = dev->CreateDepthStencilView(m_texture, &dsv, &m_depthView);
        if (gfx::Succeeded(r)) {
            dsv.flags = gfx::kDepthViewReadOnlyDepth;
            r = dev->CreateDepthStencilView(m_texture, &dsv, &m_readOnlyDepthView);
        }
        if (gfx::Failed(r)) {
            device->ReportError(r, "CreateDepthStencilView");
            ReleaseViews();
            return r;
        }
        srv.format = static_cast<gfx::Format>(m_depthAspect == 0   ? depth.depthView
                                              : m_depthAspect == 1 ? depth.stencilView
                                                                   : depth.resource);
    } else {
        gfx::TargetViewDesc rtv;
        rtv.format = static_cast<gfx::Format>(format);
        rtv.dimension = dim;
        r = dev->CreateRenderTargetView(m_texture, &rtv, &m_targetView);
        if (gfx::Failed(r)) {
            ReleaseViews();
            return r;
        }
        srv.format = static_cast<gfx::Format>(format);
    }
    r = dev->CreateShaderResourceView(m_texture, &srv, &m_resourceView);
    if (gfx::Failed(r)) {
        ReleaseViews();
        return r;
    }
    m_name = name;
    RegisterTexture(this);
    return r;
}

void CTexture::BindPixelShader(CContext& context, uint32_t slot) const
{
    context.GetContext()->SetShaderResources(gfx::ShaderStage::Pixel, slot, 1, &m_resourceView);
}

CTexture* FindTexture(const std::string& name)
{
    Cache& c = GetCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.map.find(name);
    return it != c.map.end() ? it->second : c.fallback;
}

void RegisterTexture(CTexture* texture)
{
    if (!texture) return;
    Cache& c = GetCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.map.emplace(texture->m_name, texture);
}

void RegisterTextureName(CTexture* texture, const std::string& name)
{
    if (!texture) return;
    Cache& c = GetCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.map.erase(texture->m_name);
    texture->m_name = name;
    c.map.emplace(name, texture);
}

void SetTextureFallback(CTexture* texture)
{
    Cache& c = GetCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.fallback = texture;
}

CTexture* GetTextureFallback()
{
    Cache& c = GetCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.fallback;
}

void DestroyAllTextures()
{
    Cache& c = GetCache();
    std::vector<CTexture*> list;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        for (auto& [name, texture] : c.map) {
            list.push_back(texture);
        }
    }
    for (CTexture* t : list) {
        delete t;
    }
    std::lock_guard<std::mutex> lock(c.mutex);
    c.map.clear();
}

CTexture* CreateTextureFromFile(const std::string& fileName)
{
    return new (std::nothrow) CTexture(CTexture::Source::File, fileName);
}

CTexture* CreateTextureFromPng(const void* /*bytes*/, uint32_t /*size*/, const char* name)
{
    return new (std::nothrow) CTexture(CTexture::Source::Png, name ? name : "");
}

CTexture* CreateTextureFromDds(const void* /*bytes*/, uint32_t /*size*/, const char* name)
{
    return new (std::nothrow) CTexture(CTexture::Source::Dds, name ? name : "");
}

} // namespace pel
