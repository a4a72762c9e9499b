// The player object's action interface and its display.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/charaservices.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "playerfixture.h"
#include "storage/resource/resourcepath.h"
#include "sys/sound/ccrosssound.h"

namespace {

using namespace playertest;

// Flattens a rectangle to left, top, right, bottom, so that one EXPECT_EQ compares the four edges
// and prints them on failure.
std::vector<int> RectOf(const FARMMAIN::MAP::MapRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// No frame runs before the checks, so they see what construction alone leaves behind.
TEST(PlayerObject, StartsIdleWhereTheRecordPlacesIt)
{
    PlayerField f;
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateIdle);
    EXPECT_EQ(f.boy->GetAnimationBase(), 402);
    EXPECT_EQ(f.boy->GetKind(), 2);
    EXPECT_EQ(f.boy->GetPixelX(), 100);
    EXPECT_EQ(f.boy->GetPixelY(), 50);
    EXPECT_EQ(f.boy->GetOfferKind(), -1);
    EXPECT_EQ(f.boy->GetOfferItem(), -1);
    EXPECT_EQ(f.boy->IsHeldShown(), 1);
    EXPECT_EQ(f.boy->GetNearestAnimal(), 116);
    EXPECT_EQ(f.boy->GetCatchRecord()->value, 67);
}

// Unmount and Dismount both clear the riding mark but differ in the rest: Unmount keeps gait and
// idle counter, Dismount zeroes both and leaves the player idle.
TEST(PlayerObject, MountUnmountAndDismount)
{
    PlayerField f;
    const std::vector<int> plain = RectOf(f.boy->GetRectSmall());
    f.boy->Mount();
    EXPECT_TRUE(f.boy->IsRiding());
    EXPECT_EQ(f.data.player.ridingMark, 1);
    // Riding, the box reaches 15 pixels left of and above (100, 50) and 16 to the right and below:
    // 100 - 15 = 85, 50 + 16 = 66.
    EXPECT_EQ(RectOf(f.boy->GetRectSmall()), (std::vector<int>{85, 35, 116, 66}));

    // Non-zero values, so that Unmount keeping them can be told from a reset.
    f.boy->SetGait(2);
    f.boy->SetIdleHoldingCounter(5);
    f.boy->Unmount();
    EXPECT_FALSE(f.boy->IsRiding());
    EXPECT_EQ(f.data.player.ridingMark, 0);
    EXPECT_EQ(f.boy->GetGait(), 2);
    EXPECT_EQ(f.boy->GetIdleHoldingCounter(), 5);
    EXPECT_EQ(RectOf(f.boy->GetRectSmall()), plain);

    f.boy->Mount();
    f.boy->Dismount();
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateIdle);
    EXPECT_EQ(f.data.player.ridingMark, 0);
    EXPECT_EQ(f.boy->GetGait(), 0);
    EXPECT_EQ(f.boy->GetIdleHoldingCounter(), 0);
}

// IsBusy stays false through an action code and through event control; IsInEvent is the call that
// tells whether an event has the player.
TEST(PlayerObject, NeverBusy)
{
    PlayerField f;
    f.boy->StandPlain();
    // StandPlain hides what is held, and the action code that follows shows it again.
    EXPECT_EQ(f.boy->IsHeldShown(), 0);
    f.boy->ForwardActionCode(12);
    EXPECT_EQ(f.boy->IsHeldShown(), 1);
    EXPECT_FALSE(f.boy->IsBusy());
    f.boy->BeginEventControl();
    EXPECT_EQ(f.boy->IsInEvent(), 1);
    EXPECT_FALSE(f.boy->IsBusy());
    f.boy->EndEventControl();
    EXPECT_EQ(f.boy->IsInEvent(), 0);
}

// With the basket in hand, ShipHeld records its items in the order they were added, then empties
// it. An empty basket is refused and leaves the player idle and out of action.
TEST(PlayerObject, ShippingThePlacedRecord)
{
    PlayerField f;
    f.data.player.held.SetBasket();
    for (int32_t item : {3, 4, 5}) {
        f.data.basket.AddItem(ItemRecord::FromItemId(item));
    }
    EXPECT_TRUE(f.boy->ShipHeld());
    EXPECT_EQ(f.manager.recorded, (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(f.data.basket.GetCount(), 0);
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateShip);
    EXPECT_TRUE(f.boy->IsInAction());
    EXPECT_EQ(f.boy->sounds, std::vector<int32_t>{0x40009});

    // A second field, since f is already in its shipping state.
    PlayerField g;
    g.data.player.held.SetBasket();
    EXPECT_FALSE(g.boy->ShipHeld());
    EXPECT_EQ(g.boy->GetState(), BoyObjectImplement::kStateIdle);
    EXPECT_FALSE(g.boy->IsInAction());
}

TEST(PlayerObject, ShippingAHeldItem)
{
    struct ShipCase {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*hold)(HeldObject&);
        bool shipped;
    };
    // Item 7 costs 70 and ships when held plainly; the same item set with a second argument of 1
    // does not, so the wrapping alone decides. Item 0 has price 0. The last two cases hold no item
    // at all.
    const ShipCase cases[] = {
        {"a priced item", [](HeldObject& h) { h.SetItem(ItemRecord::FromItemId(7)); }, true},
        {"a wrapped item", [](HeldObject& h) { h.Set(ItemRecord::FromItemId(7), 1); }, false},
        {"an item without a price", [](HeldObject& h) { h.SetItem(ItemRecord::FromItemId(0)); }, false},
        {"empty hands", [](HeldObject& h) { h.Clear(); }, false},
        {"the dog", [](HeldObject& h) { h.SetDog(); }, false},
    };
    for (const ShipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new field for each case, so neither state nor records carry over.
        PlayerField f;
        c.hold(f.data.player.held);
        EXPECT_EQ(f.boy->ShipHeld(), c.shipped);
        // A single item ends in the toss state, unlike the basket, which ends in kStateShip. A
        // refusal leaves the player idle.
        EXPECT_EQ(f.boy->GetState(), c.shipped ? BoyObjectImplement::kStateToss : BoyObjectImplement::kStateIdle);
        EXPECT_EQ(f.manager.recorded, c.shipped ? std::vector<int32_t>{7} : std::vector<int32_t>{});
    }
}

TEST(PlayerObject, ShipItemNeedsAPrice)
{
    PlayerField f;
    EXPECT_FALSE(f.boy->ShipItem(0, 3, 0));
    // A negative id lies outside the 40 rows and must be refused like an item without a price.
    EXPECT_FALSE(f.boy->ShipItem(-4, 3, 0));
    EXPECT_TRUE(f.boy->ShipItem(6, 3, 0));
    EXPECT_EQ(f.boy->shipped, (std::vector<int32_t>{6, 3}));
    // One sound after three calls: the two refused ones were silent.
    EXPECT_EQ(f.boy->sounds, std::vector<int32_t>{0x40007});
}

// Directions 0 to 3 are down, up, left and right, with y growing downwards. Just one axis gets a
// speed, 0x1AAAA, which is about 1.67 times kPixel; up and left take the negative.
TEST(PlayerObject, ThrowSetsTheVelocityByTheFacing)
{
    struct ThrowCase {
        int32_t direction;
        int32_t vx;
        int32_t vy;
    };
    for (const ThrowCase& c : {ThrowCase{0, 0, 0x1AAAA}, ThrowCase{1, 0, -0x1AAAA}, ThrowCase{2, -0x1AAAA, 0},
                               ThrowCase{3, 0x1AAAA, 0}}) {
        SCOPED_TRACE(c.direction);
        PlayerField f;
        f.data.player.held.SetItem(ItemRecord::FromItemId(7));
        f.boy->SetDirection(c.direction);
        f.boy->ThrowHeld();
        EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateThrow);
        EXPECT_EQ(f.boy->GetThrowVelocityX(), c.vx);
        EXPECT_EQ(f.boy->GetThrowVelocityY(), c.vy);
        // The item starts 21 pixels up, whichever way the player faces.
        EXPECT_EQ(f.boy->GetHeldHeight(), 21 * kPixel);
    }
    // Throwing with empty hands changes no state and plays nothing.
    PlayerField empty;
    empty.boy->ThrowHeld();
    EXPECT_EQ(empty.boy->GetState(), BoyObjectImplement::kStateIdle);
    EXPECT_TRUE(empty.boy->sounds.empty());
}

// Follows one stack from the ground into the hands: it is entered in the item log, becomes the
// held item and puts the player in the lift state. While the hands are full, the three ways of
// taking something are refused.
TEST(PlayerObject, PickingUpRecordsAPricedItem)
{
    PlayerField f;
    FARMMAIN::ItemLog& log = f.data.farm.itemLog;
    // If the item were logged already, the check after the pick-up would prove nothing.
    ASSERT_FALSE(log.IsRecorded(8));
    RucksackSlot slot = RucksackSlot::FromItemRecord(ItemRecord::FromItemId(8), FARMMAIN::kGradeNone, 1);
    EXPECT_TRUE(f.boy->PickUpSlot(slot, false));
    EXPECT_TRUE(log.IsRecorded(8));
    EXPECT_EQ(f.data.player.held.GetItemRecord().itemId, 8);
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateLift);
    EXPECT_EQ(f.boy->GetHeldOffsetY(), 10 * kPixel) << "ahead of a player facing down";
    EXPECT_EQ(f.boy->GetHeldHeight(), 12 * kPixel);

    // Ends the lift pose without emptying the hands, so the refusals below come from the full
    // hands.
    f.boy->StandPlain();
    EXPECT_FALSE(f.boy->PickUpSlot(slot, false)) << "full hands";
    // Checked after the refused pick-up: although StandPlain hides the held item, it is shown
    // again here.
    EXPECT_EQ(f.boy->IsHeldShown(), 1);
    EXPECT_FALSE(f.boy->TakeSlot(slot, false));
    EXPECT_FALSE(f.boy->HoldPlacedRecord());
}

// ConsumeHeld empties the hands and also takes one of the item from the rucksack: 3 of item 9
// become 2.
TEST(PlayerObject, ConsumingAndRemoving)
{
    PlayerField f;
    FARMMAIN::PlayerRecord& p = f.data.player;
    p.rucksack.AddItem(9, 3, false);
    p.held.SetItem(ItemRecord::FromItemId(9));
    f.boy->ConsumeHeld();
    EXPECT_TRUE(p.held.IsEmpty());
    EXPECT_EQ(p.rucksack.CountItem(9), 2);
    // Asking for 5 when 2 are left removes those 2; the count stops at 0.
    f.boy->RemoveItem(9, 5);
    EXPECT_EQ(p.rucksack.CountItem(9), 0);
    // Item 11 was never added, so this covers removing something the rucksack does not have.
    f.boy->RemoveItem(11, 1);
    p.held.SetItem(ItemRecord::FromItemId(12));
    f.boy->ConsumeHeld();
    EXPECT_TRUE(p.held.IsEmpty()) << "the hands empty also without a rucksack slot";
}

// StoreLocation writes the player's place to the player record and also to what the hands carry:
// first the hen in coop slot 3, then the basket.
TEST(PlayerObject, StoreLocationMovesWhatTheHandsHold)
{
    PlayerField f;
    FARMMAIN::CoopState& coop = f.data.farm.coop;
    coop.slots[3].present = 1;
    coop.slots[3].kindFlag = 1;
    // Stops the test here if the slot does not yield a hen, before the pointer is used below.
    ASSERT_NE(coop.GetHen(3), nullptr);
    f.data.player.held.SetAnimal(3);
    f.boy->SetPosition(kShownMap, 140, 60);
    f.boy->SetDirection(2);
    f.boy->StoreLocation();
    const FARMMAIN::MapLocation& hen = coop.GetHen(3)->GetPosition();
    EXPECT_EQ(hen.mapId, kShownMap);
    EXPECT_EQ(hen.x, 140.0f);
    EXPECT_EQ(hen.y, 60.0f);
    EXPECT_EQ(hen.direction, 2);
    EXPECT_EQ(f.data.player.GetLocation().x, 140.0f);
    EXPECT_EQ(f.data.player.GetLocation().direction, 2);

    // Replaces the hen in the hands, so the next StoreLocation goes to the basket.
    f.data.player.held.SetBasket();
    f.boy->SetPosition(kShownMap, 150, 70);
    f.boy->StoreLocation();
    EXPECT_EQ(f.data.basket.GetPosition().x, 150);
    EXPECT_EQ(f.data.basket.GetPosition().y, 70);
}

// The field shows map 30. Moving the player to map 31 drops its display and leaves it idle; coming
// back to 30 builds a display again and resumes the ride without another Mount.
TEST(PlayerObject, TheRideComesBackAfterAMapChange)
{
    PlayerField f;
    f.boy->RefreshDisplay();
    // The display must exist first, or its absence on map 31 would say nothing.
    ASSERT_NE(f.boy->GetDisplay(), nullptr);
    f.boy->Mount();
    f.boy->ResetAction();
    f.boy->SetPosition(31, 100, 50);
    EXPECT_EQ(f.boy->GetDisplay(), nullptr);
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateIdle);
    f.boy->SetPosition(kShownMap, 100, 50);
    EXPECT_NE(f.boy->GetDisplay(), nullptr);
    EXPECT_EQ(f.boy->GetState(), BoyObjectImplement::kStateRiding);
}

// Destroying the player stores the location as StoreLocation does, for the record and for the
// carried basket. The data therefore has to outlive the player.
TEST(PlayerObject, TheDestructorWritesTheLocation)
{
    PlayerField f;
    f.data.player.held.SetBasket();
    f.boy->SetPosition(kShownMap, 120, 90);
    // Runs the destructor now, while f.data can still be read.
    f.boy.reset();
    EXPECT_EQ(f.data.player.GetLocation().x, 120.0f);
    EXPECT_EQ(f.data.basket.GetPosition().y, 90);
}

TEST(PlayerObject, OffersAndTheCatchRecord)
{
    PlayerField f;
    // The arguments are item, kind and flag, in that order; three different values show up a
    // mix-up between the getters.
    f.boy->SetOffer(14, 1, 3);
    EXPECT_EQ(f.boy->GetOfferItem(), 14);
    EXPECT_EQ(f.boy->GetOfferKind(), 1);
    EXPECT_EQ(f.boy->GetOfferFlag(), 3);
    FARMMAIN::MAP::CatchRecord record;
    record.name = std::u16string(u"Carp");
    record.size = 33;
    f.boy->SetCatchRecord(record);
    EXPECT_EQ(f.boy->GetCatchRecord()->name, u"Carp");
    EXPECT_EQ(f.boy->GetCatchRecord()->size, 33);
}

// The 3-D player with the requests the object sent it.
class BodyTwin : public CPlayer {
public:
    void StartEventEat(int32_t item) override { items.push_back(item); }
    void BeginBathPose() override { ++rests; }
    void StartPutDown() override { ++putDowns; }
    void ClearHeldItemAndSelection() override { ++drops; }
    bool PickUpStack(const CharaServices::ItemStack& stack) override
    {
        added.push_back(stack.item);
        // Accepts the stack without asking a rucksack, so no chara services are needed.
        return true;
    }
    bool TakeStackInHands(const CharaServices::ItemStack& stack) override
    {
        stored.push_back(stack.item);
        return true;
    }
    void SetActionCode(int32_t code) override { codes.push_back(code); }
    std::vector<int32_t> items;
    std::vector<int32_t> added;
    std::vector<int32_t> stored;
    std::vector<int32_t> codes;
    int rests = 0;
    int putDowns = 0;
    int drops = 0;
};

// A registry whose active player is `twin` while it lives.
struct ActiveTwin {
    // Must come before the reference, which is bound to *holder during construction.
    charatest::ActivePlayer<BodyTwin> holder;
    BodyTwin& twin = *holder;
};

// Runs the player through its actions and checks that each one reaches the twin through its own
// call: PickUpSlot arrives as PickUpStack, TakeSlot as TakeStackInHands.
TEST(PlayerObject, TheTwinIsAskedToShowTheActions)
{
    ActiveTwin active;
    BodyTwin& twin = active.twin;
    // Declared after the twin and so destroyed before it.
    PlayerField f;
    f.data.player.stamina = 100;
    // The result is false although the item was eaten: the twin is told of item 5 and stamina
    // rises by that row's 20, from 100 to 120.
    EXPECT_FALSE(f.boy->EatItem(ItemRecord::FromItemId(5)));
    EXPECT_EQ(twin.items, std::vector<int32_t>{5});
    EXPECT_EQ(f.data.player.GetStamina(), 120);

    const RucksackSlot slot = RucksackSlot::FromItemRecord(ItemRecord::FromItemId(8), FARMMAIN::kGradeNone, 1);
    f.boy->PickUpSlot(slot, false);
    f.boy->PutDownHeld();
    EXPECT_EQ(twin.putDowns, 1);
    // Empties the hands first, as TakeSlot is refused while they are full.
    f.boy->ConsumeHeld();
    f.boy->TakeSlot(slot, false);
    f.boy->StartRest();
    f.boy->ForwardActionCode(31);
    EXPECT_EQ(twin.added, std::vector<int32_t>{8});
    EXPECT_EQ(twin.stored, std::vector<int32_t>{8});
    // One clearing request over the whole sequence.
    EXPECT_EQ(twin.drops, 1);
    EXPECT_EQ(twin.rests, 1);
    EXPECT_EQ(twin.codes, std::vector<int32_t>{31});
}

// The sound system, telling what played.
class PlayedSounds : public pel::CCrossSound {
public:
    // Registers itself as the global sound system and withdraws in the destructor, so it has to
    // outlive whatever plays sounds.
    PlayedSounds() { pel::SetSoundSystem(this); }
    ~PlayedSounds() override { pel::SetSoundSystem(nullptr); }
    uint32_t Play(uint32_t soundId, int, uint8_t) override
    {
        played.push_back(soundId);
        // Handles count up from 1, so each sound gets its own and none is 0.
        return uint32_t(played.size());
    }
    std::vector<uint32_t> played;
};

// Uses a real CPlayer to see the actions run. Both raises pause the twin in the eating action and
// must let it go again; in the second part a put-down has to change the twin's state function.
TEST(PlayerObject, TheRaisesEatOnTheSpotAndThePutDownEntersItsState)
{
    for (const bool blessing : {true, false}) {
        SCOPED_TRACE(blessing);
        // Declared first, so it is still registered when the twin and the field are destroyed.
        PlayedSounds sound;
        charatest::ActivePlayer<CPlayer> twin;
        PlayerField f;
        if (blessing) f.boy->ReceiveBlessing();
        else f.boy->ReceiveStaminaStep();
        EXPECT_TRUE(twin->IsPaused());
        EXPECT_EQ(twin->GetEventAction(), &CPlayer::EatOnTheSpotAction);
        // Steps the twin at 60 frames a second until it resumes. The cap of 200 steps, about 3.3
        // seconds, turns an action that never ends into a failed check, not a hang.
        for (int i = 0; i < 200 && twin->IsPaused(); ++i) {
            twin->ExecState();
            twin->Update(1.0f / 60.0f);
        }
        EXPECT_FALSE(twin->IsPaused()) << "resumed when the action ends";
        EXPECT_EQ(twin->GetEventAction(), &CPlayer::EventMoveAction);
        EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), 0x40000u), 2);
    }

    // The twin takes the stack only when the rucksack does.
    struct RoomyRucksack : CharaServices {
        // With the answer 0 the twin takes the stack, which gives PutDownHeld something to put
        // down.
        int32_t AddStackToRucksack(const ItemStack& /*stack*/) override { return 0; }
    } services;
    // The pointer is global while the object is local to this test. The inner block ends the field
    // and the twin while the services are still set; the pointer is cleared before the object
    // goes.
    SetCharaServices(&services);
    {
        charatest::ActivePlayer<CPlayer> twin;
        PlayerField f;
        f.boy->PickUpSlot(RucksackSlot::FromItemRecord(ItemRecord::FromItemId(8), FARMMAIN::kGradeNone, 1), false);
        f.boy->PutDownHeld();
        EXPECT_EQ(twin->GetStateFunction(), &CPlayer::PutDownState);
    }
    SetCharaServices(nullptr);
}

// With a player already registered, RefreshDisplay takes that one over and shows it; the count of
// 1 proves that no second was made.
TEST(PlayerObject, TheDisplayBindsTheRegisteredPlayer)
{
    ActiveTwin active;
    CCharaMng& registry = *CCharaMng::GetInstance();
    PlayerField f;
    f.boy->RefreshDisplay();
    EXPECT_EQ(f.boy->GetTwin(), &active.twin) << "a registered player: the active one";
    EXPECT_TRUE(active.twin.IsShown());
    EXPECT_EQ(registry.CountByKind(CCharaMng::kTypePlayer), 1);
    f.boy->ReleaseDisplay();
}

TEST(PlayerObject, TheTwinItsDisplaySpawnsIsTheActivePlayerInItsCostume)
{
    // The registry starts without a player, so RefreshDisplay has to spawn one.
    CCharaMng::Create();
    CCharaMng& registry = *CCharaMng::GetInstance();
    PlayerField f;
    f.data.player.gender = 0;
    f.data.player.faceType = 0;
    // Picks the model archive: gender 0, face 0 and variant 3 lead to ch_000_03. The archive for
    // variant 0 must stay unopened.
    f.data.player.bodyVariant = 3;
    f.boy->RefreshDisplay();
    // Stops here if no twin was spawned; the checks below dereference it.
    ASSERT_EQ(registry.CountByKind(CCharaMng::kTypePlayer), 1);
    CCharaBase* spawned = f.boy->GetTwin();
    ASSERT_NE(spawned, nullptr);
    EXPECT_NE(dynamic_cast<CPlayer*>(spawned), nullptr) << "the manager's own factory";
    EXPECT_EQ(spawned->GetCharaCode(), 1);
    EXPECT_EQ(registry.GetActivePlayer(), spawned);
    EXPECT_EQ(GetActivePlayer(), spawned);
    // Found by its map object index and by the id the manager gave it.
    EXPECT_EQ(spawned->GetMapObjectIndex(), 0);
    EXPECT_EQ(spawned->GetCharaKey(), 2);
    EXPECT_EQ(registry.FindByCharaId(spawned->GetCharaKey()), spawned);
    // Mind the two lookups: FindByKey takes the map object index, 0 for the player as PlayerField
    // registers it, while FindByCharaId takes the value of GetCharaKey, here 2.
    EXPECT_EQ(registry.FindByKey(0), spawned);
    EXPECT_EQ(f.boy->GetTwinId(), spawned->GetCharaKey());
    // The record's costume byte chose the model variant it opened.
    EXPECT_NE(registry.FindArchive(pel::GetResourcePath("resource/chara/ch_000_03", false)), nullptr);
    EXPECT_EQ(registry.FindArchive(pel::GetResourcePath("resource/chara/ch_000_00", false)), nullptr);

    // Shown again, the same twin: no second player.
    f.boy->RefreshDisplay();
    EXPECT_EQ(f.boy->GetTwin(), spawned);
    EXPECT_EQ(registry.CountByKind(CCharaMng::kTypePlayer), 1);
    // f outlives the registry deleted on the next line, so its display has to let go of the twin
    // first.
    f.boy->ReleaseDisplay();
    // Removes the registry made by Create above, so the next test starts without one. The registry
    // reference is dead from here on.
    delete CCharaMng::GetInstance();
}

} // namespace
