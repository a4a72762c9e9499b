#include <gtest/gtest.h>

#include <numbers>

#include "rules/map/animalbaseobject.h"
#include "rules/map/animals/animalsfixture.h"

namespace {

using animalstest::AnimalManager;
using animalstest::Sounds;
using FARMMAIN::MapLocation;
using FARMMAIN::MAP::AnimalBaseObject;
using FARMMAIN::MAP::MoveProbe;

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
    PlainAnimal shown(&manager, {2, 100.0f, 100.0f, 0});
    PlainAnimal away(&manager, {5, 100.0f, 100.0f, 0});
    shown.PlayCryOnce(0x40044u);
    shown.PlayCryOnce(0x40045u);
    away.PlayCryOnce(0x40044u);
    EXPECT_EQ(sounds.played, (std::vector<uint32_t>{0x40044u}));
    shown.Update(nullptr);
    shown.PlayCryOnce(0x40045u);
    EXPECT_EQ(sounds.played, (std::vector<uint32_t>{0x40044u, 0x40045u}));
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
    a.SetY((20 << 16) + 0x4000);
    a.SetVelocity(0x8000, 3 << 16);
    MoveProbe probe;
    probe.moveDown = 1;
    probe.moveRight = 5;
    a.MoveByVelocity(&probe);
    EXPECT_EQ(a.GetY(), 21 << 16);
    EXPECT_EQ(a.GetX(), (10 << 16) + 0x8000);

    a.SetVelocity(-(3 << 16), -(3 << 16));
    probe.moveUp = -2;
    probe.moveLeft = -1;
    a.MoveByVelocity(&probe);
    EXPECT_EQ(a.GetY(), 19 << 16);
    EXPECT_EQ(a.GetX(), 9 << 16);

    a.MoveByVelocity(nullptr);
    EXPECT_EQ(a.GetY(), 16 << 16);
}

TEST(AnimalBase, BlockedAheadByTheVelocityAndTheFreeDistance)
{
    PlainAnimal a(nullptr, {2, 0.0f, 0.0f, 0});
    MoveProbe probe;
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
    EXPECT_FLOAT_EQ(AnimalBaseObject::TwinYaw(4), -pi / 2);
}

} // namespace
