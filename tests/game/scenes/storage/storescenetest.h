#pragma once

// The house container scenes opened by their own task ids, over an item
// table the test shapes.

#include <chrono>
#include <functional>
#include <thread>

#include "game/field/maingame/cmaingametask.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/storage/boxfixture.h"
#include "game/scenes/storage/ingamefixture.h"
#include "game/scenes/storage/startboxscene.h"
#include "storage/playdata/cplaydata.h"

namespace boxtest {

class StoreSceneTest : public BoxTest {
protected:
    // Every item priced 100, item 7 goods; `shape` changes the rest.
    void UseItems(const std::function<void(std::vector<FARMMAIN::ItemRow>&)>& shape)
    {
        std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
        for (FARMMAIN::ItemRow& row : rows) row.price = 100;
        rows[kGoods].itemClass = FARMMAIN::kItemClassGoods;
        shape(rows);
        items = std::make_unique<FARMMAIN::ItemTable>(rows);
        FARMMAIN::ItemTable::Use(items.get());
    }
    void OpenTask(int task)
    {
        if (!arc) LoadLayouts();
        box = static_cast<CBoxBaseScene*>(Create(task));
        for (int n = 0; n < 10 && !box->IsLoaded(); ++n) Frame();
        ASSERT_TRUE(box->IsLoaded());
        sound.plays.clear();
    }
    uint32_t Guide() const
    {
        CBtnGuide* guide = box->GetButtonGuide();
        return guide != nullptr && !guide->m_types.empty() ? static_cast<uint32_t>(guide->m_types.front()) : 0;
    }
    CBoxBaseScene* box = nullptr;
};

// A container test inside the real main game, the container opened by the
// box command's call (kind 0 the tool box .. 3 the shipping box).
template <class Base>
class InGameStoreTest : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        // The main game makes its own conversation scene.
        this->talk.reset();
        harness.Start();
    }
    void TearDown() override
    {
        harness.Stop(task);
        Base::TearDown();
    }
    // The running game's own record.
    FARMMAIN::FarmMainData* StartGame()
    {
        new CMainScene();
        playdata.Profile().newGame = 1;
        charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
        if (!this->arc) this->LoadLayouts();
        EXPECT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
        EXPECT_NE(dynamic_cast<CMainGameTask*>(CTaskMainGame::GetInstance()), nullptr);
        return FARMMAIN::GetLiveFarmMainData();
    }
    // The box once it browses; null when it did not open.
    CBoxBaseScene* OpenBox(int32_t kind)
    {
        task = 1002 + kind;
        StartBoxScene(kind);
        for (int n = 0; n < 30 && !this->Alive(task); ++n) this->Frame();
        if (!this->Alive(task)) return nullptr;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pel::CArcMng::GetInstance()->IsAllLoaded() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        CBoxBaseScene* opened = CBoxBaseScene::GetInstance();
        for (int n = 0; n < 30 && !(opened != nullptr && opened->IsLoaded()); ++n) {
            this->Frame();
            opened = CBoxBaseScene::GetInstance();
        }
        if (opened == nullptr || !opened->IsLoaded()) return nullptr;
        for (int n = 0; n < 200 && !opened->InState(&CBoxBaseScene::Browse); ++n) this->Frame();
        this->box = opened;
        return opened;
    }

    int task = -1;
    ingametest::MainGameHarness harness;
    CPlaydata playdata;
};

} // namespace boxtest
