// The rucksack and tool calls of the live character services: selection,
// stacks, the hands slot, the equipped tool, the can and the tools' wear.
#include "rules/map/livecharaservices.h"

#include "rules/map/livechara/shared.h"
#include "game/scenes/hud/cmainequippanel.h"
#include "game/scenes/hud/cmainscene.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace FARMMAIN::MAP {

// Without a live player the answer is kItemNone, so callers need no separate test for a missing
// game.
int32_t LiveCharaServices::GetSelectedItemId() const
{
    const PlayerRecord* player = livechara::LivePlayer();
    return player != nullptr ? player->rucksack.GetSelectedItemId() : kItemNone;
}

uint8_t LiveCharaServices::GetSelectedItemFlag() const
{
    const PlayerRecord* player = livechara::LivePlayer();
    return player != nullptr ? player->rucksack.GetSelectedFlag() : 0;
}

void LiveCharaServices::SelectRememberedSlot()
{
    if (PlayerRecord* player = livechara::LivePlayer()) player->rucksack.SelectRememberedSlot();
}

void LiveCharaServices::ClearRucksackSelection()
{
    if (PlayerRecord* player = livechara::LivePlayer()) player->rucksack.ClearSelection();
}

// Takes the item's record just as FromItemId builds it. SetHandsStack is the call for an item
// whose grade must be kept.
void LiveCharaServices::SetHandsItem(int32_t item, uint8_t flag)
{
    if (PlayerRecord* player = livechara::LivePlayer()) player->held.Set(ItemRecord::FromItemId(item), flag);
}

void LiveCharaServices::EmptyHands()
{
    if (PlayerRecord* player = livechara::LivePlayer()) player->held.Clear();
}

std::string LiveCharaServices::GetToolModelName(int32_t tool) const { return ToolTable::GetModelName(tool); }

std::string LiveCharaServices::GetToolTextureName(int32_t tool) const { return ToolTable::GetTextureName(tool); }

int32_t LiveCharaServices::GetEquippedToolId() const
{
    const PlayerRecord* player = livechara::LivePlayer();
    return player != nullptr ? player->rucksack.GetEquippedToolId() : kToolNone;
}

// The fallback without a live player is 1, unlike GetEquippedToolId, which falls back to
// kToolNone.
int32_t LiveCharaServices::CycleEquippedTool(int32_t direction)
{
    PlayerRecord* player = livechara::LivePlayer();
    return player != nullptr ? player->CycleEquippedTool(direction) : 1;
}

int32_t LiveCharaServices::GetCanWater(int32_t tool) const
{
    const PlayerRecord* player = livechara::LivePlayer();
    return player != nullptr ? player->GetCanWaterFor(tool) : 0;
}

// Raises the skill by one level at most per call. With level 3 and a due level that stays at 5,
// the first call sets 4, the second sets 5, and the third answers false.
bool LiveCharaServices::RaiseDueToolSkillLevel(int32_t tool)
{
    PlayerRecord* player = livechara::LivePlayer();
    const int32_t index = PlayerRecord::GetToolSkillIndex(tool);
    // The index is checked before GetToolSkill because that call returns a reference and so has no
    // null to report a miss with. A tool without a skill ends here as false.
    if (player == nullptr || index < 0 || index >= kFamilyNone) return false;
    ToolSkill& skill = player->GetToolSkill(index);
    if (skill.GetDueLevel() <= skill.GetLevel()) return false;
    skill.SetLevel(skill.GetLevel() + 1);
    return true;
}

void LiveCharaServices::AddTool(int32_t tool, int32_t count)
{
    if (PlayerRecord* player = livechara::LivePlayer()) player->rucksack.AddTool(tool, count);
}

// Works on the HUD panel and not on the player's record; without a panel it does nothing.
void LiveCharaServices::UpdateEquipCarousel()
{
    if (CMainEquipPanel* panel = GetHudEquipPanel()) panel->UpdateCarousel();
}

// Goes through the farm map manager and not the player's record, so it leaves the can alone;
// UseCanWater is the separate call that draws on it.
bool LiveCharaServices::WaterAt(int32_t mapId, float x, float z)
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr && manager->WaterAt({mapId, x, z});
}

void LiveCharaServices::UseCanWater(int32_t amount, int32_t tool)
{
    if (PlayerRecord* player = livechara::LivePlayer()) player->UseCanWater(amount, tool);
}

void LiveCharaServices::FillCan(int32_t tool)
{
    if (PlayerRecord* player = livechara::LivePlayer()) player->FillCan(tool);
}

// The use is counted by this very call, so it must be made once per use and not as a mere query.
// True means that the step returned something other than 0.
bool LiveCharaServices::CountToolUse(int32_t tool)
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->toolUpgrades.StepByUse(tool) != 0;
}

void LiveCharaServices::ReplaceEquippedTool(int32_t tool)
{
    PlayerRecord* player = livechara::LivePlayer();
    if (player == nullptr) return;
    const int32_t slot = player->rucksack.ReplaceEquippedTool(tool);
    // The new tool's slot gets mark 0, the mark by which TakeEquippedToolPiece later finds its
    // slot. When nothing was equipped there is no slot to mark, so the sentinel is filtered out
    // first.
    if (slot != Rucksack::kNotEquipped) player->rucksack.SetToolMark(slot, 0);
}

// None of the rucksack calls here refreshes the panel, so a caller that changes the tools asks for
// the redraw itself.
void LiveCharaServices::RefreshEquipPanel()
{
    if (CMainEquipPanel* panel = GetHudEquipPanel()) panel->Refresh();
}

int32_t LiveCharaServices::GetSelectedSlot() const
{
    const PlayerRecord* player = livechara::LivePlayer();
    return player != nullptr ? player->rucksack.GetSelectedIndex() : -1;
}

// A missing player and an empty slot look the same to the caller: both give a blank stack.
CharaServices::ItemStack LiveCharaServices::GetSelectedStack() const
{
    const PlayerRecord* player = livechara::LivePlayer();
    return player != nullptr ? livechara::StackOf(player->rucksack.GetSelectedSlotCopy()) : ItemStack{};
}

uint8_t LiveCharaServices::GetItemVariant(int32_t item) const
{
    if (item < 0 || item >= kItemCount) return kGradeNone;
    // Finds the grade by building a one-piece slot with kGradeNone and reading back what the slot
    // settled on. The slot is a temporary and the rucksack is not involved.
    return RucksackSlot::FromItemRecord(ItemRecord::FromItemId(item), kGradeNone, 1).grade;
}

// Only searches and adds nothing. The room test comes first, so a full rucksack gives -1 before
// any slot is looked for.
int32_t LiveCharaServices::FindSlotForItem(int32_t item, uint8_t variant) const
{
    const PlayerRecord* player = livechara::LivePlayer();
    if (player == nullptr || item < 0 || item >= kItemCount) return -1;
    if (!player->rucksack.HasRoomFor(livechara::RecordOf(item, variant), 1)) return -1;
    return player->rucksack.FindSlotForItem(item, variant, -1, false);
}

int32_t LiveCharaServices::AddItemToRucksack(int32_t item, uint8_t variant)
{
    PlayerRecord* player = livechara::LivePlayer();
    if (player == nullptr || item < 0 || item >= kItemCount) return -1;
    int32_t rest = 1;
    const int16_t slot = player->rucksack.AddItemRecord(livechara::RecordOf(item, variant), 1, false, &rest);
    // The slot counts only if the piece really went in: rest starts at 1, and AddItemRecord must
    // bring it down to 0.
    return rest == 0 ? slot : -1;
}

int32_t LiveCharaServices::TakeFromSelectedStack(int32_t count)
{
    PlayerRecord* player = livechara::LivePlayer();
    if (player == nullptr) return 0;
    Rucksack& rucksack = player->rucksack;
    const int16_t selected = rucksack.GetSelectedIndex();
    // The selection may be negative or lie beyond the present slot count, so it is checked before
    // it is used as an index. The 0 returned here is the same answer as for a missing player.
    if (selected < 0 || selected >= rucksack.GetSlotCount()) return 0;
    const RucksackSlot left = rucksack.TakeCountFromSlot(selected, count);
    return left.HoldsItem() ? left.count : 0;
}

void LiveCharaServices::RemoveSelectedStack()
{
    if (PlayerRecord* player = livechara::LivePlayer()) player->rucksack.TakeSelectedSlot();
}

void LiveCharaServices::SetHandsStack(int32_t item, uint8_t variant, uint8_t flag)
{
    if (PlayerRecord* player = livechara::LivePlayer()) player->held.Set(livechara::RecordOf(item, variant), flag);
}

// Returns the first slot the stack goes into, or -1 with the rucksack unchanged. For a wrapped
// stack, two empty slots hold at most 2 * kLimit pieces; one piece more is refused, even if a
// loose stack of the same item has space.
int32_t LiveCharaServices::AddStackToRucksack(const ItemStack& stack)
{
    PlayerRecord* player = livechara::LivePlayer();
    if (player == nullptr || stack.item < 0 || stack.item >= kItemCount || stack.count <= 0) return -1;
    Rucksack& rucksack = player->rucksack;
    const ItemRecord record = livechara::RecordOf(stack.item, stack.variant);
    const bool wrapped = stack.flag != 0;
    // All or nothing: the room is asked before anything goes in. A
    // wrapped stack joins no other stack, so only empty slots count.
    const bool room = wrapped ? rucksack.CountEmptySlots() * RucksackSlot::kLimit >= stack.count
                              : rucksack.HasRoomFor(record, stack.count);
    if (!room) return -1;
    // The slot has to be noted before the pieces go in. Afterwards that slot may be full, and the
    // same search could name another one.
    const int16_t first = rucksack.FindSlotForItem(stack.item, stack.variant, -1, wrapped);
    if (first < 0) return -1;
    int32_t rest = stack.count;
    // The leftover is filled in but not read; the answer rests on the room test made above.
    rucksack.AddItemRecord(record, stack.count, false, &rest, nullptr, -1, wrapped);
    return first;
}

uint8_t LiveCharaServices::RefreshSlotFlag(int32_t slot)
{
    PlayerRecord* player = livechara::LivePlayer();
    return player != nullptr ? player->rucksack.RefreshSlotFlag(slot) : 0;
}

void LiveCharaServices::SelectSlotRemembered(int32_t slot)
{
    PlayerRecord* player = livechara::LivePlayer();
    // SelectRememberedSlot takes no slot, so the cursor has to be moved first. If SetCursor
    // refuses the slot, the selection is left alone.
    if (player != nullptr && player->rucksack.SetCursor(slot)) player->rucksack.SelectRememberedSlot();
}

int32_t LiveCharaServices::FindEmptyRucksackSlot() const
{
    const PlayerRecord* player = livechara::LivePlayer();
    return player != nullptr ? player->rucksack.FindEmptySlot() : -1;
}

void LiveCharaServices::PutStackInSlot(int32_t slot, int32_t item, int32_t count)
{
    PlayerRecord* player = livechara::LivePlayer();
    if (player == nullptr || item < 0 || item >= kItemCount) return;
    player->rucksack.PutInEmptySlot(slot, ItemRecord::FromItemId(item), count);
}

void LiveCharaServices::GetHandsSlot(int32_t& kind, int32_t& item) const
{
    // Both outputs get their empty values before the tests, so kind 0 and kItemNone come back for
    // empty hands and for a missing player alike.
    kind = 0;
    item = kItemNone;
    const PlayerRecord* player = livechara::LivePlayer();
    if (player == nullptr || player->held.IsEmpty()) return;
    kind = player->held.GetKind();
    item = player->held.GetItemRecord().itemId;
}

// Takes one piece from the tool slot that carries mark 0.
void LiveCharaServices::TakeEquippedToolPiece()
{
    PlayerRecord* player = livechara::LivePlayer();
    if (player == nullptr) return;
    const int16_t slot = player->rucksack.FindToolSlotByMark(0);
    player->rucksack.TakeToolCount(slot, 1);
}

} // namespace FARMMAIN::MAP
