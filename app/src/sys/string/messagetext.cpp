// Message text lookup by id through the source the message store installs.
#include "sys/string/messagetext.h"

#include <mutex>
#include <shared_mutex>

namespace {

// A loader thread may install the source while the game thread reads, and
// the owner of a source may go away while another thread asks it.
std::shared_mutex g_mutex;
MessageTextSource g_source = nullptr;
void* g_user = nullptr;

} // namespace

void SetMessageTextSource(MessageTextSource source, void* user)
{
    std::unique_lock lock(g_mutex);
    g_source = source;
    g_user = user;
}

void RemoveMessageTextSource(MessageTextSource source, void* user)
{
    std::unique_lock lock(g_mutex);
    if (g_source == source && g_user == user) {
        g_source = nullptr;
        g_user = nullptr;
    }
}

bool HasMessageTextSource()
{
    std::shared_lock lock(g_mutex);
    return g_source != nullptr;
}

std::u16string GetMessageText(uint32_t messageId)
{
    std::shared_lock lock(g_mutex);
    return g_source != nullptr ? g_source(messageId, g_user) : std::u16string();
}
