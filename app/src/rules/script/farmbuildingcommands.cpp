// The farm building and animal commands.
#include <cstdint>
#include <limits>

#include "game/chara/cpets.h"
#include "game/field/ctaskmaingame.h"
#include "rules/map/mapscene.h"
#include "rules/script/commandsupport.h"
#include "rules/script/commandtable.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::Commands {

namespace {

constexpr int32_t kMapDailyA = 19;
constexpr int32_t kMapHouse = 30;
constexpr int32_t kMapDailyB = 40;
constexpr int32_t kRecordPlayerFlag = 4;
constexpr int32_t kFirstDogBreed = 58;
constexpr int32_t kNoDogBreed = 65;
constexpr int32_t kFirstCoopObject = 60;
constexpr int32_t kFirstBarnObject = 68;
// Feed indexes below this count name slots, and from it on they name boxes. In the coop, index 7
// is the last slot and index 8 is box 0. In the barn, box 0 is index 16.
constexpr uint32_t kCoopFeedSlots = 8;
constexpr uint32_t kBarnFeedSlots = 16;

// The numbers are the kind codes that scripts push as arguments, so changing a value changes what
// an existing script asks for.
enum Kind : int32_t { kHorse = 0, kCow = 1, kSheep = 2, kHen = 3, kDog = 4, kRabbit = 5 };

// These three hand out references into the live farm data, so a setter called on the result
// changes the farm itself and not a copy.
HouseState& House(cPlayerFarm& p) { return Data(p).farm.house; }
CoopState& Coop(cPlayerFarm& p) { return Data(p).farm.coop; }
BarnState& Barn(cPlayerFarm& p) { return Data(p).farm.barn; }


// The reader is a template argument, so every table row that names another one gets a function of
// its own with the plain handler signature. The cast brings flags and counts alike to the 32-bit
// value that Push is given here.
template <auto Read>
int32_t PushHouse(cPlayerFarm& p)
{
    p.Push(static_cast<int32_t>((House(p).*Read)()));
    return 0;
}

template <auto Read>
int32_t PushCoop(cPlayerFarm& p)
{
    p.Push(static_cast<int32_t>((Coop(p).*Read)()));
    return 0;
}

template <auto Read>
int32_t PushBarn(cPlayerFarm& p)
{
    p.Push(static_cast<int32_t>((Barn(p).*Read)()));
    return 0;
}

// Takes the index from the script and hands it to the query as it is. No range is checked here, so
// a query used with this template has to cope with whatever number a script pushes.
template <auto Query, typename Building>
int32_t PushIndexed(cPlayerFarm& p, Building& building)
{
    const int32_t i = p.PopArg();
    p.Push(static_cast<int32_t>((building.*Query)(i)));
    return 0;
}

// Binds the building, because a table row needs a function that takes the player alone.
template <auto Query>
int32_t CoopIndexed(cPlayerFarm& p)
{
    return PushIndexed<Query>(p, Coop(p));
}

template <auto Query>
int32_t BarnIndexed(cPlayerFarm& p)
{
    return PushIndexed<Query>(p, Barn(p));
}

// House.

int32_t RecordPlaying(cPlayerFarm& p)
{
    const RecordSlot* player = House(p).GetRecordShelf();
    PushFlag(p, player != nullptr && player->HasRecord());
    return 0;
}

int32_t RecordPlayerBuilt(cPlayerFarm& p)
{
    // Without a main game task the answer is yes, and the house is not read at all. With one, the
    // house flag decides.
    PushFlag(p, CTaskMainGame::GetInstance() == nullptr || House(p).GetFlag(kRecordPlayerFlag) != 0);
    return 0;
}

int32_t SetDisplayedItem(cPlayerFarm& p)
{
    // The argument is popped before the scene is looked up, so a script running without a scene
    // still leaves the stack balanced. The other commands that need a scene keep the same order.
    const int32_t item = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->SetDisplayedItem(item);
    }
    return 0;
}

int32_t GetDisplayedItem(cPlayerFarm& p)
{
    const int32_t item = House(p).GetDisplayedItem();
    // The internal marker for no item becomes -1, so scripts need not know the value of kItemNone.
    p.Push(item == kItemNone ? -1 : item);
    return 0;
}

int32_t SetMapSwitch(cPlayerFarm& p)
{
    const int32_t map = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->SetMapSwitch(map);
    }
    return 0;
}

// Reads the marks straight from the farm data, so unlike SetMapSwitch it answers without a scene.
// Map 19 reads the first daily mark, 40 the second and 30 the house's mark. Another map number
// answers 0.
int32_t GetMapSwitch(cPlayerFarm& p)
{
    const int32_t map = p.PopArg();
    const FarmMainData& d = Data(p);
    switch (map) {
    case kMapDailyA:
        p.Push(d.dailyMapMarks[0]);
        break;
    case kMapHouse:
        p.Push(d.farm.house.GetLevel2Mark());
        break;
    case kMapDailyB:
        p.Push(d.dailyMapMarks[1]);
        break;
    default:
        p.Push(0);
        break;
    }
    return 0;
}

int32_t CountdownFirst(cPlayerFarm& p)
{
    p.Push(Data(p).countdown.GetFirstId());
    return 0;
}

int32_t CountdownSecond(cPlayerFarm& p)
{
    p.Push(Data(p).countdown.GetSecondId());
    return 0;
}

int32_t CountdownReady(cPlayerFarm& p)
{
    PushFlag(p, Data(p).countdown.IsReady());
    return 0;
}

int32_t CountdownSetFirst(cPlayerFarm& p)
{
    Data(p).countdown.SetFirstId(p.PopArg());
    return 0;
}

int32_t CountdownBegin(cPlayerFarm& p)
{
    Data(p).countdown.Begin();
    return 0;
}

// House flags by the furnishing they stand for.
constexpr int32_t kFlagF19 = 2;
constexpr int32_t kFlagF1A = 3;
constexpr int32_t kFlagF1C = 5;
constexpr int32_t kFlagF20 = 9;
constexpr int32_t kFlagF2C = 11;
constexpr int32_t kFlagF2D = 12;
// Second ids 7 to 14 stand for the utensils 0 to 7.
constexpr int32_t kFirstUtensilDelivery = 7;
constexpr int32_t kLastUtensilDelivery = 14;

// Turns the countdown's second id into a change to the house: a flag, the kitchen or a utensil.
// Ids 0 to 6 are mapped one by one, because their flag numbers follow no pattern.
int32_t CountdownDeliver(cPlayerFarm& p)
{
    Countdown& countdown = Data(p).countdown;
    HouseState& house = House(p);
    const int32_t id = countdown.GetSecondId();
    switch (id) {
    case 0:
        house.SetFlag(kFlagF2D);
        break;
    case 1:
        house.SetFlag(kFlagF2C);
        break;
    case 2:
        house.SetFlag(kFlagF19);
        break;
    case 3:
        house.SetFlag(kFlagF1A);
        break;
    case 4:
        house.BuildKitchen();
        break;
    case 5:
        house.SetFlag(kFlagF20);
        break;
    case 6:
        house.SetFlag(kFlagF1C);
        break;
    default:
        // Id 9, for example, adds utensil 9 - 7 = 2. An id outside 7 to 14 that has no case above
        // changes nothing in the house.
        if (id >= kFirstUtensilDelivery && id <= kLastUtensilDelivery) {
            house.AddUtensil(id - kFirstUtensilDelivery);
        }
        break;
    }
    // Reached from every case, so the countdown is cleared even when the id delivered nothing.
    countdown.Clear();
    return 0;
}

// Coop and barn. Indexes are taken unsigned: a negative one names no slot
// and no box.

bool FeedSlotFilled(uint32_t i, uint32_t slots, const auto& building)
{
    // One script index covers both feeding places: the slots come first and the boxes follow. The
    // first `slots` numbers are kept for slots whatever the building's present capacity.
    if (i < slots) {
        return building.IsFeedSlotFilled(static_cast<int>(i));
    }
    // Coop index 9 gives box 9 - 8 = 1. An index of -1 arrives as 4294967295 and gives 4294967287,
    // which is above the largest int, so the test below answers false before the building is
    // asked.
    const uint32_t box = i - slots;
    return box <= static_cast<uint32_t>(std::numeric_limits<int>::max()) &&
           building.IsBoxFeedFilled(static_cast<int>(box));
}

// Whether the fill was taken: the slot lies within the capacity, the box
// within the boxes.
bool FillFeed(uint32_t i, uint32_t slots, int boxes, auto& building)
{
    if (i < slots) {
        // An index between the capacity and `slots` is refused and not passed on to the boxes.
        // With a capacity of 4 in the coop, index 5 fills nothing.
        if (i >= static_cast<uint32_t>(building.GetCapacity())) {
            return false;
        }
        building.FillFeedSlot(static_cast<int>(i));
        return true;
    }
    const uint32_t box = i - slots;
    // The unsigned comparison also turns away -1, which has become a very large box number by now.
    if (box >= static_cast<uint32_t>(boxes)) {
        return false;
    }
    building.FillBoxFeed(static_cast<int>(box));
    return true;
}

int32_t CoopFeedFilled(cPlayerFarm& p)
{
    PushFlag(p, FeedSlotFilled(static_cast<uint32_t>(p.PopArg()), kCoopFeedSlots, Coop(p)));
    return 0;
}

int32_t CoopFillFeed(cPlayerFarm& p)
{
    const int32_t i = p.PopArg();
    CoopState& coop = Coop(p);
    // The state is filled first, and the tile map is edited only if the fill was taken, so the
    // picture shows no feed that the state lacks. The edit gets the script's own index, not the
    // box number worked out in FillFeed.
    if (FillFeed(static_cast<uint32_t>(i), kCoopFeedSlots, coop.GetBoxCount(), coop)) {
        if (MAP::MapScene* scene = p.GetMapScene()) {
            scene->EditTileMap(MAP::MapScene::kTileMapCoopFeed, i);
        }
    }
    return 0;
}

int32_t BarnFeedFilled(cPlayerFarm& p)
{
    PushFlag(p, FeedSlotFilled(static_cast<uint32_t>(p.PopArg()), kBarnFeedSlots, Barn(p)));
    return 0;
}

int32_t BarnFillFeed(cPlayerFarm& p)
{
    const int32_t i = p.PopArg();
    BarnState& barn = Barn(p);
    // The barn has no separate box count here: its level plus one serves as the number of boxes.
    if (FillFeed(static_cast<uint32_t>(i), kBarnFeedSlots, barn.GetLevelPlusOne(), barn)) {
        if (MAP::MapScene* scene = p.GetMapScene()) {
            scene->EditTileMap(MAP::MapScene::kTileMapBarnFeed, i);
        }
    }
    return 0;
}

int32_t MarkCoopSlot(cPlayerFarm& p)
{
    const int32_t i = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->MarkCoopSlot(i);
    }
    return 0;
}

// Pops nothing and answers 1 whatever the state of the farm.
int32_t PushOne(cPlayerFarm& p)
{
    p.Push(1);
    return 0;
}

// The place is pushed before the achievements are checked, and the
// newborn's map object comes last; a refused birth spawns nothing.
int32_t Newborn(cPlayerFarm& p, int place, int32_t firstObject)
{
    p.Push(place);
    p.CheckAchievements();
    MAP::MapScene* scene = p.GetMapScene();
    // A negative place means that the birth was refused. The script still gets that number from
    // the push above, so it can tell a refusal from a birth even though no object appears.
    if (scene != nullptr && place >= 0) {
        // Coop objects count up from 60 and barn objects from 68. Coop place 2 spawns object 62
        // and barn place 3 spawns object 71. Coop place 7 gives 67, the last number before the
        // barn's range.
        scene->SpawnObject(firstObject + place);
    }
    return 0;
}

int32_t Hatch(cPlayerFarm& p)
{
    const int32_t value = p.PopArg();
    // The building does its part while the arguments are worked out, so its state is already
    // changed when Newborn pushes the place and checks the achievements.
    return Newborn(p, Coop(p).Hatch(value), kFirstCoopObject);
}

int32_t CoopBirth(cPlayerFarm& p)
{
    const int32_t box = p.PopArg();
    return Newborn(p, Coop(p).GiveBirth(box), kFirstCoopObject);
}

int32_t BarnBirth(cPlayerFarm& p)
{
    const int32_t box = p.PopArg();
    return Newborn(p, Barn(p).GiveBirth(box), kFirstBarnObject);
}

int32_t CountRabbitsAndBox(cPlayerFarm& p)
{
    const CoopState& coop = Coop(p);
    // Box 0 adds one when its slot number is not negative. Three rabbits and a box slot of 5 make
    // 4, while a box slot of -1 leaves 3.
    p.Push(coop.CountRabbits() + (coop.GetBoxSlot(0) >= 0 ? 1 : 0));
    return 0;
}

int32_t BarnHoldsCow(cPlayerFarm& p)
{
    PushFlag(p, Barn(p).GetCow(p.PopArg()) != nullptr);
    return 0;
}

int32_t CoopHoldsHen(cPlayerFarm& p)
{
    PushFlag(p, Coop(p).GetHen(p.PopArg()) != nullptr);
    return 0;
}

int32_t FieldHasKind29(cPlayerFarm& p)
{
    PushFlag(p, Data(p).farm.FieldHasKind29());
    return 0;
}

// The flag number is fixed by the table row and not popped, so these commands take no argument.
// The table uses 0 and 2.
template <int Flag>
int32_t SetStoryFlag(cPlayerFarm& p)
{
    Data(p).SetStoryFlag(Flag);
    return 0;
}

// Animal records by kind code and place.

AnimalRecord* PopAnimal(cPlayerFarm& p)
{
    // The place is popped before the kind, so scripts push the kind first. Swapping these two
    // lines would look up the wrong animal for every command built on this helper. The result can
    // be null, and each caller tests it.
    const int32_t i = p.PopArg();
    const int32_t kind = p.PopArg();
    return p.GetAnimalRecord(kind, i);
}

int32_t AnimalExists(cPlayerFarm& p)
{
    PushFlag(p, PopAnimal(p) != nullptr);
    return 0;
}

// A missing animal answers 0, the same as a true reading of 0. A script that must tell the two
// apart has to ask AnimalExists.
template <auto Read>
int32_t QueryAnimal(cPlayerFarm& p)
{
    const AnimalRecord* a = PopAnimal(p);
    p.Push(a != nullptr ? static_cast<int32_t>((a->*Read)()) : 0);
    return 0;
}

int32_t SetAnimalMark(cPlayerFarm& p)
{
    if (AnimalRecord* a = PopAnimal(p)) {
        a->SetScriptMark(1);
    }
    return 0;
}

int32_t AddAnimalAffection(cPlayerFarm& p)
{
    // The amount was pushed last, after kind and place, so it has to be popped before PopAnimal
    // takes the other two.
    const int32_t n = p.PopArg();
    if (AnimalRecord* a = PopAnimal(p)) {
        a->AddAffection(n);
    }
    return 0;
}

// Takes two arguments, as the kind and place commands do, and drops them. Both pops are needed to
// keep the script's stack balanced.
int32_t AlwaysZero(cPlayerFarm& p)
{
    p.PopArg();
    p.PopArg();
    p.Push(0);
    return 0;
}

int32_t IsPregnant(cPlayerFarm& p)
{
    // Pops by hand and not through PopAnimal, because the kind is needed again below to choose the
    // reading: rabbits have a test of their own.
    const int32_t i = p.PopArg();
    const int32_t kind = p.PopArg();
    const AnimalRecord* a = p.GetAnimalRecord(kind, i);
    PushFlag(p, a != nullptr && (kind == kRabbit ? a->IsPregnant2() : a->IsPregnant()));
    return 0;
}

int32_t BirthEstimate(cPlayerFarm& p)
{
    const int32_t i = p.PopArg();
    const int32_t kind = p.PopArg();
    const AnimalRecord* a = p.GetAnimalRecord(kind, i);
    // No animal gives 0, a rabbit gives the coop estimate and any other kind gives the general
    // one.
    p.Push(a == nullptr ? 0 : kind == kRabbit ? a->GetCoopBirthEstimate() : a->GetBirthEstimate());
    return 0;
}

// Answers a growth stage for cows and a plain 0 or 1 for horse, sheep, hen and rabbit, each by its
// own age or growth limit. Dogs, unknown kinds and empty places answer 0.
int32_t Growth(cPlayerFarm& p)
{
    const int32_t i = p.PopArg();
    const int32_t kind = p.PopArg();
    FarmStock& farm = Data(p).farm;
    int32_t value = 0;
    switch (kind) {
    // There is one horse, so the place is popped but not used here.
    case kHorse:
        if (const AnimalRecord* a = farm.GetHorse()) {
            value = a->IsAgeAtLeast90() ? 1 : 0;
        }
        break;
    case kCow:
        if (const AnimalRecord* a = farm.barn.GetCow(i)) {
            value = a->GetGrowthStage();
        }
        break;
    case kSheep:
        if (const AnimalRecord* a = farm.barn.GetSheep(i)) {
            value = a->IsGrowthAtLeast20() ? 1 : 0;
        }
        break;
    case kHen:
        if (const AnimalRecord* a = farm.coop.GetHen(i)) {
            value = a->IsAgeOver6() ? 1 : 0;
        }
        break;
    case kRabbit:
        if (const AnimalRecord* a = farm.coop.GetRabbit(i)) {
            value = a->IsGrowthOver14() ? 1 : 0;
        }
        break;
    default:
        break;
    }
    // One push after the switch gives every path exactly one answer, including the paths that
    // found no animal.
    p.Push(value);
    return 0;
}

// Get picks the species and Read the value, both fixed by the table row, so the script pushes only
// the place. A null record, when Get finds none at that place, answers 0.
template <AnimalRecord* (BarnState::*Get)(int), auto Read>
int32_t BarnAnimalValue(cPlayerFarm& p)
{
    const AnimalRecord* a = (Barn(p).*Get)(p.PopArg());
    p.Push(a != nullptr ? static_cast<int32_t>((a->*Read)()) : 0);
    return 0;
}

template <AnimalRecord* (CoopState::*Get)(int), auto Read>
int32_t CoopAnimalValue(cPlayerFarm& p)
{
    const AnimalRecord* a = (Coop(p).*Get)(p.PopArg());
    p.Push(a != nullptr ? static_cast<int32_t>((a->*Read)()) : 0);
    return 0;
}

int32_t SheepBreed0(cPlayerFarm& p)
{
    const AnimalRecord* sheep = Barn(p).GetSheep(p.PopArg());
    // A missing sheep fails this test and the one for breed 1, so two answers of no can mean an
    // empty place as well as another breed.
    PushFlag(p, sheep != nullptr && sheep->GetKindA() == 0);
    return 0;
}

int32_t SheepBreed1(cPlayerFarm& p)
{
    const AnimalRecord* sheep = Barn(p).GetSheep(p.PopArg());
    PushFlag(p, sheep != nullptr && sheep->GetKindA() == 1);
    return 0;
}

template <typename Building>
int32_t MarkFed(cPlayerFarm& p, Building& building)
{
    // Goes by the slot alone through GetAnimal, so the script gives no kind code. An empty slot is
    // passed over without a sign to the script.
    if (AnimalRecord* a = building.GetAnimal(p.PopArg())) {
        a->MarkFed();
    }
    return 0;
}

template <typename Building>
int32_t WasFed(cPlayerFarm& p, Building& building)
{
    const AnimalRecord* a = building.GetAnimal(p.PopArg());
    PushFlag(p, a != nullptr && a->WasFedToday());
    return 0;
}

int32_t BarnMarkFed(cPlayerFarm& p) { return MarkFed(p, Barn(p)); }
int32_t BarnWasFed(cPlayerFarm& p) { return WasFed(p, Barn(p)); }
int32_t CoopMarkFed(cPlayerFarm& p) { return MarkFed(p, Coop(p)); }
int32_t CoopWasFed(cPlayerFarm& p) { return WasFed(p, Coop(p)); }

// Every farm animal of `kind` (cows, sheep, hens, rabbits) in turn.
template <typename Visit>
void ForEachFarmAnimal(FarmMainData& d, int32_t kind, Visit visit)
{
    // Cows and sheep share the barn's slots, and hens and rabbits share the coop's. Each pass
    // walks all slots of one building and visits those where the getter for the wanted kind
    // returns a record. A horse, a dog or an unknown code visits nothing.
    switch (kind) {
    case kCow:
    case kSheep:
        for (int i = 0; i < BarnState::kSlotCount; ++i) {
            if (AnimalRecord* a = kind == kCow ? d.farm.barn.GetCow(i) : d.farm.barn.GetSheep(i)) {
                visit(*a);
            }
        }
        break;
    case kHen:
    case kRabbit:
        for (int i = 0; i < CoopState::kSlotCount; ++i) {
            if (AnimalRecord* a = kind == kHen ? d.farm.coop.GetHen(i) : d.farm.coop.GetRabbit(i)) {
                visit(*a);
            }
        }
        break;
    default:
        break;
    }
}

// Compares the farm animal's own outing state, the one the bell and the
// map objects keep.
int32_t CountInOutingState(cPlayerFarm& p)
{
    const int32_t state = p.PopArg();
    const int32_t kind = p.PopArg();
    int32_t n = 0;
    ForEachFarmAnimal(Data(p), kind, [&](const AnimalRecord& a) { n += a.GetFarmOutingState() == state ? 1 : 0; });
    p.Push(n);
    return 0;
}

int32_t CountPrizeWinners(cPlayerFarm& p)
{
    const int32_t kind = p.PopArg();
    FarmMainData& d = Data(p);
    int32_t n = 0;
    // The horse is handled here because ForEachFarmAnimal does not visit it. Its count is 0 or 1.
    // Kind 4, the dogs, goes to the other branch and answers 0.
    if (kind == kHorse) {
        const AnimalRecord* horse = d.farm.GetHorse();
        n = horse != nullptr && horse->HasPrize() ? 1 : 0;
    } else {
        ForEachFarmAnimal(d, kind, [&](const AnimalRecord& a) { n += a.HasPrize() ? 1 : 0; });
    }
    p.Push(n);
    return 0;
}

int32_t PraiseAll(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->AddAffectionToAllAnimals();
    }
    return 0;
}

int32_t AddAffectionAll(cPlayerFarm& p)
{
    // Works on the farm data directly, so unlike PraiseAll it takes effect without a scene, and
    // the script sets the amount.
    MAP::MapScene::AddAffectionToAll(Data(p), p.PopArg());
    return 0;
}

// Dogs and the horse.

int32_t DogBreed(cPlayerFarm& p)
{
    const AnimalRecord* dog = Data(p).dogs.GetEntryByIndex(p.PopArg());
    // Breeds are answered relative to 58, so breed code 60 gives 2. A missing dog gives 0, the
    // same answer as breed 58. Note that the lookup here is GetEntryByIndex, while the other dog
    // commands use GetEntry.
    p.Push(dog != nullptr ? dog->GetBreed() - kFirstDogBreed : 0);
    return 0;
}

int32_t DogBreedOrNone(cPlayerFarm& p)
{
    const AnimalRecord* dog = Data(p).dogs.GetEntry(p.PopArg());
    // A missing dog stands in as code 65 and so answers 65 - 58 = 7, which keeps it apart from the
    // answer 0 for breed 58.
    p.Push((dog != nullptr ? dog->GetBreed() : kNoDogBreed) - kFirstDogBreed);
    return 0;
}

int32_t DogGrown(cPlayerFarm& p)
{
    const AnimalRecord* dog = Data(p).dogs.GetEntry(p.PopArg());
    PushFlag(p, dog != nullptr && dog->IsAgeAtLeast60());
    return 0;
}

int32_t DogSetScriptHop(cPlayerFarm& p)
{
    AnimalRecord* dog = Data(p).dogs.GetEntry(p.PopArg());
    if (dog == nullptr) {
        return 0;
    }
    // The record is flagged before the dog on the map is looked for, so DogFlag can report it even
    // if no such dog is found.
    dog->SetScriptFlag(1);
    // The record and the moving dog are separate objects, joined by the object index. Only the
    // moving one can hop, and it may be absent.
    if (CPetDog* twin = FindPetDog(dog->GetObjectIndex())) {
        twin->SetScriptHop();
    }
    return 0;
}

int32_t DogFlag(cPlayerFarm& p)
{
    const AnimalRecord* dog = Data(p).dogs.GetEntry(p.PopArg());
    p.Push(dog != nullptr ? dog->GetScriptFlag() : 0);
    return 0;
}

int32_t HorseSetFlag(cPlayerFarm& p)
{
    AnimalRecord* horse = Data(p).farm.GetHorse();
    if (horse == nullptr) {
        return 0;
    }
    // Same order as for the dog: the flag goes into the record, where HorseFlag reads it, and the
    // horse on the map follows only if there is one.
    horse->SetScriptFlag(1);
    if (CPetHorse* twin = FindPetHorse()) {
        twin->EnterMotion3State();
    }
    return 0;
}

int32_t HorseFlag(cPlayerFarm& p)
{
    const AnimalRecord* horse = Data(p).farm.GetHorse();
    p.Push(horse != nullptr ? horse->GetScriptFlag() : 0);
    return 0;
}

int32_t CountDogs(cPlayerFarm& p)
{
    p.Push(Data(p).dogs.CountEntries());
    return 0;
}

int32_t HorseArrives(cPlayerFarm& p)
{
    // The pops run backwards through the script's order, which is flag, age, map, x, y. All five
    // are taken before the scene is tested, so nothing is left on the stack when there is none.
    const int32_t y = p.PopArg();
    const int32_t x = p.PopArg();
    const int32_t map = p.PopArg();
    const int32_t age = p.PopArg();
    const int32_t flag = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->AddHorse(flag != 0, age, map, x, y);
    }
    return 0;
}

int32_t HorseLeaves(cPlayerFarm& p)
{
    const int32_t value = p.PopArg();
    const int32_t flag = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->RemoveHorse(flag != 0, value);
    }
    return 0;
}

int32_t ReplaceHorse(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->ReplaceHorse();
    }
    return 0;
}

// Animals away from the farm.

int32_t SendAway(cPlayerFarm& p)
{
    const int32_t i = p.PopArg();
    const int32_t kind = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->RemoveAnimal(kind, i);
    }
    return 0;
}

int32_t BringBack(cPlayerFarm& p)
{
    const int32_t kind = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->PlaceNewAnimal(kind);
    }
    return 0;
}

int32_t AwayPlace(cPlayerFarm& p)
{
    const int32_t kind = p.PopArg();
    const MAP::MapScene* scene = p.GetMapScene();
    // Without a scene the answer is 0, which a script cannot tell from an index of 0.
    p.Push(scene != nullptr ? scene->GetNewAnimalIndex(kind) : 0);
    return 0;
}

template <void (MAP::MapScene::*Report)()>
int32_t PrintOutingList(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = p.GetMapScene()) {
        (scene->*Report)();
    }
    // Returns 1, where the other commands in this table return 0, and does so even when there was
    // no scene to report anything.
    return 1;
}

template <void (MAP::MapScene::*Remove)()>
int32_t RemoveInOutingState(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = p.GetMapScene()) {
        (scene->*Remove)();
    }
    return 0;
}

// Rows are grouped by subject and not sorted by number, so a search that relies on order would
// miss entries. The numbers are what scripts call, so a row can be moved freely but not
// renumbered.
constexpr Entry kFarmBuilding[] = {
    // House.
    {211, &RecordPlaying},
    {503, &RecordPlayerBuilt},
    {216, &SetDisplayedItem},
    {217, &GetDisplayedItem},
    {214, &SetMapSwitch},
    {215, &GetMapSwitch},
    {456, &PushHouse<&HouseState::GetUpgradeA>},
    {256, &CountdownFirst},
    {257, &CountdownSecond},
    {258, &CountdownReady},
    {259, &CountdownSetFirst},
    {260, &CountdownBegin},
    {261, &CountdownDeliver},
    // Coop and barn.
    {218, &CoopFeedFilled},
    {219, &CoopFillFeed},
    {225, &BarnFeedFilled},
    {226, &BarnFillFeed},
    {220, &MarkCoopSlot},
    {221, &CoopIndexed<&CoopState::GetNestFlag>},
    {222, &PushOne},
    {223, &CoopIndexed<&CoopState::IsNestReady>},
    {224, &Hatch},
    {404, &PushCoop<&CoopState::GetLevelB>},
    {405, &CoopIndexed<&CoopState::IsBoxReady>},
    {406, &CoopBirth},
    {474, &CountRabbitsAndBox},
    {228, &PushBarn<&BarnState::GetLevelPlusOne>},
    {229, &BarnIndexed<&BarnState::IsBoxReady>},
    {230, &BarnBirth},
    {377, &PushCoop<&CoopState::GetFlagA>},
    {378, &PushBarn<&BarnState::GetFlagA>},
    {379, &PushBarn<&BarnState::GetFlagB>},
    {315, &BarnHoldsCow},
    {316, &CoopHoldsHen},
    {317, &PushBarn<&BarnState::CountAnimals>},
    {318, &PushBarn<&BarnState::CountSheep>},
    {319, &PushCoop<&CoopState::CountAnimals>},
    {233, &FieldHasKind29},
    {231, &SetStoryFlag<0>},
    {232, &SetStoryFlag<2>},
    // Animal records.
    {294, &AnimalExists},
    {299, &QueryAnimal<&AnimalRecord::GetStatusByte2>},
    {300, &SetAnimalMark},
    {301, &AddAnimalAffection},
    {302, &AlwaysZero},
    {303, &AlwaysZero},
    {304, &IsPregnant},
    {305, &BirthEstimate},
    {306, &QueryAnimal<&AnimalRecord::GetAge>},
    {307, &QueryAnimal<&AnimalRecord::GetAffection>},
    {308, &Growth},
    {309, &BarnAnimalValue<&BarnState::GetSheep, &AnimalRecord::IsSheepWoolGrowing>},
    {403, &SheepBreed0},
    {457, &CoopAnimalValue<&CoopState::GetRabbit, &AnimalRecord::IsRabbitWoolGrowing>},
    {458, &SheepBreed1},
    {459, &CoopAnimalValue<&CoopState::GetHen, &AnimalRecord::GetHenBreed>},
    {460, &BarnAnimalValue<&BarnState::GetCow, &AnimalRecord::GetCowBreed>},
    {467, &BarnMarkFed},
    {468, &BarnWasFed},
    {469, &CoopMarkFed},
    {470, &CoopWasFed},
    {310, &CountInOutingState},
    {384, &CountPrizeWinners},
    {339, &PraiseAll},
    {340, &AddAffectionAll},
    // Dogs and the horse.
    {461, &DogBreed},
    {463, &DogBreedOrNone},
    {464, &DogGrown},
    {465, &DogSetScriptHop},
    {466, &DogFlag},
    {472, &HorseSetFlag},
    {473, &HorseFlag},
    {500, &CountDogs},
    {295, &HorseArrives},
    {296, &HorseLeaves},
    {512, &ReplaceHorse},
    // Animals away.
    {320, &SendAway},
    {321, &BringBack},
    {322, &AwayPlace},
    {311, &PrintOutingList<&MAP::MapScene::ReportAnimalsMarked2>},
    {313, &PrintOutingList<&MAP::MapScene::ReportAnimalsMarked1>},
    {312, &RemoveInOutingState<&MAP::MapScene::RemoveAnimalsMarked2>},
    {314, &RemoveInOutingState<&MAP::MapScene::RemoveAnimalsMarked1>},
};

} // namespace

// The table has static storage, so the span stays valid for as long as the program runs.
std::span<const Entry> FarmBuildingCommands() { return kFarmBuilding; }

} // namespace FARMMAIN::Commands
