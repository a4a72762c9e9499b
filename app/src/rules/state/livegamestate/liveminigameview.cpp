// LiveGameStateView as the MinigameView: the minigames' scores, the medals and the horse race.
#include "rules/state/livegamestateview.h"

#include "rules/map/farmmapmanager.h"
#include "rules/state/horseracefield.h"
#include "rules/state/livegame.h"

namespace FARMMAIN {

namespace {

// Maps the view's flag to its index in raceFlags. Anything other than Started lands on the
// special-won entry, so a new enum value needs its own case here. The third index used in this
// file, kRaceFlagSpecial, is not reachable this way; GetHorseRaceDay reads it directly.
int RaceFlagIndex(GameStateView::HorseRaceFlag flag)
{
    return flag == GameStateView::HorseRaceFlag::Started ? kRaceFlagStarted : kRaceFlagSpecialWon;
}

} // namespace

// Reports the hen in the coop's away slot. Callers should test present before using the name,
// affection or breed, as those keep their defaults when no hen is found.
GameStateView::BattleHen LiveGameStateView::GetBattleHen() const
{
    BattleHen out;
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    // The slot is filled in before the hen is looked up, so a result can carry a slot number and
    // still have present false.
    out.slot = data->farm.coop.GetAwaySlot();
    // A negative slot means no hen is away, and GetHen is not called for it.
    if (const AnimalRecord* hen = out.slot >= 0 ? data->farm.coop.GetHen(out.slot) : nullptr) {
        out.present = true;
        out.name = hen->GetName();
        out.affection = hen->GetAffection();
        out.breed = hen->GetHenBreed();
    }
    return out;
}

// Only ever sets the mark to 1. A negative slot, such as the one GetBattleHen may report, is
// ignored, so its result can be passed straight in.
void LiveGameStateView::SetHenPrize(int32_t slot)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || slot < 0) return;
    if (AnimalRecord* hen = data->farm.coop.GetHen(slot)) hen->SetPrize(1);
}

// With no live game the best is 0, which a caller can't tell apart from a stored score of 0.
uint32_t LiveGameStateView::GetMinigameBest(int32_t game) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->GetMinigameBest(game) : 0;
}

int32_t LiveGameStateView::GetMinigameHolder(int32_t game) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->GetMinigameValue(game) : 0;
}

// Each game has its own offer method on the live data, and that method's answer is passed back as
// it is. An unlisted game or a missing live game gives false and stores nothing. The dwarf goes
// along with the score so that both reach the record in one call.
bool LiveGameStateView::OfferMinigameScore(int32_t game, uint32_t score, int32_t dwarf)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    switch (game) {
    case kScoreDwarfHarvest: return data->OfferHarvestScore(score, dwarf);
    case kScoreDwarfBreeding: return data->OfferBreedingScore(score, dwarf);
    case kScoreDwarfWatering: return data->OfferWateringScore(score, dwarf);
    default: return false;
    }
}

// The entry here indexes the list behind GetAnimalListEntry, whereas GetFrisbeeDog looks its entry
// up in dogs. Don't swap the two kinds of index without checking that they agree.
std::optional<GameStateView::DogFrisbee> LiveGameStateView::GetDogFrisbee(int32_t entry) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* dog = data != nullptr ? data->GetAnimalListEntry(entry) : nullptr;
    if (dog == nullptr) return std::nullopt;
    return DogFrisbee{static_cast<uint32_t>(dog->GetFrisbeeBest()), dog->GetFaceIcon()};
}

// Looks the dog up the same way as GetDogFrisbee, so one entry number serves both calls. An entry
// with no record gives nullopt and not a code of 0.
std::optional<int32_t> LiveGameStateView::GetDogCharaCode(int32_t entry) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* dog = data != nullptr ? data->GetAnimalListEntry(entry) : nullptr;
    if (dog == nullptr) return std::nullopt;
    return dog->GetPetCode();
}

// The index belongs to dogs, the same container that GetFrisbeeDog, SetFrisbeeDog and
// SetDogAwardFlag use. It is -1 when there is no live game.
int32_t LiveGameStateView::GetChosenDogEntry() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->dogs.GetChosenIndex() : -1;
}

std::optional<GameStateView::FrisbeeDog> LiveGameStateView::GetFrisbeeDog(int32_t entry) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* dog = data != nullptr ? data->dogs.GetEntry(entry) : nullptr;
    if (dog == nullptr) return std::nullopt;
    FrisbeeDog out;
    out.charaCode = dog->GetPetCode();
    out.name = dog->GetName();
    out.best = dog->tail.dog.frisbeeBest;
    out.throwsToday = dog->tail.dog.frisbeeThrowsToday;
    out.level = dog->tail.dog.frisbeeRating;
    // Affection is unsigned in the record and signed in the view, so it is capped before the cast.
    // A stored 3000000000 comes out as 2147483647 and not as a negative number.
    out.affection = static_cast<int32_t>(std::min<uint32_t>(dog->GetAffection(), INT32_MAX));
    return out;
}

// Writes back the three values that GetFrisbeeDog reads. They replace the stored ones without any
// comparison, so a best of 30 overwrites a best of 50; the caller has to pass the higher one. Mind
// the argument order: level, throws, best.
void LiveGameStateView::SetFrisbeeDog(int32_t entry, int32_t level, int32_t throwsToday, int32_t best)
{
    FarmMainData* data = GetLiveFarmMainData();
    AnimalRecord* dog = data != nullptr ? data->dogs.GetEntry(entry) : nullptr;
    if (dog == nullptr) return;
    dog->tail.dog.frisbeeRating = level;
    dog->tail.dog.frisbeeThrowsToday = throwsToday;
    dog->tail.dog.frisbeeBest = best;
}

// Marks the prize on the dog's record with the same SetPrize(1) that the hen and the horse get. An
// entry without a dog changes nothing.
void LiveGameStateView::SetDogAwardFlag(int32_t entry)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (AnimalRecord* dog = data != nullptr ? data->dogs.GetEntry(entry) : nullptr) dog->SetPrize(1);
}

GameStateView::FrisbeeRivalRow LiveGameStateView::GetFrisbeeRival(int32_t place) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    FrisbeeRival r;
    // The namespace prefix is required: inside this method the plain name finds the member, which
    // hides the free function.
    FARMMAIN::GetFrisbeeRival(data->frisbeeRivals, r, place);
    return {r.id, r.score};
}

void LiveGameStateView::SetFrisbeeRival(int32_t place, const FrisbeeRivalRow& row)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return;
    // Both values are cut to the range of the stored row before they are narrowed. A score of
    // 40000 is stored as 32767, and an id below 0 as 0. Without the clamp the casts would wrap
    // them into unrelated values.
    const FrisbeeRival r{static_cast<uint8_t>(std::clamp(row.id, 0, kFrisbeeRivalDogs)),
                         static_cast<int16_t>(std::clamp<int32_t>(row.score, INT16_MIN, INT16_MAX))};
    FARMMAIN::SetFrisbeeRival(data->frisbeeRivals, r, place);
}

// Finds the face for a kind of dog that need not exist on the farm. A zeroed scratch record gets
// just its breed set and is asked for its icon, so the live data is neither read nor needed.
std::string LiveGameStateView::GetDogKindFace(int32_t kind) const
{
    AnimalRecord dog{};
    dog.tail.dog.breed = kind;
    return dog.GetFaceIcon();
}

int32_t LiveGameStateView::GetHorseRaceMedals() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? FARMMAIN::GetHorseRaceMedals(*data) : 0;
}

void LiveGameStateView::SetHorseRaceMedals(int32_t medals)
{
    // Cuts the total to between 0 and kHorseRaceMaxMedals, so a purchase that goes below zero
    // leaves 0 medals.
    if (FarmMainData* data = GetLiveFarmMainData()) data->medalCount = std::clamp(medals, 0, kHorseRaceMaxMedals);
}

bool LiveGameStateView::GetMedalPrizeMark(MedalPrizeMark mark) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    // Any mark other than Prize405 is read from the 308 flag, and SetMedalPrizeMark chooses in the
    // same way. The two conditions must stay alike.
    return (mark == MedalPrizeMark::Prize405 ? data->MedalPrize405Flag : data->MedalPrize308Flag) != 0;
}

// The conditional picks the field itself, not its value, so the assignment writes to the chosen
// flag. The mark can be set here but not cleared.
void LiveGameStateView::SetMedalPrizeMark(MedalPrizeMark mark)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return;
    (mark == MedalPrizeMark::Prize405 ? data->MedalPrize405Flag : data->MedalPrize308Flag) = 1;
}

GameStateView::HorseRaceDayView LiveGameStateView::GetHorseRaceDay() const
{
    HorseRaceDayView out;
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    out.over = IsHorseRaceDayOver(*data);
    out.raceIndex = data->horseRaceValue;
    out.special = data->raceFlags[kRaceFlagSpecial] != 0;
    // The view's runner count drives the loop, so raceEntries must hold at least that many
    // entries. Runner i is entry i, and the four fields are copied by position.
    for (size_t i = 0; i < out.runners.size(); ++i) {
        const FarmMainData::HorseRaceEntry& e = data->raceEntries[i];
        out.runners[i] = {e.a, e.b, e.c, e.d};
    }
    return out;
}

// Builds the field of runners in the live data; GetHorseRaceDay then reads the result from there.
// Without a live game nothing is made.
void LiveGameStateView::MakeHorseRaceDay(bool special, int32_t selector)
{
    if (FarmMainData* data = GetLiveFarmMainData()) MakeHorseRaceField(*data, special, selector);
}

void LiveGameStateView::StartNextHorseRace(int32_t selector)
{
    // The prefix selects the free function. Without it the call would look for a member that takes
    // the live data as well.
    if (FarmMainData* data = GetLiveFarmMainData()) FARMMAIN::StartNextHorseRace(*data, selector);
}

bool LiveGameStateView::GetHorseRaceFlag(HorseRaceFlag flag) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->raceFlags[size_t(RaceFlagIndex(flag))] != 0;
}

void LiveGameStateView::SetHorseRaceFlag(HorseRaceFlag flag, bool on)
{
    // Stores exactly 1 or 0, while GetHorseRaceFlag accepts any nonzero value as set.
    if (FarmMainData* data = GetLiveFarmMainData()) data->raceFlags[size_t(RaceFlagIndex(flag))] = on ? 1 : 0;
}

// A missing live game and a farm without a horse look the same to the caller: present stays false
// and the other fields keep their defaults.
GameStateView::RaceHorseView LiveGameStateView::GetRaceHorse() const
{
    RaceHorseView out;
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* horse = data != nullptr ? data->farm.GetHorse() : nullptr;
    if (horse == nullptr) return out;
    out.present = true;
    out.fedDays = horse->GetFedDays();
    out.affection = horse->GetAffection();
    out.name = horse->GetName();
    return out;
}

void LiveGameStateView::SetRaceHorsePrize()
{
    FarmMainData* data = GetLiveFarmMainData();
    if (AnimalRecord* horse = data != nullptr ? data->farm.GetHorse() : nullptr) horse->SetPrize(1);
}

} // namespace FARMMAIN
