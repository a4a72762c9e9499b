/*
 * Drives the tutorial window through its scene task and checks paging, labels, pictures, sounds
 * and closing. SetUp writes message, layout and picture archives into a temporary loose folder,
 * then installs a main game that opens tasks at once, so a call to OpenTutorial ends in a live
 * scene. Archives load in the background, so the tests alternate frames with Pump, which waits on
 * real time, before they look at the window. Message texts spell their own index, which lets a
 * label prove which message it was filled from. The static helpers read the current window and
 * need one to be open.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/scenerunner.h"
#include "game/scenes/title/tutorial.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "message/msgbuilder.h"
#include "png/pngwriter.h"
#include "render/draw2d/cbitmapfont.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "storage/content/content_fixture.h"
#include "storage/playdata/cplaydata.h"
#include "storage/resource/resourcepath.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"

namespace tutorialtest {

constexpr int kFrench = 2;
constexpr int kJapanese = 0;
// Frames to wait for a clip to play out; the test layouts' animation is 40 frames long, so this
// leaves five to spare.
constexpr int kSettle = 45;

// The main game: records what it is asked to open and opens it at once.
class TutorialGame : public CTaskMainGame {
public:
    // Comparable, so a test can match the whole list of opens and catch an extra one as well as a
    // missing one.
    struct Open {
        int32_t taskId;
        int32_t param;
        bool operator==(const Open&) const = default;
    };
    // The two fade flags are ignored: the task exists as soon as this returns, and no frames have
    // to pass for a fade.
    pel::CTask* OpenSceneWithFade(int32_t taskId, int32_t param, bool, bool) override
    {
        opens.push_back({taskId, param});
        return pel::CTaskMng::CreateTaskWithParam(taskId, param, 100);
    }
    std::vector<Open> opens;
};

// `count` flat nodes with a quad each (colour, alpha and a texture); the
// label nodes are text nodes. The clips run on one 40-frame animation.
pel::uilayout::Layout TutorialLayout(int count, const std::vector<int>& textNodes)
{
    pel::uilayout::Layout l;
    for (int i = 0; i < count; ++i) {
        const bool text = std::find(textNodes.begin(), textNodes.end(), i) != textNodes.end();
        // With text nodes {5, 8, 11}, node 5 becomes "pos_txt_DEF_5" and node 6 becomes "n6".
        const int node = l.AddNode(text ? "pos_txt_DEF_" + std::to_string(i) : "n" + std::to_string(i));
        // The texture name has to match the one SetUp registers for the blank texture.
        l.AddMesh(node, {0, 0, 0}, {1, 1, 0}, {{"BaseColor", {1, 1, 1, 1}}, {"BaseAlpha", {1.0f}}}, "tutorial_blank");
    }
    l.AddAnimation("tutorial", 0, 40, 0);
    return l;
}

// Group 9 holds "T<index>" for every tutorial text, group 22 the window's
// default text.
std::map<int, std::vector<uint8_t>> TutorialMessages()
{
    std::vector<std::u16string> g9(520);
    for (size_t i = 0; i < g9.size(); ++i) {
        const std::string text = "T" + std::to_string(i);
        // Copying char by char into UTF-16 is enough here, since the text is plain ASCII.
        g9[i] = std::u16string(text.begin(), text.end());
    }
    std::vector<std::u16string> g22(2);
    g22[1] = u"-";
    return {{9, pel::tools::BuildGroupFile(g9)}, {22, pel::tools::BuildGroupFile(g22)}};
}

class TutorialTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        texts.reset();
        // mkdtemp writes the unique suffix into this buffer, so it must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/pel_tutorial_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        pel::ResourceRoots roots;
        roots.looseRoot = (dir / "loose").string() + "/";
        roots.discImagePath = (dir / "bin" / "./disc").string();
        roots.developmentImagePath = (dir / "dev_disc").string();
        pel::SetResourceRoots(roots);
        // The image is closed and opened again after the roots change, so that it is looked up
        // under the new folder.
        pel::CloseDiscImage();
        pel::OpenDiscImage();

        const std::vector<uint8_t> white(4, 255);
        blank.reset(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, "tutorial_blank"));
        pel::RegisterTextureName(blank.get(), "tutorial_blank");

        // Both languages get the same texts, so a switch of language can show up in the line
        // spacing but not in the wording.
        for (int language : {kFrench, kJapanese}) {
            std::vector<uint8_t> lzs;
            ASSERT_TRUE(pel::tools::BuildMessageArchive(TutorialMessages(), lzs));
            content_test::WriteBytes(dir / "loose" / CMessage::ArchiveName(language), lzs);
        }
        // Created after the archives are on disk, because UseLanguage starts loading at once.
        store = std::make_unique<CMessage>();
        UseLanguage(kFrench);

        pel::tools::ArcBuilder layouts;
        // The node counts 16, 3 and 3 are the ones the draw check in the paging test adds up.
        ASSERT_TRUE(layouts.AddData(CTutorial_000_Main::kModelName, 0, TutorialLayout(16, {5, 8, 11}).Build()));
        ASSERT_TRUE(layouts.AddData(CTutorial_000_Main_Arrow::kLeftModel, 0, TutorialLayout(3, {}).Build()));
        ASSERT_TRUE(layouts.AddData(CTutorial_000_Main_Arrow::kRightModel, 0, TutorialLayout(3, {}).Build()));
        content_test::WriteBytes(dir / "loose" / CTutorialScene::kArchive, layouts.BuildLzs());
        pel::tools::ArcBuilder pictures;
        for (int i = 1; i <= 4; ++i) {
            const std::string name = "cook_0" + std::to_string(i) + ".png";
            ASSERT_TRUE(pictures.AddData(name, 4, pngw::WritePng(2, 2, 0x102030FFu * uint32_t(i))));
        }
        // This is the one picture archive written, so checks on pictures belong with tutorial 5.
        content_test::WriteBytes(dir / "loose" / "resource/ui/tutorial/ui_tutorial_005.lzs", pictures.BuildLzs());

        playdata = std::make_unique<CPlaydata>();
        CTutorialScene::RegisterSceneTask();
        CTaskMainGame::SetInstance(&game);
    }
    void TearDown() override
    {
        CTaskMainGame::SetInstance(nullptr);
        // The scene task is killed and swept while the play data, the blank texture and the
        // message store still exist, since the window may refer to them until it is gone.
        pel::CTaskMng::KillTasksById(CTutorialScene::kTaskId);
        pel::CTaskMng::Sweep();
        pel::UnregisterSceneTask(CTutorialScene::kTaskId);
        playdata.reset();
        blank.reset();
        SceneRunner::TearDown();
        store.reset();
        // With an error code, remove_all reports a failed clean-up here instead of throwing out of
        // the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Runs the archive manager until `done` holds or ten seconds have passed. A timeout is not
    // reported, so callers check the result themselves. One more Update runs at the end, even if
    // `done` held from the start.
    template <class Done>
    static void Pump(Done done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pel::CArcMng::GetInstance()->Update();
    }
    void UseLanguage(int language)
    {
        store->SetLanguage(language);
        Pump([this] { return store->IsReady(); });
        ASSERT_TRUE(store->IsReady());
    }

    // Opens tutorial `id` as the field does and lets the window appear.
    void Open(int32_t id)
    {
        // The second argument opens the tutorial even if it was already seen.
        ASSERT_TRUE(OpenTutorial(id, true));
        // The first update queues the pictures' archive.
        Frame();
        Pump([] { return pel::CArcMng::GetInstance()->IsAllLoaded(); });
        Frames(kSettle);
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(Window()->IsActive());
        Quiet();
    }
    // Forgets the sounds so far, so that a later check counts from this point.
    void Quiet()
    {
        sound.plays.clear();
        ResetGameSoundState();
    }

    // Null while no scene exists; the helpers below don't test for that.
    static CTutorial_000_Main* Window()
    {
        CTutorialScene* scene = CTutorialScene::GetInstance();
        return scene != nullptr ? scene->GetWindow() : nullptr;
    }
    static std::u16string Label(size_t index)
    {
        const CAdvUILabel* label = Window()->GetWindowLabels().at(index);
        return label != nullptr ? label->m_text : u"<none>";
    }
    // The remainder drops the group from a message id: 9000105 leaves 105, giving "T105", the text
    // TutorialMessages stores at entry 105 of group 9.
    static std::u16string Text(int32_t id)
    {
        const std::string text = "T" + std::to_string(id % 1000000);
        return std::u16string(text.begin(), text.end());
    }
    // Follows the picture node's first mesh to its material's first texture. The front() calls
    // rely on the layout giving each node a textured quad.
    static std::string Picture()
    {
        pel::CBone* node = Window()->GetModel()->GetNode(CTutorial_000_Main::kPictureItem);
        const pel::CTexture* texture = node->m_meshes.front()->m_material->m_textures.front().texture;
        return texture != nullptr ? texture->m_name : "";
    }
    // The first collected value is the red part of BaseColor; -1 means the material has no such
    // parameter, which no colour check here expects.
    static float Red(const CUIWindowObj* arrow)
    {
        std::vector<float*> values;
        pel::CBone* node = arrow->GetModel()->GetNode(CPageArrowObj::kColourItem);
        node->m_meshes.front()->m_material->CollectParameterTargets("BaseColor", values);
        return values.empty() ? -1.0f : *values.front();
    }
    // False both for a stopped clip and for one the model doesn't have.
    static bool Running(const CUIWindowObj* arrow, const char* clip)
    {
        const pel::UIClipState* state = arrow->GetModel()->FindClip(clip);
        return state != nullptr && state->running != 0;
    }
    // Returns -1 when the label or its font is missing.
    float TextSpacing() const
    {
        const CAdvUILabel* label = Window()->GetWindowLabels().at(CTutorial_000_Main::kTextLabel);
        return label != nullptr && label->GetFont() != nullptr ? label->GetFont()->m_lineSpacing : -1.0f;
    }

    std::filesystem::path dir;
    std::unique_ptr<CMessage> store;
    std::unique_ptr<pel::CTexture> blank;
    std::unique_ptr<CPlaydata> playdata;
    TutorialGame game;
};

TEST_F(TutorialTest, OpeningMarksSeenAndRefusesWhatHasNoPages)
{
    // Unforced, this works because the play data is new and tutorial 5 is still unseen.
    EXPECT_TRUE(OpenTutorial(5, false));
    EXPECT_TRUE(IsTutorialSeen(5));
    EXPECT_TRUE(Alive(CTutorialScene::kTaskId));
    EXPECT_EQ(CTutorialScene::GetInstance()->GetParam(), 5);
    // One tutorial at a time.
    EXPECT_FALSE(OpenTutorial(6, true));
    pel::CTaskMng::KillTasksById(CTutorialScene::kTaskId);
    pel::CTaskMng::Sweep();

    // The task is gone by now, so it is the seen mark alone that refuses this call; the forced one
    // after it succeeds.
    EXPECT_FALSE(OpenTutorial(5, false));
    EXPECT_TRUE(OpenTutorial(5, true));
    pel::CTaskMng::KillTasksById(CTutorialScene::kTaskId);
    pel::CTaskMng::Sweep();
    // Forcing doesn't help an id without pages, and the refusal leaves no seen mark behind.
    for (int32_t none : {13, 25, 34, 35, -1}) EXPECT_FALSE(OpenTutorial(none, true)) << none;
    EXPECT_FALSE(IsTutorialSeen(13));
    // Two entries match the two successful calls: the refused ones didn't reach the main game.
    EXPECT_EQ(game.opens,
              (std::vector<TutorialGame::Open>{{CTutorialScene::kTaskId, 5}, {CTutorialScene::kTaskId, 5}}));

    // Both sides of the upper bound: 35 is ignored, while 34 can be marked although it has no
    // pages to open.
    SetTutorialSeen(35);
    EXPECT_FALSE(playdata->TestFlag(8, 35));
    EXPECT_FALSE(IsTutorialSeen(35));
    SetTutorialSeen(34);
    EXPECT_TRUE(IsTutorialSeen(34));
}

TEST_F(TutorialTest, FourPagesTurnedByDecideAndTheArrows)
{
    Open(5);
    EXPECT_EQ(Window()->GetPages(), (std::vector<int32_t>{38, 39, 40, 41}));
    EXPECT_EQ(Label(CTutorial_000_Main::kCounterLabel), u" 1 /  4");
    EXPECT_EQ(Label(CTutorial_000_Main::kTitleLabel), Text(9000105));
    // The text id rises by one with the page: 9000106 on the first, 9000109 on the fourth.
    EXPECT_EQ(Label(CTutorial_000_Main::kTextLabel), Text(9000106));
    EXPECT_EQ(Picture(), "cook_01");
    // The window and both arrows draw: a quad for each of their nodes.
    DeviceLog().Clear();
    DrawFrame();
    // A lower bound of 22, so additional draws don't fail the check.
    EXPECT_GE(DeviceLog().Draws().size(), size_t(16 + 3 + 3));

    Press(pel::kPadDecide);
    EXPECT_EQ(Label(CTutorial_000_Main::kCounterLabel), u" 2 /  4");
    EXPECT_EQ(Picture(), "cook_02");
    EXPECT_TRUE(Running(Window()->GetRightArrow(), CTutorial_000_Main_Arrow::kNextPageClip));
    // The sound path drops a repeat within a few frames: the presses are
    // kept apart.
    Frames(kSettle);
    Press(pel::kPadDecide);
    Frames(kSettle);
    Press(pel::kPadDecide);
    EXPECT_EQ(Label(CTutorial_000_Main::kCounterLabel), u" 4 /  4");
    EXPECT_EQ(Label(CTutorial_000_Main::kTextLabel), Text(9000109));
    EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>(3, SE_CURSOR_MOVE)));
    Frames(kSettle);
    Quiet();
    // Page indices start at 0, so 3 is the last of four: another press neither turns the page nor
    // makes a sound.
    Press(pel::kPadDecide);
    EXPECT_EQ(Window()->GetPage(), 3);
    EXPECT_TRUE(sound.plays.empty());

    // Back with the left arrow: it plays the page turn, the right one stops.
    Frames(kSettle);
    Window()->GetLeftArrow()->OnTap();
    EXPECT_EQ(Window()->GetPage(), 2);
    EXPECT_TRUE(Running(Window()->GetLeftArrow(), CTutorial_000_Main_Arrow::kNextPageClip));
    EXPECT_FALSE(Running(Window()->GetRightArrow(), CTutorial_000_Main_Arrow::kNextPageClip));
    EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>{SE_CURSOR_MOVE}));
    // From page 2 these two taps lead to page 0. No frames pass between them, so their sounds are
    // left unchecked.
    Window()->GetLeftArrow()->OnTap();
    Window()->GetLeftArrow()->OnTap();
    EXPECT_EQ(Label(CTutorial_000_Main::kCounterLabel), u" 1 /  4");
    // No page before the first.
    Window()->GetLeftArrow()->OnTap();
    EXPECT_EQ(Window()->GetPage(), 0);

    // Grey only once the page turn has played out.
    CTutorial_000_Main_Arrow* left = Window()->GetLeftArrow();
    // The request changes at once, but three frames later the arrow is still shown enabled at full
    // colour; it drops to 0.5 after the wait.
    EXPECT_FALSE(left->IsEnabledRequested());
    Frames(3);
    EXPECT_FLOAT_EQ(Red(left), 1.0f);
    EXPECT_TRUE(left->IsEnabledShown());
    Frames(kSettle);
    EXPECT_FLOAT_EQ(Red(left), 0.5f);
    EXPECT_FLOAT_EQ(Red(Window()->GetRightArrow()), 1.0f);

    Press(pel::kPadCancel);
    // The id is cleared on the press itself, while the task lives on until the window has closed.
    EXPECT_EQ(Window()->GetTutorialId(), -1);
    Frames(kSettle);
    EXPECT_FALSE(Alive(CTutorialScene::kTaskId));
}

TEST_F(TutorialTest, WithoutPagesTheFirstTutorialShowsAndLatinTextIsSpaced)
{
    Open(0);
    pel::CTaskMng::KillTasksById(CTutorialScene::kTaskId);
    pel::CTaskMng::Sweep();
    // Creates the task directly, because OpenTutorial refuses 13. The window keeps that id but
    // falls back to the first tutorial's six pages and title.
    ASSERT_TRUE(pel::CTaskMng::CreateTaskWithParam(CTutorialScene::kTaskId, 13, 100) != nullptr);
    Frame();
    Pump([] { return pel::CArcMng::GetInstance()->IsAllLoaded(); });
    Frames(kSettle);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetTutorialId(), 13);
    EXPECT_EQ(Window()->GetPages(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Label(CTutorial_000_Main::kCounterLabel), u" 1 /  6");
    EXPECT_EQ(Label(CTutorial_000_Main::kTitleLabel), Text(9000000));
    EXPECT_FLOAT_EQ(TextSpacing(), CTutorial_000_Main::kLatinLineSpacing);
    pel::CTaskMng::KillTasksById(CTutorialScene::kTaskId);
    pel::CTaskMng::Sweep();

    // Switched while no window is open, so the next one is built with the new language.
    UseLanguage(kJapanese);
    Open(5);
    EXPECT_NE(TextSpacing(), CTutorial_000_Main::kLatinLineSpacing);
    // Rules out the -1 of a missing font, which the inequality alone could let through.
    EXPECT_GE(TextSpacing(), 0.0f);
}

TEST_F(TutorialTest, OpenedFromASenderItReopensTheSenderAndTheTaskStays)
{
    Open(5);
    CTutorialScene* scene = CTutorialScene::GetInstance();
    auto sender = std::make_shared<CUIWindowObj>(scene, false);
    // The 7 is the tutorial to show, replacing the 5 already open; the sender is inactive while it
    // is up.
    CUIWindowObj::SendEventTo(Window(), sender.get(), CTutorial_000_Main::kOpenFromSender, 7, true, 0, 0);
    Frames(kSettle);
    EXPECT_EQ(Window()->GetTutorialId(), 7);
    EXPECT_EQ(Window()->GetPages(), (std::vector<int32_t>{46, 47, 48, 49}));
    EXPECT_FALSE(sender->IsActive());
    // The pad's side keys turn pages too.
    Press(0x20);
    EXPECT_EQ(Window()->GetPage(), 1);
    EXPECT_EQ(Label(CTutorial_000_Main::kCounterLabel), u" 2 /  4");

    Press(pel::kPadCancel);
    Frames(kSettle);
    // Unlike a tutorial opened through OpenTutorial, closing this one hands control back to the
    // sender and leaves the scene task running.
    EXPECT_FALSE(Window()->IsActive());
    EXPECT_TRUE(sender->IsActive());
    EXPECT_TRUE(Alive(CTutorialScene::kTaskId));
}

} // namespace tutorialtest
