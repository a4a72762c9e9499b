/*
 * Checks the map clock: how frames become minutes and hours, what holds it, what each new hour
 * sets off, and how skipping time differs from running it. Most tests set the time one minute
 * before the hour of interest, build the manager and run 25 frames, which is one game minute.
 * Effects are read from the calendar record, the fake player's answers, the fake main game's fades
 * and songs, and the main scene's script queues.
 */
#include <gtest/gtest.h>

#include "game/chara/spawnplayer.h"
#include "managerfixture.h"
#include "rules/map/boyobject.h"
#include "rules/runtime/keyrecord.h"

using namespace managertest;
using FARMMAIN::CalendarRecord;
using FARMMAIN::MAP::ClockTime;

namespace {

// Sets up the character manager and the main game instance before a test builds the map manager.
// The player pointer stays null until a test fetches the active player after Build.
class ClockTest : public ManagerTest {
protected:
    ClockTest()
    {
        CCharaMng::Create();
        CTaskMainGame::SetInstance(&mainGame);
    }
    ~ClockTest() override
    {
        delete CCharaMng::GetInstance();
        CTaskMainGame::SetInstance(nullptr);
    }

    FakePlayer* player = nullptr;
    FakeMainGame mainGame;
};

} // namespace

TEST_F(ClockTest, MinuteEveryTwentyFiveFramesHourEveryFifteenHundred)
{
    SetTime(10, 0);
    Build();
    Frames(24);
    EXPECT_EQ(data.calendar.minute, 0);
    EXPECT_EQ(manager->GetClock().GetFrameCount(), 24);
    Frames(1);
    EXPECT_EQ(data.calendar.minute, 1);
    // An hour is 60 * 25 = 1500 frames and the first minute has used 25 of them.
    Frames(1500 - 25);
    EXPECT_EQ(data.calendar.hour, 11);
    EXPECT_EQ(data.calendar.minute, 0);
}

TEST_F(ClockTest, TickCarriesIntoTheYear)
{
    // The low year part runs from 0 to 6 and then carries into the high part, so 6/3 becomes 0/4.
    // At 6/29 the low part still wraps but the high part stays at 29.
    const struct {
        int32_t low, high;
        int32_t wantLow, wantHigh;
    } years[] = {{2, 5, 3, 5}, {6, 3, 0, 4}, {6, 29, 0, 29}};
    for (const auto& y : years) {
        // This is the last minute of the last day of the last season, with season and day counted
        // from 0, so a single minute carries through every field.
        data.calendar = CalendarRecord{y.low, y.high, 3, 29, 23, 59};
        Build();
        Frames(24);
        // The tick answers true only on the frame that completes a minute, here the 25th.
        EXPECT_TRUE(manager->TickFrame());
        const CalendarRecord& c = data.calendar;
        EXPECT_EQ(c.hour, 0);
        EXPECT_EQ(c.minute, 0);
        EXPECT_EQ(c.season, 0);
        EXPECT_EQ(c.day, 0);
        EXPECT_EQ(c.yearLow, y.wantLow) << y.low << "/" << y.high;
        EXPECT_EQ(c.yearHigh, y.wantHigh) << y.low << "/" << y.high;
        EXPECT_FALSE(manager->TickFrame()) << "the counter starts again";
    }
}

TEST_F(ClockTest, HeldClockKeepsItsFrameCounter)
{
    enum Hold { kFrozen, kTimeStop, kTimeless };
    for (Hold hold : {kFrozen, kTimeStop, kTimeless}) {
        SetTime(10, 30);
        // The second pass leaves the event lock set; without this reset it would hold the clock in
        // the third pass and hide what the timeless map does.
        data.eventLock = 0;
        Build();
        Frames(10);
        switch (hold) {
        case kFrozen: manager->Freeze(); break;
        case kTimeStop: data.eventLock = 1; break;
        case kTimeless: SetTimeless(true); break;
        }
        // Running on from 10, 60 more frames would pass two minutes, so an unchanged minute and
        // counter show a real hold.
        Frames(60);
        EXPECT_EQ(data.calendar.minute, 30) << hold;
        EXPECT_EQ(manager->GetClock().GetFrameCount(), 10) << hold;
        // The event lock holds the clock without having to be reported as a stopped clock, so that
        // case is exempt.
        EXPECT_TRUE(manager->IsClockStopped() || hold == kTimeStop) << hold;
        SetTimeless(false);
    }
}

TEST_F(ClockTest, MorningWithFullFatigueSpendsAndShowsNothing)
{
    charatest::MakePlayersAs<FakePlayer>(CCharaMng::GetInstance());
    data.player.fatigue = 200;
    SetTime(5, 59);
    Build();
    // The twin of the player's map object.
    player = charatest::ActivePlayerAs<FakePlayer>();
    ASSERT_NE(player, nullptr);
    Frames(25);
    ASSERT_EQ(data.calendar.hour, 6);
    // The player is asked once as the clock reaches 6:00. An answer of true means no fade and no
    // message.
    EXPECT_EQ(player->answers, std::vector<bool>{true});
    EXPECT_TRUE(mainGame.fades.empty());
    EXPECT_TRUE(main.GetScriptQueue(2).empty());
}

TEST_F(ClockTest, MorningWithoutAChangeFadesAndQueuesTheMessage)
{
    charatest::MakePlayersAs<FakePlayer>(CCharaMng::GetInstance());
    SetTime(5, 59);
    Build();
    // The twin of the player's map object.
    player = charatest::ActivePlayerAs<FakePlayer>();
    ASSERT_NE(player, nullptr);
    Frames(25);
    // An answer of false leads to one fade and message 1447 on queue 2, and the fatigue reads 10
    // percent afterwards.
    EXPECT_EQ(player->answers, std::vector<bool>{false});
    EXPECT_EQ(mainGame.fades, std::vector<float>{1.0f});
    EXPECT_EQ(main.GetScriptQueue(2), (std::vector<FARMMAIN::ScriptQueueEntry>{{1447, 0}}));
    EXPECT_EQ(data.player.GetFatiguePercent(), 10);
}

TEST_F(ClockTest, DuringATripTheManagerQueuesNoScriptOfItsOwn)
{
    charatest::MakePlayersAs<FakePlayer>(CCharaMng::GetInstance());
    SetTime(5, 59);
    Build();
    player = charatest::ActivePlayerAs<FakePlayer>();
    ASSERT_NE(player, nullptr);
    // While a travel action runs, the manager drops its own messages, both the one for 6:00 and a
    // direct ShowMessage. QueueEventScript is not held back, and ShowMessage works again once
    // another action has replaced the travel.
    player->RequestAction(&CPlayer::ArriveAction);
    ASSERT_TRUE(player->IsTravelActionRunning());
    Frames(25);
    ASSERT_EQ(data.calendar.hour, 6);
    EXPECT_TRUE(main.GetScriptQueue(2).empty()) << "no morning message";
    manager->ShowMessage({1447, 0}, 2);
    EXPECT_TRUE(main.GetScriptQueue(2).empty());
    // The player's own requests still go.
    manager->QueueEventScript({1457, 0}, 0);
    EXPECT_EQ(main.GetScriptQueue(0), (std::vector<FARMMAIN::ScriptQueueEntry>{{1457, 0}}));
    player->RequestAction(&CPlayer::EventMoveAction);
    ASSERT_FALSE(player->IsTravelActionRunning());
    manager->ShowMessage({1447, 0}, 2);
    EXPECT_EQ(main.GetScriptQueue(2), (std::vector<FARMMAIN::ScriptQueueEntry>{{1447, 0}}));
}

TEST_F(ClockTest, AreaMusicHandsTheSongIdItself)
{
    data.weatherToday = FARMMAIN::kWeatherSunny;
    SetTime(19, 59);
    Build(2);
    Frames(25);
    ASSERT_EQ(data.calendar.hour, 20);
    EXPECT_EQ(mainGame.songs, std::vector<int32_t>{16}) << "the farm at night";

    SetTime(10, 0);
    mainGame.songs.clear();
    // The hour change gave song 16 at 20:00 on map 2; here the map change itself picks the song,
    // with the time set back to 10:00.
    manager->ChangeMap({5, 100.0f, 100.0f, 0}, true);
    EXPECT_EQ(mainGame.songs, std::vector<int32_t>{15}) << "a map by day";
}

TEST_F(ClockTest, NightHoursAddFatigue)
{
    charatest::MakePlayersAs<FakePlayer>(CCharaMng::GetInstance());
    const struct {
        int hour;
        int percent;
    } hours[] = {{0, 3}, {2, 4}, {4, 4}, {12, 0}};
    for (const auto& h : hours) {
        data.player.fatigue = 0;
        // Adding 23 modulo 24 gives the hour before without going negative: hour 0 starts from
        // 23:59 and hour 2 from 1:59.
        SetTime((h.hour + 23) % 24, 59);
        Build();
        // The twin of the player's map object.
        player = charatest::ActivePlayerAs<FakePlayer>();
        ASSERT_NE(player, nullptr);
        Frames(25);
        EXPECT_EQ(data.player.GetFatiguePercent(), h.percent) << h.hour;
    }
    EXPECT_TRUE(main.GetScriptQueue(2).empty());
}

TEST_F(ClockTest, TimelessMapStepsOnlyItsOwnObjectsAndEvents)
{
    // Place hands out a reference to a pointer that is read only after Build, so keep it as a
    // reference; a copy taken here would miss the object. The second argument is the object's map:
    // 30 is the current one, 7 is elsewhere.
    CountingObject*& here = Place(5, 30);
    CountingObject*& away = Place(6, 7);
    CountingObject*& event = Place(7, 7);
    Build();
    // This object is on another map too, and steps on the timeless map only because it is under
    // event control.
    event->BeginEventControl();
    SetTimeless(true);
    Frames(3);
    EXPECT_EQ(here->steps.size(), 3u);
    EXPECT_TRUE(away->steps.empty());
    ASSERT_EQ(event->steps.size(), 3u);
    EXPECT_TRUE(event->steps[0].eventControlled);
    SetTimeless(false);
    Frames(1);
    EXPECT_EQ(away->steps.size(), 1u) << "elsewhere every object steps";
}

TEST_F(ClockTest, UpdateHandsTheKeysAndTheMinute)
{
    CountingObject*& object = Place(3, 30);
    Build();
    const KeyRecord record;
    const MapObjectContext keys{&record, false};
    for (int i = 0; i < 25; ++i) {
        manager->Update(&keys);
    }
    ASSERT_EQ(object->steps.size(), 25u);
    EXPECT_TRUE(object->steps[0].keys);
    // Index 23 is the 24th update and index 24 the 25th, the one that completes the minute.
    EXPECT_FALSE(object->steps[23].minutePassed);
    EXPECT_TRUE(object->steps[24].minutePassed);
}

TEST_F(ClockTest, SkipToTheTimeShownRunsAWholeDay)
{
    SetTime(9, 15);
    Build();
    // A target equal to the current time is not an empty skip: the clock runs round once, from day
    // 1 to day 2.
    manager->SkipTime({9, 15}, false);
    EXPECT_EQ(data.calendar.day, 2);
    EXPECT_EQ(data.calendar.hour, 9);
    EXPECT_EQ(data.calendar.minute, 15);
}

TEST_F(ClockTest, SkipSharesTheFrameCounter)
{
    CountingObject*& listed = Place(28, 30);
    CountingObject*& unlisted = Place(5, 30);
    SetTime(9, 0);
    Build();
    // These frames leave the counter at 10, so the skip needs only 15 more to finish the first
    // minute. The steps recorded so far are cleared so that just those of the skip are counted.
    Frames(10);
    listed->steps.clear();
    unlisted->steps.clear();
    manager->SkipTime({9, 2}, false);
    ASSERT_GE(listed->steps.size(), 15u);
    for (int i = 0; i < 14; ++i) {
        EXPECT_FALSE(listed->steps[i].minutePassed) << i;
        EXPECT_TRUE(listed->steps[i].fastForward) << i;
        EXPECT_FALSE(listed->steps[i].keys) << i;
    }
    EXPECT_TRUE(listed->steps[14].minutePassed);
    // Getting from 9:00 to 9:02 takes 14 frames and the one that ends the first minute, then 24
    // and the one that ends the second, 40 in all.
    EXPECT_EQ(listed->steps.size(), 14u + 1 + 24 + 1);
    EXPECT_FALSE(listed->IsFastForward());
    // Object 28 is stepped during a skip and object 5 is not, although both are on the current
    // map.
    EXPECT_TRUE(unlisted->steps.empty());
    EXPECT_EQ(manager->GetClock().GetFrameCount(), 0);
}

TEST_F(ClockTest, SkipFiresNoHourTriggerAndKeepsTheFreeze)
{
    charatest::MakePlayersAs<FakePlayer>(CCharaMng::GetInstance());
    SetTime(5, 0);
    Build();
    // The twin of the player's map object.
    player = charatest::ActivePlayerAs<FakePlayer>();
    ASSERT_NE(player, nullptr);
    manager->Freeze();
    // The skip moves the clock although the manager is frozen, and passes 6:00 without asking the
    // player or queueing the morning message. The freeze and the event control are still in place
    // afterwards.
    manager->SkipTime({7, 0}, true);
    EXPECT_EQ(data.calendar.hour, 7);
    EXPECT_TRUE(player->answers.empty());
    EXPECT_TRUE(main.GetScriptQueue(2).empty());
    EXPECT_TRUE(manager->IsFrozen());
    EXPECT_TRUE(manager->GetObject(0)->IsEventControlled());
}

TEST_F(ClockTest, SkipRefusesTimesOffTheClock)
{
    SetTime(9, 0);
    Build();
    manager->Freeze();
    // Each entry has one part out of range, and a refused skip must leave time, day and freeze as
    // they were.
    for (ClockTime t : {ClockTime{25, 0}, ClockTime{-1, 0}, ClockTime{3, 60}, ClockTime{3, -1}}) {
        manager->SkipTime(t, false);
        EXPECT_EQ(data.calendar.hour, 9);
        EXPECT_EQ(data.calendar.minute, 0);
        EXPECT_EQ(data.calendar.day, 1);
    }
    EXPECT_TRUE(manager->IsFrozen());
}

TEST_F(ClockTest, TimeBandsByHour)
{
    // Bands are six hours long and band 0 starts at 6:00, so the hours before 6 belong to band 3.
    // The rows test the first and last hour of each band.
    const struct {
        int hour;
        int band;
    } bands[] = {{0, 3}, {5, 3}, {6, 0}, {11, 0}, {12, 1}, {17, 1}, {18, 2}, {23, 2}};
    for (const auto& b : bands) {
        EXPECT_EQ(FARMMAIN::MAP::TimeBandOf(b.hour), b.band) << b.hour;
    }
    SetTime(11, 59);
    Build();
    EXPECT_EQ(manager->GetTimeBand(), 0);
    manager->SkipTime({12, 0}, false);
    EXPECT_EQ(manager->GetTimeBand(), 1);
}
