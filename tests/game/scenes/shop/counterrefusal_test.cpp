// Purchases a counter shop refuses before it takes the money, opened by
// OpenShop over a live record: goods whose row names the other class's
// house store, bought with a full rucksack, and a dish with nobody to hand
// it to.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "countershopfixture.h"
#include "rules/state/itemtable.h"
#include "sys/input/padbits.h"
#include "ui/scene/cruishopobj.h"

namespace counterrefusaltest {
namespace {

using countershoptest::kPadCancel;
using countershoptest::kPadDecide;
using countershoptest::kTurnip;
using countershoptest::Words;
using Panel = CShopObj_zakka_window_02;

constexpr int32_t kSundry = 250;  // shelf goods
constexpr int32_t kFiller = 200;  // fills the rucksack
constexpr int32_t kDish = 150;

class CounterRefusalTest : public countershoptest::CounterShopTest {
protected:
    void SetUp() override
    {
        CounterShopTest::SetUp();
        std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
        rows[kSundry].itemClass = FARMMAIN::kItemClassGoods;
        items = std::make_unique<FARMMAIN::ItemTable>(rows);
        FARMMAIN::ItemTable::Use(items.get());
    }
    void TearDown() override
    {
        CounterShopTest::TearDown();
        FARMMAIN::ItemTable::Use(nullptr);
    }
    // A general store row of n of `item` whose handler word names `handler`.
    static Words Row(int32_t item, int32_t handler, int32_t order)
    {
        Words w = ItemRow(1, item, 50, order);
        std::replace(w.begin(), w.end(), std::pair<int, int32_t>{19, 1}, std::pair<int, int32_t>{19, handler});
        return w;
    }
    void FillRucksack()
    {
        for (int i = 0; i < data.player.rucksack.GetSlotCount(); ++i) {
            data.player.rucksack.AddItem(kFiller + i, 9, false);
        }
    }
    int32_t Owned(int32_t item) const
    {
        return data.player.rucksack.CountItem(item) + data.farm.house.refrigerator.CountItem(item) +
               data.farm.house.shelf.CountItem(item);
    }
    // Asks the panel for n of the row under the cursor and buys; true once
    // the clerk has said the refusal and the panel waits at its count.
    bool BuyRefused(int n)
    {
        Press(pel::kPadDecide);
        Panel* panel = grocer->GetPurchasePanel();
        if (grocer->GetState() != &CShopGrocerBase::StepCount) return false;
        if (!Until([panel] { return panel->GetWork().step == Panel::kStepCount; })) return false;
        for (int i = 1; i < n; ++i) grocer->OnTouchEvent(0x41FD0003, 0);
        if (!Until([panel] { return panel->GetWork().step != Panel::kStepCount; }, pel::kPadDecide)) return false;
        Frame();
        Press(pel::kPadDecide);
        bool talked = false;
        for (int k = 0; k < 300 && !(talked && panel->GetWork().step == Panel::kStepCount); ++k) {
            talked = talked || panel->GetWork().talking;
            Press(k % 2 == 0 ? pel::kPadDecide : 0);
        }
        return talked && panel->GetWork().step == Panel::kStepCount;
    }
    // Cancel until the list takes input again.
    bool BackToList()
    {
        for (int k = 0; k < 300 && !InList(); ++k) Press(k % 2 == 0 ? pel::kPadCancel : 0);
        return InList();
    }
    bool Said(int32_t code) const
    {
        const auto line = CRUIShopObj::GetClerkLine(1, code, CRUIShopObj::kLineMessage);
        const std::vector<int32_t>& said = kitTalk->messages;
        return line.has_value() && std::find(said.begin(), said.end(), static_cast<int32_t>(line->message)) != said.end();
    }

    std::unique_ptr<FARMMAIN::ItemTable> items;
};

TEST_F(CounterRefusalTest, GoodsTheNamedStoreRefusesAreNotSoldWithAFullRucksack)
{
    // Food through the shelf's handler, shelf goods through the
    // refrigerator's: both stores are built and empty.
    AddRows({Row(kTurnip, 3, 0), Row(kSundry, 1, 1)});
    FillRucksack();
    data.farm.house.refrigeratorLevel = 1;
    data.farm.house.shelfLevel = 1;
    data.farm.house.shelf.Resize(1);
    const FARMMAIN::Rucksack carried = data.player.rucksack;
    OpenKind(1);
    struct Case {
        const char* what;
        int32_t item;
        int32_t code;
    };
    const Case cases[] = {{"food onto the shelf", kTurnip, kBuyShelfFull}, {"goods into the refrigerator", kSundry, kBuyNoRoom}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kitTalk->messages.clear();
        ASSERT_TRUE(BuyRefused(3));
        EXPECT_TRUE(Said(c.code));
        EXPECT_EQ(Money(), 1000u);
        EXPECT_EQ(Owned(c.item), 0);
        ASSERT_TRUE(BackToList());
        Press(pel::kPadDown);
    }
    EXPECT_EQ(data.player.rucksack.CountEmptySlots(), 0);
    for (int i = 0; i < carried.GetSlotCount(); ++i) {
        EXPECT_EQ(data.player.rucksack.GetItemSlot(i).count, carried.GetItemSlot(i).count) << i;
    }
}

TEST_F(CounterRefusalTest, WithoutAnActivePlayerNoDishIsSoldAndTheShopStaysOpen)
{
    AddRows({DishRow(7, kDish, 1)});
    OpenKind(7);
    ASSERT_TRUE(ConfirmYes());
    Frames(5);
    EXPECT_EQ(grocer->GetState(), &CShopGrocerBase::StepConfirm);
    EXPECT_FALSE(grocer->GetConfirmPanel()->GetResult());
    EXPECT_EQ(Money(), 1000u);
    ASSERT_TRUE(BackToList());
    EXPECT_FALSE(grocer->GetConfirmPanel()->IsVisibleInTree());
    EXPECT_TRUE(Alive(CShopHotelScene::kTaskId));
    EXPECT_EQ(Money(), 1000u);
    EXPECT_TRUE(services.vars.empty());
}

} // namespace
} // namespace counterrefusaltest
