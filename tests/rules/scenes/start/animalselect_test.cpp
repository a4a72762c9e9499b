/*
 * Plays the animal selection from its fade-in to its return and checks the list, the scrolling,
 * the refusals and the result. Animals are put into the coop or barn first, then keys and window
 * answers are scripted by frame, and the selection runs under the driver while a callback stores a
 * shot per frame. Its result comes back in two ways, which have to agree: through GetResult, and
 * as the start argument of the field scene generator that the selection was given and hands out at
 * the end. An argument of -1 stands for nothing chosen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "rules/map/mapscene.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/keyrecord.h"
#include "rules/runtime/messagewindow.h"
#include "rules/scenes/scenedriver.h"
#include "rules/scenes/start/animalselect.h"
#include "rules/state/farmmaindata.h"
#include "sys/sound/soundids.h"

using FARMMAIN::AnimalRecord;
using FARMMAIN::AnimalSelect;
using FARMMAIN::FarmMainData;
using FARMMAIN::MapLocation;
using FARMMAIN::MAP::MapScene;
using FARMMAIN::MAP::MapSceneStart;
using scenetest::SceneRun;

namespace {

// Keys from this frame on, after the selection's fade-in.
constexpr int kSelectFirstKey = 50;

struct SelectShot {
    int32_t cursorY = 0;
    int32_t index = 0;
    int32_t scroll = 0;
    int32_t state = 0;
    int32_t window = 0;
};

AnimalRecord SelectHen(uint32_t age, uint32_t affection = 0)
{
    AnimalRecord hen = AnimalRecord::MakeHen(u"Hen", MapLocation{}, age, 0, 0);
    // A later generation may reach 250.
    hen.SetGeneration(5);
    hen.AddAffection(static_cast<int32_t>(affection));
    return hen;
}

class AnimalSelectTest : public ::testing::Test {
protected:
    AnimalSelectTest()
    {
        driver.Texts().texts[31000001] = u"はい";
        driver.Texts().texts[31000002] = u"いいえ";
        driver.OnFrame([this](int frame) {
            // Null outside Run, so no shot is taken for a selection that is not being watched.
            if (watched != nullptr) {
                const AnimalSelect::Implement& b = watched->GetBody();
                shots[frame] = {b.GetCursorY(), b.GetSelectedIndex(), b.GetScroll(), b.GetState(),
                                b.GetWindowState()};
            }
        });
    }

    // The selection over the record for `kind`, returning to a field scene
    // generator whose start argument is 7 until the selection writes it.
    std::unique_ptr<AnimalSelect> Make(int32_t kind)
    {
        MapSceneStart start;
        start.kind = 44;
        // A marker that no test expects as a result; if it is still there at the end, the
        // selection did not write its own.
        start.result = 7;
        return std::make_unique<AnimalSelect>(std::make_unique<MapScene::CustomGenerator>(&data, start), &data,
                                              kind);
    }
    SceneRun Run(AnimalSelect& select)
    {
        watched = &select;
        SceneRun run = driver.Run(select);
        // Cleared because the caller owns the selection and may destroy it while the fixture and
        // its callback live on.
        watched = nullptr;
        EXPECT_FALSE(run.stopped);
        return run;
    }
    static int32_t StartArgument(const SceneRun& run)
    {
        auto* back = dynamic_cast<MapScene::CustomGenerator*>(run.generator.get());
        EXPECT_NE(back, nullptr);
        // With a generator of another type this gives the marker 7, so the caller's comparison
        // fails too and nothing is read through a null pointer.
        return back != nullptr ? back->GetStart().result : 7;
    }
    bool Asked(uint32_t id) const
    {
        // Texts() cannot be called on a const driver; the cast only serves to read the list.
        const auto& asked = const_cast<AnimalSelectTest*>(this)->driver.Texts().asked;
        return std::find(asked.begin(), asked.end(), id) != asked.end();
    }
    bool AskedAnyDialogText() const
    {
        for (uint32_t id = 33000034; id <= 33000055; ++id) {
            if (Asked(id)) return true;
        }
        return false;
    }
    // Leaves through B and the first answer, from `frame` on.
    void LeaveAt(int frame)
    {
        driver.Keys(frame, kKeyB);
        // The question needs time to open and print, so its answer is scripted 25 frames after the
        // key. Answer 1 confirms leaving.
        driver.Answer(frame + 25, 1);
    }

    scenetest::SceneDriver driver;
    FarmMainData data;
    AnimalSelect* watched = nullptr;
    std::map<int, SelectShot> shots;
};

TEST_F(AnimalSelectTest, AnEmptyCoopReturnsOnTheFirstFrameWithMinusOneAndNoMessage)
{
    std::unique_ptr<AnimalSelect> select = Make(AnimalSelect::kHens);
    const SceneRun run = Run(*select);
    // The selection gives up before its fade-in has played, so there is no wait for the first key
    // frame.
    EXPECT_LE(run.frames, 2);
    EXPECT_EQ(StartArgument(run), -1);
    EXPECT_EQ(select->GetResult().kind, AnimalSelect::kHens);
    EXPECT_EQ(select->GetResult().slot, -1);
    EXPECT_FALSE(AskedAnyDialogText());
    EXPECT_EQ(select->GetBody().GetWindowState(), MessageWindow::kClosed);
}

TEST_F(AnimalSelectTest, AKindOutsideTheThreeListsNothing)
{
    // The hen is there so that an empty list can only come from the kind and not from an empty
    // coop.
    data.farm.coop.AddHen(SelectHen(10));
    std::unique_ptr<AnimalSelect> select = Make(3);
    const SceneRun run = Run(*select);
    EXPECT_LE(run.frames, 2);
    EXPECT_EQ(StartArgument(run), -1);
}

TEST_F(AnimalSelectTest, WithOneAnimalUpAndDownDoNothingAndRequestNoSound)
{
    data.farm.coop.AddHen(SelectHen(10));
    driver.Keys(kSelectFirstKey, kKeyDown);
    driver.Keys(kSelectFirstKey + 5, kKeyUp);
    LeaveAt(kSelectFirstKey + 10);
    std::unique_ptr<AnimalSelect> select = Make(AnimalSelect::kHens);
    const SceneRun run = Run(*select);
    // Goes over every recorded frame, so a cursor that moved and came back would be noticed as
    // well.
    for (const auto& [frame, shot] : shots) {
        EXPECT_EQ(shot.cursorY, 24) << frame;
        EXPECT_EQ(shot.index, 0) << frame;
    }
    const std::vector<int> songs = driver.SoundIds(HandheldSoundRequest::kSong);
    EXPECT_EQ(std::count(songs.begin(), songs.end(), SE_CURSOR_MOVE), 0);
    EXPECT_EQ(StartArgument(run), -1);
}

TEST_F(AnimalSelectTest, ThreeAnimalsNeverScroll)
{
    for (int i = 0; i < 3; ++i) data.farm.coop.AddHen(SelectHen(10));
    int f = kSelectFirstKey;
    // Downs at frames 50, 55 and 60. The third finds the cursor on the last row and does nothing,
    // so two sounds are requested.
    for (int i = 0; i < 3; ++i, f += 5) driver.Keys(f, kKeyDown);
    LeaveAt(f);
    std::unique_ptr<AnimalSelect> select = Make(AnimalSelect::kHens);
    Run(*select);
    EXPECT_EQ(select->GetBody().GetPageHeight(), 160);
    // Rows are 48 pixels apart: 24, 72 and 120, and the third is the last that fits on the screen.
    EXPECT_EQ(shots[kSelectFirstKey].cursorY, 72);
    EXPECT_EQ(shots[kSelectFirstKey + 5].cursorY, 120);
    EXPECT_EQ(shots[kSelectFirstKey + 10].cursorY, 120);
    EXPECT_EQ(shots[kSelectFirstKey + 10].index, 2);
    for (const auto& [frame, shot] : shots) EXPECT_EQ(shot.scroll, 0) << frame;
    const std::vector<int> songs = driver.SoundIds(HandheldSoundRequest::kSong);
    EXPECT_EQ(std::count(songs.begin(), songs.end(), SE_CURSOR_MOVE), 2);
}

TEST_F(AnimalSelectTest, AFourthAnimalScrollsOneRowOverTwelveFramesAndIgnoresKeysMeanwhile)
{
    data.farm.coop.level = 1;
    for (int i = 0; i < 4; ++i) data.farm.coop.AddHen(SelectHen(10));
    driver.Keys(kSelectFirstKey, kKeyDown);
    driver.Keys(kSelectFirstKey + 5, kKeyDown);
    const int down = kSelectFirstKey + 10;
    driver.Keys(down, kKeyDown);
    // Up falls in the middle of the scroll and must be dropped, not kept for later: index 3 still
    // stands 20 frames after the scroll began.
    driver.Keys(down + 5, kKeyUp);
    LeaveAt(down + 30);
    std::unique_ptr<AnimalSelect> select = Make(AnimalSelect::kHens);
    Run(*select);
    // A fourth row adds 48 pixels to the page height of 160.
    EXPECT_EQ(select->GetBody().GetPageHeight(), 208);
    EXPECT_EQ(shots[down - 1].scroll, 0);
    EXPECT_EQ(shots[down - 1].cursorY, 120);
    for (int k = 0; k < 12; ++k) {
        // The page moves 4 pixels a frame, starting in the frame of the key itself, so 12 frames
        // make up the 48 of one row. The index changes at once while the cursor stays at 120.
        EXPECT_EQ(shots[down + k].scroll, 4 * (k + 1)) << k;
        EXPECT_EQ(shots[down + k].index, 3) << k;
        EXPECT_EQ(shots[down + k].cursorY, 120) << k;
    }
    EXPECT_EQ(shots[down + 20].scroll, 48);
    EXPECT_EQ(shots[down + 20].index, 3);
}

TEST_F(AnimalSelectTest, AHenOfSixDaysIsRefusedAndOneOfSevenIsChosenByItsSlot)
{
    // The first hen leaves, so the listed hens sit in slots 1 and 2.
    data.farm.coop.AddHen(SelectHen(10));
    data.farm.coop.AddHen(SelectHen(6));
    data.farm.coop.AddHen(SelectHen(7));
    // Leaves slot 0 empty: row 0 is now slot 1 with the hen of six days, and row 1 is slot 2 with
    // the one of seven.
    data.farm.coop.RemoveRecording(0);
    driver.Keys(kSelectFirstKey, kKeyA);
    // The 40 frames let the refusal's window finish, so that Down reaches the list again.
    driver.Keys(kSelectFirstKey + 40, kKeyDown);
    driver.Keys(kSelectFirstKey + 45, kKeyA);
    driver.Answer(kSelectFirstKey + 70, 1);
    std::unique_ptr<AnimalSelect> select = Make(AnimalSelect::kHens);
    const SceneRun run = Run(*select);
    EXPECT_TRUE(Asked(33000043));
    EXPECT_EQ(shots[kSelectFirstKey + 39].state, AnimalSelect::Implement::kBrowsing);
    EXPECT_TRUE(Asked(33000034));
    EXPECT_TRUE(Asked(33000037));
    // The result is the slot in the coop, 2, and not the row in the list, which would be 1.
    EXPECT_EQ(StartArgument(run), 2);
    EXPECT_EQ(select->GetResult().slot, 2);
    EXPECT_EQ(select->GetResult().kind, AnimalSelect::kHens);
}

struct SelectRefusal {
    int32_t kind;
    bool pregnant;
    bool flagged;
    uint32_t growth; // age in days, no feeding
    uint32_t message;
};

TEST_F(AnimalSelectTest, RefusalsFollowTheKindsRules)
{
    // Each case has one animal and one message. The third is both pregnant and flagged, so it
    // shows which reason is given first; the fourth has the flag alone.
    const SelectRefusal cases[] = {
        {AnimalSelect::kCows, true, false, 40, 33000046},  // grown and pregnant
        {AnimalSelect::kCows, false, false, 25, 33000044}, // young
        {AnimalSelect::kSheep, true, true, 30, 33000047},  // pregnancy first
        {AnimalSelect::kSheep, false, true, 30, 33000048},
        {AnimalSelect::kSheep, false, false, 10, 33000045},
    };
    for (const SelectRefusal& c : cases) {
        // Clears out the animal of the case before, so the new one is the only row.
        data = FarmMainData{};
        AnimalRecord a = c.kind == AnimalSelect::kCows ? AnimalRecord::MakeCow(u"C", MapLocation{}, c.growth, 0, 0)
                                                       : AnimalRecord::MakeSheep(u"S", MapLocation{}, c.growth, 0, 0);
        if (c.pregnant) a.StartPregnancy();
        if (c.flagged) a.SetKindB(3);
        if (c.kind == AnimalSelect::kCows) {
            data.farm.barn.AddCow(a);
        } else {
            data.farm.barn.AddSheep(a);
        }
        // A driver of its own gives each case an empty list of asked texts and a fresh script. The
        // fixture's Run is passed over, so no shots are stored here.
        scenetest::SceneDriver local;
        local.Keys(kSelectFirstKey, kKeyA);
        local.Keys(kSelectFirstKey + 40, kKeyB);
        local.Answer(kSelectFirstKey + 65, 1);
        std::unique_ptr<AnimalSelect> select = Make(c.kind);
        const SceneRun run = local.Run(*select);
        const auto& asked = local.Texts().asked;
        EXPECT_NE(std::find(asked.begin(), asked.end(), c.message), asked.end()) << c.message;
        EXPECT_FALSE(run.stopped);
        EXPECT_EQ(StartArgument(run), -1);
    }
}

TEST_F(AnimalSelectTest, TheDateOfBirthCountsBackFromTheCalendar)
{
    using Impl = AnimalSelect::Implement;
    // With seasons of 30 days and the day passed in counted from 0: 30 + 19 - 45 is 4, which is
    // season 0 and, counted from 1, day 5.
    EXPECT_EQ(Impl::BirthDateOf(1, 19, 45).season, 0);
    EXPECT_EQ(Impl::BirthDateOf(1, 19, 45).day, 5);
    // This one goes back past the start of the year: 9 - 45 is -36, plus 120 is 84, which is
    // season 2 and day 25.
    EXPECT_EQ(Impl::BirthDateOf(0, 9, 45).season, 2);
    EXPECT_EQ(Impl::BirthDateOf(0, 9, 45).day, 25);

    // On the page: season name, day digits and years of the first row,
    // before 06:00 too.
    data.calendar.season = 1;
    data.calendar.day = 19;
    data.calendar.hour = 3;
    data.farm.coop.AddHen(SelectHen(45));
    std::unique_ptr<AnimalSelect> select = Make(AnimalSelect::kHens);
    driver.Keys(kSelectFirstKey, kKeyB);
    driver.Answer(kSelectFirstKey + 25, 1);
    Run(*select);
    const Impl& b = select->GetBody();
    EXPECT_EQ(b.PageEntry(4, 21) & 0x3FF, 68);      // season 0
    // A digit's tile is 160 + 4 * digit + 1, so the 5 is tile 181. The tens place two columns to
    // the left is blank, not 0.
    EXPECT_EQ(b.PageEntry(4, 26) & 0x3FF, 160 + 4 * 5 + 1);
    EXPECT_EQ(b.PageEntry(4, 24) & 0x3FF, 0x3FF);   // one digit only
    EXPECT_EQ(b.PageEntry(2, 26) & 0x3FF, 160 + 1); // 0 years
}

TEST_F(AnimalSelectTest, HeartsAreAffectionByTwentyFive)
{
    data.farm.coop.level = 1;
    data.farm.coop.AddHen(SelectHen(10, 249));
    data.farm.coop.AddHen(SelectHen(10, 250));
    std::unique_ptr<AnimalSelect> select = Make(AnimalSelect::kHens);
    LeaveAt(kSelectFirstKey);
    Run(*select);
    const AnimalSelect::Implement& b = select->GetBody();
    auto hearts = [&b](int row) {
        int n = 0;
        // Counts the heart tiles over the full width of 32 columns, so their exact position does
        // not matter.
        for (int c = 0; c < 32; ++c) n += (b.PageEntry(row, c) & 0x3FF) == 96 ? 1 : 0;
        return n;
    };
    // The division rounds down: 249 / 25 is 9 and 250 / 25 is 10. The second animal is 48 pixels
    // lower, which is six tile rows, from 4 to 10.
    EXPECT_EQ(hearts(4), 9);
    EXPECT_EQ(hearts(10), 10);
}

TEST_F(AnimalSelectTest, TheSecondAnswerGoesBackToTheListWithTheWindowClosed)
{
    data.farm.coop.AddHen(SelectHen(10));
    // Leaving, then no; picking, then no; then leaving for good.
    driver.Keys(kSelectFirstKey, kKeyB);
    driver.Answer(kSelectFirstKey + 25, 2);
    driver.Keys(kSelectFirstKey + 60, kKeyA);
    driver.Answer(kSelectFirstKey + 85, 2);
    LeaveAt(kSelectFirstKey + 120);
    std::unique_ptr<AnimalSelect> select = Make(AnimalSelect::kHens);
    const SceneRun run = Run(*select);
    EXPECT_TRUE(Asked(33000052));
    EXPECT_TRUE(Asked(33000034));
    EXPECT_TRUE(Asked(33000054));
    // The last frame before each next key. By then the declined question must have closed its
    // window and given control back to the list.
    for (int frame : {kSelectFirstKey + 59, kSelectFirstKey + 119}) {
        EXPECT_EQ(shots[frame].state, AnimalSelect::Implement::kBrowsing) << frame;
        EXPECT_EQ(shots[frame].window, MessageWindow::kClosed) << frame;
    }
    EXPECT_TRUE(Asked(33000053));
    // The animal picked in between was declined, so it must leave no trace in the result.
    EXPECT_EQ(StartArgument(run), -1);
    EXPECT_EQ(select->GetResult().slot, -1);
}

} // namespace
