// The pool of render-target textures, shared among passes by size class and format.
#include "render/manager/crtmanager.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "render/device/cdevice.h"
#include "render/texture/ctexture.h"

// Lends pooled textures to holders. GetRenderTargetTexture takes an entry from the pool on a
// holder's first use, and ReleaseRenderTarget only clears the entry's in-use flag, so entry and
// texture stay for the next taker. Holder and pool share the entry itself, which lets
// RecreateScreenTargets swap the texture under a holder; fetch the texture through the holder each
// time rather than keeping the raw pointer. The pool takes no lock of its own.
CRTManager::CRTManager() = default;

CRTManager::~CRTManager()
{
    // A holder may outlive the pool; it then holds an entry without texture.
    for (const auto& entry : m_entries) {
        entry->texture.reset();
        entry->inUse = 0;
    }
    m_entries.clear();
}

// Fractions are cut off: a 1366x767 device gives 683x383 for class 1. Without a device, classes
// 0-2 come out as 0x0 and the answer is still true.
bool CRTManager::GetClassSize(int32_t sizeClass, uint32_t& width, uint32_t& height)
{
    uint32_t w = 0, h = 0;
    if (const pel::CDevice* device = pel::CDevice::GetInstance()) {
        w = device->m_width;
        h = device->m_height;
    }
    switch (sizeClass) {
    case 0: width = w; height = h; return true;
    case 1: width = static_cast<uint32_t>(w * 0.5); height = static_cast<uint32_t>(h * 0.5); return true;
    case 2: width = static_cast<uint32_t>(w * 0.25); height = static_cast<uint32_t>(h * 0.25); return true;
    case 3: width = height = 1024; return true;
    case 4: width = height = 512; return true;
    case 5: width = height = 256; return true;
    default: return false;
    }
}

pel::CTexture* CRTManager::CreateTargetTexture(int32_t sizeClass, int32_t format, const std::string& name)
{
    uint32_t width = 0, height = 0;
    if (!GetClassSize(sizeClass, width, height)) {
        return nullptr;
    }
    auto* texture = new (std::nothrow) pel::CTexture();
    if (texture) {
        texture->CreateTarget(width, height, static_cast<uint32_t>(format), name);
    }
    return texture;
}

std::shared_ptr<CRTManager::RTParam> CRTManager::GetRenderTarget(int32_t sizeClass, int32_t format)
{
    // Checked before the pool is touched, so a bad class neither adds an entry nor uses up a name
    // number.
    if (sizeClass < 0 || sizeClass >= kSizeClassCount) {
        return nullptr;
    }
    for (const auto& entry : m_entries) {
        // Class and format must both match exactly. Nothing is cleared on reuse, so the taker must
        // not count on the contents.
        if (entry->sizeClass == static_cast<uint32_t>(sizeClass) && entry->format == format && entry->inUse == 0) {
            entry->inUse = 1;
            return entry;
        }
    }
    auto entry = std::make_shared<RTParam>();
    entry->sizeClass = static_cast<uint32_t>(sizeClass);
    entry->format = format;
    // The counter never goes down, so names stay unique within this pool.
    entry->name = "RenderTarget-" + std::to_string(m_createdCount);
    ++m_createdCount;
    entry->texture.reset(CreateTargetTexture(sizeClass, format, entry->name));
    entry->inUse = 1;
    m_entries.push_back(entry);
    return entry;
}

void CRTManager::ReleaseRenderTarget(std::shared_ptr<RTParam> target)
{
    // Matched by pointer; null or an entry from elsewhere is not found and changes nothing.
    const auto it = std::find(m_entries.begin(), m_entries.end(), target);
    if (it != m_entries.end()) {
        (*it)->inUse = 0;
    }
}

void CRTManager::RecreateScreenTargets()
{
    // All old textures go first, so that their names are free in the
    // texture cache when the new ones register under them.
    std::vector<RTParam*> screen;
    for (const auto& entry : m_entries) {
        // Classes 3-5 have fixed sizes and keep their textures.
        if (entry->sizeClass > 2) {
            continue;
        }
        screen.push_back(entry.get());
        entry->texture.reset();
    }
    for (RTParam* entry : screen) {
        entry->texture.reset(CreateTargetTexture(static_cast<int32_t>(entry->sizeClass), entry->format, entry->name));
    }
}

RenderTargetHolder::~RenderTargetHolder() { ReleaseRenderTarget(*this); }

pel::CTexture* GetRenderTargetTexture(RenderTargetHolder& holder)
{
    if (!holder.target) {
        CRTManager* pool = CRTManager::GetInstance();
        if (!pool) {
            return nullptr;
        }
        holder.target = pool->GetRenderTarget(holder.sizeClass, holder.format);
        if (!holder.target) {
            return nullptr;
        }
    }
    return holder.target->texture.get();
}

void ReleaseRenderTarget(RenderTargetHolder& holder)
{
    if (!holder.target) {
        return;
    }
    if (CRTManager* pool = CRTManager::GetInstance()) {
        // The move empties the holder only when a pool exists; the reset below covers the other
        // case.
        pool->ReleaseRenderTarget(std::move(holder.target));
    }
    holder.target.reset();
}
