// The game record's accessors: the animal list, learned recipes, doors, story flags, minigames.
#include "rules/state/farmmaindata.h"

#include <algorithm>
#include <cstddef>

#include "game/field/cbgmodel.h"
#include "game/field/ctaskbg.h"
#include "storage/playdata/cplaydata.h"

namespace FARMMAIN {

namespace {

// Record i sits at byte 5 + i of the 26, so record 0 is byte 5 and the all-records flag (20) is
// byte 25, the last one.
constexpr std::size_t kRecordUnlockOffset = 5;

bool IsGame(int game) { return game >= 0 && game < 3; }

bool IsRecordIndex(int i) { return i >= 0 && i <= FarmMainData::kAllRecordsFlag; }

} // namespace

const AnimalRecord* FarmMainData::GetAnimalListEntry(int i) const
{
    // House levels above 2 count as 2: level 0 opens one entry, level 1 three, level 2 and up
    // five.
    const int level = std::min<int>(farm.house.GetLevel(), 2);
    if (i < 0 || i >= 2 * level + 1 || i >= LevelledList::kEntryCount) {
        return nullptr;
    }
    const DogEntry& entry = dogs.entries[static_cast<std::size_t>(i)];
    return entry.present != 0 ? &entry.dog : nullptr;
}

AnimalRecord* FarmMainData::GetAnimalListEntry(int i)
{
    // The cast to const picks the const overload; without it this method would call itself without
    // end.
    return const_cast<AnimalRecord*>(static_cast<const FarmMainData*>(this)->GetAnimalListEntry(i));
}

int32_t FarmMainData::GetLearnedRecipeRow(int n)
{
    // The rows come from the play data and not from a game record, so -1 also means that there is
    // no play data.
    CPlaydata* playdata = GetPlaydata();
    return playdata != nullptr ? playdata->FindLearnedRecipeRow(n) : -1;
}

void FarmMainData::OpenDoor(int i)
{
    // The mask is kept even when no background task or model exists to show the door.
    if (i >= 0 && i < kDoorCount) doorMask = uint16_t(doorMask | (1u << i));
    if (CTaskBG* bg = CTaskBG::GetInstance()) {
        if (CBgModel* model = bg->GetBgModel()) model->SetDoorOpen(i, true);
    }
}

void FarmMainData::CloseDoor(int i)
{
    if (i >= 0 && i < kDoorCount) doorMask = uint16_t(doorMask & ~(1u << i));
    if (CTaskBG* bg = CTaskBG::GetInstance()) {
        if (CBgModel* model = bg->GetBgModel()) model->SetDoorOpen(i, false);
    }
}

void FarmMainData::SetStoryFlag(int i)
{
    if (i >= 0 && i < static_cast<int>(storyFlags.size())) {
        storyFlags[static_cast<std::size_t>(i)] = 1;
    }
}

uint32_t FarmMainData::GetMinigameBest(int game) const
{
    return IsGame(game) ? minigameBest[static_cast<std::size_t>(game)] : 0;
}

int32_t FarmMainData::GetMinigameValue(int game) const
{
    return IsGame(game) ? minigameValue[static_cast<std::size_t>(game)] : 0;
}

bool FarmMainData::OfferScore(int game, uint32_t score, int32_t value)
{
    // No range check here: `game` must be 0..2, which the three public Offer calls guarantee by
    // passing constants.
    const std::size_t g = static_cast<std::size_t>(game);
    score = std::min<uint32_t>(score, kMaxScore);
    // A tie is no new best. After a stored 99 nothing replaces the entry: 150 is clamped to 99,
    // and 99 <= 99 returns false with the old value kept.
    if (score <= minigameBest[g]) {
        return false;
    }
    minigameBest[g] = score;
    minigameValue[g] = value;
    return true;
}

uint8_t FarmMainData::GetRecordUnlock(int i) const
{
    return IsRecordIndex(i) ? recordUnlock[kRecordUnlockOffset + static_cast<std::size_t>(i)] : 0;
}

void FarmMainData::SetRecordUnlock(int i, uint8_t value)
{
    if (IsRecordIndex(i)) {
        recordUnlock[kRecordUnlockOffset + static_cast<std::size_t>(i)] = value;
    }
}

} // namespace FARMMAIN
