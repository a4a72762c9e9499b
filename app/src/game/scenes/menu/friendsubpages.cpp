#include "game/scenes/menu/cmenufriend.h"
#include "game/scenes/menu/cmenufrienddesc.h"
#include "game/scenes/menu/cmenufrienddwarf.h"
#include "game/scenes/menu/cmenufriendresidents.h"
#include "game/scenes/menu/cmenufriendsort.h"

namespace {

std::vector<SWindowObjTreeEntry> ResidentWindows()
{
    return {{&CMenuFriendObj_100_Residents::Create, 0, false},
            {&CMenuFriendObj_110_ResidentsSort::Create, 0, false},
            {&CMenuFriendObj_120_ResidentsDesc::Create, 0, false},
            {&CMenuFriendObj_130_ResidentsBody::Create, 0, false}};
}

std::vector<SWindowObjTreeEntry> SpriteWindows()
{
    return {{&CMenuFriendObj_200_Dwarf::Create, 0, false},
            {&CMenuFriendObj_120_ResidentsDesc::Create, 0, false},
            {&CMenuFriendObj_130_ResidentsBody::Create, 0, false}};
}

bool NotYetListed() { return false; }

std::vector<SWindowObjTreeEntry> NoWindows() { return {}; }

// The farm animal and pet lists refuse until they are built.
constexpr FriendSubPage kSubPages[CMenuFriendObj_000_Top::kButtons] = {
    {&CMenuFriendObj_100_Residents::HasEntries, &ResidentWindows},
    {&CMenuFriendObj_200_Dwarf::HasEntries, &SpriteWindows},
    {&NotYetListed, &NoWindows},
    {&NotYetListed, &NoWindows},
};

constexpr FriendSubPage kRefusing{&NotYetListed, &NoWindows};

} // namespace

const FriendSubPage& GetFriendSubPage(int index)
{
    if (index < 0 || index >= CMenuFriendObj_000_Top::kButtons) return kRefusing;
    return kSubPages[index];
}
