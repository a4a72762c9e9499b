/*
 * Drives the field scene without a screen: a test loads small assembled scripts, starts a scene
 * with Begin, steps it frame by frame and reads the request code, the script stack and the record.
 * Run builds the map manager, so object builders and the record have to be prepared before Begin.
 * Derived fixtures add what some steps need, such as a conversation scene with a pad, or a
 * background task with an entry point for the change of day. Many of these are shared instances
 * that the destructors clear again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/playerarrival.h"
#include "game/field/scenetable.h"
#include "game/talk/cadvscene.h"
#include "render/fade/ctaskfade.h"
#include "rules/map/boyobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/runtime/crand.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/transferqueue.h"
#include "rules/runtime/watchwindow.h"
#include "rules/scenes/farmmain.h"
#include "scenedata/scenedatawriter.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "rules/script/scripttable.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"

using FARMMAIN::FarmMain;
using FARMMAIN::FarmMainData;
using FARMMAIN::MAP::FarmMainMapManager_Implement;
using FARMMAIN::MAP::MapObject;
using FARMMAIN::MAP::MapSceneStart;
namespace MAP = FARMMAIN::MAP;

namespace {

// An object of the table that counts the scripted-move stops it gets.
class StoppingObject : public MapObject {
public:
    // The counter may be null, for tests that need an object in the table but do not count its
    // stops.
    StoppingObject(MAP::MapManager* manager, int32_t map, int* stops)
        : MapObject(manager, MapPosition{map, 40, 40}), m_stops(stops)
    {
    }
    DisplayObject* CreateDisplayObject() override { return nullptr; }
    void StopEventMove() override
    {
        if (m_stops != nullptr) {
            ++*m_stops;
        }
    }

private:
    int* m_stops;
};

class FieldBodyTest : public ::testing::Test {
protected:
    // Every random draw is 0, so the scenes run the same way each time.
    FieldBodyTest() { SetRuntimeRandSource([] { return 0; }); }
    ~FieldBodyTest() override
    {
        // The scene goes first, while the builders and scripts it was made with are still set. An
        // empty script table and the default random source then keep this test's settings from
        // reaching the next one.
        scene.reset();
        FarmMainMapManager_Implement::ResetObjectBuilders();
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        SetRuntimeRandSource({});
    }

    // Scripts 0..count-1 end at once, but `script`, which yields `frames`
    // frames (through command 169) and then pushes 7.
    void LoadScripts(int count, int script, int frames)
    {
        std::vector<std::vector<uint8_t>> images;
        for (int n = 0; n < count; ++n) {
            std::string s;
            if (n == script) {
                for (int i = 0; i < frames; ++i) {
                    s += "call 169\n";
                }
                s += "push 7\n";
            }
            images.push_back(escript::AssembleImage(s + "end"));
        }
        const std::vector<uint8_t> file = escript::BuildDataFile(images);
        ScriptTable::Load(file.data(), file.size());
    }
    void Load(const std::string& source)
    {
        const std::vector<std::vector<uint8_t>> images{escript::AssembleImage(source)};
        const std::vector<uint8_t> file = escript::BuildDataFile(images);
        ScriptTable::Load(file.data(), file.size());
    }

    MAP::MapScene& Begin(int32_t kind)
    {
        MapSceneStart start;
        start.kind = kind;
        // A second call in one test constructs the new scene before the old one is destroyed. The
        // map manager is created only in Run, after that exchange.
        scene = std::make_unique<MAP::MapScene>(&Data(), start);
        EXPECT_EQ(scene->Run(), nullptr);
        return *scene;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            scene->Step();
        }
    }
    std::vector<int32_t> Stack()
    {
        std::vector<int32_t> out;
        for (uint32_t i = 0; i < Player().StackCount(); ++i) {
            out.push_back(Player().StackSlot(i));
        }
        return out;
    }
    FarmMainData& Data() { return *main->GetFarmMainData(); }
    FARMMAIN::cPlayerFarm& Player() { return main->GetPlayer(); }

    // Declared before the scene, which points into its data, and therefore destroyed after it.
    std::unique_ptr<FarmMain> main = std::make_unique<FarmMain>(std::make_unique<FarmMainData>());
    std::unique_ptr<MAP::MapScene> scene;
};

TEST_F(FieldBodyTest, ManagerExistsFromRunOn)
{
    scene = std::make_unique<MAP::MapScene>(&Data());
    EXPECT_EQ(scene->GetMapManager(), nullptr);
    scene->Run();
    ASSERT_NE(scene->GetMapManager(), nullptr);
    EXPECT_EQ(MAP::MapManager::GetInstance(), scene->GetMapManager());
    EXPECT_EQ(scene->GetMapManager()->GetMapScene(), scene.get());
}

TEST_F(FieldBodyTest, NewGameRunsItsScriptFrozenAndWithoutTheClock)
{
    // A new game starts script 1227, so the table needs 1228 entries. With two yields the script
    // is still running after two steps and pushes its 7 in the third, when the map thaws and the
    // clock appears.
    LoadScripts(1228, 1227, 2);
    MAP::MapScene& s = Begin(MapSceneStart::kNewGame);
    EXPECT_EQ(s.GetRequestCode(), MAP::kRequestScript);
    EXPECT_EQ(Player().GetState(), 1);
    EXPECT_TRUE(s.IsMapFrozen());
    EXPECT_EQ(s.GetClockWindow(), nullptr);
    // A new game begins as if the player had gone to bed on map 30 at 6, which is the bed record
    // that a later change of day reads.
    const FARMMAIN::RememberedMap& bed = main->GetRememberedMap();
    EXPECT_EQ(bed.flag, 1);
    EXPECT_EQ(bed.mapId, 30);
    EXPECT_EQ(bed.hour, 6);

    Frames(2);
    EXPECT_TRUE(s.IsMapFrozen());
    EXPECT_EQ(s.GetClockWindow(), nullptr);
    Frames(1);
    EXPECT_EQ(Stack(), std::vector<int32_t>{7});
    EXPECT_EQ(s.GetRequestCode(), MAP::kRequestIdle);
    EXPECT_FALSE(s.IsMapFrozen());
    ASSERT_NE(s.GetClockWindow(), nullptr);
    // Shown at once at the script's end.
    EXPECT_EQ(s.GetClockWindow()->GetState(), CommonWindow::kOpen);
}

TEST_F(FieldBodyTest, NormalStartShowsTheClockAndFadesInFromWhite)
{
    MAP::MapScene& s = Begin(MapSceneStart::kNormal);
    EXPECT_EQ(s.GetRequestCode(), MAP::kRequestIdle);
    EXPECT_FALSE(s.IsMapFrozen());
    ASSERT_NE(s.GetClockWindow(), nullptr);
    EXPECT_EQ(s.GetClockWindow()->GetState(), CommonWindow::kOpening);
    const HardwareFade::State* fade = s.GetHardwareFade();
    ASSERT_NE(fade, nullptr);
    // A fade in counts its progress down.
    EXPECT_EQ(fade->speed, -2185);
    EXPECT_EQ(fade->mode, HardwareFade::kModeWhite);
    EXPECT_TRUE(fade->mosaic);
}

TEST_F(FieldBodyTest, ClockWindowNeedsItsFlagAndNoEventLock)
{
    // Each pass fails just one condition: first the flag is off with no lock, then the flag is on
    // but locked. The window exists in both and only stays closed.
    for (const auto& [enabled, lock] : {std::pair{false, 0}, {true, 1}}) {
        Data().clockWindowEnabled = enabled;
        Data().eventLock = static_cast<uint8_t>(lock);
        MAP::MapScene& s = Begin(MapSceneStart::kNormal);
        ASSERT_NE(s.GetClockWindow(), nullptr);
        EXPECT_EQ(s.GetClockWindow()->GetState(), CommonWindow::kClosed);
    }
}

TEST_F(FieldBodyTest, WatchWeekdayOfTheFirstDay)
{
    // With year, season and day all 0, the watch must show the glyph six places after Sunday's.
    Data().calendar.yearLow = 0;
    Data().calendar.season = 0;
    Data().calendar.day = 0;
    MAP::MapScene& s = Begin(MapSceneStart::kNormal);
    ASSERT_NE(s.GetClockWindow(), nullptr);
    EXPECT_EQ(s.GetClockWindow()->GetClock().groupB.glyphs[2], MAP::WatchWindow::kGlyphSunday + 6);
}

TEST_F(FieldBodyTest, IdleFieldHoldsWhileTheScreenFadeRuns)
{
    Begin(MapSceneStart::kNormal);
    Data().calendar.hour = 10;
    Data().calendar.minute = 0;
    pel::CTaskFade fade;
    // 60 frames would be two clock minutes at 25 frames each, so a minute still at 0 shows that
    // the field is held.
    fade.StartTransitionOut(0, 2);
    ASSERT_FALSE(fade.IsDone());
    Frames(60);
    EXPECT_EQ(Data().calendar.minute, 0);
    // Once the fade is done the clock runs: a minute every 25 frames.
    for (int i = 0; i < 30; ++i) {
        // The fade moves on by calls and not by elapsed time, so 30 updates of 0 seconds are
        // enough to finish it.
        fade.Update(0.0f);
    }
    ASSERT_TRUE(fade.IsDone());
    Frames(50);
    EXPECT_EQ(Data().calendar.minute, 2);
}

TEST_F(FieldBodyTest, QueuedScriptRunsOnWithoutAnUnfreeze)
{
    LoadScripts(3, 1, 1);
    int stops = 0;
    // The builder has to be in place before Begin, since the object table is filled when Run makes
    // the manager.
    FarmMainMapManager_Implement::SetObjectBuilder(5, [&stops](FarmMainMapManager_Implement& m, FarmMainData&) {
        return std::unique_ptr<MapObject>(std::make_unique<StoppingObject>(&m, 30, &stops));
    });
    MAP::MapScene& s = Begin(MapSceneStart::kNormal);
    s.StartScript(1, 0);
    Frames(1);
    // Script 1 is in its single yield here. On the next step it ends and script 2 follows at once
    // with parameter 9, so the map never thaws in between and no object is told to stop. The one
    // stop comes when script 2 ends with nothing queued.
    main->QueueScript({2, 9}, 1);
    Frames(1);
    // Script 1 ended and script 2 began in the same step.
    EXPECT_EQ(Player().GetState(), 1);
    EXPECT_EQ(Player().GetStartParam(), 9);
    EXPECT_TRUE(s.IsMapFrozen());
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(s.GetRequestCode(), MAP::kRequestScript);
    Frames(1);
    EXPECT_EQ(s.GetRequestCode(), MAP::kRequestIdle);
    EXPECT_FALSE(s.IsMapFrozen());
    EXPECT_EQ(stops, 1);
}

TEST_F(FieldBodyTest, IdleFieldStartsTheFirstQueuedScript)
{
    LoadScripts(3, 1, 1);
    MAP::MapScene& s = Begin(MapSceneStart::kNormal);
    // The last argument decides the order, not the time of queuing: the script at 0 starts before
    // the one at 2, which parameter 3 confirms. Script 1 yields one frame, so it is still running
    // when checked.
    main->QueueScript({2, 4}, 2);
    main->QueueScript({1, 3}, 0);
    Frames(1);
    EXPECT_EQ(s.GetRequestCode(), MAP::kRequestScript);
    EXPECT_EQ(Player().GetStartParam(), 3);
    EXPECT_TRUE(s.IsMapFrozen());
}

TEST_F(FieldBodyTest, WaitFramesCountsSixteenBits)
{
    LoadScripts(1, 0, 0);
    MAP::MapScene& s = Begin(MapSceneStart::kNormal);
    s.WaitFrames(1);
    Frames(1);
    EXPECT_EQ(s.GetRequestCode(), MAP::kRequestScript);

    // The counter is lowered before it is compared with 0, so a wait of 0 wraps around: after
    // 65535 steps it stands at 1, and step 65536 ends the wait. A wait of 1 ends in a single step.
    s.WaitFrames(0);
    Frames(65535);
    EXPECT_EQ(s.GetRequestCode(), MAP::kRequestWaitFrames);
    EXPECT_EQ(s.GetWaitCounter(), 1);
    Frames(1);
    EXPECT_EQ(s.GetRequestCode(), MAP::kRequestScript);
}

TEST_F(FieldBodyTest, GeneratorFromAStepIsHandedOutAndTheScriptGoesOn)
{
    Load("call 181\npush 7\nend");
    MAP::MapScene& s = Begin(MapSceneStart::kNormal);
    s.StartScript(0, 0);
    // Command 181 makes the step return a scene for the caller to run, and the script waits
    // meanwhile. The next step only switches back to the script, and the one after it runs on and
    // pushes 7, so the stack stays empty for two steps.
    std::unique_ptr<SceneGenerator> handed = s.Step();
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(s.GetRequestCode(), MAP::kRequestSubScene);
    // The caller destroys it unrun.
    handed.reset();
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(s.Step(), nullptr);
    EXPECT_EQ(s.GetRequestCode(), MAP::kRequestScript);
    EXPECT_TRUE(Stack().empty());
    s.Step();
    EXPECT_EQ(Stack(), std::vector<int32_t>{7});
    EXPECT_EQ(s.GetRequestCode(), MAP::kRequestIdle);
}

TEST_F(FieldBodyTest, ScrollWaitEndsForATargetBeyondTheMap)
{
    // Both targets are far past what the scroll position can reach, and it stops near 32767. The
    // wait has to accept that as the end, or the script would never push its 7.
    Load("push 2000000000\npush 2000000000\npush 1000\ncall 26\ncall 27\npush 7\nend");
    MAP::MapScene& s = Begin(MapSceneStart::kNormal);
    s.StartScript(0, 0);
    int frames = 0;
    // The limit turns a wait that never ends into a failed check.
    while (s.GetRequestCode() != MAP::kRequestIdle && frames < 200) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(Stack(), std::vector<int32_t>{7});
    EXPECT_LT(frames, 200);
    EXPECT_NEAR(s.GetMapManager()->GetScrollX(), 32767, 1);
    EXPECT_NEAR(s.GetMapManager()->GetScrollY(), 32767, 1);
}

TEST_F(FieldBodyTest, PromptWaitEndsUnansweredWithoutAConversationScene)
{
    // No conversation scene exists in this fixture, so nobody can answer. The prompt must finish
    // by itself and push nothing, which leaves only the 7 from the script.
    Load("call 34\n.string \"Go?\"\npush 0\ncall 289\npush 7\nend");
    MAP::MapScene& s = Begin(MapSceneStart::kNormal);
    s.StartScript(0, 0);
    for (int i = 0; i < 20 && s.GetRequestCode() != MAP::kRequestIdle; ++i) {
        Frames(1);
    }
    EXPECT_EQ(s.GetRequestCode(), MAP::kRequestIdle);
    EXPECT_EQ(Stack(), std::vector<int32_t>{7}) << "no answer pushed";
}

TEST_F(FieldBodyTest, DisplayOffFillsAreBounded)
{
    MAP::MapScene& s = Begin(MapSceneStart::kNormal);
    s.ScreenFade(0, 0, true, false);
    Frames(1);
    ASSERT_TRUE(s.IsDisplayOff());
    // Steps with the display off keep adding transfers and nothing here empties the queue, so
    // after 5000 steps the count has to rest at the capacity.
    Frames(5000);
    EXPECT_EQ(s.GetPendingTransferCount(), kTransferQueueCapacity);
}

// The conversation scene and pad 0, with buttons 10 and 11 on their own
// pad bits.
class AnswerTest : public FieldBodyTest {
protected:
    AnswerTest()
    {
        // The bindings are set before the pad is created, and the destructor takes them down in
        // the opposite order.
        pel::SetButtonBindingSource({[](int n) { return n == 10 ? 0x100u : n == 11 ? 0x200u : 0u; },
                                     [](int) { return uint8_t{0}; }});
        peripheral = std::make_unique<pel::CPeripheral>();
    }
    ~AnswerTest() override
    {
        peripheral.reset();
        pel::SetButtonBindingSource({});
    }
    void Press(uint32_t bits) { peripheral->GetPadState(0)->SetState(0, bits, bits, 0, 0); }

    CAdvScene adv;
    std::unique_ptr<pel::CPeripheral> peripheral;
};

TEST_F(AnswerTest, PromptEndsOnAnAnsweredFlagWithItsButton)
{
    struct Case {
        const char* name;
        bool a;
        bool b;
        uint32_t buttons;
        std::vector<int32_t> stack;
    };
    // An answer counts only when its flag and its own button come together: A with button 10
    // pushes 5, B with button 11 pushes 4. If both pairs match, B wins with 4. Any other mix
    // pushes nothing and the prompt goes on waiting.
    const Case cases[] = {
        {"A with button 10", true, false, 0x100, {5}},
        {"B with button 11", false, true, 0x200, {4}},
        {"both, both buttons", true, true, 0x300, {4}},
        {"A with button 11", true, false, 0x200, {}},
        {"B with button 10", false, true, 0x100, {}},
        {"button without answer", false, false, 0x300, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("call 34\n.string \"Go?\"\npush 0\ncall 289\nend");
        MAP::MapScene& s = Begin(MapSceneStart::kNormal);
        // The conversation scene is shared by all cases, so the flags and buttons of the previous
        // one are cleared before the script starts.
        adv.SetAnswerFlags(false, false);
        Press(0);
        s.StartScript(0, 0);
        // The conversation opens over its frames before the prompt.
        for (int i = 0; i < 40 && s.GetRequestCode() != MAP::kRequestPrintForAnswer; ++i) {
            // The conversation is updated by hand before each step, because the scene does not
            // reach the prompt until it has opened. The loop stops after 40 frames and the
            // assertion below reports a prompt that never came.
            adv.Update(1.0f / 60.0f);
            Frames(1);
        }
        ASSERT_EQ(s.GetRequestCode(), MAP::kRequestPrintForAnswer);
        adv.SetAnswerFlags(c.a, c.b);
        Press(c.buttons);
        Frames(1);
        EXPECT_EQ(Stack(), c.stack);
        EXPECT_EQ(s.GetRequestCode() == MAP::kRequestPrintForAnswer, c.stack.empty());
    }
}

// An archive held in memory, registered with the archive manager.
class MemoryArc : public pel::CArc {
public:
    explicit MemoryArc(std::vector<uint8_t> block) : m_block(std::move(block))
    {
        // The table points into m_block, so the bytes have to be moved into the member first and
        // stay there as long as the archive.
        m_table = m_block.data();
        m_tableSize = m_block.size();
        if (!CreateObjects(m_block.data(), m_block.size(), false)) {
            m_table = nullptr;
        }
        pel::CArcMng::GetInstance()->AddArc(this);
    }
    // m_block is destroyed before the base class destructor runs, so the pointer into it is
    // cleared here and the base does not see freed memory.
    ~MemoryArc() override { m_table = nullptr; }

private:
    std::vector<uint8_t> m_block;
};

// A background task whose stage's scene data holds entry point 41.
class EntryBg : public CTaskBG {
public:
    EntryBg()
    {
        // The archive manager is created only if no earlier test has done so, and it is left in
        // place afterwards.
        if (pel::CArcMng::GetInstance() == nullptr) {
            pel::CreateArcMng();
        }
        namespace sw = pel::scenew;
        sw::Trigger t;
        t.eventId = 41;
        t.arrival = {12.5f, 1.0f, -30.0f};
        t.arrivalKind = 2;
        t.arrivalYawDegrees = 90;
        pel::tools::ArcBuilder b;
        EXPECT_TRUE(b.AddData(SceneTable::kFileName, 0, sw::SceneTable({{"Farm", "farm.bin", "", "farm", 0}})));
        EXPECT_TRUE(b.AddData("farm.bin", 0,
                              sw::SceneData({sw::Chunk{"AREA", {sw::Value(sw::AreaPayload(t))}, std::nullopt}})));
        // Building follows the order of lookup: the scene table names farm.bin, and that file
        // holds the area with the trigger. The task becomes the shared instance only after the
        // archive is registered.
        m_arc = std::make_unique<MemoryArc>(b.Build());
        EXPECT_TRUE(m_arc->IsLoaded());
        // Reads the entry point back through the normal lookup, so a test can compare the player's
        // yaw with the converted value and not with the 90 degrees written above.
        EXPECT_TRUE(FindEntryPoint(41, &arrival, nullptr, 0));
        SetInstance(this);
    }
    ~EntryBg() override { SetInstance(nullptr); }
    scenedata::Pose arrival;

private:
    std::unique_ptr<MemoryArc> m_arc;
};

class DayMainGame : public CTaskMainGame {
public:
    DayMainGame() { SetInstance(this); }
    ~DayMainGame() override { SetInstance(nullptr); }
    // Counts the calls and does nothing else, so a test can tell that a day change resets the main
    // game exactly once.
    void ResetForNewDay() override { ++resets; }
    int resets = 0;
};

class DayChangeTest : public FieldBodyTest {
protected:
    DayChangeTest()
    {
        // Stamina is low and fatigue is high, which leaves room for a night's sleep to show in
        // both.
        Data().player.stamina = 10;
        Data().player.SetFatigue(50);
    }
};

TEST_F(DayChangeTest, SleepRecoveryByBedHour)
{
    struct Case {
        uint8_t flag;
        int32_t hour;
        int32_t stamina;
        int32_t fatigue;
    };
    // Recovery comes to 7 stamina and 2 fatigue for each hour until 6. From 22 that is 8 hours, 56
    // and 16; from 2 it is 4 hours, 28 and 8. With flag 0 the hour does not matter: stamina stays
    // and fatigue drops by 1.
    const Case cases[] = {{1, 22, 10 + 56, 50 - 16}, {1, 2, 10 + 28, 50 - 8}, {0, 22, 10, 50 - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        // The day change of the previous case altered both values, so each case sets them again.
        Data().player.stamina = 10;
        Data().player.SetFatigue(50);
        main->SetRememberedMap({c.flag, 30, c.hour, 0});
        MAP::MapScene& s = Begin(MapSceneStart::kNormal);
        s.AdvanceDay();
        EXPECT_EQ(Data().player.GetStamina(), c.stamina);
        EXPECT_EQ(Data().player.GetFatiguePercent(), c.fatigue);
    }
}

TEST_F(DayChangeTest, RebuildsTheManagerAndKeepsTheFreeze)
{
    MAP::MapScene& s = Begin(MapSceneStart::kNormal);
    Data().weatherToday = FARMMAIN::kWeatherSunny;
    Data().weatherTomorrow = FARMMAIN::kWeatherRain;
    // The day change builds a new manager, which would start without this freeze unless the scene
    // carried it over. The second day change below checks the other direction: an unfrozen map
    // must not come back frozen.
    s.GetMapManager()->Freeze();
    s.AdvanceDay();
    // The record rolled over once.
    EXPECT_EQ(Data().weatherToday, FARMMAIN::kWeatherRain);
    ASSERT_NE(s.GetMapManager(), nullptr);
    EXPECT_TRUE(s.IsMapFrozen());
    EXPECT_EQ(MAP::MapManager::GetInstance(), s.GetMapManager());
    s.GetMapManager()->Unfreeze();
    s.AdvanceDay();
    EXPECT_FALSE(s.IsMapFrozen());
}

TEST_F(DayChangeTest, MorningPlacesThePlayerAndSendsTheHorseHome)
{
    EntryBg bg;
    DayMainGame game;
    // The player's character can be spawned only with a character manager, so it exists before the
    // day change rebuilds the map.
    CCharaMng::Create();
    // The test object for slot 58 starts on map 5, so finding it on map 2 at (530, 162) proves
    // that the morning moved it.
    FarmMainMapManager_Implement::SetObjectBuilder(58, [](FarmMainMapManager_Implement& m, FarmMainData&) {
        return std::unique_ptr<MapObject>(std::make_unique<StoppingObject>(&m, 5, nullptr));
    });
    MAP::MapScene& s = Begin(MapSceneStart::kNormal);
    s.AdvanceDay();
    // The twin the new day's map object spawned.
    ASSERT_NE(GetActivePlayer(), nullptr);
    CPlayer& player = *GetActivePlayer();
    EXPECT_FLOAT_EQ(player.GetPosition().x, 12.5f);
    EXPECT_FLOAT_EQ(player.GetPosition().z, -30.0f);
    EXPECT_FLOAT_EQ(player.GetYaw(), bg.arrival.yaw);
    EXPECT_FLOAT_EQ(game.GetStoredPlayerPosition().x, 12.5f);
    EXPECT_EQ(game.resets, 1);
    MapObject* horse = s.GetMapManager()->GetObject(58);
    ASSERT_NE(horse, nullptr);
    EXPECT_EQ(horse->GetMapId(), 2);
    EXPECT_EQ(horse->GetPixelX(), 530);
    EXPECT_EQ(horse->GetPixelY(), 162);
    delete CCharaMng::GetInstance();
}

TEST_F(DayChangeTest, CurrentMapIsTheOneTheManagerMovedTheRecordTo)
{
    EntryBg bg;
    DayMainGame game;
    // The record says map 30, but the manager ends up on map 2 and moves the record there. Later
    // calls on the current map have to follow the manager, or the object placed below would land
    // on map 30.
    SetPlayerPosition(1.0f, 0.0f, 2.0f, 0.0f, 0);
    Data().player.location.mapId = 30;
    MAP::MapScene& s = Begin(MapSceneStart::kNormal);
    ClearPlayerPosition();
    // No stage is loaded, which the manager takes as the farm.
    ASSERT_EQ(s.GetMapManager()->GetMapId(), 2);
    EXPECT_EQ(s.GetCurrentMapId(), 2);
    s.PlaceObjectOnCurrentMap(0, 40, 48, 0);
    EXPECT_EQ(s.GetObjectMap(0), 2);
    EXPECT_EQ(s.GetObjectX(0), 40);
}

TEST_F(DayChangeTest, WithoutTheMorningEntryPointThePlayerKeepsItsPlace)
{
    struct NoEntryBg : CTaskBG {
        // This task is given no scene data, so the search for the morning entry point fails.
        NoEntryBg() { SetInstance(this); }
        ~NoEntryBg() override { SetInstance(nullptr); }
    } bg;
    DayMainGame game;
    scenedata::Pose stored;
    // The stored position (7, 9) differs from the live one set below, (20, -40), so an overwrite
    // of either by the other would be seen.
    stored.x = 7.0f;
    stored.z = 9.0f;
    game.SetStoredPlayerPosition(stored);
    CCharaMng::Create();
    MAP::MapScene& s = Begin(MapSceneStart::kNormal);
    // The new day's map rebuilds the twin where the player was left.
    SetPlayerPosition(20.0f, 0.0f, -40.0f, 1.5f, 0);
    s.AdvanceDay();
    ClearPlayerPosition();
    ASSERT_NE(GetActivePlayer(), nullptr);
    CPlayer& player = *GetActivePlayer();
    EXPECT_FLOAT_EQ(player.GetPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(player.GetPosition().z, -40.0f);
    EXPECT_FLOAT_EQ(player.GetYaw(), 1.5f);
    EXPECT_FLOAT_EQ(game.GetStoredPlayerPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(game.GetStoredPlayerPosition().z, 9.0f);
    // The new day still resets the main game once, even though no entry point was found.
    EXPECT_EQ(game.resets, 1);
    delete CCharaMng::GetInstance();
}

} // namespace
