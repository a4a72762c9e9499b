#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rules/state/noneids.h"

namespace FARMMAIN {

// The event-state ids ready to happen, the relationship event on offer and
// the event ints behind the script variables.
struct EventRecord {
    static constexpr std::size_t kSlotsA = 896;
    static constexpr std::size_t kSlotsB = 44;

    // In the order they became ready, each once.
    std::vector<uint16_t> pending;
    int32_t spareBeforeEvent = 0;
    uint16_t currentEvent = static_cast<uint16_t>(kEventNone);
    std::array<int32_t, kSlotsA> slotsA{};
    // No variable reaches it; zeroed so that a save never packs garbage.
    int32_t spareAfterA = 0;
    std::array<int32_t, kSlotsB> slotsB{};

    bool HasPending() const { return !pending.empty(); }
    // Ids are kept to their low 16 bits.
    void AddPending(uint32_t id);
    void RemovePending(uint32_t id);
    bool IsCurrentEvent(uint32_t id) const { return static_cast<uint16_t>(id) == currentEvent; }
    void SetCurrentEvent(uint32_t id) { currentEvent = static_cast<uint16_t>(id); }
    void ClearCurrentEvent() { currentEvent = static_cast<uint16_t>(kEventNone); }
};

} // namespace FARMMAIN
