// SIGINT and SIGTERM as requests to close the window.
#include "platform/process/quitsignal.h"

#include <atomic>
#include <csignal>

namespace pel::platform {

namespace {

std::atomic<int> g_pending{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnQuitSignal(int)
{
    g_pending.store(1, std::memory_order_relaxed);
}

} // namespace

void InstallQuitSignals()
{
    static const bool installed = [] {
        // SDL puts its own handler in only where none is set, so it leaves
        // these alone; its quit event would wait where no one reads it
        // when the window is not SDL's.
        struct sigaction sa{};
        sa.sa_handler = &OnQuitSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
        return true;
    }();
    (void)installed;
}

bool TakeQuitSignal() { return g_pending.exchange(0, std::memory_order_relaxed) != 0; }

} // namespace pel::platform
