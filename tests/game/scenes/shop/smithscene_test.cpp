// The smithy on the scene runner: upgrades and special orders end to end
// over a rule-layer record, the refusals, the windows' numbers and
// previews, the cursor memory of its views and the wait for its previews.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "game/scenes/shop/cshopobjsmithhave.h"
#include "game/scenes/shop/cshopobjsmithlists.h"
#include "game/scenes/shop/cshopobjsmithwindow03.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/stockqueries.h"
#include "smithyfixture.h"

namespace smithytest {
namespace {

constexpr int32_t kHoe = 8;
// The rod's ids start at 40, so 41 and 42 are its grades 1 and 2.
constexpr int32_t kRodGrade1 = 41;
constexpr int32_t kRodGrade2 = 42;

bool Contains(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The tests lay out the record first, with Table or ReadyHoeUpgrade, and open the shop afterwards.
// The helpers then drive it by key presses alone, so each one depends on the list and cursor the
// previous press left.
class SmithSceneTest : public SmithyTest {
protected:
    // Tab 1 at the upgrades of kind `kindRow` (its row in the kind list).
    void OpenUpgrades(int kindRow = 0)
    {
        Open(1);
        for (int i = 0; i < kindRow; ++i) Press(pel::kPadDown);
        Press(pel::kPadDecide);
        // A failed ASSERT ends this helper, not the test that called it. The rod's kind in row 5
        // opens only if a rod is already held or boxed.
        ASSERT_EQ(shop->GetLevel(), 1);
    }
    // Decides the first upgrade: the smith says the line, and the list
    // comes back with nothing taken.
    void ExpectRefusal(int32_t line)
    {
        // The record must fail exactly the check whose line is expected, since the first failing
        // check decides what the smith says.
        OpenUpgrades();
        Press(pel::kPadDecide);
        // The state and the first line are read right after the press, before further frames carry
        // the scene back to the list.
        EXPECT_TRUE(shop->IsInState(&CShopSmithScene::StepRefusal));
        EXPECT_EQ(shop->GetSmithBox()->FirstTalk().messageId, static_cast<uint32_t>(line));
        ASSERT_TRUE(Until([this] { return InList(); }));
        EXPECT_TRUE(Contains(Talk().messages, line));
        EXPECT_EQ(data.villagers.GetSmithOrder().order, 0);
        EXPECT_EQ(Money(), kStartMoney);
    }
    void ReadyHoeUpgrade()
    {
        Table();
        CarryTool(data, kHoe);
        // The material goes into the selected slot as a single unit, so using it up empties that
        // slot and also resets the player.
        Carry(data, 287, 1, true);
        // 6000 is the lowest experience that passes; 5999 is refused.
        data.player.GetToolSkill(0).experience = 6000;
    }
};

// The whole path of an upgrade: confirm, payment, the smith's narration, then a close that is held
// back until the previews have loaded. The record is compared as soon as the order is placed,
// before the narration has finished.
TEST_F(SmithSceneTest, AnUpgradeBecomesTheSmithsJobAndTheShopCloses)
{
    ReadyHoeUpgrade();
    OpenUpgrades();
    CShopObj_smith_window_06* window = shop->GetUpgradeConfirm();
    ASSERT_TRUE(OpenConfirm(window));
    DrawFrame();
    Press(pel::kPadDecide);
    ASSERT_TRUE(Until([this] { return shop->IsInState(&CShopSmithScene::StepOrderPlaced); }));
    DrawFrame();

    // Orders are numbered: 6 is the hoe's first upgrade, 1 the sickle's. The single day is what
    // GetOrderDays gives for hoe 8 with item 287.
    EXPECT_EQ(data.villagers.GetSmithOrder().order, 6);
    EXPECT_EQ(data.villagers.GetSmithOrder().daysLeft, 1);
    EXPECT_EQ(data.player.GetToolSkill(0).pendingLevel, 1);
    EXPECT_EQ(Money(), kStartMoney - kUpgradePrice);
    EXPECT_EQ(data.player.rucksack.CountTool(kHoe), 0);
    EXPECT_EQ(CountCarried(287), 0);
    // The 287 was the selected slot.
    EXPECT_EQ(player->resets, 1);
    // The plates fill the blanks of the smith's lines in a fixed order: the tool handed over, the
    // material, the price, the tool to come.
    EXPECT_EQ(Talk().plates[0], Named(kToolNameBase + kHoe));
    EXPECT_EQ(Talk().plates[1], Named(kItemNameBase + 287));
    EXPECT_EQ(Talk().plates[2], u"500G");
    EXPECT_EQ(Talk().plates[3], Named(kToolNameBase + 9));

    ASSERT_TRUE(Until([this] { return shop->IsInState(&CShopSmithScene::StepLeave); }));
    const std::vector<int32_t>& said = Talk().messages;
    // The closing line is searched for from the first narration line onward, so finding it also
    // proves that it was said later. 15000789 is the closing message for the code of item 287.
    const auto first = std::find(said.begin(), said.end(), CShopSmithScene::kNarrationFirst);
    ASSERT_NE(first, said.end());
    EXPECT_NE(std::find(first, said.end(), 15000789), said.end());
    // The previews and the conversation's close are waited for.
    Frames(5);
    EXPECT_TRUE(Alive(CShopSmithScene::kTaskId));
    LoadPreviews();
    EXPECT_TRUE(Until([this] { return !Alive(CShopSmithScene::kTaskId); }));
    EXPECT_FALSE(Talk().IsOpen());
    // The scene's task has ended, so the pointer no longer names a live scene.
    shop = nullptr;
}

TEST_F(SmithSceneTest, ASpecialOrderOfOreTakesItsDaysAndNamesTheGoods)
{
    Table();
    // Two units are carried so that the count of 1 afterwards shows that a single unit was taken.
    Carry(data, 292, 2);
    Open(2);
    ASSERT_TRUE(OpenConfirm(shop->GetOrderConfirm()));
    Press(pel::kPadDecide);
    ASSERT_TRUE(Until([this] { return shop->IsInState(&CShopSmithScene::StepLeave); }));
    EXPECT_EQ(data.villagers.GetSmithOrder().order, 37);
    // The 9 days come from the goods' own row, as orders of this ore do not depend on a tool.
    EXPECT_EQ(data.villagers.GetSmithOrder().daysLeft, 9);
    EXPECT_EQ(Money(), kStartMoney - kOrderPrice);
    EXPECT_EQ(CountCarried(292), 1);
    const std::vector<int32_t>& said = Talk().messages;
    const auto first = std::find(said.begin(), said.end(), CShopSmithScene::kOrderNarration);
    ASSERT_NE(first, said.end());
    // 15000792 is the closing message for item 292 with type 14, 15000778 + 14.
    EXPECT_NE(std::find(first, said.end(), 15000792), said.end());
    EXPECT_EQ(Talk().plates[0], Named(kOrderName));
}

TEST_F(SmithSceneTest, TooLittleExperienceSpeaksThroughTheSmithAndReturnsToTheList)
{
    // Tool, material and money are all in place, leaving the experience, one short of 6000, as the
    // only reason to refuse.
    Table();
    CarryTool(data, kHoe);
    Carry(data, 287, 1);
    data.player.GetToolSkill(0).experience = 5999;
    ExpectRefusal(15000801);
}

TEST_F(SmithSceneTest, AMaterialKeptOnTheShelfIsRefused)
{
    Table();
    CarryTool(data, kHoe);
    Shelve(data, 287, 3);
    // The experience passes, so the check gets as far as the material. Three units on the shelf
    // count as none.
    data.player.GetToolSkill(0).experience = 6000;
    ExpectRefusal(15000802);
}

// Two different checks meet here. Opening the rod's kind accepts a rod in the tool box, but the
// upgrade itself wants it in the rucksack.
TEST_F(SmithSceneTest, ARodInTheToolBoxOpensItsKindButNotItsUpgrade)
{
    Table();
    // Material and experience are supplied so that the upgrade check passes both and stops at the
    // tool.
    Carry(data, 288, 1);
    data.player.GetToolSkill(5).experience = 20000;
    Open(1);
    for (int i = 0; i < 5; ++i) Press(pel::kPadDown);
    // The five cursor moves may have made sounds; clearing them leaves the warning as the only one
    // to compare.
    ClearSounds();
    Press(pel::kPadDecide);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_WARNING});
    EXPECT_EQ(shop->GetLevel(), 0);

    BoxTool(data, kRodGrade1);
    // The refused press left the cursor on the rod's row, so the same key now opens it.
    Press(pel::kPadDecide);
    ASSERT_EQ(shop->GetLevel(), 1);
    Press(pel::kPadDecide);
    EXPECT_EQ(shop->GetSmithBox()->FirstTalk().messageId, 15000803u);
    EXPECT_EQ(Talk().plates[0], Named(15000763));
    EXPECT_EQ(Talk().plates[1], Named(15000761));
}

TEST_F(SmithSceneTest, MoneyOneShortWarnsAndMoneyEqualToThePricePasses)
{
    ReadyHoeUpgrade();
    // With 499 of 500 the check gives a warning sound and the list stays, where the other refusals
    // make the smith talk. The balance is raised while the list is still open, and the next press
    // already sees it.
    data.money.balance = kUpgradePrice - 1;
    OpenUpgrades();
    ClearSounds();
    Press(pel::kPadDecide);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_WARNING});
    EXPECT_TRUE(InList());
    data.money.balance = kUpgradePrice;
    Press(pel::kPadDecide);
    EXPECT_TRUE(shop->IsInState(&CShopSmithScene::StepBuyUpgrade));
}

TEST_F(SmithSceneTest, AnUnpayableResultLeavesTheWindowWaiting)
{
    ReadyHoeUpgrade();
    // No tool of the kind: the order handler has nothing to order.
    OpenUpgrades();
    CShopObj_smith_window_06* window = shop->GetUpgradeConfirm();
    ASSERT_TRUE(OpenConfirm(window));
    // The hoe is taken only after the window is open. Without it earlier, the upgrade check would
    // refuse and the window would not appear.
    ASSERT_TRUE(TakeOneTool(kHoe));
    Press(pel::kPadDecide);
    // A few frames give the window time to close if it were going to; it must still be at its
    // input step, with money and material untouched.
    Frames(3);
    EXPECT_EQ(window->GetWork().step, CShopObjSmithConfirm::kStepInput);
    EXPECT_FALSE(window->IsClosed());
    EXPECT_EQ(Money(), kStartMoney);
    EXPECT_EQ(CountCarried(287), 1);
    // The second button closes it; the list comes back with nothing taken.
    Press(pel::kPadRight);
    Press(pel::kPadDecide);
    ASSERT_TRUE(Until([this] { return InList(); }));
    EXPECT_FALSE(window->IsVisibleInTree());
    EXPECT_EQ(data.villagers.GetSmithOrder().order, 0);
}

TEST_F(SmithSceneTest, ARefusedPurchaseRunsTheSmithsLineForItsCode)
{
    Table();
    // The ore goes in before the rucksack is filled, otherwise it would find no slot.
    Carry(data, 292, 1);
    // No room for the goods: the rucksack is full and no refrigerator is built.
    while (data.player.rucksack.CountEmptySlots() > 0) Carry(data, 60, 9);
    Open(2);
    Press(pel::kPadDown);
    Press(pel::kPadDown);
    // The window opens although there is no room: the room is tested when the purchase is decided,
    // not when the row is picked.
    ASSERT_TRUE(OpenConfirm(shop->GetOrderConfirm()));
    Press(pel::kPadDecide);
    // The smith's lines count up from 15000591 for code 1, so code 4 is 15000594. It has been said
    // by the time the list is back.
    ASSERT_TRUE(Until([this] { return InList(); }));
    // Code 4, no room.
    EXPECT_TRUE(Contains(Talk().messages, 15000591 + 4 - 1));
    EXPECT_FALSE(shop->GetOrderConfirm()->IsPurchaseComplete());
    EXPECT_EQ(Money(), kStartMoney);
    EXPECT_EQ(CountCarried(292), 1);
    EXPECT_EQ(CountCarried(50), 0);
    EXPECT_EQ(data.villagers.GetSmithOrder().order, 0);
}

TEST_F(SmithSceneTest, ARowTouchDecidesItAndTouchesWaitWhileTheSmithTalks)
{
    Table();
    CarryTool(data, kHoe);
    // An experience one short makes the decided upgrade end in the smith's talk, which the second
    // half of the test needs.
    data.player.GetToolSkill(0).experience = 5999;
    Open(1);
    // The low digits of a 0x41F3 event are the row, so this touch picks and opens row 1 in one
    // step, without a decide key.
    shop->OnTouchEvent(0x41F30001, 0);
    EXPECT_EQ(shop->GetLevel(), 1);
    EXPECT_EQ(shop->GetChosenType(), 1);
    shop->OnTouchEvent(0x41F30005, 0);
    EXPECT_EQ(shop->GetCursor().first, 0);
    Press(pel::kPadCancel);
    shop->OnTouchEvent(0x41F30000, 0);
    ASSERT_EQ(shop->GetChosenType(), 0);
    Press(pel::kPadDecide);
    ASSERT_TRUE(Until([this] { return shop->GetSmithBox()->IsTalking(); }));
    // In a 0x41F2 event the low digits are the tab plus 2, so 4 asks for tab 2. It is dropped
    // while the smith talks; the same event works once the list is back.
    shop->OnTouchEvent(0x41F20004, 0);
    EXPECT_EQ(shop->GetTab(), 1);
    ASSERT_TRUE(Until([this] { return InList(); }));
    shop->OnTouchEvent(0x41F20004, 0);
    EXPECT_EQ(shop->GetTab(), 2);
}

TEST(SmithProficiency, PercentAndGaugeOfAnExperience)
{
    struct Case {
        int32_t experience;
        int32_t percent;
        float gauge;
    };
    // The percent is rounded down and reaches 100 only at 65535: 6000 * 100 / 65535 is 9.15, shown
    // as 9. The gauge keeps the exact fraction, about 0.0916, but stops at 0.99 below the maximum,
    // so 65500, about 0.9995, also gives 0.99.
    const Case cases[] = {{65535, 100, 1.0f}, {65534, 99, 0.99f}, {65500, 99, 0.99f}, {6000, 9, 6000.0f / 65535.0f},
                          {0, 0, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(CShopObj_smith_window_have::PercentOf(c.experience), c.percent) << c.experience;
        EXPECT_NEAR(CShopObj_smith_window_have::GaugeOf(c.experience), c.gauge, 1e-5f) << c.experience;
    }
}

// The parameters are the experience, the number of lit marks and whether the need is shown.
class SmithMarksTest : public SmithSceneTest, public ::testing::WithParamInterface<std::tuple<int32_t, int, bool>> {
};

TEST_P(SmithMarksTest, TheProficiencyMarksLightByTheExperience)
{
    const auto [experience, marks, need] = GetParam();
    Table();
    CarryTool(data, kHoe);
    data.player.GetToolSkill(0).experience = experience;
    OpenUpgrades();
    const CShopObj_smith_window_have* have = shop->GetProficiency();
    int lit = 0;
    // A mark counts as lit only at exactly 1.0.
    for (int i = 0; i < CShopObj_smith_window_have::kMarks; ++i) lit += have->GetMark(i) == 1.0f ? 1 : 0;
    EXPECT_EQ(lit, marks);
    EXPECT_EQ(have->IsNeedShown(), need);
    EXPECT_EQ(have->GetToolKind(), 0);
    EXPECT_EQ(have->GetPercent(), CShopObj_smith_window_have::PercentOf(experience));
}

// The values stand on both sides of a limit: 5999 and 6000 for the first mark and the need, 65534
// and 65535 for the last mark.
INSTANTIATE_TEST_SUITE_P(Experience, SmithMarksTest,
                         ::testing::Values(std::make_tuple(65535, 4, false), std::make_tuple(65534, 3, false),
                                           std::make_tuple(6000, 1, false), std::make_tuple(5999, 0, true)));

TEST_F(SmithSceneTest, TheDetailShowsTheToolsPreviewOnceItsArchiveHasLoaded)
{
    Table();
    CarryTool(data, kHoe);
    OpenUpgrades();
    CShopObj_smith_window_03* detail = shop->GetDetail();
    // The sample picture stands in while the archive is loading, although the preview index is
    // already chosen.
    EXPECT_EQ(detail->GetPictureName(), CShopObj_smith_window_03::kSampleTexture);
    EXPECT_EQ(detail->GetPreviewIndex(), 0);
    EXPECT_TRUE(detail->IsPreviewPending());
    LoadPreviews();
    // The detail looks for its texture during a frame, so one has to run after the loading.
    Frame();
    EXPECT_EQ(detail->GetPictureName(), "smith_hoe_01");
    EXPECT_FALSE(detail->IsPreviewPending());
    Press(pel::kPadDown);
    Frame();
    // Each tool kind has five pictures in a row. The hoe's 01 is index 0 and its 07 is index 4.
    EXPECT_EQ(detail->GetPreviewIndex(), 4);
    EXPECT_EQ(detail->GetPictureName(), "smith_hoe_07");
}

TEST_F(SmithSceneTest, AMissingPreviewKeepsTheSampleAndTheShopStillCloses)
{
    Table();
    // The boxed rod is enough to open its kind, which is all the detail needs.
    BoxTool(data, kRodGrade2);
    OpenUpgrades(5);
    LoadPreviews();
    Frame();
    CShopObj_smith_window_03* detail = shop->GetDetail();
    // The rod's five pictures take the indices 25 to 29, so grade 2 is 26. Its archive counts as
    // finished even though no such texture turns up, and therefore the close is not held back.
    EXPECT_EQ(detail->GetPreviewIndex(), 26);
    EXPECT_EQ(detail->GetPictureName(), CShopObj_smith_window_03::kSampleTexture);
    // The first cancel goes back to the kinds, the second leaves the shop.
    Press(pel::kPadCancel);
    Press(pel::kPadCancel);
    EXPECT_TRUE(Until([this] { return !Alive(CShopSmithScene::kTaskId); }));
    shop = nullptr;
}

TEST_F(SmithSceneTest, LeavingRightAfterOpeningWaitsForTheLastPreview)
{
    Table();
    Open(0);
    Press(pel::kPadCancel);
    // These frames do not update the archive manager here, and the scene must outlast them.
    Frames(10);
    EXPECT_TRUE(Alive(CShopSmithScene::kTaskId));
    const auto finished = [this] {
        const SmithPreviewLoaders& loaders = shop->GetPreviewLoaders();
        return std::count_if(loaders.begin(), loaders.end(), [](const pel::CArcLoader* l) { return l->IsFinished(); });
    };
    // The manager is driven by hand, one update per frame with a short sleep for the loading to
    // proceed. As long as the count is below kPreviewCount, the scene has to stay alive.
    while (finished() < smithy::kPreviewCount) {
        EXPECT_TRUE(Alive(CShopSmithScene::kTaskId)) << finished();
        pel::CArcMng::GetInstance()->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frame();
    }
    EXPECT_TRUE(Until([this] { return !Alive(CShopSmithScene::kTaskId); }));
    shop = nullptr;
}

TEST_F(SmithSceneTest, TheUpgradeCursorComesBackForTheSameKindOnly)
{
    ReadyHoeUpgrade();
    OpenUpgrades();
    Press(pel::kPadDown);
    EXPECT_EQ(shop->GetCursor().first, 1);
    Press(pel::kPadCancel);
    EXPECT_EQ(shop->GetLevel(), 0);
    // Leaving the upgrades stores their cursor in the view's memory. It is used again only if the
    // kind chosen next is the one it was stored for.
    EXPECT_EQ(shop->GetCursorMemory(CShopSmithScene::kViewUpgrades).first, 1);
    Press(pel::kPadDecide);
    EXPECT_EQ(shop->GetCursor().first, 1);
    Press(pel::kPadCancel);
    // Moving to the next kind makes the stored row 1 belong to another list, so that list starts
    // at 0.
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    EXPECT_EQ(shop->GetChosenType(), 1);
    EXPECT_EQ(shop->GetCursor().first, 0);
}

TEST_F(SmithSceneTest, TabKeysStartTabsAtTheTopAndTabOneKeepsItsLevel)
{
    Table();
    Open(1);
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    ASSERT_EQ(shop->GetLevel(), 1);
    Press(pel::kPadR1);
    EXPECT_EQ(shop->GetTab(), 2);
    // This moves tab 2 off its top row; otherwise the 0 found on coming back would not show a
    // reset.
    Press(pel::kPadDown);
    Press(pel::kPadL1);
    EXPECT_EQ(shop->GetTab(), 1);
    EXPECT_EQ(shop->GetLevel(), 1);
    Press(pel::kPadR1);
    EXPECT_EQ(shop->GetTab(), 2);
    EXPECT_EQ(shop->GetCursor().first, 0);
    // From tab 2, the last, the key wraps round to tab 0.
    Press(pel::kPadR1);
    EXPECT_EQ(shop->GetTab(), 0);
    EXPECT_EQ(shop->GetCursor().first, 0);
}

TEST_F(SmithSceneTest, ADirectTabPickBringsThePickedTabsCursorBack)
{
    Table();
    Open(2);
    Press(pel::kPadDown);
    ASSERT_EQ(shop->GetCursor().first, 1);
    // Unlike the tab keys, a tab picked by touch gets back the cursor it had: row 1 here, where R1
    // would start at 0.
    shop->OnTouchEvent(0x41F20002, 0);
    EXPECT_EQ(shop->GetTab(), 0);
    EXPECT_EQ(shop->GetPreviousTab(), 2);
    shop->OnTouchEvent(0x41F20004, 0);
    EXPECT_EQ(shop->GetTab(), 2);
    EXPECT_EQ(shop->GetCursor().first, 1);
}

TEST_F(SmithSceneTest, WhileTheSmithHoldsAJobASecondOrderIsRefusedAndTheFirstKept)
{
    // The first job, the sickle's first upgrade, took its sickle; a hoe and
    // the material for its own upgrade are at hand, and ore for an order.
    ReadyHoeUpgrade();
    Carry(data, 292, 2);
    data.villagers.GetSmithOrder().Place(1, 1);
    // Shared by both refusals, this shows that neither attempt replaced the job, took a tool or
    // material, marked a pending level or charged money.
    const auto expectFirstKept = [this] {
        EXPECT_EQ(data.villagers.GetSmithOrder().order, 1);
        EXPECT_EQ(data.villagers.GetSmithOrder().daysLeft, 1);
        EXPECT_EQ(data.player.rucksack.CountTool(kHoe), 1);
        EXPECT_EQ(data.player.GetToolSkill(0).pendingLevel, 0);
        EXPECT_EQ(CountCarried(287), 1);
        EXPECT_EQ(CountCarried(292), 2);
        EXPECT_EQ(Money(), kStartMoney);
    };
    // The upgrade: the smith says his line for no room and the list comes back.
    OpenUpgrades();
    // The confirm window still opens while the smith is busy; the refusal comes only when the
    // purchase is decided.
    ASSERT_TRUE(OpenConfirm(shop->GetUpgradeConfirm()));
    Press(pel::kPadDecide);
    ASSERT_TRUE(Until([this] { return InList(); }));
    EXPECT_TRUE(Contains(Talk().messages, 15000591 + kBuyNoRoom - 1));
    EXPECT_FALSE(shop->GetUpgradeConfirm()->IsPurchaseComplete());
    expectFirstKept();
    // The first scene is killed and swept before Open starts another, so that two smithy scenes do
    // not run together.
    pel::CTaskMng::KillTask(shop);
    pel::CTaskMng::Sweep();

    // A special order of ore is refused the same way.
    Talk().messages.clear();
    // The message list has just been emptied, so the line found below must come from this order
    // and not from the refused upgrade.
    Open(2);
    ASSERT_TRUE(OpenConfirm(shop->GetOrderConfirm()));
    Press(pel::kPadDecide);
    ASSERT_TRUE(Until([this] { return InList(); }));
    EXPECT_TRUE(Contains(Talk().messages, 15000591 + kBuyNoRoom - 1));
    expectFirstKept();
}

} // namespace
} // namespace smithytest
