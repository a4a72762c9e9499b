// 2-D textures: the texture cache, targets, loading PNG, JPEG and DDS files, and naming.
#include "render/texture/ctexture.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include <lodepng.h>
#include <stb_image.h>

#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/texture/ddsreader.h"
#include "render/texture/pixelformat.h"
#include "storage/resource/loosefile.h"
#include "storage/resource/resbuffer.h"
#include "sys/string/strconv.h"

namespace pel {

namespace {

// Creates 2-D textures from pixels, image files or as render and depth targets, and keeps a
// process-wide table from names to textures. The PNG and JPEG loaders decode to rows of pixels and
// go through Create2D to CreateWith, while the DDS loader builds its own device texture. Both
// routes end in Adopt, which swaps in the finished resources and registers the texture.
// CreateTarget fills the members directly and registers last. One mutex guards the map and the
// fallback pointer, and the destructor takes it too, so no texture may be deleted while it is
// held.
struct Cache {
    std::mutex mutex;
    std::map<std::string, CTexture*> map;
    CTexture* fallback = nullptr;
};

Cache& GetCache()
{
    // A function-local static is built on first use, with thread-safe initialization, so a texture
    // made during static initialization still finds a constructed map and mutex.
    static Cache cache;
    return cache;
}

// A duplicate that never got the entry must not take the live texture's
// name with it.
void EraseIfHeld(Cache& c, const CTexture* texture)
{
    // The caller must hold the mutex. The lookup uses the current m_name, so this has to run
    // before a rename, or the old entry would stay behind.
    auto it = c.map.find(texture->m_name);
    if (it != c.map.end() && it->second == texture) {
        c.map.erase(it);
    }
}

std::string FileStem(const char* name)
{
    // The name must not be null, since a std::string cannot be built from a null pointer; Adopt
    // tests for that before calling.
    std::string stem = name;
    SplitFileExtension(stem);
    return stem;
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    // Only a is lowered, so b must be given in lower case: ".PNG" matches ".png", but nothing
    // could match a b of ".PNG". Comparing lengths first keeps a[i] in range.
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        // The cast matters because std::tolower is undefined for negative values, which a plain
        // char above 127 can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
}

// The position in this table is the render-target format number that ToDxgiFormat takes, so
// inserting or reordering entries changes what existing numbers mean.
constexpr uint32_t kTargetFormats[] = {61, 49, 28, 54, 34, 41, 16, 45, 40, 20, 46, 21};

// Columns follow DepthFormatRow: depth, resource, depth view, stencil view. Format 45, for
// example, gets a resource of format 44, which can be read through 46 for depth or 47 for stencil.
// The rows for 55 and 40 repeat the depth view in the last column, so either aspect gives the same
// view there.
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
            // The row may be null when the caller only asks whether the format is a depth format.
            // On a miss it is left untouched.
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
        // The inner scope ends the lock before ReleaseViews, so device objects are released
        // without holding up other threads' lookups.
        std::lock_guard<std::mutex> lock(c.mutex);
        EraseIfHeld(c, this);
        // Without this, FindTexture would go on returning the deleted texture for names it does
        // not know.
        if (c.fallback == this) {
            c.fallback = nullptr;
        }
    }
    ReleaseViews();
}

void CTexture::ReleaseViews()
{
    // Drops the device objects only. Name, size, format and cache entry stay as they are, so the
    // caller must deal with those itself.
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
    // For a colour format the row stays zeroed and is not read; isDepth picks the branch from here
    // on.
    DepthFormatRow depth{};
    const bool isDepth = FindDepthFormat(format, &depth);
    const bool multisampled = device->m_sampleCount >= 2;

    gfx::TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    // A depth target is created in the row's resource format rather than the depth format itself,
    // because the depth view and the shader view below interpret the same memory in different
    // formats.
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
    // The view dimension has to agree with the sample count of the resource, so all views of this
    // target share the one value.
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
            // The same description is reused with one flag added. A read-only depth view lets the
            // target stay bound for depth testing while shaders sample it.
            dsv.flags = gfx::kDepthViewReadOnlyDepth;
            r = dev->CreateDepthStencilView(m_texture, &dsv, &m_readOnlyDepthView);
        }
        if (gfx::Failed(r)) {
            device->ReportError(r, "CreateDepthStencilView");
            ReleaseViews();
            return r;
        }
        // m_depthAspect is read only here, so it must be set before CreateTarget; changing it
        // later does not alter the view. With format 45, aspect 0 gives view format 46 and aspect
        // 1 gives 47.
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
    // Naming and registering come after the last step that can fail, so a half-built target is not
    // put in the cache. RegisterTexture reads m_name, hence the order.
    m_name = name;
    RegisterTexture(this);
    return r;
}

void CTexture::BindPixelShader(CContext& context, uint32_t slot) const
{
    // A texture without resources passes an empty view, just as UnbindPixelShaderSlot0 does on
    // purpose.
    context.GetContext()->SetShaderResources(gfx::ShaderStage::Pixel, slot, 1, &m_resourceView);
}

CTexture* FindTexture(const std::string& name)
{
    Cache& c = GetCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.map.find(name);
    // A miss looks like a hit to the caller, because the fallback is returned instead; the result
    // is null only when no fallback is set either. The lock covers the lookup and not the later
    // use, so the texture must be kept alive by other means.
    return it != c.map.end() ? it->second : c.fallback;
}

void RegisterTexture(CTexture* texture)
{
    if (!texture) return;
    Cache& c = GetCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    // The name must be set beforehand. If another texture already holds it, emplace does nothing:
    // this one stays usable through its pointer but cannot be found by name.
    c.map.emplace(texture->m_name, texture);
}

void RegisterTextureName(CTexture* texture, const std::string& name)
{
    if (!texture) return;
    Cache& c = GetCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    // The order is erase, rename, insert, all under one lock. Renaming "a" to "b" while another
    // texture holds "b" removes the entry "a" and leaves "b" with its holder, so the renamed
    // texture then has no entry.
    EraseIfHeld(c, texture);
    texture->m_name = name;
    c.map.emplace(name, texture);
}

void SetTextureFallback(CTexture* texture)
{
    Cache& c = GetCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    // The pointer is borrowed, and null switches the fallback off.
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
    // The pointers are copied out first because each delete below locks the mutex and erases from
    // the map. Deleting inside the loop over the map would deadlock and invalidate the iterator.
    // Textures without an entry, such as duplicates of a name, are not in the list and remain
    // their owner's to delete.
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

CTexture* LoadTextureFile(const std::string& path)
{
    auto* t = new (std::nothrow) CTexture();
    // Load returns nothing, so a caller learns whether it worked by checking for a resource view
    // on the returned texture.
    if (t) t->Load(path);
    return t;
}

CTexture* LoadPngTexture(const void* bytes, std::size_t size, const char* name)
{
    auto* t = new (std::nothrow) CTexture();
    if (t) t->LoadPng(bytes, size, name);
    return t;
}

CTexture* LoadDdsTexture(const void* bytes, std::size_t size, const char* name)
{
    auto* t = new (std::nothrow) CTexture();
    if (t) t->LoadDds(bytes, size, name);
    return t;
}

CTexture* CreateTextureFromPixels(const void* pixels, std::size_t size, uint32_t rowPitch, uint32_t width,
                                  uint32_t height, uint32_t format, const char* name)
{
    // release() passes ownership to the caller, who gets the same object that the unique_ptr
    // variant would have managed.
    return MakeTextureFromPixels(pixels, size, rowPitch, width, height, format, name).release();
}

std::unique_ptr<CTexture> MakeTextureFromPixels(const void* pixels, std::size_t size, uint32_t rowPitch,
                                                uint32_t width, uint32_t height, uint32_t format, const char* name)
{
    std::unique_ptr<CTexture> t(new (std::nothrow) CTexture());
    if (t) t->CreateFromPixels(pixels, size, rowPitch, width, height, format, name);
    return t;
}

uint32_t ToDxgiFormat(uint32_t number)
{
    // Number 0 gives 61, number 11 gives 21, and 12 or more gives 0.
    return number < std::size(kTargetFormats) ? kTargetFormats[number] : 0;
}

std::string GetFileExtension(const std::string& path)
{
    // The search spans the whole path: "a.b.PNG" gives ".PNG", while "dir.x/file" gives ".x/file",
    // which Load matches to no decoder.
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

void UnbindPixelShaderSlot0(CContext& context)
{
    // The call takes an array of views, so one empty reference stands for an array of length one
    // that clears the slot.
    const gfx::Ref<gfx::ShaderResourceView> none;
    context.GetContext()->SetShaderResources(gfx::ShaderStage::Pixel, 0, 1, &none);
}

void CTexture::Adopt(gfx::Ref<gfx::Texture2D> texture, gfx::Ref<gfx::ShaderResourceView> view, uint32_t width,
                     uint32_t height, uint32_t format, const char* name)
{
    // Callers come here only once both new objects exist, so the old resources are given up at the
    // last moment. Views left from an earlier use as a target go as well.
    ReleaseViews();
    m_texture = std::move(texture);
    m_resourceView = std::move(view);
    m_width = width;
    m_height = height;
    m_format = format;
    Cache& c = GetCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    // A name already set survives reloading, so the texture keeps its identity in the cache. The
    // mutex is taken here, so Adopt must not be called with it held.
    if (m_name.empty() && name) {
        m_name = FileStem(name);
    }
    c.map.emplace(m_name, this);
}

gfx::HResult CTexture::CreateWith(const void* data, std::size_t size, uint64_t rowPitch, uint32_t width,
                                  uint32_t height, uint32_t format, const char* name)
{
    gfx::Device* dev = GetGfxDevice();
    if (!dev) return gfx::kFail;
    gfx::SubresourceData init;
    if (data) {
        // Pixel data is outside input: never hand the device fewer bytes
        // than the rows it reads.
        const uint64_t rows = TextureRowCount(format, height);
        // Dividing the size avoids an overflow that multiplying pitch by rows could cause. With 4
        // rows of 256 bytes, 1000 bytes are refused because 1000 / 4 is 250, and 1024 bytes pass.
        if (rowPitch == 0 || rowPitch > UINT32_MAX || (rows != 0 && rowPitch > size / rows)) {
            return gfx::kInvalidArg;
        }
        // The third value is the slice pitch, which matters only for 3-D textures, so clamping it
        // to 32 bits does not affect what is read here.
        init = gfx::SubresourceData{data, static_cast<uint32_t>(rowPitch),
                                    static_cast<uint32_t>(size > UINT32_MAX ? UINT32_MAX : size)};
    }
    gfx::TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = static_cast<gfx::Format>(format);
    desc.usage = gfx::Usage::Default;
    desc.bindFlags = gfx::kBindShaderResource;
    // Both new objects live in locals until Adopt, so an early return releases them and leaves the
    // member texture in place.
    gfx::Ref<gfx::Texture2D> texture;
    gfx::HResult r = dev->CreateTexture2D(desc, data ? &init : nullptr, &texture);
    if (gfx::Failed(r)) return r;
    gfx::ShaderViewDesc srv;
    srv.format = desc.format;
    srv.dimension = gfx::ViewDimension::Texture2D;
    srv.mostDetailedMip = 0;
    srv.mipLevels = 1;
    gfx::Ref<gfx::ShaderResourceView> view;
    r = dev->CreateShaderResourceView(texture, &srv, &view);
    if (gfx::Failed(r)) return r;
    Adopt(std::move(texture), std::move(view), width, height, format, name);
    return r;
}

gfx::HResult CTexture::Create2D(const void* data, std::size_t size, uint32_t width, uint32_t height, uint32_t format,
                                const char* name)
{
    return CreateWith(data, size, TextureBlockRowPitch(format, width), width, height, format, name);
}

gfx::HResult CTexture::CreateFromPixels(const void* pixels, std::size_t size, uint32_t rowPitch, uint32_t width,
                                        uint32_t height, uint32_t format, const char* name)
{
    // Padding is allowed, overlap is not: a row of 100 pixels in format 28 needs 400 bytes, so a
    // pitch of 512 passes and 396 is refused. Without pixels the pitch is not used.
    if (pixels && rowPitch < TextureBlockRowPitch(format, width)) return gfx::kInvalidArg;
    return CreateWith(pixels, size, rowPitch, width, height, format, name);
}

void CTexture::UpdateContents(CContext& context, const void* pixels)
{
    if (!m_texture || !pixels) return;
    const uint64_t pitch = TextureBlockRowPitch(m_format, m_width);
    if (pitch == 0 || pitch > UINT32_MAX) return;
    // The null box selects the whole of subresource 0. No size is passed along, so the pitch and
    // row count follow from the recorded format and dimensions, and the buffer must match them.
    context.GetContext()->UpdateSubresource(m_texture, 0, nullptr, pixels, static_cast<uint32_t>(pitch), 0);
}

void CTexture::Load(const std::string& path)
{
    const std::string ext = GetFileExtension(path);
    // The decoder is chosen before the file is opened, so an unsupported extension costs no read.
    gfx::HResult (CTexture::*decode)(const void*, std::size_t, const char*) = nullptr;
    if (EqualsNoCase(ext, ".png")) {
        decode = &CTexture::LoadPng;
    } else if (EqualsNoCase(ext, ".dds")) {
        decode = &CTexture::LoadDds;
    } else if (EqualsNoCase(ext, ".jpg") || EqualsNoCase(ext, ".jpeg")) {
        decode = &CTexture::LoadJpeg;
    } else {
        return;
    }
    uint64_t size = 0;
    uint8_t* bytes = ReadLooseFile(path, &size);
    if (!bytes) return;
    (this->*decode)(bytes, static_cast<std::size_t>(size), path.c_str());
    // The buffer belongs to Load and is freed whatever the decoder returned. That works because
    // the device copies initial data during creation, so nothing points into the buffer
    // afterwards.
    FreeResourceBuffer(bytes);
}

gfx::HResult CTexture::LoadPng(const void* bytes, std::size_t size, const char* name)
{
    // The colour type is the byte at 25, inside the header chunk.
    if (!bytes || size < 26) return gfx::kInvalidArg;
    const auto* p = static_cast<const uint8_t*>(bytes);
    // PNG stores width and height big-endian at bytes 16 to 23; 00 00 02 00 reads as 512. Checking
    // them before decoding stops a tiny file from asking for a huge pixel buffer.
    const uint32_t headerWidth = uint32_t{p[16]} << 24 | uint32_t{p[17]} << 16 | uint32_t{p[18]} << 8 | p[19];
    const uint32_t headerHeight = uint32_t{p[20]} << 24 | uint32_t{p[21]} << 16 | uint32_t{p[22]} << 8 | p[23];
    if (headerWidth > gfx::kMaxTextureSize || headerHeight > gfx::kMaxTextureSize) return gfx::kInvalidArg;
    // Grey (0) stays one channel; everything else, grey with alpha (4)
    // included, becomes RGBA with grey copied into red, green and blue.
    const bool grey = p[25] == 0;
    std::vector<unsigned char> pixels;
    unsigned width = 0;
    unsigned height = 0;
    lodepng::decode(pixels, width, height, p, size, grey ? LCT_GREY : LCT_RGBA, 8);
    if (width == 0 || height == 0) return gfx::kInvalidArg;
    // The format must agree with the decoded layout: one byte per pixel for 61, four for 28. Rows
    // are then tightly packed, which is the pitch Create2D computes.
    return Create2D(pixels.empty() ? nullptr : pixels.data(), pixels.size(), width, height, grey ? 61u : 28u, name);
}

gfx::HResult CTexture::LoadJpeg(const void* bytes, std::size_t size, const char* name)
{
    // stb_image takes the length as an int, so larger sizes are refused before the casts below.
    if (!bytes || size == 0 || size > INT32_MAX) return gfx::kInvalidArg;
    const auto* p = static_cast<const stbi_uc*>(bytes);
    int w = 0;
    int h = 0;
    int comp = 0;
    // This reads the dimensions without decoding the pixels, so oversized images are turned away
    // before their memory is allocated.
    if (!stbi_info_from_memory(p, static_cast<int>(size), &w, &h, &comp) || w <= 0 || h <= 0 ||
        w > static_cast<int>(gfx::kMaxTextureSize) || h > static_cast<int>(gfx::kMaxTextureSize)) {
        return gfx::kInvalidArg;
    }
    // The final 4 forces four channels in the output. comp still reports the file's own channel
    // count, so the size below uses 4 and not comp.
    stbi_uc* pixels = stbi_load_from_memory(p, static_cast<int>(size), &w, &h, &comp, 4);
    if (!pixels) return gfx::kInvalidArg;
    const gfx::HResult r = Create2D(pixels, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4,
                                    static_cast<uint32_t>(w), static_cast<uint32_t>(h), 28, name);
    // The pixels come from stb_image and must go back to it, on failure as well as success.
    stbi_image_free(pixels);
    return r;
}

gfx::HResult CTexture::LoadDds(const void* bytes, std::size_t size, const char* name)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    DdsImage img;
    if (!ReadDds(p, size, gfx::kMaxTextureSize, &img)) return gfx::kInvalidArg;
    gfx::Device* dev = GetGfxDevice();
    if (!dev) return gfx::kFail;
    std::vector<gfx::SubresourceData> init;
    init.reserve(img.subresources.size());
    for (const DdsSubresource& s : img.subresources) {
        // These entries point into the caller's bytes, which must stay valid until CreateTexture2D
        // returns. ReadDds lists all mips of one slice before the next slice, the order the device
        // expects.
        init.push_back(gfx::SubresourceData{p + s.offset, s.rowPitch, s.byteSize});
    }
    gfx::TextureDesc desc;
    desc.width = img.width;
    desc.height = img.height;
    desc.mipLevels = img.mipLevels;
    desc.arraySize = img.arraySize;
    desc.format = static_cast<gfx::Format>(img.format);
    desc.usage = gfx::Usage::Default;
    desc.bindFlags = gfx::kBindShaderResource;
    desc.miscFlags = img.cube ? uint32_t{gfx::kMiscTextureCube} : 0u;
    gfx::Ref<gfx::Texture2D> texture;
    gfx::HResult r = dev->CreateTexture2D(desc, init.data(), &texture);
    if (gfx::Failed(r) || !texture) return gfx::Failed(r) ? r : gfx::kFail;
    gfx::ShaderViewDesc srv;
    srv.format = desc.format;
    // arraySize counts faces here, since ReadDds has already multiplied by six. One cube has 6 and
    // gets a cube view; two cubes have 12 and are viewed as a 2-D array.
    srv.dimension = img.cube && img.arraySize == 6 ? gfx::ViewDimension::TextureCube
                    : img.arraySize > 1            ? gfx::ViewDimension::Texture2DArray
                                                   : gfx::ViewDimension::Texture2D;
    srv.mipLevels = img.mipLevels;
    gfx::Ref<gfx::ShaderResourceView> view;
    r = dev->CreateShaderResourceView(texture, &srv, &view);
    if (gfx::Failed(r) || !view) return gfx::Failed(r) ? r : gfx::kFail;
    Adopt(std::move(texture), std::move(view), img.width, img.height, img.format, name);
    return r;
}

} // namespace pel
