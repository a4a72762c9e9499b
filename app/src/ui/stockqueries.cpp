// What the selling, storing, cooking and upgrading screens ask about the player's possessions.
#include "ui/stockqueries.h"

#include <algorithm>
#include <array>

#include "ui/crmenudata.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/gamestate/toolview.h"

namespace {

// Both "none" ids serve as real argument and return values here, so test against them before using
// an id in a lookup or in arithmetic.
constexpr int32_t kNoItem = RucksackView::kNoItem;
constexpr int32_t kNoTool = ToolView::kNoTool;
// Fodder and feed have their own stock counters in the barn and the coop, so counting them there
// yields a total but no list records.
constexpr int32_t kFodder = 375;
constexpr int32_t kFeed = 376;
constexpr int32_t kShelfGoods = 2;
constexpr int32_t kGoodsItem = 1;
constexpr int32_t kGoodsTool = 2;
// Handler words 0 and 8 mean the storage code has to be worked out, from the row's own goods or
// from the item asked about. Other handler words are used as the storage code directly.
constexpr int32_t kHandlerOwnCode = 0;
constexpr int32_t kHandlerItemCode = 8;
constexpr int32_t kShopSmithy = 3;
constexpr int32_t kShopCarpenter = 4;
// The order's value: the smith's grade steps or days, the carpenter's days.
constexpr int32_t kWordOrderValue = 7;
constexpr int32_t kPetPlaces = 5;
// The variant range a list is built from, both ends included. CountStore makes one pass per value,
// so widening the range adds a pass over the whole store.
constexpr int32_t kLowestVariant = -1;
constexpr int32_t kHighestVariant = 4;

// The row is the tool family, the columns run from the lowest grade to the highest.
// GetToolGradeItem depends on that order. Each family lies in one block of eight ids, which is why
// other code takes tool / 8 as the block and tool % 8 as the grade.
constexpr std::array<std::array<int32_t, 6>, kToolFamilyCount> kFamilyGrades{{
    {8, 9, 10, 11, 12, 15},
    {0, 1, 2, 3, 4, 7},
    {16, 17, 18, 19, 20, 23},
    {24, 25, 26, 27, 28, 31},
    {32, 33, 34, 35, 36, 39},
    {40, 41, 42, 43, 44, 47},
}};

// A stored variant of -1 is listed as the item's default: item 32 with -1 gives (32 - 30) % 6 = 2.
int32_t ListVariant(int32_t item, int32_t variant) { return variant == -1 ? GetDefaultVariant(item) : variant; }

bool HasGoods(const ShopParamRow* entry) { return entry != nullptr && entry->Word(ShopParamRow::kGoods) != 0; }

// Callers check that `wanted` is above 0 first, otherwise an empty or negative take would be
// recorded. With 5 pieces in the slot and 3 wanted, the record takes 3 and `wanted` drops to 0.
// The record keeps the slot's raw variant beside the resolved one, and the index of the slot it
// came from.
void Append(std::vector<StockListRecord>& list, int32_t item, const StockSlot& slot, int32_t index, int32_t& wanted)
{
    const int32_t take = std::min(slot.count, wanted);
    list.push_back({ListVariant(item, slot.variant), take, index, slot.variant, 0});
    wanted -= take;
}

// The store's pieces of the item; a list is offered the stacks lower
// variants first, and `wanted` is lowered by what they supply.
uint32_t CountStore(HouseStore store, int32_t item, std::vector<StockListRecord>* list, int32_t& wanted)
{
    HouseView& view = *GetHouseView();
    if (!view.IsStoreBuilt(store)) return 0;
    // Without a list the order of stacks does not matter, so the view's own total is enough. A
    // negative total is raised to 0 before the cast, which would otherwise turn it into a huge
    // count.
    if (list == nullptr) return static_cast<uint32_t>(std::max(view.CountStoreItem(store, item), 0));
    uint32_t sum = 0;
    const int32_t stacks = view.GetStoreStackCount(store);
    // One full walk per variant puts the records in variant order while each keeps its true stack
    // index.
    for (int32_t pass = kLowestVariant; pass <= kHighestVariant; ++pass) {
        for (int32_t i = 0; i < stacks; ++i) {
            const StockSlot stack = view.GetStoreStack(store, i);
            if (stack.count <= 0 || stack.id != item || stack.variant != pass) continue;
            // The whole stack counts even once `wanted` is used up, so the result is the stock
            // held and not the amount listed.
            sum += static_cast<uint32_t>(stack.count);
            if (wanted > 0) Append(*list, item, stack, i, wanted);
        }
    }
    return sum;
}

// Unlike the store count, records follow slot order here, whatever their variants. The sum again
// covers all matching slots, beyond what `wanted` asks for.
uint32_t CountRucksackItem(int32_t item, std::vector<StockListRecord>* list, int32_t& wanted)
{
    RucksackView& view = *GetRucksackView();
    uint32_t sum = 0;
    const int32_t slots = view.GetRucksackSlotCount();
    for (int32_t i = 0; i < slots; ++i) {
        const StockSlot slot = view.GetRucksackSlot(i);
        if (slot.count <= 0 || slot.id != item) continue;
        // This filter applies only when a list is built, so a listed count and a plain count of
        // the same item can differ.
        if (list != nullptr && (slot.variant < kLowestVariant || slot.variant > kHighestVariant)) continue;
        sum += static_cast<uint32_t>(slot.count);
        if (list != nullptr && wanted > 0) Append(*list, item, slot, i, wanted);
    }
    return sum;
}

// Adds up the carried slots and, with `includeStorage`, the tool box. Skipping the rucksack
// without including storage gives 0.
uint32_t CountTool(int32_t tool, bool includeStorage, bool skipRucksack)
{
    if (tool == kNoTool) return 0;
    ToolView& view = *GetToolView();
    uint32_t sum = 0;
    if (!skipRucksack) {
        const int32_t slots = view.GetToolSlotCount();
        for (int32_t i = 0; i < slots; ++i) {
            const StockSlot slot = view.GetToolSlot(i);
            if (slot.id == tool && slot.count > 0) sum += static_cast<uint32_t>(slot.count);
        }
    }
    if (includeStorage) sum += static_cast<uint32_t>(std::max(view.CountToolBoxTool(tool), 0));
    return sum;
}

// Without a row the item alone decides, and feed and fodder must be tested before the item table
// is asked, since their stock is in the coop and the barn. With a row its handler word decides,
// even when the item was passed in separately.
int32_t StorageCodeFor(const ShopParamRow* entry, int32_t item)
{
    if (entry == nullptr) {
        if (item == kFeed) return kStorageCoopFeed;
        if (item == kFodder) return kStorageBarnFodder;
        return GetItemStorageCode(item);
    }
    const int32_t handler = entry->Word(ShopParamRow::kHandler);
    if (handler == kHandlerOwnCode) return GetEntryStorageCode(entry);
    if (handler == kHandlerItemCode && item != kNoItem) return GetItemStorageCode(item);
    return handler;
}

// The same split as GetItemStorageCode, given as a store instead of a code. Keep the two in step,
// or items would be counted in one store and consumed from the other.
HouseStore StoreOfItem(int32_t item)
{
    return GetItemTableView()->GetItemStorageKind(item) == kShelfGoods ? HouseStore::Shelf : HouseStore::Refrigerator;
}

// What a work-order entry would record.
struct WorkOrder {
    // kNothing is the default, so a plan returned early reads as "no order".
    enum Kind { kNothing, kSmith, kBuilding };
    Kind kind = kNothing;
    int32_t code = 0;
    int32_t value = 0;
    // The tool whose family's skill the upgrade gives a pending level; 103
    // for none.
    int32_t tool = kNoTool;
    int32_t pendingLevel = 0;
};

// Material 287, the first step, falls under the default 0 together with any other id.
int32_t UpgradeStepIndex(int32_t material)
{
    switch (material) {
    case 288: return 1;
    case 289: return 2;
    case 290: return 3;
    case 297: return 4;
    default: return 0;
    }
}

// The first material picks the sort of order: 292 and 291 use the row's special word, any other
// upgrades a carried tool. A special word outside the expected range leaves the order empty.
WorkOrder PlanSmithOrder(const ShopParamRow& entry)
{
    WorkOrder order;
    const int32_t material = GetToolGradeMaterial(&entry, false);
    const int32_t special = entry.Word(ShopParamRow::kSpecial);
    const int32_t value = entry.Word(kWordOrderValue);
    if (material == kNoItem) return order;
    if (material == 292) {
        // Special words 12 to 17 become codes 35 to 40.
        if (special >= 12 && special <= 17) order = {WorkOrder::kSmith, special - 12 + 35, value};
        return order;
    }
    if (material == 291) {
        // The codes do not follow the order of the special words, hence a table: 96 gives 32, but
        // 98 gives 31.
        static constexpr std::array<int32_t, 4> kCodes{32, 33, 31, 34};
        if (special >= 96 && special <= 99) {
            order = {WorkOrder::kSmith, kCodes[static_cast<size_t>(special - 96)], value};
        }
        return order;
    }
    // Looks only at carried tools and takes the lowest grade, so a tool in the tool box cannot be
    // upgraded from there.
    const int32_t tool = GetToolGradeItem(entry.ToolFamily(), false, false);
    // Without a tool of the family there is nothing to upgrade.
    if (tool == kNoTool) return order;
    const int32_t step = UpgradeStepIndex(material);
    // Five codes per tool block, starting at 1. Tool 10 with material 289 has step 2 and block 1,
    // so the code is 2 + 5 + 1 = 8, the value is 1 grade step and the pending level is 3. The six
    // families fill codes 1 to 30, below those of the two special materials.
    order = {WorkOrder::kSmith, step + tool / 8 * 5 + 1, GetUpgradeSteps(tool, material), tool, step + 1};
    return order;
}

// Maps the special word to a building code; 0 means the row orders no building. The ranges move to
// separate code blocks, for instance 33 gives 5, 40 gives 9, 37 gives 12 and 52 gives 15.
int32_t BuildingCode(int32_t special)
{
    if (special >= 18 && special <= 20) return 1;
    if (special == 21) return 2;
    if (special == 22) return 3;
    if (special >= 23 && special <= 28) return special;
    if (special >= 32 && special <= 35) return special - 32 + 4;
    if (special >= 36 && special <= 38) return special - 36 + 11;
    if (special >= 39 && special <= 41) return special - 39 + 8;
    if (special >= 51 && special <= 56) return special - 51 + 14;
    if (special == 57) {
        // One row serves each house extension, so its code depends on the house level at the
        // moment of planning.
        const int32_t level = GetHouseView()->GetHouseLevel();
        return level <= 0 ? 20 : (level == 1 ? 21 : 22);
    }
    return 0;
}

// Only plans and changes nothing. Starting an order, asking whether it can start and asking
// whether the worker is busy all go through here, so they agree on what a row means.
WorkOrder PlanWorkOrder(const ShopParamRow* entry)
{
    if (entry == nullptr || !GetFieldView()->HasRecord()) return {};
    switch (entry->Word(ShopParamRow::kKind)) {
    case kShopSmithy: return PlanSmithOrder(*entry);
    case kShopCarpenter: {
        const int32_t code = BuildingCode(entry->Word(ShopParamRow::kSpecial));
        if (code == 0) return {};
        return {WorkOrder::kBuilding, code, entry->Word(kWordOrderValue)};
    }
    default: return {};
    }
}

} // namespace

// Items in 30 to 65 come in groups of six that share variants 0 to 5, so item 44 gives 14 % 6 = 2.
// Items 99 to 101 give 1 to 3, and items outside the ranges 0.
int32_t GetDefaultVariant(int32_t item)
{
    if (item >= 23 && item <= 28) return item - 23;
    if (item >= 30 && item <= 65) return (item - 30) % 6;
    if (item >= 99 && item <= 101) return item - 98;
    return 0;
}

int32_t GetItemStorageCode(int32_t item)
{
    return GetItemTableView()->GetItemStorageKind(item) == kShelfGoods ? kStorageShelf : kStorageRefrigerator;
}

// A row without goods counts as shelf storage, while a null row or an unknown goods kind has none.
int32_t GetEntryStorageCode(const ShopParamRow* entry)
{
    if (entry == nullptr) return kStorageNone;
    if (!HasGoods(entry)) return kStorageShelf;
    switch (entry->Word(ShopParamRow::kGoodsKind)) {
    case kGoodsItem: return GetItemStorageCode(entry->Word(ShopParamRow::kGoodsId));
    case kGoodsTool: return kStorageTool;
    default: return kStorageNone;
    }
}

// Counts an item or a tool, taken from the arguments or, when both are "none", from the row's
// goods. `wanted` is passed on by reference, so the rucksack supplies the list first and the store
// only the rest. With 10 wanted, 4 carried and one stack of 20 stored, the records take 4 and 6
// and the result is 24.
uint32_t GetItemStockCount(const ShopParamRow* entry, bool includeStorage, int32_t item, int32_t tool,
                           bool skipRucksack, std::vector<StockListRecord>* list, int32_t wanted)
{
    if (item == kNoItem && tool == kNoTool) {
        if (!HasGoods(entry)) return 0;
        const int32_t kind = entry->Word(ShopParamRow::kGoodsKind);
        if (kind == kGoodsItem) item = entry->Word(ShopParamRow::kGoodsId);
        if (kind == kGoodsTool) tool = entry->Word(ShopParamRow::kGoodsId);
    }
    // An item wins when both are given. Tools never produce list records.
    if (item != kNoItem) tool = kNoTool;
    const int32_t code = StorageCodeFor(entry, item);

    if (item == kNoItem) return CountTool(tool, includeStorage, skipRucksack);

    uint32_t sum = skipRucksack ? 0 : CountRucksackItem(item, list, wanted);
    if (!includeStorage) return sum;
    // The goods, coop and barn counters add to the sum only, so a list can cover less than
    // `wanted` although the sum is large enough. The item checks keep a feed counter from being
    // added to another item's count.
    switch (code) {
    case kStorageRefrigerator: sum += CountStore(HouseStore::Refrigerator, item, list, wanted); break;
    case kStorageShelf: sum += CountStore(HouseStore::Shelf, item, list, wanted); break;
    case kStorageScriptGoods: sum += CountScriptGoods(item); break;
    case kStorageCoopFeed:
        if (item == kFeed) sum += GetAnimalHouseView()->GetCoopFeedStock();
        break;
    case kStorageShelfAndFodder:
        sum += CountStore(HouseStore::Shelf, item, list, wanted);
        if (item == kFodder) sum += GetAnimalHouseView()->GetBarnFeedStock();
        break;
    case kStorageBarnFodder:
        if (item == kFodder) sum += GetAnimalHouseView()->GetBarnFeedStock();
        break;
    default: break;
    }
    return sum;
}

// With no row the storage follows from the item alone; kNoItem gives 0.
uint32_t GetItemCountById(bool includeStorage, int32_t item, bool skipRucksack, std::vector<StockListRecord>* list,
                          int32_t wanted)
{
    return GetItemStockCount(nullptr, includeStorage, item, kNoTool, skipRucksack, list, wanted);
}

uint32_t GetToolStockCount(bool includeStorage, int32_t tool, bool skipRucksack)
{
    return GetItemStockCount(nullptr, includeStorage, kNoItem, tool, skipRucksack, nullptr, 0);
}

uint32_t CountFridgeItem(int32_t item, std::vector<StockListRecord>* list, int32_t wanted)
{
    return CountStore(HouseStore::Refrigerator, item, list, wanted);
}

uint32_t CountShelfItem(int32_t item, std::vector<StockListRecord>* list, int32_t wanted)
{
    return CountStore(HouseStore::Shelf, item, list, wanted);
}

uint32_t CountFeedStock(int32_t item)
{
    if (item == kFodder) return GetAnimalHouseView()->GetBarnFeedStock();
    if (item == kFeed) return GetAnimalHouseView()->GetCoopFeedStock();
    return 0;
}

// Only items 189 to 191 have a script variable; without the range check another id would read an
// unrelated one.
uint32_t CountScriptGoods(int32_t item)
{
    if (item < 189 || item > 191) return 0;
    // 189 is counted by variable 943, 190 by 942, 191 by 941.
    const int32_t value = GetFieldView()->GetScriptVar(static_cast<uint32_t>(943 - (item - 189)));
    return static_cast<uint32_t>(std::max(value, 0));
}

// Takes only pieces of exactly this variant, from the rucksack first and then from the item's
// store. Consuming 5 from slots of 3 and 4 empties the first and takes 2 from the second. The raw
// variant is compared, so -1 matches only slots that hold -1.
bool ConsumeItemStock(int32_t item, int32_t count, int32_t variant)
{
    RucksackView& rucksack = *GetRucksackView();
    HouseView& house = *GetHouseView();
    int32_t left = count;
    const int32_t slots = rucksack.GetRucksackSlotCount();
    for (int32_t i = 0; i < slots && left > 0; ++i) {
        const StockSlot slot = rucksack.GetRucksackSlot(i);
        if (slot.count <= 0 || slot.id != item || slot.variant != variant) continue;
        // A slot holding exactly `left` goes on to the emptying path below, so no slot stays
        // behind with a count of 0.
        if (slot.count > left) {
            rucksack.TakeRucksackCount(i, left);
            left = 0;
            break;
        }
        // The selection is noted before the slot is emptied. Only emptying the selected slot sends
        // the player back to idle; a partial take leaves the player alone.
        const bool selected = i == rucksack.GetRucksackSelectedIndex();
        rucksack.EmptyRucksackSlot(i);
        left -= slot.count;
        if (selected) GetFieldView()->ReturnPlayerToIdle();
    }
    if (left > 0) {
        const HouseStore store = StoreOfItem(item);
        // A store that is not built offers no stacks, so the loop does not run.
        const int32_t stacks = house.IsStoreBuilt(store) ? house.GetStoreStackCount(store) : 0;
        for (int32_t i = 0; i < stacks && left > 0; ++i) {
            const StockSlot stack = house.GetStoreStack(store, i);
            if (stack.count <= 0 || stack.id != item || stack.variant != variant) continue;
            const int32_t take = std::min(stack.count, left);
            house.TakeStoreCount(store, i, take);
            left -= take;
        }
    }
    return false;
}

// A row without goods carries its own name message; otherwise the goods kind says which table the
// id belongs to, as item and tool ids overlap.
int32_t GetShopItemNameId(const ShopParamRow* entry)
{
    if (entry == nullptr) return ItemTableView::kNoNameMessage;
    if (!HasGoods(entry)) return entry->Word(ShopParamRow::kNameMessage);
    const int32_t id = entry->Word(ShopParamRow::kGoodsId);
    switch (entry->Word(ShopParamRow::kGoodsKind)) {
    case kGoodsItem: return GetItemTableView()->GetItemNameMessage(id);
    case kGoodsTool: return GetItemTableView()->GetToolNameMessage(id);
    default: return ItemTableView::kNoNameMessage;
    }
}

int32_t GetShopItemDescId(const ShopParamRow* entry)
{
    if (entry == nullptr) return ItemTableView::kNoDescriptionMessage;
    if (!HasGoods(entry)) return entry->Word(ShopParamRow::kDescMessage);
    const int32_t id = entry->Word(ShopParamRow::kGoodsId);
    switch (entry->Word(ShopParamRow::kGoodsKind)) {
    case kGoodsItem: return GetItemTableView()->GetItemDescriptionMessage(id);
    case kGoodsTool: return GetItemTableView()->GetToolDescriptionMessage(id);
    default: return ItemTableView::kNoDescriptionMessage;
    }
}

// HasGoods also covers the null row, so the words are read only from a real one.
int32_t GetShopItemToolId(const ShopParamRow* entry)
{
    if (HasGoods(entry) && entry->Word(ShopParamRow::kGoodsKind) == kGoodsTool) {
        return entry->Word(ShopParamRow::kGoodsId);
    }
    return kNoTool;
}

int32_t GetToolGradeMaterial(const ShopParamRow* entry, bool second)
{
    if (entry == nullptr) return kNoItem;
    return GetMaterialItem(entry->Word(second ? ShopParamRow::kMaterial2 : ShopParamRow::kMaterial1));
}

// Returns the first tool of the family with at least one piece, searching from the lowest or the
// highest grade. For family 0 the highest search tries 15, then 12. An unknown family gives
// kNoTool instead of reading past the table.
int32_t GetToolGradeItem(int32_t family, bool includeStorage, bool highest)
{
    if (family < 0 || family >= kToolFamilyCount) return kNoTool;
    const std::array<int32_t, 6>& grades = kFamilyGrades[static_cast<size_t>(family)];
    for (size_t n = 0; n < grades.size(); ++n) {
        const int32_t tool = highest ? grades[grades.size() - 1 - n] : grades[n];
        if (GetToolStockCount(includeStorage, tool, false) >= 1) return tool;
    }
    return kNoTool;
}

// Takes from the first matching carried slot only; the tool box is not searched.
bool TakeOneTool(int32_t tool)
{
    ToolView& view = *GetToolView();
    const int32_t slots = view.GetToolSlotCount();
    for (int32_t i = 0; i < slots; ++i) {
        const StockSlot slot = view.GetToolSlot(i);
        if (slot.count > 0 && slot.id == tool) {
            view.TakeToolCount(i, 1);
            return true;
        }
    }
    return false;
}

std::optional<PetPlace> GetAnimalSlot(int32_t index) { return GetAnimalHouseView()->GetPetPlace(index); }

// Combines the pets' average affection with the house level. Affections of 250 and 180 average
// 215, above 200, which gives 5 at house level 2 and 3 at level 1.
int32_t GetRanchLevel()
{
    int64_t sum = 0;
    int32_t pets = 0;
    for (int32_t i = 0; i < kPetPlaces; ++i) {
        if (const std::optional<PetPlace> pet = GetAnimalSlot(i)) {
            sum += pet->affection;
            ++pets;
        }
    }
    // Also guards the division: without pets the sum is 0 and `pets` is never used as a divisor.
    if (sum > 1) sum /= pets;
    const int32_t level = GetHouseView()->GetHouseLevel();
    if (level >= 2) return sum > 200 ? 5 : 1;
    if (level == 1) return sum > 200 ? 3 : 1;
    return 1;
}

// How many steps the material lifts the tool, 0 when the tool is already there or the material is
// unknown. Tool 12 has grade 4, so 297 with target 7 gives 3.
int32_t GetUpgradeSteps(int32_t tool, int32_t material)
{
    int32_t target = 0;
    switch (material) {
    case 287: target = 1; break;
    case 288: target = 2; break;
    case 289: target = 3; break;
    case 290: target = 4; break;
    case 297: target = 7; break;
    default: return 0;
    }
    // The added 8 keeps the grade in 0 to 7 for a negative id too, where % alone would give a
    // negative remainder.
    const int32_t grade = ((tool % 8) + 8) % 8;
    if (grade >= target) return 0;
    // Grade 6 to target 7 counts as 2 steps, not the plain difference of 1.
    return grade == 6 && target == 7 ? 2 : target - grade;
}

// Each worker holds one order at a time. Returns false, with nothing placed, when the row plans no
// order or its worker is busy.
bool StartWorkOrder(const ShopParamRow* entry)
{
    const WorkOrder order = PlanWorkOrder(entry);
    HouseView& house = *GetHouseView();
    switch (order.kind) {
    case WorkOrder::kSmith:
        if (house.GetSmithOrderId() != 0) return false;
        house.PlaceSmithOrder(order.code, order.value);
        // Only tool upgrades name a tool; orders made with materials 291 and 292 leave the skill
        // levels untouched.
        if (order.tool != kNoTool) GetToolView()->SetToolSkillPendingLevel(order.tool, order.pendingLevel);
        return true;
    case WorkOrder::kBuilding:
        // A second order would replace the paid job, its price and its
        // materials with it.
        if (house.GetBuildingJobId() != 0) return false;
        house.OrderBuilding(order.code, order.value);
        return true;
    default: return false;
    }
}

// True even while the worker is busy, so ask IsWorkerJobHeld as well before expecting
// StartWorkOrder to succeed.
bool CanStartWorkOrder(const ShopParamRow* entry) { return PlanWorkOrder(entry).kind != WorkOrder::kNothing; }

// Asks only about the worker this row would use. A row that plans nothing gives false, whatever
// the workers are doing.
bool IsWorkerJobHeld(const ShopParamRow* entry)
{
    switch (PlanWorkOrder(entry).kind) {
    case WorkOrder::kSmith: return GetHouseView()->GetSmithOrderId() != 0;
    case WorkOrder::kBuilding: return GetHouseView()->GetBuildingJobId() != 0;
    default: return false;
    }
}
