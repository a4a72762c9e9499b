// The ranch rank: the ten category scores, their total, names and icons.
#include "rules/state/ranchrank.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "game/talk/cmessage.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "storage/playdata/cplaydata.h"

namespace FARMMAIN {

namespace {

constexpr int32_t kLabelMessage = 33000114;

// Both ends are included, so a single variable is written with the same number twice, as in {97,
// 97}.
struct VarRange {
    uint32_t first;
    uint32_t last;
};
using VarList = std::vector<VarRange>;

// Script variables read as the unsigned values the points are summed in.
uint32_t Var(uint32_t id) { return static_cast<uint32_t>(GetScriptVar(id)); }
bool VarIs(uint32_t id, int32_t value) { return GetScriptVar(id) == value; }

// Answers whether at least one variable matches, however many do, and stops at the first. An empty
// list gives false.
bool AnyIs(const VarList& list, int32_t value)
{
    for (const VarRange& r : list) {
        for (uint32_t id = r.first; id <= r.last; ++id) {
            if (VarIs(id, value)) {
                return true;
            }
        }
    }
    return false;
}

// Adds `each` for every variable of the list that `test` accepts.
template <typename Test>
uint32_t ForEach(const VarList& list, uint32_t each, Test test)
{
    uint32_t points = 0;
    for (const VarRange& r : list) {
        for (uint32_t id = r.first; id <= r.last; ++id) {
            points += test(GetScriptVar(id)) ? each : 0;
        }
    }
    return points;
}

// Category points are summed in hundredths of a rank point and divided once here, so small amounts
// from several sources can add up before the remainder is dropped: 12345 gives 123, unless the cap
// is lower.
int32_t Finish(uint32_t points) { return static_cast<int32_t>(std::min<uint32_t>(points / 100, kRanchRankCap)); }

int32_t Shipping(const FarmMainData& data)
{
    uint32_t points = 0;
    for (int32_t id = 0; id < kItemCount; ++id) {
        const uint32_t count = data.farm.itemLog.GetCount(id);
        if (count != 0) {
            // Each item with a count earns 500 once plus its count, held at 10000: three of an
            // item give 503, and no single item gives more than 10500.
            points += std::min<uint32_t>(count, 10000) + 500;
        }
    }
    points += VarIs(564, 2) ? 1000 : 0;
    return Finish(points);
}

int32_t Fishing(const FarmMainData& data)
{
    uint32_t points = 0;
    for (int32_t i = 0; i < kCatchCount; ++i) {
        const uint32_t count = data.fishBook.GetRecordA(i);
        // An entry with no catch is skipped before record B is read, so it earns nothing at all.
        if (count == 0) {
            continue;
        }
        // From kFirstLegendary on, one catch earns a flat 1000 and further catches add nothing.
        // Other entries depend on both records: count 4 with record B at 30 gives 300 + 4 + 500 =
        // 804.
        if (i >= kFirstLegendary) {
            points += 1000;
        } else {
            points += data.fishBook.GetRecordB(i) * 100 / 10 + std::min<uint32_t>(count, 10000) + 500;
        }
    }
    points += VarIs(571, 2) ? 1000 : 0;
    return Finish(points);
}

int32_t Animals(const FarmMainData& data)
{
    uint32_t care = 0;
    // Dogs and the horse go through this helper, which skips null entries and adds fed days to
    // affection. Barn and coop animals below add affection alone.
    const auto pet = [&care](const AnimalRecord* a) {
        if (a != nullptr) {
            care += a->GetAffection() + a->GetFedDays();
        }
    };
    for (int i = 0; i < LevelledList::kEntryCount; ++i) {
        pet(data.dogs.GetEntry(i));
    }
    pet(data.farm.GetHorse());
    const BarnState& barn = data.farm.barn;
    for (int i = 0; i < barn.GetCapacity(); ++i) {
        if (const AnimalRecord* a = barn.GetAnimal(i)) {
            care += a->GetAffection();
        }
    }
    const CoopState& coop = data.farm.coop;
    for (int i = 0; i < coop.GetCapacity(); ++i) {
        if (const AnimalRecord* a = coop.GetAnimal(i)) {
            care += a->GetAffection();
        }
    }
    const uint32_t vars = Var(903) + Var(904) + Var(905) + Var(906) + Var(907);
    // Ten units of care make one rank point after Finish, and each unit of the five variables
    // makes ten: care 250 with a variable total of 2 gives 2500 + 2000 = 4500, so 45.
    return Finish(vars * 1000 + care * 100 / 10);
}

int32_t Townspeople(const FarmMainData& data)
{
    const VillagerTable& table = data.villagers;
    const auto friendship = [](const VillagerRecord& v) {
        // Friendship is measured from 50, so it can also cost points: 80 gives 300 and 30 gives
        // -200. The cast to signed comes before the subtraction, which would otherwise wrap below
        // 50.
        return (static_cast<int32_t>(v.GetFriendship()) - 50) * 10;
    };
    int32_t sum = 0;
    uint32_t highest = 0;
    for (int32_t id = 1; id <= 52; ++id) {
        if (id >= 39 && id <= 45) {
            continue;
        }
        const VillagerRecord* v = table.GetVillager(id);
        if (id == kChildId) {
            // The child counts only once both its own record and its villager entry exist.
            if (table.GetChildRecord() != nullptr && v != nullptr) {
                sum += friendship(*v);
            }
        } else {
            if (v != nullptr) {
                sum += friendship(*v);
            }
            // Ids below kFirstDwarfId produce a negative index here, so the loop relies on the
            // lookup answering null for them.
            if (const DwarfRecord* dwarf = table.GetDwarfByIndex(id - kFirstDwarfId)) {
                sum += (dwarf->GetFlagByte(0) + dwarf->GetFlagByte(1) + dwarf->GetFlagByte(2)) * 10;
            }
        }
        if (const RelationRecord* r = table.GetRelationRecord(id)) {
            // Only the best relation counts, not the sum of them, so the maximum is kept apart and
            // added once after the loop.
            highest = std::max(highest, r->GetPoints());
        }
    }
    const int32_t points = static_cast<int32_t>(highest) + sum;
    // Negative totals must be caught before the cast: -100 as an unsigned number would be over
    // four billion and come out of Finish as the full cap.
    return points < 0 ? 0 : Finish(static_cast<uint32_t>(points));
}

// A learned recipe is worth five rank points and each unit of the variables ten. Without play data
// the recipes count as zero, but the variables still score.
int32_t Cooking()
{
    CPlaydata* playdata = GetPlaydata();
    const uint32_t recipes = playdata != nullptr ? static_cast<uint32_t>(playdata->CountLearnedRecipes()) : 0;
    uint32_t extra = Var(814);
    for (uint32_t id = 753; id <= 767; ++id) {
        extra += Var(id);
    }
    return Finish(recipes * 500 + Var(908) * 1000 + extra * 1000);
}

int32_t Buildings(const FarmMainData& data)
{
    const HouseState& house = data.farm.house;
    const BarnState& barn = data.farm.barn;
    const CoopState& coop = data.farm.coop;
    // Levels and house flag 1 share one weight, 60 rank points per unit: a house at level 2 and a
    // barn at level 1 alone give 18000 points, which is 180.
    uint32_t points = (house.GetLevel() + house.GetFlag(1) + barn.GetLevel() + barn.GetFeedBinLevel() +
                       coop.GetLevel() + coop.GetFeedBinLevel()) *
                      6000;
    // Slot 0 of treeBought is left out of the score; slots 1 to 4 give their points once, whatever
    // non-zero value they hold.
    for (std::size_t slot = 1; slot <= 4; ++slot) {
        points += data.farm.treeBought[slot] != 0 ? 6000 : 0;
    }
    // Flag B of the barn and of the coop share one entry, so having both earns no more than having
    // either. The other flags count separately.
    const uint32_t delivered = house.GetFlag(13) + house.GetFlag(10) +
                               ((barn.GetFlagB() || coop.GetFlagB()) ? 1 : 0) + (coop.GetFlagA() ? 1 : 0) +
                               (barn.GetFlagA() ? 1 : 0) + (barn.GetFlagC() ? 1 : 0);
    points += delivered * 5000;
    points += (uint32_t{data.GetByte0()} + data.GetByte1() + data.GetByte2()) * 2000;
    points += house.GetRecordShelf() != nullptr ? 3000 : 0;
    return Finish(points);
}

// Counts occupied stacks, not the items in them, and looks no further than the first
// kStacksPerLevel stacks, so a larger store adds nothing beyond those. A null store gives 0.
uint32_t FilledStacks(const ItemContainer* store)
{
    uint32_t n = 0;
    if (store != nullptr) {
        const int32_t count = std::min(store->Size(), ItemContainer::kStacksPerLevel);
        for (int32_t i = 0; i < count; ++i) {
            n += store->GetStack(i).IsEmpty() ? 0 : 1;
        }
    }
    return n;
}

int32_t ToolsAndStores(const FarmMainData& data)
{
    const PlayerRecord& player = data.player;
    const Rucksack& rucksack = player.rucksack;
    uint32_t carried = 0;
    for (int32_t i = 0; i < rucksack.GetSlotCount(); ++i) {
        carried += rucksack.GetItemSlot(i).HoldsItem() ? 1 : 0;
    }
    for (int32_t i = 0; i < rucksack.GetToolSlotCount(); ++i) {
        carried += rucksack.GetToolSlot(i).IsEmpty() ? 0 : 1;
    }
    const int32_t heldKind = player.held.GetKind();
    // The hand scores only when it holds an item or goods; a held object of another kind adds
    // nothing. The held tool is counted separately on the next line.
    carried += (!player.held.IsEmpty() && (heldKind == HeldObject::kItem || heldKind == HeldObject::kGoods)) ? 1 : 0;
    carried += player.heldTool.IsEmpty() ? 0 : 1;
    uint32_t points = carried * 100;

    const HouseState& house = data.farm.house;
    for (int32_t i = 0; i < ToolBox::kSlotCount; ++i) {
        points += house.GetToolBox().GetSlotAt(i).IsEmpty() ? 0 : 100;
    }
    points += (FilledStacks(house.GetRefrigerator()) + FilledStacks(house.GetShelf())) * 100;
    points += player.GetFlagA() != 0 ? 3000 : 0;
    points += static_cast<uint32_t>(rucksack.GetLevel()) * 2000;
    uint32_t experience = 0;
    for (int32_t family = 0; family < 6; ++family) {
        experience += static_cast<uint32_t>(player.GetToolSkillConst(family).GetExperience());
    }
    // Each 500 experience gives one rank point. With all six families at 65535 the product is
    // 39321000, well inside 32 bits, and the result is 786 before the cap.
    points += experience * 100 / 500;
    return Finish(points);
}

int32_t Letters(const FarmMainData& data)
{
    const uint32_t read = static_cast<uint32_t>(data.farm.house.GetMailFlags().CountSet());
    // Works in whole rank points, eleven for each set mail flag, so it applies the cap itself
    // instead of calling Finish, which would divide by 100 a second time. Three flags give 33.
    return static_cast<int32_t>(std::min<uint32_t>(read * 1100 / 100, kRanchRankCap));
}

// Each group gives 5000 once when any of its variables is 2.
const std::array<VarList, 16>& EventGroups()
{
    // Built on the first call and shared by reference afterwards. The order matters: ThePlayer
    // picks the group at index 8, so inserting or moving a group before it changes that score.
    static const std::array<VarList, 16> groups{{
        {{97, 97}, {122, 122}, {148, 148}, {172, 172}, {195, 195}, {86, 86}, {110, 110}, {135, 135},
         {161, 161}, {184, 184}, {208, 208}, {219, 219}},
        {{99, 99}, {123, 123}, {149, 149}, {173, 173}, {197, 197}, {87, 87}, {111, 111}, {136, 136},
         {162, 162}, {185, 185}, {209, 209}, {221, 221}},
        {{101, 101}, {125, 125}, {151, 151}, {175, 175}, {198, 198}, {89, 89}, {112, 112}, {138, 138},
         {164, 164}, {186, 186}, {211, 211}, {223, 223}},
        {{103, 103}, {127, 127}, {153, 153}, {176, 176}, {200, 200}, {90, 90}, {114, 114}, {140, 140},
         {165, 165}, {188, 188}, {212, 212}, {225, 225}},
        {{104, 104}, {129, 129}, {155, 155}, {178, 178}, {202, 202}, {91, 91}, {116, 116}, {142, 142},
         {166, 166}, {189, 189}, {213, 213}, {227, 227}},
        {{105, 105}, {130, 130}, {156, 156}, {179, 179}, {203, 203}, {92, 92}, {117, 117}, {143, 143},
         {167, 167}, {190, 190}, {214, 214}, {228, 228}},
        {{106, 106}, {131, 131}, {157, 157}, {180, 180}, {204, 204}, {93, 93}, {118, 118}, {144, 144},
         {168, 168}, {191, 191}, {215, 215}, {229, 229}},
        {{107, 107}, {132, 132}, {158, 158}, {181, 181}, {205, 205}, {588, 588}, {599, 599}, {610, 610},
         {94, 94}, {119, 119}, {145, 145}, {169, 169}, {192, 192}, {216, 216}, {230, 230}, {577, 577}},
        {{108, 108}, {133, 133}, {159, 159}, {182, 182}, {206, 206}, {589, 589}, {611, 611}, {600, 600},
         {95, 95}, {120, 120}, {146, 146}, {170, 170}, {193, 193}, {217, 217}, {231, 231}, {578, 578}},
        {{351, 362}, {584, 584}, {595, 595}, {606, 606}, {617, 617}},
        {{363, 374}, {585, 585}, {596, 596}, {607, 607}, {618, 618}},
        {{375, 386}, {586, 586}, {597, 597}, {608, 608}, {619, 619}},
        {{399, 410}, {587, 587}, {598, 598}, {609, 609}, {620, 620}},
        {{411, 425}, {968, 968}},
        {{387, 398}},
        {{291, 291}, {293, 293}, {295, 295}, {297, 297}, {299, 299}, {301, 301}, {303, 303}, {305, 305},
         {307, 307}, {309, 309}, {311, 311}, {313, 313}, {580, 580}, {591, 591}, {602, 602}, {613, 613}},
    }};
    return groups;
}

int32_t Events()
{
    uint32_t points = 0;
    for (const VarList& group : EventGroups()) {
        points += AnyIs(group, 2) ? 5000 : 0;
    }
    const auto isTwo = [](int32_t v) { return v == 2; };
    const auto set = [](int32_t v) { return v != 0; };
    // Unlike the groups above, every variable in these ranges that is 2 pays separately, 20 rank
    // points each.
    points += ForEach({{233, 239}, {242, 247}, {250, 255}, {258, 263}, {266, 271}}, 2000, isTwo);
    // These are the same twelve variables as in the first event group, so they pay on top of it:
    // three of them at 2 give 5000 once plus 3 * 500, which is 6500 points.
    points += ForEach({{86, 86}, {97, 97}, {110, 110}, {122, 122}, {135, 135}, {148, 148}, {161, 161},
                       {172, 172}, {184, 184}, {195, 195}, {208, 208}, {219, 219}},
                      500, isTwo);
    // Any non-zero value is enough here, not just 2. The range 551 to 576 includes variables 564
    // and 571, which can therefore add to Shipping or Fishing as well as to this category.
    points += ForEach({{274, 289}, {426, 426}, {429, 429}, {434, 434}, {436, 442}, {444, 449}, {455, 459},
                       {461, 462}, {464, 464}, {466, 468}, {473, 473}, {476, 480}, {483, 495}, {497, 497},
                       {500, 500}, {502, 502}, {504, 507}, {510, 510}, {512, 517}, {528, 529}, {532, 533},
                       {535, 537}, {539, 539}, {546, 546}, {548, 548}, {551, 576}, {838, 883}, {914, 915},
                       {926, 929}, {931, 940}},
                      100, set);
    return Finish(points);
}

int32_t ThePlayer(const FarmMainData& data)
{
    const PlayerRecord& player = data.player;
    // A year is worth one rank point and a stamina step ten: year 3 with 4 steps gives (3 + 40) *
    // 100 = 4300 points, which is 43.
    uint32_t points = (static_cast<uint32_t>(data.calendar.GetYear()) + player.GetStaminaSteps() * 10u) * 100;
    points += player.GetFatigueHalving() != 0 ? 5000 : 0;
    points += ForEach({{944, 950}}, 3000, [](int32_t v) { return v != 0; });
    // Steps stop paying at 10000, that is 100 rank points. Each floor of the deepest record in the
    // first mine is worth one point; the second mine's record is not read.
    points += std::min<uint32_t>(player.GetStepCount(), 10000) + player.GetSpotCount() + player.GetCounterA() * 100u;
    // This group is also scored in Events, so one variable at 2 raises both categories.
    points += AnyIs(EventGroups()[8], 2) ? 5000 : 0;
    return Finish(points);
}

} // namespace

// The total calls this function again for each category, so the cap applies to every category
// before the sum and not to the sum itself. Nothing is cached: each call reads the current state.
// An unknown category gives 0.
int32_t RanchRankScore(const FarmMainData& data, int32_t category)
{
    switch (category) {
    case 0: return Shipping(data);
    case 1: return Fishing(data);
    case 2: return Animals(data);
    case 3: return Townspeople(data);
    case 4: return Cooking();
    case 5: return Buildings(data);
    case 6: return ToolsAndStores(data);
    case 7: return Letters(data);
    case 8: return Events();
    case 9: return ThePlayer(data);
    case kRanchRankTotal: {
        int32_t total = 0;
        for (int32_t c = 0; c < kRanchRankCategories; ++c) {
            total += RanchRankScore(data, c);
        }
        return total;
    }
    default: return 0;
    }
}

// The index is added to the base message id, so the messages must stay in category order with the
// total's label last. An empty string can mean a bad index, no message store or a text that is not
// ready.
std::u16string RanchRankLabel(int32_t index)
{
    if (index < 0 || index > kRanchRankTotal) {
        return {};
    }
    const uint32_t id = static_cast<uint32_t>(kLabelMessage + index);
    CMessage* store = CMessage::GetInstance();
    if (store == nullptr || !store->IsReady(id)) {
        return {};
    }
    return store->GetText(id);
}

std::string RanchRankIconName(int32_t index)
{
    if (index < 0 || index > kRanchRankTotal) {
        return {};
    }
    char text[16];
    // The modulo folds the total onto icon 0, so it shares "rank_000_00" with the first category,
    // while index 3 gives "rank_003_00".
    std::snprintf(text, sizeof text, "rank_%03d_00", static_cast<int>(index % kRanchRankTotal));
    return text;
}

} // namespace FARMMAIN
