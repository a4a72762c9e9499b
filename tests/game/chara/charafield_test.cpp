// The move against the rules' world: the walk grid, the placed objects and
// the farm field, over services a test sets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "charafakes.h"
#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/chara/chit.h"
#include "game/chara/cplayer.h"
#include "sys/thread/cwinthreadsync.h"

namespace {

using charatest::FakeCharaServices;

// Walks `chara` by `velocity` for one frame.
// One move; the player's states move it themselves, so the move is called
// on its own.
void Step(CCharaBase& chara, const Eigen::Vector3f& velocity)
{
    chara.Velocity() = velocity;
    // The base's move: the player's own hands a hop offer over at once.
    chara.CCharaBase::MoveAndCollide();
}

TEST(CharaWalkGrid, ACellBlocksItsAxisAndTheDiagonalCellTheWholeMove)
{
    CHit::ClearAllLists();
    FakeCharaServices services;
    services.mapId = 61;
    services.originX = 100.0f;
    services.originZ = 200.0f;
    // The character stands in cell (2, 2).
    services.walkBlocked = {{3, 2}};
    CCharaBase chara;
    chara.SetPosition({112.0f, 0.0f, 212.0f, 1.0f});
    Step(chara, {4.0f, 0.0f, 1.0f});
    EXPECT_EQ(chara.GetPosition().x, 112.0f);
    EXPECT_EQ(chara.GetPosition().z, 213.0f);
    EXPECT_EQ(chara.Velocity().x(), 0.0f);
    EXPECT_EQ(chara.Velocity().z(), 1.0f);

    services.walkBlocked = {{3, 3}};
    chara.SetPosition({112.0f, 0.0f, 212.0f, 1.0f});
    Step(chara, {4.0f, 0.0f, 4.0f});
    EXPECT_EQ(chara.GetPosition().x, 112.0f);
    EXPECT_EQ(chara.GetPosition().z, 212.0f);
    EXPECT_EQ(chara.Velocity(), Eigen::Vector3f::Zero());

    // The cell index truncates toward zero: -4 from the origin is cell 0.
    services.walkBlocked = {{0, 2}};
    chara.SetPosition({103.0f, 0.0f, 212.0f, 1.0f});
    Step(chara, {-7.0f, 0.0f, 0.0f});
    EXPECT_EQ(chara.GetPosition().x, 103.0f);

    // A position no cell index holds finds no cell (and no overflow).
    services.walkBlocked = {{0, 0}};
    chara.SetPosition({3.0e10f, 0.0f, 212.0f, 1.0f});
    Step(chara, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(chara.GetPosition().z, 212.0f);
    chara.SetPosition({std::nanf(""), 0.0f, 212.0f, 1.0f});
    Step(chara, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(chara.GetPosition().z, 213.0f);

    // Outside maps 61..572 the grid is not read.
    services.mapId = 60;
    services.walkBlocked = {{3, 2}};
    chara.SetPosition({112.0f, 0.0f, 212.0f, 1.0f});
    Step(chara, {4.0f, 0.0f, 0.0f});
    EXPECT_EQ(chara.GetPosition().x, 116.0f);
}

// The boxes of the objects themselves are the rules' (their live services
// test); here only which maps and characters meet them.
TEST(CharaPlacedObjects, MapsBelowTenHaveListsAndEveryCharacterMeetsThem)
{
    CHit::ClearAllLists();
    FakeCharaServices services;
    // No list from map 10 on.
    services.mapId = 10;
    services.placed = {{0, 0, 1000, 1000}};
    CCharaBase chara;
    chara.SetPosition({10.0f, 0.0f, 10.0f, 1.0f});
    Step(chara, {1.0f, 0.0f, 1.0f});
    EXPECT_EQ(chara.GetPosition().x, 11.0f);
    // Every character meets the objects, not only the player.
    services.mapId = 9;
    Step(chara, {1.0f, 0.0f, 1.0f});
    EXPECT_EQ(chara.GetPosition().x, 11.0f);
    EXPECT_EQ(chara.GetPosition().z, 11.0f);
}

TEST(CharaFarmField, CellsAndObjectsThatPass)
{
    FakeCharaServices services;
    int32_t x = 0;
    int32_t z = 0;
    EXPECT_FALSE(CCharaBase::FarmCellAt({0.0f, 0.0f, 0.0f}, x, z));
    services.farmArea = true;
    ASSERT_TRUE(CCharaBase::FarmCellAt({-150.0f, 0.0f, -110.0f}, x, z));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 0);
    // Truncated toward zero before the division.
    ASSERT_TRUE(CCharaBase::FarmCellAt({-159.5f, 0.0f, 149.9f}, x, z));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(z, 25);
    EXPECT_FALSE(CCharaBase::FarmCellAt({290.5f, 0.0f, 0.0f}, x, z));
    EXPECT_EQ(CCharaBase::FarmCellCentre(0, 0), Eigen::Vector3f(-145.0f, 0.0f, -105.0f));

    for (int32_t code : {0, 23, 50, 99}) EXPECT_TRUE(CCharaBase::IsPassableFarmObject(code, false)) << code;
    for (int32_t code : {24, 29, 30, 49}) EXPECT_FALSE(CCharaBase::IsPassableFarmObject(code, false)) << code;
    EXPECT_TRUE(CCharaBase::IsPassableFarmObject(24, true));
    EXPECT_FALSE(CCharaBase::IsPassableFarmObject(30, true));

    CCharaBase chara;
    chara.SetPosition({0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(chara.IsInFarmRect());
    EXPECT_TRUE(chara.TestStateBit(23));
    chara.SetPosition({0.0f, 0.0f, 151.0f, 1.0f});
    EXPECT_FALSE(chara.IsInFarmRect());
    EXPECT_FALSE(chara.TestStateBit(23));
    chara.SetPosition({0.0f, 0.0f, 0.0f, 1.0f});
    chara.ExecState();
    EXPECT_TRUE(chara.TestStateBit(23));
}

// The player in farm cell (5, 5), pushing on the field of map 2.
class CharaFarmHop : public ::testing::Test {
protected:
    CharaFarmHop()
    {
        CHit::ClearAllLists();
        services.mapId = 2;
        services.farmArea = true;
    }
    void Push(const Eigen::Vector3f& velocity, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            player.SetPosition({start.x(), 0.0f, start.z(), 1.0f});
            Step(player, velocity);
        }
    }

    FakeCharaServices services;
    CPlayer player;
    Eigen::Vector3f start = CCharaBase::FarmCellCentre(5, 5) + Eigen::Vector3f(4.5f, 0.0f, 4.5f);
};

TEST_F(CharaFarmHop, NineFramesAgainstAFenceOfferTheCellBeyond)
{
    services.farmObjects = {{{6, 5}, 30}};
    Push({1.0f, 0.0f, 0.0f}, 8);
    EXPECT_EQ(player.GetStuckFramesX(), 8);
    EXPECT_FALSE(player.TestStateBit(8));
    EXPECT_EQ(player.GetPosition().x, start.x());
    Push({1.0f, 0.0f, 0.0f}, 1);
    EXPECT_TRUE(player.TestStateBit(8));
    EXPECT_EQ(player.GetHopTarget(), CCharaBase::FarmCellCentre(7, 5));
    // A free frame starts the count again.
    Push({0.0f, 0.0f, 0.0f}, 1);
    Push({-1.0f, 0.0f, 0.0f}, 1);
    EXPECT_EQ(player.GetStuckFramesX(), 0);
}

TEST_F(CharaFarmHop, NoHopOntoAnotherObstacleOrWithoutATile)
{
    services.farmObjects = {{{6, 5}, 30}, {{7, 5}, 40}};
    Push({1.0f, 0.0f, 0.0f}, 12);
    EXPECT_FALSE(player.TestStateBit(8));
    services.farmObjects = {{{6, 5}, 30}};
    services.missingTiles = {{7, 5}};
    Push({1.0f, 0.0f, 0.0f}, 12);
    EXPECT_FALSE(player.TestStateBit(8));
}

TEST_F(CharaFarmHop, BothAxesStuckHopDiagonallyElseOneFurther)
{
    services.farmObjects = {{{6, 5}, 30}, {{5, 6}, 30}};
    Push({1.0f, 0.0f, 1.0f}, 9);
    EXPECT_TRUE(player.TestStateBit(8));
    EXPECT_EQ(player.GetHopTarget(), CCharaBase::FarmCellCentre(6, 6));

    CPlayer other;
    services.farmObjects[{6, 6}] = 31;
    for (int i = 0; i < 9; ++i) {
        other.SetPosition({start.x(), 0.0f, start.z(), 1.0f});
        Step(other, {1.0f, 0.0f, 1.0f});
    }
    EXPECT_TRUE(other.TestStateBit(8));
    EXPECT_EQ(other.GetHopTarget(), CCharaBase::FarmCellCentre(7, 7));
}

TEST_F(CharaFarmHop, AStumpStopsThePlayerOnFootNotRidingAndBit12HoldsTheCount)
{
    services.farmObjects = {{{5, 6}, 24}};
    Push({0.0f, 0.0f, 1.0f}, 1);
    EXPECT_EQ(player.GetPosition().z, start.z());
    EXPECT_EQ(player.GetStuckFramesZ(), 1);
    // The player's own state bits are another set: these are the base's.
    CCharaBase& base = player;
    base.SetStateBit(37);
    Push({0.0f, 0.0f, 1.0f}, 1);
    EXPECT_EQ(player.GetPosition().z, start.z() + 1.0f);
    base.ClearStateBit(37);

    services.farmObjects = {{{5, 6}, 35}};
    base.SetStateBit(12);
    Push({0.0f, 0.0f, 1.0f}, 12);
    EXPECT_EQ(player.GetStuckFramesZ(), 0);
    EXPECT_FALSE(player.TestStateBit(8));
    EXPECT_EQ(player.GetPosition().z, start.z());
}

TEST(CharaListLock, TheMoveWaitsForTheListLockAndHoldsItNot)
{
    CHit::ClearAllLists();
    CCharaMng mng;
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    std::thread holder([&] {
        mng.GetListLock()->Lock(0, 0);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        released = true;
        mng.GetListLock()->Unlock(0);
    });
    while (!held) std::this_thread::yield();
    CCharaBase chara;
    // Bits 16 and 17 go past the lock.
    chara.SetStateBit(16);
    Step(chara, {1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(released);
    chara.ClearStateBit(16);
    Step(chara, {1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(released);
    holder.join();
    // Nothing kept: another thread takes it at once.
    std::thread taker([&] {
        pel::ScopedSyncLock<pel::CCrossCThreadSync> hold(mng.GetListLock());
    });
    taker.join();
}

TEST(CharaListLock, ThePlayerWalksThroughATownspersonsTwin)
{
    CHit::ClearAllLists();
    CCharaMng mng;
    CCharaBase* twin = mng.SpawnChara(20, 0, CCharaMng::kTypeTownsperson, {3.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    ASSERT_NE(twin, nullptr);
    CPlayer player;
    player.SetPosition({0.0f, 0.0f, 0.0f, 1.0f});
    for (int i = 0; i < 3; ++i) Step(player, {2.0f, 0.0f, 0.0f});
    EXPECT_EQ(player.GetPosition().x, 6.0f);
    EXPECT_TRUE(player.TestStateBit(32));
}

} // namespace
