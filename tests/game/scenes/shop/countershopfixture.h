/*
 * Lets a test run a counter shop as a real scene task and drive it by pad and touch, with doubles
 * in place of the player, main game, background and character services. SetUp installs the doubles
 * as globals and registers the scene tasks, and TearDown withdraws them again before the base
 * fixture goes. OpenKind comes first in a test's use of a shop, because it stores the grocer
 * pointer that InList, BuyCount and ConfirmYes follow without a check. The doubles log calls in
 * public counters and lists, which a test reads directly.
 */
#pragma once

// The counter shops as the factory makes them (tasks 2001 to 2006 and
// 2008) on the animal shops' runner: the general store's layouts, the
// rucksack page's grid, a recording player, main game, background, chara
// services and conversation.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <memory>
#include <vector>

#include "animalshopfixture.h"
#include "game/chara/charaservices.h"
#include "game/chara/spawnplayer.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/menu/itemkittest.h"
#include "game/scenes/shop/cshopcounterscenes.h"
#include "game/scenes/shop/cshopgrocerscene.h"
#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "game/scenes/shop/cshopobjzakkawindow02.h"
#include "game/scenes/shop/cshopobjzakkawindow03.h"
#include "game/scenes/shop/openshop.h"
#include "storage/save/rules/farmmainlayout.h"
#include "sys/input/padbits.h"

namespace countershoptest {

using animalshoptest::Words;
using pel::kPadCancel;
using pel::kPadDecide;

constexpr int32_t kTurnip = 12;

// The player as the shops use it: what it was asked, and the real
// actions behind.
class RecordingPlayer : public CPlayer {
public:
    void StartEatOnTheSpot(int32_t variant) override
    {
        eats.push_back(variant);
        CPlayer::StartEatOnTheSpot(variant);
    }
    void ResetToIdle() override
    {
        ++resets;
        CPlayer::ResetToIdle();
    }
    // Unlike the two overrides above, this does not go on to CPlayer: the cost is logged and
    // reported as paid, so a shop sees no refusal for lack of stamina.
    bool SpendStamina(int32_t stamina, int32_t fatigue) override
    {
        spent.emplace_back(stamina, fatigue);
        return true;
    }
    std::vector<int32_t> eats;
    std::vector<std::pair<int32_t, int32_t>> spent;
    int resets = 0;
};

class RecordingServices : public CharaServices {
public:
    // The pairs keep call order and duplicates, so setting one id twice leaves two entries; the
    // value is not handed on to the base class.
    void SetScriptVar(uint32_t id, int32_t value) override { vars.emplace_back(id, value); }
    void AddStaminaStep() override { ++staminaSteps; }
    void ResetHeroGaugeAppear() override { ++gaugeAppears; }
    std::vector<std::pair<uint32_t, int32_t>> vars;
    int staminaSteps = 0;
    int gaugeAppears = 0;
};

// Opens the scenes at once; counts the fade steps and the world frames.
class RecordingGame : public CTaskMainGame {
public:
    pel::CTask* OpenSceneWithFade(int32_t taskId, int32_t param, bool, bool) override
    {
        // The task exists when the call returns and both flags are ignored, so no fade has to run
        // before it can be looked up.
        return pel::CTaskMng::CreateTaskWithParam(taskId, param, 100);
    }
    float StepFade() override
    {
        const float before = fade;
        // The caller gets the value from before the step: from 0.6 the first call returns 0.6 and
        // leaves 0.5375, the tenth reaches the floor of 0, and fadeSteps goes on counting after
        // that.
        fade = std::max(0.0f, fade - 0.0625f);
        ++fadeSteps;
        return before;
    }
    void UpdateWorldOnly(float) override { ++worldFrames; }
    float fade = 0.6f;
    int fadeSteps = 0;
    int worldFrames = 0;
};

class RecordingBackground : public CTaskBG {
public:
    void ApplyHouseFurniture() override { ++applied; }
    int applied = 0;
};

// A conversation that stays open for three updates after it is closed.
class ClosingTalk : public shopkittest::KitTalk {
public:
    bool IsOpen() const override { return open; }
    void Close() override
    {
        ++closes;
        closing = true;
    }
    void Update(float) override
    {
        ++updates;
        // Updates before Close do not touch the countdown, since closing is tested first. A second
        // Close adds to closes but does not start the countdown again.
        if (closing && ++closingUpdates >= 3) open = false;
    }
    bool open = true;
    bool closing = false;
    int closes = 0;
    int closingUpdates = 0;
};

class CounterShopTest : public animalshoptest::AnimalShopTest {
protected:
    void SetUp() override
    {
        AnimalShopTest::SetUp();
        AddLayout(CShopObj_zakka_select::kModelName, shopkittest::FlatWindowLayout(32, {14, 17}));
        for (const auto& [name, layout] : itemkit::ItemScreenLayouts()) AddLayout(name, layout);
        // Each test starts from a default-made rucksack and a balance of 1000, whatever the base
        // fixture left there.
        data.player.rucksack = FARMMAIN::Rucksack{};
        data.money.balance = 1000;
        // The global setters get addresses of fixture members, so TearDown has to put null back
        // before the fixture is destroyed.
        SetCharaServices(&services);
        CTaskMainGame::SetInstance(&mainGame);
        CShopGrocerScene::RegisterSceneTask();
        RegisterCounterShopTasks();
    }
    void TearDown() override
    {
        // Dropped before the main game, the services and the player, so that whatever ends here
        // can still reach them.
        tasks.reset();
        pel::UnregisterSceneTask(CShopGrocerScene::kTaskId);
        UnregisterCounterShopTasks();
        CTaskMainGame::SetInstance(nullptr);
        SetCharaServices(nullptr);
        player.reset();
        AnimalShopTest::TearDown();
    }
    void AddRows(const std::vector<Words>& rows)
    {
        pel::menuw::Table t;
        // Each row is a sparse list of {word index, value} pairs laid over 32 words; the finished
        // table then goes through ReadShopParam like real data.
        for (const Words& w : rows) t.rows.push_back(pel::menuw::ShopRow("row", pel::menuw::Words(32, w)));
        menu->ReadShopParam(pel::menuw::Build(t));
    }
    // A row of `kind` that hands over n of `item` at `price` through the
    // rucksack-then-refrigerator handler.
    static Words ItemRow(int32_t kind, int32_t item, int32_t price, int32_t order = 0)
    {
        // Words 3, 6, 15 and 18 carry the arguments and word 19 picks the handler, 1 here against
        // 11 in DishRow. ItemRow(kind, kTurnip, 120) gives {6, 120} and {18, 12}.
        return {{3, kind}, {4, 0}, {6, price}, {15, order}, {16, 1}, {17, 1}, {18, item}, {19, 1}};
    }
    // A dish eaten on the spot: handler 11, one at a time.
    static Words DishRow(int32_t kind, int32_t item, int32_t type, int32_t price = 100)
    {
        return {{2, 1}, {3, kind}, {6, price}, {18, item}, {19, 11}, {20, type}, {25, 25}, {26, 26}};
    }
    // Opens the shop kind through OpenShop and waits for its windows.
    CShopGrocerBase& OpenKind(int32_t kind, int32_t tab = 0)
    {
        LoadLayouts();
        OpenShop(kind, tab, false);
        // The cast gives null both for a missing task and for one that is not a grocer; the wait
        // below is then skipped.
        grocer = dynamic_cast<CShopGrocerBase*>(pel::CTaskMng::FindTask(GetShopTaskId(kind)));
        EXPECT_NE(grocer, nullptr);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Bounded by the clock, not by a frame count, and the sleep leaves time for work outside
        // this thread.
        while (grocer != nullptr && !grocer->IsLoaded() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
        EXPECT_TRUE(grocer != nullptr && grocer->IsLoaded());
        Frame();
        return *grocer;
    }
    bool InList() const { return grocer->GetState() == &CShopGrocerBase::StepList; }
    template <class Done>
    bool Until(Done done, uint32_t pressed = 0)
    {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // same buttons go in with every frame, up to 300 times.
        for (int n = 0; n < 300 && !done(); ++n) Frame({pressed, {}, std::nullopt});
        return done();
    }
    // Buys n of the row under the cursor on the purchase panel.
    bool BuyCount(int n)
    {
        Press(pel::kPadDecide);
        CShopObj_zakka_window_02* panel = grocer->GetPurchasePanel();
        if (grocer->GetState() != &CShopGrocerBase::StepCount) return false;
        if (!Until([panel] { return panel->GetWork().step == CShopObj_zakka_window_02::kStepCount; })) return false;
        // The count starts at 1, so n = 3 sends two touches and n = 1 sends none.
        for (int i = 1; i < n; ++i) grocer->OnTouchEvent(0x41FD0003, 0);
        // Decide is repeated on every frame because the panel ignores the first presses of its
        // quantity stage.
        if (!Until([panel] { return panel->GetWork().step != CShopObj_zakka_window_02::kStepCount; }, pel::kPadDecide)) {
            return false;
        }
        Frame();
        Press(pel::kPadDecide);
        // Decide goes in on every other frame, so that each is a new press to the clerk's talk.
        // The result says that the shop is back in its list, not that the goods were bought.
        for (int k = 0; k < 300 && !InList(); ++k) Press(k % 2 == 0 ? pel::kPadDecide : 0);
        return InList();
    }
    // Decide and yes in the confirmation panel.
    bool ConfirmYes()
    {
        Press(pel::kPadDecide);
        CShopObj_zakka_window_03* panel = grocer->GetConfirmPanel();
        // The confirmation panel drops pad presses until its input is active, so a yes sent
        // earlier would be lost.
        if (!Until([panel] { return panel->IsInputActive(); })) return false;
        Press(pel::kPadDecide);
        return true;
    }
    // SetUp makes no player; a test that reads eats, spent or resets calls this first.
    void MakePlayer() { player = std::make_unique<charatest::ActivePlayer<RecordingPlayer>>(); }
    FARMMAIN::RucksackSlot& Slot(int i) { return FARMMAIN::SaveAccess::Items(data.player.rucksack)[static_cast<size_t>(i)]; }
    int Count(uint32_t id) const
    {
        const std::vector<uint32_t> ids = Sounds();
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }

    RecordingServices services;
    RecordingGame mainGame;
    std::unique_ptr<charatest::ActivePlayer<RecordingPlayer>> player;
    // Borrowed, not owned: null until OpenKind finds the scene, and usable only while that scene's
    // task lives.
    CShopGrocerBase* grocer = nullptr;
};

} // namespace countershoptest
