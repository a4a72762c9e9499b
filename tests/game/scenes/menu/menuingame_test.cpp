// The field menu in a running main game: the menu button darkens the
// field, the menu opens on the diary and cancel brings free play back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/playerarrival.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/menu/cmenufriend.h"
#include "game/scenes/menu/cmenuscene.h"
#include "game/scenes/scenerunner.h"
#include "render/manager/crendermanager.h"
#include "rules/script/scripttable.h"
#include "storage/playdata/cplaydata.h"
#include "sys/input/cperipheral.h"

namespace menuingametest {
namespace {

constexpr uint32_t kMenuButton = 1u << 6;
constexpr uint32_t kCancel = 0x400;

CMainGameTask* RunningGame() { return dynamic_cast<CMainGameTask*>(CTaskMainGame::GetInstance()); }

// The HUD, noting the overlay level at each refresh of its items.
class MenuLevelHud : public CMainScene {
public:
    void RefreshItems() override
    {
        if (CMainGameTask* game = RunningGame()) levels.push_back(game->GetWork().overlayFade);
    }
    std::vector<float> levels;
};

class MenuInGameTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        // The main game makes its own conversation scene and deletes it.
        talk.reset();
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        CCharaMng::Create();
        CreateRenderManager();
        CTaskBG::SetInstance(&bg);
        CMainGameTask::RegisterSceneTask();
        CMenuSceneTask::RegisterSceneTask();
    }
    void TearDown() override
    {
        pel::CTaskMng::KillTasksById(CMenuScene::kTaskId);
        pel::CTaskMng::KillTasksById(CMainGameTask::kTaskId);
        pel::CTaskMng::Sweep();
        CTaskBG::SetInstance(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        pel::UnregisterSceneTask(CMenuScene::kTaskId);
        pel::UnregisterSceneTask(CMainGameTask::kTaskId);
        pel::SetButtonBindingSource({});
        ClearPlayerPosition();
        SceneRunner::TearDown();
    }

    CTaskBG bg;
    CPlaydata playdata;
    // The main game deletes it with itself.
    MenuLevelHud* hud = nullptr;
};

TEST_F(MenuInGameTest, TheMenuButtonDarkensTheFieldOpensTheDiaryAndCancelBringsFreePlayBack)
{
    hud = new MenuLevelHud();
    playdata.Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    CMainGameTask* game = RunningGame();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    ASSERT_NE(CMenuScene::GetInstance(), nullptr);
    EXPECT_EQ(Pad().GetKeyRepeatDelay(), 6u);
    EXPECT_EQ(Pad().GetKeyRepeatInterval(), 0u);

    Press(kMenuButton);
    EXPECT_EQ(sound.plays, (std::vector<scenerunner::RecordedSound::Played>{{CRUIBaseScene::SE_WINDOW_OPEN, 2}}));
    EXPECT_EQ(game->GetPhase(), &CMainGameTask::OverlaySceneFadePhase);

    std::vector<float> rising;
    for (int n = 0; n < 20 && !Alive(CMenuScene::kTaskId); ++n) {
        Frame();
        rising.push_back(game->GetWork().overlayFade);
        ASSERT_FALSE(game->GetFadeQuads().empty());
        EXPECT_FLOAT_EQ(game->GetFadeQuads().back(), rising.back()) << "the black quad at the overlay's level";
    }
    ASSERT_TRUE(Alive(CMenuScene::kTaskId));
    ASSERT_EQ(rising.size(), 10u);
    for (size_t i = 0; i + 1 < rising.size(); ++i) EXPECT_FLOAT_EQ(rising[i], 0.0625f * static_cast<float>(i + 1));
    EXPECT_FLOAT_EQ(rising.back(), 0.6f);
    EXPECT_EQ(CMenuScene::GetInstance()->GetTab(), CMenuScene::kTabDiary);
    EXPECT_EQ(Pad().GetKeyRepeatDelay(), 24u);

    Frame();
    hud->levels.clear();
    Press(kCancel);
    EXPECT_FALSE(Alive(CMenuScene::kTaskId));
    for (int n = 0; n < 20 && game->GetPhase() != &CMainGameTask::FieldPhase; ++n) Frame();
    EXPECT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    EXPECT_FLOAT_EQ(game->GetWork().overlayFade, 0.0f);
    ASSERT_FALSE(hud->levels.empty()) << "the HUD's items refreshed on the way back";
    for (float level : hud->levels) EXPECT_LT(level, 0.4f);
    EXPECT_EQ(Pad().GetKeyRepeatDelay(), 6u);
    EXPECT_EQ(Pad().GetKeyRepeatInterval(), 0u);
}

TEST_F(MenuInGameTest, GameButtonTwentyThreeOpensTheMenuOnTheFriendshipPage)
{
    hud = new MenuLevelHud();
    playdata.Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    CMainGameTask* game = RunningGame();
    ASSERT_NE(game, nullptr);
    // Game button 23 is a key of its own.
    constexpr uint8_t kFriendKey = 0x2F;
    pel::SetButtonBindingSource(
        {[](int button) { return 1u << button; }, [](int button) { return button == 23 ? kFriendKey : uint8_t{0}; }});
    Frame({0, {kFriendKey}, std::nullopt});
    for (int n = 0; n < 20 && !Alive(CMenuScene::kTaskId); ++n) Frame();
    ASSERT_TRUE(Alive(CMenuScene::kTaskId));
    EXPECT_EQ(CMenuScene::GetInstance()->GetTab(), CMenuScene::kTabFriend);
    EXPECT_NE(dynamic_cast<CMenuFriend*>(CMenuScene::GetInstance()->GetCurrentPage()), nullptr);
}

} // namespace
} // namespace menuingametest
