/*
 * Steps a player built by a shared fixture frame by frame and checks three scripted sequences:
 * lying down on a bed, eating during an event, and the bath pose. Requests go in through the
 * player's methods, Frame() lets them take effect, and the results are read from the player or
 * from the recording services object, which logs background animations, held items and sounds.
 * Those records and the player itself persist within a test, so cases run in a loop must put the
 * player back into the event move action before the next request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bedfixture.h"
#include "game/chara/cplayer.h"

namespace {

using bedtest::BedRoad;
using Anim = bedtest::BedServices::Anim;

// The bed.

class BedTest : public BedRoad {
protected:
    // Paused as the main game pauses, then the lie-down request.
    void LieDown()
    {
        // The request already empties the hands, before any frame runs. The action's first frame
        // then performs the take-off.
        player->Pause();
        player->RequestAction(8);
    }
    // The frames of the flight, with the height each ended at, until the
    // landing (the airborne bit cleared).
    std::vector<float> Flight()
    {
        // The take-off frame isn't recorded, so heights[0] belongs to the second frame after the
        // request. The limit of 60 only ends the loop when no landing comes; the flights tested
        // here finish well below it.
        std::vector<float> heights;
        Frame(); // the take-off
        while (player->TestStateBit(CCharaBase::kBitAirborne) && heights.size() < 60) {
            Frame();
            heights.push_back(player->GetPosition().y);
        }
        return heights;
    }
};

TEST_F(BedTest, TheTakeOffIsPlainOnceTheRequestHasEmptiedTheHands)
{
    // Carrying before the request makes no difference to the take-off, because the request clears
    // the bit: draws 2 and 3 give motions 5 and 8. Motion 21 needs the bit set after the request
    // and the carried item shown; with the item not shown, draw 2 gives 5 again.
    const struct {
        int32_t draw;
        bool carryBefore, carryAfter, shown;
        int32_t motion;
    } rows[] = {
        {2, true, false, true, 5},
        {3, true, false, true, 8},
        {3, false, true, true, 21},
        {2, false, true, false, 5},
    };
    for (const auto& r : rows) {
        // The previous row left the player paused in the bed action, so it is resumed and returned
        // to idle under the event move first.
        player->Resume();
        player->RequestAction(&CPlayer::EventMoveAction);
        player->BackToIdle();
        services.draw = r.draw;
        services.hasPlayerObject = true;
        services.carryShown = r.shown;
        services.selectedItem = 7;
        if (r.carryBefore) {
            player->Carry(7);
            services.hands = {7, 0};
        }
        LieDown();
        if (r.carryBefore) {
            EXPECT_FALSE(player->TestStateBit(CPlayer::kBitCarrying));
            EXPECT_EQ(services.hands.first, 421);
            EXPECT_EQ(services.selectedItem, 421);
            EXPECT_EQ(HeldFile(), "it_turnip") << "the held models stay";
        }
        // Set by hand after the request, since a bit set earlier would be gone by the take-off.
        if (r.carryAfter) player->SetStateBit(CPlayer::kBitCarrying);
        Frame();
        EXPECT_EQ(player->GetEventAction(), &CPlayer::GoToBedAction);
        EXPECT_EQ(player->GetMotionIndex(), r.motion) << r.draw << r.carryAfter << r.shown;
        EXPECT_TRUE(player->TestStateBit(CCharaBase::kBitAirborne));
        EXPECT_EQ(player->GetHeldItemId(), 421);
        // Keeps the bit set by hand from leaking into the next row.
        player->ClearStateBit(CPlayer::kBitCarrying);
    }
}

TEST_F(BedTest, TheFlightEndsBelowTheBedOrAfterFortyFramesAtItsHeight)
{
    // From the floor it comes down below 11 past the arc's top.
    LieDown();
    const std::vector<float> low = Flight();
    // Fatal on failure, because the checks below read the last two entries.
    ASSERT_GT(low.size(), 21u);
    EXPECT_LT(low.size(), 40u);
    // The landing frame sets the height to exactly 11 instead of leaving the player wherever the
    // arc passed below it.
    EXPECT_FLOAT_EQ(low.back(), 11.0f);
    EXPECT_GE(low[low.size() - 2], 11.0f) << "the frame before was still above it";
    EXPECT_GT(*std::max_element(low.begin(), low.end()), 30.0f) << "the arc";
    EXPECT_EQ(player->GetMotionIndex(), 6) << "the flight motion of take-off 5";
    Frame();
    EXPECT_EQ(player->GetMotionIndex(), 7) << "its landing";
    EXPECT_EQ(Played(0x40004), 1u);
    EXPECT_EQ(Played(0x40068), 1u);

    // From far above it never comes below 11: forty frames, no more.
    player->Resume();
    player->RequestAction(&CPlayer::EventMoveAction);
    player->SetPosition({5.0f, 1000.0f, 5.0f, 1.0f});
    LieDown();
    const std::vector<float> high = Flight();
    // Forty is under the helper's limit of 60, so the flight itself ended here. The last frame
    // drops the player straight to 11, however high it still was the frame before.
    EXPECT_EQ(high.size(), 40u);
    EXPECT_FLOAT_EQ(high.back(), 11.0f);
    EXPECT_GT(high[high.size() - 2], 11.0f);
    EXPECT_NEAR(player->GetPosition().x, 22.0f, 1e-3f) << "17 along +x";
}

TEST_F(BedTest, TheBedAnimationStartsOnTheWayDownPlaysBackAndStops)
{
    // Where the flight first is past the top and below 21.
    LieDown();
    const std::vector<float> free = Flight();
    int start = -1;
    // Starts at 20 because the rise from the floor also passes through heights below 21. Index i
    // is frame i + 1 when the take-off counts as frame 0, hence the added one.
    for (size_t i = 20; i < free.size() && start < 0; ++i) {
        if (free[i] < 21.0f) start = int(i) + 1;
    }
    ASSERT_GT(start, 0);
    EXPECT_TRUE(services.anims.empty()) << "no background, no animation";

    for (const bool node : {true, false}) {
        player->Resume();
        player->RequestAction(&CPlayer::EventMoveAction);
        player->SetPosition({5.0f, 0.0f, 5.0f, 1.0f});
        services.fieldTask = true;
        services.bedNode = node;
        // The recorded frame numbers must count from this take-off to be comparable with start.
        services.anims.clear();
        services.animSteps = 0;
        services.frame = 0;
        LieDown();
        std::vector<float> heights;
        for (int i = 0; i < 120; ++i) {
            Frame();
            heights.push_back(player->GetPosition().y);
        }
        // Two frames of forward play are followed by half speed in reverse, and four frames later
        // by the stop: 2 / 0.5 = 4, which takes the animation back to where it began.
        EXPECT_EQ(services.anims,
                  (std::vector<Anim>{{start, "0 play"}, {start + 2, "0 speed -0.500000"}, {start + 6, "0 stop"}}))
            << node;
        const float bed = node ? 13.0f : 11.0f;
        // This list includes the take-off, so index start is the very frame the animation begins.
        // From then on the player rests at the bed's height, 13 with the node and 11 without,
        // rather than finishing the free arc.
        for (size_t i = size_t(start); i < heights.size(); ++i) ASSERT_FLOAT_EQ(heights[i], bed) << node << i;
        EXPECT_EQ(player->GetMotionIndex(), 132) << "dozing";
        EXPECT_TRUE(player->IsMotionLooping(132));
        // Sound counts aren't cleared between passes, so the second pass reads 2. The free flight
        // at the top adds nothing, as it stops at the landing.
        EXPECT_EQ(Played(0x40096), node ? 1u : 2u) << "each lies down once";
        EXPECT_NEAR(player->GetYaw(), 0.0f, 1e-3f) << "turned back from the bed";
        EXPECT_EQ(player->GetEventAction(), &CPlayer::GoToBedAction) << "until the main game takes over";
        EXPECT_TRUE(player->IsInDayEndState());
    }
}

TEST_F(BedTest, TheDayEndStatesAreTheBedAndTheEventEating)
{
    EXPECT_FALSE(player->IsInDayEndState());
    for (const CPlayer::StateFunction action : {&CPlayer::GoToBedAction, &CPlayer::EventEatAction}) {
        // First the action is only requested, then it runs as the player state while the event
        // move is the requested action. Either one alone must count as a day-end state.
        player->RequestAction(action);
        EXPECT_TRUE(player->IsInDayEndState());
        player->RequestAction(&CPlayer::EventMoveAction);
        player->ChangePlayerState(action);
        EXPECT_TRUE(player->IsInDayEndState());
        player->BackToIdle();
    }
    EXPECT_FALSE(player->IsInDayEndState());
}

// Event eating.

TEST_F(BedRoad, EventEatingShowsTheItemEatsItAndGoesBackToTheEventMove)
{
    player->StartEventEat(92);
    // The background animation is reset at once, before any frame has run.
    EXPECT_EQ(services.anims, (std::vector<Anim>{{0, "0 frame 0"}, {0, "0 speed 1.000000"}, {0, "0 stop"}}));
    EXPECT_TRUE(player->IsPaused());
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventEatAction);
    Frame();
    EXPECT_EQ(HeldFile(), "it_tea");
    EXPECT_EQ(player->GetHeldItemModels()[0]->model->m_root.GetParent(), player->GetItemNode());
    EXPECT_EQ(player->GetMotionIndex(), 15);
    EXPECT_EQ(Played(0x40005), 1u);
    // With the frame above this makes ten, still in the showing motion; two more bring in the
    // eating motion 27 and its first sound.
    Frames(9);
    EXPECT_EQ(player->GetMotionIndex(), 15) << "twice as fast: 10 frames";
    Frames(2);
    EXPECT_EQ(player->GetMotionIndex(), 27);
    EXPECT_EQ(Played(0x40000), 1u);
    EXPECT_TRUE(player->IsInDayEndState());
    Frames(60);
    EXPECT_EQ(Played(0x40000), 2u);
    // The item disappears with the second sound, while the action is still running.
    EXPECT_TRUE(player->GetHeldItemModels().empty());
    RunWhile(&CPlayer::EventEatAction);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->IsPaused());
    EXPECT_EQ(player->GetMotionIndex(), CPlayer::kMotionStand);
    EXPECT_TRUE(player->GetHeldItemModels().empty());
}

TEST_F(BedRoad, EventEatingWhileCarryingShowsTheCarriedItemAgain)
{
    player->Carry(7);
    ASSERT_EQ(HeldFile(), "it_turnip");
    player->StartEventEat(92);
    Frame();
    EXPECT_EQ(HeldFile(), "it_tea") << "the eaten item's model in its place";
    // Hands already carrying skip motion 15 and its sound, so eating begins on the second frame.
    EXPECT_EQ(Played(0x40005), 0u);
    Frame();
    EXPECT_EQ(player->GetMotionIndex(), 27) << "no showing motion";
    EXPECT_EQ(Played(0x40000), 1u);
    while (player->GetMotionFrameOf(27) < 34.0f) Frame();
    // The motion has reached frame 34 and the second sound is still to come; two more frames are
    // enough to pass 35.
    EXPECT_EQ(Played(0x40000), 1u);
    Frames(2);
    EXPECT_EQ(Played(0x40000), 2u) << "the second at frame 35";
    RunWhile(&CPlayer::EventEatAction);
    // The carry bit survives the meal, so the carried model returns and the player stands in the
    // carrying motion instead of the plain one.
    EXPECT_EQ(HeldFile(), "it_turnip");
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitCarrying));
    EXPECT_EQ(player->GetMotionIndex(), CPlayer::kMotionCarryStand);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction);
}

TEST_F(BedRoad, EventEatingEndsWithoutItsMotions)
{
    player->Undress();
    player->StartEventEat(92);
    // Without a body there are no motions to wait for. A result under the limit of 30 shows that
    // the action ended by itself, and both eating sounds are still played.
    EXPECT_LT(RunWhile(&CPlayer::EventEatAction, 30), 30);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction);
    EXPECT_FALSE(player->IsPaused());
    EXPECT_EQ(Played(0x40000), 2u);
}

// The bath pose.

class BathTest : public BedRoad {
protected:
    BathTest()
    {
        pel::tools::ArcBuilder b;
        for (const char* name : {"ch_000_02", "ch_000_10"}) {
            EXPECT_TRUE(b.AddData(std::string(name) + ".zem", 0, bedtest::TaggedModel(name, {"Item", "head"})));
        }
        bodies = std::make_unique<pel_test::MemoryArc>(b.Build());
        // The look's 10 selects ch_000_10, the body expected back after the bath.
        services.hasLook = true;
        services.look = {10, 1, 0};
    }
    // The archive is a member of this class and is destroyed before the base that holds the
    // player, so the models are taken off while it still exists.
    ~BathTest() override { player->Undress(); }
    std::unique_ptr<pel_test::MemoryArc> bodies;
};

TEST_F(BathTest, TheBathBodySitsLowerInItsLoopAndIsDressedAgain)
{
    ASSERT_EQ(player->GetCharaCode(), 1);
    // Body, motion, height offset and state bit all change within the call, with no frame needed
    // in between.
    player->BeginBathPose();
    ASSERT_NE(player->GetBodyModel(), nullptr);
    EXPECT_EQ(bedtest::ModelFile(*player->GetBodyModel()), "ch_000_02");
    EXPECT_EQ(player->GetMotionIndex(), 137);
    EXPECT_TRUE(player->IsMotionLooping(137));
    EXPECT_FLOAT_EQ(player->GetHeightOffset(), -2.5f);
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitSpecialPose));

    player->EndBathPose();
    EXPECT_EQ(bedtest::ModelFile(*player->GetBodyModel()), "ch_000_10") << "the record's body";
    EXPECT_FLOAT_EQ(player->GetHeightOffset(), 0.0f);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitSpecialPose));
}

} // namespace
