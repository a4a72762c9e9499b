// The mines' grade-5 tools: starting, stepping and finishing their upgrade to grade 6.
#include "rules/state/toolupgraderecord.h"

#include <algorithm>

#include "game/scenes/hud/cmainequippanel.h"
#include "game/scenes/hud/cmainscene.h"
#include "rules/state/rucksack.h"

namespace FARMMAIN {

namespace {

// The two tables run side by side: tool 21 is index 2 and needs 50 steps, tool 5 is index 0 and
// needs 5.
constexpr std::array<int32_t, ToolUpgradeRecord::kCount> kTools{5, 13, 21, 29, 37, 45};
constexpr std::array<uint8_t, ToolUpgradeRecord::kCount> kTargets{5, 5, 50, 5, 5, 50};

// The mark is cleared only where a tool was replaced; the panel, which may not exist, is refreshed
// either way.
void ReplaceEquipped(Rucksack& rucksack, int32_t tool)
{
    const int32_t slot = rucksack.ReplaceEquippedTool(tool);
    if (slot != Rucksack::kNotEquipped) {
        rucksack.SetToolMark(slot, 0);
    }
    if (CMainEquipPanel* panel = GetHudEquipPanel()) {
        panel->Refresh();
    }
}

} // namespace

int32_t ToolUpgradeRecord::IndexOf(int32_t tool)
{
    const auto it = std::find(kTools.begin(), kTools.end(), tool);
    return it != kTools.end() ? static_cast<int32_t>(it - kTools.begin()) : kNoIndex;
}

uint8_t ToolUpgradeRecord::TargetOf(int32_t index)
{
    return index >= 0 && index < kCount ? kTargets[static_cast<std::size_t>(index)] : 0;
}

// A tool already in progress keeps its count. Other ids return kNoIndex, which must not be used as
// an index.
int32_t ToolUpgradeRecord::Start(int32_t tool)
{
    const int32_t i = IndexOf(tool);
    if (i != kNoIndex && inProgress[static_cast<std::size_t>(i)] == 0) {
        inProgress[static_cast<std::size_t>(i)] = 1;
        count[static_cast<std::size_t>(i)] = 0;
    }
    return i;
}

bool ToolUpgradeRecord::IsInProgress(int32_t tool) const
{
    const int32_t i = IndexOf(tool);
    return i != kNoIndex && inProgress[static_cast<std::size_t>(i)] != 0;
}

bool ToolUpgradeRecord::AllFound() const
{
    for (std::size_t i = 0; i < kCount; ++i) {
        if (inProgress[i] == 0 && done[i] == 0) {
            return false;
        }
    }
    return true;
}

bool ToolUpgradeRecord::AllDone() const
{
    return std::all_of(done.begin(), done.end(), [](uint8_t d) { return d != 0; });
}

// The index is not checked, so callers pass 0..5 only. With a target of 5, four calls raise the
// count to 4 and return 0; the fifth stores 5, ends the progress and returns 1.
int32_t ToolUpgradeRecord::Step(int32_t index)
{
    const auto i = static_cast<std::size_t>(index);
    if (inProgress[i] == 0) {
        return 0;
    }
    if (count[i] + 1 < kTargets[i]) {
        ++count[i];
        return 0;
    }
    count[i] = kTargets[i];
    inProgress[i] = 0;
    done[i] = 1;
    return 1;
}

int32_t ToolUpgradeRecord::StepByScript(int32_t tool, Rucksack& rucksack)
{
    const int32_t i = IndexOf(tool);
    // Also turns away kNoIndex before Step would index with it.
    if (i != 0 && i != 3) {
        return 0;
    }
    if (Step(i) == 0) {
        return 0;
    }
    // The next id is the successor: tool 5 becomes 6.
    ReplaceEquipped(rucksack, tool + 1);
    return 1;
}

int32_t ToolUpgradeRecord::StepByScriptB(int32_t tool, Rucksack& rucksack)
{
    const int32_t i = IndexOf(tool);
    if (i == kNoIndex) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(i);
    if ((i == 1 || i == 4) && inProgress[at] != 0 && Step(i) != 0) {
        ReplaceEquipped(rucksack, tool + 1);
        return 1;
    }
    // Tools 5 and 29 lose their count but stay in progress.
    if ((i == 0 || i == 3) && inProgress[at] != 0) {
        count[at] = 0;
    }
    // Reached by each upgradable tool that did not become done in this call, 21 and 45 included.
    rucksack.EquipAfterUpgradableTool();
    if (CMainEquipPanel* panel = GetHudEquipPanel()) {
        panel->UpdateCarousel();
    }
    return 0;
}

int32_t ToolUpgradeRecord::StepByUse(int32_t tool)
{
    const int32_t i = IndexOf(tool);
    return i == 2 || i == 5 ? Step(i) : 0;
}

} // namespace FARMMAIN
