#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/state/calendar.h"
#include "rules/state/noneids.h"
#include "rules/state/playerrecord.h"

namespace FARMMAIN {

struct FarmStock;

// Villager ids that matter to the rules; 1..52 name the townspeople.
constexpr int32_t kVillagerIdMax = 52;
constexpr int32_t kChildId = 35;
constexpr int32_t kChildIdB = 36;
constexpr int32_t kFirstDwarfId = 46;
constexpr int32_t kDwarfCount = 7;
constexpr bool IsDwarfId(int32_t id) { return id >= kFirstDwarfId && id < kFirstDwarfId + kDwarfCount; }
constexpr int32_t kCandidateCount = 16;
constexpr uint16_t kNoHeldAnimation = 0xFFFF;
// The message id of the text that names nobody (also the child's name row).
constexpr uint32_t kNobodyTextId = 28000000;

// The partner search order of the sixteen marriage candidates.
constexpr std::array<int32_t, kCandidateCount> kCandidateIds{2, 7, 20, 23, 26, 29, 30, 32,
                                                            3, 12, 19, 21, 25, 31, 37, 38};
bool IsCandidateId(int32_t id);

// The part every villager record starts with.
struct VillagerRecord {
    static constexpr uint32_t kMaxFriendship = 255;
    static constexpr uint32_t kMaxNoContactDays = 31;
    static constexpr uint32_t kStartFriendship = 50;

    MapLocation location{kMapNone, 0.0f, 0.0f, 0};
    uint32_t friendship = kStartFriendship;
    uint32_t noContactDays = 0;
    uint8_t talkedToday = 0;
    // Cleared when the villager's map object releases its display.
    uint8_t talkMark = 0;
    uint8_t giftedToday = 0;
    uint8_t met = 0;
    int32_t villagerId = 0;
    // Only the event script reads and sets it.
    uint8_t scriptMark = 0;
    uint32_t scheduleVariant = 0;
    // Kept by the villager's map object while it lives.
    uint32_t scheduleEntry = 0;
    uint32_t pathIndex = 0;
    int32_t pathProgress = 0;
    // 0: the role's default talk id.
    uint16_t talkIdOverride = 0;
    uint16_t heldAnimation = kNoHeldAnimation;

    VillagerRecord() = default;
    explicit VillagerRecord(int32_t id) : villagerId(id) {}

    uint32_t GetFriendship() const { return friendship; }
    void SetFriendship(uint32_t n) { friendship = n < kMaxFriendship ? n : kMaxFriendship; }
    // A gain is 1.2 times larger under the eased rules.
    void AddFriendship(int32_t n);
    void SubtractFriendship(int32_t n);
    // 0..10.
    uint32_t GetHearts() const;

    uint32_t GetNoContactDays() const { return noContactDays; }
    bool IsTalkedToday() const { return talkedToday != 0; }
    uint8_t GetTalkMark() const { return talkMark; }
    void ClearTalkMark() { talkMark = 0; }
    bool IsGiftedToday() const { return giftedToday != 0; }
    uint8_t GetFlag1B() const { return met; }
    MapLocation GetPosition() const { return location; }
    void SetPosition(const MapLocation& l) { location = l; }

    // The first talk ever only marks the meeting. The partner's first talk
    // and gift of a day count in script variables 956 and 957.
    void Talk(int32_t partnerId);
    void Gift(int32_t partnerId);
    // The same, with the partner of the live game's record.
    void Talk();
    void Gift();
    // `r` is a draw of 0..99.
    void DailyUpdate(uint32_t r);
    void ClearDailyFlags();
};

// A marriage candidate.
struct RelationRecord : VillagerRecord {
    static constexpr uint32_t kMaxPoints = 65535;
    static constexpr uint32_t kMaxStage = 9;
    static constexpr uint32_t kMaxStageB = 5;
    static constexpr uint32_t kMaxStageDays = 7;
    static constexpr uint32_t kMaxMilestones = 5;

    uint32_t points = 0;
    uint32_t stage = 0;
    uint32_t daysSinceStage = 0;
    uint32_t stageB = 0;
    uint32_t daysSinceStageB = 0;
    uint32_t milestones = 0;

    RelationRecord() = default;
    explicit RelationRecord(int32_t id) : VillagerRecord(id) {}

    uint32_t GetPoints() const { return points; }
    void AddPoints(int32_t n);
    void SubtractPoints(int32_t n);
    // Stored unchecked; callers pass 0..65535.
    void SetPoints(uint32_t n) { points = n; }
    uint32_t GetHeartLevel() const;
    uint32_t GetStage() const { return stage; }
    void RaiseStage();
    uint32_t GetStageB() const { return stageB; }
    void RaiseStageB();
    uint32_t GetStageDays() const { return daysSinceStage; }
    uint32_t GetStageBDays() const { return daysSinceStageB; }
    uint32_t GetMilestones() const { return milestones; }
    void CountMilestone();
    // No other candidate's courtship event and no spirit's event is done.
    bool IsFreeToCourt() const;
    void DailyUpdate(bool hasPartner, uint32_t r);
};

// The smith's upgrade order (villager 6).
struct SmithOrder : VillagerRecord {
    // The orders whose completion is remembered, one flag each.
    static constexpr std::array<int32_t, 6> kTopOrders{4, 9, 14, 19, 24, 29};

    int32_t order = 0;
    int32_t daysLeft = 0;
    std::array<int32_t, 6> finished{};

    SmithOrder() = default;
    explicit SmithOrder(int32_t id) : VillagerRecord(id) {}

    int32_t Get() const { return order; }
    bool IsDone() const { return order != 0 && daysLeft == 0; }
    bool IsPlaced() const { return order != 0 && daysLeft > 0; }
    void Place(int32_t o, int32_t days);
    // Remembers a top order, then takes the order off the counter.
    void Finish();
    bool AllTopDone() const;
};

// The carpenter's building job (villager 27).
struct BuildingJob : VillagerRecord {
    static constexpr int32_t kCarpenterId = 27;
    // The variants of his plan that send him to a building site.
    static constexpr uint32_t kFirstJobVariant = 6;
    static constexpr uint32_t kLastJobVariant = 29;

    int32_t job = 0;
    int32_t daysLeft = 0;
    uint8_t orderedToday = 0;
    uint8_t atWork = 0;

    BuildingJob() = default;
    explicit BuildingJob(int32_t id) : VillagerRecord(id) {}

    int32_t Get() const { return job; }
    bool IsDone() const { return job != 0 && daysLeft == 0; }
    bool IsOrderedToday() const { return job != 0 && daysLeft > 0 && orderedToday != 0; }
    void Order(int32_t j, int32_t days);
    void Clear();
    // At work while the carpenter stands on one of the building sites.
    void CheckAtWork();
};

// Villager 33's ten slots.
struct TenSlots : VillagerRecord {
    static constexpr uint8_t kMaxSlots = 10;

    uint16_t slotBits = 0;
    uint8_t slotCount = 0;

    TenSlots() = default;
    explicit TenSlots(int32_t id) : VillagerRecord(id) {}

    bool IsOpen(int i) const;
    void Mark(int i);
    // Whether the count rose.
    bool Add();
};

// A dwarf (villagers 46..52).
struct DwarfRecord : VillagerRecord {
    static constexpr int32_t kIdleJob = 3;
    static constexpr uint8_t kMaxCounter = 31;

    std::array<uint8_t, 3> skills{};
    std::array<uint8_t, 3> counters{};
    int32_t job = kIdleJob;
    uint8_t jobDays = 0;
    uint8_t workedToday = 0;
    int32_t state = 0;
    // 16 bits wide for states 3 and 4.
    int32_t stateValue = 0;

    DwarfRecord() = default;
    explicit DwarfRecord(int32_t id) : VillagerRecord(id) {}

    // Skill and work counter i; 0 for i above 2.
    uint8_t GetFlagByte(int i) const;
    uint8_t GetCounterByte(int i) const;
    // Both ignore an index above 2.
    void AddSkill(int i, int32_t n);
    void SetSkill(int i, uint8_t n);
    int32_t GetAssignedId() const { return job; }
    uint8_t GetAssignedFlag() const { return jobDays; }
    void Assign(int32_t j, uint8_t days)
    {
        job = j;
        jobDays = days;
    }
    void SetJobDays() { jobDays = 1; }
    bool IsWorkedToday() const { return workedToday != 0; }
    void Work(int i, bool success); // also called AddJobResult
    void DailyCountdown();

    int32_t GetState() const { return state; }
    int32_t GetStateValue() const { return stateValue; }
    void SetState0() { state = 0; }
    void SetState1() { state = 1; }
    void SetState2(int32_t value);
    void SetState3(uint16_t value);
    void SetState4(uint16_t value);
    void SetState5() { state = 5; }

    // Where dwarf k (0..6) goes home to.
    static MapLocation GetHomeLocation(int k);
};

// What a dwarf was asked to do today.
struct DwarfTaskKey {
    static constexpr int32_t kNone = 10;

    int32_t kind = kNone;
    uint8_t a = 0;
    uint8_t b = 0;

    bool Matches(const DwarfTaskKey& other) const;
};

struct DwarfTaskKeys {
    std::array<DwarfTaskKey, kDwarfCount> keys{};

    bool Contains(const DwarfTaskKey& key) const;
    // Indexes outside 0..6 are ignored.
    void Set(int index, const DwarfTaskKey& key);
    void Clear(int index);
};

// The player's child (ids 35 and 36).
struct ChildRecord : VillagerRecord {
    static constexpr uint32_t kMaxAge = 255;
    static constexpr int32_t kHomeMap = 30;
    static constexpr float kHomeX = 100.0f;
    static constexpr float kHomeY = 100.0f;

    WideName name;
    SeasonDay birthday;
    uint32_t ageDays = 0;
    uint8_t variant = 0;
    int32_t kind = 0; // 0 female, 1 male

    ChildRecord();

    std::u16string GetName() const;
    void SetName(std::u16string_view text) { name.Set(text); }
    SeasonDay GetBirthday() const { return birthday; }
    uint32_t GetAgeDays() const { return ageDays; }
    uint8_t GetVariant() const { return variant; }
    void SetVariant() { variant = 1; }
    int32_t GetKind() const { return kind; }
};

// Statistic B.
struct CappedCounter {
    static constexpr uint32_t kCap = 127;

    uint32_t value = 0;

    void Add(uint32_t n);
};

struct StoredDate {
    int32_t yearLow = 0;
    int32_t yearHigh = 0;
    int32_t season = 0;
    int32_t day = 0;
};

// The town animals' homes, which every rollover restores.
namespace TownAnimals {
// Indexes other than 1 and 2 give the first home.
MapLocation HenHome(int i);
MapLocation CowHome(int i);
MapLocation DogHome();
MapLocation CatHome();
} // namespace TownAnimals

// A constant row per villager id.
struct VillagerProfileRow {
    uint32_t nameId = 0;
    uint32_t profileId = 0;
    int32_t kind = 0; // 0 female, 1 male, 2 dwarf
    int32_t birthSeason = 0;
    uint32_t birthDay = 0; // 1..30
    int32_t secondSeason = 0;
    uint32_t secondDay = 0;
};
// The constant rows by villager id 0..52.
struct VillagerProfileTable {
    static const std::array<VillagerProfileRow, kVillagerIdMax + 1>& Rows();
    // Row `id`; null for other ids.
    static const VillagerProfileRow* Find(int32_t id);
};

// Every villager's friendship and relations, the child, the building job,
// the smith's order and the stored date. A plain value record.
struct VillagerTable {
    static constexpr uint32_t kMaxStatA = 63;
    static constexpr uint32_t kMaxStatC = 255;
    static constexpr uint32_t kMaxStatD = 50;
    static constexpr uint32_t kMaxStatE = 25;
    static constexpr uint32_t kMaxStatF = 55;
    static constexpr uint32_t kMaxEventDays = 60;
    static constexpr uint32_t kMaxCommonMilestones = 5;

    uint32_t statA = 0;
    CappedCounter statB;
    uint32_t statC = 0;
    uint8_t statCDone = 0;
    uint32_t statD = 0;
    uint8_t statDDone = 0;
    uint32_t statE = 0;
    uint32_t statF = 0;
    uint32_t commonMilestones = 0;
    uint8_t childPresent = 0;
    // Script variable 902.
    int32_t scriptValue = 0;
    ChildRecord child;
    int32_t childKindDefault = 1;
    StoredDate storedDate;
    // Hens 0..2, cows 3..5, the dog, the cat.
    std::array<MapLocation, 8> animalHomes = DefaultAnimalHomes();

    VillagerRecord rec01{1};
    RelationRecord rec02{2};
    RelationRecord rec03{3};
    VillagerRecord rec04{4};
    VillagerRecord rec05{5};
    SmithOrder rec06{6};
    RelationRecord rec07{7};
    VillagerRecord rec08{8};
    VillagerRecord rec09{9};
    VillagerRecord rec10{10};
    VillagerRecord rec11{11};
    RelationRecord rec12{12};
    VillagerRecord rec13{13};
    VillagerRecord rec14{14};
    VillagerRecord rec15{15};
    VillagerRecord rec16{16};
    VillagerRecord rec17{17};
    VillagerRecord rec18{18};
    RelationRecord rec19{19};
    RelationRecord rec20{20};
    RelationRecord rec21{21};
    VillagerRecord rec22{22};
    RelationRecord rec23{23};
    VillagerRecord rec24{24};
    RelationRecord rec25{25};
    RelationRecord rec26{26};
    BuildingJob rec27{27};
    VillagerRecord rec28{28};
    RelationRecord rec29{29};
    RelationRecord rec30{30};
    RelationRecord rec31{31};
    RelationRecord rec32{32};
    TenSlots rec33{33};
    VillagerRecord rec34{34};
    RelationRecord rec37{37};
    RelationRecord rec38{38};
    std::array<DwarfRecord, kDwarfCount> dwarfs{DwarfRecord{46}, DwarfRecord{47}, DwarfRecord{48}, DwarfRecord{49},
                                                DwarfRecord{50}, DwarfRecord{51}, DwarfRecord{52}};
    DwarfTaskKeys dwarfKeys;
    // Days counted while a relationship event is ready; script variable 58.
    uint32_t eventDays = 0;
    // Script variable 61.
    uint8_t householdSwitch = 1;

    static std::array<MapLocation, 8> DefaultAnimalHomes();

    // Records by id; null for ids without one (negative ids too).
    VillagerRecord* GetVillager(int32_t id);
    const VillagerRecord* GetVillager(int32_t id) const;
    VillagerRecord* GetVillagerB(int32_t id) { return GetVillager(id); }
    RelationRecord* GetRelationRecord(int32_t id);
    const RelationRecord* GetRelationRecord(int32_t id) const;
    RelationRecord* GetRelationRecordB(int32_t id) { return GetRelationRecord(id); }
    // The dwarfs by the characters '.' to '4'.
    // The id is bounded before the subtraction: script values reach here.
    DwarfRecord* GetGroupRecord(int32_t character)
    {
        return IsDwarfId(character) ? GetDwarfByIndex(character - kFirstDwarfId) : nullptr;
    }
    DwarfRecord* GetGroupRecordB(int32_t character) { return GetGroupRecord(character); }
    DwarfRecord* GetDwarfByIndex(int32_t index); // also called GetDwarfRecord
    const DwarfRecord* GetDwarfByIndex(int32_t index) const;
    DwarfRecord* GetDwarfByIndexB(int32_t index) { return GetDwarfByIndex(index); }
    ChildRecord* GetChildRecord() { return childPresent ? &child : nullptr; }
    const ChildRecord* GetChildRecord() const { return childPresent ? &child : nullptr; }
    ChildRecord* GetChildRecordB() { return GetChildRecord(); }
    SmithOrder& GetSmithOrder() { return rec06; }
    const SmithOrder& GetSmithOrder() const { return rec06; }
    BuildingJob& GetBuildingJob() { return rec27; }
    const BuildingJob& GetBuildingJob() const { return rec27; }
    TenSlots& GetTenSlots() { return rec33; }
    // Map 2 at the origin for an id without a record.
    MapLocation GetLocationOf(int32_t id) const;

    // The first candidate at stage 9 (at least 8), in the partner search
    // order; 0 for none.
    int32_t FindPartnerOverStage8() const;
    int32_t FindPartnerOverStage7() const;
    bool HasPartner() const { return FindPartnerOverStage8() != 0; }
    bool AllFriendshipAtLeast250() const;

    // Static rows.
    std::u16string GetName(int32_t id) const;
    // The name as Shift-JIS bytes; empty for ids above 52.
    std::string GetNameForDisplay(int32_t id) const;
    uint32_t GetProfileTextId(int32_t id) const;
    int32_t GetProfileValue(int32_t id) const;
    // Days from 0; a candidate born on the player's birthday keeps its
    // second birthday.
    SeasonDay GetBirthday(int32_t id, SeasonDay playerBirthday) const;
    // "face_NNN_00", or empty.
    static std::string GetIconIndex(int32_t id);

    // The child; a second call keeps the first child.
    void CreateChild(SeasonDay birthday);

    // Statistics.
    uint32_t GetStatA() const { return statA; }
    uint32_t GetStatB() const { return statB.value; }
    uint32_t GetStatC() const { return statC; }
    uint32_t GetStatD() const { return statD; }
    uint32_t GetStatE() const { return statE; }
    uint32_t GetStatF() const { return statF; }
    void AddStatA(uint32_t n);
    void AddStatB(uint32_t n) { statB.Add(n); }
    // Once a day each.
    void CountStatC();
    void CountStatD();
    void AddStatE(uint32_t n);
    void AddStatF(uint32_t n);

    // Animal homes.
    MapLocation GetHenHome(int i) const;
    MapLocation GetCowHome(int i) const;
    MapLocation GetDogHome() const { return animalHomes[6]; }
    MapLocation GetCatHome() const { return animalHomes[7]; }

    void SetDate(const StoredDate& date) { storedDate = date; }
    StoredDate GetDate() const { return storedDate; }
    void SetScriptValue(int32_t v) { scriptValue = v; }
    int32_t GetScriptValue() const { return scriptValue; }

    // The day rollover's villager step: one fresh draw of the 15-bit rand
    // per rule call, in a fixed order. Event ints are read through the
    // script variables.
    void DailyUpdate(const CalendarRecord& calendar, const PlayerRecord& player, FarmStock& farm);
    // The player threw the held object away at `where`.
    void DiscardPenalty(const MapLocation& where);
};

} // namespace FARMMAIN
