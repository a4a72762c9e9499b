// The minigame menus as the factory makes them (tasks 4050 and 4053) on
// the counter shops' runner: their windows' layouts, a shop table from the
// writer with the 19 animal-type rows, the real launcher task or a stand-in
// for it, a recording main game, player and chara services, the event
// variables of a real farm script player and a rule-layer record behind
// the live view.

#include <gtest/gtest.h>

#include <new>

#include "game/minigame/canimalselectscene.h"
#include "game/minigame/cmedalexchangescene.h"
#include "game/minigame/cminigamemenulauncher.h"
#include "game/minigame/mgmedalpanels.h"
#include "game/minigame/mgmenuwindows.h"
#include "game/scenes/shop/countershopfixture.h"
#include "game/scenes/shopkit/cshopobjzakkaassign.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "rules/script/cplayerfarm.h"
#include "rules/script/vars/scriptvars.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuibutton.h"
#include "storage/script/cscripthelpertask.h"

namespace mgmenutest {

using animalshoptest::Words;
using pel::kPadCancel;
using pel::kPadDecide;
using pel::kPadDown;
using pel::kPadLeft;

constexpr int kLauncherTask = CMinigameMenuLauncher::kTaskId;

// Task 4007 without the main game's fade: it only holds the results.
class StandInLauncher : public CMinigameMenuLauncher {
public:
    // Doing nothing here keeps the launcher alive without opening a scene of its own, so a test
    // can create the scene directly and still read the result the scene leaves behind.
    void Update(float /*seconds*/) override {}
};

// Has the plain function form that RegisterSceneTask takes as a factory. Because of the nothrow
// new, a failed allocation comes back as null instead of an exception.
pel::CTask* MakeStandIn() { return new (std::nothrow) StandInLauncher; }

// Each test puts animals or medals into data, opens a scene with Open or OpenThroughLauncher,
// drives it with pad presses or touch events, and then checks the scene, the data and
// LauncherResult. The animals and medals have to be in place before the scene opens when its first
// list is what is being tested.
class MgMenuTest : public countershoptest::CounterShopTest {
protected:
    // The base comes first because the layouts, texts and data used below belong to it. The
    // variable table is built over data and then made current, so a scene that reads or sets an
    // event variable works on the same record the test inspects.
    void SetUp() override
    {
        CounterShopTest::SetUp();
        using shopkittest::FlatWindowLayout;
        AddLayout(CMgObj_zakka_menu::kModelName, shopkittest::ZakkaMenuLayout());
        AddLayout(CMgObj_zakka_window_01::kModelName, FlatWindowLayout(18));
        AddLayout(CMgObj_zakka_select::kModelName, FlatWindowLayout(16, {8, 11}));
        AddLayout(CMgObj_chicken_window_01::kModelName, FlatWindowLayout(28, {2, 13}));
        AddLayout(CMgObj_zakka_window_06::kModelName, FlatWindowLayout(16, {8, 11}, true));
        AddLayout(CMedal::kModelName, FlatWindowLayout(4, {3}));
        AddLayout(CMgObj_zakka_window_02::kModelName, FlatWindowLayout(31, {7, 12, 15, 18, 26, 30}, true));
        AddLayout(CMgObj_zakka_window_03::kModelName, FlatWindowLayout(27, {11, 16, 19, 22}, true));
        // With the bare number format a price text is just its digits.
        texts->texts[CMgObj_zakka_select::kPriceFormat] = u"%d";
        vars = std::make_unique<FARMMAIN::cPlayerFarm>(&data);
        scopedVars.emplace(vars.get());
        CAnimalSelectScene::RegisterSceneTask();
        CMedalExchangeScene::RegisterSceneTask();
        CMinigameMenuLauncher::RegisterSceneTask();
        TypeTable();
    }
    // Takes down in the reverse direction of SetUp. The tasks go first, while the variable table
    // they may still use exists; scopedVars goes before vars because it was given a raw pointer to
    // it. The base is last, since data lives there and vars was built on it.
    void TearDown() override
    {
        tasks.reset();
        pel::UnregisterSceneTask(CAnimalSelectScene::kTaskId);
        pel::UnregisterSceneTask(CMedalExchangeScene::kTaskId);
        pel::UnregisterSceneTask(kLauncherTask);
        scopedVars.reset();
        vars.reset();
        CounterShopTest::TearDown();
    }
    // Goods of other shops, then the 19 animal-type rows (word 24 = 20 +
    // their index, word 21 = 1000 + it), a stray tab-0 row between them.
    void TypeTable()
    {
        // Yields 21 rows: one of other goods, the 19 type rows and the stray one. A scene has to
        // filter them and number what is left, so type row 5 is not row 5 of the table.
        std::vector<Words> rows;
        rows.push_back({{3, 1}, {4, 1}, {6, 50}});
        for (int i = 0; i < CAnimalSelectScene::kAnimalTypeRows; ++i) {
            // Rows 0 to 6 get word 3 = 10, rows 7 and 8 get 11, rows 9 to 18 get 13. Row 7, for
            // example, becomes {3: 11, 4: 1, 21: 1007, 24: 27}.
            const int32_t kind = i < 7 ? 10 : (i < 9 ? 11 : 13);
            rows.push_back({{3, kind}, {4, 1}, {21, 1000 + i}, {24, 20 + i}});
            // The stray row follows type row 4, so a scene that counted it would shift every later
            // type by one. The row numbers 5, 7, 8 and 17 expected further down would then be
            // wrong.
            if (i == 4) rows.push_back({{3, 10}, {4, 0}, {6, 70}});
        }
        AddRows(rows);
    }
    // The real launcher opens kind's scene through the recording game.
    template <class Scene>
    Scene& OpenThroughLauncher(int kind)
    {
        // The layouts must be loaded before the launcher runs, because its first frame may already
        // create the scene. Loaded then looks the scene up by the task id that belongs to the
        // kind: 11 is the medal exchange, the other kinds used here are the animal select.
        LoadLayouts();
        Create(kLauncherTask, kind);
        Frame();
        return Loaded<Scene>(kind == 11 ? CMedalExchangeScene::kTaskId : CAnimalSelectScene::kTaskId);
    }
    template <class Scene>
    Scene& Open(int task, int kind, bool standIn = true)
    {
        LoadLayouts();
        if (standIn) {
            pel::RegisterSceneTask(kLauncherTask, &MakeStandIn);
            Create(kLauncherTask, kind);
        }
        Create(task, kind);
        return Loaded<Scene>(task);
    }
    // Finds the running scene and pumps it until its resources are in. The checks are EXPECT
    // because gtest's ASSERT macros return without a value and so cannot be used in a function
    // that returns a reference.
    template <class Scene>
    Scene& Loaded(int task)
    {
        auto* scene = dynamic_cast<Scene*>(pel::CTaskMng::FindTask(task));
        EXPECT_NE(scene, nullptr);
        // Loading is waited for by the clock and not by a number of frames, since archives may
        // take a varying time. The short sleep yields the processor between polls, and ten seconds
        // bound a load that never finishes.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (scene != nullptr && !scene->IsLoaded() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
        EXPECT_TRUE(scene != nullptr && scene->IsLoaded());
        // One more frame after loading, so the scene has run at least once in its loaded state
        // before a test presses anything.
        Frame();
        return *scene;
    }
    int32_t LauncherResult()
    {
        auto* launcher = dynamic_cast<pel::CScriptHelperTask*>(pel::CTaskMng::FindTask(kLauncherTask));
        // 12345 stands for a launcher that is not there. It matches none of the results expected
        // in these tests (-1, 0, 3 and 13), so a missing launcher fails the comparison instead of
        // passing for an answer.
        return launcher != nullptr ? launcher->GetResult(0) : 12345;
    }
    // Fills the first dog entry, replacing whatever pet was there. MakeDog's result overwrites the
    // whole record, so age, affection and throws have to be set after it.
    void PutPet(int32_t kind, uint32_t age, int32_t throwsToday = 0, uint32_t affection = 0)
    {
        FARMMAIN::DogEntry& e = data.dogs.entries[0];
        e.present = 1;
        e.dog = FARMMAIN::AnimalRecord::MakeDog(u"pet", kind, {2, 0.0f, 0.0f, 0});
        e.dog.head.age = age;
        e.dog.head.affection = affection;
        e.dog.tail.dog.frisbeeThrowsToday = throwsToday;
    }
    // Frames until the confirm window takes input, then decide on yes.
    template <class Scene>
    bool ChooseYes(Scene& scene)
    {
        Press(pel::kPadDecide);
        if (scene.GetState() != &Scene::ConfirmState) return false;
        CMgObj_zakka_window_06* window = scene.GetConfirmWindow();
        if (!Until([window] { return window->GetStep() == CMgObj_zakka_window_06::kStepInput; })) return false;
        Press(pel::kPadDecide);
        return Until([] { return !pel::CTaskMng::ExistsTask(CAnimalSelectScene::kTaskId); });
    }
    bool Gone(int task) { return Until([task] { return !pel::CTaskMng::ExistsTask(task); }); }
    // Decide on the cursor's prize, yes in the confirmation panel.
    bool ConfirmPrize(CMedalExchangeScene& scene, bool yes)
    {
        Press(pel::kPadDecide);
        // The panel reaches step 101 when its yes and no buttons take input; a press before that
        // would not count as the answer. The cursor starts on yes, so a single left moves it to
        // no.
        CMgObj_zakka_window_03* panel = scene.GetConfirmPanel();
        if (!Until([panel] { return panel->GetStep() == 101; })) return false;
        if (!yes) Press(pel::kPadLeft);
        Press(pel::kPadDecide);
        // Waits for any state but ConfirmState, because the next one depends on the prize: the
        // list for most paths, UseItemState for prize 405. The caller checks which it was.
        return Until([&scene] { return scene.GetState() != &CMedalExchangeScene::ConfirmState; });
    }
    // Writes the record directly, so the count can also change while a scene is open, which
    // several tests below rely on.
    void SetMedals(int32_t n) { data.medalCount = n; }
    FARMMAIN::cPlayerFarm& Vars() { return *vars; }

    // Declared before scopedVars. Members are destroyed in reverse order, so the scope ends before
    // the table it refers to even without the resets in TearDown.
    std::unique_ptr<FARMMAIN::cPlayerFarm> vars;
    std::optional<FARMMAIN::ScopedScriptVarTable> scopedVars;
};

// Windows.

TEST(MgMenuWindows, IconsAndPicturesByCode)
{
    EXPECT_STREQ(CMgObj_zakka_menu::IconForGameCode(2), "shop_icon_select_chickenbattle");
    EXPECT_STREQ(CMgObj_zakka_menu::IconForGameCode(3), "shop_icon_select_frisbee");
    EXPECT_STREQ(CMgObj_zakka_menu::IconForGameCode(9), "shop_icon_select_frisbee");
    EXPECT_STREQ(CMgObj_zakka_menu::IconForGameCode(10), "shop_icon_select_horserace");
    // Words 0 to 32 have a picture. Word 0 is the odd one and takes picture 33, while 7 and 32
    // take the picture of their own number.
    EXPECT_EQ(CMgObj_zakka_window_06::IconForWord(0), "barnpet_animal_33");
    EXPECT_EQ(CMgObj_zakka_window_06::IconForWord(7), "barnpet_animal_07");
    EXPECT_EQ(CMgObj_zakka_window_06::IconForWord(32), "barnpet_animal_32");
    // Content outside the picture table shows none.
    EXPECT_EQ(CMgObj_zakka_window_06::IconForWord(33), "");
    EXPECT_EQ(CMgObj_zakka_window_06::IconForWord(-1), "");
}

TEST(MgMenuWindows, OverlayMovesAFifthAndSnaps)
{
    MgOverlayColour c;
    c.target = {1.0f, 1.0f, 1.0f, 1.0f};
    c.moving = true;
    // The first step goes from 0 to a fifth of the way to 1, that is 0.2.
    c.Step();
    EXPECT_FLOAT_EQ(c.colour[0], 0.2f);
    int frames = 1;
    // If every step takes a fifth of what is left, 0.8 to the power n remains: 0.64 after two
    // steps, about 0.0016 after 29, never zero. The exact 1.0 and the end of moving below
    // therefore need the final snap. The limit of 100 keeps a colour that never settles from
    // hanging the test.
    while (c.moving && frames < 100) {
        c.Step();
        ++frames;
    }
    EXPECT_FALSE(c.moving);
    EXPECT_EQ(c.colour[3], 1.0f);
    EXPECT_LT(frames, 30);
}

TEST_F(MgMenuTest, HeartsAwardAndTheTitleBarOfAKind)
{
    // The two hens are opposites: 250 gives every heart icon 02 and the prize shows the award, 24
    // leaves every heart at icon 01 and there is no prize. Moving the cursor from one to the other
    // shows that the detail window refreshes both ways and keeps nothing of the first hen.
    PutHen(0, 0, 250);
    Coop(0).record.head.age = 10;
    Coop(0).record.SetPrize(1);
    PutHen(1, 1, 24);
    Coop(1).record.head.age = 10;
    auto& scene = Open<CAnimalSelectScene>(CAnimalSelectScene::kTaskId, 0);
    ASSERT_EQ(scene.GetEntries().size(), 2u);
    const auto& hearts = scene.GetDetailWindow()->GetHeartTextures();
    for (const auto& h : hearts) EXPECT_EQ(h, "ranch_love_icon_02");
    EXPECT_TRUE(scene.GetDetailWindow()->IsAwardShown());
    Press(pel::kPadDown);
    for (const auto& h : scene.GetDetailWindow()->GetHeartTextures()) EXPECT_EQ(h, "ranch_love_icon_01");
    EXPECT_FALSE(scene.GetDetailWindow()->IsAwardShown());
    EXPECT_EQ(scene.GetTitleBar()->GetIconTexture(), "shop_icon_select_chickenbattle");
    EXPECT_EQ(scene.GetTitleBar()->GetTab(), 1);
}

TEST_F(MgMenuTest, SurplusRowsAreHiddenAndTakeNoTouch)
{
    PutHen(0, 0, 100);
    Coop(0).record.head.age = 10;
    auto& scene = Open<CAnimalSelectScene>(CAnimalSelectScene::kTaskId, 0);
    CMgObj_zakka_window_01* frame = scene.GetListFrame();
    EXPECT_TRUE(frame->GetRow(0)->IsVisibleInTree());
    // The list frame has five rows whatever the number of animals. With one hen, rows 1 to 4 must
    // be invisible and hold no row data, so nothing of an earlier list can show through.
    for (int i = 1; i < 5; ++i) {
        EXPECT_FALSE(frame->GetRow(i)->IsVisibleInTree()) << i;
        EXPECT_EQ(frame->GetRow(i)->GetRow(), nullptr) << i;
    }
    for (int i = 1; i < 5; ++i) {
        const auto* touch = frame->GetRow(i)->GetTouch();
        ASSERT_NE(touch, nullptr);
        // The touch object itself stays. A hidden row either has no tap button or has one that is
        // not live; both mean that a tap there chooses nothing.
        EXPECT_TRUE(touch->GetTapButton() == nullptr || !touch->GetTapButton()->IsLive()) << i;
    }
}

TEST_F(MgMenuTest, TheQuestionIgnoresInputForSevenFramesAfterItsAppear)
{
    PutHen(0, 0, 100);
    Coop(0).record.head.age = 10;
    auto& scene = Open<CAnimalSelectScene>(CAnimalSelectScene::kTaskId, 0);
    Press(pel::kPadDecide);
    CMgObj_zakka_window_06* window = scene.GetConfirmWindow();
    ASSERT_TRUE(Until([window] { return window->GetStep() == CMgObj_zakka_window_06::kStepSettle; }));
    // Six frames of settling, the default choice on the seventh, input after.
    int frames = 0;
    // A decide is pressed on every pass, so an early press would finish the window at once if it
    // were taken. The limit of 20 ends the loop if the input step never comes.
    while (window->GetStep() != CMgObj_zakka_window_06::kStepInput && frames < 20) {
        Press(pel::kPadDecide);
        EXPECT_FALSE(window->IsDone());
        ++frames;
    }
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(window->GetChoice(), 0) << "yes is preselected";
    // The presses made while settling must not be remembered either, or the question would answer
    // itself on its first input frame.
    EXPECT_FALSE(window->IsInputSeen());
}

// Animal select.

TEST_F(MgMenuTest, KindTwoListsSheepFirstAndReturnsTheirSlots)
{
    // The sheep are in barn slots 5 and 6, the rabbit in coop slot 3. All slots differ from the
    // list positions 0 to 2, so returning the cursor index instead of a slot would be noticed.
    PutSheep(5, 0, 100);
    Barn(5).record.head.age = 30;
    PutSheep(6, 1, 100);
    Barn(6).record.head.age = 30;
    PutRabbit(3, 100);
    Coop(3).record.head.age = 30;
    {
        auto& scene = OpenThroughLauncher<CAnimalSelectScene>(2);
        ASSERT_EQ(scene.GetEntries().size(), 3u);
        EXPECT_EQ(scene.GetEntries()[0].kind, AnimalSelectEntry::Kind::Sheep);
        EXPECT_EQ(scene.GetEntries()[1].kind, AnimalSelectEntry::Kind::Sheep);
        EXPECT_EQ(scene.GetEntries()[2].kind, AnimalSelectEntry::Kind::Rabbit);
        // Sheep take their type row from 7 on: variant 0 gives row 7, variant 1 gives row 8.
        EXPECT_EQ(scene.GetEntries()[0].row, 7);
        EXPECT_EQ(scene.GetEntries()[1].row, 8);
        // The kind's menu characters, and the preview of the animal under
        // the cursor among them.
        EXPECT_EQ(scene.GetMenuCharas().GetCount(), 3);
        for (int32_t id : {80, 81, 82}) EXPECT_GE(scene.GetMenuCharas().IndexOf(id), 0) << id;
        EXPECT_EQ(scene.GetPreviewKind(), 81);
        // Two steps down lead past both sheep to the rabbit, whose coop slot 3 is returned
        // unchanged.
        Press(pel::kPadDown);
        Press(pel::kPadDown);
        ASSERT_TRUE(ChooseYes(scene));
        EXPECT_EQ(LauncherResult(), 3);
    }
    // The launcher still holds the 3 of the first round. It is killed, and a frame run, before the
    // same id is created again, so the next result comes from a new launcher.
    pel::CTaskMng::KillTask(pel::CTaskMng::FindTask(kLauncherTask));
    Frame();
    auto& scene = OpenThroughLauncher<CAnimalSelectScene>(2);
    ASSERT_TRUE(ChooseYes(scene));
    // The first entry is the sheep in barn slot 5, returned as 13, which is 5 + 8. Animals from
    // the barn and the coop thus do not come back with the same number for the same slot here.
    EXPECT_EQ(LauncherResult(), 13);
}

TEST_F(MgMenuTest, AnimalsNotReadyAreNotListed)
{
    // Three cows of which one may be listed: the first is too young at age 1, the second is old
    // enough but carries the extra true argument, the third has age 60 and nothing against it.
    PutCow(0, 0, 100);
    Barn(0).record.head.age = 1;
    PutCow(1, 1, 100, true);
    Barn(1).record.head.age = 60;
    PutCow(2, 2, 100);
    Barn(2).record.head.age = 60;
    PutHen(0, 0, 100);
    // Age 6 is too young for a hen; the tests above list hens of age 10. The pet's 59 is likewise
    // too low, while 70 is enough in the tests below.
    Coop(0).record.head.age = 6;
    PutPet(60, 59);
    {
        auto& cows = Open<CAnimalSelectScene>(CAnimalSelectScene::kTaskId, 1);
        ASSERT_EQ(cows.GetEntries().size(), 1u);
        EXPECT_EQ(cows.GetEntries()[0].slot, 2);
        // Cow variant 2 has type row 5, the first one behind the stray row of the table. Were the
        // stray row counted, this would be 6.
        EXPECT_EQ(cows.GetEntries()[0].row, 5);
        pel::CTaskMng::KillTask(&cows);
        Frame();
    }
    {
        // The launcher of the cow scene is still running, as only the scene was killed, so no
        // second one is made here or for the pets.
        auto& hens = Open<CAnimalSelectScene>(CAnimalSelectScene::kTaskId, 0, false);
        EXPECT_TRUE(hens.GetEntries().empty());
        pel::CTaskMng::KillTask(&hens);
        Frame();
    }
    auto& pets = Open<CAnimalSelectScene>(CAnimalSelectScene::kTaskId, 3, false);
    EXPECT_TRUE(pets.GetEntries().empty());
}

TEST_F(MgMenuTest, AnAnimalWithoutATypeRowIsNotListed)
{
    // A pet of no known kind.
    PutPet(70, 70);
    {
        auto& pets = Open<CAnimalSelectScene>(CAnimalSelectScene::kTaskId, 3);
        EXPECT_TRUE(pets.GetEntries().empty());
        pel::CTaskMng::KillTask(&pets);
        Frame();
    }
    // A table of five type rows: the sheep's rows 7 and 8 are missing.
    std::vector<Words> rows;
    for (int i = 0; i < 5; ++i) rows.push_back({{3, 10}, {4, 1}, {24, 20 + i}});
    AddRows(rows);
    PutSheep(0, 0, 100);
    Barn(0).record.head.age = 30;
    PutRabbit(1, 100);
    Coop(1).record.head.age = 30;
    auto& scene = Open<CAnimalSelectScene>(CAnimalSelectScene::kTaskId, 2, false);
    // The sheep needs row 7 of a table that ends at row 4 and is dropped, without an index past
    // the end. The rabbit's row is among the first five, so it stays and moves up to the first
    // entry.
    ASSERT_EQ(scene.GetEntries().size(), 1u);
    EXPECT_EQ(scene.GetEntries()[0].kind, AnimalSelectEntry::Kind::Rabbit);
    EXPECT_EQ(scene.GetAnimalTypeRows().size(), 5u);
}

TEST_F(MgMenuTest, KindFourGreysAndRefusesATiredPet)
{
    PutPet(60, 70, 5);
    auto& scene = Open<CAnimalSelectScene>(CAnimalSelectScene::kTaskId, 4);
    EXPECT_TRUE(scene.HasPetCheck());
    // Kind 4 is kind 3 with the pet check switched on. The scene therefore reports 3 and keeps the
    // check in a flag of its own.
    EXPECT_EQ(scene.GetKind(), 3);
    ASSERT_EQ(scene.GetEntries().size(), 1u);
    EXPECT_EQ(scene.GetEntries()[0].row, 17);
    EXPECT_FLOAT_EQ(scene.GetListFrame()->GetRow(0)->GetRowColour().r, 0.5f);
    EXPECT_EQ(scene.GetTitleBar()->GetIconTexture(), "shop_icon_select_frisbee");
    Press(pel::kPadDecide);
    // A refusal also passes through ConfirmState, but there it goes to a message and not to the
    // yes or no window. That is why the state alone does not tell that the pet was accepted, and
    // the test goes on to check the step.
    EXPECT_EQ(scene.GetState(), &CAnimalSelectScene::ConfirmState);
    Frame();
    EXPECT_EQ(scene.GetStep(), 1);
    // Until is given the decide button here, to get past the message. The count of one below makes
    // sure that these presses do not set off the refusal a second time.
    ASSERT_TRUE(Until([&scene] { return scene.GetState() == &CAnimalSelectScene::ListState; }, pel::kPadDecide));
    EXPECT_EQ(std::count(kitTalk->messages.begin(), kitTalk->messages.end(), CAnimalSelectScene::kRefusedMessage), 1);
    EXPECT_FALSE(scene.GetConfirmWindow()->IsVisibleInTree());
    // Nothing may stay chosen after a refusal; -1 is the mark for no choice.
    EXPECT_EQ(scene.GetChosen(), -1);
}

TEST_F(MgMenuTest, KindThreeListsTheSamePetUngreyed)
{
    // The same five throws as in the test before. Without the pet check they neither grey the row
    // nor block the choice, and the result is the pet's slot 0.
    PutPet(60, 70, 5);
    auto& scene = Open<CAnimalSelectScene>(CAnimalSelectScene::kTaskId, 3);
    ASSERT_EQ(scene.GetEntries().size(), 1u);
    EXPECT_FLOAT_EQ(scene.GetListFrame()->GetRow(0)->GetRowColour().r, 1.0f);
    ASSERT_TRUE(ChooseYes(scene));
    EXPECT_EQ(LauncherResult(), 0);
}

TEST_F(MgMenuTest, NoAnimalWarnsAndTheQuitQuestionDecides)
{
    auto& scene = Open<CAnimalSelectScene>(CAnimalSelectScene::kTaskId, 1);
    // Sounds from opening the scene are dropped first, because the comparison below asks for the
    // warning and nothing else.
    ClearSounds();
    Press(pel::kPadDecide);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_WARNING});
    EXPECT_EQ(scene.GetState(), &CAnimalSelectScene::ListState);
    Press(pel::kPadCancel);
    EXPECT_EQ(scene.GetState(), &CAnimalSelectScene::QuitState);
    CShopObj_zakka_window_04* quit = scene.GetQuitWindow();
    ASSERT_TRUE(Until([quit] { return quit->GetWork().step == CShopObj_zakka_window_04::kStepInput; }));
    EXPECT_EQ(quit->GetChoice(), 0) << "the first button is yes";
    Press(pel::kPadDecide);
    ASSERT_TRUE(Gone(CAnimalSelectScene::kTaskId));
    // Quitting reports -1, which cannot be mistaken for a slot, since those start at 0.
    EXPECT_EQ(LauncherResult(), -1);
}

TEST_F(MgMenuTest, CancellingTheQuitQuestionKeepsTheCursor)
{
    for (int i = 0; i < 3; ++i) {
        PutHen(i, 0, 100);
        Coop(i).record.head.age = 10;
    }
    auto& scene = Open<CAnimalSelectScene>(CAnimalSelectScene::kTaskId, 0);
    Press(pel::kPadDown);
    Press(pel::kPadDown);
    const int cursor = scene.CursorIndex();
    EXPECT_EQ(cursor, 2);
    Press(pel::kPadCancel);
    CShopObj_zakka_window_04* quit = scene.GetQuitWindow();
    ASSERT_TRUE(Until([quit] { return quit->GetWork().step == CShopObj_zakka_window_04::kStepInput; }));
    // Cancel on the question counts as no: the scene goes back to its list and its task lives on.
    // The list must not be rebuilt with the cursor at the top, hence the cursor at 2 beforehand.
    Press(pel::kPadCancel);
    ASSERT_TRUE(Until([&scene] { return scene.GetState() == &CAnimalSelectScene::ListState; }));
    EXPECT_EQ(scene.CursorIndex(), cursor);
    EXPECT_TRUE(pel::CTaskMng::ExistsTask(CAnimalSelectScene::kTaskId));
}

// Medal exchange.

TEST_F(MgMenuTest, ThePrizesTheirRowsAndTheMedalsLimits)
{
    SetMedals(1000);
    auto& scene = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11);
    ASSERT_EQ(scene.GetPrizeRows().size(), 10u);
    const ShopParamRow& first = scene.GetPrizeRows()[0];
    EXPECT_EQ(first.Word(0), 308);
    EXPECT_EQ(first.Word(ShopParamRow::kLimited), 1);
    EXPECT_EQ(first.Word(ShopParamRow::kPrice), 1000);
    EXPECT_EQ(first.Word(ShopParamRow::kHandler), 3);
    EXPECT_EQ(scene.GetPrizeRows()[8].Word(ShopParamRow::kGoodsId), 73);
    EXPECT_EQ(scene.GetPrizeRows()[8].Word(ShopParamRow::kHandler), 1);
    EXPECT_EQ(scene.GetTitleBar()->GetIconTexture(), "shop_icon_select_horserace");
    // The picker's limit: medals / price, one for a single prize, at most 999.
    EXPECT_EQ(scene.GetMaxBuyCount(scene.GetItem(0)), 1);
    // Prize 9 costs 4 medals: 1000 / 4 = 250. With 99999 medals the division gives 24999 and the
    // limit of 999 applies. A null entry gives 0.
    EXPECT_EQ(scene.GetMaxBuyCount(scene.GetItem(9)), 250);
    SetMedals(99999);
    EXPECT_EQ(scene.GetMaxBuyCount(scene.GetItem(9)), 999);
    EXPECT_EQ(scene.GetMaxBuyCount(nullptr), 0);
    SetMedals(1000);
    // Exactly 1000 allow prize 308: the confirmation opens.
    Press(pel::kPadDecide);
    EXPECT_EQ(scene.GetState(), &CMedalExchangeScene::ConfirmState);
}

TEST_F(MgMenuTest, ALongPrizeNameIsCutTo63Units)
{
    texts->texts[static_cast<uint32_t>(view.GetItemNameMessage(308))] = std::u16string(80, u'x');
    auto& scene = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11);
    EXPECT_EQ(scene.GetEntries()[0].name, std::u16string(63, u'x'));
    // The neighbouring entry is checked as well, since a name written beyond its 63 units could
    // spill into it.
    EXPECT_EQ(scene.GetEntries()[1].slot, 1);
}

TEST_F(MgMenuTest, OneMedalShortWarnsAndShowsTheRedPrice)
{
    // One below the price of the first prize, the counterpart to the exact 1000 accepted above.
    // The second prize at 900 is still covered, so the colour has to be decided row by row.
    SetMedals(999);
    auto& scene = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11);
    const pel::UIColor red = scene.GetListFrame()->GetRow(0)->GetPriceColour();
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g, 0.0f);
    EXPECT_EQ(scene.GetListFrame()->GetRow(1)->GetPriceColour().g, 1.0f) << "900 are covered";
    ClearSounds();
    Press(pel::kPadDecide);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_WARNING});
    EXPECT_EQ(scene.GetState(), &CMedalExchangeScene::ListState);
}

TEST_F(MgMenuTest, Prize308SellsOutAndItsBookkeepingRuns)
{
    SetMedals(1500);
    auto& scene = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11);
    ASSERT_TRUE(ConfirmPrize(scene, true));
    // 1500 - 1000 = 500. The item, the sold-out mark, both event variables and the prize's own
    // flag must all follow from the one exchange, while the flag of prize 405 stays untouched.
    EXPECT_EQ(data.medalCount, 500);
    EXPECT_EQ(data.player.rucksack.CountItem(308), 1);
    EXPECT_TRUE(scene.GetItem(0)->IsSoldOut());
    const pel::UIColor grey = scene.GetListFrame()->GetRow(0)->GetRowColour();
    EXPECT_FLOAT_EQ(grey.r, 0.5f);
    EXPECT_EQ(Vars().GetVar(547), 1);
    EXPECT_EQ(Vars().GetVar(839), 1);
    EXPECT_EQ(data.MedalPrize308Flag, 1);
    EXPECT_EQ(data.MedalPrize405Flag, 0);
    // Sold out, whatever the medals.
    SetMedals(5000);
    ClearSounds();
    Press(pel::kPadDecide);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_WARNING});
    pel::CTaskMng::KillTask(&scene);
    Frame();
    // The next opening: the prize held as often as it was exchanged gives
    // its place to item 367.
    auto& again = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11, false);
    EXPECT_EQ(again.GetPrizeRows()[0].Word(0), 367);
    EXPECT_EQ(again.GetPrizeRows()[0].Word(ShopParamRow::kLimited), 0);
}

TEST_F(MgMenuTest, NoOnAPrizeTakesNothingAndMarksNothing)
{
    SetMedals(2000);
    auto& scene = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11);
    // The second row is prize 405 at 900 medals, which 2000 cover. Only the answer no can
    // therefore be the reason that nothing is taken.
    Press(pel::kPadDown);
    ASSERT_TRUE(ConfirmPrize(scene, false));
    EXPECT_EQ(scene.GetState(), &CMedalExchangeScene::ListState);
    EXPECT_EQ(data.medalCount, 2000);
    EXPECT_EQ(data.MedalPrize405Flag, 0);
    EXPECT_EQ(Vars().GetVar(547), 0);
}

TEST_F(MgMenuTest, Prize405IsUsedOnTheSpot)
{
    // The player has to exist before the exchange, because this prize is put into his hands
    // instead of the rucksack.
    MakePlayer();
    SetMedals(900);
    auto& scene = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11);
    Press(pel::kPadDown);
    ASSERT_TRUE(ConfirmPrize(scene, true));
    EXPECT_EQ(scene.GetState(), &CMedalExchangeScene::UseItemState);
    // Checked before waiting for the scene to end, since the item is in the hands only until it is
    // eaten. The medals and the flag are already settled at this point.
    EXPECT_TRUE((*player)->IsCarrying()) << "the prize is in the hands";
    EXPECT_EQ(data.medalCount, 0);
    EXPECT_EQ(data.MedalPrize405Flag, 1);
    // After the item is used the scene closes by itself and does not return to the list. It leaves
    // -1, the same result as a cancel.
    ASSERT_TRUE(Gone(CMedalExchangeScene::kTaskId));
    EXPECT_EQ(services.staminaSteps, 1);
    EXPECT_EQ(services.gaugeAppears, 1);
    EXPECT_FALSE((*player)->eats.empty());
    EXPECT_GT(mainGame.fadeSteps, 0);
    EXPECT_EQ(LauncherResult(), -1);
}

// Prize 405 gives its place to item 362 once the player's stamina steps
// equal the count of the ten stamina sources held.
TEST_F(MgMenuTest, Prize405GivesWayWhenTheStepsMatchAllTenStaminaSources)
{
    // One combination of the sources that vary, with the player's stamina steps and the item then
    // expected in the second prize row.
    struct Case {
        const char* name;
        uint32_t a;
        FARMMAIN::FarmMainData::StaminaSourceFlags flags;
        uint16_t steps;
        int32_t second;
    };
    // Seven sources are held in every case: the farm flag, the flag of prize 405, the fish book
    // entry and four variables. Word A adds one when it is 2, and flags B and C one each when set.
    // So the third case has 7 + 0 + 2 = 9 against 9 steps and gives 362, while the second has the
    // same 9 against 10 steps and keeps 405.
    const Case cases[] = {
        {"all ten held", 2, {1, 1}, 10, 362},
        {"word A not 2", 1, {1, 1}, 10, 405},
        {"nine held", 1, {1, 1}, 9, 362},
        {"flags B and C clear", 2, {0, 0}, 8, 362},
        {"flag C clear", 2, {5, 0}, 10, 405},
    };
    data.farm.SetFlag();
    data.MedalPrize405Flag = 1;
    data.fishBook.entries[2].count = 1;
    for (const auto& [var, value] : {std::pair{532u, 2}, {900u, 1}, {901u, 1}, {287u, 2}}) {
        Vars().SetVar(var, value);
        // Each value is read back at once, so a variable that did not take it stops the test here
        // and not as a wrong count in some case below.
        ASSERT_EQ(Vars().GetVar(var), value) << var;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.staminaSourceA = c.a;
        data.staminaSourceFlags = c.flags;
        data.player.staminaSteps = c.steps;
        auto& scene = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11);
        EXPECT_EQ(scene.GetPrizeRows()[1].Word(0), c.second);
        // Both the scene and its launcher go at the end of each case, because Open creates the two
        // again for the next one.
        pel::CTaskMng::KillTask(&scene);
        Frame();
        pel::CTaskMng::KillTask(pel::CTaskMng::FindTask(kLauncherTask));
        Frame();
    }
}

TEST_F(MgMenuTest, BuyChecksTheMedalsAndTheRoomFirst)
{
    SetMedals(100);
    auto& scene = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11);
    // A count whose price the medals do not cover: nothing at all.
    ShopBuyRequest request;
    request.entry = scene.GetItem(9);
    // 26 pieces cost 104 medals and are refused as a whole, not cut down to what 100 would pay. 25
    // cost exactly 100 and leave none.
    request.count = 26;
    EXPECT_EQ(scene.Buy(request), CMedalExchangeScene::kNotCovered);
    EXPECT_EQ(data.player.rucksack.CountItem(292), 0);
    EXPECT_EQ(data.medalCount, 100);
    request.count = 25;
    EXPECT_EQ(scene.Buy(request), 0);
    EXPECT_EQ(data.player.rucksack.CountItem(292), 25);
    EXPECT_EQ(data.medalCount, 0);
    // No room: handler 1 answers 4, handler 3 answers 5; no medals move.
    SetMedals(1000);
    // A different item id with 999 pieces for each slot, so that the additions do not stack and
    // the rucksack fills up. The 1000 medals set before rule out the price as the cause of the
    // refusals.
    for (int i = 0; i < data.player.rucksack.GetSlotCount(); ++i) data.player.rucksack.AddItem(200 + i, 999, false);
    request.entry = scene.GetItem(8);
    request.count = 1;
    EXPECT_EQ(scene.Buy(request), 4);
    request.entry = scene.GetItem(2);
    EXPECT_EQ(scene.Buy(request), 5);
    EXPECT_EQ(data.medalCount, 1000);
}

TEST_F(MgMenuTest, TheCountPanelPicksAndItsCancelReturnsToThePicker)
{
    SetMedals(100);
    auto& scene = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11);
    // Nine steps down reach the last of the ten prizes, which costs 4 and may be taken in any
    // number the medals allow.
    for (int i = 0; i < 9; ++i) Press(pel::kPadDown);
    ASSERT_EQ(scene.CursorPrize(), scene.GetItem(9));
    Press(pel::kPadDecide);
    ASSERT_EQ(scene.GetState(), &CMedalExchangeScene::CountState);
    CMgObj_zakka_window_02* panel = scene.GetCountPanel();
    ASSERT_TRUE(Until([panel] { return panel->GetStep() == 1; }));
    // Eight more frames pass after step 1 is reached before the first input is sent to the picker.
    Frames(8);
    // Up at the ones: three pieces; the picker stops at medals / price.
    for (int i = 0; i < 40; ++i) {
        scene.OnTouchEvent(0x41FD0003, 0);
        Frame();
    }
    EXPECT_EQ(panel->GetCount(), 25) << "100 medals buy 25 at 4";
    for (int i = 0; i < 22; ++i) {
        scene.OnTouchEvent(0x41FD0004, 0);
        Frame();
    }
    EXPECT_EQ(panel->GetCount(), 3);
    Press(pel::kPadDecide);
    ASSERT_TRUE(Until([panel] { return panel->GetStep() == 101; }));
    // Cancel in the button phase: back to the picker, the panel open.
    Press(pel::kPadCancel);
    Frame();
    // The panel may still be reopening after this one frame or may already take input, so both
    // steps are accepted before waiting for step 1.
    EXPECT_TRUE(panel->GetStep() == 0 || panel->GetStep() == 1);
    EXPECT_EQ(scene.GetState(), &CMedalExchangeScene::CountState);
    ASSERT_TRUE(Until([panel] { return panel->GetStep() == 1; }));
    Frames(8);
    Press(pel::kPadDecide);
    ASSERT_TRUE(Until([panel] { return panel->GetStep() == 101; }));
    Press(pel::kPadDecide);
    ASSERT_TRUE(Until([&scene] { return scene.GetState() == &CMedalExchangeScene::ListState; }));
    // Compared with the panel's own count, so the check holds whatever count the picker keeps
    // after the return. At 3 pieces it means 100 - 12 = 88 medals.
    EXPECT_EQ(data.player.rucksack.CountItem(292), panel->GetCount());
    EXPECT_EQ(data.medalCount, 100 - 4 * panel->GetCount());
}

TEST_F(MgMenuTest, NoRoomTellsTheClerksLineAndTakesNoMedals)
{
    SetMedals(1000);
    for (int i = 0; i < data.player.rucksack.GetSlotCount(); ++i) data.player.rucksack.AddItem(200 + i, 999, false);
    auto& scene = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11);
    Press(pel::kPadDecide);
    CMgObj_zakka_window_03* panel = scene.GetConfirmPanel();
    ASSERT_TRUE(Until([panel] { return panel->GetStep() == 101; }));
    Press(pel::kPadDecide);
    // The code is that of handler 3 without room, passed from Buy to the panel. It is read right
    // after the decide, before further presses close the clerk's line.
    EXPECT_EQ(panel->GetLastCode(), 5);
    ASSERT_TRUE(Until([&scene] { return scene.GetState() == &CMedalExchangeScene::ListState; }, pel::kPadDecide));
    EXPECT_EQ(std::count(kitTalk->messages.begin(), kitTalk->messages.end(), CMgMedalPanel::kClerkMessage), 1);
    EXPECT_EQ(data.medalCount, 1000);
    // The exchange failed, so the prize stays available and none of the bookkeeping of prize 308
    // may have run.
    EXPECT_FALSE(scene.GetItem(0)->IsSoldOut());
    EXPECT_EQ(data.MedalPrize308Flag, 0);
    EXPECT_EQ(Vars().GetVar(547), 0);
}

TEST_F(MgMenuTest, MedalsGoneBeforeTheDecideReturnThePanelToItsPicker)
{
    SetMedals(100);
    auto& scene = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11);
    for (int i = 0; i < 9; ++i) Press(pel::kPadDown);
    Press(pel::kPadDecide);
    CMgObj_zakka_window_02* panel = scene.GetCountPanel();
    ASSERT_TRUE(Until([panel] { return panel->GetStep() == 1; }));
    Frames(8);
    Press(pel::kPadDecide);
    ASSERT_TRUE(Until([panel] { return panel->GetStep() == 101; }));
    // The medals drop while the buttons are already open. With 3 left not even one piece at 4 is
    // covered, so the decide has to check the price again and may not rely on the picker's earlier
    // limit.
    SetMedals(3);
    Press(pel::kPadDecide);
    EXPECT_EQ(panel->GetLastCode(), CMedalExchangeScene::kNotCovered);
    // A refusal in the count panel leads back to its picker and not to the list, so the scene
    // remains in CountState and a smaller number could be picked.
    ASSERT_TRUE(Until([panel] { return panel->GetStep() == 1; }, pel::kPadDecide));
    EXPECT_EQ(scene.GetState(), &CMedalExchangeScene::CountState);
    EXPECT_EQ(std::count(kitTalk->messages.begin(), kitTalk->messages.end(), CMgMedalPanel::kClerkMessage), 1);
    EXPECT_EQ(data.player.rucksack.CountItem(292), 0);
    EXPECT_EQ(data.medalCount, 3);
}

TEST_F(MgMenuTest, RowTapsCountOnlyInTheList)
{
    SetMedals(5000);
    auto& scene = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11);
    // The event number is the base plus the row, so this taps row 2. One tap both moves the cursor
    // there and opens the panel, as a decide on that row would.
    scene.OnTouchEvent(CMgObj_zakka_select::kTouchEventBase + 2, 0);
    ASSERT_EQ(scene.GetState(), &CMedalExchangeScene::CountState);
    EXPECT_EQ(scene.CursorPrize(), scene.GetItem(2));
    // Behind the open panel a tap would start a second exchange.
    scene.OnTouchEvent(CMgObj_zakka_select::kTouchEventBase + 0, 0);
    EXPECT_EQ(scene.GetState(), &CMedalExchangeScene::CountState);
    EXPECT_EQ(scene.CursorPrize(), scene.GetItem(2));
}

TEST_F(MgMenuTest, CancelOnTheListEndsWithMinusOne)
{
    auto& scene = Open<CMedalExchangeScene>(CMedalExchangeScene::kTaskId, 11);
    EXPECT_EQ(scene.GetState(), &CMedalExchangeScene::ListState);
    // Unlike the animal select, this list closes on cancel without a quit question.
    Press(pel::kPadCancel);
    ASSERT_TRUE(Gone(CMedalExchangeScene::kTaskId));
    EXPECT_EQ(LauncherResult(), -1);
}

} // namespace mgmenutest
