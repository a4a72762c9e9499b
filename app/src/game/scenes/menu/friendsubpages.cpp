// The window trees of the friendship page's sub-pages: residents, sprites, animals and pets.
#include "game/scenes/menu/cmenufriend.h"
#include "game/scenes/menu/cmenufriendanimal.h"
#include "game/scenes/menu/cmenufrienddesc.h"
#include "game/scenes/menu/cmenufrienddwarf.h"
#include "game/scenes/menu/cmenufriendresidents.h"
#include "game/scenes/menu/cmenufriendsort.h"

namespace {

// The order lists the page's own window first, then its sort, description and body windows.
std::vector<SWindowObjTreeEntry> ResidentWindows()
{
    return {{&CMenuFriendObj_100_Residents::Create, 0, false},
            {&CMenuFriendObj_110_ResidentsSort::Create, 0, false},
            {&CMenuFriendObj_120_ResidentsDesc::Create, 0, false},
            {&CMenuFriendObj_130_ResidentsBody::Create, 0, false}};
}

// Sprites have no sort window and reuse the residents' description and body windows, so a change
// to either of those shows on both sub-pages.
std::vector<SWindowObjTreeEntry> SpriteWindows()
{
    return {{&CMenuFriendObj_200_Dwarf::Create, 0, false},
            {&CMenuFriendObj_120_ResidentsDesc::Create, 0, false},
            {&CMenuFriendObj_130_ResidentsBody::Create, 0, false}};
}

std::vector<SWindowObjTreeEntry> AnimalWindows()
{
    return {{&CMenuFriendObj_300_Animal::Create, 0, false}, {&CMenuFriendObj_310_AnimalDesc::Create, 0, false}};
}

std::vector<SWindowObjTreeEntry> PetWindows()
{
    return {{&CMenuFriendObj_400_Pet::Create, 0, false}, {&CMenuFriendObj_310_AnimalDesc::Create, 0, false}};
}

// Paired with NoWindows for an index out of range: no entries and an empty tree, so the caller
// needs no null check.
bool NotYetListed() { return false; }

std::vector<SWindowObjTreeEntry> NoWindows() { return {}; }

// Indexed by button: 0 residents, 1 sprites, 2 animals, 3 pets. The length comes from kButtons, so
// a button added there needs its row here too.
constexpr FriendSubPage kSubPages[CMenuFriendObj_000_Top::kButtons] = {
    {&CMenuFriendObj_100_Residents::HasEntries, &ResidentWindows},
    {&CMenuFriendObj_200_Dwarf::HasEntries, &SpriteWindows},
    {&CMenuFriendObj_300_Animal::HasEntries, &AnimalWindows},
    {&CMenuFriendObj_400_Pet::HasEntries, &PetWindows},
};

constexpr FriendSubPage kRefusing{&NotYetListed, &NoWindows};

} // namespace

const FriendSubPage& GetFriendSubPage(int index)
{
    if (index < 0 || index >= CMenuFriendObj_000_Top::kButtons) return kRefusing;
    return kSubPages[index];
}
