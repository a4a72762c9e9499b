// The smithy's rules over the player's tools, materials and skills.
#include "game/scenes/shop/smithrules.h"

#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/gamestate/toolview.h"
#include "ui/stockqueries.h"

namespace smithy {

namespace {

constexpr int32_t kGoodsTool = 2;
constexpr int32_t kWordDays = 7;
constexpr int32_t kCrystalOrder = 291;
constexpr int32_t kOreOrder = 292;
constexpr int32_t kFirstOreType = 12;
constexpr int32_t kLastOreType = 17;
constexpr int32_t kOreMessages = 15000790;
constexpr int32_t kUpgradeClosing = 15000789;
// Indexed by preview step, not by grade: step 4 stands for grade 7, hence the jump from 04 to 07.
constexpr std::array<const char*, kGradesPerKind> kGradeSuffixes{"01", "02", "03", "04", "07"};

// Lets the rules below take a null entry and a null row through one check.
const ShopParamRow* RowOf(const CRShopSortData* row) { return row != nullptr ? row->GetRow() : nullptr; }

// Smithy kind of an id block: ids 0..7 are the sickle, 8..15 the hoe.
int32_t KindOfToolId(int32_t tool)
{
    // Each kind owns eight consecutive ids, so id 17 falls in block 2. Only the first two blocks
    // swap places.
    const int32_t block = tool / 8;
    if (block == 0) return 1;
    if (block == 1) return 0;
    return block;
}

} // namespace

// PreviewName indexes this table by kind, so the entry at position k must keep kind k. The ids are
// the block's remainders 0 to 4 and 7; 5 and 6 are unused.
const std::array<ToolKind, kKindCount> kToolKinds{{
    {0, {8, 9, 10, 11, 12, 15}, 15000757, "hoe"},
    {1, {0, 1, 2, 3, 4, 7}, 15000758, "sickle"},
    {2, {16, 17, 18, 19, 20, 23}, 15000760, "ax"},
    {3, {24, 25, 26, 27, 28, 31}, 15000756, "hammer"},
    {4, {32, 33, 34, 35, 36, 39}, 15000759, "watering_can"},
    {5, {40, 41, 42, 43, 44, 47}, 15000761, "fishing_rod"},
}};

int32_t ToolKindOfSelection(int32_t chosenType)
{
    // Taken out first, because the remainder below would turn -1 into 5. Other negatives go
    // through it: -2 becomes 4.
    if (chosenType == -1) return 1;
    return ((chosenType % kKindCount) + kKindCount) % kKindCount;
}

// Id 12 gives 4 and id 15 gives 7, while 0, 8 and 16 give 0.
int32_t GradeOfToolId(int32_t tool)
{
    if (tool < 1 || tool > 47 || tool % 8 == 0) return 0;
    return tool % 8;
}

int32_t RowToolId(const CRShopSortData* row)
{
    const ShopParamRow* r = RowOf(row);
    if (r == nullptr || r->Word(ShopParamRow::kGoodsKind) != kGoodsTool) return ToolView::kNoTool;
    return r->Word(ShopParamRow::kGoodsId);
}

int32_t NeededExperience(int32_t grade)
{
    return grade >= 0 && grade < 8 ? kNeededExperience[static_cast<size_t>(grade)] : 0;
}

int32_t GradeNameOfTool(int32_t tool)
{
    if (tool < 0 || tool > 47) return kEmptyText;
    return kGradeNames[static_cast<size_t>(tool % 8)];
}

int32_t LowestHeldTool(int32_t kind, bool withToolBox) { return GetToolGradeItem(kind, withToolBox, false); }

// The order of the checks decides which refusal the player hears when several apply: sold out,
// experience, material, tool, then price. Sold out and too expensive share kUnavailable. Outside
// upgrade mode the experience and tool checks are skipped.
int32_t CheckUpgrade(const CRShopSortData* row, bool upgradeMode, int32_t toolKind, int32_t money)
{
    const ShopParamRow* r = RowOf(row);
    if (r == nullptr) return kPasses;
    if (row->IsSoldOut()) return kUnavailable;
    ToolView& toolView = *GetToolView();
    if (upgradeMode) {
        // A row giving hoe 10 is grade 2 and needs 18000 experience. A row that gives no tool
        // comes out as grade 0, which needs none.
        const int32_t needed = NeededExperience(GradeOfToolId(RowToolId(row)));
        if (toolView.GetToolSkill(toolKind).experience < needed) return kTooLittleExperience;
    }
    const int32_t material = GetToolGradeMaterial(r, false);
    if (material != FieldView::kNoItem && GetItemCountById(false, material, false, nullptr, 0) < 1) {
        return kNoMaterial;
    }
    if (upgradeMode && LowestHeldTool(toolKind, false) == ToolView::kNoTool) return kNoTool;
    if (r->UnsignedWord(ShopParamRow::kPrice) > static_cast<uint32_t>(money)) return kUnavailable;
    return kPasses;
}

// Unlike CheckUpgrade, this also accepts a rod lying in the tool box.
int32_t CheckRodHeld(const CRShopSortData* row)
{
    const ShopParamRow* r = RowOf(row);
    if (r == nullptr || r->Word(ShopParamRow::kTab) != kTabUpgrades || r->ToolFamily() != kFishingRod) return 0;
    return LowestHeldTool(kFishingRod, true) == ToolView::kNoTool ? kNoTool : 0;
}

// Orders without a material, and the two special orders, take their days from the row. Other
// upgrades count the steps from the lowest held tool to the ordered material, so the answer
// changes with what the player carries; without a tool it is 0.
int32_t GetOrderDays(const CRShopSortData* row)
{
    const ShopParamRow* r = RowOf(row);
    if (r == nullptr) return 0;
    const int32_t material = GetToolGradeMaterial(r, false);
    if (material == kCrystalOrder || material == kOreOrder || material == FieldView::kNoItem) {
        return r->Word(kWordDays);
    }
    const int32_t tool = LowestHeldTool(r->ToolFamily(), false);
    if (tool == ToolView::kNoTool) return 0;
    return GetUpgradeSteps(tool, material);
}

// Remainders 0 and 1 share the first picture. Sickle 3 is kind 1, step 2, so index 7; hoe 15 is
// kind 0, step 4, so index 4.
int32_t PreviewIndexOfTool(int32_t tool)
{
    if (tool < 0 || tool > 47) return 0;
    int32_t step = 0;
    switch (tool % 8) {
    case 0:
    case 1: step = 0; break;
    case 2: step = 1; break;
    case 3: step = 2; break;
    case 4: step = 3; break;
    case 7: step = 4; break;
    default: return 0;
    }
    return KindOfToolId(tool) * kGradesPerKind + step;
}

// Reverses PreviewIndexOfTool: index 7 splits into kind 1 and step 2, giving "smith_sickle_03".
std::string PreviewName(int32_t index)
{
    if (index < 0 || index >= kPreviewCount) return {};
    const ToolKind& kind = kToolKinds[static_cast<size_t>(index / kGradesPerKind)];
    return std::string("smith_") + kind.previewWord + "_" + kGradeSuffixes[static_cast<size_t>(index % kGradesPerKind)];
}

std::string PreviewArchive(int32_t index)
{
    const std::string name = PreviewName(index);
    return name.empty() ? std::string{} : "resource/ui/shop/tuto/ui_tuto_" + name + ".lzs";
}

// Only ore orders have lines of their own, picked by the row's special word: type 14 gives
// 15000790 + 2 = 15000792. An ore type outside 12..17 gets the empty text, and a null row the
// general upgrade line.
int32_t OrderClosingMessage(const ShopParamRow* row)
{
    if (row == nullptr || GetToolGradeMaterial(row, false) != kOreOrder) return kUpgradeClosing;
    const int32_t type = row->Word(ShopParamRow::kSpecial);
    return type >= kFirstOreType && type <= kLastOreType ? kOreMessages + (type - kFirstOreType) : kEmptyText;
}

// Returns false with nothing consumed when no slot holds the item, so the caller can tell whether
// the unit was taken.
bool TakeOneMaterial(int32_t item)
{
    RucksackView& rucksackView = *GetRucksackView();
    const int32_t slots = rucksackView.GetRucksackSlotCount();
    for (int32_t i = 0; i < slots; ++i) {
        const StockSlot slot = rucksackView.GetRucksackSlot(i);
        if (slot.count <= 0 || slot.id != item) continue;
        // The first slot holding the item is the first of its variant too.
        ConsumeItemStock(item, 1, slot.variant);
        return true;
    }
    return false;
}

} // namespace smithy
