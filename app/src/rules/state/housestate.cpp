// The player's house: its tool box, level raises, furnishing choices, flags and kitchen.
#include "rules/state/housestate.h"

#include <cstddef>

#include "game/field/cobjmng.h"

namespace FARMMAIN {

namespace {

// House level each flag needs: -1 any, 1 at least 1, 2 exactly 2; flag 8
// has no setter.
constexpr int8_t kNever = 9;
// Indexed by flag number less one: flag 5 reads entry 4 and so needs house level 2.
constexpr std::array<int8_t, HouseState::kFlagCount> kFlagNeed = {2, 1, 1, -1, 2, -1, 2, kNever, 1, -1, -1, -1, -1};

// The column for the stashed items, indexed by the house level after the raise.
constexpr std::array<int32_t, HouseState::kMaxLevel + 1> kStashColumn = {2, 10, 18};

bool IsFlag(int32_t flag) { return flag >= 1 && flag <= HouseState::kFlagCount; }

} // namespace

// Fills slots 0..5 in the listed order with one tool each, so reordering the list moves the tools
// in a new game's box.
ToolBox HouseState::MakeToolBox()
{
    ToolBox box;
    constexpr int32_t kTools[] = {0, 16, 8, 24, 32, 87};
    int32_t slot = 0;
    for (int32_t tool : kTools) {
        *box.MutableSlotAt(slot++) = ToolSlot::Make(tool, 1);
    }
    return box;
}

// At the top level nothing is raised, but the kitchen is still set and the stashed items are laid
// out again.
int32_t HouseState::RaiseHouseLevel()
{
    if (level < kMaxLevel) {
        ++level;
    }
    if (level == 1 || level == 2) {
        kitchen = 1;
    }
    // A level read from a save may lie outside the column table.
    if (CObjMng* objects = CObjMng::GetInstance(); objects != nullptr && level <= kMaxLevel) {
        objects->ArrangeStashedItems(kStashKey, kStashColumn[level], kStashRow);
    }
    return level;
}

void HouseState::RaiseUpgradeA()
{
    if (upgrade < kMaxUpgrade) {
        ++upgrade;
    }
}

int32_t HouseState::RaiseRefrigeratorLevel()
{
    if (refrigeratorLevel < kMaxStoreLevel) {
        ++refrigeratorLevel;
        // The container's size follows the level, so the two must change together.
        refrigerator.Resize(refrigeratorLevel);
    }
    return refrigeratorLevel;
}

int32_t HouseState::RaiseShelfLevel()
{
    // With the house at level 0 the shelf stops at 2; from house level 1 it can reach 3.
    if (shelfLevel < kMaxStoreLevel && (level > 0 || shelfLevel < 2)) {
        ++shelfLevel;
        shelf.Resize(shelfLevel);
    }
    return shelfLevel;
}

bool HouseState::SetChoice(int32_t choice, int32_t value)
{
    if (choice < 0 || choice >= kChoiceCount) return false;
    // Only the index and the house level are checked; the value is stored as given.
    const bool allowed = choice == kChoiceA ? level != 0 : level == kMaxLevel;
    if (!allowed) return false;
    choices[static_cast<std::size_t>(choice)] = value;
    return true;
}

bool HouseState::SetFlag(int32_t flag)
{
    if (!IsFlag(flag)) return false;
    const int8_t need = kFlagNeed[static_cast<std::size_t>(flag - 1)];
    if (need == kNever || (need == 1 && level == 0) || (need == 2 && level != kMaxLevel)) return false;
    // Flags 1..10 go to the first array and 11..13 to the second, so flag 11 lands in its entry 0,
    // matching the getter.
    if (flag < kFirstLateFlag) {
        flags[static_cast<std::size_t>(flag - 1)] = 1;
    } else {
        lateFlags[static_cast<std::size_t>(flag - kFirstLateFlag)] = 1;
    }
    return true;
}

void HouseState::SetLevel2Mark()
{
    if (level == kMaxLevel && level2Mark == 0) {
        level2Mark = 1;
    }
}

void HouseState::BuildKitchen()
{
    if (level != 0) {
        kitchen = 1;
    }
}

void HouseState::AddUtensil(int32_t utensil)
{
    // Without a kitchen the call is dropped silently, so the kitchen has to be built first.
    if (kitchen != 0 && utensil >= 0 && utensil < kUtensilCount) {
        utensils[static_cast<std::size_t>(utensil)] = 1;
    }
}

// Placing an item restarts its day count, even when the same item is placed again. An item outside
// 256..261 is stored too, with 0 days.
void HouseState::SetPlacedItem(int32_t item)
{
    placedItem = item;
    switch (item) {
    case 256: placedItemDays = 7; break;
    case 257:
    case 259:
    case 260: placedItemDays = 5; break;
    case 258: placedItemDays = 10; break;
    case 261: placedItemDays = 2; break;
    default: placedItemDays = 0; break;
    }
}

} // namespace FARMMAIN
