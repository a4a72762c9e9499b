#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sys/csingleton.h"

namespace pel {
class CTexture;
}

// The pool of render-target textures, keyed by a size class and a DXGI
// format. Passes share targets in time: a target given back goes to the
// next pass asking for the same class and format. The application system
// creates the pool; its textures die with it, so it must go before the
// device does.
class CRTManager : public pel::CSingleton<CRTManager> {
public:
    // Size classes: 0 the device's size, 1 half of it, 2 a quarter, then
    // 1024, 512 and 256 pixels square.
    static constexpr int32_t kSizeClassCount = 6;

    // One pooled texture, shared by the pool and the holder that has it.
    struct RTParam {
        uint32_t sizeClass = 0;
        int32_t format = 0;
        std::unique_ptr<pel::CTexture> texture;
        uint8_t inUse = 0;
        // The texture's name, kept also when the device refused it.
        std::string name;
    };

    CRTManager();
    ~CRTManager() override;

    // The first free entry of that class and format in creation order, else
    // a new one; marked in use. Null for a class outside 0-5.
    std::shared_ptr<RTParam> GetRenderTarget(int32_t sizeClass, int32_t format);
    // Marks the entry free; an entry of no pool of this one changes nothing.
    void ReleaseRenderTarget(std::shared_ptr<RTParam> target);
    // After the back buffer changed size: new textures for classes 0-2,
    // keeping each entry, its format, its in-use flag and its texture name.
    void RecreateScreenTargets();
    // A new render (or depth, for a depth format) target of the class's
    // size under `name`. It is returned even when the device refused it.
    pel::CTexture* CreateTargetTexture(int32_t sizeClass, int32_t format, const std::string& name);

    // The pixel size of a class; false for a class outside 0-5.
    static bool GetClassSize(int32_t sizeClass, uint32_t& width, uint32_t& height);

    const std::vector<std::shared_ptr<RTParam>>& GetEntries() const { return m_entries; }
    uint32_t GetCreatedCount() const { return m_createdCount; }

private:
    std::vector<std::shared_ptr<RTParam>> m_entries;
    uint32_t m_createdCount = 0;
};

// A pass's claim on one pooled target of a class and format; it takes the
// target on first use and gives it back when destroyed.
struct RenderTargetHolder {
    RenderTargetHolder(int32_t sizeClass_, int32_t format_) : sizeClass(sizeClass_), format(format_) {}
    ~RenderTargetHolder();
    RenderTargetHolder(const RenderTargetHolder&) = delete;
    RenderTargetHolder& operator=(const RenderTargetHolder&) = delete;

    int32_t sizeClass;
    int32_t format;
    std::shared_ptr<CRTManager::RTParam> target;
};

// The holder's texture, taking a target from the pool when it holds none.
// Null without a pool, for a bad class, or after the pool was deleted.
pel::CTexture* GetRenderTargetTexture(RenderTargetHolder& holder);
// Gives the held target back and empties the holder.
void ReleaseRenderTarget(RenderTargetHolder& holder);
