#pragma once

#include <array>
#include <cstdint>

namespace FARMMAIN {

class Rucksack;

// The six grade-5 tools found in the mines (5, 13, 21, 29, 37, 45): each is
// in progress until worked off, then done, and turns into the grade-6 tool
// of its family. Every operation given another tool id does nothing.
struct ToolUpgradeRecord {
    static constexpr int32_t kCount = 6;
    static constexpr int32_t kNoIndex = 6;

    std::array<uint8_t, kCount> inProgress{};
    std::array<uint8_t, kCount> done{};
    std::array<uint8_t, kCount> count{};

    // 0..5 for the upgradable tools, else 6.
    static int32_t IndexOf(int32_t tool);
    static uint8_t TargetOf(int32_t index);

    // Returns the index.
    int32_t Start(int32_t tool);
    bool IsInProgress(int32_t tool) const;
    // Each of the six in progress or done.
    bool AllFound() const;
    bool AllDone() const;
    // The event script's steps: tools 5 and 29 by the first, 13 and 37 by
    // the second, which also sets 5 and 29 back. On completion the equipped
    // tool becomes its successor. 1 when the tool became done.
    int32_t StepByScript(int32_t tool, Rucksack& rucksack);
    int32_t StepByScriptB(int32_t tool, Rucksack& rucksack);
    // A swing of axe 21 or a cast of rod 45; the caller replaces the tool.
    int32_t StepByUse(int32_t tool);
    void Clear() { *this = ToolUpgradeRecord{}; }

private:
    int32_t Step(int32_t index);
};

using ToolUpgrade = ToolUpgradeRecord;

} // namespace FARMMAIN
