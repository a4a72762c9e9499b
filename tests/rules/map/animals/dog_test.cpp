/*
 * Tests the dog's behaviour: answering the whistle, going home at night, jumping walls, being
 * startled, following the player and choosing idle activities. State, countdown and marks are read
 * from the AnimalRecord the dog was built on, position and jump from the DogObject. Time moves by
 * calls to Update, one frame each, and the clock stands at noon unless a test sets it. Tests that
 * need a 3-D twin create PetTwins first and then call RefreshDisplay.
 */
#include <gtest/gtest.h>

#include "rules/map/animals/animalsfixture.h"
#include "rules/map/dogobject.h"

namespace {

using animalstest::AnimalManager;
using animalstest::Draws;
using animalstest::Game;
using animalstest::PetTwins;
using animalstest::StandIn;
using FARMMAIN::AnimalRecord;
using FARMMAIN::MapPixel;
using FARMMAIN::MAP::BellEvent;
using FARMMAIN::MAP::DogObject;

constexpr int32_t kDogFarm = 2;

// Provides a live game and a manager that shows the farm; both outlive a dog created in a test
// body.
class DogTest : public ::testing::Test {
protected:
    Game game;
    AnimalManager manager;
};

// For one affection value, the farthest distance in pixels at which the whistle is heard and the
// frames the dog then follows.
struct WhistleCase {
    uint32_t affection;
    int32_t reach;
    uint16_t frames;
};

class DogWhistle : public DogTest, public ::testing::WithParamInterface<WhistleCase> {};

TEST_P(DogWhistle, AnswersFromItsRangeAndFollowsForItsTime)
{
    const WhistleCase c = GetParam();
    AnimalRecord record = animalstest::Dog(kDogFarm, 300.0f, 300.0f, 100);
    record.head.affection = c.affection;
    DogObject dog(&manager, &record);
    // One pixel beyond the reach is ignored; the last call below, exactly at the reach, is
    // answered.
    dog.CallDog(BellEvent{kDogFarm, 300 + c.reach + 1, 300});
    EXPECT_EQ(record.GetPetState(), DogObject::kStateIdle);
    // On another map even a whistle at the dog's own coordinates does nothing.
    dog.CallDog(BellEvent{5, 300, 300});
    EXPECT_EQ(record.GetPetState(), DogObject::kStateIdle);
    dog.CallDog(BellEvent{kDogFarm, 300 + c.reach, 300});
    EXPECT_EQ(record.GetPetState(), DogObject::kStateFollow);
    EXPECT_EQ(record.GetPetCountdown(), c.frames);
    EXPECT_TRUE(record.WasCalled());
}

// Affection 125 is half of 250. Its follow time of 958 lies halfway between 480 and 1436, but its
// reach of 156 is just a quarter of the way from 48 to 480, so reach doesn't grow linearly.
INSTANTIATE_TEST_SUITE_P(Affection, DogWhistle,
                         ::testing::Values(WhistleCase{0, 48, 480}, WhistleCase{250, 480, 1436},
                                           WhistleCase{125, 156, 958}));

TEST_F(DogTest, NoWhistleReachesItOnTheFarmAtNight)
{
    game.SetTime(20, 0);
    AnimalRecord record = animalstest::Dog(kDogFarm, 300.0f, 300.0f, 100);
    DogObject dog(&manager, &record);
    // Blown at the dog's own position, so distance can't be why it is ignored.
    dog.CallDog(BellEvent{kDogFarm, 300, 300});
    EXPECT_EQ(record.GetPetState(), DogObject::kStateIdle);
}

TEST_F(DogTest, SixOClockWakesASleepingDogEvenInTheHouse)
{
    game.SetTime(6, 0);
    manager.shownMap = DogObject::kHouseMap;
    AnimalRecord record = animalstest::Dog(DogObject::kHouseMap, 57.0f, 108.0f, 100);
    // The largest 16-bit countdown rules out that the state ends by running out.
    record.SetPetState(DogObject::kStateHome, 0xFFFF, 0);
    record.SetNightMark(1);
    DogObject dog(&manager, &record);
    dog.Update(nullptr);
    EXPECT_EQ(record.GetPetState(), DogObject::kStateIdle);
    EXPECT_EQ(record.GetNightMark(), 0);
}

TEST_F(DogTest, NightOnTheFarmSendsItHomeToItsSleepingPlace)
{
    game.SetTime(21, 0);
    // House level 1 and dog 54 select the sleeping place (120, 108) checked at the end.
    game.data.farm.house.level = 1;
    AnimalRecord record = animalstest::Dog(kDogFarm, 217.0f, 140.0f, 100, 54);
    DogObject dog(&manager, &record);
    dog.Update(nullptr);
    EXPECT_EQ(record.GetPetState(), DogObject::kStateHome);
    EXPECT_EQ(record.GetNightMark(), 1);
    // The dog needs many frames to reach the house; the bound ends the loop if it never arrives.
    for (int i = 0; i < 300 && dog.GetMapId() == kDogFarm; ++i) {
        dog.Update(nullptr);
    }
    EXPECT_EQ(dog.GetMapId(), DogObject::kHouseMap);
    EXPECT_EQ(dog.GetPixelX(), 120);
    EXPECT_EQ(dog.GetPixelY(), 108);
    EXPECT_EQ(record.GetPosition().mapId, DogObject::kHouseMap);
    // The mark set when it left for home is cleared again by the time it is in the house.
    EXPECT_EQ(record.GetNightMark(), 0);
}

TEST(DogSleepingPlaces, ByHouseLevelAndDog)
{
    // Rows are house levels 0 to 2, columns the dogs 53 to 57.
    const MapPixel expect[3][5] = {
        {{57, 108}, {32, 108}, {82, 108}, {57, 88}, {57, 128}},
        {{145, 108}, {120, 108}, {95, 108}, {145, 88}, {145, 128}},
        {{200, 111}, {175, 111}, {225, 111}, {200, 91}, {200, 131}},
    };
    for (int level = 0; level < 3; ++level) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(DogObject::SleepingPlace(level, 53 + i), expect[level][i]) << level << " " << i;
        }
    }
    // Index 58 is the horse's and level 3 is past the table; both give an empty position.
    EXPECT_EQ(DogObject::SleepingPlace(0, 58), MapPixel{});
    EXPECT_EQ(DogObject::SleepingPlace(3, 53), MapPixel{});
}

// A dog walking right toward a wall `cells` thick whose left side its
// rectangle touches.
class DogAtWall : public DogTest {
protected:
    // Has to run before a test touches dog. The grid serves every map, so the wall is there
    // whichever map is passed.
    void Build(uint32_t age, int32_t map, int cells)
    {
        for (int c = 0; c < cells; ++c) {
            // The wall fills all 88 rows, leaving no way round it.
            for (int y = 0; y < 88; ++y) {
                manager.grid.Solid(40 + c, y);
            }
        }
        // Cells are 8 pixels wide, so column 40 starts at x = 320. The dog's centre is 7 pixels to
        // its left.
        record = animalstest::Dog(map, 320.0f - 7.0f, 300.0f, age);
        record.SetPetState(DogObject::kStateIdle, 600, 1);
        dog = std::make_unique<DogObject>(&manager, &record);
        dog->SetActivity(DogObject::kActivityWalk, DogObject::kDirectionRight);
    }
    // Declared before dog, which keeps a pointer to it and is therefore destroyed first.
    AnimalRecord record;
    std::unique_ptr<DogObject> dog;
};

TEST_F(DogAtWall, AGrownDogJumpsAThinWallOnTheFarm)
{
    Build(60, kDogFarm, 1);
    dog->Update(nullptr);
    EXPECT_TRUE(dog->IsJumping());
    // The landing point is 29 pixels on, at 342, clear of a wall one cell thick that ends at 328.
    EXPECT_EQ(dog->GetJumpTarget(), (MapPixel{313 + 29, 300}));
    EXPECT_EQ(dog->GetPreviousActivity(), DogObject::kActivityJump);
    EXPECT_EQ(dog->GetAnimationBase(), 921);
}

struct NoJumpCase {
    uint32_t age;
    int32_t map;
    int cells;
};

class DogDoesNotJump : public DogAtWall, public ::testing::WithParamInterface<NoJumpCase> {};

TEST_P(DogDoesNotJump, AtThisWall)
{
    const NoJumpCase c = GetParam();
    Build(c.age, c.map, c.cells);
    dog->Update(nullptr);
    EXPECT_FALSE(dog->IsJumping());
    // The wall still holds it, so it hasn't moved either.
    EXPECT_EQ(dog->GetPixelX(), 313);
}

// Each case changes one condition of the successful jump. Four cells reach from 320 to 352, which
// puts the landing point 342 inside the wall.
INSTANTIATE_TEST_SUITE_P(Cases, DogDoesNotJump,
                         ::testing::Values(NoJumpCase{59, kDogFarm, 1},  // a puppy
                                           NoJumpCase{60, 5, 1},      // off the farm
                                           NoJumpCase{60, kDogFarm, 4})); // far side blocked

TEST_F(DogAtWall, AJumpWithoutATwinWaitsForOneAndLandsWhenItReports)
{
    Build(60, kDogFarm, 1);
    // Showing another map leaves the dog without a display while its behaviour goes on.
    manager.shownMap = 5;
    dog->Update(nullptr);
    ASSERT_TRUE(dog->IsJumping());
    const uint16_t countdown = record.GetPetCountdown();
    for (int i = 0; i < 10; ++i) {
        dog->Update(nullptr);
    }
    EXPECT_TRUE(dog->IsJumping());
    EXPECT_EQ(dog->GetPixelX(), 313);
    // The countdown keeps running during the wait, although the position stays put.
    EXPECT_EQ(record.GetPetCountdown(), countdown - 10);

    PetTwins twins;
    manager.shownMap = kDogFarm;
    dog->RefreshDisplay();
    ASSERT_NE(FindPetDog(53), nullptr);
    // The new twin isn't jumping, which the dog takes as the end of the jump, so it lands on this
    // update.
    dog->Update(nullptr);
    EXPECT_FALSE(dog->IsJumping());
    EXPECT_EQ(dog->GetPixelX(), 313 + 29);
    // dog is a fixture member and outlives the local twins, so its display is released while they
    // still exist.
    dog->ReleaseDisplay();
}

TEST_F(DogAtWall, ATwinThatJumpsHoldsTheDogUntilItLands)
{
    PetTwins twins;
    Build(60, kDogFarm, 1);
    dog->RefreshDisplay();
    CPetDog* twin = FindPetDog(53);
    ASSERT_NE(twin, nullptr);
    // Build set the walk before there was a twin; it is set again now that one exists.
    dog->SetActivity(DogObject::kActivityWalk, DogObject::kDirectionRight);
    dog->Update(nullptr);
    ASSERT_TRUE(twin->IsJumping());
    dog->Update(nullptr);
    EXPECT_TRUE(dog->IsJumping());
    // The twin's own jump lands it.
    for (int i = 0; i < 100 && twin->IsJumping(); ++i) twin->JumpState();
    ASSERT_FALSE(twin->IsJumping());
    // The twin has finished, but the dog moves to the far side only on its own next update.
    dog->Update(nullptr);
    EXPECT_FALSE(dog->IsJumping());
    EXPECT_EQ(dog->GetPixelX(), 313 + 29);
    dog->ReleaseDisplay();
}

TEST_F(DogTest, AStartledDogStaysStartledUntilAWhistle)
{
    // The drawn 100 is added to 240 and gives the countdown of 340 below.
    Draws draws({Draws::For(100, 120)});
    AnimalRecord record = animalstest::Dog(kDogFarm, 500.0f, 100.0f, 100);
    manager.objects[0] = nullptr;
    DogObject dog(&manager, &record);
    dog.Strike();
    EXPECT_EQ(record.GetPetState(), DogObject::kStateStartled);
    EXPECT_EQ(record.GetPetCountdown(), 340);
    // 400 updates outlast the 340 frames, so this also shows that the countdown stops at 0 instead
    // of wrapping.
    for (int i = 0; i < 400; ++i) {
        dog.Update(nullptr);
    }
    EXPECT_EQ(record.GetPetCountdown(), 0);
    EXPECT_EQ(record.GetPetState(), DogObject::kStateStartled);
    // The dog has been running about, so the whistle is blown where it is now.
    dog.CallDog(BellEvent{kDogFarm, dog.GetPixelX(), dog.GetPixelY()});
    EXPECT_EQ(record.GetPetState(), DogObject::kStateFollow);
}

TEST_F(DogTest, FollowsThePlayerAndRestsBesideIt)
{
    // Object 0 is the player the dog follows, 100 pixels above it here.
    StandIn player(&manager, {kDogFarm, 300.0f, 200.0f, 0});
    manager.objects[0] = &player;
    AnimalRecord record = animalstest::Dog(kDogFarm, 300.0f, 300.0f, 100);
    DogObject dog(&manager, &record);
    dog.CallDog(BellEvent{kDogFarm, 300, 300});
    for (int i = 0; i < 400 && record.GetPetState() == DogObject::kStateFollow; ++i) {
        dog.Update(nullptr);
    }
    EXPECT_EQ(record.GetPetState(), DogObject::kStateIdle);
    // The distance check tells arriving beside the player from merely running out of follow time.
    EXPECT_LE(std::abs(dog.GetPixelY() - 200), 16);
    EXPECT_EQ(record.GetPosition().y, static_cast<float>(dog.GetPixelY()));
}

TEST_F(DogTest, ItsTwinLivesInTheRegistryWhileItIsShown)
{
    PetTwins twins;
    AnimalRecord record = animalstest::Dog(kDogFarm, 300.0f, 300.0f, 100, 55);
    {
        DogObject dog(&manager, &record);
        dog.RefreshDisplay();
        CPetDog* twin = FindPetDog(55);
        ASSERT_NE(twin, nullptr);
        // The factory is asked with the dog's character code 60, while the registry key is its
        // object index 55.
        EXPECT_EQ(twins.spawned, (std::vector<std::pair<int32_t, int32_t>>{{60, 6}}));
        EXPECT_EQ(CCharaMng::GetInstance()->FindByKey(55), twin);
        EXPECT_TRUE(twin->IsShown());
        EXPECT_FLOAT_EQ(twin->GetScale().x, 1.0f);
    }
    // Destroying the dog at the end of the block takes its twin out of the registry.
    EXPECT_EQ(FindPetDog(55), nullptr);
}

TEST_F(DogTest, HoldStillAndResetBehaviourEndEveryState)
{
    AnimalRecord record = animalstest::Dog(kDogFarm, 300.0f, 300.0f, 100);
    DogObject dog(&manager, &record);
    dog.CallDog(BellEvent{kDogFarm, 300, 300});
    dog.HoldStill(240);
    EXPECT_EQ(record.GetPetState(), DogObject::kStateIdle);
    EXPECT_EQ(record.GetPetCountdown(), 240);
    // The OR is zero just when both velocities are.
    EXPECT_EQ(dog.GetVelocityX() | dog.GetVelocityY(), 0);
    dog.Strike();
    dog.ResetBehaviour();
    EXPECT_EQ(record.GetPetState(), DogObject::kStateIdle);
    EXPECT_EQ(record.GetPetCountdown(), 0);
}

TEST_F(DogTest, TheIdleStateDrawsItsNextActivityFromTheTable)
{
    // Row 1 (walk) of the grown day table: 2 s + 30 of 120 random frames,
    // turned a quarter.
    Draws draws({Draws::For(15, 100), Draws::For(30, 120), Draws::For(1, 4)});
    AnimalRecord record = animalstest::Dog(kDogFarm, 300.0f, 300.0f, 100);
    DogObject dog(&manager, &record);
    dog.Update(nullptr);
    EXPECT_EQ(record.GetPetActivity(), DogObject::kActivityWalk);
    // Two seconds are 120 frames, plus the 30 drawn.
    EXPECT_EQ(record.GetPetCountdown(), 150);
    EXPECT_EQ(dog.GetDirection(), FARMMAIN::MAP::RotateDirection(0, 1));
    EXPECT_EQ(dog.GetAnimationBase(), 864);
}

} // namespace
