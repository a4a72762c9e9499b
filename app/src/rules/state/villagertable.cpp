// The villager records: friendship, talks and gifts, candidates, smith, carpenter and dwarfs.
#include "rules/state/villagertable.h"

#include <algorithm>
#include <cstdio>

#include "rules/runtime/crand.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/rulesmode.h"
#include "rules/state/villagerschedule.h"
#include "sys/string/messagetext.h"
#include "sys/string/strconv.h"

namespace FARMMAIN {

namespace {

// Script variable that Talk raises by one on the first talk of a day with the partner; 957 below
// does the same for gifts. Scripts address these by number, so the values are fixed.
constexpr uint32_t kPartnerTalkVar = 956;
constexpr uint32_t kPartnerGiftVar = 957;
// A new child's name until the player gives one.
constexpr char16_t kChildPlaceholderName[] = u"Child";

// A signed change held to 0..cap: villager points also fall, unlike the
// money and item-log adds.
uint32_t AddClamped(uint32_t value, int64_t delta, uint32_t cap)
{
    // The sum is taken in 64 bits so that neither a large delta nor a negative one can wrap the
    // unsigned value. With value 10 and delta -25 the sum is -15 and the result 0.
    const int64_t sum = int64_t{value} + delta;
    return static_cast<uint32_t>(std::clamp<int64_t>(sum, 0, cap));
}

// Returns 0 while there is no live game. Talk and Gift treat partner id 0 as "no partner", so they
// still update the record but leave the script counters alone.
int32_t LivePartner()
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data ? data->villagers.FindPartnerOverStage8() : 0;
}

MapLocation At(int32_t map, float x, float y, int32_t dir = 0) { return MapLocation{map, x, y, dir}; }

// The cast comes before the remainder, so the result stays in 0..99 whatever the sign of the
// number drawn.
uint32_t RuntimeRandPercent() { return static_cast<uint32_t>(RuntimeRand()) % 100u; }

} // namespace

bool IsCandidateId(int32_t id)
{
    return std::find(kCandidateIds.begin(), kCandidateIds.end(), id) != kCandidateIds.end();
}

// --- VillagerRecord ---------------------------------------------------------

void VillagerRecord::AddFriendship(int32_t n)
{
    // The bonus applies to gains, not losses, and its fraction is cut off: under eased rules 10
    // becomes 12, but 4 becomes 4.8 and then 4 again. The product is kept in 64 bits because 1.2
    // times a large int32_t no longer fits in 32.
    int64_t delta = n;
    if (n > 0 && IsEasedRules()) {
        delta = static_cast<int64_t>(static_cast<double>(n) * 1.2);
    }
    friendship = AddClamped(friendship, delta, kMaxFriendship);
}

// Goes through AddFriendship so that the clamp and the eased bonus live in one place. A call with
// -10 under eased rules adds 12.
void VillagerRecord::SubtractFriendship(int32_t n)
{
    // A negative loss is a gain and earns the bonus; INT32_MIN has no
    // negation, so it counts as the largest loss.
    AddFriendship(n == INT32_MIN ? INT32_MAX : -n);
}

// One heart per 25 points, held to 10. The test starts at 275 because 250..274 already divides to
// 10, while 275 would give 11.
uint32_t VillagerRecord::GetHearts() const { return friendship >= 275 ? 10 : friendship / 25; }

void VillagerRecord::Talk(int32_t partnerId)
{
    // The first talk ever just sets met. It leaves talkedToday at 0, so it raises no partner
    // counter and earns no friendship in that night's DailyUpdate.
    if (met != 0) {
        // Must be tested before talkedToday is set below, since that flag is what limits the
        // counter to one step a day. The check for 0 keeps "no partner" from matching a record
        // whose id is 0.
        if (talkedToday == 0 && partnerId != 0 && partnerId == villagerId) {
            SetScriptVar(kPartnerTalkVar, GetScriptVar(kPartnerTalkVar) + 1);
        }
        talkedToday = 1;
        talkMark = 1;
    } else {
        met = 1;
    }
    noContactDays = 0;
}

void VillagerRecord::Gift(int32_t partnerId)
{
    // Same once-a-day rule as in Talk, with giftedToday as the guard. Unlike Talk, a gift counts
    // as contact even when the villager has not been met.
    if (giftedToday == 0 && partnerId != 0 && partnerId == villagerId) {
        SetScriptVar(kPartnerGiftVar, GetScriptVar(kPartnerGiftVar) + 1);
    }
    giftedToday = 1;
    noContactDays = 0;
}

void VillagerRecord::Talk() { Talk(LivePartner()); }
void VillagerRecord::Gift() { Gift(LivePartner()); }

// Settles the day from the flags that Talk and Gift set, then clears them, so it must run once per
// day. The caller supplies the roll r; a value below 10 costs a neglected villager one point.
void VillagerRecord::DailyUpdate(uint32_t r)
{
    if (talkedToday == 0 && giftedToday == 0) {
        if (noContactDays < kMaxNoContactDays) {
            ++noContactDays;
        }
        // Friendship is unsigned, so the test against 0 prevents a wrap to a huge value.
        if (r < 10 && friendship > 0) {
            --friendship;
        }
    } else {
        noContactDays = 0;
        // A gift without a talk resets the neglect count but adds no point here; the daily point
        // belongs to talking.
        if (talkedToday != 0 && friendship < kMaxFriendship) {
            ++friendship;
        }
    }
    ClearDailyFlags();
}

void VillagerRecord::ClearDailyFlags()
{
    talkedToday = 0;
    talkMark = 0;
    giftedToday = 0;
}

// --- RelationRecord ---------------------------------------------------------

void RelationRecord::AddPoints(int32_t n) { points = AddClamped(points, n, kMaxPoints); }
// The loss is widened before it is negated, so even INT32_MIN has a valid opposite.
void RelationRecord::SubtractPoints(int32_t n) { points = AddClamped(points, -int64_t{n}, kMaxPoints); }

// One level per 10000 points, from 0 to 6: 59999 gives 5, and 60000 or more gives 6.
uint32_t RelationRecord::GetHeartLevel() const
{
    const uint32_t level = points / 10000;
    return level > 6 ? 6 : level;
}

// The day count restarts only when the stage really rises. At the top stage a further call changes
// nothing, so the days since the last rise keep counting.
void RelationRecord::RaiseStage()
{
    if (stage < kMaxStage) {
        ++stage;
        daysSinceStage = 0;
    }
}

void RelationRecord::RaiseStageB()
{
    if (stageB < kMaxStageB) {
        ++stageB;
        daysSinceStageB = 0;
    }
}

void RelationRecord::CountMilestone()
{
    if (milestones < kMaxMilestones) {
        ++milestones;
    }
}

// True when no rival's event stands at state 2. The record's own variable is left out of the test,
// so a candidate's own running event does not block courting. An id outside kOwners always gets
// false.
bool RelationRecord::IsFreeToCourt() const
{
    struct Owner {
        int32_t id;
        uint32_t var;
    };
    // Each courtable candidate's own event-state variable.
    static constexpr std::array<Owner, 12> kOwners{{{2, 108},
                                                     {3, 120},
                                                     {7, 182},
                                                     {12, 170},
                                                     {19, 95},
                                                     {20, 206},
                                                     {21, 193},
                                                     {23, 159},
                                                     {25, 146},
                                                     {26, 133},
                                                     {37, 231},
                                                     {38, 217}}};
    // The spirits' and traders' events.
    static constexpr std::array<uint32_t, 4> kOtherVars{578, 589, 600, 611};
    const auto self = std::find_if(kOwners.begin(), kOwners.end(), [&](const Owner& o) { return o.id == villagerId; });
    if (self == kOwners.end()) {
        return false;
    }
    for (const Owner& o : kOwners) {
        if (o.id != villagerId && GetScriptVar(o.var) == 2) {
            return false;
        }
    }
    // These four belong to no id in the table, so none of them is exempt for any candidate.
    for (uint32_t var : kOtherVars) {
        if (GetScriptVar(var) == 2) {
            return false;
        }
    }
    return true;
}

void RelationRecord::DailyUpdate(bool hasPartner, uint32_t r)
{
    // Has to come before the base update, which clears talkedToday.
    if (talkedToday != 0) {
        AddPoints(200);
    }
    VillagerRecord::DailyUpdate(r);
    // Read after the base update, where a nonzero count means there was no contact today. It uses
    // the same r, so the day that costs a friendship point also costs 200 relation points.
    if (noContactDays != 0 && r < 10) {
        SubtractPoints(200);
    }
    // With a partner, a candidate below the top stage loses 100 points a day, so a day with a talk
    // nets 200 - 100 = 100. At the top stage nothing is lost until the fifth day without contact;
    // from then on a fresh roll, drawn only in that case, takes 1000 points on a result below 10.
    if (hasPartner) {
        if (stage < kMaxStage) {
            SubtractPoints(100);
        } else if (noContactDays >= 5 && RuntimeRandPercent() < 10) {
            SubtractPoints(1000);
        }
    }
    if (daysSinceStage < kMaxStageDays) {
        ++daysSinceStage;
    }
    if (daysSinceStageB < kMaxStageDays) {
        ++daysSinceStageB;
    }
}

// --- Job records ------------------------------------------------------------

void SmithOrder::Place(int32_t o, int32_t days)
{
    order = o;
    daysLeft = days;
}

// The finished flags share their index with kTopOrders. The match has to be made before order is
// reset; an order that is not in the list is simply closed.
void SmithOrder::Finish()
{
    for (std::size_t i = 0; i < kTopOrders.size(); ++i) {
        if (kTopOrders[i] == order) {
            finished[i] = 1;
        }
    }
    order = 0;
    daysLeft = 0;
}

bool SmithOrder::AllTopDone() const
{
    return std::all_of(finished.begin(), finished.end(), [](int32_t f) { return f != 0; });
}

void BuildingJob::Order(int32_t j, int32_t days)
{
    job = j;
    daysLeft = days;
    orderedToday = 1;
    atWork = 0;
}

// Resets job and atWork alone; daysLeft and orderedToday keep their values.
void BuildingJob::Clear()
{
    job = 0;
    atWork = 0;
}

// Derives atWork afresh from the carpenter's current map, so location and scheduleVariant must
// already be set for the day.
void BuildingJob::CheckAtWork()
{
    const int32_t map = location.mapId;
    atWork = (map == 2 || map == 7 || map == 18 || map == 30 || map == 38) ? 1 : 0;
    // Until his day plans come from data the carpenter has no stops and is
    // kept off the maps; a day his plan gives a job variant counts as at
    // work, so a job still runs on its day count.
    const VillagerSchedule* plan = Villagers::GetSchedule(kCarpenterId);
    // Applies when the plan exists but has no variant table. Without a plan, the map test above
    // decides alone.
    if (plan && plan->variants == nullptr && scheduleVariant >= kFirstJobVariant && scheduleVariant <= kLastJobVariant) {
        atWork = 1;
    }
}

// A slot is open when it lies below slotCount and its bit is still clear. With slotCount 3 and
// slotBits 0b010, slots 0 and 2 are open.
bool TenSlots::IsOpen(int i) const
{
    return i >= 0 && i < slotCount && ((slotBits >> i) & 1u) == 0;
}

void TenSlots::Mark(int i)
{
    // The limit is the 16 bits of slotBits, not slotCount, so a slot can be marked before Add has
    // made it available.
    if (i >= 0 && i < 16) {
        slotBits = static_cast<uint16_t>(slotBits | (1u << i));
    }
}

// Raises the number of usable slots by one and returns false, changing nothing, once kMaxSlots is
// reached.
bool TenSlots::Add()
{
    if (slotCount >= kMaxSlots) {
        return false;
    }
    ++slotCount;
    return true;
}

// --- Dwarfs -----------------------------------------------------------------

uint8_t DwarfRecord::GetFlagByte(int i) const { return i >= 0 && i < 3 ? skills[static_cast<std::size_t>(i)] : 0; }

uint8_t DwarfRecord::GetCounterByte(int i) const
{
    return i >= 0 && i < 3 ? counters[static_cast<std::size_t>(i)] : 0;
}

// Held to 0..255 before the narrowing cast, so a skill byte never wraps: 2 minus 4 gives 0. An
// index outside 0..2 is ignored.
void DwarfRecord::AddSkill(int i, int32_t n)
{
    if (i < 0 || i > 2) {
        return;
    }
    uint8_t& skill = skills[static_cast<std::size_t>(i)];
    skill = static_cast<uint8_t>(AddClamped(skill, n, 255));
}

void DwarfRecord::SetSkill(int i, uint8_t n)
{
    if (i >= 0 && i <= 2) {
        skills[static_cast<std::size_t>(i)] = n;
    }
}

// Friendship and workedToday change even when the work fails or the index is out of range; only
// the skill part needs a valid index.
void DwarfRecord::Work(int i, bool success)
{
    workedToday = 1;
    if (i >= 0 && i <= 2) {
        uint8_t& counter = counters[static_cast<std::size_t>(i)];
        if (success && counter != kMaxCounter) {
            ++counter;
        }
        // The step grows with the successes counted so far, and this one is already included: a
        // success at counter 5 makes it 6 and adds 2. A failure leaves the counter alone and takes
        // the same step away, so practised dwarfs also lose more.
        const int32_t step = counter <= 5 ? 1 : counter <= 10 ? 2 : counter <= 16 ? 3 : 4;
        AddSkill(i, success ? step : -step);
    }
    if (friendship < kMaxFriendship) {
        ++friendship;
    }
}

// Friendship falls by 2 on each day of a job, the last one included, and not at all when no job is
// running.
void DwarfRecord::DailyCountdown()
{
    if (jobDays == 0) {
        return;
    }
    --jobDays;
    if (jobDays == 0) {
        job = kIdleJob;
    }
    // Subtracting only above 2 keeps the unsigned value from wrapping; 3 becomes 1, while 2 and 1
    // become 0.
    friendship = friendship > 2 ? friendship - 2 : 0;
}

// The three setters share stateValue, so its meaning depends on state and the two must be written
// together.
void DwarfRecord::SetState2(int32_t value)
{
    state = 2;
    stateValue = value;
}

void DwarfRecord::SetState3(uint16_t value)
{
    state = 3;
    stateValue = value;
}

void DwarfRecord::SetState4(uint16_t value)
{
    state = 4;
    stateValue = value;
}

MapLocation DwarfRecord::GetHomeLocation(int k)
{
    static constexpr std::array<MapLocation, kDwarfCount> kHomes{{{29, 200, 104, 2},
                                                                  {29, 80, 96, 0},
                                                                  {29, 160, 96, 0},
                                                                  {29, 40, 112, 3},
                                                                  {29, 196, 168, 2},
                                                                  {29, 200, 152, 2},
                                                                  {29, 40, 152, 3}}};
    if (k < 0 || k >= kDwarfCount) {
        return At(29, 0, 0);
    }
    return kHomes[static_cast<std::size_t>(k)];
}

// How much must agree depends on the kind: 0 needs the kind alone, 1 and 2 need both a and b, and
// 3, 4, 6, 7 and 9 need a. Kinds 5 and 8 match nothing, not even an equal key, and neither does a
// kind outside 0..9.
bool DwarfTaskKey::Matches(const DwarfTaskKey& other) const
{
    if (kind != other.kind || kind < 0 || kind > 9) {
        return false;
    }
    switch (kind) {
    case 0:
        return true;
    case 1:
    case 2:
        return a == other.a && b == other.b;
    case 5:
    case 8:
        return false;
    default:
        return a == other.a;
    }
}

bool DwarfTaskKeys::Contains(const DwarfTaskKey& key) const
{
    return std::any_of(keys.begin(), keys.end(), [&](const DwarfTaskKey& k) { return k.Matches(key); });
}

void DwarfTaskKeys::Set(int index, const DwarfTaskKey& key)
{
    if (index >= 0 && index < kDwarfCount) {
        keys[static_cast<std::size_t>(index)] = key;
    }
}

void DwarfTaskKeys::Clear(int index) { Set(index, DwarfTaskKey{}); }

// --- Child and counters -----------------------------------------------------

ChildRecord::ChildRecord() : VillagerRecord(kChildId)
{
    location = At(kHomeMap, kHomeX, kHomeY);
    name.Set(kChildPlaceholderName);
}

std::u16string ChildRecord::GetName() const
{
    // Get is called on a copy, so this const method leaves the stored name untouched.
    WideName copy = name;
    return copy.Get();
}

// Adding in 64 bits lets the cap apply even where a 32-bit sum would wrap to a small number.
void CappedCounter::Add(uint32_t n) { value = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{value} + n, kCap)); }

namespace TownAnimals {

MapLocation HenHome(int i)
{
    switch (i) {
    case 1:
        return At(7, 376, 296);
    case 2:
        return At(7, 392, 248);
    default:
        return At(7, 392, 344);
    }
}

MapLocation CowHome(int i)
{
    switch (i) {
    case 1:
        return At(7, 1096, 416);
    case 2:
        return At(7, 1176, 344);
    default:
        return At(7, 960, 408);
    }
}

MapLocation DogHome() { return At(42, 184, 80); }
MapLocation CatHome() { return At(24, 240, 256); }

} // namespace TownAnimals

// --- VillagerTable ----------------------------------------------------------

std::array<MapLocation, 8> VillagerTable::DefaultAnimalHomes()
{
    // The order is a layout that GetHenHome and GetCowHome index into: hens at 0..2, cows at 3..5,
    // then dog and cat. Reordering it would hand out the wrong homes.
    return {TownAnimals::HenHome(0), TownAnimals::HenHome(1), TownAnimals::HenHome(2), TownAnimals::CowHome(0),
            TownAnimals::CowHome(1), TownAnimals::CowHome(2), TownAnimals::DogHome(),   TownAnimals::CatHome()};
}

VillagerRecord* VillagerTable::GetVillager(int32_t id)
{
    // The cast to const selects the const overload, which holds the lookup; without it this method
    // would call itself forever.
    return const_cast<VillagerRecord*>(static_cast<const VillagerTable*>(this)->GetVillager(id));
}

const VillagerRecord* VillagerTable::GetVillager(int32_t id) const
{
    switch (id) {
    case 1: return &rec01;
    case 2: return &rec02;
    case 3: return &rec03;
    case 4: return &rec04;
    case 5: return &rec05;
    case 6: return &rec06;
    case 7: return &rec07;
    case 8: return &rec08;
    case 9: return &rec09;
    case 10: return &rec10;
    case 11: return &rec11;
    case 12: return &rec12;
    case 13: return &rec13;
    case 14: return &rec14;
    case 15: return &rec15;
    case 16: return &rec16;
    case 17: return &rec17;
    case 18: return &rec18;
    case 19: return &rec19;
    case 20: return &rec20;
    case 21: return &rec21;
    case 22: return &rec22;
    case 23: return &rec23;
    case 24: return &rec24;
    case 25: return &rec25;
    case 26: return &rec26;
    case 27: return &rec27;
    case 28: return &rec28;
    case 29: return &rec29;
    case 30: return &rec30;
    case 31: return &rec31;
    case 32: return &rec32;
    case 33: return &rec33;
    case 34: return &rec34;
    case kChildId:
    // Both child ids lead to the same record.
    case kChildIdB: return GetChildRecord();
    case 37: return &rec37;
    case 38: return &rec38;
    default: return IsDwarfId(id) ? GetDwarfByIndex(id - kFirstDwarfId) : nullptr;
    }
}

RelationRecord* VillagerTable::GetRelationRecord(int32_t id)
{
    return const_cast<RelationRecord*>(static_cast<const VillagerTable*>(this)->GetRelationRecord(id));
}

const RelationRecord* VillagerTable::GetRelationRecord(int32_t id) const
{
    if (!IsCandidateId(id)) {
        return nullptr;
    }
    // The downcast is unchecked. Each id in kCandidateIds must therefore have a RelationRecord
    // behind it in GetVillager, which matters when adding a candidate.
    return static_cast<const RelationRecord*>(GetVillager(id));
}

DwarfRecord* VillagerTable::GetDwarfByIndex(int32_t index)
{
    return const_cast<DwarfRecord*>(static_cast<const VillagerTable*>(this)->GetDwarfByIndex(index));
}

const DwarfRecord* VillagerTable::GetDwarfByIndex(int32_t index) const
{
    if (index < 0 || index >= kDwarfCount) {
        return nullptr;
    }
    return &dwarfs[static_cast<std::size_t>(index)];
}

MapLocation VillagerTable::GetLocationOf(int32_t id) const
{
    const VillagerRecord* record = GetVillager(id);
    // An unknown id yields map 2 at 0, 0 instead of an error.
    return record ? record->location : At(2, 0, 0);
}

int32_t VillagerTable::FindPartnerOverStage8() const
{
    // The first match in kCandidateIds order wins. The result is dereferenced without a null test,
    // which relies on every candidate id having a record.
    for (int32_t id : kCandidateIds) {
        if (GetRelationRecord(id)->stage == RelationRecord::kMaxStage) {
            return id;
        }
    }
    return 0;
}

int32_t VillagerTable::FindPartnerOverStage7() const
{
    for (int32_t id : kCandidateIds) {
        if (GetRelationRecord(id)->stage >= 8) {
            return id;
        }
    }
    return 0;
}

bool VillagerTable::AllFriendshipAtLeast250() const
{
    // Covers dwarfs as well as townspeople, apart from the ids skipped below. Ids without a record
    // count as met; 250 points is where GetHearts first gives 10.
    for (int32_t id = 1; id <= kVillagerIdMax; ++id) {
        if (id == 23 || id == 26 || id == 30 || id == 32 || id == kChildId || id == kChildIdB) {
            continue;
        }
        const VillagerRecord* record = GetVillager(id);
        if (record && record->friendship < 250) {
            return false;
        }
    }
    return true;
}

std::u16string VillagerTable::GetName(int32_t id) const
{
    // The child's name comes from its record, since the player can change it; the others come from
    // the message text of their profile row, or the nobody text when there is no row.
    if (id == kChildId || id == kChildIdB) {
        return child.GetName();
    }
    const VillagerProfileRow* row = id >= 1 ? VillagerProfileTable::Find(id) : nullptr;
    return GetMessageText(row ? row->nameId : kNobodyTextId);
}

std::string VillagerTable::GetNameForDisplay(int32_t id) const
{
    // Ids above the range give an empty string, while ids below 1 still show the nobody text
    // through GetName.
    if (id > kVillagerIdMax) {
        return {};
    }
    return pel::WideToCp932(GetName(id));
}

uint32_t VillagerTable::GetProfileTextId(int32_t id) const
{
    const VillagerProfileRow* row = id >= 1 ? VillagerProfileTable::Find(id) : nullptr;
    return row ? row->profileId : kNobodyTextId;
}

int32_t VillagerTable::GetProfileValue(int32_t id) const
{
    if (id == kChildId || id == kChildIdB) {
        // Before a child exists, the default stands in; CreateChild later copies that same value
        // into the record.
        return childPresent ? child.kind : childKindDefault;
    }
    const VillagerProfileRow* row = VillagerProfileTable::Find(id);
    return row ? row->kind : -1;
}

SeasonDay VillagerTable::GetBirthday(int32_t id, SeasonDay playerBirthday) const
{
    if (id == kChildId || id == kChildIdB) {
        return child.birthday;
    }
    const VillagerProfileRow* row = VillagerProfileTable::Find(id);
    if (row == nullptr) {
        return {0, 15};
    }
    // Unsigned on purpose: a row day of 0 wraps and lands on 15.
    const SeasonDay first{row->birthSeason, static_cast<int32_t>((row->birthDay - 1u) % 30u)};
    // Profile days count from 1 and SeasonDay from 0, so a row day of 30 becomes 29 before the
    // comparison. A candidate who would share the player's birthday moves to the second date;
    // other villagers keep theirs.
    if (IsCandidateId(id) && first.season == playerBirthday.season && first.day == playerBirthday.day) {
        return {row->secondSeason, static_cast<int32_t>((row->secondDay - 1u) % 30u)};
    }
    return first;
}

std::string VillagerTable::GetIconIndex(int32_t id)
{
    int32_t number = 0;
    // Ids up to 39 are used as they are, and dwarf ids shift down by 6. Id 7 gives "face_007_00";
    // an id in neither range gives an empty string.
    if (id >= 1 && id <= 39) {
        number = id;
    } else if (id >= kFirstDwarfId && id <= kVillagerIdMax) {
        number = id - 6;
    } else {
        return {};
    }
    char key[32];
    std::snprintf(key, sizeof key, "face_%03d_00", static_cast<int>(number));
    return key;
}

void VillagerTable::CreateChild(SeasonDay birthday)
{
    // A second call must not wipe the existing child, because the assignment below resets the
    // whole record.
    if (childPresent) {
        return;
    }
    childPresent = 1;
    child = ChildRecord{};
    child.birthday = birthday;
    // Birthday and kind are set after the reset, which would otherwise overwrite them.
    child.kind = childKindDefault;
    // Marks a child not yet met as met, so that later talks count. Partner id 0 keeps the partner
    // counter out of it.
    child.Talk(0);
}

void VillagerTable::AddStatA(uint32_t n) { statA = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{statA} + n, kMaxStatA)); }
void VillagerTable::AddStatE(uint32_t n) { statE = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{statE} + n, kMaxStatE)); }
void VillagerTable::AddStatF(uint32_t n) { statF = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{statF} + n, kMaxStatF)); }

void VillagerTable::CountStatC()
{
    // The flag lets statC rise once until it is cleared again; CountStatD works the same way with
    // its own flag.
    if (statCDone == 0) {
        statCDone = 1;
        statC = std::min(statC + 1, kMaxStatC);
    }
}

void VillagerTable::CountStatD()
{
    if (statDDone == 0) {
        statDDone = 1;
        statD = std::min(statD + 1, kMaxStatD);
    }
}

MapLocation VillagerTable::GetHenHome(int i) const
{
    // Any index other than 1 or 2 falls back to the first home, so the array is never read out of
    // range.
    return animalHomes[static_cast<std::size_t>(i == 1 || i == 2 ? i : 0)];
}

MapLocation VillagerTable::GetCowHome(int i) const
{
    // Cow homes start at 3 in the layout of DefaultAnimalHomes: index 2 reads entry 5, and an
    // invalid index reads entry 3.
    return animalHomes[static_cast<std::size_t>(3 + (i == 1 || i == 2 ? i : 0))];
}

} // namespace FARMMAIN
