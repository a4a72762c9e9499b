// The recipe-id column of the static recipe table.
#include "rules/state/recipetable.h"

namespace FARMMAIN {

namespace {

// Keeps the recipe ids in table order in one constant array and hands them out as a view. The 0 at
// the end stops RecipeBook's constructor, so new ids belong before it.
constexpr uint16_t kRecipeIds[] = {
    23,  24,  25,  26,  27,  28,  21,  34,  40,  76,  96,  77,  78,  79,  80,  81,  82,  83,  84,  85,
    88,  86,  89,  87,  90,  94,  95,  92,  91,  93,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106,
    107, 108, 109, 110, 111, 149, 112, 113, 114, 115, 116, 117, 118, 120, 126, 63,  119, 121, 122, 123,
    124, 125, 127, 147, 148, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 142, 150, 151,
    153, 164, 167, 165, 166, 170, 171, 169, 140, 141, 143, 144, 145, 168, 146, 72,  73,  74,  58,  59,
    60,  61,  71,  154, 212, 213, 214, 215, 0,
};

} // namespace

// The span points at static storage, so it stays valid for the whole run.
std::span<const uint16_t> GetStaticRecipeIds() { return kRecipeIds; }

} // namespace FARMMAIN
