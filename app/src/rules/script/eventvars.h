#pragma once

#include <cstdint>
#include <optional>

namespace FARMMAIN::EventVars {

// The highest variable id; every id above it reads 0.
constexpr uint32_t kLastId = 1026;
// The ids that may carry the event-state step.
constexpr uint32_t kFirstStepId = 86;
constexpr uint32_t kLastStepId = 752;

enum class Block { A, B };

// Where a stored event variable lives in the event record.
struct Slot {
    Block block = Block::A;
    uint32_t index = 0;
};

// The slot of stored variable `id`; none for ids stored nowhere.
std::optional<Slot> SlotOf(uint32_t id);

enum class StageKind { Stage, SecondStage };

// A variable worked out from a villager's relationship stage.
struct RelationEvent {
    int32_t villager = 0;
    uint32_t stage = 0;
    StageKind kind = StageKind::Stage;
};

std::optional<RelationEvent> RelationEventOf(uint32_t id);

// Whether a write to `id` runs the event-state step.
bool HasEventStep(uint32_t id);

} // namespace FARMMAIN::EventVars
