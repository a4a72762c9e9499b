/*
 * Runs the resident pointer scene frame by frame under scripted mouse, key and pad input and
 * checks when its marker is active, drawn and placed. A mouse move wakes the marker; a long enough
 * still stretch or SetShown(false) puts it out, and then a new move is needed. Each test calls
 * Start before it uses Pointer(), because Start creates the scene task.
 */
#include <gtest/gtest.h>

#include "quitscenes.h"
#include "ui/cuishopmodel.h"

namespace quittest {
namespace {

using pel::CTaskMng;

class PointerTest : public QuitSceneTest {
protected:
    // The resident scene, as the boot script starts it, after its first
    // frame.
    void Start()
    {
        CTaskMng::CreateTask(CUIPointingScene::kTaskId, 20);
        Frame();
        ASSERT_NE(Pointer(), nullptr);
    }
};

TEST_F(PointerTest, NothingIsDrawnUntilTheMouseMovesAndKeysNeverShowIt)
{
    Start();
    ASSERT_NE(Pointer()->GetMarker(), nullptr);
    EXPECT_TRUE(Pointer()->IsShown());
    EXPECT_EQ(Pointer()->GetMarker()->m_root.m_scale, Eigen::Vector3f::Constant(0.5f));
    // Keys through the input back end, then pad words.
    for (const uint8_t key : {0x1C, 0xC8, 0x01}) {
        // The key is down for one frame and up for the next, so neither the press nor the release
        // may wake the marker.
        backend.SetKey(key, true);
        Frame();
        backend.SetKey(key, false);
        Frame();
    }
    for (const uint32_t pad : {0u, uint32_t(pel::kPadDecide), pel::kPadDown | pel::kPadLeft, uint32_t(pel::kPadCancel)}) {
        Frame(pad, pad);
        EXPECT_FALSE(Pointer()->IsActive()) << pad;
        EXPECT_EQ(MarkerDraws(), 0u) << pad;
    }
    MoveMouse(100, 100);
    Frame();
    EXPECT_TRUE(Pointer()->IsActive());
    EXPECT_GT(MarkerDraws(), 0u);
}

TEST_F(PointerTest, APointerAtTheCentrePutsTheTipOfTheMarkerOnIt)
{
    Start();
    MoveMouse(960, 540);
    Frame();
    const Eigen::Vector3f at = Pointer()->GetMarker()->m_root.m_translation;
    // The centre pixel maps to the origin, so what remains is the fixed offset between the
    // marker's root and its tip.
    EXPECT_NEAR(at.x(), 0.3f, 1e-5f);
    EXPECT_NEAR(at.y(), -0.35f, 1e-5f);
    EXPECT_EQ(at.z(), 0.0f);
    // The top-left corner is the camera's view edge: 9.6 by 5.4 units away.
    const Eigen::Vector3f corner = Pointer()->MarkerPositionFor(0, 0);
    // 100 pixels make one unit and y turns over: pixel (0, 0) lies 960 / 100 = 9.6 left and 540 /
    // 100 = 5.4 up, plus the same offset.
    EXPECT_NEAR(corner.x(), -9.6f + 0.3f, 1e-4f);
    EXPECT_NEAR(corner.y(), 5.4f - 0.35f, 1e-4f);
}

TEST_F(PointerTest, WithTheMouseStillItIsDrawnUpToTheFrame310AfterTheMove)
{
    Start();
    MoveMouse(10, 10);
    Frame();
    for (int after = 1; after <= 311; ++after) {
        Frame();
        const bool drawn = MarkerDraws() > 0;
        if (after <= 310) {
            // ASSERT ends the test at the first missing frame; otherwise one early hide could
            // report hundreds of failures.
            ASSERT_TRUE(drawn) << after;
        } else {
            EXPECT_FALSE(drawn) << after;
            EXPECT_FALSE(Pointer()->IsActive());
            EXPECT_EQ(Pointer()->GetIdleFrames(), 0);
        }
        if (after == 9) {
            EXPECT_EQ(Pointer()->GetIdleFrames(), 0) << "the countdown first";
        }
    }
    // A move mid-way starts the whole wait again.
    MoveMouse(20, 20);
    Frame();
    Frames(200);
    MoveMouse(30, 30);
    Frame();
    // The last of these is frame 511 after the move to (20, 20), so the marker is still active
    // only if the second move restarted the wait.
    Frames(310);
    EXPECT_TRUE(Pointer()->IsActive());
    Frame();
    EXPECT_FALSE(Pointer()->IsActive());
}

TEST_F(PointerTest, WhileThePadHoldsItsFlagTheIdleCountWaits)
{
    Start();
    MoveMouse(10, 10);
    Frame();
    // 600 frames are nearly twice the wait that normally hides the marker.
    for (int i = 0; i < 600; ++i) Frame(0, CUIPointingScene::kHoldIdleFlag);
    EXPECT_TRUE(Pointer()->IsActive());
    EXPECT_LE(Pointer()->GetIdleFrames(), 1);
    EXPECT_LT(Pointer()->GetIdleCountdown(), 0);
    // Let go, the countdown comes back to 0 and the count starts.
    Frame();
    EXPECT_EQ(Pointer()->GetIdleCountdown(), 0);
    Frames(302);
    EXPECT_FALSE(Pointer()->IsActive());
}

TEST_F(PointerTest, HiddenAndShownAgainItWaitsForANewMove)
{
    Start();
    MoveMouse(960, 540);
    Frame();
    ASSERT_TRUE(Pointer()->IsActive());
    const Eigen::Vector3f placed = Pointer()->GetMarker()->m_root.m_translation;
    Pointer()->SetShown(false);
    EXPECT_FALSE(Pointer()->IsShown());
    EXPECT_FALSE(Pointer()->IsActive());
    EXPECT_EQ(Pointer()->GetSavedPosition(), placed);
    MoveMouse(0, 0);
    Frame();
    EXPECT_FALSE(Pointer()->IsActive()) << "a hidden marker does not follow";
    EXPECT_EQ(MarkerDraws(), 0u);
    Pointer()->SetShown(true);
    Frames(5);
    EXPECT_FALSE(Pointer()->IsActive());
    EXPECT_EQ(MarkerDraws(), 0u);
    // The same coordinates as the move made while hidden, yet it has to count as a new one.
    MoveMouse(0, 0);
    Frame();
    EXPECT_TRUE(Pointer()->IsActive());
    EXPECT_GT(MarkerDraws(), 0u);

    Pointer()->RestorePosition();
    EXPECT_EQ(Pointer()->GetMarker()->m_root.m_translation, Pointer()->GetSavedPosition());
}

TEST_F(PointerTest, WithoutItsModelTheMarkerStaysHidden)
{
    // The archive has to go before Start, so that the scene finds no model when it sets itself up.
    markerArc.reset();
    Start();
    EXPECT_EQ(Pointer()->GetMarker(), nullptr);
    EXPECT_FALSE(Pointer()->IsShown());
    Pointer()->SetShown(true);
    EXPECT_FALSE(Pointer()->IsShown());
    MoveMouse(5, 5);
    Frame();
    EXPECT_FALSE(Pointer()->IsActive());
    EXPECT_EQ(MarkerDraws(), 0u);
    // Passes by returning: there is no marker to move.
    Pointer()->RestorePosition();
}

} // namespace
} // namespace quittest
