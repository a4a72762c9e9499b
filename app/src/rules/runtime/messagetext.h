#pragma once

#include <cstdint>
#include <string>

// Message text lookup by message id, for the texts the runtime builds
// (digit texts). The message store installs its source here; until then
// every text is empty.
using MessageTextSource = std::u16string (*)(uint32_t messageId, void* user);

// Thread-safe; the source itself is called without a lock held.
void SetMessageTextSource(MessageTextSource source, void* user);
bool HasMessageTextSource();
std::u16string GetMessageText(uint32_t messageId);
