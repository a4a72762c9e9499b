/*
 * Checks the lookup table of the town commands, then runs short scripts and compares the stack
 * they leave, the game state behind them, or both. Commands take arguments from the script stack
 * and push results there, so many scripts follow an action with a query that makes its effect
 * visible. State lives in the game object and outlasts a script: tests that run several scripts on
 * one game depend on their order, while table-driven ones build a new game for each case. Some
 * rules need extra setup, such as a map scene for a birth or a fixed random source for a tie.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/reactiontable.h"
#include "rules/map/recordingmapscene.h"
#include "rules/runtime/crand.h"
#include "rules/script/commandtable.h"
#include "rules/script/towncmd/towncmdfixture.h"

using farmtest::FarmGame;
using maptest::RecordingMapScene;
using towncmdtest::Repeat;
using towncmdtest::RunScript;
namespace Commands = FARMMAIN::Commands;

namespace {

// Fixes every draw of the 15-bit rand while it lives.
class ScopedRand {
public:
    // The values are handed out in turn and then start over, so {5, 9} would give 5, 9, 5. At
    // least one value is required, because the index is taken modulo the size of the list.
    explicit ScopedRand(std::vector<int> values) : m_values(std::move(values))
    {
        // The source captures this object's address, so the object must stay where it is for as
        // long as the source is installed.
        SetRuntimeRandSource([this] { return m_values.at(m_next++ % m_values.size()); });
    }
    // Replaces the source with an empty one, so that no later draw calls into an object that is
    // gone.
    ~ScopedRand() { SetRuntimeRandSource({}); }
    // Counts draws since construction and does not wrap with the list, so a test can tell exactly
    // how many a command used.
    std::size_t Draws() const { return m_next; }

private:
    std::vector<int> m_values;
    std::size_t m_next = 0;
};

// Looking each entry up by its number shows that no other handler answers for it. The fixed count
// notices a command that is added or lost, and has to change together with the table.
TEST(TownCommandTest, FamilyIsFiled)
{
    EXPECT_TRUE(Commands::TableIsSound());
    for (const Commands::Entry& e : Commands::TownCommands()) {
        EXPECT_EQ(Commands::Find(e.number), e.handler) << e.number;
    }
    EXPECT_EQ(Commands::TownCommands().size(), 34u);
}

struct Case {
    const char* name;
    std::string source;
    // Expected values with the bottom of the stack first: {70000, 65535} means that 70000 was
    // pushed before 65535.
    std::vector<int32_t> stack;
};

// Effects are read back through other commands: 153 adds -20 to the start friendship of 50, and
// 152 then pushes 30. The 9 beneath the arguments of the refused 153 shows that it still removes
// both of them and nothing more.
TEST(TownCommandTest, QueriesAndActions)
{
    // Scripts push the villager first and the amount after it. In the 164 case 70000 is kept as
    // given, and adding 0 through 163 is enough to bring it down to 65535. With 154 the limit is
    // 255, so 50 + 400 ends there.
    const Case cases[] = {
        {"152 reads the start friendship", "push 5\ncall 152\nend", {50}},
        {"153 then 152", "push 5\npush -20\ncall 153\npush 5\ncall 152\nend", {30}},
        {"154 clamps at 255", "push 5\npush 400\ncall 154\npush 5\ncall 152\nend", {255}},
        {"152 for an id without a record", "push 40\ncall 152\npush -1\ncall 152\nend", {0, 0}},
        {"153 for an id without a record pops both", "push 9\npush 40\npush 5\ncall 153\nend", {9}},
        {"156 first talk only meets", "push 5\ncall 156\npush 5\ncall 157\npush 5\ncall 159\nend", {0, 1}},
        {"156 twice talks", "push 5\ncall 156\npush 5\ncall 156\npush 5\ncall 157\npush 5\ncall 158\nend", {1, 1}},
        {"160 gifts", "push 8\ncall 161\npush 8\ncall 160\npush 8\ncall 161\nend", {0, 1}},
        {"168 sets the script mark", "push 3\ncall 167\npush 3\ncall 168\npush 3\ncall 167\nend", {0, 1}},
        {"167 without a record", "push 36\ncall 167\nend", {0}},
        {"162 for villager 4 pushes 0", "push 4\ncall 162\nend", {0}},
        {"163 for villager 4 does nothing", "push 4\npush 100\ncall 163\npush 4\ncall 162\nend", {0}},
        {"164 stores unclamped, 163 clamps",
         "push 2\npush 70000\ncall 164\npush 2\ncall 162\npush 2\npush 0\ncall 163\npush 2\ncall 162\nend",
         {70000, 65535}},
        {"163 never below 0", "push 3\npush -5\ncall 163\npush 3\ncall 162\nend", {0}},
        {"238 for villager 10 pushes 3", "push 10\ncall 238\nend", {3}},
        {"238 for a dwarf", "push 46\ncall 238\nend", {3}},
        {"243 assigns, 239 reads the days",
         "push 47\npush 1\npush 4\ncall 243\npush 47\ncall 238\npush 47\ncall 239\nend",
         {1, 4}},
        {"244 sets job days 1", "push 48\ncall 244\npush 48\ncall 239\nend", {1}},
        {"240 with i = 3 pushes 0", "push 46\npush 3\ncall 240\npush 46\npush -1\ncall 240\nend", {0, 0}},
        {"242 for no dwarf", "push 10\npush 0\ncall 242\npush 53\npush 0\ncall 242\nend", {0, 0}},
        {"241 not worked", "push 50\ncall 241\npush 3\ncall 241\nend", {0, 0}},
        {"263 with the start friendship", "call 263\nend", {0}},
        {"343 without a child", "call 343\nend", {0}},
        {"345 follows 344 before a child", "push 0\ncall 344\ncall 345\npush 7\ncall 344\ncall 345\nend", {0, 1}},
        {"346 without a field scene does nothing", "call 346\ncall 343\nend", {0}},
        {"364 and 365 for a grade the table leaves open", "push 35\npush 12\ncall 364\npush 1\npush 12\ncall 365\nend", {6, 6}},
        {"364 and 365 by key and flag", "push 1\npush 0\ncall 364\npush 1\npush 262\ncall 365\npush 0\npush 262\ncall 365\nend", {3, 2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Friendship, points and marks persist in the game, so a shared one would let an earlier
        // row change the result of a later one.
        FarmGame game;
        EXPECT_EQ(RunScript(game, c.source), c.stack);
    }
}

// The codes 45, 36 and 35 must agree with each other in each state. A missing child counts like
// variant 0 and gives 5 for 262; variant 1 gives 2, the same pair that command 365 yields for its
// flag 0 and 1.
TEST(TownCommandTest, ReactionOfTheChildsCodesFollowsItsForm)
{
    const std::string source = "push 45\npush 262\ncall 364\npush 36\npush 262\ncall 364\n"
                               "push 35\npush 262\ncall 364\nend";
    {
        SCOPED_TRACE("no child");
        FarmGame game;
        EXPECT_EQ(RunScript(game, source), (std::vector<int32_t>{5, 5, 5}));
    }
    {
        SCOPED_TRACE("variant 0");
        FarmGame game;
        game.Data().villagers.CreateChild({0, 0});
        EXPECT_EQ(RunScript(game, source), (std::vector<int32_t>{5, 5, 5}));
    }
    {
        SCOPED_TRACE("variant 1");
        FarmGame game;
        game.Data().villagers.CreateChild({0, 0});
        game.Data().villagers.GetChildRecord()->SetVariant();
        // The expected 2 rests on variable 55 reporting the variant, so the test stops here if it
        // does not.
        ASSERT_EQ(game.Player().GetVar(55), 1);
        EXPECT_EQ(RunScript(game, source), (std::vector<int32_t>{2, 2, 2}));
    }
}

// The farm player with every variable read noted.
class VarReadingPlayer : public FARMMAIN::cPlayerFarm {
public:
    using cPlayerFarm::cPlayerFarm;
    // Notes the id and then passes the call on, so the script sees the same values as with the
    // plain player.
    int32_t GetVar(uint32_t id) override
    {
        reads.push_back(id);
        return cPlayerFarm::GetVar(id);
    }
    std::vector<uint32_t> reads;
};

// Only the child's keys read its variant (variable 55); any other key is
// looked up as it stands.
TEST(TownCommandTest, Command364ReadsTheChildsVariantOnlyForTheChildsKeys)
{
    // Besides the three child keys the list holds close neighbours such as 44, and also 0 and a
    // negative key, to show that the test is for exact keys and not for a range.
    for (const int32_t key : {1, 30, 35, 36, 45, 44, 0, -3}) {
        SCOPED_TRACE(key);
        const auto data = std::make_unique<FARMMAIN::FarmMainData>();
        data->villagers.CreateChild({0, 0});
        data->villagers.GetChildRecord()->SetVariant();
        VarReadingPlayer player(data.get());
        farmtest::ScopedScripts scripts({"push " + std::to_string(key) + "\npush 262\ncall 364\nend"});
        player.StartScript(0, 0);
        player.Run();
        const bool child = key == 35 || key == 36 || key == 45;
        // A child key must read the variable exactly once, and any other key must not read it at
        // all, even though a child with variant 1 exists here.
        EXPECT_EQ(std::count(player.reads.begin(), player.reads.end(), 55u), child ? 1 : 0);
        EXPECT_EQ(farmtest::Stack(player), (std::vector<int32_t>{LookupReactionByCode(key, 262, true)}));
        // The expectation above uses a helper that takes the variant as a flag. This one states
        // the child's answer as the number 2 and looks other keys up directly, so that the helper
        // is checked as well.
        EXPECT_EQ(farmtest::Stack(player), (std::vector<int32_t>{child ? 2 : LookupReaction(key, 262)}));
    }
}

// The villager is set as already met, since a first talk would merely introduce the two. Two talks
// in a row raise variable 956 by one, so the repeat is not counted.
TEST(TownCommandTest, PartnerTalkIsCounted)
{
    FarmGame game;
    FARMMAIN::FarmMainData& d = game.Data();
    d.villagers.rec02.stage = FARMMAIN::RelationRecord::kMaxStage;
    d.villagers.rec02.met = 1;
    const int32_t talks = game.Player().GetVar(956);
    RunScript(game, "push 2\ncall 156\npush 2\ncall 156\nend");
    EXPECT_EQ(game.Player().GetVar(956), talks + 1);
}

TEST(TownCommandTest, BirthdayOfToday)
{
    FarmGame game;
    FARMMAIN::FarmMainData& d = game.Data();
    const FARMMAIN::SeasonDay b = d.villagers.GetBirthday(5, d.player.GetBirthday());
    d.calendar.season = b.season;
    d.calendar.day = b.day;
    EXPECT_EQ(RunScript(game, "push 5\ncall 151\npush 40\ncall 151\nend"), (std::vector<int32_t>{1, 0}));
    // Wraps within the 30-day season, so day 29 becomes 0. The season stays the same and the day
    // is always a different one, which is enough to miss the birthday.
    d.calendar.day = (b.day + 1) % 30;
    EXPECT_EQ(RunScript(game, "push 5\ncall 151\nend"), (std::vector<int32_t>{0}));
}

// The three scripts share one game and must stay in this order. The first takes ten slots and gets
// 0 on the eleventh try, the second sees the state this leaves, and the third sees what the second
// left plus the mark on slot 4.
TEST(TownCommandTest, TenSlots)
{
    FarmGame game;
    std::vector<int32_t> expected(10, 1);
    expected.push_back(0);
    // The result of the first 333 is dropped, so that the stack holds the eleven answers of 332
    // alone.
    EXPECT_EQ(RunScript(game, "call 333\ndrop\n" + Repeat("call 332", 11) + "end"), expected);
    EXPECT_EQ(RunScript(game, "call 333\nend"), (std::vector<int32_t>{1}));
    game.Data().villagers.GetTenSlots().Mark(4);
    EXPECT_EQ(RunScript(game, "call 333\nend"), (std::vector<int32_t>{0}));
}

// Command 346 does nothing without a field scene, so the scene must exist before the script runs.
// The three results say that there is a child, that it has the form chosen through 344, and that
// villager 35 counts as met.
TEST(TownCommandTest, ChildIsBornWithAFieldScene)
{
    FarmGame game;
    RecordingMapScene scene(&game.Data());
    game.Data().calendar.season = 2;
    game.Data().calendar.day = 11;
    EXPECT_EQ(RunScript(game, "push 1\ncall 344\ncall 346\ncall 343\ncall 345\npush 35\ncall 159\nend"),
              (std::vector<int32_t>{1, 1, 1}));
    const FARMMAIN::ChildRecord* child = game.Data().villagers.GetChildRecord();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetBirthday().season, 2);
    EXPECT_EQ(child->GetBirthday().day, 11);
    EXPECT_EQ(scene.spawns, (std::vector<int32_t>{35}));

    // A second call keeps the child and its birthday.
    game.Data().calendar.day = 12;
    RunScript(game, "push 0\ncall 344\ncall 346\ncall 345\nend");
    EXPECT_EQ(game.Data().villagers.GetChildRecord()->GetBirthday().day, 11);
    // The 0 given to 344 has no effect on 345 any more: once there is a child, its own form is
    // what counts.
    EXPECT_EQ(game.Player().StackSlot(0), 1);
}

// The villager must have a relation record, because the pointer is used without a check.
void SetPoints(FARMMAIN::FarmMainData& d, int32_t villager, uint32_t points)
{
    d.villagers.GetRelationRecord(villager)->SetPoints(points);
}

// The result is the candidate's place in a fixed order, not a villager id, and 0 means nobody. For
// example villager 12 with 35000 beats 7 and 21 and gives 8. Commands 327 and 328 must agree in
// each case.
TEST(TownCommandTest, PartnerChoice)
{
    struct PartnerCase {
        const char* name;
        std::vector<std::pair<int32_t, uint32_t>> points;
        int32_t result;
    };
    const PartnerCase cases[] = {
        {"everyone below 30000", {{23, 29999}, {38, 29000}}, 0},
        {"only villager 2 at 30000 or more", {{2, 40000}}, 0},
        {"the highest score wins", {{7, 31000}, {12, 35000}, {21, 34000}}, 8},
        {"30000 exactly makes a best", {{20, 30000}}, 4},
        {"26 always scores 0", {{26, 60000}, {3, 30001}}, 7},
        {"38 is last in the order", {{38, 40000}}, 11},
    };
    for (const PartnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        FarmGame game;
        for (const auto& [v, n] : c.points) {
            SetPoints(game.Data(), v, n);
        }
        EXPECT_EQ(RunScript(game, "call 327\ncall 328\nend"), (std::vector<int32_t>{c.result, c.result}));
    }
}

// The second run builds on the first: 37 still has its 40000 points, yet 25 wins without any
// points being set, because the partner stage comes before the scores.
TEST(TownCommandTest, PartnerChoiceStages)
{
    FarmGame game;
    FARMMAIN::FarmMainData& d = game.Data();
    SetPoints(d, 7, 50000);
    SetPoints(d, 37, 40000);
    d.villagers.GetRelationRecord(7)->stageB = 5;
    d.villagers.GetRelationRecord(37)->stageB = 5;
    // 7 is out at stage B 5; 37 scores its points whatever its stage.
    EXPECT_EQ(RunScript(game, "call 327\nend"), (std::vector<int32_t>{10}));
    // A partner is the choice at once.
    d.villagers.GetRelationRecord(25)->stage = FARMMAIN::RelationRecord::kMaxStage;
    EXPECT_EQ(RunScript(game, "call 327\nend"), (std::vector<int32_t>{6}));
}

TEST(TownCommandTest, Candidate23AfterTheFirstYear)
{
    FarmGame game;
    FARMMAIN::FarmMainData& d = game.Data();
    SetPoints(d, 23, 45000);
    // Set once for both runs, so that variable 500 is the one difference between them: with 2 the
    // candidate is passed over despite 45000 points, with 1 it is chosen.
    d.calendar.yearLow = 2;
    game.Player().SetVar(500, 2);
    EXPECT_EQ(RunScript(game, "call 327\nend"), (std::vector<int32_t>{0}));
    game.Player().SetVar(500, 1);
    EXPECT_EQ(RunScript(game, "call 327\nend"), (std::vector<int32_t>{1}));
}

TEST(TownCommandTest, TieIsDecidedByBit8OfRand)
{
    struct TieCase {
        int rand;
        int32_t result;
    };
    // 3 comes before 21 in the order.
    for (const TieCase& c : {TieCase{0x100, 7}, TieCase{0x0FF, 9}, TieCase{0x7EFF, 9}}) {
        SCOPED_TRACE(c.rand);
        FarmGame game;
        SetPoints(game.Data(), 3, 33000);
        SetPoints(game.Data(), 21, 33000);
        // Installed after the game is built, so that the count below covers the script alone. One
        // tie must cost exactly one draw.
        ScopedRand rand({c.rand});
        EXPECT_EQ(RunScript(game, "call 327\nend"), (std::vector<int32_t>{c.result}));
        EXPECT_EQ(rand.Draws(), 1u);
    }
}

} // namespace

namespace {

// Villager ids come from scripts: the extremes are refused before any
// arithmetic on them (the sanitizer build checks the arithmetic).
TEST(TownCommandTest, VillagerIdsAtTheExtremesAreRefused)
{
    const uint32_t commands[] = {152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 167, 168,
                                 238, 239, 240, 241, 242, 243, 244};
    // Next to the extremes stand 45 and 53, which lie just outside the two ends of the dwarf ids.
    const int64_t ids[] = {INT32_MIN, INT32_MIN + 1, -1, 45, 53, INT32_MAX};
    for (uint32_t command : commands) {
        for (int64_t id : ids) {
            SCOPED_TRACE(std::to_string(command) + " " + std::to_string(id));
            FarmGame game;
            // A copy, not a reference, because the script changes the live table.
            const FARMMAIN::VillagerTable before = game.Data().villagers;
            // The id comes first in one call, and second and third in the other, so it reaches
            // commands whatever number of values they take. Results on the stack are not compared;
            // what counts is that the run ends and the skills stay as they were.
            RunScript(game, scripttest::CallLine(command, {id, 5}) + scripttest::CallLine(command, {5, id, id}) +
                                "end");
            for (int32_t dwarf = 0; dwarf < FARMMAIN::kDwarfCount; ++dwarf) {
                EXPECT_EQ(game.Data().villagers.GetDwarfByIndex(dwarf)->skills, before.GetDwarfByIndex(dwarf)->skills);
            }
        }
    }
    FARMMAIN::VillagerTable table;
    // The lookups themselves must answer null for such ids, since the commands rely on what they
    // return.
    EXPECT_EQ(table.GetVillager(INT32_MIN), nullptr);
    EXPECT_EQ(table.GetGroupRecord(INT32_MIN), nullptr);
    EXPECT_EQ(table.GetGroupRecord(INT32_MAX), nullptr);
    EXPECT_NE(table.GetGroupRecord(46), nullptr);
    EXPECT_EQ(table.GetGroupRecord(53), nullptr);
}

} // namespace
