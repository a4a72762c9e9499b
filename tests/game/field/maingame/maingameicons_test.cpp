/*
 * Checks how the running main game treats the mood icons: it holds their scene, clears them on an
 * area load, draws them in the field's UI pass and lets them sound while the map is frozen. One
 * more test checks that an area load rereads changed portrait pictures. The fixture replaces the
 * base fixture's scene and characters with those of a real CMainGameTask, then tests spawn
 * characters through the game's own manager and look at the icon scene, the draw log or the sound
 * count.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/scenes/hud/fieldoverlays.h"
#include "game/scenes/hud/moodicontest.h"
#include "game/talk/cmodmng.h"
#include "game/talk/portraittable.h"
#include "render/manager/crendermanager.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/script/scripttable.h"
#include "rules/state/livegamestateview.h"
#include "storage/playdata/cplaydata.h"
#include "support/userpictures.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"
#include "ui/gamestateview.h"

namespace {

// A new game in the field over the icon fixture: the game makes the icon
// scene, the fixture's scene and characters give way to the game's.
class MainGameIconTest : public moodtest::MoodIconTest {
protected:
    void SetUp() override
    {
        MoodIconTest::SetUp();
        // The base fixture's scene has to go before the game makes its own, as both are reached
        // through the same GetInstance.
        scene.reset();
        // The game deletes the character manager it finds.
        charas.release();
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        CreateRenderManager();
        SetGameStateView(&view);
        playdata.Profile().newGame = 1;
        game = std::make_unique<CMainGameTask>();
        ASSERT_TRUE(game->GetPhase() == &CMainGameTask::FieldPhase);
        // Set after the game is made, because the game brings a new character manager. Every id
        // then gives a plain CCharaBase, so no character data is needed.
        CCharaMng::GetInstance()->SetFactory([](int32_t, int32_t) { return std::make_unique<CCharaBase>(); });
        pel::currentUICamera = &field;
    }
    void TearDown() override
    {
        game.reset();
        SetGameStateView(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        MoodIconTest::TearDown();
    }
    CMentalIconSceneImpl* Icons() { return dynamic_cast<CMentalIconSceneImpl*>(CMentalIconScene::GetInstance()); }
    // Only x varies: 0 puts the character in view of the fixture's camera, 5000 far outside it.
    CCharaBase* SpawnInGame(float x)
    {
        CCharaBase* chara = CCharaMng::GetInstance()->SpawnChara(20, 0, 6, {x, 0.0f, 0.0f, 1.0f}, 0.0f);
        chara->SetShown(true);
        return chara;
    }
    FARMMAIN::MAP::FarmMainMapManager_Implement& Map() { return *game->GetMapScene()->GetMapManager(); }

    pel::CTaskMng tasks;
    pel::CPeripheral peripheral;
    CPlaydata playdata;
    FARMMAIN::LiveGameStateView view;
    std::unique_ptr<CMainGameTask> game;
};

TEST_F(MainGameIconTest, TheRunningGameHoldsTheIconSceneAndItsAreaLoadClearsIt)
{
    CMentalIconSceneImpl* icons = Icons();
    ASSERT_NE(icons, nullptr);
    icons->ShowIcon(20, SpawnInGame(0.0f)->GetCharaKey(), 1, true, 0.0f, true);
    ASSERT_EQ(icons->GetIcons().size(), 1u);
    game->LoadArea(true, false);
    EXPECT_TRUE(icons->GetIcons().empty());
    EXPECT_TRUE(icons->GetModels().empty());
    // The scene's life is tied to the game, so the instance must be null once the game is gone.
    game.reset();
    EXPECT_EQ(CMentalIconScene::GetInstance(), nullptr);
}

TEST_F(MainGameIconTest, AnAreaLoadPollsTheUsersPortraitsOnce)
{
    userpictures::CurrentFolder folder;
    std::filesystem::create_directory("Bustup");
    const std::string name = GetPortraitName(0);
    const std::string path = "Bustup/" + name + ".png";
    pel::CTexture portrait;
    ASSERT_EQ(portrait.CreatePlain(1, 1, 28, "plain"), pel::gfx::kOk);
    pel::RegisterTextureName(&portrait, name);
    userpictures::WritePicture(path, 4, 1700000000);
    auto pictures = std::make_unique<CModMng>();
    // Making the manager already loads the picture: the width goes from the plain texture's 1 to
    // the file's 4.
    EXPECT_EQ(portrait.m_width, 4u);
    // Twice as wide and ten seconds newer. The width still reads 4 on the next line, since a file
    // is looked at only when polled, and LoadArea does that.
    userpictures::WritePicture(path, 8, 1700000010);
    EXPECT_EQ(portrait.m_width, 4u);
    game->LoadArea(true, false);
    EXPECT_EQ(portrait.m_width, 8u);
    EXPECT_EQ(pictures->GetTimeStamp(name), 1700000010);
}

TEST_F(MainGameIconTest, TheFieldsUiPassDrawsTheIcons)
{
    CMentalIconSceneImpl* icons = Icons();
    ASSERT_NE(icons, nullptr);
    icons->ShowIcon(20, SpawnInGame(0.0f)->GetCharaKey(), 1, true, 0.0f, true);
    game->Update(1.0f / 60.0f);
    Log().Clear();
    DrawFieldOverlayScenes(*ctx, field.m_viewProjection);
    // The log was cleared after the update, so the three draws come from the overlay call alone.
    EXPECT_EQ(Log().Draws().size(), 3u);
}

TEST_F(MainGameIconTest, AnIconOffTheScreenSoundsWhileAnEventFreezesTheField)
{
    CMentalIconSceneImpl* icons = Icons();
    ASSERT_NE(icons, nullptr);
    const int32_t id = SpawnInGame(5000.0f)->GetCharaKey();
    // The first icon is shown with the map running and must stay silent; only the freeze differs
    // for the second.
    Map().Unfreeze();
    icons->ShowIcon(20, id, 2, false, 0.0f, false);
    EXPECT_EQ(Sounds(), 0);
    Map().Freeze();
    // Makes sure the freeze reaches the state view before the sound is put down to it.
    ASSERT_TRUE(view.IsMapFrozen());
    icons->ShowIcon(20, id, 3, false, 0.0f, false);
    EXPECT_EQ(Sounds(), 1);
    Map().Unfreeze();
    EXPECT_FALSE(view.IsMapFrozen());
}

} // namespace
