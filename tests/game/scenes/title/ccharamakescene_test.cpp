// Character making over the field menu's scene runner: the whole run from
// the cards to the hand-over, giving up, the skin choice, the confirm
// window, the way back, when the profile is complete, the name field, the
// rules and birthday windows, the caret and the slide, the title's
// cross-fade, the preview draw and the name copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "game/scenes/scenerunner.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "game/scenes/title/ccharamakescene.h"
#include "game/scenes/title/charamakewindows.h"
#include "render/fade/ctaskfade.h"
#include "render/model/cbone.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/ctextinput.h"
#include "sys/string/widename.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cuitextinputobj.h"

namespace charamaketest {
namespace {

using scenerunner::FrameInput;
using scenerunner::Layout;
using Scene = CCharaMakeScene;

// Upper bound in frames for Until and UntilTrue, so a state that is not reached ends in a failed
// expectation and not in a hang.
constexpr int kWait = 200;

// Node 0 is the root and the other nodes hang directly under it. Each node gets a mesh, because
// the scene's objects address nodes by number and the tests read some back, so `count` must exceed
// the highest node number used.
Layout NodesLayout(int count, int frames = 60)
{
    Layout l;
    const int root = l.AddNode("t0");
    for (int i = 1; i < count; ++i) l.AddNode("t" + std::to_string(i), root);
    for (int i = 0; i < count; ++i) l.AddMesh(i, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {{"BaseAlpha", {1.0f}}});
    l.AddAnimation("all", 0, frames, 0);
    return l;
}

// The music the scene starts, its volume and its stop, with the effects.
class MakeSound : public scenerunner::RecordedSound {
public:
    // The fixed handle 77 is what the tests look for in `volumes` and `stops`, which proves that
    // the scene passes on the handle it was given here.
    uint32_t PlayBgm(int bankId) override
    {
        bgm.push_back(bankId);
        return 77;
    }
    bool SetVolume(uint32_t handle, float volume) override
    {
        volumes.emplace_back(handle, volume);
        return true;
    }
    bool StopByHandle(uint32_t handle, float seconds) override
    {
        stops.emplace_back(handle, seconds);
        return true;
    }
    std::vector<int> bgm;
    std::vector<std::pair<uint32_t, float>> volumes;
    std::vector<std::pair<uint32_t, float>> stops;
};

// Fixture that runs one character making scene. SetUp prepares the sound, the fade and the texts
// but creates no scene, so a test can set profile values or texts first and then call Build. The
// scene works on `playdata`, `music` and `fade`, and a test reads the results from those.
class CharaMakeTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        // Replaces the recorder the base class installed. TearDown has to put `sound` back, since
        // `music` is a member of this class and is destroyed before the base's members.
        pel::SetSoundSystem(&music);
        fade = std::make_unique<pel::CTaskFade>();
        // Neither outcome leaves -1: the hand-over writes 0 and giving up writes 1. A -1 read
        // later means that the scene has not written the word yet.
        pel::ScriptGlobalVars[4] = -1;
        // The message number is the base plus the card index, so card 2 reads 28000125 and gets
        // "Mia".
        for (int i = 0; i < 4; ++i) texts->texts[uint32_t(Scene::kDefaultNameBase + i)] = kNames[size_t(i)];
        // The texts of the two rules answers: mode 0 is shown as "Eased" and mode 1 as "Normal".
        texts->texts[15000540] = u"Eased";
        texts->texts[15000541] = u"Normal";
    }
    void TearDown() override
    {
        // The scene goes first, while the fade and the music recorder it works with still exist;
        // only then are those taken down.
        pel::CTaskMng::KillTasksById(Scene::kTaskId);
        pel::CTaskMng::Sweep();
        pel::UnregisterSceneTask(Scene::kTaskId);
        fade.reset();
        pel::SetSoundSystem(&sound);
        SceneRunner::TearDown();
    }

    void Build()
    {
        const std::pair<const char*, int> layouts[] = {
            {"cm_bg.zem", 2},          {"cm_chara_null.zem", 20}, {"cm_select.zem", 3},    {"cm_male_01.zem", 3},
            {"cm_male_02.zem", 3},     {"cm_female_01.zem", 3},   {"cm_female_02.zem", 3}, {"cm_flesh_select.zem", 24},
            {"cm_window_01.zem", 9},   {"cm_subtitle.zem", 16},   {"cm_title.zem", 2},     {"cm_profile_null.zem", 7},
            {"cm_info.zem", 15},       {"cm_btn.zem", 9},         {"cm_base_black.zem", 18},
            {"cm_window_02.zem", 45},  {"cm_season.zem", 13},     {"cm_birthday.zem", 9},
            {"zakka_window_04.zem", 6}, {"zakka_btn.zem", 9},
        };
        // The node counts are minimums set by the node numbers in use. The birthday window, for
        // example, needs its 45 nodes because its last day sits on node 43.
        for (const auto& [name, count] : layouts) AddLayout(name, NodesLayout(count));
        LoadLayouts();
        pel::RegisterSceneTask(Scene::kTaskId, &Scene::Construct);
        scene = dynamic_cast<Scene*>(Create(Scene::kTaskId, 0, 1002));
        ASSERT_NE(scene, nullptr);
        // The archive loads on its own thread; a missing one ends at once.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Bounded by wall time and not by frames, because the loader thread does not advance with
        // the test's frames. On a timeout the IsLoaded check below reports the failure.
        while (!pel::CArcMng::GetInstance()->IsAllLoaded() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The loop body does not run at all when everything is loaded already, so this call makes
        // sure that the manager is updated after the load has ended. The Step that follows gives
        // the scene a frame to take the layouts up.
        pel::CArcMng::GetInstance()->Update();
        Step();
        ASSERT_TRUE(scene->IsLoaded());
    }
    // One frame of the game thread with the fade task after the tasks.
    void Step(const FrameInput& in = {})
    {
        // A fade that the scene starts in this frame also advances in this frame, because the fade
        // task is updated afterwards.
        Frame(in);
        if (fade) fade->Update(kFrame);
    }
    // One frame with these bits pressed. Two calls in a row count as two presses: two kPadRight
    // take the card cursor from 0 to 2.
    void Push(uint32_t bits) { Step({bits, {}, std::nullopt}); }
    bool Live() const { return Alive(Scene::kTaskId); }
    // Frames until the scene is in the step function, at most kWait.
    bool Until(Scene::StepFn state)
    {
        // The state is tested before each step, so a state already reached costs no frame. Live
        // comes first because `scene` must not be read once the task is gone.
        for (int i = 0; i < kWait && Live(); ++i) {
            if (scene->GetState() == state) return true;
            Step();
        }
        // Catches a state that was reached by the very last step of the loop.
        return Live() && scene->GetState() == state;
    }
    template <class Pred>
    bool UntilTrue(Pred pred)
    {
        // Unlike Until, this does not stop when the scene ends, so that a test can wait for
        // exactly that with !Live(). A predicate that reads `scene` therefore needs a scene that
        // stays alive while it waits.
        for (int i = 0; i < kWait; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    // The cards to the profile page on the card under the cursor.
    void ToProfile()
    {
        // Expects the scene in SelectStep. The first decide opens the confirm window; the second
        // is held back until the window takes input, and then accepts its first answer, on which
        // it always opens.
        Push(pel::kPadDecide);
        ASSERT_TRUE(Until(&Scene::ConfirmStep));
        ASSERT_TRUE(UntilTrue([&] { return ConfirmReady(); }));
        Push(pel::kPadDecide);
        ASSERT_TRUE(Until(&Scene::ProfileStep));
    }
    // Through the birthday window by pad: season `season`, day `rows`
    // rows down, OK.
    void PickBirthday(int season, int rows)
    {
        // Touch numbers from 0x41E20000 select a profile row: 1 is the birthday, 2 the rules.
        scene->OnTouchEvent(0x41E20001, 0);
        ASSERT_TRUE(UntilTrue([&] { return Window02().GetStep() == 10; }));
        // The moves are relative to where the window's cursors open. A row holds seven days, so
        // from season 0 and day 0 the arguments (2, 2) end on season 2, day 14. The window's steps
        // are 10 for the season, 20 for the day and 30 for OK.
        for (int i = 0; i < season; ++i) Push(pel::kPadRight);
        Push(pel::kPadDecide);
        for (int i = 0; i < rows; ++i) Push(pel::kPadDown);
        Push(pel::kPadDecide);
        ASSERT_EQ(Window02().GetStep(), 30);
        Push(pel::kPadDecide);
        ASSERT_TRUE(Until(&Scene::ProfileStep));
    }
    // Counts presses from the answer the window opens on. The first opening is on answer 1, so 0
    // presses store mode 1, and 1 press wraps round to answer 0 and stores mode 0.
    void PickRules(int presses)
    {
        scene->OnTouchEvent(0x41E20002, 0);
        // Both conditions are needed before the pad is pressed, since a press made before the
        // answers can be selected would not count towards the choice.
        ASSERT_TRUE(UntilTrue([&] { return Rules().GetStep() == 1 && Rules().IsSelectable(); }));
        for (int i = 0; i < presses; ++i) Push(pel::kPadRight);
        Push(pel::kPadDecide);
        ASSERT_TRUE(Until(&Scene::ProfileStep));
    }

    // The scene and its window keep separate step counters, and a decide is taken as an answer
    // only when both have arrived.
    bool ConfirmReady() const { return scene->GetStep() == 10 && scene->GetConfirm()->GetStep() == 1; }
    CUIObj_cm_window_02& Window02() { return *scene->GetBirthday(); }
    CUIObj_cm_base_black& Rules() { return *scene->GetRules(); }
    CUIObj_cm_profile_null& ProfilePage() { return *scene->GetProfile(); }
    PlayerProfile& Profile() { return playdata.Profile(); }
    int SoundCount(uint32_t id) const
    {
        int n = 0;
        for (const auto& p : music.plays) n += p.id == id ? 1 : 0;
        return n;
    }

    // Indexed by card, so a test can tell from the name which card was accepted.
    static constexpr std::array<const char16_t*, 4> kNames = {u"Tom", u"Ken", u"Mia", u"Ann"};
    MakeSound music;
    CPlaydata playdata;
    std::unique_ptr<pel::CTaskFade> fade;
    // Not owned: the task manager ends the scene, and the pointer dangles from then on. Check Live
    // before using it in a test that lets the scene finish.
    Scene* scene = nullptr;
};

// Follows the accepted path from end to end: card, skin, confirm, birthday, rules, done row, fade
// and hand-over. The order of the checks matters, as several values may only change after the
// fade.
TEST_F(CharaMakeTest, AWholeRunStoresEveryChoiceAndHandsOverWithWordZero)
{
    // An earlier name, to show that accepting a card replaces it with that card's default name.
    Profile().playerName.Set(u"Old");
    Build();
    EXPECT_EQ(music.bgm, std::vector<int>{Scene::kMusic});
    EXPECT_NE(std::find(music.volumes.begin(), music.volumes.end(), std::make_pair(77u, 0.3f)), music.volumes.end());
    EXPECT_TRUE(fade->IsOnTop());
    ASSERT_TRUE(Until(&Scene::SelectStep));

    Push(pel::kPadRight);
    Push(pel::kPadRight);
    EXPECT_EQ(scene->GetCharacterIndex(), 2);
    EXPECT_EQ(scene->GetCards()->GetCursor(), 2);
    // The skin choice opens at 1, so a single step forward gives 2.
    Push(pel::kPadR1);
    EXPECT_EQ(scene->GetSkinChoice(), 2);
    EXPECT_EQ(Profile().making.skinVariant, 2);
    ToProfile();
    EXPECT_EQ(Profile().making.characterIndex, 2);
    EXPECT_EQ(Profile().playerName.Get(), u"Mia") << "message 28000125, the third character's default name";
    // The rows are 0 name, 1 birthday, 2 rules and 3 done. The cursor can reach only the first
    // three until the profile is complete, which then raises the count to 4.
    EXPECT_EQ(scene->GetRowCursor().GetValidCount(), 3);

    PickBirthday(2, 2);
    EXPECT_EQ(Profile().birthday.season, 2);
    // Days are stored from 0, so 14 stands for the 15th: two rows of seven below the first day.
    EXPECT_EQ(Profile().birthday.day, 14);
    EXPECT_TRUE(ProfilePage().GetRow(1)->IsValueShown());
    EXPECT_EQ(ProfilePage().GetRow(1)->GetValueText(),
              GetGameStateView()->FormatDateWithText({2, 14}, GetNumberFormatKind(), u" ", true, true, true))
        << "the rules' date text of the 15th day";
    EXPECT_EQ(scene->GetRow(), 2) << "the first row without a value";
    PickRules(0);
    EXPECT_EQ(Profile().making.rulesMode, 1) << "the window opens on the second answer";
    EXPECT_EQ(ProfilePage().GetRow(2)->GetValueText(), u"Normal");
    EXPECT_EQ(scene->GetRowCursor().GetValidCount(), 4);
    EXPECT_EQ(scene->GetRow(), 3);

    Push(pel::kPadDecide);
    EXPECT_EQ(scene->GetState(), &Scene::FinishStep);
    // The music stops and the fade begins some frames after FinishStep is entered, so the test
    // waits for the stop before it looks at the fade.
    ASSERT_TRUE(UntilTrue([&] { return !music.stops.empty(); }))
        << "a preview without motions lets the finish go on";
    EXPECT_EQ(music.stops.front(), std::make_pair(77u, 1.0f));
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToBlack);
    EXPECT_EQ(fade->GetFrames(), 60);
    EXPECT_EQ(pel::ScriptGlobalVars[4], -1) << "word 4 waits for the fade";
    ASSERT_TRUE(UntilTrue([&] { return !Live(); }));
    EXPECT_EQ(pel::ScriptGlobalVars[4], 0);
    EXPECT_EQ(playdata.Work().rulesMode, 1) << "the play data's setting takes the profile's mode";
    EXPECT_FALSE(fade->IsOnTop());
}

TEST_F(CharaMakeTest, GivingUpFadesToWhiteAndLeavesWordOne)
{
    Build();
    ASSERT_TRUE(Until(&Scene::SelectStep));
    Push(pel::kPadCancel);
    ASSERT_EQ(scene->GetState(), &Scene::CancelStep);
    // In step 2 the quit window takes an answer. Touch numbers from 0x41F50000 carry the answer: 0
    // quits, 1 goes back to the cards.
    ASSERT_TRUE(UntilTrue([&] { return scene->GetStep() == 2; }));
    EXPECT_EQ(scene->GetQuit()->GetChoice(), 0);
    scene->OnTouchEvent(0x41F50000, 0);
    ASSERT_TRUE(UntilTrue([&] { return !music.stops.empty(); }));
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToWhite);
    EXPECT_EQ(fade->GetFrames(), 30);
    ASSERT_TRUE(UntilTrue([&] { return !Live(); }));
    EXPECT_EQ(pel::ScriptGlobalVars[4], 1);
}

TEST_F(CharaMakeTest, TheSecondAnswerOfTheQuitWindowReturnsToTheCards)
{
    Build();
    ASSERT_TRUE(Until(&Scene::SelectStep));
    Push(pel::kPadCancel);
    ASSERT_TRUE(UntilTrue([&] { return scene->GetStep() == 2; }));
    scene->OnTouchEvent(0x41F50001, 0);
    EXPECT_TRUE(Until(&Scene::SelectStep));
    EXPECT_TRUE(scene->GetCards()->IsFocused());
    EXPECT_TRUE(Live());
    // No stop may be recorded here, because the music plays on when the player returns to the
    // cards.
    EXPECT_TRUE(music.stops.empty());
}

TEST_F(CharaMakeTest, SkinChoicesWrapAndTheCurrentOnePlaysAndWritesNothing)
{
    Build();
    ASSERT_TRUE(Until(&Scene::SelectStep));
    struct Case {
        int32_t from;
        uint32_t pressed;
        int32_t expected;
    };
    // Three choices in a ring: L1 from 0 wraps to 2 and R1 from 2 wraps to 0. With both pressed L1
    // wins, so 1 goes to 0 and not to 2.
    const Case cases[] = {
        {0, pel::kPadL1, 2}, {2, pel::kPadR1, 0}, {1, pel::kPadL1 | pel::kPadR1, 0}, {1, pel::kPadR1, 2},
    };
    for (const Case& c : cases) {
        // Puts each case on its own starting choice, so the cases do not depend on the one before.
        scene->SelectSkin(c.from);
        Push(c.pressed);
        EXPECT_EQ(scene->GetSkinChoice(), c.expected) << c.from << " " << c.pressed;
        EXPECT_EQ(Profile().making.skinVariant, Scene::kSkinVariants[size_t(c.expected)]);
        EXPECT_EQ(scene->GetSkinSelector()->GetCursor(), c.expected);
    }
    // A planted value. The last case left choice 2, whose variant is 2, so a write for the choice
    // already current would replace the 9 and show up below.
    Profile().making.skinVariant = 9;
    const size_t before = music.plays.size();
    scene->SelectSkin(scene->GetSkinChoice());
    // Touch numbers from 0x41E00002 on name a choice directly, so this one touches the choice that
    // is already current.
    scene->OnTouchEvent(0x41E00002 + scene->GetSkinChoice(), 0);
    EXPECT_EQ(music.plays.size(), before);
    EXPECT_EQ(Profile().making.skinVariant, 9);
    // This number lies below the direct ones and steps the choice: from 2 it wraps to 0, as R1
    // does.
    scene->OnTouchEvent(0x41E00000, 0);
    EXPECT_EQ(scene->GetSkinChoice(), 0);
}

TEST_F(CharaMakeTest, TheSkinArrowsShowThePageButtonGlyphsLargerOnTheKeyboard)
{
    Build();
    ASSERT_TRUE(Until(&Scene::SelectStep));
    ASSERT_NE(scene->GetSkinSelector(), nullptr);
    // Copied into tuples so that the whole list is compared at once: an extra glyph, a missing one
    // or another order fails too.
    std::vector<std::tuple<int, int, float, float>> glyphs;
    for (const pel::UIKeyGlyph& g : scene->GetSkinSelector()->GetModel()->m_keyGlyphs) {
        glyphs.emplace_back(g.node, g.button, g.padScale, g.keyScale);
    }
    EXPECT_EQ(glyphs, (std::vector<std::tuple<int, int, float, float>>{{18, 6, 1.0f, 1.2f}, {19, 7, 1.0f, 1.2f}}));
}

TEST_F(CharaMakeTest, TheConfirmWindowOpensOnYesAndNoOrCancelReturnToTheSameCard)
{
    Build();
    ASSERT_TRUE(Until(&Scene::SelectStep));
    Push(pel::kPadRight);
    // Two ways to decline: moving to the second answer and deciding, or cancelling outright. The
    // second pass also shows that the window opens on the first answer again after it was left on
    // the second.
    for (uint32_t answer : {pel::kPadRight, pel::kPadCancel}) {
        Push(pel::kPadDecide);
        ASSERT_TRUE(UntilTrue([&] { return ConfirmReady(); }));
        EXPECT_EQ(scene->GetConfirm()->GetChoice(), 0) << "always the first answer";
        EXPECT_FALSE(scene->GetCards()->IsTouchEnabled()) << "the cards' touch is off under the window";
        EXPECT_EQ(scene->GetConfirm()->GetChara(), 1);
        Push(answer);
        if (answer == pel::kPadRight) Push(pel::kPadDecide);
        ASSERT_TRUE(Until(&Scene::SelectStep));
        EXPECT_EQ(scene->GetCharacterIndex(), 1);
        EXPECT_TRUE(scene->GetCards()->IsFocused());
        EXPECT_FALSE(scene->GetConfirm()->IsVisibleInTree());
    }
    EXPECT_EQ(Profile().making.characterIndex, 0) << "only the first answer writes the character";
    // A card touch goes straight to the confirm window on that card.
    scene->OnTouchEvent(0x41E10003, 0);
    // The touch is handled within the call, so the new state can be checked without running a
    // frame.
    EXPECT_EQ(scene->GetState(), &Scene::ConfirmStep);
    EXPECT_EQ(scene->GetCharacterIndex(), 3);
}

TEST_F(CharaMakeTest, GoingBackAndForwardGivesTheNewDefaultNameAndKeepsTheRest)
{
    Build();
    ASSERT_TRUE(Until(&Scene::SelectStep));
    ToProfile();
    PickBirthday(1, 1);
    PickRules(1);
    EXPECT_EQ(Profile().making.rulesMode, 0);
    // R1 on the profile page must leave the skin alone. The choice is still 1, and the single R1
    // on the cards further down has to give 2; had this press counted, that one would wrap to 0.
    Push(pel::kPadR1);
    Push(pel::kPadCancel);
    ASSERT_TRUE(Until(&Scene::SelectStep));
    EXPECT_FALSE(scene->GetProfile()->IsVisibleInTree());
    Push(pel::kPadRight);
    Push(pel::kPadR1);
    ToProfile();
    EXPECT_EQ(Profile().playerName.Get(), u"Ken");
    EXPECT_EQ(Profile().birthday.season, 1);
    EXPECT_EQ(Profile().birthday.day, 7);
    EXPECT_EQ(Profile().making.rulesMode, 0);
    EXPECT_EQ(Profile().making.skinVariant, 2);
    // The confirmed rows survive the trip back to the cards; only the name is given anew, by the
    // newly accepted card.
    EXPECT_TRUE(ProfilePage().IsComplete());
    EXPECT_EQ(scene->GetRowCursor().GetValidCount(), 4);
}

TEST_F(CharaMakeTest, TheProfileIsCompleteOnlyWithANameAndBothRowsConfirmedHere)
{
    Profile().birthday = {3, 20};
    Profile().making.rulesMode = 1;
    Build();
    ASSERT_TRUE(Until(&Scene::SelectStep));
    ToProfile();
    EXPECT_FALSE(ProfilePage().IsComplete()) << "values from before this scene do not count";
    scene->OnTouchEvent(0x41F60000, 0);
    EXPECT_EQ(scene->GetState(), &Scene::ProfileStep);
    EXPECT_EQ(scene->GetRowCursor().GetValidCount(), 3);
    // Accepts the birthday as the window opens on it: confirming counts, not changing the value.
    PickBirthday(0, 0);
    EXPECT_EQ(ProfilePage().FirstIncompleteRow(0), 2);
    EXPECT_EQ(scene->GetRowCursor().GetValidCount(), 3);
    PickRules(0);
    EXPECT_EQ(scene->GetRowCursor().GetValidCount(), 4);
    // An empty stored name: the recount takes the done row away.
    Profile().playerName.Set(u"");
    // Setting the name directly in the profile does not move the row count by itself, so the
    // recount is called explicitly.
    scene->RecountProfileRows();
    EXPECT_EQ(scene->GetRowCursor().GetValidCount(), 3);
    // The search goes on past the last row and starts again at the top: from row 3 it comes to the
    // empty name in row 0.
    EXPECT_EQ(ProfilePage().FirstIncompleteRow(3), 0);
    scene->OnTouchEvent(0x41F60000, 0);
    EXPECT_EQ(scene->GetState(), &Scene::ProfileStep);
    Profile().playerName.Set(u"Zoe");
    scene->RecountProfileRows();
    // With all rows filled, the same touch that was refused twice above now finishes, and it takes
    // the cursor to the done row.
    scene->OnTouchEvent(0x41F60000, 0);
    EXPECT_EQ(scene->GetState(), &Scene::FinishStep);
    EXPECT_EQ(scene->GetRow(), 3);
}

TEST_F(CharaMakeTest, TenTypedCharactersKeepEightAndTheRowCursorStaysDuringAnEntry)
{
    // An empty default name, so that the field holds only what the test types and the limit of
    // eight is met exactly.
    texts->texts[uint32_t(Scene::kDefaultNameBase)] = u"";
    Build();
    ASSERT_TRUE(Until(&Scene::SelectStep));
    ToProfile();
    EXPECT_EQ(Profile().playerName.Get(), u"");
    ASSERT_TRUE(UntilTrue([] { return pel::CTextInput::GetInstance() != nullptr; }));
    // An open entry alone does not hold the pad; the started composition does. It also disables
    // the pad's hook until the entry is over.
    pel::CTextInput::OnImeMessage(pel::CTextInput::kStartComposition, nullptr);
    ASSERT_TRUE(Scene::IsEntryInProgress());
    EXPECT_TRUE(Pad().m_hookDisabled);
    Push(pel::kPadDown);
    Push(pel::kPadDown);
    EXPECT_EQ(scene->GetRow(), 0) << "a composition holds the row cursor";
    // The ten characters arrive in one message. The first eight are kept and "IJ" is dropped, in
    // the profile as well as in the field.
    pel::CTextInput::OnImeMessage(pel::CTextInput::kChar, "ABCDEFGHIJ");
    Step();
    EXPECT_EQ(Profile().playerName.Get(), u"ABCDEFGH");
    EXPECT_EQ(ProfilePage().GetNameField()->GetText(), u"ABCDEFGH");
    // Cancel on the page leaves the text-entry flag off.
    Push(pel::kPadCancel);
    EXPECT_FALSE(Pad().m_hookDisabled);
}

TEST_F(CharaMakeTest, AnOpenNameEntryWithoutACompositionLetsThePadLeaveTheNameRow)
{
    Build();
    ASSERT_TRUE(Until(&Scene::SelectStep));
    ToProfile();
    ASSERT_TRUE(UntilTrue([] { return pel::CTextInput::GetInstance() != nullptr; })) << "the name row opens its entry";
    EXPECT_FALSE(Scene::IsEntryInProgress());
    ASSERT_EQ(scene->GetRow(), 0);
    Push(pel::kPadDown);
    EXPECT_EQ(scene->GetRow(), 1) << "the pad alone moves on";
}

TEST_F(CharaMakeTest, WithoutTheRulesLayoutTheDecideOnACardDoesNotAnswerTheRules)
{
    // Every layout but the rules window's.
    const std::pair<const char*, int> layouts[] = {
        {"cm_bg.zem", 2},          {"cm_chara_null.zem", 20}, {"cm_select.zem", 3},    {"cm_male_01.zem", 3},
        {"cm_male_02.zem", 3},     {"cm_female_01.zem", 3},   {"cm_female_02.zem", 3}, {"cm_flesh_select.zem", 24},
        {"cm_window_01.zem", 9},   {"cm_subtitle.zem", 16},   {"cm_title.zem", 2},     {"cm_profile_null.zem", 7},
        {"cm_info.zem", 15},       {"cm_btn.zem", 9},         {"cm_window_02.zem", 45}, {"cm_season.zem", 13},
        {"cm_birthday.zem", 9},    {"zakka_window_04.zem", 6}, {"zakka_btn.zem", 9},
    };
    // Build would add the rules layout, so its steps are repeated here with the shorter list.
    for (const auto& [name, count] : layouts) AddLayout(name, NodesLayout(count));
    LoadLayouts();
    pel::RegisterSceneTask(Scene::kTaskId, &Scene::Construct);
    scene = dynamic_cast<Scene*>(Create(Scene::kTaskId, 0, 1002));
    ASSERT_NE(scene, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pel::CArcMng::GetInstance()->IsAllLoaded() && std::chrono::steady_clock::now() < end) {
        pel::CArcMng::GetInstance()->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pel::CArcMng::GetInstance()->Update();
    Step();
    ASSERT_TRUE(scene->IsLoaded());
    ASSERT_EQ(Rules().GetModel(), nullptr);
    ASSERT_TRUE(Until(&Scene::SelectStep));
    ToProfile();
    // ToProfile pressed decide twice while this window was hidden. With no model to wait for, its
    // step must still be 0, or one of those presses would have answered the question.
    EXPECT_EQ(Rules().GetStep(), 0) << "the hidden window waits for its opening";
    EXPECT_FALSE(Rules().IsDecided()) << "the decide on the card was no answer";
    EXPECT_FALSE(ProfilePage().GetRow(2)->IsValueShown());
    PickRules(1);
    EXPECT_EQ(Profile().making.rulesMode, 0) << "the question is asked once it opens";
    EXPECT_TRUE(ProfilePage().GetRow(2)->IsValueShown());
}

TEST_F(CharaMakeTest, TheRulesWindowOpensOnTheSecondAnswerThenTheLastAndCancelWritesNothing)
{
    Build();
    ASSERT_TRUE(Until(&Scene::SelectStep));
    ToProfile();
    scene->OnTouchEvent(0x41E20002, 0);
    ASSERT_TRUE(UntilTrue([&] { return Rules().GetStep() == 1 && Rules().IsSelectable(); }));
    EXPECT_EQ(Rules().GetChoice(), 1);
    Push(pel::kPadLeft);
    Push(pel::kPadCancel);
    ASSERT_TRUE(Until(&Scene::ProfileStep));
    // Mode 0 is both the starting value and the answer the cursor was moved to. The row that still
    // shows no value is what tells that the cancel took nothing.
    EXPECT_EQ(Profile().making.rulesMode, 0);
    EXPECT_FALSE(ProfilePage().GetRow(2)->IsValueShown());
    EXPECT_EQ(Rules().GetResult(), 1);
    // Touching an answer decides it.
    scene->OnTouchEvent(0x41E20002, 0);
    ASSERT_TRUE(UntilTrue([&] { return Rules().GetStep() == 1 && Rules().IsSelectable(); }));
    // The cursor's place is kept even though the window was cancelled: Left had moved it from 1 to
    // 0.
    EXPECT_EQ(Rules().GetChoice(), 0) << "the last chosen";
    scene->OnTouchEvent(0x41F50001, 0);
    EXPECT_EQ(Profile().making.rulesMode, 1);
    ASSERT_TRUE(Until(&Scene::ProfileStep));
    EXPECT_TRUE(ProfilePage().GetRow(2)->IsValueShown());
}

TEST_F(CharaMakeTest, TheBirthdayWindowStepsByTouchAndReopensOnTheLastChoice)
{
    Build();
    ASSERT_TRUE(Until(&Scene::SelectStep));
    ToProfile();
    Profile().birthday = {1, 5};
    scene->OnTouchEvent(0x41E20001, 0);
    ASSERT_TRUE(UntilTrue([&] { return Window02().GetStep() == 10; }));
    // Moves the season cursor before the cancel, so that the unchanged birthday below shows that a
    // move alone stores nothing.
    Push(pel::kPadRight);
    scene->OnTouchEvent(0x41F50000, 0);
    EXPECT_EQ(Window02().GetStep(), 10) << "OK acts only in the OK step";
    Push(pel::kPadCancel);
    ASSERT_TRUE(Until(&Scene::ProfileStep));
    EXPECT_EQ(Profile().birthday.season, 1);
    EXPECT_EQ(Profile().birthday.day, 5);
    EXPECT_FALSE(ProfilePage().GetRow(1)->IsValueShown());

    scene->OnTouchEvent(0x41E20001, 0);
    ASSERT_TRUE(UntilTrue([&] { return Window02().GetStep() == 10; }));
    // Touch numbers from 0x41E30000 carry the season and those from 0x41E40000 the day, both
    // counted from 0. Each touch also moves the window on to its next step, so no decide is needed
    // in between.
    scene->OnTouchEvent(0x41E30003, 0);
    EXPECT_EQ(Window02().GetStep(), 20);
    scene->OnTouchEvent(0x41E40000 + 19, 0);
    EXPECT_EQ(Window02().GetStep(), 30);
    scene->OnTouchEvent(0x41F50000, 0);
    ASSERT_TRUE(Until(&Scene::ProfileStep));
    EXPECT_EQ(Profile().birthday.season, 3);
    EXPECT_EQ(Profile().birthday.day, 19);

    scene->OnTouchEvent(0x41E20001, 0);
    ASSERT_TRUE(UntilTrue([&] { return Window02().GetStep() == 10; }));
    // The window opens in the season step again but keeps both cursors, and the day that was
    // focused on the first opening must have lost its focus.
    EXPECT_EQ(Window02().GetSeasonCursor()->GetIndex(), 3);
    EXPECT_EQ(Window02().GetDayCursor()->GetIndex(), 19);
    EXPECT_TRUE(Window02().GetSeason(3)->IsFocused());
    EXPECT_TRUE(Window02().GetDay(19)->IsFocused());
    EXPECT_FALSE(Window02().GetDay(0)->IsFocused());

    // Days map to nodes as 14 plus the day at both ends of the month, 0 to 14 and 29 to 43. The
    // ends of the third row are swapped: day 14 is on node 34 and day 20 on node 28, where the
    // plain sum would give 28 and 34.
    EXPECT_EQ(CUIObj_cm_window_02::DayNode(14), 34);
    EXPECT_EQ(CUIObj_cm_window_02::DayNode(20), 28);
    EXPECT_EQ(CUIObj_cm_window_02::DayNode(0), 14);
    EXPECT_EQ(CUIObj_cm_window_02::DayNode(29), 43);
}

TEST_F(CharaMakeTest, TheCaretBlinksOnTheFocusedNameRowAndTheSlideMovesTheRows)
{
    Build();
    ASSERT_TRUE(Until(&Scene::SelectStep));
    ToProfile();
    CUIObj_cm_info& name = *ProfilePage().GetRow(0);
    ASSERT_TRUE(name.IsFocused());
    int shown = 0;
    int hidden = 0;
    // Each of the 60 frames is counted on one side or the other, so the caret's 50 shown and 10
    // hidden frames must add up to the whole run.
    for (int i = 0; i < 60; ++i) {
        Step();
        (name.IsCaretShown() ? shown : hidden) += 1;
    }
    EXPECT_EQ(shown, 50);
    EXPECT_EQ(hidden, 10);
    ProfilePage().GetRow(1)->SetSelected(0);
    Step();
    EXPECT_FALSE(ProfilePage().GetRow(1)->IsCaretShown());
    name.SetSelected(1);
    Step();
    EXPECT_FALSE(name.IsCaretShown());

    pel::CUIShopModel* page = ProfilePage().GetModel();
    ASSERT_NE(page, nullptr);
    ProfilePage().SetSlide(1.0f, true);
    // The node translations are read after a frame has run with the new slide.
    Step();
    for (int node : {3, 4, 5}) EXPECT_FLOAT_EQ(page->GetNode(size_t(node))->m_translation.x(), 12.0f);
    EXPECT_FLOAT_EQ(page->GetNode(0)->m_translation.x(), 4.88f);
    EXPECT_FLOAT_EQ(page->GetNode(6)->m_translation.y(), -3.0f);
}

TEST_F(CharaMakeTest, TheTitleCrossFadesAndOnlyFadesForTheMessageShown)
{
    Build();
    CUIObj_cm_title& title = *scene->GetTitle();
    EXPECT_EQ(title.GetShownMessage(), Scene::kTitleSelect);
    // For a new message the alpha follows |1 - 2t|: at 0.25 the old text is down to 0.5, at 0.75
    // the new one is up to 0.5, and at 1 it is full. The shown message changes between those two
    // halves.
    title.SetTitle(0.25f, Scene::kTitleProfile);
    EXPECT_FLOAT_EQ(title.GetTextAlpha(), 0.5f);
    EXPECT_EQ(title.GetShownMessage(), Scene::kTitleSelect);
    title.SetTitle(0.75f, Scene::kTitleProfile);
    EXPECT_FLOAT_EQ(title.GetTextAlpha(), 0.5f);
    EXPECT_EQ(title.GetShownMessage(), Scene::kTitleProfile);
    title.SetTitle(1.0f, Scene::kTitleProfile);
    EXPECT_FLOAT_EQ(title.GetTextAlpha(), 1.0f);
    EXPECT_EQ(title.GetShownMessage(), Scene::kTitleProfile);
}

TEST_F(CharaMakeTest, APreviewTurnsWithItsNodeAndNothingIsDrawnForIdEightyEightOrAHiddenNode)
{
    Build();
    pel::CBone node;
    // The yaw comes from the node's world x and is proportional to it: 6.4 gives -0.2094 radians,
    // or 12 degrees, and 3.2 gives half of that.
    node.m_world(0, 3) = 6.4f;
    scene->DrawPreviewChara(1, &node, 4.0f, 1.0f, 1.0f);
    EXPECT_NEAR(scene->GetPreviewYaw(), -0.20943952f, 1e-6f);
    // Moved before the two calls that must draw nothing, so that a yaw updated by mistake would
    // read -0.1047 instead of the kept -0.2094.
    node.m_world(0, 3) = 3.2f;
    scene->DrawPreviewChara(Scene::kNoPreview, &node, 4.0f, 1.0f, 1.0f);
    EXPECT_NEAR(scene->GetPreviewYaw(), -0.20943952f, 1e-6f);
    pel::SetNodeVisible(&node, false);
    scene->DrawPreviewChara(1, &node, 4.0f, 1.0f, 1.0f);
    EXPECT_NEAR(scene->GetPreviewYaw(), -0.20943952f, 1e-6f);
    // The same call with the node visible again does update the yaw, which shows that the hidden
    // node was what held it back.
    pel::SetNodeVisible(&node, true);
    scene->DrawPreviewChara(1, &node, 4.0f, 1.0f, 1.0f);
    EXPECT_NEAR(scene->GetPreviewYaw(), -0.10471976f, 1e-6f);
}

TEST(CopyWideName64, SeventyUnitsKeepSixtyFourTerminatedAndAnEmptyTextGivesAnEmptyName)
{
    pel::WideName name;
    // Six units over the limit of 64. Index 64 must exist in both arrays, as it holds the
    // terminating zero.
    const std::u16string longText(70, u'x');
    pel::WideName& back = name.Set(longText);
    EXPECT_EQ(&back, &name);
    EXPECT_EQ(name.Get(), std::u16string(64, u'x'));
    EXPECT_EQ(name.text[64], 0);
    EXPECT_EQ(name.wide[63], uint32_t(u'x'));
    EXPECT_EQ(name.wide[64], 0u);
    // Set over a full name on purpose: the zero at the front has to end the text although 64 units
    // were stored there before.
    name.Set(u"");
    EXPECT_EQ(name.Get(), u"");
    EXPECT_EQ(name.wide[0], 0u);
}

} // namespace
} // namespace charamaketest
