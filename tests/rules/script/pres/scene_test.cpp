/*
 * Checks the script commands that open screens, start minigames, create and query tasks, save the
 * game and look into the rucksack. FakeMainGame records the screens asked for, and ScopedTasks
 * supplies a task manager whose factory makes a HelperTask for any id, so both must be alive
 * before the script runs. RunOnce covers commands without a field scene, and Field covers the
 * waits, where a test steps some frames, changes the awaited state and counts the frames to the
 * end. Random results are compared with a direct call of the rule function under the same counted
 * draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/field/fieldmap.h"
#include "game/scenes/mapview/ctaskallmapscene.h"
#include "rules/runtime/crand.h"
#include "rules/state/horseracefield.h"
#include "rules/state/frisbeerivals.h"
#include "game/scenes/shop/openshop.h"
#include "game/scenes/storage/recipesetscene.h"
#include "game/scenes/title/nameinput.h"
#include "game/scenes/title/tutorial.h"
#include "rules/script/pres/presfixture.h"
#include "storage/playdata/cplaydata.h"
#include "storage/savefile/cwinsave.h"

namespace {

using prestest::Call;
using prestest::FakeMainGame;
using prestest::Field;
using prestest::RunOnce;
using prestest::ScopedTasks;
using Open = FakeMainGame::Open;

// The id goes into the upper 16 bits and the page into the lower 16: Notebook(301, 3) is 301 *
// 65536 + 3 = 19726339. The shift is done unsigned, so 0xFFFF can fill the sign bit before the
// cast.
constexpr int32_t Notebook(uint32_t id, uint32_t page) { return static_cast<int32_t>(id << 16 | page); }

TEST(PresScreens, NotebookParameters)
{
    struct Case {
        int32_t command;
        std::vector<int64_t> args;
        int32_t param;
    };
    // Ids that the page does not take turn into 0xFFFF. For 183 the last good id is 301, and 302
    // also changes the page from 3 to 4, as -2 does, while -1 stays on page 3. For 187 the id 76
    // is still refused and 77 is taken.
    const Case cases[] = {
        {183, {302}, Notebook(0xFFFF, 4)}, {183, {-1}, Notebook(0xFFFF, 3)}, {183, {-2}, Notebook(0xFFFF, 4)},
        {183, {0}, Notebook(0, 3)},        {183, {301}, Notebook(301, 3)},   {184, {}, 0},
        {185, {}, 1},                      {186, {}, 5},                     {187, {76}, Notebook(0xFFFF, 2)},
        {187, {77}, Notebook(77, 2)},      {187, {-3}, Notebook(0xFFFF, 2)}, {188, {76}, Notebook(0xFFFF, 6)},
        {188, {90}, Notebook(90, 6)},
    };
    for (const Case& c : cases) {
        FakeMainGame game;
        farmtest::FarmGame g;
        EXPECT_EQ(RunOnce(g, Call(c.command, c.args) + "end").code, 1);
        EXPECT_EQ(game.opens, (std::vector<Open>{{3001, c.param, false, true}})) << c.command << " " << c.args[0];
    }
}

TEST(PresScreens, FadedScreensOpenUnlessTheirTaskRuns)
{
    struct Case {
        int32_t command;
        Open open;
    };
    const Case cases[] = {
        {189, {3002, 0, false, true}}, {194, {2500, 0, false, true}}, {387, {2502, 0, false, true}},
        {388, {2503, 0, false, true}}, {202, {3130, 0, true, true}},  {446, {3131, 0, true, true}},
        {193, {1000, 0, false, true}},
    };
    for (const Case& c : cases) {
        ScopedTasks tasks;
        FakeMainGame game;
        farmtest::FarmGame g;
        RunOnce(g, Call(c.command) + "end");
        // The fake main game opens nothing real, so the task is created by hand. The second run
        // then finds it, and the list must still hold a single request.
        pel::CTaskMng::CreateTask(c.open.task, 100);
        RunOnce(g, Call(c.command) + "end");
        EXPECT_EQ(game.opens, std::vector<Open>{c.open}) << c.command;
    }
    // Without the main game task nothing opens, and nothing breaks.
    farmtest::FarmGame g;
    EXPECT_EQ(RunOnce(g, Call(189) + Call(193) + "end").code, 1);
}

TEST(PresScreens, ShopKindsMapToTheirTasks)
{
    // Indexed by shop kind. Several kinds share a task, such as 0, 1 and 2 with 2001, so the kind
    // is also sent as the parameter.
    const int32_t tasks[] = {2001, 2001, 2001, 2009, 2010, 2002, 2005, 2003, 2008,
                             2004, 2000, 2011, 2006, 2007, 2000, 2011, 2004, 2006};
    for (int32_t kind = 0; kind < 18; ++kind) {
        FakeMainGame game;
        farmtest::FarmGame g;
        RunOnce(g, Call(385, {kind, 40 + kind}) + "end");
        EXPECT_EQ(game.opens, (std::vector<Open>{{tasks[kind], kind, false, true}})) << kind;
        // The tab differs in each turn, so a value left from the turn before cannot pass.
        EXPECT_EQ(GetShopStartRequest().tab, 40 + kind);
        EXPECT_FALSE(GetShopStartRequest().flag);
    }
    // Kinds outside 0..17 open nothing and store nothing.
    for (int32_t kind : {18, -1, 1000}) {
        FakeMainGame game;
        farmtest::FarmGame g;
        RunOnce(g, Call(385, {kind, 99}) + "end");
        EXPECT_TRUE(game.opens.empty()) << kind;
        // The valid kinds stored at most 40 + 17 = 57, so a 99 here could come from no other place
        // than a refused kind.
        EXPECT_NE(GetShopStartRequest().tab, 99);
    }
}

TEST(PresScreens, BoxKindsOutsideZeroToThreeDoNothing)
{
    FakeMainGame game;
    farmtest::FarmGame g;
    RunOnce(g, Call(390, {0}) + Call(390, {3}) + Call(390, {4}) + Call(390, {-1}) + "end");
    RunOnce(g, Call(390, {1}) + "end");
    // The task is 1002 plus the kind. Kinds 0 and 3 come from the first run and 1 from the second,
    // which explains the order; 4 and -1 leave no trace.
    EXPECT_EQ(game.opens, (std::vector<Open>{{1002, 0, false, true}, {1005, 0, false, true}, {1003, 0, false, true}}));
}

TEST(PresScreens, NameInputRecipeNoticeAndMapChoice)
{
    FakeMainGame game;
    farmtest::FarmGame g;
    // The requests are global and outlive a test, so they are cleared before and after use.
    ClearRecipeSetRequests();
    RunOnce(g, Call(197, {3, 7}) + Call(401, {255, 30}) + Call(401, {4, 255}) + "end");
    EXPECT_EQ(game.opens, (std::vector<Open>{{2505, 0, false, true}}));
    EXPECT_EQ(GetNameInputRequest().kind, 3);
    EXPECT_EQ(GetNameInputRequest().value, 7);
    // On either side of the pair 255 is stored as -1, and other numbers are kept.
    EXPECT_EQ(GetRecipeSetRequests(), (std::vector<std::pair<int32_t, int32_t>>{{-1, 30}, {4, -1}}));
    ClearRecipeSetRequests();

    EXPECT_EQ(RunOnce(g, Call(477) + "end").stack, std::vector<int32_t>{0});
    CTaskAllMapScene view;
    // An event 5 above 0x41000005 selects index 4, not 5. Before this touch the query answered 0.
    view.OnTouchEvent(0x41000005 + 5, 0);
    EXPECT_EQ(RunOnce(g, Call(477) + "end").stack, std::vector<int32_t>{GetMapGroup(4)});
}

// Marks stay between runs: 4 reads 0 at first and 1 after command 204. Command 366 marks 9 without
// opening a screen, while 35 is out of range and still reads 0.
TEST(PresScreens, TutorialsAndTheirMarks)
{
    FakeMainGame game;
    auto playdata = std::make_unique<CPlaydata>();
    farmtest::FarmGame g;
    EXPECT_EQ(RunOnce(g, Call(367, {4}) + "end").stack, std::vector<int32_t>{0});
    RunOnce(g, Call(204, {4}) + "end");
    RunOnce(g, Call(204, {4}) + "end");
    EXPECT_EQ(RunOnce(g, Call(367, {4}) + "end").stack, std::vector<int32_t>{1});
    RunOnce(g, Call(203, {4}) + Call(203, {35}) + Call(204, {-1}) + "end");
    RunOnce(g, Call(366, {9}) + Call(366, {35}) + "end");
    EXPECT_EQ(RunOnce(g, Call(367, {9}) + Call(367, {35}) + "end").stack, (std::vector<int32_t>{1, 0}));
    // Both requests are for number 4; 35 and -1 opened nothing.
    EXPECT_EQ(game.opens, (std::vector<Open>{{3003, 4, false, true}, {3003, 4, false, true}}));
}

TEST(PresMinigames, CreatedWithTheirParameters)
{
    ScopedTasks tasks;
    {
        Field field(Call(246, {7}) + Call(246, {8}) + Call(249) + Call(249) + Call(247, {1}) + Call(248, {2}) +
                    "end");
        field.RunToEnd();
    }
    // Command 246 creates a task again for a new parameter, but the second 249 adds none. The -1
    // is what the factory notes for a task created without a parameter.
    EXPECT_EQ(tasks.Created(), (std::vector<ScopedTasks::Made>{{4005, 7}, {4005, 8}, {4006, -1}, {4004, 1}, {4003, 2}}));
}

TEST(PresMinigames, DwarfGamesNeedAFieldScene)
{
    ScopedTasks tasks;
    farmtest::FarmGame g;
    // Command 249 is left out of this run; the three listed here create nothing when there is no
    // scene.
    RunOnce(g, Call(246, {7}) + Call(247, {7}) + Call(248, {7}) + "end");
    EXPECT_TRUE(tasks.Created().empty());
}

TEST(PresMinigames, LauncherKinds)
{
    struct Case {
        std::string source;
        ScopedTasks::Made made;
    };
    // Command 253 chooses by sign: 3 starts 4001 with 3, while -5 starts 4007 with 4. Commands 252
    // and 254 start the same 4007 with the fixed parameters 11 and 10.
    const Case cases[] = {
        {Call(253, {-5}), {4007, 4}}, {Call(253, {3}), {4001, 3}}, {Call(252), {4007, 11}},
        {Call(254), {4007, 10}},      {Call(250, {6}), {4002, 6}}, {Call(201, {2}), {4007, 2}},
    };
    for (const Case& c : cases) {
        ScopedTasks tasks;
        farmtest::FarmGame g;
        RunOnce(g, c.source + "end");
        // The second run finds the task of the first still there and must not create another.
        RunOnce(g, c.source + "end");
        EXPECT_EQ(tasks.Created(), std::vector<ScopedTasks::Made>{c.made}) << c.source;
    }
    farmtest::FarmGame g;
    EXPECT_EQ(RunOnce(g, Call(201, {2}) + "end").stack, std::vector<int32_t>{0});
}

// The same runtime draws for the command and for the day it is compared
// with; the generator comes back when it goes.
class CountedDraws {
public:
    // The sequence starts 13, 7932, 15851 and is the same for each new object, so two pieces of
    // code that draw equally often get equal numbers.
    CountedDraws() { SetRuntimeRandSource([this] { return (m_n++ * 7919 + 13) & 32767; }); }
    ~CountedDraws() { SetRuntimeRandSource({}); }
    // The installed source holds a pointer to this object. A copy would not be the one that is
    // counted, and its destructor would remove the source too early.
    CountedDraws(const CountedDraws&) = delete;
    CountedDraws& operator=(const CountedDraws&) = delete;
    int Count() const { return m_n; }

private:
    int m_n = 0;
};

TEST(PresMinigames, RaceFieldAndFrisbeeRivals)
{
    struct Case {
        int64_t arg;
        uint8_t special;
    };
    for (const Case c : {Case{2, 1}, Case{-1, 1}, Case{0, 0}}) {
        farmtest::FarmGame g;
        // Year 250, read as 200.
        g.Data().calendar.yearHigh = 35;
        g.Data().calendar.yearLow = 5;
        int drawn = 0;
        {
            // The command and the direct call each get a fresh sequence in a scope of their own;
            // sharing one would shift the second set of draws.
            CountedDraws rand;
            EXPECT_EQ(RunOnce(g, Call(251, {c.arg}) + Call(255) + "end").code, 0);
            drawn = rand.Count();
        }
        auto day = std::make_unique<FARMMAIN::FarmMainData>();
        {
            CountedDraws rand;
            FARMMAIN::MakeHorseRaceField(*day, c.special != 0, 200);
            // Command 255 ran in the same script, so equal counts also show that it drew nothing
            // without a chosen dog.
            EXPECT_EQ(rand.Count(), drawn) << c.arg;
        }
        const FARMMAIN::FarmMainData& d = g.Data();
        EXPECT_EQ(d.raceFlags[FARMMAIN::kRaceFlagSpecial], c.special) << c.arg;
        EXPECT_EQ(d.horseRaceValue, 0) << c.arg;
        EXPECT_EQ(d.raceBytes, day->raceBytes) << c.arg;
        for (size_t j = 0; j < 4; ++j) {
            EXPECT_EQ(d.raceEntries[j].a, day->raceEntries[j].a) << c.arg;
            EXPECT_EQ(d.raceEntries[j].b, day->raceEntries[j].b) << c.arg;
            EXPECT_EQ(d.raceEntries[j].c, day->raceEntries[j].c) << c.arg;
            EXPECT_EQ(d.raceEntries[j].d, day->raceEntries[j].d) << c.arg;
        }
        EXPECT_FALSE(FARMMAIN::IsHorseRaceDayOver(d)) << c.arg;
        // No dog is chosen: the rivals stay as a fresh record holds them.
        for (const FARMMAIN::FrisbeeRival& r : d.frisbeeRivals) {
            EXPECT_EQ(r.id, 0);
            EXPECT_EQ(r.score, 0);
        }
    }
}

// The chosen dog's level picks the band; a saved level past 250 reads as
// 250. The command draws what the rule layer's own draw does.
TEST(PresMinigames, FrisbeeRivalsOfTheChosenDog)
{
    for (const int32_t level : {250, 900, 26}) {
        farmtest::FarmGame g;
        FARMMAIN::AnimalRecord dog = FARMMAIN::AnimalRecord::MakeDog(u"a", 60, {2, 100.0f, 300.0f, 0});
        dog.tail.dog.frisbeeRating = level;
        // The result 0 is the index that SetChosen takes on the next line.
        ASSERT_EQ(g.Data().dogs.AddDog(dog), 0);
        g.Data().dogs.SetChosen(0);
        {
            CountedDraws rand;
            EXPECT_EQ(RunOnce(g, Call(255) + "end").code, 0);
        }
        FARMMAIN::FrisbeeRivalTable expected{};
        {
            CountedDraws rand;
            FARMMAIN::MakeFrisbeeRivals(expected, std::min(level, 250));
        }
        const FARMMAIN::FrisbeeRivalTable& got = g.Data().frisbeeRivals;
        // The level 26 falls into band 1, and 250 into band 9, as does 900 once it is cut to 250.
        const int band = level >= 226 ? 9 : 1;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].id, expected[i].id) << level << " " << i;
            EXPECT_EQ(got[i].score, expected[i].score) << level << " " << i;
            // A score is the base of its band and place plus 0 to 9.
            EXPECT_GE(got[i].score, FARMMAIN::kFrisbeeRivalBaseScores[band][i]) << level;
            EXPECT_LT(got[i].score, FARMMAIN::kFrisbeeRivalBaseScores[band][i] + 10) << level;
        }
    }
}

TEST(PresTasks, ByIdValuesAndResults)
{
    ScopedTasks tasks;
    farmtest::FarmGame g;
    RunOnce(g, Call(392, {700}) + "end");
    prestest::HelperTask* task = ScopedTasks::Find(700);
    ASSERT_NE(task, nullptr);
    // The results are set between the two runs, because the second script is the one that reads
    // them.
    task->SetResult(0, 11);
    task->SetResult(3, 14);
    // Commands 409 and 412 store values, which 413 and 416 read back as 21 and 24. Commands 396
    // and 399 push the results 0 and 3. Task 701 does not exist, so 414 answers 0xFFFF for it and
    // 397 answers 0.
    const auto out = RunOnce(g, Call(395, {700, 1, 2, 3, 4}) + Call(409, {700, 21}) + Call(412, {700, 24}) +
                                    Call(413, {700}) + Call(416, {700}) + Call(414, {701}) + Call(396, {700}) +
                                    Call(399, {700}) + Call(397, {701}) + "end");
    EXPECT_EQ(task->args, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(out.stack, (std::vector<int32_t>{21, 24, 0xFFFF, 11, 14, 0}));
    RunOnce(g, Call(393, {700}) + "end");
    EXPECT_FALSE(pel::CTaskMng::ExistsTask(700));
}

TEST(PresTasks, WaitForTheTaskToEnd)
{
    ScopedTasks tasks;
    pel::CTaskMng::CreateTask(800, 100);
    Field field(Call(394, {800}) + "end");
    for (int i = 0; i < 4; ++i) {
        field.scene.Step();
    }
    EXPECT_EQ(field.scene.GetRequestCode(), FARMMAIN::MAP::kRequestTaskEnd);
    pel::CTaskMng::KillTaskById(800);
    // Frame 0 ends the wait and frame 1 runs the rest of the script.
    EXPECT_EQ(field.RunToEnd(), 1);
}

// A missing task counts as not finished here, unlike in the wait of 394, which ends when the task
// is gone. The script goes on once the task has finished, even though it still exists.
TEST(PresTasks, WaitForAResultKeepsWaitingWhileNoTaskExists)
{
    ScopedTasks tasks;
    Field field(Call(400, {801}) + "push 5\nend");
    for (int i = 0; i < 5; ++i) {
        field.scene.Step();
    }
    EXPECT_EQ(field.scene.GetRequestCode(), FARMMAIN::MAP::kRequestTaskResult);
    pel::CTaskMng::CreateTask(801, 100);
    for (int i = 0; i < 3; ++i) {
        field.scene.Step();
    }
    EXPECT_EQ(field.scene.GetRequestCode(), FARMMAIN::MAP::kRequestTaskResult);
    ScopedTasks::Find(801)->Finish();
    EXPECT_EQ(field.RunToEnd(), 1);
}

TEST(PresTasks, WaitsNeedAFieldScene)
{
    farmtest::FarmGame g;
    EXPECT_EQ(RunOnce(g, Call(394, {1}) + Call(400, {1}) + "end").code, 1);
}

// The slot save object with the write status the test sets, in place of
// the real one while it lives.
class FakeSlotSave : public pel::CWinSave {
public:
    FakeSlotSave() : m_replaced(pel::ExchangeWinSave(this)) {}
    ~FakeSlotSave() override { pel::ExchangeWinSave(m_replaced); }
    int GetWriteStatus() override { return status; }

    // Pending from the start, so a save command waits until the test sets another status.
    int status = pel::kSaveStatusPending;

private:
    pel::CWinSave* m_replaced;
};

TEST(PresSave, SavesIntoSlotZeroAndWaitsWhileTheWriteIsBusy)
{
    FakeMainGame game;
    // A failed write must release the script just as a finished one does, or the event would hang.
    for (int outcome : {pel::kSaveStatusDone, pel::kSaveStatusFailed}) {
        SCOPED_TRACE(outcome);
        FakeSlotSave save;
        Field field(Call(391) + "end");
        for (int i = 0; i < 3; ++i) {
            field.scene.Step();
        }
        EXPECT_EQ(field.scene.GetRequestCode(), FARMMAIN::MAP::kRequestSave);
        save.status = outcome;
        // The wait ends, and the script goes on the frame after.
        EXPECT_EQ(field.RunToEnd(), 1);
    }
    // One save for each outcome, both into slot 0; the game fake lives outside the loop and
    // collects them.
    EXPECT_EQ(game.saves, (std::vector<int32_t>{0, 0}));

    // Without a save object there is no write to wait for.
    Field alone(Call(391) + "end");
    // Frame 0 asks for the save, frame 1 ends the wait and frame 2 ends the script.
    EXPECT_EQ(alone.RunToEnd(), 2);
}

TEST(PresScene, WrappingSelectResumesOnTheNextFrame)
{
    Field field(Call(181) + "end");
    field.scene.Step();
    EXPECT_EQ(field.scene.GetRequestCode(), FARMMAIN::MAP::kRequestSubScene);
    // Nothing in the test completes a sub scene; the request clears by itself on the next step.
    EXPECT_EQ(field.RunToEnd(), 1);
}

TEST(PresScene, WrappableItemModes)
{
    farmtest::FarmGame g;
    FARMMAIN::Rucksack& r = g.Data().player.rucksack;
    // An empty rucksack ends the first pass at once, and no slot qualifies.
    EXPECT_EQ(RunOnce(g, Call(389, {0}) + "end").stack, std::vector<int32_t>{0});
    r.AddItem(12, 1, false);
    // With item 12 in the rucksack mode 0 finds something and mode 1 does not, so the argument
    // really selects a different test.
    EXPECT_EQ(RunOnce(g, Call(389, {0}) + Call(389, {1}) + "end").stack, (std::vector<int32_t>{1, 0}));
}

} // namespace
