// The shop scene base over a rule-layer record behind the live game-state
// view: the goods list and its unlock conditions, the purchase flow and
// its handlers, the list lookups and the scene's own draw.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "game/scenes/shop/cshopbasescene.h"
#include "game/scenes/shop/cshopobjzakkawindow03.h"
#include "game/scenes/shop/openshop.h"
#include "animalfakes.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "menudata/menudatawriter.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "sys/steam/ccrossachieve.h"
#include "ui/crmenudata.h"
#include "ui/shopentry.h"
#include "ui/scene/scenefixture.h"
#include "shopmoneylink.h"

namespace shopbasetest {
namespace {

using FARMMAIN::FarmMainData;
using FARMMAIN::ItemRecord;
using FARMMAIN::ItemStack;
using Words = std::vector<std::pair<int, int32_t>>;

// One update step of a 60 Hz frame, in seconds. The tests pass it to every scene and panel update.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kFood = 30;      // refrigerator goods
constexpr int32_t kFiller = 31;    // refrigerator goods that fill the stores
constexpr int32_t kSundry = 200;   // shelf goods
constexpr int32_t kHoe = 8;
constexpr int32_t kSeedBag = 60;

// Builds an item table in which only kSundry gets the goods class and the other rows keep their
// default class. That difference alone sends kSundry to the shelf and kFood to the refrigerator
// when a row names no handler.
std::vector<FARMMAIN::ItemRow> ShopItemRows()
{
    std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
    for (FARMMAIN::ItemRow& row : rows) row.graded = 1;
    rows[kSundry].itemClass = FARMMAIN::kItemClassGoods;
    return rows;
}

// A shop whose goods a test may fill without a list.
class TestShop : public CShopBaseScene {
public:
    using CShopBaseScene::CShopBaseScene;
    // Skips the shop table, the unlock conditions and the sort list. The entry keeps the address
    // of the row, so the row must outlive the shop.
    void AddGoods(const ShopParamRow* row) { goods.push_back(CreateSortData(row)); }
};

// Holds the whole world a shop reads: item table, game record, state view, menu data and play
// data. The shop reaches them through global pointers, so a test changes `data` directly and the
// next call on the shop sees the change.
class ShopBaseTest : public scenetest::SceneTest {
protected:
    // Installs the globals before any shop exists, because a shop reads them while it loads. The
    // balance of 10000 is the starting point for the money sums in the tests, and the empty
    // rucksack and tool box make the owned counts start at zero.
    void SetUp() override
    {
        SceneTest::SetUp();
        FARMMAIN::ItemTable::Use(&items);
        SetGameStateView(&view);
        data.player.rucksack = FARMMAIN::Rucksack{};
        data.farm.house.toolBox = FARMMAIN::ToolBox{};
        // Level 1 makes the refrigerator available as a store. At level 0 a purchase that does not
        // fit into the rucksack has nowhere to put the rest and is refused.
        data.farm.house.refrigeratorLevel = 1;
        data.money.balance = 10000;
        game.emplace(&data);
        menu = std::make_unique<CRMenuData>();
        playdata = std::make_unique<CPlaydata>();
        shoptest::LinkMoney(data.money);
    }
    // Takes things down in reverse. The shop goes first because its entries point at rows owned by
    // the menu data, and the global pointers are cleared before the members they point to are
    // destroyed.
    void TearDown() override
    {
        shop.reset();
        shoptest::UnlinkMoney();
        playdata.reset();
        menu.reset();
        game.reset();
        SetGameStateView(nullptr);
        FARMMAIN::ItemTable::Use(nullptr);
        SceneTest::TearDown();
    }

    // The shop table from the writer; row i of `rows` is table row i.
    void Table(const std::vector<Words>& rows, int extraUnfilled = 0)
    {
        pel::menuw::Table t;
        // Each row is 32 words given as index and value pairs, and a word not named stays zero.
        // For example {{3, 2}, {15, 30}, {23, 0}} is shop kind 2, order 30, unlock condition 0,
        // and its tab (word 4) is 0.
        for (const Words& w : rows) t.rows.push_back(pel::menuw::ShopRow("row", pel::menuw::Words(32, w)));
        // Chunks of another tag leave their slots unfilled.
        for (int i = 0; i < extraUnfilled; ++i) t.rows.push_back({"XXXX", {}, std::nullopt});
        const pel::menuw::Bytes image = pel::menuw::Build(t);
        menu->ReadShopParam(image);
    }
    // A loaded shop of the kind.
    TestShop& Open(int kind)
    {
        // Replaces the shop of an earlier call, so references to that shop and to its entries are
        // dead afterwards. The kind must be set before the first update, because that update loads
        // the shop and builds the goods for the kind.
        shop = std::make_unique<TestShop>();
        shop->SetParam(kind);
        shop->Update(kFrame);
        EXPECT_TRUE(shop->IsLoaded());
        return *shop;
    }
    std::vector<int32_t> ListedOrders()
    {
        std::vector<int32_t> orders;
        for (const CRShopSortData& e : shop->GetGoods()) orders.push_back(e.GetRow()->Word(ShopParamRow::kOrder));
        return orders;
    }
    // Makes a row without the menu data, for rules that take a bare row. The filled mark has to be
    // set by hand, since an unfilled row is never listed whatever its words say.
    static ShopParamRow Row(const Words& words)
    {
        ShopParamRow row;
        row.filled = true;
        for (const auto& [w, v] : words) row.values[static_cast<size_t>(w)] = v;
        return row;
    }
    bool Listed(const Words& words) { return IsShopEntryListed(Row(words)); }
    // Only the unlock word is set, so the answer depends on the condition code and the game record
    // and on nothing else in the row.
    bool ListedCode(int32_t code) { return Listed({{ShopParamRow::kUnlock, code}}); }
    // The high part of the year is cleared, so the year is exactly the number passed. Seasons run
    // from 0 for spring to 3 for winter, and the default hour 12 falls inside the daytime window
    // that conditions 111 and 112 test.
    void SetDate(int32_t year, int32_t season, int hour = 12)
    {
        data.calendar.yearLow = year;
        data.calendar.yearHigh = 0;
        data.calendar.season = season;
        data.calendar.hour = static_cast<uint8_t>(hour);
    }
    // Overwrites the shipped count and does not add to it: Ship(2, 99) followed by Ship(2, 100)
    // leaves 100, not 199.
    void Ship(int32_t item, uint32_t count)
    {
        data.farm.itemLog.entries[static_cast<size_t>(item)].recorded = 1;
        data.farm.itemLog.entries[static_cast<size_t>(item)].shipped = count;
    }
    // Every rucksack slot full of the filler but one, which holds
    // 9 - room pieces of the item.
    void RucksackRoom(int32_t item, int32_t room)
    {
        // Starts from a new rucksack, which drops its tools too. Seven full stacks of items 32 to
        // 38 leave one slot: a room of 3 puts 6 pieces there, a room of 0 puts 9, and a room of 9
        // leaves the slot empty.
        data.player.rucksack = FARMMAIN::Rucksack{};
        for (int i = 0; i < 7; ++i) data.player.rucksack.AddItem(kFiller + 1 + i, 9, false);
        if (room < 9) data.player.rucksack.AddItem(item, 9 - room, false);
    }
    // The refrigerator full of the filler but one stack with room for
    // `room` pieces of the item.
    void FridgeRoom(int32_t item, int32_t room)
    {
        // Writes the stacks directly, so no storing rule can merge or refuse them. Stack 0 is
        // replaced last: a room of 1 leaves 998 pieces of the item there, while the other stacks
        // hold 999 of the filler.
        FARMMAIN::ItemContainer& fridge = data.farm.house.refrigerator;
        for (int i = 0; i < fridge.Size(); ++i) {
            *fridge.MutableStack(i) = ItemStack::Make(ItemRecord::FromItemId(kFiller), 999);
        }
        *fridge.MutableStack(0) = ItemStack::Make(ItemRecord::FromItemId(item), 999 - room);
    }
    // Sums the stores a purchase of items can fill. The refrigerator and shelf getters may return
    // null, and such a store counts as zero. Feed stock is kept as plain numbers elsewhere and is
    // not included.
    int32_t Owned(int32_t item)
    {
        int32_t n = data.player.rucksack.CountItem(item);
        if (const FARMMAIN::ItemContainer* f = data.farm.house.GetRefrigerator()) n += f->CountItem(item);
        if (const FARMMAIN::ItemContainer* s = data.farm.house.GetShelf()) n += s->CountItem(item);
        return n;
    }
    int32_t OwnedTool(int32_t tool)
    {
        return data.player.rucksack.CountTool(tool) + data.farm.house.GetToolBox().CountTool(tool);
    }
    // Sends one request and keeps both of its answers, the result code and the stored count. A
    // fresh request starts with a stored count of -1, so lastStored stays -1 when the purchase
    // never wrote it and becomes 0 when it wrote that nothing was placed.
    int Buy(CRShopSortData& entry, int32_t count, bool checkOnly = false, bool sell = false)
    {
        ShopBuyRequest r;
        r.entry = &entry;
        r.count = count;
        r.checkOnly = checkOnly;
        r.sell = sell;
        lastStored = -1;
        const int result = shop->Buy(r);
        lastStored = r.storedCount;
        return result;
    }
    uint32_t Money() const { return data.money.GetBalance(); }
    // Words for a row that sells goods at a price per piece. Without word 19 in `more` the row
    // names no handler, and the purchase falls back to the default rule for its goods.
    static Words Goods(int32_t goodsKind, int32_t id, int32_t price, Words more = {})
    {
        Words w{{ShopParamRow::kGoods, 1}, {ShopParamRow::kGoodsKind, goodsKind}, {ShopParamRow::kGoodsId, id},
                {ShopParamRow::kPrice, price}};
        w.insert(w.end(), more.begin(), more.end());
        return w;
    }

    FARMMAIN::ItemTable items{ShopItemRows()};
    FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    // Optional so that a test can end the running game halfway by resetting it, while the record
    // and the view stay in place.
    std::optional<FARMMAIN::ScopedLiveGame> game;
    std::unique_ptr<CRMenuData> menu;
    std::unique_ptr<CPlaydata> playdata;
    std::unique_ptr<TestShop> shop;
    int32_t lastStored = -1;
};

// --- listing -------------------------------------------------------------

TEST_F(ShopBaseTest, TheListHoldsTheKindsListedRowsStableByOrderSoldOutLaterAndNoUnfilledRow)
{
    // Four of the six written rows should list. Condition 25 drops the second and shop kind 5 the
    // third, which leaves orders 30, 10, 20 and 10 in table order. Sorted, they read 10, 10, 20,
    // 30.
    Table({{{3, 2}, {15, 30}, {23, 0}},
           {{3, 2}, {15, 10}, {23, 25}},   // never
           {{3, 5}, {15, 5}, {23, 0}},     // another kind
           {{3, 2}, {15, 10}, {23, 34}},
           {{3, 2}, {15, 20}, {23, 200}},
           {{3, 2}, {15, 10}, {23, 87}, {4, 1}}},
          2);
    // The unfilled slots read all zeros: shop kind 0, condition 0.
    ASSERT_EQ(menu->GetShopRowCount(), 8);
    EXPECT_FALSE(menu->GetShopRow(6)->filled);

    TestShop& s = Open(2);
    EXPECT_EQ(s.GetShopKindField(), 2);
    EXPECT_EQ(ListedOrders(), (std::vector<int32_t>{10, 10, 20, 30}));
    // Equal orders keep table order.
    EXPECT_EQ(s.GetGoods()[0].GetRow(), menu->GetShopRow(3));
    // Comparing row addresses tells the two entries of order 10 apart, which their order values
    // alone could not do.
    EXPECT_EQ(s.GetGoods()[1].GetRow(), menu->GetShopRow(5));
    // 5 rows, 1 column, tab 0 listed.
    ASSERT_NE(s.GetSort(), nullptr);
    EXPECT_EQ(s.GetSort()->GetMaxRows(), 5);
    EXPECT_EQ(s.GetSort()->GetMaxColumns(), 1);
    // Four goods are held but only three count as valid, because the last row carries tab 1 and
    // the list shows tab 0.
    EXPECT_EQ(s.GetSort()->GetValidCount(), 3);

    // An entry sold out goes 1000 later at the next build.
    CRShopSortData sold(menu->GetShopRow(3));
    // The mark is set on a separate entry over the same row, so the shop's own list is not
    // disturbed. The key is the row's order 10 plus 1000.
    sold.SetSoldOut();
    EXPECT_EQ(sold.GetSortKey(), 1010);

    // Kind 0 has only the unfilled slots: nothing lists.
    Open(0);
    EXPECT_TRUE(shop->GetGoods().empty());
}

TEST_F(ShopBaseTest, WithoutAMainGameNothingLists)
{
    Table({{{3, 1}, {23, 0}}});
    // The game must end before the shop opens, since the conditions are judged while the goods are
    // built. The row has condition 0, which lists as long as a game runs, so the empty list comes
    // from the missing game.
    game.reset();
    EXPECT_TRUE(Open(1).GetGoods().empty());
    EXPECT_FALSE(ListedCode(0));
    EXPECT_FALSE(CanOfferProposalItem());
}

TEST_F(ShopBaseTest, ConditionsFollowTheCalendarTheClockAndTheRecord)
{
    EXPECT_FALSE(ListedCode(25));
    // These codes list with the record as the fixture sets it up. Codes with no rule of their own,
    // such as 5000 and -1, count as unlocked and not as locked.
    for (int32_t code : {0, 1, 18, 34, 60, 87, 89, 113, 5000, -1}) EXPECT_TRUE(ListedCode(code)) << code;
    EXPECT_FALSE(IsShopEntryListed(ShopParamRow{})) << "an unfilled row";

    // One date and the expected answer for one code. The rows sit on both sides of each limit:
    // code 111 lists from hour 6 through hour 17, and code 112 lists in exactly the tested hours
    // where 111 does not.
    struct Case {
        const char* what;
        int32_t code, year, season, hour;
        bool listed;
    };
    const Case cases[] = {
        {"22 in spring of year 1", 22, 1, 0, 12, false},
        {"22 in summer of year 1", 22, 1, 1, 12, false},
        {"22 in autumn of year 1", 22, 1, 2, 12, true},
        {"22 in spring of year 2", 22, 2, 0, 12, true},
        {"23 in summer of year 1", 23, 1, 1, 12, false},
        {"23 in winter of year 1", 23, 1, 3, 12, true},
        {"111 at 5", 111, 1, 0, 5, false},
        {"111 at 6", 111, 1, 0, 6, true},
        {"111 at 17", 111, 1, 0, 17, true},
        {"111 at 18", 111, 1, 0, 18, false},
        {"112 at 5", 112, 1, 0, 5, true},
        {"112 at 6", 112, 1, 0, 6, false},
        {"112 at 17", 112, 1, 0, 17, false},
        {"112 at 18", 112, 1, 0, 18, true},
        {"2 in spring", 2, 1, 0, 12, true},
        {"2 in summer", 2, 1, 1, 12, false},
        {"12 in winter", 12, 1, 3, 12, false},
        {"30 in year 1", 30, 1, 0, 12, false},
        {"30 in year 2", 30, 2, 0, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets year, season and hour for each case, so nothing is carried over from the case
        // before.
        SetDate(c.year, c.season, c.hour);
        EXPECT_EQ(ListedCode(c.code), c.listed);
    }

    // From autumn of year 1 on, only the flag and the item decide.
    SetDate(1, 2);
    // The date alone would list code 22 here, as the autumn row of the table shows, so the refusal
    // comes from flag B.
    data.player.SetFlagB();
    EXPECT_FALSE(ListedCode(22));
    data.player.rucksack.AddItem(378, 1, false);
    EXPECT_FALSE(ListedCode(23));
}

// Counts are tested one below the limit and at it. Code 99 opens at 7 recorded days and code 108
// at 70, which fits seven days for each step of the code: (99 - 98) * 7 = 7 and (108 - 98) * 7 =
// 70.
TEST_F(ShopBaseTest, KitchenDaysAndShipmentsUnlockTheirRows)
{
    data.farm.recordDays = 6;
    EXPECT_FALSE(ListedCode(99));
    data.farm.recordDays = 7;
    EXPECT_TRUE(ListedCode(99));
    EXPECT_FALSE(ListedCode(100));
    data.farm.recordDays = 69;
    EXPECT_FALSE(ListedCode(108));
    data.farm.recordDays = 70;
    EXPECT_TRUE(ListedCode(108));

    SetDate(1, 0);
    // Code 9 needs all three items at 100 shipped. The third stops at 99 first, so a rule that
    // looked at only the first two, or at the sum alone with a lower limit, would show up here.
    Ship(0, 100);
    Ship(1, 100);
    Ship(2, 99);
    EXPECT_FALSE(ListedCode(9));
    Ship(2, 100);
    EXPECT_TRUE(ListedCode(9));
    SetDate(1, 1);
    EXPECT_FALSE(ListedCode(9)) << "only in spring";
}

// --- condition 13 ----------------------------------------------------------

TEST_F(ShopBaseTest, ConditionThirteenAnswersTheProposalRuleOnceInstalled)
{
    // Villager 31 asks for no script variable.
    data.villagers.rec31.points = 50000;
    // The source is a global function pointer. With none installed, condition 13 answers false
    // even though the proposal rule itself is already met.
    SetShopEntryCondition13Source(nullptr);
    EXPECT_TRUE(CanOfferProposalItem());
    EXPECT_FALSE(ShopEntryCondition13());
    EXPECT_FALSE(IsItem86OnOffer());

    SetShopEntryCondition13Source(&CanOfferProposalItem);
    EXPECT_TRUE(ShopEntryCondition13());
    EXPECT_TRUE(IsItem86OnOffer());
    EXPECT_TRUE(ListedCode(13));

    // Each part of the rule is broken alone and then put back before the next, so every refusal
    // has a single cause.
    data.villagers.rec31.stageB = 4;
    EXPECT_FALSE(ShopEntryCondition13()) << "stage B 4";
    data.villagers.rec31.stageB = 0;
    data.villagers.rec31.points = 49999;
    EXPECT_FALSE(IsItem86OnOffer()) << "49,999 points";
    data.villagers.rec31.points = 50000;
    data.player.rucksack.AddTool(86, 1);
    EXPECT_FALSE(IsItem86OnOffer()) << "the item is owned";
    // Clears the global again so later tests start without a source. The checks above are EXPECTs,
    // which carry on after a failure, so this line is still reached.
    SetShopEntryCondition13Source(nullptr);
}

// --- buying ----------------------------------------------------------------

TEST_F(ShopBaseTest, FiveUnitsWithRoomForFourAreRefusedAndCostNothing)
{
    Table({Goods(1, kFood, 10, {{3, 0}, {19, 1}})});
    TestShop& s = Open(0);
    ASSERT_EQ(s.GetGoods().size(), 1u);
    // Three pieces fit into the rucksack and one into the refrigerator, so the total room is 4. An
    // order of 5 is refused whole and not cut down to what fits.
    RucksackRoom(kFood, 3);
    FridgeRoom(kFood, 1);
    const int32_t before = Owned(kFood);
    CRShopSortData& entry = *s.GetItem(0);
    EXPECT_EQ(Buy(entry, 5), kBuyNoRoom);
    EXPECT_FALSE(IsPurchaseAccepted(kBuyNoRoom));
    EXPECT_EQ(Owned(kFood), before);
    EXPECT_EQ(Money(), 10000u);
    // Zero and not -1: the handler ran and reported that it placed nothing.
    EXPECT_EQ(lastStored, 0);

    // Four fit: three in the rucksack, the rest in the refrigerator.
    EXPECT_EQ(Buy(entry, 4, true), kBuyRestInRefrigerator);
    EXPECT_EQ(Owned(kFood), before);
    EXPECT_EQ(Buy(entry, 4), kBuyRestInRefrigerator);
    EXPECT_EQ(Owned(kFood), before + 4);
    EXPECT_EQ(lastStored, 4);
    EXPECT_EQ(Money(), 10000u - 40);
    // Shop kind 0 counts no purchase.
    EXPECT_EQ(data.villagers.GetStatB(), 0u);
}

TEST_F(ShopBaseTest, ALimitedEntryIsSoldOutOnlyAfterASuccess)
{
    // Word 2 makes this row a limited one, which is why a single success sells it out.
    Table({Goods(1, kFood, 100, {{3, 1}, {2, 1}, {19, 1}})});
    TestShop& s = Open(1);
    CRShopSortData& entry = *s.GetItem(0);
    // Both stores are shut: the rucksack slot is full and the refrigerator is at level 0.
    RucksackRoom(kFood, 0);
    data.farm.house.refrigeratorLevel = 0;
    EXPECT_EQ(Buy(entry, 1), kBuyNoRoom);
    EXPECT_FALSE(entry.IsSoldOut()) << "refused";
    // A sale adds the price before the result matters, so the balance rises by 100 even with no
    // room. The later real purchase takes the same 100 and brings it back to 10000.
    EXPECT_EQ(Buy(entry, 1, false, true), kBuyNoRoom);
    EXPECT_FALSE(entry.IsSoldOut()) << "sold";
    EXPECT_EQ(Money(), 10100u) << "a sale pays whatever the result";
    RucksackRoom(kFood, 9);
    EXPECT_EQ(Buy(entry, 1, true), kBuyDone);
    EXPECT_FALSE(entry.IsSoldOut()) << "only checked";
    EXPECT_EQ(Buy(entry, 1), kBuyDone);
    EXPECT_TRUE(entry.IsSoldOut());
    EXPECT_EQ(Money(), 10000u);
    // Shop kind 1 counts what was stored.
    EXPECT_EQ(data.villagers.GetStatB(), 1u);
}

TEST_F(ShopBaseTest, ShopKindOneCountsStoredUnitsAndToolsButNoSeedBags)
{
    // The two tool rows name no handler and reach the tool handler through the default rule. The
    // food row names handler 1 itself.
    Table({Goods(1, kFood, 1, {{3, 1}, {19, 1}}), Goods(2, kHoe, 1, {{3, 1}, {15, 1}}),
           Goods(2, kSeedBag, 1, {{3, 1}, {15, 2}})});
    TestShop& s = Open(1);
    ASSERT_EQ(s.GetGoods().size(), 3u);
    EXPECT_EQ(Buy(*s.GetItem(0), 5), kBuyDone);
    EXPECT_EQ(lastStored, 5);
    EXPECT_EQ(data.villagers.GetStatB(), 5u);
    // A tool by the default rule (word 17 = 2): the rucksack's slots, then
    // the tool box.
    EXPECT_EQ(Buy(*s.GetItem(1), 400), kBuyRestInToolBox);
    // The counter stood at 5, so 400 more would make 405. It stops at 127, while all 400 hoes are
    // still delivered and paid for.
    EXPECT_EQ(OwnedTool(kHoe), 400);
    EXPECT_EQ(data.villagers.GetStatB(), 127u) << "capped";
    // Set back to zero because a counter already at its cap could not show whether the seed bags
    // were counted.
    data.villagers.statB.value = 0;
    // The rucksack's tool slots are full of hoes.
    EXPECT_EQ(Buy(*s.GetItem(2), 3), kBuyRestInToolBox);
    EXPECT_EQ(OwnedTool(kSeedBag), 3);
    EXPECT_EQ(data.villagers.GetStatB(), 0u);
}

TEST_F(ShopBaseTest, AWorkOrderStartsAndCountsAndAnOrderOfNothingIsRefused)
{
    // A hoe upgrade with the first material (item 287).
    Table({{{3, 3}, {6, 500}, {7, 2}, {10, 3}, {27, 0}, {19, 12}}});
    // Shop kind 3 is the one whose purchases start a smith order. The order field is 0 while the
    // smith is free, and statF counts the orders that were started.
    TestShop& s = Open(3);
    CRShopSortData& entry = *s.GetItem(0);
    EXPECT_EQ(Buy(entry, 1), kBuyNotPayable) << "no hoe";
    EXPECT_EQ(data.villagers.GetSmithOrder().Get(), 0);
    EXPECT_EQ(data.villagers.GetStatF(), 0u);
    EXPECT_EQ(Money(), 10000u);

    // With a hoe in the rucksack the order becomes payable. The check returns the success code but
    // leaves the order and the counter alone.
    data.player.rucksack.AddTool(kHoe, 1);
    EXPECT_EQ(Buy(entry, 1, true), kBuyDone);
    EXPECT_EQ(data.villagers.GetSmithOrder().Get(), 0) << "only checked";
    EXPECT_EQ(Buy(entry, 1), kBuyDone);
    EXPECT_EQ(data.villagers.GetSmithOrder().Get(), 6) << "the hoe's first upgrade";
    EXPECT_EQ(data.villagers.GetStatF(), 1u);
    EXPECT_EQ(Money(), 9500u);
    // 55 is the counter's ceiling: the next accepted order starts as usual and the value stays at
    // 55.
    data.villagers.statF = 55;
    // The first job collected: the smith takes the next.
    data.villagers.GetSmithOrder().order = 0;
    EXPECT_EQ(Buy(entry, 1), kBuyDone);
    EXPECT_EQ(data.villagers.GetStatF(), 55u);
}

// The handler is chosen in three steps: a nonzero override wins, then the row's word 19, then a
// default from the goods. For the last row of the table the override 6 beats word 19's 4, which in
// turn would beat the tool default 2.
TEST_F(ShopBaseTest, TheDefaultRuleFollowsTheGoods)
{
    struct Case {
        const char* what;
        Words words;
        int32_t handlerOverride;
        int32_t expected;
    };
    const Case cases[] = {
        {"a service (word 16 = 0)", {}, 0, 3},
        {"refrigerator goods", {{16, 1}, {17, 1}, {18, kFood}}, 0, 1},
        {"shelf goods", {{16, 1}, {17, 1}, {18, kSundry}}, 0, 3},
        {"a tool", {{16, 1}, {17, 2}, {18, kHoe}}, 0, 2},
        {"another goods kind", {{16, 1}, {17, 3}}, 0, 0},
        {"the row's handler", {{16, 1}, {17, 2}, {19, 4}}, 0, 4},
        {"the override", {{16, 1}, {17, 2}, {19, 4}}, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No shop object is needed, but the item table must be installed, since goods of kind 1
        // are split by their item class.
        EXPECT_EQ(CShopBaseScene::GetPurchaseHandler(Row(c.words), c.handlerOverride), c.expected);
    }
}

TEST_F(ShopBaseTest, StoresFollowTheirHandlers)
{
    data.farm.house.shelfLevel = 1;
    // One shelf slot is enough: it has to hold the three pieces that do not fit into the rucksack.
    data.farm.house.shelf.Resize(1);
    Table({Goods(1, kSundry, 2, {{3, 6}}), Goods(1, 375, 2, {{3, 6}, {19, 4}, {15, 1}}),
           {{3, 6}, {6, 50}, {15, 2}}, {{3, 6}, {19, 8}, {15, 3}}, {{3, 6}, {19, 99}, {15, 4}}});
    TestShop& s = Open(6);
    ASSERT_EQ(s.GetGoods().size(), 5u);
    RucksackRoom(kSundry, 2);
    EXPECT_EQ(Buy(*s.GetItem(0), 5), kBuyRestOnShelf);
    // The rucksack held 7 pieces. Two more fill its slot to 9 and three go on the shelf, so 7 + 5
    // = 12.
    EXPECT_EQ(Owned(kSundry), 12);
    // Fodder: the rucksack is full, the barn takes it.
    EXPECT_EQ(Buy(*s.GetItem(1), 30), kBuyRestInFeedStock);
    EXPECT_EQ(data.farm.barn.GetFeedStock(), 30u);
    // 990 + 30 would pass the stock limit of 999, so the delivery is refused whole and the stock
    // is not topped up to the limit.
    data.farm.barn.fodderStock = 990;
    EXPECT_EQ(Buy(*s.GetItem(1), 30), kBuyFeedStockFull);
    EXPECT_EQ(data.farm.barn.GetFeedStock(), 990u);
    // A service by the default rule stores nothing and takes the price.
    data.player.rucksack = FARMMAIN::Rucksack{};
    const uint32_t before = Money();
    EXPECT_EQ(Buy(*s.GetItem(2), 1), kBuyDone);
    // The service row leaves its goods id at zero, so this checks that a service is not mistaken
    // for a purchase of item 0.
    EXPECT_EQ(Owned(0), 0);
    EXPECT_EQ(Money(), before - 50);
    // A facility row of no goods type changes nothing; an unknown handler
    // buys nothing.
    EXPECT_EQ(Buy(*s.GetItem(3), 1), kBuyDone);
    EXPECT_EQ(Buy(*s.GetItem(4), 1), kBuyNotPayable);
    EXPECT_EQ(Money(), before - 50);
}

TEST_F(ShopBaseTest, MoneyPastThirtyTwoBitsAndCountsOutOfRangeMoveNothing)
{
    Table({Goods(1, kFood, 5000000, {{3, 0}, {19, 1}}), Goods(1, kFood, 10, {{3, 0}, {19, 1}, {15, 1}})});
    TestShop& s = Open(0);
    data.money.balance = 1000000000;
    // 999 * 5,000,000 is 4,995,000,000, more than 32 bits hold. Cut to 32 bits it would read
    // 700,032,704, which the balance of 1,000,000,000 could pay, so the total has to be worked out
    // in a wider type.
    EXPECT_EQ(Buy(*s.GetItem(0), 999), kBuyNotPayable);
    EXPECT_FALSE(IsPurchaseAccepted(kBuyNotPayable));
    EXPECT_EQ(Owned(kFood), 0);
    EXPECT_EQ(Money(), 1000000000u);
    // 200 * 5,000,000 equals the balance exactly, so a price equal to the money is payable and
    // leaves zero. The rucksack cannot hold 200 pieces, hence the rest in the refrigerator.
    EXPECT_EQ(Buy(*s.GetItem(0), 200), kBuyRestInRefrigerator) << "exactly the money";
    EXPECT_EQ(Money(), 0u);

    // Counts below 1 and above 65535 are turned away before anything moves. 65536 is the first
    // value past the range, and the sale further down uses 65535, the last one inside it.
    for (int32_t count : {0, -1, 70000, 65536}) {
        SCOPED_TRACE(count);
        data.money.balance = 5000;
        const int32_t before = Owned(kFood);
        EXPECT_EQ(Buy(*s.GetItem(1), count), kBuyNotPayable);
        EXPECT_EQ(Owned(kFood), before);
        EXPECT_EQ(Money(), 5000u);
    }
    // A sale pays at most the money limit.
    data.money.balance = 0;
    // 65535 * 5,000,000 is about 327 billion, and the balance stops at 1,000,000,000 instead of
    // wrapping.
    EXPECT_EQ(Buy(*s.GetItem(0), 65535, false, true), kBuyRestInRefrigerator);
    EXPECT_EQ(Money(), 1000000000u);
}

// Both an absent entry and an entry without a row return kBuyDone, which counts as accepted. A
// caller cannot tell from the result that there was nothing to buy.
TEST_F(ShopBaseTest, ARequestWithoutAnEntryOrRowDoesNothing)
{
    Table({});
    TestShop& s = Open(0);
    ShopBuyRequest r;
    EXPECT_EQ(s.Buy(r), kBuyDone);
    CRShopSortData empty(nullptr);
    r.entry = &empty;
    r.count = 1;
    EXPECT_EQ(s.Buy(r), kBuyDone);
    EXPECT_EQ(Money(), 10000u);
}

// --- lookups, construction, draw -----------------------------------------

TEST_F(ShopBaseTest, ListLookupsStopAtTheValidCountAndWithoutAListIndexTheGoods)
{
    const ShopParamRow a = Row({{ShopParamRow::kTab, 0}}), b = Row({{ShopParamRow::kTab, 1}});
    TestShop unloaded;
    unloaded.AddGoods(&a);
    unloaded.AddGoods(&b);
    EXPECT_EQ(unloaded.GetSort(), nullptr);
    // With no list built, the list index goes straight into the goods and tabs are ignored, so the
    // tab 1 row is found at index 1.
    EXPECT_EQ(unloaded.GetListItem(1)->GetRow(), &b);
    EXPECT_EQ(unloaded.GetListItemIndex(1), 1);
    EXPECT_EQ(unloaded.GetListItem(2), nullptr);
    // An index past the end gives 0, which is also the index of a real entry. Only the null from
    // GetListItem tells the two cases apart.
    EXPECT_EQ(unloaded.GetListItemIndex(2), 0);
    EXPECT_EQ(unloaded.GetItem(-1), nullptr);

    // Tab 0 lists one of the two.
    Table({{{3, 4}, {15, 1}}, {{3, 4}, {15, 2}, {4, 1}}});
    TestShop& s = Open(4);
    ASSERT_EQ(s.GetGoods().size(), 2u);
    EXPECT_EQ(s.GetSort()->GetValidCount(), 1);
    EXPECT_EQ(s.GetListItem(0), s.GetItem(0));
    EXPECT_EQ(s.GetListItem(1), nullptr);
    // The goods hold an entry at index 1, but it lies past the valid count because it belongs to
    // tab 1. GetItem below ignores the list and still reaches it.
    EXPECT_EQ(s.GetListItemIndex(1), 0);
    EXPECT_EQ(s.GetItem(1)->GetRow(), menu->GetShopRow(1));
}

TEST_F(ShopBaseTest, ConstructionTakesTheStartRequestAndTheShopsAutoRepeat)
{
    // Values that differ from the shop's own 24 and 2, so the checks can see both the change at
    // construction and the return at destruction.
    Pad().SetKeyRepeatDelay(16);
    Pad().SetKeyRepeatInterval(3);
    // The request is left for the next shop to pick up in its constructor, so it has to come
    // before the shop is made. A tab of -1 ends up as tab 0.
    OpenShop(0, -1, true);
    {
        TestShop s;
        EXPECT_EQ(s.GetInitialTab(), 0);
        EXPECT_TRUE(s.GetSceneFlag());
        EXPECT_EQ(Pad().GetKeyRepeatDelay(), 24u);
        EXPECT_EQ(Pad().GetKeyRepeatInterval(), 2u);
        EXPECT_EQ(s.GetPreviewKind(), 0);
    }
    // The inner shop has been destroyed here, and its destructor has given the pad back the repeat
    // settings it found.
    EXPECT_EQ(Pad().GetKeyRepeatDelay(), 16u);
    EXPECT_EQ(Pad().GetKeyRepeatInterval(), 3u);
    OpenShop(0, 2, false);
    TestShop s;
    EXPECT_EQ(s.GetInitialTab(), 2);
    EXPECT_FALSE(s.GetSceneFlag());
}

TEST_F(ShopBaseTest, RenderDrawsPassZeroWithoutTheBasesDepthState)
{
    shop = std::make_unique<TestShop>();
    ASSERT_NE(shop->LoadModel("win_a.zem", 0), nullptr);
    shop->Update(kFrame);
    ASSERT_TRUE(shop->IsDrawable());
    const pel::gfx::Ref<pel::gfx::DepthStencilState>& state = shop->GetDepthState().m_state;
    ASSERT_TRUE(state);
    // The log describes a binding as the state's id and its reference value, so this is the text a
    // binding of the scene's own state would leave.
    const std::string baseState = std::to_string(state->GetId()) + " ref 0";
    for (int pass = 0; pass < 2; ++pass) {
        // The log is cleared before each of the two calls, so the count of one draw belongs to
        // that call alone.
        Log().Clear();
        if (pass == 0) {
            shop->Render();
        } else {
            shop->Draw();
        }
        for (const auto& r : Log().Records()) {
            if (r.call == "SetDepthStencilState") {
                EXPECT_NE(r.detail, baseState);
            }
        }
        EXPECT_EQ(Log().Draws().size(), 1u);
    }
    // The overlay pass still binds it.
    Log().Clear();
    shop->RenderOverlay();
    bool bound = false;
    for (const auto& r : Log().Records()) bound = bound || (r.call == "SetDepthStencilState" && r.detail == baseState);
    EXPECT_TRUE(bound);
}

// --- animals and pets ------------------------------------------------------

using Kind = ShopOwnedAnimal::Kind;
using shoptest::Achieve;
using shoptest::ObjectManager;

// A shop in its selling mode answers IsSpecialShop.
class SpecialShop : public TestShop {
public:
    bool IsSpecialShop() override { return true; }
};

// Adds what an animal purchase touches beyond the record: a map object manager that notes spawned
// and deleted objects, and an achievement sink that notes what was unlocked.
class AnimalShopTest : public ShopBaseTest {
protected:
    void SetUp() override
    {
        ShopBaseTest::SetUp();
        FARMMAIN::MAP::MapManager::SetInstance(&objects);
    }
    void TearDown() override
    {
        FARMMAIN::MAP::MapManager::SetInstance(nullptr);
        ShopBaseTest::TearDown();
    }
    // A loaded shop of the kind that may answer IsSpecialShop.
    TestShop& OpenSpecial(int kind)
    {
        // Stored through the same pointer as a plain shop, so Buy and TearDown work unchanged and
        // only the virtual answer differs. References from an earlier Open are dead after this
        // call.
        shop = std::make_unique<SpecialShop>();
        shop->SetParam(kind);
        shop->Update(kFrame);
        return *shop;
    }
    // One animal per request. The slot matters to a sale, which names the animal to give away, and
    // a null name leaves the naming to the shop.
    int BuyAnimal(CRShopSortData& entry, bool sell = false, int32_t slot = -1, const pel::WideName* name = nullptr,
                  bool checkOnly = false)
    {
        ShopBuyRequest r;
        r.entry = &entry;
        r.count = 1;
        r.sell = sell;
        r.animalSlot = slot;
        r.name = name;
        r.checkOnly = checkOnly;
        return shop->Buy(r);
    }
    // Both kinds use a record made by MakeHen; the slot's kind flag is what makes the animal a hen
    // or a rabbit to the coop. A birth to come is marked on the record itself.
    void PutInCoop(int slot, bool hen, bool pregnant = false)
    {
        FARMMAIN::AnimalSlot& s = data.farm.coop.slots[static_cast<size_t>(slot)];
        s.present = 1;
        s.kindFlag = hen ? 1 : 0;
        s.record = FARMMAIN::AnimalRecord::MakeHen({18, 100.0f, 100.0f, 0}, 7, 7, 0);
        s.record.tail.farm.pregnant = pregnant ? 1 : 0;
    }
    // In these rows the order word does two jobs: it sorts the list and it also selects the animal
    // that is bought.
    static Words AnimalRow(int32_t kind, int32_t handler, int32_t order, int32_t price, Words more = {})
    {
        Words w{{ShopParamRow::kKind, kind}, {ShopParamRow::kHandler, handler}, {ShopParamRow::kOrder, order},
                {ShopParamRow::kPrice, price}};
        w.insert(w.end(), more.begin(), more.end());
        return w;
    }

    ObjectManager objects;
    Achieve achieve;
};

TEST_F(AnimalShopTest, CoopTotalsRefuseInOrderAndASpecialShopTestsNothing)
{
    Table({AnimalRow(10, 10, 3, 100)});
    // Occupied places, expected births and the egg are added up against four places, in that
    // order. For two animals with one pregnant and an egg, neither 2 + 1 nor 2 + 1 reaches four,
    // but 2 + 1 + 1 does, so the result names both.
    struct Case {
        const char* what;
        int hens, rabbits, pregnantRabbits;
        bool egg;
        int expected;
    };
    // The coop of level 0 has four places.
    const Case cases[] = {
        {"full", 4, 0, 0, false, kBuyNoRoom},
        {"full with a birth and an egg too", 3, 0, 1, true, kBuyNoRoom},
        {"a birth fills it", 2, 0, 1, false, kBuyBirthsExpected},
        {"a birth fills it, an egg too", 2, 0, 1, true, kBuyBirthsExpected},
        {"an egg fills it", 3, 0, 0, true, kBuyEggIncubating},
        {"only a birth and an egg together", 1, 0, 1, true, kBuyBirthsAndEgg},
        {"room", 1, 1, 0, true, kBuyAnimalAccepted},
    };
    TestShop& s = Open(10);
    CRShopSortData& entry = *s.GetItem(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the coop for each case, since the animals are placed from slot 0 upwards.
        data.farm.coop.slots = {};
        int slot = 0;
        for (int i = 0; i < c.hens; ++i) PutInCoop(slot++, true);
        for (int i = 0; i < c.rabbits; ++i) PutInCoop(slot++, false);
        for (int i = 0; i < c.pregnantRabbits; ++i) PutInCoop(slot++, false, true);
        data.farm.coop.nests[0].filled = c.egg ? 1 : 0;
        EXPECT_EQ(BuyAnimal(entry, false, -1, nullptr, true), c.expected);
        EXPECT_EQ(Money(), 10000u);
    }
    // A refused purchase adds nothing and costs nothing, though a place is free.
    data.farm.coop.slots = {};
    PutInCoop(0, true);
    PutInCoop(1, false, true);
    data.farm.coop.nests[0].filled = 1;
    EXPECT_EQ(BuyAnimal(entry), kBuyBirthsAndEgg);
    EXPECT_EQ(data.farm.coop.CountOccupied(), 2);
    EXPECT_TRUE(objects.spawned.empty());
    EXPECT_EQ(Money(), 10000u);

    // The coop still holds the birth and the egg that were refused a moment ago. A special shop
    // skips that test and answers kBuyDone instead of kBuyAnimalAccepted.
    TestShop& special = OpenSpecial(10);
    EXPECT_EQ(BuyAnimal(*special.GetItem(0), false, -1, nullptr, true), kBuyDone);
}

TEST_F(AnimalShopTest, ABarnCowStandsInTheBarnWithItsObjectAndTheEighthUnlocksItsAchievement)
{
    data.farm.barn.level = 1; // 16 places
    // Order word 4 buys a cow and order word 6 a sheep, both through handler 9.
    Table({AnimalRow(11, 9, 4, 500), AnimalRow(11, 9, 6, 300)});
    TestShop& s = Open(11);
    ASSERT_EQ(s.GetGoods().size(), 2u);
    CRShopSortData& cow = *s.GetItem(0);
    pel::WideName name;
    name.Set(u"ハナ");
    EXPECT_EQ(BuyAnimal(cow, false, -1, &name), kBuyAnimalAccepted);
    const FARMMAIN::AnimalRecord* first = data.farm.barn.GetCow(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetKindA(), 2) << "colour";
    EXPECT_EQ(first->GetAge(), 14u);
    EXPECT_EQ(first->GetFedDays(), 14u);
    EXPECT_EQ(first->GetPosition().mapId, 38);
    EXPECT_EQ(first->GetPosition().x, 110.0f);
    EXPECT_EQ(first->GetPosition().y, 110.0f);
    EXPECT_EQ(first->GetName(), u"ハナ");
    // The object index is 68 plus the barn slot, so slot 0 spawns 68 and slot 1 would spawn 69.
    EXPECT_EQ(objects.spawned, (std::vector<int32_t>{68}));
    EXPECT_EQ(Money(), 9500u);

    // Unnamed; object 69 is already there.
    objects.objects.insert(69);
    EXPECT_EQ(BuyAnimal(cow), kBuyAnimalAccepted);
    EXPECT_EQ(data.farm.barn.GetCow(1)->GetName(), u"購入牛１");
    EXPECT_EQ(objects.spawned, (std::vector<int32_t>{68}));

    // Fills slots 2 to 6, which makes seven cows. The check just below then shows that the
    // achievement is not given early.
    for (int i = 2; i < 7; ++i) ASSERT_EQ(BuyAnimal(cow), kBuyAnimalAccepted);
    EXPECT_EQ(achieve.unlocked.count(20), 0u) << "seven cows";
    EXPECT_EQ(BuyAnimal(cow), kBuyAnimalAccepted);
    EXPECT_EQ(achieve.unlocked.count(20), 1u) << "the eighth";
    EXPECT_EQ(achieve.unlocked.count(25), 0u) << "not every kind";
    EXPECT_EQ(BuyAnimal(*s.GetItem(1)), kBuyAnimalAccepted);
    // Cows and sheep share the barn's slots, so the sheep stands in slot 8 behind the eight cows.
    EXPECT_EQ(data.farm.barn.GetSheep(8)->GetKindA(), 0);
    EXPECT_EQ(Money(), 10000u - 8 * 500 - 300);
}

TEST_F(AnimalShopTest, AStoreStepThatAddsNothingIsRefusedAndCostsNothing)
{
    // Word 15 of 9 names no animal; the row is limited.
    Table({AnimalRow(11, 9, 9, 500, {{ShopParamRow::kLimited, 1}}), AnimalRow(11, 9, 2, 500)});
    TestShop& s = Open(11);
    // Item 1 is the first table row: the list is sorted by the order word, so 2 comes before 9.
    // There is free room, and kBuyNoRoom here means only that nothing was added, so the limited
    // row is not sold out.
    EXPECT_EQ(BuyAnimal(*s.GetItem(1)), kBuyNoRoom);
    EXPECT_FALSE(s.GetItem(1)->IsSoldOut());
    EXPECT_EQ(data.farm.barn.CountOccupied(), 0);

    // A shop that tests no room, over a full barn: no free slot.
    for (int i = 0; i < 8; ++i) {
        data.farm.barn.slots[static_cast<size_t>(i)].present = 1;
        data.farm.barn.slots[static_cast<size_t>(i)].kindFlag = 1;
    }
    // The special shop skips the counting test, so the refusal has to come from the store step
    // itself when it finds no free slot.
    TestShop& special = OpenSpecial(11);
    EXPECT_EQ(BuyAnimal(*special.GetItem(0)), kBuyNoRoom);
    EXPECT_TRUE(objects.spawned.empty());
    EXPECT_EQ(Money(), 10000u);
}

TEST_F(AnimalShopTest, ABarnPetTakesTheFirstUsablePlaceOrIsRefused)
{
    data.weatherToday = 1; // rain: indoors
    // Handler 13 sells pets, and word 27 picks which one. The value 4 gives breed 62, while 12
    // lies past the table.
    Table({AnimalRow(11, 13, 1, 1000, {{ShopParamRow::kToolFamily, 4}}),
           AnimalRow(11, 13, 2, 1000, {{ShopParamRow::kToolFamily, 12}})});
    TestShop& s = Open(11);
    pel::WideName name;
    name.Set(u"ポチ");
    EXPECT_EQ(BuyAnimal(*s.GetItem(0), false, -1, &name), kBuyDone);
    const FARMMAIN::AnimalRecord* pet = data.GetAnimalListEntry(0);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->GetBreed(), 62);
    // Place 0 uses object 53 and place 1 uses object 54. The same index also looks up the pet's
    // home and yard positions.
    EXPECT_EQ(pet->GetObjectIndex(), 53);
    EXPECT_EQ(pet->GetAffection(), 26u);
    EXPECT_EQ(pet->GetName(), u"ポチ");
    const FARMMAIN::MapPixel home = FARMMAIN::AnimalRecord::GetDogHome(53);
    EXPECT_EQ(pet->GetPosition().mapId, 30);
    EXPECT_EQ(pet->GetPosition().x, static_cast<float>(home.x));
    EXPECT_EQ(pet->GetPosition().y, static_cast<float>(home.y));
    EXPECT_EQ(objects.spawned, (std::vector<int32_t>{53}));
    EXPECT_EQ(Money(), 9000u);

    // House level 0 uses place 0 alone.
    EXPECT_EQ(BuyAnimal(*s.GetItem(0), false, -1, nullptr, true), kBuyNoRoom);
    EXPECT_EQ(BuyAnimal(*s.GetItem(0)), kBuyNoRoom);
    EXPECT_EQ(objects.spawned, (std::vector<int32_t>{53})) << "no object 54";
    EXPECT_EQ(Money(), 9000u);

    // Level 1: place 1, in the yard on a sunny day; word 27 past the table
    // buys nothing.
    data.farm.house.level = 1;
    data.weatherToday = 0;
    // Place 1 is free by now, so this refusal is due to the row and not to the room. The following
    // purchase takes that same place.
    EXPECT_EQ(BuyAnimal(*s.GetItem(1)), kBuyNoRoom);
    EXPECT_EQ(BuyAnimal(*s.GetItem(0)), kBuyDone);
    const FARMMAIN::AnimalRecord* second = data.GetAnimalListEntry(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPosition().mapId, 2);
    EXPECT_EQ(second->GetPosition().x, static_cast<float>(FARMMAIN::AnimalRecord::GetDogYard(54).x));
    EXPECT_EQ(objects.spawned, (std::vector<int32_t>{53, 54}));
    EXPECT_EQ(Money(), 8000u);
}

TEST_F(AnimalShopTest, ACoopSaleClearsTheSlotRemovesItsObjectAndPaysOnlyForAnAnimal)
{
    Table({AnimalRow(14, 10, 3, 700)});
    TestShop& s = OpenSpecial(14);
    CRShopSortData& entry = *s.GetItem(0);
    PutInCoop(1, true);
    // The sale removes the object of the sold slot, here 60 + 1 = 61. It is put on the map first
    // so that there is something to delete.
    objects.objects.insert(61);
    EXPECT_EQ(BuyAnimal(entry, true, 1), kBuyDone);
    EXPECT_EQ(data.farm.coop.GetAnimal(1), nullptr);
    EXPECT_EQ(objects.deleted, (std::vector<int32_t>{61}));
    EXPECT_EQ(Money(), 10700u);
    // No slot, the slot just emptied, a slot never filled and one past the coop. Each returns
    // kBuyDone, so only the unchanged balance shows that no animal was sold.
    for (int32_t slot : {-1, 1, 2, 40}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(BuyAnimal(entry, true, slot), kBuyDone);
        EXPECT_EQ(Money(), 10700u);
    }
    EXPECT_EQ(objects.deleted, (std::vector<int32_t>{61}));
}

TEST_F(AnimalShopTest, PreviewKindsFollowTheRowOrTheOwnedAnimal)
{
    TestShop& s = Open(11);
    const ShopParamRow word0 = Row({{ShopParamRow::kPreview, 0}}), word15 = Row({{ShopParamRow::kPreview, 15}}),
                       word33 = Row({{ShopParamRow::kPreview, 33}});
    CRShopSortData e0(&word0), e15(&word15), e33(&word33);
    // Without an entry the call leaves the preview kind as it was, here the 0 from construction.
    s.UpdatePreviewKind(nullptr, nullptr);
    EXPECT_EQ(s.GetPreviewKind(), 0) << "no entry: unchanged";
    s.UpdatePreviewKind(&e15, nullptr);
    EXPECT_EQ(s.GetPreviewKind(), 72);
    s.UpdatePreviewKind(&e0, nullptr);
    EXPECT_EQ(s.GetPreviewKind(), 88);
    s.UpdatePreviewKind(&e33, nullptr);
    EXPECT_EQ(s.GetPreviewKind(), 88) << "past the table";

    // The entry passed with each case would give 72, a value none of the cases expects, so a match
    // proves that the owned animal wins over the row. Hens follow 68 plus the first number, plus 2
    // when the second is not zero: {1, 1} gives 71. Values outside a kind's range give 88.
    struct Case {
        ShopOwnedAnimal owned;
        int32_t expected;
    };
    const Case cases[] = {
        {{Kind::Hen, 1, 1}, 71}, {{Kind::Hen, 1, 0}, 69},    {{Kind::Hen, 0, 2}, 70},   {{Kind::Hen, 0, 0}, 68},
        {{Kind::Hen, 2, 1}, 88}, {{Kind::Rabbit, 0, 0}, 80}, {{Kind::Cow, 2, 1}, 77},   {{Kind::Cow, 2, 2}, 76},
        {{Kind::Cow, 0, 0}, 73}, {{Kind::Cow, 4, 2}, 88},    {{Kind::Sheep, 1, 0}, 82}, {{Kind::Sheep, 2, 0}, 80},
        {{Kind::Sheep, 3, 0}, 88}, {{Kind::Pet, 62, 0}, 62}, {{Kind::None, 0, 0}, 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        s.UpdatePreviewKind(&e15, &c.owned);
        EXPECT_EQ(s.GetPreviewKind(), c.expected);
    }
}

TEST_F(AnimalShopTest, PreviewsPoseTheirModelAtTheNodeWithThePetCamera)
{
    TestShop& s = Open(11);
    CRMenuCharaList& charas = s.GetMenuCharas();
    EXPECT_EQ(charas.AddChara(70, {}), 2);
    EXPECT_EQ(charas.AddChara(83, {}), 3);
    EXPECT_EQ(charas.AddChara(73, {}), 4);
    pel::CBone node;
    // The node scales by 2 and sits at (1, 2, 0.5), so a pose that ignored the node's size or
    // place would miss the expected numbers.
    node.m_world = Eigen::Matrix4f::Identity();
    node.m_world.block<3, 3>(0, 0) *= 2.0f;
    node.m_world.block<3, 1>(0, 3) = Eigen::Vector3f(1.0f, 2.0f, 0.5f);
    // The length of the first column is the scale along x and does not change when the model is
    // turned.
    const auto scaleOf = [](const CRMenuChara& m) { return m.GetWorld().block<3, 1>(0, 0).norm(); };

    pel::CUICamera* const before = pel::currentUICamera;
    CRMenuChara& hen = *charas.FindByCharaId(70);
    s.PoseMenuChara(70, &node, 0.5f, 3, 1.0f);
    // Model 70 has a size of its own, 1.7, multiplied by the node's 2. It is also lowered by 0.06,
    // and that offset is not scaled by the node.
    EXPECT_NEAR(scaleOf(hen), 2.0f * 1.7f, 1e-5f);
    EXPECT_NEAR(hen.GetWorld()(0, 3), 1.0f, 1e-6f);
    EXPECT_NEAR(hen.GetWorld()(1, 3), 2.0f - 0.06f, 1e-6f);
    EXPECT_NEAR(hen.GetWorld()(2, 3), 0.5f, 1e-6f);
    // Turned about the vertical axis.
    EXPECT_NEAR(hen.GetWorld()(0, 0), 2.0f * 1.7f * std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(hen.GetWorld()(1, 1), 2.0f * 1.7f, 1e-5f);
    EXPECT_EQ(hen.GetMotion(), 3);
    EXPECT_EQ(s.GetPetCamera().targetModel, &hen);
    EXPECT_EQ(pel::currentUICamera, before) << "the camera is put back";

    CRMenuChara& wild = *charas.FindByCharaId(83);
    // Model 83 has no size or offset of its own, so it simply takes over the node's scale and
    // height.
    s.PoseMenuChara(83, &node, 0.0f, -1, 1.0f);
    EXPECT_NEAR(scaleOf(wild), 2.0f, 1e-5f);
    EXPECT_NEAR(wild.GetWorld()(1, 3), 2.0f, 1e-6f);
    EXPECT_EQ(wild.GetMotion(), 0);

    CRMenuChara& calf = *charas.FindByCharaId(73);
    s.PoseOwnedAnimal(73, 0, &node, 0.0f, -1, 1.0f);
    // Two factors apply to the calf: 0.6 for model 73 itself and 0.6 for an owned animal at stage
    // 0. With the node's scale that makes 2 * 0.6 * 0.6 = 0.72.
    EXPECT_NEAR(scaleOf(calf), 2.0f * 0.6f * 0.6f, 1e-5f);
    EXPECT_EQ(CShopBaseScene::GetOwnedAnimalSize(73, 1), 0.8f);
    EXPECT_EQ(CShopBaseScene::GetOwnedAnimalSize(72, 0), 1.0f);

    // A hidden node, id 0 or a missing model pose nothing.
    const Eigen::Matrix4f posed = hen.GetWorld();
    pel::SetNodeVisible(&node, false);
    s.PoseMenuChara(70, &node, 0.0f, 5, 3.0f);
    EXPECT_EQ(hen.GetWorld(), posed);
    EXPECT_EQ(hen.GetMotion(), 3);
    pel::SetNodeVisible(&node, true);
    // These calls ask for motion 5 and yaw 0, so a pose that wrongly went through would change the
    // hen's matrix.
    s.PoseMenuChara(0, &node, 0.0f, 5, 3.0f);
    s.PoseMenuChara(71, &node, 0.0f, 5, 3.0f);
    EXPECT_EQ(hen.GetWorld(), posed);

    // Every update runs the preview models' frame: they turn to their yaw.
    hen.SetYaw(1.0f);
    s.Update(kFrame);
    // The yaw becomes a quaternion about the vertical axis, whose y part is the sine of half the
    // angle: sin(0.5) for a yaw of 1.
    EXPECT_FLOAT_EQ(hen.m_root.m_rotation.y(), std::sin(0.5f));
}

// --- the confirmation panel over the real purchase --------------------------

TEST_F(ShopBaseTest, ACheckOnlyConfirmationOfAnAffordableRowIsBoughtWithNothingMoved)
{
    Table({Goods(1, kFood, 300, {{3, 0}, {19, 1}})});
    TestShop& s = Open(0);
    ASSERT_EQ(s.GetGoods().size(), 1u);
    RucksackRoom(kFood, 3);
    const int32_t before = Owned(kFood);
    CRShopSortData& entry = *s.GetItem(0);
    SZakkaWindow03Desc desc;
    desc.entry = &entry;
    desc.checkOnly = true;
    auto panel = std::make_shared<CShopObj_zakka_window_03>(&s, desc);
    s.AddObject(panel);
    panel->Open(&entry);
    panel->SetVisible(true);
    // The panel needs some frames to reach the step that accepts a decision. The limit of 20 makes
    // a panel that never gets there fail at the ASSERT below instead of looping forever.
    for (int n = 0; n < 20 && panel->GetWork().step != CShopObj_zakka_window_03::kStepDefault; ++n) {
        panel->Update(kFrame);
    }
    ASSERT_EQ(panel->GetWork().step, CShopObj_zakka_window_03::kStepDefault);
    panel->Decide();
    EXPECT_TRUE(panel->IsFinished());
    EXPECT_TRUE(panel->GetResult());
    EXPECT_EQ(Owned(kFood), before);
    EXPECT_EQ(Money(), 10000u);
}

TEST_F(ShopBaseTest, TheBuildingOrderRunsWhileItHasDaysLeft)
{
    data.villagers.GetBuildingJob().Clear();
    EXPECT_FALSE(view.IsBuildingOrderRunning());
    data.villagers.GetBuildingJob().Order(6, 3);
    EXPECT_TRUE(view.IsBuildingOrderRunning());
    // Only the day count changes and the job is not cleared, so the view must judge by the days
    // left and not by whether an order is recorded.
    data.villagers.GetBuildingJob().daysLeft = 0;
    EXPECT_FALSE(view.IsBuildingOrderRunning()) << "done, not running";
}

TEST_F(ShopBaseTest, EveryItemAndToolHandlerWritesTheCountItPlaced)
{
    // Two pieces fit into the rucksack, the rest into the handler's place;
    // then that place is taken away or filled.
    data.farm.house.shelfLevel = 1;
    data.farm.house.shelf.Resize(1);
    // The order words 0 to 5 keep the list in table order, so a case's index is also its row here.
    Table({Goods(1, kFood, 1, {{3, 0}, {19, 1}, {15, 0}}), Goods(2, kHoe, 1, {{3, 0}, {19, 2}, {15, 1}}),
           Goods(1, kSundry, 1, {{3, 0}, {19, 3}, {15, 2}}), Goods(1, kFood, 1, {{3, 0}, {19, 4}, {15, 3}}),
           Goods(1, kFood, 1, {{3, 0}, {19, 6}, {15, 4}}), {{3, 0}, {6, 1}, {15, 5}, {19, 5}}});
    TestShop& s = Open(0);
    ASSERT_EQ(s.GetGoods().size(), 6u);
    // One handler with the result when its place has room, the result when it has none, and the
    // function that takes that room away.
    struct Case {
        int index;
        int32_t item;
        int accepted;
        int refused;
        void (*takeRoom)(FarmMainData&);
    };
    const Case cases[] = {
        {0, kFood, kBuyRestInRefrigerator, kBuyNoRoom, [](FarmMainData& d) { d.farm.house.refrigeratorLevel = 0; }},
        {1, kHoe, kBuyDone, kBuyToolBoxFull,
         [](FarmMainData& d) {
             // Fills each tool slot with a different tool. None has the hoe's id 8, so no hoe can
             // be added to an existing stack.
             for (int i = 0; i < d.player.rucksack.GetToolSlotCount(); ++i) d.player.rucksack.AddTool(16 + i * 8, 1);
             for (int i = 0; i < FARMMAIN::ToolBox::kSlotCount; ++i) {
                 *d.farm.house.toolBox.MutableSlotAt(i) = FARMMAIN::ToolSlot::Make(0, 1);
             }
         }},
        {2, kSundry, kBuyRestOnShelf, kBuyShelfFull, [](FarmMainData& d) { d.farm.house.shelfLevel = 0; }},
        {3, kFood, kBuyRestInFeedStock, kBuyFeedStockFull, [](FarmMainData& d) { d.farm.barn.fodderStock = 999; }},
        {4, kFood, kBuyRestInFeedStock, kBuyFeedStockFull, [](FarmMainData& d) { d.farm.coop.feedStock = 999; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Opens every store again, because the function of the previous case left one of them
        // closed or full.
        data.farm.house.refrigeratorLevel = 1;
        data.farm.house.shelfLevel = 1;
        data.farm.barn.fodderStock = 0;
        data.farm.coop.feedStock = 0;
        data.farm.house.toolBox = FARMMAIN::ToolBox{};
        RucksackRoom(c.item, 2);
        EXPECT_EQ(Buy(*s.GetItem(c.index), 5), c.accepted);
        EXPECT_EQ(lastStored, 5);
        // The check runs after a real purchase and still finds room. It gives the same result code
        // but reports 0 stored, since it placed nothing.
        EXPECT_EQ(Buy(*s.GetItem(c.index), 5, true), c.accepted);
        EXPECT_EQ(lastStored, 0) << "only checked";
        // This must come before takeRoom: it replaces the whole rucksack and would wipe out the
        // tools that the hoe case puts into the tool slots.
        RucksackRoom(c.item, 0);
        c.takeRoom(data);
        EXPECT_EQ(Buy(*s.GetItem(c.index), 5), c.refused);
        EXPECT_EQ(lastStored, 0);
    }
    // A service places nothing and writes nothing.
    EXPECT_EQ(Buy(*s.GetItem(5), 1), kBuyDone);
    // The request's initial -1 is still there. A caller has to read it as not reported, which
    // differs from the 0 of a refused purchase.
    EXPECT_EQ(lastStored, -1);
    EXPECT_EQ(ShopBuyRequest{}.storedCount, -1);
}

} // namespace
} // namespace shopbasetest
