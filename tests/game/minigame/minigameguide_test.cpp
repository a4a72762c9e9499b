// The tutorial and result windows of the minigames and the overlay scene,
// over layouts of a test archive, a real game base, the play data's seen
// flags, scripted pad words and a recorded sound service.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "game/minigame/cminigame.h"
#include "game/minigame/cminigameguide.h"
#include "game/minigame/cminigamemng.h"
#include "game/talk/cmessage.h"
#include "minigamefixture.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "storage/playdata/cplaydata.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/cuibutton.h"
#include "ui/scene/cbtnguide.h"
#include "zem/uilayout.h"

namespace guidetest {
namespace {

// Steps the windows by hand, with no running game: the fixture fills an archive with small
// layouts, a test creates a window over them, and each Frame call feeds one pad word and one
// update of 1/60 s. The tutorial window is reached through a host game that owns it, so control
// passes from the pad to the window's reading step and then to the game's update. The result
// window is created directly and updated by its own test. Archive, texts and play data have to be
// in place before Create, which loads the layouts and marks the seen flag.
constexpr float kStep = 1.0f / 60.0f;

using Texts = minigametest::LanguageTexts;

class HostGame : public CMinigame {
public:
    HostGame() : CMinigame(false) {}
};

// The tutorial window: nodes 0..15, the three text nodes and the picture's
// material on node 1; "open" and "close" sample frames 0..40.
pel::zemw::Bytes WindowLayout()
{
    // A node's index follows the order of adding: the root is 0 and the loop gives 1 to 15, which
    // lets a test look up the button anchors as nodes 14 and 15.
    pel::uilayout::Layout l;
    const int root = l.AddNode("w0");
    for (int i = 1; i <= 15; ++i) {
        const int n = l.AddNode("w" + std::to_string(i), root);
        if (i == 1) {
            l.AddMesh(n, {-1, -1, 0}, {1, 1, 0}, {}, "own");
            l.NameLastMaterial("mat_tutorial_image");
        }
    }
    // The named text nodes come after the numbered ones; added earlier, they would shift the
    // indexes 1 to 15.
    for (const char* n : {"pos_txt_DEF_title", "pos_txt_DEF_tutorial", "pos_txt_K3_page"}) l.AddNode(n, root);
    l.AddAnimation("all", 0, 40, 0);
    return l.Build();
}

// A page button: node 1 carries the colour, node 2 takes the touch.
pel::zemw::Bytes ButtonLayout(const std::string& tag)
{
    pel::uilayout::Layout l;
    const int root = l.AddNode(tag + "0");
    // The start colour 0.2 is neither the white (1.0) nor the grey (0.5) that the tests compare
    // with, so a match shows that the window has written the colour itself.
    l.AddMesh(l.AddNode(tag + "1", root), {-1, -1, 0}, {1, 1, 0},
              {{"BaseColor", {0.2f, 0.2f, 0.2f, 0.2f}}, {"BaseAlpha", {0.2f}}});
    l.AddMesh(l.AddNode(tag + "2", root), {-1, -1, 0}, {1, 1, 0});
    // Twenty frames are enough to catch the clip in mid-run, and few enough for it to be over
    // within the 40 idle frames the page test waits.
    l.AddAnimation("select", 0, 20, 0);
    return l.Build();
}

// The score sheet: one node for each label name.
pel::zemw::Bytes ResultLayout()
{
    pel::uilayout::Layout l;
    const int root = l.AddNode("r0");
    for (const char* n : {"pos_txt_DEF_clear", "pos_tx_DEF_point", "pos_txt_DEF_result", "pos_txt_DEF_watering_01",
                          "pos_txt_DEF_watering_02", "pos_txt_DEF_watering_03", "pos_txt_DEF_point_01",
                          "pos_txt_DEF_point_02", "pos_txt_DEF_point_03", "pos_txt_DEF_feeding_01",
                          "pos_txt_DEF_feeding_02", "pos_txt_DEF_fpoint_01", "pos_txt_DEF_fpoint_02",
                          "pos_txt_DEF_total", "pos_txt_DEF_totalpoint"}) {
        l.AddNode(n, root);
    }
    l.AddMesh(l.AddNode("word", root), {-1, -1, 0}, {1, 1, 0}, {}, "own");
    // The material keeps this name for a failure too; the two results differ in the texture that
    // is put on it.
    l.NameLastMaterial("mat_cl_game_word_success");
    l.AddAnimation("all", 0, 60, 0);
    return l.Build();
}

// The tutorial window lives inside `game`, which stays null until StartWithTutorial. Frame uses
// `game` without a check, so it may be called only after that; the result window tests do without
// both.
class GuideTest : public minigametest::PadTest {
protected:
    void SetUp() override
    {
        MinigameTest::SetUp();
        AddUiLayoutProgram();
        // The tests compare texture pointers found by name, so the page pictures and result words
        // must be registered before a window looks them up.
        for (const char* name : {"cb_01", "cb_02", "cl_game_word_success_us", "cl_game_word_failure_us"}) {
            pel::RegisterTextureName(Texture(name), name);
        }
        InstallPad();
        texts = std::make_unique<Texts>();
        // Language 1 is the one behind the `_us` result words and the 0.08 line spacing that the
        // tests expect.
        texts->SetLanguage(1);
        playdata = std::make_unique<CPlaydata>();
        Archive({{"tutorial_window.zem", WindowLayout()},
                 {"tuto_btn_l.zem", ButtonLayout("l")},
                 {"tuto_btn_r.zem", ButtonLayout("r")},
                 {"cl_game_window_04.zem", ResultLayout()}});
    }
    void TearDown() override
    {
        // The game goes first, so that its window is destroyed while the play data, the texts and
        // the pad still exist.
        game.reset();
        playdata.reset();
        texts.reset();
        RemovePad();
        MinigameTest::TearDown();
    }

    // The returned reference points into `game` and ends with game.reset() or the next call. The
    // window is built but not yet opened; Open is left to the test.
    CMinigameTutorialWindow& StartWithTutorial(int kind)
    {
        game = std::make_unique<HostGame>();
        game->m_tutorialWindow = std::make_unique<CMinigameTutorialWindow>();
        game->m_tutorialWindow->Create(game->m_uiManager.get(), kind);
        return *game->m_tutorialWindow;
    }
    // One frame of the game with these pad words pressed; the window's
    // reading step runs first, as a game's state does.
    void Frame(uint32_t pressed = 0)
    {
        peripheral->GetPadState(0)->SetState(0, pressed, pressed, 0, pressed);
        UpdateUiSeHistory();
        // Whatever Update brings about, such as the end of the open clip, reaches this reading
        // step only in the next Frame.
        if (CMinigameTutorialWindow* w = game->GetTutorialWindow()) w->UpdateReading();
        game->Update(kStep);
        // Clearing the words here keeps calls made between two frames, such as Open or Close, from
        // seeing a button that is still down.
        peripheral->GetPadState(0)->SetState(0, 0, 0, 0, 0);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Gives the front entry of the guide's type list, or -1 when there is no scene, no guide or an
    // empty list, so a failed comparison shows which guide was up, if any.
    int32_t GuideTop() const
    {
        const CMinigameGuideScene* scene = CMinigameGuideScene::GetInstance();
        const CBtnGuide* guide = scene != nullptr ? scene->GetButtonGuide() : nullptr;
        return guide != nullptr && !guide->m_types.empty() ? guide->m_types.front() : -1;
    }
    // Reads the colour from the mesh of node 1, where ButtonLayout puts it, and drops the alpha.
    // Nothing is checked for null, so it suits the two button models only.
    static std::vector<float> Colour(pel::CUIModel* model)
    {
        const float* c = pel::FindNamedParameter(model->GetNode(1)->m_meshes[0]->m_material, "BaseColor", -1);
        return {c[0], c[1], c[2]};
    }
    static bool SelectRunning(pel::CUIModel* model) { return model->FindClip("select")->running != 0; }
    bool StickAsDpad() const { return peripheral->GetPadState(0)->m_stickToDirection; }

    std::unique_ptr<Texts> texts;
    std::unique_ptr<CPlaydata> playdata;
    std::unique_ptr<HostGame> game;
};

// 1.0 and 0.5 are exact in binary floating point, so the colours can be compared with EXPECT_EQ
// and need no tolerance.
const std::vector<float> kWhite = {1.0f, 1.0f, 1.0f};
const std::vector<float> kGrey = {0.5f, 0.5f, 0.5f};

TEST(MinigameTutorialKinds, EachGameKindNamesItsTutorial)
{
    // The ids do not simply count up: kinds 0 and 1 are swapped (18, 17), and from kind 2 on the
    // id is kind + 17, up to 22 for kind 5.
    const int32_t expected[] = {18, 17, 19, 20, 21, 22};
    for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(CMinigameTutorialWindow::TutorialIdForKind(kind), expected[kind]);
    // 6 is the first kind past the table and -1 the first one below it, so both ends of the range
    // are covered.
    EXPECT_EQ(CMinigameTutorialWindow::TutorialIdForKind(6), CMinigameTutorialWindow::kNoTutorial);
    EXPECT_EQ(CMinigameTutorialWindow::TutorialIdForKind(-1), CMinigameTutorialWindow::kNoTutorial);
}

TEST_F(GuideTest, TheChickenTutorialTurnsItsFourPagesAndClosesOnCancel)
{
    // Flag 21 is the tutorial id of kind 4. It has to be clear here, or the check after the
    // creation would prove nothing.
    EXPECT_FALSE(playdata->TestFlag(8, 21));
    CMinigameTutorialWindow& w = StartWithTutorial(4);
    EXPECT_TRUE(playdata->TestFlag(8, 21)) << "creating the window marks its tutorial seen";
    EXPECT_EQ(w.GetTutorialId(), 21);
    EXPECT_EQ(w.GetPageCount(), 4);
    EXPECT_EQ(w.GetCounterLabel().m_text, u"1 / 4");
    ASSERT_NE(w.GetTextLabel().GetFont(), nullptr);
    EXPECT_FLOAT_EQ(w.GetTextLabel().GetFont()->m_lineSpacing, 0.08f) << "a language of the Latin font group";
    EXPECT_EQ(w.GetState(), CMinigameTutorialWindow::kBuilt);
    EXPECT_FALSE(w.IsShown());
    EXPECT_FALSE(w.GetLeftButton()->IsLive());
    // The pointer is kept for the whole test: a page turn changes the texture on this material,
    // not the material, so the later check on page 2 reads it through the same pointer.
    const pel::CMaterial* image = w.GetWindowModel()->FindMaterial("mat_tutorial_image");
    EXPECT_EQ(image->m_textures.front().texture, pel::FindTexture("cb_01"));
    // The buttons hang under nodes 14 and 15 of the window.
    EXPECT_EQ(w.GetLeftModel()->GetNode(0)->GetParent(), w.GetWindowModel()->GetNode(14));
    EXPECT_EQ(w.GetRightModel()->GetNode(0)->GetParent(), w.GetWindowModel()->GetNode(15));

    Frame();
    EXPECT_EQ(GuideTop(), CMinigameGuideScene::kFieldGuide);
    EXPECT_EQ(Colour(w.GetLeftModel()), kGrey) << "page 1 with the left clip at rest";
    EXPECT_EQ(Colour(w.GetRightModel()), kWhite);
    EXPECT_FALSE(CMinigameMng::GetInstance()->IsActive());

    // Forced off, so that the later check shows the window switching it on.
    peripheral->GetPadState(0)->m_stickToDirection = false;
    w.Open();
    EXPECT_EQ(w.GetState(), CMinigameTutorialWindow::kOpening);
    EXPECT_EQ(GuideTop(), CMinigameTutorialWindow::kReadingGuide);
    EXPECT_TRUE(CMinigameMng::GetInstance()->IsActive());
    EXPECT_TRUE(w.GetLeftButton()->IsLive());
    EXPECT_TRUE(w.GetRightButton()->IsLive());
    // Pad words before the open clip has ended turn nothing.
    Frame(0x20);
    EXPECT_EQ(w.GetPage(), 1);
    // The bound of 60 frames lets a clip that never ends fail the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 60 && !w.IsReadingInput(); ++i) Frame();
    ASSERT_TRUE(w.IsReadingInput());
    EXPECT_TRUE(StickAsDpad()) << "the stick steers the pages once the window is open";
    EXPECT_EQ(w.GetState(), CMinigameTutorialWindow::kOpen);
    Frames(1);

    // Previous on page 1: no sound, stays.
    sound.ids.clear();
    Frame(0x80);
    EXPECT_EQ(w.GetPage(), 1);
    EXPECT_EQ(sound.Count(SE_CURSOR_MOVE), 0u);
    EXPECT_FALSE(SelectRunning(w.GetLeftModel()));

    // 1 -> 2 -> 3 -> 4 by right, the second stick word and decide.
    Frame(0x20);
    EXPECT_EQ(w.GetPage(), 2);
    EXPECT_EQ(w.GetCounterLabel().m_text, u"2 / 4");
    EXPECT_EQ(image->m_textures.front().texture, pel::FindTexture("cb_02"));
    EXPECT_TRUE(SelectRunning(w.GetRightModel()));
    EXPECT_EQ(Colour(w.GetLeftModel()), kWhite) << "white as soon as the page leaves 1";
    // Waits out the 20 frames of the select clip, so that the next turn starts with the clip at
    // rest.
    Frames(40);
    Frame(0x200);
    EXPECT_EQ(w.GetPage(), 3);
    EXPECT_FALSE(w.IsLastPageReached());
    Frames(40);
    // The clip of the turn to page 3 must be over here; otherwise a clip seen after the next turn
    // could be the old one still running.
    ASSERT_FALSE(SelectRunning(w.GetRightModel()));
    sound.ids.clear();
    Frame(0x800);
    EXPECT_EQ(w.GetPage(), 4);
    EXPECT_EQ(sound.Count(SE_CURSOR_MOVE), 1u);
    EXPECT_FALSE(SelectRunning(w.GetRightModel())) << "no select clip onto the last page";
    EXPECT_TRUE(w.IsLastPageReached());
    EXPECT_EQ(Colour(w.GetRightModel()), kGrey);
    // Next on the last page: no sound, stays.
    Frames(5);
    sound.ids.clear();
    Frame(0x20);
    EXPECT_EQ(w.GetPage(), 4);
    EXPECT_EQ(sound.Count(SE_CURSOR_MOVE), 0u);

    // Back to 2, then 2 -> 1: the sound and the left select clip; grey
    // only once that clip has finished.
    Frame(0x100);
    // 0x100 has taken page 4 to 3, and 0x80 below takes 3 to 2, so both words are shown to step
    // back.
    Frames(5);
    Frame(0x80);
    ASSERT_EQ(w.GetPage(), 2);
    Frames(40);
    sound.ids.clear();
    Frame(0x80);
    EXPECT_EQ(w.GetPage(), 1);
    EXPECT_EQ(sound.Count(SE_CURSOR_MOVE), 1u);
    EXPECT_TRUE(SelectRunning(w.GetLeftModel()));
    EXPECT_EQ(Colour(w.GetLeftModel()), kWhite) << "still white while the clip runs";
    // The count makes sure that the white phase lasts more than five frames and is not just the
    // frame of the turn.
    int frames = 0;
    while (SelectRunning(w.GetLeftModel()) && frames < 60) {
        Frame();
        ++frames;
    }
    EXPECT_GT(frames, 5);
    // One more frame is needed: the colour is chosen by the window's step, which has to find the
    // clip already stopped.
    Frame();
    EXPECT_EQ(Colour(w.GetLeftModel()), kGrey);
    EXPECT_TRUE(w.IsLastPageReached()) << "stays set";

    // Cancel closes: guide type 0, the manager inactive, stick mode off.
    Frame(0x400);
    EXPECT_EQ(w.GetState(), CMinigameTutorialWindow::kClosing);
    EXPECT_FALSE(w.IsShown());
    EXPECT_FALSE(StickAsDpad());
    EXPECT_EQ(GuideTop(), CMinigameGuideScene::kFieldGuide);
    EXPECT_FALSE(CMinigameMng::GetInstance()->IsActive());
    EXPECT_FALSE(w.GetLeftButton()->IsLive());
    // IsShown is false from the cancel on, but IsDone waits for the close clip, so a caller that
    // needs the window gone must ask IsDone.
    for (int i = 0; i < 60 && !w.IsDone(); ++i) Frame();
    EXPECT_TRUE(w.IsDone());
    EXPECT_EQ(w.GetState(), CMinigameTutorialWindow::kClosed);

    // A re-read opens on page 1 again.
    w.Reset();
    // The last page mark, which survived going back to page 1, is cleared by this pair of calls
    // together with the done state.
    w.Open();
    EXPECT_EQ(w.GetPage(), 1);
    EXPECT_FALSE(w.IsDone());
    EXPECT_FALSE(w.IsLastPageReached());
    EXPECT_EQ(w.GetCounterLabel().m_text, u"1 / 4");
    for (int i = 0; i < 60 && !w.IsReadingInput(); ++i) Frame();
    EXPECT_TRUE(w.IsReadingInput());
}

TEST_F(GuideTest, TheTapButtonsTurnThePagesAndAKindWithoutTutorialShowsNothing)
{
    CMinigameTutorialWindow& w = StartWithTutorial(0);
    EXPECT_EQ(w.GetTutorialId(), 18);
    w.Open();
    // No frame has run since Open, so a tap turns the page while the window is still opening,
    // where a pad word would be ignored.
    w.GetRightButton()->FireTap();
    EXPECT_EQ(w.GetPage(), 2);
    w.GetLeftButton()->FireTap();
    EXPECT_EQ(w.GetPage(), 1);

    // StartWithTutorial would build the new game before dropping the old one; the reset keeps the
    // two from overlapping. `w` is dangling from here on.
    game.reset();
    CMinigameTutorialWindow& none = StartWithTutorial(9);
    EXPECT_EQ(none.GetPageCount(), 0);
    // A copy of the text, so that the comparison below is with the state before the two page
    // calls.
    const std::u16string counter = none.GetCounterLabel().m_text;
    none.NextPage();
    none.PrevPage();
    EXPECT_EQ(none.GetCounterLabel().m_text, counter);
}

TEST_F(GuideTest, AWindowWithoutItsLayoutsStillOpensAndCloses)
{
    // Replaces the archive of SetUp, and must come before the window is created.
    Archive({});
    CMinigameTutorialWindow& w = StartWithTutorial(4);
    EXPECT_EQ(w.GetWindowModel(), nullptr);
    w.Open();
    // With no clip to wait for, a single frame completes the opening, and later the closing.
    Frame();
    EXPECT_EQ(w.GetState(), CMinigameTutorialWindow::kOpen);
    w.Close();
    Frame();
    EXPECT_TRUE(w.IsDone());
}

TEST_F(GuideTest, TheResultSheetShowsTheLinesOfItsKind)
{
    struct Case {
        int kind;
        std::vector<int> lines;
    };
    const Case cases[] = {{0, {3, 4, 5, 6, 7, 8}}, {1, {9, 10, 11, 12}}, {2, {15, 10, 11, 12}}, {5, {}}};
    const std::vector<int> always = {0, 1, 2, 13, 14};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The manager is declared before the window, so it is destroyed after it and outlives the
        // controls it lists.
        pel::CUIManager manager;
        CMinigameResultWindow w;
        w.Create(&manager, c.kind);
        for (int i = 0; i < CMinigameResultWindow::kLabelCount; ++i) {
            const bool shown = std::count(always.begin(), always.end(), i) + std::count(c.lines.begin(), c.lines.end(), i) > 0;
            EXPECT_EQ(w.GetLabel(i)->IsVisible(), shown) << i;
        }
        // The count is the same for each kind, because hidden labels are handed to the manager
        // too.
        EXPECT_EQ(manager.m_controls.size(), 16u);
    }
}

TEST_F(GuideTest, ADeductionLineTurnsRedOnlyForAValueAndAnIndexPastTheSheetChangesNothing)
{
    CMinigameResultWindow w;
    // Create accepts a null manager; the labels exist all the same and can be read back.
    w.Create(nullptr, 0);
    const auto colour = [&](int i) {
        const float* c = w.GetLabel(i)->m_colour;
        return std::vector<float>{c[0], c[1], c[2], c[3]};
    };
    const std::vector<float> before = colour(8);
    w.SetLine(8, 0);
    EXPECT_EQ(colour(8), before);
    w.SetLine(7, 5);
    EXPECT_EQ(colour(7), before) << "not a deduction line";
    w.SetLine(8, 5);
    EXPECT_EQ(colour(8), (std::vector<float>{1, 0, 0, 1}));
    // A negative value counts as a deduction just as a positive one does; zero is what leaves the
    // colour alone.
    w.SetLine(12, -3);
    EXPECT_EQ(colour(12), (std::vector<float>{1, 0, 0, 1}));

    // This local hides the fixture's `texts`. It is filled after the valid SetLine calls, so any
    // difference comes from the two indexes outside 0 to 15.
    std::vector<std::u16string> texts;
    for (int i = 0; i < CMinigameResultWindow::kLabelCount; ++i) texts.push_back(w.GetLabel(i)->m_text);
    w.SetLine(16, 5);
    w.SetLine(-1, 5);
    for (int i = 0; i < CMinigameResultWindow::kLabelCount; ++i) EXPECT_EQ(w.GetLabel(i)->m_text, texts[size_t(i)]);
    EXPECT_EQ(w.GetLabel(16), nullptr);
}

TEST_F(GuideTest, TheResultWordIsTheLanguagesAndItsClipPlays)
{
    for (const bool success : {true, false}) {
        CMinigameResultWindow w;
        w.Create(nullptr, 1);
        w.Open();
        EXPECT_TRUE(w.GetModel()->FindClip("open")->running);
        w.ShowResult(success);
        const pel::CMaterial* word = w.GetModel()->FindMaterial("mat_cl_game_word_success");
        EXPECT_EQ(word->m_textures.front().texture,
                  pel::FindTexture(success ? "cl_game_word_success_us" : "cl_game_word_failure_us"));
        const pel::UIClipState* clip = w.GetModel()->FindClip("result_open");
        EXPECT_TRUE(clip->running);
        EXPECT_EQ(clip->auxValue, 50);
        // Sixty steps of 1/60 s make one second, enough for the clip to run out; `clip` points
        // into the model, so the same state is read again afterwards.
        for (int i = 0; i < 60; ++i) w.Update(kStep);
        EXPECT_FALSE(clip->running);
    }
    Archive({});
    CMinigameResultWindow bare;
    bare.Create(nullptr, 1);
    // Without a model each call has to do nothing, in whatever order; here ShowResult even comes
    // before Open.
    bare.ShowResult(true);
    bare.Open();
    bare.Update(kStep);
    EXPECT_EQ(bare.GetModel(), nullptr);
}

} // namespace
} // namespace guidetest
