// The name input as the event script opens it: through a main game that
// records its fades and opens the task at once, the shop kit's naming
// window over test layouts, a font that draws letters and the markup
// signs, names pasted or typed through the scene's keys, and the live
// record behind the view.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontparam/fontparamwriter.h"
#include "game/field/cenvironmentmng.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/shopkit/kitfixture.h"
#include "game/scenes/title/ccharamakescene.h"
#include "game/scenes/title/ctitle3dscene.h"
#include "game/scenes/title/ctitlescene.h"
#include "game/scenes/title/nameinput.h"
#include "game/scenes/title/registertitlescenes.h"
#include "game/scenes/title/tutorial.h"
#include "platform/window/headlesswindow.h"
#include "sys/app/capplication.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "ui/scene/cuitextinputobj.h"

namespace nameinputscenetest {

using Naming = CShopObj_chicken_callsome;
using Scene = CNameInputWindowScene;
using Data = FARMMAIN::FarmMainData;

constexpr uint8_t kEnter = 28;
constexpr uint8_t kLeftCtrl = 0x1D;
constexpr uint8_t kKeyV = 0x2F;
constexpr uint8_t kKeyA = 0x1E;
// The file every label kind falls back to.
constexpr const char* kFontFile = "FOT-SeuratCapiePro-EB_param.bin";

// The main game: records what it is asked to open and opens it at once.
class FadingGame : public CTaskMainGame {
public:
    // The fade is left out and the task is made within the call, so a test finds the scene without
    // waiting. The pair list lets it check how many openings were asked for and with what.
    pel::CTask* OpenSceneWithFade(int32_t taskId, int32_t param, bool, bool) override
    {
        opens.emplace_back(taskId, param);
        return pel::CTaskMng::CreateTaskWithParam(taskId, param, 100);
    }
    std::vector<std::pair<int32_t, int32_t>> opens;
};

// The clipboard the paste reads, once for the whole program.
pel::platform::HeadlessWindowSystem* Clipboard()
{
    // The static's initialiser runs on the first call only. The application takes ownership of the
    // window system, so the plain pointer kept here stays usable only while the application keeps
    // it. The window system is handed over before Init and before the window is made.
    static pel::platform::HeadlessWindowSystem* window = [] {
        auto owned = std::make_unique<pel::platform::HeadlessWindowSystem>();
        pel::platform::HeadlessWindowSystem* raw = owned.get();
        pel::CApplication& app = pel::GetAppWindow();
        app.UseWindowSystem(std::move(owned));
        app.Init();
        app.CreateAppWindow(pel::platform::kDefaultPos, pel::platform::kDefaultPos, 1280, 720);
        return raw;
    }();
    return window;
}

// Drives the whole path of a name, from the request through the window to the record. The window
// is looked up again through the scene each time, as the scene may end in any frame.
class NameInputSceneTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        Clipboard();
        ASSERT_EQ(data.farm.barn.AddCow(FARMMAIN::AnimalRecord{}), 0);
        ASSERT_EQ(data.farm.barn.AddSheep(FARMMAIN::AnimalRecord{}), 1);
        ASSERT_EQ(data.farm.coop.AddHen(FARMMAIN::AnimalRecord{}), 0);
        ASSERT_EQ(data.farm.coop.AddRabbit(FARMMAIN::AnimalRecord{}), 1);
        // A farm name known in advance lets the tests see that a refused or dropped name changed
        // nothing. fixedCallName is set so that naming the player has something to clear.
        data.farm.farmName.Set(u"Old");
        data.player.fixedCallName = 1;
        AddLayout(Naming::kModelName, shopkittest::FlatWindowLayout(17, {2, 10, 13}));
        AddLayout("zakka_btn.zem", shopkittest::ZakkaButtonLayout());
        std::vector<pel::fontw::Glyph> glyphs;
        // Only letters and the two markup signs have glyphs, so the names the tests type are made
        // of these alone.
        for (char16_t c : std::u16string(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz<>")) {
            glyphs.push_back({c, 0, 0, 8, 20, 0, 0, 10 << 4});
        }
        // The font goes in the same list as the layouts, and so has to be added before they are
        // loaded.
        layouts.emplace_back(kFontFile, pel::fontw::BuildFontParams(false, glyphs));
        LoadLayouts();
        // As the program's start-up does.
        RegisterTitleScenes();
        CTaskMainGame::SetInstance(&mainGame);
    }
    void TearDown() override
    {
        // The main game goes first, then the scene while its registration still stands, and the
        // registrations last.
        CTaskMainGame::SetInstance(nullptr);
        pel::CTaskMng::KillTasksById(Scene::kTaskId);
        pel::CTaskMng::Sweep();
        for (int id : {Scene::kTaskId, CTutorialScene::kTaskId, CTitleScene::kTaskId, CTitle3DScene::kTaskId,
                       CCharaMakeScene::kTaskId}) {
            pel::UnregisterSceneTask(id);
        }
        CEnvironmentMng::SetRainOverlayMaker(nullptr);
        // The talk input flag is global, and one test leaves it on as its starting condition, so
        // it is switched off for the tests that follow.
        pel::LeaveTalkInputMode();
        SceneRunner::TearDown();
    }

    static Naming* Window()
    {
        // Null once the scene has ended, so callers which run frames must not keep the result.
        Scene* scene = Scene::GetInstance();
        return scene != nullptr ? scene->GetWindow() : nullptr;
    }
    // The first updates: the window fades in and takes input.
    void Settle()
    {
        // Runs until the window exists and is in its input state, 40 frames at most. The
        // assertions after it tell which of the two did not happen.
        for (int n = 0; n < 40 && (Window() == nullptr || Window()->GetStateFn() != &Naming::StateInput); ++n) {
            Frame();
        }
        ASSERT_NE(Window(), nullptr);
        ASSERT_EQ(Window()->GetStateFn(), &Naming::StateInput);
        // The field takes keys from the frame after it is told to.
        Frame();
    }
    void Open(int32_t kind, int32_t value)
    {
        OpenNameInputWindow(kind, value, 0);
        Settle();
    }
    void Paste(const std::string& text)
    {
        // Control goes down a frame before V, as with a real keyboard, and the empty frame at the
        // end releases both, so a second paste is a new key press.
        Clipboard()->SetClipboardText(text);
        Frame({0, {kLeftCtrl}, std::nullopt});
        Frame({0, {kLeftCtrl, kKeyV}, std::nullopt});
        Frame();
    }
    // Frames until the task is gone; false when it stays.
    bool RunToEnd()
    {
        // The bound keeps a scene that refuses to close from hanging the test, and tests that
        // expect a closing assert on the answer.
        for (int n = 0; n < 40 && Alive(Scene::kTaskId); ++n) Frame();
        return !Alive(Scene::kTaskId);
    }

    FadingGame mainGame;
};

// Each row opens the window for a kind and value, pastes a name, confirms it by touch or by keys
// and compares the target once the task is gone. "Abcdefghij" has ten letters and is stored as the
// first eight.
TEST_F(NameInputSceneTest, TheConfirmedNameGoesToTheRequestsTargetAndTheTaskEnds)
{
    struct Case {
        int32_t kind;
        int32_t value;
        std::string typed;
        bool byTouch;
        std::function<std::u16string(Data&)> target;
        std::u16string stored;
    };
    const auto cow = [](Data& d) { return d.farm.barn.GetCow(0)->GetName(); };
    const auto sheep = [](Data& d) { return d.farm.barn.GetSheep(1)->GetName(); };
    const auto rabbit = [](Data& d) { return d.farm.coop.GetRabbit(1)->GetName(); };
    const auto farm = [](Data& d) { return d.farm.farmName.Get(); };
    const auto player = [](Data& d) { return d.player.GetCallNameString(); };
    const std::vector<Case> cases = {
        // The markup head "<C" goes with the character after it.
        {1, 0, "Ann<Cxy", false, cow, u"Anny"},
        {8, 0, "Abcdefghij", true, farm, u"Abcdefgh"},
        {6, 1, "Wooly", true, sheep, u"Wooly"},
        {7, 1, "Hop", false, rabbit, u"Hop"},
        {5, 0, "Jo", false, player, u"Jo"},
        // Another kind's animal in the slot: the name is dropped.
        {2, 0, "Lost", true, cow, u""},
        // A kind from the script outside the table: the animal prompt, and
        // nothing is stored.
        {12, 0, "Odd", true, farm, u""},
        {-1, 0, "Odd", false, farm, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The record is put back at the end of each row, so a name stored by one row cannot
        // satisfy another.
        const Data before = data;
        Data fresh = before;
        const std::u16string untouched = c.target(fresh);
        mainGame.opens.clear();
        Open(c.kind, c.value);
        // The task's parameter is 0 for each kind: the kind and value travel in the stored request
        // and not in the parameter.
        EXPECT_EQ(mainGame.opens, (std::vector<std::pair<int32_t, int32_t>>{{Scene::kTaskId, 0}}));
        EXPECT_EQ(Window()->GetTextField()->GetKind(), NameInputFieldKind(c.kind));
        EXPECT_TRUE(pel::IsTalkInputMode());
        Paste(c.typed);
        if (c.byTouch) {
            Scene::GetInstance()->OnTouchEvent(Scene::kOkTouch, 0);
        } else {
            Press(pel::kPadDown);
            Frame({0, {kEnter}, std::nullopt});
        }
        ASSERT_TRUE(RunToEnd());
        // An empty expected name stands for nothing stored, and the target must then still have
        // the name read before the window opened.
        EXPECT_EQ(c.target(data), c.stored.empty() ? untouched : c.stored);
        if (c.kind == 5) {
            EXPECT_EQ(data.player.fixedCallName, 0);
        }
        data = before;
    }
}

// The empty frame between two letters releases the key, so each round is a press of its own. The
// ninth and tenth letters are dropped and the first eight stay.
TEST_F(NameInputSceneTest, TenTypedLettersKeepEight)
{
    Open(8, 0);
    for (int n = 0; n < 10; ++n) {
        Frame({0, {kKeyA}, std::nullopt});
        Frame();
    }
    EXPECT_EQ(Window()->GetTextField()->GetText(), u"aaaaaaaa");
    Scene::GetInstance()->OnTouchEvent(Scene::kOkTouch, 0);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(data.farm.farmName.Get(), u"aaaaaaaa");
}

// The second call comes while the first window is open. It must neither open a task nor replace
// the stored request, or the cow's name would end up with the hen.
TEST_F(NameInputSceneTest, ASecondRequestWhileTheSceneLivesKeepsTheFirst)
{
    const std::u16string hen = data.farm.coop.GetHen(0)->GetName();
    Open(1, 0);
    OpenNameInputWindow(3, 0, 0);
    EXPECT_EQ(mainGame.opens.size(), 1u);
    EXPECT_EQ(GetNameInputRequest().kind, 1);
    EXPECT_EQ(Scene::GetInstance()->GetRequest().kind, 1);
    // 27 is the field kind of request kind 1, so the open window still asks for the first target.
    EXPECT_EQ(Window()->GetTextField()->GetKind(), 27);
    Paste("Daisy");
    Scene::GetInstance()->OnTouchEvent(Scene::kOkTouch, 0);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(data.farm.barn.GetCow(0)->GetName(), u"Daisy");
    EXPECT_EQ(data.farm.coop.GetHen(0)->GetName(), hen);
}

// All three ways of confirming are tried on an empty field before any frames are given for a
// closing to show. The state, the step and the task must all be as they were.
TEST_F(NameInputSceneTest, AnEmptyNameIsRefusedByEnterByDecideAndByTheOkTouch)
{
    Open(8, 0);
    ASSERT_FALSE(Window()->HasName());
    Frame({0, {kEnter}, std::nullopt});
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    Scene::GetInstance()->OnTouchEvent(Scene::kOkTouch, 0);
    Frames(30);
    EXPECT_TRUE(Alive(Scene::kTaskId));
    EXPECT_EQ(Window()->GetStateFn(), &Naming::StateInput);
    EXPECT_EQ(Window()->GetState(), 0);
    EXPECT_EQ(Scene::GetInstance()->GetStep(), &Scene::WaitStep);

    // With a name, another button's touch still does nothing.
    Paste("Hill");
    // The id next to the OK touch must not confirm, even though there is now a name to store.
    Scene::GetInstance()->OnTouchEvent(Scene::kOkTouch + 1, 0);
    Frames(30);
    EXPECT_TRUE(Alive(Scene::kTaskId));
    EXPECT_EQ(data.farm.farmName.Get(), u"Old");

    Scene::GetInstance()->OnTouchEvent(Scene::kOkTouch, 0);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(data.farm.farmName.Get(), u"Hill");
}

// Without a main game the request opens nothing, so the scene is made by hand. It runs and ends as
// usual, but the name has no target and the farm keeps its old one.
TEST_F(NameInputSceneTest, WithoutAMainGameTheSceneRunsOverBlackEndsAndStoresNothing)
{
    CTaskMainGame::SetInstance(nullptr);
    OpenNameInputWindow(8, 0, 0);
    ASSERT_FALSE(Alive(Scene::kTaskId));
    Create(Scene::kTaskId);
    Settle();
    // The log is emptied just before the drawing, so the count covers this one frame. A clear
    // shows that the scene paints its own background when there is no field behind it.
    DeviceLog().Clear();
    DrawFrame();
    EXPECT_GT(DeviceLog().Count("ClearRenderTargetView"), 0u);
    Paste("Hill");
    Scene::GetInstance()->OnTouchEvent(Scene::kOkTouch, 0);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(data.farm.farmName.Get(), u"Old");

    // Over the field nothing is cleared.
    CTaskMainGame::SetInstance(&mainGame);
    Open(8, 0);
    DeviceLog().Clear();
    DrawFrame();
    EXPECT_EQ(DeviceLog().Count("ClearRenderTargetView"), 0u);
}

// Run from both starting values, because a scene that simply switched the flag off at its end
// would pass with false and fail with true.
TEST_F(NameInputSceneTest, TheTalkInputFlagIsOnWhileItLivesAndAsFoundAfter)
{
    for (bool before : {false, true}) {
        SCOPED_TRACE(before);
        before ? pel::EnterTalkInputMode() : pel::LeaveTalkInputMode();
        Open(8, 0);
        EXPECT_TRUE(pel::IsTalkInputMode());
        Paste("Hill");
        Scene::GetInstance()->OnTouchEvent(Scene::kOkTouch, 0);
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(pel::IsTalkInputMode(), before);
        // Ended from outside while the window is open.
        Open(8, 0);
        // Killing the task skips the confirming and closing steps, so the flag has to be put back
        // by the scene's removal itself. The pad's hook must be working again as well.
        pel::CTaskMng::KillTasksById(Scene::kTaskId);
        pel::CTaskMng::Sweep();
        EXPECT_EQ(pel::IsTalkInputMode(), before);
        EXPECT_FALSE(Pad().m_hookDisabled);
    }
}

} // namespace nameinputscenetest
