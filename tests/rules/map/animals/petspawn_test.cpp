/*
 * Checks how dogs, the horse and the ball come to life from their records and how they act on each
 * other afterwards. The spawn tests build a whole map through the manager fixture and look the
 * objects up by index. The ball tests skip the spawner: they build a dog and a ball on the stack,
 * enter them in a small manager's object table, and drive the dog with throws, updates, strikes
 * and holds while reading the pet state and whether the ball is carried.
 */
#include <gtest/gtest.h>

#include "game/chara/spawnplayer.h"
#include "rules/map/animals/animalsfixture.h"
#include "rules/map/boyobject.h"
#include "rules/map/dogobject.h"
#include "rules/map/horseobject.h"
#include "rules/map/manager/managerfixture.h"
#include "rules/map/mapprops.h"

namespace {

using FARMMAIN::AnimalRecord;
using FARMMAIN::BallPosition;
using FARMMAIN::MAP::BallObject;
using FARMMAIN::MAP::BellEvent;
using FARMMAIN::MAP::BoyObject;
using FARMMAIN::MAP::DogObject;
using FARMMAIN::MAP::HorseObject;

// The 3-D player that writes down a dismount.
class RidingPlayer : public CPlayer {
public:
    void DismountNow() override { ++dismounts; }
    int dismounts = 0;
};

class PetSpawnTest : public managertest::ManagerTest {};

TEST_F(PetSpawnTest, TheSpawnerBuildsTheDogsAndTheHorseFromTheirRecords)
{
    ASSERT_EQ(data.dogs.AddDog(animalstest::Dog(2, 300.0f, 300.0f, 100)), 0);
    data.farm.StoreHorse(animalstest::Horse(2, 500.0f, 300.0f, 100));
    Build(2);
    auto* dog = dynamic_cast<DogObject*>(manager->GetObject(53));
    auto* horse = dynamic_cast<HorseObject*>(manager->GetObject(58));
    ASSERT_NE(dog, nullptr);
    ASSERT_NE(horse, nullptr);
    // The live object has to point at the stored record itself, not at a copy, so these compare
    // addresses.
    EXPECT_EQ(dog->GetRecord(), data.dogs.GetEntry(0));
    EXPECT_EQ(horse->GetRecord(), data.farm.GetHorse());
    EXPECT_EQ(dog->GetPixelX(), 300);
    EXPECT_EQ(horse->GetPixelX(), 500);
}

TEST_F(PetSpawnTest, ReplacingARiddenHorsePutsItHomeAndDismountsThePlayer)
{
    data.farm.StoreHorse(animalstest::Horse(2, 500.0f, 300.0f, 100));
    Build(2);
    auto* boy = dynamic_cast<BoyObject*>(manager->GetObject(0));
    auto* horse = dynamic_cast<HorseObject*>(manager->GetObject(58));
    ASSERT_NE(boy, nullptr);
    ASSERT_NE(horse, nullptr);
    // The character manager has to exist before a player can be spawned.
    CCharaMng::Create();
    RidingPlayer* player = charatest::SpawnPlayer<RidingPlayer>();
    player->SetMapObjectIndex(0);
    // The boy is the map object and the player its 3-D twin. The dismount reaches the player
    // through this binding.
    boy->BindTwin(player);
    // Boy and horse are each mounted by their own call, so the horse counts as ridden when it is
    // replaced.
    boy->Mount();
    horse->Mount();
    manager->ReplaceHorse();
    EXPECT_EQ(player->dismounts, 1);
    FARMMAIN::MapLocation at;
    horse->GetLocation(at);
    // The horse started at 500, 300, so this place can only come from the replacement.
    EXPECT_EQ(animalstest::Tie(at), animalstest::Tie({2, 530.0f, 142.0f, 0}));
    EXPECT_FALSE(horse->IsRidden());
    // The boy stays in the fixture's manager after this body, so its twin is released before the
    // character manager goes.
    boy->UnbindTwin();
    delete CCharaMng::GetInstance();
}

class DogBallTest : public ::testing::Test {
protected:
    animalstest::Game game;
    // The tests enter addresses of their own locals in its object table: the player at 0, dogs at
    // 53 and 54, the ball at 89.
    animalstest::AnimalManager manager;
};

TEST_F(DogBallTest, ABallBuiltWhileADogHoldsItStartsCarried)
{
    AnimalRecord record = animalstest::Dog(2, 300.0f, 300.0f, 100);
    record.SetPetState(DogObject::kStateCarry, 600, 0);
    record.head.location.direction = DogObject::kDirectionRight;
    DogObject dog(&manager, &record);
    // The ball gets no dog passed to it, just the manager, so the dog has to be in the table
    // before the ball is built.
    manager.objects[53] = &dog;
    ASSERT_EQ(dog.GetAnimationBase(), 868);
    BallPosition at{2, 100, 100};
    BallObject ball(&manager, &at);
    EXPECT_TRUE(ball.IsCarried());
    EXPECT_EQ(ball.GetAnimation(), 3 + 29);
    // The ball's own record says 100. The 300 is the dog's position, which a carried ball takes
    // over.
    EXPECT_EQ(ball.GetPixelX(), 300);
}

TEST_F(DogBallTest, AThrowWhileCarryingDropsTheCarriedBallFirst)
{
    AnimalRecord record = animalstest::Dog(2, 300.0f, 300.0f, 100);
    record.SetPetState(DogObject::kStateCarry, 600, 0);
    DogObject dog(&manager, &record);
    manager.objects[53] = &dog;
    BallPosition at{2, 300, 300};
    BallObject ball(&manager, &at);
    manager.objects[89] = &ball;
    ASSERT_TRUE(ball.IsCarried());
    // One throw does two things here: the carried ball is let go, then the dog sets off after the
    // new target.
    dog.OnBallThrown(BellEvent{2, 320, 300});
    EXPECT_FALSE(ball.IsCarried());
    EXPECT_EQ(ball.GetAnimation(), BallObject::kLyingAnimation);
    // The dog stands at 300, and the dropped ball comes to lie 8 pixels further along Y.
    EXPECT_EQ(ball.GetPixelY(), 308);
    EXPECT_EQ(record.GetPetState(), DogObject::kStateChase);
    EXPECT_TRUE(record.WasPlayedWith());
}

TEST_F(DogBallTest, FetchesTheBallAndBringsItBack)
{
    animalstest::StandIn player(&manager, {2, 300.0f, 200.0f, 0});
    manager.objects[0] = &player;
    AnimalRecord record = animalstest::Dog(2, 300.0f, 300.0f, 100);
    DogObject dog(&manager, &record);
    manager.objects[53] = &dog;
    BallPosition at{2, 300, 340};
    BallObject ball(&manager, &at);
    manager.objects[89] = &ball;
    dog.OnBallThrown(BellEvent{2, 300, 340});
    ASSERT_EQ(record.GetPetState(), DogObject::kStateChase);
    // The ball is let go again before the loop ends, so the carrying has to be noted during the
    // updates.
    bool carried = false;
    // The limit of 1000 turns a dog that never comes back to idle into a failed check instead of
    // an endless loop.
    for (int i = 0; i < 1000 && record.GetPetState() != DogObject::kStateIdle; ++i) {
        dog.Update(nullptr);
        carried = carried || ball.IsCarried();
    }
    EXPECT_TRUE(carried);
    EXPECT_EQ(record.GetPetState(), DogObject::kStateIdle);
    EXPECT_FALSE(ball.IsCarried());
    // The player stands at Y 200 and the ball was thrown to 340, so a ball within 30 pixels of 200
    // was really brought back.
    EXPECT_LE(std::abs(ball.GetPixelY() - 200), 30);
}

} // namespace

namespace {

TEST_F(DogBallTest, ADogThatDoesNotCarryTheBallLeavesItInTheOthersMouth)
{
    AnimalRecord carrierRecord = animalstest::Dog(2, 300.0f, 300.0f, 100, 53);
    carrierRecord.SetPetState(DogObject::kStateCarry, 600, 0);
    DogObject carrier(&manager, &carrierRecord);
    manager.objects[53] = &carrier;
    AnimalRecord otherRecord = animalstest::Dog(2, 200.0f, 300.0f, 100, 54);
    DogObject other(&manager, &otherRecord);
    manager.objects[54] = &other;
    BallPosition at{2, 300, 300};
    BallObject ball(&manager, &at);
    manager.objects[89] = &ball;
    ASSERT_TRUE(ball.IsCarried());
    // Both calls interrupt a dog. On a dog without the ball they must leave the ball alone, while
    // the same hold on the carrier makes it drop.
    other.Strike();
    other.HoldStill(10);
    EXPECT_TRUE(ball.IsCarried());
    carrier.HoldStill(10);
    EXPECT_FALSE(ball.IsCarried());
}

} // namespace
