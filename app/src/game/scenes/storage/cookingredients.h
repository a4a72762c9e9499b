#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "ui/stockqueries.h"

struct CookParamRow;

// What a recipe needs and what cooking it teaches: the ingredient groups,
// the stacks that supply each ingredient slot, the ingredient points of
// the play data and the learning conditions over them.
namespace cook {

constexpr int kIngredientSlots = 8;
constexpr int kUtensilSlots = 6;
constexpr int kFirstIngredientWord = 22;
constexpr int kFirstUtensilWord = 39;
constexpr int kConditionPairs = 5;
constexpr int32_t kFirstGroupCode = 1001;
constexpr int32_t kLastGroupCode = 1005;
constexpr int32_t kLastItemCode = 1000;
// Item ids above this are not items: they gather nothing.
constexpr int32_t kLastItemId = 420;

// The ingredient code of slot 0..7 and the utensil kind of slot 0..5.
int32_t IngredientCode(const CookParamRow& recipe, int slot);
int32_t UtensilKind(const CookParamRow& recipe, int slot);

// The group's item ids, ascending; empty for a code outside 1001..1005.
std::span<const int32_t> GroupItems(int32_t code);

// The pieces earlier ingredient slots of the same recipe have claimed,
// by item id: a later slot counts and lists only what they left.
using StockClaims = std::map<int32_t, int32_t>;

} // namespace cook

// One item id that supplies an ingredient slot.
struct SCookGatherEntry {
    int32_t taken = 0;
    int32_t stock = 0;
    int32_t itemId = 0;
    int32_t group = 0;
    int32_t itemValue = 0;
    std::vector<StockListRecord> stacks;
};

namespace cook {

// The entries that supply `count` pieces of the slot's ingredient, in the
// group order (1 lower ids first, else higher first). With claims, each
// entry's stock and stacks leave out what is claimed, and what this slot
// takes is added to them.
std::vector<SCookGatherEntry> GatherStacks(const CookParamRow& recipe, int slot, int32_t count, int32_t order,
                                           StockClaims* claims);

// The item value a group row shows when nothing of the group is in stock:
// the first item of the gathering order that has stock, else the first of
// the order. A single code is its own value.
int32_t GetShownItem(int32_t code, int32_t order);

// The points of a learning condition's code: the counter of an item value
// (1..1000), the sum over a group (1001..1005), else 0. A value past the
// counters has 0.
int32_t ConditionPoints(int32_t code);

// Adds (quality + 1) x pieces of every listed stack of the recipe's
// gathered slots to its item value's counter, saturating at 65535.
void AddIngredientPoints(const CookParamRow& recipe, std::span<const std::vector<SCookGatherEntry>> slots);

// The rows of the recipe table that learning teaches now, in table order.
std::vector<int32_t> FindLearnedRecipes();

// Takes every listed stack of the recipe's gathered slots out of storage.
void TakeIngredients(const CookParamRow& recipe, std::span<const std::vector<SCookGatherEntry>> slots);

// Points, then the learned rows (appended), then the taking.
void UseIngredients(const CookParamRow& recipe, std::span<const std::vector<SCookGatherEntry>> slots,
                    std::vector<int32_t>& learned);

} // namespace cook
