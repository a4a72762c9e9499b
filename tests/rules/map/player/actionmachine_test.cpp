// The player object's action machine: the states the interface starts.
#include <gtest/gtest.h>

#include <vector>

#include "playerfixture.h"
#include "rules/map/horseobject.h"
#include "rules/state/animalrecord.h"
#include "rules/state/livegame.h"
#include "rules/runtime/crand.h"

namespace {

using namespace playertest;

// Added to the fall speed on each step, in 16.16 fixed point: about 0.29 pixels.
constexpr int32_t kGravity = 0x4AAA;

// After n steps the height is 21 pixels minus kGravity * n(n + 1) / 2. Step 11 has fallen 66 *
// 0.29 = 19.25 pixels and leaves 1.75; step 12 would have fallen 22.75, so the height stops at 0.
// The forward offset grows by 0x1AAAA, about 1.67 pixels, on each step, the landing step included.
TEST(PlayerMachine, AThrowFallsAndLandsAhead)
{
    PlayerField f;
    // Gives the throw animation 20 steps, longer than the 12 of the flight, so the flight can be
    // watched to its end before the state changes.
    f.manager.sprites.Set(414, 20);
    f.data.player.held.SetItem(ItemRecord::FromItemId(7));
    f.boy->ThrowHeld();
    ASSERT_EQ(f.boy->GetAnimationCountdown(), 20);
    std::vector<int32_t> heights;
    for (int step = 1; step <= 12; ++step) {
        f.Frame();
        heights.push_back(f.boy->GetHeldHeight());
        EXPECT_EQ(f.boy->GetHeldOffsetY(), step * 0x1AAAA);
    }
    int32_t expected = 21 * kPixel;
    for (int step = 1; step <= 11; ++step) {
        expected -= step * kGravity;
        EXPECT_EQ(heights[static_cast<std::size_t>(step - 1)], expected) << step;
    }
    EXPECT_GT(heights[10], 0);
    EXPECT_EQ(heights[11], 0) << "on the ground after 12 steps";
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateThrow) << "the animation still runs";
}

// With no length set for the sprite, the throw is over after one step. The order inside that step
// matters: the item moves once, then the hands are emptied and the drop is made, so offset and
// height still show one step of flight. The input mute starts at 16 and loses one on each further
// frame.
TEST(PlayerMachine, AThrowWithoutAnAnimationEndsOnTheFirstStep)
{
    PlayerField f;
    f.data.player.held.SetItem(ItemRecord::FromItemId(7));
    f.boy->ThrowHeld();
    f.Frame();
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateIdle);
    EXPECT_EQ(f.boy->GetHeldOffsetY(), 0x1AAAA) << "moved once";
    EXPECT_EQ(f.boy->GetHeldHeight(), 21 * kPixel - kGravity);
    EXPECT_TRUE(f.data.player.held.IsEmpty());
    EXPECT_EQ(f.boy->GetOfferKind(), HeldObject::kItem);
    EXPECT_EQ(f.boy->GetOfferItem(), 7);
    EXPECT_EQ(f.manager.drops, (std::vector<PlayerManager::Drop>{{kShownMap, 100, 70, 7}}));
    EXPECT_EQ(f.boy->GetInputMute(), 16);
    f.Frame();
    EXPECT_EQ(f.boy->GetInputMute(), 15);
}

// The condition code waits until the machine is idle: 35 gets off the horse, 0 is the idle step
// between, 40 plays the condition and 0 follows. Each state lasts one frame here because no sprite
// lengths are set.
TEST(PlayerMachine, AConditionEndsTheRideFirst)
{
    PlayerField f;
    f.boy->Mount();
    f.boy->SetCondition(BoyObject::kConditionFatigue50);
    std::vector<int32_t> states;
    for (int i = 0; i < 4; ++i) {
        f.Frame();
        states.push_back(f.boy->GetState());
    }
    EXPECT_EQ(states, (std::vector<int32_t>{35, 0, 40, 0}));
    EXPECT_EQ(f.boy->GetCondition(), 0) << "taken by the idle state";
    EXPECT_EQ(f.data.player.ridingMark, 1);
}

TEST(PlayerMachine, TheRideEndedByAConditionReleasesTheHorse)
{
    PlayerField f;
    FARMMAIN::ScopedLiveGame live(&f.data);
    f.data.calendar.hour = 12;
    f.boy->SetPosition(2, 200, 200);
    FARMMAIN::AnimalRecord record = FARMMAIN::AnimalRecord::MakeHorse({2, 100.0f, 100.0f, 0}, 90, 0);
    record.SetObjectIndex(58);
    FARMMAIN::MAP::HorseObject horse(&f.manager, &record);
    // The horse is found through its object index, so slot 58 of the manager has to match the
    // index set in the record.
    f.manager.objects[58] = &horse;
    horse.Mount();
    f.boy->Mount();
    f.boy->SetCondition(BoyObject::kConditionFatigue50);
    f.Frame();
    ASSERT_EQ(f.boy->GetState(), BoyObjectImplement::kStateDismount);
    horse.Update(nullptr);
    EXPECT_TRUE(horse.IsRidden()) << "still carried while getting off";
    f.Frame();
    ASSERT_EQ(f.boy->GetState(), BoyObjectImplement::kStateIdle);
    // No horse update runs between the two checks, so it is the player's step out of the dismount
    // state that lets the horse go.
    EXPECT_FALSE(horse.IsRidden());

    // The player walks into the house; the horse stays where the ride ended.
    const FARMMAIN::MapLocation before = record.GetPosition();
    // Moving the player to another map would drag a horse that still followed along; the record
    // staying on map 2 shows the tie is cut.
    f.boy->SetPosition(kShownMap, 100, 50);
    horse.Update(nullptr);
    EXPECT_EQ(record.GetPosition().mapId, 2);
    EXPECT_EQ(record.GetPosition().mapId, before.mapId);
    // The horse is destroyed before the field, so its pointer is taken out of the manager first.
    f.manager.objects.erase(58);
}

// Three animation steps make four frames: the first takes the code and enters state 40, two more
// stay there and the fourth returns to idle. The action flag outlasts the state by one frame, so a
// caller that waits for both must allow for that extra step.
TEST(PlayerMachine, ConditionStatesEndInTheHeldRefresh)
{
    PlayerField f;
    f.manager.sprites.Set(290, 3);
    f.boy->SetCondition(BoyObject::kConditionFatigue50);
    f.Frame();
    EXPECT_EQ(f.boy->GetState(), 40);
    EXPECT_EQ(f.boy->GetAnimationBase(), 290);
    f.Frames(2);
    EXPECT_EQ(f.boy->GetState(), 40);
    f.Frame();
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateIdle);
    EXPECT_TRUE(f.boy->IsInAction()) << "set by the refresh, cleared by the next idle step";
    f.Frame();
    EXPECT_FALSE(f.boy->IsInAction());
    EXPECT_EQ(f.boy->IsIdleThisStep(), 1);
}

// Reference 355 is a marker, not a thing to carry, so the first frame clears the hands and starts
// the raise. The raise lasts 120 frames at 17 pixels, state 48 lasts 30 at 21 pixels, and state 15
// plays the sound and hides the sprite for one frame before idle.
TEST(PlayerMachine, AStaminaMarkerStartsTheOverheadRaise)
{
    PlayerField f;
    f.data.player.held.SetReference(355);
    f.Frame();
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateRaise);
    EXPECT_TRUE(f.data.player.held.IsEmpty());
    EXPECT_EQ(f.boy->GetHeldOffsetX(), -8 * kPixel);
    EXPECT_EQ(f.boy->GetHeldHeight(), 17 * kPixel);
    f.Frames(119);
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateRaise);
    f.Frame();
    EXPECT_EQ(f.boy->GetState(), 48);
    EXPECT_EQ(f.boy->GetHeldHeight(), 21 * kPixel);
    f.Frames(29);
    EXPECT_EQ(f.boy->GetState(), 48);
    f.Frame();
    EXPECT_EQ(f.boy->GetState(), 15);
    EXPECT_EQ(f.boy->GetHeldDisplayMode(), 0);
    EXPECT_EQ(f.boy->sounds, std::vector<int32_t>{0x40000});
    f.Frame();
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateIdle);
}

// Two pairs of markers share a show each: 11 and 433 run 56 then 15, 217 and 472 run 57 then 16,
// each with its own sound after 30 frames. A new field per case keeps the sound log from carrying
// over. Value 12 guards the other side: a reference that is no marker must not be consumed.
TEST(PlayerMachine, MarkersOfTheShortShows)
{
    struct MarkerCase {
        uint16_t value;
        int32_t state;
        int32_t end;
        int32_t sound;
    };
    for (const MarkerCase& c : {MarkerCase{11, 56, 15, 0x40000}, MarkerCase{433, 56, 15, 0x40000},
                                MarkerCase{217, 57, 16, 0x40001}, MarkerCase{472, 57, 16, 0x40001}}) {
        SCOPED_TRACE(c.value);
        PlayerField f;
        f.data.player.held.SetReference(c.value);
        f.Frame();
        EXPECT_EQ(f.boy->GetState(), c.state);
        EXPECT_TRUE(f.data.player.held.IsEmpty());
        f.Frames(30);
        EXPECT_EQ(f.boy->GetState(), c.end);
        EXPECT_EQ(f.boy->sounds, std::vector<int32_t>{c.sound});
    }
    PlayerField other;
    other.data.player.held.SetReference(12);
    other.Frame();
    EXPECT_EQ(other.boy->GetState(), BoyObjectImplement::kStateIdle);
    EXPECT_EQ(other.data.player.held.GetValue(), 12) << "other values stay in the hands";
}

// Full hands choose between 338, 342 and 334 by gait, and the bump cooldown changes nothing for
// them, as the last row shows. With empty hands a running cooldown replaces both moving animations
// with 306 but leaves the standing one at 402. Each call also resets the overlay sprite to -1.
TEST(PlayerMachine, AnimationForTheIdleState)
{
    struct IdleCase {
        bool holding;
        int32_t gait;
        uint8_t bump;
        uint16_t animation;
    };
    const IdleCase cases[] = {
        {false, 0, 0, 402}, {false, 1, 0, 454}, {false, 2, 0, 350}, {false, 1, 8, 306}, {false, 2, 8, 306},
        {false, 0, 8, 402}, {true, 0, 0, 338},  {true, 1, 0, 342},  {true, 2, 8, 334},
    };
    for (const IdleCase& c : cases) {
        // The cast makes bump print as a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << c.holding << c.gait << int{c.bump});
        PlayerField f;
        if (c.holding) {
            f.data.player.held.SetItem(ItemRecord::FromItemId(7));
        }
        f.boy->SetGait(c.gait);
        f.boy->SetBumpCooldown(c.bump);
        f.boy->SetOverlaySprite(12);
        EXPECT_EQ(f.boy->AnimationForState(), c.animation);
        EXPECT_EQ(f.boy->GetOverlaySprite(), -1);
    }
    // The same player is asked twice to show that the hands are looked at on each call and not
    // remembered from the first.
    PlayerField f;
    f.data.player.held.SetItem(ItemRecord::FromItemId(7));
    EXPECT_EQ(f.boy->AnimationForState(), 338);
    f.data.player.held.Clear();
    EXPECT_EQ(f.boy->AnimationForState(), 402);
}

// Unlike state 40, which ends after one frame when its sprite has no length, 42 and 43 still hold
// after 20 frames. They share animation 282, and it takes ResetAction to bring the player back to
// idle.
TEST(PlayerMachine, CollapseStatesStayUntilReset)
{
    for (int32_t code : {42, 43}) {
        SCOPED_TRACE(code);
        PlayerField f;
        f.boy->SetCondition(code);
        f.Frames(20);
        EXPECT_EQ(f.boy->GetState(), code);
        EXPECT_EQ(f.boy->GetAnimationBase(), 282);
        f.boy->ResetAction();
        f.Frame();
        EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateIdle);
    }
}

TEST(PlayerMachine, PuttingDown)
{
    struct PutCase {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*hold)(HeldObject&);
        int32_t started;
        bool keptInHands;
    };
    const PutCase cases[] = {
        {"the dog stays in the hands", [](HeldObject& h) { h.SetDog(); }, 13, true},
        {"a hen stays in the hands", [](HeldObject& h) { h.SetAnimal(2); }, 13, true},
        {"the basket leaves the hands", [](HeldObject& h) { h.SetBasket(); }, 14, false},
        {"an item is tossed", [](HeldObject& h) { h.SetItem(ItemRecord::FromItemId(7)); }, 14, false},
    };
    for (const PutCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerField f;
        c.hold(f.data.player.held);
        f.boy->PutDownHeld();
        EXPECT_EQ(f.boy->GetState(), c.started);
        EXPECT_TRUE(f.boy->IsInAction());
        f.Frame();
        EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateIdle);
        // State 13 leaves the held record alone and 14 empties it. The display mode is 0 in both
        // cases, so a hidden sprite does not prove that the hands are empty.
        EXPECT_EQ(f.data.player.held.IsEmpty(), !c.keptInHands);
        EXPECT_EQ(f.boy->GetHeldDisplayMode(), 0);
    }
}

// Shipping with the basket does not give up the basket itself, so the refresh at the end finds
// full hands and puts the sprite back at 21 pixels.
TEST(PlayerMachine, ShippingEndsWithTheHeldSprite)
{
    PlayerField f;
    f.boy->RefreshDisplay();
    f.data.player.held.SetBasket();
    f.data.basket.AddItem(ItemRecord::FromItemId(3));
    ASSERT_TRUE(f.boy->ShipHeld());
    EXPECT_EQ(f.boy->GetAnimationBase(), 62);
    f.Frame();
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateIdle);
    EXPECT_EQ(f.boy->GetHeldDisplayMode(), 1) << "the basket is still carried";
    EXPECT_EQ(f.boy->GetHeldHeight(), 21 * kPixel);
}

TEST(PlayerMachine, LiftingEndsWithTheObjectOverhead)
{
    PlayerField f;
    f.boy->RefreshDisplay();
    f.boy->LiftSprite(40);
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateLift);
    // The sprite is visible as soon as the lift starts, while its final place is checked after the
    // state has ended: no forward offset and 21 pixels up, the same height a throw starts from.
    EXPECT_EQ(f.boy->GetHeldDisplayMode(), 1);
    f.Frame();
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateIdle);
    EXPECT_EQ(f.boy->GetHeldOffsetY(), 0);
    EXPECT_EQ(f.boy->GetHeldHeight(), 21 * kPixel);
}

// Under event control the machine steps while an action is under way and the event hold is 0. The
// condition set at the start therefore stays pending through the idle call, the held throw and the
// throw's last step. The action flag survives the return to idle, which allows one more step, and
// that step picks up code 41.
TEST(PlayerMachine, UnderEventControlOnlyAStartedActionRuns)
{
    PlayerField f;
    f.boy->BeginEventControl();
    f.boy->SetCondition(BoyObject::kConditionFatigue80);
    f.boy->UpdateEventControlled(nullptr);
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateIdle) << "no action: the machine waits";

    f.data.player.held.SetItem(ItemRecord::FromItemId(7));
    f.boy->ThrowHeld();
    f.boy->SetEventHold(1);
    f.boy->UpdateEventControlled(nullptr);
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateThrow) << "held";
    f.boy->SetEventHold(0);
    f.boy->UpdateEventControlled(nullptr);
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateIdle);
    f.boy->UpdateEventControlled(nullptr);
    EXPECT_EQ(f.boy->GetState(), 41) << "the idle step of the action takes the code";
    EXPECT_FALSE(f.boy->IsBusy());
}

// Both counters move by one per frame. Three frames with the cooldown running raise the bump
// counter from 0 to 3, and two frames after it has run out lower it to 1.
TEST(PlayerMachine, TheBumpCounterRisesWhileTheCooldownRuns)
{
    PlayerField f;
    f.boy->SetBumpCooldown(3);
    f.Frames(3);
    EXPECT_EQ(f.boy->GetBumpCooldown(), 0);
    EXPECT_EQ(f.boy->GetBumpCounter(), 3);
    f.Frames(2);
    EXPECT_EQ(f.boy->GetBumpCounter(), 1);
}

// The push ends on the frame that takes the cooldown from 1 to 0, not while it is still above 0.
// The horse is not updated in between, so the release comes from the player's step.
TEST(PlayerMachine, TheEndOfTheBumpCooldownEndsThePush)
{
    PlayerField f;
    FARMMAIN::ScopedLiveGame live(&f.data);
    FARMMAIN::AnimalRecord record = FARMMAIN::AnimalRecord::MakeHorse({kShownMap, 160.0f, 50.0f, 0}, 90, 0);
    record.SetObjectIndex(58);
    FARMMAIN::MAP::HorseObject horse(&f.manager, &record);
    f.manager.objects[58] = &horse;
    horse.Push(FARMMAIN::MAP::HorseObject::kDirectionLeft);
    ASSERT_TRUE(horse.IsPushed());
    f.boy->SetBumpCooldown(2);
    f.Frame();
    EXPECT_TRUE(horse.IsPushed()) << "the cooldown still runs";
    f.Frame();
    EXPECT_FALSE(horse.IsPushed());
    f.manager.objects.erase(58);
}

// At gait 1 the first footstep sounds on frame 24, and at gait 2 another follows within 18 frames.
// The sound does not depend on the manager's footprints flag, but the print does: the first fills
// entry 0 and moves the next index to 1, where it stays once the flag is off.
TEST(PlayerMachine, FootstepsLeaveFootprintsWhereTheMapTakesThem)
{
    PlayerField f;
    f.boy->RefreshDisplay();
    f.manager.footprints = true;
    f.boy->SetGait(1);
    f.Frames(23);
    EXPECT_TRUE(f.boy->sounds.empty());
    f.Frame();
    EXPECT_EQ(f.boy->sounds, std::vector<int32_t>{0x40068});
    auto* display = static_cast<BoyObjectImplement::DisplayObject*>(f.boy->GetDisplay());
    EXPECT_TRUE(display->GetFootprints()[0].shown);
    EXPECT_EQ(display->GetFootprints()[0].x, 100);
    EXPECT_EQ(display->GetNextFootprint(), 1);

    f.manager.footprints = false;
    f.data.calendar.season = 3;
    f.boy->SetGait(2);
    f.Frames(18);
    EXPECT_EQ(f.boy->sounds, (std::vector<int32_t>{0x40068, 0x40068}));
    EXPECT_EQ(display->GetNextFootprint(), 1) << "no footprint off the marked ground";
}

} // namespace

namespace {

using namespace playertest;

TEST(PlayerRewards, RectAheadByDirection)
{
    PlayerField f;
    // Directions 0 and 1 share the narrow x span 96 to 104. Directions 2 and 3 share y 36 to 52
    // and mirror each other around x 100, reaching 20 pixels to the left or right. Direction 4 is
    // out of range and gives an empty rectangle at the origin, not at the player.
    const std::vector<std::vector<int>> expected = {
        {96, 44, 104, 68}, {96, 30, 104, 52}, {80, 36, 104, 52}, {96, 36, 120, 52}, {0, 0, 0, 0}};
    for (int32_t d = 0; d < 5; ++d) {
        const FARMMAIN::MAP::MapRect r = f.boy->RectAhead(d);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), expected[static_cast<std::size_t>(d)]) << d;
    }
}

// A plain object standing at a whole pixel.
class StandingObject : public FARMMAIN::MAP::MapObject {
public:
    // The explicit float casts are needed because braces reject the narrowing from int32_t. With
    // no manager and no display, the position is all that such an object contributes.
    StandingObject(int32_t map, int32_t x, int32_t y) : MapObject(nullptr, {map, float(x), float(y)}) {}
    DisplayObject* CreateDisplayObject() override { return nullptr; }
};

// Distance decides, not table order: index 53 comes first but is farther away than 60. The object
// on map 31 would be nearer still and is ignored for its map. One object sits at both 60 and 84,
// and the answer is 60.
TEST(PlayerRewards, TheNearestAcceptedAnimalAhead)
{
    PlayerField f;
    StandingObject far(kShownMap, 100, 64);
    StandingObject near(kShownMap, 101, 58);
    StandingObject elsewhere(31, 100, 56);
    StandingObject behind(kShownMap, 100, 20);
    f.manager.objects[53] = &far;
    f.manager.objects[60] = &near;
    f.manager.objects[61] = &elsewhere;
    f.manager.objects[62] = &behind;
    f.manager.objects[84] = &near;
    const auto any = [](const FARMMAIN::MAP::MapObject&) { return true; };
    EXPECT_EQ(f.boy->FindAnimalAhead(any), 60);
    EXPECT_EQ(f.boy->GetNearestAnimal(), 60);
    EXPECT_EQ(f.boy->FindAnimalAhead([&](const FARMMAIN::MAP::MapObject& o) { return &o != &near; }), 53);
    f.boy->SetDirection(1);
    // The object at y 20 lies beyond the 30 to 52 span that RectAhead gives for direction 1. The
    // result 116 means nothing was found, so callers must test for it before using it as an index.
    EXPECT_EQ(f.boy->FindAnimalAhead(any), 116);
}

// Tools go to the rucksack and start state 52 with a countdown of 120, items go to the hands with
// state 17, and kind 35 changes neither. In the table -1 means no tool or no item, so the tool
// rows also check that the hands stay empty. Kind 3 gives a stamina step and starts the raise.
TEST(PlayerRewards, GiftsOfDigging)
{
    struct GiftCase {
        int32_t kind;
        int32_t state;
        int32_t tool;
        int32_t item;
    };
    const GiftCase cases[] = {{4, 52, 5, -1},   {9, 52, 45, -1},  {10, 52, 88, -1}, {11, 17, -1, 82},
                              {12, 17, -1, 286}, {33, 17, -1, 307}, {34, 17, -1, 320}, {35, 0, -1, -1}};
    for (const GiftCase& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
        FARMMAIN::ItemTable table(rows);
        // The table is shared global state, so each round takes it back before the local table is
        // destroyed.
        FARMMAIN::ItemTable::Use(&table);
        FarmMainData data;
        RecordingBoy boy(nullptr, &data);
        boy.AwardGift(c.kind);
        EXPECT_EQ(boy.GetState(), c.state);
        if (c.tool >= 0) {
            EXPECT_EQ(data.player.rucksack.CountTool(c.tool), 1);
            EXPECT_EQ(boy.GetActionCountdown(), 120);
        }
        EXPECT_EQ(data.player.held.IsEmpty() ? -1 : data.player.held.GetItemRecord().itemId, c.item);
        FARMMAIN::ItemTable::Use(nullptr);
    }
    FarmMainData data;
    RecordingBoy boy(nullptr, &data);
    boy.AwardGift(3);
    EXPECT_EQ(data.player.GetStaminaSteps(), 1);
    EXPECT_EQ(boy.GetState(), BoyObjectImplement::kStateRaise);
}

TEST(PlayerRewards, MoneyIsShownThenPutAway)
{
    PlayerField f;
    const uint32_t before = f.data.money.GetBalance();
    // Pins the random source so that the amount is repeatable: with 7 the gift pays 12. The empty
    // source afterwards removes the lambda again.
    SetRuntimeRandSource([] { return 7; });
    f.boy->AwardGift(2);
    SetRuntimeRandSource({});
    EXPECT_EQ(f.data.money.GetBalance(), before + 12);
    EXPECT_EQ(f.boy->GetState(), 49);
    EXPECT_TRUE(f.boy->IsInAction());
    std::vector<int32_t> states;
    for (int i = 0; i < 33; ++i) {
        f.Frame();
        // Stores a state only when it differs from the last one, so 33 frames shrink to the order
        // of states. The list starts at 50, which shows that state 49 was left on the first frame.
        if (states.empty() || states.back() != f.boy->GetState()) {
            states.push_back(f.boy->GetState());
        }
    }
    EXPECT_EQ(states, (std::vector<int32_t>{50, 51, 0}));
    EXPECT_EQ(f.boy->sounds, (std::vector<int32_t>{0x40005, 0x40006}));

    PlayerField g;
    g.boy->ReceiveTool(13);
    // 120 frames is the whole countdown of a tool show, so the player is idle on the last of them.
    // The tool was not put in the hands, so no sprite remains.
    g.Frames(120);
    EXPECT_EQ(g.boy->GetState(), BoyObjectImplement::kStateIdle) << "the refresh with empty hands";
    EXPECT_EQ(g.boy->GetHeldDisplayMode(), 0);
}

} // namespace
