// The player's map object: its display, actions, riding, held items, shipping and the body.
#include "rules/map/boyobject.h"

#include <algorithm>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/types.h"
#include "game/field/fieldmap.h"
#include "game/field/playerarrival.h"
#include "game/scenes/hud/cmainherogauge.h"
#include "rules/map/animalbaseobject.h"
#include "rules/map/farmmainmapmanager.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/horseobject.h"
#include "rules/runtime/crand.h"
#include "rules/state/farmmaindata.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace FARMMAIN::MAP {

namespace {

// Runs the player's map object as a state machine, with a bound CPlayer twin that is told of many
// of its actions. Update steps the current state, then the bump counters, then picks the body
// animation from the state. Lifting, throwing, shipping and rewards only set a state, offsets and
// perhaps a countdown, and the following frames carry them to their end. The held object in the
// player record, m_state and m_condition tie the methods together: a change of stamina or fatigue
// leaves a code in m_condition, which the idle step later turns into a state.
constexpr int32_t kPixel = 0x10000;
// Speeds, offsets and heights are 16.16 fixed point like kPixel: 0x1AAAA is about 1.67 pixels a
// frame, and kGravity takes about 0.29 pixels a frame off the vertical speed in each frame.
constexpr int32_t kThrowSpeed = 0x1AAAA;
constexpr int32_t kGravity = 0x4AAA;
constexpr int32_t kHeldHeight = 21 * kPixel;
constexpr int32_t kRaisedHeight = 17 * kPixel;
constexpr int32_t kRaisedOffsetX = -8 * kPixel;
constexpr int32_t kAheadOffset = 10 * kPixel;
constexpr int32_t kAheadHeight = 12 * kPixel;
// These two distances are whole pixels and not 16.16, because PointAhead adds them to GetPixelX
// and GetPixelY.
constexpr int32_t kThrowDistance = 20;
constexpr int32_t kPutDownDistance = 16;
// The frames the throw marker stays; the key record is muted as long.
constexpr uint8_t kThrowMute = 16;

constexpr int32_t kPlainAnimation = 402;
constexpr uint8_t kPlayerKind = 2;
constexpr int32_t kHorseIndex = 58;
constexpr int32_t kFirstAnimalIndex = 53; // dogs, horse, coop and barn
constexpr int32_t kLastAnimalIndex = 83;
constexpr int32_t kBasketIndex = 88;
// The same range as kFirstAnimalIndex to kLastAnimalIndex. FindAnimalAhead uses this pair and
// MovementStep the other, so a change of the range has to touch both.
constexpr int32_t kFirstAnimal = 53;
constexpr int32_t kLastAnimal = 83;
constexpr int32_t kOutdoorMapLimit = 10;
constexpr int32_t kGiftItem = 296;
constexpr int32_t kWinter = 3;

constexpr int kRaiseSoundCategory = 1;

constexpr int32_t kStaminaSprite = 355;
constexpr int32_t kBlessingSprite = 488;
constexpr int32_t kStaminaModel = 28;
constexpr int32_t kBlessingModel = 29;
constexpr int32_t kRaiseMotion = 17;
constexpr float kRaiseBlend = 0.1f;
constexpr int32_t kEatOnTheSpotVariant = 1;
constexpr uint8_t kRaiseFrames = 120;
constexpr uint8_t kAfterRaiseFrames = 30;

constexpr int32_t kToolStaminaRing = 89;
constexpr int32_t kToolFatigueRing = 90;
constexpr int32_t kTopTools[] = {5, 13, 21, 29, 37, 45};

// Marker values the idle state turns into the two short shows.
constexpr int32_t kMarkersA[] = {11, 98, 109, 250, 345, 393, 405, 411, 433};
// The idle step tests kMarkersA first. A value from that list leads to state 56 and then 15, one
// from this list to state 57 and then 16.
constexpr int32_t kMarkersB[] = {217, 294, 363, 472};

// The rewards of digging: tools of kinds 4..10, items of kinds 11..34.
constexpr int32_t kGiftTools[] = {5, 13, 21, 29, 37, 45, 88};
constexpr int32_t kGiftFirstItem = 82;
constexpr int32_t kGiftItemRunStart = 286;
constexpr int32_t kGiftLastItem = 320;
constexpr int32_t kMoneySprite = 108;
constexpr uint32_t kMoneyBase = 5;

// Footprint animations by direction; the entry's parity picks the foot.
constexpr uint32_t kFootprintBase[] = {1652, 1654, 1656, 1658};
constexpr int kFootprintSpriteLayer = 0;
constexpr uint8_t kFootprintKind = 18;
constexpr int kHeldSpriteLayer = 2;
constexpr uint8_t kHeldSpriteKind = 1;
// Both are frames between two step sounds, not numbers of steps.
constexpr int32_t kStepsWalking = 24;
constexpr int32_t kStepsRunning = 18;

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast to 16 bits would give -25536
// and turn a large gain into a loss.
constexpr int16_t ToDelta(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

template <std::size_t N>
bool Contains(const int32_t (&list)[N], int32_t value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// Whether `code` no longer holds for the stamina and fatigue after a
// recovery.
bool Recovered(int32_t code, int32_t stamina, int32_t maximum, int32_t fatigue)
{
    // Each case is the exact opposite of the test in Crossing that sets the code, with the same
    // integer division: with a maximum of 150 the half line is 75, and 76 clears it.
    // kConditionNone ends in the default, as there is nothing to clear.
    switch (code) {
    case BoyObject::kConditionStaminaHalf: return stamina > maximum / 2;
    case BoyObject::kConditionStaminaFifth: return stamina > maximum / 5;
    case BoyObject::kConditionStaminaTwentieth: return stamina > maximum / 20;
    case BoyObject::kConditionExhausted: return stamina != 0;
    case BoyObject::kConditionFatigue50: return fatigue < 50;
    case BoyObject::kConditionFatigue80: return fatigue < 80;
    case BoyObject::kConditionCollapse: return fatigue != 100;
    default: return false;
    }
}

// The threshold a change from (s0, f0) to (s1, f1) crossed, the first in
// urgency; 0 for none.
int32_t Crossing(int32_t s0, int32_t s1, int32_t maximum, int32_t f0, int32_t f1)
{
    // Fatigue is tested before stamina and the higher thresholds first, so one jump reports one
    // code: fatigue going from 40 to 85 passes both 50 and 80 and gives kConditionFatigue80.
    if (f0 != 100 && f1 == 100) {
        return BoyObject::kConditionCollapse;
    }
    if (f0 < 80 && f1 >= 80) {
        return BoyObject::kConditionFatigue80;
    }
    if (f0 < 50 && f1 >= 50) {
        return BoyObject::kConditionFatigue50;
    }
    // Stands before the fractions because a fall to 0 is also at or below each of their lines.
    if (s0 != 0 && s1 == 0) {
        return BoyObject::kConditionExhausted;
    }
    for (const auto& [divisor, code] : {std::pair{20, BoyObject::kConditionStaminaTwentieth},
                                       std::pair{5, BoyObject::kConditionStaminaFifth},
                                       std::pair{2, BoyObject::kConditionStaminaHalf}}) {
        const int32_t line = maximum / divisor;
        if (s0 > line && s1 <= line) {
            return code;
        }
    }
    return BoyObject::kConditionNone;
}

// The cast gives null both for a null manager and for one of another class, so callers need a
// single test.
FarmMainMapManager* FarmManager(MapManager* manager) { return dynamic_cast<FarmMainMapManager*>(manager); }

CharacterObject* Horse(MapManager* manager)
{
    // The manager is tested first because GetObject is called through it. An empty slot or an
    // object of another class also ends as null.
    return manager != nullptr ? dynamic_cast<CharacterObject*>(manager->GetObject(kHorseIndex)) : nullptr;
}

// The body animation of a state and the horse's, -1 for none.
struct StateAnimation {
    uint16_t body;
    int32_t horse;
};

} // namespace

// ---- display object ----

BoyObjectImplement::DisplayObject::DisplayObject(BoyObjectImplement* owner)
    : CharacterObject::DisplayObject(owner, 6, 3, true, 0, 1, 1),
      m_held(owner->GetManager() != nullptr ? owner->GetManager()->GetSpriteFile1() : nullptr, 0, owner->GetManager(),
             kHeldSpriteLayer, kHeldSpriteKind, false)
{
    MapManager* manager = owner->GetManager();
    const ObjClasses::cObjFileAbstract* file0 = manager != nullptr ? manager->GetSpriteFile0() : nullptr;
    for (Footprint& footprint : m_footprints) {
        footprint.animator =
            std::make_unique<AOBAnimator>(file0, 0, manager, kFootprintSpriteLayer, kFootprintKind, false);
    }

    CCharaMng* registry = CCharaMng::GetInstance();
    if (registry == nullptr) {
        return;
    }
    // A player character that already exists is taken over instead of spawned again, so a new map
    // object keeps the same twin. With a count above 0 but no active player, nothing is bound and
    // nothing is spawned.
    if (registry->CountByKind(CCharaMng::kTypePlayer) > 0) {
        if (CPlayer* twin = registry->GetActivePlayer()) {
            owner->BindTwin(twin);
            twin->SetShown(true);
        }
        return;
    }
    const PlayerRecord& player = *owner->m_player;
    // The face type is moved up by 1 when the first field is 0 and by 3 otherwise, so face type 1
    // gives code 2 or 4.
    const int32_t code = player.faceType + (player.GetFirstField() == 0 ? 1 : 3);
    CharaVector at;
    float yaw = 0.0f;
    const PlayerArrival arrival = GetPlayerPosition();
    // Without a valid arrival the twin starts at the default vector with yaw 0. The arrival is
    // marked as used before the spawn, so it stays used even when SpawnChara returns null.
    if (arrival.valid) {
        at = {arrival.x, arrival.y, arrival.z, 1.0f};
        yaw = arrival.yaw;
        MarkPlayerPositionUsed();
    }
    // The costume byte the record keeps picks the body variant.
    if (CCharaBase* twin = registry->SpawnChara(code, 0, CCharaMng::kTypePlayer, at, yaw, player.bodyVariant)) {
        // The player's map object index; the id stays the manager's.
        twin->SetMapObjectIndex(0);
        owner->BindTwin(twin);
    }
}

// The footprints and the held sprite go before the body's part, which
// lets go of the twin.
BoyObjectImplement::DisplayObject::~DisplayObject()
{
    for (Footprint& footprint : m_footprints) {
        footprint.animator.reset();
    }
}

void BoyObjectImplement::DisplayObject::Update(const MapObjectContext* context)
{
    CharacterObject::DisplayObject::Update(context);
    // Tested after the base update, so it sees the body state that update left. The static_cast
    // holds because the constructor accepts nothing but a BoyObjectImplement as owner.
    if (GetBody().running == 0) {
        static_cast<BoyObjectImplement*>(m_owner)->SetOverlaySprite(kNoOverlay);
    }
}

void BoyObjectImplement::DisplayObject::Draw(const MapObjectContext* context)
{
    CharacterObject::DisplayObject::Draw(context);
    auto* owner = static_cast<BoyObjectImplement*>(m_owner);
    // Nothing of the handheld display is shown; only the costume mark the
    // plain costume sprite takes is kept.
    if ((GetBody().running != 0 || m_pendingRefresh != 0) && owner->m_player->GetFatiguePercent() < 80) {
        owner->m_player->ClearCostumeChanged();
    }
    // A request lasts for one draw, whether or not the mark was cleared: at 80 percent fatigue or
    // more it is dropped here and not kept for later.
    m_pendingRefresh = 0;
}

void BoyObjectImplement::DisplayObject::ShowFootprint(int32_t x, int32_t y, int32_t direction)
{
    // The entries form a ring, so the oldest print is overwritten once the ring is full.
    const uint8_t index = m_nextFootprint;
    Footprint& footprint = m_footprints[index];
    footprint.shown = true;
    // A direction outside 0 to 3 falls back to the first base, which also keeps the index inside
    // the table. Direction 1 on an odd entry plays 1654 + 1 = 1655.
    const uint32_t base = direction >= 0 && direction < 4 ? kFootprintBase[direction] : kFootprintBase[0];
    footprint.x = x;
    footprint.y = y;
    footprint.animator->Restart(base + (index & 1u));
    m_nextFootprint = static_cast<uint8_t>((index + 1) % kFootprintCount);
}

// ---- player object ----

BoyUtility::BoyUtility(FarmMainData* data) : m_data(data), m_player(&data->player) {}

BoyObjectImplement::BoyObjectImplement(MapManager* manager, FarmMainData* data)
    : BoyObject(manager, data->player.GetLocation(), kPlayerKind, kPlainAnimation), BoyUtility(data)
{
    // The base class was given the plain animation; this puts in the one that fits the record,
    // such as 338 instead of 402 for a player who stands idle with something in hand.
    UpdateAnimationBase();
}

BoyObjectImplement::~BoyObjectImplement()
{
    // False leaves the hen's record alone; StoreLocation is the call that writes it. The display
    // is released here and not in the base destructor because its code treats the owner as a
    // BoyObjectImplement, which it no longer is once this destructor has ended.
    WriteCarriedPositions(false);
    ReleaseDisplay();
}

BoyObjectImplement::DisplayObject* BoyObjectImplement::GetPlayerDisplay() const
{
    return static_cast<DisplayObject*>(GetDisplay());
}

MapRect BoyObjectImplement::GetRectSmall() const
{
    return IsRiding() ? RectAround(15, 15, 16, 16) : CharacterObject::GetRectSmall();
}

void BoyObjectImplement::RefreshDisplay()
{
    CharacterObject::RefreshDisplay();
    // Comes after the base call, because it restarts the held animator of whatever display exists
    // by then.
    RefreshHeldSprite();
}

MapObject::DisplayObject* BoyObjectImplement::CreateDisplayObject()
{
    // The riding mark sits in the player record and outlasts this object, so Mount brings m_state
    // back in line with it before the display is built.
    if (m_player->ridingMark != 0) {
        Mount();
    }
    return new DisplayObject(this);
}

void BoyObjectImplement::BeginEventControl()
{
    BoyObject::BeginEventControl();
    HideBalloon();
    SetInEvent();
}

void BoyObjectImplement::EndEventControl()
{
    BoyObject::EndEventControl();
    HideBalloon();
    ClearInEvent();
}

void BoyObjectImplement::UpdateAnimationBase()
{
    // More than a lookup: the call also clears the overlay, requests a refresh and may change the
    // horse's animation, so it is made even when the base turns out to be the same.
    const uint16_t animation = AnimationForState();
    if (animation != GetAnimationBase()) {
        SetAnimationBase(animation);
    }
}

void BoyObjectImplement::Update(const MapObjectContext* context)
{
    // The order matters: ActionStep may change the state, so the animation is chosen after it, and
    // the display is updated last to work with that choice in the same frame.
    ActionStep(context);
    MovementStep();
    UpdateAnimationBase();
    StepAnimationCountdown();
    if (GetDisplay() != nullptr) {
        GetDisplay()->Update(context);
    }
    if (context == nullptr || !context->minutePassed) {
        return;
    }
    // The rings work once per passed game minute. TickFiveCycle stands behind the tool test, so it
    // is not called here while another tool is equipped, and the fatigue falls by 1 only in the
    // minutes it returns true.
    const int32_t tool = m_player->rucksack.GetEquippedToolId();
    if (tool == kToolStaminaRing) {
        AddStaminaFatigue(1, 0);
    } else if (tool == kToolFatigueRing && m_player->TickFiveCycle()) {
        AddStaminaFatigue(0, -1);
    }
}

void BoyObjectImplement::UpdateEventControlled(const MapObjectContext* context)
{
    m_idleThisStep = 0;
    // The hold stops the whole step, the base update included.
    if (m_eventHold != 0) {
        return;
    }
    // An action under way when the event began is still carried to its end. StepIdle clears
    // m_inAction, so this part switches itself off one step after the state is back at idle.
    if (m_inAction != 0) {
        MapObjectContext still;
        ActionStep(&still);
        UpdateAnimationBase();
    }
    CharacterObject::UpdateEventControlled(context);
}

// ---- actions ----

void BoyObjectImplement::StartAction(int32_t state)
{
    // The mark stays until StepIdle clears it. Countdown and held offsets are not touched here, so
    // a caller that needs them sets them itself.
    m_inAction = 1;
    m_state = state;
    SetAnimationBase(AnimationForState());
}

void BoyObjectImplement::PointAhead(int32_t distance, int32_t& x, int32_t& y) const
{
    // The start is the player's own point, which is also the result for an unknown direction. From
    // (100, 50) facing left, a distance of 20 gives (80, 50), and facing down it gives (100, 70).
    x = GetPixelX();
    y = GetPixelY();
    switch (GetDirection()) {
    case kDirectionDown: y += distance; break;
    case kDirectionUp: y -= distance; break;
    case kDirectionLeft: x -= distance; break;
    case kDirectionRight: x += distance; break;
    default: break;
    }
}

// The pose of a lift: the object is 10 pixels ahead and 12 pixels high. When the lift ends,
// ClearHeldOffsets(kHeldHeight) moves it to 21 pixels straight above the player.
void BoyObjectImplement::SetHeldOffsetsByDirection()
{
    m_heldOffsetX = 0;
    m_heldOffsetY = 0;
    switch (GetDirection()) {
    case kDirectionDown: m_heldOffsetY = kAheadOffset; break;
    case kDirectionUp: m_heldOffsetY = -kAheadOffset; break;
    case kDirectionLeft: m_heldOffsetX = -kAheadOffset; break;
    case kDirectionRight: m_heldOffsetX = kAheadOffset; break;
    default: break;
    }
    m_heldHeight = kAheadHeight;
}

void BoyObjectImplement::ClearHeldOffsets(int32_t height)
{
    m_heldOffsetX = 0;
    m_heldOffsetY = 0;
    m_heldHeight = height;
}

void BoyObjectImplement::Mount()
{
    m_state = kStateRiding;
    m_player->ridingMark = 1;
}

void BoyObjectImplement::Unmount()
{
    m_state = kStateIdle;
    m_player->ridingMark = 0;
}

void BoyObjectImplement::Dismount()
{
    m_state = kStateIdle;
    // Unlike Unmount, this also resets the gait and the idle counter, so that AnimationForState
    // picks a standing body for the idle state.
    m_gait = 0;
    m_idleHolding = 0;
    m_player->ridingMark = 0;
}

bool BoyObjectImplement::ShipHeld()
{
    HeldObject& held = m_player->held;
    FarmMainMapManager* manager = FarmManager(m_manager);
    // A basket ships its contents and stays in the hands, while an item or goods ship themselves
    // and are cleared by EndToss when the toss animation ends.
    if (!held.IsEmpty() && held.GetKind() == HeldObject::kBasket) {
        PlacedRecord& basket = m_data->basket;
        // An empty basket returns false before the state, the sprite or the sound is touched.
        if (basket.GetCount() == 0) {
            return false;
        }
        if (manager != nullptr) {
            for (const ItemRecord& item : basket) {
                manager->RecordItem(item);
            }
        }
        basket.Clear();
        ClearHeldOffsets(0);
        if (DisplayObject* display = GetPlayerDisplay()) {
            // The sprite follows the direction, so direction 2 shows 56. When the ship state ends,
            // RefreshHeldSprite puts back the basket's usual sprite 53.
            display->GetHeldAnimator().Restart(static_cast<uint32_t>(GetDirection() + 54));
        }
        StartAction(kStateShip);
        PlaySound(SE_PUT_DOWN);
        return true;
    }
    // Stays empty when the hands are empty, when the held flag is set, or when the kind is neither
    // item nor goods, which leaves the refusal to the test below.
    ItemRecord item = ItemRecord::MakeEmpty();
    if (!held.IsEmpty() && held.GetFlag() == 0) {
        if (held.GetKind() == HeldObject::kItem) {
            item = held.GetHeldItemRecord();
        } else if (held.GetKind() == HeldObject::kGoods) {
            item = held.GetHeldGoodsRecord();
        }
    }
    // The id is tested first so that GetPrice is asked only about an item inside the table. A
    // price of 0 means that the item cannot be shipped.
    if (item.itemId < 0 || item.itemId >= kItemCount || item.GetPrice() == 0) {
        return false;
    }
    if (manager != nullptr) {
        manager->RecordItem(item);
    }
    StartAction(kStateToss);
    PlaySound(SE_THROW);
    return true;
}

bool BoyObjectImplement::ShipItem(int32_t item, int32_t count, uint8_t variant)
{
    if (item < 0 || item >= kItemCount) {
        return false;
    }
    ItemRecord record = ItemRecord::FromItemId(item);
    if (record.GetPrice() == 0) {
        return false;
    }
    // Set after the price test and before the record is passed on, so the shipment carries the
    // variant if the item allows one. Hands, rucksack and state are left alone, and taking the
    // items away is up to the caller.
    record.SetVariantIfAllowed(variant);
    RecordItemShipped(record, count);
    PlaySound(SE_THROW);
    return true;
}

void BoyObjectImplement::RecordItemShipped(const ItemRecord& item, int32_t count)
{
    if (auto* manager = dynamic_cast<FarmMainMapManager_Implement*>(m_manager)) {
        manager->RecordItemShipped(item, count);
    }
}

void BoyObjectImplement::RefreshGauges() { ResetHeroGauge(); }

void BoyObjectImplement::ThrowHeld()
{
    if (m_player->held.IsEmpty()) {
        return;
    }
    StartAction(kStateThrow);
    // The object starts 21 pixels up with no vertical speed. Both horizontal speeds are cleared
    // before one is set, or a throw to the left after one downwards would drift diagonally. The
    // held record stays filled until StepThrow ends the flight.
    ClearHeldOffsets(kHeldHeight);
    m_throwVelocityX = 0;
    m_throwVelocityY = 0;
    switch (GetDirection()) {
    case kDirectionDown: m_throwVelocityY = kThrowSpeed; break;
    case kDirectionUp: m_throwVelocityY = -kThrowSpeed; break;
    case kDirectionLeft: m_throwVelocityX = -kThrowSpeed; break;
    case kDirectionRight: m_throwVelocityX = kThrowSpeed; break;
    default: break;
    }
    m_verticalVelocity = 0;
    PlaySound(SE_THROW);
}

void BoyObjectImplement::PutDownHeld()
{
    const HeldObject& held = m_player->held;
    m_inAction = 1;
    // The emptiness test comes first, so the kind is read only for something that is really held.
    // The result picks both the state and the pose ahead of the player.
    const bool creature =
        !held.IsEmpty() && (held.GetKind() == HeldObject::kDog || held.GetKind() == HeldObject::kAnimal);
    StartAction(creature ? kStatePutDown : kStateToss);
    if (creature) {
        SetHeldOffsetsByDirection();
    }
    if (!held.IsEmpty()) {
        if (CPlayer* twin = GetActivePlayer()) {
            twin->StartPutDown();
        }
    }
    PlaySound(SE_THROW);
}

void BoyObjectImplement::ConsumeHeld()
{
    HeldObject& held = m_player->held;
    if (held.IsEmpty()) {
        return;
    }
    // The ball's flag has to be cleared while the held record still names the item, because the id
    // is gone after held.Clear.
    if (held.GetKind() == HeldObject::kGoods && held.GetItemRecord().itemId == PlayerRecord::kBallItem) {
        m_player->ClearFlagB();
    }
    // An item or goods in the hands is also counted in the rucksack, so one piece goes from there
    // too. A basket, dog or animal has no such count.
    if (held.GetKind() == HeldObject::kItem || held.GetKind() == HeldObject::kGoods) {
        RemoveItem(held.GetItemRecord().itemId, 1);
    }
    held.Clear();
    m_heldDisplayMode = 0;
    if (CPlayer* twin = GetActivePlayer()) {
        twin->ClearHeldItemAndSelection();
    }
}

void BoyObjectImplement::RemoveItem(int32_t item, int32_t count)
{
    Rucksack& rucksack = m_player->rucksack;
    // The count is taken from the one slot FindItem names and is not spread over further slots. A
    // negative slot number or a count of 0 or less changes nothing.
    const int16_t slot = rucksack.FindItem(item);
    if (slot >= 0 && count > 0) {
        rucksack.TakeCountFromSlot(slot, count);
    }
}

bool BoyObjectImplement::EatItem(const ItemRecord& item)
{
    m_heldShown = 1;
    if (CPlayer* twin = GetActivePlayer()) {
        twin->StartEventEat(item.itemId);
    }
    // The result says whether the change made the player collapse, not whether the item was eaten.
    // Under the event lock it is false and both values stay as they were.
    return AddStaminaFatigue(item.GetStaminaEffect(), item.GetFatigueEffect());
}

bool BoyObjectImplement::TakeIntoHands(const RucksackSlot& slot, bool refresh, bool store)
{
    m_heldShown = 1;
    HeldObject& held = m_player->held;
    if (!held.IsEmpty()) {
        return false;
    }
    // The hands are filled before the twin is asked, so this copy is what undoes the change when
    // the twin refuses.
    const HeldObject before = held;
    held.AssignFrom(slot);
    if (CPlayer* twin = GetActivePlayer()) {
        const CharaServiceTypes::ItemStack stack{slot.itemId, slot.count, slot.grade, slot.wrapped, slot.kind};
        // The twin puts the stack through the rucksack; one it refuses is
        // not in the hands either, so the caller keeps it.
        const bool taken = store ? twin->TakeStackInHands(stack) : twin->PickUpStack(stack);
        if (!taken) {
            held = before;
            return false;
        }
    }
    ItemLog& log = m_data->farm.itemLog;
    // Enters an item in the log the first time it is taken up, if it has a price and the slot is
    // of kind 0 or 1. This follows the twin's answer, so a refused stack leaves no entry.
    if ((slot.kind == 0 || slot.kind == 1) && slot.HoldsItem() && ItemTable::GetPriceById(slot.itemId) > 0 &&
        !log.IsRecorded(slot.itemId)) {
        log.MarkRecorded(slot.itemId);
    }
    if (refresh) {
        held.RefreshFlag();
    }
    // Has to come before SetHeldOffsetsByDirection: it sets the offsets to 0 and the height to 21
    // pixels, which would undo the lift's pose.
    RefreshHeldSprite();
    StartAction(kStateLift);
    SetHeldOffsetsByDirection();
    PlaySound(SE_HOLD_UP);
    return true;
}

bool BoyObjectImplement::PickUpSlot(const RucksackSlot& slot, bool refresh)
{
    // With store false the twin is asked through PickUpStack; TakeSlot passes true and goes
    // through TakeStackInHands. The rest of the path is the same.
    return TakeIntoHands(slot, refresh, false);
}

bool BoyObjectImplement::TakeSlot(const RucksackSlot& slot, bool refresh) { return TakeIntoHands(slot, refresh, true); }

bool BoyObjectImplement::HoldPlacedRecord()
{
    m_heldShown = 1;
    HeldObject& held = m_player->held;
    if (!held.IsEmpty()) {
        return false;
    }
    // The basket goes straight into the hands, past the twin and the item log. Its contents stay
    // in m_data->basket, where ShipHeld finds them.
    held.SetBasket();
    RefreshHeldSprite();
    StartAction(kStateLift);
    SetHeldOffsetsByDirection();
    PlaySound(SE_HOLD_UP);
    return true;
}

bool BoyObjectImplement::AddStaminaFatigue(int32_t stamina, int32_t fatigue)
{
    if (m_data->eventLock != 0) {
        return false;
    }
    PlayerRecord& p = *m_player;
    const int16_t a = ToDelta(stamina);
    const int16_t b = ToDelta(fatigue);
    // The values are read from the record before and after each change instead of being
    // calculated, so that any limit the record applies is part of the comparison.
    const int32_t s0 = p.GetStamina();
    const int32_t maximum = p.GetMaxStamina();
    const int32_t f0 = p.GetFatiguePercent();
    p.AddStamina(a);
    const int32_t s1 = p.GetStamina();
    p.AddFatigue(b);
    const int32_t f1 = p.GetFatiguePercent();

    // Recovery comes before the new crossing, so one call can do both: with the half-stamina code
    // waiting, a gain that lifts stamina over the line while fatigue goes from 45 to 55 ends with
    // kConditionFatigue50. A new crossing replaces a code that still waits for StepIdle.
    if ((a > 0 || b < 0) && Recovered(m_condition, s1, maximum, f1)) {
        m_condition = kConditionNone;
    }
    const int32_t crossed = Crossing(s0, s1, maximum, f0, f1);
    if (crossed != kConditionNone) {
        m_condition = crossed;
    }
    return crossed == kConditionCollapse;
}

bool BoyObjectImplement::IsTopTool(int32_t tool) { return Contains(kTopTools, tool); }

int32_t BoyObjectImplement::FatigueModifier() const
{
    // The parts add up: at hour 23, in rain on map 3, with stamina 0 and no top tool, the result
    // is 1 + 1 + 2 = 4. The two hour ranges exclude each other, so without a top tool the sum
    // stays at 5 or less.
    int32_t modifier = 0;
    const int32_t hour = m_data->calendar.hour;
    if (hour >= 22) {
        modifier += 1;
    }
    if (hour < 6) {
        modifier += 2;
    }
    const int32_t weather = m_data->weatherToday;
    if (GetMapId() < kOutdoorMapLimit && (weather == kWeatherRain || weather == kWeatherSnow)) {
        modifier += 1;
    }
    if (m_player->GetStamina() == 0) {
        modifier += 2;
    }
    if (IsTopTool(m_player->rucksack.GetEquippedToolId())) {
        modifier += 10;
    }
    return modifier;
}

void BoyObjectImplement::LiftSprite(int32_t sprite)
{
    StartAction(kStateLift);
    m_heldDisplayMode = 1;
    SetHeldOffsetsByDirection();
    if (DisplayObject* display = GetPlayerDisplay()) {
        const ObjClasses::cObjFileAbstract* file0 = m_manager != nullptr ? m_manager->GetSpriteFile0() : nullptr;
        AOBAnimator& held = display->GetHeldAnimator();
        // These sprite numbers belong to file 0, while RefreshHeldSprite works with file 1. The
        // file is set before Restart so that the number is looked up in the right one.
        held.cursor.file = file0;
        held.Restart(static_cast<uint32_t>(sprite));
    }
}

void BoyObjectImplement::StandPlain()
{
    // Hides the held object but leaves it in the player record. The state is kept as well, so the
    // next UpdateAnimationBase chooses an animation from it again.
    m_heldShown = 0;
    m_heldDisplayMode = 0;
    SetAnimationBase(kPlainAnimation);
}

void BoyObjectImplement::RefreshHeld()
{
    m_heldShown = 1;
    // Called before the state is chosen because it also writes the resting offsets, which the lift
    // branch below then replaces.
    RefreshHeldSprite();
    if (m_player->held.IsEmpty()) {
        m_state = kStateIdle;
    } else {
        PlaySound(SE_HOLD_UP);
        m_state = kStateLift;
        SetHeldOffsetsByDirection();
    }
    const uint16_t animation = AnimationForState();
    PlayAnimation(animation);
    SetAnimationBase(animation);
    // Set even when the hands are empty and the state is idle; the next StepIdle clears it.
    m_inAction = 1;
}

void BoyObjectImplement::ForwardActionCode(int32_t code)
{
    m_heldShown = 1;
    if (CPlayer* twin = GetActivePlayer()) {
        twin->SetActionCode(code);
    }
}

void BoyObjectImplement::RaiseOverhead(int32_t sprite)
{
    m_heldDisplayMode = 1;
    m_heldOffsetX = kRaisedOffsetX;
    m_heldOffsetY = 0;
    m_heldHeight = kRaisedHeight;
    if (DisplayObject* display = GetPlayerDisplay()) {
        display->GetHeldAnimator().Restart(static_cast<uint32_t>(sprite));
    }
    m_state = kStateRaise;
    // Starts a chain that ActionStep carries on: 120 frames raised, then state 48 for 30 frames
    // with the sprite at the normal held height, then state 15 until its animation ends.
    m_countdown = kRaiseFrames;
}

void BoyObjectImplement::ReceiveBlessing()
{
    // The record is changed before the show starts, so the effect does not depend on a display or
    // a twin being there.
    m_player->SetFatigueHalving();
    RaiseOverhead(kBlessingSprite);
    ::PlaySe(SE_FANFARE, kRaiseSoundCategory, 0);
    if (CPlayer* twin = GetActivePlayer()) {
        twin->StartEatOnTheSpot(kEatOnTheSpotVariant);
        twin->SetHeldItemModel(kBlessingModel);
    }
}

void BoyObjectImplement::ReceiveStaminaStep()
{
    m_player->AddStaminaStep();
    // Follows AddStaminaStep so that the gauge is reset with the new step already in the record.
    RefreshGauges();
    RaiseOverhead(kStaminaSprite);
    ::PlaySe(SE_FANFARE, kRaiseSoundCategory, 0);
    if (CPlayer* twin = GetActivePlayer()) {
        twin->StartEatOnTheSpot(kEatOnTheSpotVariant);
        twin->SetHeldItemModel(kStaminaModel);
        twin->PlayMotionSynced(kRaiseMotion, kRaiseBlend);
    }
}

void BoyObjectImplement::StartRest()
{
    if (CPlayer* twin = GetActivePlayer()) {
        twin->BeginBathPose();
    }
}

void BoyObjectImplement::SetOffer(int32_t item, int32_t kind, uint8_t flag)
{
    m_offerItem = item;
    m_offerKind = kind;
    m_offerFlag = flag;
}

void BoyObjectImplement::WriteCarriedPositions(bool withHen)
{
    MapLocation location;
    GetLocation(location);
    // The player's own place is written whatever is in the hands; the rest concerns only things
    // that travel with the player.
    m_player->SetLocation(location);
    const HeldObject& held = m_player->held;
    if (held.IsEmpty()) {
        return;
    }
    MapPosition at;
    GetPosition(at);
    // The basket and the ball keep whole pixels; the cast cuts towards zero, so 40.9 becomes 40.
    const auto x = static_cast<int32_t>(at.x);
    const auto y = static_cast<int32_t>(at.y);
    // When withHen is false, an animal fails the tests below too, since they name other kinds, and
    // nothing more is written. GetHen may find no record, hence the null test.
    if (held.GetKind() == HeldObject::kAnimal && withHen) {
        if (AnimalRecord* hen = m_data->farm.coop.GetHen(held.GetAnimalKind())) {
            hen->SetPosition(location);
        }
    } else if (held.GetKind() == HeldObject::kBasket) {
        m_data->basket.SetPosition({at.mapId, x, y});
    } else if (held.GetKind() == HeldObject::kGoods && held.GetItemRecord().itemId == PlayerRecord::kBallItem) {
        m_data->ball = {at.mapId, x, y};
    }
}

void BoyObjectImplement::StoreLocation() { WriteCarriedPositions(true); }

void BoyObjectImplement::RefreshHeldSprite()
{
    const HeldObject& held = m_player->held;
    if (held.IsEmpty()) {
        m_heldDisplayMode = 0;
        return;
    }
    m_heldDisplayMode = 1;
    // Offsets and height are set before the display test, so they are right even while no display
    // exists.
    ClearHeldOffsets(kHeldHeight);
    DisplayObject* display = GetPlayerDisplay();
    if (display == nullptr) {
        return;
    }
    int32_t sprite = 0;
    // The flag outranks the kind, so a flagged object shows 356 whatever it is. Without the flag,
    // only goods with item 296 depend on the map: sprite 4 on maps below 10 and 3 on the others.
    if (held.GetFlag() != 0) {
        sprite = 356;
    } else {
        switch (held.GetKind()) {
        case HeldObject::kItem: sprite = 0; break;
        case HeldObject::kGoods:
            sprite = held.GetItemRecord().itemId == kGiftItem ? (GetMapId() < kOutdoorMapLimit ? 4 : 3) : 0;
            break;
        case HeldObject::kBasket: sprite = 53; break;
        case HeldObject::kReference: sprite = held.GetValue(); break;
        // Kinds without a sprite of their own, such as a dog or an animal, leave the animator as
        // it was, although the display mode is already 1.
        default: return;
        }
    }
    AOBAnimator& animator = display->GetHeldAnimator();
    // Sets file 1 again because LiftSprite may have left the animator on file 0.
    animator.cursor.file = m_manager != nullptr ? m_manager->GetSpriteFile1() : nullptr;
    animator.Restart(static_cast<uint32_t>(sprite));
}

// ---- action machine ----

uint16_t BoyObjectImplement::AnimationForState()
{
    m_overlaySprite = kNoOverlay;
    m_animationRefresh = 1;
    const bool empty = m_player->held.IsEmpty();
    const bool bumping = m_bumpCooldown != 0;
    StateAnimation animation{kPlainAnimation, -1};
    switch (m_state) {
    case 0:
        if (empty) {
            // Standing comes before bumping and bumping before the gait: at gait 2 with the
            // cooldown running the body is 306 and not 350. With something in hand the bump does
            // not show.
            animation.body = m_gait == 0 ? 402 : (bumping ? 306 : (m_gait == 1 ? 454 : 350));
        } else {
            animation.body = m_gait == 0 ? 338 : (m_gait == 1 ? 342 : 334);
        }
        break;
    case 1:
    case 3:
    case 4:
    case 5: animation.body = empty ? 402 : 338; break;
    case 6: animation.body = 274; break;
    case 7: {
        static constexpr uint16_t kBody[] = {234, 238, 230};
        static constexpr int32_t kHorse[] = {1963, 1967, 1971};
        // The clamp keeps the index inside both arrays: gait 3 reads the last entry, body 230 with
        // horse 1971, and a negative gait the first.
        const auto pace = static_cast<std::size_t>(std::clamp(m_gait, 0, 2));
        animation = {kBody[pace], kHorse[pace]};
        break;
    }
    case 8: animation.body = m_countdown != 0 ? 242 : 246; break;
    case 10: animation.body = 66; break;
    case 11:
    case 12:
    case 14: animation.body = 414; break;
    case 13: animation.body = 310; break;
    case 15: animation.body = 78; break;
    case 16: animation.body = 70; break;
    case 17: animation.body = 326; break;
    case 18: animation.body = 314; break;
    case 19: animation.body = 318; break;
    case 20: animation.body = 322; break;
    case 21: animation.body = 66; break;
    case 22: animation.body = 506; break;
    case 23: animation.body = 406; break;
    case 24: animation.body = 278; break;
    case 27: animation.body = 490; break;
    case 30: animation.body = 118; break;
    case 31: animation.body = 110; break;
    case 32: animation.body = 114; break;
    case 33: animation.body = 326; break;
    case 34: animation = {346, 1963}; break;
    case 35: animation = {154, 1963}; break;
    case 36: animation.body = 262; break;
    case 37: animation.body = 258; break;
    case 38: animation.body = 254; break;
    case 39: animation.body = 250; break;
    case 40: animation.body = 290; break;
    case 41: animation.body = 286; break;
    case 42:
    case 43: animation.body = 282; break;
    case 44: animation.body = empty ? 266 : 330; break;
    case 45: animation = {226, 1987}; break;
    case 46: animation.body = 62; break;
    case 47: animation.body = 66; break;
    case 48:
    case 50:
    case 56:
    case 57: animation.body = 338; break;
    case 49:
    case 54:
    case 55: animation.body = 326; break;
    case 51: animation.body = 314; break;
    case 52: animation.body = 66; break;
    case 53: animation.body = empty ? 454 : 342; break;
    default: break;
    }
    // A state without a horse part leaves the horse's animation as it is. An equal base is not set
    // a second time.
    if (animation.horse >= 0) {
        if (CharacterObject* horse = Horse(m_manager)) {
            if (horse->GetAnimationBase() != animation.horse) {
                horse->SetAnimationBase(static_cast<uint16_t>(animation.horse));
            }
        }
    }
    return animation.body;
}

void BoyObjectImplement::ActionStep(const MapObjectContext* /*context*/)
{
    // Each step begins at rest, so a velocity from the frame before does not carry over.
    SetVelocity(0, 0);
    // The keys the mute would hide never come: the field hands none.
    if (m_inputMute != 0) {
        --m_inputMute;
    }
    m_idleThisStep = 0;
    // A copy, because the handlers change m_state during the switch, while the sound choice for
    // states 56 and 57 and the idle test at the end need the state the frame began with.
    const int32_t state = m_state;
    const auto countdownEnded = [this] {
        // A countdown of 30 reports its end on the 30th call. One that is already 0 ends at once,
        // and the test keeps it from being counted below 0.
        if (m_countdown != 0) {
            --m_countdown;
        }
        return m_countdown == 0;
    };
    switch (state) {
    case 0: StepIdle(); break;
    case kStateRiding: StepRiding(); break;
    case kStateThrow: StepThrow(); break;
    case kStatePutDown: StepPutDown(); break;
    case kStateToss:
        if (!AnimationRunning()) {
            m_state = kStateIdle;
            EndToss();
        }
        break;
    case 15:
    case 16:
    case 51:
        if (!AnimationRunning()) {
            m_state = kStateIdle;
        }
        break;
    case kStateDismount:
        if (!AnimationRunning()) {
            m_state = kStateIdle;
            // Otherwise the horse keeps following the player's record.
            if (auto* horse = m_manager != nullptr ? dynamic_cast<HorseObject*>(m_manager->GetObject(kHorseIndex))
                                                   : nullptr) {
                horse->Dismount();
            }
        }
        break;
    case kStateLift:
        if (!AnimationRunning()) {
            m_state = kStateIdle;
            ClearHeldOffsets(kHeldHeight);
        }
        break;
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
        // The six states share one ending: RefreshHeld starts a new lift if something is in the
        // hands and goes to idle if not.
        if (!AnimationRunning()) {
            RefreshHeld();
        }
        break;
    case 42:
    // Nothing in this switch ends these two states; they last until another call sets the state.
    case 43: break;
    case kStateShip:
        if (!AnimationRunning()) {
            RefreshHeldSprite();
            m_state = kStateIdle;
        }
        break;
    case kStateRaise:
        if (countdownEnded()) {
            m_state = 48;
            m_countdown = kAfterRaiseFrames;
            ClearHeldOffsets(kHeldHeight);
        }
        break;
    case 48:
        if (countdownEnded()) {
            m_state = 15;
            m_heldDisplayMode = 0;
            PlaySound(SE_EAT);
        }
        break;
    case 49:
        if (!AnimationRunning()) {
            m_state = 50;
            m_countdown = kAfterRaiseFrames;
        }
        break;
    case 50:
        if (countdownEnded()) {
            m_state = 51;
            m_heldDisplayMode = 0;
            PlaySound(SE_PUT_AWAY);
        }
        break;
    case 52:
        if (countdownEnded()) {
            RefreshHeld();
        }
        break;
    case 56:
    case 57:
        if (countdownEnded()) {
            PlaySound(state == 56 ? SE_EAT : SE_DRINK);
            m_heldDisplayMode = 0;
            m_state = state == 56 ? 15 : 16;
        }
        break;
    default:
        // Only keys start the other states, and no key comes.
        m_state = kStateIdle;
        break;
    }
    // Both the start and the end of the step have to be idle. A toss that finishes in this frame,
    // or an idle step that starts a condition, does not count as an idle frame.
    if (state == 0 && m_state == 0) {
        m_idleThisStep = 1;
    }
}

void BoyObjectImplement::StepIdle()
{
    m_inAction = 0;
    // A waiting condition goes before everything else in the idle step. Its code is used directly
    // as the state number, so each condition code also has to be a valid state. Clearing it makes
    // the state start once per crossing.
    if (m_condition != kConditionNone) {
        m_state = m_condition;
        m_idleHolding = 0;
        m_condition = kConditionNone;
        return;
    }
    HeldObject& held = m_player->held;
    if (!held.IsEmpty() && held.GetKind() == HeldObject::kReference) {
        const int32_t value = held.GetValue();
        const bool showA = Contains(kMarkersA, value);
        if (showA || Contains(kMarkersB, value)) {
            m_state = showA ? 56 : 57;
            m_idleHolding = 0;
            m_countdown = kAfterRaiseFrames;
            // Only the record is cleared. The display mode is left alone, so the sprite stays up
            // for the 30 frames until state 56 or 57 turns it off.
            held.Clear();
            return;
        }
        // Takes the same pose and countdown as RaiseOverhead but restarts no sprite, since
        // RefreshHeldSprite already uses a reference's value as its sprite.
        if (value == kStaminaSprite) {
            held.Clear();
            m_heldOffsetX = kRaisedOffsetX;
            m_heldOffsetY = 0;
            m_heldHeight = kRaisedHeight;
            m_state = kStateRaise;
            m_idleHolding = 0;
            m_countdown = kRaiseFrames;
            return;
        }
    }
    // Nothing raises the counter here: it only counts while keys walk.
    if (m_gait != 0 || !held.IsEmpty()) {
        m_idleHolding = 0;
    }
    // Standing resets the count, so the first step of a walk sounds only after a full interval. A
    // gait other than 1 or 2 makes the needed count 0, which switches the steps off.
    m_footsteps = m_gait == 0 ? 0 : static_cast<uint8_t>(m_footsteps + 1);
    const int32_t needed = m_gait == 1 ? kStepsWalking : (m_gait == 2 ? kStepsRunning : 0);
    // The comparison has to be >= because the gait can change in mid-count: 20 walking frames are
    // already past the 18 for running, and an equality test would miss them until the 8-bit
    // counter wrapped.
    if (needed != 0 && m_footsteps >= needed) {
        m_footsteps = 0;
        FarmMainMapManager* manager = FarmManager(m_manager);
        MapPosition at;
        GetPosition(at);
        // A print and the winter sound need ground that takes footprints. Other ground, or a
        // manager of another class, gives the plain ground step in every season.
        if (manager != nullptr && manager->LeavesFootprints(at)) {
            if (DisplayObject* display = GetPlayerDisplay()) {
                display->ShowFootprint(GetPixelX(), GetPixelY(), GetDirection());
            }
            PlaySound(m_data->calendar.GetDisplaySeason() == kWinter ? SE_STEP_HARD : SE_STEP_GROUND);
        } else {
            PlaySound(SE_STEP_GROUND);
        }
    }
}

void BoyObjectImplement::StepRiding()
{
    m_gait = 0;
    if (m_condition != kConditionNone) {
        // The player has to leave the horse first. The code stays in m_condition, because StepIdle
        // is what consumes it, and so takes hold after the dismount has ended in idle.
        m_state = kStateDismount;
    }
    SetVelocity(0, 0);
    SetDirection(GetDirection());
    if (CharacterObject* horse = Horse(m_manager)) {
        horse->SetDirection(GetDirection());
    }
}

void BoyObjectImplement::StepThrow()
{
    // Added as unsigned values, so an overflow would wrap instead of being undefined as it is for
    // signed integers.
    m_heldOffsetX = static_cast<int32_t>(static_cast<uint32_t>(m_heldOffsetX) + static_cast<uint32_t>(m_throwVelocityX));
    m_heldOffsetY = static_cast<int32_t>(static_cast<uint32_t>(m_heldOffsetY) + static_cast<uint32_t>(m_throwVelocityY));
    // The fall speeds up: from 21 pixels the height goes to about 20.71 and then 20.13, and it
    // reaches the ground on the 12th step. By then the object is about 20 pixels ahead, which
    // matches kThrowDistance.
    m_verticalVelocity -= kGravity;
    // The sum is formed in 64 bits so that it cannot overflow before the limits are applied. At
    // the ground the speed is cleared too, and the object stays at height 0 while the animation
    // goes on.
    const int64_t height = int64_t{m_heldHeight} + m_verticalVelocity;
    if (height <= 0) {
        m_heldHeight = 0;
        m_verticalVelocity = 0;
    } else {
        m_heldHeight = static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
    }
    if (AnimationRunning()) {
        return;
    }
    m_state = kStateIdle;
    HeldObject& held = m_player->held;
    // Kind, flag, item and the slot copy are all read now, because EndToss below clears the held
    // object and the drop still needs them.
    m_offerKind = held.GetKind();
    m_offerFlag = held.GetFlag();
    if (held.GetKind() == HeldObject::kItem || held.GetKind() == HeldObject::kGoods) {
        m_offerItem = held.GetItemRecord().itemId;
    }
    const RucksackSlot copy = held.ToRucksackSlot();
    EndToss();
    int32_t x = 0;
    int32_t y = 0;
    // The drop point is worked out from the player's position and direction, not from the flying
    // sprite's offsets, so the length of the animation does not move it.
    PointAhead(kThrowDistance, x, y);
    if (FarmMainMapManager* manager = FarmManager(m_manager)) {
        manager->DropItemAt({GetMapId(), static_cast<float>(x), static_cast<float>(y)}, copy);
    }
    m_inputMute = kThrowMute;
}

void BoyObjectImplement::EndToss()
{
    // Clears the hands and hides the sprite, but unlike ConsumeHeld it takes nothing out of the
    // rucksack and does not call the twin.
    HeldObject& held = m_player->held;
    if (!held.IsEmpty()) {
        if (held.GetKind() == HeldObject::kGoods && held.GetItemRecord().itemId == PlayerRecord::kBallItem) {
            m_player->ClearFlagB();
        }
        held.Clear();
    }
    m_heldDisplayMode = 0;
}

void BoyObjectImplement::StepPutDown()
{
    if (AnimationRunning()) {
        return;
    }
    m_state = kStateIdle;
    int32_t x = 0;
    int32_t y = 0;
    PointAhead(kPutDownDistance, x, y);
    HeldObject& held = m_player->held;
    FarmMainMapManager* manager = FarmManager(m_manager);
    if (!held.IsEmpty() && held.GetKind() == HeldObject::kGoods) {
        // Copied first, since the hands are emptied before the manager gets the object.
        const RucksackSlot slot = held.ToRucksackSlot();
        held.Clear();
        if (manager != nullptr) {
            // Goods are handed over in world coordinates, x and z, while StepThrow passes
            // DropItemAt map pixels and the basket below keeps map pixels as well.
            const WorldPos world = MapToWorldPosCur(x, y);
            manager->PutDownAt({GetMapId(), world.x, world.z}, slot);
        }
    } else if (!held.IsEmpty() && held.GetKind() == HeldObject::kBasket) {
        held.Clear();
        // Written before SpawnObject, so the record already holds the new place when the basket's
        // map object is made.
        m_data->basket.SetPosition({GetMapId(), x, y});
        if (m_manager != nullptr) {
            m_manager->SpawnObject(kBasketIndex);
        }
    }
    m_heldDisplayMode = 0;
}

MapRect BoyObjectImplement::RectAhead(int32_t direction) const
{
    // The longest reach follows the direction: it is the first number, 20, facing left and the
    // third facing right. An unknown direction gives the default rectangle.
    switch (direction) {
    case kDirectionDown: return RectAround(4, 6, 4, 18);
    case kDirectionUp: return RectAround(4, 20, 4, 2);
    case kDirectionLeft: return RectAround(20, 14, 4, 2);
    case kDirectionRight: return RectAround(4, 14, 20, 2);
    default: return {};
    }
}

int32_t BoyObjectImplement::FindAnimalAhead(const std::function<bool(const MapObject&)>& accept)
{
    // Reset first, so an earlier result does not survive a search that finds nothing or has no
    // manager.
    m_nearestAnimal = kNoAnimal;
    if (m_manager == nullptr) {
        return m_nearestAnimal;
    }
    const MapRect ahead = RectAhead(GetDirection());
    int64_t best = INT64_MAX;
    for (int32_t i = kFirstAnimal; i <= kLastAnimal; ++i) {
        const MapObject* animal = m_manager->GetObject(i);
        if (animal == nullptr || animal->GetMapId() != GetMapId()) {
            continue;
        }
        const MapRect r = animal->GetRectSmall();
        // The comparisons are strict, so rectangles that only share an edge do not overlap.
        const bool overlaps =
            r.left < ahead.right && ahead.left < r.right && r.top < ahead.bottom && ahead.top < r.bottom;
        // The caller's test is asked only about animals on this map that lie in the rectangle, so
        // it need not check either itself.
        if (!overlaps || !accept(*animal)) {
            continue;
        }
        // Squared distances are enough for finding the nearest, and 64 bits keep the products from
        // overflowing. The strict < below means that the lower index wins a tie.
        const int64_t dx = int64_t{animal->GetPixelX()} - GetPixelX();
        const int64_t dy = int64_t{animal->GetPixelY()} - GetPixelY();
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            m_nearestAnimal = i;
        }
    }
    return m_nearestAnimal;
}

void BoyObjectImplement::AwardGift(int32_t kind)
{
    if (kind == 2) {
        // For a random number that is not negative, the remainder is 0 to 15 and the amount 5 to
        // 20.
        ReceiveMoney(kMoneyBase + static_cast<uint32_t>(RuntimeRand() % 16));
    } else if (kind == 3) {
        ReceiveStaminaStep();
    } else if (kind >= 4 && kind <= 10) {
        // Kind - 4 is the index, so the order of kGiftTools is the mapping: kind 4 gives tool 5
        // and kind 10 gives tool 88.
        ReceiveTool(kGiftTools[kind - 4]);
    } else if (kind >= 11 && kind <= 34) {
        // Kinds 12 to 33 run through consecutive items, from 286 for 12 to 307 for 33. The two
        // ends stand outside the run: 11 gives 82 and 34 gives 320.
        const int32_t item = kind == 11 ? kGiftFirstItem : (kind == 34 ? kGiftLastItem : kGiftItemRunStart + kind - 12);
        PickUpSlot(RucksackSlot::FromItemRecord(ItemRecord::FromItemId(item), kGradeNone, 1), true);
    } else {
        // Any other kind, 1 or 35 for example, gives nothing and ends the action.
        m_state = kStateIdle;
    }
}

void BoyObjectImplement::ReceiveMoney(uint32_t amount)
{
    // The money is earned at once; the states that follow only show it.
    m_data->money.Earn(amount);
    m_heldDisplayMode = 1;
    ClearHeldOffsets(kHeldHeight);
    if (DisplayObject* display = GetPlayerDisplay()) {
        display->GetHeldAnimator().Restart(kMoneySprite);
    }
    // State 49 lasts until its animation ends, state 50 for 30 more frames, and state 51 then
    // plays out and returns to idle.
    m_state = 49;
    PlaySound(SE_HOLD_UP);
    m_inAction = 1;
}

void BoyObjectImplement::ReceiveTool(int32_t tool)
{
    m_heldDisplayMode = 1;
    m_heldOffsetX = kRaisedOffsetX;
    m_heldOffsetY = 0;
    m_heldHeight = kRaisedHeight;
    // The game state's tool sprites are all 0.
    if (DisplayObject* display = GetPlayerDisplay()) {
        display->GetHeldAnimator().Restart(0);
    }
    // The tool is in the rucksack before the show begins. State 52 holds it up for 120 frames and
    // then calls RefreshHeld, which brings an object held before back into view.
    m_player->rucksack.AddTool(tool, 1);
    m_state = 52;
    m_countdown = kRaiseFrames;
    PlaySound(SE_SUCCESS);
    m_inAction = 1;
}

void BoyObjectImplement::MovementStep()
{
    if (m_bumpCooldown != 0) {
        --m_bumpCooldown;
        // Runs once, on the step in which the cooldown reaches 0. The cast passes over empty slots
        // and objects that are no animals.
        if (m_bumpCooldown == 0 && m_manager != nullptr) {
            for (int32_t i = kFirstAnimalIndex; i <= kLastAnimalIndex; ++i) {
                if (auto* animal = dynamic_cast<AnimalBaseObject*>(m_manager->GetObject(i))) {
                    animal->EndPush();
                }
            }
        }
        // While the cooldown runs, its last step included, the counter rises by 1 a frame and
        // stops at 90. Afterwards it falls by 1 a frame to 0, so 90 frames of bumping take another
        // 90 to wear off.
        if (m_bumpCounter < 90) {
            ++m_bumpCounter;
        }
    } else if (m_bumpCounter != 0) {
        --m_bumpCounter;
    }
    // The field hands no keys, so the velocity stays 0: nothing moves and
    // the horse stays where the player is.
}

std::unique_ptr<MapObject> CreatePlayerObject(MapManager* manager, FarmMainData* data)
{
    // The object keeps the data pointer without owning it. The record has to outlive the object,
    // whose destructor still writes positions into it.
    return std::make_unique<BoyObjectImplement>(manager, data);
}

// The player's object has index 0. The result is null when that slot is empty or holds another
// class, so callers have to test it.
BoyObjectImplement* FindBoyObject() { return dynamic_cast<BoyObjectImplement*>(FindMapObject(0)); }

} // namespace FARMMAIN::MAP
