#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pel {
class CArcLoader;
} // namespace pel

class CRUIBaseScene;

// The preview archives a shop loads behind its list, by preview index; a
// null loader is an archive the resources do not have.
using ShopPreviewLoaders = std::vector<pel::CArcLoader*>;

namespace shoppreview {

// One loader per index of the archives `archive` names that exist.
void Start(ShopPreviewLoaders& loaders, int32_t count, const std::function<std::string(int32_t)>& archive);
// Every loader finished; a missing one counts as finished.
bool AllFinished(const ShopPreviewLoaders& loaders);
// Hands the loaders to the deferred release and forgets them.
void Release(ShopPreviewLoaders& loaders);

enum class Wait { Loading, Ready, NoLoader };
// Whether the preview at `index` can show: NoLoader for an index outside
// the loaders; Loading while none were started or the archive is pending
// or missing.
Wait PreviewAt(const ShopPreviewLoaders* loaders, int32_t index);

// The loaders a shop scene hands its windows (its extra data); null
// without a scene.
const ShopPreviewLoaders* LoadersOf(CRUIBaseScene* scene);

// A window's preview waiting for its archive: tried at once, then again
// each update until it answers true.
class PendingPreview {
public:
    void Start(std::function<bool()> show)
    {
        m_show = std::move(show);
        Step();
    }
    void Step()
    {
        if (m_show && m_show()) m_show = nullptr;
    }
    bool IsPending() const { return static_cast<bool>(m_show); }

private:
    std::function<bool()> m_show;
};

} // namespace shoppreview
