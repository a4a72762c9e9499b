#pragma once

#include <cstdint>
#include <string>

// Message text lookup by message id for the areas below the message store
// (the rule layer, the UI framework). The store installs itself here while
// it exists, so every text comes from it; with no source every text is
// empty.
using MessageTextSource = std::u16string (*)(uint32_t messageId, void* user);

// Thread-safe. A source runs under a shared lock: it must not install or
// remove a source itself. Once SetMessageTextSource or
// RemoveMessageTextSource returns, no call of the old source is running.
void SetMessageTextSource(MessageTextSource source, void* user);
// Clears the source only when it is still (source, user), so an owner going
// away never drops a source installed after it.
void RemoveMessageTextSource(MessageTextSource source, void* user);
bool HasMessageTextSource();
std::u16string GetMessageText(uint32_t messageId);
