// The title scene over the field menu's scene runner: the logo holds, the
// click binding's condition, the title animation's skip, the menu's
// cursor jumps and button sets, the return from a game, the state
// machine and what the scene puts back when it goes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/scenes/hud/cuipointingscene.h"
#include "game/scenes/menu/cmenudiary.h"
#include "game/scenes/scenerunner.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "game/scenes/title/ctitle3dscene.h"
#include "game/scenes/title/ctitlescene.h"
#include "game/talk/cadvuilabel.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/padbits.h"
#include "sys/sound/gamesound.h"
#include "support/shadersweep.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"

namespace titlescenetest {
namespace {

using scenerunner::Layout;


// The title images' nodes carry a texture binding.
Layout NodesLayout(int count, int frames)
{
    // Node 0 is the root and the other nodes hang directly under it. Each node gets one unit quad,
    // so a model asked for any index below count finds a mesh there.
    Layout l;
    const int root = l.AddNode("t0");
    for (int i = 1; i < count; ++i) l.AddNode("t" + std::to_string(i), root);
    for (int i = 0; i < count; ++i) {
        const bool image = i == 11 || i == 13 || i == 15;
        // Only nodes 11, 13 and 15 name a texture, "loaded", and only when count is above 11, 13
        // or 15. The smaller layouts made here, such as the 8 and 6 node ones, therefore hold no
        // texture at all.
        l.AddMesh(i, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {{"BaseAlpha", {1.0f}}}, image ? "loaded" : "");
    }
    l.AddAnimation("all", 0, frames, 0);
    return l;
}

// A window of its own colour.
constexpr float kWindowRed = 0.8f;

// The same tree as NodesLayout, but its materials carry a BaseColor beside BaseAlpha and no node
// has a texture. The red of 0.8 differs from both 0 and 1, so a tint written over it would show.
Layout ColouredLayout(int count, int frames)
{
    Layout l;
    const int root = l.AddNode("t0");
    for (int i = 1; i < count; ++i) l.AddNode("t" + std::to_string(i), root);
    for (int i = 0; i < count; ++i) {
        l.AddMesh(i, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {{"BaseColor", {kWindowRed, 0.6f, 0.4f}}, {"BaseAlpha", {1.0f}}});
    }
    l.AddAnimation("all", 0, frames, 0);
    return l;
}

// 7 March 2025 09:05:03.
constexpr int64_t kSaveTime = 1741338303;

// Keeps the save data and a plain pointer to the title. The task manager holds the title's task,
// so the pointer is stale once the task has been killed and swept, and a test that goes on must
// set it again or clear it.
class TitleSceneTest : public scenerunner::SceneRunner {
protected:
    // Word 0 at 0 means the title is not entered from a game. Word 4 at -1 is neither of the
    // results the tests look for, 0 for a new game and 1 for a loaded one, so an unwritten word
    // can be told apart. The repeat values 10 and 3 are the ones the title has to put back.
    void SetUp() override
    {
        SceneRunner::SetUp();
        pel::ScriptGlobalVars[0] = 0;
        pel::ScriptGlobalVars[4] = -1;
        Pad().SetKeyRepeatDelay(10);
        Pad().SetKeyRepeatInterval(3);
    }
    // Tasks go first, while their registrations and the runner's services still exist. Killing an
    // id whose task has already ended is expected here, as several tests end the title themselves.
    void TearDown() override
    {
        pel::CTaskMng::KillTasksById(CTitleScene::kTaskId);
        pel::CTaskMng::KillTasksById(CTitle3DScene::kTaskId);
        pel::CTaskMng::Sweep();
        pel::UnregisterSceneTask(CTitleScene::kTaskId);
        pel::UnregisterSceneTask(CTitle3DScene::kTaskId);
        SceneRunner::TearDown();
    }
    // LoadLayouts is called in here, so layouts a test adds for itself must be added before Build.
    // With withLayout false the title's own layout is left out and GetLayout gives null, while the
    // menu and its buttons still have theirs.
    void Build(bool withLayout = true)
    {
        if (withLayout) AddLayout(CTitleScene::kLayoutName, NodesLayout(30, 700));
        AddLayout(CTitleObj::kModelName, NodesLayout(8, 10));
        AddLayout(CTitleObj_title_button::kModelName, NodesLayout(6, 70));
        LoadLayouts();
        pel::RegisterSceneTask(CTitleScene::kTaskId, &CTitleScene::Construct);
        title = dynamic_cast<CTitleScene*>(Create(CTitleScene::kTaskId, 0, CTitleScene::kPriority));
        // A failed assertion returns from Build only, not from the test that called it.
        ASSERT_NE(title, nullptr);
    }
    // One used slot is enough to give the menu its third button, the load button at index 0.
    // Without one the menu has two buttons and index 0 is the new game.
    void UseSlot(int slot)
    {
        playdata.Slot(slot)->m_saveCount = 1;
        playdata.Slot(slot)->m_saveTime = kSaveTime;
    }
    // The diary's layouts for the load window.
    void AddDiaryLayouts(bool coloured = false)
    {
        for (const auto& [name, nodes] : std::vector<std::pair<std::string, int>>{
                 {"diary_window_save.zem", 12}, {"diary_save_slot.zem", 35}, {"diary_save_select.zem", 7},
                 {"diary_base.zem", 9}, {"diary_save_load.zem", 3}, {"diary_window_diaryend.zem", 3}}) {
            AddLayout(name, coloured ? ColouredLayout(nodes, 120) : NodesLayout(nodes, 120));
        }
    }
    // Frames until the title is in the state; how many, or -1.
    int FramesUntilState(int32_t state, int limit)
    {
        // The state is looked at after each frame, so the smallest answer is 1, even when the
        // title was in that state before the call.
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (title->GetStateId() == state) return i;
        }
        return -1;
    }
    // The title's own background, without its archive: it comes up bare.
    CTitle3DScene* BuildWithBackground(pel::CTask* (*construct)() = &CTitle3DScene::Construct)
    {
        // The background's task has to be registered before Build, since the title asks for it by
        // its id while it is being made. A test can pass another construct function to get a
        // subclass in its place.
        ResetGameSoundState();
        pel::RegisterSceneTask(CTitle3DScene::kTaskId, construct);
        Build();
        CTitle3DScene* bg = title != nullptr ? title->GetBackground() : nullptr;
        // This function returns a value, so the fatal assertions cannot be used in it. The loop
        // below checks for null itself and the caller asserts on the result.
        EXPECT_NE(bg, nullptr);
        EXPECT_EQ(pel::CTaskMng::GetTaskPriority(CTitle3DScene::kTaskId), CTitle3DScene::kPriority);
        // Its archive's loader thread reports the missing file.
        for (int i = 0; bg != nullptr && i < 2000 && bg->GetPhase() == CTitle3DScene::kPhaseWait; ++i) {
            // The archive manager is updated by hand each round, and the sleep gives the loader
            // thread time to run. The 2000 rounds bound the wait, so a background stuck in its
            // waiting phase fails a later check instead of hanging the program.
            pel::CArcMng::GetInstance()->Update();
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return bg;
    }
    pel::CTexture* NodeTexture(int node) const
    {
        // Takes the first texture of the node's first mesh without checking that there is one.
        // With NodesLayout that allows nodes 11, 13 and 15 only, and the title must have its
        // layout.
        const pel::CBone* bone = title->GetLayout()->GetNode(static_cast<size_t>(node));
        return bone->m_meshes.front()->m_material->m_textures.front().texture;
    }
    const pel::UIClipState* Clip(const char* name) const
    {
        // Null when the title has no layout, so that tests which build without one can still ask.
        return title->GetLayout() != nullptr ? title->GetLayout()->FindClip(name) : nullptr;
    }
    bool Running(const char* name) const
    {
        // A clip that does not exist counts as not running. A check that a clip is not running
        // therefore does not prove that the clip is there.
        const pel::UIClipState* clip = Clip(name);
        return clip != nullptr && clip->running != 0;
    }
    // The update on which the clip started, counting from the next.
    int FramesUntilRunning(const char* name, int limit, int decideAt)
    {
        // The count starts at 1, so a decideAt of 0 never matches and the whole wait passes
        // without a decide. With 20 the button is down on the twentieth update only.
        for (int i = 1; i <= limit; ++i) {
            Frame({i == decideAt ? pel::kPadDecide : 0u, {}, std::nullopt});
            if (Running(name)) return i;
        }
        return -1;
    }
    void ToMenu()
    {
        // Enters the menu directly, whatever state the title was in. The 31 frames take it past
        // the fade during which it ignores input, and clearing the sounds lets a test compare the
        // whole list of those it causes itself.
        title->ChangeState(CTitleScene::kMainLoop);
        Frames(31);
        sound.plays.clear();
    }

    CPlaydata playdata;
    CTitleScene* title = nullptr;
};

// Without a decide both logos hold for 180 updates. A decide on update 20 does not end the hold at
// once but brings its end forward, to update 90 for the first logo and 135 for the NA one.
TEST_F(TitleSceneTest, DecideShortensTheLogoHolds)
{
    Build();
    struct Case {
        int32_t state;
        const char* leave;
        int decideAt;
        int expected;
    };
    const Case cases[] = {
        {CTitleScene::kLoopLogo, "Leave_logo", 20, 90},
        {CTitleScene::kLoopLogo, "Leave_logo", 0, 180},
        {CTitleScene::kLoopLogoNA, "Leave_logo_NA", 20, 135},
        {CTitleScene::kLoopLogoNA, "Leave_logo_NA", 0, 180},
    };
    for (const Case& c : cases) {
        // The cases share one title, and the first two share a clip. Left running from the case
        // before, it would be reported on the first update, so it is stopped and put back to its
        // start.
        title->GetLayout()->SetClipActive(c.leave, false);
        title->GetLayout()->FindClip(c.leave)->current = title->GetLayout()->FindClip(c.leave)->start;
        title->ChangeState(c.state);
        EXPECT_EQ(FramesUntilRunning(c.leave, 200, c.decideAt), c.expected) << c.leave << " " << c.decideAt;
    }
}

// The touch goes down once and stays down through the table, so the state is the only thing that
// changes between the answers.
TEST_F(TitleSceneTest, AClickCountsAsDecideOnlyInTheLogoHoldAndTheTitle)
{
    Build();
    // The touch lands exactly on the point given to button 0, and the update makes the press
    // visible to the title.
    touch->SetButtonPoint(0, 10, 10);
    touch->TouchDown(0, 10, 10);
    touch->Update();
    const std::pair<int32_t, bool> cases[] = {
        {CTitleScene::kAppearLogo, false}, {CTitleScene::kLoopLogo, true}, {CTitleScene::kAppearHero, true},
        {CTitleScene::kMainLoop, false},
    };
    for (const auto& [state, expected] : cases) {
        title->ChangeState(state);
        EXPECT_EQ(title->ClickCountsAsDecide(), expected) << state;
    }
    title->ChangeState(CTitleScene::kLoopLogo);
    // The existence of the quit question is compared with the refusal of the click, instead of
    // expecting either one. The check holds whether or not the task could be made here: with the
    // question present the click must not count, without it the click must.
    pel::CTaskMng::CreateTask(CTitleScene::kQuitConfirmTask, 10);
    EXPECT_EQ(pel::CTaskMng::ExistsTask(CTitleScene::kQuitConfirmTask), title->ClickCountsAsDecide() == false);
    touch->TouchUp(0, 10, 10);
    touch->Update();
    pel::CTaskMng::KillTasksById(CTitleScene::kQuitConfirmTask);
    pel::CTaskMng::Sweep();
    // The state is still the logo hold and the question is gone, so this refusal comes from the
    // lifted touch alone.
    EXPECT_FALSE(title->ClickCountsAsDecide());
}

// The title's background, counting its updates.
class CountingBackground : public CTitle3DScene {
public:
    // Counts and then passes the call on, so the background moves through its phases as the plain
    // one does.
    void Update(float seconds) override
    {
        ++updates;
        CTitle3DScene::Update(seconds);
    }
    static pel::CTask* Construct() { return new CountingBackground; }
    int updates = 0;
};

// The white is still leaving when decide comes, and one press has to carry the title from step 2
// to step 5, the clips to their end position and the background forward with them.
TEST_F(TitleSceneTest, DecideInTheTitleSkipsToItsEndInTheSameFrame)
{
    auto* bg = dynamic_cast<CountingBackground*>(BuildWithBackground(&CountingBackground::Construct));
    ASSERT_NE(bg, nullptr);
    ASSERT_EQ(bg->GetPhase(), CTitle3DScene::kPhaseTitleView);
    title->ChangeState(CTitleScene::kAppearHero);
    // The first frames take the entered state to step 2. Fewer would leave it in an earlier step,
    // where decide would be tested against something else.
    Frame();
    Frame();
    Frame();
    ASSERT_EQ(title->GetStateStep(), 2) << "waiting for the white to leave";
    EXPECT_EQ(bg->GetPhase(), CTitle3DScene::kPhaseIdle);
    // Taken just before the press, so the difference covers that one frame: 1 ordinary update and
    // 3 more make 4.
    const int before = bg->updates;
    Press(pel::kPadDecide);
    // Step 5 is reached but the state has not changed: the skipping decide is used up here and
    // does not also open the menu.
    EXPECT_EQ(title->GetStateStep(), 5);
    EXPECT_EQ(Clip("Appear_hero")->current, 559.0f);
    EXPECT_EQ(Clip("Appear_copyright")->current, 559.0f);
    EXPECT_EQ(bg->updates - before, 1 + 3) << "its own update and three of the fast-forward";
    EXPECT_EQ(title->GetStateId(), CTitleScene::kAppearHero);
    // Waiting for decide: the menu.
    Press(pel::kPadDecide);
    EXPECT_EQ(title->GetStateId(), CTitleScene::kMainLoop);
}

// Down on the first button goes to the last one and up on the last goes to the first. With a save
// the path from 0 is 2, 0, 2 and passes over button 1; without one the menu has two buttons and
// the path is 1, 0, 1.
TEST_F(TitleSceneTest, TheCursorJumpsBetweenTheMenusEnds)
{
    struct Case {
        bool save;
        std::vector<int> path;
    };
    for (const Case& c : {Case{true, {2, 0, 2}}, Case{false, {1, 0, 1}}}) {
        SCOPED_TRACE(c.save);
        if (c.save) UseSlot(3);
        Build();
        ToMenu();
        ASSERT_EQ(title->GetMenu()->ButtonCount(), c.save ? 3 : 2);
        EXPECT_EQ(title->GetMenu()->GetListIndex(), 0);
        for (size_t i = 0; i < c.path.size(); ++i) {
            // Even steps press down and odd steps press up, which matches the order of the
            // expected path.
            Press(i % 2 == 0 ? pel::kPadDown : pel::kPadUp);
            // Apart enough for the sound history to play each.
            Frames(10);
            EXPECT_EQ(title->GetMenu()->GetListIndex(), c.path[i]);
        }
        // ToMenu cleared the list, so it holds the three moves and nothing else.
        EXPECT_EQ(sound.Ids(), std::vector<uint32_t>(3, SE_CURSOR_MOVE));
        // From the middle button of three, to the end.
        if (c.save) {
            // Put on button 1 by call, because down and up from the ends never stop there. Up from
            // it gives 2 and not 0.
            title->GetMenu()->SelectListIndex(1);
            Press(pel::kPadUp);
            EXPECT_EQ(title->GetMenu()->GetListIndex(), 2);
        }
        // The next round builds again under the same names. The old title must be gone, slot 3
        // unused and the layout list empty before that, or the second round would see the first
        // round's save and layouts.
        pel::CTaskMng::KillTasksById(CTitleScene::kTaskId);
        pel::CTaskMng::Sweep();
        playdata.Slot(3)->m_saveCount = 0;
        layouts.clear();
    }
}

// Cancel hides the menu's buttons but does not leave the title, and the menu that comes back is
// reached through the title animation's state again.
TEST_F(TitleSceneTest, CancelGoesBackToTheTitleAndDecideBringsTheMenu)
{
    Build();
    ToMenu();
    Press(pel::kPadCancel);
    EXPECT_EQ(title->GetStateId(), CTitleScene::kAppearHero);
    EXPECT_FALSE(title->GetMenu()->GetButton(0)->IsVisibleInTree());
    Frames(10);
    // Without a background the title comes in again: one decide skips it,
    // the next brings the menu.
    Press(pel::kPadDecide);
    Press(pel::kPadDecide);
    EXPECT_EQ(title->GetStateId(), CTitleScene::kMainLoop);
}

// No slot is used, so the button under the cursor is the new game. The word is written and the
// state changed within the press, while the task itself lasts until the fade is over.
TEST_F(TitleSceneTest, NewGameWritesWordFourAndEndsAfterTheFade)
{
    Build();
    ToMenu();
    Press(pel::kPadDecide);
    EXPECT_EQ(pel::ScriptGlobalVars[4], 0);
    EXPECT_EQ(title->GetStateId(), CTitleScene::kFadeEnd);
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{SE_DECIDE});
    // Two frames are enough for the fade's end to remove the task. The pointer is cleared below
    // because the title no longer exists.
    Frames(2);
    EXPECT_FALSE(Alive(CTitleScene::kTaskId));
    title = nullptr;
    // Put back as before the title; the click binding is gone.
    EXPECT_EQ(Pad().GetKeyRepeatDelay(), 10u);
    EXPECT_EQ(Pad().GetKeyRepeatInterval(), 3u);
    // The answer 0 says there was nothing left under this name to remove.
    EXPECT_EQ(Pad().RemovePadCallback(CTitleScene::kClickBinding), 0);
}

// Word 0 is set before Build because the title picks its first state while it is made. The checks
// follow without the test running a frame, so the menu must be there from the start.
TEST_F(TitleSceneTest, ReturningFromAGameShowsTheMenuAtOnce)
{
    pel::ScriptGlobalVars[0] = 1;
    UseSlot(0);
    Build();
    EXPECT_EQ(title->GetStateId(), CTitleScene::kMainLoop);
    EXPECT_TRUE(title->IsReturned());
    for (const char* name : {"Appear_bg", "Leave_white", "Appear_copyright"}) {
        // The clips the title would have played on its way to the menu stand on their last frame
        // and are stopped, as if they had run through.
        EXPECT_EQ(Clip(name)->current, Clip(name)->end) << name;
        EXPECT_FALSE(Running(name)) << name;
    }
    // These nodes have to be hidden without the logo states having run to hide them.
    for (int node : {0, 2, 4, 6, 8}) EXPECT_FALSE(pel::IsNodeVisible(title->GetLayout()->GetNode(static_cast<size_t>(node)), false));
    EXPECT_EQ(title->GetMenu()->ButtonCount(), 3);
}

// The hold lasts 180 updates. Two stretches of 100 make 200, so the clip would be running at the
// end if the second change had been ignored; it is not, because entering the state again starts
// the hold from the beginning.
TEST_F(TitleSceneTest, ChangingToTheCurrentStateEntersItAgainAndAnUnknownIdDoesNothing)
{
    Build();
    title->ChangeState(CTitleScene::kLoopLogo);
    Frames(100);
    EXPECT_FALSE(Running("Leave_logo"));
    title->ChangeState(CTitleScene::kLoopLogo);
    Frames(100);
    EXPECT_FALSE(Running("Leave_logo"));
    // kStateCount stands for an id that is no state. The title must keep the state it had.
    title->ChangeState(CTitleScene::kStateCount);
    EXPECT_EQ(title->GetStateId(), CTitleScene::kLoopLogo);
}

// The title has no layout here, so there are no clips whose end could move it on. The first entry
// runs 184 frames without a decide and only has to get through them; the second is taken to the
// menu by two decides.
TEST_F(TitleSceneTest, WithoutHeroClipsTheTitleStillComesToTheMenu)
{
    Build(false);
    EXPECT_EQ(title->GetLayout(), nullptr);
    title->ChangeState(CTitleScene::kAppearHero);
    Frames(3);
    Frames(181);
    title->ChangeState(CTitleScene::kAppearHero);
    Frames(3);
    Press(pel::kPadDecide);
    Press(pel::kPadDecide);
    EXPECT_EQ(title->GetStateId(), CTitleScene::kMainLoop);
}

// Only slot 3 is used, so the list has one entry whose index is 0 and whose slot is 3. Storing the
// index in place of the slot number would show in currentSlot. newGame starts at 1 so that the
// load's clearing of it can be seen.
TEST_F(TitleSceneTest, ChoosingSlotThreeInTheLoadWindowEndsTheTitleWithWordFourOne)
{
    UseSlot(3);
    playdata.Profile().newGame = 1;
    AddDiaryLayouts();
    Build();
    ToMenu();
    ASSERT_EQ(title->GetMenu()->GetListIndex(), 0) << "the load button";
    Press(pel::kPadDecide);
    ASSERT_EQ(title->GetStateId(), CTitleScene::kLoadLoop);
    EXPECT_EQ(sound.Ids().front(), SE_DECIDE);
    // The load window is the first child of the title's load tree. The cast gives null if the tree
    // is built in another order.
    auto* list = dynamic_cast<CDiaryObj_diary_window_save*>(title->TreeChild(title->GetLoadTree(), 0));
    ASSERT_NE(list, nullptr);
    Frames(40);
    EXPECT_TRUE(list->IsActive());
    EXPECT_FALSE(list->IsSaveMode()) << "opened in load mode";
    ASSERT_EQ(list->GetEntries().size(), 1u);
    EXPECT_EQ(list->GetEntries()[0].slot, 3);
    // The load takes two decides with time for the window between them, and the profile is looked
    // at after the second.
    Press(pel::kPadDecide);
    Frames(40);
    Press(pel::kPadDecide);
    EXPECT_EQ(playdata.Profile().currentSlot, 3);
    EXPECT_EQ(playdata.Profile().newGame, 0);
    // Word 4 waits for the window's end: the progress and the closing.
    for (int i = 0; i < 400 && title->GetStateId() == CTitleScene::kLoadLoop; ++i) {
        // Checked before each frame while the state still holds, so the word may change only in
        // the same frame that takes the title out of the load loop. The 400 frames bound the wait.
        EXPECT_EQ(pel::ScriptGlobalVars[4], -1);
        Frame();
    }
    EXPECT_EQ(title->GetStateId(), CTitleScene::kFadeEnd);
    EXPECT_EQ(pel::ScriptGlobalVars[4], 1);
}

// Opening the load window darkens its backdrop without touching the materials' own base colour.
// The coloured layouts give those materials a red that can be compared with.
TEST_F(TitleSceneTest, TheLoadWindowKeepsItsColoursAndItsColourTargetEasesToHalf)
{
    UseSlot(3);
    AddDiaryLayouts(true);
    Build();
    ToMenu();
    // Plain pointers into the title's load tree, taken before the window opens so that the
    // backdrop's first alpha of 0 can be checked. They are good only while this title lives.
    std::vector<pel::CUIShopModel*> models;
    for (int i = 0; i < 2; ++i) {
        CUIWindowObj* child = title->TreeChild(title->GetLoadTree(), i);
        ASSERT_NE(child, nullptr);
        ASSERT_NE(child->GetModel(), nullptr);
        models.push_back(child->GetModel());
        EXPECT_FLOAT_EQ(child->GetModel()->m_backdropColour.a, 0.0f);
    }
    Press(pel::kPadDecide);
    ASSERT_EQ(title->GetStateId(), CTitleScene::kLoadLoop);
    for (pel::CUIShopModel* model : models) {
        // The target is set in full at once, black at half alpha; only the current colour takes
        // its time.
        EXPECT_FLOAT_EQ(model->m_backdropTarget.a, 0.5f);
        EXPECT_FLOAT_EQ(model->m_backdropTarget.r, 0.0f);
        for (const auto& params : model->m_materialParams) {
            ASSERT_NE(params[pel::CUIShopModel::kBaseR], nullptr);
            EXPECT_FLOAT_EQ(*params[pel::CUIShopModel::kBaseR], kWindowRed) << "its own colour";
        }
    }
    // A fifth of the distance left each frame, until it snaps.
    float before = models[0]->m_backdropColour.a;
    int frames = 0;
    // From 0 towards 0.5 the alpha would go 0.1, 0.18, 0.244 and so on. The start is read after
    // the press, so the check does not depend on how far that frame has already moved it. The
    // frame that ends the fade jumps the rest of the way and is left out of the comparison.
    while (models[0]->m_backdropFading != 0 && frames < 100) {
        Frame();
        ++frames;
        const float now = models[0]->m_backdropColour.a;
        if (models[0]->m_backdropFading != 0) {
            EXPECT_NEAR(now - before, 0.2f * (0.5f - before), 1e-5f) << frames;
        }
        before = now;
    }
    EXPECT_FLOAT_EQ(models[0]->m_backdropColour.a, 0.5f);
    EXPECT_FLOAT_EQ(models[1]->m_backdropColour.a, 0.5f);
    // A backdrop set straight to its target would also pass the checks of the final value, so the
    // number of frames is checked too.
    EXPECT_GT(frames, 10) << "not at once";
}

// Word 4 must keep its -1, since a written word would tell the rest of the program that a game was
// chosen.
TEST_F(TitleSceneTest, ALoadWindowClosedWithoutAChoiceGoesBackToTheMenu)
{
    UseSlot(3);
    AddDiaryLayouts();
    Build();
    ToMenu();
    Press(pel::kPadDecide);
    ASSERT_EQ(title->GetStateId(), CTitleScene::kLoadLoop);
    Frames(40);
    Press(pel::kPadCancel);
    EXPECT_GT(FramesUntilState(CTitleScene::kMainLoop, 200), 0);
    EXPECT_EQ(pel::ScriptGlobalVars[4], -1);
    // The menu takes input again after its fade.
    Frames(31);
    Press(pel::kPadDown);
    // Down from the first of three buttons lands on index 2, which shows both that input is back
    // and that the cursor was on the first button.
    EXPECT_EQ(title->GetMenu()->GetListIndex(), 2);
}

// Enters the state directly instead of through ToMenu, whose 31 frames would hide the fade. The 29
// early presses must leave the cursor alone, and after two more frames a press counts.
TEST_F(TitleSceneTest, TheMenuTakesNoInputBeforeItsFadeEnds)
{
    UseSlot(3);
    Build();
    title->ChangeState(CTitleScene::kMainLoop);
    for (int i = 0; i < 29; ++i) Press(pel::kPadDown);
    EXPECT_EQ(title->GetMenu()->GetListIndex(), 0);
    Frames(2);
    Press(pel::kPadDown);
    EXPECT_EQ(title->GetMenu()->GetListIndex(), 2);
}

// Texts whose language change is ready at once and noted.
class LanguageTexts : public scenerunner::RunnerTexts {
public:
    // Notes the request and loads nothing, so the texts stay those the test has put in.
    void SetLanguage(int language) override { languages.push_back(language); }
    // Ready from the first question, so the wait the test measures is the title's own minimum and
    // not the loading.
    bool IsReady() override { return true; }
    std::vector<int> languages;
};

TEST_F(TitleSceneTest, ALanguageChosenInTheOptionsRebuildsTheWindowsAndTheTitleImages)
{
    // The old texts are destroyed before the new ones are made. Assigning straight away would
    // construct the new object while the old one still lived.
    texts.reset();
    texts = std::make_unique<LanguageTexts>();
    // A view of the object that texts owns, with the type needed to read the noted languages.
    auto* languageTexts = static_cast<LanguageTexts*>(texts.get());
    std::vector<std::unique_ptr<pel::CTexture>> textures;
    const std::vector<uint8_t> white(4, 255);
    // The cache holds images for the us and kr sets and the shared third one, but none for
    // Japanese, which the end of the test relies on. The test owns the textures; the registry is
    // given plain pointers.
    for (const char* name : {"loaded", "title_01_us", "title_02_us", "title_03_pc", "title_01_kr", "title_02_kr"}) {
        textures.push_back(pel::MakeTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name));
        pel::RegisterTextureName(textures.back().get(), name);
    }
    // Set before Build, so the first images are already the chosen language's.
    playdata.SetLanguage(1);
    Build();
    EXPECT_EQ(NodeTexture(11), pel::FindTexture("title_01_us"));
    struct Case {
        // The number of presses on the options' language row, which is not the difference between
        // the language ids: three presses lead from 1 to 3, and three more from 3 to 9.
        int rights;
        int language;
        const char* first;
        const char* second;
    };
    // From English three choices on is Spanish, from there three more Korean.
    for (const Case& c : {Case{3, 3, "title_01_us", "title_02_us"}, Case{3, 9, "title_01_kr", "title_02_kr"}}) {
        SCOPED_TRACE(c.language);
        ToMenu();
        Press(0x20);
        ASSERT_EQ(title->GetMenu()->GetListIndex(), 1) << "the options button";
        Press(pel::kPadDecide);
        ASSERT_EQ(title->GetStateId(), CTitleScene::kOptionLoop);
        Frames(40);
        // The first decide opens the choice, the presses move through it and the second decide
        // takes it.
        Press(pel::kPadDecide);
        for (int i = 0; i < c.rights; ++i) Press(0x20);
        ASSERT_EQ(playdata.GetLanguage(), c.language);
        Press(pel::kPadDecide);
        // The first button's text differs for each round, "new game 3" and then "new game 9", so a
        // label kept from before the change would not match. Adding to the character '0' works for
        // single digit ids only.
        texts->texts[28000166] = u"new game " + std::u16string(1, char16_t('0' + c.language));
        // Held weakly: a new menu may take the old one's address.
        const std::weak_ptr<CTitleObj> before = title->GetMenu();
        Press(pel::kPadCancel);
        // Leaving the options goes to the language state on the very next frame, but only because
        // the language has changed.
        ASSERT_EQ(FramesUntilState(CTitleScene::kLanguageLoop, 100), 1);
        EXPECT_EQ(languageTexts->languages, std::vector<int>{-1}) << "the store loads the chosen language";
        languageTexts->languages.clear();
        // At least 1.5 s for the new texts.
        const int waited = FramesUntilState(CTitleScene::kMainLoop, 200);
        // At sixty frames a second 1.5 s is 90 frames. The upper limit leaves five frames for the
        // changes of state and the rebuilding.
        EXPECT_GE(waited, 90);
        EXPECT_LE(waited, 95);
        EXPECT_TRUE(before.expired()) << "rebuilt";
        EXPECT_NE(title->GetMenu(), nullptr);
        CTitleObj_title_button* first = title->GetMenu()->GetButton(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetWindowLabels().at(0)->m_text, texts->texts[28000166]);
        EXPECT_EQ(title->GetMenu()->GetListIndex(), 0);
        EXPECT_TRUE(first->IsVisibleInTree());
        // Language 3 expects the us images and language 9 the kr ones, while node 15 shows the
        // same image in both rounds.
        EXPECT_EQ(NodeTexture(11), pel::FindTexture(c.first));
        EXPECT_EQ(NodeTexture(13), pel::FindTexture(c.second));
        EXPECT_EQ(NodeTexture(15), pel::FindTexture("title_03_pc"));
        ASSERT_NE(title->GetButtonGuide(), nullptr);
        EXPECT_EQ(title->GetButtonGuide()->m_types.front(), 0);
        EXPECT_EQ(title->GetButtonGuide()->GetAlpha(), 1.0f);
    }
    // An image the cache lacks leaves its node: Japanese has none here.
    playdata.SetLanguage(0);
    // Called directly, without the rebuild the options would cause, so nodes 11 and 15 still hold
    // the last round's images when the missing ones are looked for.
    title->SetTitleImages();
    EXPECT_EQ(NodeTexture(11), pel::FindTexture("title_01_kr"));
    EXPECT_EQ(NodeTexture(15), pel::FindTexture("title_03_pc"));
    // The textures leave the cache with the title's models.
    pel::CTaskMng::KillTasksById(CTitleScene::kTaskId);
    pel::CTaskMng::Sweep();
    title = nullptr;
}

// The background is idle as soon as it is up and its music is already the remembered one. The 200
// frames are longer than the 180 after which the title would move on by itself, yet the menu
// stays.
TEST_F(TitleSceneTest, ReturningWithTheBackgroundStartsItIdleWithItsMusicAndWaitsForCancel)
{
    pel::ScriptGlobalVars[0] = 1;
    UseSlot(3);
    CTitle3DScene* bg = BuildWithBackground();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->GetPhase(), CTitle3DScene::kPhaseIdle);
    EXPECT_EQ(GetRememberedBgm(), CTitle3DScene::kTitleMusic);
    EXPECT_EQ(title->GetStateId(), CTitleScene::kMainLoop);
    Frames(200);
    EXPECT_EQ(title->GetStateId(), CTitleScene::kMainLoop) << "the title animation waits for cancel";
}

// With the background idle the title waits 180 frames for a decide. The first round presses after
// 170, inside the wait, and gets the menu; the second lets the wait run out and sees the closing
// clip start.
TEST_F(TitleSceneTest, AfterCancelTheTitleWaitsOverTheIdleBackgroundForDecide)
{
    for (const int decideAt : {170, 0}) {
        SCOPED_TRACE(decideAt);
        pel::ScriptGlobalVars[0] = 1;
        CTitle3DScene* bg = BuildWithBackground();
        ASSERT_NE(bg, nullptr);
        ToMenu();
        Press(pel::kPadCancel);
        ASSERT_EQ(title->GetStateId(), CTitleScene::kAppearHero);
        EXPECT_FALSE(title->GetMenu()->GetButton(0)->IsVisibleInTree());
        // Entered afresh: step 0, then step 1 finds the idle background.
        Frames(2);
        if (decideAt != 0) {
            // Reaches close to the end of the wait, to show that decide still counts there.
            Frames(decideAt);
            EXPECT_FALSE(Running("Appear_close_title"));
            Press(pel::kPadDecide);
            EXPECT_EQ(title->GetStateId(), CTitleScene::kMainLoop);
            EXPECT_TRUE(title->GetMenu()->GetButton(0)->IsVisibleInTree());
        } else {
            Frames(180);
            EXPECT_FALSE(Running("Appear_close_title"));
            Frames(2);
            // The closing clip starts within the two frames after the wait, and the state does not
            // change while it runs.
            EXPECT_TRUE(Running("Appear_close_title"));
            EXPECT_EQ(title->GetStateId(), CTitleScene::kAppearHero);
        }
        pel::CTaskMng::KillTasksById(CTitleScene::kTaskId);
        // The background is a task of its own, and the next round registers and makes another, so
        // it is removed together with the title.
        pel::CTaskMng::KillTasksById(CTitle3DScene::kTaskId);
        pel::CTaskMng::Sweep();
        layouts.clear();
    }
}

// Hiding the pointer saves its place. The marker is moved afterwards, so the test can tell the
// saved place (3, 4) from the last one (9, 9) when a new title shows the pointer again.
TEST_F(TitleSceneTest, ThePointerHiddenBeforeTheTitleIsShownAtItsSavedPlace)
{
    AddLayout(CUIPointingScene::kModelName, NodesLayout(3, 10));
    CUIPointingScene::RegisterSceneTask();
    auto* pointer = dynamic_cast<CUIPointingScene*>(Create(CUIPointingScene::kTaskId, 0, 20));
    ASSERT_NE(pointer, nullptr);
    Build();
    Frames(2);
    ASSERT_NE(pointer->GetMarker(), nullptr);
    // Hidden at a place, then moved away: the title puts it back there.
    pointer->GetMarker()->m_root.m_translation = {3.0f, 4.0f, 0.0f};
    pointer->SetShown(false);
    pointer->GetMarker()->m_root.m_translation = {9.0f, 9.0f, 0.0f};
    // The first title was made while the pointer was shown. Only a title made after the hiding can
    // prove the point, so the first one has to go.
    pel::CTaskMng::KillTasksById(CTitleScene::kTaskId);
    pel::CTaskMng::Sweep();
    // Made directly, since Build would add and load the same layouts a second time.
    title = dynamic_cast<CTitleScene*>(Create(CTitleScene::kTaskId, 0, CTitleScene::kPriority));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(pointer->IsShown());
    EXPECT_EQ(pointer->GetMarker()->m_root.m_translation, Eigen::Vector3f(3.0f, 4.0f, 0.0f));
    // The fixture knows nothing of the pointer's task, so the test removes and unregisters it
    // itself.
    pel::CTaskMng::KillTasksById(CUIPointingScene::kTaskId);
    pel::CTaskMng::Sweep();
    pel::UnregisterSceneTask(CUIPointingScene::kTaskId);
}

// Answer 0 writes word 4, puts the default player name back and ends the title. Answer 1 returns
// to the menu with the word still -1 and the name still the one set here.
TEST_F(TitleSceneTest, TheNewGameQuestionStartsAGameOnItsFirstAnswerAndClosesOnTheOther)
{
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        // Set in each round, because the round with answer 0 leaves 0 in it.
        pel::ScriptGlobalVars[4] = -1;
        playdata.Profile().playerName.Set(u"Zed");
        Build();
        ToMenu();
        title->ChangeState(CTitleScene::kNewGameLoop);
        CShopObj_zakka_window_04* confirm = title->GetConfirm().get();
        ASSERT_NE(confirm, nullptr);
        // The state is entered by call and not through the menu, so the test shows and opens the
        // question itself and gives it 30 frames before answering.
        confirm->SetVisible(true);
        confirm->Open();
        Frames(30);
        confirm->SetChoice(answer);
        confirm->Decide();
        const int frames = FramesUntilState(answer == 0 ? CTitleScene::kFadeEnd : CTitleScene::kMainLoop, 120);
        EXPECT_GT(frames, 0);
        EXPECT_EQ(pel::ScriptGlobalVars[4], answer == 0 ? 0 : -1);
        EXPECT_EQ(playdata.Profile().playerName.Get(), answer == 0 ? CPlaydata::kDefaultPlayerName : u"Zed");
        pel::CTaskMng::KillTasksById(CTitleScene::kTaskId);
        pel::CTaskMng::Sweep();
        layouts.clear();
    }
}

} // namespace
} // namespace titlescenetest
