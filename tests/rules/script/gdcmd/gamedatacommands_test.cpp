/*
 * Runs script commands by number and compares the return code, the stack left behind and the
 * changed game data. A test builds a FarmGame and gives script text to RunOnce, which starts it as
 * script 0, runs it once and reads the stack. Commands take their arguments from that stack and
 * push their answers, so a chain of calls leaves its answers in call order. Game data carries over
 * between runs on one FarmGame, and several tests build on that. Random results are pinned by a
 * seed or by a fixed rand source.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "geom/mathkit.h"
#include "rules/map/recordingmapscene.h"
#include "rules/runtime/crand.h"
#include "rules/script/commandtable.h"
#include "rules/script/gdcmd/gdcmdfixture.h"
#include "rules/state/lettertable.h"
#include "rules/state/rulesmode.h"

using farmtest::FarmGame;
using scripttest::StackCase;
using farmtest::ScopedScripts;
using farmtest::Stack;
using gdcmdtest::Call;
using gdcmdtest::FakeMainGame;
using gdcmdtest::RunOnce;
using maptest::RecordingMapScene;
namespace Commands = FARMMAIN::Commands;

namespace {

// Every value of the runtime's rand is `value` while it lives.
class FixedRand {
public:
    explicit FixedRand(int value) { SetRuntimeRandSource([value] { return value; }); }
    // Puts an empty source back, not the one that was there before, so two of these must not
    // overlap.
    ~FixedRand() { SetRuntimeRandSource({}); }
};

TEST(GameDataCommandTest, FamilyIsFiledOnce)
{
    EXPECT_TRUE(Commands::TableIsSound());
    const uint32_t family[] = {79,  80,  81,  82,  147, 148, 149, 150, 182, 262, 265, 267, 268, 269, 271,
                               272, 273, 274, 275, 280, 281, 282, 283, 284, 285, 286, 287, 288, 330, 331,
                               341, 363, 380, 381, 382, 487, 493, 494, 495, 496, 497, 498, 504, 505, 511};
    // The size catches a command added to the family but not listed here, and the loop catches a
    // listed number that cannot be found.
    EXPECT_EQ(Commands::GameDataCommands().size(), std::size(family));
    for (uint32_t n : family) {
        EXPECT_NE(Commands::Find(n), nullptr) << n;
    }
}

TEST(GameDataCommandTest, PlainAnswers)
{
    // The whole stack is compared, so a command that leaves an argument behind or pushes once too
    // often fails as well. Equal ends in 80 make a count of 1, and any draw modulo 1 is 0, hence
    // 5. Command 82 takes the variable number first and the value second. Setting bit 32 is
    // dropped, so 147 still reads 0 there.
    const StackCase cases[] = {
        {"80 with an empty range of one", Call(80, {5, 5}), {5}},
        {"80 with high below low", Call(80, {6, 5}), {0}},
        {"498 keeps the first value", Call(498, {7, 9}), {7}},
        {"363 answers 0", Call(363, {12345}), {0}},
        {"363 answers 0 for 0 too", Call(363, {0}), {0}},
        {"271 reads the balance", Call(271), {500}},
        {"262 is clear on a new purse", Call(262), {0}},
        {"81 reads a variable", "push 45\npush 31\ncall 82\npush 45\ncall 81\nend", {31}},
        {"280 with 76 is no mail", Call(280, {76}), {0}},
        {"280 with -1 and nothing waiting", Call(280, {-1}), {0}},
        {"147 on a clear bit", Call(147, {3}), {0}},
        {"149 then 147", "push 3\ncall 149\npush 3\ncall 147\nend", {1}},
        {"149, 150 then 147", "push 3\ncall 149\npush 3\ncall 150\npush 3\ncall 147\nend", {0}},
        {"147 outside the array", "push 32\ncall 149\npush 32\ncall 147\nend", {0}},
        {"148 reads the other array", "push 3\ncall 149\npush 3\ncall 148\nend", {0}},
        {"265 with no animals", Call(265), {1}},
        {"269 story flag 3", Call(269), {0}},
        {"511 job finished", Call(511), {0}},
        {"494 with no pending event", Call(494), {0}},
        {"288 without the service", Call(288, {3}), {0}},
        {"382 without play data", Call(382, {5}), {0}},
        {"495 without play data", Call(495), {0}},
        {"268 with no fish", Call(268), {0}},
        {"380 outside the book", Call(380, {-1}), {0}},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.name);
        FarmGame game;
        const gdcmdtest::Outcome out = RunOnce(game, c.source);
        EXPECT_EQ(out.code, 0);
        EXPECT_EQ(out.stack, c.stack);
    }
}

TEST(GameDataCommandTest, RandomOverTheWholeRangeStaysInRange)
{
    for (uint32_t seed : {1u, 7u, 99u}) {
        SetRandomSeed(seed, 2, 3, 4);
        FarmGame game;
        // This range holds 4294967296 values, one more than 32 bits can count, so a 32-bit count
        // would wrap to 0.
        const gdcmdtest::Outcome out = RunOnce(game, Call(80, {INT32_MIN, INT32_MAX}));
        ASSERT_EQ(out.stack.size(), 1u);
        // Below 32767 above the low end: the draw itself.
        EXPECT_LT(int64_t{out.stack[0]} - INT32_MIN, 32767);
    }
}

TEST(GameDataCommandTest, RandomBetweenIsLowPlusTheDrawModuloTheCount)
{
    SetRandomSeed(11, 22, 33, 44);
    const uint32_t draw = FARMMAIN::cPlayerFarm::RandomBelow(32767);
    // Seeding again lets the command meet the same draw as the line above. Building the game in
    // between must not use up a draw.
    SetRandomSeed(11, 22, 33, 44);
    FarmGame game;
    const gdcmdtest::Outcome out = RunOnce(game, Call(80, {-10, 9}));
    // From -10 to 9 there are 20 values, so a draw of 45 gives 45 % 20 = 5 and the answer -5.
    EXPECT_EQ(out.stack, std::vector<int32_t>{-10 + static_cast<int32_t>(draw % 20)});
}

TEST(GameDataCommandTest, WeightedDraws)
{
    struct DrawCase {
        int rand;
        int32_t row;
        int32_t item;
    };
    // The row follows from bits 4 to 11 of the rand value: the low four bits and bit 12 make no
    // difference in these cases. Values 0 to 125 give row 1, 126 to 168 give row 2, and row 3
    // begins at 169. The last case has 125 in those bits plus bit 12, and stays in row 1.
    const DrawCase cases[] = {
        {0, 1, 305},           {125 << 4, 1, 305},        {(125 << 4) | 0xF, 1, 305}, {126 << 4, 2, 301},
        {168 << 4, 2, 301},    {169 << 4, 3, 300},        {254 << 4, 4, 298},         {255 << 4, 5, 295},
        {(1 << 12) | (125 << 4), 1, 305},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.rand);
        FixedRand fixed(c.rand);
        FarmGame game;
        EXPECT_EQ(RunOnce(game, "call 330\ncall 331\nend").stack, (std::vector<int32_t>{c.row, c.item}));
    }
}

TEST(GameDataCommandTest, MoneyCommands)
{
    FarmGame game;
    // The purse starts at 500: 700 more makes 1200, and spending 200 leaves 1000.
    RunOnce(game, "push 700\ncall 272\npush 200\ncall 273\npush 5000\ncall 273\npush -5\ncall 272\nend");
    // The refused spending and the negative earning change nothing.
    EXPECT_EQ(game.Data().money.GetBalance(), 1000u);
    RunOnce(game, "call 341\nend");
    EXPECT_EQ(game.Data().doubleShipment, 1);
    game.Data().money.Earn(100000000);
    EXPECT_EQ(RunOnce(game, Call(262)).stack, std::vector<int32_t>{1});
}

TEST(GameDataCommandTest, MailCommands)
{
    // Letter 100 is enabled and not quiet; with a text it is usable.
    gdcmdtest::FixedMessage text(u"Dear farmer");
    const int32_t letter = 100;
    FarmGame game;
    const std::string id = std::to_string(letter);
    // The letter is put in the mail by 282, after which 280 finds it both by number and with -1
    // for anything waiting. The answer of 281 follows the letter's state: 0 at first, 1 after 283
    // and 0 again after 284.
    const gdcmdtest::Outcome out =
        RunOnce(game, "push " + id + "\ncall 282\npush -1\ncall 280\npush " + id + "\ncall 280\npush " + id +
                          "\ncall 281\ncall 285\npush " + id + "\ncall 283\npush " + id + "\ncall 281\ncall 286\npush " +
                          id + "\ncall 284\npush " + id + "\ncall 281\nend");
    EXPECT_EQ(out.stack, (std::vector<int32_t>{1, 1, 0, 1, 1, 1, 0}));
}

TEST(GameDataCommandTest, FieldSceneCommands)
{
    FarmGame game;
    // Without a map scene both commands still run through but change nothing.
    RunOnce(game, "call 274\npush 10000\ncall 182\nend");
    EXPECT_EQ(game.Data().eventLock, 0);
    EXPECT_FALSE(game.Data().farm.house.mail.IsNotebookTextUnlocked(0));

    // From here a scene exists, and the same two commands take effect.
    RecordingMapScene scene(&game.Data());
    RunOnce(game, "call 274\nend");
    EXPECT_EQ(game.Data().eventLock, 1);
    RunOnce(game, "call 275\nend");
    EXPECT_EQ(game.Data().eventLock, 0);
    FARMMAIN::MailFlags all;
    // The expected notebook is built on separate flags, which shows that argument 10000 has the
    // same result as kUnlockAll.
    all.UnlockNotebookText(FARMMAIN::MailFlags::kUnlockAll);
    RunOnce(game, "push 10000\ncall 182\nend");
    EXPECT_EQ(game.Data().farm.house.mail.notebook, all.notebook);
}

TEST(GameDataCommandTest, RecordUnlocksWithoutTheMainGameTask)
{
    FarmGame game;
    // Without the task 504 and 487 write nothing, yet 505 answers 1 for record 3 and even for 99,
    // while 493 answers 0.
    const gdcmdtest::Outcome out = RunOnce(game, "push 3\ncall 504\ncall 487\npush 3\ncall 505\npush 99\ncall 505\ncall 493\nend");
    EXPECT_EQ(out.stack, (std::vector<int32_t>{1, 1, 0}));
    for (int i = 0; i <= 20; ++i) {
        EXPECT_EQ(game.Data().GetRecordUnlock(i), 0) << i;
    }
}

TEST(GameDataCommandTest, RecordUnlocksWithTheMainGameTask)
{
    FakeMainGame task;
    {
        FarmGame game;
        EXPECT_EQ(RunOnce(game, "push 4\ncall 505\ncall 493\nend").stack, (std::vector<int32_t>{0, 0}));
        // Record 20 is the last one accepted; 21 and -1 must be dropped.
        RunOnce(game, "push 20\ncall 504\npush 21\ncall 504\npush -1\ncall 504\nend");
        EXPECT_EQ(RunOnce(game, "call 493\npush 4\ncall 505\npush 20\ncall 505\npush 21\ncall 505\nend").stack,
                  (std::vector<int32_t>{1, 0, 1, 0}));
        // Record 20 is kept in the last byte, index 25, and not at index 20. Code that reads the
        // array directly has to allow for that.
        EXPECT_EQ(game.Data().recordUnlock, (std::array<uint8_t, 26>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    }
    {
        FarmGame game;
        for (int i = 0; i < 20; ++i) {
            game.Data().SetRecordUnlock(i, 1);
        }
        // Two states make 493 answer 1: record 20 alone, as above, or records 0 to 19 all set, as
        // here. Clearing one of the twenty brings it back to 0.
        EXPECT_EQ(RunOnce(game, "call 493\nend").stack, std::vector<int32_t>{1});
        game.Data().SetRecordUnlock(7, 0);
        EXPECT_EQ(RunOnce(game, "call 493\nend").stack, std::vector<int32_t>{0});
        RunOnce(game, "call 487\nend");
        for (int i = 0; i <= 20; ++i) {
            EXPECT_EQ(game.Data().GetRecordUnlock(i), 1) << i;
        }
    }
}

TEST(GameDataCommandTest, FondAnimals)
{
    FarmGame game;
    game.Data().farm.horsePresent = 1;
    // An animal counts as fond from 200 on. With no animals the answer is 1, so this one horse at
    // 199 is what turns it to 0.
    game.Data().farm.horse.head.affection = 199;
    EXPECT_EQ(RunOnce(game, Call(265)).stack, std::vector<int32_t>{0});
    game.Data().farm.horse.head.affection = 200;
    EXPECT_EQ(RunOnce(game, Call(265)).stack, std::vector<int32_t>{1});
}

// Earn 500, set the lumber stock to 7 through its variable, keep the
// balance in a local.
TEST(GameDataCommandTest, FixtureScriptThroughTheDispatcher)
{
    // The rules mode is global, so it is saved here and put back at the end for the tests that
    // follow.
    const int32_t mode = FARMMAIN::GetRulesModeOption();
    FARMMAIN::SetRulesModeOption(1);
    {
        FarmGame game;
        // The purse goes from 500 to 1000. The store takes the balance off the stack into local 0,
        // which is why the stack must end up empty.
        ScopedScripts scripts({"push 500\ncall 272\npush 44\npush 7\ncall 82\ncall 271\nstore 0\nend"});
        ASSERT_TRUE(game.Player().StartScript(0, 0));
        EXPECT_EQ(game.Player().Run(), 0);
        EXPECT_EQ(game.Data().money.GetBalance(), 1000u);
        EXPECT_EQ(game.Player().GetVar(44), 7);
        EXPECT_EQ(game.Player().Local(0), 1000);
        EXPECT_TRUE(Stack(game.Player()).empty());
    }
    FARMMAIN::SetRulesModeOption(mode);
}

} // namespace
