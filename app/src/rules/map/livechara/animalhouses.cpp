// The barn and coop calls of the live character services: places, birth boxes,
// feed, the incubator, feed places and the bell.
#include "rules/map/livecharaservices.h"

#include "rules/map/livechara/shared.h"
#include "rules/map/mapscene.h"

namespace FARMMAIN::MAP {

namespace {

// Answers questions about the barn, the coop and their feed, and passes changes on to them. Each
// call looks up the running game's state anew through the livechara helpers and keeps nothing, so
// it also works while no game is live. A missing building then reads as a harmless value: counts
// are 0, feed places are filled and no birth box is free, while changes do nothing. Calls with a
// `building` number treat kBarn as the barn and any other value as the coop; the capacity and
// birth calls take a `coop` flag instead. Redrawing feed places goes through the map scene of the
// running farm manager.
MapScene* LiveMapScene()
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr ? manager->GetMapScene() : nullptr;
}

} // namespace

// A building number other than kBarn is answered by the coop, so an unknown number is not reported
// as an error.
int32_t LiveCharaServices::GetFeedStock(int32_t building) const
{
    if (building == kBarn) {
        const BarnState* barn = livechara::LiveBarn();
        return barn != nullptr ? static_cast<int32_t>(barn->GetFeedStock()) : 0;
    }
    const CoopState* coop = livechara::LiveCoop();
    return coop != nullptr ? static_cast<int32_t>(coop->GetFeedStock()) : 0;
}

int32_t LiveCharaServices::GetFeedCap(int32_t building) const
{
    if (building == kBarn) {
        const BarnState* barn = livechara::LiveBarn();
        return barn != nullptr ? static_cast<int32_t>(barn->GetFeedCap()) : 0;
    }
    const CoopState* coop = livechara::LiveCoop();
    return coop != nullptr ? static_cast<int32_t>(coop->GetFeedCap()) : 0;
}

// A missing building has room 0, which a caller sees as one that can take no more feed.
int32_t LiveCharaServices::GetFeedRoom(int32_t building) const
{
    if (building == kBarn) {
        const BarnState* barn = livechara::LiveBarn();
        return barn != nullptr ? static_cast<int32_t>(barn->GetFeedRoom()) : 0;
    }
    const CoopState* coop = livechara::LiveCoop();
    return coop != nullptr ? static_cast<int32_t>(coop->GetFeedRoom()) : 0;
}

void LiveCharaServices::AddFeedStock(int32_t building, int32_t count)
{
    // Needed before the cast to unsigned: a count of -1 would become 4294967295.
    if (count <= 0) return;
    // The else belongs to the building test, so a missing barn never sends its feed to the coop.
    if (building == kBarn) {
        if (BarnState* barn = livechara::LiveBarn()) barn->AddFeedStock(static_cast<uint32_t>(count));
    } else if (CoopState* coop = livechara::LiveCoop()) {
        coop->AddFeedStock(static_cast<uint32_t>(count));
    }
}

void LiveCharaServices::TakeFeedStock(int32_t building, int32_t count)
{
    // The same guard as in AddFeedStock; a negative count does not turn into an addition.
    if (count <= 0) return;
    if (building == kBarn) {
        if (BarnState* barn = livechara::LiveBarn()) barn->TakeFeedStock(static_cast<uint32_t>(count));
    } else if (CoopState* coop = livechara::LiveCoop()) {
        coop->TakeFeedStock(static_cast<uint32_t>(count));
    }
}

bool LiveCharaServices::IsFeedSlotFilled(int32_t building, int32_t slot) const
{
    if (building == kBarn) {
        const BarnState* barn = livechara::LiveBarn();
        // Filled is the answer without a barn, so that a caller looking for an empty slot finds
        // none.
        return barn == nullptr || barn->IsFeedSlotFilled(slot);
    }
    const CoopState* coop = livechara::LiveCoop();
    return coop == nullptr || coop->IsFeedSlotFilled(slot);
}

void LiveCharaServices::FillFeedSlot(int32_t building, int32_t slot)
{
    if (building == kBarn) {
        if (BarnState* barn = livechara::LiveBarn()) barn->FillFeedSlot(slot);
    } else if (CoopState* coop = livechara::LiveCoop()) {
        coop->FillFeedSlot(slot);
    }
}

// A box the building's level has not built yet reads as filled: feed put
// there would be lost.
bool LiveCharaServices::IsBoxFeedFilled(int32_t building, int32_t slot) const
{
    if (building == kBarn) {
        const BarnState* barn = livechara::LiveBarn();
        // The count is tested before the box's own flag. With 2 boxes, slots 0 and 1 are asked and
        // slot 2 reads as filled.
        return barn == nullptr || slot >= barn->GetBirthBoxCount() || barn->IsBoxFeedFilled(slot);
    }
    const CoopState* coop = livechara::LiveCoop();
    return coop == nullptr || slot >= coop->GetBoxCount() || coop->IsBoxFeedFilled(slot);
}

// The slot is not compared with the building's box count here; IsBoxFeedFilled is the call that
// does this.
void LiveCharaServices::FillBoxFeed(int32_t building, int32_t slot)
{
    if (building == kBarn) {
        if (BarnState* barn = livechara::LiveBarn()) barn->FillBoxFeed(slot);
    } else if (CoopState* coop = livechara::LiveCoop()) {
        coop->FillBoxFeed(slot);
    }
}

// True without a coop, like the feed slots, so the nest doesn't look free to fill. IsNestCounting
// answers false in the same case.
bool LiveCharaServices::GetNestFlag(int32_t nest) const
{
    const CoopState* coop = livechara::LiveCoop();
    return coop == nullptr || coop->GetNestFlag(nest);
}

void LiveCharaServices::FillNest(int32_t nest)
{
    if (CoopState* coop = livechara::LiveCoop()) coop->FillNest(nest);
}

bool LiveCharaServices::IsNestCounting(int32_t nest) const
{
    const CoopState* coop = livechara::LiveCoop();
    // The nest array is indexed directly, so both bounds are tested first. The size is cast to
    // signed to keep the comparison with `nest` signed.
    return coop != nullptr && nest >= 0 && nest < static_cast<int32_t>(coop->nests.size()) &&
           coop->nests[size_t(nest)].filled != 0;
}

void LiveCharaServices::RefreshBarnFeedPlace(int32_t place)
{
    // Without a running farm manager or a scene there is nothing to redraw and the call has no
    // effect.
    if (MapScene* scene = LiveMapScene()) scene->RefreshBarnFeedPlace(place);
}

void LiveCharaServices::RefreshCoopFeedPlace(int32_t place)
{
    if (MapScene* scene = LiveMapScene()) scene->RefreshCoopFeedPlace(place);
}

void LiveCharaServices::MarkCoopSlot(int32_t slot)
{
    if (MapScene* scene = LiveMapScene()) scene->MarkCoopSlot(slot);
}

void LiveCharaServices::AnswerBell(int32_t building)
{
    if (building == kBarn) {
        if (BarnState* barn = livechara::LiveBarn()) barn->RingBell(false);
    } else if (CoopState* coop = livechara::LiveCoop()) {
        coop->RingBell(false);
    }
}

// Here the flag selects the coop when true; don't pass a building number, which would convert to
// bool silently.
int32_t LiveCharaServices::GetBuildingCapacity(bool coop) const
{
    const FarmStock* stock = livechara::LiveStock();
    if (stock == nullptr) return 0;
    return coop ? stock->coop.GetCapacity() : stock->barn.GetCapacity();
}

int32_t LiveCharaServices::CountBuildingOccupied(bool coop) const
{
    const FarmStock* stock = livechara::LiveStock();
    if (stock == nullptr) return 0;
    return coop ? stock->coop.CountOccupied() : stock->barn.CountOccupied();
}

int32_t LiveCharaServices::FindFreeBirthSlot(bool coop) const
{
    const FarmStock* stock = livechara::LiveStock();
    // -1 rather than 0, because 0 is a valid box number.
    if (stock == nullptr) return -1;
    return coop ? stock->coop.FindFreeBox() : stock->barn.FindFreeBox();
}

// Takes a box found by FindFreeBirthSlot. The number is passed on as given, so the caller has to
// rule out -1 first.
void LiveCharaServices::ReserveBirthSlot(bool coop, int32_t box, int32_t slot)
{
    FarmStock* stock = livechara::LiveStock();
    if (stock == nullptr) return;
    if (coop) stock->coop.PutInBox(box, slot);
    else stock->barn.PutInBox(box, slot);
}

} // namespace FARMMAIN::MAP
