// The built-in item and tool rows, the active table and its lookups by id.
#include "rules/state/itemtable.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "rules/state/rulesmode.h"
#include "sys/string/messagetext.h"

namespace FARMMAIN {

namespace {

// Supplies the item and tool rows that the rest of the rules look up by id, along with the
// operations on records, stacks, slots and the collection bits. Lookups go through the active
// table, which is the one given to Use or, when that is null, a built-in table created on first
// use. An id outside the table reads a shared blank row, so callers get defaults instead of a bad
// access. Records copy class, category and starting grade from their row when made, while stamina
// and fatigue are read from the active table at each call.
const ItemTable* g_itemTable = nullptr;
const ToolTable* g_toolTable = nullptr;

// Name and description texts come from the runtime's message text seam.
std::u16string Text(int32_t messageId) { return ::GetMessageText(static_cast<uint32_t>(messageId)); }

bool InRange(int32_t id, int32_t lo, int32_t hi) { return id >= lo && id <= hi; }

// Only the facts known of each row are filled in; the rest of the content
// (names, most prices, effects, assets) is left blank until supplied.
std::vector<ItemRow> BuiltInItemRows()
{
    std::vector<ItemRow> rows(kItemCount);
    for (int32_t id = 0; id < kItemCount; ++id) {
        ItemRow& r = rows[id];
        const bool food2 = InRange(id, 36, 59) || InRange(id, 85, 90) || id == 103 || InRange(id, 112, 118) ||
                           id == 120 || id == 128 || id == 139 || id == 173 || id == 183;
        // Id 192 lies far below the other goods but belongs with them, so it goes on the shelf and
        // not into the refrigerator.
        const bool goods = InRange(id, 256, 420) || id == 192;
        r.itemClass = goods ? kItemClassGoods : (food2 ? kItemClassFood2 : kItemClassFood);
        if (InRange(id, 0, 22)) {
            r.category = 0;
        } else if (InRange(id, 23, 65) || InRange(id, 262, 285)) {
            r.category = 1;
        } else if (InRange(id, 286, 305) || InRange(id, 396, 400)) {
            r.category = 2;
        } else if (InRange(id, 189, 191)) {
            r.category = 3;
        } else {
            r.category = 4;
        }
        r.graded = InRange(id, 0, 22) ? 1 : 0;
        r.collectable = (InRange(id, 30, 35) || id == 41 || id == 65 || id == 98) ? 1 : 0;
        r.special = (InRange(id, 306, 308) || id == 328 || InRange(id, 338, 357) || id == 402 || id == 403) ? 1 : 0;
        const bool single = id == 320 || id == 321 || InRange(id, 328, 332) || id == 337 || id == 358 || id == 360 ||
                            id == 363 || id == 364 || id == 366 || InRange(id, 377, 393) || id == 402 || id == 403 ||
                            InRange(id, 407, 410);
        r.stackable = single ? 0 : 1;
        if (InRange(id, 182, 187)) {
            r.fatigue = 10;
        }
        if (InRange(id, 411, 418)) {
            r.iconName = "ore_000_00";
        }
    }
    // Single rows are filled in after the loop, on top of the values derived from the id ranges.
    rows[0].price = 60;
    rows[0].stamina = 3;
    rows[0].modelName = "it_crop_00_00_9";
    rows[0].iconName = "food_000_00";
    rows[3].price = 65;
    rows[15].iconName = "food_173_00";
    rows[23].price = 50;
    rows[23].stamina = 3;
    rows[23].modelName = "it_common_052_00";
    rows[23].textureName = "it_common_052_01";
    rows[23].iconName = "food_015_00";
    rows[65].price = 1500;
    rows[72].stamina = -50;
    rows[73].stamina = 20;
    rows[113].fatigue = -20;
    rows[295].price = 10000;
    rows[295].modelName = "it_common_070_00";
    rows[295].iconName = "sundries_026_00";
    rows[328].modelName = "it_interior_000_00";
    return rows;
}

std::vector<ToolRow> BuiltInToolRows()
{
    static const char* const kGradeTextures[8] = {"",
                                                  "it_tools_000_01",
                                                  "it_tools_000_02",
                                                  "it_tools_000_03",
                                                  "it_tools_000_04",
                                                  "it_tools_000_05",
                                                  "it_tools_000_06",
                                                  "it_tools_000_07"};
    std::vector<ToolRow> rows(kToolCount);
    for (int32_t id = 0; id < kToolCount; ++id) {
        ToolRow& r = rows[id];
        if (id < 50) {
            r.nameId = 29000000 + 2 * id;
        }
        if (id < 48) {
            // The first 48 tools form six groups of eight: the quotient picks the model and the
            // remainder the texture. Id 19 gets it_tools_002_00 and it_tools_000_03. The quotient
            // stays below 6, so the number keeps its three digits; a remainder of 0 has an empty
            // texture name.
            r.modelName = "it_tools_00" + std::to_string(id / 8) + "_00";
            r.textureName = kGradeTextures[id % 8];
        } else if (InRange(id, 52, 74) || id == 84 || id == 85 || InRange(id, 94, 102)) {
            r.modelName = "it_common_003_00";
        }
    }
    rows[0].iconName = "item_000_00";
    return rows;
}

const ItemRow& BlankItemRow()
{
    static const ItemRow row;
    return row;
}

const ToolRow& BlankToolRow()
{
    static const ToolRow row;
    return row;
}

} // namespace

ItemTable::ItemTable(std::vector<ItemRow> rows) : m_rows(std::move(rows)) {}

const ItemTable& ItemTable::BuiltIn()
{
    static const ItemTable table(BuiltInItemRows());
    return table;
}

const ItemTable& ItemTable::Active() { return g_itemTable != nullptr ? *g_itemTable : BuiltIn(); }

// Stores the pointer without taking ownership: the table must outlive its use here. Passing null
// returns to the built-in rows.
void ItemTable::Use(const ItemTable* table) { g_itemTable = table; }

const ItemRow& ItemTable::Row(int32_t id) const
{
    if (id < 0 || id >= RowCount()) {
        return BlankItemRow();
    }
    return m_rows[static_cast<size_t>(id)];
}

std::u16string ItemTable::GetNameTextById(int32_t id) { return Text(GetNameMessageId(id)); }

int32_t ItemTable::GetPriceById(int32_t id)
{
    const int32_t price = Active().Row(id).price;
    if (!IsEasedRules()) {
        return price;
    }
    // The fraction is cut off, not rounded: 65 becomes 78, while 4 would give 4.8 and stay 4.
    return static_cast<int32_t>(static_cast<float>(price) * 1.2f);
}

int32_t ItemTable::CountCollectable()
{
    const ItemTable& t = Active();
    int32_t n = 0;
    for (int32_t id = 0; id < t.RowCount(); ++id) {
        n += t.Row(id).collectable != 0 ? 1 : 0;
    }
    return n;
}

bool ItemTable::IsCollectable(int32_t id)
{
    return id >= 0 && id < kItemCount && Active().Row(id).collectable != 0;
}

// An id the given kind cannot process comes back unchanged, so comparing input and result shows
// whether anything was made.
int32_t ItemTable::MakerProduct(int32_t kind, int32_t id)
{
    switch (kind) {
    case 1:
        return InRange(id, 23, 28) ? id + 7 : id;
    case 2:
        return InRange(id, 36, 41) ? id + 24 : id;
    case 3:
        // Three runs of six ids share one run of six products, and the place within the run is
        // kept: 270 gives 280 + 8 % 6 = 282, as 264 and 276 do.
        return InRange(id, 262, 279) ? 280 + (id - 262) % 6 : id;
    case 4:
        return InRange(id, 36, 41) ? 140 : id;
    default:
        return id;
    }
}

int32_t ItemTable::MilkProduct(int32_t kind, int32_t grade)
{
    // The starts are not in ascending order: kind 2 begins at 54 and kind 3 at 48. Kind 2 with
    // grade 5 gives 59.
    static constexpr int32_t kFirst[4] = {36, 42, 54, 48};
    if (kind < 0 || kind >= 4 || grade < 0 || grade >= 6) {
        return kItemNone;
    }
    return kFirst[kind] + grade;
}

int32_t ItemTable::WoolProduct(int32_t kind, int32_t grade)
{
    if (kind < 0 || kind >= 3 || grade < 0 || grade >= 6) {
        return kItemNone;
    }
    // Kind 1 with grade 2 gives 270. The results span 262 to 279, exactly the ids that
    // MakerProduct takes for kind 3.
    return 262 + 6 * kind + grade;
}

ToolTable::ToolTable(std::vector<ToolRow> rows) : m_rows(std::move(rows)) {}

const ToolTable& ToolTable::BuiltIn()
{
    static const ToolTable table(BuiltInToolRows());
    return table;
}

const ToolTable& ToolTable::Active() { return g_toolTable != nullptr ? *g_toolTable : BuiltIn(); }

void ToolTable::Use(const ToolTable* table) { g_toolTable = table; }

const ToolRow& ToolTable::Row(int32_t id) const
{
    if (id < 0 || static_cast<size_t>(id) >= m_rows.size()) {
        return BlankToolRow();
    }
    return m_rows[static_cast<size_t>(id)];
}

std::u16string ToolTable::GetNameText(int32_t id) { return Text(GetNameMessageId(id)); }
std::u16string ToolTable::GetDescriptionText(int32_t id) { return Text(GetDescriptionMessageId(id)); }

ItemRecord ItemRecord::FromItemId(int32_t id)
{
    if (id < 0 || id >= kItemCount) {
        return MakeEmpty();
    }
    const ItemRow& row = ItemTable::Active().Row(id);
    ItemRecord r;
    r.itemClass = row.itemClass;
    r.category = row.category;
    r.itemId = id;
    // Grade 255 marks an item without grades; ShippingValue and GetStaminaEffect treat it as
    // adding nothing.
    r.grade = row.graded != 0 ? 0 : 255;
    return r;
}

std::u16string ItemRecord::GetNameText() const { return Text(ItemTable::GetNameMessageId(itemId)); }

std::u16string ItemRecord::GetDescriptionText() const
{
    return Text(ItemTable::GetDescriptionMessageId(itemId));
}

int16_t ItemRecord::GetStaminaEffect() const
{
    if (itemId > kItemCount - 1 || itemId < 0) {
        return -100;
    }
    // Each grade step adds one point: item 0 in the built-in table has stamina 3, so grade 4
    // without a bonus gives 7. Values above 127, including 255, add nothing.
    const int32_t g = grade <= 127 ? grade : 0;
    const float v = static_cast<float>(ItemTable::Active().Row(itemId).stamina + staminaBonus + g);
    return static_cast<int16_t>(static_cast<int32_t>(v));
}

int16_t ItemRecord::GetFatigueEffect() const
{
    if (itemId > kItemCount - 1 || itemId < 0) {
        return 100;
    }
    return static_cast<int16_t>(ItemTable::Active().Row(itemId).fatigue + fatigueBonus);
}

// No range check is needed, as Row answers an unknown id with the blank row.
bool ItemRecord::IsGraded() const { return ItemTable::Active().Row(itemId).graded != 0; }

// The value written is the record's grade. On an item without grades the call does nothing, so its
// 255 survives.
void ItemRecord::SetVariantIfAllowed(uint8_t g)
{
    if (IsGraded()) {
        grade = g;
    }
}

int64_t ShippingValue(const ItemRecord& item, int32_t count)
{
    static constexpr float kGradeFactor[5] = {1.0f, 1.1f, 1.2f, 1.3f, 1.4f};
    int64_t price = item.GetPrice();
    if (item.grade != 255) {
        const float f = item.grade < 5 ? kGradeFactor[item.grade] : 1.0f;
        // The fraction is cut per piece, before multiplying by the count: a price of 65 at grade 1
        // gives 71, so three pieces bring 213 and not 214.
        price = static_cast<int64_t>(static_cast<float>(price) * f);
    }
    return price * count;
}

ItemStack ItemStack::Make(const ItemRecord& record, int32_t n)
{
    ItemStack s;
    s.item = record;
    s.wrapped = 0;
    if (record.itemId == kItemNone) {
        s.count = 0;
    } else {
        // At least one piece is stored even for n of 0 or less, so a real item never yields an
        // empty stack here.
        s.count = static_cast<uint16_t>(std::clamp<int32_t>(n, 1, kLimit));
    }
    return s;
}

int32_t ItemStack::AddCount(int32_t n)
{
    // An empty stack takes nothing, since it has no item to add to; Make has to fill it. A stack
    // at or above the limit also returns all of n.
    if (count == 0 || count >= kLimit || n <= 0) {
        return n;
    }
    const int32_t put = std::min<int32_t>(n, kLimit - count);
    count = static_cast<uint16_t>(count + put);
    return n - put;
}

int32_t ItemStack::TakeCount(int32_t n)
{
    if (count == 0) {
        return n;
    }
    const int32_t old = count;
    count = static_cast<uint16_t>(std::max<int32_t>(old - n, 0));
    // Returns the shortage: taking 5 from a stack of 3 empties it and gives 2. The item record
    // stays in place, so emptiness shows in the count.
    return n > old ? n - old : 0;
}

ToolSlot ToolSlot::Make(int32_t id, int32_t n)
{
    ToolSlot s;
    s.toolId = id;
    s.count = static_cast<uint16_t>(std::clamp<int32_t>(n, 1, kLimit));
    s.mark = 1;
    return s;
}

void ToolSlot::AddCount(int32_t n)
{
    if (count != 0) {
        // Negative n lowers the count, down to 0. Pieces above the limit are dropped without being
        // reported, so callers that need the remainder must work it out beforehand.
        count = static_cast<uint16_t>(std::clamp<int32_t>(count + n, 0, kLimit));
    }
}

// Returns what is left in the slot, whereas ItemStack::TakeCount returns what was missing. Taking
// 2 from 5 gives 3; taking everything gives 0 and clears the tool id as well.
int32_t ToolSlot::TakeCount(int32_t n)
{
    if (count == 0) {
        return 0;
    }
    n = std::max<int32_t>(n, 0);
    if (n >= count) {
        count = 0;
        toolId = kToolNone;
        return 0;
    }
    count = static_cast<uint16_t>(count - n);
    return count;
}

bool CollectionSet::IsCollected(int32_t id) const
{
    // One bit per id, 32 to a word: id 41 is bit 9 of word 1. IsCollectable must come first, as it
    // keeps ids outside the item range from indexing the words.
    return ItemTable::IsCollectable(id) && (words[id / 32] >> (id % 32) & 1u) != 0;
}

void CollectionSet::MarkCollected(int32_t id)
{
    if (ItemTable::IsCollectable(id)) {
        words[id / 32] |= 1u << (id % 32);
    }
}

int32_t CollectionSet::Count() const
{
    int32_t n = 0;
    for (uint32_t w : words) {
        // Counts the stored bits without consulting the table, so a bit set under one active table
        // still counts after a switch to another.
        n += std::popcount(w);
    }
    return n;
}

} // namespace FARMMAIN
