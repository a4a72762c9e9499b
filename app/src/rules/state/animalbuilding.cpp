// What the coop and the barn share: stock counts, place bits, tutorials and the cow bell.
#include "rules/state/animalbuilding.h"

#include <algorithm>

#include "game/field/ctaskmaingame.h"
#include "rules/map/animalbaseobject.h"
#include "rules/state/barnstate.h"
#include "rules/state/calendar.h"
#include "rules/state/coopstate.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace FARMMAIN::animalbuilding {

// A counter already at or above `max` keeps its value; it is not pulled down to `max`.
void CountUp(uint32_t& counter, uint32_t max)
{
    if (counter < max) {
        ++counter;
    }
}

void AddStock(uint32_t& stock, uint32_t n, uint32_t cap)
{
    // Summed in 64 bits, so a large `n` cannot wrap to a small stock. With stock 90, n 20 and cap
    // 99 the result is 99. A stock already above the cap comes down to it, even with n 0.
    stock = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{stock} + n, cap));
}

// The comparison comes first because the subtraction is unsigned: taking 5 from 3 gives 0, not a
// huge count.
void TakeStock(uint32_t& stock, uint32_t n) { stock = n >= stock ? 0 : stock - n; }

// A stock above the cap, as after a load, has room 0 instead of a wrapped difference.
uint32_t StockRoom(uint32_t stock, uint32_t cap) { return stock >= cap ? 0 : cap - stock; }

// An amount that fills the bin exactly still fits.
bool StockHasRoom(uint32_t stock, uint32_t n, uint32_t cap) { return uint64_t{stock} + n <= cap; }

// The range test must come before the shift, since shifting by a negative index is undefined.
// `count` must not exceed 32 for the same reason.
bool TestPlaceBit(uint32_t bits, int i, int count) { return i >= 0 && i < count && (bits >> i & 1u) != 0; }

void SetPlaceBit(uint32_t& bits, int i, int count)
{
    if (i >= 0 && i < count) {
        bits |= 1u << i;
    }
}

void QueueTutorial(int id)
{
    if (CTaskMainGame* task = CTaskMainGame::GetInstance()) {
        task->QueueTutorial(id);
    }
}

bool BellCarries()
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) {
        return false;
    }
    const int32_t weather = data->weatherToday;
    return weather != kWeatherRain && weather != kWeatherStorm && weather != kWeatherBlizzard;
}

void RingFor(AnimalRecord& animal, int objectIndex, int32_t buildingMap, bool callIn)
{
    // The cast also gives null for a map object of another class, so a wrong index leaves the
    // record alone.
    auto* object = dynamic_cast<MAP::AnimalBaseObject*>(MAP::FindMapObject(objectIndex));
    if (object == nullptr) {
        return;
    }
    // Calling in starts from the farm, sending out from the building. An animal standing elsewhere
    // is skipped before its record changes.
    const int32_t from = callIn ? kMapFarm : buildingMap;
    if (object->GetMapId() != from) {
        return;
    }
    // The record changes first, and the object reacts only if that reported a change, so a second
    // ring in the same direction brings no second reaction.
    const bool changed = callIn ? animal.SetFarmOutingIn() : animal.SetFarmOutingOut();
    if (changed) {
        object->React(MAP::BellEvent{buildingMap, 0, 0}, callIn);
    }
}

void FeedGrazer(AnimalRecord& animal, bool away, int& portions, int32_t homeMap)
{
    const int32_t map = animal.GetPosition().mapId;
    // An animal sent away uses no portion. `portions` is the caller's running count, so when feed
    // is short the animals passed first are the ones fed.
    if (away) {
        animal.MarkFed();
    } else if (!animal.WasFedToday() && !animal.IsPregnant() && portions > 0 &&
               (map == homeMap || map == kMapFarm)) {
        animal.MarkFed();
        --portions;
    }
}

void PlaceAt(AnimalRecord& animal, int32_t mapId, float x, float y, int32_t direction)
{
    // Starts from the present location, so whatever is not set below is kept.
    MapLocation location = animal.GetPosition();
    location.mapId = mapId;
    location.x = x;
    location.y = y;
    location.direction = direction;
    animal.SetPosition(location);
}

} // namespace FARMMAIN::animalbuilding

namespace FARMMAIN {

using namespace animalbuilding;

template <class Building>
uint32_t AnimalBuilding<Building>::Upgrade()
{
    // Only the step from 0 to 1 exists. Any other level is returned as it is.
    if (Self().level == 0) {
        Self().level = 1;
    }
    return Self().level;
}

template <class Building>
void AnimalBuilding<Building>::UpgradeFeedBin()
{
    if (Self().feedBinLevel == 0) {
        Self().feedBinLevel = 1;
    }
}

template <class Building>
void AnimalBuilding<Building>::AddFeedStock(uint32_t n)
{
    // `kFeedStock` is a pointer to member: each building names its own stock field, and these
    // bodies serve both.
    AddStock(Self().*Building::kFeedStock, n, GetFeedCap());
}

template <class Building>
void AnimalBuilding<Building>::TakeFeedStock(uint32_t n)
{
    TakeStock(Self().*Building::kFeedStock, n);
}

template <class Building>
uint32_t AnimalBuilding<Building>::GetFeedRoom() const
{
    return StockRoom(Self().*Building::kFeedStock, GetFeedCap());
}

template <class Building>
bool AnimalBuilding<Building>::HasFeedRoom(uint32_t n) const
{
    return StockHasRoom(Self().*Building::kFeedStock, n, GetFeedCap());
}

template <class Building>
bool AnimalBuilding<Building>::IsBoxFeedFilled(int i) const
{
    // Box feed is bounded by the number of birth boxes, feeder slots by the number of places.
    return TestPlaceBit(Self().boxFeedBits, i, Self().GetBirthBoxCount());
}

template <class Building>
void AnimalBuilding<Building>::FillBoxFeed(int i)
{
    SetPlaceBit(Self().boxFeedBits, i, Self().GetBirthBoxCount());
}

template <class Building>
bool AnimalBuilding<Building>::IsFeedSlotFilled(int i) const
{
    return TestPlaceBit(Self().feederBits, i, Self().GetCapacity());
}

template <class Building>
void AnimalBuilding<Building>::FillFeedSlot(int i)
{
    SetPlaceBit(Self().feederBits, i, Self().GetCapacity());
}

template <class Building>
AnimalRecord* AnimalBuilding<Building>::GetAnimal(int i)
{
    return PlaceRecord(Self().slots, i, Self().GetCapacity());
}

template <class Building>
const AnimalRecord* AnimalBuilding<Building>::GetAnimal(int i) const
{
    return PlaceRecord(Self().slots, i, Self().GetCapacity());
}

template <class Building>
int AnimalBuilding<Building>::CountOccupied() const
{
    return CountPlaces(Self().slots, Self().GetCapacity());
}

template <class Building>
void AnimalBuilding<Building>::Remove(int i)
{
    if (GetAnimal(i)) {
        // Only the mark is cleared; the record's contents stay until the place is settled again. A
        // box still naming this slot finds no animal, because the lookups go through GetAnimal.
        Self().slots[static_cast<std::size_t>(i)].present = 0;
    }
}

template <class Building>
void AnimalBuilding<Building>::SetAway(uint32_t n)
{
    // Wraps any number into the places: with capacity 4, n 6 means slot 2. The capacity must not
    // be 0. If that place is empty, the former away slot stays.
    n %= static_cast<uint32_t>(Self().GetCapacity());
    if (GetAnimal(static_cast<int>(n))) {
        Self().away = 1;
        Self().awaySlot = n;
    }
}

template <class Building>
int AnimalBuilding<Building>::GetAwaySlot() const
{
    // `awaySlot` means something only while `away` is set.
    return Self().away != 0 ? static_cast<int>(Self().awaySlot) : -1;
}

template <class Building>
int AnimalBuilding<Building>::GetBoxSlot(int box) const
{
    if (box < 0 || box >= Self().GetBirthBoxCount()) {
        return -1;
    }
    const int slot = Self().boxes[static_cast<std::size_t>(box)];
    // The stored slot is checked against the present capacity; an empty box holds -1 and fails the
    // same test.
    return slot >= 0 && slot < Self().GetCapacity() ? slot : -1;
}

template <class Building>
const AnimalRecord* AnimalBuilding<Building>::PregnantInBox(int box) const
{
    // A bad or empty box gives slot -1, which GetAnimal turns into null, so no check is needed in
    // between.
    const AnimalRecord* animal = GetAnimal(GetBoxSlot(box));
    return animal && animal->IsPregnant() ? animal : nullptr;
}

template <class Building>
int AnimalBuilding<Building>::FindFreeBox() const
{
    // Each mother in a box reserves one free place. With capacity 8 and 6 animals, 2 places are
    // free: one waiting mother leaves 1 and a box can be given, two leave 0 and the answer is -1.
    int free = Self().GetCapacity() - CountOccupied();
    if (free <= 0) {
        return -1;
    }
    int candidate = -1;
    for (int box = 0; box < Self().GetBirthBoxCount(); ++box) {
        if (PregnantInBox(box) == nullptr) {
            // Keeps the first usable box but goes on, since later boxes may hold mothers that
            // still have to be counted.
            if (candidate < 0) {
                candidate = box;
            }
            continue;
        }
        // The young of a waiting mother will need a place.
        if (--free < 1) {
            return -1;
        }
    }
    return candidate;
}

template <class Building>
void AnimalBuilding<Building>::PutInBox(int box, int slot)
{
    if (box < 0 || box >= Self().GetBirthBoxCount()) {
        return;
    }
    // Only a pregnant animal is entered. Whatever the box named before is replaced, so the box
    // should come from FindFreeBox.
    const AnimalRecord* animal = GetAnimal(slot);
    if (animal && animal->IsPregnant()) {
        Self().boxes[static_cast<std::size_t>(box)] = static_cast<int8_t>(slot);
    }
}

template <class Building>
bool AnimalBuilding<Building>::IsBoxDue(int box, PregnancyDays days, uint32_t term) const
{
    const AnimalRecord* animal = GetAnimal(GetBoxSlot(box));
    // `days` picks the count that fits the animal, such as GetPregnancyDays or
    // GetRabbitPregnancyDays. Those stop at 30 and 10, so a longer `term` would never come due.
    return animal && (animal->*days)() >= term;
}

template <class Building>
AnimalRecord* AnimalBuilding<Building>::TakeDueMother(int box, PregnancyDays days, uint32_t term)
{
    AnimalRecord* mother = GetAnimal(GetBoxSlot(box));
    if (mother == nullptr || (mother->*days)() < term) {
        return nullptr;
    }
    // Emptying the box means a second call for it returns null. The pregnancy itself is not ended
    // here. The index is valid, since a bad box has already given a null mother.
    Self().boxes[static_cast<std::size_t>(box)] = -1;
    return mother;
}

template <class Building>
void AnimalBuilding<Building>::RingBellFor(int firstObject, int32_t homeMap, bool callIn)
{
    // Cleared before the weather is looked at, so this happens even when the bell does not carry.
    Self().boxFeedBits = 0;
    if (!BellCarries()) {
        return;
    }
    for (int i = 0; i < Self().GetCapacity(); ++i) {
        AnimalRecord* animal = GetAnimal(i);
        if (animal && !animal->IsPregnant()) {
            // Map objects follow the places in order: with `firstObject` 60, place 3 is object 63.
            RingFor(*animal, firstObject + i, homeMap, callIn);
        }
    }
}

template <class Building>
int AnimalBuilding<Building>::SettleInFreePlace(const AnimalRecord& record, bool kindFlag, bool withKindB)
{
    for (int i = 0; i < Self().GetCapacity(); ++i) {
        AnimalSlot& slot = Self().slots[static_cast<std::size_t>(i)];
        if (slot.present != 0) {
            continue;
        }
        // CopyPregnancy leaves out both kinds, so they are set separately. Without `withKindB` the
        // place keeps the kindB it already has.
        slot.record.CopyPregnancy(record);
        slot.record.SetKindA(record.GetKindA());
        if (withKindB) {
            slot.record.SetKindB(record.GetKindB());
        }
        slot.present = 1;
        slot.kindFlag = kindFlag ? 1 : 0;
        return i;
    }
    // Every place is taken, and nothing was written.
    return -1;
}

// The bodies above are visible only in this source file, so each building type needs its
// instantiation here to link elsewhere.
template struct AnimalBuilding<CoopState>;
template struct AnimalBuilding<BarnState>;

} // namespace FARMMAIN
