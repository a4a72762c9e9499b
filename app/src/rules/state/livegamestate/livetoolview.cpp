// LiveGameStateView as the ToolView: the tool slots, the tool box, the cans and the tool skills.
#include "rules/state/livegamestateview.h"

#include "rules/state/livegamestate/livestatereads.h"

namespace FARMMAIN {

namespace {

// Valid ids run from 0 to kToolCount - 1. The adding, room and slot-search methods test this
// before they hand an id to the rucksack or the tool box.
bool IsToolId(int32_t tool) { return tool >= 0 && tool < kToolCount; }

} // namespace

int32_t LiveGameStateView::GetToolSlotCount() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetToolSlotCount() : 0;
}

// The third value is the variant, which tools do not have, so it is -1 here. GetToolSlotCount
// gives the number of slots.
StockSlot LiveGameStateView::GetToolSlot(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {kNoTool, 0, -1};
    const ToolSlot& slot = data->player.rucksack.GetToolSlot(index);
    return {slot.GetId(), slot.GetCount(), -1};
}

int32_t LiveGameStateView::FindToolSlotByMark(int32_t mark) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.FindToolSlotByMark(mark) : -1;
}

uint16_t LiveGameStateView::GetWateringCanWater() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetCanWater() : 0;
}

uint16_t LiveGameStateView::GetSpecialCanWater() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetSpecialCanWater() : 0;
}

void LiveGameStateView::TakeToolCount(int32_t index, int32_t n)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->player.rucksack.TakeToolCount(index, n);
}

int32_t LiveGameStateView::CountToolBoxTool(int32_t tool) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.house.GetToolBox().CountTool(tool) : 0;
}

// Works in two steps: the tool id is turned into a skill index, then the pending level of that
// skill is set. The level in force is a separate field, which GetToolSkill returns beside the
// pending one.
void LiveGameStateView::SetToolSkillPendingLevel(int32_t tool, int32_t level)
{
    FarmMainData* data = GetLiveFarmMainData();
    const int32_t skill = PlayerRecord::GetToolSkillIndex(tool);
    // A tool without a usable skill index ends here, before toolSkills is addressed. The size is
    // cast to a signed type so that a negative index is not compared as a huge unsigned number.
    if (data == nullptr || skill < 0 || skill >= static_cast<int32_t>(data->player.toolSkills.size())) return;
    data->player.GetToolSkill(skill).SetPendingLevel(level);
}

int32_t LiveGameStateView::CountRucksackTool(int32_t tool) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.CountTool(tool) : 0;
}

int32_t LiveGameStateView::GetEquippedToolId() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetEquippedToolId() : kNoTool;
}

int32_t LiveGameStateView::FindRucksackToolIndex(int32_t tool) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.FindToolIndex(tool) : -1;
}

int32_t LiveGameStateView::FindToolBoxTool(int32_t tool) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.house.GetToolBox().FindTool(tool) : -1;
}

// Asks how many of n pieces would be left over and changes nothing. Without a record or with an
// unknown tool all n count as left over.
int32_t LiveGameStateView::GetRucksackToolOverflow(int32_t tool, int32_t n) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !IsToolId(tool)) return n;
    return data->player.rucksack.CountToolOverflow(tool, n);
}

int32_t LiveGameStateView::AddRucksackTool(int32_t tool, int32_t n)
{
    FarmMainData* data = GetLiveFarmMainData();
    // Nothing is stored on this path, so n comes back as it was. A negative n stays negative here,
    // while AddToolSlot and PutToolBoxTool return 0 for it.
    if (data == nullptr || !IsToolId(tool) || n <= 0) return n;
    return data->player.rucksack.AddTool(tool, n);
}

bool LiveGameStateView::HasToolBoxRoom(int32_t tool, int32_t n) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && IsToolId(tool) && data->farm.house.GetToolBox().HasRoomFor(tool, n);
}

int32_t LiveGameStateView::AddToolBoxTool(int32_t tool, int32_t n)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !IsToolId(tool) || n <= 0) return n;
    return data->farm.house.GetToolBox().AddTool(tool, n);
}

int32_t LiveGameStateView::GetToolSlotMark(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // 1 is the fallback mark for an index outside the slots or a missing record. The range is
    // tested first, so GetToolSlot is reached with an existing index.
    if (data == nullptr || index < 0 || index >= data->player.rucksack.GetToolSlotCount()) return 1;
    return data->player.rucksack.GetToolSlot(index).GetMark();
}

void LiveGameStateView::SetToolSlotMark(int32_t index, int32_t mark)
{
    if (Rucksack* rucksack = livestate::LiveRucksack()) rucksack->SetToolMark(index, mark);
}

// Assigns the whole slot, so the target's former content is lost and the source keeps its own. A
// move therefore also needs EmptyToolSlot on the source.
void LiveGameStateView::CopyToolSlot(int32_t source, int32_t target)
{
    Rucksack* rucksack = livestate::LiveRucksack();
    ToolSlot* from = rucksack != nullptr ? rucksack->EditToolSlot(source) : nullptr;
    ToolSlot* to = rucksack != nullptr ? rucksack->EditToolSlot(target) : nullptr;
    // Both slots are looked up before anything is written. If either index gives no slot, neither
    // slot changes.
    if (from != nullptr && to != nullptr) *to = *from;
}

void LiveGameStateView::SwapToolSlots(int32_t a, int32_t b)
{
    Rucksack* rucksack = livestate::LiveRucksack();
    ToolSlot* first = rucksack != nullptr ? rucksack->EditToolSlot(a) : nullptr;
    ToolSlot* second = rucksack != nullptr ? rucksack->EditToolSlot(b) : nullptr;
    if (first != nullptr && second != nullptr) std::swap(*first, *second);
}

void LiveGameStateView::EmptyToolSlot(int32_t index)
{
    Rucksack* rucksack = livestate::LiveRucksack();
    if (ToolSlot* slot = rucksack != nullptr ? rucksack->EditToolSlot(index) : nullptr) slot->InitEmpty();
}

// Returns nothing, so the caller does not learn of pieces that found no room. AddToolSlot is the
// call that reports a remainder.
void LiveGameStateView::AddToolSlotCount(int32_t index, int32_t n)
{
    Rucksack* rucksack = livestate::LiveRucksack();
    if (ToolSlot* slot = rucksack != nullptr ? rucksack->EditToolSlot(index) : nullptr) slot->AddCount(n);
}

int32_t LiveGameStateView::FindToolSlotForTool(int32_t tool, int32_t excluded) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !IsToolId(tool)) return -1;
    return data->player.rucksack.FindToolSlotForTool(tool, excluded);
}

// Puts n pieces of a tool into the rucksack, returns the pieces that are left, and names the slot
// used through destination.
int32_t LiveGameStateView::AddToolSlot(int32_t tool, int32_t n, int32_t excluded, int32_t& destination)
{
    // Set before the first return, so a caller that reuses its variable does not read the slot of
    // an earlier call.
    destination = -1;
    Rucksack* rucksack = livestate::LiveRucksack();
    // The refused amount is returned but never drops below 0: 4 pieces of an unknown tool give 4,
    // and n = -3 gives 0.
    if (rucksack == nullptr || !IsToolId(tool) || n <= 0) return std::max<int32_t>(n, 0);
    int16_t index = -1;
    // The slot made here with one piece describes the tool, and the amount travels separately as
    // n. The 16-bit index matches the pointer the rucksack takes and is widened into destination
    // afterwards.
    const int32_t rest = rucksack->AddToolSlot(ToolSlot::Make(tool, 1), n, excluded, &index);
    destination = index;
    return rest;
}

GameStateView::ToolSkillInfo LiveGameStateView::GetToolSkill(int32_t kind) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // An unknown skill gives a default ToolSkillInfo, which looks like a skill at its default
    // values. Callers who must tell the two apart check the kind themselves.
    if (data == nullptr || kind < 0 || kind >= static_cast<int32_t>(data->player.toolSkills.size())) return {};
    const ToolSkill& skill = data->player.GetToolSkillConst(kind);
    return {skill.experience, skill.level, skill.pendingLevel};
}

// Without a record the family number itself is returned.
int32_t LiveGameStateView::GetLevelledToolId(int32_t family) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetLevelledToolId(family) : family;
}

StockSlot LiveGameStateView::GetToolBoxSlot(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {kNoTool, 0, -1};
    const ToolSlot& slot = data->farm.house.GetToolBox().GetSlotAt(index);
    return {slot.GetId(), slot.GetCount(), -1};
}

void LiveGameStateView::TakeToolBoxCount(int32_t index, int32_t n)
{
    FarmMainData* data = GetLiveFarmMainData();
    // Two things can be missing, the record and the slot at that index, and both end in a null
    // pointer and no change.
    if (ToolSlot* slot = data != nullptr ? data->farm.house.GetToolBox().MutableSlotAt(index) : nullptr) {
        slot->TakeCount(n);
    }
}

void LiveGameStateView::EmptyToolBoxSlot(int32_t index)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (ToolSlot* slot = data != nullptr ? data->farm.house.GetToolBox().MutableSlotAt(index) : nullptr) {
        slot->InitEmpty();
    }
}

int32_t LiveGameStateView::FindToolBoxSlotForTool(int32_t tool) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !IsToolId(tool)) return -1;
    return data->farm.house.GetToolBox().FindSlotForTool(tool);
}

// The tool box counterpart of AddToolSlot, with the same remainder and destination but no slot to
// exclude.
int32_t LiveGameStateView::PutToolBoxTool(int32_t tool, int32_t n, int32_t& destination)
{
    destination = -1;
    FarmMainData* data = GetLiveFarmMainData();
    // The box's own put stores one piece for a count of 0.
    if (data == nullptr || !IsToolId(tool) || n <= 0) return std::max(n, 0);
    int16_t index = -1;
    const int32_t rest = data->farm.house.GetToolBox().AddToolSlot(ToolSlot::Make(tool, 1), n, &index);
    destination = index;
    return rest;
}

int32_t LiveGameStateView::ReselectToolInHand()
{
    FarmMainData* data = GetLiveFarmMainData();
    // The fallback is 1, unlike the 0 or -1 other methods here give without a record.
    return data != nullptr ? data->player.CycleEquippedTool(0) : 1;
}

} // namespace FARMMAIN
