// The poultry farm and the ranch run by the scene runner over a live
// record: refusals before naming, a named purchase, the sale lists and
// sales, the windows, the touch events, the mends and the wiring.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "animalshopfixture.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/shop/cshopobjchickencabin.h"
#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "game/scenes/shop/cshopobjzakkawindow01.h"
#include "game/scenes/shop/openshop.h"
#include "game/scenes/shop/shopcollection.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "render/model/cbone.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"

namespace animalshoptest {
namespace {

using Naming = CShopObj_chicken_callsome;
using Shop = CAnimalShopScene;

// Adds the list rows' own layout to the shared fixture, and helpers that read label texts, count
// clerk messages and close a shop so that one test can open several in turn.
class AnimalShopSceneTest : public AnimalShopTest {
protected:
    void SetUp() override
    {
        // The base goes first, since it builds the runner that AddLayout belongs to. Layouts are
        // only collected here; Open packs them into the archive, so one added after Open would not
        // reach that shop.
        AnimalShopTest::SetUp();
        // Without the frame's layout the rows keep their own root, where
        // their labels find their nodes.
        AddLayout(CShopObj_zakka_select::kModelName, shopkittest::FlatWindowLayout(32, {14, 17}));
    }
    // Needed before a second Open in the same test, because Open replaces the archive the running
    // shop was loaded from. The sweep removes the killed task at once instead of at the next
    // Frame, and clearing the pointer keeps the helpers off the dead scene.
    void CloseShop()
    {
        pel::CTaskMng::KillTask(shop);
        pel::CTaskMng::Sweep();
        shop = nullptr;
    }
    // The texts of the cabin's labels: title, total, "/", capacity and the
    // three counts.
    std::vector<std::u16string> CabinTexts() const
    {
        std::vector<std::u16string> out;
        for (const CAdvUILabel* label : shop->GetCabin()->GetLabels()) out.push_back(TextOf(label));
        return out;
    }
    std::u16string RowName(int slot) const
    {
        const CShopObj_zakka_select* row = shop->GetListFrame()->GetRow(slot);
        return row != nullptr && !row->GetLabels().empty() ? TextOf(row->GetLabels().front()) : u"<none>";
    }
    int CountSounds(uint32_t id) const { return static_cast<int>(std::count(Sounds().begin(), Sounds().end(), id)); }
    int CountMessages(int32_t id) const
    {
        return static_cast<int>(std::count(kitTalk->messages.begin(), kitTalk->messages.end(), id));
    }
    // Tab 1 and decide with yes on its first animal; whether the shop is
    // back in its list without having opened the naming window.
    bool RefusedBeforeNaming()
    {
        // Expects to start on tab 0, as one R1 has to land on tab 1. A caller that has already
        // moved to tab 1 must press R1 once more to wrap round the two tabs first.
        Press(pel::kPadR1);
        if (shop->GetTab() != 1 || !ConfirmYes()) return false;
        bool named = false;
        // The naming window's state is looked at after each frame, not just at the end, so a
        // window that opened and closed again on the way back to the list still counts as named.
        for (int n = 0; n < 200 && !InList(); ++n) {
            Frame();
            named = named || shop->GetNamingWindow()->GetStateFn() != &Naming::StateIdle;
        }
        return InList() && !named;
    }
};

TEST_F(AnimalShopSceneTest, TheCoopRefusesBeforeTheNamingWindowOpens)
{
    Table();
    struct Case {
        const char* what;
        int hens;
        bool egg, pregnantRabbit;
        int code;
    };
    // All three cases leave no place in a coop of 4: 4 hens fill it, 3 hens and an egg make 4, and
    // 2 hens with a pregnant rabbit are 3 animals and one birth to come. Each has its own code, so
    // the test also shows which reason is reported.
    const Case cases[] = {
        {"coop full", 4, false, false, kBuyNoRoom},
        {"one place and an egg", 3, true, false, kBuyEggIncubating},
        {"one place and a pregnant rabbit", 2, false, true, kBuyBirthsExpected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record outlives each shop, so slots and nest are set afresh for every case;
        // otherwise the hens of the first case would still fill the coop in the next.
        data.farm.coop.slots = {};
        for (int i = 0; i < c.hens; ++i) PutHen(i, 0, 0);
        // The rabbit takes the slot after the hens, here slot 2.
        if (c.pregnantRabbit) PutRabbit(c.hens, 0, true);
        data.farm.coop.nests[0].filled = c.egg ? 1 : 0;
        const int before = data.farm.coop.CountOccupied();
        Open(10);
        ShopBuyRequest check;
        check.entry = shop->GetListItem(0);
        check.count = 1;
        check.checkOnly = true;
        Press(pel::kPadR1);
        // Position 0 depends on the tab: goods on tab 0, the first animal on tab 1. The entry is
        // therefore read after the switch.
        check.entry = shop->GetListItem(0);
        EXPECT_EQ(shop->Buy(check), c.code);
        // Wraps back to tab 0, where RefusedBeforeNaming has to start.
        Press(pel::kPadR1);
        EXPECT_TRUE(RefusedBeforeNaming());
        EXPECT_EQ(Money(), kStartMoney);
        EXPECT_EQ(data.farm.coop.CountOccupied(), before);
        EXPECT_TRUE(objects.spawned.empty());
        CloseShop();
    }
}

TEST_F(AnimalShopSceneTest, ANamedHenGoesIntoTheFirstFreeSlotAndTheFourthUnlocksItsAchievement)
{
    Table();
    // The rabbit occupies slot 0, so the first free slot is 1. With 3 hens already counted, this
    // purchase is the fourth.
    PutRabbit(0, 0);
    data.farm.coop.hensAcquired = 3;
    Open(10);
    Press(pel::kPadR1);
    ASSERT_EQ(shop->GetTab(), 1);
    ASSERT_TRUE(BuyNamed());
    const FARMMAIN::AnimalSlot& s = Coop(1);
    ASSERT_EQ(s.present, 1);
    EXPECT_EQ(s.kindFlag, 1);
    EXPECT_EQ(s.record.GetHenBreed(), 1);
    EXPECT_EQ(s.record.GetName(), u"a");
    EXPECT_EQ(s.record.GetAge(), 7u);
    EXPECT_EQ(s.record.GetFedDays(), 7u);
    // Coop objects are numbered from 60 by slot, so slot 1 is object 61.
    EXPECT_EQ(objects.spawned, (std::vector<int32_t>{61}));
    // The two animals of kind 10 have order words 4 and 5, so the one for 500 is listed first and
    // bought.
    EXPECT_EQ(Money(), kStartMoney - 500);
    EXPECT_EQ(data.farm.coop.hensAcquired, 4u);
    EXPECT_EQ(achieve.unlocked.count(22), 1u);
    // Naming sets this flag while it takes typed keys, so it has to be clear again once the
    // purchase is over.
    EXPECT_FALSE(Pad().m_hookDisabled);
    EXPECT_EQ(CountMessages(15000677), 0) << "the buying kind never greets";
    EXPECT_FALSE(shop->IsGreeted());
}

TEST_F(AnimalShopSceneTest, TheSaleListOffersEachAnimalAtItsRowInOrderWithItsOwnName)
{
    // Sale row i has display order 100 - i: the rabbit (row 10) lists
    // before the hens (row 8), which keep their slot order.
    Table(15, 30, -1);
    // A hen's sale row is 5 * variant + heart level, so variant 1 at level 3 gives row 8. Rabbits
    // follow from row 10. The display orders are then 100 - 8 = 92 for the hens and 100 - 10 = 90
    // for the rabbit.
    PutHen(0, 1, 0, u"first");
    SetHeartLevel(Coop(0), 3);
    PutRabbit(1, 0);
    PutHen(2, 1, 0, u"second");
    SetHeartLevel(Coop(2), 3);
    Open(14);
    EXPECT_EQ(shop->GetSaleRows().size(), 15u);
    // Goods are counted per animal, not per table row: both hens share row 8 and still get an
    // entry each, which is why the names and slots are checked as well.
    ASSERT_EQ(shop->GetGoods().size(), 3u);
    EXPECT_EQ(SaleRowOf(0), 10);
    EXPECT_EQ(SaleRowOf(1), 8);
    EXPECT_EQ(SaleRowOf(2), 8);
    const std::vector<SAnimalSaleEntry>& e = shop->GetSaleEntries();
    EXPECT_EQ(e[0].slot, 1);
    EXPECT_EQ(e[1].slot, 0);
    EXPECT_EQ(e[2].slot, 2);
    EXPECT_EQ(RowName(0), u"rabbit");
    EXPECT_EQ(RowName(1), u"first");
    EXPECT_EQ(RowName(2), u"second");
    for (const CRShopSortData& g : shop->GetGoods()) EXPECT_TRUE(g.m_ownedAnimal);
    EXPECT_EQ(shop->GetGoods()[1].m_animalStage, 1) << "a hen older than six days";
}

TEST_F(AnimalShopSceneTest, ASaleEmptiesTheSlotPaysKeepsTheCursorAndTheClerkGreetsOnce)
{
    Table();
    PutHen(0, 0, 0, u"h0");
    PutHen(1, 0, 0, u"h1");
    PutHen(2, 0, 0, u"h2");
    // Objects of slots 0 to 2, so the deletion of 61 below can be tied to slot 1.
    objects.objects = {60, 61, 62};
    Open(14);
    Press(pel::kPadDown);
    ASSERT_EQ(shop->GetSort()->GetCursor().first, 1);
    ASSERT_TRUE(Sell());
    EXPECT_EQ(Coop(1).present, 0);
    EXPECT_EQ(objects.deleted, (std::vector<int32_t>{61}));
    EXPECT_EQ(Money(), kStartMoney + kSalePriceBase);
    // The cursor stays at position 1 while the list closes up, so it now stands on h2 from slot 2,
    // and the next Sell takes that hen without any move.
    EXPECT_EQ(shop->GetSort()->GetCursor().first, 1);
    EXPECT_EQ(shop->GetSaleEntries().size(), 2u);
    EXPECT_EQ(RowName(1), u"h2");
    ASSERT_TRUE(Sell());
    EXPECT_EQ(Coop(2).present, 0);
    // Counted after two sales in the same shop, so a greeting repeated for the second one would
    // show.
    EXPECT_EQ(CountMessages(15000677), 1);
}

TEST_F(AnimalShopSceneTest, SellingTheLastAnimalLeavesTheEmptyTextAndDecideOnlyWarns)
{
    Table();
    PutRabbit(3, 0);
    Open(14);
    EXPECT_EQ(SaleRowOf(0), 10);
    ASSERT_TRUE(Sell());
    // The rabbit at heart level 0 uses row 10, priced 1000 + 10, which leaves 11010.
    EXPECT_EQ(Money(), kStartMoney + kSalePriceBase + 10);
    EXPECT_TRUE(shop->GetSaleEntries().empty());
    EXPECT_EQ(shop->GetSelectedSaleEntry(), nullptr);
    const CShopObj_chicken_window_01& panel = *shop->GetAnimalPanel();
    EXPECT_EQ(panel.CountFullHearts(), 0);
    // Drops the sounds of the sale, so that the warning has to be the only one the decide press
    // makes.
    ClearSounds();
    Press(pel::kPadDecide);
    EXPECT_EQ(Sounds(), (std::vector<uint32_t>{SE_WARNING}));
    EXPECT_EQ(shop->GetState(), &Shop::StateSellList);
}

TEST_F(AnimalShopSceneTest, TheRanchListsCowsByBreedAndSheepByVariant)
{
    Table();
    PutCow(0, 2, 0);
    SetHeartLevel(Barn(0), 4);
    PutSheep(1, 1, 0);
    PutSheep(2, 0, 0);
    Open(15);
    ASSERT_EQ(shop->GetGoods().size(), 3u);
    // Cows use 5 * breed + heart level: breed 2 at level 4 gives row 14. Sheep start at row 20
    // with the same step of 5, so variant 1 gives 25 and variant 0 gives 20. All rows have display
    // order 0, so the animals stay in slot order.
    EXPECT_EQ(SaleRowOf(0), 14);
    EXPECT_EQ(SaleRowOf(1), 25);
    EXPECT_EQ(SaleRowOf(2), 20);
    EXPECT_EQ(shop->GetGoods()[0].m_animalStage, Barn(0).record.GetGrowthStage()) << "the cow's growth stage";
    // A barn of level 0: 3 animals of 8 places; cows, sheep 0, sheep 1.
    EXPECT_TRUE(shop->GetCabin()->IsBarn());
    EXPECT_EQ(CabinTexts(), (std::vector<std::u16string>{u"", u"3", u"/", u"8", u"1", u"1", u"1"}));
    // Barn slot 0 is object 68, whereas coop slot 0 is object 60.
    objects.objects = {68};
    ASSERT_TRUE(Sell());
    EXPECT_EQ(Barn(0).present, 0);
    EXPECT_EQ(objects.deleted, (std::vector<int32_t>{68}));
    EXPECT_EQ(Money(), kStartMoney + kSalePriceBase + 14);
    EXPECT_EQ(CountMessages(15000690), 1);
    EXPECT_EQ(CabinTexts()[1], u"2");
}

TEST_F(AnimalShopSceneTest, TheRanchRefusesAFullBarnAndABirthToCome)
{
    Table();
    for (int i = 0; i < 8; ++i) PutCow(i, 0, 0);
    Open(11);
    Press(pel::kPadR1);
    ShopBuyRequest check;
    check.entry = shop->GetListItem(0);
    check.count = 1;
    check.checkOnly = true;
    EXPECT_EQ(shop->Buy(check), kBuyNoRoom);
    Press(pel::kPadR1);
    EXPECT_TRUE(RefusedBeforeNaming());
    CloseShop();

    data.farm.barn.slots = {};
    // Six cows and a pregnant seventh leave one of the 8 places, which the coming calf takes. The
    // count of 7 at the end shows that nothing was added.
    for (int i = 0; i < 6; ++i) PutCow(i, 0, 0);
    PutCow(6, 1, 0, true);
    Open(11);
    Press(pel::kPadR1);
    // The entry is fetched again, since the earlier one came from the shop that has just been
    // closed.
    check.entry = shop->GetListItem(0);
    EXPECT_EQ(shop->Buy(check), kBuyBirthsExpected);
    Press(pel::kPadR1);
    EXPECT_TRUE(RefusedBeforeNaming());
    EXPECT_EQ(Money(), kStartMoney);
    EXPECT_EQ(data.farm.barn.CountOccupied(), 7);
}

TEST_F(AnimalShopSceneTest, HeartsFollowTheAffectionAndTheCoopHidesItsThirdCount)
{
    Table();
    PutHen(0, 0, 130);
    PutHen(1, 0, 250);
    Open(14);
    EXPECT_FALSE(shop->GetCabin()->IsBarn());
    pel::CBone* third = shop->GetCabin()->GetModel()->GetNode(22);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(pel::IsNodeVisible(third, false));
    const CShopObj_chicken_window_01& panel = *shop->GetAnimalPanel();
    // Affection 130 fills 5 hearts and 250 fills all 10. Heart indices start at 0, so 4 is the
    // last full one and 5 the first that is not.
    EXPECT_EQ(panel.CountFullHearts(), 5);
    EXPECT_TRUE(panel.IsHeartFull(4));
    EXPECT_FALSE(panel.IsHeartFull(5));
    Press(pel::kPadDown);
    EXPECT_EQ(panel.CountFullHearts(), 10);
    // Total 2 of 4 places, then 2 hens and 0 rabbits. The last text is empty because a coop has no
    // third count.
    EXPECT_EQ(CabinTexts(), (std::vector<std::u16string>{u"", u"2", u"/", u"4", u"2", u"0", u""}));
}

TEST_F(AnimalShopSceneTest, TouchDecidesARowReachesTheFirstVisibleWindowAndWaitsForTheClerk)
{
    Table();
    for (int i = 0; i < 3; ++i) PutHen(i, 0, 0);
    Open(14);
    // Keeps the clerk talking, which holds the scene in the confirm state before its panel takes
    // input. Setting it back to true below lets the panel open.
    kitTalk->ready = false;
    shop->OnTouchEvent(0x41F30002, 0);
    EXPECT_EQ(shop->GetSort()->GetCursor().first, 2);
    EXPECT_EQ(shop->GetState(), &Shop::StateConfirm);
    ASSERT_TRUE(Until([this] { return shop->GetClerk()->IsTalking(); }));
    shop->OnTouchEvent(0x41F30000, 0);
    shop->OnTouchEvent(0x41F50001, 0);
    EXPECT_EQ(shop->GetSort()->GetCursor().first, 2) << "ignored while the clerk talks";
    EXPECT_EQ(shop->GetWork().step, 1);

    kitTalk->ready = true;
    ASSERT_TRUE(Until([this] { return shop->GetConfirmPanel()->IsInputActive(); }));
    shop->OnTouchEvent(0x41F30000, 0);
    EXPECT_EQ(shop->GetSort()->GetCursor().first, 2) << "a row behind the open panel";
    // The same event that was ignored during the talk now reaches the open panel and picks choice
    // 1, which is no, so all three hens stay.
    shop->OnTouchEvent(0x41F50001, 0);
    EXPECT_EQ(shop->GetConfirmPanel()->GetChoice(), 1);
    ASSERT_TRUE(Until([this] { return InList(); }));
    EXPECT_EQ(data.farm.coop.CountOccupied(), 3) << "no";
}

TEST_F(AnimalShopSceneTest, TouchOnTheNamingWindowDecidesItOnceANameIsTyped)
{
    Table();
    Open(10);
    Press(pel::kPadR1);
    ASSERT_TRUE(ConfirmYes());
    Naming& naming = *shop->GetNamingWindow();
    ASSERT_TRUE(Until([&naming] { return naming.GetStateFn() == &Naming::StateInput; }));
    Frames(2);
    shop->OnTouchEvent(0x41F50000, 0);
    EXPECT_EQ(naming.GetStateFn(), &Naming::StateInput) << "no name yet";
    Frame({0, {kKeyA}, std::nullopt});
    // A frame without keys releases the typed key; the name is then in place for the touch that
    // follows.
    Frame();
    shop->OnTouchEvent(0x41F50000, 0);
    EXPECT_EQ(naming.GetStateFn(), &Naming::StateClosing);
    ASSERT_TRUE(Until([this] { return InList(); }));
    EXPECT_EQ(Coop(0).record.GetName(), u"a");
}

TEST_F(AnimalShopSceneTest, AShortSaleTableLeavesOutTheAnimalPastIt)
{
    // Rows 0 to 13 only. The rabbit at heart level 4 would need row 10 + 4 = 14, just past the
    // end, while the hen uses row 0. The hen's entry must still carry slot 1 and not its list
    // position 0.
    Table(14);
    PutRabbit(0, 0);
    SetHeartLevel(Coop(0), 4);
    PutHen(1, 0, 0);
    Open(14);
    ASSERT_EQ(shop->GetSaleEntries().size(), 1u);
    EXPECT_EQ(shop->GetSaleEntries()[0].slot, 1);
    EXPECT_EQ(SaleRowOf(0), 0);
}

TEST_F(AnimalShopSceneTest, AShopKilledWhileNamingGivesTheKeyboardBack)
{
    Table();
    Open(10);
    Press(pel::kPadR1);
    ASSERT_TRUE(ConfirmYes());
    Naming& naming = *shop->GetNamingWindow();
    ASSERT_TRUE(Until([&naming] { return naming.GetStateFn() == &Naming::StateInput; }));
    // Makes sure the shop is killed while the flag is set; without this the check after CloseShop
    // could pass without proving anything.
    ASSERT_TRUE(Pad().m_hookDisabled);
    CloseShop();
    EXPECT_FALSE(Alive(CShopChickenFarmScene::kTaskId));
    EXPECT_FALSE(Pad().m_hookDisabled);
    EXPECT_EQ(CShopChickenFarmScene::GetInstance(), nullptr);
}

TEST_F(AnimalShopSceneTest, CancelLeavesTheShop)
{
    Table();
    Open(11);
    ClearSounds();
    Press(pel::kPadCancel);
    EXPECT_EQ(Sounds(), (std::vector<uint32_t>{SE_CANCEL}));
    // The scene gets one more frame to end and be swept after the one that took the cancel.
    Frame();
    EXPECT_FALSE(Alive(CShopRanchHouseScene::kTaskId));
}

TEST(AnimalShopCollection, GoodsOneThirtyThreeMarkExactlyItsNineRows)
{
    // MarkItemCollected is given only the id, yet its result is read from this object, which
    // therefore has to exist before the call.
    CPlaydata playdata;
    for (int id = 0; id < 512; ++id) playdata.SetFlag(4, id, false);
    MarkItemCollected(133);
    std::vector<int> set;
    // Scans the whole range that was cleared, so a flag set in excess fails the test just like one
    // left out.
    for (int id = 0; id < 512; ++id) {
        if (playdata.TestFlag(4, id)) set.push_back(id);
    }
    EXPECT_EQ(set, (std::vector<int>{133, 136, 137, 144, 145, 146, 147, 148, 157}));
}

// The main game's seam opens the scene at once.
class OpeningGame : public CTaskMainGame {
public:
    // Ignores both flags and creates the task directly at priority 100, the same as the runner's
    // Create, so the shop exists as soon as OpenShop returns.
    pel::CTask* OpenSceneWithFade(int32_t taskId, int32_t param, bool, bool) override
    {
        return pel::CTaskMng::CreateTaskWithParam(taskId, param, 100);
    }
};

TEST_F(AnimalShopSceneTest, OpenShopOpensTheRanchOnTheTabAsked)
{
    Table();
    // Open is not used here, so the archive has to be built by hand before the scene is created.
    LoadLayouts();
    OpeningGame game;
    CTaskMainGame::SetInstance(&game);
    OpenShop(11, 1, false);
    // Cleared before the first ASSERT, which may leave the test early and would otherwise keep a
    // pointer to the local game.
    CTaskMainGame::SetInstance(nullptr);
    ASSERT_TRUE(Alive(CShopRanchHouseScene::kTaskId));
    // The helpers work on this member, which Open would normally set, so it has to be filled
    // before WaitLoaded.
    shop = CShopRanchHouseScene::GetInstance();
    ASSERT_NE(shop, nullptr);
    WaitLoaded();
    EXPECT_EQ(shop->GetShopKindField(), 11);
    EXPECT_EQ(shop->GetTab(), 1);
    EXPECT_EQ(shop->GetTabCount(), 2);
    EXPECT_EQ(shop->GetTraits().nameKind, 27);
    EXPECT_EQ(shop->GetListItem(0)->GetRow()->Word(ShopParamRow::kOrder), 2);
    OpenShop(11, 0, false);
    EXPECT_EQ(shop->GetTab(), 1) << "the ranch already runs";
}

TEST_F(AnimalShopSceneTest, ASaleOnTheSecondTabPaysForItsOwnAnimal)
{
    // The hens' sale rows stand on tab 0 and the rabbits' on tab 1, which
    // the selling list shows: the hen lists first among the goods, but
    // only the rabbit is on sale.
    pel::menuw::Table t;
    for (int i = 0; i < 15; ++i) {
        // Rows 0 to 9 are the hens' and go to tab 0; rows 10 to 14 are the rabbits' and go to tab
        // 1.
        const Words w{{3, 14}, {4, i < 10 ? 0 : 1}, {6, kSalePriceBase + i}, {15, 0}};
        t.rows.push_back(pel::menuw::ShopRow("row", pel::menuw::Words(32, w)));
    }
    menu->ReadShopParam(pel::menuw::Build(t));
    PutHen(0, 0, 0, u"hen");
    PutRabbit(1, 0);
    objects.objects = {60, 61};
    Open(14);
    ASSERT_EQ(shop->GetGoods().size(), 2u);
    // Goods and list positions differ here: the goods hold both animals, hen first, but the list
    // shows one, so list position 0 is goods position 1. A sale that used the list position on the
    // goods would take the hen.
    ASSERT_EQ(shop->GetSort()->GetValidCount(), 1);
    EXPECT_EQ(RowName(0), u"rabbit");
    ASSERT_TRUE(Sell());
    EXPECT_EQ(Coop(1).present, 0) << "the rabbit is sold";
    EXPECT_EQ(Coop(0).present, 1) << "the hen stays";
    EXPECT_EQ(objects.deleted, (std::vector<int32_t>{61}));
    // Row 10 pays 1010; the hen's row 0 would have paid 1000.
    EXPECT_EQ(Money(), kStartMoney + kSalePriceBase + 10);
}

} // namespace
} // namespace animalshoptest
