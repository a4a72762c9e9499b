// The option page on tab 0 of the real field menu, run through task 1000,
// over the play data and a system save whose writes are counted.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/hud/cgameendscene.h"
#include "game/scenes/menu/cmenuoption.h"
#include "game/scenes/menu/cmenuscene.h"
#include "game/scenes/menu/coptionobjmybookwindow07.h"
#include "game/scenes/menu/coptionobjoptionwindow01.h"
#include "game/scenes/menu/coptionobjoptionwindow04.h"
#include "game/scenes/menu/startmenuscene.h"
#include "optionwidgetstest.h"
#include "storage/playdata/cplaydata.h"
#include "storage/savefile/csystemsave.h"
#include "sys/input/ccontrollerold.h"

namespace menuoptiontest {
namespace {

using optionwidgetstest::OptionWidgetsTest;

// Accepts a write at once and ignores its arguments, so that a test can read from `writes` how
// often the system save was asked to store itself. No bytes are kept, so nothing can be read back
// from it.
class OptionPageSave : public pel::CWinSave {
public:
    bool RequestWrite(const std::string& /*name*/, const void* /*bytes*/, std::size_t /*length*/) override
    {
        ++writes;
        return true;
    }
    // Done is reported as soon as one write was requested, so a caller that polls after its
    // request finds it finished at the next look. Before the first request the answer is none.
    int GetWriteStatus() override { return writes > 0 ? pel::kSaveStatusDone : pel::kSaveStatusNone; }
    int writes = 0;
};

class OptionPageGame : public CTaskMainGame {
public:
    // The task is made within the call and both flags are ignored, so task 1000 is already alive
    // when StartMenuScene returns and OpenOptions can assert it without waiting for a fade.
    pel::CTask* OpenSceneWithFade(int32_t taskId, int32_t param, bool, bool) override
    {
        return pel::CTaskMng::CreateTaskWithParam(taskId, param, 100);
    }
};

class MenuOptionTest : public OptionWidgetsTest {
protected:
    void SetUp() override
    {
        OptionWidgetsTest::SetUp();
        using optionwidgetstest::AnimatedRow;
        // The row layouts are registered under the windows' own model names, and before
        // LoadLayouts, because the option windows look for their models by those names when the
        // menu is constructed and opened.
        AddLayout(COptionObj_option_window_01::kModelName, AnimatedRow("list", 16, 40));
        AddLayout(COptionObj_option_window_04::kModelName, AnimatedRow("bindings", 32, 40));
        AddLayout(COptionObj_mybook_window_07::kModelName, AnimatedRow("mybook", 9, 40));
        AddLayout(COptionObj_mybook_window_07_Button::kModelName, AnimatedRow("zselect", 32, 80));
        AddLayout(COptionObj_diary_save_load::kModelName, AnimatedRow("loading", 2, 120));
        LoadLayouts();
        icons->SetDevice(CKeyIconMng::kDefaultPad);
        playdata.SetLanguage(0);
        // The stub goes to the system save and is also kept in `save`, which is how a test gets at
        // the counter. The fixture itself does not delete it.
        system = std::make_unique<pel::CCrossCSystemSave>(save = new OptionPageSave, true);
        CMenuSceneTask::RegisterSceneTask();
        CTaskMainGame::SetInstance(&mainGame);
        menu = new CMenuScene();
    }
    void TearDown() override
    {
        // The task goes first, and the sweep removes it for good, because it works on the menu
        // scene that is deleted next. The main game's instance is cleared only after both.
        pel::CTaskMng::KillTasksById(CMenuScene::kTaskId);
        pel::CTaskMng::Sweep();
        delete CMenuScene::GetInstance();
        CTaskMainGame::SetInstance(nullptr);
        pel::UnregisterSceneTask(CMenuScene::kTaskId);
        OptionWidgetsTest::TearDown();
    }
    CMenuOptionWindow* Page() const
    {
        // The cast gives null when tab 0 holds no page or one of another type; OpenOptions asserts
        // against that before a test dereferences the result.
        return dynamic_cast<CMenuOptionWindow*>(menu->GetPage(CMenuScene::kTabOption));
    }
    void OpenOptions()
    {
        // Start page 5 is the one that opens tab 0. The sounds of the opening are dropped at the
        // end, so a test sees only those it causes itself.
        StartMenuScene(5);
        ASSERT_TRUE(Alive(CMenuScene::kTaskId));
        Frames(40);
        ASSERT_EQ(menu->GetTab(), CMenuScene::kTabOption);
        ASSERT_NE(Page(), nullptr);
        sound.plays.clear();
    }
    // The category button `index` chosen, until its window takes input.
    void Choose(int index)
    {
        // The argument is a number of steps down from the row the cursor stands on: from the first
        // row, 2 reaches the third button.
        for (int i = 0; i < index; ++i) Press(pel::kPadDown);
        Press(pel::kPadDecide);
        Frames(40);
    }

    CPlaydata playdata;
    OptionPageSave* save = nullptr;
    std::unique_ptr<pel::CCrossCSystemSave> system;
    OptionPageGame mainGame;
    CMenuScene* menu = nullptr;
};

// An open window makes the page refuse to be left, so the first cancel is used up by the window
// and the menu stays alive. Only a cancel with no window open ends the task.
TEST_F(MenuOptionTest, CancelClosesTheOpenWindowFirstAndThenTheMenu)
{
    OpenOptions();
    CMenuOptionWindow& page = *Page();
    EXPECT_TRUE(page.CanLeave());
    EXPECT_FALSE(page.IsSubWindowOpen());
    for (const size_t child : {CMenuOptionWindow::kGeneralList, CMenuOptionWindow::kBindings}) {
        SCOPED_TRACE(child);
        Choose(child == CMenuOptionWindow::kGeneralList ? 1 : 2);
        EXPECT_FALSE(page.CanLeave());
        EXPECT_TRUE(page.IsSubWindowOpen());
        Press(pel::kPadCancel);
        Frames(40);
        EXPECT_TRUE(Alive(CMenuScene::kTaskId));
        EXPECT_TRUE(page.CanLeave());
        EXPECT_FALSE(page.IsSubWindowOpen());
    }
    Press(pel::kPadCancel);
    Frames(40);
    EXPECT_FALSE(Alive(CMenuScene::kTaskId));
}

TEST_F(MenuOptionTest, BackOnTheTabTheCategoryCursorIsWhereItWas)
{
    OpenOptions();
    auto* category = dynamic_cast<COptionObj_option_window_02*>(Page()->GetChild(CMenuOptionWindow::kCategory));
    ASSERT_NE(category, nullptr);
    Press(pel::kPadDown);
    Press(pel::kPadDown);
    ASSERT_EQ(category->GetListIndex(), 2);
    // Bit 0x200 takes the menu off the option tab and 0x100 brings it back, as the tab checks
    // after each press confirm. The `category` pointer is used again after the return, so the
    // window has to survive the change and not be made anew.
    Press(0x200);
    Frames(20);
    ASSERT_NE(menu->GetTab(), CMenuScene::kTabOption);
    EXPECT_FALSE(category->IsVisibleInTree());
    Press(0x100);
    Frames(40);
    ASSERT_EQ(menu->GetTab(), CMenuScene::kTabOption);
    EXPECT_TRUE(category->IsVisibleInTree());
    EXPECT_EQ(category->GetListIndex(), 2);
}

// The menu passes on the answer of its page, and that answer decides the drawing pass. It is asked
// here before, during and after a real window, without counting draws.
TEST_F(MenuOptionTest, TheMenuDrawsInItsSecondPassWhileAnOptionWindowIsUp)
{
    OpenOptions();
    EXPECT_FALSE(menu->IsSubWindowOpen());
    Choose(0);
    EXPECT_TRUE(menu->IsSubWindowOpen());
    Press(pel::kPadCancel);
    Frames(40);
    EXPECT_FALSE(menu->IsSubWindowOpen());
}

TEST_F(MenuOptionTest, TheGeneralListWritesTheSystemSaveOnceOnLeaving)
{
    OpenOptions();
    Choose(1);
    auto* general = dynamic_cast<COptionObj_option_window_01*>(Page()->GetChild(CMenuOptionWindow::kGeneralList));
    ASSERT_NE(general, nullptr);
    // Music is the third row; its slider goes down 30 steps.
    Press(pel::kPadDown);
    // Two steps down from the first row reach the third. Decide then starts the slider and a
    // second decide accepts it, so the left presses between them change the value and do not move
    // the cursor.
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    for (int i = 0; i < 30; ++i) Press(pel::kPadLeft);
    Press(pel::kPadDecide);
    EXPECT_EQ(playdata.Options().bgmVolume, 40);
    Press(pel::kPadCancel);
    Frames(40);
    // Thirty changes of the value still make one write: the play data has the new volume while the
    // list is open, and the system save is asked once, when the list is left.
    EXPECT_EQ(save->writes, 1);
}

TEST_F(MenuOptionTest, TheTabsDoNotSwitchWhileTheQuitQuestionIsUp)
{
    OpenOptions();
    {
        // The quit scene is not handed to anything; that it exists is enough to hold the page. The
        // block ends its life, after which the same press switches the tab.
        const CGameEndScene quit;
        EXPECT_FALSE(Page()->CanLeave());
        Press(0x200);
        Frames(10);
        EXPECT_EQ(menu->GetTab(), CMenuScene::kTabOption);
    }
    EXPECT_TRUE(Page()->CanLeave());
    Press(0x200);
    Frames(10);
    EXPECT_NE(menu->GetTab(), CMenuScene::kTabOption);
}

} // namespace
} // namespace menuoptiontest
