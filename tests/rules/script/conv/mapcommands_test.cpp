/*
 * Runs short scripts in assembler text against the map commands and compares the value stack, the
 * scene's journal and the game data with what is expected. There are two ways in. RunOnce and
 * Journal run the player a single time, so a wait shows only as a result of 1 and whatever follows
 * it is not reached. Start and Frames step the field scene instead, which is how the tests see a
 * request code stay up and then clear. Commands that read the main game task find a FakeMainGame
 * only while a test keeps one alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/script/commandtable.h"
#include "rules/script/conv/convfixture.h"

using convtest::ConvTest;
using convtest::FakeMainGame;
using maptest::RecordingMapScene;
namespace Commands = FARMMAIN::Commands;
namespace MAP = FARMMAIN::MAP;
using Lines = std::vector<std::string>;
using Stack = std::vector<int32_t>;

namespace {

// The journal belongs to the scene, so Journal cannot be used after NoScene(); tests without a
// scene call RunOnce and look at the stack or the game data.
class MapCommandTest : public ConvTest {
protected:
    // Runs `source` once on the player and gives the scene's journal.
    Lines Journal(const std::string& source)
    {
        // Only the journal is emptied here. The scene's places list grows across runs, so a test
        // that compares it clears it first.
        scene->journal.clear();
        // The step result is dropped, so a script that stops at a wait still gives the lines noted
        // up to that point.
        RunOnce(source + "\nend");
        return scene->journal;
    }
};

// Needs only the command tables, hence no fixture. Looking each number up again catches a number
// that leads to some other handler than the one filed with it.
TEST(MapCommandFamilyTest, FamilyIsFiled)
{
    EXPECT_TRUE(Commands::TableIsSound());
    for (const Commands::Entry& e : Commands::MapCommands()) {
        EXPECT_EQ(Commands::Find(e.number), e.handler) << e.number;
    }
    // The count is fixed on purpose: adding or removing a map command means changing this number
    // too.
    EXPECT_EQ(Commands::MapCommands().size(), 44u);
}

// Directions pair up as 0 with 1 and 2 with 3. A number outside that range, here 7 and -1, gives
// 1.
TEST_F(MapCommandTest, OppositeDirection)
{
    // The answer depends on the argument alone, so the command has to work with no field scene.
    NoScene();
    EXPECT_EQ(RunOnce("push 0\ncall 20\npush 1\ncall 20\npush 2\ncall 20\npush 3\ncall 20\n"
                      "push 7\ncall 20\npush -1\ncall 20\nend"),
              0);
    EXPECT_EQ(Stack(), (::Stack{1, 0, 3, 2, 1, 1}));
}

// Commands 3, 4, 6 and 21 push the four stored values of an object in the order they are listed in
// positions.
TEST_F(MapCommandTest, ObjectQueries)
{
    scene->positions.push_back({5, {120, 64, 2, 13}});
    // Index 116 gets real values so that a command which skipped its range check would push a 9
    // and be noticed.
    scene->positions.push_back({116, {9, 9, 9, 9}});
    RunOnce("push 5\ncall 3\npush 5\ncall 4\npush 5\ncall 6\npush 5\ncall 21\nend");
    // Inside the fixture the plain name Stack is the member function, so the leading colons are
    // needed to reach the vector alias of this file.
    EXPECT_EQ(Stack(), (::Stack{120, 64, 2, 13}));
    // Indexes past the table's 116 entries are empty, as are free entries.
    RunOnce("push 116\ncall 3\npush 116\ncall 21\npush -1\ncall 21\npush 6\ncall 21\npush 6\ncall 3\nend");
    // "No object" reads differently by command: command 3 gives 0, while command 21 gives 573, one
    // more than the highest map number a map change accepts.
    EXPECT_EQ(Stack(), (::Stack{0, 573, 573, 573, 0}));
    NoScene();
    RunOnce("push 5\ncall 21\npush 5\ncall 3\nend");
    // With no scene at all command 21 gives 0 and not 573, so a script sees a different value for
    // a missing scene than for a missing object.
    EXPECT_EQ(Stack(), (::Stack{0, 0}));
}

// Each action is checked by the line it leaves in the journal, with its operands pushed object
// first.
TEST_F(MapCommandTest, ObjectActions)
{
    struct Case {
        std::string source;
        Lines journal;
    };
    // Some rows hold limits. Command 347 takes maps up to 573 but ignores 574 and -1. Command 7
    // keeps the low eight bits of its mode, so 0x1FF becomes 255. Command 18 turns its last
    // operand into a flag, so 7 is noted as 1. Removing object 98 removes 99 as well.
    const Case cases[] = {
        {"push 5\npush 10\npush 20\npush 3\ncall 2", {"place 5", "idle 5"}},
        {"push 5\npush 13\npush 10\npush 20\ncall 347", {"place 5"}},
        {"push 5\npush 573\npush 10\npush 20\ncall 347", {"place 5"}},
        {"push 5\npush 574\npush 10\npush 20\ncall 347", {}},
        {"push 5\npush -1\npush 10\npush 20\ncall 347", {}},
        {"push 5\npush 0x1FF\ncall 7", {"mode 5 255"}},
        {"push 5\npush 40\ncall 13", {"animate 5 40"}},
        {"push 8\ncall 15", {}},
        {"push 5\ncall 16", {"remove 5"}},
        {"push 98\ncall 16", {"remove 98", "remove 99"}},
        {"push 5\npush 3\ncall 17", {"display 5 3"}},
        {"push 5\npush 2\npush 7\ncall 18", {"balloon 5 2 1"}},
        {"push 5\ncall 19", {"no balloon 5"}},
        {"push 5\npush -4\npush 8\ncall 22", {"marker 5 -4 8"}},
        {"push 5\npush 1200\ncall 165", {"talk 5 1200"}},
        {"push 5\ncall 166", {"talk 5 0"}},
        {"call 293", {"reset towns"}},
        {"push 1\npush 3\ncall 354", {"mine entry 1 3"}},
        {"push 10\npush 20\npush 65536\ncall 26", {"scroll 10 20 65536"}},
        {"call 348\ncall 350", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Journal(c.source), c.journal) << c.source;
        // An empty stack shows that the command took all of its operands and pushed no result,
        // also in the rows where it does nothing.
        EXPECT_TRUE(Stack().empty()) << c.source;
    }
    // Object 116 is an empty entry; without a field scene nothing acts.
    for (const Case& c : cases) {
        std::string source = c.source;
        // Only rows whose first operand is object 5 are run again. The six characters of "push 5"
        // are swapped and the newline after them stays, so the other operands keep their places.
        if (const std::size_t at = source.find("push 5\n"); at == 0) {
            source.replace(0, 6, "push 116");
            EXPECT_TRUE(Journal(source).empty()) << source;
        }
    }
}

// A walk line reads object, axis, target and speed. Commands 8 and 9 walk along axis 0, commands
// 10 and 11 along axis 1.
TEST_F(MapCommandTest, ScriptedWalks)
{
    scene->positions.push_back({5, {100, 40, 0, 2}});
    struct Case {
        std::string source;
        Lines journal;
    };
    // Commands 8 and 10 take whole units and scale them by 65536, so 2 becomes 131072. The sign is
    // dropped: -3 gives 196608. A speed of 0x10000 would scale to 2 to the power 32 and is held at
    // 2147483647. Commands 9 and 11 pass the speed unscaled, and command 9 turns -0x8000 into
    // 32768. A target equal to the object's own position still starts a walk.
    const Case cases[] = {
        {"push 5\npush 120\npush 0\ncall 8", {"walk 5 0 120 0"}},
        {"push 5\npush 100\npush 2\ncall 8", {"walk 5 0 100 131072"}},
        {"push 5\npush 120\npush 2\ncall 8", {"walk 5 0 120 131072"}},
        {"push 5\npush 120\npush -3\ncall 8", {"walk 5 0 120 196608"}},
        {"push 5\npush 120\npush 0x10000\ncall 8", {"walk 5 0 120 2147483647"}},
        {"push 5\npush 120\npush -0x8000\ncall 9", {"walk 5 0 120 32768"}},
        {"push 5\npush 40\npush 2\ncall 10", {"walk 5 1 40 131072"}},
        {"push 5\npush 50\npush 2\ncall 10", {"walk 5 1 50 131072"}},
        {"push 5\npush 50\npush 7\ncall 11", {"walk 5 1 50 7"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Journal(c.source), c.journal) << c.source;
    }
}

// Every wait must hold its request code for as long as the scene says the work is unfinished, and
// let the script go on afterwards.
TEST_F(MapCommandTest, ObjectWaits)
{
    struct Case {
        std::string source;
        int32_t request;
        // A pointer to member names the scene flag that ends this row's wait, so a single loop can
        // switch different flags.
        bool RecordingMapScene::*done;
    };
    const Case cases[] = {
        {"push 5\npush 2\ncall 5", MAP::kRequestObjectWalk, &RecordingMapScene::walkDone},
        {"push 5\ncall 12", MAP::kRequestObjectWalk, &RecordingMapScene::walkDone},
        {"push 5\ncall 14", MAP::kRequestActionMotion, &RecordingMapScene::actionDone},
        {"call 349", MAP::kRequestTopHillAnimation, &RecordingMapScene::actionDone},
        {"call 27", MAP::kRequestScroll, &RecordingMapScene::scrollDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        (*scene).*c.done = false;
        // The push after the command is the marker: the stack stays empty while the script waits
        // and holds 1 once it has gone on.
        Start(c.source + "\npush 1\nend");
        Frames(1);
        EXPECT_EQ(Request(), c.request);
        // More frames with the flag still false must change nothing, so a wait that simply ran out
        // after one frame would fail here.
        Frames(3);
        EXPECT_EQ(Request(), c.request);
        EXPECT_TRUE(Stack().empty());
        (*scene).*c.done = true;
        // Two frames are needed, one in which the wait is found finished and one in which the
        // script runs again.
        Frames(2);
        EXPECT_EQ(Stack(), ::Stack{1});
    }
    // The last two rows name no object, so the object of the earlier rows is still the one
    // remembered.
    EXPECT_EQ(scene->GetWaitObject(), 5);
    // A finished scroll does not wait.
    Start("call 27\npush 1\nend");
    Frames(1);
    EXPECT_EQ(Request(), MAP::kRequestScript);
    Frames(1);
    EXPECT_EQ(Stack(), ::Stack{1});
}

// The scene's own scroll flag is left alone here, so the camera's move is the only thing that can
// hold the script.
TEST_F(MapCommandTest, ScrollWaitAlsoWaitsForTheCamera)
{
    FakeMainGame task;
    task.camera.UpdateFrame();
    task.camera.MoveDistance(5.0f, 3);
    Start("call 27\npush 1\nend");
    Frames(1);
    EXPECT_EQ(Request(), MAP::kRequestScroll);
    // Stepping the scene does not advance the camera, so the wait lasts however many scene frames
    // pass.
    Frames(2);
    EXPECT_TRUE(Stack().empty());
    // Three updates match the 3 given to MoveDistance and bring the move to its end.
    for (int i = 0; i < 3; ++i) {
        task.camera.UpdateFrame();
    }
    Frames(2);
    EXPECT_EQ(Stack(), ::Stack{1});
}

// The same script runs twice and only the task's flag differs. With no task the marker is placed
// too, as the rows of ObjectActions show.
TEST_F(MapCommandTest, EventDisplayFlagHidesMarkers)
{
    FakeMainGame task;
    task.eventDisplay = true;
    EXPECT_TRUE(Journal("push 5\npush 1\npush 2\ncall 22").empty());
    task.eventDisplay = false;
    EXPECT_EQ(Journal("push 5\npush 1\npush 2\ncall 22"), Lines{"marker 5 1 2"});
}

// The spot is free throughout, so the argument alone decides: 46 and 52 are the ends of the
// accepted range, 45 and 53 lie just outside it.
TEST_F(MapCommandTest, DwarfQuery)
{
    scene->dwarfSpotFree = true;
    RunOnce("push 46\ncall 245\npush 52\ncall 245\npush 45\ncall 245\npush 53\ncall 245\nend");
    EXPECT_EQ(Stack(), (::Stack{1, 1, 0, 0}));
}

// Clearing the scenery comes before any check, so it happens for a refused map number and without
// a scene as well.
TEST_F(MapCommandTest, MapChangeClearsTheSceneryEvenWithoutAScene)
{
    FARMMAIN::FarmMainData& d = game.Data();
    struct Case {
        std::string source;
        Lines journal;
        bool waits;
    };
    // Map 572 is the highest one accepted; 573 and -1 change no map and start no wait. Commands 23
    // and 24 differ in the last value of the map line, 1 against 0.
    const Case cases[] = {
        {"push 5\npush 16\npush 32\ncall 23", {"map 5 16 32 1", "reset towns"}, true},
        {"push 572\npush 16\npush 32\ncall 24", {"map 572 16 32 0", "reset towns"}, true},
        {"push 573\npush 16\npush 32\ncall 23", {}, false},
        {"push -1\npush 16\npush 32\ncall 24", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Any nonzero pattern will do; it is set again for each row because the row before has
        // cleared it.
        d.scenery.bits = 0x55;
        scene->journal.clear();
        Start(c.source + "\npush 1\nend");
        Frames(1);
        // The wait for the area change ends on the next frame, and the
        // script goes on on the one after.
        EXPECT_EQ(Request(), c.waits ? MAP::kRequestEventPhase : MAP::kRequestScript);
        EXPECT_EQ(d.scenery.bits, 0u);
        EXPECT_EQ(scene->journal, c.journal);
        Frames(2);
        EXPECT_EQ(Stack(), ::Stack{1});
    }
    NoScene();
    d.scenery.bits = 0x55;
    // A result of 1 means the command still asks the script to wait although no scene is there to
    // carry out the change, so the push after it is not reached.
    EXPECT_EQ(RunOnce("push 5\npush 16\npush 32\ncall 23\npush 1\nend"), 1);
    EXPECT_EQ(d.scenery.bits, 0u);
    EXPECT_TRUE(Stack().empty());
}

// The load counter runs on through both commands, so each must add exactly one load. Command 23
// passes true for the music, command 24 false.
TEST_F(MapCommandTest, MapChangeReloadsTheArea)
{
    FakeMainGame task;
    Journal("push 5\npush 16\npush 32\ncall 23");
    EXPECT_EQ(task.loads, 1);
    EXPECT_TRUE(task.lastMusic);
    EXPECT_EQ(scene->GetCurrentMapId(), 5);
    Journal("push 6\npush 16\npush 32\ncall 24");
    EXPECT_EQ(task.loads, 2);
    EXPECT_FALSE(task.lastMusic) << "the reload flag goes to the area's music";
}

// While the task reports the event phase the request stays up. Without a task the same wait is
// over after one frame, as the map change test above relies on.
TEST_F(MapCommandTest, MapChangeWaitsForTheAreaToLoad)
{
    FakeMainGame task;
    task.inEventPhase = true;
    Start("push 5\npush 16\npush 32\ncall 23\npush 1\nend");
    Frames(3);
    EXPECT_EQ(Request(), MAP::kRequestEventPhase);
    EXPECT_TRUE(Stack().empty());
    task.inEventPhase = false;
    Frames(2);
    EXPECT_EQ(Stack(), ::Stack{1});
}

// The house level picks only the x position: 192, 312 or 376 for levels 0 to 2. The map, 30, and
// the y position, 82, are the same for each.
TEST_F(MapCommandTest, IntoTheHouseByItsLevel)
{
    const int32_t xs[] = {192, 312, 376};
    for (uint8_t level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        game.Data().farm.house.level = level;
        // Each round adds one place, and Journal does not empty this list.
        scene->places.clear();
        const std::string x = std::to_string(xs[level]);
        EXPECT_EQ(Journal("call 336"), (Lines{"map 30 " + x + " 82 1", "reset towns", "place 0"}));
        EXPECT_EQ(scene->places, (std::vector<RecordingMapScene::Place>{{0, 30, xs[level], 82, 0}}));
    }
}

// Hour and minute wrap separately and nothing is carried from one to the other: 25:61 becomes 1:1
// and not 2:1. Negative values count back from the end, so -1 and -5 give 23:55.
TEST_F(MapCommandTest, ClockSkipTakesTheNonNegativeRemainder)
{
    struct Case {
        int32_t hour;
        int32_t minute;
        std::string asked;
    };
    const Case cases[] = {{-1, -5, "clock 23:55"}, {25, 61, "clock 1:1"}, {-48, -60, "clock 0:0"}, {7, 30, "clock 7:30"}};
    for (const Case& c : cases) {
        const Lines journal = Journal("push " + std::to_string(c.hour) + "\npush " + std::to_string(c.minute) + "\ncall 279");
        // front() and back() on an empty vector are undefined, so the test stops here if nothing
        // was noted.
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.front(), c.asked);
        EXPECT_EQ(journal.back(), "reset towns");
    }
    // The clock keeps the time of the last row, which shows that the game data changed and not
    // just the journal.
    const FARMMAIN::CalendarRecord& clock = game.Data().calendar;
    EXPECT_EQ(clock.hour, 7);
    EXPECT_EQ(clock.minute, 30);
}

// The result of 1 shows that the command makes the script wait, so the push after it does not run.
TEST_F(MapCommandTest, AdvanceDayRunsTheRolloverOnce)
{
    FARMMAIN::FarmMainData& d = game.Data();
    d.weatherToday = FARMMAIN::kWeatherSunny;
    d.weatherTomorrow = FARMMAIN::kWeatherStorm;
    d.dayFlag = 1;
    EXPECT_EQ(RunOnce("call 338\npush 1\nend"), 1);
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(scene->journal, Lines{"advance day"});
    // Tomorrow's weather became today's once.
    EXPECT_EQ(d.weatherToday, FARMMAIN::kWeatherStorm);
    EXPECT_EQ(d.dayFlag, 0);
    NoScene();
    // A weather different from today's is put in place, so a rollover without a scene would show
    // as rain.
    d.weatherTomorrow = FARMMAIN::kWeatherRain;
    EXPECT_EQ(RunOnce("call 338\nend"), 1);
    EXPECT_EQ(d.weatherToday, FARMMAIN::kWeatherStorm);
}

// The maps 61 to 316 form one mine and 317 to 572 another, each with 256 floors numbered from 0.
TEST_F(MapCommandTest, MineFloors)
{
    struct Case {
        int32_t map;
        int32_t floor;
        int32_t target; // -1: nothing
    };
    // The target is the first map of the current mine plus the floor: from map 100, floor 5 gives
    // 61 + 5 = 66, and from map 400, floor 255 gives 317 + 255 = 572. The last map of a mine
    // refuses floor 1, yet map 316 still accepts floor 0 and leads back to 61.
    const Case cases[] = {
        {30, 1, -1}, {60, 1, -1}, {573, 1, -1},
        {316, 1, -1}, {572, 1, -1},     // the last floor of each mine has no next one
        {61, 256, -1}, {61, -1, -1},    // floors outside the mine
        {61, 1, 62}, {100, 5, 66}, {317, 1, 318}, {400, 255, 572}, {316, 0, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.map) + " " + std::to_string(c.floor));
        // This sets the current map, from which the command works out the mine. The lines it notes
        // are dropped by Journal, the places by hand.
        scene->ChangeMap(c.map, 0, 0, 1);
        scene->places.clear();
        const Lines journal = Journal("push " + std::to_string(c.floor) + "\ncall 355");
        if (c.target < 0) {
            // The request is noted even when it is refused; what must be missing is the map change
            // and the placement.
            EXPECT_EQ(journal, Lines{"mine floor " + std::to_string(c.floor)});
            EXPECT_TRUE(scene->places.empty());
            continue;
        }
        ASSERT_EQ(journal.size(), 5u);
        // rfind with position 0 tests only the start of the line, because the numbers after it are
        // not fixed.
        EXPECT_EQ(journal[1].rfind("mine entry ", 0), 0u);
        EXPECT_EQ(journal[2].rfind("map " + std::to_string(c.target) + " ", 0), 0u) << journal[2];
        ASSERT_EQ(scene->places.size(), 1u);
        const RecordingMapScene::Place& at = scene->places[0];
        EXPECT_EQ(at.object, 0);
        EXPECT_EQ(at.map, c.target);
        // The arrival cell is not fixed, so only its grid is checked: x is 24 plus a multiple of
        // 16, for example 40, and y is a multiple of 16.
        EXPECT_EQ((at.x - 24) % 16, 0);
        EXPECT_EQ(at.y % 16, 0);
        EXPECT_EQ(scene->GetCurrentMapId(), c.target);
    }
}

// Without a task all four commands push 0, so the script's stack has the same depth either way.
TEST_F(MapCommandTest, MainGameTaskValues)
{
    RunOnce("call 488\ncall 489\ncall 490\ncall 491\nend");
    EXPECT_EQ(Stack(), (::Stack{0, 0, 0, 0}));
    FakeMainGame task;
    // The flag is pushed as 0 or 1, so a stored 3 must come out as 1.
    task.eventFlag = 3;
    task.cellX = 12;
    task.cellY = 34;
    task.facing = 2;
    // Dropping the scene shows that these values come from the task alone.
    NoScene();
    RunOnce("call 488\ncall 489\ncall 490\ncall 491\nend");
    EXPECT_EQ(Stack(), (::Stack{1, 12, 34, 2}));
}

// The saved location and the scene's position differ on purpose, so the journal tells which one a
// command used: command 25 places the player at the saved 80, 96, while command 492 scrolls to the
// 48, 64 held by the scene.
TEST_F(MapCommandTest, PlayerPlacementNeedsTheMainGameTask)
{
    FARMMAIN::FarmMainData& d = game.Data();
    d.player.SetLocation({13, 80.0f, 96.0f, 1});
    scene->positions.push_back({0, {48, 64, 0, 13}});
    EXPECT_TRUE(Journal("call 25\ncall 492").empty());
    FakeMainGame task;
    scene->places.clear();
    EXPECT_EQ(Journal("call 25\ncall 492"), (Lines{"replace player", "place 0", "set scroll 48 64"}));
    EXPECT_EQ(scene->places, (std::vector<RecordingMapScene::Place>{{0, 13, 80, 96, 1}}));
    EXPECT_EQ(task.mapPositions, (std::vector<std::pair<int32_t, int32_t>>{{48, 64}}));
}

} // namespace
