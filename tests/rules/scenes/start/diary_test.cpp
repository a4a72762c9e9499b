/*
 * Plays scripted keys and answers into a Diary and checks its rows, steps, sounds, messages and
 * the records it saves or loads. A diary built without arguments acts as the title's and can only
 * load; one built by WithGame edits and saves the running record and can load over it.
 * KeptSaveMemory supplies the slots and has to be filled before the diary is built, since the
 * summaries and the starting slot are read then. A test schedules with Press and Answer, calls
 * Run, and afterwards looks up rows and steps by the frames Press returned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rules/runtime/keyrecord.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/handheldsram.h"
#include "rules/scenes/farmmain.h"
#include "rules/scenes/scenedriver.h"
#include "rules/scenes/start/diary.h"
#include "rules/scenes/start/keptsavememory.h"
#include "rules/scenes/start/title.h"
#include "rules/state/farmmaindata.h"
#include "sys/sound/soundids.h"
#include "sys/string/numbertext.h"
#include "sys/string/strconv.h"

using FARMMAIN::Diary;
using FARMMAIN::DiaryOptions;
using FARMMAIN::FarmMain;
using FARMMAIN::FarmMainData;
using scenetest::KeptSaveMemory;
using scenetest::SceneRun;

namespace {

// The diary browses from this frame on, after its fade-in; keys come this
// many frames apart, so a print has ended before the next.
constexpr int kFirstFrame = 40;
constexpr int kGap = 3;

// Gives the way-back generator a scene type. The tests compare only the generator's address and
// never generate the scene, so Run has nothing to do.
class StubScene : public Scene {
public:
    std::unique_ptr<SceneGenerator> Run() override { return nullptr; }
};

// Sets the two names and leaves the rest at its defaults, and Summary counts on the default
// calendar.
FarmMainData Record(std::u16string_view farm, std::u16string_view player)
{
    FarmMainData data;
    data.farm.Construct(farm);
    data.player.name.Set(player);
    return data;
}

// A number as the summary writes it: the digits are the store's, taken
// once for the program.
std::u16string Number(int32_t value)
{
    // A full-width digit takes two bytes, so the ten digits of INT32_MAX need 20 bytes and fit
    // with their terminator.
    char digits[32] = {};
    NumberToFullWidthDigits(value, digits, sizeof digits, 0);
    return pel::Cp932ToWide(digits);
}

// The summary of year 1, spring, day index 1 (a Monday) on a farm.
std::u16string Summary(std::u16string_view farm, std::u16string_view player)
{
    // The day is stored from 0 and printed from 1, so index 1 appears as 2.
    return Number(1) + u"年春の" + Number(2) + u"日月曜\r\n" + std::u16string(farm) + u"牧場\r\n" +
           std::u16string(player);
}

std::u16string FarmName(const FarmMainData& data)
{
    // Works on a copy of the name, as the record is const, and returns a string that does not
    // depend on that copy.
    pel::WideName name = data.farm.farmName;
    return name.Get();
}

class DiaryTest : public ::testing::Test {
protected:
    DiaryTest()
    {
        auto& texts = driver.Texts().texts;
        // Digits are taken from the store once for the whole program, so each test must offer the
        // same ones before a number is first written. U+FF10 is the full-width zero, which makes 7
        // U+FF17.
        for (int d = 0; d < 10; ++d) {
            texts[MultiByteDigitMessageId(d)] = std::u16string(1, static_cast<char16_t>(0xFF10 + d));
        }
        texts[33000026] = u"年";
        texts[33000025] = u"の";
        texts[30000011] = u"日";
        // Weekday 1 of the calendar (Monday) is message 30000004.
        texts[30000004] = u"月曜";
        texts[33000098] = u"牧場";
        texts[31000001] = u"はい";
        texts[31000002] = u"いいえ";
        driver.OnFrame([this](int frame) {
            // watched is set only while Run is at work, so no frame is recorded from a diary that
            // does not exist yet or is already gone.
            if (watched != nullptr) {
                rows[frame] = watched->GetRow();
                steps[frame] = watched->GetStep();
            }
        });
    }

    // Keys from kFirstFrame on, kGap frames apart; returns the frame of
    // each.
    std::vector<int> Press(std::initializer_list<uint16_t> keys)
    {
        std::vector<int> frames;
        int frame = kFirstFrame;
        for (uint16_t key : keys) {
            driver.Keys(frame, key);
            frames.push_back(frame);
            frame += kGap;
        }
        return frames;
    }
    SceneRun Run(Diary& diary)
    {
        watched = &diary;
        SceneRun run = driver.Run(diary);
        watched = nullptr;
        // The diary has to leave by itself within the driver's 600 frames, so a key list must end
        // in B or in a load that succeeds.
        EXPECT_FALSE(run.stopped);
        return run;
    }
    // A diary over `game` with a stub scene's generator as its way back.
    std::unique_ptr<Diary> WithGame(FarmMainData& data)
    {
        auto next = std::make_unique<Scene::DefaultGenerator<StubScene>>();
        // back only observes. The diary owns the generator and hands it out when it leaves, so an
        // equal address proves that this very object came back.
        back = next.get();
        return std::make_unique<Diary>(&data, std::move(next));
    }
    std::vector<int> Effects() const { return driver.SoundIds(HandheldSoundRequest::kSong); }
    // Tells whether a message was asked for at some time, not when or how often.
    bool Asked(uint32_t id)
    {
        const auto& asked = driver.Texts().asked;
        return std::find(asked.begin(), asked.end(), id) != asked.end();
    }

    scenetest::SceneDriver driver{600};
    FarmMainData game = Record(u"Brook", u"Ada");
    SceneGenerator* back = nullptr;
    Diary* watched = nullptr;
    // Reading a frame that was not recorded yields 0, the same as row 0, so look up only frames
    // before the diary leaves.
    std::map<int, int> rows;
    std::map<int, int> steps;
};

TEST_F(DiaryTest, FromTheTitleItLoadsOnlyAndLeftAndRightShowEachSlotsOptions)
{
    KeptSaveMemory memory;
    FarmMainData first = Record(u"One", u"Ann");
    first.runOption = 1;
    first.fieldSwitch = 0;
    memory.Keep(0, first);
    FarmMainData second = Record(u"Two", u"Bob");
    second.faceSwitch = 0;
    memory.Keep(1, second);

    Diary diary;
    EXPECT_EQ(diary.GetRow(), Diary::kRowSlot);
    // The values are the mode, the slot and the four options. The run option is copied as it is,
    // but the three switches are turned round, so stored 1, 0, 1, 1 shows as 1, 1, 0, 0.
    EXPECT_EQ(diary.GetValues(), (std::array<uint8_t, 6>{1, 0, 1, 1, 0, 0}));
    EXPECT_EQ(diary.GetStoredOptions(0), (DiaryOptions{1, 0, 1, 1}));
    EXPECT_EQ(diary.GetStoredOptions(1), (DiaryOptions{0, 1, 0, 1}));

    std::array<uint8_t, 6> afterRight{};
    driver.OnFrame([&](int frame) {
        // Written here too, so the row checks do not depend on the fixture's own callback.
        rows[frame] = diary.GetRow();
        // Frame 46, that of the third key, Right, when the second slot's options are on show.
        if (frame == kFirstFrame + 2 * kGap) {
            afterRight = diary.GetValues();
        }
    });
    const std::vector<int> at = Press({kKeyUp, kKeyDown, kKeyRight, kKeyLeft, kKeyB});
    const SceneRun run = Run(diary);

    EXPECT_EQ(rows[at[0]], Diary::kRowSlot);
    EXPECT_EQ(rows[at[1]], Diary::kRowSlot);
    EXPECT_EQ(afterRight, (std::array<uint8_t, 6>{1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(diary.GetValues(), (std::array<uint8_t, 6>{1, 0, 1, 1, 0, 0}));
    // Up and Down add no sound, because the title's diary stays on the slot row.
    EXPECT_EQ(Effects(), (std::vector<int>{SE_CURSOR_MOVE, SE_CURSOR_MOVE, SE_CANCEL}));
    EXPECT_NE(dynamic_cast<Scene::DefaultGenerator<Title>*>(run.generator.get()), nullptr);
    EXPECT_EQ(memory.saves, 0);
}

// Any value but 0 selects the second slot, so 7 acts like 1. The game's diary starts on the mode
// row in mode 0, which saves.
TEST_F(DiaryTest, TheSlotAtStartIsTheSecondWhenTheLastSlotIsNotZero)
{
    for (const uint32_t last : {0u, 1u, 7u}) {
        KeptSaveMemory memory;
        memory.words.lastSlot = last;
        const uint8_t expected = last != 0 ? 1 : 0;
        Diary fromTitle;
        EXPECT_EQ(fromTitle.GetValues()[Diary::kRowSlot], expected) << last;
        const std::unique_ptr<Diary> inGame = WithGame(game);
        EXPECT_EQ(inGame->GetValues()[Diary::kRowSlot], expected) << last;
        EXPECT_EQ(inGame->GetRow(), Diary::kRowMode);
        EXPECT_EQ(inGame->GetValues()[Diary::kRowMode], 0);
    }
}

// With no KeptSaveMemory in place the save cannot succeed. The first A moves to the slot row and
// the second tries to save; the first B then returns to the mode row and the second leaves.
TEST_F(DiaryTest, ASaveThatTheSaveMemoryDoesNotKeepIsReportedAsFailed)
{
    const std::unique_ptr<Diary> diary = WithGame(game);
    const std::vector<int> at = Press({kKeyA, kKeyA, kKeyB, kKeyB});
    const SceneRun run = Run(*diary);

    EXPECT_EQ(rows[at[0]], Diary::kRowSlot);
    EXPECT_EQ(steps[at[1]], Diary::kMessageShown) << "saved at once, without a question";
    EXPECT_FALSE(Asked(33000109));
    EXPECT_TRUE(Asked(33000107));
    EXPECT_EQ(rows[at[2]], Diary::kRowMode);
    EXPECT_EQ(Effects(), (std::vector<int>{SE_DECIDE, SE_WARNING, SE_CANCEL})) << "B on row 0 leaves silently";
    EXPECT_EQ(diary->GetSlotSummary(0), u"");
    // A failed save must not mark its slot as used.
    EXPECT_EQ(HandheldSramGetSlotBits(), 0u);
    EXPECT_EQ(run.generator.get(), back);
}

TEST_F(DiaryTest, TheOptionRowsWriteTheRecordAndUpAndDownSkipTheSlotRow)
{
    const std::unique_ptr<Diary> diary = WithGame(game);
    // Down goes from row 0 straight to 2 and Up returns the same way, as row 1 is reached with A.
    // Right on row 2 sets the run option, and on row 3 it clears the field switch.
    const std::vector<int> at = Press({kKeyDown, kKeyRight, kKeyUp, kKeyDown, kKeyDown, kKeyRight, kKeyUp, kKeyB});
    const SceneRun run = Run(*diary);

    // One row for each key but the last, since B leaves the diary.
    const std::vector<int> expectedRows = {2, 2, 0, 2, 3, 3, 2};
    for (std::size_t i = 0; i < expectedRows.size(); ++i) {
        EXPECT_EQ(rows[at[i]], expectedRows[i]) << i;
    }
    EXPECT_EQ(game.runOption, 1);
    EXPECT_EQ(game.fieldSwitch, 0);
    EXPECT_EQ(game.faceSwitch, 1);
    EXPECT_EQ(game.nameSwitch, 1);
    // Seven moves and nothing for B, which leaves a game's diary silently from an option row as
    // well.
    EXPECT_EQ(Effects(), std::vector<int>(7, SE_CURSOR_MOVE));
    EXPECT_EQ(run.generator.get(), back);
}

TEST_F(DiaryTest, AKeptSaveGetsTheSlotSummaryWithinItsLength)
{
    {
        // This memory ends with the block, before the second one is made.
        KeptSaveMemory memory;
        const std::unique_ptr<Diary> diary = WithGame(game);
        Press({kKeyA, kKeyA, kKeyB, kKeyB});
        Run(*diary);
        EXPECT_EQ(diary->GetSlotSummary(0), Summary(u"Brook", u"Ada"));
        EXPECT_EQ(memory.saves, 1);
        ASSERT_NE(memory.Kept(0), nullptr);
        EXPECT_EQ(FarmName(*memory.Kept(0)), u"Brook");
        // Bit 0 stands for slot 0.
        EXPECT_EQ(memory.words.slotBits, 1u);
        EXPECT_EQ(memory.words.lastSlot, 0u);
        EXPECT_EQ(Effects(), (std::vector<int>{SE_DECIDE, SE_DECIDE, SE_CANCEL}));
    }
    KeptSaveMemory memory;
    // Held whole, these names would give 10 characters of date line, 64 and 4 for the farm line
    // and 64 for the player, 142 in all. The summary stops at 127, inside the player's name.
    FarmMainData longNames = Record(std::u16string(64, u'F'), std::u16string(64, u'P'));
    memory.Keep(1, longNames);
    Diary diary;
    const std::u16string summary = diary.GetSlotSummary(1);
    EXPECT_EQ(summary.size(), 127u);
    const std::u16string head = Summary(u"F", u"");
    // Dropping the last four characters, the farm suffix and its line break, leaves the date line
    // and the first F, which the long summary must share.
    EXPECT_EQ(summary.substr(0, head.size() - 4), head.substr(0, head.size() - 4));
    EXPECT_EQ(summary.back(), u'P');
}

// A saved day at the end of its range is shown clamped, not overflowed.
TEST_F(DiaryTest, ASlotSummaryOfTheLastSavedDayDoesNotOverflow)
{
    KeptSaveMemory memory;
    FarmMainData last = Record(u"Brook", u"Ada");
    // The printed day is normally the index plus one, and here that sum would not fit an int32_t.
    // The summary has to show INT32_MAX itself.
    last.calendar.day = INT32_MAX;
    memory.Keep(1, last);
    Diary diary;
    const std::u16string summary = diary.GetSlotSummary(1);
    const std::u16string day = Number(INT32_MAX) + u"日";
    EXPECT_NE(summary.find(day), std::u16string::npos) << pel::WideToMultiByte(summary);
}

TEST_F(DiaryTest, OverwritingAKeptSlotAsksFirst)
{
    KeptSaveMemory memory;
    memory.Keep(0, Record(u"Old", u"Eve"));
    const std::unique_ptr<Diary> diary = WithGame(game);
    EXPECT_EQ(diary->GetSlotSummary(0), Summary(u"Old", u"Eve"));
    // The second A asks and answer 2 at frame 46 declines; the A at 49 asks again and answer 1 at
    // 52 saves. The zeros keep those frames free of keys.
    const std::vector<int> at = Press({kKeyA, kKeyA, 0, kKeyA, 0, 0, kKeyB, kKeyB});
    driver.Answer(at[2], 2);
    driver.Answer(at[4], 1);
    Run(*diary);

    EXPECT_TRUE(Asked(33000109));
    EXPECT_EQ(steps[at[1]], Diary::kOverwriteAsked);
    EXPECT_EQ(steps[at[2]], Diary::kBrowse) << "the second answer keeps the slot";
    // Keep does not count as a save, so this is the confirmed overwrite alone.
    EXPECT_EQ(memory.saves, 1);
    EXPECT_EQ(FarmName(*memory.Kept(0)), u"Brook");
    EXPECT_EQ(diary->GetSlotSummary(0), Summary(u"Brook", u"Ada"));
    EXPECT_EQ(Effects(), (std::vector<int>{SE_DECIDE, SE_DECIDE, SE_DECIDE, SE_CANCEL}));
}

// The diary works on the caller's record through a pointer, so a load replaces the contents of
// game in place and then leaves by the generator it was given.
TEST_F(DiaryTest, ALoadInAGamesDiaryRebuildsTheRunningRecordAndLeavesToTheField)
{
    KeptSaveMemory memory;
    FarmMainData kept = Record(u"Kept", u"Kay");
    kept.calendar.day = 12;
    kept.money.balance = 4321;
    memory.Keep(0, kept);
    FarmMainData* const running = &game;
    const std::unique_ptr<Diary> diary = WithGame(game);
    // Right switches the mode from save to load, the first A moves to the slot row and the second
    // asks.
    const std::vector<int> at = Press({kKeyRight, kKeyA, kKeyA, 0});
    driver.Answer(at[3], 1);
    const SceneRun run = Run(*diary);

    EXPECT_TRUE(Asked(33000110));
    EXPECT_EQ(run.generator.get(), back);
    EXPECT_EQ(&game, running);
    EXPECT_EQ(game.farm.farmName.Get(), u"Kept");
    EXPECT_EQ(game.calendar.day, 12);
    EXPECT_EQ(game.money.balance, 4321u);
    EXPECT_EQ(Effects(), (std::vector<int>{SE_CURSOR_MOVE, SE_DECIDE, SE_DECIDE}));
}

TEST_F(DiaryTest, ALoadFromTheTitlesDiaryHandsOutTheLoadedRecordsScene)
{
    KeptSaveMemory memory;
    memory.Keep(1, Record(u"Kept", u"Kay"));
    // Makes the diary start on the second slot, the only one kept, so a single A is enough to ask.
    memory.words.lastSlot = 1;
    Diary diary;
    const std::vector<int> at = Press({kKeyA, 0});
    driver.Answer(at[1], 1);
    const SceneRun run = Run(diary);

    auto* generator = dynamic_cast<Scene::SingleArgGenerator<FarmMain, FarmMainData>*>(run.generator.get());
    ASSERT_NE(generator, nullptr);
    // With no running game to load into, the record travels inside the generator. This is checked
    // before Generate, which builds the scene from it.
    EXPECT_TRUE(generator->HoldsArg());
    const std::unique_ptr<Scene> scene = generator->Generate();
    auto* main = dynamic_cast<FarmMain*>(scene.get());
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->IsNewGame());
    EXPECT_EQ(main->GetFarmMainData()->farm.farmName.Get(), u"Kept");
    EXPECT_EQ(memory.words.lastSlot, 1u);
}

TEST_F(DiaryTest, AnEmptyOrUnreadableSlotIsRefusedAndTheDiaryStays)
{
    KeptSaveMemory memory;
    memory.Keep(0, Record(u"Gone", u"Gil"));
    Diary diary;
    // Forgotten only after the diary was built, so the diary still shows a summary for a slot that
    // can no longer be loaded. The second slot never held anything.
    memory.Forget(0);
    const std::vector<int> at = Press({kKeyA, 0, 0, kKeyRight, kKeyA, kKeyB});
    driver.Answer(at[1], 1);
    const SceneRun run = Run(diary);

    EXPECT_TRUE(Asked(33000108));
    EXPECT_TRUE(Asked(33000105));
    EXPECT_EQ(steps[at[2]], Diary::kBrowse);
    // The summary dates from construction, and a refused load does not clear it.
    EXPECT_EQ(diary.GetSlotSummary(0), Summary(u"Gone", u"Gil"));
    EXPECT_EQ(Effects(), (std::vector<int>{SE_WARNING, SE_CURSOR_MOVE, SE_WARNING, SE_CANCEL}));
    EXPECT_NE(dynamic_cast<Scene::DefaultGenerator<Title>*>(run.generator.get()), nullptr);
}

// Readiness is set before each diary is built. Until the store is ready the built-in words appear,
// even for a row whose text it already holds.
TEST_F(DiaryTest, RowTextsAreTheStoresOnlyWhenItIsReady)
{
    driver.Texts().texts[33000086] = u"Diary";
    driver.Texts().ready = false;
    const Diary builtIn;
    EXPECT_EQ(builtIn.GetRowText(0, 0), pel::WideToCp932(u"日記"));
    EXPECT_EQ(builtIn.GetRowText(3, 2), pel::WideToCp932(u"なし"));
    driver.Texts().ready = true;
    const Diary fromStore;
    EXPECT_EQ(fromStore.GetRowText(0, 0), "Diary");
    // Once the store is ready, a missing text does not bring back the built-in word: the row stays
    // empty or shows the store's substitute.
    EXPECT_EQ(fromStore.GetRowText(1, 0), "");
    EXPECT_EQ(fromStore.GetRowText(3, 2), "...?");
}

} // namespace
