// A recipe's ingredients: groups, the stacks that supply each slot, points and learning.
#include "game/scenes/storage/cookingredients.h"

#include <algorithm>

#include "storage/playdata/cplaydata.h"
#include "ui/crmenudata.h"

namespace cook {

namespace {

// Finds the stacks that cover each ingredient slot of a recipe, then turns their use into points,
// learned recipes and consumed stock. A slot's code is either an item id plus one or a group of
// interchangeable ids, and GatherStacks resolves both through ClaimStock. Claims handed from slot
// to slot keep two slots from counting the same pieces. UseIngredients then spends the gathered
// stacks. Counters and known flags live in the playdata; without it points read as 0 and nothing
// is learned.
constexpr int32_t kGroup1[] = {36, 37, 38, 39, 40, 41};
constexpr int32_t kGroup2[] = {23, 24, 25, 26, 27, 28};
constexpr int32_t kGroup3[] = {66, 99, 100, 101};
constexpr int32_t kGroup4[] = {60, 61, 62, 63, 64, 65};
constexpr int32_t kGroup5[] = {30, 31, 32, 33, 34, 35};
// Indexed by code minus kFirstGroupCode, so the order here is the order of the codes. A new group
// also needs the range up to kLastGroupCode to grow.
constexpr std::span<const int32_t> kGroups[] = {kGroup1, kGroup2, kGroup3, kGroup4, kGroup5};
constexpr int32_t kCounterMax = 65535;
constexpr int kKnownFlags = 2;

bool IsGroup(int32_t code) { return code >= kFirstGroupCode && code <= kLastGroupCode; }

std::array<uint16_t, FlagBlock::kCookCounters>* Counters()
{
    CPlaydata* playdata = GetPlaydata();
    return playdata != nullptr ? &playdata->Work().cookCounters : nullptr;
}

// Takes an item value, which is the id plus one, not the id itself. Values outside the counters
// read as 0.
int32_t CounterOf(int32_t itemValue)
{
    const auto* counters = Counters();
    if (counters == nullptr || itemValue < 0 || itemValue >= FlagBlock::kCookCounters) return 0;
    return (*counters)[static_cast<std::size_t>(itemValue)];
}

// The stock of one id after the claims, with the stacks that supply
// `wanted` of what is left; the claim then grows by what is taken.
SCookGatherEntry ClaimStock(int32_t item, int32_t wanted, StockClaims* claims)
{
    SCookGatherEntry entry;
    entry.itemId = item;
    entry.itemValue = item + 1;
    if (item < 0 || item > kLastItemId) return entry;
    const int32_t claimed = claims != nullptr ? (*claims)[item] : 0;
    std::vector<StockListRecord> listed;
    // The listing starts again from the first stack on each call, so it must reach past the
    // claimed pieces to cover the wanted ones.
    const auto total = static_cast<int32_t>(GetItemCountById(true, item, false, &listed, claimed + wanted));
    entry.stock = std::max(total - claimed, 0);
    // The first `claimed` pieces of the listing belong to earlier slots.
    int32_t skip = claimed;
    for (StockListRecord stack : listed) {
        // With 3 claimed and listed stacks of 5 and 2, the first keeps 2 and the second keeps 2. A
        // stack that is wholly claimed falls to 0 and is left out.
        const int32_t drop = std::min(skip, stack.count);
        skip -= drop;
        stack.count -= drop;
        if (stack.count > 0) entry.stacks.push_back(stack);
    }
    entry.taken = std::min(entry.stock, wanted);
    // Grows by what was really there, not by what was wanted, so a shortage claims no pieces that
    // do not exist.
    if (claims != nullptr) (*claims)[item] += entry.taken;
    return entry;
}

// Group ids in the gathering order.
std::vector<int32_t> OrderedGroup(int32_t code, int32_t order)
{
    const std::span<const int32_t> ids = GroupItems(code);
    std::vector<int32_t> out(ids.begin(), ids.end());
    // Order 1 keeps the table's order and other values reverse it: the third group gives 66, 99,
    // 100, 101 or 101, 100, 99, 66.
    if (order != 1) std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

int32_t IngredientCode(const CookParamRow& recipe, int slot)
{
    // Codes sit in every second word, so slot 2 reads the word 4 past the first. A slot out of
    // range reads as 0, like an empty one.
    return slot >= 0 && slot < kIngredientSlots ? recipe.Word(kFirstIngredientWord + 2 * slot) : 0;
}

int32_t UtensilKind(const CookParamRow& recipe, int slot)
{
    return slot >= 0 && slot < kUtensilSlots ? recipe.Word(kFirstUtensilWord + 2 * slot) : 0;
}

std::span<const int32_t> GroupItems(int32_t code)
{
    if (!IsGroup(code)) return {};
    return kGroups[static_cast<std::size_t>(code - kFirstGroupCode)];
}

std::vector<SCookGatherEntry> GatherStacks(const CookParamRow& recipe, int slot, int32_t count, int32_t order,
                                           StockClaims* claims)
{
    std::vector<SCookGatherEntry> entries;
    const int32_t code = IngredientCode(recipe, slot);
    if (code >= 0 && code <= kLastItemCode) {
        SCookGatherEntry entry;
        if (code != 0) entry = ClaimStock(code - 1, count, claims);
        // Replaces the amount ClaimStock could take with the full count. For a single item a
        // shortage therefore shows in stock being below taken, and the entry is returned even with
        // nothing in stock.
        entry.taken = count;
        entry.itemValue = code;
        entry.group = 0;
        entries.push_back(std::move(entry));
        return entries;
    }
    if (!IsGroup(code)) return entries;
    const int32_t group = code - (kFirstGroupCode - 1);
    int32_t remaining = count;
    for (int32_t item : OrderedGroup(code, order)) {
        SCookGatherEntry entry = ClaimStock(item, remaining, claims);
        // Each member covers what the ones before it left open: for a count of 3, a first member
        // with 2 leaves 1 for the next. Members that give nothing are not listed, so a group
        // shortage shows as a sum of taken below count.
        remaining -= entry.taken;
        if (entry.taken > 0) {
            entry.group = group;
            entries.push_back(std::move(entry));
        }
        if (remaining <= 0) break;
    }
    return entries;
}

int32_t GetShownItem(int32_t code, int32_t order)
{
    // An item code, or an order other than 0 and 1, comes back unchanged. Otherwise the result is
    // an id plus one: for the third group in order 1, with just 100 in stock it is 101, and with
    // no stock at all 67.
    if (!IsGroup(code) || (order != 0 && order != 1)) return code;
    const std::vector<int32_t> ids = OrderedGroup(code, order == 1 ? 1 : 0);
    // The scan runs against the gathering order, so the last found is the
    // first of that order with stock.
    int32_t shown = ids.front() + 1;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        if (GetItemCountById(true, *it, false, nullptr, 0) > 0) shown = *it + 1;
    }
    return shown;
}

int32_t ConditionPoints(int32_t code)
{
    if (code >= 1 && code <= kLastItemCode) return CounterOf(code);
    int32_t sum = 0;
    // The counters are indexed by item value, hence the + 1. A code that is neither item nor group
    // has no members and sums to 0.
    for (int32_t item : GroupItems(code)) sum += CounterOf(item + 1);
    return sum;
}

void AddIngredientPoints(const CookParamRow& recipe, std::span<const std::vector<SCookGatherEntry>> slots)
{
    auto* counters = Counters();
    if (counters == nullptr) return;
    for (int slot = 0; slot < kIngredientSlots && slot < static_cast<int>(slots.size()); ++slot) {
        if (IngredientCode(recipe, slot) == 0) continue;
        for (const SCookGatherEntry& entry : slots[static_cast<std::size_t>(slot)]) {
            if (entry.itemValue < 0 || entry.itemValue >= FlagBlock::kCookCounters) continue;
            uint16_t& counter = (*counters)[static_cast<std::size_t>(entry.itemValue)];
            // Each piece is worth its variant plus one, so 3 pieces of variant 2 add 9.
            for (const StockListRecord& stack : entry.stacks) {
                // The listed variant is the stack's quality.
                const int64_t add = int64_t(stack.variant + 1) * stack.count;
                // Added in 64 bits and clamped before the cast, so 65530 + 9 stops at 65535
                // instead of wrapping round to a small number.
                counter = static_cast<uint16_t>(std::clamp<int64_t>(counter + add, 0, kCounterMax));
            }
        }
    }
}

std::vector<int32_t> FindLearnedRecipes()
{
    std::vector<int32_t> learned;
    CRMenuData* menu = CRMenuData::GetInstance();
    CPlaydata* playdata = GetPlaydata();
    if (menu == nullptr || playdata == nullptr) return learned;
    for (int row = 0; row < menu->GetRecipeRowCount(); ++row) {
        const CookParamRow& recipe = menu->GetRecipeRows()[static_cast<std::size_t>(row)];
        // A recipe without a first requirement is skipped because with no conditions the test
        // below, 0 >= 0, would pass. The result holds row indices, not recipe ids, and the known
        // flag is not set here, so the same rows are found again until it is.
        if (recipe.Word(CookParamRow::kHidden) == 1 || playdata->TestFlag(kKnownFlags, recipe.Word(CookParamRow::kId)) ||
            recipe.Word(CookParamRow::kRequirements) == 0) {
            continue;
        }
        int conditions = 0;
        int met = 0;
        for (int pair = 0; pair < kConditionPairs; ++pair) {
            const int32_t code = recipe.Word(CookParamRow::kRequirements + 2 * pair);
            if (code == 0) continue;
            ++conditions;
            if (ConditionPoints(code) >= recipe.Word(CookParamRow::kRequirements + 2 * pair + 1)) ++met;
        }
        if (met >= conditions) learned.push_back(row);
    }
    return learned;
}

void TakeIngredients(const CookParamRow& recipe, std::span<const std::vector<SCookGatherEntry>> slots)
{
    for (int slot = 0; slot < kIngredientSlots && slot < static_cast<int>(slots.size()); ++slot) {
        if (IngredientCode(recipe, slot) == 0) continue;
        for (const SCookGatherEntry& entry : slots[static_cast<std::size_t>(slot)]) {
            // Consumes exactly the stacks that were gathered, each with its own pass, so the stock
            // must not change between gathering and this call.
            for (const StockListRecord& stack : entry.stacks) ConsumeItemStock(entry.itemId, stack.count, stack.pass);
        }
    }
}

void UseIngredients(const CookParamRow& recipe, std::span<const std::vector<SCookGatherEntry>> slots,
                    std::vector<int32_t>& learned)
{
    // Points come before the search, so the ingredients being used now already count towards the
    // conditions. Found rows are appended, and what learned held before is kept.
    AddIngredientPoints(recipe, slots);
    const std::vector<int32_t> found = FindLearnedRecipes();
    learned.insert(learned.end(), found.begin(), found.end());
    TakeIngredients(recipe, slots);
}

} // namespace cook
