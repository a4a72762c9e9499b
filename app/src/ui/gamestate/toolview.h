#pragma once

#include "ui/gamestate/gamestatetypes.h"

// The tools: the rucksack's tool slots, the house's tool box, the cans' water,
// the equipped tool and the player's tool skills. Every read answers "none" and
// every change does nothing until the rules install their live view
// (ui/gamestateview.h).
class ToolView {
public:
    static constexpr int32_t kNoTool = GameStateNone::kNoTool;

    virtual ~ToolView() = default;

    // The rucksack's tool slots and the house's tool box.
    virtual int32_t GetToolSlotCount() const { return 0; }
    virtual StockSlot GetToolSlot(int32_t /*index*/) const { return {kNoTool, 0, -1}; }
    virtual void TakeToolCount(int32_t /*index*/, int32_t /*n*/) {}
    virtual int32_t CountToolBoxTool(int32_t /*tool*/) const { return 0; }

    // The first rucksack tool slot with that mark (0: the held tool); -1
    // when none has it.
    virtual int32_t FindToolSlotByMark(int32_t /*mark*/) const { return -1; }

    // The water in the player's common can (`PlayerRecord::GetCanWater`).
    virtual uint16_t GetWateringCanWater() const { return 0; }

    // The water in the can of tools 37 and 38
    // (`PlayerRecord::GetSpecialCanWater`).
    virtual uint16_t GetSpecialCanWater() const { return 0; }

    // The pending level of the skill of a tool's family (tools 0 to 47).
    virtual void SetToolSkillPendingLevel(int32_t /*tool*/, int32_t /*level*/) {}

    // The count of the tool over the rucksack's tool slots.
    virtual int32_t CountRucksackTool(int32_t /*tool*/) const { return 0; }

    // The equipped tool (103 none), the rucksack tool slot and the tool
    // box slot of a tool (-1 none).
    virtual int32_t GetEquippedToolId() const { return kNoTool; }
    virtual int32_t FindRucksackToolIndex(int32_t /*tool*/) const { return -1; }
    virtual int32_t FindToolBoxTool(int32_t /*tool*/) const { return -1; }

    // Putting tools away. The rucksack's tool slots (99 a slot): the pieces
    // of n that would not fit, and adding that gives the pieces that did not
    // fit. Without a record nothing fits.
    virtual int32_t GetRucksackToolOverflow(int32_t /*tool*/, int32_t n) const { return n; }
    virtual int32_t AddRucksackTool(int32_t /*tool*/, int32_t n) { return n; }

    // The tool box (72 slots, 999 a slot); the add gives what did not fit.
    virtual bool HasToolBoxRoom(int32_t /*tool*/, int32_t /*n*/) const { return false; }
    virtual int32_t AddToolBoxTool(int32_t /*tool*/, int32_t n) { return n; }

    // The item grids' moves on whole tool slots. A copy takes every field of
    // the source slot; a tool slot keeps at most 999 pieces. Tool marks: 0
    // the equipped slot, 1 any other.
    virtual int32_t GetToolSlotMark(int32_t /*index*/) const { return 1; }
    virtual void SetToolSlotMark(int32_t /*index*/, int32_t /*mark*/) {}
    virtual void CopyToolSlot(int32_t /*source*/, int32_t /*target*/) {}
    virtual void SwapToolSlots(int32_t /*a*/, int32_t /*b*/) {}
    virtual void EmptyToolSlot(int32_t /*index*/) {}
    virtual void AddToolSlotCount(int32_t /*index*/, int32_t /*n*/) {}

    // The first tool slot other than `excluded` that holds the stackable
    // tool below 99, else the first empty one; -1 for none.
    virtual int32_t FindToolSlotForTool(int32_t /*tool*/, int32_t /*excluded*/) const { return -1; }

    // Puts n of the tool into such slots, 99 a slot, each marked 1 and the
    // equipped slot marked 0 again: the pieces that did not fit;
    // `destination` the last slot filled (-1 none).
    virtual int32_t AddToolSlot(int32_t /*tool*/, int32_t n, int32_t /*excluded*/, int32_t& destination)
    {
        destination = -1;
        return n;
    }

    // The player's proficiency of a tool kind (0 hoe .. 5 fishing rod),
    // and the tool of a family (base id) at the player's level.
    struct ToolSkillInfo {
        int32_t experience = 0;
        int32_t level = 0;
        int32_t pendingLevel = 0;
    };
    virtual ToolSkillInfo GetToolSkill(int32_t /*kind*/) const { return {}; }
    virtual int32_t GetLevelledToolId(int32_t family) const { return family; }

    // The house tool box (72 slots). A slot by index; pieces taken out of
    // it; a slot emptied; the slot a tool goes to (a stackable one below
    // 999, else the first empty slot; -1 none); n of a tool put in, a new
    // slot taking at most 99 and a filled one up to 999: the pieces that
    // found no room, `destination` the last slot used (-1 none).
    virtual StockSlot GetToolBoxSlot(int32_t /*index*/) const { return {kNoTool, 0, -1}; }
    virtual void TakeToolBoxCount(int32_t /*index*/, int32_t /*n*/) {}
    virtual void EmptyToolBoxSlot(int32_t /*index*/) {}
    virtual int32_t FindToolBoxSlotForTool(int32_t /*tool*/) const { return -1; }
    virtual int32_t PutToolBoxTool(int32_t /*tool*/, int32_t n, int32_t& destination)
    {
        destination = -1;
        return n;
    }

    // The player record takes the rucksack slot marked in hand as the tool
    // in hand again: 0 done, 1 no such slot, 2 refused while an upgradable
    // tool is in hand.
    virtual int32_t ReselectToolInHand() { return 1; }
};

// Never null: the installed view, or the one answering none.
ToolView* GetToolView();
