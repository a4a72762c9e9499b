#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "rules/state/playerrecord.h"

namespace FARMMAIN {

// A point on a map in map pixels.
struct MapPixel {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const MapPixel&) const = default;
};

// What an animal's map object is doing, kept across map changes. The
// payload's meaning depends on the kind; kind 0 holds a 16-bit value in
// bytes 0-1 and a pose in byte 2.
struct BehaviourRequest {
    int32_t kind;
    std::array<uint8_t, 8> payload;

    // The 16-bit forms: a value in bytes 0-1 and a pose byte.
    void SetValue(int32_t newKind, uint16_t value, uint8_t pose = 0);
    uint16_t GetValue() const { return static_cast<uint16_t>(payload[0] | payload[1] << 8); }
    void SetBytes(int32_t newKind, const std::array<uint8_t, 8>& bytes);
    // The timer of `timerKind` back to 30 while that kind is active.
    void ResetTimer(int32_t timerKind);
    // Payload words 0..3 (bytes 2i and 2i + 1), as the map objects keep
    // their countdowns and targets there.
    uint16_t GetWord(std::size_t i) const
    {
        return static_cast<uint16_t>(payload[2 * i] | payload[2 * i + 1] << 8);
    }
    void SetWord(std::size_t i, uint16_t value)
    {
        payload[2 * i] = static_cast<uint8_t>(value);
        payload[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
};

// The part every animal has.
struct AnimalHead {
    MapLocation location;
    int32_t objectIndex;
    WideName name;
    uint32_t age;
    uint8_t prize;
    uint8_t talkedToday;
    uint8_t scriptMark;
    uint32_t affection;
    int16_t generation;
};

struct DogTail {
    uint32_t fedDays;
    uint8_t fedToday;
    uint8_t pettedToday;
    uint8_t scriptFlag;
    int32_t outing;
    int32_t breed;
    BehaviourRequest behaviour;
    int32_t behaviourExtra;
    // Frisbee: best distance in tenths of a metre, throws today (cleared
    // by every day step) and the level (the rating, 10 for a new dog).
    int32_t frisbeeBest;
    int32_t frisbeeThrowsToday;
    int32_t frisbeeRating;
};

struct HorseTail {
    uint32_t fedDays;
    uint8_t fedToday;
    uint8_t brushedToday;
    uint8_t scriptFlag;
    int32_t outing;
    uint8_t riddenToday;
    BehaviourRequest behaviour;
};

// Hens, rabbits, cows and sheep.
struct FarmAnimalTail {
    uint32_t fedDays;
    uint8_t fedToday;
    uint8_t fedYesterday;
    uint8_t healthFlagA;
    uint8_t healthFlagB;
    // Read where a pet's record has its outing state.
    int32_t dailyInt;
    int32_t healthCounterA;
    int32_t healthCounterB;
    uint32_t outdoorToday;
    uint32_t outdoorTotal;
    uint8_t productTaken;
    int32_t outing;
    int32_t productGrade;
    uint8_t restFlag;
    uint16_t restTime;
    uint8_t pregnant;
    uint32_t pregnancyProgress;
    uint32_t pregnancyFedDays;
    BehaviourRequest behaviour;
    int32_t behaviourExtra;
    // Rabbit: wool regrowth days; cow and sheep: breed.
    int32_t kindA;
    // Hen: breed; sheep: wool regrowth days.
    int32_t kindB;
};

// One animal the player owns: a dog, the horse, or a hen, rabbit, cow or
// sheep. Which tail it carries follows from its container, so every kind
// operation trusts its caller. Plain data: the saves keep a prefix of its
// bytes as little-endian words, so its layout is part of the save format.
struct AnimalRecord {
    static constexpr std::size_t kWordCount = 127;
    static constexpr std::size_t kDogWordCount = 118;
    static constexpr std::size_t kHorseWordCount = 114;
    static constexpr uint32_t kMaxAge = 1023;
    static constexpr uint32_t kMaxPetFedDays = 250;
    static constexpr uint32_t kMaxFarmFedDays = 31;
    static constexpr int32_t kGradeNotDrawn = -1;
    static constexpr int16_t kPetGeneration = -1;

    enum Outing : int32_t { kOutingNone = 0, kOutingIn = 1, kOutingOut = 2 };

    AnimalHead head;
    union {
        FarmAnimalTail farm;
        DogTail dog;
        HorseTail horse;
    } tail;

    // All zero, nowhere, no map object.
    AnimalRecord();

    // Constructors of the kinds.
    static AnimalRecord MakeDog(std::u16string_view name, int32_t breed, const MapLocation& location);
    static AnimalRecord MakeDisplayDog(std::u16string_view name, int32_t breed);
    static AnimalRecord MakeHorse(const MapLocation& location, uint32_t age, uint32_t affection);
    static AnimalRecord MakeHen(std::u16string_view name, const MapLocation& location, uint32_t age, uint32_t fedDays,
                                int32_t breed);
    static AnimalRecord MakeHen(const MapLocation& location, uint32_t age, uint32_t fedDays, int32_t breed);
    static AnimalRecord MakeRabbit(std::u16string_view name, const MapLocation& location, uint32_t age,
                                   uint32_t fedDays, int32_t kindB);
    static AnimalRecord MakeRabbit(const MapLocation& location, uint32_t age, uint32_t fedDays, int32_t kindB);
    static AnimalRecord MakeCow(std::u16string_view name, const MapLocation& location, uint32_t age, uint32_t fedDays,
                                int32_t breed);
    static AnimalRecord MakeCow(const MapLocation& location, uint32_t age, uint32_t fedDays, int32_t breed);
    static AnimalRecord MakeSheep(std::u16string_view name, const MapLocation& location, uint32_t age,
                                  uint32_t fedDays, int32_t breed);
    static AnimalRecord MakeSheep(const MapLocation& location, uint32_t age, uint32_t fedDays, int32_t breed);

    // The saved image: the first min(n, 127) words of the record.
    void ToWords(std::span<uint32_t> words) const;
    // Fields beyond the words given keep their values.
    void FromWords(std::span<const uint32_t> words);

    // Head (every kind).
    const MapLocation& GetPosition() const { return head.location; }
    void SetPosition(const MapLocation& location) { head.location = location; }
    int32_t GetObjectIndex() const { return head.objectIndex; }
    void SetObjectIndex(int32_t index) { head.objectIndex = index; }
    // The name, or the fixed default text when it is empty.
    std::u16string GetName() const;
    void SetName(std::u16string_view name);
    uint32_t GetAge() const { return head.age; }
    uint32_t GetAffection() const { return head.affection; }
    // Saturates at 0 and at the cap of the record's generation.
    void AddAffection(int32_t n);
    void SubAffection(int32_t n) { AddAffection(-n); }
    uint32_t GetAffectionCap() const;
    int GetHeartCount() const;
    int GetMaxHearts() const;
    // Also called GetAwardFlag or GetFlag416, and SetAwardFlag or SetFlag416.
    bool HasPrize() const { return head.prize != 0; }
    void SetPrize(uint8_t v) { head.prize = v; }
    uint8_t GetStatusByte() const { return head.talkedToday; }
    void SetTalkedToday(uint8_t v) { head.talkedToday = v; }
    uint8_t GetStatusByte2() const { return head.scriptMark; }
    void SetScriptMark(uint8_t v) { head.scriptMark = v; }
    int16_t GetGeneration() const { return head.generation; }
    void SetGeneration(int16_t g) { head.generation = g; }
    bool IsAgeAtLeast60() const { return head.age >= 60; }
    bool IsAgeAtLeast90() const { return head.age >= 90; }

    // Fed marks: the same place in every tail.
    uint32_t GetFedDays() const { return tail.farm.fedDays; }
    bool WasFedToday() const { return tail.farm.fedToday != 0; }
    void MarkFed() { tail.farm.fedToday = 1; }

    // Dog and horse.
    void SetFedToday(uint8_t v) { tail.dog.fedToday = v; }
    void MarkPetted() { tail.dog.pettedToday = 1; }
    void MarkBrushed() { tail.horse.brushedToday = 1; }
    uint8_t GetScriptFlag() const { return tail.dog.scriptFlag; }
    void SetScriptFlag(uint8_t v) { tail.dog.scriptFlag = v; }
    // True when the state changed.
    bool SetOutingIn() { return SetOuting(tail.dog.outing, kOutingIn); }
    bool SetOutingOut() { return SetOuting(tail.dog.outing, kOutingOut); }
    // On a farm animal this reads its daily int, as the outing commands do.
    int32_t GetOutingState() const { return tail.dog.outing; }

    // Dog.
    int32_t GetBreed() const { return tail.dog.breed; }
    std::string GetFaceIcon() const;
    int32_t GetKindNameId() const;
    int32_t GetFrisbeeRating() const { return tail.dog.frisbeeRating; }
    int32_t GetFrisbeeBest() const { return tail.dog.frisbeeBest; }
    // Indoor point by the live house level; the yard point. Point 0 for an
    // index outside 53..57.
    static MapPixel GetDogHome(int32_t objectIndex);
    static MapPixel GetDogYard(int32_t objectIndex);

    // Horse.
    void SetRidden(uint8_t v) { tail.horse.riddenToday = v; }
    bool WasRidden() const { return tail.horse.riddenToday != 0; }
    std::string GetHorseFace() const;
    int32_t GetHorseNameId() const;

    // Behaviour requests of the map objects: the dog's and the horse's
    // (its timer is kind 2), and a farm animal's (its timer is kind 3).
    BehaviourRequest& PetBehaviour() { return tail.dog.behaviour; }
    const BehaviourRequest& PetBehaviour() const { return tail.dog.behaviour; }
    BehaviourRequest& FarmBehaviour() { return tail.farm.behaviour; }
    const BehaviourRequest& FarmBehaviour() const { return tail.farm.behaviour; }
    void ResetHorseTimer() { tail.horse.behaviour.ResetTimer(2); }
    void ResetFarmTimer() { tail.farm.behaviour.ResetTimer(3); }

    // The pets' behaviour block as their map objects read it, over the
    // fields above: the played-with and called marks of the day are the
    // fed and petted marks, the night mark is the outing state, the pet
    // code the dog's breed (a horse keeps its ridden mark there), and the
    // state, countdown, repath countdown (its low byte the chosen activity
    // while idle) and last target are the behaviour request.
    bool WasPlayedWith() const { return tail.dog.fedToday != 0; }
    void SetPlayedWith() { tail.dog.fedToday = 1; }
    bool WasCalled() const { return tail.dog.pettedToday != 0; }
    void SetCalled() { tail.dog.pettedToday = 1; }
    int32_t GetNightMark() const { return tail.dog.outing; }
    // True when the mark changed.
    bool SetNightMark(int32_t mark) { return SetOuting(tail.dog.outing, mark); }
    int32_t GetPetCode() const { return tail.dog.breed; }
    int32_t GetPetState() const { return tail.dog.behaviour.kind; }
    uint16_t GetPetCountdown() const { return tail.dog.behaviour.GetWord(0); }
    uint16_t GetPetRepath() const { return tail.dog.behaviour.GetWord(1); }
    uint8_t GetPetActivity() const { return tail.dog.behaviour.payload[2]; }
    void SetPetState(int32_t state, uint16_t countdown, uint16_t repath)
    {
        tail.dog.behaviour.kind = state;
        tail.dog.behaviour.SetWord(0, countdown);
        tail.dog.behaviour.SetWord(1, repath);
    }
    void SetPetCountdown(uint16_t frames) { tail.dog.behaviour.SetWord(0, frames); }
    void SetPetRepath(uint16_t frames) { tail.dog.behaviour.SetWord(1, frames); }
    void SetPetActivity(uint8_t activity) { tail.dog.behaviour.payload[2] = activity; }
    MapPixel GetPetTarget() const
    {
        return {static_cast<int16_t>(tail.dog.behaviour.GetWord(2)), static_cast<int16_t>(tail.dog.behaviour.GetWord(3))};
    }
    void SetPetTarget(int16_t x, int16_t y)
    {
        tail.dog.behaviour.SetWord(2, static_cast<uint16_t>(x));
        tail.dog.behaviour.SetWord(3, static_cast<uint16_t>(y));
    }

    // The livestock's behaviour block over the same storage: grazed and
    // milk-ready marks are the fed marks, the weather and treatment flags
    // the health flags, the treatment word health counter B, and state,
    // countdown, second countdown (its low byte the chosen activity while
    // idle), target and repath countdown are the behaviour request and its
    // extra word.
    bool WasGrazed() const { return tail.farm.fedToday != 0; }
    void SetGrazed() { tail.farm.fedToday = 1; }
    bool IsMilkReady() const { return tail.farm.fedYesterday != 0; }
    uint8_t GetWeatherFlag() const { return tail.farm.healthFlagA; }
    uint8_t GetTreatmentFlag() const { return tail.farm.healthFlagB; }
    int32_t GetTreatmentWord() const { return tail.farm.healthCounterB; }
    int32_t GetLivestockState() const { return tail.farm.behaviour.kind; }
    uint16_t GetLivestockCountdown() const { return tail.farm.behaviour.GetWord(0); }
    uint16_t GetSecondCountdown() const { return tail.farm.behaviour.GetWord(1); }
    uint8_t GetLivestockActivity() const { return tail.farm.behaviour.payload[2]; }
    void SetLivestockState(int32_t state, uint16_t countdown, uint16_t second)
    {
        tail.farm.behaviour.kind = state;
        tail.farm.behaviour.SetWord(0, countdown);
        tail.farm.behaviour.SetWord(1, second);
    }
    void SetLivestockActivity(uint8_t activity) { tail.farm.behaviour.payload[2] = activity; }
    MapPixel GetLivestockTarget() const
    {
        return {static_cast<int16_t>(tail.farm.behaviour.GetWord(2)),
                static_cast<int16_t>(tail.farm.behaviour.GetWord(3))};
    }
    void SetLivestockTarget(int16_t x, int16_t y)
    {
        tail.farm.behaviour.SetWord(2, static_cast<uint16_t>(x));
        tail.farm.behaviour.SetWord(3, static_cast<uint16_t>(y));
    }
    // In the startled state the target pair, read as one word, says what
    // the animal flees from: 0 the player.
    int32_t GetFleeMark() const
    {
        return static_cast<int32_t>(uint32_t{tail.farm.behaviour.GetWord(2)} |
                                    uint32_t{tail.farm.behaviour.GetWord(3)} << 16);
    }
    void SetFleeMark(int32_t mark)
    {
        tail.farm.behaviour.SetWord(2, static_cast<uint16_t>(static_cast<uint32_t>(mark)));
        tail.farm.behaviour.SetWord(3, static_cast<uint16_t>(static_cast<uint32_t>(mark) >> 16));
    }
    int32_t GetLivestockRepath() const { return tail.farm.behaviourExtra; }
    void SetLivestockRepath(int32_t frames) { tail.farm.behaviourExtra = frames; }

    // Farm animals.
    bool SetFarmOutingIn() { return SetOuting(tail.farm.outing, kOutingIn); }
    bool SetFarmOutingOut() { return SetOuting(tail.farm.outing, kOutingOut); }
    int32_t GetFarmOutingState() const { return tail.farm.outing; }
    void SetFarmOuting(int32_t mark) { tail.farm.outing = mark; }
    void ClearOutdoorToday() { tail.farm.outdoorToday = 0; }
    void AddOutdoorTime(uint32_t n);
    uint32_t GetOutdoorTime() const { return tail.farm.outdoorToday; }
    uint32_t GetOutdoorTotal() const { return tail.farm.outdoorTotal; }
    bool WasFedYesterday() const { return tail.farm.fedYesterday != 0; }
    bool WasProductTaken() const { return tail.farm.productTaken != 0; }
    static bool HandheldFalse1() { return false; }
    static bool HandheldFalse2() { return false; }
    void ClearHealthFlagA() { tail.farm.healthFlagA = 0; }
    void ClearHealthA()
    {
        tail.farm.healthFlagA = 0;
        tail.farm.healthCounterA = 0;
    }
    void ClearHealthB()
    {
        tail.farm.healthFlagB = 0;
        tail.farm.healthCounterB = 0;
    }
    void SetRest(uint16_t time);
    void ClearRest() { tail.farm.restFlag = 0; }
    // Resting while the flag is set and `time` is below the stored time;
    // the first query at or after it clears the flag.
    bool IsResting(uint16_t time);
    int32_t GetHeartLevel() const;
    int32_t RollProductGrade();
    int32_t GetProductGrade() const { return tail.farm.productGrade; }
    int32_t GetKindA() const { return tail.farm.kindA; }
    int32_t GetKindB() const { return tail.farm.kindB; }
    void SetKindA(int32_t v) { tail.farm.kindA = v; }
    void SetKindB(int32_t v) { tail.farm.kindB = v; }
    // Age + fed days / 2.
    uint32_t GetGrowthValue() const;

    // Pregnancy (rabbit, cow, sheep).
    bool IsPregnant() const { return tail.farm.pregnant != 0; }
    bool IsPregnant2() const { return IsPregnant(); }
    void StartPregnancy();
    void EndPregnancy();
    uint32_t GetPregnancyProgress() const { return tail.farm.pregnancyProgress; }
    // Cow and sheep: up to 30 days; the rabbit's form up to 10.
    uint32_t GetPregnancyDays() const;
    uint32_t GetRabbitPregnancyDays() const;
    int32_t GetBirthEstimate() const;
    int32_t GetCoopBirthEstimate() const;

    // Hen (breed in kind value B).
    bool IsAgeOver6() const { return head.age > 6; }
    bool CanLayEgg() const { return IsAgeOver6() && WasFedYesterday(); }
    int32_t TakeEgg();
    int32_t GetHenBreed() const;

    // Rabbit (wool regrowth in kind value A).
    bool IsGrowthOver14() const { return GetGrowthValue() > 14; }
    bool CanShearRabbit() const;
    bool CanShearRabbit2() const { return CanShearRabbit(); }
    bool IsRabbitWoolGrowing() const { return tail.farm.kindA != 0; }
    int32_t TakeRabbitWool();

    // Cow (breed in kind value A).
    int32_t GetGrowthStage() const;
    bool CanMilk() const;
    bool IsMilkingAge() const;
    int32_t TakeMilk();
    int32_t GetCowBreed() const;

    // Sheep (breed in kind value A, wool regrowth in kind value B).
    bool IsGrowthAtLeast20() const { return GetGrowthValue() >= 20; }
    bool CanShearSheep() const;
    bool CanShearSheep2() const { return CanShearSheep(); }
    bool IsSheepWoolGrowing() const { return tail.farm.kindB != 0; }
    int32_t TakeSheepWool();

    // Faces and kind names: hen by age, rabbit by growth, cow by stage,
    // sheep by adulthood.
    std::string GetAgeFaceIcon() const;
    int32_t GetAgeNameId() const;
    std::string GetGrownFaceIcon() const;
    int32_t GetGrownNameId() const;
    std::string GetStageFaceIcon() const;
    int32_t GetStageNameId() const;
    std::string GetAdultFaceIcon() const;
    int32_t GetAdultNameId() const;

    // Stall points by the live coop or barn level; point 0 for an index
    // outside the points of that level.
    static MapPixel GetCoopStallPoint(int32_t objectIndex);
    static MapPixel GetBarnStallPoint(int32_t objectIndex);

    // Day steps.
    void AdvanceDay();
    void DogDayStep(int32_t weather);
    void HorseDayStep(int32_t weather);
    void FarmAnimalDayStep();
    void CoopAnimalDayStep();
    void BarnAnimalDayStep();
    void HenDayStep() { CoopAnimalDayStep(); }
    void RabbitDayStep();
    void CowDayStep() { BarnAnimalDayStep(); }
    void SheepDayStep();

    // Copies between records; the containers copy the kind values.
    void CopyHead(const AnimalRecord& from);
    void CopyFarmAnimal(const AnimalRecord& from);
    void CopyPregnancy(const AnimalRecord& from);

private:
    static bool SetOuting(int32_t& field, int32_t value)
    {
        const bool changed = field != value;
        field = value;
        return changed;
    }
    void PregnancyDay(uint32_t fedStep, uint32_t maxFedDays);
};

static_assert(std::is_trivially_copyable_v<AnimalRecord>);
static_assert(std::is_standard_layout_v<AnimalRecord>);
static_assert(offsetof(AnimalRecord, head.name) == 20);
static_assert(offsetof(AnimalRecord, head.name.wide) == 152);
static_assert(offsetof(AnimalRecord, head.age) == 412);
static_assert(offsetof(AnimalRecord, head.prize) == 416);
static_assert(offsetof(AnimalRecord, head.talkedToday) == 417);
static_assert(offsetof(AnimalRecord, head.scriptMark) == 418);
static_assert(offsetof(AnimalRecord, head.affection) == 420);
static_assert(offsetof(AnimalRecord, head.generation) == 424);
static_assert(offsetof(AnimalRecord, tail.dog.fedDays) == 428);
static_assert(offsetof(AnimalRecord, tail.dog.fedToday) == 432);
static_assert(offsetof(AnimalRecord, tail.dog.breed) == 440);
// The pets' and the livestock's behaviour blocks share this storage.
static_assert(offsetof(AnimalRecord, tail.dog.behaviour) == offsetof(AnimalRecord, tail.horse.behaviour));
static_assert(offsetof(AnimalRecord, tail.dog.behaviour) == offsetof(AnimalRecord, tail.farm.healthCounterB));
static_assert(offsetof(AnimalRecord, tail.horse.riddenToday) == offsetof(AnimalRecord, tail.dog.breed));
static_assert(offsetof(AnimalRecord, tail.farm.pregnant) == 472);
static_assert(offsetof(AnimalRecord, tail.farm.pregnancyProgress) == 476);
static_assert(offsetof(AnimalRecord, tail.farm.kindA) == 500);
static_assert(offsetof(AnimalRecord, tail.farm.kindB) == 504);
static_assert(offsetof(AnimalRecord, tail) + sizeof(DogTail) == AnimalRecord::kDogWordCount * 4);
static_assert(offsetof(AnimalRecord, tail) + sizeof(HorseTail) == AnimalRecord::kHorseWordCount * 4);
static_assert(sizeof(AnimalRecord) == AnimalRecord::kWordCount * 4);

} // namespace FARMMAIN
