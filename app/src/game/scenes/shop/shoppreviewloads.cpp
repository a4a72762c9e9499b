// The preview archives a shop loads behind its list, and a window's preview waiting for one.
#include "game/scenes/shop/shoppreviewloads.h"

#include <algorithm>
#include <new>

#include "storage/arc/carcloader.h"
#include "storage/resource/resourcepath.h"
#include "sys/releasedeferred.h"
#include "ui/scene/cruibasescene.h"

namespace shoppreview {

// Release must come before a second Start on the same list, because assign overwrites the old
// pointers without handing them on.
void Start(ShopPreviewLoaders& loaders, int32_t count, const std::function<std::string(int32_t)>& archive)
{
    // Each index gets a slot, even without an archive, so that slot i stays preview i. A negative
    // count gives an empty list.
    loaders.assign(static_cast<size_t>(std::max(count, 0)), nullptr);
    for (int32_t i = 0; i < count; ++i) {
        const std::string& path = pel::GetResourcePath(archive(i), false);
        if (path.empty()) continue;
        // A failed allocation leaves null here, the same as a missing archive.
        loaders[static_cast<size_t>(i)] = new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1);
    }
}

// An empty list counts as finished too.
bool AllFinished(const ShopPreviewLoaders& loaders)
{
    return std::all_of(loaders.begin(), loaders.end(),
                       [](const pel::CArcLoader* l) { return l == nullptr || l->IsFinished(); });
}

void Release(ShopPreviewLoaders& loaders)
{
    for (pel::CArcLoader* loader : loaders) {
        if (loader != nullptr) pel::ReleaseDeferred(loader);
    }
    loaders.clear();
}

// The cast is unchecked: the scene's extra data must be a ShopPreviewLoaders or null.
const ShopPreviewLoaders* LoadersOf(CRUIBaseScene* scene)
{
    return scene != nullptr ? static_cast<const ShopPreviewLoaders*>(scene->GetExtraData()) : nullptr;
}

Wait PreviewAt(const ShopPreviewLoaders* loaders, int32_t index)
{
    // Asked before the range check, since an empty list would otherwise answer NoLoader for every
    // index.
    if (loaders == nullptr || loaders->empty()) return Wait::Loading;
    if (index < 0 || static_cast<size_t>(index) >= loaders->size()) return Wait::NoLoader;
    const pel::CArcLoader* loader = (*loaders)[static_cast<size_t>(index)];
    return loader != nullptr && loader->IsFinished() ? Wait::Ready : Wait::Loading;
}

} // namespace shoppreview
