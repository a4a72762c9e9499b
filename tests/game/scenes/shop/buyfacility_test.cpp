// The facility purchase (handler 8) and the goods list's order over a
// rule-layer record behind the live game-state view, with rows from the
// table writer and the farm script player's variables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/shop/cshopbasescene.h"
#include "menudata/menudatawriter.h"
#include "rules/script/cplayerfarm.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "ui/crmenudata.h"
#include "ui/scene/scenefixture.h"
#include "shopmoneylink.h"

namespace buyfacilitytest {
namespace {

using FARMMAIN::FarmMainData;
using Words = std::vector<std::pair<int, int32_t>>;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kGift = 30;   // the items of item goods
// FillRucksack counts up from this id, so it has to start above kGift: the filling then contains
// no gift for a purchase to stack on or a count to pick up.
constexpr int32_t kFiller = 31; // fills the rucksack
constexpr uint32_t kPrice = 100;

// A HUD whose strip the purchase resizes.
class FacilityHud : public CMainScene {
public:
    // Hands out the strip owned by this object, so a test can set its size before a purchase and
    // read the new size straight from the member.
    CMainItemBar* GetItemBar() override { return &strip; }
    CMainItemBar strip;
};

class FacilityShop : public CShopBaseScene {
public:
    using CShopBaseScene::CShopBaseScene;
};

// Holds one record and ties the live view, the script variables and the money link to it. A test
// arranges the record directly, opens a shop with Open or OpenOne, passes the returned entry to
// Buy, and then reads the effects back from the same record.
class BuyFacilityTest : public scenetest::SceneTest {
protected:
    // The item table and the view are installed before the live game is made over the record. The
    // starting balance of 100000 covers many purchases at kPrice, so a refusal in these tests is
    // not for want of money.
    void SetUp() override
    {
        SceneTest::SetUp();
        FARMMAIN::ItemTable::Use(&items);
        SetGameStateView(&view);
        data.player.rucksack = FARMMAIN::Rucksack{};
        data.farm.house.toolBox = FARMMAIN::ToolBox{};
        data.money.balance = 100000;
        game.emplace(&data);
        menu = std::make_unique<CRMenuData>();
        playdata = std::make_unique<CPlaydata>();
        shoptest::LinkMoney(data.money);
    }
    // Undoes SetUp from the shop outward: the shop goes while the menu data and the record it was
    // opened over still exist. The item table and the view are fixture members, so the global
    // pointers to them must be cleared before the fixture is destroyed.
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

    // Facility rows of the shop kind, one per goods type, opened in a shop
    // of that kind; row i of the goods is type i of `types`.
    FacilityShop& Open(int32_t kind, const std::vector<Words>& rows)
    {
        pel::menuw::Table t;
        for (const Words& w : rows) t.rows.push_back(pel::menuw::ShopRow("row", pel::menuw::Words(32, w)));
        menu->ReadShopParam(pel::menuw::Build(t));
        // Replaces the shop of an earlier call, which ends the life of its goods list. An entry
        // reference from Open or OpenOne is therefore good only until the next opening, and tests
        // finish with one entry before they open another.
        shop = std::make_unique<FacilityShop>();
        shop->SetParam(kind);
        // A single update has to be enough to load the goods, since the next line expects the
        // loaded state without waiting.
        shop->Update(kFrame);
        EXPECT_TRUE(shop->IsLoaded());
        return *shop;
    }
    // One facility row of the type, bought at kPrice.
    static Words Facility(int32_t kind, int32_t type, Words more = {})
    {
        Words w{{ShopParamRow::kKind, kind}, {ShopParamRow::kHandler, 8}, {ShopParamRow::kSpecial, type},
                {ShopParamRow::kPrice, static_cast<int32_t>(kPrice)}};
        // The extra words go after the defaults, so a caller can repeat a word to replace it. With
        // {kHandler, 12} the list holds handler 8 and then handler 12, and the order test relies
        // on the later one taking effect.
        w.insert(w.end(), more.begin(), more.end());
        return w;
    }
    CRShopSortData& OpenOne(int32_t kind, int32_t type, Words more = {})
    {
        // With a single row the list's sorting cannot move it, so item 0 is the row just
        // described.
        FacilityShop& s = Open(kind, {Facility(kind, type, std::move(more))});
        EXPECT_EQ(s.GetGoods().size(), 1u);
        return *s.GetItem(0);
    }
    int Buy(CRShopSortData& entry, bool checkOnly = false, int32_t count = 1)
    {
        // The request is local, so the storedCount written into it is lost on return. A test that
        // needs that number builds its own request and calls the shop directly.
        ShopBuyRequest r;
        r.entry = &entry;
        r.count = count;
        r.checkOnly = checkOnly;
        return shop->Buy(r);
    }
    uint32_t Money() const { return data.money.GetBalance(); }
    void FillRucksack()
    {
        // A different item for each slot keeps the stacks from merging: with 8 slots the ids are
        // 31 to 38, nine of each.
        for (int i = 0; i < data.player.rucksack.GetSlotCount(); ++i) data.player.rucksack.AddItem(kFiller + i, 9, false);
    }
    void FillToolSlots()
    {
        // The ids are multiples of 8 (0, 8, 16 and so on). Tools 86 and 81, which the tests buy,
        // are not among them, so a bought tool finds no stack of its own here and CountTool(86)
        // stays 0.
        for (int i = 0; i < data.player.rucksack.GetToolSlotCount(); ++i) data.player.rucksack.AddTool(i * 8, 1);
    }
    void FillToolBox()
    {
        // Writes each slot directly, so the same tool can occupy the whole box whatever rules
        // apply to adding one.
        for (int i = 0; i < FARMMAIN::ToolBox::kSlotCount; ++i) {
            *data.farm.house.toolBox.MutableSlotAt(i) = FARMMAIN::ToolSlot::Make(0, 1);
        }
    }
    void TakeAnimalSlots(int n)
    {
        // A kind other than 0 marks the place as taken. Places are used from index 0, so after
        // TakeAnimalSlots(2) the first free one is 2.
        for (int i = 0; i < n; ++i) data.farm.honeyTrees[static_cast<size_t>(i)].SetKind(1);
    }
    int32_t Var(uint32_t id) { return FARMMAIN::GetScriptVar(id); }

    FARMMAIN::ItemTable items{std::vector<FARMMAIN::ItemRow>(FARMMAIN::kItemCount)};
    // The live game, the script variables and the money link keep this object's address. Tests may
    // assign a new value to it but must not replace the object. It is declared before vars, and
    // vars before scopedVars, because members are constructed in that order.
    FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    // Optional so that SetUp can create it after the table and the view are installed, and
    // TearDown can end it before they are removed.
    std::optional<FARMMAIN::ScopedLiveGame> game;
    FARMMAIN::cPlayerFarm vars{&data};
    FARMMAIN::ScopedScriptVarTable scopedVars{&vars};
    std::unique_ptr<CRMenuData> menu;
    std::unique_ptr<CPlaydata> playdata;
    std::unique_ptr<FacilityShop> shop;
};

TEST_F(BuyFacilityTest, ACheckChangesNothingAndAnswersDone)
{
    // Without these two fields some checks would be refused: types 49 and 60 need house level 1,
    // and the utensil of type 4 needs the kitchen.
    data.farm.house.level = 1;
    data.farm.house.kitchen = 1;
    const std::vector<int32_t> types = {1, 2, 4, 29, 42, 44, 47, 49, 57, 58, 59, 60, 61, 62, 67, 70, 90, 0, 100};
    std::vector<Words> rows;
    // Type 62 hands over a tool and so carries tool 86; the item types 61 and 67 use kGift.
    for (int32_t type : types) rows.push_back(Facility(0, type, {{ShopParamRow::kGoodsId, type == 62 ? 86 : kGift}}));
    FacilityShop& s = Open(0, rows);
    ASSERT_EQ(s.GetGoods().size(), types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i]);
        EXPECT_EQ(Buy(*s.GetItem(static_cast<int>(i)), true), kBuyDone);
    }
    EXPECT_EQ(data.player.GetFlagA(), 0);
    EXPECT_EQ(data.player.GetFlagB(), 0);
    // Type 2 was among the checks and would have raised this to 16.
    EXPECT_EQ(data.player.rucksack.GetSlotCount(), 8);
    EXPECT_EQ(data.player.rucksack.CountItem(kGift), 0);
    EXPECT_EQ(data.player.rucksack.CountTool(86), 0);
    EXPECT_EQ(data.farm.house.GetUtensil(0), 0);
    EXPECT_EQ(data.farm.house.GetRefrigeratorLevel(), 0);
    EXPECT_EQ(data.farm.house.GetShelfLevel(), 0);
    EXPECT_EQ(data.farm.house.GetRecordShelf(), nullptr);
    EXPECT_EQ(data.farm.honeyTrees[0].GetKind(), 0);
    EXPECT_EQ(data.GetRecordUnlock(1), 0);
    EXPECT_EQ(data.GetRecordUnlock(20), 0);
    // These are the variables real purchases of the listed types would mark: 274 for type 44, 276
    // for 60, 277 for 49, 279 for 4, 289 for 42, and both 547 and 840 for 67.
    for (uint32_t id : {274u, 276u, 277u, 279u, 289u, 547u, 840u}) EXPECT_EQ(Var(id), 0) << id;
    EXPECT_EQ(Money(), 100000u);
}

TEST_F(BuyFacilityTest, RecordGoodsChangeTheRecordAndMarkTheirVariables)
{
    // One purchase on a fresh record: before brings the record to the state the type needs, after
    // checks what the type changed. The loop at the end checks the answer and the payment for all
    // cases alike.
    struct Case {
        std::string what;
        int32_t type;
        std::function<void(FarmMainData&)> before;
        std::function<void(const FarmMainData&)> after;
    };
    const auto none = [](FarmMainData&) {};
    const auto kitchen = [](FarmMainData& d) {
        d.farm.house.level = 1;
        d.farm.house.kitchen = 1;
    };
    std::vector<Case> cases = {
        {"flag A", 1, none, [](const FarmMainData& d) { EXPECT_EQ(d.player.GetFlagA(), 1); }},
        {"refrigerator", 44, none,
         [this](const FarmMainData& d) {
             EXPECT_EQ(d.farm.house.GetRefrigeratorLevel(), 1);
             // A marked variable reads 2 after the purchase, where an unbought one reads 0.
             EXPECT_EQ(Var(274), 2);
         }},
        {"second refrigerator level", 45, [](FarmMainData& d) { d.farm.house.RaiseRefrigeratorLevel(); },
         [](const FarmMainData& d) { EXPECT_EQ(d.farm.house.GetRefrigeratorLevel(), 2); }},
        {"kitchen at house level 1", 60, [](FarmMainData& d) { d.farm.house.level = 1; },
         [this](const FarmMainData& d) {
             EXPECT_TRUE(d.farm.house.HasKitchen());
             EXPECT_EQ(Var(276), 2);
         }},
        {"shelf level 1 (type 59)", 59, none,
         [](const FarmMainData& d) { EXPECT_EQ(d.farm.house.GetShelfLevel(), 1); }},
        {"record shelf", 58, none, [](const FarmMainData& d) { EXPECT_NE(d.farm.house.GetRecordShelf(), nullptr); }},
        {"house flag of variable 28 at level 1", 49, [](FarmMainData& d) { d.farm.house.level = 1; },
         [this](const FarmMainData& d) {
             EXPECT_EQ(d.farm.house.GetVar28Flag(), 1);
             EXPECT_EQ(Var(277), 2);
         }},
        {"house flag of variable 31", 42, none,
         [this](const FarmMainData& d) {
             EXPECT_EQ(d.farm.house.GetVar31Flag(), 1);
             EXPECT_EQ(Var(289), 2);
         }},
        {"record flag 1", 70, none,
         [](const FarmMainData& d) {
             EXPECT_EQ(d.GetRecordUnlock(1), 1);
             // The neighbouring flag must stay clear, which tells type 70 apart from type 90, the
             // type that sets flags 0 to 20 in one purchase.
             EXPECT_EQ(d.GetRecordUnlock(0), 0);
         }},
        {"every record flag", 90, none,
         [](const FarmMainData& d) {
             for (int flag = 0; flag <= 20; ++flag) EXPECT_EQ(d.GetRecordUnlock(flag), 1) << flag;
         }},
    };
    for (int32_t type = 4; type <= 11; ++type) {
        // Types 4 to 11 are utensils 0 to 7, and their variables are the type plus 275. Type 4
        // gives utensil 0 and variable 279, type 11 gives utensil 7 and variable 286.
        cases.push_back({"utensil " + std::to_string(type - 4), type, kitchen,
                         [this, type](const FarmMainData& d) {
                             EXPECT_EQ(d.farm.house.GetUtensil(type - 4), 1);
                             EXPECT_EQ(Var(static_cast<uint32_t>(type) + 275), 2);
                         }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigns into the existing object, so the view, the variables and the money link go on
        // reading this record. The reset also removes the balance, which is why it is set again.
        data = FarmMainData{};
        data.money.balance = 100000;
        c.before(data);
        // The shop is opened after the case has prepared the record, so the list is built from the
        // state being tested.
        EXPECT_EQ(Buy(OpenOne(0, c.type)), kBuyDone);
        c.after(data);
        EXPECT_EQ(Money(), 100000u - kPrice);
    }
}

TEST_F(BuyFacilityTest, ABiggerRucksackResizesTheHudStrip)
{
    // Nothing hands this HUD to the shop; the purchase finds it by itself. It must therefore stay
    // alive through both purchases.
    FacilityHud hud;
    // Starts the strip at the rucksack's own 8 slots, so the later sizes of 16 and 24 can only
    // come from the purchases.
    hud.strip.SetCount(8, true, false);
    CRShopSortData& bag = OpenOne(0, 2);
    EXPECT_EQ(Buy(bag), kBuyDone);
    EXPECT_EQ(data.player.rucksack.GetSlotCount(), 16);
    EXPECT_EQ(hud.strip.GetSlotCount(), 16);
    EXPECT_EQ(Buy(OpenOne(0, 3)), kBuyDone);
    EXPECT_EQ(hud.strip.GetSlotCount(), 24);
}

TEST_F(BuyFacilityTest, ItemGoodsSetTheirMarksOnlyWhenTheItemsFit)
{
    // Type 61 with room: flag B, then the items.
    EXPECT_EQ(Buy(OpenOne(0, 61, {{ShopParamRow::kGoodsId, kGift}}), false, 2), kBuyDone);
    EXPECT_EQ(data.player.GetFlagB(), 1);
    EXPECT_EQ(data.player.rucksack.CountItem(kGift), 2);

    // With the rucksack full and no shelf: refused, nothing set or taken.
    data.player.ClearFlagB();
    // The two gifts bought above have to go before filling, or another gift could join their stack
    // and the purchase would not be refused.
    data.player.rucksack = FARMMAIN::Rucksack{};
    FillRucksack();
    const uint32_t before = Money();
    EXPECT_EQ(Buy(OpenOne(0, 61, {{ShopParamRow::kGoodsId, kGift}})), kBuyShelfFull);
    EXPECT_EQ(data.player.GetFlagB(), 0);
    EXPECT_EQ(data.player.rucksack.CountItem(kGift), 0);
    EXPECT_EQ(Money(), before);
    EXPECT_EQ(Buy(OpenOne(0, 67, {{ShopParamRow::kGoodsId, kGift}})), kBuyShelfFull);
    // Both variables are still 0, so the room for the items is settled before type 67 sets its
    // marks.
    EXPECT_EQ(Var(547), 0);
    EXPECT_EQ(Var(840), 0);

    // Type 67 raises the counter of variable 547 and marks 840.
    data.player.rucksack = FARMMAIN::Rucksack{};
    // Starting from 4 tells a counter from a mark: 547 goes from 4 to 5, while 840 simply becomes
    // 1.
    FARMMAIN::SetScriptVar(547, 4);
    EXPECT_EQ(Buy(OpenOne(0, 67, {{ShopParamRow::kGoodsId, kGift}})), kBuyDone);
    EXPECT_EQ(Var(547), 5);
    EXPECT_EQ(Var(840), 1);
    EXPECT_EQ(data.player.rucksack.CountItem(kGift), 1);
}

TEST_F(BuyFacilityTest, ToolGoodsAnswerWhereTheToolFits)
{
    CRShopSortData& tool = OpenOne(0, 62, {{ShopParamRow::kGoodsId, 86}});
    EXPECT_EQ(Buy(tool), kBuyDone);
    EXPECT_EQ(data.player.rucksack.CountTool(86), 1);
    data.player.rucksack = FARMMAIN::Rucksack{};
    // With the tool slots full and the box empty the tool goes to the box, and the answer says so.
    // The slots stay full for the last part, where filling the box as well leaves no place at all.
    FillToolSlots();
    EXPECT_EQ(Buy(tool), kBuyRestInToolBox);
    EXPECT_EQ(data.farm.house.GetToolBox().CountTool(86), 1);
    data.farm.house.toolBox = FARMMAIN::ToolBox{};
    FillToolBox();
    const uint32_t before = Money();
    EXPECT_EQ(Buy(tool), kBuyToolBoxFull);
    EXPECT_EQ(data.player.rucksack.CountTool(86), 0);
    EXPECT_EQ(Money(), before);
}

TEST_F(BuyFacilityTest, ToolAndItemGoodsWriteTheUnitsTheyPlaced)
{
    for (int32_t type : {61, 62, 63, 64, 65, 66, 67, 68}) {
        SCOPED_TRACE(type);
        // Types 61, 66 and 67 hand over items; 62 to 65 and 68 hand over tools. The flag picks the
        // goods id, the count to read and the places to fill.
        const bool tool = type != 61 && type != 66 && type != 67;
        data.player.rucksack = FARMMAIN::Rucksack{};
        data.farm.house.toolBox = FARMMAIN::ToolBox{};
        // Built here and not through the Buy helper, because the shop writes the number of units
        // placed back into the request.
        ShopBuyRequest r;
        r.entry = &OpenOne(0, type, {{ShopParamRow::kGoodsId, tool ? 86 : kGift}});
        r.count = 3;
        EXPECT_EQ(shop->Buy(r), kBuyDone);
        EXPECT_EQ(r.storedCount, 3);
        EXPECT_EQ(tool ? data.player.rucksack.CountTool(86) : data.player.rucksack.CountItem(kGift), 3);
        // Refused for want of room: nothing placed, and said so.
        data.player.rucksack = FARMMAIN::Rucksack{};
        // A tool is refused only when the slots and the box are both full, since full slots alone
        // send it to the box. For items the full rucksack is enough, as this house has no shelf.
        if (tool) {
            FillToolSlots();
            FillToolBox();
        } else {
            FillRucksack();
        }
        ShopBuyRequest full;
        full.entry = r.entry;
        full.count = 1;
        EXPECT_FALSE(IsPurchaseAccepted(shop->Buy(full)));
        EXPECT_EQ(full.storedCount, 0);
    }
}

TEST_F(BuyFacilityTest, ABuildingOrderWhileTheCarpentersJobRunsIsRefusedUnpaid)
{
    // Through the facility handler and through the order handler.
    for (int32_t handler : {8, 12}) {
        SCOPED_TRACE(handler);
        // The job ordered in the previous round is still in the record and would make this round's
        // first order fail.
        data.villagers.GetBuildingJob().Clear();
        CRShopSortData& first = OpenOne(4, 34, {{7, 3}, {ShopParamRow::kHandler, handler}});
        EXPECT_EQ(Buy(first), kBuyDone);
        EXPECT_EQ(data.villagers.GetBuildingJob().Get(), 6);
        const uint32_t paid = Money();
        // Word 7 differs from the first order's on purpose. The first gave 3 days, so a second
        // order that slipped through would show up as a changed daysLeft.
        CRShopSortData& second = OpenOne(4, 38, {{7, 5}, {ShopParamRow::kHandler, handler}});
        EXPECT_EQ(Buy(second, true), kBuyNoRoom);
        EXPECT_EQ(Buy(second), kBuyNoRoom);
        EXPECT_EQ(data.villagers.GetBuildingJob().Get(), 6);
        EXPECT_EQ(data.villagers.GetBuildingJob().daysLeft, 3);
        EXPECT_EQ(Money(), paid);
    }
}

TEST_F(BuyFacilityTest, HoneyTreesTakeTheFirstFreeSlotAndNoneIsRefusedBeforePaying)
{
    // The record has five places. Two are taken by hand, the loop buys into 2, 3 and 4, and the
    // search then answers -1.
    EXPECT_EQ(view.FindFreeAnimalSlot(), 0);
    TakeAnimalSlots(2);
    EXPECT_EQ(view.FindFreeAnimalSlot(), 2);
    for (int32_t type : {29, 30, 31}) {
        SCOPED_TRACE(type);
        const int slot = view.FindFreeAnimalSlot();
        ASSERT_GE(slot, 0);
        // A low value left in the free place shows that the purchase resets it: it must read 8
        // afterwards.
        data.farm.honeyTrees[static_cast<size_t>(slot)].hitPoints = 1;
        EXPECT_EQ(Buy(OpenOne(0, type)), kBuyDone);
        // Types 29, 30 and 31 become kinds 1, 2 and 3.
        EXPECT_EQ(data.farm.honeyTrees[static_cast<size_t>(slot)].GetKind(), type - 28);
        EXPECT_EQ(data.farm.honeyTrees[static_cast<size_t>(slot)].hitPoints, 8);
        EXPECT_EQ(data.farm.treeBought[static_cast<size_t>(slot)], 1);
    }
    EXPECT_EQ(view.FindFreeAnimalSlot(), -1);
    const uint32_t before = Money();
    // The row is limited, so an accepted purchase could mark it sold out; the refusal must leave
    // it on sale.
    CRShopSortData& tree = OpenOne(0, 30, {{ShopParamRow::kLimited, 1}});
    EXPECT_EQ(Buy(tree, true), kBuyNoRoom);
    EXPECT_EQ(Buy(tree), kBuyNoRoom);
    EXPECT_FALSE(tree.IsSoldOut());
    EXPECT_EQ(Money(), before);
}

TEST_F(BuyFacilityTest, AnOrderWithNothingToOrderIsRefused)
{
    // A smithy upgrade of the sickles with material 288.
    const Words upgrade{{ShopParamRow::kUpgrade, 1}, {ShopParamRow::kMaterial1, 4}, {7, 2}, {27, 1}};
    CRShopSortData& row = OpenOne(3, 96, upgrade);
    const uint32_t before = Money();
    // The money is there, but the rucksack holds no sickle to upgrade. An order that cannot be
    // planned gets the same answer as one that cannot be paid.
    EXPECT_EQ(Buy(row, true), kBuyNotPayable);
    EXPECT_EQ(Buy(row), kBuyNotPayable);
    EXPECT_EQ(data.villagers.GetSmithOrder().Get(), 0);
    EXPECT_EQ(data.villagers.GetStatF(), 0u);
    EXPECT_EQ(Money(), before);

    // The same entry is used again without reopening the shop, so the purchase has to look at the
    // rucksack when it is made, not when the list was built.
    data.player.rucksack.AddTool(1, 1);
    EXPECT_EQ(Buy(row, true), kBuyDone);
    EXPECT_EQ(data.villagers.GetSmithOrder().Get(), 0);
    EXPECT_EQ(Buy(row), kBuyDone);
    EXPECT_EQ(data.villagers.GetSmithOrder().Get(), 2) << "sickle 1 to grade 2";
    EXPECT_EQ(data.villagers.GetStatF(), 1u);
    // Four calls took a single price: two were refused and one was only a check.
    EXPECT_EQ(Money(), before - kPrice);

    // The carpenter's orders start his jobs; another shop kind orders nothing.
    EXPECT_EQ(Buy(OpenOne(4, 34, {{7, 3}})), kBuyDone);
    EXPECT_EQ(data.villagers.GetBuildingJob().Get(), 6);
    // The building job started just above is still running, yet the answer is kBuyNotPayable and
    // not kBuyNoRoom: in this shop kind there is no order to hold back.
    EXPECT_EQ(Buy(OpenOne(0, 34, {{7, 3}})), kBuyNotPayable);
}

TEST_F(BuyFacilityTest, EverySmithyPurchaseCountsUpTo55)
{
    CRShopSortData& nothing = OpenOne(3, 89);
    EXPECT_EQ(Buy(nothing, true), kBuyDone);
    EXPECT_EQ(data.villagers.GetStatF(), 0u) << "a check counts nothing";
    EXPECT_EQ(Buy(nothing), kBuyDone);
    EXPECT_EQ(data.villagers.GetStatF(), 1u);
    // Set just below the limit: the next purchase brings the count to 55 and the one after it
    // leaves it there.
    data.villagers.statF = 54;
    EXPECT_EQ(Buy(nothing), kBuyDone);
    EXPECT_EQ(Buy(nothing), kBuyDone);
    EXPECT_EQ(data.villagers.GetStatF(), 55u);
    // A refusal in the smithy counts nothing; elsewhere nothing counts.
    data.villagers.statF = 0;
    // Leaves no place for tool 81, so the smithy purchase below is refused. The accepted purchase
    // after it is in shop kind 0, and neither may move the count.
    FillToolSlots();
    FillToolBox();
    EXPECT_EQ(Buy(OpenOne(3, 63, {{ShopParamRow::kGoodsId, 81}})), kBuyToolBoxFull);
    EXPECT_EQ(Buy(OpenOne(0, 89)), kBuyDone);
    EXPECT_EQ(data.villagers.GetStatF(), 0u);
}

TEST_F(BuyFacilityTest, TheListSinksUnavailableRowsButNotInstalledVariants)
{
    data.farm.house.level = 1;
    data.farm.house.SetChoice(FARMMAIN::HouseState::kChoiceA, 1);
    FacilityShop& s = Open(4, {Facility(4, 18, {{ShopParamRow::kOrder, 5}}),
                               Facility(4, 19, {{ShopParamRow::kOrder, 999}}),
                               Facility(4, 34, {{ShopParamRow::kOrder, 40}})});
    std::vector<int32_t> orders;
    for (const CRShopSortData& e : s.GetGoods()) orders.push_back(e.GetRow()->Word(ShopParamRow::kOrder));
    // By the order word alone the rows would stand 5, 40, 999. The row with 5 has sunk to the end,
    // while the one with 40 keeps its place although it is sold out too, so being sold out does
    // not by itself sink a row.
    EXPECT_EQ(orders, (std::vector<int32_t>{40, 999, 5}));
    EXPECT_TRUE(s.GetGoods()[0].IsSoldOut());
    EXPECT_FALSE(s.GetGoods()[1].IsSoldOut());
    EXPECT_TRUE(s.GetGoods()[2].IsSoldOut());
}

TEST_F(BuyFacilityTest, AFacilityTheHouseWouldNotTakeIsRefusedUnpaidAndSetsNothing)
{
    struct Case {
        std::string what;
        int32_t type;
        std::function<void(FarmMainData&)> before;
        // The variable a purchase marks; 0 for none.
        uint32_t variable;
    };
    // Makes a preparation step for a given house level. The level is captured by value because the
    // returned function is called long after this one has ended.
    const auto level = [](uint8_t houseLevel) {
        return [houseLevel](FarmMainData& d) { d.farm.house.level = houseLevel; };
    };
    std::vector<Case> cases = {
        {"the flag of variable 28 below house level 1", 49, level(0), 277},
        {"the flag of variable 29 off house level 2", 50, level(1), 278},
        {"the kitchen below house level 1", 60, level(0), 276},
        {"a fourth refrigerator level", 46,
         [](FarmMainData& d) {
             // Three raises reach the highest level the house accepts, so type 46 has nothing left
             // to raise.
             for (int i = 0; i < 3; ++i) d.farm.house.RaiseRefrigeratorLevel();
         },
         0},
        {"a third shelf level at house level 0", 48,
         [](FarmMainData& d) {
             for (int i = 0; i < 2; ++i) d.farm.house.RaiseShelfLevel();
         },
         0},
    };
    // A house of level 1 without its kitchen.
    for (int32_t type = 4; type <= 11; ++type) {
        cases.push_back({"utensil " + std::to_string(type - 4) + " without a kitchen", type, level(1),
                         static_cast<uint32_t>(type) + 275});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data = FarmMainData{};
        data.money.balance = 100000;
        c.before(data);
        // A copy taken after the preparation, so the comparisons below show what the purchases did
        // and not what the case set up.
        const FARMMAIN::HouseState house = data.farm.house;
        // The check and the real purchase must give the same answer; each opens its own shop on
        // the same record.
        EXPECT_EQ(Buy(OpenOne(0, c.type), true), kBuyNoRoom);
        EXPECT_EQ(Buy(OpenOne(0, c.type)), kBuyNoRoom);
        EXPECT_EQ(Money(), 100000u);
        if (c.variable != 0) {
            EXPECT_EQ(Var(c.variable), 0);
        }
        EXPECT_EQ(data.farm.house.flags, house.flags);
        EXPECT_EQ(data.farm.house.utensils, house.utensils);
        EXPECT_EQ(data.farm.house.kitchen, house.kitchen);
        EXPECT_EQ(data.farm.house.GetRefrigeratorLevel(), house.GetRefrigeratorLevel());
        EXPECT_EQ(data.farm.house.GetShelfLevel(), house.GetShelfLevel());
    }
}

} // namespace
} // namespace buyfacilitytest
