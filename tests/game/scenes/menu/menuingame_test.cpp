// The field menu in a running main game: the menu button darkens the
// field, the menu opens on the diary and cancel brings free play back;
// the diary saves the running game into a slot file.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/playerarrival.h"
#include "game/scenes/hud/cappearhpicon.h"
#include "game/scenes/hud/cmainherogauge.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/hud/herogaugetest.h"
#include "game/scenes/menu/cfarmobjranch.h"
#include "game/scenes/menu/cmenufarmdata.h"
#include "game/scenes/menu/cmenufriend.h"
#include "game/scenes/menu/cmenuoption.h"
#include "game/scenes/menu/cmenuruckwindow.h"
#include "game/scenes/menu/cmenutoolwindow.h"
#include "game/scenes/menu/cmenuscene.h"
#include "game/scenes/menu/itemkittest.h"
#include "game/scenes/menu/coptionobjmybookwindow07.h"
#include "game/scenes/menu/coptionobjoptionwindow01.h"
#include "game/scenes/menu/coptionobjoptionwindow04.h"
#include "game/scenes/menu/ranchlayouts.h"
#include "game/scenes/scenerunner.h"
#include "optionwidgetstest.h"
#include "render/manager/crendermanager.h"
#include "render/model/cbone.h"
#include "rules/script/scripttable.h"
#include "rules/state/livegame.h"
#include "rules/state/ranchrank.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuilabel.h"
#include "ui/cuishopmodel.h"
#include "storage/playdata/cplaydata.h"
#include "storage/save/csavemodel.h"
#include "storage/save/msgfields.h"
#include "storage/savefile/csystemsave.h"
#include "storage/savefile/cwinsave.h"
#include "sys/input/cperipheral.h"

namespace menuingametest {
namespace {

// The binding source set in SetUp turns game button n into pad bit n, so this bit, 64, presses
// game button 6.
constexpr uint32_t kMenuButton = 1u << 6;

// Slot files kept in memory, written at once.
class DiaryFileSave : public pel::CWinSave {
public:
    // Copies the bytes, so the caller's buffer may go away after the call. A second write to the
    // same name replaces the content in `files` but adds another entry to `writes`, which lets a
    // test tell one save from two.
    bool RequestWrite(const std::string& name, const void* bytes, std::size_t length) override
    {
        const auto* b = static_cast<const uint8_t*>(bytes);
        files[name].assign(b, b + length);
        writes.push_back(name);
        return true;
    }
    // Reports done at any time, even before a request, so a caller that polls after RequestWrite
    // finds the write finished at its first look.
    int GetWriteStatus() override { return pel::kSaveStatusDone; }
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<std::string> writes;
};

// Packs a fresh save model in which nothing but the farm record is set. Two results can therefore
// differ only through their records, and comparing the strings compares every field that Pack
// writes.
std::string PackedRecord(const FARMMAIN::FarmMainData& record)
{
    auto model = std::make_unique<CSaveModel>();
    model->FarmMain() = record;
    msgpack::sbuffer buffer;
    pel::save::Packer packer(buffer);
    model->Pack(packer);
    return std::string(buffer.data(), buffer.size());
}

// Null when there is no main game or when the instance is of another type, so callers check the
// result before using it.
CMainGameTask* RunningGame() { return dynamic_cast<CMainGameTask*>(CTaskMainGame::GetInstance()); }

// The HUD, noting the overlay level at each refresh of its items.
class MenuLevelHud : public CMainScene {
public:
    // Does not call the base class, so a refresh leaves nothing but its note in `levels`. Without
    // a running main game there is no overlay to read and the refresh goes unrecorded.
    void RefreshItems() override
    {
        if (CMainGameTask* game = RunningGame()) levels.push_back(game->GetWork().overlayFade);
    }
    // In call order and never emptied here; a test clears it to look at a single stretch of the
    // run.
    std::vector<float> levels;
};

class MenuInGameTest : public scenerunner::SceneRunner {
protected:
    // Puts in place what the main game needs before a test creates its task: scripts, button
    // bindings, managers, the background and the two registered scene tasks. The tests create only
    // the main game's task; the menu's task has to come from the game itself.
    void SetUp() override
    {
        SceneRunner::SetUp();
        // The main game makes its own conversation scene and deletes it.
        talk.reset();
        // A data file built from an empty list, so the table is loaded but holds no scripts of its
        // own for the game to run.
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        // The first function gives a game button's pad bits, the second its key code, with 0 for
        // no key. Tests that open the menu by a key replace the whole source and keep the same pad
        // mapping.
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        // Has to exist before a test body runs, because MakePlayersAs is handed this instance.
        CCharaMng::Create();
        CreateRenderManager();
        CTaskBG::SetInstance(&bg);
        // Registration ties the task id to its scene, which is what lets CreateTask start the main
        // game from the id alone.
        CMainGameTask::RegisterSceneTask();
        CMenuSceneTask::RegisterSceneTask();
    }
    // Kills and sweeps the tasks first, the menu before the game it was opened from, while the
    // background and both managers are still in place. Only then are those taken down and the
    // registrations undone.
    void TearDown() override
    {
        pel::CTaskMng::KillTasksById(CMenuScene::kTaskId);
        pel::CTaskMng::KillTasksById(CMainGameTask::kTaskId);
        pel::CTaskMng::Sweep();
        // `bg` is a member of the fixture and dies with it, so the global pointer must not outlive
        // this test.
        CTaskBG::SetInstance(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        pel::UnregisterSceneTask(CMenuScene::kTaskId);
        pel::UnregisterSceneTask(CMainGameTask::kTaskId);
        // An empty source drops the lambdas, including those a test body put in, so the next test
        // starts without this one's keys.
        pel::SetButtonBindingSource({});
        ClearPlayerPosition();
        SceneRunner::TearDown();
    }

    // Lent to CTaskBG as its instance between SetUp and TearDown; the fixture keeps ownership.
    CTaskBG bg;
    CPlaydata playdata;
    // The main game deletes it with itself.
    MenuLevelHud* hud = nullptr;
};

// Follows the overlay level through the whole round trip: up to 0.6 while the menu opens, back to
// 0 after cancel, with the key repeat settings switching along with it.
TEST_F(MenuInGameTest, TheMenuButtonDarkensTheFieldOpensTheDiaryAndCancelBringsFreePlayBack)
{
    // Made before the main game's task, as in the other tests here, and never deleted by the test.
    hud = new MenuLevelHud();
    playdata.Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    CMainGameTask* game = RunningGame();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    // The scene object already exists in free play, so a non-null instance does not mean an open
    // menu. The tests ask Alive with the task id for that.
    ASSERT_NE(CMenuScene::GetInstance(), nullptr);
    EXPECT_EQ(Pad().GetKeyRepeatDelay(), 6u);
    EXPECT_EQ(Pad().GetKeyRepeatInterval(), 0u);

    Press(kMenuButton);
    EXPECT_EQ(sound.plays, (std::vector<scenerunner::RecordedSound::Played>{{SE_WINDOW_OPEN, 2}}));
    EXPECT_EQ(game->GetPhase(), &CMainGameTask::OverlaySceneFadePhase);

    std::vector<float> rising;
    // The limit of 20 frames makes a menu that never opens fail at the assertion below instead of
    // looping forever.
    for (int n = 0; n < 20 && !Alive(CMenuScene::kTaskId); ++n) {
        Frame();
        rising.push_back(game->GetWork().overlayFade);
        ASSERT_FALSE(game->GetFadeQuads().empty());
        EXPECT_FLOAT_EQ(game->GetFadeQuads().back(), rising.back()) << "the black quad at the overlay's level";
    }
    ASSERT_TRUE(Alive(CMenuScene::kTaskId));
    // Steps of 0.0625 reach 0.5625 after nine frames. The tenth would give 0.625 and is held at
    // 0.6, so ten levels are recorded.
    ASSERT_EQ(rising.size(), 10u);
    // Leaves out the last level, which is the held 0.6 and not a multiple of the step.
    for (size_t i = 0; i + 1 < rising.size(); ++i) EXPECT_FLOAT_EQ(rising[i], 0.0625f * static_cast<float>(i + 1));
    EXPECT_FLOAT_EQ(rising.back(), 0.6f);
    EXPECT_EQ(CMenuScene::GetInstance()->GetTab(), CMenuScene::kTabDiary);
    EXPECT_EQ(Pad().GetKeyRepeatDelay(), 24u);

    Frame();
    // Drops the refreshes noted so far, so the check below sees only those made on the way back.
    hud->levels.clear();
    Press(pel::kPadCancel);
    EXPECT_FALSE(Alive(CMenuScene::kTaskId));
    // The menu's task is gone right after the cancel, but the game still needs some frames to fade
    // the overlay out before free play returns.
    for (int n = 0; n < 20 && game->GetPhase() != &CMainGameTask::FieldPhase; ++n) Frame();
    EXPECT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    EXPECT_FLOAT_EQ(game->GetWork().overlayFade, 0.0f);
    ASSERT_FALSE(hud->levels.empty()) << "the HUD's items refreshed on the way back";
    // The menu closes with the overlay at 0.6, so a refresh made at once would fail here; the
    // items may change only when the field has brightened to below 0.4.
    for (float level : hud->levels) EXPECT_LT(level, 0.4f);
    EXPECT_EQ(Pad().GetKeyRepeatDelay(), 6u);
    EXPECT_EQ(Pad().GetKeyRepeatInterval(), 0u);
}

// Each close hands the layout to the release thread: the title's font node
// and every other node of a live object come out of it first (the tests'
// hook fails a hand-over that finds one), thirty times over.
TEST_F(MenuInGameTest, TheMenuOpensAndClosesThirtyTimesWithNothingLeftInItsLayout)
{
    hud = new MenuLevelHud();
    playdata.Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    CMainGameTask* game = RunningGame();
    ASSERT_NE(game, nullptr);
    for (int round = 0; round < 30; ++round) {
        // Adds the round's number to any failure message, since all thirty rounds share the same
        // assertions.
        SCOPED_TRACE(round);
        Press(kMenuButton);
        for (int n = 0; n < 20 && !Alive(CMenuScene::kTaskId); ++n) Frame();
        ASSERT_TRUE(Alive(CMenuScene::kTaskId));
        Frame();
        Press(pel::kPadCancel);
        ASSERT_FALSE(Alive(CMenuScene::kTaskId));
        // The next round's button press counts on free play, so each round waits for the field
        // phase and stops the test if it does not come.
        for (int n = 0; n < 20 && game->GetPhase() != &CMainGameTask::FieldPhase; ++n) Frame();
        ASSERT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    }
}

// Both pages must be built and waiting in their select state as soon as the menu opens, although
// the diary is the tab on show.
TEST_F(MenuInGameTest, TheOpenedMenuHasTheRucksackAndToolPagesOnTabsTwoAndFour)
{
    hud = new MenuLevelHud();
    playdata.Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    Press(kMenuButton);
    for (int n = 0; n < 20 && !Alive(CMenuScene::kTaskId); ++n) Frame();
    ASSERT_TRUE(Alive(CMenuScene::kTaskId));
    CMenuScene* menu = CMenuScene::GetInstance();
    auto* rucksack = dynamic_cast<CMenuRuckWindow*>(menu->GetPage(CMenuScene::kTabRucksack));
    auto* tools = dynamic_cast<CMenuToolWindow*>(menu->GetPage(CMenuScene::kTabTool));
    ASSERT_NE(rucksack, nullptr);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(rucksack->state, &CMenuRuckWindow::StateSelect);
    EXPECT_EQ(tools->state, &CMenuToolWindow::StateSelect);
    Frame();
    Press(pel::kPadCancel);
    EXPECT_FALSE(Alive(CMenuScene::kTaskId));
    // `menu` is still valid after the cancel because the scene object outlives the menu's task.
    // Its pages do not, and the null results show they were released.
    EXPECT_EQ(menu->GetPage(CMenuScene::kTabRucksack), nullptr);
    EXPECT_EQ(menu->GetPage(CMenuScene::kTabTool), nullptr);
}

// Eats through the real pages and the real HUD gauge, so the stamina must not change at the
// confirmation but only through the gauge's change.
TEST_F(MenuInGameTest, EatingOneCropOnTabTwoRaisesStaminaThroughTheHudGaugeAndTakesOne)
{
    // The layouts are added and loaded before the HUD is made, because its gauge has to be built
    // by the time the assertion below looks at it.
    for (const auto& [name, layout] : itemkit::ItemScreenLayouts()) AddLayout(name, layout);
    AddLayout(CMainHeroGauge::kModelName, gaugetest::GaugeLayout());
    AddLayout(CMainHpIcon::kModelName, gaugetest::IconLayout());
    LoadLayouts();
    hud = new MenuLevelHud();
    ASSERT_NE(hud->GetHeroGauge(), nullptr);
    ASSERT_TRUE(hud->GetHeroGauge()->IsBuilt());
    playdata.Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    FARMMAIN::FarmMainData* live = FARMMAIN::GetLiveFarmMainData();
    ASSERT_NE(live, nullptr);
    // Item 0, a crop eaten for its stamina.
    constexpr int32_t kCrop = 0;
    // Read from the active item table, so the expected stamina follows the table's data. The
    // assertion above zero matters: with no effect, the final stamina check would pass without any
    // change.
    const int32_t effect = FARMMAIN::ItemTable::Active().Row(kCrop).stamina;
    ASSERT_GT(effect, 0);
    ASSERT_EQ(FARMMAIN::ItemTable::Active().Row(kCrop).itemClass, FARMMAIN::kItemClassFood);
    live->player.staminaSteps = 0;
    live->player.stamina = 50;
    live->player.fatigue = 0;
    // Added to an empty rucksack, so the crops land in slot 0, the slot under the cursor when the
    // page opens and the one checked at the end.
    ASSERT_EQ(GetGameStateView()->AddRucksackItem(kCrop, 3), 0);

    Press(kMenuButton);
    for (int n = 0; n < 20 && !Alive(CMenuScene::kTaskId); ++n) Frame();
    ASSERT_TRUE(Alive(CMenuScene::kTaskId));
    CMenuScene* menu = CMenuScene::GetInstance();
    Frames(10);
    // One step from the diary, the tab the menu opens on, to the rucksack.
    Press(pel::kPadL1);
    ASSERT_EQ(menu->GetTab(), CMenuScene::kTabRucksack);
    auto* page = dynamic_cast<CMenuRuckWindow*>(menu->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    Frames(10);
    ASSERT_EQ(page->state, &CMenuRuckWindow::StateSelect);
    Press(pel::kPadX);
    ASSERT_EQ(page->state, &CMenuRuckWindow::StateEat);
    // Confirms the picker without touching its digits, which eats one: the count goes from 3 to 2.
    Press(pel::kPadDecide);
    ASSERT_EQ(page->state, &CMenuRuckWindow::StateEatAnimation);
    EXPECT_EQ(live->player.stamina, 50) << "the gauge hands the stamina over";
    ASSERT_EQ(CMainScene::GetInstance(), hud);
    int frames = 0;
    // `frames` is declared outside the loop because its final value is checked too: a page that
    // returned within three frames would not have waited for the gauge.
    for (; frames < 600 && page->state != &CMenuRuckWindow::StateSelect; ++frames) Frame();
    EXPECT_EQ(page->state, &CMenuRuckWindow::StateSelect);
    EXPECT_GT(frames, 3) << "the page waited on the gauge's change";
    EXPECT_EQ(live->player.stamina, 50 + effect);
    EXPECT_EQ(GetGameStateView()->GetRucksackSlot(0).count, 2);
    EXPECT_EQ(GetGameStateView()->GetRucksackSlot(0).id, kCrop);
    EXPECT_TRUE(Alive(CMenuScene::kTaskId));
}

// Saves through the diary's own pages into memory, then reads the file back and compares it with
// the record of the game still running.
TEST_F(MenuInGameTest, TheDiarySavesTheRunningGameIntoItsSlotFile)
{
    hud = new MenuLevelHud();
    playdata.Profile().newGame = 1;
    DiaryFileSave save;
    // `save` is a local object, so the previous writer is kept and put back before the test ends.
    pel::CWinSave* previous = pel::ExchangeWinSave(&save);
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    CMainGameTask* game = RunningGame();
    ASSERT_NE(game, nullptr);
    Press(kMenuButton);
    for (int n = 0; n < 20 && !Alive(CMenuScene::kTaskId); ++n) Frame();
    ASSERT_TRUE(Alive(CMenuScene::kTaskId));
    Frames(20);
    Press(pel::kPadDecide); // Save
    Frames(40);
    // The cursor starts on slot 1, so four steps down reach slot 5.
    for (int n = 0; n < 4; ++n) Press(pel::kPadDown);
    Press(pel::kPadDecide); // slot 5, empty
    // Compares the whole list, so a second write or a write to another slot fails as well.
    EXPECT_EQ(save.writes, (std::vector<std::string>{"DPlaydata_5"}));
    EXPECT_EQ(playdata.Profile().currentSlot, 5);

    CSaveModel read;
    const std::vector<uint8_t>& file = save.files["DPlaydata_5"];
    ASSERT_FALSE(file.empty());
    read.Unpack(reinterpret_cast<const char*>(file.data()), file.size());
    // Both records go through the same packing, so this covers the packed fields without naming
    // them one by one.
    EXPECT_EQ(PackedRecord(read.FarmMain()), PackedRecord(*game->GetFarmMainData()));

    // Done here and not left to TearDown, because the tasks must be gone while `save` is still
    // installed and alive. TearDown then finds no task left to kill.
    pel::CTaskMng::KillTasksById(CMenuScene::kTaskId);
    pel::CTaskMng::KillTasksById(CMainGameTask::kTaskId);
    pel::CTaskMng::Sweep();
    pel::ExchangeWinSave(previous);
}

// Opens the menu straight on the ranch data by its key and checks two texts that depend on the
// live record: an item's stock and the total rank.
TEST_F(MenuInGameTest, ThePageButtonOfPageOneOpensTheRanchDataWithTheLiveRecord)
{
    // Game button 24 is a key: F4 here.
    constexpr uint8_t kRanchKey = 0x3E;
    pel::SetButtonBindingSource(
        {[](int button) { return 1u << button; }, [](int button) { return button == 24 ? kRanchKey : uint8_t{0}; }});
    for (const auto& [name, layout] : ranchtest::RanchLayouts()) AddLayout(name, layout);
    LoadLayouts();
    // The window fills in the number, so three of item 372 must read as "stock 3".
    texts->texts[25000007] = u"stock %d";
    // Nineteen rank texts told apart by a letter: id 25000020 is "rank a", 25000022 is "rank c"
    // and 25000038 is "rank s".
    for (uint32_t id = 25000020; id <= 25000038; ++id) {
        texts->texts[id] = u"rank " + std::u16string(1, char16_t(u'a' + id - 25000020));
    }
    hud = new MenuLevelHud();
    playdata.Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    FARMMAIN::FarmMainData* live = FARMMAIN::GetLiveFarmMainData();
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(GetGameStateView()->AddRucksackItem(372, 3), 0);
    // Taken after the item is added and before the menu opens, so it is worked out from the same
    // record the page will show.
    const int32_t score = FARMMAIN::RanchRankScore(*live, FARMMAIN::kRanchRankTotal);

    // One frame with no pad bits and just the key held, so the menu can have been opened by
    // nothing else.
    Frame({0, {kRanchKey}, std::nullopt});
    for (int n = 0; n < 20 && !Alive(CMenuScene::kTaskId); ++n) Frame();
    ASSERT_TRUE(Alive(CMenuScene::kTaskId));
    CMenuScene* menu = CMenuScene::GetInstance();
    EXPECT_EQ(menu->GetTab(), CMenuScene::kTabFarmData);
    auto* page = dynamic_cast<CMenuFarmData*>(menu->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->GetInfoScene()->IsActive());
    const CFarmObj_ranch_window_01& window = *page->GetInfoScene()->GetRanchWindow();
    // Finds the label through the model node it hangs on. A node without a label gives a marker
    // text, so the comparison fails with a readable message instead of following a null pointer.
    const auto text = [&window](int node) {
        pel::CBone* bone = window.GetModel()->GetNode(static_cast<size_t>(node));
        auto* label = dynamic_cast<pel::CUILabel*>(window.GetControl(bone));
        return label != nullptr ? label->m_text : u"<no label>";
    };
    EXPECT_EQ(text(74), u"stock 3");
    // The lowest score of each of the nineteen ranks, in the order of the rank texts. The loop
    // below takes the last one not above the score: 250 gives row 2 and "rank c", while exactly
    // 300 already gives row 3. From 10000 on it stays at row 18.
    const int32_t minimums[] = {0, 100, 200, 300, 500, 1000, 1500, 2000, 2500, 3000,
                                3500, 4000, 4500, 5000, 6000, 7000, 8000, 9000, 10000};
    int row = 0;
    while (row + 1 < 19 && minimums[row + 1] <= score) ++row;
    EXPECT_EQ(text(19), u"rank " + std::u16string(1, char16_t(u'a' + row))) << "score " << score;
}

// The key must lead directly to the friendship tab, with that page already current when the menu's
// task comes alive.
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
    // Replaced while the main game is already running, so the game has to pick up the new key
    // without being created again.
    pel::SetButtonBindingSource(
        {[](int button) { return 1u << button; }, [](int button) { return button == 23 ? kFriendKey : uint8_t{0}; }});
    Frame({0, {kFriendKey}, std::nullopt});
    for (int n = 0; n < 20 && !Alive(CMenuScene::kTaskId); ++n) Frame();
    ASSERT_TRUE(Alive(CMenuScene::kTaskId));
    EXPECT_EQ(CMenuScene::GetInstance()->GetTab(), CMenuScene::kTabFriend);
    EXPECT_NE(dynamic_cast<CMenuFriend*>(CMenuScene::GetInstance()->GetCurrentPage()), nullptr);
}

// Keeps what the system save wrote.
class KeptSystemSave : public pel::CWinSave {
public:
    // Counts each request but keeps the last content only. The length is passed on explicitly
    // because packed bytes may contain zeros, which would otherwise end the string early.
    bool RequestWrite(const std::string& /*name*/, const void* bytes, std::size_t length) override
    {
        ++writes;
        written.assign(static_cast<const char*>(bytes), length);
        return true;
    }
    // Reports none until something has been written, unlike the diary's writer above, so no
    // finished write is claimed before a request.
    int GetWriteStatus() override { return writes > 0 ? pel::kSaveStatusDone : pel::kSaveStatusNone; }
    int writes = 0;
    std::string written;
};

// Changes the music volume by pad alone and checks that leaving the list writes the system save a
// single time, with the new value in it.
TEST_F(MenuInGameTest, GameButtonTwentyFiveOpensTheOptionsWhoseMusicVolumeIsSavedOnce)
{
    using namespace optionwidgetstest;
    AddLayout(COptionObj_option_btn::kModelName, SlotLayout());
    AddLayout(COptionObj_option_btn_02::kModelName, BindingLayout());
    AddLayout(COptionObj_option_window_02::kModelName, NodeRow("category", 10));
    AddLayout(COptionObjSettingSelectButtn::kModelName, AnimatedRow("diary", 9, 60));
    AddLayout(COptionObj_zakka_window_04::kModelName, AnimatedRow("zakka4", 5, 60));
    AddLayout(COptionObj_zakka_window_05::kModelName, AnimatedRow("zakka5", 5, 60));
    AddLayout(COptionObj_option_window_01::kModelName, AnimatedRow("list", 16, 40));
    AddLayout(COptionObj_option_window_04::kModelName, AnimatedRow("bindings", 32, 40));
    AddLayout(COptionObj_mybook_window_07::kModelName, AnimatedRow("mybook", 9, 40));
    AddLayout(COptionObj_mybook_window_07_Button::kModelName, AnimatedRow("zselect", 32, 80));
    AddLayout(COptionObj_diary_save_load::kModelName, AnimatedRow("loading", 2, 120));
    LoadLayouts();
    // The plain pointer stays for the checks below, while the object itself is handed to the
    // system save; the test does not delete it.
    auto* kept = new KeptSystemSave;
    const auto system = std::make_unique<pel::CCrossCSystemSave>(kept, true);
    playdata.SetLanguage(0);

    hud = new MenuLevelHud();
    playdata.Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    ASSERT_NE(RunningGame(), nullptr);
    // Game button 25 is a key of its own.
    constexpr uint8_t kOptionKey = 0x30;
    pel::SetButtonBindingSource(
        {[](int button) { return 1u << button; }, [](int button) { return button == 25 ? kOptionKey : uint8_t{0}; }});
    Frame({0, {kOptionKey}, std::nullopt});
    for (int n = 0; n < 20 && !Alive(CMenuScene::kTaskId); ++n) Frame();
    ASSERT_TRUE(Alive(CMenuScene::kTaskId));
    CMenuScene* menu = CMenuScene::GetInstance();
    EXPECT_EQ(menu->GetTab(), CMenuScene::kTabOption);
    ASSERT_NE(dynamic_cast<CMenuOptionWindow*>(menu->GetCurrentPage()), nullptr);
    Frames(40);

    // The general settings, then music (the third row) from 70 to 40.
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    Frames(40);
    // Two steps down from the first row reach the music row, and the decide that follows starts
    // changing it.
    Press(pel::kPadDown);
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    // Each press takes off one, so thirty presses bring 70 down to 40.
    for (int i = 0; i < 30; ++i) Press(pel::kPadLeft);
    Press(pel::kPadDecide);
    Press(pel::kPadCancel);
    Frames(40);
    EXPECT_TRUE(Alive(CMenuScene::kTaskId)) << "the cancel closed the list, not the menu";
    // Thirty steps, a decide and a cancel still make one write, so the volume is not saved at each
    // step.
    EXPECT_EQ(kept->writes, 1);

    // Puts the old value back in memory first, so the 40 found below can only come from the saved
    // bytes.
    playdata.Options().bgmVolume = 70;
    ASSERT_TRUE(playdata.UnpackSystem(kept->written.data(), kept->written.size()));
    EXPECT_EQ(playdata.Options().bgmVolume, 40);
}

} // namespace
} // namespace menuingametest
