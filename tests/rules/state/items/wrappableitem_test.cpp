/*
 * Checks the three answers of HasWrappableItem on a hand-filled rucksack: 0 when no piece suits
 * the mode, 1 when one does, and 2 when the bag is full and holds no single piece of that kind.
 * Mode 0 looks for plain pieces to wrap, mode 1 for wrapped ones to unwrap.
 */
#include <gtest/gtest.h>

#include "itemfixture.h"
#include "rules/state/rucksack.h"
#include "rules/state/wrappableitem.h"

using namespace FARMMAIN;

using WrappableItemTest = ItemFixture;

namespace {

void Put(Rucksack& r, int32_t slot, int32_t item, uint16_t count, bool wrapped = false)
{
    RucksackSlot* s = r.EditItemSlot(slot);
    // A failed ASSERT leaves Put alone; the calling test runs on with the failure recorded.
    ASSERT_NE(s, nullptr);
    s->InitEmpty();
    s->SetItemRecord(ItemRecord::FromItemId(item));
    s->count = count;
    s->wrapped = wrapped ? 1 : 0;
}

} // namespace

TEST_F(WrappableItemTest, TheRoomTestLooksForAnEmptySlotOrASinglePieceTheModeWorksOn)
{
    struct Case {
        const char* what;
        // Every slot holds two of item 23 but for the ones listed.
        int32_t singleSlot;
        int32_t singleItem;
        bool singleWrapped;
        int32_t mode;
        int32_t expected;
    };
    const Case cases[] = {
        {"stacks of two everywhere", -1, 0, false, 0, 2},
        {"stacks of two, unwrap", -1, 0, false, 1, 2},
        {"one plain single", 3, 23, false, 0, 1},
        {"a wrapped single does not make room to wrap", 3, 23, true, 0, 2},
        {"a wrapped single, unwrap", 3, 23, true, 1, 1},
        {"a special single makes no room", 3, 320, false, 0, 2},
    };
    for (const Case& c : cases) {
        Rucksack r;
        // The fill leaves no empty slot, so the one slot replaced next decides between 1 and 2.
        // With nothing replaced, the full bag answers 2 before the lack of wrapped pieces could
        // answer 0.
        for (int32_t i = 0; i < r.GetSlotCount(); ++i) Put(r, i, 23, 2);
        if (c.singleSlot >= 0) Put(r, c.singleSlot, c.singleItem, 1, c.singleWrapped);
        EXPECT_EQ(HasWrappableItem(r, c.mode), c.expected) << c.what;
    }
}

TEST_F(WrappableItemTest, TheWorkTestNeedsAPieceOfTheMode)
{
    Rucksack r;
    EXPECT_EQ(HasWrappableItem(r, 1), 0) << "empty";
    EXPECT_EQ(HasWrappableItem(r, 0), 0) << "empty";
    Put(r, 0, 320, 1);
    EXPECT_EQ(HasWrappableItem(r, 0), 0) << "special goods are never wrapped";
    Put(r, 1, 23, 5);
    EXPECT_EQ(HasWrappableItem(r, 0), 1) << "whatever the count";
    EXPECT_EQ(HasWrappableItem(r, 1), 0);
    Put(r, 2, 23, 1, true);
    EXPECT_EQ(HasWrappableItem(r, 1), 1);
}
