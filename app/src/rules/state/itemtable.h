#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/state/noneids.h"

namespace FARMMAIN {

constexpr int32_t kItemCount = 421;
constexpr int32_t kToolCount = 103;
constexpr int32_t kItemClassFood = 0;
constexpr int32_t kItemClassFood2 = 1;
constexpr int32_t kItemClassGoods = 2;
constexpr int32_t kDescriptionPlaceholder = 29001217;

struct ItemRow {
    int32_t nameId = 0;
    int32_t descriptionId = kDescriptionPlaceholder;
    int32_t itemClass = kItemClassFood;
    int32_t category = 4;
    uint8_t graded = 0;
    uint8_t collectable = 0;
    int32_t price = 0;
    int32_t shipmentBookOrder = 0;
    int16_t stamina = 0;
    int16_t fatigue = 0;
    uint8_t special = 0;
    uint8_t displayFlag = 0;
    uint8_t stackable = 1;
    std::string modelName;
    std::string textureName;
    std::string iconName;
};

struct ToolRow {
    int32_t nameId = 0;
    int32_t descriptionId = kDescriptionPlaceholder;
    std::string modelName;
    std::string textureName;
    std::string iconName;
};

// The constant item rows by id. The built-in table and test fixtures are
// made by the same constructor; ids without a row read a blank row.
class ItemTable {
public:
    explicit ItemTable(std::vector<ItemRow> rows);

    static const ItemTable& BuiltIn();
    // The table every rule reads; the built-in one unless another is used.
    static const ItemTable& Active();
    static void Use(const ItemTable* table);

    const ItemRow& Row(int32_t id) const;
    int32_t RowCount() const { return static_cast<int32_t>(m_rows.size()); }

    static int32_t GetNameMessageId(int32_t id) { return Active().Row(id).nameId; }
    static int32_t GetDescriptionMessageId(int32_t id) { return Active().Row(id).descriptionId; }
    static std::u16string GetNameTextById(int32_t id);
    static int32_t GetPriceById(int32_t id);
    static int32_t GetShipmentBookOrder(int32_t id) { return Active().Row(id).shipmentBookOrder; }
    static uint8_t GetSpecialFlag(int32_t id) { return Active().Row(id).special; }
    static int32_t GetClassById(int32_t id) { return Active().Row(id).itemClass; }
    static bool IsStackableById(int32_t id) { return Active().Row(id).stackable != 0; }
    static const std::string& GetModelName(int32_t id) { return Active().Row(id).modelName; }
    static const std::string& GetIconName(int32_t id) { return Active().Row(id).iconName; }
    static uint8_t GetDisplayFlag(int32_t id) { return Active().Row(id).displayFlag; }
    // Items that keep their own orientation while they fly and lie as
    // field objects. Of the table's column only items 23 to 65 are known.
    static bool IsUpright(int32_t id) { return id >= 23 && id <= 65; }
    static int32_t CountCollectable();
    static bool IsCollectable(int32_t id);

    // Machine products by kind 1..4; other ids come back unchanged.
    static int32_t MakerProduct(int32_t kind, int32_t id);
    static bool IsMilkGroup(int32_t id) { return id >= 23 && id <= 28; }
    static bool IsMilkProductGroup(int32_t id) { return id >= 36 && id <= 41; }
    static bool IsWoolGroup(int32_t id) { return id >= 262 && id <= 279; }
    static bool IsEatingSpecial(int32_t id) { return id == 22 || (id >= 241 && id <= 245); }
    // (kind, grade) tables of the tool states; out-of-range reads give none.
    static int32_t MilkProduct(int32_t kind, int32_t grade);
    static int32_t WoolProduct(int32_t kind, int32_t grade);

private:
    std::vector<ItemRow> m_rows;
};

class ToolTable {
public:
    explicit ToolTable(std::vector<ToolRow> rows);

    static const ToolTable& BuiltIn();
    static const ToolTable& Active();
    static void Use(const ToolTable* table);

    const ToolRow& Row(int32_t id) const;

    static int32_t GetNameMessageId(int32_t id) { return Active().Row(id).nameId; }
    static int32_t GetDescriptionMessageId(int32_t id) { return Active().Row(id).descriptionId; }
    static std::u16string GetNameText(int32_t id);
    static std::u16string GetDescriptionText(int32_t id);
    static const std::string& GetModelName(int32_t id) { return Active().Row(id).modelName; }
    static const std::string& GetTextureName(int32_t id) { return Active().Row(id).textureName; }
    static const std::string& GetIconName(int32_t id) { return Active().Row(id).iconName; }

private:
    std::vector<ToolRow> m_rows;
};

// One item with its grade, built from a row and copied freely.
struct ItemRecord {
    // The none item's two data values are the ones its saved form keeps
    // (neither is the goods class).
    int32_t itemClass = 0x3030305F;
    int32_t category = 0x0030305F;
    int32_t itemId = kItemNone;
    uint8_t grade = 255;
    int8_t staminaBonus = 0;
    int8_t fatigueBonus = 0;

    static ItemRecord FromItemId(int32_t id);
    static ItemRecord MakeEmpty() { return ItemRecord{}; }

    std::u16string GetNameText() const;
    std::u16string GetDescriptionText() const;
    int32_t GetPrice() const { return ItemTable::GetPriceById(itemId); }
    bool IsSellable() const { return GetPrice() > 0; }
    int32_t GetShipmentBookOrder() const { return ItemTable::GetShipmentBookOrder(itemId); }
    int16_t GetStaminaEffect() const;
    int16_t GetFatigueEffect() const;
    uint8_t GetVariant() const { return grade; }
    void SetVariantIfAllowed(uint8_t g);
    bool IsOrdinary() const { return ItemTable::GetSpecialFlag(itemId) == 0; }
    bool IsNotSundries() const { return itemClass != kItemClassGoods; }
    bool IsSundries() const { return itemClass == kItemClassGoods; }
    bool IsStackable() const { return ItemTable::IsStackableById(itemId); }
    const std::string& GetIconNameById() const { return ItemTable::GetIconName(itemId); }
    bool IsNone() const { return itemId > kItemCount - 1; }
    bool IsGraded() const;
};

// Shipping value of `count` pieces: the price scaled by the grade factor.
int64_t ShippingValue(const ItemRecord& item, int32_t count);

// A stack of a house container or the shipping box.
struct ItemStack {
    static constexpr uint16_t kLimit = 999;

    ItemRecord item;
    uint16_t count = 0;
    uint8_t wrapped = 0;

    static ItemStack Make(const ItemRecord& record, int32_t n);
    ItemRecord GetItemRecord() const { return count != 0 ? item : ItemRecord::MakeEmpty(); }
    bool IsEmpty() const { return count == 0; }
    uint16_t GetCount() const { return count; }
    int32_t GetRoom() const { return count < kLimit ? kLimit - count : 0; }
    int32_t AddCount(int32_t n);
    int32_t TakeCount(int32_t n);
    void SetGradeIfAllowed(uint8_t g) { item.SetVariantIfAllowed(g); }
};

namespace ToolId {
inline bool IsStackable(int32_t id) { return (id >= 48 && id <= 80) || id == 92; }
inline bool IsUpgradable(int32_t id)
{
    return id == 5 || id == 13 || id == 21 || id == 29 || id == 37 || id == 45;
}
// The tool's text in the handheld's own form; none ships, so always null.
inline const char* GetHandheldText(int32_t /*id*/) { return nullptr; }
} // namespace ToolId

// The handheld's tool-icon lookup (animation of a levelled tool id in the
// tool icon file); the icon file is empty, so it answers 0.
inline int32_t HandheldFalse3(int32_t /*levelledToolId*/) { return 0; }

// A tool slot of the tool box or the rucksack; mark 0 is the equipped tool.
struct ToolSlot {
    static constexpr uint16_t kLimit = 999;

    int32_t toolId = kToolNone;
    uint16_t count = 0;
    int32_t mark = 1;

    void InitEmpty() { *this = ToolSlot{}; }
    static ToolSlot Make(int32_t id, int32_t n);
    int32_t GetId() const { return count == 0 ? kToolNone : toolId; }
    bool IsEmpty() const { return count == 0; }
    uint16_t GetCount() const { return count; }
    void SetFlag(int32_t m) { mark = m; }
    int32_t GetMark() const { return mark; }
    bool IsFlagClear() const { return mark != 1; }
    void AddCount(int32_t n);
    int32_t TakeCount(int32_t n);
    bool IsUpgradableTool() const { return ToolId::IsUpgradable(toolId); }
};

// One bit per item id, only ever set for collectable items.
struct CollectionSet {
    std::array<uint32_t, 14> words{};

    bool IsCollected(int32_t id) const;
    void MarkCollected(int32_t id);
    int32_t Count() const;
};

} // namespace FARMMAIN
