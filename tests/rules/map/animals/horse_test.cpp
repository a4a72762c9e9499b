/*
 * Checks one horse through riding, pushing, brushing, the walk home at night, the whistle and its
 * display twin. The tests build a HorseObject over an AnimalRecord they own, call an action, let
 * frames pass with Update where needed, and read the result from both. What has to outlast the
 * object, such as the position, lives in the record, so the record is declared before the horse
 * and destroyed after it. The fixture's game and manager exist before either of them.
 */
#include <gtest/gtest.h>

#include "rules/map/animals/animalsfixture.h"
#include "rules/map/horseobject.h"

namespace {

using animalstest::AnimalManager;
using animalstest::Game;
using animalstest::PetTwins;
using animalstest::Sounds;
using animalstest::StandIn;
using FARMMAIN::AnimalRecord;
using FARMMAIN::MapLocation;
using FARMMAIN::MAP::BellEvent;
using FARMMAIN::MAP::HorseObject;

constexpr int32_t kHorseFarm = 2;

class HorseTest : public ::testing::Test {
protected:
    Game game;
    AnimalManager manager;
};

TEST_F(HorseTest, ARiddenHorseKeepsItsRecordWithThePlayer)
{
    StandIn player(&manager, {kHorseFarm, 400.0f, 300.0f, 2});
    // A ridden horse follows the object at index 0, so the player is registered there before the
    // first Update.
    manager.objects[0] = &player;
    AnimalRecord record = animalstest::Horse(kHorseFarm, 100.0f, 100.0f, 90);
    {
        HorseObject horse(&manager, &record);
        horse.Mount();
        EXPECT_TRUE(horse.IsRidden());
        EXPECT_TRUE(record.WasRidden());
        EXPECT_TRUE(record.WasPlayedWith());
        for (int step = 0; step < 3; ++step) {
            // x runs through 410, 411 and 412 while the direction changes from 2 to 3. One Update
            // is enough to bring map, place and direction into the record, far from the 100, 100
            // where the horse began.
            player.SetLocation({kHorseFarm, 410.0f + step, 305.0f, 3});
            horse.Update(nullptr);
            EXPECT_EQ(animalstest::Tie(record.GetPosition()), animalstest::Tie({kHorseFarm, 410.0f + step, 305.0f, 3}));
        }
    }
    // Leaving the map keeps where the ride ended.
    EXPECT_EQ(animalstest::Tie(record.GetPosition()), animalstest::Tie({kHorseFarm, 412.0f, 305.0f, 3}));
}

TEST_F(HorseTest, MountRefusesAFoal)
{
    // One below the limit: the horse of age 90 in the test above can be mounted, this one of 89
    // cannot. The refusal is silent, so callers have to ask IsRidden.
    AnimalRecord record = animalstest::Horse(kHorseFarm, 100.0f, 100.0f, 89);
    HorseObject horse(&manager, &record);
    horse.Mount();
    EXPECT_FALSE(horse.IsRidden());
    EXPECT_FALSE(record.WasRidden());
}

TEST_F(HorseTest, PushingAPushedHorseOnlyShortensTheRest)
{
    AnimalRecord record = animalstest::Horse(kHorseFarm, 300.0f, 300.0f, 100);
    HorseObject horse(&manager, &record);
    horse.Push(HorseObject::kDirectionLeft);
    EXPECT_TRUE(horse.IsPushed());
    EXPECT_EQ(record.GetPetCountdown(), 60);
    EXPECT_EQ(horse.GetPreviousActivity(), HorseObject::kActivityPushed);
    EXPECT_EQ(horse.GetAnimationBase(), 1967);
    EXPECT_EQ(horse.GetVelocityX(), -13107);
    horse.Update(nullptr);
    // A push during a push does not start over: the countdown becomes 30 instead of 60 and the
    // horse keeps facing left. EndPush then sets a countdown of its own, 180.
    horse.Push(HorseObject::kDirectionRight);
    EXPECT_EQ(record.GetPetCountdown(), 30);
    EXPECT_EQ(horse.GetDirection(), HorseObject::kDirectionLeft);
    horse.EndPush();
    EXPECT_FALSE(horse.IsPushed());
    EXPECT_EQ(record.GetPetCountdown(), 180);
}

TEST_F(HorseTest, BrushingTwiceADayAddsAffectionOnce)
{
    Sounds sounds;
    AnimalRecord record = animalstest::Horse(kHorseFarm, 300.0f, 300.0f, 100);
    HorseObject horse(&manager, &record);
    EXPECT_TRUE(horse.CanBrush());
    horse.Brush();
    EXPECT_FALSE(horse.CanBrush());
    horse.Update(nullptr);
    horse.Brush();
    // Brush may be called again after CanBrush turns false. The sound plays both times, but the
    // affection stays at 1.
    EXPECT_EQ(record.GetAffection(), 1u);
    EXPECT_EQ(sounds.played, (std::vector<uint32_t>{0x40042u, 0x40042u}));
}

TEST_F(HorseTest, AFoalOnTheFarmAtNightGoesToItsNightPlace)
{
    game.SetTime(21, 0);
    AnimalRecord record = animalstest::Horse(kHorseFarm, 530.0f, 160.0f, 10);
    HorseObject horse(&manager, &record);
    horse.Update(nullptr);
    EXPECT_EQ(record.GetPetState(), HorseObject::kStateHome);
    EXPECT_EQ(record.GetNightMark(), 1);
    // The walk takes many frames, so the loop runs until the map changes. The cap of 600 ends it
    // if the horse does not arrive, and the checks below then fail instead of the test hanging.
    for (int i = 0; i < 600 && horse.GetMapId() == kHorseFarm; ++i) {
        horse.Update(nullptr);
    }
    EXPECT_EQ(record.GetPosition().mapId, HorseObject::kNightMap);
    EXPECT_EQ(record.GetPosition().x, 82.0f);
    EXPECT_EQ(record.GetPosition().y, 131.0f);
    EXPECT_EQ(record.GetNightMark(), 0);
}

TEST_F(HorseTest, AWhistleReachesItByAffection)
{
    AnimalRecord record = animalstest::Horse(kHorseFarm, 300.0f, 300.0f, 100);
    record.head.affection = 250;
    HorseObject horse(&manager, &record);
    // The horse stands at y 300, so 781 is 481 away and goes unheard, while 780 is 480 away and is
    // answered at affection 250.
    horse.CallHorse(BellEvent{kHorseFarm, 300, 781});
    EXPECT_EQ(record.GetPetState(), HorseObject::kStateIdle);
    horse.CallHorse(BellEvent{kHorseFarm, 300, 780});
    EXPECT_EQ(record.GetPetState(), HorseObject::kStateFollow);
    // The product comes before the division: 250 * 15 = 3750, / 4 = 937 in whole numbers, + 480 =
    // 1417.
    EXPECT_EQ(record.GetPetCountdown(), 250 * 15 / 4 + 480);
    EXPECT_TRUE(record.WasCalled());
}

TEST_F(HorseTest, ItsTwinIsHorse58ScaledByAge)
{
    PetTwins twins;
    AnimalRecord record = animalstest::Horse(kHorseFarm, 300.0f, 300.0f, 10);
    {
        HorseObject horse(&manager, &record);
        horse.RefreshDisplay();
        CPetHorse* twin = FindPetHorse();
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twins.spawned, (std::vector<std::pair<int32_t, int32_t>>{{57, 6}}));
        EXPECT_FLOAT_EQ(twin->GetScale().x, 0.6f);
        EXPECT_FLOAT_EQ(twin->GetSizeValue(), 6.0f);
        horse.Push(HorseObject::kDirectionUp);
        EXPECT_EQ(twin->GetHorseMotion(), CPetHorse::kWalk);
    }
    // The twin goes with its horse object, so the pointer taken inside the block is no longer
    // valid here.
    EXPECT_EQ(FindPetHorse(), nullptr);
}

} // namespace
