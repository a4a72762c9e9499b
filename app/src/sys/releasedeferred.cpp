// The hook that defers deleting objects until nothing draws them.
#include "sys/releasedeferred.h"

#include <atomic>

namespace pel {

namespace {
// Installed and removed by the game thread; read by any area that deletes.
std::atomic<DeferredReleaser> g_releaser{nullptr};
} // namespace

void SetDeferredReleaser(DeferredReleaser releaser) { g_releaser.store(releaser); }

DeferredReleaser GetDeferredReleaser() { return g_releaser.load(); }

} // namespace pel
