// The record player (task 3050) on the scene runner: its layouts from the
// runner's archive, the live record's record player behind the game-state
// view, a fake main game taking the music and fake field services taking
// the background animations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/charaservices.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/notebook/crecordscene.h"
#include "game/scenes/scenerunner.h"
#include "game/talk/cadvuilabel.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "rules/state/recordslot.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"

namespace recordscenetest {
namespace {

using scenerunner::Layout;

// Open runs this many frames before a test looks at the scene. The first test expects the backdrop
// to have reached its 0.5 dim by then, so the count must cover that fade.
constexpr int kSettle = 30;

// Node 0 the root, node i "n<i>" with a coloured quad.
Layout Flat(int count)
{
    Layout l;
    const int root = l.AddNode("root");
    for (int i = 1; i <= count; ++i) {
        const int node = l.AddNode("n" + std::to_string(i), root);
        // The 0.2 base colour differs from both values the panels are tested for, 0.5 and 1.0, so
        // either reading in BaseRed shows that the scene wrote the material.
        l.AddMesh(node, {-0.3f, -0.3f, 0}, {0.3f, 0.3f, 0}, {{"BaseColor", {0.2f, 0.2f, 0.2f}}, {"BaseAlpha", {1.0f}}});
    }
    l.AddAnimation("clips", 0, 80, 0);
    return l;
}

// Keeps the song numbers in the order they are requested, so a test can tell one change of music
// from two.
class RecordGame : public CTaskMainGame {
public:
    void SetBgm(int32_t soundId) override { music.push_back(soundId); }
    std::vector<int32_t> music;
};

// The house background's animations as (entry, playing, speed) calls.
class HouseBackground : public CharaServices {
public:
    using Call = std::tuple<char, int32_t, float>;
    // The flag is stored as 1 or 0 in the float place, so play and speed calls share one vector
    // and their order relative to each other can be compared.
    void SetBgAnimPlaying(int32_t index, bool playing) override { calls.emplace_back('p', index, playing ? 1.0f : 0.0f); }
    void SetBgAnimSpeed(int32_t index, float speed) override { calls.emplace_back('s', index, speed); }
    std::vector<Call> calls;
};

// Counts the pauses and resumes. SetUp merely constructs it and the scene's calls arrive here, so
// it has to exist before the scene opens and outlast it.
class PausedCharas : public CCharaMng {
public:
    void PauseAll() override { ++pauses; }
    void ResumeAll() override { ++resumes; }
    int pauses = 0;
    int resumes = 0;
};

// The live record with the field's map manager choosing song 52.
class FieldView : public FARMMAIN::LiveGameStateView {
public:
    // Differs from the songs the records play in these tests, 40 and 24, so a 52 in the music list
    // can only come from stopping a record.
    int32_t GetAreaSong() const override { return 52; }
};

// Joins the fakes to the scene. A test first arranges the live data through `data` and Shelf(),
// then calls Open, because the scene takes its list from that data as it opens. Changes made
// afterwards are not what these tests rely on.
class RecordSceneTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        SetGameStateView(&field);
        charas = std::make_unique<PausedCharas>();
        SetCharaServices(&background);
        CTaskMainGame::SetInstance(&game);
        CRecordScene::RegisterSceneTask();
        texts->texts[CRecordSelectPanel::kEmptyTitle] = u"- - -";
        // Titles follow the record number: record 15 has text 29001037 and the letter A + 15,
        // which gives "Song P".
        for (int i = 0; i < FARMMAIN::kMusicRecordCount; ++i) {
            texts->texts[uint32_t(29001022 + i)] = u"Song " + std::u16string(1, char16_t(u'A' + i));
        }
        // The house has the record player.
        data.farm.house.flags[3] = 1;
    }
    void TearDown() override
    {
        // The scene is killed and swept first, while the main game, the services and the view it
        // may call are still in place. The pointers are cleared after that, and the base fixture
        // goes last.
        pel::CTaskMng::KillTasksById(CRecordScene::kTaskId);
        pel::CTaskMng::Sweep();
        pel::UnregisterSceneTask(CRecordScene::kTaskId);
        CTaskMainGame::SetInstance(nullptr);
        SetCharaServices(nullptr);
        charas.reset();
        SetGameStateView(nullptr);
        SceneRunner::TearDown();
    }

    // A reference into the live record, so writes before Open arrange the shelf and reads
    // afterwards see what the scene stored.
    FARMMAIN::RecordSlot& Shelf() { return data.farm.house.records; }

    // Passing false leaves the three layouts out, and the windows then come up without a model. A
    // failed ASSERT in here leaves Open alone; the calling test still runs on.
    void Open(bool withLayouts = true)
    {
        if (withLayouts) {
            AddLayout(CRecordWindow::kModelName, Flat(20));
            AddLayout(CRecordSelectPanel::kModelName, Flat(12));
            AddLayout(CRecordTopMenu::kModelName, Flat(32));
        }
        LoadLayouts();
        ASSERT_NE(Create(CRecordScene::kTaskId), nullptr);
        Frames(kSettle);
        // Drops the sounds of the opening frames, so the tests count the ones their own presses
        // cause.
        sound.plays.clear();
        ResetGameSoundState();
    }
    // Needs a living scene: call it after Open and not after a cancel has ended the task.
    static CRecordWindow* Window() { return CRecordScene::GetInstance()->GetWindow(); }
    // A node that does not exist counts as hidden, so an EXPECT_FALSE alone does not prove that
    // the item is there. The object must have a model.
    static bool Shown(const CRUIBaseObj* obj, int item)
    {
        const pel::CBone* node = obj->GetModel()->GetNode(size_t(item));
        return node != nullptr && pel::IsNodeVisible(node, false);
    }
    // Reads the first mesh's material and returns the first BaseColor target. Without such a
    // parameter it returns -1, which matches neither tested brightness.
    static float BaseRed(const CRUIBaseObj* obj, int item)
    {
        std::vector<float*> values;
        obj->GetModel()->GetNode(size_t(item))->m_meshes.front()->m_material->CollectParameterTargets("BaseColor", values);
        return values.empty() ? -1.0f : *values.front();
    }
    // Moves the list cursor onto record `record`.
    void CursorTo(int record)
    {
        // The limit of 40 presses ends the loop when the cursor never arrives, and the check below
        // then reports it instead of the test hanging.
        for (int i = 0; i < 40 && Window()->GetCursor()->GetIndex() != record; ++i) Press(pel::kPadDown);
        ASSERT_EQ(Window()->GetCursor()->GetIndex(), record);
    }

    // These are members because the global pointers set in SetUp refer to them until TearDown
    // clears them.
    FieldView field;
    // Held by pointer so that it is made after the base fixture's SetUp and destroyed before its
    // TearDown.
    std::unique_ptr<PausedCharas> charas;
    HouseBackground background;
    RecordGame game;
};

TEST_F(RecordSceneTest, RecordFifteenPlaysItsOwnMusicWithTheHouseAnimations)
{
    // The unlock must come before Open: opening is what turns it into an owned record on the
    // shelf.
    data.SetRecordUnlock(15, 1);
    Open();
    EXPECT_EQ(charas->pauses, 1);
    CRecordWindow* window = Window();
    ASSERT_NE(window, nullptr);
    // Six panels serve a longer list, so reaching record 15 also requires the list to scroll.
    ASSERT_EQ(window->GetPanels().size(), 6u);
    EXPECT_EQ(window->GetEntries()[15].owned, 1);
    EXPECT_EQ(window->GetEntries()[15].title, u"Song P");
    EXPECT_EQ(window->GetEntries()[3].title, u"- - -");
    // Items 4 and 5 are alternatives: 4 shows while no record is set and 5 while one is. They
    // change places after the decide press below.
    EXPECT_TRUE(Shown(window, 4));
    EXPECT_FALSE(Shown(window, 5));
    ASSERT_EQ(window->GetModel()->m_keyGlyphs.size(), 1u);
    EXPECT_EQ(window->GetModel()->m_keyGlyphs[0].node, 10);
    EXPECT_EQ(window->GetModel()->m_keyGlyphs[0].button, 2);
    EXPECT_FLOAT_EQ(window->GetModel()->m_modelAlpha, 1.0f);
    EXPECT_FLOAT_EQ(window->GetModel()->m_backdropTarget.a, 0.5f) << "the house behind dims to half";
    EXPECT_FLOAT_EQ(window->GetModel()->m_backdropColour.a, 0.5f) << "reached over the frames the scene ran";
    CursorTo(15);
    Press(pel::kPadDecide);
    EXPECT_EQ(game.music, (std::vector<int32_t>{40}));
    EXPECT_TRUE(Shelf().HasRecord());
    EXPECT_EQ(Shelf().index, 15);
    // Order matters here: animations 1 and 2 are started first, then animation 2 is set to four
    // times its speed.
    EXPECT_EQ(background.calls, (std::vector<HouseBackground::Call>{{'p', 1, 1.0f}, {'p', 2, 1.0f}, {'s', 2, 4.0f}}));
    EXPECT_EQ(window->GetEntries()[15].playing, 1);
    EXPECT_TRUE(Shown(window, 5));
    EXPECT_FALSE(Shown(window, 4));
    EXPECT_EQ(sound.Ids().back(), SE_DECIDE);
}

TEST_F(RecordSceneTest, StopPlaysTheAreaSongAndRunsAnimationTwoBackwards)
{
    // One round stops the record with the pad and one with the keyboard, and both must have the
    // same result.
    for (const bool key : {false, true}) {
        Shelf().collection[2] = {0, 1};
        // The record is set before the scene opens, so the window has to pick up the state from
        // the shelf.
        Shelf().Play(2);
        background.calls.clear();
        game.music.clear();
        Open();
        CRecordWindow* window = Window();
        // The playing marks start clear, though item 5 shows a record set.
        for (const RecordListEntry& e : window->GetEntries()) EXPECT_EQ(e.playing, 0);
        EXPECT_TRUE(Shown(window, 5));
        if (key) {
            // No pad bit is pressed, just the key, so the stop cannot come from the pad's path.
            Frame({0, {CRecordWindow::kStopKey}, std::nullopt});
        } else {
            Press(pel::kPadX);
        }
        EXPECT_FALSE(Shelf().HasRecord()) << key;
        EXPECT_EQ(game.music, (std::vector<int32_t>{52}));
        // Animation 1 is halted, while animation 2 keeps playing at -4, the reverse of the speed
        // used when a record starts.
        EXPECT_EQ(background.calls,
                  (std::vector<HouseBackground::Call>{{'p', 1, 0.0f}, {'p', 2, 1.0f}, {'s', 2, -4.0f}}));
        EXPECT_TRUE(Shown(window, 4));
        // Nothing is set now: a second stop does nothing.
        sound.plays.clear();
        Press(pel::kPadX);
        EXPECT_EQ(game.music.size(), 1u);
        EXPECT_TRUE(sound.plays.empty());
        // The second round needs a fresh scene, and Open adds the three layouts again, so both the
        // task and the layout list are cleared here.
        pel::CTaskMng::KillTasksById(CRecordScene::kTaskId);
        pel::CTaskMng::Sweep();
        layouts.clear();
    }
}

TEST_F(RecordSceneTest, TheStopButtonsTapReachesTheWindowThroughTheScene)
{
    Shelf().collection[0] = {0, 1};
    Shelf().Play(0);
    Open();
    ASSERT_NE(Window()->GetStopButton(), nullptr);
    // No frame runs between the tap and the checks, so the stop has to take effect within the call
    // itself.
    Window()->GetStopButton()->OnTap();
    EXPECT_FALSE(Shelf().HasRecord());
    EXPECT_EQ(game.music, (std::vector<int32_t>{52}));
}

TEST_F(RecordSceneTest, ARecordNotOwnedWarnsAndChangesNothing)
{
    Open();
    CursorTo(3);
    // Moving the cursor may have played sounds of its own; without this the exact list below would
    // include them.
    sound.plays.clear();
    Press(pel::kPadDecide);
    EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>{SE_WARNING}));
    EXPECT_FALSE(Shelf().HasRecord());
    EXPECT_TRUE(game.music.empty());
    EXPECT_TRUE(background.calls.empty());
}

TEST_F(RecordSceneTest, WithoutARecordPlayerTwentyDimmedEmptyPanelsOnlyWarn)
{
    // Undoes the flag from SetUp. The unlock on the next line stays pending, which the last check
    // uses to show that opening grants nothing.
    data.farm.house.flags[3] = 0;
    data.SetRecordUnlock(0, 1);
    Open();
    CRecordWindow* window = Window();
    EXPECT_FALSE(window->HasRecordPlayer());
    ASSERT_EQ(window->GetEntries().size(), 20u);
    for (const RecordListEntry& e : window->GetEntries()) {
        EXPECT_EQ(e.owned, 0);
        EXPECT_TRUE(e.title.empty());
    }
    for (const CRecordSelectPanel* panel : window->GetPanels()) EXPECT_FLOAT_EQ(BaseRed(panel, 1), 0.5f);
    Press(pel::kPadDecide);
    EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>{SE_WARNING}));
    EXPECT_TRUE(game.music.empty());
    EXPECT_EQ(Shelf().collection[0].owned, 0) << "nothing is granted without the player";
}

TEST_F(RecordSceneTest, NewMarksStayUntilVisitedAndOnlyVisitedOnesAreClearedOnCancel)
{
    // Records 1 and 9 become new on opening, while record 4 is put on the shelf directly. Record 1
    // will be visited and 9 will not.
    data.SetRecordUnlock(1, 1);
    data.SetRecordUnlock(9, 1);
    Shelf().collection[4] = {0, 1};
    Open();
    CRecordWindow* window = Window();
    EXPECT_EQ(Shelf().collection[1].isNew, 1);
    EXPECT_EQ(Shelf().collection[1].owned, 1);
    // With six panels and the cursor going no further than record 2, the list does not scroll, so
    // this panel keeps showing record 1.
    const CRecordSelectPanel* panel1 = window->GetPanels()[1];
    EXPECT_TRUE(Shown(panel1, 4));
    EXPECT_FLOAT_EQ(BaseRed(panel1, 1), 1.0f);
    EXPECT_FLOAT_EQ(BaseRed(window->GetPanels()[2], 1), 0.5f);
    Press(pel::kPadDown);
    ASSERT_EQ(window->GetCursor()->GetIndex(), 1);
    // The panel keeps the mark while the cursor is on it.
    EXPECT_TRUE(Shown(panel1, 4));
    // The mark lives in three places that clear at different times: the entry when the cursor
    // arrives, the panel when it leaves, and the shelf on cancel.
    EXPECT_EQ(window->GetEntries()[1].isNew, 0);
    Press(pel::kPadDown);
    EXPECT_FALSE(Shown(panel1, 4));
    EXPECT_EQ(Shelf().collection[1].isNew, 1) << "written back only on cancel";
    Press(pel::kPadCancel);
    EXPECT_EQ(Shelf().collection[1].isNew, 0);
    EXPECT_EQ(Shelf().collection[9].isNew, 1);
    EXPECT_EQ(Shelf().collection[1].owned, 1);
    EXPECT_FALSE(Alive(CRecordScene::kTaskId));
    EXPECT_EQ(charas->resumes, 1);
}

TEST_F(RecordSceneTest, ATapMovesTheCursorToThePanelAndPlaysIt)
{
    data.SetRecordUnlock(4, 1);
    Open();
    CRecordWindow* window = Window();
    window->GetPanels()[4]->OnTap();
    EXPECT_EQ(window->GetCursor()->GetIndex(), 4);
    // Item 1 shows on the panel under the cursor, so it must have left panel 0, where the cursor
    // started.
    EXPECT_TRUE(Shown(window->GetPanels()[4], 1));
    EXPECT_FALSE(Shown(window->GetPanels()[0], 1));
    EXPECT_EQ(Shelf().index, 4);
    EXPECT_TRUE(Shelf().HasRecord());
    EXPECT_EQ(game.music, (std::vector<int32_t>{24}));
}

TEST_F(RecordSceneTest, WithoutItsLayoutsTheWindowsAreEmptyAndCancelStillEnds)
{
    Open(false);
    ASSERT_NE(Window(), nullptr);
    // With a null model, Shown and BaseRed cannot be used in this test; it checks that input and
    // the closing path work without one.
    EXPECT_EQ(Window()->GetModel(), nullptr);
    Press(pel::kPadDecide);
    Press(pel::kPadCancel);
    EXPECT_FALSE(Alive(CRecordScene::kTaskId));
    EXPECT_EQ(charas->resumes, 1);
}

} // namespace
} // namespace recordscenetest
