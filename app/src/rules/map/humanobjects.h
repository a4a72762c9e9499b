#pragma once

#include <cstdint>
#include <memory>

#include "rules/map/humanbaseobject.h"

namespace FARMMAIN::MAP {

// The townspeople of table indexes 1 to 35, 37 and 38, one class a role.
// A role hands its base the row of its index; some add an appearance rule
// (run before the display is built and after a schedule change of reason
// 2 or more) or a per-frame extra.
namespace HumanObject {

constexpr int32_t kHouseMap = 30;
constexpr int32_t kFarmMap = 2;

// A role with its table row; CreateDisplayObject binds the twin.
class RoleObject : public HumanBaseObject {
public:
    // `record` is index's villager record (the child's for 35), not null.
    RoleObject(MapManager* manager, VillagerRecord* record, FarmMainData* data, int32_t index);

    CharacterObject::DisplayObject* CreateDisplayObject() override;
    void ChooseSchedule(int32_t reason) override;

    int32_t GetIndex() const { return m_index; }

protected:
    virtual void ApplyAppearance() {}
    // Map 30, past x 380 and above y 76: the house's north-east corner.
    bool InNorthEastCorner() const;
    // The partner rule of the row: whether its partner, house and corner
    // (or event variable) conditions hold.
    bool PartnerRuleHolds() const;

private:
    int32_t m_index;
};

// Partner rules A and B: the alternate pose in the player's house.
class PartnerRole : public RoleObject {
public:
    using RoleObject::RoleObject;

protected:
    void ApplyAppearance() override;
};

#define PEL_VILLAGER_ROLE(NAME, BASE, INDEX)                                                                         \
    class NAME final : public BASE {                                                                                 \
    public:                                                                                                          \
        using Base = BASE;                                                                                           \
        NAME(MapManager* manager, FarmMainData* data);                                                               \
    };

PEL_VILLAGER_ROLE(CHICKENFARM_MOTHER, RoleObject, 1)
PEL_VILLAGER_ROLE(CHICKENFARM_BOY, PartnerRole, 2)
PEL_VILLAGER_ROLE(CHICKENFARM_GIRL, PartnerRole, 3)
PEL_VILLAGER_ROLE(RANCH_OWNER, RoleObject, 4)
PEL_VILLAGER_ROLE(RANCH_GIRL, RoleObject, 5)
PEL_VILLAGER_ROLE(SMITH_GRANDFATHER, RoleObject, 6)
PEL_VILLAGER_ROLE(SMITH_BOY, PartnerRole, 7)
PEL_VILLAGER_ROLE(ORCHARD_FATHER, RoleObject, 8)
PEL_VILLAGER_ROLE(ORCHARD_MOTHER, RoleObject, 9)
PEL_VILLAGER_ROLE(LIBRARY_FATHER, RoleObject, 10)
PEL_VILLAGER_ROLE(LIBRARY_MOTHER, RoleObject, 11)
PEL_VILLAGER_ROLE(LIBRARY_GIRL, PartnerRole, 12)
PEL_VILLAGER_ROLE(MAYOR, RoleObject, 13)
PEL_VILLAGER_ROLE(POLICEMAN, RoleObject, 14)
PEL_VILLAGER_ROLE(GRANDMOTHER, RoleObject, 15)
PEL_VILLAGER_ROLE(NURSE_BROTHER, RoleObject, 16)
PEL_VILLAGER_ROLE(GROCER_FATHER, RoleObject, 17)
PEL_VILLAGER_ROLE(GROCER_MOTHER, RoleObject, 18)
PEL_VILLAGER_ROLE(GROCER_GIRL, PartnerRole, 19)
PEL_VILLAGER_ROLE(DOCTOR, PartnerRole, 20)
PEL_VILLAGER_ROLE(NURSE, PartnerRole, 21)
PEL_VILLAGER_ROLE(PRIEST, RoleObject, 22)
PEL_VILLAGER_ROLE(HOTEL_FATHER, RoleObject, 24)
PEL_VILLAGER_ROLE(HOTEL_GIRL, PartnerRole, 25)
PEL_VILLAGER_ROLE(SEASIDE_BOY, PartnerRole, 26)
PEL_VILLAGER_ROLE(MARCHANT, PartnerRole, 29)
PEL_VILLAGER_ROLE(GOURMET, PartnerRole, 30)
PEL_VILLAGER_ROLE(GODDESS, RoleObject, 31)
PEL_VILLAGER_ROLE(POND_SPIRIT, RoleObject, 32)
PEL_VILLAGER_ROLE(PEDDLER, RoleObject, 33)
PEL_VILLAGER_ROLE(HOTEL_MOTHER, RoleObject, 34)
PEL_VILLAGER_ROLE(NEWFACE_MAN, PartnerRole, 37)
PEL_VILLAGER_ROLE(NEWFACE_WOMAN, PartnerRole, 38)

#undef PEL_VILLAGER_ROLE

// The church rule, then partner rule A.
class CHURCH_BOY final : public RoleObject {
public:
    using Base = RoleObject;
    CHURCH_BOY(MapManager* manager, FarmMainData* data);

protected:
    void ApplyAppearance() override;
};

// Work clothes on the building sites.
class WOODCUTTER final : public RoleObject {
public:
    using Base = RoleObject;
    WOODCUTTER(MapManager* manager, FarmMainData* data);

protected:
    void ApplyAppearance() override;
};

// Picks up the day's shipment at the farm's shipping point.
class DELIVERY final : public RoleObject {
public:
    using Base = RoleObject;
    static constexpr int32_t kPickupX = 244;
    static constexpr int32_t kPickupY = 171;
    static constexpr int kShippedFlagArray = 12;

    DELIVERY(MapManager* manager, FarmMainData* data);

    void Update(const MapObjectContext* context) override;
    void ChooseSchedule(int32_t reason) override;

private:
    bool AtPickup() const;
    // The shipment of the day is still waiting in the box.
    static bool IsShipmentPending();
};

// The player's child; it exists only while the child record does.
class CHILD final : public RoleObject {
public:
    static constexpr uint32_t kGrownDays = 60;

    // `data` must hold a child record.
    CHILD(MapManager* manager, FarmMainData* data);

    CharacterObject::DisplayObject* CreateDisplayObject() override;
    void Update(const MapObjectContext* context) override;

    uint16_t GetIdleCountdown() const { return m_idleCountdown; }

protected:
    void ApplyAppearance() override;

private:
    uint16_t m_idleCountdown = 0;
};

} // namespace HumanObject

// The spawner's builder of townsperson `index` (1 to 35, 37 and 38); null
// for other indexes and for the child without a child record.
std::unique_ptr<MapObject> CreateVillagerObject(int32_t index, MapManager* manager, FarmMainData* data);

} // namespace FARMMAIN::MAP
