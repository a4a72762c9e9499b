/*
 * Keeps one callback with its user pointer behind a mutex and answers message texts through it,
 * giving an empty string while no callback is set.
 */
#include "rules/runtime/messagetext.h"

#include <mutex>

namespace {

// A loader thread may install the source while the game thread reads.
std::mutex g_mutex;
MessageTextSource g_source = nullptr;
void* g_user = nullptr;

} // namespace

void SetMessageTextSource(MessageTextSource source, void* user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_source = source;
    g_user = user;
}

bool HasMessageTextSource()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_source != nullptr;
}

std::u16string GetMessageText(uint32_t messageId)
{
    MessageTextSource source;
    void* user;
    {
        // Copying both under one lock keeps callback and user pointer a pair.
        std::lock_guard<std::mutex> lock(g_mutex);
        source = g_source;
        user = g_user;
    }
    return source != nullptr ? source(messageId, user) : std::u16string();
}
