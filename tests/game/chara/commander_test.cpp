/*
 * Feeds stick positions and key presses through the input fixture and checks what a commander
 * turns them into on a poll: a magnitude, a reference yaw, a direction and command bits. A frame
 * must run before the poll so that the new input has been read. The direction holds the cosine of
 * the yaw in x and the sine in z, so its components must not be read as map x and z.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/chara/ccharabase.h"
#include "game/chara/ccommander.h"
#include "game/chara/cplayer.h"
#include "sys/input/inputfixture.h"

namespace {

constexpr float kPiC = std::numbers::pi_v<float>;

TEST(SinCos, PolynomialsMeetTheCircle)
{
    const Eigen::Vector3f back = SinCosXZ(kPiC);
    EXPECT_NEAR(back.x(), -1.0f, 1e-6f);
    EXPECT_EQ(back.y(), 0.0f);
    EXPECT_NEAR(back.z(), 0.0f, 1e-6f);
    const Eigen::Vector3f diagonal = SinCosXZ(-3 * kPiC / 4);
    EXPECT_NEAR(diagonal.x(), -0.7071f, 1e-4f);
    EXPECT_NEAR(diagonal.z(), -0.7071f, 1e-4f);
    // The range goes past a full turn on both sides, so the reduction of large angles is checked
    // as well as the polynomials.
    for (float a = -7.0f; a < 7.0f; a += 0.37f) {
        const Eigen::Vector3f v = SinCosXZ(a);
        EXPECT_NEAR(v.x(), std::cos(a), 2e-6f) << a;
        EXPECT_NEAR(v.z(), std::sin(a), 2e-6f) << a;
    }
}

// The player's commander over the scripted pad and keyboard.
class CommanderPoll : public pel::test::InputFixture {
protected:
    // The move stick at (vertical, horizontal); up is negative.
    void Stick(float vertical, float horizontal)
    {
        // The axes are set from inside the hook, which runs as part of the frame. It stays
        // installed, so later frames repeat this position until Stick is called again.
        Pad().m_keyboardHook = [this, vertical, horizontal](pel::PadStat_s&) {
            Pad().SetStickAxis(1, vertical);
            Pad().SetStickAxis(0, horizontal);
        };
        Frame();
    }
    int32_t Poll()
    {
        player.UpdateCommandBits();
        return player.GetCommandBits();
    }
    CCommander& Commander() { return *player.GetCommander(); }

    CPlayer player;

    void SetUp() override
    {
        InputFixture::SetUp();
        ConnectPad();
        // Commander() dereferences the player's pointer without a check, so the model is set up
        // before a test can use it.
        player.SetupModel(0, 0, nullptr, 1);
    }
};

TEST_F(CommanderPoll, DeadZoneRescaleAndMove)
{
    // A yaw that no stick position here produces, so that it shows whether a poll below the move
    // threshold leaves the old facing alone.
    Commander().referenceYaw = 0.5f;
    Stick(0.0f, 0.25f);
    EXPECT_EQ(Poll(), 0);
    EXPECT_EQ(Commander().magnitude, 0.0f);
    EXPECT_EQ(Commander().referenceYaw, 0.5f);

    Stick(0.0f, 0.45f);
    EXPECT_EQ(Poll(), 0);
    // The dead zone is cut off and the rest stretched: (0.45 - 0.25) / 0.75 = 0.2667. That is a
    // magnitude, but still too small for a move.
    EXPECT_NEAR(Commander().magnitude, 0.2667f, 1e-3f);
    EXPECT_EQ(Commander().referenceYaw, 0.5f);

    Stick(0.0f, 1.0f);
    EXPECT_EQ(Poll(), CCommander::kBitMove);
    EXPECT_NEAR(Commander().magnitude, 1.0f, 1e-6f);
    EXPECT_NEAR(Commander().referenceYaw, kPiC / 2, 1e-6f);
    EXPECT_NEAR(Commander().direction.z(), 1.0f, 1e-6f);
}

TEST_F(CommanderPoll, KeysGiveTheMapsFacings)
{
    Stick(0.0f, 0.0f);
    const uint8_t up = pel::GetButtonKeyCode(14);
    const uint8_t right = pel::GetButtonKeyCode(15);
    backend.SetKey(up, true);
    backend.SetKey(right, true);
    Frame();
    EXPECT_EQ(Poll(), CCommander::kBitMove);
    // Two keys give a vector of length 1.414, rescaled to (1.414 - 0.25) / 0.75 = 1.552; the
    // magnitude is not clamped to 1.
    EXPECT_NEAR(Commander().magnitude, 1.552f, 1e-3f);
    EXPECT_NEAR(Commander().referenceYaw, 3 * kPiC / 4, 1e-5f);
    EXPECT_NEAR(Commander().direction.x(), -Commander().direction.z(), 1e-5f);

    backend.SetKey(right, false);
    Frame();
    Poll();
    // Up is the map's -z: pi, which the wrap gives as -pi.
    EXPECT_NEAR(std::fabs(Commander().referenceYaw), kPiC, 1e-5f);
    EXPECT_NEAR(Commander().direction.x(), -1.0f, 1e-5f);
    backend.SetKey(up, false);
    backend.SetKey(right, true);
    Frame();
    Poll();
    EXPECT_NEAR(Commander().referenceYaw, kPiC / 2, 1e-5f);
}

TEST_F(CommanderPoll, PendingBitsGoOutOnceAndThePausedPlayerGetsNone)
{
    Stick(0.0f, 0.0f);
    Commander().pendingBits = 0x40;
    EXPECT_EQ(Poll(), 0x40);
    EXPECT_EQ(Poll(), 0);
    Commander().pendingBits = 0x40;
    player.Pause();
    EXPECT_EQ(Poll(), 0);
    player.Resume();
    Commander().enableMask = 0x0F;
    // The mask excludes 0x40, so nothing can come out here even if the bits outlived the pause.
    EXPECT_EQ(Poll(), 0);
}

TEST(CommanderHeld, AnOtherCharacterGetsItsMaskedBitsFromTheFirstFrame)
{
    CCharaBase chara;
    chara.SetupModel(0, 0, nullptr, 2);
    CCommander& commander = *chara.GetCommander();
    // The hold delays only Poll; UpdateCommandBits below delivers 0x1F & 0x0F = 0x0F at once.
    EXPECT_EQ(commander.holdFrames, 1);
    commander.heldBits = 0x1F;
    commander.enableMask = 0x0F;
    chara.UpdateCommandBits();
    EXPECT_EQ(chara.GetCommandBits(), 0x0F);
    EXPECT_TRUE(chara.TestCommandBits(0x05));
    chara.ClearCommandBits(0x01);
    // The test needs every bit asked for: 0x0E still contains 0x04 but no longer 0x01.
    EXPECT_FALSE(chara.TestCommandBits(0x05));
    // A poll (which the manager never makes for it) waits out the hold.
    EXPECT_EQ(commander.Poll(), 0);
    // The first poll used up the single hold frame and gave nothing, so the bits arrive on this
    // one.
    EXPECT_EQ(commander.Poll(), 0x0F);
    chara.Pause();
    chara.UpdateCommandBits();
    EXPECT_EQ(chara.GetCommandBits(), 0);
    EXPECT_EQ(commander.Poll(), 0);
}

} // namespace
