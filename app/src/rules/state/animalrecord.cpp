/*
 * Makes, ages and copies the record of one animal and answers what the rules ask about it. A
 * common head is followed by a tail that dog, horse and farm animals read in their own way; no
 * method here checks which one applies, so the caller must use those of the right kind. During the
 * day, marks such as fed or product taken collect in the record, and the day step turns them into
 * lasting counts, clears them and puts the animal in its place for the weather or the building's
 * level. Values can come straight from a save, so many readers clamp them.
 */
#include "rules/state/animalrecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "rules/runtime/crand.h"
#include "rules/state/calendar.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/noneids.h"

namespace FARMMAIN {

namespace {

constexpr int32_t kMapFarm = 2;
constexpr int32_t kMapStable = 10;
constexpr int32_t kMapCoop = 18;
constexpr int32_t kMapHouse = 30;
constexpr int32_t kMapBarn = 38;

// Subtracting the first number gives the place: object 62 is coop place 2. Coop objects end at 67,
// where the barn's begin, so the coop has numbers for 8 places at most.
constexpr int32_t kFirstDogObject = 53;
constexpr int32_t kFirstCoopObject = 60;
constexpr int32_t kFirstBarnObject = 68;

constexpr uint32_t kMaxOutdoorToday = 511;
constexpr uint32_t kMaxOutdoorTotal = 65535;
// Below the cap of 65535, so a total that has reached this mark stays past it.
constexpr uint32_t kTopGradeOutdoorTotal = 60000;

// GetName gives this for an empty name; the record itself keeps the empty text.
constexpr char16_t kDefaultName[] = u"名無し";

constexpr MapPixel kDogYard[5] = {{360, 150}, {385, 150}, {410, 150}, {435, 150}, {455, 150}};
// One row for each house level from 0 to 2, one column for each dog object from 53 to 57.
constexpr MapPixel kDogIndoor[3][5] = {
    {{57, 108}, {32, 108}, {82, 108}, {57, 88}, {57, 128}},
    {{145, 108}, {120, 108}, {95, 108}, {145, 88}, {145, 128}},
    {{200, 111}, {175, 111}, {225, 111}, {200, 91}, {200, 131}},
};
// The length of each table is also the number of places PointAt accepts, 4 at level 0 and 8 at
// level 1. The barn's tables hold 8 and 16.
constexpr MapPixel kCoopStall0[] = {{126, 134}, {161, 141}, {183, 126}, {209, 147}};
constexpr MapPixel kCoopStall1[] = {{137, 114}, {161, 141}, {183, 126}, {222, 115},
                                    {224, 147}, {251, 118}, {278, 148}, {297, 114}};
constexpr MapPixel kBarnStall0[] = {{70, 132},  {92, 155},  {64, 170},  {71, 185},
                                    {104, 177}, {111, 112}, {149, 121}, {183, 122}};
constexpr MapPixel kBarnStall1[] = {{80, 120},  {129, 120}, {80, 161},  {303, 184}, {107, 182}, {107, 141},
                                    {137, 165}, {161, 190}, {145, 110}, {168, 129}, {250, 181}, {558, 124},
                                    {551, 171}, {445, 122}, {343, 122}, {255, 120}};
constexpr MapPixel kHorseYard{530, 162};
constexpr MapPixel kHorseStable{85, 135};

// Indexed by breed - 58, so breed 62 gives 24000111. The ids do not run in breed order and cannot
// be computed from the breed.
constexpr int32_t kDogNameIds[10] = {24000114, 24000115, 24000116, 24000117, 24000111,
                                     24000112, 24000113, 24000108, 24000109, 24000110};

std::string FaceIcon(int number)
{
    char text[32];
    // Pads to three digits: 7 gives "face_007_00".
    std::snprintf(text, sizeof text, "face_%03d_00", number);
    return text;
}

template <std::size_t N>
MapPixel PointAt(const MapPixel (&points)[N], int32_t objectIndex, int32_t first)
{
    // Wide, so a saved index near the int range cannot wrap into the table.
    const int64_t i = int64_t{objectIndex} - first;
    // An object past the table gets a default point: object 64 is place 4, one too many for the 4
    // points of `kCoopStall0`.
    if (i < 0 || i >= static_cast<int64_t>(N)) {
        return {};
    }
    return points[static_cast<std::size_t>(i)];
}

// Levels of the live game; 0 without one. Saved levels beyond the last
// row of points use that row.
uint32_t LiveHouseLevel()
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data ? std::min<uint32_t>(data->farm.house.GetLevel(), 2) : 0;
}

uint32_t LiveCoopLevel()
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data ? std::min<uint32_t>(data->farm.coop.GetLevel(), 1) : 0;
}

uint32_t LiveBarnLevel()
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data ? std::min<uint32_t>(data->farm.barn.GetLevel(), 1) : 0;
}

void PlaceAt(MapLocation& location, int32_t mapId, MapPixel point)
{
    // Only map and position change; the rest of the location, such as the direction, stays.
    location.mapId = mapId;
    location.x = static_cast<float>(point.x);
    location.y = static_cast<float>(point.y);
}

AnimalRecord MakeFarmAnimal(std::u16string_view name, const MapLocation& location, uint32_t age,
                            uint32_t fedDays)
{
    // Both kinds start at 0 from the constructor, and each maker then sets the one that holds its
    // breed or kind.
    AnimalRecord r;
    r.head.location = location;
    r.SetName(name);
    r.head.age = age;
    r.head.generation = 0;
    r.tail.farm.fedDays = fedDays;
    // Marked as not drawn, so the first RollProductGrade draws one.
    r.tail.farm.productGrade = AnimalRecord::kGradeNotDrawn;
    return r;
}

} // namespace

AnimalRecord::AnimalRecord()
{
    // Zero padding too: the saved image is the record's bytes.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    // Zero could be read as a real map or object number, so both get their "none" value.
    head.location.mapId = kMapNone;
    head.objectIndex = kMapObjectNone;
}

AnimalRecord AnimalRecord::MakeDog(std::u16string_view name, int32_t breed, const MapLocation& location)
{
    AnimalRecord r;
    r.head.location = location;
    r.SetName(name);
    r.head.age = 1;
    r.head.generation = kPetGeneration;
    // The breed is stored unchecked; GetFaceIcon and GetKindNameId clamp it when they read it.
    r.tail.dog.breed = breed;
    r.tail.dog.frisbeeRating = 10;
    return r;
}

AnimalRecord AnimalRecord::MakeDisplayDog(std::u16string_view name, int32_t breed)
{
    MapLocation location{};
    location.mapId = kMapFarm;
    location.x = 382.0f;
    location.y = 82.0f;
    return MakeDog(name, breed, location);
}

AnimalRecord AnimalRecord::MakeHorse(const MapLocation& location, uint32_t age, uint32_t affection)
{
    AnimalRecord r;
    r.head.location = location;
    r.head.age = age;
    r.head.generation = kPetGeneration;
    // This bound lies above every value GetAffectionCap gives, and the next AddAffection lowers a
    // higher affection to that cap.
    r.head.affection = std::min<uint32_t>(affection, 1023);
    return r;
}

AnimalRecord AnimalRecord::MakeHen(std::u16string_view name, const MapLocation& location, uint32_t age,
                                   uint32_t fedDays, int32_t breed)
{
    AnimalRecord r = MakeFarmAnimal(name, location, age, fedDays);
    // A hen's breed sits in kindB, where GetHenBreed looks for it.
    r.tail.farm.kindB = breed;
    return r;
}

AnimalRecord AnimalRecord::MakeHen(const MapLocation& location, uint32_t age, uint32_t fedDays, int32_t breed)
{
    return MakeHen(u"", location, age, fedDays, breed);
}

AnimalRecord AnimalRecord::MakeRabbit(std::u16string_view name, const MapLocation& location, uint32_t age,
                                      uint32_t fedDays, int32_t kindB)
{
    AnimalRecord r = MakeFarmAnimal(name, location, age, fedDays);
    // kindA stays 0. For a rabbit it counts the nights until the wool is back, so a new one does
    // not have to wait for its wool.
    r.tail.farm.kindB = kindB;
    return r;
}

AnimalRecord AnimalRecord::MakeRabbit(const MapLocation& location, uint32_t age, uint32_t fedDays, int32_t kindB)
{
    return MakeRabbit(u"", location, age, fedDays, kindB);
}

AnimalRecord AnimalRecord::MakeCow(std::u16string_view name, const MapLocation& location, uint32_t age,
                                   uint32_t fedDays, int32_t breed)
{
    AnimalRecord r = MakeFarmAnimal(name, location, age, fedDays);
    // A cow's breed sits in kindA, where GetCowBreed looks for it.
    r.tail.farm.kindA = breed;
    return r;
}

AnimalRecord AnimalRecord::MakeCow(const MapLocation& location, uint32_t age, uint32_t fedDays, int32_t breed)
{
    return MakeCow(u"", location, age, fedDays, breed);
}

AnimalRecord AnimalRecord::MakeSheep(std::u16string_view name, const MapLocation& location, uint32_t age,
                                     uint32_t fedDays, int32_t breed)
{
    AnimalRecord r = MakeFarmAnimal(name, location, age, fedDays);
    // A sheep's kindA picks its face and name. Its kindB is the wool countdown and stays 0, so
    // there is no wait for the first wool.
    r.tail.farm.kindA = breed;
    return r;
}

AnimalRecord AnimalRecord::MakeSheep(const MapLocation& location, uint32_t age, uint32_t fedDays, int32_t breed)
{
    return MakeSheep(u"", location, age, fedDays, breed);
}

void AnimalRecord::ToWords(std::span<uint32_t> words) const
{
    // A short span gets only the first words; in a longer one the words past the record are left
    // untouched.
    const std::size_t n = std::min(words.size(), kWordCount);
    const auto* bytes = reinterpret_cast<const unsigned char*>(this);
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned char* b = bytes + 4 * k;
        // Lowest byte first: the bytes 1, 2, 0, 0 give 0x0201. FromWords must keep the same order.
        words[k] = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    }
}

void AnimalRecord::FromWords(std::span<const uint32_t> words)
{
    // With fewer words than the record holds, the remaining bytes keep their former contents. No
    // value is checked here, which is why the readers guard breeds, counts and object numbers.
    const std::size_t n = std::min(words.size(), kWordCount);
    auto* bytes = reinterpret_cast<unsigned char*>(this);
    for (std::size_t k = 0; k < n; ++k) {
        unsigned char* b = bytes + 4 * k;
        const uint32_t w = words[k];
        b[0] = static_cast<unsigned char>(w);
        b[1] = static_cast<unsigned char>(w >> 8);
        b[2] = static_cast<unsigned char>(w >> 16);
        b[3] = static_cast<unsigned char>(w >> 24);
    }
}

std::u16string AnimalRecord::GetName() const
{
    // Read through a copy: reading rebuilds the text from the widened copy.
    WideName name = head.name;
    std::u16string text = name.Get();
    return text.empty() ? std::u16string(kDefaultName) : text;
}

void AnimalRecord::SetName(std::u16string_view name) { head.name.Set(name); }

uint32_t AnimalRecord::GetAffectionCap() const
{
    // Each cap is one short of the next heart: 149 / 25 gives 5 hearts, 249 / 25 gives 9, and 250
    // gives 10. GetMaxHearts states the same limits in hearts, so the two must change together.
    switch (head.generation) {
    case 0: return 149;
    case 1: return 174;
    case 2: return 199;
    case 3: return 224;
    case 4: return 249;
    default: return 250;
    }
}

void AnimalRecord::AddAffection(int32_t n)
{
    // Summed in 64 bits, so neither a negative `n` nor a large saved affection wraps. In
    // generation 0, 145 + 10 ends at 149, and 3 - 5 ends at 0.
    const int64_t sum = int64_t{head.affection} + n;
    if (sum < 0) {
        head.affection = 0;
        return;
    }
    head.affection = static_cast<uint32_t>(std::min<int64_t>(sum, GetAffectionCap()));
}

int AnimalRecord::GetHeartCount() const
{
    // One heart for every 25 points: 24 gives 0, 25 gives 1. From 275 on the division would give
    // 11 or more, so 10 is returned.
    return head.affection < 275 ? static_cast<int>(head.affection / 25) : 10;
}

int AnimalRecord::GetMaxHearts() const
{
    return head.generation >= 0 && head.generation <= 4 ? 5 + head.generation : 10;
}

std::string AnimalRecord::GetFaceIcon() const
{
    // Breeds 58 to 67 map to faces 47 to 56; a breed outside that range takes the nearest end.
    const int32_t breed = std::clamp(tail.dog.breed, 58, 67);
    return FaceIcon(47 + breed - 58);
}

int32_t AnimalRecord::GetKindNameId() const { return kDogNameIds[std::clamp(tail.dog.breed, 58, 67) - 58]; }

MapPixel AnimalRecord::GetDogHome(int32_t objectIndex)
{
    // The live level is held to 0..2, so the row always exists. Without a live game the dog gets
    // the level 0 room.
    return PointAt(kDogIndoor[LiveHouseLevel()], objectIndex, kFirstDogObject);
}

MapPixel AnimalRecord::GetDogYard(int32_t objectIndex) { return PointAt(kDogYard, objectIndex, kFirstDogObject); }

std::string AnimalRecord::GetHorseFace() const { return FaceIcon(79); }

int32_t AnimalRecord::GetHorseNameId() const { return IsAgeAtLeast90() ? 24000107 : 24000106; }

void BehaviourRequest::SetValue(int32_t newKind, uint16_t value, uint8_t pose)
{
    kind = newKind;
    // The value is stored low byte first: 300 becomes 44 and 1. Bytes 3 to 7 of the payload keep
    // what they held.
    payload[0] = static_cast<uint8_t>(value);
    payload[1] = static_cast<uint8_t>(value >> 8);
    payload[2] = pose;
}

void BehaviourRequest::SetBytes(int32_t newKind, const std::array<uint8_t, 8>& bytes)
{
    kind = newKind;
    // Replaces all eight bytes, where SetValue touches only the first three.
    payload = bytes;
}

void BehaviourRequest::ResetTimer(int32_t timerKind)
{
    // Restarts the timer at 30 only if that kind is still the current request, so a newer request
    // is not overwritten. The pose byte is passed back in to keep it.
    if (kind == timerKind) {
        SetValue(timerKind, 30, payload[2]);
    }
}

void AnimalRecord::AddOutdoorTime(uint32_t n)
{
    FarmAnimalTail& f = tail.farm;
    // The two counts fill up separately: with 500 today, 20 more stops at 511 while the total
    // still gains 20. A count already past its cap is left as it is.
    if (f.outdoorToday < kMaxOutdoorToday) {
        f.outdoorToday = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{f.outdoorToday} + n, kMaxOutdoorToday));
    }
    if (f.outdoorTotal < kMaxOutdoorTotal) {
        f.outdoorTotal = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{f.outdoorTotal} + n, kMaxOutdoorTotal));
    }
}

void AnimalRecord::SetRest(uint16_t time)
{
    tail.farm.restFlag = 1;
    tail.farm.restTime = time;
}

bool AnimalRecord::IsResting(uint16_t time)
{
    // Asking also ends the rest: the first call at or after `restTime` clears the flag. Later
    // calls then give false even for a smaller time, until SetRest is called again.
    if (tail.farm.restFlag == 0) {
        return false;
    }
    if (time < tail.farm.restTime) {
        return true;
    }
    tail.farm.restFlag = 0;
    return false;
}

int32_t AnimalRecord::GetHeartLevel() const
{
    // Affection of 100 is still level 0 and 200 still level 1. AddAffection stops generations 0 to
    // 2 at 199 or less, so it cannot take them past level 1.
    if (head.affection <= 100) {
        return 0;
    }
    if (head.affection <= 200) {
        return 1;
    }
    if (!HasPrize()) {
        return 2;
    }
    return tail.farm.outdoorTotal < kTopGradeOutdoorTotal ? 3 : 4;
}

int32_t AnimalRecord::RollProductGrade()
{
    FarmAnimalTail& f = tail.farm;
    // The conditions for level 4 in GetHeartLevel are repeated here because only that level can
    // turn into grade 5.
    if (HasPrize() && head.affection > 200 && f.outdoorTotal >= kTopGradeOutdoorTotal) {
        if (f.productGrade == kGradeNotDrawn) {
            // Grade 5 comes only when the remainder is 0. The result is kept until
            // FarmAnimalDayStep resets it, so asking again the same day neither changes the grade
            // nor uses another random number.
            f.productGrade = RuntimeRand() % 255 != 0 ? 4 : 5;
        }
        return f.productGrade;
    }
    if (f.productGrade == kGradeNotDrawn) {
        // The top case has been handled above, so this draws 0 to 3.
        f.productGrade = GetHeartLevel();
    }
    return f.productGrade;
}

// Two fed days count as one extra day of age, rounded down: age 10 with 9 fed days gives 14.
uint32_t AnimalRecord::GetGrowthValue() const { return head.age + tail.farm.fedDays / 2; }

void AnimalRecord::StartPregnancy()
{
    tail.farm.pregnant = 1;
    // Starts from zero, so no progress is carried over from an earlier pregnancy.
    tail.farm.pregnancyProgress = 0;
    tail.farm.pregnancyFedDays = 0;
}

void AnimalRecord::EndPregnancy()
{
    tail.farm.pregnant = 0;
    tail.farm.pregnancyProgress = 0;
    tail.farm.pregnancyFedDays = 0;
}

uint32_t AnimalRecord::GetPregnancyDays() const
{
    // Progress is in tenths of a day. PregnancyDay adds 15 after a fed day and 10 otherwise in the
    // barn, so 30 is reached after 20 fed nights or 30 unfed ones.
    return IsPregnant() ? std::min<uint32_t>(tail.farm.pregnancyProgress / 10, 30) : 0;
}

uint32_t AnimalRecord::GetRabbitPregnancyDays() const
{
    // The same tenths with a term of 10: the coop adds 20 after a fed day, so 5 fed nights are
    // enough, against 10 unfed ones.
    return IsPregnant() ? std::min<uint32_t>(tail.farm.pregnancyProgress / 10, 10) : 0;
}

int32_t AnimalRecord::GetBirthEstimate() const
{
    // The days left are shortened because feeding speeds things up: 15 left gives 10.5, cut to 10.
    // An animal that is not pregnant has 0 days behind it and gets the estimate for a full term.
    const float days = static_cast<float>(30 - static_cast<int32_t>(GetPregnancyDays()));
    return static_cast<int32_t>(days * 0.7f);
}

int32_t AnimalRecord::GetCoopBirthEstimate() const
{
    if (!IsPregnant()) {
        // The same answer as for a pregnancy that has just begun, 10 * 0.5.
        return 5;
    }
    const float days = static_cast<float>(10 - static_cast<int32_t>(GetRabbitPregnancyDays()));
    return static_cast<int32_t>(days * 0.5f);
}

int32_t AnimalRecord::TakeEgg()
{
    // The mark lasts until the next day step. Whether a product may be taken is for the caller to
    // ask first.
    tail.farm.productTaken = 1;
    return RollProductGrade();
}

// Anything but 1 reads as breed 0, which keeps the face and name numbers built from it in range.
int32_t AnimalRecord::GetHenBreed() const { return tail.farm.kindB == 1 ? 1 : 0; }

bool AnimalRecord::CanShearRabbit() const { return !IsPregnant() && IsGrowthOver14() && tail.farm.kindA == 0; }

int32_t AnimalRecord::TakeRabbitWool()
{
    tail.farm.productTaken = 1;
    // RabbitDayStep takes one off each night, so the wool is back after the fifth.
    tail.farm.kindA = 5;
    return RollProductGrade();
}

int32_t AnimalRecord::GetGrowthStage() const
{
    const uint32_t growth = GetGrowthValue();
    // Growth 0 to 19 is stage 0, 20 to 33 stage 1, and from 34 stage 2, which is also where
    // IsMilkingAge begins.
    return growth < 20 ? 0 : growth < 34 ? 1 : 2;
}

// "Fed yesterday" is set by the day step from the day before, so feeding a cow today allows
// milking only tomorrow.
bool AnimalRecord::CanMilk() const { return !WasProductTaken() && WasFedYesterday() && IsMilkingAge(); }

bool AnimalRecord::IsMilkingAge() const { return !IsPregnant() && GetGrowthValue() > 33; }

int32_t AnimalRecord::TakeMilk()
{
    tail.farm.productTaken = 1;
    return RollProductGrade();
}

int32_t AnimalRecord::GetCowBreed() const
{
    const int32_t breed = tail.farm.kindA;
    // An unknown breed reads as 0, since the face and name numbers step by three for each breed.
    return breed >= 0 && breed <= 3 ? breed : 0;
}

bool AnimalRecord::CanShearSheep() const { return !IsPregnant() && IsGrowthAtLeast20() && tail.farm.kindB == 0; }

int32_t AnimalRecord::TakeSheepWool()
{
    tail.farm.productTaken = 1;
    // SheepDayStep takes one off each night, so the wool is back after the seventh.
    tail.farm.kindB = 7;
    return RollProductGrade();
}

std::string AnimalRecord::GetAgeFaceIcon() const
{
    const int chick = IsAgeOver6() ? 0 : 1;
    // Two faces for each breed, the grown one first: breed 0 has 57 and 58, breed 1 has 59 and 60.
    // GetAgeNameId lays out its ids the same way.
    return FaceIcon(57 + 2 * GetHenBreed() + chick);
}

int32_t AnimalRecord::GetAgeNameId() const
{
    const int chick = IsAgeOver6() ? 0 : 1;
    return 24000100 + 2 * GetHenBreed() + chick;
}

std::string AnimalRecord::GetGrownFaceIcon() const { return FaceIcon(IsGrowthOver14() ? 73 : 74); }

int32_t AnimalRecord::GetGrownNameId() const { return IsGrowthOver14() ? 24000104 : 24000105; }

// Three faces for each breed, the oldest stage first: breed 1 has 64 at stage 2 and 66 at stage 0.
// GetStageNameId follows the same order.
std::string AnimalRecord::GetStageFaceIcon() const { return FaceIcon(61 + 3 * GetCowBreed() + 2 - GetGrowthStage()); }

int32_t AnimalRecord::GetStageNameId() const { return 24000084 + 3 * GetCowBreed() + 2 - GetGrowthStage(); }

std::string AnimalRecord::GetAdultFaceIcon() const
{
    const int young = IsGrowthAtLeast20() ? 0 : 1;
    // kindA 0 uses faces 77 and 78, any other value 75 and 76, with the grown one first.
    return FaceIcon((tail.farm.kindA == 0 ? 77 : 75) + young);
}

int32_t AnimalRecord::GetAdultNameId() const
{
    const int young = IsGrowthAtLeast20() ? 0 : 1;
    return (tail.farm.kindA == 0 ? 24000096 : 24000098) + young;
}

MapPixel AnimalRecord::GetCoopStallPoint(int32_t objectIndex)
{
    // The object number alone does not fix the point, since the stalls move with the coop's level.
    // Object 65 has a point only from level 1 on.
    return LiveCoopLevel() == 0 ? PointAt(kCoopStall0, objectIndex, kFirstCoopObject)
                                : PointAt(kCoopStall1, objectIndex, kFirstCoopObject);
}

MapPixel AnimalRecord::GetBarnStallPoint(int32_t objectIndex)
{
    return LiveBarnLevel() == 0 ? PointAt(kBarnStall0, objectIndex, kFirstBarnObject)
                                : PointAt(kBarnStall1, objectIndex, kFirstBarnObject);
}

void AnimalRecord::AdvanceDay()
{
    // Serves horses as well, through the dog's view of the tail. The fields used here must
    // therefore sit at the same offsets in both tails.
    DogTail& d = tail.dog;
    if (head.age < kMaxAge) {
        ++head.age;
    }
    head.talkedToday = 0;
    head.scriptMark = 0;
    if (d.fedToday != 0) {
        // From a saved count at its end, + 1 would wrap to 0.
        d.fedDays = std::min(d.fedDays, kMaxPetFedDays - 1) + 1;
        d.fedToday = 0;
    }
    // A horse's brushed mark sits where a dog's petted mark does.
    if (d.pettedToday != 0) {
        AddAffection(1);
        d.pettedToday = 0;
    }
    d.scriptFlag = 0;
}

void AnimalRecord::DogDayStep(int32_t weather)
{
    // Runs first, while the day's marks are still there to be counted.
    AdvanceDay();
    tail.dog.outing = kOutingNone;
    // Sun and snow are spent in the yard, any other weather in the house at the point for its
    // present level.
    if (weather == kWeatherSunny || weather == kWeatherSnow) {
        PlaceAt(head.location, kMapFarm, GetDogYard(head.objectIndex));
    } else {
        PlaceAt(head.location, kMapHouse, GetDogHome(head.objectIndex));
    }
    tail.dog.frisbeeThrowsToday = 0;
}

void AnimalRecord::HorseDayStep(int32_t weather)
{
    AdvanceDay();
    HorseTail& h = tail.horse;
    // Riding earns a point of its own besides the one AdvanceDay gives for brushing, so a day with
    // both adds 2, up to the cap.
    if (h.riddenToday != 0) {
        AddAffection(1);
        h.riddenToday = 0;
        if (FarmMainData* data = GetLiveFarmMainData()) {
            // The player's mark is cleared only together with the horse's, and only in a live
            // game.
            data->player.ridingMark = 0;
        }
    }
    h.outing = kOutingNone;
    if (weather == kWeatherSunny || weather == kWeatherSnow) {
        PlaceAt(head.location, kMapFarm, kHorseYard);
    } else {
        PlaceAt(head.location, kMapStable, kHorseStable);
    }
    h.behaviour.SetValue(0, 0, 0);
}

void AnimalRecord::FarmAnimalDayStep()
{
    FarmAnimalTail& f = tail.farm;
    if (head.age < kMaxAge) {
        ++head.age;
    }
    head.talkedToday = 0;
    head.scriptMark = 0;
    // Cleared first and set again below only if today's mark is there, so it covers just the day
    // that ended. PregnancyDay reads it afterwards.
    f.fedYesterday = 0;
    if (f.fedToday != 0) {
        if (f.fedDays < kMaxFarmFedDays) {
            ++f.fedDays;
        }
        f.fedToday = 0;
        f.fedYesterday = 1;
    }
    // Lets the new day draw its own grade.
    f.productGrade = kGradeNotDrawn;
    f.outdoorToday = 0;
    f.dailyInt = 0;
    f.productTaken = 0;
}

void AnimalRecord::PregnancyDay(uint32_t fedStep, uint32_t maxFedDays)
{
    FarmAnimalTail& f = tail.farm;
    // Reads the mark FarmAnimalDayStep has just set, so it must run after that step. Progress
    // grows on unfed days too, only more slowly.
    if (f.fedYesterday != 0) {
        // Saturates: a saved progress near the end would wrap to a new
        // pregnancy.
        f.pregnancyProgress = f.pregnancyProgress > UINT32_MAX - fedStep ? UINT32_MAX : f.pregnancyProgress + fedStep;
        if (f.pregnancyFedDays < maxFedDays) {
            ++f.pregnancyFedDays;
        }
    } else {
        f.pregnancyProgress = f.pregnancyProgress > UINT32_MAX - 10 ? UINT32_MAX : f.pregnancyProgress + 10;
    }
}

void AnimalRecord::BarnAnimalDayStep()
{
    FarmAnimalDayStep();
    // A pregnant animal is not moved and keeps its outing state; the night advances her pregnancy
    // instead.
    if (!IsPregnant()) {
        PlaceAt(head.location, kMapBarn, GetBarnStallPoint(head.objectIndex));
        tail.farm.outing = kOutingNone;
    } else {
        PregnancyDay(15, 31);
    }
    tail.farm.behaviour.SetValue(0, 180, 0);
}

void AnimalRecord::CoopAnimalDayStep()
{
    FarmAnimalDayStep();
    if (!IsPregnant()) {
        PlaceAt(head.location, kMapCoop, GetCoopStallPoint(head.objectIndex));
        tail.farm.outing = kOutingNone;
    } else {
        // Fed days count 20 tenths here against 15 in the barn, to suit the shorter term of 10
        // days.
        PregnancyDay(20, 11);
    }
    tail.farm.behaviour.SetValue(0, 180, 0);
}

void AnimalRecord::RabbitDayStep()
{
    CoopAnimalDayStep();
    // For a rabbit kindA is the wool countdown. At 0 it stays there, and CanShearRabbit asks for
    // exactly 0.
    if (tail.farm.kindA > 0) {
        --tail.farm.kindA;
    }
}

void AnimalRecord::SheepDayStep()
{
    BarnAnimalDayStep();
    // A sheep counts down in kindB, because its kindA holds the breed.
    if (tail.farm.kindB > 0) {
        --tail.farm.kindB;
    }
}

void AnimalRecord::CopyHead(const AnimalRecord& from)
{
    head = from.head;
    // The name is set once more from the source's text, so it does not rest on the copied bytes
    // alone.
    head.name.Set(std::u16string_view(from.head.name.text.data(), from.head.name.text.size()));
}

void AnimalRecord::CopyFarmAnimal(const AnimalRecord& from)
{
    // Copies field by field and leaves out kindA, kindB, the pregnancy and the behaviour request,
    // which keep the target's values. A new field in the farm tail is not carried over until it is
    // added here or in CopyPregnancy.
    CopyHead(from);
    FarmAnimalTail& t = tail.farm;
    const FarmAnimalTail& f = from.tail.farm;
    t.fedDays = f.fedDays;
    t.fedToday = f.fedToday;
    t.fedYesterday = f.fedYesterday;
    t.healthFlagA = f.healthFlagA;
    t.healthFlagB = f.healthFlagB;
    t.dailyInt = f.dailyInt;
    t.healthCounterA = f.healthCounterA;
    t.healthCounterB = f.healthCounterB;
    t.outdoorToday = f.outdoorToday;
    t.outdoorTotal = f.outdoorTotal;
    t.productTaken = f.productTaken;
    t.outing = f.outing;
    t.productGrade = f.productGrade;
    t.restFlag = f.restFlag;
    t.restTime = f.restTime;
}

void AnimalRecord::CopyPregnancy(const AnimalRecord& from)
{
    // Adds the pregnancy and the behaviour to the common part. The two kinds are still left to the
    // caller, as SettleInFreePlace does.
    CopyFarmAnimal(from);
    FarmAnimalTail& t = tail.farm;
    const FarmAnimalTail& f = from.tail.farm;
    t.pregnant = f.pregnant;
    t.pregnancyProgress = f.pregnancyProgress;
    t.pregnancyFedDays = f.pregnancyFedDays;
    t.behaviour = f.behaviour;
    t.behaviourExtra = f.behaviourExtra;
}

} // namespace FARMMAIN
