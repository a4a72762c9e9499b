#include "rules/state/farmmaindata.h"

#include <algorithm>
#include <cstddef>

namespace FARMMAIN {

namespace {

constexpr std::size_t kRecordUnlockOffset = 5;

bool IsGame(int game) { return game >= 0 && game < 3; }

bool IsRecordIndex(int i) { return i >= 0 && i <= FarmMainData::kAllRecordsFlag; }

} // namespace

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
    const std::size_t g = static_cast<std::size_t>(game);
    score = std::min<uint32_t>(score, kMaxScore);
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
