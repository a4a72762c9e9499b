// The main game's render passes with a minigame running: the real task,
// the real manager and a game that marks its draws in the device's record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "disc/arcbuilder.h"
#include "game/minigame/cminigame.h"
#include "game/minigame/cminigamenumeralmatching.h"
#include "render/camera/cuicamera.h"
#include "render/devicefixture.h"
#include "render/manager/crendermanager.h"
#include "render/manager/crtmanager.h"
#include "render/model/modelfixture.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/csilhouette.h"
#include "render/post/postchain.h"
#include "rules/script/scripttable.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/scriptglobals.h"
#include "support/memoryarc.h"
#include "zem/uilayout.h"

namespace {

// Writes into the same log as the device's own calls, so a test can compare the place of a game's
// draw with that of a clear. With a device that AsHeadless does not recognise nothing is recorded.
void MarkStep(const char* what)
{
    if (auto* hd = pel::gfx::headless::AsHeadless(pel::GetDevice()->GetGfxDevice())) hd->GetLog().Add("Mark", what);
}

// Marks its draws and notes the camera current for its interface.
class MarkingGame : public CMinigame {
public:
    MarkingGame() : CMinigame(false) {}
    void DrawScene(pel::CContext&, const Eigen::Matrix4f&, const Eigen::Matrix4f&) override { MarkStep("scene"); }
    // Counted instead of marked, so that a shadow draw inside DrawAll cannot raise the number of
    // marks the scene tests expect.
    void DrawShadow(pel::CContext&) override { ++shadows; }
    void DrawUI(pel::CContext&, const Eigen::Matrix4f&) override { uiCameras.push_back(pel::currentUICamera); }
    int shadows = 0;
    std::vector<pel::CUICamera*> uiCameras;
};

// Holds the stage, play data, task and game of a test, while the character and render managers are
// reached and deleted through their GetInstance. gtest destroys the fixture's members only after
// TearDown, so the task and the game have to be reset there by hand.
class MinigamePassTest : public rendertest::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        charatest::MakePlayersAs<CPlayer>(new CCharaMng());
        CreateRenderManager();
        CTaskBG::SetInstance(&stage);
        pel::ScriptGlobalVars[2] = 0;
        playdata.Profile().newGame = 1;
        game = std::make_unique<CMainGameTask>();
    }
    void TearDown() override
    {
        // The game and the task go first, while the managers and the device they were made with
        // still exist. The stage is a member, so its instance pointer is cleared before the
        // fixture goes.
        minigame.reset();
        game.reset();
        CTaskBG::SetInstance(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        DeviceTest::TearDown();
    }
    void DrawAll() { CRenderManager::GetInstance()->DrawAll(); }

    CTaskBG stage;
    CPlaydata playdata;
    std::unique_ptr<CMainGameTask> game;
    std::unique_ptr<MarkingGame> minigame;
};

TEST_F(MinigamePassTest, TheMinigameScenePassDrawsTheRunningGame)
{
    minigame = std::make_unique<MarkingGame>();
    game->EnableMinigamePasses();
    Log().Clear();
    DrawAll();
    int marks = 0;
    for (const auto& r : Log().Records()) marks += r.call == "Mark" ? 1 : 0;
    EXPECT_EQ(marks, 1);
    // RestoreField alone takes the game out of the pass: the object still exists when the second
    // DrawAll runs.
    minigame->RestoreField();
    Log().Clear();
    DrawAll();
    for (const auto& r : Log().Records()) EXPECT_NE(r.call, "Mark") << "the manager is gone";
}

// The chain source below is a lambda without captures, so it reaches the test's local screen
// through this pointer.
pel::CScreenRender* g_minigamePassScreen = nullptr;

TEST_F(MinigamePassTest, TheMinigameScenePassDrawsTheGameBeforeTheSilhouetteBegins)
{
    CRTManager pool;
    pel::CScreenRender screen(0);
    g_minigamePassScreen = &screen;
    pel::SetPostChainSource([] {
        pel::PostChain c;
        c.screen = g_minigamePassScreen;
        return c;
    });
    // Set up before the game is made, because making the game is expected to clear m_enabled on a
    // silhouette that already exists.
    CSilhouette silhouette;
    silhouette.SetUp(0);
    minigame = std::make_unique<MarkingGame>();
    EXPECT_FALSE(silhouette.m_enabled) << "a game switches it off";
    // On again, so that its begin shows in the record.
    silhouette.m_enabled = true;
    game->EnableMinigamePasses();
    const pel::CTexture* target = silhouette.GetTarget();
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->m_targetView);
    // The clear is matched by the view's id and the colour, so a view with id 7 would give "7 (1,
    // 1, 1, 1)". Including the id keeps clears of other targets out of the order.
    const std::string cleared = std::to_string(target->m_targetView->GetId()) + " (1, 1, 1, 1)";

    Log().Clear();
    DrawAll();
    const auto records = Log().Records();
    std::vector<std::string> order;
    for (const auto& r : records) {
        if (r.call == "Mark") order.push_back(r.detail);
        if (r.call == "ClearRenderTargetView" && r.detail == cleared) order.push_back("silhouette");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"scene", "silhouette"}));

    // The source is removed and the pointer nulled before screen leaves scope; otherwise a later
    // chain request would read a dead local.
    minigame.reset();
    pel::SetPostChainSource(nullptr);
    g_minigamePassScreen = nullptr;
}

TEST_F(MinigamePassTest, TheShadowPassDrawsNothingWithTheShadowMapOff)
{
    minigame = std::make_unique<MarkingGame>();
    CShadowMap* map = CShadowMap::GetInstance();
    ASSERT_NE(map, nullptr) << "the main game makes one";
    map->SetQuality(0);
    game->DrawMinigameShadowPass(*ctx);
    EXPECT_EQ(minigame->shadows, 0) << "the shadow map is off";
    map->SetQuality(1);
    game->SetStopFlags(pel::CTask::kStopDraw);
    game->DrawMinigameShadowPass(*ctx);
    EXPECT_EQ(minigame->shadows, 0) << "drawing stopped";
    // The same call with both conditions lifted has to count once, which shows that the two zeros
    // above came from the shadow quality and the stop flag.
    game->ClearStopFlags(pel::CTask::kStopDraw);
    game->DrawMinigameShadowPass(*ctx);
    EXPECT_EQ(minigame->shadows, 1);
}

TEST_F(MinigamePassTest, BothOverlayPassesDrawTheInterfaceWithTheTasksCamera)
{
    minigame = std::make_unique<MarkingGame>();
    pel::CUICamera* before = pel::currentUICamera;
    game->DrawOverlayPass(*ctx);
    game->DrawMinigameScenePass(*ctx);
    // One entry for each pass shows that both draw the interface, and that the camera current
    // inside DrawUI is the task's. Afterwards the previous camera has to be back.
    EXPECT_EQ(minigame->uiCameras, (std::vector<pel::CUICamera*>{game->GetUICamera(), game->GetUICamera()}));
    EXPECT_EQ(pel::currentUICamera, before);
    minigame->RestoreField();
    game->DrawOverlayPass(*ctx);
    EXPECT_EQ(minigame->uiCameras.size(), 2u) << "a finished game is no longer drawn";
}

// The number cards draw their board in the field's overlay pass through
// the real manager, over the field that stays.
TEST_F(MinigamePassTest, TheNumberCardsAppearInTheFieldsOverlayPass)
{
    modeltest::ProgramDesc ui{"ui_layout"};
    ui.uniformSize = 64;
    modeltest::MakeProgram(ui);
    auto* own = new pel::CTexture();
    ASSERT_EQ(own->CreatePlain(4, 4, 28, "own"), pel::gfx::kOk);
    pel::RegisterTextureName(own, "own");
    pel::uilayout::Layout board;
    for (int i = 0; i < 3; ++i) board.AddNode("slot" + std::to_string(i));
    pel::uilayout::Layout card;
    card.AddMesh(card.AddNode("face", card.AddNode("card")), {-1, -1, 0}, {1, 1, 0}, {}, "own");
    card.AddAnimation("card", 0, 60, 0);
    pel::tools::ArcBuilder b;
    ASSERT_TRUE(b.AddData("card_null.zem", 0, board.Build()));
    ASSERT_TRUE(b.AddData("card_01.zem", 0, card.Build()));
    pel::CreateArcMng();
    {
        // The inner scope ends the cards and the archive before DestroyArcMng runs.
        pel_test::MemoryArc arc(b.Build());
        CMinigameNumeralMatching cards;
        cards.Update(0.0f);
        ASSERT_EQ(cards.GetCards().size(), 3u);
        const auto drawn = [&] {
            Log().Clear();
            game->DrawOverlayPass(*ctx);
            return Log().Draws().size();
        };
        const size_t withCards = drawn();
        cards.RestoreField();
        // Subtracting the draws of the same pass after RestoreField removes whatever the field
        // itself draws: 5 draws with cards and 2 without would leave 3.
        EXPECT_EQ(withCards - drawn(), 3u) << "one face a card";
    }
    pel::DestroyArcMng();
}

} // namespace
