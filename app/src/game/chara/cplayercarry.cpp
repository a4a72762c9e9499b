// The player carrying things: picking up, putting down, throwing and eating what is held.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/chara/cplayer.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/services/rucksack.h"
#include "game/chara/services/types.h"
#include "game/talk/cmentaliconscene.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/gamestate/fieldview.h"

namespace {

constexpr int32_t kBallItem = 322;
constexpr int32_t kCarryFarmMap = 2;
constexpr int32_t kCoopMap = 18;
constexpr int32_t kHouseMap = 30;
constexpr int32_t kFirstNestObject = 90;
constexpr int32_t kLastNestObject = 97;
constexpr float kThrowReach = 20.0f;
constexpr float kThrowHeight = 20.0f;
constexpr int32_t kMotionThrow = 16;
constexpr int32_t kCarryMotionEat = 27;
constexpr int32_t kDroppedEgg = 29;
constexpr float kEggLowest = 24.0f;
constexpr float kEggFurthestZ = 61.0f;
constexpr int32_t kWaterScript = 888;
constexpr int32_t kGroundScript = 889;
constexpr int32_t kOfferingsFullScript = 319;
constexpr int32_t kOfferingLimit = 999;
constexpr int32_t kScriptWaitFrames = 2;
constexpr float kEatFirstSound = 20.0f;
constexpr float kCarryEatSecondSound = 35.0f;
constexpr float kCarryEatDone = 50.0f;
constexpr float kThrowShowProgress = 0.05f;
constexpr float kCarryTurnShare = 0.2f;
constexpr float kTurnDone = 0.1f;
constexpr int32_t kMoodIcon = 11;
constexpr int32_t kMoodFrames = 60;
constexpr int32_t kNoticeEventBlocked = 8;

enum ThrowOutcome : int32_t { kCannotThrow = 0, kThrow = 1, kOffering = 2, kIntoIncubator = 4 };
enum : int16_t { kCarryStepEnd = 100, kStepOfferingsFull = 200, kStepOfferingsWait = 201 };
enum : int16_t { kEatStepNotice = 5 };
enum : int16_t { kSpotStepBack = 100, kSpotStepTurn = 101 };

// The throw's work; the target is written by TryThrow.
struct ThrowWork {
    int16_t step;
    int16_t waitFrames;
    int32_t item;
    int32_t slot;
    // What remains of the stack after the throw; it decides whether the next one is shown in the
    // hands.
    int32_t left;
    // Set to 1 when the target has a script to run. The next item then appears after the script
    // instead of before it.
    uint8_t landing;
    float target[3];
};
// The eating states' work; `item` is kept across the eat on the spot's
// entry.
struct EatWork {
    int16_t step;
    int16_t frames;
    int32_t item;
    uint32_t sound;
    // 0 plays the drinking sound, any other value the eating one.
    uint8_t variant;
    uint8_t secondSound;
    uint8_t restore;
    // Read by StepEatOnTheSpot to tell its caller that the action is over.
    uint8_t done;
    float savedYaw;
};
// Both structs are laid over the same state bytes, so a state must load the type that was stored
// for it.
static_assert(sizeof(ThrowWork) <= CCharaBase::kStateWorkSize && sizeof(EatWork) <= CCharaBase::kStateWorkSize);

template <class W>
W LoadCarryWork(const CCharaBase& chara)
{
    W w;
    // The result is a copy: changes are lost unless StoreCarryWork writes them back before the
    // state returns.
    std::memcpy(&w, chara.GetStateWork(), sizeof w);
    return w;
}

template <class W>
void StoreCarryWork(CCharaBase& chara, const W& w)
{
    std::memcpy(chara.GetStateWork(), &w, sizeof w);
}

bool IsOffering(int32_t item) { return item >= 189 && item <= 191; }
bool IsEgg(int32_t item) { return item >= 23 && item <= 28; }
bool IsMoodItem(int32_t item) { return item == 22 || (item >= 241 && item <= 245); }
// The event-script variables that count the offerings of 189, 190, 191.
uint32_t OfferingCounter(int32_t item) { return static_cast<uint32_t>(943 - (item - 189)); }

// The order of the tests matters: 325 to 327 are refused outside area 2 before anything else is
// asked. So 326 gives kCannotThrow in area 0 and kThrow in area 2, while egg 25 gives kThrow in
// area 0 and kIntoIncubator in area 6.
int32_t OutcomeOf(int32_t area, int32_t item)
{
    if (item >= 325 && item <= 327 && area != 2) return kCannotThrow;
    if (area == 0 || area == 2) return item != kBallItem ? kThrow : kCannotThrow;
    if (area == 6 && IsEgg(item)) return kIntoIncubator;
    if (area == 9 && IsOffering(item)) return kOffering;
    return kCannotThrow;
}

Eigen::Vector3f Ahead(const CharaVector& position, float yaw, float distance)
{
    // Yaw 0 points along +z, and the height is kept.
    return {position.x + distance * std::sin(yaw), position.y, position.z + distance * std::cos(yaw)};
}

bool IsSoundPlaying(uint32_t id)
{
    pel::CCrossSound* sound = pel::GetSoundSystem();
    // Without a sound system nothing counts as playing, so EatOnTheSpotAction is not held up.
    return sound != nullptr && sound->IsPlayingId(id);
}

} // namespace

// The candidates of the dispatch.

bool CPlayer::TryPickUp()
{
    // Comes before the probe bit is set, so there is nothing to undo on this way out.
    if (TestStateBit(kBitAirborne) || TestStateBit(kBitRiding) || TestStateBit(kBitRunHeld)) return false;
    SetStateBit(kBitActionProbe);
    // Refusals below go through here to clear the probe bit. A successful take leaves it set for
    // the state it enters.
    const auto refuse = [this] {
        ClearStateBit(kBitActionProbe);
        return false;
    };
    if (!pel::IsButtonTrigger(kButtonAction)) return refuse();
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    const int32_t map = mapQueries->GetRuleMapId();
    const Eigen::Vector3f& at = m_frontPoint;
    const auto take = [this] {
        ChangePlayerState(&CPlayer::PickUpState);
        return true;
    };
    // The ball comes first on every map, ahead of the tile and nest rules that would otherwise
    // decide.
    if (fieldWork->IsBallNear(map, at.x(), at.y(), at.z())) return take();
    if (map == kCarryFarmMap) {
        CharaFieldWork::PickTile tile;
        // Once a tile is found it settles the matter, and placed or loose items at that point are
        // not looked at. Without a tile the search goes on below.
        if (fieldWork->GetPickUpTile(map, at.x(), at.z(), tile)) {
            // Objects 24 to 29 need any nonzero type, objects up to 22 need type 5. Object 23 fits
            // neither rule and is refused.
            const bool object = tile.type != 0 && tile.object >= 24 && tile.object <= 29;
            const bool crop = tile.object <= 22 && tile.type == 5;
            return object || crop ? take() : refuse();
        }
    } else if (map == kCoopMap) {
        // On this map the object in front decides alone: 90 to 97 can be taken, and nothing else
        // is searched.
        const int32_t index = mapObjects->FindObjectInFront();
        return index >= kFirstNestObject && index <= kLastNestObject ? take() : refuse();
    }
    if (fieldWork->PeekPlacedItem(map, at.x(), at.z()).item != kNoItem) return take();
    // The last argument is true while the hands are empty.
    if (fieldWork->FindGroundItemNear(at.x(), at.z(), m_position.x, m_position.z, !TestStateBit(kBitCarrying)) !=
        kNoItem) {
        return take();
    }
    return refuse();
}

bool CPlayer::TryPutDown()
{
    if (!TestStateBit(kBitCarrying) || TestStateBit(kBitAirborne) || TestStateBit(kBitRiding) ||
        m_eventAction == &CPlayer::BellAction) {
        return false;
    }
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    const int32_t map = mapQueries->GetRuleMapId();
    const int32_t item = rucksack->GetSelectedItemId();
    if (item != kBallItem && fieldWork->CanPlaceItem(map, m_frontPoint.x(), m_frontPoint.z(), item) == 1) return false;
    // On this one map, slow walking or holding run also rules out putting down.
    if (map == kHouseMap && (TestStateBit(kBitSlowWalk) || TestStateBit(kBitRunHeld))) return false;
    if (!pel::IsButtonTrigger(kButtonAction)) return false;
    ChangePlayerState(&CPlayer::PutDownState);
    return true;
}

// Requests 0 to 2 switch the state and return with the probe bit still set. Request 3 is carried
// out here at once, and it and unknown values clear the bit at the end.
void CPlayer::HandleItemBarRequest()
{
    if (TestStateBit(kBitRiding)) return;
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    const int32_t request = hud->TakeItemBarRequest();
    SetStateBit(kBitActionProbe);
    switch (request) {
    case 0: ChangePlayerState(&CPlayer::TakeOutState); return;
    case 1: ChangePlayerState(&CPlayer::StowHeldItemNow); return;
    case 2: ChangePlayerState(&CPlayer::HoldRememberedItemNow); return;
    case 3: {
        rucksack->SelectRememberedSlot();
        const CharaServiceTypes::ItemStack stack = rucksack->GetSelectedStack();
        // Item and flag are kept in the members as well as in the rucksack's hands, because
        // throwing and eating show the next item from the members.
        m_heldItemId = rucksack->GetSelectedItemId();
        m_heldItemFlag = stack.flag;
        rucksack->SetHandsStack(m_heldItemId, stack.variant, m_heldItemFlag);
        ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
        break;
    }
    default: break;
    }
    ClearStateBit(kBitActionProbe);
}

// Throwing.

int32_t CPlayer::CanThrow() const
{
    if (!IsCarryingShown()) return kCannotThrow;
    if (TestStateBit(kBitRunHeld) || TestStateBit(kBitAirborne) || TestStateBit(kBitRiding) ||
        TestStateBit(kBitSlowWalk) || m_playerState == &CPlayer::ThrowAction) {
        return kCannotThrow;
    }
    const CharaMapQueries* mapQueries = GetCharaMapQueries();
    const CharaRecords* records = GetCharaRecords();
    // Special items are refused before the place ahead is looked at.
    if (records->IsSpecialItem(m_heldItemId)) return kCannotThrow;
    // TryThrow works out its target with the same reach and yaw, so the spot tested here is the
    // one thrown at.
    const Eigen::Vector3f ahead = Ahead(m_position, GetYaw(), kThrowReach);
    if (!mapQueries->IsAreaFree(ahead.x(), ahead.z())) return kCannotThrow;
    return OutcomeOf(mapQueries->FindAreaValue(ahead.x(), ahead.z()), m_heldItemId);
}

// Gives two answers: the script to run after the landing, or 0, and through outcome whether the
// item may be thrown. Area 2 gives script 888 whatever the item; item 2 in area 0 gives 889 with
// kThrow, and item 5 there gives 0 with kThrow.
int32_t CPlayer::GetThrowLanding(const Eigen::Vector3f& point, int32_t& outcome, int32_t item) const
{
    const int32_t area = GetCharaMapQueries()->FindAreaValue(point.x(), point.z());
    outcome = OutcomeOf(area, item);
    if (area == 2) return kWaterScript;
    if (area == 0 && item == 2) return kGroundScript;
    return 0;
}

Eigen::Vector3f CPlayer::EggDropPoint(const Eigen::Vector3f& landed)
{
    // Raises the height to at least 24 and limits z to at most 61: a landing at (10, 3, 70)
    // becomes (10, 24, 61).
    return {landed.x(), std::max(landed.y(), kEggLowest), std::min(landed.z(), kEggFurthestZ)};
}

bool CPlayer::TryThrow()
{
    SetStateBit(kBitActionProbe);
    if (CanThrow() == kCannotThrow || !pel::IsButtonTrigger(kButtonAction)) {
        ClearStateBit(kBitActionProbe);
        return false;
    }
    ChangePlayerState(&CPlayer::ThrowAction);
    // Loaded after the state change, so that the target goes into the work of the state just
    // entered. It is fixed here, and turning later does not move it.
    ThrowWork w = LoadCarryWork<ThrowWork>(*this);
    const Eigen::Vector3f target = Ahead(m_position, GetYaw(), kThrowReach);
    w.target[0] = target.x();
    w.target[1] = target.y();
    w.target[2] = target.z();
    StoreCarryWork(*this, w);
    return true;
}

// Step 0 launches the item, 1 waits for the motion, 2 shows the next item, 3 queues a landing
// script, 4 waits for it, and the default case leaves the state. Steps that return early skip the
// store, so they must not have changed the work.
void CPlayer::ThrowAction()
{
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    ThrowWork w = LoadCarryWork<ThrowWork>(*this);
    const Eigen::Vector3f target(w.target[0], w.target[1], w.target[2]);
    switch (w.step) {
    case 0: {
        SetStateBit(kBitToolInUse);
        // Kept in the work because m_heldItemId is cleared below when the last one is thrown,
        // while the later steps still need the id.
        w.item = m_heldItemId;
        w.slot = rucksack->GetSelectedSlot();
        int32_t outcome = kCannotThrow;
        if (GetThrowLanding(target, outcome, w.item) != 0) {
            w.landing = 1;
            hud->ClearActionGuide();
        }
        // Nothing has been taken from the stack yet, so a refused throw costs no item.
        if (outcome == kCannotThrow) {
            w.step = kCarryStepEnd;
            break;
        }
        // Also tested before the item is taken. The counters run downwards: 189 uses variable 943,
        // 190 uses 942 and 191 uses 941.
        if (outcome == kOffering && GetFieldView()->GetScriptVar(OfferingCounter(w.item)) >= kOfferingLimit) {
            w.step = kStepOfferingsFull;
            break;
        }
        // Read before the stack is reduced, since the offer has to describe the item being thrown.
        const CharaServiceTypes::ItemStack stack = rucksack->GetSelectedStack();
        mapObjects->SetOffer(stack.item, stack.kind == 2 ? 1 : 0, stack.flag);
        w.left = rucksack->TakeFromSelectedStack(1);
        hud->RefreshItemBarCells();
        ClearHeldItemModels();
        // That was the last one: the carrying state, the selection and the hands are emptied
        // together.
        if (w.left <= 0) {
            m_heldItemId = kNoItem;
            m_heldItemFlag = 0;
            ClearStateBit(kBitCarrying);
            rucksack->ClearRucksackSelection();
            rucksack->EmptyHands();
        }
        const float yaw = GetYaw();
        const CharaServiceTypes::Point3 from{m_position.x, m_position.y + kThrowHeight, m_position.z};
        const CharaServiceTypes::Point3 direction{std::sin(yaw), 0.0f, std::cos(yaw)};
        CharaFieldWork::LandingCallback landed;
        if (outcome == kIntoIncubator) {
            // Captures nothing, so it does not depend on this state still running when the item
            // lands.
            landed = [](const CharaServiceTypes::Point3& at) {
                const Eigen::Vector3f egg = EggDropPoint({at.x, at.y, at.z});
                GetCharaFieldWork()->SpawnDropEgg(kDroppedEgg, 0, egg.x(), egg.y(), egg.z());
            };
        }
        // The offering is counted only if the item was really spawned.
        if (fieldWork->SpawnThrownItem(w.item, mapQueries->GetRuleMapId(), from, direction, std::move(landed)) &&
            outcome == kOffering) {
            const uint32_t counter = OfferingCounter(w.item);
            mapObjects->SetScriptVar(counter, GetFieldView()->GetScriptVar(counter) + 1);
        }
        PlayMotionEx(kMotionThrow, false, 0.1f);
        SetMotionSpeed(1.0f);
        w.step = 1;
        break;
    }
    case 1:
        if (IsMotionPlaying(kMotionThrow)) return;
        // The hands count as empty while the landing script runs; step 4 sets the bit again if
        // something is left.
        if (w.landing != 0) ClearStateBit(kBitCarrying);
        PlayIdleMotion(0.1f);
        w.step = 2;
        break;
    case 2:
        // Lets the idle motion get under way before the next item appears in the hands.
        if (GetMotionProgress() < kThrowShowProgress) return;
        if (w.landing == 0 && w.left > 0) ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
        w.step = 3;
        break;
    case 3: {
        int32_t outcome = kCannotThrow;
        // Worked out again from the stored target and item, so it does not matter where the player
        // stands or looks now.
        const int32_t script = GetThrowLanding(target, outcome, w.item);
        if (script == 0) {
            w.step = kCarryStepEnd;
            break;
        }
        mapObjects->QueueEventScript(script, 0, 0);
        w.waitFrames = kScriptWaitFrames;
        w.step = 4;
        break;
    }
    case 4:
        // With 2 frames set, two calls just count down and the third is the first to test for a
        // frozen map. This keeps the test from being made right after the script was queued.
        if (w.waitFrames > 0) {
            --w.waitFrames;
            break;
        }
        if (mapQueries->IsMapFrozen()) return;
        // With 3 in the stack, left is 2 and the next one appears here, after the script.
        if (w.landing != 0 && w.left > 0) {
            ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
            SetStateBit(kBitCarrying);
            PlayIdleMotion(0.1f);
        }
        w.step = kCarryStepEnd;
        break;
    // Nothing was thrown: the script is queued and the item stays in the hands.
    case kStepOfferingsFull:
        mapObjects->QueueEventScript(kOfferingsFullScript, 0, 0);
        w.waitFrames = kScriptWaitFrames;
        w.step = kStepOfferingsWait;
        break;
    case kStepOfferingsWait:
        if (w.waitFrames > 0) {
            --w.waitFrames;
            break;
        }
        if (mapQueries->IsMapFrozen()) return;
        w.step = kCarryStepEnd;
        break;
    default:
        ClearStateBit(kBitToolInUse);
        ChangePlayerState(&CPlayer::IdleState);
        return;
    }
    StoreCarryWork(*this, w);
}

// Eating the carried item.

namespace {

// What is left of the eaten stack: the hands emptied, or its next one
// shown.
void AfterEaten(CPlayer& player, CharaRucksack& rucksack, int32_t& heldItem, uint8_t& heldFlag)
{
    // Must be called after the eaten item was taken from the stack. A stack of 1 now counts 0, so
    // the hands are emptied; a stack of 3 counts 2 and is shown again. The two reference arguments
    // are the player's own held item and flag, changed in place.
    const CharaServiceTypes::ItemStack stack = rucksack.GetSelectedStack();
    if (stack.count <= 0 || stack.item == CPlayer::kNoItem) {
        heldItem = CPlayer::kNoItem;
        heldFlag = 0;
        player.ClearHeldItemModels();
        rucksack.ClearRucksackSelection();
        rucksack.EmptyHands();
        player.ClearStateBit(CPlayer::kBitCarrying);
    } else {
        heldFlag = stack.flag;
        player.ShowHeldItemModel(heldItem, heldFlag, false);
    }
}

} // namespace

// Runs one step per frame, and each way out calls MoveAndCollide. The stack is reduced in step 4,
// once the motion is far enough along or has ended.
void CPlayer::EatHeldItemState()
{
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaRecords* records = GetCharaRecords();
    EatWork w = LoadCarryWork<EatWork>(*this);
    // Read before the switch, so in step 1 these values are from before the eating motion starts.
    // Step 2 reads them afresh on the next frame.
    const float frame = GetMotionFrameOf(kCarryMotionEat);
    const bool ended = !IsMotionPlaying(kCarryMotionEat);
    switch (w.step) {
    case 0:
        w.item = rucksack->GetSelectedItemId();
        // While events lock the player nothing is eaten; the state shows a notice and waits for it
        // to close.
        if (records->IsEventLocked()) {
            hud->StartErrorScene(kNoticeEventBlocked, -1);
            w.step = kEatStepNotice;
            break;
        }
        hud->StartHeroGaugeChange(w.item);
        w.step = 1;
        break;
    case 1:
        w.sound = records->GetItemClass(w.item) == 0 ? SE_EAT : SE_DRINK;
        PlayMotionEx(kCarryMotionEat, false, 0.0f);
        SetMotionSpeed(1.0f);
        hud->ResetHeroGaugeIcons();
        m_velocity.setZero();
        w.step = 2;
        break;
    case 2:
        // If the motion ends before frame 20 the sound is still played and the state goes on, so
        // it cannot get stuck here.
        if (frame < kEatFirstSound && !ended) break;
        PlaySe(w.sound, 1, 0);
        w.step = 3;
        break;
    case 3:
        // The flag limits the second sound to one. When the motion has ended early, this sound and
        // the step below fall on the same frame.
        if (w.secondSound == 0 && (frame >= kCarryEatSecondSound || ended)) {
            w.secondSound = 1;
            PlaySe(w.sound, 1, 0);
        }
        if (frame >= kCarryEatDone || ended) {
            hud->UnlockRecipesForItem(w.item);
            ClearHeldItemModels();
            w.step = 4;
        }
        break;
    case 4:
        hud->SetHeroGaugeIconWait(false);
        rucksack->TakeFromSelectedStack(1);
        if (IsMoodItem(w.item)) {
            // For these items the hands are settled by AfterEatMoodState, after its wait; the
            // stack has already been reduced.
            ChangePlayerState(&CPlayer::AfterEatMoodState);
            ClearHeldItemModels();
        } else {
            AfterEaten(*this, *rucksack, m_heldItemId, m_heldItemFlag);
            ChangePlayerState(&CPlayer::IdleState);
            PlayIdleMotion(0.1f);
        }
        ClearStateBit(kBitItemUse);
        hud->RefreshItemStrip();
        MoveAndCollide();
        return;
    default:
        // The way out after a blocked meal: the item stays in the stack, and the state ends when
        // the notice is closed.
        if (hud->IsNoticeOpen()) break;
        ChangePlayerState(&CPlayer::IdleState);
        ClearStateBit(kBitItemUse);
        MoveAndCollide();
        return;
    }
    StoreCarryWork(*this, w);
    MoveAndCollide();
}

void CPlayer::AfterEatMoodState()
{
    EatWork w = LoadCarryWork<EatWork>(*this);
    if (w.step == 0) {
        PlayRunMotion();
        SetMotionSpeed(2.0f);
        if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) {
            icons->ShowIcon(GetCharaCode(), GetCharaKey(), kMoodIcon, true, float(kMoodFrames), false);
        }
        // The first call starts the icon and the motion; the sixtieth call after it reaches 60 and
        // ends the state.
        w.step = 1;
    } else if (++w.frames >= kMoodFrames) {
        AfterEaten(*this, *GetCharaRucksack(), m_heldItemId, m_heldItemFlag);
        ChangePlayerState(&CPlayer::IdleState);
        SetMotionSpeed(1.0f);
        PlayIdleMotion(0.1f);
        MoveAndCollide();
        return;
    }
    StoreCarryWork(*this, w);
    MoveAndCollide();
}

// Eating on the spot.

void CPlayer::StartEatOnTheSpot(int32_t variant)
{
    // Saved before the state and the action change and written back after them, because the work
    // is loaded anew in between and the item could be lost.
    const int32_t item = LoadCarryWork<EatWork>(*this).item;
    Pause();
    m_velocity.setZero();
    ChangePlayerState(&CPlayer::IdleState);
    RequestAction(&CPlayer::EatOnTheSpotAction);
    EatWork w = LoadCarryWork<EatWork>(*this);
    w.item = item;
    w.variant = static_cast<uint8_t>(variant);
    StoreCarryWork(*this, w);
}

// Drives the action by hand, one frame per call, for a caller that repeats it until the result is
// true. StartEatOnTheSpot has to come first.
bool CPlayer::StepEatOnTheSpot(int32_t variant)
{
    EatWork w = LoadCarryWork<EatWork>(*this);
    w.variant = static_cast<uint8_t>(variant);
    StoreCarryWork(*this, w);
    EatOnTheSpotAction();
    Update(0.0f);
    return LoadCarryWork<EatWork>(*this).done != 0;
}

void CPlayer::EatOnTheSpotAction()
{
    // The sound that holds the action holds its move too.
    if (IsSoundPlaying(SE_FANFARE)) return;
    EatWork w = LoadCarryWork<EatWork>(*this);
    const uint32_t sound = w.variant == 0 ? SE_DRINK : SE_EAT;
    const auto turnToward = [this](float yaw) {
        // Closes a fifth of the remaining angle per frame: 1.0 becomes 0.8, then 0.64. It would
        // not land exactly on the goal, which is why the turn back ends at a threshold and then
        // sets the saved yaw.
        SetYaw(WrapAngle(GetYaw() + kCarryTurnShare * AngleDelta(GetYaw(), yaw)));
    };
    if (w.step == 0) {
        // The yaw to return to after the meal, as the player turns toward yaw 0 while eating.
        w.savedYaw = WrapAngle(GetYaw());
        SetYaw(w.savedYaw);
        PlayMotionEx(kCarryMotionEat, false, 0.1f);
        SetMotionSpeed(1.0f);
        PlaySe(sound, 1, 0);
        w.step = 1;
    }
    // Not an else: the frame that starts the motion also makes the first part of the turn.
    if (w.step == 1) {
        turnToward(0.0f);
        const float frame = GetMotionFrameOf(kCarryMotionEat);
        const bool ended = !IsMotionPlaying(kCarryMotionEat);
        if (w.secondSound == 0 && (frame >= kCarryEatSecondSound || ended)) {
            w.secondSound = 1;
            PlaySe(sound, 1, 0);
        }
        if (frame >= kCarryEatDone || ended) w.step = kSpotStepBack;
    } else if (w.step == kSpotStepBack) {
        CharaRucksack* rucksack = GetCharaRucksack();
        // Shows again what was held before, or clears the model that was put in the hands for
        // eating.
        if (m_heldItemId == kNoItem) {
            ClearStateBit(kBitCarrying);
            ClearHeldItemModels();
        } else {
            ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
        }
        // After these two common models the selected stack is shown if it holds anything,
        // replacing what was shown just above. The restore mark makes the end of the turn clear
        // the tool bit.
        if (m_heldCommonModel == 28 || m_heldCommonModel == 29) {
            w.restore = 1;
            const CharaServiceTypes::ItemStack stack = rucksack->GetSelectedStack();
            if (rucksack->GetSelectedSlot() >= 0 && stack.item != kNoItem && stack.count > 0) {
                ShowHeldItemModel(stack.item, stack.flag, false);
                SetStateBit(kBitCarrying);
            }
        }
        PlayIdleMotion(0.1f);
        w.step = kSpotStepTurn;
    } else if (w.step == kSpotStepTurn && w.done == 0) {
        turnToward(w.savedYaw);
        // A difference of 1.0 shrinks to about 0.086 after 11 frames, which is within the 0.1
        // allowed.
        if (std::fabs(AngleDelta(GetYaw(), w.savedYaw)) <= kTurnDone) {
            if (w.restore != 0) ClearStateBit(kBitToolInUse);
            SetYaw(w.savedYaw);
            Resume();
            RequestAction(&CPlayer::EventMoveAction);
            // Stored below, after the next action has been requested, so StepEatOnTheSpot can
            // still read it.
            w.done = 1;
        }
    }
    StoreCarryWork(*this, w);
    MoveAndCollide();
}

// Items in the hands for the shops and the scripts.

void CPlayer::TakeItemInHands(int32_t item, int32_t model)
{
    // The old model goes before the new one is shown, and the work keeps the id for the eating
    // action that may follow.
    if (TestStateBit(kBitCarrying)) ClearHeldItemModels();
    SetStateBit(kBitCarrying);
    EatWork w = LoadCarryWork<EatWork>(*this);
    if (model == -1) {
        w.item = item;
        StoreCarryWork(*this, w);
        // Marks that no common model is shown, so EatOnTheSpotAction skips its special treatment
        // of 28 and 29.
        m_heldCommonModel = -1;
        ShowHeldItemModel(item, 0, false);
    } else {
        // Here the work keeps the model number, not the item id.
        w.item = model;
        StoreCarryWork(*this, w);
        SetHeldItemModel(model);
    }
    PlayIdleMotion(0.0f);
    Update(0.0f);
}

void CPlayer::SaveCarryForScript()
{
    // Has to be read before the carrying bit is cleared below. The held item and its flag are left
    // untouched, so what was carried is still known afterwards.
    m_wasCarrying = IsCarrying() ? 1 : 0;
    if (m_wasCarrying != 0) ClearHeldItemModels();
    ClearStateBit(kBitCarrying);
}

void CPlayer::SetToolBitForScript(bool on)
{
    if (on) {
        SetStateBit(kBitToolInUse);
    } else {
        ClearStateBit(kBitToolInUse);
    }
}
