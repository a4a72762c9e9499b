// The villagers' daily update: friendship draws, milestone rewards and discard penalties.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "rules/runtime/crand.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmstock.h"
#include "rules/state/villagertable.h"
#include "storage/playdata/cplaydata.h"

namespace FARMMAIN {

namespace {

// One step's worth of points for both reward ladders, the per-candidate milestones and the
// table-wide common ones.
constexpr uint32_t kMilestoneReward = 2500;
// CoopAverage divides by shifting right by 3, so this count and that shift have to change
// together.
constexpr int kCoopHens = 8;

using Thresholds = std::array<uint32_t, 5>;

// The event-state variables whose readiness counts an event day.
constexpr std::array<uint32_t, 16> kEventStateVars{351, 352, 353, 354, 355, 356, 357, 358,
                                                   359, 360, 361, 362, 584, 595, 606, 617};

// Each call takes one value off the shared rand sequence and reduces it to 0..99. Adding, dropping
// or reordering a call changes the draw of everyone updated after it.
uint32_t Draw() { return static_cast<uint32_t>(RuntimeRand()) % 100u; }

// Average affection of the coop's hens, while it holds all eight.
bool CoopAverage(CoopState& coop, uint32_t& average)
{
    // With any other count `average` is left untouched, so the caller starts it at 0 and relies on
    // the returned flag.
    if (coop.CountAnimals() != kCoopHens) {
        return false;
    }
    uint32_t sum = 0;
    for (int i = 0; i < kCoopHens; ++i) {
        if (const AnimalRecord* hen = coop.GetHenRecord(i)) {
            sum += hen->GetAffection();
        }
    }
    // The division truncates: a sum of 1207 gives 150, which just meets the first coop threshold.
    // A missing hen record would add nothing, yet the divisor stays eight.
    average = sum >> 3;
    return true;
}

// Pays each threshold once, because the record's own counter remembers how many were passed even
// if the statistic falls later. Several can be paid in one night: a statistic of 65 against 15,
// 30, 45, 60, 75 from counter 0 pays four times, 10000 points, and stops at 75. The bound is
// tested first so that the index stays within 0..4.
void RewardMilestones(RelationRecord& record, uint32_t statistic, const Thresholds& thresholds)
{
    while (record.milestones < RelationRecord::kMaxMilestones && statistic >= thresholds[record.milestones]) {
        record.AddPoints(kMilestoneReward);
        ++record.milestones;
    }
}

} // namespace

void VillagerTable::DailyUpdate(const CalendarRecord& calendar, const PlayerRecord& player, FarmStock& farm)
{
    // Looked up once before any record changes, so the whole rollover works with the same partner;
    // 0 means none.
    const int32_t partner = FindPartnerOverStage8();
    const bool hasPartner = partner != 0;
    // Taking the base type by reference selects the plain villager rule, also for the smith, the
    // carpenter, the child and the dwarfs.
    auto daily = [](VillagerRecord& r) { r.DailyUpdate(Draw()); };
    auto candidate = [hasPartner](RelationRecord& r) { r.DailyUpdate(hasPartner, Draw()); };
    const bool summer = calendar.season == kSummer;

    // 1..2
    statCDone = 0;
    statDDone = 0;
    daily(rec01);
    candidate(rec02);
    // 3: left alone entirely outside its condition.
    if (rec26.stageB < RelationRecord::kMaxStageB || summer) {
        // When skipped, not even the daily flags are cleared, unlike villagers 23 and 26 below,
        // and no draw is used up.
        candidate(rec03);
    }
    // 4
    daily(rec04);
    daily(rec05);
    daily(rec06);
    // An order with one day left reaches 0 here and from then on counts as done.
    if (rec06.daysLeft != 0) {
        --rec06.daysLeft;
    }
    // 5
    candidate(rec07);
    daily(rec08);
    daily(rec09);
    daily(rec10);
    daily(rec11);
    candidate(rec12);
    daily(rec13);
    daily(rec14);
    daily(rec15);
    daily(rec16);
    daily(rec17);
    daily(rec18);
    candidate(rec19);
    candidate(rec20);
    candidate(rec21);
    daily(rec22);
    // 6
    const int32_t year = calendar.GetYear();
    if (year > 1 && GetScriptVar(500) == 2 && GetScriptVar(1026) == 0) {
        // Only the flags are reset; friendship gets no daily rule and no draw is taken.
        rec23.ClearDailyFlags();
    } else {
        candidate(rec23);
    }
    // 7
    daily(rec24);
    candidate(rec25);
    // 8: away from summer the unmarried seaside boy is not in town.
    if (partner == 26) {
        candidate(rec26);
    } else if (summer) {
        const uint32_t before = rec26.friendship;
        candidate(rec26);
        // A summer gain is applied a second time: 100 raised to 103 gets another 3, before any
        // scaling in AddFriendship. Losses are not doubled, and the comparison keeps the unsigned
        // difference from wrapping.
        if (rec26.friendship > before) {
            rec26.AddFriendship(static_cast<int32_t>(rec26.friendship - before));
        }
    } else {
        rec26.ClearDailyFlags();
    }
    // 9
    daily(rec27);
    // The night after ordering only drops the flag, so a three-day job needs at least four
    // rollovers. Later nights count only if atWork was set again since the last one.
    if (rec27.orderedToday != 0) {
        rec27.orderedToday = 0;
    } else if (rec27.atWork != 0) {
        rec27.atWork = 0;
        if (rec27.daysLeft != 0) {
            --rec27.daysLeft;
        }
    }
    // 10
    daily(rec28);
    candidate(rec29);
    candidate(rec30);
    candidate(rec31);
    candidate(rec32);
    // 11
    if (GetScriptVar(521) == 2) {
        daily(rec33);
    }
    if (GetScriptVar(524) == 2) {
        daily(rec34);
    }
    // 12
    if (childPresent) {
        daily(child);
        if (child.ageDays < ChildRecord::kMaxAge) {
            ++child.ageDays;
        }
    }
    // 13
    candidate(rec37);
    candidate(rec38);
    // 14
    for (int k = 0; k < kDwarfCount; ++k) {
        DwarfRecord& dwarf = dwarfs[static_cast<std::size_t>(k)];
        daily(dwarf);
        // The day's position, state and task key are reset, while the assigned job and its days
        // are left as they are.
        dwarf.location = DwarfRecord::GetHomeLocation(k);
        dwarf.workedToday = 0;
        dwarf.SetState0();
        dwarfKeys.Clear(k);
    }
    // 15
    for (uint32_t var : kEventStateVars) {
        if (GetScriptVar(var) == 2) {
            if (eventDays < kMaxEventDays) {
                ++eventDays;
            }
            // Leaves the loop at the first ready event, so a night adds at most one day however
            // many are ready.
            break;
        }
    }
    // 16
    struct Milestone {
        RelationRecord* record;
        uint32_t statistic;
        bool counts;
        Thresholds thresholds;
    };
    static constexpr Thresholds kCoop{150, 180, 210, 230, 250};
    static constexpr Thresholds kRested{15, 30, 45, 60, 75};
    uint32_t coopAverage = 0;
    const bool fullCoop = CoopAverage(farm.coop, coopAverage);
    const uint32_t rested = player.GetRestedDays();
    // The last thresholds of statD, statE and statF equal their maxima of 50, 25 and 55; lowering
    // a maximum would put the fifth step out of reach.
    const std::array<Milestone, 10> milestones{{
        {&rec03, coopAverage, fullCoop, kCoop},
        {&rec02, coopAverage, fullCoop, kCoop},
        {&rec12, statC, true, {30, 60, 90, 120, 150}},
        {&rec23, statD, true, {10, 20, 30, 40, 50}},
        {&rec19, statB.value, true, {20, 40, 60, 80, 100}},
        {&rec26, statE, true, {5, 10, 15, 20, 25}},
        {&rec21, rested, true, kRested},
        {&rec20, rested, true, kRested},
        {&rec25, statA, true, {10, 20, 30, 40, 50}},
        {&rec07, statF, true, {15, 25, 35, 45, 55}},
    }};
    for (const Milestone& m : milestones) {
        // Once there is a partner, the other candidates neither earn points nor advance their
        // counters.
        if (m.counts && (partner == 0 || partner == m.record->villagerId)) {
            RewardMilestones(*m.record, m.statistic, m.thresholds);
        }
    }
    // 17
    if (commonMilestones < kMaxCommonMilestones) {
        uint64_t sum = 0;
        uint32_t count = 0;
        for (int32_t id = 0; id <= kVillagerIdMax; ++id) {
            if (const VillagerRecord* record = GetVillager(id)) {
                sum += record->friendship;
                ++count;
            }
        }
        // Uses friendship as already changed by tonight's updates. The child answers to two ids
        // and so weighs twice.
        const uint32_t average = count != 0 ? static_cast<uint32_t>(sum / count) : 0;
        static constexpr Thresholds kCommon{90, 130, 170, 210, 250};
        static constexpr std::array<int32_t, kCandidateCount> kRewardOrder{3, 12, 19, 21, 25, 31, 2, 23,
                                                                           20, 26, 7, 32, 30, 29, 37, 38};
        // An average of 135 from counter 0 passes 90 and 130, giving two steps in one night.
        while (commonMilestones < kMaxCommonMilestones && average >= kCommon[commonMilestones]) {
            for (int32_t id : kRewardOrder) {
                if (partner == 0 || partner == id) {
                    // The result is used without a null check, so every id in the reward order
                    // must have a relation record.
                    GetRelationRecord(id)->AddPoints(kMilestoneReward);
                }
            }
            // The counter is shared by all candidates, so a step paid only to the partner is not
            // paid to the others later.
            ++commonMilestones;
        }
    }
    // 18
    animalHomes = DefaultAnimalHomes();
    // 19
    if (CPlaydata* playdata = GetPlaydata()) {
        playdata->SetFlag(12, 0, false);
    }
}

// On maps 0, 1 and 3..8 nearly everyone loses a little; on the maps in the switch only the listed
// villagers lose, but more.
void VillagerTable::DiscardPenalty(const MapLocation& where)
{
    auto lose = [this](std::initializer_list<int32_t> ids, int32_t friendshipLoss) {
        for (int32_t id : ids) {
            if (VillagerRecord* record = GetVillager(id)) {
                record->SubtractFriendship(friendshipLoss);
            }
        }
    };
    auto losePoints = [this](std::initializer_list<int32_t> ids, int32_t pointsLoss) {
        for (int32_t id : ids) {
            if (RelationRecord* record = GetRelationRecord(id)) {
                record->SubtractPoints(pointsLoss);
            }
        }
    };
    const int32_t map = where.mapId;
    if (map == 0 || map == 1 || (map >= 3 && map <= 8)) {
        // The child answers to both of its ids, so it pays twice.
        for (int32_t id = 1; id <= kVillagerIdMax; ++id) {
            // Villagers 33 and 34 are spared under the same script variables that keep them out of
            // the daily update. Villager 32 keeps friendship but still loses points below.
            if (id == 32 || (id == 33 && GetScriptVar(521) != 2) || (id == 34 && GetScriptVar(524) != 2)) {
                continue;
            }
            if (VillagerRecord* record = GetVillager(id)) {
                record->SubtractFriendship(1);
            }
        }
        // Candidates 37 and 38 are not listed, so they lose friendship only.
        losePoints({2, 3, 7, 12, 19, 20, 21, 23, 25, 26, 29, 30, 31, 32}, 200);
        return;
    }
    // Of the candidates, only 2, 7, 20 and 26 lose points here; the others named lose friendship
    // alone.
    switch (map) {
    case 11:
    case 12:
        lose({1, 2, 3}, 5);
        losePoints({2}, 500);
        break;
    case 13:
        lose({22}, 5);
        break;
    case 14:
        lose({28}, 5);
        break;
    case 15:
        lose({15, 16, 21}, 5);
        break;
    case 16:
    case 17:
        lose({17, 18, 19}, 5);
        break;
    case 20:
    case 21:
        lose({20, 21}, 5);
        losePoints({20}, 500);
        break;
    case 22:
    case 23:
    case 24:
        lose({24, 25}, 5);
        break;
    case 25:
    case 26:
    case 27:
    case 28:
        lose({10, 11, 12}, 5);
        break;
    case 29:
        lose({46, 47, 48, 49, 50, 51, 52}, 5);
        break;
    case 31:
        lose({13, 14}, 5);
        break;
    case 32:
    case 33:
    case 34:
    case 35:
        lose({8, 9}, 5);
        break;
    case 37:
        lose({26}, 5);
        losePoints({26}, 500);
        break;
    case 39:
        lose({6, 7}, 5);
        losePoints({7}, 500);
        break;
    case 41:
        lose({27}, 5);
        break;
    case 42:
    case 43:
        lose({4, 5}, 5);
        break;
    // A map without a case, such as 2 or 30, costs nothing.
    default:
        break;
    }
}

} // namespace FARMMAIN
