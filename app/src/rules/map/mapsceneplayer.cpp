// The field scene's operations on the player, the 3-D player and the bed
// record.
#include <cstdint>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "rules/map/boyobject.h"
#include "rules/map/mapscene.h"
#include "rules/map/mapscenebody.h"
#include "rules/runtime/crand.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/farmmaindata.h"
#include "storage/playdata/cplaydata.h"

namespace FARMMAIN::MAP {

namespace {

// Lets the scene act on the player's map object, on the active 3-D player and on the remembered
// bed map. FindPlayer looks up object 0 anew for each call and gives null when it is missing or of
// another class, so every use tests it. Commands that start an action set the request to
// kRequestPlayerAction, which holds the script until the body finds that wait fulfilled. Commands
// that only change state leave the request alone. An item handed over goes to the 3-D player
// first, and the held record in the game data follows it.
constexpr int32_t kPlayerObject = 0;
constexpr int32_t kDishFirst = 91;
constexpr int32_t kDishSecond = 92;
constexpr int32_t kBedMapDefault = 30;

} // namespace

// The slot holds one piece without a grade, and its flag is refreshed only when the caller asks
// for it.
RucksackSlot MapScene::OneItemSlot(int32_t item, bool refreshWrap)
{
    RucksackSlot slot = RucksackSlot::FromItemRecord(ItemRecord::FromItemId(item), kGradeNone, 1);
    if (refreshWrap) {
        slot.RefreshFlag();
    }
    return slot;
}

BoyObject* MapScene::FindPlayer() const { return dynamic_cast<BoyObject*>(FindMapObject(kPlayerObject)); }

bool MapScene::PlayerIsRiding() const
{
    const BoyObject* boy = FindPlayer();
    return boy != nullptr && boy->IsRiding();
}

bool MapScene::PlayerShipHeld()
{
    BoyObject* boy = FindPlayer();
    const bool started = boy != nullptr && boy->ShipHeld();
    // The request is set only if shipping began; otherwise the script would wait for an action
    // that never started.
    if (started) {
        m_impl->request = kRequestPlayerAction;
    }
    return started;
}

void MapScene::PlayerThrowHeld()
{
    if (BoyObject* boy = FindPlayer()) {
        boy->ThrowHeld();
        m_impl->request = kRequestPlayerAction;
    }
}

void MapScene::PlayerPutDownHeld()
{
    if (BoyObject* boy = FindPlayer()) {
        boy->PutDownHeld();
        m_impl->request = kRequestPlayerAction;
    }
}

void MapScene::PlayerConsumeHeld()
{
    if (BoyObject* boy = FindPlayer()) {
        boy->ConsumeHeld();
    }
}

// False means only that there is no player object. An empty slot picks up nothing, yet the request
// is set and the result is true.
bool MapScene::PlayerPickUpSlot(const RucksackSlot& slot, bool refresh)
{
    BoyObject* boy = FindPlayer();
    if (boy == nullptr) {
        return false;
    }
    if (slot.HoldsItem()) {
        boy->PickUpSlot(slot, refresh);
    }
    m_impl->request = kRequestPlayerAction;
    return true;
}

// The result tells only whether there was a player object to ask.
bool MapScene::PlayerHoldPlacedRecord()
{
    BoyObject* boy = FindPlayer();
    if (boy == nullptr) {
        return false;
    }
    boy->HoldPlacedRecord();
    m_impl->request = kRequestPlayerAction;
    return true;
}

uint8_t MapScene::PlayerGetTalkMark() const
{
    const BoyObject* boy = FindPlayer();
    // Without a player the mark is 0, so callers cannot tell that case from a real mark of 0.
    return boy != nullptr ? boy->GetTalkMark() : 0;
}

bool MapScene::PlayerAddStaminaFatigue(int32_t stamina, int32_t fatigue)
{
    BoyObject* boy = FindPlayer();
    return boy != nullptr && boy->AddStaminaFatigue(stamina, fatigue);
}

void MapScene::PlayerLiftSprite(int32_t sprite)
{
    if (BoyObject* boy = FindPlayer()) {
        boy->LiftSprite(sprite);
        m_impl->request = kRequestPlayerAction;
    }
}

void MapScene::PlayerReceiveStaminaStep()
{
    if (BoyObject* boy = FindPlayer()) {
        boy->ReceiveStaminaStep();
        m_impl->request = kRequestPlayerAction;
    }
}

void MapScene::PlayerReceiveBlessing()
{
    if (BoyObject* boy = FindPlayer()) {
        boy->ReceiveBlessing();
        m_impl->request = kRequestPlayerAction;
    }
}

int32_t MapScene::PlayerGetOfferKind() const
{
    const BoyObject* boy = FindPlayer();
    return boy != nullptr ? boy->GetOfferKind() : 0;
}

int32_t MapScene::PlayerGetOfferItem() const
{
    const BoyObject* boy = FindPlayer();
    return boy != nullptr ? boy->GetOfferItem() : 0;
}

uint8_t MapScene::PlayerGetOfferFlag() const
{
    const BoyObject* boy = FindPlayer();
    return boy != nullptr ? boy->GetOfferFlag() : 0;
}

// Null without a player object, so the caller must test the pointer before reading the record.
const CatchRecord* MapScene::PlayerGetCatchRecord() const
{
    const BoyObject* boy = FindPlayer();
    return boy != nullptr ? boy->GetCatchRecord() : nullptr;
}

bool MapScene::PlayerEatRandomDish()
{
    BoyObject* boy = FindPlayer();
    if (boy == nullptr) {
        return false;
    }
    CPlaydata* playdata = GetPlaydata();
    const int32_t known = playdata != nullptr ? playdata->CountLearnedRecipesForRecord() : 0;
    // With 3 known recipes the divisor is 5, and only a remainder of 0 gives the first dish. With
    // none known, or no play data, it is 2; the added 2 thus also prevents a division by zero.
    const int32_t r = RuntimeRand() % (known + 2);
    // The cooking table has no dish column here, so every learned recipe's
    // turn finds no such row and gives the second dish.
    const int32_t item = r == 0 ? kDishFirst : kDishSecond;
    const bool result = boy->EatItem(ItemRecord::FromItemId(item));
    // Set whatever EatItem answered; the caller gets that answer separately.
    m_impl->request = kRequestPlayerAction;
    return result;
}

void MapScene::PlayerStandPlain()
{
    if (BoyObject* boy = FindPlayer()) {
        boy->StandPlain();
    }
}

void MapScene::PlayerRefreshHeld()
{
    if (BoyObject* boy = FindPlayer()) {
        boy->RefreshHeld();
    }
}

bool MapScene::PlayerIsHeldShown() const
{
    const BoyObject* boy = FindPlayer();
    // A missing player counts as shown here, unlike in the riding query, where it gives false.
    return boy == nullptr || boy->IsHeldShown() != 0;
}

void MapScene::PlayerRemoveItem(int32_t item, int32_t count)
{
    if (BoyObject* boy = FindPlayer()) {
        boy->RemoveItem(item, count);
    }
}

void MapScene::PlayerSetEventHold(int32_t hold)
{
    if (BoyObject* boy = FindPlayer()) {
        // Only the low byte reaches the player: 256 arrives as 0.
        boy->SetEventHold(static_cast<uint8_t>(hold & 0xFF));
    }
}

void MapScene::PlayerForwardActionCode(int32_t code)
{
    if (BoyObject* boy = FindPlayer()) {
        boy->ForwardActionCode(code);
    }
}

void MapScene::PlayerStartRest()
{
    if (BoyObject* boy = FindPlayer()) {
        boy->StartRest();
    }
}

void MapScene::PlayerResetAction()
{
    if (BoyObject* boy = FindPlayer()) {
        boy->ResetAction();
    }
}

uint8_t MapScene::PlayerGetAnimalIndex() const
{
    const BoyObject* boy = FindPlayer();
    return boy != nullptr ? boy->GetAnimalIndex() : 0;
}

bool MapScene::GiveItemToPlayer(int32_t item)
{
    if (CCharaMng::GetInstance() == nullptr) {
        return false;
    }
    CPlayer* twin = GetActivePlayer();
    FarmMainData* data = m_impl->data;
    // The 3-D player must not be carrying anything and the id must lie in 0 to kItemCount - 1.
    // Otherwise nothing is stored, though the request below is still set.
    if (twin != nullptr && data != nullptr && !twin->IsCarrying() && item >= 0 && item < kItemCount) {
        // The player's own call adds the piece; adding here too gave two.
        twin->StoreItemInRucksack(item);
    }
    m_impl->request = kRequestPlayerAction;
    return false;
}

// Hands one piece to the 3-D player and mirrors it in the game data's held record. Without a
// character manager it stops before setting the request, so the script does not wait.
void MapScene::HandItemToPlayer(int32_t item, bool wrap, bool lift)
{
    if (CCharaMng::GetInstance() == nullptr) {
        return;
    }
    const RucksackSlot slot = OneItemSlot(item, wrap);
    CPlayer* twin = GetActivePlayer();
    FarmMainData* data = m_impl->data;
    if (twin != nullptr && data != nullptr) {
        if (lift) {
            PlayerRefreshHeld();
        }
        HeldObject& held = data->player.held;
        // What the hands already hold is never dropped for the new item.
        if (held.IsEmpty() && slot.HoldsItem() &&
            twin->HoldSlotItem({slot.itemId, slot.count, slot.grade, slot.wrapped, slot.kind}, lift)) {
            // Reached only after HoldSlotItem accepted the item, so the record never names
            // something the 3-D player refused. The tests run left to right: with a filled record
            // or an empty slot that call is not made at all.
            held.AssignFrom(slot);
        }
    }
    // Set even when nothing was handed over.
    m_impl->request = kRequestPlayerAction;
}

void MapScene::RecordBed()
{
    FarmMain* main = FarmMain::GetInstance();
    const FarmMainData* data = m_impl->data;
    if (main == nullptr || data == nullptr) {
        return;
    }
    const MapObject* boy = FindMapObject(kPlayerObject);
    // The map object's own map comes first; the location in the player's data serves only when the
    // object is missing.
    const int32_t map = boy != nullptr ? boy->GetMapId() : data->player.GetLocation().mapId;
    // Notes the map together with the present hour and minute, and sets the flag that ClearBed
    // takes back to 0. Brace initialization refuses a narrowing conversion, hence the cast of the
    // hour, which fits a byte.
    main->SetRememberedMap({1, map, static_cast<uint8_t>(data->calendar.hour), data->calendar.minute});
}

void MapScene::ClearBed()
{
    if (FarmMain* main = FarmMain::GetInstance()) {
        // A copy is changed and stored back, so the remembered hour and minute stay as they were.
        RememberedMap bed = main->GetRememberedMap();
        bed.flag = 0;
        bed.mapId = kMapNone;
        main->SetRememberedMap(bed);
    }
}

int32_t MapScene::GetBedMap() const
{
    const FarmMain* main = FarmMain::GetInstance();
    // Map 30 is the answer only without a main scene; after ClearBed it is kMapNone.
    return main != nullptr ? main->GetRememberedMap().mapId : kBedMapDefault;
}

} // namespace FARMMAIN::MAP
