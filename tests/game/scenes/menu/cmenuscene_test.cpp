// The field menu through task 1000: opening on the start page's tab, the
// tab changes by pad and touch, closing, the pages made at each opening,
// the key repeat, the drawing passes, the tab icons, the tree page and the
// option title window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/menu/cmenuscene.h"
#include "game/scenes/menu/cmenutreepage.h"
#include "game/scenes/menu/coptiontitlewidow.h"
#include "game/scenes/menu/startmenuscene.h"
#include "game/scenes/scenerunner.h"
#include "game/talk/cadvuilabel.h"
#include "platform/gfx/headless.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuibutton.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"

namespace menuscenetest {
namespace {

using scenerunner::Layout;

// Message ids of the titles by tab. They do not run in order: tab 2 has 17000012 and tab 4 has
// 17000010.
constexpr int32_t kTitles[CMenuScene::kTabCount] = {17000008, 17000009, 17000012, 17000011,
                                                     17000010, 17000013, 17000014};

// The menu layout: the anchors under the root with one other child among
// them, the title node, the glyph nodes 14 and 15 and the arrows 17 and 19.
Layout MenuLayout()
{
    // Nodes are numbered as they are added, and the tests and the menu use those numbers. The root
    // is 0, the anchors with the extra node take 1 to 8, the text node is 9 and the four fillers
    // are 10 to 13, so the glyphs land on 14 and 15 and the arrows on 17 and 19. A node added in
    // between would shift all that follow.
    Layout l;
    const int root = l.AddNode("menu_root");
    const auto quad = [&l](int node, float half) { l.AddMesh(node, {-half, -half, 0}, {half, half, 0}, {{"BaseAlpha", {1.0f}}}); };
    for (int i = 0; i < CMenuScene::kTabCount; ++i) {
        // The extra child makes the anchors' numbers uneven: the third anchor is node 4 and not 3,
        // so counting on from the first anchor would hang an icon on the wrong node.
        if (i == 2) l.AddNode("pos_frame_a", root);
        l.AddNode("pos_icon_0" + std::to_string(i + 1), root, {static_cast<float>(i - 3) * 2.0f, 3.0f, 0.0f});
    }
    l.AddNode("pos_txt_K1_icon", root);
    for (int i = 10; i <= 13; ++i) l.AddNode("n" + std::to_string(i), root);
    quad(l.AddNode("glyph_prev", root), 0.2f);
    quad(l.AddNode("glyph_next", root), 0.2f);
    l.AddNode("n16", root);
    quad(l.AddNode("arrow_next", root, {8.0f, -3.0f, 0.0f}), 0.4f);
    l.AddNode("n18", root);
    quad(l.AddNode("arrow_prev", root, {-8.0f, -3.0f, 0.0f}), 0.4f);
    return l;
}

// The icon atlas cell: the normal and selected looks and the touch node 4.
Layout IconLayout()
{
    // The root is node 0, the two looks are 1 and 2, the filler is 3 and the touch node is 4. The
    // offsets start at zero, so the values a test finds later were set by the icon.
    Layout l;
    const int root = l.AddNode("icon_root");
    const std::vector<pel::uilayout::Parameter> uv = {{"UTrans", {0.0f}}, {"VTrans", {0.0f}}, {"BaseAlpha", {1.0f}}};
    l.AddMesh(l.AddNode("icon_normal", root), {-0.4f, -0.4f, 0}, {0.4f, 0.4f, 0}, uv);
    // Names the material of the mesh added just before, so it has to follow that mesh directly.
    l.NameLastMaterial("mat_icon");
    l.AddMesh(l.AddNode("icon_select", root), {-0.4f, -0.4f, 0}, {0.4f, 0.4f, 0}, uv);
    l.NameLastMaterial("mat_icon_select");
    l.AddNode("icon_n3", root);
    l.AddMesh(l.AddNode("icon_touch", root), {-0.4f, -0.4f, 0}, {0.4f, 0.4f, 0}, {{"BaseAlpha", {1.0f}}});
    return l;
}

// What a test page answers, set by the test for each tab. The defaults describe a page that lets
// the menu do as it likes.
struct PageFlags {
    bool canLeave = true;
    bool wantsClose = false;
    bool subWindow = false;
    // As the rucksack and tool pages do when they go.
    bool menuRepeatOnDelete = false;
};

// The record belongs to the fixture and not to the pages, because some pages are deleted when the
// menu closes and their calls are read afterwards.
struct PageRecord {
    std::vector<std::string> calls;
    std::array<PageFlags, CMenuScene::kTabCount> flags{};
    std::array<int, CMenuScene::kTabCount> draws{};
    std::array<int, CMenuScene::kTabCount> updates{};
};

// The page maker is a plain function pointer and cannot carry the record with it, so the pages
// reach it through this global.
PageRecord* g_pages = nullptr;

class MenuTestPage : public CMenuScene::CMenuBase {
public:
    using CMenuBase::CMenuBase;
    // Noting the destructor lets a test count deletions. With its flag set the page also puts the
    // menu's repeat values, 24 and 2, on the pad while it goes, which would overwrite a value
    // restored too early.
    ~MenuTestPage() override
    {
        Note("~");
        if (Flags().menuRepeatOnDelete) {
            if (pel::CPeripheral* p = pel::CPeripheral::GetInstance()) {
                p->GetPadState(0)->SetKeyRepeatDelay(24);
                p->GetPadState(0)->SetKeyRepeatInterval(2);
            }
        }
    }
    void Build() override { Note("Build"); }
    // Updates and draws come frame after frame, so they are counted by tab and kept out of the
    // call list, where a test compares exact sequences.
    void Update(float) override { ++g_pages->updates[static_cast<size_t>(m_tab)]; }
    void Draw(pel::CContext&, const pel::geom::Camera&) override { ++g_pages->draws[static_cast<size_t>(m_tab)]; }
    void OnSelect() override { Note("OnSelect"); }
    void OnDeselect() override { Note("OnDeselect"); }
    void OnShown() override { Note("OnShown"); }
    void OnInputDeviceChanged() override { Note("OnInputDeviceChanged"); }
    void Close() override { Note("Close"); }
    bool CanLeave() override { return Flags().canLeave; }
    bool WantsClose() override { return Flags().wantsClose; }
    bool IsSubWindowOpen() override { return Flags().subWindow; }
    void OnEvent(int event, int a, int b) override
    {
        char text[48];
        // The event is written in hex without a prefix, so the text to expect looks like "3
        // OnEvent 41f00005 0 0".
        std::snprintf(text, sizeof text, "OnEvent %x %d %d", static_cast<unsigned>(event), a, b);
        Note(text);
    }

private:
    // Needs g_pages to be set, unlike Note, and the destructor calls it too. The global may
    // therefore be cleared only once the pages are gone.
    PageFlags& Flags() const { return g_pages->flags[static_cast<size_t>(m_tab)]; }
    void Note(const std::string& call) const
    {
        if (g_pages != nullptr) g_pages->calls.push_back(std::to_string(m_tab) + " " + call);
    }
};

std::unique_ptr<CMenuScene::CMenuBase> MakeTestPage(CMenuScene& scene, pel::CUIModel* model, int tab)
{
    return std::make_unique<MenuTestPage>(&scene, model, tab);
}

// The main game's fade: it makes the task at once and counts the calls.
class MenuTestGame : public CTaskMainGame {
public:
    pel::CTask* OpenSceneWithFade(int32_t taskId, int32_t param, bool createNow, bool drawQuad) override
    {
        // All four arguments are kept as given, although createNow has no effect on the task here,
        // so a test can check what the menu asked for.
        calls.push_back({taskId, param, createNow, drawQuad});
        return pel::CTaskMng::CreateTaskWithParam(taskId, param, 100);
    }
    struct Call {
        int32_t taskId;
        int32_t param;
        bool createNow;
        bool drawQuad;
    };
    std::vector<Call> calls;
};

class MenuSceneTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        AddLayout("menu.zem", MenuLayout());
        AddLayout("menu_icon.zem", IconLayout());
        LoadLayouts();
        for (int i = 0; i < CMenuScene::kTabCount; ++i) {
            // Each title ends in its tab's digit, so the text on the label tells which tab set it.
            // A single character is enough for tabs 0 to 6.
            texts->texts[static_cast<uint32_t>(kTitles[i])] = u"title " + std::u16string(1, char16_t(u'0' + i));
        }
        // The record and the maker are in place before the menu is constructed, because the
        // constructor already makes those pages that last as long as the menu.
        g_pages = &pages;
        CMenuScene::SetPageMaker(&MakeTestPage);
        CMenuSceneTask::RegisterSceneTask();
        CTaskMainGame::SetInstance(&mainGame);
        menu = new CMenuScene();
    }
    void TearDown() override
    {
        // The task is removed before the scene it runs, and deleting the scene deletes its pages.
        // The maker and the record are cleared after that, since the page destructors still write
        // to the record.
        pel::CTaskMng::KillTasksById(CMenuScene::kTaskId);
        pel::CTaskMng::Sweep();
        delete CMenuScene::GetInstance();
        CTaskMainGame::SetInstance(nullptr);
        pel::UnregisterSceneTask(CMenuScene::kTaskId);
        CMenuScene::SetPageMaker(nullptr);
        g_pages = nullptr;
        SceneRunner::TearDown();
    }

    // Opens the menu on the page and runs its first frame.
    void Open(int32_t page)
    {
        // The task must be alive before a frame is run. Calls and sounds of the opening are
        // dropped, so the lists a test reads start after the first frame. An assert that fails in
        // this helper returns from the helper only, and the test goes on.
        StartMenuScene(page);
        ASSERT_TRUE(Alive(CMenuScene::kTaskId));
        Frame();
        pages.calls.clear();
        sound.plays.clear();
    }
    bool MenuOpen() const { return Alive(CMenuScene::kTaskId); }
    // Cuts off the tab digit and the space, so "3 Close" matches "Close". This works because tab
    // numbers have one digit.
    std::vector<std::string> CallsOf(const std::string& call) const
    {
        std::vector<std::string> out;
        for (const std::string& c : pages.calls) {
            if (c.size() > 2 && c.substr(2) == call) out.push_back(c);
        }
        return out;
    }
    std::u16string Title() const { return menu->GetTitleLabel()->m_text; }
    // The screen point of a node of the menu's models.
    std::pair<int, int> ScreenOf(const pel::CBone* node) const
    {
        // Projects the translation column of the node's world matrix with the scene's camera, so
        // the matrix has to be up to date: a touch point is asked for after a frame has run.
        Eigen::Vector4f at;
        camera.WorldToScreen(at, node->m_world.block<3, 1>(0, 3));
        return {static_cast<int>(at.x()), static_cast<int>(at.y())};
    }
    // Node 4 is the icon's touch node, which lies in the middle of its mesh, so the point hits the
    // icon.
    std::pair<int, int> IconPoint(int tab) const { return ScreenOf(menu->GetTabIcon(tab).model->GetNode(4)); }
    CRUIBaseScene* Task() const { return dynamic_cast<CRUIBaseScene*>(pel::CTaskMng::FindTask(CMenuScene::kTaskId)); }

    PageRecord pages;
    MenuTestGame mainGame;
    CMenuScene* menu = nullptr;
};

TEST_F(MenuSceneTest, EachStartPageOpensItsTabAndASecondCallOnlyStoresThePage)
{
    // Pairs of start page and tab. Page 9 is outside the known pages and falls back to tab 3, as
    // page 0 does.
    const std::pair<int32_t, int> cases[] = {{0, 3}, {1, 1}, {2, 4}, {3, 2}, {4, 6}, {5, 0}, {9, 3}};
    for (const auto& [page, tab] : cases) {
        mainGame.calls.clear();
        Open(page);
        ASSERT_EQ(mainGame.calls.size(), 1u) << page;
        EXPECT_EQ(mainGame.calls[0].taskId, 1000);
        EXPECT_EQ(mainGame.calls[0].param, 0);
        EXPECT_FALSE(mainGame.calls[0].createNow);
        EXPECT_TRUE(mainGame.calls[0].drawQuad);
        EXPECT_EQ(menu->GetTab(), tab) << page;
        ASSERT_NE(menu->GetCurrentPage(), nullptr);
        EXPECT_EQ(menu->GetCurrentPage()->GetTab(), tab);
        EXPECT_EQ(Title(), texts->texts[static_cast<uint32_t>(kTitles[tab])]) << page;

        // Asks for a page other than the open one, so a menu that did react would be seen by its
        // tab. The value is stored, but there is no second scene call and the tab stays.
        StartMenuScene(page == 4 ? 5 : 4);
        EXPECT_EQ(mainGame.calls.size(), 1u) << "the menu already runs";
        EXPECT_EQ(GetMenuStartPage(), page == 4 ? 5 : 4);
        EXPECT_EQ(menu->GetTab(), tab);

        // The menu is closed in each round, since otherwise the next Open would find it running
        // and only store its page.
        menu->RequestClose();
        Frame();
        EXPECT_FALSE(MenuOpen()) << page;
    }
}

// The menu's layout goes to the release thread with the scene: the title's
// font node and the tab icons come off it first (the tests' hook fails a
// hand-over that finds one), over thirty whole lives of the menu.
TEST_F(MenuSceneTest, ThirtyMenusOpenedClosedAndDeletedLeaveNothingInTheirLayout)
{
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        // The remainder goes through start pages 0 to 5, five times each.
        Open(round % 6);
        menu->RequestClose();
        Frame();
        ASSERT_FALSE(MenuOpen());
        ASSERT_NE(menu->GetTitleLabel(), nullptr);
        ASSERT_NE(menu->GetTitleLabel()->m_fontNode->GetParent(), nullptr) << "the title hangs in the layout";
        // The scene is a single instance, so the old one is deleted before the next is
        // constructed, and `menu` is replaced because the helpers and the next round use it.
        delete menu;
        menu = new CMenuScene();
    }
}

TEST_F(MenuSceneTest, TheTabsWrapWithThePageSoundThePageCallsAndTheTitle)
{
    // Start page 4 opens tab 6, the last one, so a single step forward has to wrap to tab 0 and a
    // step back from there to tab 6.
    Open(4);
    ASSERT_EQ(menu->GetTab(), 6);
    Press(pel::kPadR1);
    EXPECT_EQ(menu->GetTab(), 0);
    EXPECT_EQ(sound.plays, (std::vector<scenerunner::RecordedSound::Played>{{SE_PAGE_CHANGE, 2}}));
    // The old page is deselected before the new one is selected, and shown comes last. The full
    // list is compared, so no other page may be called.
    EXPECT_EQ(pages.calls, (std::vector<std::string>{"6 OnDeselect", "0 OnSelect", "0 OnShown"}));
    EXPECT_EQ(menu->GetPreviousPage(), menu->GetPage(6));
    EXPECT_EQ(Title(), u"title 0");

    // The same interface sound waits a few frames before it plays again.
    Frames(10);
    pages.calls.clear();
    sound.plays.clear();
    Press(pel::kPadL1);
    EXPECT_EQ(menu->GetTab(), 6);
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{SE_PAGE_CHANGE});
    EXPECT_EQ(pages.calls, (std::vector<std::string>{"0 OnDeselect", "6 OnSelect", "6 OnShown"}));
    EXPECT_EQ(Title(), u"title 6");

    Press(pel::kPadL1 | pel::kPadR1);
    EXPECT_EQ(menu->GetTab(), 0) << "both bits: the next tab";
}

TEST_F(MenuSceneTest, TouchingTheTabIconsChangesTabsAndTheCurrentOneReachesOnlyThePage)
{
    Open(0);
    ASSERT_EQ(menu->GetTab(), 3);
    // A tap takes two frames: the finger is down in the first and lifted in the second.
    Frame({0, {}, IconPoint(3)});
    Frame();
    EXPECT_TRUE(sound.plays.empty());
    // The event of an icon is 0x41f00002 plus its tab, so tab 3 gives 41f00005 and tab 5 gives
    // 41f00007. The current tab's icon changes nothing and makes no sound, but its page still
    // receives the event.
    EXPECT_EQ(pages.calls, std::vector<std::string>{"3 OnEvent 41f00005 0 0"});

    pages.calls.clear();
    Frame({0, {}, IconPoint(5)});
    Frame();
    EXPECT_EQ(menu->GetTab(), 5);
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{SE_PAGE_CHANGE});
    // The tab changes first and the event follows, so the newly selected page 5 gets it and not
    // page 3.
    EXPECT_EQ(pages.calls, (std::vector<std::string>{"3 OnDeselect", "5 OnSelect", "5 OnShown", "5 OnEvent 41f00007 0 0"}));

    pages.calls.clear();
    Frame({0, {}, ScreenOf(menu->GetLayoutModel()->GetNode(17))});
    Frame();
    EXPECT_EQ(menu->GetTab(), 6) << "the next-tab arrow";
    Frame({0, {}, ScreenOf(menu->GetLayoutModel()->GetNode(19))});
    Frame();
    EXPECT_EQ(menu->GetTab(), 5) << "the previous-tab arrow";
}

TEST_F(MenuSceneTest, APageThatCannotBeLeftHoldsCancelTheTabBitsAndTheTouchTargets)
{
    Open(0);
    pages.flags[3].canLeave = false;
    // Tries each way out while the page refuses: cancel, the two tab buttons, and a tap on another
    // icon. Every input gets a second frame, so that one taking effect late would be noticed as
    // well.
    for (const scenerunner::FrameInput& in :
         {scenerunner::FrameInput{pel::kPadCancel, {}, std::nullopt}, scenerunner::FrameInput{pel::kPadR1, {}, std::nullopt},
          scenerunner::FrameInput{pel::kPadL1, {}, std::nullopt}, scenerunner::FrameInput{0, {}, IconPoint(1)}}) {
        Frame(in);
        Frame();
        EXPECT_TRUE(MenuOpen());
        EXPECT_EQ(menu->GetTab(), 3);
    }
    EXPECT_TRUE(sound.plays.empty());
    EXPECT_TRUE(pages.calls.empty()) << "the touch targets are off";
    // Not every touch object has a tap button, so those without one are passed over; the rest have
    // to be disabled while the page holds the menu.
    for (const auto& touch : menu->GetTouchMng().GetObjects()) {
        if (touch->GetTapButton() != nullptr) {
            EXPECT_FALSE(touch->GetTapButton()->IsEnabled());
        }
    }

    // Once the page agrees, the same cancel works. All seven pages are told to close, not just the
    // current one.
    pages.flags[3].canLeave = true;
    Press(pel::kPadCancel);
    EXPECT_FALSE(MenuOpen()) << "gone after the update";
    EXPECT_EQ(CallsOf("Close").size(), 7u);
}

// A page that wants to close takes the menu through the usual end, where the seven pages get
// Close. RequestClose ends the menu without telling them.
TEST_F(MenuSceneTest, WantsCloseClosesWithThePagesCloseAndRequestCloseWithout)
{
    Open(0);
    pages.flags[3].wantsClose = true;
    Frame();
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(CallsOf("Close").size(), 7u);

    // The flags belong to the fixture and outlast the menu, so the wish is taken back or the next
    // menu would close in its first frame.
    pages.flags[3].wantsClose = false;
    Open(0);
    menu->RequestClose();
    Frame();
    EXPECT_FALSE(MenuOpen());
    EXPECT_TRUE(CallsOf("Close").empty());
}

TEST_F(MenuSceneTest, ClosingDeletesTheRucksackAndToolPagesAndOpeningMakesThemAgain)
{
    // The rucksack page, tab 2, and the tool page, tab 4, are not made by the constructor but by
    // each opening.
    EXPECT_EQ(menu->GetPage(2), nullptr);
    EXPECT_EQ(menu->GetPage(4), nullptr);
    pages.calls.clear();
    StartMenuScene(1);
    // The expected order of an opening: pages are built first, then all seven are deselected so
    // that they start alike, and only then is the start page selected, shown and told the input
    // device.
    EXPECT_EQ(pages.calls,
              (std::vector<std::string>{"1 Build", "2 Build", "4 Build", "0 OnDeselect", "1 OnDeselect", "2 OnDeselect",
                                        "3 OnDeselect", "4 OnDeselect", "5 OnDeselect", "6 OnDeselect", "1 OnSelect",
                                        "1 OnShown", "1 OnInputDeviceChanged"}));
    const CMenuScene::CMenuBase* diary = menu->GetPage(3);
    Frame();
    pages.calls.clear();
    Press(pel::kPadCancel);
    ASSERT_FALSE(MenuOpen());
    // Deleting page 2 and 4 is seen by their destructor notes, and each must appear once. The
    // diary page is compared by address further down, which shows that it was kept and not made
    // again.
    EXPECT_EQ(std::count(pages.calls.begin(), pages.calls.end(), "2 ~"), 1);
    EXPECT_EQ(std::count(pages.calls.begin(), pages.calls.end(), "4 ~"), 1);
    EXPECT_EQ(std::count(pages.calls.begin(), pages.calls.end(), "1 OnDeselect"), 1) << "the current page";
    EXPECT_EQ(menu->GetPage(2), nullptr);
    EXPECT_EQ(menu->GetPage(4), nullptr);
    EXPECT_EQ(menu->GetPage(3), diary) << "kept";

    pages.calls.clear();
    Open(3);
    EXPECT_NE(menu->GetPage(2), nullptr);
    EXPECT_EQ(menu->GetCurrentPage(), menu->GetPage(2));
    // Going one tab on and back makes page 2 first the previous and then the current page. Closing
    // deletes it, so the current page must turn null, while the previous one may stay because page
    // 3 is kept.
    Press(pel::kPadR1);
    ASSERT_EQ(menu->GetPreviousPage(), menu->GetPage(2));
    Frames(10);
    Press(pel::kPadL1);
    ASSERT_EQ(menu->GetCurrentPage(), menu->GetPage(2));
    Press(pel::kPadCancel);
    EXPECT_EQ(menu->GetCurrentPage(), nullptr) << "no page left behind once deleted";
    EXPECT_EQ(menu->GetPreviousPage(), menu->GetPage(3));
}

TEST_F(MenuSceneTest, TheKeyRepeatIsTheMenusWhileOpenAndWhatItWasAfter)
{
    // The pad has 16 and 2 before, 24 and 2 while the menu is open, and 16 and 2 again after. In
    // the second round the deleted pages set 24 themselves, so the old values have to be put back
    // after the pages are gone.
    for (bool pagesSetRepeat : {false, true}) {
        pages.flags[2].menuRepeatOnDelete = pagesSetRepeat;
        pages.flags[4].menuRepeatOnDelete = pagesSetRepeat;
        EXPECT_EQ(Pad().GetKeyRepeatDelay(), 16u);
        EXPECT_EQ(Pad().GetKeyRepeatInterval(), 2u);
        Open(0);
        EXPECT_EQ(Pad().GetKeyRepeatDelay(), 24u);
        EXPECT_EQ(Pad().GetKeyRepeatInterval(), 2u);
        Press(pel::kPadCancel);
        ASSERT_FALSE(MenuOpen());
        EXPECT_EQ(Pad().GetKeyRepeatDelay(), 16u) << pagesSetRepeat;
        EXPECT_EQ(Pad().GetKeyRepeatInterval(), 2u);
    }
}

TEST_F(MenuSceneTest, RenderClearsTheDepthFirstAndASubWindowMovesTheMenuToTheSecondPass)
{
    Open(0);
    pel::CTexture* depth = pel::GetDevice()->GetDefaultDepth();
    ASSERT_NE(depth, nullptr);
    // The buffer is first filled with 0.5 and 7, values the menu does not use, so finding 1.0 and
    // 0 afterwards proves that the menu cleared both.
    ctx->GetContext()->ClearDepthStencilView(depth->m_depthView, pel::gfx::kClearDepth | pel::gfx::kClearStencil, 0.5f, 7);
    DeviceLog().Clear();
    DrawFrame();
    const std::vector<pel::gfx::headless::Record> records = DeviceLog().Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().call, "ClearDepthStencilView");
    // Flags 3 are the depth and the stencil bit together.
    EXPECT_NE(records.front().detail.find("flags 3"), std::string::npos);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(pel::gfx::headless::ReadSubresource(depth->m_texture, 0, &bytes, nullptr));
    ASSERT_GE(bytes.size(), 4u);
    // The first three bytes are the 24-bit depth, lowest byte first, and all ones stand for 1.0.
    // The fourth byte is the stencil.
    EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16, 0xFFFFFF) << "depth 1.0";
    EXPECT_EQ(bytes[3], 0) << "stencil 0";
    EXPECT_GT(DeviceLog().Count("DrawIndexed"), 0u) << "the layout and the icons";
    EXPECT_EQ(pages.draws[3], 1);

    CRUIBaseScene* task = Task();
    ASSERT_NE(task, nullptr);
    // The overlay pass runs without a sub-window, so the page's draw count has to stay at 1.
    task->RenderOverlay();
    EXPECT_EQ(pages.draws[3], 1) << "pass 1 without a sub-window";

    pages.flags[3].subWindow = true;
    // A frame is run after the flag changes, so the task has seen the sub-window before the passes
    // are drawn.
    Frame();
    DeviceLog().Clear();
    DrawFrame();
    // The count is still the 1 from the earlier draw. The overlay pass then raises it to 2, so the
    // menu is drawn once, in one pass or the other.
    EXPECT_EQ(pages.draws[3], 1) << "nothing of the menu in pass 0";
    EXPECT_EQ(DeviceLog().Count("DrawIndexed"), 0u);
    task->RenderOverlay();
    EXPECT_EQ(pages.draws[3], 2);
    EXPECT_GT(DeviceLog().Count("DrawIndexed"), 0u);
}

TEST_F(MenuSceneTest, TheIconsHangOnTheirAnchorsWithTheirCellsAndSelectedLooks)
{
    for (int i = 0; i < CMenuScene::kTabCount; ++i) {
        // Anchors are checked by name, since the extra child among them would shift a lookup that
        // just counts nodes.
        ASSERT_NE(menu->GetTabAnchor(i), nullptr) << i;
        EXPECT_EQ(menu->GetTabAnchor(i)->GetName(), "pos_icon_0" + std::to_string(i + 1));
        ASSERT_NE(menu->GetTabIcon(i).model, nullptr);
        EXPECT_EQ(menu->GetTabIcon(i).model->GetNode(0)->GetParent(), menu->GetTabAnchor(i));
    }
    // Both looks need the same offsets, or the picture would change when the tab is selected. Tab
    // 0 has its cell at 0.5 and -0.25; tab 2 is checked with another offset, 0.25, so the icons do
    // not all share one cell.
    const pel::CUIModel& options = *menu->GetTabIcon(0).model;
    for (const char* material : {"mat_icon", "mat_icon_select"}) {
        const pel::CMaterial* m = options.FindMaterial(material);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(*pel::FindNamedParameter(m, "UTrans", -1), 0.5f) << material;
        EXPECT_EQ(*pel::FindNamedParameter(m, "VTrans", -1), -0.25f) << material;
    }
    EXPECT_EQ(*pel::FindNamedParameter(menu->GetTabIcon(2).model->FindMaterial("mat_icon"), "UTrans", -1), 0.25f);

    Open(0);
    // Start page 0 opens tab 3, so only that icon shows its selected look, and the normal look is
    // hidden there.
    for (int i = 0; i < CMenuScene::kTabCount; ++i) {
        const SMenuTabIcon& icon = menu->GetTabIcon(i);
        EXPECT_EQ(pel::IsNodeVisible(icon.selectedNode, false), i == 3) << i;
        EXPECT_EQ(pel::IsNodeVisible(icon.normalNode, false), i != 3) << i;
    }

    // An icon created without a layout has no model, and selecting or drawing it must then do
    // nothing.
    SMenuTabIcon empty;
    empty.Create({}, menu->GetTabAnchor(0), 0.0f, 0.0f);
    EXPECT_EQ(empty.model, nullptr);
    empty.SetSelected(true);
    DeviceLog().Clear();
    empty.Draw(*ctx, camera.m_viewProjection, camera.m_view);
    EXPECT_EQ(DeviceLog().Count("DrawIndexed"), 0u);
}

TEST_F(MenuSceneTest, TheGuideOfTheMenuIsReplacedNotStacked)
{
    Open(0);
    CBtnGuide* guide = menu->GetButtonGuide();
    ASSERT_NE(guide, nullptr);
    ASSERT_FALSE(guide->m_types.empty());
    EXPECT_EQ(guide->m_types.front(), CMenuScene::kMenuGuide);
    // The number of guides is taken before the change. If the new guide were put on top instead,
    // the size would grow by one and the old guide would come back later.
    const size_t depth = guide->m_types.size();
    menu->ReplaceGuide(40);
    EXPECT_EQ(guide->m_types.size(), depth);
    EXPECT_EQ(guide->m_types.front(), 40);
}

// A window that notes the events it is given.
std::vector<std::string>* g_treeEvents = nullptr;

// Writes its name and the event in hex to the list while a test has set one. With the global at
// null it stays quiet, which covers windows that outlive the list.
class MenuTreeWindow : public CUIWindowObj {
public:
    MenuTreeWindow(CRUIBaseScene* scene, CUIWindowObj* parent, const SWindowObjDesc& desc, std::string name)
        : CUIWindowObj(scene, parent, desc), m_name(std::move(name))
    {
    }
    void OnEvent(CUIWindowObj*, int32_t event, int32_t) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%s %x", m_name.c_str(), static_cast<unsigned>(event));
        if (g_treeEvents != nullptr) g_treeEvents->push_back(text);
    }

private:
    std::string m_name;
};

std::shared_ptr<CRUIBaseObj> MakeTreeGrandchild(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t)
{
    return std::make_shared<MenuTreeWindow>(scene, parent, SWindowObjDesc{}, "grandchild");
}

std::shared_ptr<CRUIBaseObj> MakeTreeChild(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t)
{
    SWindowObjDesc desc;
    // The child's description makes the grandchild, so the tree is two levels deep and a test can
    // tell an event sent to the whole tree from one sent to the top window only.
    desc.children = {{-1, &MakeTreeGrandchild, 0}};
    return std::make_shared<MenuTreeWindow>(scene, parent, desc, "child");
}

TEST_F(MenuSceneTest, TheTreePageRefreshesActivatesAndOpensOnSelectAndDeactivatesOnDeselect)
{
    std::vector<std::string> events;
    g_treeEvents = &events;
    SWindowObjTree tree;
    tree.entries = {{&MakeTreeChild, 0, true}};
    CMenuTreePage page(menu, menu->GetLayoutModel(), CMenuScene::kTabDiary, tree, 0x40000000);
    page.Build();
    ASSERT_NE(page.GetRoot(), nullptr);
    // Building ends deselected, so the child is told of its state once even though the page was
    // never shown.
    EXPECT_EQ(events, std::vector<std::string>{"child 5"}) << "built deselected";

    events.clear();
    page.OnSelect();
    // Event 6 goes down the whole tree, 5 goes to the child alone, and then the event given to the
    // page's constructor, 0x40000000, goes down the tree again. Event 5 comes both when the page
    // turns active and when it turns inactive.
    EXPECT_EQ(events, (std::vector<std::string>{"child 6", "grandchild 6", "child 5", "child 40000000",
                                                "grandchild 40000000"}));
    EXPECT_TRUE(page.GetRoot()->IsActive());

    events.clear();
    page.OnDeselect();
    EXPECT_EQ(events, std::vector<std::string>{"child 5"});
    // The list is a local of this test, so the global is cleared before the list goes; the page is
    // still alive here.
    g_treeEvents = nullptr;
}

// A scene with default options, so that the title window can be made without a menu page around
// it.
class MenuTitleScene : public CRUIBaseScene {
public:
    MenuTitleScene() : CRUIBaseScene(Options{}) {}
};

TEST_F(MenuSceneTest, TheOptionTitleWindowShowsItsIconOnItsOpenEventAndHidesItOnItsCloseEvent)
{
    MenuTitleScene scene;
    // `made` owns the window and has to live as long as the raw pointer taken from it is used.
    const std::shared_ptr<CRUIBaseObj> made = COptionTitleWidow::Create(&scene, nullptr, 0);
    auto* window = dynamic_cast<COptionTitleWidow*>(made.get());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetModel(), nullptr);
    pel::CBone* icon = window->GetIconNode();
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(pel::IsNodeVisible(icon, false));
    EXPECT_EQ(icon->GetParent(), window->GetModel()->GetNode(7));
    EXPECT_FALSE(pel::IsNodeVisible(window->GetModel()->GetNode(14), false));
    EXPECT_FALSE(pel::IsNodeVisible(window->GetModel()->GetNode(15), false));
    ASSERT_EQ(window->GetWindowLabels().size(), 1u);
    EXPECT_EQ(window->GetWindowLabels()[0]->m_text, u"title 0");
    // The icon's model is the last one the scene got, so it is found at the back of the list. Its
    // offset of 0.5 is the one tab 0's icon has in the menu.
    const pel::CMaterial* iconMaterial = scene.GetModels().back()->GetMaterial(1);
    ASSERT_NE(iconMaterial, nullptr);
    EXPECT_EQ(*pel::FindNamedParameter(iconMaterial, "UTrans", -1), 0.5f);

    // The show event is sent twice, because a window that merely toggled would be hidden again
    // after the second one.
    for (int i = 0; i < 2; ++i) {
        CUIWindowObj::SendEventTo(window, nullptr, COptionTitleWidow::kShowEvent, 0, true, 0, 0);
        EXPECT_TRUE(pel::IsNodeVisible(icon, false)) << i;
        EXPECT_TRUE(window->IsActive()) << i;
    }
    CUIWindowObj::SendEventTo(window, nullptr, COptionTitleWidow::kHideEvent, 0, true, 0, 0);
    EXPECT_FALSE(pel::IsNodeVisible(icon, false));
    EXPECT_FALSE(window->IsActive());
}

} // namespace
} // namespace menuscenetest
