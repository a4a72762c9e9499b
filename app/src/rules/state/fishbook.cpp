// The fish book: recording catches, counts, kinds caught and catch names.
#include "rules/state/fishbook.h"

#include <algorithm>
#include <cstdio>

#include "game/talk/cmessage.h"
#include "rules/state/achievements.h"

namespace FARMMAIN {

namespace {

constexpr int kAchieveTenKinds = 9;
constexpr int kAchieveFiftyKinds = 10;
constexpr int kAchieveAllCaught = 11;

bool Valid(int32_t i) { return i >= 0 && i < kCatchCount; }
bool FoundSomewhere(int32_t i) { return i != 54 && i != 65; }


} // namespace

uint32_t FishBook::GetRecordA(int32_t i) const { return Valid(i) ? entries[static_cast<std::size_t>(i)].count : 0; }

uint32_t FishBook::GetRecordB(int32_t i) const { return Valid(i) ? entries[static_cast<std::size_t>(i)].biggest : 0; }

bool FishBook::Record(int32_t i, uint32_t size)
{
    if (!Valid(i)) {
        return false;
    }
    FishBookEntry& e = entries[static_cast<std::size_t>(i)];
    // The count stops at kCountLimit instead of wrapping, while the size is still compared below,
    // so a full entry can take a new biggest.
    if (e.count < kCountLimit) {
        ++e.count;
    }
    // Strictly greater: repeating the biggest size returns false, as does a catch of size 0, while
    // a first catch of any larger size returns true.
    const bool bigger = size > e.biggest;
    if (bigger) {
        e.biggest = size;
    }
    // Counted after the increment above, so the catch that brings the tenth kind reaches the first
    // threshold in the same call.
    const int32_t kinds = KindsCaught();
    if (kinds >= 10) {
        Achievements::UnlockOnce(kAchieveTenKinds);
    }
    if (kinds >= 50) {
        Achievements::UnlockOnce(kAchieveFiftyKinds);
    }
    if (AllCaught()) {
        Achievements::UnlockOnce(kAchieveAllCaught);
    }
    return bigger;
}

bool FishBook::AllCaught() const
{
    // With 54 and 65 left out, 57 of these 59 indexes need a count; finds and junk play no part.
    for (int32_t i = kFirstFish; i < kCatchCount; ++i) {
        if (FoundSomewhere(i) && entries[static_cast<std::size_t>(i)].count == 0) {
            return false;
        }
    }
    return true;
}

uint32_t FishBook::TotalCount() const
{
    // 59 counts of up to 1,000,000,000 can overflow 32 bits, so the sum is kept in 64 and capped
    // before the cast.
    uint64_t sum = 0;
    for (int32_t i = kFirstFish; i < kCatchCount; ++i) {
        sum += entries[static_cast<std::size_t>(i)].count;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(sum, kCountLimit));
}

int32_t FishBook::KindsCaught() const
{
    int32_t n = 0;
    for (int32_t i = kFirstFish; i < kCatchCount; ++i) {
        n += entries[static_cast<std::size_t>(i)].count != 0 ? 1 : 0;
    }
    return n;
}

// Ids rise by 2 per index inside a range, but the ranges do not follow index order: 52 gives
// 29000802, 53 jumps to 29000816, and 59..64 fill the gap with 29000804..29000814.
int32_t FishBook::GetNameMessageId(int32_t i)
{
    static constexpr int32_t kFirstEight[] = {29000962, 29000964, 30000012, 29000958,
                                              29000966, 29000954, 29000970, 29000968};
    if (i >= 0 && i < kFirstFish) {
        return kFirstEight[i];
    }
    if (i >= kFirstFish && i <= 52) {
        return 29000714 + 2 * (i - kFirstFish);
    }
    if (i >= 53 && i <= 58) {
        return 29000816 + 2 * (i - 53);
    }
    if (i >= kFirstLegendary && i <= 64) {
        return 29000804 + 2 * (i - kFirstLegendary);
    }
    if (i == 65) {
        return 29000828;
    }
    if (i == 66) {
        return 29000830;
    }
    return -1;
}

std::u16string FishBook::GetName(int32_t i)
{
    const int32_t id = GetNameMessageId(i);
    CMessage* store = CMessage::GetInstance();
    // The negative id is tested before the casts, which would turn -1 into a huge unsigned id.
    if (id < 0 || store == nullptr || !store->IsReady(static_cast<uint32_t>(id))) {
        return {};
    }
    return store->GetText(static_cast<uint32_t>(id));
}

std::string FishBook::GetIcon(int32_t i)
{
    if (!Valid(i)) {
        return {};
    }
    // The two groups of icons are stored the other way round.
    int32_t n = i;
    // The shifts by 6 swap the groups: 53 reads fish_059_00 and 59 reads fish_053_00, while 65 and
    // 66 keep their own numbers.
    if (i >= 53 && i <= 58) {
        n = i + 6;
    } else if (i >= kFirstLegendary && i <= 64) {
        n = i - 6;
    }
    char text[16];
    std::snprintf(text, sizeof text, "fish_%03d_00", static_cast<int>(n));
    return text;
}

} // namespace FARMMAIN
