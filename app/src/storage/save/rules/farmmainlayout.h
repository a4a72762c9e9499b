#pragma once

// The saved form of the game-state record: every sub-record of the rules
// lists its elements here, in file order, for the generic converters of
// msgfields.h. Where the file's element and the record's field differ in
// kind, the element names the kind it is written as.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "rules/state/farmmaindata.h"
#include "storage/save/csavemodel.h"
#include "storage/save/msgfields.h"

namespace FARMMAIN {

// Reaches the private lists of the rucksack and the item containers.
struct SaveAccess {
    static std::vector<RucksackSlot>& Items(Rucksack& r) { return r.m_items; }
    static std::vector<ToolSlot>& Tools(Rucksack& r) { return r.m_tools; }
    static int16_t& Selected(Rucksack& r) { return r.m_selected; }
    static int16_t& Cursor(Rucksack& r) { return r.m_cursor; }
    static std::vector<ItemStack>& Stacks(ItemContainer& c) { return c.m_stacks; }
};

} // namespace FARMMAIN

namespace pel::save {

namespace fm = FARMMAIN;

// A byte of the rules written as a bool.
template <class M>
auto Flag(M& m)
{
    return As<bool>(m);
}

// The bytes of a flag array written as bool[N].
template <std::size_t N>
auto Flags(uint8_t* p)
{
    return ArrayOf<N>(p, [](uint8_t& e) { return Flag(e); });
}

// A list's count written before it; the list's own length wins on reading.
template <class E>
auto CountOf(std::vector<E>& list)
{
    return Convert(
        list, [](const std::vector<E>& l) { return static_cast<uint32_t>(l.size()); },
        [](std::vector<E>&, const uint32_t&) {});
}

// An animal as the first N words of its memory image.
template <std::size_t N>
auto Words(fm::AnimalRecord& r)
{
    return Convert(
        r,
        [](const fm::AnimalRecord& a) {
            std::array<uint32_t, N> w{};
            a.ToWords(w);
            return w;
        },
        [](fm::AnimalRecord& a, const std::array<uint32_t, N>& w) { a.FromWords(w); });
}

// A map point of floats; the positions the rules keep in ints read back
// through `ToSavedInt`.
struct FloatPoint {
    int32_t map = fm::kMapNone;
    float x = 0.0f;
    float y = 0.0f;

    auto Tie() { return std::tie(map, x, y); }
};

// NaN gives 0; values beyond the int range take its nearest end.
int32_t ToSavedInt(float v);

template <class P>
auto IntPoint(P& p)
{
    return Convert(
        p, [](const P& q) { return FloatPoint{q.mapId, static_cast<float>(q.x), static_cast<float>(q.y)}; },
        [](P& q, const FloatPoint& f) {
            q.mapId = f.map;
            q.x = ToSavedInt(f.x);
            q.y = ToSavedInt(f.y);
        });
}

// ---- shared records --------------------------------------------------------

template <>
struct Layout<fm::MapLocation> {
    static auto Tie(fm::MapLocation& l) { return Fields(Rec(l.mapId, l.x, l.y), l.direction); }
};

template <>
struct Layout<fm::SeasonDay> {
    static auto Tie(fm::SeasonDay& d) { return Fields(d.season, As<uint32_t>(d.day)); }
};

template <>
struct Layout<fm::StoredDate> {
    static auto Tie(fm::StoredDate& d)
    {
        return Fields(Rec(As<uint32_t>(d.yearLow), As<uint32_t>(d.yearHigh)), Rec(d.season, As<uint32_t>(d.day)));
    }
};

template <>
struct Layout<fm::CalendarRecord> {
    static auto Tie(fm::CalendarRecord& c)
    {
        return Fields(Rec(As<uint32_t>(c.yearLow), As<uint32_t>(c.yearHigh)), Rec(c.season, As<uint32_t>(c.day)),
                      Rec(c.hour, c.minute));
    }
};

// Only the widened copy is saved; the text is rebuilt from it.
template <>
struct Layout<fm::WideName> {
    static auto Tie(fm::WideName& n) { return Fields(n.wide); }
    static void AfterRead(fm::WideName& n);
};

template <>
struct Layout<fm::ItemRecord> {
    static auto Tie(fm::ItemRecord& r)
    {
        return Fields(r.itemClass, r.category, r.itemId, As<int8_t>(r.grade), r.staminaBonus, r.fatigueBonus);
    }
};

// The stack's wrapping byte is not saved.
template <>
struct Layout<fm::ItemStack> {
    static auto Tie(fm::ItemStack& s) { return Fields(s.item, s.count); }
};

template <>
struct Layout<fm::ToolSlot> {
    static auto Tie(fm::ToolSlot& s) { return Fields(Rec(s.toolId), s.count, s.mark); }
};

template <>
struct Layout<fm::RucksackSlot> {
    static auto Tie(fm::RucksackSlot& s)
    {
        return Fields(s.kind, Flag(s.wrapped), s.count, s.itemId, s.itemClass, s.category, As<int8_t>(s.grade));
    }
};

// The rucksack's lists with the count each follows.
struct RucksackSave {
    uint32_t itemCount = 0;
    std::vector<fm::RucksackSlot> items;
    uint32_t toolCount = 0;
    std::vector<fm::ToolSlot> tools;
    int16_t selected = -1;
    int16_t cursor = 0;

    auto Tie() { return Fields(Rec(itemCount, items), Rec(toolCount, tools), selected, cursor); }
};

template <>
struct Layout<fm::Rucksack> {
    using Shadow = RucksackSave;
    static RucksackSave ToSave(const fm::Rucksack& r);
    // The item count decides the level; both lists are fitted to it.
    static void FromSave(fm::Rucksack& r, const RucksackSave& s);
};

// The stacks a container offers, then the stacks.
struct ContainerSave {
    uint32_t offered = 0;
    std::vector<fm::ItemStack> stacks;

    auto Tie() { return Fields(offered, stacks); }
};

template <>
struct Layout<fm::ItemContainer> {
    static constexpr uint32_t kMaxStacks = fm::ItemContainer::kStacksPerLevel * fm::ItemContainer::kMaxLevel;
    using Shadow = ContainerSave;
    static ContainerSave ToSave(const fm::ItemContainer& c);
    static void FromSave(fm::ItemContainer& c, const ContainerSave& s);
};

// The 72 slots wrapped twice.
struct ToolBoxSave {
    std::array<fm::ToolSlot, fm::ToolBox::kSlotCount> slots{};

    auto Tie() { return Fields(Rec(slots)); }
};

template <>
struct Layout<fm::ToolBox> {
    using Shadow = ToolBoxSave;
    static ToolBoxSave ToSave(const fm::ToolBox& b);
    static void FromSave(fm::ToolBox& b, const ToolBoxSave& s);
};

// ---- farm ------------------------------------------------------------------

template <>
struct Layout<fm::AnimalSlot> {
    static auto Tie(fm::AnimalSlot& s)
    {
        return Fields(Flag(s.present), Flag(s.kindFlag), Words<fm::AnimalRecord::kWordCount>(s.record));
    }
};

// The slot's position comes first in the file.
template <>
struct Layout<fm::HoneyTreeSlot> {
    static auto Tie(fm::HoneyTreeSlot& t) { return Fields(Rec(t.x, t.y), t.kind, Flag(t.honey), t.hitPoints); }
};

template <>
struct Layout<fm::FieldTile> {
    static auto Tie(fm::FieldTile& t)
    {
        return Fields(As<int32_t>(t.soil), As<int32_t>(t.kind), t.stage, t.dayCount, t.hitPoints,
                      As<int8_t>(t.grade));
    }
};

template <>
struct Layout<fm::ItemLog::Entry> {
    static auto Tie(fm::ItemLog::Entry& e)
    {
        return Fields(e.shipped, e.overflow, e.perGrade, Flag(e.recorded),
                      Flags<fm::ItemLog::kMilestoneCount>(e.milestones.data()));
    }
};

template <>
struct Layout<fm::ItemLog> {
    static auto Tie(fm::ItemLog& l)
    {
        return Fields(Rec(l.dayTotal), ArrayOf<fm::ItemLog::kCategoryCount>(l.dayCategory.data(),
                                                                             [](uint32_t& v) { return Rec(v); }),
                      l.entries);
    }
};

template <>
struct Layout<fm::RecordSlot::Entry> {
    static auto Tie(fm::RecordSlot::Entry& e) { return Fields(Flag(e.isNew), Flag(e.owned)); }
};

// The playing record is kept as a flag: only its low byte is ever tested.
template <>
struct Layout<fm::RecordSlot> {
    static auto Tie(fm::RecordSlot& r) { return Fields(Flag(r.playing), r.index, r.collection); }
};

// The notebook-text bits are not part of the file.
template <>
struct Layout<fm::MailFlags> {
    static auto Tie(fm::MailFlags& m)
    {
        return Fields(Rec(m.newMail), Rec(m.readMail),
                      Rec(CountOf(m.arrival), ListOf(m.arrival, [](uint16_t& v) { return As<int16_t>(v); })));
    }
    // One arrival entry per letter, whatever the file held.
    static void AfterRead(fm::MailFlags& m);
};

template <>
struct Layout<fm::HouseState> {
    static auto Tie(fm::HouseState& h)
    {
        auto& c = h.choices;
        auto& f = h.flags;
        auto& u = h.utensils;
        // Elements 6 and 7 hold choices C and B, in that order; the placed
        // and the displayed item are each written twice (the later wins).
        return Fields(h.level, h.upgrade, h.refrigeratorLevel, h.shelfLevel, c[0], c[2], c[1], c[3], c[4],
                      Flag(f[0]), Flag(f[1]), Flag(f[2]), Flag(f[3]), Flag(f[4]), Flag(f[5]), Flag(f[6]),
                      Flag(f[7]), Flag(f[8]), Flag(f[9]), h.placedItem, h.placedItem, As<uint32_t>(h.placedItemDays),
                      Flag(h.lateFlags[0]), Flag(h.lateFlags[1]), Flag(h.lateFlags[2]), h.displayedItem,
                      h.displayedItem, Flag(h.level2Mark), Flag(h.kitchen), Flag(u[0]), Flag(u[1]), Flag(u[2]),
                      Flag(u[3]), Flag(u[4]), Flag(u[5]), Flag(u[6]), Flag(u[7]),
                      Rec(h.refrigerator, h.refrigeratorValue), Rec(h.shelf, h.shelfValue), h.records, h.toolBox,
                      h.mail);
    }
};

// Element 11 holds the laid eggs, each as a map location whose facing is
// the egg's grade.
template <>
struct Layout<fm::LaidEgg> {
    static auto Tie(fm::LaidEgg& e) { return Fields(Rec(e.mapId, e.x, e.y), e.grade); }
};

template <>
struct Layout<fm::Nest> {
    static auto Tie(fm::Nest& n) { return Fields(n.days, Flag(n.filled)); }
};

// The last two elements are the incubator bits and the incubator days.
template <>
struct Layout<fm::CoopState> {
    static auto Tie(fm::CoopState& c)
    {
        return Fields(c.level, c.feedStock, Flag(c.flagA), Flag(c.flagB), c.feederBits, Flag(c.away), c.awaySlot,
                      c.oldestAge, c.oldestName, c.slots, c.eggs, c.nests, c.feedBinLevel, c.hensAcquired,
                      c.rabbitsAcquired, c.chicksHatched, c.rabbitsBorn, c.boxFeedBits, c.boxes);
    }
};

// Element 11 is the oldest cow's age; the oldest sheep's age is not saved.
template <>
struct Layout<fm::BarnState> {
    static auto Tie(fm::BarnState& b)
    {
        return Fields(b.level, b.fodderStock, Flag(b.flagA), Flag(b.flagB), Flag(b.spareFlag), Flag(b.flagC),
                      b.feederBits, b.boxFeedBits, Flag(b.away), b.awaySlot, b.oldestCowAge, b.boxes,
                      b.oldestCowName, b.oldestSheepName, b.slots, b.feedBinLevel, b.cowsAcquired, b.sheepAcquired,
                      b.sheepAcquiredBreed1, b.calvesBorn, b.lambsBorn, b.lambsBornBreed1);
    }
};

// The pending animal is the horse; the eight chained counters and the
// saved ninth value make element 8.
template <>
struct Layout<fm::FarmStock> {
    static auto Tie(fm::FarmStock& s)
    {
        auto counters = Convert(
            s,
            [](const fm::FarmStock& f) {
                std::array<uint16_t, fm::FarmStock::kCounterCount + 1> a{};
                for (int i = 0; i < fm::FarmStock::kCounterCount; ++i) a[i] = f.chainedCounters[i];
                a[fm::FarmStock::kCounterCount] = f.savedCounter;
                return a;
            },
            [](fm::FarmStock& f, const std::array<uint16_t, fm::FarmStock::kCounterCount + 1>& a) {
                for (int i = 0; i < fm::FarmStock::kCounterCount; ++i) f.chainedCounters[i] = a[i];
                f.savedCounter = a[fm::FarmStock::kCounterCount];
            });
        return Fields(s.farmName, s.stock, Flag(s.horsePresent), Flag(s.dayFlag), Flag(s.hoeFlag),
                      Words<fm::AnimalRecord::kHorseWordCount>(s.horse), s.dayCounters, std::move(counters),
                      s.recordDays,
                      s.itemLog, s.house, s.coop, s.barn, Rec(s.field), s.honeyTrees,
                      Flags<fm::kHoneyTreeCount>(s.treeBought.data()));
    }
};

// ---- money, player, lists --------------------------------------------------

// The int after a list is the value written before it.
template <>
struct Layout<fm::Ledger> {
    static auto Tie(fm::Ledger& l)
    {
        return Fields(As<uint32_t>(l.spare),
                      ListOf(l.entries, [](fm::LedgerEntry& e) { return Rec(Rec(e.income), Rec(e.expense)); }));
    }
};

template <>
struct Layout<fm::FarmMoney> {
    static auto Tie(fm::FarmMoney& m)
    {
        return Fields(Rec(m.balance), Flag(m.bigDay), Flag(m.rich), Flag(m.full), m.days, m.seasons, m.years,
                      Rec(Rec(m.bestDayIncome), Rec(m.bestDayExpense)),
                      Rec(Rec(m.bestSeasonIncome), Rec(m.bestSeasonExpense)),
                      ArrayOf<fm::FarmMoney::kReportCategories>(m.report.data(), [](uint32_t& v) { return Rec(v); }),
                      Flag(m.reportDoubled), Flag(m.reportPending));
    }
};

template <>
struct Layout<fm::ToolSkill> {
    static auto Tie(fm::ToolSkill& s) { return Fields(s.experience, s.level, s.pendingLevel, s.notices); }
};

// The held object's value follows its item record in the file.
template <>
struct Layout<fm::HeldObject> {
    static auto Tie(fm::HeldObject& h)
    {
        return Fields(h.kind, Flag(h.wrapped), h.item, As<int16_t>(h.value), h.animal);
    }
};

// Element 4 is the saved value the record keeps for the file; the name as
// a wide text is not saved.
template <>
struct Layout<fm::PlayerRecord> {
    static auto Tie(fm::PlayerRecord& p)
    {
        return Fields(p.gender, p.faceType, p.bodyType, p.bodyVariant, p.name, p.callName, p.birthday, p.location,
                      p.toolSkills, p.staminaSteps, Flag(p.fatigueHalving), Flag(p.basketOwned), Flag(p.ballFlag),
                      p.stamina, p.fatigue, p.canWater, p.specialCanWater, p.stepCount, p.fiveTick, p.restedDays,
                      p.deepestFirstMine, p.deepestSecondMine, p.spotsOpened, p.rucksackDays, p.costume,
                      Flag(p.costumeChanged), Flag(p.ballMissing), Flag(p.ballTracked), Flag(p.ridingMark),
                      Flag(p.fixedCallName), p.held, p.heldTool, p.equipMark, p.rucksack);
    }
};

// The dogs-acquired counter is not saved.
template <>
struct Layout<fm::LevelledList> {
    static auto Tie(fm::LevelledList& l)
    {
        return Fields(ArrayOf<fm::LevelledList::kEntryCount>(
                          l.entries.data(),
                          [](fm::DogEntry& d) {
                              return Rec(Flag(d.present), Words<fm::AnimalRecord::kDogWordCount>(d.dog));
                          }),
                      Flag(l.chosen), As<uint32_t>(l.chosenEntry));
    }
};

// The record keeps no int beside its list, so the value written is the
// list's count.
template <>
struct Layout<fm::PlacedRecord> {
    static auto Tie(fm::PlacedRecord& p) { return Fields(Rec(CountOf(p.items), p.items), IntPoint(p.position)); }
};

// ---- villagers -------------------------------------------------------------

template <>
struct Layout<fm::VillagerRecord> {
    static auto Tie(fm::VillagerRecord& v)
    {
        return Fields(v.location, v.friendship, v.noContactDays, Flag(v.talkedToday), Flag(v.talkMark),
                      Flag(v.giftedToday), Flag(v.met), v.villagerId, Flag(v.scriptMark),
                      Rec(v.scheduleVariant, v.scheduleEntry, v.pathIndex, As<uint32_t>(v.pathProgress)),
                      v.talkIdOverride, v.heldAnimation);
    }
};

inline fm::VillagerRecord& Part(fm::VillagerRecord& v) { return v; }

template <>
struct Layout<fm::RelationRecord> {
    static auto Tie(fm::RelationRecord& r)
    {
        return Fields(r.points, r.stage, r.daysSinceStage, r.stageB, r.daysSinceStageB, r.milestones, Part(r));
    }
};

// The order, then the days left and the six finished flags as the seven
// values.
template <>
struct Layout<fm::SmithOrder> {
    static auto Tie(fm::SmithOrder& s)
    {
        auto& f = s.finished;
        return Fields(s.order, As<uint32_t>(s.daysLeft), As<uint32_t>(f[0]), As<uint32_t>(f[1]), As<uint32_t>(f[2]),
                      As<uint32_t>(f[3]), As<uint32_t>(f[4]), As<uint32_t>(f[5]), Part(s));
    }
};

template <>
struct Layout<fm::BuildingJob> {
    static auto Tie(fm::BuildingJob& b)
    {
        return Fields(b.job, As<uint32_t>(b.daysLeft), Flag(b.orderedToday), Flag(b.atWork), Part(b));
    }
};

// The dwarfs' state and state value are not saved.
template <>
struct Layout<fm::DwarfRecord> {
    static auto Tie(fm::DwarfRecord& d)
    {
        return Fields(BytesOf(d.skills), BytesOf(d.counters), d.job, d.jobDays, Flag(d.workedToday), Part(d));
    }
};

// A dwarf task key is written as a clock time (a as the hour, b as the
// minute) followed by the hour again; the later hour wins on reading.
template <>
struct Layout<fm::DwarfTaskKey> {
    static auto Tie(fm::DwarfTaskKey& k) { return Fields(k.kind, Rec(Rec(k.a, k.b), k.a)); }
};

template <>
struct Layout<fm::ChildRecord> {
    static auto Tie(fm::ChildRecord& c)
    {
        return Fields(c.name, c.birthday, c.ageDays, Flag(c.variant), c.kind, Part(c));
    }
};

// Villager 33 is written as a plain villager (its ten slots are not
// saved); the eighth animal home is not saved.
template <>
struct Layout<fm::VillagerTable> {
    static auto Tie(fm::VillagerTable& t)
    {
        auto& h = t.animalHomes;
        auto& d = t.dwarfs;
        return Fields(t.statA, t.statB.value, t.statC, Flag(t.statCDone), t.statD, Flag(t.statDDone), t.statE,
                      t.statF, t.commonMilestones, Flag(t.childPresent), As<uint32_t>(t.scriptValue), t.child,
                      t.childKindDefault, t.storedDate, h[0], h[1], h[2], h[3], h[4], h[5], h[6], t.rec01, t.rec02,
                      t.rec03, t.rec04, t.rec05, t.rec06, t.rec07, t.rec08, t.rec09, t.rec10, t.rec11, t.rec12,
                      t.rec13, t.rec14, t.rec15, t.rec16, t.rec17, t.rec18, t.rec19, t.rec20, t.rec21, t.rec22,
                      t.rec23, t.rec24, t.rec25, t.rec26, t.rec27, t.rec28, t.rec29, t.rec30, t.rec31, t.rec32,
                      Part(t.rec33), t.rec34, t.rec37, t.rec38, d[0], d[1], d[2], d[3], d[4], d[5], d[6],
                      Rec(t.dwarfKeys.keys), t.eventDays, Flag(t.householdSwitch));
    }
};

// ---- events and the small records ------------------------------------------

// The 1024 event values: the A slots, the int after them, the B slots,
// then zeros; on reading the values beyond the B slots are ignored.
struct EventValues {
    static constexpr std::size_t kCount = 1024;
    static std::array<uint32_t, kCount> ToSave(const fm::EventRecord& e);
    static void FromSave(fm::EventRecord& e, const std::array<uint32_t, kCount>& v);
};

template <>
struct Layout<fm::EventRecord> {
    static auto Tie(fm::EventRecord& e)
    {
        return Fields(Rec(As<uint32_t>(e.spareBeforeEvent), e.pending), e.currentEvent,
                      Convert(e, &EventValues::ToSave, &EventValues::FromSave));
    }
};

// A recipe row's bytes after its id, read as the file's entry: eight
// 16-bit values, then (aligned) the 32-bit value and the flag byte.
struct RecipeRowSave {
    uint16_t key = 0;
    std::array<uint16_t, 8> values{};
    uint32_t value = 0;
    bool flag = false;

    auto Tie() { return Fields(key, values, value, flag); }
};

template <>
struct Layout<fm::RecipeRow> {
    using Shadow = RecipeRowSave;
    static RecipeRowSave ToSave(const fm::RecipeRow& r);
    static void FromSave(fm::RecipeRow& r, const RecipeRowSave& s);
};

template <>
struct Layout<fm::RecipeBook> {
    static auto Tie(fm::RecipeBook& b)
    {
        auto& k = b.knownExtra;
        return Fields(b.rows, Flag(k[0]), Flag(k[1]), Flag(k[2]), Flag(k[3]), Flag(k[4]), Flag(k[5]),
                      Flag(b.cookFlag), b.rowCount);
    }
};

template <>
struct Layout<fm::FarmMainData::HorseRaceEntry> {
    static auto Tie(fm::FarmMainData::HorseRaceEntry& e) { return Fields(e.a, e.b, e.c, e.d); }
};

template <>
struct Layout<fm::FrisbeeRival> {
    static auto Tie(fm::FrisbeeRival& r) { return Fields(r.id, r.score); }
};

template <>
struct Layout<fm::FishBookEntry> {
    static auto Tie(fm::FishBookEntry& e) { return Fields(e.count, e.biggest); }
};

template <>
struct Layout<fm::MineFloor::Cell> {
    static auto Tie(fm::MineFloor::Cell& c) { return Fields(c.ground, c.rock, c.hidden); }
};

// The 22 values are the second mine's special floors, its and the first
// mine's find counts, the two find states and the first mine's floors.
template <>
struct Layout<fm::MineFloor> {
    static auto Tie(fm::MineFloor& m)
    {
        auto& a = m.mine1Special;
        auto& b = m.mine0Special;
        return Fields(m.layout, m.cells, As<uint32_t>(a[0]), As<uint32_t>(a[1]), As<uint32_t>(a[2]),
                      As<uint32_t>(a[3]), As<uint32_t>(a[4]), As<uint32_t>(a[5]), As<uint32_t>(a[6]),
                      As<uint32_t>(a[7]), As<uint32_t>(a[8]), As<uint32_t>(m.mine1Found3),
                      As<uint32_t>(m.mine0Found3), As<uint32_t>(m.find34), As<uint32_t>(m.found10),
                      As<uint32_t>(b[0]), As<uint32_t>(b[1]), As<uint32_t>(b[2]), As<uint32_t>(b[3]),
                      As<uint32_t>(b[4]), As<uint32_t>(b[5]), As<uint32_t>(b[6]), As<uint32_t>(b[7]),
                      As<uint32_t>(b[8]));
    }
};

template <>
struct Layout<fm::ToolUpgradeRecord> {
    static auto Tie(fm::ToolUpgradeRecord& t)
    {
        return Fields(Flags<fm::ToolUpgradeRecord::kCount>(t.inProgress.data()),
                      Flags<fm::ToolUpgradeRecord::kCount>(t.done.data()), BytesOf(t.count));
    }
};

// A forage entry's display belongs to the running game, never to a file.
template <>
struct Layout<fm::ForageEntry> {
    static auto Tie(fm::ForageEntry& e)
    {
        return Fields(e.kind, e.mapGroup, e.x, e.y, e.sizeClass, As<int16_t>(e.strength));
    }
    static void AfterRead(fm::ForageEntry& e) { e.display = nullptr; }
};

// The forage areas with their flags are the trigger lists; the daily block
// and the spawn points are not saved.
template <>
struct Layout<fm::ForageSpawns> {
    static auto Tie(fm::ForageSpawns& f) { return Fields(f.areaLists, Flags<fm::ForageSpawns::kRowCount>(f.spawnedToday.data())); }
};

// ---- the game-state record -------------------------------------------------

// Element 12 is the record's saved value; element 26 is the race day;
// the fourteen values of element 35 are the collection's bits, the only
// fourteen words the rules read. The link identity and flags, the three
// stored names, the handheld options, the countdown, the three and the
// fourteen cleared ints and the stray dog are not saved.
template <>
struct Layout<fm::FarmMainData> {
    static auto Tie(fm::FarmMainData& d)
    {
        auto& s = d.storyFlags;
        auto& r = d.raceFlags;
        return Fields(Flag(s[0]), Flag(s[1]), Flag(s[2]), Flag(s[3]), Flag(d.dayFlag), d.minigameBest[0],
                      d.minigameBest[1], d.minigameBest[2], As<uint32_t>(d.minigameValue[0]),
                      As<uint32_t>(d.minigameValue[1]), As<uint32_t>(d.minigameValue[2]), d.savedValue,
                      Flag(d.jobFinished), Flag(d.dailyMapMarks[0]), Flag(d.dailyMapMarks[1]),
                      Rec(d.weatherToday, d.weatherTomorrow, d.calendar), d.farm, d.money, d.player, d.dogs,
                      d.basket, IntPoint(d.ball), d.villagers, d.events, d.recipes,
                      Rec(BytesOf(d.raceBytes), d.raceEntries, As<uint32_t>(d.horseRaceValue),
                          As<uint32_t>(d.medalCount), Flag(d.MedalPrize405Flag), Flag(d.MedalPrize308Flag), Flag(r[0]),
                          Flag(r[1]), Flag(r[2])),
                      Rec(d.frisbeeRivals), Rec(d.fishBook.entries), d.mine, d.toolUpgrades, Flag(d.eventLock),
                      Flag(d.doubleShipment), d.forage, Rec(Rec(d.scenery.bits)), Rec(Rec(d.collection.words)),
                      Flags<5>(d.recordUnlock.data()), Flags<21>(d.recordUnlock.data() + 5));
    }
};

// The slot model: its header values, the record, the field objects'
// stashes, the save time, the flag block and the reserved words.
template <>
struct Layout<CSaveModel> {
    static auto Tie(CSaveModel& m)
    {
        return std::tie(m.m_slot, m.m_saveCount, m.m_third, m.FarmMain(), m.m_stashes, m.m_saveTime, m.m_flags,
                        m.m_reserved);
    }
};

} // namespace pel::save
