// The friendship page through the field menu opened on page 4: the top
// window and its buttons, the resident entries from the live game record,
// the residents list with its rows and sort, and the description and
// picture windows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/hud/cgameendscene.h"
#include "game/scenes/menu/cmenufriend.h"
#include "game/scenes/menu/cmenufriendanimal.h"
#include "game/scenes/menu/crmenuchara.h"
#include "game/scenes/menu/crmenupetcamera.h"
#include "game/scenes/menu/cmenufrienddesc.h"
#include "game/scenes/menu/cmenufrienddwarf.h"
#include "game/scenes/menu/cmenufriendresidents.h"
#include "game/scenes/menu/cmenufriendsort.h"
#include "game/scenes/menu/cmenuscene.h"
#include "game/scenes/menu/startmenuscene.h"
#include "game/scenes/scenerunner.h"
#include "game/talk/cadvuilabel.h"
#include "render/model/cbone.h"
#include "storage/arc/carcloader.h"
#include "storage/playdata/cplaydata.h"
#include "storage/resource/resourcepath.h"
#include "support/shadersweep.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"

namespace menufriendtest {
namespace {

using scenerunner::Layout;
using Entry = CMenuFriendObj_100_ItemBar_Data;

// StartMenuScene takes this number as its argument, and the first test checks that the menu then
// stands on kTabFriend. Open depends on that pairing: Page casts the current page to CMenuFriend
// and gives null on any other tab.
constexpr int kFriendPage = 4;

// A root with the nodes 1..count under it, so that node i is model item i;
// the listed nodes carry a mesh (and so a material, in that order) with a
// colour, and `at` places nodes.
Layout Flat(int count, const std::vector<int>& meshes, const std::vector<std::pair<int, std::array<float, 3>>>& at = {},
            float half = 0.3f)
{
    Layout l;
    const int root = l.AddNode("root");
    // The root goes in first, so nodes[i] is the layout's index for item i and the vector needs no
    // offset. Items listed in `meshes` index this vector without a range check, so they have to
    // lie between 0 and count.
    std::vector<int> nodes{root};
    for (int i = 1; i <= count; ++i) {
        // An item without an entry in `at` stays at the origin, on top of the others left there.
        // Tests that tap by projecting a node need their targets placed apart. When an item
        // appears twice in `at`, the later place wins, because the scan does not stop at a match.
        std::array<float, 3> where{0, 0, 0};
        for (const auto& [node, position] : at) {
            if (node == i) where = position;
        }
        nodes.push_back(l.AddNode("n" + std::to_string(i), root, where));
    }
    // The order of this list decides the material numbers, not the item numbers. With {1, 2, 3, 4,
    // 5, 6, 7, 8, 9, 11, 33, 30}, item 33 gets material 10 and item 30 gets material 11.
    // Reordering or inserting an item shifts the material numbers the tests read.
    for (int node : meshes) {
        // A square around the node with sides of twice `half`: 0.6 by default, 0.1 for the love
        // icon, which passes 0.05. The four parameters are present on each mesh so that code
        // setting a colour, alpha or texture shift finds them.
        l.AddMesh(nodes[static_cast<size_t>(node)], {-half, -half, 0}, {half, half, 0},
                  {{"BaseColor", {0.5f, 0.5f, 0.5f}}, {"BaseAlpha", {1.0f}}, {"UTrans", {0.0f}}, {"VTrans", {0.0f}}});
    }
    // The windows' clips play frames of it.
    l.AddAnimation("clips", 0, 80, 0);
    return l;
}

Layout MenuLayout()
{
    Layout l;
    const int root = l.AddNode("menu_root");
    for (int i = 0; i < CMenuScene::kTabCount; ++i) {
        // The places run left to right two units apart, with the fourth at the centre: i = 0 gives
        // x = -6, i = 3 gives 0. The node names count from 1, while the tabs count from 0.
        l.AddNode("pos_icon_0" + std::to_string(i + 1), root, {static_cast<float>(i - 3) * 2.0f, 5.0f, 0.0f});
    }
    l.AddNode("pos_txt_K1_icon", root);
    return l;
}

// Names the archive as a loaded friendship archive of that path.
class NamedArc : public pel_test::MemoryArc {
public:
    NamedArc(std::vector<uint8_t> block, const std::string& path) : MemoryArc(std::move(block))
    {
        // The name is what ties the memory archive to a resource path. The content plays no part
        // in the lookup, so a placeholder block is enough.
        SetNameFromPath(path);
    }
};

// The message store in a chosen language.
class LanguageTexts : public scenerunner::RunnerTexts {
public:
    // Writes the index straight into the base's field, with no text reloaded. A window that reads
    // the language while it is being built has to be built after this call.
    void SetLanguageIndex(int language) { m_language = language; }
};

// The main game's fade: it makes the task at once.
class FriendMenuGame : public CTaskMainGame {
public:
    pel::CTask* OpenSceneWithFade(int32_t taskId, int32_t param, bool, bool) override
    {
        // Both fade flags are ignored and the task exists when the call returns, so Open can
        // assert that the menu's task is alive straight after StartMenuScene without running any
        // frames.
        return pel::CTaskMng::CreateTaskWithParam(taskId, param, 100);
    }
};

class FriendPageTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        // The base comes first because the lines below replace and fill what it set up: the text
        // store, the layouts and the running scene environment.
        SceneRunner::SetUp();
        // `texts` takes ownership in the next line. languageTexts is a second, non-owning pointer
        // to the same object that keeps the derived type, so that tests can reach
        // SetLanguageIndex. It must not be deleted here or in a test.
        languageTexts = new LanguageTexts();
        texts.reset(languageTexts);
        AddLayout("menu.zem", MenuLayout());
        AddLayout("menu_icon.zem", Flat(4, {4}));
        AddLayout("friend_window_01.zem",
                  Flat(8, {}, {{5, {-6, 3, 0}}, {6, {-6, 1, 0}}, {7, {-6, -1, 0}}, {8, {-6, -3, 0}}}));
        AddLayout("diary_base.zem", Flat(8, {2, 3, 8}));
        AddLayout("friend_window_02.zem", Flat(12, {1, 12}, {{6, {4, 4, 0}}, {7, {4, 2.5f, 0}}, {8, {4, 1, 0}},
                                                             {9, {4, -0.5f, 0}}, {10, {4, -2, 0}}}));
        AddLayout("friend_list.zem", Flat(42, {1, 2, 3, 4, 5, 6, 42}));
        AddLayout("love.zem", Flat(1, {1}, {}, 0.05f));
        AddLayout("mybook_window_07.zem", Flat(8, {1}, {{6, {0, -5, 0}}, {7, {2, -5, 0}}, {8, {4, -5, 0}}}));
        AddLayout("zakka_select.zem", Flat(31, {3, 9, 31}));
        AddLayout("friend_window_03.zem", Flat(40, {1, 2, 7, 40}));
        AddLayout("friend_window_04.zem", Flat(2, {1, 2}));
        AddLayout("friend_window_05.zem", Flat(10, {1, 10}, {{6, {4, 4, 0}}, {7, {4, 1, 0}}, {8, {4, -2, 0}}}));
        // Materials 4 and 5 on items 5 and 6, 16 on item 46.
        AddLayout("friend_pimwen_list.zem",
                  Flat(53, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 23, 24, 25, 26, 27, 46, 28, 34, 40, 53}));
        // Item 30 stands last on purpose, after item 33, which puts it on material 11. The
        // pregnancy test reads that material while it looks at item 30's mesh, so sorting this
        // list would make it read another item's parameters.
        AddLayout("friend_animal_list.zem", Flat(33, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 33, 30}));
        AddLayout("friend_pet_list.zem", Flat(35, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 30, 35}));
        // Item 9 carries a mesh and sits away from the origin. The draw hook test needs both
        // coordinates to differ from zero, since at the origin a camera shift computed without the
        // item's place would give the same numbers.
        AddLayout("chicken_window_01.zem", Flat(27, {1, 9}, {{9, {1, 2, 0}}}));
        // Comes after the last AddLayout, and before the menu is built, so that the whole set is
        // present when the windows ask for their models.
        LoadLayouts();
        CMenuSceneTask::RegisterSceneTask();
        CTaskMainGame::SetInstance(&mainGame);
        menu = new CMenuScene();
    }
    void TearDown() override
    {
        // The task is killed and swept before the scene object is deleted, so no task is left to
        // run on a deleted menu. The scene task's registration and the main game's instance are
        // undone as well, which keeps one test from seeing the other's objects.
        pel::CTaskMng::KillTasksById(CMenuScene::kTaskId);
        pel::CTaskMng::Sweep();
        // Deletes through the singleton and not through `menu`, because two tests delete the menu
        // themselves and set their pointer to null. In those tests this relies on GetInstance
        // giving null, and deleting null does nothing.
        delete CMenuScene::GetInstance();
        CTaskMainGame::SetInstance(nullptr);
        pel::UnregisterSceneTask(CMenuScene::kTaskId);
        loaders.clear();
        namedArcs.clear();
        SceneRunner::TearDown();
    }

    // A townsperson met, with friendship points.
    FARMMAIN::VillagerRecord& Meet(int id, uint32_t friendship = 50)
    {
        // The id has to be one the villager table knows, as the record is written right after the
        // check. The reference returned lets a test undo the meeting in the same statement, as in
        // Meet(1, 0).met = 0. Calling it again for the same id overwrites the friendship, with 50
        // if none is given.
        FARMMAIN::VillagerRecord* record = data.villagers.GetVillager(id);
        EXPECT_NE(record, nullptr) << id;
        record->met = 1;
        record->friendship = friendship;
        return *record;
    }
    static std::vector<Entry> Entries()
    {
        std::vector<Entry> entries;
        CMenuFriendObj_100_Residents::BuildEntries(entries);
        return entries;
    }
    // The menu on the friendship page, its top window idle.
    void Open()
    {
        // An ASSERT in a helper like this one returns from the helper alone, and the test goes on
        // after it. The later helpers therefore repeat their own null checks before they use a
        // window.
        StartMenuScene(kFriendPage);
        ASSERT_TRUE(Alive(CMenuScene::kTaskId));
        Frames(12);
        ASSERT_NE(Page(), nullptr);
        ASSERT_TRUE(Page()->CanLeave());
        // Sounds made while the menu opens are dropped here, so tests that compare the complete
        // list of ids start counting at their own first input.
        sound.plays.clear();
    }
    CMenuFriend* Page() const { return dynamic_cast<CMenuFriend*>(menu->GetCurrentPage()); }
    CMenuFriendObj_000_Top* Top() const { return Page() != nullptr ? Page()->GetTop() : nullptr; }
    template <class Window>
    Window* SubWindow(size_t at) const
    {
        // The conditional yields a temporary shared pointer, and binding it to a const reference
        // keeps it alive to the end of the function. The raw pointer returned afterwards holds no
        // share, so it is good just as long as the top window keeps its tree.
        const std::shared_ptr<CUIWindowObj>& tree = Top() != nullptr ? Top()->GetSubPage() : nullptr;
        if (!tree || tree->GetChildren().size() <= at) return nullptr;
        // The cast gives null when the window at that place has another type. Asking for the
        // residents list while the sprite tree is open therefore fails a null check and does not
        // read the wrong class.
        return dynamic_cast<Window*>(tree->GetChildren()[at].get());
    }
    // The number is the window's place among the children of the chosen tree, here list, sort,
    // description and picture in that order. The sprite and animal trees have their description at
    // place 1, so these four accessors fit the residents tree alone.
    CMenuFriendObj_100_Residents* List() const { return SubWindow<CMenuFriendObj_100_Residents>(0); }
    CMenuFriendObj_110_ResidentsSort* Sort() const { return SubWindow<CMenuFriendObj_110_ResidentsSort>(1); }
    CMenuFriendObj_120_ResidentsDesc* Desc() const { return SubWindow<CMenuFriendObj_120_ResidentsDesc>(2); }
    CMenuFriendObj_130_ResidentsBody* Body() const { return SubWindow<CMenuFriendObj_130_ResidentsBody>(3); }
    // Decide on the residents button and the frames until the list holds
    // the top window.
    void EnterResidents()
    {
        // Needs the top window's cursor on the first button, where it stands after Open and where
        // it is again after LeaveResidents. A test that has moved the cursor would enter another
        // tree and fail the null check below.
        Press(pel::kPadDecide);
        ASSERT_TRUE(Until([this] { return Page()->IsSubWindowOpen(); }));
        ASSERT_NE(List(), nullptr);
    }
    void LeaveResidents()
    {
        Press(pel::kPadCancel);
        // Waits for the tree itself to go, not just for the list to lose its state. Between the
        // cancel and this point the page still refuses to be left.
        ASSERT_TRUE(Until([this] { return Top()->GetSubPage() == nullptr; }));
        ASSERT_TRUE(Page()->CanLeave());
    }
    // Frames until the condition holds; false when it did not within a
    // second.
    template <class Condition>
    bool Until(Condition condition)
    {
        // The condition is tested before each frame, so one that already holds costs no frame.
        // After 60 frames, a second at 60 per second, it is tested one last time below. The limit
        // turns a window that never arrives into a failed assertion and not an endless loop.
        for (int n = 0; n < 60; ++n) {
            if (condition()) return true;
            Frame();
        }
        return condition();
    }
    // The same, and one frame more: a window whose clip has just ended
    // takes its idle state in its next update.
    template <class Condition>
    bool Settle(Condition condition)
    {
        const bool held = Until(condition);
        // The extra frame runs even when the condition never held, and the result is the one found
        // before it. Input sent without that frame could reach the window before its idle state
        // has run.
        Frame();
        return held;
    }
    static bool Idle(CUIWindowObj* window)
    {
        // All three parts are needed. A window can hold a state while its opening clip still
        // plays, and a finished clip says nothing about a window that is covered by another and
        // disabled. The pointer must not be null.
        return window->HasState() && window->IsClipDone("Appear") && !window->IsDisabledInTree();
    }
    bool ListIdle() const { return Idle(List()); }
    // Closes the window on top of the list with the button and the frames
    // until the list is idle.
    void CloseBack(uint32_t button)
    {
        Press(button);
        ASSERT_TRUE(Settle([this] { return ListIdle(); }));
    }
    // The archive of every friendship screen, loaded at once.
    void RegisterArchive(const Entry& entry)
    {
        // The loader looks for the path alone, so three bytes of content will do. The archive is
        // kept in namedArcs because it is known for as long as the object lives; clearing that
        // vector makes the next decision start a real loader.
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData("placeholder", 0, pel::zemw::Bytes{1, 2, 3}));
        namedArcs.push_back(std::make_unique<NamedArc>(b.Build(), pel::GetResourcePath(entry.archive, false)));
    }
    // Decide on the list's cursor entry with its archive registered, and
    // the frame the description opens in.
    void OpenDescription()
    {
        ASSERT_NE(List(), nullptr);
        // GetIndex(-1) gives the entry under the cursor. The archive has to be registered before
        // the press: otherwise the list finds none, starts a loader and waits, and the description
        // is not active one frame later as asserted below.
        RegisterArchive(List()->GetEntries()[static_cast<size_t>(List()->GetSorter()->GetIndex(-1))]);
        Press(pel::kPadDecide);
        Frame();
        ASSERT_TRUE(Desc()->IsActive());
        ASSERT_TRUE(Settle([this] { return Idle(Desc()); }));
    }
    int CountTrees() const
    {
        int n = 0;
        // The comparison adds 0 or 1 for each object. Since a residents tree contains one list,
        // the number of lists is the number of trees, including any that was made but is not the
        // top window's current one.
        for (const auto& object : menu->GetObjects()) n += dynamic_cast<CMenuFriendObj_100_Residents*>(object.get()) != nullptr;
        return n;
    }
    bool Played(uint32_t id) const
    {
        for (const auto& p : sound.plays) {
            if (p.id == id) return true;
        }
        return false;
    }
    std::u16string LabelText(const CUIWindowObj* window, size_t label) const
    {
        return window->GetWindowLabels().at(label)->m_text;
    }
    std::pair<int, int> ScreenOf(const pel::CBone* node) const
    {
        Eigen::Vector4f at;
        // Takes the translation column of the node's world matrix and projects it with the scene's
        // camera. The matrix must be up to date, so a frame has to have run since the node was
        // shown or moved. The fractions are cut off, which matters little on targets many pixels
        // wide.
        camera.WorldToScreen(at, node->m_world.block<3, 1>(0, 3));
        return {static_cast<int>(at.x()), static_cast<int>(at.y())};
    }

    CPlaydata playdata;
    FriendMenuGame mainGame;
    CMenuScene* menu = nullptr;
    LanguageTexts* languageTexts = nullptr;
    std::vector<std::unique_ptr<NamedArc>> namedArcs;
    std::vector<std::unique_ptr<pel::CArcLoader>> loaders;
};

// --- The top window -------------------------------------------------------

TEST_F(FriendPageTest, GameButtonPageFourOpensTheFriendshipPageAndEveryButtonRefusesWithNobodyMet)
{
    Open();
    EXPECT_EQ(menu->GetTab(), CMenuScene::kTabFriend);
    for (int button = 0; button < CMenuFriendObj_000_Top::kButtons; ++button) {
        // Cleared on each round because the press of down at the end of the round before made a
        // sound of its own. What is compared below is then the answer to the decision alone.
        sound.plays.clear();
        Press(pel::kPadDecide);
        Frames(3);
        EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{SE_WARNING}) << button;
        EXPECT_EQ(Top()->GetSubPage(), nullptr) << button;
        EXPECT_TRUE(Page()->CanLeave()) << button;
        EXPECT_EQ(Top()->GetListIndex(), button);
        Press(pel::kPadDown);
    }
    EXPECT_TRUE(Alive(CMenuScene::kTaskId));
}

TEST_F(FriendPageTest, TheChosenTreeHoldsTheTopFromTheListsFirstIdleFrameUntilCancel)
{
    // One villager is enough for the button to accept. The frames after it go in fixed steps: the
    // decision, a frame in which the top window has dropped its state but no tree exists, a frame
    // in which the tree is made, and then the list's opening clip.
    Meet(1);
    Open();
    Press(pel::kPadDecide);
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{SE_DECIDE});
    Frame();
    EXPECT_FALSE(Top()->HasState());
    EXPECT_EQ(Top()->GetSubPage(), nullptr) << "queued for the next update";
    EXPECT_FALSE(Page()->CanLeave()) << "the frame after choosing";
    Frame();
    ASSERT_NE(List(), nullptr);
    EXPECT_FALSE(Page()->IsSubWindowOpen()) << "the list still appears";
    EXPECT_FALSE(Page()->CanLeave());
    int appearing = 0;
    // Counts the frames of the opening clip, with a limit in case the list never becomes idle. The
    // check after the loop, for more than one frame, shows that the hand-over waits for the clip
    // and does not fall together with the making of the tree.
    while (!Page()->IsSubWindowOpen() && appearing < 60) {
        ++appearing;
        Frame();
    }
    EXPECT_GT(appearing, 1);
    EXPECT_TRUE(Page()->IsSubWindowOpen()) << "the list's first idle frame";
    EXPECT_FALSE(Page()->CanLeave());
    Frame();
    EXPECT_TRUE(Alive(CMenuScene::kTaskId));

    Press(pel::kPadCancel);
    EXPECT_TRUE(Alive(CMenuScene::kTaskId)) << "cancel belongs to the list";
    EXPECT_FALSE(Page()->IsSubWindowOpen()) << "given back at the cancel";
    EXPECT_FALSE(Page()->CanLeave()) << "while the list leaves";
    ASSERT_TRUE(Until([this] { return Top()->GetSubPage() == nullptr; }));
    Frame();
    EXPECT_EQ(CountTrees(), 0) << "the tree is disposed";
    EXPECT_TRUE(Page()->CanLeave());
    EXPECT_EQ(Top()->GetListIndex(), 0);
    EXPECT_TRUE(pel::IsNodeVisible(Top()->GetItems()[0]->GetModel()->GetNode(2), false)) << "the chosen button lit";
    EXPECT_FALSE(pel::IsNodeVisible(Top()->GetItems()[1]->GetModel()->GetNode(2), false));
    // The same button that closed the list now reaches the top window. This shows that the top
    // window got its state back, and not just that the tree has gone.
    Press(pel::kPadCancel);
    EXPECT_FALSE(Alive(CMenuScene::kTaskId)) << "cancel on the top window closes the menu";
}

TEST_F(FriendPageTest, DecideAndATapInOneFrameMakeOneTree)
{
    Meet(1);
    Open();
    const pel::CBone* tap = dynamic_cast<CObjTouch*>(Top()->GetItems()[0].get())->GetTouchNode();
    ASSERT_NE(tap, nullptr);
    // The pad press and the touch on the same button arrive in a single update, so both ways of
    // choosing run before the window has changed state. The second must find the choice already
    // made, or there would be two trees and two decide sounds.
    Frame({pel::kPadDecide, {}, ScreenOf(tap)});
    EXPECT_TRUE(Until([this] { return Page()->IsSubWindowOpen(); }));
    EXPECT_EQ(CountTrees(), 1);
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{SE_DECIDE});
}

TEST_F(FriendPageTest, ATapOnTheResidentsButtonOpensTheList)
{
    Meet(1);
    Open();
    const pel::CBone* tap = dynamic_cast<CObjTouch*>(Top()->GetItems()[0].get())->GetTouchNode();
    Frame({0, {}, ScreenOf(tap)});
    EXPECT_TRUE(Until([this] { return Page()->IsSubWindowOpen(); }));
    EXPECT_EQ(CountTrees(), 1);
}

TEST_F(FriendPageTest, AVillagerMetWhileAwayIsListedOnTheNextVisit)
{
    Meet(1);
    Open();
    EnterResidents();
    EXPECT_EQ(List()->GetEntries().size(), 1u);
    LeaveResidents();
    // The record changes between two visits to the same open menu. Two entries on the second visit
    // mean that the list is built from the live record on each entry and not kept from the first.
    Meet(2);
    EnterResidents();
    EXPECT_EQ(List()->GetEntries().size(), 2u);
}

TEST_F(FriendPageTest, OnShownDropsTheOldestGuideEntryAndPushesTheMenuGuide)
{
    Open();
    CBtnGuide* guide = menu->GetButtonGuide();
    ASSERT_NE(guide, nullptr);
    guide->m_types.clear();
    Page()->OnShown();
    EXPECT_EQ(guide->m_types, std::deque<int32_t>{CMenuFriend::kGuideType});
    guide->m_types.clear();
    // Fills the queue with 100 to 109. After OnShown the menu's own guide stands in front,
    // followed by 100 to 108, and 109 has fallen off the back. The front is thus the newest entry
    // and the length stays at ten. On the empty queue above there is nothing to drop.
    for (int i = 0; i < 10; ++i) guide->m_types.push_back(100 + i);
    Page()->OnShown();
    ASSERT_EQ(guide->m_types.size(), 10u);
    EXPECT_EQ(guide->m_types.front(), CMenuFriend::kGuideType);
    EXPECT_EQ(guide->m_types.back(), 108);
}

// --- The entries -------------------------------------------------------------

TEST_F(FriendPageTest, ANewGameListsNobodyAndBuildingTwiceGivesEqualArraysInTableOrder)
{
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(CMenuFriendObj_100_Residents::HasEntries());
    // The ids are met out of order so that the result can't pass by following the order of
    // meeting. The expected orders are row numbers of the table, which are not the villager ids:
    // id 34 stands in row 37.
    for (int id : {21, 16, 15, 34}) Meet(id);
    const std::vector<Entry> first = Entries();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first, Entries());
    std::vector<int32_t> orders;
    for (const Entry& e : first) orders.push_back(e.order);
    EXPECT_EQ(orders, (std::vector<int32_t>{16, 17, 18, 37}));
    // The archive, bust and figure of this entry share the number 033, while its face uses 021.
    // The face number has to come from a separate value and can't be derived from the screen's
    // number.
    EXPECT_EQ(first[1].archive, "resource/ui/friendship/ui_friendship_033.lzs");
    EXPECT_EQ(first[1].bustTexture, "fr_bust_ch_033_00");
    EXPECT_EQ(first[1].figureTexture, "fr_ch_033_00");
    EXPECT_EQ(first[1].faceTexture, "face_021_00");
    EXPECT_EQ(first[3].birthdayShown, 0);
    EXPECT_FALSE(first[3].birthdayText.empty()) << "built, only not shown";
    EXPECT_TRUE(CMenuFriendObj_100_Residents::HasEntries());
}

TEST_F(FriendPageTest, TheChildIsListedByTheRowOfItsProfileGroup)
{
    EXPECT_TRUE(Entries().empty()) << "no child";
    data.villagers.CreateChild({0, 3});
    // Two rows of the table belong to the child, and each is listed for one group. Kind 1 gives
    // row 0, kind 0 gives row 1 and kind 2 gives none, so the child never appears twice.
    const std::pair<int32_t, std::vector<int32_t>> cases[] = {{1, {0}}, {0, {1}}, {2, {}}};
    for (const auto& [group, orders] : cases) {
        data.villagers.child.kind = group;
        std::vector<int32_t> listed;
        for (const Entry& e : Entries()) listed.push_back(e.order);
        EXPECT_EQ(listed, orders) << group;
    }
    data.villagers.child.kind = 1;
    EXPECT_EQ(Entries().at(0).archive, "resource/ui/friendship/ui_friendship_023.lzs");
}

TEST_F(FriendPageTest, HeartsFollowFriendshipAndLoveLevelsFollowRelationshipPoints)
{
    // The hearts are the points divided by 25 with the remainder dropped: 24 gives 0, 25 gives 1,
    // 249 gives 9. The largest value tried, 255, still gives 10 and so fits the row's ten icons.
    for (const auto& [points, hearts] : std::vector<std::pair<uint32_t, int32_t>>{{24, 0}, {25, 1}, {249, 9}, {250, 10}, {255, 10}}) {
        Meet(1, points);
        EXPECT_EQ(Entries().at(0).hearts, hearts) << points;
    }
    EXPECT_EQ(Entries().at(0).loveLevel, -1) << "no relation record";
    EXPECT_EQ(Entries().at(0).relationPoints, -1);
    // Takes the first villager off the list again, so that at(0) below is the next one met. The
    // loop over 29 to 32 does the same at the end of each round.
    Meet(1, 0).met = 0;

    Meet(2);
    // The level is the points divided by 10000 without the remainder, so 9999 is still level 0 and
    // 60000 is level 6. A level of 0 is a real value; -1 is the mark for no level, and the two
    // must not be mixed up.
    for (const auto& [points, level] : std::vector<std::pair<uint32_t, int32_t>>{{9999, 0}, {10000, 1}, {20000, 2}, {60000, 6}}) {
        data.villagers.GetRelationRecord(2)->points = points;
        EXPECT_EQ(Entries().at(0).loveLevel, level) << points;
        EXPECT_EQ(Entries().at(0).relationPoints, static_cast<int32_t>(points));
    }
    Meet(2).met = 0;
    // These four have a relation record whose points are carried into the entry, yet no love
    // level: 30000 points would be level 3 by the division above, and the entry says -1. Code must
    // test loveLevel, not relationPoints, to learn whether love icons belong in a row.
    for (int id = 29; id <= 32; ++id) {
        Meet(id);
        data.villagers.GetRelationRecord(id)->points = 30000;
        EXPECT_EQ(Entries().at(0).relationPoints, 30000) << id;
        EXPECT_EQ(Entries().at(0).loveLevel, -1) << id;
        Meet(id).met = 0;
    }
}

TEST_F(FriendPageTest, AProfileGroupWithoutColoursTakesThoseOfGroupZero)
{
    const pel::UIColor zero = FriendNameOutline(0);
    // Covers a negative group, the first one past the table and one further out. Each falls back
    // to the colours of group 0, so an odd group in a record can't index outside the table.
    for (int32_t group : {-1, 3, 7}) {
        EXPECT_EQ(FriendNameOutline(group).r, zero.r) << group;
        EXPECT_EQ(FriendTint(group).g, FriendTint(0).g) << group;
    }
    EXPECT_FLOAT_EQ(FriendNameOutline(1).b, 85.0f / 255.0f);
    EXPECT_FLOAT_EQ(FriendTint(2).r, 167.0f / 255.0f);
}

// --- The list ------------------------------------------------------------------

TEST_F(FriendPageTest, ThreeEntriesHideTheLastRowsAndTheCursorStopsAtTheThird)
{
    Meet(1);
    Meet(2);
    Meet(3);
    Open();
    EnterResidents();
    const auto& rows = List()->GetRows();
    ASSERT_EQ(rows.size(), 5u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->IsActive(), i < 3) << i;
        EXPECT_EQ(rows[i]->GetModel()->m_visible != 0, i < 3) << i;
    }
    sound.plays.clear();
    // Five presses make two sounds: from 0 to 1 and from 1 to 2. The other three find the cursor
    // at the last entry, where it neither wraps nor plays anything. The sprite list behaves
    // differently and does wrap.
    for (int n = 0; n < 5; ++n) Press(pel::kPadDown);
    EXPECT_EQ(List()->GetSorter()->GetIndex(-1), 2);
    EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>{SE_CURSOR_MOVE, SE_CURSOR_MOVE}));
}

TEST_F(FriendPageTest, RowsShowHeartsInTheGroupOfTheirLoveLevel)
{
    Meet(1, 50);
    Meet(2, 0);
    Open();
    EnterResidents();
    // Table order: id 1 (no love level, two hearts), then id 2 (love level 0).
    const auto count = [](const CMenuFriendObj_100_ItemBar* row, int first, int n, bool lit) {
        int c = 0;
        for (int i = first; i < first + n; ++i) {
            // The icons of a row lie in one run: 0 to 9 are the hearts for a row with a love
            // level, 10 to 19 those for a row without, and 20 to 26 the love icons. An icon counts
            // here when it is visible and its lit state matches, so hidden ones fall out of both
            // counts.
            const CMenuFriendObj_LoveIcon* icon = row->GetIcon(i);
            if (icon->GetModel()->m_visible != 0 && icon->IsLit() == lit) ++c;
        }
        return c;
    };
    const CMenuFriendObj_100_ItemBar* noLove = List()->GetRows()[0];
    EXPECT_EQ(count(noLove, 0, 20, true) + count(noLove, 0, 20, false), 10) << "one group of ten shown";
    // Two of these ten are lit, since 50 friendship points divided by 25 make two hearts.
    EXPECT_EQ(count(noLove, 10, 10, true), 2);
    EXPECT_EQ(count(noLove, 0, 10, true) + count(noLove, 0, 10, false), 0);
    EXPECT_EQ(count(noLove, 20, 7, true) + count(noLove, 20, 7, false), 0) << "no love icons";

    const CMenuFriendObj_100_ItemBar* love = List()->GetRows()[1];
    EXPECT_EQ(count(love, 0, 10, false), 10) << "0 friendship: ten unlit hearts";
    EXPECT_EQ(count(love, 10, 10, true) + count(love, 10, 10, false), 0);
    // Level 0 already lights one of the seven icons, which is how a row with no points in its
    // relation still differs from a row that has no relation at all.
    EXPECT_EQ(count(love, 20, 7, true), 1);
    EXPECT_EQ(count(love, 20, 7, false), 6);
    EXPECT_EQ(love->GetIcon(20)->GetLitCell(), 1);
    EXPECT_EQ(love->GetIcon(0)->GetUnlitCell(), 8);
}

TEST_F(FriendPageTest, ATappedRowTakesTheCursorAndOpensItsResident)
{
    Meet(1);
    Meet(2);
    Open();
    EnterResidents();
    RegisterArchive(List()->GetEntries()[1]);
    Frame({0, {}, ScreenOf(List()->GetRows()[1]->GetTouchNode())});
    ASSERT_TRUE(Until([this] { return Desc()->IsActive(); }));
    EXPECT_EQ(List()->GetSorter()->GetIndex(-1), 1);
    // Compares addresses, not contents: the description points into the list's own vector. The
    // entries must therefore not be rebuilt or sorted while a description is open, or the pointer
    // would refer to another resident or to freed memory.
    EXPECT_EQ(Desc()->GetEntry(), &List()->GetEntries()[1]);
    EXPECT_TRUE(List()->IsDisabledInTree());
}

TEST_F(FriendPageTest, FrenchAndSpanishRowNamesAreDrawnSmaller)
{
    Meet(1);
    for (const auto& [language, scale] : std::vector<std::pair<int, float>>{{1, 1.0f}, {2, 0.85f}, {3, 0.85f}, {4, 1.0f}}) {
        // Set before the row is made, since a new row is built for each language and its label is
        // measured straight after construction, with no frame in between.
        languageTexts->SetLanguageIndex(language);
        CMenuFriendObj_100_ItemBar row(menu, nullptr);
        ASSERT_FALSE(row.GetWindowLabels().empty());
        EXPECT_FLOAT_EQ(row.GetWindowLabels()[0]->m_textScaleX, scale) << language;
        EXPECT_FLOAT_EQ(row.GetWindowLabels()[0]->m_textScaleY, scale) << language;
        // The row is a local object and not held by a tree, so it is taken apart by hand before it
        // leaves the scope.
        row.DestroyTree();
    }
}

TEST_F(FriendPageTest, TheSortKeyDoesNothingWhileTheListIsEmpty)
{
    Open();
    // The top window refuses to open an empty list, so this state can't be reached with the
    // buttons. The test builds the same tree from the table of sub page 0 and sends the list its
    // opening event itself.
    SWindowObjTree tree;
    tree.active = true;
    tree.entries = GetFriendSubPage(0).windows();
    std::shared_ptr<CUIWindowObj> page = CUIWindowObj::CreateTree(menu, tree);
    auto* list = dynamic_cast<CMenuFriendObj_100_Residents*>(page->GetChildren()[0].get());
    auto* sort = dynamic_cast<CMenuFriendObj_110_ResidentsSort*>(page->GetChildren()[1].get());
    CUIWindowObj::SendEventTo(list, Top(), 2, 0, true, 0, 0);
    ASSERT_TRUE(Until([list] { return list->HasState() && list->IsClipDone("Appear"); }));
    Frame();
    sound.plays.clear();
    // Sends the pad button and the key bound to sorting in one frame, so both ways into the sort
    // window are tried. Twenty frames follow, enough for the window to open in the other sort
    // tests.
    Frame({pel::kPadStart, {CMenuFriendObj_100_Residents::kKeySort}, std::nullopt});
    Frames(20);
    EXPECT_TRUE(list->HasState());
    EXPECT_FALSE(sort->IsActive());
    EXPECT_TRUE(sound.plays.empty());
    // The top window does not own this tree, so nothing else would take it down before the menu
    // goes.
    CUIWindowObj::DestroyNow(page);
}

TEST_F(FriendPageTest, AnArchiveThatDoesNotLoadInFiveSecondsLeavesTheListIdle)
{
    Meet(1);
    Open();
    EnterResidents();
    Press(pel::kPadDecide);
    ASSERT_NE(List()->GetArchiveLoader(), nullptr) << "the archive is not known";
    // The limit of five seconds is 300 frames at 60 per second. After 295 the list still waits,
    // and the ten that follow carry it past the limit. The list must then accept cancel again,
    // which LeaveResidents proves at the end.
    Frames(295);
    EXPECT_FALSE(Desc()->IsActive());
    Frames(10);
    EXPECT_FALSE(Desc()->IsActive());
    EXPECT_TRUE(List()->HasState()) << "idle again";
    LeaveResidents();
}

TEST_F(FriendPageTest, AnArchiveOpensTheDescriptionOnceItHasLoaded)
{
    Meet(1);
    Open();
    EnterResidents();
    // Known at once: the next frame.
    OpenDescription();
    EXPECT_EQ(List()->GetArchiveLoader(), nullptr);
    CloseBack(pel::kPadCancel);

    // Loaded by a loader: after it finishes.
    namedArcs.clear();
    Press(pel::kPadDecide);
    const pel::CArcLoader* loader = List()->GetArchiveLoader();
    ASSERT_NE(loader, nullptr);
    Frames(3);
    EXPECT_FALSE(Desc()->IsActive());
    // Loading takes real time and not frames, so the archive manager is driven by hand with short
    // sleeps, for about a second at most. The list reads the loader's finished state in its own
    // update, which is why one more frame is needed before the description is active.
    for (int n = 0; n < 500 && !loader->IsFinished(); ++n) {
        pel::CArcMng::GetInstance()->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(loader->IsFinished());
    Frame();
    EXPECT_TRUE(Desc()->IsActive());
}

// --- The sort --------------------------------------------------------------------

TEST_F(FriendPageTest, TheComparatorsKeepTableOrderOnTiesAndPutCandidatesFirstUnderKindTwo)
{
    const auto make = [](int32_t order, int32_t friendship, int32_t points) {
        Entry e;
        e.order = order;
        e.friendship = friendship;
        e.relationPoints = points;
        return e;
    };
    // The five entries hold ties on purpose: entries 1 and 2 share friendship 80, entries 0 and 4
    // share 10, entries 1 and 4 share 500 points, and entries 0 and 2 both have -1, which means no
    // relation.
    const std::vector<Entry> entries{make(0, 10, -1), make(1, 80, 500), make(2, 80, -1), make(3, 0, 900),
                                     make(4, 10, 500)};
    // Kind 1 puts the highest friendship first and kind 2 the highest points, so those with -1
    // come last. Under kind 2, entry 0 stands before entry 2 although its friendship is lower: a
    // tie is settled by table order and nothing else. Kind 7 has no comparator and gives plain
    // table order.
    const std::pair<int, std::vector<int32_t>> cases[] = {
        {0, {0, 1, 2, 3, 4}}, {1, {1, 2, 0, 4, 3}}, {2, {3, 1, 4, 0, 2}}, {7, {0, 1, 2, 3, 4}}};
    for (const auto& [kind, orders] : cases) {
        std::vector<Entry> sorted = entries;
        // The input is turned around so that ties stand in the wrong order at the start. A sort
        // that merely kept equal entries as it found them would give 2 before 1 and fail.
        std::reverse(sorted.begin(), sorted.end());
        SortFriendEntries(sorted, kind);
        std::vector<int32_t> got;
        for (const Entry& e : sorted) got.push_back(e.order);
        EXPECT_EQ(got, orders) << kind;
    }
    EXPECT_EQ(FriendSortComparator(3), nullptr);
    EXPECT_EQ(FriendSortComparator(1), FriendSortComparator(1));
}

TEST_F(FriendPageTest, ChoosingAKindSortsTheListAndPutsTheCursorFirstAndCancelLeavesIt)
{
    Meet(1, 10);
    Meet(2, 200);
    Meet(3, 100);
    Open();
    EnterResidents();
    Press(pel::kPadDown);
    Press(pel::kPadDown);
    ASSERT_EQ(List()->GetSorter()->GetIndex(-1), 2);

    sound.plays.clear();
    Press(pel::kPadStart);
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{SE_WINDOW_OPEN});
    EXPECT_EQ(menu->GetButtonGuide()->m_types.front(), CMenuFriendObj_110_ResidentsSort::kGuideType);
    Frames(20);
    ASSERT_TRUE(Sort()->HasState());
    EXPECT_FLOAT_EQ(Sort()->GetAlpha(), 1.0f);
    EXPECT_TRUE(List()->IsDisabledInTree());
    EXPECT_EQ(Sort()->GetListIndex(), 0);
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    // The choice is stored at the decision itself, before the window has closed. The list is
    // sorted again by the time it is idle, which the checks after the twenty frames show.
    EXPECT_EQ(playdata.Work().sortChoice, 1);
    Frames(20);
    EXPECT_FALSE(Sort()->IsActive());
    EXPECT_NE(menu->GetButtonGuide()->m_types.front(), CMenuFriendObj_110_ResidentsSort::kGuideType);
    ASSERT_TRUE(List()->HasState());
    EXPECT_FALSE(List()->IsDisabledInTree());
    std::vector<int32_t> friendship;
    for (const Entry& e : List()->GetEntries()) friendship.push_back(e.friendship);
    EXPECT_EQ(friendship, (std::vector<int32_t>{200, 100, 10}));
    EXPECT_EQ(List()->GetSorter()->GetIndex(-1), 0);

    Press(pel::kPadDown);
    Press(pel::kPadStart);
    Frames(20);
    EXPECT_EQ(Sort()->GetListIndex(), 1) << "the stored kind";
    Press(pel::kPadCancel);
    Frames(20);
    ASSERT_TRUE(List()->HasState());
    // Cancel keeps the cursor at 1, where the press of down put it. Moving the cursor to the first
    // entry belongs to choosing a kind, not to closing the sort window.
    EXPECT_EQ(List()->GetSorter()->GetIndex(-1), 1);
    EXPECT_EQ(playdata.Work().sortChoice, 1);

    // The kind goes with the slot's bytes.
    playdata.StoreWorkToSlot(0);
    const pel::PackResult* packed = playdata.PackSlot(0);
    ASSERT_NE(packed, nullptr);
    // The packed bytes are copied out before the slot is written again, so the test does not
    // depend on how long the pack result stays valid.
    const std::vector<char> bytes(packed->data, packed->data + packed->length);
    // Work and slot are both set back to 0 first. The 1 read at the end can then have come from
    // nowhere but the unpacked bytes.
    playdata.Work().sortChoice = 0;
    playdata.StoreWorkToSlot(0);
    ASSERT_TRUE(playdata.UnpackSlot(0, bytes.data(), bytes.size()));
    playdata.LoadSlotToWork(0);
    EXPECT_EQ(playdata.Work().sortChoice, 1);
}

TEST_F(FriendPageTest, ATappedSortButtonStoresItsKind)
{
    Meet(1, 10);
    Meet(2, 200);
    Open();
    EnterResidents();
    Press(pel::kPadStart);
    Frames(20);
    // The place of the button among the window's items is the kind it stores: item 2 gives kind 2.
    auto* button = dynamic_cast<CObjTouch*>(Sort()->GetItems()[2].get());
    Frame({0, {}, ScreenOf(button->GetTouchNode())});
    Frames(22);
    EXPECT_EQ(playdata.Work().sortChoice, 2);
    ASSERT_TRUE(List()->HasState());
}

TEST_F(FriendPageTest, AStoredKindWithoutAComparatorListsInTableOrderAndIsKept)
{
    // A number that no comparator answers to, as a loaded record might hold. The list falls back
    // to table order and the sort window to its first button, but neither writes the fallback into
    // the record; the value changes only when the player decides on a kind.
    playdata.Work().sortChoice = 7;
    Meet(1, 10);
    Meet(2, 200);
    Open();
    EnterResidents();
    std::vector<int32_t> orders;
    for (const Entry& e : List()->GetEntries()) orders.push_back(e.order);
    EXPECT_EQ(orders, (std::vector<int32_t>{2, 3}));
    Press(pel::kPadStart);
    Frames(20);
    EXPECT_EQ(Sort()->GetListIndex(), 0);
    Press(pel::kPadCancel);
    Frames(20);
    EXPECT_EQ(playdata.Work().sortChoice, 7);
}

// --- The description and the picture ----------------------------------------------

TEST_F(FriendPageTest, TheProfileIsCutIntoAtMostFiveLines)
{
    Meet(1);
    const uint32_t profile = static_cast<uint32_t>(view.GetVillagerProfileMessage(1));
    Open();
    EnterResidents();
    // Labels without a line are emptied, so no text is left from the resident shown before. Lines
    // past the fifth are dropped, an empty line in the middle keeps its place, and a carriage
    // return goes only when a line feed follows: in the last case "c\r" ends the text and keeps
    // it.
    const std::pair<std::u16string, std::vector<std::u16string>> cases[] = {
        {u"one\ntwo\nthree", {u"one", u"two", u"three", u"", u""}},
        {u"1\n2\n3\n4\n5\n6\n7", {u"1", u"2", u"3", u"4", u"5"}},
        {u"a\n\nb", {u"a", u"", u"b", u"", u""}},
        {u"a\r\nb", {u"a", u"b", u"", u"", u""}},
        {u"a\r\nc\r", {u"a", u"c\r", u"", u"", u""}},
    };
    for (const auto& [text, lines] : cases) {
        // Changes the message in the live store while the list is already open. Each round sees
        // its own text because the description reads it on opening.
        texts->texts[profile] = text;
        OpenDescription();
        std::vector<std::u16string> shown;
        for (size_t i = 2; i <= 6; ++i) shown.push_back(LabelText(Desc(), i));
        EXPECT_EQ(shown, lines);
        CloseBack(pel::kPadCancel);
        ASSERT_FALSE(Desc()->IsActive());
    }
}

TEST_F(FriendPageTest, RowsThirtySixAndThirtySevenShowNoBirthday)
{
    Meet(1);
    Meet(33);
    Open();
    EnterResidents();
    // Id 33 is the second entry, reached by the press of down at the end of the first round. For
    // it the item and the label are both checked, since hiding the one would still leave text in
    // the other.
    for (int id : {1, 33}) {
        OpenDescription();
        const bool shown = id == 1;
        EXPECT_EQ(pel::IsNodeVisible(Desc()->GetModel()->GetNode(7), false), shown) << id;
        EXPECT_EQ(LabelText(Desc(), 1).empty(), !shown) << id;
        EXPECT_EQ(LabelText(Desc(), 0), view.GetVillagerName(id));
        CloseBack(pel::kPadCancel);
        Press(pel::kPadDown);
    }
}

TEST_F(FriendPageTest, DecideAndCancelCloseAndOnlyThePictureButtonOpensThePicture)
{
    Meet(1);
    Open();
    EnterResidents();
    for (uint32_t close : {pel::kPadDecide, pel::kPadCancel}) {
        OpenDescription();
        EXPECT_TRUE(List()->IsDisabledInTree());
        CloseBack(close);
        EXPECT_FALSE(Desc()->IsActive()) << close;
    }
    OpenDescription();
    for (uint32_t other : {pel::kPadUp, pel::kPadDown, pel::kPadStart, pel::kPadY}) {
        Press(other);
        EXPECT_FALSE(Body()->IsActive()) << other;
    }
    Press(pel::kPadX);
    EXPECT_TRUE(Body()->IsActive());
    ASSERT_NE(Body()->GetEntry(), nullptr);
    EXPECT_EQ(Body()->GetEntry(), Desc()->GetEntry());
    EXPECT_TRUE(Desc()->IsDisabledInTree());
    // While the picture is open the description stays active but has no state, so a cancel reaches
    // the picture alone. Closing the picture gives the state back.
    EXPECT_FALSE(Desc()->HasState());
    ASSERT_TRUE(Settle([this] { return Idle(Body()); }));
    Press(pel::kPadCancel);
    EXPECT_TRUE(Settle([this] { return Idle(Desc()); })) << "back to the description";
    EXPECT_FALSE(Body()->IsActive());
    Frame({0, {CMenuFriendObj_120_ResidentsDesc::kKeyPicture}, std::nullopt});
    EXPECT_TRUE(Body()->IsActive()) << "the key does it too";
}

TEST_F(FriendPageTest, ATouchClosesLikeCancelButNotUnderTheQuitConfirmationAndThePictureFirst)
{
    Meet(1);
    Open();
    EnterResidents();
    OpenDescription();
    Press(pel::kPadX);
    ASSERT_TRUE(Settle([this] { return Idle(Body()); }));
    // The touch's cancel bit, as the controller's update adds it.
    const auto touchedPad = [this] {
        touch->SetButtonPoint(0, 5, 5);
        touch->TouchDown(0, 5, 5);
        touch->Update();
        Pad().Update();
        const uint32_t pressed = Pad().GetPressed();
        touch->SetButtonPoint(0, 5, 5);
        touch->TouchUp(0, 5, 5);
        touch->Update();
        Pad().Update();
        return pressed;
    };
    {
        // Being alive is all this object has to do: the binding asks whether a quit confirmation
        // exists. It ends with the block, and the same touch below then gives cancel.
        CGameEndScene quit;
        ASSERT_TRUE(GameEndSceneExists());
        EXPECT_EQ(touchedPad() & pel::kPadCancel, 0u) << "the quit confirmation has the touch";
    }
    const uint32_t pressed = touchedPad();
    EXPECT_NE(pressed & pel::kPadCancel, 0u);
    Press(pressed);
    EXPECT_TRUE(Settle([this] { return Idle(Desc()); })) << "the picture first";
    EXPECT_FALSE(Body()->IsActive());
    Press(touchedPad());
    EXPECT_TRUE(Settle([this] { return ListIdle(); }));
    EXPECT_FALSE(Desc()->IsActive());
    // Removing a callback returns 0 when none is bound under that number. The zero shows that
    // closing the description had already taken the binding away.
    EXPECT_EQ(Pad().RemovePadCallback(CMenuFriendObj_120_ResidentsDesc::kTouchBinding), 0) << "gone after closing";
}

TEST_F(FriendPageTest, TheTouchBindingGoesWithTheTreeDestroyedWhileTheDescriptionIsOpen)
{
    Meet(1);
    Open();
    EnterResidents();
    OpenDescription();
    // The menu goes without the description ever being closed, so its normal way of removing the
    // binding does not run. The destruction has to do it; a binding left behind would call into a
    // deleted window at the next pad update.
    pel::CTaskMng::KillTasksById(CMenuScene::kTaskId);
    pel::CTaskMng::Sweep();
    delete menu;
    menu = nullptr;
    EXPECT_EQ(Pad().RemovePadCallback(CMenuFriendObj_120_ResidentsDesc::kTouchBinding), 0);
}

// --- The sprite list ----------------------------------------------------------

class FriendSpriteTest : public FriendPageTest {
protected:
    // The defaults describe a sprite without work: job 3 shows the idle text, while jobs 1 and 2
    // show an assignment with its days. The three gauges run from 0 to 255. As with Meet, the id
    // must have a record.
    FARMMAIN::DwarfRecord& MeetSprite(int id, int32_t job = 3, uint8_t days = 0, std::array<uint8_t, 3> gauges = {})
    {
        FARMMAIN::DwarfRecord* record = data.villagers.GetGroupRecord(id);
        EXPECT_NE(record, nullptr) << id;
        record->met = 1;
        record->friendship = 60;
        record->job = job;
        record->jobDays = days;
        record->skills = gauges;
        return *record;
    }
    CMenuFriendObj_200_Dwarf* Sprites() const { return SubWindow<CMenuFriendObj_200_Dwarf>(0); }
    CMenuFriendObj_120_ResidentsDesc* SpriteDesc() const { return SubWindow<CMenuFriendObj_120_ResidentsDesc>(1); }
    void EnterSprites()
    {
        Press(pel::kPadDown);
        Press(pel::kPadDecide);
        ASSERT_TRUE(Until([this] { return Page()->IsSubWindowOpen(); }));
        ASSERT_NE(Sprites(), nullptr);
    }
    static float Param(const CUIWindowObj* row, int material, int param)
    {
        // The numbers are a material and a parameter, not an item; the order of the layout's mesh
        // list tells which item a material sits on. Both lookups are checked and throw on a number
        // out of range.
        return *row->GetModel()->m_materialParams.at(static_cast<size_t>(material)).at(static_cast<size_t>(param));
    }
    static float Fill(const CUIWindowObj* row, int item) { return row->GetModel()->GetNode(item)->m_scale.x(); }
};

TEST_F(FriendSpriteTest, SpritesMetAreListedInTableOrderWithTheirScreensAndGroupTwosColours)
{
    EXPECT_FALSE(CMenuFriendObj_200_Dwarf::HasEntries());
    MeetSprite(49);
    MeetSprite(46);
    std::vector<Entry> entries;
    CMenuFriendObj_200_Dwarf::BuildEntries(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(CMenuFriendObj_200_Dwarf::HasEntries());
    EXPECT_EQ(entries[0].archive, "resource/ui/friendship/ui_friendship_044.lzs");
    EXPECT_EQ(entries[0].bustTexture, "fr_bust_ch_044_00");
    EXPECT_EQ(entries[1].figureTexture, "fr_ch_040_00");
    EXPECT_EQ(entries[0].faceTexture, "face_040_00");
    EXPECT_EQ(entries[1].faceTexture, "face_043_00");
    // The record's 60 friendship points divided by 25 give 2, the same rule as for the residents.
    EXPECT_EQ(entries[0].hearts, 2);
    EXPECT_EQ(entries[0].birthdayShown, 1);
    EXPECT_FLOAT_EQ(entries[0].nameOutline.r, 75.0f / 255.0f);
    EXPECT_FLOAT_EQ(entries[0].tint.b, 195.0f / 255.0f);
}

TEST_F(FriendSpriteTest, TwoSpritesHideTheThirdRowAndTheCursorStopsAtTheSecond)
{
    MeetSprite(46);
    MeetSprite(47);
    Open();
    EnterSprites();
    const auto& rows = Sprites()->GetRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[1]->IsActive());
    EXPECT_FALSE(rows[2]->IsActive());
    EXPECT_EQ(int(rows[2]->GetModel()->m_visible), 0);
    EXPECT_FALSE(pel::IsNodeVisible(rows[2]->GetModel()->GetNode(0), false));
    // The list wraps: down from the second comes back to the first.
    for (int n = 0; n < 4; ++n) {
        Press(pel::kPadDown);
        EXPECT_EQ(Sprites()->GetSorter()->GetIndex(-1), n % 2 == 0 ? 1 : 0) << n;
    }
}

// The three rows cover both jobs and the idle case. Job 1 takes the first frame of the icon at a
// shift of 0 and job 2 the second at 0.5. For job 3 the icon is hidden, so its shift has no
// meaning.
TEST_F(FriendSpriteTest, TheAssignmentShowsItsTextIconFrameAndTheGaugesFillInTheirOrder)
{
    languageTexts->texts[CMenuFriendObj_200_ItemBar::kAssignedMessage] = u"days %d";
    languageTexts->texts[CMenuFriendObj_200_ItemBar::kIdleMessage] = u"idle";
    MeetSprite(46, 1, 4, {0, 128, 255});
    MeetSprite(47, 3, 0, {255, 0, 128});
    MeetSprite(48, 2, 1);
    Open();
    EnterSprites();
    const auto& rows = Sprites()->GetRows();
    const int icon = CMenuFriendObj_200_ItemBar::kAssignmentIcon;
    EXPECT_EQ(LabelText(rows[0], 2), languageTexts->Format(CMenuFriendObj_200_ItemBar::kAssignedMessage, 4));
    EXPECT_TRUE(pel::IsNodeVisible(rows[0]->GetModel()->GetNode(icon), false));
    EXPECT_FLOAT_EQ(Param(rows[0], CMenuFriendObj_200_ItemBar::kAssignmentMaterial, pel::CUIShopModel::kUTrans), 0.0f);
    EXPECT_FLOAT_EQ(Param(rows[2], CMenuFriendObj_200_ItemBar::kAssignmentMaterial, pel::CUIShopModel::kUTrans), 0.5f);
    EXPECT_EQ(LabelText(rows[1], 2), u"idle");
    EXPECT_FALSE(pel::IsNodeVisible(rows[1]->GetModel()->GetNode(icon), false));
    // Item 28 shows gauge 1, item 34 gauge 0.
    EXPECT_FLOAT_EQ(Fill(rows[0], 28), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(Fill(rows[0], 34), 0.0f);
    EXPECT_FLOAT_EQ(Fill(rows[0], 40), 1.0f);
    EXPECT_FLOAT_EQ(Fill(rows[1], 28), 0.0f);
    EXPECT_FLOAT_EQ(Fill(rows[1], 34), 1.0f);
    EXPECT_NEAR(Fill(rows[1], 40), 0.502f, 0.001f);
    EXPECT_LT(rows[0]->GetModel()->GetNode(28)->m_pivot.x(), 0.0f) << "grows from its left edge";
}

TEST_F(FriendSpriteTest, DecideOpensTheDescriptionOfTheSpriteAndCancelComesBack)
{
    MeetSprite(46);
    MeetSprite(47);
    Open();
    EnterSprites();
    Press(pel::kPadDown);
    RegisterArchive(Sprites()->GetEntries()[1]);
    Press(pel::kPadDecide);
    Frame();
    ASSERT_TRUE(SpriteDesc()->IsActive());
    EXPECT_EQ(SpriteDesc()->GetEntry(), &Sprites()->GetEntries()[1]);
    ASSERT_TRUE(Settle([this] { return Idle(SpriteDesc()); }));
    Press(pel::kPadCancel);
    ASSERT_TRUE(Settle([this] { return Idle(Sprites()); }));
    Press(pel::kPadCancel);
    ASSERT_TRUE(Until([this] { return Top()->GetSubPage() == nullptr; }));
}

TEST_F(FriendSpriteTest, AnArchiveDoneInTheFrameTheLimitPassesStillOpensTheDescription)
{
    MeetSprite(46);
    Open();
    EnterSprites();
    RegisterArchive(Sprites()->GetEntries()[0]);
    Sprites()->OpenSelected();
    // One frame of about 0.017 seconds takes the time from 4.999 past 5, so the finished archive
    // and the limit meet in the same update. The archive has to be looked at first; with the
    // checks the other way round a screen that is ready would be given up.
    Sprites()->SetElapsed(4.999f);
    Frame();
    EXPECT_TRUE(SpriteDesc()->IsActive());
}

TEST_F(FriendSpriteTest, ATappedRowTakesTheCursorAndKeepsTheListsState)
{
    MeetSprite(46);
    MeetSprite(47);
    Open();
    EnterSprites();
    Frame({0, {}, ScreenOf(Sprites()->GetRows()[1]->GetTouchNode())});
    EXPECT_EQ(Sprites()->GetSorter()->GetIndex(-1), 1);
    EXPECT_TRUE(Sprites()->HasState()) << "waiting for the archive";
    // No archive was registered here, so the tap starts a loader. The list keeps its state
    // meanwhile because its own update is what watches the loader and the time limit.
    EXPECT_NE(Sprites()->GetArchiveLoader(), nullptr);
}

// --- The farm animal and pet lists ----------------------------------------------

using AnimalEntry = CMenuFriendObj_300_ItemBar_Data;

class FriendAnimalTest : public FriendPageTest {
protected:
    // kindFlag must agree with the record put beside it: 1 goes with a cow and 0 with a sheep. The
    // whole record is replaced, so a test sets further fields, such as pregnancy, through the
    // returned reference afterwards. Coop works the same way with hen and rabbit.
    FARMMAIN::AnimalRecord& Barn(int slot, bool cow, uint32_t age, uint32_t fed, int32_t breed)
    {
        auto& place = data.farm.barn.slots.at(static_cast<size_t>(slot));
        place.present = 1;
        place.kindFlag = cow ? 1 : 0;
        place.record = cow ? FARMMAIN::AnimalRecord::MakeCow(u"Cow", {}, age, fed, breed)
                           : FARMMAIN::AnimalRecord::MakeSheep(u"Sheep", {}, age, fed, breed);
        return place.record;
    }
    FARMMAIN::AnimalRecord& Coop(int slot, bool hen, uint32_t age, uint32_t fed, int32_t breed)
    {
        auto& place = data.farm.coop.slots.at(static_cast<size_t>(slot));
        place.present = 1;
        place.kindFlag = hen ? 1 : 0;
        place.record = hen ? FARMMAIN::AnimalRecord::MakeHen(u"Hen", {}, age, fed, breed)
                           : FARMMAIN::AnimalRecord::MakeRabbit(u"Rabbit", {}, age, fed, breed);
        return place.record;
    }
    FARMMAIN::AnimalRecord& Horse(uint32_t age)
    {
        data.farm.horse = FARMMAIN::AnimalRecord::MakeHorse({}, age, 0);
        data.farm.horsePresent = 1;
        return data.farm.horse;
    }
    void Pet(int at, int32_t code)
    {
        // A pet also sets the house level to 2, which a test that looks at the house has to know.
        // The code is passed on as it is, so a test can also enter one that no table has.
        data.farm.house.level = 2;
        auto& entry = data.dogs.entries.at(static_cast<size_t>(at));
        entry.present = 1;
        entry.dog = FARMMAIN::AnimalRecord::MakeDog(u"Pet", code, {});
    }
    static std::vector<AnimalEntry> Animals()
    {
        std::vector<AnimalEntry> entries;
        CMenuFriendObj_300_Animal::BuildEntries(entries);
        return entries;
    }
    static std::vector<AnimalEntry> Pets()
    {
        std::vector<AnimalEntry> entries;
        CMenuFriendObj_400_Pet::BuildEntries(entries);
        return entries;
    }
    void Enter(int button)
    {
        // Counts from the first button, so it gives the wanted list just after Open. The top
        // window keeps its cursor between visits, and a second call in one test would start from
        // there.
        for (int n = 0; n < button; ++n) Press(pel::kPadDown);
        Press(pel::kPadDecide);
        ASSERT_TRUE(Until([this] { return Page()->IsSubWindowOpen(); }));
    }
    CMenuFriendObj_300_Animal* AnimalList() const { return SubWindow<CMenuFriendObj_300_Animal>(0); }
    CMenuFriendObj_310_AnimalDesc* AnimalDesc() const { return SubWindow<CMenuFriendObj_310_AnimalDesc>(1); }
    static float Param(const CUIWindowObj* row, int material, int param)
    {
        return *row->GetModel()->m_materialParams.at(static_cast<size_t>(material)).at(static_cast<size_t>(param));
    }
};

TEST_F(FriendAnimalTest, FarmAnimalsTakeTheirModelTextAndVariantFromKindBreedAndGrowth)
{
    EXPECT_FALSE(CMenuFriendObj_300_Animal::HasEntries());
    Coop(0, true, 6, 0, 1);
    Coop(1, true, 7, 0, 1);
    Barn(0, true, 0, 0, 0);    // calf
    Barn(1, true, 40, 0, 0);   // grown cow
    Barn(2, false, 30, 0, 0).SetKindB(3); // grown sheep, wool regrowing
    Barn(3, false, 2, 0, 0);   // lamb
    Barn(4, true, 40, 0, 6);   // a breed no table has
    const std::vector<AnimalEntry> entries = Animals();
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_TRUE(CMenuFriendObj_300_Animal::HasEntries());
    struct Row {
        int32_t code;
        int32_t message;
        int32_t growth;
        uint8_t variant;
    };
    // The barn comes before the coop although the coop is filled first, so entries 0 to 4 are the
    // cows and sheep and 5 and 6 the hens. Breed 6 is in no table and gets the same row as the
    // grown cow of breed 0. The hens differ by one day: age 6 is still young, age 7 is grown.
    const Row rows[] = {{'I', 24000086, 0, 0}, {'H', 24000084, 2, 0}, {'Q', 24000096, 1, 1},
                        {'Q', 24000097, 0, 0}, {'H', 24000084, 2, 0}, {'E', 24000103, 0, 0},
                        {'G', 24000102, 1, 0}};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].modelCode, rows[i].code) << i;
        EXPECT_EQ(entries[i].descriptionMessage, rows[i].message) << i;
        EXPECT_EQ(entries[i].growthValue, rows[i].growth) << i;
        EXPECT_EQ(entries[i].variantFlag, rows[i].variant) << i;
    }
    EXPECT_EQ(entries[0].barnKind, 1);
    EXPECT_EQ(entries[2].barnKind, 0);
}

TEST_F(FriendAnimalTest, HeartSlotsShowOnlyTheirLoveIconsAndFiveRowsHideThoseWithoutEntries)
{
    Barn(0, true, 40, 0, 0).SetGeneration(0);
    Coop(0, false, 3, 0, 0);
    Open();
    Enter(2);
    ASSERT_NE(AnimalList(), nullptr);
    const auto& rows = AnimalList()->GetRows();
    ASSERT_EQ(rows.size(), 5u);
    for (int n = 0; n < 10; ++n) {
        // The row has ten icon slots, of which this cow of generation 0 shows the first five. The
        // rest have to be hidden outright, not shown unlit.
        EXPECT_EQ(rows[0]->GetIcon(n)->GetModel()->m_visible != 0, n < 5) << n;
    }
    EXPECT_TRUE(rows[1]->IsActive());
    EXPECT_FALSE(rows[2]->IsActive());
}

TEST_F(FriendAnimalTest, DecideOpensTheDescriptionWithOneModelPerCodeAndCancelComesBack)
{
    Barn(0, true, 40, 0, 0);
    Open();
    Enter(2);
    // Opens the same animal twice. The count stays at 1 on the second visit, so models are kept or
    // replaced by code and do not pile up each time the description opens.
    for (int visit = 0; visit < 2; ++visit) {
        Press(pel::kPadDecide);
        Frame();
        ASSERT_TRUE(AnimalDesc()->IsActive()) << visit;
        EXPECT_EQ(AnimalDesc()->GetEntry(), &AnimalList()->GetEntries()[0]);
        EXPECT_EQ(AnimalDesc()->GetModels()->GetCount(), 1) << visit;
        // Past the opening wait.
        Frames(15);
        Press(pel::kPadCancel);
        ASSERT_TRUE(Settle([this] { return Idle(AnimalList()); })) << visit;
    }
}

TEST_F(FriendAnimalTest, DisposingThePetTreeWhileTheDescriptionIsOpenLeavesNoTouchBinding)
{
    Horse(10);
    Open();
    Enter(3);
    Press(pel::kPadDecide);
    Frame();
    ASSERT_TRUE(AnimalDesc()->IsActive());
    pel::CTaskMng::KillTasksById(CMenuScene::kTaskId);
    pel::CTaskMng::Sweep();
    delete menu;
    menu = nullptr;
    EXPECT_EQ(Pad().RemovePadCallback(CMenuFriendObj_310_AnimalDesc::kTouchBinding), 0);
}

TEST_F(FriendAnimalTest, TheHorseGrowsAtNinetyAndPetsTakeTheKindOfTheirCode)
{
    // One day short of grown. The same horse is set to 90 further down and the entries are built
    // anew, since the vector holds copies and does not follow the record.
    Horse(89).tail.horse.fedDays = 125;
    Pet(0, ':');
    Pet(1, 'D');
    std::vector<AnimalEntry> entries = Pets();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].descriptionMessage, 24000106);
    EXPECT_EQ(entries[0].growthValue, 0);
    EXPECT_EQ(entries[0].modelCode, '9');
    EXPECT_EQ(entries[0].grownMarks, (std::array<uint8_t, 2>{0, 0}));
    EXPECT_EQ(entries[1].modelKind, 7);
    EXPECT_EQ(entries[1].modelCode, ':');
    EXPECT_EQ(entries[1].descriptionMessage, 24000114);
    // A code outside the table gives kind -1 and model code 0, but the pet keeps its entry.
    // Whoever draws the model has to expect these values.
    EXPECT_EQ(entries[2].modelKind, -1) << "listed, without a model";
    EXPECT_EQ(entries[2].modelCode, 0);

    data.farm.horse.head.age = 90;
    entries = Pets();
    EXPECT_EQ(entries[0].descriptionMessage, 24000107);
    EXPECT_EQ(entries[0].growthValue, 1);
    EXPECT_EQ(entries[0].grownMarks, (std::array<uint8_t, 2>{1, 1}));
}

TEST_F(FriendAnimalTest, PetRowsShowGrownMarksTheFedGaugeAndHideRowsWithoutEntries)
{
    Horse(89).tail.horse.fedDays = 125;
    Pet(0, ':');
    Pet(1, ';');
    Open();
    Enter(3);
    auto* list = SubWindow<CMenuFriendObj_400_Pet>(0);
    ASSERT_NE(list, nullptr);
    const auto& rows = list->GetRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[2]->IsActive());
    EXPECT_FALSE(rows[3]->IsActive());
    EXPECT_FALSE(rows[4]->IsActive());
    // The gauge reaches full width at 250 fed days, so 125 give one half.
    EXPECT_FLOAT_EQ(rows[0]->GetModel()->GetNode(30)->m_scale.x(), 0.5f);
    EXPECT_TRUE(pel::IsNodeVisible(rows[0]->GetModel()->GetNode(6), false));
    EXPECT_TRUE(pel::IsNodeVisible(rows[0]->GetModel()->GetNode(8), false));
}

TEST_F(FriendAnimalTest, ATapInTheFrameTheListsStateCameInIsIgnored)
{
    Barn(0, true, 40, 0, 0);
    Barn(1, false, 40, 0, 0);
    Open();
    Enter(2);
    CMenuFriendObj_300_Animal* list = AnimalList();
    CUIWindowObj* row = list->GetRows()[1];
    // Sends the opening event again, which gives the list its state anew without a frame having
    // run. The direct call to OnEvent then arrives in exactly the gap where a tap must be ignored;
    // after one frame the same call opens the description.
    CUIWindowObj::SendEventTo(list, Top(), 2, 0, true, 0, 0);
    ASSERT_TRUE(list->HasState());
    list->OnEvent(row, FriendEvent::kAnimalTapped, 0);
    EXPECT_FALSE(AnimalDesc()->IsActive()) << "the state has not run yet";
    Frame();
    list->OnEvent(row, FriendEvent::kAnimalTapped, 0);
    EXPECT_TRUE(AnimalDesc()->IsActive());
    EXPECT_EQ(AnimalDesc()->GetEntry(), &list->GetEntries()[1]);
    EXPECT_FALSE(list->HasState());
}

TEST_F(FriendAnimalTest, TheStickTurnsTheModelADegreeAFrameAndTheYawWraps)
{
    Barn(0, true, 40, 0, 0);
    Open();
    Enter(2);
    Press(pel::kPadDecide);
    Frames(15);
    CMenuFriendObj_310_AnimalDesc* desc = AnimalDesc();
    ASSERT_TRUE(desc->IsActive());
    EXPECT_FLOAT_EQ(desc->GetYaw(), CMenuFriendObj_310_AnimalDesc::kStartYaw);
    const float dt = 1.0f / 60.0f;
    float lowest = 10.0f;
    float highest = -1.0f;
    // A light tilt, while the last step below uses the full -1. Both move the model by one step a
    // frame, so the tilt gives the direction and not the speed. UpdateOpened is called directly to
    // count steps exactly.
    Pad().SetAxis(1, 0.3f);
    for (int n = 0; n < 360; ++n) {
        desc->UpdateOpened(dt);
        lowest = std::min(lowest, desc->GetYaw());
        highest = std::max(highest, desc->GetYaw());
        if (n == 179) {
            // After 180 steps of one degree the yaw is half a turn away. Because it wraps, turning
            // either way would end at this same angle; the direction is settled by the single step
            // at the end, which lowers the yaw for a negative tilt.
            EXPECT_NEAR(desc->GetYaw(), CMenuFriendObj_310_AnimalDesc::kStartYaw - 3.14159265f, 1e-3f);
        }
    }
    EXPECT_NEAR(desc->GetYaw(), CMenuFriendObj_310_AnimalDesc::kStartYaw, 1e-3f);
    // With the upper bound below, this shows that the wrap happens inside the update: over a full
    // turn the yaw stays between zero and kFullTurn and is never left outside for a later frame to
    // correct.
    EXPECT_GT(lowest, 0.0f);
    EXPECT_LT(highest, CMenuFriendObj_310_AnimalDesc::kFullTurn);
    Pad().SetAxis(1, -1.0f);
    desc->UpdateOpened(dt);
    EXPECT_NEAR(desc->GetYaw(), CMenuFriendObj_310_AnimalDesc::kStartYaw - CMenuFriendObj_310_AnimalDesc::kYawStep,
                1e-3f);
    Pad().SetAxis(1, 0.0f);
}

TEST_F(FriendAnimalTest, TheDrawHookShiftsThePetCameraByItemNineAndPutsThePreviousCameraBack)
{
    Barn(0, true, 40, 0, 0);
    Pet(0, 'D');
    Open();
    Enter(2);
    Press(pel::kPadDecide);
    Frames(15);
    CMenuFriendObj_310_AnimalDesc* desc = AnimalDesc();
    ASSERT_TRUE(desc->IsActive());
    CRMenuPetCamera* camera = desc->GetCamera();
    pel::CUICamera* before = pel::currentUICamera;
    const pel::CBone* item = desc->GetModel()->GetNode(CMenuFriendObj_310_AnimalDesc::kModelItem);
    ASSERT_NE(item, nullptr);
    desc->DrawModel();
    // The hook switches the current UI camera for its own drawing. If it did not put the old one
    // back, the windows drawn after it would use the pet camera.
    EXPECT_EQ(pel::currentUICamera, before);
    CRMenuChara* chara = desc->GetModels()->FindByCharaId('H');
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(camera->targetModel, chara);
    float scale = 1.0f;
    Eigen::Vector3f offset = Eigen::Vector3f::Zero();
    LookupMenuCharaPose('H', scale, offset);
    const float x = item->m_world(0, 3);
    const float y = item->m_world(1, 3);
    EXPECT_NE(x, 0.0f);
    // The shift is the pose's offset less the item's place, scaled by the camera's width. The
    // height below adds the item's y instead of taking it away, so the two signs differ and must
    // not be made alike.
    EXPECT_FLOAT_EQ(camera->m_offsetX, (offset.x() - x) * static_cast<float>(camera->m_width) * 1.8f);
    EXPECT_FLOAT_EQ(camera->m_offsetY, (offset.y() - 0.23f + y) * static_cast<float>(camera->m_height) * 8.0f);
    EXPECT_FLOAT_EQ(chara->GetWorld()(0, 3), 0.0f) << "drawn at the origin of the item's turned frame";

    // Hidden, nothing is drawn.
    camera->targetModel = nullptr;
    desc->SetItemVisible(CMenuFriendObj_310_AnimalDesc::kModelItem, false);
    desc->DrawModel();
    EXPECT_EQ(camera->targetModel, nullptr);
}

TEST_F(FriendAnimalTest, APetWithACodeOutsideTheTableIsListedAndDrawsNoModel)
{
    Pet(0, 'D');
    Open();
    Enter(3);
    Press(pel::kPadDecide);
    Frames(15);
    CMenuFriendObj_310_AnimalDesc* desc = AnimalDesc();
    ASSERT_TRUE(desc->IsActive());
    // With no model for the code the collection stays empty, and the draw hook has to cope with
    // finding nothing. The description opens all the same.
    EXPECT_EQ(desc->GetModels()->GetCount(), 0);
    desc->DrawModel();
    EXPECT_EQ(desc->GetCamera()->targetModel, nullptr);
}

TEST_F(FriendAnimalTest, APregnantSheepShowsItsBreedsFrameOfThePregnancyStrip)
{
    Barn(0, false, 30, 0, 1).tail.farm.pregnant = 1;
    Barn(1, false, 30, 0, 0);
    Open();
    Enter(2);
    const auto& rows = AnimalList()->GetRows();
    pel::CMeshDraw* mesh = rows[0]->GetModel()->GetNode(30)->m_meshes.front();
    // A strip of four frames; the cursor's move refills the rows.
    mesh->m_uvExtent[0] = 0.25f;
    Press(pel::kPadDown);
    EXPECT_TRUE(pel::IsNodeVisible(rows[0]->GetModel()->GetNode(29), false));
    EXPECT_FALSE(pel::IsNodeVisible(rows[1]->GetModel()->GetNode(29), false));
    ASSERT_GT(mesh->m_uvExtent[0], 0.0f);
    // The shift is the frame times the width of one frame. This sheep of breed 1 takes frame 2, so
    // 2 * 0.25 = 0.5. Material 11 is item 30, by its place in the layout's mesh list.
    EXPECT_FLOAT_EQ(Param(rows[0], 11, pel::CUIShopModel::kUTrans), 2.0f * mesh->m_uvExtent[0]);
    // The frame is set in the entry even for the sheep that is not pregnant: breed 0 gives 1.
    // Whether the strip is seen depends on item 29 alone, so the frame can't serve as the sign of
    // a pregnancy.
    EXPECT_EQ(AnimalList()->GetEntries()[1].pregnancyFrame, 1);
}

} // namespace
} // namespace menufriendtest
