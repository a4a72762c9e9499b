#include "rules/runtime/messagetext.h"

namespace {

MessageTextSource g_source = nullptr;
void* g_user = nullptr;

} // namespace

void SetMessageTextSource(MessageTextSource source, void* user)
{
    g_source = source;
    g_user = user;
}

std::u16string GetMessageText(uint32_t messageId)
{
    return g_source != nullptr ? g_source(messageId, g_user) : std::u16string();
}
