/*
 * Tests the behaviour that the farm animals share, and how it is saved. A bare animal without a
 * display covers cries, velocity, probed movement and yaw, with positions in 16.16 fixed point.
 * The record tests write fields through setters and look at the packed words they produce. The
 * last test runs a real dog and horse with 3-D twins to show that a twin's talk flag stops the
 * animal's countdown.
 */
#include <gtest/gtest.h>

#include <array>
#include <numbers>

#include "rules/map/animalbaseobject.h"
#include "rules/map/animals/animalsfixture.h"
#include "rules/map/dogobject.h"
#include "rules/map/horseobject.h"

namespace {

using animalstest::AnimalManager;
using animalstest::Sounds;
using FARMMAIN::MapLocation;
using FARMMAIN::MAP::AnimalBaseObject;
using FARMMAIN::MAP::MoveProbe;

// The smallest concrete animal: it has no display object and ignores HoldStill. The
// using-declaration makes IsBlockedAhead callable from the tests.
class PlainAnimal : public AnimalBaseObject {
public:
    PlainAnimal(FARMMAIN::MAP::MapManager* manager, const MapLocation& at) : AnimalBaseObject(manager, at, 0) {}
    MapObject::DisplayObject* CreateDisplayObject() override { return nullptr; }
    void HoldStill(int32_t) override {}
    using AnimalBaseObject::IsBlockedAhead;
};

TEST(AnimalBase, OneSoundAFrameAndOnlyOnTheShownMap)
{
    AnimalManager manager;
    Sounds sounds;
    // The manager shows map 2, so an animal on map 5 must stay silent.
    PlainAnimal shown(&manager, {2, 100.0f, 100.0f, 0});
    PlainAnimal away(&manager, {5, 100.0f, 100.0f, 0});
    shown.PlayCryOnce(0x40044u);
    shown.PlayCryOnce(0x40045u);
    away.PlayCryOnce(0x40044u);
    EXPECT_EQ(sounds.played, (std::vector<uint32_t>{0x40044u}));
    // Update opens a new frame: it clears the mark that made the second cry above be dropped.
    shown.Update(nullptr);
    shown.PlayCryOnce(0x40045u);
    EXPECT_EQ(sounds.played, (std::vector<uint32_t>{0x40044u, 0x40045u}));
    // A cry refused because of the map leaves the mark unset.
    EXPECT_FALSE(away.IsCryPlayed());
}

TEST(AnimalBase, CrySoundsByCharacterCode)
{
    EXPECT_EQ(AnimalBaseObject::CrySoundId(58, 69), 0x40072u);
    EXPECT_EQ(AnimalBaseObject::CrySoundId(59, 68), 0x40071u);
    EXPECT_EQ(AnimalBaseObject::CrySoundId(60, 69), 0x40074u);
    EXPECT_EQ(AnimalBaseObject::CrySoundId(62, 69), 0x40070u);
    EXPECT_EQ(AnimalBaseObject::CrySoundId(64, 68), 0x4006Fu);
    EXPECT_EQ(AnimalBaseObject::CrySoundId(65, 69), 0x40045u);
}

TEST(AnimalBase, MinutesSinceSix)
{
    // The day is counted from six and wraps at 1440: 5:59 is 23 * 60 + 59 = 1439, and midnight is
    // 18 * 60 = 1080.
    EXPECT_EQ(AnimalBaseObject::MinutesSinceSix(5, 59), 1439);
    EXPECT_EQ(AnimalBaseObject::MinutesSinceSix(6, 0), 0);
    EXPECT_EQ(AnimalBaseObject::MinutesSinceSix(0, 0), 1080);
    EXPECT_EQ(AnimalBaseObject::MinutesSinceSix(23, 59), 1079);
}

TEST(AnimalBase, VelocityByDirection)
{
    PlainAnimal a(nullptr, {2, 0.0f, 0.0f, 0});
    struct Case {
        int32_t direction;
        int32_t vx;
        int32_t vy;
    };
    // Direction 0 is down (+y), 1 up, 2 left and 3 right; 4 stands for a value outside these and
    // gives no movement.
    for (const Case c : {Case{0, 0, 7}, Case{1, 0, -7}, Case{2, -7, 0}, Case{3, 7, 0}, Case{4, 0, 0}}) {
        a.SetDirection(c.direction);
        a.SetVelocityByDirection(7);
        EXPECT_EQ(a.GetVelocityX(), c.vx) << c.direction;
        EXPECT_EQ(a.GetVelocityY(), c.vy) << c.direction;
    }
    a.SetDirection(0);
    a.SetVelocityByDirection(0);
    EXPECT_EQ(a.GetVelocityY(), 0);
}

TEST(AnimalBase, AProbedMoveStopsAtTheFreeDistanceOnAWholePixel)
{
    PlainAnimal a(nullptr, {2, 10.0f, 20.0f, 0});
    // Starts a quarter pixel below row 20, so the test can tell whether the fraction survives.
    a.SetY((20 << 16) + 0x4000);
    a.SetVelocity(0x8000, 3 << 16);
    MoveProbe probe;
    probe.moveDown = 1;
    probe.moveRight = 5;
    a.MoveByVelocity(&probe);
    // The step of 3 exceeds the free distance of 1, so y becomes whole pixel 20 + 1 and loses its
    // quarter. The half-pixel step in x is under its limit of 5 and keeps its fraction.
    EXPECT_EQ(a.GetY(), 21 << 16);
    EXPECT_EQ(a.GetX(), (10 << 16) + 0x8000);

    a.SetVelocity(-(3 << 16), -(3 << 16));
    probe.moveUp = -2;
    probe.moveLeft = -1;
    a.MoveByVelocity(&probe);
    // Free distances up and left are negative. y goes from 21 to 21 - 2 = 19; x counts from whole
    // pixel 10, not 10.5, and ends at 9.
    EXPECT_EQ(a.GetY(), 19 << 16);
    EXPECT_EQ(a.GetX(), 9 << 16);

    // Without a probe the full velocity applies: 19 - 3 = 16.
    a.MoveByVelocity(nullptr);
    EXPECT_EQ(a.GetY(), 16 << 16);
}

TEST(AnimalBase, BlockedAheadByTheVelocityAndTheFreeDistance)
{
    PlainAnimal a(nullptr, {2, 0.0f, 0.0f, 0});
    MoveProbe probe;
    // The distances straddle the limit: 16 free pixels leave the way open, 15 block it. Only the
    // side the velocity points to counts, and standing still is never blocked here.
    probe.moveDown = 16;
    probe.moveUp = -16;
    probe.moveLeft = -15;
    probe.moveRight = 15;
    a.SetVelocity(0, 1);
    EXPECT_FALSE(a.IsBlockedAhead(probe));
    a.SetVelocity(0, -1);
    EXPECT_FALSE(a.IsBlockedAhead(probe));
    a.SetVelocity(-1, 0);
    EXPECT_TRUE(a.IsBlockedAhead(probe));
    a.SetVelocity(1, 0);
    EXPECT_TRUE(a.IsBlockedAhead(probe));
    a.SetVelocity(0, 0);
    EXPECT_FALSE(a.IsBlockedAhead(probe));
}

TEST(AnimalBase, TwinYawByDirection)
{
    constexpr float pi = std::numbers::pi_v<float>;
    EXPECT_FLOAT_EQ(AnimalBaseObject::TwinYaw(0), 0.0f);
    EXPECT_FLOAT_EQ(AnimalBaseObject::TwinYaw(1), -pi);
    EXPECT_FLOAT_EQ(AnimalBaseObject::TwinYaw(2), -pi / 2);
    EXPECT_FLOAT_EQ(AnimalBaseObject::TwinYaw(3), -3 * pi / 2);
    // A direction outside 0 to 3 gets the same yaw as 2.
    EXPECT_FLOAT_EQ(AnimalBaseObject::TwinYaw(4), -pi / 2);
}

} // namespace

namespace {

using FARMMAIN::AnimalRecord;

TEST(AnimalBehaviourBlock, PetAndLivestockFieldsShareTheSavedWords)
{
    AnimalRecord pet = animalstest::Dog(2, 0.0f, 0.0f, 1);
    pet.SetPetState(3, 0x1234, 0x0056);
    pet.SetPetTarget(-5, 7);
    pet.SetNightMark(2);
    pet.SetPlayedWith();
    pet.SetCalled();
    std::array<uint32_t, AnimalRecord::kWordCount> words{};
    pet.ToWords(words);
    // The indices are byte offsets divided by 4, the size of a word.
    EXPECT_EQ(words[444 / 4], 3u);
    // The countdown fills the low half and the activity the high half of one word. GetPetRepath
    // below reads that same high half.
    EXPECT_EQ(words[448 / 4], 0x00561234u);
    // The target packs x low and y high as 16-bit values: -5 becomes 0xFFFB, and reading it back
    // has to restore the sign.
    EXPECT_EQ(words[452 / 4], 0x0007FFFBu);
    EXPECT_EQ(words[436 / 4], 2u);
    // The played-with and called marks take one byte each.
    EXPECT_EQ(words[432 / 4] & 0xFFFFu, 0x0101u);
    EXPECT_EQ(pet.GetPetActivity(), 0x56);
    EXPECT_EQ(pet.GetPetCode(), 60);

    AnimalRecord back;
    back.FromWords(words);
    EXPECT_EQ(back.GetPetTarget(), (FARMMAIN::MapPixel{-5, 7}));
    EXPECT_EQ(back.GetPetRepath(), 0x56);
    EXPECT_TRUE(back.WasPlayedWith());

    AnimalRecord cow = AnimalRecord::MakeCow({2, 0.0f, 0.0f, 0}, 30, 0, 0);
    cow.SetLivestockState(1, 240, 60);
    cow.SetFleeMark(1);
    cow.SetLivestockRepath(9);
    cow.ToWords(words);
    EXPECT_EQ(words[484 / 4], 1u);
    // Livestock packs the second value low and the third high, like the pet word, but at its own
    // offset.
    EXPECT_EQ(words[488 / 4], (60u << 16) | 240u);
    EXPECT_EQ(words[492 / 4], 1u);
    EXPECT_EQ(words[496 / 4], 9u);
    EXPECT_EQ(cow.GetFleeMark(), 1);
}

// Talking twins hold every animal's behaviour.
TEST(AnimalPause, ATalkingTwinHoldsTheBehaviour)
{
    animalstest::Game game;
    animalstest::AnimalManager manager;
    animalstest::PetTwins twins;
    AnimalRecord dogRecord = animalstest::Dog(2, 300.0f, 300.0f, 100);
    dogRecord.SetPetState(FARMMAIN::MAP::DogObject::kStateIdle, 50, 0);
    FARMMAIN::MAP::DogObject dog(&manager, &dogRecord);
    // Asks the factory for the twin, so PetTwins has to be set up before this call.
    dog.RefreshDisplay();
    AnimalRecord horseRecord = animalstest::Horse(2, 500.0f, 300.0f, 100);
    horseRecord.SetPetState(FARMMAIN::MAP::HorseObject::kStateIdle, 50, 0);
    FARMMAIN::MAP::HorseObject horse(&manager, &horseRecord);
    horse.RefreshDisplay();
    ASSERT_NE(dog.GetTwin(), nullptr);
    ASSERT_NE(horse.GetTwin(), nullptr);
    dog.GetTwin()->SetTalkFlag(true);
    horse.GetTwin()->SetTalkFlag(true);
    dog.Update(nullptr);
    horse.Update(nullptr);
    // The objects work on the records passed by pointer, so the countdown can be read there
    // directly.
    EXPECT_EQ(dogRecord.GetPetCountdown(), 50);
    EXPECT_EQ(horseRecord.GetPetCountdown(), 50);
    dog.GetTwin()->SetTalkFlag(false);
    horse.GetTwin()->SetTalkFlag(false);
    dog.Update(nullptr);
    horse.Update(nullptr);
    EXPECT_EQ(dogRecord.GetPetCountdown(), 49);
    EXPECT_EQ(horseRecord.GetPetCountdown(), 49);
}

} // namespace
