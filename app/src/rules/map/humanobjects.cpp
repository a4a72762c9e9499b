// The townspeople's role classes: their rows, schedules and appearance rules.
#include "rules/map/humanobjects.h"

#include <array>
#include <cstdint>
#include <memory>

#include "rules/map/farmmainmapmanager.h"
#include "rules/runtime/crand.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/villagerschedule.h"
#include "rules/state/villagertable.h"
#include "storage/playdata/cplaydata.h"

namespace FARMMAIN::MAP {

namespace HumanObject {

namespace {

// Turns a villager index into a townsperson object with that index's animations, talk id, schedule
// and record. CreateVillagerObject picks the class, whose constructor passes its kRoles row to the
// base, and the base then runs the daily schedule. Looks that depend on place or story go through
// ApplyAppearance, which runs before the display is built and again after the base has handled a
// schedule choice of reason above 1. The rules read the map, pixel position, script variables and
// records, and set the idle and walk bases and the pose flag. DELIVERY and CHILD also add work to
// the frame update.
constexpr int32_t kCornerX = 380;
constexpr int32_t kCornerY = 76;
constexpr int32_t kPlayerIndex = 0;

// One townsperson's constants. The role part goes to the base class, while the partner fields stay
// here and are read again through RowOf when the appearance rule runs.
struct RoleRow {
    VillagerRole role;
    // Partner rule: the event variable (0 for rule B) and the alternate
    // idle animation; no rule without one.
    uint32_t partnerVar = 0;
    // 0 switches the partner rule off for the row, so a real alternate animation can't be 0.
    uint16_t partnerIdle = 0;
};

// The two partner arguments default to 0, so a row that leaves them out has no partner rule.
// Passing 0 and an animation, as rows 29 and 30 do, keeps the rule but leaves the corner as its
// sole trigger.
constexpr RoleRow Row(uint16_t idle, uint16_t walk, uint16_t talk, int32_t layer, int32_t mode, int32_t kept,
                      uint32_t var = 0, uint16_t alt = 0)
{
    return {{idle, walk, talk, layer, mode, kept}, var, alt};
}

// Index 0 and 36 hold no townsperson.
constexpr std::array<RoleRow, 39> kRoles{{
    {},
    Row(619, 623, 1463, 4, 1, 0),
    Row(531, 535, 1461, 5, 1, 0, 396, 559),
    Row(571, 575, 1462, 5, 1, 0, 387, 587),
    Row(2628, 2632, 1502, 4, 1, 3),
    Row(2620, 2624, 1501, 4, 1, 1),
    Row(2550, 2554, 1499, 4, 1, 0),
    Row(2514, 2518, 1498, 5, 1, 2, 397, 2538),
    Row(2301, 2305, 1492, 4, 1, 0),
    Row(2317, 2321, 1493, 4, 1, 0),
    Row(2108, 2112, 1483, 4, 1, 2),
    Row(2172, 2176, 1485, 4, 1, 0),
    Row(2116, 2120, 1484, 5, 1, 0, 391, 2136),
    Row(2204, 2208, 1487, 4, 1, 0),
    Row(2337, 2341, 1495, 4, 1, 2),
    Row(1718, 1718, 1476, 4, 1, 2),
    Row(2293, 2297, 1491, 4, 1, 1),
    Row(1722, 1726, 1477, 4, 1, 0),
    Row(1782, 1786, 1479, 4, 1, 0),
    Row(1730, 1734, 1478, 5, 1, 0, 390, 1746),
    Row(824, 828, 1467, 5, 1, 0, 395, 848),
    Row(2241, 2245, 1490, 5, 1, 0, 389, 2265),
    Row(2345, 2349, 1496, 4, 1, 0),
    Row(647, 651, 1465, 5, 1, 0, 394, 687),
    Row(2019, 2023, 1480, 4, 1, 0),
    Row(2031, 2035, 1481, 5, 1, 0, 388, 2051),
    Row(2367, 2371, 1497, 5, 1, 0, 393, 2391),
    Row(2600, 2604, 1500, 5, 1, 0),
    Row(816, 820, 1466, 4, 1, 2),
    Row(2184, 2188, 1486, 5, 1, 0, 0, 2192),
    Row(1694, 1698, 1475, 5, 1, 2, 0, 1706),
    Row(1677, 1681, 0, 4, 1, 0),
    Row(2095, 2095, 0, 4, 1, 0),
    Row(2325, 2329, 1494, 4, 1, 0),
    Row(2083, 2087, 1482, 4, 1, 0),
    Row(627, 635, 1464, 4, 0, 1),
    {},
    Row(2647, 2651, 1488, 4, 1, 0, 398, 2675),
    Row(2687, 2691, 1489, 4, 1, 0, 392, 2715),
}};

// The index isn't checked and must lie in 0 to 38. The table is positional, so inserting or
// dropping a row would shift the later townspeople onto their neighbours' constants; that is why 0
// and 36 keep empty rows.
const RoleRow& RowOf(int32_t index) { return kRoles[static_cast<std::size_t>(index)]; }

// Dereferences `data` while the constructor arguments are still being built, so the null test has
// to come earlier, as in CreateVillagerObject.
VillagerRecord* RecordOf(FarmMainData* data, int32_t index) { return data->villagers.GetVillager(index); }

} // namespace

// The row is looked up with the parameter rather than m_index, because the base is constructed
// before m_index has a value.
RoleObject::RoleObject(MapManager* manager, VillagerRecord* record, FarmMainData* data, int32_t index)
    : HumanBaseObject(manager, record, data, Villagers::GetSchedule(index), RowOf(index).role), m_index(index)
{
}

CharacterObject::DisplayObject* RoleObject::CreateDisplayObject()
{
    // Runs first so that the animation bases and pose flag already fit the current place when the
    // display is constructed.
    ApplyAppearance();
    return new HumanBaseObject::DisplayObject(this, GetRole());
}

void RoleObject::ChooseSchedule(int32_t reason)
{
    // The base goes first: the appearance rules read the map and position, which have to be those
    // of the newly chosen segment.
    HumanBaseObject::ChooseSchedule(reason);
    // Reason 1 merely resynchronises, so the current look is kept.
    if (reason > 1) {
        ApplyAppearance();
    }
}

bool RoleObject::InNorthEastCorner() const
{
    // Both comparisons are strict. On map 30 the point 381, 75 is inside, while x 380 or y 76 is
    // outside.
    return GetMapId() == kHouseMap && GetPixelX() > kCornerX && GetPixelY() < kCornerY;
}

// The row, the partner and the house must all fit before the trigger is looked at. The trigger is
// then either the row's event variable being 1 or the villager standing in the corner.
bool RoleObject::PartnerRuleHolds() const
{
    const RoleRow& row = RowOf(m_index);
    // The order matters: the null test on the farm data has to precede the partner lookup that
    // goes through it.
    if (row.partnerIdle == 0 || GetFarmMainData() == nullptr ||
        GetFarmMainData()->villagers.FindPartnerOverStage8() != m_index || GetMapId() != kHouseMap) {
        return false;
    }
    // The variable is read only when the row has one, so a rule B row never asks for script
    // variable 0.
    return (row.partnerVar != 0 && GetScriptVar(row.partnerVar) == 1) || InNorthEastCorner();
}

void PartnerRole::ApplyAppearance()
{
    // Evaluated once so that pose flag and idle animation can't disagree. Row 2 in the house with
    // variable 396 at 1 gets idle 559; once the rule fails it returns to 531. The walk base is
    // left alone.
    const bool holds = PartnerRuleHolds();
    SetAlternatePose(holds);
    SetIdleAnimation(holds ? RowOf(GetIndex()).partnerIdle : GetRole().idleBase);
}

// Defines just the constructor. Base is the alias inside each class, so the same text serves both
// RoleObject and PartnerRole roles. The index given here selects record, schedule and row; the
// header's macro takes an index too but does not use it.
#define PEL_VILLAGER_ROLE(NAME, INDEX)                                                                               \
    NAME::NAME(MapManager* manager, FarmMainData* data) : Base(manager, RecordOf(data, INDEX), data, INDEX)         \
    {                                                                                                                \
    }

// Roles 23, 27 and 28 have handwritten classes in the header but share this constructor. Index 35
// is absent because CHILD takes its record from GetChildRecord instead.
PEL_VILLAGER_ROLE(CHICKENFARM_MOTHER, 1)
PEL_VILLAGER_ROLE(CHICKENFARM_BOY, 2)
PEL_VILLAGER_ROLE(CHICKENFARM_GIRL, 3)
PEL_VILLAGER_ROLE(RANCH_OWNER, 4)
PEL_VILLAGER_ROLE(RANCH_GIRL, 5)
PEL_VILLAGER_ROLE(SMITH_GRANDFATHER, 6)
PEL_VILLAGER_ROLE(SMITH_BOY, 7)
PEL_VILLAGER_ROLE(ORCHARD_FATHER, 8)
PEL_VILLAGER_ROLE(ORCHARD_MOTHER, 9)
PEL_VILLAGER_ROLE(LIBRARY_FATHER, 10)
PEL_VILLAGER_ROLE(LIBRARY_MOTHER, 11)
PEL_VILLAGER_ROLE(LIBRARY_GIRL, 12)
PEL_VILLAGER_ROLE(MAYOR, 13)
PEL_VILLAGER_ROLE(POLICEMAN, 14)
PEL_VILLAGER_ROLE(GRANDMOTHER, 15)
PEL_VILLAGER_ROLE(NURSE_BROTHER, 16)
PEL_VILLAGER_ROLE(GROCER_FATHER, 17)
PEL_VILLAGER_ROLE(GROCER_MOTHER, 18)
PEL_VILLAGER_ROLE(GROCER_GIRL, 19)
PEL_VILLAGER_ROLE(DOCTOR, 20)
PEL_VILLAGER_ROLE(NURSE, 21)
PEL_VILLAGER_ROLE(PRIEST, 22)
PEL_VILLAGER_ROLE(CHURCH_BOY, 23)
PEL_VILLAGER_ROLE(HOTEL_FATHER, 24)
PEL_VILLAGER_ROLE(HOTEL_GIRL, 25)
PEL_VILLAGER_ROLE(SEASIDE_BOY, 26)
PEL_VILLAGER_ROLE(WOODCUTTER, 27)
PEL_VILLAGER_ROLE(DELIVERY, 28)
PEL_VILLAGER_ROLE(MARCHANT, 29)
PEL_VILLAGER_ROLE(GOURMET, 30)
PEL_VILLAGER_ROLE(GODDESS, 31)
PEL_VILLAGER_ROLE(POND_SPIRIT, 32)
PEL_VILLAGER_ROLE(PEDDLER, 33)
PEL_VILLAGER_ROLE(HOTEL_MOTHER, 34)
PEL_VILLAGER_ROLE(NEWFACE_MAN, 37)
PEL_VILLAGER_ROLE(NEWFACE_WOMAN, 38)

#undef PEL_VILLAGER_ROLE

// ---- church ----

void CHURCH_BOY::ApplyAppearance()
{
    constexpr uint32_t kChurchVar = 498;
    constexpr int32_t kChurchMap = 20;
    constexpr uint16_t kChurchIdle = 671;
    // The church rule needs map 20 and the partner rule map 30, so at most one holds in a call.
    // With variable 498 at 1 on map 20 the result is kind 1, alternate pose and idle 671; with the
    // partner rule it is kind 2 and idle 687; otherwise kind 2 and idle 647.
    const bool inChurch = GetScriptVar(kChurchVar) == 1 && GetMapId() == kChurchMap;
    // Set on both branches, so the kind goes back to the townsperson value when the church
    // condition ends.
    SetKind(inChurch ? 1 : kKind);
    const bool partner = PartnerRuleHolds();
    // The partner rule only replaces the church's pose, never clears it.
    SetAlternatePose(inChurch || partner);
    if (partner) {
        SetIdleAnimation(RowOf(GetIndex()).partnerIdle);
    } else {
        SetIdleAnimation(inChurch ? kChurchIdle : GetRole().idleBase);
    }
}

// ---- work site ----

void WOODCUTTER::ApplyAppearance()
{
    const int32_t map = GetMapId();
    // Idle and walk switch together on these maps, to 2612 and 2616, and fall back to the row's
    // 2600 and 2604 elsewhere.
    const bool atWork = map == 7 || map == 18 || map == 30 || map == 38;
    SetIdleAnimation(atWork ? 2612 : GetRole().idleBase);
    SetWalkAnimation(atWork ? 2616 : GetRole().walkBase);
}

// ---- delivery ----

bool DELIVERY::IsShipmentPending()
{
    CPlaydata* playdata = GetPlaydata();
    const uint8_t* flags = playdata != nullptr ? playdata->GetFlagArray(kShippedFlagArray) : nullptr;
    // A zero first flag means still pending. Without play data or the flag array the answer is
    // false, so a missing save never ends the day.
    return flags != nullptr && flags[0] == 0;
}

bool DELIVERY::AtPickup() const
{
    // An exact pixel match: a position one pixel off does not count as the pickup.
    return GetMapId() == kFarmMap && GetPixelX() == kPickupX && GetPixelY() == kPickupY;
}

void DELIVERY::Update(const MapObjectContext* context)
{
    // Sampled before the base moves the villager, so that the day ends on the frame of arrival and
    // not again on later frames spent standing there.
    const bool before = AtPickup();
    RoleObject::Update(context);
    if (before || !AtPickup() || !IsShipmentPending()) {
        return;
    }
    auto* manager = dynamic_cast<FarmMainMapManager*>(GetManager());
    if (manager == nullptr) {
        return;
    }
    const MapObject* player = manager->GetObject(kPlayerIndex);
    // The report variant is used when the player is on the farm map too; on another map, or
    // without a player object, the day ends through EndDay.
    if (player != nullptr && player->GetMapId() == kFarmMap) {
        manager->EndDayWithReport();
    } else {
        manager->EndDay();
    }
}

void DELIVERY::ChooseSchedule(int32_t reason)
{
    RoleObject::ChooseSchedule(reason);
    // Covers a schedule choice that leaves the villager at the pickup without a walked arrival for
    // Update to notice. Reason 1 is excluded, and the player's map is not consulted here.
    if (reason < 2 || !AtPickup() || !IsShipmentPending()) {
        return;
    }
    if (auto* manager = dynamic_cast<FarmMainMapManager*>(GetManager())) {
        manager->EndDayWithReport();
    }
}

// ---- child ----

CHILD::CHILD(MapManager* manager, FarmMainData* data)
    : RoleObject(manager, data->villagers.GetChildRecord(), data, kChildId)
{
}

void CHILD::ApplyAppearance()
{
    const ChildRecord* child = GetFarmMainData()->villagers.GetChildRecord();
    if (child == nullptr) {
        return;
    }
    const bool corner = InNorthEastCorner();
    // From day 60 the child's variant selects 627 and 635 or 631 and 639, and the corner overrides
    // it with 643 and 635. Below 60 the variant is ignored, the pose flag is cleared and the
    // corner idle starts at 12.
    if (child->GetAgeDays() >= kGrownDays) {
        SetAlternatePose(corner);
        if (corner) {
            SetIdleAnimation(643);
            SetWalkAnimation(635);
        } else if (child->GetVariant() != 0) {
            SetIdleAnimation(627);
            SetWalkAnimation(635);
        } else {
            SetIdleAnimation(631);
            SetWalkAnimation(639);
        }
    } else {
        SetAlternatePose(false);
        SetIdleAnimation(corner ? 12 : 627);
        SetWalkAnimation(635);
    }
}

CharacterObject::DisplayObject* CHILD::CreateDisplayObject()
{
    const ChildRecord* child = GetFarmMainData()->villagers.GetChildRecord();
    if (child == nullptr) {
        return nullptr;
    }
    ApplyAppearance();
    // A copy, so the first kept value can follow the child's variant, 4 or 1, without changing the
    // role stored in the base.
    VillagerRole role = GetRole();
    role.keptA = child->GetVariant() != 0 ? 4 : 1;
    return new HumanBaseObject::DisplayObject(this, role);
}

void CHILD::Update(const MapObjectContext* context)
{
    const ChildRecord* child = GetFarmMainData()->villagers.GetChildRecord();
    // Applies to a displayed child under 60 days in the corner. Elsewhere the countdown stands
    // still and resumes from its old value.
    if (GetDisplay() != nullptr && child != nullptr && child->GetAgeDays() < kGrownDays && InNorthEastCorner()) {
        if (m_idleCountdown != 0) {
            --m_idleCountdown;
        }
        // The countdown starts at 0, so the first qualifying frame draws at once.
        if (m_idleCountdown == 0) {
            struct Weighted {
                int weight;
                uint16_t idle;
            };
            // The weights add up to 100, matching the range of the draw, so some entry is always
            // reached. Change them together with the modulus.
            static constexpr Weighted kIdles[] = {{50, 12}, {20, 8}, {20, 4}, {10, 0}};
            const int draw = RuntimeRand() % 100;
            int sum = 0;
            for (const Weighted& w : kIdles) {
                sum += w.weight;
                // Cumulative pick: a draw of 75 passes the sums 50 and 70 and stops at 90, giving
                // idle 4.
                if (sum > draw) {
                    SetIdleAnimation(w.idle);
                    break;
                }
            }
            // The next change comes 120 to 239 qualifying frames later.
            m_idleCountdown = static_cast<uint16_t>(120 + RuntimeRand() % 120);
        }
    }
    RoleObject::Update(context);
}

} // namespace HumanObject

std::unique_ptr<MapObject> CreateVillagerObject(int32_t index, MapManager* manager, FarmMainData* data)
{
    using namespace HumanObject;
    // The constructors read through `data` without testing it, so this check protects each case
    // below.
    if (data == nullptr) {
        return nullptr;
    }
    switch (index) {
    case 1: return std::make_unique<CHICKENFARM_MOTHER>(manager, data);
    case 2: return std::make_unique<CHICKENFARM_BOY>(manager, data);
    case 3: return std::make_unique<CHICKENFARM_GIRL>(manager, data);
    case 4: return std::make_unique<RANCH_OWNER>(manager, data);
    case 5: return std::make_unique<RANCH_GIRL>(manager, data);
    case 6: return std::make_unique<SMITH_GRANDFATHER>(manager, data);
    case 7: return std::make_unique<SMITH_BOY>(manager, data);
    case 8: return std::make_unique<ORCHARD_FATHER>(manager, data);
    case 9: return std::make_unique<ORCHARD_MOTHER>(manager, data);
    case 10: return std::make_unique<LIBRARY_FATHER>(manager, data);
    case 11: return std::make_unique<LIBRARY_MOTHER>(manager, data);
    case 12: return std::make_unique<LIBRARY_GIRL>(manager, data);
    case 13: return std::make_unique<MAYOR>(manager, data);
    case 14: return std::make_unique<POLICEMAN>(manager, data);
    case 15: return std::make_unique<GRANDMOTHER>(manager, data);
    case 16: return std::make_unique<NURSE_BROTHER>(manager, data);
    case 17: return std::make_unique<GROCER_FATHER>(manager, data);
    case 18: return std::make_unique<GROCER_MOTHER>(manager, data);
    case 19: return std::make_unique<GROCER_GIRL>(manager, data);
    case 20: return std::make_unique<DOCTOR>(manager, data);
    case 21: return std::make_unique<NURSE>(manager, data);
    case 22: return std::make_unique<PRIEST>(manager, data);
    case 23: return std::make_unique<CHURCH_BOY>(manager, data);
    case 24: return std::make_unique<HOTEL_FATHER>(manager, data);
    case 25: return std::make_unique<HOTEL_GIRL>(manager, data);
    case 26: return std::make_unique<SEASIDE_BOY>(manager, data);
    case 27: return std::make_unique<WOODCUTTER>(manager, data);
    case 28: return std::make_unique<DELIVERY>(manager, data);
    case 29: return std::make_unique<MARCHANT>(manager, data);
    case 30: return std::make_unique<GOURMET>(manager, data);
    case 31: return std::make_unique<GODDESS>(manager, data);
    case 32: return std::make_unique<POND_SPIRIT>(manager, data);
    case 33: return std::make_unique<PEDDLER>(manager, data);
    case 34: return std::make_unique<HOTEL_MOTHER>(manager, data);
    case kChildId:
        // Checked before construction because the CHILD constructor hands this record straight to
        // its base.
        if (data->villagers.GetChildRecord() == nullptr) {
            return nullptr;
        }
        return std::make_unique<CHILD>(manager, data);
    case 37: return std::make_unique<NEWFACE_MAN>(manager, data);
    case 38: return std::make_unique<NEWFACE_WOMAN>(manager, data);
    default: return nullptr;
    }
}

} // namespace FARMMAIN::MAP
