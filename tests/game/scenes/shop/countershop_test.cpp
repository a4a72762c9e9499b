// The counter flow through the general store, the inn, the beach house,
// the merchant and the peddler at the inn, opened by OpenShop over a live
// record: purchases by count and one at a time, the refusals, touch, the
// leave through the conversation, the meal eaten on the spot and its mend.
#include <gtest/gtest.h>

#include <vector>

#include "countershopfixture.h"
#include "game/scenes/shop/cshopobjzakkawindow01.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "game/scenes/shopkit/cshopobjzakkaassign.h"
#include "game/scenes/shopkit/cshopobjzakkamenu.h"
#include "storage/playdata/cplaydata.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/scene/cruishopobj.h"

namespace countershoptest {
namespace {

constexpr int32_t kDish = 150;
constexpr int kNewMarks = 4;

using Base = CShopGrocerBase;

class CounterFlowTest : public CounterShopTest {};

TEST_F(CounterFlowTest, TheGeneralStoreSellsByCountIntoTheRucksackAndCountsThePurchases)
{
    AddRows({ItemRow(1, kTurnip, 50)});
    Base& shop = OpenKind(1);
    ASSERT_TRUE(Alive(CShopGrocerScene::kTaskId));
    EXPECT_NE(CShopGrocerScene::GetInstance(), nullptr);
    EXPECT_TRUE(InList());
    const uint32_t tally = data.villagers.GetStatB();
    ASSERT_TRUE(BuyCount(3));
    EXPECT_EQ(Money(), 850u);
    EXPECT_EQ(data.player.rucksack.CountItem(kTurnip), 3);
    EXPECT_EQ(data.villagers.GetStatB(), tally + 3);
    EXPECT_FALSE(shop.GetPurchasePanel()->IsVisibleInTree());
}

TEST_F(CounterFlowTest, WithAFullRucksackTheGoodsGoToTheRefrigeratorAndTheClerkSaysSo)
{
    AddRows({ItemRow(1, kTurnip, 50)});
    for (int i = 0; i < data.player.rucksack.GetSlotCount(); ++i) data.player.rucksack.AddItem(200 + i, 9, false);
    data.farm.house.refrigeratorLevel = 1;
    OpenKind(1);
    kitTalk->messages.clear();
    ASSERT_TRUE(BuyCount(3));
    EXPECT_EQ(data.player.rucksack.CountItem(kTurnip), 0);
    EXPECT_EQ(data.farm.house.refrigerator.CountItem(kTurnip), 3);
    EXPECT_EQ(Money(), 850u);
    const auto line = CRUIShopObj::GetClerkLine(1, 1, CRUIShopObj::kLineMessage);
    ASSERT_TRUE(line.has_value());
    ASSERT_FALSE(kitTalk->messages.empty());
    EXPECT_EQ(kitTalk->messages.front(), static_cast<int32_t>(line->message));
}

TEST_F(CounterFlowTest, APriceAtTheMoneyOpensThePanelAndOneMoreWarns)
{
    struct Case {
        int32_t price;
        bool opens;
    };
    for (const Case c : {Case{1000, true}, Case{1001, false}}) {
        AddRows({ItemRow(1, kTurnip, c.price)});
        Base& shop = OpenKind(1);
        // The opening sound is not played twice in a row.
        Frames(10);
        ClearSounds();
        Press(pel::kPadDecide);
        EXPECT_EQ(shop.GetState() == &Base::StepCount, c.opens) << c.price;
        EXPECT_EQ(Count(SE_WARNING), c.opens ? 0 : 1) << c.price;
        EXPECT_EQ(Count(SE_WINDOW_OPEN), c.opens ? 1 : 0) << c.price;
        pel::CTaskMng::KillTask(&shop);
        pel::CTaskMng::Sweep();
    }
}

TEST_F(CounterFlowTest, DecideOnARefusedRowStillClearsItsNewMark)
{
    AddRows({ItemRow(1, kTurnip, 5000)});
    playdata->SetFlag(kNewMarks, kTurnip, true);
    Base& shop = OpenKind(1);
    Press(pel::kPadDecide);
    EXPECT_TRUE(InList());
    EXPECT_EQ(Count(SE_WARNING), 1);
    EXPECT_FALSE(playdata->TestFlag(kNewMarks, kTurnip));
    (void)shop;
}

TEST_F(CounterFlowTest, ATouchedRowIsDecidedAndAnEmptyRowIsNot)
{
    AddRows({ItemRow(1, kTurnip, 50, 0), ItemRow(1, kTurnip + 1, 60, 1)});
    Base& shop = OpenKind(1);
    shop.OnTouchEvent(0x41F30004, 0);
    EXPECT_TRUE(InList()) << "no row there";
    shop.OnTouchEvent(0x41F30001, 0);
    EXPECT_EQ(shop.GetState(), &Base::StepCount);
    EXPECT_EQ(shop.CursorRow()->GetRow()->Word(ShopParamRow::kGoodsId), kTurnip + 1);
}

TEST_F(CounterFlowTest, BehindAnOpenPanelRowAndTabTouchesAreIgnoredAndPickerTouchesReachIt)
{
    AddRows({ItemRow(1, kTurnip, 50, 0), ItemRow(1, kTurnip + 1, 60, 1)});
    Base& shop = OpenKind(1);
    for (int event : {0x41F20000, 0x41F20001, 0x41F20003, 0x41FD0003}) shop.OnTouchEvent(event, 0);
    EXPECT_TRUE(InList()) << "one tab and no panel: nothing to do";
    EXPECT_EQ(shop.GetTab(), 0);
    shop.OnTouchEvent(0x41F30000, 0);
    ASSERT_EQ(shop.GetState(), &Base::StepCount);
    shop.OnTouchEvent(0x41F30001, 0);
    EXPECT_EQ(shop.CursorRow()->GetRow()->Word(ShopParamRow::kGoodsId), kTurnip) << "no second purchase";
    CShopObj_zakka_window_02* panel = shop.GetPurchasePanel();
    ASSERT_TRUE(Until([panel] { return panel->GetWork().step == CShopObj_zakka_window_02::kStepCount; }));
    const int32_t before = panel->GetPicker()->GetValue();
    shop.OnTouchEvent(0x41FD0003, 0);
    EXPECT_EQ(panel->GetPicker()->GetValue(), before + 1);
    shop.OnTouchEvent(0x41FD0004, 0);
    EXPECT_EQ(panel->GetPicker()->GetValue(), before);
}

TEST_F(CounterFlowTest, CancelWhileThePanelOpensIsReadOnlyOnceItTakesInput)
{
    AddRows({ItemRow(1, kTurnip, 50)});
    Base& shop = OpenKind(1);
    Press(pel::kPadDecide);
    ASSERT_EQ(shop.GetState(), &Base::StepCount);
    Press(pel::kPadCancel);
    EXPECT_EQ(shop.GetState(), &Base::StepCount);
    EXPECT_LT(shop.GetWork().step, 10);
    ASSERT_TRUE(Until([&shop] { return shop.GetWork().step == 10; }));
    ASSERT_TRUE(Until([&shop] { return shop.GetState() == &Base::StepList; }, pel::kPadCancel));
    EXPECT_EQ(Money(), 1000u);
}

TEST_F(CounterFlowTest, CancelInTheListClosesTheConversationAndEndsOnceItHasClosed)
{
    AddRows({ItemRow(1, kTurnip, 50)});
    kitTalk.reset();
    auto* talkScene = new ClosingTalk;
    kitTalk.reset(talkScene);
    OpenKind(1);
    Press(pel::kPadCancel);
    Frame();
    EXPECT_EQ(talkScene->closes, 1);
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(Alive(CShopGrocerScene::kTaskId)) << n;
    Frames(4);
    EXPECT_FALSE(talkScene->open);
    EXPECT_GE(talkScene->closingUpdates, 3);
    EXPECT_FALSE(Alive(CShopGrocerScene::kTaskId));
    EXPECT_EQ(CShopGrocerScene::GetInstance(), nullptr);
}

TEST_F(CounterFlowTest, OneTabIgnoresTheTabKeysAndAnEmptyListStillLeaves)
{
    AddRows({ItemRow(5, kTurnip, 50)});
    Base& clinic = OpenKind(5);
    Frames(10);
    ClearSounds();
    for (uint32_t key : {0x100u, 0x200u}) Press(key);
    EXPECT_EQ(clinic.GetTab(), 0);
    EXPECT_EQ(Count(SE_PAGE_CHANGE), 0);
    pel::CTaskMng::KillTask(&clinic);
    pel::CTaskMng::Sweep();

    Base& orchard = OpenKind(6);
    ASSERT_EQ(orchard.CursorRow(), nullptr);
    Frames(10);
    ClearSounds();
    Press(pel::kPadDecide);
    EXPECT_TRUE(InList());
    EXPECT_TRUE(Sounds().empty());
    Press(pel::kPadCancel);
    Frame();
    EXPECT_FALSE(Alive(CShopOrchardScene::kTaskId));
}

TEST_F(CounterFlowTest, TheCountedPurchaseStepsRunForAnotherSceneInEitherCloseOrder)
{
    for (const bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst);
        AddRows({ItemRow(1, kTurnip, 50)});
        Base& shop = OpenKind(1);
        // The scene's own flow stands still: the test is the other scene.
        shop.SetState(nullptr);
        CShopObj_zakka_window_02* panel = shop.GetPurchasePanel();
        std::vector<std::pair<bool, bool>> refreshes;
        CountedPurchaseSteps steps;
        steps.panel = panel;
        steps.listFrame = shop.GetListFrame();
        steps.touchObjects = &shop.GetTouchMng();
        steps.closeBeforeRefresh = closeFirst;
        steps.refreshRows = [&](bool bought) { refreshes.emplace_back(bought, panel->GetWork().bought); };
        int32_t step = 0;
        bool done = false;
        for (int n = 0; n < 400 && !done; ++n) {
            done = StepCountedPurchase(shop, step, shop.CursorRow(), 0, steps);
            const bool atInput = panel->GetWork().step == CShopObj_zakka_window_02::kStepCount ||
                                 panel->GetWork().step == CShopObj_zakka_window_02::kStepChoice;
            Frame({atInput && n % 2 == 0 ? pel::kPadDecide : 0u, {}, std::nullopt});
        }
        ASSERT_TRUE(done);
        EXPECT_EQ(step, 1001);
        EXPECT_EQ(refreshes, (std::vector<std::pair<bool, bool>>{{true, !closeFirst}}));
        EXPECT_FALSE(panel->IsVisibleInTree());
        EXPECT_EQ(Money(), 950u);
        data.money.balance = 1000;
        pel::CTaskMng::KillTask(&shop);
        pel::CTaskMng::Sweep();
    }
}

// The meals.

class MealTest : public CounterShopTest {
protected:
    // Buys the dish and runs the meal to its end; false when the shop
    // did not close.
    bool Eat(int32_t kind)
    {
        OpenKind(kind);
        if (!ConfirmYes()) return false;
        if (!Until([this] { return grocer->GetState() == &Base::StepEatOnSpot; })) return false;
        eatStarted = true;
        for (int n = 0; n < 600 && Alive(GetShopTaskId(kind)); ++n) {
            if (grocer->GetWork().step == 1) fadeFrames++;
            Frame();
        }
        return !Alive(GetShopTaskId(kind));
    }
    bool eatStarted = false;
    int fadeFrames = 0;
};

TEST_F(MealTest, AMealAtTheInnIsTakenInHandEatenAndPaidForInStamina)
{
    AddRows({DishRow(7, kDish, 1)});
    MakePlayer();
    RecordingPlayer& p = **player;
    OpenKind(7);
    EXPECT_NE(CShopHotelScene::GetInstance(), nullptr);
    const uint32_t meals = data.villagers.GetStatA();
    ASSERT_TRUE(ConfirmYes());
    ASSERT_TRUE(Until([this] { return grocer->GetState() == &Base::StepEatOnSpot; }));
    EXPECT_EQ(Money(), 900u);
    EXPECT_TRUE(p.IsCarrying());
    EXPECT_EQ(data.villagers.GetStatA(), meals + 1);
    EXPECT_EQ(data.player.rucksack.CountItem(kDish), 0) << "the dish is only in the hands";
    kitTalk->messages.clear();
    ClearSounds();
    const int fadeBefore = mainGame.fadeSteps;
    // The clerk's line, then the windows fade out over 20 frames.
    ASSERT_TRUE(Until([this] { return grocer->GetWork().step >= 20; }));
    const auto line = CRUIShopObj::GetClerkLine(7, 0, 28000000);
    ASSERT_TRUE(line.has_value());
    ASSERT_FALSE(kitTalk->messages.empty());
    EXPECT_EQ(kitTalk->messages.front(), static_cast<int32_t>(line->message)) << "the inn's line";
    EXPECT_GE(mainGame.fadeSteps - fadeBefore, 20);
    EXPECT_FLOAT_EQ(mainGame.fade, 0.0f);
    EXPECT_FALSE(grocer->GetItemPanel()->IsVisibleInTree());
    EXPECT_FLOAT_EQ(grocer->GetItemPanel()->GetAlpha(), 0.0f);
    EXPECT_FALSE(grocer->IsUpdateEnabled());
    ASSERT_TRUE(Until([this] { return !Alive(CShopHotelScene::kTaskId); }));
    EXPECT_EQ(p.eats, std::vector<int32_t>{1});
    EXPECT_EQ(Count(SE_FANFARE), 1);
    EXPECT_GE(Count(SE_EAT), 1);
    EXPECT_GT(mainGame.worldFrames, 0);
    EXPECT_EQ(services.staminaSteps, 1);
    EXPECT_EQ(services.gaugeAppears, 1);
    EXPECT_EQ(services.vars, (std::vector<std::pair<uint32_t, int32_t>>{{287u, 2}}));
    EXPECT_EQ(p.spent, (std::vector<std::pair<int32_t, int32_t>>{{25, 26}}));
}

TEST_F(MealTest, TheGoodsTypeChoosesTheTallyTheLiftAndTheEatFlag)
{
    struct Case {
        int32_t kind;
        int32_t type;
        int32_t motion;
        uint32_t innMeals, beachMeals;
        int32_t variant;
        int staminaSteps;
    };
    const Case cases[] = {
        {7, 3, 220, 0, 0, 0, 0},  {8, 4, 221, 0, 1, 1, 0},  {8, 11, 244, 0, 1, 0, 0},
        {7, 13, 229, 1, 0, 1, 0}, {7, 15, 231, 1, 0, 1, 0}, {7, 20, -1, 1, 0, 1, 0}, {8, 1, 28, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        data.villagers = FARMMAIN::VillagerTable{};
        services = RecordingServices{};
        AddRows({DishRow(c.kind, kDish, c.type)});
        MakePlayer();
        RecordingPlayer& p = **player;
        EXPECT_EQ(DishLiftMotion(c.type), c.motion);
        ClearSounds();
        ASSERT_TRUE(Eat(c.kind));
        EXPECT_GE(Count(c.variant != 0 ? SE_EAT : SE_DRINK), 1);
        EXPECT_EQ(Count(c.variant != 0 ? SE_DRINK : SE_EAT), 0);
        EXPECT_EQ(data.villagers.GetStatA(), c.innMeals);
        EXPECT_EQ(data.villagers.GetStatE(), c.beachMeals);
        EXPECT_EQ(p.eats, std::vector<int32_t>{c.variant});
        EXPECT_EQ(services.staminaSteps, c.staminaSteps);
        EXPECT_EQ(p.spent.size(), 1u);
        player.reset();
    }
}

// The other counters.

TEST_F(CounterFlowTest, TheMerchantListsTheRowsOfItsKindUnderItsTitle)
{
    for (int32_t kind : {16, 9}) {
        AddRows({ItemRow(9, 30, 10), ItemRow(16, 31, 10), ItemRow(16, 32, 10, 1)});
        Base& shop = OpenKind(kind);
        EXPECT_NE(CShopMarchantScene::GetInstance(), nullptr);
        ASSERT_NE(shop.GetTitleBar(), nullptr);
        EXPECT_EQ(shop.GetTitleBar()->GetTitleMessageId(), 30000124 + kind);
        EXPECT_EQ(shop.GetTitleBar()->GetIconKeyIndex(), kind);
        EXPECT_EQ(shop.GetTitleBar()->GetTabMessageIds(), (std::array<int32_t, 3>{15000458, 15000466, 15000467}));
        std::vector<int32_t> items;
        for (const CRShopSortData& row : shop.GetGoods()) items.push_back(row.GetRow()->Word(ShopParamRow::kGoodsId));
        EXPECT_EQ(items, kind == 16 ? (std::vector<int32_t>{31, 32}) : (std::vector<int32_t>{30}));
        pel::CTaskMng::KillTask(&shop);
        pel::CTaskMng::Sweep();
        EXPECT_EQ(CShopMarchantScene::GetInstance(), nullptr);
    }
}

TEST_F(CounterFlowTest, EachCounterOpensAsItsTask)
{
    for (int32_t kind : {5, 6, 7, 8, 12, 17}) {
        AddRows({ItemRow(kind, 30, 10)});
        Base& shop = OpenKind(kind);
        EXPECT_EQ(shop.GetShopKindField(), kind);
        EXPECT_EQ(shop.GetTabCount(), 1);
        OpenShop(kind, 0, false);
        EXPECT_EQ(pel::CTaskMng::FindTask(GetShopTaskId(kind)), &shop) << "it already runs";
        pel::CTaskMng::KillTask(&shop);
        pel::CTaskMng::Sweep();
    }
}

TEST_F(CounterFlowTest, ClosingThePeddlerAtTheInnAppliesTheHouseOnlyWithABackground)
{
    AddRows({ItemRow(12, 30, 10)});
    {
        Base& shop = OpenKind(12);
        pel::CTaskMng::KillTask(&shop);
        pel::CTaskMng::Sweep();
    }
    RecordingBackground background;
    CTaskBG::SetInstance(&background);
    Base& shop = OpenKind(12);
    EXPECT_EQ(background.applied, 0);
    pel::CTaskMng::KillTask(&shop);
    pel::CTaskMng::Sweep();
    EXPECT_EQ(background.applied, 1);
    EXPECT_EQ(CShopPeddlerHotelScene::GetInstance(), nullptr);
    CTaskBG::SetInstance(nullptr);
}

} // namespace
} // namespace countershoptest
