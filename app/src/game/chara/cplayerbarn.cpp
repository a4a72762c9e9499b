// The barn and coop work with the carried item: the troughs and the
// incubator, the feed stores, the crop turned into feed and the makers.

#include <algorithm>
#include <array>
#include <cstring>

#include "game/chara/cplayer.h"
#include "game/chara/services/animalhouses.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/services/rucksack.h"
#include "game/chara/services/types.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Moves the item in the player's hands into the troughs, stores and makers of the barn and coop,
// and takes feed back out. Each state starts a motion, waits for it, then changes the rucksack,
// the stores and the held model, and at last goes idle or to the put-away state. The step and the
// few values that must outlive a frame sit in one record in the player's state bytes, loaded and
// stored around the frame's work. Storing feed and taking it each use one step function for both
// buildings, which are told apart by a building number and an item number.
constexpr int32_t kMotionHoldUp = 15;
constexpr int32_t kMotionPutDown = 16;
// The held model disappears once the put-down motion passes this frame, or when the motion ends
// without reaching it.
constexpr float kModelsGoFrame = 7.0f;
constexpr float kHoldUpFrame = 20.0f;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int32_t kTakeLimit = 9;
constexpr int32_t kFodder = 375;
constexpr int32_t kChickenFeed = 376;
constexpr int32_t kCrop = 6;
// Feed made from one crop; the coop's store is filled in whole portions of this size.
constexpr int32_t kCropPortion = 30;
// The barn's extra places are shown after its sixteen troughs.
constexpr int32_t kExtraPlaceBase = 16;
// Has no case of its own: in TakeFeed it lands in the default branch, which waits for the error
// notice to close.
constexpr int16_t kStepRefused = 100;

// The maker nodes of the background model by animation index; the fourth
// index (map 30's maker) has none.
constexpr std::array<const char*, 4> kMakerNodes = {"", "joint_maker1_2", "joint_maker2_2", "joint_maker3_2"};

// actionDone marks that the model change in the middle of a motion has been made, so that it
// happens once per motion.
struct BarnWork {
    int16_t step;
    int16_t actionDone;
    int16_t inputItem;
    int16_t inputCount;
    int16_t makerKind;
    int16_t animation;
    float previousFrame;
    float frame;
    int16_t attribute;
    int16_t product;
};
static_assert(sizeof(BarnWork) <= CCharaBase::kStateWorkSize);

BarnWork LoadWork(const CCharaBase& chara)
{
    BarnWork w;
    std::memcpy(&w, chara.GetStateWork(), sizeof w);
    return w;
}

void StoreWork(CCharaBase& chara, const BarnWork& w) { std::memcpy(chara.GetStateWork(), &w, sizeof w); }

// Sets the step below 0 so that RunFeedState does not store this record over bytes the next state
// may already be using.
void LeaveFeedState(CPlayer& player, BarnWork& w)
{
    player.ClearStateBit(CPlayer::kBitToolInUse);
    player.BackToIdle();
    w.step = -1;
}

// A frame of a feed state; a step below 0 has left the state.
void RunFeedState(CPlayer& player, void (*step)(CPlayer&, BarnWork&, int32_t, int32_t), int32_t building,
                  int32_t feed)
{
    BarnWork w = LoadWork(player);
    step(player, w, building, feed);
    if (w.step >= 0) StoreWork(player, w);
}

// Kind 0 stands for an attribute that belongs to no maker; MakerState then asks for no product and
// the item stays with the player.
int16_t MakerKind(int32_t attribute)
{
    switch (attribute) {
    case 388: return 1;
    case 629: return 2;
    case 651: return 3;
    case 628: return 4;
    default: return 0;
    }
}

// Gives the index of the background animation, which depends on the map as well as the kind; 0
// means none, and MakerState then goes straight to the product. On map 38, attribute 651 is kind 3
// and so animation 2, while the same kind on map 30 gives 4.
int16_t MakerAnimation(int32_t map, int32_t kind)
{
    switch (map) {
    case 18: return kind == 1 ? 1 : 2;
    case 30: return 4;
    case 38: return kind == 2 ? 1 : (kind == 3 ? 2 : 3);
    default: return 0;
    }
}

} // namespace

// Puts one piece of the selected stack into the place named by m_feedTarget. The third entry picks
// the sort of place and the first two give an index within it, a negative value meaning not used.
void CPlayer::FillFeedPlaceState()
{
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaAnimalHouses* houses = GetCharaAnimalHouses();
    BarnWork w = LoadWork(*this);
    switch (w.step) {
    case 0:
        PlayPutDown();
        m_targetPoint = m_frontPoint;
        w.step = 1;
        break;
    case 1: {
        // Nothing in the record has changed yet, so the wait can return without storing it.
        if (IsMotionPlaying(kMotionPutDown)) return;
        if (rucksack->GetSelectedSlot() >= 0) {
            const int32_t left = rucksack->TakeFromSelectedStack(1);
            const int16_t a = m_feedTarget[0];
            const int16_t b = m_feedTarget[1];
            switch (m_feedTarget[2]) {
            case 0:
            case 1:
                if (a >= 0) {
                    houses->FillFeedSlot(CharaAnimalHouses::kBarn, a);
                    houses->RefreshBarnFeedPlace(a);
                } else if (b >= 0) {
                    houses->FillBoxFeed(CharaAnimalHouses::kBarn, b);
                    // The display counts the extra places on from the troughs: b of 1 is shown as
                    // place 17.
                    houses->RefreshBarnFeedPlace(b + kExtraPlaceBase);
                }
                break;
            case 2:
                if (a >= 0) {
                    houses->FillFeedSlot(CharaAnimalHouses::kCoop, a);
                    houses->RefreshCoopFeedPlace(a);
                }
                break;
            case 3:
                houses->FillBoxFeed(CharaAnimalHouses::kCoop, 0);
                houses->MarkCoopSlot(1);
                break;
            case 4:
                houses->FillNest(0);
                houses->MarkCoopSlot(0);
                break;
            default: break;
            }
            // The indices are used up here, so they cannot fill the same trough or box a second
            // time.
            m_feedTarget[0] = -1;
            m_feedTarget[1] = -1;
            hud->RefreshItemBarCells();
            if (left <= 0) ClearCarriedItem();
        }
        w.step = 2;
        break;
    }
    default: BackToIdle(); return;
    }
    StoreWork(*this, w);
}

namespace {

// The store of a building takes what of the carried stack it has room for.
void StoreFeed(CPlayer& player, BarnWork& w, int32_t building, int32_t feed)
{
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaAnimalHouses* houses = GetCharaAnimalHouses();
    switch (w.step) {
    case 0:
        player.SetStateBit(CPlayer::kBitToolInUse);
        PlaySe(SE_PUT_DOWN, 1, 0);
        player.PlayMotionEx(kMotionPutDown, false, 0.1f);
        w.actionDone = 0;
        w.step = 1;
        return;
    case 1: {
        const bool ended = !player.IsMotionPlaying(kMotionPutDown);
        // The end of the motion counts too, so a motion that stops short of the frame limit still
        // hides the model before the stock moves.
        if (w.actionDone == 0 && (player.GetMotionFrameOf(kMotionPutDown) > kModelsGoFrame || ended)) {
            player.ClearHeldItemModels();
            w.actionDone = 1;
        }
        if (!ended) return;
        if (rucksack->GetSelectedSlot() >= 0) {
            const CharaServiceTypes::ItemStack stack = rucksack->GetSelectedStack();
            bool emptied = false;
            if (stack.item == feed && stack.count > 0) {
                // Moves the smaller of the room and the stack: with room for 20 and 30 in hand, 20
                // go in and 10 stay. A full store gives n = 0 and leaves the stack alone.
                const int32_t n = std::min(houses->GetFeedRoom(building), stack.count);
                if (n > 0) {
                    houses->AddFeedStock(building, n);
                    if (stack.count - n <= 0) {
                        rucksack->RemoveSelectedStack();
                        player.ClearCarriedItem();
                        emptied = true;
                    } else {
                        rucksack->TakeFromSelectedStack(n);
                    }
                }
            }
            hud->RefreshItemBarCells();
            // The model was hidden partway through the motion, so it has to come back when the
            // stack was not used up, which includes a full store and an item that is not this
            // feed.
            if (!emptied) player.ShowHeldItemModel(player.GetHeldItemId(), player.GetHeldItemFlag(), false);
        }
        w.step = 2;
        return;
    }
    default:
        LeaveFeedState(player, w);
        return;
    }
}

} // namespace

void CPlayer::StoreFodderState() { RunFeedState(*this, StoreFeed, CharaAnimalHouses::kBarn, kFodder); }

void CPlayer::StoreChickenFeedState() { RunFeedState(*this, StoreFeed, CharaAnimalHouses::kCoop, kChickenFeed); }

namespace {

// Up to nine of the store into an empty slot, held up and put away.
void TakeFeed(CPlayer& player, BarnWork& w, int32_t building, int32_t feed)
{
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaAnimalHouses* houses = GetCharaAnimalHouses();
    switch (w.step) {
    case 0: {
        // Set before the slot search, because the refused path also ends in LeaveFeedState, which
        // clears it.
        player.SetStateBit(CPlayer::kBitToolInUse);
        const int32_t slot = rucksack->FindEmptyRucksackSlot();
        if (slot < 0) {
            hud->StartErrorScene(0, -1);
            w.step = kStepRefused;
            return;
        }
        // A stock of 25 gives 9 and keeps 16; a stock of 5 gives all 5.
        const int32_t n = std::min(houses->GetFeedStock(building), kTakeLimit);
        houses->TakeFeedStock(building, n);
        rucksack->PutStackInSlot(slot, feed, n);
        // Selected, so that the put-away takes it from the hands.
        rucksack->SelectSlotRemembered(slot);
        PlaySe(SE_PUT_DOWN, 1, 0);
        hud->RefreshItemBarCells();
        player.PlayMotionEx(kMotionHoldUp, false, 0.1f);
        w.actionDone = 0;
        w.inputItem = static_cast<int16_t>(feed);
        w.step = 1;
        return;
    }
    case 1: {
        const bool ended = !player.IsMotionPlaying(kMotionHoldUp);
        if (w.actionDone == 0 && (player.GetMotionFrameOf(kMotionHoldUp) > kHoldUpFrame || ended)) {
            player.HoldTakenItem(feed);
            w.actionDone = 1;
        }
        if (ended) w.step = 2;
        return;
    }
    case 2:
        player.ClearStateBit(CPlayer::kBitToolInUse);
        player.ChangePlayerState(&CPlayer::PutAwayState);
        player.PlayMotionSynced(CPlayer::kMotionCarryStand, 0.1f);
        // PutAwayState now owns the state bytes, so the step goes below 0 to keep RunFeedState
        // from writing this record into them.
        w.step = -1;
        return;
    default:
        // Reached after a refusal: the player stays in the state until the notice has closed.
        if (hud->IsNoticeOpen()) return;
        LeaveFeedState(player, w);
        return;
    }
}

} // namespace

// Changes the held item and its model but not the rucksack, so the callers first put the stack in
// a slot and select it.
void CPlayer::HoldTakenItem(int32_t item)
{
    m_heldItemId = item;
    m_heldItemFlag = 0;
    ShowHeldItemModel(item, 0, false);
}

void CPlayer::TakeFodderState() { RunFeedState(*this, TakeFeed, CharaAnimalHouses::kBarn, kFodder); }

void CPlayer::TakeChickenFeedState() { RunFeedState(*this, TakeFeed, CharaAnimalHouses::kCoop, kChickenFeed); }

void CPlayer::FeedCropToStoreState()
{
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaAnimalHouses* houses = GetCharaAnimalHouses();
    BarnWork w = LoadWork(*this);
    switch (w.step) {
    case 0:
        SetStateBit(kBitToolInUse);
        PlayPutDown();
        w.actionDone = 0;
        w.step = 1;
        break;
    case 1: {
        const bool ended = !IsMotionPlaying(kMotionPutDown);
        if (w.actionDone == 0 && (GetMotionFrameOf(kMotionPutDown) > kModelsGoFrame || ended)) {
            ClearHeldItemModels();
            w.actionDone = 1;
        }
        // Leaves by break rather than return, so that actionDone is stored and the model is not
        // cleared again on the next frame.
        if (!ended) break;
        const CharaServiceTypes::ItemStack stack = rucksack->GetSelectedStack();
        int32_t left = stack.item == kCrop ? stack.count : 0;
        if (left > 0) {
            // Integer division keeps to whole portions: room for 100 with 5 crops gives min(5, 3)
            // = 3, so 90 feed go in and 2 crops remain. Room below 30 takes none.
            const int32_t n = std::min(left, houses->GetFeedRoom(CharaAnimalHouses::kCoop) / kCropPortion);
            if (n > 0) {
                houses->AddFeedStock(CharaAnimalHouses::kCoop, n * kCropPortion);
                left = rucksack->TakeFromSelectedStack(n);
                hud->RefreshItemBarCells();
            }
        }
        if (left <= 0) ClearCarriedItem();
        else ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
        w.step = 2;
        break;
    }
    default:
        ClearStateBit(kBitToolInUse);
        BackToIdle();
        return;
    }
    StoreWork(*this, w);
}

// The attribute is written after the state change, so MakerState finds it on its first frame; step
// 0 leaves the field alone.
void CPlayer::StartMakerState(int32_t attribute)
{
    ChangePlayerState(&CPlayer::MakerState);
    BarnWork w = LoadWork(*this);
    w.attribute = static_cast<int16_t>(attribute);
    StoreWork(*this, w);
}

// Feeds the selected stack to a maker, plays the maker's animation and gives back the product. The
// input leaves the rucksack in step 1 and the product arrives in step 4, so in between the goods
// exist just as product and inputCount in the record.
void CPlayer::MakerState()
{
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaRecords* records = GetCharaRecords();
    BarnWork w = LoadWork(*this);
    switch (w.step) {
    case 0:
        PlayPutDown();
        w.product = kNoItem;
        w.step = 1;
        break;
    case 1: {
        if (IsMotionPlaying(kMotionPutDown)) return;
        w.makerKind = MakerKind(w.attribute);
        if (rucksack->GetSelectedSlot() >= 0) {
            const CharaServiceTypes::ItemStack stack = rucksack->GetSelectedStack();
            w.inputItem = static_cast<int16_t>(stack.item);
            w.inputCount = static_cast<int16_t>(stack.count);
            // The product first: an input that makes nothing stays in the
            // hands rather than being lost.
            const int32_t product =
                w.makerKind == 0 ? kNoItem : records->GetMakerProduct(w.makerKind, stack.item);
            if (product != kNoItem && stack.count >= 1) {
                w.product = static_cast<int16_t>(product);
                rucksack->RemoveSelectedStack();
                hud->RefreshItemBarCells();
                ClearCarriedItem();
            }
        }
        w.step = 2;
        break;
    }
    case 2: {
        w.animation = MakerAnimation(mapQueries->GetRuleMapId(), w.makerKind);
        if (w.animation == 0) {
            w.step = 4;
            break;
        }
        mapQueries->SetBgAnimPlaying(w.animation, true);
        mapQueries->SetBgAnimFrame(w.animation, 0.0f);
        CharaServiceTypes::Point3 at;
        // The size test comes first because map 30 gives animation 4, one past the table's last
        // index. Without a node there is no effect, but the animation and its sound still run.
        if (static_cast<size_t>(w.animation) < kMakerNodes.size() && *kMakerNodes[size_t(w.animation)] != '\0' &&
            mapQueries->FindBgNode(kMakerNodes[size_t(w.animation)], at)) {
            SpawnTintedEffectAt("obj_006_maker", Eigen::Vector3f(at.x, at.y, at.z), Eigen::Vector3f::Zero());
        }
        PlaySe(SE_MAKER, 0, 0);
        w.step = 3;
        break;
    }
    case 3:
        if (!mapQueries->BgAnimReachesEnd(w.animation, kFrameSeconds)) return;
        mapQueries->SetBgAnimPlaying(w.animation, false);
        w.step = 4;
        break;
    case 4: {
        // Nothing made: no wait for a free slot, which a full rucksack would
        // never give.
        if (w.product == kNoItem) {
            w.step = 5;
            break;
        }
        const int32_t slot = rucksack->FindEmptyRucksackSlot();
        // Returns and tries again next frame, so the product waits in the record until a slot is
        // free.
        if (slot < 0) return;
        // One product comes out for each piece put in: 5 in give 5 out.
        rucksack->PutStackInSlot(slot, w.product, w.inputCount);
        rucksack->SelectSlotRemembered(slot);
        PlaySe(SE_PUT_DOWN, 1, 0);
        hud->RefreshItemBarCells();
        HoldTakenItem(w.product);
        PlayMotionEx(kMotionHoldUp, false, 0.1f);
        w.step = 5;
        break;
    }
    case 5:
        // With nothing made, no hold-up motion was started, so this wait passes at once.
        if (IsMotionPlaying(kMotionHoldUp)) return;
        w.step = 6;
        break;
    default:
        ChangePlayerState(&CPlayer::PutAwayState);
        PlayMotionSynced(kMotionCarryStand, 0.1f);
        return;
    }
    StoreWork(*this, w);
}
