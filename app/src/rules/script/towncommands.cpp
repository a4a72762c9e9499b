// The townspeople and relationship commands.
#include <array>
#include <cstdint>

#include "data/reactiontable.h"
#include "rules/map/mapscene.h"
#include "rules/runtime/crand.h"
#include "rules/script/commandsupport.h"
#include "rules/script/commandtable.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::Commands {

namespace {

constexpr int32_t kTenSlotCount = 10;
// Script variable that holds the child's variant (its second form).
constexpr uint32_t kChildVariantVar = 55;

VillagerTable& Villagers(cPlayerFarm& p) { return Data(p).villagers; }

// Pops the villager id, so it may be called once per command and only after the arguments pushed
// behind the id have been popped. Gives null for an unknown id.
VillagerRecord* Villager(cPlayerFarm& p) { return Villagers(p).GetVillager(p.PopArg()); }


// Villager records.

template <auto Read>
int32_t QueryVillager(cPlayerFarm& p)
{
    // An unknown villager still pushes a 0, so the script finds one result on the stack in every
    // case.
    const VillagerRecord* v = Villager(p);
    p.Push(v != nullptr ? static_cast<int32_t>((v->*Read)()) : 0);
    return 0;
}

int32_t AddFriendship(cPlayerFarm& p)
{
    // Arguments come off in reverse: the script pushes the villager, then the amount. The amount
    // must be popped even if the villager turns out to be unknown.
    const int32_t n = p.PopArg();
    if (VillagerRecord* v = Villager(p)) {
        v->AddFriendship(n);
    }
    return 0;
}

int32_t SetFriendship(cPlayerFarm& p)
{
    const int32_t n = p.PopArg();
    if (VillagerRecord* v = Villager(p)) {
        v->SetFriendship(static_cast<uint32_t>(n));
    }
    return 0;
}

int32_t Talk(cPlayerFarm& p)
{
    if (VillagerRecord* v = Villager(p)) {
        v->Talk(Villagers(p).FindPartnerOverStage8());
    }
    return 0;
}

int32_t Gift(cPlayerFarm& p)
{
    if (VillagerRecord* v = Villager(p)) {
        v->Gift(Villagers(p).FindPartnerOverStage8());
    }
    return 0;
}

int32_t GetScriptMark(cPlayerFarm& p)
{
    const VillagerRecord* v = Villager(p);
    p.Push(v != nullptr ? v->scriptMark : 0);
    return 0;
}

int32_t SetScriptMark(cPlayerFarm& p)
{
    if (VillagerRecord* v = Villager(p)) {
        v->scriptMark = 1;
    }
    return 0;
}

int32_t IsBirthday(cPlayerFarm& p)
{
    const int32_t id = p.PopArg();
    const FarmMainData& d = *p.GetFarmMainData();
    // An unknown id answers 0 here, before a birthday is asked for.
    if (d.villagers.GetVillager(id) == nullptr) {
        p.Push(0);
        return 0;
    }
    const SeasonDay birthday = d.villagers.GetBirthday(id, d.player.GetBirthday());
    // Both days count from 0 in the records, so they are compared directly, without the + 1 that
    // script variables 2 and 9 get.
    PushFlag(p, birthday.season == d.calendar.season && birthday.day == d.calendar.day);
    return 0;
}

int32_t AllFriendshipAtLeast250(cPlayerFarm& p)
{
    PushFlag(p, Villagers(p).AllFriendshipAtLeast250());
    return 0;
}

// Relationship records.

int32_t GetPoints(cPlayerFarm& p)
{
    const RelationRecord* r = Villagers(p).GetRelationRecordB(p.PopArg());
    p.Push(r != nullptr ? static_cast<int32_t>(r->GetPoints()) : 0);
    return 0;
}

int32_t AddPoints(cPlayerFarm& p)
{
    const int32_t n = p.PopArg();
    if (RelationRecord* r = Villagers(p).GetRelationRecordB(p.PopArg())) {
        r->AddPoints(n);
    }
    return 0;
}

int32_t SetPoints(cPlayerFarm& p)
{
    const int32_t n = p.PopArg();
    if (RelationRecord* r = Villagers(p).GetRelationRecordB(p.PopArg())) {
        r->SetPoints(static_cast<uint32_t>(n));
    }
    return 0;
}

// Dwarf records.

DwarfRecord* Dwarf(cPlayerFarm& p) { return Villagers(p).GetGroupRecord(p.PopArg()); }

int32_t GetJob(cPlayerFarm& p)
{
    const DwarfRecord* d = Dwarf(p);
    // An unknown dwarf reads as idle and not as job 0.
    p.Push(d != nullptr ? d->GetAssignedId() : DwarfRecord::kIdleJob);
    return 0;
}

int32_t GetJobDays(cPlayerFarm& p)
{
    const DwarfRecord* d = Dwarf(p);
    p.Push(d != nullptr ? d->GetAssignedFlag() : 0);
    return 0;
}

template <uint8_t (DwarfRecord::*Read)(int) const>
int32_t DwarfByte(cPlayerFarm& p)
{
    // The index was pushed last, so it is popped before Dwarf takes the dwarf's number.
    const int32_t i = p.PopArg();
    const DwarfRecord* d = Dwarf(p);
    p.Push(d != nullptr ? (d->*Read)(i) : 0);
    return 0;
}

int32_t IsWorkedToday(cPlayerFarm& p)
{
    const DwarfRecord* d = Dwarf(p);
    PushFlag(p, d != nullptr && d->IsWorkedToday());
    return 0;
}

int32_t AssignDwarf(cPlayerFarm& p)
{
    // The script pushes dwarf, job and days, in that order. Only the low 8 bits of days are passed
    // on, so 300 would arrive as 44.
    const int32_t days = p.PopArg();
    const int32_t job = p.PopArg();
    if (DwarfRecord* d = Dwarf(p)) {
        d->Assign(job, static_cast<uint8_t>(days));
    }
    return 0;
}

int32_t SetJobDays(cPlayerFarm& p)
{
    if (DwarfRecord* d = Dwarf(p)) {
        d->SetJobDays();
    }
    return 0;
}

// Child, villager 33 and the partner.

int32_t HasChild(cPlayerFarm& p)
{
    PushFlag(p, Villagers(p).GetChildRecord() != nullptr);
    return 0;
}

int32_t SetChildKindDefault(cPlayerFarm& p)
{
    Villagers(p).childKindDefault = p.PopArg() != 0 ? 1 : 0;
    return 0;
}

int32_t IsChildMale(cPlayerFarm& p)
{
    PushFlag(p, Villagers(p).GetProfileValue(kChildId) == 1);
    return 0;
}

int32_t CreateChild(cPlayerFarm& p)
{
    // Without a map scene nothing is created, and the script gets no result that tells it so.
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->AddVillager35();
    }
    return 0;
}

int32_t AddTenSlot(cPlayerFarm& p)
{
    PushFlag(p, Villagers(p).GetTenSlots().Add());
    return 0;
}

int32_t AllTenSlotsOpen(cPlayerFarm& p)
{
    const TenSlots& slots = Villagers(p).GetTenSlots();
    bool open = true;
    for (int i = 0; i < kTenSlotCount; ++i) {
        // One closed slot makes the answer false for good; later slots are then no longer asked.
        open = open && slots.IsOpen(i);
    }
    PushFlag(p, open);
    return 0;
}

// Links a villager id to the number ChoosePartner hands to the script.
struct Candidate {
    int32_t villager;
    int32_t choice;
};

constexpr std::array<Candidate, 12> kPartnerCandidates{{
    {2, 0},
    {23, 1},
    {26, 2},
    {7, 3},
    {20, 4},
    {19, 5},
    {25, 6},
    {3, 7},
    {12, 8},
    {21, 9},
    {37, 10},
    {38, 11},
}};
// A candidate needs at least this score; reaching it exactly is enough, as the first tie finds no
// one chosen yet.
constexpr uint32_t kPartnerThreshold = 30000;
constexpr uint32_t kScoredStageBMax = 4;
constexpr int kKeepBestBit = 0x100;

// The answer 0 stands both for villager 2 and for an id not in the list, including the 0 that
// means no one was chosen. A script cannot tell these apart.
int32_t ChoiceOf(int32_t villager)
{
    for (const Candidate& c : kPartnerCandidates) {
        if (c.villager == villager) {
            return c.choice;
        }
    }
    return 0;
}

// The calendar never reaches a fifth season; the test is kept as the
// rule states it.
bool IsPastFirstYear(const CalendarRecord& calendar)
{
    return calendar.GetYear() > 1 || (calendar.season == 4 && calendar.day == 29);
}

// Returns 0 to rule a candidate out, which works because 0 lies below the threshold. Villager 26
// is always ruled out, though still found by ChoiceOf if already the partner. Villagers 37 and 38
// are scored by points alone.
uint32_t PartnerScore(cPlayerFarm& p, int32_t villager)
{
    const RelationRecord* r = Villagers(p).GetRelationRecord(villager);
    if (r == nullptr || villager == 26) {
        return 0;
    }
    if (villager == 37 || villager == 38) {
        return r->GetPoints();
    }
    // Villager 23 drops out after the first year if variable 500 is 2 while variable 1026 is still
    // 0.
    if (villager == 23 && IsPastFirstYear(p.GetFarmMainData()->calendar) && p.GetVar(500) == 2 &&
        p.GetVar(1026) == 0) {
        return 0;
    }
    return r->GetStageB() <= kScoredStageBMax ? r->GetPoints() : 0;
}

int32_t ChoosePartner(cPlayerFarm& p)
{
    // An existing partner above stage 8 settles the answer without looking at scores.
    const int32_t partner = Villagers(p).FindPartnerOverStage8();
    if (partner != 0) {
        p.Push(ChoiceOf(partner));
        return 0;
    }
    uint32_t best = kPartnerThreshold;
    int32_t bestVillager = 0;
    for (const Candidate& c : kPartnerCandidates) {
        const uint32_t score = PartnerScore(p, c.villager);
        if (score > best) {
            best = score;
            bestVillager = c.villager;
        } else if (score == best) {
            // With scores of 30000 for villager 2 and 40000 for 23 and 7, villager 2 ties with the
            // threshold and is taken, 23 beats it, and 7 replaces 23 only if the random bit is
            // clear. A random number is drawn only for a tie between two candidates, so reordering
            // the list or tests changes the random sequence.
            if (bestVillager == 0 || (RuntimeRand() & kKeepBestBit) == 0) {
                bestVillager = c.villager;
            }
        }
    }
    p.Push(ChoiceOf(bestVillager));
    return 0;
}

// Reaction table.

int32_t ReactionByCode(cPlayerFarm& p)
{
    // The row is on top of the stack and the key below it.
    const int32_t row = p.PopArg();
    const int32_t key = p.PopArg();
    // The child's variant is read for the child's keys alone.
    const bool secondForm = IsChildReactionKey(key) && p.GetVar(kChildVariantVar) != 0;
    const int32_t value = LookupReactionByCode(key, row, secondForm);
    LogReactionLookup(key, row, value);
    p.Push(value);
    return 0;
}

int32_t ReactionByFlag(cPlayerFarm& p)
{
    const int32_t row = p.PopArg();
    const bool flag = p.PopArg() != 0;
    const int32_t value = LookupReactionByFlag(flag, row);
    // The flag form has no key of its own, so the log names the child key that matches the flag.
    LogReactionLookup(flag ? ReactionTable::kChildKeyB : ReactionTable::kChildKey, row, value);
    p.Push(value);
    return 0;
}

// Pairs command numbers with handlers. Numbers 327 and 328 share one handler and behave alike.
constexpr Entry kTown[] = {
    {151, &IsBirthday},
    {152, &QueryVillager<&VillagerRecord::GetFriendship>},
    {153, &AddFriendship},
    {154, &SetFriendship},
    {155, &QueryVillager<&VillagerRecord::GetNoContactDays>},
    {156, &Talk},
    {157, &QueryVillager<&VillagerRecord::IsTalkedToday>},
    {158, &QueryVillager<&VillagerRecord::GetTalkMark>},
    {159, &QueryVillager<&VillagerRecord::GetFlag1B>},
    {160, &Gift},
    {161, &QueryVillager<&VillagerRecord::IsGiftedToday>},
    {162, &GetPoints},
    {163, &AddPoints},
    {164, &SetPoints},
    {167, &GetScriptMark},
    {168, &SetScriptMark},
    {238, &GetJob},
    {239, &GetJobDays},
    {240, &DwarfByte<&DwarfRecord::GetFlagByte>},
    {241, &IsWorkedToday},
    {242, &DwarfByte<&DwarfRecord::GetCounterByte>},
    {243, &AssignDwarf},
    {244, &SetJobDays},
    {263, &AllFriendshipAtLeast250},
    {327, &ChoosePartner},
    {328, &ChoosePartner},
    {332, &AddTenSlot},
    {333, &AllTenSlotsOpen},
    {343, &HasChild},
    {344, &SetChildKindDefault},
    {345, &IsChildMale},
    {346, &CreateChild},
    {364, &ReactionByCode},
    {365, &ReactionByFlag},
};

} // namespace

// The span points at a constant array with static lifetime, so callers may keep it.
std::span<const Entry> TownCommands() { return kTown; }

} // namespace FARMMAIN::Commands
