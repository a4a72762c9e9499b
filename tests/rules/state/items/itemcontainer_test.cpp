/*
 * Checks how items and tools spread over the slots of a container, what an add hands back, and how
 * searches and room counts agree with it. Adds return the amount that found no place, so 0 means
 * everything went in, and a slot index can come out through a pointer. The expected numbers rest
 * on 72 slots per size step, 999 per full stack and the small item table that the fixture installs
 * before a test body runs. A basket record is covered too; unlike a container, it does not merge
 * equal items.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "itemfixture.h"
#include "rules/state/itemcontainer.h"
#include "rules/state/placedrecord.h"

using namespace FARMMAIN;

using ContainerTest = ItemFixture;

// One add may span slots: 1500 of food 23 leaves 999 in slot 0 and 501 in slot 1. An item the kind
// refuses, or kItemNone, comes back whole, while adding 0 returns 0 and stores nothing.
TEST_F(ContainerTest, AddSplitsAtTheStackLimit)
{
    struct Case {
        ItemContainer::Kind kind;
        int32_t id;
        int32_t n;
        int32_t rest;
        int32_t first;
        int32_t second;
    };
    const Case cases[] = {
        {ItemContainer::Kind::Refrigerator, 23, 1500, 0, 999, 501},
        {ItemContainer::Kind::Refrigerator, 300, 10, 10, 0, 0},
        {ItemContainer::Kind::Shelf, 300, 10, 0, 10, 0},
        {ItemContainer::Kind::Shelf, 23, 10, 10, 0, 0},
        {ItemContainer::Kind::Refrigerator, kItemNone, 10, 10, 0, 0},
        {ItemContainer::Kind::Refrigerator, 23, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ItemContainer box(c.kind);
        EXPECT_EQ(box.AddItem(c.id, c.n), c.rest) << c.id;
        EXPECT_EQ(box.GetStack(0).GetCount(), c.first);
        EXPECT_EQ(box.GetStack(1).GetCount(), c.second);
    }
}

// The refrigerator lets grade 3 join a stack of the same food whose grade is 255, so 5 + 4 gives 9
// in slot 0. The shelf keeps a stack of grade 1 apart from an add with 255, which opens slot 1
// instead.
TEST_F(ContainerTest, AddWithGradeMatchesByKind)
{
    ItemContainer fridge(ItemContainer::Kind::Refrigerator);
    fridge.MutableStack(0)->item = ItemRecord::FromItemId(0);
    fridge.MutableStack(0)->item.grade = 255;
    fridge.MutableStack(0)->count = 5;
    int16_t index = -1;
    EXPECT_EQ(fridge.AddItemWithGrade(0, 4, 3, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(fridge.GetStack(0).GetCount(), 9);

    ItemContainer shelf(ItemContainer::Kind::Shelf);
    ItemStack* s = shelf.MutableStack(0);
    *s = ItemStack::Make(ItemRecord::FromItemId(300), 5);
    s->item.grade = 1;
    EXPECT_EQ(shelf.AddItemWithGrade(300, 4, 255, &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(shelf.GetStack(0).GetCount(), 5);
    EXPECT_EQ(shelf.GetStack(1).GetCount(), 4);
}

TEST_F(ContainerTest, AddWithGradeStoresGradeAndSplitsSingles)
{
    ItemContainer fridge(ItemContainer::Kind::Refrigerator);
    EXPECT_EQ(fridge.AddItemWithGrade(0, 1200, 2), 0);
    EXPECT_EQ(fridge.GetStack(0).GetCount(), 999);
    EXPECT_EQ(fridge.GetStack(0).item.grade, 2);
    EXPECT_EQ(fridge.GetStack(1).GetCount(), 201);
    EXPECT_EQ(fridge.CountItemWithGrade(0, 2), 1200);

    // Goods 320 have stackable 0 in the fixture's table, so three pieces need slots 0 to 2. The
    // first empty slot is then 3, and the last is 71, the end of a 72-slot container.
    ItemContainer shelf(ItemContainer::Kind::Shelf);
    EXPECT_EQ(shelf.AddItemWithGrade(320, 3, 255), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shelf.GetStack(i).GetCount(), 1);
    }
    EXPECT_EQ(shelf.CountItem(320), 3);
    EXPECT_EQ(shelf.FindItem(320), 0);
    EXPECT_EQ(shelf.FindFirstEmpty(), 3);
    EXPECT_EQ(shelf.FindLastEmpty(), 71);
}

TEST_F(ContainerTest, FullContainerReportsNoRoom)
{
    ItemContainer fridge(ItemContainer::Kind::Refrigerator);
    EXPECT_EQ(fridge.CountFreeSpace(23), 72 * 999);
    // Five more than the 72 * 999 = 71928 places, so exactly 5 come back.
    EXPECT_EQ(fridge.AddItem(23, 72 * 999 + 5), 5);
    EXPECT_EQ(fridge.CountFreeSpace(23), 0);
    EXPECT_FALSE(fridge.HasRoomFor(23, 1));
    EXPECT_EQ(fridge.FindSlotForItem(23, 255), -1);

    // A stack above the old 99 per stack no longer wraps into room.
    ItemContainer one(ItemContainer::Kind::Refrigerator, 1);
    one.AddItem(23, 500);
    // The part-filled slot still offers 999 - 500 = 499, the other 71 slots 999 each.
    EXPECT_EQ(one.CountFreeSpace(23), 71 * 999 + 499);

    // A saved stack above the limit takes nothing, and keeps what it has.
    ItemContainer full(ItemContainer::Kind::Refrigerator);
    EXPECT_EQ(full.AddItem(23, 72 * 999), 0);
    // Writing through the pointer bypasses the limit that AddItem keeps. The slot's room must then
    // count as 0, since 999 - 1500 = -501 would pull the total below zero.
    full.MutableStack(3)->count = 1500;
    EXPECT_EQ(full.CountFreeSpace(23), 0);
    EXPECT_EQ(full.AddItem(23, 10), 10);
    EXPECT_EQ(full.AddItemWithGrade(23, 10, 255), 10);
    EXPECT_EQ(full.GetStack(3).GetCount(), 1500);
    EXPECT_EQ(full.GetStack(3).GetRoom(), 0);
    ItemContainer wide(ItemContainer::Kind::Refrigerator, 1);
    // With the largest int32_t count, the leftover must still come out exact: 71928 go in and the
    // rest is returned.
    EXPECT_EQ(wide.AddItemWithGrade(23, INT32_MAX, 255), INT32_MAX - 72 * 999);
    ItemStack over = full.GetStack(3);
    EXPECT_EQ(over.AddCount(10), 10);
    EXPECT_EQ(over.GetCount(), 1500);

    ToolBox tools;
    EXPECT_EQ(tools.AddTool(50, 72 * 999), 0);
    EXPECT_EQ(tools.CountFreeSpace(50), 0);
    EXPECT_FALSE(tools.HasRoomFor(50, 1));
    EXPECT_EQ(tools.AddTool(50, 1), 1);
}

TEST_F(ContainerTest, ResizeAndBadIndices)
{
    ItemContainer c(ItemContainer::Kind::Shelf, 2);
    EXPECT_EQ(c.Size(), 144);
    // The size stops at three steps, so asking for 9 gives 3 * 72 = 216. Going back to 1 makes 72
    // the first index out of range for the checks below.
    c.Resize(9);
    EXPECT_EQ(c.Size(), 216);
    c.Resize(1);
    EXPECT_EQ(c.Size(), 72);
    EXPECT_TRUE(c.GetStack(-1).IsEmpty());
    EXPECT_TRUE(c.GetStack(72).IsEmpty());
    EXPECT_EQ(c.MutableStack(72), nullptr);
    // Zero steps leave no slot to fill, so all 3 goods come back although a shelf accepts them.
    ItemContainer none(ItemContainer::Kind::Shelf, 0);
    EXPECT_EQ(none.AddItemWithGrade(300, 3, 0), 3);
    ToolBox tools;
    EXPECT_TRUE(tools.GetSlotAt(72).IsEmpty());
    EXPECT_EQ(tools.MutableSlotAt(-1), nullptr);
}

// The split depends on the tool: 150 of tool 50 stay together in one slot, while 150 of tool 10
// become 99 + 51. A count of 0 still stores one.
TEST_F(ContainerTest, AddToolSlotStartsNewSlotsAtNinetyNine)
{
    struct Case {
        int32_t tool;
        int32_t n;
        int32_t slot0;
        int32_t slot1;
    };
    const Case cases[] = {{50, 150, 150, 0}, {50, 0, 1, 0}, {10, 150, 99, 51}};
    for (const Case& c : cases) {
        ToolBox box;
        int16_t index = -1;
        EXPECT_EQ(box.AddToolSlot(ToolSlot::Make(c.tool, 1), c.n, &index), 0) << c.tool;
        EXPECT_EQ(box.GetSlotAt(0).GetCount(), c.slot0);
        EXPECT_EQ(box.GetSlotAt(1).GetCount(), c.slot1);
    }
    ToolBox box;
    ToolSlot empty;
    EXPECT_EQ(box.AddToolSlot(empty, 5), 5);
    EXPECT_EQ(box.AddTool(kToolNone, 5), 5);
}

TEST_F(ContainerTest, ToolBoxAddAndFind)
{
    ToolBox box;
    EXPECT_EQ(box.AddTool(10, 3), 0);
    EXPECT_EQ(box.GetSlotAt(0).GetCount(), 3);
    EXPECT_EQ(box.AddTool(60, 1200), 0);
    EXPECT_EQ(box.GetSlotAt(1).GetCount(), 999);
    EXPECT_EQ(box.GetSlotAt(2).GetCount(), 201);
    EXPECT_EQ(box.CountTool(60), 1200);
    EXPECT_EQ(box.FindTool(60), 1);
    // Slot 1 is full at 999, so the search for room goes on to slot 2 with its 201, while FindTool
    // stops at the first match.
    EXPECT_EQ(box.FindSlotForTool(60), 2);
    // Slot 0 already holds tool 10, yet the answer is the first empty slot.
    EXPECT_EQ(box.FindSlotForTool(10), 3);
    EXPECT_EQ(box.FindLastEmpty(), 71);
}

TEST_F(ContainerTest, BasketKeepsEntriesAndPlace)
{
    PlacedRecord basket;
    EXPECT_EQ(basket.GetPosition().mapId, kMapNone);
    basket.AddItem(ItemRecord::FromItemId(0));
    basket.AddItem(ItemRecord::FromItemId(0));
    basket.AddItem(ItemRecord::FromItemId(23));
    EXPECT_EQ(basket.GetCount(), 3);
    int n = 0;
    for (const ItemRecord& r : basket) {
        n += r.itemId;
    }
    EXPECT_EQ(n, 23);
    basket.SetPosition({5, 100, -200});
    EXPECT_EQ(basket.GetPosition().y, -200);
    basket.Clear();
    EXPECT_EQ(basket.GetCount(), 0);
}

// Room counts must apply the same kind filter as AddItem. An empty refrigerator has 71928 places
// for food 23 but 0 for goods 300; otherwise a caller could be promised room for an item that the
// add then hands back.
TEST_F(ContainerTest, AStoreHasNoRoomForAnItemItRefuses)
{
    struct Case {
        ItemContainer::Kind kind;
        int32_t id;
        int64_t room;
    };
    const Case cases[] = {
        {ItemContainer::Kind::Refrigerator, 23, 72 * 999},
        {ItemContainer::Kind::Refrigerator, 300, 0},
        {ItemContainer::Kind::Shelf, 300, 72 * 999},
        {ItemContainer::Kind::Shelf, 23, 0},
        {ItemContainer::Kind::Shelf, kItemNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ItemContainer store(c.kind, 1);
        EXPECT_EQ(store.CountFreeSpace(c.id), c.room);
        EXPECT_EQ(store.HasRoomFor(c.id, 1), c.room > 0);
    }
}
