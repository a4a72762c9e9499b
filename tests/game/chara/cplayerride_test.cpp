// Riding the horse: the mount glide, the mount at once, the dismount's
// landing spots and cells, and the dismount at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "charafakes.h"
#include "ctc/ctcwriter.h"
#include "game/chara/chit.h"
#include "game/chara/cpets.h"
#include "game/chara/cplayer.h"
#include "platform/input/pinput.h"
#include "render/model/cbone.h"
#include "spawnplayer.h"
#include "sys/input/cperipheral.h"
#include "zem/zemwriter.h"

namespace {

namespace zemw = pel::zemw;

// A model image with a "position" node under its "root".
zemw::Bytes SeatImage()
{
    zemw::NodeDesc root;
    root.name = "root";
    zemw::NodeDesc seat;
    seat.name = "position";
    root.children.push_back(seat);
    zemw::Chunk modl("MODL");
    // Nodes returns a temporary that the range-for keeps alive for the whole loop, so its chunks
    // can be moved out instead of copied.
    for (zemw::Chunk& n : zemw::Nodes({root})) modl.Add(std::move(n));
    return zemw::Image({modl});
}

// Every motion 30 frames, but the mount 40 and the dismount 60.
zemw::Bytes RideMotions()
{
    std::vector<zemw::Chunk> anims;
    for (int32_t i = 0; i < int32_t(CPlayer::kMotionCount); ++i) {
        const int32_t last = i == 114 ? 40 : i == 115 ? 60 : 30;
        // Both keys hold the same values, so playing a motion shifts nothing on "root". Movement
        // seen in the tests then comes from the player's code, not from the animation data.
        const zemw::Chunk channel =
            zemw::Channel(0, true, 0, 0, {zemw::Key{0, 1, {0, 0, 0}}, zemw::Key{last, 1, {0, 0, 0}}});
        anims.push_back(zemw::Animation("m" + std::to_string(i), 0, last, 0, {"root"}, {channel}));
    }
    return zemw::Image(anims);
}

class RidePlayer : public CPlayer {
public:
    // The model goes in before the motions, whose channels refer to the model's "root" node by
    // name.
    void Give(const zemw::Bytes& seat, const zemw::Bytes& motions)
    {
        LoadZem(seat);
        LoadZemAnimations(motions);
    }
};

class RideHorse : public CPetHorse {
public:
    void Give(const zemw::Bytes& seat) { LoadZem(seat); }
};

// The horse's and the player's map objects as the rules would answer.
class RideServices : public charatest::FakeCharaServices {
public:
    bool HasHorseObject() const override { return horseObject; }
    // The four mount and dismount hooks and the ridden mark share one list, so a test can check
    // their order as well as their presence.
    void MountHorseObject() override { calls.push_back("horse mounted"); }
    void DismountHorseObject() override { calls.push_back("horse dismounted"); }
    void BeginPlayerRide() override { calls.push_back("ride begins"); }
    void EndPlayerRide() override { calls.push_back("ride ends"); }
    void MarkHorseRidden() override { calls.push_back("ridden today"); }
    // Coordinates arrive as 16.16 fixed point in map pixels, so one pixel is 65536.
    void PlaceHorseObject(int32_t x, int32_t z) override { placed16.push_back({x, z}); }
    void StartErrorScene(int32_t kind, int32_t value) override { notices.push_back({kind, value}); }

    bool horseObject = true;
    std::vector<std::string> calls;
    std::vector<std::pair<int32_t, int32_t>> placed16;
    std::vector<std::pair<int32_t, int32_t>> notices;
};

class PlayerRide : public ::testing::Test {
protected:
    PlayerRide() : seat(SeatImage()), motions(RideMotions())
    {
        // The hit lists are shared beyond one fixture, so they are emptied here and again in the
        // destructor to keep one test's walls out of the next.
        CHit::ClearAllLists();
        // Button n maps to bit n, which is why the tests press a button with 1u << its number.
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        input.SetPad(0, true);
        peripheral.GetPadState(0)->SetConnected(true);
        services.mainGame = true;
        player->Give(seat, motions);
        horse = charatest::SpawnAs<RideHorse>(CCharaMng::GetInstance(), 6);
        // The horse is not handed to the player directly; this key marks it as the player's horse
        // among the spawned characters.
        horse->SetMapObjectIndex(CPlayer::kHorseKey);
        horse->Give(seat);
    }
    ~PlayerRide() override
    {
        pel::SetButtonBindingSource({});
        CHit::ClearAllLists();
    }
    void Frame()
    {
        // The state function runs before Update, so it sees the motion frame left by the previous
        // call. The explicit operator-> fetches the raw pointer that ->* needs.
        if (player->GetStateFunction() != nullptr) (player.operator->()->*player->GetStateFunction())();
        player->Update(1.0f / 60.0f);
        // A press lasts through one Frame at most; a test that wants another must call Press
        // again.
        Press(0);
    }
    void Press(uint32_t pressed) { peripheral.GetPadState(0)->SetState(0, 0, pressed, 0, 0); }
    void RunUntilIdle()
    {
        // The cap of 300 frames is well above the longest motion, 60 frames. Reaching it raises no
        // failure, so callers check the resulting state or position themselves.
        for (int i = 0; i < 300 && player->GetStateFunction() != &CPlayer::IdleState; ++i) Frame();
    }
    pel::CBone* HorseSeat() const
    {
        for (const auto& bone : horse->m_nodes) {
            if (bone->GetName() == "position") return bone.get();
        }
        return nullptr;
    }
    // While ridden, the horse hangs from the player: its seat node is reparented to the player's
    // "position" node. Off the horse, the seat's parent is the horse's own m_root.
    bool HorseLinked() const { return HorseSeat()->GetParent() == player->FindOwnNode("position"); }
    void Place(CCharaBase& chara, float x, float z, float yaw)
    {
        chara.SetPosition({x, 0.0f, z, 1.0f});
        chara.SetYaw(yaw);
    }
    // Rides at the point, facing +z.
    void RideAt(float x, float z)
    {
        Place(*player, x, z, 0.0f);
        player->MountHorse();
        // Dropping the mounting calls leaves a later check with the dismount's calls alone.
        // Notices and placements are kept.
        services.calls.clear();
    }

    pel::platform::ScriptedInput input;
    struct InputScope {
        explicit InputScope(pel::platform::ScriptedInput* backend) { pel::platform::SetInputBackend(backend); }
        // Members are destroyed in reverse order, so the backend is unset while input still
        // exists. For the same reason the services and both images outlive the player declared
        // after them.
        ~InputScope() { pel::platform::SetInputBackend(nullptr); }
    } inputScope{&input};
    pel::CPeripheral peripheral;
    charatest::FakeStateView state;
    RideServices services;
    zemw::Bytes seat;
    zemw::Bytes motions;
    charatest::ActivePlayer<RidePlayer> player;
    RideHorse* horse = nullptr;
};

TEST_F(PlayerRide, TheGlideReachesTheHorseExactlyAtFrame26)
{
    Place(*player, 0.0f, 0.0f, 0.0f);
    Place(*horse, 20.0f, 10.0f, 1.0f);
    player->StartMountHorse();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"horse mounted", "ride begins", "ridden today"}));
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::MountHorseAction);
    // The riding bit, move mask and ridden flag change as soon as the mount starts, long before
    // the horse is linked.
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitRiding));
    EXPECT_EQ(player->GetMoveMask(), CPlayer::kRidingMoveMask);
    EXPECT_TRUE(horse->IsRidden());
    // These 26 calls run with the motion at frames 0 to 25; the separate call after the loop is
    // the one that runs at frame 26.
    for (int frame = 0; frame < 26; ++frame) {
        ASSERT_FLOAT_EQ(player->GetMotionFrame(), float(frame));
        Frame();
        EXPECT_FALSE(HorseLinked()) << frame;
        if (frame == 10) {
            EXPECT_LT(player->GetPosition().x, 19.0f) << "still on the way";
        }
    }
    EXPECT_GT(player->GetPosition().x, 19.0f) << "the glide nears the horse";
    Frame();
    // Exact equality is intended: at frame 26 the player takes the horse's position and yaw
    // outright, rather than ending close to them.
    EXPECT_EQ(player->GetPosition().x, 20.0f);
    EXPECT_EQ(player->GetPosition().z, 10.0f);
    EXPECT_EQ(player->GetYaw(), 1.0f);
    EXPECT_TRUE(HorseLinked());
    RunUntilIdle();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(player->GetMotionIndex(), CPlayer::kMotionRideStand);
}

TEST_F(PlayerRide, MountingNeedsTheHorsesObjectAndNoFacingLock)
{
    services.horseObject = false;
    player->StartMountHorse();
    player->MountHorse();
    // With the object back, the state bit alone is left to refuse the mount.
    services.horseObject = true;
    player->SetStateBit(CPlayer::kBitSlowWalk);
    player->StartMountHorse();
    EXPECT_TRUE(services.calls.empty());
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitRiding));
}

TEST_F(PlayerRide, MountingAtOncePutsTheHorseUnderThePlayer)
{
    Place(*player, 5.0f, 7.0f, 0.5f);
    Place(*horse, 50.0f, 50.0f, 2.0f);
    player->MountHorse();
    // The order differs from the glide's, where the ridden mark comes last.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"ridden today", "horse mounted", "ride begins"}));
    // Here the horse comes to the player, from (50, 50) to (5, 7), while in the glide the player
    // goes to the horse.
    EXPECT_EQ(horse->GetPosition().x, 5.0f);
    EXPECT_EQ(horse->GetPosition().z, 7.0f);
    EXPECT_EQ(horse->GetYaw(), 0.5f);
    EXPECT_TRUE(HorseLinked());
    EXPECT_TRUE(horse->IsRidden());
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitRiding));
    EXPECT_EQ(player->GetMoveMask(), CPlayer::kRidingMoveMask);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
}

TEST_F(PlayerRide, ButtonEightBesideAPlacedObjectOffTheFarmShowsNoticeSeven)
{
    services.mapId = 5;
    // The player stands at map pixel (16, 16).
    services.placed.push_back({30, 30, 46, 46});
    RideAt(10.0f, 10.0f);
    EXPECT_FALSE(player->TryDismountHorse()) << "no press, nothing";
    Press(1u << CPlayer::kButtonStow);
    // The press is refused with a notice, and the ride goes on unchanged.
    EXPECT_FALSE(player->TryDismountHorse());
    EXPECT_EQ(services.notices, (std::vector<std::pair<int32_t, int32_t>>{{7, 0}}));
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitRiding));
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_TRUE(HorseLinked());
}

TEST_F(PlayerRide, OnTheFarmWithEverySpotBlockedThePlayerLandsOnAFreeCellBeside)
{
    services.farmArea = true;
    services.mapId = 2;
    // Cell (20, 20): the five spots fall on cells a tree blocks, and so
    // does the first cell beside the horse.
    for (const auto& cell : std::vector<std::pair<int32_t, int32_t>>{{12, 20}, {28, 20}, {20, 2}, {12, 5}, {28, 5}, {21, 20}}) {
        // Cells are 10 units wide, with cell 19 centred on x = 45 and cell 20 on 55. Cell 12 is
        // therefore 80 units from the horse, the first spot's distance.
        services.farmObjects[cell] = 30;
    }
    RideAt(55.0f, 95.0f);
    Press(1u << CPlayer::kButtonStow);
    // The result is false even though this dismount starts, so success must be read from the state
    // function and the notices.
    EXPECT_FALSE(player->TryDismountHorse());
    EXPECT_TRUE(services.notices.empty());
    ASSERT_EQ(player->GetStateFunction(), &CPlayer::DismountAction);
    EXPECT_EQ(player->GetMoveMask(), CPlayer::kFootMoveMask);
    EXPECT_FALSE(horse->IsRidden());
    EXPECT_EQ(HorseSeat()->GetParent(), &horse->m_root);
    EXPECT_EQ(horse->GetPosition().x, 55.0f);
    ASSERT_EQ(services.placed16.size(), 1u);
    // 55 / 0.625 is pixel 88 and 95 / 0.625 is pixel 152, giving 5767168 and 9961472. Both
    // divisions are exact in float, so plain equality holds.
    EXPECT_EQ(services.placed16[0], std::make_pair(int32_t(55.0f / 0.625f * 65536.0f), int32_t(95.0f / 0.625f * 65536.0f)));
    RunUntilIdle();
    // Cell (19, 20)'s centre, a step behind the saddle point.
    EXPECT_NEAR(player->GetPosition().x, 45.0f, 1e-4f);
    // The same 37.6 step back in z appears when landing on an ordinary spot, as in the wall test.
    EXPECT_NEAR(player->GetPosition().z, 95.0f - 37.6f, 1e-4f);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitRiding));
    EXPECT_EQ(player->GetMoveMask(), CPlayer::kFootMoveMask);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"horse dismounted", "ride ends"}));
    EXPECT_EQ(player->GetMotionIndex(), CPlayer::kMotionStand);

    // With the neighbours blocked too, notice 7 and the horse stays ridden.
    for (int32_t i = 0; i < 43; ++i) {
        // Filling the whole 43 by 25 block leaves no cell beside the horse to fall back on.
        for (int32_t j = 0; j < 25; ++j) services.farmObjects[{i, j}] = 30;
    }
    RideAt(55.0f, 95.0f);
    Press(1u << CPlayer::kButtonStow);
    player->TryDismountHorse();
    EXPECT_EQ(services.notices, (std::vector<std::pair<int32_t, int32_t>>{{7, 0}}));
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitRiding));
}

TEST_F(PlayerRide, ASpotWhoseQuarterWayPointMeetsAWallIsNotUsed)
{
    // A wall at x = -22 stops a sphere at the quarter-way point (-20) of
    // the first spot (-80, 0, 0), but neither one at an eighth nor at half
    // way nor at the spot.
    pel::ctc::Writer w;
    w.AddAttr("COL_WALL_NORMAL");
    pel::ctc::Part part;
    // The wall is 2 units from the quarter-way point, but 12 from the eighth (-10), 18 from half
    // way (-40) and 58 from the spot (-80).
    pel::ctc::AddQuad(part, {-22, -10, -5}, {-22, 50, -5}, {-22, 50, 5}, {-22, -10, 5}, 0);
    w.AddPart(part);
    const std::vector<uint8_t> image = w.Build();
    CHit wall;
    ASSERT_TRUE(wall.Init(image.data(), image.size(), 11, 0, 0));
    // Riding at the origin with yaw 0 makes a spot's offset equal to its world position.
    RideAt(0.0f, 0.0f);
    EXPECT_TRUE(player->IsLandingSpotClear({-10.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(player->IsLandingSpotClear({-20.0f, 0.0f, 0.0f}));
    // The spot itself passes, so this check judges the point it is given. The points along the way
    // are tested separately by the dismount.
    EXPECT_TRUE(player->IsLandingSpotClear({-80.0f, 0.0f, 0.0f}));
    Press(1u << CPlayer::kButtonStow);
    player->TryDismountHorse();
    RunUntilIdle();
    // The second spot, (80, 0, 0).
    EXPECT_NEAR(player->GetPosition().x, 80.0f, 1e-4f);
    EXPECT_NEAR(player->GetPosition().z, -37.6f, 1e-4f);
    // The lists are cleared while the local wall still exists; the fixture's destructor would do
    // so only after it is gone.
    CHit::ClearAllLists();
}

TEST_F(PlayerRide, DismountingAtOnceLeavesTheHorseWhereItIs)
{
    RideAt(5.0f, 5.0f);
    player->DismountNow();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"horse dismounted", "ride ends"}));
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitRiding));
    EXPECT_EQ(player->GetMoveMask(), CPlayer::kFootMoveMask);
    // No frame has run and no button was pressed: the state is idle at once, without the dismount
    // motion.
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(horse->IsRidden());
    EXPECT_EQ(HorseSeat()->GetParent(), &horse->m_root);
    // The player walks on; the horse stays.
    Place(*player, 100.0f, 100.0f, 0.0f);
    // One update is enough to show the link is gone, since a horse still attached would follow the
    // player to (100, 100).
    Frame();
    EXPECT_EQ(horse->GetPosition().x, 5.0f);
    EXPECT_EQ(horse->GetPosition().z, 5.0f);
}

} // namespace
