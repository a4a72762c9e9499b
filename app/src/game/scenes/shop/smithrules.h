#pragma once

#include <array>
#include <cstdint>
#include <string>

class CRShopSortData;
struct ShopParamRow;

// The smithy's rules over the player's tools, materials and skills, read
// and changed through the game-state view. Smithy kinds number the tools
// 0 hoe, 1 sickle, 2 axe, 3 hammer, 4 watering can, 5 fishing rod, as the
// tool skills do (the id blocks put the sickle first).
namespace smithy {

constexpr int32_t kKindCount = 6;
constexpr int32_t kHoe = 0;
constexpr int32_t kFishingRod = 5;
constexpr int32_t kPreviewCount = 30;
constexpr int32_t kGradesPerKind = 5;
constexpr int32_t kEmptyText = 28000000;
constexpr int32_t kTabUpgrades = 1;

// Refusals of an upgrade or a purchase.
enum Refusal : int32_t {
    kPasses = 0,
    kTooLittleExperience = 1,
    kNoMaterial = 2,
    kNoTool = 3,
    kUnavailable = 4,
};

struct ToolKind {
    int32_t kind = 0;
    std::array<int32_t, 6> ids{};
    int32_t nameMessage = 0;
    const char* previewWord = "";
};
extern const std::array<ToolKind, kKindCount> kToolKinds;

// By grade 0..7.
constexpr std::array<int32_t, 8> kNeededExperience{0, 6000, 18000, 36000, 65535, 0, 0, 65535};
constexpr std::array<int32_t, 8> kGradeNames{kEmptyText, 15000763, 15000764, 15000765,
                                              15000766,  kEmptyText, kEmptyText, 15000767};

// The chosen type as a kind: 1 while none is chosen (-1); word 27 may be
// negative, and its non-negative remainder is the kind the order records.
int32_t ToolKindOfSelection(int32_t chosenType);
// The id modulo 8 for ids 1..47 that are not multiples of 8; else 0.
int32_t GradeOfToolId(int32_t tool);
// Word 18 of a row that gives a tool (word 17 = 2); 103 otherwise.
int32_t RowToolId(const CRShopSortData* row);
// The experience a grade needs (0 outside 0..7).
int32_t NeededExperience(int32_t grade);
// The grade name message of a tool (the empty text for none).
int32_t GradeNameOfTool(int32_t tool);
// The lowest-grade tool of the kind held; 103 for none.
int32_t LowestHeldTool(int32_t kind, bool withToolBox);

// 0 when the row can be bought, else a Refusal; 0 for a null row. The
// money is compared unsigned; one unit of the material is enough.
int32_t CheckUpgrade(const CRShopSortData* row, bool upgradeMode, int32_t toolKind, int32_t money);
// 3 for the fishing-rod kind row while no rod is in the rucksack or the
// tool box; else 0.
int32_t CheckRodHeld(const CRShopSortData* row);
// The days shown (and recorded) for a row.
int32_t GetOrderDays(const CRShopSortData* row);

// The preview of a tool id: kind x 5 + grade step; 0 for any other id.
int32_t PreviewIndexOfTool(int32_t tool);
// "smith_hoe_01" ...; empty outside 0..29.
std::string PreviewName(int32_t index);
std::string PreviewArchive(int32_t index);

// The narration's closing line of a placed order.
int32_t OrderClosingMessage(const ShopParamRow* row);
// One unit of the item off the first rucksack slot that holds it; the
// player goes back to idle when that empties the selected slot.
bool TakeOneMaterial(int32_t item);

} // namespace smithy
