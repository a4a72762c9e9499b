// The player's item states: pick up, put down, ship, hand over, put away, take out and receive.
#include <cstring>

#include "game/chara/cplayer.h"
#include "game/chara/services/animals.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/services/rucksack.h"
#include "game/chara/services/types.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

constexpr int32_t kMotionPutAway = 13;
constexpr int32_t kMotionTakeOut = 14;
constexpr int32_t kItemMotionHoldUp = 15;
constexpr int32_t kMotionPutDown = 16;

// The ball has two forms: item 322 in the rucksack and object 89 on the map. PutDownState adds the
// object when the last ball leaves the stack, and PickUpState removes it again.
constexpr int32_t kBallItem = 322;
constexpr int32_t kBallObject = 89;
// Eight nests, 90 to 97. Subtracting 90 gives the coop place 0 to 7 under which the egg is looked
// up and cleared.
constexpr int32_t kFirstNestObject = 90;
constexpr int32_t kLastNestObject = 97;
// The nest objects' field models come after the first 84 slots.
constexpr int32_t kNestModelBase = 84;
constexpr int32_t kPlainEgg = 23;
constexpr int32_t kFarmMap = 2;
constexpr int32_t kHouseMap = 30;
constexpr int32_t kItemFieldColumns = 43;
constexpr int32_t kItemFieldRows = 25;
constexpr float kJumpEffectLift = 7.5f;
constexpr float kSpecialPlacementFrame = 7.0f;
constexpr float kHandOverFrame = 7.0f;
constexpr float kBallPlacementFrame = 1.0f;

enum Notice : int32_t { kNoticeRucksackFull = 0, kNoticeBall = 3, kNoticeNoPrice = 4 };
// Steps outside the counted sequence. PickUpState gives kStepNotice a case of its own and lets
// kStepRefused fall to the default; in ShipItemState kStepNotice itself falls to the default.
enum : int16_t { kStepNotice = 100, kStepRefused = 200 };

// Where a pick-up takes its item from.
enum class Source : uint8_t { kMap, kBall, kNest };

// The work the item states keep in the state work area.
struct ItemWork {
    // The states using this struct work on a copy, so a new step lasts only if StoreWork runs
    // before the frame ends. Waiting branches return unstored because they changed nothing.
    // Branches that leave the state return unstored too, so that the old step is not written over
    // the next state's work.
    int16_t step;
    int16_t pickupSlot;
    // The slot selected before the pick-up, negative for none. Steps 3 and 4 of PickUpState decide
    // by it whether an earlier item comes back into the hands.
    int16_t previousSlot;
    int16_t objectIndex;
    int16_t coopPlace;
    int16_t cropJump;
    int16_t count;
    int32_t item;
    uint8_t variant;
    uint8_t flag;
    uint8_t source;
    // The frame tests in PutDownState stay true for the rest of the motion; this flag makes the
    // placement happen once.
    uint8_t actionDone;
    // Set when the ground check in the house answers 2. Such an item is placed during the motion,
    // past frame 7, while other items wait for the motion's end.
    uint8_t specialPlacement;
    float previousFrame;
};
// LoadWork and StoreWork copy sizeof(ItemWork) bytes, so a larger struct would run past the work
// area.
static_assert(sizeof(ItemWork) <= CCharaBase::kStateWorkSize);

ItemWork LoadWork(const CCharaBase& chara)
{
    ItemWork w;
    std::memcpy(&w, chara.GetStateWork(), sizeof w);
    return w;
}

void StoreWork(CCharaBase& chara, const ItemWork& w) { std::memcpy(chara.GetStateWork(), &w, sizeof w); }

bool InField(int32_t i, int32_t j) { return i >= 0 && i < kItemFieldColumns && j >= 0 && j < kItemFieldRows; }

// Kinds 1 to 5 map to items 24 to 28, so kind 3 gives 26. Kind 0 and kinds above 5 give the plain
// egg, 23.
int32_t EggOfKind(int32_t kind) { return kind >= 1 && kind <= 5 ? kPlainEgg + kind : kPlainEgg; }

} // namespace

void CPlayer::PlayPutDown()
{
    PlaySe(SE_PUT_DOWN, 1, 0);
    PlayMotionEx(kMotionPutDown, false, 0.1f);
}

// Drops the model, the held id and the selection but leaves kBitCarrying and the hands alone.
// ShipItemState and PutAwayState clear those two one step later, so a new caller has to do the
// same.
void CPlayer::ReleaseHeldItem()
{
    ClearHeldItemModels();
    m_heldItemId = kNoItem;
    m_heldItemFlag = 0;
    GetCharaRucksack()->ClearRucksackSelection();
}

// Ends tool and item display together. The item stays in its stack: nothing is taken from the
// rucksack through a TakeFromSelectedStack or RemoveSelectedStack call.
void CPlayer::PutAwayToolAndItem()
{
    ClearStateBit(kBitCarrying);
    CharaRucksack* rucksack = GetCharaRucksack();
    rucksack->EmptyHands();
    rucksack->ClearRucksackSelection();
    ClearHeldItemModels();
    m_activeToolId = kNoTool;
    DetachToolModels();
}

// The complete release in one call: ReleaseHeldItem's work plus the carrying bit and the hands. It
// clears the selection, so anything that acts on the selected stack has to run before it.
void CPlayer::ClearCarriedItem()
{
    ClearHeldItemModels();
    m_heldItemId = kNoItem;
    m_heldItemFlag = 0;
    ClearStateBit(kBitCarrying);
    CharaRucksack* rucksack = GetCharaRucksack();
    rucksack->ClearRucksackSelection();
    rucksack->EmptyHands();
}

void CPlayer::StartPutDown() { ChangePlayerState(&CPlayer::PutDownState); }

// Step 0 finds the item and checks for room, step 1 moves it into the rucksack, step 2 waits for
// the hold-up motion, and steps 3 and 4 either keep it in the hands or put it away and bring the
// earlier item back.
void CPlayer::PickUpState()
{
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    CharaAnimals* animals = GetCharaAnimals();
    ItemWork w = LoadWork(*this);
    const int32_t map = GetCharaMapQueries()->GetRuleMapId();
    switch (w.step) {
    case 0: {
        // The spot is fixed here because step 1 takes the item in a later frame, when m_frontPoint
        // may have been computed anew.
        m_targetPoint = m_frontPoint;
        // Read before the item is added, so that step 3 can compare the slot in use then with the
        // one the item goes to.
        w.previousSlot = static_cast<int16_t>(rucksack->GetSelectedSlot());
        w.pickupSlot = -1;
        const Eigen::Vector3f& at = m_targetPoint;
        CharaFieldWork::PickTile tile;
        Source source = Source::kMap;
        int32_t item = kNoItem;
        uint8_t variant = 255;
        uint8_t flag = 0;
        // The first source that answers wins: the ball, then a tile, then a placed item, then a
        // nest or a ground item. A tile that cannot be picked ends the search; it does not fall
        // through to the later sources.
        if (fieldWork->IsBallNear(map, at.x(), at.y(), at.z())) {
            source = Source::kBall;
            item = kBallItem;
            variant = rucksack->GetItemVariant(kBallItem);
        } else if (fieldWork->GetPickUpTile(map, at.x(), at.z(), tile)) {
            if (tile.type == 0) {
                BackToIdle();
                return;
            }
            // Objects 24 to 29 count for any tile type but 0, while 22 and below count only on
            // type 5. Object 22 on type 5 is thus a crop, and object 23 is neither and ends the
            // state.
            const bool object = tile.object >= 24 && tile.object <= 29;
            const bool crop = !object && tile.object <= 22 && tile.type == 5;
            if (!object && !crop) {
                BackToIdle();
                return;
            }
            w.cropJump = crop ? 1 : 0;
            item = tile.item;
            variant = tile.variant;
            if (item == kNoItem) {
                // No notice is opened here; the default step goes back to idle on a later frame as
                // soon as no notice is open.
                w.step = kStepRefused;
                StoreWork(*this, w);
                return;
            }
        } else if (const CharaServiceTypes::ItemStack placed = fieldWork->PeekPlacedItem(map, at.x(), at.z());
                   placed.item != kNoItem) {
            item = placed.item;
            variant = placed.variant;
            flag = placed.flag;
        } else {
            const int32_t index = mapObjects->FindObjectInFront();
            // A nest without an egg leaves item at kNoItem and ends in idle below. The ground is
            // searched only when the object in front is not a nest.
            if (index >= kFirstNestObject && index <= kLastNestObject) {
                const int32_t kind = animals->GetNestEgg(index - kFirstNestObject);
                if (kind >= 0) {
                    source = Source::kNest;
                    item = EggOfKind(kind);
                    variant = rucksack->GetItemVariant(item);
                    w.objectIndex = static_cast<int16_t>(index);
                    w.coopPlace = static_cast<int16_t>(index - kFirstNestObject);
                }
            } else {
                item = fieldWork->FindGroundItemNear(at.x(), at.z(), m_position.x, m_position.z,
                                                     !TestStateBit(kBitCarrying));
                variant = rucksack->GetItemVariant(item);
            }
            if (item == kNoItem) {
                BackToIdle();
                return;
            }
        }
        // The room is asked for the very record that is added, and before
        // anything leaves the map: a refusal must lose nothing.
        w.pickupSlot = static_cast<int16_t>(rucksack->FindSlotForItem(item, variant));
        // A negative slot means no room. Nothing has been removed from the map, the nest or the
        // animals' records yet, so leaving here changes none of them.
        if (w.pickupSlot < 0) {
            hud->StartErrorScene(kNoticeRucksackFull, -1);
            w.step = kStepRefused;
            StoreWork(*this, w);
            return;
        }
        w.item = item;
        w.variant = variant;
        w.flag = flag;
        w.source = static_cast<uint8_t>(source);
        // Set before the ball branch, which may replace it with kStepNotice. That detour comes
        // back to step 1 once the notice is closed.
        w.step = 1;
        if (source == Source::kBall) {
            if (animals->CountPets() > 0 && animals->GetBallFlag()) {
                hud->StartErrorScene(kNoticeBall, -1);
                w.step = kStepNotice;
            }
            animals->MarkBallPickedUp();
            mapObjects->RemoveMapObject(kBallObject);
        } else if (source == Source::kNest) {
            mapObjects->RemoveMapObject(w.objectIndex);
            // Nest objects start at 90 but their models at slot 6: object 90 gives 90 - 84 = 6 and
            // object 97 gives 13.
            fieldWork->ReleaseFieldModel(w.objectIndex - kNestModelBase);
            // The egg is gone from the nest from here on, which is why step 1 treats a nest item
            // as taken without asking the tile.
            animals->ClearNestEgg(w.coopPlace);
        } else if (w.cropJump != 0 && map == kFarmMap) {
            int32_t i = 0;
            int32_t j = 0;
            // FarmCellAt fills i and j, and InField then keeps them within 43 columns and 25 rows
            // before the cell centre is used.
            if (FarmCellAt(at, i, j) && InField(i, j)) {
                Eigen::Vector3f effectAt = FarmCellCentre(i, j);
                float x = 0.0f;
                float y = 0.0f;
                float z = 0.0f;
                if (GetCharaMapQueries()->GetFieldCameraPosition(x, y, z)) {
                    const Eigen::Vector3f toward = Eigen::Vector3f(x, y, z) - effectAt;
                    const float length = toward.norm();
                    // Moves the effect 7.5 units towards the camera. At a distance of 30 the
                    // factor is 7.5 / 30 = 0.25, a quarter of the way. A zero length would divide
                    // by zero, so the effect then stays at the cell centre.
                    if (length > 0.0f) effectAt += toward * (kJumpEffectLift / length);
                }
                SpawnTintedEffect("cha_002_jump", effectAt, Eigen::Vector3f::Zero(), 1.0f);
            }
        }
        m_heldItemId = item;
        m_heldItemFlag = flag;
        break;
    }
    case 1: {
        ShowHeldItemModel(w.item, w.flag, false);
        PlayMotionEx(kItemMotionHoldUp, false, 0.1f);
        SetMotionSpeed(2.0f);
        PlaySe(SE_HOLD_UP, 1, 0);
        const Eigen::Vector3f& at = m_targetPoint;
        // Only what came off the map goes in: the room was asked for it.
        const bool taken = static_cast<Source>(w.source) == Source::kNest ||
                           fieldWork->TakeTileItem(map, at.x(), at.z()).item == w.item;
        // The || keeps the order: if the map gave up a different item, AddItemToRucksack is not
        // called at all. A negative result from it also ends the pick-up.
        if (!taken || rucksack->AddItemToRucksack(w.item, w.variant) < 0) {
            BackToIdle();
            return;
        }
        hud->RefreshItemBarCells();
        w.step = 2;
        break;
    }
    case 2:
        if (IsMotionPlaying(kItemMotionHoldUp)) return;
        w.step = 3;
        break;
    case 3:
        // pickupSlot is never negative here, so empty hands (a negative previousSlot) cannot
        // match. Slots 3 and 3 end with the item in the hands; slots 3 and 5 go on to the put-away
        // motion.
        if (w.pickupSlot == w.previousSlot) {
            // It joined the stack in the hands, which stays carried.
            SetStateBit(kBitCarrying);
            BackToIdle();
            return;
        }
        PlaySe(SE_PUT_AWAY, 1, 0);
        PlayMotionEx(kMotionPutAway, false, 0.1f);
        SetMotionSpeed(1.0f);
        w.step = 4;
        break;
    case 4:
        if (IsMotionPlaying(kMotionPutAway)) return;
        // With nothing selected before, only the model has to go. Otherwise HoldRememberedItemNow
        // shows the earlier item again and overwrites the m_heldItemId set by the pick-up.
        if (w.previousSlot < 0) {
            ClearHeldItemModels();
            BackToIdle();
        } else {
            HoldRememberedItemNow();
        }
        return;
    case kStepNotice:
        if (hud->IsNoticeOpen()) return;
        // The ball has already left the map, so closing the notice carries the pick-up on instead
        // of cancelling it.
        w.step = 1;
        break;
    default:
        if (!hud->IsNoticeOpen()) BackToIdle();
        return;
    }
    StoreWork(*this, w);
}

// Step 0 checks the spot and starts the motion; the default step places the item at a moment that
// depends on its kind: the ball past frame 1, a special placement past frame 7, anything else at
// the end.
void CPlayer::PutDownState()
{
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    ItemWork w = LoadWork(*this);
    const int32_t map = GetCharaMapQueries()->GetRuleMapId();
    // A reference, not a copy: once step 0 assigns m_targetPoint, the checks below it already see
    // the new spot.
    const Eigen::Vector3f& at = m_targetPoint;
    const auto place = [&] {
        PlaySe(SE_PUT_DOWN, 1, 0);
        // The variant is read before the stack shrinks, since taking the last item may leave
        // nothing to read it from. When none are left, ClearCarriedItem empties the hands;
        // otherwise the player goes on carrying the stack.
        const CharaServiceTypes::ItemStack stack = rucksack->GetSelectedStack();
        fieldWork->PlaceItem(map, at.x(), at.z(), w.item, stack.variant);
        const int32_t left = rucksack->TakeFromSelectedStack(1);
        GetCharaHud()->RefreshItemBarCells();
        if (left <= 0) ClearCarriedItem();
    };
    switch (w.step) {
    case 0: {
        w.item = rucksack->GetSelectedItemId();
        m_targetPoint = m_frontPoint;
        if (w.item != kBallItem) {
            // 0 allows the item. Any other answer refuses it, except 2 in the house, where the
            // ground check decides: 0 refuses, 2 asks for the special placement and other values
            // place the item normally.
            const int32_t answer = fieldWork->CanPlaceItem(map, at.x(), at.z(), w.item);
            bool refused = answer != 0;
            if (answer == 2 && map == kHouseMap) {
                const int32_t ground = fieldWork->CanPlaceGroundItem(w.item, at.x(), at.y(), at.z(), true);
                refused = ground == 0;
                w.specialPlacement = ground == 2 ? 1 : 0;
            }
            if (refused) {
                BackToIdle();
                return;
            }
        } else if (rucksack->TakeFromSelectedStack(1) <= 0) {
            // The ball leaves the stack at the start of the motion, unlike other items. Clearing
            // the held id does no harm to the later steps, because they go by w.item.
            ClearCarriedItem();
            PlaySe(SE_BALL_LEAVES, 1, 0);
            GetCharaAnimals()->StoreBallPosition();
            GetCharaMapObjects()->AddMapObject(kBallObject);
        }
        PlayMotionEx(kMotionPutDown, false, 0.1f);
        SetMotionSpeed(1.0f);
        w.step = 1;
        break;
    }
    default: {
        const float frame = GetMotionFrameOf(kMotionPutDown);
        // Tested next to the frame number so that a motion which ends before the wanted frame is
        // seen still places its item.
        const bool ended = !IsMotionPlaying(kMotionPutDown);
        if (w.item == kBallItem) {
            if (w.actionDone == 0 && (frame > kBallPlacementFrame || ended)) {
                w.actionDone = 1;
                fieldWork->PlaceItem(map, at.x(), at.z(), kBallItem, rucksack->GetItemVariant(kBallItem));
                ClearHeldItemModels();
            }
        } else if (w.specialPlacement != 0 && w.actionDone == 0 && (frame > kSpecialPlacementFrame || ended)) {
            w.actionDone = 1;
            place();
        }
        if (ended) {
            // The ball and the special placement were handled above, in this frame at the latest;
            // placing them here would do it twice.
            if (w.item != kBallItem && w.specialPlacement == 0) place();
            BackToIdle();
            return;
        }
        break;
    }
    }
    StoreWork(*this, w);
}

// Takes the whole selected stack, not one item. Step 0 checks the price and saves the stack, step
// 1 removes it after the motion, and step 2 hands the saved values to the map objects.
void CPlayer::ShipItemState()
{
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaRecords* records = GetCharaRecords();
    ItemWork w = LoadWork(*this);
    switch (w.step) {
    case 0: {
        const CharaServiceTypes::ItemStack stack = rucksack->GetSelectedStack();
        // A price below 1 refuses the stack before anything is saved or removed, so the player
        // keeps it.
        if (records->GetItemPrice(stack.item) < 1) {
            hud->StartErrorScene(kNoticeNoPrice, -1);
            w.step = kStepNotice;
            break;
        }
        // Item, count and variant are kept in the work because the stack no longer exists when
        // step 2 ships it.
        w.item = stack.item;
        w.count = static_cast<int16_t>(stack.count);
        w.variant = stack.variant;
        hud->QueueTutorial(2);
        PlayPutDown();
        mapObjects->NotifyShipping();
        w.step = 1;
        break;
    }
    case 1: {
        if (IsMotionPlaying(kMotionPutDown)) return;
        // Must come before ReleaseHeldItem, which clears the selection that this call works on.
        rucksack->RemoveSelectedStack();
        hud->RefreshItemBarCells();
        ReleaseHeldItem();
        w.step = 2;
        break;
    }
    case 2:
        ClearStateBit(kBitCarrying);
        rucksack->EmptyHands();
        mapObjects->ShipItem(w.item, w.count, w.variant);
        BackToIdle();
        return;
    default:
        if (!hud->IsNoticeOpen()) BackToIdle();
        return;
    }
    StoreWork(*this, w);
}

// An event action: its steps are the event counter, which the request
// clears, not the state work area.
void CPlayer::HandOverItemState()
{
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    if (m_eventCounter == 0) {
        PlayMotionEx(kMotionPutDown, false, 0.1f);
        SetMotionSpeed(1.0f);
        m_eventCounter = 1;
        return;
    }
    const bool ended = !IsMotionPlaying(kMotionPutDown);
    // Counter value 1 means the item is still to be given. Moving to 2 makes the hand-over happen
    // once, and the ended test covers a motion that stops before frame 7 is seen.
    if (m_eventCounter == 1 && (GetMotionFrameOf(kMotionPutDown) > kHandOverFrame || ended)) {
        m_eventCounter = 2;
        rucksack->TakeFromSelectedStack(1);
        // The hands are emptied whatever the stack still holds, unlike in PutDownState, where the
        // rest stays carried.
        ClearCarriedItem();
        hud->RefreshItemBarCells();
    }
    if (!ended) return;
    BackToIdle();
    StartEventMove();
    hud->RefreshItemStrip();
}

// Plays the put-away motion with the item still visible, releases it when the motion ends and
// clears the hands one step later. kBitToolInUse is up from the first step to the last.
void CPlayer::PutAwayState()
{
    CharaRucksack* rucksack = GetCharaRucksack();
    ItemWork w = LoadWork(*this);
    switch (w.step) {
    case 0:
        SetStateBit(kBitToolInUse);
        PlaySe(SE_PUT_AWAY, 1, 0);
        PlayMotionEx(kMotionPutAway, false, 0.1f);
        SetMotionSpeed(1.0f);
        w.step = 1;
        break;
    case 1:
        if (IsMotionPlaying(kMotionPutAway)) return;
        if (rucksack->GetSelectedItemId() != kNoItem) ReleaseHeldItem();
        w.step = 2;
        break;
    default:
        ClearStateBit(kBitToolInUse);
        ClearStateBit(kBitCarrying);
        rucksack->EmptyHands();
        BackToIdle();
        return;
    }
    StoreWork(*this, w);
}

void CPlayer::TakeOutState()
{
    CharaRucksack* rucksack = GetCharaRucksack();
    ItemWork w = LoadWork(*this);
    switch (w.step) {
    case 0: {
        PlayMotionEx(kMotionTakeOut, false, 0.1f);
        SetMotionSpeed(1.0f);
        // Comes first, because the stack, id and flag read below are those of the selected slot.
        rucksack->SelectRememberedSlot();
        const CharaServiceTypes::ItemStack stack = rucksack->GetSelectedStack();
        m_heldItemId = rucksack->GetSelectedItemId();
        m_heldItemFlag = stack.flag;
        ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
        w.step = 1;
        break;
    }
    case 1:
        if (IsMotionPlaying(kMotionTakeOut)) return;
        w.step = 2;
        break;
    default: {
        // The player counts as carrying only after the motion. The variant is read from the stack
        // again because neither a member nor the work keeps it.
        SetStateBit(kBitCarrying);
        const CharaServiceTypes::ItemStack stack = rucksack->GetSelectedStack();
        rucksack->SetHandsStack(m_heldItemId, stack.variant, m_heldItemFlag);
        BackToIdle();
        return;
    }
    }
    StoreWork(*this, w);
}

// The immediate counterpart of PutAwayState: no motion and no steps, and the player is idle when
// the call returns. The three movement bits are cleared so that no walk or run is left over.
void CPlayer::StowHeldItemNow()
{
    ClearCarriedItem();
    PlayIdleMotion(0.1f);
    ChangePlayerState(&CPlayer::IdleState);
    ClearStateBit(kBitRunning);
    ClearStateBit(kBitWalking);
    ClearStateBit(kBitPushWalk);
}

// Reaches the result of TakeOutState within one call. PickUpState uses it to bring back the item
// held before the pick-up.
void CPlayer::HoldRememberedItemNow()
{
    CharaRucksack* rucksack = GetCharaRucksack();
    SetStateBit(kBitCarrying);
    rucksack->SelectRememberedSlot();
    const CharaServiceTypes::ItemStack stack = rucksack->GetSelectedStack();
    m_heldItemId = rucksack->GetSelectedItemId();
    m_heldItemFlag = stack.flag;
    ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
    rucksack->SetHandsStack(m_heldItemId, stack.variant, m_heldItemFlag);
    PlayIdleMotion(0.1f);
    ChangePlayerState(&CPlayer::IdleState);
    ClearStateBit(kBitRunning);
    ClearStateBit(kBitWalking);
    ClearStateBit(kBitPushWalk);
}

// Expects m_heldItemId to be set and the item's slot to be selected already: the id is only read
// here, while variant and flag come from the selected stack.
void CPlayer::HoldUpReceivedItem()
{
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    const CharaServiceTypes::ItemStack stack = rucksack->GetSelectedStack();
    m_heldItemFlag = stack.flag;
    rucksack->SetHandsStack(m_heldItemId, stack.variant, m_heldItemFlag);
    ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
    hud->RefreshItemBarCursor();
    PlayMotionEx(kItemMotionHoldUp, false, 0.1f);
    SetMotionSpeed(2.0f);
    PlaySe(SE_HOLD_UP, 1, 0);
}

// Holds the item up, then puts it away, so the hands are empty at the end. In event mode control
// returns to EventMoveAction, otherwise to idle.
void CPlayer::ReceiveItemState()
{
    ItemWork w = LoadWork(*this);
    switch (w.step) {
    case 0:
        HoldUpReceivedItem();
        w.step = 1;
        break;
    case 1:
        if (IsMotionPlaying(kItemMotionHoldUp)) return;
        w.step = 2;
        break;
    case 2:
        PlaySe(SE_PUT_AWAY, 1, 0);
        PlayMotionEx(kMotionPutAway, false, 0.1f);
        // HoldUpReceivedItem left the speed at 2.0, so it is set back for the put-away motion.
        SetMotionSpeed(1.0f);
        w.step = 3;
        break;
    default:
        if (IsMotionPlaying(kMotionPutAway)) return;
        PutAwayToolAndItem();
        if (IsEventMode()) {
            RequestAction(&CPlayer::EventMoveAction);
            PlayIdleMotion(0.1f);
        } else {
            BackToIdle();
        }
        return;
    }
    StoreWork(*this, w);
}

// The same hold-up without the put-away: nothing here releases the item, so it is still in the
// hands when the player moves on.
void CPlayer::ReceiveHeldItemState()
{
    ItemWork w = LoadWork(*this);
    if (w.step == 0) {
        HoldUpReceivedItem();
        w.step = 1;
        StoreWork(*this, w);
        return;
    }
    if (IsMotionPlaying(kItemMotionHoldUp)) return;
    if (IsEventMode()) RequestAction(&CPlayer::EventMoveAction);
    else ChangePlayerState(&CPlayer::IdleState);
}
