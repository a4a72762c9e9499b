// The pond over a live record: the three offers and their stocks in the
// script variables, the take panel's count, the fish into the rucksack or
// the refrigerator through the shop purchase path with no money, the
// refusals, and the offer whose table row is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "countershopfixture.h"
#include "game/scenes/shop/cobjpondswindow.h"
#include "game/scenes/shop/cpondsscene.h"
#include "game/scenes/shopkit/cshopobjzakkaassign.h"
#include "rules/script/vars/scriptvars.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"

namespace countershoptest {
namespace {

using Panel = CObj_ponds_window_02;
// The fish of the first offer. Its stock is in variable 943, while the second offer, fish 190, has
// its stock in 942, so the variables do not rise with the offers.
constexpr int32_t kFish = 189;
constexpr uint32_t kFishStock = 943;

// The script player's variables, as the running game installs them.
class Vars : public FARMMAIN::ScriptVarTable {
public:
    // Reading an id that was never set adds it with 0, so an offer whose stock a test leaves out
    // counts as empty.
    int32_t GetVar(uint32_t id) override { return vars[id]; }
    void SetVar(uint32_t id, int32_t value) override { vars[id] = value; }
    std::map<uint32_t, int32_t> vars;
};

// Fixture that opens the pond directly as a task. A test sets the rows and the stock variables
// first, then calls OpenPond; TakePanel, InSelect, OpenTake and Take depend on the pointer set
// there.
class PondTest : public CounterShopTest {
protected:
    void SetUp() override
    {
        CounterShopTest::SetUp();
        AddLayout(CObj_ponds_window_01::kModelName, shopkittest::FlatWindowLayout(19, {6, 10, 14, 18}, true));
        AddLayout(Panel::kModelName, shopkittest::FlatWindowLayout(19, {3, 6, 14, 18}, true));
        AddLayout("zakka_assign.zem", shopkittest::FlatWindowLayout(35));
        AddLayout("item_big.zem", shopkittest::FlatWindowLayout(5, {}, true));
        CPondsScene::RegisterSceneTask();
    }
    // Living scenes go first, then the registration, then the base, the reverse of how they were
    // set up.
    void TearDown() override
    {
        tasks.reset();
        pel::UnregisterSceneTask(CPondsScene::kTaskId);
        CounterShopTest::TearDown();
    }
    // The three rows that hand the fish over, or those of `items`, with
    // the rucksack-then-refrigerator handler or (0) the default one.
    void FishRows(const std::vector<int32_t>& items = {189, 190, 191}, int32_t handler = 1)
    {
        std::vector<Words> rows;
        for (int32_t item : items) {
            rows.push_back(ItemRow(0, item, 0));
            // Word 19 is appended to the finished row, so the handler is the one thing that
            // differs between runs over the same fish.
            rows.back().push_back({19, handler});
        }
        AddRows(rows);
    }
    // Creates the scene by its task id, without OpenShop, and waits under a limit of real time, so
    // a load that never finishes is reported as a failure.
    CPondsScene& OpenPond()
    {
        LoadLayouts();
        pond = dynamic_cast<CPondsScene*>(Create(CPondsScene::kTaskId, 0));
        EXPECT_NE(pond, nullptr);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pond != nullptr && !pond->IsLoaded() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
        EXPECT_TRUE(pond != nullptr && pond->IsLoaded());
        Frame();
        return *pond;
    }
    Panel& TakePanel() { return *pond->GetTakePanel(); }
    bool InSelect() const { return pond->GetState() == &CPondsScene::StateSelect; }
    // Decide on the offer under the cursor, up to the panel's count step.
    bool OpenTake()
    {
        Press(pel::kPadDecide);
        if (pond->GetState() != &CPondsScene::StateTake) return false;
        // The panel opens on the next update.
        Frame();
        return Until([this] { return TakePanel().GetWork().step == Panel::kStepCount; });
    }
    // The count raised to n by touch, decided, then the take button.
    bool Take(int n)
    {
        if (!OpenTake()) return false;
        // The picker starts at 1, so n needs n - 1 touches: Take(3) touches twice and Take(1) not
        // at all.
        for (int i = 1; i < n; ++i) pond->OnTouchEvent(0x41FD0003, 0);
        // Decide is repeated because the panel ignores it during its first six updates at the
        // count.
        if (!Until([this] { return TakePanel().GetWork().step != Panel::kStepCount; }, pel::kPadDecide)) return false;
        Press(pel::kPadDecide);
        return true;
    }
    void FillRucksack()
    {
        // Every slot gets a different item, so none of them stack and leave a slot free. The ids
        // start at 200, clear of fish 189 to 191, so no fish can join an existing stack.
        for (int i = 0; i < data.player.rucksack.GetSlotCount(); ++i) data.player.rucksack.AddItem(200 + i, 9, false);
    }
    int32_t Stock(uint32_t variable = kFishStock) const { return view.GetScriptVar(variable); }

    Vars vars;
    // Must stay declared after vars: members are destroyed in reverse order, so the table is
    // uninstalled before the object it points to is gone.
    FARMMAIN::ScopedScriptVarTable scopedVars{&vars};
    CPondsScene* pond = nullptr;
};

// The cursor starts on the first offer, which is empty, while the second has 4 fish. The pad and
// the touch must refuse alike, and a touch on the filled offer must also move the cursor to it.
TEST_F(PondTest, AnOfferWithoutStockWarnsByPadAndByTouch)
{
    FishRows();
    view.SetScriptVar(kFishStock, 0);
    view.SetScriptVar(942, 4);
    CPondsScene& p = OpenPond();
    ASSERT_TRUE(InSelect());
    ClearSounds();
    Press(pel::kPadDecide);
    EXPECT_EQ(Count(SE_WARNING), 1);
    EXPECT_TRUE(InSelect());
    // The same sound twice in a row plays once.
    Frames(10);
    p.OnTouchEvent(0x41F50000, 0);
    EXPECT_EQ(Count(SE_WARNING), 2);
    EXPECT_TRUE(InSelect());
    EXPECT_FALSE(TakePanel().IsVisibleInTree());
    // The second offer has fish: its touch opens the panel on it.
    p.OnTouchEvent(0x41F50001, 0);
    EXPECT_EQ(p.GetState(), &CPondsScene::StateTake);
    EXPECT_EQ(p.GetMenu()->GetCursorRow(), 1);
    Frame();
    EXPECT_EQ(TakePanel().GetItem(), 190);
    EXPECT_TRUE(TakePanel().IsVisibleInTree());
}

TEST_F(PondTest, TheMendAnOfferWithoutItsTableRowWarnsAndOpensNothing)
{
    FishRows({189, 191});
    // Stock is given on purpose, so the warning can only come from the missing row of fish 190.
    view.SetScriptVar(942, 5);
    CPondsScene& p = OpenPond();
    ClearSounds();
    p.OnTouchEvent(0x41F50001, 0);
    EXPECT_EQ(Count(SE_WARNING), 1);
    EXPECT_TRUE(InSelect());
    Frames(3);
    EXPECT_FALSE(TakePanel().IsVisibleInTree());
    EXPECT_EQ(Stock(942), 5);
}

// The presses are counted from the moment OpenTake first sees the count step, so an extra frame
// before the loop would shift the result. Six presses leave the step alone and the seventh moves
// it on.
TEST_F(PondTest, ThePickerRunsFromOneToTheStockAndDecideWaitsSixUpdates)
{
    FishRows();
    view.SetScriptVar(kFishStock, 10);
    OpenPond();
    ASSERT_TRUE(OpenTake());
    CShopObj_zakka_assign* picker = TakePanel().GetPicker();
    EXPECT_EQ(picker->GetMinimum(), 1);
    EXPECT_EQ(picker->GetMaximum(), 10);
    EXPECT_EQ(picker->GetValue(), 1);
    ASSERT_NE(TakePanel().GetGoodsRow(), nullptr);
    EXPECT_EQ(TakePanel().GetGoodsRow()->GetRow()->Word(ShopParamRow::kGoodsId), kFish);
    for (int i = 0; i < 6; ++i) {
        Press(pel::kPadDecide);
        EXPECT_EQ(TakePanel().GetWork().step, Panel::kStepCount) << "update " << i + 1;
    }
    Press(pel::kPadDecide);
    EXPECT_EQ(TakePanel().GetWork().step, Panel::kStepDefault);
}

TEST_F(PondTest, TakingThreeFishPutsThemInTheRucksackAndLowersTheStockWithoutMoney)
{
    // The row's own handler, and the default one of a row without.
    for (const int32_t handler : {1, 0}) {
        SCOPED_TRACE(handler);
        FishRows({189, 190, 191}, handler);
        // Emptied for each handler, otherwise the second pass would find six fish and not three.
        data.player.rucksack = FARMMAIN::Rucksack{};
        view.SetScriptVar(kFishStock, 10);
        const uint32_t money = Money();
        OpenPond();
        ASSERT_TRUE(Take(3));
        EXPECT_TRUE(Until([this] { return InSelect(); }));
        EXPECT_EQ(data.player.rucksack.CountItem(kFish), 3);
        EXPECT_EQ(Stock(), 7);
        EXPECT_EQ(Money(), money);
        EXPECT_FALSE(TakePanel().IsVisibleInTree());
        // Removes the scene before the next pass creates another under the same task id.
        pel::CTaskMng::KillTask(pond);
        pel::CTaskMng::Sweep();
    }
}

// With the rucksack full and the refrigerator at level 1, all three fish land in the refrigerator.
// The stock falls by what arrived, 10 to 7, and the message about storage is said once.
TEST_F(PondTest, APartialFitSaysSoClosesAndLowersTheStockByTheFishThatArrived)
{
    FishRows();
    view.SetScriptVar(kFishStock, 10);
    FillRucksack();
    data.farm.house.refrigeratorLevel = 1;
    OpenPond();
    kitTalk->messages.clear();
    ASSERT_TRUE(Take(3));
    EXPECT_TRUE(Until([this] { return InSelect(); }));
    EXPECT_EQ(data.farm.house.refrigerator.CountItem(kFish), 3);
    EXPECT_EQ(Stock(), 7);
    EXPECT_EQ(kitTalk->messages, (std::vector<int32_t>{Panel::kSomeStoredMessage}));
}

// Here the refrigerator level is not raised, so a full rucksack leaves nowhere to go. The panel
// stays open at the count so the player can try again, and neither stock nor rucksack changes.
TEST_F(PondTest, NoRoomSaysSoAndReturnsToTheCount)
{
    FishRows();
    view.SetScriptVar(kFishStock, 10);
    FillRucksack();
    OpenPond();
    kitTalk->messages.clear();
    ASSERT_TRUE(Take(3));
    EXPECT_TRUE(Until([this] { return TakePanel().GetWork().step == Panel::kStepCount; }));
    EXPECT_EQ(kitTalk->messages, (std::vector<int32_t>{Panel::kNoRoomMessage}));
    EXPECT_EQ(pond->GetState(), &CPondsScene::StateTake);
    EXPECT_TRUE(TakePanel().IsVisibleInTree());
    EXPECT_EQ(Stock(), 10);
    EXPECT_EQ(data.player.rucksack.CountItem(kFish), 0);
}

TEST_F(PondTest, TheSecondButtonClosesWithoutATake)
{
    FishRows();
    view.SetScriptVar(kFishStock, 10);
    OpenPond();
    ASSERT_TRUE(OpenTake());
    // The same id opens the second offer in the menu; with the panel open it is the panel's second
    // button. The flags are read with no frame in between, so the touch itself sets done and
    // leaves took false.
    pond->OnTouchEvent(0x41F50001, 0);
    EXPECT_TRUE(TakePanel().GetWork().done);
    EXPECT_FALSE(TakePanel().GetWork().took);
    EXPECT_TRUE(Until([this] { return InSelect(); }));
    EXPECT_EQ(Stock(), 10);
    EXPECT_EQ(data.player.rucksack.CountItem(kFish), 0);
}

// Both passes use one scene, so the second also shows that the panel opens properly again after a
// cancel.
TEST_F(PondTest, CancelClosesTheTakePanelAtTheCountAndAtTheChoice)
{
    FishRows();
    view.SetScriptVar(kFishStock, 10);
    OpenPond();
    for (const bool atChoice : {false, true}) {
        SCOPED_TRACE(atChoice);
        ASSERT_TRUE(OpenTake());
        if (atChoice) {
            ASSERT_TRUE(Until([this] { return TakePanel().GetWork().step != Panel::kStepCount; }, pel::kPadDecide));
            // Deciding the count leads to kStepDefault first; one more update brings the choice.
            Frame();
            ASSERT_EQ(TakePanel().GetWork().step, Panel::kStepChoice);
        }
        Press(pel::kPadCancel);
        EXPECT_TRUE(Until([this] { return InSelect(); }));
        EXPECT_FALSE(TakePanel().IsVisibleInTree());
    }
    EXPECT_EQ(Stock(), 10);
    // Cancel in the menu leaves.
    Press(pel::kPadCancel);
    EXPECT_EQ(pond->GetState(), &CPondsScene::StateLeave);
    // The scene ends its own task after leaving, without a kill from the test.
    EXPECT_TRUE(Until([this] { return !Alive(CPondsScene::kTaskId); }));
}

TEST_F(PondTest, EveryItemHandlerTellsTheFishItGaveAndTheStockFallsByThem)
{
    // Rucksack first: with room there every handler gives all three.
    for (const int32_t handler : {1, 3, 4, 6}) {
        SCOPED_TRACE(handler);
        FishRows({189, 190, 191}, handler);
        data.player.rucksack = FARMMAIN::Rucksack{};
        // Set again in each pass, because the take before lowered it to 7.
        view.SetScriptVar(kFishStock, 10);
        OpenPond();
        ASSERT_TRUE(Take(3));
        EXPECT_TRUE(Until([this] { return InSelect(); }));
        EXPECT_EQ(data.player.rucksack.CountItem(kFish), 3);
        EXPECT_EQ(Stock(), 7);
        pel::CTaskMng::KillTask(pond);
        pel::CTaskMng::Sweep();
    }
}

} // namespace
} // namespace countershoptest
