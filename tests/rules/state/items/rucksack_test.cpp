/*
 * Checks the rucksack's item and tool slots, the selection and equipped tool that point into them,
 * and the object held in hand. Items and tools live in separate slot rows with their own limits,
 * and both grow with the level. The equipped tool is found through the slot whose mark is 0, so
 * adding, replacing and taking tools are checked for what they do to that mark. Return values
 * differ by call: some give a slot index, others the amount left over, and the optional rest
 * pointer reports the leftover separately.
 */
#include <gtest/gtest.h>

#include "itemfixture.h"
#include "rules/state/rucksack.h"

using namespace FARMMAIN;

using RucksackTest = ItemFixture;

TEST_F(RucksackTest, AddSplitsByKindLimit)
{
    struct Case {
        int32_t id;
        bool tool;
        int32_t n;
        int32_t first;
        int32_t second;
    };
    // Items hold 9 per slot, counted tools 99.
    const Case cases[] = {{23, false, 12, 9, 3}, {300, false, 12, 9, 3}, {50, true, 12, 12, 0}, {50, true, 120, 99, 21}};
    for (const Case& c : cases) {
        Rucksack r;
        if (c.tool) {
            int32_t rest = -1;
            EXPECT_EQ(r.AddTool(c.id, c.n, &rest), 0);
            EXPECT_EQ(rest, 0);
            EXPECT_EQ(r.GetToolSlot(0).GetCount(), c.first);
            EXPECT_EQ(r.GetToolSlot(1).GetCount(), c.second);
            EXPECT_EQ(r.GetEquippedToolSlot().GetCount(), c.first);
            EXPECT_EQ(r.FindToolSlotByMark(0), 0);
        } else {
            int32_t rest = -1;
            // With the third argument true, the selection follows the add. Twelve pieces fill slot
            // 0 with 9 and put 3 in slot 1, so both the result and the selected index are 1.
            EXPECT_EQ(r.AddItem(c.id, c.n, true, &rest), 1);
            EXPECT_EQ(rest, 0);
            EXPECT_EQ(r.GetItemSlot(0).count, c.first);
            EXPECT_EQ(r.GetItemSlot(1).count, c.second);
            EXPECT_EQ(r.GetSelectedIndex(), 1);
            EXPECT_EQ(r.GetItemSlot(0).kind, c.id == 300 ? 1 : 0);
        }
    }
}

// Two wrapped pieces of the same food take a slot each. Different grades also stay apart, but
// equal grades do merge: the second record of grade 1 joins slot 0, leaving 6 of 8 slots empty.
TEST_F(RucksackTest, WrappedAndGradedNeverMerge)
{
    Rucksack r;
    r.AddItem(23, 1, false, nullptr, true);
    r.AddItem(23, 1, false, nullptr, true);
    EXPECT_EQ(r.GetItemSlot(1).count, 1);
    EXPECT_EQ(r.CountItem(23), 2);

    Rucksack g;
    ItemRecord a = ItemRecord::FromItemId(0);
    a.grade = 1;
    ItemRecord b = a;
    b.grade = 2;
    g.AddItemRecord(a, 1, false);
    g.AddItemRecord(b, 1, false);
    g.AddItemRecord(a, 1, false);
    EXPECT_EQ(g.GetItemSlot(0).count, 2);
    EXPECT_EQ(g.GetItemSlot(1).count, 1);
    EXPECT_EQ(g.GetItemSlot(1).grade, 2);
    EXPECT_EQ(g.CountEmptySlots(), 6);
}

TEST_F(RucksackTest, FullRucksackRefusesTheRest)
{
    Rucksack r;
    int32_t rest = 0;
    // Eight slots of 9 hold 72, so 80 leaves a rest of 8 and the result is -1 even though 72 went
    // in.
    EXPECT_EQ(r.AddItem(23, 80, false, &rest), -1);
    EXPECT_EQ(rest, 8);
    EXPECT_FALSE(r.HasRoomFor(ItemRecord::FromItemId(23), 1));
    EXPECT_EQ(r.CountOverflow(ItemRecord::FromItemId(23), 5), 5);
    // An id that names no item returns the count itself, not -1 or a slot index.
    EXPECT_EQ(r.AddItem(kItemNone, 4, false, &rest), 4);
    EXPECT_EQ(r.AddItem(-3, 4, false, &rest), 4);
}

// Each step adds 8 item slots and 4 tool slots until level 2; the third call changes nothing.
TEST_F(RucksackTest, EnlargeAndLevels)
{
    Rucksack r;
    EXPECT_EQ(r.GetLevel(), 0);
    r.Enlarge();
    EXPECT_EQ(r.GetSlotCount(), 16);
    EXPECT_EQ(r.GetToolSlotCount(), 8);
    r.Enlarge();
    r.Enlarge();
    EXPECT_EQ(r.GetLevel(), 2);
    EXPECT_EQ(r.GetSlotCount(), 24);
    EXPECT_EQ(r.GetToolSlotCount(), 12);
}

TEST_F(RucksackTest, SlotTakeAndSelection)
{
    RucksackSlot s = RucksackSlot::FromItemRecord(ItemRecord::FromItemId(0), 255, 3);
    EXPECT_EQ(s.grade, 0);
    // As with a stack, this is the shortfall: 5 wanted, 3 there, 2 missing. Unlike an emptied
    // stack, the slot can still count up afterwards, taking 9 of 12 and returning 3.
    EXPECT_EQ(s.TakeCount(5), 2);
    EXPECT_FALSE(s.HoldsItem());
    EXPECT_EQ(s.AddCount(12), 3);

    Rucksack r;
    r.AddItem(23, 5, false);
    EXPECT_TRUE(r.SetCursor(0));
    // Level 0 has slots 0 to 7, so 8 is refused.
    EXPECT_FALSE(r.SetCursor(8));
    EXPECT_EQ(r.SelectRememberedSlot(), 23);
    // The returned slot shows what remains, 5 - 2 = 3, not the 2 removed. Taking the selected slot
    // next therefore yields 3 and leaves nothing selected.
    EXPECT_EQ(r.TakeCountFromSlot(0, 2).count, 3);
    EXPECT_EQ(r.TakeSelectedSlot().count, 3);
    EXPECT_EQ(r.GetSelectedItemId(), kItemNone);
    EXPECT_FALSE(r.TakeSlot(99).HoldsItem());
    EXPECT_FALSE(r.GetItemSlot(-1).HoldsItem());
}

TEST_F(RucksackTest, WrapRuleByKind)
{
    RucksackSlot food = RucksackSlot::FromItemRecord(ItemRecord::FromItemId(23), 255, 1);
    EXPECT_EQ(food.RefreshFlag(), 1);
    RucksackSlot goods = RucksackSlot::FromItemRecord(ItemRecord::FromItemId(300), 255, 1);
    EXPECT_EQ(goods.RefreshFlag(), 1);
    // Row 320 is both special and single in the fixture, so this case alone does not tell which of
    // the two clears the flag.
    RucksackSlot special = RucksackSlot::FromItemRecord(ItemRecord::FromItemId(320), 255, 1);
    EXPECT_EQ(special.RefreshFlag(), 0);
}

TEST_F(RucksackTest, EquippedToolRules)
{
    Rucksack r;
    r.AddTool(5, 1);
    r.AddTool(13, 1);
    EXPECT_EQ(r.GetEquippedToolId(), 5);
    // Tool 13 is upgradable and sits in slot 1, so the equipped mark moves on to slot 2, which is
    // still empty.
    r.EquipAfterUpgradableTool();
    EXPECT_EQ(r.FindToolSlotByMark(0), 2);
    // The result is the slot that was replaced. Replacing also drops the mark, so a second call
    // finds no equipped tool and returns kNotEquipped.
    EXPECT_EQ(r.ReplaceEquippedTool(40), 2);
    EXPECT_EQ(r.FindToolSlotByMark(0), -1);
    EXPECT_EQ(r.ReplaceEquippedTool(40), Rucksack::kNotEquipped);
    EXPECT_EQ(r.GetEquippedToolId(), kToolNone);
    EXPECT_EQ(r.AddTool(kToolNone, 3), 3);
}

// Here tool 50 splits at 99, giving 99 + 51, while a tool box keeps 150 in one slot. The index
// reports the last slot filled.
TEST_F(RucksackTest, AddToolSlotUsesNinetyNine)
{
    Rucksack r;
    int16_t index = -1;
    EXPECT_EQ(r.AddToolSlot(ToolSlot::Make(50, 1), 150, -1, &index), 0);
    EXPECT_EQ(r.GetToolSlot(0).GetCount(), 99);
    EXPECT_EQ(r.GetToolSlot(1).GetCount(), 51);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(r.FindToolSlotByMark(0), 0);
    // With 2 as the third argument, the empty slot 2 is passed over and the tool lands in slot 3.
    // The next add, without that argument, takes slot 2.
    EXPECT_EQ(r.AddToolSlot(ToolSlot::Make(10, 1), 0, 2), 0);
    EXPECT_EQ(r.GetToolSlot(3).GetCount(), 1);
    EXPECT_EQ(r.AddToolSlot(ToolSlot::Make(11, 1), 1), 0);
    EXPECT_EQ(r.GetToolSlot(2).GetId(), 11);
    // All four tool slots are now in use by other tools, so the whole count comes back.
    EXPECT_EQ(r.AddToolSlot(ToolSlot::Make(12, 1), 4), 4);
    EXPECT_EQ(r.CountTool(50), 150);
    EXPECT_FALSE(r.HasToolRoomFor(50, 100));
}

// One object is reused throughout because setting a new kind must replace the old one. The record
// getters answer only for their own kind: while goods are held, the item getter gives the none
// record.
TEST_F(RucksackTest, HeldObjectKinds)
{
    HeldObject h;
    EXPECT_TRUE(h.IsEmpty());
    h.SetBasket();
    EXPECT_FALSE(h.IsEmpty());
    h.Clear();
    EXPECT_TRUE(h.IsEmpty());
    h.SetAnimal(13);
    EXPECT_EQ(h.GetAnimalKind(), 5);
    h.SetReference(7);
    EXPECT_EQ(h.GetValue(), 7);
    h.Set(ItemRecord::FromItemId(300), 1);
    EXPECT_EQ(h.GetKind(), HeldObject::kGoods);
    EXPECT_EQ(h.GetHeldGoodsRecord().itemId, 300);
    EXPECT_TRUE(h.GetHeldItemRecord().IsNone());
    ItemRecord crop = ItemRecord::FromItemId(0);
    crop.grade = 3;
    h.SetItem(crop);
    const RucksackSlot s = h.ToRucksackSlot();
    EXPECT_EQ(s.grade, 0);
    EXPECT_EQ(s.count, 1);
    h.AssignFrom(RucksackSlot::FromItemRecord(ItemRecord::FromItemId(300), 255, 2));
    EXPECT_EQ(h.GetKind(), HeldObject::kGoods);
    EXPECT_EQ(h.RefreshFlag(), 1);
}

// The mark belongs to the position, not to the tool, so the emptied slot 0 stays the equipped one.
// Out-of-range indices give an empty slot.
TEST_F(RucksackTest, ATakenToolSlotLeavesItsMarkBehind)
{
    Rucksack r;
    *r.EditToolSlot(0) = ToolSlot::Make(48, 12);
    // Set after the assignment, because Make gives a new slot mark 1 and would overwrite the 0.
    r.EditToolSlot(0)->mark = 0;
    const ToolSlot taken = r.TakeToolSlot(0);
    EXPECT_EQ(taken.GetId(), 48);
    EXPECT_EQ(taken.GetCount(), 12);
    EXPECT_TRUE(r.GetToolSlot(0).IsEmpty());
    EXPECT_EQ(r.GetToolSlot(0).GetMark(), 0);
    EXPECT_TRUE(r.TakeToolSlot(r.GetToolSlotCount()).IsEmpty());
    EXPECT_TRUE(r.TakeToolSlot(-1).IsEmpty());
}
