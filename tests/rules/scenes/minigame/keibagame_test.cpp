/*
 * Plays the horse race minigame on a scripted driver with small made-up sprite files, and checks
 * its phases, screens and bookkeeping. The phase number carries control: the betting board is
 * phase 1, RunRace picks up at 13 and ends at 29, and RunPayout goes on from there. Some tests run
 * the whole scene, some set a phase and call one stage, and others call single steps with no
 * driver frame between them. The farm data is shared by test and scene and must be filled in
 * before the scene is built, because the constructor already reads the race index, the race flags
 * and the medal count. Scripted keys and answers are always given for the frame after the one
 * being watched, so an effect shows one frame later at the earliest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rules/runtime/crand.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/keyrecord.h"
#include "rules/scenes/minigame/keibagame.h"
#include "rules/scenes/minigame/keibagamebody.h"
#include "rules/scenes/minigame/minigamefixture.h"
#include "rules/scenes/scenedriver.h"
#include "rules/state/animalrecord.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/horseracefield.h"
#include "sys/string/numbertext.h"
#include "sys/string/strconv.h"

namespace keibatest {

using KeibaBody = KeibaGame::Implement;
using minigametest::FixtureSpriteFile;
using minigametest::ResourceFixtures;
using scenetest::SceneDriver;

// The gate test adds this to 48 + 25 * lane, so it looks for the four gates on rows 8, 33, 58 and
// 83.
constexpr int kGateCellY = -40;

// A sprite file like the shared fixture's whose cells lie at x `cellX`, so
// a sprite placed off the screen's right edge can still be seen.
std::vector<uint8_t> ShiftedSpriteFile(uint16_t animations, int8_t cellY, int16_t cellX)
{
    std::vector<uint8_t> bytes = FixtureSpriteFile(animations, cellY);
    // The cells are the third table: find them by their y bytes and set
    // the x word (offset 24) of each.
    for (std::size_t at = 0; at + 52 <= bytes.size(); ++at) {
        bool cells = true;
        // Cells are 52 bytes apart. A match needs eight in a row whose y bytes count up from cellY
        // and whose byte 12 is 1, so that a chance equal byte elsewhere in the file is not taken
        // for the table.
        for (int f = 0; f < 8 && cells; ++f) {
            const std::size_t c = at + static_cast<std::size_t>(f) * 52;
            // The size check comes first so that a candidate near the end of the file is turned
            // down before its bytes are read.
            cells = c + 52 <= bytes.size() && bytes[c] == static_cast<uint8_t>(cellY + f) && bytes[c + 12] == 1;
        }
        if (cells) {
            for (int f = 0; f < 8; ++f) {
                const std::size_t c = at + static_cast<std::size_t>(f) * 52 + 24;
                // x is kept as nine bits in two's complement, low byte first: -100 becomes 412, or
                // 0x19C, stored as 0x9C then 0x01.
                const uint16_t x = static_cast<uint16_t>(cellX) & 0x1FF;
                bytes[c] = static_cast<uint8_t>(x);
                bytes[c + 1] = static_cast<uint8_t>(x >> 8);
            }
            break;
        }
    }
    return bytes;
}

int CountLine(const SpriteList& list, int y)
{
    int n = 0;
    // Only entries below nextSprite belong to the current picture; what lies past them in the
    // array is not counted.
    for (int i = 0; i < list.nextSprite; ++i) {
        // The low byte of attr0 is the sprite's row, so y has to be within 0 to 255; a negative y
        // matches nothing.
        n += (list.entries[i].attr0 & 0xFF) == y ? 1 : 0;
    }
    return n;
}

// Fixes every RuntimeRand draw while it lives, counting them.
struct RuntimeRandScope {
    explicit RuntimeRandScope(std::function<int()> source)
    {
        // The installed source holds a pointer to this object for its counter, which is why the
        // scope can be neither copied nor assigned.
        SetRuntimeRandSource([this, source] {
            ++draws;
            return source();
        });
    }
    // Removes the source instead of putting back an earlier one, so two scopes must not overlap:
    // the first to end would clear the other's source as well.
    ~RuntimeRandScope() { SetRuntimeRandSource({}); }
    RuntimeRandScope(const RuntimeRandScope&) = delete;
    RuntimeRandScope& operator=(const RuntimeRandScope&) = delete;
    int draws = 0;
};

// Stands in for the scene that follows. It produces nothing, because the tests only compare its
// address with the generator the run hands back.
struct MarkerGenerator : SceneGenerator {
    std::unique_ptr<Scene> Generate() override { return nullptr; }
};

// Drives the board and the questions: once the board takes input, every
// second frame one scripted key word (the frames between release it) and a
// snapshot of the tickets after each; each question the window asks is
// answered with the next of `answers`.
struct BoardScript {
    // Word i belongs to snapshot i in tickets, cursors and displays. The last word gets no
    // snapshot if it makes the player leave the board.
    std::vector<uint16_t> words;
    std::vector<int32_t> answers;
    std::size_t nextWord = 0;
    std::size_t nextAnswer = 0;
    // The window state seen on the frame before. A question is answered only on the frame it
    // starts waiting; otherwise one long wait would use up several answers.
    int32_t lastState = MessageWindow::kClosed;
    std::vector<std::array<int16_t, 4>> tickets;
    std::vector<int16_t> cursors;
    std::vector<uint16_t> displays;
    // The display control on each key's own frame.
    std::vector<uint16_t> keyDisplays;
    std::vector<int32_t> medalsByFrame;

    // The callback keeps pointers to this script and to the body, so both must stay where they are
    // for as long as the driver runs frames.
    void Attach(SceneDriver& driver, KeibaBody& b)
    {
        driver.OnFrame([this, &driver, &b](int f) {
            const int32_t state = MessageWindow::GetState(b.window);
            if (state == MessageWindow::kWaitingChoice && lastState != state && nextAnswer < answers.size()) {
                driver.Answer(f + 1, answers[nextAnswer++]);
            }
            lastState = state;
            if (b.phase == 31) {
                medalsByFrame.push_back(b.medals);
            }
            // Keys are sent only in the board phase. While a question is open the script stands
            // still, so the snapshot for the key that raised it is taken once the board is back.
            if (b.phase != 1) {
                return;
            }
            // Keys are scheduled on even frames and land on odd ones. If the board opens on an
            // even frame, entry i here belongs to word i.
            if (f % 2 != 0) {
                keyDisplays.push_back(b.GetIoRegisters().Get16(kRegDisplayControl));
                return;
            }
            // True only when a word was sent whose result has not been stored. On the first even
            // frame nextWord and the list size are both 0, so word 0 goes out without a snapshot;
            // two frames later 1 > 0 stores its result before word 1 is sent.
            if (nextWord > tickets.size()) {
                tickets.push_back({b.runners[0].tickets, b.runners[1].tickets, b.runners[2].tickets,
                                   b.runners[3].tickets});
                cursors.push_back(b.cursor);
                displays.push_back(b.GetIoRegisters().Get16(kRegDisplayControl));
            }
            if (nextWord < words.size()) {
                driver.Keys(f + 1, words[nextWord++]);
            }
        });
    }
};

std::vector<uint32_t> TalkIds(const SceneDriver& driver)
{
    // Keeps the lines of talk in the order they were asked for and drops the other texts. 31000189
    // lies inside the range but is the label of an answer, while 31000119 lies outside it and is
    // the last page of the explanation.
    std::vector<uint32_t> ids;
    // The cast is there only because Texts() is not const; the list is read and left as it was.
    for (uint32_t id : const_cast<SceneDriver&>(driver).Texts().asked) {
        if (id >= 31000176 && id <= 31000194 && id != 31000189) {
            ids.push_back(id);
        } else if (id == 31000119) {
            ids.push_back(id);
        }
    }
    return ids;
}

class KeibaGameTest : public ::testing::Test {
protected:
    KeibaGameTest()
    {
        fixtures.Set(69, ShiftedSpriteFile(4, kGateCellY, -100)); // gates
        fixtures.Set(70, FixtureSpriteFile(2, 110));              // hoof marks
        fixtures.Set(71, FixtureSpriteFile(3, 120));              // gauge
        fixtures.Set(72, FixtureSpriteFile(4, 0));                // lane icons
        fixtures.Set(73, FixtureSpriteFile(1, 0));                // dust
        fixtures.Set(74, FixtureSpriteFile(1, 0));                // spurt effect
        fixtures.Set(75, FixtureSpriteFile(1, 0));                // pause sign
        fixtures.Set(80, FixtureSpriteFile(1, 0));                // board cursor
        fixtures.Set(81, FixtureSpriteFile(2406, 0));             // horses and lane marker
        // The labels the question window offers. The tests answer by position, 1 for the first and
        // 2 for the second.
        driver.Texts().texts[31000001] = u"Yes";
        driver.Texts().texts[31000002] = u"No";
        driver.Texts().texts[31000189] = u"Again";
        farm.money.balance = 10000;
        // A day of races: every runner horse 19 (it never spurts), the
        // slowest, odds 5.
        RuntimeRandScope scope([] { return 0; });
        // The fixed draws end with this constructor, so a test that needs known draws has to open
        // a scope of its own. The field is made first because SetRunners then overwrites its
        // entries.
        FARMMAIN::MakeHorseRaceField(farm, false, 1);
        SetRunners(19, 0, 5);
    }

    void SetRunners(uint8_t horse, uint8_t speed, int16_t odds)
    {
        for (auto& e : farm.raceEntries) {
            // The order is speed, burst, horse number, odds: the fields a, b, c and d that single
            // tests change later.
            e = {speed, 0, horse, odds};
        }
    }
    // Makes the player's own race: a stored horse, the special flag and race index 2 together.
    // fedDays ends up as the horse's speed and the low byte of affection as its burst.
    void EnterPlayersHorse(uint32_t fedDays, uint32_t affection)
    {
        FARMMAIN::AnimalRecord record = FARMMAIN::AnimalRecord::MakeHorse(FARMMAIN::MapLocation{}, 0, affection);
        record.tail.farm.fedDays = fedDays;
        record.head.affection = affection;
        record.SetName(u"Comet");
        farm.farm.StoreHorse(record);
        farm.raceFlags[FARMMAIN::kRaceFlagSpecial] = 1;
        farm.horseRaceValue = 2;
    }

    ResourceFixtures fixtures;
    SceneDriver driver;
    FARMMAIN::FarmMainData farm;
};

} // namespace keibatest

using keibatest::KeibaGameTest;
using KeibaBody = KeibaGame::Implement;

// Set-up

TEST_F(KeibaGameTest, ARaceIndexOfThreeDrawsANewDayAndRunsRaceZero)
{
    // Index 3 means that all three races of the day, 0 to 2, are over. The constructor itself must
    // start the new day, since nothing else is called before the checks.
    farm.horseRaceValue = 3;
    farm.raceFlags[FARMMAIN::kRaceFlagSpecial] = 1;
    KeibaGame scene(nullptr, farm, 0);
    EXPECT_EQ(farm.horseRaceValue, 0);
    EXPECT_EQ(scene.GetBody().raceIndex, 0);
    EXPECT_EQ(farm.raceFlags[FARMMAIN::kRaceFlagSpecial], 0);
    EXPECT_EQ(scene.GetBody().playerHorseRuns, 0);
}

TEST_F(KeibaGameTest, ASavedFieldWithAHorsePastTheTableIsReplacedByANewDay)
{
    farm.horseRaceValue = 1;
    // The table's horses are 0 to 39. One bad entry is enough to have the whole saved field thrown
    // away, which shows in the race index going back from 1 to 0.
    farm.raceEntries[2].c = 200;
    KeibaGame scene(nullptr, farm, 0);
    EXPECT_EQ(farm.horseRaceValue, 0);
    scene.GetBody().ResetRunners();
    // The new field is drawn without fixed numbers, so only the range of each horse can be
    // checked.
    for (const auto& r : scene.GetBody().runners) {
        EXPECT_LT(r.horse, 40);
    }
}

TEST_F(KeibaGameTest, InThePlayersRaceLaneTwoIsThePlayersHorse)
{
    EnterPlayersHorse(200, 0x1234);
    // Must be in place before ResetRunners, which draws for the odds of the player's horse.
    keibatest::RuntimeRandScope rand([] { return 7; }); // r AND 3 = 3
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    ASSERT_EQ(b.playerHorseRuns, 1);
    b.ResetRunners();
    // 128 marks the player's horse. It lies outside the table's 0 to 39, so no horse of the table
    // can be mistaken for it.
    EXPECT_EQ(b.runners[2].horse, 128);
    EXPECT_EQ(b.runners[2].speedStat, 200);
    // Affection 0x1234 is cut to its low byte, giving 0x34.
    EXPECT_EQ(b.runners[2].burstStat, 0x34);
    // Whole-number arithmetic: 50 * 50 / 1000 is 2, so the odds are 3 + 1 + 2 = 6.
    EXPECT_EQ(b.runners[2].odds, 3 + 1 + 50 * 50 / 1000);
    // With no chances the horse does not start a spurt by itself; its spurts come from the
    // player's key.
    EXPECT_EQ(b.runners[2].spurtChance, (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(b.runners[1].horse, 19);
    // Fed for more days than a byte holds: the fastest, not the slowest.
    farm.farm.GetHorse()->tail.farm.fedDays = 300;
    b.ResetRunners();
    EXPECT_EQ(b.runners[2].speedStat, 250);
}

// The flag and the race index alone are not enough. Lane 2 then keeps its ordinary horse, and the
// name code is still handled, with an empty text, so that it does not stay in a message.
TEST_F(KeibaGameTest, WithoutAHorseRecordThePlayersHorseDoesNotRun)
{
    farm.raceFlags[FARMMAIN::kRaceFlagSpecial] = 1;
    farm.horseRaceValue = 2;
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    EXPECT_EQ(b.playerHorseRuns, 0);
    b.ResetRunners();
    EXPECT_EQ(b.runners[2].horse, 19);
    const ReplaceResult name = b.replacer.Replace(251);
    EXPECT_TRUE(name.handled);
    EXPECT_EQ(name.text.Get(), u"");
}

// Speeds are pixels a frame in 16.16 fixed point. A speed stat of 250 adds 0.2 to the slowest
// cruise of 1.467, and a burst stat of 255 adds 0.204 to the smallest spurt gain of 0.2.
TEST_F(KeibaGameTest, SpeedsComeFromTheStats)
{
    struct Case {
        uint8_t speed;
        uint8_t burst;
        double cruise;
        double spurt;
    };
    for (const Case& c : {Case{250, 0, 1.667, 0.2}, Case{0, 0, 1.467, 0.2}, Case{0, 255, 1.467, 0.404}}) {
        for (auto& e : farm.raceEntries) {
            e.a = c.speed;
            e.b = c.burst;
        }
        KeibaGame scene(nullptr, farm, 0);
        KeibaBody& b = scene.GetBody();
        b.ResetRunners();
        const auto& r = b.runners[0];
        EXPECT_NEAR(r.baseSpeed / 65536.0, c.cruise, 0.002) << int{c.speed};
        EXPECT_NEAR((r.topSpeed - r.baseSpeed) / 65536.0, c.spurt, 0.002) << int{c.burst};
        // The gain is spread over 60 frames: 0.2 pixels is about 13107 units, so about 218 are
        // added each frame.
        EXPECT_EQ(r.acceleration, (r.topSpeed - r.baseSpeed) / 60);
        EXPECT_EQ(r.remaining, 1720 * 65536);
        EXPECT_EQ(r.stamina, 255);
        EXPECT_EQ(r.timer, 12);
    }
}

// Saved values may lie outside what the screens can show. Medals are limited on construction, odds
// when the runners are set up.
TEST_F(KeibaGameTest, TheMedalCountIsReadWithinItsCapAndSavedOddsWithinTheirRange)
{
    farm.medalCount = 150000;
    farm.raceEntries[0].d = 30000;
    farm.raceEntries[1].d = -4;
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    EXPECT_EQ(b.medals, 99999);
    b.ResetRunners();
    // 66 is the highest odds and 1 the lowest. With 99 tickets in one lane the highest payout is
    // 99 * 66 = 6534, which fits the four places it gets on the board.
    EXPECT_EQ(b.runners[0].odds, 66);
    EXPECT_EQ(b.runners[1].odds, 1);
}

// A whole scene that only watches the last race of the day: nothing
// charged, nothing paid, the day over and the given generator back.
TEST_F(KeibaGameTest, WatchingTheLastRaceChargesNothingPaysNothingAndEndsTheDay)
{
    farm.horseRaceValue = 2;
    farm.medalCount = 120;
    auto next = std::make_unique<keibatest::MarkerGenerator>();
    // The scene takes ownership of the generator, so its address is kept beforehand to recognise
    // it when the run returns it.
    SceneGenerator* given = next.get();
    KeibaGame scene(std::move(next), farm, 1);
    KeibaBody& b = scene.GetBody();
    keibatest::BoardScript script;
    script.Attach(driver, b);
    int stoppedAt = 0;
    int firstFour = 0;
    driver.OnFrame([&](int f) {
        // The last message of the payout waits for A once it is finished; without the key the run
        // would stay in phase 33.
        if (b.phase == 33 && b.messageStep == KeibaBody::kStepFinished) {
            driver.Keys(f + 1, kKeyA);
        }
        if (b.phase == 24) {
            int finished = 0;
            // Place 255 means that the horse has not crossed the line yet.
            for (const auto& r : b.runners) finished += r.place != 255 ? 1 : 0;
            if (finished == 4 && firstFour == 0) firstFour = f;
        }
        if (b.phase == 25 && stoppedAt == 0) stoppedAt = f;
    });
    const scenetest::SceneRun run = driver.Run(scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator.get(), given);
    EXPECT_EQ(b.phase, 36);
    EXPECT_EQ(farm.money.GetBalance(), 10000u);
    for (const auto& r : b.runners) {
        EXPECT_EQ(r.tickets, 0);
        EXPECT_LT(r.remaining, 0);
    }
    EXPECT_EQ(b.payout, 0);
    EXPECT_EQ(farm.medalCount, 120);
    EXPECT_EQ(farm.horseRaceValue, 3);
    // Finished horses ran on after the line before the race was over.
    EXPECT_GT(stoppedAt, firstFour + 100);
    const std::vector<int> songs = driver.SoundIds(HandheldSoundRequest::kSong);
    EXPECT_NE(std::find(songs.begin(), songs.end(), 35), songs.end());
    EXPECT_NE(std::find(songs.begin(), songs.end(), 0x40054), songs.end());
    // No player's horse: straight to the introduction, then result and farewell.
    EXPECT_EQ(keibatest::TalkIds(driver), (std::vector<uint32_t>{31000191, 31000192, 31000193, 31000194}));
}

// Betting

TEST_F(KeibaGameTest, TicketChangesFollowTheLimitRule)
{
    struct Case {
        int32_t money;
        int16_t others;
        int16_t current;
        int32_t delta;
        int16_t result;
    };
    const Case cases[] = {
        {49, 0, 0, 1, 0},      {49, 0, 0, -1, 0},   {49, 0, 0, 10, 0},  {49, 0, 0, -10, 0},
        {10000, 0, 95, 10, 99}, {10000, 0, 99, 10, 0}, {10000, 0, 3, -10, 0}, {10000, 0, 0, -10, 99},
        {10000, 99, 0, -1, 99}, {1000, 0, 0, -1, 20}, {1000, 0, 20, 1, 0},  {1000, 10, 0, 10, 10},
        {1000, 0, 15, 10, 20},  {1000, 0, 5, -1, 4},
    };
    // The lane under the cursor may hold the money divided by 50, less the other lanes' tickets,
    // and at most 99. A step beyond either end stops at that end, and a step taken from the end
    // itself wraps round. With 1000 money the limit is 20: 15 + 10 stops at 20, 20 + 1 gives 0,
    // and 0 - 1 gives 20.
    for (const Case& c : cases) {
        farm.money.balance = static_cast<uint32_t>(c.money);
        KeibaGame scene(nullptr, farm, 0);
        KeibaBody& b = scene.GetBody();
        b.ResetRunners();
        // Lane 0 spends from the same money as the lane under test: with 1000 money and 10 tickets
        // here, lane 1 may hold only 10.
        b.runners[0].tickets = c.others;
        b.runners[1].tickets = c.current;
        b.cursor = 1;
        b.AdjustTickets(c.delta);
        EXPECT_EQ(b.runners[1].tickets, c.result) << c.money << " " << c.current << " " << c.delta;
        EXPECT_EQ(b.ticketTotal, c.others + c.result);
        EXPECT_EQ(b.moneyLeft, c.money - 50 * (c.others + c.result));
    }
}

TEST_F(KeibaGameTest, TheBoardsKeysChangeTicketsAndDecliningKeepsThem)
{
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    keibatest::BoardScript script;
    // 9 x R, 5 x Right: 95; R: 99; R: 0 (wrapped). Down; 3 x Right, L: 0;
    // L: the limit. Up, Left: lane 0 wraps to its limit after lane 1's 99.
    script.words = {kKeyR,     kKeyR,    kKeyR,    kKeyR,    kKeyR,     kKeyR,  kKeyR, kKeyR,
                    kKeyR,     kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyR, kKeyR,
                    kKeyDown,  kKeyRight, kKeyRight, kKeyRight, kKeyL,     kKeyL,  kKeyUp, kKeyLeft,
                    kKeyUp,    kKeyStart, kKeyB,     kKeyStart};
    // Start: decline; B: decline; Start: confirm.
    script.answers = {2, 2, 1};
    script.Attach(driver, b);
    // RunBetting is called by itself here, so the runners have to be set up first.
    b.ResetRunners();
    const scenetest::SceneRun run = driver.Run([&b] {
        // True means that the bets were confirmed and a race follows; leaving the board gives
        // false.
        EXPECT_TRUE(b.RunBetting());
        return nullptr;
    });
    ASSERT_FALSE(run.stopped);
    // 28 words go out, but the last one, Start, is confirmed and leaves the board, so only 27
    // snapshots are sure to exist.
    ASSERT_GE(script.tickets.size(), 27u);
    EXPECT_EQ(script.tickets[13][0], 95);
    EXPECT_EQ(script.tickets[14][0], 99);
    EXPECT_EQ(script.tickets[15][0], 0);
    EXPECT_EQ(script.cursors[16], 1);
    EXPECT_EQ(script.tickets[19][1], 3);
    EXPECT_EQ(script.tickets[20][1], 0);
    EXPECT_EQ(script.tickets[21][1], 99);
    // 10,000 money less lane 1's 99 tickets leave 101: capped at 99.
    EXPECT_EQ(script.cursors[22], 0);
    EXPECT_EQ(script.tickets[23][0], 99);
    // Going up from lane 0 wraps to row 4, the start row below the four lanes.
    EXPECT_EQ(script.cursors[24], 4);
    // Both declined questions came back with the tickets as they were.
    EXPECT_EQ(script.tickets[25], script.tickets[24]);
    EXPECT_EQ(script.tickets[26], script.tickets[24]);
    // Each question is followed by its reply: 179 declined gives 182, 176 declined gives 178, and
    // 179 confirmed gives 180.
    EXPECT_EQ(keibatest::TalkIds(driver),
              (std::vector<uint32_t>{31000179, 31000182, 31000176, 31000178, 31000179, 31000180}));
    EXPECT_EQ(b.phase, 13);
    // Money is taken once, on confirming: 198 tickets at 50 each cost 9900. The two declined
    // questions cost nothing.
    EXPECT_EQ(farm.money.GetBalance(), 10000u - 50u * 198u);
    EXPECT_EQ(b.moneyAtStart, 10000 - 50 * 198);
    EXPECT_EQ(b.moneyLeft, 100);
}

// R, Down and B would each change a ticket count, move the cursor or open a question. Sent
// together with SELECT they must do none of this.
TEST_F(KeibaGameTest, HoldingSelectShowsTheRulesPageAndNothingElseReacts)
{
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    keibatest::BoardScript script;
    const uint16_t select = kKeySelect;
    script.words = {kKeyR, static_cast<uint16_t>(select | kKeyR), static_cast<uint16_t>(select | kKeyDown),
                    static_cast<uint16_t>(select | kKeyB), kKeyB};
    script.answers = {1};
    script.Attach(driver, b);
    b.ResetRunners();
    driver.Run([&b] {
        EXPECT_FALSE(b.RunBetting());
        return nullptr;
    });
    ASSERT_GE(script.tickets.size(), 4u);
    EXPECT_EQ(script.tickets[0][0], 10);
    EXPECT_EQ(script.displays[0], 0x1E40);
    ASSERT_GE(script.keyDisplays.size(), 4u);
    EXPECT_EQ(script.keyDisplays[0], 0x1E40);
    // The key's own frame shows the rules page, where display control lacks 0x1200. The snapshot
    // one frame later, with the keys released, must show the full board again.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(script.tickets[i][0], 10) << i;
        EXPECT_EQ(script.cursors[i], 0) << i;
        EXPECT_EQ(script.keyDisplays[i], 0x0C40) << i;
        EXPECT_EQ(script.displays[i], 0x1E40) << i;
    }
    // The next frame, without SELECT, only brings the board back: B then
    // counts on the frame after.
    EXPECT_EQ(b.GetIoRegisters().Get16(kRegDisplayControl), 0x1E40);
    // Set although no race was run: leaving by the stop question already counts as started.
    EXPECT_EQ(farm.raceFlags[FARMMAIN::kRaceFlagStarted], 1);
}

// 49 money buys no ticket, so the limit of each lane is 0 and steps both ways stay at 0. Start
// then raises the stop question, 176, where a board with tickets on it asks 179.
TEST_F(KeibaGameTest, BelowATicketsPriceStartAsksWhetherToStop)
{
    farm.money.balance = 49;
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    keibatest::BoardScript script;
    // Right, R, Left and L are tried on lane 0, R and L again on lane 1. The first answer declines
    // the stop question, which brings the board back with the cursor still on lane 1.
    script.words = {kKeyRight, kKeyR, kKeyLeft, kKeyL, kKeyDown, kKeyR, kKeyL, kKeyStart};
    script.answers = {2, 1};
    script.words.push_back(kKeyA); // on lane 1: nothing
    script.words.push_back(kKeyDown);
    script.words.push_back(kKeyDown);
    // The third Down from lane 1 reaches row 4. A counts there, while on a lane it does nothing.
    script.words.push_back(kKeyDown);
    script.words.push_back(kKeyA); // on the start row: asks again
    script.Attach(driver, b);
    b.ResetRunners();
    driver.Run([&b] {
        EXPECT_FALSE(b.RunBetting());
        return nullptr;
    });
    for (const auto& t : script.tickets) {
        EXPECT_EQ(t, (std::array<int16_t, 4>{0, 0, 0, 0}));
    }
    EXPECT_EQ(keibatest::TalkIds(driver), (std::vector<uint32_t>{31000176, 31000178, 31000176, 31000177}));
    EXPECT_EQ(farm.money.GetBalance(), 49u);
}

TEST_F(KeibaGameTest, LeavingByTheStopQuestionSetsTheRaceFlagAndRunsNoRace)
{
    farm.horseRaceValue = 1;
    auto next = std::make_unique<keibatest::MarkerGenerator>();
    SceneGenerator* given = next.get();
    KeibaGame scene(std::move(next), farm, 0);
    KeibaBody& b = scene.GetBody();
    keibatest::BoardScript script;
    // R puts ten tickets on lane 0 before B asks. Leaving must not charge the 500 they would cost.
    script.words = {kKeyR, kKeyB};
    script.answers = {1};
    script.Attach(driver, b);
    const scenetest::SceneRun run = driver.Run(scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator.get(), given);
    EXPECT_EQ(b.phase, 6);
    EXPECT_EQ(farm.raceFlags[FARMMAIN::kRaceFlagStarted], 1);
    // The race was not run, so the index stays at 1 and this race is still to come.
    EXPECT_EQ(farm.horseRaceValue, 1);
    EXPECT_EQ(farm.money.GetBalance(), 10000u);
    EXPECT_EQ(b.runners[0].remaining, 1720 * 65536);
    const std::vector<int> songs = driver.SoundIds(HandheldSoundRequest::kSong);
    // Song 35 is heard when a race is run, so its absence is one more sign that none began.
    EXPECT_EQ(std::find(songs.begin(), songs.end(), 35), songs.end());
}

// The race

TEST_F(KeibaGameTest, AHorseWithoutChancesNeverSpurtsAndWaitsTwelveFramesBetweenRolls)
{
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    b.ResetRunners();
    // Opened after ResetRunners so that only draws made by the race steps are counted.
    keibatest::RuntimeRandScope rand([] { return 0; });
    std::vector<int> rollFrames;
    for (int frame = 1; frame <= 40; ++frame) {
        const int before = rand.draws;
        b.StepRace();
        if (rand.draws != before) {
            // One draw for each of the four horses, as their timers all start at 12 and run out
            // together. Even a draw of 0 must not succeed against a chance of 0.
            EXPECT_EQ(rand.draws - before, 4);
            rollFrames.push_back(frame);
        }
        for (const auto& r : b.runners) {
            EXPECT_EQ(r.spurtState, 0);
        }
    }
    // Twelve steps bring the timer from 12 to 0 and the step after that rolls and sets it again,
    // so rolls come 13 frames apart.
    EXPECT_EQ(rollFrames, (std::vector<int>{13, 26, 39}));
}

TEST_F(KeibaGameTest, AComputerHorseShortOfStaminaRollsAgainTheNextFrame)
{
    SetRunners(19, 0, 5);
    farm.raceEntries[0].c = 3; // 85 in every situation
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    b.ResetRunners();
    // Keeps the other three lanes from drawing, so that each counted draw belongs to lane 0.
    for (auto& r : b.runners) r.timer = 1000;
    b.runners[0].timer = 0;
    b.runners[0].stamina = 30;
    keibatest::RuntimeRandScope rand([] { return 0; });
    b.StepRace();
    // The roll itself succeeds, but 30 stamina does not pay for a spurt at 40. The timer stays at
    // 0 instead of going back to 12, which is why the next step draws again.
    EXPECT_EQ(rand.draws, 1);
    EXPECT_EQ(b.runners[0].spurtState, 0);
    EXPECT_EQ(b.runners[0].timer, 0);
    b.StepRace();
    EXPECT_EQ(rand.draws, 2);
    b.runners[0].stamina = 40;
    b.StepRace();
    EXPECT_EQ(b.runners[0].spurtState, 1);
    // Exactly 40 is enough for a computer horse and leaves it with 0.
    EXPECT_EQ(b.runners[0].stamina, 0);
    const std::vector<int> songs = driver.SoundIds(HandheldSoundRequest::kSong);
    EXPECT_EQ(std::count(songs.begin(), songs.end(), 0x40043), 1);
    // Its next frame builds the spurt up.
    const int32_t speed = b.runners[0].speed;
    b.StepRace();
    EXPECT_EQ(b.runners[0].spurtState, 2);
    EXPECT_EQ(b.runners[0].speed, speed + b.runners[0].acceleration);
}

// A press costs 40 stamina and adds 60 frames to the hold. A refused press costs nothing, and the
// timer simply counts on.
TEST_F(KeibaGameTest, ThePlayersSpurDuringAHoldAddsSixtyFramesWhileMoreThanFortyStaminaRemain)
{
    EnterPlayersHorse(100, 100);
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    b.ResetRunners();
    auto& lane2 = b.runners[2];
    lane2.spurtState = 3;
    lane2.timer = 30;
    lane2.stamina = 100;
    lane2.speed = lane2.topSpeed;
    const auto press = [&](uint16_t word) {
        // No driver frame passes in this test, so each key word is set for frame 1 and the key
        // state is refreshed by hand.
        driver.Keys(1, word);
        b.UpdateRepeatKeys();
    };
    struct Step {
        uint16_t keys;
        int16_t timer;
        int16_t stamina;
    };
    // The timer drops by one each step before a press adds to it: 30 becomes 29 + 60 = 89, then
    // 88, then 87 + 60 = 147, then 146. The steps without a key release A, since only a new press
    // counts. The last press finds 20 stamina and is refused.
    for (const Step& s : {Step{kKeyA, 29 + 60, 60}, Step{0, 88, 60}, Step{kKeyA, 87 + 60, 20}, Step{0, 146, 20},
                          Step{kKeyA, 145, 20}}) {
        press(s.keys);
        b.StepRace();
        EXPECT_EQ(lane2.spurtState, 3);
        EXPECT_EQ(lane2.timer, s.timer);
        EXPECT_EQ(lane2.stamina, s.stamina);
    }
    // A spur from cruising starts a spurt for 40.
    lane2.spurtState = 0;
    lane2.stamina = 41;
    // A is still down from the last step above and has to be released before it can count as a new
    // press.
    press(0);
    press(kKeyA);
    b.StepRace();
    EXPECT_EQ(lane2.spurtState, 1);
    EXPECT_EQ(lane2.stamina, 1);
}

TEST_F(KeibaGameTest, TheWinIsRecordedOnlyWhenLaneTwoWinsThePlayersRace)
{
    struct Case {
        bool playersRace;
        int16_t winner;
        bool won;
    };
    for (const Case& c : {Case{true, 2, true}, Case{true, 1, false}, Case{false, 2, false}}) {
        // The farm is put back after each case; otherwise a prize or flag won in the first would
        // make the later ones fail.
        FARMMAIN::FarmMainData data = farm;
        EnterPlayersHorse(100, 0);
        if (!c.playersRace) {
            farm.raceFlags[FARMMAIN::kRaceFlagSpecial] = 0;
        }
        KeibaGame scene(nullptr, farm, 0);
        KeibaBody& b = scene.GetBody();
        b.phase = 25;
        // One frame of the wait after the race is left, so a single RacePhase call ends it and
        // records the result.
        b.timer = 1;
        // Only the first entry, the winner, is varied; the remaining places play no part in the
        // win.
        b.finishOrder = {c.winner, 0, 3, 1};
        b.RacePhase();
        EXPECT_EQ(b.phase, 26);
        EXPECT_EQ(farm.raceFlags[FARMMAIN::kRaceFlagSpecialWon] != 0, c.won) << c.winner;
        EXPECT_EQ(farm.farm.GetHorse()->HasPrize(), c.won) << c.winner;
        farm = data;
    }
}

TEST_F(KeibaGameTest, LanesAtEqualDistancesTakeTwoPlaces)
{
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    b.ResetRunners();
    b.finishCount = 0;
    for (auto& r : b.runners) r.remaining = 1000 * 65536;
    // One step's speed is added so that both lanes stand at exactly 184 pixels after the step.
    // Reaching 184 counts as finished.
    b.runners[1].remaining = 184 * 65536 + b.runners[1].speed;
    b.runners[3].remaining = 184 * 65536 + b.runners[3].speed;
    b.StepRace();
    EXPECT_EQ(b.finishCount, 2);
    // Lanes are gone through from 0 to 3, so on a tie the lower lane gets the better place, and
    // the order has no gap or double entry.
    EXPECT_EQ(b.runners[1].place, 0);
    EXPECT_EQ(b.runners[3].place, 1);
    EXPECT_EQ(b.finishOrder[0], 1);
    EXPECT_EQ(b.finishOrder[1], 3);
}

TEST_F(KeibaGameTest, TheCameraFollowsLaneTwoInThePlayersRaceAndStopsForGoodAt48)
{
    EnterPlayersHorse(0, 0);
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    b.ResetRunners();
    b.SetUpTrack();
    // Lane 0 is 400 pixels further on. A camera that followed it would not give the scroll
    // expected below.
    b.runners[0].remaining = 600 * 65536;
    b.runners[2].remaining = 1000 * 65536 + b.runners[2].speed;
    b.StepRace();
    // The camera stands 120 pixels ahead of the followed horse's distance: 1000 - 120 = 880. The
    // near layer moves twice as fast, and 2 * 880 - 1536 gives 224.
    EXPECT_EQ(b.scroll[KeibaBody::kTrack], 880);
    EXPECT_EQ(b.scroll[KeibaBody::kFar], 880);
    EXPECT_EQ(b.scroll[KeibaBody::kNear], static_cast<uint16_t>(2 * 880 - 1536));
    // 100 - 120 would be -20, so the scroll is held at 48.
    b.runners[2].remaining = 100 * 65536 + b.runners[2].speed;
    b.StepRace();
    EXPECT_EQ(b.scroll[KeibaBody::kTrack], 48);
    // Following again would give about 1580. The stop has to be remembered and not worked out anew
    // from the distance.
    b.runners[2].remaining = 1700 * 65536;
    b.StepRace();
    EXPECT_EQ(b.scroll[KeibaBody::kTrack], 48);
}

// The payout

TEST_F(KeibaGameTest, PayoutsAndTheCountUp)
{
    struct Case {
        int32_t medals;
        int16_t tickets;
        int16_t odds;
        bool hurry;
        int32_t stored;
    };
    // No winning ticket leaves the medals alone, 99 * 66 pays 6534, and 99990 + 4 * 5 would be
    // 100010 but stops at the cap of 99999.
    for (const Case& c : {Case{300, 0, 5, false, 300}, Case{0, 99, 66, true, 6534}, Case{99990, 4, 5, false, 99999}}) {
        // Set before the scene is built, because the constructor copies the count into its own
        // medals.
        farm.medalCount = c.medals;
        farm.horseRaceValue = 0;
        KeibaGame scene(nullptr, farm, 0);
        KeibaBody& b = scene.GetBody();
        b.ResetRunners();
        b.runners[1].tickets = c.tickets;
        b.runners[1].odds = c.odds;
        // Tickets on a lane that lost. They must add nothing to the payout.
        b.runners[0].tickets = 7;
        b.finishOrder = {1, 0, 2, 3};
        b.phase = 29;
        int aFrames = 0;
        driver.OnFrame([&](int f) {
            // A is needed in two places: to close the last message, and in the hurry case once
            // during the count, without which 6534 medals would take far more frames.
            if ((b.phase == 33 && b.messageStep == KeibaBody::kStepFinished) ||
                (c.hurry && b.phase == 31 && b.timer == 0 && aFrames++ == 0)) {
                driver.Keys(f + 1, kKeyA);
            }
        });
        driver.Run([&b] {
            b.RunPayout();
            return nullptr;
        });
        EXPECT_EQ(farm.medalCount, c.stored) << c.tickets;
        EXPECT_EQ(b.payout, 0);
        EXPECT_EQ(farm.horseRaceValue, 1);
    }
}

// Ten tickets at odds 5 pay 50 medals. The gaps between medals shrink from 9 frames to 1 as the
// count goes on, and A brings the gap down to 1 at once.
TEST_F(KeibaGameTest, TheCountUpSpeedsUpAndAMakesItRunOneMedalAFrame)
{
    for (bool hurry : {false, true}) {
        farm.medalCount = 0;
        KeibaGame scene(nullptr, farm, 0);
        KeibaBody& b = scene.GetBody();
        b.ResetRunners();
        b.runners[0].tickets = 10;
        b.runners[0].odds = 5;
        b.finishOrder = {0, 1, 2, 3};
        b.phase = 29;
        std::vector<int32_t> medals;
        driver.OnFrame([&](int f) {
            if (b.phase == 31) {
                medals.push_back(b.medals);
                // The press has to come before the second medal, because each gap from the first
                // medal on is expected to be a single frame.
                if (hurry && b.timer == 30) {
                    driver.Keys(f + 1, kKeyA);
                }
            }
            if (b.phase == 33 && b.messageStep == KeibaBody::kStepFinished) {
                driver.Keys(f + 1, kKeyA);
            }
        });
        driver.Run([&b] {
            b.RunPayout();
            return nullptr;
        });
        EXPECT_EQ(farm.medalCount, 50);
        // The frames each medal came on.
        std::vector<int> at;
        for (std::size_t i = 1; i < medals.size(); ++i) {
            // The display grows by one medal at a time, so each change marks one medal; the check
            // for 50 entries would fail if two came together.
            if (medals[i] != medals[i - 1]) at.push_back(static_cast<int>(i));
        }
        ASSERT_EQ(at.size(), 50u);
        if (hurry) {
            for (std::size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 1) << i;
        } else {
            EXPECT_EQ(at[1] - at[0], 9);
            EXPECT_EQ(at[5] - at[4], 8);
            EXPECT_EQ(at[49] - at[48], 1);
        }
    }
}

// Screens and messages

TEST_F(KeibaGameTest, AddNumberStandsRightAlignedWithBlankLeadingPlaces)
{
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    struct Case {
        int32_t value;
        int32_t digits;
        std::vector<std::array<int16_t, 2>> glyphs; // x, glyph
    };
    const Case cases[] = {
        {99, 2, {{100, 9}, {116, 9}, {132, 10}}},
        {5, 2, {{116, 5}, {132, 10}}},
        {0, 2, {{116, 0}, {132, 10}}},
        {6534, 4, {{100, 6}, {116, 5}, {132, 3}, {148, 4}, {164, 10}}},
        {7, 1, {{100, 7}, {116, 10}}},
    };
    // Places are 16 pixels apart, and the closing glyph follows the last one. 5 in two places
    // leaves x 100 blank, puts the digit at 116 and glyph 10 at 132. Zero still shows one digit.
    for (const Case& c : cases) {
        // AddNumber appends to the list, so the count has to start from zero for each case.
        b.glyphCount = 0;
        b.AddNumber(100, 30, 2, c.value, c.digits, 10);
        ASSERT_EQ(b.glyphCount, static_cast<int16_t>(c.glyphs.size())) << c.value;
        for (std::size_t i = 0; i < c.glyphs.size(); ++i) {
            EXPECT_EQ(b.glyphs[i].x, c.glyphs[i][0]) << c.value;
            EXPECT_EQ(b.glyphs[i].glyph, c.glyphs[i][1]) << c.value;
            EXPECT_EQ(b.glyphs[i].y, 30);
        }
    }
    b.glyphCount = 0;
    // A closing glyph of 0 means none, so only the digit itself is added.
    b.AddNumber(0, 0, 2, 3, 1, 0);
    EXPECT_EQ(b.glyphCount, 1);
    // Every board number fits: the result board's list holds them all.
    b.glyphCount = 0;
    b.medals = 99999;
    b.payout = 6534;
    b.BuildBoardGlyphs(true);
    EXPECT_LE(b.glyphCount, 48);
    b.DrawBoard();
    // Drawing uses the list up: it must be empty afterwards, or the next frame's glyphs would pile
    // up behind the old ones.
    EXPECT_EQ(b.glyphCount, 0);
}

TEST_F(KeibaGameTest, TheGatesDisappearOnceTheTrackScrollIs1472OrLess)
{
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    b.ResetRunners();
    b.SetUpTrack();
    for (uint16_t s : {uint16_t{1536}, uint16_t{1473}, uint16_t{1472}, uint16_t{1400}}) {
        // Emptied for each scroll value; otherwise sprites of the round before would be counted
        // again.
        InitSpriteList(b.GetSpriteList(), 0, 0);
        b.scroll[KeibaBody::kTrack] = s;
        b.DrawRace();
        int gates = 0;
        for (int lane = 0; lane < 4; ++lane) gates += keibatest::CountLine(b.GetSpriteList(), 48 + 25 * lane + keibatest::kGateCellY);
        // 1473 is the last value at which the gates show.
        EXPECT_EQ(gates, s > 1472 ? 4 : 0) << s;
    }
}

// Past the line a distance is negative: the horses are drawn at its whole
// pixels rounded down, as the race counts them. At -1/65536 pixel and the
// track at 48 a horse stands at x -49: a cell 41 pixels right of it ends
// at x 0, off the screen, one 42 pixels right shows.
TEST_F(KeibaGameTest, AHorseJustPastZeroIsDrawnOnThePixelBelow)
{
    for (const int16_t cellX : {int16_t{41}, int16_t{42}}) {
        SCOPED_TRACE(cellX);
        // Replaced before the scene is built, so that it loads the horses with the shifted cells.
        fixtures.Set(81, keibatest::ShiftedSpriteFile(2406, 0, cellX));
        KeibaGame scene(nullptr, farm, 0);
        KeibaBody& b = scene.GetBody();
        b.ResetRunners();
        b.SetUpTrack();
        for (auto& r : b.runners) r.remaining = -1;
        // Dividing by 65536 would round towards zero and give 0, one pixel off from what the race
        // counts.
        EXPECT_EQ(KeibaBody::WholePixels(-1), -1);
        InitSpriteList(b.GetSpriteList(), 0, 0);
        b.scroll[KeibaBody::kTrack] = KeibaBody::kCameraStop;
        b.DrawRace();
        int shown = 0;
        for (int lane = 0; lane < 4; ++lane) {
            // The cell of frame f lies f pixels lower, so adding up eight rows finds a sprite
            // whichever frame is showing. Lanes are 24 pixels apart, so these rows do not overlap.
            for (int f = 0; f < 8; ++f) shown += keibatest::CountLine(b.GetSpriteList(), 60 + 24 * lane + f);
        }
        EXPECT_EQ(shown, cellX == 41 ? 0 : 8) << "the four horses and their lane markers";
    }
}

TEST_F(KeibaGameTest, TheFinishLineIsStreamedOnlyWhileTheTrackScrollIsBetween144And176)
{
    std::vector<uint8_t> track(256), finish(256);
    // Each file is filled with one repeated entry, so any map word read back as 0x1111 or 0x2222
    // tells which file it came from, whatever its place there.
    for (std::size_t i = 0; i < 256; i += 2) {
        track[i] = 0x11;
        track[i + 1] = 0x11;
        finish[i] = 0x22;
        finish[i + 1] = 0x22;
    }
    fixtures.Set(66, track);
    fixtures.Set(68, finish);
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    b.SetUpTrack();
    // The track layer's fourth repetition is the finish line.
    EXPECT_EQ(HandheldRead16(kHandheldVideoBase + 27 * 2048 + (5 * 32 + 18) * 2), 0x2222);
    EXPECT_EQ(HandheldRead16(kHandheldVideoBase + 27 * 2048 + (5 * 32 + 17) * 2), 0x1111);
    for (uint16_t s : {uint16_t{200}, uint16_t{176}, uint16_t{160}, uint16_t{150}, uint16_t{128}, uint16_t{112}}) {
        b.scroll[KeibaBody::kTrack] = s;
        b.ScrollTrack();
        const uint16_t aligned = static_cast<uint16_t>(s & 0xFFF0);
        // The scroll is cut to 16 pixels, and the pair of 8-pixel columns to its left is the one
        // filled. For 150 this is 144, then 128 / 8 = column 16. The mask keeps the column even
        // and within the 64 columns of the map.
        const uint32_t column = ((aligned - 16u) / 8u) & 62u;
        const uint32_t at = kHandheldVideoBase + 27 * 2048 + (5 * 32 + column) * 2;
        const uint16_t want = aligned >= 144 && aligned <= 176 ? 0x2222 : 0x1111;
        EXPECT_EQ(HandheldRead16(at), want) << s;
        EXPECT_EQ(HandheldRead16(at + 2), want) << s;
        // Each background has four bytes of offset registers, so 8 bytes on is background 2. It
        // gets the exact scroll, not the one cut to 16.
        EXPECT_EQ(b.GetIoRegisters().Get16(kRegBg0HorizontalOffset + 8), s);
    }
}

// Costumes 0 to 5 each have a palette entry of their own, 82 to 87. Anything above gives -1, no
// entry, instead of reading past them.
TEST_F(KeibaGameTest, TheRiderPaletteFollowsTheCostume)
{
    EnterPlayersHorse(10, 10);
    for (uint16_t costume : {uint16_t{0}, uint16_t{5}, uint16_t{6}}) {
        farm.player.costume = costume;
        KeibaGame scene(nullptr, farm, 0);
        KeibaBody& b = scene.GetBody();
        b.ResetRunners();
        b.LoadRaceSprites();
        EXPECT_EQ(b.riderPaletteEntry, costume <= 5 ? 82 + costume : -1);
        EXPECT_EQ(b.hoofMarks[8].x, -1);
        EXPECT_EQ(b.hoofMarks[8].y, 88);
    }
}

TEST_F(KeibaGameTest, TheReplacerFillsNumbersAndNames)
{
    driver.Texts().texts[31000141] = u"Thunder";
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody::Replacer_t& r = scene.GetBody().replacer;
    // Before the introduction the name is empty.
    ReplaceResult name = r.Replace(251);
    EXPECT_TRUE(name.handled);
    EXPECT_EQ(name.text.Get(), u"");
    r.number = 3;
    // Codes 252 to 255 stand for these four in order: a horse of the table, the player's horse,
    // another horse of the table, and an empty place.
    r.horses = {5, 128, 39, -1};
    // Longer than the 31 characters a replacement can hold, so the name must come out cut short
    // through both 251 and 253.
    r.horseName = std::string(40, 'x');
    // The full-width digits as the program's converter writes them.
    char digits[32] = {};
    // The expected text is built with the same converter, so the test does not depend on how
    // full-width digits are encoded.
    NumberToFullWidthDigits(3, digits, sizeof digits, 0);
    EXPECT_EQ(r.Replace(250).text.Get(), pel::Cp932ToWide(digits));
    EXPECT_TRUE(r.Replace(250).handled);
    EXPECT_EQ(r.Replace(252).text.Get(), u"Thunder");
    EXPECT_EQ(r.Replace(253).text.Get(), std::u16string(31, u'x'));
    EXPECT_EQ(r.Replace(251).text.Get(), std::u16string(31, u'x'));
    // Index 30 is the 31st character: the cut must not cost one more for an end mark.
    EXPECT_EQ(r.Replace(251).text.wide[30], static_cast<uint32_t>(u'x'));
    EXPECT_EQ(r.Replace(254).text.Get(), u"...?");
    EXPECT_TRUE(r.Replace(255).handled);
    // An empty place is still handled, so its code is replaced by nothing. 249 lies below the
    // range and is reported as not handled.
    EXPECT_EQ(r.Replace(255).text.Get(), u"");
    EXPECT_FALSE(r.Replace(249).handled);
    EXPECT_EQ(r.Replace(249).text.Get(), u"");
}

TEST_F(KeibaGameTest, TheExplanationsSecondAnswerShowsItsPagesAgain)
{
    EnterPlayersHorse(100, 0);
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    b.ResetRunners();
    b.phase = 13;
    keibatest::BoardScript script;
    // 1 accepts the explanation, 2 at its end asks to see it again, and 1 then goes on to the
    // race.
    script.answers = {1, 2, 1};
    script.Attach(driver, b);
    std::vector<int16_t> staminas;
    int16_t lastPhase = 0;
    driver.OnFrame([&](int f) {
        const int32_t state = MessageWindow::GetState(b.window);
        if (state == MessageWindow::kWaitingChoice && script.lastState != state && script.nextAnswer < 3) {
            driver.Answer(f + 1, script.answers[script.nextAnswer++]);
        }
        script.lastState = state;
        // Taken only on the frame a phase begins, so each page gives one value. Lane 2's own
        // stamina serves as the example on the gauge, and 255 on the last page leaves it full for
        // the race.
        if (b.phase != lastPhase && b.phase >= 18 && b.phase <= 20) staminas.push_back(b.runners[2].stamina);
        lastPhase = b.phase;
    });
    const scenetest::SceneRun run = driver.Run([&b] {
        b.RunRace();
        return nullptr;
    });
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(b.phase, 29);
    const std::vector<uint32_t> pages = {31000184, 31000185, 31000186, 31000187, 31000188, 31000119};
    std::vector<uint32_t> want = {31000183};
    want.insert(want.end(), pages.begin(), pages.end());
    want.insert(want.end(), pages.begin(), pages.end());
    // The talk ends at 31000192 because RunRace stops at phase 29; 31000193 and 31000194 come with
    // the payout.
    want.insert(want.end(), {31000190, 31000191, 31000192});
    EXPECT_EQ(keibatest::TalkIds(driver), want);
    EXPECT_EQ(staminas, (std::vector<int16_t>{120, 60, 255, 120, 60, 255}));
    // The introduction named the player's horse; the result's order holds it.
    EXPECT_EQ(b.replacer.horseName, "Comet");
    EXPECT_EQ(std::count(b.replacer.horses.begin(), b.replacer.horses.end(), 128), 1);
    EXPECT_EQ(b.replacer.Replace(251).text.Get(), u"Comet");
}

// Phase 23 asks for a message but has no text. The steps still have to run to the end, or the
// scene would wait for a window that does not close.
TEST_F(KeibaGameTest, APhaseWithoutATextStillClosesTheWindow)
{
    KeibaGame scene(nullptr, farm, 0);
    KeibaBody& b = scene.GetBody();
    b.phase = 23;
    b.messageStep = KeibaBody::kStepRequested;
    int frames = 0;
    driver.Run([&] {
        // The bound turns an endless wait into a failed check instead of a test that hangs.
        while (b.messageStep != KeibaBody::kStepFinished && frames < 200) {
            b.BeginTurn();
            b.UpdateMessage();
            ++frames;
        }
        return nullptr;
    });
    EXPECT_EQ(b.messageStep, KeibaBody::kStepFinished);
    EXPECT_LT(frames, 200);
    EXPECT_EQ(MessageWindow::GetState(b.window), MessageWindow::kClosed);
    EXPECT_EQ(b.phase, 23);
}

TEST_F(KeibaGameTest, StartPausesTheRaceOnlyWhilePauseIsAllowed)
{
    KeibaGame scene(nullptr, farm, 1);
    KeibaBody& b = scene.GetBody();
    b.ResetRunners();
    b.phase = 13;
    int pausedAt = 0;
    int32_t remainingAtPause = 0;
    bool stillWhilePaused = true;
    bool pausedAfterTheRace = false;
    driver.OnFrame([&](int f) {
        // Waits until lane 0 has covered more than 220 of its 1720 pixels, so the pause falls in
        // the middle of the race.
        if (b.phase == 24 && pausedAt == 0 && b.runners[0].remaining < 1500 * 65536) {
            pausedAt = f;
            driver.Keys(f + 1, kKeyStart);
        } else if (pausedAt != 0 && f == pausedAt + 1) {
            // Start takes effect on this frame, so the distance is noted here and compared from
            // the next frame on.
            remainingAtPause = b.runners[0].remaining;
        } else if (pausedAt != 0 && f > pausedAt + 1 && f < pausedAt + 60) {
            stillWhilePaused = stillWhilePaused && b.runners[0].remaining == remainingAtPause && (b.flags & 1) != 0;
        } else if (pausedAt != 0 && f == pausedAt + 60) {
            // The second Start lets the race go on. Without it phase 29 would not be reached.
            driver.Keys(f + 1, kKeyStart);
        }
        if (b.phase == 26) {
            // Start is sent throughout the phase after the race, where the pause bit must stay
            // clear.
            driver.Keys(f + 1, kKeyStart);
            pausedAfterTheRace = pausedAfterTheRace || (b.flags & 1) != 0;
        }
    });
    const scenetest::SceneRun run = driver.Run([&b] {
        b.RunRace();
        return nullptr;
    });
    ASSERT_FALSE(run.stopped);
    // If the race had not reached the pause, the standstill check below would pass without having
    // compared anything.
    ASSERT_NE(pausedAt, 0);
    EXPECT_TRUE(stillWhilePaused);
    EXPECT_FALSE(pausedAfterTheRace);
    EXPECT_EQ(b.phase, 29);
    const std::vector<int> songs = driver.SoundIds(HandheldSoundRequest::kSong);
    // The sound goes with the one real pause: neither going on nor the presses after the race may
    // play it again.
    EXPECT_EQ(std::count(songs.begin(), songs.end(), 0x40053), 1);
}
