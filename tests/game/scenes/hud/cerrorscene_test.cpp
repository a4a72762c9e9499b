#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/scenes/hud/cerrorscene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "storage/scene/scenefactory.h"
#include "support/memoryarc.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/uiscenelinks.h"
#include "ui/uifixture.h"

namespace noticetest {

using pel::uilayout::Layout;

constexpr float kFrame = 1.0f / 60.0f;

// The conversation window's 48 nodes; node 10 carries the text and the
// clips' frames run at 60 a second.
Layout NoticeLayout()
{
    Layout l;
    for (int i = 0; i < 48; ++i) {
        // Only the label node gets a text node's name; the others are named by index, such as n11.
        const int node = l.AddNode(i == CErrorWindow::kLabelNode ? "pos_txt_DEF_notice" : "n" + std::to_string(i));
        l.AddMesh(node, {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}});
    }
    // The window's clips are ranges of these 150 frames: the one for leaving starts at 120, and
    // the one for appearing takes 30, half a second.
    l.AddAnimation("adv_menu", 0, 150, 0);
    return l;
}

class Texts : public CMessage {
public:
    std::u16string GetText(uint32_t id) override
    {
        const auto it = texts.find(id);
        // An id without an entry gives a text that no test expects, so a wrong message id shows up
        // in the failed comparison and can't pass for an empty label.
        return it != texts.end() ? it->second : u"...?";
    }
    // Sets the base class's language directly. The Korean case calls it before Show, because the
    // label gets its scale while the window is built.
    void SetLanguageIndex(int language) { m_language = language; }
    std::map<uint32_t, std::u16string> texts{
        {27000000, u"No room."},        {27000005, u"Found %s!"},      {28000001, u"something"},
        {29000154, u"a golden tool"},   {29000010, u"a tool"},         {8000066, u"Watering skill up."},
        {7000042, u"It will not move."}, {27000007, u"Taken."},
    };
};

class HeardNotice : public CErrorScene {
public:
    // Records the id and plays nothing. The list belongs to the fixture, and MakeScene sets the
    // pointer before the scene gets its first update.
    void PlaySe(uint32_t id) override { heard->push_back(id); }
    std::vector<uint32_t>* heard = nullptr;
};

struct Opened {
    int task;
    int param;
    bool createNow;
    // Lets a test compare the whole list of fade requests at once, which checks their number as
    // well as their contents.
    bool operator==(const Opened&) const = default;
};

class NoticeTest : public uitest::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CErrorWindow::kModelName, 0, NoticeLayout().Build()));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        s_test = this;
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        pel::RegisterSceneTask(CErrorScene::kTaskId, &NoticeTest::MakeScene);
        tasks = std::make_unique<pel::CTaskMng>();
        // The main game's overlay fade makes the task once the field has
        // dimmed; here at once.
        GetUiSceneLinks().openSceneWithFade = [](int task, int param, bool createNow) {
            s_test->opened.push_back({task, param, createNow});
            return pel::CTaskMng::CreateTaskWithParam(task, param, 100) != nullptr;
        };
    }
    void TearDown() override
    {
        GetUiSceneLinks().openSceneWithFade = nullptr;
        // The tasks go first, while the factory, s_test, the sound list and the archive they may
        // use still exist; the rest is then undone down to the base fixture.
        tasks.reset();
        pel::UnregisterSceneTask(CErrorScene::kTaskId);
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
        s_test = nullptr;
        arc.reset();
        pel::DestroyArcMng();
        UITest::TearDown();
    }
    // The registered factory takes no arguments, so it links the new scene to the fixture through
    // s_test. The task manager gets the scene; the fixture keeps a plain pointer to look into it.
    static pel::CTask* MakeScene()
    {
        auto* scene = new HeardNotice();
        scene->heard = &s_test->heard;
        s_test->scene = scene;
        return scene;
    }

    bool Open() const { return pel::CTaskMng::ExistsTask(CErrorScene::kTaskId); }
    // One update with the given buttons, then a sweep that removes ended tasks, so Open() is up to
    // date on return. Clearing the pad afterwards makes each call with a button a fresh press.
    void Frame(uint32_t pressed = 0)
    {
        Pad().SetState(0, pressed, pressed, 0, pressed);
        pel::CTaskMng::UpdateAll(kFrame);
        pel::CTaskMng::Sweep();
        Pad().SetState(0, 0, 0, 0, 0);
    }
    pel::CControllerOld& Pad() { return *peripheral.GetPadState(0); }
    CErrorWindow* Window() const { return scene != nullptr ? scene->GetWindow() : nullptr; }
    std::u16string Text() const
    {
        const CAdvUILabel* label = Window() != nullptr ? Window()->GetLabel() : nullptr;
        // A missing window or label gives this text, so a comparison fails with a message and no
        // null pointer is followed.
        return label != nullptr ? label->m_text : u"(no label)";
    }
    bool NodeShown(int node) const
    {
        // Follows the window and its model without a check, so it may be called only while a
        // notice is open.
        return pel::IsNodeVisible(Window()->GetModel()->GetNode(static_cast<size_t>(node)), false);
    }
    // A notice of that kind and value, built but not yet stepped.
    void Show(int32_t kind, int32_t value)
    {
        // Cleared first, so that a non-null pointer afterwards proves this call made a new scene.
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        scene = nullptr;
        ASSERT_TRUE(StartErrorScene(kind, value));
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(Window(), nullptr);
    }
    void CloseNotice()
    {
        // Presses on every other frame, because the window ignores presses until it has appeared.
        // The 120 frames are two seconds, well past the half second that takes, and they bound the
        // loop if the notice never closes.
        for (int i = 0; i < 120 && Open(); ++i) Frame(i % 2 == 0 ? uint32_t(pel::kPadDecide) : 0u);
        ASSERT_FALSE(Open());
    }

    static inline NoticeTest* s_test = nullptr;
    std::unique_ptr<pel_test::MemoryArc> arc;
    pel::CPeripheral peripheral;
    Texts texts;
    std::unique_ptr<pel::CTaskMng> tasks;
    // Not cleared when the task ends; Show resets it. Read it only while the notice is open.
    HeardNotice* scene = nullptr;
    std::vector<uint32_t> heard;
    std::vector<Opened> opened;
};

TEST(NoticeTables, KindsAndValuesNameTheirMessages)
{
    // Kinds 0 to 4 and 7 to 9 give 27000000 plus the kind, and 10 has an id of its own. Kinds 5
    // and 6 need a value to name a message, so here they give the same fallback, 28000001, as the
    // unknown kinds 11 and -1.
    const std::pair<int32_t, int32_t> kinds[] = {{0, 27000000}, {1, 27000001}, {2, 27000002}, {3, 27000003},
                                                 {4, 27000004}, {5, 28000001}, {6, 28000001}, {7, 27000007},
                                                 {8, 27000008}, {9, 27000009}, {10, 7000042}, {11, 28000001},
                                                 {-1, 28000001}};
    for (const auto& [kind, message] : kinds) EXPECT_EQ(CErrorWindow::MessageOfKind(kind), message) << kind;
    // From 5 to 45 in steps of eight the id is 29000000 plus twice the value: 13 gives 29000026.
    // Value 88 breaks the pattern with 29000154, and the last three check the fallback.
    const std::pair<int32_t, int32_t> names[] = {{5, 29000010},  {13, 29000026}, {21, 29000042}, {29, 29000058},
                                                 {37, 29000074}, {45, 29000090}, {88, 29000154}, {6, 28000001},
                                                 {-1, 28000001}, {0, 28000001}};
    for (const auto& [value, message] : names) EXPECT_EQ(CErrorWindow::FoundToolName(value), message) << value;
    // Each family spans eight values, so the id is 8000062 plus value / 8: 37 / 8 is 4, which
    // gives 8000066. Places 4 and 7 within a block are gaps, as 36 and 39 show, and from 48 on
    // there is no family.
    const std::pair<int32_t, int32_t> families[] = {
        {0, 8000062},  {3, 8000062},  {4, 28000001},  {5, 8000062},  {7, 28000001}, {8, 8000063},
        {14, 8000063}, {16, 8000064}, {24, 8000065},  {30, 8000065}, {32, 8000066}, {36, 28000001},
        {37, 8000066}, {38, 8000066}, {39, 28000001}, {40, 8000067}, {46, 8000067}, {47, 28000001},
        {48, 28000001}, {-1, 28000001}, {103, 28000001},
    };
    for (const auto& [value, message] : families) {
        EXPECT_EQ(CErrorWindow::ToolFamilyMessage(value), message) << value;
    }
}

TEST_F(NoticeTest, TheLabelShowsTheKindsText)
{
    struct Case {
        int32_t kind;
        int32_t value;
        std::u16string text;
    };
    // Kind 5 puts the tool's name into the found text: 88 names 29000154, "a golden tool". An
    // unknown value such as 6 still fills the sentence with "something", while -1 skips the
    // sentence and shows the bare fallback.
    const Case cases[] = {
        {5, 88, u"Found a golden tool!"},
        {5, 6, u"Found something!"},
        {5, -1, u"something"},
        {6, 32, u"Watering skill up."},
        {6, 38, u"Watering skill up."},
        {6, 36, u"something"},
        {6, 39, u"something"},
        {6, -1, u"something"},
        {10, -1, u"It will not move."},
        {0, -1, u"No room."},
    };
    for (const Case& c : cases) {
        Show(c.kind, c.value);
        EXPECT_EQ(Text(), c.text) << c.kind << " " << c.value;
        // Each case must close its notice, since a request made while one is open builds no new
        // window.
        CloseNotice();
    }
    // An archive text's conversions beyond the one argument write nothing.
    texts.texts[27000005] = u"%s and %s";
    Show(5, 88);
    EXPECT_EQ(Text(), u"a golden tool and ");
    CloseNotice();
}

TEST_F(NoticeTest, TheWindowIsTheConversationLayoutWithoutItsOtherParts)
{
    Show(7, -1);
    CErrorWindow* window = Window();
    ASSERT_NE(window->GetModel(), nullptr);
    EXPECT_EQ(window->GetModel()->m_drawPriority, CErrorWindow::kPriority);
    // Node 10, the label's own, is hidden as well, because the notice has not been stepped yet. It
    // shows once the window waits for a press.
    for (int node : {0, 2, 13, 16, 31, 46, 47, 10}) EXPECT_FALSE(NodeShown(node)) << node;
    for (int node : {1, 4, 8, 11}) EXPECT_TRUE(NodeShown(node)) << node;
    pel::CUIShopModel* model = window->GetModel();
    ASSERT_NE(model->FindClip("Appear"), nullptr);
    EXPECT_TRUE(model->FindClip("Appear")->running);
    EXPECT_TRUE(model->FindClip("Repeatr")->loop);
    EXPECT_FALSE(model->FindClip("Leaver")->loop);
    EXPECT_FLOAT_EQ(model->FindClip("Leaver")->start, 120.0f);
    const CAdvUILabel* label = window->GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->IsClipEnabled());
    const float plainScale = label->m_textScaleY;
    // The task's parameter stays 0 for kind 7: the kind and value travel in the scene's pending
    // pair, not through the fade link.
    EXPECT_EQ(opened, (std::vector<Opened>{{CErrorScene::kTaskId, 0, false}}));
    CloseNotice();
    texts.SetLanguageIndex(CErrorWindow::kKoreanLanguage);
    Show(7, -1);
    ASSERT_NE(Window()->GetLabel(), nullptr);
    EXPECT_FLOAT_EQ(Window()->GetLabel()->m_textScaleY, plainScale * 1.1f);
}

TEST_F(NoticeTest, APressDuringAppearIsIgnoredAndTheNextOneLeavesForOneUpdate)
{
    Show(0, -1);
    Frame(pel::kPadDecide);
    EXPECT_EQ(heard, (std::vector<uint32_t>{SE_WINDOW_OPEN}));
    EXPECT_EQ(Window()->GetStep(), CErrorWindow::kStepAppear);
    // Every press while "Appear" runs: nothing happens.
    int frames = 1;
    while (Window()->GetStep() == CErrorWindow::kStepAppear && frames < 100) {
        Frame(frames % 2 == 0 ? pel::kPadDecide : pel::kPadCancel);
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 0.5f, 3 * kFrame) << "30 frames of the clip";
    EXPECT_EQ(Window()->GetStep(), CErrorWindow::kStepWait);
    // Still the opening sound alone: the ignored presses made no sound either.
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_TRUE(NodeShown(10));
    EXPECT_TRUE(Window()->GetModel()->FindClip("Repeatr")->running);
    EXPECT_FALSE(Window()->GetModel()->FindClip("Appear")->running);
    // A second and a half without a press, to show that no timer closes the notice.
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_TRUE(Open()) << "it waits for a press";

    Frame(pel::kPadCancel);
    EXPECT_EQ(Window()->GetStep(), CErrorWindow::kStepLeave);
    // Closing plays the same sound as opening, so the id is expected twice.
    EXPECT_EQ(heard, (std::vector<uint32_t>{SE_WINDOW_OPEN, SE_WINDOW_OPEN}));
    EXPECT_TRUE(Window()->GetModel()->FindClip("Leaver")->running);
    EXPECT_FALSE(NodeShown(8));
    EXPECT_TRUE(Window()->IsLabelShown());
    // The task doesn't wait for the leaving clip to play out: one update after the press it is
    // gone.
    Frame();
    EXPECT_FALSE(Open()) << "the task ends the next update";
}

TEST_F(NoticeTest, ANoticeAskedForWhileOneIsOpenOnlyReplacesThePendingPair)
{
    Show(6, 32);
    HeardNotice* first = scene;
    Frame();
    // The call reports success although it builds nothing, because a notice is already up.
    EXPECT_TRUE(StartErrorScene(9, 4));
    EXPECT_EQ(scene, first) << "no second scene";
    EXPECT_EQ(opened.size(), 1u) << "no second fade";
    EXPECT_EQ(CErrorScene::GetPendingKind(), 9);
    EXPECT_EQ(CErrorScene::GetPendingValue(), 4);
    EXPECT_EQ(Text(), u"Watering skill up.") << "the open notice keeps its text";
    CloseNotice();
    // The next notice is built from the pair.
    texts.texts[27000009] = u"Too many placed.";
    StartErrorScene(9, -1);
    EXPECT_EQ(Text(), u"Too many placed.");
}

TEST_F(NoticeTest, WithoutAMainGameNothingOpens)
{
    GetUiSceneLinks().openSceneWithFade = nullptr;
    EXPECT_FALSE(StartErrorScene(0, -1));
    EXPECT_FALSE(Open());
    // The kind is pending even though the call returned false.
    EXPECT_EQ(CErrorScene::GetPendingKind(), 0);
}

TEST_F(NoticeTest, OnlyTheTasksOwnDrawShowsTheWindow)
{
    Show(0, -1);
    // Forty frames take the window past its 30 frames of appearing, so it is fully up when the
    // draws are counted.
    for (int i = 0; i < 40; ++i) Frame();
    ASSERT_EQ(Window()->GetStep(), CErrorWindow::kStepWait);
    hd->GetLog().Clear();
    // The overlay pass must add no draw of its own, or the window would be drawn twice.
    scene->RenderOverlay();
    EXPECT_TRUE(hd->GetLog().Draws().empty());
    scene->Draw();
    EXPECT_FALSE(hd->GetLog().Draws().empty());
}

} // namespace noticetest
