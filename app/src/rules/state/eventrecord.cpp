// Adding and removing the event-state ids ready to happen.
#include "rules/state/eventrecord.h"

#include <algorithm>

namespace FARMMAIN {

void EventRecord::AddPending(uint32_t id)
{
    const auto key = static_cast<uint16_t>(id);
    if (std::find(pending.begin(), pending.end(), key) == pending.end()) {
        pending.push_back(key);
    }
}

void EventRecord::RemovePending(uint32_t id)
{
    const auto it = std::find(pending.begin(), pending.end(), static_cast<uint16_t>(id));
    if (it != pending.end()) {
        pending.erase(it);
    }
}

} // namespace FARMMAIN
